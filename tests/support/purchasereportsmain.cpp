/*
 * Runs a test program through runTests and returns its result as the exit status. The setup
 * callback hands over the database preparer, then registers procedures and after them windows.
 * Besides the purchase reports it takes in master data and the inventory reports.
 */
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/procedures.h"
#include "inventoryreports/procedures.h"
#include "inventoryreports/registration.h"
#include "mainwindow/procedures.h"
#include "masterdata/codes/procedures.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/itemlocation/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/items/procedures.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "purchasereports/procedures.h"
#include "purchasereports/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "stock/cardwindows/procedures.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

// The purchase report windows with the item lookup and the stock card reports they reach.
int main(int argc, char **argv)
{
    return runTests(argc, argv, [] {
        TestDatabase::prepareWith(prepareDatabase);
        registerCoreProcedures();
        registerMainWindowProcedures();
        registerReportEngineProcedures();
        registerCodesProcedures();
        registerLocationsProcedures();
        registerItemsProcedures();
        registerItemLocationProcedures();
        // Only the procedures of the stock card windows are registered; no call below registers
        // the windows themselves.
        registerStockCardWindowProcedures();
        registerInventoryReportsProcedures();
        registerPurchaseReportsProcedures();
        // From here on windows are registered, after the procedures of the whole list. The item
        // lookups appear in this half alone, while the main window and items appear only in the
        // half above.
        registerCoreWindows();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerItemLocationWindows();
        registerInventoryReportsWindows();
        registerPurchaseReportsWindows();
    });
}
