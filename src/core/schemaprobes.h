#pragma once

#include <QHash>
#include <QString>

class Connection;
class Recordset;

// Whether the database has a table (or view) of that name; "PASSWORD.x" names a sibling's table.
bool TableExists(Connection &conn, const QString &table);
// Whether that table has that column; a column of the same name elsewhere does not count.
bool ColumnExists(Connection &conn, const QString &table, const QString &column);
// Empties the map and fills it with the table's columns: upper-case name -> ordinal position.
void GetTableColumns(Connection &conn, const QString &table, QHash<QString, qint16> &columns);
// Whether an open recordset has a field of that name, case ignored.
bool FieldExists(const Recordset &rs, const QString &field);
