/*
 * Drives the request-for-payment windows against the fixture's database, clicking their buttons in
 * place of a user and comparing grid cells, boxes, messages, stored rows and printed text. Modal
 * dialogs are answered by a handler given to ModalRunner, and message boxes by a ScriptedMessages
 * object that lives for one block. Both have to be in place before the click that needs them,
 * because the click runs the dialog to its end. The entry window is set up through its public
 * fields before it is shown. Tests that change the default locale do so before building a window
 * and put it back at the end.
 */
#include "core/handover.h"
#include "core/userrights.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/frmreqpaymentheader.h"
#include "payables/frmreqpaymentinvoice.h"
#include "payables/frmreqpaymentsupplier.h"
#include "payables/payablesfixture.h"
#include "payables/registration.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Used both as the name handed to the window and as the payee expected in it, so the two cannot
// drift apart.
const QString kSupplierName = u"LUZON PHARMA DISTRIBUTORS, INC."_s;

// Does nothing unless ZEV_SCREENSHOT_DIR is set, so ordinary runs write no images.
void screenshot(QWidget &w, const QString &name)
{
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + u".png"_s));
}

// Holds the steps the tests share: opening a request, picking an invoice, reading the lines and
// removing a row. The handler of ModalRunner is shared by the whole process, so a helper that sets
// one also replaces what the test had set.
class RequestWindowsTest : public PayablesTest
{
protected:
    void TearDown() override
    {
        // Handlers capture locals of the test by reference. Dropping the last one here keeps a
        // later test from calling into variables that no longer exist.
        ModalRunner::setHandler({});
        closeReportViewers();
        PayablesTest::TearDown();
    }

    // A new request of supplier 1, as the supplier picker opens it.
    void openNew(frmReqPaymentDetails &w)
    {
        // Everything is set before show(), which is when the window fills itself. Record number 0
        // means a request not yet stored, and row "1" is where the first picked invoice goes, just
        // below the heading row.
        w.gSupplierID = u"1"_s;
        w.gSupplierName = kSupplierName;
        w.setgFlexRow(u"1"_s);
        w.RecordNumber = 0;
        w.show();
    }

    // The only request there is: new, of supplier 1, for RR-0002, with its payee.
    void openAlone(frmReqPaymentDetails &w)
    {
        // Emptying both tables frees RR-0002, which a request saved by an earlier pass of the
        // caller's loop would still hold. Lines go before headers, so no line is left without its
        // request.
        conn().execute(u"DELETE FROM tbInvReqPaymentDetails"_s);
        conn().execute(u"DELETE FROM tbInvReqPaymentHeader"_s);
        openNew(w);
        pick(w, u"RR-0002"_s);
        w.txtPayee->setPlainText(u"LUZON PHARMA"_s);
    }

    // Picks the invoice of `rr` in the invoice picker; a refused pick closes the picker.
    void pick(frmReqPaymentDetails &w, const QString &rr)
    {
        // Capturing rr by reference is sound because the handler runs inside the click below and
        // is cleared before pick returns. The cast to a reference throws if a dialog other than
        // the invoice picker opens.
        ModalRunner::setHandler([&rr](QDialog &dialog) {
            auto &picker = dynamic_cast<frmReqPaymentInvoice &>(dialog);
            picker.show();
            FlexGrid &g = *picker.flexMSHInvoice;
            // Row 0 holds the headings. If no row matches, the picker keeps its current row and
            // Select is clicked all the same, so callers check the lines afterwards.
            for (int r = 1; r < g.Rows(); ++r)
                if (g.TextMatrix(r, 3) == rr)
                    g.setRow(r);
            picker.cmdSelect->click();
            const int result = picker.result();
            picker.hide();
            return result;
        });
        w.cmdInvoice->click();
        // This also removes a handler set by the caller. A test that needs one for saving or
        // printing has to set it after its last pick.
        ModalRunner::setHandler({});
    }

    // Reads column 1 of the rows below the heading and trims blanks from the end only. Two lines
    // in a ten-row grid give nine texts, of which seven are dropped. A blank between lines is
    // kept, so a gap left by a removal would show up in the comparison.
    QStringList keys(const frmReqPaymentDetails &w)
    {
        QStringList k;
        for (int r = 1; r < w.grdList->Rows(); ++r)
            k << w.grdList->TextMatrix(r, 1);
        while (!k.isEmpty() && k.last().isEmpty())
            k.removeLast();
        return k;
    }

    // Selects the row and clicks Delete. The answer is used only when the row has text in column
    // 1, since an empty row is expected to raise no question.
    void removeRow(frmReqPaymentDetails &w, int row, MsgAnswer answer)
    {
        w.grdList->setRow(row);
        w.grdList->setCol(2);
        ScriptedMessages msgs;
        // The cell has to be read before the click, because a removal moves other text into it.
        if (!w.grdList->TextMatrix(row, 1).isEmpty())
            msgs.expect(MsgIcon::Question, u"Are you sure to remove this row?"_s,
                        Msg::programTitle(), answer);
        w.cmdDelete->click();
    }
};

// Picked invoices fill the next rows and the totals; the same receiving report is refused; a
// removed row moves the lines up, the grid keeps its ten rows and the next pick goes after the
// last line.
TEST_F(RequestWindowsTest, LinesFollowPicksAndRemovals)
{
    frmReqPaymentDetails w;
    openNew(w);
    EXPECT_EQ(w.txtRecordNumber->text(), u"0"_s);
    EXPECT_EQ(w.txtPayee->toPlainText(), kSupplierName);
    // The count includes the heading row, so ten rows leave room for nine lines.
    EXPECT_EQ(w.grdList->Rows(), 10);
    EXPECT_TRUE(w.txtTotal->text().isEmpty());

    pick(w, u"RR-0001"_s);
    pick(w, u"RR-0002"_s);
    EXPECT_EQ(keys(w), QStringList({"RR-0001 / 12/11/2026", "RR-0002 / 12/11/2026"}));
    EXPECT_EQ(w.grdList->TextMatrix(1, 0), u"INV-100 / 12/11/2026"_s);
    EXPECT_EQ(w.grdList->TextMatrix(1, 2), u"PO-1 / 12/11/2026"_s);
    EXPECT_EQ(w.grdList->TextMatrix(1, 3), u"N/A"_s);
    EXPECT_EQ(w.grdList->TextMatrix(2, 4), u"250.50"_s);
    // The next free row is held as text: with lines in rows 1 and 2 it is "3". The totals are
    // 100.00 + 250.50 = 350.50.
    EXPECT_EQ(w.gFlexRow(), u"3"_s);
    EXPECT_EQ(w.txtTotal->text(), u"350.50"_s);
    EXPECT_EQ(w.txtAmountDue->text(), u"350.50"_s);
    screenshot(w, u"frmReqPaymentDetails"_s);
    {
        // The block keeps this script to the refused pick, away from the messages of the later
        // steps.
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, u"Invoice # already in the list..."_s,
                    u"Zevororoz - Request For Payment"_s);
        pick(w, u"RR-0001"_s);
    }
    EXPECT_EQ(w.gFlexRow(), u"3"_s);

    // Answering No has to leave the lines, the selected cell and the next row as they were.
    removeRow(w, 1, MsgAnswer::No);
    EXPECT_EQ(keys(w).size(), 2);
    EXPECT_EQ(w.grdList->Row(), 1);
    EXPECT_EQ(w.grdList->Col(), 2);
    EXPECT_EQ(w.gFlexRow(), u"3"_s);

    // An empty row asks nothing; the typed amount due gives way to the total.
    w.txtAmountDue->setText(u"999.00"_s);
    removeRow(w, 5, MsgAnswer::Yes);
    EXPECT_EQ(w.txtAmountDue->text(), u"350.50"_s);

    // RR-0002 moves from row 2 to row 1, the next row falls from 3 to 2, and the total becomes
    // 350.50 - 100.00 = 250.50.
    removeRow(w, 1, MsgAnswer::Yes);
    EXPECT_EQ(keys(w), QStringList({"RR-0002 / 12/11/2026"}));
    EXPECT_EQ(w.grdList->Rows(), 10);
    EXPECT_EQ(w.gFlexRow(), u"2"_s);
    EXPECT_EQ(w.txtTotal->text(), u"250.50"_s);
    // With the last line gone both amounts turn blank, as in a new request, instead of showing
    // 0.00.
    removeRow(w, 1, MsgAnswer::Yes);
    EXPECT_TRUE(w.txtTotal->text().isEmpty());
    EXPECT_TRUE(w.txtAmountDue->text().isEmpty());
    EXPECT_EQ(w.gFlexRow(), u"1"_s);
}

// The next row follows the lines, not their sum: removing one of two zero lines leaves the next
// pick after the other. Past the ninth line the grid grows instead of losing the line.
TEST_F(RequestWindowsTest, NextRowFollowsTheLinesAndTheGridGrows)
{
    frmReqPaymentDetails w;
    openNew(w);
    // Texts in grid column order: invoice in 0, receiving report in 1, amount in 4. They go
    // straight to addLine, so no picker or stored invoice is needed.
    auto cells = [](int n, const char *amount) {
        return QStringList{u"INV-%1"_s.arg(n), u"RR-%1 / 12/11/2026"_s.arg(n), u"N/A"_s,
                           u"N/A"_s,           QLatin1String(amount),          QString()};
    };
    w.addLine(cells(1, "0.00"));
    w.addLine(cells(2, "0.00"));
    removeRow(w, 1, MsgAnswer::Yes);
    EXPECT_EQ(w.gFlexRow(), u"2"_s);
    // Ten more lines join the one left, making eleven in rows 1 to 11, and the heading makes
    // twelve rows. The total is 10 x 10.00 plus the zero line, 100.00.
    for (int n = 3; n <= 12; ++n)
        w.addLine(cells(n, "10.00"));
    EXPECT_EQ(keys(w).size(), 11);
    EXPECT_EQ(w.grdList->Rows(), 12);
    EXPECT_EQ(w.grdList->TextMatrix(11, 1), u"RR-12 / 12/11/2026"_s);
    EXPECT_EQ(w.txtTotal->text(), u"100.00"_s);
    // The grid does not shrink again: ten lines remain, the next row is 11, and the twelve rows
    // stay.
    removeRow(w, 11, MsgAnswer::Yes);
    EXPECT_EQ(w.grdList->Rows(), 12);
    EXPECT_EQ(w.gFlexRow(), u"11"_s);
}

// Save numbers a new request after the highest (41), writes what the window shows, asks to
// print, and prints the request form when asked.
TEST_F(RequestWindowsTest, SaveStoresTheRequestAndPrintsIt)
{
    conn().execute(
        u"INSERT INTO tbInvReqPaymentHeader (RecordNumber, Status) VALUES ('41', 'P')"_s);
    frmReqPaymentDetails w;
    openNew(w);
    pick(w, u"RR-0001"_s);
    pick(w, u"RR-0002"_s);
    w.txtPayee->setPlainText(u"O'BRIEN TRADING"_s);
    w.txtTinNum->setText(u"004-512-337-000"_s);
    w.txtRFP->setText(u"RFP-7"_s);
    w.txtSpecial->setPlainText(u"PAY BY CHECK"_s);
    w.dtDueDate->setValue(QDate(2026, 12, 31));
    w.txtReqByID->setText(u"E0001"_s);
    // The button looks up the typed ID and fills in the name beside it.
    w.cmdReq->click();
    EXPECT_EQ(w.txtReqBy->text(), u"REYES, ANA LIM"_s);
    w.txtApprovedByID->setText(u"E0002"_s);
    w.cmdApproved->click();
    // An unknown ID opens the employee picker with it; closed without a choice, the signatory
    // is emptied.
    QString searched;
    // The search text is read by property name, so the test needs no knowledge of the picker's
    // class. Returning Rejected stands for closing it without a choice.
    ModalRunner::setHandler([&searched](QDialog &dialog) {
        searched = WindowRegistry::property(&dialog, "SearchString").toString();
        return int(QDialog::Rejected);
    });
    w.txtRecomByID->setText(u"NOBODY"_s);
    // A name is put in first, so that finding the box empty afterwards proves it was cleared and
    // not merely never filled.
    w.txtRecomBy->setText(u"OLD NAME"_s);
    w.cmdRecommend->click();
    EXPECT_EQ(searched, u"NOBODY"_s);
    EXPECT_TRUE(w.txtRecomByID->text().isEmpty());
    EXPECT_TRUE(w.txtRecomBy->text().isEmpty());

    std::shared_ptr<Report> printed;
    // Replaces the employee picker's handler, as the save below opens the print dialog instead.
    // The shared pointer taken here keeps the report alive for the checks after that dialog has
    // closed.
    ModalRunner::setHandler([&printed](QDialog &) {
        printed = CurrentReport;
        return int(QDialog::Rejected);
    });
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    u"Successfully saved. Do you want to print payment form?"_s, u"Message"_s,
                    MsgAnswer::Yes);
        w.cmdProcess->click();
    }
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.RecordNumber, 42);
    const std::optional<RequestHeader> h = loadRequestHeader(conn(), 42);
    // The checks below dereference the header, so the test has to stop here if none was loaded.
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Payee, u"O'BRIEN TRADING"_s);
    EXPECT_DOUBLE_EQ(h->AmountDue.value_or(0), 350.5);
    EXPECT_EQ(h->RequestedBy, u"E0001"_s);
    EXPECT_EQ(h->ApprovedBy, u"E0002"_s);
    EXPECT_EQ(h->SupplierID, u"1"_s);
    EXPECT_EQ(loadRequestLines(conn(), 42).size(), 2);

    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->name(), u"Report_RequestForPayment"_s);
    QStringList texts;
    for (const ReportPage &page : printed->pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                texts << item.text;
    // Joined into one text so that an expected piece may be part of a longer item, as "REYES, ANA"
    // is of the full name.
    const QString all = texts.join(u'\n');
    for (const char *expected : {"REQUEST FOR PAYMENT", "O'BRIEN TRADING", "350.50",
                                 "RR-0002 / 12/11/2026", "REYES, ANA", "GARCIA, PEDRO", "RFP-7"})
        EXPECT_TRUE(all.contains(QLatin1String(expected))) << expected;
    // The macro is a plain string literal. Placed between u"" and ""_s it is joined with them at
    // compile time into a single QString literal.
    QDir().mkpath(u"" ZEV_RENDERED_DIR ""_s);
    exportPdf(*printed, u"" ZEV_RENDERED_DIR "/Report_RequestForPayment.pdf"_s);
}

// A save the stored requests and returns refuse is told in a plain message, not as an error:
// another workstation's request took the receipt meanwhile, or returns not posted yet send it
// all back. Nothing is stored and the window stays open.
TEST_F(RequestWindowsTest, ARefusedSaveIsAPlainMessage)
{
    // The step in `meanwhile` runs after the invoice is picked and before the save, so the
    // conflict arises while the window is already holding the line.
    struct Case {
        const char *name;
        std::function<void()> meanwhile;
        QString message;
    };
    const Case cases[] = {
        {"requested elsewhere",
         [this] {
             // A second connection to the same database plays the other workstation. A failing
             // ASSERT inside this lambda leaves the lambda, not the test.
             std::unique_ptr<Connection> other = Connection::open(db.setting());
             ASSERT_EQ(saveRequest(*other, header(), {line("RR-0001", 100)}, u"ADMIN"_s).outcome,
                       RequestSaveOutcome::Saved);
         },
         u"RR/DR # RR-0001 / 12/11/2026 is already in Request For Payment # 1."_s},
        {"returned on open returns",
         [this] {
             // The two returns of 0.5 together send the receipt back in full, so the expected
             // message names both documents.
             addReturn(21, "INV-100", 0.5, false);
             addReturn(22, "INV-100", 0.5, false);
         },
         u"RR/DR # RR-0001 / 12/11/2026 goes back to the supplier in full on returns Doc. # "
         "CM-21, CM-22, which are not posted yet. Change or delete those returns before "
         "requesting payment for it."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with RR-0001 free and no requests stored, which is why the other
        // workstation's request gets number 1 in the first message.
        clearRequestsAndLaterDocuments();
        frmReqPaymentDetails w;
        openNew(w);
        pick(w, u"RR-0001"_s);
        // Confirms that the pick itself was accepted, so the refusal that follows comes from the
        // save.
        ASSERT_EQ(keys(w), QStringList{u"RR-0001 / 12/11/2026"_s});
        c.meanwhile();
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Information, c.message, u"MESSAGE"_s);
            w.cmdProcess->click();
        }
        EXPECT_NE(w.result(), int(QDialog::Accepted));
        EXPECT_TRUE(w.isVisible());
        // The one header in the first case is the other workstation's own; the refused save adds
        // none. The name is turned into a std::string because comparing two char pointers would
        // compare addresses.
        EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"),
                  std::string(c.name) == "requested elsewhere" ? 1 : 0);
    }
}

// What the picker shows, what the request stores and what its form prints are written as the
// workstation writes dates and figures.
TEST_F(RequestWindowsTest, PickedLinesAreStoredAndPrintedInTheWorkstationsForm)
{
    // A default-built QLocale copies the current default, which is put back after the loop.
    const QLocale before;
    // Both rows describe the same invoice: 11 December 2026 is 12/11/2026 in the first form and
    // 11.12.2026 in the German one, and 250.5 is written 250.50 or 250,50.
    const struct {
        QLocale locale;
        const char *invoice;
        const char *rr;
        const char *po;
        const char *prepared;
        const char *amount;
    } cases[] = {{QLocale::c(), "INV-200 / 12/11/2026", "RR-0002 / 12/11/2026", "PO-2 / 12/11/2026",
                  "DATE PREPARED: 12/12/2026", "250.50"},
                 {QLocale(QLocale::German, QLocale::Germany), "INV-200 / 11.12.2026",
                  "RR-0002 / 11.12.2026", "PO-2 / 11.12.2026", "DATE PREPARED: 12.12.2026",
                  "250,50"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Set before the window is built, so that the window, the save and the report all work
        // under the same locale.
        QLocale::setDefault(c.locale);
        frmReqPaymentDetails w;
        openAlone(w);
        std::shared_ptr<Report> printed;
        // Has to follow openAlone, whose pick clears the handler.
        ModalRunner::setHandler([&printed](QDialog &) {
            printed = CurrentReport;
            return int(QDialog::Rejected);
        });
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Information,
                        u"Successfully saved. Do you want to print payment form?"_s, u"Message"_s,
                        MsgAnswer::Yes);
            w.cmdProcess->click();
        }
        // The handler refers to this pass's `printed`, which ends with the pass.
        ModalRunner::setHandler({});
        const QList<RequestLine> lines = loadRequestLines(conn(), w.RecordNumber);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().Invoice, QLatin1String(c.invoice));
        EXPECT_EQ(lines.first().RRNumber, QLatin1String(c.rr));
        EXPECT_EQ(lines.first().PONumber, QLatin1String(c.po));
        // The texts of a line are stored in the workstation's form, but its amount is a number and
        // is the same under both locales.
        EXPECT_DOUBLE_EQ(lines.first().Amount, 250.5);
        ASSERT_TRUE(printed);
        QStringList texts;
        for (const ReportPage &page : printed->pages().pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItem::Text)
                    texts << item.text;
        // The list is searched for a whole item equal to the expected text, so extra characters
        // around a date or figure would fail.
        for (const char *expected : {c.invoice, c.rr, c.po, c.prepared, c.amount})
            EXPECT_TRUE(texts.contains(QLatin1String(expected)))
                << expected << " in " << texts.join(u'|').toStdString();
        if (c.locale.language() == QLocale::German)
            exportPdf(*printed, u"" ZEV_RENDERED_DIR "/Report_RequestForPayment_de.pdf"_s);
        w.close();
    }
    QLocale::setDefault(before);
}

// The amount due is a number box in the workstation's form: a pasted figure in the other form,
// with grouping, a minus or letters is refused whole with the typing message, the box keeping
// its figure; the amount typed in the workstation's form is stored as typed.
TEST_F(RequestWindowsTest, AmountDueTakesOnlyFiguresInTheWorkstationsForm)
{
    const QLocale before;
    // The guard restores the locale on every way out of the test, including an ASSERT that returns
    // early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    for (const char *name : {"C", "de_DE"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // `p` is the decimal sign of the locale just set and `other` the sign of the opposite
        // form: "." and "," under C, "," and "." under German.
        const QString p = QLocale().decimalPoint();
        const QString other = p == u"."_s ? u","_s : u"."_s;
        frmReqPaymentDetails w;
        openAlone(w);
        QLineEdit *box = w.txtAmountDue;
        const QString held = box->text();
        // Under C the first two texts are "300,25" and "1,234.5"; under German they are "300.25"
        // and "1.234,5". The first has the wrong decimal sign, the second a grouping sign.
        for (const QString &pasted : {u"300"_s + other + u"25"_s,
                                      u"1"_s + other + u"234"_s + p + u"5"_s, u"-3"_s, u"ABC"_s}) {
            SCOPED_TRACE(pasted.toStdString());
            box->setFocus();
            box->selectAll();
            QGuiApplication::clipboard()->setText(pasted);
            RecordedMessages messages;
            // Pasting with the key sends the text through the box's own input handling, as a
            // user's paste would; setText would be a program's change.
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), held);
            // One message per paste, however many characters of it are unacceptable.
            EXPECT_EQ(messages.shown().size(), 1);
        }
        box->setFocus();
        // The refused pastes left the old figure in the box, so it is selected again for the
        // typing to replace it.
        box->selectAll();
        QTest::keyClicks(box, u"300"_s + p + u"25"_s);
        EXPECT_EQ(box->text(), u"300"_s + p + u"25"_s);
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Information,
                        u"Successfully saved. Do you want to print payment form?"_s, u"Message"_s,
                        MsgAnswer::No);
            // The answer No skips printing, so no dialog handler is needed here.
            w.cmdProcess->click();
        }
        const std::optional<RequestHeader> h = loadRequestHeader(conn(), w.RecordNumber);
        ASSERT_TRUE(h);
        // 300.25 and 300,25 both have to arrive as the same number.
        EXPECT_DOUBLE_EQ(h->AmountDue.value_or(0), 300.25);
        w.close();
    }
}

// A posted request opens as stored, amount due included, and changes nothing.
TEST_F(RequestWindowsTest, PostedRequestOpensReadOnly)
{
    RequestHeader h = header();
    // Deliberately different from the line total of 350.50, so the checks can tell a stored amount
    // due from one recalculated when the window opens.
    h.AmountDue = 12345.6;
    const qint64 n =
        saveRequest(conn(), h, {line("RR-0001", 100), line("RR-0002", 250.5)}, u"ADMIN"_s)
            .RecordNumber;
    postRequest(conn(), n);
    frmReqPaymentDetails w;
    // A record number other than 0 makes the window load that request. The window keeps it as a
    // double, hence the conversion.
    w.RecordNumber = double(n);
    w.gSupplierID = u"1"_s;
    w.show();
    EXPECT_EQ(w.txtAmountDue->text(), u"12,345.60"_s);
    EXPECT_EQ(w.txtTotal->text(), u"350.50"_s);
    EXPECT_EQ(w.gFlexRow(), u"3"_s);
    EXPECT_TRUE(w.isPosted());
    EXPECT_FALSE(w.cmdProcess->isEnabled());
    EXPECT_FALSE(w.cmdInvoice->isEnabled());
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_TRUE(w.txtPayee->isReadOnly());
}

// The list: New runs the supplier picker into a new request, Post posts, Delete refuses a
// request another workstation posted since the list was loaded, and Delete on an empty list
// does nothing.
TEST_F(RequestWindowsTest, ListPostsAndDeletes)
{
    registerPayablesWindows();
    const qint64 a = saveRequest(conn(), header(), {line("RR-0001", 100)}, u"ADMIN"_s).RecordNumber;
    const qint64 b =
        saveRequest(conn(), header(), {line("RR-0002", 250.5)}, u"ADMIN"_s).RecordNumber;
    // The delete right is given before the list is built; button 4, Delete, is expected to be
    // enabled under it.
    rights().isPODelete = true;
    frmReqPaymentHeader w;
    w.show();
    ASSERT_EQ(w.flexMSHHeader->TextMatrix(1, 0), QString::number(a));
    EXPECT_EQ(w.flexMSHHeader->TextMatrix(2, 0), QString::number(b));
    // Request a has a single line of 100, so the 350.50 shown here is not the sum of its lines.
    EXPECT_EQ(w.flexMSHHeader->TextMatrix(1, 3), u"350.50"_s);
    EXPECT_TRUE(w.cmdOptions[4]->isEnabled());
    screenshot(w, u"frmReqPaymentHeader"_s);

    // New: the supplier picker hands supplier 1 to an empty request, closed unsaved.
    QString payee;
    // New runs two dialogs in turn, and this one handler answers both: first the supplier picker,
    // then the entry window. Any other dialog would make the reference cast below throw.
    ModalRunner::setHandler([&payee](QDialog &dialog) {
        if (auto *picker = qobject_cast<frmReqPaymentSupplier *>(&dialog)) {
            picker->show();
            // As the supplier look-up leaves the boxes.
            picker->txtSupplierCode->setText(u"1"_s);
            picker->txtSupplierName->setText(kSupplierName);
            picker->cmdOptions[0]->click();
            return picker->result();
        }
        auto &entry = dynamic_cast<frmReqPaymentDetails &>(dialog);
        entry.show();
        payee = entry.txtPayee->toPlainText();
        entry.cmdClose->click();
        return entry.result();
    });
    w.cmdOptions[0]->click();
    ModalRunner::setHandler({});
    EXPECT_EQ(payee, kSupplierName);

    w.flexMSHHeader->setRow(1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation,
                    u"Please make sure that all information in this transaction is correct "
                    "before posting. You can no longer edit this transaction after it has been "
                    "posted. Proceed ?"_s,
                    Msg::programTitle(), MsgAnswer::Yes);
        // Button 3 posts the selected row. Posted requests are not listed by default, so request a
        // then drops out and b moves up to row 1.
        w.cmdOptions[3]->click();
    }
    EXPECT_EQ(loadRequestHeader(conn(), a)->Status, u"P"_s);
    ASSERT_EQ(w.flexMSHHeader->TextMatrix(1, 0), QString::number(b));

    // Another workstation posts the listed request.
    std::unique_ptr<Connection> other = Connection::open(db.setting());
    // The list is not reloaded after this, so it still shows b as open, and the refusal has to
    // come from the stored status.
    ASSERT_EQ(postRequest(*other, b), RequestStatusOutcome::Done);
    {
        ScriptedMessages msgs;
        // The script is in order: the question comes first, and the posted status is reported only
        // after Yes.
        msgs.expect(MsgIcon::Question, u"Are you sure you want to delete this record?"_s,
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information,
                    u"Record can not be cancelled because it has been posted."_s, u"MESSAGE"_s);
        w.cmdOptions[4]->click();
    }
    // Both requests survive with their one line each.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentDetails"), 2);
    // The refusal also refreshes the list. Both requests are now posted and hidden, so it is
    // empty, with the grid and Post disabled.
    EXPECT_FALSE(w.flexMSHHeader->isEnabled());
    EXPECT_FALSE(w.cmdOptions[3]->isEnabled());
    {
        // An empty script: this click is expected to bring up no message at all.
        ScriptedMessages none;
        w.cmdOptions[4]->click();
    }

    // With "Show Posted" both are listed, and posting one again is refused.
    w.chkPosted->click();
    ASSERT_EQ(w.flexMSHHeader->TextMatrix(2, 6), u"P"_s);
    {
        // The refusal comes at once, without the question asked before a first posting.
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, u"This request has already been posted."_s, u"MESSAGE"_s);
        w.cmdOptions[3]->click();
    }
}

} // namespace
