/*
 * Triggers two main-window menu commands and checks that each opens its code table window as a
 * visible child frame with the right title and at least one listed row. The windows must be
 * registered before a command runs, because the test finds them again through the registry by
 * name.
 */
#include "mainwindow/mainwindowtest.h"
#include "masterdata/codes/codetablewindow.h"
#include "masterdata/locations/registration.h"
#include "platform/controls/flexgrid.h"
#include "support/recordedmessages.h"

#include <QCoreApplication>

namespace
{

class LocationMenusTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerLocationsWindows();
    }
};

} // namespace

// "Location Table" and "Supplier Table" open their windows as child windows listing the demo
// rows on the connection the command hands them.
TEST_F(LocationMenusTest, CommandsOpenTheWindows)
{
    frmInvMain *main = loadMain();
    main->show();
    RecordedMessages boxes;
    // Each case pairs a pointer to a menu action member with the registry name and title expected
    // from it.
    const struct {
        QAction *frmInvMain::*item;
        const char *window;
        const char *title;
    } cases[] = {
        {&frmInvMain::mnuLocation, "frmBuildLocation", "Build File (Location/Department)"},
        {&frmInvMain::mnuSupplier, "frmBuildSupplier", "Build File (Supplier)"},
    };
    for (const auto &c : cases) {
        (main->*c.item)->trigger();
        QCoreApplication::processEvents();
        auto *w =
            qobject_cast<CodeTableWindow *>(WindowRegistry::existing(QLatin1String(c.window)));
        ASSERT_NE(w, nullptr) << c.window;
        EXPECT_TRUE(w->isVisible()) << c.window;
        EXPECT_NE(WindowRegistry::childFrame(w), nullptr) << c.window;
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.title));
        EXPECT_GT(w->grdListing->Rows(), 1) << c.window;
        w->close();
        QCoreApplication::processEvents();
    }
    // Recording began before the first command, so a message box from either window fails the test
    // here.
    for (const MessageRequest &box : boxes.shown())
        ADD_FAILURE() << box.text.toStdString();
}
