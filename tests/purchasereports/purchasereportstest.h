#pragma once

#include "support/reportwindows.h"

// The purchase report windows' common ground: the program's own report files, a hospital, a
// user who may use every inventory type, no receipts yet, the rounds switch off, a ward (the
// workstation's default) and a warehouse both the user's, two suppliers and two rounds.
class PurchaseReportsTest : public ReportWindowTest
{
protected:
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
        run("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
            "('PS1', 'ACME PHARMA', 'A'), ('PS2', 'BETA TRADING', 'A')");
        run("INSERT INTO tbinvRounds (RoundID, RoundDescription, Status) VALUES "
            "('7', 'MORNING ROUND', '1'), ('8', 'NIGHT ROUND', '1')");
    }
};
