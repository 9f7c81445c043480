/*
 * Entry point of a test program for stock adjustments: it hands runTests a setup callback that
 * names the function preparing the test database, then registers the procedures and windows of the
 * adjustments module and of the core, master data, reporting, stock ledger and receiving modules.
 */
#include "adjustments/adjustmentsave.h"
#include "adjustments/registration.h"
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/procedures.h"
#include "mainwindow/procedures.h"
#include "masterdata/codes/procedures.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/items/procedures.h"
#include "masterdata/itemwindow/procedures.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "receiving/procedures.h"
#include "receiving/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/ledgerregistration.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

int main(int argc, char **argv)
{
    // The setup goes in as a callback, so its timing is up to runTests, whose result becomes the
    // exit status; it captures nothing and so cannot depend on the command line.
    return runTests(argc, argv, [] {
        // prepareDatabase is passed as a function, not called here.
        TestDatabase::prepareWith(prepareDatabase);
        registerCoreProcedures();
        registerMainWindowProcedures();
        registerReportEngineProcedures();
        registerCodesProcedures();
        registerLocationsProcedures();
        // Items, item window and item location register procedures only; no windows call for them
        // follows below.
        registerItemsProcedures();
        registerItemWindowProcedures();
        registerItemLocationProcedures();
        registerCoreWindows();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerStockLedgerProcedures();
        registerStockLedgerWindows();
        registerReceivingProcedures();
        registerReceivingWindows();
        registerAdjustmentProcedures();
        registerAdjustmentWindows();
    });
}
