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
    {"o'brien", true, true},
    {"OBRIEN", true, true},
    {"obrien g", true, false},
    {"o'brien t", false, true},
    {"o'b", true, true},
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
