#pragma once

#include "core/programstate.h"
#include "core/session.h"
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
        session().CurrentUser = std::make_unique<clsCurrentUser>();
        session().CurrentUser->setConnectionSetting(db.setting());
        ASSERT_TRUE(session().CurrentUser->Login(id, password));
    }
    Connection &conn() { return session().connection(); }

    TestDatabase db;
};
