/*
 * Drives the stock count and credit memo windows as a user would and compares what they store with
 * what was typed, under each of the test locales. Both tests first take a copy of the item's
 * location columns that should stay as they are, then fill in the window, save, and check the
 * adjustment row, the newest stock-card line and the location's figures. The copy is compared
 * last, which catches a save that writes more than it should.
 */
#include "adjustments/frmadjustcount.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/session.h"
#include "platform/controls/maskedbox.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// UTF-8 is needed here because the literals contain characters such as Ñ, ü and a long dash, which
// Latin-1 decoding would split into several.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A count or a credit memo keeps no document to reopen: what is typed in its window under the
// workstation's regional formats is what the adjustment row, the stock-card line and the item's
// figures at the location store. The demo warehouse ("1") holds 8000 of item 1 and 1000 of
// item 2.
class AdjustmentReopenSave : public LoggedInTest, public LocaleTest
{
protected:
    // The default location and the rights are in place before a test builds its window. The locale
    // is set last and restored first in TearDown.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        workstation().DefaultLocation = s("1");
        session().ZevororozTypeRights = s("A");
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        LoggedInTest::TearDown();
    }

    // A figure as the workstation writes it, digit grouping included.
    static QString typed(double value, int decimals)
    {
        // QLocale() is the current default locale, so 7990.25 with two decimals becomes "7,990.25"
        // in US English but "7.990,25" in German.
        return QLocale().toString(value, 'f', decimals);
    }
    QVariant master(const char *column, const char *item)
    {
        return conn().scalar(s("SELECT %1 FROM tbInvMaster WHERE ItemID = :i").arg(s(column)),
                             {{s("i"), s(item)}});
    }
    double cost(const char *column, const char *item) { return master(column, item).toDouble(); }
    // `changed` names the columns the save is meant to write. Call it with the same list before
    // and after the save; a change in a column outside the list then fails the comparison.
    QStringList otherColumns(const char *item, const QStringList &changed)
    {
        return storedRows(conn(),
                          s("SELECT * FROM tbInvent WHERE LocationID = '1' AND ItemID = :i"),
                          {{s("i"), s(item)}}, changed);
    }
    // The highest StockCardID of the item is taken as the line the save has just written, so call
    // this after the save. The last list holds the columns for which the tests state no expected
    // value.
    void expectCardLine(const char *item, const QList<std::pair<QString, QVariant>> &expected)
    {
        expectStoredRow(conn(),
                        s("SELECT * FROM tbInvStockCard WHERE StockCardID = (SELECT "
                          "MAX(StockCardID) FROM tbInvStockCard WHERE ItemID = :i)"),
                        {{s("i"), s(item)}}, expected, {s("StockCardID"), s("PostingDate"), s("BalanceCost")});
    }

    // The transaction date is the control's own value; the expiry goes through the mask.
    const QDateTime when{QDate(2026, 12, 1), QTime(14, 5, 7)};
};

// A fractional count (kept as typed by hospital KJWZQ), an expiry, a document number with an
// apostrophe and a justification in any script.
TEST_P(AdjustmentReopenSave, CountTypedIsStoredExactly)
{
    hospital().ClientName = s("KJWZQ");
    const QStringList changed{s("OnHand"), s("ManualCount"), s("LastZevororozCount"),
                              s("ExpiryDate")};
    // Must be taken before the save, or the comparison at the end would hold the new row against
    // itself.
    const QStringList untouched = otherColumns("1", changed);
    frmAdjustCount w;
    w.show();
    w.txtProdCode->setText(s("1"));
    ASSERT_TRUE(w.txtProdCode_Validate());
    w.txtTransDate->setDateTime(when);
    w.txtManualCount->setText(typed(7990.25, 2));
    {
        // No message is scripted, as a count slightly below the 8000 on hand should be accepted
        // without a prompt.
        ScriptedMessages none;
        ASSERT_TRUE(w.txtManualCount_Validate());
    }
    w.txtExpiration->clear();
    w.txtExpiration->setText(dateDigits(QDate(2029, 7, 31)));
    // The count is expected to drop the apostrophe from the document number and store "D1Ñ", while
    // the remarks below keep theirs.
    w.txtDocNum->setText(s("D'1Ñ"));
    w.txtRemarks->setPlainText(s("O'BRIEN's recount — Müller ß"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Adjustment successful."), Msg::programTitle());
        w.cmdOption[0]->click();
    }
    const QDate expiry(2029, 7, 31);
    expectStoredRow(conn(), s("SELECT * FROM tbInvAdjustment WHERE ItemID = '1'"), {},
                    {{s("LocationID"), s("1")},
                     {s("ItemID"), s("1")},
                     {s("TransNum"), s("D1Ñ")},
                     {s("TransDate"), when},
                     {s("OldBalance"), 8000.0},
                     {s("NewBalance"), 7990.25},
                     {s("AverageCost"), cost("AverageCost", "1")},
                     {s("UserID"), s("ADMIN")},
                     {s("ExpiryDate"), expiry},
                     {s("Purpose"), s("O'BRIEN's recount — Müller ß")}},
                    {s("CorrectionDate")});
    // For a count, the card's Quantity is the counted figure itself and not the difference of
    // -9.75, so it equals the Balance.
    expectCardLine("1", {{s("LocationID"), s("1")},
                         {s("ItemID"), s("1")},
                         {s("TransDate"), when},
                         {s("RefNum"), s("D1Ñ")},
                         {s("SummaryCode"), s("AD")},
                         {s("ItemType"), s("P")},
                         {s("Quantity"), 7990.25},
                         {s("Balance"), 7990.25},
                         {s("UserID"), s("ADMIN")},
                         {s("AverageCost"), cost("AverageCost", "1")},
                         {s("ListCost"), cost("ListCost", "1")},
                         {s("Consumption_Date"), expiry}});
    // The location's row is expected to hold the whole number 7990, although the adjustment row
    // and the card keep 7990.25.
    expectStoredRow(conn(),
                    s("SELECT OnHand, ManualCount, LastZevororozCount, ExpiryDate FROM "
                      "tbInvent WHERE LocationID = '1' AND ItemID = '1'"),
                    {},
                    {{s("OnHand"), 7990.0},
                     {s("ManualCount"), 7990.0},
                     {s("LastZevororozCount"), when},
                     {s("ExpiryDate"), expiry}});
    expectSameRows(untouched, otherColumns("1", changed));
    // The expiry is expected in the item's master row too, not only at the location.
    EXPECT_EQ(master("ExpiryDate", "1").toDate(), expiry);
}

// A quantity returned typed with decimals is taken whole, and the credit memo number keeps its
// apostrophe.
TEST_P(AdjustmentReopenSave, CreditMemoTypedIsStoredExactly)
{
    // The list is shorter than for a count: a credit memo must leave ManualCount and
    // LastZevororozCount alone, so both stay among the compared columns.
    const QStringList changed{s("OnHand"), s("ExpiryDate")};
    const QStringList untouched = otherColumns("2", changed);
    frmAdjustCreditMemo w;
    w.show();
    w.txtProdCode->setText(s("2"));
    ASSERT_TRUE(w.txtProdCode_Validate());
    w.txtTransDate->setDateTime(when);
    // The half tells the ways of rounding apart: 1235 is expected, where cutting off the decimals
    // or rounding to the even digit would give 1234.
    w.txtManualCount->setText(typed(1234.5, 1));
    {
        ScriptedMessages none;
        ASSERT_TRUE(w.txtManualCount_Validate());
    }
    w.txtExpiration->clear();
    w.txtExpiration->setText(dateDigits(QDate(2028, 2, 29)));
    w.txtDocNum->setText(s("CM'Ñ-1"));
    {
        // Unlike the count, this save is expected to finish without a success message; the emptied
        // item box checked below shows that the window has moved on.
        ScriptedMessages none;
        w.cmdOption[0]->click();
    }
    EXPECT_TRUE(w.txtProdCode->text().isEmpty());
    const QDate expiry(2028, 2, 29);
    expectStoredRow(conn(), s("SELECT * FROM tbInvAdjustment WHERE ItemID = '2'"), {},
                    {{s("LocationID"), s("1")},
                     {s("ItemID"), s("2")},
                     {s("TransNum"), s("CM'Ñ-1")},
                     {s("TransDate"), when},
                     {s("OldBalance"), 1000.0},
                     {s("NewBalance"), 2235.0},
                     {s("AverageCost"), cost("AverageCost", "2")},
                     {s("UserID"), s("ADMIN")},
                     {s("ExpiryDate"), expiry}},
                    {s("CorrectionDate")});
    // Here Quantity is what came back, 1235, and Balance is the 1000 held before plus that, 2235.
    // The item's average cost is expected in NetCost.
    expectCardLine("2", {{s("LocationID"), s("1")},
                         {s("ItemID"), s("2")},
                         {s("TransDate"), when},
                         {s("RefNum"), s("CM'Ñ-1")},
                         {s("SummaryCode"), s("CM")},
                         {s("ItemType"), s("P")},
                         {s("Quantity"), 1235.0},
                         {s("Balance"), 2235.0},
                         {s("UserID"), s("ADMIN")},
                         {s("NetCost"), cost("AverageCost", "2")},
                         {s("Consumption_Date"), expiry}});
    expectStoredRow(conn(),
                    s("SELECT OnHand, ExpiryDate FROM tbInvent WHERE LocationID = '1' AND "
                      "ItemID = '2'"),
                    {}, {{s("OnHand"), 2235.0}, {s("ExpiryDate"), expiry}});
    expectSameRows(untouched, otherColumns("2", changed));
}

// Each test above runs once for every entry of kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, AdjustmentReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
