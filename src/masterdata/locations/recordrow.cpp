#include "masterdata/locations/recordrow.h"

#include "platform/db/connection.h"

void writeRow(Connection &conn, const QString &table, const QString &keyColumn, const QVariant &key,
              const RowValues &values, bool insert)
{
    Params params{{keyColumn, key}};
    QStringList names, placeholders, sets;
    for (const auto &[name, value] : values) {
        params.insert(name, value);
        names << name;
        placeholders << QLatin1Char(':') + name;
        sets << name + QStringLiteral(" = :") + name;
    }
    if (insert) {
        conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:%2, %4)")
                         .arg(table, keyColumn, names.join(QStringLiteral(", ")),
                              placeholders.join(QStringLiteral(", "))),
                     params);
    } else {
        conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :%3")
                         .arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                     params);
    }
}
