/*
 * Runs a test program through runTests, handing it a setup callback that gives TestDatabase its
 * preparing function, then registers the procedures and windows of the core, the report engine and
 * both report modules.
 */
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/procedures.h"
#include "inventoryreports/procedures.h"
#include "inventoryreports/registration.h"
#include "mainwindow/procedures.h"
#include "purchasereports/procedures.h"
#include "purchasereports/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

int main(int argc, char **argv)
{
    return runTests(argc, argv, [] {
        // The function is passed by name, not called here.
        TestDatabase::prepareWith(prepareDatabase);
        registerCoreProcedures();
        registerMainWindowProcedures();
        registerReportEngineProcedures();
        registerInventoryReportsProcedures();
        registerCoreWindows();
        registerReportEngineWindows();
        registerInventoryReportsWindows();
        registerPurchaseReportsProcedures();
        registerPurchaseReportsWindows();
    });
}
