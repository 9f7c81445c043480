/*
 * Runs tests after one registerProgram call instead of a list of modules.
 */
#include "app/programsetup.h"
#include "core/databasesetup.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

int main(int argc, char **argv)
{
    return runTests(argc, argv, [] {
        TestDatabase::prepareWith(prepareDatabase);
        registerProgram();
    });
}
