#include "app/programregistration.h"
#include "core/databasesetup.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

// The assembled program: everything its main registers.
int main(int argc, char **argv)
{
    return runTests(argc, argv, [] {
        TestDatabase::prepareWith(prepareDatabase);
        registerProgram();
    });
}
