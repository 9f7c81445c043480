#include "reorderfixture.h"

#include "core/colgeneric.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "reorder/fororderlist.h"
#include "reorder/frmfororderinfo.h"
#include "reorder/frmglcode.h"
#include "reorder/registration.h"
#include "support/fixedclock.h"
#include "support/longwork.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace C = ForOrderCol;

namespace
{

// Four items over the last three whole months (September to November): lead time one month,
// mode 1, so each item orders its average use less its stock.
class ForOrderWindow : public ReorderTest
{
protected:
    void SetUp() override
    {
        ReorderTest::SetUp();
        // id, name, GL code, packing, on hand, used in three months
        item(u"RP-A1"_s, u"AMOXICILLIN CAPS"_s, u"G1"_s, 10, 20, 300);
        item(u"RP-A2"_s, u"ASPIRIN TABS"_s, u"G1"_s, 1, 0, 30);
        item(u"RP-B1"_s, u"BANDAGE ROLL"_s, u"G2"_s, 1, 500, 30);
        item(u"RP-X"_s, u"XRAY FILM"_s, QString(), 1, 5, 60);
        movement(u"RP-A1"_s, u"PU"_s, 50, QDate(2026, 10, 20));
    }
    std::unique_ptr<frmGLCode> open(bool xubw = false)
    {
        auto w = std::make_unique<frmGLCode>(xubw);
        w->LocationID = u"RP"_s;
        w->Location = u"REORDER POINT"_s;
        w->Form_Load();
        w->cmdGenerate_Click();
        return w;
    }
    static QImage picture(FlexGrid &g, int row, int col)
    {
        g.setRow(row);
        g.setCol(col);
        return g.CellPicture().toImage();
    }
    static qint64 backColor(FlexGrid &g, int row, int col)
    {
        const int r = g.Row(), c = g.Col();
        g.setRow(row);
        g.setCol(col);
        const qint64 color = g.CellBackColor();
        g.setRow(r);
        g.setCol(c);
        return color;
    }
    static QStringList column(const FlexGrid &g, int col)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, col);
        return out;
    }
};

TEST_F(ForOrderWindow, LoadsFoldersFiguresAndTotals)
{
    auto w = open();
    FlexGrid &g = *w->flexMSH;
    EXPECT_EQ(column(g, C::Description),
              (QStringList{u"XRAY FILM"_s, u"G1"_s, u"    AMOXICILLIN CAPS"_s,
                           u"    ASPIRIN TABS"_s, u"G2"_s, u"    BANDAGE ROLL"_s}));
    // 100 a month less 20 on hand in packs of 10; 10 less none; 20 less 5; the bandage has
    // more than enough.
    EXPECT_EQ(column(g, C::ForOrder),
              (QStringList{u"15"_s, u"18"_s, u"8"_s, u"10"_s, u""_s, u""_s}));
    // Folder boxes are disabled; every item can be ticked, with or without a figure.
    EXPECT_EQ(column(g, C::CheckDisabled),
              (QStringList{u""_s, u"*"_s, u""_s, u""_s, u"*"_s, u""_s}));
    // Every folder closed after a load, its items hidden.
    EXPECT_EQ(column(g, C::FolderState), (QStringList{u""_s, u"+"_s, u""_s, u""_s, u"+"_s, u""_s}));
    EXPECT_EQ(g.RowHeight(3), 0);
    EXPECT_TRUE(g.Redraw());
    EXPECT_FALSE(w->pb->isVisible());
    // Pictures: stand-alone mark and box, closed folder and disabled box, item box in a folder.
    const struct {
        int row, col, picture;
    } pictures[] = {{1, 0, 5}, {1, 1, 3}, {2, 0, 1}, {2, 1, 9}, {3, 1, 8}, {6, 1, 8}};
    for (const auto &p : pictures)
        EXPECT_EQ(picture(g, p.row, p.col), frmGLCode::il1(p.picture).toImage())
            << p.row << "," << p.col;
    // A folder with something to order is green; the items of one without are painted with
    // the highlighted-text colour; an item with a figure is light blue.
    EXPECT_EQ(backColor(g, 2, C::Description), 12648384);
    EXPECT_EQ(backColor(g, 6, C::Description), ColorNumber::HighlightText);
    EXPECT_EQ(backColor(g, 3, C::ForOrder), kForOrderRowColor);
    EXPECT_EQ(backColor(g, 5, C::Description), 0);
}

// Clicks on the box and folder columns and the Space key, with the order button following.
TEST_F(ForOrderWindow, TicksAndFolders)
{
    auto w = open();
    FlexGrid &g = *w->flexMSH;
    const auto click = [&](int row, int col) {
        g.setRow(row);
        g.setCol(col);
        w->flexMSH_Click();
    };
    click(2, 1); // a folder's box is disabled
    EXPECT_EQ(g.TextMatrix(2, C::CheckMark), QString());
    EXPECT_FALSE(w->cmdOrder->isEnabled());
    click(3, 1);
    EXPECT_EQ(g.TextMatrix(3, C::CheckMark), u"*"_s);
    EXPECT_EQ(picture(g, 3, 1), frmGLCode::il1(7).toImage());
    EXPECT_EQ(picture(g, 2, 1), frmGLCode::il1(9).toImage());
    EXPECT_EQ(g.TextMatrix(2, C::CheckDisabled), u"*"_s);
    EXPECT_TRUE(w->cmdOrder->isEnabled());
    click(1, 1);
    EXPECT_EQ(picture(g, 1, 1), frmGLCode::il1(4).toImage());
    click(3, 1);
    EXPECT_EQ(picture(g, 3, 1), frmGLCode::il1(8).toImage());
    EXPECT_TRUE(w->cmdOrder->isEnabled());
    // Space ticks whatever the column.
    g.setRow(1);
    g.setCol(C::BOH);
    int space = Qt::Key_Space;
    w->flexMSH_KeyDown(space, 0);
    EXPECT_EQ(g.TextMatrix(1, C::CheckMark), QString());
    EXPECT_FALSE(w->cmdOrder->isEnabled());

    click(3, 0); // not a folder: nothing
    EXPECT_EQ(g.RowHeight(3), 0);
    click(2, 0);
    EXPECT_EQ(g.TextMatrix(2, C::FolderState), u"-"_s);
    EXPECT_EQ(picture(g, 2, 0), frmGLCode::il1(2).toImage());
    EXPECT_GT(g.RowHeight(3), 0);
    EXPECT_GT(g.RowHeight(4), 0);
    EXPECT_EQ(g.RowHeight(6), 0); // the other folder stays closed
    w->cmdFolder_Click();
    EXPECT_EQ(w->cmdFolder->text(), u"Close All Folders"_s);
    EXPECT_GT(g.RowHeight(6), 0);
    w->cmdFolder_Click();
    EXPECT_EQ(g.RowHeight(3), 0);
    EXPECT_EQ(w->ParentRow(4), 2);
    EXPECT_EQ(w->ParentRow(1), 0);
    EXPECT_EQ(w->ParentRow(2), 0);
}

// The default variant lists every hit, case-blind anywhere in the description, apostrophes
// aside, or by item code prefix for digits (a barcode first becomes its item's code); a pick
// opens the folder, brings the row up and toggles its tick.
TEST_F(ForOrderWindow, SearchHitListAndPick)
{
    item(u"120"_s, u"COTTON BALLS"_s, u"G3"_s, 1, 0, 30);
    item(u"1234"_s, u"GAUZE PADS"_s, u"G3"_s, 1, 0, 30);
    item(u"99"_s, u"SYRINGE 5ML"_s, QString(), 1, 0, 30);
    item(u"130"_s, u"O'BRIEN GAUZE"_s, u"G3"_s, 1, 0, 30);
    item(u"131"_s, u"OBRIEN TAPE"_s, u"G3"_s, 1, 0, 30);
    conn().execute(u"UPDATE tbInvMaster SET Barcode = '4800001' WHERE ItemID = '99'"_s);
    auto w = open();
    const FlexGrid &g = *w->flexMSH;
    const struct {
        const char *text;
        QStringList hits;
    } cases[] = {
        {"caps", {u"AMOXICILLIN CAPS"_s}},
        {"12", {u"COTTON BALLS"_s, u"GAUZE PADS"_s}},
        {"4800001", {u"SYRINGE 5ML"_s}},
        {"NOTHING LIKE IT", {}},
        {"o'brien", {u"O'BRIEN GAUZE"_s, u"OBRIEN TAPE"_s}},
        {"obrien g", {u"O'BRIEN GAUZE"_s}},
        {"o'brien t", {u"OBRIEN TAPE"_s}},
    };
    for (const auto &c : cases) {
        w->txtSearch->setText(QString::fromLatin1(c.text));
        w->cmdSearch_Click();
        QStringList hits;
        for (int r = 0; r < w->flexSubList->Rows(); ++r)
            hits << w->flexSubList->TextMatrix(r, 0);
        EXPECT_EQ(hits, c.hits) << c.text;
        EXPECT_FALSE(w->flexSubList->isHidden()) << c.text;
    }
    w->txtSearch->setText(u"4800001"_s);
    w->cmdSearch_Click();
    EXPECT_EQ(w->txtSearch->text(), u"99"_s);
    w->txtSearch->setText(u"aspirin"_s);
    w->cmdSearch_Click();
    const int aspirin = column(g, C::Description).indexOf(u"    ASPIRIN TABS"_s) + 1;
    EXPECT_EQ(g.RowHeight(aspirin), 0);
    w->flexSubList->setRow(0);
    w->flexSubList_Click();
    EXPECT_TRUE(w->flexSubList->isHidden());
    EXPECT_EQ(g.Row(), aspirin);
    EXPECT_GT(g.RowHeight(aspirin), 0);
    EXPECT_EQ(g.TextMatrix(aspirin, C::CheckMark), u"*"_s);
    EXPECT_EQ(w->txtSearch->text(), u"aspirin"_s);
    EXPECT_TRUE(w->cmdOrder->isEnabled());
}

// frmGLCode: the description begins with the text as typed, apostrophes aside; a code hit is
// picked at once.
TEST_F(ForOrderWindow, SearchInTheXubwVariant)
{
    item(u"120"_s, u"COTTON BALLS"_s, u"G3"_s, 1, 0, 30);
    item(u"1234"_s, u"GAUZE PADS"_s, u"G3"_s, 1, 0, 30);
    item(u"130"_s, u"O'BRIEN GAUZE"_s, u"G3"_s, 1, 0, 30);
    auto w = open(true);
    w->txtSearch->setText(u"ASP"_s);
    w->cmdSearch_Click();
    EXPECT_EQ(w->flexSubList->Rows(), 1);
    w->txtSearch->setText(u"OBRIEN"_s);
    w->cmdSearch_Click();
    EXPECT_EQ(w->flexSubList->Rows(), 1);
    w->txtSearch->setText(u"asp"_s);
    w->cmdSearch_Click();
    EXPECT_EQ(w->flexSubList->Rows(), 0);
    w->txtSearch->setText(u"12"_s);
    w->cmdSearch_Click();
    const int row = w->flexMSH->Row();
    EXPECT_EQ(w->flexMSH->TextMatrix(row, C::ItemID), u"120"_s);
    EXPECT_EQ(w->flexMSH->TextMatrix(row, C::CheckMark), u"*"_s);
    EXPECT_TRUE(w->flexSubList->isHidden());
    EXPECT_EQ(w->txtSearch->text(), QString());
}

TEST_F(ForOrderWindow, HandsOverTickedRowsInListOrder)
{
    auto w = open();
    EXPECT_FALSE(w->cmdOrder->isEnabled());
    for (int row : {4, 1, 3}) {
        w->flexMSH->setRow(row);
        w->flexMSH->setCol(C::CheckBox);
        w->flexMSH_Click();
    }
    EXPECT_TRUE(w->cmdOrder->isEnabled());
    w->cmdOrder_Click();

    const colGeneric &items = GenericItems();
    ASSERT_EQ(items.Count(), 3);
    const struct {
        const char *code, *name;
        double forOrder, amc, boh, delivered;
        int packing;
        QDate deliveredOn;
    } expected[] = {
        {"RP-X", "XRAY FILM", 15, 20, 5, 0, 1, QDate()},
        {"RP-A1", "AMOXICILLIN CAPS", 8, 100, 20, 50, 10, QDate(2026, 10, 20)},
        // After a delivered item, an item never delivered hands over none.
        {"RP-A2", "ASPIRIN TABS", 10, 10, 0, 0, 1, QDate()},
    };
    for (int i = 0; i < 3; ++i) {
        const auto &e = expected[i];
        const auto line = items.Item(i + 1);
        EXPECT_EQ(line->GLCode, QLatin1String(e.code));
        EXPECT_EQ(line->GenericName, QLatin1String(e.name));
        EXPECT_DOUBLE_EQ(line->ForOrderQuantity, e.forOrder) << e.code;
        EXPECT_DOUBLE_EQ(line->AMC, e.amc) << e.code;
        EXPECT_DOUBLE_EQ(line->BOH, e.boh) << e.code;
        EXPECT_DOUBLE_EQ(line->LastDeliveryQuantity, e.delivered) << e.code;
        EXPECT_EQ(line->LastDeliveryDate, e.deliveredOn) << e.code;
        EXPECT_EQ(line->Packing, e.packing) << e.code;
        EXPECT_FALSE(line->GenericOrBrand);
    }
}

// The list shows its figures in the workstation's form and hands over the figures themselves:
// under German an A.M.C. shown as 12,5 reaches the requisition as 12.5, not 12.
TEST_F(ForOrderWindow, HandsOverTheFiguresItShowsUnderGerman)
{
    item(u"RP-A3"_s, u"CALAMINE LOTION"_s, u"G1"_s, 1, 0, 37.5);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    auto w = open();
    const int row = int(column(*w->flexMSH, C::ItemID).indexOf(u"RP-A3"_s)) + 1;
    ASSERT_GT(row, 0);
    EXPECT_EQ(w->flexMSH->TextMatrix(row, C::AMC), u"12,5"_s);
    w->flexMSH->setRow(row);
    w->flexMSH->setCol(C::CheckBox);
    w->flexMSH_Click();
    w->cmdOrder_Click();
    const colGeneric &items = GenericItems();
    ASSERT_EQ(items.Count(), 1);
    EXPECT_DOUBLE_EQ(items.Item(1)->AMC, 12.5);
    EXPECT_DOUBLE_EQ(items.Item(1)->ForOrderQuantity,
                     w->flexMSH->TextMatrix(row, C::ForOrder).toDouble());
}

// Every figure of the list shows in the workstation's form, whatever form the engine gives it
// in: under German a balance of 232.5 shows as 232,5 beside the A.M.C.'s 12,5.
TEST_F(ForOrderWindow, ShowsItsFiguresInTheWorkstationsForm)
{
    item(u"RP-A4"_s, u"CALAMINE CREAM"_s, u"G1"_s, 1, 232.5, 937.5);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    auto w = open();
    const int row = int(column(*w->flexMSH, C::ItemID).indexOf(u"RP-A4"_s)) + 1;
    ASSERT_GT(row, 0);
    EXPECT_EQ(w->flexMSH->TextMatrix(row, C::BOH), u"232,5"_s);
    for (const int col : {int(C::BOH), int(C::IT), int(C::SSLCol), int(C::PackingCol), int(C::LT),
                          int(C::SSLMonths)}) {
        SCOPED_TRACE(col);
        const QString shown = w->flexMSH->TextMatrix(row, col);
        EXPECT_FALSE(shown.contains(u'.')) << shown.toStdString();
        EXPECT_EQ(shown, FlexGrid::valueText(CellValue::value(*w->flexMSH, row, col).toDouble()));
    }
}

// frmGLCode with requisition suppliers will not hand over without a supplier.
TEST_F(ForOrderWindow, XubwOrderNeedsASupplier)
{
    hospital().IsRIVSupplier = true;
    Replies replies;
    auto w = open(true);
    w->txtSupplierCode->setText(u"  "_s);
    w->cmdOrder_Click();
    EXPECT_EQ(replies.texts, QStringList{u"Unable to Proceed without Supplier Name!"_s});
    EXPECT_EQ(replies.titles, QStringList{u"Information"_s});
    EXPECT_EQ(w->result(), 0);
}

// The supplier scope per variant, the supplier code check and the location check.
TEST_F(ForOrderWindow, SupplierScopeAndLocation)
{
    conn().execute(u"UPDATE tbInvMaster SET SupplierID = '2' WHERE ItemID = 'RP-X'"_s);
    ModalRunner::setHandler([](QDialog &dlg) {
        ADD_FAILURE() << dlg.objectName().toStdString();
        return 0;
    });
    const auto noDialogs = qScopeGuard([] { ModalRunner::setHandler({}); });
    auto w = open();
    // Default variant: By Supplier empties the box and does not reload.
    w->optAllSupplier[0]->setChecked(true);
    w->optAllSupplier_Click(0);
    EXPECT_TRUE(w->txtSupplierCode->isEnabled());
    EXPECT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);
    EXPECT_EQ(w->flexMSH->TextMatrix(2, C::Description), u"G1"_s);
    // An exact code is taken without the lookup and reloads the supplier's items.
    w->txtSupplierCode->setText(u"2"_s);
    EXPECT_TRUE(w->txtSupplierCode_Validate());
    EXPECT_EQ(w->lblSupplierName->text(), u"PACIFIC MEDICAL SUPPLY CORP."_s);
    EXPECT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);
    EXPECT_EQ(w->flexMSH->Rows(), 2);
    // An empty box only empties the name.
    w->txtSupplierCode->clear();
    EXPECT_TRUE(w->txtSupplierCode_Validate());
    EXPECT_EQ(w->lblSupplierName->text(), QString());
    w->optAllSupplier[1]->setChecked(true);
    w->optAllSupplier_Click(1);
    EXPECT_FALSE(w->txtSupplierCode->isEnabled());
    EXPECT_EQ(w->lblSupplierName->text(), u"ALL SUPPLIER"_s);
    EXPECT_EQ(w->flexMSH->Rows(), 7);

    // frmGLCode: By Supplier keeps the box and reloads at once.
    auto x = open(true);
    x->txtSupplierCode->setText(u"2"_s);
    x->optAllSupplier[0]->setChecked(true);
    x->optAllSupplier_Click(0);
    EXPECT_EQ(x->txtSupplierCode->text(), u"2"_s);
    EXPECT_EQ(x->flexMSH->Rows(), 2);

    // A location that is not an active one leaves the tag empty and keeps the focus.
    w->cboLocation->setEditText(u"NO SUCH PLACE"_s);
    EXPECT_EQ(w->cboLocation->Tag, QString());
    EXPECT_FALSE(w->cboLocation_Validate());
    EXPECT_EQ(w->cboLocation->Tag, QString());
    w->cboLocation->setEditText(u"REORDER POINT"_s);
    EXPECT_TRUE(w->cboLocation_Validate());
    EXPECT_EQ(w->cboLocation->Tag, u"RP"_s);
}

// Recompute runs once, on Yes only; Close forgets the supplier pair.
TEST_F(ForOrderWindow, RecomputeAndClose)
{
    Replies replies;
    auto w = open();
    replies.ask = [](const QString &) { return false; };
    w->cmdRecompute_Click();
    EXPECT_FALSE(w->blnRecompute);
    EXPECT_EQ(replies.texts.value(0),
              u"This procedure may take some time.  Do you still wish to continue?"_s);
    replies.ask = {};
    w->cboLocation->Tag = u"NO SUCH"_s;
    w->cmdRecompute_Click();
    // The failed recompute is tried again by the next load.
    EXPECT_TRUE(w->blnRecompute);
    w->cboLocation->Tag = u"RP"_s;
    w->cmdGenerate_Click();
    EXPECT_FALSE(w->blnRecompute);
    EXPECT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);

    w->txtSupplierCode->setText(u"1"_s);
    w->lblSupplierName->setText(u"LUZON"_s);
    w->cmdOrder_Click();
    EXPECT_EQ(w->SupplierID(), u"1"_s);
    w->cmdClose_Click();
    EXPECT_EQ(w->SupplierID(), QString());
    EXPECT_EQ(w->Supplier(), QString());
}

// Changing the sheet's figure rewrites the row and the folder total in light red; taking the
// list's own figure again gives back the list's colours; closing the sheet changes nothing.
TEST_F(ForOrderWindow, ReorderSheetFromTheList)
{
    auto w = open();
    FlexGrid &g = *w->flexMSH;
    w->OpenAllFolders(true);
    QDate start;
    bool use = true;
    ModalRunner::setHandler([&](QDialog &dlg) {
        auto *sheet = qobject_cast<frmForOrderInfo *>(&dlg);
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return 0;
        sheet->show();
        EXPECT_EQ(sheet->ItemID, u"RP-A1"_s);
        EXPECT_EQ(sheet->LocationID, u"RP"_s);
        if (start.isValid())
            sheet->dpStart->setValue(start);
        if (use)
            sheet->cmdUse->click();
        else
            sheet->cmdClose->click();
        return sheet->result();
    });
    g.setRow(3);
    g.setCol(C::ForOrder);
    // October and November: 150 a month less 20 on hand, in packs of 10.
    start = QDate(2026, 10, 1);
    w->cmdCom_Click();
    EXPECT_EQ(g.TextMatrix(3, C::ForOrder), u"13"_s);
    EXPECT_EQ(g.TextMatrix(3, C::AMC), u"150"_s);
    EXPECT_EQ(g.TextMatrix(3, C::StartDate), Regional::shortDate(QDate(2026, 10, 1)));
    EXPECT_EQ(g.TextMatrix(2, C::ForOrder), u"23"_s);
    EXPECT_EQ(backColor(g, 3, C::ForOrder), 12632319);
    EXPECT_EQ(backColor(g, 2, C::ForOrder), 12632319);
    EXPECT_TRUE(w->cmdCom->isEnabled());

    use = false;
    start = QDate();
    w->cmdCom_Click();
    EXPECT_EQ(g.TextMatrix(3, C::ForOrder), u"13"_s);

    use = true;
    start = QDate(2026, 9, 1);
    w->cmdCom_Click();
    EXPECT_EQ(g.TextMatrix(3, C::ForOrder), u"8"_s);
    EXPECT_EQ(g.TextMatrix(2, C::ForOrder), u"18"_s);
    EXPECT_EQ(backColor(g, 3, C::ForOrder), kForOrderRowColor);
    EXPECT_EQ(backColor(g, 2, C::ForOrder), 12648384);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), C::ForOrder);
    ModalRunner::setHandler({});
}

// A warehouse's list is read off the window, with its progress shown: cancelled, the list is
// empty and the window usable; the next load lists it again.
TEST_F(ForOrderWindow, ListIsReadOffTheWindowAndCancelLeavesItEmpty)
{
    auto w = open();
    ASSERT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);
    {
        HeldUntilCancel held(conn(), u"tbInvent"_s);
        w->cmdGenerate_Click();
        EXPECT_EQ(held.shown(), 1);
    }
    EXPECT_FALSE(w->flexMSH->isEnabled());
    EXPECT_FALSE(column(*w->flexMSH, C::Description).contains(u"XRAY FILM"_s));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w->frmLabel->isVisible());

    w->cmdGenerate_Click();
    EXPECT_TRUE(w->flexMSH->isEnabled());
    EXPECT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);
}

TEST_F(ForOrderWindow, FailedLoadIsReportedAndLeavesTheWindowUsable)
{
    Replies replies;
    conn().execute(u"ALTER TABLE tbInvPOHeader RENAME TO tbInvPOHeader_gone"_s);
    auto w = open();
    ASSERT_EQ(replies.texts.size(), 1);
    EXPECT_TRUE(w->flexMSH->Redraw());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w->frmLabel->isVisible());
    EXPECT_FALSE(w->pb->isVisible());

    conn().execute(u"ALTER TABLE tbInvPOHeader_gone RENAME TO tbInvPOHeader"_s);
    w->cmdGenerate_Click();
    EXPECT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);
}

// A location of 20,000 items in 400 folders loads with a fixed number of statements.
TEST_F(ForOrderWindow, LargeLocationLoadsInAFewStatements)
{
    const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < 20000) "_s;
    conn().execute(u"INSERT INTO tbInvMaster (ItemID, ItemName, GLCode, Packing) "_s + numbers +
                   u"SELECT 'BULK-' || CAST(i AS TEXT), 'BULK ITEM ' || CAST(i AS TEXT), "
                   "'GL-' || CAST(i / 50 AS TEXT), 1 FROM n"_s);
    conn().execute(u"INSERT INTO tbInvent (LocationID, ItemID, OnHand) "_s + numbers +
                   u"SELECT 'RP', 'BULK-' || CAST(i AS TEXT), 0 FROM n"_s);
    conn().execute(u"INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, "
                   "Quantity) "_s +
                       numbers + u"SELECT 'RP', 'BULK-' || CAST(i AS TEXT), :d, 'WD', 3 FROM n"_s,
                   {{u"d"_s, QDateTime(QDate(2026, 10, 5), QTime(9, 0))}});
    auto w = std::make_unique<frmGLCode>(false);
    w->LocationID = u"RP"_s;
    w->Location = u"REORDER POINT"_s;
    w->Form_Load();
    const qint64 before = conn().statementsRun();
    w->cmdGenerate_Click();
    EXPECT_LE(conn().statementsRun() - before, 10);
    // The four items of the fixture, their two folders, the bulk items and their 401 folders.
    EXPECT_EQ(w->flexMSH->Rows(), 1 + 4 + 2 + 20000 + 401);
    EXPECT_EQ(w->flexMSH->TextMatrix(w->flexMSH->Rows() - 1, C::ForOrder), u"1"_s);
}

TEST_F(ForOrderWindow, BothVariantsAreRegistered)
{
    for (const char *name : {"frmGLCode", "frmGLCode_Ver2"}) {
        auto *w = qobject_cast<frmGLCode *>(WindowRegistry::instance(QLatin1String(name)));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->isXubwVariant(), QLatin1String(name) == u"frmGLCode"_s);
    }
}

} // namespace
