/*
 * Drives the pricing windows the way a clerk would, by filling grids and calling their click
 * handlers, and then reads the price, rate and log tables to see what was written. The fixture
 * builds one small stock of items, locations and room classes in emptied tables, so row counts and
 * prices can be checked exactly. Message boxes are answered by a script or recorded, and that
 * object must exist before the handler runs. A window's key fields are set before Form_Load, which
 * fills its grids; edits and the save follow. The later tests cover cancelling, a second
 * workstation, and saves that fail part of the way.
 */
#include "core/hospital.h"
#include "platform/controls/ctlgrid.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/frmsocializepricerange.h"
#include "pricing/frmsocializeroomrates.h"
#include "pricing/frmsocializesellingprices.h"
#include "pricing/pricetables.h"
#include "pricing/registration.h"
#include "pricing/socializedpricing.h"
#include "support/corefixtures.h"
#include "support/longwork.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace
{

// Caption expected on the scripted message boxes; a question or notice is matched by icon, text
// and this title together.
const QString title = QStringLiteral("Zevororoz");
const QString done = QStringLiteral("DONE.");

// Three room classes (Ward 25 %, Private 30 %, Suite without a mark-up; HMO 10, 20 and 0), a
// pharmacy-priced location PH and a central-supply one CS. Item I1 (list 100, average 80) is
// held at both, I2 (average 10.33) at PH only. Prices are based on the average cost.
class RoomClassWindowsTest : public CoreDataTest
{
protected:
    // The base fixture goes first because it supplies the connection used here. Emptying the
    // tables matters as much as filling them: tests count whole tables, often without a WHERE
    // clause, so one leftover row would break them.
    void SetUp() override
    {
        CoreDataTest::SetUp();
        clear({"tbInvent", "tbInvMaster", "tbInvLocation", "tbInvSwitch",
               "BUILD_FILE.TbCoRoomClass", "TbCoRoomClass_Logs", "tbInvPriceRangeRatePH",
               "tbInvPriceRangeRatePH_logs", "tbinvPriceRangePH", "tbInvSocialize",
               "tbInvSocializePriceChangeLog", "tbInvSocialize_HMO",
               "tbInvSocializePriceChangeLog_HMO"});
        // With this off, prices start from the average cost: I1 is priced from 80, not from its
        // list cost of 100.
        hospital().isListCost = false;
        // A neutral client name. The test that sets another one expects the price question to
        // speak of Pharma Priced locations instead of all locations.
        hospital().ClientName = QStringLiteral("ZZZ");
        // Switches start off so that each test turns on just what it needs: 213 brings the HMO
        // column and tab, and 223 goes with rates by price range.
        for (const char *key : {"209", "213", "223"})
            setSwitch(key, false);
        // Emptied before registering so that nothing registered by an earlier test is left;
        // TearDown empties it again.
        WindowRegistry::reset();
        registerPricingWindows();
        roomClass("A", "Ward", 25, 10);
        roomClass("B", "Private", 30, 20);
        // The empty braces give an invalid QVariant, which is stored as NULL. Suite therefore has
        // no rate rather than a rate of 0, and saving must leave it NULL.
        roomClass("C", "Suite", {}, 0);
        for (const auto &[id, pharmacy] : {std::pair{"PH", 1}, std::pair{"CS", 0}})
            conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, "
                                          "isPharmaPrice, Status) VALUES (:id, :name, :p, 'A')"),
                           {{QStringLiteral("id"), QLatin1String(id)},
                            {QStringLiteral("name"), QLatin1String(id) + QStringLiteral(" STORE")},
                            {QStringLiteral("p"), pharmacy}});
        // Two holdings of I1 and one of I2, times three room classes, give the 9 price rows that a
        // full update produces.
        item("I1", 100, 80, {"PH", "CS"});
        item("I2", 12, 10.33, {"PH"});
    }
    // Undoes SetUp in reverse: the windows' registrations go before the base fixture takes down
    // what it owns.
    void TearDown() override
    {
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    // The mark-up is a QVariant and not a double so that a room class can be stored with no rate
    // at all.
    void roomClass(const char *id, const char *name, const QVariant &markup, double hmo)
    {
        conn().execute(QStringLiteral("INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, "
                                      "RoomClass, RoomRateMarkUp, HMORoomRateMarkUp) VALUES "
                                      "(:id, :name, :m, :h)"),
                       {{QStringLiteral("id"), QLatin1String(id)},
                        {QStringLiteral("name"), QLatin1String(name)},
                        {QStringLiteral("m"), markup},
                        {QStringLiteral("h"), hmo}});
    }
    // Writes one master row and then one tbInvent row per location. An item priced at a location
    // needs both, since the master row holds the costs and tbInvent says where it is held.
    void item(const char *id, double list, double average, const QStringList &locations)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, "
                                      "ListCost, AverageCost, Packing) VALUES (:id, :name, "
                                      "'TAB', :l, :a, 1)"),
                       {{QStringLiteral("id"), QLatin1String(id)},
                        {QStringLiteral("name"), QStringLiteral("ITEM ") + QLatin1String(id)},
                        {QStringLiteral("l"), list},
                        {QStringLiteral("a"), average}});
        for (const QString &loc : locations)
            conn().execute(
                QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID) VALUES (:l, :i)"),
                {{QStringLiteral("l"), loc}, {QStringLiteral("i"), QLatin1String(id)}});
    }
    // Returns the generated PriceID, which the range rates use as their key.
    qint64 addRange(double min, double max)
    {
        return conn().insertReturningKey(
            QStringLiteral("INSERT INTO tbinvPriceRangePH (Min, Max) VALUES (:a, :b)"),
            {{QStringLiteral("a"), min}, {QStringLiteral("b"), max}}, QStringLiteral("PriceID"));
    }
    // A NULL comes back as 0 here, so a check against 0 can't tell an empty column from a stored
    // zero. Where that difference counts, the test asks the scalar itself with isNull.
    double number(const QString &sql, const Params &params = {})
    {
        return conn().scalar(sql, params).toDouble();
    }
    // The argument is pasted after FROM, so callers may add a WHERE clause to the table name.
    int count(const QString &from)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from).toInt();
    }
    // Reads one column of the single row that item, location and room class identify. The column
    // name is put into the text because SQL parameters can stand for values but not for names.
    double price(const char *column, const char *itemId, const char *loc, const char *room)
    {
        return number(QStringLiteral("SELECT %1 FROM tbInvSocialize WHERE ItemID = :i AND "
                                     "LocationID = :l AND RoomClassID = :r")
                          .arg(QLatin1String(column)),
                      {{QStringLiteral("i"), QLatin1String(itemId)},
                       {QStringLiteral("l"), QLatin1String(loc)},
                       {QStringLiteral("r"), QLatin1String(room)}});
    }
    // Saves a picture of the window for people to look at; nothing compares it. The window stays
    // shown afterwards, and later checks of visibility in the same test build on that.
    void look(QWidget &w, const char *name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + QLatin1String(name) +
                      QStringLiteral(".png"));
    }
};

// Walks the whole path of a rate change: typed into the entry box, declined once, then saved,
// logged and carried into the prices of both locations.
TEST_F(RoomClassWindowsTest, RoomRatesAreSavedLoggedAndRecomputeEveryLocation)
{
    frmSocializeRoomRates w;
    w.Form_Load();
    FlexGrid &g = *w.grdRoomRates;
    // A heading row plus the three room classes.
    ASSERT_EQ(g.Rows(), 4);
    ASSERT_EQ(g.Cols(), 4) << "no HMO column without switch 213";
    EXPECT_EQ(g.TextMatrix(0, 3).trimmed(), u"Rate");
    EXPECT_EQ(g.TextMatrix(1, 2), u"Ward");
    // Has to come before the entry box is checked, since Qt reports a child widget as not visible
    // while its window is hidden.
    look(w, "frmSocializeRoomRates");

    // Enter stores the typed rate and opens the box on the rate below.
    g.setRow(1);
    // Column 3 holds the rate; the click handler opens the entry box over the current cell, so row
    // and column are set first.
    g.setCol(3);
    w.grdRoomRates_Click();
    ASSERT_TRUE(w.txtEntry->isVisible());
    w.txtEntry->setText(QStringLiteral("15"));
    w.txtEntry_Enter();
    EXPECT_EQ(g.TextMatrix(1, 3), u"15");
    EXPECT_EQ(g.Row(), 2);
    // The box now holds Private's own rate, not the 15 just typed, so saving from here leaves
    // Private unchanged.
    EXPECT_EQ(w.txtEntry->text(), g.TextMatrix(2, 3));

    // Suite has no rate: No keeps everything as it was.
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Some Room Rates are set to zero. Proceed?", title,
                        MsgAnswer::No);
        // Answering No ends the save at the first question: Ward stays at 25 in the table although
        // the grid shows 15, and no log line is written.
        w.cmdSave_Click();
    }
    EXPECT_EQ(number("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE RoomClassID = "
                     "'A'"),
              25);
    EXPECT_EQ(count("TbCoRoomClass_Logs"), 0);

    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Some Room Rates are set to zero. Proceed?", title,
                        MsgAnswer::Yes);
        // The order of these expectations is the order of the save: the zero-rate warning, then
        // the offer to update prices, then the closing notice.
        messages.expect(MsgIcon::Question,
                        "Do you want to Update Selling Prices from all locations?", title,
                        MsgAnswer::Yes);
        messages.expect(MsgIcon::Information, done, title);
        w.cmdSave_Click();
    }
    EXPECT_EQ(number("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE RoomClassID = "
                     "'A'"),
              15);
    // Saving a grid with an empty rate must not turn the NULL into 0.
    EXPECT_TRUE(conn()
                    .scalar(QStringLiteral("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass "
                                           "WHERE RoomClassID = 'C'"))
                    .isNull());
    // One log line for each of the three room classes, although only Ward's rate was edited, each
    // under the signed-in employee's code.
    EXPECT_EQ(
        count(
            QStringLiteral("TbCoRoomClass_Logs WHERE UserID = '%1'").arg(session().employeeCode())),
        3);
    // Both price tables, room-class rates: 80 at 15 % is 92, 10.33 at 30 % is 13.43.
    EXPECT_EQ(count("tbInvSocialize"), 9);
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I1", "CS", "A"), 92);
    EXPECT_DOUBLE_EQ(price("SellingPriceOut", "I2", "PH", "B"), 13.43);
    // Suite has no mark-up, so its price is the bare average cost of 80.
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I1", "PH", "C"), 80);
    EXPECT_EQ(count("tbInvSocializePriceChangeLog"), 9);
    // A finished save closes the window. The check means something because the window was shown
    // earlier for its picture.
    EXPECT_FALSE(w.isVisible());
}

// Cancelling during the recomputation must roll back the prices and their log together, while the
// rates, saved in an earlier step, stay.
TEST_F(RoomClassWindowsTest, CancelledPriceUpdateChangesNothing)
{
    // Prices are computed once beforehand, so that the cancelled run has old values to fall back
    // to. This run also leaves 9 lines in the change log.
    SocializedBatchUpdateSellingPrices(conn(), 5, 0, QString(), 0);
    // Turns the price table into sorted text lines, one per item, location and room class, so that
    // two states can be compared as a whole and a difference shows in the failure output.
    const auto prices = [this] {
        QStringList out;
        const Recordset rs =
            conn().query(QStringLiteral("SELECT ItemID, LocationID, RoomClassID, SellingPriceIn, "
                                        "SellingPriceOut FROM tbInvSocialize ORDER BY ItemID, "
                                        "LocationID, RoomClassID"));
        for (const QVariantList &row : rs.rows())
            out << row.at(0).toString() + row.at(1).toString() + row.at(2).toString() + ' ' +
                       row.at(3).toString() + ' ' + row.at(4).toString();
        return out;
    };
    const QStringList before = prices();
    ASSERT_EQ(before.size(), 9);
    frmSocializeRoomRates w;
    w.Form_Load();
    // Written straight into the grid, without the entry box. Ward at 50 % would make I1 cost 120
    // instead of 100, so an update that was not rolled back would show.
    w.grdRoomRates->setTextMatrix(1, 3, QStringLiteral("50"));
    // The new prices are written by the time the first line of their log holds the update.
    SlowRows slow(conn(), QStringLiteral("tbInvSocializePriceChangeLog"), QStringLiteral("INSERT"));
    // Both helpers must be in place before the save: the slowed inserts keep the update running
    // long enough for its cancel box to appear, and this object cancels it as soon as it does.
    CancelOnSight cancel;
    ScriptedMessages messages;
    messages.expect(MsgIcon::Question, "Some Room Rates are set to zero. Proceed?", title,
                    MsgAnswer::Yes);
    messages.expect(MsgIcon::Question, "Do you want to Update Selling Prices from all locations?",
                    title, MsgAnswer::Yes);
    w.cmdSave_Click();
    // Both questions were asked, and no closing notice is in the script, since a cancelled update
    // is not reported as done.
    EXPECT_EQ(messages.pending(), 0);
    EXPECT_EQ(cancel.shown(), 1);
    EXPECT_EQ(prices(), before);
    // Still the 9 lines of the first run; the cancelled one left none of its own.
    EXPECT_EQ(count("tbInvSocializePriceChangeLog"), 9);
    // The rates themselves were saved before the question.
    EXPECT_EQ(number("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE RoomClassID = "
                     "'A'"),
              50);
}

// Switch 213 adds the HMO column, and its rates are saved and logged beside the regular ones.
TEST_F(RoomClassWindowsTest, RoomRatesWithHmoRatesAndThePharmacyWording)
{
    setSwitch("213", true);
    hospital().ClientName = QStringLiteral("XRTV");
    frmSocializeRoomRates w;
    w.Form_Load();
    FlexGrid &g = *w.grdRoomRates;
    ASSERT_EQ(g.Cols(), 5);
    EXPECT_EQ(g.TextMatrix(0, 4).trimmed(), u"HMO Rate");
    // Suite gets a regular rate of 40 so that no regular rate is empty or zero. Its HMO rate stays
    // 0, which shows that the warning looks at column 3 alone.
    g.setTextMatrix(3, 3, QStringLiteral("40"));
    g.setTextMatrix(3, 4, QStringLiteral("0"));
    g.setTextMatrix(2, 4, QStringLiteral("22.5"));
    ScriptedMessages messages;
    messages.expect(MsgIcon::Question,
                    "Do you want to Update Selling Prices from all Pharma Priced locations?", title,
                    MsgAnswer::No);
    messages.expect(MsgIcon::Information, done, title);
    w.cmdSave_Click();
    EXPECT_EQ(messages.pending(), 0) << "a zero HMO rate alone asks nothing";
    EXPECT_EQ(number("SELECT HMORoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE "
                     "RoomClassID = 'B'"),
              22.5);
    EXPECT_EQ(number("SELECT HMORoomRateMarkUp FROM TbCoRoomClass_Logs WHERE RoomClassID = "
                     "'B'"),
              22.5);
    EXPECT_EQ(count("tbInvSocialize"), 0) << "No recomputes nothing";
}

// Rates kept per price range are saved for the pharmacy kind, and the recomputation reaches only
// locations priced that way.
TEST_F(RoomClassWindowsTest, RangeRatesAreSavedLoggedAndRecomputeTheKindsLocations)
{
    setSwitch("223", true);
    // The two ranges meet without overlapping, so I2 at 10.33 falls in the first and I1 at 80 in
    // the second.
    addRange(0, 50);
    const qint64 upper = addRange(50.01, 200);
    // A marker price of 1 at the central-supply location. A recomputation that strayed there would
    // replace it, so finding 1 at the end proves the location was left out.
    conn().execute(QStringLiteral("INSERT INTO tbInvSocialize (LocationID, ItemID, RoomClassID, "
                                  "SellingPriceIn) VALUES ('CS', 'I1', 'A', 1)"));

    frmSocializePriceRange w;
    // Kind 1 is the pharmacy table. It is set before Form_Load, where the title and the list of
    // ranges are expected to follow it.
    w.PriceTableKind = 1;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), u"Price Table - Pharmacy");
    FlexGrid &list = *w.grdListing;
    ASSERT_EQ(list.Rows(), 3);
    EXPECT_EQ(list.TextMatrix(2, 1), u"50.01");
    list.setRow(2);
    // The double click loads the selected range and turns to its tab; row 2 is the upper range
    // because row 0 is the heading.
    w.grdListing_DblClick();
    ASSERT_EQ(w.tabPrice->currentIndex(), 1);
    EXPECT_EQ(w.txtPriceID->text(), QString::number(upper));
    EXPECT_EQ(w.txtMax->text(), u"200.00");
    ctlGrid &g = *w.grdRoomRates;
    ASSERT_EQ(g.Rows(), 5) << "three room classes and an empty row";
    EXPECT_EQ(g.GetText(1, 2), u"Ward");
    EXPECT_TRUE(g.GetText(1, 3).isEmpty());
    // Columns 3 and 4 are the two rates that are applied one after the other. Private gets only
    // the first, and Suite neither.
    g.SetText(1, 3, QStringLiteral("10"));
    g.SetText(1, 4, QStringLiteral("5"));
    g.SetText(2, 3, QStringLiteral("12.50"));
    g.SetText(4, 3, QStringLiteral("99")); // the empty row saves nothing
    look(w, "frmSocializePriceRange");

    // Text that is no number is refused, and nothing is written.
    g.SetText(3, 4, QStringLiteral("abc"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "Invalid rate (abc) for Suite.", title);
        // One bad cell stops the save as a whole: Ward's and Private's valid rates are not written
        // either.
        w.cmdSave_Click();
    }
    EXPECT_EQ(count("tbInvPriceRangeRatePH"), 0);
    // An empty cell is allowed and counts as no rate, unlike text that can't be read as a number.
    g.SetText(3, 4, QString());

    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Update prices on all Pharmacy Pricing locations?",
                        title, MsgAnswer::Yes);
        messages.expect(MsgIcon::Information, done, title);
        w.cmdSave_Click();
    }
    // Reads one rate of the upper range for a room class. It captures the PriceID, so the lower
    // range can't be mistaken for it.
    const auto rate = [&](const char *room, const char *column) {
        return number(QStringLiteral("SELECT %1 FROM tbInvPriceRangeRatePH WHERE PriceID = :p AND "
                                     "RoomClassID = :r")
                          .arg(QLatin1String(column)),
                      {{QStringLiteral("p"), upper}, {QStringLiteral("r"), QLatin1String(room)}});
    };
    EXPECT_EQ(rate("A", "RoomRateMarkUp2"), 5);
    EXPECT_EQ(rate("B", "RoomRateMarkUp"), 12.5);
    EXPECT_EQ(rate("B", "RoomRateMarkUp2"), 0);
    EXPECT_EQ(rate("C", "RoomRateMarkUp"), 0);
    // Three lines, one per room class including the blank Suite; the 99 typed into the empty row
    // produced none.
    EXPECT_EQ(count(QStringLiteral("tbInvPriceRangeRatePH_logs WHERE UserID = '%1'")
                        .arg(session().employeeCode())),
              3);
    // 80 lies in the upper range: 80 x 1.10 x 1.05; 10.33 in the lower one, without rates.
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I1", "PH", "A"), 92.4);
    // Only the first rate applies to Private: 80 x 1.125 = 90. The room class's own 30 % is not
    // used, as it would give 104.
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I1", "PH", "B"), 90);
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I2", "PH", "A"), 10.33);
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I1", "CS", "A"), 1) << "CSR locations untouched";
    // The window stays open after this save and goes back to the list.
    EXPECT_EQ(w.tabPrice->currentIndex(), 0);

    // No recomputes nothing; the rates are saved all the same.
    list.setRow(2);
    // Turning to the tab with a range selected loads it just as the double click does. The typed
    // 12.50 now reads 12.5, the stored number and not the old text.
    w.tabPrice->setCurrentIndex(1);
    EXPECT_EQ(g.GetText(2, 3), u"12.5");
    g.SetText(1, 3, QStringLiteral("20"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Update prices on all Pharmacy Pricing locations?",
                        title, MsgAnswer::No);
        messages.expect(MsgIcon::Information, done, title);
        w.cmdSave_Click();
    }
    EXPECT_EQ(rate("A", "RoomRateMarkUp"), 20);
    // With the new rate of 20 the price would be 80 x 1.20 x 1.05 = 100.8; the old 92.4 shows that
    // nothing was recomputed.
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "I1", "PH", "A"), 92.4);
    // The second save logs its three room classes again, so the log grows from 3 to 6.
    EXPECT_EQ(count("tbInvPriceRangeRatePH_logs"), 6);
}

// The range window opens the range editor as a modal dialog for the same kind, and reads its list
// again when the dialog closes.
TEST_F(RoomClassWindowsTest, BuildPriceRangesOpensTheRangesOfTheKindAndTheListFollows)
{
    frmSocializePriceRange w;
    w.PriceTableKind = 2;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), u"Price Table - CSR");
    // An empty list has no range to choose.
    w.tabPrice->setCurrentIndex(1);
    EXPECT_EQ(w.tabPrice->currentIndex(), 0);

    QString shownTitle;
    // Must be set up before the menu click, because that call does not return while the dialog is
    // open. The script fills in the range, saves it and closes the dialog from inside.
    ModalScript dialogs([&](QDialog &dlg) {
        shownTitle = dlg.windowTitle();
        // The cast is unchecked and relies on the menu opening exactly this dialog.
        auto &ranges = static_cast<frmBuildPriceRange &>(dlg);
        ranges.cmdOptions_Click(0);
        ranges.txtMin->setText(QStringLiteral("0"));
        ranges.txtMax->setText(QStringLiteral("500"));
        // Takes the message boxes of the dialog's save, so that none waits for a click; their
        // texts are not checked here.
        RecordedMessages messages;
        ranges.cmdSave_Click();
        dlg.reject();
    });
    w.mnuBuildPriceRanges_Click();
    EXPECT_EQ(shownTitle, u"Build Price Ranges - CSR");
    // A heading and the new range. The dialog was closed with reject, so the list is read again
    // whatever result the dialog returns.
    ASSERT_EQ(w.grdListing->Rows(), 2);
    EXPECT_EQ(w.grdListing->TextMatrix(1, 2), u"500.00");
}

// Prices of one item at one location: proposed from the rates, checked cell by cell, typed over,
// saved and shown again.
TEST_F(RoomClassWindowsTest, ItemPricesProposedCheckedAndSaved)
{
    setSwitch("213", true);
    frmSocializeSellingPrices w;
    w.LocationID = QStringLiteral("PH");
    w.ItemID = QStringLiteral("I1");
    w.Form_Load();
    // Name, description, location and pricing kind, one to a line; PH is flagged as
    // pharmacy-priced and so gets the last line.
    EXPECT_EQ(w.txtInfo->toPlainText(), u"ITEM I1\nTAB\nPH STORE\nUse pharmacy price");
    EXPECT_EQ(w.txtAverageCost->text(), u"80.00");
    EXPECT_EQ(w.tabSocialize->tabText(0), u"Pharmacy Rates");
    EXPECT_TRUE(w.tabSocialize->isTabVisible(1));
    ctlGrid &g = *w.grdRates;
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.GetColWidth(6), 0) << "Rate 2 hidden without ranges";
    EXPECT_EQ(g.GetText(1, 7), u"0.00");

    // Nothing stored yet: the first row's in-patient price is refused.
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "The selling price IN (0.00) for Ward is not valid.",
                        title);
        // Column 7 is the price IN and column 8 the price OUT. The check stops at the first bad
        // cell, which is why only Ward is named although each row is still empty.
        w.cmdSave_Click();
    }
    // Fills the grid from the average cost of 80: Ward at 25 % gives 100.00, Private at 30 % gives
    // 104.00, and Suite without a rate stays at 80.00. Nothing is saved yet.
    w.cmdAuto_Click();
    EXPECT_EQ(g.GetText(1, 7), u"100.00");
    EXPECT_EQ(g.GetText(2, 8), u"104.00");
    EXPECT_EQ(g.GetText(3, 7), u"80.00");
    // The thousands separator must survive the check and be read as 1234.5, not cut off at the
    // comma.
    g.SetText(2, 8, QStringLiteral("1,234.50"));
    // The message repeats the cell as it was typed, so it says 0 here and not 0.00.
    g.SetText(3, 8, QStringLiteral("0"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "The selling price OUT (0) for Suite is not valid.",
                        title);
        w.cmdSave_Click();
    }
    // The last price typed and Enter: the grid control adds a row, which holds no room class
    // and is neither checked nor saved.
    w.show();
    // Key presses reach the entry box only when it has the keyboard focus, and that takes an
    // active window, not just a visible one.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    g.setRow(3);
    g.setCol(8);
    // Focus given to the inner grid passes on to the entry box over the current cell, so row and
    // column have to be chosen first.
    g.grdGrid->setFocus();
    ASSERT_TRUE(g.txtEntry->hasFocus());
    QTest::keyClicks(g.txtEntry, QStringLiteral("85"));
    QTest::keyClick(g.txtEntry, Qt::Key_Return);
    // Enter formats the typed 85 to two decimals when it puts it into the cell.
    EXPECT_EQ(g.GetText(3, 8), u"85.00");
    EXPECT_EQ(g.Rows(), 5);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, done, title);
        w.cmdSave_Click();
    }
    EXPECT_DOUBLE_EQ(price("SellingPriceOut", "I1", "PH", "B"), 1234.5);
    EXPECT_DOUBLE_EQ(price("RoomRate", "I1", "PH", "B"), 30);
    EXPECT_DOUBLE_EQ(price("AverageCost", "I1", "PH", "A"), 80);
    // Three rows although the grid has grown to four below its heading.
    EXPECT_EQ(count("tbInvSocialize"), 3);
    EXPECT_EQ(count("tbInvSocializePriceChangeLog"), 3);
    look(w, "frmSocializeSellingPrices");

    // Stored prices show on the next opening; without switch 213 there is no HMO tab.
    setSwitch("213", false);
    // Loading the form again stands for reopening the window; g still refers to the same grid
    // control.
    w.Form_Load();
    EXPECT_EQ(g.GetText(2, 8), u"1,234.50");
    EXPECT_FALSE(w.tabSocialize->isTabVisible(1));
}

// HMO prices have their own grid, table and log, and work at a location that is not
// pharmacy-priced.
TEST_F(RoomClassWindowsTest, HmoPricesAtACentralSupplyLocationAreComputedCheckedAndSaved)
{
    setSwitch("213", true);
    frmSocializeSellingPrices w;
    w.LocationID = QStringLiteral("CS");
    w.ItemID = QStringLiteral("I1");
    w.Form_Load();
    EXPECT_EQ(w.tabSocialize->tabText(0), u"CSR Rates");
    FlexGrid &g = *w.grdHMORates;
    // At most a heading and one blank row: no HMO price is stored yet.
    EXPECT_LE(g.Rows(), 2);

    // On an empty grid AutoCompute writes at once, at any location.
    {
        // An empty script: the computation is expected to run without showing a message box.
        ScriptedMessages messages;
        w.chkAllHMORates->setChecked(true);
        // The test calls the click handler itself after setting the check mark, since the handler
        // reads the box's state.
        w.chkAllHMORates_Click();
    }
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(count("tbInvSocialize_HMO WHERE LocationID = 'CS'"), 3);
    EXPECT_EQ(count("tbInvSocializePriceChangeLog_HMO"), 3);
    // Private's HMO rate is 20 %, so 80 becomes 96; the regular 30 % would give 104.
    EXPECT_DOUBLE_EQ(number("SELECT SellingPriceIn FROM tbInvSocialize_HMO WHERE RoomClassID = "
                            "'B'"),
                     96);

    // Typed prices are checked as the regular ones are, then stored as they stand.
    g.setTextMatrix(1, 7, QStringLiteral("0"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, "The selling price OUT (0) for Ward is not valid.",
                        title);
        w.cmdSave_HMO_Click();
    }
    // More decimals than a price shows, to prove that typed values are stored without rounding.
    g.setTextMatrix(1, 7, QStringLiteral("123.456789"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, done, title);
        w.cmdSave_HMO_Click();
    }
    EXPECT_DOUBLE_EQ(number("SELECT SellingPriceOut FROM tbInvSocialize_HMO WHERE RoomClassID = "
                            "'A'"),
                     123.456789);
    // The save replaces the three rows, so the table does not grow, while the log gains another
    // three lines.
    EXPECT_EQ(count("tbInvSocialize_HMO"), 3);
    EXPECT_EQ(count("tbInvSocializePriceChangeLog_HMO"), 6);
}

// Two workstations on one item's prices: the later save of what was loaded before the other's
// save is refused and the other's prices stand; reopened, the window saves, and saving again
// unchanged stores the same prices.
TEST_F(RoomClassWindowsTest, PricesSavedAtAnotherWorkstationAreNotOverwritten)
{
    // One text line per room class with costs, rates and prices, so that a save that altered only
    // a cost or a rate would be noticed too.
    const auto stored = [this] {
        QStringList out;
        const Recordset rs =
            conn().query(QStringLiteral("SELECT RoomClassID, ListCost, AverageCost, RoomRate, "
                                        "RoomRate2, SellingPriceIn, SellingPriceOut FROM "
                                        "tbInvSocialize ORDER BY RoomClassID"));
        for (const QVariantList &row : rs.rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };
    // Saves and expects exactly one notice, whose text tells whether the save went through or was
    // refused.
    const auto save = [](frmSocializeSellingPrices &window, const char *message) {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, message, title);
        window.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    };
    frmSocializeSellingPrices w;
    w.LocationID = QStringLiteral("PH");
    w.ItemID = QStringLiteral("I1");
    w.Form_Load();
    w.cmdAuto_Click();
    save(w, "DONE.");

    // A second connection to the same database plays the other workstation.
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    saveRoomClassPrices(
        *other, false, QStringLiteral("PH"), QStringLiteral("I1"),
        {{QStringLiteral("A"), 100, 80, 25, 0, 111, 111},
         {QStringLiteral("B"), 100, 80, 30, 0, 104, 104},
         {QStringLiteral("C"), 100, 80, 0, 0, 80, 85}},
        QStringLiteral("E2"),
        roomClassPricesVersion(*other, false, QStringLiteral("PH"), QStringLiteral("I1")));
    const QStringList theirs = stored();
    // Only one cell is edited, yet the refusal covers the item's whole price list at that
    // location, because that list is what carries the version.
    w.grdRates->SetText(1, 8, QStringLiteral("150.00"));
    save(w, "Room-class price list of item I1 at PH STORE was changed at another workstation "
            "since you opened it. Reopen it and enter your changes again.");
    EXPECT_EQ(stored(), theirs);

    // Reopening reads the other workstation's prices and the current version, after which the same
    // edit is accepted.
    w.Form_Load();
    w.grdRates->SetText(1, 8, QStringLiteral("150.00"));
    save(w, "DONE.");
    EXPECT_DOUBLE_EQ(price("SellingPriceOut", "I1", "PH", "A"), 150);
    const QStringList ours = stored();
    // The window must take over the version of its own save; otherwise this second save would be
    // refused as someone else's change.
    save(w, "DONE.");
    EXPECT_EQ(stored(), ours);
}

// The room-rate window writes the room classes whose rates were changed: another workstation's
// change of another room class stands beside it, a change of the same one refuses the save.
TEST_F(RoomClassWindowsTest, RoomRatesChangedAtAnotherWorkstation)
{
    const auto markup = [this](const char *room) {
        return number(QStringLiteral("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE "
                                     "RoomClassID = :r"),
                      {{QStringLiteral("r"), QLatin1String(room)}});
    };
    frmSocializeRoomRates first, second;
    // Both windows load before either saves, so each starts from Ward at 25 and Private at 30.
    first.Form_Load();
    second.Form_Load();
    first.grdRoomRates->setTextMatrix(1, 3, QStringLiteral("26"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Some Room Rates are set to zero. Proceed?", title,
                        MsgAnswer::Yes);
        messages.expect(MsgIcon::Question,
                        "Do you want to Update Selling Prices from all locations?", title,
                        MsgAnswer::No);
        messages.expect(MsgIcon::Information, done, title);
        first.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(markup("A"), 26);

    // One edit without conflict and one with: Private is still as loaded, but Ward has meanwhile
    // become 26.
    second.grdRoomRates->setTextMatrix(2, 3, QStringLiteral("35"));
    second.grdRoomRates->setTextMatrix(1, 3, QStringLiteral("27"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Some Room Rates are set to zero. Proceed?", title,
                        MsgAnswer::Yes);
        // The conflict is found after the zero-rate question and before the price question, so no
        // price update is offered for a refused save.
        messages.expect(MsgIcon::Information,
                        "Room class A was changed at another workstation since you opened it. "
                        "Reopen it and enter your changes again.",
                        title);
        second.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(markup("A"), 26);
    EXPECT_EQ(markup("B"), 30) << "nothing of the refused save is written";

    // Loading again brings in Ward at 26, which then counts as unchanged, so only Private is
    // written.
    second.Form_Load();
    second.grdRoomRates->setTextMatrix(2, 3, QStringLiteral("35"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, "Some Room Rates are set to zero. Proceed?", title,
                        MsgAnswer::Yes);
        messages.expect(MsgIcon::Question,
                        "Do you want to Update Selling Prices from all locations?", title,
                        MsgAnswer::No);
        messages.expect(MsgIcon::Information, done, title);
        second.cmdSave_Click();
    }
    EXPECT_EQ(markup("A"), 26);
    EXPECT_EQ(markup("B"), 35);
}

// Each save is written whole with its log, or not at all.
TEST_F(RoomClassWindowsTest, SavesThatFailHalfWayLeaveTheRowsAsTheyWere)
{
    const qint64 id = addRange(0, 100);
    // Known rows are stored while the logs still exist: a range rate of 10, a regular price of 5
    // and an HMO price of 7. Different values make it plain which table a failed check speaks of.
    saveRangeRates(conn(), 1, id, {{QStringLiteral("A"), 10, 0}}, QStringLiteral("U"));
    saveRoomClassPrices(conn(), false, QStringLiteral("PH"), QStringLiteral("I1"),
                        {{QStringLiteral("A"), 1, 1, 1, 0, 5, 5}}, QStringLiteral("U"));
    saveRoomClassPrices(conn(), true, QStringLiteral("PH"), QStringLiteral("I1"),
                        {{QStringLiteral("A"), 1, 1, 1, 0, 7, 7}}, QStringLiteral("U"));
    // Without its log table a save fails when it comes to write the log, which would leave a
    // changed row behind unless both were undone together.
    for (const char *log : {"tbInvPriceRangeRatePH_logs", "TbCoRoomClass_Logs",
                            "tbInvSocializePriceChangeLog", "tbInvSocializePriceChangeLog_HMO"})
        conn().execute(QStringLiteral("DROP TABLE ") + QLatin1String(log));

    EXPECT_THROW(saveRangeRates(conn(), 1, id, {{QStringLiteral("A"), 20, 0}}, QStringLiteral("U")),
                 DbError);
    // The fixture's Ward rate of 25 is the value this save must leave standing.
    EXPECT_THROW(
        saveRoomClassRates(conn(), {{QStringLiteral("A"), 50, {}}}, false, QStringLiteral("U")),
        DbError);
    EXPECT_THROW(saveRoomClassPrices(conn(), false, QStringLiteral("PH"), QStringLiteral("I1"),
                                     {{QStringLiteral("A"), 1, 1, 1, 0, 9, 9}},
                                     QStringLiteral("U")),
                 DbError);
    EXPECT_THROW(saveRoomClassPrices(conn(), true, QStringLiteral("PH"), QStringLiteral("I1"),
                                     {{QStringLiteral("A"), 1, 1, 1, 0, 9, 9}},
                                     QStringLiteral("U")),
                 DbError);
    EXPECT_EQ(number("SELECT RoomRateMarkUp FROM tbInvPriceRangeRatePH"), 10);
    EXPECT_EQ(number("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE RoomClassID = "
                     "'A'"),
              25);
    EXPECT_EQ(number("SELECT SellingPriceIn FROM tbInvSocialize"), 5);
    EXPECT_EQ(number("SELECT SellingPriceIn FROM tbInvSocialize_HMO"), 7);
    // A failed save must also end its transaction. One left open would hold the connection's later
    // writes inside it.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

} // namespace

// The rates are saved, and the price update that follows in a transaction of its own fails:
// the clerk hears that the rates were saved and the prices were not updated before the error is
// reported, not a bare error nor a hold-up's "nothing was saved". SAVE then offers the update
// again, and it is done.
TEST_F(RoomClassWindowsTest, APriceUpdateFailingAfterTheRatesAreSavedIsToldAndOfferedAgain)
{
    setSwitch("223", true);
    // One range wide enough for both average costs, 80 and 10.33, so that each item finds its
    // range.
    addRange(0, 200);
    // Makes the database itself refuse new price rows, and lifts that again. PostgreSQL needs a
    // function behind the trigger, and dropping the function with CASCADE removes the trigger as
    // well; the other engine takes the body within the trigger.
    const auto refuse = [this](bool on) {
        if (conn().isPostgres())
            conn().execute(
                on ? QStringLiteral("CREATE FUNCTION zev_test_audit() RETURNS trigger LANGUAGE "
                                    "plpgsql AS $$BEGIN RAISE EXCEPTION 'prices held for audit'; "
                                    "END$$; CREATE TRIGGER zev_test_audit BEFORE INSERT ON "
                                    "tbInvSocialize FOR EACH ROW EXECUTE FUNCTION "
                                    "zev_test_audit()")
                   : QStringLiteral("DROP FUNCTION zev_test_audit() CASCADE"));
        else
            conn().execute(on ? QStringLiteral("CREATE TRIGGER zev_test_audit BEFORE INSERT ON "
                                               "tbInvSocialize BEGIN SELECT RAISE(ABORT, 'prices "
                                               "held for audit'); END")
                              : QStringLiteral("DROP TRIGGER zev_test_audit"));
    };
    // Saves with every question answered Yes; the boxes shown, each "title: text".
    const auto save = [](auto &window) {
        RecordedMessages messages(MsgAnswer::Yes);
        window.cmdSave_Click();
        QStringList boxes;
        for (const MessageRequest &box : messages.shown())
            boxes << box.title + QStringLiteral(": ") + box.text;
        return boxes;
    };
    // Runs one window through a failing save and a repeated one. The edit is passed in because
    // each window is filled differently, and the trace names the window when a check fails.
    const auto toldAndOfferedAgain = [&](auto &window, const QString &saved,
                                         const std::function<void()> &edit) {
        SCOPED_TRACE(saved.toStdString());
        // With the table empty, a price can only arrive as a new row, which is what the trigger
        // refuses, and the counts below start from 0.
        clear({"tbInvSocialize", "tbInvSocializePriceChangeLog"});
        refuse(true);
        edit();
        const QStringList failed = save(window);
        // Lifted before the first assertion: a failing ASSERT leaves the lambda at once and would
        // otherwise leave the refusal in place for the next window.
        refuse(false);
        ASSERT_GE(failed.size(), 2);
        EXPECT_EQ(failed.at(failed.size() - 2),
                  title + QStringLiteral(": ") + saved +
                      QStringLiteral("nothing of that was saved. An error of the program stopped "
                                     "it; it is reported next. Choose SAVE again to do it."));
        // The error's report, in the engine's words.
        EXPECT_TRUE(failed.last().startsWith(QStringLiteral("Application Error: ")) &&
                    failed.last().contains(QStringLiteral("prices held for audit")))
            << failed.last().toStdString();
        EXPECT_EQ(count("tbInvSocialize"), 0);
        // The same values are entered again. The rates are already stored by now, so this shows
        // that SAVE offers the price update even when the rates bring nothing new.
        edit();
        EXPECT_EQ(save(window).last(), title + QStringLiteral(": ") + done);
        EXPECT_GT(count("tbInvSocialize"), 0);
    };

    frmSocializeRoomRates rooms;
    rooms.Form_Load();
    toldAndOfferedAgain(rooms,
                        QStringLiteral("The room rates were saved, but the selling prices were "
                                       "not updated; "),
                        [&] { rooms.grdRoomRates->setTextMatrix(1, 3, QStringLiteral("15")); });
    // The rate was kept through the failed price update and the repeated save.
    EXPECT_EQ(number("SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass WHERE RoomClassID = "
                     "'A'"),
              15);

    frmSocializePriceRange ranges;
    ranges.PriceTableKind = 1;
    ranges.Form_Load();
    toldAndOfferedAgain(ranges,
                        QStringLiteral("The rates were saved, but the prices on the Pharmacy "
                                       "Pricing locations were not updated; "),
                        [&] {
                            // The range has to be opened before its rate grid can be filled, so
                            // this edit selects the first range below the heading each time.
                            ranges.grdListing->setRow(1);
                            ranges.grdListing_DblClick();
                            ranges.grdRoomRates->SetText(1, 3, QStringLiteral("10"));
                        });
    // Two saves of the same rate leave one row for Ward, not two.
    EXPECT_EQ(count("tbInvPriceRangeRatePH WHERE RoomRateMarkUp = 10"), 1);
}
