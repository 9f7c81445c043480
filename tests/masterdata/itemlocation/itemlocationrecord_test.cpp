/*
 * Checks how clsItem loads an item at a location, with its defaults, its client variants and the
 * records that hang on it. SetUp leaves two rows at location 5, a full one for item 1 and a bare
 * one for item 2, and stops the clock. A test gives the record its connection first and then calls
 * loadItem. The client name and the switches decide what that call loads, so they have to be set
 * before it.
 */
#include "core/hospital.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clslocation.h"
#include "platform/base/clock.h"
#include "platform/db/procedures.h"
#include "support/corefixtures.h"

namespace
{

class ItemRecordTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // Empties both tables first, so the rows below are the only stock and card rows a load or
        // search can find.
        clear({"tbInvent", "tbInvStockCard"});
        conn().execute(
            "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, MinStockLevel, "
            "MaxStockLevel, AveConsumption, Markup_In, Markup_Out, SellingPriceIn, "
            "SellingPriceOut, isFloor, Floor, isCeiling, Ceiling, WithVAT, TransCode, ExpiryDate, "
            "ListCost, DamagedQty, ReservedQty, ExpiredQty, VAMarkupIn, VAMarkupOut, "
            "VAMarkupInPrice, VAMarkupOutPrice, HMOMarkupInPrice, HMOMarkupOutPrice, "
            "MotherItemCode) VALUES ('5', '1', 1, 120, 10, 40, 8, 25, 30, 12.34565, 9.5, 1, 3, 0, "
            "0, 1, '2', '2027-03-31', 7.5, 1, 2, 3, 10, 11, 12, 13, 14, 15, '9')");
        // A row whose readers must all fall back to their defaults.
        conn().execute("INSERT INTO tbInvent (LocationID, ItemID) VALUES ('5', '2')");
        // This price is kept in the item master and not in the location's row; it is read under
        // switch 123.
        conn().execute("UPDATE tbInvMaster SET MWP = 44 WHERE ItemID = '1'");
        // The later receipt is written first, so taking the last row written, and not the latest
        // date, would give 7 in place of 100.
        conn().execute("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, "
                       "Quantity, Balance) VALUES ('5', '1', '2026-12-01 08:00:00', 'PU', 100, "
                       "120), ('5', '1', '2026-11-01 08:00:00', 'PU', 7, 20)");
        // Four days after the latest receipt, so the figures counted in days come out the same on
        // any date the test runs.
        Clock::setFixed(QDateTime(QDate(2026, 12, 5), QTime(9, 0)));
    }
    void TearDown() override
    {
        // An invalid time takes the place of the fixed one, so that later tests do not run on 5
        // December.
        Clock::setFixed(QDateTime());
        CoreDataTest::TearDown();
    }
    // Has to come before loadItem, which looks at the client name while it loads.
    void setClient(const char *code) { hospital().ClientName = QLatin1String(code); }
};

} // namespace

// The general columns load with their conversions; NULLs load as the members' start values.
TEST_F(ItemRecordTest, LoadsTheRowAndItsDefaults)
{
    clsItem item;
    item.ActiveConnection = &conn();
    ASSERT_TRUE(item.loadItem("1", "5"));
    EXPECT_EQ(item.ItemID, "1");
    EXPECT_EQ(item.OnHand, 120);
    EXPECT_EQ(item.ItemStatus, 1);
    EXPECT_EQ(item.MinimumStockLevel, 10);
    EXPECT_EQ(item.MaximumStockLevel, 40);
    EXPECT_EQ(item.MarkupIn, 25);
    EXPECT_EQ(item.MarkupOut, 30);
    // Four decimals, a half going to the even neighbour.
    EXPECT_DOUBLE_EQ(item.SellingPriceIn(), 12.3456);
    EXPECT_TRUE(item.IsFloor);
    EXPECT_FALSE(item.IsCeiling);
    EXPECT_TRUE(item.WithVAT);
    EXPECT_EQ(item.Transcode, "2");
    EXPECT_EQ(item.ExpiryDate, QDate(2027, 3, 31));
    // The packing and the unit are not among the columns SetUp writes; they come from the demo
    // data.
    EXPECT_EQ(item.Packing, 1);
    EXPECT_EQ(item.UOMDescription, "TABLET");
    // The last receipt is the latest purchase on the card.
    EXPECT_EQ(item.LastDeliveryQty, 100);
    EXPECT_EQ(item.LastDeliveryDate.date(), QDate(2026, 12, 1));
    // The location and the master are records of their own, reached through the loaded item.
    EXPECT_EQ(item.Location().Description, "OPERATING ROOM");
    EXPECT_EQ(item.ItemMaster().ItemName, "PARACETAMOL 500MG TABLET");

    // A row with nothing but its two keys still counts as found: loadItem answers true.
    clsItem empty;
    empty.ActiveConnection = &conn();
    ASSERT_TRUE(empty.loadItem("2", "5"));
    EXPECT_EQ(empty.OnHand, 0);
    EXPECT_EQ(empty.MarkupOut, 0);
    EXPECT_FALSE(empty.ExpiryDate.isValid());
    EXPECT_EQ(empty.KitID(), 0);
    EXPECT_EQ(empty.ItemStatus, 0);
}

// A blank code or an item not at the location answers false and leaves nothing of the item
// loaded before.
TEST_F(ItemRecordTest, NotFoundResetsTheRecord)
{
    // Item 3 has no row at location 5, so an unknown item and the two blank codes are to end
    // alike. The record is loaded with item 1 first, so there is something to reset.
    for (const char *code : {"", "   ", "3"}) {
        clsItem item;
        item.ActiveConnection = &conn();
        ASSERT_TRUE(item.loadItem("1", "5"));
        EXPECT_FALSE(item.loadItem(QLatin1String(code), "5")) << code;
        EXPECT_TRUE(item.ItemID.isEmpty()) << code;
        EXPECT_EQ(item.OnHand, 0) << code;
        EXPECT_FALSE(item.ExpiryDate.isValid()) << code;
        EXPECT_EQ(item.SellingPriceIn(), 0) << code;
        // The connection outlives the reset, so the same record can load again.
        EXPECT_EQ(item.ActiveConnection, &conn());
    }
    // The purchase order record loads at the warehouse when it names no location.
    clsItem item;
    item.ActiveConnection = &conn();
    // Item 1 is so far only at location 5, so the load without a location finds nothing until the
    // row at 20 is added.
    EXPECT_FALSE(item.loadItem("1"));
    conn().execute("INSERT INTO tbInvent (LocationID, ItemID) VALUES ('20', '1')");
    EXPECT_TRUE(item.loadItem("1"));
}

// The columns of a client's or a switch's variant load only for it.
TEST_F(ItemRecordTest, VariantColumnsLoadOnlyWhereTheHospitalUsesThem)
{
    struct Case {
        const char *client;
        std::vector<const char *> switches;
        // Brings a variant's columns down to one number, so that a single comparison serves all
        // the entries.
        std::function<double(clsItem &)> read;
        double expected;
    };
    // Each variant is followed by the same columns under a plain hospital, which must stay 0. The
    // figures are SetUp's: 1 + 2 + 3 = 6 for the quantities, 10 + 13 = 23 for VA, 14 + 15 = 29 for
    // HMO.
    const std::vector<Case> cases{
        {"KPE", {}, [](clsItem &i) { return i.DamagedQty + i.ReservedQty + i.ExpiredQty; }, 6},
        {"", {}, [](clsItem &i) { return i.DamagedQty + i.ReservedQty + i.ExpiredQty; }, 0},
        {"GHWZ", {}, [](clsItem &i) { return i.LocationListCost; }, 7.5},
        {"", {}, [](clsItem &i) { return i.LocationListCost; }, 0},
        {"", {"103"}, [](clsItem &i) { return i.VAMarkUpIn + i.VAMarkUpOutPrice; }, 23},
        {"", {}, [](clsItem &i) { return i.VAMarkUpIn + i.VAMarkUpOutPrice; }, 0},
        {"", {"104"}, [](clsItem &i) { return i.HMOMarkUpInPrice + i.HMOMarkUpOutPrice; }, 29},
        {"", {}, [](clsItem &i) { return i.HMOMarkUpInPrice; }, 0},
        {"", {"123"}, [](clsItem &i) { return i.MWPPrice; }, 44},
        {"", {}, [](clsItem &i) { return i.MWPPrice; }, 0},
        {"PLXRZW", {}, [](clsItem &i) { return i.MotherID.toDouble(); }, 9},
        {"", {}, [](clsItem &i) { return i.MotherID.isEmpty() ? 0 : 1; }, 0},
    };
    for (const Case &c : cases) {
        setClient(c.client);
        // All three switches are set on each pass, on or off, so none stays on from the entry
        // before.
        for (const char *key : {"103", "104", "123"})
            setSwitch(key, std::find_if(c.switches.begin(), c.switches.end(), [&](const char *s) {
                               // Compared as text: two equal literals need not have the same
                               // address.
                               return QLatin1String(s) == QLatin1String(key);
                           }) != c.switches.end());
        clsItem item;
        item.ActiveConnection = &conn();
        ASSERT_TRUE(item.loadItem("1", "5"));
        EXPECT_DOUBLE_EQ(c.read(item), c.expected)
            << c.client << " " << (c.switches.empty() ? "-" : c.switches.front());
    }
}

// Client WEXQ: stock used since the last receipt, spread over the days since it.
TEST_F(ItemRecordTest, ConsumptionFiguresOfWexq)
{
    setClient("WEXQ");
    clsItem item;
    item.ActiveConnection = &conn();
    ASSERT_TRUE(item.loadItem("1", "5"));
    // 120 on hand less the 100 last received is 20; from 1 to 5 December is 4 days, and 20 / 4 = 5
    // a day.
    EXPECT_EQ(item.StockUsed, 20);
    EXPECT_EQ(item.Interval, 4);
    EXPECT_EQ(item.Consumption, 5);
    EXPECT_EQ(item.ReOrder, 24);

    // Now 80 less 100 is -20. The difference keeps its sign, while the consumption and the reorder
    // figure stop at 0.
    conn().execute("UPDATE tbInvent SET OnHand = 80 WHERE ItemID = '1'");
    clsItem less;
    less.ActiveConnection = &conn();
    ASSERT_TRUE(less.loadItem("1", "5"));
    EXPECT_EQ(less.StockUsed, -20);
    EXPECT_EQ(less.Consumption, 0);
    EXPECT_EQ(less.ReOrder, 0);
}

// The master record loads once per load and again for the next item.
TEST_F(ItemRecordTest, MasterRecordFollowsTheLoadedItem)
{
    conn().execute("INSERT INTO tbInvent (LocationID, ItemID) VALUES ('5', '3')");
    clsItem item;
    item.ActiveConnection = &conn();
    ASSERT_TRUE(item.loadItem("1", "5"));
    // The address is kept to show that a second call answers the same object. It is not used after
    // the next load, when the record may be another one.
    clsItemMaster *first = &item.ItemMaster();
    EXPECT_EQ(&item.ItemMaster(), first);
    ASSERT_TRUE(item.loadItem("3", "5"));
    EXPECT_EQ(item.ItemMaster().ItemID, "3");
    // Both prices lie exactly on a half at the fourth decimal: 0.03125 goes down to the even
    // 0.0312 and 0.09375 up to the even 0.0938.
    item.setSellingPriceIn(0.03125);
    EXPECT_DOUBLE_EQ(item.SellingPriceIn(), 0.0312);
    item.setSellingPriceOut(0.09375);
    EXPECT_DOUBLE_EQ(item.SellingPriceOut(), 0.0938);
}

// The procedure answers by name with its two arguments, one row or none.
TEST_F(ItemRecordTest, ProcedureAnswersByName)
{
    Recordset rs = Command(conn(), "sp_Inv_SearchItem_In_Invent")
                       .set("@ItemID", "1")
                       .set("@LocationID", "5")
                       .Execute();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.number("OnHand"), 120);
    // By position the item comes first and then the location. Item 1 has no row at location 6, so
    // the answer is empty and not an error.
    EXPECT_EQ(Command(conn(), "sp_Inv_SearchItem_In_Invent")
                  .setPositional({"1", "6"})
                  .Execute()
                  .RecordCount(),
              0);
}

// A code that only one item of the location matches is taken without showing the lookup.
TEST_F(ItemRecordTest, SearchTakesTheOneMatchUnseen)
{
    // Stands ready during the search: should the lookup open, the test fails and the dialog is
    // closed at once, where it would otherwise wait for a user.
    ModalScript unexpected([](QDialog &dlg) {
        ADD_FAILURE() << "the lookup was shown";
        dlg.reject();
    });
    clsItem item;
    item.ActiveConnection = &conn();
    EXPECT_TRUE(item.SearchItem("2", "OPERATING ROOM", "5"));
    EXPECT_EQ(item.ItemID, "2");
}
