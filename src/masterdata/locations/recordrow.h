#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class Connection;

// The columns of one row and their values, in the order they are written.
using RowValues = QList<std::pair<QString, QVariant>>;

// A flag as the tables keep it: 1 or 0.
inline QVariant bit(bool on)
{
    return on ? 1 : 0;
}

// Adds the row (`insert`: the key and every column) or updates the columns of the row whose
// `keyColumn` is `key`; every value bound. Throws DbError.
void writeRow(Connection &conn, const QString &table, const QString &keyColumn, const QVariant &key,
              const RowValues &values, bool insert);
