/*
 * Runs a test program whose setup callback names the database preparer, then registers the core,
 * main window and report engine procedures, the transfers' request lists, and last the core and
 * report engine windows.
 */
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/procedures.h"
#include "mainwindow/procedures.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "support/testdatabase.h"
#include "support/testmain.h"
#include "transfers/requestqueries.h"

int main(int argc, char **argv)
{
    return runTests(argc, argv, [] {
        TestDatabase::prepareWith(prepareDatabase);
        registerCoreProcedures();
        registerMainWindowProcedures();
        registerReportEngineProcedures();
        // The request alerts ask for the transfers' request lists by name.
        Transfers::registerRequestListProcedures();
        registerCoreWindows();
        registerReportEngineWindows();
    });
}
