// zev-bench: measures the program against bare baselines on generated data sets and prints
// one table. ./bench builds it, makes the data sets and runs it.
#include "harness.h"

#include "core/procedures.h"
#include "mainwindow/procedures.h"
#include "platform/db/connection.h"
#include "platform/db/sqlitehandle.h"
#include "platform/settings/settingsstore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace
{

// One line of the printed table. A result with a note and no program time is printed as the note
// in place of the figures, so both fields decide how the line looks.
struct Result {
    QString row;
    QString engine;
    double program = 0;
    double baseline = 0;
    QString note;
};

// Takes its argument by value because it sorts it. An even count gives the mean of the two middle
// values, so 4, 1, 3, 2 becomes 2.5; an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n == 0 ? 0 : n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

// Digits after the point shrink as the value grows, which keeps the columns narrow: 123.4 prints
// as 123, 12.34 as 12.3, 1.234 as 1.23 and 0.0123 as 0.012.
QString ms(double v)
{
    return v >= 100  ? QString::number(v, 'f', 0)
           : v >= 10 ? QString::number(v, 'f', 1)
           : v >= 1  ? QString::number(v, 'f', 2)
                     : QString::number(v, 'f', 3); // the alerts take microseconds
}

// Runs one row and turns an exception from its steps into a note, so a failing row leaves the rest
// of the run going.
Result measure(const BenchRow &row, BenchContext &ctx, int runs)
{
    Result r{row.name, ctx.engine};
    Measured m;
    try {
        m = row.prepare(ctx);
        // Such a row has nothing to time: its text goes into the note and the program and baseline
        // times stay 0.
        if (!m.skipped.isEmpty() || !m.figure.isEmpty()) {
            r.note = m.skipped.isEmpty() ? m.figure : m.skipped;
            return r;
        }
        // A row may raise the number of runs but not lower it: 7 asked for and a minimum of 20
        // gives 20.
        runs = qMax(runs, m.minRuns);
        QList<double> program;
        QList<double> baseline;
        // With a step in between, the two sides cannot alternate: the program's runs all finish
        // first, then the step is taken, then the baseline runs.
        if (m.between) {
            m.program(); // warm-up
            for (int i = 0; i < runs; ++i)
                program << m.program();
            m.between();
            m.baseline();
            for (int i = 0; i < runs; ++i)
                baseline << m.baseline();
        } else {
            // The first call of both sides is thrown away, so that cold caches do not count in the
            // median.
            m.program();
            m.baseline();
            // Alternating keeps a drift of the machine's speed out of the ratio.
            for (int i = 0; i < runs; ++i) {
                program << m.program();
                baseline << m.baseline();
            }
        }
        r.program = median(program);
        r.baseline = median(baseline);
    } catch (const std::exception &e) {
        r.note = QStringLiteral("failed: ") + QString::fromUtf8(e.what());
    }
    // Reached after a failure too. If prepare itself threw, m is still empty and there is no
    // cleanup to call.
    if (m.cleanup) {
        try {
            m.cleanup();
        } catch (const std::exception &e) {
            r.note += QStringLiteral(" (cleanup failed: %1)").arg(QString::fromUtf8(e.what()));
        }
    }
    return r;
}

void printTable(const QList<Result> &results, int runs)
{
    // Starts at the length of the heading "row", then grows to the longest row name.
    int width = 3;
    for (const Result &r : results)
        width = qMax(width, int(r.row.size()));
    std::printf("\nMedian of %d runs; ratio = program / baseline.\n\n", runs);
    std::printf("| %-*s | %-10s | %11s | %11s | %8s |\n", width, "row", "engine", "program ms",
                "baseline ms", "ratio");
    // Two dashes more than the column's width, for the blank on either side of a cell: 10 gives 12
    // and 11 gives 13.
    std::printf("|%s|%s|%s|%s|%s|\n", QByteArray(width + 2, '-').constData(),
                QByteArray(12, '-').constData(), QByteArray(13, '-').constData(),
                QByteArray(13, '-').constData(), QByteArray(10, '-').constData());
    for (const Result &r : results) {
        if (!r.note.isEmpty() && r.program == 0) {
            std::printf("| %-*s | %-10s | %-37s |\n", width, qPrintable(r.row),
                        qPrintable(r.engine), qPrintable(r.note));
            continue;
        }
        // A baseline of 0 would divide by zero, so a dash is shown instead.
        const QString ratio =
            r.baseline > 0 ? QString::number(r.program / r.baseline, 'f', 1) + QLatin1Char('x')
                           : QStringLiteral("-");
        std::printf("| %-*s | %-10s | %11s | %11s | %8s |\n", width, qPrintable(r.row),
                    qPrintable(r.engine), qPrintable(ms(r.program)), qPrintable(ms(r.baseline)),
                    qPrintable(ratio));
    }
    std::fflush(stdout);
}

} // namespace

// Sets up the process, collects the rows, measures them on one database after another and prints
// the table at the end.
int main(int argc, char **argv)
{
    // Handled before any QApplication exists, since the child branch takes over the whole process
    // with the raw arguments.
    if (argc >= 2 && qstrcmp(argv[1], "--startup-child") == 0)
        return startupChild(argc, argv);

    // As the program's start does (see src/app/main.cpp).
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    quietPlatformNoise();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZevororozBench"));
    QApplication::setApplicationName(QStringLiteral("zev-bench"));
    // The program shows a wait for another workstation's lock (DatabaseWait); with this set the
    // rows are measured as the program runs them, the wait watched.
    if (qEnvironmentVariableIsSet("ZEV_BENCH_WAIT_HOOK"))
        sqlitedb::setWaitHook([](qint64) {});
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Measures each row (the program's way and a bare baseline, median of the runs) on "
        "each database and prints the table."));
    cli.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("A database to measure on (connection setting); "
                                               "may be given more than once."),
                                QStringLiteral("setting"));
    const QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("Runs per side."),
                                     QStringLiteral("n"), QStringLiteral("7"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Only the rows whose name matches."),
                                  QStringLiteral("regex"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the rows."));
    cli.addOptions({db, runsOpt, only, list});
    // Ends the process itself on --help or an unknown option.
    cli.process(app);

    // The bench never reads or writes the user's own settings.
    QTemporaryDir settingsDir;
    // The directory is removed when settingsDir is destroyed at the end of main, so it has to
    // outlive the measuring.
    SettingsStore::useFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    registerCoreProcedures();
    registerMainWindowProcedures();

    QList<BenchRow> rows;
    for (const auto &part : {alertRows(), startupRows(), gridRows(), reportRows(), queryRows(),
                             listRows(), monitorRows(), postingRows(), purchasingRows(),
                             settingsRows(), upgradeRows()})
        rows += part;
    // The pattern may match anywhere in the name and ignores case, so "grid" keeps a row called
    // "Big Grid".
    if (cli.isSet(only)) {
        const QRegularExpression pattern(cli.value(only),
                                         QRegularExpression::CaseInsensitiveOption);
        rows.removeIf([&pattern](const BenchRow &r) { return !pattern.match(r.name).hasMatch(); });
    }
    // Comes before the check for --db, so listing needs no database; a filter given with --only
    // still applies.
    if (cli.isSet(list)) {
        for (const BenchRow &r : std::as_const(rows))
            std::printf("%s\n", qPrintable(r.name));
        return 0;
    }
    // Text that is no number converts to 0, which is raised to 1, so there is a run to take the
    // median of.
    const int runs = qMax(1, cli.value(runsOpt).toInt());
    // showHelp prints the usage and ends the process with exit code 2.
    if (cli.values(db).isEmpty())
        cli.showHelp(2);

    QList<Result> results;
    // The connection belongs to the loop's body and is released before the next database is
    // opened.
    for (const QString &setting : cli.values(db)) {
        std::unique_ptr<Connection> conn;
        try {
            conn = Connection::open(setting);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "zev-bench: %s\n", e.what());
            return 1;
        }
        BenchContext ctx{*conn, setting,
                         conn->isPostgres() ? QStringLiteral("PostgreSQL")
                                            : QStringLiteral("SQLite")};
        for (const BenchRow &row : std::as_const(rows)) {
            // Progress goes to stderr and the table to stdout, so the table can be redirected
            // alone.
            std::fprintf(stderr, "zev-bench: %s, %s ...", qPrintable(ctx.engine),
                         qPrintable(row.name));
            std::fflush(stderr);
            const Result r = measure(row, ctx, runs);
            if (r.note.isEmpty())
                std::fprintf(stderr, " %s / %s ms\n", qPrintable(ms(r.program)),
                             qPrintable(ms(r.baseline)));
            else
                std::fprintf(stderr, " %s\n", qPrintable(r.note));
            results.append(r);
        }
    }
    printTable(results, runs);
    return 0;
}
