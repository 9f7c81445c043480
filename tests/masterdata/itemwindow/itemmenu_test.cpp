/*
 * Drives the main window's menu command from click to open window, with the real window
 * registrations in place, and fails on any message box recorded on the way.
 */
#include "mainwindow/mainwindowtest.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "masterdata/itemwindow/registration.h"
#include "platform/controls/flexgrid.h"
#include "support/recordedmessages.h"

#include <QCoreApplication>

namespace
{

class ItemMenuTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerItemLookupsWindows();
        registerItemWindowWindows();
    }
};

} // namespace

// "Product Table (Master File)" opens the item master as a child window listing the demo items;
// a second click brings the same window forward.
TEST_F(ItemMenuTest, CommandOpensTheItemMaster)
{
    frmInvMain *main = loadMain();
    main->show();
    RecordedMessages boxes;
    main->mnuProduct->trigger();
    QCoreApplication::processEvents();
    auto *w = qobject_cast<frmBuildProduct *>(
        WindowRegistry::existing(QStringLiteral("frmBuildProduct")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(WindowRegistry::childFrame(w), nullptr);
    EXPECT_EQ(w->windowTitle(), "Build File (Product File)");
    // Row 0 holds the headings, so a count above 1 means at least one item was listed.
    EXPECT_GT(w->grdListing->Rows(), 1);
    main->mnuProduct->trigger();
    QCoreApplication::processEvents();
    // Comparing pointers shows that the second click reused the window; a newly built one would
    // have another address.
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmBuildProduct")), w);
    w->close();
    // Events are run once more before the boxes are read, so a message raised while closing is
    // reported too.
    QCoreApplication::processEvents();
    for (const MessageRequest &box : boxes.shown())
        ADD_FAILURE() << box.text.toStdString();
}
