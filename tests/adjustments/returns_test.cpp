#include "adjustments/frmreturntosupplier.h"
#include "adjustments/returnsave.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/procedures.h"
#include "platform/forms/modalrunner.h"
#include "receiving/frminvoicelist.h"
#include "receiving/frmrrheader.h"
#include "receiving/receivingdocument.h"
#include "stock/card/stockledger.h"
#include "support/entryday.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"
#include "support/storedrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The demo warehouse ("1") with supplier "1"; items 3, 4 and 5 come one piece to the pack.
class ReturnsTest : public EntryDayTest
{
protected:
    // A posted receipt of `quantity` pieces of the item under the invoice number.
    qint64 receive(const char *invoice, const char *item, double quantity, const char *lot = "",
                   const QDate &expiry = {}, const char *secondItem = nullptr,
                   const char *supplier = "1")
    {
        ReceivingDocument d;
        d.LocationID = s("1");
        d.SupplierID = s(supplier);
        d.TransDate = QDateTime(QDate(2026, 12, 10), QTime(8, 0));
        d.TransNum = s(invoice);
        d.TransType = s("1");
        ReceivingLine l;
        l.ItemID = s(item);
        l.Quantity = quantity;
        l.Packing = 1;
        l.NetCost = 90;
        l.TotalNetCost = 90 * quantity;
        l.LotNumber = s(lot);
        l.ExpirationDate = expiry;
        d.lines << l;
        if (secondItem) {
            // Of the same quantity, without lot and expiry.
            l.ItemID = s(secondItem);
            l.LotNumber.clear();
            l.ExpirationDate = {};
            d.lines << l;
        }
        ReceivingSaveSettings st;
        const qint64 record = saveReceiving(conn(), d, st);
        post(record);
        return record;
    }
    void post(qint64 record)
    {
        ReceivingPostSettings p;
        p.EmployeeCode = s("ADMIN");
        ASSERT_EQ(postReceiving(conn(), record, p), ReceivingPostResult::Posted);
    }

    static ReturnLine line(const char *item, double qty, double cost)
    {
        ReturnLine l;
        l.ItemID = s(item);
        l.Quantity = qty;
        l.NetCost = cost;
        l.TotalNetCost = qty * cost;
        l.Packing = 1;
        return l;
    }
    static ReturnDocument document(const char *creditMemo, QList<ReturnLine> lines)
    {
        ReturnDocument d;
        d.LocationID = s("1");
        d.SupplierID = s("1");
        d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(14, 5, 7));
        d.TransNum = s(creditMemo);
        d.DocNum = s("INV-7");
        d.PONumber = s("PO-3");
        d.RIVNumber = s("RIV-2");
        d.Remarks = s("DAMAGED IN TRANSIT, O'BRIEN'S NOTE");
        d.lines = std::move(lines);
        return d;
    }
    // Every stored value of the return's lines, one text per line, in item order.
    QStringList storedLines(qint64 record)
    {
        QStringList out;
        for (Recordset rs = conn().query(
                 s("SELECT ItemID, Quantity, NetCost, ExpirationDate, LotNumber, TotalNetCost, "
                   "AverageCost, Packing, Discount, AddDiscount, ListCost, VatInclusive, VAT FROM "
                   "tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                 {{s("r"), record}});
             !rs.isEOF(); rs.MoveNext()) {
            QStringList cells;
            for (const QString &f : rs.fields()) {
                if (rs.isNull(f))
                    cells << s("NULL");
                else if (f.compare(s("ExpirationDate"), Qt::CaseInsensitive) == 0)
                    cells << rs.date(f).toString(Qt::ISODate);
                else if (QStringList{s("ItemID"), s("LotNumber"), s("VatInclusive")}.contains(
                             f, Qt::CaseInsensitive))
                    cells << rs.text(f);
                else
                    cells << QString::number(rs.number(f), 'g', 12);
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    int count(const char *sql) { return conn().scalar(s(sql)).toInt(); }
    // Payment request 7 of supplier 1, open or posted, asks to pay the receipt of INV-7, its
    // line naming the receipt as the invoice picker writes it. Returns the receipt's RR number
    // and date.
    Recordset requestPayment(qint64 receipt, bool posted)
    {
        const Recordset h =
            conn().query(s("SELECT RRNumber, TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                         {{s("r"), receipt}});
        conn().execute(posted ? s("INSERT INTO tbInvReqPaymentHeader (RecordNumber, Payee, "
                                  "SupplierID, AmountDue, Status) VALUES ('7', 'LUZON PHARMA', "
                                  "'1', 33, 'P')")
                              : s("INSERT INTO tbInvReqPaymentHeader (RecordNumber, Payee, "
                                  "SupplierID, AmountDue) VALUES ('7', 'LUZON PHARMA', '1', 33)"));
        conn().execute(
            s("INSERT INTO tbInvReqPaymentDetails (RecordNumber, LineNumber, Invoice, RRNumber, "
              "PONumber, CBPNumber, Amount) VALUES ('7', 1, 'INV-7', :rr, 'N/A', 'N/A', 33)"),
            {{s("rr"), h.text(s("RRNumber")) + s(" / ") +
                           h.dateTime(s("TransDate")).date().toString(s("MM/dd/yyyy"))}});
        return h;
    }
};

// A return of three lines with their own costs, discounts, list costs, VAT, lots and expiries
// comes back whole, is saved again unchanged, and takes the numbering it shares with receipts;
// a correction entry stores its quantities and totals negative and reopens them positive.
TEST_F(ReturnsTest, SavedReturnReopensAndResavesUnchanged)
{
    receive("INV-7", "4", 10, "", {}, "5");
    const qint64 receipt = receive("INV-7", "3", 10);
    ReturnLine a = line("3", 2, 92.123456);
    a.LotNumber = s("L-1");
    a.ExpirationDate = QDate(2027, 5, 31);
    a.Discount = 10;
    a.AddDiscount = 1.5;
    a.ListCost = 95;
    a.VatInclusive = s("Y");
    a.VAT = s("12");
    a.TotalNetCost = 165.82;
    ReturnLine b = line("4", 1, 66.75);
    b.ListCost = 68;
    b.VatInclusive = s("N");
    b.VAT = s("0");
    ReturnLine c = line("5", 3, 118.4);
    c.Discount = 5;
    c.ListCost = 120;
    ReturnDocument d = document("CM-100", {a, b, c, line("", 9, 9)});
    ASSERT_EQ(saveReturn(conn(), d, false), ReturnSaveResult::Saved);
    EXPECT_EQ(d.RecordNumber, receipt + 1);
    const QStringList first = storedLines(d.RecordNumber);
    EXPECT_EQ(first, QStringList({s("3|2|92.123456|2027-05-31|L-1|165.82|0|1|10|1.5|95|Y|12"),
                                  s("4|1|66.75|NULL||66.75|0|1|0|0|68|N|0"),
                                  s("5|3|118.4|NULL||355.2|0|1|5|0|120|NULL|NULL")}));

    std::optional<ReturnDocument> back = loadReturn(conn(), d.RecordNumber);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Location, s("CENTRAL SUPPLY WAREHOUSE"));
    EXPECT_EQ(back->SupplierName, s("LUZON PHARMA DISTRIBUTORS, INC."));
    EXPECT_EQ(back->TransDate, d.TransDate);
    EXPECT_EQ(back->TransNum, s("CM-100"));
    EXPECT_EQ(back->DocNum, s("INV-7"));
    EXPECT_EQ(back->PONumber, s("PO-3"));
    EXPECT_EQ(back->RIVNumber, s("RIV-2"));
    EXPECT_EQ(back->Remarks, d.Remarks);
    ASSERT_EQ(back->lines.size(), 3);
    EXPECT_TRUE(back->lines[0].ProductName.startsWith(s("CEFUROXIME 750MG VIAL CEFUROXIME")));
    ASSERT_EQ(saveReturn(conn(), *back, false), ReturnSaveResult::Saved);
    EXPECT_EQ(back->RecordNumber, d.RecordNumber);
    EXPECT_EQ(storedLines(d.RecordNumber), first);
    // Reopened in the window, whose moment nobody picked, it keeps the moment stored.
    const QDateTime stamped(QDate(2026, 12, 1), QTime(8, 0, 5));
    conn().execute(s("UPDATE tbInvRRHeader SET TransDate = :d WHERE RecordNumber = :r"),
                   {{s("d"), stamped}, {s("r"), d.RecordNumber}});
    back = loadReturn(conn(), d.RecordNumber);
    back->TransDate = QDateTime();
    ASSERT_EQ(saveReturn(conn(), *back, false), ReturnSaveResult::Saved);
    EXPECT_EQ(back->TransDate, stamped);
    EXPECT_EQ(loadReturn(conn(), d.RecordNumber)->TransDate, stamped);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'CM-100'"), 0);

    ReturnDocument correction = document("CM-100", {line("3", 1, 92)});
    correction.CorrectionEntry = true;
    post(d.RecordNumber);
    ASSERT_EQ(saveReturn(conn(), correction, false), ReturnSaveResult::Saved);
    EXPECT_EQ(storedLines(correction.RecordNumber),
              QStringList({s("3|-1|92|NULL||-92|0|1|0|0|0|NULL|NULL")}));
    back = loadReturn(conn(), correction.RecordNumber);
    EXPECT_TRUE(back->CorrectionEntry);
    EXPECT_DOUBLE_EQ(back->lines[0].Quantity, 1);
    EXPECT_DOUBLE_EQ(back->lines[0].TotalNetCost, 92);
}

// A save that fails at its last line leaves nothing: no new header, and a reopened return keeps
// its header and lines as they were.
TEST_F(ReturnsTest, SaveFailingAtItsLastLineLeavesNothing)
{
    receive("INV-7", "3", 10, "", {}, "4");
    receive("INV-7", "5", 10);
    ReturnDocument saved = document("CM-1", {line("3", 1, 90)});
    ASSERT_EQ(saveReturn(conn(), saved, false), ReturnSaveResult::Saved);
    const QStringList before = storedLines(saved.RecordNumber);
    if (conn().isPostgres()) {
        conn().execute(s("CREATE FUNCTION refuse_item_5() RETURNS trigger AS $$ BEGIN IF "
                         "NEW.ItemID = '5' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                         "END $$ LANGUAGE plpgsql"));
        conn().execute(s("CREATE TRIGGER refuse_item_5 BEFORE INSERT ON tbInvRRDetails FOR EACH "
                         "ROW EXECUTE FUNCTION refuse_item_5()"));
    } else {
        conn().execute(s("CREATE TRIGGER refuse_item_5 BEFORE INSERT ON tbInvRRDetails WHEN "
                         "NEW.ItemID = '5' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ReturnDocument fresh = document("CM-2", {line("3", 1, 90), line("4", 1, 60), line("5", 1, 9)});
    EXPECT_THROW(saveReturn(conn(), fresh, true), DbError);
    EXPECT_EQ(fresh.RecordNumber, 0);
    ReturnDocument again = saved;
    again.Remarks = s("CHANGED");
    again.lines = fresh.lines;
    EXPECT_THROW(saveReturn(conn(), again, false), DbError);
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), 1);
    EXPECT_EQ(loadReturn(conn(), saved.RecordNumber)->Remarks, saved.Remarks);
    EXPECT_EQ(storedLines(saved.RecordNumber), before);
}

// The next credit memo number is one above the highest numeric one of any return, counted as a
// number (past a digit boundary) in its width; receipts' numbers and other texts do not count.
// A new return draws it inside its save; a reopened one keeps its own.
TEST_F(ReturnsTest, CreditMemoNumbersCountPastDigitBoundaries)
{
    struct Case {
        QStringList returns;
        const char *next;
    } cases[] = {
        {{}, "1"},
        {{"9"}, "10"},
        {{"9", "10", "8"}, "11"},
        {{"99", "100", "ABC-200"}, "101"},
        {{"0099", "98"}, "0100"},
        {{"999"}, "1000"},
    };
    receive("INV-7", "3", 10);
    for (const Case &k : cases) {
        conn().execute(s("DELETE FROM tbInvRRHeader"));
        // A receipt's invoice number never counts.
        conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, TransNum) VALUES "
                         "(500, 'PU', '5000')"));
        int record = 1;
        for (const QString &n : k.returns)
            conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, TransNum, "
                             "Status) VALUES (:r, 'RS', :n, 'P')"),
                           {{s("r"), record++}, {s("n"), n}});
        EXPECT_EQ(nextCreditMemoNumber(conn()), s(k.next)) << k.returns.join(',').toStdString();
        ProcedureCall call(conn(), {});
        EXPECT_EQ(
            ProcedureRegistry::call(s("sp_Inv_GetLastCreditMemoNum"), call).text(s("CreditMemo")),
            s(k.next));
    }
    ReturnDocument d = document("New", {line("3", 1, 90)});
    ASSERT_EQ(saveReturn(conn(), d, true), ReturnSaveResult::Saved);
    EXPECT_EQ(d.TransNum, s("1000"));
    EXPECT_EQ(d.RecordNumber, 501);
    ASSERT_EQ(saveReturn(conn(), d, false), ReturnSaveResult::Saved);
    EXPECT_EQ(loadReturn(conn(), 501)->TransNum, s("1000"));
    EXPECT_EQ(nextCreditMemoNumber(conn()), s("1001"));
}

// Another open return with the credit memo number refuses a save (nothing is written); the
// return being edited and posted returns do not; a return posted meanwhile is not saved over.
TEST_F(ReturnsTest, CreditMemoNumberAndPostingRefuseSaves)
{
    receive("INV-7", "3", 10, "", {}, "4");
    ReturnDocument open = document("CM-5", {line("3", 1, 90)});
    ASSERT_EQ(saveReturn(conn(), open, false), ReturnSaveResult::Saved);
    ReturnDocument other = document("cm-5 ", {line("4", 1, 60)});
    EXPECT_EQ(saveReturn(conn(), other, false), ReturnSaveResult::NumberTaken);
    EXPECT_EQ(other.RecordNumber, 0);
    EXPECT_TRUE(creditMemoTaken(conn(), s("CM-5"), 0));
    EXPECT_FALSE(creditMemoTaken(conn(), s("CM-5"), open.RecordNumber));
    EXPECT_EQ(saveReturn(conn(), open, false), ReturnSaveResult::Saved);

    post(open.RecordNumber);
    EXPECT_FALSE(creditMemoTaken(conn(), s("CM-5"), 0));
    EXPECT_EQ(saveReturn(conn(), other, false), ReturnSaveResult::Saved);
    open.Remarks = s("LATE EDIT");
    EXPECT_EQ(saveReturn(conn(), open, false), ReturnSaveResult::AlreadyPosted);
    EXPECT_NE(loadReturn(conn(), open.RecordNumber)->Remarks, s("LATE EDIT"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), 2);
}

// The window on a new return at the warehouse.
class ReturnWindowTest : public ReturnsTest
{
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        w = std::make_unique<frmReturnToSupplier>();
        w->Form_Load();
        w->cboLocation->setBoundText(s("1"));
        w->cboLocation->Tag = s("1");
    }
    void TearDown() override
    {
        w.reset();
        ReturnsTest::TearDown();
    }
    void typeLine(const char *code, const char *qty, const char *cost, const char *lot = "")
    {
        w->txtProdCode->setText(s(code));
        w->txtWithdraw->setText(s(qty));
        w->txtUnitCost->setText(s(cost));
        w->txtLotNumber->setText(s(lot));
        w->ComputeNetAmount();
    }
    // What the user does in the invoice picker: the document or line whose key cell reads
    // `pick`, or Close when it is empty; counts the openings in `opened`.
    void pickFromInvoices(const QString &pick, int &opened)
    {
        ModalRunner::setHandler([&pick, &opened](QDialog &dialog) {
            auto *picker = qobject_cast<frmInvoiceList *>(&dialog);
            EXPECT_TRUE(picker);
            if (!picker)
                return 0;
            ++opened;
            dialog.show();
            if (pick.isEmpty()) {
                picker->cmdCancel_Click();
                return 0;
            }
            FlexGrid *grid =
                picker->InvoiceNum.isEmpty() ? picker->flexMSHInvoice : picker->flexInvDetails;
            const int key = picker->InvoiceNum.isEmpty() ? 0 : 3;
            for (int r = 1; r < grid->Rows(); ++r)
                if (grid->TextMatrix(r, key).trimmed() == pick)
                    grid->setRow(r);
            picker->cmdSelect_Click();
            EXPECT_FALSE(dialog.isVisible()) << pick.toStdString();
            return dialog.result();
        });
    }
    std::unique_ptr<frmReturnToSupplier> w;
};

// The line's cost, discounts and VAT are number boxes in the workstation's form: under German
// a pasted C-form figure, grouping, a minus or letters are refused whole with a message, the
// box keeping its figure; the figure in German form goes in.
TEST_F(ReturnWindowTest, CostDiscountAndVatBoxesTakeOnlyFiguresInTheWorkstationsForm)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    struct Pasted {
        QString text;
        bool taken;
    };
    const Pasted texts[] = {{s("7.5"), false},
                            {s("1.234,5"), false},
                            {s("-3"), false},
                            {s("ABC"), false},
                            {s("7,5"), true}};
    for (QLineEdit *box : {w->txtUnitCost, w->txtDiscount, w->txtFixedDiscount, w->txtVAT}) {
        for (const Pasted &p : texts) {
            SCOPED_TRACE(box->objectName().toStdString() + ": " + p.text.toStdString());
            box->setEnabled(true);
            box->setText(s("2"));
            box->setFocus();
            box->selectAll();
            QGuiApplication::clipboard()->setText(p.text);
            RecordedMessages messages;
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), p.taken ? p.text : s("2"));
            EXPECT_EQ(messages.shown().size(), p.taken ? 0 : 1);
        }
    }
}

// OK's checks run in order, each with its message, title and box; a line that passes goes into
// the current row, a new blank row follows, and the counters follow.
TEST_F(ReturnWindowTest, LineChecksInOrderWithTheirMessages)
{
    EXPECT_EQ(w->txtLineCounter->text(), s(" 1/ 1"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("0.0000"));
    typeLine("3", "2", "90", "L-1");
    w->cmdOK_Click();
    ASSERT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, 0), s("3"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, 4), s("180.00"));
    EXPECT_EQ(w->grdDetails->Row(), 2);
    EXPECT_TRUE(w->blnNewItem);
    EXPECT_EQ(w->txtLineCounter->text(), s(" 2/ 2"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("180.0000"));

    struct Case {
        const char *code, *qty, *cost, *lot;
        bool correction;
        const char *message, *title;
    } cases[] = {
        {"3", "1", "90", "L-1", false,
         "Item with LOT # L-1 is already entered.  Please select another item!", "MESSAGE"},
        {"4", "ABC", "90", "", false, "Invalid quantity received...", "MESSAGE"},
        {"4", "", "90", "", false, "Invalid quantity received...", "MESSAGE"},
        {"4", "0", "90", "", false, "Please enter a value for Quantity.", "MESSAGE"},
        {"", "1", "90", "", false, "Invalid product code...", "MESSAGE"},
        {"4", "1", "X", "", false, "Invalid unit cost...", "MESSAGE"},
        {"4", "1", "-1", "", false, "Invalid list cost...", "MESSAGE"},
        {"4", "-1", "90", "", false, "Quantity must not be lesser than zero.", "HEY!"},
        {"4", "6", "90", "", true, "Correction exceeds actual returned quantity!", "HEY!"},
    };
    for (const Case &k : cases) {
        typeLine(k.code, k.qty, k.cost, k.lot);
        w->blnCorrection = k.correction;
        w->lblStockQty->setText(s("5"));
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s(k.message), s(k.title));
        w->cmdOK_Click();
        EXPECT_EQ(msgs.pending(), 0) << k.message;
        EXPECT_EQ(w->grdDetails->Rows(), 3) << k.message;
    }
    w->blnCorrection = false;
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("Item is already entered.  Please select another item!"), s("MESSAGE"));
        typeLine("3", "1", "90");
        w->grdDetails->setTextMatrix(1, 6, QString());
        w->cmdOK_Click();
    }
    // Another lot of the same item is a line of its own; changing a line replaces it in place.
    w->grdDetails->setTextMatrix(1, 6, s("L-1"));
    typeLine("3", "1", "90", "L-2");
    w->cmdOK_Click();
    ASSERT_EQ(w->grdDetails->Rows(), 4);
    w->grdDetails->setRow(1);
    w->grdDetails_DblClick();
    EXPECT_EQ(w->txtWithdraw->text(), s("2"));
    EXPECT_FALSE(w->blnNewItem);
    w->txtWithdraw->setText(s("3"));
    w->ComputeNetAmount();
    w->cmdOK_Click();
    EXPECT_EQ(w->grdDetails->Rows(), 4);
    EXPECT_EQ(w->grdDetails->TextMatrix(1, 3), s("3"));
    EXPECT_EQ(w->txtTotalCounter->text(), s("360.0000"));
    // Delete takes out a line, never the blank row.
    w->grdDetails->setRow(3);
    w->cmdDelete_Click();
    EXPECT_EQ(w->grdDetails->Rows(), 4);
    w->grdDetails->setRow(1);
    w->cmdDelete_Click();
    EXPECT_EQ(w->grdDetails->Rows(), 3);
    EXPECT_EQ(w->txtTotalCounter->text(), s("90.0000"));
}

// The quantity may reach what the invoice brought in less what the credit memo already took
// back, not one more; a correction entry may reach what was returned; the line total takes
// the discount and the VAT unless the cost includes it, never the fixed discount.
TEST_F(ReturnWindowTest, QuantityLimitedByWhatWasReceivedAndReturned)
{
    receive("INV-7", "3", 10);
    ReturnDocument earlier = document("CM-1", {line("3", 4, 90)});
    ASSERT_EQ(saveReturn(conn(), earlier, false), ReturnSaveResult::Saved);
    post(earlier.RecordNumber);
    w->txtSupplierCode->setText(s("1"));
    w->txtInvNum->setText(s("INV-7"));
    w->txtDocNum->setText(s("CM-1"));
    w->txtProdCode->setText(s("3"));
    w->LoadProductInfo();
    EXPECT_EQ(w->lblReceived->text(), s("10"));
    EXPECT_EQ(w->lblStockQty->text(), s("4"));
    EXPECT_EQ(w->txtListCost->text(), s("95.0000"));
    EXPECT_EQ(w->txtPacking->text(), s("1"));

    const QString over = s("Quantity returned should not be greater than the quantity purchased.");
    const QString overCorrection =
        s("Quantity corrected should not be greater than the quantity returned");
    struct Case {
        bool correction;
        const char *qty;
        const QString *message;
        const char *kept;
    } cases[] = {
        {false, "6", nullptr, "6"}, {false, "6.0", nullptr, "6"},      {false, "7", &over, "7"},
        {true, "4", nullptr, "4"},  {true, "5", &overCorrection, "5"}, {false, "", nullptr, ""},
    };
    for (const Case &k : cases) {
        w->blnCorrection = k.correction;
        w->txtWithdraw->setText(s(k.qty));
        ScriptedMessages msgs;
        if (k.message)
            msgs.expect(MsgIcon::Information, *k.message,
                        k.correction ? Msg::programTitle() : s("MESSAGE"));
        EXPECT_EQ(w->txtWithdraw_Validate(), k.message == nullptr) << k.qty;
        EXPECT_EQ(w->txtWithdraw->text(), s(k.kept));
    }
    {
        // A fraction is refused, not rounded into another quantity.
        w->blnCorrection = false;
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Please enter a whole number."), Msg::programTitle());
        w->txtWithdraw->setText(s("2.5"));
        EXPECT_FALSE(w->txtWithdraw_Validate());
        EXPECT_EQ(w->txtWithdraw->text(), s("2.5"));
    }
    // Under a new credit memo the receipt's goods go back only once: the four returned under
    // CM-1 count, then also two on a return saved but not yet posted.
    w->blnCorrection = false;
    w->txtDocNum->setText(s("CM-2"));
    w->LoadProductInfo();
    EXPECT_EQ(w->lblStockQty->text(), s("4"));
    ReturnDocument pending = document("CM-3", {line("3", 2, 90)});
    struct Step {
        bool pendingSaved;
        const char *qty;
        bool refused;
    } steps[] = {{false, "7", true}, {false, "6", false}, {true, "5", true}, {true, "4", false}};
    for (const Step &k : steps) {
        if (k.pendingSaved && pending.RecordNumber == 0) {
            ASSERT_EQ(saveReturn(conn(), pending, false), ReturnSaveResult::Saved);
        }
        w->txtWithdraw->setText(s(k.qty));
        ScriptedMessages msgs;
        if (k.refused)
            msgs.expect(MsgIcon::Information, over, s("MESSAGE"));
        EXPECT_EQ(w->txtWithdraw_Validate(), !k.refused) << k.qty;
    }
    // Reopened, the pending return's own two are not counted against it.
    w->setRecordNumber(double(pending.RecordNumber));
    w->txtDocNum->setText(s("CM-3"));
    w->txtWithdraw->setText(s("6"));
    EXPECT_TRUE(w->txtWithdraw_Validate());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, s("Invalid entry..."), Msg::programTitle())
            .expect(MsgIcon::Information, s("Invalid Unit Cost."), Msg::programTitle());
        w->txtWithdraw->setText(s("X"));
        EXPECT_FALSE(w->txtWithdraw_Validate());
        w->txtUnitCost->setText(s("ABC"));
        EXPECT_FALSE(w->txtUnitCost_Validate());
    }
    w->txtWithdraw->setText(s("3"));
    w->txtUnitCost->setText(s("-2"));
    EXPECT_TRUE(w->txtUnitCost_Validate());
    EXPECT_EQ(w->txtUnitCost->text(), s("0.0000"));
    EXPECT_EQ(w->txtTotalCost->text(), s("0.00"));
    // Lines that keep their VAT.
    conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('114', 1)"));
    struct Costing {
        const char *cost, *discount, *vat;
        bool inclusive;
        const char *fixed, *total;
    } costings[] = {
        {"100", "10", "12", false, "50", "302.40"},
        {"100", "10", "12", true, "0", "270.00"},
        {"1.23456", "0", "0", false, "0", "3.7037"},
    };
    for (const Costing &k : costings) {
        w->txtUnitCost->setText(s(k.cost));
        w->txtDiscount->setText(s(k.discount));
        w->txtVAT->setText(s(k.vat));
        w->chkVatInclusive->setChecked(k.inclusive);
        w->txtFixedDiscount->setText(s(k.fixed));
        EXPECT_TRUE(w->txtUnitCost_Validate());
        EXPECT_EQ(w->txtTotalCost->text(), s(k.total)) << k.cost;
    }
}

// A second return against one invoice, entered as a clerk does: the invoice and its line picked
// through "...", the quantity typed and left by Tab. What was received less what every credit
// memo of the invoice took back may go, and the side box shows both; the line takes the invoice
// line's cost, lot and expiry, which the posted return's stock card row carries on.
TEST_F(ReturnWindowTest, SecondReturnAgainstAnInvoiceThroughTheWindow)
{
    w.reset();
    // D5LR comes twelve to the pack; the return lines keep that packing.
    receive("INV-7", "12", 10, "L-D5", QDate(2028, 6, 30));
    // A message nobody expects fails the test instead of waiting for an answer.
    ScriptedMessages none;
    QString pick;
    int opened = 0;
    pickFromInvoices(pick, opened);
    const auto tabOut = [](QLineEdit *box, const char *text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, s(text));
        QTest::keyClick(box, Qt::Key_Tab);
    };
    const auto click = [](QWidget *button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    };
    const auto enter = [&](frmReturnToSupplier &e, const char *creditMemo) {
        e.show();
        e.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&e));
        e.cboLocation->setBoundText(s("1"));
        e.cboLocation->Tag = s("1");
        tabOut(e.txtDocNum, creditMemo);
        tabOut(e.txtSupplierCode, "1");
        pick = s("INV-7");
        click(e.cmdInvoice);
        EXPECT_EQ(e.txtInvNum->text(), s("INV-7"));
        pick = s("12");
        click(e.cmdItem);
        // The picker gone, the window is in front again.
        e.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&e));
        EXPECT_EQ(QApplication::focusWidget(), e.txtWithdraw);
    };

    frmReturnToSupplier first;
    enter(first, "CM-1");
    tabOut(first.txtWithdraw, "2");
    click(first.cmdOK);
    click(first.cmdSave);
    ASSERT_TRUE(first.IsSaved);
    post(qint64(first.recordNumber()));

    frmReturnToSupplier second;
    enter(second, "CM-2");
    EXPECT_EQ(second.lblReceived->text(), s("10"));
    EXPECT_EQ(second.lblStockQty->text(), s("2"));
    EXPECT_EQ(second.txtUnitCost->text(), s("90"));
    EXPECT_EQ(second.txtLotNumber->text(), s("L-D5"));
    EXPECT_EQ(second.txtExpiration->date(), QDate(2028, 6, 30));
    EXPECT_FALSE(second.txtExpiration->isEnabled());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("Quantity returned should not be greater than the quantity purchased."),
                    s("MESSAGE"));
        tabOut(second.txtWithdraw, "9");
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), second.txtWithdraw);
    }
    tabOut(second.txtWithdraw, "1");
    EXPECT_NE(QApplication::focusWidget(), second.txtWithdraw);
    click(second.cmdOK);
    EXPECT_EQ(second.grdDetails->TextMatrix(1, 5), s("06/30/2028"));
    EXPECT_EQ(second.grdDetails->TextMatrix(1, 6), s("L-D5"));
    click(second.cmdSave);
    ASSERT_TRUE(second.IsSaved);
    post(qint64(second.recordNumber()));

    const Recordset card = conn().query(
        s("SELECT Quantity, LotNumber, Amount, Packing, Consumption_Date, NetCost FROM "
          "tbInvStockCard WHERE SummaryCode = 'RS' AND RefNum = 'CM-2'"));
    ASSERT_EQ(card.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(card.number(s("Quantity")), 1);
    EXPECT_EQ(card.text(s("LotNumber")), s("L-D5"));
    EXPECT_DOUBLE_EQ(card.number(s("Amount")), 90);
    EXPECT_DOUBLE_EQ(card.number(s("Packing")), 1);
    EXPECT_DOUBLE_EQ(card.number(s("NetCost")), 90);
    EXPECT_EQ(card.date(s("Consumption_Date")), QDate(2028, 6, 30));
}

// A return is dated when it is saved, by the server's clock, however long its window stood open;
// a moment the user picks is stored as picked. Two returns opened in one order and saved and
// posted in the other, at another workstation, follow each other on the stock card, whose last
// row tells the on hand.
TEST_F(ReturnWindowTest, DatedWhenSavedUnlessTheUserPicksAMoment)
{
    receive("INV-7", "3", 10);
    const auto serverNow = [this] { return StockLedger::serverMoment(conn()); };
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    const auto enterAndPost = [&](frmReturnToSupplier &e, const char *memo) {
        e.cboLocation->Tag = s("1");
        e.txtDocNum->setText(s(memo));
        e.txtSupplierCode->setText(s("1"));
        e.txtInvNum->setText(s("INV-7"));
        e.txtProdCode->setText(s("3"));
        e.LoadProductInfo();
        e.txtWithdraw->setText(s("2"));
        e.txtUnitCost->setText(s("90"));
        e.ComputeNetAmount();
        e.cmdOK_Click();
        e.cmdSave_Click();
        EXPECT_TRUE(e.IsSaved) << memo;
        ReceivingPostSettings p;
        p.EmployeeCode = s("ADMIN");
        EXPECT_EQ(postReceiving(*other, qint64(e.recordNumber()), p), ReceivingPostResult::Posted);
        return StockLedger::moment(
            conn()
                .query(s("SELECT TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                       {{s("r"), qint64(e.recordNumber())}})
                .dateTime(s("TransDate")));
    };
    frmReturnToSupplier early;
    early.Form_Load();
    const QDateTime opened = early.txtTransDate->dateTime();
    // The server's clock moves on while the window stands open (SQLite's follows the test's).
    Clock::setFixed(Clock::now().addSecs(37));
    for (int i = 0; i < 40 && serverNow() <= opened; ++i)
        QTest::qWait(50);
    ASSERT_GT(serverNow(), opened);
    frmReturnToSupplier late;
    late.Form_Load();
    const QDateTime lateDate = enterAndPost(late, "CM-L");
    const QDateTime saving = serverNow();
    EXPECT_GE(enterAndPost(early, "CM-E"), std::max(saving, lateDate));
    const Recordset last = conn().query(
        s("SELECT Balance FROM tbInvStockCard WHERE ItemID = '3' AND LocationID = '1' ORDER BY "
          "TransDate DESC, StockCardID DESC LIMIT 1"));
    EXPECT_DOUBLE_EQ(last.number(s("Balance")),
                     conn()
                         .scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = '3' AND "
                                   "LocationID = '1'"))
                         .toDouble());

    frmReturnToSupplier picking;
    picking.Form_Load();
    const QDateTime picked = opened.addSecs(-3600);
    picking.txtTransDate->setDateTime(picked);
    EXPECT_EQ(enterAndPost(picking, "CM-P"), StockLedger::moment(picked));
}

// Two workstations return from one invoice line of 10 while each window showed nothing returned:
// the second save waits for the first and is refused with the window's message, nothing of it
// stored. Of two returns stored without that check, the first to post goes and the second waits
// for it and is refused, moving nothing. A correction takes back no more than its credit memo
// returned less what corrections posted took back.
TEST_F(ReturnsTest, ReturnsSendBackNoMoreThanTheInvoiceBroughtIn)
{
    receive("INV-7", "3", 10);
    const auto onHand = [this] {
        return conn()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = '3' AND LocationID = '1'"))
            .toDouble();
    };
    const double before = onHand();
    const QString tooMany =
        s("Quantity returned should not be greater than the quantity purchased.");
    ReturnDocument first = document("CM-B", {line("3", 7, 90)});
    ReturnDocument second = document("CM-C", {line("3", 6, 90)});
    ReturnSaveResult refusedSave{};
    QString message;
    {
        Transaction tx(conn());
        ASSERT_EQ(saveReturn(conn(), first, false), ReturnSaveResult::Saved);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &other) { refusedSave = saveReturn(other, second, false, &message); },
            [&] { tx.commit(); });
    }
    EXPECT_EQ(refusedSave, ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, tooMany);
    EXPECT_EQ(second.RecordNumber, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRDetails WHERE Quantity = 6"), 0);

    // The second return as a workstation that did not check would have stored it.
    const qint64 unchecked = first.RecordNumber + 1;
    conn().execute(s("INSERT INTO tbInvRRHeader (SummaryCode, RecordNumber, LocationID, "
                     "SupplierID, TransDate, TransNum, DocNum) SELECT SummaryCode, :r, "
                     "LocationID, SupplierID, TransDate, 'CM-C', DocNum FROM tbInvRRHeader "
                     "WHERE RecordNumber = :b"),
                   {{s("r"), unchecked}, {s("b"), first.RecordNumber}});
    conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                     "TotalNetCost, Packing) VALUES (:r, '3', 6, 90, 540, 1)"),
                   {{s("r"), unchecked}});
    ReceivingPostSettings p;
    p.EmployeeCode = s("ADMIN");
    ReceivingPostResult refusedPosting{};
    message.clear();
    {
        Transaction tx(conn());
        ASSERT_EQ(postReceiving(conn(), unchecked, p), ReceivingPostResult::Posted);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &other) {
                refusedPosting = postReceiving(other, first.RecordNumber, p, &message);
            },
            [&] { tx.commit(); });
    }
    EXPECT_EQ(refusedPosting, ReceivingPostResult::Refused);
    EXPECT_EQ(message, tooMany);
    EXPECT_EQ(receivingStatus(conn(), first.RecordNumber), QString());
    EXPECT_DOUBLE_EQ(onHand(), before - 6);
    EXPECT_EQ(conn()
                  .scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE RRecordNumber = :r"),
                          {{s("r"), first.RecordNumber}})
                  .toInt(),
              0);

    // Of the 6 returned, a correction takes 4 back; another of 4 no more fits.
    ReturnDocument fix = document("CM-C", {line("3", 4, 90)});
    fix.CorrectionEntry = true;
    ASSERT_EQ(saveReturn(conn(), fix, false), ReturnSaveResult::Saved);
    EXPECT_EQ(postReceiving(conn(), fix.RecordNumber, p), ReceivingPostResult::Posted);
    ReturnDocument again = fix;
    again.RecordNumber = 0;
    message.clear();
    EXPECT_EQ(saveReturn(conn(), again, false, &message), ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, s("Quantity corrected should not be greater than the quantity returned"));
    EXPECT_DOUBLE_EQ(onHand(), before - 2);
}

// The quantity typed as a clerk types it: a minus is refused at the key, as every number box
// refuses it; typed before its line is picked, it is held against nothing until the line is in,
// so the clerk on the way to the line's "..." sees no message at all.
TEST_F(ReturnWindowTest, QuantityTypedBeforeItsLineIsPicked)
{
    receive("INV-7", "3", 10);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->cboLocation->setBoundText(s("1"));
    w->cboLocation->Tag = s("1");
    w->txtSupplierCode->setText(s("1"));
    w->txtInvNum->setText(s("INV-7"));
    w->txtWithdraw->setFocus();
    {
        ScriptedMessages msgs;
        // Titled with the box it is about.
        msgs.expect(MsgIcon::Information, s("Please enter a number that is not negative."),
                    s("Quantity"));
        QTest::keyClicks(w->txtWithdraw, s("-12"));
    }
    EXPECT_EQ(w->txtWithdraw->text(), s("12"));
    {
        ScriptedMessages none;
        EXPECT_TRUE(w->txtWithdraw_Validate());
    }
    w->txtProdCode->setText(s("3"));
    w->LoadProductInfo();
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information,
                s("Quantity returned should not be greater than the quantity purchased."),
                s("MESSAGE"));
    EXPECT_FALSE(w->txtWithdraw_Validate());
}

// Suppliers 1 and 2 each delivered 10 of item 3 on invoices numbered alike, and supplier 2 took
// 10 back under credit memo CM-X: a return to supplier 1, its correction, the window's figures
// and the posting's check count only what went between the store and supplier 1.
TEST_F(ReturnWindowTest, ReturnsCountOnlyTheirOwnSuppliersDocuments)
{
    receive("INV-7", "3", 10);
    receive("INV-7", "3", 10, "", {}, nullptr, "2");
    ReturnDocument theirs = document("CM-X", {line("3", 10, 90)});
    theirs.SupplierID = s("2");
    ASSERT_EQ(saveReturn(conn(), theirs, false), ReturnSaveResult::Saved);
    post(theirs.RecordNumber);

    const QString tooMany =
        s("Quantity returned should not be greater than the quantity purchased.");
    QString message;
    ReturnDocument fifteen = document("CM-A", {line("3", 15, 90)});
    EXPECT_EQ(saveReturn(conn(), fifteen, false, &message), ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, tooMany);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRDetails WHERE Quantity = 15"), 0);

    // The same return as a workstation that did not check would have stored it.
    ReturnDocument four = document("CM-X", {line("3", 4, 90)});
    ASSERT_EQ(saveReturn(conn(), four, false), ReturnSaveResult::Saved);
    conn().execute(s("UPDATE tbInvRRDetails SET Quantity = 15 WHERE RecordNumber = :r"),
                   {{s("r"), four.RecordNumber}});
    ReceivingPostSettings p;
    p.EmployeeCode = s("ADMIN");
    message.clear();
    EXPECT_EQ(postReceiving(conn(), four.RecordNumber, p, &message), ReceivingPostResult::Refused);
    EXPECT_EQ(message, tooMany);
    conn().execute(s("UPDATE tbInvRRDetails SET Quantity = 4 WHERE RecordNumber = :r"),
                   {{s("r"), four.RecordNumber}});
    post(four.RecordNumber);

    w->txtSupplierCode->setText(s("1"));
    w->txtInvNum->setText(s("INV-7"));
    w->txtDocNum->setText(s("CM-X"));
    w->txtProdCode->setText(s("3"));
    w->LoadProductInfo();
    EXPECT_EQ(w->lblReceived->text(), s("10"));
    EXPECT_EQ(w->lblStockQty->text(), s("4"));
    w->blnCorrection = true;
    w->LoadProductInfo();
    EXPECT_EQ(w->lblStockQty->text(), s("4"));

    // Supplier 1's own CM-X took back 4: its correction may give back those, not supplier 2's.
    ReturnDocument fix = document("CM-X", {line("3", 5, 90)});
    fix.CorrectionEntry = true;
    message.clear();
    EXPECT_EQ(saveReturn(conn(), fix, false, &message), ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, s("Quantity corrected should not be greater than the quantity returned"));
    fix.lines[0].Quantity = 4;
    EXPECT_EQ(saveReturn(conn(), fix, false), ReturnSaveResult::Saved);
}

// Item 3 came in 15 on INV-7 and an open payment request asks to pay its receipt. Returns of
// part of it go; the one that would send the rest back is refused at its save (a new one's
// first save included) and its posting, naming the request. Once the request is posted the
// receipt is paid for: the rest stays refused, the message saying so. A correction is never
// held back.
TEST_F(ReturnsTest, AFullReturnWaitsForTheOpenPaymentRequestOfItsInvoice)
{
    const qint64 receipt = receive("INV-7", "3", 15);
    ReturnDocument last = document("CM-L", {line("3", 1, 90)});
    ASSERT_EQ(saveReturn(conn(), last, false), ReturnSaveResult::Saved);

    ReturnDocument most = document("CM-M", {line("3", 14, 90)});
    ASSERT_EQ(saveReturn(conn(), most, false), ReturnSaveResult::Saved);
    post(most.RecordNumber);

    const Recordset h = requestPayment(receipt, false);

    const QString held = s("Invoice INV-7 is on payment request 7, which is not posted yet. Take "
                           "the invoice off the request before returning all its goods.");
    QString message;
    // The line names the receipt in the date form of the workstation that picked it.
    for (const char *form : {"dd.MM.yyyy", "yyyy-MM-dd", "MM/dd/yyyy"}) {
        SCOPED_TRACE(form);
        conn().execute(s("UPDATE tbInvReqPaymentDetails SET RRNumber = :rr"),
                       {{s("rr"), h.text(s("RRNumber")) + s(" / ") +
                                      h.dateTime(s("TransDate")).date().toString(s(form))}});
        message.clear();
        EXPECT_EQ(saveReturn(conn(), last, false, &message), ReturnSaveResult::QuantityRefused);
        EXPECT_EQ(message, held);
    }
    ReceivingPostSettings p;
    p.EmployeeCode = s("ADMIN");
    message.clear();
    EXPECT_EQ(postReceiving(conn(), last.RecordNumber, p, &message), ReceivingPostResult::Refused);
    EXPECT_EQ(message, held);
    EXPECT_EQ(receivingStatus(conn(), last.RecordNumber), QString());

    ReturnDocument fix = document("CM-M", {line("3", 2, 90)});
    fix.CorrectionEntry = true;
    EXPECT_EQ(saveReturn(conn(), fix, false), ReturnSaveResult::Saved);

    // A new return that sends the rest back is refused at its first save, as its posting would
    // be, and nothing of it is stored.
    const int stored = count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'");
    ReturnDocument rest = document("CM-R", {line("3", 1, 90)});
    message.clear();
    EXPECT_EQ(saveReturn(conn(), rest, false, &message), ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, held);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber NOT IN (SELECT "
                    "RecordNumber FROM tbInvRRHeader)"),
              0);

    conn().execute(s("UPDATE tbInvReqPaymentHeader SET Status = 'P'"));
    const QString paid = s("Invoice INV-7 is on payment request 7, which is posted. Its goods "
                           "cannot all be returned.");
    message.clear();
    EXPECT_EQ(postReceiving(conn(), last.RecordNumber, p, &message), ReceivingPostResult::Refused);
    EXPECT_EQ(message, paid);
    EXPECT_EQ(receivingStatus(conn(), last.RecordNumber), QString());
    message.clear();
    EXPECT_EQ(saveReturn(conn(), rest, false, &message), ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, paid);
}

// Item 3 came in 15 on INV-7, whose receipt a posted payment request paid. A return of part of
// it is saved and waits to be posted; a second return of the rest would, posted after it, send
// every unit back: its save is refused as its posting would be, naming the request, and nothing
// of it is stored. A second return that leaves a unit paid for is saved, and both post.
TEST_F(ReturnsTest, ASecondReturnOfTheRestOfAPaidInvoiceIsRefusedAtItsSave)
{
    const qint64 receipt = receive("INV-7", "3", 15);
    requestPayment(receipt, true);

    ReturnDocument part = document("CM-P", {line("3", 10, 90)});
    ASSERT_EQ(saveReturn(conn(), part, false), ReturnSaveResult::Saved);
    const int stored = count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'");
    ReturnDocument rest = document("CM-R", {line("3", 5, 90)});
    QString message;
    EXPECT_EQ(saveReturn(conn(), rest, false, &message), ReturnSaveResult::QuantityRefused);
    EXPECT_EQ(message, s("Invoice INV-7 is on payment request 7, which is posted. Its goods "
                         "cannot all be returned."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), stored);

    rest.lines[0].Quantity = 4;
    ASSERT_EQ(saveReturn(conn(), rest, false), ReturnSaveResult::Saved);
    post(part.RecordNumber);
    post(rest.RecordNumber);
}

// The save's checks in order, then a save: the credit memo number of another open return is
// refused with nothing written; with automatic numbers a new return takes the server's.
TEST_F(ReturnWindowTest, SaveChecksThenSaves)
{
    receive("INV-7", "3", 10, "", {}, "4");
    const qint64 receipt = receive("INV-7", "5", 10);
    ReturnDocument other = document("CM-9", {line("4", 1, 60)});
    ASSERT_EQ(saveReturn(conn(), other, false), ReturnSaveResult::Saved);
    struct Step {
        const char *docNum, *supplier;
        bool withLine;
        MsgIcon icon;
        const char *message;
    } steps[] = {
        {"CM-9", "1", false, MsgIcon::Information, "No items in the list"},
        {" ", "1", true, MsgIcon::None, "Invalid document number..."},
        {"CM-9", "", true, MsgIcon::None, "Invalid supplier..."},
        {"CM-9", "1", true, MsgIcon::Information,
         "Reference # is already selected. Please choose another #"},
    };
    for (const Step &k : steps) {
        w->txtDocNum->setText(s(k.docNum));
        w->txtSupplierCode->setText(s(k.supplier));
        if (k.withLine && w->grdDetails->TextMatrix(1, 0).isEmpty()) {
            typeLine("3", "2", "90");
            w->cmdOK_Click();
        }
        ScriptedMessages msgs;
        msgs.expect(k.icon, s(k.message), Msg::programTitle());
        w->cmdSave_Click();
        EXPECT_EQ(msgs.pending(), 0) << k.message;
        EXPECT_FALSE(w->IsSaved);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE 'Edited Return%'"), 0);

    hospital().IsRSAutomatic = true;
    frmReturnToSupplier fresh;
    fresh.Form_Load();
    EXPECT_EQ(fresh.txtDocNum->text(), s("New"));
    EXPECT_FALSE(fresh.txtDocNum->isEnabled());
    fresh.cboLocation->Tag = s("1");
    fresh.txtSupplierCode->setText(s("1"));
    fresh.txtInvNum->setText(s("INV-7"));
    fresh.txtProdCode->setText(s("5"));
    fresh.txtWithdraw->setText(s("1"));
    fresh.txtUnitCost->setText(s("118.4"));
    fresh.cmdOK_Click();
    fresh.cmdSave_Click();
    EXPECT_TRUE(fresh.IsSaved);
    const qint64 saved = receipt + 2;
    EXPECT_EQ(fresh.recordNumber(), saved);
    EXPECT_EQ(loadReturn(conn(), saved)->TransNum, s("1"));
    EXPECT_EQ(conn()
                  .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks = :t"),
                          {{s("t"), s("Edited Return to Supplier.  Doc# : %1").arg(saved)}})
                  .toInt(),
              1);
}

// Reopened, a line's average cost shows as its box showed it when the line was entered, and
// a save stores the figure itself. The remarks keep what is typed, apostrophes and letter case
// included, while the other boxes drop the apostrophe and type in capitals.
TEST_F(ReturnWindowTest, ReopenedShowsTheAverageAsEnteredAndKeepsTypedRemarks)
{
    receive("INV-7", "3", 10);
    ReturnLine a = line("3", 2, 90);
    a.AverageCost = 2.142791;
    ReturnDocument d = document("CM-8", {a});
    ASSERT_EQ(saveReturn(conn(), d, false), ReturnSaveResult::Saved);

    frmReturnToSupplier r;
    r.setRecordNumber(double(d.RecordNumber));
    r.show();
    EXPECT_EQ(r.grdDetails->TextMatrix(1, 7), s("2.1428"));
    r.txtRemarks->clear();
    r.txtRemarks->setFocus();
    QTest::keyClicks(r.txtRemarks, s("Per O'Neil"));
    EXPECT_EQ(r.txtRemarks->toPlainText(), s("Per O'Neil"));
    r.txtInvNum->setReadOnly(false);
    r.txtInvNum->clear();
    r.txtInvNum->setFocus();
    QTest::keyClicks(r.txtInvNum, s("inv'7"));
    EXPECT_EQ(r.txtInvNum->text(), s("INV7"));
    r.txtInvNum->setText(s("INV-7"));
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        r.grab().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(s("frmReturnToSupplier_reopened.png")));
    r.cmdSave_Click();
    ASSERT_TRUE(r.IsSaved);
    const std::optional<ReturnDocument> back = loadReturn(conn(), d.RecordNumber);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Remarks, s("Per O'Neil"));
    ASSERT_EQ(back->lines.size(), 1);
    EXPECT_DOUBLE_EQ(back->lines[0].AverageCost, 2.142791);
}

// A line keeps its VAT only while switch 114 or 115 is on. Then the VAT counts in its total,
// and OK on the line unchanged after the return is reopened keeps that total; otherwise the
// VAT boxes take nothing and the total leaves the VAT out, reopened alike.
TEST_F(ReturnWindowTest, ALineTotalCountsOnlyTheVatItKeeps)
{
    receive("INV-7", "3", 10);
    const struct {
        const char *switchOn;
        const char *total;
    } cases[] = {{nullptr, "4.8125"}, {"114", "5.4141"}, {"115", "5.4141"}};
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.switchOn ? k.switchOn : "neither");
        conn().execute(s("DELETE FROM tbInvSwitch WHERE IDKey IN ('114', '115')"));
        if (k.switchOn)
            conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, 1)"),
                           {{s("k"), s(k.switchOn)}});
        frmReturnToSupplier entry;
        entry.Form_Load();
        entry.cboLocation->setBoundText(s("1"));
        entry.cboLocation->Tag = s("1");
        EXPECT_EQ(entry.txtVAT->isEnabled(), k.switchOn != nullptr);
        EXPECT_EQ(entry.chkVatInclusive->isEnabled(), k.switchOn != nullptr);
        entry.txtDocNum->setText(s("CM-V%1").arg(++n));
        entry.txtSupplierCode->setText(s("1"));
        entry.txtInvNum->setText(s("INV-7"));
        entry.txtProdCode->setText(s("3"));
        entry.LoadProductInfo();
        entry.txtWithdraw->setText(s("2"));
        entry.txtUnitCost->setText(s("2.40625"));
        entry.txtVAT->setText(s("12.5"));
        entry.ComputeNetAmount();
        EXPECT_EQ(entry.txtTotalCost->text(), s(k.total));
        entry.cmdOK_Click();
        entry.cmdSave_Click();
        ASSERT_TRUE(entry.IsSaved);

        frmReturnToSupplier reopened;
        reopened.setRecordNumber(double(entry.recordNumber()));
        reopened.show();
        reopened.grdDetails->setRow(1);
        reopened.LoadToText();
        reopened.ComputeNetAmount();
        reopened.cmdOK_Click();
        EXPECT_EQ(reopened.grdDetails->TextMatrix(1, 4), s(k.total));
        reopened.close();
    }
}

// A line's total is made of every figure of it, whichever was typed last: 2 at 2,20 less 12,5 %
// shows and stores 3,85 when the discount comes after the quantity as when it comes before.
TEST_F(ReturnWindowTest, ALineTotalTakesEveryBoxWhicheverWasTypedLast)
{
    receive("INV-7", "3", 10);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    using Typed = std::pair<QLineEdit * frmReturnToSupplier::*, const char *>;
    const Typed quantity{&frmReturnToSupplier::txtWithdraw, "2"};
    const Typed cost{&frmReturnToSupplier::txtUnitCost, "2,2"};
    const Typed discount{&frmReturnToSupplier::txtDiscount, "12,5"};
    const struct {
        const char *name;
        QList<Typed> typed;
    } cases[] = {{"discount last", {quantity, cost, discount}},
                 {"discount first", {discount, quantity, cost}},
                 {"quantity last", {cost, discount, quantity}}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // No box: the figures are all taken.
        ScriptedMessages none;
        frmReturnToSupplier entry;
        entry.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
        entry.cboLocation->setBoundText(s("1"));
        entry.cboLocation->Tag = s("1");
        // The line's figures are typed once its item is in, as the item's box leaves it.
        entry.txtWithdraw->setFocus();
        entry.txtDocNum->setText(s("CM-D%1").arg(++n));
        entry.txtSupplierCode->setText(s("1"));
        entry.txtInvNum->setText(s("INV-7"));
        entry.txtProdCode->setText(s("3"));
        entry.LoadProductInfo();
        for (const auto &[box, text] : c.typed) {
            (entry.*box)->setFocus();
            (entry.*box)->selectAll();
            QTest::keyClicks(entry.*box, s(text));
        }
        EXPECT_EQ(entry.txtTotalCost->text(), s("3,85"));
        entry.cmdOK->click();
        EXPECT_EQ(entry.grdDetails->TextMatrix(1, 4), s("3,85"));
        entry.cmdSave_Click();
        ASSERT_TRUE(entry.IsSaved);
        EXPECT_DOUBLE_EQ(conn()
                             .scalar(s("SELECT TotalNetCost FROM tbInvRRDetails WHERE "
                                       "RecordNumber = :r"),
                                     {{s("r"), qint64(entry.recordNumber())}})
                             .toDouble(),
                         3.85);
        entry.close();
    }
}

// From the returns list: NEW opens the window empty and a saved return appears; EDIT reopens
// it whole; POST takes the goods out of the warehouse with "RS" stock-card lines.
TEST_F(ReturnWindowTest, OpenedFromTheReturnsListAndPosted)
{
    w.reset();
    receive("INV-7", "3", 10);
    const double onHand = conn()
                              .scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND "
                                        "ItemID = '3'"))
                              .toDouble();
    int shown = 0;
    ModalRunner::setHandler([&](QDialog &dialog) {
        auto *entry = qobject_cast<frmReturnToSupplier *>(&dialog);
        EXPECT_TRUE(entry);
        if (!entry)
            return 0;
        ++shown;
        if (shown == 1) {
            entry->Form_Load();
            entry->cboLocation->setBoundText(s("1"));
            entry->cboLocation->Tag = s("1");
            EXPECT_EQ(entry->recordNumber(), 0);
            entry->txtDocNum->setText(s("CM-77"));
            entry->txtSupplierCode->setText(s("1"));
            entry->txtInvNum->setText(s("INV-7"));
            entry->txtProdCode->setText(s("3"));
            entry->LoadProductInfo();
            entry->txtWithdraw->setText(s("4"));
            entry->txtUnitCost->setText(s("90"));
            entry->ComputeNetAmount();
            entry->cmdOK_Click();
        } else {
            // Reopened as the user sees it: loaded when shown.
            dialog.show();
            EXPECT_EQ(entry->cboLocation->Tag, s("1"));
            EXPECT_EQ(entry->txtDocNum->text(), s("CM-77"));
            EXPECT_EQ(entry->txtSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
            EXPECT_FALSE(entry->cmdInvoice->isEnabled());
            EXPECT_FALSE(entry->cmdCM->isEnabled());
            EXPECT_EQ(entry->grdDetails->TextMatrix(1, 3), s("4"));
            EXPECT_EQ(entry->txtLineCounter->text(), s(" 1/ 2"));
            if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
                entry->grab().save(
                    QDir(QString::fromLocal8Bit(dir)).filePath(s("frmReturnToSupplier.png")));
        }
        entry->cmdSave_Click();
        EXPECT_TRUE(entry->IsSaved);
        return 1;
    });
    frmRRHeader list;
    list.ShowForm(s("RS"), QIcon());
    list.cmdOptions[0]->click();
    ASSERT_EQ(list.grdRRList->Rows(), 2);
    EXPECT_EQ(list.grdRRList->TextMatrix(1, 3), s("CM-77"));
    list.grdRRList->setRow(1);
    list.cmdOptions[1]->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS'"), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Question, s("Do you want to print Return to Supplier Report?"),
                    Msg::programTitle(), MsgAnswer::No);
        list.cmdOptions[3]->click();
    }
    const Recordset card =
        conn().query(s("SELECT Quantity, RefNum, TargetLocationID FROM tbInvStockCard WHERE "
                       "SummaryCode = 'RS' AND RefNum = 'CM-77'"));
    ASSERT_EQ(card.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(card.number(s("Quantity")), 4);
    EXPECT_EQ(card.text(s("RefNum")), s("CM-77"));
    EXPECT_EQ(card.text(s("TargetLocationID")), s("1"));
    EXPECT_DOUBLE_EQ(conn()
                         .scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND "
                                   "ItemID = '3'"))
                         .toDouble(),
                     onHand - 4);
    EXPECT_EQ(list.grdRRList->Rows(), 1);
    // Each command of the list leaves its line in the activity log, the window's own between.
    const QString record = conn()
                               .scalar(s("SELECT RecordNumber FROM tbInvRRHeader WHERE "
                                         "SummaryCode = 'RS'"))
                               .toString();
    QStringList logged;
    const Recordset log = conn().query(s("SELECT Remarks FROM tbInvUserLog ORDER BY LogID"));
    for (const QVariantList &row : log.rows())
        logged << row.at(0).toString();
    EXPECT_EQ(logged, QStringList({s("Open Return to Supplier"), s("Click New Return to Supplier"),
                                   s("Edited Return to Supplier.  Doc# : ") + record,
                                   s("Click Edit Return to Supplier.  Doc# : ") + record,
                                   s("Edited Return to Supplier.  Doc# : ") + record,
                                   s("Posted Return to Supplier.  Doc# : ") + record}));
}

// The three picks through the invoice picker: without a supplier none opens; a receipt is
// picked (a cancelled pick changes nothing), then its lines, with or without an expiry; a posted
// return is picked for a correction entry, whose lines are limited by what it returned.
TEST_F(ReturnWindowTest, PicksReceiptLinesAndReturnToCorrect)
{
    receive("INV-7", "3", 10, "L-9", QDate(2027, 3, 31), "4");
    ReturnDocument earlier = document("CM-1", {line("3", 4, 90)});
    ASSERT_EQ(saveReturn(conn(), earlier, false), ReturnSaveResult::Saved);
    post(earlier.RecordNumber);

    QString pick;
    int opened = 0;
    pickFromInvoices(pick, opened);

    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Please select for a supplier."), s("MESSAGE"))
            .expect(MsgIcon::Information, s("Please select supplier."), s("MESSAGE"));
        w->cmdInvoice_Click();
        w->cmdCM_Click();
    }
    EXPECT_EQ(opened, 0);
    w->txtSupplierCode->setText(s("1"));
    w->cmdInvoice_Click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->txtInvNum->text().isEmpty());
    EXPECT_TRUE(w->cmdInvoice->isEnabled());
    EXPECT_TRUE(w->cmdCM->isEnabled());

    pick = s("INV-7");
    w->cmdInvoice_Click();
    EXPECT_EQ(w->txtInvNum->text(), s("INV-7"));
    EXPECT_EQ(w->strSummaryCode, s("PU"));
    EXPECT_FALSE(w->cmdInvoice->isEnabled());
    EXPECT_FALSE(w->cmdCM->isEnabled());

    pick = s("3");
    w->cmdItem_Click();
    EXPECT_EQ(w->txtProdCode->text(), s("3"));
    EXPECT_EQ(w->txtUnitCost->text(), s("90"));
    EXPECT_EQ(w->txtLotNumber->text(), s("L-9"));
    EXPECT_EQ(w->txtExpiration->date(), QDate(2027, 3, 31));
    EXPECT_FALSE(w->txtExpiration->isEnabled());
    EXPECT_EQ(w->lblReceived->text(), s("10"));
    EXPECT_EQ(w->txtListCost->text(), s("95.0000"));

    // A line without an expiry: the user is asked for one.
    pick = s("4");
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("No expiration date was recorded.  Please supply the correct expiration "
                      "date."),
                    s("MESSAGE"));
        w->cmdItem_Click();
    }
    EXPECT_EQ(w->txtProdCode->text(), s("4"));
    EXPECT_TRUE(w->txtExpiration->isEnabled());
    EXPECT_EQ(w->txtExpiration->date(), QDate::currentDate());
    EXPECT_TRUE(w->lblExpiration->styleSheet().contains(s("red")));

    frmReturnToSupplier correction;
    correction.Form_Load();
    correction.cboLocation->Tag = s("1");
    correction.txtSupplierCode->setText(s("1"));
    pick = s("CM-1");
    correction.cmdCM_Click();
    EXPECT_TRUE(correction.blnCorrection);
    EXPECT_EQ(correction.windowTitle(), s("Return to Supplier (Correction Entry)"));
    EXPECT_EQ(correction.txtDocNum->text(), s("CM-1"));
    EXPECT_EQ(correction.txtInvNum->text(), s("INV-7"));
    EXPECT_TRUE(correction.txtProdCode->isReadOnly());
    EXPECT_FALSE(correction.cmdInvoice->isEnabled());
    pick = s("3");
    {
        // The returned line carried no expiry.
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("No expiration date was recorded.  Please supply the correct expiration "
                      "date."),
                    s("MESSAGE"));
        correction.cmdItem_Click();
    }
    EXPECT_EQ(correction.txtProdCode->text(), s("3"));
    EXPECT_EQ(correction.lblStockQty->text(), s("4"));
    EXPECT_EQ(correction.lblReceived->text(), s("10"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("Quantity corrected should not be greater than the quantity returned"),
                    Msg::programTitle());
        correction.txtWithdraw->setText(s("5"));
        EXPECT_FALSE(correction.txtWithdraw_Validate());
    }
}

// A return, and a correction of one, reopened in the window and saved unchanged store what they
// stored before, whatever the workstation's regional formats: costs and totals with all their
// decimals, expiry dates, lots, texts with apostrophes and letters beyond ASCII.
class ReturnReopenSave : public ReturnsTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        ReturnsTest::TearDown();
    }
    QStringList stored(qint64 record)
    {
        return storedDocument(conn(), s("tbInvRRHeader"), s("tbInvRRDetails"), record, s("ItemID"));
    }
};

TEST_P(ReturnReopenSave, ReturnSavedUnchangedKeepsEveryColumn)
{
    receive("INV-7", "3", 10);
    receive("INV-7", "4", 2000);
    ReturnLine a = line("3", 2.5, 92.123456);
    a.LotNumber = s("LOT-ß'7");
    a.ExpirationDate = QDate(2028, 6, 30);
    a.TotalNetCost = 230.30864;
    a.AverageCost = 90.0625;
    a.Discount = 7.5;
    a.AddDiscount = 1.25;
    a.ListCost = 95.12345;
    a.VatInclusive = s("Y");
    a.VAT = s("12");
    ReturnLine b = line("4", 1234.125, 0.0625);
    b.ExpirationDate = QDate(2027, 1, 2);
    b.LotNumber = s("L-2");
    b.VatInclusive = s("N");
    b.VAT = s("0");
    qint64 returned = 0;
    for (const bool correction : {false, true}) {
        // The correction corrects the return, posted first.
        if (correction)
            post(returned);
        ReturnDocument d = document("CM-Ñ'1", {a, b});
        d.Remarks = s("O'BRIEN's return — Müller");
        d.CorrectionEntry = correction;
        ASSERT_EQ(saveReturn(conn(), d, false), ReturnSaveResult::Saved);
        returned = d.RecordNumber;
        const QStringList before = stored(d.RecordNumber);
        ASSERT_EQ(before.size(), 3);
        {
            ScriptedMessages none;
            frmReturnToSupplier w;
            w.setRecordNumber(double(d.RecordNumber));
            w.show();
            QApplication::processEvents();
            // The expiry in the workstation's date form.
            EXPECT_EQ(w.grdDetails->TextMatrix(1, 5), Regional::dateText(a.ExpirationDate));
            w.cmdSave_Click();
            EXPECT_TRUE(w.IsSaved) << correction;
        }
        expectSameRows(before, stored(d.RecordNumber));
    }
}

// A line taken back into the entry boxes and put in again unchanged keeps its figures of a
// thousand and more, its average cost and VAT shown in the workstation's number format too,
// and its own list cost.
TEST_P(ReturnReopenSave, LineTakenAgainUnchangedKeepsItsFigures)
{
    receive("INV-7", "3", 2000);
    conn().execute(s("UPDATE tbInvMaster SET AverageCost = 1234.5678 WHERE ItemID = '3'"));
    ReturnLine a = line("3", 1500, 1234.5);
    // Less its 2.5 % discount, as the window makes it.
    a.TotalNetCost = 1805456.25;
    a.AverageCost = 1234.5678;
    a.ListCost = 1250.256789;
    a.Discount = 2.5;
    a.ExpirationDate = QDate(2028, 6, 30);
    a.VatInclusive = s("N");
    a.VAT = s("12.5");
    ReturnDocument d = document("CM-2", {a});
    ASSERT_EQ(saveReturn(conn(), d, false), ReturnSaveResult::Saved);
    const QStringList before = stored(d.RecordNumber);
    for (int round = 0; round < 2; ++round) {
        ScriptedMessages none;
        frmReturnToSupplier w;
        w.setRecordNumber(double(d.RecordNumber));
        w.show();
        QApplication::processEvents();
        w.grdDetails->setRow(1);
        w.grdDetails_DblClick();
        EXPECT_EQ(w.txtExpiration->text(), Regional::dateText(a.ExpirationDate));
        // Every figure of the panel in the workstation's form; the list cost rounded for
        // reading as the average cost is, and kept whole.
        const QString point = QLocale().decimalPoint();
        EXPECT_EQ(w.txtUnitCost->text(), s("1234") + point + s("5"));
        EXPECT_EQ(w.txtListCost->text(), s("1250") + point + s("2568"));
        EXPECT_EQ(w.txtAverageCost->text(), s("1234") + point + s("5678"));
        EXPECT_EQ(w.txtVAT->text(), s("12") + point + s("5"));
        // The code box is left for OK.
        EXPECT_TRUE(w.txtProdCode_Validate());
        w.cmdOK_Click();
        w.cmdSave_Click();
        EXPECT_TRUE(w.IsSaved) << round;
        expectSameRows(before, stored(d.RecordNumber));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ReturnReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
