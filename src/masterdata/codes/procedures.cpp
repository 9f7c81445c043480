/*
 * Reads routes, rounds and cabinets from their tables and makes each query available under a
 * stored-procedure name as well. Routes and rounds share one helper for the status filter and the
 * order. The registered lambdas only unpack the call's arguments and then run the same functions
 * that C++ callers use, so both ways give the same rows.
 */
#include "masterdata/codes/procedures.h"

#include "platform/db/procedures.h"

namespace
{

// Routes and rounds keep "1" for active and "0" for retired; no status counts as active.
Recordset activeOrRetired(Connection &conn, const QString &select, bool active)
{
    // The null test is needed because NULL <> '0' is not true in SQL, which would drop rows
    // without a status. ORDER BY counts columns, so a select passed in must have the code first
    // and the name second.
    return conn.query(select +
                      (active ? QStringLiteral(" WHERE Status IS NULL OR Status <> '0'")
                              : QStringLiteral(" WHERE Status = '0'")) +
                      QStringLiteral(" ORDER BY 2, 1"));
}

// A null status falls to ELSE and reads ACTIVE, in step with the filter above.
const QString kStatusText =
    QStringLiteral("CASE WHEN Status = '0' THEN 'INACTIVE' ELSE 'ACTIVE' END AS \"Status\"");

} // namespace

Recordset loadRoutes(Connection &conn, bool active)
{
    return activeOrRetired(
        conn,
        QStringLiteral("SELECT IDKey AS \"IDKey\", RouteName AS \"RouteName\", ") + kStatusText +
            QStringLiteral(" FROM tbInvRoute"),
        active);
}

Recordset loadRounds(Connection &conn, bool active)
{
    return activeOrRetired(
        conn,
        QStringLiteral("SELECT RoundID AS \"RoundID\", RoundDescription AS \"RoundName\", ") +
            kStatusText + QStringLiteral(" FROM tbinvRounds"),
        active);
}

// COALESCE keeps the code when the name is null, since joining text to null gives null. For code
// 12, the last ten characters are eight blanks and "12", which trims to 12.
Recordset cabinetList(Connection &conn)
{
    // The code rides at the end of the name, out of sight behind the blanks: the report by
    // cabinet takes the entry's last ten characters as its key.
    return conn.query(QStringLiteral(
        "SELECT CabinetID AS \"CabinetID\", COALESCE(CabinetName, '') || "
        "'                                                  ' || CabinetID AS \"CabinetName\" "
        "FROM tbInvCabinet WHERE Status = 'A' OR Status IS NULL ORDER BY CabinetName, CabinetID"));
}

Recordset cabinetName(Connection &conn, const QString &cabinetId)
{
    // There is no status filter, so a retired cabinet still gets its name.
    return conn.query(QStringLiteral("SELECT CabinetName AS \"CabinetName\" FROM tbInvCabinet "
                                     "WHERE CabinetID = :id"),
                      {{QStringLiteral("id"), cabinetId.trimmed()}});
}

void registerCodesProcedures()
{
    // A call without @Active lists the active rows, as the default is 1. The lambdas below copy
    // this helper because they outlive the function.
    const auto active = [](const ProcedureCall &call) {
        return call.input(QStringLiteral("@Active"), 1).toInt() != 0;
    };
    ProcedureRegistry::add(
        QStringLiteral("sp_LoadRoute"), {QStringLiteral("@Active")},
        [active](ProcedureCall &call) { return loadRoutes(call.conn, active(call)); });
    ProcedureRegistry::add(
        QStringLiteral("sp_LoadRounds"), {QStringLiteral("@Active")},
        [active](ProcedureCall &call) { return loadRounds(call.conn, active(call)); });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadList_Cabinet"), {},
                           [](ProcedureCall &call) { return cabinetList(call.conn); });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadCabinetName"), {QStringLiteral("@CabinetID")},
                           [](ProcedureCall &call) {
                               return cabinetName(call.conn,
                                                  call.text(QStringLiteral("@CabinetID")));
                           });
}
