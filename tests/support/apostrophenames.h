#pragma once

#include <QString>
#include <QStringList>

// Two names alike but for an apostrophe, and what a search by a name's beginning must find of
// them whether the typed text or the stored name holds the apostrophe, letter case aside.
namespace apostrophenames
{

inline const QString kWith = QStringLiteral("O'BRIEN GAUZE");
inline const QString kWithout = QStringLiteral("OBRIEN TAPE");

struct Case {
    const char *typed;
    bool findsWith;
    bool findsWithout;
};

inline constexpr Case kCases[] = {
    {"o'brien", true, true},    // typed with: both, stored with and without
    {"OBRIEN", true, true},     // typed without: both
    {"obrien g", true, false},  // typed without, stored with
    {"o'brien t", false, true}, // typed with, stored without
    {"o'b", true, true},        // the apostrophe before the last letter typed
};

// The names of the two `c` must find, in the order of name.
inline QStringList expected(const Case &c)
{
    QStringList out;
    if (c.findsWith)
        out << kWith;
    if (c.findsWithout)
        out << kWithout;
    return out;
}

} // namespace apostrophenames
