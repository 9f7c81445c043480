/*
 * Drives the session-wide core state through its loaders: user rights, employee lookup, the user
 * log, workstation settings, server date, catalogue probes and report paths. The loaders leave
 * their results in shared objects reached through rights(), hospital(), workstation() and
 * session(), so a test first arranges rows or files, then calls the loader, then reads the object.
 * Tests built on LoggedInTest work on the connection from conn(). The two plain tests have no such
 * fixture and put back the shared settings file, client name and program folder themselves.
 */
#include "core/clsemployee.h"
#include "core/dates.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportfiles.h"
#include "core/schemaprobes.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "platform/settings/settingsstore.h"
#include "support/fixedclock.h"
#include "support/loggedin.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace
{

// Gives user U1 one row in each of the two rights tables. The tests then vary the surroundings or
// the rows and load again.
class RightsTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the lines below need its connection and dereference the
        // current user.
        LoggedInTest::SetUp();
        session().CurrentUser->EmployeeCode = QStringLiteral("U1");
        // Nearly every right is stored as 1, so one that loads as false was held back by a
        // condition and not by its column. isPODelete is NULL to show that NULL counts as no
        // right.
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvUserSettings (UserID, isPOTransaction, isPODelete, isBuildMenus, "
            "isRRAdjust, PPMPAllocation, isRO, isRIVPost, InpatientVA, isHMORates) "
            "VALUES ('U1', 1, NULL, 1, 1, 1, 1, 1, 1, 1)"));
        conn().execute(QStringLiteral("INSERT INTO tbInvUserSettingsReport (UserID, isStockCard, "
                                      "isDOHRep) VALUES ('U1', 1, 0)"));
    }
    // Deleting before inserting leaves one row per key, whether or not the key was there before.
    // Only the table changes: a test must reload hospital().InvSwitches before the new value
    // counts.
    void setSwitch(const char *key, int value)
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{QStringLiteral("k"), QLatin1String(key)}});
        conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{QStringLiteral("k"), QLatin1String(key)}, {QStringLiteral("v"), value}});
    }
};

} // namespace

// The same U1 row is loaded under three client names. Since its columns never change, each
// difference in the results comes from the client name, the government flag or the switches.
TEST_F(RightsTest, PlainRightsLoadAndConditionalOnesNeedTheirCondition)
{
    hospital().ClientName = QStringLiteral("DEMO");
    loadUserRights(conn());
    LoadReportRights(conn());
    EXPECT_TRUE(rights().isPOTransaction);
    EXPECT_FALSE(rights().isPODelete); // NULL
    EXPECT_FALSE(rights().isBuildMenus);
    EXPECT_FALSE(rights().isRRAdjust);
    EXPECT_FALSE(rights().PPMPAllocation);
    EXPECT_FALSE(rights().isRO);
    EXPECT_TRUE(rights().isRIVPost);
    EXPECT_FALSE(rights().InpatientVA);
    EXPECT_FALSE(rights().isHMORates);
    EXPECT_TRUE(rights().isStockCard);
    EXPECT_FALSE(rights().isDOHRep);

    hospital().ClientName = QStringLiteral("QZKWJ");
    // The update covers a hospital row that exists, and the insert adds one only when the table is
    // empty, so the flag is 'Y' either way.
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'"));
    conn().execute(
        QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) "
                       "SELECT 'Y' WHERE NOT EXISTS (SELECT 1 FROM PATIENT_DATA.tbHospitalInfo)"));
    setSwitch("103", 1);
    setSwitch("237", 1);
    // Switches come before rights here, because the rights load is meant to see 103 and 237 as
    // just stored.
    hospital().InvSwitches.load(conn());
    loadUserRights(conn());
    EXPECT_TRUE(rights().isBuildMenus);
    EXPECT_TRUE(rights().PPMPAllocation);
    EXPECT_FALSE(rights().isRO); // switch 237 keeps request orders out
    EXPECT_TRUE(rights().InpatientVA);
    EXPECT_FALSE(rights().isHMORates);

    // The switches and the government flag from the previous step still hold; only the name
    // changes.
    hospital().ClientName = QStringLiteral("QLTX");
    loadUserRights(conn());
    EXPECT_TRUE(rights().isRRAdjust);
}

TEST_F(RightsTest, AReloadAfterTheRowWasDeletedLeavesNoRight)
{
    loadUserRights(conn());
    LoadReportRights(conn());
    // Proves the right was held first; otherwise the false results below would also pass if
    // nothing had ever loaded.
    ASSERT_TRUE(rights().isPOTransaction);
    conn().execute(QStringLiteral("DELETE FROM tbInvUserSettings WHERE UserID = 'U1'"));
    conn().execute(QStringLiteral("DELETE FROM tbInvUserSettingsReport WHERE UserID = 'U1'"));
    // With no row to read, the load must still reset the shared rights, or U1 would keep those of
    // the earlier load.
    loadUserRights(conn());
    LoadReportRights(conn());
    EXPECT_FALSE(rights().isPOTransaction);
    EXPECT_FALSE(rights().isStockCard);
}

TEST_F(RightsTest, OptionalColumnsMayBeMissingButPlainOnesMayNot)
{
    conn().execute(QStringLiteral("ALTER TABLE tbInvUserSettings DROP COLUMN isRIVPost"));
    // This load passes without isRIVPost, so the failure further down can only come from the
    // second dropped column.
    loadUserRights(conn());
    EXPECT_FALSE(rights().isRIVPost);
    EXPECT_TRUE(rights().isPOTransaction);

    conn().execute(QStringLiteral("ALTER TABLE tbInvUserSettings DROP COLUMN isRIVDelete"));
    try {
        loadUserRights(conn());
        FAIL() << "a missing plain right column must stop the load";
    } catch (const AppError &e) {
        // The expected text stops just before the line number, so that number may change without
        // breaking the test.
        EXPECT_TRUE(
            e.text().contains(QStringLiteral("in prjStockroom.modTools.loadUserRights at line ")));
    }
}

using EmployeeTest = LoggedInTest;

// One object is used throughout on purpose: what a search leaves behind from the one before is
// part of what is checked.
TEST_F(EmployeeTest, SearchesFillAndClearTheirOwnFields)
{
    clsEmployee e;
    ASSERT_TRUE(e.Search(QStringLiteral("e0004")));
    EXPECT_EQ(e.EmployeeID, QStringLiteral("e0004")); // as typed
    EXPECT_EQ(e.CompleteName, QStringLiteral("O'BRIEN, PATRICK"));
    EXPECT_EQ(e.LastName, QStringLiteral("O'BRIEN"));

    EXPECT_FALSE(e.Search2(QStringLiteral("NOBODY")));
    EXPECT_TRUE(e.CompleteName.isEmpty());
    EXPECT_TRUE(e.EmployeeID.isEmpty());
    // Search2 cleared the name and the ID but does not touch LastName, which still holds the value
    // from Search. The failed Search below is what empties it.
    EXPECT_EQ(e.LastName, QStringLiteral("O'BRIEN"));

    // An inactive employee is found only by the search over everyone.
    EXPECT_FALSE(e.Search(QStringLiteral("E0005")));
    EXPECT_TRUE(e.LastName.isEmpty());
    EXPECT_TRUE(e.Search2(QStringLiteral("E0005")));
    EXPECT_EQ(e.CompleteName, QStringLiteral("TORRES, RAMON DIAZ"));
    EXPECT_TRUE(e.ReceivingOfficer.isEmpty());
}

TEST_F(EmployeeTest, DefaultOfficersComeFromTheHospitalRow)
{
    conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET ReceivingOfficerID = NULL"));
    clsEmployee e;
    e.GetDefaultEmployee();
    EXPECT_TRUE(e.ReceivingOfficer.isEmpty());
    // A missing receiving officer must not stop the validating officer from being looked up: E0001
    // still resolves to a name.
    EXPECT_EQ(e.ValidatingOfficerID, QStringLiteral("E0001"));
    EXPECT_EQ(e.ValidatingOfficer, QStringLiteral("REYES, ANA LIM"));
}

using UserLogTest = LoggedInTest;

TEST_F(UserLogTest, EntriesKeepTheirTextAndFollowTheCallersTransaction)
{
    // Ordering by LogID returns entries in the order they were saved, which the row-by-row checks
    // below rely on.
    const auto entries = [this] {
        return conn().query(QStringLiteral("SELECT EmployeeCode, Module, Remarks, TransDate "
                                           "FROM tbInvUserLog ORDER BY LogID"));
    };
    SaveUserLog(QStringLiteral("Login User : ADMINISTRATOR, SYSTEM"));
    conn().BeginTrans();
    // Written inside the transaction, so the rollback removes it: three saves leave two rows.
    SaveUserLog(QStringLiteral("Deleted PO.  PO# : 123"));
    conn().RollbackTrans();
    SaveUserLog(QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : O'HARA  "));

    Recordset rs = entries();
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.text(QStringLiteral("EmployeeCode")), QStringLiteral("ADMIN"));
    EXPECT_EQ(rs.text(QStringLiteral("Module")), QStringLiteral("Zevororoz"));
    EXPECT_TRUE(rs.dateTime(QStringLiteral("TransDate")).isValid());
    rs.MoveNext();
    // The apostrophe and the two trailing blanks must come back unchanged.
    EXPECT_EQ(rs.text(QStringLiteral("Remarks")),
              QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : O'HARA  "));
}

TEST(LocalSettingsTest, EmptyStoreGivesDefaultsAndBadValuesFallBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ws.ini"));
    // The settings file is shared by the whole process, so the old name is kept and restored on
    // the last line. A fatal assertion added in between would return early and skip that.
    const QString previous = SettingsStore::fileName();
    SettingsStore::useFile(file);

    loadLocalSettings();
    EXPECT_EQ(workstation().DefaultLocation, QStringLiteral("19"));
    EXPECT_DOUBLE_EQ(workstation().InPatientRounding, 0.05);
    EXPECT_DOUBLE_EQ(workstation().DefaultMarkupIn, 60);
    EXPECT_DOUBLE_EQ(workstation().DefaultMarkupOut, 5);
    EXPECT_TRUE(workstation().AutoComputePriceIn);
    EXPECT_FALSE(workstation().ScheduleMonday);
    EXPECT_EQ(GetLocalSetting(QStringLiteral("PDFPrinter"), QStringLiteral("PDFCreator")),
              QStringLiteral("PDFCreator"));
    EXPECT_FALSE(QFile::exists(file)); // reading creates nothing

    // Text that is no number falls back to the default, so "abc" gives 0.05 again; likewise
    // "perhaps" leaves the switch at its default of true.
    SaveLocalSetting(QStringLiteral("InPatientRounding"), QStringLiteral("abc"));
    SaveLocalSetting(QStringLiteral("AutoComputePriceIn"), QStringLiteral("perhaps"));
    SaveLocalSetting(QStringLiteral("Friday"), QStringLiteral("True"));
    SaveLocalSetting(QStringLiteral("DefaultMarkupIn"), settingNumberText(45.5));
    loadLocalSettings();
    EXPECT_DOUBLE_EQ(workstation().InPatientRounding, 0.05);
    EXPECT_TRUE(workstation().AutoComputePriceIn);
    EXPECT_TRUE(workstation().ScheduleFriday);
    EXPECT_DOUBLE_EQ(workstation().DefaultMarkupIn, 45.5);

    saveLocalSettings(QStringLiteral("PDF Printer"), QStringLiteral("1"));
    // Reads the ini file directly, to check key names and raw text apart from the loader. A
    // setting added to the saved group changes the count of 17.
    QSettings written(file, QSettings::IniFormat);
    written.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(written.childKeys().size(), 17);
    EXPECT_EQ(written.value(QStringLiteral("UsePDF")).toString(), QStringLiteral("1"));
    SettingsStore::useFile(previous);
}

using ServerDateTest = LoggedInTest;

TEST_F(ServerDateTest, FallsBackToTodayAndSaysSo)
{
    EXPECT_TRUE(GetServerDate());
    EXPECT_LE(qAbs(session().LoginDate.secsTo(QDateTime::currentDateTime())), 5);
    // A closed connection makes the server query fail. The clock is fixed only now, as the first
    // half compares with the running time.
    conn().database().close();
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    EXPECT_FALSE(GetServerDate());
    // The fallback keeps the day and drops the time: 23:59:59 on 14 March becomes 00:00 of the
    // same day.
    EXPECT_EQ(session().LoginDate, QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
}

using ProbeTest = LoggedInTest;

TEST_F(ProbeTest, ProbesAnswerFromTheDatabasesOwnCatalogue)
{
    conn().execute(QStringLiteral("CREATE VIEW vwProbe AS SELECT ItemID FROM tbInvMaster"));
    EXPECT_TRUE(TableExists(conn(), QStringLiteral("vwProbe")));
    EXPECT_TRUE(TableExists(conn(), QStringLiteral("TBINVMASTER")));
    EXPECT_FALSE(TableExists(conn(), QStringLiteral("tbNothing")));
    EXPECT_TRUE(ColumnExists(conn(), QStringLiteral("tbInvLocation"), QStringLiteral("location")));
    // The column exists in tbInvLocation, so this shows that the probe looks only in the table it
    // is given.
    EXPECT_FALSE(ColumnExists(conn(), QStringLiteral("tbInvSwitch"), QStringLiteral("Location")));

    QHash<QString, qint16> map;
    GetTableColumns(conn(), QStringLiteral("tbInvMaster"), map);
    // Filling the same map again replaces its content: only the two columns of tbInvSwitch remain.
    // Keys are upper case and positions start at 1, so the 0 that QHash gives for an absent key
    // cannot be mistaken for a column.
    GetTableColumns(conn(), QStringLiteral("tbInvSwitch"), map);
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(QStringLiteral("IDKEY")), 1);
    EXPECT_EQ(map.value(QStringLiteral("KEYVALUE")), 2);

    const Recordset rs = conn().query(QStringLiteral("SELECT 'A' AS Status"));
    EXPECT_TRUE(FieldExists(rs, QStringLiteral("status")));
    EXPECT_FALSE(FieldExists(rs, QStringLiteral("state")));
}

TEST(ReportFilesTest, ClientFolderFirstThenReportsThenProgramFolder)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QDir(root).mkpath(QStringLiteral("Reports/GHWZ"));
    // Creates an empty file, as only its existence matters. A failed assertion in here leaves the
    // lambda, not the test.
    const auto touch = [&](const QString &rel) {
        QFile f(QDir(root).filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // RIV.rpt exists at all three levels, PO_Short.rpt only under Reports and Only.rpt only in the
    // root, so each lookup below stops at a different level.
    touch(QStringLiteral("Reports/GHWZ/RIV.rpt"));
    touch(QStringLiteral("Reports/RIV.rpt"));
    touch(QStringLiteral("RIV.rpt"));
    touch(QStringLiteral("Reports/PO_Short.rpt"));
    touch(QStringLiteral("Only.rpt"));
    setProgramFolder(root);

    hospital().ClientName = QStringLiteral("GHWZ");
    EXPECT_EQ(GetReportPath(QStringLiteral("RIV.rpt")),
              root + QStringLiteral("/Reports/GHWZ/RIV.rpt"));
    EXPECT_EQ(GetReportPath(QStringLiteral("PO_Short.rpt")),
              root + QStringLiteral("/Reports/PO_Short.rpt"));
    EXPECT_EQ(GetReportPath(QStringLiteral("Only.rpt")), root + QStringLiteral("/Only.rpt"));
    // A report found nowhere still gets a path in the program folder, so a non-empty result does
    // not prove that the file exists.
    EXPECT_EQ(GetReportPath(QStringLiteral("Missing.rpt")), root + QStringLiteral("/Missing.rpt"));
    hospital().ClientName = QStringLiteral("ghwz"); // the folder name is used exactly as stored
    EXPECT_EQ(GetReportPath(QStringLiteral("RIV.rpt")), root + QStringLiteral("/Reports/RIV.rpt"));
    hospital().ClientName.clear();
    setProgramFolder(QString());

    // With or without a trailing slash on the folder, exactly one separator results.
    EXPECT_EQ(BuildPath(QStringLiteral("/a/"), QStringLiteral("b.rpt")),
              QStringLiteral("/a/b.rpt"));
    EXPECT_EQ(BuildPath(QStringLiteral("/a"), QStringLiteral("b.rpt")), QStringLiteral("/a/b.rpt"));
    EXPECT_EQ(GetBaseName(QStringLiteral("/x/y/rptStockCard.rpt")), QStringLiteral("rptStockCard"));
}
