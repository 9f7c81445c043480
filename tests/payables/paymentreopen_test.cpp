/*
 * Saves a request through saveRequest, reads its rows back as text, opens frmReqPaymentDetails on
 * the same record, presses cmdProcess without an edit and compares the rows again. The window must
 * therefore parse back exactly what it displayed. The suite is repeated for the entries of
 * kTestLocales, so separators and date orders vary while the stored rows may not.
 */
#include "payables/frmreqpaymentdetails.h"
#include "payables/payablesfixture.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A payment request reopened in its window and saved unchanged stores what it stored before,
// whatever the workstation's regional formats: amounts with all their decimals, dates, texts.
class PaymentReopenSave : public PayablesTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        // The fixture is set up before the locale changes and torn down after it is restored, so
        // only the test body runs under the tested locale.
        PayablesTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        PayablesTest::TearDown();
    }

    QStringList stored(qint64 record)
    {
        const QVariantMap r{{u"r"_s, record}};
        return storedRows(conn(), u"SELECT * FROM tbInvReqPaymentHeader WHERE RecordNumber = :r"_s,
                          r) +
               storedRows(conn(),
                          u"SELECT * FROM tbInvReqPaymentDetails WHERE RecordNumber = :r ORDER BY "
                          "RRNumber"_s,
                          r);
    }
};

TEST_P(PaymentReopenSave, RequestSavedUnchangedKeepsEveryColumn)
{
    RequestHeader h = header(u"O'BRIEN Ñ TRADING — Müller"_s);
    h.TinNumber = u"004-512-337-000"_s;
    h.AmountDue = 12345.6789;
    h.SpecialInstructiions = u"PAY BY CHECK, O'BRIEN's"_s;
    h.RequestedBy = u"E0001"_s;
    h.RecommendedBy = u"E0002"_s;
    h.ApprovedBy = u"E0002"_s;
    h.RecievedBy = u"E0001"_s;
    h.RFPNumber = u"RFP-7"_s;
    const qint64 n =
        saveRequest(conn(), h, {line("RR-0001", 100.1234), line("RR-0002", 250.5)}, u"ADMIN"_s)
            .RecordNumber;
    const QStringList before = stored(n);
    // One header row plus two lines; fewer would let the later comparison pass on missing data.
    ASSERT_EQ(before.size(), 3);
    {
        frmReqPaymentDetails w;
        w.RecordNumber = double(n);
        w.gSupplierID = u"1"_s;
        w.show();
        ScriptedMessages msgs;
        // Answering No ends the save without going on to the form's printing.
        msgs.expect(MsgIcon::Information,
                    u"Successfully saved. Do you want to print payment form?"_s, u"Message"_s,
                    MsgAnswer::No);
        w.cmdProcess->click();
    }
    expectSameRows(before, stored(n));
}

INSTANTIATE_TEST_SUITE_P(Locales, PaymentReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
