/*
 * Runs the report openers, subreport fillers, viewers, print, PDF and export paths against small
 * report files written on the spot and against the program's own reports. The openers put their
 * result into the shared CurrentReport, so a test opens a report first and then fills its
 * subreports, shows it, prints it or reads its values back. Printing, modal dialogs and the
 * viewers' host area go through replaceable handlers, which lets a test act as the user without a
 * real window loop. These handlers, CurrentReport, the environment and the settings are shared by
 * the whole process, so the fixture puts them back after a test.
 */
#include "core/hospital.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/db/procedures.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportprinting.h"
#include "platform/reports/reportview.h"
#include "platform/settings/settingsstore.h"
#include "reporting/engine/frmreportviewer.h"
#include "reporting/engine/frmreportviewermodal.h"
#include "reporting/engine/reportengine.h"
#include "support/fixedclock.h"
#include "support/loggedin.h"
#include "support/longwork.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "zipentries.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace
{

// A report with one parameter field of each kind the openers convert for, and two subreports
// of the same name.
const char *kParamsReport = R"(<report>
  <parameter name="@Num" type="number"/>
  <parameter name="@Cur" type="currency"/>
  <parameter name="@Flag" type="boolean"/>
  <parameter name="@When" type="date"/>
  <parameter name="@Name" type="text"/>
  <parameter name="@SupplierCode" type="text"/>
  <parameter name="SupplierID" type="text"/>
  <parameter name="@Stamp" type="datetime"/>
  <reportHeader><text>{ReportText1}|{ReportText2}</text></reportHeader>
  <reportFooter>
    <subreport name="Free">
      <parameter name="@Qty" type="number"/>
      <parameter name="@Note" type="text"/>
      <parameter name="@On" type="date"/>
      <parameter name="@Price" type="currency"/>
    </subreport>
    <subreport name="Free">
      <parameter name="@Qty" type="number"/>
    </subreport>
  </reportFooter>
</report>)";

// Fixture for the report tests on top of the logged-in session. It redirects the user's folders to
// temporary ones, records printing instead of doing it, and turns report results into string
// lists, so that a whole parameter set or report body can be compared in one expectation.
class ReportEngineTest : public LoggedInTest
{
protected:
    // The old environment values are read before they are overwritten, because TearDown needs them
    // to restore the process. The redirection has to be in place before a test asks for a standard
    // folder, since the paths are worked out from these variables.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // Exported files and PDFs go to this run's own folders.
        m_oldHome = qgetenv("HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        // On Unix QStandardPaths derives the documents folder from HOME and the application data
        // folder from XDG_DATA_HOME. With both pointing into the temporary folder, a test can
        // expect an export folder to start out empty.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE");
        // Takes the place of the printer: it notes the report's name and whether the print dialog
        // was asked for, and returns true so that the caller carries on as after a successful
        // print.
        ReportPrinting::setHandler([this](Report &report, bool ask) {
            printed.append({report.name(), ask});
            return true;
        });
        // The base name matters: it becomes the report name rptParams, which the tests later
        // expect in the print record and at the start of the exported file names.
        paramsPath = write(QStringLiteral("rptParams.rpt"), QLatin1String(kParamsReport));
    }

    // Undoes what SetUp and the tests changed outside the fixture object. The next test in the
    // same process would otherwise inherit a report, a client name or a handler from this one.
    void TearDown() override
    {
        CurrentReport.reset();
        hospital().ClientName.clear();
        ReportPrinting::setHandler({});
        ModalRunner::setHandler({});
        // The host callbacks set by the tests hold a reference to a QMdiArea local to the test
        // body. That area is gone by now, so the callback must be dropped before anything can ask
        // for a host again.
        setReportViewerHost({});
        // Only the PDF test switches this setting on. Putting it back to 0 keeps the fixed PDF
        // folder in force for later tests.
        SettingsStore::setValue(QStringLiteral("UsePDF"), QStringLiteral("0"));
        setProgramFolder(QString());
        qputenv("HOME", m_oldHome);
        qputenv("XDG_DATA_HOME", m_oldData);
        LoggedInTest::TearDown();
    }

    // Writes a text as UTF-8 into the temporary folder and returns its full path. An existing file
    // of that name is replaced, and the local QFile closes on return, so the content is on disk
    // before the caller opens the path.
    QString write(const QString &name, const QString &text)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

    // The location is looked up at the call, so it follows the redirected environment. The folder
    // is only named, not created.
    QString dataFolder(const QString &sub) const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(sub);
    }

    // Returns bare names without their folder. A folder that does not exist gives an empty list,
    // so a test can check that nothing was exported without creating the folder first.
    static QStringList fileNames(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files);
    }

    // Renders the parameter fields in report order as type and text. The type is part of the text
    // so that a number 7 (double:7) and a text 7 (QString:7) do not compare equal.
    static QStringList values(Report &r)
    {
        QStringList out;
        for (int k = 0; k < r.parameterFieldCount(); ++k) {
            const ParameterField &f = r.parameterField(k);
            const QVariant v = f.currentValue();
            // A field without a current value becomes a dash, while one holding an empty text
            // becomes "QString:". The openers treat the two cases differently, so the tests must
            // be able to tell them apart.
            out << (!f.hasCurrentValue()
                        ? QStringLiteral("-")
                        : QStringLiteral("%1:%2").arg(QLatin1String(v.typeName()), v.toString()));
        }
        return out;
    }

    // Reduces the report body to its detail rows, with the cells joined by a bar. Group headers
    // and totals are skipped, so an expected list holds just the data rows in output order.
    static QStringList detailTexts(Report &r)
    {
        QStringList rows;
        for (const OutputRow &row : r.output().body) {
            if (row.kind != OutputRow::Detail)
                continue;
            QStringList cells;
            for (const OutputCell &c : row.cells)
                cells << c.text;
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // Both folders are members, so they are removed with the fixture object, after TearDown has
    // finished with the paths in them.
    QTemporaryDir home;
    QTemporaryDir files;
    QString paramsPath;
    // One entry per print, in order: the report's name and whether the print dialog was to be
    // shown.
    QList<QPair<QString, bool>> printed;

private:
    QByteArray m_oldHome;
    QByteArray m_oldData;
};

// The viewer windows that a host area holds, in the order they were shown.
QList<frmReportViewer *> viewers(QMdiArea &area)
{
    QList<frmReportViewer *> out;
    // Creation order keeps the first window shown at index 0 whichever window is active. A
    // sub-window that holds another kind of widget would appear as a null entry, so the host areas
    // here should receive report viewers only.
    for (QMdiSubWindow *sub : area.subWindowList(QMdiArea::CreationOrder))
        out << qobject_cast<frmReportViewer *>(sub->widget());
    return out;
}

} // namespace

// Values are matched to fields by position and converted to the type the field declares. A short
// list leaves the remaining fields without a value, and surplus values are dropped without an
// error.
TEST_F(ReportEngineTest, OpenMainReportConvertsValuesByPositionAndFieldType)
{
    // In the "each kind" row, -1 becomes true for @Flag, 12/10/2026 is read month first as 10
    // December, and the number 42 turns into text for @Name. The two supplier fields come out with
    // a trailing space, S001 as "S001 ", while @Name gets none. OpenMainReport2 fills the same two
    // fields without that space, so the expectations of the two tests must not be aligned with
    // each other.
    const struct {
        const char *name;
        QVariantList given;
        QStringList expected;
    } cases[] = {
        {"none", {}, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        {"each kind",
         {QStringLiteral("12.5"), 7, -1, QStringLiteral("12/10/2026"), 42, QStringLiteral("S001"),
          QStringLiteral("S002"), QStringLiteral("2026-12-10 08:00")},
         {"double:12.5", "double:7", "bool:true", "QDate:2026-12-10", "QString:42", "QString:S001 ",
          "QString:S002 ", "QDateTime:2026-12-10T08:00:00.000"}},
        {"grouped number and false",
         {QStringLiteral("1,250.75"), 0, QStringLiteral("0"), QDate(2027, 1, 31)},
         {"double:1250.75", "double:0", "bool:false", "QDate:2027-01-31", "-", "-", "-", "-"}},
        {"one value", {5}, {"double:5", "-", "-", "-", "-", "-", "-", "-"}},
        {"extra values ignored",
         {1, 2, true, QDate(2026, 1, 1), QStringLiteral("a"), QStringLiteral("b"),
          QStringLiteral("c"), QDateTime(QDate(2026, 1, 1), QTime(9, 0)), 9, 10},
         {"double:1", "double:2", "bool:true", "QDate:2026-01-01", "QString:a", "QString:b ",
          "QString:c ", "QDateTime:2026-01-01T09:00:00.000"}},
    };
    for (const auto &c : cases) {
        // Set to a value other than 0 before the call, so that the check at the end of the loop
        // proves the opener itself resets the mode.
        reportEngine().MasterInvListMode = 2;
        OpenMainReport(paramsPath, c.given);
        // Stops the test here if no report was opened, because the next line dereferences it.
        ASSERT_TRUE(CurrentReport) << c.name;
        EXPECT_EQ(values(*CurrentReport), c.expected) << c.name;
        EXPECT_EQ(reportEngine().MasterInvListMode, 0);
    }
    // Reads the report opened in the last round of the loop. The two report texts take the
    // hospital's name and address, and the header line below shows them put into {ReportText1} and
    // {ReportText2}.
    EXPECT_EQ(CurrentReport->reportText(1), hospital().HospitalName);
    EXPECT_EQ(CurrentReport->reportText(2), hospital().HospitalAddress);
    EXPECT_EQ(CurrentReport->output().reportHeader.first().pieces.first().text,
              QStringLiteral("ST. AGATHA GENERAL HOSPITAL|1200 RIVERSIDE AVENUE"));
}

// Covers three ways an opener can fail and what each leaves in CurrentReport. A missing file or an
// unreadable layout keeps the previous report, while a value that does not convert is found only
// after the new report has taken its place.
TEST_F(ReportEngineTest, OpenMainReportErrorsNameTheirLine)
{
    // Gives the loop a report to start from, so that "kept" and "replaced" can be told apart by
    // comparing pointers.
    OpenMainReport(paramsPath);
    const QString missing = files.filePath(QStringLiteral("rptNowhere.rpt"));
    const struct {
        QString path;
        QVariantList given;
        QString text;
        bool replaced;
    } cases[] = {
        {missing,
         {},
         QStringLiteral("File not found: ") + missing +
             QStringLiteral("\r\nin prjStockroom.modZevororoz.OpenMainReport at line 102"),
         false},
        {paramsPath,
         {QStringLiteral("abc")},
         QStringLiteral("Type mismatch\r\nin prjStockroom.modZevororoz.OpenMainReport at line 138"),
         true},
        {write(QStringLiteral("bad.rpt"), QStringLiteral("<report><oops/></report>")),
         {},
         QStringLiteral("line 1: <oops> is not allowed in <report>.\r\n"
                        "in prjStockroom.modZevororoz.OpenMainReport at line 114"),
         false},
    };
    for (const auto &c : cases) {
        const Report *before = CurrentReport.get();
        try {
            OpenMainReport(c.path, c.given);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const AppError &e) {
            // The literal is too large for a signed 32-bit integer. The cast gives the negative
            // number that e.number() is compared with, -2147221404.
            EXPECT_EQ(e.number(), qint32(0x80040064));
            EXPECT_EQ(e.source(), QStringLiteral("prjStockroom.modZevororoz.OpenMainReport"));
            // Only the end of the text is compared, which leaves room for a lead-in before the
            // expected part.
            EXPECT_TRUE(e.text().endsWith(c.text)) << e.text().toStdString();
        }
        EXPECT_EQ(CurrentReport.get() != before, c.replaced);
    }
}

// Values are looked up by the field's name in upper case, so the order and number of entries do
// not matter. A date that cannot be read leaves the field without a value instead of raising an
// error.
TEST_F(ReportEngineTest, OpenMainReport2TakesValuesByUpperCaseName)
{
    // An empty dictionary leaves the fields untouched, whereas a single entry is enough to give
    // the other number fields 0 and the other text fields an empty text. Flags and dates without
    // an entry stay without a value. Numbers are read as far as they go, so " 12.5kg" gives 12.5,
    // and a date without a time gives midnight in a datetime field.
    const struct {
        const char *name;
        QVariantMap given;
        QStringList expected;
    } cases[] = {
        {"empty dictionary", {}, {"-", "-", "-", "-", "-", "-", "-", "-"}},
        // Every field is visited by its own name, however few entries there are; a name the
        // dictionary lacks gives 0, an empty text, or no value.
        {"two entries",
         {{QStringLiteral("@NAME"), QStringLiteral("X")},
          {QStringLiteral("@NUM"), QStringLiteral("5")}},
         {"double:5", "double:0", "-", "-", "QString:X", "QString:", "QString:", "-"}},
        {"last field only",
         {{QStringLiteral("@STAMP"), QStringLiteral("12/31/2026 23:59:59.99")}},
         {"double:0", "double:0", "-", "-",
          "QString:", "QString:", "QString:", "QDateTime:2026-12-31T23:59:59.990"}},
        {"conversions",
         {{QStringLiteral("@NUM"), QStringLiteral("1,250.75")},
          {QStringLiteral("@CUR"), QStringLiteral(" 12.5kg")},
          {QStringLiteral("@FLAG"), true},
          {QStringLiteral("@WHEN"), QStringLiteral("not a date")},
          {QStringLiteral("@NAME"), 42},
          {QStringLiteral("@SUPPLIERCODE"), QStringLiteral("S001")},
          {QStringLiteral("SUPPLIERID"), QStringLiteral("S002")},
          {QStringLiteral("@STAMP"), QStringLiteral("2026-12-10")}},
         {"double:1250.75", "double:12.5", "bool:true", "-", "QString:42", "QString:S001",
          "QString:S002", "QDateTime:2026-12-10T00:00:00.000"}},
        {"lower-case keys are not found",
         {{QStringLiteral("@num"), 3}, {QStringLiteral("@WHEN"), QStringLiteral("12/31/2026")}},
         {"double:0", "double:0", "-", "QDate:2026-12-31",
          "QString:", "QString:", "QString:", "-"}},
        {"a date",
         {{QStringLiteral("@NUM"), 1},
          {QStringLiteral("@CUR"), 2},
          {QStringLiteral("@FLAG"), false},
          {QStringLiteral("@WHEN"), QStringLiteral("2026-12-31")}},
         {"double:1", "double:2", "bool:false", "QDate:2026-12-31",
          "QString:", "QString:", "QString:", "-"}},
    };
    for (const auto &c : cases) {
        OpenMainReport2(paramsPath, c.given, QString(), QString());
        EXPECT_EQ(values(*CurrentReport), c.expected) << c.name;
    }
    // A heading passed in replaces the hospital's name, while the empty second text falls back to
    // the hospital's address.
    OpenMainReport2(paramsPath, {}, QStringLiteral("PURCHASING DEPARTMENT"), QString());
    EXPECT_EQ(CurrentReport->output().reportHeader.first().pieces.first().text,
              QStringLiteral("PURCHASING DEPARTMENT|1200 RIVERSIDE AVENUE"));

    // The by-name opener words a missing file differently from OpenMainReport: it adds whom to
    // contact. The text is compared in full here, path and line number included.
    const QString missing = files.filePath(QStringLiteral("RIV.rpt"));
    try {
        OpenMainReport2(missing, {});
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), qint32(0x80040064));
        EXPECT_EQ(e.text(),
                  QStringLiteral("File not found: ") + missing +
                      QStringLiteral(". Contact EDP/IT/Helpdesk to install this file.\r\n"
                                     "in prjStockroom.modZevororoz.OpenMainReport2 at line "
                                     "102"));
    }
}

// A comma counts as grouping only where exactly three digits follow it. Otherwise reading stops
// there and keeps what came before, so 12,34 gives 12 and 1,2345 gives 1. In 1.250,75 the point is
// the decimal sign and the comma ends the number, which leaves 1.25. Text with no leading number
// gives 0.
TEST_F(ReportEngineTest, NumbersByNameReadGroupingCommasThrough)
{
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"1,250.75", 1250.75},
        {"12.5", 12.5},
        {"1,234,567.5", 1234567.5},
        {"-1,000", -1000},
        {" 2,500kg", 2500},
        {"1,5", 1},
        {"12,34", 12},
        {"1,2345", 1},
        {"1.250,75", 1.25},
        {"", 0},
        {"abc", 0},
    };
    for (const auto &c : cases) {
        const QString text = QLatin1String(c.text);
        // Opening the report anew in each round gives the subreport fresh fields too, so a figure
        // from the previous round cannot satisfy the check.
        OpenMainReport2(paramsPath, {{QStringLiteral("@NUM"), text}});
        EXPECT_EQ(CurrentReport->parameterField(0).currentValue().toDouble(), c.expected) << c.text;
        OpenSubReport2(QStringLiteral("Free"), {{QStringLiteral("@PRICE"), text}});
        // The subreport's fields are visited by name too: @Price is its fourth.
        EXPECT_EQ(CurrentReport->openSubreport(QStringLiteral("Free"))
                      ->parameterField(3)
                      .currentValue()
                      .toDouble(),
                  c.expected)
            << c.text;
    }
    // A figure a window shows in the workstation's form is read in it.
    const QLocale before;
    // The default locale belongs to the whole process, and "before" holds the one in force until
    // now. The checks up to the restoring line use EXPECT, which carries on after a failure; an
    // ASSERT would leave the test with the German locale still set.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // In this locale the comma is the decimal sign and the point groups, so 1.250,75 is now
    // 1250.75 rather than 1.25. The text 12.5 still gives 12.5 and not 125.
    for (const auto &[text, expected] :
         {std::pair{"1,5", 1.5}, {"1.250,75", 1250.75}, {"12.5", 12.5}, {"12,5 kg", 12.5}}) {
        OpenMainReport2(paramsPath, {{QStringLiteral("@NUM"), QLatin1String(text)}});
        EXPECT_EQ(CurrentReport->parameterField(0).currentValue().toDouble(), expected) << text;
    }
    QLocale::setDefault(before);
}

// Feeds the same text to a date field and a datetime field through both openers. The date field
// keeps the day only, and the datetime field keeps the time as well, with .99 seconds read as 990
// milliseconds.
TEST_F(ReportEngineTest, DateParametersReadTheFormsCallersPass)
{
    const QString path = write(QStringLiteral("rptDates.rpt"),
                               QStringLiteral("<report><parameter name=\"@On\" type=\"date\"/>"
                                              "<parameter name=\"@At\" type=\"datetime\"/>"
                                              "</report>"));
    // Forms made of numbers and slashes are read month first, so 01/05/2027 and 1/5/27 both mean 5
    // January 2027. Month names are accepted in capitals too, and a text without a time means
    // midnight.
    const struct {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"12/31/2026 23:59:59.99", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 990))},
        {"12/31/2026 23:59:59", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
        {"31-Dec-2026", QDateTime(QDate(2026, 12, 31), QTime(0, 0))},
        {"05-JAN-2027", QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
        {"2027-01-05", QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
        {"2026-12-31 23:59:59.99", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 990))},
        {"01/05/2027", QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
        {"1/5/2027", QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
        {"1/5/27", QDateTime(QDate(2027, 1, 5), QTime(0, 0))},
        {"12/10/2026 5:05:09 PM", QDateTime(QDate(2026, 12, 10), QTime(17, 5, 9))},
        {"December 10, 2026", QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
    };
    for (const auto &c : cases) {
        const QString text = QLatin1String(c.text);
        // Catching the error here turns a rejected form into a failure that names the opener and
        // the text, and the remaining forms are still tried.
        const auto check = [&](const char *opener, const std::function<void()> &open) {
            try {
                open();
                EXPECT_EQ(CurrentReport->parameterField(0).currentValue(),
                          QVariant(c.expected.date()))
                    << opener << " " << c.text;
                // Compared as QVariant, so the stored type has to match as well as the moment
                // itself.
                EXPECT_EQ(CurrentReport->parameterField(1).currentValue(), QVariant(c.expected))
                    << opener << " " << c.text;
            } catch (const AppError &e) {
                ADD_FAILURE() << opener << " " << c.text << ": " << e.text().toStdString();
            }
        };
        check("by position", [&] { OpenMainReport(path, {text, text}); });
        check("by name", [&] {
            // The keys are the upper-case forms of @On and @At, as the by-name opener requires.
            OpenMainReport2(path, {{QStringLiteral("@ON"), text}, {QStringLiteral("@AT"), text}});
        });
    }
}

// Goes through the offer switched off, declined and accepted, and then accepted again with the
// by-name opener. The blocks build on each other: the first accepted export must be the only file
// in its folder, so the declined case has to come before it.
TEST_F(ReportEngineTest, ExportOfferWritesAWorkbookOnlyWhenAccepted)
{
    // Fixes the date that goes into ReportFileName below: 14 March 2026 becomes 03142026. The
    // stamp in the exported file's own name is checked only for its shape.
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    const QRegularExpression stamped(
        QStringLiteral("^rptParams\\.\\d{4}\\.\\d{2}\\.\\d{2}\\.\\d{2}\\.\\d{2}\\.\\d{2}\\.xlsx$"));
    const QString exported = dataFolder(QStringLiteral("Exported Documents"));
    {
        ScriptedMessages none;
        OpenMainReport(paramsPath); // ExportReport is off
    }
    // The flag lives in the shared engine state and stays on for the blocks that follow. The
    // fixture's TearDown does not reset it, which is why the test switches it off at its end.
    reportEngine().ExportReport = true;
    {
        RecordedMessages no(MsgAnswer::No);
        OpenMainReport(paramsPath);
        ASSERT_EQ(no.shown().size(), 1);
        EXPECT_EQ(no.shown().first().text, QStringLiteral("Do you wish to export the report?"));
        EXPECT_EQ(no.shown().first().title, QStringLiteral("Export Report to Disk"));
        EXPECT_TRUE(fileNames(exported).isEmpty());
    }
    {
        RecordedMessages yes(MsgAnswer::Yes);
        OpenMainReport(paramsPath, {1});
        const QStringList names = fileNames(exported);
        ASSERT_EQ(names.size(), 1);
        EXPECT_TRUE(stamped.match(names.first()).hasMatch()) << names.first().toStdString();
        const QString file = QDir(exported).filePath(names.first());
        // Two boxes in this order: the question, then the notice that names the file written.
        ASSERT_EQ(yes.shown().size(), 2);
        EXPECT_EQ(yes.shown().at(1).icon, MsgIcon::Information);
        EXPECT_EQ(yes.shown().at(1).text,
                  QStringLiteral("Report was successfully exported to ") + file);
        EXPECT_EQ(yes.shown().at(1).title, QStringLiteral("Information"));
        // An xlsx file is a zip archive. Finding the sheet inside shows that a workbook was
        // written and not just a file of the right name.
        EXPECT_TRUE(readZipEntries(file).contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    }
    {
        // The by-name opener keeps the file in the documents folder and notes the report's
        // own name for it.
        RecordedMessages yes(MsgAnswer::Yes);
        // Cleared first, so the name compared below can only come from this call.
        reportEngine().ReportFileName.clear();
        OpenMainReport2(paramsPath, {});
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Makes sure the documents folder lies inside the temporary home before its files are
        // counted. In a real user's folder the count of one would mean nothing.
        EXPECT_TRUE(docs.startsWith(home.path()));
        ASSERT_EQ(fileNames(docs).size(), 1);
        EXPECT_TRUE(stamped.match(fileNames(docs).first()).hasMatch());
        // The last four characters, ".rpt", are cut off the report's path and the date with .xls
        // is added. This noted name therefore lies beside the report and differs from the workbook
        // actually written to the documents folder.
        EXPECT_EQ(reportEngine().ReportFileName,
                  paramsPath.left(paramsPath.size() - 4) + QStringLiteral("03142026.xls"));
    }
    reportEngine().ExportReport = false;
}

TEST_F(ReportEngineTest, SubreportsAreFilledByExactNameOnly)
{
    OpenMainReport(paramsPath);
    // The pointer is taken before the subreport is filled, so the checks through it show that the
    // fillers work on this same object. It belongs to the report open at the moment and has to be
    // fetched again after the next OpenMainReport.
    Report *first = CurrentReport->openSubreport(QStringLiteral("Free"));
    ASSERT_TRUE(first);
    {
        // Only the first subreport of the name is touched; another letter case finds none.
        ScriptedMessages none;
        OpenSubReport(QStringLiteral("free"), {1});
        OpenSubReport(QStringLiteral("Free"), {QStringLiteral("3"), 7, QDate(2026, 12, 10), 12.5});
    }
    EXPECT_EQ(values(*first),
              QStringList({"double:3", "QString:7", "QDate:2026-12-10", "double:12.5"}));
    {
        // A value that does not convert is reported in a message box here and does not reach the
        // caller as an exception, unlike in OpenMainReport. The box has to be scripted before the
        // call that raises it.
        ScriptedMessages box;
        box.expect(MsgIcon::Exclamation,
                   QStringLiteral("Type mismatch\r\nin prjStockroom.modZevororoz.OpenSubReport at "
                                  "line 128"),
                   QStringLiteral("Application Error"));
        OpenSubReport(QStringLiteral("Free"), {QStringLiteral("abc")});
    }
    OpenMainReport(paramsPath);
    first = CurrentReport->openSubreport(QStringLiteral("Free"));
    // As with the by-name opener, an empty dictionary changes nothing. The two entries passed next
    // also set the unnamed @Price to 0 and leave the date @On without a value.
    OpenSubReport2(QStringLiteral("Free"), {});
    EXPECT_EQ(values(*first), QStringList({"-", "-", "-", "-"}));
    OpenSubReport2(QStringLiteral("Free"), {{QStringLiteral("@QTY"), QStringLiteral("1,5")},
                                            {QStringLiteral("@NOTE"), QStringLiteral("x")}});
    EXPECT_EQ(values(*first), QStringList({"double:1", "QString:x", "-", "double:0"}));
}

// OpenMainReport_Two fills the fields and prints at once, passing its second argument on as the
// wish for the print dialog. Numbers, and texts that read as numbers, arrive as text with two
// decimals, no grouping and no zero before the decimal sign: 0.5 becomes .50 and 1,234.5 becomes
// 1234.50. Other texts, the empty one included, pass unchanged.
TEST_F(ReportEngineTest, PrintAtOnceHandsFiguresOverAsFormattedText)
{
    const QString path = write(QStringLiteral("rptCard.rpt"),
                               QStringLiteral("<report><parameter name=\"@A\"/>"
                                              "<parameter name=\"@B\"/><parameter name=\"@C\"/>"
                                              "</report>"));
    OpenMainReport_Two(path, false, {QStringLiteral("1,234.5"), QString(), QStringLiteral("ABC")});
    EXPECT_EQ(values(*CurrentReport), QStringList({"QString:1234.50", "QString:", "QString:ABC"}));
    OpenMainReport_Two(path, true, {0.5, -3, QStringLiteral("x")});
    EXPECT_EQ(values(*CurrentReport), QStringList({"QString:.50", "QString:-3.00", "QString:x"}));
    // A window's figure in the workstation's form is read and handed over in it.
    const QLocale before;
    // Reading and formatting both follow the default locale: 1.234,5 comes out as 1234,50 and 0.5
    // as ,50. The saved locale must be put back before the next calls.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    OpenMainReport_Two(path, true, {QStringLiteral("1.234,5"), QStringLiteral("2,25"), 0.5});
    EXPECT_EQ(values(*CurrentReport),
              QStringList({"QString:1234,50", "QString:2,25", "QString:,50"}));
    QLocale::setDefault(before);
    // Without a value list the fields stay unset and the report is still printed.
    OpenMainReport_Two(path, false);
    EXPECT_EQ(values(*CurrentReport), QStringList({"-", "-", "-"}));
    EXPECT_EQ(printed, (QList<QPair<QString, bool>>{{QStringLiteral("rptCard"), false},
                                                    {QStringLiteral("rptCard"), true},
                                                    {QStringLiteral("rptCard"), true},
                                                    {QStringLiteral("rptCard"), false}}));
    try {
        // One value for three fields is an error here, although OpenMainReport accepts a short
        // list. The count after the block is still 4, so the failed call printed nothing.
        OpenMainReport_Two(path, false, {1});
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(),
                  QStringLiteral("Subscript out of range\r\nin "
                                 "prjStockroom.modZevororoz.OpenMainReport_Two at line 0"));
    }
    EXPECT_EQ(printed.size(), 4);
}

// Two child windows are open at once while CurrentReport points to the later report. The test
// shows that a window keeps working on the report it was opened with, even after the current one
// has been dropped.
TEST_F(ReportEngineTest, EachChildViewerShowsAndExportsItsOwnReport)
{
    QMdiArea area;
    // With the last argument of ShowReportViewer false, the viewer becomes a child window of the
    // area this callback returns.
    setReportViewerHost([&area] { return &area; });
    OpenMainReport(GetReportPath(QStringLiteral("rptStockValueByClass.rpt")));
    // Noted now, because the next OpenMainReport replaces CurrentReport and the first window is
    // compared with this count later.
    const int stockPages = CurrentReport->pageCount();
    ShowReportViewer(true, QStringLiteral("Stock Value"), false);
    OpenMainReport(paramsPath);
    ShowReportViewer(false, QStringLiteral("Parameters"), false);

    const QList<frmReportViewer *> shown = viewers(area);
    // The indexes used from here on need both windows, so a wrong count ends the test.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(0)->windowTitle(), QStringLiteral("Stock Value"));
    EXPECT_GE(stockPages, 2);
    EXPECT_EQ(shown.at(0)->CRViewer1->pageCount(), stockPages);
    EXPECT_EQ(shown.at(1)->CRViewer1->pageCount(), 1);
    EXPECT_TRUE(shown.at(0)->CRViewer1->isGroupTreeShown());
    EXPECT_FALSE(shown.at(1)->CRViewer1->groupTreeAction()->isVisible());
    // The group tree should have one top-level entry for each group header row in the body.
    // Counting the rows keeps the check independent of how many groups the report has.
    int groups = 0;
    for (const OutputRow &r : shown.at(0)->CRViewer1->reportSource()->output().body)
        groups += r.kind == OutputRow::GroupHeader ? 1 : 0;
    EXPECT_GE(groups, 2);
    EXPECT_EQ(shown.at(0)->CRViewer1->groupTree()->topLevelItemCount(), groups);

    // Each window exports the report it shows, not the one opened last.
    QString target;
    // The handler answers the save dialog with whatever target holds at that moment. It captures
    // the variable by reference, so assigning a new path before each click is enough to direct the
    // next export. The cast relies on the file dialog being the only modal dialog raised here.
    ModalRunner::setHandler([&target](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(target);
        return int(QDialog::Accepted);
    });
    const auto workbookOf = [](const QString &file) {
        return readZipEntries(file).value(QStringLiteral("xl/workbook.xml"));
    };
    // A file that cannot be opened gives an empty text, so the check that follows fails instead of
    // reading from a closed file.
    const auto rtfOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ScriptedMessages none;
    target = files.filePath(QStringLiteral("first.xlsx"));
    shown.at(0)->imgExcel_Click();
    EXPECT_TRUE(workbookOf(target).contains("name=\"rptStockValueByClass\""));
    target = files.filePath(QStringLiteral("first.rtf"));
    shown.at(0)->imgRTF_Click();
    EXPECT_TRUE(rtfOf(target).contains("STOCK ON HAND AND VALUE BY CLASSIFICATION"));
    target = files.filePath(QStringLiteral("second.rtf"));
    shown.at(1)->imgRTF_Click();
    EXPECT_TRUE(rtfOf(target).contains("ST. AGATHA GENERAL HOSPITAL|1200 RIVERSIDE AVENUE"));

    // Print closes its window, which drops the current report; the other window still
    // exports its own.
    shown.at(1)->cmdPrint_Click();
    EXPECT_EQ(printed, (QList<QPair<QString, bool>>{{QStringLiteral("rptParams"), true}}));
    EXPECT_FALSE(CurrentReport);
    // Pending events run before the windows are counted, so that a removal put off to the event
    // loop has taken place. After this only the first window may be used, since the pointer to the
    // closed one may no longer be valid.
    QApplication::processEvents();
    EXPECT_EQ(area.subWindowList().size(), 1);
    target = files.filePath(QStringLiteral("after.xlsx"));
    shown.at(0)->imgExcel_Click();
    EXPECT_TRUE(workbookOf(target).contains("name=\"rptStockValueByClass\""));
    target = files.filePath(QStringLiteral("after.rtf"));
    shown.at(0)->imgRTF_Click();
    EXPECT_TRUE(rtfOf(target).contains("STOCK ON HAND AND VALUE BY CLASSIFICATION"));
    EXPECT_EQ(shown.at(0)->CRViewer1->pageCount(), stockPages);
}

// The dialog answers with a path whose folder does not exist. The viewer must then show one
// message that names the full path, and nothing at all when the dialog is cancelled.
TEST_F(ReportEngineTest, ViewerSaysWhenItsExportCannotBeWritten)
{
    QMdiArea area;
    setReportViewerHost([&area] { return &area; });
    OpenMainReport(paramsPath);
    ShowReportViewer(false, QStringLiteral("Parameters"), false);
    frmReportViewer *viewer = viewers(area).first();
    QString target;
    // The path is read back from the dialog after it is selected, because the message quotes the
    // path in the dialog's form.
    ModalRunner::setHandler([&target, this](QDialog &d) {
        auto &dialog = static_cast<QFileDialog &>(d);
        dialog.selectFile(files.filePath(QStringLiteral("no such folder/export.xlsx")));
        target = dialog.selectedFiles().value(0);
        return int(QDialog::Accepted);
    });
    RecordedMessages box;
    viewer->imgExcel_Click();
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_TRUE(target.endsWith(QStringLiteral("/no such folder/export.xlsx")));
    EXPECT_EQ(box.shown().first().icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.shown().first().title, QStringLiteral("Export Report to Disk"));
    EXPECT_EQ(box.shown().first().text,
              QStringLiteral("The file \"%1\" cannot be written: its folder does not exist.")
                  .arg(target));

    // A cancelled dialog says nothing.
    ModalRunner::setHandler([](QDialog &) { return int(QDialog::Rejected); });
    // The recorder is the same as before, so a count still at 1 means that cancelling added no
    // message.
    viewer->imgExcel_Click();
    EXPECT_EQ(box.shown().size(), 1);
}

// With a client name set, the modal viewer's workbook export asks first and then chooses the file
// itself in the documents folder, without a file dialog. The test makes that folder unusable and
// expects the failure to be reported after the question.
TEST_F(ReportEngineTest, OneClientsModalExportSaysWhenTheWorkbookCannotBeWritten)
{
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    // A file stands where the documents folder should be, so the workbook has nowhere to go.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Opening for writing creates an empty file under the folder's own name, so no folder can
    // exist at that path.
    QFile blocker(docs);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    hospital().ClientName = QStringLiteral("VZJQ"); // the tear-down clears it
    OpenMainReport(paramsPath);
    // Runs while the viewer is up and receives the viewer itself, so the click happens inside the
    // modal call. The cast holds only because this export raises no other modal dialog.
    ModalRunner::setHandler([](QDialog &d) {
        static_cast<frmReportViewerModal &>(d).imgExcel_Click();
        return int(QDialog::Rejected);
    });
    RecordedMessages box(MsgAnswer::Yes);
    ShowReportViewer(false, QStringLiteral("Parameters"), true);
    ASSERT_EQ(box.shown().size(), 2);
    EXPECT_EQ(box.shown().at(0).text, QStringLiteral("Do you wish to export the report?"));
    EXPECT_EQ(box.shown().at(1).icon, MsgIcon::Exclamation);
    EXPECT_EQ(box.shown().at(1).title, QStringLiteral("Export Report to Disk"));
    // The expected name joins the report's name and the fixed date as year, month and day with
    // underscores.
    const QString file = BuildPath(docs, QStringLiteral("rptParams_2026_03_14.xlsx"));
    EXPECT_EQ(
        box.shown().at(1).text,
        QStringLiteral("The file \"%1\" cannot be written: its folder does not exist.").arg(file));
}

// Walks through the modal viewer from inside the handler that takes the place of its window loop.
// Both print commands print, but only the Print button closes the viewer and drops the current
// report.
TEST_F(ReportEngineTest, ModalViewerReturnsWhenClosedAndPrintsFromBothCommands)
{
    OpenMainReport(GetReportPath(QStringLiteral("rptStockValueByClass.rpt")));
    // Shows that the handler really ran. Without it, the checks inside could be skipped unnoticed.
    bool seen = false;
    ModalRunner::setHandler([&](QDialog &d) {
        auto &viewer = static_cast<frmReportViewerModal &>(d);
        seen = true;
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Stock"));
        EXPECT_GE(viewer.CRViewer1->pageCount(), 2);
        // The caller's hourglass gives way to the normal pointer once the report shows.
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        EXPECT_FALSE(viewer.CRViewer1->isGroupTreeShown());
        EXPECT_FALSE(viewer.CRViewer1->groupTreeAction()->isVisible());
        // The extra panel starts hidden, and the same button opens and closes it.
        EXPECT_TRUE(viewer.pctMore->isHidden());
        viewer.cmdMore_Click();
        EXPECT_FALSE(viewer.pctMore->isHidden());
        viewer.cmdMore_Click();
        EXPECT_TRUE(viewer.pctMore->isHidden());
        viewer.imgPrint_Click();
        EXPECT_TRUE(CurrentReport); // printing from the panel keeps the window
        viewer.cmdPrint_Click();
        EXPECT_FALSE(CurrentReport); // the Print button closes it
        return int(QDialog::Rejected);
    });
    {
        // The block gives the hourglass a limited life. The check after the viewer returns shows
        // that the wait cursor is back, so the viewer removed just the pointer it had set itself.
        Hourglass busy;
        ShowReportViewer(false, QStringLiteral("Stock"), true);
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(printed.size(), 2);
    EXPECT_EQ(printed.first().first, QStringLiteral("rptStockValueByClass"));
    EXPECT_TRUE(printed.first().second); // through the print dialog
}

TEST_F(ReportEngineTest, ModalViewerShowsALoadErrorInAPlainBoxAndStays)
{
    // The layout is valid but the query asks for a column that does not exist. Opening the report
    // therefore succeeds, and the error appears only when the viewer needs the rows.
    const QString path = write(QStringLiteral("rptBroken.rpt"),
                               QStringLiteral("<report><query>SELECT Missing FROM tbInvMaster"
                                              "</query></report>"));
    OpenMainReport(path);
    bool stayed = false;
    // Being called at all is the point: the viewer still goes on to its modal loop after the error
    // has been shown.
    ModalRunner::setHandler([&](QDialog &) {
        stayed = true;
        return int(QDialog::Rejected);
    });
    RecordedMessages box;
    ShowReportViewer(false, QStringLiteral("Broken"), true);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(box.shown().size(), 1);
    EXPECT_EQ(box.shown().first().icon, MsgIcon::None);
    // Only the beginning is compared, since the rest of the message is the database's own wording.
    EXPECT_TRUE(box.shown().first().text.startsWith(QStringLiteral("Report file \"%1\": its query "
                                                                   "failed: ")
                                                        .arg(path)));
}

// With UsePDF at 0 the file goes straight into the PDF folder and a box says so. With 1 a file
// dialog decides the place, and the PDF folder must not receive a copy.
TEST_F(ReportEngineTest, PrintToPdfSavesIntoThePdfFolderOrWhereTheUserSays)
{
    OpenMainReport(GetReportPath(QStringLiteral("rptStockValueByClass.rpt")));
    const int pages = CurrentReport->pageCount();
    const QString saved =
        QDir(dataFolder(QStringLiteral("PDF"))).filePath(QStringLiteral("PO 1234.pdf"));
    {
        ScriptedMessages box;
        // The message names the document without its .pdf ending, although the file on disk has
        // it.
        box.expect(MsgIcon::None,
                   QStringLiteral("PDF has been successfully saved in ") +
                       QDir::toNativeSeparators(dataFolder(QStringLiteral("PDF"))) +
                       QDir::separator() + QStringLiteral("PO 1234"),
                   Msg::programTitle());
        PrintToPDF(QStringLiteral("PO 1234"));
    }
    QFile pdf(saved);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the binary parts of the PDF survive the
    // conversion and the text can be searched.
    const QString content = QString::fromLatin1(pdf.readAll());
    EXPECT_TRUE(content.startsWith(QStringLiteral("%PDF-")));
    // Counts the page objects. The look-ahead rejects a following letter, so "/Type /Page" counts
    // and the page tree's "/Type /Pages" does not.
    EXPECT_EQ(content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))), pages);
    EXPECT_TRUE(CurrentReport); // still there to be shown

    SettingsStore::setValue(QStringLiteral("UsePDF"), QStringLiteral("1"));
    const QString chosen = files.filePath(QStringLiteral("chosen.pdf"));
    ModalRunner::setHandler([&chosen](QDialog &d) {
        static_cast<QFileDialog &>(d).selectFile(chosen);
        return int(QDialog::Accepted);
    });
    ScriptedMessages none;
    PrintToPDF(QStringLiteral("PO 1235"));
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_FALSE(QFile::exists(
        QDir(dataFolder(QStringLiteral("PDF"))).filePath(QStringLiteral("PO 1235.pdf"))));
}

// The two alert reports get their rows from procedures registered here, so the expected rows do
// not depend on the stock data. The test checks the route of the user's code into the procedure
// and the way the report formats the answer.
TEST_F(ReportEngineTest, AlertReportsShowWhatTheAlertProceduresAnswer)
{
    QString askedFor;
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_checkForOrder"), {QStringLiteral("@UserID")},
        [&askedFor](ProcedureCall &call) {
            // Keeps the argument so that the test can check that the value given to the opener for
            // the report's first parameter arrives as @UserID.
            askedFor = call.text(QStringLiteral("@UserID"));
            return Recordset(
                {QStringLiteral("LocationID"), QStringLiteral("Location"), QStringLiteral("ItemID"),
                 QStringLiteral("ItemName"), QStringLiteral("OnHand"),
                 QStringLiteral("MinStockLevel"), QStringLiteral("MaxStockLevel")},
                {{QStringLiteral("1"), QStringLiteral("CENTRAL SUPPLY WAREHOUSE"),
                  QStringLiteral("6"), QStringLiteral("METFORMIN 500MG TAB"), 400.0, 800.0, 2400.0},
                 {QStringLiteral("2"), QStringLiteral("MAIN PHARMACY"), QStringLiteral("2"),
                  QStringLiteral("AMOXICILLIN 500MG CAP"), 1250.5, 1500.0, 4500.0}});
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ExpiryAlert"), {QStringLiteral("@UserID")}, [](ProcedureCall &) {
            return Recordset(
                {QStringLiteral("LocationID"), QStringLiteral("Location"), QStringLiteral("ItemID"),
                 QStringLiteral("ItemName"), QStringLiteral("OnHand"),
                 QStringLiteral("ExpiryDate")},
                {{QStringLiteral("2"), QStringLiteral("MAIN PHARMACY"), QStringLiteral("9"),
                  QStringLiteral("SALBUTAMOL NEBULE"), 40.0, QDate(2027, 2, 28)}});
        });
    QMdiArea area;
    setReportViewerHost([&area] { return &area; });

    OpenMainReport(GetReportPath(QStringLiteral("ForOrderAlert.rpt")), {session().employeeCode()});
    // The figures lose needless decimals and gain grouping, so 2400.0 shows as 2,400 and 1250.5 as
    // 1,250.5. The location is absent from these detail rows, whereas the expiry report lists it
    // as a cell.
    EXPECT_EQ(detailTexts(*CurrentReport),
              QStringList({QStringLiteral("6|METFORMIN 500MG TAB|400|800|2,400"),
                           QStringLiteral("2|AMOXICILLIN 500MG CAP|1,250.5|1,500|4,500")}));
    EXPECT_EQ(askedFor, QStringLiteral("ADMIN"));
    ShowReportViewer(false, QStringLiteral("Minimum Stock Level Report"), false);

    OpenMainReport(GetReportPath(QStringLiteral("ExpiringDrugsAlert.rpt")),
                   {session().employeeCode()});
    EXPECT_EQ(detailTexts(*CurrentReport),
              QStringList({QStringLiteral("02/28/2027|MAIN PHARMACY|9|SALBUTAMOL NEBULE|40")}));
    ShowReportViewer(false, QStringLiteral("Expiring Drugs Report"), false);

    ASSERT_EQ(viewers(area).size(), 2);
    for (frmReportViewer *v : viewers(area))
        EXPECT_EQ(v->CRViewer1->pageCount(), 1);
}

// A report's rows are read off the window; cancelled, the reading leaves no viewer, no file
// and nothing its procedure wrote.
TEST_F(ReportEngineTest, CancelledReadingOfRowsShowsAndWritesNothing)
{
    // A table of its own makes the procedure's writes countable: 0 rows after a cancelled reading,
    // 2 after a completed one.
    conn().execute(QStringLiteral("CREATE TABLE tbScratchRows (N INTEGER)"));
    // The procedure writes two rows and then reads them through the connection handed to it in the
    // call. Using that connection keeps its writes in the same unit of work as the reading, so
    // that cancelling can undo them.
    ProcedureRegistry::add(QStringLiteral("sp_Test_ScratchRows"), {}, [](ProcedureCall &call) {
        for (int n = 1; n <= 2; ++n)
            call.conn.execute(QStringLiteral("INSERT INTO tbScratchRows (N) VALUES (:n)"),
                              {{QStringLiteral("n"), n}});
        return call.conn.query(QStringLiteral("SELECT N FROM tbScratchRows ORDER BY N"));
    });
    const QString path = write(QStringLiteral("rptScratch.rpt"),
                               QStringLiteral("<report><query procedure=\"sp_Test_ScratchRows\"/>"
                                              "<columns><column field=\"N\" heading=\"N\" "
                                              "width=\"10\"/></columns></report>"));
    QMdiArea area;
    setReportViewerHost([&area] { return &area; });
    // Counts through the program's own connection, so it sees what has been kept and not what a
    // reading still has in progress.
    const auto scratch = [this] {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratchRows")).toInt();
    };
    {
        // Aimed at the insert of N = 2, so the reading is held up after the first row has been
        // written. An undone first row is what the count of 0 further down proves.
        SlowRows slow(conn(), QStringLiteral("tbScratchRows"), QStringLiteral("INSERT"),
                      QStringLiteral("NEW.N = 2"));
        CancelOnSight cancel;
        OpenMainReport(path);
        ShowReportViewer(false, QStringLiteral("Scratch"), false);
        EXPECT_EQ(cancel.shown(), 1);
        EXPECT_TRUE(viewers(area).isEmpty());
        // The report stays open after the cancel but is not marked as filled, which lets the later
        // call read its rows again.
        EXPECT_FALSE(CurrentReport->isFilled());

        // With the export switched on, opening the report already needs its rows for the workbook.
        // The second cancel therefore happens inside OpenMainReport, without a viewer.
        reportEngine().ExportReport = true;
        RecordedMessages yes(MsgAnswer::Yes);
        OpenMainReport(path);
        reportEngine().ExportReport = false;
        EXPECT_EQ(cancel.shown(), 2);
        ASSERT_EQ(yes.shown().size(), 1) << "no word of an export";
        EXPECT_TRUE(fileNames(dataFolder(QStringLiteral("Exported Documents"))).isEmpty());
    }
    EXPECT_EQ(scratch(), 0);

    // Not cancelled, the rows read on the worker's connection are shown and kept.
    ShowReportViewer(false, QStringLiteral("Scratch"), false);
    // This is the report that was cancelled a moment ago, shown again without being reopened. Its
    // rows are now complete and the procedure's two inserts remain.
    ASSERT_EQ(viewers(area).size(), 1);
    EXPECT_EQ(detailTexts(*viewers(area).first()->CRViewer1->reportSource()),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(scratch(), 2);
}

// Inside a transaction of the program's connection the rows are read on it: another
// connection would not see its writes, and would wait for its locks.
TEST_F(ReportEngineTest, RowsReadInsideATransactionIncludeItsWrites)
{
    conn().execute(QStringLiteral("CREATE TABLE tbScratchRows (N INTEGER)"));
    const QString path = write(QStringLiteral("rptScratch.rpt"),
                               QStringLiteral("<report><query>SELECT N FROM tbScratchRows</query>"
                                              "<columns><column field=\"N\" heading=\"N\" "
                                              "width=\"10\"/></columns></report>"));
    QMdiArea area;
    setReportViewerHost([&area] { return &area; });
    // The insert has to stay uncommitted until the viewer has read its rows. Committing before the
    // report is shown would let the row appear on another connection too, and the test would prove
    // nothing.
    conn().BeginTrans();
    conn().execute(QStringLiteral("INSERT INTO tbScratchRows (N) VALUES (7)"));
    OpenMainReport(path);
    ShowReportViewer(false, QStringLiteral("Scratch"), false);
    conn().CommitTrans();
    ASSERT_EQ(viewers(area).size(), 1);
    EXPECT_EQ(detailTexts(*viewers(area).first()->CRViewer1->reportSource()),
              QStringList({QStringLiteral("7")}));
}

// Runs the stock value report on the demo data and then the price proof list on rows added here,
// which are placed to test the period's limits, the choice of price and the sort order.
TEST_F(ReportEngineTest, DemoListReportAndPriceProofListRunOnTheDemoData)
{
    OpenMainReport(GetReportPath(QStringLiteral("rptStockValueByClass.rpt")));
    EXPECT_GE(CurrentReport->pageCount(), 2);
    int totals = 0;
    for (const OutputRow &r : CurrentReport->output().body)
        totals += r.kind == OutputRow::Totals ? 1 : 0;
    EXPECT_EQ(totals, 2); // the report's and its subreport's

    // The first two saves fall inside December 2026. The one at 17:45 on the 31st must count
    // although the period is given as plain dates, and the third, at midnight on 1 January 2027,
    // is the first moment outside it.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvChangePrice (ItemID, LocationID, AverageCost, Markup_In, Markup_Out, "
        "NewPriceIn, NewPriceOut, UserID, TransDate) VALUES "
        "('1', '2', 1.15, 30, 20, 1.50, 1.38, 'ADMIN', '2026-12-01 08:15:00'), "
        "('2', '2', 3.42, 30, 20, 4.45, 4.10, 'ADMIN', '2026-12-31 17:45:00'), "
        "('3', '2', 92.5, 30, 20, 120.25, 111.00, 'ADMIN', '2027-01-01 00:00:00')"));
    // An HMO price change of the period belongs to the HMO lists, not to this one.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvChangePrice (ItemID, LocationID, AverageCost, Markup_In, Markup_Out, "
        "NewPriceIn, NewPriceOut, UserID, TransDate, PriceKind) VALUES "
        "('3', '2', 92.5, 45, 45, 134.13, 134.13, 'ADMIN', '2026-12-15 09:00:00', 2)"));
    QMdiArea area;
    setReportViewerHost([&area] { return &area; });
    // The arguments are the location, the kind of price and the first and last day. "O" selects
    // the out-patient figures, so item 2 shows a mark-up of 20.00 and a price of 4.10 (3.42 plus
    // 20 percent) instead of 30 and 4.45.
    PrintPriceIncreaseProofList(QStringLiteral("2"), QStringLiteral("O"), QDate(2026, 12, 1),
                                QDate(2026, 12, 31));
    ASSERT_EQ(viewers(area).size(), 1);
    EXPECT_EQ(viewers(area).first()->windowTitle(), QStringLiteral("Price Increase Prooflist"));
    const auto shownReport = viewers(area).first()->CRViewer1->reportSource();
    const QStringList rows = detailTexts(*shownReport);
    // The period's two saves, by item name; the out-patient price and mark-up are shown.
    ASSERT_EQ(rows.size(), 2);
    // Item 2 comes first although it was inserted second and has the later date, because the list
    // is sorted by item name.
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("2|AMOXICILLIN")));
    EXPECT_TRUE(rows.at(0).endsWith(QStringLiteral("|12/31/2026 05:45 PM|3.42|20.00|4.10|ADMIN")));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("1|")));
    EXPECT_TRUE(rows.at(1).endsWith(QStringLiteral("|12/01/2026 08:15 AM|1.15|20.00|1.38|ADMIN")));
}
