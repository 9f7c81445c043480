#pragma once

#include "support/reportwindows.h"

// The purchase report windows' common ground: the program's own report files, a hospital, a
// user who may use every inventory type, no receipts yet, the rounds switch off, a ward (the
// workstation's default) and a warehouse both the user's, two suppliers (ACME PHARMA and BETA
// TRADING, under the codes given) and two rounds.
class PurchaseReportsTest : public ReportWindowTest
{
protected:
    explicit PurchaseReportsTest(const char *acmeCode = "PS1", const char *betaCode = "PS2")
        : m_acme(acmeCode), m_beta(betaCode)
    {
    }

    void SetUp() override
    {
        ReportWindowTest::SetUp();
        useTestHospital();
        workstation().DefaultLocation = QStringLiteral("PL1");
        clear({"tbInvRRDetails", "tbInvRRHeader"});
        setSwitch("241", false);
        run("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
            "isDispensingArea) VALUES ('PL1', 'PURCHASE WARD', 'A', 0, 1), "
            "('PW1', 'PURCHASE WAREHOUSE', 'A', 1, 0)");
        conn().execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES "
                                      "(:u, 'PL1'), (:u, 'PW1')"),
                       {{QStringLiteral("u"), session().employeeCode()}});
        conn().execute(
            QStringLiteral("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) "
                           "VALUES (:a, 'ACME PHARMA', 'A'), (:b, 'BETA TRADING', 'A')"),
            {{QStringLiteral("a"), QLatin1String(m_acme)},
             {QStringLiteral("b"), QLatin1String(m_beta)}});
        run("INSERT INTO tbinvRounds (RoundID, RoundDescription, Status) VALUES "
            "('7', 'MORNING ROUND', '1'), ('8', 'NIGHT ROUND', '1')");
    }

private:
    const char *m_acme;
    const char *m_beta;
};
