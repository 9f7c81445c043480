/*
 * Answers questions about tables, columns and fields by asking the connection or recordset each
 * time, with no cache of its own.
 */
#include "core/schemaprobes.h"

#include "platform/db/connection.h"

bool TableExists(Connection &conn, const QString &table)
{
    return conn.tableExists(table);
}

bool ColumnExists(Connection &conn, const QString &table, const QString &column)
{
    return conn.columnExists(table, column);
}

void GetTableColumns(Connection &conn, const QString &table, QHash<QString, qint16> &columns)
{
    columns.clear();
    const QStringList names = conn.columns(table);
    // Positions count from 1 in the order the connection lists the columns. Keys are upper case,
    // so a lookup must use an upper-case name.
    for (int i = 0; i < names.size(); ++i)
        columns.insert(names[i].toUpper(), qint16(i + 1));
}

bool FieldExists(const Recordset &rs, const QString &field)
{
    return rs.hasField(field);
}
