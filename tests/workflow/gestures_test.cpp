// A clerk's gestures that must not lose or mix up a document: Escape pressed while typing in an
// entry window (in a grid cell, in a box) leaves the window open with what was typed; EDIT of a
// second receiving report while the first is still open does not put the first one's lines into
// the second.

#include "adjustments/frmreturntosupplier.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrrheader.h"
#include "receiving/receivingdocument.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "requisitions/requisition.h"
#include "workflowfixture.h"

#include <QCoreApplication>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using namespace workflow;

class GestureWorkflowTest : public WorkflowWindowTest
{
protected:
    static void escapeIn(QDialog &w, QWidget *where)
    {
        where->setFocus();
        QTest::keyClick(where, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "Escape in " << where->objectName().toStdString();
    }
};

} // namespace

// A requisition typed line by line: Escape in the quantity cell, in the requisitioner box and on
// the grid keeps the window and its line; the save then stores the line.
TEST_F(GestureWorkflowTest, RequisitionBeingTypedStaysOpenAndIsSaved)
{
    auto &list = window<frmRIVHeader>("frmRIVHeader");
    inFront(list);
    Replies replies;
    bool escaped = false;
    when<frmRIVDetails>([&](frmRIVDetails &w) {
        w.txtReq->selectAll();
        type(w.txtReq, s("e0001"));
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        GridEntry &g = *w.geList;
        g.SetFocus();
        pickItem = s("3");
        QTest::keyClicks(g.editor, s("3"));
        QTest::keyClick(g.editor, Qt::Key_Return);
        ASSERT_EQ(g.TextMatrix(1, RIVCol::ItemCode), s("3"));
        QTest::keyClicks(g.editor, s("7"));
        escapeIn(w, g.editor);
        escapeIn(w, w.txtReq);
        escapeIn(w, g.grid);
        escaped = w.isVisible();
        EXPECT_EQ(g.TextMatrix(1, RIVCol::ItemCode), s("3"));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Quantity), s("7"));
        click(w.cmdSave);
    });
    click(list.cmdOptions[0]);
    EXPECT_TRUE(escaped);
    EXPECT_EQ(value(s("SELECT d.Qty FROM tbInvRIVDetails d JOIN tbInvRIVHeader h ON "
                      "h.RecordNumber = d.RecordNumber WHERE h.RequisitionerID = 'E0001' AND "
                      "d.ItemID = '3' ORDER BY d.RecordNumber DESC"))
                  .toDouble(),
              7);
    list.close();
}

// A return being typed: Escape in its boxes and on its line grid keeps the window and what is in
// it; EXIT still leaves.
TEST_F(GestureWorkflowTest, ReturnBeingTypedStaysOpen)
{
    bool checked = false;
    when<frmReturnToSupplier>([&](frmReturnToSupplier &w) {
        fill(w.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
        fill(w.txtDocNum, s("CM-ESC"));
        fill(w.txtSupplierCode, s("1"));
        w.txtProdCode->setFocus();
        QTest::keyClicks(w.txtProdCode, s("3"));
        for (QWidget *where : std::initializer_list<QWidget *>{w.txtProdCode, w.txtDocNum,
                                                               w.txtSupplierCode, w.grdDetails})
            escapeIn(w, where);
        EXPECT_EQ(w.txtDocNum->text(), s("CM-ESC"));
        EXPECT_EQ(w.txtSupplierCode->text(), s("1"));
        checked = w.isVisible();
        Replies replies;
        replies.ask = [](const QString &) { return true; };
        click(w.cmdExit);
        EXPECT_FALSE(w.isVisible());
    });
    frmRRHeader returns;
    returns.ShowForm(s("RS"), QIcon());
    click(returns.cmdOptions[0]);
    EXPECT_TRUE(checked);
}

// EDIT on one saved report, then EDIT on another while the first is still open: the open window
// keeps the report it shows, and a save there leaves the other report as it was stored.
TEST_F(GestureWorkflowTest, SecondReportEditedWhileTheFirstIsOpenIsNotOverwritten)
{
    const auto saved = [&](const char *invoice, double quantity) {
        ReceivingDocument d;
        d.LocationID = s("1");
        d.SupplierID = s("1");
        d.TransDate = Clock::now();
        d.TransNum = s(invoice);
        d.InvoiceDate = QDateTime(d.TransDate.date(), QTime(0, 0));
        d.TransType = s("1");
        d.TransTypeName = s("PURCHASES");
        d.TermsID = 4;
        ReceivingLine l;
        l.ItemID = s("3");
        l.Quantity = quantity;
        l.ListCost = 95;
        l.NetCost = 95;
        l.TotalNetCost = 95 * quantity;
        l.LotNumber = s("L-1");
        l.ExpirationDate = QDate(2028, 6, 30);
        d.lines << l;
        ReceivingSaveSettings st;
        st.EmployeeCode = s("E0001");
        return saveReceiving(conn(), d, st);
    };
    const qint64 first = saved("INV-FIRST", 40);
    const qint64 second = saved("INV-SECOND", 10);
    const auto stored = [&](qint64 record) {
        const Params r{{s("r"), record}};
        return value(s("SELECT TransNum FROM tbInvRRHeader WHERE RecordNumber = :r"), r)
                   .toString() +
               QLatin1Char(' ') +
               QString::number(
                   value(s("SELECT SUM(Quantity) FROM tbInvRRDetails WHERE RecordNumber = :r"), r)
                       .toDouble());
    };
    ASSERT_EQ(stored(second), s("INV-SECOND 10"));

    frmRRHeader list;
    list.ShowForm(s("PU"), QIcon());
    const auto edit = [&](qint64 record) {
        const int row = rowOf(*list.grdRRList, 0, QString::number(record));
        ASSERT_GT(row, 0);
        list.grdRRList->setRow(row);
        click(list.cmdOptions[1]);
    };
    Replies replies;
    edit(first);
    auto *w =
        qobject_cast<frmPurchaseRecording *>(WindowRegistry::existing(s("frmPurchaseRecording")));
    ASSERT_TRUE(w && w->isVisible());
    ASSERT_EQ(w->txtDocNum->text(), s("INV-FIRST"));
    replies.texts.clear();
    edit(second);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(replies.texts.size(), 1) << replies.texts.join(QLatin1Char('|')).toStdString();
    // What the window shows is the report it saves into.
    EXPECT_EQ(w->property("RecordNumber").toDouble(), double(first));
    EXPECT_EQ(w->txtDocNum->text(), s("INV-FIRST"));
    replies.texts.clear();
    press(w->cmdSave);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stored(second), s("INV-SECOND 10"));
    EXPECT_EQ(stored(first), s("INV-FIRST 40"));
    // Once it is closed, EDIT opens the other report.
    if (QWidget *open = WindowRegistry::existing(s("frmPurchaseRecording")))
        open->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    edit(second);
    w = qobject_cast<frmPurchaseRecording *>(WindowRegistry::existing(s("frmPurchaseRecording")));
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->txtDocNum->text(), s("INV-SECOND"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
