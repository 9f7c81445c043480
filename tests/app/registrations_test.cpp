#include "platform/db/procedures.h"
#include "platform/forms/windowregistry.h"

#include <gtest/gtest.h>

// The assembled program registers every subsystem's procedures and windows by name; a name two
// subsystems both register would be decided by the order of registration, so one of them would
// run code its callers never meant (and, where the parameter lists differ, with inputs it does
// not read). The test main has registered the program as it starts.
TEST(RegistrationsTest, EveryProcedureAndWindowIsRegisteredOnce)
{
    EXPECT_EQ(ProcedureRegistry::addedAgain().join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(WindowRegistry::addedAgain().join(QStringLiteral(", ")).toStdString(), "");
}
