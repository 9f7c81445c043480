#pragma once

#include "platform/controls/regional.h"
#include "support/storedcolumns.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <utility>

#include <gtest/gtest.h>

// Each row the same in both, column by column; a difference names the row and the column.
inline void expectSameRows(const QStringList &before, const QStringList &after)
{
    ASSERT_EQ(after.size(), before.size());
    for (int r = 0; r < before.size(); ++r) {
        const QStringList was = before[r].split(QStringLiteral("; "));
        const QStringList is = after[r].split(QStringLiteral("; "));
        ASSERT_EQ(is.size(), was.size()) << "row " << r;
        for (int c = 0; c < was.size(); ++c)
            EXPECT_EQ(is[c].toStdString(), was[c].toStdString()) << "row " << r;
    }
}

// The one row a query selects against what each of its stored columns should hold, so that a
// document saved from what was typed can be checked where there is nothing to reopen. A column
// the expectation leaves out must be empty (NULL or 0), so a column written by mistake is seen
// too; RowVersion and the columns in `skip` are left out. Values compare by the expected
// type: a date, a moment to the second, a number, a text; an invalid QVariant stands for NULL.
inline void expectStoredRow(Connection &conn, const QString &sql, const QVariantMap &params,
                            const QList<std::pair<QString, QVariant>> &expected,
                            const QStringList &skip = {})
{
    Recordset rs = conn.query(sql, params);
    ASSERT_EQ(rs.RecordCount(), 1) << sql.toStdString();
    const auto find = [&](const QString &field) -> const QVariant * {
        for (const auto &[name, value] : expected)
            if (name.compare(field, Qt::CaseInsensitive) == 0)
                return &value;
        return nullptr;
    };
    for (const auto &[name, value] : expected)
        EXPECT_TRUE(rs.hasField(name)) << "no column " << name.toStdString();
    for (const QString &field : rs.fields()) {
        if (field.compare(QLatin1String("RowVersion"), Qt::CaseInsensitive) == 0 ||
            skip.contains(field, Qt::CaseInsensitive))
            continue;
        const std::string column = field.toStdString();
        const QVariant *want = find(field);
        if (!want) {
            bool number = false;
            const double v = rs.value(field).toDouble(&number);
            EXPECT_TRUE(rs.isNull(field) || rs.text(field).isEmpty() || (number && v == 0))
                << column << " = " << rs.text(field).toStdString();
        } else if (!want->isValid()) {
            EXPECT_TRUE(rs.isNull(field)) << column << " = " << rs.text(field).toStdString();
        } else if (want->typeId() == QMetaType::QDate) {
            EXPECT_EQ(rs.date(field), want->toDate()) << column;
        } else if (want->typeId() == QMetaType::QDateTime) {
            const QDateTime is = rs.dateTime(field);
            EXPECT_EQ(is.date(), want->toDateTime().date()) << column;
            EXPECT_EQ(is.time().toString(Qt::ISODate).toStdString(),
                      want->toDateTime().time().toString(Qt::ISODate).toStdString())
                << column;
        } else if (want->typeId() == QMetaType::QString) {
            EXPECT_EQ(rs.text(field).toStdString(), want->toString().toStdString()) << column;
        } else {
            EXPECT_FALSE(rs.isNull(field)) << column;
            EXPECT_DOUBLE_EQ(rs.number(field), want->toDouble()) << column;
        }
    }
}

// The workstation's regional formats a reopen-and-save test runs under: C, English (United
// States) and German (Germany: day first, comma decimals).
class LocaleTest : public ::testing::WithParamInterface<const char *>
{
protected:
    void setLocale()
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    }
    void restoreLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

inline const char *const kTestLocales[] = {"C", "en_US", "de_DE"};

// What a user types for the date in a masked date box: its digits in the workstation's date
// form, the box putting in the separators.
inline QString dateDigits(const QDate &date)
{
    QString digits = Regional::dateText(date);
    digits.removeIf([](QChar c) { return !c.isDigit(); });
    return digits;
}
