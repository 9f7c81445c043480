#include "kits/frmbuildkititems.h"
#include "kits/frmkitassembly.h"
#include "kits/kits.h"
#include "kits/kitsfixture.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/procedures.h"
#include "platform/forms/messageservice.h"
#include "stock/card/stockledger.h"
#include "support/fixedclock.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>
#include <utility>

namespace
{

const QString kTitle = QStringLiteral("Zevororoz");

// Kit 1 is the DELIVERY SET (package item 901) of two gauze pads and three sutures.
class KitAssemblyTest : public KitsTest
{
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        conn().execute(QStringLiteral("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES "
                                      "('1', 'DELIVERY SET', 'A')"));
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET KitID = '1' WHERE ItemID = '901'"));
    }
    // Two pads and three sutures a set; 7 pads and 10 sutures at the emergency room make 3 sets.
    void stockTheSet(double packageOnHand)
    {
        component("1", "902", 2);
        component("1", "903", 3);
        stock("4", "902", 7);
        stock("4", "903", 10);
        stock("4", "901", packageOnHand);
    }
    double averageCost(const char *item)
    {
        return conn()
            .scalar(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                    {{"i", QLatin1String(item)}})
            .toDouble();
    }
    // What the location holds a unit of the item at: its own average where locations keep
    // their own, the master's otherwise.
    double heldAt(const char *location, const char *item)
    {
        return conn()
            .scalar(QStringLiteral("SELECT AverageCost FROM vwInvStockCost WHERE LocationID = :l "
                                   "AND ItemID = :i"),
                    {{"l", QLatin1String(location)}, {"i", QLatin1String(item)}})
            .toDouble();
    }
};

} // namespace

TEST_F(KitAssemblyTest, ComponentsAreAddedUpdatedAndListedByStatus)
{
    sp_Inv_SaveKit(conn(), "1", "902", 0, 2, 1.5, "Y");
    sp_Inv_SaveKit(conn(), "1", "903", 0, 0, 10, "N");
    sp_Inv_SaveKit(conn(), "1", "903", 1, 3, 11, "N");
    Recordset active = sp_Inv_LoadKitItems(conn(), "1", false);
    ASSERT_EQ(active.RecordCount(), 1);
    EXPECT_EQ(active.fields().mid(0, 4),
              (QStringList{"Code", "Product Name", "Status", "Quantity"}));
    EXPECT_EQ(active.text("Code"), u"902");
    Recordset inactive = sp_Inv_LoadKitItems(conn(), "1", true);
    ASSERT_EQ(inactive.RecordCount(), 1);
    EXPECT_EQ(inactive.number("Quantity"), 3);
    Recordset one = sp_Inv_SearchKitItem(conn(), "903", "1");
    ASSERT_FALSE(one.isEOF());
    EXPECT_EQ(one.number("ListCost"), 11);
    EXPECT_EQ(one.integer("ItemStatus"), 1);
    EXPECT_EQ(one.text("ForRetail"), u"N");
    EXPECT_TRUE(sp_Inv_SearchKitItem(conn(), "903", "2").isEOF());
}

// The components window refuses boxes that hold no number before anything is written, saves
// the component of the chosen kit, and prints the kit's components.
TEST_F(KitAssemblyTest, ComponentWindowRefusesNonNumbersAndPrintsTheKit)
{
    frmBuildKitItems w;
    w.Form_Load();
    ASSERT_EQ(shown(*w.cboKit), (QStringList{"DELIVERY SET"}));
    w.cboKit->setCurrentIndex(0);
    EXPECT_EQ(w.cboKit->Tag, u"1");
    w.cmdOptions_Click(0);
    EXPECT_EQ(w.txtPacking->text(), u"1");
    EXPECT_EQ(w.txtQuantity->text(), u"0");
    w.txtCode->setText(QStringLiteral("902"));
    ASSERT_TRUE(w.txtCode_Validate());
    EXPECT_EQ(w.txtProductName->text(), u"GAUZE PAD");
    EXPECT_EQ(w.txtPacking->text(), u"100");
    for (const char *bad : {"", "1.2.3", "ABC"}) {
        SCOPED_TRACE(bad);
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Invalid Quantity."), kTitle);
        w.txtQuantity->setText(QLatin1String(bad));
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_TRUE(sp_Inv_LoadKitItems(conn(), "1", false).isEOF());
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Invalid List Cost."), kTitle);
        w.txtQuantity->setText(QStringLiteral("2"));
        w.txtListCost->setText(QString());
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Item has been successfully added."),
                        kTitle);
        w.txtListCost->setText(QStringLiteral("2.5"));
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    ASSERT_EQ(w.grdListing->Rows(), 2);
    EXPECT_EQ(w.grdListing->TextMatrix(1, 1), u"GAUZE PAD");

    // The item again: the kit's values and the question; No keeps the code box open.
    w.cmdOptions_Click(0);
    w.txtCode->setText(QStringLiteral("902"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        QStringLiteral("This item is already a component of the kit. Do you "
                                       "want to update it?"),
                        kTitle, MsgAnswer::No);
        EXPECT_FALSE(w.txtCode_Validate());
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(w.txtQuantity->text(), u"2");
    EXPECT_FALSE(w.txtCode->isReadOnly());

    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w.tabBuildFile->setCurrentIndex(0);
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmBuildKitItems.png"));
    sp_Inv_SaveKit(conn(), "1", "903", 0, 3, 10, "N");
    const QStringList print =
        printed([&] { w.cmdOptions_Click(3); }, QStringLiteral("KitItemsReport.pdf"));
    ASSERT_EQ(print.size(), 3);
    EXPECT_EQ(print[0], u"Kit List");
    EXPECT_TRUE(print[1].startsWith(u"902|GAUZE PAD")) << print[1].toStdString();
    EXPECT_TRUE(print[2].startsWith(u"903|SUTURE")) << print[2].toStdString();
}

TEST_F(KitAssemblyTest, MostKitsFollowTheScarcestComponent)
{
    const struct {
        const char *name;
        std::optional<double> c1Stock, c2Stock;
        double c1PerKit, c2PerKit;
        std::optional<double> expected;
    } cases[] = {
        {"7 and 10 by 2 and 3", 7, 10, 2, 3, 3},
        {"a quantity of 0 counts as 1", 4, 10, 0, 3, 3},
        {"no stock row", std::nullopt, 10, 2, 3, 0},
        {"negative stock", -4, 10, 2, 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"tbInvKitItems", "tbInvent"});
        component("1", "902", c.c1PerKit);
        component("1", "903", c.c2PerKit);
        component("1", "901", 1, 1); // inactive: does not count
        if (c.c1Stock)
            stock("4", "902", *c.c1Stock);
        stock("4", "903", *c.c2Stock);
        EXPECT_EQ(maxBuildableKits(conn(), "1", "4"), c.expected);
    }
    clear({"tbInvKitItems"});
    component("1", "902", 1, 1);
    EXPECT_EQ(maxBuildableKits(conn(), "1", "4"), std::nullopt);
}

// An assembly writes a transfer-out card for every component at its average cost and a
// transfer-in card for the package item at the components' cost per kit, which the location's
// average takes in, all dated by the database's clock; fractional kits are accepted.
TEST_F(KitAssemblyTest, AssemblyMovesEveryComponentAndThePackageThroughTheLedger)
{
    const QDateTime before = StockLedger::serverMoment(conn());
    component("1", "902", 2);
    component("1", "903", 3);
    stock("4", "902", 7);
    stock("4", "903", 10);
    stock("4", "901", 1);
    ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", 1.5, "ADMIN"));
    EXPECT_EQ(cards("4", "902"), (QStringList{"WD 3 4 2 Kit Assembly 1"}));
    EXPECT_EQ(cards("4", "903"), (QStringList{"WD 4.5 5.5 10 Kit Assembly 1"}));
    // One kit costs 2 x 2 + 3 x 10 = 34; (1 x 50 + 1.5 x 34) / 2.5 = 40.4.
    EXPECT_EQ(cards("4", "901"), (QStringList{"RT 1.5 2.5 34 Kit Assembly 1"}));
    EXPECT_NEAR(heldAt("4", "901"), 40.4, 1e-9);
    EXPECT_EQ(onHand("4", "902"), 4);
    EXPECT_EQ(onHand("4", "901"), 2.5);
    Recordset dates = conn().query(
        QStringLiteral("SELECT DISTINCT TransDate FROM tbInvStockCard WHERE RefNum LIKE 'Kit%'"));
    ASSERT_EQ(dates.RecordCount(), 1);
    EXPECT_GE(dates.dateTime("TransDate"), before);
    EXPECT_LE(dates.dateTime("TransDate"), StockLedger::serverMoment(conn()));

    // Above what the stock allows now, or nothing: refused, nothing moves.
    const qint64 rows = cardRows();
    EXPECT_FALSE(sp_inv_AssembleKit(conn(), "4", "1", 2.5, "ADMIN"));
    EXPECT_FALSE(sp_inv_AssembleKit(conn(), "4", "1", 0, "ADMIN"));
    EXPECT_EQ(cardRows(), rows);
    EXPECT_EQ(onHand("4", "902"), 4);
}

// A receipt locks the package item (901) and then a component (902), in item order. An assembly
// saved meanwhile, which takes its components out before the kits come in, waits for it
// instead of deadlocking with it, and both count.
TEST_F(KitAssemblyTest, AssemblyWaitsForAReceiptOfItsItemsInsteadOfDeadlocking)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite gives one writer the whole database";
    stockTheSet(1);
    const auto receive = [](const char *item) {
        return [item](Connection &c) {
            StockLedger::Movement m;
            m.LocationID = QStringLiteral("4");
            m.ItemID = QLatin1String(item);
            m.TransDate = StockLedger::serverMoment(c).addSecs(-60);
            m.RefNum = QStringLiteral("RR-1");
            m.Quantity = 1;
            m.UserID = QStringLiteral("ADMIN");
            StockLedger::postReceipt(c, m);
        };
    };
    bool assembled = false;
    againstPostingInItemOrder(db.setting(), conn(), receive("901"), receive("902"), [&] {
        assembled = sp_inv_AssembleKit(conn(), "4", "1", 1, "ADMIN");
    });
    EXPECT_TRUE(assembled);
    EXPECT_EQ(onHand("4", "901"), 3);
    EXPECT_EQ(onHand("4", "902"), 6);
}

// The value the components take out of stock is the value the kits bring in, whatever the
// package item held before and at whatever cost, under either setting.
TEST_F(KitAssemblyTest, KitsComeInAtTheCostOfTheirComponents)
{
    const struct {
        const char *name;
        double packageOnHand, packageCost, kits;
        double expectedCost;
    } cases[] = {
        {"package held at another cost", 3, 50, 1, 46}, // (3 x 50 + 1 x 34) / 4
        {"new package item", 0, 0, 3, 34},
    };
    for (const int isCanConvert : {1, 0}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, IsCanConvert %2")
                             .arg(QLatin1String(c.name))
                             .arg(isCanConvert)
                             .toStdString());
            clear({"tbInvKitItems", "tbInvent", "tbInvStockCard"});
            conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                           {{"f", isCanConvert}});
            conn().execute(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :c WHERE ItemID "
                                          "= '901'"),
                           {{"c", c.packageCost}});
            component("1", "902", 2);
            component("1", "903", 3);
            stock("4", "902", 10);
            stock("4", "903", 10);
            stock("4", "901", c.packageOnHand);
            ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", c.kits, "ADMIN"));
            const double cost = heldAt("4", "901");
            EXPECT_NEAR(cost, c.expectedCost, 1e-9);
            const double out =
                conn()
                    .scalar(QStringLiteral("SELECT SUM(Quantity * AverageCost) FROM "
                                           "tbInvStockCard WHERE SummaryCode = 'WD'"))
                    .toDouble();
            const double in = onHand("4", "901") * cost - c.packageOnHand * c.packageCost;
            EXPECT_NEAR(in, out, 1e-9);
        }
    }
}

// Where locations keep their own average cost, the components leave at the location's averages
// and the kits come in at their location at that value; under either setting the item master's
// average, what the hospital holds the kits at, takes it (none held before: the kits' value),
// and where one average values all the location's is left alone.
TEST_F(KitAssemblyTest, KitsCarryTheirCostAtTheirLocation)
{
    const struct {
        const char *name;
        int isCanConvert;
        // The components' averages at the location (0: none kept there, NULL).
        double padCost, sutureCost;
        double kitCost, locationKitCost;
    } cases[] = {
        // A kit is 2 pads and 3 sutures: 2 x 2 + 3 x 10 at the masters' costs, 2 x 3 + 3 x 9 at
        // the location's.
        {"locations keep costs, none kept yet", 1, 0, 0, 34, 34},
        {"locations keep costs of their own", 1, 3, 9, 33, 33},
        {"one average for all locations", 0, 3, 9, 34, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"tbInvKitItems", "tbInvent", "tbInvStockCard"});
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                       {{"f", c.isCanConvert}});
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET AverageCost = 0 WHERE ItemID = "
                                      "'901'"));
        component("1", "902", 2);
        component("1", "903", 3);
        stock("4", "902", 10);
        stock("4", "903", 15);
        stock("4", "901", 0);
        for (const auto &[item, cost] : {std::pair{"902", c.padCost}, {"903", c.sutureCost}})
            conn().execute(
                QStringLiteral("UPDATE tbInvent SET AverageCost = :c WHERE ItemID = :i"),
                {{"c", cost == 0 ? QVariant() : QVariant(cost)}, {"i", QLatin1String(item)}});
        ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", 5, "ADMIN"));
        EXPECT_NEAR(averageCost("901"), c.kitCost, 1e-9);
        EXPECT_NEAR(conn()
                        .scalar(QStringLiteral("SELECT COALESCE(AverageCost, 0) FROM tbInvent "
                                               "WHERE LocationID = '4' AND ItemID = '901'"))
                        .toDouble(),
                    c.locationKitCost, 1e-9);
    }
}

// A workstation whose clock is an hour behind the database's assembles just after a count: the
// moves come after the count and change on hand (dated by the workstation, they would fall
// before it, which already holds them, and change nothing while the package's cost moved).
TEST_F(KitAssemblyTest, AssemblyAfterACountCountsWhateverTheWorkstationClock)
{
    const QDateTime server = StockLedger::serverMoment(conn());
    FixedClock behind(server.addSecs(-3600));
    stockTheSet(0);
    StockLedger::Movement count;
    count.LocationID = QStringLiteral("4");
    count.ItemID = QStringLiteral("902");
    count.RefNum = QStringLiteral("COUNT-1");
    count.Quantity = 8;
    count.UserID = QStringLiteral("ADMIN");
    StockLedger::postCount(conn(), count);
    ASSERT_EQ(onHand("4", "902"), 8);
    ASSERT_TRUE(sp_inv_AssembleKit(conn(), "4", "1", 2, "ADMIN"));
    EXPECT_EQ(onHand("4", "902"), 4);
    EXPECT_EQ(onHand("4", "903"), 4);
    EXPECT_EQ(onHand("4", "901"), 2);
    EXPECT_EQ(cards("4", "902").last(), QStringLiteral("WD 4 4 2 Kit Assembly 1"));
}

// Called by name, a refused assembly is an error: a caller reads nothing back and would take
// silence for success.
TEST_F(KitAssemblyTest, RefusedAssemblyByNameRaisesAnError)
{
    stockTheSet(0);
    const qint64 rows = cardRows();
    for (const double kits : {4.0, 0.0}) {
        SCOPED_TRACE(kits);
        try {
            Command(conn(), QStringLiteral("sp_inv_AssembleKit"))
                .setPositional(
                    {QStringLiteral("4"), QStringLiteral("1"), kits, QStringLiteral("ADMIN")})
                .Execute();
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("Cannot assemble %1 kits of kit 1 at location 4: "
                                               "the stock there allows 3.")
                                    .arg(kits));
        }
    }
    EXPECT_EQ(cardRows(), rows);
    Command(conn(), QStringLiteral("sp_inv_AssembleKit"))
        .setPositional({QStringLiteral("4"), QStringLiteral("1"), 3, QStringLiteral("ADMIN")})
        .Execute();
    EXPECT_EQ(onHand("4", "901"), 3);
}

TEST_F(KitAssemblyTest, AssemblyFailingHalfWayMovesNothing)
{
    component("1", "902", 2);
    component("1", "903", 3);
    stock("4", "902", 7);
    stock("4", "903", 10);
    // The package item has no record at the location: the components have moved when the
    // package cannot come in.
    const qint64 rows = cardRows();
    EXPECT_THROW(sp_inv_AssembleKit(conn(), "4", "1", 1, "ADMIN"), AppError);
    EXPECT_EQ(cardRows(), rows);
    EXPECT_EQ(onHand("4", "902"), 7);
    EXPECT_EQ(onHand("4", "903"), 10);
    EXPECT_EQ(conn().transactionDepth(), 0);
}

// The window: the kit item found at the location shows the most kits; quantities out of bounds
// are refused; a good one assembles and empties the boxes.
TEST_F(KitAssemblyTest, WindowAssemblesWithinTheMostKits)
{
    component("1", "902", 2);
    component("1", "903", 3);
    stock("4", "902", 7);
    stock("4", "903", 10);
    stock("4", "901", 0);
    frmKitAssembly w;
    w.Form_Load();
    w.cboLocation->setBoundText(QStringLiteral("4"));
    ASSERT_EQ(w.cboLocation->Tag, u"4");
    w.txtProdCode->setText(QStringLiteral("901"));
    bool cancel = false;
    w.txtProdCode_Validate(cancel);
    ASSERT_FALSE(cancel);
    EXPECT_EQ(w.txtProdName->text(), u"DELIVERY SET");
    EXPECT_EQ(w.txtKitID->text(), u"1");
    EXPECT_EQ(w.txtMaxQTY->text(), u"3");
    EXPECT_TRUE(w.cmdOption[0]->isEnabled());

    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w.txtManualCount->setText(QStringLiteral("2"));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmKitAssembly.png"));

    for (const char *bad : {"0", "", "3.5"}) {
        SCOPED_TRACE(bad);
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Invalid Quantity."), kTitle);
        w.txtManualCount->setText(QLatin1String(bad));
        w.cmdOption_Click(0);
        EXPECT_EQ(messages.pending(), 0);
    }
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Kit assembly successful."), kTitle);
        w.txtManualCount->setText(QStringLiteral("3"));
        w.cmdOption_Click(0);
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(onHand("4", "901"), 3);
    EXPECT_EQ(onHand("4", "903"), 1);
    EXPECT_EQ(w.txtProdCode->text(), QString());
    EXPECT_EQ(w.txtMaxQTY->text(), QString());
    EXPECT_TRUE(w.cmdOption[0]->isEnabled());

    // Stock used at another workstation after "Max Qty" was shown: the refusal says how many
    // kits the stock allows now, and "Max Qty" shows it.
    w.txtProdCode->setText(QStringLiteral("901"));
    w.txtProdCode_Validate(cancel);
    ASSERT_EQ(w.txtMaxQTY->text(), u"0");
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 9 WHERE ItemID IN ('902', '903')"));
    w.txtProdCode_Validate(cancel);
    ASSERT_EQ(w.txtMaxQTY->text(), u"3");
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 4 WHERE ItemID = '902'"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information,
                        QStringLiteral("Invalid Quantity. The components' stock at this location "
                                       "now allows at most 2 kits."),
                        kTitle);
        w.txtManualCount->setText(QStringLiteral("3"));
        w.cmdOption_Click(0);
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(w.txtMaxQTY->text(), u"2");
    EXPECT_EQ(onHand("4", "901"), 3);

    // A kit item whose kit has no active component: "0" and Save disabled, and the clerk hears
    // why.
    clear({"tbInvKitItems"});
    w.txtProdCode->setText(QStringLiteral("901"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information,
                        QStringLiteral("Kit 901 (DELIVERY SET STERILE) has no active item, so it "
                                       "cannot be assembled. Make one of its items active under "
                                       "Kit Items first."),
                        kTitle);
        w.txtProdCode_Validate(cancel);
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(w.txtMaxQTY->text(), u"0");
    EXPECT_FALSE(w.cmdOption[0]->isEnabled());
    w.close();
}
