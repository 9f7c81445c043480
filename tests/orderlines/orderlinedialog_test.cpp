/*
 * Exercises the order quantity dialog against a test database, from the withdrawal chart and order
 * figures to the free goods saved with a purchase order. A test takes the dialog from dialog(),
 * sets what a caller would pass in, and hands a script to open(), which runs it while the dialog
 * is shown and then closes it. Results are read from the dialog's public fields and, for free
 * goods, from the rows in tbInvPOFree. Stock, prices and withdrawals come from SetUp(), so the
 * expected figures in the tables below rest on the numbers set there.
 */
#include "orderlines/freegoods.h"
#include "orderlines/frmgraphcons.h"
#include "orderlines/procedures.h"
#include "orderlinesfixture.h"
#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"
#include "platform/db/procedures.h"
#include "support/gridtext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace
{

// Expected word for word for both a posted and a cancelled order.
const QString kNotOpen = QStringLiteral(
    "Free goods cannot be saved because the purchase order is no longer unprocessed.");

// Item 1 at the warehouse: 150 on hand, in packs of 10 at a list cost of 2.50, ordered for the
// hospital's 3 months; its withdrawals this year are 70 in June, 140 in August and 210 in
// November.
class OrderLineDialogTest : public OrderLinesTest
{
protected:
    // The base fixture runs first because the updates need its item, stock and hospital rows to
    // exist.
    void SetUp() override
    {
        OrderLinesTest::SetUp();
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 150, MinStockLevel = 0 "
                                      "WHERE LocationID = '1' AND ItemID = '1'"));
        conn().execute(QStringLiteral(
            "UPDATE tbInvMaster SET Packing = 10, ListCost = 2.5 WHERE ItemID = '1'"));
        // The delivery months are set both in the table and in the hospital record held in memory,
        // so the two agree whichever one is read.
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET POMonthsToDeliver = 3"));
        hospital().POMonthsToDeliver = 3;
        // The item's old stock card rows go first, so that the three withdrawals below are all
        // that the totals and averages can contain.
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '1'"));
        withdraw(QDate(2026, 6, 10), 70);
        withdraw(QDate(2026, 8, 20), 140);
        withdraw(QDate(2026, 11, 5), 210);
    }

    // Adds one stock card row with summary code WD, dated at 8:00 on the given day. The quantity
    // is stored as a positive number, and it is the transaction date that decides the month it is
    // charted in.
    void withdraw(const QDate &date, double qty)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                           "RefNum, SummaryCode, Quantity, Balance) "
                           "VALUES ('1', '1', :date, 'WD-T', 'WD', :qty, 0)"),
            {{QStringLiteral("date"), QDateTime(date, QTime(8, 0))}, {QStringLiteral("qty"), qty}});
    }

    // Sets the caller's side of the dialog to known values: item 1 at location 1, no period, no
    // order and no free quantity. A test changes what it needs after this call and before open().
    // HaveEntry is left as it is found, so a test that expects false relies on the dialog to clear
    // it.
    frmGraphCons &dialog()
    {
        auto *w =
            qobject_cast<frmGraphCons *>(WindowRegistry::instance(QStringLiteral("frmGraphCons")));
        EXPECT_NE(w, nullptr);
        w->ItemCode = QStringLiteral("1");
        w->LocationID = QStringLiteral("1");
        w->Location = QStringLiteral("CENTRAL SUPPLY WAREHOUSE");
        w->StartDate.clear();
        w->EndDate.clear();
        w->MinStock = 0;
        w->MinStockOrAvg = false;
        w->Free = 0;
        w->PORecordNumber = 0;
        w->PONumber.clear();
        w->NoUpdate = false;
        return *w;
    }

    // Shows the dialog; `script` acts while it is open, then it is closed if still open.
    void open(frmGraphCons &w, const std::function<void(frmGraphCons &)> &script)
    {
        // The handler must be in place before execModal() below, which does not return until the
        // dialog closes. A dialog other than the expected one is recorded as a failure and
        // rejected, so the run does not hang on it.
        const ModalScript modal([&](QDialog &dlg) {
            if (&dlg != &w) {
                ADD_FAILURE() << "unexpected dialog " << dlg.objectName().toStdString();
                dlg.reject();
                return;
            }
            script(w);
            // A script that confirmed successfully has already closed the dialog; one that was
            // refused, or never confirmed, leaves it open and it is closed here.
            if (w.isVisible())
                w.cmdClose->click();
        });
        WindowRegistry::execModal(&w);
    }

    struct FreeRow {
        QString item;
        double qty;
        double amount;
        // Quantities and amounts are compared exactly, so the expected values have to be ones a
        // double holds without rounding, such as 240 or 480.
        bool operator==(const FreeRow &o) const
        {
            return item == o.item && qty == o.qty && amount == o.amount;
        }
    };
    // Reads the saved free goods straight from the table, not through the dialog. Sorting by item
    // gives the lists a fixed order to compare against; an order without free goods gives an empty
    // list.
    QList<FreeRow> freeRows(qint64 po)
    {
        QList<FreeRow> out;
        Recordset rs = conn().query(QStringLiteral("SELECT ItemID, Quantity, Amount FROM "
                                                   "tbInvPOFree WHERE PORecordNumber = :po "
                                                   "ORDER BY ItemID"),
                                    {{QStringLiteral("po"), po}});
        for (; !rs.isEOF(); rs.MoveNext())
            out << FreeRow{rs.text(QStringLiteral("ItemID")), rs.number(QStringLiteral("Quantity")),
                           rs.number(QStringLiteral("Amount"))};
        return out;
    }

    // An open order with free goods 5 (2 pieces worth 240) and 6 (1 worth 50).
    qint64 orderWithFreeGoods(const QString &status = QStringLiteral("U"))
    {
        // The rows are saved whatever the status, which lets a test start from a posted or
        // cancelled order that already has free goods. The amount is for the whole line: 240 for 2
        // pieces is 120 each, and later expectations are scaled from that price.
        const qint64 po = addPO(QStringLiteral("PO-0200"), status);
        saveFreeGoods(conn(), {QStringLiteral("5"), double(po), 2, QStringLiteral("PO-0200"), 240});
        saveFreeGoods(conn(), {QStringLiteral("6"), double(po), 1, QStringLiteral("PO-0200"), 50});
        return po;
    }
};

QString label(const QLabel *l)
{
    return l->text();
}

} // namespace

TEST_F(OrderLineDialogTest, ThePeriodEndsOnTheLastDayOfThePreviousMonth)
{
    // With today on 15 December the period ends on 30 November and starts six months earlier, on
    // 30 May. An end date passed without a start date is ignored, and a start date after the end
    // is brought back to it, so 12/05/2026 becomes 11/30/2026.
    const struct {
        QDate today;
        const char *start, *end;
        const char *periodStart, *periodEnd;
    } cases[] = {
        {QDate(2026, 12, 15), "", "", "05/30/2026", "11/30/2026"},
        // The 31st of November rolls over into December.
        {QDate(2026, 6, 15), "", "", "12/01/2025", "05/31/2026"},
        {QDate(2026, 5, 10), "", "", "10/30/2025", "04/30/2026"},
        {QDate(2026, 12, 15), "", "10/15/2026", "05/30/2026", "11/30/2026"},
        {QDate(2026, 12, 15), "12/05/2026", "", "11/30/2026", "11/30/2026"},
    };
    for (const auto &c : cases) {
        // The clock has to be set before the dialog opens, because the default period is worked
        // out from today's date.
        Clock::setFixed(QDateTime(c.today, QTime(9, 0)));
        frmGraphCons &w = dialog();
        w.StartDate = QLatin1String(c.start);
        w.EndDate = QLatin1String(c.end);
        open(w, [&](frmGraphCons &d) {
            EXPECT_EQ(d.dpStart->Value().toString(QStringLiteral("MM/dd/yyyy")),
                      QLatin1String(c.periodStart))
                << c.today.toString().toStdString();
            EXPECT_EQ(d.dpEnd->Value().toString(QStringLiteral("MM/dd/yyyy")),
                      QLatin1String(c.periodEnd));
        });
    }
    // Returns to the fixture's own time after the cases have moved the clock.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
}

TEST_F(OrderLineDialogTest, ChartsTheMonthsOfThePeriodWithTheirTotal)
{
    // The period from 30 May to 30 November touches 7 calendar months, and a month without
    // withdrawals still counts with a 0. The total is 70 + 140 + 210 = 420. Starting on 1 November
    // leaves one month, for which the footnote uses the singular.
    const struct {
        const char *item, *start;
        QList<double> values;
        QStringList labels;
        const char *footnote, *title, *months, *total;
    } cases[] = {
        {"1",
         "",
         {0, 70, 0, 140, 0, 0, 210},
         {"May 2026", "Jun 2026", "Jul 2026", "Aug 2026", "Sep 2026", "Oct 2026", "Nov 2026"},
         "A total of 420 for 7 months.",
         "",
         "7",
         "420"},
        {"1", "11/01/2026", {210}, {"Nov 2026"}, "A total of 210 for 1 month.", "", "1", "210"},
        {"2", "", {}, {}, "", "No data.", "", ""},
    };
    for (const auto &c : cases) {
        // Item 2 must have no withdrawals for the last case, which expects an empty chart with a
        // title and the month and minimum stock boxes disabled.
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard WHERE ItemID = '2'"));
        frmGraphCons &w = dialog();
        w.ItemCode = QLatin1String(c.item);
        w.StartDate = QLatin1String(c.start);
        open(w, [&](frmGraphCons &d) {
            EXPECT_EQ(d.chartValues(), c.values) << c.footnote;
            EXPECT_EQ(d.chartLabels(), c.labels);
            EXPECT_EQ(d.chartTitle(), QLatin1String(c.title));
            EXPECT_EQ(d.txtMonths->isEnabled(), c.values.size() > 0);
            EXPECT_EQ(d.txtMinStock->isEnabled(), c.values.size() > 0);
            // Leaves only the script; open() still closes the dialog and the loop goes on.
            if (c.values.isEmpty())
                return;
            EXPECT_EQ(d.chartFootnote(), QLatin1String(c.footnote));
            EXPECT_EQ(label(d.lblMonths), QLatin1String(c.months));
            EXPECT_EQ(label(d.lblTotalCons), QLatin1String(c.total));
            // The chart kind changes without a reload, and a reload keeps it.
            d.cboGraph->setCurrentIndex(1);
            d.cboGraph_Click();
            // Moving the start back a day forces a reload. From 1 November it reaches 31 October
            // and adds a month, while from 30 May it stays in May, hence the extra 1 only for the
            // case with a start date.
            d.dpStart->setValue(d.dpStart->Value().addDays(-1));
            EXPECT_TRUE(d.chartIsLine());
            EXPECT_EQ(d.chartValues().size(), c.values.size() + (c.start[0] ? 1 : 0));
        });
    }
}

// The quantity handed back and whether it is handed back come from the same figures, whatever
// was changed after the chart was drawn.
TEST_F(OrderLineDialogTest, OrderFiguresFollowTheBasisAndComeBackOnConfirmation)
{
    // Pieces are the monthly basis times the delivery months less the stock on hand: 60 x 3 - 150
    // = 30, which is 3 packs of 10 costing 3 x 2.50 = 7.50. With the minimum stock as basis, 100 x
    // 3 - 150 = 150 pieces or 15 packs. A packing of 0 counts as 1, so 30 pieces are 30 packs
    // costing 75. A null months or minStock leaves that box as opened.
    const struct {
        const char *name;
        const char *months, *minStock;
        bool useMinimum;
        int packing;
        const char *packs, *pieces, *forOrder, *totalCost;
        bool haveEntry;
    } cases[] = {
        {"as opened", nullptr, nullptr, false, 10, "3", "30", "30", "7.5000", true},
        {"delivery time cut below the stock", "2", nullptr, false, 10, "-3", "-30", "-30",
         "-7.5000", false},
        {"delivery time raised", "4", nullptr, false, 10, "9", "90", "90", "22.5000", true},
        {"minimum stock basis", nullptr, "100", true, 10, "15", "150", "150", "37.5000", true},
        {"packing 0", nullptr, nullptr, false, 0, "30", "30", "30", "75.0000", true},
        // 142.8571 x 1.1 - 150 leaves binary noise after the fifth decimal.
        {"fractions of a piece", "1.1", "142.8571", true, 10, "1", "7.1428", "10", "2.5000", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The packing is changed before the dialog opens, since the dialog loads it then.
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET Packing = :p WHERE ItemID = '1'"),
                       {{QStringLiteral("p"), c.packing}});
        frmGraphCons &w = dialog();
        w.Free = 4;
        open(w, [&](frmGraphCons &d) {
            // These checks run before any edit, so they also show that the changes of the previous
            // case did not carry over. The average is 420 withdrawn over 7 months, which is 60.
            EXPECT_EQ(label(d.lblAveCons), QStringLiteral("60.0000"));
            EXPECT_EQ(d.txtMonths->text(), QStringLiteral("3.00"));
            EXPECT_EQ(label(d.lblAveCost), QStringLiteral("2.5000"));
            EXPECT_EQ(d.txtFree->text(), QStringLiteral("4"));
            EXPECT_TRUE(d.optAveCons->isChecked());
            if (c.months)
                d.txtMonths->setText(QLatin1String(c.months));
            if (c.minStock) {
                // The figure goes in first and the option is chosen after it, so the labels
                // checked below must have followed both changes.
                d.txtMinStock->setText(QLatin1String(c.minStock));
                d.optMinStock->click();
            }
            EXPECT_EQ(label(d.lblWithdraw), QLatin1String(c.packs));
            EXPECT_EQ(label(d.lblQuantity), QLatin1String(c.pieces));
            EXPECT_EQ(label(d.lblForOrder), QLatin1String(c.forOrder));
            EXPECT_EQ(label(d.lblTotalCost), QLatin1String(c.totalCost));
            // Confirming succeeds and closes the dialog even when nothing needs ordering;
            // HaveEntry then tells the caller whether there is a quantity to use.
            EXPECT_TRUE(d.cmdOK_Click());
        });
        // Only a positive quantity counts as an entry. With 2 months, 60 x 2 - 150 = -30, so
        // ForOrder comes back as -3 but HaveEntry is false.
        EXPECT_EQ(w.HaveEntry, c.haveEntry);
        // ForOrder is in packs, although the label lblForOrder shows pieces: in the first case the
        // field is 3 while the label reads 30.
        EXPECT_EQ(w.ForOrder, QString(QLatin1String(c.packs)).toDouble());
        // The average handed back stays the consumption average even when the order was worked out
        // from the minimum stock.
        EXPECT_EQ(w.AvgCons, 60);
        EXPECT_EQ(w.DownTime, c.months ? QString(QLatin1String(c.months)).toDouble() : 3);
        EXPECT_EQ(w.MinStockOrAvg, c.useMinimum);
        // The caller passed no dates, so these are the ones the dialog settled on, written back as
        // text.
        EXPECT_EQ(w.StartDate, QStringLiteral("05/30/2026"));
        EXPECT_EQ(w.EndDate, QStringLiteral("11/30/2026"));
        EXPECT_EQ(w.Free, 4);
    }

    // Closed without confirming: nothing comes back.
    frmGraphCons &w = dialog();
    w.Free = 2;
    // The box goes from 2 to 3 here, but the dialog is closed without confirming, so Free must
    // still be 2 afterwards.
    open(w, [](frmGraphCons &d) { d.udFree_UpClick(); });
    EXPECT_FALSE(w.HaveEntry);
    EXPECT_EQ(w.Free, 2);
}

// Under a decimal comma every figure the dialog shows is written with it, and the figures the
// user types are read whole, not cut at the comma.
TEST_F(OrderLineDialogTest, FiguresAreReadInTheWorkstationsNumberFormat)
{
    const QLocale before;
    // The default locale belongs to the whole process, so the guard puts it back however the test
    // ends; otherwise later tests would format their numbers the German way.
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET Packing = 10 WHERE ItemID = '1'"));
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 150.5, MinStockLevel = 20.25 "
                                  "WHERE LocationID = '1' AND ItemID = '1'"));
    frmGraphCons &w = dialog();
    open(w, [](frmGraphCons &d) {
        EXPECT_EQ(label(d.lblAveCost), QStringLiteral("2,5000"));
        EXPECT_EQ(label(d.lblOnHand), QStringLiteral("150,5"));
        EXPECT_EQ(label(d.lblPacking), QStringLiteral("10"));
        EXPECT_EQ(d.txtMinStock->text(), QStringLiteral("20,25"));
        EXPECT_EQ(d.txtMonths->text(), QStringLiteral("3,00"));
        // 60 x 3.5 - 150.5 = 59.5 pieces, which makes 6 packs of 10 at 2.50, or 15. Read only up
        // to the comma, the months would be 3 and the result 29.5 pieces.
        d.txtMonths->setText(QStringLiteral("3,5"));
        EXPECT_EQ(label(d.lblQuantity), QStringLiteral("59,5"));
        EXPECT_EQ(label(d.lblWithdraw), QStringLiteral("6"));
        EXPECT_EQ(label(d.lblTotalCost), QStringLiteral("15,0000"));
        EXPECT_TRUE(d.cmdOK_Click());
    });
    EXPECT_EQ(w.AvgCons, 60);
    EXPECT_EQ(w.DownTime, 3.5);
    EXPECT_EQ(w.MinStock, 20.25);
    EXPECT_EQ(w.ForOrder, 6);
}

TEST_F(OrderLineDialogTest, FreeGoodsAreEditedAndRewrittenKeepingTheirAmounts)
{
    // Starts with item 5 on grid row 1 and item 6 on row 2; row 0 holds the headings, which is why
    // Rows() is one more than the number of lines.
    const qint64 po = orderWithFreeGoods();
    frmGraphCons &w = dialog();
    w.PORecordNumber = double(po);
    w.PONumber = QStringLiteral("PO-0200");
    // Takes over from the fixture's responder until the end of the test, so the duplicate item
    // message is collected here and not counted as unexpected.
    Answers answers;
    open(w, [&](frmGraphCons &d) {
        GridEntry &g = *d.geFree;
        EXPECT_EQ(listed(*g.grid, 0), (QStringList{"5", "6"}));
        EXPECT_EQ(listed(*g.grid, 2), (QStringList{"2", "1"}));
        // 5 goes from 2 to 4 pieces, 6 is deleted, 7 is added.
        g.setTextMatrix(1, 2, QStringLiteral("4"));
        // Deleting works on the current row, so the row is chosen first. The line added next then
        // takes row 2 again.
        g.setRow(2);
        d.cmdDelete_Click();
        d.cmdAdd_Click();
        EXPECT_EQ(g.Rows(), 3);
        EXPECT_EQ(g.Row(), 2);
        // A new line waits for its item before another one is added.
        d.cmdAdd_Click();
        EXPECT_EQ(g.Rows(), 3);
        // An item another line holds is refused and the line emptied.
        g.setEditText(QStringLiteral("5"));
        d.geFree_CmdButtonClick();
        EXPECT_EQ(answers.texts, QStringList{"Item is already in the list."});
        EXPECT_TRUE(g.TextMatrix(2, 1).isEmpty());
        // The code is typed in column 0, so the edit goes back there. Once the item is found, its
        // description fills column 1 and the cursor moves on to the quantity in column 2.
        g.setCol(0);
        g.setEditText(QStringLiteral("7"));
        d.geFree_CmdButtonClick();
        EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("7"));
        EXPECT_EQ(g.TextMatrix(2, 1),
                  QStringLiteral("LOSARTAN 50MG TABLET LOSARTAN POTASSIUM 50 MG TABLET, 100S PER "
                                 "BOX"));
        EXPECT_EQ(g.Col(), 2);
        g.setTextMatrix(2, 2, QStringLiteral("3"));
        // The down button: 2 gives 1, 1 gives an empty cell.
        g.setEditText(QStringLiteral("2"));
        d.geFree_DownClick();
        EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("1"));
        d.geFree_DownClick();
        EXPECT_TRUE(g.TextMatrix(2, 2).isEmpty());
        // The quantity must be filled in again, because confirming refuses a line with an empty
        // one.
        g.setTextMatrix(2, 2, QStringLiteral("3"));
        EXPECT_TRUE(d.cmdOK_Click());
    });
    // Item 5 keeps its price of 120 a piece, so 4 pieces are worth 480. Item 7 had no saved amount
    // to scale and gets 0.
    EXPECT_EQ(freeRows(po), (QList<FreeRow>{{"5", 4, 480}, {"7", 3, 0}}));

    // Confirming without edits keeps items, quantities and amounts.
    open(dialog(), [&](frmGraphCons &d) { EXPECT_TRUE(d.cmdOK_Click()); });
    EXPECT_EQ(freeRows(po), (QList<FreeRow>{{"5", 4, 480}, {"7", 3, 0}}));
}

TEST_F(OrderLineDialogTest, FreeGoodsOfAnOrderNoLongerOpenOrWithABadQuantityAreNotRewritten)
{
    const struct {
        const char *name;
        const char *status;
        const char *quantity;
        QString message;
    } cases[] = {
        {"posted by another workstation", "P", "2", kNotOpen},
        {"cancelled", "C", "2", kNotOpen},
        {"an empty quantity", "U", "",
         QStringLiteral("Please enter a whole quantity from 1 to 32767 for the free item 5.")},
        {"a fraction", "U", "1.5",
         QStringLiteral("Please enter a whole quantity from 1 to 32767 for the free item 5.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds PO-0200 again, so the order and free goods of the case before it are
        // removed first.
        clear({"tbInvPOFree", "tbInvPOHeader"});
        const qint64 po = orderWithFreeGoods(QLatin1String(c.status));
        frmGraphCons &w = dialog();
        w.PORecordNumber = double(po);
        // A new responder for each case starts with empty lists, so exactly one message is
        // expected per case.
        Answers answers;
        open(w, [&](frmGraphCons &d) {
            d.geFree->setTextMatrix(1, 2, QLatin1String(c.quantity));
            // A refused confirmation returns false and keeps the dialog open; the saved rows must
            // be unchanged, including item 6, which has nothing wrong with it.
            EXPECT_FALSE(d.cmdOK_Click());
            EXPECT_TRUE(d.isVisible());
        });
        EXPECT_EQ(answers.texts, QStringList{c.message});
        EXPECT_EQ(answers.titles, QStringList{"MESSAGE"});
        EXPECT_FALSE(w.HaveEntry);
        EXPECT_EQ(freeRows(po), (QList<FreeRow>{{"5", 2, 240}, {"6", 1, 50}}));
    }

    // The caller says the order is no longer open: the free goods are only shown.
    clear({"tbInvPOFree", "tbInvPOHeader"});
    const qint64 po = orderWithFreeGoods(QStringLiteral("P"));
    frmGraphCons &w = dialog();
    w.PORecordNumber = double(po);
    // With NoUpdate set, the grid is disabled and confirming a posted order succeeds without the
    // message of the cases above. The order figures still come back, so HaveEntry is true.
    w.NoUpdate = true;
    open(w, [&](frmGraphCons &d) {
        EXPECT_FALSE(d.geFree->isEnabled());
        EXPECT_TRUE(d.cmdOK_Click());
    });
    EXPECT_TRUE(w.HaveEntry);
}

// Free goods another workstation saved while the dialog was open are neither deleted nor
// overwritten: the confirmation is refused and the dialog stays open; reopened, it saves.
TEST_F(OrderLineDialogTest, FreeGoodsRewrittenElsewhereWhileOpenAreKept)
{
    const qint64 po = orderWithFreeGoods();
    // A second connection to the same database plays the other workstation.
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    const auto otherRewrite = [&] {
        // A rewrite replaces the whole list: item 5 is not passed and disappears, while item 6
        // goes from 1 piece at 50 to 3 pieces at 150.
        ASSERT_TRUE(rewriteFreeGoods(*other, double(po), QStringLiteral("PO-0200"),
                                     {{QStringLiteral("6"), QStringLiteral("3")}})
                        .ok());
    };
    const QList<FreeRow> theOthers{{"6", 3, 150}};
    const auto reopen = [&](const std::function<void(frmGraphCons &)> &script) {
        frmGraphCons &w = dialog();
        w.PORecordNumber = double(po);
        w.PONumber = QStringLiteral("PO-0200");
        open(w, script);
    };
    {
        Answers answers;
        reopen([&](frmGraphCons &d) {
            // This has to happen after the dialog has loaded its free goods and before it
            // confirms, so that what it loaded no longer matches the table.
            otherRewrite();
            // 6 is deleted here: the other workstation's 6 stays.
            d.geFree->setRow(2);
            d.cmdDelete_Click();
            EXPECT_FALSE(d.cmdOK_Click());
            EXPECT_TRUE(d.isVisible());
        });
        EXPECT_EQ(answers.texts,
                  QStringList{"Purchase order PO-0200 was changed at another workstation since "
                              "you opened it. Reopen it and enter your changes again."});
    }
    EXPECT_EQ(freeRows(po), theOthers);
    // The refusal must also end any transaction it began; one left open would take in the
    // statements that follow.
    EXPECT_EQ(conn().transactionDepth(), 0);

    reopen([&](frmGraphCons &d) {
        // Reopening loads the other workstation's list. An assertion failing here leaves only this
        // script, not the whole test.
        ASSERT_EQ(listed(*d.geFree->grid, 0), QStringList{"6"});
        d.geFree->setTextMatrix(1, 2, QStringLiteral("4"));
        EXPECT_TRUE(d.cmdOK_Click());
    });
    // The amount follows the newly loaded price: 150 for 3 pieces is 50 each, so 4 pieces are
    // worth 200.
    EXPECT_EQ(freeRows(po), (QList<FreeRow>{{"6", 4, 200}}));
}

TEST_F(OrderLineDialogTest, AFailureInTheMiddleOfTheRewriteLeavesTheOldFreeGoods)
{
    const qint64 po = orderWithFreeGoods();
    // The trigger makes the database refuse item 7 only. PostgreSQL needs a separate function for
    // the trigger to call, while the other branch can raise the error in the trigger body.
    if (TestDatabase::onPostgres()) {
        conn().execute(QStringLiteral(
            "CREATE FUNCTION zev_test_refuse_free() RETURNS trigger AS $$ BEGIN "
            "IF NEW.ItemID = '7' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
            "LANGUAGE plpgsql"));
        conn().execute(QStringLiteral("CREATE TRIGGER zev_test_refuse BEFORE INSERT ON "
                                      "tbInvPOFree FOR EACH ROW EXECUTE FUNCTION "
                                      "zev_test_refuse_free()"));
    } else {
        conn().execute(QStringLiteral("CREATE TRIGGER zev_test_refuse BEFORE INSERT ON "
                                      "tbInvPOFree WHEN NEW.ItemID = '7' BEGIN "
                                      "SELECT RAISE(ABORT, 'refused'); END"));
    }
    // Item 5 is acceptable and item 7 fails. Unless both belong to one transaction, item 5 could
    // be left at 3 pieces or item 6 be gone.
    EXPECT_THROW(rewriteFreeGoods(conn(), double(po), QStringLiteral("PO-0200"),
                                  {{QStringLiteral("5"), QStringLiteral("3")},
                                   {QStringLiteral("7"), QStringLiteral("1")}}),
                 DbError);
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(freeRows(po), (QList<FreeRow>{{"5", 2, 240}, {"6", 1, 50}}));
}

TEST_F(OrderLineDialogTest, FreeQuantityBoxAndTheFreeGoodsProceduresByName)
{
    frmGraphCons &w = dialog();
    const qint64 po = addPO(QStringLiteral("PO-0300"));
    w.PORecordNumber = double(po);
    open(w, [](frmGraphCons &d) {
        const struct {
            const char *before;
            bool up;
            const char *after;
        } steps[] = {{"1", false, "0"}, {"0", false, ""}, {"", true, "1"}};
        for (const auto &s : steps) {
            d.txtFree->setText(QLatin1String(s.before));
            if (s.up)
                d.udFree_UpClick();
            else
                d.udFree_DownClick();
            EXPECT_EQ(d.txtFree->text(), QLatin1String(s.after)) << s.before;
        }
        // An empty box must come back as a Free of 0, which is checked after the dialog closes.
        d.txtFree->clear();
        // The only line, deleted, keeps its code but is not saved.
        d.geFree->setTextMatrix(1, 0, QStringLiteral("5"));
        // The order has no free goods, yet the grid offers one blank line to fill in. The empty
        // description left by the deletion is what sets the line apart afterwards, since its code
        // stays.
        d.geFree->setTextMatrix(1, 1, QStringLiteral("OMEPRAZOLE"));
        d.cmdDelete_Click();
        EXPECT_EQ(d.geFree->TextMatrix(1, 0), QStringLiteral("5"));
        EXPECT_TRUE(d.geFree->TextMatrix(1, 1).isEmpty());
        EXPECT_TRUE(d.cmdOK_Click());
    });
    EXPECT_EQ(w.Free, 0);
    EXPECT_TRUE(freeRows(po).isEmpty());

    // Called by position with the first four values, the amount is 0.
    Command(conn(), QStringLiteral("sp_Inv_SaveFreeGoods"))
        .setPositional({QStringLiteral("6"), double(po), 3, QStringLiteral("PO-0300")})
        .Execute();
    // The list procedure returns its columns under its own headings, Code, Qty and Total Cost, not
    // under the table's column names.
    Recordset listed =
        Command(conn(), QStringLiteral("sp_Inv_ListFree")).setPositional({double(po)}).Execute();
    ASSERT_EQ(listed.RecordCount(), 1);
    EXPECT_EQ(listed.text(QStringLiteral("Code")), QStringLiteral("6"));
    EXPECT_EQ(listed.number(QStringLiteral("Qty")), 3);
    EXPECT_EQ(listed.number(QStringLiteral("Total Cost")), 0);
    EXPECT_EQ(freeRows(po), (QList<FreeRow>{{"6", 3, 0}}));
}
