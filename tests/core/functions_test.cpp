/*
 * Checks the number, date and text helpers, mostly with tables of inputs and expected results run
 * in a loop. Two helpers carry the tests: LocaleScope switches the default locale for a block, and
 * errorNumber turns a thrown AppError into its number so that it can be compared. The scheduling
 * and key-sending tests also write to the global session and workstation objects, so they set the
 * state they need themselves.
 */
#include "core/dates.h"
#include "core/localsettings.h"
#include "core/numbers.h"
#include "core/sendkeys.h"
#include "core/session.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Sets the workstation's regional settings for one test and puts the old ones back.
class LocaleScope
{
public:
    // m_old is initialised before the body runs, so it holds the locale that was in force until
    // now. Scopes may be nested: they are destroyed in reverse order, and each puts back what it
    // found.
    explicit LocaleScope(const QLocale &locale) : m_old(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

const QLocale kUS(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Returns 0 when the call throws nothing, so a missing error shows up as a wrong number.
// Exceptions other than AppError are not caught here.
qint32 errorNumber(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(NumericHelpersTest, RoundTakesHalvesToEvenFromTheStoredValue)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Values such as 0.125 and 2.375 are exact in binary, so they are true halves and go to the
    // even digit: 0.12 and 2.38. 2.675 is stored slightly below the half and gives 2.67.
    const QList<Case> cases{{0.125, 2, 0.12},       {0.375, 2, 0.38},    {2.125, 2, 2.12},
                            {2.375, 2, 2.38},       {2.5, 0, 2},         {3.5, 0, 4},
                            {-2.5, 0, -2},          {-0.125, 2, -0.12},  {2.675, 2, 2.67},
                            {1.234567, 5, 1.23457}, {12.3456, 2, 12.35}, {-0.001, 2, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(Round(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    // Needed beside the table because -0.0 == 0.0 is true, so the comparison there would accept a
    // negative zero.
    EXPECT_FALSE(std::signbit(Round(-0.001, 2)));
    EXPECT_EQ(errorNumber([] { Round(1.5, -1); }), 5);

    // Int goes down to the next lower whole number and Fix cuts towards zero, so they differ only
    // for negative fractions.
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Int(2.5), 2);
    EXPECT_EQ(Fix(2.5), 2);
}

TEST(NumericHelpersTest, ValReadsTheLeadingNumber)
{
    const LocaleScope german(kGerman); // regional settings play no part
    struct Case {
        const char *text;
        double expected;
    };
    // White space is skipped even between sign and digits, D works as an exponent letter like E,
    // and reading stops at the first character that does not fit: "1.2.3" gives 1.2 and an
    // unfinished "1e" gives 1. A comma ends the number, so "2,5" is 2 even under the German locale
    // set above.
    const QList<Case> cases{
        {"12abc", 12}, {" 1 2 3", 123}, {"-0.25", -0.25}, {"2,5", 2},     {"", 0},
        {"abc", 0},    {"1e3", 1000},   {"1D2", 100},     {".5", 0.5},    {"+7x", 7},
        {"--5", 0},    {"1e", 1},       {"3.", 3},        {"1.2.3", 1.2}, {"\t-\n4", -4},
        {"0.000", 0},  {"1e-400", 0},   {"007.50", 7.5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    // Too large is an error, while the too small 1e-400 in the table quietly becomes 0.
    EXPECT_EQ(errorNumber([] { Val(QStringLiteral("1e400")); }), 6);
}

TEST(NumericHelpersTest, FormatWritesNumericPictures)
{
    struct Case {
        double value;
        const char *pattern;
        const char *expected;
    };
    // Unlike Round, Format takes halves away from zero and works on the decimal digits: 5.25
    // becomes 5.3 and 2.675 becomes 2.68. A # writes nothing for a missing digit, so 0 under #
    // alone is empty, but the decimal point stays, as in "12.". A value that rounds to zero loses
    // its minus sign.
    const QList<Case> cases{
        {0, "############", ""},
        {0, "############0.0", "0.0"},
        {5.25, "############0.0", "5.3"},
        {12, "############.###", "12."},
        {1.5, "########0.00", "1.50"},
        {2.675, "0.00", "2.68"},
        {-1.5, "0", "-2"},
        {-0.001, "0.00", "0.00"},
        {0.5, "#.00", ".50"},
        {99.995, "0.00", "100.00"},
        {1.25, "0.0#", "1.25"},
        {1.5, "0.0#", "1.5"},
        {12.3456, "#######.0000", "12.3456"},
        {123456789.5, "#######.0000", "123456789.5000"},
        {1234567.891, "#,###,###,##0.0000", "1,234,567.8910"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {12.5, "0.00 pcs", "12.50 pcs"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.value, QLatin1String(c.pattern), QLocale::c()),
                  QLatin1String(c.expected))
            << c.value << " " << c.pattern;
    // The picture itself is written with comma and point whatever the locale; only the output
    // takes the German separators.
    EXPECT_EQ(Format(1234.5, QStringLiteral("#,##0.00"), kGerman), QStringLiteral("1.234,50"));
}

TEST(NumericHelpersTest, FormatWritesDatePictures)
{
    const QDateTime afternoon(QDate(2024, 1, 1), QTime(14, 5, 9));
    struct Case {
        const char *pattern;
        const char *expected;
    };
    // mm means the month, except after an hour, where it means minutes: "hh:mm:ss" gives 05 for
    // 14:05:09. nn stands for minutes as well. An AM/PM mark switches to the 12-hour clock and is
    // written in the case of the picture. Quoted text and a character after a backslash are copied
    // as they are.
    const QList<Case> cases{
        {"mm/dd/yyyy", "01/01/2024"},      {"dddd", "Monday"},
        {"d-mmm-yy", "1-Jan-24"},          {"mmmm d, yyyy", "January 1, 2024"},
        {"hh:mm:ss AM/PM", "02:05:09 PM"}, {"yyyy-mm-dd hh:nn", "2024-01-01 14:05"},
        {"h:mm am/pm", "2:05 pm"},         {"\"at\" h\\h", "at 14h"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(afternoon, QLatin1String(c.pattern), kUS), QLatin1String(c.expected))
            << c.pattern;
}

TEST(NumberProceduresTest, NumValReadsNumbersUnderTheRegionalSettings)
{
    const LocaleScope us(kUS);
    struct Case {
        const char *what;
        QVariant value;
        double expected;
    };
    // Unlike Val, NumVal wants the whole text to be a number: "12abc" is 0 here, not 12. Blanks
    // around it and grouping commas are accepted. True counts as -1, and a date or a null of
    // either kind as 0.
    const QList<Case> cases{
        {"empty text", QString(), 0},
        {"null", QVariant(), 0},
        {"database NULL", QVariant(QMetaType(QMetaType::Double)), 0},
        {"letters after digits", QStringLiteral("12abc"), 0},
        {"blanks around", QStringLiteral("  12.5 "), 12.5},
        {"grouping", QStringLiteral("1,234.5"), 1234.5},
        {"sign", QStringLiteral("-3"), -3},
        {"exponent", QStringLiteral("1e3"), 1000},
        {"the word inf", QStringLiteral("inf"), 0},
        {"a number", 7, 7},
        {"a double", 2.5, 2.5},
        {"True", true, -1},
        {"a date", QDate(2024, 1, 1), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumVal(c.value), c.expected) << c.what;
    EXPECT_EQ(errorNumber([] { NumVal(QStringLiteral("1e400")); }), 6);

    // Laid over the US scope, which is still alive; the comma is now the decimal sign and the
    // point the grouping sign.
    const LocaleScope german(kGerman);
    EXPECT_EQ(NumVal(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(NumVal(QStringLiteral("1.234,5")), 1234.5);
}

// A figure shown in the workstation's form reads back as that figure, three decimals included
// ("1,500" is 1.5 under German, as the program writes it there); a text that form cannot read
// still reads in the C form, and a figure with words after it reads as its start.
TEST(NumberProceduresTest, ShownNumberReadsTheWorkstationsFormFirst)
{
    struct Case {
        const char *text;
        double us, german;
    };
    // "1,250.75" cannot be read in the German form, so the C form gives 1250.75. "1.250,75" under
    // US fits neither form as a whole and reads as its start, 1.25. "12,5" under US is no valid
    // grouping, so it gives 12, while "0,125" passes as grouped and gives 125.
    const Case cases[] = {
        {"12,5", 12, 12.5},          {"12.5", 12.5, 12.5},    {"1,250.75", 1250.75, 1250.75},
        {"1.250,75", 1.25, 1250.75}, {" -3 ", -3, -3},        {"12,5 PCS", 12, 12.5},
        {"1,2345", 1, 1.2345},       {"PCS", 0, 0},           {"", 0, 0},
        {"0,125", 125, 0.125},       {"1,500", 1500, 1.5},    {"-1,500", -1500, -1.5},
        {"1,500 PCS", 1500, 1.5},    {"1.234", 1.234, 1234},  {"100.000", 100, 100000},
        {"1.234 PCS", 1.234, 1234},  {"0.125", 0.125, 0.125},
    };
    for (const Case &c : cases) {
        {
            // The inner block ends the US scope before the German one begins.
            const LocaleScope us(kUS);
            EXPECT_EQ(corenumbers::shownNumber(QLatin1String(c.text)), c.us) << c.text;
        }
        const LocaleScope german(kGerman);
        EXPECT_EQ(corenumbers::shownNumber(QLatin1String(c.text)), c.german) << c.text;
    }
}

TEST(NumberProceduresTest, BalancesAndFractions)
{
    // The balance is the first figure less the second plus the third: 5000 - 8000 + 1000 is -2000,
    // which NonNegativeBalance raises to 0 and ComputeBalance returns as it is.
    EXPECT_EQ(NonNegativeBalance(5000, 8000, 1000), 0);
    EXPECT_EQ(NonNegativeBalance(8000, 5000, 1000), 4000);
    EXPECT_EQ(ComputeBalance(5000, 8000, 1000), -2000);
    const qint32 max = std::numeric_limits<qint32>::max();
    // One above the largest qint32 must be reported as error 6. Here the subtraction of -1 goes
    // over the limit, in the next line the addition of 1.
    EXPECT_EQ(errorNumber([&] { NonNegativeBalance(max, -1, 0); }), 6);
    EXPECT_EQ(errorNumber([&] { NonNegativeBalance(max, 0, 1); }), 6);
    EXPECT_EQ(errorNumber([&] { ComputeBalance(max, -1, 1); }), 6);

    struct Case {
        const char *text;
        bool expected;
    };
    // The value decides, not the spelling: "3.0" has a point but no fraction. "2,5" counts as
    // having none.
    const QList<Case> cases{{"2.5", true},  {"-0.25", true}, {"1.000001", true},
                            {"3", false},   {"3.0", false},  {"", false},
                            {"abc", false}, {"2,5", false},  {"-3", false}};
    for (const Case &c : cases)
        EXPECT_EQ(HasFraction(QLatin1String(c.text)), c.expected) << c.text;
}

TEST(DateProceduresTest, DateSubtractMovesBackWithCarryOver)
{
    struct Case {
        const char *interval;
        int amount;
        QDate date;
        QDate expected;
    };
    // The day of the month is kept and its excess runs on into the next month: one month before 31
    // March 2023 is "31 February", and with 28 days in that month this becomes 3 March. In the
    // leap year 2024 it is 2 March. A negative amount moves forward, and the interval letter may
    // be in either case.
    const QList<Case> cases{
        {"m", 1, QDate(2023, 3, 31), QDate(2023, 3, 3)},
        {"M", 1, QDate(2024, 3, 31), QDate(2024, 3, 2)},
        {"Y", 1, QDate(2024, 2, 29), QDate(2023, 3, 1)},
        {"y", -1, QDate(2024, 2, 29), QDate(2025, 3, 1)},
        {"m", 6, QDate(2023, 8, 31), QDate(2023, 3, 3)},
        {"M", 13, QDate(2023, 1, 15), QDate(2021, 12, 15)},
        {"M", 1, QDate(2023, 1, 15), QDate(2022, 12, 15)},
        {"M", -2, QDate(2023, 11, 30), QDate(2024, 1, 30)},
        {"d", 10, QDate(2023, 1, 5), QDate(2022, 12, 26)},
        {"D", 0, QDate(2023, 5, 6), QDate(2023, 5, 6)},
        {"D", -366, QDate(2023, 1, 1), QDate(2024, 1, 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateSubtract(QLatin1String(c.interval), c.amount, c.date), c.expected)
            << c.interval << " " << c.amount << " " << c.date.toString(Qt::ISODate).toStdString();

    // Even when nothing is subtracted the time of day is dropped, so the result is midnight.
    const QDateTime withTime(QDate(2023, 5, 6), QTime(14, 30, 15));
    EXPECT_EQ(DateSubtract(QStringLiteral("D"), 0, withTime),
              QDateTime(QDate(2023, 5, 6), QTime(0, 0)));
}

TEST(DateProceduresTest, DateSubtractReportsABadIntervalOrARangeOverflow)
{
    struct Case {
        const char *interval;
        int amount;
        const char *text;
    };
    // The line in the text tells the branches apart: 102 for years, 104 for months, 108 for an
    // unknown interval. The overflow cases leave the years 1 to 9999: 2023 - 9000 is negative, and
    // 96000 months forward are 8000 years, which leads to 10023.
    const QList<Case> cases{
        {"W", 1, "Invalid interval <<W>>.\r\nin prjStockroom.modTools.DateSubtract at line 108"},
        {"w", 1, "Invalid interval <<w>>.\r\nin prjStockroom.modTools.DateSubtract at line 108"},
        {"", 1, "Invalid interval <<>>.\r\nin prjStockroom.modTools.DateSubtract at line 108"},
        {"YY", 1, "Invalid interval <<YY>>.\r\nin prjStockroom.modTools.DateSubtract at line 108"},
        {"Y", 9000, "Overflow\r\nin prjStockroom.modTools.DateSubtract at line 102"},
        {"M", -96000, "Overflow\r\nin prjStockroom.modTools.DateSubtract at line 104"},
    };
    for (const Case &c : cases) {
        try {
            DateSubtract(QLatin1String(c.interval), c.amount, QDate(2023, 3, 31));
            // Records the failure without leaving the test, so the remaining cases still run; FAIL
            // would return.
            ADD_FAILURE() << c.interval;
        } catch (const AppError &e) {
            // The overflow cases carry this number too and not 6, because the error has passed
            // through the procedure's own handler; only the text still says "Overflow".
            EXPECT_EQ(e.number(), qint32(0x80040064)) << c.interval;
            EXPECT_EQ(e.text(), QLatin1String(c.text));
        }
    }
}

TEST(NumberProceduresTest, FixedNumberFormats)
{
    {
        const LocaleScope us(kUS);
        struct Case {
            const char *what;
            QString text;
            const char *expected;
        };
        // The texts are produced while this table is built, so the US scope has to be in force
        // already. PesoFormat groups thousands and takes halves to even, so 2.125 gives 2.12,
        // where Format takes halves away from zero. The other two formats do not group.
        const QList<Case> cases{
            {"ten decimals", FormatTenDecimals(1234.5), "1234.5000000000"},
            {"ten decimals of 0", FormatTenDecimals(0), "0.0000000000"},
            {"ten decimals, negative", FormatTenDecimals(-0.25), "-0.2500000000"},
            {"five decimals", FormatFiveDecimals(1.234567), "1.23457"},
            {"five decimals of a whole", FormatFiveDecimals(12.5), "12.50000"},
            {"five decimals, no grouping", FormatFiveDecimals(12345.5), "12345.50000"},
            {"peso", PesoFormat(1234.5), "1,234.50"},
            {"peso, half down to even", PesoFormat(2.125), "2.12"},
            {"peso, half up to even", PesoFormat(2.375), "2.38"},
            {"peso, negative", PesoFormat(-1234.567), "-1,234.57"},
            {"peso of 0", PesoFormat(0), "0.00"},
        };
        for (const Case &c : cases)
            EXPECT_EQ(c.text, QLatin1String(c.expected)) << c.what;
    }
    const LocaleScope german(kGerman);
    EXPECT_EQ(FormatFiveDecimals(12.5), QStringLiteral("12,50000"));
    EXPECT_EQ(FormatTenDecimals(-0.25), QStringLiteral("-0,2500000000"));
    EXPECT_EQ(PesoFormat(1234.5), QStringLiteral("1.234,50"));
}

TEST(TextProceduresTest, SendKeysWithoutTheShellObjectIsAnObjectError)
{
    // The object is removed here rather than assumed to be missing, since the session is shared
    // with other tests.
    session().ShellObject.reset();
    EXPECT_EQ(errorNumber([] { ShellSendKeys(QStringLiteral("{Tab}")); }), 91);
}

TEST(DateProceduresTest, ScheduledDayIsTheLoginWeekdaysFlag)
{
    // Pointers to the live settings, Monday first, so that index 0 matches the Monday the dates
    // below are counted from.
    bool *const flags[] = {&workstation().ScheduleMonday,    &workstation().ScheduleTuesday,
                           &workstation().ScheduleWednesday, &workstation().ScheduleThursday,
                           &workstation().ScheduleFriday,    &workstation().ScheduleSaturday,
                           &workstation().ScheduleSunday};
    const QDate monday(2024, 1, 1);
    const LocaleScope german(kGerman); // weekday names of the workstation play no part
    for (int day = 0; day < 7; ++day) {
        // Two opposite patterns for each weekday: all flags on but this one, then only this one.
        // Together they show that the result depends on this flag and on no other.
        for (int f = 0; f < 7; ++f)
            *flags[f] = f != day;
        // The weekday comes from the login date in the session, not from today's date, so the
        // result is the same whenever the test runs.
        session().LoginDate = QDateTime(monday.addDays(day), QTime(9, 0));
        EXPECT_FALSE(IsScheduledDay()) << "only day " << day << " is off";
        for (int f = 0; f < 7; ++f)
            *flags[f] = f == day;
        EXPECT_TRUE(IsScheduledDay()) << "only day " << day << " is on";
    }
    // Without a login date no day is scheduled, even though the loop has left the Sunday flag on.
    session().LoginDate = QDateTime();
    EXPECT_FALSE(IsScheduledDay());
    // The flags belong to the shared workstation object, so they are cleared for the tests that
    // follow.
    for (bool *flag : flags)
        *flag = false;
}
