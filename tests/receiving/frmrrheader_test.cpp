#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/flexgrid.h"
#include "receiving/frmrrheader.h"
#include "receiving/receivingdocument.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Two open receipts of the demo data at the warehouse ("1"), the second one a free-goods
// delivery.
class RRHeaderTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        session().ZevororozTypeRights = s("A");
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        for (const char *type : {"1", "3"}) {
            ReceivingDocument d;
            d.LocationID = s("1");
            d.SupplierID = s("1");
            d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
            d.TransNum = s("INV-%1").arg(QLatin1String(type));
            d.TransType = s(type);
            d.Remarks = s("DELIVERY");
            ReceivingLine l;
            l.ItemID = s("1");
            l.Quantity = 2;
            l.Packing = 10;
            l.NetCost = 50;
            l.TotalNetCost = 100.125;
            d.lines << l;
            ReceivingSaveSettings st;
            st.EmployeeCode = s("ADMIN");
            st.now = Clock::now();
            records << saveReceiving(conn(), d, st);
        }
    }
    void TearDown() override
    {
        Clock::setFixed({});
        LoggedInTest::TearDown();
    }
    QList<qint64> records;
};

// The list shows the open receipts newest first with their totals and type colours; POST asks,
// posts and offers the print-out; a report posted meanwhile is refused by POST and DELETE.
TEST_F(RRHeaderTest, ListPostsAndRefusesPostedReports)
{
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    ASSERT_EQ(w.grdRRList->Rows(), 3);
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 3), s("INV-3"));
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 5), s("100.13"));
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 12), s("New"));
    w.grdRRList->setRow(1);
    w.grdRRList->setCol(2);
    EXPECT_EQ(w.grdRRList->CellBackColor(), 0xC0FFC0);
    w.grdRRList->setRow(2);
    w.grdRRList->setCol(2);
    EXPECT_EQ(w.grdRRList->CellBackColor(), 0xFFFFFF);
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(s("frmRRHeader.png")));

    w.grdRRList->setRow(2);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Question, s("Do you want to print Receiving Report?"),
                    Msg::programTitle(), MsgAnswer::No);
        w.cmdOptions[3]->click();
    }
    EXPECT_EQ(receivingStatus(conn(), records[0]), s("P"));
    ASSERT_EQ(w.grdRRList->Rows(), 2);

    // Another workstation posts the listed report.
    ReceivingPostSettings p;
    p.now = Clock::now();
    postReceiving(conn(), records[1], p);
    w.grdRRList->setRow(1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("The selected RR has already been posted."),
                    Msg::programTitle())
            .expect(MsgIcon::Information,
                    s("The selected RR has already been posted. Deleting this RR is not "
                      "authorized."),
                    Msg::programTitle());
        w.cmdOptions[3]->click();
        w.cmdOptions[4]->click();
    }
    EXPECT_EQ(conn().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 2);
}

// DELETE asks and removes the open report; the returns list shows no receipt.
TEST_F(RRHeaderTest, DeleteRemovesTheOpenReport)
{
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    w.grdRRList->setRow(1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, s("Are you sure you want to delete this record?"),
                    Msg::programTitle(), MsgAnswer::Yes);
        w.cmdOptions[4]->click();
    }
    EXPECT_EQ(w.grdRRList->Rows(), 2);
    EXPECT_EQ(conn().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 1);

    frmRRHeader returns;
    returns.ShowForm(s("RS"), QIcon());
    EXPECT_EQ(returns.windowTitle(), s("Return to Supplier"));
    EXPECT_FALSE(returns.grdRRList->isEnabled());
    EXPECT_FALSE(returns.cmdOptions[3]->isEnabled());
}

} // namespace
