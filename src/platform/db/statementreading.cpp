#include "platform/db/statementreading.h"

namespace
{

bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The drivers' scan takes ":" then an ASCII letter, digit or "_" as a placeholder (not in a
// "::" cast), its name running on over those characters.
bool placeholderNameChar(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
}

bool placeholderAt(QStringView text, qsizetype i)
{
    return text.at(i) == u':' && (i == 0 || text.at(i - 1) != u':') && i + 1 < text.size() &&
           placeholderNameChar(text.at(i + 1));
}

} // namespace

namespace
{

void notePlaceholders(QStringView comment, QSet<QString> &into)
{
    for (qsizetype k = 0; k < comment.size(); ++k) {
        if (!placeholderAt(comment, k))
            continue;
        qsizetype j = k + 1;
        while (j < comment.size() && placeholderNameChar(comment.at(j)))
            ++j;
        into.insert(comment.sliced(k + 1, j - k - 1).toString());
        k = j - 1;
    }
}

} // namespace

namespace
{

// Reads `text` by `rules`, all of it or, with `firstOnly`, up to its first statement's end.
sqlread::Reading readText(QStringView text, sqlread::Rules rules, bool scanned, bool firstOnly)
{
    using sqlread::Reading;
    using sqlread::Rules;
    const bool postgres = rules == Rules::PostgreSQL;
    const qsizetype n = text.size();
    Reading r;
    r.text.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = text.at(i);
        // Quotes both the engine and the drivers' scan know; SQLite also quotes a name in
        // brackets, which its driver's scan knows too.
        if (ch == u'\'' || ch == u'"' || ch == u'`' || (!postgres && ch == u'[')) {
            const QChar close = ch == u'[' ? QChar(u']') : ch;
            // E'...' strings take backslash escapes whatever the session's setting.
            const bool escapes = postgres && ch == u'\'' && i > 0 &&
                                 (text.at(i - 1) == u'E' || text.at(i - 1) == u'e') &&
                                 (i < 2 || !identifierChar(text.at(i - 2)));
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n) {
                    r.misread = ch == u'\'' ? QStringLiteral("a string does not end")
                                            : QStringLiteral("a quoted name does not end");
                    return r;
                }
                if (escapes && text.at(j) == u'\\' && j + 1 < n) {
                    if (text.at(j + 1) == u'\'' && scanned) {
                        r.misread = QStringLiteral("an E'...' string escapes a quote with a "
                                                   "backslash, which the driver reads as the "
                                                   "string's end");
                        return r;
                    }
                    ++j;
                    continue;
                }
                if (text.at(j) == close) {
                    const bool doubled = j + 1 < n && text.at(j + 1) == close;
                    // SQLite ends a bracketed name at its first "]"; the scan reads "]]" as one.
                    if (doubled && ch == u'[') {
                        if (scanned) {
                            r.misread = QStringLiteral("a bracketed name ends before \"]]\", "
                                                       "which the driver reads as one \"]\"");
                            return r;
                        }
                        break;
                    }
                    if (doubled) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            r.text += text.sliced(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (postgres && ch == u'$' &&
            (i == 0 || !(identifierChar(text.at(i - 1)) || text.at(i - 1) == u'$'))) {
            // $tag$ where the tag is empty or a name (a letter or "_", then letters, digits or
            // "_"); "$1" is a parameter, not a quote.
            qsizetype j = i + 1;
            if (j < n && (text.at(j).isLetter() || text.at(j) == u'_')) {
                while (j < n && identifierChar(text.at(j)))
                    ++j;
            }
            if (j < n && text.at(j) == u'$') {
                const QStringView tag = text.sliced(i, j - i + 1);
                const qsizetype close = text.indexOf(tag, j + 1);
                if (close < 0) {
                    r.misread = QStringLiteral("a dollar-quoted body does not end");
                    return r;
                }
                if (scanned) {
                    // The drivers' scan reads a dollar-quoted body as plain text.
                    const QStringView body = text.sliced(j + 1, close - j - 1);
                    for (qsizetype k = 0; k < body.size(); ++k) {
                        const QChar b = body.at(k);
                        if (b == u'\'' || b == u'"' || b == u'`' || b == u'?' ||
                            placeholderAt(body, k)) {
                            r.misread = QStringLiteral("a dollar-quoted body holds %1, which "
                                                       "the driver would read as a quote or a "
                                                       "placeholder")
                                            .arg(b == u':' ? body.sliced(k).left(20).toString()
                                                           : QString(b));
                            return r;
                        }
                    }
                }
                r.text += text.sliced(i, close + tag.size() - i);
                i = close + tag.size();
                continue;
            }
        }
        if (ch == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            // Dropped up to the character that ends it, which stays and parts the words.
            const qsizetype from = i;
            while (i < n && text.at(i) != u'\n' && !(postgres && text.at(i) == u'\r'))
                ++i;
            notePlaceholders(text.sliced(from, i - from), r.commented);
            continue;
        }
        if (ch == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            // SQLite would run an unended one to the text's end; both are refused alike.
            const qsizetype from = i;
            int depth = 0;
            do {
                if (i + 1 >= n) {
                    r.misread = QStringLiteral("a comment does not end");
                    return r;
                }
                if (postgres && text.at(i) == u'/' && text.at(i + 1) == u'*') {
                    ++depth;
                    i += 2;
                } else if (!postgres && depth == 0) {
                    depth = 1;
                    i += 2;
                } else if (text.at(i) == u'*' && text.at(i + 1) == u'/') {
                    --depth;
                    i += 2;
                } else
                    ++i;
            } while (depth > 0);
            notePlaceholders(text.sliced(from, i - from), r.commented);
            r.text += QLatin1Char(' ');
            continue;
        }
        if (placeholderAt(text, i)) {
            qsizetype j = i + 1;
            while (j < n && placeholderNameChar(text.at(j)))
                ++j;
            // SQLite's name runs on over "$" and letters beyond ASCII, where the scan stops.
            if (!postgres && j < n && (text.at(j) == u'$' || identifierChar(text.at(j))) &&
                r.misread.isEmpty()) {
                r.misread = QStringLiteral("the placeholder %1 runs on where the driver ends it")
                                .arg(text.sliced(i, j + 1 - i).toString());
                return r;
            }
            QString name = text.sliced(i + 1, j - i - 1).toString();
            r.placedAt << r.text.size();
            r.placeholders.insert(name);
            r.placedNames << std::move(name);
            r.text += text.sliced(i, j - i);
            i = j;
            continue;
        }
        r.text += ch;
        ++i;
        if (ch == u';') {
            r.semicolons << r.text.size() - 1;
            if (firstOnly)
                break;
        }
    }
    r.consumed = i;
    for (const QString &name : std::as_const(r.placeholders))
        r.commented.remove(name);
    return r;
}

} // namespace

sqlread::Reading sqlread::read(QStringView text, Rules rules, bool scanned)
{
    return readText(text, rules, scanned, false);
}

sqlread::Reading sqlread::readStatement(QStringView text, Rules rules)
{
    return readText(text, rules, false, true);
}
