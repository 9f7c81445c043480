#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "core/userrights.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/registration.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/frmlogin.h"
#include "platform/login/passwords.h"
#include "support/scriptedmessages.h"
#include "support/testdatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace
{

using Try = QPair<QString, QString>;

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetProgramState();
        WindowRegistry::reset();
        registerMainWindows();
        LoginSetup = [this](clsCurrentUser &u) { u.setConnectionSetting(db.setting()); };
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        resetProgramState();
        LoginSetup = {};
    }

    // Types each user ID and password into the login dialog in turn and presses OK; when the
    // tries run out the dialog is cancelled.
    void answerLogin(QList<Try> tries)
    {
        ModalRunner::setHandler([this, tries](QDialog &dlg) mutable {
            auto *login = qobject_cast<frmLogin *>(&dlg);
            EXPECT_NE(login, nullptr);
            if (!login)
                return int(QDialog::Rejected);
            for (const Try &t : tries) {
                ++loginTries;
                login->txtUserID->setText(t.first);
                login->txtPassword->setText(t.second);
                login->cmdOK->click();
                if (login->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
                EXPECT_TRUE(login->txtPassword->text().isEmpty());
            }
            login->cmdCancel->click();
            return login->result();
        });
    }

    void addUser(const QString &id, const QVariant &dept)
    {
        db.conn().execute(
            QStringLiteral(
                "INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, EmployeeName, Password, "
                "DepartmentID) VALUES (:id, :id, :pwd, :dept)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("pwd"), encipherPassword(QStringLiteral("pw"))},
             {QStringLiteral("dept"), dept}});
    }

    TestDatabase db;
    int loginTries = 0;
};

} // namespace

TEST_F(StartupTest, DemoAdministratorReachesTheMainWindow)
{
    ScriptedMessages msgs;
    answerLogin({{QStringLiteral("admin"), QStringLiteral("ADMIN")}});
    Main();

    ASSERT_TRUE(CurrentUser && CurrentUser->Connected);
    EXPECT_EQ(EmployeeCode, QStringLiteral("ADMIN"));
    EXPECT_EQ(CurrentUser->Employeename, QStringLiteral("ADMINISTRATOR, SYSTEM"));
    EXPECT_TRUE(CurrentUser->checkusersettings);
    EXPECT_EQ(CurrentUser->SQLConnection()->commandTimeout(), 120);
    EXPECT_EQ(ZevororozTypeRights, QStringLiteral("A"));
    EXPECT_EQ(HospitalName, QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
    EXPECT_EQ(ClientName, QStringLiteral("DEMO"));
    EXPECT_EQ(MinimumOrAverageMode, 1);
    EXPECT_DOUBLE_EQ(VATRate, 12);
    EXPECT_TRUE(LoginDate.isValid());
    EXPECT_EQ(PDFCreator, nullptr); // switch 62 is off in the demo data
    EXPECT_TRUE(isPOTransaction);
    EXPECT_TRUE(isStockCard);
    EXPECT_TRUE(InvSwitches().Switch13());
    EXPECT_EQ(DefaultEmployee().ReceivingOfficer, QStringLiteral("GARCIA, PEDRO SANTOS"));
    EXPECT_EQ(DefaultEmployee().ValidatingOfficerID, QStringLiteral("E0001"));

    auto *main = qobject_cast<frmInvMain *>(WindowRegistry::existing(QStringLiteral("frmInvMain")));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->sbEmployee->text(), QStringLiteral("     ADMINISTRATOR, SYSTEM"));
    EXPECT_NE(WindowRegistry::existing(QStringLiteral("frmWelcome")), nullptr);
}

TEST_F(StartupTest, CancelledLoginEndsQuietly)
{
    ScriptedMessages msgs; // no message may appear
    answerLogin({});
    Main();
    ASSERT_TRUE(CurrentUser);
    EXPECT_FALSE(CurrentUser->Connected);
    EXPECT_EQ(CurrentUser->SQLConnection(), nullptr);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
    EXPECT_TRUE(EmployeeCode.isEmpty());
}

TEST_F(StartupTest, WrongPasswordIsRefusedAndTheUserTriesAgain)
{
    ScriptedMessages msgs;
    const QString refused = QStringLiteral("Invalid user ID or password. Please try again.");
    msgs.expect(MsgIcon::Exclamation, refused, QStringLiteral("Login"))
        .expect(MsgIcon::Exclamation, refused, QStringLiteral("Login"));
    // Passwords are case-sensitive; an unknown user is refused the same way.
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("admin")},
                 {QStringLiteral("NOBODY"), QStringLiteral("ADMIN")},
                 {QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    Main();
    EXPECT_EQ(loginTries, 3);
    EXPECT_TRUE(CurrentUser->Connected);
    for (const MessageRequest &m : msgs.shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("admin"), Qt::CaseInsensitive));
}

TEST_F(StartupTest, MissingHospitalRowIsReportedAndTheStartGoesOn)
{
    db.conn().execute(QStringLiteral("DELETE FROM tbHospitalInfo"));
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, QStringLiteral("No Hospital information found."),
                QStringLiteral("Zevororoz"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    Main();
    EXPECT_TRUE(ClientName.isEmpty());
    EXPECT_TRUE(HospitalName.isEmpty());
    EXPECT_EQ(MinimumOrAverageMode, 0);
    EXPECT_NE(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
}

TEST_F(StartupTest, InventoryTypeRightFollowsTheLoggedInUsersDepartment)
{
    struct Case {
        QString id;
        QString right;
    };
    addUser(QStringLiteral("PADDED"), QStringLiteral("4 "));
    addUser(QStringLiteral("NODEPT"), QVariant());
    const QList<Case> cases{{QStringLiteral("CLERK"), QStringLiteral("A")},
                            {QStringLiteral("SUPER"), QString()},
                            {QStringLiteral("PADDED"), QString()},
                            {QStringLiteral("NODEPT"), QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        resetProgramState();
        WindowRegistry::reset();
        registerMainWindows();
        const QString pwd = c.id == QLatin1String("CLERK") || c.id == QLatin1String("SUPER")
                                ? c.id
                                : QStringLiteral("pw");
        answerLogin({{c.id, pwd}});
        Main();
        ASSERT_TRUE(CurrentUser->Connected);
        EXPECT_EQ(ZevororozTypeRights, c.right);
    }
}

TEST_F(StartupTest, SwitchSixtyTwoMakesThePdfPrinter)
{
    db.conn().execute(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '62'"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    Main();
    ASSERT_NE(PDFCreator, nullptr);
    EXPECT_TRUE(PDFCreator->folder.endsWith(QStringLiteral("PDF")));
}

TEST_F(StartupTest, FailedEventRollsItsTransactionBackAndTheProgramGoesOn)
{
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    Main();
    Connection &conn = *CurrentUser->SQLConnection();
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Exclamation,
                QStringLiteral("Disk full\r\nin prjStockroom.frmTest.cmdSave_Click at line 102"),
                QStringLiteral("Application Error"));
    runEvent(QStringLiteral("prjStockroom.frmTest.cmdSave_Click"), [&](Proc &p) {
        p.line(100);
        conn.BeginTrans();
        conn.execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('900', 1)"));
        p.line(102);
        throw DbError(QStringLiteral("Disk full"));
    });
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_FALSE(IsSwitchOn(QStringLiteral("900")));
    EXPECT_TRUE(WindowRegistry::existing(QStringLiteral("frmInvMain"))->isVisible());
}

TEST_F(StartupTest, OptionalHospitalColumnIsReadOnlyWhereTheDatabaseHasIt)
{
    db.conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET isAllowChangeSupplierPREntry = 1"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    Main();
    EXPECT_TRUE(isAllowChangeSupplierPREntry);

    resetProgramState();
    WindowRegistry::reset();
    registerMainWindows();
    db.conn().execute(
        QStringLiteral("ALTER TABLE tbHospitalInfo DROP COLUMN isAllowChangeSupplierPREntry"));
    ScriptedMessages msgs;
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    Main();
    EXPECT_TRUE(CurrentUser->Connected);
    EXPECT_FALSE(isAllowChangeSupplierPREntry);
    EXPECT_EQ(ClientName, QStringLiteral("DEMO"));
}
