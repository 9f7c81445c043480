/*
 * Reads a location with its division, its location type or its business type, and makes the three
 * queries callable by procedure name. The two type queries share typeOf, which builds table and
 * column names from one word. The registered wrappers take the connection and the location code
 * from the call and pass them to the same functions that C++ callers use.
 */
#include "masterdata/locations/procedures.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

// The left join keeps a location without a division in the result, with DivisionName null.
Recordset loadLocationWithDivision(Connection &conn, const QString &locationId)
{
    return conn.query(QStringLiteral("SELECT L.*, D.DivisionName AS \"DivisionName\" "
                                     "FROM tbInvLocation L LEFT JOIN tbInvDivision D "
                                     "ON D.DivisionID = L.DivisionID WHERE L.LocationID = :id"),
                      {{QStringLiteral("id"), locationId.trimmed()}});
}

namespace
{

// The location's row of tbInv<kind>Type: its <kind>TypeID and <kind>Type.
Recordset typeOf(Connection &conn, const QString &locationId, const QString &kind)
{
    // One arg call fills each %1, so "Business" gives tbInvBusinessType, BusinessTypeID and
    // BusinessType. The word becomes part of the SQL and must be a fixed one. The inner join gives
    // no row for a location without a type.
    return conn.query(QStringLiteral("SELECT T.%1TypeID AS \"%1TypeID\", T.%1Type AS \"%1Type\" "
                                     "FROM tbInvLocation L JOIN tbInv%1Type T "
                                     "ON T.%1TypeID = L.%1TypeID WHERE L.LocationID = :id")
                          .arg(kind),
                      {{QStringLiteral("id"), locationId.trimmed()}});
}

} // namespace

Recordset locationTypeOf(Connection &conn, const QString &locationId)
{
    return typeOf(conn, locationId, QStringLiteral("Location"));
}

Recordset businessTypeOf(Connection &conn, const QString &locationId)
{
    return typeOf(conn, locationId, QStringLiteral("Business"));
}

void registerLocationsProcedures()
{
    const QString id = QStringLiteral("@LocationID");
    // The parameter name is captured by copy, because the local variable is gone when the
    // procedure is called later.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_LoadLocationWithDivision"), {id},
        [id](ProcedureCall &call) { return loadLocationWithDivision(call.conn, call.text(id)); });
    ProcedureRegistry::add(
        QStringLiteral("Zevororoz_GetLocationType"), {id},
        [id](ProcedureCall &call) { return locationTypeOf(call.conn, call.text(id)); });
    ProcedureRegistry::add(
        QStringLiteral("Zevororoz_GetBusinessType"), {id},
        [id](ProcedureCall &call) { return businessTypeOf(call.conn, call.text(id)); });
}
