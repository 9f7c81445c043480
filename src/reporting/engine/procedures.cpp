/*
 * Fills the report work tables for the master inventory list and the issuances, each with a single
 * INSERT ... SELECT inside the database, so no rows pass through C++. The rows carry a session key
 * that keeps one run's figures apart from another's. C++ callers pass that key themselves, while
 * the registered procedures take it from reportSessionKey(). The fills only add rows: repeating
 * one under the same key adds its rows again. The three period rules differ in how they treat the
 * end, so check the bound before reusing one.
 */
#include "reporting/engine/procedures.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "reporting/engine/worktables.h"

#include <QTime>

namespace
{

// One row per transfer out of the location whose date passes `bound`.
void insertIssuanceRows(Connection &conn, const QString &sessionKey, const QString &locationId,
                        const QString &bound, const Params &period)
{
    // Starts from the period's parameters, whose names must match the placeholders in `bound`; the
    // session and location are then added for the fixed part of the statement.
    Params p = period;
    p.insert(QStringLiteral("session"), sessionKey);
    p.insert(QStringLiteral("location"), locationId);
    // LocationID in the work table receives the target of the transfer, not the location that
    // issued it, which serves only as a filter. `bound` is joined into the SQL as text, so it must
    // be a fixed condition with its values passed as parameters.
    conn.execute(QStringLiteral("INSERT INTO tbInvRptIssuance "
                                "(SessionID, LocationID, ItemID, AverageCost, Quantity, TransNum, "
                                "TransDate) "
                                "SELECT :session, A.TargetLocationID, A.ItemID, A.NetCost, "
                                "A.Quantity, A.RefNum, A.TransDate FROM tbInvStockCard A "
                                "WHERE A.LocationID = :location AND A.SummaryCode = 'WD' AND ") +
                     bound,
                 p);
}

QDate dateInput(const ProcedureCall &call, const char *name)
{
    // Drops the time of day: an input of 5 March 14:30 becomes 5 March.
    return dbvalue::toDateTime(call.input(QLatin1String(name))).date();
}

} // namespace

// Sales (PH, CS) and transfers out (WD) less credit memos (PC, CC) per item of the location
// over the days chosen, beside the on-hand quantity; every active item gets its row.
void insertMasterZevororozList(Connection &conn, const QString &sessionKey,
                               const QString &locationId, const QDate &start, const QDate &end)
{
    // The period and code filters sit inside the joined subquery; in the outer WHERE they would
    // remove the items that did not move. Credit memos count negative: PH 10, WD 5 and PC 2 give
    // 13, and a lone PC 2 gives -2. The end day is included by comparing with the next day, so an
    // end of 31 March takes everything before 1 April.
    conn.execute(
        QStringLiteral(
            "INSERT INTO tbInvRptMasterInvList (SessionID, LocationID, ItemID, QuantityOut, "
            "OnHand) "
            "SELECT :session, A.LocationID, A.ItemID, COALESCE(C.QuantityOut, 0), "
            "COALESCE(A.OnHand, 0) FROM tbInvent A LEFT JOIN ("
            "SELECT S.ItemID, SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity "
            "ELSE S.Quantity END) AS QuantityOut FROM tbInvStockCard S "
            "WHERE S.LocationID = :location AND S.TransDate >= :start AND S.TransDate < :until "
            "AND S.SummaryCode IN ('PH', 'PC', 'CS', 'CC', 'WD') GROUP BY S.ItemID) C "
            "ON C.ItemID = A.ItemID "
            "WHERE A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)"),
        {{QStringLiteral("session"), sessionKey},
         {QStringLiteral("location"), locationId},
         {QStringLiteral("start"), start},
         {QStringLiteral("until"), end.addDays(1)}});
}

// Every transfer out of the location in the days, one row per stock-card row.
void insertIssuances(Connection &conn, const QString &sessionKey, const QDate &start,
                     const QDate &until, const QString &locationId)
{
    // Unlike the master list, no day is added here: 1 March and 1 April cover the whole of March,
    // and two equal dates select nothing.
    insertIssuanceRows(conn, sessionKey, locationId,
                       QStringLiteral("A.TransDate >= :start AND A.TransDate < :until"),
                       {{QStringLiteral("start"), start}, {QStringLiteral("until"), until}});
}

// Every transfer out of the location between the two moments, both included.
void insertIssuancesByTime(Connection &conn, const QString &sessionKey, const QDateTime &startTime,
                           const QDateTime &endTime, const QString &locationId)
{
    // Both ends count, so two runs that meet at the same moment would each take a row stamped at
    // it.
    insertIssuanceRows(conn, sessionKey, locationId,
                       QStringLiteral("A.TransDate >= :start AND A.TransDate <= :end"),
                       {{QStringLiteral("start"), startTime}, {QStringLiteral("end"), endTime}});
}

void registerReportEngineProcedures()
{
    // One call registers everything: the report rows first, then the fills below.
    registerReportRowProcedures();

    // The work-table fills reached by name fill the rows of this run.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_InsertMasterZevororozList"),
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            // The key is fetched when the procedure is called, not when it is registered, so each
            // call writes under the key of its own run.
            insertMasterZevororozList(call.conn, reportSessionKey(),
                                      call.text(QStringLiteral("@LocationID")),
                                      dateInput(call, "@StartDate"), dateInput(call, "@EndDate"));
            // A fill has no rows to hand back; its result is read from the work table, so the
            // recordset returned is empty.
            return Recordset();
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_Insert_tbInvRptIssuance"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID")},
        [](ProcedureCall &call) {
            // The end date is passed on as the exclusive bound, with its time of day cut off
            // first.
            insertIssuances(call.conn, reportSessionKey(), dateInput(call, "@StartDate"),
                            dateInput(call, "@EndDate"), call.text(QStringLiteral("@LocationID")));
            return Recordset();
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_Insert_tbInvRptIssuanceDT"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID")},
        [](ProcedureCall &call) {
            // Keeps the time of day of both inputs, which dateInput would cut off; that is what
            // sets this procedure apart from the one by days.
            insertIssuancesByTime(call.conn, reportSessionKey(),
                                  dbvalue::toDateTime(call.input(QStringLiteral("@StartDate"))),
                                  dbvalue::toDateTime(call.input(QStringLiteral("@EndDate"))),
                                  call.text(QStringLiteral("@LocationID")));
            return Recordset();
        });
}
