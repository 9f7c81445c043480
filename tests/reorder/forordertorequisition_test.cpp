/*
 * Runs the requisition window, the for-order list and the reorder sheet together, with scripts
 * standing in for the user. The fixture installs one modal handler that recognises each dialog by
 * its type and passes it to onEntry, onList or onSheet. openNew starts the requisition window, and
 * buttons clicked inside its script open the other dialogs through the same handler, so onList and
 * onSheet must be set before the click that needs them. Ticked list rows come back as lines of
 * geList, and a used sheet rewrites the line it was opened from.
 */
#include "reorderfixture.h"

#include "core/colgeneric.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "reorder/fororderlist.h"
#include "reorder/frmfororderinfo.h"
#include "reorder/frmglcode.h"
#include "requisitions/frmrivdetails.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A new requisition at RP takes lines from the for-order list (rows: XRAY FILM, folder G1 with
// AMOXICILLIN CAPS and ASPIRIN TABS) and opens the reorder sheet from its A.M.C. cell.
class ForOrderToRequisition : public ReorderTest
{
protected:
    void SetUp() override
    {
        ReorderTest::SetUp();
        // The last three figures are packing, stock on hand and use over three months. AMOXICILLIN
        // uses 300 / 3 = 100 a month, less 20 on hand, which is 80 pieces or 8 packs of 10.
        // ASPIRIN comes to 10 and XRAY FILM to 20 - 5 = 15.
        item(u"RP-A1"_s, u"AMOXICILLIN CAPS"_s, u"G1"_s, 10, 20, 300);
        item(u"RP-A2"_s, u"ASPIRIN TABS"_s, u"G1"_s, 1, 0, 30);
        item(u"RP-X"_s, u"XRAY FILM"_s, QString(), 1, 5, 60);
        // This receipt is the only delivery among the items, so RP-A1 alone has a last delivery to
        // hand over.
        movement(u"RP-A1"_s, u"PU"_s, 50, QDate(2026, 10, 20));
        // Nested dialogs come through this same handler while the requisition's script is still
        // running. It captures the fixture, so it reads whatever onList and onSheet hold at the
        // moment a dialog opens.
        ModalRunner::setHandler([this](QDialog &dlg) {
            if (auto *entry = qobject_cast<frmRIVDetails *>(&dlg)) {
                entry->show();
                entry->cboLocation->setBoundText(u"RP"_s);
                // The Tag is set together with the bound text; the list opened from this window is
                // expected to carry the same RP in its own Tag.
                entry->cboLocation->Tag = u"RP"_s;
                onEntry(*entry);
                return 0;
            }
            if (auto *list = qobject_cast<frmGLCode *>(&dlg)) {
                // The object name tells the two variants apart, as both are the same class.
                opened << list->objectName();
                list->show();
                // The first activation loads the list.
                QCoreApplication::processEvents();
                onList(*list);
                // The result is whatever the button clicked by the script left, which tells the
                // requisition window whether the list was ordered or just closed.
                return list->result();
            }
            if (auto *sheet = qobject_cast<frmForOrderInfo *>(&dlg)) {
                sheet->show();
                onSheet(*sheet);
                return sheet->result();
            }
            // A dialog of another type fails the test by name and is closed with 0, so an
            // unexpected message cannot pass unnoticed.
            ADD_FAILURE() << dlg.objectName().toStdString();
            return 0;
        });
    }
    void openNew(std::function<void(frmRIVDetails &)> script)
    {
        // Stored before execModal, because the handler calls it from inside that call. The call
        // returns once the script is done, so scripts may capture the test's locals by reference.
        onEntry = std::move(script);
        QWidget *w = WindowRegistry::instance(u"frmRIVDetails"_s);
        WindowRegistry::setProperty(w, "RecordNumber", 0.0);
        WindowRegistry::setProperty(w, "Options", 1);
        WindowRegistry::setProperty(w, "blnEditable", true);
        WindowRegistry::execModal(w);
    }
    // Ticks the rows of these item codes and orders them.
    static void order(frmGLCode &list, const QStringList &codes)
    {
        // A click toggles the tick, so a code listed twice would end up unticked. A code not in
        // the list is skipped, and if nothing is ticked the order button stays disabled and its
        // click does nothing.
        FlexGrid &g = *list.flexMSH;
        for (const QString &code : codes)
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, ForOrderCol::ItemID) == code) {
                    // flexMSH_Click acts on the current cell, so both row and column have to be
                    // set first.
                    g.setRow(r);
                    g.setCol(ForOrderCol::CheckBox);
                    list.flexMSH_Click();
                }
        list.cmdOrder->click();
    }
    static QStringList cells(const GridEntry &g, int row, std::initializer_list<int> cols)
    {
        QStringList out;
        for (int c : cols)
            out << g.TextMatrix(row, c);
        return out;
    }

    // Has no default, unlike the two below: calling it empty would throw, so the requisition
    // window is opened through openNew.
    std::function<void(frmRIVDetails &)> onEntry;
    std::function<void(frmGLCode &)> onList = [](frmGLCode &) {};
    std::function<void(frmForOrderInfo &)> onSheet = [](frmForOrderInfo &) {};
    // Names of the for-order lists in the order they were opened; the requisition window and the
    // reorder sheet are not recorded.
    QStringList opened;
};

TEST_F(ForOrderToRequisition, TickedItemsBecomeLines)
{
    // The checks sit inside the script, so without this flag the test would pass if the window
    // never reached the handler.
    bool ran = false;
    openNew([&](frmRIVDetails &w) {
        ran = true;
        onList = [](frmGLCode &list) {
            EXPECT_EQ(list.cboLocation->Tag, u"RP"_s);
            EXPECT_EQ(list.flexMSH->TextMatrix(1, ForOrderCol::Description), u"XRAY FILM"_s);
            // Ticked in the reverse of list order on purpose: the lines must still come back with
            // XRAY FILM first.
            order(list, {u"RP-A2"_s, u"RP-X"_s});
        };
        EXPECT_TRUE(w.cmdAddGeneric->isEnabled());
        w.cmdAddGeneric->click();
        const GridEntry &g = *w.geList;
        // The empty first line is used; the lines come in list order.
        ASSERT_EQ(g.Rows(), 3);
        using namespace RIVCol;
        // An item never delivered gives "/" with nothing on either side, the date 01/01/1900 and
        // an empty delivered quantity. Quantity is the list's 15, and the A.M.C. has two decimals
        // here.
        EXPECT_EQ(cells(g, 1,
                        {ItemCode, Description, Packing, Quantity, OnHand, LastDelivery, AMC, DDate,
                         DQty, Generic}),
                  (QStringList{u"RP-X"_s, u"XRAY FILM"_s, u"1"_s, u"15"_s, u"5"_s, u"/"_s,
                               u"20.00"_s, u"01/01/1900"_s, QString(), QString()}));
        EXPECT_EQ(cells(g, 2, {ItemCode, Description, Quantity, OnHand}),
                  (QStringList{u"RP-A2"_s, u"ASPIRIN TABS"_s, u"10"_s, u"0"_s}));
        // The cursor ends on the quantity of the last line added, ready for the user to change it.
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.Col(), int(Quantity));

        // Another pass: the delivered item is added, then the one already on the list stops
        // the rest.
        Replies replies;
        onList = [](frmGLCode &list) {
            // What the first pass handed over must be gone by now, or its items would come back
            // again with this order.
            EXPECT_EQ(GenericItems().Count(), 0);
            order(list, {u"RP-A1"_s, u"RP-A2"_s});
        };
        w.cmdAddGeneric->click();
        EXPECT_EQ(replies.texts, QStringList{u"Item already on the list!"_s});
        ASSERT_EQ(g.Rows(), 4);
        // RP-A1 precedes RP-A2 in the list, so it is added before the duplicate stops the pass.
        EXPECT_EQ(cells(g, 3, {ItemCode, Quantity, LastDelivery, DDate, DQty}),
                  (QStringList{u"RP-A1"_s, u"8"_s, u"10-20-2026/50"_s, u"10/20/2026"_s, u"50"_s}));
        EXPECT_EQ(g.Row(), 2);

        // Closed without ordering: nothing comes back.
        onList = [](frmGLCode &list) { list.cmdClose->click(); };
        w.cmdAddGeneric->click();
        EXPECT_EQ(g.Rows(), 4);
        w.cmdClose->click();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(opened, QStringList(3, u"frmGLCode_Ver2"_s));
}

// The list and the reorder sheet count whole packs, and so does the requisition line, priced
// per pack, however receipts are stocked (IsCanConvert).
TEST_F(ForOrderToRequisition, PacksArriveInTheUnitOfTheLine)
{
    // 500 pieces a month used, none on hand: 500 pieces, 5 packs of 100.
    item(u"RP-P100"_s, u"METFORMIN TABS"_s, QString(), 100, 0, 1500);
    // 36 pieces in three months make 12 a month, and with packs of 1 that is 12 packs.
    item(u"RP-P1"_s, u"SALINE BAGS"_s, QString(), 1, 0, 36);
    // The cost is per pack: 5 x 1.8 = 9 for RP-P100 and 12 x 1.8 = 21.6 for RP-P1, together 30.6.
    // Priced per piece, the first line alone would be 900.
    conn().execute(
        u"UPDATE tbInvMaster SET ListCost = 1.8, UnitOfMeasureID = 4 WHERE ItemID LIKE 'RP-P%'"_s);
    // Both rows expect the same figures, since the setting must not change what the line shows.
    const struct {
        bool isCanConvert;
        const char *packsOf100, *totalOf100, *packsOf1, *sheetOf100, *documentTotal;
    } cases[] = {
        {false, "5", "9.0000", "12", "5", "30.6000"},
        {true, "5", "9.0000", "12", "5", "30.6000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.isCanConvert ? "receipts stocked as entered" : "receipts in packs");
        hospital().IsCanConvert = c.isCanConvert;
        openNew([&](frmRIVDetails &w) {
            onList = [](frmGLCode &list) {
                for (int r = 1; r < list.flexMSH->Rows(); ++r) {
                    if (list.flexMSH->TextMatrix(r, ForOrderCol::ItemID) == u"RP-P100"_s)
                        EXPECT_EQ(list.flexMSH->TextMatrix(r, ForOrderCol::ForOrder), u"5"_s);
                }
                order(list, {u"RP-P100"_s, u"RP-P1"_s});
            };
            w.cmdAddGeneric->click();
            GridEntry &g = *w.geList;
            using namespace RIVCol;
            ASSERT_EQ(g.Rows(), 3);
            // The unit is the pack the quantity counts, as the order names it.
            EXPECT_EQ(cells(g, 1, {ItemCode, Packing, Quantity, UOMName, Total}),
                      (QStringList{u"RP-P100"_s, u"100"_s, QString::fromLatin1(c.packsOf100),
                                   u"PACK OF 100 TABLET"_s, QString::fromLatin1(c.totalOf100)}));
            // With a packing of 1 the unit keeps its plain name, without the "PACK OF" wording.
            EXPECT_EQ(
                cells(g, 2, {ItemCode, Packing, Quantity, UOMName}),
                (QStringList{u"RP-P1"_s, u"1"_s, QString::fromLatin1(c.packsOf1), u"TABLET"_s}));
            EXPECT_EQ(w.lblTotal->text(), QString::fromLatin1(c.documentTotal));
            // The reorder sheet gives its packs the same way.
            g.setTextMatrix(1, Quantity, u"1"_s);
            g.SetColumnButton(AMC, GridEntry::CellButton);
            g.setRow(1);
            g.setCol(AMC);
            onSheet = [](frmForOrderInfo &sheet) {
                // Starting in September covers the same three months as the list, so the sheet
                // also reaches 1500 / 3 = 500 pieces, or 5 packs.
                sheet.dpStart->setValue(QDate(2026, 9, 1));
                sheet.cmdUse->click();
            };
            w.geList_CmdButtonClick();
            EXPECT_EQ(g.TextMatrix(1, Quantity), QString::fromLatin1(c.sheetOf100));
            // The total has to follow the quantity that the sheet wrote: 5 x 1.8.
            EXPECT_EQ(g.TextMatrix(1, Total), QString::fromLatin1(c.totalOf100));
            w.cmdClose->click();
        });
    }
}

// Client XUBW uses frmGLCode; with requisition suppliers the supplier chosen there comes back.
TEST_F(ForOrderToRequisition, XubwAndTheSupplierHandBack)
{
    // Client and supplier settings are in place before the window opens, as they decide which list
    // variant it uses and whether a supplier is passed along.
    hospital().ClientName = u"XUBW"_s;
    hospital().IsRIVSupplier = true;
    // All the fixture's items go to supplier 2, while the requisition starts with supplier 1, so a
    // supplier handed back can be told from the one sent.
    conn().execute(u"UPDATE tbInvMaster SET SupplierID = '2' WHERE ItemID LIKE 'RP-%'"_s);
    openNew([&](frmRIVDetails &w) {
        w.txtSupplierCode->setText(u"1"_s);
        w.txtSupplierName->setText(u"LUZON PHARMA DISTRIBUTORS, INC."_s);
        onList = [](frmGLCode &list) {
            EXPECT_EQ(list.txtSupplierCode->text(), u"1"_s);
            EXPECT_EQ(list.lblSupplierName->text(), u"LUZON PHARMA DISTRIBUTORS, INC."_s);
            // Nothing loads until a supplier is chosen.
            EXPECT_EQ(list.flexMSH->TextMatrix(1, ForOrderCol::Description), QString());
            // Setting the text alone loads nothing; cmdGenerate_Click then reads the list for the
            // new supplier.
            list.txtSupplierCode->setText(u"2"_s);
            list.lblSupplierName->setText(u"PACIFIC MEDICAL SUPPLY CORP."_s);
            list.cmdGenerate_Click();
            order(list, {u"RP-X"_s});
        };
        w.cmdAddGeneric->click();
        EXPECT_EQ(w.geList->TextMatrix(1, RIVCol::ItemCode), u"RP-X"_s);
        EXPECT_EQ(w.txtSupplierCode->text(), u"2"_s);
        EXPECT_EQ(w.txtSupplierName->text(), u"PACIFIC MEDICAL SUPPLY CORP."_s);
        w.cmdClose->click();
    });
    EXPECT_EQ(opened, QStringList{u"frmGLCode"_s});
}

// The A.M.C. cell's button opens the reorder sheet for the line; a used sheet writes its
// figures back, one that reached no quantity leaves the line's own.
TEST_F(ForOrderToRequisition, ReorderSheetFromTheLine)
{
    openNew([&](frmRIVDetails &w) {
        // The line starts with the list's own 8 packs, the figure the sheet is expected to
        // replace.
        onList = [](frmGLCode &list) { order(list, {u"RP-A1"_s}); };
        w.cmdAddGeneric->click();
        GridEntry &g = *w.geList;
        g.SetColumnButton(RIVCol::AMC, GridEntry::CellButton);
        // The button handler takes its line from the grid's current cell, so row and column are
        // set before it is called.
        g.setRow(1);
        g.setCol(RIVCol::AMC);
        onSheet = [](frmForOrderInfo &sheet) {
            EXPECT_EQ(sheet.ItemID, u"RP-A1"_s);
            EXPECT_EQ(sheet.LocationID, u"RP"_s);
            sheet.dpStart->setValue(QDate(2026, 10, 1));
            sheet.cmdUse->click();
        };
        w.geList_CmdButtonClick();
        // October and November share the 300 used: 150 a month less 20 on hand is 130, or 13 packs
        // of 10.
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Quantity), u"13"_s);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::AMC), u"150.00"_s);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::SheetStart), u"10/01/2026"_s);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::SheetEnd), u"11/30/2026"_s);
        // November alone: nothing used, so nothing to order.
        onSheet = [](frmForOrderInfo &sheet) {
            // The sheet opens again with the start date that the first use stored on the line.
            EXPECT_EQ(sheet.dpStart->Value(), QDate(2026, 10, 1));
            sheet.dpStart->setValue(QDate(2026, 11, 1));
            sheet.cmdUse->click();
        };
        w.geList_CmdButtonClick();
        // The quantity keeps the 13 of the earlier sheet while the A.M.C. below falls to 0, so
        // after such a sheet the two no longer belong to the same period.
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Quantity), u"13"_s);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::AMC), u"0.00"_s);
        w.cmdClose->click();
    });
}

} // namespace
