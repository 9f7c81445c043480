#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QStringView>

// A statement's text read by the lexical rules of the engine that will run it, so that the
// layer never runs a statement other than as its engine reads it.
namespace sqlread
{

enum class Rules { SQLite, PostgreSQL };

struct Reading {
    // The text with its comments blanked: a "--" comment is dropped up to its line's end, a
    // block comment becomes one blank; the rest stands as it was.
    QString text;
    // The ":name" placeholders outside literals and comments (names without the colon), as
    // the drivers' own scan finds them.
    QSet<QString> placeholders;
    // Each of those placeholders where it stands in `text` (its colon), in the text's order,
    // a name given once for every time it stands there.
    QList<qsizetype> placedAt;
    QStringList placedNames;
    // The names of the placeholders that stand only in comments as this engine reads them.
    QSet<QString> commented;
    // Positions in `text` of the semicolons outside literals and comments.
    QList<qsizetype> semicolons;
    // How much of the text was read: all of it, but by readStatement.
    qsizetype consumed = 0;
    // Why the text cannot be run as read (a literal or comment that does not end, or, when
    // `scanned`, a literal the drivers' scan would read otherwise); empty when it can.
    QString misread;
};

// Reads `sql` by `rules`: SQLite ends a "--" comment at a line feed only and ends a block
// comment at its first "*/"; PostgreSQL ends a "--" comment at a carriage return too, nests
// block comments, and has E'...' strings and dollar quotes. `scanned`: the driver will scan the
// text for placeholders (the statement carries values).
Reading read(QStringView sql, Rules rules, bool scanned);
// The same for the first statement of `sql` only: read up to its first semicolon outside
// literals and comments, which ends it (all of `sql` when none does), not scanned.
Reading readStatement(QStringView sql, Rules rules);

} // namespace sqlread
