#pragma once

#include "platform/base/apperror.h"
#include "platform/db/recordset.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <source_location>
#include <utility>
#include <vector>

class QSqlError;
struct pg_conn;

// A database failure: the driver's text, numbered as the program's own errors. `code` is the
// engine's own code when the driver gave one (SQLSTATE on PostgreSQL, the result code on SQLite).
// A transaction the engine ended because another one held what it needed (a deadlock, a
// serialization failure, SQLite still busy when the command timeout ran out) is numbered
// ContentionNumber and says so plainly, in the engine's terms, instead of the engine's text: the
// work under way is rolled back whole, and the user tries again. A statement on a PostgreSQL
// session the server ended says plainly that the connection was lost (code 08006).
class DbError : public AppError
{
public:
    explicit DbError(const QString &text, const QString &code = {});
    const QString &code() const { return m_code; }
    bool isContention() const { return number() == ContentionNumber; }
    // Whether the database refused the statement for want of a right (or, on SQLite, because
    // the file may not be written).
    bool isPermissionDenied() const;

private:
    QString m_code;
};

// Named parameters of a statement, keyed without the leading colon.
using Params = QVariantMap;

// The one connection of a run (the ADO connection's stand-in). Opened by a connection setting:
//   a SQLite file path (optionally "sqlite:" first): the sibling databases are files beside it;
//   "postgresql:" followed by libpq keywords (host=... port=... dbname=... user=... password=...):
//   the sibling databases are schemas of the same database.
// Either way SQL names sibling tables as PASSWORD.tbPasswordMain. Values go to the driver as
// parameters of prepared statements, never into text of ours: SQLite's binds them, PostgreSQL's
// writes each into its `EXECUTE` text as a literal it quotes itself (a statement the main thread
// awaits itself carries them as the protocol's own parameters). So only NULL, bools,
// integers, finite numbers, valid texts and characters, dates, times and bytes are taken, and a
// statement with values runs only while standard_conforming_strings is on; anything else is
// refused with a DbError naming it, before anything runs (see docs/database.md).
class Connection
{
public:
    enum class Engine { SQLite, PostgreSQL };

    // Opens the database (creating a SQLite file when missing). Throws DbError on failure;
    // the error text never contains the password.
    static std::unique_ptr<Connection> open(const QString &setting);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == Engine::PostgreSQL; }
    // True once a statement found the server's session under this connection gone: every
    // statement after it fails the same way.
    bool isLost() const { return m_lost; }
    // True the first time it is asked once the connection is lost: whoever asks tells the user,
    // once for the connection.
    bool firstToTellLoss() { return m_lost && !std::exchange(m_lossTold, true); }
    QSqlDatabase &database() { return m_db; }
    // SQLite: the folder of the main file. Empty on PostgreSQL.
    QString folder() const { return m_folder; }
    // The server's name for display (the host, or "(local)" for the embedded database).
    QString serverName() const;
    QString userName() const { return m_db.userName(); }
    // The setting it was opened with, for a second connection to the same database.
    const QString &setting() const { return m_setting; }

    // Makes this connection, used on another thread, interruptible by interrupt(): on
    // PostgreSQL it learns its server session's number (one statement). Call it on the thread
    // that uses the connection, before the work to interrupt.
    void allowInterrupt();
    // Interrupts the statement that `target` runs now (or, on SQLite, is about to run), from
    // this connection's thread; that statement fails. PostgreSQL asks the server through this
    // connection, which must reach the same server.
    void interrupt(Connection &target);

    QString DefaultDatabase = QStringLiteral("ZEVOROROZ");
    int commandTimeout() const { return m_timeoutSeconds; }
    // Seconds a statement may wait or run: a busy timeout on SQLite, a statement timeout on
    // PostgreSQL.
    void setCommandTimeout(int seconds);

    // Transactions nest: an inner BeginTrans is a savepoint, so a helper can open its own
    // transaction inside its caller's and the outer one still decides.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Rolls every open level back; used when an event procedure is abandoned after an error.
    void rollbackAll();
    int transactionDepth() const { return m_depth; }
    // Marks the open level as holding work left unfinished (JoinedTransaction): committing it
    // is refused with a DbError until it is rolled back.
    void spoilTrans() noexcept;
    // Work a transaction gathers and does once, just before its outermost COMMIT: `task` is
    // called then with every value added under `key` since the transaction began, so a
    // document's many rows cost one statement. A rollback of the whole transaction forgets
    // them; outside a transaction the task runs at once. A task that throws fails the commit.
    void beforeCommit(const QString &key, const QVariant &value,
                      const std::function<void(Connection &, const QVariantList &)> &task);
    // The same, run once every beforeCommit task (those they gather included) has run: a check
    // of what the transaction leaves, which may refuse it by throwing.
    void beforeCommitLast(const QString &key, const QVariant &value,
                          const std::function<void(Connection &, const QVariantList &)> &task);

    // Runs a query and takes a static snapshot of its rows. Throws DbError.
    Recordset query(const QString &sql, const Params &params = {});
    // Runs a query and hands it to `row` at each of its rows, keeping none: for the lists that
    // make rows of their own from tens of thousands read, where a snapshot would be built and
    // thrown away again. Throws DbError.
    void forEachRow(const QString &sql, const Params &params,
                    const std::function<void(const QSqlQuery &)> &row);
    // Runs a query now for the next query() of the same text (without parameters) to take its
    // rows: the start reads on the opening thread, while the windows are built, what it asks
    // once the user has logged in. The rows are given once; any write or transaction, or
    // dropReadAhead(), forgets them. Throws DbError.
    void readAhead(const QString &sql);
    void dropReadAhead() { m_readAhead.clear(); }
    // Runs a statement; returns the number of rows it changed. Throws DbError. `where` is the
    // source the statement was written in, for the test build's audit to tell the program's
    // writes from a test's own setting up.
    qint64 execute(const QString &sql, const Params &params = {},
                   std::source_location where = std::source_location::current());
    // The first column of the first row, or `def` when there is no row or it is NULL.
    QVariant scalar(const QString &sql, const Params &params = {}, const QVariant &def = {});
    // Runs an INSERT and returns the identity key it gave the new row.
    qint64 insertReturningKey(const QString &insertSql, const Params &params,
                              const QString &keyColumn,
                              std::source_location where = std::source_location::current());
    // The source file of the write now running through execute() or insertReturningKey(),
    // empty for any other statement.
    const char *writtenIn() const { return m_writtenIn; }

    // Whether a table (or view) exists; "PASSWORD.tbPasswordMain" names a sibling's table.
    // The answers of these probes are kept until this connection begins a transaction,
    // changes the tables or rolls back: the start asks them again and again, and another
    // workstation's upgrade needs a new start of the program anyway.
    bool tableExists(const QString &table);
    // The table's column names as the database spells them; empty when there is no such table.
    QStringList columns(const QString &table);
    bool columnExists(const QString &table, const QString &column);

    // SQL for the date `months` months after a date or date-time (both SQL expressions): the
    // same day of the month, or that month's last day when it is shorter, as QDate::addMonths
    // counts. NULL when either is NULL.
    QString addMonthsSql(const QString &date, const QString &months) const;
    // SQL for the calendar month of a date or date-time (an SQL expression) as one whole
    // number, year times 12 plus month, so that rows can be grouped by month. NULL for NULL.
    QString monthNumberSql(const QString &date) const;

    // Statements with parameters (on SQLite every query) stay prepared for the next run of the
    // same text, up to this many per connection, the least recently used given up first.
    static constexpr int kStatementCacheSize = 100;
    // How many statements are kept prepared now.
    int preparedStatements() const { return int(m_statements.size()); }
    // Statements sent to the database since the connection opened (transaction control
    // included), for measuring what a command costs.
    qint64 statementsRun() const { return m_statementsRun; }
    // On PostgreSQL a statement that can wait for another session's rows is sent and awaited
    // by the connection itself, its values the protocol's parameters (the default). Off, every
    // statement goes through the driver, as the reference the connection's own answers are
    // held to.
    static void setSendsItself(bool on);

private:
    struct Statement;
    Connection() = default;
    void prepareSession();
    // Throws DbError naming the first parameter whose value the engines cannot store as given.
    void refuseUnstorable(const Params &params) const;
    // Runs the statement and hands its result to `read` before the statement is put back.
    void run(const QString &sql, const Params &params,
             const std::function<void(QSqlQuery &)> &read);
    void runUnwatched(const QString &sql, const Params &params,
                    const std::function<void(QSqlQuery &)> &read);
    void runStatement(const QString &sql, const Params &params,
                      const std::function<void(QSqlQuery &)> &read);
    struct WrittenIn;
    // Runs a statement on PostgreSQL sent and awaited by this thread itself, as the driver
    // would run it (`schema`, `keep`: as runStatement found them).
    void runAwaited(const QString &sql, const Params &params, bool schema, bool keep,
                    const std::function<void(QSqlQuery &)> &read);
    // Sends a statement by `send` (one of the client library's sending calls) and awaits its
    // answer, which goes to `read` (or is taken in whole, a failure in it thrown, without one).
    // Gives the failure to run the statement, if any.
    QSqlError sendAwaited(const std::function<int(pg_conn *)> &send,
                          const std::function<void(QSqlQuery &)> &read);
    // Whether the server's session under this connection is gone, after a failure with the
    // engine's `code` (always false on SQLite).
    bool sessionLost(const QString &code) const;
    // The kept statement of `key`, now the most recently used; one made for it (holding
    // `text`, which is read only while the key is not kept) when there is none.
    Statement &kept(const QString &key, const QString &text, bool &made);
    // The driver's kept statement, prepared on its first run.
    QSqlQuery &prepared(const QString &key, const QString &text, bool &fresh);
    void forget(const QString &key);
    void forgetStatements();
    // Frees a statement given up, or keeps it until the transaction under way has ended.
    void retire(std::unique_ptr<Statement> statement);
    void freeRetiredStatements();
    void forgetSchema();
    bool probeTable(const QString &table);
    struct Probe {
        bool answered = false;
        bool exists = false;
        QStringList columns;
    };
    Probe probeByReading(const QString &table);

    QSqlDatabase m_db;
    QString m_setting;
    // The SQLite handle, and the PostgreSQL session's number once allowInterrupt() asked it:
    // read by another thread's interrupt().
    std::atomic<void *> m_sqlite{nullptr};
    std::atomic<qint64> m_serverSession{0};
    QString m_name;
    QString m_folder;
    QString m_host;
    Engine m_engine = Engine::SQLite;
    int m_depth = 0;
    const char *m_writtenIn = "";
    // The outermost level spoilTrans() marked; 0 for none.
    int m_spoiltDepth = 0;
    struct CommitWork {
        QString key;
        QVariantList values;
        std::function<void(Connection &, const QVariantList &)> task;
    };
    static void gather(std::vector<CommitWork> &work, const QString &key, const QVariant &value,
                       const std::function<void(Connection &, const QVariantList &)> &task);
    // In the order their keys were first added.
    std::vector<CommitWork> m_beforeCommit;
    std::vector<CommitWork> m_beforeCommitLast;
    qint64 m_statementsRun = 0;
    static constexpr int kDefaultCommandTimeout = 120;
    int m_timeoutSeconds = kDefaultCommandTimeout;
    bool m_timeoutSet = false;
    // Most recently used first.
    std::list<std::unique_ptr<Statement>> m_statements;
    QHash<QString, std::list<std::unique_ptr<Statement>>::iterator> m_statementIndex;
    // Given up inside the transaction under way; freed once it has ended.
    std::vector<std::unique_ptr<Statement>> m_retired;
    // The schema probes' answers, keyed by the folded table name.
    QHash<QString, bool> m_tablesSeen;
    QHash<QString, QStringList> m_columnsSeen;
    QHash<QString, Recordset> m_readAhead;
    // The statement whose answer the application's main thread awaits while the wait is shown
    // (watched): until it has been read, no other statement runs on this connection.
    QString m_watchedStatement;
    bool m_lost = false;
    bool m_lossTold = false;
};

// Rolls back unless committed: the guard for writes that belong together.
class Transaction
{
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.BeginTrans(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_c.RollbackTrans();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_c.CommitTrans();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_c;
    bool m_done = false;
};

// The guard for a unit that must be all or nothing inside its caller's transaction too,
// without the savepoint (two statements) a nested Transaction costs: left unfinished there, it
// spoils the caller's transaction, whose commit is then refused, so nothing of the unit can be
// kept. Outside a transaction it is a Transaction of its own.
class JoinedTransaction
{
public:
    explicit JoinedTransaction(Connection &c) : m_c(c), m_own(c.transactionDepth() == 0)
    {
        if (m_own)
            m_c.BeginTrans();
    }
    ~JoinedTransaction()
    {
        if (m_done)
            return;
        if (!m_own) {
            m_c.spoilTrans();
            return;
        }
        try {
            m_c.RollbackTrans();
        } catch (...) {
        }
    }
    void commit()
    {
        if (m_own)
            m_c.CommitTrans();
        m_done = true;
    }
    JoinedTransaction(const JoinedTransaction &) = delete;
    JoinedTransaction &operator=(const JoinedTransaction &) = delete;

private:
    Connection &m_c;
    const bool m_own;
    bool m_done = false;
};

// The sibling databases every installation has, by the names SQL uses for them.
const QStringList &siblingDatabases();

// An ORDER BY key that puts case-insensitive text in the order its column compares it, as
// plain text. PostgreSQL folds both sides of every citext comparison anew, which dominates
// the sort of a long list; folded once per row, the same rows sort in the same order (on
// SQLite too, whose NOCASE folds the English letters as lower() does; the connection gives
// SQLite a lower() and an upper() that fold every letter, as PostgreSQL's do). Not for a sort
// an index should serve.
QString foldedSortKey(const QString &expression);

// A statement that names a list of values is prepared once for each length of list it is given.
// Cut `total` entries into chunks of at most `chunk` and pad each to a power of two (the caller
// repeats the chunk's last entry), so a few lengths serve every list: `fill(from, count,
// length)` is called once per chunk.
qsizetype paddedListLength(qsizetype count);
void forEachPaddedChunk(
    qsizetype total, qsizetype chunk,
    const std::function<void(qsizetype from, qsizetype count, qsizetype length)> &fill);
// Binds the chunk of `values` that starts at `from` as `prefix`0, `prefix`1... up to `length`,
// repeating its last entry, and gives the list of their placeholders (":c0, :c1, ...").
QString bindPaddedChunk(Params &params, const QString &prefix, const QVariantList &values,
                        qsizetype from, qsizetype count, qsizetype length);

namespace sqllike
{
// `text` as a piece of a pattern for `LIKE :p ESCAPE '\'`: every character of it taken
// literally, "%", "_" and "\" included.
QString literal(const QString &text);
} // namespace sqllike

// A condition true when the text of `column` begins with the pattern bound as `param`
// (prefixPattern), letter case aside, that an index serves: on SQLite the column's own (NOCASE)
// index; on PostgreSQL an index on lower(CAST(column AS TEXT)) with text_pattern_ops, which
// answers a prefix whatever the database's collation.
QString prefixCondition(const Connection &c, const QString &column, const QString &param);
// The pattern prefixCondition binds for `text` (blanks around it ignored): every character
// taken literally ("%", "_" and "\" included). An empty text matches every text.
QString prefixPattern(const Connection &c, const QString &text);
// The position (1 for the first character) at which `needle` first occurs in `haystack`,
// letter case aside; 0 when it does not occur. Both are SQL expressions.
QString textPosition(const Connection &c, const QString &needle, const QString &haystack);
