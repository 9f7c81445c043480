#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class Connection;
class QLineEdit;

// The columns of one row and their values, in the order they are written.
using RowValues = QList<std::pair<QString, QVariant>>;

// A flag as the tables keep it: 1 or 0.
inline QVariant bit(bool on)
{
    return on ? 1 : 0;
}

// Adds the row (`insert`: the key and every column) or updates the columns of the row whose
// `keyColumn` is `key`; every value bound. Throws DbError.
void writeRow(Connection &conn, const QString &table, const QString &keyColumn, const QVariant &key,
              const RowValues &values, bool insert);

// The number a box's text begins with ("15%" is 15, "12A" is 12), 0 when it begins with none;
// a point or a comma separates the decimals, whatever the workstation's settings.
double leadingNumber(const QString &text);

// The figure a number box holds: the value kept beside its text while it shows that text, or
// the number it reads as (BoxValue::typed); else the number its text begins with.
double boxFigure(const QLineEdit *box);

// Whether the whole text, blanks around it aside, is a number (an optional sign, digits, one
// decimal point or comma); an empty text is none.
bool isNumberText(const QString &text);
