/*
 * Checks saveLocationEntry, which checks what was entered for an item at a location, writes the
 * row to tbInvent and leaves a price mark, a price-change record and a log line. SetUp fills one
 * valid entry; a test changes a field, a switch or the master row and saves. The results are read
 * from the outcome, the messages shown and the tables. The client name and the switches are shared
 * state that the save consults, so they are set before it.
 */
#include "core/hospital.h"
#include "masterdata/itemlocation/locationentrysave.h"
#include "platform/db/connection.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

using ItemLocation::EntryField;
using ItemLocation::LocationEntry;
using ItemLocation::saveLocationEntry;
using ItemLocation::SaveOutcome;

namespace
{

class LocationEntrySaveTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // The tests count rows in these tables, so each starts from none.
        clear({"tbInvent", "tbInvUpdatePrice", "tbInvChangePrice", "tbInvUserLog"});
        // With these switches off, a test meets only the checks and columns it turns on itself.
        for (const char *key : {"82", "99", "103", "104", "123"})
            setSwitch(key, false);
        hospital().ClientName = QStringLiteral("TEST");
        entry.itemCode = QStringLiteral("1");
        entry.locationId = QStringLiteral("5");
        entry.locationName = QStringLiteral("OPERATING ROOM");
        // The mark-ups and the price have more decimals than a save keeps, so the rounding shows:
        // 25.123456 is stored as 25.12346 by the insert and as 25.12 by the update.
        entry.markupIn = QStringLiteral("25.123456");
        entry.markupOut = QStringLiteral("20.555555");
        entry.priceIn = QStringLiteral("1.4375612");
        entry.priceOut = QStringLiteral("1.3");
        entry.averageCost = QStringLiteral("1.15000");
        entry.listCost = QStringLiteral("1.20000");
        entry.packing = QStringLiteral("100");
        entry.minStock = QStringLiteral("10.6");
        entry.maxStock = QStringLiteral("40");
        entry.aveConsumption = QStringLiteral("8");
        entry.floor = QStringLiteral("2");
        entry.ceiling = QStringLiteral("30");
        // Both limits are on, with the floor of 2 below the ceiling of 30 as the save demands.
        entry.floorOn = entry.ceilingOn = true;
    }
    // Looks for the item only and not the location, so it suits a test in which item 1 has a
    // single row.
    Recordset row() { return conn().query("SELECT * FROM tbInvent WHERE ItemID = '1'"); }
    int count(const char *table)
    {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
            .toInt();
    }
    // Handed to the save as it stands or changed first; a fresh fixture for each test means that
    // no change carries over.
    LocationEntry entry;
};

} // namespace

// A new row keeps five decimals and whole stock levels; saving it again updates it with the
// update's decimals; the master's fixed prices, which no box shows, go in as the master holds
// them. Each save leaves the price mark, the price-change record and its log line.
TEST_F(LocationEntrySaveTest, AddsThenUpdatesTheRow)
{
    RecordedMessages messages;
    // Has more decimals than either save keeps of a typed price, so a rounded copy would be
    // noticed.
    conn().execute("UPDATE tbInvMaster SET FixedPrice = 1.234567 WHERE ItemID = '1'");
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Added);
    EXPECT_EQ(messages.shown().last().text, "Item successfully added to location.");
    Recordset r = row();
    // The insert keeps five decimals, 1.4375612 becoming 1.43756, and rounds the minimum level
    // 10.6 to 11.
    EXPECT_DOUBLE_EQ(r.number("Markup_In"), 25.12346);
    EXPECT_DOUBLE_EQ(r.number("SellingPriceIn"), 1.43756);
    EXPECT_DOUBLE_EQ(r.number("MinStockLevel"), 11);
    EXPECT_EQ(r.integer("ItemStatus"), 0);
    EXPECT_EQ(r.integer("isFloor"), 1);
    // Adding an item to a location gives it no stock, not even a 0.
    EXPECT_TRUE(r.isNull("OnHand"));
    EXPECT_DOUBLE_EQ(r.number("FixedPrice"), 1.234567);

    entry.priceIn = QStringLiteral("2.123456");
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Updated);
    EXPECT_EQ(messages.shown().last().text, "Item updated successfully.");
    r = row();
    // The update keeps two decimals of a mark-up and four of a price, so 20.555555 becomes 20.56
    // and 2.123456 becomes 2.1235. It stores the level 10.6 as typed, where the insert made it 11.
    EXPECT_DOUBLE_EQ(r.number("Markup_In"), 25.12);
    EXPECT_DOUBLE_EQ(r.number("Markup_Out"), 20.56);
    EXPECT_DOUBLE_EQ(r.number("SellingPriceIn"), 2.1235);
    EXPECT_DOUBLE_EQ(r.number("MinStockLevel"), 10.6);
    EXPECT_DOUBLE_EQ(r.number("FixedPrice"), 1.234567);

    // After two saves the row and its mark are there once, while the price changes add up.
    EXPECT_EQ(count("tbInvent"), 1);
    EXPECT_EQ(count("tbInvUpdatePrice"), 1);
    EXPECT_EQ(count("tbInvChangePrice"), 2);
    EXPECT_EQ(conn().scalar("SELECT UpdateType FROM tbInvUpdatePrice").toString(), "Y");
    // The change record holds the price as typed, with all six decimals, though the row has
    // 2.1235.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT MAX(NewPriceIn) FROM tbInvChangePrice").toDouble(),
                     2.123456);
    QStringList log;
    for (Recordset rs = conn().query("SELECT Remarks FROM tbInvUserLog ORDER BY LogID");
         !rs.isEOF(); rs.MoveNext())
        log << rs.text("Remarks");
    // Compared letter for letter: the two lines also differ in the blank after the colon.
    EXPECT_EQ(log,
              (QStringList{
                  "Added Item in Update Product Table(Location) :OPERATING ROOM  ItemID#  :1",
                  "Edited Item in Update Product Table(Location) : OPERATING ROOM  ItemID#  :1",
              }));
}

// A save that leaves the row's costs, mark-ups and prices as they were records no price
// change; one that changes any of them records one.
TEST_F(LocationEntrySaveTest, PriceChangeRecordedOnlyWhenAPriceChanges)
{
    RecordedMessages messages;
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Added);
    // The update keeps fewer decimals than the insert: the stored figures change once.
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Updated);
    // One record from the insert and one from the first update, which turned 25.12346 into 25.12.
    // The next save finds the rounded figures already there and adds none.
    EXPECT_EQ(count("tbInvChangePrice"), 2);
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Updated);
    EXPECT_EQ(count("tbInvChangePrice"), 2);
    entry.priceOut = QStringLiteral("1.35");
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Updated);
    EXPECT_EQ(count("tbInvChangePrice"), 3);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT MAX(NewPriceOut) FROM tbInvChangePrice").toDouble(),
                     1.35);
    // Everything else a save does still happens.
    EXPECT_EQ(count("tbInvUpdatePrice"), 1);
    // Four saves, four log lines: the one that recorded no price change is logged as well.
    EXPECT_EQ(count("tbInvUserLog"), 4);
}

// Every refusal comes before anything is written, in the save's order.
TEST_F(LocationEntrySaveTest, RefusalsWriteNothing)
{
    struct Case {
        const char *what;
        // Works on a copy of the valid entry and may set switches or change tables too, so it runs
        // before the row count is taken.
        std::function<void(LocationEntry &)> change;
        const char *message;
        EntryField focus;
    };
    // Hands the fixture's setSwitch to the entries below, which turn on only the check they are
    // about.
    const auto withSwitch = [this](const char *key) { setSwitch(key, true); };
    const QList<Case> cases{
        {"unknown item", [](LocationEntry &e) { e.itemCode = QStringLiteral("999"); },
         "This item (999) is not found in the inventory master file.", EntryField::None},
        {"maximum level not a number", [](LocationEntry &e) { e.maxStock = QStringLiteral("12A"); },
         "Invalid Maximum Stock Level...", EntryField::MaxStock},
        {"ADS stock not a number", [](LocationEntry &e) { e.adsStock = QStringLiteral("X"); },
         "Invalid ADS Stock...", EntryField::AdsStock},
        {"ceiling not a number", [](LocationEntry &e) { e.ceiling = QStringLiteral("1O"); },
         "Ceiling entry is not a valid number.", EntryField::Ceiling},
        {"letters before the MRP check",
         [&](LocationEntry &e) {
             withSwitch("123");
             conn().execute("UPDATE tbInvMaster SET MRP = 1 WHERE ItemID = '1'");
             // Above the MRP of 1, so the price alone would be refused too; the message about the
             // level shows that the figures are checked first.
             e.priceIn = QStringLiteral("5");
             e.minStock = QStringLiteral("A");
         },
         "Invalid Minimum Stock Level...", EntryField::MinStock},
        {"above MRP",
         [&](LocationEntry &e) {
             withSwitch("123");
             // Just under the entry's in-patient price of 1.4375612, while the MWP of 0 sets no
             // limit.
             conn().execute("UPDATE tbInvMaster SET MRP = 1.40, MWP = 0 WHERE ItemID = '1'");
         },
         "Selling Price In is Greater than MRP", EntryField::PriceIn},
        {"out-patient above MWP",
         [&](LocationEntry &e) {
             withSwitch("123");
             // The in-patient price of 1.4375612 stays under 1.50, so only the 1.6 set next can be
             // refused.
             conn().execute("UPDATE tbInvMaster SET MRP = NULL, MWP = 1.50 WHERE ItemID = '1'");
             e.priceOut = QStringLiteral("1.6");
         },
         "Selling Price Out is greater than MWP", EntryField::PriceOut},
        {"floor not below ceiling", [](LocationEntry &e) { e.ceiling = QStringLiteral("2"); },
         "Ceiling value must not be less than or equal to Floor.", EntryField::None},
        {"lower price",
         [&](LocationEntry &e) {
             withSwitch("82");
             // One cent above the entry's out-patient price of 1.3, which makes the save a
             // lowering of the price.
             e.originalPriceOut = 1.31;
         },
         "New selling price must be greater or equal to current selling price.", EntryField::None},
        {"stock left under an empty status",
         [&](LocationEntry &e) {
             withSwitch("99");
             // Gives the location 5 pieces of the item, which the entry then tries to make
             // inactive.
             conn().execute("INSERT INTO tbInvent (LocationID, ItemID, OnHand) VALUES ('5', "
                            "'1', 5)");
             e.active = false;
         },
         "Item still has stocks.", EntryField::None},
    };
    for (const Case &c : cases) {
        // Undoes what the entry before may have left: its tbInvent row, its switches and its
        // limits in the master.
        clear({"tbInvent"});
        for (const char *key : {"82", "99", "123"})
            setSwitch(key, false);
        conn().execute("UPDATE tbInvMaster SET MRP = NULL, MWP = NULL WHERE ItemID = '1'");
        LocationEntry e = entry;
        c.change(e);
        // Counted after the change, as one entry puts in a row itself; that row has to be there
        // still afterwards.
        const int rowsBefore = count("tbInvent");
        RecordedMessages messages;
        // The locations still holding the item are shown before the save gives up.
        QStringList shownDialogs;
        // Notes and closes any dialog, so the save does not wait for a user. Only the refusal for
        // remaining stock is to show one.
        ModalScript dialogs([&](QDialog &dlg) {
            shownDialogs << dlg.objectName();
            dlg.accept();
        });
        const SaveOutcome out = saveLocationEntry(conn(), e);
        EXPECT_EQ(out.result, SaveOutcome::Refused) << c.what;
        EXPECT_EQ(out.focus, c.focus) << c.what;
        // Has to be an ASSERT: the next line takes the first message, which an empty list does not
        // have.
        ASSERT_EQ(messages.shown().size(), 1) << c.what;
        EXPECT_EQ(messages.shown().first().text, QLatin1String(c.message)) << c.what;
        EXPECT_EQ(shownDialogs.size(), QLatin1String(c.message) == "Item still has stocks." ? 1 : 0)
            << c.what;
        EXPECT_EQ(count("tbInvent"), rowsBefore) << c.what;
        // A sum of 0 shows all three tables empty, as no count is below zero.
        EXPECT_EQ(count("tbInvUpdatePrice") + count("tbInvChangePrice") + count("tbInvUserLog"), 0)
            << c.what;
    }
}

// The limit that is set is the one a price is held to: prices under MWP pass when MRP is unset.
TEST_F(LocationEntrySaveTest, PriceLimitIsTheOneThatIsSet)
{
    setSwitch("123", true);
    // An MRP of 0 counts as unset, like NULL: taken as a limit it would refuse the price of
    // 1.4375612, which is well under the MWP of 50.
    conn().execute("UPDATE tbInvMaster SET MRP = 0, MWP = 50 WHERE ItemID = '1'");
    RecordedMessages messages;
    EXPECT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Added);
}

// A save that fails half-way leaves the row, the mark and the log as they were.
TEST_F(LocationEntrySaveTest, FailureHalfWayLeavesNothing)
{
    RecordedMessages messages;
    // Takes away the table the price change goes to, so the save breaks off at that step.
    conn().execute("DROP TABLE tbInvChangePrice");
    // A database error comes out as an exception and not as a Refused outcome, so a caller has to
    // be ready for both.
    EXPECT_THROW(saveLocationEntry(conn(), entry), DbError);
    EXPECT_EQ(count("tbInvent"), 0);
    EXPECT_EQ(count("tbInvUpdatePrice"), 0);
    EXPECT_EQ(count("tbInvUserLog"), 0);
    // The failed save has also closed its transaction, so the connection can be used again.
    EXPECT_EQ(conn().transactionDepth(), 0);
    // The success message must not appear for a save that was undone.
    EXPECT_TRUE(messages.shown().isEmpty());
}

// VA and HMO values are the item's: every location row of it takes them; client GHWZ writes
// none and keeps the location's list cost where others keep the maximum level.
TEST_F(LocationEntrySaveTest, ItemWideValuesAndClientColumns)
{
    RecordedMessages messages;
    setSwitch("103", true);
    setSwitch("104", true);
    // A second location of the same item, there before the save, to show that the values reach
    // rows other than the one saved.
    conn().execute("INSERT INTO tbInvent (LocationID, ItemID) VALUES ('1', '1')");
    entry.vaIn = QStringLiteral("10.555");
    entry.vaOut = QStringLiteral("11");
    entry.vaInPrice = QStringLiteral("1.27");
    entry.vaOutPrice = QStringLiteral("1.28");
    entry.hmoIn = QStringLiteral("5");
    // Added and not Updated, although the item has a row already: what counts is the item at this
    // location.
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Added);
    Recordset other = conn().query("SELECT * FROM tbInvent WHERE LocationID = '1'");
    // Read from location 1, which the entry does not name; 10.555 is stored with two decimals as
    // 10.56.
    EXPECT_DOUBLE_EQ(other.number("VAMarkupIn"), 10.56);
    EXPECT_DOUBLE_EQ(other.number("VAMarkupOutPrice"), 1.28);
    EXPECT_DOUBLE_EQ(other.number("HMOMarkupIn"), 5);

    // Leaves no row of the item, so the save for the other client is an insert again and row()
    // finds just that one.
    clear({"tbInvent"});
    hospital().ClientName = QStringLiteral("GHWZ");
    entry.companyListCost = QStringLiteral("7.25");
    // Switch 103 is still on, so the empty column below is owed to the client and not to the
    // switch.
    entry.vaIn = QStringLiteral("99");
    ASSERT_EQ(saveLocationEntry(conn(), entry).result, SaveOutcome::Added);
    Recordset r = row();
    EXPECT_DOUBLE_EQ(r.number("ListCost"), 7.25);
    // The entry still has a maximum level of 40; for this client it is not written.
    EXPECT_TRUE(r.isNull("MaxStockLevel"));
    EXPECT_TRUE(r.isNull("VAMarkupIn"));
}
