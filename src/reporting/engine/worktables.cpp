/*
 * Fills and empties the database tables that reports read their rows from. Each fill goes through
 * refill, which opens a transaction, deletes the run's old rows, calls the given insert step and
 * commits. The insert step must therefore use the same connection and stamp its rows with the same
 * session key, or the next refill would not find them. The Fill functions turn a failure into a
 * message and a bool through plainBoxAndCarryOn, while IssuanceReport and MonitoringReport pass it
 * to their caller through reraiseOnError.
 */
#include "reporting/engine/worktables.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "reporting/engine/procedures.h"

#include <QUuid>

namespace
{

// clearReportWorkTables walks this list, whereas the fills name their table themselves. A new work
// table must be added here as well, or its rows outlast the run until a later refill finds them
// stale.
const QStringList &workTables()
{
    static const QStringList tables{
        QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("tbInvRptIssuance"),
        QStringLiteral("tbInvRptFormulary"), QStringLiteral("tbInvrptMonitor"),
        QStringLiteral("tbInvRptPriceList")};
    return tables;
}

// Empties the run's rows of the table and refills them, all or nothing. Rows that runs
// started over a week ago left behind (a run that did not end normally keeps its rows) go
// too: their reports have long been read.
void refill(Connection &conn, const QString &table, const QString &sessionKey,
            const std::function<void()> &fill)
{
    // An exception from the delete or from fill() leaves before commit, so the old rows are not
    // lost to a half-done fill.
    Transaction t(conn);
    // The key is compared as text. A run from eight days ago has a smaller date than :stale and
    // goes; one from exactly seven days ago shares the eight digits but is longer, so it sorts
    // after :stale and stays. This holds only while keys begin with yyyyMMdd. A table name cannot
    // be bound as a parameter, so it is joined into the text and must come from a literal in the
    // code.
    conn.execute(QStringLiteral("DELETE FROM ") + table +
                     QStringLiteral(" WHERE SessionID = :session OR (SessionID < :stale "
                                    "AND SessionID <> :session)"),
                 {{QStringLiteral("session"), sessionKey},
                  {QStringLiteral("stale"),
                   Clock::today().addDays(-7).toString(QStringLiteral("yyyyMMdd"))}});
    fill();
    t.commit();
}

// ":loc0, :loc1, ..." with the codes bound under those names.
QString locationList(const QStringList &ids, Params &params)
{
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = QStringLiteral("loc%1").arg(i);
        // Binding the code keeps an apostrophe in it from ending the SQL text. Two codes give the
        // names loc0 and loc1.
        params.insert(name, ids.at(i));
        names << QLatin1Char(':') + name;
    }
    return names.join(QStringLiteral(", "));
}

// Serves both consolidated lists: a null supplierId means no supplier filter and no SupplierID
// column. The pointer is read only during the call.
void fillConsolidated(Connection &conn, const QStringList &locationIds, const QDate &start,
                      const QDate &until, const QString *supplierId, const QString &sessionKey)
{
    refill(conn, QStringLiteral("tbInvRptMasterInvList"), sessionKey, [&] {
        // An IN list needs at least one code. Returning here still lets refill commit its delete,
        // so the run ends with an empty list and not with the rows of an earlier choice.
        if (locationIds.isEmpty())
            return;
        Params p{{QStringLiteral("session"), sessionKey},
                 {QStringLiteral("start"), start},
                 {QStringLiteral("until"), until}};
        // This adds the codes to p as well as giving their names, so it must run before execute.
        // The names stand twice in the statement, in the subquery and in the outer WHERE, but are
        // bound once.
        const QString locations = locationList(locationIds, p);
        const bool bySupplier = supplierId != nullptr;
        if (bySupplier)
            p.insert(QStringLiteral("supplier"), *supplierId);
        // With sales of 10, withdrawals of 4 and credit memos of 3 the result is 11. ELSE 0 in the
        // sums makes a kind without rows count as 0, so an item with just a withdrawal of 4 gives
        // 4. An item without any matching stock-card row has no C row at all, and the whole
        // expression is NULL.
        const QString out = QStringLiteral("C.Sales + C.Withdrawal - C.CreditMemo");
        // The optional pieces have to change together: %1 appends SupplierID to the column list
        // and %3 its value to the end of the SELECT, while %5 brings in the table M that %3 and %6
        // refer to. The date limits stand inside the subquery, so an item that did not move in the
        // period still keeps its row.
        conn.execute(
            QStringLiteral("INSERT INTO tbInvRptMasterInvList "
                           "(SessionID, LocationID, ItemID, QuantityOut, OnHand%1) "
                           "SELECT :session, A.LocationID, A.ItemID, %2, COALESCE(A.OnHand, 0)%3 "
                           "FROM tbInvent A LEFT JOIN ("
                           "SELECT S.LocationID, S.ItemID, "
                           "SUM(CASE WHEN S.SummaryCode IN ('PH', 'CS') THEN S.Quantity ELSE 0 "
                           "END) AS Sales, "
                           "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN S.Quantity ELSE 0 "
                           "END) AS CreditMemo, "
                           "SUM(CASE WHEN S.SummaryCode = 'WD' THEN S.Quantity ELSE 0 END) "
                           "AS Withdrawal "
                           "FROM tbInvStockCard S WHERE S.LocationID IN (%4) "
                           "AND S.TransDate >= :start AND S.TransDate < :until "
                           "AND S.SummaryCode IN ('PH', 'PC', 'CS', 'CC', 'WD') "
                           "GROUP BY S.LocationID, S.ItemID) C "
                           "ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID%5 "
                           "WHERE A.LocationID IN (%4) "
                           "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)%6")
                .arg(bySupplier ? QStringLiteral(", SupplierID") : QString(),
                     bySupplier ? QStringLiteral("COALESCE(") + out + QStringLiteral(", 0)") : out,
                     bySupplier ? QStringLiteral(", M.SupplierID") : QString(), locations,
                     bySupplier ? QStringLiteral(" JOIN tbInvMaster M ON M.ItemID = A.ItemID")
                                : QString(),
                     bySupplier ? QStringLiteral(" AND M.SupplierID = :supplier") : QString()),
            p);
    });
}

} // namespace

// The static is built once, at the first call, so fills, reports and the final clearing agree on
// one key. It is 51 characters long: 14 digits, the dash and a 36-character UUID, which the
// SessionID columns must be able to hold.
const QString &reportSessionKey()
{
    // The run's start first, so that the rows of old runs are found by the key's order.
    static const QString key = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss-")) +
                               QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

void clearReportWorkTables(Connection &conn, const QString &sessionKey)
{
    // One transaction spans the tables: if a delete throws, the rows already deleted from the
    // earlier tables come back too.
    Transaction t(conn);
    for (const QString &table : workTables())
        conn.execute(QStringLiteral("DELETE FROM ") + table +
                         QStringLiteral(" WHERE SessionID = :session"),
                     {{QStringLiteral("session"), sessionKey}});
    t.commit();
}

// Shares its table and session key with the two consolidated fills, so whichever runs last
// replaces the rows of the others. A report must have read its rows before the next of these fills
// starts.
bool FillMasterZevororozList(Connection &conn, const QString &locationId, const QDate &start,
                             const QDate &end, const QString &sessionKey)
{
    // The message handling stands outside refill, so a failure has already left the transaction
    // when the box appears and no transaction waits for the user.
    return plainBoxAndCarryOn([&] {
        refill(conn, QStringLiteral("tbInvRptMasterInvList"), sessionKey,
               [&] { insertMasterZevororozList(conn, sessionKey, locationId, start, end); });
    });
}

bool FillMasterInvListConsolidated(Connection &conn, const QStringList &locationIds,
                                   const QDate &start, const QDate &until,
                                   const QString &sessionKey)
{
    return plainBoxAndCarryOn(
        [&] { fillConsolidated(conn, locationIds, start, until, nullptr, sessionKey); });
}

bool FillMasterInvListConsolidatedBySupplier(Connection &conn, const QStringList &locationIds,
                                             const QDate &start, const QDate &until,
                                             const QString &supplierId, const QString &sessionKey)
{
    // Passing the address chooses the supplier form even when the code is empty; an empty code
    // does not mean all suppliers.
    return plainBoxAndCarryOn(
        [&] { fillConsolidated(conn, locationIds, start, until, &supplierId, sessionKey); });
}

// Picks one of three sources for the rows. Just the by-time insert reads startTime and endTime;
// the other two use start and until.
void IssuanceReport(Connection &conn, const QString &locationId, const QDate &start,
                    const QDate &until, int, const QDateTime &startTime, const QDateTime &endTime,
                    const QString &sessionKey)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.IssuanceReport"), [&](Proc &p) {
        p.line(100);
        refill(conn, QStringLiteral("tbInvRptIssuance"), sessionKey, [&] {
            // This test comes first, so for these hospitals the time switch has no effect.
            if (ClientProfile::current().issuancesOfUnpostedTransfers()) {
                // The location asked for is the one that sent the goods, but the row is stored
                // under the receiving one, TargetLocationID. NOT EXISTS, unlike a join, cannot
                // multiply a stock-card row that has several headers; one posted header among them
                // is enough to leave it out.
                p.line(110);
                // One row per stock-card row: a transfer whose header carries a posting date is
                // left out, one without a header is listed.
                conn.execute(
                    QStringLiteral(
                        "INSERT INTO tbInvRptIssuance "
                        "(SessionID, LocationID, ItemID, AverageCost, Quantity, TransNum, "
                        "TransDate) "
                        "SELECT :session, A.TargetLocationID, A.ItemID, A.NetCost, A.Quantity, "
                        "A.RefNum, A.TransDate FROM tbInvStockCard A "
                        "WHERE A.LocationID = :location AND A.SummaryCode = 'WD' "
                        "AND A.TransDate >= :start AND A.TransDate < :until "
                        "AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawHeader B "
                        "WHERE B.TransNum = A.RefNum AND B.LocationID = A.LocationID "
                        "AND B.TargetLocationID = A.TargetLocationID "
                        "AND B.PostingDate IS NOT NULL)"),
                    {{QStringLiteral("session"), sessionKey},
                     {QStringLiteral("location"), locationId},
                     {QStringLiteral("start"), start},
                     {QStringLiteral("until"), until}});
            } else if (hospital().InvSwitches.EnableTimeInSummaryOfIssuances()) {
                p.line(104);
                insertIssuancesByTime(conn, sessionKey, startTime, endTime, locationId);
            } else {
                p.line(106);
                insertIssuances(conn, sessionKey, start, until, locationId);
            }
        });
    });
}

// Both modes fill the same columns, so OnHand and AverageCost hold prices unless mode is 1, and
// the report reading them must match the mode used here.
bool FillFormularyReport(Connection &conn, const QString &locationId, int mode,
                         const QString &sessionKey)
{
    return plainBoxAndCarryOn([&] {
        // The left joins keep an item that has no master row or generic, with empty names. MAX
        // brings several matching classifications down to one value. The point in the LIKE pattern
        // matters: key "A12.3" matches the top node "A12" but not "A1". The percent signs of the
        // patterns survive arg() because no digit follows them.
        refill(conn, QStringLiteral("tbInvRptFormulary"), sessionKey, [&] {
            const bool quantities = mode == 1;
            // A generic's classification is the top node of its formulary tree key: the part
            // before the first point, or the key's first character when it has none.
            conn.execute(
                QStringLiteral(
                    "INSERT INTO tbInvRptFormulary "
                    "(SessionID, ItemID, ItemName, ItemDesc, OnHand, AverageCost, GenericName, "
                    "ClassificationName, ListCost, Packing) "
                    "SELECT :session, A.ItemID, COALESCE(B.ItemName, ''), "
                    "COALESCE(B.ItemDesc, ''), %1, %2, COALESCE(C.GenericName, ''), "
                    "COALESCE((SELECT MAX(D.ClassificationName) FROM tbForNodes E "
                    "JOIN tbForClassification D ON D.Node_Key NOT LIKE '%.%' "
                    "AND (E.Node_Key LIKE D.Node_Key || '.%' OR (E.Node_Key NOT LIKE '%.%' "
                    "AND D.Node_Key = SUBSTR(E.Node_Key, 1, 1))) "
                    "WHERE E.Node_ID = C.GenericID AND E.Node_Type = 2), ''), %3 "
                    "FROM tbInvent A "
                    "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                    "JOIN vwInvStockCost V ON V.LocationID = A.LocationID AND V.ItemID = A.ItemID "
                    "LEFT JOIN tbForGeneric C ON C.GenericID = B.GenericID "
                    "WHERE A.LocationID = :location "
                    "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
                    .arg(quantities ? QStringLiteral("COALESCE(A.OnHand, 0)")
                                    : QStringLiteral("COALESCE(A.SellingPriceIn, 0)"),
                         quantities ? QStringLiteral("COALESCE(V.AverageCost, 0)")
                                    : QStringLiteral("COALESCE(A.SellingPriceOut, 0)"),
                         // The price form also carries what an order costs.
                         quantities ? QStringLiteral("NULL, NULL")
                                    : QStringLiteral("COALESCE(B.ListCost, 0), "
                                                     "COALESCE(B.Packing, 1)")),
                {{QStringLiteral("session"), sessionKey},
                 {QStringLiteral("location"), locationId}});
        });
    });
}

// The select is built inside the refill, so an error in building it also undoes the delete.
void MonitoringReport(Connection &conn, const MonitoringScope &scope, const QString &sessionKey)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.MonitoringReport"), [&](Proc &p) {
        p.line(100);
        refill(conn, QStringLiteral("tbInvrptMonitor"), sessionKey, [&] {
            p.line(110);
            MonitoringSql m = monitoringSelect(scope);
            // The select brings its own parameters; the session key is added for the outer
            // statement and must not share a name with one of them.
            m.params.insert(QStringLiteral("session"), sessionKey);
            // The same text serves as the insert's column list and as the select list, which keeps
            // each value under its own column. Every name here must be a column both of the table
            // and of what monitoringSelect returns.
            static const QString columns = QStringLiteral(
                "ItemID, ItemName, ItemDesc, Packing, ListCost, OnHand, QuantityIn, QuantityOut, "
                "ClassificationName, MaxCon, MinCon, consumption_date, Location, BB, PU, RS, PH, "
                "PC, CS, CC, WD, RT, SellingPriceOut, SubClassID, SubClassDesc, BeginningCost, "
                "BeginningValue, ReceivedValue, IssuedValue, AdjustedValue, RevaluedValue, "
                "EndingValue");
            // Wrapping the select as W lets the session key be put in front of its rows without
            // changing its text.
            conn.execute(QStringLiteral("INSERT INTO tbInvrptMonitor (SessionID, ") + columns +
                             QStringLiteral(") SELECT :session, ") + columns +
                             QStringLiteral(" FROM (") + m.sql + QStringLiteral(") W"),
                         m.params);
        });
    });
}
