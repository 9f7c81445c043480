/*
 * Runs a test program whose setup callback names the database preparer and then registers payables
 * together with the core, report engine, master data, stock ledger and receiving modules.
 */
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/procedures.h"
#include "mainwindow/procedures.h"
#include "masterdata/codes/procedures.h"
#include "masterdata/items/procedures.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "payables/procedures.h"
#include "payables/registration.h"
#include "receiving/procedures.h"
#include "receiving/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "stock/card/ledgerprocedures.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

int main(int argc, char **argv)
{
    return runTests(argc, argv, [] {
        TestDatabase::prepareWith(prepareDatabase);
        registerCoreProcedures();
        registerMainWindowProcedures();
        // Codes and items bring in procedures alone, while locations, receiving and payables also
        // register windows.
        registerCodesProcedures();
        registerLocationsProcedures();
        registerItemsProcedures();
        registerCoreWindows();
        registerLocationsWindows();
        registerReportEngineProcedures();
        registerReportEngineWindows();
        // The stock ledger has no window call to match, so a test cannot count on this list for
        // one.
        registerStockLedgerProcedures();
        registerReceivingProcedures();
        registerReceivingWindows();
        registerPayablesProcedures();
        registerPayablesWindows();
    });
}
