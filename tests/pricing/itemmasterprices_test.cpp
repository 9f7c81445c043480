/*
 * Drives the item master window through a change of list cost and answers the confirmation that
 * its save puts up in each possible way. The save runs inside the click handler, so the dialog's
 * answer has to be installed with ModalRunner before the click. What was saved is then read back
 * from the database: the item's cost, the room-class price and the price change log.
 */
#include "core/hospital.h"
#include "core/userrights.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "masterdata/itemwindow/frmpriceincrease.h"
#include "masterdata/itemwindow/registration.h"
#include "masterdata/locations/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/registration.h"
#include "support/corefixtures.h"
#include "support/openwindow.h"
#include "support/scriptedmessages.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

namespace
{

// The item master's save under room-class pricing: "Update Locations" recomputes the item's
// room-class prices from the cost just saved, in the save's transaction.
class ItemMasterPricesTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerItemWindowWindows();
        // Both tests change only the list cost, so pricing must run on it; the rights set below
        // cover the master's markup, cost and packing fields.
        hospital().ClientName = QStringLiteral("OTHER");
        hospital().isListCost = true;
        rights().isMasterIPM = rights().isMasterOPM = rights().isMasterLC = true;
        rights().isMasterAC = rights().isMasterPacking = true;
        setSwitch("89", true);
        // One room class at 10 % gives a figure easy to follow: a list cost of 2 becomes 2 x 1.10
        // = 2.2.
        conn().execute(QStringLiteral("INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, "
                                      "RoomClass, RoomRateMarkUp) VALUES ('A', 'WARD', 10)"));
    }
    void TearDown() override
    {
        // The handler outlives the test body and may hold references to its locals, as the one
        // writing to answer does, so it must not stay installed.
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    // Finds the item as a user would, by code and Enter, and then presses the option that opens
    // it, so that the caller can change its boxes and save.
    frmBuildProduct &openItem(const QString &code)
    {
        auto &f = openRegisteredWindow<frmBuildProduct>(QStringLiteral("frmBuildProduct"), conn());
        f.txtSearch->setText(code);
        QTest::keyClick(f.txtSearch, Qt::Key_Return);
        f.cmdOptions_Click(1);
        return f;
    }
    // Returned as a QVariant because MAX over no rows is NULL: a test can tell "no price stored"
    // from a price of 0.
    QVariant roomPrice()
    {
        return conn().scalar(QStringLiteral("SELECT MAX(SellingPriceIn) FROM tbInvSocialize "
                                            "WHERE ItemID = '1' AND RoomClassID = 'A'"));
    }
};

TEST_F(ItemMasterPricesTest, UpdateLocationsRecomputesRoomClassPrices)
{
    frmBuildProduct &w = openItem(QStringLiteral("1"));
    w.txtListCost->setText(QStringLiteral("2"));
    // The cast to a reference throws if the save puts up some other dialog, so a wrong window
    // cannot pass unnoticed.
    ModalRunner::setHandler([](QDialog &d) {
        dynamic_cast<frmPriceIncrease &>(d).cmdCancel_Click();
        return d.result();
    });
    w.cmdSave_Click();
    EXPECT_TRUE(roomPrice().isNull()) << "cancelled: nothing saved";

    ModalRunner::setHandler([](QDialog &d) {
        dynamic_cast<frmPriceIncrease &>(d).cmdUpdateAllLocation_Click();
        return d.result();
    });
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
        w.cmdSave_Click();
    }
    // The cost typed before the cancelled save is still in the box, so the second click saves 2
    // and prices from it.
    EXPECT_NEAR(roomPrice().toDouble(), 2.2, 1e-9);
    EXPECT_GT(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvSocializePriceChangeLog "
                                         "WHERE ItemID = '1'"))
                  .toInt(),
              0);
}

// Closing the confirmation by its frame gives up the save; "Don't Update Locations" saves the
// item and leaves every location's and room class's price alone.
TEST_F(ItemMasterPricesTest, DontUpdateLocationsSavesOnlyTheItemAndClosingCancels)
{
    const auto listCost = [&] {
        return conn()
            .scalar(QStringLiteral("SELECT ListCost FROM tbInvMaster WHERE ItemID = '1'"))
            .toDouble();
    };
    const double before = listCost();
    frmBuildProduct &w = openItem(QStringLiteral("1"));
    w.txtListCost->setText(QStringLiteral("2"));
    int answer = 0;
    ModalRunner::setHandler([&](QDialog &d) {
        // Rejecting the dialog is what closing its frame does; OptionSave then reads 3, and the
        // save must leave the old cost in place.
        d.reject();
        answer = dynamic_cast<frmPriceIncrease &>(d).OptionSave;
        return d.result();
    });
    w.cmdSave_Click();
    EXPECT_EQ(answer, 3);
    EXPECT_DOUBLE_EQ(listCost(), before);

    ModalRunner::setHandler([&](QDialog &d) {
        dynamic_cast<frmPriceIncrease &>(d).cmdSave_Click();
        answer = dynamic_cast<frmPriceIncrease &>(d).OptionSave;
        return d.result();
    });
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
        w.cmdSave_Click();
    }
    // Option 2 writes the item's new cost but must neither create a room-class price nor log a
    // change of one.
    EXPECT_EQ(answer, 2);
    EXPECT_DOUBLE_EQ(listCost(), 2);
    EXPECT_TRUE(roomPrice().isNull());
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvSocializePriceChangeLog")).toInt(),
        0);
}

} // namespace
