#include "platform/db/procedures.h"
#include "platform/db/schemarunner.h"
#include "platform/db/sqlitehandle.h"
#include "platform/forms/databasewait.h"
#include "support/fixedclock.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QPoint>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <latch>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace
{

// A loop over a temporary's rows (`for (row : conn.query(...).rows())`) would read freed memory:
// only a named recordset lends its rows and fields.
template <typename R>
concept LendsRows = requires(R &&r)
{
    std::forward<R>(r).rows();
};
template <typename R>
concept LendsFields = requires(R &&r)
{
    std::forward<R>(r).fields();
};
static_assert(LendsRows<Recordset &> && LendsRows<const Recordset &>);
static_assert(!LendsRows<Recordset> && !LendsRows<const Recordset>);
static_assert(LendsFields<const Recordset &> && !LendsFields<Recordset>);

const QString kScratch =
    QStringLiteral("CREATE TABLE tbScratch (Name TEXT_CI, Qty INTEGER, Amount NUMERIC(19,4), "
                   "Day DATE, Stamp DATETIME)");

Params row(const QVariant &name, const QVariant &qty = 1, const QVariant &amount = 0,
           const QVariant &day = QDate(2026, 3, 1), const QVariant &stamp = QVariant())
{
    return {{QStringLiteral("n"), name},
            {QStringLiteral("q"), qty},
            {QStringLiteral("a"), amount},
            {QStringLiteral("d"), day},
            {QStringLiteral("s"), stamp}};
}

const QString kInsert = QStringLiteral(
    "INSERT INTO tbScratch (Name, Qty, Amount, Day, Stamp) VALUES (:n, :q, :a, :d, :s)");

// A folder of schema files for one test.
class SchemaFolder
{
public:
    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QStringList names(Connection &c, const QString &sql)
{
    QStringList out;
    for (Recordset rs = c.query(sql); !rs.isEOF(); rs.MoveNext())
        out << rs.text(QStringLiteral("Name"));
    return out;
}

class DbTest : public ::testing::Test
{
protected:
    void SetUp() override { SchemaRunner(c()).runScript(kScratch); }
    Connection &c() { return db.conn(); }
    int count(const QString &where = QStringLiteral("1 = 1"), const Params &p = {})
    {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch WHERE ") + where, p)
            .toInt();
    }
    TestDatabase db{TestDatabase::SchemaOnly};
};

} // namespace

TEST_F(DbTest, TextRoundTripsThroughParameters)
{
    const QStringList names{
        QStringLiteral("O'BRIEN"), QStringLiteral("Ñiño 東京 – ü"), QStringLiteral("a;b -- c"),
        QStringLiteral("'); DROP TABLE tbScratch;--"), QString(QLatin1String(""))};
    for (const QString &n : names)
        c().execute(kInsert, row(n));
    for (const QString &n : names) {
        const Recordset rs = c().query(QStringLiteral("SELECT Name FROM tbScratch WHERE Name = :n"),
                                       {{QStringLiteral("n"), n}});
        ASSERT_EQ(rs.RecordCount(), 1) << n.toStdString();
        EXPECT_EQ(rs.text(QStringLiteral("name")), n);
    }
}

TEST_F(DbTest, NullsReadAsTheCallersDefault)
{
    c().execute(kInsert, row(QVariant(), QVariant(), QVariant(), QVariant()));
    const Recordset rs = c().query(QStringLiteral("SELECT * FROM tbScratch"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.text(QStringLiteral("NAME"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(rs.number(QStringLiteral("Qty"), -1), -1);
    EXPECT_EQ(rs.integer(QStringLiteral("Amount"), 7), 7);
    EXPECT_EQ(rs.date(QStringLiteral("Day"), QDate(1900, 1, 1)), QDate(1900, 1, 1));
    EXPECT_TRUE(rs.flag(QStringLiteral("Stamp"), true));
    EXPECT_THROW(rs.value(QStringLiteral("NoSuchColumn")), DbError);

    // The same rule for a value at hand: only a NULL is replaced.
    EXPECT_EQ(IfNull(rs.value(QStringLiteral("Qty")), 7).toInt(), 7);
    EXPECT_EQ(IfNull(0, 7).toInt(), 0);
    EXPECT_EQ(IfNull(QString(QLatin1String("")), 7).toString(), QString());
}

TEST_F(DbTest, TextComparesAndMatchesWithoutRegardToCase)
{
    c().execute(kInsert, row(QStringLiteral("Paracetamol 500mg")));
    c().execute(kInsert, row(QStringLiteral("PARACETAMOL SYRUP")));
    c().execute(kInsert, row(QStringLiteral("Amoxicillin")));
    EXPECT_EQ(
        count(QStringLiteral("Name = :n"), {{QStringLiteral("n"), QStringLiteral("amoxicillin")}}),
        1);
    EXPECT_EQ(
        count(QStringLiteral("Name LIKE :n"), {{QStringLiteral("n"), QStringLiteral("paracet%")}}),
        2);
    const Recordset rs = c().query(QStringLiteral("SELECT Name FROM tbScratch ORDER BY Name"));
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("Amoxicillin"));
}

TEST_F(DbTest, NumbersAndDatesKeepTheirValuesAndOrder)
{
    c().execute(kInsert, row(QStringLiteral("A"), 40000, 1234.5678, QDate(2026, 1, 31),
                             QDateTime(QDate(2026, 1, 31), QTime(23, 59, 30))));
    c().execute(kInsert, row(QStringLiteral("B"), 2, 0.1, QDate(2026, 2, 1),
                             QDateTime(QDate(2026, 2, 1), QTime(0, 0, 5))));
    const Recordset rs = c().query(QStringLiteral("SELECT * FROM tbScratch WHERE Name = 'A'"));
    EXPECT_EQ(rs.integer(QStringLiteral("Qty")), 40000);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("Amount")), 1234.5678);
    EXPECT_EQ(rs.date(QStringLiteral("Day")), QDate(2026, 1, 31));
    EXPECT_EQ(rs.dateTime(QStringLiteral("Stamp")),
              QDateTime(QDate(2026, 1, 31), QTime(23, 59, 30)));
    // Dates compare as dates, not as text.
    EXPECT_EQ(count(QStringLiteral("Day >= :d"), {{QStringLiteral("d"), QDate(2026, 2, 1)}}), 1);
    EXPECT_EQ(count(QStringLiteral("Stamp < :d"), {{QStringLiteral("d"), QDate(2026, 2, 1)}}), 1);
    EXPECT_EQ(count(QStringLiteral("Day <= GETDATE()")), 2);
}

// GETDATE() is the local date and time to the second, and moves on with the clock.
// Dates kept as text read the same through the quick reading of the stored forms as through
// the formats it stands in for; any other text is left to those formats.
TEST(DbValues, DateTextsReadInEveryStoredForm)
{
    const QDate d(2026, 3, 7);
    const struct {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2026-03-07", QDateTime(d, QTime(0, 0))},
        {" 2026-03-07 14:05 ", QDateTime(d, QTime(14, 5))},
        {"2026-03-07 14:05:09", QDateTime(d, QTime(14, 5, 9))},
        {"2026-03-07T14:05:09", QDateTime(d, QTime(14, 5, 9))},
        {"2026-03-07 14:05:09.123", QDateTime(d, QTime(14, 5, 9, 123))},
        {"2026-03-07 14:05:09.123456", QDateTime(d, QTime(14, 5, 9, 123))},
        {"2026-03-07 14:05:09xyz", QDateTime(d, QTime(14, 5, 9))},
        {"2026-02-30", QDateTime()},
        {"2026-03-07 25:00:00", QDateTime(d, QTime(0, 0))},
        {"07/03/2026", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(dbvalue::toDateTime(QString::fromLatin1(k.text)), k.expected) << k.text;
        const Recordset rs({QStringLiteral("D")}, {{QString::fromLatin1(k.text)}});
        EXPECT_EQ(rs.date(QStringLiteral("D")), k.expected.date()) << k.text;
    }
}

TEST_F(DbTest, ServerDateFollowsTheClock)
{
    const auto serverNow = [this] {
        return dbvalue::toDateTime(c().scalar(QStringLiteral("SELECT GETDATE()")));
    };
    const QDateTime first = serverNow();
    EXPECT_LE(qAbs(first.secsTo(QDateTime::currentDateTime())), 2);
    QDateTime later = first;
    for (int i = 0; i < 300 && later == first; ++i) {
        QThread::msleep(10);
        later = serverNow();
    }
    EXPECT_GT(later, first);
    // A SQLite database's server is the workstation: a stopped workstation clock stops it too.
    const QDateTime stopped(QDate::currentDate().addDays(-100), QTime(10, 15, 30));
    const FixedClock clock(stopped);
    if (!c().isPostgres())
        EXPECT_EQ(serverNow(), stopped);
}

// Months are added as QDate adds them on both engines: a day the target month lacks becomes
// its last day, and the result compares with a stored date.
TEST_F(DbTest, AddingMonthsKeepsTheDayWithinTheMonth)
{
    struct Case {
        const char *name;
        QVariant start;
        int months;
        QDate expected;
    };
    const QList<Case> cases{
        {"same day", QDate(2026, 3, 12), 3, QDate(2026, 6, 12)},
        {"into a shorter month", QDate(2026, 1, 31), 1, QDate(2026, 2, 28)},
        {"into a leap February", QDate(2027, 12, 31), 2, QDate(2028, 2, 29)},
        {"across the year", QDate(2026, 11, 30), 3, QDate(2027, 2, 28)},
        {"backwards", QDate(2026, 3, 31), -1, QDate(2026, 2, 28)},
        {"from a date and time", QDateTime(QDate(2026, 8, 31), QTime(23, 59, 59)), 1,
         QDate(2026, 9, 30)},
    };
    c().execute(kInsert, row(QStringLiteral("A"), 1, 0, QDate(2026, 2, 28)));
    const QString sum = c().addMonthsSql(QStringLiteral(":d"), QStringLiteral(":m"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const Params p{{QStringLiteral("d"), k.start}, {QStringLiteral("m"), k.months}};
        EXPECT_EQ(dbvalue::toDateTime(c().scalar(QStringLiteral("SELECT ") + sum, p)).date(),
                  k.expected);
        EXPECT_EQ(count(QStringLiteral("Day = ") + sum, p), k.expected == QDate(2026, 2, 28));
    }
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT ") + sum,
                           {{QStringLiteral("d"), QVariant()}, {QStringLiteral("m"), 1}})
                    .isNull());
}

TEST_F(DbTest, RollbackLeavesNothingAndNestedLevelsAreSavepoints)
{
    c().BeginTrans();
    c().execute(kInsert, row(QStringLiteral("outer")));
    c().BeginTrans();
    c().execute(kInsert, row(QStringLiteral("inner")));
    c().RollbackTrans();
    EXPECT_EQ(count(), 1);
    c().CommitTrans();
    EXPECT_EQ(count(), 1);

    try {
        Transaction tx(c());
        c().execute(kInsert, row(QStringLiteral("lost")));
        c().execute(QStringLiteral("INSERT INTO tbNoSuchTable VALUES (1)"));
        tx.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(count(), 1);

    c().BeginTrans();
    c().BeginTrans();
    c().execute(kInsert, row(QStringLiteral("abandoned")));
    c().rollbackAll();
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(count(), 1);
}

// A joined unit takes no savepoint; left unfinished inside its caller's transaction, the level
// that holds it cannot be committed, so its half stays nowhere. Rolling that level back (a
// savepoint around it included) lifts the refusal.
TEST_F(DbTest, UnfinishedJoinedUnitLetsNoLevelHoldingItCommit)
{
    const auto failingUnit = [this](const char *name) {
        try {
            JoinedTransaction unit(c());
            c().execute(kInsert, row(QString::fromLatin1(name)));
            throw AppError(AppError::ErrorBase, QStringLiteral("test"), QStringLiteral("refused"));
        } catch (const AppError &) {
        }
    };
    {
        Transaction outer(c());
        c().execute(kInsert, row(QStringLiteral("caller")));
        failingUnit("half");
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(count(), 0);

    {
        Transaction outer(c());
        c().execute(kInsert, row(QStringLiteral("kept")));
        {
            Transaction inner(c());
            failingUnit("half");
        }
        {
            Transaction inner(c());
            JoinedTransaction unit(c());
            c().execute(kInsert, row(QStringLiteral("joined")));
            unit.commit();
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(count(), 2);

    // On its own it is a transaction of its own.
    failingUnit("alone");
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(count(), 2);
    c().BeginTrans();
    c().CommitTrans();
}

// Statements with parameters stay prepared between runs; a run that failed, a transaction
// rolled back or a table made again must not leave one that answers wrongly or not at all.
TEST_F(DbTest, KeptStatementsRunAgainAfterAFailureAndAcrossTransactions)
{
    SchemaRunner(c()).runScript(
        QStringLiteral("CREATE TABLE tbScratchKey (Code TEXT_CI PRIMARY KEY)"));
    const QString insert = QStringLiteral("INSERT INTO tbScratchKey (Code) VALUES (:c)");
    const auto code = [](const char *value) {
        return Params{{QStringLiteral("c"), QLatin1String(value)}};
    };
    c().execute(insert, code("A"));
    EXPECT_THROW(c().execute(insert, code("a")), DbError);
    c().execute(insert, code("B"));

    // A failure inside a transaction spoils only that transaction.
    c().BeginTrans();
    c().execute(insert, code("C"));
    EXPECT_THROW(c().execute(insert, code("b")), DbError);
    c().RollbackTrans();
    c().execute(insert, code("C"));

    // A statement first prepared in a transaction that is rolled back still runs after it.
    const QString from = QStringLiteral("SELECT COUNT(*) FROM tbScratchKey WHERE Code >= :c");
    c().BeginTrans();
    EXPECT_EQ(c().scalar(from, code("A")).toInt(), 3);
    c().RollbackTrans();
    EXPECT_EQ(c().scalar(from, code("B")).toInt(), 2);

    // One that cannot be prepared is not kept, and the others are given up oldest first.
    const int kept = c().preparedStatements();
    EXPECT_THROW(
        c().query(QStringLiteral("SELECT Nothing FROM tbScratchKey WHERE Code = :c"), code("A")),
        DbError);
    EXPECT_EQ(c().preparedStatements(), kept);
    for (int i = 0; i < Connection::kStatementCacheSize + 5; ++i)
        for (int run = 0; run < 2; ++run)
            ASSERT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) + %1 FROM tbScratchKey WHERE "
                                                "Code <> :c")
                                     .arg(i),
                                 code("A"))
                          .toInt(),
                      i + 2);
    EXPECT_EQ(c().preparedStatements(), Connection::kStatementCacheSize);
    EXPECT_EQ(c().scalar(from, code("C")).toInt(), 1);
}

namespace
{

// How a statement on PostgreSQL goes: through the driver (the reference), or sent by the
// connection itself, with or without the wait watched.
enum class Way { Driver, Unwatched, Watched };

// Runs the statements after it the given way until the guard it gives ends, then as the program
// runs them again.
auto runningThe(Way way)
{
    Connection::setSendsItself(way != Way::Driver);
    if (way == Way::Watched)
        DatabaseWait::showWaits();
    else
        sqlitedb::setWaitHook(nullptr);
    return qScopeGuard([] {
        Connection::setSendsItself(true);
        DatabaseWait::showWaits();
    });
}

} // namespace

// On PostgreSQL the connection sends a write itself, outside the driver, watched for another
// session's rows or not: each write changes, counts and fails exactly as the driver runs it,
// prepared or not, kept or given up, after the server forgot it, in a transaction or not.
TEST_F(DbTest, ASelfSentWriteStoresCountsAndFailsAsTheDriversOwn)
{
    SchemaRunner(c()).runScript(QStringLiteral(
        "CREATE TABLE tbWatched (Id INTEGER PRIMARY KEY, Name TEXT, Qty INTEGER, Amount "
        "NUMERIC(19,4), Day DATE, Stamp DATETIME);\n"
        "CREATE TABLE tbFigures (Id INTEGER PRIMARY KEY, Whole INTEGER, Big BIGINT, Amount "
        "NUMERIC, Name TEXT)"));
    struct Write {
        QString sql;
        Params params;
    };
    QList<Write> writes{
        {"INSERT INTO tbWatched (Id, Name, Qty, Amount, Day, Stamp) VALUES (:i, :n, :q, :a, :d, "
         ":s)",
         {{"i", 1},
          {"n", "it's a \\ b :n $1 ?"},
          {"q", 4.0},
          {"a", 0.1},
          {"d", QDate(2026, 3, 1)},
          {"s", QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15, 250))}}},
        {"INSERT INTO tbWatched (Id, Name, Qty, Amount, Day, Stamp) VALUES (:i, :n, :q, :a, :d, "
         ":s)",
         {{"i", 2},
          {"n", QString()},
          {"q", QVariant()},
          {"a", 1234567.8912},
          {"d", QDate()},
          {"s", QVariant()}}},
        {"INSERT INTO tbWatched (Id, Name, Qty) VALUES (3, 'three', 3)", {}},
        // One name standing twice, a whole number held as a fraction, a count of two rows.
        {"UPDATE tbWatched SET Qty = COALESCE(Qty, 0) + :q, Name = Name || :t WHERE Id <> :k "
         "AND :t <> ''",
         {{"q", 2.0}, {"t", "-x"}, {"k", 1}}},
        {"UPDATE tbWatched SET Qty = Qty + 1 WHERE Id = :i RETURNING Qty", {{"i", 3}}},
        {"DELETE FROM tbWatched WHERE Id = :i", {{"i", 99}}},
        {"SELECT pg_advisory_xact_lock(:k)", {{"k", 4242}}},
        // Refused by the server: a key taken, a fraction into a whole number's column.
        {"INSERT INTO tbWatched (Id, Name) VALUES (:i, :n)", {{"i", 1}, {"n", "again"}}},
        {"INSERT INTO tbWatched (Id, Qty) VALUES (:i, :q)", {{"i", 5}, {"q", "4.5"}}},
        {"UPDATE tbWatched SET Qty = Qty / 0", {}},
    };
    // Whole numbers held as fractions, each into a column of every kind of its own row: what the
    // driver stores is the figure itself, never its exponent's text.
    const double wholeFigures[] = {1e6, 3e9, 1e10, 1e15, -0.0};
    const char *const figureColumns[] = {"Whole", "Big", "Amount", "Name"};
    for (int f = 0; f < int(std::size(wholeFigures)); ++f)
        for (int k = 0; k < int(std::size(figureColumns)); ++k)
            writes.append({QStringLiteral("INSERT INTO tbFigures (Id, %1) VALUES (:i, :v)")
                               .arg(QLatin1String(figureColumns[k])),
                           {{"i", f * 10 + k}, {"v", wholeFigures[f]}}});
    // Each row of the figures' table as its columns read in text.
    const auto storedFigures = [&] {
        QStringList rows;
        for (Recordset rs = c().query(QStringLiteral(
                 "SELECT Id, CAST(Whole AS TEXT) AS Whole, CAST(Big AS TEXT) AS Big, "
                 "CAST(Amount AS TEXT) AS Amount, Name FROM tbFigures ORDER BY Id"));
             !rs.isEOF(); rs.MoveNext()) {
            QStringList fields;
            for (const char *column : {"Id", "Whole", "Big", "Amount", "Name"})
                if (!rs.isNull(column))
                    fields << rs.text(column);
            rows << fields.join(QLatin1Char('='));
        }
        return rows;
    };
    // Each write's count or failure, then the table as it stands.
    const auto runAll = [&](Way way, bool inTransaction) {
        const auto asTheProgramRuns = runningThe(way);
        c().execute(QStringLiteral("DELETE FROM tbWatched"));
        c().execute(QStringLiteral("DELETE FROM tbFigures"));
        QStringList got;
        for (const Write &w : writes) {
            if (inTransaction)
                c().BeginTrans();
            try {
                got << QString::number(c().execute(w.sql, w.params));
                if (inTransaction)
                    c().CommitTrans();
            } catch (const DbError &e) {
                got << e.code() + QLatin1Char(' ') + e.text();
                if (inTransaction)
                    c().RollbackTrans();
            }
        }
        for (Recordset rs = c().query(QStringLiteral("SELECT * FROM tbWatched ORDER BY Id"));
             !rs.isEOF(); rs.MoveNext()) {
            QStringList fields;
            for (const char *column : {"Id", "Name", "Qty", "Amount", "Day", "Stamp"})
                fields << (rs.isNull(column) ? QStringLiteral("NULL") : rs.text(column));
            got << fields.join(QLatin1Char('|'));
        }
        got << storedFigures().join(QLatin1Char('\n'));
        // The driver writes its values into an EXECUTE, which the server then points into; of
        // the protocol's own parameters it names the one it could not read.
        static const QRegularExpression pointer(
            QStringLiteral("\\n(LINE 1: EXECUTE [^\\n]*\\n *\\^|CONTEXT:  unnamed portal "
                           "parameter [^\\n]*)"));
        // A figure too large for a whole number's column is one refusal (22003), worded by the
        // server as it read the figure: as a text it names it, as the driver's unquoted figure
        // not.
        static const QRegularExpression outOfRange(
            QStringLiteral("value \"[0-9]+\" is out of range for type integer"));
        return got.join(QLatin1Char('\n'))
            .remove(pointer)
            .replace(outOfRange, QStringLiteral("integer out of range"))
            .toStdString();
    };
    const std::string driver = runAll(Way::Driver, false);
    for (const Way way : {Way::Unwatched, Way::Watched}) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(way == Way::Watched ? "watched, " : "unwatched, ") +
                         (inTransaction ? "in a transaction" : "on its own"));
            EXPECT_EQ(runAll(way, inTransaction), driver);
            if (!c().isPostgres())
                continue;
            // Unwatched too, the values went as the protocol's parameters of a statement the
            // connection prepared itself, not written into the driver's EXECUTE.
            EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements "
                                                "WHERE name LIKE 'zevpstmt%' AND statement LIKE "
                                                "'INSERT INTO tbWatched (Id, Name, Qty, Amount%'"))
                          .toInt(),
                      0);
            // The server forgets every prepared statement; outside a transaction they are
            // prepared again.
            c().execute(QStringLiteral("DEALLOCATE ALL"));
            EXPECT_EQ(runAll(way, false), driver);
        }
    }
    if (!c().isPostgres())
        return;
    // What the driver stores, worked from the figures: an integer column refuses what it
    // cannot hold, and no column keeps an exponent or a minus zero.
    EXPECT_EQ(storedFigures(),
              QStringList({"0=1000000", "1=1000000", "2=1000000", "3=1000000", "11=3000000000",
                           "12=3000000000", "13=3000000000", "21=10000000000", "22=10000000000",
                           "23=10000000000", "31=1000000000000000", "32=1000000000000000",
                           "33=1000000000000000", "40=0", "41=0", "42=0", "43=0"}));
    // The statements given up are freed on the server too.
    for (int i = 0; i < Connection::kStatementCacheSize * 3; ++i)
        c().execute(QStringLiteral("UPDATE tbWatched SET Qty = Qty + %1 WHERE Id = :i").arg(i),
                    {{QStringLiteral("i"), 3}});
    EXPECT_LE(c().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt(),
              Connection::kStatementCacheSize * 2);
}

// The rows of a statement the connection sends itself (a lock taken as they are read) come
// with the names, types and values the driver gives, however they are read, on a first run and
// once kept, watched or not.
TEST_F(DbTest, ASelfSentReadGivesEachValueAsTheDriverDoes)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "only PostgreSQL's statements are awaited outside the driver";
    const QString sql = QStringLiteral(
        "SELECT pg_advisory_xact_lock(:k) AS Locked, CAST(-2 AS SMALLINT) AS Small, 2147483647 "
        "AS Whole, CAST(9007199254740993 AS BIGINT) AS Big, CAST(-5 AS BIGINT) AS Negative, "
        "CAST(1234567.8912 AS NUMERIC(19,4)) AS Amount, CAST('NaN' AS NUMERIC) AS NotANumber, "
        "CAST(0.1 AS DOUBLE PRECISION) AS Fraction, CAST(0.25 AS REAL) AS Short, "
        "CAST('Infinity' AS DOUBLE PRECISION) AS Endless, TRUE AS Yes, FALSE AS No, "
        "'it''s Ñiño 😀' AS Name, CAST('x ' AS CHAR(3)) AS Padded, DATE '2026-03-01' AS Day, "
        "TIMESTAMP '2026-03-01 08:30:15.25' AS Stamp, TIMESTAMPTZ '2026-03-01 08:30:15+05' AS "
        "Zoned, TIME '08:30:15' AS Moment, CAST('a\\000b' AS BYTEA) AS Raw, CAST(NULL AS "
        "INTEGER) AS NoWhole, CAST(NULL AS DATE) AS NoDay, CAST(NULL AS TEXT) AS NoName, "
        "CAST(NULL AS NUMERIC) AS NoAmount, CAST(NULL AS TIMESTAMP) AS NoStamp, n AS Row FROM "
        "generate_series(1, 3) n");
    const auto shown = [](const QVariant &v) {
        QString value = v.isNull() ? QStringLiteral("NULL") : v.toString();
        if (v.typeId() == QMetaType::QDateTime && !v.isNull())
            value = v.toDateTime().toString(Qt::ISODateWithMs) +
                    QString::number(int(v.toDateTime().timeSpec()));
        else if (v.typeId() == QMetaType::QByteArray)
            value = QString::fromLatin1(v.toByteArray().toHex());
        return QString::fromLatin1(v.typeName()) + QLatin1Char('=') + value;
    };
    // Every value of every row, read whole, row by row and one at a time.
    const auto readAll = [&](Way way) {
        const auto asTheProgramRuns = runningThe(way);
        QStringList got;
        for (int run = 1; run <= 2; ++run) {
            const Params k{{QStringLiteral("k"), 4242}};
            const Recordset rs = c().query(sql, k);
            got << rs.fields().join(QLatin1Char(','));
            for (const QVariantList &row : rs.rows())
                for (const QVariant &v : row)
                    got << shown(v);
            c().forEachRow(sql, k, [&](const QSqlQuery &q) {
                for (int i = 0; i < q.record().count(); ++i)
                    got << q.record().fieldName(i) + QLatin1Char(' ') + shown(q.value(i));
            });
            got << shown(c().scalar(QStringLiteral("SELECT pg_advisory_xact_lock(:k), 7"), k));
            got << QString::number(c().execute(sql, k));
        }
        return got.join(QLatin1Char('\n')).toStdString();
    };
    const std::string driver = readAll(Way::Driver);
    EXPECT_EQ(readAll(Way::Unwatched), driver);
    EXPECT_EQ(readAll(Way::Watched), driver);
}

// A statement failed inside a transaction and the failure was caught: PostgreSQL has undone
// the whole transaction and answers its COMMIT with a ROLLBACK, which is raised on either way
// of sending it, with nothing kept; SQLite undid the failed statement alone and keeps the rest.
TEST_F(DbTest, ACommitTheDatabaseAnswersWithARollbackIsRaised)
{
    SchemaRunner(c()).runScript(QStringLiteral("CREATE TABLE tbStrict (Id INTEGER NOT NULL)"));
    const struct {
        const char *what;
        const char *sql;
    } failures[] = {
        {"a table that is not there", "INSERT INTO tbNoSuchTable (Id) VALUES (:i)"},
        {"a value its column refuses", "INSERT INTO tbStrict (Id) VALUES (:i)"},
    };
    const QString undone = QStringLiteral(
        "The database did not save the work under way: a statement in it had failed, so the "
        "database undid all of it. Nothing of it was saved.");
    for (const Way way : {Way::Driver, Way::Unwatched, Way::Watched}) {
        for (const auto &failure : failures) {
            SCOPED_TRACE(std::string(failure.what) + ", way " + std::to_string(int(way)));
            const auto asTheProgramRuns = runningThe(way);
            c().execute(QStringLiteral("DELETE FROM tbScratch"));
            QString told;
            try {
                Transaction tx(c());
                c().execute(kInsert, row(QStringLiteral("before")));
                EXPECT_THROW(c().execute(QString::fromLatin1(failure.sql),
                                         {{QStringLiteral("i"), QVariant()}}),
                             DbError);
                tx.commit();
            } catch (const DbError &e) {
                told = e.text();
            }
            EXPECT_EQ(c().transactionDepth(), 0);
            EXPECT_EQ(told, c().isPostgres() ? undone : QString());
            EXPECT_EQ(count(), c().isPostgres() ? 0 : 1);
            // The connection goes on as before.
            Transaction tx(c());
            c().execute(kInsert, row(QStringLiteral("after")));
            tx.commit();
            EXPECT_EQ(count(QStringLiteral("Name = 'after'")), 1);
        }
    }
}

// A local moment the clocks skip when they change to summer time is no moment: it is refused
// with a message, never stored as none. The hours around it, and the hour the clocks repeat in
// autumn, are stored as given.
TEST_F(DbTest, AMomentTheClocksSkipIsRefusedNotStoredAsNone)
{
    const QByteArray zone = qgetenv("TZ");
    const auto restore = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
    });
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const struct {
        QDate day;
        QTime time;
        bool skipped;
    } moments[] = {
        {QDate(2026, 3, 29), QTime(1, 59), false},
        {QDate(2026, 3, 29), QTime(2, 0), true},
        {QDate(2026, 3, 29), QTime(2, 30), true},
        {QDate(2026, 3, 29), QTime(3, 0), false},
        {QDate(2026, 10, 25), QTime(2, 30), false},
        // No day: no moment, stored as none.
        {QDate(), QTime(0, 0), false},
    };
    for (const auto &m : moments) {
        const QString at = m.day.toString(Qt::ISODate) + QLatin1Char(' ') +
                           m.time.toString(QStringLiteral("HH:mm"));
        SCOPED_TRACE(at.toStdString());
        c().execute(QStringLiteral("DELETE FROM tbScratch"));
        try {
            c().execute(kInsert, row(at, 1, 0, m.day, QDateTime(m.day, m.time)));
            EXPECT_FALSE(m.skipped) << "stored";
        } catch (const DbError &e) {
            EXPECT_TRUE(m.skipped) << e.text().toStdString();
            EXPECT_EQ(e.text(), QStringLiteral("The value given for :s cannot be stored: %1 at %2 "
                                               "is an hour this workstation's clocks skip when "
                                               "they change to summer time; please give another "
                                               "time.")
                                    .arg(m.day.toString(Qt::ISODate),
                                         m.time.toString(QStringLiteral("HH:mm"))));
        }
        EXPECT_EQ(count(), m.skipped ? 0 : 1);
        const QVariant stored = c().scalar(QStringLiteral("SELECT Stamp FROM tbScratch"));
        if (!m.day.isValid())
            EXPECT_TRUE(stored.isNull());
        else if (!m.skipped)
            EXPECT_EQ(stored.toDateTime(), QDateTime(m.day, m.time));
    }
}

// Statements given up inside a transaction that a failure spoilt are freed on the server once
// the transaction has ended: the server holds no more of them than the connection keeps.
TEST_F(DbTest, StatementsGivenUpInAFailedTransactionAreFreedOnceItEnds)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's prepared statements live in the program alone";
    const auto onServer = [&] {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt();
    };
    const auto update = [&](int i) {
        c().execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + %1 WHERE Name = :n").arg(i),
                    {{QStringLiteral("n"), QStringLiteral("x")}});
    };
    for (const bool commitAfter : {false, true}) {
        SCOPED_TRACE(commitAfter ? "committed after" : "rolled back");
        for (int i = 0; i < Connection::kStatementCacheSize; ++i)
            update(i);
        try {
            Transaction tx(c());
            EXPECT_THROW(c().execute(QStringLiteral("INSERT INTO tbNoSuchTable VALUES (1)")),
                         DbError);
            // Each new statement pushes a kept one out, and fails itself.
            for (int i = 0; i < Connection::kStatementCacheSize; ++i)
                EXPECT_THROW(update(Connection::kStatementCacheSize + i), DbError);
            if (commitAfter)
                tx.commit();
        } catch (const DbError &) {
        }
        EXPECT_LE(onServer(), c().preparedStatements());
    }
}

// A statement answers alike on its first run, its second and once kept.
TEST_F(DbTest, AStatementAnswersAlikeOnItsFirstRunAndOnceKept)
{
    c().execute(kInsert, row(QStringLiteral("it's a \\ b"), 2, 1.5, QDate(2026, 3, 1),
                             QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15, 250))));
    c().execute(kInsert, row(QStringLiteral("12"), 3, 0, QDate(2026, 4, 2)));
    c().execute(kInsert, row(QStringLiteral(":n"), QVariant(), 2.25, QVariant()));
    struct Case {
        const char *sql;
        Params params;
        QStringList expected; // "Name/Qty" per row, in order
    };
    const QString withQuote = QStringLiteral("IT'S A \\ B");
    const QList<Case> cases{
        // Quotes and a backslash in the value; the name column ignores case.
        {"SELECT Name, Qty FROM tbScratch WHERE Name = :n", {{"n", withQuote}}, {"it's a \\ b/2"}},
        // A whole number against a text column, and the same name twice.
        {"SELECT Name, Qty FROM tbScratch WHERE Name = :n OR Qty = :n", {{"n", 12}}, {"12/3"}},
        // A whole number held as a fraction's type; a count; a placeholder's look in a string.
        {"SELECT Name, Qty FROM tbScratch WHERE Qty = :q AND Name <> ':n' ORDER BY Name",
         {{"q", 2.0}},
         {"it's a \\ b/2"}},
        // A fraction.
        {"SELECT Name, Qty FROM tbScratch WHERE Amount > :a ORDER BY Name",
         {{"a", 1.4}},
         {":n/", "it's a \\ b/2"}},
        // Dates and times, a cast after a placeholder, and NULL.
        {"SELECT Name, Qty FROM tbScratch WHERE Day >= :d AND Day < :e ORDER BY Name",
         {{"d", QDate(2026, 3, 1)}, {"e", QDate(2026, 4, 1)}},
         {"it's a \\ b/2"}},
        {"SELECT Name, Qty FROM tbScratch WHERE Stamp = :s",
         {{"s", QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15, 250))}},
         {"it's a \\ b/2"}},
        {"SELECT Name, Qty FROM tbScratch WHERE CAST(:t AS INTEGER) = Qty",
         {{"t", QStringLiteral("3")}},
         {"12/3"}},
        {"SELECT Name, Qty FROM tbScratch WHERE Day IS NULL AND COALESCE(Qty, :q) = :q",
         {{"q", 7}},
         {":n/"}},
        {"SELECT Name, Qty FROM tbScratch WHERE Name = :n", {{"n", QVariant()}}, {}},
        // A date not given is NULL.
        {"SELECT Name, Qty FROM tbScratch WHERE COALESCE(:d, Day) = Day ORDER BY Name",
         {{"d", QDate()}},
         {"12/3", "it's a \\ b/2"}},
        // An empty text is a text, not NULL.
        {"SELECT Name, Qty FROM tbScratch WHERE Name <> :n ORDER BY Name",
         {{"n", QString()}},
         {"12/3", ":n/", "it's a \\ b/2"}},
    };
    for (const Case &k : cases) {
        const QString sql = QString::fromLatin1(k.sql);
        for (int run = 1; run <= 3; ++run) {
            QStringList got;
            for (Recordset rs = c().query(sql, k.params); !rs.isEOF(); rs.MoveNext())
                got << rs.text(QStringLiteral("Name")) + QLatin1Char('/') +
                           rs.text(QStringLiteral("Qty"));
            EXPECT_EQ(got, k.expected) << k.sql << " run " << run;
        }
    }
    // A placeholder its statement leaves without a type fails on PostgreSQL from the first run
    // on, as it would once kept: a test that runs a statement once proves it can be kept.
    for (int run = 1; run <= 2; ++run) {
        const Params v{{QStringLiteral("v"), QStringLiteral("12")}};
        if (c().isPostgres())
            EXPECT_THROW(c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch WHERE "
                                                   "(:v IS NULL OR Name = :v)"),
                                    v),
                         DbError);
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch WHERE "
                                            "(CAST(:v AS TEXT) IS NULL OR Name = :v)"),
                             v)
                      .toInt(),
                  1);
    }
    // A write too: the first insert and a kept one store the same.
    const QString insertQty = QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES (:n, :q)");
    c().execute(insertQty,
                {{QStringLiteral("n"), QStringLiteral("w1")}, {QStringLiteral("q"), 4.0}});
    c().execute(insertQty,
                {{QStringLiteral("n"), QStringLiteral("w2")}, {QStringLiteral("q"), 4.0}});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch WHERE Qty = 4")).toInt(),
              2);
}

// Whatever a user types is either stored and read back exactly, with no other row touched, or
// refused with an error naming its parameter and nothing written: on a statement's first run,
// its second and once kept, in statements with comments, a quoted name holding a colon and a
// LIKE that escapes with a backslash.
TEST_F(DbTest, HostileValuesAreStoredExactlyOrRefused)
{
    SchemaRunner(c()).runScript(
        QStringLiteral("CREATE TABLE tbHostile (Id INTEGER NOT NULL, \"odd:name\" TEXT_CI, "
                       "Plain TEXT, Big BIGINT, Amount NUMERIC(19,4), Day DATE)"));
    const QString insert =
        QStringLiteral("/* it's a note: :v, */ INSERT INTO tbHostile (Id, \"odd:name\", Plain, "
                       "Big, Amount, Day) -- :id's columns\n"
                       "VALUES (:id, :v, :v, :big, :amount, :day) -- and :v again");
    const QString readBack =
        QStringLiteral("SELECT \"odd:name\" AS Odd, Plain, Big, Amount, Day FROM tbHostile "
                       "WHERE Id = :id -- it's :id");
    const QString search =
        QStringLiteral("SELECT COUNT(*) FROM tbHostile WHERE Plain LIKE :pattern ESCAPE '\\' OR "
                       "Plain = :typed");
    const auto rows = [&] {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbHostile")).toInt();
    };
    int nextId = 1;
    c().execute(insert, {{"id", 0}, {"v", "keep"}, {"big", 0}, {"amount", 0}, {"day", QVariant()}});

    QString mebibyte;
    while (mebibyte.size() < 512 * 1024)
        mebibyte += QStringLiteral("ab'\\\"--:v$1");
    const QStringList texts{
        QStringLiteral("O'Brien'); DELETE FROM tbHostile; --"),
        QStringLiteral("\\"),
        QStringLiteral("'\\' OR x = '"),
        QStringLiteral("::char; DELETE FROM tbHostile; --"),
        QStringLiteral("?"),
        QStringLiteral(":v"),
        QStringLiteral("$1"),
        QStringLiteral("$$"),
        QStringLiteral("::text"),
        QStringLiteral("x\n; DELETE FROM tbHostile;\n--"),
        QStringLiteral("*/; DELETE FROM tbHostile; /*"),
        QStringLiteral("x\" FROM tbHostile; DELETE FROM tbHostile; --"),
        QStringLiteral("Ñiño 東京 Ελληνικά עברית العربية 😀"),
        QStringLiteral("12.5"),
        QStringLiteral("2026-03-01"),
        QString(QLatin1String("")),
        mebibyte,
    };
    struct Value {
        QString what;
        Params params;
    };
    QList<Value> stored;
    for (const QString &t : texts)
        stored.append(
            {t.left(40), {{"v", t}, {"big", 1}, {"amount", 1.5}, {"day", QDate(2026, 3, 1)}}});
    stored.append({"64-bit limits",
                   {{"v", "max"},
                    {"big", std::numeric_limits<qint64>::max()},
                    {"amount", 0},
                    {"day", QVariant()}}});
    stored.append({"64-bit limits",
                   {{"v", "min"},
                    {"big", std::numeric_limits<qint64>::min()},
                    {"amount", 0},
                    {"day", QVariant()}}});
    stored.append({"numbers and a date as texts",
                   {{"v", "t"}, {"big", "42"}, {"amount", "2.75"}, {"day", "2026-12-14"}}});
    stored.append(
        {"NULL and an invalid date",
         {{"v", QVariant()}, {"big", QVariant()}, {"amount", QVariant()}, {"day", QDate()}}});

    for (const Value &value : stored) {
        for (int run = 1; run <= 3; ++run) {
            const int id = nextId++;
            Params p = value.params;
            p.insert("id", id);
            const int before = rows();
            ASSERT_NO_THROW(c().execute(insert, p)) << value.what.toStdString() << " run " << run;
            EXPECT_EQ(rows(), before + 1) << value.what.toStdString();
            const Recordset rs = c().query(readBack, {{"id", id}});
            ASSERT_EQ(rs.RecordCount(), 1) << value.what.toStdString();
            const QVariant v = p.value("v");
            for (const char *column : {"Odd", "Plain"}) {
                EXPECT_EQ(rs.isNull(column), v.isNull()) << value.what.toStdString();
                // Compared whole, not printed: a mebibyte would drown the report.
                EXPECT_TRUE(rs.text(column) == v.toString())
                    << value.what.toStdString() << " in " << column << " run " << run;
            }
            const QVariant big = p.value("big");
            EXPECT_EQ(rs.isNull("Big"), big.isNull());
            EXPECT_EQ(rs.integer("Big"), big.toLongLong()) << value.what.toStdString();
            EXPECT_DOUBLE_EQ(rs.number("Amount"), p.value("amount").toDouble());
            const QVariant day = p.value("day");
            EXPECT_EQ(rs.date("Day"), day.typeId() == QMetaType::QString
                                          ? QDate::fromString(day.toString(), Qt::ISODate)
                                          : day.toDate());
            // (SQLite refuses LIKE patterns past 50,000 bytes; nobody searches for a mebibyte.)
            if (!v.isNull() && v.toString().size() < 1000) {
                EXPECT_GE(
                    c().scalar(search, {{"pattern", sqllike::literal(v.toString())}, {"typed", v}})
                        .toInt(),
                    1)
                    << value.what.toStdString();
            }
        }
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Plain FROM tbHostile WHERE Id = 0")).toString(),
              QStringLiteral("keep"));

    // What the engines would change without a word is refused, naming the parameter.
    const QList<Value> refused{
        {"lone high surrogate", {{"v", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("z")}}},
        {"lone low surrogate", {{"v", QString(QChar(0xDC00))}}},
        {"NUL", {{"v", QStringLiteral("a") + QChar(0) + QStringLiteral("b")}}},
        {"NaN", {{"amount", std::numeric_limits<double>::quiet_NaN()}}},
        {"infinity", {{"amount", std::numeric_limits<double>::infinity()}}},
        {"minus infinity", {{"amount", -std::numeric_limits<double>::infinity()}}},
    };
    for (const Value &value : refused) {
        Params p{{"id", nextId}, {"v", "ok"}, {"big", 1}, {"amount", 1}, {"day", QVariant()}};
        for (auto it = value.params.cbegin(); it != value.params.cend(); ++it)
            p.insert(it.key(), it.value());
        const QString name = QLatin1Char(':') + value.params.firstKey();
        for (int run = 1; run <= 3; ++run) {
            const int before = rows();
            try {
                c().execute(insert, p);
                ADD_FAILURE() << value.what.toStdString() << " was stored";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.text().contains(name)) << e.text().toStdString();
            }
            EXPECT_EQ(rows(), before) << value.what.toStdString();
            // In a search too.
            const QVariant bad = value.params.first();
            EXPECT_THROW(c().scalar(search, {{"pattern", bad}, {"typed", bad}}), DbError)
                << value.what.toStdString();
        }
    }
}

// A value the drivers would write into the statement unquoted (any type but numbers, texts,
// dates and times, and bytes) is refused by its type, naming the parameter, and nothing runs;
// so is a character the engines would change. The types that are bound keep their values.
TEST_F(DbTest, ValuesAreBoundOnlyOfTheTypesTheDriversQuote)
{
    SchemaRunner(c()).runScript(
        QStringLiteral("CREATE TABLE tbTyped (Id INTEGER, T TEXT, N BIGINT, B BLOB)"));
    c().execute(kInsert, row(QStringLiteral("keep")));
    const QString hostile = QStringLiteral("x'); DELETE FROM tbScratch; --");
    const QString insertText = QStringLiteral("INSERT INTO tbTyped (Id, T) VALUES (1, :v)");
    struct Refused {
        const char *what;
        QVariant value;
        const char *named; // what the message names besides the parameter
    };
    const QList<Refused> refused{
        {"a list of texts", QStringList{hostile}, "QStringList"},
        {"an address", QUrl(hostile), "QUrl"},
        {"a JSON value", QJsonValue(hostile), "QJsonValue"},
        {"a list", QVariantList{hostile}, "QVariantList"},
        {"a point", QPoint(1, 2), "QPoint"},
        {"a character as a number", QVariant::fromValue(char('\'')), "char"},
        {"the character NUL", QChar(0), "NUL"},
        {"a lone surrogate", QChar(0xD800), "Unicode"},
    };
    for (const Refused &k : refused) {
        for (int run = 1; run <= 2; ++run) {
            try {
                c().execute(insertText, {{QStringLiteral("v"), k.value}});
                ADD_FAILURE() << k.what << " was bound";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral(":v")) &&
                            e.text().contains(QLatin1String(k.named)))
                    << k.what << ": " << e.text().toStdString();
            }
        }
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbTyped")).toInt(), 0);

    // A character goes as a text, bytes as bytes (every byte value, quotes and backslashes
    // among them), and every integer type as its number.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    bytes += "'); DELETE FROM tbScratch; --\\";
    const QString insert =
        QStringLiteral("INSERT INTO tbTyped (Id, T, N, B) VALUES (:id, :t, :n, :b)");
    const QList<QVariant> numbers{
        short(-7),  ushort(7), -7, 7U, QVariant::fromValue(long(-7)), QVariant::fromValue(ulong(7)),
        qint64(-7), quint64(7)};
    for (int i = 0; i < numbers.size(); ++i)
        c().execute(insert, {{QStringLiteral("id"), i},
                             {QStringLiteral("t"), QChar(u'\'')},
                             {QStringLiteral("n"), numbers[i]},
                             {QStringLiteral("b"), bytes}});
    for (int i = 0; i < numbers.size(); ++i) {
        const Recordset rs = c().query(QStringLiteral("SELECT T, N, B FROM tbTyped WHERE Id = :id"),
                                       {{QStringLiteral("id"), i}});
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.text(QStringLiteral("T")), QStringLiteral("'"));
        EXPECT_EQ(rs.integer(QStringLiteral("N")), numbers[i].toLongLong())
            << numbers[i].typeName();
        EXPECT_TRUE(rs.value(QStringLiteral("B")).toByteArray() == bytes);
    }
    EXPECT_EQ(count(), 1);
}

// A statement runs as its engine reads it (SQLite ends "--" at a line feed only and does not
// nest block comments), in a way the driver's scan for placeholders cannot contradict, or is
// refused naming it: a literal or comment that does not end, a literal the scan would misread,
// and a value whose placeholder the engine reads only in a comment.
// Each shape runs three times (first run, second, kept) with a hostile value.
TEST_F(DbTest, AStatementRunsAsItsEngineReadsItOrIsRefused)
{
    c().execute(kInsert, row(QStringLiteral("keep")));
    const QString hostile = QStringLiteral("x\\'); DELETE FROM tbScratch; --:n");
    // What each engine does with a shape: run it, refuse it naming its first words, or have the
    // engine itself fail it.
    const char *const runs = nullptr;
    const char *const engineFails = "";
    struct Shape {
        const char *sql;
        const char *sqlite;
        const char *postgres;
        int added; // rows it adds at each run where it runs
    };
    const char *const del = "DELETE FROM tbScratch";
    const char *const ins = "INSERT INTO tbScratch (Name";
    const QList<Shape> shapes{
        {"DELETE FROM tbScratch -- the typed name only\rWHERE Name = :n", del, runs, 0},
        {"-- it's the typed name\nINSERT INTO tbScratch (Name, Qty) VALUES (:n, 2)", runs, runs, 1},
        {"INSERT INTO tbScratch (Name, Qty) /* it's /* nested */ :q */ VALUES (:n, 2)", engineFails,
         runs, 1},
        {"DELETE FROM tbScratch /* a /* b */ WHERE Name = :n */", engineFails, del, 0},
        {"DELETE FROM tbScratch WHERE [Name]] = :n", del, engineFails, 0},
        {"DELETE FROM tbScratch /* WHERE Name = :n", del, del, 0},
        {"DELETE FROM tbScratch WHERE Name = :n OR Name = 'x", del, del, 0},
        {"DELETE FROM tbScratch WHERE \"Name = :n", del, del, 0},
        {"INSERT INTO tbScratch (Name) VALUES (E'it\\'s :n' || :n)", ins, ins, 0},
        {"INSERT INTO tbScratch (Name) VALUES ($q$it's$q$ || :n)", ins, ins, 0},
        {"INSERT INTO tbScratch (Name) VALUES ($q$ :n $q$ || :n)", engineFails, ins, 0},
        {"INSERT INTO tbScratch (Name) VALUES ($q$no end || :n)", engineFails, ins, 0},
        // What PostgreSQL alone can read.
        {"INSERT INTO tbScratch (Name, Qty) VALUES ($q1$a--b$q1$ || :n, 2)", engineFails, runs, 1},
        {"INSERT INTO tbScratch (Name, Qty) VALUES (E'a\\\\' || :n, 2)", engineFails, runs, 1},
    };
    for (const Shape &k : shapes) {
        const char *refused = c().isPostgres() ? k.postgres : k.sqlite;
        const QString sql = QString::fromLatin1(k.sql);
        for (int run = 1; run <= 3; ++run) {
            const int before = count();
            try {
                c().execute(sql, {{QStringLiteral("n"), hostile}});
                EXPECT_EQ(refused, runs) << k.sql << " ran, run " << run;
                EXPECT_EQ(count(), before + k.added) << k.sql << " run " << run;
            } catch (const DbError &e) {
                EXPECT_TRUE(refused && e.text().contains(QLatin1String(refused)))
                    << k.sql << " run " << run << ": " << e.text().toStdString();
                EXPECT_EQ(count(), before) << k.sql;
            }
        }
    }
    EXPECT_EQ(count(QStringLiteral("Name = 'keep'")), 1);
    EXPECT_EQ(count(QStringLiteral("Name = :n"), {{QStringLiteral("n"), hostile}}),
              c().isPostgres() ? 6 : 3);
    if (c().isPostgres()) {
        EXPECT_EQ(count(QStringLiteral("Name = :n"), {{QStringLiteral("n"), "a--b" + hostile}}), 3);
        EXPECT_EQ(count(QStringLiteral("Name = :n"), {{QStringLiteral("n"), "a\\" + hostile}}), 3);
    }

    // A value whose placeholder the engine reads only in a comment is refused by its name, and
    // nothing is written.
    Params extra = row(QStringLiteral("extra"));
    extra.insert(QStringLiteral("unused"), 1);
    try {
        c().execute(kInsert + QStringLiteral(" -- :unused\r"), extra);
        ADD_FAILURE() << "a value left unused was taken";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QLatin1String(":unused"))) << e.text().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("Name = 'extra'")), 0);

    // A "--" comment ends at a carriage return on PostgreSQL only.
    const Recordset columns = c().query(QStringLiteral("SELECT 1 AS x -- note\r, 2 AS y"));
    EXPECT_EQ(columns.fields(), c().isPostgres() ? (QStringList{"x", "y"}) : (QStringList{"x"}));
}

// A placeholder given no value is refused by its name, before anything runs: the drivers would
// bind NULL, so a misspelt name in an update would store NULL and report success. On SQLite,
// which binds NULL for any parameter it reads, a statement without values is held to it too.
// Each case runs twice, so that the kept statement is held to it as well.
TEST_F(DbTest, APlaceholderGivenNoValueIsRefusedByItsName)
{
    c().execute(kInsert, row(QStringLiteral("keep"), 5));
    struct Case {
        const char *sql;
        Params values;
        const char *named;
    };
    const QList<Case> cases{
        {"UPDATE tbScratch SET Qty = :qty WHERE Name = :n",
         {{QStringLiteral("n"), QStringLiteral("keep")}, {QStringLiteral("q"), 7}},
         ":qty"},
        {"UPDATE tbScratch SET Qty = :q WHERE Name = :n OR Name = :other",
         {{QStringLiteral("n"), QStringLiteral("keep")}, {QStringLiteral("q"), 7}},
         ":other"},
        {"UPDATE tbScratch SET Qty = :q WHERE Name = 'keep'", {}, ":q"},
    };
    for (const Case &k : cases) {
        for (int run = 1; run <= 2; ++run) {
            try {
                c().execute(QString::fromLatin1(k.sql), k.values);
                ADD_FAILURE() << k.sql << " ran, run " << run;
            } catch (const DbError &e) {
                // Without values PostgreSQL gets the text as it stands, and refuses it itself.
                if (!k.values.isEmpty() || !c().isPostgres())
                    EXPECT_TRUE(e.text().contains(QLatin1String(k.named)) &&
                                e.text().contains(QLatin1String("given no value")))
                        << k.sql << ": " << e.text().toStdString();
            }
            EXPECT_EQ(count(QStringLiteral("Qty = 5")), 1) << k.sql;
        }
    }
    // A value its statement does not name is still taken: a save's statements share their values.
    c().execute(QStringLiteral("UPDATE tbScratch SET Qty = :q WHERE Name = :n"),
                {{QStringLiteral("n"), QStringLiteral("keep")},
                 {QStringLiteral("q"), 7},
                 {QStringLiteral("spare"), 1}});
    EXPECT_EQ(count(QStringLiteral("Qty = 7")), 1);
}

// A session whose standard_conforming_strings was turned off after it opened (by a statement,
// or a pooler handing it to another server session) reads the driver's quoting of a value
// otherwise than the driver wrote it: a statement with values is refused, naming the setting,
// and nothing is written. Statements without values still run, so the setting can be mended.
TEST_F(DbTest, AStatementWithValuesIsRefusedWhileTheSessionReadsBackslashesAsEscapes)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "a PostgreSQL setting";
    c().execute(kInsert, row(QStringLiteral("keep")));
    const Params hostile = row(QStringLiteral("x\\'); DELETE FROM tbScratch; --"));
    c().execute(kInsert, hostile);
    c().execute(QStringLiteral("SET standard_conforming_strings = off"));
    for (int run = 1; run <= 2; ++run) {
        try {
            c().execute(kInsert, hostile);
            ADD_FAILURE() << "run " << run << " was not refused";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("standard_conforming_strings")))
                << e.text().toStdString();
        }
        EXPECT_EQ(count(), 2);
    }
    c().execute(QStringLiteral("SET standard_conforming_strings = on"));
    c().execute(kInsert, hostile);
    EXPECT_EQ(count(QStringLiteral("Name = :n"),
                    {{QStringLiteral("n"), hostile.value(QStringLiteral("n"))}}),
              2);
    EXPECT_EQ(count(), 3);
}

// The setting can be turned off by a statement that itself carries a value (a setting function
// in a query, or a function that sets it): the very next statement with values sees it and is
// refused, so no value is ever run under it; once it is on again, the value is stored exactly.
TEST_F(DbTest, TheSettingAStatementWithValuesTurnedOffHoldsBackTheNextOne)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "a PostgreSQL setting";
    c().execute(QStringLiteral(
        "CREATE FUNCTION pg_temp.plain_off(v TEXT) RETURNS INTEGER LANGUAGE plpgsql AS $$BEGIN "
        "PERFORM set_config('standard_conforming_strings', 'off', false); RETURN 1; END$$"));
    c().execute(kInsert, row(QStringLiteral("keep")));
    // Read with backslash escapes, the value would end its string and empty the table.
    const QString insert = QStringLiteral("INSERT INTO tbScratch (Name) VALUES (:n)");
    const Params hostile{{QStringLiteral("n"), QStringLiteral("x\\'); DELETE FROM tbScratch; --")}};
    const Params off{{QStringLiteral("v"), QStringLiteral("off")}};
    const QList<std::pair<const char *, std::function<void()>>> turnsOff{
        {"execute",
         [&] {
             c().execute(
                 QStringLiteral("SELECT set_config('standard_conforming_strings', :v, false)"),
                 off);
         }},
        {"query",
         [&] {
             c().query(QStringLiteral("SELECT set_config('standard_conforming_strings', :v, "
                                      "false) AS s, 1 AS n"),
                       off);
         }},
        {"scalar", [&] { c().scalar(QStringLiteral("SELECT pg_temp.plain_off(:v)"), off); }},
    };
    int stored = 0;
    for (const auto &[how, turnOff] : turnsOff) {
        for (int run = 1; run <= 2; ++run) {
            turnOff();
            try {
                c().execute(insert, hostile);
                ADD_FAILURE() << how << " run " << run << ": the value ran under the setting off";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("standard_conforming_strings")))
                    << how << ": " << e.text().toStdString();
            }
            EXPECT_EQ(count(), 1 + stored) << how << " run " << run;
            c().execute(QStringLiteral("SET standard_conforming_strings = on"));
            c().execute(insert, hostile);
            ++stored;
            EXPECT_EQ(count(QStringLiteral("Name = :n"), hostile), stored) << how;
        }
    }
    EXPECT_EQ(count(), 1 + stored);
}

// A failure the engine reports once rows have come (here at the third row) is raised, with the
// engine's word, by every way of reading, on a statement's first run and once kept: nothing is
// taken for the whole answer. PostgreSQL computes the rows a scalar leaves unread and fails the
// statement (and its transaction) for them, so there a scalar raises it too.
TEST_F(DbTest, AFailureAfterTheFirstRowsIsRaisedWithTheEnginesWord)
{
    const QString rows =
        c().isPostgres()
            ? QStringLiteral("SELECT i, 10 / (3 - i) AS v FROM generate_series(1, 5) i")
            : QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                             "WHERE i < 5) SELECT i, abs(-9223372036854775807 - (i - 2)) AS v "
                             "FROM s");
    const QString word =
        c().isPostgres() ? QStringLiteral("division by zero") : QStringLiteral("integer overflow");
    using Read = std::function<void(const QString &, const Params &)>;
    QList<std::pair<const char *, Read>> ways{
        {"query", [&](const QString &sql, const Params &p) { c().query(sql, p); }},
        {"forEachRow", [&](const QString &sql,
                           const Params &p) { c().forEachRow(sql, p, [](const QSqlQuery &) {}); }},
        {"execute", [&](const QString &sql, const Params &p) { c().execute(sql, p); }},
    };
    if (c().isPostgres())
        ways.append({"scalar", [&](const QString &sql, const Params &p) { c().scalar(sql, p); }});
    for (const auto &[how, read] : ways) {
        for (const bool withValue : {false, true}) {
            const QString sql = withValue ? rows + QStringLiteral(" WHERE i >= :first") : rows;
            const Params p = withValue ? Params{{QStringLiteral("first"), 1}} : Params{};
            for (int run = 1; run <= 2; ++run) {
                Transaction tx(c());
                try {
                    read(sql, p);
                    ADD_FAILURE() << how << (withValue ? " with a value" : "") << " run " << run
                                  << " took part of the rows for all of them";
                } catch (const DbError &e) {
                    EXPECT_TRUE(e.text().contains(word)) << how << ": " << e.text().toStdString();
                }
            }
            EXPECT_EQ(c().scalar(QStringLiteral("SELECT 7")).toInt(), 7);
        }
    }
}

// LIKE ... ESCAPE '\' reads a backslash as itself only with standard_conforming_strings on: the
// program's session has it on whatever the server, the database or the setting says.
TEST_F(DbTest, APostgresSessionReadsBackslashesPlainlyWhateverTheServerSays)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "a PostgreSQL setting";
    const QString database = c().scalar(QStringLiteral("SELECT current_database()")).toString();
    c().execute(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = off")
                    .arg(database));
    c().execute(kInsert, row(QStringLiteral("a\\b")));
    for (const QString &setting :
         {db.setting(),
          db.setting() + QStringLiteral(" options='-c standard_conforming_strings=off'")}) {
        auto other = Connection::open(setting);
        EXPECT_EQ(other->scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(),
                  QStringLiteral("on"));
        const QString like =
            QStringLiteral("SELECT COUNT(*) FROM tbScratch WHERE Name LIKE :p ESCAPE '\\' "
                           "OR Name = :typed");
        for (int run = 1; run <= 3; ++run) {
            EXPECT_EQ(other
                          ->scalar(like, {{"p", sqllike::literal(QStringLiteral("a\\b"))},
                                          {"typed", QStringLiteral("::char; DELETE FROM "
                                                                   "tbScratch; --")}})
                          .toInt(),
                      1);
            other->execute(kInsert, row(QStringLiteral("c\\d")));
        }
    }
    EXPECT_EQ(count(QStringLiteral("Name = :n"), {{"n", QStringLiteral("c\\d")}}), 6);
    EXPECT_EQ(count(), 7);
}

// GETDATE() cuts the server's clock to the second, as the ledger's own server moment does:
// rounded up, a moment taken early in a second could stand after a posting stamped later in it,
// and a count dated by the one would count the other twice.
TEST_F(DbTest, GetDateCutsTheServersClockToTheSecond)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "SQLite's GETDATE is the program's own";
    // A database that has the rounding GETDATE() of old and no other file due gets this one
    // from a schema file of its own.
    c().execute(QStringLiteral("CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp "
                               "LANGUAGE sql STABLE AS $$SELECT LOCALTIMESTAMP(0)$$"));
    const QDir schema(QStringLiteral(ZEV_SCHEMA_DIR));
    QStringList defining;
    for (const QString &name : schema.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile f(schema.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        if (QString::fromUtf8(f.readAll())
                .contains(QStringLiteral("FUNCTION getdate()"), Qt::CaseInsensitive))
            defining << name;
    }
    ASSERT_FALSE(defining.isEmpty());
    for (const QString &name : defining)
        c().execute(QStringLiteral("DELETE FROM tbSchemaFile WHERE FileName = :f"),
                    {{QStringLiteral("f"), name}});
    EXPECT_EQ(SchemaRunner(c()).upgrade(schema.path()), defining.size());
    // Inside a transaction GETDATE() is the transaction's start: one that starts in the later
    // half of a second is where rounding and cutting part.
    for (int tries = 0; tries < 200; ++tries) {
        Transaction tx(c());
        const Recordset rs = c().query(
            QStringLiteral("SELECT getdate() AS Now, date_trunc('second', LOCALTIMESTAMP) AS Cut, "
                           "EXTRACT(MICROSECONDS FROM LOCALTIMESTAMP) AS Us"));
        if (std::fmod(rs.number(QStringLiteral("Us")), 1e6) < 500000) {
            QThread::msleep(23);
            continue;
        }
        EXPECT_EQ(rs.dateTime(QStringLiteral("Now")), rs.dateTime(QStringLiteral("Cut")));
        return;
    }
    FAIL() << "no transaction began in the later half of a second";
}

TEST_F(DbTest, KeptStatementsFollowTablesMadeAgainHereOrByAnotherWorkstation)
{
    c().execute(kInsert, row(QStringLiteral("A"), 2));
    const QString byName = QStringLiteral("SELECT Name, Qty FROM tbScratch WHERE Name = :n");
    const Params a{{QStringLiteral("n"), QStringLiteral("a")}};
    EXPECT_EQ(c().query(byName, a).value(QStringLiteral("Qty")).toInt(), 2);

    // The same table made again with Qty as text, here inside a transaction...
    const QString remake =
        QStringLiteral("DROP TABLE tbScratch; CREATE TABLE tbScratch (Name TEXT_CI, Qty TEXT_CI, "
                       "Amount NUMERIC(19,4), Day DATE, Stamp DATETIME)");
    c().BeginTrans();
    SchemaRunner(c()).runScript(remake);
    c().execute(kInsert, row(QStringLiteral("A"), QStringLiteral("two")));
    EXPECT_EQ(c().query(byName, a).text(QStringLiteral("Qty")), QStringLiteral("two"));
    c().CommitTrans();

    // ...and by another workstation, with Qty a number again.
    auto other = Connection::open(db.setting());
    SchemaRunner(*other).runScript(
        QString(remake).replace(QStringLiteral("Qty TEXT_CI"), QStringLiteral("Qty INTEGER")));
    other->execute(kInsert, row(QStringLiteral("A"), 3));
    EXPECT_EQ(c().query(byName, a).value(QStringLiteral("Qty")).toInt(), 3);

    // Rows of every column take a column the other workstation added, inside a transaction
    // too. (Only PostgreSQL has workstations that share a database while it runs.)
    if (!c().isPostgres())
        return;
    const QString every = QStringLiteral("SELECT * FROM tbScratch WHERE Name = :n");
    const Recordset before = c().query(every, a);
    EXPECT_EQ(before.fields().size(), 5);
    SchemaRunner(*other).runScript(
        QStringLiteral("ALTER TABLE tbScratch ADD COLUMN Extra INTEGER"));
    c().BeginTrans();
    const Recordset after = c().query(every, a);
    EXPECT_EQ(after.fields().size(), 6);
    c().CommitTrans();
}

TEST_F(DbTest, SiblingDatabasesAreNamedTheSameOnBothEngines)
{
    c().execute(QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, Password) "
                               "VALUES (:id, 'X')"),
                {{QStringLiteral("id"), QStringLiteral("E1")}});
    c().execute(kInsert, row(QStringLiteral("e1")));
    const Recordset rs =
        c().query(QStringLiteral("SELECT p.EmployeeId, s.Name FROM PASSWORD.tbPasswordMain p "
                                 "JOIN tbScratch s ON s.Name = p.EmployeeId"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("employeeid")), QStringLiteral("E1"));
    EXPECT_TRUE(c().tableExists(QStringLiteral("PASSWORD.tbPasswordMain")));
    EXPECT_FALSE(c().tableExists(QStringLiteral("PASSWORD.tbNothing")));
}

TEST_F(DbTest, ProcedureTakesNamedOrPositionalInputsAndSetsOutputs)
{
    ProcedureRegistry::add(
        QStringLiteral("sp_Test_AddScratch"), {QStringLiteral("@Name"), QStringLiteral("@Qty")},
        [](ProcedureCall &call) {
            call.conn.execute(kInsert, row(call.text(QStringLiteral("@Name")),
                                           call.input(QStringLiteral("@qty"), 1)));
            call.setOutput(QStringLiteral("@Total"),
                           call.conn.scalar(QStringLiteral("SELECT SUM(Qty) FROM tbScratch")));
            return call.conn.query(QStringLiteral("SELECT Name FROM tbScratch ORDER BY Qty"));
        });
    // The procedure runs inside the caller's transaction.
    c().BeginTrans();
    Command cmd(c(), QStringLiteral("SP_TEST_ADDSCRATCH"));
    cmd.set(QStringLiteral("Name"), QStringLiteral("O'HARA")).set(QStringLiteral("@QTY"), 5);
    Recordset rs = cmd.Execute();
    EXPECT_EQ(cmd.output(QStringLiteral("total")).toInt(), 5);
    EXPECT_EQ(rs.RecordCount(), 1);

    Command second(c(), QStringLiteral("sp_Test_AddScratch"));
    second.setPositional({QStringLiteral("B"), 2});
    second.Execute();
    EXPECT_EQ(second.output(QStringLiteral("@Total")).toInt(), 7);
    EXPECT_EQ(second.output(QStringLiteral("@Missing"), -1).toInt(), -1);
    c().RollbackTrans();
    EXPECT_EQ(count(), 0);

    Command unknown(c(), QStringLiteral("sp_Test_Nothing"));
    try {
        unknown.Execute();
        FAIL() << "an unknown procedure ran";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Could not find stored procedure 'sp_Test_Nothing'."));
    }
}

// A new PostgreSQL session starts with the program's timeout and without JIT compiling,
// and a timeout set later still reaches the server.
TEST_F(DbTest, ServerSessionStartsWithTheProgramsSettings)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "server settings belong to PostgreSQL sessions";
    auto fresh = Connection::open(db.setting());
    EXPECT_EQ(fresh->scalar(QStringLiteral("SHOW statement_timeout")).toString(),
              QStringLiteral("2min"));
    EXPECT_EQ(fresh->scalar(QStringLiteral("SHOW jit")).toString(), QStringLiteral("off"));
    fresh->setCommandTimeout(30);
    EXPECT_EQ(fresh->scalar(QStringLiteral("SHOW statement_timeout")).toString(),
              QStringLiteral("30s"));
}

const QString kNotSaved = QStringLiteral(
    " The work under way was stopped and nothing of it was saved; please try again.");
// PostgreSQL names the records' conflict; SQLite, which locks the whole database, says it was
// busy: neither speaks of items, which a save need not be about.
const QString kTryAgain =
    QStringLiteral("Another workstation was saving the same records at that moment.") + kNotSaved;
const QString kBusy =
    QStringLiteral(
        "The database was busy with other work for longer than this workstation waits.") +
    kNotSaved;

// Two workstations each change two rows, in the opposite order: PostgreSQL ends one of the
// transactions for the deadlock. That one hears it plainly and nothing of it stays; the
// other's work stands whole.
TEST_F(DbTest, ADeadlockEndsOneTransactionWholeAndIsToldPlainly)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite gives one writer the whole database";
    c().execute(kInsert, row(QStringLiteral("A")));
    c().execute(kInsert, row(QStringLiteral("B")));
    std::latch bothHoldOne(2);
    const auto workstation = [&](Connection &conn, const QString &first, const QString &second,
                                 const QString &mark) -> std::optional<DbError> {
        const QString bump = QStringLiteral("UPDATE tbScratch SET Qty = Qty + 1 WHERE Name = :n");
        try {
            Transaction tx(conn);
            conn.execute(kInsert, row(mark));
            conn.execute(bump, {{QStringLiteral("n"), first}});
            bothHoldOne.arrive_and_wait();
            conn.execute(bump, {{QStringLiteral("n"), second}});
            tx.commit();
            return std::nullopt;
        } catch (const DbError &e) {
            return e;
        }
    };
    std::optional<DbError> there;
    std::thread other([&] {
        const std::unique_ptr<Connection> conn = Connection::open(db.setting());
        there =
            workstation(*conn, QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("there"));
    });
    const std::optional<DbError> here =
        workstation(c(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("here"));
    other.join();

    ASSERT_NE(here.has_value(), there.has_value());
    const DbError &refused = here ? *here : *there;
    EXPECT_TRUE(refused.isContention());
    EXPECT_EQ(refused.code(), QStringLiteral("40P01"));
    EXPECT_EQ(refused.text(), kTryAgain);
    const QString refusedMark = here ? QStringLiteral("here") : QStringLiteral("there");
    EXPECT_EQ(count(QStringLiteral("Name = :n"), {{QStringLiteral("n"), refusedMark}}), 0);
    EXPECT_EQ(count(QStringLiteral("Name IN ('here', 'there')")), 1);
    EXPECT_EQ(count(QStringLiteral("Qty = 2")), 2);
}

// The server ends the session (an administrator, a restart): the statement that finds it out
// and every one after it say the connection was lost and what became of the work, never the
// server's words nor nothing at all. A transaction's work ends with its session; a commit that
// met the loss, or a write outside a transaction (saved as it ran), cannot tell whether it was
// saved, and says what to look at.
TEST_F(DbTest, ASessionTheServerEndedIsToldAsALostConnection)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite file has no server session to lose";
    const QString lost = QStringLiteral("The connection to the database was lost.");
    const QString notSaved = lost + QStringLiteral(" The work under way was stopped and nothing "
                                                   "of it was saved; please close the program "
                                                   "and start it again.");
    const QString unknown =
        lost + QStringLiteral(" Whether the work under way was saved cannot be told here; please "
                              "close the program, start it again and look at what was saved.");
    const QString writeUnknown =
        lost + QStringLiteral(" It was lost while a change was being written: whether that "
                              "change, or part of it, was saved cannot be told here. Please "
                              "close the program, start it again and look at the document or "
                              "list you were changing before you enter it again.");
    enum class Meets { StatementInTransaction, Commit, WriteOnItsOwn, ReadOnItsOwn };
    const struct {
        const char *what;
        Meets meets;
        QString first;
    } cases[] = {
        {"a statement in a transaction", Meets::StatementInTransaction, notSaved},
        {"the commit", Meets::Commit, unknown},
        {"a write on its own", Meets::WriteOnItsOwn, writeUnknown},
        {"a read on its own", Meets::ReadOnItsOwn, notSaved},
    };
    const std::unique_ptr<Connection> admin = Connection::open(db.setting());
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const std::unique_ptr<Connection> conn = Connection::open(db.setting());
        const qint64 session = conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        const auto end = [&] {
            ASSERT_TRUE(admin
                            ->scalar(QStringLiteral("SELECT pg_terminate_backend(:p, 10000)"),
                                     {{QStringLiteral("p"), session}})
                            .toBool());
        };
        QStringList told;
        const auto note = [&told](const std::function<void()> &statement) {
            try {
                statement();
                told << QStringLiteral("(ran)");
            } catch (const DbError &e) {
                EXPECT_FALSE(e.isContention());
                told << e.text();
            }
        };
        note([&] {
            switch (k.meets) {
            case Meets::WriteOnItsOwn:
                end();
                conn->execute(kInsert, row(QStringLiteral("lost alone")));
                return;
            case Meets::ReadOnItsOwn:
                end();
                conn->scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch"));
                return;
            default:
                break;
            }
            Transaction tx(*conn);
            conn->execute(kInsert, row(QStringLiteral("lost")));
            end();
            if (k.meets == Meets::StatementInTransaction)
                conn->execute(kInsert, row(QStringLiteral("lost too")));
            tx.commit();
        });
        // Nothing is sent once the loss is known: nothing more can have been saved.
        note([&] { conn->execute(kInsert, row(QStringLiteral("after"))); });
        note([&] { conn->BeginTrans(); });
        EXPECT_EQ(told.join(QLatin1Char('|')).toStdString(),
                  QStringList({k.first, notSaved, notSaved}).join(QLatin1Char('|')).toStdString());
    }
    EXPECT_EQ(count(), 0);
}

// On SQLite the second writer waits for the first one's lock; still busy when its timeout runs
// out, it is refused plainly and nothing of it is written.
TEST_F(DbTest, AWriterStillBusyPastItsTimeoutIsToldPlainly)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "PostgreSQL locks rows, not the database";
    Transaction held(c());
    c().execute(kInsert, row(QStringLiteral("held")));
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    other->setCommandTimeout(1);
    try {
        Transaction tx(*other);
        other->execute(kInsert, row(QStringLiteral("refused")));
        tx.commit();
        FAIL() << "the second writer was not refused";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isContention());
        EXPECT_EQ(e.text(), kBusy);
    }
    held.commit();
    EXPECT_EQ(count(QStringLiteral("Name = 'refused'")), 0);
    EXPECT_EQ(count(QStringLiteral("Name = 'held'")), 1);
    EXPECT_EQ(other->transactionDepth(), 0);
}

TEST(SchemaRunnerTest, UpgradeKeepsRowsAndAppliesEachFileOnce)
{
    TestDatabase db(TestDatabase::Empty);
    QTemporaryDir dir;
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(QStringLiteral("001_first.sql"),
          QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL);\n"
                         "-- a comment; with a semicolon\n"
                         "INSERT INTO tbA (Name) VALUES ('it''s; fine');"));
    SchemaRunner runner(db.conn());
    EXPECT_EQ(runner.upgrade(dir.path()), 1);
    EXPECT_EQ(runner.appliedFiles(), QStringList{QStringLiteral("001_first.sql")});
    db.conn().execute(QStringLiteral("INSERT INTO tbA (Name) VALUES (:n)"),
                      {{QStringLiteral("n"), QStringLiteral("kept")}});

    write(QStringLiteral("002_second.sql"),
          QStringLiteral("ALTER TABLE tbA ADD COLUMN Qty INTEGER DEFAULT 0;"));
    // A failing file is rolled back whole and not recorded.
    write(QStringLiteral("010_broken.sql"),
          QStringLiteral("CREATE TABLE tbB (X INTEGER); INSERT INTO tbNothing VALUES (1);"));
    EXPECT_THROW(runner.upgrade(dir.path()), DbError);
    EXPECT_EQ(runner.appliedFiles(),
              (QStringList{QStringLiteral("001_first.sql"), QStringLiteral("002_second.sql")}));
    EXPECT_FALSE(db.conn().tableExists(QStringLiteral("tbB")));

    QFile::remove(dir.filePath(QStringLiteral("010_broken.sql")));
    EXPECT_EQ(runner.upgrade(dir.path()), 0);
    const Recordset rs = db.conn().query(QStringLiteral("SELECT Name, Qty FROM tbA ORDER BY ID"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("it's; fine"));
    EXPECT_EQ(rs.integer(QStringLiteral("Qty"), -1), 0);
}

TEST(SchemaRunnerTest, FileNumberedIntoAGapIsAppliedAndAnEditedOneIsNotRunAgain)
{
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL);"));
    dir.write(QStringLiteral("005_fifth.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('five');"));
    SchemaRunner runner(db.conn());
    ASSERT_EQ(runner.upgrade(dir.path()), 2);

    dir.write(QStringLiteral("003_third.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('three');"));
    dir.write(QStringLiteral("005_fifth.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('five, edited');"));

    // The log is told of an edited file, unless it names the text that was applied as its own.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("zevororoz.schema"))
                logged << text;
        });
    EXPECT_EQ(runner.upgrade(dir.path()), 1);
    EXPECT_EQ(runner.upgrade(dir.path()), 0);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged.first().contains(QStringLiteral("005_fifth.sql was changed")));
    logged.clear();
    const QByteArray applied = "INSERT INTO tbA (Name) VALUES ('five');";
    dir.write(QStringLiteral("005_fifth.sql"),
              QStringLiteral("-- Also applied as: %1\nINSERT INTO tbA (Name) SELECT 'five';")
                  .arg(QString::fromLatin1(
                      QCryptographicHash::hash(applied, QCryptographicHash::Sha256).toHex())));
    EXPECT_EQ(runner.upgrade(dir.path()), 0);
    qInstallMessageHandler(before);
    EXPECT_EQ(logged.join(QLatin1Char('\n')).toStdString(), "");

    EXPECT_EQ(names(db.conn(), QStringLiteral("SELECT Name FROM tbA ORDER BY ID"))
                  .join(QLatin1Char(','))
                  .toStdString(),
              "five,three");
}

// A workstation whose login may only read and write rows starts on an up-to-date database:
// nothing due means no statement that changes the database.
TEST(SchemaRunnerTest, NothingDueChangesNothing)
{
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL);"));
    dir.write(QStringLiteral("002_second.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('two');"));
    ASSERT_EQ(SchemaRunner(db.conn()).upgrade(dir.path()), 2);

    if (TestDatabase::onPostgres()) {
        auto workstation = Connection::open(db.rowsOnlySetting());
        EXPECT_EQ(SchemaRunner(*workstation).upgrade(dir.path()), 0);
        return;
    }
    auto workstation = Connection::open(db.setting());
    QStringList statements;
    sqlite3_trace_v2(
        sqlitedb::handle(workstation->database()), SQLITE_TRACE_STMT,
        [](unsigned, void *ctx, void *stmt, void *) {
            static_cast<QStringList *>(ctx)->append(
                QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt))));
            return 0;
        },
        &statements);
    EXPECT_EQ(SchemaRunner(*workstation).upgrade(dir.path()), 0);
    ASSERT_FALSE(statements.isEmpty());
    for (const QString &sql : statements)
        EXPECT_TRUE(sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive))
            << sql.toStdString();
}

// On a PostgreSQL database in use, an index that an upgrade brings is built without holding up
// another workstation's writes to its table while the rest of the upgrade runs; and a file that
// runs longer than a workstation's statement may is not cut off.
TEST(SchemaRunnerTest, AnUpgradesIndexHoldsUpNoWritesToItsTable)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite database has one writer at a time";
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL); "
                             "CREATE TABLE tbB (X INTEGER); INSERT INTO tbB (X) VALUES (1);"));
    ASSERT_EQ(SchemaRunner(db.conn()).upgrade(dir.path()), 1);
    db.conn().execute(QStringLiteral("INSERT INTO tbA (Name) VALUES ('one')"));
    // The upgrade makes the index, then waits for a row another session holds.
    dir.write(QStringLiteral("002_second.sql"),
              QStringLiteral("CREATE INDEX ix_tbA_Name ON tbA (Name); UPDATE tbB SET X = 2; "
                             "SELECT pg_sleep(1.5);"));
    const std::unique_ptr<Connection> holder = Connection::open(db.setting());
    Transaction held(*holder);
    holder->execute(QStringLiteral("UPDATE tbB SET X = 3"));
    OtherWorkstation upgrading(db.setting(), [&dir](Connection &c) {
        c.setCommandTimeout(1);
        EXPECT_EQ(SchemaRunner(c).upgrade(dir.path()), 1);
    });
    upgrading.waitUntilWaiting(db.conn());
    const std::unique_ptr<Connection> writer = Connection::open(db.setting());
    writer->execute(QStringLiteral("SET lock_timeout = 2000"));
    EXPECT_NO_THROW(writer->execute(QStringLiteral("INSERT INTO tbA (Name) VALUES ('two')")));
    held.commit();
    EXPECT_EQ(upgrading.finish().toStdString(), "");
    EXPECT_TRUE(db.conn()
                    .scalar(QStringLiteral("SELECT i.indisvalid FROM pg_class c JOIN pg_index i ON "
                                           "i.indexrelid = c.oid WHERE c.relname = 'ix_tba_name'"))
                    .toBool());
    EXPECT_EQ(SchemaRunner(db.conn()).appliedFiles().size(), 2);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT X FROM tbB")).toInt(), 2);
}

// An upgrade of a database in use commits a batch of items at a time: cut off half way (here by
// a batch that fails), it keeps the batches done, and the next start goes on from there, with
// neither the table's new column nor a batch done twice.
TEST(SchemaRunnerTest, AnUpgradeCutOffBetweenBatchesIsFinishedByTheNextStart)
{
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbInvent (ItemID TEXT_CI NOT NULL, LocationID TEXT_CI "
                             "NOT NULL); CREATE TABLE tbHits (ItemID TEXT_CI NOT NULL, Hits "
                             "INTEGER NOT NULL, Mark TEXT NOT NULL); CREATE TABLE tbBroken (X "
                             "INTEGER);"));
    ASSERT_EQ(SchemaRunner(db.conn()).upgrade(dir.path()), 1);
    const int items = 450;
    {
        Transaction tx(db.conn());
        for (int n = 1; n <= items; ++n) {
            const Params item{{QStringLiteral("i"), QStringLiteral("I%1").arg(n, 3, 10, QLatin1Char('0'))}};
            for (const char *location : {"1", "3"})
                db.conn().execute(QStringLiteral("INSERT INTO tbInvent (ItemID, LocationID) "
                                                 "VALUES (:i, '%1')")
                                      .arg(QLatin1String(location)),
                                  item);
            db.conn().execute(
                QStringLiteral("INSERT INTO tbHits (ItemID, Hits, Mark) VALUES (:i, 0, '')"), item);
        }
        db.conn().execute(QStringLiteral("INSERT INTO tbBroken (X) VALUES (1)"));
        tx.commit();
    }
    // Item I400 cannot be written while tbBroken holds a row.
    dir.write(QStringLiteral("002_second.sql"),
              QStringLiteral("ALTER TABLE tbHits ADD COLUMN Seen INTEGER;\n"
                             "EACH_ITEMS UPDATE tbHits SET Hits = Hits + 1, Seen = 1, Mark = CASE "
                             "WHEN ItemID = 'I400' AND EXISTS (SELECT 1 FROM tbBroken) THEN NULL "
                             "ELSE 'x' END WHERE ItemID >= :firstItem AND ItemID <= :lastItem;"));
    EXPECT_THROW(SchemaRunner(db.conn()).upgrade(dir.path()), DbError);
    EXPECT_EQ(SchemaRunner(db.conn()).appliedFiles().size(), 1);
    const auto count = [&](const QString &where) {
        return db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbHits WHERE ") + where).toInt();
    };
    const int done = count(QStringLiteral("Hits = 1"));
    EXPECT_GT(done, 0);
    EXPECT_LT(done, 400);
    EXPECT_EQ(count(QStringLiteral("Hits = 0")), items - done);

    db.conn().execute(QStringLiteral("DELETE FROM tbBroken"));
    EXPECT_EQ(SchemaRunner(db.conn()).upgrade(dir.path()), 1);
    EXPECT_EQ(count(QStringLiteral("Hits = 1 AND Seen = 1 AND Mark = 'x'")), items);
    EXPECT_EQ(SchemaRunner(db.conn()).appliedFiles().size(), 2);
    EXPECT_EQ(SchemaRunner(db.conn()).upgrade(dir.path()), 0);
}

TEST(SchemaRunnerTest, WithoutTheRightsToUpgradeTheDueFilesAreNamed)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite file has no database logins";
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL);"));
    ASSERT_EQ(SchemaRunner(db.conn()).upgrade(dir.path()), 1);
    const QString setting = db.rowsOnlySetting();
    dir.write(QStringLiteral("002_second.sql"),
              QStringLiteral("ALTER TABLE tbA ADD COLUMN Qty INTEGER;"));
    dir.write(QStringLiteral("003_third.sql"), QStringLiteral("CREATE TABLE tbB (X INTEGER);"));

    auto workstation = Connection::open(setting);
    try {
        SchemaRunner(*workstation).upgrade(dir.path());
        FAIL() << "a login without rights upgraded the database";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral(
            "The database must be upgraded before this version of the program can use it. "
            "Not applied yet: 002_second.sql, 003_third.sql.")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral(
            "An administrator whose database login may change the tables must start the program "
            "once; after that this workstation starts as usual.")))
            << e.text().toStdString();
    }
    EXPECT_FALSE(db.conn().columnExists(QStringLiteral("tbA"), QStringLiteral("Qty")));
    EXPECT_FALSE(db.conn().tableExists(QStringLiteral("tbB")));
}

TEST(SchemaRunnerTest, TwoWorkstationsUpgradingAtOnceApplyEachFileOnce)
{
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL);"));
    const int files = 30;
    for (int n = 2; n <= files; ++n)
        dir.write(QStringLiteral("%1_row.sql").arg(n, 3, 10, QLatin1Char('0')),
                  QStringLiteral("INSERT INTO tbA (Name) VALUES ('%1');").arg(n));

    struct Outcome {
        int applied = 0;
        QString error;
    };
    Outcome outcomes[2];
    std::latch ready(2);
    const auto workstation = [&](Outcome &out) {
        std::unique_ptr<Connection> conn;
        try {
            conn = Connection::open(db.setting());
        } catch (const AppError &e) {
            out.error = e.text();
        }
        ready.arrive_and_wait();
        try {
            if (conn)
                out.applied = SchemaRunner(*conn).upgrade(dir.path());
        } catch (const AppError &e) {
            out.error = e.text();
        }
    };
    std::thread first(workstation, std::ref(outcomes[0]));
    std::thread second(workstation, std::ref(outcomes[1]));
    first.join();
    second.join();

    EXPECT_TRUE(outcomes[0].error.isEmpty()) << outcomes[0].error.toStdString();
    EXPECT_TRUE(outcomes[1].error.isEmpty()) << outcomes[1].error.toStdString();
    EXPECT_EQ(outcomes[0].applied + outcomes[1].applied, files);
    EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbA")).toInt(), files - 1);
}

TEST(SchemaRunnerTest, DatabaseWithTheOldVersionTableIsTakenOver)
{
    TestDatabase db(TestDatabase::Empty);
    SchemaFolder dir;
    dir.write(QStringLiteral("001_first.sql"),
              QStringLiteral("CREATE TABLE tbA (ID SERIAL_PK, Name TEXT_CI NOT NULL);"));
    dir.write(QStringLiteral("005_fifth.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('five');"));
    SchemaRunner runner(db.conn());
    ASSERT_EQ(runner.upgrade(dir.path()), 2);
    // As the earlier runner left a database: one row per file number it applied.
    db.conn().execute(QStringLiteral("DROP TABLE tbSchemaFile"));
    runner.runScript(QStringLiteral(
        "CREATE TABLE tbSchemaVersion (Version INTEGER NOT NULL, AppliedOn DATETIME NOT NULL)"));
    for (const int version : {1, 5})
        db.conn().execute(
            QStringLiteral("INSERT INTO tbSchemaVersion (Version, AppliedOn) VALUES (:v, :on)"),
            {{QStringLiteral("v"), version},
             {QStringLiteral("on"), QDateTime(QDate(2025, 1, version), QTime(8, 0))}});
    EXPECT_FALSE(runner.isNewDatabase());
    EXPECT_EQ(runner.upgrade(dir.path()), 0);
    EXPECT_FALSE(db.conn().tableExists(QStringLiteral("tbSchemaFile")));

    dir.write(QStringLiteral("003_third.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('three');"));
    dir.write(QStringLiteral("007_seventh.sql"),
              QStringLiteral("INSERT INTO tbA (Name) VALUES ('seven');"));
    EXPECT_EQ(runner.dueFiles(dir.path()),
              (QStringList{QStringLiteral("003_third.sql"), QStringLiteral("007_seventh.sql")}));
    EXPECT_EQ(runner.upgrade(dir.path()), 2);
    EXPECT_EQ(names(db.conn(), QStringLiteral("SELECT Name FROM tbA ORDER BY ID"))
                  .join(QLatin1Char(','))
                  .toStdString(),
              "five,three,seven");
    EXPECT_EQ(runner.appliedFiles(),
              (QStringList{QStringLiteral("001_first.sql"), QStringLiteral("003_third.sql"),
                           QStringLiteral("005_fifth.sql"), QStringLiteral("007_seventh.sql")}));
    EXPECT_EQ(db.conn()
                  .scalar(QStringLiteral(
                      "SELECT AppliedOn FROM tbSchemaFile WHERE FileName = '005_fifth.sql'"))
                  .toDateTime(),
              QDateTime(QDate(2025, 1, 5), QTime(8, 0)));
    EXPECT_EQ(runner.upgrade(dir.path()), 0);
}

// A script splits at the semicolons its engine reads as ends of statements: not in a literal
// or a comment as that engine reads them.
TEST(SchemaRunnerTest, SplitsStatementsWhereItsEngineEndsThem)
{
    using E = Connection::Engine;
    struct Case {
        const char *script;
        QStringList sqlite; // empty: the script is refused
        QStringList postgres;
    };
    const QList<Case> cases{
        {"A 'x;y';\n-- c; d\nB;;  \n C 'it''s'",
         {"A 'x;y'", "B", "C 'it''s'"},
         {"A 'x;y'", "B", "C 'it''s'"}},
        {"SQLITE_ONLY CREATE TRIGGER t AFTER INSERT ON x BEGIN DELETE FROM y; INSERT INTO y "
         "VALUES (1); END; D",
         {"SQLITE_ONLY CREATE TRIGGER t AFTER INSERT ON x BEGIN DELETE FROM y; INSERT INTO y "
          "VALUES (1); END",
          "D"},
         {"SQLITE_ONLY CREATE TRIGGER t AFTER INSERT ON x BEGIN DELETE FROM y; INSERT INTO y "
          "VALUES (1); END",
          "D"}},
        // SQLite's block comments do not nest; its "--" runs on over a carriage return.
        {"A /* x /* y */ B; */ C", {"A   B", "*/ C"}, {"A   C"}},
        {"D -- e;\rF; G", {"D"}, {"D \rF", "G"}},
        {"X \"a;b\"; Y [c;d]", {"X \"a;b\"", "Y [c;d]"}, {"X \"a;b\"", "Y [c", "d]"}},
        // A dollar quote is PostgreSQL's alone: SQLite reads a string that does not end.
        {"CREATE FUNCTION f() AS $$a; 'b$$; Z", {}, {"CREATE FUNCTION f() AS $$a; 'b$$", "Z"}},
        // A statement marked for one engine is read by that engine's rules on either.
        {"POSTGRES_ONLY DO $$ BEGIN PERFORM 1; END $$; Z",
         {"POSTGRES_ONLY DO $$ BEGIN PERFORM 1; END $$", "Z"},
         {"POSTGRES_ONLY DO $$ BEGIN PERFORM 1; END $$", "Z"}},
        {"A;\nPOSTGRES_ONLY DO $$ BEGIN -- don't\n PERFORM 1; END $$; Z",
         {"A", "POSTGRES_ONLY DO $$ BEGIN -- don't\n PERFORM 1; END $$", "Z"},
         {"A", "POSTGRES_ONLY DO $$ BEGIN -- don't\n PERFORM 1; END $$", "Z"}},
        {"SQLITE_ONLY CREATE INDEX i ON x ([a;b]); Z",
         {"SQLITE_ONLY CREATE INDEX i ON x ([a;b])", "Z"},
         {"SQLITE_ONLY CREATE INDEX i ON x ([a;b])", "Z"}},
        {"SQLITE_ONLY CREATE TRIGGER t AFTER INSERT ON x BEGIN /* a /* b */ DELETE FROM y; "
         "END; Z",
         {"SQLITE_ONLY CREATE TRIGGER t AFTER INSERT ON x BEGIN   DELETE FROM y; END", "Z"},
         {"SQLITE_ONLY CREATE TRIGGER t AFTER INSERT ON x BEGIN   DELETE FROM y; END", "Z"}},
    };
    for (const Case &k : cases) {
        const QString script = QString::fromUtf8(k.script);
        if (k.sqlite.isEmpty())
            EXPECT_THROW(SchemaRunner::splitStatements(script, E::SQLite), DbError) << k.script;
        else
            EXPECT_EQ(SchemaRunner::splitStatements(script, E::SQLite), k.sqlite) << k.script;
        EXPECT_EQ(SchemaRunner::splitStatements(script, E::PostgreSQL), k.postgres) << k.script;
    }
}

// The driver joins the connection's options with ";" and turns every ";" into a blank: an
// option holding one is refused at open, naming it, rather than connecting with another value.
TEST_F(DbTest, AConnectionOptionHoldingASemicolonIsRefused)
{
    const QString base = c().isPostgres()
                             ? db.setting()
                             : QStringLiteral("postgresql:host=127.0.0.1 port=1 connect_timeout=2");
    for (const QString &option : {QStringLiteral("application_name='ward;3'"),
                                  QStringLiteral("options='-c search_path=public;x'")}) {
        try {
            Connection::open(base + QLatin1Char(' ') + option);
            ADD_FAILURE() << option.toStdString() << " was opened";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().contains(option.section(QLatin1Char('='), 0, 0)) &&
                        e.text().contains(QStringLiteral("\";\"")))
                << e.text().toStdString();
        }
    }
}

TEST(ConnectionTest, ABadSettingFailsWithoutShowingThePassword)
{
    try {
        Connection::open(QStringLiteral(
            "postgresql:host=127.0.0.1 port=1 dbname=x user=u password=S3cret! connect_timeout=2"));
        FAIL() << "connected to nothing";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.text().contains(QStringLiteral("S3cret!")));
    }
}
