/*
 * Writes activity log entries, with the short form forwarding to the other on the session's
 * connection. The employee code comes from the session even when the entry goes through another
 * connection.
 */
#include "core/userlog.h"

#include "core/procedures.h"
#include "core/session.h"

void SaveUserLog(const QString &action)
{
    SaveUserLog(session().connection(), action);
}

void SaveUserLog(Connection &conn, const QString &action)
{
    saveUserLogEntry(conn, {.EmployeeCode = session().employeeCode(),
                            .Module = QStringLiteral("Zevororoz"),
                            .Remarks = action});
}
