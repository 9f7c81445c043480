/*
 * Exercises the report runtime end to end: value patterns, XML report definitions, the queries
 * they fill from, page layout, painting, and the PDF, workbook and RTF exports. Tests on the
 * fixture write a small definition into a temporary folder or take one from the program's own
 * folder, open it against a test database, set parameters, and then read output() for rows or
 * pages() for laid-out items. Helpers flatten both forms to plain strings, so that expectations
 * can be written as literals. The default QLocale is shared by the whole process, so tests that
 * change it keep the earlier one and set it back.
 */
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportexpression.h"
#include "platform/reports/reportformat.h"
#include "platform/reports/reportoutput.h"
#include "platform/reports/reportpainter.h"
#include "platform/reports/reportparser.h"
#include "sheetnumbers.h"
#include "support/testdatabase.h"
#include "zipentries.h"

#include <QDirIterator>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace
{

// The folder macro is joined to the path by literal concatenation at compile time, so it must
// expand to a string literal, not to a variable or an expression.
QString programReport(const QString &name)
{
    return QStringLiteral(ZEV_PROGRAM_FOLDER "/Reports/") + name;
}

// Every text on a page, in drawing order.
QStringList pageTexts(const ReportPage &page)
{
    // Items of other kinds and empty texts are left out, so first() and last() on the result give
    // the first and last text that can be read on the page, and a blank cell never shifts them.
    QStringList out;
    for (const PageItem &item : page.items) {
        if (item.kind == PageItem::Text && !item.text.isEmpty())
            out << item.text;
    }
    return out;
}

// The texts of one row kind across the whole output, cells joined by "|".
QStringList rowTexts(const ReportOutput &out, OutputRow::Kind kind)
{
    // Rows come back in output order. An empty cell still adds its separator, so a totals row
    // whose third cell is blank reads "TOTAL|1,234.50|" and the position of each value stays
    // checkable.
    QStringList rows;
    for (const OutputRow &r : out.body) {
        if (r.kind != kind)
            continue;
        QStringList cells;
        // Group headers carry their text in pieces and the detail, footer and totals rows read
        // here carry theirs in cells. Free text rows use pieces too, so asking this helper for
        // that kind would look in the wrong list; the running totals test reads them itself.
        for (const OutputCell &c : r.kind == OutputRow::GroupHeader ? r.pieces : r.cells)
            cells << c.text;
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Googletest builds a new fixture object for each test, so every test has its own temporary folder
// and its own database member, and file names need to be unique only within one test.
class ReportRuntimeTest : public ::testing::Test
{
protected:
    // Tests that need rows call addStock() themselves. Several expectations count whole tables,
    // such as 120 items over all locations, so stock rows present beforehand would change them.
    ReportRuntimeTest() : db(TestDatabase::SchemaOnly) {}

    // Definition faults are thrown by Report::open itself, before a connection is set; the query
    // runs only when a test asks for output() or pages(). The report is given a pointer to the
    // fixture's connection, so it must not be used after the fixture is gone.
    std::shared_ptr<Report> open(const QString &path)
    {
        auto r = Report::open(path);
        r->setConnection(&db.conn());
        return r;
    }

    // Opening with WriteOnly truncates, so a loop may write the same name again and again. The
    // local QFile closes as the method returns, which flushes its buffer, and the caller can open
    // the path at once.
    QString writeReport(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

    // Three classifications of 40, 35 and 45 items at one ward; item k of a class has k pieces
    // on hand at 2.50 each, and the first of each class expires on 2027-03-15.
    void addStock()
    {
        Connection &c = db.conn();
        // One transaction spans all the inserts: one location, three classifications and two rows
        // for each of 120 items, 244 statements in total.
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status) "
                                 "VALUES ('L1', 'WARD ONE', 'A')"));
        // The page, group and total figures in the tests follow from these counts. On hand adds up
        // to 40x41/2 = 820, 35x36/2 = 630 and 45x46/2 = 1,035, or 2,485 pieces, which at 2.50 make
        // 6,212.50. Changing a count means working out those expectations again.
        const struct {
            const char *id;
            const char *name;
            int count;
        } classes[] = {{"A", "ANTIBIOTICS", 40}, {"B", "BANDAGES", 35}, {"C", "CATHETERS", 45}};
        for (const auto &cls : classes) {
            c.execute(QStringLiteral("INSERT INTO tbInvClassification (ItemClassificationID, "
                                     "ItemClassificationName) VALUES (:id, :name)"),
                      {{QStringLiteral("id"), QLatin1String(cls.id)},
                       {QStringLiteral("name"), QLatin1String(cls.name)}});
            for (int k = 1; k <= cls.count; ++k) {
                // The number is padded to three digits so that ordering by the text of the ID is
                // also ordering by k: A002 sorts before A010, where A2 would sort after A10.
                const QString item = QStringLiteral("%1%2")
                                         .arg(QLatin1String(cls.id))
                                         .arg(k, 3, 10, QLatin1Char('0'));
                // The stock is valued at the master's average: the hospital keeps no average
                // per location.
                c.execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, "
                                         "ItemClassificationID, AverageCost) VALUES (:id, :name, "
                                         ":cls, 2.5)"),
                          {{QStringLiteral("id"), item},
                           {QStringLiteral("name"), QStringLiteral("%1 ITEM %2")
                                                        .arg(QLatin1String(cls.name))
                                                        .arg(k, 3, 10, QLatin1Char('0'))},
                           {QStringLiteral("cls"), QLatin1String(cls.id)}});
                // On hand equals k, which lets a test choose rows by quantity alone. Only the
                // first item of a class binds a date; the others bind an empty variant, so the
                // expiry column is filled on three rows out of 120.
                c.execute(
                    QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, "
                                   "OnHand, AverageCost, ExpiryDate) "
                                   "VALUES ('L1', :id, 0, :qty, 2.5, :exp)"),
                    {{QStringLiteral("id"), item},
                     {QStringLiteral("qty"), k},
                     {QStringLiteral("exp"), k == 1 ? QVariant(QDate(2027, 3, 15)) : QVariant()}});
            }
        }
        t.commit();
    }

    // Members are destroyed in reverse order, so the folder goes first and the database last.
    // Reports are local to the test bodies and are therefore gone before either.
    TestDatabase db;
    QTemporaryDir dir;
};

} // namespace

// Each case passes one value and one pattern through formatValue, which has to choose between
// figure, date and plain text from both together: the text "12.5" is a figure under "#,##0.00",
// while "N/A" under the same pattern comes back unchanged.
TEST(ReportFormatTest, PatternsWriteFiguresAndDatesAsPrinted)
{
    // An hour past noon shows the 12-hour conversion (17 becomes 05 PM), the one-digit minute and
    // second show the padding, and month 12 differs from day 10, so a swap of the two would be
    // seen.
    const QDateTime when(QDate(2026, 12, 10), QTime(17, 5, 9));
    // Some cases need tracing. 12345678901234.567 is first cut to 15 significant digits,
    // 12345678901234.6, and then padded to two decimals. A percent sign multiplies by 100, so
    // 0.256 prints 25.6%. "mm" means the month unless it follows an hour, where it means minutes.
    // Midnight prints as 0 under h alone and as 12 with AM/PM. 30 February is no date, so its text
    // stays as it was.
    const struct {
        QVariant value;
        const char *format;
        const char *shown;
    } cases[] = {
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {0.125, "#,##0.00", "0.13"}, // a half goes away from zero
        {1.005, "0.00", "1.01"},     // from the decimal figure, not its binary neighbour
        {2.675, "0.00", "2.68"},
        {12345678901234.567, "#,##0.00", "12,345,678,901,234.60"}, // 15 significant digits
        {-0.001, "0.00", "0.00"}, // no sign on a figure that shows as zero
        {1234.5, "######.00", "1234.50"},
        {0.5, "######.00", ".50"},
        {-3, "######.00", "-3.00"},
        {-42, "#,##0.00;(#,##0.00)", "(42.00)"},
        {0, "#,##0.00;(#,##0.00);\"nil\"", "nil"},
        {-5, "#,##0.00;;\"nil\"", "-5.00"}, // an empty section leaves it to the first
        {0.256, "0.0%", "25.6%"},
        {7, "\"PHP \"#,##0", "PHP 7"},
        {0, "0.00", "0.00"},
        {0, "#,##0", "0"},
        {999, "#,##0", "999"},
        {1000, "#,##0", "1,000"},
        {1234567, "#,##0", "1,234,567"},
        {0.05, "#,##0.0#", "0.05"},
        {0.1, "#,##0.0#", "0.1"},
        {12, "00000", "00012"},
        {12, "#,#00000", "00,012"},
        {3e18, "#,##0", "3,000,000,000,000,000,000"},
        {QStringLiteral("12.5"), "#,##0.00", "12.50"}, // figures SQLite hands back as text
        // Quantities print the decimals they hold, as the windows show them.
        {12.5, "quantity", "12.5"},
        {232.5, "quantity", "232.5"},
        {13, "quantity", "13"},
        {-2.25, "quantity", "-2.25"},
        {1234.125, "quantity", "1,234.125"},
        {0.1 + 0.2, "quantity", "0.3"},
        {0.0005, "quantity", "0.0005"},
        {QStringLiteral("12.5"), "quantity", "12.5"},
        {0, "Quantity", "0"},
        {QStringLiteral("N/A"), "#,##0.00", "N/A"}, // text that is no figure stays text
        {when, "mm/dd/yyyy", "12/10/2026"},
        {when, "mm/dd/yyyy hh:nn AM/PM", "12/10/2026 05:05 PM"},
        {when, "dd-mmm-yyyy", "10-Dec-2026"},
        {when, "hh:mm:ss", "17:05:09"}, // minutes after an hour
        {QDateTime(QDate(2026, 3, 4), QTime(0, 7, 5)), "d/m/yy h:n:s", "4/3/26 0:7:5"},
        {QDateTime(QDate(2026, 3, 4), QTime(0, 7, 5)), "d/m/yy H:n:s AM/PM", "4/3/26 12:7:5 AM"},
        {QStringLiteral("2026-12-10"), "mm/dd/yyyy", "12/10/2026"},
        {QStringLiteral("2026-12-10 08:30:00"), "m/d/yy h:nn", "12/10/26 8:30"},
        {QStringLiteral("2026-12-10 08:30:00"), "mm/dd/yyyy", "12/10/2026"},
        {QStringLiteral("2026-12-11T09:45:30.250"), "m/d/yy h:nn:ss", "12/11/26 9:45:30"},
        {QStringLiteral("2026-02-30 08:30:00"), "mm/dd/yyyy", "2026-02-30 08:30:00"},
        {QStringLiteral("2026-12-10 08:30:00"), "", "12/10/2026 8:30:00 AM"},
        {QVariant(), "#,##0.00", ""},
        {QDate(2026, 1, 2), "", "01/02/2026"},
        {2.5, "", "2.5"},
    };
    for (const auto &c : cases) {
        // Both sides are compared as narrow strings so that a failure prints them readably; the
        // added text names the pattern and the value, since all the cases share this one line.
        EXPECT_EQ(formatValue(c.value, QLatin1String(c.format)).toStdString(), c.shown)
            << c.format << " of " << c.value.toString().toStdString();
    }
}

// Printed dates take the workstation's date form where the pattern is the default one (alone or
// before a time) or where there is none, in columns, placeholders and format() alike; other
// patterns print as written. Times without a pattern follow the workstation's clock.
TEST(ReportFormatTest, PrintedDatesFollowTheWorkstationsDateForm)
{
    // A default-constructed QLocale copies the default in force at that moment. It has to be taken
    // before the loop sets another one, or the line that restores it at the end would restore a
    // test locale.
    const QLocale before;
    const QDateTime evening(QDate(2026, 12, 1), QTime(21, 25));
    // Month-first locales print a pattern as written. Under the German one the date part is
    // rebuilt day first with only the parts the pattern has: "mm/dd/yy" keeps a two-digit year and
    // gives 01.12.26, "mmmm yyyy" has no day and gives 12.2026. Quoted words and time parts stay,
    // and patterns with a year or a time alone do not change. An empty pattern still gives a
    // figure its decimal comma.
    const struct {
        QLocale locale;
        QVariant value;
        const char *format;
        const char *shown;
    } cases[] = {
        {QLocale::c(), evening, "mm/dd/yyyy", "12/01/2026"},
        {QLocale::c(), evening, "", "12/01/2026 9:25:00 PM"},
        {QLocale(QLocale::English, QLocale::UnitedStates), evening, "mm/dd/yyyy hh:nn",
         "12/01/2026 21:25"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "mm/dd/yyyy", "01.12.2026"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "MM/DD/YYYY", "01.12.2026"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "mm/dd/yyyy hh:nn",
         "01.12.2026 21:25"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "", "01.12.2026 21:25:00"},
        {QLocale(QLocale::German, QLocale::Germany), QDate(2026, 12, 1), "", "01.12.2026"},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("2026-12-01"), "mm/dd/yyyy",
         "01.12.2026"},
        // Other dates print no month first and no English month on a day-first workstation,
        // and as written on a month-first one.
        {QLocale(QLocale::German, QLocale::Germany), evening, "mmmm d, yyyy", "01.12.2026"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "mm/dd/yy", "01.12.26"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "mmmm yyyy", "12.2026"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "dd-mmm-yyyy h:nn",
         "01.12.2026 21:25"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "\"As of\" mmmm d, yyyy",
         "As of 01.12.2026"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "yyyy", "2026"},
        {QLocale(QLocale::German, QLocale::Germany), evening, "hh:nn", "21:25"},
        {QLocale::c(), evening, "mmmm d, yyyy", "December 1, 2026"},
        {QLocale::c(), evening, "mm/dd/yy", "12/01/26"},
        {QLocale::c(), evening, "mmmm yyyy", "December 2026"},
        {QLocale(QLocale::English, QLocale::UnitedStates), evening, "mmmm d, yyyy",
         "December 1, 2026"},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("N/A"), "mm/dd/yyyy", "N/A"},
        {QLocale(QLocale::German, QLocale::Germany), 2.5, "", "2,5"},
    };
    for (const auto &c : cases) {
        // printedValue takes no locale argument and follows the default, so the default must be
        // set before the call in each round.
        QLocale::setDefault(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.format);
        EXPECT_EQ(printedValue(c.value, QLatin1String(c.format)).toStdString(), c.shown);
        // The same pattern is run again through the expression language, which must agree with
        // printedValue. The pattern stands between single quotes there, so it may hold
        // double-quoted words but no single quote. Cases without a pattern are checked by the
        // direct call only.
        if (*c.format)
            EXPECT_EQ(
                evaluateExpression(QStringLiteral("format(V, '%1')").arg(QLatin1String(c.format)),
                                   {{QStringLiteral("V"), c.value}})
                    .toString()
                    .toStdString(),
                c.shown);
    }
    // A time without a pattern follows the clock of the locale: 21:25 on the 24-hour German one,
    // 9:25 PM on the American one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(printedTime(evening.time()), QStringLiteral("21:25"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(printedTime(evening.time()), QStringLiteral("9:25 PM"));
    QLocale::setDefault(before);
}

// A report reads its columns' patterns again cell after cell; a pattern is read by its text
// wherever that text now stands, and a string changed in place is read anew.
TEST(ReportFormatTest, APatternIsReadByItsTextWhereverItStands)
{
    QString pattern = QStringLiteral("#,##0.00").append(QString());
    // The copy shares the characters of the first string until one of the two is written to, so
    // the next two calls read one and the same text through two QString objects.
    const QString same = pattern;
    EXPECT_EQ(formatNumber(1234.5, pattern), QStringLiteral("1,234.50"));
    EXPECT_EQ(formatNumber(1234.5, same), QStringLiteral("1,234.50"));
    pattern[5] = QLatin1Char('#'); // "#,##0#00": no longer a decimal point
    // The expected side formats with a fresh literal of the changed text, so the check does not
    // depend on what that odd pattern prints. It fails if the result of reading the earlier text
    // were still applied to the changed string.
    EXPECT_EQ(formatNumber(1234.5, pattern), formatNumber(1234.5, QStringLiteral("#,##0#00")));
    // Writing through the other string detached it, so this one still holds "#,##0.00", and it
    // must format as before even though a different pattern was read in between.
    EXPECT_EQ(formatNumber(1234.5, same), QStringLiteral("1,234.50"));
    QString date = QStringLiteral("mm/dd/yyyy").append(QString());
    const QDateTime when(QDate(2026, 12, 10), QTime(8, 0));
    EXPECT_EQ(formatDateTime(when, date), QStringLiteral("12/10/2026"));
    // Five characters replace five, so the length is the same as before and only the text itself
    // tells the two patterns apart. The day now comes first: 10/12/2026 for 10 December.
    date.replace(0, 5, QStringLiteral("dd/mm"));
    EXPECT_EQ(formatDateTime(when, date), QStringLiteral("10/12/2026"));
    // The changed pattern must be classed anew as well: it counts as a date pattern and not as a
    // figure pattern.
    EXPECT_TRUE(isDateFormat(date));
    EXPECT_FALSE(isNumberFormat(date));
}

// These faults can be found from the definition alone, so the test calls Report::open directly,
// without a connection or any rows, and expects the exception from that call and not from a later
// fill.
TEST_F(ReportRuntimeTest, BadReportFilesAreRefusedWithTheFileAndLineNamed)
{
    const struct {
        const char *name;
        const char *text;
        const char *problem;
    } cases[] = {
        {"broken.rpt", "<report><columns></report>", "is not valid XML"},
        {"empty.rpt", "", "is not valid XML"},
        {"root.rpt", "<document/>", "line 1: the outermost element must be <report>"},
        {"element.rpt", "<report>\n  <detail/>\n</report>", "line 2: <detail> is not allowed"},
        {"attribute.rpt",
         "<report>\n<columns><column field=\"A\" colour=\"red\"/></columns>"
         "<query>SELECT 1 AS A</query></report>",
         "line 2: <column> has no attribute \"colour\""},
        {"sqlparam.rpt",
         "<report>\n<parameter name=\"@From\" type=\"date\"/>\n"
         "<query>SELECT * FROM tbInvMaster WHERE ItemID = :ItemID</query></report>",
         "the query's :ItemID names no declared parameter"},
        {"textparam.rpt",
         "<report><reportHeader>\n<text>{@Location}</text></reportHeader></report>",
         "line 2: {@Location} names no declared parameter"},
        {"pagenumber.rpt",
         "<report><reportHeader><text>Page {PageNumber}</text></reportHeader>"
         "</report>",
         "{PageNumber} belongs in the page header or page footer"},
        {"type.rpt", "<report><parameter name=\"@X\" type=\"money\"/></report>",
         "unknown parameter type \"money\""},
        {"twice.rpt", "<report><parameter name=\"@X\"/><parameter name=\"@x\"/></report>",
         "the parameter \"@x\" is declared twice"},
        {"default.rpt", "<report><parameter name=\"@X\" type=\"date\" default=\"soon\"/></report>",
         "the default \"soon\" does not suit a date parameter"},
        {"brace.rpt", "<report><reportHeader><text>{Name</text></reportHeader></report>",
         "a \"{\" without its \"}\""},
    };
    for (const auto &c : cases) {
        const QString path = writeReport(QLatin1String(c.name), QLatin1String(c.text));
        try {
            Report::open(path);
            // Reached only when no exception came. ADD_FAILURE records the failure and goes on, so
            // one accepted file does not hide the results of the cases after it.
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ReportError &e) {
            // The message must open with the full path, which differs from run to run because the
            // folder is temporary. The problem is therefore looked for separately, as a fragment
            // anywhere in the text.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Report file \"%1\"").arg(path)))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(c.problem))) << e.text().toStdString();
        }
    }
    // A file that is not there must raise the same exception type, with the path in its message,
    // so a caller needs only one handler.
    try {
        Report::open(dir.filePath(QStringLiteral("missing.rpt")));
        ADD_FAILURE() << "a missing file was opened";
    } catch (const ReportError &e) {
        EXPECT_TRUE(e.text().contains(dir.filePath(QStringLiteral("missing.rpt"))));
    }
}

// The faults here depend on the columns a query really returns, or on the query running at all, so
// the files open without complaint and fail only when pages() fills the report.
TEST_F(ReportRuntimeTest, DataFaultsAreNamedWhenTheReportFills)
{
    addStock();
    // A field the query does not give, in a column and in a text.
    const QString column = writeReport(
        QStringLiteral("column.rpt"),
        QStringLiteral("<report><query>SELECT ItemID, ItemName FROM tbInvMaster</query>"
                       "<columns><column field=\"ItemID\"/><column field=\"Price\"/></columns>"
                       "</report>"));
    // The placeholder sits in the report footer, outside any column, which shows that names in
    // free texts are looked up in the query's columns just as column fields are.
    const QString text = writeReport(
        QStringLiteral("text.rpt"),
        QStringLiteral("<report><query>SELECT ItemID FROM tbInvMaster</query>"
                       "<reportFooter><text>{Total:#,##0}</text></reportFooter></report>"));
    const QString sql = writeReport(
        QStringLiteral("sql.rpt"),
        QStringLiteral("<report><query>SELECT Nothing FROM tbNoSuchTable</query></report>"));
    // The main report has no query of its own, so the fault can only come from the subreport, and
    // the message has to name that subreport between the file and the fault.
    const QString sub = writeReport(
        QStringLiteral("sub.rpt"), QStringLiteral("<report><reportFooter><subreport name=\"Lines\">"
                                                  "<query>SELECT ItemID FROM tbInvMaster</query>"
                                                  "<columns><column field=\"Qty\"/></columns>"
                                                  "</subreport></reportFooter></report>"));
    // Each problem starts with the punctuation that follows the quoted path, because it is
    // appended to the path and matched as one prefix. That fixes the order file, subreport, fault.
    const struct {
        QString path;
        QString problem;
    } cases[] = {
        {column, QStringLiteral(": the field \"Price\" is not in its data (its query gives "
                                "ItemID, ItemName)")},
        {text, QStringLiteral(": the field \"Total\" is not in its data")},
        {sql, QStringLiteral(": its query failed: ")},
        {sub, QStringLiteral(", subreport \"Lines\": the field \"Qty\" is not in its data")},
    };
    for (const auto &c : cases) {
        // Opening stands outside the try block on purpose: an exception here would mean the fault
        // was raised too early, and it would fail the test instead of being caught as the expected
        // one.
        auto report = open(c.path);
        try {
            report->pages();
            ADD_FAILURE() << c.path.toStdString() << " filled";
        } catch (const ReportError &e) {
            // PostgreSQL gives unquoted column names in lower case.
            EXPECT_TRUE(e.text().startsWith(
                QStringLiteral("Report file \"%1\"").arg(c.path) + c.problem, Qt::CaseInsensitive))
                << e.text().toStdString();
        }
    }
}

// A declared "@Location" fills :Location in the query. The query also writes one parameter in two
// spellings, :MinQty and :minqty, and both must receive the same value.
TEST_F(ReportRuntimeTest, ParametersReachTheQueryByName)
{
    addStock();
    const QString path = writeReport(
        QStringLiteral("params.rpt"),
        QStringLiteral("<report>\n"
                       "<parameter name=\"@Location\" type=\"text\"/>\n"
                       "<parameter name=\"@MinQty\" type=\"number\" default=\"30\"/>\n"
                       "<query>SELECT ItemID FROM tbInvent WHERE LocationID = :Location "
                       "AND OnHand >= :MinQty AND OnHand >= :minqty ORDER BY ItemID</query>\n"
                       "<columns><column field=\"ItemID\"/></columns></report>"));
    auto report = open(path);
    // An assertion that ends the test, because the lines after it index the two fields.
    ASSERT_EQ(report->parameterFieldCount(), 2);
    EXPECT_EQ(report->parameterField(0).fullName(), QStringLiteral("{?@Location}"));
    // A code passed with a trailing blank still finds its rows; the default fills the other.
    report->parameterField(0).addCurrentValue(QStringLiteral("L1 "));
    // With the default of 30 the rows are A030 to A040, B030 to B035 and C030 to C045, which gives
    // 11 + 6 + 16 = 33.
    EXPECT_EQ(report->output().body.size(), 11 + 6 + 16);
    // The report has already been filled once. Setting a value now must make the next output() run
    // the query again. Only the third class, which goes up to 45, has items with 44 or more on
    // hand.
    report->parameterField(1).addCurrentValue(44.0);
    EXPECT_EQ(rowTexts(report->output(), OutputRow::Detail),
              QStringList({QStringLiteral("C044"), QStringLiteral("C045")}));
    // Values of the wrong kind are refused.
    EXPECT_THROW(report->parameterField(1).addCurrentValue(QStringLiteral("abc")), ReportError);
    // The check works in both directions: text that is no number is refused for a number
    // parameter, and a number is refused for a text parameter instead of being turned into text.
    EXPECT_THROW(report->parameterField(0).addCurrentValue(12), ReportError);
}

// Runs a report definition from the program folder, so a change to that file's columns, texts or
// layout shows up here as well as a change to the runtime.
TEST_F(ReportRuntimeTest, ListReportCutsIntoPagesWithHeadingsSubtotalsAndTotals)
{
    addStock();
    auto report = open(programReport(QStringLiteral("rptStockValueByClass.rpt")));
    report->setReportText(1, QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
    report->setReportText(2, QStringLiteral("1200 RIVERSIDE AVENUE"));
    // The value restricts the main list to the one location. The subreport does not take it over
    // but keeps its own default, which is why its totals line can say that it covers all
    // locations.
    report->parameterField(0).addCurrentValue(QStringLiteral("L1"));

    const ReportOutput &out = report->output();
    EXPECT_EQ(rowTexts(out, OutputRow::GroupHeader),
              QStringList({QStringLiteral("ANTIBIOTICS"), QStringLiteral("BANDAGES"),
                           QStringLiteral("CATHETERS")}));
    // Value is 2.50 a piece: 2.5 x (1 + ... + n) per class.
    EXPECT_EQ(rowTexts(out, OutputRow::GroupFooter),
              QStringList({QStringLiteral("Total ANTIBIOTICS|2,050.00"),
                           QStringLiteral("Total BANDAGES|1,575.00"),
                           QStringLiteral("Total CATHETERS|2,587.50")}));
    // The grand total is 2,050.00 + 1,575.00 + 2,587.50 = 6,212.50. The subreport arrives at the
    // same sum, and at 40 + 35 + 45 = 120 items, because the test data holds only one location.
    const QStringList totals = rowTexts(out, OutputRow::Totals);
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals.at(0), QStringLiteral("GRAND TOTAL|6,212.50"));
    // The subreport shows every location by its own default.
    EXPECT_EQ(totals.at(1), QStringLiteral("ALL LOCATIONS|120|6,212.50"));
    EXPECT_TRUE(
        rowTexts(out, OutputRow::Detail)
            .contains(QStringLiteral("A001|ANTIBIOTICS ITEM 001|WARD ONE|03/15/2027|1|2.50|2.50")));

    const PaginatedReport &pages = report->pages();
    // The count is asserted before the loop since the expected "Page n of 3" texts build on it.
    ASSERT_EQ(pages.pages.size(), 3);
    for (int p = 0; p < pages.pages.size(); ++p) {
        const QStringList texts = pageTexts(pages.pages.at(p));
        // The column heading must be drawn afresh on each page, and exactly once: a count of 0
        // would mean it was not repeated, 2 that it was also repeated within the page.
        EXPECT_EQ(texts.count(QStringLiteral("Item Name")), 1) << "page " << p + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page %1 of 3").arg(p + 1)));
        EXPECT_TRUE(texts.contains(QStringLiteral("Stock on hand and value by classification")));
    }
    // Items are kept in drawing order, so the first text belongs to the top of the page header
    // and, two lines below, the last text belongs to the page footer.
    EXPECT_EQ(pageTexts(pages.pages.first()).first(),
              QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
    EXPECT_EQ(pageTexts(pages.pages.last()).last(), QStringLiteral("Page 3 of 3"));
    // The group tree has one entry for each classification, and its page numbers count from 1,
    // unlike the indexes into pages.pages. The third class begins on page 2 although the report
    // ends on page 3.
    ASSERT_EQ(pages.groupTree.size(), 3);
    EXPECT_EQ(pages.groupTree.at(0).page, 1);
    EXPECT_EQ(pages.groupTree.at(2).label, QStringLiteral("CATHETERS"));
    EXPECT_EQ(pages.groupTree.at(2).page, 2);
}

// Figures print in the workstation's form, as the windows show them: in columns, totals,
// placeholders, format() and joined texts alike, with quoted text left as written; the C locale
// prints them as it always did.
TEST_F(ReportRuntimeTest, FiguresPrintWithTheWorkstationsMarks)
{
    addStock();
    // The query selects constants, so the report has exactly one row whatever the tables hold. The
    // raw string needs its X delimiter because the text contains a closing bracket followed by a
    // quote, in the "quantity;(quantity)" pattern, which would end a plain raw string. The joining
    // operator is written as an entity because the text is XML.
    const QString figures = writeReport(QStringLiteral("figures.rpt"), QStringLiteral(R"X(
<report>
  <query>SELECT 1234.5 AS Amount, 1234.125 AS Qty, -2.5 AS Adjusted, 0.125 AS Share</query>
  <formula name="Joined">'Qty ' &amp; Qty &amp; ' at ' &amp; format(Amount, '#,##0.00')</formula>
  <reportHeader>
    <text>{Amount:"No. "#,##0.00} / {Qty:quantity} / {Share:0.0%} / {Joined} / {Adjusted}</text>
  </reportHeader>
  <columns>
    <column field="Qty" heading="Qty" format="quantity"/>
    <column field="Amount" heading="Amount" format="#,##0.00" total="sum"/>
    <column field="Adjusted" heading="Adjusted" format="quantity;(quantity)"/>
  </columns>
  <reportFooter><totals label="TOTAL"/></reportFooter>
</report>)X"));
    const QLocale before;
    // A value joined as it stands has no thousands mark, so Qty gives 1234.125, or 1234,125 in
    // German, while format() in the same formula adds the marks. The dot in the quoted "No. " is
    // left alone in both locales. The second section of "quantity;(quantity)" takes over the sign,
    // so -2.5 prints as (2.5).
    const struct {
        QLocale locale;
        const char *header;
        const char *row;
        const char *total;
        const char *classRow;
        const char *classTotal;
    } cases[] = {
        {QLocale::c(), "No. 1,234.50 / 1,234.125 / 12.5% / Qty 1234.125 at 1,234.50 / -2.5",
         "1,234.125|1,234.50|(2.5)", "TOTAL|1,234.50|",
         "A001|ANTIBIOTICS ITEM 001|WARD ONE|03/15/2027|1|2.50|2.50", "GRAND TOTAL|6,212.50"},
        {QLocale(QLocale::German, QLocale::Germany),
         "No. 1.234,50 / 1.234,125 / 12,5% / Qty 1234,125 at 1.234,50 / -2,5", "1.234,125|1.234,50|(2,5)",
         "TOTAL|1.234,50|", "A001|ANTIBIOTICS ITEM 001|WARD ONE|15.03.2027|1|2,50|2,50",
         "GRAND TOTAL|6.212,50"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // The report is opened anew for each locale, after the default is set, so no text made in
        // the previous round can be taken for this one.
        auto report = open(figures);
        const ReportOutput &out = report->output();
        const QStringList texts = pageTexts(report->pages().pages.first());
        EXPECT_TRUE(texts.contains(QLatin1String(c.header))) << texts.join(u'|').toStdString();
        EXPECT_EQ(rowTexts(out, OutputRow::Detail), QStringList{QLatin1String(c.row)});
        // The label takes the place of the first column, Amount is the only column with a total,
        // and the column after it leaves an empty cell, hence the bar at the end of the expected
        // text.
        EXPECT_EQ(rowTexts(out, OutputRow::Totals), QStringList{QLatin1String(c.total)});

        auto list = open(programReport(QStringLiteral("rptStockValueByClass.rpt")));
        list->parameterField(0).addCurrentValue(QStringLiteral("L1"));
        EXPECT_TRUE(rowTexts(list->output(), OutputRow::Detail).contains(QLatin1String(c.classRow)));
        // value(0) gives an empty string when there is no totals row, so a missing row shows as a
        // failed comparison and not as an index out of range.
        EXPECT_EQ(rowTexts(list->output(), OutputRow::Totals).value(0), QLatin1String(c.classTotal));
    }
    QLocale::setDefault(before);
}

// A period a window writes as text ("12/01/2026 to 12/15/2026") prints in the workstation's date
// form, as a date alone does; other texts print as written.
TEST_F(ReportRuntimeTest, APeriodWrittenAsTextPrintsInTheWorkstationsDateForm)
{
    // The definition has neither query nor columns: a report header with parameters alone still
    // has to make a page. The parameter is declared as text, so any date form in the output comes
    // from looking into the text.
    const QString path = writeReport(QStringLiteral("period.rpt"), QStringLiteral(R"X(
<report>
  <parameter name="@Period" type="text"/>
  <reportHeader><text>{@Period}</text><text>As of {@Period:mmmm d, yyyy}</text></reportHeader>
</report>)X"));
    const QLocale before;
    const QLocale german(QLocale::German, QLocale::Germany);
    // The text is rewritten only when both sides of the "to" are dates. "12/01/2026 to later"
    // therefore keeps even its first date as written. Where both are dates, a pattern is applied
    // to each end, a date written with a month name is recognised too, and a doubled blank before
    // the "to" is reduced to one.
    const struct {
        QLocale locale;
        const char *text;
        const char *plain;
        const char *patterned;
    } cases[] = {
        {QLocale::c(), "12/01/2026 to 12/15/2026", "12/01/2026 to 12/15/2026",
         "As of December 1, 2026 to December 15, 2026"},
        {german, "12/01/2026 to 12/15/2026", "01.12.2026 to 15.12.2026",
         "As of 01.12.2026 to 15.12.2026"},
        {german, "01-Dec-2026  to 15-Dec-2026", "01.12.2026 to 15.12.2026",
         "As of 01.12.2026 to 15.12.2026"},
        {german, "12/01/2026 to later", "12/01/2026 to later", "As of 12/01/2026 to later"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.text);
        QLocale::setDefault(c.locale);
        auto report = open(path);
        report->parameterField(0).addCurrentValue(QLatin1String(c.text));
        // The whole list is compared, so the page may hold these two texts and no others.
        EXPECT_EQ(pageTexts(report->pages().pages.first()),
                  QStringList({QLatin1String(c.plain), QLatin1String(c.patterned)}));
    }
    QLocale::setDefault(before);
}

// A German workstation's C library writes a decimal comma; the workbook still holds every
// figure in the file format's own form, each a number equal to what the report shows.
TEST_F(ReportRuntimeTest, ExportedFiguresAreNumbersUnderAGermanWorkstation)
{
    addStock();
    // The C library's number format and Qt's default locale are separate settings, and the test
    // switches both. This object is held to the end of the test, so the export and the reading of
    // the workbook run while it exists.
    const SheetNumbers::GermanCLibrary germanNumbers;
    // Skipping returns from the test here, before the Qt default is changed, so there is nothing
    // to restore on that path.
    if (!germanNumbers.ok())
        GTEST_SKIP() << "no German locale can be made on this machine";
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto report = open(programReport(QStringLiteral("rptStockValueByClass.rpt")));
    report->parameterField(0).addCurrentValue(QStringLiteral("L1"));
    const QString xlsx = dir.filePath(QStringLiteral("stock.xlsx"));
    exportXlsx(*report, xlsx);
    // The comparison with what the report shows is made before the default locale is set back, so
    // the report's texts are still read in the locale they were made in.
    const QStringList faults = SheetNumbers::faults(*report, xlsx);
    QLocale::setDefault(before);
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), std::string());
    // Item A001: 1 piece at 2.50; all three classes: 820 + 630 + 1,035 pieces at 2.50.
    const QStringList numbers = SheetNumbers::numberCells(xlsx);
    // Cell contents must use a decimal point and no thousands mark, whatever the locale: 2.5 and
    // 6212.5, where the printed report has 2,50 and 6.212,50.
    EXPECT_TRUE(numbers.contains(QStringLiteral("2.5"))) << numbers.join(u' ').toStdString();
    EXPECT_TRUE(numbers.contains(QStringLiteral("6212.5"))) << numbers.join(u' ').toStdString();
}

// Writes one filled report in three formats and reads each file back at the level of its bytes or
// XML, so the checks do not rely on the exporting code to interpret its own output.
TEST_F(ReportRuntimeTest, ExportsCarryThePagesFiguresAndDates)
{
    addStock();
    auto report = open(programReport(QStringLiteral("rptStockValueByClass.rpt")));
    report->parameterField(0).addCurrentValue(QStringLiteral("L1"));

    const QString pdf = dir.filePath(QStringLiteral("stock.pdf"));
    exportPdf(*report, pdf);
    QFile pf(pdf);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pf.readAll();
    EXPECT_TRUE(pdfBytes.startsWith("%PDF-"));
    EXPECT_TRUE(pdfBytes.trimmed().endsWith("%%EOF"));
    // Counts the page objects in the PDF. The lookahead leaves out "/Pages", the node that lists
    // them, and any longer name beginning with Page. Decoding as Latin-1 maps each byte to one
    // character, so compressed streams cannot upset the search.
    EXPECT_EQ(QString::fromLatin1(pdfBytes).count(
                  QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))),
              report->pageCount());

    const QString xlsx = dir.filePath(QStringLiteral("stock.xlsx"));
    exportXlsx(*report, xlsx);
    const QMap<QString, QByteArray> zip = readZipEntries(xlsx);
    ASSERT_TRUE(zip.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Shared strings by index, then each cell by its reference.
    QStringList strings;
    // A cell refers to a shared string by its position, and here that position is the number of
    // text elements read before it. This holds as long as each shared string has a single text
    // element.
    QXmlStreamReader ss(zip.value(QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    }
    struct Cell {
        QString type;
        QString value;
        int style = 0;
    };
    QMap<QString, Cell> cells;
    QXmlStreamReader sheet(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Kept outside the loop because the value element arrives as a later event than its cell, and
    // it has to be stored under the reference read last.
    QString ref;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value(QLatin1String("r")).toString();
            cells[ref].type = sheet.attributes().value(QLatin1String("t")).toString();
            cells[ref].style = sheet.attributes().value(QLatin1String("s")).toInt();
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            // Type "s" means that the value is an index into the shared strings, so it is replaced
            // by the text. For any other type the raw value is kept.
            cells[ref].value = cells[ref].type == QLatin1String("s") ? strings.value(v.toInt()) : v;
        }
    }
    // Find the row of item A001 and the grand total row by their texts.
    QString itemRow, totalRow;
    // Dropping the first character turns a reference such as "G45" into its row, "45". That is
    // right for columns A to Z, and the report's seven columns end at G.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QString row = it.key().mid(1);
        if (it.value().value == QLatin1String("A001"))
            itemRow = row;
        if (it.value().value == QLatin1String("GRAND TOTAL"))
            totalRow = row;
    }
    ASSERT_FALSE(itemRow.isEmpty());
    ASSERT_FALSE(totalRow.isEmpty());
    // The letters follow the order of the report's columns: expiry date in D, pieces on hand in E,
    // unit cost in F and value in G.
    const Cell onHand = cells.value(QStringLiteral("E") + itemRow);
    const Cell value = cells.value(QStringLiteral("G") + itemRow);
    const Cell expiry = cells.value(QStringLiteral("D") + itemRow);
    const Cell total = cells.value(QStringLiteral("G") + totalRow);
    EXPECT_TRUE(onHand.type.isEmpty()); // a number, not a text
    EXPECT_EQ(onHand.value.toDouble(), 1.0);
    EXPECT_EQ(value.value.toDouble(), 2.5);
    EXPECT_TRUE(total.type.isEmpty());
    EXPECT_EQ(total.value.toDouble(), 6212.5);
    // Dates are day numbers with a date format.
    EXPECT_TRUE(expiry.type.isEmpty());
    // Spreadsheet day numbers count from 30 December 1899, which makes 15 March 2027 day 46461.
    // toLongLong gives 0 for a text with a fraction, so a time of day left in the cell would fail
    // here as well.
    EXPECT_EQ(expiry.value.toLongLong(), QDate(1899, 12, 30).daysTo(QDate(2027, 3, 15)));
    const QByteArray styles = zip.value(QStringLiteral("xl/styles.xml"));
    // A day number looks like a date only through its number format, so the patterns must appear
    // in the style sheet of the workbook.
    EXPECT_TRUE(styles.contains("formatCode=\"mm/dd/yyyy\""));
    EXPECT_TRUE(styles.contains("formatCode=\"#,##0.00\""));

    const QString rtf = dir.filePath(QStringLiteral("stock.rtf"));
    exportRtf(*report, rtf);
    QFile rf(rtf);
    ASSERT_TRUE(rf.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rf.readAll();
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf1"));
    // Walks the braces as an RTF reader would: every group must close, and the outermost one only
    // at the end of the file.
    int depth = 0;
    bool closedEarly = false;
    for (qsizetype i = 0; i < rtfBytes.size(); ++i) {
        const char ch = rtfBytes.at(i);
        if (ch == '\\') {
            ++i; // an escaped brace or backslash
            continue;
        }
        if (ch == '{')
            ++depth;
        // The decrement happens for each closing brace, and the rest of the file is looked at only
        // when the depth reaches 0. In "{a}{b}" the first closing brace brings it to 0 with "{b}"
        // still to come, which counts as closed too early.
        if (ch == '}' && --depth == 0 && rtfBytes.mid(i + 1).trimmed().size() > 0)
            closedEarly = true;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(closedEarly);
    EXPECT_TRUE(rtfBytes.contains("Total CATHETERS"));
    EXPECT_TRUE(rtfBytes.contains("6,212.50"));
    // The control word marks the heading row that a word processor repeats on each page, and the
    // field on the next line lets it number the pages itself, since an RTF file has no fixed pages
    // of its own.
    EXPECT_TRUE(rtfBytes.contains("\\trhdr"));
    EXPECT_TRUE(rtfBytes.contains("{\\field{\\*\\fldinst PAGE}"));
}

// A heading cut inside a word ("Undelivere/d") reads as two words: every heading of every report
// fits its column at the report's font, or breaks only at its blanks (headings wrap in every
// column; a data column is not narrowed to keep a heading on one line).
TEST(ReportFilesTest, ColumnHeadingsFitTheirColumns)
{
    QStringList faults;
    int files = 0;
    const QDir folder(QStringLiteral(ZEV_PROGRAM_FOLDER "/Reports"));
    QDirIterator it(folder.path(), {QStringLiteral("*.rpt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        // The definition is only parsed, never filled, so neither database nor parameters are
        // needed to check the headings.
        const auto def = parseReportFile(path);
        // QPageSize gives the upright size, so the sides are exchanged for landscape. The line
        // width below is what the margins leave of it, in points.
        QSizeF page = QPageSize(def->pageSize).size(QPageSize::Point);
        if (def->orientation == QPageLayout::Landscape)
            page.transpose();
        const double line = page.width() - def->margins.left() - def->margins.right();
        const QFont font = reportFont(TextStyle::Bold, def->fontSize);
        const auto check = [&](const ReportDefinition &d) {
            // Column widths are relative units, so the total is needed before any one of them
            // means a length. On a line of 500 points, a column of 5 units out of 50 gets 50
            // points.
            double total = 0;
            for (const ColumnDef &c : d.columns)
                total += c.width;
            // Whether the heading prints well in `width` points.
            const auto fits = [&](const ColumnDef &c, double width) {
                // Joining the wrapped lines with blanks gives back the heading only if each break
                // fell at a blank. "Undelivered" cut inside the word comes back as "Undelivere d"
                // and does not match. simplified() evens out repeated blanks in the original
                // before comparing.
                const QStringList lines = wrapText(c.heading, font, width);
                return lines.join(QLatin1Char(' ')) == c.heading.simplified();
            };
            for (const ColumnDef &c : d.columns) {
                // The renderer keeps 2 points clear inside each edge.
                const double width = c.width / total * line - 4;
                if (c.heading.isEmpty() || fits(c, width))
                    continue;
                // Narrows down the least width that works by halving: low stays at a width that
                // fails, and high moves down whenever the middle fits. It stops within 0.05
                // points.
                double low = width, high = line;
                while (high - low > 0.05)
                    (fits(c, (low + high) / 2) ? high : low) = (low + high) / 2;
                // The width found is turned back into the units of the definition, with the 4
                // points of clearance added and the total of the columns taken as unchanged. The
                // message can then be compared directly with the width in the file.
                faults << QStringLiteral("%1: \"%2\" as %3, width %4 needs %5")
                              .arg(folder.relativeFilePath(path), c.heading,
                                   wrapText(c.heading, font, width).join(QLatin1Char('/')))
                              .arg(c.width)
                              .arg((high + 4) / line * total, 0, 'f', 2);
            }
        };
        check(*def);
        // Subreports are measured on the line and in the font of the main report, so their own
        // columns share out that same width.
        for (const auto &sub : def->subreports)
            check(*sub);
    }
    // Without this a wrong or empty folder would give no faults and the test would pass with
    // nothing checked.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Keeps each text a painter draws with the font it was drawn in, at 72 dots an inch (a point
// a dot), as a PDF page would show it.
class TextRecorder : public QPaintDevice
{
public:
    // The font is kept beside the text because shrinking shows only there: a figure drawn whole
    // has the same text at any size.
    struct Drawn {
        QString text;
        QFont font;
    };
    QList<Drawn> drawn;

    // QPaintDevice declares this method const but wants a pointer to a modifiable engine, which is
    // why the engine member is mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // The sizes must agree with one another, as Qt works out resolutions from them: 1000 dots at
    // 72 to the inch are 13.89 inches, or 353 millimetres. At this resolution one dot is one
    // point.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 353;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    // Accepts whatever the painter sends and throws all of it away except text. The font is taken
    // from the text item itself, so state changes such as a new font or pen need no handling.
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(TextRecorder &owner) : m_owner(owner) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        // Each text item handed over by the painter becomes one entry, so a string drawn in one
        // piece gives exactly one, on which the painter test relies.
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            m_owner.drawn.append({item.text(), item.font()});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder &m_owner;
    };
    // Bound to the device it lives in by reference, so entries land in the list of the recorder
    // being painted on.
    mutable Engine m_engine{*this};
};

// A total wider than its column ("46,525…" under a Beg. Value of 8 units) is drawn whole,
// smaller, within the column; a name too long for its column is still cut there.
TEST(ReportPainterTest, AFigureTooWideForItsColumnIsDrawnWholeAndSmaller)
{
    // Brackets, a leading minus bracket pair or German marks do not stop a text from counting as a
    // figure. The last case is a name, which may lose its end; a figure may not, since a shortened
    // number reads as a different one.
    const struct {
        const char *text;
        TextStyle style;
        bool whole;
    } cases[] = {
        {"297,393.40", TextStyle::Bold, true},
        {"(21,623.50)", TextStyle::Normal, true},
        {"1.234.567,89", TextStyle::Bold, true},
        {"CENTRAL SUPPLY WAREHOUSE", TextStyle::Normal, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        PaginatedReport report;
        report.pageSize = QSizeF(842, 595);
        report.fontSize = 7;
        PageItem item;
        // The column is 34 points wide, too narrow for any of the texts at the report's font size
        // of 7, so every case has to be either shrunk or cut.
        item.rect = QRectF(100, 100, 34, 10);
        item.text = QString::fromUtf8(c.text);
        item.align = Qt::AlignRight;
        item.style = c.style;
        report.pages.append(ReportPage{{item}});

        TextRecorder device;
        QPainter painter(&device);
        paintReportPage(painter, report, 0, 1);
        painter.end();

        // Asserted because first() on an empty list is not allowed, which is what a page with
        // nothing drawn would lead to.
        ASSERT_EQ(device.drawn.size(), 1);
        const auto &drawn = device.drawn.first();
        // For a name it is enough that the drawn text differs from the full one; where exactly it
        // is cut is left open.
        if (!c.whole) {
            EXPECT_NE(drawn.text, item.text);
            continue;
        }
        EXPECT_EQ(drawn.text, item.text);
        EXPECT_LT(drawn.font.pointSizeF(), reportFont(c.style, 7).pointSizeF());
        // The metrics are taken for the recording device, so the width comes out in points like
        // the rectangle. Metrics without a device would use the screen's resolution and could not
        // be compared with it.
        EXPECT_LE(QFontMetricsF(drawn.font, &device).horizontalAdvance(drawn.text),
                  item.rect.width());
    }
}

TEST_F(ReportRuntimeTest, GroupsBreakPagesAndStayTogetherWhereTheyFit)
{
    addStock();
    // 40, 35 and 45 items; a page holds about 55 rows.
    const auto pagesOf = [&](const QString &attributes, const QString &fontSize) {
        const QString path = writeReport(
            QStringLiteral("groups.rpt"),
            QStringLiteral(
                "<report fontSize=\"%2\"><query>SELECT c.ItemClassificationName AS Class, "
                "m.ItemID, m.ItemName FROM tbInvMaster m JOIN tbInvClassification c ON "
                "c.ItemClassificationID = m.ItemClassificationID ORDER BY Class, m.ItemID"
                "</query><columns><column field=\"ItemID\" heading=\"Code\"/>"
                "<column field=\"ItemName\" heading=\"Name\" width=\"4\"/></columns>"
                "<group field=\"Class\" footer=\"End of {Class}\" %1/>"
                "<pageFooter><text>Page {PageNumber}</text></pageFooter></report>")
                .arg(attributes, fontSize));
        auto report = open(path);
        // For each class, the pages of its heading and of its closing line.
        QStringList out;
        for (const QString &cls : {QStringLiteral("ANTIBIOTICS"), QStringLiteral("BANDAGES"),
                                   QStringLiteral("CATHETERS")}) {
            // Zero stays if the text is never found, so a lost heading shows as "0" in the result.
            // contains() matches whole texts, so neither "ANTIBIOTICS ITEM 001" nor "End of
            // ANTIBIOTICS" is taken for the heading.
            int from = 0, to = 0;
            for (int p = 0; p < report->pages().pages.size(); ++p) {
                const QStringList texts = pageTexts(report->pages().pages.at(p));
                if (texts.contains(cls))
                    from = p + 1;
                if (texts.contains(QStringLiteral("End of ") + cls))
                    to = p + 1;
            }
            out << QStringLiteral("%1-%2").arg(from).arg(to);
        }
        out << QString::number(report->pageCount());
        return out.join(QLatin1Char(' '));
    };
    // At 9 points the first class fits on page 1 and the second begins below it and runs over.
    // Keeping groups together moves the second to page 2, and the third then needs page 3.
    // Breaking before or after each group gives the same picture here, because no class is longer
    // than a page.
    const struct {
        const char *attributes;
        const char *fontSize;
        const char *pages; // of each class's heading and closing line, then the page count
    } cases[] = {
        {"", "9", "1-1 1-2 2-3 3"},
        {"keepTogether=\"true\"", "9", "1-1 2-2 3-3 3"},
        {"pageBreak=\"before\"", "9", "1-1 2-2 3-3 3"},
        {"pageBreak=\"after\"", "9", "1-1 2-2 3-3 3"}, // and no empty page after the last
        {"pageBreak=\"none\" keepTogether=\"false\"", "9", "1-1 1-2 2-3 3"},
        // A group taller than a page is not moved: it starts where it would anyway.
        {"keepTogether=\"true\"", "15", "1-2 2-3 3-4 4"},
        {"", "15", "1-2 2-3 3-4 4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pagesOf(QLatin1String(c.attributes), QLatin1String(c.fontSize)).toStdString(),
                  c.pages)
            << c.attributes << " at " << c.fontSize;
    }
}

// However many rows fill the page, a group's subtotal line and the grand total end the page with
// the group's last row, or move to the next page with it: never alone atop a page.
TEST_F(ReportRuntimeTest, FootersStayWithTheirGroupsLastRow)
{
    addStock();
    // The range runs from a report that fits on one page to one that clearly does not, a row at a
    // time, so that the page edge falls once at every position near the subtotal and the grand
    // total. The constant Grp puts all rows into one group.
    for (int n = 40; n <= 80; ++n) {
        const QString path = writeReport(
            QStringLiteral("footers.rpt"),
            QStringLiteral(
                "<report><query>SELECT 'ALL' AS Grp, i.ItemID, i.OnHand FROM tbInvent i "
                "ORDER BY i.ItemID LIMIT %1</query><columns><column field=\"ItemID\" "
                "heading=\"Code\"/><column field=\"OnHand\" heading=\"On Hand\" "
                "format=\"0\" total=\"sum\"/></columns><group field=\"Grp\" "
                "footer=\"Total {Grp}\"/><reportFooter><totals label=\"GRAND TOTAL\"/>"
                "</reportFooter><pageFooter><text>Page {PageNumber}</text></pageFooter></report>")
                .arg(n));
        const auto report = open(path);
        const QList<ReportPage> &pages = report->pages().pages;
        int details = 0;
        // Counts the detail texts on the last page. At least one must be there, or the two total
        // lines would stand on it by themselves.
        for (const PageItem &item : pages.last().items)
            details += item.rowKind == OutputRow::Detail && !item.text.isEmpty() ? 1 : 0;
        const QStringList last = pageTexts(pages.last());
        EXPECT_TRUE(last.contains(QStringLiteral("Total ALL")) &&
                    last.contains(QStringLiteral("GRAND TOTAL")))
            << n << " rows";
        EXPECT_GT(details, 0) << n << " rows";
        // Fixes the lower end of the range: at 40 rows nothing has been pushed to a second page,
        // neither by the totals nor by the rule that keeps them with the last row.
        if (n == 40) { // all of it fits on one page
            EXPECT_EQ(pages.size(), 1);
        }
    }
}

// Expressions are parsed and their names resolved while the file is opened, as far as that is
// possible without data: syntax, functions, parameters, group fields and references from formula
// to formula. None of the cases in the table reaches the query.
TEST_F(ReportRuntimeTest, FormFaultsAreRefusedWithTheFileAndLineNamed)
{
    addStock();
    const QString query = QStringLiteral(
        "<query>SELECT i.ItemID, i.OnHand, m.ItemClassificationID AS Class FROM tbInvent i JOIN "
        "tbInvMaster m ON m.ItemID = i.ItemID ORDER BY Class</query>");
    const struct {
        const char *name;
        QString body;
        const char *problem;
    } cases[] = {
        {"syntax.rpt", QStringLiteral("\n<formula name=\"Twice\">OnHand *</formula>"),
         "line 2: in \"OnHand *\": the expression ends where a value is missing."},
        {"function.rpt",
         QStringLiteral("<detail>\n<text if=\"round(OnHand) > 1\">x</text>"
                        "</detail>"),
         "line 2: in \"round(OnHand) > 1\": unknown function \"round\"."},
        {"group.rpt",
         QStringLiteral("<columns><column field=\"ItemID\"/></columns><group "
                        "field=\"Class\"/>\n<formula name=\"T\">sum(OnHand, "
                        "Supplier)</formula>"),
         "line 2: in \"sum(OnHand, Supplier)\": \"Supplier\" is not the field of a group."},
        {"circle.rpt",
         QStringLiteral("<formula name=\"A\">B + 1</formula>\n<formula "
                        "name=\"B\">A * 2</formula>"),
         "line 1: the formula \"A\" uses itself."},
        {"nested.rpt",
         QStringLiteral("<formula name=\"T\">sum(OnHand)</formula>\n<formula "
                        "name=\"U\">count(T)</formula>"),
         "line 2: in \"count(T)\": the formula \"T\" sums or counts, and cannot stand inside "
         "another."},
        {"parameter.rpt",
         QStringLiteral("<columns>\n<column field=\"ItemID\" if=\"@Nope = 1\"/>"
                        "</columns>"),
         "line 2: in \"@Nope = 1\": @Nope names no declared parameter."},
        {"pagenumber.rpt",
         QStringLiteral("<reportFooter>\n<text if=\"PageNumber = 1\">x</text>"
                        "</reportFooter>"),
         "PageNumber belongs in the texts of the page header or page footer."},
        {"shape.rpt",
         QStringLiteral("<reportFooter><section>\n<circle/></section>"
                        "</reportFooter>"),
         "line 2: <circle> is not allowed in <section>."},
        {"box.rpt",
         QStringLiteral("<reportFooter><section>\n<box x=\"0\" y=\"0\"/></section>"
                        "</reportFooter>"),
         "line 2: a <box> needs a height."},
        {"wrap.rpt",
         QStringLiteral("<reportFooter>\n<text wrap=\"yes\">x</text>"
                        "</reportFooter>"),
         "line 2: wrap must be true or false."},
        {"break.rpt",
         QStringLiteral("<columns><column field=\"ItemID\"/></columns>\n<group "
                        "field=\"Class\" pageBreak=\"between\"/>"),
         "line 2: pageBreak must be before, after or none."},
        {"link.rpt",
         QStringLiteral("<reportFooter><subreport name=\"S\">\n<parameter "
                        "name=\"@X\" value=\"Qty +\"/></subreport></reportFooter>"),
         "line 2: in \"Qty +\": the expression ends where a value is missing."},
    };
    for (const auto &c : cases) {
        const QString path =
            writeReport(QLatin1String(c.name),
                        QStringLiteral("<report>") + query + c.body + QStringLiteral("</report>"));
        try {
            Report::open(path);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Report file \"%1\"").arg(path)))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QLatin1String(c.problem))) << e.text().toStdString();
        }
    }
    // A name that is neither a formula nor in the data is found when the report fills.
    const QString fill =
        writeReport(QStringLiteral("fill.rpt"),
                    QStringLiteral("<report><query>SELECT ItemID FROM tbInvMaster</query>\n"
                                   "<formula name=\"Value\">Price * 2</formula>"
                                   "<columns><column field=\"Value\"/></columns></report>"));
    // Opening must succeed, because whether Price exists is known only once the query has returned
    // its columns. The call therefore stands outside the try block.
    auto report = open(fill);
    try {
        report->output();
        ADD_FAILURE() << "an unknown name filled";
    } catch (const ReportError &e) {
        // The whole message is compared, with both sides in lower case, since the list of columns
        // in it comes back in the case the database server uses.
        EXPECT_EQ(e.text().toLower(),
                  QStringLiteral("Report file \"%1\", line 2: in \"Price * 2\": \"Price\" is no "
                                 "formula and not in its data (its query gives ItemID).")
                      .arg(fill)
                      .toLower());
    }
}

// Checks the scope of each aggregate, meaning which rows it covers depending on its arguments and
// on the place where the formula is printed.
TEST_F(ReportRuntimeTest, SumsCountsAndRunningTotalsFollowTheirGroups)
{
    addStock();
    // Two classes, the first three items of each: on hand 1, 2, 3 at 2.50.
    const QString path = writeReport(
        QStringLiteral("totals.rpt"),
        QStringLiteral(
            "<report><query>SELECT m.ItemClassificationID AS Class, i.ItemID, i.OnHand, "
            "i.AverageCost FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID WHERE "
            "m.ItemClassificationID IN ('A', 'B') AND i.OnHand IN (1, 2, 3) ORDER BY Class, "
            "i.ItemID"
            "</query>"
            "<formula name=\"Value\">OnHand * AverageCost</formula>"
            "<formula name=\"Share\">Value / sum(Value) * 100</formula>"
            "<columns><column field=\"ItemID\"/><column field=\"Value\" format=\"0.00\"/>"
            "<column field=\"Running\" format=\"0.00\"/><column field=\"InClass\"/>"
            "<column field=\"Share\" format=\"0.0\"/></columns>"
            "<formula name=\"Running\">runningSum(Value)</formula>"
            "<formula name=\"InClass\">runningCount(*, Class) &amp; ' of ' &amp; "
            "count(ItemID, Class)</formula>"
            "<group field=\"Class\" header=\"{Class}: {ClassValue:0.00} in {Lines} items\">"
            "<groupFooter><text>{Class} to date {Running:0.00}</text></groupFooter></group>"
            "<formula name=\"ClassValue\">sum(Value)</formula>"
            "<formula name=\"Lines\">count()</formula>"
            "<reportFooter><text>All: {ClassValue:0.00} in {Lines} items</text>"
            "</reportFooter></report>"));
    auto report = open(path);
    const ReportOutput &out = report->output();
    // In a group header sum(Value) and count() cover that group: 2.50 + 5.00 + 7.50 = 15.00 over 3
    // items. The report footer prints the same two formulas over all rows, 30.00 over 6.
    EXPECT_EQ(rowTexts(out, OutputRow::GroupHeader),
              QStringList(
                  {QStringLiteral("A: 15.00 in 3 items"), QStringLiteral("B: 15.00 in 3 items")}));
    // In a detail row a sum without a group covers the whole report, so the first share is 2.50 /
    // 30.00, or 8.3 percent. runningSum without a group carries on from 15.00 to 17.50 at the
    // second class, while runningCount with Class starts again at 1.
    EXPECT_EQ(rowTexts(out, OutputRow::Detail),
              QStringList({QStringLiteral("A001|2.50|2.50|1 of 3|8.3"),
                           QStringLiteral("A002|5.00|7.50|2 of 3|16.7"),
                           QStringLiteral("A003|7.50|15.00|3 of 3|25.0"),
                           QStringLiteral("B001|2.50|17.50|1 of 3|8.3"),
                           QStringLiteral("B002|5.00|22.50|2 of 3|16.7"),
                           QStringLiteral("B003|7.50|30.00|3 of 3|25.0")}));
    // Text rows of the group footers and of the report footer are of the same kind, so one pass in
    // output order collects all three lines.
    QStringList lines;
    for (const OutputRow &r : out.body) {
        if (r.kind == OutputRow::Text)
            lines << r.pieces.first().text;
    }
    // A running total printed in a group footer has the value it reached at the group's last row:
    // 15.00 after the first class and 30.00, not 15.00, after the second.
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("A to date 15.00"), QStringLiteral("B to date 30.00"),
                           QStringLiteral("All: 30.00 in 6 items")}));
}
