#include "core/listfillers.h"
#include "core/namesearch.h"
#include "core/procedures.h"

#include "platform/base/clock.h"
#include "platform/db/procedures.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

// The database procedures behind the shared lookups and list fillers: location and code lists,
// stock figures for reordering, and the quantities already received against documents.

namespace
{

Params params(std::initializer_list<std::pair<const char *, QVariant>> list)
{
    Params p;
    for (const auto &[name, value] : list)
        p.insert(QLatin1String(name), value);
    return p;
}

// Calendar months a period touches: January 1 to March 31 is three months.
int monthsSpanned(const QDate &start, const QDate &end)
{
    return (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
}

std::optional<double> optionalNumber(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// How the quantity procedures answer callers that have only their name.
Recordset quantityRow(const std::optional<double> &quantity)
{
    return Recordset({QStringLiteral("Quantity")}, {{quantity ? QVariant(*quantity) : QVariant()}});
}

// The received-quantity procedures differ only in what they add up (`amount`, over header h
// and detail d) and in how they tie the lines to the caller's document (`condition`, with the
// values it names in `extra`); which lines count as received is the same for all of them.
std::optional<double> receivedQuantity(Connection &conn, const QString &item,
                                       const QString &location, const QString &summaryCode,
                                       const QString &amount, const QString &condition,
                                       const Params &extra)
{
    Params p = params({{"item", item}, {"loc", location}, {"kind", summaryCode}});
    p.insert(extra);
    return optionalNumber(
        conn.scalar(QStringLiteral("SELECT SUM(") + amount +
                        QStringLiteral(") FROM tbInvRRHeader h "
                                       "JOIN tbInvRRDetails d ON d.RecordNumber = h.RecordNumber "
                                       "WHERE h.SummaryCode = :kind AND h.Status = 'P' "
                                       "AND h.LocationID = :loc AND d.ItemID = :item AND ") +
                        condition,
                    p));
}

struct ForOrderQuery {
    QString location;
    std::optional<QString> item;       // one item only
    std::optional<QString> supplier;   // the item master's supplier
    std::optional<qint64> requisition; // leave out the items already on this requisition
    QDate start;
    QDate end;
    bool itemAsGLCode = false;
};

// The reorder figures of the active items of a location, one row per item, in GL code order
// so that the items of one code come together. AMC is the net consumption (transfers out and
// sales less sales credit memos, from the stock card) per calendar month of the period; BOH
// the on hand; IT the pieces still due on posted open orders; LT the hospital's months to
// deliver and SSLMonths its safety-stock months; SSL = SSLMonths x AMC; Floor and Ceiling the
// levels (the manual ones where set); Buffer the safety stock; PR columns the latest
// requisition of the item at the location and Interval the days since it.
Recordset forOrderRows(Connection &c, const ForOrderQuery &q)
{
    // One statement: the items with, through their keys, the period's net consumption from
    // the stock card (transfers out and sales, less sales credit memos), the pieces due on
    // posted open orders and the latest requisition line (cancelled requisitions aside).
    Params p = params({{"loc", q.location}, {"start", q.start}, {"end", q.end.addDays(1)}});
    QString oneItem;
    QString oneLine;
    if (q.item) {
        oneItem = QStringLiteral(" AND ItemID = :item");
        oneLine = QStringLiteral(" AND d.ItemID = :item");
        p.insert(QStringLiteral("item"), *q.item);
    }
    QString sql =
        QStringLiteral(
            "SELECT i.ItemID, m.ItemName, m.GLCode, COALESCE(m.Packing, 0) AS Packing, "
            "COALESCE(i.OnHand, 0) AS BOH, COALESCE(i.isFloor, 0) AS IsFloor, "
            "COALESCE(i.Floor, 0) AS ManualFloor, COALESCE(i.isCeiling, 0) AS IsCeiling, "
            "COALESCE(i.Ceiling, 0) AS ManualCeiling, COALESCE(u.Used, 0) AS Used, "
            "COALESCE(t.Due, 0) AS Due, r.RIVDate, r.RIVNumber, COALESCE(r.Qty, 0) AS Qty, "
            "(SELECT COALESCE(POMonthsToDeliver, 0) FROM tbHospitalInfo LIMIT 1) AS LT, "
            "(SELECT COALESCE(SSL, 0) FROM tbHospitalInfo LIMIT 1) AS SSLMonths "
            "FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
            "LEFT JOIN (SELECT ItemID, SUM(CASE WHEN SummaryCode IN ('PC', 'CC') THEN -Quantity "
            "ELSE Quantity END) AS Used FROM tbInvStockCard WHERE LocationID = :loc "
            "AND SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC') "
            "AND TransDate >= :start AND TransDate < :end") +
        oneItem +
        QStringLiteral(" GROUP BY ItemID) u ON u.ItemID = i.ItemID "
                       "LEFT JOIN (SELECT d.ItemID, SUM((COALESCE(d.Quantity, 0) - "
                       "COALESCE(d.QuantityRecv, 0)) * CASE WHEN COALESCE(d.Packing, 0) > 0 "
                       "THEN d.Packing ELSE 1 END) AS Due FROM tbInvPODetails d "
                       "JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber "
                       "WHERE h.LocationID = :loc AND h.isPosted = 1 "
                       "AND COALESCE(h.OrderStatus, 'U') IN ('U', 'B', 'X') "
                       "AND COALESCE(d.OrderStatus, 'U') NOT IN ('C', 'K', 'P') "
                       "AND COALESCE(d.Quantity, 0) > COALESCE(d.QuantityRecv, 0)") +
        oneLine +
        QStringLiteral(
            " GROUP BY d.ItemID) t ON t.ItemID = i.ItemID "
            "LEFT JOIN (SELECT d.ItemID, h.RIVDate, h.RIVNumber, d.Qty, ROW_NUMBER() OVER "
            "(PARTITION BY d.ItemID ORDER BY h.RIVDate DESC, h.RecordNumber DESC, "
            "d.SequenceNumber) AS Latest FROM tbInvRIVHeader h "
            "JOIN tbInvRIVDetails d ON d.RecordNumber = h.RecordNumber "
            "WHERE h.LocationID = :loc AND COALESCE(h.OrderStatus, 'U') <> 'D'") +
        oneLine +
        QStringLiteral(") r ON r.ItemID = i.ItemID AND r.Latest = 1 "
                       "WHERE i.LocationID = :loc AND COALESCE(i.ItemStatus, 0) <> 1 "
                       "AND COALESCE(m.ItemStatus, 0) <> 1");
    if (q.item)
        sql += QStringLiteral(" AND i.ItemID = :item");
    if (q.supplier) {
        sql += QStringLiteral(" AND COALESCE(m.SupplierID, '') = :supplier");
        p.insert(QStringLiteral("supplier"), *q.supplier);
    }
    if (q.requisition) {
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tbInvRIVDetails x "
                              "WHERE x.RecordNumber = :record AND x.ItemID = i.ItemID)");
        p.insert(QStringLiteral("record"), *q.requisition);
    }
    sql += QStringLiteral(" ORDER BY ") + foldedSortKey(QStringLiteral("COALESCE(m.GLCode, '')")) +
           QLatin1String(", ") + foldedSortKey(QStringLiteral("m.ItemName")) + QLatin1String(", ") +
           foldedSortKey(QStringLiteral("i.ItemID"));
    const int months = qMax(1, monthsSpanned(q.start, q.end));
    const QDate today = Clock::today();
    const QVariant start(q.start);
    const QVariant end(q.end);
    double lt = 0;
    double sslMonths = 0;
    QVariant ltValue;
    QVariant sslMonthsValue;
    // Tens of thousands of rows for a warehouse: each is read once into the list's own row,
    // with its columns found once.
    int cItem = -1, cName = -1, cGL = -1, cPacking = -1, cBOH = -1, cIsFloor = -1, cFloor = -1,
        cIsCeiling = -1, cCeiling = -1, cUsed = -1, cDue = -1, cPRDate = -1, cPRNumber = -1,
        cPRQty = -1;
    QList<QVariantList> rows;
    c.forEachRow(sql, p, [&](const QSqlQuery &item) {
        if (cItem < 0) {
            const QSqlRecord record = item.record();
            const auto column = [&record](const char *name) {
                return record.indexOf(QLatin1String(name));
            };
            cItem = column("ItemID");
            cName = column("ItemName");
            cGL = column("GLCode");
            cPacking = column("Packing");
            cBOH = column("BOH");
            cIsFloor = column("IsFloor");
            cFloor = column("ManualFloor");
            cIsCeiling = column("IsCeiling");
            cCeiling = column("ManualCeiling");
            cUsed = column("Used");
            cDue = column("Due");
            cPRDate = column("RIVDate");
            cPRNumber = column("RIVNumber");
            cPRQty = column("Qty");
            lt = item.value(column("LT")).toDouble();
            sslMonths = item.value(column("SSLMonths")).toDouble();
            ltValue = lt;
            sslMonthsValue = sslMonths;
        }
        const QString itemId = item.value(cItem).toString();
        const QString glCode = q.itemAsGLCode ? itemId : item.value(cGL).toString();
        const double amc = item.value(cUsed).toDouble() / months;
        const double ssl = sslMonths * amc;
        const bool isFloor = dbvalue::toFlag(item.value(cIsFloor));
        const bool isCeiling = dbvalue::toFlag(item.value(cIsCeiling));
        const double manualFloor = item.value(cFloor).toDouble();
        const double manualCeiling = item.value(cCeiling).toDouble();
        const double floor = isFloor ? manualFloor : lt * amc;
        const double ceiling = isCeiling ? manualCeiling : ssl + floor;
        const QVariant prValue = item.value(cPRDate);
        const QDateTime prDate = prValue.isNull() ? QDateTime() : dbvalue::toDateTime(prValue);
        rows.append({glCode.isEmpty() ? 0 : 1,
                     glCode,
                     glCode,
                     item.value(cName).toString(),
                     itemId,
                     start,
                     end,
                     item.value(cPacking).toLongLong(),
                     amc,
                     item.value(cBOH).toDouble(),
                     item.value(cDue).toDouble(),
                     ssl,
                     ltValue,
                     sslMonthsValue,
                     isFloor ? 1 : 0,
                     manualFloor,
                     floor,
                     isCeiling ? 1 : 0,
                     manualCeiling,
                     ceiling,
                     ssl,
                     prDate.isValid() ? QVariant(prDate) : QVariant(),
                     item.value(cPRNumber).toString(),
                     item.value(cPRQty).toDouble(),
                     prDate.isValid() ? double(prDate.date().daysTo(today)) : 0.0});
    });
    return Recordset({QStringLiteral("WithGLCode"),
                      QStringLiteral("GLCode"),
                      QStringLiteral("Description"),
                      QStringLiteral("Item Name"),
                      QStringLiteral("ItemID"),
                      QStringLiteral("StartDate"),
                      QStringLiteral("EndDate"),
                      QStringLiteral("Packing"),
                      QStringLiteral("AMC"),
                      QStringLiteral("BOH"),
                      QStringLiteral("IT"),
                      QStringLiteral("SSL"),
                      QStringLiteral("LT"),
                      QStringLiteral("SSLMonths"),
                      QStringLiteral("IsFloor"),
                      QStringLiteral("ManualFloor"),
                      QStringLiteral("Floor"),
                      QStringLiteral("IsCeiling"),
                      QStringLiteral("ManualCeiling"),
                      QStringLiteral("Ceiling"),
                      QStringLiteral("Buffer"),
                      QStringLiteral("PR Date"),
                      QStringLiteral("PR #"),
                      QStringLiteral("PR Qty"),
                      QStringLiteral("Interval")},
                     rows);
}

// The for-order lists look at the last three whole months.
ForOrderQuery listQuery(const QString &location)
{
    ForOrderQuery q;
    q.location = location;
    const QDate today = Clock::today();
    const QDate firstOfMonth = today.addDays(1 - today.day());
    q.start = firstOfMonth.addMonths(-3);
    q.end = firstOfMonth.addDays(-1);
    return q;
}

} // namespace

QDate procedureDateInput(const ProcedureCall &call, const QString &name)
{
    const QVariant v = call.input(name);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    for (const QString &format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("M/d/yyyy")}) {
        const QDate d = QDate::fromString(text.left(10).trimmed(), format);
        if (d.isValid())
            return d;
    }
    const QDateTime dt = dbvalue::toDateTime(text);
    if (!dt.isValid())
        throw DbError(QStringLiteral(
            "Conversion failed when converting date and/or time from character string."));
    return dt.date();
}

// The locations linked to a user that are not inactive: Location, LocationID by name.
Recordset userLocations(Connection &conn, const QString &employeeCode)
{
    return conn.query(
        QStringLiteral("SELECT l.Location, l.LocationID FROM tbInvLocation l "
                       "JOIN tbInvUserLocation u ON u.LocationID = l.LocationID "
                       "WHERE u.UserID = :user AND (l.Status IS NULL OR l.Status <> 'I') "
                       "ORDER BY l.Location, l.LocationID"),
        params({{"user", employeeCode}}));
}

// The active purchase types: TransType (name, blanks, the code in the last ten
// characters) and TypeID. ISAUTO is taken but does not narrow the list: a report that
// carries an order number may be of any type, and reopening it must find its type.
Recordset purchaseTypeList(Connection &conn, bool isAuto)
{
    Q_UNUSED(isAuto)
    Recordset rs = conn.query(
        QStringLiteral("SELECT PU_Id, PU_Name FROM tbInvPUType WHERE Active = 1 ORDER BY PU_Id"));
    QList<QVariantList> rows;
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString code = rs.text(QStringLiteral("PU_Id"));
        rows.append({PaddedEntry(rs.text(QStringLiteral("PU_Name")), code.rightJustified(10)),
                     rs.integer(QStringLiteral("PU_Id"))});
    }
    return Recordset({QStringLiteral("TransType"), QStringLiteral("TypeID")}, rows);
}

// The discount card types that are not inactive, by name: CardType (name, blanks, the
// code right-aligned in the last ten characters or longer).
Recordset cardTypeList(Connection &conn)
{
    Recordset rs = conn.query(
        QStringLiteral("SELECT CardTypeID, CardTypeName FROM tbPharmaCardType "
                       "WHERE Status IS NULL OR Status <> 'I' ORDER BY CardTypeName, CardTypeID"));
    QList<QVariantList> rows;
    for (; !rs.isEOF(); rs.MoveNext()) {
        rows.append({PaddedEntry(rs.text(QStringLiteral("CardTypeName")),
                                 rs.text(QStringLiteral("CardTypeID")).rightJustified(10))});
    }
    return Recordset({QStringLiteral("CardType")}, rows);
}

// The kits that are not inactive: KitID, KitName by name.
Recordset kitList(Connection &conn)
{
    return conn.query(QStringLiteral("SELECT KitID, Kit AS KitName FROM tbInvKit "
                                     "WHERE Active IS NULL OR Active <> 'I' ORDER BY Kit, KitID"));
}

// The active delivery rounds: ID, RoundDesc by description.
Recordset roundList(Connection &conn)
{
    return conn.query(
        QStringLiteral("SELECT RoundID AS ID, RoundDescription AS RoundDesc FROM tbinvRounds "
                       "WHERE Status IS NULL OR Status <> '0' "
                       "ORDER BY RoundDescription, RoundID"));
}

// The program's users whose name ("LAST, FIRST") starts with LastName, every user for an
// empty text: "Employee #", "Name" by name.
Recordset userList(Connection &conn, const QString &lastName)
{
    const QString name = lastName.trimmed();
    // Every name is NOT NULL, so an empty search is every user. Without the LIKE, SQLite keeps
    // the statement: a LIKE's bound pattern makes it prepare the statement again at each run.
    const Recordset rs =
        name.isEmpty() ? conn.query(QStringLiteral(
                             "SELECT EmployeeId, EmployeeName FROM "
                             "PASSWORD.tbPasswordMain ORDER BY EmployeeName, EmployeeId"))
                       : conn.query(QStringLiteral("SELECT EmployeeId, EmployeeName FROM "
                                                   "PASSWORD.tbPasswordMain WHERE ") +
                                        namesearch::condition(conn, QStringLiteral("EmployeeName"),
                                                              QStringLiteral("name")) +
                                        QStringLiteral(" ORDER BY EmployeeName, EmployeeId"),
                                    params({{"name", namesearch::beginning(conn, name)}}));
    return Recordset({QStringLiteral("Employee #"), QStringLiteral("Name")}, rs.rows());
}

namespace
{

// The location's posted plans of the current year, where the plan quantity is read.
const QString kPlanLines = QStringLiteral(
    "FROM tbInvAPPHeader h JOIN tbInvAPPDetails d ON d.RecordNumber = h.RecordNumber "
    "WHERE h.LocationID = :loc AND h.Status = 'P' AND h.Transdate >= :from AND h.Transdate < :to");

Params planYear(const QString &locationId)
{
    const int year = Clock::today().year();
    return params(
        {{"loc", locationId}, {"from", QDate(year, 1, 1)}, {"to", QDate(year + 1, 1, 1)}});
}

} // namespace

bool PlanQuantity::covers(double requested) const
{
    return consolidated || quantity.value_or(0) >= requested;
}

QString PlanQuantity::text() const
{
    if (consolidated)
        return QStringLiteral("CONS");
    return quantity ? QVariant(*quantity).toString() : QStringLiteral("0");
}

// The plan quantity (PPMP) of an item at a location: what is still open for order (forOrder,
// lowered as deliveries are received) summed over the location's posted plans of the current
// year, NULL when no such plan holds the item, and "CONS" for a location whose plan is the
// consolidated one (its requisitions are not held to a plan).
PlanQuantity getPPMP(Connection &conn, const PPMPQuery &query)
{
    if (conn.scalar(QStringLiteral("SELECT isConsolidatePPMP FROM tbInvLocation "
                                   "WHERE LocationID = :loc"),
                    params({{"loc", query.LocationID}}), 0)
            .toInt() == 1)
        return {.consolidated = true};
    Params p = planYear(query.LocationID);
    p.insert(QStringLiteral("item"), query.ItemID);
    return {.quantity =
                optionalNumber(conn.scalar(QStringLiteral("SELECT SUM(d.forOrder) ") + kPlanLines +
                                               QStringLiteral(" AND d.ItemID = :item"),
                                           p))};
}

void lockPPMP(Connection &conn, const QString &locationId, const QStringList &itemIds)
{
    if (!conn.isPostgres() || itemIds.isEmpty())
        return;
    Params p = planYear(locationId);
    QStringList names;
    for (const QString &item : itemIds) {
        const QString name = QStringLiteral("i%1").arg(names.size());
        names << QLatin1Char(':') + name;
        p.insert(name, item);
    }
    conn.query(QStringLiteral("SELECT d.RecordNumber ") + kPlanLines +
                   QStringLiteral(" AND d.ItemID IN (%1) ORDER BY d.RecordNumber, d.ItemID FOR NO "
                                  "KEY UPDATE OF d")
                       .arg(names.join(QStringLiteral(", "))),
               p);
}

// Quantity of the item already received (SummaryCode PU) or returned (RS) at the location
// under a supplier document number (invoice or credit memo number), in the lines' own unit (the
// unit a correction's quantity box takes, packs of the line's packing), counted from the lines
// of posted documents (correction entries are negative and net out); RRNumber, when
// given, keeps to that receiving report. Nothing when nothing was found.
std::optional<double> getFromStockItemPurchased(Connection &conn,
                                                const StockItemPurchasedQuery &query)
{
    const QString rr = query.RRNumber.trimmed();
    Params p = params({{"doc", query.DocNum}});
    if (!rr.isEmpty())
        p.insert(QStringLiteral("rr"), rr);
    return receivedQuantity(
        conn, query.ItemID, query.LocationID, query.SummaryCode, QStringLiteral("d.Quantity"),
        QStringLiteral("h.TransNum = :doc") +
            (rr.isEmpty() ? QString() : QStringLiteral(" AND h.RRNumber = :rr")),
        p);
}

// Quantity (in order units) of the item received at the location against a purchase
// order (DocNum, the order number of the line or of its report) on posted reports of
// SummaryCode. Nothing when nothing was received.
std::optional<double> getFromStockItemPOed(Connection &conn, const StockItemPOedQuery &query)
{
    return receivedQuantity(conn, query.ItemID, query.LocationID, query.SummaryCode,
                            QStringLiteral("d.Quantity"),
                            QStringLiteral("COALESCE(NULLIF(d.PONumber, ''), h.PONumber) = :doc"),
                            params({{"doc", query.DocNum}}));
}

// The same for one order line, found by its sequence number (receipts that take several
// orders at once): posted reports of SummaryCode at the location.
std::optional<double> getFromStockItemPOedMultiple(Connection &conn,
                                                   const StockItemPOedLineQuery &query)
{
    return receivedQuantity(
        conn, query.ItemID, query.LocationID, query.SummaryCode, QStringLiteral("d.Quantity"),
        QStringLiteral("d.POSequenceNumber = :seq"), params({{"seq", query.SequenceNumber}}));
}

// Quantity of the item on the scratch lines of an order being received (PONumber) at the
// location; lines without a location count too.
std::optional<double> rrDumpDetailsQuantity(Connection &conn, const RRDumpQuantityQuery &query)
{
    return optionalNumber(conn.scalar(
        QStringLiteral("SELECT SUM(Quantity) FROM tbInvRRDumpDetails "
                       "WHERE ItemID = :item AND PONumber = :po "
                       "AND (LocationID IS NULL OR LocationID = '' OR LocationID = :loc)"),
        params({{"item", query.ItemID}, {"po", query.PONumber}, {"loc", query.LocationID}})));
}

// Average monthly quantity of one stock-card movement kind (WD: transfers out) of the item
// at the location from StartDate to EndDate inclusive, over the calendar months the
// period touches; 0 for a period that ends before it starts.
double averageConsumptionPerMonth(Connection &conn, const AverageConsumptionQuery &query)
{
    if (query.EndDate < query.StartDate)
        return 0;
    const double total =
        conn.scalar(QStringLiteral("SELECT SUM(Quantity) FROM tbInvStockCard "
                                   "WHERE ItemID = :item AND LocationID = :loc "
                                   "AND SummaryCode = :kind AND TransDate >= :start "
                                   "AND TransDate < :end"),
                    params({{"item", query.ItemID},
                            {"loc", query.LocationID},
                            {"kind", query.SummaryCode},
                            {"start", query.StartDate},
                            {"end", query.EndDate.addDays(1)}}),
                    0)
            .toDouble();
    return total / monthsSpanned(query.StartDate, query.EndDate);
}

// The for-order list of a location over the last three whole months (see forOrderRows);
// a requisition's RecordNumber leaves out the items already on it.
Recordset listForOrderByGLCode(Connection &conn, const QString &locationId,
                               std::optional<qint64> recordNumber)
{
    ForOrderQuery q = listQuery(locationId);
    q.requisition = recordNumber;
    return forOrderRows(conn, q);
}

// The same list for the items whose master names SupplierID (an empty code: the items
// without a supplier).
Recordset listForOrderByGLCodePerSupplier(Connection &conn, const ForOrderSupplierQuery &query)
{
    ForOrderQuery q = listQuery(query.LocationID);
    q.supplier = query.SupplierID.trimmed();
    return forOrderRows(conn, q);
}

// The for-order row of one item at a location, with the item code in GLCode; no row when
// the item is not active there.
Recordset listForOrderByGLCodeSpecific(Connection &conn, const ForOrderItemQuery &query)
{
    ForOrderQuery q = listQuery(query.LocationID);
    q.item = query.ItemID.trimmed();
    q.itemAsGLCode = true;
    return forOrderRows(conn, q);
}

// The for-order row of one item at a location with AMC over the given period.
Recordset itemForOrder(Connection &conn, const ItemForOrderQuery &query)
{
    ForOrderQuery q;
    q.location = query.LocationID;
    q.item = query.ItemID.trimmed();
    q.start = query.StartDate;
    q.end = query.EndDate < query.StartDate ? query.StartDate : query.EndDate;
    return forOrderRows(conn, q);
}

void registerLookupProcedures()
{
    const auto text = [](const ProcedureCall &call, const char *name) {
        return call.text(QLatin1String(name));
    };

    ProcedureRegistry::add(QStringLiteral("sp_Inv_UserLocation"), {QStringLiteral("@EmployeeCode")},
                           [text](ProcedureCall &call) {
                               return userLocations(call.conn, text(call, "@EmployeeCode"));
                           });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_PUTypeList_TransactionOnly"),
                           {QStringLiteral("@ISAUTO")}, [](ProcedureCall &call) {
                               return purchaseTypeList(
                                   call.conn,
                                   call.input(QStringLiteral("@ISAUTO"), false).toBool());
                           });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadCardType"), {},
                           [](ProcedureCall &call) { return cardTypeList(call.conn); });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadKit"), {},
                           [](ProcedureCall &call) { return kitList(call.conn); });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadRounds"), {},
                           [](ProcedureCall &call) { return roundList(call.conn); });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListUser"), {QStringLiteral("@LastName")},
        [text](ProcedureCall &call) { return userList(call.conn, text(call, "@LastName")); });

    ProcedureRegistry::add(
        QStringLiteral("fn_InvReq_GetPPMP"),
        {QStringLiteral("@LocationID"), QStringLiteral("@ItemID")}, [text](ProcedureCall &call) {
            const PlanQuantity plan = getPPMP(call.conn, {.LocationID = text(call, "@LocationID"),
                                                          .ItemID = text(call, "@ItemID")});
            QVariant value;
            if (plan.consolidated)
                value = QStringLiteral("CONS");
            else if (plan.quantity)
                value = *plan.quantity;
            return Recordset({QStringLiteral("PPMP")}, {{value}});
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_GetFromStockItemPurchased"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@LocationID"),
         QStringLiteral("@SummaryCode"), QStringLiteral("@RRNumber")},
        [text](ProcedureCall &call) {
            return quantityRow(
                getFromStockItemPurchased(call.conn, {.ItemID = text(call, "@ItemID"),
                                                      .DocNum = text(call, "@DocNum"),
                                                      .LocationID = text(call, "@LocationID"),
                                                      .SummaryCode = text(call, "@SummaryCode"),
                                                      .RRNumber = text(call, "@RRNumber")}));
        });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_GetFromStockItemPOed"),
                           {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"),
                            QStringLiteral("@LocationID"), QStringLiteral("@SummaryCode")},
                           [text](ProcedureCall &call) {
                               return quantityRow(getFromStockItemPOed(
                                   call.conn, {.ItemID = text(call, "@ItemID"),
                                               .DocNum = text(call, "@DocNum"),
                                               .LocationID = text(call, "@LocationID"),
                                               .SummaryCode = text(call, "@SummaryCode")}));
                           });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_GetFromStockItemPOed_Multiple"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@LocationID"),
         QStringLiteral("@SummaryCode"), QStringLiteral("@SequenceNumber")},
        [text](ProcedureCall &call) {
            return quantityRow(getFromStockItemPOedMultiple(
                call.conn,
                {.ItemID = text(call, "@ItemID"),
                 .DocNum = text(call, "@DocNum"),
                 .LocationID = text(call, "@LocationID"),
                 .SummaryCode = text(call, "@SummaryCode"),
                 .SequenceNumber = call.input(QStringLiteral("@SequenceNumber"), 0).toLongLong()}));
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_tbInvRRDumpDetailsQTY"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@SummaryCode"),
         QStringLiteral("@LocationID"), QStringLiteral("@PONumber")},
        [text](ProcedureCall &call) {
            return quantityRow(
                rrDumpDetailsQuantity(call.conn, {.ItemID = text(call, "@ItemID"),
                                                  .DocNum = text(call, "@DocNum"),
                                                  .SummaryCode = text(call, "@SummaryCode"),
                                                  .LocationID = text(call, "@LocationID"),
                                                  .PONumber = text(call, "@PONumber")}));
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_AverageConsumptionPerMonth"),
        {QStringLiteral("@ItemID"), QStringLiteral("@LocationID"), QStringLiteral("@SummaryCode"),
         QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [text](ProcedureCall &call) {
            const double average = averageConsumptionPerMonth(
                call.conn, {.ItemID = text(call, "@ItemID"),
                            .LocationID = text(call, "@LocationID"),
                            .SummaryCode = text(call, "@SummaryCode"),
                            .StartDate = procedureDateInput(call, QStringLiteral("@StartDate")),
                            .EndDate = procedureDateInput(call, QStringLiteral("@EndDate"))});
            return Recordset({QStringLiteral("AverageConsumption")}, {{average}});
        });

    // A record number that is not a whole number leaves no item out.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListForOrder_By_GLCode"),
        {QStringLiteral("@LocationID"), QStringLiteral("@RecordNumber")},
        [text](ProcedureCall &call) {
            bool whole = false;
            const qint64 record =
                call.input(QStringLiteral("@RecordNumber")).toString().trimmed().toLongLong(&whole);
            return listForOrderByGLCode(call.conn, text(call, "@LocationID"),
                                        whole ? std::optional<qint64>(record) : std::nullopt);
        });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListForOrder_By_GLCodePerSupplier"),
                           {QStringLiteral("@LocationID"), QStringLiteral("@SupplierID")},
                           [text](ProcedureCall &call) {
                               return listForOrderByGLCodePerSupplier(
                                   call.conn, {.LocationID = text(call, "@LocationID"),
                                               .SupplierID = text(call, "@SupplierID")});
                           });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListForOrder_By_GLCode_Specific"),
        {QStringLiteral("@LocationID"), QStringLiteral("@ItemID")}, [text](ProcedureCall &call) {
            return listForOrderByGLCodeSpecific(call.conn, {.LocationID = text(call, "@LocationID"),
                                                            .ItemID = text(call, "@ItemID")});
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_Item_ForOrder"),
        {QStringLiteral("@ItemID"), QStringLiteral("@LocationID"), QStringLiteral("@StartDate"),
         QStringLiteral("@EndDate")},
        [text](ProcedureCall &call) {
            return itemForOrder(
                call.conn, {.ItemID = text(call, "@ItemID"),
                            .LocationID = text(call, "@LocationID"),
                            .StartDate = procedureDateInput(call, QStringLiteral("@StartDate")),
                            .EndDate = procedureDateInput(call, QStringLiteral("@EndDate"))});
        });
}
