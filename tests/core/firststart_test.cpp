/*
 * Starts the whole program on a temporary database and checks which dialog opens, who ends up
 * logged in and what is stored. A test first calls answer, which installs a handler that fills in
 * and clicks the modal dialogs, and then start, which runs Main; the dialogs open during that
 * call, so the order matters. The outcome is read from the recorded dialog names, the session, the
 * window registry and the test's own connection. These are shared by the whole process, so a
 * second start within one test needs reset first.
 */
#include "core/databasesetup.h"
#include "core/hospital.h"
#include "core/modzevororoz.h"
#include "core/programstate.h"
#include "core/session.h"
#include "mainwindow/registration.h"
#include "platform/db/schemarunner.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/firstadministratordialog.h"
#include "platform/login/frmlogin.h"
#include "platform/login/passwords.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// What is typed into a dialog. Only the administrator's dialog uses confirm; entries for the login
// dialog leave it empty.
struct Entry {
    QString userId;
    QString password;
    QString confirm;
};

// Shown at a start on a database that has no hospital row, so tests that get past the login on
// such a database have to script it.
const QString kNoHospital = QStringLiteral("No Hospital information found.");

// The first start of the program on a database, as the program's own start configures it.
class FirstStartTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        resetProgramState();
    }
    // Puts the process back to the state before a start. The main windows are registered again
    // because the registry has just been emptied, and dialogs is cleared so that it lists only
    // those of the next start.
    void reset()
    {
        resetProgramState();
        WindowRegistry::reset();
        registerMainWindows();
        dialogs.clear();
    }

    // Starts the program on `setting` (the workstation's own setting when empty).
    void start(const QString &setting, bool demoOption = false)
    {
        Main([setting, demoOption](clsCurrentUser &u) {
            // An empty setting is not passed on, so the user object keeps the one it finds for
            // itself; this is how the embedded default database is reached.
            if (!setting.isEmpty())
                u.setConnectionSetting(setting);
            setUpProgramLogin(u, demoOption);
        });
    }

    // Answers the first dialog shown: the administrator's dialog with each entry in turn (then
    // Cancel), or the login dialog with `login` (then Cancel). Records which dialog it was.
    void answer(QList<Entry> entries, std::optional<Entry> login = std::nullopt)
    {
        // The handler outlives this call, so entries and login are captured by value.
        ModalRunner::setHandler([this, entries, login](QDialog &dlg) {
            // Recorded before any answer is given, so a dialog that is then cancelled counts as
            // shown too.
            dialogs << dlg.objectName();
            if (auto *admin = qobject_cast<FirstAdministratorDialog *>(&dlg)) {
                for (const Entry &e : entries) {
                    admin->txtUserID->setText(e.userId);
                    admin->txtPassword->setText(e.password);
                    admin->txtConfirm->setText(e.confirm);
                    admin->cmdOK->click();
                    // A refused entry leaves the same dialog open with its result not yet
                    // Accepted, so the next entry is typed into it and dialogs still gets one
                    // name.
                    if (admin->result() == QDialog::Accepted)
                        return int(QDialog::Accepted);
                }
                // Reached when the entries have run out, or at once when the list is empty.
                admin->cmdCancel->click();
                return admin->result();
            }
            auto *loginDialog = qobject_cast<frmLogin *>(&dlg);
            if (loginDialog && login) {
                loginDialog->txtUserID->setText(login->userId);
                loginDialog->txtPassword->setText(login->password);
                loginDialog->cmdOK->click();
                if (loginDialog->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
            }
            // Closes a login that was refused or had no entry, and a dialog of some other kind, so
            // that a start cannot hang waiting for input.
            dlg.reject();
            return int(QDialog::Rejected);
        });
    }

    // The table name is joined into the SQL as it stands, which lets it carry a schema prefix such
    // as PASSWORD. It is meant for the fixed names in these tests.
    static int count(Connection &c, const QString &table)
    {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    // Object names of the dialogs shown since the last reset, in the order they opened.
    QStringList dialogs;
};

} // namespace

TEST_F(FirstStartTest, NewDatabaseAsksForTheAdministratorOnceAndLogsInAsThem)
{
    TestDatabase db(TestDatabase::Empty);
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, kNoHospital, QStringLiteral("Zevororoz"));
    // The blanks around the user ID are deliberate: the session and the stored rights must hold
    // "BOSS" without them.
    answer({{QStringLiteral(" BOSS "), QStringLiteral("s3cret"), QStringLiteral("s3cret")}});
    start(db.setting());

    EXPECT_EQ(dialogs, QStringList{QStringLiteral("FirstAdministratorDialog")});
    // ASSERT, not EXPECT, because the lines below follow the CurrentUser pointer.
    ASSERT_TRUE(session().CurrentUser && session().CurrentUser->Connected);
    EXPECT_EQ(session().employeeCode(), QStringLiteral("BOSS"));
    EXPECT_TRUE(session().CurrentUser->checkusersettings);
    EXPECT_EQ(session().ZevororozTypeRights, QStringLiteral("A"));
    EXPECT_NE(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);

    Connection &c = db.conn();
    const Recordset user = c.query(QStringLiteral(
        "SELECT Password, DepartmentID, Right_Code1, Right_Code2 FROM PASSWORD.tbPasswordMain"));
    ASSERT_EQ(user.RecordCount(), 1);
    // The password is stored enciphered, so it is compared with the enciphered form of what was
    // typed.
    EXPECT_EQ(user.text(QStringLiteral("Password")), encipherPassword(QStringLiteral("s3cret")));
    EXPECT_EQ(user.text(QStringLiteral("DepartmentID")), QStringLiteral("00"));
    EXPECT_EQ(user.text(QStringLiteral("Right_Code1")) + user.text(QStringLiteral("Right_Code2")),
              QStringLiteral("AS"));
    // Every right of both rights tables, and no demo data beside the administrator.
    for (const QString &table :
         {QStringLiteral("tbInvUserSettings"), QStringLiteral("tbInvUserSettingsReport")}) {
        const Recordset rights =
            c.query(QStringLiteral("SELECT * FROM %1 WHERE UserID = 'BOSS'").arg(table));
        ASSERT_EQ(rights.RecordCount(), 1) << table.toStdString();
        // Walks over the columns the table really has, so a right added to the schema later is
        // checked without a change here. UserID and POSuffix are left out because they are not
        // on/off rights. The names are compared without regard to case, as PostgreSQL folds
        // unquoted names to lower case.
        for (const QString &field : rights.fields()) {
            if (field.compare(QLatin1String("UserID"), Qt::CaseInsensitive) != 0 &&
                field.compare(QLatin1String("POSuffix"), Qt::CaseInsensitive) != 0) {
                EXPECT_EQ(rights.integer(field), 1)
                    << table.toStdString() << "." << field.toStdString();
            }
        }
    }
    // The database still has no hospital after the first start, which is why the second start
    // below shows the same message again.
    EXPECT_EQ(count(c, QStringLiteral("tbHospitalInfo")), 0);
    EXPECT_EQ(count(c, QStringLiteral("tbInvLocation")), 0);

    // The next start asks for a login, and the administrator's password opens it.
    reset();
    msgs.expect(MsgIcon::Information, kNoHospital, QStringLiteral("Zevororoz"));
    // The ID is typed in lower case and must still find BOSS. The empty entry list means that an
    // administrator's dialog, if one came up by mistake, would be cancelled and show in dialogs.
    answer({}, Entry{QStringLiteral("boss"), QStringLiteral("s3cret"), {}});
    start(db.setting());
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("frmLogin")});
    EXPECT_TRUE(session().CurrentUser->Connected);
    EXPECT_EQ(count(c, QStringLiteral("PASSWORD.tbPasswordMain")), 1);
}

TEST_F(FirstStartTest, EntriesAreCheckedAndCancellingEndsQuietlyWithNothingStored)
{
    TestDatabase db(TestDatabase::Empty);
    const QString title = QStringLiteral("Administrator");
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Exclamation, QStringLiteral("Please enter the administrator's user ID."),
                title)
        .expect(MsgIcon::Exclamation, QStringLiteral("Please enter a password."), title)
        .expect(MsgIcon::Exclamation,
                QStringLiteral("The two passwords do not match. Please enter them again."), title)
        .expect(MsgIcon::Exclamation,
                QStringLiteral("The two passwords do not match. Please enter them again."), title);
    // Each entry fails one check, in the order of the scripted messages: an ID of blanks only, no
    // password, a confirmation that differs only in case, and an empty confirmation. After the
    // fourth the handler presses Cancel.
    answer({{QStringLiteral("  "), QStringLiteral("pw"), QStringLiteral("pw")},
            {QStringLiteral("BOSS"), QString(), QString()},
            {QStringLiteral("BOSS"), QStringLiteral("pw"), QStringLiteral("PW")},
            {QStringLiteral("BOSS"), QStringLiteral("pw"), QString()}});
    start(db.setting());

    EXPECT_EQ(dialogs, QStringList{QStringLiteral("FirstAdministratorDialog")});
    // Cancelling leaves a user object in the session, but one that is not connected and has no SQL
    // connection.
    ASSERT_TRUE(session().CurrentUser);
    EXPECT_FALSE(session().CurrentUser->Connected);
    EXPECT_EQ(session().CurrentUser->SQLConnection(), nullptr);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
    // Counted over the test's own connection, since the program has none after the cancel.
    EXPECT_EQ(count(db.conn(), QStringLiteral("PASSWORD.tbPasswordMain")), 0);
    EXPECT_EQ(count(db.conn(), QStringLiteral("tbInvUserSettings")), 0);
    EXPECT_EQ(count(db.conn(), QStringLiteral("tbInvUserSettingsReport")), 0);

    // Without an administrator the next start asks again.
    reset();
    answer({});
    start(db.setting());
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("FirstAdministratorDialog")});
}

TEST_F(FirstStartTest, DemoDataGoesOnlyIntoTheEmbeddedDefaultOrWhereAskedFor)
{
    // One way of starting, with demo telling both whether demo data is expected and, through it,
    // which dialog must open.
    struct Case {
        const char *name;
        bool defaultDatabase;
        bool demoOption;
        bool demo;
    };
    const Case cases[] = {
        {"a database named in the settings", false, false, false},
        {"a database named in the settings, --demo", false, true, true},
        {"the embedded default database", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Skips this case only; GTEST_SKIP would leave the test and lose the cases that do apply
        // to PostgreSQL.
        if (c.defaultDatabase && TestDatabase::onPostgres())
            continue; // the embedded default is SQLite; the SQLite pass covers it
        reset();
        QTemporaryDir home;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        // Sends the embedded database to a temporary directory, so the test neither reads nor
        // creates one in the real data directory of whoever runs it.
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        std::unique_ptr<TestDatabase> db;
        if (!c.defaultDatabase)
            db = std::make_unique<TestDatabase>(TestDatabase::Empty);

        ScriptedMessages msgs;
        // One answer serves both outcomes. With demo data the login dialog accepts ADMIN; without
        // it the administrator's dialog gets no entries and is cancelled, so Connected equals
        // c.demo.
        answer({}, Entry{QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), {}});
        start(db ? db->setting() : QString(), c.demoOption);
        qputenv("XDG_DATA_HOME", oldData);

        EXPECT_EQ(dialogs, QStringList{c.demo ? QStringLiteral("frmLogin")
                                              : QStringLiteral("FirstAdministratorDialog")});
        EXPECT_EQ(session().CurrentUser->Connected, c.demo);
        if (c.defaultDatabase) {
            EXPECT_TRUE(QFile::exists(
                home.filePath(QStringLiteral("ZevororozTests/ZevororozTests/zevororoz.db"))));
        }
        if (c.demo) {
            EXPECT_EQ(hospital().HospitalName, QStringLiteral("ST. AGATHA GENERAL HOSPITAL"));
        }
        // Done while the database and the temporary directory still exist, since both are
        // destroyed at the end of this pass.
        resetProgramState();
    }
}

// A workstation whose database login may only read and write rows, on a shared server.
TEST_F(FirstStartTest, WorkstationWithoutTheRightToChangeTablesStartsOnAnUpToDateDatabase)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite file has no database logins";
    TestDatabase db(TestDatabase::Demo);
    ScriptedMessages msgs;
    answer({}, Entry{QStringLiteral("CLERK"), QStringLiteral("CLERK"), {}});
    // The demo database needs no upgrade, so a login that may not alter tables is enough to start.
    start(db.rowsOnlySetting());
    EXPECT_TRUE(session().CurrentUser->Connected);
    EXPECT_NE(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
}

TEST_F(FirstStartTest, WorkstationWithoutTheRightsToUpgradeIsToldAndDoesNotStart)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite file has no database logins";
    TestDatabase db(TestDatabase::Empty);
    // Brings the database only part of the way; the assertion below makes sure that some schema
    // files are still due, without which the test would prove nothing.
    SchemaRunner(db.conn()).upgrade(QStringLiteral(":/schema"), 1);
    const QStringList due = SchemaRunner(db.conn()).dueFiles(QStringLiteral(":/schema"));
    ASSERT_FALSE(due.isEmpty());

    // Records messages instead of scripting them, because the text contains the list of due files
    // and is checked by its parts.
    RecordedMessages recorder;
    answer({}, Entry{QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), {}});
    start(db.rowsOnlySetting());

    // The start stops before the login, so the answer prepared above is not used.
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_FALSE(session().CurrentUser->Connected);
    EXPECT_EQ(WindowRegistry::existing(QStringLiteral("frmInvMain")), nullptr);
    // Must hold before shown()[0] is read below.
    ASSERT_EQ(recorder.shown().size(), 1);
    EXPECT_EQ(recorder.shown()[0].icon, MsgIcon::Critical);
    EXPECT_EQ(recorder.shown()[0].title, QStringLiteral("Login"));
    const QString text = recorder.shown()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Not applied yet: ") + due.join(QStringLiteral(", "))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("An administrator whose database login may change "
                                             "the tables must start the program once")))
        << text.toStdString();
    // The same files are still due, so the refused start applied none of them.
    EXPECT_EQ(SchemaRunner(db.conn()).dueFiles(QStringLiteral(":/schema")), due);
}
