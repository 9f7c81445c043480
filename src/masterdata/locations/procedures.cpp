#include "masterdata/locations/procedures.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

Recordset loadLocationWithDivision(Connection &conn, const QString &locationId)
{
    return conn.query(QStringLiteral("SELECT L.*, D.DivisionName AS \"DivisionName\" "
                                     "FROM tbInvLocation L LEFT JOIN tbInvDivision D "
                                     "ON D.DivisionID = L.DivisionID WHERE L.LocationID = :id"),
                      {{QStringLiteral("id"), locationId.trimmed()}});
}

Recordset locationTypeOf(Connection &conn, const QString &locationId)
{
    return conn.query(QStringLiteral("SELECT T.LocationTypeID AS \"LocationTypeID\", "
                                     "T.LocationType AS \"LocationType\" FROM tbInvLocation L "
                                     "JOIN tbInvLocationType T ON T.LocationTypeID = "
                                     "L.LocationTypeID WHERE L.LocationID = :id"),
                      {{QStringLiteral("id"), locationId.trimmed()}});
}

Recordset businessTypeOf(Connection &conn, const QString &locationId)
{
    return conn.query(QStringLiteral("SELECT T.BusinessTypeID AS \"BusinessTypeID\", "
                                     "T.BusinessType AS \"BusinessType\" FROM tbInvLocation L "
                                     "JOIN tbInvBusinessType T ON T.BusinessTypeID = "
                                     "L.BusinessTypeID WHERE L.LocationID = :id"),
                      {{QStringLiteral("id"), locationId.trimmed()}});
}

void registerLocationsProcedures()
{
    const QString id = QStringLiteral("@LocationID");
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
