/*
 * Drives the activity log window and the queries behind it against the logged-in test connection.
 * A test fixes the clock, inserts log rows, opens the window and searches for a user; a click on
 * the user grid, a changed date or Print then fetches that user's entries for the period. The
 * clock has to be fixed before the window loads, because the default period is worked out from
 * that moment. Printing leaves its result in the global CurrentReport, which the print test reads
 * back. The last test skips the window and checks the query plan and row count on a large log.
 */
#include "admin/frmaudittrail.h"
#include "admin/procedures.h"
#include "core/hospital.h"
#include "core/modzevororoz.h"
#include "core/reportfiles.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/procedures.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "support/fixedclock.h"
#include "support/loggedin.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <utility>

namespace
{

// open() must run before search() or remarksShown(), since both dereference w without checking it.
class AuditTrailTest : public LoggedInTest
{
protected:
    // The base class logs in first because the later steps need conn(). Emptying tbInvUserLog
    // comes last, so a test starts with no entries but those it inserts, and exact row lists can
    // be compared.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        loadHospitalInfo(conn());
        conn().execute(QStringLiteral("DELETE FROM tbInvUserLog"));
    }
    // The window and the modeless viewers go while the base class's session still stands.
    // CurrentReport is global, so clearing it keeps one test's report from satisfying the next
    // test's check that Print produced one.
    void TearDown() override
    {
        w.reset();
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        LoggedInTest::TearDown();
    }

    // Form_Load is called by hand and the window is not shown. Calling open() again replaces the
    // window, so references to the earlier one or its controls become invalid.
    frmAuditTrail &open()
    {
        w = std::make_unique<frmAuditTrail>();
        w->Form_Load();
        return *w;
    }
    // The values are bound as parameters, so remarks with an apostrophe such as O'BRIEN need no
    // escaping. The time must match yyyy-MM-dd HH:mm exactly, or fromString yields an invalid
    // date.
    void log(const char *employee, const char *module, const char *remarks, const char *when)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvUserLog (EmployeeCode, Module, Remarks, TransDate) "
                           "VALUES (:e, :m, :r, :t)"),
            {{QStringLiteral("e"), QLatin1String(employee)},
             {QStringLiteral("m"), QLatin1String(module)},
             {QStringLiteral("r"), QLatin1String(remarks)},
             {QStringLiteral("t"),
              QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm"))}});
    }
    // Starts at row 1 to skip the headings. A grid without entries still has one blank row, so the
    // result is then a list holding one empty string, not an empty list.
    QStringList remarksShown() const
    {
        QStringList out;
        for (int r = 1; r < w->grdLogs->Rows(); ++r)
            out << w->grdLogs->TextMatrix(r, 1);
        return out;
    }
    // Hands 13, the carriage return code, straight to the key handler without going through Qt's
    // events. It fills the user grid; the log entries need a further step.
    void search(const QString &text)
    {
        w->txtSearch->setText(text);
        int enter = 13;
        w->txtSearch_KeyPress(enter);
    }

    std::unique_ptr<frmAuditTrail> w;
};

} // namespace

// The period runs from three calendar months back (the month's last day where it is shorter)
// to the day of opening, and neither picker goes past that moment.
TEST_F(AuditTrailTest, DefaultPeriodIsTheLastThreeMonths)
{
    struct Case {
        const char *now;
        QDate start;
    };
    // The cases cover a short February, a day that exists in both months, a leap year (31 May 2028
    // gives 29 February) and a start in the previous year (10 January 2026 gives 10 October 2025).
    for (const Case &c : {Case{"2026-05-31 16:20", QDate(2026, 2, 28)},
                          Case{"2026-05-15 08:00", QDate(2026, 2, 15)},
                          Case{"2028-05-31 08:00", QDate(2028, 2, 29)},
                          Case{"2026-01-10 08:00", QDate(2025, 10, 10)}}) {
        SCOPED_TRACE(c.now);
        const QDateTime now =
            QDateTime::fromString(QLatin1String(c.now), QStringLiteral("yyyy-MM-dd HH:mm"));
        FixedClock clock(now);
        open();
        EXPECT_EQ(w->dpStartDate->Value(), c.start);
        EXPECT_EQ(w->dpEndDate->Value(), now.date());
        EXPECT_EQ(w->dpStartDate->MaxDate(), now.date());
        EXPECT_EQ(w->dpEndDate->MaxDate(), now.date());
        // Two rows mean the headings plus one blank row, so a row count of 2 alone does not tell
        // an empty grid from one with a single entry.
        EXPECT_EQ(w->grdUsers->Rows(), 2);
        EXPECT_EQ(w->grdLogs->Rows(), 2);
        EXPECT_EQ(w->grdLogs->TextMatrix(0, 0), "Transaction Date");
        EXPECT_EQ(w->grdLogs->TextMatrix(0, 1), "Remarks");
    }
}

// The log of the chosen user: the whole end day counts, the module word matches in any case,
// other users and modules stay out; an empty fetch disables Print and the next full one
// enables it again.
TEST_F(AuditTrailTest, FetchListsTheUsersEntriesOfThePeriod)
{
    ScriptedMessages msgs;
    FixedClock clock(QDateTime(QDate(2026, 5, 31), QTime(16, 20)));
    // The period will be 02/28 to 05/31. This row misses it by one minute, while the next falls on
    // its first instant. The 16:10 row on 05/31 would be lost if the end date were compared as
    // midnight.
    log("ADMIN", "Zevororoz", "too early", "2026-02-27 23:59");
    log("ADMIN", "Zevororoz", "Login User : ADMINISTRATOR, SYSTEM", "2026-02-28 00:00");
    log("ADMIN", "ZEVOROROZ", "Added O'BRIEN's location", "2026-04-01 10:00");
    log("ADMIN", "Payroll", "another module", "2026-04-02 10:00");
    log("SUPER", "Zevororoz", "another user", "2026-04-03 10:00");
    log("ADMIN", "Zevororoz", "Logout User : ADMINISTRATOR, SYSTEM", "2026-05-31 16:10");
    open();

    w->txtSearch->setFocus();
    // Typed through real key events, so the change to capitals is tested along with the Return
    // key.
    QTest::keyClicks(w->txtSearch, QStringLiteral("adm"));
    EXPECT_EQ(w->txtSearch->text(), "ADM");
    QTest::keyClick(w->txtSearch, Qt::Key_Return);
    ASSERT_EQ(w->grdUsers->Rows(), 2);
    EXPECT_EQ(w->grdUsers->TextMatrix(1, 0), "ADMIN");
    EXPECT_EQ(w->grdLogs->Rows(), 2); // the search fetches nothing

    w->grdUsers_Click();
    EXPECT_EQ(remarksShown(),
              (QStringList{"Login User : ADMINISTRATOR, SYSTEM", "Added O'BRIEN's location",
                           "Logout User : ADMINISTRATOR, SYSTEM"}));
    EXPECT_TRUE(w->cmdPrint->isEnabled());

    // Changing a date fetches again without another click. With the end at 03/31 the April and May
    // entries drop out and the 02/28 one stays; moving the start to 03/01 then leaves nothing.
    w->dpEndDate->setValue(QDate(2026, 3, 31));
    EXPECT_EQ(remarksShown(), QStringList{"Login User : ADMINISTRATOR, SYSTEM"});
    w->dpStartDate->setValue(QDate(2026, 3, 1));
    EXPECT_EQ(w->grdLogs->Rows(), 2);
    EXPECT_TRUE(w->grdLogs->TextMatrix(1, 1).isEmpty());
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    w->dpEndDate->setValue(QDate(2026, 5, 31));
    EXPECT_TRUE(w->cmdPrint->isEnabled());

    // A search that finds nobody fetches for no user.
    search(QStringLiteral("NOBODY"));
    EXPECT_EQ(w->grdUsers->Rows(), 2);
    w->grdUsers_Click();
    EXPECT_FALSE(w->cmdPrint->isEnabled());

    // By name the procedure takes the dates as the window writes them.
    Command cmd(conn(), QStringLiteral("sp_Inv_AuditTrailLogs"));
    // Start and end are the same day, yet the entry of 02/28 00:00 is found and the one of 02/27
    // 23:59 is not.
    const Recordset rs =
        cmd.setPositional({QStringLiteral("ADMIN"), QStringLiteral("02/28/2026"),
                           QStringLiteral("02/28/2026"), QStringLiteral("ZEVOROROZ")})
            .Execute();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.fields(), (QStringList{"Transaction Date", "Remarks"}));
}

// Print opens rptAuditTrail with the six values in order and shows the same entries; the
// viewer is modeless and the window stays open.
TEST_F(AuditTrailTest, PrintShowsTheLogOfThePeriod)
{
    ScriptedMessages msgs;
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    FixedClock clock(QDateTime(QDate(2026, 5, 31), QTime(16, 20)));
    log("ADMIN", "Zevororoz", "Login User : ADMINISTRATOR, SYSTEM", "2026-03-02 08:05");
    log("ADMIN", "Zevororoz", "Edited Supplier in Supplier Table. Supplier Name : O'HARA DRUG",
        "2026-03-02 09:30");
    log("ADMIN", "Zevororoz", "Logout User : ADMINISTRATOR, SYSTEM", "2026-05-31 16:10");
    log("SUPER", "Zevororoz", "another user", "2026-04-03 10:00");
    open();
    search(QStringLiteral("ADMIN"));
    // No user was clicked after the search, so Print has to work from the user the search found.
    w->cmdPrint_Click();

    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), "rptAuditTrail.rpt");
    // Stops the test on a different count, because the loop below reads parameters 0 to 5 by
    // index.
    ASSERT_EQ(CurrentReport->parameterFieldCount(), 6);
    const QVariantList expected{hospital().HospitalName, hospital().HospitalAddress,
                                QStringLiteral("ADMIN"), QDate(2026, 2, 28),
                                QDate(2026, 5, 31),      QStringLiteral("Zevororoz")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CurrentReport->parameterField(i).currentValue(), expected[i]) << i;

    QStringList rows;
    // Detail rows carry the log entries; other kinds of body row are passed over. Joining the
    // cells with a bar lets one string check both columns and the order.
    for (const OutputRow &row : CurrentReport->output().body) {
        if (row.kind != OutputRow::Detail)
            continue;
        QStringList cells;
        for (const OutputCell &cell : row.cells)
            cells << cell.text;
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(
        rows,
        (QStringList{"03/02/2026 8:05 AM|Login User : ADMINISTRATOR, SYSTEM",
                     "03/02/2026 9:30 AM|Edited Supplier in Supplier Table. Supplier Name : O'HARA "
                     "DRUG",
                     "05/31/2026 4:10 PM|Logout User : ADMINISTRATOR, SYSTEM"}));
    QStringList header;
    for (const OutputRow &row : CurrentReport->output().reportHeader)
        for (const OutputCell &piece : row.pieces)
            header << piece.text;
    EXPECT_TRUE(header.contains(QStringLiteral("Employee: ADMIN  ADMINISTRATOR, SYSTEM")))
        << header.join(QLatin1Char('/')).toStdString();
    int viewers = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("frmReportViewer") && top->isVisible()) {
            ++viewers;
            EXPECT_EQ(top->windowModality(), Qt::NonModal);
        }
    EXPECT_EQ(viewers, 1);

    // Kept beside the build for a person to look at.
    const QDir dir(QStringLiteral(ZEV_RENDERED_DIR));
    QDir().mkpath(dir.path());
    const QString pdf = dir.filePath(QStringLiteral("rptAuditTrail.pdf"));
    exportPdf(*CurrentReport, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Checks just the signature that opens a PDF file, not the content of the pages.
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
}

// On a log of many users and entries the window's fetch reads through an index: the plan
// reads no log whole, neither for one user's period nor for a busy one.
TEST_F(AuditTrailTest, LargeLogAnswersFromAnIndex)
{
    // 60,000 entries of 300 users, one a minute.
    conn().execute(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
            "INSERT INTO tbInvUserLog (EmployeeCode, Module, Remarks, TransDate) "
            "SELECT 'E' || CAST(i % 300 AS TEXT), CASE WHEN i % 7 = 0 THEN 'Payroll' ELSE "
            "'Zevororoz' END, 'entry ' || CAST(i AS TEXT), %1 FROM n")
            .arg(conn().isPostgres()
                     ? QStringLiteral("TIMESTAMP '2026-01-01' + i * INTERVAL '1 minute'")
                     : QStringLiteral("datetime('2026-01-01', '+' || i || ' minutes')")));
    // Refreshes the planner's statistics after the bulk insert, so that plans are chosen for the
    // table's present size.
    conn().execute(QStringLiteral("ANALYZE"));
    // With sequential scans discouraged, PostgreSQL still falls back on one when no index fits, so
    // a Seq Scan in the plan shows that the query cannot use an index.
    if (conn().isPostgres())
        conn().execute(QStringLiteral("SET enable_seqscan = off"));

    // The first range is narrow. The second spans the whole log, which runs from 2026-01-01 00:01
    // to 2026-02-11 16:00, so the dates narrow nothing and the user has to.
    for (const auto &[start, end] :
         {std::pair{"2026-01-10", "2026-01-12"}, std::pair{"2025-01-01", "2027-01-01"}}) {
        SCOPED_TRACE(start);
        // On PostgreSQL these names are replaced as plain text, so no name may be the beginning of
        // another.
        const Params params{{QStringLiteral("code"), QStringLiteral("E42")},
                            {QStringLiteral("module"), QStringLiteral("ZEVOROROZ")},
                            {QStringLiteral("start"), QLatin1String(start)},
                            {QStringLiteral("end"), QLatin1String(end)}};
        QString sql = auditTrailLogsSql();
        QStringList plan;
        if (conn().isPostgres()) {
            // PostgreSQL cannot prepare an EXPLAIN: the values go in as untyped literals, as
            // the driver's parameters do.
            for (auto it = params.cbegin(); it != params.cend(); ++it)
                sql.replace(QLatin1Char(':') + it.key(),
                            QLatin1Char('\'') + it.value().toString() + QLatin1Char('\''));
            for (Recordset rs = conn().query(QStringLiteral("EXPLAIN ") + sql); !rs.isEOF();
                 rs.MoveNext())
                plan << rs.value(0).toString();
        } else {
            for (Recordset rs = conn().query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
                 !rs.isEOF(); rs.MoveNext())
                plan << rs.text(QStringLiteral("detail"));
        }
        const QString text = plan.join(QLatin1Char('\n'));
        // Covers the wording of both databases: PostgreSQL reports a Seq Scan on the table, SQLite
        // a SCAN of it, whereas an SQLite index lookup reads SEARCH.
        static const QRegularExpression wholeLog(
            QStringLiteral("Seq Scan on tbinvuserlog|\\bSCAN tbInvUserLog\\b"),
            QRegularExpression::CaseInsensitiveOption);
        EXPECT_FALSE(wholeLog.match(text).hasMatch()) << text.toStdString();
    }
    // The setting belongs to the session and would otherwise affect later queries on this
    // connection. The plan check is an EXPECT, so a mismatch still reaches this line.
    if (conn().isPostgres())
        conn().execute(QStringLiteral("RESET enable_seqscan"));

    // The fetch itself: E42's Zevororoz entries of those two days, oldest first.
    const Recordset rs = auditTrailLogs(conn(), {.EmployeeCode = QStringLiteral("e42"),
                                                 .StartDate = QDate(2026, 1, 10),
                                                 .EndDate = QDate(2026, 1, 11),
                                                 .Module = QStringLiteral("ZEVOROROZ")});
    // 2 days = 2,880 minutes, every 300th minute is E42's, every 7th of those another module.
    int expected = 0;
    // Entry i lies i minutes after 2026-01-01 00:00, so 9 * 1440 is the start of 10 January and 11
    // * 1440 the excluded start of 12 January. E42 has nine entries there, 13242 to 15642 in steps
    // of 300; 14742 is divisible by 7 and belongs to Payroll, which leaves 8.
    for (int i = 9 * 1440; i < 11 * 1440; ++i)
        expected += (i % 300 == 42 && i % 7 != 0) ? 1 : 0;
    // The code was passed as e42 while the rows hold E42, so the count also depends on user codes
    // matching in any case.
    EXPECT_EQ(rs.RecordCount(), expected);
}
