// The warehouse's work after the purchases, driven through the program's windows on one demo
// item: a count, a delivery received without an order, two returns of it to the supplier under
// two credit memos, the payment request for the delivery, the selling price update after its
// cost, and the stock card printed with every movement.

#include "adjustments/frmadjustcount.h"
#include "adjustments/frmreturntosupplier.h"
#include "core/numbers.h"
#include "payables/paymentrequest.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "pricing/frmupdatesellingprice.h"
#include "receiving/frminvoicelist.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrrheader.h"
#include "stock/card/stockledger.h"
#include "stock/cardwindows/frmstockcard.h"
#include "workflowfixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>

namespace
{

using namespace workflow;

// D5LR 1 L, twelve bottles to the case, kept at the warehouse.
const QString kItem = s("12");

class SecondHalfWorkflowTest : public WorkflowWindowTest
{
protected:
    double onHand()
    {
        return value(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = '1'"),
                     {{s("i"), kItem}})
            .toDouble();
    }
    // POST on the list's row of the document; the print-out is declined.
    void postRow(frmRRHeader &list, qint64 record)
    {
        const int row = rowOf(*list.grdRRList, 0, QString::number(record));
        ASSERT_GT(row, 0) << record;
        list.grdRRList->setRow(row);
        Replies replies;
        replies.ask = [](const QString &text) {
            return !text.startsWith(s("Do you want to print"));
        };
        click(list.cmdOptions[3]);
        EXPECT_EQ(receivingStatus(conn(), record), s("P"))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    // The supplier's invoice picker chooses the document or line whose key cell reads `pick`.
    void pickFromInvoices(const QString &pick)
    {
        when<frmInvoiceList>([pick](frmInvoiceList &picker) {
            FlexGrid &g =
                picker.InvoiceNum.isEmpty() ? *picker.flexMSHInvoice : *picker.flexInvDetails;
            const int key = picker.InvoiceNum.isEmpty() ? 0 : 3;
            const int row = rowOf(g, key, pick);
            ASSERT_GT(row, 0) << pick.toStdString();
            g.setRow(row);
            click(picker.cmdSelect);
        });
    }
    // A return typed in its window from the returns list: the credit memo, the supplier, the
    // invoice and its line picked through "...", the quantity left by Tab; `check` sees the
    // window before the line is accepted. Returns the return's record number.
    qint64 returned(frmRRHeader &list, const QString &creditMemo, const QString &invoice,
                    const QString &quantity,
                    const std::function<void(frmReturnToSupplier &)> &check)
    {
        bool saved = false;
        when<frmReturnToSupplier>([&](frmReturnToSupplier &w) {
            fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
            EXPECT_EQ(w.cboLocation->Tag, s("1"));
            fill(w.txtDocNum, creditMemo);
            fill(w.txtSupplierCode, s("1"));
            EXPECT_EQ(w.txtSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
            pickFromInvoices(invoice);
            click(w.cmdInvoice);
            EXPECT_EQ(w.txtInvNum->text(), invoice);
            pickFromInvoices(kItem);
            click(w.cmdItem);
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            check(w);
            fill(w.txtWithdraw, quantity);
            click(w.cmdOK);
            click(w.cmdSave);
            saved = w.IsSaved;
        });
        click(list.cmdOptions[0]);
        EXPECT_TRUE(saved) << creditMemo.toStdString();
        return value(s("SELECT RecordNumber FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND "
                       "TransNum = :cm"),
                     {{s("cm"), creditMemo}})
            .toLongLong();
    }
    // A delivery of the item without an order, typed in the receiving window from the list.
    qint64 receivedWithoutOrder(frmRRHeader &list, const QString &invoice, int quantity,
                                const QString &cost);
};

qint64 SecondHalfWorkflowTest::receivedWithoutOrder(frmRRHeader &list, const QString &invoice,
                                                    int quantity, const QString &cost)
{
    Replies replies;
    bool saved = false;
    when<frmPurchaseRecording>([&](frmPurchaseRecording &w) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // An emergency purchase: bought without an order.
        w.cboTransType->setFocus();
        QTest::keyClick(w.cboTransType, Qt::Key_Down);
        QTest::keyClick(w.cboTransType, Qt::Key_Down);
        EXPECT_EQ(w.cboTransType->BoundText(), s("2"));
        press(w.cmdConfirm);
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        type(w.txtSupplierCode, s("1"));
        type(w.txtDocNum, invoice);
        pickItem = kItem;
        w.txtProdCode->setFocus();
        QTest::keyClicks(w.txtProdCode, kItem);
        QTest::keyClick(w.txtProdCode, Qt::Key_Return);
        EXPECT_EQ(w.txtProdCode->text(), kItem);
        fill(w.txtWithdraw, QString::number(quantity));
        fill(w.txtUnitCost, cost);
        type(w.txtLotNumber, s("l-s1"));
        w.txtExpiration->setFocus();
        w.txtExpiration->home(false);
        QTest::keyClicks(w.txtExpiration, s("06302028"));
        press(w.cmdOK);
        EXPECT_EQ(NumVal(w.grdDetails->TextMatrix(1, colQtyReceived)), quantity);
        press(w.cmdSave);
        saved = w.IsSaved;
    });
    click(list.cmdOptions[0]);
    EXPECT_TRUE(saved) << replies.texts.join(QLatin1Char('|')).toStdString();
    return value(s("SELECT MAX(RecordNumber) FROM tbInvRRHeader WHERE SummaryCode = 'PU'"))
        .toLongLong();
}

TEST_F(SecondHalfWorkflowTest, CountReceiptReturnsPaymentPricesAndStockCard)
{
    // The count finds 250 cases' worth of bottles where the card says otherwise.
    auto &count = window<frmAdjustCount>("frmAdjustCount");
    inFront(count);
    EXPECT_EQ(count.cboLocation->Tag, s("1"));
    typeCountItem(count, kItem);
    EXPECT_EQ(NumVal(count.txtOnHand->text()), onHand());
    saveCount(count, s("250"), s("CNT-S1"), s("SHELF COUNT"));
    EXPECT_DOUBLE_EQ(onHand(), 250);
    count.close();

    // Ten bottles bought in an emergency, without an order, posted from the list.
    frmRRHeader receipts;
    receipts.ShowForm(s("PU"), QIcon());
    const qint64 receipt = receivedWithoutOrder(receipts, s("INV-S1"), 10, s("63.15"));
    ASSERT_GT(receipt, 0);
    postRow(receipts, receipt);
    EXPECT_DOUBLE_EQ(onHand(), 260);
    receipts.close();

    // Two go back under one credit memo; the line comes with the invoice's cost, lot and expiry.
    frmRRHeader returns;
    returns.ShowForm(s("RS"), QIcon());
    const qint64 first =
        returned(returns, s("CM-S1"), s("INV-S1"), s("2"), [](frmReturnToSupplier &w) {
            EXPECT_EQ(NumVal(w.txtUnitCost->text()), 63.15);
            EXPECT_EQ(w.txtLotNumber->text(), s("L-S1"));
            EXPECT_EQ(w.txtExpiration->date(), QDate(2028, 6, 30));
            EXPECT_EQ(w.lblReceived->text(), s("10"));
            EXPECT_EQ(w.lblStockQty->text(), s("0"));
        });
    ASSERT_GT(first, 0);
    postRow(returns, first);
    EXPECT_DOUBLE_EQ(onHand(), 258);

    // One more under another credit memo: eight are left to return, not nine.
    const qint64 second =
        returned(returns, s("CM-S2"), s("INV-S1"), s("1"), [](frmReturnToSupplier &w) {
            EXPECT_EQ(w.lblReceived->text(), s("10"));
            EXPECT_EQ(w.lblStockQty->text(), s("2"));
            Replies replies;
            fill(w.txtWithdraw, s("9"));
            EXPECT_EQ(replies.texts,
                      QStringList{s(
                          "Quantity returned should not be greater than the quantity purchased.")});
        });
    ASSERT_GT(second, 0);
    postRow(returns, second);
    EXPECT_DOUBLE_EQ(onHand(), 257);
    returns.close();
    // A lot's movements show the bottles that went back.
    const Recordset lot = conn().query(
        s("SELECT SummaryCode, SUM(Quantity) AS Quantity FROM tbInvStockCard WHERE ItemID = :i "
          "AND LocationID = '1' AND LotNumber = 'L-S1' GROUP BY SummaryCode ORDER BY "
          "SummaryCode"),
        {{s("i"), kItem}});
    QStringList movements;
    for (const QVariantList &r : lot.rows())
        movements << r.at(0).toString() + QLatin1Char(' ') + QString::number(r.at(1).toDouble());
    EXPECT_EQ(movements, (QStringList{s("PU 10"), s("RS 3")}));

    // Accounts asks for the delivery's payment.
    const QString rrNumber =
        value(s("SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :r"), {{s("r"), receipt}})
            .toString();
    const double request = requestPayment({rrNumber});
    ASSERT_GT(request, 0);
    const QList<RequestLine> requested = loadRequestLines(conn(), qint64(request));
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0].RRNumber.section(s(" / "), 0, 0), rrNumber);
    EXPECT_DOUBLE_EQ(requested[0].Amount, 631.5);

    // The in-patient prices of the warehouse after the new cost: the item's row shows its
    // average cost in four decimals, and the price proposed is the price stored.
    const double average =
        value(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), kItem}})
            .toDouble();
    QWidget *opened = WindowRegistry::instance(s("frmUpdateSellingPrice"));
    WindowRegistry::setProperty(opened, "UpdateInOut", s("IN"));
    WindowRegistry::setProperty(opened, "LocationID", s("1"));
    WindowRegistry::showModeless(opened);
    auto &prices = *qobject_cast<frmUpdateSellingPrice *>(opened);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prices));
    FlexGrid &g = *prices.grdItems;
    const int row = rowOf(g, 1, kItem);
    ASSERT_GT(row, 0);
    EXPECT_EQ(NumVal(g.TextMatrix(row, 5)), Currency::fromDouble(average).toDouble())
        << g.TextMatrix(row, 5).toStdString();
    const QString proposed = g.TextMatrix(row, 8);
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, r == row ? s("Y") : s("N"));
    {
        Replies replies;
        replies.ask = [](const QString &text) { return !text.startsWith(s("Price update")); };
        click(prices.cmdUpdate);
        EXPECT_EQ(replies.texts.value(1),
                  s("Price update completed. Do you want to print prooflist?"))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_DOUBLE_EQ(value(s("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = '1' AND "
                             "ItemID = :i"),
                           {{s("i"), kItem}})
                         .toDouble(),
                     NumVal(proposed));

    // The stock card of the day printed: the count, the delivery and both returns.
    auto &card = window<frmStockCard>("frmStockCard");
    inFront(card);
    fill(card.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
    card.txtProdCode->setFocus();
    QTest::keyClicks(card.txtProdCode, kItem);
    QTest::keyClick(card.txtProdCode, Qt::Key_Tab);
    const QDate today = Clock::now().date();
    card.dtpStartDate->setDate(today);
    card.dtpEndDate->setDate(today);
    click(card.cmdOK);
    CurrentReport.reset();
    last.reset();
    click(card.cmdPrint);
    const std::shared_ptr<Report> report = CurrentReport ? CurrentReport : last;
    ASSERT_TRUE(report) << printed.join(QLatin1Char('|')).toStdString();
    QStringList printedRows;
    for (const OutputRow &r : report->output().body) {
        if (r.kind != OutputRow::Detail)
            continue;
        QStringList cells;
        for (const OutputCell &c : r.cells)
            cells << c.text.trimmed();
        printedRows << cells.join(QLatin1Char('|'));
    }
    const auto rowsWith = [&](const QString &text) { return printedRows.filter(text).size(); };
    EXPECT_EQ(rowsWith(s("CNT-S1")), 1) << printedRows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rowsWith(s("INV-S1")), 1);
    EXPECT_EQ(rowsWith(s("CM-S1")), 1);
    EXPECT_EQ(rowsWith(s("CM-S2")), 1);
    card.close();
}

// A count window left open while a delivery is posted: the count saved afterwards is dated as
// it is saved, so the delivery is not added to it a second time, and the card ends where on
// hand stands; so does a recount.
TEST_F(SecondHalfWorkflowTest, CountSavedAfterADeliveryPostedMeanwhile)
{
    auto &count = window<frmAdjustCount>("frmAdjustCount");
    inFront(count);
    const QDateTime opened = count.txtTransDate->dateTime();
    // The delivery comes in a later second, by the database's clock.
    const auto serverNow = [this] { return StockLedger::serverMoment(conn()); };
    for (int i = 0; i < 40 && serverNow() <= opened; ++i)
        QTest::qWait(50);
    ASSERT_GT(serverNow(), opened);
    frmRRHeader receipts;
    receipts.ShowForm(s("PU"), QIcon());
    const qint64 receipt = receivedWithoutOrder(receipts, s("INV-W1"), 50, s("63.15"));
    ASSERT_GT(receipt, 0);
    const double before = onHand();
    postRow(receipts, receipt);
    EXPECT_DOUBLE_EQ(onHand(), before + 50);
    receipts.close();

    const auto lastBalance = [this] {
        return value(s("SELECT Balance FROM tbInvStockCard WHERE ItemID = :i AND LocationID = "
                       "'1' ORDER BY TransDate DESC, StockCardID DESC LIMIT 1"),
                     {{s("i"), kItem}})
            .toDouble();
    };
    for (const char *counted : {"265", "300"}) {
        SCOPED_TRACE(counted);
        inFront(count);
        typeCountItem(count, kItem);
        EXPECT_DOUBLE_EQ(NumVal(count.txtOnHand->text()), onHand());
        saveCount(count, s(counted), s("CNT-W1"), s("SHELF COUNT"));
        EXPECT_DOUBLE_EQ(onHand(), NumVal(s(counted)));
        EXPECT_DOUBLE_EQ(lastBalance(), NumVal(s(counted)));
    }
    // Both counts are dated after the delivery.
    EXPECT_EQ(value(s("SELECT COUNT(*) FROM tbInvStockCard WHERE ItemID = :i AND LocationID = "
                      "'1' AND SummaryCode = 'AD' AND TransDate >= (SELECT MAX(TransDate) FROM "
                      "tbInvStockCard WHERE RRecordNumber = :r)"),
                    {{s("i"), kItem}, {s("r"), receipt}})
                  .toInt(),
              2);
    count.close();
}

} // namespace
