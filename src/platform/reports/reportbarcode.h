#pragma once

#include <QByteArray>
#include <QStringView>

// Code 39 as a label prints it: the widths of its bars and spaces in narrow modules (1, or 3 for
// a wide one), bar first, from the start mark '*' to the stop mark, with a narrow space between
// characters. Lower case letters are read as upper case. Empty when the value is empty or holds a
// character outside the 43 that Code 39 carries ('*' is only the start and stop mark).
QByteArray code39Elements(QStringView value);
