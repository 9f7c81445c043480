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
    // Both compare lower case: a citext column loses its folding through REPLACE, and SQLite's
    // LIKE folds only the English letters (its connection's lower() folds them all).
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
    return sqllike::literal(comparable(typed.trimmed())).toLower();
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
    // NOCASE folds the English letters only. Up to the first other letter that has a case the
    // index answers the text as typed; from that letter on the name is compared folded, among
    // the names the index gives for the letter in either case.
    qsizetype plain = 0;
    while (plain < text.size() && (text.at(plain).unicode() < 0x80 ||
                                   text.at(plain).toLower() == text.at(plain).toUpper()))
        ++plain;
    QStringList prefixes{text};
    if (plain < text.size()) {
        const QString letter = text.mid(plain, text.at(plain).isHighSurrogate() ? 2 : 1);
        prefixes = {text.left(plain) + letter.toLower(), text.left(plain) + letter.toUpper()};
        prefixes.removeDuplicates();
    }
    QStringList ranges;
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        const QString from = i == 0 ? param : param + QString::number(i);
        params.insert(from, prefixes.at(i));
        const QString above = nocaseSuccessor(prefixes.at(i));
        if (above.isEmpty()) {
            ranges << QStringLiteral("%1 >= :%2").arg(name, from);
            continue;
        }
        const QString end = from + QStringLiteral("End");
        params.insert(end, above);
        ranges << QStringLiteral("(%1 >= :%2 AND %1 < :%3)").arg(name, from, end);
    }
    if (plain == text.size())
        return ranges.constFirst();
    const QString folded = param + QStringLiteral("Folded");
    params.insert(folded, sqllike::literal(text).toLower() + QLatin1Char('%'));
    return QStringLiteral("((%1) AND %2 LIKE :%3 ESCAPE '\\')")
        .arg(ranges.join(QStringLiteral(" OR ")), subject(conn, column), folded);
}

} // namespace namesearch
