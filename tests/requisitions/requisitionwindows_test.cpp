/*
 * Drives the requisition list and entry windows through clicks, keys and cell values, then checks
 * the grids, the tables, the log and the captured prints. Modal dialogs go through one handler
 * installed by the fixture: pickOrPrint gets the first chance, then onEntry scripts the entry
 * window, then onOther scripts whatever is left. A test therefore assigns its hook before it does
 * anything that opens a dialog. Replies collects the message texts and can decide the answers to
 * questions. Literal numbers such as 1 and 00000001 count on no requisition being stored before
 * the test begins.
 */
#include "rivfixture.h"

#include "core/frmdeletepassword.h"
#include "core/numbers.h"
#include "core/userrights.h"
#include "masterdata/itemlookups/frmlookup.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "requisitions/procedures.h"
#include "requisitions/requisition.h"
#include "support/scripteddialogs.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class RequisitionWindows : public RivTest, protected ScriptedDialogs
{
protected:
    void SetUp() override
    {
        RivTest::SetUp();
        // The handler stands in for the dialog's own event loop. The script runs synchronously
        // inside it, and the value returned is whatever result the script's clicks left in the
        // dialog.
        ModalRunner::setHandler([this](QDialog &dlg) {
            // A dialog that pickOrPrint takes ends here with the result it filled in, so it never
            // reaches onEntry or onOther.
            if (int result = 0; pickOrPrint(dlg, result))
                return result;
            if (auto *entry = qobject_cast<frmRIVDetails *>(&dlg)) {
                entry->show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(entry));
                if (onEntry)
                    onEntry(*entry);
                return entry->result();
            }
            // Other dialogs are shown without waiting for exposure. With no hook set, the dialog
            // is shown and its current result is returned at once.
            dlg.show();
            if (onOther)
                onOther(dlg);
            return dlg.result();
        });
    }

    // The entry window as the list opens it for a new requisition, run through `script`.
    void openNew(std::function<void(frmRIVDetails &)> script)
    {
        // The script stays in onEntry after the window closes. A test that opens a second entry
        // window must assign onEntry again, or the first script runs twice.
        onEntry = std::move(script);
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmRIVDetails"));
        // Record number 0 goes with Options 1 for a new requisition; the tests that reopen one
        // pass its stored number with Options 2. The properties are set before execModal so that
        // the window has them when it opens.
        WindowRegistry::setProperty(w, "RecordNumber", 0.0);
        WindowRegistry::setProperty(w, "Options", 1);
        WindowRegistry::setProperty(w, "blnEditable", true);
        WindowRegistry::execModal(w);
    }

    // Shows the registry's list window and waits until it is exposed, so that visibility, cell
    // sizes and button clicks can be tested on it.
    frmRIVHeader &list()
    {
        auto *w =
            qobject_cast<frmRIVHeader *>(WindowRegistry::instance(QStringLiteral("frmRIVHeader")));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *w;
    }

    // Moves the list's cursor to the row of a record. Row 0 holds the headings, so the search
    // starts at 1. The number is compared as whole-number text: 2.0 becomes "2". If no row
    // matches, the cursor stays where it was.
    static void selectRecord(frmRIVHeader &w, double record)
    {
        FlexGrid &g = *w.grdPRList;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, w.colRecord) == QString::number(qint64(record)))
                g.setRow(r);
    }

    int count(const QString &sql) { return conn().scalar(sql, {}, 0).toInt(); }

    // Return takes the cell and moves on. The keyboard test shows the path: from the code to the
    // quantity, to the remarks, and back to the quantity of the same row, not to a new line.
    static void enter(GridEntry &g) { QTest::keyClick(g.editor, Qt::Key_Return); }

    // An empty hook is allowed and means that the dialog is shown but not scripted. Both are
    // called while the handler runs, so locals that a test captures by reference must still be
    // alive then.
    std::function<void(frmRIVDetails &)> onEntry;
    std::function<void(QDialog &)> onOther;
};

// A new requisition typed line by line with the keyboard, by exact code and through the item
// lookup, and saved: the line's packing is the item's, the total follows the typing, and the
// requisitioner typed over the user offered is the one saved.
TEST_F(RequisitionWindows, NewRequisitionByKeyboard)
{
    // The item's last delivery, of a fraction, goes into its line as delivered.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, Quantity, "
        "Balance) VALUES ('1', '1', '2026-12-14 10:00:00', 'PU', 12.5, 12.5)"));
    Replies replies;
    // Set by the script, so that the ASSERT_TRUE below fails if the entry window never opened and
    // the expectations in the script never ran.
    bool ran = false;
    openNew([&](frmRIVDetails &w) {
        ran = true;
        EXPECT_EQ(w.txtRIV->text(), QStringLiteral("NEW"));
        w.txtReq->clear();
        QTest::keyClicks(w.txtReq, QStringLiteral("e0001"));
        QTest::keyClick(w.txtReq, Qt::Key_Return);
        EXPECT_EQ(w.lblReq->text(), QStringLiteral("REYES, ANA LIM"));
        EXPECT_EQ(w.geList->Rows(), 2);
        // Location 1 is the one the stock card row above was stored under.
        w.cboLocation->setBoundText(QStringLiteral("1"));
        GridEntry &g = *w.geList;
        g.SetFocus();
        // The exact code typed is taken without the lookup (which would choose item 2).
        pickItem = QStringLiteral("2");
        QTest::keyClicks(g.editor, QStringLiteral("1"));
        enter(g);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::ItemCode), QStringLiteral("1"));
        EXPECT_TRUE(g.TextMatrix(1, RIVCol::Description)
                        .startsWith(QStringLiteral("PARACETAMOL 500MG TABLET ")));
        // Bought by the piece.
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Packing), QStringLiteral("1"));
        EXPECT_EQ(g.Col(), RIVCol::Quantity);
        QTest::keyClicks(g.editor, QStringLiteral("12"));
        // The expected total is worked out from the unit cost the grid shows, so the test depends
        // on no fixed price. It is compared before Return is pressed, which proves that the line's
        // total and the requisition's total follow the typing itself.
        const QString total =
            Requisitions::DoubleDisplayFormat(12 * Val(g.TextMatrix(1, RIVCol::UnitCost)));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Total), total);
        EXPECT_EQ(w.lblTotal->text(), total);
        enter(g);
        EXPECT_EQ(g.Col(), RIVCol::Remarks);
        QTest::keyClicks(g.editor, QStringLiteral("rush"));
        EXPECT_EQ(g.TextMatrix(1, RIVCol::Remarks), QStringLiteral("RUSH"));
        enter(g);
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), RIVCol::Quantity);
        // Return on the remarks added no row, so the new line comes from this button: the row
        // count goes from 2 to 3, counting the heading, and the cursor lands on the new line's
        // code cell.
        w.cmdAdd->click();
        EXPECT_EQ(g.Rows(), 3);
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.Col(), RIVCol::ItemCode);
        // The same item again is refused and the line stays empty.
        pickItem = QStringLiteral("1");
        enter(g);
        EXPECT_EQ(replies.texts.value(0), QStringLiteral("Item is already in the list."));
        EXPECT_EQ(g.TextMatrix(2, RIVCol::ItemCode), QString());
        EXPECT_EQ(g.Col(), RIVCol::ItemCode);
        // The refusal left the cursor on the empty code cell, so Return opens the lookup again,
        // this time choosing item 2.
        pickItem = QStringLiteral("2");
        enter(g);
        EXPECT_EQ(g.TextMatrix(2, RIVCol::ItemCode), QStringLiteral("2"));
        // A taken line's code changes only by another pick.
        g.setCol(RIVCol::ItemCode);
        QTest::keyClicks(g.editor, QStringLiteral("9"));
        EXPECT_EQ(g.TextMatrix(2, RIVCol::ItemCode), QStringLiteral("2"));
        g.setCol(RIVCol::Quantity);
        QTest::keyClicks(g.editor, QStringLiteral("5"));
        w.cmdSave->click();
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")), 1);
    // The recordset starts on the first line, item 1; MoveNext below steps to item 2.
    Recordset d = searchRIVDetails(conn(), 1);
    ASSERT_EQ(d.RecordCount(), 2);
    EXPECT_EQ(d.number(QStringLiteral("Qty")), 12);
    EXPECT_EQ(d.text(QStringLiteral("Remarks")), QStringLiteral("RUSH"));
    EXPECT_EQ(d.integer(QStringLiteral("Packing")), 1);
    // Both values come from the stock card row inserted at the start: the quantity keeps its
    // fraction, 12.5, and the date is compared without the time of 10:00.
    EXPECT_DOUBLE_EQ(d.number(QStringLiteral("dQty")), 12.5);
    EXPECT_EQ(d.date(QStringLiteral("DDate")), QDate(2026, 12, 14));
    d.MoveNext();
    EXPECT_EQ(d.text(QStringLiteral("ItemID")), QStringLiteral("2"));
    EXPECT_EQ(d.number(QStringLiteral("Qty")), 5);
    // The log is expected to use this wording for the first save of a new requisition too.
    EXPECT_TRUE(log().contains(QStringLiteral("Save Edited Requisition. RIV# : 00000001")));
    QWidget *entry = WindowRegistry::instance(QStringLiteral("frmRIVDetails"));
    EXPECT_TRUE(WindowRegistry::property(entry, "IsSaved").toBool());
    const QString requisitioner =
        QStringLiteral("SELECT RequisitionerID FROM tbInvRIVHeader WHERE RecordNumber = 1");
    EXPECT_EQ(conn().scalar(requisitioner).toString(), QStringLiteral("E0001"));
}

// A name typed to be looked up keeps its apostrophe, O'BRIEN as it is stored: the supplier box
// and the line's code cell; what the line stores (its remarks) keeps the entry convention.
TEST_F(RequisitionWindows, NamesTypedToBeLookedUpKeepTheirApostrophe)
{
    openNew([&](frmRIVDetails &w) {
        QTest::keyClicks(w.txtSupplierCode, QStringLiteral("o'b"));
        EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("O'B"));
        GridEntry &g = *w.geList;
        g.SetFocus();
        QTest::keyClicks(g.editor, QStringLiteral("o'b"));
        EXPECT_EQ(g.EditText(), QStringLiteral("O'B"));
        // The text typed for lookup is removed before the cursor leaves the code cell, so the
        // remarks are tested on a line without a half-typed code.
        g.setEditText(QString());
        g.setCol(RIVCol::Remarks);
        QTest::keyClicks(g.editor, QStringLiteral("o'b"));
        EXPECT_EQ(g.EditText(), QStringLiteral("OB"));
        w.cmdClose->click();
    });
}

// A line counts packs: its unit shows the pack, as the order does, when the item is picked, when
// its packing changes and when the requisition is opened again.
TEST_F(RequisitionWindows, LinesShowThePackTheirQuantityCounts)
{
    // The line starts from this packing of 100 and is changed to 50 in the window. After reopening
    // it must read 50, so a unit text built from the item's packing here would fail the last
    // check.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET Packing = 100 WHERE ItemID = '1'"));
    openNew([&](frmRIVDetails &w) {
        w.cboLocation->setBoundText(QStringLiteral("1"));
        GridEntry &g = *w.geList;
        g.SetFocus();
        QTest::keyClicks(g.editor, QStringLiteral("1"));
        enter(g);
        EXPECT_EQ(g.TextMatrix(1, RIVCol::UOMName), QStringLiteral("PACK OF 100 TABLET"));
        QTest::keyClicks(g.editor, QStringLiteral("7"));
        // The packing dialog is reached through object names only. If txtPacking or cmdApply were
        // renamed, findChild would return null and the script would use a null pointer.
        onOther = [](QDialog &d) {
            auto *packing = d.findChild<QLineEdit *>(QStringLiteral("txtPacking"));
            packing->selectAll();
            QTest::keyClicks(packing, QStringLiteral("50"));
            QTest::keyClick(packing, Qt::Key_Return);
            d.findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
        };
        // The cursor goes to the packing column first, because the button handler is then called
        // directly and not through a click in that cell.
        g.setCol(RIVCol::Packing);
        w.geList_CmdButtonClick();
        // The hook is emptied so that a later dialog is not treated as the packing dialog.
        onOther = {};
        EXPECT_EQ(g.TextMatrix(1, RIVCol::UOMName), QStringLiteral("PACK OF 50 TABLET"));
        w.cmdSave->click();
    });
    // Replaces the script that openNew left behind; otherwise the window opened from the list
    // would run the typing steps again.
    onEntry = [](frmRIVDetails &w) {
        EXPECT_EQ(w.geList->TextMatrix(1, RIVCol::UOMName), QStringLiteral("PACK OF 50 TABLET"));
        w.cmdClose->click();
    };
    frmRIVHeader &header = list();
    header.chkClear->setChecked(false);
    selectRecord(header, 1);
    // The list's buttons are reached by index: in these tests 1 edits, 2 prints, 3 posts and 4
    // cancels the selected requisition.
    header.cmdOptions[1]->click();
}

// An empty requisition's total shows in the workstation's form, as a total of lines does.
TEST_F(RequisitionWindows, TheEmptyTotalShowsInTheWorkstationsForm)
{
    // A default-built QLocale takes the default in force at that moment, so it must be made before
    // setDefault. The scope guard puts it back on every way out of the test.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    openNew([](frmRIVDetails &w) {
        EXPECT_EQ(w.lblTotal->text(), Requisitions::DoubleDisplayFormat(0));
        // The comparison above would also pass if both sides ignored the locale. This one needs
        // the German decimal comma, so zero must begin with "0,".
        EXPECT_TRUE(w.lblTotal->text().startsWith(QStringLiteral("0,")));
        w.cmdClose->click();
    });
}

// A new requisition's requisitioner is the user, by the code and name the login holds, also
// when the employee list does not know the user (ADMIN here); saved, opened again (showing the
// user's name) and saved, the requisition keeps that code.
TEST_F(RequisitionWindows, TheUserIsTheNewRequisitionsRequisitionerThroughSaves)
{
    ASSERT_EQ(session().employeeCode(), QStringLiteral("ADMIN"));
    // The window shows the name in capitals, so the expected text is converted before the
    // comparison. An empty name would make the later checks meaningless, hence the assertion that
    // follows.
    const QString name = session().CurrentUser->Employeename.toUpper();
    ASSERT_FALSE(name.isEmpty());
    Replies replies;
    openNew([&](frmRIVDetails &w) {
        EXPECT_EQ(w.txtReq->text(), QStringLiteral("ADMIN"));
        EXPECT_EQ(w.lblReq->text(), name);
        w.cboLocation->setBoundText(QStringLiteral("1"));
        GridEntry &g = *w.geList;
        // The first four cells are written directly instead of typed, so the item lookup takes no
        // part and the line holds just these values.
        for (int c = 0; c < 4; ++c)
            g.setTextMatrix(1, c, QStringList{"1", "PARACETAMOL", "100", "7"}.at(c));
        g.setTextMatrix(1, RIVCol::UnitCost, QStringLiteral("1.2"));
        w.cmdSave->click();
    });
    const QString requisitioner =
        QStringLiteral("SELECT RequisitionerID FROM tbInvRIVHeader WHERE RecordNumber = 1");
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")), 1);
    EXPECT_EQ(conn().scalar(requisitioner).toString(), QStringLiteral("ADMIN"));

    // This script replaces the first one for the second opening. It checks the code and name as
    // loaded from the stored requisition before saving again.
    onEntry = [&](frmRIVDetails &w) {
        EXPECT_EQ(w.txtReq->text(), QStringLiteral("ADMIN"));
        EXPECT_EQ(w.lblReq->text(), name);
        w.cmdSave->click();
    };
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmRIVDetails"));
    WindowRegistry::setProperty(w, "RecordNumber", 1.0);
    WindowRegistry::setProperty(w, "Options", 2);
    WindowRegistry::setProperty(w, "blnEditable", true);
    WindowRegistry::execModal(w);
    EXPECT_EQ(conn().scalar(requisitioner).toString(), QStringLiteral("ADMIN"));
    EXPECT_TRUE(log().contains(QStringLiteral("Save Edited Requisition. RIV# : 00000001")));
}

// Opened again and saved unchanged, a requisition keeps its requisitioner, also one the
// employee list does not know.
TEST_F(RequisitionWindows, ResaveKeepsTheRequisitioner)
{
    const double number = stored({line(QStringLiteral("1"), QStringLiteral("PARACETAMOL"),
                                       QStringLiteral("12"), QStringLiteral("1.2"))});
    Replies replies;
    onEntry = [&](frmRIVDetails &w) {
        EXPECT_EQ(w.txtReq->text(), QStringLiteral("ADMIN"));
        w.cmdSave->click();
    };
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmRIVDetails"));
    WindowRegistry::setProperty(w, "RecordNumber", number);
    WindowRegistry::setProperty(w, "Options", 2);
    WindowRegistry::setProperty(w, "blnEditable", true);
    WindowRegistry::execModal(w);
    // Record numbers travel through the tests as double and are bound here as a whole number to
    // match the column's value.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT RequisitionerID FROM tbInvRIVHeader WHERE "
                                         "RecordNumber = :r"),
                          {{QStringLiteral("r"), qint64(number)}})
                  .toString(),
              QStringLiteral("ADMIN"));
}

// After Print / Save the window holds the new number: a second save updates the same
// requisition. A print / save, stopped by a check or by No at the supplier question, prints
// nothing later.
TEST_F(RequisitionWindows, SavesAfterTheFirstUpdateTheSameRequisition)
{
    hospital().IsRIVSupplier = true;
    Replies replies;
    // Answers No to the supplier question and Yes to all others. The text must match exactly, or
    // the question would be answered Yes.
    replies.ask = [](const QString &text) {
        return text != QStringLiteral("Supplier is Empty. Do you want to proceed?");
    };
    openNew([&](frmRIVDetails &w) {
        w.cboLocation->setBoundText(QStringLiteral("1"));
        GridEntry &g = *w.geList;
        // Stopped by a check: the print flag goes with it.
        w.cmdPrint->click();
        EXPECT_EQ(replies.texts.value(0), QStringLiteral("No items in list"));
        for (int c = 0; c < 4; ++c)
            g.setTextMatrix(1, c, QStringList{"1", "PARACETAMOL", "100", "7"}.at(c));
        g.setTextMatrix(1, RIVCol::UnitCost, QStringLiteral("1.2"));
        // Nothing may be printed here, although Print was clicked before: the request ended with
        // the check that stopped it. The window stays open and already shows the number it was
        // given.
        w.cmdSave->click();
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.txtRIV->text(), QStringLiteral("00000001"));
        w.cmdPrint->click();
        EXPECT_EQ(printed, QStringList{QStringLiteral("RIV")});
        // Without this function Replies falls back to its own answers, so the last save is no
        // longer met with No at the supplier question and closes the window.
        replies.ask = {};
        g.setTextMatrix(1, RIVCol::Quantity, QStringLiteral("9"));
        // The print was that save's: a plain Save after No neither prints again nor goes
        // unlogged.
        EXPECT_FALSE(log().contains(QStringLiteral("Save Edited Requisition. RIV# : 00000001")));
        w.cmdSave->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(printed, QStringList{QStringLiteral("RIV")});
        EXPECT_TRUE(log().contains(QStringLiteral("Save Edited Requisition. RIV# : 00000001")));
    });
    // One header and a sum of 9 prove that the last save replaced the line. A second requisition
    // would raise the count, and an old line left behind would raise the sum.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(Qty) FROM tbInvRIVDetails")), 9);
    ASSERT_TRUE(last);
    const QString texts = allTexts(*last);
    for (const char *expected :
         {"ST. AGATHA GENERAL HOSPITAL", "REQUEST INVOICE VOUCHER", "00000001"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    // The folder is made before the export writes into it; mkpath also succeeds when it already
    // exists.
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*last, QStringLiteral(ZEV_RENDERED_DIR "/RIV.pdf"));
}

// An existing requisition opens with its header and lines; read-only, only print and close
// answer.
TEST_F(RequisitionWindows, ExistingRequisitionLoadsReadOnly)
{
    QStringList l = line(QStringLiteral("1"), QStringLiteral("PARACETAMOL"), QStringLiteral("12"),
                         QStringLiteral("1.2"));
    // This date counts as no date: the last delivery is expected as "/40", with nothing before the
    // slash and the delivered quantity after it.
    l[RIVCol::DDate] = QStringLiteral("01/01/1900");
    l[RIVCol::DQty] = QStringLiteral("40");
    const double number = stored({l});
    // Posting is what makes the requisition read-only when it is opened below, and what puts P in
    // the list's status column.
    postRequisition(conn(), number, false);
    Replies replies;
    onEntry = [&](frmRIVDetails &w) {
        EXPECT_EQ(w.txtRIV->text(), QStringLiteral("00000001"));
        EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("CENTRAL SUPPLY WAREHOUSE"));
        EXPECT_EQ(w.txtRemarks->text(), QStringLiteral("WARD RESTOCKING"));
        EXPECT_EQ(w.geList->Rows(), 2);
        EXPECT_EQ(w.geList->TextMatrix(1, RIVCol::Quantity), QStringLiteral("12"));
        EXPECT_EQ(w.geList->TextMatrix(1, RIVCol::LastDelivery), QStringLiteral("/40"));
        // 12 x 1.2 = 14.4, shown with four decimals. With a single line the requisition's total is
        // the same text.
        EXPECT_EQ(w.geList->TextMatrix(1, RIVCol::Total), QStringLiteral("14.4000"));
        EXPECT_EQ(w.lblTotal->text(), QStringLiteral("14.4000"));
        EXPECT_FALSE(w.cmdSave->isEnabled());
        EXPECT_FALSE(w.geList->isEnabled());
        EXPECT_TRUE(w.cmdPrint->isEnabled());
        EXPECT_TRUE(w.cmdClose->isEnabled());
        w.cmdClose->click();
    };
    frmRIVHeader &header = list();
    header.chkClear->setChecked(false);
    selectRecord(header, number);
    EXPECT_EQ(header.grdPRList->TextMatrix(header.grdPRList->Row(), header.colStatus),
              QStringLiteral("P"));
    header.cmdOptions[1]->click();
    // The window was closed without a save, so no change may be reported.
    EXPECT_FALSE(RIVChanged());
}

// Post and Cancel read the status again: a list loaded before another workstation posted
// refuses both, and says so.
// Totals of a thousand million million and more show every digit in the list, never in
// exponent form, and their column is wide enough for them.
TEST_F(RequisitionWindows, TheListShowsLargeTotalsWhole)
{
    // The three totals are 100000000 x 10000000 = 1,000,000,000,000,000, then 250000000 x
    // 100000000 = 25,000,000,000,000,000, and 1 x 1234567.5 as an ordinary one beside them.
    stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("100000000"),
                 QStringLiteral("10000000"))});
    stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("250000000"),
                 QStringLiteral("100000000"))});
    stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"),
                 QStringLiteral("1234567.5"))});
    frmRIVHeader &w = list();
    FlexGrid &g = *w.grdPRList;
    // The column is found by its heading. If no heading matches, the loop ends at Cols() and the
    // assertion stops the test before a cell outside the grid is read.
    int col = 1;
    while (col < g.Cols() && g.TextMatrix(0, col) != QLatin1String("Total Cost"))
        ++col;
    ASSERT_LT(col, g.Cols());
    QStringList totals;
    // The text is measured with the grid's own font, so a total wider than its cell, which would
    // be cut off on screen, fails.
    const QFontMetrics metrics = g.view()->fontMetrics();
    for (int r = 1; r < g.Rows(); ++r) {
        const QString total = g.TextMatrix(r, col);
        totals << total;
        EXPECT_GE(g.cellRect(r, col).width(), metrics.horizontalAdvance(total))
            << total.toStdString();
    }
    // Sorting makes the check independent of the list's order. It sorts as text, not by size,
    // which is why 1,234,567.50 stands before the total that begins with 25.
    totals.sort();
    EXPECT_EQ(totals, (QStringList{QStringLiteral("1,000,000,000,000,000.00"),
                                   QStringLiteral("1,234,567.50"),
                                   QStringLiteral("25,000,000,000,000,000.00")}));
}

// Changes the stored status behind the open list in rounds: a requisition already posted refuses
// Post, one set back to open and then posted again refuses Cancel, and an untouched one posts
// normally.
TEST_F(RequisitionWindows, PostAndCancelWithAStaleList)
{
    const double a = stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    const double b = stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    rights().isRIVDelete = true;
    frmRIVHeader &w = list();
    ASSERT_EQ(w.grdPRList->Rows(), 3);
    // This goes straight to the database after the list was loaded, so the grid still shows the
    // old status when Post is clicked.
    postRequisition(conn(), a, false);
    Replies replies;
    selectRecord(w, a);
    w.cmdOptions[3]->click();
    EXPECT_EQ(
        replies.texts,
        (QStringList{QStringLiteral("Are you sure you want to Post this Purchase request?"),
                     QStringLiteral("Purchase request is already posted. Refreshing list.")}));
    EXPECT_FALSE(log().contains(QStringLiteral("Posted RIV.  RIVnumber# : 00000001")));

    // Cancelled elsewhere meanwhile... here the list still shows it open.
    conn().execute(
        QStringLiteral("UPDATE tbInvRIVHeader SET OrderStatus = 'U' WHERE RecordNumber = :r"),
        {{QStringLiteral("r"), qint64(a)}});
    // The refresh must come between the two changes: the list first has to show the requisition
    // open again, and the post after it makes that view stale.
    w.RefreshList();
    selectRecord(w, a);
    postRequisition(conn(), a, false);
    // Emptied so that positions start afresh: index 0 is then the confirmation question and index
    // 1 the refusal.
    replies.texts.clear();
    w.cmdOptions[4]->click();
    EXPECT_EQ(replies.texts.value(1),
              QStringLiteral(
                  "Purchase request was posted meanwhile. It was not cancelled. Refreshing list."));
    EXPECT_EQ(rivStatus(conn(), a), QStringLiteral("P"));

    // The open one posts, and the list shows it processing.
    replies.texts.clear();
    selectRecord(w, b);
    w.cmdOptions[3]->click();
    EXPECT_EQ(rivStatus(conn(), b), QStringLiteral("P"));
    EXPECT_TRUE(log().contains(QStringLiteral("Posted RIV.  RIVnumber# : 00000002")));
    // Selected again because posting renews the list, and the cursor cannot be relied on to stay
    // on the same record.
    selectRecord(w, b);
    EXPECT_EQ(w.grdPRList->TextMatrix(w.grdPRList->Row(), w.colStatus), QStringLiteral("P"));
}

// The verifying clients' two boxes: every requisition, the ones not yet verified, or the
// cancelled ones; the procedures by name list the same.
TEST_F(RequisitionWindows, VerifyingClientsListByApproval)
{
    // The list looks at the client name to offer the two boxes, so it is set before the window is
    // opened.
    hospital().ClientName = QStringLiteral("QOPTU");
    const double approved =
        stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    const double pending =
        stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    const double cancelled =
        stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    conn().execute(QStringLiteral("UPDATE tbInvRIVHeader SET Approved = 1 WHERE RecordNumber = :r"),
                   {{QStringLiteral("r"), qint64(approved)}});
    conn().execute(
        QStringLiteral("UPDATE tbInvRIVHeader SET OrderStatus = 'D' WHERE RecordNumber = :r"),
        {{QStringLiteral("r"), qint64(cancelled)}});
    frmRIVHeader &w = list();
    // Collects the record numbers the list shows. Rows with a blank record cell are skipped, so an
    // empty list gives an empty result, and sorting keeps the list's order out of the comparison.
    const auto records = [&] {
        QList<qint64> out;
        for (int r = 1; r < w.grdPRList->Rows(); ++r)
            if (!w.grdPRList->TextMatrix(r, w.colRecord).isEmpty())
                out << w.grdPRList->TextMatrix(r, w.colRecord).toLongLong();
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_TRUE(w.chkApproved->isVisible());
    EXPECT_EQ(records(), (QList<qint64>{qint64(approved), qint64(pending)}));
    // The clicks walk a full circle. The first leaves only the pending requisition and locks
    // chkApproved, the second clears the pending box and shows the cancelled one, and the third
    // returns to the starting view, which leaves out the cancelled one.
    w.chkApproved->click();
    EXPECT_TRUE(w.chkApprovalPending->isChecked());
    EXPECT_FALSE(w.chkApproved->isEnabled());
    EXPECT_EQ(records(), QList<qint64>{qint64(pending)});
    w.chkApprovalPending->click();
    EXPECT_TRUE(w.chkApproved->isEnabled());
    EXPECT_EQ(records(), QList<qint64>{qint64(cancelled)});
    w.chkApproved->click();
    EXPECT_FALSE(w.chkApprovalPending->isEnabled());
    EXPECT_EQ(records(), (QList<qint64>{qint64(approved), qint64(pending)}));

    // Of the three stored requisitions each procedure must return exactly one, so a missing filter
    // shows as a wrong row count and a wrong filter as a wrong record number.
    const struct {
        const char *name;
        qint64 record;
    } byName[] = {{"sp_Inv_ListRIVHeader_Pending", qint64(pending)},
                  {"sp_InvListRIVHeaderUnProcessed_Pending", qint64(pending)},
                  {"sp_Inv_ListRIVHeader_Cancel", qint64(cancelled)},
                  {"sp_Inv_ListRIVHeaderUnProcessed_Cancel", qint64(cancelled)}};
    for (const auto &c : byName) {
        const Recordset rs = Command(conn(), QLatin1String(c.name))
                                 .set(QStringLiteral("@EMPLOYEECODE"), QStringLiteral("ADMIN"))
                                 .Execute();
        ASSERT_EQ(rs.RecordCount(), 1) << c.name;
        EXPECT_EQ(rs.integer(QStringLiteral("RecordNumber")), c.record) << c.name;
    }
}

// Double-click and Enter on the list honour a disabled Edit button.
TEST_F(RequisitionWindows, DoubleClickHonoursTheEditRight)
{
    stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    // The wider right is on while the edit right is off, so the test shows that the edit right
    // alone decides here.
    hospital().IsRIVAllRights = true;
    rights().isRIVEdit = false;
    int opened = 0;
    onEntry = [&](frmRIVDetails &w) {
        ++opened;
        w.cmdClose->click();
    };
    frmRIVHeader &w = list();
    EXPECT_FALSE(w.cmdOptions[1]->isEnabled());
    // The grid's signals are emitted directly, in place of a real double-click and key press; 13
    // is the code of the Return key.
    Q_EMIT w.grdPRList->DblClick();
    int key = 13;
    Q_EMIT w.grdPRList->KeyDown(key, 0);
    EXPECT_EQ(opened, 0);
    // The changed right is followed by RefreshList before the next try. As the counter is never
    // reset, ending at 1 also shows that the two earlier tries opened nothing.
    rights().isRIVEdit = true;
    w.RefreshList();
    Q_EMIT w.grdPRList->DblClick();
    EXPECT_EQ(opened, 1);
}

// The reason lookup closed without a choice keeps what was typed; a choice replaces it.
TEST_F(RequisitionWindows, ReasonLookupClosedKeepsTheTypedReason)
{
    // Two stored reasons are needed: WARD fits both, so the lookup has to open, while DECEMBER
    // fits only the second, so it is taken without a dialog.
    stored({line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))});
    RIVHeaderInput other = header();
    other.Purpose = QStringLiteral("WARD STOCK FOR DECEMBER");
    saveRequisition(conn(), other,
                    {line(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1"))},
                    rivVariant());
    bool choose = false;
    onOther = [&](QDialog &dlg) {
        auto *lookup = qobject_cast<frmLookup *>(&dlg);
        // A failed ASSERT inside the hook leaves only the hook, not the test; it keeps the null
        // pointer from being used in the lines below.
        ASSERT_TRUE(lookup);
        if (choose) {
            // Row 1 is the first reason below the heading. Button 1 takes the selected row, and
            // button 0 closes the lookup without a choice.
            lookup->grdLookup->setRow(1);
            lookup->cmdOptions[1]->click();
        } else {
            lookup->cmdOptions[0]->click();
        }
    };
    openNew([&](frmRIVDetails &w) {
        w.txtRemarks->setText(QStringLiteral("WARD"));
        w.cmdReason_Click();
        EXPECT_EQ(w.txtRemarks->text(), QStringLiteral("WARD"));
        choose = true;
        w.cmdReason_Click();
        EXPECT_EQ(w.txtRemarks->text(), QStringLiteral("WARD RESTOCKING"));
        w.txtRemarks->setText(QStringLiteral("DECEMBER"));
        // One match is taken unseen.
        w.cmdReason_Click();
        EXPECT_EQ(w.txtRemarks->text(), QStringLiteral("WARD STOCK FOR DECEMBER"));
        w.cmdClose->click();
    });
}

// Verify / Save stamps the stored requisition and says so only then; a save stopped by a check
// verifies nothing.
TEST_F(RequisitionWindows, VerifySaveStampsTheStoredRequisition)
{
    hospital().ClientName = QStringLiteral("QOPTU");
    Replies replies;
    // Answers the check that Verify opens. The user ID entered here is the one that must turn up
    // in the Approvedby column.
    onOther = [](QDialog &dlg) {
        auto *check = qobject_cast<frmDeletePassword *>(&dlg);
        ASSERT_TRUE(check);
        check->txtUserID->setText(QStringLiteral("SUPER"));
        check->txtPassword->setText(QStringLiteral("SUPER"));
        check->cmdEnter->click();
    };
    openNew([&](frmRIVDetails &w) {
        EXPECT_TRUE(w.cmdVerify->isVisible());
        w.cboLocation->setBoundText(QStringLiteral("1"));
        w.optApprove[0]->click();
        w.cmdVerify->click();
        // The first click stops at the empty list, so this must be the only message. Once the
        // cells are filled, the same button goes through and closes the window.
        EXPECT_EQ(replies.texts, QStringList{QStringLiteral("No items in list")});
        EXPECT_TRUE(w.isVisible());
        for (int c = 0; c < 4; ++c)
            w.geList->setTextMatrix(1, c, QStringList{"1", "PARACETAMOL", "100", "7"}.at(c));
        w.cmdVerify->click();
        EXPECT_FALSE(w.isVisible());
    });
    // Index 0 still holds the message of the stopped attempt, so the success text at index 1 can
    // only belong to the second click.
    EXPECT_EQ(replies.texts.value(1), QStringLiteral("Purchase Request successfully Verified!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvRIVHeader")), 1);
    const Recordset h =
        conn().query(QStringLiteral("SELECT Approved, Approvedby FROM tbInvRIVHeader"));
    EXPECT_EQ(h.integer(QStringLiteral("Approved")), 1);
    EXPECT_EQ(h.text(QStringLiteral("Approvedby")), QStringLiteral("SUPER"));
    hospital().ClientName.clear();
}

// The short print and the tracking print render.
TEST_F(RequisitionWindows, ShortAndTrackingPrints)
{
    const double number = stored({line(QStringLiteral("1"), QStringLiteral("PARACETAMOL"),
                                       QStringLiteral("12"), QStringLiteral("1.2"))});
    frmRIVHeader &w = list();
    // The check box decides which report the print button produces, so it is set before the click.
    w.chkShort->setChecked(true);
    selectRecord(w, number);
    w.cmdOptions[2]->click();
    ASSERT_EQ(printed, QStringList{QStringLiteral("RIV_Short")});
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    exportPdf(*last, QStringLiteral(ZEV_RENDERED_DIR "/RIV_Short.pdf"));
    EXPECT_TRUE(log().contains(QStringLiteral("Click Print RIV.  RIVnumber# : 00000001")));

    // The tracking print starts from the entry window, so the hook clicks it there and then closes
    // the window without saving.
    onEntry = [&](frmRIVDetails &e) {
        e.cmdTRACK->click();
        e.cmdClose->click();
    };
    selectRecord(w, number);
    w.cmdOptions[1]->click();
    // The list of printed names grows through the test: index 0 is the short print and index 1
    // this one, and last now refers to the tracking report.
    ASSERT_EQ(printed.value(1), QStringLiteral("RIVTracking"));
    const QString texts = allTexts(*last);
    for (const char *expected : {"00000001", "CENTRAL SUPPLY WAREHOUSE", "PARACETAMOL"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    exportPdf(*last, QStringLiteral(ZEV_RENDERED_DIR "/RIVTracking.pdf"));
}

} // namespace
