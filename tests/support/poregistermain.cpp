/*
 * Runs a test program through runTests, whose result becomes the exit status of the process. The
 * setup callback first names the database preparer, then registers all the procedures on its list
 * and after them the windows. The list reaches from the core through master data, requisitions,
 * order lines and purchasing to the purchase order register.
 */
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/procedures.h"
#include "mainwindow/procedures.h"
#include "masterdata/codes/procedures.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/itemlocation/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/items/procedures.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "orderlines/procedures.h"
#include "orderlines/registration.h"
#include "poregister/procedures.h"
#include "poregister/registration.h"
#include "purchasing/procedures.h"
#include "purchasing/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "requisitions/procedures.h"
#include "requisitions/registration.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

int main(int argc, char **argv)
{
    // The lambda captures nothing: what it sets up is reached through free and static functions
    // only.
    return runTests(argc, argv, [] {
        TestDatabase::prepareWith(prepareDatabase);
        registerCoreProcedures();
        registerMainWindowProcedures();
        registerReportEngineProcedures();
        registerCodesProcedures();
        registerLocationsProcedures();
        registerItemsProcedures();
        registerItemLocationProcedures();
        registerRequisitionProcedures();
        registerOrderLinesProcedures();
        registerPurchasingProcedures();
        registerPORegisterProcedures();
        // Windows start here. The main window and items have procedures only, the item lookups
        // windows only, so the two groups do not match one for one.
        registerCoreWindows();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerItemLocationWindows();
        registerRequisitionWindows();
        registerOrderLinesWindows();
        registerPurchasingWindows();
        registerPORegisterWindows();
    });
}
