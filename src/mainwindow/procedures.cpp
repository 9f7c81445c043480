#include "mainwindow/procedures.h"

#include "platform/db/procedures.h"

#include <QDate>

namespace
{

// The date of a GETDATE() value: a date and time on PostgreSQL, ISO text on SQLite.
QDate dateOf(const QVariant &now)
{
    if (now.typeId() == QMetaType::QDateTime || now.typeId() == QMetaType::QDate)
        return now.toDate();
    return QDate::fromString(now.toString().left(10), Qt::ISODate);
}

// The server's date: alerts count days as the database does, not as the workstation's clock.
QDate serverDate(Connection &conn)
{
    return dateOf(conn.scalar(QStringLiteral("SELECT GETDATE()")));
}

// Whether a selection (the FROM and WHERE of a list) has any row: the alert checks ask this
// every few seconds, so they read one row, not the list.
bool anyRow(Connection &conn, const QString &fromWhere, const Params &params = {})
{
    return !conn.query(QStringLiteral("SELECT 1 ") + fromWhere + QStringLiteral(" LIMIT 1"), params)
                .isEOF();
}

// The first day after the period: stock-card rows are dated with their time of day, so the
// last day of a period counts up to midnight.
QDate dayAfter(const QDate &end)
{
    return end.addDays(1);
}

struct Saying {
    const char *saying;
    const char *saying2;
    const char *verse;
};

// Sayings and verses of the backdrop, one set a day in turn.
const Saying kSayings[] = {
    {"An ounce of prevention is worth a pound of cure.", "Well begun is half done.",
     "A merry heart doeth good like a medicine. (Proverbs 17:22)"},
    {"Count what you keep, and keep what you count.", "Many hands make light work.",
     "Be not weary in well doing. (2 Thessalonians 3:13)"},
    {"Order today what the ward will need tomorrow.", "Haste makes waste.",
     "Let all things be done decently and in order. (1 Corinthians 14:40)"},
    {"A place for everything, and everything in its place.", "Measure twice, cut once.",
     "He that is faithful in that which is least is faithful also in much. (Luke 16:10)"},
    {"First expiring, first out.", "Little strokes fell great oaks.",
     "Bear ye one another's burdens. (Galatians 6:2)"},
    {"Good records make good care.", "Slow and steady wins the race.",
     "Whatsoever thy hand findeth to do, do it with thy might. (Ecclesiastes 9:10)"},
    {"A stock-out is a patient waiting.", "Where there is a will, there is a way.",
     "Iron sharpeneth iron. (Proverbs 27:17)"},
    {"Check the label, then check it again.", "Two heads are better than one.",
     "To every thing there is a season. (Ecclesiastes 3:1)"},
    {"Every item has a story on its stock card.", "Practice makes perfect.",
     "In all labour there is profit. (Proverbs 14:23)"},
    {"Small savings make a strong hospital.", "A stitch in time saves nine.",
     "Let us not love in word, but in deed and in truth. (1 John 3:18)"},
};

// Rows put in place of the sayings above.
std::optional<QList<QVariantList>> g_replacedSayings;

// The alerts' conditions name the columns bare, with NULL spelt out (a missing status is
// active, nothing on hand is none), so that an index can serve them: the checks run every few
// seconds on hospital-size tables. An alert's list is the stock rows i (with the item master
// m) at the user's (u) active locations (l) that meet the alert's conditions on i.

// An item that neither its row at the location nor its master marks inactive.
const QString kActiveItem = QStringLiteral("(i.ItemStatus IS NULL OR i.ItemStatus = 0) "
                                           "AND (m.ItemStatus IS NULL OR m.ItemStatus = 0)");
const QString kActiveLocation = QStringLiteral("(l.Status IS NULL OR l.Status <> 'I')");

// The FROM and WHERE of an alert's list.
QString alertList(const QString &itemConditions)
{
    return QStringLiteral(
               "FROM tbInvent i "
               "JOIN tbInvUserLocation u ON u.LocationID = i.LocationID AND u.UserID = :user "
               "JOIN tbInvMaster m ON m.ItemID = i.ItemID "
               "JOIN tbInvLocation l ON l.LocationID = i.LocationID WHERE ") +
           itemConditions + QStringLiteral(" AND ") + kActiveItem + QStringLiteral(" AND ") +
           kActiveLocation;
}

// Whether an alert's list has any row, asked location by location: each location's rows are
// then looked up in the alert's index. Asked as the list's join, PostgreSQL may read the
// whole table in the hope of meeting a row early, which takes longest exactly when there is
// nothing to announce.
bool alertListHasRows(Connection &conn, const QString &itemConditions, const Params &params)
{
    return !conn.query(QStringLiteral("SELECT 1 FROM tbInvUserLocation u "
                                      "JOIN tbInvLocation l ON l.LocationID = u.LocationID "
                                      "WHERE u.UserID = :user AND ") +
                           kActiveLocation +
                           QStringLiteral(" AND EXISTS (SELECT 1 FROM tbInvent i "
                                          "JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                                          "WHERE i.LocationID = u.LocationID AND ") +
                           itemConditions + QStringLiteral(" AND ") + kActiveItem +
                           QStringLiteral(") LIMIT 1"),
                       params)
                .isEOF();
}

// The conditions of sp_Inv_checkForOrder, written as the partial index ix_tbInvent_ForOrder
// states them: that is how the database sees that the index holds the rows.
const QString kForOrder =
    QStringLiteral("i.MinStockLevel > 0 AND (i.OnHand IS NULL OR i.OnHand <= i.MinStockLevel)");

// The conditions of sp_Inv_ExpiryAlert, with their values: the horizon is NumOfMonths months
// from the server's date, three when unset. The database works the horizon out itself, once
// per statement, so the alert asks one statement at each tick. The stock condition is the one
// of the partial index ix_tbInvent_Expiring.
std::pair<QString, Params> expiryConditions(Connection &conn, const QString &userId)
{
    const QString months =
        QStringLiteral("COALESCE((SELECT CASE WHEN h.NumOfMonths > 0 THEN h.NumOfMonths "
                       "END FROM tbHospitalInfo h LIMIT 1), %1)")
            .arg(kDefaultExpiryAlertMonths);
    return {
        QStringLiteral("i.OnHand > 0 AND i.ExpiryDate > :none AND i.ExpiryDate <= (SELECT ") +
            conn.addMonthsSql(QStringLiteral("GETDATE()"), months) + QLatin1Char(')'),
        {{QStringLiteral("user"), userId.trimmed()}, {QStringLiteral("none"), QDate(1900, 1, 1)}}};
}

// The FROM and WHERE of sp_Inv_CheckRIVRequests: no status yet counts as saved.
const QString kRequisitionSelection =
    QStringLiteral("FROM tbInvRIVHeader h "
                   "LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID "
                   "WHERE (h.OrderStatus IS NULL OR h.OrderStatus = 'U')");

} // namespace

// Purchase requisitions saved but not yet posted (status U), oldest first; the main window
// only asks whether there is any.
Recordset checkRIVRequests(Connection &conn)
{
    return conn.query(QStringLiteral("SELECT h.RecordNumber, h.RIVNumber, h.RIVDate, "
                                     "h.LocationID, l.Location ") +
                      kRequisitionSelection +
                      QStringLiteral(" ORDER BY h.RIVDate, h.RecordNumber"));
}

bool pendingRequisitionsExist(Connection &conn)
{
    return anyRow(conn, kRequisitionSelection);
}

// Items at or below their minimum stock level (the reorder level) at the active locations
// the user may work in; active items only, and only where a level is set.
Recordset checkForOrder(Connection &conn, const QString &userId)
{
    return conn.query(QStringLiteral("SELECT i.LocationID, l.Location, i.ItemID, m.ItemName, "
                                     "COALESCE(i.OnHand, 0) AS OnHand, i.MinStockLevel, "
                                     "i.MaxStockLevel ") +
                          alertList(kForOrder) + QStringLiteral(" ORDER BY ") +
                          foldedSortKey(QStringLiteral("l.Location")) + QLatin1String(", ") +
                          foldedSortKey(QStringLiteral("m.ItemName")) + QLatin1String(", ") +
                          foldedSortKey(QStringLiteral("i.ItemID")),
                      {{QStringLiteral("user"), userId.trimmed()}});
}

bool itemsForOrderExist(Connection &conn, const QString &userId)
{
    return alertListHasRows(conn, kForOrder, {{QStringLiteral("user"), userId.trimmed()}});
}

// Stock on hand at the user's active locations that has expired or expires within the
// hospital's warning horizon (NumOfMonths months from the server's date, three when unset),
// soonest first.
Recordset expiryAlert(Connection &conn, const QString &userId)
{
    const auto [conditions, params] = expiryConditions(conn, userId);
    return conn.query(QStringLiteral("SELECT i.LocationID, l.Location, i.ItemID, m.ItemName, "
                                     "i.OnHand, i.ExpiryDate ") +
                          alertList(conditions) + QStringLiteral(" ORDER BY i.ExpiryDate, ") +
                          foldedSortKey(QStringLiteral("l.Location")) + QLatin1String(", ") +
                          foldedSortKey(QStringLiteral("m.ItemName")) + QLatin1String(", ") +
                          foldedSortKey(QStringLiteral("i.ItemID")),
                      params);
}

bool expiringItemsExist(Connection &conn, const QString &userId)
{
    const auto [conditions, params] = expiryConditions(conn, userId);
    return alertListHasRows(conn, conditions, params);
}

// Each active item of a location with its movement over a period: the balance before it, what
// came in (receipts, transfers in, credit memos of sales), what went out (transfers out,
// returns to suppliers, sales), what counts and corrections changed, and the balance after it.
Recordset zevororozListByLocation(Connection &conn, const ListByLocationQuery &query)
{
    const Params period{{QStringLiteral("location"), query.LocationID.trimmed()},
                        {QStringLiteral("start"), query.StartDate},
                        {QStringLiteral("next"), dayAfter(query.EndDate)}};
    const QString card = QStringLiteral("FROM tbInvStockCard s WHERE s.LocationID = i.LocationID "
                                        "AND s.ItemID = i.ItemID ");
    const QString inPeriod = QStringLiteral("AND s.TransDate >= :start AND s.TransDate < :next");
    Recordset rs = conn.query(
        QStringLiteral("SELECT l.Location, i.ItemID, m.ItemName, u.UnitOfMeasure AS Unit, "
                       "COALESCE((SELECT s.Balance ") +
            card +
            QStringLiteral("AND s.TransDate < :start ORDER BY s.TransDate DESC, s.StockCardID "
                           "DESC LIMIT 1), 0) AS Beginning, "
                           "COALESCE((SELECT SUM(s.Quantity) ") +
            card + QStringLiteral("AND s.SummaryCode IN ('PU', 'RT', 'PC', 'CC') ") + inPeriod +
            QStringLiteral("), 0) AS Received, COALESCE((SELECT SUM(s.Quantity) ") + card +
            QStringLiteral("AND s.SummaryCode IN ('WD', 'RS', 'PH', 'CS') ") + inPeriod +
            QStringLiteral("), 0) AS Issued, COALESCE((SELECT s.Balance ") + card +
            QStringLiteral("AND s.TransDate < :next ORDER BY s.TransDate DESC, s.StockCardID "
                           "DESC LIMIT 1), 0) AS Ending "
                           "FROM tbInvent i "
                           "JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                           "JOIN tbInvLocation l ON l.LocationID = i.LocationID "
                           "LEFT JOIN tbInvUnitOfMeasure u ON u.UnitOfMeasureID = "
                           "m.UnitOfMeasureID "
                           "WHERE i.LocationID = :location AND COALESCE(i.ItemStatus, 0) = 0 "
                           "ORDER BY ") +
            foldedSortKey(QStringLiteral("m.ItemName")) + QLatin1String(", ") +
            foldedSortKey(QStringLiteral("i.ItemID")),
        period);
    // What the counts and corrections changed is what the other movements do not explain.
    QStringList fields = rs.fields();
    fields.insert(fields.size() - 1, QStringLiteral("Adjusted"));
    QList<QVariantList> rows;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        const double beginning = rs.number(QStringLiteral("Beginning"));
        const double received = rs.number(QStringLiteral("Received"));
        const double issued = rs.number(QStringLiteral("Issued"));
        const double ending = rs.number(QStringLiteral("Ending"));
        QVariantList row = rs.rows().at(rs.AbsolutePosition());
        for (const char *number : {"Beginning", "Received", "Issued", "Ending"})
            row[rs.indexOf(QLatin1String(number))] = rs.number(QLatin1String(number));
        row.insert(row.size() - 1, ending - beginning - received + issued);
        rows.append(row);
    }
    return Recordset(fields, rows);
}

// Sales to patients over a period of items received on consignment (purchase type 5), from one
// supplier or from all when none is given: date, charge reference, location, item, quantity
// and amount.
Recordset consignmentByPatient(Connection &conn, const ConsignmentQuery &query)
{
    const QString supplier = query.SupplierID.trimmed();
    Params params{{QStringLiteral("start"), query.StartDate},
                  {QStringLiteral("next"), dayAfter(query.EndDate)}};
    QString supplierFilter;
    QString supplierName = QStringLiteral("ALL SUPPLIERS");
    if (!supplier.isEmpty()) {
        supplierFilter = QStringLiteral(" AND h.SupplierID = :supplier");
        params.insert(QStringLiteral("supplier"), supplier);
        supplierName = conn.scalar(QStringLiteral("SELECT SupplierName FROM tbInvSupplier "
                                                  "WHERE SupplierID = :supplier"),
                                   {{QStringLiteral("supplier"), supplier}}, supplier)
                           .toString();
    }
    Recordset rs = conn.query(
        QStringLiteral("SELECT s.TransDate, s.RefNum AS Reference, l.Location, s.ItemID, "
                       "m.ItemName, s.Quantity, "
                       "COALESCE(s.Amount, s.Quantity * s.AverageCost, 0) AS Amount "
                       "FROM tbInvStockCard s "
                       "JOIN tbInvMaster m ON m.ItemID = s.ItemID "
                       "JOIN tbInvLocation l ON l.LocationID = s.LocationID "
                       "WHERE s.SummaryCode IN ('PH', 'CS') "
                       "AND s.TransDate >= :start AND s.TransDate < :next "
                       // The consignment items are found once, not again for every sale.
                       "AND s.ItemID IN (SELECT d.ItemID FROM tbInvRRDetails d "
                       "JOIN tbInvRRHeader h ON h.RecordNumber = d.RecordNumber "
                       "WHERE h.SummaryCode = 'PU' AND h.PU_ID = 5") +
            supplierFilter + QStringLiteral(") ORDER BY s.TransDate, s.StockCardID"),
        params);
    QStringList fields = rs.fields();
    fields.append(QStringLiteral("Supplier"));
    QList<QVariantList> rows;
    for (QVariantList row : rs.rows()) {
        row.append(supplierName);
        rows.append(row);
    }
    return Recordset(fields, rows);
}

// The saying, second saying and verse of the day, taken in turn by the server's day of
// the year.
Recordset sayingOfTheDay(Connection &conn)
{
    return sayingOfTheDay(serverDate(conn));
}

Recordset sayingOfTheDay(const QDate &serverDay)
{
    const QStringList fields{QStringLiteral("Saying"), QStringLiteral("Saying2"),
                             QStringLiteral("verse")};
    const int day = serverDay.dayOfYear();
    if (g_replacedSayings) {
        if (g_replacedSayings->isEmpty())
            return Recordset(fields);
        return Recordset(fields, {g_replacedSayings->at(day % g_replacedSayings->size())});
    }
    const Saying &s = kSayings[day % int(std::size(kSayings))];
    return Recordset(fields, {{QString::fromUtf8(s.saying), QString::fromUtf8(s.saying2),
                               QString::fromUtf8(s.verse)}});
}

void replaceSayings(std::optional<QList<QVariantList>> rows)
{
    g_replacedSayings = std::move(rows);
}

void registerMainWindowProcedures()
{
    const auto text = [](const ProcedureCall &call, const char *name) {
        return call.text(QLatin1String(name));
    };
    const auto date = [](const ProcedureCall &call, const char *name) {
        return call.input(QLatin1String(name)).toDate();
    };

    ProcedureRegistry::add(QStringLiteral("sp_Inv_CheckRIVRequests"), {},
                           [](ProcedureCall &call) { return checkRIVRequests(call.conn); });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_checkForOrder"), {QStringLiteral("@UserID")},
        [text](ProcedureCall &call) { return checkForOrder(call.conn, text(call, "@UserID")); });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ExpiryAlert"), {QStringLiteral("@UserID")},
        [text](ProcedureCall &call) { return expiryAlert(call.conn, text(call, "@UserID")); });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ZevororozListByLocation"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID")},
        [text, date](ProcedureCall &call) {
            return zevororozListByLocation(call.conn, {.StartDate = date(call, "@StartDate"),
                                                       .EndDate = date(call, "@EndDate"),
                                                       .LocationID = text(call, "@LocationID")});
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ConsignmentByPatient"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@SupplierID")},
        [text, date](ProcedureCall &call) {
            return consignmentByPatient(call.conn, {.StartDate = date(call, "@StartDate"),
                                                    .EndDate = date(call, "@EndDate"),
                                                    .SupplierID = text(call, "@SupplierID")});
        });

    ProcedureRegistry::add(QStringLiteral("sp_Inv_GetSayingOfTheDay"), {},
                           [](ProcedureCall &call) { return sayingOfTheDay(call.conn); });
}
