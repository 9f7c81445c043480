/*
 * Triggers the code table commands of the main window one after another and compares what opens
 * with a table of expected titles, child state and row counts. A modal window is caught by a
 * handler that stands in for the dialog's own loop and leaves its findings in a shared optional;
 * other windows are looked up in the registry after the command has run. Both paths use the same
 * function to describe the window, so one set of checks serves them. Message boxes are recorded
 * throughout and make the test fail at the end.
 */
#include "mainwindow/mainwindowtest.h"
#include "masterdata/codes/codetablewindow.h"
#include "masterdata/codes/frmroutesetup.h"
#include "masterdata/codes/registration.h"
#include "platform/controls/flexgrid.h"
#include "printers.h"
#include "support/recordedmessages.h"

#include "mainwindow/alertbutton.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace
{

class CodeMenusTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerCodesWindows();
    }

    // What a window showed when it opened: its title, how it was shown and its first listed
    // code.
    struct Opened {
        QString title;
        bool child = false;
        bool modal = false;
        // Number of listed rows without the heading row; it stays 0 for a window of neither type
        // that seen() knows.
        int rows = 0;
    };
    static Opened seen(QWidget *w, bool modal)
    {
        Opened o{w->windowTitle(), WindowRegistry::childFrame(w) != nullptr, modal, 0};
        // The two window families keep their list in different grids, so the type decides which is
        // counted. Rows() includes the heading row: a grid of 7 rows gives 6 listed ones.
        if (auto *table = qobject_cast<CodeTableWindow *>(w))
            o.rows = table->grdListing->Rows() - 1;
        else if (auto *routes = qobject_cast<RouteWindow *>(w))
            o.rows = routes->grdRoute->Rows() - 1;
        return o;
    }
};

} // namespace

// Every maintenance command of the code tables opens its window, as a child window, a window of
// its own or a modal dialog, listing the demo rows on the connection the command hands it.
TEST_F(CodeMenusTest, EveryCommandOpensItsWindowWithItsRows)
{
    // The switches are set before the main window is loaded, so that it loads with them on.
    setSwitch(18, 1); // Location Type
    setSwitch(19, 1); // Business Type
    setSwitch(5, 1);  // Division
    setSwitch(109, 1);
    setSwitch(241, 1);
    frmInvMain *main = loadMain();
    main->show();
    std::optional<Opened> modalSeen;
    // Runs in place of the modal loop, so trigger() returns without a user. The dialog is shown
    // first and described while it is still open, then closed and answered as cancelled.
    ModalRunner::setHandler([&](QDialog &dlg) {
        dlg.show();
        modalSeen = seen(&dlg, true);
        dlg.close();
        return int(QDialog::Rejected);
    });

    const struct {
        // A pointer to member lets the table name a menu command without a window; it is applied
        // to the loaded main window in the loop.
        QAction *frmInvMain::*item;
        const char *window;
        QString title;
        bool child;
        bool modal;
        int rows;
    } cases[] = {
        {&frmInvMain::mnuProductClass, "frmBuildClassification", "Build File (Item Classification)",
         true, false, 6},
        {&frmInvMain::mnuTerms, "frmBuildTerms", "Build File (Terms of Payment)", true, false, 5},
        {&frmInvMain::mnuUOM, "frmBuildUnitOfMeasure", "Build File (Unit of Measure)", true, false,
         14},
        {&frmInvMain::mnuCategory, "frmBuildCategory", "Build File (Category)", true, false, 4},
        {&frmInvMain::mnuRoute, "frmRouteSetup", "Route", false, false, 6},
        {&frmInvMain::mnuSubClass, "frmBuildSubClass", "Build File (Sub Classification)", true,
         false, 16},
        {&frmInvMain::mnuGrpType, "frmGroupType", "BUILD FILE (Group Type)", false, false, 7},
        {&frmInvMain::mnuLocationType, "frmBuildLocationType", "Build File (Location Type)", true,
         false, 4},
        {&frmInvMain::mnuBusinessType, "frmBuildBusinessType", "Build File (Business Type)", true,
         false, 4},
        {&frmInvMain::mnuAntibioticClass, "frmBuildAntibioticClassification",
         "Build File (Antibiotic Classification)", true, false, 5},
        {&frmInvMain::mnuDivision, "frmBuildDivision", "Build File (Division)", false, false, 4},
        {&frmInvMain::mnuCabinet, "frmBuildCabinet", "Build Cabinet", false, true, 4},
        {&frmInvMain::mnuCabinetLine, "frmBuildCabinetLine", "Build Cabinet Line", false, true, 3},
        {&frmInvMain::mnuSection, "frmBuildFile", "Sections", false, true, 5},
        {&frmInvMain::mnuBuildProcurementMethods, "frmBuildFile", "Procurement Methods", false,
         true, 5},
        {&frmInvMain::mnuBuildSourceOfFundings, "frmBuildFile", "Source of Fundings", false, true,
         4},
        {&frmInvMain::mnuPrescription, "frmBuildPrescription", "Type Of Prescription", false, false,
         4},
        {&frmInvMain::mnuCardType, "frmCardType", "BUILD FILE (Card Type)", false, false, 4},
    };
    RecordedMessages boxes;
    for (const auto &c : cases) {
        // Without the reset, a modal command that opened nothing would be judged by the dialog of
        // an earlier case.
        modalSeen.reset();
        (main->*c.item)->trigger();
        QCoreApplication::processEvents();
        Opened o;
        if (c.modal) {
            ASSERT_TRUE(modalSeen.has_value()) << c.window;
            o = *modalSeen;
        } else {
            // Looks for a window that the command has already made. Three cases share the name
            // frmBuildFile and differ by title, but those are modal and do not come this way.
            QWidget *w = WindowRegistry::existing(QLatin1String(c.window));
            ASSERT_NE(w, nullptr) << c.window;
            EXPECT_TRUE(w->isVisible()) << c.window;
            o = seen(w, false);
            // Closed and its events handled before the next command, so windows do not pile up
            // over the cases.
            w->close();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(o.title, c.title) << c.window;
        EXPECT_EQ(o.child, c.child) << c.window;
        EXPECT_EQ(o.rows, c.rows) << c.window;
    }

    // The rounds button opens the rounds modally.
    modalSeen.reset();
    main->cmdRounds->click();
    ASSERT_TRUE(modalSeen.has_value());
    EXPECT_EQ(modalSeen->title, QStringLiteral("Rounds"));
    EXPECT_EQ(modalSeen->rows, 2);

    // No command should raise a box; printing the text of each one shows what went wrong even when
    // the window itself opened as expected.
    for (const MessageRequest &box : boxes.shown())
        ADD_FAILURE() << box.text.toStdString();
}
