// zev-datagen: fills a new database with a hospital-size data set for measuring the program.
#include "datagen.h"

#include "platform/db/connection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

// Turns the command line into a DataSetSize, a last day and a seed, then has generateDataSet fill
// the database named by the one positional argument. The size is built in layers: the scaled
// preset first, then the single options over it, then a fit of the item-location count, and only
// then the consistency check. Everything about the arguments is settled before a connection is
// opened, so a rejected argument leaves the database untouched. Messages and progress go to
// stderr, which leaves stdout to the key alone. The exit status is 2 for bad arguments, 1 for an
// AppError while opening or filling, and 0 otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zev-datagen"));
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Fills a new database with a hospital-size data set (by default 100,000 "
                       "items, 30 locations, 300,000 item-per-location rows, 5 million "
                       "stock-card rows over ten years). DATABASE is a SQLite file that does "
                       "not exist yet, or postgresql:<libpq keywords> naming an empty "
                       "database."));
    cli.addHelpOption();
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Size as a share of the hospital (1)."),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption items(QStringLiteral("items"), QStringLiteral("Items."),
                                   QStringLiteral("n"));
    const QCommandLineOption locations(QStringLiteral("locations"), QStringLiteral("Locations."),
                                       QStringLiteral("n"));
    const QCommandLineOption itemLocations(QStringLiteral("item-locations"),
                                           QStringLiteral("Item-per-location rows."),
                                           QStringLiteral("n"));
    const QCommandLineOption stockCards(QStringLiteral("stock-cards"),
                                        QStringLiteral("Stock-card rows."), QStringLiteral("n"));
    const QCommandLineOption suppliers(QStringLiteral("suppliers"), QStringLiteral("Suppliers."),
                                       QStringLiteral("n"));
    const QCommandLineOption employees(QStringLiteral("employees"), QStringLiteral("Employees."),
                                       QStringLiteral("n"));
    const QCommandLineOption years(QStringLiteral("years"),
                                   QStringLiteral("Years of stock-card history."),
                                   QStringLiteral("n"));
    const QCommandLineOption today(QStringLiteral("today"),
                                   QStringLiteral("The day the history ends (yyyy-MM-dd)."),
                                   QStringLiteral("date"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."),
                                  QStringLiteral("n"), QStringLiteral("20261212"));
    const QCommandLineOption printKey(QStringLiteral("print-key"),
                                      QStringLiteral("Print the size's key and stop."));
    cli.addOptions({scale, items, locations, itemLocations, stockCards, suppliers, employees, years,
                    today, seed, printKey});
    cli.addPositionalArgument(QStringLiteral("DATABASE"),
                              QStringLiteral("SQLite file or postgresql:<libpq keywords>."));
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options declared above.
    cli.process(app);

    // The scaled preset has to come first, because the options below overwrite single fields of
    // it: --scale 0.01 --stock-cards 20000 keeps the small hospital but sets its stock cards to
    // exactly 20000.
    DataSetSize size = DataSetSize::scaled(cli.value(scale).toDouble());
    const auto setInt = [&cli](const QCommandLineOption &o, auto &field) {
        // An option that was not given leaves the scaled value alone. The + 0 makes decltype yield
        // the plain number type (int or qint64) rather than a reference, so one lambda serves
        // fields of both widths.
        if (cli.isSet(o))
            field = decltype(field + 0)(cli.value(o).toLongLong());
    };
    setInt(items, size.items);
    setInt(locations, size.locations);
    setInt(itemLocations, size.itemLocations);
    setInt(stockCards, size.stockCards);
    setInt(suppliers, size.suppliers);
    setInt(employees, size.employees);
    setInt(years, size.years);
    // A changed item count alone could contradict the item-location count, so that count is moved
    // between one row per item and every item at every location. At scale 1 with 30 locations,
    // --items 1000 lowers 300000 to 30000, and --items 500000 raises it to 500000. The product is
    // taken in 64 bits. A count given explicitly is not adjusted and is left to check().
    if (cli.isSet(items) && !cli.isSet(itemLocations))
        size.itemLocations = qMin<qint64>(qint64(size.items) * size.locations,
                                          qMax<qint64>(size.items, size.itemLocations));
    try {
        size.check();
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "zev-datagen: %s\n", e.what());
        return 2;
    }
    // Comes after the check but before DATABASE is required, so a script can ask for the key of a
    // valid size without naming a database.
    if (cli.isSet(printKey)) {
        std::printf("%s\n", qPrintable(size.key()));
        return 0;
    }
    // showHelp ends the process with status 2, so constFirst() below has an element to return.
    if (cli.positionalArguments().size() != 1)
        cli.showHelp(2);
    const QString setting = cli.positionalArguments().constFirst();
    // Generated rows depend on the day as well as the seed; repeating a data set on a later date
    // therefore needs --today.
    const QDate day = cli.isSet(today)
                          ? QDate::fromString(cli.value(today), QStringLiteral("yyyy-MM-dd"))
                          : QDate::currentDate();
    if (!day.isValid()) {
        std::fprintf(stderr, "zev-datagen: --today wants yyyy-MM-dd\n");
        return 2;
    }
    // Only a file path can be tested here. For PostgreSQL, the demand for an empty database is
    // left to generateDataSet, which throws.
    if (!setting.startsWith(QStringLiteral("postgresql:"), Qt::CaseInsensitive) &&
        QFileInfo::exists(setting)) {
        std::fprintf(stderr, "zev-datagen: %s exists; give a new file\n", qPrintable(setting));
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    QString lastStage;
    // Far enough in the past that the two-second test cannot hold back the first report.
    qint64 lastPrint = -1000000;
    const DataGenProgress progress = [&](const QString &stage, qint64 done, qint64 total) {
        const qint64 now = clock.elapsed();
        // Prints when the stage changes, when a stage reaches its total, or when two seconds have
        // passed since the last line; other calls return at once, so frequent reports do not flood
        // the terminal.
        if (stage == lastStage && done < total && now - lastPrint < 2000)
            return;
        lastStage = stage;
        lastPrint = now;
        std::fprintf(stderr, "zev-datagen: %-24s %9lld / %-9lld %5.1f s\n", qPrintable(stage), done,
                     total, double(now) / 1000);
    };
    try {
        // Shows the setting only up to its first space, so libpq keywords after that are not
        // echoed.
        std::fprintf(stderr, "zev-datagen: %s into %s\n", qPrintable(size.key()),
                     qPrintable(setting.section(QLatin1Char(' '), 0, 0)));
        auto conn = Connection::open(setting);
        generateDataSet(*conn, size, day, cli.value(seed).toULongLong(), progress);
    } catch (const AppError &e) {
        std::fprintf(stderr, "zev-datagen: %s\n", qPrintable(e.text()));
        return 1;
    }
    std::fprintf(stderr, "zev-datagen: done in %.1f s\n", double(clock.elapsed()) / 1000);
    return 0;
}
