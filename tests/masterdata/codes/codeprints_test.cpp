/*
 * Clicks the print button of the code windows and checks the report it leaves in the global
 * CurrentReport along with the caption of the viewer. Rows are read from the report's laid-out
 * output, so the tests see the text that would be printed, not the table behind it. The last test
 * repeats this for a table of windows and must cope with both kinds of viewer: a modal one is
 * caught by a handler during the click, and any other is searched for among the open windows
 * afterwards.
 */
#include "codewindowtest.h"
#include "core/reportfiles.h"
#include "masterdata/codes/plaincodewindows.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "support/reportviewers.h"

#include <QDir>
#include <QPointer>

namespace
{

class CodePrintsTest : public CodeWindowTest
{
protected:
    void SetUp() override
    {
        CodeWindowTest::SetUp();
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    }
    // Undoes the set-up in reverse, with the base class last. The viewers are closed and the
    // global report is dropped, so that no test finds the report of the one before.
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        CodeWindowTest::TearDown();
    }

    // The detail rows of the current report: each row's cells, joined by "|".
    static QStringList detailRows()
    {
        // Needs a current report, which callers check first. Rows of other kinds are skipped, and
        // joining the cells lets one comparison cover a whole row, as in "14|REAM|INACTIVE".
        QStringList out;
        for (const OutputRow &row : CurrentReport->output().body) {
            if (row.kind != OutputRow::Detail)
                continue;
            QStringList cells;
            for (const OutputCell &cell : row.cells)
                cells << cell.text;
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QString viewerCaption()
    {
        // Finds the viewer by class name among the visible windows. The answer is empty when none
        // is open, so leftover viewers must be closed before the next print.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("frmReportViewer") && w->isVisible())
                return w->windowTitle();
        return {};
    }
};

} // namespace

// Print shows the table's rows under the viewer caption of the window; the page is written to
// the build folder as a PDF for a person to look at.
TEST_F(CodePrintsTest, CategoryTablePrintsItsRows)
{
    // One inactive row shows that this report prints both kinds and spells the status out. The
    // expected order is by name, which is why code 3 comes first.
    conn().execute(QStringLiteral("UPDATE tbInvCategory SET Active = 'I' WHERE CategoryID = '4'"));
    auto &w = open<frmBuildCategory>("frmBuildCategory");
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    // Ends the test if nothing was printed, since the lines below use the report.
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(),
              QStringLiteral("rptCategoryTable.rpt"));
    EXPECT_EQ(viewerCaption(), QStringLiteral("Category Table"));
    EXPECT_EQ(detailRows(),
              (QStringList{"3|LABORATORY SUPPLIES|ACTIVE", "2|MEDICAL-SURGICAL SUPPLIES|ACTIVE",
                           "4|NON-MEDICAL SUPPLIES|INACTIVE", "1|PHARMACEUTICALS|ACTIVE"}));
    const QString pdf = QDir(QCoreApplication::applicationDirPath())
                            .filePath(QStringLiteral("rptCategoryTable.pdf"));
    exportPdf(*CurrentReport, pdf);
    // A file that was not written has size 0, so this also covers a failed export.
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// The unit-of-measure table prints the status the list shows.
TEST_F(CodePrintsTest, UnitsPrintTheStatusTheListShows)
{
    conn().execute(
        QStringLiteral("UPDATE tbInvUnitOfMeasure SET Status = 'I' WHERE UnitOfMeasureID = 14"));
    auto &w = open<frmBuildUnitOfMeasure>("frmBuildUnitOfMeasure");
    // Clicking the box switches the list to inactive units, and the report must follow with unit
    // 14 alone. The second click brings the active ones back, 13 of the 14.
    w.chkActive->click();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(viewerCaption(), QStringLiteral("Unit of Measure Table"));
    EXPECT_EQ(detailRows(), QStringList{"14|REAM|INACTIVE"});
    w.chkActive->click();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    EXPECT_EQ(detailRows().size(), 13);
}

// Every window's Print opens its report file with the values it passes and shows the table's
// rows, on either engine; the windows opened modally print into a modal viewer.
TEST_F(CodePrintsTest, EveryWindowPrintsItsTable)
{
    setSwitch("108", true);
    const struct {
        const char *window;
        const char *file;
        const char *caption;
        QString firstRow;
        // Set only for frmBuildFile, which serves three tables under one window name and is told
        // by this value which one to show.
        const char *buildFileType = nullptr;
    } cases[] = {
        {"frmBuildBusinessType", "rptBusinessType.rpt", "Business Type Table",
         "4|ADMINISTRATIVE OFFICE|ACTIVE"},
        {"frmBuildLocationType", "rptLocationType.rpt", "Location Type Table",
         "2|DISPENSING AREA|ACTIVE"},
        {"frmBuildPrescription", "rptPrescription.rpt", "Prescription",
         "4|HIGH ALERT, PHYSICIAN ORDER ONLY|ACTIVE"},
        {"frmCardType", "rptPharmacyCardType.rpt", "Pharmacy Card Type", "3|EMPLOYEE|ACTIVE"},
        {"frmBuildClassification", "rptClassification.rpt", "Classification Table",
         "5|HOUSEKEEPING SUPPLIES|NON-DRUG|STOCK|ACTIVE"},
        {"frmBuildSubClass", "rptSubClassification.rpt", "Sub Classification Table",
         "2|ANALGESICS AND ANTIPYRETICS|ACTIVE"},
        {"frmBuildDivision", "rptDivisionTable.rpt", "Division Table",
         "4|ADMINISTRATIVE SERVICES|ACTIVE"},
        {"frmBuildTerms", "rptTerms.rpt", "Terms of Payment Table", "2|15 DAYS|15|ACTIVE"},
        {"frmGroupType", "rptGroupTypes.rpt", "Group Type Table", "5|DISPOSABLES|ACTIVE"},
        {"frmBuildAntibioticClassification", "rptAntibioticClassification.rpt",
         "Antibiotic Classification", "5|AMINOGLYCOSIDES|NO|0|ACTIVE"},
        {"frmBuildCabinet", "rptCabinet.rpt", "Build Cabinet",
         "1|CABINET A - ORAL MEDICINES|ACTIVE"},
        {"frmBuildCabinetLine", "rptCabinetLine.rpt", "Build Cabinet Line",
         "3|BOTTOM SHELF|ACTIVE"},
        {"frmBuildFile", "rptSections.rpt", "Sections", "1|PHARMACY SECTION|ACTIVE", "Sections"},
        {"frmBuildFile", "rptSourceOfFundings.rpt", "Source of Fundings", "1|REGULAR BUDGET|ACTIVE",
         "Source of Fundings"},
        {"frmBuildFile", "rptProcurementMethods.rpt", "Procurement Methods",
         "1|PUBLIC BIDDING|ACTIVE", "Procurement Methods"},
    };
    // What the viewer showed: the file, the caption and the first row.
    QStringList shown;
    // Works without a report too: file and row are then empty texts, and value(0) is also empty
    // for a report with no rows, so the comparison fails with a readable message and nothing is
    // read out of range.
    const auto look = [&shown](const QString &caption) {
        shown =
            QStringList{CurrentReport ? QFileInfo(CurrentReport->filePath()).fileName() : QString(),
                        caption, CurrentReport ? detailRows().value(0) : QString()};
    };
    // Called during the click when the viewer is modal. It records the viewer at once, because the
    // dialog is over by the time the click returns.
    ModalRunner::setHandler([&](QDialog &dlg) {
        look(dlg.windowTitle());
        return int(QDialog::Rejected);
    });
    RecordedMessages boxes;
    for (const auto &c : cases) {
        // Emptied for each case because the test after the click relies on it: look() stores three
        // texts, so an empty list means that no modal viewer came up.
        shown.clear();
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        // The type is handed over before the window is shown, so that it opens on the right table.
        if (c.buildFileType)
            WindowRegistry::setProperty(w, "BuildFileType", QLatin1String(c.buildFileType));
        WindowRegistry::showModeless(w);
        auto *window = qobject_cast<CodeTableWindow *>(w);
        ASSERT_NE(window, nullptr) << c.window;
        QTest::mouseClick(window->cmdOptions[3], Qt::LeftButton);
        if (shown.isEmpty())
            look(viewerCaption());
        EXPECT_EQ(shown, (QStringList{QLatin1String(c.file), QLatin1String(c.caption), c.firstRow}))
            << c.window;
        // A viewer left open could be the one viewerCaption() finds in the next case.
        closeReportViewers();
        w->close();
        QCoreApplication::processEvents();
    }
    for (const MessageRequest &box : boxes.shown())
        ADD_FAILURE() << box.text.toStdString();
}
