#include "core/hospital.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userrights.h"
#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/itemlocation/frmsearch.h"
#include "masterdata/itemlocation/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/lockedbox.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/longwork.h"
#include "support/openwindow.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace
{

class LocationEntryWindowTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        for (const char *key : {"82", "99", "103", "104", "123", "240"})
            setSwitch(key, false);
        hospital().ClientName = QStringLiteral("TEST");
        session().ZevororozTypeRights = QStringLiteral("A");
        UserRights &r = rights();
        r.isUpdateLocationTable = r.isLocationIPM = r.isLocationOPM = true;
        r.isLocationIPP = r.isLocationOPP = r.isMinstocklevel = r.isMaxStockLevel = true;
        r.InpatientVA = r.OutpatientVA = true;
        // Location 5: an item below its level, one inactive in the master file, one lettered.
        conn().execute("DELETE FROM tbInvent WHERE LocationID = '5'");
        conn().execute("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ItemStatus, Packing) "
                       "VALUES ('X5', 'XYLOMETAZOLINE', 'NASAL DROPS', 0, 1)");
        conn().execute("UPDATE tbInvMaster SET ItemStatus = 1 WHERE ItemID = '2'");
        conn().execute("UPDATE tbInvMaster SET AverageCost = 80 WHERE ItemID = '9'");
        conn().execute(
            "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, MinStockLevel, "
            "Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, GLCode, isADSStock, "
            "ADSStock, VAMarkupIn, VAMarkupOut) VALUES "
            "('5', '10', 0, 5, 10, 20, 15, 1, 1, NULL, 0, 0, NULL, NULL), "
            "('5', '9', NULL, 50, 10, 30, 15, 96, 92, 'GL-9', 1, 4, 10, 12), "
            "('5', '2', 0, 50, 10, 20, 15, 1, 1, NULL, 0, 0, NULL, NULL), "
            "('5', 'X5', 0, 50, 10, 20, 15, 1, 1, NULL, 0, 0, NULL, NULL)");
        conn().execute("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, OrderDate) VALUES "
                       "(9001, 'P1', '2026-02-01 00:00:00'), (9002, 'P2', '2025-12-15 00:00:00')");
        conn().execute("INSERT INTO tbInvPODetails (RecordNumber, ItemID) VALUES (9001, '9'), "
                       "(9002, '9')");
        WindowRegistry::reset();
        registerItemLocationWindows();
    }
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    void registerItemLocationWindows();
    frmBuildProductDept &open()
    {
        RecordedMessages quiet;
        auto &window = openRegisteredWindow<frmBuildProductDept>(
            QStringLiteral("frmBuildProductDept"), conn());
        window.cboLocation->setEditText(QStringLiteral("OPERATING ROOM"));
        EXPECT_EQ(window.cboLocation->Tag, "5");
        return window;
    }
    static QStringList column(const FlexGrid &grid, int col)
    {
        QStringList out;
        for (int r = 1; r < grid.Rows(); ++r)
            out << grid.TextMatrix(r, col);
        return out;
    }
    static void keepPicture(QWidget &w, const char *name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) +
                      QStringLiteral(".png"));
    }
};

} // namespace

void LocationEntryWindowTest::registerItemLocationWindows()
{
    ::registerItemLocationWindows();
    registerItemLookupsWindows();
}

// By code, numbers come in numeric order and lettered codes after them; the last order date is
// the latest date; rows below their level are yellow, rows inactive in the master file red.
TEST_F(LocationEntryWindowTest, ListOrdersColoursAndDates)
{
    frmBuildProductDept &w = open();
    w.optSorting[0]->click();
    const FlexGrid &g = *w.grdListing;
    ASSERT_EQ(column(g, 0), (QStringList{"2", "9", "10", "X5"}));
    EXPECT_EQ(g.TextMatrix(2, 14), "02/01/2026");
    EXPECT_EQ(g.TextMatrix(3, 14), "");
    const auto colour = [&](int row) {
        auto &grid = const_cast<FlexGrid &>(g);
        grid.setRow(row);
        grid.setCol(3);
        return grid.CellBackColor();
    };
    EXPECT_EQ(colour(1), ColorNumber::rgb(255, 192, 192));
    EXPECT_EQ(colour(2), 0);
    EXPECT_EQ(colour(3), ColorNumber::rgb(255, 255, 192));
    keepPicture(w, "frmBuildProductDept_list");
    // An empty status counts as active; the inactive filter shows none of these.
    w.chkActive->click();
    EXPECT_FALSE(w.blnHasRecords);
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
    EXPECT_FALSE(w.tabBuildFile->isTabEnabled(1));
    // NEW still opens a blank entry.
    w.cmdOptions_Click(0);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_FALSE(w.txtCode->isReadOnly());
}

// The list is read off the window. A cancelled reading leaves no list to act on (it may have
// been of another location or filter) and no item to edit; reading again shows it.
TEST_F(LocationEntryWindowTest, CancelledReadingLeavesNoListToActOn)
{
    frmBuildProductDept &w = open();
    const QStringList byDescription = column(*w.grdListing, 0);
    ASSERT_EQ(byDescription.size(), 4);
    w.optSorting[0]->click();
    ASSERT_EQ(column(*w.grdListing, 0), (QStringList{"2", "9", "10", "X5"}));
    ASSERT_TRUE(w.cmdOptions[1]->isEnabled());
    {
        HeldUntilCancel held(conn(), QStringLiteral("tbInvent"));
        w.optSorting[1]->click();
        EXPECT_EQ(held.shown(), 1);
    }
    EXPECT_FALSE(w.blnHasRecords);
    EXPECT_EQ(w.grdListing->Rows(), 1);
    EXPECT_TRUE(w.strItemCode.isEmpty());
    for (QWidget *off :
         {static_cast<QWidget *>(w.grdListing), static_cast<QWidget *>(w.cmdOptions[1]),
          static_cast<QWidget *>(w.cmdOptions[3])})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    EXPECT_FALSE(w.tabBuildFile->isTabEnabled(1));
    EXPECT_TRUE(w.cmdOptions[0]->isEnabled());

    w.optSorting[1]->click();
    EXPECT_EQ(column(*w.grdListing, 0), byDescription);
    EXPECT_TRUE(w.cmdOptions[1]->isEnabled());
    EXPECT_EQ(w.strItemCode, w.grdListing->TextMatrix(w.grdListing->Row(), 0));
}

// A new entry after a shown item keeps nothing of it.
TEST_F(LocationEntryWindowTest, BlankEntryKeepsNothingOfTheItemBefore)
{
    setSwitch("103", true);
    frmBuildProductDept &w = open();
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    ASSERT_EQ(w.txtGLCode->text(), "GL-9");
    ASSERT_TRUE(w.chkADSStock->isChecked());
    ASSERT_EQ(w.txtVAMarkUpIn->text(), "10");
    ASSERT_EQ(w.OriginalSellingPriceIn, 96);
    EXPECT_FALSE(w.LoadData(QString(), false));
    for (QLineEdit *box : {w.txtCode, w.txtOnHand, w.txtGLCode, w.txtAdsStock, w.txtVAMarkUpIn,
                           w.txtVAMarkUpOut, w.txtVAMarkUpInPrice, w.txtCabLineID})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_FALSE(w.chkADSStock->isChecked());
    EXPECT_EQ(w.OriginalSellingPriceIn, 0);
    EXPECT_FALSE(w.txtCode->isReadOnly());
    EXPECT_EQ(w.txtSellingPriceIn->text(), "0.00");
}

// Typing the code of an item the location holds asks first; No keeps what was typed.
TEST_F(LocationEntryWindowTest, CodeOfAHeldItemAsksBeforeShowingIt)
{
    frmBuildProductDept &w = open();
    w.cmdOptions_Click(0);
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    w.txtMinimumStockLevel->setText(QStringLiteral("77"));
    w.txtCode->setText(QStringLiteral("9"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        "This item is already available in this location. Do you want to update "
                        "this item ?",
                        "Zevororoz", MsgAnswer::No);
        bool cancel = false;
        w.txtCode_Validate(cancel);
        EXPECT_TRUE(cancel);
    }
    EXPECT_EQ(w.txtMinimumStockLevel->text(), "77");
    EXPECT_FALSE(w.txtCode->isReadOnly());
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        "This item is already available in this location. Do you want to update "
                        "this item ?",
                        "Zevororoz", MsgAnswer::Yes);
        bool cancel = false;
        w.txtCode_Validate(cancel);
        EXPECT_FALSE(cancel);
    }
    EXPECT_EQ(w.txtMinimumStockLevel->text(), "10");
    EXPECT_TRUE(w.txtCode->isReadOnly());
}

// A mark-up left with Enter computes its price; the box stands out while it departs from the
// master file's mark-up. Stock levels are checked as they are left.
TEST_F(LocationEntryWindowTest, MarkupAndStockLevelChecks)
{
    frmBuildProductDept &w = open();
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    w.tabBuildFile->setCurrentIndex(1);
    w.LoadData(QStringLiteral("9"), false);
    w.txtMarkupIn->setText(QStringLiteral("25"));
    w.pubKeyAscii = 13;
    bool cancel = false;
    w.txtMarkupIn_Validate(cancel);
    EXPECT_EQ(w.txtMarkupIn->text(), "25.00000");
    EXPECT_EQ(w.txtSellingPriceIn->text(), "100");
    const bool master = NumVal(w.txtMarkupIn->property("Tag")) == 25;
    EXPECT_EQ(w.txtMarkupIn->property("BackColor").toLongLong(),
              master ? ColorNumber::Window : ColorNumber::InfoBackground);
    keepPicture(w, "frmBuildProductDept");

    // Without Enter nothing is recomputed.
    w.pubKeyAscii = 0;
    w.txtMarkupIn->setText(QStringLiteral("50"));
    w.txtMarkupIn_Validate(cancel);
    EXPECT_EQ(w.txtSellingPriceIn->text(), "100");

    ScriptedMessages messages;
    messages.expect(MsgIcon::None, "Invalid Minimum Stock Level...", "Zevororoz");
    w.txtMinimumStockLevel->setText(QStringLiteral("2.5"));
    cancel = false;
    w.txtMinimumStockLevel_Validate(cancel);
    EXPECT_EQ(w.txtMinimumStockLevel->text(), "3");
    w.txtMinimumStockLevel->setText(QStringLiteral("AB"));
    w.txtMinimumStockLevel_Validate(cancel);
    EXPECT_TRUE(cancel);
}

// With switches 103 and 123 the VA boxes show MRP and MWP; saving keeps the row's VA mark-ups.
TEST_F(LocationEntryWindowTest, MrpAndMwpAreNotSavedAsVaMarkups)
{
    setSwitch("103", true);
    setSwitch("123", true);
    conn().execute("UPDATE tbInvMaster SET MRP = 500, MWP = 400 WHERE ItemID = '9'");
    frmBuildProductDept &w = open();
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    EXPECT_EQ(w.txtVAMarkUpIn->text(), "500");
    EXPECT_EQ(w.txtVAMarkUpOut->text(), "400");
    RecordedMessages messages;
    w.cmdSave_Click();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text, "Item updated successfully.");
    const Recordset row =
        conn().query("SELECT VAMarkupIn, VAMarkupOut FROM tbInvent WHERE LocationID = '5' AND "
                     "ItemID = '9'");
    EXPECT_DOUBLE_EQ(row.number("VAMarkupIn"), 10);
    EXPECT_DOUBLE_EQ(row.number("VAMarkupOut"), 12);
}

// Changing one mark-up and saving writes the figures nobody touched as they were stored, not
// rounded to the decimals their boxes show or their statement writes; the typed one is rounded.
TEST_F(LocationEntryWindowTest, SaveKeepsTheFiguresNotTouchedAsStored)
{
    setSwitch("104", true);
    conn().execute("UPDATE tbInvMaster SET AverageCost = 2.142791, FixedPrice = 1.23456 WHERE "
                   "ItemID = '9'");
    conn().execute("UPDATE tbInvent SET AverageCost = 2.142791, Markup_Out = 33.333333, "
                   "MinStockLevel = 10.125, AveConsumption = 12.3457, HMOMarkupIn = 12.345, "
                   "HMOMarkupOut = 7.125, HMOMarkupInPrice = 2.410625, HMOMarkupOutPrice = "
                   "2.2955 WHERE ItemID = '9'");
    frmBuildProductDept &w = open();
    w.tabBuildFile->setCurrentIndex(1);
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    EXPECT_EQ(w.txtAverageCost->text(), "2.14279");
    w.txtMarkupIn->setText(QStringLiteral("25.123456"));
    w.pubKeyAscii = 13;
    bool cancel = false;
    {
        RecordedMessages quiet;
        w.txtMarkupIn_Validate(cancel);
    }
    ASSERT_FALSE(cancel);
    RecordedMessages messages;
    w.cmdSave_Click();
    ASSERT_FALSE(messages.shown().isEmpty());
    ASSERT_EQ(messages.shown().last().text, "Item updated successfully.");

    const Recordset row = conn().query(
        "SELECT Markup_In, AverageCost, Markup_Out, MinStockLevel, AveConsumption, FixedPrice, "
        "HMOMarkupIn, HMOMarkupOut, HMOMarkupInPrice, HMOMarkupOutPrice FROM tbInvent WHERE "
        "LocationID = '5' AND ItemID = '9'");
    struct Case {
        const char *column;
        double expected;
    };
    for (const Case &c :
         {Case{"Markup_In", 25.12}, Case{"AverageCost", 2.142791}, Case{"Markup_Out", 33.333333},
          Case{"MinStockLevel", 10.125}, Case{"AveConsumption", 12.3457},
          Case{"FixedPrice", 1.23456}, Case{"HMOMarkupIn", 12.345}, Case{"HMOMarkupOut", 7.125},
          Case{"HMOMarkupInPrice", 2.410625}, Case{"HMOMarkupOutPrice", 2.2955}})
        EXPECT_DOUBLE_EQ(row.number(QLatin1String(c.column)), c.expected) << c.column;
    // The HMO figures are the item's: its other locations hold the same.
    EXPECT_DOUBLE_EQ(
        conn().scalar("SELECT MIN(HMOMarkupIn) FROM tbInvent WHERE ItemID = '9'").toDouble(),
        12.345);
}

// The entry shows the master's average, what the hospital holds the item at, as its prices'
// basis under both settings, and a mark-up typed and left by Enter or by Tab prices from it; a
// save that changes the minimum level leaves the location's own average, and so the hospital's
// value of the item, as it was, even when code put another figure in the locked average box. The
// operating room holds 10 at its own 5.00, the warehouse 10 at 9.00, the master 7.00: 25 % on
// 7.00 is 8.75 (on the location's 5.00 it would be 6.25).
TEST_F(LocationEntryWindowTest, EntryPricesFromTheMastersAverageAndKeepsTheLocations)
{
    const auto books = [this] {
        return conn()
            .scalar("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost v "
                    "ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = '9'")
            .toDouble();
    };
    hospital().isListCost = false;
    for (const bool ownAverages : {true, false}) {
        SCOPED_TRACE(ownAverages ? "own averages" : "one average");
        conn().execute("UPDATE tbHospitalInfo SET IsCanConvert = :f", {{"f", ownAverages ? 1 : 0}});
        conn().execute("UPDATE tbInvMaster SET AverageCost = 7 WHERE ItemID = '9'");
        conn().execute("UPDATE tbInvent SET OnHand = CASE LocationID WHEN '5' THEN 10 WHEN '1' "
                       "THEN 10 ELSE 0 END, AverageCost = CASE LocationID WHEN '5' THEN 5 ELSE 9 "
                       "END, Markup_In = 30, Markup_Out = 15 WHERE ItemID = '9'");
        const double before = books();
        ASSERT_NEAR(before, 140, 1e-9);
        frmBuildProductDept &w = open();
        w.tabBuildFile->setCurrentIndex(1);
        ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
        EXPECT_EQ(w.txtAverageCost->text(), "7.00000");
        EXPECT_TRUE(w.txtAverageCost->isReadOnly());
        // A mark-up typed, left by the keyboard's Enter (the window makes it a Tab) and by Tab.
        const struct {
            QLineEdit *markup, *price;
            Qt::Key leave;
        } typed[] = {{w.txtMarkupIn, w.txtSellingPriceIn, Qt::Key_Return},
                     {w.txtMarkupOut, w.txtSellingPriceOut, Qt::Key_Tab}};
        for (const auto &t : typed) {
            t.markup->setFocus();
            ASSERT_TRUE(t.markup->hasFocus());
            t.markup->selectAll();
            QTest::keyClicks(t.markup, QStringLiteral("25"));
            {
                RecordedMessages quiet;
                QTest::keyClick(t.markup, t.leave);
            }
            EXPECT_EQ(QLocale().toDouble(t.price->text()), 8.75)
                << t.markup->objectName().toStdString();
        }
        w.txtMinimumStockLevel->setText(QStringLiteral("12"));
        w.txtAverageCost->setText(QStringLiteral("6.00000"));
        RecordedMessages messages;
        w.cmdSave_Click();
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_EQ(messages.shown().last().text, "Item updated successfully.");
        const Recordset row = conn().query("SELECT MinStockLevel, AverageCost, SellingPriceIn, "
                                           "SellingPriceOut FROM tbInvent WHERE LocationID = '5' "
                                           "AND ItemID = '9'");
        EXPECT_DOUBLE_EQ(row.number("MinStockLevel"), 12);
        EXPECT_DOUBLE_EQ(row.number("AverageCost"), 5);
        EXPECT_DOUBLE_EQ(row.number("SellingPriceIn"), 8.75);
        EXPECT_DOUBLE_EQ(row.number("SellingPriceOut"), 8.75);
        EXPECT_NEAR(books(), before, 1e-9);
        w.close();
    }
}

// Priced on the list cost, a box of 12 listed at 120.00 costs 120.00 a unit where stock is kept
// as entered and 10.00 a piece otherwise: 25 % gives 150.00 or 12.50, by "Can Convert" as the
// database holds it, whatever the session loaded. The transfer code shows by it too.
TEST_F(LocationEntryWindowTest, MarkupPricesFollowCanConvertAsTheDatabaseHoldsIt)
{
    hospital().isListCost = true;
    conn().execute("UPDATE tbInvMaster SET ListCost = 120, Packing = 12 WHERE ItemID = '9'");
    const struct {
        bool stored;
        double price;
    } cases[] = {{true, 150}, {false, 12.5}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.stored ? "ticked on elsewhere" : "unticked elsewhere");
        hospital().IsCanConvert = !k.stored;
        ASSERT_GT(conn().execute("UPDATE tbHospitalInfo SET IsCanConvert = :f",
                                 {{"f", k.stored ? 1 : 0}}),
                  0);
        frmBuildProductDept &w = open();
        w.tabBuildFile->setCurrentIndex(1);
        ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
        EXPECT_EQ(w.txtItemID->isVisibleTo(&w), k.stored);
        w.txtMarkupIn->setText(QStringLiteral("25"));
        w.pubKeyAscii = 13;
        bool cancel = false;
        {
            RecordedMessages quiet;
            w.txtMarkupIn_Validate(cancel);
        }
        EXPECT_FALSE(cancel);
        EXPECT_DOUBLE_EQ(QLocale().toDouble(w.txtSellingPriceIn->text()), k.price);
        w.close();
    }
}

// What is blocked (reserved, damaged, expired) stays within what the location holds, 220 here:
// a save that would block more is refused with a message naming the box that takes it over,
// focus in that box, and nothing is stored.
TEST_F(LocationEntryWindowTest, BlockedQuantitiesStayWithinWhatIsHeld)
{
    hospital().ClientName = QStringLiteral("KPE");
    conn().execute("UPDATE tbInvent SET OnHand = 220, ReservedQty = 1, DamagedQty = 2, "
                   "ExpiredQty = 3 WHERE LocationID = '5' AND ItemID = '9'");
    const struct {
        const char *reserved, *damaged, *expired;
        const char *refusal; // nothing: saved
    } cases[] = {
        {"3", "75", "1234567890",
         "Expired: Reserved, Damaged and Expired together (1234567968) may not be more than the "
         "location holds (220)."},
        {"221", "0", "0",
         "Reserved: Reserved, Damaged and Expired together (221) may not be more than the "
         "location holds (220)."},
        {"3", "218", "0",
         "Damaged: Reserved, Damaged and Expired together (221) may not be more than the "
         "location holds (220)."},
        {"3", "75", "142", nullptr},
    };
    frmBuildProductDept &w = open();
    w.tabBuildFile->setCurrentIndex(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.reserved) + "/" + c.damaged + "/" + c.expired);
        ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
        const QStringList before = storedRows(
            conn(), "SELECT * FROM tbInvent WHERE LocationID = '5' AND ItemID = '9'", {});
        w.txtReserved->setText(QLatin1String(c.reserved));
        w.txtDamaged->setText(QLatin1String(c.damaged));
        w.txtExpired->setText(QLatin1String(c.expired));
        RecordedMessages messages;
        w.cmdSave_Click();
        ASSERT_EQ(messages.shown().size(), 1);
        if (c.refusal) {
            EXPECT_EQ(messages.shown().last().text, QLatin1String(c.refusal));
            const QString box = QString::fromLatin1(c.refusal).section(u':', 0, 0);
            EXPECT_EQ(QApplication::focusWidget(), box == u"Reserved"  ? w.txtReserved
                                                   : box == u"Damaged" ? w.txtDamaged
                                                                       : w.txtExpired);
            expectSameRows(before, storedRows(conn(),
                                              "SELECT * FROM tbInvent WHERE LocationID = '5' AND "
                                              "ItemID = '9'",
                                              {}));
        } else {
            EXPECT_EQ(messages.shown().last().text, "Item updated successfully.");
            EXPECT_DOUBLE_EQ(conn()
                                 .scalar("SELECT ReservedQty + DamagedQty + ExpiredQty FROM "
                                         "tbInvent WHERE LocationID = '5' AND ItemID = '9'")
                                 .toDouble(),
                             220);
        }
    }
}

// The PPMP allocation is typed where the save stores it, a government hospital's, and shows
// what is stored there; elsewhere its box looks locked and says why.
TEST_F(LocationEntryWindowTest, PpmpIsTypedWhereItIsStored)
{
    conn().execute("UPDATE tbInvent SET PPMP = NULL WHERE LocationID = '5' AND ItemID = '9'");
    for (const bool government : {false, true}) {
        SCOPED_TRACE(government ? "government" : "private");
        conn().execute("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = :g",
                       {{"g", government ? "Y" : "N"}});
        hospital().InvSwitches.load(conn());
        ASSERT_EQ(hospital().InvSwitches.IsGovernment(), government);
        WindowRegistry::reset();
        registerItemLocationWindows();
        frmBuildProductDept &w = open();
        w.tabBuildFile->setCurrentIndex(1);
        ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
        EXPECT_EQ(LockedBox::looksLocked(w.txtPPMP), !government);
        EXPECT_EQ(w.txtPPMP->toolTip().isEmpty(), government);
        if (government) {
            w.txtPPMP->setFocus();
            w.txtPPMP->selectAll();
            QTest::keyClicks(w.txtPPMP, QStringLiteral("40"));
            RecordedMessages messages;
            w.cmdSave_Click();
            EXPECT_DOUBLE_EQ(conn()
                                 .scalar("SELECT PPMP FROM tbInvent WHERE LocationID = '5' AND "
                                         "ItemID = '9'")
                                 .toDouble(),
                             40);
            ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
            EXPECT_EQ(w.txtPPMP->text(), QStringLiteral("40"));
        }
        w.close();
    }
}

// The boxes of the item master's figures look locked and say why, not white like a box one
// types into.
TEST_F(LocationEntryWindowTest, LockedBoxesLookLockedAndSayWhy)
{
    frmBuildProductDept &w = open();
    w.tabBuildFile->setCurrentIndex(1);
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    for (QLineEdit *box : {w.txtCode, w.txtAverageCost, w.txtListCost, w.txtPacking, w.txtOnHand}) {
        EXPECT_TRUE(LockedBox::looksLocked(box)) << box->objectName().toStdString();
        EXPECT_FALSE(box->toolTip().isEmpty()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(LockedBox::looksLocked(w.txtMarkupIn));
    // A new entry's code is typed.
    ASSERT_FALSE(w.LoadData(QString(), false));
    EXPECT_FALSE(LockedBox::looksLocked(w.txtCode));
    EXPECT_FALSE(w.txtCode->isReadOnly());
}

// Under switch 82 a price may not fall below the one loaded, also on a second save of the entry.
TEST_F(LocationEntryWindowTest, SecondSaveComparesWithThePricesLoaded)
{
    setSwitch("82", true);
    frmBuildProductDept &w = open();
    w.cmdOptions_Click(1);
    w.tabBuildFile->setCurrentIndex(1);
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    RecordedMessages messages;
    w.txtSellingPriceIn->setText(QStringLiteral("100"));
    w.cmdSave_Click();
    ASSERT_EQ(messages.shown().last().text, "Item updated successfully.");
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    w.txtSellingPriceIn->setText(QStringLiteral("90"));
    w.cmdSave_Click();
    EXPECT_EQ(messages.shown().last().text,
              "New selling price must be greater or equal to current selling price.");
    EXPECT_EQ(w.txtSellingPriceIn->text(), "96");
    EXPECT_DOUBLE_EQ(conn()
                         .scalar("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = '5' AND "
                                 "ItemID = '9'")
                         .toDouble(),
                     100);
}

// The ADD VAT box shows the loaded row's flag: saving an item unchanged keeps it, and the item
// loaded after it does not take it over.
TEST_F(LocationEntryWindowTest, SavingAgainKeepsEachItemsVatFlag)
{
    conn().execute("UPDATE tbInvent SET WithVAT = 1 WHERE LocationID = '5' AND ItemID = '9'");
    conn().execute("UPDATE tbInvent SET WithVAT = 0 WHERE LocationID = '5' AND ItemID = '10'");
    frmBuildProductDept &w = open();
    const auto withVat = [this](const char *item) {
        return conn()
            .scalar(QStringLiteral("SELECT WithVAT FROM tbInvent WHERE LocationID = '5' AND "
                                   "ItemID = '%1'")
                        .arg(QLatin1String(item)))
            .toInt();
    };
    RecordedMessages messages;
    for (const auto &[item, flag] : {std::pair{"9", 1}, std::pair{"10", 0}, std::pair{"9", 1}}) {
        ASSERT_TRUE(w.LoadData(QLatin1String(item), false)) << item;
        const QString price = w.txtSellingPriceIn->text();
        EXPECT_EQ(w.chkVAT->isChecked(), flag == 1) << item;
        w.cmdSave_Click();
        ASSERT_EQ(messages.shown().last().text, "Item updated successfully.") << item;
        EXPECT_EQ(withVat(item), flag) << item;
        EXPECT_EQ(w.txtSellingPriceIn->text(), price) << item;
    }
}

// Where cabinets are kept, the cabinet and line shown are the ones saved again.
TEST_F(LocationEntryWindowTest, CabinetOfTheRowIsKept)
{
    hospital().ClientName = QStringLiteral("XUBW");
    conn().execute("UPDATE tbInvent SET CabinetID = '2', CabinetLineID = '1' WHERE LocationID = "
                   "'5' AND ItemID = '9'");
    frmBuildProductDept &w = open();
    ASSERT_FALSE(w.cboCabinet->isHidden());
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    EXPECT_TRUE(w.cboCabinet->currentText().startsWith("CABINET B - INJECTABLES AND LIQUIDS"));
    EXPECT_EQ(w.txtCabLineID->text(), "1");
    RecordedMessages messages;
    w.cmdSave_Click();
    ASSERT_EQ(messages.shown().last().text, "Item updated successfully.");
    const Recordset row = conn().query(
        "SELECT CabinetID, CabinetLineID FROM tbInvent WHERE LocationID = '5' AND ItemID = '9'");
    EXPECT_EQ(row.text("CabinetID"), "2");
    EXPECT_EQ(row.text("CabinetLineID"), "1");
}

// PRINT fills the master list of the location for its active items and shows it.
TEST_F(LocationEntryWindowTest, PrintsTheLocationMasterList)
{
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    frmBuildProductDept &w = open();
    ScriptedMessages messages;
    messages.expect(MsgIcon::Information, "Do you want to export the file?", "Zevororoz",
                    MsgAnswer::No);
    w.cmdOptions_Click(3);
    ASSERT_TRUE(CurrentReport);
    QStringList codes;
    for (const OutputRow &row : CurrentReport->output().body)
        if (row.kind == OutputRow::Detail)
            codes << row.cells.first().text;
    EXPECT_EQ(codes.size(), 4);
    EXPECT_TRUE(codes.contains("X5"));
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptInventMasterByLocation.pdf"));
}

// The picker lists the active lines whose name begins with the text; Select hands one back.
TEST_F(LocationEntryWindowTest, CabinetLinePicker)
{
    conn().execute("DELETE FROM tbInvCabinet_Line");
    conn().execute("INSERT INTO tbInvCabinet_Line (Code, CabinetLineName, Status) VALUES "
                   "('1', 'BIN B', 'A'), ('2', 'BIN A', 'A'), ('3', 'BOX', 'I'), "
                   "('4', 'SHELF', 'A')");
    frmBuildProductDept &w = open();
    ModalScript script([](QDialog &dlg) {
        auto &picker = static_cast<frmSearch &>(dlg);
        EXPECT_TRUE(picker.Found());
        EXPECT_EQ(picker.grdListing->Rows(), 4);
        picker.txtSearch->setText(QStringLiteral("b"));
        EXPECT_EQ(picker.grdListing->Rows(), 3);
        EXPECT_EQ(picker.grdListing->TextMatrix(1, 2), "BIN A");
        picker.txtSearch->setText(QStringLiteral("Z"));
        EXPECT_FALSE(picker.Found());
        picker.txtSearch->setText(QStringLiteral("BIN"));
        picker.grdListing->setRow(2);
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        picker.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmSearch.png"));
        picker.cmdSelect->click();
    });
    w.cmdSearch_Click();
    EXPECT_EQ(w.txtCabLineID->text(), "1");
    EXPECT_EQ(w.txtCabinetLineName->text(), "BIN B");
}

namespace
{

// An item's row at a location with every column set (figures within the decimals the save
// keeps; selling prices with the five the window prices to), reopened and saved unchanged, stores
// what it stored before whatever the workstation's regional formats; a changed level is stored and
// shows again, the rest stays.
class LocationEntryReopenSave : public LocationEntryWindowTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        LocationEntryWindowTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        LocationEntryWindowTest::TearDown();
    }
    QStringList stored()
    {
        return storedRows(conn(),
                          QStringLiteral("SELECT * FROM tbInvent WHERE LocationID = '5' AND "
                                         "ItemID = '9'"),
                          {});
    }
    static void save(frmBuildProductDept &w)
    {
        RecordedMessages messages;
        w.cmdSave_Click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().last().text, "Item updated successfully.");
    }
};

TEST_P(LocationEntryReopenSave, ItemAtLocationSavedUnchangedKeepsEveryColumn)
{
    conn().execute("UPDATE tbInvMaster SET AverageCost = 80.1234, FixedPrice = 10.5, "
                   "FixedCharge = 0.1234, FixedEmp = 1234.5678 WHERE ItemID = '9'");
    conn().execute(
        "UPDATE tbInvent SET ItemStatus = 0, OnHand = 50.25, isADSStock = 1, ADSStock = 4.5, "
        "LastZevororozCount = :counted, ManualCount = 3.5, ExpiryDate = :expiry, "
        "DamagedQty = 1.25, ReservedQty = 2.5, ExpiredQty = 0.75, Remarks = 'O''Brien — Ñ', "
        "PPMP = 12.5, MinStockLevel = 10.25, MaxStockLevel = 40, AveConsumption = 3.1234, "
        "isFloor = 1, Floor = 2.5, isCeiling = 1, Ceiling = 7.75, Markup_In = 12.35, "
        "Markup_Out = 0.5, SellingPriceIn = 96.12345, SellingPriceOut = 1234.56785, "
        "AverageCost = 80.1234, ListCost = 70.125, FixedPrice = 10.5, FixedCharge = 0.1234, "
        "FixedEmp = 1234.5678, WithVAT = 1, VAMarkupIn = 10.25, VAMarkupOut = 12, "
        "VAMarkupInPrice = 5.5, VAMarkupOutPrice = 6.25, HMOMarkupIn = 1.5, HMOMarkupOut = 2.5, "
        "HMOMarkupInPrice = 3.5, HMOMarkupOutPrice = 4.5, PriceStatusIn = 'U', "
        "PriceStatusOut = 'D', GLCode = 'GL-9''Ñ', TransCode = '', isConvenience = 1, "
        "CabinetID = '2', CabinetLineID = '1', MotherItemCode = 'M''1' "
        "WHERE LocationID = '5' AND ItemID = '9'",
        {{"counted", QDateTime(QDate(2026, 3, 4), QTime(13, 14, 15))},
         {"expiry", QDate(2031, 12, 31)}});
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 1);

    frmBuildProductDept &w = open();
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    save(w);
    expectSameRows(before, stored());

    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    // Typed as the workstation writes figures.
    w.txtAverageConsumption->setText(QLocale().toString(4.5));
    save(w);
    QStringList changed = before;
    changed[0].replace(QStringLiteral("AVECONSUMPTION=3.1234"),
                       QStringLiteral("AVECONSUMPTION=4.5"));
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    EXPECT_EQ(w.txtAverageConsumption->text(), QLocale().toString(4.5));
    expectSameRows(changed, stored());
}

// Figures typed as the workstation writes them, a key at a time, are the figures stored: the
// blocked quantities the one client keeps as well as the ADS stock every client keeps.
TEST_P(LocationEntryReopenSave, FiguresTypedAsTheWorkstationWritesThemAreStored)
{
    hospital().ClientName = QStringLiteral("KPE");
    const struct {
        const char *box, *column;
        double figure;
    } cases[] = {
        {"txtReserved", "ReservedQty", 2.5},
        {"txtDamaged", "DamagedQty", 1.25},
        {"txtExpired", "ExpiredQty", 0.75},
        {"txtAdsStock", "ADSStock", 4.5},
        {"txtMaximumStockLevel", "MaxStockLevel", 12.5},
    };
    frmBuildProductDept &w = open();
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    for (const auto &c : cases) {
        auto *box = w.findChild<QLineEdit *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << c.box;
        ASSERT_TRUE(box->isEnabled()) << c.box;
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLocale().toString(c.figure));
    }
    save(w);
    for (const auto &c : cases) {
        const QVariant stored =
            conn().scalar(QStringLiteral("SELECT %1 FROM tbInvent WHERE LocationID = '5' AND "
                                         "ItemID = '9'")
                              .arg(QLatin1String(c.column)),
                          {}, QVariant());
        EXPECT_DOUBLE_EQ(stored.toDouble(), c.figure) << c.column;
    }
    // Reopened, each box shows the figure stored.
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    for (const auto &c : cases)
        EXPECT_EQ(QLocale().toDouble(w.findChild<QLineEdit *>(QLatin1String(c.box))->text()),
                  c.figure)
            << c.box;
}

// A mark-up typed and left by Enter prices in the workstation's form, and the save stores the
// price shown: 25 % on the master's 7.00 is 8.75.
TEST_P(LocationEntryReopenSave, TypedMarkupPricesInTheWorkstationsForm)
{
    hospital().isListCost = false;
    conn().execute("UPDATE tbInvMaster SET AverageCost = 7 WHERE ItemID = '9'");
    frmBuildProductDept &w = open();
    w.tabBuildFile->setCurrentIndex(1);
    ASSERT_TRUE(w.LoadData(QStringLiteral("9"), false));
    w.txtMarkupIn->setFocus();
    w.txtMarkupIn->selectAll();
    QTest::keyClicks(w.txtMarkupIn, QStringLiteral("25"));
    {
        RecordedMessages quiet;
        QTest::keyClick(w.txtMarkupIn, Qt::Key_Return);
    }
    EXPECT_EQ(w.txtSellingPriceIn->text(), QLocale().toString(8.75));
    save(w);
    EXPECT_DOUBLE_EQ(conn()
                         .scalar("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = '5' AND "
                                 "ItemID = '9'")
                         .toDouble(),
                     8.75);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocationEntryReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
