#include "pofixture.h"

#include "core/handover.h"
#include "core/numbers.h"
#include "masterdata/itemlookups/frmchangepacking.h"
#include "orderlines/frmlistriv.h"
#include "orderlines/procedures.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/db/procedures.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "purchasing/frmapproved.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/frmprsuppliers.h"
#include "purchasing/procedures.h"
#include "requisitions/frmropickers.h"
#include "support/scripteddialogs.h"
#include "support/storedrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The previous-costs window of the selling prices, as this test needs it: it offers one cost.
class FakeCost : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(double ListCost MEMBER ListCost)
public:
    // The entry window cannot know this class, so it can reach these members only through Qt's
    // property system, by name. A renamed property would not fail to compile: setting an unknown
    // one merely creates a dynamic property, and the member here would stay empty.
    QString ItemID;
    QString Description;
    // The offered cost, which a test fills in from onOther and the entry window reads once the
    // dialog is done.
    double ListCost = 0;
};

// The supervisor's check, answering as the test says.
class FakePassword : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool OKCharge MEMBER OKCharge)
public:
    // The answer to the check. It is separate from the dialog's result, and
    // SupervisorValidatesTheSave changes only this.
    bool OKCharge = false;
};

// The code lookup left without a choice whatever it is asked.
class DecliningLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(int LookupType MEMBER LookupType)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
public:
    // Invokable so that a caller can run it by name through the meta-object.
    Q_INVOKABLE void Form_Load()
    {
        // The lookup hands its choice over through this shared text. Emptying it here leaves
        // nothing behind from an earlier lookup that could pass for a choice.
        handOver().LookupResult.clear();
        blnExactMatch = false;
    }
    QString SearchString;
    int LookupType = 0;
    bool blnExactMatch = false;
};

// The register as the entry window reads it: its marker of how it opened the entry window and
// its search box.
class FakeRegister : public QWidget
{
public:
    FakeRegister()
    {
        marker = new QLineEdit(this);
        // The entry window has to find the two boxes by object name, so these names must match the
        // ones it looks for.
        marker->setObjectName(QStringLiteral("txtidentifier"));
        search = new QLineEdit(this);
        search->setObjectName(QStringLiteral("txtSearchPO"));
    }
    QLineEdit *marker;
    QLineEdit *search;
};

// Runs modal dialogs without a user. ScriptedDialogs deals with the item lookups and the print
// preview, and the handler set in SetUp deals with the rest. A fresh fixture is built for each
// test, so the hooks and flags start empty every time.
class POEntryWindow : public POTest, protected ScriptedDialogs
{
protected:
    void SetUp() override
    {
        POTest::SetUp();
        // Takes the place of the event loop of a modal dialog. The call that opens a dialog
        // returns as soon as this function does, so everything a test wants to do in a window has
        // to happen inside the hooks.
        ModalRunner::setHandler([this](QDialog &dlg) {
            // Item lookups and print previews are answered first, so they never reach onOther.
            if (int result = 0; pickOrPrint(dlg, result))
                return result;
            if (auto *entry = qobject_cast<frmPODetails *>(&dlg)) {
                entry->show();
                // Key events, focus and the visibility checks need a window that is really on the
                // screen.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(entry));
                if (onEntry)
                    onEntry(*entry);
                // Read before close() hides the window. A save or cancellation that succeeds
                // closes the window by itself, so being still open means that nothing was
                // completed.
                const bool open = entry->isVisible();
                entry->close();
                // Checked on each opening, so a test that expects both outcomes changes keepOpen
                // between its openings.
                EXPECT_EQ(open, keepOpen);
                return entry->result();
            }
            // A dialog that onOther neither accepts nor rejects has no result of its own making;
            // what it was given in its fields is still there for the caller to read.
            dlg.show();
            if (onOther)
                onOther(dlg);
            return dlg.result();
        });
    }

    frmPODetails &window()
    {
        return *qobject_cast<frmPODetails *>(
            WindowRegistry::instance(QStringLiteral("frmPODetails")));
    }

    // A stored order of two lines (items 1 and 2) and one free good.
    POSaveResult storedOrder()
    {
        POSaveRequest r = request();
        r.Header.Requisitioner = QStringLiteral("E0003");
        // The line totals are 3 x 12.5 = 37.5 and 4 x 2 = 8, which gives the order total of 45.5
        // that other tests expect.
        r.Lines = {line(QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("12.5")),
                   line(QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("2"))};
        // The last argument is the amount for the whole quantity and not a unit cost, so the free
        // total is 10 and not 20.
        r.Free = {free(QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("10"))};
        return saveOrder(conn(), r);
    }

    static void key(QWidget *w, Qt::Key k) { QTest::keyClick(w, k); }
    // Tabs through the grid's editor until the column is current.
    static void tabTo(GridEntry &g, int col)
    {
        // Limited to 40 steps, so that a column the Tab key never reaches makes the test fail
        // instead of running forever.
        for (int i = 0; i < 40 && g.Col() != col; ++i)
            key(g.editor, Qt::Key_Tab);
        ASSERT_EQ(g.Col(), col);
    }
    // Empties the cell one Backspace at a time and types the new text, so the editor sees real
    // keys and the window's change handling runs. Setting the cell's text directly would skip
    // that.
    static void typeOver(GridEntry &g, const QString &text)
    {
        QTest::keyClick(g.editor, Qt::Key_End);
        while (!g.editor->text().isEmpty())
            QTest::keyClick(g.editor, Qt::Key_Backspace);
        QTest::keyClicks(g.editor, text);
    }

    // Whether the entry window is expected to be still visible when onEntry has finished. False
    // suits a test whose save or cancellation goes through.
    bool keepOpen = false;
    // Runs on every opening of the entry window, once the window is shown.
    std::function<void(frmPODetails &)> onEntry;
    // Receives the other dialogs, usually opened from inside the entry window while onEntry is
    // still running.
    std::function<void(QDialog &)> onOther;
};

// A whole manual order typed with the keyboard: supplier, a line through the item lookup, its
// units, cost and discount, a free good; saved, numbered, printed.
TEST_F(POEntryWindow, WholeOrderByKeyboard)
{
    // Records the texts and titles of the messages. Unless a test sets its ask function, a
    // question is answered so that the work goes on.
    POReplies replies;
    const int year = currentYear();
    // The checks inside the hook would pass unnoticed if the window never opened; this flag
    // catches that.
    bool ran = false;
    onEntry = [&](frmPODetails &w) {
        ran = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Purchase Order Entry"));
        EXPECT_EQ(w.txtPONumber->text(), QStringLiteral("New"));
        // Index 1 is the Automatic choice and index 0 the Manual one. A new order starts as
        // Automatic, where lines come from requisitions and the code column is therefore locked.
        EXPECT_TRUE(w.optTransactionType[1]->isChecked());
        EXPECT_EQ(w.mstrIsManual, QStringLiteral("False"));
        EXPECT_EQ(w.lblFreeTotal->text(), QStringLiteral("Total: 0.0000"));
        EXPECT_EQ(w.geList->TextMatrix(0, POColumn::Units), QStringLiteral("Units "));
        EXPECT_TRUE(w.geList->ColumnLocked(POColumn::Code));
        EXPECT_FALSE(w.cmdProrate->isVisible());
        EXPECT_FALSE(w.txtAddDiscount->isEnabled());

        // Clicked near the left edge, on the round indicator. A radio button reacts only to its
        // indicator and label, so the centre of a wide one may do nothing.
        QTest::mouseClick(w.optTransactionType[0], Qt::LeftButton, {},
                          QPoint(6, w.optTransactionType[0]->height() / 2));
        EXPECT_EQ(w.mstrIsManual, QStringLiteral("True"));
        EXPECT_FALSE(w.txtRIV->isEnabled());
        EXPECT_FALSE(w.geList->ColumnLocked(POColumn::Code));
        w.cboLocation->setBoundText(QStringLiteral("2"));

        w.txtSupplierCode->setFocus();
        // Only part of the name is typed. Return runs the search, which replaces the text with the
        // supplier's code and brings in the name and the terms.
        QTest::keyClicks(w.txtSupplierCode, QStringLiteral("luzon"));
        key(w.txtSupplierCode, Qt::Key_Return);
        EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("1"));
        EXPECT_EQ(w.lblSupplierName->text(), QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        EXPECT_EQ(w.cboTerms->Tag, QStringLiteral("3"));

        w.cmdAdd->click();
        GridEntry &g = *w.geList;
        EXPECT_EQ(g.TextMatrix(1, POColumn::Marker), QStringLiteral("+"));
        EXPECT_EQ(g.Col(), POColumn::Code);
        // Tells the scripted lookup which item to choose. It must be set before Return, because
        // the lookup opens and closes within that key press.
        pickItem = QStringLiteral("1");
        QTest::keyClicks(g.editor, QStringLiteral("1"));
        key(g.editor, Qt::Key_Return);
        EXPECT_EQ(g.TextMatrix(1, POColumn::Code), QStringLiteral("1"));
        EXPECT_TRUE(g.TextMatrix(1, POColumn::Description)
                        .startsWith(QStringLiteral("PARACETAMOL 500MG TABLET ")));

        tabTo(g, POColumn::Units);
        typeOver(g, QStringLiteral("3"));
        tabTo(g, POColumn::Cost);
        typeOver(g, QStringLiteral("12.5"));
        // The cell has not been left yet, so the total follows the typing itself: 3 x 12.5 = 37.5.
        // The discount of 10 percent below takes off 3.75 and gives a net of 33.75.
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total), QStringLiteral("37.5000"));
        tabTo(g, POColumn::Discount);
        typeOver(g, QStringLiteral("10"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::NetTotal), QStringLiteral("33.7500"));
        // The order total shows the gross amount and the second label shows the net.
        EXPECT_EQ(w.lblOrderTotal->text(), QStringLiteral("Total: 37.5000"));
        EXPECT_EQ(w.lblNet->text(), QStringLiteral("33.7500"));
        // Arrow keys move between lines and add nothing; Enter on the additional discount of a
        // manual order opens the next line, which is left again.
        key(g.editor, Qt::Key_Down);
        key(g.editor, Qt::Key_Up);
        EXPECT_EQ(g.Rows(), 2);
        g.setRow(1);
        tabTo(g, POColumn::AddDiscount);
        key(g.editor, Qt::Key_Return);
        EXPECT_EQ(g.Rows(), 3);
        EXPECT_EQ(g.Row(), 2);
        EXPECT_EQ(g.Col(), POColumn::Code);
        // Removes the empty line that Enter opened, so that only the finished line is left for the
        // save.
        w.cmdDelete->click();
        EXPECT_EQ(g.Rows(), 2);

        // The free goods have a tab of their own, and their grid must be visible before its editor
        // can take keys.
        w.tabOrder->setCurrentIndex(2);
        w.cmdAddFree->click();
        GridEntry &f = *w.geFree;
        EXPECT_EQ(f.Col(), FreeColumn::Code);
        QTest::keyClicks(f.editor, QStringLiteral("4"));
        // Leaving the code column is what makes the window look up the typed code.
        tabTo(f, FreeColumn::Quantity);
        QTest::keyClicks(f.editor, QStringLiteral("2.5"));
        // The code typed found its item: its name and average cost came with it.
        EXPECT_TRUE(
            f.TextMatrix(1, FreeColumn::Description).startsWith(QStringLiteral("CEFTRIAXONE")));
        EXPECT_FALSE(f.TextMatrix(1, FreeColumn::UnitCost).isEmpty());
        tabTo(f, FreeColumn::UnitCost);
        // Replaces the average cost that came with the item: 2.5 x 4 = 10.
        typeOver(f, QStringLiteral("4"));
        EXPECT_EQ(f.TextMatrix(1, FreeColumn::TotalCost), QStringLiteral("10.0000"));
        EXPECT_EQ(w.lblFreeTotal->text(), QStringLiteral("Total: 10.0000"));
        // A second free good, deleted again: the free total follows.
        w.cmdAddFree->click();
        QTest::keyClicks(f.editor, QStringLiteral("5"));
        tabTo(f, FreeColumn::Quantity);
        QTest::keyClicks(f.editor, QStringLiteral("1"));
        tabTo(f, FreeColumn::UnitCost);
        typeOver(f, QStringLiteral("7"));
        // 10 from the first free good plus 1 x 7 from the second.
        EXPECT_EQ(w.lblFreeTotal->text(), QStringLiteral("Total: 17.0000"));
        w.cmdDeleteFree->click();
        EXPECT_EQ(f.Rows(), 2);
        EXPECT_EQ(w.lblFreeTotal->text(), QStringLiteral("Total: 10.0000"));

        w.cmdProcess->click();
    };
    // The return value tells the caller that something was saved, so that it knows to refresh.
    EXPECT_TRUE(window().ShowNewDialog());
    ASSERT_TRUE(ran);
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral("Are you sure the entries are correct?")});
    const QString number = QStringLiteral("%1-00001").arg(year);
    // Record number 0 makes the search go by the order number instead.
    const Recordset h = searchPOHeader(conn(), 0, number);
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_EQ(h.text(QStringLiteral("SupplierID")), QStringLiteral("1"));
    EXPECT_EQ(h.text(QStringLiteral("LocationID")), QStringLiteral("2"));
    EXPECT_EQ(h.text(QStringLiteral("RIV #")), QString());
    // The header stores the net of 33.75 and not the gross of 37.5.
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("TotalCost")), 33.75);
    const Recordset d = searchPODetails(conn(), h.integer(QStringLiteral("RecordNumber")), false);
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.number(QStringLiteral("Quantity")), 3);
    EXPECT_EQ(d.number(QStringLiteral("ListCost")), 12.5);
    EXPECT_EQ(d.number(QStringLiteral("Discount")), 10);
    EXPECT_EQ(d.text(QStringLiteral("PO #")), number);
    const Recordset f = listFree(conn(), h.number(QStringLiteral("RecordNumber")));
    ASSERT_EQ(f.RecordCount(), 1);
    EXPECT_EQ(f.number(QStringLiteral("Qty")), 2.5);
    EXPECT_EQ(log(), QStringList{QStringLiteral("Save Edited PO# = ") + number});
    ASSERT_EQ(printed, QStringList{QStringLiteral("PO")});
    ASSERT_TRUE(last);
    // The printed order is checked through its texts: the hospital, the number given by the save
    // and the supplier.
    const QString texts = allTexts(*last);
    for (const QString &expected : {QStringLiteral("ST. AGATHA GENERAL HOSPITAL"), number,
                                    QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC.")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    // Writes the report as a PDF into the build's folder for rendered reports; nothing here checks
    // what the file holds.
    exportPdf(*last, QStringLiteral(ZEV_RENDERED_DIR "/PO.pdf"));
}

// Lines from a posted requisition through the requisition line picker; a picker closed without
// OK adds nothing.
TEST_F(POEntryWindow, LinesFromRequisitions)
{
    POReplies replies;
    clear({"tbInvRIVDetails", "tbInvRIVHeader"});
    const QDateTime today(QDate::currentDate(), QTime(8, 0));
    conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, "
                                  "LocationID, EP, OrderStatus, SupplierID) VALUES (7, 'RIV-7', "
                                  ":d, '2', 0, 'P', '1')"),
                   {{QStringLiteral("d"), today}});
    for (const char *item : {"1", "2"})
        conn().execute(QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty, "
                                      "Packing, UnitCost) VALUES (7, :i, 20, 1, 2.5)"),
                       {{QStringLiteral("i"), QLatin1String(item)}});
    // Switches the picker's script between ticking all lines and just closing, so that one hook
    // serves both clicks on Add.
    bool closeOnly = false;
    int pickerShown = 0;
    // Nothing is saved in this test, so the window is still open at the end of the hook.
    keepOpen = true;
    onOther = [&](QDialog &dlg) {
        // If the dialog is of another kind, the assertion leaves only this hook; the failure is
        // still counted.
        auto *picker = qobject_cast<frmListRIV *>(&dlg);
        ASSERT_TRUE(picker);
        ++pickerShown;
        if (closeOnly) {
            picker->cmdClose->click();
            return;
        }
        picker->chkCheckAll->click();
        picker->cmdOK->click();
    };
    onEntry = [&](frmPODetails &w) {
        w.cboLocation->setBoundText(QStringLiteral("2"));
        w.txtSupplierCode->setFocus();
        QTest::keyClicks(w.txtSupplierCode, QStringLiteral("1"));
        key(w.txtSupplierCode, Qt::Key_Return);
        EXPECT_EQ(w.lblSupplierName->text(), QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        // In an Automatic order, Add opens the requisition picker instead of giving an empty line
        // to type in.
        w.cmdAdd->click();
        GridEntry &g = *w.geList;
        // Rows counts the heading, so 3 means two lines. The empty first line of a new order was
        // used and not left above them.
        ASSERT_EQ(g.Rows(), 3) << replies.texts.join(QLatin1Char('|')).toStdString();
        for (int r = 1; r <= 2; ++r) {
            EXPECT_EQ(g.TextMatrix(r, POColumn::Marker), QStringLiteral("+"));
            EXPECT_EQ(g.TextMatrix(r, POColumn::RIV), QStringLiteral("RIV-7"));
            EXPECT_EQ(g.TextMatrix(r, POColumn::RIVRecord), QStringLiteral("7"));
            EXPECT_FALSE(g.TextMatrix(r, POColumn::Description).isEmpty());
            // Worked out from the cells themselves, so the check holds whatever units and cost the
            // picker brings over.
            EXPECT_EQ(g.TextMatrix(r, POColumn::Total),
                      POEntry::DoubleDisplayFormat(lineTotal(g.TextMatrix(r, POColumn::Units),
                                                             g.TextMatrix(r, POColumn::Cost))));
        }
        // Once requisition lines are in the order, its type can no longer be changed.
        EXPECT_FALSE(w.cboPOType->isEnabled());
        closeOnly = true;
        w.cmdAdd->click();
        EXPECT_EQ(g.Rows(), 3);
    };
    EXPECT_FALSE(window().ShowNewDialog());
    // The second Add did open the picker, so the unchanged row count comes from closing it and not
    // from an Add that did nothing.
    EXPECT_EQ(pickerShown, 2);
}

// A government order of level 4 takes request-order lines; their total is units times cost; a
// line already taken and a picker closed without OK add nothing.
TEST_F(POEntryWindow, LinesFromRequestOrders)
{
    POReplies replies;
    // The PO level box is shown only in the government setting, which this test builds from the
    // hospital row and switch 237 before the window opens.
    conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
    conn().execute(
        QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) VALUES ('Y')"));
    setSwitch("237", false);
    clear({"tbInvRequestOrder"});
    // A consolidated plan covers whatever is requested.
    conn().execute(
        QStringLiteral("UPDATE tbInvLocation SET isConsolidatePPMP = 1 WHERE LocationID = '2'"));
    // One posted request of 10 units at a unit cost of 10 for location 2, so the picker has a
    // single line to offer.
    conn().execute(QStringLiteral("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, "
                                  "LocationID, TargetLocationID, Qty, UnitCost, TotalCost, "
                                  "TransDate, isPosted, ReqType) VALUES ('RO-1', '1', '2', '5', "
                                  "10, 10, 100, :d, 1, 1)"),
                   {{QStringLiteral("d"), QDateTime(QDate::currentDate(), QTime(8, 0))}});
    bool confirm = true;
    int shown = 0;
    keepOpen = true;
    onOther = [&](QDialog &dlg) {
        auto *picker = qobject_cast<frmRODetails *>(&dlg);
        ASSERT_TRUE(picker);
        ++shown;
        if (!confirm) {
            dlg.reject();
            return;
        }
        // Row 0 is the heading, so there must be more than one row before row 1 can be marked.
        ASSERT_GT(picker->fgRODetails->Rows(), 1);
        picker->fgRODetails->setRow(1);
        picker->toggleMark();
        picker->cmdOK->click();
    };
    onEntry = [&](frmPODetails &w) {
        ASSERT_TRUE(w.cboPOLevel->isVisible());
        w.cboLocation->setBoundText(QStringLiteral("2"));
        // Level 4 makes Add offer request-order lines; in the test before this one, Add offered
        // requisition lines.
        w.cboPOLevel->setBoundText(QStringLiteral("4"));
        EXPECT_EQ(w.cboPOLevel->Tag, QStringLiteral("4"));
        w.txtSupplierCode->setText(QStringLiteral("1"));
        w.lblSupplierName->setText(QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        GridEntry &g = *w.geList;
        w.cmdAdd->click();
        ASSERT_EQ(g.Rows(), 2) << replies.texts.join(QLatin1Char('|')).toStdString();
        // Request-order lines arrive with "*" in the Mark column, while the requisition lines
        // above are checked for "+" in Marker.
        EXPECT_EQ(g.TextMatrix(1, POColumn::Mark), QStringLiteral("*"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Code), QStringLiteral("1"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Units), QStringLiteral("10"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::RONumber), QStringLiteral("RO-1"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total),
                  POEntry::DoubleDisplayFormat(10 * Val(g.TextMatrix(1, POColumn::Cost))));
        // The same request-order line again is skipped.
        w.cmdAdd->click();
        EXPECT_EQ(g.Rows(), 2);
        confirm = false;
        // Gives the stored line another request number, so the offered line is no longer a
        // duplicate. The row count can now stay at 2 only because the picker was rejected.
        g.setTextMatrix(1, POColumn::RONumber, QStringLiteral("RO-OTHER"));
        w.cmdAdd->click();
        EXPECT_EQ(g.Rows(), 2);
    };
    EXPECT_FALSE(window().ShowNewDialog());
    // Added, skipped as a duplicate, and rejected: the picker opened each time.
    EXPECT_EQ(shown, 3);
}

// A stored order opens for editing with its header and marked lines; a processed one opens
// read-only; a re-order starts a new number from the back orders.
TEST_F(POEntryWindow, EditReadOnlyAndReOrderOpenings)
{
    POReplies replies;
    const POSaveResult stored = storedOrder();
    const double record = double(stored.RecordNumber);
    // Counted because the checks live in the hook; the first opening must have run them exactly
    // once.
    int opened = 0;
    onEntry = [&](frmPODetails &w) {
        ++opened;
        EXPECT_EQ(
            w.windowTitle(),
            QStringLiteral("Purchase Order Entry (EDITING) Rec #%1").arg(stored.RecordNumber));
        EXPECT_EQ(w.txtPONumber->text(), stored.PONumber);
        EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("1"));
        EXPECT_EQ(w.lblSupplierName->text(), QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        EXPECT_EQ(w.txtReq->text(), QStringLiteral("E0003"));
        EXPECT_EQ(w.lblReq->text(), QStringLiteral("MENDOZA, LUZ CRUZ"));
        EXPECT_EQ(w.txtRemarks->toPlainText(), QStringLiteral("FIRST"));
        EXPECT_FALSE(w.cboLocation->isEnabled());
        // The stored order has no requisition number, so it opens as Manual.
        EXPECT_TRUE(w.optTransactionType[0]->isChecked());
        EXPECT_EQ(w.geList->Rows(), 3);
        EXPECT_EQ(w.geList->TextMatrix(1, POColumn::Mark), QStringLiteral("*"));
        EXPECT_EQ(w.geList->TextMatrix(2, POColumn::New), QStringLiteral("N"));
        // Loaded units are shown with two places, while units typed by the user stay as typed.
        EXPECT_EQ(w.geList->TextMatrix(1, POColumn::Units), QStringLiteral("3.00"));
        // Directly after loading, the label reads "Gross:"; once the window has added the lines up
        // again it reads "Total:", as ChangeOfSupplier shows. The sum is 37.5 + 8 = 45.5.
        EXPECT_EQ(w.lblOrderTotal->text(), QStringLiteral("Gross: 45.5000"));
        EXPECT_EQ(w.lblFreeTotal->text(), QStringLiteral("Total: 10.0000"));
        EXPECT_TRUE(w.cmdProcess->isEnabled());
        // The mark of a line is cleared and the order saved: that line goes.
        w.geList->setTextMatrix(2, POColumn::Mark, QString());
        w.cmdProcess->click();
    };
    EXPECT_TRUE(window().ShowEditDialog(record, QStringLiteral("U"), false));
    EXPECT_EQ(opened, 1);
    // The window object is used again for the next opening, so the record number and the status
    // must be cleared when it closes. Otherwise a new order could be saved over this one.
    EXPECT_EQ(window().mdblRecordNumber, 0);
    EXPECT_TRUE(window().mstrOrderStatus.isEmpty());
    EXPECT_EQ(searchPODetails(conn(), stored.RecordNumber, false).RecordCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 1);

    keepOpen = true;
    onEntry = [&](frmPODetails &w) {
        EXPECT_FALSE(w.cmdProcess->isEnabled());
        EXPECT_FALSE(w.cmdAdd->isEnabled());
        EXPECT_FALSE(w.cmdAddFree->isEnabled());
        EXPECT_FALSE(w.mblnEditable);
        EXPECT_TRUE(w.geList->ColumnLocked(POColumn::Units));
        EXPECT_EQ(w.txtPONumber->text(), stored.PONumber);
    };
    // The stored header still has status "U"; the window becomes read-only because of the status
    // it is given by its caller.
    EXPECT_FALSE(window().ShowEditDialog(record, QStringLiteral("P"), false));

    // Leaves one unit of the remaining line outstanding for the re-order below.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'B', BackOrder = 1"));
    onEntry = [&](frmPODetails &w) {
        // Opened with status "B" as a re-order, the window works on a new order: the status
        // becomes "U", the number is open again, and the units show the outstanding 1 under the
        // heading "B.O. ".
        EXPECT_EQ(w.mstrOrderStatus, QStringLiteral("U"));
        EXPECT_EQ(w.txtPONumber->text(), QStringLiteral("New"));
        EXPECT_EQ(w.geList->TextMatrix(0, POColumn::Units), QStringLiteral("B.O. "));
        EXPECT_EQ(w.geList->TextMatrix(1, POColumn::Units), QStringLiteral("1.00"));
        EXPECT_TRUE(w.cmdProcess->isEnabled());
    };
    EXPECT_FALSE(window().ShowEditDialog(record, QStringLiteral("B"), true));

    // A try block instead of EXPECT_THROW, because the text of the error is checked too. Reaching
    // the line after the call is itself a failure.
    try {
        window().ShowEditDialog(0, QStringLiteral("U"), false);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Editing an invalid record."));
    }

    // A new order after an edit is a new order again.
    onEntry = [&](frmPODetails &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Purchase Order Entry"));
        EXPECT_FALSE(w.mblnIsRePO);
        EXPECT_EQ(w.txtPONumber->text(), QStringLiteral("New"));
        EXPECT_EQ(w.geList->TextMatrix(1, POColumn::Code), QString());
    };
    EXPECT_FALSE(window().ShowNewDialog());

    // A requisitioner no longer among the employees is reported and left out.
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET Requisitioner = 'GONE'"));
    // Messages from the earlier openings are dropped, so the list below holds only what this one
    // reports.
    replies.texts.clear();
    onEntry = [&](frmPODetails &w) { EXPECT_TRUE(w.txtReq->text().isEmpty()); };
    window().ShowEditDialog(record, QStringLiteral("P"), false);
    EXPECT_EQ(replies.texts, QStringList{QStringLiteral(
                                 "The requisitioner GONE is no longer in the employee list.")});
}

// A saved order without a requisition number is used as it is shown: where client KRZWTF or
// switch 72 shows it Automatic, its code column is locked and Add takes requisition lines.
TEST_F(POEntryWindow, SavedOrderTypeAsShown)
{
    const double record = double(storedOrder().RecordNumber);
    keepOpen = true;
    struct Variant {
        const char *client;
        bool switch72;
        bool automatic;
    };
    // The plain hospital shows such an order as Manual; the client name alone or the switch alone
    // is enough to show it as Automatic.
    for (const Variant &v :
         {Variant{"", false, false}, Variant{"KRZWTF", false, true}, Variant{"", true, true}}) {
        hospital().ClientName = QLatin1String(v.client);
        setSwitch("72", v.switch72);
        bool ran = false;
        onEntry = [&](frmPODetails &w) {
            // Set anew for each variant, so an opening that never happened is noticed for that
            // variant.
            ran = true;
            EXPECT_EQ(w.optTransactionType[1]->isChecked(), v.automatic) << v.client;
            EXPECT_EQ(w.mstrIsManual,
                      v.automatic ? QStringLiteral("False") : QStringLiteral("True"))
                << v.client;
            EXPECT_EQ(w.geList->ColumnLocked(POColumn::Code), v.automatic) << v.client;
        };
        window().ShowEditDialog(record, QStringLiteral("U"), false);
        EXPECT_TRUE(ran);
    }
    // The setting is shared beyond this window, so it is put back for whatever runs next.
    hospital().ClientName.clear();
    setSwitch("72", false);
}

// The used-number check and the save read the typed order number without the blanks around it.
TEST_F(POEntryWindow, OrderNumberTrimmed)
{
    POReplies replies;
    const double record = double(storedOrder().RecordNumber);
    // A second order that already holds the number typed below.
    saveOrder(conn(), request(QStringLiteral("DUP-1")));
    onEntry = [&](frmPODetails &w) {
        // Typed with blanks on both sides: compared as it stands, it would not match the stored
        // number, and the duplicate would go unnoticed.
        w.txtPONumber->setText(QStringLiteral(" DUP-1 "));
        // Called directly because setting the text does not move the focus, which is what would
        // normally start the check. False means that the number is refused.
        EXPECT_FALSE(w.txtPONumber_Validate());
        EXPECT_EQ(replies.texts, QStringList{QStringLiteral("P.O. # is already used.")});
        w.txtPONumber->setText(QStringLiteral(" DUP-2 "));
        EXPECT_TRUE(w.txtPONumber_Validate());
        w.cmdProcess->click();
    };
    EXPECT_TRUE(window().ShowEditDialog(record, QStringLiteral("U"), false));
    // Reads the header back: the number was stored without its blanks and under the same record.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber "
                                         "= :r"),
                          {{QStringLiteral("r"), qint64(record)}})
                  .toString(),
              QStringLiteral("DUP-2"));
}

// Change of supplier: with switch 232 an empty supplier is refused; otherwise the lines of items
// that moved to another supplier leave the order.
TEST_F(POEntryWindow, ChangeOfSupplier)
{
    POReplies replies;
    const POSaveResult stored = storedOrder();
    // The order belongs to supplier 1. Item 1 stays with that supplier and item 2 moves to
    // supplier 2, so only the second line has to go.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '1' WHERE ItemID = '1'"));
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '2' WHERE ItemID = '2'"));
    keepOpen = true;
    onEntry = [&](frmPODetails &w) {
        ASSERT_EQ(w.geList->Rows(), 3);
        // Dropping the line of 8 leaves 45.5 - 8 = 37.5. The order is not saved, so the stored
        // lines are still complete for the opening below.
        w.RefreshGrid();
        ASSERT_EQ(w.geList->Rows(), 2);
        EXPECT_EQ(w.geList->TextMatrix(1, POColumn::Code), QStringLiteral("1"));
        EXPECT_EQ(w.lblOrderTotal->text(), QStringLiteral("Total: 37.5000"));
    };
    window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false);

    // Turned on between the two openings, so the first runs without the switch and the second with
    // it.
    setSwitch("232", true);
    onEntry = [&](frmPODetails &w) {
        w.txtSupplierCode->clear();
        w.cmdChange_Click();
    };
    window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false);
    EXPECT_EQ(replies.texts,
              QStringList{QStringLiteral("Supplier is Empty. Unable to change supplier.")});
    EXPECT_EQ(replies.titles, QStringList{QStringLiteral("WARNING")});
}

// A save that fails inside its transaction says so, writes nothing and leaves the window open;
// for one hospital the signatories are asked after the commit, before the print.
TEST_F(POEntryWindow, FailedSaveAndSignatories)
{
    POReplies replies;
    keepOpen = true;
    // Puts one complete line and one free good straight into the cells, just enough to get through
    // the save checks. It is needed twice because every opening starts with an empty order.
    auto fill = [](frmPODetails &w, const char *location) {
        w.cboLocation->setBoundText(QLatin1String(location));
        w.txtSupplierCode->setText(QStringLiteral("1"));
        w.lblSupplierName->setText(QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        GridEntry &g = *w.geList;
        g.setTextMatrix(1, POColumn::Marker, QStringLiteral("+"));
        g.setTextMatrix(1, POColumn::Code, QStringLiteral("1"));
        g.setTextMatrix(1, POColumn::Units, QStringLiteral("2"));
        g.setTextMatrix(1, POColumn::Cost, QStringLiteral("5"));
        w.geFree->setTextMatrix(1, FreeColumn::Code, QStringLiteral("4"));
        w.geFree->setTextMatrix(1, FreeColumn::Quantity, QStringLiteral("1"));
    };
    // The free good is what reaches this procedure, so the save fails after its transaction has
    // begun writing.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveFreeGoods"), {},
        [](ProcedureCall &) -> Recordset { throw DbError(QStringLiteral("disk full")); });
    onEntry = [&](frmPODetails &w) {
        fill(w, "2");
        w.cmdProcess->click();
        EXPECT_TRUE(w.isVisible());
    };
    EXPECT_FALSE(window().ShowNewDialog());
    // The real procedures must be back before the second half, which needs a save that succeeds.
    registerOrderLinesProcedures();
    // Positions 1 and 2 are read next. Position 0 is the question whether the entries are correct.
    ASSERT_GE(replies.texts.size(), 3);
    EXPECT_EQ(replies.texts[1], QStringLiteral("Data not saved. Please contact EDP Personell."));
    EXPECT_TRUE(replies.texts[2].contains(QStringLiteral("disk full")));
    EXPECT_EQ(replies.titles[2], QStringLiteral("Application Error"));
    // The header and the lines written before the failure are gone again, and below neither a log
    // entry nor a print may have been made.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails")), 0);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(printed.isEmpty());

    hospital().ClientName = QStringLiteral("KJWZQ");
    // The location must exist in the table before the window can be set to it.
    conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status, "
                                  "AllowOrder) VALUES ('19', 'CENTRAL PHARMACY ANNEX', 'A', 1)"));
    QStringList order;
    onOther = [&](QDialog &dlg) {
        auto &s = dynamic_cast<frmApproved &>(dlg);
        order << QStringLiteral("signatories");
        // Nothing has been printed while the signatories are being asked. Together with the single
        // print counted below, this fixes the order of the two steps.
        EXPECT_TRUE(printed.isEmpty());
        s.txtByID[0]->setText(QStringLiteral("E0001"));
        s.cmdOK->click();
    };
    // This time the save goes through, so the window is expected to close itself.
    keepOpen = false;
    onEntry = [&](frmPODetails &w) {
        fill(w, "19");
        w.cmdProcess->click();
    };
    EXPECT_TRUE(window().ShowNewDialog());
    EXPECT_EQ(order, QStringList{QStringLiteral("signatories")});
    EXPECT_EQ(printed.size(), 1);
    // The dialog wrote the code into the header, so the header was already stored when the dialog
    // opened.
    EXPECT_EQ(value(QStringLiteral("SELECT PreparedBy FROM tbInvPOHeader")).toString(),
              QStringLiteral("E0001"));
    hospital().ClientName.clear();
}

// A double click on a line's packing opens the packing change; the line's figures follow it.
TEST_F(POEntryWindow, PackingChange)
{
    POReplies replies;
    const POSaveResult stored = storedOrder();
    int shown = 0;
    onOther = [&](QDialog &dlg) {
        auto *packing = qobject_cast<frmChangePacking *>(&dlg);
        ASSERT_TRUE(packing);
        ++shown;
        packing->txtPacking->setText(QStringLiteral("2"));
        // Called by hand because setText does not move the focus, so the field would not check
        // itself before Apply.
        packing->txtPacking_Validate();
        packing->cmdApply->click();
    };
    keepOpen = true;
    onEntry = [&](frmPODetails &w) {
        GridEntry &g = *w.geList;
        g.setRow(1);
        // The editor sits on the current cell, so the column chosen here decides what the double
        // click below refers to.
        g.setCol(POColumn::Packing);
        QTest::mouseDClick(g.editor, Qt::LeftButton);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(g.TextMatrix(1, POColumn::Packing), QStringLiteral("2"));
        // The expected total is built from the line's new units and cost, so the test does not
        // depend on how the packing change divides them.
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total),
                  POEntry::DoubleDisplayFormat(lineTotal(g.TextMatrix(1, POColumn::Units),
                                                         g.TextMatrix(1, POColumn::Cost))));
        // Elsewhere a double click does nothing.
        g.setCol(POColumn::Units);
        QTest::mouseDClick(g.editor, Qt::LeftButton);
        EXPECT_EQ(shown, 1);
    };
    window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false);
}

// The cost cell's button offers the item's previous costs; a line without an item is refused.
TEST_F(POEntryWindow, CostFromPreviousCosts)
{
    POReplies replies;
    WindowRegistry::add(QStringLiteral("frmCost"), [] { return new FakeCost; });
    const POSaveResult stored = storedOrder();
    QString asked;
    onOther = [&](QDialog &dlg) {
        auto &cost = dynamic_cast<FakeCost &>(dlg);
        // Keeps the item that the entry window passed in, then offers a cost for it.
        asked = cost.ItemID;
        cost.ListCost = 11.25;
    };
    keepOpen = true;
    onEntry = [&](frmPODetails &w) {
        GridEntry &g = *w.geList;
        g.setRow(1);
        g.setCol(POColumn::Cost);
        // The button's handler is called directly. The offered 11.25 is shown with four places,
        // and the total follows with 3 x 11.25 = 33.75.
        w.geList_CmdButtonClick();
        EXPECT_EQ(asked, QStringLiteral("1"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Cost), QStringLiteral("11.2500"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total), QStringLiteral("33.7500"));
        // Takes the item away from the second line, so the same button has nothing to look up
        // costs for.
        g.setTextMatrix(2, POColumn::Code, QString());
        g.setRow(2);
        g.setCol(POColumn::Cost);
        w.geList_CmdButtonClick();
        EXPECT_EQ(replies.texts,
                  QStringList{QStringLiteral("You have not entered the item code.")});
    };
    window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false);
}

// The save checks stop at the first that fails, with its message, and write nothing.
TEST_F(POEntryWindow, SaveChecksInOrder)
{
    POReplies replies;
    setSwitch("233", true);
    keepOpen = true;
    onEntry = [&](frmPODetails &w) {
        w.cboLocation->setBoundText(QStringLiteral("2"));
        GridEntry &g = *w.geList;
        // Clicks save and returns the first message, or an empty text if there was none. Clearing
        // the list first keeps the messages of an earlier attempt out of the answer.
        auto attempt = [&] {
            replies.texts.clear();
            w.cmdProcess->click();
            return replies.texts.value(0);
        };
        // Each attempt repairs only what the previous message complained about, so the next
        // message shows which check comes after it.
        EXPECT_EQ(attempt(), QStringLiteral("Please enter Supplier."));
        w.txtSupplierCode->setText(QStringLiteral("1"));
        w.lblSupplierName->setText(QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        g.setTextMatrix(1, POColumn::Marker, QStringLiteral("+"));
        g.setTextMatrix(1, POColumn::Code, QStringLiteral("1"));
        // Text that is not a number counts as no quantity.
        g.setTextMatrix(1, POColumn::Units, QStringLiteral("abc"));
        EXPECT_EQ(attempt(), QStringLiteral("Please provide all quantities"));
        g.setTextMatrix(1, POColumn::Units, QStringLiteral("2"));
        // A lower-case "y" is refused; the column takes capitals only.
        g.setTextMatrix(1, POColumn::VAT, QStringLiteral("y"));
        EXPECT_EQ(attempt(),
                  QStringLiteral("Check Vat column if it is empty or Enter 'Y' for Yes and 'N' for "
                                 "No only.  "));
        g.setTextMatrix(1, POColumn::VAT, QStringLiteral("Y"));
        // An empty trailing line does not block the VAT check.
        g.setRows(3);
        // Answering no ends the save at the question, and the window stays open with its entries.
        replies.ask = [](const QString &) { return false; };
        EXPECT_EQ(attempt(), QStringLiteral("Are you sure the entries are correct?"));
        // An empty function brings back the default answer, which lets the save continue.
        replies.ask = {};
        // Without its marker the line no longer counts. The question still comes first, so this
        // check runs only after it has been answered.
        g.setTextMatrix(1, POColumn::Marker, QString());
        EXPECT_EQ(attempt(), QStringLiteral("Are you sure the entries are correct?"));
        EXPECT_EQ(replies.texts.value(1), QStringLiteral("No item was selected or added."));
        EXPECT_TRUE(w.isVisible());
        // Enter on a cell that needs a value says so and stays.
        g.setRows(2);
        g.setRow(1);
        g.setTextMatrix(1, POColumn::Marker, QStringLiteral("+"));
        struct Case {
            int col;
            const char *text, *message;
        };
        // Zero units, an empty VAT cell and a wrong letter have a message each; the current column
        // must not move after any of them.
        for (const Case &c : {Case{POColumn::Units, "0", "Please enter the QTY or Units"},
                              Case{POColumn::VAT, "", "Please enter Y or N."},
                              Case{POColumn::VAT, "X", "Please enter Y or N only."}}) {
            g.setTextMatrix(1, c.col, QLatin1String(c.text));
            g.setCol(c.col);
            replies.texts.clear();
            key(g.editor, Qt::Key_Return);
            EXPECT_EQ(replies.texts, QStringList{QLatin1String(c.message)});
            EXPECT_EQ(g.Col(), c.col);
            // A valid value goes back in, so the next case fails for its own reason and not for
            // this one.
            g.setTextMatrix(1, c.col,
                            c.col == POColumn::VAT ? QStringLiteral("Y") : QStringLiteral("2"));
        }
    };
    EXPECT_FALSE(window().ShowNewDialog());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 0);
    EXPECT_TRUE(log().isEmpty());
}

// Cancelling from the window: refused while a receiving report holds the order; otherwise the
// order and its lines are cancelled and the window reports a change.
TEST_F(POEntryWindow, CancelOrder)
{
    POReplies replies;
    setSwitch("64", true);
    const POSaveResult stored = storedOrder();
    keepOpen = true;
    // Used unchanged by all three openings; only the stored status and the status passed in
    // differ.
    onEntry = [&](frmPODetails &w) { w.cmdCancel->click(); };
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'X'"));
    // The status passed in already says "X", so the refusal is the only message and no question
    // comes first.
    EXPECT_FALSE(window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("X"), false));
    EXPECT_EQ(replies.texts,
              QStringList{QStringLiteral("PO is currently being processed. Post or delete the RR "
                                         "transaction to proceed.")});
    // Listed as open, but taken by receiving since: the status read again refuses it.
    replies.texts.clear();
    EXPECT_FALSE(window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false));
    // Here the refusal is the second message: the window went by the "U" it was given and asked
    // first, and the status was read again only afterwards.
    EXPECT_EQ(replies.texts.value(1), QStringLiteral("PO is currently being processed. Post or "
                                                     "delete the RR transaction to proceed."));
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'U'"));
    // The order is free again, so the cancellation goes through and closes the window.
    keepOpen = false;
    EXPECT_TRUE(window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false));
    EXPECT_EQ(value(QStringLiteral("SELECT OrderStatus FROM tbInvPOHeader")).toString(),
              QStringLiteral("C"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE OrderStatus = 'C'")),
              2);
    EXPECT_EQ(log(), QStringList{QStringLiteral("Save Cancelled PO# = ") + stored.PONumber});
}

// The signatories dialog shows the stored codes with their names and writes what is typed.
TEST_F(POEntryWindow, Signatories)
{
    const POSaveResult stored = storedOrder();
    // Fills the first and the fourth place only. The fourth holds a name instead of an employee
    // code.
    saveSignatories(conn(), stored.RecordNumber,
                    {QStringLiteral("E0001"), QString(), QString(),
                     QStringLiteral("DR. ANTONIO DELA CRUZ"), QString()});
    onOther = [&](QDialog &dlg) {
        auto &s = dynamic_cast<frmApproved &>(dlg);
        EXPECT_EQ(s.txtByID[0]->text(), QStringLiteral("E0001"));
        EXPECT_EQ(s.lblBy[0]->text(), QStringLiteral("ANA REYES"));
        // Index 4 is the recommending signatory. The button handler then looks up the name for the
        // code that was typed.
        s.txtByID[4]->setText(QStringLiteral("E0002"));
        s.cmdBy_Click(4);
        EXPECT_EQ(s.lblBy[4]->text(), QStringLiteral("GARCIA, PEDRO SANTOS"));
        s.cmdOK->click();
    };
    frmApproved &dialog = frmApproved::instance();
    // The dialog loads and writes the signatories of this order, so the record number has to be
    // set before it is shown.
    dialog.RecordNumber = double(stored.RecordNumber);
    ModalRunner::exec(dialog);
    const Recordset s = getDataSignedBy(conn(), stored.RecordNumber);
    // Read after OK: the code that nobody touched is written back as it was loaded.
    EXPECT_EQ(s.text(QStringLiteral("PreparedBy")), QStringLiteral("E0001"));
    // The approving officer's name chosen with the order is kept.
    EXPECT_EQ(s.text(QStringLiteral("ApprovedBy")), QStringLiteral("DR. ANTONIO DELA CRUZ"));
    EXPECT_EQ(s.text(QStringLiteral("RecommendedBy")), QStringLiteral("E0002"));
}

// The requisition supplier picker: an empty month, OK on it, and the government due date.
TEST_F(POEntryWindow, RequisitionSupplierPicker)
{
    POReplies replies;
    frmPRSuppliers &picker = frmPRSuppliers::instance();
    // The location and EP are the picker's input and must be in place before it opens.
    picker.LocationID = QStringLiteral("2");
    picker.EP = false;
    onOther = [&](QDialog &dlg) {
        auto &p = dynamic_cast<frmPRSuppliers &>(dlg);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("PR Suppliers"));
        EXPECT_EQ(p.flexMSHRIV->TextMatrix(0, 0), QStringLiteral("Code "));
        EXPECT_EQ(p.flexMSHRIV->TextMatrix(0, 2), QStringLiteral("# of Items"));
        // An empty list still has two rows, the heading and one blank line.
        EXPECT_EQ(p.flexMSHRIV->Rows(), 2);
        EXPECT_EQ(p.dp->Value(), QDate::currentDate());
        p.cmdOK->click();
    };
    ModalRunner::exec(picker);
    // OK on the blank line reports an entry although no supplier was chosen. TheresEntry alone
    // therefore does not prove a choice; SupplierID has to be looked at as well.
    EXPECT_TRUE(picker.TheresEntry);
    EXPECT_TRUE(picker.SupplierID.isEmpty());

    onOther = [&](QDialog &dlg) { dynamic_cast<frmPRSuppliers &>(dlg).cmdClose->click(); };
    ModalRunner::exec(picker);
    // Close resets the flag, so an earlier OK does not carry over to this opening.
    EXPECT_FALSE(picker.TheresEntry);
    EXPECT_TRUE(replies.texts.isEmpty());

    // Government hospitals refuse a supplier whose requisition is past its due date.
    conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
    conn().execute(
        QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) VALUES ('Y')"));
    setSwitch("237", false);
    clear({"tbInvRIVDetails", "tbInvRIVHeader"});
    const QDate today = QDate::currentDate();
    int record = 0;
    // Supplier 1 was due yesterday and supplier 2 is due today. The due day itself must still be
    // accepted.
    for (const auto &[supplier, due] : {std::pair{"1", today.addDays(-1)}, std::pair{"2", today}}) {
        ++record;
        conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, "
                                      "RIVDate, LocationID, OrderStatus, SupplierID, DueDate, EP) "
                                      "VALUES (:r, :n, :d, '2', 'P', :s, :due, 0)"),
                       {{QStringLiteral("r"), record},
                        {QStringLiteral("n"), QStringLiteral("R%1").arg(record)},
                        {QStringLiteral("d"), QDateTime(today, QTime(0, 0))},
                        {QStringLiteral("s"), QLatin1String(supplier)},
                        {QStringLiteral("due"), QDateTime(due, QTime(0, 0))}});
        conn().execute(QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty) "
                                      "VALUES (:r, '13', 5)"),
                       {{QStringLiteral("r"), record}});
        // The item has no supplier of its own, so the two suppliers listed below can come only
        // from the requisition headers.
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = NULL WHERE ItemID = "
                                      "'13'"));
    }
    onOther = [&](QDialog &dlg) {
        auto &p = dynamic_cast<frmPRSuppliers &>(dlg);
        ASSERT_EQ(p.flexMSHRIV->Rows(), 3);
        // Tries OK on both rows and recognises the overdue supplier by its code, so the check does
        // not depend on where that supplier stands in the list.
        for (int r = 1; r <= 2; ++r) {
            p.flexMSHRIV->setRow(r);
            replies.texts.clear();
            p.cmdOK->click();
            if (p.flexMSHRIV->TextMatrix(r, 0) == QLatin1String("1")) {
                EXPECT_EQ(replies.texts,
                          QStringList{QStringLiteral("Purchase request's due date has passed!")});
                EXPECT_FALSE(p.TheresEntry);
            }
        }
    };
    ModalRunner::exec(picker);
    EXPECT_TRUE(picker.TheresEntry);
    // The overdue supplier was refused and left nothing behind; the accepted one is what the
    // picker hands back.
    EXPECT_EQ(picker.SupplierID, QStringLiteral("2"));
}

// The units' up and down buttons step the quantity and the totals follow; on a line without an
// item they are refused and the entry leaves the units.
TEST_F(POEntryWindow, UnitsUpDownButtons)
{
    POReplies replies;
    const POSaveResult stored = storedOrder();
    keepOpen = true;
    onEntry = [&](frmPODetails &w) {
        GridEntry &g = *w.geList;
        // The free quantity has the same pair of buttons as the units.
        EXPECT_EQ(g.ColumnButton(POColumn::Free), int(GridEntry::UpDownButtons));
        g.setRow(1);
        g.setCol(POColumn::Units);
        ASSERT_TRUE(g.upButton->isVisible());
        // One step up turns 3 units into 4: 4 x 12.5 = 50, and with the other line's 8 the order
        // comes to 58.
        QTest::mouseClick(g.upButton, Qt::LeftButton);
        EXPECT_EQ(g.TextMatrix(1, POColumn::Units), QStringLiteral("4"));
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total), QStringLiteral("50.0000"));
        EXPECT_EQ(w.lblOrderTotal->text(), QStringLiteral("Total: 58.0000"));
        QTest::mouseClick(g.downButton, Qt::LeftButton);
        // Two steps down from 4 leave 2 units: 2 x 12.5 = 25, and 25 + 8 = 33 for the net.
        QTest::mouseClick(g.downButton, Qt::LeftButton);
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total), QStringLiteral("25.0000"));
        EXPECT_EQ(w.lblNet->text(), QStringLiteral("33.0000"));
        EXPECT_TRUE(replies.texts.isEmpty());

        // Keeps the units of the second line but takes its item away, which is the state in which
        // the buttons must refuse.
        g.setTextMatrix(2, POColumn::Code, QString());
        // Pairs each button with the column in which the entry ends up after the refusal: the up
        // button leads to the requisition number and the down button to the code.
        for (const auto &[button, col] : {std::pair{g.upButton, int(POColumn::RIV)},
                                          std::pair{g.downButton, int(POColumn::Code)}}) {
            g.setRow(2);
            g.setCol(POColumn::Units);
            replies.texts.clear();
            replies.titles.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(replies.texts, QStringList{QStringLiteral("Please select an item first.")});
            EXPECT_EQ(replies.titles, QStringList{QStringLiteral("MESSAGE")});
            EXPECT_EQ(g.Col(), col);
            // The refused step left the quantity alone. Compared as a number, because a loaded
            // cell may show decimals.
            EXPECT_EQ(Val(g.TextMatrix(2, POColumn::Units)), 4);
        }
    };
    window().ShowEditDialog(double(stored.RecordNumber), QStringLiteral("U"), false);
}

// With switch 232 an order the register opened with Edit finds its supplier among all
// suppliers; one opened with New among the suppliers with requisitions, here through the picker.
// Opening the entry window empties the register's search box.
TEST_F(POEntryWindow, SupplierSearchFollowsHowTheRegisterOpened)
{
    POReplies replies;
    clear({"tbInvRIVDetails", "tbInvRIVHeader"});
    WindowRegistry::add(QStringLiteral("frmPOHeader"), [] { return new FakeRegister; });
    // Fetched through the registry so that it is the same object the entry window will find.
    // FakeRegister has no Q_OBJECT, so qobject_cast cannot be used on it.
    auto *list =
        static_cast<FakeRegister *>(WindowRegistry::instance(QStringLiteral("frmPOHeader")));
    int pickers = 0;
    onOther = [&](QDialog &dlg) {
        ++pickers;
        // Closed without a choice, so a search that went through the picker has no supplier to put
        // into the box.
        dynamic_cast<frmPRSuppliers &>(dlg).cmdClose->click();
    };
    struct Case {
        bool switch232;
        const char *marker;
        int pickers;
        const char *code;
    };
    keepOpen = true;
    // With the switch on, "N" leads to the picker and "E" does not. With the switch off the picker
    // opens even for "E", so the marker matters only together with the switch. After a declined
    // picker the code is empty; otherwise it stays "1".
    for (const Case &k :
         {Case{true, "N", 1, ""}, Case{true, "E", 0, "1"}, Case{false, "E", 1, ""}}) {
        setSwitch("232", k.switch232);
        list->marker->setText(QLatin1String(k.marker));
        // Filled before each opening, so that finding it empty inside the window proves that the
        // opening cleared it.
        list->search->setText(QStringLiteral("PO-1"));
        pickers = 0;
        onEntry = [&](frmPODetails &w) {
            EXPECT_TRUE(list->search->text().isEmpty());
            w.cboLocation->setBoundText(QStringLiteral("2"));
            w.txtSupplierCode->setText(QStringLiteral("1"));
            w.cmdSearch->click();
            EXPECT_EQ(pickers, k.pickers) << k.switch232 << k.marker;
            EXPECT_EQ(w.txtSupplierCode->text(), QLatin1String(k.code)) << k.switch232 << k.marker;
        };
        window().ShowNewDialog();
    }
}

// For one hospital the terms follow the code in the supplier box after every search, also when
// the lookup was left without a choice.
TEST_F(POEntryWindow, TermsFollowTheCodeAfterASearch)
{
    POReplies replies;
    // Takes the place of the code lookup, so the search always ends without a choice.
    WindowRegistry::add(QStringLiteral("frmLookup"), [] { return new DecliningLookup; });
    struct Case {
        const char *client;
        const char *terms;
    };
    keepOpen = true;
    // For the first client the terms change to 4, following code 2 in the box although no name was
    // found. For any other hospital they stay at the 1 set beforehand.
    for (const Case &k : {Case{"ZTQRX", "4"}, Case{"", "1"}}) {
        hospital().ClientName = QLatin1String(k.client);
        onEntry = [&](frmPODetails &w) {
            // A Manual order searches through the code lookup instead of the requisition picker,
            // which is the path wanted here.
            w.optTransactionType[0]->setChecked(true);
            ASSERT_EQ(w.mstrIsManual, QStringLiteral("True"));
            // A known starting value, so a change and the absence of one can be told apart.
            w.cboTerms->setBoundText(QStringLiteral("1"));
            w.txtSupplierCode->setText(QStringLiteral("2"));
            w.cmdSearch->click();
            EXPECT_EQ(w.txtSupplierCode->text(), QStringLiteral("2"));
            EXPECT_TRUE(w.lblSupplierName->text().isEmpty());
            EXPECT_EQ(w.cboTerms->BoundText(), QLatin1String(k.terms)) << k.client;
        };
        window().ShowNewDialog();
    }
    hospital().ClientName.clear();
}

// For one hospital a supervisor's ID and password validate the save: refused, nothing is saved,
// printed or logged and the window stays open.
TEST_F(POEntryWindow, SupervisorValidatesTheSave)
{
    POReplies replies;
    hospital().ClientName = QStringLiteral("WEXQ");
    WindowRegistry::add(QStringLiteral("frmDeletePassword"), [] { return new FakePassword; });
    bool valid = false;
    int asked = 0;
    // The dialog is rejected both times and only OKCharge differs, so the outcome below shows that
    // the save goes by this property and not by the dialog's result.
    onOther = [&](QDialog &dlg) {
        ++asked;
        dynamic_cast<FakePassword &>(dlg).OKCharge = valid;
        dlg.reject();
    };
    onEntry = [&](frmPODetails &w) {
        w.cboLocation->setBoundText(QStringLiteral("2"));
        w.txtSupplierCode->setText(QStringLiteral("1"));
        w.lblSupplierName->setText(QStringLiteral("LUZON PHARMA DISTRIBUTORS, INC."));
        GridEntry &g = *w.geList;
        g.setTextMatrix(1, POColumn::Marker, QStringLiteral("+"));
        g.setTextMatrix(1, POColumn::Code, QStringLiteral("1"));
        g.setTextMatrix(1, POColumn::Units, QStringLiteral("2"));
        g.setTextMatrix(1, POColumn::Cost, QStringLiteral("5"));
        w.cmdProcess->click();
    };
    keepOpen = true;
    EXPECT_FALSE(window().ShowNewDialog());
    EXPECT_EQ(asked, 1);
    // Position 0 is the usual question about the entries; the supervisor is asked only after it.
    EXPECT_EQ(replies.texts.value(1),
              QStringLiteral("Purchase Order Not Successfully Save. Please Enter Correct ID and "
                             "Password to Validate Request!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 0);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_TRUE(printed.isEmpty());

    // The hooks read this variable by reference, so the same script now plays an accepted check.
    valid = true;
    keepOpen = false;
    EXPECT_TRUE(window().ShowNewDialog());
    EXPECT_EQ(asked, 2);
    // Exactly one header: the refused attempt left nothing behind and the accepted one was stored
    // once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader")), 1);
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(log().size(), 1);
    hospital().ClientName.clear();
}

// A purchase order reopened in its entry window and saved unchanged stores what it stored
// before, whatever the workstation's regional formats: units, costs and discounts with all
// their decimals, free goods, dates, texts with apostrophes and letters beyond ASCII.
class POReopenSave : public POEntryWindow, public LocaleTest
{
protected:
    void SetUp() override
    {
        // The base prepares the database and the dialog handler first. The locale is changed last
        // and is the first thing restored in TearDown, so the base's own work runs under the usual
        // formats.
        POEntryWindow::SetUp();
        // The order below refers to procurement mode 7, which must exist for the window to show it
        // and write it back.
        conn().execute(u"INSERT INTO tbInvProcurement (ProcurementID, Procurement) VALUES (7, "
                       "'DIRECT CONTRACTING')"_s);
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        POEntryWindow::TearDown();
    }

    // A line with every stored column filled, in the C form the window's cells hand to a save.
    static QStringList fullLine(const char *item, const char *units, const char *cost,
                                const char *discount, const char *addDiscount)
    {
        QStringList l =
            line(QString::fromLatin1(item), QString::fromLatin1(units), QString::fromLatin1(cost));
        const double total = lineTotal(l[POColumn::Units], l[POColumn::Cost]);
        l[POColumn::Total] = QString::number(total, 'f', QLocale::FloatingPointShortest);
        l[POColumn::Discount] = QString::fromLatin1(discount);
        l[POColumn::AddDiscount] = QString::fromLatin1(addDiscount);
        l[POColumn::NetTotal] = QString::number(
            lineNet(l[POColumn::Total], l[POColumn::Discount], l[POColumn::AddDiscount]), 'f',
            QLocale::FloatingPointShortest);
        // The line counts through its Mark, not through the "+" of a newly added line.
        l[POColumn::Marker] = QString();
        l[POColumn::Mark] = u"*"_s;
        l[POColumn::Packing] = u"12"_s;
        l[POColumn::DeliveryTime] = u"1.5"_s;
        l[POColumn::MinStock] = u"20.25"_s;
        l[POColumn::AvgCons] = u"33.3333"_s;
        l[POColumn::OnHand] = u"1234.5"_s;
        // Month first, as 06/30 shows. The end date 12/01 is 1 December; read day first, it would
        // turn into 12 January, which is the kind of slip a regional format can cause.
        l[POColumn::StartDate] = u"06/30/2026"_s;
        l[POColumn::EndDate] = u"12/01/2026"_s;
        l[POColumn::MinOrAvg] = u"*"_s;
        l[POColumn::Free] = u"2.5"_s;
        l[POColumn::RIV] = u"RIV-Ñ'5"_s;
        l[POColumn::UOMID] = u"3"_s;
        l[POColumn::RIVRecord] = u"41"_s;
        l[POColumn::OrigItemID] = u"5"_s;
        l[POColumn::VAT] = u"Y"_s;
        return l;
    }

    // Gives the optional header fields values that differ from their empty state. A field that the
    // window fails to load or to write back then shows up as a difference in the stored rows.
    qint64 saveFullOrder()
    {
        POSaveRequest r = request(u"PO-Ñ'77"_s);
        POHeaderValues &h = r.Header;
        h.Requisitioner = u"E0003"_s;
        h.RIVNumber = u"RIV-Ñ'5"_s;
        h.RIVDate = QDateTime(QDate(2026, 2, 27), QTime(0, 0));
        h.Remarks = u"O'BRIEN's order — Müller"_s;
        h.Footer = u"Deliver to the pharmacy's back door — Straße"_s;
        h.InvoiceNumber = u"INV-ß'9"_s;
        h.Terms2 = u"30 días, O'BRIEN"_s;
        h.CancelDate = QDateTime(QDate(2026, 4, 30), QTime(0, 0));
        h.VAT = true;
        h.Accredited = true;
        h.Delivered = true;
        h.ProcurementID = 7;
        h.CurrencyID = 2;
        h.FixedDiscount = 1.25;
        h.UserID = session().employeeCode();
        h.EmployeeID = session().employeeCode();
        r.Lines = {fullLine("1", "2.5", "12.3456", "7.5", "1.25"),
                   fullLine("2", "1234.125", "0.0625", "0", "0.5")};
        // The header's total is the sum of the nets: 30.864 - 2.3148 - 1.25 = 27.2992 for the
        // first line and 77.1328125 - 0.5 = 76.6328125 for the second, together 103.9320125.
        h.TotalCost = TotalForColumn(r.Lines, POColumn::NetTotal);
        r.Free = {free(u"4"_s, u"2.5"_s, u"10.125"_s), free(u"5"_s, u"1234.5"_s, u"0.0625"_s)};
        return saveOrder(conn(), r).RecordNumber;
    }

    // Returns the header, the lines and the free goods of one order as a list of texts. The rows
    // are compared by position, so the queries for lines and free goods sort by item.
    QStringList stored(qint64 record)
    {
        const QVariantMap r{{u"r"_s, record}};
        // Every save writes the lines anew: their serial numbers move on.
        return storedRows(conn(), u"SELECT * FROM tbInvPOHeader WHERE RecordNumber = :r"_s, r) +
               storedRows(conn(),
                          u"SELECT * FROM tbInvPODetails WHERE RecordNumber = :r ORDER BY ItemID"_s,
                          r, {u"SequenceNumber"_s}) +
               storedRows(conn(),
                          u"SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r ORDER BY ItemID"_s,
                          r);
    }
};

// With switch 234 the additional terms are shown, followed by line breaks; without it they are
// not shown at all. Either way the save stores them as they were.
TEST_P(POReopenSave, OrderSavedUnchangedKeepsEveryColumn)
{
    const qint64 record = saveFullOrder();
    const QStringList before = stored(record);
    // One header, two lines and two free goods. Without this check, two empty lists would compare
    // as equal.
    ASSERT_EQ(before.size(), 5);
    // The second round opens what the first one saved but is compared with the rows from before
    // both, so a small change in either round is caught.
    for (const bool terms : {false, true}) {
        setSwitch("234", terms);
        Replies replies;
        bool saved = false;
        onEntry = [&](frmPODetails &w) {
            w.cmdProcess->click();
            // Taken right after the click, while the hook still has the window, because the state
            // is cleared for the next opening.
            saved = w.mblnSaved;
        };
        window().ShowEditDialog(double(record), u"U"_s, false);
        EXPECT_TRUE(saved) << replies.texts.join(u'|').toStdString();
        // Only the usual question may appear; a further message would mean that the window
        // objected to something it had loaded itself.
        EXPECT_EQ(replies.texts, QStringList{u"Are you sure the entries are correct?"_s});
        expectSameRows(before, stored(record));
    }
}

// The order's terms are no longer offered for new orders: saved unchanged, it keeps them.
TEST_P(POReopenSave, TermsNoLongerOfferedAreKept)
{
    const qint64 record = saveFullOrder();
    // Changed after the order was saved, so the order refers to terms that are no longer active.
    conn().execute(u"UPDATE tbInvTerms SET Status = 'I' WHERE TermsID = 3"_s);
    const QStringList before = stored(record);
    bool saved = false;
    onEntry = [&](frmPODetails &w) {
        // The window must still show the old terms. If the box stayed empty, the save would lose
        // them.
        EXPECT_EQ(w.cboTerms->currentText(), u"30 DAYS"_s);
        w.cmdProcess->click();
        saved = w.mblnSaved;
    };
    Replies replies;
    window().ShowEditDialog(double(record), u"U"_s, false);
    EXPECT_TRUE(saved) << replies.texts.join(u'|').toStdString();
    expectSameRows(before, stored(record));
}

// Figures typed into a reopened order are read as the grid's editor takes them (digits and one
// "."), beside the loaded figures kept as values: "1.234" is one and a bit, never 1234.
TEST_P(POReopenSave, TypedFiguresAreStoredAsTyped)
{
    const qint64 record = saveFullOrder();
    Replies replies;
    onEntry = [&](frmPODetails &w) {
        GridEntry &g = *w.geList;
        g.setRow(1);
        g.setCol(POColumn::Cost);
        // Brings the editor onto the cost cell before the keys are sent to it.
        g.SetFocus();
        typeOver(g, u"1.234"_s);
        // The first line keeps its loaded 2.5 units: 2.5 x 1.234 = 3.085. With the point read as a
        // thousands separator, the cost would be 1234 and the total 3085.
        EXPECT_EQ(g.TextMatrix(1, POColumn::Total), POEntry::DoubleDisplayFormat(2.5 * 1.234));
        w.cmdProcess->click();
    };
    window().ShowEditDialog(double(record), u"U"_s, false);
    const Recordset rs =
        conn().query(u"SELECT Quantity, UnitCost, TotalCost, NetAmount FROM tbInvPODetails WHERE "
                     "RecordNumber = :r AND ItemID = '1'"_s,
                     {{u"r"_s, record}});
    EXPECT_DOUBLE_EQ(rs.number(u"Quantity"_s), 2.5);
    EXPECT_DOUBLE_EQ(rs.number(u"UnitCost"_s), 1.234);
    EXPECT_DOUBLE_EQ(rs.number(u"TotalCost"_s), 3.085);
    // Less 7.5 percent and 1.25.
    EXPECT_NEAR(rs.number(u"NetAmount"_s), 3.085 * 0.925 - 1.25, 1e-4);
}

// Runs each of the tests above once for every locale in the shared list.
INSTANTIATE_TEST_SUITE_P(Locales, POReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace

#include "poentrywindow_test.moc"
