#include "core/userlog.h"

#include "core/modzevororoz.h"
#include "platform/db/procedures.h"

void SaveUserLog(const QString &action)
{
    Command cmd(*CurrentUser->SQLConnection(), QStringLiteral("sp_Inv_SaveUserLog"));
    cmd.setPositional({EmployeeCode, QStringLiteral("Zevororoz"), action});
    cmd.Execute();
}
