/*
 * Refills the report work tables for one run, identified by its session key. Each fill opens a
 * transaction, deletes the run's earlier rows, calls the stored procedure that writes the new
 * ones, and commits last. The two kinds of list read their end date differently: the formulary
 * fill passes the day after the period, the month-end fill the last day itself.
 */
#include "inventoryreports/masterlists.h"

#include "inventoryreports/rangereports.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "reporting/engine/worktables.h"

// Built on the first call and shared afterwards. sp_Inv_ConsolidateSpecialAreas walks the same
// list, so a change here also changes that report's wards.
const QStringList &monthEndConsumedLocations()
{
    static const QStringList codes{
        QStringLiteral("20"),  QStringLiteral("21"),  QStringLiteral("156"), QStringLiteral("135"),
        QStringLiteral("139"), QStringLiteral("140"), QStringLiteral("195"), QStringLiteral("134"),
        QStringLiteral("41"),  QStringLiteral("223")};
    return codes;
}

void fillMasterListFormulary(Connection &conn, const QString &locationId, const QDate &start,
                             const QDate &until, const QString &sessionKey)
{
    Transaction t(conn);
    // Without this a second run of the report would add its rows to the first's. The key must not
    // be empty: this statement uses it as given, while the procedure would write under
    // reportSessionKey() instead.
    conn.execute(QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionID = :k"),
                 {{QStringLiteral("k"), sessionKey}});
    Command fill(conn, QStringLiteral("sp_Inv_MasterZevororozListFormulary"));
    fill.set(QStringLiteral("@StartDate"), reportDate(start));
    // `until` goes through unchanged, as the procedure takes one day off: 1 November makes 31
    // October the last day counted.
    fill.set(QStringLiteral("@EndDate"), reportDate(until));
    fill.set(QStringLiteral("@LocationID"), locationId);
    fill.set(QStringLiteral("@SessionKey"), sessionKey);
    fill.Execute();
    t.commit();
}

void fillMasterListFormularyFinal(Connection &conn, const QString &locationId, const QDate &start,
                                  const QDate &until, const QString &sessionKey)
{
    Transaction t(conn);
    // Has to run before the fill below, which draws on the balances it keeps. Sharing the
    // transaction means that a failed fill also undoes the backup.
    Command backup(conn, QStringLiteral("sp_Inv_BackUptbinvMaster"));
    backup.set(QStringLiteral("@LocationID"), locationId);
    backup.set(QStringLiteral("@StartDate"), reportDate(start));
    backup.set(QStringLiteral("@EndDate"), reportDate(until));
    backup.Execute();
    conn.execute(QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionID = :k"),
                 {{QStringLiteral("k"), sessionKey}});
    Command fill(conn, QStringLiteral("sp_Inv_MasterZevororozListFormularyFinal"));
    fill.set(QStringLiteral("@LocationID"), locationId);
    fill.set(QStringLiteral("@StartDate"), reportDate(start));
    fill.set(QStringLiteral("@EndDate"), reportDate(until));
    fill.set(QStringLiteral("@SessionKey"), sessionKey);
    fill.Execute();
    t.commit();
}

void fillMonthEndConsumed(Connection &conn, const QStringList &locationIds, const QDate &start,
                          const QDate &end, const QString &sessionKey)
{
    // Spans all locations: if the seventh fails, the rows of the first six are not kept either.
    Transaction t(conn);
    conn.execute(QStringLiteral("DELETE FROM tbinvMonthlyEnd_Consumed_New WHERE SessionID = :k"),
                 {{QStringLiteral("k"), sessionKey}});
    // The procedure only inserts, so a location named twice in the list would get its rows twice.
    // An empty list just clears the run's rows.
    for (const QString &location : locationIds) {
        Command fill(conn, QStringLiteral("sp_Inv_Report_ConsumptionOnMonth_New"));
        fill.set(QStringLiteral("@StartDate"), reportDate(start));
        // Here the end is the last day of the period, and the procedure adds a day to reach its
        // exclusive bound.
        fill.set(QStringLiteral("@EndDate"), reportDate(end));
        fill.set(QStringLiteral("@LocationID"), location);
        fill.set(QStringLiteral("@SessionKey"), sessionKey);
        fill.Execute();
    }
    t.commit();
}
