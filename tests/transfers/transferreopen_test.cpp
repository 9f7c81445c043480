#include "core/localsettings.h"
#include "core/session.h"
#include "platform/db/connection.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"
#include "transfers/frmtransferinout.h"
#include "transfers/transferdocument.h"

#include <QApplication>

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
    TransferDocument d;
    d.TransNum = s("W-Ñ'9");
    d.LocationID = s("1");
    d.TargetLocationID = s("3");
    d.TransDate = session().LoginDate;
    d.Remarks = s("O'BRIEN's ward — Müller");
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
        ScriptedMessages none;
        w.cmdSave_Click();
    }
    expectSameRows(before, stored(record));
}

INSTANTIATE_TEST_SUITE_P(Locales, TransferReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
