/*
 * Writes one table row from a list of columns and reads numbers out of text typed into boxes. The
 * number readers treat point and comma alike as the decimal sign.
 */
#include "masterdata/locations/recordrow.h"

#include "platform/controls/boxvalue.h"
#include "platform/db/connection.h"

#include <QLineEdit>
#include <QRegularExpression>

void writeRow(Connection &conn, const QString &table, const QString &keyColumn, const QVariant &key,
              const RowValues &values, bool insert)
{
    // A column's name is also the name of its bound parameter, so the key column must not appear
    // among the values.
    Params params{{keyColumn, key}};
    QStringList names, placeholders, sets;
    for (const auto &[name, value] : values) {
        params.insert(name, value);
        names << name;
        placeholders << QLatin1Char(':') + name;
        sets << name + QStringLiteral(" = :") + name;
    }
    if (insert) {
        // The list needs at least one column: an empty one would leave a dangling comma here and
        // an empty SET below.
        conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:%2, %4)")
                         .arg(table, keyColumn, names.join(QStringLiteral(", ")),
                              placeholders.join(QStringLiteral(", "))),
                     params);
    } else {
        conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :%3")
                         .arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                     params);
    }
}

double leadingNumber(const QString &text)
{
    QString digits;
    bool point = false;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit()) {
            digits += c;
        } else if ((c == u'.' || c == u',') && !point) {
            // A second separator ends the number: "1,5 kg" reads as 1.5 and "1.234,5" as 1.234.
            point = true;
            digits += u'.';
        } else if ((c == u'-' || c == u'+') && digits.isEmpty()) {
            digits += c;
        } else {
            break;
        }
    }
    return digits.toDouble();
}

double boxFigure(const QLineEdit *box)
{
    return BoxValue::typed(box->text()) ? BoxValue::number(box) : leadingNumber(box->text());
}

bool isNumberText(const QString &text)
{
    // Takes "5." and ",5" but not a separator alone, as a digit is needed on one side.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    return number.match(text.trimmed()).hasMatch();
}
