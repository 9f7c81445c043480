#include "core/userlog.h"

#include "core/modzevororoz.h"
#include "core/procedures.h"

void SaveUserLog(const QString &action)
{
    saveUserLogEntry(
        *CurrentUser->SQLConnection(),
        {.EmployeeCode = EmployeeCode, .Module = QStringLiteral("Zevororoz"), .Remarks = action});
}
