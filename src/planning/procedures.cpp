/*
 * Reads procurement plans and the items they can draw on, each function building one parameterised
 * SELECT and returning its rows. The column aliases are the contract with callers, who find values
 * by those names. registerPlanningProcedures wraps the same functions in lambdas that unpack named
 * arguments, so a call by procedure name and a direct C++ call run the same SQL. Nothing here
 * writes to the database.
 */
#include "planning/procedures.h"

#include "core/namesearch.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QDate>

namespace
{

// The plan year as a half-open date range, so the index on Transdate serves the selection.
Params yearRange(int year)
{
    // For 2024 the bounds are 2024-01-01 and 2025-01-01. The query must compare with >= from and <
    // to, so that a plan dated 31 December with a time of day still counts and one dated 1 January
    // 2025 does not.
    return {{QStringLiteral("from"), QDate(year, 1, 1)},
            {QStringLiteral("to"), QDate(year + 1, 1, 1)}};
}

} // namespace

Recordset searchAPPHeader(Connection &conn, double recordNumber)
{
    // The left join keeps a plan whose location row is gone; its "Location" is then NULL while
    // "LocationID" still shows the stored code.
    return conn.query(
        QStringLiteral("SELECT l.Location AS \"Location\", h.LocationID AS \"LocationID\", "
                       "h.Transdate AS \"transdate\", COALESCE(h.GrandTotal, 0) AS "
                       "\"GrandTotal\", COALESCE(h.isSupplementary, 0) AS \"issupplementary\" "
                       "FROM tbInvAPPHeader h LEFT JOIN tbInvLocation l "
                       "ON l.LocationID = h.LocationID WHERE h.RecordNumber = :record"),
        {{QStringLiteral("record"), recordNumber}});
}

Recordset searchAPPDetails(Connection &conn, double recordNumber)
{
    // Builds the twelve month columns; arg fills both %1 marks, so m = 3 gives COALESCE(d.Month3,
    // 0) AS "Month3". Each piece ends in a comma because the quarter columns follow directly.
    QString months;
    for (int m = 1; m <= 12; ++m)
        months += QStringLiteral("COALESCE(d.Month%1, 0) AS \"Month%1\", ").arg(m);
    // Quarters and totals are returned as stored, not summed again from the months. A line whose
    // item is missing from tbInvMaster is kept, with an empty description.
    return conn.query(
        QStringLiteral("SELECT d.ItemID AS \"ItemID\", TRIM(COALESCE(m.ItemName, '') || ' ' || "
                       "COALESCE(m.ItemDesc, '')) AS \"Description\", ") +
            months +
            QStringLiteral(
                "COALESCE(d.First_qty, 0) AS \"FirstQty\", COALESCE(d.Second_qty, 0) AS "
                "\"SecondQty\", COALESCE(d.Third_qty, 0) AS \"ThirdQty\", "
                "COALESCE(d.Fourth_qty, 0) AS \"FourthQty\", COALESCE(d.Quantity, 0) AS \"Qty\", "
                "COALESCE(d.ListCost, 0) AS \"UnitCost\", COALESCE(d.TotalCost, 0) AS "
                "\"TotalCost\", d.MethodID AS \"MethodID\", COALESCE(d.ProcMethod, '') AS "
                "\"ProcMethod\", d.SourceID AS \"SourceID\", COALESCE(d.SrcofFunding, '') AS "
                "\"SrcofFunding\", COALESCE(d.forOrder, 0) AS \"ForOrder\" "
                "FROM tbInvAPPDetails d LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID "
                "WHERE d.RecordNumber = :record ORDER BY m.ItemName, d.ItemID"),
        {{QStringLiteral("record"), recordNumber}});
}

Recordset listItems(Connection &conn, const QString &search, const QString &locationId)
{
    Params params{{QStringLiteral("loc"), locationId.trimmed()}};
    QString filter;
    // A blank search adds no condition. Otherwise beginsWith receives params along with the name
    // "name", so this must come before the query that uses params.
    if (!search.trimmed().isEmpty()) {
        filter = QStringLiteral(" AND ") +
                 namesearch::beginsWith(conn, QStringLiteral("m.ItemName"), QStringLiteral("name"),
                                        search.trimmed(), params);
    }
    // A plan cost of 0 counts as unset: with PPMPCost 0 and a location cost of 12.5 the result is
    // 12.5. A location cost of 0 is kept, since only NULL passes on to the master's cost. A NULL
    // ItemStatus counts as active, in both tables.
    return conn.query(
        QStringLiteral("SELECT i.ItemID AS \"ItemID\", TRIM(COALESCE(m.ItemName, '') || ' ' || "
                       "COALESCE(m.ItemDesc, '')) AS \"ItemName\", "
                       "COALESCE(NULLIF(m.PPMPCost, 0), i.ListCost, m.ListCost, 0) AS "
                       "\"ListCost\" FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                       "WHERE i.LocationID = :loc AND COALESCE(i.ItemStatus, 0) = 0 "
                       "AND COALESCE(m.ItemStatus, 0) = 0") +
            filter + QStringLiteral(" ORDER BY m.ItemName, i.ItemID"),
        params);
}

Recordset appConsolidated(Connection &conn, const QString &year, const QString &locationId)
{
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    // Must match the aliases of the query below in name and order, so that an unusable year still
    // yields a recordset with the usual columns.
    const QStringList fields{
        QStringLiteral("ItemID"),     QStringLiteral("ItemName"),   QStringLiteral("ItemDesc"),
        QStringLiteral("First_QTY"),  QStringLiteral("Second_QTY"), QStringLiteral("Third_QTY"),
        QStringLiteral("Fourth_QTY"), QStringLiteral("Quantity"),   QStringLiteral("ListCost"),
        QStringLiteral("TotalCost"),  QStringLiteral("ForOrder")};
    if (!ok || y < 1 || y > 9999)
        return Recordset(fields);
    Params params = yearRange(y);
    params.insert(QStringLiteral("loc"), locationId.trimmed());
    // ListCost is weighted by quantity: 10 pieces for 100 and 30 for 500 give 600 / 40 = 15. The
    // factor 1.0 keeps the division from being done in whole numbers. Grouping is by ItemID alone,
    // hence MAX around the name and description. A location without a tbInvLocation row counts as
    // not consolidating, and supplementary plans are summed with the others because
    // isSupplementary is not tested.
    return conn.query(
        QStringLiteral(
            "SELECT d.ItemID AS \"ItemID\", MAX(m.ItemName) AS \"ItemName\", "
            "MAX(m.ItemDesc) AS \"ItemDesc\", COALESCE(SUM(d.First_qty), 0) AS \"First_QTY\", "
            "COALESCE(SUM(d.Second_qty), 0) AS \"Second_QTY\", "
            "COALESCE(SUM(d.Third_qty), 0) AS \"Third_QTY\", "
            "COALESCE(SUM(d.Fourth_qty), 0) AS \"Fourth_QTY\", "
            "COALESCE(SUM(d.Quantity), 0) AS \"Quantity\", "
            "CASE WHEN COALESCE(SUM(d.Quantity), 0) = 0 THEN 0 "
            "ELSE COALESCE(SUM(d.TotalCost), 0) * 1.0 / SUM(d.Quantity) END AS \"ListCost\", "
            "COALESCE(SUM(d.TotalCost), 0) AS \"TotalCost\", "
            "COALESCE(SUM(d.forOrder), 0) AS \"ForOrder\" "
            "FROM tbInvAPPHeader h JOIN tbInvAPPDetails d ON d.RecordNumber = h.RecordNumber "
            "LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID "
            "LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID "
            "WHERE h.Status = 'P' AND h.Transdate >= :from AND h.Transdate < :to "
            "AND h.LocationID <> :loc AND COALESCE(l.isConsolidatePPMP, 0) = 0 "
            "GROUP BY d.ItemID ORDER BY MAX(m.ItemName), d.ItemID"),
        params);
}

void registerPlanningProcedures()
{
    // The lambdas capture this name by value because they are called after this function has
    // returned.
    const QString record = QStringLiteral("@RecordNumber");
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchAPPHeader"), {record},
                           [record](ProcedureCall &call) {
                               return searchAPPHeader(call.conn, call.input(record).toDouble());
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchAPPDetails"), {record},
                           [record](ProcedureCall &call) {
                               return searchAPPDetails(call.conn, call.input(record).toDouble());
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListItems"),
                           {QStringLiteral("@SearchText"), QStringLiteral("@LocationID")},
                           [](ProcedureCall &call) {
                               return listItems(call.conn, call.text(QStringLiteral("@SearchText")),
                                                call.text(QStringLiteral("@LocationID")));
                           });
    ProcedureRegistry::add(QStringLiteral("sp_inv_APPConsolidated"),
                           {QStringLiteral("@Year"), QStringLiteral("@LocationID")},
                           [](ProcedureCall &call) {
                               return appConsolidated(call.conn, call.text(QStringLiteral("@Year")),
                                                      call.text(QStringLiteral("@LocationID")));
                           });
}
