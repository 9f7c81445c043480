#include "core/userlog.h"

#include "core/procedures.h"
#include "core/session.h"

void SaveUserLog(const QString &action)
{
    saveUserLogEntry(session().connection(), {.EmployeeCode = session().employeeCode(),
                                              .Module = QStringLiteral("Zevororoz"),
                                              .Remarks = action});
}
