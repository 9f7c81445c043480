/*
 * Saves one item at location 5, then runs the price update's steps one by one: compute the
 * proposals, record the changes, apply them. Save and update meet in tbInvUpdatePrice, whose rows
 * carry a session key, so the steps need that order and the key under which this workstation
 * saved. A second session's marks lie in the same table throughout, to show that neither the
 * update nor a repeated save touches them.
 */
#include "core/hospital.h"
#include "masterdata/itemlocation/locationentrysave.h"
#include "platform/db/connection.h"
#include "pricing/locationprices.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"

using ItemLocation::LocationEntry;
using ItemLocation::SaveOutcome;
using ItemLocation::saveLocationEntry;

namespace
{

// The item-per-location window marks the item it saved for the next location price update of
// this workstation; the update records and applies that mark, and leaves another
// workstation's mark alone.
class ItemLocationMarkTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        clear({"tbInvent", "tbInvUpdatePrice", "tbInvChangePrice", "tbInvProposedPrice"});
        for (const char *key : {"82", "99", "103", "104", "123", "240"})
            setSwitch(key, false);
        hospital().ClientName = QStringLiteral("TEST");
        entry.itemCode = QStringLiteral("1");
        entry.locationId = QStringLiteral("5");
        entry.locationName = QStringLiteral("OPERATING ROOM");
        entry.markupIn = QStringLiteral("50");
        entry.markupOut = QStringLiteral("40");
        // The item goes in at a price of 1, which its in-patient rate of 50 does not give, so the
        // update has a change to make.
        entry.priceIn = QStringLiteral("1");
        entry.priceOut = QStringLiteral("1");
        entry.averageCost = QStringLiteral("1.15000");
        entry.listCost = QStringLiteral("1.20000");
        entry.packing = QStringLiteral("100");
        entry.minStock = QStringLiteral("10");
        entry.maxStock = QStringLiteral("40");
    }
    double scalar(const char *sql) { return conn().scalar(QLatin1String(sql)).toDouble(); }
    LocationEntry entry;
};

TEST_F(ItemLocationMarkTest, SavedItemIsRecordedAndAppliedByThisWorkstationsUpdate)
{
    RecordedMessages messages;
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Added);
    // Another workstation's mark of an item at the same location.
    conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, Markup_In, "
                                  "SellingPriceIn) VALUES ('5', '2', 50, 1)"));
    conn().execute(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType, "
                                  "SessionID) VALUES ('5', '2', 'Y', 'other')"));
    // The count is taken after the save, so that rows the save may log itself are not mistaken for
    // the update's; one more row is then due.
    const int recordedBySave = int(scalar("SELECT COUNT(*) FROM tbInvChangePrice"));

    computeSellingPrices(conn(), PriceList::Regular, QStringLiteral("5"));
    const double proposed = scalar("SELECT NewPriceIn FROM tbInvProposedPrice WHERE ItemID = '1' "
                                   "AND LocationID = '5' AND PriceKind = 1");
    // Were the proposal also 1, the price check further down would pass even if nothing had been
    // applied.
    ASSERT_NE(proposed, 1.0);
    recordPriceChanges(conn(), PriceList::Regular, true, QStringLiteral("ADMIN"),
                       priceUpdateSessionKey());
    applyPriceChanges(conn(), PriceList::Regular, true, priceUpdateSessionKey());

    // A single new row: item 2's mark belongs to 'other', so its price is neither logged nor moved
    // from 1.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tbInvChangePrice"), recordedBySave + 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT SellingPriceIn FROM tbInvent WHERE ItemID = '1' AND "
                            "LocationID = '5'"),
                     proposed);
    EXPECT_DOUBLE_EQ(scalar("SELECT SellingPriceIn FROM tbInvent WHERE ItemID = '2' AND "
                            "LocationID = '5'"),
                     1.0);

    // Saving again replaces this workstation's mark only.
    conn().execute(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType, "
                                  "SessionID) VALUES ('5', '1', 'Y', 'other')"));
    // Item 1 at location 5 now has a mark from each session, so a save that cleared marks by item
    // and location alone would drop one too many. Two of 'other' and one of this workstation make
    // 3.
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Updated);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tbInvUpdatePrice WHERE SessionID = 'other'"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tbInvUpdatePrice"), 3);
}

} // namespace
