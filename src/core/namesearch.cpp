#include "core/namesearch.h"

#include "platform/base/textcase.h"
#include "platform/db/connection.h"

namespace namesearch
{

QString comparable(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('\''));
    return out;
}

QString folded(const QString &text)
{
    return textcase::lower(comparable(text));
}

bool startsWith(const QString &name, const QString &typed)
{
    return folded(name).startsWith(folded(typed));
}

bool contains(const QString &name, const QString &typed)
{
    return folded(name).contains(folded(typed));
}

QString subject(const Connection &conn, const QString &column)
{
    // Both compare lower case: a citext column loses its folding through REPLACE, and SQLite's
    // LIKE folds only the English letters (its connection's lower() folds them all, as
    // folded() does the typed text).
    return conn.isPostgres()
               ? QStringLiteral("lower(replace(CAST(%1 AS TEXT), '''', ''))").arg(column)
               : QStringLiteral("lower(replace(%1, '''', ''))").arg(column);
}

QString condition(const Connection &conn, const QString &column, const QString &param)
{
    return QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(subject(conn, column), param);
}

QString exactly(const Connection &, const QString &typed)
{
    return sqllike::literal(folded(typed.trimmed()));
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

// The least text above every text that begins with `prefix`, by code point (as SQLite compares
// texts byte by byte in UTF-8); empty when there is none.
QString successor(const QString &prefix)
{
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        uint &last = points.last();
        if (last < 0x10FFFF) {
            ++last;
            if (last >= 0xD800 && last <= 0xDFFF)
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
    return subject(conn, column);
}

QString beginsWith(const Connection &conn, const QString &column, const QString &param,
                   const QString &typed, QVariantMap &params)
{
    const QString text = folded(typed);
    const QString name = prefixSubject(conn, column);
    params.insert(param, text);
    if (conn.isPostgres()) {
        // A pattern-operator index answers ^@ as a range; LIKE could be taken by a trigram
        // index, which rechecks many more rows for a beginning.
        return QStringLiteral("%1 ^@ :%2").arg(name, param);
    }
    const QString above = successor(text);
    if (above.isEmpty())
        return QStringLiteral("%1 >= :%2").arg(name, param);
    const QString end = param + QStringLiteral("End");
    params.insert(end, above);
    return QStringLiteral("(%1 >= :%2 AND %1 < :%3)").arg(name, param, end);
}

} // namespace namesearch
