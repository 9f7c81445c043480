#include "core/userlog.h"

#include "core/session.h"
#include "platform/db/procedures.h"

void SaveUserLog(const QString &action)
{
    Command cmd(session().connection(), QStringLiteral("sp_Inv_SaveUserLog"));
    cmd.setPositional({session().employeeCode(), QStringLiteral("Zevororoz"), action});
    cmd.Execute();
}
