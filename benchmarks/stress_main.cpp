// zev-stress: fault tests of posting at full counts (./bench --stress runs it), and the
// worker process those tests start and kill.
#include "stress.h"
#ifdef ZEV_STRESS_AUDITED
#include "support/booksaudit.h"
#endif

#include "core/databasesetup.h"
#include "platform/db/connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

// Decodes as Latin-1, so the literals passed in must stay within that set; a UTF-8 character would
// turn into several wrong ones.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// A new database for one scenario, removed with the object: a SQLite file in WAL mode in a
// temporary folder, or a database made on the PostgreSQL server `server` names.
class ScenarioDatabase
{
public:
    // An empty `server` selects SQLite. Otherwise a new database is created from a connection to
    // the server's "postgres" database, because the new one cannot be connected to before it
    // exists.
    ScenarioDatabase(const QString &server, const QString &tag, int items)
    {
        if (server.isEmpty()) {
            m_setting = m_dir.filePath(tag + s("/zevororoz.db"));
        } else {
            m_server = server;
            // The process id keeps two runs on one server apart and the tag keeps the scenarios of
            // one run apart: process 4711 with tag "kill" gives zevstress_4711_kill. The name goes
            // into the SQL unquoted, where PostgreSQL folds capitals, so tags should be lower case
            // to match the dbname used below.
            m_name = s("zevstress_%1_%2").arg(QCoreApplication::applicationPid()).arg(tag);
            const auto admin = Connection::open(m_server + s(" dbname=postgres"));
            admin->execute(s("CREATE DATABASE ") + m_name);
            m_setting = m_server + s(" dbname=") + m_name;
        }
        const auto conn = Connection::open(m_setting);
        // SQLite stores WAL mode in the file itself, so the worker processes that open it later
        // run in it too.
        if (!conn->isPostgres())
            conn->execute(s("PRAGMA journal_mode = WAL"));
        // The tables have to exist before the stock can be received into them.
        prepareDatabase(*conn, false);
        prepareStressStock(*conn, items);
    }
    ~ScenarioDatabase()
    {
        // No name means SQLite, whose file goes away with m_dir.
        if (m_name.isEmpty())
            return;
        // An AppError is printed and dropped here, since an exception leaving a destructor would
        // end the program.
        try {
            const auto admin = Connection::open(m_server + s(" dbname=postgres"));
            // FORCE ends sessions still open on the database, which would otherwise make the drop
            // fail; the server may not have noticed yet that a killed worker is gone.
            admin->execute(s("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (const AppError &e) {
            std::fprintf(stderr, "zev-stress: %s\n", qPrintable(e.text()));
        }
    }
    const QString &setting() const { return m_setting; }

private:
    QTemporaryDir m_dir;
    QString m_server;
    // Set for PostgreSQL alone; it also tells the destructor whether there is a database to drop.
    QString m_name;
    QString m_setting;
};

bool report(const char *what, const char *engine, const StressResult &r, qint64 ms)
{
    // The column widths repeat those of the heading in main(), so the two have to change together.
    std::printf("| %-40s | %-10s | %9d | %8d | %7d | %10d | %9d | %7.1f | %-4s |\n", what, engine,
                r.transfers, r.receipts, r.posted, r.killsInPosting, r.errorsReported,
                double(ms) / 1000, r.failures.isEmpty() ? "ok" : "FAIL");
    // Prints at most 20 failures, but one is enough for FAIL and a false result.
    for (const QString &f : r.failures.mid(0, 20))
        std::printf("    %s\n", qPrintable(f));
    std::fflush(stdout);
    return r.failures.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(s("zev-stress"));
    QCommandLineParser cli;
    cli.setApplicationDescription(
        s("Kills a process posting transfers and receipts at random moments and checks the "
          "database after each kill against what the process committed; runs two processes "
          "saving and posting at once and checks the same. \"worker\" as the first argument "
          "runs one posting process."));
    cli.addHelpOption();
    const QCommandLineOption db(s("db"), s("worker: the database's connection setting."),
                                s("setting"));
    const QCommandLineOption seed(s("seed"), s("Random seed."), s("n"), s("20261213"));
    // The default of 1000 is for the two-process scenario. A worker asks isSet() instead, so
    // without the option it gets 0 and runs until killed.
    const QCommandLineOption rounds(s("rounds"),
                                    s("Rounds of each of the two processes (worker: 0 = until "
                                      "killed)."),
                                    s("n"), s("1000"));
    const QCommandLineOption kills(s("kills"), s("Kills of the posting process."), s("n"),
                                   s("100"));
    const QCommandLineOption items(s("items"), s("Items the transfers choose from."), s("n"),
                                   s("60"));
    const QCommandLineOption pg(s("pg"),
                                s("Also on this PostgreSQL server (libpq keywords, no dbname); "
                                  "the databases made there are dropped afterwards."),
                                s("keywords"));
    const QCommandLineOption noSqlite(s("no-sqlite"), s("Leave SQLite out."));
    cli.addOptions({db, seed, rounds, kills, items, pg, noSqlite});
    cli.addPositionalArgument(s("worker"), s("Run as the posting process."), s("[worker]"));
    cli.process(app);

    try {
        if (cli.positionalArguments().value(0) == QLatin1String("worker")) {
            // showHelp() exits with status 2, so the code below can rely on a setting having been
            // given.
            if (!cli.isSet(db))
                cli.showHelp(2);
#ifdef ZEV_STRESS_AUDITED
            // The test's workers post under the books audit; what it finds goes to the log,
            // one line for each failure, for the test to fail with.
            booksaudit::watch([](const QString &fault) {
                // A fault's line breaks become spaces, as the log is read line by line.
                std::printf("books %s\n", qPrintable(QString(fault).replace(
                                               QLatin1Char('\n'), QLatin1Char(' '))));
                // Flushed at once, because SIGKILL would take buffered output with it.
                std::fflush(stdout);
            });
#endif
            return stressWorker(cli.value(db), cli.isSet(rounds) ? cli.value(rounds).toInt() : 0,
                                cli.value(seed).toULongLong());
        }
        // The scenarios start this same executable again with "worker" as its argument.
        const QString self = QCoreApplication::applicationFilePath();
        const quint64 rng = cli.value(seed).toULongLong();
        QList<QPair<const char *, QString>> engines;
        if (!cli.isSet(noSqlite))
            engines.append({"SQLite WAL", QString()});
        // With --pg "host=db" the setting becomes "postgresql:host=db", and ScenarioDatabase
        // appends " dbname=..." to it. That is why the option's value must not carry a dbname.
        if (cli.isSet(pg))
            engines.append({"PostgreSQL", s("postgresql:") + cli.value(pg)});
        std::printf("\n| %-40s | %-10s | %9s | %8s | %7s | %10s | %9s | %7s | %-4s |\n",
                    "stress test", "engine", "documents", "receipts", "posted", "in posting",
                    "refusals", "s", "");
        // Each run of dashes is its column's width plus the two spaces around it, such as 42 for
        // 40.
        std::printf("|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n", QByteArray(42, '-').constData(),
                    QByteArray(12, '-').constData(), QByteArray(11, '-').constData(),
                    QByteArray(10, '-').constData(), QByteArray(9, '-').constData(),
                    QByteArray(12, '-').constData(), QByteArray(11, '-').constData(),
                    QByteArray(9, '-').constData(), QByteArray(6, '-').constData());
        bool ok = true;
        for (const auto &[engine, server] : engines) {
            const QString killName = s("kill -9 while posting, %1 times").arg(cli.value(kills));
            {
                // The block ends the database's life before the next scenario makes its own. The
                // clock starts after this line, so building the stock is not in the reported time.
                ScenarioDatabase d(server, s("kill"), cli.value(items).toInt());
                QElapsedTimer clock;
                clock.start();
                const StressResult r =
                    killWhilePosting(d.setting(), self, cli.value(kills).toInt(), rng);
                // report() stands left of && so that it still runs and prints its row after an
                // earlier scenario has failed.
                ok = report(qPrintable(killName), engine, r, clock.elapsed()) && ok;
            }
            const QString twoName = s("two processes, %1 rounds each").arg(cli.value(rounds));
            {
                ScenarioDatabase d(server, s("two"), cli.value(items).toInt());
                QElapsedTimer clock;
                clock.start();
                const StressResult r =
                    twoWorkersAtOnce(d.setting(), self, cli.value(rounds).toInt(), rng);
                ok = report(qPrintable(twoName), engine, r, clock.elapsed()) && ok;
            }
        }
        return ok ? 0 : 1;
    } catch (const AppError &e) {
        // An AppError ends the run with the scenarios after it not run, and shares status 1 with a
        // broken rule; the message on stderr tells them apart.
        std::fprintf(stderr, "zev-stress: %s\n", qPrintable(e.text()));
        return 1;
    }
}
