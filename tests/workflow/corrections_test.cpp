// A posted receiving report put right through "Purchase Recording Correction": found through its
// list, one field changed and saved, the other fields kept as stored; and corrected at two
// workstations at once.

#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "receiving/frmrradjust.h"
#include "receiving/receivingdocument.h"
#include "workflowfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using namespace workflow;

class CorrectionWorkflowTest : public WorkflowWindowTest
{
protected:
    // A donation of 40 of item 3 from supplier 1 on 60 days, received and posted at the
    // warehouse; returns its record number.
    qint64 postedDonation()
    {
        ReceivingDocument d;
        d.LocationID = s("1");
        d.SupplierID = s("1");
        d.TransDate = Clock::now();
        d.TransNum = s("DN-1");
        d.InvoiceDate = QDateTime(d.TransDate.date(), QTime(0, 0));
        d.TransType = s("4");
        d.TransTypeName = s("DONATIONS");
        d.TermsID = 4;
        ReceivingLine l;
        l.ItemID = s("3");
        l.Quantity = 40;
        l.ListCost = 95;
        l.NetCost = 95;
        l.TotalNetCost = 3800;
        d.lines << l;
        return savedAndPosted(d);
    }
    // The header's corrected fields and the receipt's card references.
    QStringList stored(qint64 record)
    {
        const Params r{{s("r"), record}};
        const Recordset h = conn().query(s("SELECT PU_ID, SupplierID, TransNum, TermsID FROM "
                                           "tbInvRRHeader WHERE RecordNumber = :r"),
                                         r);
        QStringList out{h.text(s("PU_ID")), h.text(s("SupplierID")), h.text(s("TransNum")),
                        h.text(s("TermsID"))};
        for (Recordset c = conn().query(s("SELECT RefNum FROM tbInvStockCard WHERE "
                                          "RRecordNumber = :r AND SummaryCode = 'PU'"),
                                        r);
             !c.isEOF(); c.MoveNext())
            out << c.text(s("RefNum"));
        return out;
    }
    // The correction window on the report, found by its RR number in the list.
    void open(frmRRAdjust &w, qint64 record)
    {
        const QString rr = value(s("SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :r"),
                                 {{s("r"), record}})
                               .toString();
        when<frmRRList>([](frmRRList &list) {
            ASSERT_EQ(list.fgList->Rows(), 2);
            list.fgList->setRow(1);
            click(list.cmdOK);
        });
        w.txtRRNum->setText(rr);
        click(w.cmdRRSearch);
        ASSERT_EQ(qint64(w.RecordNumber), record);
    }
};

} // namespace

// The donation's type and terms are no longer offered for new reports: correcting the invoice
// number keeps them. Another workstation's correction made meanwhile is not overwritten.
TEST_F(CorrectionWorkflowTest, CorrectionKeepsWhatItDoesNotChangeAndAnotherWorkstationsSave)
{
    const qint64 record = postedDonation();
    conn().execute(s("UPDATE tbInvPUType SET Active = 0 WHERE PU_Id = 4"));
    conn().execute(s("UPDATE tbInvTerms SET Status = 'I' WHERE TermsID = 4"));
    {
        frmRRAdjust w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        open(w, record);
        EXPECT_EQ(w.cboTransType->currentText(), s("DONATIONS"));
        EXPECT_EQ(w.txtSupplierCode->text(), s("1"));
        EXPECT_EQ(w.txtDocNum->text(), s("DN-1"));
        EXPECT_EQ(w.cboTerms->BoundText(), s("4"));
        EXPECT_EQ(w.cboTerms->currentText(), s("60 DAYS"));
        EXPECT_EQ(w.fgList->TextMatrix(1, 1), s("3"));
        fill(w.txtDocNum, s("DN-1A"));
        Replies replies;
        click(w.cmdSave);
        EXPECT_EQ(replies.texts, QStringList{s("Saved!")});
    }
    EXPECT_EQ(stored(record), (QStringList{s("4"), s("1"), s("DN-1A"), s("4"), s("DN-1A")}));

    frmRRAdjust w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    open(w, record);
    {
        const std::unique_ptr<Connection> other = otherWorkstation();
        RRHeaderCorrection c;
        c.RecordNumber = record;
        c.PU_ID = 4;
        c.SupplierID = s("1");
        c.TransNum = s("DN-OTHER");
        c.TermsID = 4;
        correctPostedHeader(*other, c, s("E0001"));
    }
    fill(w.txtDocNum, s("DN-MINE"));
    Replies replies;
    click(w.cmdSave);
    EXPECT_TRUE(replies.texts.value(0).endsWith(
        s(" was changed at another workstation since you opened it. Reopen it and enter your "
          "changes again.")))
        << replies.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(stored(record), (QStringList{s("4"), s("1"), s("DN-OTHER"), s("4"), s("DN-OTHER")}));
}
