// The saves of a location and of an item at a location, in a binary that links every library
// as the program does: each library's own entry types must survive the other's.

#include "core/session.h"
#include "core/userrights.h"
#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/locations/frmbuildlocation.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"
#include "support/openwindow.h"
#include "support/recordedmessages.h"

#include <QLineEdit>
#include <QTest>

namespace
{

// Drives two windows in turn against one test database connection and reads the saved rows back
// with SQL. The fixture opens windows by registered name on conn() and resets the registry after
// each test. Session rights and switches are set before the first window opens, and both windows
// share them.
class LocationSavesTest : public CoreDataTest
{
protected:
    void TearDown() override
    {
        // Windows hold the fixture's connection, so the registry is reset before the base class
        // tears down.
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    template <class Window> Window &open(const char *name)
    {
        return openRegisteredWindow<Window>(QLatin1String(name), conn());
    }
};

} // namespace

TEST_F(LocationSavesTest, ItemAtALocationAndALocationSaveInTheAssembledProgram)
{
    for (const char *key : {"82", "99", "103", "104", "123", "240"})
        setSwitch(key, false);
    session().ZevororozTypeRights = QStringLiteral("A");
    UserRights &r = rights();
    r.isUpdateLocationTable = r.isLocationIPM = r.isLocationOPM = true;
    r.isLocationIPP = r.isLocationOPP = r.isMinstocklevel = r.isMaxStockLevel = true;
    RecordedMessages messages;

    auto &entry = open<frmBuildProductDept>("frmBuildProductDept");
    // Setting the text alone must resolve the location to Tag "5", the ID that the queries below
    // hard-code.
    entry.cboLocation->setEditText(QStringLiteral("OPERATING ROOM"));
    ASSERT_EQ(entry.cboLocation->Tag, "5");
    // MIN over no rows gives NULL, which becomes an empty string and stops the test at the next
    // assertion.
    const QString item =
        conn().scalar("SELECT MIN(ItemID) FROM tbInvent WHERE LocationID = '5'").toString();
    ASSERT_FALSE(item.isEmpty());
    ASSERT_TRUE(entry.LoadData(item, false));
    entry.txtMinimumStockLevel->setText(QStringLiteral("7"));
    entry.cmdSave_Click();
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text, "Item updated successfully.");
    // Reads the stored value, so a success message without a written 7 still fails.
    EXPECT_EQ(conn()
                  .scalar("SELECT MinStockLevel FROM tbInvent WHERE LocationID = '5' AND "
                          "ItemID = :i",
                          {{QStringLiteral("i"), item}})
                  .toDouble(),
              7);

    auto &location = open<frmBuildLocation>("frmBuildLocation");
    location.cmdOptions_Click(0);
    location.txtDescription->setText(QStringLiteral("WARD Z"));
    location.cmdSave_Click();
    // Exactly one row: 0 means nothing was saved, 2 a duplicate insert.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvLocation WHERE Location = 'WARD Z'").toInt(),
              1);
}
