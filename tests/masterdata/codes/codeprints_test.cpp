#include "codewindowtest.h"
#include "core/reportfiles.h"
#include "masterdata/codes/plaincodewindows.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"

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
    void TearDown() override
    {
        QList<QPointer<QWidget>> viewers;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("frmReportViewer"))
                viewers << w;
        for (const QPointer<QWidget> &w : viewers)
            delete w.data();
        CurrentReport.reset();
        setProgramFolder(QString());
        CodeWindowTest::TearDown();
    }

    // The detail rows of the current report: each row's cells, joined by "|".
    static QStringList detailRows()
    {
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
    conn().execute(QStringLiteral("UPDATE tbInvCategory SET Active = 'I' WHERE CategoryID = '4'"));
    auto &w = open<frmBuildCategory>("frmBuildCategory");
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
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
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// The unit-of-measure table prints the status the list shows.
TEST_F(CodePrintsTest, UnitsPrintTheStatusTheListShows)
{
    conn().execute(
        QStringLiteral("UPDATE tbInvUnitOfMeasure SET Status = 'I' WHERE UnitOfMeasureID = 14"));
    auto &w = open<frmBuildUnitOfMeasure>("frmBuildUnitOfMeasure");
    w.chkActive->click();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(viewerCaption(), QStringLiteral("Unit of Measure Table"));
    EXPECT_EQ(detailRows(), QStringList{"14|REAM|INACTIVE"});
    w.chkActive->click();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    EXPECT_EQ(detailRows().size(), 13);
}
