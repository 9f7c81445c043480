/*
 * Checks the stock card from its queries up to its window, print-outs and summary, all on the card
 * of item 12 at location 6. Tests of the query functions read recordsets directly, while the
 * window tests go through openCard(), list with cmdOk_Click() and then print, recompute or
 * summarise. Listing comes first because it enables the print and summary buttons and fixes the
 * period that the balance check goes by. Most expected figures can be worked out by hand from the
 * seven movements of the fixture, where a count enters as the difference it made.
 */
#include "cardwindowsfixture.h"

#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "stock/cardwindows/frmstockcard.h"
#include "stock/cardwindows/frmstockcardsummary.h"
#include "stock/cardwindows/procedures.h"
#include "support/fixedclock.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

// Opens the stock card window on the fixture's item and reduces recordsets, value lists and grid
// columns to lists of strings, so that a whole column can be compared at once.
class StockCardTest : public CardWindowsTest
{
protected:
    // The window on D5LR at the nursing station for the days given, the item looked up as
    // leaving its box does.
    frmStockCard &openCard(const QDate &start, const QDate &end)
    {
        // The window comes from the registry by name and is shown before its fields are filled.
        auto *w =
            qobject_cast<frmStockCard *>(WindowRegistry::instance(QStringLiteral("frmStockCard")));
        w->show();
        // The location goes in before the code, as the item is looked up at a location.
        w->cboLocation->setBoundText(QStringLiteral("6"));
        w->txtProdCode->setText(QStringLiteral("12"));
        bool cancel = false;
        w->txtProdCode_Validate(cancel);
        // The handler sets this flag to refuse the code. A plain EXPECT is used because the fatal
        // ASSERT macros of the test library do not work in a function that returns a value.
        EXPECT_FALSE(cancel);
        // The dates are set but nothing is listed yet; the caller clicks OK when it wants the
        // rows.
        w->dtpStartDate->setDate(start);
        w->dtpEndDate->setDate(end);
        return *w;
    }

    // Gives one column of the recordset as text; a null cell becomes an empty string.
    static QStringList column(const Recordset &rows, int col)
    {
        QStringList out;
        for (const QVariantList &row : rows.rows())
            out << row.at(col).toString();
        return out;
    }

    static QStringList strings(const QVariantList &values)
    {
        QStringList out;
        for (const QVariant &v : values)
            out << v.toString();
        return out;
    }

    static QStringList gridColumn(FlexGrid &grid, int col)
    {
        QStringList out;
        // Row 0 holds the headings, so entry 0 of the result is grid row 1.
        for (int row = 1; row < grid.Rows(); ++row)
            out << grid.TextMatrix(row, col);
        return out;
    }
};

} // namespace

// Calls the listing query directly, without a window. The column positions used are 1 for the
// account, 2 for In, 3 for Out, 5 for the other party, 9 for the balance and 14 for the reference.
TEST_F(StockCardTest, ListingTakesTheWholeEndDayInTheOrderAskedWithStoredBalances)
{
    const QDate start(2026, 11, 1);
    const QDate end(2026, 11, 30);
    // The location is given with a trailing blank here and without one further down; both must
    // find the same card.
    const Recordset latest = stockCardList(conn(), QStringLiteral("6 "), QStringLiteral("12"),
                                           start, end, StockCardOrder::Descending);
    // The receipt at 23:59:59 of the last day is in; the sale at midnight after it is not.
    EXPECT_EQ(column(latest, 14),
              (QStringList{"RR-0009", "CS-0002", "WD-0102", "PC-0101", "CS-0001", "WD-0101"}));
    // Balances are the stored ones, newest first. The lists stand in parentheses because the macro
    // would otherwise take their commas as separators between its arguments.
    EXPECT_EQ(column(latest, 9), (QStringList{"60", "36", "40", "50", "48", "60"}));
    EXPECT_EQ(latest.fields().mid(0, 2), (QStringList{"Date", "Account"}));
    EXPECT_EQ(latest.fields().size(), 18);
    // In and Out follow the signs of the sums; a count shows what it changed (48 to 50).
    EXPECT_EQ(column(latest, 2), (QStringList{"24", "", "", "2", "", "60"}));
    // Each movement fills one side and leaves the other empty, as with the 12 sold on the 5th,
    // which show under Out.
    EXPECT_EQ(column(latest, 3), (QStringList{"", "4", "10", "", "12", ""}));
    // Row 2 is WD-0102, stored with party 5; the listing gives the name of that location instead
    // of its code.
    EXPECT_EQ(latest.rows().at(2).at(5).toString(), QStringLiteral("OPERATING ROOM"));

    const Recordset earliest = stockCardList(conn(), QStringLiteral("6"), QStringLiteral("12"),
                                             start, end, StockCardOrder::Ascending);
    EXPECT_EQ(column(earliest, 14).first(), QStringLiteral("WD-0101"));
    // RR-0009 was inserted before CS-0002 but happened later, so it comes last only if the rows
    // are sorted by time.
    EXPECT_EQ(column(earliest, 14).last(), QStringLiteral("RR-0009"));
    EXPECT_EQ(column(stockCardList(conn(), QStringLiteral("6"), QStringLiteral("12"), start, end,
                                   StockCardOrder::PurchasesOnly),
                     14),
              QStringList{"RR-0009"});
    // A listing cut short keeps the latest rows.
    EXPECT_EQ(column(stockCardList(conn(), QStringLiteral("6"), QStringLiteral("12"), start, end,
                                   StockCardOrder::Descending, 2),
                     14),
              (QStringList{"RR-0009", "CS-0002"}));
    // The count PC-0101 of 10 November lies within the month.
    EXPECT_TRUE(
        stockCardHasAdjustment(conn(), QStringLiteral("6"), QStringLiteral("12"), start, end));
    // Starting on the 11th leaves the count one day outside, so there is no adjustment to find.
    EXPECT_FALSE(stockCardHasAdjustment(conn(), QStringLiteral("6"), QStringLiteral("12"),
                                        QDate(2026, 11, 11), end));
}

// Screen and print-out add up: the balance forwarded, plus In, less Out, gives the balance at the
// end of the period, whether a count found more or less than the card held. The count's own row
// keeps the counted quantity as its balance.
TEST_F(StockCardTest, ColumnsAddUpToTheEndBalanceAcrossCounts)
{
    // December: 10 received, a count 15 short (55 to 40), 2 transferred out.
    const QList<QVariantList> december{
        {QDateTime(QDate(2026, 12, 3), QTime(9, 0)), "PU", "RR-0010", 10, 55},
        {QDateTime(QDate(2026, 12, 5), QTime(9, 0)), "AD", "PC-0102", 40, 40},
        {QDateTime(QDate(2026, 12, 6), QTime(9, 0)), "WD", "WD-0103", 2, 38}};
    // The rows go on from the 45 left by the sale of 1 December: plus 10 gives 55, the count sets
    // 40, and 2 sent out leave 38.
    for (const QVariantList &r : december)
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                      "RefNum, SummaryCode, ItemType, Quantity, Balance, UserID) "
                                      "VALUES ('6', '12', :d, :ref, :code, 'P', :qty, :bal, "
                                      "'CLERK')"),
                       {{QStringLiteral("d"), r[0]},
                        {QStringLiteral("code"), r[1]},
                        {QStringLiteral("ref"), r[2]},
                        {QStringLiteral("qty"), r[3]},
                        {QStringLiteral("bal"), r[4]}});
    // November takes in 60 + 2 + 24 = 86 and gives out 12 + 10 + 4 = 26. December starts at 60,
    // takes in 10 and gives out 15 + 15 + 2 = 32, which leaves 38. The third period is the day of
    // the count alone, which turns 55 into 40 through an Out of 15.
    const struct {
        QDate start, end;
        double opening, in, out, closing;
    } periods[] = {{QDate(2026, 11, 1), QDate(2026, 11, 30), 0, 86, 26, 60},
                   {QDate(2026, 12, 1), QDate(2026, 12, 31), 60, 10, 32, 38},
                   {QDate(2026, 12, 5), QDate(2026, 12, 5), 55, 0, 15, 40}};
    for (const auto &p : periods) {
        SCOPED_TRACE(p.start.toString(Qt::ISODate).toStdString());
        // This local recordset hides the fixture's list of printed names within the loop.
        const Recordset printed =
            stockCardReportRows(conn(), QStringLiteral("6"), QStringLiteral("12"), p.start, p.end);
        // A fatal check, because first() and last() below need at least one row.
        ASSERT_GT(printed.RecordCount(), 0);
        double in = 0, out = 0;
        for (const QVariantList &row : printed.rows()) {
            in += row.at(11).toDouble();
            // Position 11 holds In and position 12 holds Out.
            out += row.at(12).toDouble();
        }
        // The first row carries the balance forwarded at position 5, and the last row carries the
        // closing balance at position 13.
        EXPECT_EQ(printed.rows().first().at(5).toDouble(), p.opening);
        EXPECT_EQ(in, p.in);
        EXPECT_EQ(out, p.out);
        EXPECT_EQ(printed.rows().last().at(13).toDouble(), p.closing);
        // Whole numbers add up exactly in a double, so a plain comparison is enough.
        EXPECT_EQ(p.opening + in - out, p.closing);
    }
    const Recordset shown =
        stockCardList(conn(), QStringLiteral("6"), QStringLiteral("12"), QDate(2026, 12, 1),
                      QDate(2026, 12, 31), StockCardOrder::Descending);
    EXPECT_EQ(column(shown, 1), (QStringList{"WD", "AD", "PU", "CS"}));
    EXPECT_EQ(column(shown, 2), (QStringList{"", "", "10", ""}));
    // The count shows the missing 15 under Out, while its balance two lines down stays at the
    // counted 40.
    EXPECT_EQ(column(shown, 3), (QStringList{"2", "15", "", "15"}));
    EXPECT_EQ(column(shown, 9), (QStringList{"38", "40", "55", "45"}));
}

// Follows the window through its normal course: item looked up, rows listed, order changed, and
// the card printed in both layouts. The buttons are checked on the way, because each step opens
// the next one.
TEST_F(StockCardTest, WindowListsTheMovementsWithTheirBalancesAndPrintsTheCard)
{
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    // The name is compared by its first nine characters.
    EXPECT_EQ(w.txtProdName->text().left(9), QStringLiteral("D5LR 1L D"));
    // This figure matches OnHand in the stock record, not the balance at the end of the chosen
    // period, which is 60.
    EXPECT_EQ(w.txtOnhand->text(), QStringLiteral("45"));
    EXPECT_EQ(w.txtAveCons->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.cmdOK->isEnabled());
    // Nothing has been listed yet, so there is nothing to print.
    EXPECT_FALSE(w.cmdPrint->isEnabled());

    w.cmdOk_Click();
    FlexGrid &grid = *w.grdStock;
    // One heading row and the six movements of November.
    EXPECT_EQ(grid.Rows(), 7);
    EXPECT_EQ(grid.TextMatrix(0, 0), QStringLiteral("Date"));
    EXPECT_EQ(grid.TextMatrix(0, 1), QStringLiteral("Account"));
    EXPECT_EQ(grid.TextMatrix(0, 9), QStringLiteral("Balance"));
    EXPECT_EQ(gridColumn(grid, 1), (QStringList{"PU", "CS", "WD", "AD", "CS", "RT"}));
    EXPECT_EQ(gridColumn(grid, 9), (QStringList{"60", "36", "40", "50", "48", "60"}));
    EXPECT_EQ(grid.ColWidth(4), 2800);
    EXPECT_TRUE(w.cmdPrint->isEnabled());
    EXPECT_TRUE(w.cmdSummary->isEnabled());
    // Listing also writes to the user log. The newest entry is read, and it names the location in
    // words.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT Remarks FROM tbInvUserLog ORDER BY LogID DESC "
                                         "LIMIT 1"))
                  .toString(),
              QStringLiteral("Generate StockCard Report. ItemID# : 12 in Location : NURSING "
                             "STATION - 3RD FLOOR"));

    w.resize(1180, 640);
    snapshot(w);
    // Ascending relists at once.
    w.optASC->click();
    EXPECT_EQ(gridColumn(grid, 1).first(), QStringLiteral("RT"));

    // The tabular card takes its dates as text, the other as dates, in their own orders.
    w.cmdPrint_Click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("StockCardReport"));
    // The order is location, item, start and end; the other layout below puts the item last.
    EXPECT_EQ(strings(parameterValues(*CurrentReport)),
              (QStringList{"6", "12", "2026-11-01", "2026-11-30"}));
    QStringList texts = rendered(*CurrentReport, QStringLiteral("StockCardReport"));
    for (const char *expected : {"RR-0009", "WD-0101", "OPERATING ROOM"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(texts.contains(QStringLiteral("Location: NURSING STATION - 3RD FLOOR")));
    // The sale at midnight on 1 December lies just outside the period.
    EXPECT_FALSE(texts.contains(QStringLiteral("CS-0003")));

    w.chkTabular->setChecked(false);
    w.cmdPrint_Click();
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("rptStockCard"));
    const QVariantList values = parameterValues(*CurrentReport);
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values.at(0).toString(), QStringLiteral("6"));
    EXPECT_EQ(values.at(1).toDate(), QDate(2026, 11, 1));
    EXPECT_EQ(values.at(2).toDate(), QDate(2026, 11, 30));
    EXPECT_EQ(values.at(3).toString(), QStringLiteral("12"));
    // The texts of the first print-out are replaced by those of the second.
    texts = rendered(*CurrentReport, QStringLiteral("rptStockCard"));
    EXPECT_TRUE(texts.contains(QStringLiteral("RR-0009")));
    w.close();
}

// Both print-outs head every page with the item's and the location's names, and give their
// dates in the workstation's date form: month first in English, day first in German.
TEST_F(StockCardTest, PrintedCardsNameTheItemAndGiveDatesInTheWorkstationsForm)
{
    // A default-constructed QLocale takes on the current default, which is put back at the end.
    const QLocale before;
    // The print-out states when it was printed, so the time has to be fixed: 21:25 reads 9:25 PM
    // in the American form.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(21, 25)));
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    // The listing is made once, before any change of locale, and each case repeats just the
    // printing.
    w.cmdOk_Click();
    // One combination of locale and layout, with the texts that must stand whole somewhere on its
    // pages.
    struct Case {
        QLocale locale;
        bool tabular;
        QStringList expected;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QString heading = QStringLiteral("Stock card of D5LR 1L at NURSING STATION - 3RD FLOOR");
    // The receipt of 23:59:59 tells the layouts apart: the tabular one prints its time as 23:59
    // and drops the seconds, the other prints the date alone.
    const Case cases[] = {
        {english,
         true,
         {heading, "11/01/2026 to 11/30/2026", "11/30/2026 23:59", "Printed 12/14/2026 9:25 PM"}},
        {english,
         false,
         {heading, "11/01/2026 to 11/30/2026", "11/30/2026", "Printed 12/14/2026 9:25 PM"}},
        {german,
         true,
         {heading, "01.11.2026 to 30.11.2026", "30.11.2026 23:59", "Printed 14.12.2026 21:25"}},
        {german,
         false,
         {heading, "01.11.2026 to 30.11.2026", "30.11.2026", "Printed 14.12.2026 21:25"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + (c.tabular ? " tabular" : " card"));
        // The locale is set before the print click, since the report takes its date form from the
        // default at that time.
        QLocale::setDefault(c.locale);
        w.chkTabular->setChecked(c.tabular);
        w.cmdPrint_Click();
        ASSERT_TRUE(CurrentReport);
        const QStringList texts =
            rendered(*CurrentReport, CurrentReport->name() + QLatin1Char('_') + c.locale.name());
        // On a failure all texts of the report are written out, which shows the form that was
        // printed instead.
        for (const QString &expected : c.expected)
            EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n"
                                                  << texts.join(QLatin1Char('|')).toStdString();
    }
    // The default locale belongs to the whole process, so later tests would otherwise run in
    // German.
    QLocale::setDefault(before);
    w.close();
}

// A receipt of 12.5 that leaves 232.5 prints as the card holds it on both print-outs, as the
// window shows it: neither 13 nor 233.
TEST_F(StockCardTest, PrintedCardsShowTheQuantitiesTheCardHolds)
{
    // Both values have a half, so rounding to whole numbers would change them visibly. The balance
    // no longer follows from the row before, which is fine here because stored balances are shown
    // as they are.
    conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Quantity = 12.5, Balance = 232.5 "
                                  "WHERE RefNum = 'RR-0009'"));
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    w.cmdOk_Click();
    // The reference is searched for in column 14. The added 1 skips the heading row and also turns
    // a failed search, -1, into 0, which the next line catches.
    const int row = int(gridColumn(*w.grdStock, 14).indexOf(QStringLiteral("RR-0009"))) + 1;
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.grdStock->TextMatrix(row, 2), QStringLiteral("12.5"));
    EXPECT_EQ(w.grdStock->TextMatrix(row, 9), QStringLiteral("232.5"));
    for (const bool tabular : {true, false}) {
        SCOPED_TRACE(tabular ? "tabular" : "card");
        w.chkTabular->setChecked(tabular);
        w.cmdPrint_Click();
        ASSERT_TRUE(CurrentReport);
        const QStringList texts = rendered(*CurrentReport, CurrentReport->name());
        EXPECT_TRUE(texts.contains(QStringLiteral("12.5")))
            << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("232.5")));
        // Whole texts are compared, so a 13 inside a longer text does not count.
        EXPECT_FALSE(texts.contains(QStringLiteral("13")));
        EXPECT_FALSE(texts.contains(QStringLiteral("233")));
    }
    w.close();
}

// The code typed before the location: the focus goes on to the location list, and the item is
// looked up once a location is chosen.
TEST_F(StockCardTest, CodeTypedBeforeTheLocationIsLookedUpThere)
{
    session().ZevororozTypeRights = QStringLiteral("A");
    // No message is scripted: leaving the code box without a location is not meant to raise one.
    ScriptedMessages none;
    auto *w =
        qobject_cast<frmStockCard *>(WindowRegistry::instance(QStringLiteral("frmStockCard")));
    w->show();
    w->activateWindow();
    // Focus moves between the boxes only in an active window, so the test waits for that before it
    // relies on focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The selection is cleared on purpose, and the empty Tag below confirms that no location is in
    // force.
    w->cboLocation->setCurrentIndex(-1);
    ASSERT_TRUE(w->cboLocation->Tag.isEmpty());
    w->txtProdCode->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w->txtProdCode);
    w->txtProdCode->setText(QStringLiteral("12"));
    // Leaving the code box sets off its check. The focus must move on, otherwise the user could
    // not reach the location list, and the item stays unknown with OK disabled.
    w->cboLocation->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), w->cboLocation);
    EXPECT_TRUE(w->txtProdName->text().isEmpty());
    EXPECT_FALSE(w->cmdOK->isEnabled());

    w->cboLocation->setBoundText(QStringLiteral("6"));
    // Moving on from the location list completes the entry: the code typed earlier is now looked
    // up, and the focus stays on the start date.
    w->dtpStartDate->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), w->dtpStartDate);
    EXPECT_EQ(w->txtProdName->text().left(9), QStringLiteral("D5LR 1L D"));
    EXPECT_EQ(w->txtOnhand->text(), QStringLiteral("45"));
    EXPECT_TRUE(w->cmdOK->isEnabled());
    w->close();
}

// An average cost computed with more places than the column keeps shows as an amount of it.
TEST_F(StockCardTest, AverageCostShowsToFourDecimals)
{
    // 2626 / 43 is 61.069767..., which rounds to 61.0698. The decimal point in 2626.0 keeps the
    // database from dividing whole numbers, which would give 61.
    conn().execute(QStringLiteral("UPDATE tbInvStockCard SET AverageCost = 2626.0 / 43 WHERE "
                                  "RefNum = 'RR-0009'"));
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    w.cmdOk_Click();
    // Newest first puts the changed receipt in row 1.
    ASSERT_EQ(w.grdStock->TextMatrix(1, 14), QStringLiteral("RR-0009"));
    EXPECT_EQ(w.grdStock->TextMatrix(1, 11), QStringLiteral("61.0698"));
    // The untouched row keeps its two decimals, so four is an upper limit and not a fixed width.
    EXPECT_EQ(w.grdStock->TextMatrix(2, 11), QStringLiteral("61.35"));
}

// Lists a filled month first, so that the disabled buttons afterwards show a change and not the
// state at opening.
TEST_F(StockCardTest, AnEmptyListingOrAReversedPeriodListsNothing)
{
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    w.cmdOk_Click();
    ASSERT_TRUE(w.cmdPrint->isEnabled());

    w.dtpStartDate->setDate(QDate(2026, 10, 1));
    w.dtpEndDate->setDate(QDate(2026, 10, 31));
    w.cmdOk_Click();
    // Just the heading row is left, as the fixture has no movement of this item there in October.
    EXPECT_EQ(w.grdStock->Rows(), 1);
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.cmdSummary->isEnabled());

    ScriptedMessages boxes;
    boxes.expect(MsgIcon::None, QStringLiteral("Invalid report period..."), Msg::programTitle());
    // The start is one day after the end, so a message appears and the grid stays empty.
    w.dtpStartDate->setDate(QDate(2026, 11, 2));
    w.dtpEndDate->setDate(QDate(2026, 11, 1));
    w.cmdOk_Click();
    EXPECT_EQ(w.grdStock->Rows(), 1);
    EXPECT_EQ(boxes.pending(), 0);
    w.close();
}

// Separates the two ways to recompute. One first looks for a count among the listed rows and
// refuses if there is one; the other goes ahead without looking. Each block scripts its own boxes,
// and the pending count of zero proves that they appeared.
TEST_F(StockCardTest, ComputeBalanceIsRefusedWhileTheListedRowsHoldACount)
{
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    // The whole month is listed, including the count of 10 November.
    w.cmdOk_Click();
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Information,
                     QStringLiteral("There is Adjustments made w/in the specific range of "
                                    "Transaction.\nProgram doesn't allow to Re-compute of stock."),
                     QStringLiteral("MESSAGE"));
        w.cmdCompute_Bal_Click();
        EXPECT_EQ(boxes.pending(), 0);
    }
    // The check reads the rows listed, not the period now chosen.
    w.dtpStartDate->setDate(QDate(2026, 11, 15));
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Information,
                     QStringLiteral("There is Adjustments made w/in the specific range of "
                                    "Transaction.\nProgram doesn't allow to Re-compute of stock."),
                     QStringLiteral("MESSAGE"));
        w.cmdCompute_Bal_Click();
        EXPECT_EQ(boxes.pending(), 0);
    }
    w.cmdOk_Click();
    // After relisting, three movements remain besides the heading: those of the 20th and the two
    // of the 30th.
    ASSERT_EQ(w.grdStock->Rows(), 4);
    {
        ScriptedMessages boxes;
        // The question has to be answered Yes before the work starts, and the second box reports
        // its end.
        boxes.expect(MsgIcon::Question,
                     QStringLiteral("This procedure may take some time. Do you still wish to "
                                    "continue?"),
                     Msg::programTitle(), MsgAnswer::Yes);
        boxes.expect(MsgIcon::Information,
                     QStringLiteral("Stock card balance update has been completed."),
                     QStringLiteral("MESSAGE"));
        w.cmdCompute_Bal_Click();
        EXPECT_EQ(boxes.pending(), 0);
    }
    // Recompute Balance asks no check, and logs the location by its code.
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::Question,
                     QStringLiteral("This procedure may take some time. Do you still wish to "
                                    "continue?"),
                     Msg::programTitle(), MsgAnswer::Yes);
        boxes.expect(MsgIcon::Information,
                     QStringLiteral("Stock card balance update has been completed."),
                     QStringLiteral("MESSAGE"));
        // The chosen period takes in the count again, and this command still runs.
        w.dtpStartDate->setDate(QDate(2026, 11, 1));
        w.cmdRecompute_Click();
        EXPECT_EQ(boxes.pending(), 0);
    }
    // The scalar is valid just when a matching row exists. The text holds code 6, whereas the
    // listing's own log entry gives the location's name.
    EXPECT_TRUE(conn()
                    .scalar(QStringLiteral("SELECT 1 FROM tbInvUserLog WHERE Remarks = "
                                           "'Recompute Balance. ItemID# : 12 on Location : 6'"))
                    .isValid());
    // Six rows again, where the grid held three, so the command has listed the new period itself.
    // The balances are unchanged, and the count still stands at its 50.
    EXPECT_EQ(gridColumn(*w.grdStock, 9), (QStringList{"60", "36", "40", "50", "48", "60"}));
    w.close();
}

// Pins the two number forms of the summary. Quantities keep their own decimals without grouping,
// and amounts are grouped and rounded to four places, so 1.23456 becomes 1.2346. The value above a
// million makes sure that a quantity does not turn to exponent form.
TEST(StockCardSummaryFormatTest, QuantitiesAndTheTotalArePlainCostsAndSalesHaveFourDecimals)
{
    const struct {
        double value;
        const char *quantity;
        const char *amount;
    } cases[] = {
        {0, "0", "0.0000"},
        {1234.5, "1234.5", "1,234.5000"},
        {-2, "-2", "-2.0000"},
        {1.23456, "1.23456", "1.2346"},
        {1234567.125, "1234567.125", "1,234,567.1250"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(summaryQuantityText(c.value), QLatin1String(c.quantity)) << c.value;
        EXPECT_EQ(summaryAmountText(c.value), QLatin1String(c.amount)) << c.value;
    }
}

// Follows the same figures through three places: the boxes of the summary dialog, the values it
// prepares for printing, and the parameters the report receives. The period runs to 1 December, so
// the cash sale at midnight is included.
TEST_F(StockCardTest, SummarySumsTheKindsAndPrintsWhatItsBoxesShow)
{
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 12, 1));
    w.cmdOk_Click();
    QStringList quantities, costs, sales;
    QString title, caption;
    QVariantList printValues;
    // The handler takes the place of running the dialog modally, so it is set before the click
    // that opens it. Everything is read and printed inside it, while the dialog is known to exist.
    // It refers to local variables of this test, and TearDown removes it.
    ModalRunner::setHandler([&](QDialog &dialog) {
        // The summary button opens this one dialog, which makes the unchecked cast valid.
        auto &summary = static_cast<frmStockCardSummary &>(dialog);
        summary.show();
        for (QLineEdit *box : summary.txtQuantity)
            quantities << box->text();
        for (QLineEdit *box : summary.txtCost)
            costs << box->text();
        for (QLineEdit *box : summary.txtSales)
            sales << box->text();
        title = summary.lblTitle->text();
        caption = summary.windowTitle();
        printValues = summary.printValues();
        snapshot(summary);
        // Printing happens while the dialog is open, as with a user, and adds the name to the
        // fixture's list.
        summary.cmdPrint_Click();
        return int(QDialog::Accepted);
    });
    w.cmdSummary_Click();

    // Transfer out, in, received, returned, in-patient, out-patient charge, cash, adjustments:
    // the count of 50 over a balance of 48 adds 2.
    EXPECT_EQ(quantities, (QStringList{"10", "60", "24", "0", "12", "4", "15", "2"}));
    // Costs are quantity times the average cost of 61.35, such as 60 × 61.35 = 3,681 and 2 × 61.35
    // = 122.70 for the count. The receipt is the exception: it shows its recorded amount of 1,480,
    // where 24 × 61.35 would give 1,472.40.
    EXPECT_EQ(costs, (QStringList{"613.5000", "3,681.0000", "1,480.0000", "0.0000", "736.2000",
                                  "245.4000", "920.2500", "122.7000"}));
    // The first three add up to the fourth: 900 + 300 + 1,125.50 = 2,325.50. The total is written
    // as a plain number, without grouping or fixed decimals.
    EXPECT_EQ(sales, (QStringList{"900.0000", "300.0000", "1,125.5000", "2325.5"}));
    // The title shows the end as chosen; the print values checked below give the day after it, 2
    // December.
    EXPECT_EQ(title, Regional::shortDate(QDate(2026, 11, 1)) + QStringLiteral(" to ") +
                         Regional::shortDate(QDate(2026, 12, 1)));
    EXPECT_EQ(caption, w.txtProdName->text());

    // The values are addressed by position from here on, so their number is checked first.
    ASSERT_EQ(printValues.size(), 28);
    EXPECT_EQ(strings(printValues.mid(0, 8)),
              (QStringList{"NURSING STATION - 3RD FLOOR", "12", w.txtProdName->text(),
                           Regional::shortDate(QDate(2026, 11, 1)) + QLatin1Char('-') +
                               Regional::shortDate(QDate(2026, 12, 2)),
                           "45", "1", "61.35000", "62.00000"}));
    // These are six of the eight quantities. The returned and adjusted ones come later in the
    // list, at positions 25 and 23.
    EXPECT_EQ(strings(printValues.mid(8, 6)), (QStringList{"10", "60", "24", "12", "4", "15"}));
    EXPECT_EQ(strings(printValues.mid(20, 8)),
              (QStringList{"900.0000", "300.0000", "1,125.5000", "2", "122.7000", "0", "0.0000",
                           "2325.5"}));
    // Printed at once, then shown.
    EXPECT_EQ(printed, QStringList{"StockCardSummary"});
    ASSERT_TRUE(CurrentReport);
    // The report receives amounts with two decimals and no grouping, so the 3,681.0000 of the box
    // arrives as 3681.00.
    const QVariantList passed = parameterValues(*CurrentReport);
    EXPECT_EQ(passed.at(15).toString(), QStringLiteral("3681.00"));
    EXPECT_EQ(passed.at(27).toString(), QStringLiteral("2325.50"));
    const QStringList texts = rendered(*CurrentReport, QStringLiteral("StockCardSummary"));
    for (const char *expected : {"Transfer In", "3681.00", "Total Summary of Sales", "2325.50"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    w.close();
}

// Separates an empty period from an unreadable date: the first still gives one row, filled with
// zeros, and the second gives no row at all.
TEST_F(StockCardTest, SummaryOfAPeriodWithoutMovementsShowsZeros)
{
    const Recordset none =
        stockCardSummary(conn(), QStringLiteral("6"), QStringLiteral("12"),
                         QStringLiteral("2026-10-01"), QStringLiteral("2026-10-31"));
    ASSERT_EQ(none.RecordCount(), 1);
    // The -1 handed in differs from the expected 0, so it could not pass for a real sum.
    EXPECT_EQ(none.number(QStringLiteral("QtyAdjust1"), -1), 0);
    EXPECT_EQ(none.number(QStringLiteral("SalesSoldCash"), -1), 0);
    // A date that does not read gives no row: the boxes stay empty.
    EXPECT_EQ(stockCardSummary(conn(), QStringLiteral("6"), QStringLiteral("12"),
                               QStringLiteral("not a date"), QStringLiteral("2026-10-31"))
                  .RecordCount(),
              0);
}

// Fills the card with more rows than the grid can hold, all later than the count. The count then
// drops out of the grid but still lies within the listed period, and computing must be refused all
// the same.
TEST_F(StockCardTest, AListingCutAtTheGridsLimitStillRefusesComputeOverACountBeyondIt)
{
    // More sales after the count than the grid holds.
    conn().execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < :rows) "
                       "INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                       "SummaryCode, ItemType, Quantity, Balance, UserID) "
                       "SELECT '6', '12', :d, 'CS-BULK', 'CS', 'P', 0, 50, 'CLERK' FROM n"),
        {{QStringLiteral("rows"), frmStockCard::kGridRows + 1}, {QStringLiteral("d"), at(25, 12)}});
    // The added sales are dated 25 November at noon, after the count of the 10th. Listed newest
    // first, they push it past the limit.
    frmStockCard &w = openCard(QDate(2026, 11, 1), QDate(2026, 11, 30));
    w.cmdOk_Click();
    // The grid is full: kGridRows movements and the heading row.
    ASSERT_EQ(w.grdStock->Rows(), frmStockCard::kGridRows + 1);
    // Confirms that the count is not on screen, so the refusal below can't come from reading the
    // grid's cells.
    EXPECT_FALSE(gridColumn(*w.grdStock, 1).contains(QStringLiteral("AD")));

    ScriptedMessages boxes;
    boxes.expect(MsgIcon::Information,
                 QStringLiteral("There is Adjustments made w/in the specific range of "
                                "Transaction.\nProgram doesn't allow to Re-compute of stock."),
                 QStringLiteral("MESSAGE"));
    w.cmdCompute_Bal_Click();
    EXPECT_EQ(boxes.pending(), 0);
    w.close();
}
