#include "core/namesearch.h"

#include "platform/db/connection.h"

namespace namesearch
{

QString comparable(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('\''));
    return out;
}

bool startsWith(const QString &name, const QString &typed)
{
    return comparable(name).startsWith(comparable(typed), Qt::CaseInsensitive);
}

QString subject(const Connection &conn, const QString &column)
{
    // SQLite's LIKE folds letter case itself; a citext column loses its folding through
    // REPLACE, so PostgreSQL compares lower case.
    return conn.isPostgres()
               ? QStringLiteral("lower(replace(CAST(%1 AS TEXT), '''', ''))").arg(column)
               : QStringLiteral("replace(%1, '''', '')").arg(column);
}

QString condition(const Connection &conn, const QString &column, const QString &param)
{
    return QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(subject(conn, column), param);
}

QString exactly(const Connection &conn, const QString &typed)
{
    const QString literal = sqllike::literal(comparable(typed.trimmed()));
    return conn.isPostgres() ? literal.toLower() : literal;
}

QString beginning(const Connection &conn, const QString &typed)
{
    return namesearch::exactly(conn, typed) + QLatin1Char('%');
}

QString holding(const Connection &conn, const QString &typed)
{
    return QLatin1Char('%') + namesearch::beginning(conn, typed);
}

} // namespace namesearch
