#include "mainwindow/queries.h"

#include "platform/db/procedures.h"

namespace
{

Recordset runForUser(Connection &conn, const QString &procedure, const QString &employeeCode)
{
    Command cmd(conn, procedure);
    for (const QString &name : ProcedureRegistry::parameters(procedure)) {
        if (name.toUpper() == QLatin1String("@USERID"))
            cmd.set(name, employeeCode);
    }
    return cmd.Execute();
}

} // namespace

bool pendingRequisitionsExist(Connection &conn)
{
    return Command(conn, QStringLiteral("sp_Inv_CheckRIVRequests")).Execute().RecordCount() > 0;
}

bool itemsForOrderExist(Connection &conn, const QString &employeeCode)
{
    return runForUser(conn, QStringLiteral("sp_Inv_checkForOrder"), employeeCode).RecordCount() > 0;
}

bool expiringItemsExist(Connection &conn, const QString &employeeCode)
{
    return runForUser(conn, QStringLiteral("sp_Inv_ExpiryAlert"), employeeCode).RecordCount() > 0;
}

Recordset sayingOfTheDay(Connection &conn)
{
    return Command(conn, QStringLiteral("sp_Inv_GetSayingOfTheDay")).Execute();
}

Recordset activeLocations(Connection &conn)
{
    return conn.query(QStringLiteral(
        "SELECT LocationID, Location FROM tbInvLocation WHERE Status = 'A' ORDER BY Location"));
}

Recordset runTypedStatement(Connection &conn, const QString &sql, bool &returnsRows)
{
    Recordset rs = conn.query(sql);
    returnsRows = !rs.fields().isEmpty();
    return rs;
}
