/*
 * Drives line entry in the purchase recording window against a fixture database and checks what
 * the panel, the line grid, the message boxes and the log table hold afterwards. The fixture
 * stores orders and receipts, builds the window and confirms its header, so a test starts with the
 * details open. Typically a test sets the mode flags and boxes, enters an item code to fill the
 * panel, has the amounts computed and commits the panel to the grid. Expected message boxes are
 * scripted before the call that raises them, and the object answering a modal dialog must be alive
 * during that call. Session settings, database rows and the grid's current row are shared state
 * that later steps depend on.
 */
#include "core/frminvvalidate.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/forms/windowregistry.h"
#include "receiving/frminvoicelist.h"
#include "receiving/frmpurchaserecording.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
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

// The trailing newline belongs to the expected text.
const QString kNotComplete = s("Purchase recording is not yet complete. RR might have Back "
                               "order. Please finish transaction first.\n");

// A new report of supplier 1 at the central supply warehouse, confirmed as a regular purchase,
// with two orders of the supplier and a posted receipt of the first, corrected once under
// another RR number.
class LinesWindowTest : public CoreDataTest
{
protected:
    // The steps depend on their order: the base fixture first, then the rows, then the window, and
    // the location and transaction type before the confirmation. A failed ASSERT here leaves SetUp
    // and the test body is not run, but TearDown still is.
    void SetUp() override
    {
        CoreDataTest::SetUp();
        session().ZevororozTypeRights = s("A");
        hospital().IsCanConvert = false;
        Connection &c = conn();
        // As the session loaded it: the line costs read the database's.
        c.execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 0"));
        // The figures are quantity, received, cost, VAT mark and discount. Item 4 of T-PO1 has 5
        // of its 20 already received, so 15 are proposed for receipt; item 3 has its whole 10
        // open. Item 4 is also on T-PO2 with another quantity and cost, which lets a test tell
        // which order a line was read from.
        addOrder("T-PO1", {{"3", 10, 0, 100, "Y", 10}, {"4", 20, 5, 68, "N", 0}});
        addOrder("T-PO2", {{"4", 8, 0, 70, "N", 0}});
        // RR-7 is posted and uncorrected. RR-8 appears twice, as the posted receipt 71 and as the
        // correction entry 72 without a status; that second header is what makes RR-8 count as
        // already corrected.
        c.execute(s("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
                    "SupplierID, TransNum, PONumber, Status, CorrectionEntry) VALUES (70, "
                    "'RR-7', 'PU', '1', '1', 'INV-7', 'T-PO1', 'P', 0), (71, 'RR-8', 'PU', '1', "
                    "'1', 'INV-8', 'T-PO1', 'P', 0), (72, 'RR-8', 'PU', '1', '1', 'INV-8', "
                    "'T-PO1', NULL, 1)"));
        // The net cost of the first line is 6 x 100 = 600, less 10 % = 540, plus 12 % VAT =
        // 604.80. The second line has neither discount nor VAT, so 2 x 100 stays 200.
        c.execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
                    "Packing, QtyOrdered, Discount, VAT, PONumber, TotalNetCost) VALUES (70, '3', "
                    "6, 100, 1, 10, 10, 12, 'T-PO1', 604.8), (71, '3', 2, 100, 1, 10, 0, 0, "
                    "'T-PO1', 200)"));

        // The registry hands out the window by name, and the cast gives null if the name yields
        // another class. The check that follows stops the set-up before the pointer is used.
        w = qobject_cast<frmPurchaseRecording *>(
            WindowRegistry::instance(s("frmPurchaseRecording")));
        ASSERT_NE(w, nullptr);
        // Zero stands for a report not yet saved. LineCommands sets 5 here to get the behaviour of
        // a saved one, where a deleted row is kept and marked.
        w->setProperty("RecordNumber", 0.0);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->cboLocation->setBoundText(s("1"));
        w->cboLocation->Tag = s("1");
        w->cboTransType->setBoundText(s("1"));
        w->cmdConfirm_Click();
        // Everything below works in the details frame, so a confirmation that did not open it ends
        // the set-up here instead of failing later in a less obvious place.
        ASSERT_TRUE(w->frmDetails->isEnabled());
        w->txtSupplierCode->setText(s("1"));
        w->blnNeedsPO = true;
    }
    // Takes the window down before the base fixture's own teardown, the reverse of the order in
    // SetUp. The pointer is still null if SetUp stopped before or at the cast, hence the test on
    // it.
    void TearDown() override
    {
        // Each test starts from a freshly built window.
        if (w) {
            w->close();
            delete w;
        }
        CoreDataTest::TearDown();
    }

    // One order line for addOrder. The quantity is what was ordered and received is the part
    // already delivered, so their difference is what a receipt proposes; withVat holds the stored
    // mark, Y or N.
    struct Line {
        const char *item;
        double quantity;
        double received;
        double cost;
        const char *withVat;
        double discount;
    };
    // Stores an open order for supplier 1 at location 1. The header has to go in first, because
    // each detail row takes its record number from a SELECT on that header: with no header of that
    // number the insert would add no row and report nothing. The number must also be unique, or a
    // line would be stored once per matching header. Packing is fixed at 1, so the order's units
    // are pieces.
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
        // Setting the text does not make the box lose focus, so the check that runs on leaving it
        // is called by hand. Its cancel answer is dropped; callers judge the outcome by the boxes
        // and the messages.
        w->txtProdCode->setText(s(code));
        bool cancel = false;
        w->ProdCodeValidate(cancel);
    }
    // Lines start at row 1 of the grid, so cell(1, col) reads the first one.
    QString cell(int row, int col) const { return w->grdDetails->TextMatrix(row, col); }

    frmPurchaseRecording *w = nullptr;
};

// Runs one window through the ways an item code can be resolved: from one order, from the picked
// row of several, from a posted receipt being corrected, and from a barcode with no order. The
// expected quantity and cost differ between sources, so a lookup in the wrong place shows up in
// the figures.
TEST_F(LinesWindowTest, CodeEntryOnEachRoad)
{
    struct Road {
        const char *what;
        // Puts the window into the mode of this case. It runs after the common reset, so it need
        // only set what differs from an empty panel.
        std::function<void(frmPurchaseRecording &)> shape;
        const char *code;
        // Empty: no box expected.
        QString message;
        // MsgIcon::None does not mean that no box is expected, since the "already corrected"
        // message has no icon either. The message text alone decides that.
        MsgIcon icon;
        // The code left in the box afterwards. It differs from the typed one for a barcode:
        // 4809999000031 ends as item 3.
        const char *panelCode;
        const char *quantity;
        const char *unitCost;
        // An empty string means the label was left untouched, whereas "0" means the lookup ran and
        // found nothing ordered. The label is cleared before each case so that the two can be told
        // apart.
        const char *ordered;
    };
    // The returned function outlives this call, so it captures the pointer by value. The pointer
    // itself stays valid because the callers pass string literals.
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
    // On T-PO1 item 3 proposes 10 - 0 = 10 at 100.00. Item 5 is not on that order, so its code
    // stays in the box with 0 ordered and the reminder is shown. A correction proposes the 6 of
    // receipt RR-7 instead, and shows the 10 ordered only when the order number is given too.
    const Road roads[] = {
        {"one order", onOrder("T-PO1"), "3", {}, MsgIcon::None, "3", "10", "100.00", "10"},
        {"one order, item not on it", onOrder("T-PO1"), "5", kNotComplete, MsgIcon::Information,
         "5", "", "", "0"},
        {"several orders: the order of the picked-orders row",
         [](frmPurchaseRecording &f) {
             // The number box holds no real order number here; the order comes from the current
             // row of the order grid. Item 4 must therefore show the 8 at 70.00 of T-PO2, not the
             // 15 at 68.00 that T-PO1 would give.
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
             // No order number is set, so the refusal has to come from the RR number alone, with
             // several orders ticked.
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
        // The cases share one window. A flag left on by the previous case would send this one down
        // another road, so each is switched off before the case shapes the window.
        w->blnPO = w->blnAdd = w->blnCorrection = false;
        w->setProperty("blnManualEntry", false);
        w->chkMultiple->setChecked(false);
        // The refused cases expect empty boxes, which would prove nothing if figures of the
        // previous case were still in them. The code box is not in the list because enterCode
        // overwrites it.
        for (QLineEdit *box :
             {w->txtPONumber, w->txtRRNumber, w->txtWithdraw, w->txtUnitCost, w->txtProdName})
            box->clear();
        w->lblQtyOrdered->clear();
        road.shape(*w);
        ScriptedMessages messages;
        if (!road.message.isEmpty())
            messages.expect(road.icon, road.message, s("Zevororoz"));
        enterCode(road.code);
        // A scripted message that was not shown stays pending, so zero proves that the expected
        // box did appear.
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(w->txtProdCode->text(), s(road.panelCode));
        EXPECT_EQ(w->txtWithdraw->text(), s(road.quantity));
        EXPECT_EQ(w->txtUnitCost->text(), s(road.unitCost));
        EXPECT_EQ(w->lblQtyOrdered->text(), s(road.ordered));
    }
}

// Item 4 of T-PO1 has 20 ordered and 5 received. The quantity and deal boxes are proposed as 20 -
// 5 = 15, while the ordered and pending labels both read 20.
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
    // The line was ordered with the VAT mark N, so the box must be unticked;
    // UpdateListWritesTheRowWithMarksStatusAndColour covers item 3, ordered with Y.
    EXPECT_FALSE(w->chkVatInclusive->isChecked());
    EXPECT_TRUE(w->cmdOK->isEnabled());

    // An item the order does not carry reads 0 ordered, not the last item's figure.
    w->blnPO = false;
    // With the order switched off, manual entry lets an item be entered without one. The labels
    // still hold the 20 of item 4 at this point, so reading 0 proves they were rewritten.
    w->setProperty("blnManualEntry", true);
    enterCode("5");
    EXPECT_EQ(w->txtProdCode->text(), s("5"));
    EXPECT_EQ(w->lblQtyOrdered->text(), s("0"));
    EXPECT_EQ(w->lblQtyPending->text(), s("0"));
}

// Loads the first line back into the panel, as a double click on it does.
void loadFirstLine(frmPurchaseRecording &f)
{
    // The double-click handler takes its line from the grid's current row, so the row has to be
    // set first.
    f.grdDetails->setRow(1);
    f.grdDetails_DblClick();
}

// The colour is read from the current cell, so this moves the grid's selection to the given row
// and column 3. Check the current row before calling it, and set the row again before any command
// that acts on it.
qint64 rowColour(FlexGrid &grid, int row)
{
    grid.setRow(row);
    grid.setCol(3);
    return grid.CellBackColor();
}

// The order line of item 3 in the panel, costed as its boxes would be once left.
void takeOrderLine(frmPurchaseRecording &f)
{
    // The order mode and number must be in place before the code is checked, because the check
    // looks the item up there.
    f.blnPO = true;
    f.blnNewItem = true;
    f.txtPONumber->setText(s("T-PO1"));
    f.txtProdCode->setText(s("3"));
    bool cancel = false;
    f.ProdCodeValidate(cancel);
    // The amounts are normally recomputed as boxes are left, which setText does not cause. Both
    // calculations are therefore called by hand, after the code check has filled the quantity,
    // cost and discount they work from.
    f.ComputeNetAmount();
    f.computeGrossAmount();
}

// Follows one order line through the whole round: from the order into the panel, from the panel
// into the grid, and back into the panel by a double click.
TEST_F(LinesWindowTest, UpdateListWritesTheRowWithMarksStatusAndColour)
{
    setSwitch("89", true);
    takeOrderLine(*w);
    // The line itself is VAT inclusive. With the same mark for the master file no question about
    // retagging comes up; VatRetaggingIsLoggedOnlyForAnAcceptedLine sets N to provoke it.
    w->txtMasterFileVat->setText(s("Y"));
    ScriptedMessages messages;
    messages.expect(MsgIcon::Information,
                    s("Reminder! Selling Price for this item have increased."), s("Zevororoz"));
    w->cmdOK_Click();
    EXPECT_EQ(messages.pending(), 0);
    const struct {
        int col;
        const char *text;
    } cells[] = {
        {colCode, "3"},
        {colQtyReceived, "10"},
        {colListCost, "100.00"},
        {colTotalCost, "900.00"},
        {colNetCost, "90.00"},
        {colDiscount, "10"},
        {colVAT, "12"},
        {colVatInclusive, "Y"},
        {colRegularMark, "*"},
        {colFreeGoodsMark, ""},
        {colPriceStatus, "I"},
        {colUpdateAllLoc, "N"},
        {colPONumber, "T-PO1"},
        {colQtyOrdered, "10"},
        {colOldListCost, "100"},
        {colSellingPriceOut, "0"},
        {colBackOrder, "0"},
        {colDeal2, "0"},
        {colTotGrossAmount, "1,000.00"},
        {colGrossAmt, "100.00"},
    };
    for (const auto &c : cells)
        EXPECT_EQ(cell(1, c.col), s(c.text)) << c.col;
    // A new blank line follows the order's line, and ADD does not add a second one.
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->Row(), 2);
    EXPECT_TRUE(w->txtProdCode->text().isEmpty());
    EXPECT_EQ(w->txtTotalCounter->text(), s("900.00"));
    // The counter gives the current line and the number of lines, the blank one included: 2/2
    // after the update, and 1/2 once the first line is loaded back.
    EXPECT_EQ(w->txtLineCounter->text(), s("2/2"));
    // This comes after the check of the current row because rowColour moves the selection.
    EXPECT_EQ(rowColour(*w->grdDetails, 1), ColorNumber::rgb(192, 255, 192));

    // The line comes back into the panel as it was written.
    loadFirstLine(*w);
    EXPECT_EQ(w->txtProdCode->text(), s("3"));
    EXPECT_EQ(w->txtWithdraw->text(), s("10"));
    EXPECT_EQ(w->txtVAT->text(), s("12"));
    EXPECT_TRUE(w->chkVatInclusive->isChecked());
    EXPECT_TRUE(w->chkRegular->isChecked());
    // An expiry that was not entered reads as the bare mask with its separators, not as an empty
    // string.
    EXPECT_EQ(w->txtExpiration->Text(), s("  /  /    "));
    EXPECT_EQ(w->txtTotalCost->text(), s("900.00"));
    EXPECT_EQ(w->lblUpdateAllLocations->text(), s("N"));
    EXPECT_EQ(w->txtLineCounter->text(), s("1/2"));
}

// Twenty of item 4 ordered come in as two lots, 12 and then 8: both lines owe nothing more, and
// taking the second line out leaves the first owing its 8 again.
TEST_F(LinesWindowTest, LinesOfOneOrderLineShareItsBackOrder)
{
    // Enters one lot of item 4 as a new line. The quantity check is called by hand since it works
    // out the back order, and it has to run before the update copies the panel into the grid.
    const auto enter = [&](const char *lot, const char *quantity) {
        ScriptedMessages none;
        w->blnPO = true;
        w->blnNewItem = true;
        w->txtPONumber->setText(s("T-PO1"));
        enterCode("4");
        w->txtLotNumber->setText(s(lot));
        w->txtWithdraw->setText(s(quantity));
        bool cancel = false;
        w->txtWithdraw_Validate(cancel);
        // A fatal assertion inside a lambda leaves only the lambda, not the test. The checks after
        // each call are what notice a lot that did not reach the grid.
        ASSERT_FALSE(cancel);
        w->cmdOK_Click();
    };
    // After the first lot 20 - 12 = 8 are owed. The second lot brings 20 - 12 - 8 = 0, and that
    // has to be written to the earlier line as well as to its own.
    enter("A", "12");
    EXPECT_EQ(cell(1, colBackOrder), s("8"));
    enter("B", "8");
    ASSERT_EQ(cell(2, colCode), s("4"));
    EXPECT_EQ(cell(1, colBackOrder), s("0"));
    EXPECT_EQ(cell(2, colBackOrder), s("0"));

    // The delete command works on the current row, which has moved on since lot B was added.
    w->grdDetails->setRow(2);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, s("Are you sure to delete this item?"), s("Zevororoz"),
                        MsgAnswer::Yes);
        w->cmdDelete_Click();
    }
    EXPECT_EQ(cell(1, colBackOrder), s("8"));
}

// Clicks update twice with the same answer to the retagging question. The first click fails on the
// quantity and must leave no log entry and no line; the second goes through and must leave exactly
// one entry.
TEST_F(LinesWindowTest, VatRetaggingIsLoggedOnlyForAnAcceptedLine)
{
    takeOrderLine(*w);
    w->txtMasterFileVat->setText(s("N"));
    const QString question = s("This item is VAT EXEMPT in the master file. Do you wish to TAG "
                               "this item as VAT INCLUSIVE?");
    // Answers the validation dialog with an employee number and accepts it. It stays in force to
    // the end of the test, so it covers both clicks. The static_cast is unchecked, so no other
    // kind of dialog may open in that time.
    ModalScript validation([](QDialog &dlg) {
        auto &v = static_cast<frmInvValidate &>(dlg);
        v.EmployeeNo = s("SUPER");
        v.accept();
    });
    // The blank after the 3 in the pattern keeps out log entries of items whose number merely
    // begins with 3, such as 30.
    const auto logged = [this] {
        return conn()
            .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE 'Item : 3 %'"))
            .toInt();
    };
    {
        // Zero makes the line fail after the retagging question has already been answered with
        // Yes, which is the case where a log entry written too early would be left behind.
        w->txtWithdraw->setText(s("0"));
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, question, s("Update Confirmation"), MsgAnswer::Yes)
            .expect(MsgIcon::Information, s("Quantity is required."), s("Zevororoz"));
        w->cmdOK_Click();
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(logged(), 0);
        EXPECT_TRUE(cell(1, colCode).isEmpty());
    }
    w->txtWithdraw->setText(s("10"));
    // Set again so that the second click raises the same question, whatever the first one left in
    // this box.
    w->txtMasterFileVat->setText(s("N"));
    ScriptedMessages messages;
    messages.expect(MsgIcon::Question, question, s("Update Confirmation"), MsgAnswer::Yes);
    w->cmdOK_Click();
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(conn()
                  .scalar(s("SELECT Remarks FROM tbInvUserLog WHERE Remarks LIKE 'Item : 3 %'"))
                  .toString(),
              s("Item : 3 was changed from VAT EXEMPT to VAT INCLUSIVE. / Update List was "
                "clicked by :ADMIN / the Account that used to save was : SUPER / Transnum :  / "
                "PONUM: T-PO1"));
    // The employee who validated the change is kept with the line as well as in the log.
    EXPECT_EQ(cell(1, colVatUserValidate), s("SUPER"));
    EXPECT_EQ(cell(1, colVAT), s("12"));
}

// Covers deleting a line, removing an order and adding a line. What a deletion does depends on the
// report: an unsaved one loses the row, a saved one keeps it marked.
TEST_F(LinesWindowTest, LineCommands)
{
    FlexGrid &g = *w->grdDetails;
    // Rebuilds the grid for the next step. Shrinking to one row first drops the old lines with
    // their marks. The codes are the row numbers, so a check can tell which line moved, and the
    // first line is left as the current one. The row count includes row 0, so one total needs 2
    // rows.
    const auto fill = [&](int rows, std::initializer_list<const char *> totals) {
        g.setRows(1);
        g.setRows(rows);
        int r = 1;
        for (const char *total : totals) {
            g.setTextMatrix(r, colCode, QString::number(r));
            g.setTextMatrix(r, colTotalCost, s(total));
            ++r;
        }
        g.setRow(1);
    };
    const QString ask = s("Are you sure to delete this item?");

    // The only line of a new report goes.
    fill(2, {"50"});
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, ask, s("Zevororoz"), MsgAnswer::Yes);
        w->cmdDelete_Click();
    }
    // The grid still has two rows: a blank line is left in place of the deleted one, and
    // TheresEntry does not count it.
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_FALSE(w->TheresEntry());
    EXPECT_EQ(w->txtTotalCounter->text(), s("0.00"));

    // A new report loses the row, the next moving up; a No changes nothing.
    fill(4, {"10", "20", "30"});
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, ask, s("Zevororoz"), MsgAnswer::No);
        w->cmdDelete_Click();
    }
    EXPECT_EQ(g.Rows(), 4);
    // Deleting the middle line moves the third into row 2, and the total becomes 10 + 30 = 40.00.
    g.setRow(2);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, ask, s("Zevororoz"), MsgAnswer::Yes);
        w->cmdDelete_Click();
    }
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(cell(2, colCode), s("3"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("40.00"));

    // A saved report keeps the row, marked and hidden, out of the total.
    w->setProperty("RecordNumber", 5.0);
    fill(3, {"10", "20"});
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, ask, s("Zevororoz"), MsgAnswer::Yes);
        w->cmdDelete_Click();
    }
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(cell(1, colDeletedMark), s("X"));
    // The row is hidden by a height of 0, so the row count does not tell how many lines are still
    // in force; the X mark does. Only the 20 of the second line is left in the total.
    EXPECT_EQ(g.RowHeight(1), 0);
    EXPECT_EQ(w->txtTotalCounter->text(), s("20.00"));
    EXPECT_TRUE(w->TheresEntry());

    // Remove PO marks the lines of exactly that order and drops it from the order list.
    fill(4, {"10", "20", "30"});
    g.setTextMatrix(1, colPONumber, s("PO-A"));
    g.setTextMatrix(2, colPONumber, s(" PO-A"));
    g.setTextMatrix(3, colPONumber, s("PO-B"));
    w->grdPO->setRows(3);
    w->grdPO->setTextMatrix(1, 0, s("PO-A"));
    w->grdPO->setTextMatrix(2, 0, s("PO-B"));
    w->grdPO->setRow(1);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, ask, s("Zevororoz"), MsgAnswer::Yes);
        w->cmdDeletePO_Click();
    }
    EXPECT_EQ(cell(1, colDeletedMark), s("X"));
    EXPECT_TRUE(cell(2, colDeletedMark).isEmpty());
    // The order grid keeps its three rows although PO-A is gone: PO-B has moved up into row 1.
    EXPECT_EQ(w->grdPO->Rows(), 3);
    EXPECT_EQ(w->grdPO->TextMatrix(1, 0), s("PO-B"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("50.00"));
    fill(3, {"10", "20"});

    // ADD reuses a blank last row and appends one after a filled row.
    w->cmdAdd_Click();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Row(), 3);
    w->cmdAdd_Click();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_TRUE(w->blnNewItem);
}

// Uses real key and mouse events, so unlike the other entry tests it depends on the checks being
// wired to the boxes and running as the focus moves on.
TEST_F(LinesWindowTest, OneLineEnteredByKeys)
{
    w->setProperty("blnManualEntry", true);
    w->chkManual->setChecked(true);
    w->activateWindow();
    // Keyboard focus is only given to widgets of the active window, so without waiting for
    // activation the focus check below could fail for reasons outside the code.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->cmdAdd_Click();
    ASSERT_TRUE(w->txtProdCode->hasFocus());
    ScriptedMessages messages;
    QTest::keyClicks(w->txtProdCode, s("4809999000048"));
    QTest::keyClick(w->txtProdCode, Qt::Key_Return);
    EXPECT_EQ(w->txtProdCode->text(), s("4"));
    // The barcode resolves to item 4 at 68.00. The 5 typed next is reformatted to 5.00 when the
    // box is left, and 5 x 68.00 makes the 340.00 expected from here on.
    EXPECT_EQ(w->txtUnitCost->text(), s("68.00"));
    QTest::mouseClick(w->txtWithdraw, Qt::LeftButton);
    QTest::keyClicks(w->txtWithdraw, s("5"));
    QTest::keyClick(w->txtWithdraw, Qt::Key_Return);
    EXPECT_EQ(w->txtWithdraw->text(), s("5.00"));
    EXPECT_EQ(w->txtTotalCost->text(), s("340.00"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(messages.pending(), 0);
    EXPECT_EQ(cell(1, colCode), s("4"));
    EXPECT_EQ(cell(1, colQtyReceived), s("5.00"));
    EXPECT_EQ(cell(1, colTotalCost), s("340.00"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("340.00"));
    // Saves a picture only when the variable names a folder. No check depends on it, and a failed
    // save goes unnoticed.
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        loadFirstLine(*w);
        w->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(s("frmPurchaseRecording_lines.png")));
    }
}

// Items 3 and 4 serve as opposites: the rows below give item 3 a transfer code and a kit, and both
// options must show for it and be hidden again for item 4.
TEST_F(LinesWindowTest, TransferAndKitOptions)
{
    conn().execute(
        s("UPDATE tbInvent SET TransCode = '5' WHERE ItemID = '3' AND LocationID = '1'"));
    conn().execute(s("INSERT INTO tbInvKit (KitID, Kit) VALUES ('77', 'SUTURE SET')"));
    conn().execute(s("UPDATE tbInvMaster SET KitID = '77' WHERE ItemID = '3'"));
    const struct {
        const char *what;
        const char *client;
        bool canConvert;
        bool shown;
        bool ticked;
    } cases[] = {
        {"converting hospital", "DEMO", true, true, false},
        {"client that ticks it at once", "KPE", true, true, true},
        {"no conversion: the option stays as it was", "DEMO", false, false, false},
    };
    // Ticking the option asks for the target location; the user closes the picker.
    int targetPicks = 0;
    ModalScript closing([&](QDialog &d) {
        ++targetPicks;
        d.reject();
    });
    // The cases share one window, and the hospital's client name and conversion setting decide
    // together whether the transfer option is shown and whether it is ticked at once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        hospital().ClientName = s(c.client);
        // The database's setting decides, whatever the session loaded.
        hospital().IsCanConvert = !c.canConvert;
        // An update that touched no row would leave the old setting in force and the case would
        // test nothing, so the row count is checked.
        ASSERT_GT(conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                                 {{s("v"), c.canConvert ? 1 : 0}}),
                  0);
        // The last case expects the option to stay as it was, so a known state, hidden and
        // unticked, is set before each case. This also takes back the tick of the second case.
        w->chkTransfer->setVisible(false);
        w->chkTransfer->setChecked(false);
        w->CheckTranscode(s("3"), s("1"));
        EXPECT_EQ(w->chkTransfer->isVisibleTo(w), c.shown);
        EXPECT_EQ(w->chkTransfer->isChecked(), c.ticked);
        // The code is kept even when the option is not shown, so it cannot be used to tell whether
        // a transfer is offered.
        EXPECT_EQ(w->property("strTranscode").toString(), s("5"));
        if (c.shown) {
            EXPECT_EQ(w->chkTransfer->text(), s("Transfer into Code: (5) OMEPRAZOLE 40MG VIAL"));
        }
    }
    // Only the second case ticks the option, so the target location is asked for exactly once;
    // showing the option does not ask for it.
    EXPECT_EQ(targetPicks, 1);
    hospital().ClientName = s("DEMO");
    w->CheckTranscode(s("4"), s("1"));
    EXPECT_FALSE(w->chkTransfer->isVisibleTo(w));
    EXPECT_TRUE(w->property("strTranscode").toString().isEmpty());

    w->CheckKitConvert(s("3"));
    EXPECT_TRUE(w->chkKit->isVisibleTo(w));
    EXPECT_EQ(w->chkKit->text(), s("Convert Kit: SUTURE SET"));
    w->CheckKitConvert(s("4"));
    EXPECT_FALSE(w->chkKit->isVisibleTo(w));
}

// A correction's RR # typed by the clerk is taken as the picker takes it: the invoice's posted
// receipt under that number is the one corrected, and a code typed then comes from it; a number
// that is no posted receipt of the invoice is refused with a word and the box emptied.
TEST_F(LinesWindowTest, CorrectionTakesATypedRRNumber)
{
    w->txtDocNum->setText(s("INV-7"));
    {
        // Takes the first invoice in the picker through its own select command, so the window is
        // put into correction mode by the normal route and not by setting the flag.
        ModalScript picking([](QDialog &d) {
            auto &picker = static_cast<frmInvoiceList &>(d);
            picker.flexMSHInvoice->setRow(1);
            picker.cmdSelect_Click();
        });
        w->cmdInvoice_Click();
    }
    ASSERT_TRUE(w->blnCorrection);
    ASSERT_EQ(w->txtDocNum->text(), s("INV-7"));
    // RR-8 is a posted receipt, but of invoice INV-8, so it is refused here like a number that is
    // no receipt of this invoice. RR-7 comes last on purpose: the code entered after the loop
    // needs an accepted receipt.
    const struct {
        const char *typed, *kept, *message;
    } cases[] = {
        {"RR-8", "", "RR # RR-8 is not a posted receipt of invoice INV-7."},
        {"PH1", "", "RR # PH1 is not a posted receipt of invoice INV-7."},
        {"RR-7", "RR-7", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The record number is emptied as well, so the 70 expected for RR-7 can only come from
        // this check.
        w->txtInvoiceRecNum->clear();
        w->txtRRNumber->clear();
        // Typed with key events, so the test also shows that the box takes keyboard input in
        // correction mode.
        QTest::keyClicks(w->txtRRNumber, s(c.typed));
        EXPECT_EQ(w->txtRRNumber->text(), s(c.typed));
        ScriptedMessages messages;
        // An empty message means the number is accepted. The pointer is never null in this table,
        // so the first character is tested.
        if (*c.message)
            messages.expect(MsgIcon::None, s(c.message), s("Zevororoz"));
        bool cancel = false;
        w->txtRRNumber_Validate(cancel);
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(cancel, *c.message != 0);
        EXPECT_EQ(w->txtRRNumber->text(), s(c.kept));
        EXPECT_EQ(w->txtInvoiceRecNum->text(), *c.message ? QString() : s("70"));
    }
    ScriptedMessages none;
    enterCode("3");
    EXPECT_EQ(w->txtProdCode->text(), s("3"));
    EXPECT_EQ(w->txtWithdraw->text(), s("6"));
}

TEST_F(LinesWindowTest, CorrectionLinePickedFromTheReceipt)
{
    w->blnCorrection = true;
    w->txtPONumber->setText(s("T-PO1"));
    w->txtRRNumber->setText(s("RR-7"));
    // An item and a lot unrelated to the receipt, so that any change made by the closed picker can
    // be seen.
    w->txtProdCode->setText(s("9"));
    w->txtLotNumber->setText(s("OLD"));

    // Closed without a choice: nothing in the panel changes.
    {
        // Besides closing the picker this checks what the window handed it: purchase mode, search
        // off, the summary code and the RR number. The block ends the script before the next one
        // is created.
        ModalScript closing([](QDialog &d) {
            auto &picker = static_cast<frmInvoiceList &>(d);
            EXPECT_TRUE(picker.frmPurchase);
            EXPECT_FALSE(picker.EnableSearch);
            EXPECT_EQ(picker.SummaryCode, s("PU"));
            EXPECT_EQ(picker.RRNumber, s("RR-7"));
            d.reject();
        });
        w->cmdCode_Click();
    }
    EXPECT_EQ(w->txtProdCode->text(), s("9"));
    EXPECT_EQ(w->txtLotNumber->text(), s("OLD"));

    // A line without an expiry asks for one and leaves the box open.
    ModalScript picking([](QDialog &d) {
        // The fields are filled directly and the dialog accepted, so this tests what the window
        // does with a choice, not how the picker makes one. The expiry is left out to bring up the
        // request for it.
        auto &picker = static_cast<frmInvoiceList &>(d);
        picker.ItemID = s("3");
        picker.RRNumber = s("RR-7");
        picker.LotNumber = s("L-42");
        picker.Packing = 1;
        picker.RecordNumber = 70;
        d.accept();
    });
    ScriptedMessages messages;
    messages.expect(MsgIcon::Information,
                    s("No expiration date was recorded.  Please enter correct expiration date."),
                    s("Zevororoz"));
    w->cmdCode_Click();
    EXPECT_EQ(messages.pending(), 0);
    EXPECT_EQ(w->txtProdCode->text(), s("3"));
    // The script passes no quantity; the 6 is that of the posted line of record 70.
    EXPECT_EQ(w->txtWithdraw->text(), s("6"));
    EXPECT_EQ(w->txtDeal1->text(), s("6"));
    EXPECT_EQ(w->txtLotNumber->text(), s("L-42"));
    EXPECT_TRUE(w->txtExpiration->isEnabled());
    EXPECT_EQ(w->txtInvoiceRecNum->text(), s("70"));
}

// A receipt of 10 boxes of 12 corrected: "Posted" counts its boxes, the unit the quantity box
// takes, so 11 is refused and the whole 10 may be taken back.
TEST_F(LinesWindowTest, CorrectionCountsTheReceiptsUnits)
{
    conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
                     "SupplierID, TransNum, Status, CorrectionEntry) VALUES (73, 'RR-9', 'PU', "
                     "'1', '1', 'INV-9', 'P', 0)"));
    // Ten boxes of 12 at 1,140 each make 11,400. Counted in pieces the receipt would be 120, so a
    // label reading 10 shows that boxes are counted.
    conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
                     "Packing, TotalNetCost) VALUES (73, '3', 10, 1140, 12, 11400)"));
    // Far more than the 120 pieces of the receipt, so the balance on hand cannot be the reason for
    // a refusal and only the received quantity is tested.
    conn().execute(s("UPDATE tbInvent SET OnHand = 500 WHERE ItemID = '3' AND LocationID = '1'"));
    w->blnCorrection = true;
    w->txtRRNumber->setText(s("RR-9"));
    w->txtDocNum->setText(s("INV-9"));
    enterCode("3");
    EXPECT_EQ(w->lblStockQty->text(), s("10"));
    for (const char *typed : {"11", "10"}) {
        // The loop variable is a plain character pointer; comparing it directly would compare
        // addresses and not the text.
        const bool above = QLatin1String(typed) == QLatin1String("11");
        ScriptedMessages messages;
        if (above)
            messages.expect(MsgIcon::Information,
                            s("Correction quantity is greater than quantity received."),
                            s("Zevororoz"));
        w->txtWithdraw->setText(s(typed));
        bool cancel = false;
        w->txtWithdraw_Validate(cancel);
        EXPECT_EQ(messages.pending(), 0) << typed;
        EXPECT_EQ(cancel, above) << typed;
    }
}

// Another workstation changed "Can Convert" after this one opened the window: the prices the
// line proposes and a correction's check of the on hand follow the database, not the session.
// Where locations keep their own average the prices rest on the line's cost (90.00), else on
// the item's average (60.00), 50 % on either. A receipt of 10 boxes of 12 corrected at a
// location holding 60: stocked as entered the 10 may go back; stocked in pieces they are 120.
TEST_F(LinesWindowTest, LineChecksFollowCanConvertAsTheDatabaseHoldsIt)
{
    conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
                     "SupplierID, TransNum, Status, CorrectionEntry) VALUES (73, 'RR-9', 'PU', "
                     "'1', '1', 'INV-9', 'P', 0)"));
    conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
                     "Packing, TotalNetCost) VALUES (73, '3', 10, 1140, 12, 11400)"));
    // 60 lies between the 10 boxes as entered and the 120 pieces they hold, so the same quantity
    // passes or fails by the unit that stock is kept in.
    conn().execute(s("UPDATE tbInvent SET OnHand = 60 WHERE ItemID = '3' AND LocationID = '1'"));
    // With no rounding set for either price, the marked-up figures can be compared exactly.
    workstation().InPatientRounding = 0;
    workstation().OutPatientRounding = 0;
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "ticked on elsewhere" : "unticked elsewhere");
        // The session is given the opposite of the stored value, so code that still read the
        // session would fail in both rounds.
        hospital().IsCanConvert = !stored;
        ASSERT_GT(conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                                 {{s("v"), stored ? 1 : 0}}),
                  0);

        w->blnCorrection = false;
        w->txtProdCode->setText(s("3"));
        w->txtUnitCost->setText(s("90"));
        w->txtListCost->setText(s("100"));
        // setNumber stores the figure along with the text shown, which setText alone would not do.
        BoxValue::setNumber(w->txtAverageCost, 60, s("60.00"));
        w->setProperty("dblMarkupIn", 50.0);
        w->setProperty("dblMarkupOut", 50.0);
        w->setProperty("dblSellingPriceIn", 0.0);
        w->setProperty("dblSellingPriceOut", 0.0);
        QString status;
        double priceIn = 0, priceOut = 0;
        {
            RecordedMessages messages;
            w->SetAllLocations(status, priceIn, priceOut, QString());
        }
        // With the setting on, the 50 % goes on the line's cost: 90 x 1.5 = 135. With it off it
        // goes on the average: 60 x 1.5 = 90, which only happens to equal the line's cost.
        EXPECT_DOUBLE_EQ(priceOut, stored ? 135 : 90);
        EXPECT_DOUBLE_EQ(priceIn, stored ? 135 : 90);

        w->blnCorrection = true;
        w->txtRRNumber->setText(s("RR-9"));
        w->txtDocNum->setText(s("INV-9"));
        enterCode("3");
        // The on-hand check below is decided by the packing, so it is settled first that the
        // receipt's 12 reached the panel.
        ASSERT_DOUBLE_EQ(BoxValue::number(w->txtNewPacking), 12);
        ScriptedMessages messages;
        // With the setting off the 10 boxes count as 10 x 12 = 120 pieces against 60 on hand and
        // are refused. With it on they count as 10 and pass without a message.
        if (!stored)
            messages.expect(MsgIcon::Information,
                            s("Correction quantity is greater than balance on hand."),
                            s("Zevororoz"));
        w->txtWithdraw->setText(s("10"));
        bool cancel = false;
        w->txtWithdraw_Validate(cancel);
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(cancel, !stored);
    }
}

// An order of 20 with a deal of 2 free: ordered, pending, the quantity typed and the back order
// count the order's units whatever the packing and however receipts are stocked, so one more
// than the order and its free goods is refused.
TEST_F(LinesWindowTest, ReceiptAboveTheOrderIsRefusedInTheOrdersUnit)
{
    conn().execute(s("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, OrderStatus) "
                     "VALUES ('T-PO3', '1', '1', 'U')"));
    for (const double packing : {1.0, 100.0}) {
        for (const bool isCanConvert : {false, true}) {
            SCOPED_TRACE(QStringLiteral("packing %1, IsCanConvert %2")
                             .arg(packing)
                             .arg(isCanConvert)
                             .toStdString());
            hospital().IsCanConvert = isCanConvert;
            // The order line is stored afresh for each combination; without the delete the order
            // would carry item 6 several times.
            conn().execute(s("DELETE FROM tbInvPODetails WHERE PONumber = 'T-PO3'"));
            conn().execute(
                s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, "
                  "Quantity, Free, QuantityRecv, UnitCost, WithVAT, Discount, Packing) SELECT "
                  "RecordNumber, PONumber, '6', 'U', 20, 2, 0, 1.8, 'N', 0, :p FROM "
                  "tbInvPOHeader WHERE PONumber = 'T-PO3'"),
                {{s("p"), packing}});
            conn().execute(s("UPDATE tbInvMaster SET Packing = :p WHERE ItemID = '6'"),
                           {{s("p"), packing}});
            w->blnPO = true;
            w->txtPONumber->setText(s("T-PO3"));
            // Emptied so that the packing of the previous combination does not carry over into
            // this one.
            w->txtNewPacking->clear();
            enterCode("6");
            // 20 ordered plus 2 free make 22, also with a packing of 100: no conversion into
            // pieces may show here.
            EXPECT_EQ(w->lblQtyOrdered->text(), s("22"));
            EXPECT_EQ(w->lblQtyPending->text(), s("22"));
            for (const char *typed : {"23", "22"}) {
                const bool above = QLatin1String(typed) == QLatin1String("23");
                ScriptedMessages messages;
                if (above)
                    messages.expect(MsgIcon::Information, s("Quantity exceeds Quantity Pending."),
                                    s("Zevororoz"));
                w->txtWithdraw->setText(s(typed));
                bool cancel = false;
                w->txtWithdraw_Validate(cancel);
                EXPECT_EQ(messages.pending(), 0) << typed;
                EXPECT_EQ(cancel, above) << typed;
                // A refused quantity goes back to 0, and the back order with it.
                if (above)
                    EXPECT_EQ(w->txtWithdraw->text(), s("0"));
                // The refused 23 leaves a quantity of 0, so 22 - 0 = 22 are still owed; the
                // accepted 22 leaves 0.
                EXPECT_EQ(w->txtBackOrder->text(), s(above ? "22" : "0")) << typed;
            }
        }
    }
}

// The cases run in order on one panel and build on each other. Item 4 starts at 15 x 68.00 =
// 1,020.00, and the list cost of 60 accepted in the second case carries through to the end.
TEST_F(LinesWindowTest, FieldChecksWriteBackAndRecost)
{
    w->blnPO = true;
    w->txtPONumber->setText(s("T-PO1"));
    enterCode("4");
    const struct {
        const char *what;
        QLineEdit *box;
        std::function<void(bool &)> check;
        const char *typed;
        // Null when no error message is expected.
        const char *message;
        bool cancel;
        // The text of the checked box afterwards: reformatted, corrected or, for the list cost
        // that is no number, left as typed.
        const char *after;
        // The line's total after the check. A list cost of 60 makes it 15 x 60 = 900.00, and the
        // final quantity 12 x 60 = 720.00. The refused 21 puts the quantity box to 0 but leaves
        // the total at 900.00, so a refused entry is not recosted.
        const char *totalNet;
    } cases[] = {
        {"list cost missing", w->txtUnitCost, [this](bool &c) { w->txtUnitCost_Validate(c); },
         "abc", "List Cost is required.", true, "abc", "1,020.00"},
        {"list cost formatted and recosted", w->txtUnitCost,
         [this](bool &c) { w->txtUnitCost_Validate(c); }, "60", nullptr, false, "60.00", "900.00"},
        {"negative discount", w->txtDiscount, [this](bool &c) { w->txtDiscount_Validate(c); }, "-3",
         nullptr, false, "0", "900.00"},
        {"deal rounded", w->txtDeal1, [this](bool &c) { w->txtDeal1_Validate(c); }, "1.6", nullptr,
         false, "2", "900.00"},
        {"quantity above what is pending", w->txtWithdraw,
         [this](bool &c) { w->txtWithdraw_Validate(c); }, "21",
         "Quantity exceeds Quantity "
         "Pending.",
         true, "0", "900.00"},
        {"quantity within the order", w->txtWithdraw,
         [this](bool &c) { w->txtWithdraw_Validate(c); }, "12", nullptr, false, "12.00", "720.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.box->setText(s(c.typed));
        ScriptedMessages messages;
        if (c.message)
            messages.expect(MsgIcon::Information, s(c.message), s("Zevororoz"));
        // The list cost differs from the item's: the user confirms it.
        if (c.box == w->txtUnitCost && !c.message)
            messages.expect(MsgIcon::Question,
                            s("Reminder! The List Cost has been changed from the previous "
                              "delivery. Are you certain that it is correct?"),
                            s("Zevororoz"), MsgAnswer::Yes);
        bool cancel = false;
        c.check(cancel);
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(c.box->text(), s(c.after));
        EXPECT_EQ(w->txtTotalCost->text(), s(c.totalNet));
    }
    // 20 ordered less the 12 last accepted.
    EXPECT_EQ(w->txtBackOrder->text(), s("8"));

    // The grand total follows the freight charge as it is typed.
    w->grdDetails->setTextMatrix(1, colTotalCost, s("100.00"));
    QTest::keyClicks(w->txtFreightCharge, s("25"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("125.00"));
}

} // namespace

namespace
{

// The window made under a workstation's regional formats.
class LinesWindowLocaleTest : public LinesWindowTest, public LocaleTest
{
protected:
    // The formats have to be in place before the window is built, since the base SetUp creates and
    // shows it. TearDown goes the other way round and restores them once the window is gone.
    void SetUp() override
    {
        setLocale();
        LinesWindowTest::SetUp();
    }
    void TearDown() override
    {
        LinesWindowTest::TearDown();
        restoreLocale();
    }
};

} // namespace

// The line of an earlier receipt brings its expiry as the picker shows it (the short date,
// one-digit day and month where the workstation writes them so): the expiry box shows that
// date in its own pattern and holds it.
TEST_P(LinesWindowLocaleTest, ExpiryOfAnEarlierReceiptShownInTheBoxPattern)
{
    w->blnCorrection = true;
    w->txtPONumber->setText(s("T-PO1"));
    w->txtRRNumber->setText(s("RR-7"));
    // Day and month are both of one digit and differ from each other, so a missing leading zero or
    // a swapped order would show.
    const QDate expiry(2027, 1, 5);
    ModalScript picking([&](QDialog &d) {
        auto &picker = static_cast<frmInvoiceList &>(d);
        picker.ItemID = s("3");
        picker.RRNumber = s("RR-7");
        picker.LotNumber = s("L-42");
        // Passed as the text a grid would show under the current formats, not as a date, so the
        // window has to read that text back correctly.
        picker.ExpirationDate = FlexGrid::valueText(expiry);
        picker.Packing = 1;
        picker.RecordNumber = 70;
        d.accept();
    });
    w->cmdCode_Click();
    EXPECT_EQ(w->txtProdCode->text(), s("3"));
    EXPECT_EQ(w->txtExpiration->Text(), Regional::dateText(expiry));
    EXPECT_EQ(w->txtExpiration->Date(), expiry);
    // With an expiry known from the receipt the box is locked; CorrectionLinePickedFromTheReceipt
    // shows it left open when there is none.
    EXPECT_FALSE(w->txtExpiration->isEnabled());
}

// Runs the test once for each entry of kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, LinesWindowLocaleTest, ::testing::ValuesIn(kTestLocales));

// The item's average cost shows rounded for reading (an average holds more decimals than a
// clerk can read), whole in its box from its first digit: when the item is entered and when a
// line is loaded back from the grid.
// Without conversion a line's cost of a piece is the pack's cost over its packing: 29 over 6
// shows in the window's cost format, 4.8333, in the panel and in the grid and again when the
// line is loaded back, each keeping 29/6 itself beside the text.
TEST_F(LinesWindowTest, CostsOfAPieceShowInTheCostFormatAndKeepTheFigure)
{
    enterCode("4");
    w->txtWithdraw->setText(s("5"));
    w->txtNewPacking->setText(s("6"));
    w->txtUnitCost->setText(s("29"));
    // With discounts, VAT and second deal at zero nothing separates net from gross, so both must
    // come to the same 29/6 a piece.
    for (QLineEdit *none : {w->txtDiscount, w->txtAddDiscount, w->txtVAT, w->txtDeal2})
        none->setText(s("0"));
    w->ComputeNetAmount();
    w->computeGrossAmount();
    const double piece = 29.0 / 6;
    for (QLineEdit *box : {w->txtNetCost, w->txtGross}) {
        // The text is rounded to four decimals while the figure beside it is not. Reading the text
        // back would give 4.8333 and fail the second check.
        EXPECT_EQ(box->text(), s("4.8333")) << box->objectName().toStdString();
        EXPECT_DOUBLE_EQ(BoxValue::number(box), piece) << box->objectName().toStdString();
    }
    RecordedMessages messages;
    w->cmdOK_Click();
    for (const int col : {colNetCost, colGrossAmt}) {
        EXPECT_EQ(cell(1, col), s("4.8333")) << col;
        EXPECT_DOUBLE_EQ(CellValue::number(*w->grdDetails, 1, col), piece) << col;
    }
    // Emptied so that the values checked after the double click can only have come from the grid.
    w->txtNetCost->clear();
    w->txtGross->clear();
    loadFirstLine(*w);
    for (QLineEdit *box : {w->txtNetCost, w->txtGross}) {
        EXPECT_EQ(box->text(), s("4.8333")) << box->objectName().toStdString();
        EXPECT_DOUBLE_EQ(BoxValue::number(box), piece) << box->objectName().toStdString();
    }
}

// A line's costs follow "Can Convert" as the database holds it, not as this workstation loaded
// it: a box of 12 at 120.00 is 10.00 a piece when stock is kept in pieces, and 120.00 a unit
// when it is kept as entered; the grid keeps the figure the save stores.
TEST_F(LinesWindowTest, LineCostsFollowCanConvertAsTheDatabaseHoldsIt)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "ticked on elsewhere" : "unticked elsewhere");
        hospital().IsCanConvert = !stored;
        ASSERT_GT(conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                                 {{s("v"), stored ? 1 : 0}}),
                  0);
        // Each case on a list of its own, since an item is listed once.
        FlexGrid &g = *w->grdDetails;
        // Setting the row count keeps a row that is already there, so the cells of row 1 are
        // emptied one by one below.
        g.setRows(2);
        g.setRow(1);
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(1, c, QString());
        RecordedMessages messages;
        // Another item each time: one entered again meets its back order.
        const char *item = stored ? "6" : "4";
        w->blnPO = false;
        w->blnAdd = false;
        w->txtPONumber->clear();
        enterCode(item);
        EXPECT_TRUE(messages.shown().isEmpty());
        w->txtWithdraw->setText(s("1"));
        w->txtNewPacking->setText(s("12"));
        w->txtUnitCost->setText(s("120"));
        for (QLineEdit *none : {w->txtDiscount, w->txtAddDiscount, w->txtVAT, w->txtDeal2})
            none->setText(s("0"));
        w->ComputeNetAmount();
        w->computeGrossAmount();
        // 120.00 for a box of 12 is 120 / 12 = 10 a piece when stock is kept in pieces, and stays
        // 120 when it is kept as entered. The line's total is 120.00 either way, so it could not
        // reveal a wrong unit.
        const double unit = stored ? 120 : 10;
        EXPECT_DOUBLE_EQ(BoxValue::number(w->txtNetCost), unit);
        EXPECT_DOUBLE_EQ(BoxValue::number(w->txtGross), unit);
        EXPECT_EQ(w->txtTotalCost->text(), s("120.00"));
        if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty()) {
            // The picture is taken before the update command, which empties the panel.
            w->resize(1366, 768);
            w->grab().save(QDir(QString::fromLocal8Bit(dir))
                               .filePath(stored ? s("frmPurchaseRecording_costs_on.png")
                                                : s("frmPurchaseRecording_costs_off.png")));
        }
        w->cmdOK_Click();
        // Makes sure the line was written before its costs are read.
        ASSERT_EQ(cell(1, colCode), s(item));
        EXPECT_DOUBLE_EQ(CellValue::number(g, 1, colNetCost), unit);
        EXPECT_DOUBLE_EQ(CellValue::number(g, 1, colGrossAmt), unit);
    }
}

TEST_F(LinesWindowTest, AverageCostShowsWhole)
{
    // The stored average has six decimals and eight digits before the point, so it tests both the
    // rounding to four decimals and whether the box is wide enough.
    conn().execute(s("UPDATE tbInvMaster SET AverageCost = 12345678.142791 WHERE ItemID = '4'"));
    const QString average = s("12,345,678.1428");
    // Fixes the window size before anything is measured, since the width of the box is compared
    // with that of its text.
    w->resize(1366, 768);
    // Checks that the text fits its box with 10 pixels to spare for the frame and margins. The
    // cursor has to stand at 0, because a line edit scrolls to keep its cursor in view and could
    // otherwise hide the first digits.
    const auto shownWhole = [&](const char *when) {
        QLineEdit &box = *w->txtAverageCost;
        EXPECT_EQ(box.text(), average) << when;
        EXPECT_LE(box.fontMetrics().horizontalAdvance(box.text()) + 10, box.width()) << when;
        EXPECT_EQ(box.cursorPosition(), 0) << when;
    };
    enterCode("4");
    shownWhole("entered");
    w->txtWithdraw->setText(s("5"));
    w->txtUnitCost->setText(s("68"));
    ScriptedMessages none;
    w->cmdOK_Click();
    // Emptied so that the second check sees what loading the line wrote and not a leftover.
    w->txtAverageCost->clear();
    loadFirstLine(*w);
    shownWhole("loaded from the grid");
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        w->grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(s("frmPurchaseRecording_average.png")));
}
