#pragma once

#include <QString>

// Letter case as both engines fold it: each character to its one counterpart, never to two
// (Qt's own lower case makes the Turkish capital dotted I an i and a combining dot, and its
// upper case makes ß two letters; PostgreSQL maps one character to one). A name folded here
// on the way in, on SQLite's lower() and upper() and in the windows compares alike everywhere.
namespace textcase
{

QString lower(const QString &text);
QString upper(const QString &text);

} // namespace textcase
