#include "core/listfillers.h"
#include "core/procedures.h"

#include "platform/base/clock.h"
#include "platform/db/procedures.h"

#include <QHash>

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

// A date argument as the callers write it ("mm/dd/yyyy") or as a date value.
QDate dateInput(const ProcedureCall &call, const QString &name)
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

// Calendar months a period touches: January 1 to March 31 is three months.
int monthsSpanned(const QDate &start, const QDate &end)
{
    return (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
}

QVariant numberOrNull(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toDouble());
}

Recordset quantityRow(const QVariant &quantity)
{
    return Recordset({QStringLiteral("Quantity")}, {{numberOrNull(quantity)}});
}

// The received-quantity procedures differ only in what they add up (`amount`, over header h
// and detail d) and in how they tie the lines to the caller's document (`condition`, with the
// values it names in `extra`); which lines count as received is the same for all of them.
Recordset receivedQuantity(const ProcedureCall &call, const QString &amount,
                           const QString &condition, const Params &extra)
{
    Params p = params({{"item", call.text(QStringLiteral("@ItemID"))},
                       {"loc", call.text(QStringLiteral("@LocationID"))},
                       {"kind", call.text(QStringLiteral("@SummaryCode"))}});
    p.insert(extra);
    return quantityRow(call.conn.scalar(
        QStringLiteral("SELECT SUM(") + amount +
            QStringLiteral(") FROM tbInvRRHeader h "
                           "JOIN tbInvRRDetails d ON d.RecordNumber = h.RecordNumber "
                           "WHERE h.SummaryCode = :kind AND h.Status = 'P' "
                           "AND h.LocationID = :loc AND d.ItemID = :item AND ") +
            condition,
        p));
}

// Net consumption per item at a location in [start, end]: transfers out and sales, less the
// credit memos of sales.
QHash<QString, double> consumptionByItem(Connection &c, const QString &location,
                                         const std::optional<QString> &item, const QDate &start,
                                         const QDate &end)
{
    QHash<QString, double> out;
    Params p = params({{"loc", location}, {"start", start}, {"end", end.addDays(1)}});
    if (item)
        p.insert(QStringLiteral("item"), *item);
    Recordset rs = c.query(
        QStringLiteral("SELECT ItemID, SUM(CASE WHEN SummaryCode IN ('PC', 'CC') THEN -Quantity "
                       "ELSE Quantity END) AS Used FROM tbInvStockCard "
                       "WHERE LocationID = :loc AND SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC') "
                       "AND TransDate >= :start AND TransDate < :end") +
            (item ? QStringLiteral(" AND ItemID = :item") : QString()) +
            QStringLiteral(" GROUP BY ItemID"),
        p);
    for (; !rs.isEOF(); rs.MoveNext())
        out.insert(rs.text(QStringLiteral("ItemID")).toUpper(), rs.number(QStringLiteral("Used")));
    return out;
}

// Pieces still to come on posted, open purchase orders of the location.
QHash<QString, double> inTransitByItem(Connection &c, const QString &location)
{
    QHash<QString, double> out;
    Recordset rs = c.query(
        QStringLiteral(
            "SELECT d.ItemID, SUM((COALESCE(d.Quantity, 0) - COALESCE(d.QuantityRecv, 0)) * "
            "CASE WHEN COALESCE(d.Packing, 0) > 0 THEN d.Packing ELSE 1 END) AS Due "
            "FROM tbInvPODetails d JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber "
            "WHERE h.LocationID = :loc AND h.isPosted = 1 "
            "AND COALESCE(h.OrderStatus, 'U') IN ('U', 'B', 'X') "
            "AND COALESCE(d.OrderStatus, 'U') NOT IN ('C', 'K', 'P') "
            "AND COALESCE(d.Quantity, 0) > COALESCE(d.QuantityRecv, 0) GROUP BY d.ItemID"),
        params({{"loc", location}}));
    for (; !rs.isEOF(); rs.MoveNext())
        out.insert(rs.text(QStringLiteral("ItemID")).toUpper(), rs.number(QStringLiteral("Due")));
    return out;
}

struct LastRequisition {
    QVariant date;
    QString number;
    double quantity = 0;
};

// The latest requisition line of each item at the location (cancelled requisitions aside).
QHash<QString, LastRequisition> lastRequisitionByItem(Connection &c, const QString &location)
{
    QHash<QString, LastRequisition> out;
    Recordset rs = c.query(
        QStringLiteral("SELECT d.ItemID, h.RIVDate, h.RIVNumber, d.Qty FROM tbInvRIVHeader h "
                       "JOIN tbInvRIVDetails d ON d.RecordNumber = h.RecordNumber "
                       "WHERE h.LocationID = :loc AND COALESCE(h.OrderStatus, 'U') <> 'D' "
                       "ORDER BY h.RIVDate DESC, h.RecordNumber DESC"),
        params({{"loc", location}}));
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString key = rs.text(QStringLiteral("ItemID")).toUpper();
        if (!out.contains(key))
            out.insert(key,
                       {rs.value(QStringLiteral("RIVDate")), rs.text(QStringLiteral("RIVNumber")),
                        rs.number(QStringLiteral("Qty"))});
    }
    return out;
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
    QString sql = QStringLiteral(
        "SELECT i.ItemID, m.ItemName, m.GLCode, COALESCE(m.Packing, 0) AS Packing, "
        "COALESCE(i.OnHand, 0) AS BOH, COALESCE(i.isFloor, 0) AS IsFloor, "
        "COALESCE(i.Floor, 0) AS ManualFloor, COALESCE(i.isCeiling, 0) AS IsCeiling, "
        "COALESCE(i.Ceiling, 0) AS ManualCeiling "
        "FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
        "WHERE i.LocationID = :loc AND COALESCE(i.ItemStatus, 0) <> 1 "
        "AND COALESCE(m.ItemStatus, 0) <> 1");
    Params p = params({{"loc", q.location}});
    if (q.item) {
        sql += QStringLiteral(" AND i.ItemID = :item");
        p.insert(QStringLiteral("item"), *q.item);
    }
    if (q.supplier) {
        sql += QStringLiteral(" AND COALESCE(m.SupplierID, '') = :supplier");
        p.insert(QStringLiteral("supplier"), *q.supplier);
    }
    if (q.requisition) {
        sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM tbInvRIVDetails r "
                              "WHERE r.RecordNumber = :record AND r.ItemID = i.ItemID)");
        p.insert(QStringLiteral("record"), *q.requisition);
    }
    sql += QStringLiteral(" ORDER BY COALESCE(m.GLCode, ''), m.ItemName, i.ItemID");
    Recordset items = c.query(sql, p);

    const QHash<QString, double> used = consumptionByItem(c, q.location, q.item, q.start, q.end);
    const QHash<QString, double> due = inTransitByItem(c, q.location);
    const QHash<QString, LastRequisition> lastPR = lastRequisitionByItem(c, q.location);
    const Recordset hospital = c.query(
        QStringLiteral("SELECT COALESCE(POMonthsToDeliver, 0) AS LT, COALESCE(SSL, 0) AS SSLMonths "
                       "FROM tbHospitalInfo LIMIT 1"));
    const double lt = hospital.isEOF() ? 0 : hospital.number(QStringLiteral("LT"));
    const double sslMonths = hospital.isEOF() ? 0 : hospital.number(QStringLiteral("SSLMonths"));
    const int months = qMax(1, monthsSpanned(q.start, q.end));
    const QDate today = Clock::today();

    QList<QVariantList> rows;
    for (; !items.isEOF(); items.MoveNext()) {
        const QString itemId = items.text(QStringLiteral("ItemID"));
        const QString key = itemId.toUpper();
        const QString glCode = q.itemAsGLCode ? itemId : items.text(QStringLiteral("GLCode"));
        const double amc = used.value(key) / months;
        const double ssl = sslMonths * amc;
        const bool isFloor = items.flag(QStringLiteral("IsFloor"));
        const bool isCeiling = items.flag(QStringLiteral("IsCeiling"));
        const double manualFloor = items.number(QStringLiteral("ManualFloor"));
        const double manualCeiling = items.number(QStringLiteral("ManualCeiling"));
        const double floor = isFloor ? manualFloor : lt * amc;
        const double ceiling = isCeiling ? manualCeiling : ssl + floor;
        const LastRequisition pr = lastPR.value(key);
        const QDateTime prDate = dbvalue::toDateTime(pr.date);
        rows.append({glCode.isEmpty() ? 0 : 1,
                     glCode,
                     glCode,
                     items.text(QStringLiteral("ItemName")),
                     itemId,
                     q.start,
                     q.end,
                     items.integer(QStringLiteral("Packing")),
                     amc,
                     items.number(QStringLiteral("BOH")),
                     due.value(key),
                     ssl,
                     lt,
                     sslMonths,
                     isFloor ? 1 : 0,
                     manualFloor,
                     floor,
                     isCeiling ? 1 : 0,
                     manualCeiling,
                     ceiling,
                     ssl,
                     prDate.isValid() ? QVariant(prDate) : QVariant(),
                     pr.number,
                     pr.quantity,
                     prDate.isValid() ? double(prDate.date().daysTo(today)) : 0.0});
    }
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

void registerLookupProcedures()
{
    // The locations linked to a user that are not inactive: Location, LocationID by name.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_UserLocation"), {QStringLiteral("@EmployeeCode")},
        [](ProcedureCall &call) {
            return call.conn.query(
                QStringLiteral("SELECT l.Location, l.LocationID FROM tbInvLocation l "
                               "JOIN tbInvUserLocation u ON u.LocationID = l.LocationID "
                               "WHERE u.UserID = :user AND (l.Status IS NULL OR l.Status <> 'I') "
                               "ORDER BY l.Location, l.LocationID"),
                params({{"user", call.text(QStringLiteral("@EmployeeCode"))}}));
        });

    // The active purchase types: TransType (name, blanks, the code in the last ten
    // characters) and TypeID. @ISAUTO is taken but does not narrow the list: a report that
    // carries an order number may be of any type, and reopening it must find its type.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_PUTypeList_TransactionOnly"), {QStringLiteral("@ISAUTO")},
        [](ProcedureCall &call) {
            Recordset rs = call.conn.query(QStringLiteral(
                "SELECT PU_Id, PU_Name FROM tbInvPUType WHERE Active = 1 ORDER BY PU_Id"));
            QList<QVariantList> rows;
            for (; !rs.isEOF(); rs.MoveNext()) {
                const QString code = rs.text(QStringLiteral("PU_Id"));
                rows.append(
                    {PaddedEntry(rs.text(QStringLiteral("PU_Name")), code.rightJustified(10)),
                     rs.integer(QStringLiteral("PU_Id"))});
            }
            return Recordset({QStringLiteral("TransType"), QStringLiteral("TypeID")}, rows);
        });

    // The discount card types that are not inactive, by name: CardType (name, blanks, the
    // code right-aligned in the last ten characters or longer).
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadCardType"), {}, [](ProcedureCall &call) {
        Recordset rs = call.conn.query(QStringLiteral(
            "SELECT CardTypeID, CardTypeName FROM tbPharmaCardType "
            "WHERE Status IS NULL OR Status <> 'I' ORDER BY CardTypeName, CardTypeID"));
        QList<QVariantList> rows;
        for (; !rs.isEOF(); rs.MoveNext()) {
            rows.append({PaddedEntry(rs.text(QStringLiteral("CardTypeName")),
                                     rs.text(QStringLiteral("CardTypeID")).rightJustified(10))});
        }
        return Recordset({QStringLiteral("CardType")}, rows);
    });

    // The kits that are not inactive: KitID, KitName by name.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadKit"), {}, [](ProcedureCall &call) {
        return call.conn.query(
            QStringLiteral("SELECT KitID, Kit AS KitName FROM tbInvKit "
                           "WHERE Active IS NULL OR Active <> 'I' ORDER BY Kit, KitID"));
    });

    // The active delivery rounds: ID, RoundDesc by description.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadRounds"), {}, [](ProcedureCall &call) {
        return call.conn.query(
            QStringLiteral("SELECT RoundID AS ID, RoundDescription AS RoundDesc FROM tbinvRounds "
                           "WHERE Status IS NULL OR Status <> '0' "
                           "ORDER BY RoundDescription, RoundID"));
    });

    // The program's users whose name ("LAST, FIRST") starts with @LastName, every user for an
    // empty text: "Employee #", "Name" by name.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListUser"), {QStringLiteral("@LastName")}, [](ProcedureCall &call) {
            QString pattern = call.text(QStringLiteral("@LastName")).trimmed();
            pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            const Recordset rs = call.conn.query(
                QStringLiteral("SELECT EmployeeId, EmployeeName FROM PASSWORD.tbPasswordMain "
                               "WHERE EmployeeName LIKE :name ESCAPE '\\' "
                               "ORDER BY EmployeeName, EmployeeId"),
                params({{"name", pattern + QLatin1Char('%')}}));
            return Recordset({QStringLiteral("Employee #"), QStringLiteral("Name")}, rs.rows());
        });

    // The plan quantity (PPMP) of an item at a location: the sum over the location's posted
    // plans of the current year, NULL when no such plan holds the item, and "CONS" for a
    // location whose plan is the consolidated one (its requisitions are not held to a plan).
    ProcedureRegistry::add(
        QStringLiteral("fn_InvReq_GetPPMP"),
        {QStringLiteral("@LocationID"), QStringLiteral("@ItemID")}, [](ProcedureCall &call) {
            const QString location = call.text(QStringLiteral("@LocationID"));
            const QStringList fields{QStringLiteral("PPMP")};
            if (call.conn
                    .scalar(QStringLiteral("SELECT isConsolidatePPMP FROM tbInvLocation "
                                           "WHERE LocationID = :loc"),
                            params({{"loc", location}}), 0)
                    .toInt() == 1)
                return Recordset(fields, {{QStringLiteral("CONS")}});
            const int year = Clock::today().year();
            const QVariant plan = call.conn.scalar(
                QStringLiteral("SELECT SUM(d.Quantity) FROM tbInvAPPHeader h "
                               "JOIN tbInvAPPDetails d ON d.RecordNumber = h.RecordNumber "
                               "WHERE h.LocationID = :loc AND d.ItemID = :item AND h.Status = 'P' "
                               "AND h.Transdate >= :from AND h.Transdate < :to"),
                params({{"loc", location},
                        {"item", call.text(QStringLiteral("@ItemID"))},
                        {"from", QDate(year, 1, 1)},
                        {"to", QDate(year + 1, 1, 1)}}));
            return Recordset(fields, {{numberOrNull(plan)}});
        });

    // Pieces of the item already received (@SummaryCode PU) or returned (RS) at the location
    // under a supplier document number (invoice or credit memo number), counted from the lines
    // of posted documents (correction entries are negative and net out); @RRNumber, when
    // given, keeps to that receiving report. Quantity is NULL when nothing was found.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_GetFromStockItemPurchased"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@LocationID"),
         QStringLiteral("@SummaryCode"), QStringLiteral("@RRNumber")},
        [](ProcedureCall &call) {
            const QString rr = call.text(QStringLiteral("@RRNumber")).trimmed();
            Params p = params({{"doc", call.text(QStringLiteral("@DocNum"))}});
            if (!rr.isEmpty())
                p.insert(QStringLiteral("rr"), rr);
            return receivedQuantity(
                call,
                QStringLiteral(
                    "d.Quantity * CASE WHEN COALESCE(d.Packing, 0) > 0 THEN d.Packing ELSE 1 END"),
                QStringLiteral("h.TransNum = :doc") +
                    (rr.isEmpty() ? QString() : QStringLiteral(" AND h.RRNumber = :rr")),
                p);
        });

    // Quantity (in order units) of the item received at the location against a purchase
    // order (@DocNum, the order number of the line or of its report) on posted reports of
    // @SummaryCode. NULL when nothing was received.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_GetFromStockItemPOed"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@LocationID"),
         QStringLiteral("@SummaryCode")},
        [](ProcedureCall &call) {
            return receivedQuantity(
                call, QStringLiteral("d.Quantity"),
                QStringLiteral("COALESCE(NULLIF(d.PONumber, ''), h.PONumber) = :doc"),
                params({{"doc", call.text(QStringLiteral("@DocNum"))}}));
        });

    // The same for one order line, found by its sequence number (receipts that take several
    // orders at once): posted reports of @SummaryCode at the location.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_GetFromStockItemPOed_Multiple"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@LocationID"),
         QStringLiteral("@SummaryCode"), QStringLiteral("@SequenceNumber")},
        [](ProcedureCall &call) {
            return receivedQuantity(
                call, QStringLiteral("d.Quantity"), QStringLiteral("d.POSequenceNumber = :seq"),
                params({{"seq", call.input(QStringLiteral("@SequenceNumber"), 0).toLongLong()}}));
        });

    // Quantity of the item on the scratch lines of an order being received (@PONumber) at the
    // location; lines without a location count too.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_tbInvRRDumpDetailsQTY"),
        {QStringLiteral("@ItemID"), QStringLiteral("@DocNum"), QStringLiteral("@SummaryCode"),
         QStringLiteral("@LocationID"), QStringLiteral("@PONumber")},
        [](ProcedureCall &call) {
            return quantityRow(call.conn.scalar(
                QStringLiteral("SELECT SUM(Quantity) FROM tbInvRRDumpDetails "
                               "WHERE ItemID = :item AND PONumber = :po "
                               "AND (LocationID IS NULL OR LocationID = '' OR LocationID = :loc)"),
                params({{"item", call.text(QStringLiteral("@ItemID"))},
                        {"po", call.text(QStringLiteral("@PONumber"))},
                        {"loc", call.text(QStringLiteral("@LocationID"))}})));
        });

    // Average monthly quantity of one stock-card movement kind (WD: transfers out) of the item
    // at the location from @StartDate to @EndDate inclusive, over the calendar months the
    // period touches. One row, AverageConsumption; 0 for a period that ends before it starts.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_AverageConsumptionPerMonth"),
        {QStringLiteral("@ItemID"), QStringLiteral("@LocationID"), QStringLiteral("@SummaryCode"),
         QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            const QDate start = dateInput(call, QStringLiteral("@StartDate"));
            const QDate end = dateInput(call, QStringLiteral("@EndDate"));
            double average = 0;
            if (end >= start) {
                const double total =
                    call.conn
                        .scalar(QStringLiteral("SELECT SUM(Quantity) FROM tbInvStockCard "
                                               "WHERE ItemID = :item AND LocationID = :loc "
                                               "AND SummaryCode = :kind AND TransDate >= :start "
                                               "AND TransDate < :end"),
                                params({{"item", call.text(QStringLiteral("@ItemID"))},
                                        {"loc", call.text(QStringLiteral("@LocationID"))},
                                        {"kind", call.text(QStringLiteral("@SummaryCode"))},
                                        {"start", start},
                                        {"end", end.addDays(1)}}),
                                0)
                        .toDouble();
                average = total / monthsSpanned(start, end);
            }
            return Recordset({QStringLiteral("AverageConsumption")}, {{average}});
        });

    // The for-order list of a location over the last three whole months (see forOrderRows);
    // a requisition's @RecordNumber leaves out the items already on it.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListForOrder_By_GLCode"),
        {QStringLiteral("@LocationID"), QStringLiteral("@RecordNumber")}, [](ProcedureCall &call) {
            ForOrderQuery q = listQuery(call.text(QStringLiteral("@LocationID")));
            bool whole = false;
            const qint64 record =
                call.input(QStringLiteral("@RecordNumber")).toString().trimmed().toLongLong(&whole);
            if (whole)
                q.requisition = record;
            return forOrderRows(call.conn, q);
        });

    // The same list for the items whose master names @SupplierID (an empty code: the items
    // without a supplier).
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListForOrder_By_GLCodePerSupplier"),
        {QStringLiteral("@LocationID"), QStringLiteral("@SupplierID")}, [](ProcedureCall &call) {
            ForOrderQuery q = listQuery(call.text(QStringLiteral("@LocationID")));
            q.supplier = call.text(QStringLiteral("@SupplierID")).trimmed();
            return forOrderRows(call.conn, q);
        });

    // The for-order row of one item at a location, with the item code in GLCode; no row when
    // the item is not active there.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListForOrder_By_GLCode_Specific"),
        {QStringLiteral("@LocationID"), QStringLiteral("@ItemID")}, [](ProcedureCall &call) {
            ForOrderQuery q = listQuery(call.text(QStringLiteral("@LocationID")));
            q.item = call.text(QStringLiteral("@ItemID")).trimmed();
            q.itemAsGLCode = true;
            return forOrderRows(call.conn, q);
        });

    // The for-order row of one item at a location with AMC over the given period.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_Item_ForOrder"),
                           {QStringLiteral("@ItemID"), QStringLiteral("@LocationID"),
                            QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
                           [](ProcedureCall &call) {
                               ForOrderQuery q;
                               q.location = call.text(QStringLiteral("@LocationID"));
                               q.item = call.text(QStringLiteral("@ItemID")).trimmed();
                               q.start = dateInput(call, QStringLiteral("@StartDate"));
                               q.end = dateInput(call, QStringLiteral("@EndDate"));
                               if (q.end < q.start)
                                   q.end = q.start;
                               return forOrderRows(call.conn, q);
                           });
}
