/*
 * Runs the schema files against new databases and compares the results with what the program
 * expects. Some tests compare lists: the tables and columns named in text files with those of a
 * new database, and the listed checksums with the source files. The others stop an upgrade at an
 * early version, add rows as an existing installation would have them, let the upgrade finish and
 * check what became of the rows. The last needs PostgreSQL, because it watches other connections
 * work while an upgrade waits for a lock.
 */
#include "platform/db/schemarunner.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// One line of a tables file. The file name is kept so that a failure can say which list asks for
// the missing table or column.
struct TableColumns {
    QString file;
    QString table;
    QStringList columns;
};

// tables/*.txt: one line per table, "tbName: Column1, Column2"; '#' starts a comment line.
QList<TableColumns> expectedTables()
{
    QList<TableColumns> out;
    const QDir dir(QStringLiteral(ZEV_SCHEMA_TABLES_DIR));
    for (const QString &name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const int colon = int(line.indexOf(QLatin1Char(':')));
            // A line such as tbA: X, "Y" gives the table tbA with the columns X and Y; the double
            // quotes are removed because the database reports bare names.
            TableColumns t{name, line.left(colon).trimmed(), {}};
            for (const QString &c : line.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                t.columns << c.trimmed().remove(QLatin1Char('"'));
            out << t;
        }
    }
    return out;
}

} // namespace

// A table without columns is taken as absent and gives one line instead of one for each column.
// Column names are compared without regard to case.
TEST(SchemaTest, NewDatabaseHasEveryTableAndColumnTheProgramUses)
{
    const QList<TableColumns> expected = expectedTables();
    ASSERT_FALSE(expected.isEmpty());
    TestDatabase db(TestDatabase::SchemaOnly);
    QStringList missing;
    for (const TableColumns &t : expected) {
        const QStringList have = db.conn().columns(t.table);
        if (have.isEmpty()) {
            missing << t.file + QStringLiteral(": table ") + t.table;
            continue;
        }
        for (const QString &c : t.columns)
            if (!have.contains(c, Qt::CaseInsensitive))
                missing << t.file + QStringLiteral(": ") + t.table + QLatin1Char('.') + c;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// A start compares the sums the build listed, not the files: a stale list would take an edited
// file for a new one, or an unchanged one for edited.
TEST(SchemaTest, TheProgramsListedSumsAreThoseOfTheSourceFiles)
{
    QFile list(QStringLiteral(":/schema/SHA256SUMS"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QMap<QString, QString> listed;
    // A line is a sum, two spaces and a file name. The condition passes over lines without that
    // gap, such as the empty piece after the last line break. In "ab12  x.sql" the gap is at 4, so
    // the name starts at 6.
    for (const QByteArray &line : list.readAll().split('\n'))
        if (const qsizetype gap = line.indexOf("  "); gap > 0)
            listed.insert(QString::fromUtf8(line.mid(gap + 2)),
                          QString::fromLatin1(line.left(gap)));
    QMap<QString, QString> actual;
    const QDir source(QStringLiteral(ZEV_SCHEMA_SOURCE_DIR));
    for (const QString &name : source.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        QFile f(source.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        actual.insert(
            name, QString::fromLatin1(
                      QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    ASSERT_FALSE(actual.isEmpty());
    // Comparing whole maps catches a changed file, one that is not listed and one that is listed
    // but gone.
    EXPECT_EQ(listed, actual);
    // And the program carries each file it lists.
    for (const QString &name : listed.keys())
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/schema/") + name)) << name.toStdString();
}

// The upgrade returns the number of files it applied, and the test relies on that count
// throughout: 1 for the first version, the remainder for the full upgrade, then 0 when repeated.
TEST(SchemaTest, UpgradeFromTheFirstVersionKeepsTheRows)
{
    // Counted from the files the program carries, so adding a schema file does not change the
    // test.
    const int files = int(
        QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files).size());
    // The first version as this runner records it, and as the earlier runner left it (a row
    // per applied file number in tbSchemaVersion).
    for (const bool oldVersionTable : {false, true}) {
        SCOPED_TRACE(oldVersionTable ? "tbSchemaVersion" : "tbSchemaFile");
        // Each pass needs its own empty database; the second would otherwise find the files
        // already applied by the first.
        TestDatabase db(TestDatabase::Empty);
        SchemaRunner runner(db.conn());
        ASSERT_EQ(runner.upgrade(QStringLiteral(":/schema"), 1), 1);
        if (oldVersionTable) {
            // With tbSchemaFile gone, the older table is the only record that version 1 was
            // applied.
            db.conn().execute(QStringLiteral("DROP TABLE tbSchemaFile"));
            runner.runScript(QStringLiteral("CREATE TABLE tbSchemaVersion (Version INTEGER NOT "
                                            "NULL, AppliedOn DATETIME NOT NULL)"));
            db.conn().execute(QStringLiteral(
                "INSERT INTO tbSchemaVersion (Version, AppliedOn) VALUES (1, CURRENT_TIMESTAMP)"));
        }
        db.conn().execute(QStringLiteral("INSERT INTO tbHospitalInfo (Company, ClientName) "
                                         "VALUES ('OLD HOSPITAL', 'DEMO')"));
        db.conn().execute(
            QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, Password) "
                           "VALUES ('U1', 'A5')"));
        // The first file must not run again: with 10 files, 9 are applied here. The rows inserted
        // above must outlive them.
        EXPECT_EQ(runner.upgrade(QStringLiteral(":/schema")), files - 1);
        EXPECT_EQ(db.conn().scalar(QStringLiteral("SELECT Company FROM tbHospitalInfo")).toString(),
                  QStringLiteral("OLD HOSPITAL"));
        EXPECT_EQ(db.conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD.tbPasswordMain"))
                      .toInt(),
                  1);
        // The first file counts as applied in both passes, also where only the older table
        // recorded it.
        EXPECT_EQ(runner.appliedFiles().size(), files);
        EXPECT_EQ(runner.upgrade(QStringLiteral(":/schema")), 0);
    }
}

// The card rows of a database made before they carried a stamp take one from their own
// figures when it is upgraded: the average they were written at, else their net cost; a row
// with neither stays without (the reports value it at today's average), and a stamp kept stays.
TEST(SchemaTest, UpgradeStampsTheCardRowsWrittenBeforeTheirStamp)
{
    TestDatabase db(TestDatabase::Empty);
    SchemaRunner runner(db.conn());
    // Stops at a version where the BalanceCost column exists but the rows have not yet been given
    // their stamps.
    runner.upgrade(QStringLiteral(":/schema"), 80);
    // The cases follow the order of choice. AD takes its average, 2.14. PU has an average of 0,
    // which counts as none, so its net cost of 3.5 is used. PH has neither and stays null. WD
    // keeps its stamp of 9 although it has both other figures.
    const struct {
        const char *code;
        QVariant averageCost;
        QVariant netCost;
        QVariant stamp;
        QVariant expected;
    } cases[] = {
        {"AD", 2.14, QVariant(), QVariant(), 2.14},
        {"PU", 0.0, 3.5, QVariant(), 3.5},
        {"PH", QVariant(), QVariant(), QVariant(), QVariant()},
        {"WD", 4.38, 4.0, 9.0, 9.0},
    };
    int n = 0;
    for (const auto &k : cases)
        db.conn().execute(
            QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                           "SummaryCode, Quantity, Balance, AverageCost, NetCost, BalanceCost) "
                           "VALUES ('1', :i, :t, :c, 1, 1, :a, :n, :b)"),
            {{QStringLiteral("i"), QString::number(++n)},
             {QStringLiteral("t"), QDateTime(QDate(2026, 1, n), QTime(8, 0))},
             {QStringLiteral("c"), QLatin1String(k.code)},
             {QStringLiteral("a"), k.averageCost},
             {QStringLiteral("n"), k.netCost},
             {QStringLiteral("b"), k.stamp}});
    EXPECT_GT(runner.upgrade(QStringLiteral(":/schema")), 0);
    // Counting restarts so that each case finds the item number it was inserted under.
    n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.code);
        const QVariant stamp = db.conn().scalar(
            QStringLiteral("SELECT BalanceCost FROM tbInvStockCard WHERE ItemID = :i"),
            {{QStringLiteral("i"), QString::number(++n)}});
        // Null is compared first because a null value would read as 0 when converted to a number.
        EXPECT_EQ(stamp.isNull(), k.expected.isNull());
        if (!k.expected.isNull())
            EXPECT_NEAR(stamp.toDouble(), k.expected.toDouble(), 1e-9);
    }
}

// On PostgreSQL an upgrade of the card from 083 on, while another workstation holds a card row
// (its posting not yet committed), holds up no other workstation's card insert nor its read of
// an item's last card row: each would give up after a second of waiting for a lock.
TEST(SchemaTest, AnUpgradeOfTheCardHoldsUpNoWorkstation)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a SQLite database has one writer at a time";
    TestDatabase db(TestDatabase::Empty);
    // Version 83 is the starting point; the files after it are left for the upgrade that runs
    // while the card is in use.
    ASSERT_GT(SchemaRunner(db.conn()).upgrade(QStringLiteral(":/schema"), 83), 0);
    const QString insert = QStringLiteral(
        "INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, Quantity, "
        "Balance, AverageCost) VALUES ('1', :i, :t, 'PU', 1, :b, 5)");
    // Both items get balances 1, 2 and 3 on successive days, so the last balance of item 1 is 3,
    // the figure read back below.
    for (int n = 1; n <= 3; ++n)
        for (const char *item : {"1", "2"})
            db.conn().execute(insert, {{QStringLiteral("i"), QLatin1String(item)},
                                       {QStringLiteral("t"), QDateTime(QDate(2026, 1, n), QTime(8, 0))},
                                       {QStringLiteral("b"), n}});
    // Setting the balance to itself changes no figure but locks the rows of item 1 until the
    // transaction ends.
    const std::unique_ptr<Connection> holder = Connection::open(db.setting());
    Transaction held(*holder);
    holder->execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = Balance WHERE ItemID = '1'"));

    // What the upgrade tells the log: nothing failed.
    static QStringList logged;
    // The list is static because a handler without captures cannot reach a local variable; it
    // therefore has to be emptied before use.
    logged.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("zevororoz.schema"))
                logged << text;
        });
    OtherWorkstation upgrading(db.setting(), [](Connection &c) {
        EXPECT_GT(SchemaRunner(c).upgrade(QStringLiteral(":/schema")), 0);
    });
    // Without this wait the inserts below might be over before the upgrade meets the held lock,
    // and the test would show nothing.
    upgrading.waitUntilWaiting(db.conn());
    const std::unique_ptr<Connection> workstation = Connection::open(db.setting());
    // The time is in milliseconds. A blocked statement now throws after a second, which the checks
    // below report, instead of waiting on.
    workstation->execute(QStringLiteral("SET lock_timeout = 1000"));
    // The inserts go to item 2, whose rows nobody holds, and the reads to item 1, whose rows are
    // locked. Days and balances continue from the 3 rows already there.
    for (int n = 4; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NO_THROW(workstation->execute(
            insert, {{QStringLiteral("i"), QStringLiteral("2")},
                     {QStringLiteral("t"), QDateTime(QDate(2026, 1, n), QTime(8, 0))},
                     {QStringLiteral("b"), n}}));
        // Starts at 0 so that a read that throws also fails the comparison with 3.
        int last = 0;
        EXPECT_NO_THROW(
            last = workstation
                       ->scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE ItemID = "
                                               "'1' AND LocationID = '1' ORDER BY TransDate DESC, "
                                               "StockCardID DESC LIMIT 1"))
                       .toInt());
        EXPECT_EQ(last, 3);
        // The pauses spread the 5 rounds over about half a second of the upgrade's wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The held rows must be released before finish, since the upgrade cannot get past them until
    // then.
    held.commit();
    EXPECT_EQ(upgrading.finish().toStdString(), "");
    // The former handler is put back once the upgrade has ended and before the collected messages
    // are judged.
    qInstallMessageHandler(before);
    EXPECT_EQ(logged.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(SchemaRunner(db.conn()).dueFiles(QStringLiteral(":/schema")).isEmpty());
}
