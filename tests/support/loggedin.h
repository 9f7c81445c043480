#pragma once

#include "core/modzevororoz.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

// A fresh demo database with the program-wide login component connected as a demo user, as
// after a start; the program-wide state is cleared before and after.
class LoggedInTest : public ::testing::Test
{
protected:
    explicit LoggedInTest(TestDatabase::Content content = TestDatabase::Demo) : db(content) {}

    void SetUp() override { logIn(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")); }
    void TearDown() override { resetProgramState(); }

    void logIn(const QString &id, const QString &password)
    {
        resetProgramState();
        CurrentUser = std::make_unique<clsCurrentUser>();
        CurrentUser->setConnectionSetting(db.setting());
        ASSERT_TRUE(CurrentUser->Login(id, password));
        EmployeeCode = CurrentUser->EmployeeCode;
    }
    Connection &conn() { return *CurrentUser->SQLConnection(); }

    TestDatabase db;
};
