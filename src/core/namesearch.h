#pragma once

#include <QString>
#include <QVariantMap>

class Connection;

// Names are searched with their apostrophes left out on both sides. An entry box drops the
// apostrophe key, so a name typed O'Brien is stored OBRIEN, while a search box keeps it and
// rows stored before keep theirs (St. Mary's): a name is found whether or not the typed text or
// the stored name holds one. Letter case counts for nothing, as everywhere.
namespace namesearch
{

// The text a name is compared in: without apostrophes.
QString comparable(const QString &text);
// comparable() in lower case, each letter folded to one (the Turkish İ to i, ẞ to ß), as both
// engines fold the names they compare.
QString folded(const QString &text);
// Whether `name` begins with `typed`, apostrophes and letter case aside.
bool startsWith(const QString &name, const QString &typed);
// Whether `name` holds `typed` anywhere, apostrophes and letter case aside.
bool contains(const QString &name, const QString &typed);

// A condition true when the name in `column` matches the pattern bound as `param` (one of
// the patterns below), apostrophes and letter case aside. On PostgreSQL a trigram index on
// subject(column) serves it.
QString condition(const Connection &conn, const QString &column, const QString &param);
// The expression of `column` that condition() compares (and an index on PostgreSQL holds).
QString subject(const Connection &conn, const QString &column);
// The patterns condition() binds for the typed text (blanks around it ignored, wildcards taken
// literally): the name holds it, begins with it, or is it.
QString holding(const Connection &conn, const QString &typed);
QString beginning(const Connection &conn, const QString &typed);
QString exactly(const Connection &conn, const QString &typed);

// A condition true when the name in `column` begins with `typed` (its blanks as typed),
// apostrophes and letter case aside, that an index of prefixSubject(column) answers as a range
// among a hundred thousand names (SQLite's LIKE cannot use an index of an expression). Its
// values go into `params` under names beginning with `param`.
QString beginsWith(const Connection &conn, const QString &column, const QString &param,
                   const QString &typed, QVariantMap &params);
// The expression of `column` that beginsWith() compares and its index holds.
QString prefixSubject(const Connection &conn, const QString &column);

} // namespace namesearch
