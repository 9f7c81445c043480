/*
 * Runs the requisition picker window as a user would, against a database filled for each test, and
 * checks what it lists, recalculates, refuses and hands back. The fixture's pick() opens the
 * dialog through pickRequisitionLines and runs a script while it is shown; later checks read the
 * returned result, the shared ForOrderItems() list and the tables. Hospital settings, user rights
 * and recorded message boxes are shared state that the tests set before the window opens. The last
 * test leaves the window aside and asks the database for a query plan.
 */
#include "orderlines/frmlistriv.h"
#include "orderlines/procedures.h"
#include "orderlinesfixture.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/db/procedures.h"
#include "support/gridtext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

namespace
{

const QString kNoQuantity =
    QStringLiteral("Transaction cannot continue because a selected item has no quantity.  Please "
                   "check the FOR ORDER column.");
const QString kHasPO =
    QStringLiteral("Some checked items already have PO. Uncheck them to proceed.");

// Ties the seeded rows and the request together: request() asks for supplier 1 at location 1 up to
// 15 December 2026, and the expected lists follow from that. Cells are looked up by item code
// because row numbers depend on what is listed.
class PickerTest : public OrderLinesTest
{
protected:
    // Requisition 1 of location 1 holds the supplier's items 1 (open), 2 (fully on order
    // PO-0100), 3 (a third of it on order) and supplier 3's item 4. The others are left out of
    // the supplier's list for one reason each, but 7, which has a back order.
    void SetUp() override
    {
        OrderLinesTest::SetUp();
        addRIV(1, QStringLiteral("RIV-0001"));
        seq1 = addLine(1, QStringLiteral("1"), 10, 1, 1.2);
        addLine(1, QStringLiteral("2"), 20, 100, 3.5);
        addLine(1, QStringLiteral("3"), 30, 1, 95);
        addLine(1, QStringLiteral("4"), 5, 1, 68);
        const qint64 po = addPO(QStringLiteral("PO-0100"));
        addPOLine(po, QStringLiteral("PO-0100"), QStringLiteral("2"), 20, 1);
        addPOLine(po, QStringLiteral("PO-0100"), QStringLiteral("3"), 10, 1);
        // Status "C" keeps this order out of the reckoning: it covers all 10 of item 1, yet the
        // tests expect that line to be open.
        const qint64 cancelled = addPO(QStringLiteral("PO-0101"), QStringLiteral("C"));
        addPOLine(cancelled, QStringLiteral("PO-0101"), QStringLiteral("1"), 10, 1);
        struct Other {
            int record;
            const char *number, *status, *location;
            int ep;
            QDate date;
            const char *item;
        };
        // Against a regular request, record 2 fails on status, 3 on location, 4 on the emergency
        // flag, 5 on its date, one day after the 15th, and 6 because its item belongs to supplier
        // 3. Record 4 is the one listed when emergency purchases are asked for.
        const Other others[] = {
            {2, "RIV-0002", "U", "1", 0, QDate(2026, 12, 1), "1"},
            {3, "RIV-0003", "P", "2", 0, QDate(2026, 12, 1), "1"},
            {4, "RIV-0004", "P", "1", 1, QDate(2026, 12, 1), "1"},
            {5, "RIV-0005", "P", "1", 0, QDate(2026, 12, 16), "1"},
            {6, "RIV-0006", "P", "1", 0, QDate(2026, 12, 1), "4"},
            {7, "RIV-0007", "B", "1", 0, QDate(2026, 12, 2), "5"},
        };
        for (const Other &o : others) {
            addRIV(o.record, QLatin1String(o.number), QLatin1String(o.status),
                   QLatin1String(o.location), o.ep, o.date);
            addLine(o.record, QLatin1String(o.item), 4, 1, 10);
        }
    }

    RIVPickRequest request() const
    {
        RIVPickRequest r;
        r.SupplierID = QStringLiteral("1");
        r.Title = QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC.");
        r.LocationID = QStringLiteral("1");
        r.PRDate = QDate(2026, 12, 15);
        return r;
    }

    // Opens the picker for the request; `script` acts while it is shown.
    RIVPickResult pick(const RIVPickRequest &r, const std::function<void(frmListRIV &)> &script)
    {
        // The script has to be in place before pickRequisitionLines is called, since that call
        // does not come back until the window closes. ASSERT_NE leaves just this callback, not the
        // test.
        const ModalScript modal([&](QDialog &dlg) {
            auto *w = qobject_cast<frmListRIV *>(&dlg);
            ASSERT_NE(w, nullptr);
            script(*w);
            // A script that neither confirmed nor closed would leave the modal call waiting. Close
            // also stands in for the user giving up, so a refused OK ends with an empty result.
            if (w->isVisible())
                w->cmdClose->click();
        });
        return pickRequisitionLines(r);
    }

    // Returns -1 when the code is not listed, which the supplier test uses to tell that an item
    // has not moved in. Row 0 is the heading and is skipped.
    static int rowOf(const frmListRIV &w, const QString &code)
    {
        for (int r = 1; r < w.flexMSHDetails->Rows(); ++r)
            if (w.flexMSHDetails->TextMatrix(r, PickCol::Code) == code)
                return r;
        return -1;
    }
    static QString cell(const frmListRIV &w, const QString &code, int col)
    {
        return w.flexMSHDetails->TextMatrix(rowOf(w, code), col);
    }
    // The grid gives the colour of its current cell, so the cursor is moved there and put back.
    // Signals are blocked meanwhile; otherwise reading a colour would run the picker's cell
    // handlers and could change the figures under test.
    static qint64 colorOf(frmListRIV &w, int row, int col)
    {
        FlexGrid &g = *w.flexMSHDetails->grid;
        const QSignalBlocker block(&g);
        const int r = g.Row(), c = g.Col();
        g.setRow(row);
        g.setCol(col);
        const qint64 color = g.CellBackColor();
        g.setRow(r);
        g.setCol(c);
        return color;
    }
    // Selects the cell as a user would (raising the grid's events).
    static void go(frmListRIV &w, int row, int col)
    {
        w.flexMSHDetails->setRow(row);
        w.flexMSHDetails->setCol(col);
    }

    qint64 seq1 = 0;
};

TEST_F(PickerTest, ListsThePostedRequisitionsOfTheSupplierAndMarksLinesAlreadyOrdered)
{
    // Item 3 asks for 30 with 10 on order. A regular hospital is offered the full 30, VOMZ the
    // remaining 20, and item 2 comes to 20 - 20 = 0 there. A null figure marks a case where the
    // check ends with the requisition list.
    const struct {
        const char *name;
        bool ep;
        const char *client;
        QStringList requisitions;
        const char *item2ForOrder;
        const char *item3ForOrder;
    } cases[] = {
        {"regular", false, "", {"RIV-0001", "RIV-0007"}, "20", "30"},
        {"emergency purchases", true, "", {"RIV-0004"}, nullptr, nullptr},
        {"client VOMZ orders what is left", false, "VOMZ", {"RIV-0001", "RIV-0007"}, "0", "20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hospital().ClientName = QLatin1String(c.client);
        RIVPickRequest r = request();
        r.EP = c.ep;
        pick(r, [&](frmListRIV &w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
            EXPECT_EQ(listed(*w.flexMSHRIV), c.requisitions);
            if (!c.item3ForOrder)
                return;
            EXPECT_EQ(listed(*w.flexMSHDetails->grid, PickCol::Code), (QStringList{"1", "2", "3"}));
            // Open lines start taken; the fully ordered one is not, shows its order, is
            // locked and painted.
            const struct {
                const char *code, *forOrder, *requested, *mark, *full, *poQty, *poNumber;
            } lines[] = {{"1", "10", "10", "*", "", "", ""},
                         {"2", c.item2ForOrder, "20", "", "*", "20", "PO-0100"},
                         {"3", c.item3ForOrder, "30", "*", "", "", ""}};
            for (const auto &l : lines) {
                const QString code = QLatin1String(l.code);
                EXPECT_EQ(cell(w, code, PickCol::ForOrder), QLatin1String(l.forOrder)) << l.code;
                EXPECT_EQ(cell(w, code, PickCol::Requested), QLatin1String(l.requested));
                EXPECT_EQ(cell(w, code, PickCol::CheckMark), QLatin1String(l.mark));
                EXPECT_EQ(cell(w, code, PickCol::FullyOrdered), QLatin1String(l.full));
                EXPECT_EQ(cell(w, code, PickCol::POQty), QLatin1String(l.poQty));
                EXPECT_EQ(cell(w, code, PickCol::PONumber), QLatin1String(l.poNumber));
                EXPECT_EQ(w.rowLocked(rowOf(w, code)), *l.full == '*');
                EXPECT_EQ(colorOf(w, rowOf(w, code), PickCol::Description) == kRIVOnPOColor,
                          *l.full == '*');
            }
            EXPECT_EQ(cell(w, QStringLiteral("1"), PickCol::UnitCost), QStringLiteral("1.2"));
            EXPECT_EQ(cell(w, QStringLiteral("1"), PickCol::Sequence), QString::number(seq1));
            EXPECT_EQ(cell(w, QStringLiteral("1"), PickCol::Description),
                      QStringLiteral("PARACETAMOL 500MG TABLET PARACETAMOL 500 MG TABLET, 100S "
                                     "PER BOX"));
            // The other suppliers' lines of the requisition.
            EXPECT_EQ(listed(*w.geList->grid, 1), QStringList{"4"});
            // Columns 4 to 6 hold the item's supplier number, supplier name and requested
            // quantity, the 5 from SetUp.
            EXPECT_EQ(w.geList->TextMatrix(1, 4), QStringLiteral("3"));
            EXPECT_EQ(w.geList->TextMatrix(1, 5), QStringLiteral("BAYANIHAN DRUG TRADING"));
            EXPECT_EQ(w.geList->TextMatrix(1, 6), QStringLiteral("5"));
        });
    }

    // Callers that have only the name ask by position.
    Recordset byName =
        Command(conn(), QStringLiteral("sp_Inv_List_RIV"))
            .setPositional({QStringLiteral("12/15/2026"), QStringLiteral("1"), QStringLiteral("1")})
            .Execute();
    // RIV-0001 and RIV-0007 again: called by position, the procedure leaves out the same
    // requisitions as the regular list.
    EXPECT_EQ(byName.RecordCount(), 2);
    EXPECT_EQ(byName.text(QStringLiteral("RIV #")), QStringLiteral("RIV-0001"));
}

TEST_F(PickerTest, ShareQuantityAndPackingFollowEachOtherAsTheUserEdits)
{
    pick(request(), [&](frmListRIV &w) {
        const int row = rowOf(w, QStringLiteral("1"));
        GridEntry &g = *w.flexMSHDetails;
        // Selecting the old text first makes the keys replace it, and Tab leaves the cell, which
        // sets off the recalculation.
        const auto type = [&](int col, const QString &text) {
            go(w, row, col);
            g.editor->setFocus();
            g.editor->selectAll();
            QTest::keyClicks(g.editor, text);
            QTest::keyClick(g.editor, Qt::Key_Tab);
        };
        // Requested 10 in packs of 1.
        type(PickCol::ForOrder, QStringLiteral("5"));
        EXPECT_EQ(g.TextMatrix(row, PickCol::Percent), QStringLiteral("50.00"));
        // 5 pieces in packs of 2 are 3 packs, 60 % of what was requested.
        type(PickCol::Packing, QStringLiteral("2"));
        EXPECT_EQ(g.TextMatrix(row, PickCol::ForOrder), QStringLiteral("3"));
        EXPECT_EQ(g.TextMatrix(row, PickCol::Percent), QStringLiteral("60.00"));
        // A share gives back the quantity it came from.
        g.setTextMatrix(row, PickCol::Percent, QStringLiteral("60"));
        w.flexMSHDetails_txtValidate(row, PickCol::Percent);
        EXPECT_EQ(g.TextMatrix(row, PickCol::ForOrder), QStringLiteral("3"));
        // A share above 100 is cut to 100 and the quantity follows the cut value: 10 requested in
        // packs of 2 are 5 packs, not the 7.5 that 150 % would ask for.
        g.setTextMatrix(row, PickCol::Percent, QStringLiteral("150"));
        w.flexMSHDetails_txtValidate(row, PickCol::Percent);
        EXPECT_EQ(g.TextMatrix(row, PickCol::Percent), QStringLiteral("100"));
        EXPECT_EQ(g.TextMatrix(row, PickCol::ForOrder), QStringLiteral("5"));

        // Packing changes keep the pieces: 3 packs of 12 are 36 pieces.
        const struct {
            const char *packing, *forOrder, *packingAfter;
        } packings[] = {{"10", "4", "10"}, {"0", "36", "1"}, {"25", "2", "25"}};
        for (const auto &p : packings) {
            // Each round starts again from 3 packs of 12, because the validation rewrites the
            // cells. 36 pieces in packs of 10 are 3.6, so 4; in packs of 25 they are 1.44, so 2; a
            // packing of 0 is stored as 1 and gives 36.
            g.setTextMatrix(row, PickCol::ForOrder, QStringLiteral("3"));
            g.setTextMatrix(row, PickCol::Packing, QStringLiteral("12"));
            // When the validation runs, the cell already holds the new packing, so the old 12 must
            // be known from before. Moving off the cell and back enters it anew with 12 in place;
            // without that the pieces could be reckoned from an earlier packing.
            go(w, row, PickCol::Description);
            go(w, row, PickCol::Packing);
            g.setTextMatrix(row, PickCol::Packing, QLatin1String(p.packing));
            w.flexMSHDetails_txtValidate(row, PickCol::Packing);
            EXPECT_EQ(g.TextMatrix(row, PickCol::ForOrder), QLatin1String(p.forOrder)) << p.packing;
            EXPECT_EQ(g.TextMatrix(row, PickCol::Packing), QLatin1String(p.packingAfter));
        }
    });
}

TEST_F(PickerTest, OkHandsTheTakenLinesOverInGridOrder)
{
    // Item 2 starts unmarked because it is fully on order, and item 3 is released here, so item 1
    // is the one line left to hand over.
    const RIVPickResult result = pick(request(), [&](frmListRIV &w) {
        // Released with a double click on its picture: quantity and share go with it.
        go(w, rowOf(w, QStringLiteral("3")), PickCol::Picture);
        QTest::mouseDClick(w.flexMSHDetails->editor, Qt::LeftButton);
        EXPECT_TRUE(cell(w, QStringLiteral("3"), PickCol::CheckMark).isEmpty());
        EXPECT_TRUE(cell(w, QStringLiteral("3"), PickCol::ForOrder).isEmpty());
        w.cmdOK->click();
    });
    ASSERT_TRUE(result.TheresEntry);
    EXPECT_EQ(result.RIVNumber, QStringLiteral("RIV-0001"));
    EXPECT_EQ(result.RecordNumber, 1);
    ASSERT_EQ(result.lines.size(), 1);
    const ForOrder &l = result.lines.first();
    EXPECT_EQ(l.ItemID, QStringLiteral("1"));
    EXPECT_EQ(l.OrigItemID, QStringLiteral("1"));
    EXPECT_EQ(l.ItemName,
              QStringLiteral("PARACETAMOL 500MG TABLET PARACETAMOL 500 MG TABLET, 100S PER BOX"));
    EXPECT_EQ(l.AccountCode, QStringLiteral("1"));
    EXPECT_EQ(l.ForOrderQuantity, 10);
    EXPECT_EQ(l.Packing, 1);
    // Nobody edited this line, so no share was worked out and 0 goes over although all 10
    // requested pieces are ordered.
    EXPECT_EQ(l.Percent, 0);
    EXPECT_EQ(l.POQty, 0);
    // A line without an order hands over "0" as its order number, while the grid shows that cell
    // empty.
    EXPECT_EQ(l.PONumber, QStringLiteral("0"));
    EXPECT_EQ(l.RIVRecordNumber, 1);
    EXPECT_EQ(l.UnitCost, QStringLiteral("1.2"));
    EXPECT_EQ(l.SequenceNumber, seq1);
    EXPECT_EQ(l.StartDate, QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    // The same line also lands in the shared list, so the result and ForOrderItems() have to
    // agree.
    ASSERT_EQ(ForOrderItems().Count(), 1);
    EXPECT_EQ(ForOrderItems().Item(1)->ItemID, QStringLiteral("1"));
}

// Under German formats (decimal comma) the lines' figures show with it, and a unit cost typed
// with a fraction is handed over as the number typed, never cut at the comma.
TEST_F(PickerTest, ACostTypedInTheWorkstationsFormIsHandedOverAsTyped)
{
    // A default-constructed QLocale copies the current default, to be put back later. The German
    // one is set before the window opens so that loading the grid already writes 1.2 as "1,2".
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const RIVPickResult result = pick(request(), [&](frmListRIV &w) {
        const int row = rowOf(w, QStringLiteral("1"));
        GridEntry &g = *w.flexMSHDetails;
        EXPECT_EQ(g.TextMatrix(row, PickCol::UnitCost).toStdString(), "1,2");
        go(w, row, PickCol::UnitCost);
        g.editor->setFocus();
        g.editor->selectAll();
        QTest::keyClicks(g.editor, QStringLiteral("1,25"));
        QTest::keyClick(g.editor, Qt::Key_Tab);
        w.cmdOK->click();
    });
    // Put back before the ASSERT lines: those return from the test on failure and would leave the
    // German format to the tests that follow.
    QLocale::setDefault(previous);
    ASSERT_TRUE(result.TheresEntry);
    ASSERT_FALSE(result.lines.isEmpty());
    EXPECT_EQ(result.lines.first().ItemID, QStringLiteral("1"));
    // The cost travels as text in the locale's form, so whoever turns it into a number has to read
    // it with the same locale.
    EXPECT_EQ(result.lines.first().UnitCost, QStringLiteral("1,25"));
}

TEST_F(PickerTest, LinesOfTheCallersDocumentShowWithTheDocumentsFigures)
{
    RIVPickRequest r = request();
    // The document already orders 7 of item 1, where the requisition asks for 10 in packs of 1.
    // The 7 replaces the 10 in the grid and gives the share 7 x 1 / 10 = 70 %.
    ForOrderLine held;
    held.ItemID = QStringLiteral("1");
    held.ForOrder = 7;
    held.Packing = 1;
    r.documentLines << held;
    const RIVPickResult result = pick(r, [&](frmListRIV &w) {
        const int row = rowOf(w, QStringLiteral("1"));
        EXPECT_EQ(w.flexMSHDetails->TextMatrix(row, PickCol::ForOrder), QStringLiteral("7"));
        EXPECT_EQ(w.flexMSHDetails->TextMatrix(row, PickCol::Percent), QStringLiteral("70"));
        EXPECT_EQ(colorOf(w, row, PickCol::Description), kRIVInDocumentColor);
        EXPECT_NE(colorOf(w, row, PickCol::Picture), kRIVInDocumentColor);
        w.cmdOK->click();
    });
    ASSERT_TRUE(result.TheresEntry);
    EXPECT_EQ(result.lines.first().ForOrderQuantity, 7);
}

TEST_F(PickerTest, RefusalsKeepTheWindowOpenAndHandNothingOver)
{
    const struct {
        const char *name;
        bool documentHoldsOrderedLine;
        std::function<void(frmListRIV &)> act;
        QString message;
        QString title;
    } cases[] = {
        {"a taken line without quantity", false,
         [](frmListRIV &w) {
             w.flexMSHDetails->setTextMatrix(rowOf(w, QStringLiteral("1")), PickCol::ForOrder,
                                             QString());
         },
         kNoQuantity, QStringLiteral("MESSAGE")},
        {"a taken line already on an order", false, [](frmListRIV &w) { w.chkCheckAll->click(); },
         kHasPO, Msg::programTitle()},
        // Painted as a line of the document, it is still recognised by its order.
        {"an ordered line that the document holds", true,
         [](frmListRIV &w) {
             EXPECT_EQ(colorOf(w, rowOf(w, QStringLiteral("2")), PickCol::CheckMark),
                       kRIVInDocumentColor);
             // Check-all takes the locked line of item 2 as well, and that is the line OK then
             // refuses.
             w.chkCheckAll->click();
         },
         kHasPO, Msg::programTitle()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RIVPickRequest r = request();
        ForOrderLine held;
        // Item 9 is not on the requisition, so in the first two cases the document's line touches
        // no row. With item 2 the document's colour replaces the one for ordered lines, and the
        // refusal has to come from the order data instead.
        held.ItemID = c.documentHoldsOrderedLine ? QStringLiteral("2") : QStringLiteral("9");
        held.ForOrder = 20;
        held.Packing = 100;
        r.documentLines << held;
        // Has to exist before the window opens, so that the messages raised by OK are recorded in
        // it.
        Answers answers;
        const RIVPickResult result = pick(r, [&](frmListRIV &w) {
            c.act(w);
            w.cmdOK->click();
            EXPECT_TRUE(w.isVisible());
        });
        EXPECT_FALSE(result.TheresEntry);
        EXPECT_EQ(answers.texts, QStringList{c.message});
        EXPECT_EQ(answers.titles, QStringList{c.title});
    }

    // Released again, the ordered line lets the others go.
    const RIVPickResult result = pick(request(), [&](frmListRIV &w) {
        w.chkCheckAll->click();
        // toggleLine works on the current row, so the cursor goes to item 2 first. Check-all had
        // marked items 1 to 3, and releasing 2 leaves 1 and 3.
        go(w, rowOf(w, QStringLiteral("2")), PickCol::Picture);
        w.toggleLine();
        w.cmdOK->click();
    });
    ASSERT_TRUE(result.TheresEntry);
    ASSERT_EQ(result.lines.size(), 2);
    EXPECT_EQ(result.lines.at(0).ItemID, QStringLiteral("1"));
    EXPECT_EQ(result.lines.at(1).ItemID, QStringLiteral("3"));
}

TEST_F(PickerTest, ClosingHandsNothingBackAndLeavesTheCallersLines)
{
    RIVPickRequest r = request();
    ForOrderLine held;
    held.ItemID = QStringLiteral("7");
    // The caller's line must still be in the shared list after Escape, although the result itself
    // holds no lines.
    r.documentLines << held;
    const RIVPickResult result = pick(r, [](frmListRIV &w) {
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(result.TheresEntry);
    EXPECT_TRUE(result.lines.isEmpty());
    ASSERT_EQ(ForOrderItems().Count(), 1);
    EXPECT_EQ(ForOrderItems().Item(1)->ItemID, QStringLiteral("7"));
}

TEST_F(PickerTest, MovingAnItemToThePickersSupplierNeedsTheMasterFileRight)
{
    const struct {
        const char *name;
        bool right;
        int col;
        bool yes;
        QStringList messages;
        const char *supplierAfter;
    } cases[] = {
        {"another column's button", true, 3, true, {}, "3"},
        {"without the right", false, 4, true, {"Unauthorized access!"}, "3"},
        {"answered No",
         true,
         4,
         false,
         {"Do you want to change supplier from BAYANIHAN DRUG TRADING to LUZON PHARMA "
          "DISTRIBUTORS, INC.?"},
         "3"},
        {"answered Yes",
         true,
         4,
         true,
         {"Do you want to change supplier from BAYANIHAN DRUG TRADING to LUZON PHARMA "
          "DISTRIBUTORS, INC.?"},
         "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The "Yes" case writes supplier 1 into the master file; setting 3 again at the start
        // makes the cases independent of their order.
        conn().execute(
            QStringLiteral("UPDATE tbInvMaster SET SupplierID = '3' WHERE ItemID = '4'"));
        rights().isMaster = c.right;
        Answers answers;
        // Answers the yes/no question. The first two cases expect no question at all: another
        // column's button does nothing, and without the right the move is refused before asking.
        answers.ask = [&](const QString &) { return c.yes; };
        pick(request(), [&](frmListRIV &w) {
            w.geList->setRow(1);
            w.geList->setCol(c.col);
            w.geList_CmdButtonClick();
            const bool moved = *c.supplierAfter == '1';
            EXPECT_EQ(rowOf(w, QStringLiteral("4")) > 0, moved);
            // Once moved, the item leaves this list at once and a blank row stays, which reads as
            // a single empty code.
            EXPECT_EQ(listed(*w.geList->grid, 1),
                      moved ? QStringList{QString()} : QStringList{"4"});
        });
        EXPECT_EQ(answers.texts, c.messages);
        EXPECT_EQ(supplierOf(QStringLiteral("4")), QLatin1String(c.supplierAfter));
    }
}

} // namespace

namespace
{

// A government hospital without switch 237 narrows the list by an order form.
TEST_F(PickerTest, TheOrderFormNarrowsTheListAndTheBandGoesWithTheWindow)
{
    // The hospital row and the switch are both set before the window opens, as the order form band
    // depends on them. The ASSERT below stops the test where there would be no band to look at.
    conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
    conn().execute(
        QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) VALUES ('Y')"));
    setSwitch("237", false);
    ASSERT_TRUE(frmListRIV::orderFormVariant());
    addRIV(8, QStringLiteral("RIV-0008"));
    addLine(8, QStringLiteral("7"), 6, 1, 10, QStringLiteral("RO-0001"));

    RIVPickRequest r = request();
    r.SearchOrderForm = true;
    r.OFNumber = QStringLiteral("RO-0001");
    r.OFLocation = QStringLiteral("OPERATING ROOM");
    r.OFLocationID = QStringLiteral("5");
    // Read again after pick() returns, which needs a picker window that outlives its closing.
    frmListRIV *shown = nullptr;
    const RIVPickResult result = pick(r, [&](frmListRIV &w) {
        shown = &w;
        EXPECT_TRUE(w.frameOrderForm->isVisible());
        EXPECT_EQ(w.txtOF->text(), QStringLiteral("RO-0001"));
        EXPECT_EQ(listed(*w.flexMSHRIV), QStringList{"RIV-0008"});
        const int collapsed = w.height();
        w.cmdOpen->click();
        EXPECT_EQ(w.cmdOpen->text(), QStringLiteral("Hide Other Items"));
        EXPECT_TRUE(w.frameOther->isVisible());
        EXPECT_EQ(w.height() - collapsed,
                  frmListRIV::kExpandedHeight - frmListRIV::kCollapsedHeight);
        w.cmdOpen->click();
        EXPECT_EQ(w.cmdOpen->text(), QStringLiteral("View Other Items"));
        EXPECT_EQ(w.height(), collapsed);
        // Without the order form every requisition of the supplier is listed again.
        w.chkOrderForm->click();
        w.chkOrderForm->click();
        // Two clicks bring the box back to its first state but not the number: RO-0001 is cleared,
        // so the list is no longer narrowed.
        EXPECT_TRUE(w.txtOF->text().isEmpty());
        EXPECT_EQ(listed(*w.flexMSHRIV), (QStringList{"RIV-0001", "RIV-0008", "RIV-0007"}));
        w.cmdOK->click();
    });
    ASSERT_TRUE(result.TheresEntry);
    EXPECT_TRUE(result.OFNumber.isEmpty());
    ASSERT_NE(shown, nullptr);
    // The flag must not stay set on the window, or a later opening could start out narrowed.
    EXPECT_FALSE(shown->SearchOrderForm);
}

} // namespace

// Each requisition the picker lists looks up what orders hold of its lines: with a year of
// orders that must not read every order line.
TEST_F(PickerTest, OrderLinesOfARequisitionAreFoundThroughAnIndex)
{
    QString sql = QStringLiteral("SELECT SUM(Quantity) FROM tbInvPODetails WHERE "
                                 "RIVRecordNumber = :r");
    QStringList plan;
    if (conn().isPostgres()) {
        // PostgreSQL cannot prepare an EXPLAIN; with sequential scans priced out, a plan reads
        // the table whole only when no index serves.
        sql.replace(QStringLiteral(":r"), QStringLiteral("1"));
        // Holds for the whole session, so it is reset below. Without it PostgreSQL may well scan a
        // small test table even though the index would serve.
        conn().execute(QStringLiteral("SET enable_seqscan = off"));
        for (Recordset rs = conn().query(QStringLiteral("EXPLAIN ") + sql); !rs.isEOF();
             rs.MoveNext())
            plan << rs.value(0).toString();
        conn().execute(QStringLiteral("RESET enable_seqscan"));
    } else {
        for (Recordset rs = conn().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql,
                                         {{QStringLiteral("r"), 1}});
             !rs.isEOF(); rs.MoveNext())
            plan << rs.text(QStringLiteral("detail"));
    }
    // The index may be named on an inner row of the plan, so the rows are joined before the
    // search. Case is ignored because PostgreSQL folds unquoted names to lower case.
    const QString text = plan.join(QLatin1Char('\n'));
    EXPECT_TRUE(
        text.contains(QStringLiteral("ix_tbInvPODetails_RIVRecordNumber"), Qt::CaseInsensitive))
        << text.toStdString();
}
