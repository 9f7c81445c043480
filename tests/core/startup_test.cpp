/*
 * Runs the program's start through Main with the login dialog answered by a script, then checks
 * the process-wide state, the windows and the messages it leaves. A test first changes rows
 * through db, sets the login answers with answerLogin, lists expected messages in ScriptedMessages
 * where it uses one, and then calls start, which gives Main the setting of that same database.
 * Session, hospital, rights, report engine and window registry outlive a fixture, so SetUp and
 * TearDown empty them, and a test that starts twice must do the same in between.
 */
#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "core/programstate.h"
#include "core/reportenginestate.h"
#include "core/session.h"
#include "core/userrights.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/registration.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/frmlogin.h"
#include "platform/login/passwords.h"
#include "support/scriptedmessages.h"
#include "support/testdatabase.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using Try = QPair<QString, QString>;

class StartupTest : public ::testing::Test
{
protected:
    // The windows are registered after the registry is reset. Tests that start the program more
    // than once repeat these same three calls before the next start.
    void SetUp() override
    {
        resetProgramState();
        WindowRegistry::reset();
        registerMainWindows();
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it is taken out while the fixture still
        // exists. Left in place, a dialog shown later would count its tries in a destroyed object.
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        resetProgramState();
    }

    // Types each user ID and password into the login dialog in turn and presses OK; when the
    // tries run out the dialog is cancelled.
    void answerLogin(QList<Try> tries)
    {
        // The list is copied into the handler because the dialog is shown only in start, after
        // answerLogin has returned. An empty list goes straight to the cancel button.
        ModalRunner::setHandler([this, tries](QDialog &dlg) mutable {
            auto *login = qobject_cast<frmLogin *>(&dlg);
            EXPECT_NE(login, nullptr);
            // EXPECT_NE only records the failure and runs on, so the null pointer needs its own
            // way out. ASSERT_NE cannot stand here, since it returns nothing from a lambda that
            // must return an int.
            if (!login)
                return int(QDialog::Rejected);
            for (const Try &t : tries) {
                ++loginTries;
                login->txtUserID->setText(t.first);
                login->txtPassword->setText(t.second);
                login->cmdOK->click();
                // click() runs the button's slot before it returns, so the outcome of this try can
                // be read at once. Tries left in the list after an accepted one are not used.
                if (login->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
                EXPECT_TRUE(login->txtPassword->text().isEmpty());
            }
            login->cmdCancel->click();
            return login->result();
        });
    }

    // Starts the program on the test's database.
    void start()
    {
        // Main passes the current user to this callback, which points it at the test's database. A
        // test that needs another setting calls Main itself.
        Main([this](clsCurrentUser &u) { u.setConnectionSetting(db.setting()); });
    }

    // The ID also serves as the employee name, and users added here share one password, stored
    // enciphered. The department is a QVariant so that a null one stores SQL NULL, which differs
    // from an empty text.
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
    // Counts presses of OK, the accepted one included. It stays 0 when the login dialog was never
    // shown or had no tries to type.
    int loginTries = 0;
};

} // namespace

// The ID is typed in small letters and the session still holds the code in capitals, so later
// lookups by employee code see one spelling. The other values come from the demo rows that the
// start reads.
TEST_F(StartupTest, DemoAdministratorReachesTheMainWindow)
{
    ScriptedMessages msgs;
    answerLogin({{QStringLiteral("admin"), QStringLiteral("ADMIN")}});
    start();

    // An assertion, not an expectation: the lines below dereference CurrentUser and use its
    // connection.
    ASSERT_TRUE(session().CurrentUser && session().CurrentUser->Connected);
    EXPECT_EQ(session().employeeCode(), QStringLiteral("ADMIN"));
    EXPECT_EQ(session().CurrentUser->Employeename, QStringLiteral("ADMINISTRATOR, SYSTEM"));
    EXPECT_TRUE(session().CurrentUser->checkusersettings);
    EXPECT_EQ(session().connection().commandTimeout(), 120);
    EXPECT_EQ(session().ZevororozTypeRights, QStringLiteral("A"));
    EXPECT_EQ(hospital().HospitalName, QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
    EXPECT_EQ(hospital().ClientName, QStringLiteral("DEMO"));
    EXPECT_EQ(hospital().MinimumOrAverageMode, 1);
    EXPECT_DOUBLE_EQ(hospital().VATRate, 12);
    EXPECT_TRUE(session().LoginDate.isValid());
    EXPECT_EQ(reportEngine().PDFCreator, nullptr); // switch 62 is off in the demo data
    EXPECT_TRUE(rights().isPOTransaction);
    EXPECT_TRUE(rights().isStockCard);
    EXPECT_TRUE(hospital().InvSwitches.Switch13());
    EXPECT_EQ(DefaultEmployee().ReceivingOfficer, QStringLiteral("GARCIA, PEDRO SANTOS"));
    EXPECT_EQ(DefaultEmployee().ValidatingOfficerID, QStringLiteral("E0001"));

    auto *main = qobject_cast<frmInvMain *>(WindowRegistry::existing(QStringLiteral("frmInvMain")));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    // The label puts five blanks before the name, and the comparison is exact.
    EXPECT_EQ(main->sbEmployee->text(), QStringLiteral("     ADMINISTRATOR, SYSTEM"));
    // The splash is still registered when Main returns, because the events that close it have not
    // run yet.
    EXPECT_NE(WindowRegistry::existing(QStringLiteral("frmWelcome")), nullptr);
}

// Shown before the event loop runs, the splash runs the events waiting for it; one of them may
// wait in a loop of its own (a message box of the first checks) past the splash's half second.
// The splash closes and goes only once its show is over, never inside it.
TEST_F(StartupTest, SplashOutlivesAMessageBoxReadWhileItIsShown)
{
    // A message box the user reads for 0.7 s, opened by an event that waits when the splash is
    // shown.
    struct BoxWhileShown : QObject {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Installed on the application, the filter sees the events of other objects too, so
            // the event type and the object name pick out the splash. Once splash is set, later
            // show events are passed over.
            if (event->type() == QEvent::Show && !splash &&
                watched->objectName() == QLatin1String("frmWelcome")) {
                splash = watched;
                // The splash may be destroyed at any time after this, so the moment is recorded by
                // copying starting: true means it went while Main was still running.
                connect(watched, &QObject::destroyed, this, [this] { goneWhileStarting = starting; });
                // A zero timer does not run here but waits in the queue, so the nested loop opens
                // when the splash processes its waiting events. Its 700 ms outlast the splash's
                // 500 ms, which puts the splash's own timeout inside the nested loop.
                QTimer::singleShot(0, [] {
                    QEventLoop box;
                    QTimer::singleShot(700, &box, &QEventLoop::quit);
                    box.exec();
                });
            }
            return false;
        }
        QPointer<QObject> splash;
        bool starting = true;
        bool goneWhileStarting = false;
    } box;
    qApp->installEventFilter(&box);
    // Declared after box, the guard runs before box is destroyed, also when an assertion leaves
    // the test early.
    const auto removeFilter = qScopeGuard([&box] { qApp->removeEventFilter(&box); });

    ScriptedMessages msgs;
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    // Main has returned, so a splash destroyed from here on is gone in good order and no longer
    // sets goneWhileStarting to true.
    box.starting = false;
    ASSERT_TRUE(session().CurrentUser->Connected);
    EXPECT_FALSE(box.goneWhileStarting);
    // The splash must still be there at this point; otherwise the wait below would succeed at once
    // and show nothing.
    ASSERT_TRUE(box.splash);
    // The main loop closes it.
    EXPECT_TRUE(QTest::qWaitFor([&box] { return box.splash.isNull(); }, 5000));
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmWelcome")), nullptr);
    EXPECT_TRUE(WindowRegistry::existing(QStringLiteral("frmInvMain"))->isVisible());
}

// With no tries the handler presses cancel at once. The user object remains, but unconnected and
// without a connection, so a caller must test Connected before it asks for data.
TEST_F(StartupTest, CancelledLoginEndsQuietly)
{
    ScriptedMessages msgs; // no message may appear
    answerLogin({});
    start();
    ASSERT_TRUE(session().CurrentUser);
    EXPECT_FALSE(session().CurrentUser->Connected);
    EXPECT_EQ(session().CurrentUser->SQLConnection(), nullptr);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmTemp")), nullptr);
    EXPECT_TRUE(session().employeeCode().isEmpty());
}

// The database opens while the start builds its windows: a failure to open is still the one
// message, before any login, and leaves no window behind.
TEST_F(StartupTest, DatabaseThatCannotBeOpenedIsReportedAndNoWindowStays)
{
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Critical, QStringLiteral("Cannot create the folder /dev/null/zev."),
                QStringLiteral("Login"));
    answerLogin({{QStringLiteral("admin"), QStringLiteral("ADMIN")}});
    // Main is called directly because start would set the working database. /dev/null is not a
    // folder, so no folder can be made below it, whatever rights the test runs with.
    Main([](clsCurrentUser &u) {
        u.setConnectionSetting(QStringLiteral("/dev/null/zev/zevororoz.db"));
    });
    EXPECT_FALSE(session().CurrentUser->Connected);
    // The handler had a valid login ready, so a count of 0 shows that the failure ended the start
    // before the dialog was answered.
    EXPECT_EQ(loginTries, 0);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmTemp")), nullptr);
}

// The start looks for the other copy while it reads the user's rows; the answer still stops
// the main window at its load, after the login.
TEST_F(StartupTest, SecondCopyIsRefusedAfterTheLoginWhenTheHospitalAsksForOne)
{
    // Declared before the lock, the folder is destroyed after it, so the lock is released while
    // its file's folder still exists.
    QTemporaryDir lockDir;
    const QString lockPath = lockDir.filePath(QStringLiteral("copy.lock"));
    frmInvMain::setCopyLockFile(lockPath);
    int ended = 0;
    // The counter takes the place of ending the program, so the test process lives on and can
    // check that the request came exactly once.
    frmInvMain::EndProgram = [&ended] { ++ended; };
    // The lock path and EndProgram are static and would reach later tests. The guard also keeps
    // EndProgram from holding a reference to the dead local ended.
    const auto restore = qScopeGuard([] {
        frmInvMain::setCopyLockFile(QString());
        frmInvMain::EndProgram = nullptr;
    });
    // This lock plays the running copy. A wait of 0 means that tryLock answers at once, and it
    // must succeed or the test would prove nothing.
    QLockFile running(lockPath);
    ASSERT_TRUE(running.tryLock(0));
    db.conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsLoadProgram = 1"));

    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, QStringLiteral("Zevororoz program is Already Loaded"),
                QStringLiteral("MESSAGE"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    EXPECT_EQ(loginTries, 1);
    EXPECT_EQ(ended, 1);
    QWidget *main = WindowRegistry::existing(QStringLiteral("frmInvMain"));
    // A main window may have been made before the refusal, so both a missing window and a hidden
    // one are accepted.
    EXPECT_TRUE(!main || !main->isVisible());
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmTemp")), nullptr);
}

// Another copy of the program on the machine (a user's, a test run beside this one or in another
// checkout) holds its lock in the machine's temp folder; a test's start has a lock of its own.
TEST_F(StartupTest, CopyRunningElsewhereOnTheMachineLeavesTheTestsStartAlone)
{
    // The user name is taken from USER and, where that is not set, from USERNAME, to build the
    // file name of the lock in the machine's temp folder.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    QLockFile elsewhere(
        QDir(machineTempPath()).filePath(QStringLiteral("zevororoz-%1.lock").arg(user)));
    // Held by a copy running now serves as well.
    elsewhere.tryLock(0);
    db.conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsLoadProgram = 1"));

    ScriptedMessages msgs; // no "Already Loaded"
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    QWidget *main = WindowRegistry::existing(QStringLiteral("frmInvMain"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
}

// A second run in one process (the tests) must find nothing of the first.
TEST_F(StartupTest, ResetLeavesNothingOfTheLastRun)
{
    ScriptedMessages msgs;
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    ASSERT_TRUE(session().CurrentUser && session().CurrentUser->Connected);
    ASSERT_FALSE(workstation().DefaultLocation.isEmpty()); // read by the main window's load
    // The start does not have to set these four, so the test gives them values of its own. Without
    // that, the checks after the reset could pass on values that had never changed.
    reportEngine().ExportReport = true;
    reportEngine().MasterInvListMode = 2;
    handOver().LookupResult = QStringLiteral("I1");
    handOver().NeedsRefresh = true;
    WindowRegistry::reset();

    resetProgramState();
    EXPECT_FALSE(session().CurrentUser);
    EXPECT_FALSE(session().ShellObject);
    EXPECT_TRUE(session().employeeCode().isEmpty());
    EXPECT_TRUE(session().ZevororozTypeRights.isEmpty());
    EXPECT_FALSE(session().LoginDate.isValid());
    EXPECT_TRUE(hospital().HospitalName.isEmpty());
    EXPECT_TRUE(hospital().ClientName.isEmpty());
    EXPECT_EQ(hospital().MinimumOrAverageMode, 0);
    EXPECT_FALSE(hospital().InvSwitches.Switch13());
    EXPECT_FALSE(rights().isPOTransaction);
    EXPECT_FALSE(rights().isStockCard);
    EXPECT_TRUE(workstation().DefaultLocation.isEmpty());
    EXPECT_FALSE(reportEngine().ExportReport);
    EXPECT_EQ(reportEngine().MasterInvListMode, 0);
    EXPECT_FALSE(handOver().LookupResult.isValid());
    EXPECT_FALSE(handOver().NeedsRefresh);
    EXPECT_TRUE(DefaultEmployee().ReceivingOfficer.isEmpty());
}

TEST_F(StartupTest, WrongPasswordIsRefusedAndTheUserTriesAgain)
{
    ScriptedMessages msgs;
    // The wrong password and the unknown ID get the same text, so the message does not tell
    // whether an ID exists.
    const QString refused = QStringLiteral("Invalid user ID or password. Please try again.");
    msgs.expect(MsgIcon::Exclamation, refused, QStringLiteral("Login"))
        .expect(MsgIcon::Exclamation, refused, QStringLiteral("Login"));
    // Passwords are case-sensitive; an unknown user is refused the same way.
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("admin")},
                 {QStringLiteral("NOBODY"), QStringLiteral("ADMIN")},
                 {QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    EXPECT_EQ(loginTries, 3);
    EXPECT_TRUE(session().CurrentUser->Connected);
    // No message may repeat what was typed: the search ignores case, so it finds the ID and either
    // spelling of the password.
    for (const MessageRequest &m : msgs.shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("admin"), Qt::CaseInsensitive));
}

// Without its row the hospital keeps its default values, two empty names and mode 0, and the main
// window is still made.
TEST_F(StartupTest, MissingHospitalRowIsReportedAndTheStartGoesOn)
{
    db.conn().execute(QStringLiteral("DELETE FROM tbHospitalInfo"));
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, QStringLiteral("No Hospital information found."),
                QStringLiteral("Zevororoz"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    EXPECT_TRUE(hospital().ClientName.isEmpty());
    EXPECT_TRUE(hospital().HospitalName.isEmpty());
    EXPECT_EQ(hospital().MinimumOrAverageMode, 0);
    EXPECT_NE(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
}

TEST_F(StartupTest, InventoryTypeRightFollowsTheLoggedInUsersDepartment)
{
    struct Case {
        QString id;
        QString right;
    };
    // The blank after the 4 is the point of this user: the department must match exactly, so "4 "
    // gives no right although CLERK, in department 4, gets A.
    addUser(QStringLiteral("PADDED"), QStringLiteral("4 "));
    addUser(QStringLiteral("NODEPT"), QVariant());
    const QList<Case> cases{{QStringLiteral("CLERK"), QStringLiteral("A")},
                            {QStringLiteral("SUPER"), QString()},
                            {QStringLiteral("PADDED"), QString()},
                            {QStringLiteral("NODEPT"), QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // Each case is a start of its own. Without the reset, the right A of CLERK could still be
        // there when SUPER is checked for an empty one.
        resetProgramState();
        WindowRegistry::reset();
        registerMainWindows();
        const QString pwd = c.id == QLatin1String("CLERK") || c.id == QLatin1String("SUPER")
                                ? c.id
                                : QStringLiteral("pw");
        answerLogin({{c.id, pwd}});
        start();
        ASSERT_TRUE(session().CurrentUser->Connected);
        EXPECT_EQ(session().ZevororozTypeRights, c.right);
    }
}

TEST_F(StartupTest, SwitchSixtyTwoMakesThePdfPrinter)
{
    // The switch is changed before the start, because the PDF printer is made while the program
    // starts.
    db.conn().execute(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 1 WHERE IDKey = '62'"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    ASSERT_NE(reportEngine().PDFCreator, nullptr);
    EXPECT_TRUE(reportEngine().PDFCreator->folder.endsWith(QStringLiteral("PDF")));
}

TEST_F(StartupTest, FailedEventRollsItsTransactionBackAndTheProgramGoesOn)
{
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    Connection &conn = session().connection();
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Exclamation,
                QStringLiteral("Disk full\r\nin prjStockroom.frmTest.cmdSave_Click at line 102"),
                QStringLiteral("Application Error"));
    // Each p.line call replaces the current line number, so the error thrown after line(102) is
    // reported at 102 and not at 100. The exception does not leave runEvent, or the checks below
    // would not be reached.
    runEvent(QStringLiteral("prjStockroom.frmTest.cmdSave_Click"), [&](Proc &p) {
        p.line(100);
        conn.BeginTrans();
        conn.execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('900', 1)"));
        p.line(102);
        throw DbError(QStringLiteral("Disk full"));
    });
    EXPECT_EQ(conn.transactionDepth(), 0);
    // The inserted row carries KeyValue 1, so the switch would read as on if the insert had
    // survived the rollback.
    EXPECT_FALSE(IsSwitchOn(conn, QStringLiteral("900")));
    EXPECT_TRUE(WindowRegistry::existing(QStringLiteral("frmInvMain"))->isVisible());
}

TEST_F(StartupTest, OptionalHospitalColumnIsReadOnlyWhereTheDatabaseHasIt)
{
    db.conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET isAllowChangeSupplierPREntry = 1"));
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    EXPECT_TRUE(hospital().isAllowChangeSupplierPREntry);

    // The first start has left the flag true. Only after a reset does a false flag show that the
    // second start did not read it.
    resetProgramState();
    WindowRegistry::reset();
    registerMainWindows();
    db.conn().execute(
        QStringLiteral("ALTER TABLE tbHospitalInfo DROP COLUMN isAllowChangeSupplierPREntry"));
    ScriptedMessages msgs;
    answerLogin({{QStringLiteral("ADMIN"), QStringLiteral("ADMIN")}});
    start();
    EXPECT_TRUE(session().CurrentUser->Connected);
    EXPECT_FALSE(hospital().isAllowChangeSupplierPREntry);
    // The missing column costs only its own flag; the rest of the hospital row is still read.
    EXPECT_EQ(hospital().ClientName, QStringLiteral("DEMO"));
}
