// A purchase order's line worked out in the order-line dialog: the order opened from the
// register, the dialog opened from the line's item, the order quantity computed there and
// confirmed, the order saved; reopened, the line shows the figures, and saved unchanged the
// order stores exactly what it stored.

#include "core/numbers.h"
#include "orderlines/frmgraphcons.h"
#include "platform/base/clock.h"
#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"
#include "poregister/frmpoheader.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/poentry.h"
#include "support/storedrows.h"
#include "workflowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

using namespace workflow;

class OrderLineWorkflowTest : public WorkflowWindowTest
{
protected:
    // Item 1 at the warehouse (bought by the piece) withdrawn 20,000 in each of the three months
    // before this one; an order of 5 of it with a free good, saved; returns the order.
    POSaveResult orderOfAConsumedItem()
    {
        const QDate today = Clock::today();
        const QDate lastOfPrevious = QDate(today.year(), today.month(), 1).addDays(-1);
        for (int i = 0; i < 3; ++i)
            conn().execute(
                s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                  "SummaryCode, Quantity, Balance) VALUES ('1', '1', :d, 'WD-T', "
                  "'WD', 20000, 0)"),
                {{s("d"), QDateTime(QDate(lastOfPrevious.year(), lastOfPrevious.month(), 1)
                                        .addMonths(-i)
                                        .addDays(9),
                                    QTime(9, 0))}});
        POSaveRequest r;
        r.Header.PONumber = s("New");
        r.Header.SupplierID = s("1");
        r.Header.LocationID = s("1");
        r.Header.OrderDate = QDateTime(today, QTime(0, 0));
        r.Header.CancelDate = r.Header.OrderDate;
        QStringList line(POColumn::Count);
        line[POColumn::Marker] = s("+");
        line[POColumn::Code] = s("1");
        line[POColumn::Packing] = s("1");
        line[POColumn::Units] = s("5");
        line[POColumn::Cost] = s("1.2");
        line[POColumn::Total] = s("6");
        line[POColumn::NetTotal] = s("6");
        line[POColumn::VAT] = s("N");
        r.Lines = {line};
        QStringList free(FreeColumn::Count);
        free[FreeColumn::Code] = s("4");
        free[FreeColumn::Quantity] = s("2");
        free[FreeColumn::TotalCost] = s("136");
        r.Free = {free};
        return saveOrder(conn(), r);
    }
    // The order's header, its lines and its free goods as stored.
    QStringList stored(qint64 record)
    {
        const QVariantMap r{{s("r"), record}};
        // Every save writes the lines anew: their serial numbers move on.
        return storedRows(conn(), s("SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r"), r) +
               storedRows(conn(),
                          s("SELECT * FROM tbInvPODetails WHERE RecordNumber = :r ORDER BY ItemID"),
                          r, {s("SequenceNumber")}) +
               storedRows(conn(),
                          s("SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r ORDER BY ItemID"),
                          r);
    }
    // EDIT on the register's row of the order.
    void edit(frmPOHeader &orders, const QString &poNumber)
    {
        orders.cmdOptions_Click(5);
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < orders.grdPOList->topLevelItemCount(); ++i)
            if (orders.grdPOList->topLevelItem(i)->text(4) == poNumber)
                row = orders.grdPOList->topLevelItem(i);
        ASSERT_NE(row, nullptr) << "the register lists the order";
        orders.grdPOList->setCurrentItem(row);
        click(orders.cmdOptions[1]);
    }
};

TEST_F(OrderLineWorkflowTest, FiguresOfTheOrderLineDialogAreSavedAndKept)
{
    const POSaveResult order = orderOfAConsumedItem();
    auto &orders = window<frmPOHeader>("frmPOHeader");
    inFront(orders);

    QStringList figures; // Order/Pack, Aver. Cons., start and end of the period
    int shown = 0;
    when<frmGraphCons>([&](frmGraphCons &d) {
        ++shown;
        EXPECT_EQ(d.lblProdCode->text(), s("1"));
        EXPECT_EQ(d.lblPacking->text(), s("1"));
        EXPECT_FALSE(d.chartValues().isEmpty());
        // Two months to cover, on the average consumption; two more free of item 4.
        fill(d.txtMonths, s("2"));
        click(d.optAveCons);
        ASSERT_TRUE(d.optAveCons->isChecked());
        EXPECT_GT(Val(d.lblForOrder->text()), 0);
        d.geFree->setTextMatrix(1, 2, s("4"));
        figures = {d.lblWithdraw->text(), d.lblAveCons->text(),
                   d.dpStart->Value().toString(s("MM/dd/yyyy")),
                   d.dpEnd->Value().toString(s("MM/dd/yyyy"))};
        click(d.cmdOK);
        EXPECT_FALSE(d.isVisible());
    });
    bool entered = false;
    when<frmPODetails>([&](frmPODetails &w) {
        entered = true;
        GridEntry &g = *w.geList;
        clickCell(*g.grid, 1, POColumn::Code);
        ASSERT_EQ(g.Row(), 1);
        QTest::mouseDClick(g.editor, Qt::LeftButton);
        ASSERT_EQ(shown, 1);
        EXPECT_EQ(g.TextMatrix(1, POColumn::ForOrder), figures.value(0));
        EXPECT_EQ(g.TextMatrix(1, POColumn::DeliveryTime), s("2"));
        EXPECT_EQ(w.geFree->TextMatrix(1, FreeColumn::Quantity), s("4"));
        Replies replies;
        click(w.cmdProcess);
        EXPECT_EQ(replies.texts, QStringList{s("Are you sure the entries are correct?")});
    });
    edit(orders, order.PONumber);
    ASSERT_TRUE(entered);
    ASSERT_EQ(figures.size(), 4);
    EXPECT_EQ(printed.value(0), s("PO"));
    const Recordset line = conn().query(
        s("SELECT MonthsDelivery, AverageConsumption, StartDate, EndDate, MinimumOrAverage, "
          "Quantity FROM tbInvPODetails WHERE RecordNumber = :r"),
        {{s("r"), order.RecordNumber}});
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(line.number(s("MonthsDelivery")), 2);
    EXPECT_DOUBLE_EQ(line.number(s("AverageConsumption")), Val(figures[1]));
    EXPECT_EQ(line.date(s("StartDate")).toString(s("MM/dd/yyyy")), figures[2]);
    EXPECT_EQ(line.date(s("EndDate")).toString(s("MM/dd/yyyy")), figures[3]);
    EXPECT_FALSE(line.flag(s("MinimumOrAverage")));
    EXPECT_DOUBLE_EQ(line.number(s("Quantity")), 5);
    // The free good kept its unit cost: 136 for 2, so 272 for 4.
    EXPECT_EQ(storedRows(conn(),
                         s("SELECT ItemID, Quantity, Amount FROM tbInvPOFree WHERE "
                           "PORecordNumber = :r"),
                         {{s("r"), order.RecordNumber}}),
              QStringList{s("ITEMID=4; QUANTITY=4; AMOUNT=272")});

    // Reopened: the line shows the figures; saved unchanged, nothing stored changes.
    const QStringList before = stored(order.RecordNumber);
    entered = false;
    when<frmPODetails>([&](frmPODetails &w) {
        entered = true;
        GridEntry &g = *w.geList;
        EXPECT_DOUBLE_EQ(Val(g.TextMatrix(1, POColumn::AvgCons)), Val(figures[1]));
        EXPECT_EQ(g.TextMatrix(1, POColumn::DeliveryTime), s("2"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::StartDate), figures[2]);
        EXPECT_EQ(g.TextMatrix(1, POColumn::EndDate), figures[3]);
        EXPECT_EQ(g.TextMatrix(1, POColumn::MinOrAvg), QString());
        EXPECT_EQ(w.geFree->TextMatrix(1, FreeColumn::Quantity), s("4"));
        Replies replies;
        click(w.cmdProcess);
    });
    edit(orders, order.PONumber);
    ASSERT_TRUE(entered);
    expectSameRows(before, stored(order.RecordNumber));
    orders.close();
}

// A manual order typed in the order window from the register, its units and cost with a
// fraction as the workstation writes one: the order stores 12.5 at 2.75, neither scaled nor
// cut; reopened and saved unchanged, it stores exactly that again.
class OrderTypedInLocale : public OrderLineWorkflowTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        setLocale();
        OrderLineWorkflowTest::SetUp();
    }
    void TearDown() override
    {
        OrderLineWorkflowTest::TearDown();
        restoreLocale();
    }
};

TEST_P(OrderTypedInLocale, FractionsTypedInTheLinesAreStored)
{
    const QString point = QLocale().decimalPoint();
    auto &orders = window<frmPOHeader>("frmPOHeader");
    inFront(orders);
    bool entered = false;
    when<frmPODetails>([&](frmPODetails &w) {
        entered = true;
        QTest::mouseClick(w.optTransactionType[0], Qt::LeftButton, {},
                          QPoint(6, w.optTransactionType[0]->height() / 2));
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        type(w.txtSupplierCode, s("1"));
        click(w.cmdAdd);
        GridEntry &g = *w.geList;
        pickItem = s("1");
        QTest::keyClicks(g.editor, s("1"));
        QTest::keyClick(g.editor, Qt::Key_Return);
        ASSERT_EQ(g.TextMatrix(1, POColumn::Code), s("1"));
        Replies replies;
        tabTo(g, POColumn::Units);
        typeOver(g, s("12") + point + s("5"));
        tabTo(g, POColumn::Cost);
        typeOver(g, s("2") + point + s("75"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total), POEntry::DoubleDisplayFormat(34.375));
        EXPECT_EQ(replies.texts, QStringList{});
        click(w.cmdProcess);
        EXPECT_EQ(replies.texts, QStringList{s("Are you sure the entries are correct?")});
    });
    click(orders.cmdOptions[0]);
    ASSERT_TRUE(entered);
    const qint64 record = value(s("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toLongLong();
    const Recordset line =
        conn().query(s("SELECT Quantity, UnitCost, TotalCost FROM tbInvPODetails WHERE "
                       "RecordNumber = :r"),
                     {{s("r"), record}});
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(line.number(s("Quantity")), 12.5);
    EXPECT_DOUBLE_EQ(line.number(s("UnitCost")), 2.75);
    EXPECT_DOUBLE_EQ(line.number(s("TotalCost")), 34.375);

    const QStringList before = stored(record);
    const QString number =
        value(s("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber = :r"), {{s("r"), record}})
            .toString();
    entered = false;
    when<frmPODetails>([&](frmPODetails &w) {
        entered = true;
        Replies replies;
        click(w.cmdProcess);
    });
    edit(orders, number);
    ASSERT_TRUE(entered);
    expectSameRows(before, stored(record));
    orders.close();
}

INSTANTIATE_TEST_SUITE_P(Locales, OrderTypedInLocale, ::testing::Values("C", "de_DE"));

} // namespace
