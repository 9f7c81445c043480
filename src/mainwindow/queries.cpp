/*
 * Passes fixed or typed SQL to the connection and returns its recordset.
 */
#include "mainwindow/queries.h"

#include "platform/db/connection.h"

Recordset activeLocations(Connection &conn)
{
    return conn.query(QStringLiteral(
        "SELECT LocationID, Location FROM tbInvLocation WHERE Status = 'A' ORDER BY Location"));
}

Recordset runTypedStatement(Connection &conn, const QString &sql, bool &returnsRows)
{
    Recordset rs = conn.query(sql);
    // Columns are tested rather than rows, so a SELECT that finds nothing still counts as giving a
    // result set.
    returnsRows = !rs.fields().isEmpty();
    return rs;
}
