#include "core/hospital.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/receivingdocument.h"
#include "support/entryday.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A receiving report or correction reopened in its window and saved unchanged stores exactly
// what it stored before, whatever the workstation's regional formats.
class ReceivingReopenSave : public EntryDayTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        EntryDayTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        EntryDayTest::TearDown();
    }

    // A report with every column of header and lines filled: dates, lots, decimals,
    // discounts, deals, texts with apostrophes and letters beyond ASCII. A correction entry
    // corrects a posted report of that RR number, and stores its figures negative.
    qint64 saveFullReport(const QString &correctedRR = {})
    {
        ReceivingDocument d;
        d.CorrectionEntry = !correctedRR.isEmpty();
        d.RRNumber = correctedRR;
        d.LocationID = s("1");
        d.SupplierID = s("1");
        d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 15, 30));
        d.TransNum = s("INV-Ñ'01");
        d.TransType = s("1");
        d.PONumber = s("PO-77");
        d.PORecordNumber = 77;
        d.InvoiceDate = QDateTime(QDate(2026, 12, 3), QTime());
        d.PODate = QDateTime(QDate(2026, 11, 28), QTime());
        d.RIVNumber = s("RIV-5");
        d.RIVDate = QDateTime(QDate(2026, 11, 27), QTime());
        d.RequisitionerUserID = s("E0001");
        d.Remarks = s("O'BRIEN's delivery — Müller");
        d.Terms2 = s("30 días");
        d.DeliveryNum = s("DR-9");
        d.DeliveryDate = QDateTime(QDate(2026, 12, 4), QTime());
        d.TermsID = 1;
        d.Purchaser = s("E0001");
        d.InvoiceAmount = 1234.5678;
        d.InvoiceDiscount = 12.345;
        d.FreightCharge = 7.25;
        const auto line = [](const char *item, double qty, const QDate &expiry) {
            ReceivingLine l;
            l.ItemID = s(item);
            l.Quantity = qty;
            l.ListCost = 12.3456;
            l.Packing = 10;
            l.LotNumber = s("LOT-ß'7");
            l.Discount = 7.5;
            l.Deal1 = 2;
            l.Deal2 = 1;
            l.ExpirationDate = expiry;
            l.NetCost = 1.1419;
            l.QtyOrdered = 3.5;
            l.BackOrder = 0.75;
            l.TotalNetCost = 28.5475;
            l.VAT = 12;
            l.Regular = true;
            l.PORecordNumber = 77;
            l.isADS = true;
            l.VatInclusive = true;
            l.AverageCost = 1.0625;
            l.POSequenceNumber = 3;
            l.AddDiscount = 1.25;
            l.PONumber = s("PO-77");
            l.PriceStatus = s("I");
            l.TotalGrossAmount = 30.864;
            l.GrossAmount = 12.3456;
            l.dRIVNumber = s("RIV-5");
            return l;
        };
        d.lines << line("1", 2.5, QDate(2028, 6, 30)) << line("2", 1234567.125, QDate(2027, 1, 2))
                << line("3", 1, QDate(2029, 12, 31));
        ReceivingSaveSettings st;
        st.EmployeeCode = s("ADMIN");
        return saveReceiving(conn(), d, st);
    }

    QStringList stored(qint64 record)
    {
        return storedDocument(conn(), s("tbInvRRHeader"), s("tbInvRRDetails"), record, s("ItemID"));
    }

    // Opens the report as EDIT does and saves it unchanged: every stored column stays.
    void expectSameAfterReopenAndSave(qint64 record)
    {
        const QStringList before = stored(record);
        ASSERT_EQ(before.size(), 4);
        reopenAndSave(record);
        expectSameRows(before, stored(record));
    }
    void reopenAndSave(qint64 record)
    {
        ScriptedMessages none;
        auto w = std::make_unique<frmPurchaseRecording>();
        w->setProperty("RecordNumber", double(record));
        w->setForPosting(true);
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->grdDetails->TextMatrix(1, colExpiry), Regional::dateText(QDate(2028, 6, 30)));
        w->cmdSave_Click();
        EXPECT_TRUE(w->IsSaved);
        w->close();
    }
};

TEST_P(ReceivingReopenSave, ReportSavedUnchangedKeepsEveryColumn)
{
    const qint64 record = saveFullReport();
    expectSameAfterReopenAndSave(record);
    EXPECT_EQ(
        conn().scalar(s("SELECT ExpirationDate FROM tbInvRRDetails WHERE ItemID = '1'")).toDate(),
        QDate(2028, 6, 30));
}

TEST_P(ReceivingReopenSave, CorrectionSavedUnchangedKeepsEveryColumn)
{
    const qint64 corrected = saveFullReport();
    // Posted, its goods came in: the correction takes them back.
    ReceivingPostSettings posting;
    posting.EmployeeCode = s("ADMIN");
    ASSERT_EQ(postReceiving(conn(), corrected, posting), ReceivingPostResult::Posted);
    conn().execute(s("UPDATE tbInvRRHeader SET RRNumber = 'RR-Ñ9' WHERE RecordNumber = :r"),
                   {{s("r"), corrected}});
    const qint64 record = saveFullReport(s("RR-Ñ9"));
    ASSERT_NE(record, corrected);
    ASSERT_EQ(conn()
                  .scalar(s("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = :r AND "
                            "ItemID = '1'"),
                          {{s("r"), record}})
                  .toDouble(),
              -1.25);
    expectSameAfterReopenAndSave(record);
}

// A reopened correction whose save is refused (another correction of the receipt took its
// goods back meanwhile, or another workstation posted it) shows the refusal as the window's
// message, not as an error of the program, and stores nothing.
TEST_P(ReceivingReopenSave, RefusedCorrectionSaveShowsTheWindowsMessage)
{
    const qint64 corrected = saveFullReport();
    ReceivingPostSettings posting;
    posting.EmployeeCode = s("ADMIN");
    ASSERT_EQ(postReceiving(conn(), corrected, posting), ReceivingPostResult::Posted);
    conn().execute(s("UPDATE tbInvRRHeader SET RRNumber = 'RR-9' WHERE RecordNumber = :r"),
                   {{s("r"), corrected}});
    const qint64 record = saveFullReport(s("RR-9"));
    const struct {
        std::function<void()> meanwhile;
        const char *message;
    } cases[] = {
        {[&] {
             ASSERT_EQ(postReceiving(conn(), saveFullReport(s("RR-9")), posting),
                       ReceivingPostResult::Posted);
         },
         "Correction quantity is greater than quantity received."},
        {[&] {
             conn().execute(s("UPDATE tbInvRRHeader SET Status = 'P' WHERE RecordNumber = :r"),
                            {{s("r"), record}});
         },
         "The selected RR has already been posted."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.message);
        frmPurchaseRecording w;
        w.setProperty("RecordNumber", double(record));
        w.setForPosting(true);
        w.show();
        QApplication::processEvents();
        ASSERT_TRUE(w.blnCorrection);
        k.meanwhile();
        const QStringList before = stored(record);
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, s(k.message), Msg::programTitle());
        w.cmdSave->click();
        EXPECT_EQ(messages.pending(), 0);
        EXPECT_FALSE(w.IsSaved);
        expectSameRows(before, stored(record));
        w.close();
    }
}

// The report's terms are no longer offered for new reports: saved unchanged, it keeps them.
TEST_P(ReceivingReopenSave, TermsNoLongerOfferedAreKept)
{
    const qint64 record = saveFullReport();
    conn().execute(s("UPDATE tbInvTerms SET Status = 'I' WHERE TermsID = 1"));
    expectSameAfterReopenAndSave(record);
}

// A line taken back into the entry boxes and put in the list again unchanged keeps what was
// typed in full, though the boxes show costs and discounts rounded for display (here to the
// hospital's three receiving decimals).
TEST_P(ReceivingReopenSave, LineTakenBackIntoTheBoxesKeepsItsFigures)
{
    hospital().IsRRDecimal = true;
    hospital().RRDecimalPoint = 3;
    ReceivingDocument d;
    d.LocationID = s("1");
    d.SupplierID = s("1");
    d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 15, 30));
    d.TransNum = s("INV-2");
    d.TransType = s("1");
    ReceivingLine l;
    l.ItemID = s("1");
    l.Quantity = 2.125;
    l.ListCost = 1234.345678;
    l.Packing = 10;
    l.LotNumber = s("LOT-ß'7");
    l.ExpirationDate = QDate(2028, 6, 30);
    l.Discount = 7.125;
    l.AddDiscount = 0.123456;
    l.VAT = 12;
    l.VatInclusive = true;
    d.lines << l;
    ReceivingSaveSettings st;
    st.EmployeeCode = s("ADMIN");
    const qint64 record = saveReceiving(conn(), d, st);
    const auto typed = [&] {
        return storedRows(conn(),
                          s("SELECT ItemID, Quantity, ListCost, Packing, LotNumber, Discount, "
                            "Deal1, Deal2, ExpirationDate, VAT, AddDiscount FROM tbInvRRDetails "
                            "WHERE RecordNumber = :r"),
                          {{s("r"), record}});
    };
    const QStringList before = typed();
    {
        ScriptedMessages none;
        frmPurchaseRecording w;
        w.setProperty("RecordNumber", double(record));
        w.setForPosting(true);
        w.show();
        QApplication::processEvents();
        w.grdDetails->setRow(1);
        w.grdDetails_DblClick();
        w.cmdOK_Click();
        ASSERT_EQ(w.grdDetails->TextMatrix(1, colCode), s("1"));
        w.cmdSave_Click();
        EXPECT_TRUE(w.IsSaved);
    }
    expectSameRows(before, typed());
    hospital().IsRRDecimal = false;
    hospital().RRDecimalPoint = 0;
}

// An average cost of many decimals shows rounded for reading, from its first digit, in the
// reopened line and in the line taken back into the boxes; the line keeps it whole.
TEST_P(ReceivingReopenSave, AverageCostShowsRoundedAndIsKeptWhole)
{
    conn().execute(s("UPDATE tbInvMaster SET AverageCost = 1234.786666 WHERE ItemID = '1'"));
    ReceivingDocument d;
    d.LocationID = s("1");
    d.SupplierID = s("1");
    d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 15, 30));
    d.TransNum = s("INV-3");
    d.TransType = s("1");
    ReceivingLine l;
    l.ItemID = s("1");
    l.Quantity = 2;
    l.ListCost = 10;
    l.Packing = 1;
    l.LotNumber = s("LOT-1");
    l.ExpirationDate = QDate(2028, 6, 30);
    l.AverageCost = 1234.786666;
    d.lines << l;
    ReceivingSaveSettings st;
    st.EmployeeCode = s("ADMIN");
    const qint64 record = saveReceiving(conn(), d, st);
    const auto average = [&] {
        return storedRows(conn(),
                          s("SELECT AverageCost FROM tbInvRRDetails WHERE RecordNumber = :r"),
                          {{s("r"), record}});
    };
    const QStringList before = average();
    const QString shown = Format(1234.7867, s("#,##0.0000"));
    {
        ScriptedMessages none;
        frmPurchaseRecording w;
        w.setProperty("RecordNumber", double(record));
        w.setForPosting(true);
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.grdDetails->TextMatrix(1, colAve), shown);
        w.grdDetails->setRow(1);
        w.grdDetails_DblClick();
        EXPECT_EQ(w.txtAverageCost->text(), shown);
        EXPECT_EQ(w.txtAverageCost->cursorPosition(), 0);
        w.cmdOK_Click();
        w.cmdSave_Click();
        EXPECT_TRUE(w.IsSaved);
    }
    expectSameRows(before, average());
}

// A receipt dated by typing over its whole transaction date (Ctrl+A, then the workstation's
// date and time key by key; switch 61 lets the clerk date it) stores the moment typed, to the
// second: a day of the month before at 10:00:00 and at 10:05:07.
TEST_P(ReceivingReopenSave, ReceiptStoresTheMomentTypedOverItsDate)
{
    conn().execute(s("DELETE FROM tbInvSwitch WHERE IDKey = '61'"));
    conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('61', 1)"));
    ReceivingDocument d;
    d.LocationID = s("1");
    d.SupplierID = s("1");
    d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 15, 30));
    d.TransNum = s("INV-4");
    d.TransType = s("1");
    ReceivingLine l;
    l.ItemID = s("1");
    l.Quantity = 2;
    l.ListCost = 10;
    l.Packing = 1;
    l.LotNumber = s("LOT-1");
    l.ExpirationDate = QDate(2028, 6, 30);
    d.lines << l;
    ReceivingSaveSettings st;
    st.EmployeeCode = s("ADMIN");
    const qint64 record = saveReceiving(conn(), d, st);
    for (const QTime &time : {QTime(10, 0, 0), QTime(10, 5, 7)}) {
        const QDateTime typed(QDate(2026, 11, 29), time);
        SCOPED_TRACE(typed.toString(Qt::ISODate).toStdString());
        frmPurchaseRecording w;
        w.setProperty("RecordNumber", double(record));
        {
            ScriptedMessages none;
            w.show();
            QApplication::processEvents();
        }
        ASSERT_TRUE(w.txtTransDate->isEnabled());
        w.txtTransDate->setFocus();
        QTest::keyClick(w.txtTransDate, Qt::Key_A, Qt::ControlModifier);
        const QString keys = QLocale().toString(typed, w.txtTransDate->displayFormat());
        QTest::keyClicks(w.txtTransDate, keys);
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Question,
                        s("Transaction Date: ") + keys +
                            s(" will be reflected on Stock Card. Proceed?"),
                        Msg::programTitle(), MsgAnswer::Yes);
            w.cmdSave_Click();
        }
        EXPECT_TRUE(w.IsSaved);
        EXPECT_EQ(conn()
                      .query(s("SELECT TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                             {{s("r"), record}})
                      .dateTime(s("TransDate")),
                  typed);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, ReceivingReopenSave, ::testing::ValuesIn(kTestLocales));

// Update List takes no expiry that is no date: the box says so and the line is not taken.
TEST_P(ReceivingReopenSave, ExpiryThatIsNoDateIsNotTakenIntoTheLine)
{
    frmPurchaseRecording w;
    w.show();
    QApplication::processEvents();
    w.txtProdCode->setText(s("1"));
    w.txtWithdraw->setText(s("2"));
    w.txtExpiration->setText(s("13452099"));
    // Typed in the workstation's order of day, month and year, this is no date in either.
    const QString shown =
        QLocale().language() == QLocale::German ? s("13.45.2099") : s("13/45/2099");
    const QString form =
        QLocale().language() == QLocale::German ? s("dd.mm.yyyy") : s("mm/dd/yyyy");
    ASSERT_EQ(w.txtExpiration->Text(), shown);
    {
        ScriptedMessages refused;
        refused.expect(
            MsgIcon::Information,
            s("\"%1\" is not a valid date. Please enter the date as %2.").arg(shown, form),
            s("Zevororoz"));
        w.cmdOK_Click();
    }
    EXPECT_EQ(w.grdDetails->TextMatrix(1, colCode), QString());
    w.close();
}

} // namespace
