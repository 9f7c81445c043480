/*
 * Checks the report expression language with two tables of cases. Expressions of the first are
 * evaluated against the shared row kRow, and shown() turns the QVariant that comes back into text,
 * so one string comparison covers both type and value. Those of the second must be refused by the
 * parser with an ExprError whose message and position match exactly. A failing row does not stop
 * the rows after it.
 */
#include "platform/reports/reportexpression.h"

#include <QDate>

#include <gtest/gtest.h>

namespace
{

// The result as the table writes it: NULL, true/false, a figure, or a text in quotes.
std::string shown(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return "NULL";
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "true" : "false";
    if (v.typeId() == QMetaType::QString)
        return "'" + v.toString().toStdString() + "'";
    // Fifteen significant digits keep binary rounding out of the text, and a whole result loses
    // its point: 7.0 prints as 7.
    return QString::number(v.toDouble(), 'g', 15).toStdString();
}

// Qty is an int and Cost a double, so products mix the two. Missing is an invalid variant and
// stands for NULL. QVariantMap finds keys by exact case, so for "qty * COST" to give 7.5 the
// evaluator has to match names itself.
const QVariantMap kRow{
    {QStringLiteral("Qty"), 3},
    {QStringLiteral("Cost"), 2.5},
    {QStringLiteral("Zero"), 0},
    {QStringLiteral("Missing"), QVariant()},
    {QStringLiteral("Num"), 123},
    {QStringLiteral("Supplier"), QStringLiteral("ACME")},
    {QStringLiteral("Code"), QStringLiteral("A01")},
    {QStringLiteral("Amount"), 1234.5},
    {QStringLiteral("Ordered"), QDate(2026, 12, 10)},
    {QStringLiteral("Stamp"), QStringLiteral("2026-12-10 08:30:00")}, // as SQLite gives it
    {QStringLiteral("@Rate"), 0.12},
};

} // namespace

// Some cases hinge on grouping or type. "10 - 4 - 3" gives 3 as (10 - 4) - 3, where grouping from
// the right would give 9. "10 > 9" compares figures, but '10' > '9' is false because texts compare
// character by character and '1' sorts before '9'. A NULL condition picks the last value of "if".
TEST(ReportExpressionTest, EvaluatesArithmeticComparisonsJoinsAndFormats)
{
    const struct {
        const char *text;
        const char *result;
    } cases[] = {
        // Precedence and association.
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 - 4 - 3", "3"},
        {"2 * 3 / 4", "1.5"},
        {"-2 * -3", "6"},
        {"- (1 + 2) * 2", "-6"},
        {".5 + 1", "1.5"},
        {"Qty * Cost", "7.5"},
        {"qty * COST", "7.5"}, // names in any letter case
        {"@Rate * 100", "12"},
        // NULL and division by zero have no value, and spread through arithmetic.
        {"Qty * Missing", "NULL"},
        {"Qty / 0", "NULL"},
        {"Qty / Zero + 1", "NULL"},
        {"-Missing", "NULL"},
        {"ifNull(Missing, 0) + 1", "1"},
        {"ifNull(Qty, 0)", "3"},
        {"isNull(Missing)", "true"},
        {"isNull(Zero)", "false"},
        // Texts join; NULL joins as nothing; "&" binds after "+".
        {"'PO ' & Num & ' of ' & Supplier", "'PO 123 of ACME'"},
        {"Supplier & Missing & '.'", "'ACME.'"},
        {"1 + 2 & 'x'", "'3x'"},
        {"'It''s' & \" \"\"ok\"\"\"", "'It's \"ok\"'"},
        {"Cost & ''", "'2.5'"},
        // Formats of figures and dates.
        {"format(Amount, '#,##0.00')", "'1,234.50'"},
        {"format(-Amount, '#,##0.00;(#,##0.00)')", "'(1,234.50)'"},
        {"format(Ordered, 'mmmm d, yyyy')", "'December 10, 2026'"},
        {"format(Stamp, 'mm/dd/yyyy h:nn AM/PM')", "'12/10/2026 8:30 AM'"},
        {"format(Missing, '#,##0.00')", "''"},
        {"'Total: ' & format(Qty * Cost, '0.00')", "'Total: 7.50'"},
        // Comparisons: figures as figures, dates as dates, texts without trailing blanks;
        // a comparison with NULL is false.
        {"Qty > 2 and Cost < 3", "true"},
        {"Qty >= 3 and Qty <= 3 and Qty != 4 and Qty <> 4", "true"},
        {"Num = '123'", "true"},
        {"10 > 9", "true"},
        {"'10' > '9'", "false"},
        {"Code = 'A01  '", "true"},
        {"Code = 'a01'", "false"},
        {"Ordered > '2026-12-01' and Ordered < Stamp", "true"},
        {"Missing > 0", "false"},
        {"Missing = Missing", "false"},
        {"not Missing > 0", "true"},
        {"not Qty > 5", "true"}, // "not" takes the whole comparison
        {"Qty = 1 or Qty = 3 and Cost = 2.5", "true"},
        {"(Qty = 1 or Qty = 3) and Cost = 9", "false"},
        {"if(Qty > 2, 'MANY', 'FEW')", "'MANY'"},
        {"if(Missing, 1, 2)", "2"},
        {"if(Supplier, 1, 2)", "1"},
        {"true and not false", "true"},
        {"null", "NULL"},
    };
    for (const auto &c : cases) {
        // Caught inside the loop, an ExprError fails its own row; caught outside, it would skip
        // the rest of the table.
        try {
            EXPECT_EQ(shown(evaluateExpression(QString::fromUtf8(c.text), kRow)), c.result)
                << c.text;
        } catch (const ExprError &e) {
            ADD_FAILURE() << c.text << ": " << e.message.toStdString();
        }
    }
}

// Positions count from 0, while the messages count characters from 1: in "1 2" the stray 2 has
// position 2 and is called character 3. Where a value is missing at the end, the position is the
// text's length, as 3 for "1 +".
TEST(ReportExpressionTest, FaultsNameWhatIsWrongAndWhere)
{
    const struct {
        const char *text;
        const char *message;
        int position;
    } cases[] = {
        {"1 +", "the expression ends where a value is missing", 3},
        {"(1 + 2", "the expression ends where a value is missing", 6},
        {"1 2", "unexpected \"2\" at character 3", 2},
        {"Qty * * 2", "unexpected \"*\" at character 7", 6},
        {"1 # 2", "\"#\" at character 3 is not part of the language", 2},
        {"'open", "the text at character 1 has no closing quote", 0},
        {"@ + 1", "\"@\" at character 1 needs a parameter's name", 0},
        {"average(Qty)", "unknown function \"average\"", 0},
        {"if(Qty, 1)", "\"if\" takes a condition and two values", 0},
        {"format(Qty, Pattern)", "\"format\" takes a value and a pattern in quotes", 12},
        {"sum(Qty + sum(Cost))", "\"sum\" stands inside another sum or count", 10},
        {"sum(Qty, 1)", "the second value of \"sum\" must be a group's field", 9},
        {"sum()", "\"sum\" takes a value, and optionally a group's field", 0},
        {"Qty and", "the expression ends where a value is missing", 7},
        {"", "the expression is empty", 0},
    };
    for (const auto &c : cases) {
        try {
            parseExpression(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const ExprError &e) {
            EXPECT_EQ(e.message.toStdString(), c.message) << c.text;
            EXPECT_EQ(e.position, c.position) << c.text;
        }
    }
    // Names are resolved when the expression is bound to its data.
    try {
        // The text parses and Qty is in kRow, so the fault comes from Price alone, whose spelling
        // the message keeps.
        evaluateExpression(QStringLiteral("Qty * Price"), kRow);
        ADD_FAILURE() << "an unknown name was accepted";
    } catch (const ExprError &e) {
        EXPECT_EQ(e.message, QStringLiteral("unknown name \"Price\""));
    }
}
