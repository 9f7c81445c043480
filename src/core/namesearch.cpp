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

bool contains(const QString &name, const QString &typed)
{
    return comparable(name).contains(comparable(typed), Qt::CaseInsensitive);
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

namespace
{

// The least text above every text that begins with `prefix`, as SQLite's NOCASE orders them
// (English letters folded to lower case, the rest by code point); empty when there is none.
QString nocaseSuccessor(const QString &prefix)
{
    QList<uint> points = prefix.toUcs4();
    for (uint &c : points) {
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    }
    while (!points.isEmpty()) {
        uint &last = points.last();
        if (last < 0x10FFFF) {
            ++last;
            // No folded text holds a capital, so the next above '@' is '['.
            if (last >= 'A' && last <= 'Z')
                last = '[';
            else if (last >= 0xD800 && last <= 0xDFFF)
                last = 0xE000;
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()),
                                     points.size());
        }
        points.removeLast();
    }
    return {};
}

} // namespace

QString prefixSubject(const Connection &conn, const QString &column)
{
    return conn.isPostgres() ? subject(conn, column)
                             : QStringLiteral("replace(%1, '''', '') COLLATE NOCASE").arg(column);
}

QString beginsWith(const Connection &conn, const QString &column, const QString &param,
                   const QString &typed, QVariantMap &params)
{
    const QString text = comparable(typed);
    const QString name = prefixSubject(conn, column);
    if (conn.isPostgres()) {
        // A pattern-operator index answers ^@ as a range; LIKE could be taken by a trigram
        // index, which rechecks many more rows for a beginning.
        params.insert(param, text.toLower());
        return QStringLiteral("%1 ^@ :%2").arg(name, param);
    }
    params.insert(param, text);
    const QString above = nocaseSuccessor(text);
    if (above.isEmpty())
        return QStringLiteral("%1 >= :%2").arg(name, param);
    const QString end = param + QStringLiteral("End");
    params.insert(end, above);
    return QStringLiteral("(%1 >= :%2 AND %1 < :%3)").arg(name, param, end);
}

} // namespace namesearch
