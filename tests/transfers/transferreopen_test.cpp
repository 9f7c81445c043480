#include "core/localsettings.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "stock/card/stockledger.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawalcorrection.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A transfer reopened in its entry window and saved unchanged stores what it stored before,
// whatever the workstation's regional formats: costs with all their decimals, expiry dates,
// lots and remarks.
class TransferReopenSave : public LoggedInTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        workstation().DefaultLocation = s("1");
        session().ZevororozTypeRights = s("A");
        session().LoginDate = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        LoggedInTest::TearDown();
    }

    // The header both cases store: a number and remarks with apostrophes and letters beyond
    // ASCII.
    static TransferDocument header()
    {
        TransferDocument d;
        d.TransNum = s("W-Ñ'9");
        d.LocationID = s("1");
        d.TargetLocationID = s("3");
        d.TransDate = session().LoginDate;
        d.Remarks = s("O'BRIEN's ward — Müller");
        return d;
    }

    // A figure as the window shows it: written in C form here, in the workstation's decimal
    // separator there.
    static QString shown(const char *figure)
    {
        return s(figure).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    QStringList stored(qint64 record)
    {
        const QVariantMap r{{s("r"), record}};
        return storedRows(conn(), s("SELECT * FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                          r) +
               storedRows(conn(),
                          s("SELECT * FROM tbInvWithdrawDetails WHERE RecordNumber = :r ORDER BY "
                            "ItemID"),
                          r);
    }
};

TEST_P(TransferReopenSave, TransferSavedUnchangedKeepsEveryColumn)
{
    TransferDocument d = header();
    const auto line = [](const char *item, double qty, double cost, const QDate &expiry) {
        TransferLine l;
        l.ItemID = s(item);
        l.Quantity = qty;
        l.UnitCost = cost;
        l.ForRetail = true;
        l.ExpiryDate = expiry;
        l.AverageCost = cost - 0.125;
        l.LotNumber = s("LOT-ß'7");
        l.ItemRemarks = s("Ñ'S REMARK");
        return l;
    };
    d.lines << line("3", 2.5, 95.12345, QDate(2028, 6, 30))
            << line("4", 17.75, 0.0625, QDate(2027, 1, 2));
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    const qint64 record = saveTransfer(conn(), d, settings);
    const QStringList before = stored(record);
    ASSERT_EQ(before.size(), 3);
    {
        frmTransferInOut w;
        w.RecordNumber = double(record);
        w.show();
        QApplication::processEvents();
        // The grid and the line's boxes show the figures as a user here would type them.
        EXPECT_EQ(w.grdDetails->TextMatrix(1, frmTransferInOut::colQuantity), shown("2.5"));
        EXPECT_EQ(w.grdDetails->TextMatrix(1, frmTransferInOut::colUnitCost), shown("95.1235"));
        EXPECT_EQ(w.grdDetails->TextMatrix(2, frmTransferInOut::colAverageCost), shown("-0.0625"));
        EXPECT_EQ(w.txtWithdraw->text(), shown("2.5"));
        EXPECT_EQ(w.txtUnitCost->text(), shown("95.1235"));
        EXPECT_EQ(w.txtTotalCounter->text(), shown("238.9180"));
        ScriptedMessages none;
        w.cmdSave_Click();
    }
    expectSameRows(before, stored(record));
}

// A line opened from the grid and accepted again unchanged keeps its cost to the last decimal,
// not the four its box shows, and the transfer then saved stores what it stored before.
TEST_P(TransferReopenSave, LineAcceptedAgainUnchangedKeepsItsCost)
{
    TransferDocument d = header();
    TransferLine l;
    l.ItemID = s("3");
    l.Quantity = 2;
    l.UnitCost = 95.12345;
    // The line takes the item's average cost again as it is accepted.
    l.AverageCost =
        conn().scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '3'")).toDouble();
    l.ExpiryDate = QDate(2028, 6, 30);
    l.LotNumber = s("LOT-7");
    d.lines << l;
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    const qint64 record = saveTransfer(conn(), d, settings);
    const QStringList before = stored(record);
    {
        frmTransferInOut w;
        w.RecordNumber = double(record);
        w.show();
        QApplication::processEvents();
        ScriptedMessages none;
        w.grdDetails->setRow(1);
        EXPECT_EQ(w.txtUnitCost->text(), shown("95.1235"));
        EXPECT_EQ(w.txtTotalCost->text(), shown("190.2469"));
        w.cmdOK_Click();
        EXPECT_EQ(w.grdDetails->TextMatrix(1, frmTransferInOut::colUnitCost), shown("95.1235"));
        EXPECT_EQ(w.txtTotalCounter->text(), shown("190.2469"));
        w.cmdSave_Click();
    }
    expectSameRows(before, stored(record));
}

INSTANTIATE_TEST_SUITE_P(Locales, TransferReopenSave, ::testing::ValuesIn(kTestLocales));

// A withdrawal correction keeps no document to reopen: the transfer it is found by (its dates
// and its number as typed) stays as it was but for the corrected line's mark, and the line's
// quantity goes back to the source whole, decimals included.
using WithdrawalCorrectionReopenSave = TransferReopenSave;

TEST_P(WithdrawalCorrectionReopenSave, CorrectionTypedIsStoredExactly)
{
    TransferDocument d = header();
    for (const auto &[item, qty] : {std::pair{"3", 2.5}, {"1", 17.75}}) {
        TransferLine l;
        l.ItemID = s(item);
        l.Quantity = qty;
        l.UnitCost = 95.12345;
        l.ExpiryDate = QDate(2028, 6, 30);
        l.LotNumber = s("LOT-ß'7");
        l.ItemRemarks = s("Ñ'S REMARK");
        d.lines << l;
    }
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    const qint64 record = saveTransfer(conn(), d, settings);
    TransferPostSettings post;
    post.EmployeeCode = s("ADMIN");
    ASSERT_EQ(postTransfer(conn(), record, post).result, PostResult::Posted);
    const QStringList skip{s("isWCItem")};
    const QStringList before = storedDocument(conn(), s("tbInvWithdrawHeader"),
                                              s("tbInvWithdrawDetails"), record, s("LineNo"), skip);
    const double onHand =
        conn()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = '1'"))
            .toDouble();

    frmWithdrawalCorrection w;
    w.show();
    w.dptStartDate->setDate(QDate(2026, 12, 12));
    w.dptEnd->setDate(QDate(2026, 12, 12));
    w.cmdSearch->click();
    ASSERT_EQ(w.MSHFlexGrid1->Rows(), 2);
    w.txtDocNum->setText(s("W-Ñ'9"));
    w.cmdSearchbyDoc->click();
    ASSERT_EQ(w.MSHFlexGrid1->Rows(), 2);
    EXPECT_EQ(w.MSHFlexGrid1->TextMatrix(1, 7).trimmed(), s("W-Ñ'9"));
    w.MSHFlexGrid1->setRow(1);
    w.MSHFlexGrid1_Click();
    ASSERT_EQ(w.MSHFlexGrid2->Rows(), 3);
    w.MSHFlexGrid2->setRow(2);
    w.MSHFlexGrid2_Click();
    QDateTime saving;
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question,
                    s("Are sure you want process this adjustment for item code 1 ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information, s("Correction Entry successfully save"),
                    s("Information"));
        saving = StockLedger::serverMoment(conn());
        w.cmdSave->click();
    }
    expectSameRows(before, storedDocument(conn(), s("tbInvWithdrawHeader"),
                                          s("tbInvWithdrawDetails"), record, s("LineNo"), skip));
    const Recordset marks =
        conn().query(s("SELECT ItemID, COALESCE(isWCItem, 0) AS Mark FROM tbInvWithdrawDetails "
                       "WHERE RecordNumber = :r ORDER BY LineNo"),
                     {{s("r"), record}});
    QStringList marked;
    for (const QVariantList &row : marks.rows())
        marked << row[0].toString() + QLatin1Char('=') + row[1].toString();
    EXPECT_EQ(marked.join(QLatin1Char(' ')).toStdString(), "3=0 1=1");
    expectStoredRow(conn(),
                    s("SELECT * FROM tbInvStockCard WHERE SummaryCode = 'WR' AND ItemID = '1'"), {},
                    {{s("LocationID"), s("1")},
                     {s("ItemID"), s("1")},
                     {s("RefNum"), s("W-Ñ'9")},
                     {s("SummaryCode"), s("WR")},
                     {s("ItemType"), s("P")},
                     {s("Quantity"), 17.75},
                     {s("Balance"), onHand + 17.75},
                     {s("UserID"), s("ADMIN")},
                     {s("TargetLocationID"), s("3")}},
                    {s("StockCardID"), s("PostingDate"), s("TransDate"), s("BalanceCost")});
    // Dated as it is saved, by the server's clock, not when the window was opened.
    const QDateTime dated =
        conn()
            .query(s("SELECT TransDate FROM tbInvStockCard WHERE SummaryCode = 'WR'"))
            .dateTime(s("TransDate"));
    EXPECT_GE(dated, saving);
    EXPECT_LE(dated, StockLedger::serverMoment(conn()));
    EXPECT_DOUBLE_EQ(
        conn()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = '1' AND ItemID = '1'"))
            .toDouble(),
        onHand + 17.75);
}

INSTANTIATE_TEST_SUITE_P(Locales, WithdrawalCorrectionReopenSave,
                         ::testing::ValuesIn(kTestLocales));

} // namespace
