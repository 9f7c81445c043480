/*
 * Opens four pricing windows over seeded records, saves through them and compares snapshots of
 * whole rows from before and after. Where a figure is changed, the expected snapshot is the
 * earlier one with that column's text replaced, so a change to a neighbouring column also fails
 * the test. The fixture fixes the shared hospital settings and switches and registers the pricing
 * windows before a test opens one. Some windows come from the registry and others are built
 * directly, in which case the test calls Form_Load itself. Messages are scripted in the order in
 * which a save raises them.
 */
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/session.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/ctlgrid.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "pricing/frmcarddiscounteditems.h"
#include "pricing/frmsocializeroomrates.h"
#include "pricing/frmsocializesellingprices.h"
#include "pricing/frmupdatesellingprice.h"
#include "pricing/registration.h"
#include "support/corefixtures.h"
#include "support/openwindow.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

const QString title = u"Zevororoz"_s;

// The price windows' records, every column set (decimals beyond four, names with apostrophes and
// letters beyond ASCII, a null where one may stand), reopened and saved unchanged, store what
// they stored before whatever the workstation's regional formats; one figure changed is stored
// as typed and the rest stays. Two room classes, a pharmacy-priced location PH and item I1 held
// there, with HMO prices (switch 213).
class PriceWindowReopenSave : public CoreDataTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setLocale();
        clear({"tbInvent", "tbInvMaster", "tbInvLocation", "BUILD_FILE.TbCoRoomClass",
               "TbCoRoomClass_Logs", "tbInvSocialize", "tbInvSocializePriceChangeLog",
               "tbInvSocialize_HMO", "tbInvSocializePriceChangeLog_HMO",
               "tbPharmaDiscountedItems"});
        // These settings are shared by the windows, so they are fixed before one is opened.
        hospital().isListCost = false;
        hospital().ClientName = u"ZZZ"_s;
        setSwitch("209", false);
        setSwitch("223", false);
        setSwitch("213", true);
        // The registry is emptied before the pricing windows are registered, which lets the tests
        // open them by name. TearDown empties it again ahead of the base fixture's own tear-down.
        WindowRegistry::reset();
        registerPricingWindows();
        // B's NULL rate shows whether a save keeps null apart from zero, and A's six decimals show
        // whether a save rounds. The doubled apostrophe is SQL's way of writing one inside a
        // literal.
        conn().execute(u"INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, RoomClass, "
                       "RoomRateMarkUp, HMORoomRateMarkUp) VALUES ('A', 'Ward — O''Brien', "
                       "12.345678, 0.125), ('B', 'Suite Ñ', NULL, 7.5)"_s);
        conn().execute(u"INSERT INTO tbInvLocation (LocationID, Location, isPharmaPrice, Status) "
                       "VALUES ('PH', 'PHARMACY', 1, 'A')"_s);
        conn().execute(u"INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ListCost, "
                       "AverageCost, Packing) VALUES ('I1', 'D''ARCY SYRUP', 'Ñ 60 mL', "
                       "100.123456, 80.654321, 1)"_s);
        conn().execute(u"INSERT INTO tbInvent (LocationID, ItemID) VALUES ('PH', 'I1')"_s);
    }
    void TearDown() override
    {
        WindowRegistry::reset();
        restoreLocale();
        CoreDataTest::TearDown();
    }
    // The order must fix the sequence of the rows, because the tests pick the row they expect to
    // change by its index.
    QStringList stored(const QString &table, const QString &order)
    {
        return storedRows(conn(), u"SELECT * FROM %1 ORDER BY %2"_s.arg(table, order), {});
    }
    // Item I1's regular and HMO selling prices at PH in both room classes.
    void insertSellingPrices()
    {
        // Both room classes get the same figures, so a test that edits one of them can see whether
        // the other was touched.
        for (const char *room : {"A", "B"})
            conn().execute(
                u"INSERT INTO tbInvSocialize (LocationID, ItemID, RoomClassID, ListCost, "
                "AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut) VALUES "
                "('PH', 'I1', :r, 100.123456, 80.654321, 12.345678, 1.125, 112.486421, "
                "1234.567891)"_s,
                {{u"r"_s, QLatin1String(room)}});
        // The in-patient prices are the average cost raised by the rate in percent: 80.654321 with
        // 0.125 gives 80.755138901 to nine decimals, and with 7.5 gives 86.703395075.
        conn().execute(u"INSERT INTO tbInvSocialize_HMO (LocationID, ItemID, RoomClassID, "
                       "ListCost, AverageCost, RoomRate, SellingPriceIn, SellingPriceOut) VALUES "
                       "('PH', 'I1', 'A', 100.123456, 80.654321, 0.125, 80.755138901, 90.5), "
                       "('PH', 'I1', 'B', 100.123456, 80.654321, 7.5, 86.703395075, 95.123456)"_s);
    }
    // The number as the workstation writes it, as a user types it.
    static QString typed(double value) { return QLocale().toString(value, 'f', 2); }
};

TEST_P(PriceWindowReopenSave, DiscountedItemSavedUnchangedKeepsEveryColumn)
{
    auto &w = openRegisteredWindow<frmCardDiscountedItems>(u"frmCardDiscountedItems"_s, conn());
    // The window settles on a card type when it opens. The record is inserted afterwards under
    // that same type, so that the window's list can show it.
    const QString card = w.cardType();
    ASSERT_FALSE(card.isEmpty());
    // Three decimals read in German formats as a grouped whole number would be a thousand times
    // the discount.
    conn().execute(u"INSERT INTO tbPharmaDiscountedItems (CardTypeID, ItemID, TimePeriod, "
                   "FDiscount, SDiscount, ItemStatus, Quantity, FixedPrice) VALUES (:card, 'I1', "
                   "7, 12.125, 0.123456, 1, 1234.5678, 99999.123456)"_s,
                   {{u"card"_s, card.toLongLong()}});
    const auto rows = [this] {
        return stored(u"tbPharmaDiscountedItems"_s, u"CardTypeID, ItemID"_s);
    };
    const QStringList before = rows();
    const auto edit = [&] {
        // The record is inactive: listed with the inactive ones.
        w.chkActive->setChecked(true);
        // The list is loaded again because both the tick and the record came after the window was
        // opened.
        w.LoadDiscountedItemList();
        ASSERT_EQ(w.grdListing->TextMatrix(1, 0), u"I1"_s);
        w.grdListing->setRow(1);
        w.cmdOptions_Click(1);
        ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    };
    // The window reports "added" for a changed record too, so one script serves both saves.
    const auto save = [&] {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"Item has been successfully added."_s, title);
        w.cmdSave_Click();
    };

    // The first round changes nothing; the snapshot must match to the last decimal.
    edit();
    save();
    expectSameRows(before, rows());

    edit();
    w.txtQuantity->setText(typed(2.5));
    save();
    // Reopening fills the box from the stored record, so the next check reads the saved quantity
    // and not the text just typed.
    edit();
    EXPECT_EQ(BoxValue::number(w.txtQuantity), 2.5);
    QStringList changed = before;
    // Snapshots write column names in capitals and numbers without trailing zeros, so the typed
    // 2.50 is expected as 2.5.
    changed[0].replace(u"QUANTITY=1234.5678"_s, u"QUANTITY=2.5"_s);
    expectSameRows(changed, rows());
    w.close();
}

TEST_P(PriceWindowReopenSave, RoomRatesSavedUnchangedKeepEveryColumn)
{
    const auto rows = [this] { return stored(u"BUILD_FILE.TbCoRoomClass"_s, u"RoomClassID"_s); };
    const QStringList before = rows();
    // Answers the save's three messages in turn. Yes to the zero rates lets the save go on, and No
    // to updating the selling prices still ends in DONE.
    const auto save = [](frmSocializeRoomRates &w) {
        ScriptedMessages messages;
        // Suite has no rate.
        messages.expect(MsgIcon::Question, u"Some Room Rates are set to zero. Proceed?"_s, title,
                        MsgAnswer::Yes);
        messages.expect(MsgIcon::Question,
                        u"Do you want to Update Selling Prices from all locations?"_s, title,
                        MsgAnswer::No);
        messages.expect(MsgIcon::Information, u"DONE."_s, title);
        w.cmdSave_Click();
    };
    {
        // The window lives only in this block; the later ones load their figures from the table
        // anew.
        frmSocializeRoomRates w;
        w.Form_Load();
        save(w);
    }
    expectSameRows(before, rows());

    {
        // Ward's HMO rate typed over, as the entry box takes it: digits and a point.
        frmSocializeRoomRates w;
        w.Form_Load();
        FlexGrid &g = *w.grdRoomRates;
        // Row 1 is room class A and column 4 its HMO rate.
        g.setRow(1);
        g.setCol(4);
        w.grdRoomRates_Click();
        // The window is never shown, so isVisible would be false whatever the box's state;
        // isVisibleTo asks whether it would appear along with the window.
        ASSERT_TRUE(w.txtEntry->isVisibleTo(&w));
        w.txtEntry->setText(u"1.375"_s);
        // setText sends no key event, so the handler that takes the entry into the grid is called
        // by hand.
        w.txtEntry_Enter();
        save(w);
    }
    frmSocializeRoomRates w;
    w.Form_Load();
    EXPECT_EQ(w.grdRoomRates->TextMatrix(1, 4), FlexGrid::valueText(1.375));
    QStringList changed = before;
    // Only A's HMO rate may differ, 0.125 becoming 1.375; B's NULL has to outlast two saves.
    changed[0].replace(u"HMOROOMRATEMARKUP=0.125"_s, u"HMOROOMRATEMARKUP=1.375"_s);
    expectSameRows(changed, rows());
}

TEST_P(PriceWindowReopenSave, ItemSellingPricesSavedUnchangedKeepEveryColumn)
{
    insertSellingPrices();
    // The two tables are joined into one list: entries 0 and 1 are the regular prices of A and B,
    // entries 2 and 3 their HMO prices.
    const auto rows = [this] {
        return stored(u"tbInvSocialize"_s, u"RoomClassID"_s) +
               stored(u"tbInvSocialize_HMO"_s, u"RoomClassID"_s);
    };
    const QStringList before = rows();
    frmSocializeSellingPrices w;
    // The location and the item choose which prices Form_Load reads, so both are set before it.
    w.LocationID = u"PH"_s;
    w.ItemID = u"I1"_s;
    // Regular and HMO prices have separate save buttons, and each save reports DONE by itself.
    const auto save = [&](QPushButton *button) {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"DONE."_s, title);
        button->click();
    };

    w.Form_Load();
    save(w.cmdSave);
    save(w.cmdSave_HMO);
    expectSameRows(before, rows());

    // Suite's regular out-patient price typed in the workstation's form, Ward's HMO one in the
    // entry box's digits and point.
    w.Form_Load();
    // Unlike the rates typed in the range tests, this text keeps the locale's grouping mark: in
    // German 1500.25 reads 1.500,25, and the save must still store 1500.25.
    w.grdRates->SetText(2, 8, typed(1500.25));
    save(w.cmdSave);
    FlexGrid &hmo = *w.grdHMORates;
    hmo.setRow(1);
    hmo.setCol(7);
    w.grdHMORates_Click();
    w.txtEntry_2->setText(u"150.75"_s);
    w.txtEntry_2_Enter();
    save(w.cmdSave_HMO);

    // Loading again replaces the grids' contents with the stored prices, so the checks below do
    // not just see the earlier entries.
    w.Form_Load();
    EXPECT_EQ(w.grdRates->GetText(2, 8), typed(1500.25));
    EXPECT_EQ(hmo.TextMatrix(1, 7), FlexGrid::valueText(150.75));
    QStringList changed = before;
    // Entry 1 is B's regular row and entry 2 is A's HMO row; the other two must come back
    // untouched.
    changed[1].replace(u"SELLINGPRICEOUT=1234.567891"_s, u"SELLINGPRICEOUT=1500.25"_s);
    changed[2].replace(u"SELLINGPRICEOUT=90.5"_s, u"SELLINGPRICEOUT=150.75"_s);
    expectSameRows(changed, rows());
}

// The HMO price box is a number box in the workstation's form: the price typed with its decimal
// separator is stored as typed, and a pasted figure in the other form is refused with the
// typing message, the box keeping what it held.
TEST_P(PriceWindowReopenSave, HmoPriceTypedInTheWorkstationsFormIsStored)
{
    insertSellingPrices();
    const QString p = QLocale().decimalPoint();
    const QString other = p == u"."_s ? u","_s : u"."_s;
    frmSocializeSellingPrices w;
    w.LocationID = u"PH"_s;
    w.ItemID = u"I1"_s;
    w.Form_Load();
    w.show();
    // The HMO page is the last tab. It has to be in front for the box to count as visible and to
    // take keys.
    w.tabSocialize->setCurrentIndex(w.tabSocialize->count() - 1);
    FlexGrid &hmo = *w.grdHMORates;
    hmo.setRow(1);
    hmo.setCol(7);
    w.grdHMORates_Click();
    QLineEdit *box = w.txtEntry_2;
    ASSERT_TRUE(box->isVisible());
    box->setFocus();
    // With the whole text selected, an accepted paste would replace it, so an unchanged text
    // proves the refusal.
    box->selectAll();
    const QString shown = box->text();
    {
        QGuiApplication::clipboard()->setText(u"150"_s + other + u"75"_s);
        RecordedMessages messages;
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(box->text(), shown);
    }
    // The text is selected again so that the typed price replaces it and is not added to it.
    box->selectAll();
    for (const QChar c : u"150"_s + p + u"75"_s)
        QTest::keyClicks(box, QString(c));
    EXPECT_EQ(box->text(), u"150"_s + p + u"75"_s);
    w.txtEntry_2_Enter();
    // The cell keeps the figure in the locale's form, 150,75 where the comma is the decimal mark;
    // the query below checks the number behind it.
    EXPECT_EQ(hmo.TextMatrix(1, 7), u"150"_s + p + u"75"_s);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"DONE."_s, title);
        w.cmdSave_HMO->click();
    }
    // Only one item at one location was seeded, so the room class alone picks the row.
    EXPECT_EQ(conn()
                  .scalar(u"SELECT SellingPriceOut FROM tbInvSocialize_HMO WHERE RoomClassID = "
                          "'A'"_s)
                  .toDouble(),
              150.75);
}

// The location price update writes the proposed price of the marked item and leaves every other
// column of its row as it was.
TEST_P(PriceWindowReopenSave, LocationPriceUpdateWritesOnlyTheProposedPrice)
{
    session().ZevororozTypeRights = u"A"_s;
    workstation().DefaultLocation = u"PH"_s;
    // Links the session's user to PH, the location the window is opened for.
    conn().execute(u"INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES (:u, 'PH')"_s,
                   {{u"u"_s, session().employeeCode()}});
    // Fills many columns of the row with distinct values, among them a null and text with
    // apostrophes, so that a stray write shows up in the snapshot. 1.5 is the old in-patient
    // price, which the update is to replace.
    conn().execute(u"UPDATE tbInvent SET ItemStatus = 0, OnHand = 12.5, ExpiryDate = "
                   "'2027-03-31', Remarks = 'O''Brien — Ñ', Markup_In = 12.345678, Markup_Out = "
                   "7.125, SellingPriceIn = 1.5, SellingPriceOut = 2.123456, HMOMarkupIn = 3.5, "
                   "HMOMarkupInPrice = 4.123456, GLCode = 'GL''1', TransCode = NULL WHERE "
                   "LocationID = 'PH' AND ItemID = 'I1'"_s);
    const auto row = [this] {
        return storedRows(
            conn(), u"SELECT * FROM tbInvent WHERE LocationID = 'PH' AND ItemID = 'I1'"_s, {});
    };
    const QStringList before = row();
    QWidget *shared = WindowRegistry::instance(u"frmUpdateSellingPrice"_s);
    // The direction and the location are set on the registry's instance before the window is
    // opened, as its list of items depends on them.
    WindowRegistry::setProperty(shared, "UpdateInOut", u"IN"_s);
    WindowRegistry::setProperty(shared, "LocationID", u"PH"_s);
    auto &w = openRegisteredWindow<frmUpdateSellingPrice>(u"frmUpdateSellingPrice"_s, conn());
    // The heading row plus one item.
    ASSERT_EQ(w.grdItems->Rows(), 2);
    ASSERT_EQ(w.grdItems->TextMatrix(1, 1), u"I1"_s) << "the item's new price is proposed";
    // Marks the item with Y in column 0, which picks it for the update.
    w.cmdInclude_Click();
    ASSERT_EQ(w.grdItems->TextMatrix(1, 0), u"Y"_s);
    // The expected price is read from the proposal table before the update runs, so the test does
    // not repeat the price calculation.
    const QVariant proposed = conn().scalar(
        u"SELECT NewPriceIn FROM tbInvProposedPrice WHERE LocationID = 'PH' AND ItemID = 'I1'"_s);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Exclamation,
                        u"Are  you sure you want to update selling price now?"_s, title,
                        MsgAnswer::Yes);
        messages.expect(MsgIcon::Question,
                        u"Price update completed. Do you want to print prooflist?"_s, title,
                        MsgAnswer::No);
        w.cmdUpdate_Click();
    }
    QStringList changed = before;
    // The semicolon that ends the column is part of the search, so only the full value 1.5 matches
    // and not a longer number starting with the same digits. The new price is written with up to
    // 15 significant digits.
    changed[0].replace(u"SELLINGPRICEIN=1.5;"_s,
                       u"SELLINGPRICEIN=%1;"_s.arg(QString::number(proposed.toDouble(), 'g', 15)));
    // Fails if the replacement found nothing or the proposed price equals the old one; the
    // comparison below would then prove nothing.
    ASSERT_NE(changed, before);
    expectSameRows(changed, row());
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Locales, PriceWindowReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
