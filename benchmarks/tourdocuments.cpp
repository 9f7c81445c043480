// The documents a workstation makes all day, driven through the program's windows as a clerk
// drives them (keys and clicks, the lists' buttons), on whatever data set the tour logged in on.
#include "tourdocuments.h"
#include "tourcommon.h"

#include "adjustments/frmadjustcount.h"
#include "adjustments/frmreturntosupplier.h"
#include "core/localsettings.h"
#include "core/session.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/menucommand.h"
#include "orderlines/frmlistriv.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/frmreqpaymentheader.h"
#include "payables/frmreqpaymentinvoice.h"
#include "payables/frmreqpaymentsupplier.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"

#include <QRegularExpression>
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "poregister/frmlistpo.h"
#include "poregister/frmpoheader.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/poentry.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrrheader.h"
#include "receiving/receivingdocument.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "requisitions/requisition.h"
#include "support/storedcolumns.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawheader.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <map>

namespace tour
{
namespace
{

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

using tour::residentKb;
using tour::settle;

// The columns that differ, "row n COLUMN: was -> is".
QStringList differences(const QStringList &before, const QStringList &after)
{
    // Rows are paired by position, so a row added in the middle makes the later pairs differ too.
    // Each row is cut at "; ": "A: 1; B: 2" against "A: 1; B: 3" gives "row 0 B: 2 -> B: 3". Row
    // numbers count from 0.
    QStringList out;
    if (before.size() != after.size())
        out << s("%1 rows -> %2 rows").arg(before.size()).arg(after.size());
    // Only the rows both lists have are compared; surplus rows show up in the count above alone.
    // Within a row value(c) yields an empty string past the end, so a column present on one side
    // only is reported as well.
    for (int r = 0; r < std::min(before.size(), after.size()); ++r) {
        const QStringList was = before[r].split(s("; "));
        const QStringList is = after[r].split(s("; "));
        for (int c = 0; c < std::max(was.size(), is.size()); ++c)
            if (was.value(c) != is.value(c))
                out << s("row %1 %2 -> %3").arg(r).arg(was.value(c), is.value(c));
    }
    return out;
}

// Answers as a clerk going through the day does: yes to the program's confirmations, no to
// printing. Each text is kept; the step decides which it expected.
class Answers : public MessageResponder
{
public:
    QStringList texts;
    MsgAnswer respond(const MessageRequest &request) override
    {
        // Whitespace and line breaks are collapsed to single blanks, so step() can match the start
        // of a message whatever way the program wrapped it.
        const QString text = request.text.simplified();
        texts << text;
        // Any text with "print" in it, in upper or lower case, gets the refusing answer of its
        // button set. A message with OK alone leaves no choice and is accepted even then.
        const bool print = text.contains(s("print"), Qt::CaseInsensitive);
        switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::OkCancel:
            return print ? MsgAnswer::Cancel : MsgAnswer::Ok;
        default:
            return print ? MsgAnswer::No : MsgAnswer::Yes;
        }
    }
};

void click(QWidget *w)
{
    // Clicks near the top left corner, where QTest would otherwise take the centre. A check box
    // reacts on its indicator and label only, so in a wide one the centre could miss.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
}
void press(QWidget *button)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
}
// Types over what the box holds, as a user does: a box may come filled in (the requisitioner's
// code, a proposed number).
void type(QWidget *box, const QString &text)
{
    // Ctrl+A selects the old text so that the first key replaces it. Return ends the entry here,
    // where fill() leaves the box with Tab, for boxes that take their value when they lose focus.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}
void fill(QWidget *box, const QString &text)
{
    click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}
void clickCell(FlexGrid &g, int row, int col)
{
    // QTest hands the event straight to the widget it is given, without looking for the child
    // under the point. So the child at the cell's centre is found first and the point translated
    // into its coordinates. The cell has to be in view for this to hit it.
    const QPoint p = g.cellRect(row, col).center();
    QWidget *target = g.childAt(p);
    if (!target)
        target = &g;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&g, p));
}
// Row 0 is skipped as the heading, so a hit is 1 or more and callers test for row < 1. The first
// match wins. Blanks are trimmed from the cell but not from the text looked for.
int rowOf(const FlexGrid &g, int col, const QString &text)
{
    for (int r = 1; r < g.Rows(); ++r)
        if (g.TextMatrix(r, col).trimmed() == text)
            return r;
    return -1;
}

// Runs rounds of documents that build on each other: the requisition's number leads to the order,
// the order's to the receipt, and the receipt's to the supplier return and the payment request. A
// document method registers a script with when(), then clicks the button that opens the dialog;
// modal() finds the script by class name and runs it. step() times the actions and checks their
// messages, compare() checks that saving again changes nothing, and fault() counts what went
// wrong.
class Day
{
public:
    explicit Day(frmInvMain &main) : m_main(main) {}

    int run(int rounds)
    {
        // Set before the first window opens, because from then on messages and modal dialogs are
        // answered here and do not wait for a user.
        Msg::setResponder(&m_answers);
        ModalRunner::setHandler([this](QDialog &dialog) { return modal(dialog); });
        // Without a usable item no round can run; the 1 makes the caller see a failure although no
        // fault was counted.
        if (!choose())
            return 1;
        std::printf("round\tdocument\tstep\tms\n");
        for (m_round = 1; m_round <= rounds; ++m_round) {
            // step() remembers positions in this list, so it may be emptied only between steps, as
            // here at the start of a round.
            m_answers.texts.clear();
            // Short: document number boxes take ten characters.
            m_tag = s("%1%2")
                        .arg(QDateTime::currentSecsSinceEpoch() % 10000, 4, 10, QLatin1Char('0'))
                        .arg(m_round);
            // A document that fails leaves its number empty, and receipt(), supplierReturn() and
            // payment() then stop early. Without the reset they would go on with the previous
            // round's documents.
            m_rivNumber.clear();
            m_poNumber.clear();
            m_rrNumber.clear();
            requisition();
            order();
            receipt();
            transfer();
            count();
            supplierReturn();
            payment();
            closeAll();
            // Taken after closeAll(), so growth from round to round is what closed windows and
            // finished documents left behind. The heap figure is the bytes in use by malloc, in
            // units of 1024. The faults are the total so far, not this round's.
            std::printf("round %d\trss-kb %lld\theap-kb %lld\tconnections %lld\tprepared "
                        "%d\twidgets %lld\tfaults %d\n",
                        m_round, residentKb(), qlonglong(mallinfo2().uordblks / 1024),
                        qlonglong(QSqlDatabase::connectionNames().size()),
                        session().connection().preparedStatements(),
                        qlonglong(QApplication::allWidgets().size()), m_faults);
            std::fflush(stdout);
        }
        return m_faults;
    }

private:
    Connection &conn() { return session().connection(); }

    // The warehouse, a ward it supplies, an item stocked at both with enough on hand for a
    // year of rounds, and the item's supplier.
    bool choose()
    {
        // Row a is the stock at the warehouse, and b needs only to exist at the target, whatever
        // its balance. Ordering by ItemID before taking one row makes repeated runs on the same
        // data pick the same item. Items without a supplier are left out because the order,
        // receipt, return and payment all type one.
        const Recordset r = conn().query(
            s("SELECT a.ItemID, m.SupplierID FROM tbInvent a JOIN tbInvMaster m ON m.ItemID = "
              "a.ItemID JOIN tbInvent b ON b.ItemID = a.ItemID AND b.LocationID = :t WHERE "
              "a.LocationID = :l AND a.OnHand > 500 AND m.SupplierID IS NOT NULL ORDER BY "
              "a.ItemID LIMIT 1"),
            {{s("l"), m_location}, {s("t"), m_target}});
        if (r.isEOF()) {
            std::fprintf(stderr, "zev-tour: no item stocked at locations 1 and 3\n");
            return false;
        }
        m_item = r.text(s("ItemID"));
        m_supplier = r.text(s("SupplierID"));
        m_locationName = conn()
                             .scalar(s("SELECT Location FROM tbInvLocation WHERE LocationID = :l"),
                                     {{s("l"), m_location}})
                             .toString();
        m_targetName = conn()
                           .scalar(s("SELECT Location FROM tbInvLocation WHERE LocationID = :l"),
                                   {{s("l"), m_target}})
                           .toString();
        workstation().DefaultLocation = m_location;
        std::printf("item %s of supplier %s, from %s to %s\n", qPrintable(m_item),
                    qPrintable(m_supplier), qPrintable(m_locationName), qPrintable(m_targetName));
        return true;
    }

    // Dialogs the program opens modally: the one the step scripted is shown, timed from the
    // step's start, and driven; a report viewer (a printout) is closed; anything else is a fault.
    int modal(QDialog &dialog)
    {
        // A progress dialog belongs to work in progress and ends with it, so it runs its own loop
        // and needs no script.
        if (qobject_cast<QProgressDialog *>(&dialog))
            return dialog.exec();
        // The class name is the key under which when() stored the script. The dialog is shown and
        // settled before the lookup, so the "open" time includes its first events.
        const QByteArray name = dialog.metaObject()->className();
        dialog.show();
        settle();
        const auto script = m_scripts.find(name);
        if (script == m_scripts.end()) {
            if (!name.contains("Report"))
                fault(s("window %1").arg(QString::fromLatin1(name)));
            dialog.reject();
            return QDialog::Rejected;
        }
        // m_clock was started by the enclosing step() or just before the click that opened this
        // dialog, so this is the time the user waits for the window.
        note(s("open ") + QString::fromLatin1(name), elapsed());
        dialog.activateWindow();
        // The result is dropped on purpose: a window that has not become active when the wait runs
        // out is still driven.
        static_cast<void>(QTest::qWaitForWindowActive(&dialog));
        // The script takes the place of the dialog's own event loop and has to bring the dialog to
        // its end. It may open further dialogs, and modal() is then entered again inside this
        // call.
        script->second(dialog);
        return dialog.result();
    }

    // There is one script per window class and a new one replaces the old, which is how a document
    // goes from "save" to "save unchanged". A script must not call when() for its own class, since
    // that would destroy the function while it runs.
    template <typename W> void when(std::function<void(W &)> script)
    {
        m_scripts[W::staticMetaObject.className()] = [script](QDialog &d) {
            script(*qobject_cast<W *>(&d));
        };
    }

    // A list window as its menu item opens it.
    template <typename W> W *openList(QAction *frmInvMain::*item)
    {
        // The menu command supplies the name and copy under which the window is looked up
        // afterwards. The action is enabled first because trigger() does nothing on a disabled
        // one. Callers have to check for null; the missing window is already counted as a fault.
        const MenuCommand *command = menuCommandFor(item);
        m_clock.start();
        (m_main.*item)->setEnabled(true);
        (m_main.*item)->trigger();
        settle();
        auto *w = qobject_cast<W *>(WindowRegistry::existing(command->window, command->copy));
        note(s("open list"), elapsed());
        if (!w)
            fault(s("no list %1").arg(command->window));
        return w;
    }

    // Times `work` as one step of the current document; messages other than `expected` are
    // faults.
    void step(const QString &name, const std::function<void()> &work,
              const QStringList &expected = {})
    {
        // Only messages from here on belong to this step. Steps can nest, as "take requisitions"
        // does inside "add requisitions"; a message in the inner one falls in both ranges, so both
        // would have to expect it.
        const qsizetype from = m_answers.texts.size();
        // A clock of its own, because m_clock is restarted by any nested step and would then give
        // too short a time for the outer one.
        QElapsedTimer clock;
        clock.start();
        // What the step opens is timed from here.
        m_clock.start();
        work();
        // Events still queued belong to the step: their time is counted, and messages they raise
        // are in the list before it is checked.
        settle();
        note(name, double(clock.nsecsElapsed()) / 1e6);
        for (const QString &text : m_answers.texts.mid(from)) {
            // The question about printing is accepted in any step; other messages must begin with
            // one of the expected texts.
            bool known = text.startsWith(s("Do you want to print"));
            for (const QString &start : expected)
                known = known || text.startsWith(start);
            if (!known)
                fault(s("message \"%1\"").arg(text));
        }
    }

    // Reopened and saved unchanged: every stored column as before.
    void compare(const QStringList &before, const QStringList &after)
    {
        // An empty list before the save would equal an empty one after it, and the comparison
        // would pass without having checked anything.
        if (before.isEmpty())
            fault(s("nothing stored"));
        // Each differing column is a fault of its own, so one document can add several.
        for (const QString &d : differences(before, after))
            fault(s("changed: ") + d);
    }

    void note(const QString &step, double ms)
    {
        // The columns follow the heading printed by run(). Flushing each line keeps the output
        // complete up to the last step if the program hangs or crashes later.
        std::printf("%d\t%s\t%s\t%.0f\n", m_round, qPrintable(m_document), qPrintable(step), ms);
        std::fflush(stdout);
    }
    void fault(const QString &what)
    {
        // The line has the table's layout, with FAULT in place of the step and the text in place
        // of the milliseconds, so whoever reads the times as numbers has to filter these out.
        ++m_faults;
        std::printf("%d\t%s\tFAULT\t%s\n", m_round, qPrintable(m_document), qPrintable(what));
        std::fflush(stdout);
    }
    double elapsed() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    // Some tables keep the number as text.
    qint64 newest(const char *table)
    {
        // The cast matters for MAX: as text "9" would rank above "10". An empty table gives NULL
        // and so 0, which makes its first record count as new. Callers read the number before and
        // after a save and take a higher one as their own document, so nobody else may be saving
        // to the same table meanwhile.
        return conn()
            .scalar(
                s("SELECT MAX(CAST(RecordNumber AS INTEGER)) FROM %1").arg(QLatin1String(table)))
            .toLongLong();
    }

    void requisition()
    {
        m_document = s("requisition");
        auto *list = openList<frmRIVHeader>(&frmInvMain::mnuPr);
        if (!list)
            return;
        // Read before the window opens; if the highest number is the same afterwards, nothing was
        // saved.
        const qint64 last = newest("tbInvRIVHeader");
        when<frmRIVDetails>([this](frmRIVDetails &w) {
            type(w.txtReq, s("E0001"));
            fill(w.cboLocation, m_locationName);
            GridEntry &g = *w.geList;
            g.SetFocus();
            QTest::keyClicks(g.editor, m_item);
            QTest::keyClick(g.editor, Qt::Key_Return);
            // Checked before the quantity is typed, so a code the grid refused is reported with
            // what the cell holds instead.
            if (g.TextMatrix(1, RIVCol::ItemCode) != m_item)
                fault(s("item not taken: %1").arg(g.TextMatrix(1, RIVCol::ItemCode)));
            QTest::keyClicks(g.editor, s("20"));
            step(s("save"), [&] { click(w.cmdSave); });
        });
        m_clock.start();
        click(list->cmdOptions[0]);
        settle();
        const qint64 record = newest("tbInvRIVHeader");
        if (record == last) {
            fault(s("not saved"));
            return;
        }
        // A save writes the lines anew: their sequence numbers are new ones.
        const auto stored = [&] {
            return storedDocument(conn(), s("tbInvRIVHeader"), s("tbInvRIVDetails"), record,
                                  s("ItemID"), {s("SequenceNumber")});
        };
        const QStringList before = stored();
        when<frmRIVDetails>(
            [this](frmRIVDetails &w) { step(s("save unchanged"), [&] { click(w.cmdSave); }); });
        m_clock.start();
        // The window is opened directly, without the list's button. Its properties are set before
        // execModal() so that they are in place when the window is shown. modal() then runs the
        // script registered above.
        QWidget *entry = WindowRegistry::instance(s("frmRIVDetails"));
        WindowRegistry::setProperty(entry, "RecordNumber", double(record));
        WindowRegistry::setProperty(entry, "Options", 2);
        WindowRegistry::setProperty(entry, "LockLocation", true);
        WindowRegistry::setProperty(entry, "blnEditable", true);
        WindowRegistry::execModal(entry);
        settle();
        compare(before, stored());
        // order() looks for this number in the requisition picker, so it is kept for the rest of
        // the round.
        m_rivNumber = conn()
                          .scalar(s("SELECT RIVNumber FROM tbInvRIVHeader WHERE RecordNumber = :r"),
                                  {{s("r"), record}})
                          .toString();
        const int row = rowOf(*list->grdPRList, list->colRecord, QString::number(record));
        if (row < 1) {
            fault(s("not listed"));
            return;
        }
        list->grdPRList->setRow(row);
        step(s("post"), [&] { click(list->cmdOptions[3]); }, {s("Are you sure you want to Post")});
    }

    void order()
    {
        m_document = s("purchase order");
        auto *list = openList<frmPOHeader>(&frmInvMain::mnuPO);
        if (!list)
            return;
        const qint64 last = newest("tbInvPOHeader");
        // This picker opens from inside the order window's script below, when its add button is
        // clicked. Both scripts must be registered before the list's button is clicked, since
        // control does not come back here in between.
        when<frmListRIV>([this](frmListRIV &picker) {
            // This round's requisition: earlier ones are on orders already.
            const int row = rowOf(*picker.flexMSHRIV, 0, m_rivNumber);
            if (row < 1) {
                fault(s("requisition %1 not offered").arg(m_rivNumber));
                picker.reject();
                return;
            }
            // Chosen as with the arrow keys: the row may lie below the visible ones.
            picker.flexMSHRIV->setRow(row);
            click(picker.chkCheckAll);
            step(s("take requisitions"), [&] { click(picker.cmdOK); });
        });
        when<frmPODetails>([this](frmPODetails &w) {
            fill(w.cboLocation, m_locationName);
            type(w.txtSupplierCode, m_supplier);
            step(s("add requisitions"), [&] { click(w.cmdAdd); });
            // The number of rows is tested first, so that row 1 is read only if it exists.
            if (w.geList->Rows() < 2 || w.geList->TextMatrix(1, POColumn::Code) != m_item)
                fault(s("requisition's line not taken"));
            step(s("save"), [&] { click(w.cmdProcess); }, {s("Are you sure the entries")});
        });
        m_clock.start();
        click(list->cmdOptions[0]);
        settle();
        m_order = newest("tbInvPOHeader");
        if (m_order == last) {
            fault(s("not saved"));
            return;
        }
        m_poNumber = conn()
                         .scalar(s("SELECT PONumber FROM tbInvPOHeader WHERE RecordNumber = :r"),
                                 {{s("r"), m_order}})
                         .toString();
        // An order is spread over three tables; the rows of the third are appended, so a change in
        // any of them shows up in the comparison.
        const auto stored = [&] {
            const QVariantMap r{{s("r"), m_order}};
            return storedDocument(conn(), s("tbInvPOHeader"), s("tbInvPODetails"), m_order,
                                  s("ItemID"), {s("SequenceNumber")}) +
                   storedRows(conn(),
                              s("SELECT * FROM tbInvPOFree WHERE PORecordNumber = :r ORDER BY "
                                "ItemID"),
                              r);
        };
        const QStringList before = stored();
        when<frmPODetails>([this](frmPODetails &w) {
            step(s("save unchanged"), [&] { click(w.cmdProcess); },
                 {s("Are you sure the entries")});
        });
        m_clock.start();
        QWidget *entry = WindowRegistry::instance(s("frmPODetails"));
        // The method is called by name, so its name and argument types must match these exactly.
        // If the call cannot be made, saved stays false and is reported below. Within one thread
        // the call is direct, so the value is set when it returns.
        bool saved = false;
        QMetaObject::invokeMethod(entry, "ShowEditDialog", Q_RETURN_ARG(bool, saved),
                                  Q_ARG(double, double(m_order)), Q_ARG(QString, s("U")),
                                  Q_ARG(bool, false));
        settle();
        if (!saved)
            fault(s("reopened order not saved"));
        compare(before, stored());
    }

    void receipt()
    {
        m_document = s("receiving report");
        auto *list = openList<frmRRHeader>(&frmInvMain::mnuPurchase);
        if (!list || m_poNumber.isEmpty())
            return;
        const qint64 last = newest("tbInvRRHeader");
        // supplierReturn() types the same invoice number later in the round.
        m_invoice = s("INV-") + m_tag;
        when<frmListPO>([this](frmListPO &picker) {
            // The box is ticked before the order is looked up, so the row number belongs to the
            // grid as it then stands.
            click(picker.chkAll);
            const int row = rowOf(*picker.flexMSHList, 0, m_poNumber);
            if (row < 1) {
                fault(s("order %1 not offered").arg(m_poNumber));
                picker.reject();
                return;
            }
            picker.flexMSHList->setRow(row);
            picker.cmdOK_Click();
        });
        when<frmPurchaseRecording>([this](frmPurchaseRecording &w) {
            w.cboTransType->setFocus();
            QTest::keyClick(w.cboTransType, Qt::Key_Down);
            press(w.cmdConfirm);
            type(w.txtSupplierCode, m_supplier);
            type(w.txtDocNum, m_invoice);
            step(s("take order"), [&] { press(w.cmdPO); });
            FlexGrid &g = *w.grdDetails;
            // Without the line the rest of the form cannot be filled. Rejecting it leaves no new
            // record, so receipt() ends early, m_rrNumber stays empty, and the return and the
            // payment request are passed over.
            if (g.TextMatrix(1, colCode) != m_item) {
                fault(s("order's line not taken"));
                w.reject();
                return;
            }
            clickCell(g, 1, colCode);
            type(w.txtWithdraw, s("20"));
            type(w.txtLotNumber, s("L-") + m_tag);
            // The cursor is put at the start so that the digits fill the mask from the left.
            // Separators are taken out because the mask supplies them: with dd/MM/yyyy the keys
            // are 31122028, with MM/dd/yyyy 12312028.
            w.txtExpiration->setFocus();
            w.txtExpiration->home(false);
            // The digits in the order the workstation writes a date, as its clerk types them.
            QTest::keyClicks(w.txtExpiration, QDate(2028, 12, 31)
                                                  .toString(Regional::dateFormat())
                                                  .remove(QRegularExpression(s("\\D"))));
            press(w.cmdOK);
            step(s("save"), [&] { press(w.cmdSave); });
            if (!w.IsSaved)
                fault(s("not saved"));
        });
        m_clock.start();
        click(list->cmdOptions[0]);
        settle();
        const qint64 record = newest("tbInvRRHeader");
        if (record == last)
            return;
        m_rrNumber = conn()
                         .scalar(s("SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :r"),
                                 {{s("r"), record}})
                         .toString();
        reopenReceipt(record);
        post(*list, record);
        // Numbered as it is posted.
        m_rrNumber = conn()
                         .scalar(s("SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :r"),
                                 {{s("r"), record}})
                         .toString();
    }

    // As the list's EDIT opens a report: modeless, for posting.
    void reopenReceipt(qint64 record)
    {
        // No column is left out here, unlike for the requisition and the order, so lines stored
        // under new sequence numbers would count as a change.
        const auto stored = [&] {
            return storedDocument(conn(), s("tbInvRRHeader"), s("tbInvRRDetails"), record,
                                  s("ItemID"));
        };
        const QStringList before = stored();
        m_clock.start();
        // The pointer turns null when the window is deleted. That can happen inside step(), whose
        // settle() delivers deferred deletes, so it is tested again before close().
        const QPointer<frmPurchaseRecording> entry = qobject_cast<frmPurchaseRecording *>(
            WindowRegistry::instance(s("frmPurchaseRecording")));
        entry->setProperty("RecordNumber", double(record));
        entry->setForPosting(true);
        WindowRegistry::showModeless(entry);
        settle();
        // Noted by hand, because a modeless window does not pass through modal().
        note(s("reopen"), elapsed());
        step(s("save unchanged"), [&] { entry->cmdSave_Click(); });
        // Saved, the window closes itself.
        if (entry)
            entry->close();
        settle();
        compare(before, stored());
    }

    // Used for receiving reports and supplier returns alike, as both are kept in tbInvRRHeader.
    // The list is reloaded so that the new record is in it. Success is judged by the stored
    // status, not by what the window shows.
    void post(frmRRHeader &list, qint64 record)
    {
        list.LoadHeader();
        const int row = rowOf(*list.grdRRList, 0, QString::number(record));
        if (row < 1) {
            fault(s("not listed"));
            return;
        }
        list.grdRRList->setRow(row);
        step(s("post"), [&] { click(list.cmdOptions[3]); }, {s("Please make sure")});
        if (receivingStatus(conn(), record) != s("P"))
            fault(s("not posted"));
    }

    void transfer()
    {
        m_document = s("transfer");
        auto *list = openList<frmWithdrawHeader>(&frmInvMain::mnuWithdraw);
        if (!list)
            return;
        const qint64 last = newest("tbInvWithdrawHeader");
        when<frmTransferInOut>([this](frmTransferInOut &w) {
            // Looked up anew at each use: Return moves the focus, and the next keys must go to
            // whichever box has it then.
            const auto here = [] { return QApplication::focusWidget(); };
            const auto enter = [&] { QTest::keyClick(here(), Qt::Key_Return); };
            w.txtDocNum->setFocus();
            QTest::keyClicks(here(), s("T-") + m_tag);
            enter();
            enter();
            w.cboTargetLocation->setFocus();
            QTest::keyClicks(here(), m_targetName);
            enter();
            if (w.cboTargetLocation->Tag != m_target)
                fault(s("target not taken: %1").arg(w.cboTargetLocation->Tag));
            w.txtProdCode->setFocus();
            QTest::keyClicks(here(), m_item);
            enter();
            QTest::keyClicks(w.txtWithdraw, s("5"));
            // Return is repeated until the focus reaches the OK button, and the one after the loop
            // presses it. The limit of ten keeps a form that never gets there from looping
            // forever.
            for (int i = 0; i < 10 && here() != w.cmdOK; ++i)
                enter();
            enter();
            step(s("save"), [&] { press(w.cmdSave); });
            if (w.isVisible())
                fault(s("not saved"));
        });
        m_clock.start();
        click(list->cmdOptions[0]);
        settle();
        const qint64 record = newest("tbInvWithdrawHeader");
        if (record == last)
            return;
        const auto stored = [&] {
            return storedDocument(conn(), s("tbInvWithdrawHeader"), s("tbInvWithdrawDetails"),
                                  record, s("ItemID"));
        };
        const QStringList before = stored();
        // Needed before the edit and again before the post, since saving can change the list and
        // its current row. Each time the list is reloaded and the record found by its number.
        const auto choose = [&] {
            list->LoadHeader();
            const int row = rowOf(*list->grdHeader, 0, QString::number(record));
            if (row > 0)
                list->grdHeader->setRow(row);
            else
                fault(s("not listed"));
            return row > 0;
        };
        if (!choose())
            return;
        when<frmTransferInOut>(
            [this](frmTransferInOut &w) { step(s("save unchanged"), [&] { press(w.cmdSave); }); });
        m_clock.start();
        click(list->cmdOptions[1]);
        settle();
        compare(before, stored());
        if (!choose())
            return;
        step(s("post"), [&] { click(list->cmdOptions[3]); }, {s("Please make sure")});
        if (conn()
                .scalar(s("SELECT Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                        {{s("r"), record}})
                .toString() != s("P"))
            fault(s("not posted"));
    }

    void count()
    {
        m_document = s("count");
        // This menu item opens the entry window itself, not a list and not a modal dialog, so it
        // is driven here without a script.
        auto *w = openList<frmAdjustCount>(&frmInvMain::mnuCount);
        if (!w)
            return;
        if (w->cboLocation->Tag != m_location)
            fill(w->cboLocation, m_locationName);
        w->txtProdCode->setFocus();
        QTest::keyClicks(w->txtProdCode, m_item);
        QTest::keyClick(w->txtProdCode, Qt::Key_Tab);
        // Read after Tab has left the code box, when the window has had the chance to look the
        // item up. The count typed is one less: 620 on hand becomes 619, so the adjustment has a
        // known size.
        const QString onHand = w->txtOnHand->text();
        w->txtManualCount->setFocus();
        w->txtManualCount->selectAll();
        QTest::keyClicks(w->txtManualCount, QString::number(onHand.toDouble() - 1));
        type(w->txtDocNum, s("C-") + m_tag);
        w->txtRemarks->setFocus();
        QTest::keyClicks(w->txtRemarks, s("CYCLE COUNT"));
        step(s("save"), [&] { click(w->cmdOption[0]); }, {s("Adjustment successful.")});
        // The round's tag in the document number finds exactly this adjustment. Its old balance
        // must be the quantity the window showed and its new one the count typed.
        const Recordset a = conn().query(
            s("SELECT OldBalance, NewBalance FROM tbInvAdjustment WHERE TransNum = :t"),
            {{s("t"), s("C-") + m_tag}});
        if (a.isEOF() || a.number(s("OldBalance")) != onHand.toDouble() ||
            a.number(s("NewBalance")) != onHand.toDouble() - 1)
            fault(s("count not stored as typed (on hand %1)").arg(onHand));
        w->close();
        settle();
    }

    void supplierReturn()
    {
        m_document = s("return");
        auto *list = openList<frmRRHeader>(&frmInvMain::mnuReturn);
        if (!list || m_rrNumber.isEmpty())
            return;
        const QString doc = s("CM-") + m_tag;
        when<frmReturnToSupplier>([&](frmReturnToSupplier &w) {
            fill(w.cboLocation, m_locationName);
            fill(w.txtDocNum, doc);
            fill(w.txtSupplierCode, m_supplier);
            fill(w.txtInvNum, m_invoice);
            fill(w.txtProdCode, m_item);
            fill(w.txtWithdraw, s("2"));
            fill(w.txtUnitCost, s("1.25"));
            click(w.cmdOK);
            step(s("save"), [&] { click(w.cmdSave); });
            if (!w.IsSaved)
                fault(s("not saved"));
        });
        m_clock.start();
        click(list->cmdOptions[0]);
        settle();
        // Returns share their table with receiving reports, so the record is found by its own
        // document number and code. No match gives 0.
        const qint64 record =
            conn()
                .scalar(s("SELECT RecordNumber FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND "
                          "TransNum = :t"),
                        {{s("t"), doc}})
                .toLongLong();
        if (record == 0)
            return;
        const auto stored = [&] {
            return storedDocument(conn(), s("tbInvRRHeader"), s("tbInvRRDetails"), record,
                                  s("ItemID"));
        };
        const QStringList before = stored();
        list->LoadHeader();
        const int row = rowOf(*list->grdRRList, 0, QString::number(record));
        if (row < 1) {
            fault(s("not listed"));
            return;
        }
        list->grdRRList->setRow(row);
        when<frmReturnToSupplier>([this](frmReturnToSupplier &w) {
            step(s("save unchanged"), [&] { click(w.cmdSave); });
        });
        m_clock.start();
        click(list->cmdOptions[1]);
        settle();
        compare(before, stored());
        post(*list, record);
    }

    void payment()
    {
        m_document = s("payment request");
        auto *list = openList<frmReqPaymentHeader>(&frmInvMain::mnuReqPayment);
        if (!list || m_rrNumber.isEmpty())
            return;
        // Supplier picker, report picker and request window are all scripted before the first
        // click, because one opens from another without coming back here.
        when<frmReqPaymentSupplier>([this](frmReqPaymentSupplier &picker) {
            fill(picker.txtSupplierCode, m_supplier);
            click(picker.cmdOptions[0]);
        });
        when<frmReqPaymentInvoice>([this](frmReqPaymentInvoice &picker) {
            FlexGrid &g = *picker.flexMSHInvoice;
            // Looked up by the number read after posting, since a report gets its number only
            // then.
            const int row = rowOf(g, 3, m_rrNumber);
            if (row < 1) {
                fault(s("report %1 not offered").arg(m_rrNumber));
                picker.reject();
                return;
            }
            g.setRow(row);
            click(picker.cmdSelect);
        });
        when<frmReqPaymentDetails>([this](frmReqPaymentDetails &w) {
            step(s("pick report"), [&] { click(w.cmdInvoice); });
            fill(w.txtReqByID, s("E0001"));
            click(w.cmdReq);
            step(s("save"), [&] { click(w.cmdProcess); }, {s("Successfully saved.")});
        });
        const qint64 last = newest("tbInvReqPaymentHeader");
        m_clock.start();
        click(list->cmdOptions[0]);
        settle();
        const qint64 record = newest("tbInvReqPaymentHeader");
        if (record == last) {
            fault(s("not saved"));
            return;
        }
        const auto stored = [&] {
            return storedDocument(conn(), s("tbInvReqPaymentHeader"), s("tbInvReqPaymentDetails"),
                                  record, s("RRNumber"));
        };
        const QStringList before = stored();
        const int row = rowOf(*list->flexMSHHeader, 0, QString::number(record));
        if (row < 1) {
            fault(s("not listed"));
            return;
        }
        list->flexMSHHeader->setRow(row);
        when<frmReqPaymentDetails>([this](frmReqPaymentDetails &w) {
            step(s("save unchanged"), [&] { click(w.cmdProcess); }, {s("Successfully saved.")});
        });
        m_clock.start();
        click(list->cmdOptions[1]);
        settle();
        compare(before, stored());
    }

    // The round's windows closed, as the clerk closes them at the end of the day.
    void closeAll()
    {
        // Cleared first, so a dialog that turns up while windows are closing is reported as a
        // fault and not driven by an old script.
        m_scripts.clear();
        // subWindowList() returns a list of its own, so closing windows does not disturb the loop.
        if (QMdiArea *area = WindowRegistry::mdiArea())
            for (QMdiSubWindow *sub : area->subWindowList())
                sub->close();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &m_main && top->isVisible())
                top->close();
        // Lets deferred deletes happen, so that the widget and memory figures printed next do not
        // include windows already closed.
        settle();
    }

    frmInvMain &m_main;
    Answers m_answers;
    std::map<QByteArray, std::function<void(QDialog &)>> m_scripts;
    // Started by openList(), by step() and before clicks that open a window; elapsed() is valid
    // only after one of these.
    QElapsedTimer m_clock;
    int m_round = 0;
    int m_faults = 0;
    QString m_document;
    // The last four digits of the time in seconds, padded, then the round: 1700000042 in round 3
    // gives "00423". With "INV-" in front that is nine characters, and ten from round 10 on.
    QString m_tag;
    // Location numbers are kept as text because they are compared with the boxes' Tag. The message
    // in choose() names both, so change it along with them.
    QString m_location = s("1");
    QString m_target = s("3");
    QString m_locationName, m_targetName, m_item, m_supplier;
    qint64 m_order = 0;
    QString m_rivNumber, m_poNumber, m_invoice, m_rrNumber;
};

} // namespace

// Returns the number of faults over all rounds, 0 when none occurred, or 1 when no suitable item
// was found.
int documentRounds(frmInvMain &main, int rounds)
{
    Day day(main);
    return day.run(rounds);
}

} // namespace tour
