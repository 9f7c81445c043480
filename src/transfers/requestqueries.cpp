#include "transfers/requestqueries.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace Transfers
{

namespace
{

// The verified inventory requests (isReturn 0) or returns (1) that this program has not yet
// taken into a transfer, at the locations the employee may work in: the FROM and WHERE of the
// withdrawal lists and their existence checks. An empty status asks for the pending ones (no
// status yet, or 'C': the transfer made from it was deleted); any other status for the
// documents in that status. Empty patterns match everything.
struct WithdrawalSelection {
    QString sql;
    Params params;
};

WithdrawalSelection withdrawalDocuments(bool returns, const QString &statusArgument,
                                        const QString &employeeId, const QString &documentPattern,
                                        const QString &locationPattern)
{
    const QString status = statusArgument.trimmed();
    QString document = documentPattern.trimmed();
    if (document.isEmpty())
        document = QStringLiteral("%");
    QString location = locationPattern.trimmed();
    if (location.isEmpty())
        location = QStringLiteral("%");

    Params params{{QStringLiteral("employee"), employeeId.trimmed()},
                  {QStringLiteral("document"), document}};
    // The conditions name the columns bare, so that their indexes can serve them; a missing
    // return flag counts as a request, a missing location as empty text.
    QString sql = QStringLiteral("FROM tbInvWithdrawRequest r "
                                 "LEFT JOIN tbInvLocation s ON s.LocationID = r.LocationID "
                                 "LEFT JOIN tbInvLocation t ON t.LocationID = r.TargetLocationID "
                                 "WHERE ") +
                  (returns ? QStringLiteral("r.isReturn = 1")
                           : QStringLiteral("(r.isReturn IS NULL OR r.isReturn = 0)")) +
                  QStringLiteral(" AND r.Verifiedby <> ''");
    if (status.isEmpty()) {
        sql += QStringLiteral(" AND (r.Status IS NULL OR r.Status = '' OR r.Status = 'C')");
    } else {
        sql += QStringLiteral(" AND r.Status = :status");
        params.insert(QStringLiteral("status"), status);
    }
    sql += QStringLiteral(" AND r.DocumentNumber LIKE :document");
    if (location != QLatin1String("%")) {
        sql += QStringLiteral(
            " AND (r.LocationID LIKE :location OR (r.LocationID IS NULL AND '' LIKE :location))");
        params.insert(QStringLiteral("location"), location);
    }
    sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM tbInvUserLocation u "
                          "WHERE u.UserID = :employee "
                          "AND u.LocationID IN (r.LocationID, r.TargetLocationID))");
    return {sql, params};
}

// One row per document of the selection.
Recordset listWithdrawalDocuments(Connection &conn, const WithdrawalSelection &selection)
{
    return conn.query(QStringLiteral("SELECT r.DocumentNumber AS \"Document Number\", "
                                     "MAX(t.Location) AS \"Target Location\", "
                                     "MAX(s.Location) AS \"Source Location\", "
                                     "MIN(r.TransDate) AS \"Transaction Date\", "
                                     "MAX(r.RequestedBy) AS \"Request By\" ") +
                          selection.sql +
                          QStringLiteral(" GROUP BY r.DocumentNumber ORDER BY r.DocumentNumber"),
                      selection.params);
}

} // namespace

// Pending inventory requests by document: number, target and source location names, date
// and requester. The document and location arguments are LIKE patterns ("%" for any); a
// location narrows the list to requests asking that location for stock. Special areas are
// not told apart by the data, so that argument does not narrow the list.
Recordset listOfWithdrawalRequest(Connection &conn, const WithdrawalRequestQuery &query)
{
    return listWithdrawalDocuments(conn,
                                   withdrawalDocuments(false, query.Status, query.EmployeeID,
                                                       query.DocumentNumber, query.LocationID));
}

// Pending inventory returns by document, with the same columns and arguments as the
// request list but no location.
Recordset listOfWithdrawalReturn(Connection &conn, const WithdrawalReturnQuery &query)
{
    return listWithdrawalDocuments(
        conn, withdrawalDocuments(true, query.Status, query.EmployeeID, query.DocumentNumber, {}));
}

void registerRequestListProcedures()
{
    const auto text = [](const ProcedureCall &call, const char *name) {
        return call.text(QLatin1String(name));
    };
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListofWithdrawalRequest"),
        {QStringLiteral("@Status"), QStringLiteral("@EmployeeID"),
         QStringLiteral("@DocumentNumber"), QStringLiteral("@SpecialAreas"),
         QStringLiteral("@LocationID")},
        [text](ProcedureCall &call) {
            return listOfWithdrawalRequest(
                call.conn,
                {.Status = text(call, "@Status"),
                 .EmployeeID = text(call, "@EmployeeID").left(kWithdrawalRequestEmployeeIdSize),
                 .DocumentNumber = text(call, "@DocumentNumber"),
                 .SpecialAreas = text(call, "@SpecialAreas"),
                 .LocationID = text(call, "@LocationID")});
        });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListofWithdrawalReturn"),
                           {QStringLiteral("@Status"), QStringLiteral("@EmployeeID"),
                            QStringLiteral("@DocumentNumber")},
                           [text](ProcedureCall &call) {
                               return listOfWithdrawalReturn(
                                   call.conn, {.Status = text(call, "@Status"),
                                               .EmployeeID = text(call, "@EmployeeID"),
                                               .DocumentNumber = text(call, "@DocumentNumber")});
                           });
}

} // namespace Transfers
