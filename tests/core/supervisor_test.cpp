/*
 * Drives three password dialogs the way a user does and checks whom they accept: a supervisor
 * check, a user validation and a fixed access word. A ModalScript is set up first and then acts on
 * the dialog while ModalRunner::exec shows it; the result and the dialog's public fields are read
 * afterwards. The dialogs are single shared instances, so what one showing leaves behind is still
 * there at the next unless the dialog clears it, and several checks depend on that clearing.
 */
#include "core/frmdeletepassword.h"
#include "core/frminvvalidate.h"
#include "core/frmpassword.h"
#include "platform/forms/modalrunner.h"
#include "platform/login/passwords.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace
{

class SupervisorTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // Users with an apostrophe in their ID: a supervisor and a stock clerk.
        addUser(QStringLiteral("O'NEIL"), QStringLiteral("Secret1"), QStringLiteral("15"),
                QStringLiteral("A"), QStringLiteral("S"));
        // A null second right and department 4 make this user a clerk, who passes the user
        // validation but is no supervisor.
        addUser(QStringLiteral("D'CRUZ"), QStringLiteral("Stock9"), QStringLiteral("4"),
                QStringLiteral("U"), QString());
    }
    void addUser(const QString &id, const QString &password, const QString &dept,
                 const QString &right1, const QString &right2)
    {
        // The values are bound and not written into the statement, so an apostrophe in an ID is
        // stored as it is. The password goes in enciphered.
        conn().execute(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, "
                                      "Password, DepartmentID, Right_Code1, Right_Code2) "
                                      "VALUES (:id, :pwd, :dept, :r1, :r2)"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("pwd"), encipherPassword(password)},
                        {QStringLiteral("dept"), dept},
                        {QStringLiteral("r1"), right1},
                        {QStringLiteral("r2"), right2}});
    }
};

struct SupervisorCase {
    const char *id;
    const char *password;
    bool accepted;
};

} // namespace

TEST_F(SupervisorTest, GetPasswordAcceptsOnlySupervisorsWithTheirExactPassword)
{
    const SupervisorCase cases[] = {
        {"SUPER", "SUPER", true},        // department 15, rights A and S
        {"ADMIN", "ADMIN", true},        // department 00
        {"super", "SUPER", true},        // the ID is a code: its case does not matter
        {"SUPER", "super", false},       // the password compares enciphered, so exactly
        {"SUPER", "WRONG", false},       //
        {"CLERK", "CLERK", false},       // department 4 is no supervisor
        {"O'NEIL", "Secret1", true},     // an apostrophe is part of the ID
        {"O'NEIL", "secret1", false},    //
        {"' OR '1'='1", "x", false},     // input never changes the statement
        {"SUPER", "' OR '1'='1", false}, //
        {"", "", false},                 //
    };
    // GetPassword is called directly, without showing the dialog, so these cases cover the
    // decision alone and no message is expected.
    frmDeletePassword &dlg = frmDeletePassword::instance();
    for (const SupervisorCase &c : cases)
        EXPECT_EQ(dlg.GetPassword(QString::fromUtf8(c.id), QString::fromUtf8(c.password)),
                  c.accepted)
            << c.id << " / " << c.password;
}

TEST_F(SupervisorTest, AWrongPasswordIsRefusedUntilTheRightOneIsTyped)
{
    ScriptedMessages messages;
    messages.expect(MsgIcon::Information, QStringLiteral("Password not valid!"),
                    QStringLiteral("Zevororoz"));
    frmDeletePassword &dlg = frmDeletePassword::instance();
    ModalScript script([&](QDialog &) {
        // The blanks around the ID are typed on purpose: the check ignores them, the box keeps
        // them after a refusal, and VerifyID holds the ID without them.
        QTest::keyClicks(dlg.txtUserID, QStringLiteral(" O'NEIL "));
        QTest::keyClick(dlg.txtUserID, Qt::Key_Return);
        EXPECT_TRUE(dlg.txtPassword->hasFocus());
        // This differs from the stored password only in the case of its letters, which is enough
        // for a refusal.
        QTest::keyClicks(dlg.txtPassword, QStringLiteral("SECRET1"));
        QTest::keyClick(dlg.txtPassword, Qt::Key_Return);
        // Refused: still open, both texts kept, back in the password box.
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.OKCharge);
        EXPECT_EQ(dlg.txtUserID->text(), QStringLiteral(" O'NEIL "));
        EXPECT_TRUE(dlg.txtPassword->hasFocus());
        // setText replaces the refused text, whereas more key clicks would have been added to it.
        dlg.txtPassword->setText(QStringLiteral("Secret1"));
        dlg.cmdEnter->click();
    });
    EXPECT_EQ(ModalRunner::exec(dlg), QDialog::Accepted);
    EXPECT_TRUE(dlg.OKCharge);
    EXPECT_EQ(dlg.VerifyID, QStringLiteral("O'NEIL"));
}

TEST_F(SupervisorTest, EscapeAcceptsNothingAndEveryShowingForgetsTheLastAcceptance)
{
    // An accepted showing comes first, so that the shared dialog has an acceptance to forget. The
    // inner block ends the first script before the second is set up.
    frmDeletePassword &dlg = frmDeletePassword::instance();
    {
        ModalScript script([&](QDialog &) {
            dlg.txtUserID->setText(QStringLiteral("SUPER"));
            dlg.txtPassword->setText(QStringLiteral("SUPER"));
            dlg.cmdEnter->click();
        });
        ModalRunner::exec(dlg);
    }
    ASSERT_TRUE(dlg.OKCharge);
    ModalScript script([&](QDialog &) {
        // Checked while the dialog is open: the old acceptance must be gone as soon as it shows,
        // not only once the user has answered.
        EXPECT_FALSE(dlg.OKCharge);
        EXPECT_TRUE(dlg.VerifyID.isEmpty());
        EXPECT_TRUE(dlg.txtUserID->text().isEmpty());
        EXPECT_TRUE(dlg.txtUserID->hasFocus());
        QTest::keyClick(dlg.txtUserID, Qt::Key_Escape);
    });
    EXPECT_EQ(ModalRunner::exec(dlg), QDialog::Rejected);
    EXPECT_FALSE(dlg.OKCharge);
}

// --- User validation before a VAT-inclusive receiving line ------------------------------------

namespace
{

class UserValidationTest : public SupervisorTest
{
protected:
    void SetUp() override
    {
        SupervisorTest::SetUp();
        // The dialog outlives the test, so the flag may still be set by a cancel in an earlier
        // one.
        dlg.blnCancelled = false;
    }

    frmInvValidate &dlg = frmInvValidate::instance();
};

struct ValidationCase {
    const char *employee;
    const char *password;
    MsgIcon icon;
    const char *message; // nullptr: accepted
};

} // namespace

// Return moves to the password box only for a known user; otherwise a message appears and the
// focus stays. SUPER and O'NEIL pass the supervisor check above but are refused here, while CLERK
// and D'CRUZ are the other way round, so neither check can stand in for the other.
TEST_F(UserValidationTest, EnterInTheEmployeeBoxNeedsAUserOfThisModule)
{
    const struct {
        const char *employee;
        bool known;
    } cases[] = {{"CLERK", true},  {"ADMIN", true},   {"D'CRUZ", true},
                 {"SUPER", false}, {"NOBODY", false}, {"O'NEIL", false}};
    for (const auto &c : cases) {
        ScriptedMessages messages;
        // A message is expected only for the refused users.
        if (!c.known)
            messages.expect(
                MsgIcon::Information,
                QStringLiteral("Invalid UserID or UserID does not have Zevororoz Rights!"),
                QStringLiteral("Zevororoz"));
        ModalScript script([&](QDialog &) {
            QTest::keyClicks(dlg.txtEmplNo, QString::fromUtf8(c.employee));
            QTest::keyClick(dlg.txtEmplNo, Qt::Key_Return);
            EXPECT_EQ(dlg.txtPassword->hasFocus(), c.known) << c.employee;
            EXPECT_EQ(dlg.txtEmplNo->hasFocus(), !c.known) << c.employee;
            dlg.cmdExit->click();
        });
        ModalRunner::exec(dlg);
    }
}

TEST_F(UserValidationTest, SaveChecksTheDecipheredPasswordIgnoringCase)
{
    const QString title = QStringLiteral("MESSAGE");
    // A blank employee is reported first, then a blank password, then an unknown user, then a
    // wrong password. CLERKS shows that a text which merely begins with the password is refused.
    // Unlike the supervisor check, this one accepts the password in any case, and blanks around
    // the ID are dropped.
    const ValidationCase cases[] = {
        {"  ", "CLERK", MsgIcon::Information, "You have not entered your Employee # yet."},
        {"CLERK", " ", MsgIcon::Information, "You have not entered your password."},
        {"SUPER", "SUPER", MsgIcon::Exclamation, "Invalid identification entry!"},
        {"NOBODY", "X", MsgIcon::Exclamation, "Invalid identification entry!"},
        {"CLERK", "CLERKS", MsgIcon::Exclamation, "Password is Incorrect!"},
        {"CLERK", "clerk", MsgIcon::None, nullptr},
        {" D'CRUZ ", "STOCK9", MsgIcon::None, nullptr},
        {"ADMIN", "Admin", MsgIcon::None, nullptr},
    };
    for (const ValidationCase &c : cases) {
        ScriptedMessages messages;
        if (c.message)
            messages.expect(c.icon, QString::fromUtf8(c.message), title);
        ModalScript script([&](QDialog &) {
            dlg.txtEmplNo->setText(QString::fromUtf8(c.employee));
            // Key clicks add to what the box already holds, so each case also relies on the
            // password box being empty when the dialog shows.
            QTest::keyClicks(dlg.txtPassword, QString::fromUtf8(c.password));
            QTest::keyClick(dlg.txtPassword, Qt::Key_Return);
            // A refusal keeps the dialog open; close it to end the case.
            EXPECT_EQ(dlg.isVisible(), c.message != nullptr) << c.employee;
            if (dlg.isVisible())
                dlg.cmdExit->click();
        });
        // Leaving a refused case through cmdExit sets the flag. Cleared here, it shows for an
        // accepted case that saving did not set it.
        dlg.blnCancelled = false;
        const int result = ModalRunner::exec(dlg);
        if (c.message) {
            EXPECT_EQ(result, QDialog::Rejected);
            EXPECT_TRUE(dlg.EmployeeNo.isEmpty());
            continue;
        }
        EXPECT_EQ(result, QDialog::Accepted) << c.employee;
        EXPECT_FALSE(dlg.blnCancelled);
        // The caller gets the ID without blanks: " D'CRUZ " comes back as "D'CRUZ".
        EXPECT_EQ(dlg.EmployeeNo, QString::fromUtf8(c.employee).trimmed());
    }
}

// The caller undoes its VAT tagging on a cancel, so no way of closing may hand back an employee,
// not even the one accepted at the showing before.
TEST_F(UserValidationTest, EveryWayOfClosingCancelsAndHandsBackNoEmployee)
{
    // Exit button, close box and Escape reach the dialog by different routes, and each must end in
    // the same cancelled state.
    const std::function<void()> closes[] = {
        [this] { dlg.cmdExit->click(); },
        [this] { dlg.close(); }, // the window's close box
        [this] { QTest::keyClick(dlg.txtEmplNo, Qt::Key_Escape); },
    };
    for (const auto &close : closes) {
        {
            // Each round first accepts CLERK, so that EmployeeNo holds a value which the cancelled
            // showing could wrongly hand back.
            ModalScript accept([&](QDialog &) {
                dlg.txtEmplNo->setText(QStringLiteral("CLERK"));
                dlg.txtPassword->setText(QStringLiteral("CLERK"));
                dlg.cmdSave->click();
            });
            ASSERT_EQ(ModalRunner::exec(dlg), QDialog::Accepted);
            ASSERT_EQ(dlg.EmployeeNo, QStringLiteral("CLERK"));
        }
        // Reset after the accepted showing, so a true value at the end can come only from this way
        // of closing.
        dlg.blnCancelled = false;
        ModalScript script([&](QDialog &) {
            EXPECT_TRUE(dlg.EmployeeNo.isEmpty()); // forgotten at the showing
            // An employee is filled in before closing, so the test also shows that typed but
            // unsaved text is not handed back.
            dlg.txtEmplNo->setText(QStringLiteral("CLERK"));
            // This calls the way of closing picked by the loop, not a method of the dialog.
            close();
        });
        EXPECT_EQ(ModalRunner::exec(dlg), QDialog::Rejected);
        EXPECT_TRUE(dlg.blnCancelled);
        EXPECT_TRUE(dlg.EmployeeNo.isEmpty());
    }
}

// --- The fixed access word ----------------------------------------------------------------------

TEST(AccessWordTest, OnlyTheWordWithItsLeadingBlankIsAccepted)
{
    // Upper and lower case are equal here, but blanks count: the one in front is required, and one
    // more at the end is refused. The text is therefore compared without trimming.
    const struct {
        const char *typed;
        bool accepted;
    } cases[] = {{" harbour", true},
                 {" HarBour", true},
                 {"HARBOUR", false},
                 {" HARBOUR ", false},
                 {"", false}};
    frmPassword &dlg = frmPassword::instance();
    for (const auto &c : cases) {
        ScriptedMessages messages;
        if (!c.accepted)
            messages.expect(MsgIcon::Exclamation, QStringLiteral("Unauthorized access!"),
                            QStringLiteral("MESSAGE"));
        ModalScript script([&](QDialog &) {
            // The two accepted cases run first, so from the second case on this shows that a new
            // showing clears the earlier acceptance.
            EXPECT_FALSE(dlg.PasswordOK);
            QTest::keyClicks(dlg.txtPassword, QString::fromUtf8(c.typed));
            QTest::keyClick(dlg.txtPassword, Qt::Key_Return);
            if (!c.accepted) {
                // A refusal leaves the dialog open with the typed text kept and the focus on
                // cancel, so pressing Return again does not repeat the check from the password
                // box.
                EXPECT_TRUE(dlg.cmdCancel->hasFocus());
                EXPECT_EQ(dlg.txtPassword->text(), QString::fromUtf8(c.typed));
                dlg.cmdCancel->click();
            }
        });
        EXPECT_EQ(ModalRunner::exec(dlg) == QDialog::Accepted, c.accepted) << c.typed;
        // The dialog's result and PasswordOK must agree, so a caller may read either one.
        EXPECT_EQ(dlg.PasswordOK, c.accepted) << c.typed;
    }
}
