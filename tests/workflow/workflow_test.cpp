// The assembled program, driven through its windows as a clerk drives it: every subsystem is
// registered as the program registers it, each step goes through the window with key presses
// and mouse clicks, and the database is checked after it. A second connection stands for
// another workstation where documents are shared.

#include "adjustments/frmadjustcount.h"
#include "adjustments/frmreturntosupplier.h"
#include "core/frmlocationselector.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "core/numbers.h"
#include "core/userrights.h"
#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "orderlines/frmlistriv.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/frmreqpaymentinvoice.h"
#include "payables/paymentrequest.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/maskedbox.h"
#include "platform/db/connection.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "poregister/forpo.h"
#include "poregister/frmlistpo.h"
#include "poregister/frmpoheader.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/poentry.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrrheader.h"
#include "receiving/lineprocedures.h"
#include "receiving/receivingdocument.h"
#include "reorder/fororderlist.h"
#include "reorder/frmglcode.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "requisitions/requisition.h"
#include "stock/cardwindows/frmstockcard.h"
#include "support/documentwindows.h"
#include "support/scripteddialogs.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawheader.h"
#include "workflowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{

using namespace workflow;

// The purchase-to-stock cycle's steps, on the item the clerk creates.
class WorkflowTest : public WorkflowWindowTest
{
protected:
    // The order's header status, then each line's status, received quantity and back order.
    QStringList order(Connection &c, qint64 record)
    {
        const Params p{{s("r"), record}};
        QStringList out{
            c.scalar(s("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = :r"), p)
                .toString()};
        for (Recordset d = c.query(s("SELECT OrderStatus, QuantityRecv, BackOrder FROM "
                                     "tbInvPODetails WHERE RecordNumber = :r ORDER BY "
                                     "SequenceNumber"),
                                   p);
             !d.isEOF(); d.MoveNext())
            out << d.text(s("OrderStatus")) + QLatin1Char(' ') +
                       QString::number(d.number(s("QuantityRecv"))) + QLatin1Char(' ') +
                       QString::number(d.number(s("BackOrder")));
        return out;
    }
    double onHand(const char *location = "1")
    {
        return value(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                     {{s("i"), item}, {s("l"), s(location)}})
            .toDouble();
    }
    double averageCost()
    {
        return value(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), item}})
            .toDouble();
    }

    // A new item of supplier 1, typed in the item master and saved there; returns its code.
    QString newItem();
    // The item put at a location through "Update Product Table (Location)", with its stock
    // levels.
    void atLocation(const QString &item, const QString &locationName, const QString &location);
    // A requisition of `qty` of the item at the warehouse, typed in its window from the list and
    // posted there; returns its number.
    QString requisitionAndPost(int qty);
    // A purchase order of supplier 1 from the posted requisitions, entered from the purchase
    // order register, with a discount; returns its record number.
    qint64 orderFromRequisitions(const QString &discount);
    // A receiving report of the order typed in its window from the receiving list, `qty`
    // received of the first line; returns its record number.
    // The panel's "Qty Pending" is checked when `pending` is given.
    // `panel` does what else the clerk does in the panel before Update List.
    qint64 receive(frmRRHeader &list, const QString &poNumber, const QString &invoice, int qty,
                   const QString &deal1 = {}, const QString &deal2 = {}, double pending = -1,
                   const std::function<void(frmPurchaseRecording &)> &panel = {});
    // POST on the list's row of the report.
    void post(frmRRHeader &list, qint64 record);

    QString item; // the item the clerk created
};

QString WorkflowTest::newItem()
{
    QWidget *opened = WindowRegistry::instance(s("frmBuildProduct"));
    WindowRegistry::showModeless(opened);
    auto &w = *qobject_cast<frmBuildProduct *>(opened);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    click(w.cmdOptions[0]);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtCode->text(), s("New"));
    fill(w.txtProductName, s("CETIRIZINE 10MG TABLET"));
    fill(w.txtProductDesc, s("CETIRIZINE 10 MG TABLET, 100S PER BOX"));
    fill(w.txtSupplierCode, s("1"));
    EXPECT_EQ(w.txtSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
    fill(w.txtPacking, s("100"));
    fill(w.txtListCost, s("1.2"));
    EXPECT_EQ(w.txtListCost->text(), s("1.20000"));
    fill(w.txtMarkupIn, s("30"));
    w.cboClass->setFocus();
    QTest::keyClicks(w.cboClass, s("MEDICINES"));
    EXPECT_EQ(w.cboClass->currentText(), s("MEDICINES"));
    click(w.optMT[0]);
    {
        Replies replies;
        click(w.cmdSave);
        EXPECT_EQ(replies.texts, QStringList{s("Item successfully created.")});
    }
    // Saved, the list is back in front.
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 0);
    const Recordset row = conn().query(s("SELECT ItemID, SupplierID, Packing, ListCost, MarkupIn, "
                                         "ItemClassificationID, MedicareType FROM tbInvMaster "
                                         "WHERE ItemName = 'CETIRIZINE 10MG TABLET'"));
    if (row.isEOF()) {
        ADD_FAILURE() << "the item was not saved";
        return {};
    }
    EXPECT_EQ(row.text(s("SupplierID")), s("1"));
    EXPECT_EQ(row.integer(s("Packing")), 100);
    EXPECT_DOUBLE_EQ(row.number(s("ListCost")), 1.2);
    EXPECT_DOUBLE_EQ(row.number(s("MarkupIn")), 30);
    EXPECT_EQ(row.text(s("ItemClassificationID")), s("1"));
    EXPECT_EQ(row.text(s("MedicareType")), s("1"));
    click(w.cmdOptions[4]);
    return row.text(s("ItemID"));
}

void WorkflowTest::atLocation(const QString &code, const QString &locationName,
                              const QString &location)
{
    QWidget *opened = WindowRegistry::instance(s("frmBuildProductDept"));
    WindowRegistry::showModeless(opened);
    auto &w = *qobject_cast<frmBuildProductDept *>(opened);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    fill(w.cboLocation, locationName);
    ASSERT_EQ(w.cboLocation->Tag, location);
    click(w.cmdOptions[0]);
    ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w.txtCode);
    QTest::keyClicks(w.txtCode, code);
    QTest::keyClick(w.txtCode, Qt::Key_Tab);
    EXPECT_EQ(w.txtProductName->text(), s("CETIRIZINE 10MG TABLET"));
    EXPECT_EQ(w.txtPacking->text(), s("100"));
    fill(w.txtMinimumStockLevel, s("200"));
    fill(w.txtMaximumStockLevel, s("600"));
    {
        Replies replies;
        click(w.cmdSave);
        EXPECT_EQ(replies.texts.value(replies.texts.size() - 1),
                  s("Item successfully added to location."))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    // Another workstation finds it there at once.
    const std::unique_ptr<Connection> other = otherWorkstation();
    const Recordset row =
        other->query(s("SELECT OnHand, MinStockLevel, MaxStockLevel FROM tbInvent WHERE ItemID = "
                       ":i AND LocationID = :l"),
                     {{s("i"), code}, {s("l"), location}});
    ASSERT_FALSE(row.isEOF()) << location.toStdString();
    EXPECT_DOUBLE_EQ(row.number(s("OnHand")), 0);
    EXPECT_DOUBLE_EQ(row.number(s("MinStockLevel")), 200);
    EXPECT_DOUBLE_EQ(row.number(s("MaxStockLevel")), 600);
    click(w.cmdOptions[4]);
}

QString WorkflowTest::requisitionAndPost(int qty)
{
    auto &list = window<frmRIVHeader>("frmRIVHeader");
    list.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    Replies replies;
    when<frmRIVDetails>([&](frmRIVDetails &w) {
        // The user is offered as requisitioner; the clerk types another over it.
        EXPECT_EQ(w.txtReq->text(), s("ADMIN"));
        w.txtReq->selectAll();
        type(w.txtReq, s("e0001"));
        EXPECT_EQ(w.lblReq->text(), s("REYES, ANA LIM"));
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        EXPECT_EQ(w.cboLocation->BoundText(), s("1"));
        GridEntry &g = *w.geList;
        g.SetFocus();
        pickItem = s("2"); // the lookup, if it opened, would take another item
        QTest::keyClicks(g.editor, item);
        QTest::keyClick(g.editor, Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::ItemCode), item);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Packing), s("100"));
        QTest::keyClicks(g.editor, QString::number(qty));
        EXPECT_EQ(w.lblTotal->text(), Requisitions::DoubleDisplayFormat(qty * 1.2));
        click(w.cmdSave);
    });
    click(list.cmdOptions[0]);
    const Recordset h = conn().query(
        s("SELECT RecordNumber, RIVNumber, RequisitionerID, OrderStatus FROM tbInvRIVHeader "
          "ORDER BY RecordNumber DESC"));
    if (h.isEOF()) {
        ADD_FAILURE() << "not saved: " << replies.texts.join(QLatin1Char('|')).toStdString();
        return {};
    }
    EXPECT_EQ(h.text(s("RequisitionerID")), s("E0001"));
    EXPECT_EQ(h.text(s("OrderStatus")), s("U"));
    const qint64 record = h.integer(s("RecordNumber"));
    const Recordset d = conn().query(
        s("SELECT ItemID, Qty, Packing, UnitCost FROM tbInvRIVDetails WHERE RecordNumber = :r"),
        {{s("r"), record}});
    EXPECT_EQ(d.text(s("ItemID")), item);
    EXPECT_DOUBLE_EQ(d.number(s("Qty")), qty);
    EXPECT_EQ(d.integer(s("Packing")), 100);

    // POST from the list, on the row of the new requisition.
    FlexGrid &g = *list.grdPRList;
    const int row = rowOf(g, list.colRecord, QString::number(record));
    EXPECT_GT(row, 0);
    g.setRow(row);
    click(list.cmdOptions[3]);
    EXPECT_EQ(replies.texts.value(0), s("Are you sure you want to Post this Purchase request?"));
    EXPECT_EQ(value(s("SELECT OrderStatus FROM tbInvRIVHeader WHERE RecordNumber = :r"),
                    {{s("r"), record}})
                  .toString(),
              s("P"));
    list.close();
    return h.text(s("RIVNumber"));
}

qint64 WorkflowTest::orderFromRequisitions(const QString &discount)
{
    Replies replies;
    when<frmListRIV>([](frmListRIV &picker) {
        click(picker.chkCheckAll);
        click(picker.cmdOK);
    });
    bool entered = false;
    when<frmPODetails>([&](frmPODetails &w) {
        entered = true;
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        EXPECT_EQ(w.cboLocation->BoundText(), s("1"));
        type(w.txtSupplierCode, s("1"));
        EXPECT_EQ(w.lblSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
        click(w.cmdAdd);
        GridEntry &g = *w.geList;
        ASSERT_GE(g.Rows(), 2);
        EXPECT_EQ(g.TextMatrix(1, POColumn::Code), item);
        // The discount typed in its cell, reached by a click on the line's units and Tab.
        clickCell(*g.grid, 1, POColumn::Units);
        ASSERT_EQ(g.Row(), 1);
        tabTo(g, POColumn::Discount);
        typeOver(g, discount);
        click(w.cmdProcess);
    });
    auto &orders = window<frmPOHeader>("frmPOHeader");
    orders.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&orders));
    click(orders.cmdOptions[0]);
    EXPECT_TRUE(entered);
    EXPECT_EQ(replies.texts.value(0), s("Are you sure the entries are correct?"));
    EXPECT_EQ(printed.value(0), s("PO"));
    const qint64 record = value(s("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toLongLong();
    // The register lists the new order.
    bool listed = false;
    for (int i = 0; i < orders.grdPOList->topLevelItemCount(); ++i)
        listed = listed || orders.grdPOList->topLevelItem(i)->text(1) == QString::number(record);
    EXPECT_TRUE(listed);
    orders.close();
    return record;
}

qint64 WorkflowTest::receive(frmRRHeader &list, const QString &poNumber, const QString &invoice,
                             int qty, const QString &deal1, const QString &deal2, double pending,
                             const std::function<void(frmPurchaseRecording &)> &panel)
{
    Replies replies;
    when<frmListPO>([&](frmListPO &picker) {
        const int row = rowOf(*picker.flexMSHList, 0, poNumber);
        ASSERT_GT(row, 0) << "the picker offers the order";
        click(picker.chkAll);
        picker.flexMSHList->setRow(row);
        picker.cmdOK_Click();
    });
    bool saved = false;
    when<frmPurchaseRecording>([&](frmPurchaseRecording &w) {
        w.cboTransType->setFocus();
        QTest::keyClick(w.cboTransType, Qt::Key_Down);
        EXPECT_EQ(w.cboTransType->BoundText(), s("1"));
        press(w.cmdConfirm);
        // The workstation's location comes first.
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        type(w.txtSupplierCode, s("1"));
        // The invoice number first: taking the order keeps it.
        type(w.txtDocNum, invoice);
        press(w.cmdPO);
        EXPECT_EQ(w.txtPONumber->text(), poNumber);
        EXPECT_EQ(w.txtDocNum->text(), invoice);
        FlexGrid &g = *w.grdDetails;
        ASSERT_EQ(g.TextMatrix(1, colCode), item);
        // The line into the panel: the order's quantities, pending in the order's units as the
        // quantity is typed, whatever the packing.
        clickCell(g, 1, colCode);
        EXPECT_DOUBLE_EQ(NumVal(w.lblQtyPending->text()),
                         NumVal(w.lblQtyOrdered->text()) - NumVal(w.lblStockQty->text()));
        if (pending >= 0) {
            EXPECT_DOUBLE_EQ(NumVal(w.lblQtyPending->text()), pending);
        }
        w.txtWithdraw->selectAll();
        type(w.txtWithdraw, QString::number(qty));
        if (!deal1.isEmpty()) {
            w.txtDeal1->selectAll();
            type(w.txtDeal1, deal1);
            w.txtDeal2->selectAll();
            type(w.txtDeal2, deal2);
        }
        type(w.txtLotNumber, s("l-77"));
        w.txtExpiration->setFocus();
        w.txtExpiration->home(false);
        QTest::keyClicks(w.txtExpiration, s("12312027"));
        if (panel)
            panel(w);
        press(w.cmdOK);
        EXPECT_EQ(NumVal(g.TextMatrix(1, colQtyReceived)), qty);
        press(w.cmdSave);
        saved = w.IsSaved;
    });
    click(list.cmdOptions[0]);
    EXPECT_TRUE(saved) << replies.texts.join(QLatin1Char('|')).toStdString();
    return value(s("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
}

void WorkflowTest::post(frmRRHeader &list, qint64 record)
{
    Replies replies;
    replies.ask = [](const QString &text) { return !text.startsWith(s("Do you want to print")); };
    FlexGrid &g = *list.grdRRList;
    const int row = rowOf(g, 0, QString::number(record));
    ASSERT_GT(row, 0);
    g.setRow(row);
    click(list.cmdOptions[3]);
    EXPECT_TRUE(replies.texts.value(0).startsWith(s("Please make sure that all information")))
        << replies.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(receivingStatus(conn(), record), s("P"));
}

} // namespace

// A clerk's whole cycle: a new item put at two locations, requisition, purchase order, receiving
// with a discount and a deal, posting (the order held while a report is open, back-ordered after a
// part came, processed once all of it came; another workstation posting the second report first),
// the stock card with on hand and average cost, a transfer, a count, a return to the supplier and
// the payment request.
TEST_F(WorkflowTest, PurchaseToStock)
{
    item = newItem();
    ASSERT_FALSE(item.isEmpty());
    atLocation(item, s("CENTRAL SUPPLY WAREHOUSE"), s("1"));
    atLocation(item, s("OPD PHARMACY"), s("3"));
    const double before = onHand();
    EXPECT_EQ(before, 0);
    const double averageBefore = averageCost();
    requisitionAndPost(100);

    const qint64 po = orderFromRequisitions(s("10"));
    const QString poNumber =
        value(s("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber = :r"), {{s("r"), po}})
            .toString();
    EXPECT_EQ(order(conn(), po), (QStringList{"U", "U 0 0"}));
    EXPECT_DOUBLE_EQ(
        value(s("SELECT Quantity FROM tbInvPODetails WHERE RecordNumber = :r"), {{s("r"), po}})
            .toDouble(),
        100);

    frmRRHeader list;
    list.ShowForm(s("PU"), QIcon());
    // 100 ordered, in the unit the quantity is typed in (pieces where receipts are stocked as
    // entered), whatever the packing of 100.
    const qint64 first = receive(list, poNumber, s("INV-W1"), 40, s("10"), s("1"), 100);
    EXPECT_EQ(order(conn(), po).first(), s("X"));
    // Another workstation sees the order held.
    const std::unique_ptr<Connection> other = otherWorkstation();
    EXPECT_EQ(order(*other, po).first(), s("X"));
    post(list, first);
    EXPECT_EQ(order(conn(), po), (QStringList{"B", "B 40 60"}));
    EXPECT_DOUBLE_EQ(onHand(), before + 40);

    // The rest arrives: receiving still offers the back-ordered order with 60 pending.
    const qint64 second = receive(list, poNumber, s("INV-W2"), 60, {}, {}, 60);
    EXPECT_EQ(order(conn(), po).first(), s("X"));
    // Another workstation posts that report first; POST here finds it posted and moves
    // nothing twice.
    ASSERT_EQ(postReceiving(*other, second, ReceivingPostSettings()), ReceivingPostResult::Posted);
    {
        Replies replies;
        const int row = rowOf(*list.grdRRList, 0, QString::number(second));
        ASSERT_GT(row, 0);
        list.grdRRList->setRow(row);
        click(list.cmdOptions[3]);
        EXPECT_EQ(replies.texts, QStringList{s("The selected RR has already been posted.")});
    }
    EXPECT_EQ(order(conn(), po), (QStringList{"P", "P 100 0"}));
    EXPECT_DOUBLE_EQ(onHand(), before + 100);
    // The order is no more offered to receiving.
    EXPECT_TRUE(listPOItemOnly(conn(), poNumber, s("1"), item).isEOF());

    // The stock card of the item at the warehouse: both receipts with their balances, the
    // on hand, and the moving average the receipts left on the item.
    auto &card = window<frmStockCard>("frmStockCard");
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    fill(card.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
    EXPECT_EQ(card.cboLocation->BoundText(), s("1"));
    card.txtProdCode->setFocus();
    QTest::keyClicks(card.txtProdCode, item);
    QTest::keyClick(card.txtProdCode, Qt::Key_Tab);
    EXPECT_EQ(card.txtOnhand->text(), QString::number(before + 100));
    const QDate today = Clock::now().date();
    card.dtpStartDate->setDate(today);
    card.dtpEndDate->setDate(today);
    click(card.cmdOK);
    FlexGrid &g = *card.grdStock;
    std::vector<double> receipts;
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, 1) == s("PU"))
            receipts.push_back(NumVal(g.TextMatrix(r, 9)));
    std::sort(receipts.begin(), receipts.end());
    EXPECT_EQ(receipts, (std::vector<double>{before + 40, before + 100}));
    const double average = averageCost();
    EXPECT_NE(average, averageBefore);
    EXPECT_DOUBLE_EQ(value(s("SELECT AverageCost FROM tbInvStockCard WHERE ItemID = :i AND "
                             "LocationID = '1' ORDER BY StockCardID DESC LIMIT 1"),
                           {{s("i"), item}})
                         .toDouble(),
                     average)
        << "the card's last row carries the item's new average";
    card.close();

    // Ten pieces go to the OPD pharmacy: a transfer typed with the keyboard from the transfer
    // list, posted there; both locations' stock follows.
    const double opd = onHand("3");
    bool transferred = false;
    pickItem = item;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        typeOneLineTransfer(w, s("t-w1"), s("O"), s("3"), item, s("10"));
        press(w.cmdSave);
        transferred = !w.isVisible();
    });
    {
        Replies replies;
        frmWithdrawHeader transfers;
        transfers.show();
        transfers.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&transfers));
        click(transfers.cmdOptions[0]);
        EXPECT_TRUE(transferred) << replies.texts.join(QLatin1Char('|')).toStdString();
        const int row = rowOf(*transfers.grdHeader, 3, s("T-W1"));
        ASSERT_GT(row, 0);
        transfers.grdHeader->setRow(row);
        replies.ask = [](const QString &text) {
            return !text.startsWith(s("Do you want to print"));
        };
        click(transfers.cmdOptions[3]);
    }
    EXPECT_DOUBLE_EQ(onHand(), before + 90);
    EXPECT_DOUBLE_EQ(onHand("3"), opd + 10);

    // The physical count finds five short: the count window, product typed and left by Tab,
    // the count typed, saved; the on hand becomes the count.
    // The count may fall in the transfer's second: the ledger keeps them in the order they came.
    auto &count = window<frmAdjustCount>("frmAdjustCount");
    count.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&count));
    EXPECT_EQ(count.cboLocation->Tag, s("1"));
    typeCountItem(count, item);
    EXPECT_EQ(count.txtOnHand->text(), QString::number(before + 90));
    saveCount(count, QString::number(before + 85), s("CNT-1"), s("YEAR-END COUNT"));
    EXPECT_DOUBLE_EQ(onHand(), before + 85);
    EXPECT_DOUBLE_EQ(
        value(s("SELECT OldBalance FROM tbInvAdjustment WHERE TransNum = 'CNT-1'")).toDouble(),
        before + 90);
    count.close();

    // Five pieces of the first delivery go back to the supplier: a return from the returns
    // list, posted there; the stock card shows it and the on hand drops.
    when<frmReturnToSupplier>([&](frmReturnToSupplier &w) {
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        fill(w.txtDocNum, s("CM-W1"));
        fill(w.txtSupplierCode, s("1"));
        EXPECT_EQ(w.txtSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
        fill(w.txtInvNum, s("INV-W1"));
        fill(w.txtProdCode, item);
        EXPECT_EQ(w.txtProdName->text(),
                  s("CETIRIZINE 10MG TABLET CETIRIZINE 10 MG TABLET, 100S PER BOX"));
        fill(w.txtWithdraw, s("5"));
        fill(w.txtUnitCost, s("1.08"));
        EXPECT_DOUBLE_EQ(NumVal(w.txtTotalCost->text()), 5.4);
        click(w.cmdOK);
        click(w.cmdSave);
        EXPECT_TRUE(w.IsSaved);
    });
    frmRRHeader returns;
    returns.ShowForm(s("RS"), QIcon());
    click(returns.cmdOptions[0]);
    const qint64 returned =
        value(s("SELECT RecordNumber FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND TransNum = "
                "'CM-W1'"))
            .toLongLong();
    ASSERT_GT(returned, 0);
    post(returns, returned);
    EXPECT_DOUBLE_EQ(onHand(), before + 80);
    EXPECT_DOUBLE_EQ(value(s("SELECT Quantity FROM tbInvStockCard WHERE SummaryCode = 'RS' AND "
                             "RefNum = 'CM-W1'"))
                         .toDouble(),
                     5);
    // The order stays processed: a return is no receipt of it.
    EXPECT_EQ(order(conn(), po).first(), s("P"));

    // Accounts asks for the supplier's payment: both receipts picked by their RR numbers.
    const auto rrNumber = [&](qint64 record) {
        return value(s("SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :r"),
                     {{s("r"), record}})
            .toString();
    };
    const double request = requestPayment({rrNumber(first), rrNumber(second)});
    ASSERT_GT(request, 0);
    QStringList requested;
    for (const RequestLine &l : loadRequestLines(conn(), qint64(request)))
        requested << l.RRNumber.section(s(" / "), 0, 0); // "RR number / date"
    requested.sort();
    QStringList expected{rrNumber(first), rrNumber(second)};
    expected.sort();
    EXPECT_EQ(requested, expected);
}

// One line followed from the for-order list to the conversion after its receipt, in packs of 1
// and of 12, with receipts stocked as units x packing and as entered (IsCanConvert). 24 pieces
// are wanted: the list, the requisition, the picker and the order count packs priced per pack
// (30.00) under both settings, the receipt takes the order's units with nothing pending after,
// and the posting stocks units x packing, or the units as entered. Where receipts are stocked
// as entered the box turns into its piece code: the source gives what it received and the piece
// code takes the 24 pieces.
namespace
{

struct UnitCase {
    int packing;
    bool isCanConvert;
    // The packs wanted and ordered, and what the receipt stocks.
    double packs, stocked;
};

class OrderUnitsTest : public WorkflowTest, public ::testing::WithParamInterface<UnitCase>
{
};

} // namespace

TEST_P(OrderUnitsTest, OneLineCountsPacksFromTheForOrderListToTheConversion)
{
    const UnitCase &c = GetParam();
    const QByteArray shots = qgetenv("ZEV_SCREENSHOT_DIR");
    const auto shot = [&](QWidget &w, const QString &name) {
        if (shots.isEmpty())
            return;
        w.resize(1366, 768);
        w.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(name + s(".png")));
    };
    // As System Setting keeps it, which the posting reads.
    hospital().IsCanConvert = c.isCanConvert;
    conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                   {{s("f"), c.isCanConvert ? 1 : 0}});
    const QString tag = QStringLiteral("-%1-%2").arg(c.packing).arg(c.isCanConvert);
    item = s("PK");
    const QString piece = s("PC");
    // Nothing on hand, a floor of 24 pieces; the box turns into its piece code here.
    conn().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, SupplierID, Packing, "
                     "ListCost, AverageCost, ItemClassificationID, ItemStatus, "
                     "UnitOfMeasureID) VALUES (:i, :name, '1', :p, 30, 0, '1', 0, 4), (:pc, "
                     "'PIECE', '1', 1, 2.5, 0, '1', 0, 4)"),
                   {{s("i"), item},
                    {s("name"), s("UNIT TEST BOX ") + item},
                    {s("p"), c.packing},
                    {s("pc"), piece}});
    conn().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, isFloor, "
                     "Floor, isCeiling, Ceiling, TransCode) VALUES ('1', :i, 0, 0, 1, 24, 1, "
                     "24, :pc)"),
                   {{s("i"), item}, {s("pc"), piece}});

    // The requisition takes the list's packs as they are, priced per pack.
    auto &requisitions = window<frmRIVHeader>("frmRIVHeader");
    inFront(requisitions);
    Replies replies;
    when<frmGLCode>([&](frmGLCode &list) {
        QCoreApplication::processEvents();
        FlexGrid &g = *list.flexMSH;
        const int row = rowOf(g, ForOrderCol::ItemID, item);
        ASSERT_GT(row, 0);
        EXPECT_EQ(NumVal(g.TextMatrix(row, ForOrderCol::ForOrder)), c.packs);
        g.setRow(row);
        g.setCol(ForOrderCol::CheckBox);
        list.flexMSH_Click();
        click(list.cmdOrder);
    });
    when<frmRIVDetails>([&](frmRIVDetails &w) {
        w.txtReq->selectAll();
        type(w.txtReq, s("e0001"));
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        click(w.cmdAddGeneric);
        const GridEntry &g = *w.geList;
        ASSERT_EQ(g.TextMatrix(1, RIVCol::ItemCode), item);
        EXPECT_EQ(NumVal(g.TextMatrix(1, RIVCol::Quantity)), c.packs);
        EXPECT_EQ(NumVal(g.TextMatrix(1, RIVCol::Total)), c.packs * 30);
        EXPECT_EQ(NumVal(w.lblTotal->text()), c.packs * 30);
        shot(w, s("frmRIVDetails") + tag);
        click(w.cmdSave);
    });
    click(requisitions.cmdOptions[0]);
    const qint64 riv = value(s("SELECT MAX(RecordNumber) FROM tbInvRIVHeader")).toLongLong();
    EXPECT_DOUBLE_EQ(
        value(s("SELECT Qty FROM tbInvRIVDetails WHERE RecordNumber = :r"), {{s("r"), riv}})
            .toDouble(),
        c.packs);
    FlexGrid &rivs = *requisitions.grdPRList;
    const int rivRow = rowOf(rivs, requisitions.colRecord, QString::number(riv));
    ASSERT_GT(rivRow, 0);
    rivs.setRow(rivRow);
    click(requisitions.cmdOptions[3]);
    EXPECT_EQ(
        value(s("SELECT OrderStatus FROM tbInvRIVHeader WHERE RecordNumber = :r"), {{s("r"), riv}})
            .toString(),
        s("P"));
    requisitions.close();

    // The picker and the order: units in packs, "For Order" the pieces they hold, the total
    // per pack.
    when<frmListRIV>([&](frmListRIV &picker) {
        const GridEntry &g = *picker.flexMSHDetails;
        int row = g.Rows() - 1;
        while (row > 0 && g.TextMatrix(row, PickCol::Code).trimmed() != item)
            --row;
        ASSERT_GT(row, 0);
        EXPECT_EQ(NumVal(g.TextMatrix(row, PickCol::ForOrder)), c.packs);
        shot(picker, s("frmListRIV") + tag);
        click(picker.chkCheckAll);
        click(picker.cmdOK);
    });
    when<frmPODetails>([&](frmPODetails &w) {
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        type(w.txtSupplierCode, s("1"));
        click(w.cmdAdd);
        const GridEntry &g = *w.geList;
        ASSERT_EQ(g.TextMatrix(1, POColumn::Code), item);
        EXPECT_EQ(NumVal(g.TextMatrix(1, POColumn::Units)), c.packs);
        EXPECT_EQ(NumVal(g.TextMatrix(1, POColumn::Total)), c.packs * 30);
        shot(w, s("frmPODetails") + tag);
        click(w.cmdProcess);
    });
    auto &orders = window<frmPOHeader>("frmPOHeader");
    inFront(orders);
    click(orders.cmdOptions[0]);
    orders.close();
    const qint64 po = value(s("SELECT MAX(RecordNumber) FROM tbInvPOHeader")).toLongLong();
    const Recordset line = conn().query(
        s("SELECT h.PONumber, d.Quantity, d.Quantity * d.UnitCost AS Total FROM "
          "tbInvPOHeader h JOIN tbInvPODetails d ON d.RecordNumber = h.RecordNumber WHERE "
          "h.RecordNumber = :r AND d.ItemID = :i"),
        {{s("r"), po}, {s("i"), item}});
    ASSERT_FALSE(line.isEOF());
    EXPECT_DOUBLE_EQ(line.number(s("Quantity")), c.packs);
    EXPECT_DOUBLE_EQ(line.number(s("Total")), c.packs * 30);

    // All of it received, the box marked for its piece code where that is offered.
    frmRRHeader list;
    list.ShowForm(s("PU"), QIcon());
    when<frmLocationSelector>([](frmLocationSelector &selector) {
        selector.TargetLocationID = s("1");
        selector.TargetLocationName = s("CENTRAL SUPPLY WAREHOUSE");
        selector.accept();
    });
    const qint64 rr = receive(list, line.text(s("PONumber")), s("INV-U"), int(c.packs), {}, {},
                              c.packs, [&](frmPurchaseRecording &w) {
                                  EXPECT_EQ(w.chkTransfer->isVisibleTo(&w), c.isCanConvert);
                                  if (c.isCanConvert)
                                      click(w.chkTransfer);
                                  EXPECT_EQ(NumVal(w.txtBackOrder->text()), 0);
                                  shot(w, s("frmPurchaseRecording") + tag);
                              });
    post(list, rr);
    list.close();
    EXPECT_EQ(order(conn(), po), (QStringList{s("P"), QStringLiteral("P %1 0").arg(c.packs)}));
    POQuantitiesInput pending;
    pending.recordNumber = rr;
    pending.poNumber = line.text(s("PONumber"));
    pending.code = item;
    pending.locationId = s("1");
    EXPECT_EQ(GetPOQuantities(conn(), pending).pending, s("0"));

    // The cards: the receipt stocked; the conversion took it out of the box and put the
    // pieces in; each card ends at its on hand.
    const auto card = [&](const QString &code) {
        QStringList rows;
        for (Recordset r = conn().query(s("SELECT SummaryCode, Quantity, Balance FROM "
                                          "tbInvStockCard WHERE ItemID = :i AND LocationID = "
                                          "'1' ORDER BY StockCardID"),
                                        {{s("i"), code}});
             !r.isEOF(); r.MoveNext())
            rows << r.text(s("SummaryCode")) + QLatin1Char(' ') +
                        QString::number(r.number(s("Quantity"))) + QLatin1Char(' ') +
                        QString::number(r.number(s("Balance")));
        return rows;
    };
    const QString received = QStringLiteral("PU %1 %1").arg(c.stocked);
    if (c.isCanConvert) {
        EXPECT_EQ(card(item), (QStringList{received, QStringLiteral("WD %1 0").arg(c.stocked)}));
        EXPECT_EQ(card(piece), QStringList{s("RT 24 24")});
    } else {
        EXPECT_EQ(card(item), QStringList{received});
        EXPECT_TRUE(card(piece).isEmpty());
    }
    EXPECT_DOUBLE_EQ(onHand(), c.isCanConvert ? 0 : c.stocked);
    EXPECT_DOUBLE_EQ(value(s("SELECT COALESCE(SUM(OnHand), 0) FROM tbInvent WHERE ItemID = :i"),
                           {{s("i"), piece}})
                         .toDouble(),
                     c.isCanConvert ? 24 : 0);
}

INSTANTIATE_TEST_SUITE_P(PackingAndSetting, OrderUnitsTest,
                         ::testing::Values(UnitCase{1, false, 24, 24}, UnitCase{12, false, 2, 24},
                                           UnitCase{1, true, 24, 24}, UnitCase{12, true, 2, 2}));
