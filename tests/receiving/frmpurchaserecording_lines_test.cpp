#include "core/hospital.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/forms/windowregistry.h"
#include "receiving/frmpurchaserecording.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kNotComplete = s("Purchase recording is not yet complete. RR might have Back "
                               "order. Please finish transaction first.\n");

// A new report of supplier 1 at the central supply warehouse, confirmed as a regular purchase,
// with two orders of the supplier and a posted receipt of the first, corrected once under
// another RR number.
class LinesWindowTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        hospital().IsCanConvert = false;
        Connection &c = conn();
        addOrder("T-PO1", {{"3", 10, 0, 100, "Y", 10}, {"4", 20, 5, 68, "N", 0}});
        addOrder("T-PO2", {{"4", 8, 0, 70, "N", 0}});
        c.execute(s("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
                    "SupplierID, TransNum, PONumber, Status, CorrectionEntry) VALUES (70, "
                    "'RR-7', 'PU', '1', '1', 'INV-7', 'T-PO1', 'P', 0), (71, 'RR-8', 'PU', '1', "
                    "'1', 'INV-8', 'T-PO1', 'P', 0), (72, 'RR-8', 'PU', '1', '1', 'INV-8', "
                    "'T-PO1', NULL, 1)"));
        c.execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
                    "Packing, QtyOrdered, Discount, VAT, PONumber, TotalNetCost) VALUES (70, '3', "
                    "6, 100, 1, 10, 10, 12, 'T-PO1', 604.8), (71, '3', 2, 100, 1, 10, 0, 0, "
                    "'T-PO1', 200)"));

        w = qobject_cast<frmPurchaseRecording *>(
            WindowRegistry::instance(s("frmPurchaseRecording")));
        ASSERT_NE(w, nullptr);
        w->setProperty("RecordNumber", 0.0);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->cboLocation->setBoundText(s("1"));
        w->cboLocation->Tag = s("1");
        w->cboTransType->setBoundText(s("1"));
        w->cmdConfirm_Click();
        ASSERT_TRUE(w->frmDetails->isEnabled());
        w->txtSupplierCode->setText(s("1"));
        w->blnNeedsPO = true;
    }
    void TearDown() override
    {
        if (w)
            w->close();
        CoreDataTest::TearDown();
    }

    struct Line {
        const char *item;
        double quantity;
        double received;
        double cost;
        const char *withVat;
        double discount;
    };
    void addOrder(const char *number, std::initializer_list<Line> lines)
    {
        conn().execute(s("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, "
                         "OrderStatus) VALUES (:n, '1', '1', 'U')"),
                       {{s("n"), s(number)}});
        for (const Line &l : lines)
            conn().execute(
                s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, "
                  "Quantity, QuantityRecv, UnitCost, WithVAT, Discount, Packing) SELECT "
                  "RecordNumber, PONumber, :i, 'U', :q, :r, :c, :v, :d, 1 FROM tbInvPOHeader "
                  "WHERE PONumber = :n"),
                {{s("n"), s(number)},
                 {s("i"), s(l.item)},
                 {s("q"), l.quantity},
                 {s("r"), l.received},
                 {s("c"), l.cost},
                 {s("v"), s(l.withVat)},
                 {s("d"), l.discount}});
    }

    // Types the code as the user would and leaves the box.
    void enterCode(const char *code)
    {
        w->txtProdCode->setText(s(code));
        bool cancel = false;
        w->ProdCodeValidate(cancel);
    }
    QString cell(int row, int col) const { return w->grdDetails->TextMatrix(row, col); }

    frmPurchaseRecording *w = nullptr;
};

TEST_F(LinesWindowTest, CodeEntryOnEachRoad)
{
    struct Road {
        const char *what;
        std::function<void(frmPurchaseRecording &)> shape;
        const char *code;
        // Empty: no box expected.
        QString message;
        MsgIcon icon;
        const char *panelCode;
        const char *quantity;
        const char *unitCost;
        const char *ordered;
    };
    const auto onOrder = [](const char *po) {
        return [po](frmPurchaseRecording &f) {
            f.blnPO = true;
            f.txtPONumber->setText(s(po));
        };
    };
    const auto correcting = [](const char *po, const char *rr) {
        return [po, rr](frmPurchaseRecording &f) {
            f.blnCorrection = true;
            f.txtPONumber->setText(s(po));
            f.txtRRNumber->setText(s(rr));
        };
    };
    const Road roads[] = {
        {"one order", onOrder("T-PO1"), "3", {}, MsgIcon::None, "3", "10", "100.00", "10"},
        {"one order, item not on it", onOrder("T-PO1"), "5", kNotComplete, MsgIcon::Information,
         "5", "", "", "0"},
        {"several orders: the order of the picked-orders row",
         [](frmPurchaseRecording &f) {
             f.blnPO = true;
             f.txtPONumber->setText(s("MULTIPLE 1"));
             f.chkMultiple->setChecked(true);
             f.grdPO->setRows(2);
             f.grdPO->setTextMatrix(1, 0, s("T-PO2"));
             f.grdPO->setRow(1);
         },
         "4",
         {},
         MsgIcon::None,
         "4",
         "8",
         "70.00",
         "8"},
        {"correction of a receipt of the order",
         correcting("T-PO1", "RR-7"),
         "3",
         {},
         MsgIcon::None,
         "3",
         "6",
         "100.00",
         "10"},
        {"correction without an order",
         correcting("", "RR-7"),
         "3",
         {},
         MsgIcon::None,
         "3",
         "6",
         "100.00",
         "0"},
        {"a receipt corrected once", correcting("T-PO1", "RR-8"), "3",
         s("Item was already corrected."), MsgIcon::None, "3", "", "", ""},
        {"a receipt corrected once, several orders",
         [](frmPurchaseRecording &f) {
             f.blnCorrection = true;
             f.txtRRNumber->setText(s("RR-8"));
             f.chkMultiple->setChecked(true);
         },
         "3", s("Item was already corrected."), MsgIcon::None, "3", "", "", ""},
        {"no order: a barcode",
         [](frmPurchaseRecording &f) { f.setProperty("blnManualEntry", true); },
         "4809999000031",
         {},
         MsgIcon::None,
         "3",
         "",
         "95.00",
         "0"},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        w->blnPO = w->blnAdd = w->blnCorrection = false;
        w->setProperty("blnManualEntry", false);
        w->chkMultiple->setChecked(false);
        for (QLineEdit *box :
             {w->txtPONumber, w->txtRRNumber, w->txtWithdraw, w->txtUnitCost, w->txtProdName})
            box->clear();
        w->lblQtyOrdered->clear();
        road.shape(*w);
        ScriptedMessages messages;
        if (!road.message.isEmpty())
            messages.expect(road.icon, road.message, s("Zevororoz"));
        enterCode(road.code);
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(w->txtProdCode->text(), s(road.panelCode));
        EXPECT_EQ(w->txtWithdraw->text(), s(road.quantity));
        EXPECT_EQ(w->txtUnitCost->text(), s(road.unitCost));
        EXPECT_EQ(w->lblQtyOrdered->text(), s(road.ordered));
    }
}

TEST_F(LinesWindowTest, OrderLineFillsThePanelAndItsQuantities)
{
    w->blnPO = true;
    w->txtPONumber->setText(s("T-PO1"));
    enterCode("4");
    EXPECT_EQ(w->txtProdName->text(), s("CEFTRIAXONE 1G VIAL CEFTRIAXONE (AS SODIUM) 1 G POWDER "
                                        "FOR INJECTION, VIAL"));
    EXPECT_EQ(w->txtWithdraw->text(), s("15"));
    EXPECT_EQ(w->txtDeal1->text(), s("15"));
    EXPECT_EQ(w->txtPONumberMulti->text(), s("T-PO1"));
    EXPECT_EQ(w->lblQtyOrdered->text(), s("20"));
    EXPECT_EQ(w->lblStockQty->text(), s("0"));
    EXPECT_EQ(w->lblQtyPending->text(), s("20"));
    EXPECT_TRUE(w->chkRegular->isChecked());
    EXPECT_FALSE(w->chkVatInclusive->isChecked());
    EXPECT_TRUE(w->cmdOK->isEnabled());

    // An item the order does not carry reads 0 ordered, not the last item's figure.
    w->blnPO = false;
    w->setProperty("blnManualEntry", true);
    enterCode("5");
    EXPECT_EQ(w->txtProdCode->text(), s("5"));
    EXPECT_EQ(w->lblQtyOrdered->text(), s("0"));
    EXPECT_EQ(w->lblQtyPending->text(), s("0"));
}

} // namespace
