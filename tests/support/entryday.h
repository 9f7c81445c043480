#pragma once

#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/forms/modalrunner.h"
#include "support/loggedin.h"

// Logged in with every entry right on a working day that stands still: 12 December 2026 at
// 09:30, the login's day too. Modal windows are left to their own loops again afterwards.
class EntryDayTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        session().ZevororozTypeRights = QStringLiteral("A");
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        session().LoginDate = Clock::now();
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        Clock::setFixed({});
        LoggedInTest::TearDown();
    }
};
