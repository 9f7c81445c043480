#include "core/clientprofile.h"

#include <gtest/gtest.h>

// A hospital's variant follows its exact code: another letter case or a stray blank is
// another hospital, and the codes of a shared question each answer for themselves.
TEST(ClientProfileTest, OnlyTheExactCodeAnswersYes)
{
    using Question = bool (ClientProfile::*)() const;
    struct Case {
        const char *code;
        Question question;
        bool yes;
    };
    const Case cases[] = {
        {"KPE", &ClientProfile::expiringDrugsFromPurchasesOnly, true},
        {"RWJXT", &ClientProfile::expiringDrugsFromPurchasesOnly, true},
        {"kpe", &ClientProfile::expiringDrugsFromPurchasesOnly, false},
        {"KPE ", &ClientProfile::expiringDrugsFromPurchasesOnly, false},
        {"KPE", &ClientProfile::specialAreaRequests, true},
        {"RWJXT", &ClientProfile::specialAreaRequests, false},
        {"XJQF", &ClientProfile::bandedSellingPrices, true},
        {"ZQPWV", &ClientProfile::bandedSellingPrices, true},
        {"Zqpwv", &ClientProfile::bandedSellingPrices, false},
        {"QZKWJ", &ClientProfile::issuancesByTransactionType, true},
        {" QZKWJ", &ClientProfile::issuancesByTransactionType, false},
        {"NBCQTRVL", &ClientProfile::merovanMarkup, true},
        {"nbcqtrvl", &ClientProfile::merovanMarkup, false},
        {"", &ClientProfile::priceProofListFromMaster, false},
    };
    for (const Case &c : cases) {
        const ClientProfile profile{QString::fromLatin1(c.code)};
        EXPECT_EQ((profile.*c.question)(), c.yes) << '"' << c.code << '"';
    }
}
