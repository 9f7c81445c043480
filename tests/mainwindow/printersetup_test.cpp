/*
 * Checks that the printer picked in Printer Setup is used by later prints, and which file Print to
 * File proposes. A ModalRunner handler answers each dialog, and the outcome is read from the files
 * that appear in a temporary folder or from the names the dialogs offer. The printer choice, the
 * current report and the viewer host outlive a single test, so the fixture resets them.
 */
#include "core/reportfiles.h"
#include "mainwindow/mainwindowtest.h"
#include "platform/reports/reportprinting.h"
#include "reporting/engine/frmreportviewer.h"
#include "reporting/engine/reportengine.h"
#include "support/scriptedmessages.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>

namespace
{

class PrinterSetupTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    }
    void TearDown() override
    {
        // The host holds a pointer to the main window of the test that set it, so it must not stay
        // behind for the next one.
        setReportViewerHost({});
        CurrentReport.reset();
        ReportPrinting::resetPrinterChoice();
        setProgramFolder(QString());
        MainWindowTest::TearDown();
    }

    // False for a missing file too, so it also proves that a print arrived. Only the five-byte
    // signature is read, not the pages.
    static bool isPdf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    }

    QTemporaryDir out;
};

} // namespace

// No printer is installed here, so the choice is the platform's print-to-file printer: the
// file it names shows where a print went.
TEST_F(PrinterSetupTest, ThePrinterChosenIsTheOneLaterPrintsUse)
{
    frmInvMain *w = loadMain();
    const QString chosen = out.filePath(QStringLiteral("ward printer.pdf"));
    const QString other = out.filePath(QStringLiteral("other.pdf"));
    QStringList titles;
    QStringList startedOn;
    // The handler captures pick and answer by reference, so changing them later changes how the
    // next dialog is answered.
    QString pick = chosen;
    int answer = QDialog::Accepted;
    ModalRunner::setHandler([&](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        if (!dialog) {
            ADD_FAILURE() << d.metaObject()->className();
            return int(QDialog::Rejected);
        }
        titles << dialog->windowTitle();
        // Read before the name is replaced below, so it records the printer the dialog opened
        // with.
        startedOn << dialog->printer()->outputFileName();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pick);
        return answer;
    });
    ScriptedMessages none;
    w->mnuPageSetup->trigger();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Page Setup")});

    // Printing at once, without a viewer.
    const QString report = GetReportPath(QStringLiteral("rptStockValueByClass.rpt"));
    OpenMainReport_Two(report, false);
    EXPECT_TRUE(isPdf(chosen));

    // A viewer's print dialog opens on the printer chosen.
    QFile::remove(chosen);
    setReportViewerHost([w] { return w->mdiArea; });
    ShowReportViewer(false, QStringLiteral("Stock"), false);
    // The list is in order of creation, so the last window is the viewer just opened.
    auto *viewer = qobject_cast<frmReportViewer *>(w->mdiArea->subWindowList().last()->widget());
    ASSERT_TRUE(viewer);
    viewer->imgPrint_Click();
    // One dialog from Printer Setup and one from the viewer: the print without a viewer must not
    // have asked.
    ASSERT_EQ(startedOn.size(), 2);
    EXPECT_EQ(startedOn.at(1), chosen);
    EXPECT_TRUE(isPdf(chosen));

    // Cancelling Printer Setup keeps the printer chosen before.
    pick = other;
    // The handler still writes the other file name into the dialog's printer before it cancels, so
    // the checks below prove that this change is dropped.
    answer = QDialog::Rejected;
    w->mnuPageSetup->trigger();
    QFile::remove(chosen);
    OpenMainReport_Two(report, false);
    EXPECT_TRUE(isPdf(chosen));
    EXPECT_FALSE(QFile::exists(other));
}

// Print to File proposes the program's PDF folder (beside its data), named after the report;
// Printer Setup proposes the same folder.
TEST_F(PrinterSetupTest, PrintToFileProposesTheProgramsPdfFolder)
{
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    // Set before the window loads, so that the PDF folder lies inside the temporary folder; the
    // check with startsWith() confirms it.
    qputenv("XDG_DATA_HOME", out.filePath(QStringLiteral("data")).toUtf8());
    frmInvMain *w = loadMain();
    QStringList proposed;
    ModalRunner::setHandler([&](QDialog &d) {
        // The file box of the dialog's Print to File.
        auto *file = d.findChild<QLineEdit *>(QStringLiteral("filename"));
        proposed << (file ? file->text() : QStringLiteral("<no file box>"));
        // Cancelling is enough, since only the proposed names matter.
        return int(QDialog::Rejected);
    });
    ScriptedMessages none;
    OpenMainReport(GetReportPath(QStringLiteral("rptStockValueByClass.rpt")), {});
    setReportViewerHost([w] { return w->mdiArea; });
    ShowReportViewer(false, QStringLiteral("Stock"), false);
    auto *viewer = qobject_cast<frmReportViewer *>(w->mdiArea->subWindowList().last()->widget());
    ASSERT_TRUE(viewer);
    viewer->imgPrint_Click();
    w->mnuPageSetup->trigger();
    const QDir pdf(pdfFolder());
    EXPECT_TRUE(pdf.absolutePath().startsWith(out.path()));
    // The order is that of the dialogs: the viewer's first, named after its report, then Printer
    // Setup with the general name.
    EXPECT_EQ(proposed, QStringList({pdf.filePath(QStringLiteral("rptStockValueByClass.pdf")),
                                     pdf.filePath(QStringLiteral("print.pdf"))}));
    qputenv("XDG_DATA_HOME", data);
}
