#include "platform/login/clscurrentuser.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

namespace
{

class CurrentUserTest : public ::testing::Test
{
protected:
    // The program's instance, made and logged in as the start does.
    std::unique_ptr<clsCurrentUser> logIn(const QString &password)
    {
        auto user = std::make_unique<clsCurrentUser>();
        user->setConnectionSetting(db.setting());
        user->PasswordDeptCode = QStringLiteral("4");
        user->Login(QStringLiteral("ADMIN"), password);
        return user;
    }
    static QString nameOf(Connection &conn)
    {
        return conn
            .scalar(QStringLiteral("SELECT EmployeeName FROM PASSWORD.tbPasswordMain "
                                   "WHERE EmployeeId = :id"),
                    {{QStringLiteral("id"), QStringLiteral("ADMIN")}})
            .toString();
    }

    TestDatabase db;
};

} // namespace

// A later instance works on the program's one connection as the logged-in user, and leaving it
// closes nothing.
TEST_F(CurrentUserTest, LaterInstanceSharesTheProgramsConnection)
{
    auto program = logIn(QStringLiteral("ADMIN"));
    ASSERT_TRUE(program->Connected);
    {
        clsCurrentUser other;
        EXPECT_EQ(other.SQLConnection(), program->SQLConnection());
        EXPECT_TRUE(other.Connected);
        EXPECT_EQ(other.EmployeeCode, QStringLiteral("ADMIN"));
        EXPECT_EQ(other.Employeename, program->Employeename);
        EXPECT_EQ(other.ServerName, program->ServerName);
        EXPECT_EQ(other.UserID, program->UserID);
        EXPECT_EQ(other.PasswordDeptCode, QStringLiteral("4"));
        EXPECT_TRUE(other.checkusersettings);
        ASSERT_NE(other.SQLConnection(), nullptr);
        EXPECT_EQ(nameOf(*other.SQLConnection()), QStringLiteral("ADMINISTRATOR, SYSTEM"));
    }
    ASSERT_NE(program->SQLConnection(), nullptr);
    EXPECT_EQ(nameOf(*program->SQLConnection()), QStringLiteral("ADMINISTRATOR, SYSTEM"));

    // An instance still held when the program's closes is left without a connection.
    clsCurrentUser kept;
    program.reset();
    EXPECT_EQ(kept.SQLConnection(), nullptr);
}

// Without a login there is nothing to share: not before it, not after a refused one, not after
// the program's instance is gone; the next login becomes the program's.
TEST_F(CurrentUserTest, NoConnectionWithoutALogin)
{
    {
        clsCurrentUser before;
        EXPECT_EQ(before.SQLConnection(), nullptr);
        EXPECT_FALSE(before.Connected);
        EXPECT_TRUE(before.EmployeeCode.isEmpty());
    }
    {
        auto refused = logIn(QStringLiteral("WRONG"));
        ASSERT_FALSE(refused->Connected);
        clsCurrentUser other;
        EXPECT_EQ(other.SQLConnection(), nullptr);
        EXPECT_FALSE(other.Connected);
    }
    logIn(QStringLiteral("ADMIN")).reset();
    {
        clsCurrentUser after;
        EXPECT_EQ(after.SQLConnection(), nullptr);
    }
    auto next = logIn(QStringLiteral("ADMIN"));
    clsCurrentUser other;
    EXPECT_EQ(other.SQLConnection(), next->SQLConnection());
}
