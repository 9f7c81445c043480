/*
 * Reads the active purchase types and repacks each name and ID into one padded text, so that a
 * one-column list can carry the key unseen.
 */
#include "purchasereports/ledgerqueries.h"

#include "core/listfillers.h"
#include "platform/db/connection.h"

Recordset purchaseTypeEntries(Connection &conn)
{
    Recordset rs = conn.query(
        QStringLiteral("SELECT PU_Name, PU_Id FROM tbInvPUType WHERE Active = 1 ORDER BY PU_Id"));
    QList<QVariantList> rows;
    for (; !rs.isEOF(); rs.MoveNext())
        rows.append(
            {PaddedEntry(rs.text(QStringLiteral("PU_Name")), rs.text(QStringLiteral("PU_Id")))});
    return Recordset({QStringLiteral("PU_Name")}, rows);
}
