/*
 * Drives the price range and room rate windows through their handlers and controls, then compares
 * the database rows with what was there before or with the figures typed. The fixture empties the
 * price tables and seeds two room classes, so a test knows which grid row belongs to which record.
 * The first test seeds a range with its rates and saves it unchanged in two windows. The other two
 * send key and paste events, so they need a shown, active window, and read the result back with a
 * query. Message boxes are answered by a script set up just before the click that raises them.
 */
#include "platform/controls/ctlgrid.h"
#include "platform/controls/flexgrid.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/frmsocializepricerange.h"
#include "pricing/frmsocializeroomrates.h"
#include "pricing/pricetables.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A price range and its room-class rates, of either price table, reopened in their windows and
// saved unchanged store what they stored before, whatever the workstation's regional formats:
// the lists show two decimals, the stored figures keep all of theirs.
class PriceRangeReopenSave : public CoreDataTest, public LocaleTest
{
protected:
    // The base set-up runs before the locale change, and TearDown undoes the two in the reverse
    // order.
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setLocale();
        // The tests count on empty tables: they look for their range in list row 1 and count the
        // rows stored.
        clear({"BUILD_FILE.TbCoRoomClass", "tbInvPriceRangeRate", "tbInvPriceRangeRatePH",
               "tbinvPriceRange", "tbinvPriceRangePH"});
        // The names are bound as parameters, so the apostrophe needs no doubling. The IDs A and B
        // sort in the order in which the tests use grid rows 1 and 2.
        for (const auto &[id, name] :
             {std::pair{"A", u"Ward — O'Brien"_s}, std::pair{"B", u"Suite Ñ"_s}})
            conn().execute(u"INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, RoomClass) "
                           "VALUES (:id, :name)"_s,
                           {{u"id"_s, QLatin1String(id)}, {u"name"_s, name}});
    }
    void TearDown() override
    {
        restoreLocale();
        CoreDataTest::TearDown();
    }

    // Takes a snapshot of both tables of one kind, the range rows first and the rates after them.
    // The fixed sort order lets two snapshots be compared position by position; one range with two
    // rates gives three entries.
    QStringList stored(int kind)
    {
        return storedRows(conn(), u"SELECT * FROM %1 ORDER BY PriceID"_s.arg(priceRangeTable(kind)),
                          {}) +
               storedRows(conn(),
                          u"SELECT * FROM %1 ORDER BY PriceID, RoomClassID"_s.arg(
                              priceRangeRateTable(kind)),
                          {});
    }
};

TEST_P(PriceRangeReopenSave, RangeAndRatesSavedUnchangedKeepEveryColumn)
{
    // Both kinds run within one test, each on its own pair of tables; the trace puts the kind into
    // a failure message.
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // The bounds have more decimals than the lists show, so writing the shown text back would
        // change them: 99999.9999 with two decimals is 100000.00.
        const qint64 id = conn().insertReturningKey(
            u"INSERT INTO %1 (Min, Max) VALUES (1234.125, 99999.9999)"_s.arg(priceRangeTable(kind)),
            {}, u"PriceID"_s);
        saveRangeRates(conn(), kind, id,
                       {RangeRate{u"A"_s, 1.234, 12.345678}, RangeRate{u"B"_s, 0.5, 1234.5}},
                       u"ADMIN"_s, std::nullopt);
        const QStringList before = stored(kind);
        // One range and two rates. Without this check two empty snapshots would compare as equal.
        ASSERT_EQ(before.size(), 3);

        frmBuildPriceRange ranges;
        // The kind has to be set before Form_Load, which fills the list from that kind's table.
        ranges.PriceTableKind = kind;
        ranges.Form_Load();
        ASSERT_EQ(ranges.grdListing->TextMatrix(1, 0), QString::number(id));
        ranges.grdListing->setRow(1);
        // Option 1 opens the selected row for editing, so the row is set first; option 0, used
        // further down, starts a new range.
        ranges.cmdOptions_Click(1);
        {
            ScriptedMessages messages;
            messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
            ranges.cmdSave_Click();
        }

        frmSocializePriceRange rates;
        rates.PriceTableKind = kind;
        rates.Form_Load();
        rates.grdListing->setRow(1);
        rates.tabPrice->setCurrentIndex(1);
        {
            ScriptedMessages messages;
            // The wording follows the kind: 2 asks about CSR, 1 about Pharmacy. The save still
            // ends with DONE after the answer No.
            messages.expect(MsgIcon::Question,
                            u"Update prices on all %1 Pricing locations?"_s.arg(
                                kind == 2 ? u"CSR"_s : u"Pharmacy"_s),
                            u"Zevororoz"_s, MsgAnswer::No);
            messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
            rates.cmdSave_Click();
        }
        // One comparison after both saves covers the two windows together; the kind in the trace
        // tells which tables differ.
        expectSameRows(before, stored(kind));
    }
}

// Rates typed into the room-rate grid as the workstation writes numbers, decimal separator and
// digit grouping included, are stored as typed.
TEST_P(PriceRangeReopenSave, RatesTypedInTheWorkstationsFormAreStored)
{
    // Only the range is inserted, with no rates, so the rate row read at the end can only come
    // from this save.
    const qint64 id = conn().insertReturningKey(
        u"INSERT INTO tbinvPriceRangePH (Min, Max) VALUES (0, 100)"_s, {}, u"PriceID"_s);
    frmSocializePriceRange w;
    w.PriceTableKind = 1;
    w.Form_Load();
    w.grdListing->setRow(1);
    w.tabPrice->setCurrentIndex(1);
    w.show();
    w.activateWindow();
    // Keyboard focus needs an active window; without this wait the focus check below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ctlGrid &g = *w.grdRoomRates;
    // As the workstation writes a figure for entry: its decimal separator, no grouping marks,
    // which a number column refuses.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString rate = locale.toString(1234.25, 'f', 2);
    const QString rate2 = u"12"_s + locale.decimalPoint() + u"5"_s;
    for (const auto &[col, typed] : {std::pair{3, rate}, std::pair{4, rate2}}) {
        // A click on the cell, as the user's.
        QWidget *cells = g.grdGrid->view()->viewport();
        // The cell rectangle is in the grid's coordinates while the click goes to the viewport
        // inside it, so the centre is mapped across. Unmapped, any offset between the two would
        // shift the click.
        QTest::mouseClick(cells, Qt::LeftButton, {},
                          cells->mapFrom(g.grdGrid, g.grdGrid->cellRect(1, col).center()));
        ASSERT_TRUE(g.txtEntry->hasFocus());
        // The character travels as the event's text as well as its key code, so the box receives
        // the locale's own separator.
        for (const QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, g.txtEntry, Qt::Key(c.unicode()), QString(c),
                                Qt::NoModifier);
        EXPECT_EQ(g.TextEntry(), typed);
        // Return ends the entry before the next column is clicked.
        QTest::keyClick(g.txtEntry, Qt::Key_Return);
    }
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, u"Update prices on all Pharmacy Pricing locations?"_s,
                        u"Zevororoz"_s, MsgAnswer::No);
        messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
        w.cmdSave_Click();
    }
    const Recordset stored =
        conn().query(u"SELECT RoomRateMarkUp, RoomRateMarkUp2 FROM tbInvPriceRangeRatePH WHERE "
                     "PriceID = :id AND RoomClassID = 'A'"_s,
                     {{u"id"_s, id}});
    ASSERT_FALSE(stored.isEOF());
    // 1234.25 and 12.5 have exact binary forms, so comparing for equality is sound here.
    EXPECT_EQ(stored.number(u"RoomRateMarkUp"_s), 1234.25);
    EXPECT_EQ(stored.number(u"RoomRateMarkUp2"_s), 12.5);
    w.close();
}

// Bounds and room rates typed with the workstation's decimal separator are stored as typed;
// a figure pasted with the other mark is refused whole with the typing message, never read as
// a figure ten times over.
TEST_P(PriceRangeReopenSave, BoundsAndRoomRatesTypedInTheWorkstationsFormAreStored)
{
    const QString p = QLocale().decimalPoint();
    // The mark the locale does not use for decimals: a comma where p is a point, otherwise a
    // point.
    const QString o = p == u"."_s ? u","_s : u"."_s;
    // Selecting the old text first makes the first key replace it. The keys go through toLatin1,
    // so this works only for characters within Latin-1.
    const auto typeInto = [](QLineEdit *box, const QString &keys) {
        box->setFocus();
        box->selectAll();
        for (const QChar c : keys)
            QTest::keyClick(box, c.toLatin1());
    };
    // Pastes through the clipboard and returns how many messages came up meanwhile; the callers
    // expect exactly one, the refusal.
    const auto pasted = [](QLineEdit *box, const QString &text) {
        QGuiApplication::clipboard()->setText(text);
        RecordedMessages messages;
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return messages.shown().size();
    };

    frmBuildPriceRange ranges;
    ranges.PriceTableKind = 1;
    ranges.Form_Load();
    ranges.show();
    ranges.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ranges));
    ranges.cmdOptions_Click(0);
    typeInto(ranges.txtMin, u"1"_s + p + u"5"_s);
    typeInto(ranges.txtMax, u"12"_s + p + u"5"_s);
    EXPECT_EQ(ranges.txtMax->text(), u"12"_s + p + u"5"_s);
    // The refused paste must leave the box as typed, which the next line checks; the save then
    // stores 12.5.
    EXPECT_EQ(pasted(ranges.txtMax, u"7"_s + o + u"5"_s), 1);
    EXPECT_EQ(ranges.txtMax->text(), u"12"_s + p + u"5"_s);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
        ranges.cmdSave_Click();
    }
    const Recordset range = conn().query(u"SELECT Min, Max FROM tbinvPriceRangePH"_s, {});
    ASSERT_FALSE(range.isEOF());
    EXPECT_EQ(range.number(u"Min"_s), 1.5);
    EXPECT_EQ(range.number(u"Max"_s), 12.5);
    // Reopened, the bounds show as the keys would type them.
    ranges.grdListing->setRow(1);
    ranges.cmdOptions_Click(1);
    // The range was typed with one decimal and comes back with two: 1.5 is shown as 1.50, or 1,50
    // in a comma locale.
    EXPECT_EQ(ranges.txtMin->text(), u"1"_s + p + u"50"_s);
    // A picture is saved only when the variable names a folder. The locale name in the file name
    // keeps the runs from overwriting one another.
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        ranges.grab().save(QDir(QString::fromLocal8Bit(dir))
                               .filePath(u"frmBuildPriceRange_"_s + QLocale().name() + u".png"_s));
    ranges.close();

    frmSocializeRoomRates rates;
    rates.Form_Load();
    rates.show();
    rates.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rates));
    FlexGrid &g = *rates.grdRoomRates;
    for (const auto &[row, typed] :
         {std::pair{1, u"7"_s + p + u"5"_s}, std::pair{2, u"0"_s + p + u"25"_s}}) {
        // The click handler is called directly and works on the current cell, so row and column
        // must be set before it.
        g.setRow(row);
        g.setCol(3);
        rates.grdRoomRates_Click();
        ASSERT_TRUE(rates.txtEntry->isVisible());
        if (row == 2) {
            EXPECT_EQ(pasted(rates.txtEntry, u"7"_s + o + u"5"_s), 1);
            // Room class B was seeded without a rate, so the box opens empty and must still be
            // empty after the refusal.
            EXPECT_EQ(rates.txtEntry->text(), QString());
        }
        typeInto(rates.txtEntry, typed);
        QTest::keyClick(rates.txtEntry, Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(row, 3), typed);
    }
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question,
                        u"Do you want to Update Selling Prices from all locations?"_s,
                        u"Zevororoz"_s, MsgAnswer::No);
        messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
        rates.cmdSave_Click();
    }
    const Recordset stored = conn().query(
        u"SELECT RoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass ORDER BY RoomClassID"_s, {});
    ASSERT_EQ(stored.RecordCount(), 2);
    EXPECT_EQ(stored.number(u"RoomRateMarkUp"_s), 7.5);
    // MoveNext changes the recordset and stored is const, so a copy is stepped on to room class B.
    Recordset second = stored;
    second.MoveNext();
    EXPECT_EQ(second.number(u"RoomRateMarkUp"_s), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Locales, PriceRangeReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
