#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Connection;
class Recordset;

// What a row measures with: one database of the run.
struct BenchContext {
    Connection &conn;
    QString setting; // the connection setting, for windows and processes that open their own
    QString engine;  // "SQLite" or "PostgreSQL"
};

// The two sides of a row, prepared for one database. Each side returns the milliseconds one run
// took; timed() makes such a function from plain work.
struct Measured {
    std::function<double()> program;
    std::function<double()> baseline;
    // Runs after every program run and before the first baseline run; when set, the program's
    // runs all come first (for rows whose baseline changes the database, as by an index).
    std::function<void()> between;
    std::function<void()> cleanup;
    // At least this many runs per side, for a row whose single runs swing more than its
    // goal's margin (a whole process's start).
    int minRuns = 0;
    // Set instead of the sides when the row does not apply to this database.
    QString skipped;
    // Set instead of the sides when the row's figure is not a time (a count, say).
    QString figure;
};

// A row of the table: its name and how to prepare its two sides on a database.
struct BenchRow {
    QString name;
    std::function<Measured(BenchContext &)> prepare;
};

// Leaves out the platform's warnings that every shown window gives on the offscreen platform.
void quietPlatformNoise();

// Milliseconds the work takes, measured once.
double timeMs(const std::function<void()> &work);
std::function<double()> timed(std::function<void()> work);

// A statement prepared once and run again with new values: the bare baseline's way to ask.
class BareQuery
{
public:
    BareQuery(Connection &conn, const QString &sql);
    // Runs with the values in order of the placeholders and reads every row's values.
    QList<QVariantList> rows(const QVariantList &values = {});
    // The first column of the first row.
    QVariant value(const QVariantList &values = {});
    // Runs with the values and hands each row to `row` as it is read, keeping none.
    void each(const QVariantList &values, const std::function<void(const QSqlQuery &)> &row);

private:
    std::unique_ptr<QSqlQuery> m_query;
};

// Rows as texts to compare two sides' answers by: numbers with four decimals, moments as
// "yyyy-MM-dd HH:mm:ss" (a date alone at midnight), NULL and empty alike, texts trimmed.
QString comparable(const QVariant &value);
QStringList comparableRows(const QList<QVariantList> &rows);
// The columns of a recordset, by name in that order, as comparable rows.
QStringList comparableRows(const Recordset &rs, const QStringList &columns);
// Prints the first difference between a row's two answers to stderr; false when they differ.
bool sameRows(const char *row, const QStringList &program, const QStringList &baseline);

// The bench's receipts post with locations sharing the master's average, as their baselines
// write them; the program reads the same setting from the hospital. Sets the data set's
// hospital so until the returned function puts it back.
std::function<void()> shareMasterAverage(Connection &conn);

// A list against one bare query for the same rows, which both must give: the program's columns
// named in `columns` against the bare query's first as many, in the same order (or, with
// `anyOrder`, as the same set: a baseline that reads rows by their keys need not sort them as
// the window does).
Measured listAgainstBare(BenchContext &ctx, const char *name, std::function<Recordset()> program,
                         const QString &bareSql, const QVariantList &values,
                         const QStringList &columns, bool anyOrder = false);

// The rows of each part of the table; bench_main.cpp lists them in order.
QList<BenchRow> alertRows();
QList<BenchRow> startupRows();
QList<BenchRow> gridRows();
QList<BenchRow> reportRows();
QList<BenchRow> queryRows();
QList<BenchRow> listRows();
QList<BenchRow> monitorRows();
QList<BenchRow> postingRows();
QList<BenchRow> upgradeRows();
QList<BenchRow> purchasingRows();
QList<BenchRow> settingsRows();

// The child process of the start-up rows: starts the program (or a bare window) and prints the
// milliseconds from its start to the main window's first paint. Returns the exit status.
int startupChild(int argc, char **argv);
