#include "platform/db/connection.h"
#include "platform/db/dberrorreason.h"
#include "platform/db/transactionwatch.h"

#include "platform/base/clock.h"
#include "platform/base/textcase.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/statementreading.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <poll.h>
#include <utility>

namespace
{

QAtomicInt connectionCounter;

const QString kPostgresPrefix = QStringLiteral("postgresql:");
const QString kSqlitePrefix = QStringLiteral("sqlite:");

// GETDATE() exists on both engines so SQL can ask the server for its local date and time.
// A SQLite database's server is this workstation: its clock, also while a test stops it.
void sqliteGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    if (const QDateTime stopped = Clock::fixed(); stopped.isValid()) {
        const QByteArray text = stopped.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    // The alerts ask for it at every tick: the text is written out by hand (a format string is
    // parsed anew at each call) and kept for the rest of the second, since the conversion to
    // local time reads the time zone file each time.
    struct Text {
        qint64 second = -1;
        char text[32] = {};
        int size = 0;
    };
    thread_local Text last;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != last.second) {
        const QDateTime now = QDateTime::fromSecsSinceEpoch(second);
        const QDate d = now.date();
        const QTime t = now.time();
        last.size = std::snprintf(last.text, sizeof last.text, "%04d-%02d-%02d %02d:%02d:%02d",
                                  d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
        last.second = second;
    }
    sqlite3_result_text(ctx, last.text, last.size, SQLITE_TRANSIENT);
}

// ADD_MONTHS(date, months) on SQLite, whose own date arithmetic carries the days a shorter
// month lacks into the next one.
void sqliteAddMonths(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const QDate date = QDate::fromString(QLatin1StringView(text, qMin(size, 10)), Qt::ISODate)
                           .addMonths(sqlite3_value_int(argv[1]));
    if (!date.isValid())
        return;
    char out[16];
    const int n =
        std::snprintf(out, sizeof out, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    sqlite3_result_text(ctx, out, n, SQLITE_TRANSIENT);
}

// Set by sqlitedb::GiveUpWaits on the thread that may give up.
thread_local const std::atomic<bool> *tGiveUp = nullptr;

std::atomic<sqlitedb::WaitHook> gWaitHook{nullptr};
std::atomic<bool> gSendsItself{true};
// Whether the statement this thread runs has told the hook of a wait.
thread_local bool tWaitTold = false;

// Tells the hook that the statement of this thread waits no more, once it has told of a wait.
// A statement of another connection run meanwhile (by whatever the hook drew) has its own.
struct WaitEnd {
    const bool outer = tWaitTold;
    WaitEnd() { tWaitTold = false; }
    ~WaitEnd()
    {
        if (tWaitTold) {
            if (const sqlitedb::WaitHook hook = gWaitHook.load())
                hook(-1);
        }
        tWaitTold = outer;
    }
    WaitEnd(const WaitEnd &) = delete;
    WaitEnd &operator=(const WaitEnd &) = delete;
};

// SQLite's own busy timeout sleeps on through an interrupt until the lock is free or the time
// is up; this one waits alike (the same steps) but gives up when its thread is told to.
int waitWhileBusy(void *data, int count)
{
    thread_local QElapsedTimer since;
    const std::atomic<bool> *giveUp = tGiveUp;
    if (giveUp && *giveUp)
        return 0;
    if (count == 0)
        since.start();
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int delay = count < int(std::size(kDelaysMs)) ? kDelaysMs[count] : 100;
    const qint64 limitMs =
        qint64(qMax(0, static_cast<const Connection *>(data)->commandTimeout())) * 1000;
    const qint64 waited = since.elapsed();
    if (waited >= limitMs)
        return 0;
    if (const sqlitedb::WaitHook hook = gWaitHook.load()) {
        tWaitTold = true;
        hook(waited);
    }
    sqlite3_sleep(int(qMin<qint64>(delay, limitMs - waited)));
    return giveUp && *giveUp ? 0 : 1;
}

// lower() and upper() on SQLite, which folds only the English letters itself: every letter, one
// for one, as PostgreSQL folds them, so that a name found in one case on one engine is found on
// both. The name searches' index and trigram table hold lower(); a text of English letters
// alone is folded in place.
template <bool Upper> void sqliteFoldCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    QByteArray out(text, size);
    bool plain = true;
    for (char &c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
        if (Upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z'))
            c = char(Upper ? c - ('a' - 'A') : c + ('a' - 'A'));
    }
    if (!plain) {
        const QString folded = QString::fromUtf8(text, size);
        out = (Upper ? textcase::upper(folded) : textcase::lower(folded)).toUtf8();
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Splits libpq "key=value key='quoted value'" text.
QList<QPair<QString, QString>> parseKeywords(const QString &text)
{
    QList<QPair<QString, QString>> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        if (i >= n)
            break;
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        if (eq < 0)
            throw DbError(
                QStringLiteral("Invalid connection setting near \"%1\".").arg(text.mid(i, 20)));
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            while (i < n && text[i] != QLatin1Char('\'')) {
                if (text[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            ++i;
        } else {
            while (i < n && !text[i].isSpace())
                value += text[i++];
        }
        out.append({key, value});
    }
    return out;
}

// A value for a libpq "key=value" setting, quoted so that blanks and quotes in it stay its own.
QString quotedKeyword(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Whether the driver found the session reading a backslash in a string as a plain character
// (standard_conforming_strings on): it asks the server when it opens, so this costs no round
// trip.
bool backslashIsPlain(const QSqlDriver &driver)
{
    QSqlField field(QString(), QMetaType(QMetaType::QString));
    field.setValue(QStringLiteral("\\"));
    return driver.formatValue(field) == QLatin1String("'\\'");
}

// The libpq connection under an open PostgreSQL database; null on another engine.
PGconn *postgresHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (h.isValid() &&
        (qstrcmp(h.typeName(), "pg_conn*") == 0 || qstrcmp(h.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(h.constData());
    return nullptr;
}

QString firstWords(const QString &sql);
QByteArray commandTag(const QSqlQuery &q);

// Takes in what is left of the answer to the statement last sent (rows not read, and after
// them the server's end of the statement), so that the session is idle: libpq learns a setting
// the statement changed only from the report the server sends at the statement's end. Gives
// the first failure found there, or none.
QSqlError takeRestOfAnswer(PGconn *h, const std::function<void()> &beforeEach = {})
{
    QSqlError failed;
    for (;;) {
        if (beforeEach)
            beforeEach();
        PGresult *r = PQgetResult(h);
        if (!r)
            break;
        if (!failed.isValid() && PQresultStatus(r) == PGRES_FATAL_ERROR) {
            const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            failed = QSqlError(QStringLiteral("QPSQL: Unable to get result"),
                               QString::fromUtf8(PQresultErrorMessage(r)) +
                                   QStringLiteral("(%1)").arg(code),
                               QSqlError::StatementError, code);
        }
        PQclear(r);
    }
    return failed;
}

// Throws DbError naming the statement while the PostgreSQL session reads backslashes in strings
// as escapes. The driver asked the server once, when the session opened, and quotes every value
// it writes into an EXECUTE's text as if backslashes were plain: under the setting off, a
// value's backslash could end its string and the rest of the value run as SQL. libpq keeps the
// server's current value without a round trip, but learns of a change only when it takes in the
// end of the statement that made it, which the driver leaves unread until its next statement:
// the session is first made idle, so the value read is the one this statement will run under.
void refuseBackslashEscapes(PGconn *h, const QString &sql)
{
    if (PQtransactionStatus(h) == PQTRANS_ACTIVE)
        takeRestOfAnswer(h);
    const char *value = PQparameterStatus(h, "standard_conforming_strings");
    if (value && qstrcmp(value, "on") == 0)
        return;
    throw DbError(QStringLiteral("The statement \"%1\" is not run: the session has "
                                 "standard_conforming_strings off, under which the values the "
                                 "driver writes into it could be read as SQL.")
                      .arg(firstWords(sql)));
}

QVariant bindable(const QVariant &v)
{
    if (v.isNull() && v.typeId() != QMetaType::QString)
        return v;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QString:
        // A null QString would bind as NULL; callers that mean NULL pass an empty QVariant.
        return v.toString().isNull() ? QVariant(QString(QLatin1String(""))) : v;
    case QMetaType::QChar:
        // The drivers write a QChar into the statement as it stands, unquoted: it goes as text.
        return QString(v.toChar());
    default:
        return v;
    }
}

} // namespace

const QStringList &siblingDatabases()
{
    static const QStringList names{QStringLiteral("PASSWORD"), QStringLiteral("PATIENT_DATA"),
                                   QStringLiteral("BUILD_FILE"), QStringLiteral("FixedAsset")};
    return names;
}

QString foldedSortKey(const QString &expression)
{
    return QStringLiteral("lower(CAST(%1 AS TEXT))").arg(expression);
}

QString prefixCondition(const Connection &c, const QString &column, const QString &param)
{
    // A citext LIKE cannot use an index, and a range over a linguistic collation is not a
    // prefix; the folded text with pattern operators is both exact and indexed.
    const QString subject = c.isPostgres() ? foldedSortKey(column) : column;
    return QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(subject, param);
}

qsizetype paddedListLength(qsizetype count)
{
    qsizetype length = 1;
    while (length < count)
        length *= 2;
    return length;
}

void forEachPaddedChunk(qsizetype total, qsizetype chunk,
                        const std::function<void(qsizetype, qsizetype, qsizetype)> &fill)
{
    for (qsizetype from = 0; from < total; from += chunk) {
        const qsizetype count = std::min(chunk, total - from);
        fill(from, count, paddedListLength(count));
    }
}

QString bindPaddedChunk(Params &params, const QString &prefix, const QVariantList &values,
                        qsizetype from, qsizetype count, qsizetype length)
{
    QStringList names;
    for (qsizetype i = 0; i < length; ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        params.insert(name, values.at(from + std::min(i, count - 1)));
    }
    return names.join(QStringLiteral(", "));
}

QString sqllike::literal(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

QString prefixPattern(const Connection &c, const QString &text)
{
    QString escaped = sqllike::literal(text.trimmed());
    // SQLite's LIKE folds the English letters itself; lower() on PostgreSQL folds them all.
    if (c.isPostgres())
        escaped = textcase::lower(escaped);
    return escaped + QLatin1Char('%');
}

QString textPosition(const Connection &c, const QString &needle, const QString &haystack)
{
    if (c.isPostgres())
        return QStringLiteral("strpos(upper(CAST(%1 AS TEXT)), upper(CAST(%2 AS TEXT)))")
            .arg(haystack, needle);
    return QStringLiteral("instr(upper(%1), upper(%2))").arg(haystack, needle);
}

std::unique_ptr<Connection> Connection::open(const QString &setting)
{
    std::unique_ptr<Connection> c(new Connection);
    c->m_name = QStringLiteral("zev_%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    c->m_setting = setting;
    const QString trimmed = setting.trimmed();
    if (trimmed.startsWith(kPostgresPrefix, Qt::CaseInsensitive)) {
        c->m_engine = Engine::PostgreSQL;
        c->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->m_name);
        QStringList options;
        QString serverOptions;
        bool ownServerOptions = false;
        for (const auto &[key, value] : parseKeywords(trimmed.mid(kPostgresPrefix.size()))) {
            if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
                c->m_db.setHostName(value);
            else if (key == QLatin1String("port"))
                c->m_db.setPort(value.toInt());
            else if (key == QLatin1String("dbname"))
                c->m_db.setDatabaseName(value);
            else if (key == QLatin1String("user"))
                c->m_db.setUserName(value);
            else if (key == QLatin1String("password"))
                c->m_db.setPassword(value);
            else {
                // The driver joins these with ";" and turns every ";" into a blank, quoted or
                // not: the server would get another value than the one set.
                if (value.contains(QLatin1Char(';')))
                    throw DbError(QStringLiteral("The connection option \"%1\" holds a \";\", "
                                                 "which the PostgreSQL driver cannot pass on; "
                                                 "the database is not opened.")
                                      .arg(key));
                if (key == QLatin1String("options")) {
                    ownServerOptions = true;
                    serverOptions = value;
                } else
                    options << key + QLatin1Char('=') + quotedKeyword(value);
            }
        }
        // The session's settings travel with the connection request rather than as statements
        // after it. JIT compiling costs more than it saves on these statements (over a second
        // of a month's monitoring at hospital scale).
        if (!ownServerOptions) {
            serverOptions = QStringLiteral("-c statement_timeout=%1 -c jit=off")
                                .arg(c->m_timeoutSeconds * 1000);
            c->m_timeoutSet = true;
        }
        // The statements' LIKE patterns escape with a backslash, which a server that reads
        // backslashes in strings as escapes would take as the string's end. Given last, this
        // wins over the setting's own options and over the server's, database's or role's.
        serverOptions += QStringLiteral(" -c standard_conforming_strings=on");
        options << QStringLiteral("options=") + quotedKeyword(serverOptions.trimmed());
        c->m_host = c->m_db.hostName();
        c->m_db.setConnectOptions(options.join(QLatin1Char(';')));
    } else {
        QString path = trimmed;
        if (path.startsWith(kSqlitePrefix, Qt::CaseInsensitive))
            path = path.mid(kSqlitePrefix.size());
        if (path.isEmpty())
            throw DbError(QStringLiteral("No database file is set."));
        const QFileInfo fi(path);
        if (!QDir().mkpath(fi.absolutePath()))
            throw DbError(QStringLiteral("Cannot create the folder %1.").arg(fi.absolutePath()));
        c->m_folder = fi.absolutePath();
        c->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->m_name);
        c->m_db.setDatabaseName(fi.absoluteFilePath());
    }
    c->m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!c->m_db.open()) {
        QString text = c->m_db.lastError().text();
        if (!c->m_db.password().isEmpty())
            text.replace(c->m_db.password(), QStringLiteral("***"));
        throw DbError(QStringLiteral("Cannot open the database: %1").arg(text));
    }
    c->prepareSession();
    return c;
}

Connection::~Connection()
{
    if (m_db.isOpen()) {
        if (m_depth > 0)
            m_db.exec(QStringLiteral("ROLLBACK"));
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    // Given up after the driver has gone, so that none of them asks a closed (or lost)
    // session to free it: the session's end frees them all.
    m_depth = 0;
    forgetStatements();
    freeRetiredStatements();
}

void Connection::prepareSession()
{
    if (m_engine == Engine::SQLite) {
        sqlite3 *h = sqlitedb::handle(m_db);
        if (!h)
            throw DbError(QStringLiteral("The SQLite driver gives no handle."));
        m_sqlite = h;
        // Before the first statement: attaching the siblings may wait for another's lock.
        sqlite3_busy_handler(h, waitWhileBusy, this);
        sqlite3_create_function_v2(h, "GETDATE", 0, SQLITE_UTF8, nullptr, sqliteGetDate, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(h, "ADD_MONTHS", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   sqliteAddMonths, nullptr, nullptr, nullptr);
        constexpr int kFold = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
        sqlite3_create_function_v2(h, "lower", 1, kFold, nullptr, sqliteFoldCase<false>, nullptr,
                                   nullptr, nullptr);
        sqlite3_create_function_v2(h, "upper", 1, kFold, nullptr, sqliteFoldCase<true>, nullptr,
                                   nullptr, nullptr);
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        // A transaction that outgrows the page cache would write into the file before its
        // commit, and from then on keep every other connection from reading until it ends:
        // long work in the background would stop the windows that read meanwhile. Its changes
        // stay in memory up to 128 MB (pages of 4 KB) instead.
        execute(QStringLiteral("PRAGMA cache_spill = 32768"));
        // A posting's writes dirty a page of each of the card's indexes per movement; in a
        // 2 MB cache they crowd out every clean page, so its reads after them (the costs at
        // commit, the lines' costs) each went back to the file, more of them the larger the
        // card. With 64 MB the pages a long posting reads stay in memory, taken as used.
        execute(QStringLiteral("PRAGMA cache_size = -65536"));
        for (const QString &sib : siblingDatabases()) {
            execute(
                QStringLiteral("ATTACH DATABASE :file AS ") + sib,
                {{QStringLiteral("file"), QDir(m_folder).filePath(sib + QStringLiteral(".db"))}});
        }
    } else {
        if (!postgresHandle(m_db))
            throw DbError(QStringLiteral("The PostgreSQL driver gives no handle."));
        if (!backslashIsPlain(*m_db.driver()))
            throw DbError(QStringLiteral("The database server keeps standard_conforming_strings "
                                         "off for this session; the program needs it on."));
    }
    setCommandTimeout(kDefaultCommandTimeout);
}

sqlite3 *sqlitedb::handle(QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

sqlitedb::GiveUpWaits::GiveUpWaits(const std::atomic<bool> &giveUp)
{
    tGiveUp = &giveUp;
}

sqlitedb::GiveUpWaits::~GiveUpWaits()
{
    tGiveUp = nullptr;
}

void sqlitedb::setWaitHook(WaitHook hook)
{
    gWaitHook = hook;
}

void Connection::allowInterrupt()
{
    if (m_engine == Engine::PostgreSQL && m_serverSession == 0)
        m_serverSession = scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

void Connection::interrupt(Connection &target)
{
    if (target.m_engine == Engine::SQLite) {
        if (void *h = target.m_sqlite.load())
            sqlite3_interrupt(static_cast<sqlite3 *>(h));
        return;
    }
    const qint64 session = target.m_serverSession.load();
    if (session != 0)
        scalar(QStringLiteral("SELECT pg_cancel_backend(:pid)"),
               {{QStringLiteral("pid"), session}});
}

QString Connection::serverName() const
{
    return m_engine == Engine::PostgreSQL
               ? (m_host.isEmpty() ? QStringLiteral("localhost") : m_host)
               : QStringLiteral("(local)");
}

void Connection::setCommandTimeout(int seconds)
{
    // The start sets the timeout the session already has: on PostgreSQL that would be a round
    // trip for nothing.
    if (m_timeoutSet && seconds == m_timeoutSeconds)
        return;
    m_timeoutSeconds = seconds;
    // SQLite's busy handler reads the new limit at its next wait.
    if (m_engine == Engine::PostgreSQL)
        execute(QStringLiteral("SET statement_timeout = %1").arg(qMax(0, seconds) * 1000));
    m_timeoutSet = true;
}

namespace
{
std::atomic<TransactionWatch *> transactionWatch{nullptr};
}

// Names the source of a write while it runs; a write's statements may run others (a task
// gathered for the commit), which keep the outer one's.
struct Connection::WrittenIn {
    WrittenIn(const char *&slot, const std::source_location &where)
        : m_slot(slot), m_before(slot)
    {
        if (!*slot)
            slot = where.file_name();
    }
    ~WrittenIn() { m_slot = m_before; }
    const char *&m_slot;
    const char *m_before;
};

TransactionWatch *watchTransactions(TransactionWatch *watch)
{
    return transactionWatch.exchange(watch);
}

void tellTransactionWatch(Connection &conn, const char *what)
{
    if (TransactionWatch *watch = transactionWatch.load())
        watch->told(conn, what);
}

void Connection::BeginTrans()
{
    m_readAhead.clear();
    if (m_depth == 0) {
        if (TransactionWatch *watch = transactionWatch.load())
            watch->beginning(*this);
        execute(m_engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                           : QStringLiteral("BEGIN"));
        // Another workstation may have changed the tables since they were probed (an upgrade
        // waiting on the first one's lock): what a transaction sees is read afresh.
        forgetSchema();
    } else
        execute(QStringLiteral("SAVEPOINT zev_sp%1").arg(m_depth));
    ++m_depth;
}

void Connection::CommitTrans()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("No transaction is active."));
    if (m_spoiltDepth != 0 && m_depth == m_spoiltDepth)
        throw DbError(QStringLiteral("The transaction holds work that failed halfway; it must "
                                     "be rolled back."));
    if (m_depth == 1) {
        // A task may gather work for another; each runs once.
        while (!m_beforeCommit.empty() || !m_beforeCommitLast.empty()) {
            std::vector<CommitWork> work;
            work.swap(m_beforeCommit.empty() ? m_beforeCommitLast : m_beforeCommit);
            for (const CommitWork &w : work)
                w.task(*this, w.values);
        }
        if (TransactionWatch *watch = transactionWatch.load())
            watch->committing(*this);
        m_readAhead.clear();
        // PostgreSQL answers the COMMIT of a transaction in which a statement failed with a
        // ROLLBACK, as if it had gone well.
        bool rolledBack = false;
        run(QStringLiteral("COMMIT"), {},
            [&rolledBack](QSqlQuery &q) { rolledBack = commandTag(q) == "ROLLBACK"; });
        freeRetiredStatements();
        if (rolledBack) {
            // The transaction has ended all the same: nothing is left to roll back.
            m_depth = 0;
            m_spoiltDepth = 0;
            throw DbError(QStringLiteral("The database did not save the work under way: a "
                                         "statement in it had failed, so the database undid "
                                         "all of it. Nothing of it was saved."));
        }
    } else
        execute(QStringLiteral("RELEASE SAVEPOINT zev_sp%1").arg(m_depth - 1));
    --m_depth;
}

void Connection::RollbackTrans()
{
    if (m_depth <= 0)
        throw DbError(QStringLiteral("No transaction is active."));
    forgetSchema();
    --m_depth;
    if (m_depth < m_spoiltDepth)
        m_spoiltDepth = 0;
    if (m_depth == 0) {
        m_beforeCommit.clear();
        m_beforeCommitLast.clear();
        execute(QStringLiteral("ROLLBACK"));
        freeRetiredStatements();
    } else {
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT zev_sp%1").arg(m_depth));
        execute(QStringLiteral("RELEASE SAVEPOINT zev_sp%1").arg(m_depth));
    }
}

void Connection::spoilTrans() noexcept
{
    if (m_depth > 0 && (m_spoiltDepth == 0 || m_depth < m_spoiltDepth))
        m_spoiltDepth = m_depth;
}

void Connection::gather(std::vector<CommitWork> &work, const QString &key, const QVariant &value,
                        const std::function<void(Connection &, const QVariantList &)> &task)
{
    for (CommitWork &w : work) {
        if (w.key == key) {
            w.values << value;
            return;
        }
    }
    work.push_back({key, {value}, task});
}

void Connection::beforeCommit(const QString &key, const QVariant &value,
                              const std::function<void(Connection &, const QVariantList &)> &task)
{
    if (m_depth == 0)
        task(*this, {value});
    else
        gather(m_beforeCommit, key, value, task);
}

void Connection::beforeCommitLast(
    const QString &key, const QVariant &value,
    const std::function<void(Connection &, const QVariantList &)> &task)
{
    if (m_depth == 0)
        task(*this, {value});
    else
        gather(m_beforeCommitLast, key, value, task);
}

void Connection::rollbackAll()
{
    forgetSchema();
    m_beforeCommit.clear();
    m_beforeCommitLast.clear();
    m_spoiltDepth = 0;
    if (m_depth > 0) {
        m_depth = 0;
        m_db.exec(QStringLiteral("ROLLBACK"));
    }
    freeRetiredStatements();
}

namespace
{

bool contention(const QString &code, const QString &text)
{
    // A wait for another session's row that the statement timeout cut short says where it
    // waited ("while updating tuple ..."); a timeout of any other work is no hold-up.
    static const QRegularExpression rowWait(
        QStringLiteral("statement timeout\\s+CONTEXT:\\s+while [^\\n]*tuple"));
    // A SQLSTATE has five characters; SQLite's result codes have at most four digits.
    if (code.size() == 5)
        return code == QLatin1String("40P01")    // deadlock_detected
               || code == QLatin1String("40001") // serialization_failure
               || code == QLatin1String("55P03") // lock_not_available: the lock timeout
               || (code == QLatin1String("57014") && rowWait.match(text).hasMatch());
    bool ok = false;
    const int primary = code.toInt(&ok) & 0xFF;
    return ok && primary == SQLITE_BUSY;
}

} // namespace

namespace
{

// What the program knows of a contention: which engine said it, and that the work under way
// then (the open transaction, rolled back whole) was not saved. A caller that committed part of
// its work before says so itself.
QString contentionText(const QString &code)
{
    const QString notSaved =
        QStringLiteral(" The work under way was stopped and nothing of it was saved; please try "
                       "again.");
    return dberror::contentionReason(code.size() == 5, QStringLiteral("records")) + notSaved;
}

} // namespace

DbError::DbError(const QString &text, const QString &code)
    : AppError(contention(code, text) ? ContentionNumber : ErrorBase, QStringLiteral("Database"),
               contention(code, text) ? contentionText(code) : text),
      m_code(code)
{
}

bool DbError::isPermissionDenied() const
{
    // A SQLSTATE has five characters; SQLite's result codes have at most four digits.
    if (m_code.size() == 5)
        return m_code == QLatin1String("42501"); // insufficient_privilege
    bool ok = false;
    const int primary = m_code.toInt(&ok) & 0xFF;
    return ok && (primary == SQLITE_PERM || primary == SQLITE_READONLY || primary == SQLITE_AUTH);
}

QString dberror::contentionReason(bool postgres, const QString &records)
{
    return postgres ? QStringLiteral("Another workstation was saving the same %1 at that moment.")
                          .arg(records)
                    : QStringLiteral("The database was busy with other work for longer than "
                                     "this workstation waits.");
}

QString dberror::reason(const DbError &e)
{
    QString reason = e.text().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (reason.startsWith(QLatin1String("ERROR:")))
        reason = reason.mid(6).trimmed();
    return reason;
}

namespace
{

bool startsWithWord(const QString &sql, QLatin1StringView word)
{
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(word, Qt::CaseInsensitive) &&
           (text.size() == word.size() || !text.at(word.size()).isLetterOrNumber());
}

// Statements that change the tables: a statement prepared before one may describe columns
// that are no longer there.
bool changesSchema(const QString &sql)
{
    return startsWithWord(sql, QLatin1StringView("CREATE")) ||
           startsWithWord(sql, QLatin1StringView("ALTER")) ||
           startsWithWord(sql, QLatin1StringView("DROP"));
}

// Why the engines cannot store a value as given, or none. The drivers quote what they know
// (texts, dates and times, bytes) and write every other value into the statement as its text
// reads, unquoted: only numbers may go so, and anything else is refused by its type. A text
// that is not valid UTF-16 or holds a NUL, or a number that is not finite, would be changed
// without a word: a lone surrogate becomes "?" or swallows the next character, a NaN becomes
// NULL.
QString unstorable(const QVariant &v)
{
    const auto badText = [](QStringView text) {
        if (!text.isValidUtf16())
            return QStringLiteral("the text is not valid Unicode");
        if (text.contains(QChar(u'\0')))
            return QStringLiteral("a text may not hold the character NUL");
        return QString();
    };
    switch (v.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QDate:
    case QMetaType::QTime:
    // Bytes go to a BLOB column: SQLite binds them as such, and the PostgreSQL driver writes
    // them out through libpq's own escaping, as hexadecimal digits.
    case QMetaType::QByteArray:
        return {};
    case QMetaType::QDateTime: {
        // A valid day and hour that the local clocks skip (the change to summer time) make no
        // moment, which would be written as none; a moment without a day means none.
        const QDateTime moment = v.toDateTime();
        if (!moment.date().isValid() || !moment.time().isValid() || moment.isValid())
            return {};
        return QStringLiteral("%1 at %2 is an hour this workstation's clocks skip when they "
                              "change to summer time; please give another time")
            .arg(moment.date().toString(Qt::ISODate),
                 moment.time().toString(QStringLiteral("HH:mm")));
    }
    case QMetaType::QString:
        return badText(v.toString());
    case QMetaType::QChar: {
        const QChar c = v.toChar();
        return badText(QStringView(&c, 1));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isnan(d))
            return QStringLiteral("the number is not a number (NaN)");
        if (std::isinf(d))
            return QStringLiteral("the number is infinite");
        return {};
    }
    default:
        return QStringLiteral("a value of type %1 is not bound")
            .arg(QLatin1String(v.metaType().name() ? v.metaType().name() : "unknown"));
    }
}

// The first words of a statement, to name it in a refusal.
QString firstWords(const QString &sql)
{
    const QString words = sql.simplified();
    return words.size() <= 60 ? words : words.left(60) + QStringLiteral("...");
}

DbError misreadStatement(const QString &sql, const QString &why)
{
    return DbError(
        QStringLiteral("The statement \"%1\" is not run: %2.").arg(firstWords(sql), why));
}

// A statement as its engine will run it: its comments blanked out by that engine's rules, the
// rest as it stands. The drivers find ":name" placeholders with a scan of their own that knows
// quotes and nothing else: a placeholder in a comment would become a parameter the server never
// sees, and an apostrophe there would hide the placeholders after it. Once the comments are
// gone, that scan and the engine part the text alike, except in the literals the scan cannot
// read (see sqlread::read), which are refused when the driver scans the statement (it carries
// `values`), as is, always, a literal or comment that does not end, a value whose placeholder
// the engine reads only in a comment, and a placeholder given no value, for which the drivers
// would bind NULL without a word (a misspelt name would store NULL). Without values only SQLite
// binds NULL for it; PostgreSQL refuses the text itself.
QString readStatement(const QString &sql, Connection::Engine engine, const Params *values)
{
    const bool sqlite = engine == Connection::Engine::SQLite;
    sqlread::Reading r = sqlread::read(
        sql, sqlite ? sqlread::Rules::SQLite : sqlread::Rules::PostgreSQL, values != nullptr);
    if (!r.misread.isEmpty())
        throw misreadStatement(sql, r.misread);
    // A value whose placeholder stands only in a comment was meant for a statement other than
    // the one the engine runs. (A value the statement does not name at all is let pass: callers
    // share one set of values among the statements of a save.)
    if (values) {
        for (auto it = values->cbegin(); it != values->cend(); ++it) {
            if (r.commented.contains(it.key()))
                throw misreadStatement(
                    sql, QStringLiteral("the value given for :%1 has its placeholder only in a "
                                        "comment as %2 reads it")
                             .arg(it.key(), sqlite ? QStringLiteral("SQLite")
                                                   : QStringLiteral("PostgreSQL")));
        }
    }
    if (values || sqlite) {
        QStringList missing;
        for (const QString &name : std::as_const(r.placeholders))
            if (!values || !values->contains(name))
                missing << name;
        if (!missing.isEmpty()) {
            missing.sort();
            throw misreadStatement(
                sql, QStringLiteral("its placeholder :%1 is given no value").arg(missing.first()));
        }
    }
    return std::move(r.text);
}

// The names are part of a kept statement's key: it is checked against the names it is given
// when it is prepared.
QString statementKey(const QString &sql, const Params &params)
{
    QString key = sql;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        key += QLatin1Char('\n') + it.key();
    return key;
}

// A statement whose rows carry every column of a table ("SELECT *", "t.*", "RETURNING *").
// It is not kept: on PostgreSQL a kept one fails once a column is added, and inside a
// transaction that failure would spoil the transaction.
bool takesEveryColumn(const QString &sql)
{
    // A scan rather than a regular expression: every statement passes here.
    const QStringView text(sql);
    for (qsizetype star = text.indexOf(QLatin1Char('*')); star >= 0;
         star = text.indexOf(QLatin1Char('*'), star + 1)) {
        qsizetype i = star;
        const auto skipSpace = [&] {
            while (i > 0 && text.at(i - 1).isSpace())
                --i;
        };
        skipSpace();
        // "t.*": step over the qualifier.
        if (i > 0 && text.at(i - 1) == QLatin1Char('.')) {
            --i;
            while (i > 0 && (text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == u'_'))
                --i;
            skipSpace();
        }
        if (i > 0 && text.at(i - 1) == QLatin1Char(','))
            return true;
        qsizetype start = i;
        while (start > 0 && text.at(start - 1).isLetter())
            --start;
        const QStringView word = text.sliced(start, i - start);
        if (word.compare(QLatin1StringView("SELECT"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1StringView("DISTINCT"), Qt::CaseInsensitive) == 0 ||
            word.compare(QLatin1StringView("RETURNING"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isQuery(const QString &sql)
{
    return startsWithWord(sql, QLatin1StringView("SELECT")) ||
           startsWithWord(sql, QLatin1StringView("WITH"));
}

// A plain SELECT reads what the rows hold and waits for no other session's lock; one with a
// locking clause or taking an advisory lock (or any statement that writes) may.
bool mayWaitForRows(const QString &sql)
{
    static const QRegularExpression locking(
        QStringLiteral("\\bFOR\\s+(NO\\s+KEY\\s+)?(UPDATE|SHARE|KEY\\s+SHARE)\\b|"
                       "\\bpg_advisory_"),
        QRegularExpression::CaseInsensitiveOption);
    return !startsWithWord(sql, QLatin1StringView("SELECT")) || locking.match(sql).hasMatch();
}

// The steps at which a wait is told, as SQLite's busy handler tells it.
constexpr int kWaitStepMs = 100;

// Tells the hook that this thread's statement has waited `waitedMs` so far.
void tellWait(qint64 waitedMs)
{
    if (const sqlitedb::WaitHook hook = gWaitHook.load()) {
        tWaitTold = true;
        hook(waitedMs);
    }
}

// The PostgreSQL driver waits for a statement's answer inside the server's client library,
// with no step at which the wait can be told: a statement that waits for another session's row
// lock (up to the statement timeout) would freeze the windows without a sign. Such a statement
// is run without the driver (Connection::runAwaited): sent as the driver would prepare it, its
// answer awaited on the session's socket and its rows read as the driver reads them
// (AwaitedAnswer). On the application's main thread, while a wait hook is set, the hook is told
// of the wait at the steps SQLite's busy handler tells it, and the connection does nothing else
// meanwhile (a statement on it from a window painted during the wait is refused).
//
// Whether the wait of `sql` for another session's rows is watched: on PostgreSQL, on the
// application's main thread, while a wait hook is set.
bool watchesWaits(PGconn *postgres, const QString &sql)
{
    if (!postgres || !gWaitHook.load() || !mayWaitForRows(sql))
        return false;
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Waits until the driver can take the next part of the answer on `h` (a row, the statement's
// end) without waiting in the client library, telling the hook of the wait meanwhile. A broken
// connection ends the wait: the driver's read then reports it.
void awaitAnswer(PGconn *h)
{
    // What the client library holds already is looked at first: most rows have come with the
    // one before them, and each look at the socket is a call into the system.
    QElapsedTimer since;
    while (PQisBusy(h) == 1) {
        if (!since.isValid())
            since.start();
        pollfd socket{PQsocket(h), POLLIN, 0};
        if (::poll(&socket, 1, kWaitStepMs) == 0) {
            tellWait(since.elapsed());
            continue;
        }
        if (PQconsumeInput(h) != 1)
            return;
    }
}

// The failure of a statement as the driver words it: `what` failed, in the server's words
// (and its code, when the server gave one).
QSqlError statementFailure(PGconn *h, const char *what, PGresult *r)
{
    const QString code =
        r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    return QSqlError(QStringLiteral("QPSQL: ") + QLatin1StringView(what),
                     QString::fromUtf8(PQerrorMessage(h)) +
                         (r ? QStringLiteral("(%1)").arg(code) : QString()),
                     QSqlError::StatementError, code);
}

// The answer to a statement the main thread sent and awaits itself, read row by row as the
// driver reads its own, each row awaited on the session's socket (a later row can wait for its
// lock after the first ones came), each value of the type the driver gives it.
class AwaitedAnswer final : public QSqlResult
{
public:
    AwaitedAnswer(const QSqlDriver *driver, PGconn *h, PGresult *first,
                  QSql::NumericalPrecisionPolicy precision)
        : QSqlResult(driver), m_h(h), m_result(first)
    {
        setNumericalPrecisionPolicy(precision);
        setForwardOnly(true);
        const ExecStatusType status = PQresultStatus(first);
        setSelect(status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK);
        m_more = status == PGRES_SINGLE_TUPLE;
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }
    ~AwaitedAnswer() override { PQclear(m_result); }
    const char *commandTag() const { return PQcmdStatus(m_result); }
    AwaitedAnswer(const AwaitedAnswer &) = delete;
    AwaitedAnswer &operator=(const AwaitedAnswer &) = delete;

protected:
    QVariant data(int i) override;
    bool isNull(int i) override { return PQgetisnull(m_result, 0, i) == 1; }
    bool reset(const QString &) override { return false; }
    bool fetch(int i) override
    {
        while (at() < i)
            if (!fetchNext())
                return false;
        return at() == i;
    }
    bool fetchFirst() override
    {
        if (at() != QSql::BeforeFirstRow || PQntuples(m_result) == 0)
            return false;
        setAt(0);
        return true;
    }
    bool fetchLast() override
    {
        while (fetchNext()) {
        }
        return false;
    }
    bool fetchNext() override
    {
        if (at() == QSql::BeforeFirstRow)
            return fetchFirst();
        if (!m_more)
            return false;
        PQclear(m_result);
        awaitAnswer(m_h);
        m_result = PQgetResult(m_h);
        const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE) {
            setAt(at() + 1);
            return true;
        }
        m_more = false;
        if (status != PGRES_TUPLES_OK)
            setLastError(statementFailure(m_h, "Unable to get result", m_result));
        return false;
    }
    int size() override { return -1; }
    int numRowsAffected() override { return QByteArray(PQcmdTuples(m_result)).toInt(); }
    QSqlRecord record() const override
    {
        QSqlRecord fields;
        if (!isSelect())
            return fields;
        for (int i = 0; i < PQnfields(m_result); ++i) {
            QSqlField field(QString::fromUtf8(PQfname(m_result, i)), typeOf(PQftype(m_result, i)));
            fields.append(field);
        }
        return fields;
    }

private:
    // The type the driver gives a value of the server's type `oid`.
    static QMetaType typeOf(Oid oid)
    {
        switch (oid) {
        case 16: // bool
            return QMetaType(QMetaType::Bool);
        case 20: // int8
            return QMetaType(QMetaType::LongLong);
        case 21:   // int2
        case 23:   // int4
        case 24:   // regproc
        case 28:   // xid
        case 29:   // cid
        case 2278: // void
            return QMetaType(QMetaType::Int);
        case 700:  // float4
        case 701:  // float8
        case 1700: // numeric
            return QMetaType(QMetaType::Double);
        case 702:  // abstime
        case 703:  // reltime
        case 1082: // date
            return QMetaType(QMetaType::QDate);
        case 1083: // time
        case 1266: // timetz
            return QMetaType(QMetaType::QTime);
        case 1114: // timestamp
        case 1184: // timestamptz
            return QMetaType(QMetaType::QDateTime);
        case 17: // bytea
            return QMetaType(QMetaType::QByteArray);
        default:
            return QMetaType(QMetaType::QString);
        }
    }

    PGconn *m_h;
    PGresult *m_result;
    bool m_more = false;
};

QVariant AwaitedAnswer::data(int i)
{
    if (i < 0 || i >= PQnfields(m_result))
        return QVariant();
    const Oid oid = PQftype(m_result, i);
    const QMetaType type = typeOf(oid);
    if (PQgetisnull(m_result, 0, i))
        return QVariant(type, nullptr);
    const char *const text = PQgetvalue(m_result, 0, i);
    const QByteArray bytes = QByteArray::fromRawData(text, qstrlen(text));
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(text[0] == 't');
    case QMetaType::LongLong:
        // As the driver reads it: a figure without a sign as an unsigned one.
        if (text[0] == '-')
            return bytes.toLongLong();
        return bytes.toULongLong();
    case QMetaType::Int:
        return bytes.toInt();
    case QMetaType::Double: {
        const bool numeric = oid == 1700;
        if (numeric && numericalPrecisionPolicy() == QSql::HighPrecision)
            return QString::fromLatin1(bytes);
        bool ok = false;
        double figure = bytes.toDouble(&ok);
        if (!ok) {
            if (qstricmp(text, "NaN") == 0)
                figure = qQNaN();
            else if (qstricmp(text, "Infinity") == 0)
                figure = qInf();
            else if (qstricmp(text, "-Infinity") == 0)
                figure = -qInf();
            else
                return QVariant();
        }
        if (numeric && numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
            return qlonglong(figure);
        if (numeric && numericalPrecisionPolicy() == QSql::LowPrecisionInt32)
            return int(figure);
        return figure;
    }
    case QMetaType::QDate:
        return bytes.isEmpty() ? QDate()
                               : QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QTime:
        return bytes.isEmpty() ? QTime()
                               : QTime::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case QMetaType::QDateTime: {
        QString stamp = QString::fromLatin1(bytes);
        if (stamp.size() < 10)
            return QDateTime();
        // An offset of whole hours ("+05") is read once its minutes are written out.
        const QChar sign = stamp.at(stamp.size() - 3);
        if (sign == u'+' || sign == u'-')
            stamp += QStringLiteral(":00");
        return QDateTime::fromString(stamp, Qt::ISODate).toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t size = 0;
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        QByteArray value(reinterpret_cast<const char *>(raw), qsizetype(size));
        PQfreemem(raw);
        return value;
    }
    default:
        return QString::fromUtf8(bytes);
    }
}

// The command tag the server ended a statement's answer with ("COMMIT", "ROLLBACK", ...), on
// either PostgreSQL path; empty on SQLite.
QByteArray commandTag(const QSqlQuery &q)
{
    const QSqlResult *result = q.result();
    if (const auto *awaited = dynamic_cast<const AwaitedAnswer *>(result))
        return awaited->commandTag();
    const QVariant h = result ? result->handle() : QVariant();
    if (h.isValid() &&
        (qstrcmp(h.typeName(), "PGresult*") == 0 || qstrcmp(h.typeName(), "pg_result*") == 0)) {
        if (PGresult *r = *static_cast<PGresult *const *>(h.constData()))
            return PQcmdStatus(r);
    }
    return {};
}

// Whether the driver writes `v` into a statement as NULL.
bool boundAsNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(v.constData())->isNull();
    default:
        return false;
    }
}

// PostgreSQL's answers when a kept statement no longer fits the tables (its rows' shape
// changed under it) or is gone from the session.
bool isStaleStatement(const QSqlError &e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("0A000") || code == QLatin1String("26000");
}

DbError failure(const QSqlError &e)
{
    return DbError(e.text(), e.nativeErrorCode());
}

// The session was gone when `sql` ran (`sent`: it found that out itself; otherwise nothing was
// sent). A commit whose answer was lost may have been carried out by the server before it
// ended, and so may a write outside a transaction, each saved as it ran: only then is the
// outcome unknown. A transaction's writes end with its session.
DbError lostSession(const QString &sql, bool sent, bool inTransaction)
{
    const QString lost = QStringLiteral("The connection to the database was lost.");
    if (sent && startsWithWord(sql, QLatin1StringView("COMMIT")))
        return DbError(lost + QStringLiteral(" Whether the work under way was saved cannot be "
                                             "told here; please close the program, start it "
                                             "again and look at what was saved."),
                       QStringLiteral("08006"));
    if (sent && !inTransaction && !isQuery(sql))
        return DbError(lost + QStringLiteral(" It was lost while a change was being written: "
                                             "whether that change, or part of it, was saved "
                                             "cannot be told here. Please close the program, "
                                             "start it again and look at the document or list "
                                             "you were changing before you enter it again."),
                       QStringLiteral("08006"));
    return DbError(lost + QStringLiteral(" The work under way was stopped and nothing of it was "
                                         "saved; please close the program and start it again."),
                   QStringLiteral("08006"));
}

} // namespace

void Connection::refuseUnstorable(const Params &params) const
{
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (const QString why = unstorable(it.value()); !why.isEmpty())
            throw DbError(
                QStringLiteral("The value given for :%1 cannot be stored: %2.").arg(it.key(), why));
    }
}

struct Connection::Statement {
    Statement(QString k, QString t, const QSqlDatabase &db)
        : key(std::move(k)), text(std::move(t)), query(db)
    {
        query.setForwardOnly(true);
    }
    ~Statement()
    {
        // A closed session freed it; one that cannot free it now (its transaction failed)
        // keeps it until it ends, as the driver's own.
        const QSqlDriver *driver = query.driver();
        if (awaitedName.isEmpty() || !driver || !driver->isOpen())
            return;
        const QVariant h = driver->handle();
        if (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0)
            return;
        PGconn *const conn = *static_cast<PGconn *const *>(h.constData());
        if (conn && PQstatus(conn) == CONNECTION_OK)
            PQclear(PQexec(conn, QByteArray("DEALLOCATE " + awaitedName).constData()));
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    QString key;
    // As its engine reads it.
    QString text;
    // The driver's, prepared when the driver first runs it.
    QSqlQuery query;
    bool prepared = false;
    // The same statement prepared for watched runs that take in its answer on this thread
    // (empty until one does), and the names of its values in the order it takes them.
    QByteArray awaitedName;
    QStringList awaitedNames;
    // For each of them, the index of its value among the values' names in their order.
    QList<int> awaitedSlots;
};

Connection::Statement &Connection::kept(const QString &key, const QString &text, bool &made)
{
    const auto found = m_statementIndex.constFind(key);
    made = found == m_statementIndex.cend();
    if (!made) {
        m_statements.splice(m_statements.begin(), m_statements, *found);
        return *m_statements.front();
    }
    m_statements.push_front(std::make_unique<Statement>(key, text, m_db));
    m_statementIndex.insert(key, m_statements.begin());
    while (int(m_statements.size()) > kStatementCacheSize) {
        m_statementIndex.remove(m_statements.back()->key);
        retire(std::move(m_statements.back()));
        m_statements.pop_back();
    }
    return *m_statements.front();
}

QSqlQuery &Connection::prepared(const QString &key, const QString &text, bool &fresh)
{
    bool made = false;
    Statement &statement = kept(key, text, made);
    fresh = !statement.prepared;
    if (fresh) {
        if (!statement.query.prepare(statement.text)) {
            const QSqlError e = statement.query.lastError();
            if (made)
                forget(key);
            throw failure(e);
        }
        statement.prepared = true;
    }
    return statement.query;
}

void Connection::forget(const QString &key)
{
    const auto found = m_statementIndex.constFind(key);
    if (found == m_statementIndex.cend())
        return;
    retire(std::move(**found));
    m_statements.erase(*found);
    m_statementIndex.erase(found);
}

void Connection::forgetStatements()
{
    m_statementIndex.clear();
    for (std::unique_ptr<Statement> &statement : m_statements)
        retire(std::move(statement));
    m_statements.clear();
}

void Connection::retire(std::unique_ptr<Statement> statement)
{
    // A PostgreSQL transaction in which a statement failed refuses every other until it ends,
    // the one that would free a statement on the server too: given up inside a transaction, a
    // statement is freed once the transaction has ended.
    if (m_depth > 0 && m_engine == Engine::PostgreSQL && m_db.isOpen())
        m_retired.push_back(std::move(statement));
}

void Connection::freeRetiredStatements()
{
    m_retired.clear();
}

void Connection::forgetSchema()
{
    m_tablesSeen.clear();
    m_columnsSeen.clear();
}

namespace
{

// Measuring aid: with ZEV_SQL_TRACE=<file> every statement is written there with its time.
FILE *traceFile()
{
    static FILE *f = [] {
        const QByteArray path = qgetenv("ZEV_SQL_TRACE");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "a");
    }();
    return f;
}

QElapsedTimer &traceClock()
{
    static QElapsedTimer c = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return c;
}

// Throws DbError with the engine's word when the statement failed after it began to answer.
// The drivers end the rows at the first fetch that fails and leave that word on the query: a
// list or a posting must not go on as if the rows read were all of them. PostgreSQL goes on
// computing what was not read (a scalar's later rows) and fails the statement, and its
// transaction, for them all the same: the rest of its answer is taken in first, which also
// leaves the session idle.
void finishReading(QSqlQuery &q, PGconn *postgres, bool watched)
{
    QSqlError failed = q.lastError();
    if (postgres) {
        const QSqlError late =
            watched ? takeRestOfAnswer(postgres, [postgres] { awaitAnswer(postgres); })
                    : takeRestOfAnswer(postgres);
        if (!failed.isValid())
            failed = late;
    }
    if (failed.isValid())
        throw failure(failed);
}

struct Trace {
    const QString &sql;
    const char *how;
    qint64 start = traceFile() ? traceClock().nsecsElapsed() : 0;
    ~Trace()
    {
        if (FILE *f = traceFile()) {
            const qint64 end = traceClock().nsecsElapsed();
            std::fprintf(f, "%10.3f %8.3f %s %s\n", double(start) / 1e6, double(end - start) / 1e6,
                         how, qPrintable(QString(sql).simplified().left(400)));
            std::fflush(f);
        }
    }
};

} // namespace

void Connection::setSendsItself(bool on)
{
    gSendsItself = on;
}

void Connection::run(const QString &sql, const Params &params,
                     const std::function<void(QSqlQuery &)> &read)
{
    // A window painted while this connection's statement is awaited must not
    // send another on it: the session answers one at a time, and the program would hang.
    if (!m_watchedStatement.isEmpty())
        throw DbError(QStringLiteral("The statement \"%1\" is not run: the connection is still "
                                     "waiting for the database to answer \"%2\".")
                          .arg(firstWords(sql), firstWords(m_watchedStatement)));
    TransactionWatch *const watch = transactionWatch.load();
    if (m_depth > 0 && watch)
        watch->running(*this, sql);
    // A write outside a transaction commits on its own: the watch sees it as one.
    if (m_depth == 0 && watch) {
        watch->alone(*this, sql, [&] { runUnwatched(sql, params, read); });
        return;
    }
    runUnwatched(sql, params, read);
}

void Connection::runUnwatched(const QString &sql, const Params &params,
                            const std::function<void(QSqlQuery &)> &read)
{
    // The driver closes a PostgreSQL session that the server ended: the statement that found
    // it out names it in the server's words, and every one after it fails with no words at
    // all. Either way the user hears what happened and what it means for the work under way.
    const bool knownLost = m_lost || (m_engine == Engine::PostgreSQL && !m_db.isOpen());
    if (knownLost) {
        m_lost = true;
        throw lostSession(sql, false, m_depth > 0);
    }
    try {
        runStatement(sql, params, read);
    } catch (const DbError &e) {
        if (e.isContention() || !sessionLost(e.code()))
            throw;
        m_lost = true;
        throw lostSession(sql, true, m_depth > 0);
    }
}

bool Connection::sessionLost(const QString &code) const
{
    if (m_engine != Engine::PostgreSQL)
        return false;
    // The server's last word before it closes the session (an administrator's or a shutdown's
    // end of it) comes while libpq still counts the connection good.
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return true;
    if (!m_db.isOpen())
        return true;
    PGconn *const h = postgresHandle(m_db);
    return !h || PQstatus(h) == CONNECTION_BAD;
}

void Connection::runStatement(const QString &sql, const Params &params,
                              const std::function<void(QSqlQuery &)> &read)
{
    ++m_statementsRun;
    Trace trace{sql, "once"};
    WaitEnd waitEnd;
    refuseUnstorable(params);
    PGconn *const postgres = m_engine == Engine::PostgreSQL ? postgresHandle(m_db) : nullptr;
    if (postgres && !params.isEmpty())
        refuseBackslashEscapes(postgres, sql);
    // On PostgreSQL a statement that can wait for another session's rows goes without the
    // driver wherever it runs: its values travel as the protocol's parameters, which costs the
    // server no EXECUTE to read and the program no text to write them into.
    const bool awaited =
        postgres && gSendsItself.load(std::memory_order_relaxed) && mayWaitForRows(sql);
    const bool watched = awaited && watchesWaits(postgres, sql);
    if (watched)
        m_watchedStatement = sql;
    const auto unwatch = qScopeGuard([this, watched] {
        if (watched)
            m_watchedStatement.clear();
    });
    const auto readRows = [&](QSqlQuery &q) {
        read(q);
        finishReading(q, postgres, watched);
    };
    // Every value goes to the driver as a parameter of a prepared statement; statements with
    // parameters (on SQLite every query) stay prepared for their next run.
    const bool schema = changesSchema(sql);
    const bool keep = !schema &&
                      (!params.isEmpty() || (m_engine == Engine::SQLite && isQuery(sql))) &&
                      !takesEveryColumn(sql);
    if (awaited) {
        trace.how = watched ? "wait" : "sent";
        runAwaited(sql, params, schema, keep, readRows);
        return;
    }
    if (!keep) {
        const QString text = readStatement(sql, m_engine, params.isEmpty() ? nullptr : &params);
        if (schema) {
            forgetStatements();
            forgetSchema();
        }
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (params.isEmpty()) {
            if (!q.exec(text))
                throw failure(q.lastError());
            readRows(q);
            return;
        }
        if (!q.prepare(text))
            throw failure(q.lastError());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), bindable(it.value()));
        if (!q.exec())
            throw failure(q.lastError());
        readRows(q);
        return;
    }

    const QString key = statementKey(sql, params);
    for (;;) {
        bool fresh = false;
        // Read (and checked against its values) once, when it is prepared: the key holds the
        // values' names.
        const QString text =
            m_statementIndex.contains(key) ? QString() : readStatement(sql, m_engine, &params);
        QSqlQuery &q = prepared(key, text, fresh);
        trace.how = fresh ? "prep" : "kept";
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), bindable(it.value()));
        if (!q.exec()) {
            const QSqlError e = q.lastError();
            if (!fresh && isStaleStatement(e) && m_engine == Engine::PostgreSQL) {
                forget(key);
                // Inside a transaction the failure has already spoilt it; outside, the
                // statement is prepared again (once: a fresh one is not retried).
                if (m_depth == 0)
                    continue;
            } else {
                q.finish();
            }
            throw failure(e);
        }
        struct Finish {
            QSqlQuery &q;
            // Releases the rows not read: on SQLite an unfinished statement holds its read lock.
            ~Finish() { q.finish(); }
        } finish{q};
        readRows(q);
        return;
    }
}

void Connection::readAhead(const QString &sql)
{
    m_readAhead.insert(sql, query(sql));
}

Recordset Connection::query(const QString &sql, const Params &params)
{
    if (!m_readAhead.isEmpty() && params.isEmpty()) {
        const auto ahead = m_readAhead.constFind(sql);
        if (ahead != m_readAhead.cend()) {
            Recordset rs = *ahead;
            m_readAhead.erase(ahead);
            return rs;
        }
    }
    Recordset rs;
    run(sql, params, [&rs](QSqlQuery &q) { rs = Recordset::fromQuery(q); });
    return rs;
}

void Connection::forEachRow(const QString &sql, const Params &params,
                            const std::function<void(const QSqlQuery &)> &row)
{
    run(sql, params, [&row](QSqlQuery &q) {
        while (q.next())
            row(q);
    });
}

qint64 Connection::execute(const QString &sql, const Params &params, std::source_location where)
{
    m_readAhead.clear();
    const WrittenIn written(m_writtenIn, where);
    qint64 changed = 0;
    run(sql, params, [&changed](QSqlQuery &q) {
        changed = q.numRowsAffected();
        // SQLite computes a row when it is stepped to: one not stepped to could not fail.
        if (q.isSelect()) {
            while (q.next()) {
            }
        }
    });
    return changed;
}

namespace
{

// The text the server prepares for `text`, as the driver has it prepare it: each placeholder a
// parameter of its own, numbered in the text's order, its type read from where it stands.
// `names` gets the placeholders' names in that order.
QByteArray preparedText(const QString &text, QStringList &names)
{
    sqlread::Reading r = sqlread::read(text, sqlread::Rules::PostgreSQL, true);
    for (qsizetype k = r.placedAt.size() - 1; k >= 0; --k)
        r.text.replace(r.placedAt.at(k), r.placedNames.at(k).size() + 1,
                       QStringLiteral("$%1").arg(k + 1));
    names = std::move(r.placedNames);
    return r.text.toUtf8();
}

// The name of a statement prepared on a session for awaited runs; unique in the process.
QByteArray newStatementName()
{
    static QAtomicInt named;
    return "zevpstmt_" + QByteArray::number(named.fetchAndAddRelaxed(1));
}

} // namespace

namespace
{

// The values of a statement's placeholders `names` (in their order), as the protocol's own
// parameters carry them: each a text the server reads by its parameter's type, NULL as none.
class BoundValues
{
public:
    BoundValues(const QStringList &names, const Params &params)
    {
        m_texts.reserve(names.size());
        for (const QString &name : names)
            m_texts.append(text(params.value(name)));
        for (const QByteArray &t : m_texts)
            m_pointers.push_back(t.isNull() ? nullptr : t.constData());
    }
    // The same for a kept statement, whose placeholders take the values of `slots`: each an
    // index into `params` in its own order, which a kept statement's values always keep (its
    // key holds their names). Each value is written once however often it stands.
    BoundValues(const QList<int> &slots, const Params &params)
    {
        m_texts.reserve(params.size());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            m_texts.append(text(it.value()));
        m_pointers.reserve(slots.size());
        for (const int slot : slots) {
            const QByteArray &t = m_texts.at(slot);
            m_pointers.push_back(t.isNull() ? nullptr : t.constData());
        }
    }
    int count() const { return int(m_pointers.size()); }
    const char *const *values() const { return m_pointers.data(); }

private:
    static QByteArray text(const QVariant &value)
    {
        const QVariant v = bindable(value);
        if (boundAsNull(v))
            return QByteArray();
        if (v.typeId() == QMetaType::QByteArray)
            return "\\x" + v.toByteArray().toHex();
        if (v.typeId() == QMetaType::Double)
            return decimalText(v.toDouble());
        if (v.typeId() == QMetaType::Float)
            return decimalText(v.toFloat());
        return v.toString().toUtf8();
    }

    // A figure as plain decimal digits, the fewest that read back as the same figure. The server
    // reads a parameter by its column's type: a whole number's column refuses "1e+06", and a
    // text column would keep it so, where the driver's unquoted figure stores 1000000. Minus
    // zero is zero, as the driver's "-0" reads.
    template <typename Figure> static QByteArray decimalText(Figure figure)
    {
        if (figure == 0)
            return QByteArrayLiteral("0");
        char out[400];
        const auto [end, error] =
            std::to_chars(out, out + sizeof out, figure, std::chars_format::fixed);
        if (error != std::errc())
            return QByteArray::number(figure, 'f', 0);
        return QByteArray(out, end - out);
    }

    QList<QByteArray> m_texts;
    std::vector<const char *> m_pointers;
};

} // namespace

QSqlError Connection::sendAwaited(const std::function<int(PGconn *)> &send,
                                  const std::function<void(QSqlQuery &)> &read)
{
    PGconn *const h = postgresHandle(m_db);
    // The driver leaves a statement's end unread until it sends the next.
    if (PQtransactionStatus(h) == PQTRANS_ACTIVE)
        takeRestOfAnswer(h);
    if (send(h) != 1)
        return statementFailure(h, "Unable to send query", nullptr);
    PQsetSingleRowMode(h);
    awaitAnswer(h);
    PGresult *const first = PQgetResult(h);
    const ExecStatusType status = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE) {
        const QSqlError failed = statementFailure(h, "Unable to create query", first);
        PQclear(first);
        takeRestOfAnswer(h, [h] { awaitAnswer(h); });
        return failed;
    }
    if (!read) {
        PQclear(first);
        if (const QSqlError late = takeRestOfAnswer(h, [h] { awaitAnswer(h); }); late.isValid())
            throw failure(late);
        return QSqlError();
    }
    QSqlQuery q(new AwaitedAnswer(m_db.driver(), h, first, m_db.numericalPrecisionPolicy()));
    read(q);
    return QSqlError();
}

void Connection::runAwaited(const QString &sql, const Params &params, bool schema, bool keep,
                            const std::function<void(QSqlQuery &)> &read)
{
    if (!keep) {
        const QString text = readStatement(sql, m_engine, params.isEmpty() ? nullptr : &params);
        if (schema) {
            forgetStatements();
            forgetSchema();
        }
        QSqlError failed;
        if (params.isEmpty()) {
            const QByteArray statement = text.toUtf8();
            failed = sendAwaited(
                [&statement](PGconn *h) { return PQsendQuery(h, statement.constData()); }, read);
        } else {
            // Its values go as the protocol's parameters of a statement prepared for this run.
            QStringList names;
            const QByteArray statement = preparedText(text, names);
            const BoundValues values(names, params);
            failed = sendAwaited(
                [&](PGconn *h) {
                    return PQsendQueryParams(h, statement.constData(), values.count(), nullptr,
                                             values.values(), nullptr, nullptr, 0);
                },
                read);
        }
        if (failed.isValid())
            throw failure(failed);
        return;
    }
    const QString key = statementKey(sql, params);
    for (;;) {
        bool made = false;
        Statement &statement = kept(
            key, m_statementIndex.contains(key) ? QString() : readStatement(sql, m_engine, &params),
            made);
        const bool preparedNow = statement.awaitedName.isEmpty();
        if (preparedNow) {
            const QByteArray name = newStatementName();
            const QByteArray text = preparedText(statement.text, statement.awaitedNames);
            const QSqlError failed = sendAwaited(
                [&](PGconn *h) {
                    return PQsendPrepare(h, name.constData(), text.constData(), 0, nullptr);
                },
                {});
            if (failed.isValid()) {
                if (made)
                    forget(key);
                throw failure(failed);
            }
            const QStringList order = params.keys();
            statement.awaitedSlots.clear();
            for (const QString &placed : std::as_const(statement.awaitedNames)) {
                const int slot = int(order.indexOf(placed));
                if (slot < 0)
                    throw misreadStatement(
                        sql, QStringLiteral("its placeholder :%1 is given no value").arg(placed));
                statement.awaitedSlots << slot;
            }
            statement.awaitedName = name;
        }
        const BoundValues values(statement.awaitedSlots, params);
        const QByteArray &name = statement.awaitedName;
        const QSqlError failed = sendAwaited(
            [&](PGconn *h) {
                return PQsendQueryPrepared(h, name.constData(), values.count(), values.values(),
                                           nullptr, nullptr, 0);
            },
            read);
        if (!failed.isValid())
            return;
        if (!preparedNow && isStaleStatement(failed)) {
            forget(key);
            // As the driver's: inside a transaction the failure has already spoilt it.
            if (m_depth == 0)
                continue;
        }
        throw failure(failed);
    }
}

QVariant Connection::scalar(const QString &sql, const Params &params, const QVariant &def)
{
    QVariant v;
    run(sql, params, [&v](QSqlQuery &q) {
        if (q.next())
            v = q.value(0);
    });
    return v.isNull() ? def : v;
}

qint64 Connection::insertReturningKey(const QString &insertSql, const Params &params,
                                      const QString &keyColumn, std::source_location where)
{
    m_readAhead.clear();
    const WrittenIn written(m_writtenIn, where);
    bool found = false;
    qint64 key = 0;
    run(insertSql + QStringLiteral(" RETURNING ") + keyColumn, params, [&](QSqlQuery &q) {
        found = q.next();
        if (found)
            key = q.value(0).toLongLong();
    });
    if (!found)
        throw DbError(QStringLiteral("The new row's key was not returned."));
    return key;
}

namespace
{

// Splits "SCHEMA.table"; the schema must be a plain name since SQLite cannot bind it.
QPair<QString, QString> splitTableName(const QString &table)
{
    const int dot = int(table.indexOf(QLatin1Char('.')));
    if (dot <= 0)
        return {QString(), table};
    const QString schema = table.left(dot);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(schema).hasMatch())
        throw DbError(QStringLiteral("Invalid database name \"%1\".").arg(schema));
    return {schema, table.mid(dot + 1)};
}

} // namespace

Connection::Probe Connection::probeByReading(const QString &table)
{
    // A new PostgreSQL session reads the catalog slowly (tens of milliseconds for the first
    // catalog query), while the table's own empty result names its columns at once. Outside a
    // transaction only: inside one, a refusal would spoil it.
    Probe out;
    if (m_engine != Engine::PostgreSQL || m_depth > 0)
        return out;
    const auto [schema, name] = splitTableName(table);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        return out;
    ++m_statementsRun;
    const QString probeSql = QStringLiteral("probe ") + table;
    Trace trace{probeSql, "once"};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT * FROM %1.%2 WHERE 1 = 0")
                   .arg(schema.isEmpty() ? QStringLiteral("public") : schema, name))) {
        out.answered = true;
        out.exists = true;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            out.columns << record.fieldName(i);
        return out;
    }
    // No such table or schema; any other refusal (a right the login lacks) is the catalog's
    // to judge.
    const QString code = q.lastError().nativeErrorCode();
    out.answered = code == QLatin1String("42P01") || code == QLatin1String("3F000");
    return out;
}

QStringList Connection::columns(const QString &table)
{
    const QString key = table.toLower();
    const auto seen = m_columnsSeen.constFind(key);
    if (seen != m_columnsSeen.cend())
        return *seen;
    if (const Probe read = probeByReading(table); read.answered) {
        m_tablesSeen.insert(key, read.exists);
        m_columnsSeen.insert(key, read.columns);
        return read.columns;
    }
    const auto [schema, name] = splitTableName(table);
    Recordset rs;
    if (m_engine == Engine::SQLite) {
        rs = query(QStringLiteral("SELECT name FROM pragma_table_info(:t, :s) ORDER BY cid"),
                   {{QStringLiteral("t"), name},
                    {QStringLiteral("s"), schema.isEmpty() ? QStringLiteral("main") : schema}});
    } else {
        // The columns information_schema.columns lists (those the login may use), read from
        // the catalog itself: the view takes milliseconds, and the start asks several times.
        // The tables' names were written unquoted, so the catalog keeps them in lower case:
        // compared as they are, its index finds them.
        rs = query(QStringLiteral("SELECT a.attname AS name FROM pg_catalog.pg_attribute a "
                                  "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                  "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = CAST(lower(:s) AS name) "
                                  "AND c.relname = CAST(lower(:t) AS name) "
                                  "AND c.relkind IN ('r', 'v', 'f', 'p') "
                                  "AND NOT pg_is_other_temp_schema(n.oid) "
                                  "AND a.attnum > 0 AND NOT a.attisdropped "
                                  "AND (pg_has_role(c.relowner, 'USAGE') OR "
                                  "has_column_privilege(c.oid, a.attnum, "
                                  "'SELECT, INSERT, UPDATE, REFERENCES')) "
                                  "ORDER BY a.attnum"),
                   {{QStringLiteral("t"), name},
                    {QStringLiteral("s"), schema.isEmpty() ? QStringLiteral("public") : schema}});
    }
    QStringList out;
    for (; !rs.isEOF(); rs.MoveNext())
        out << rs.text(QStringLiteral("name"));
    m_columnsSeen.insert(key, out);
    return out;
}

QString Connection::addMonthsSql(const QString &date, const QString &months) const
{
    if (m_engine == Engine::SQLite)
        return QStringLiteral("ADD_MONTHS(%1, %2)").arg(date, months);
    // PostgreSQL keeps the day within the month as QDate does.
    return QStringLiteral("CAST(CAST(%1 AS DATE) + make_interval(months => CAST(%2 AS INTEGER)) "
                          "AS DATE)")
        .arg(date, months);
}

QString Connection::monthNumberSql(const QString &date) const
{
    // SQLite holds date-times as ISO texts: the year and the month stand at fixed places.
    if (m_engine == Engine::SQLite)
        return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 12 + CAST(substr(%1, 6, 2) AS "
                              "INTEGER))")
            .arg(date);
    return QStringLiteral("(CAST(EXTRACT(YEAR FROM %1) AS INTEGER) * 12 + CAST(EXTRACT(MONTH FROM "
                          "%1) AS INTEGER))")
        .arg(date);
}

bool Connection::columnExists(const QString &table, const QString &column)
{
    return columns(table).contains(column, Qt::CaseInsensitive);
}

bool Connection::tableExists(const QString &table)
{
    const QString key = table.toLower();
    const auto seen = m_tablesSeen.constFind(key);
    if (seen != m_tablesSeen.cend())
        return *seen;
    if (const Probe read = probeByReading(table); read.answered) {
        m_tablesSeen.insert(key, read.exists);
        m_columnsSeen.insert(key, read.columns);
        return read.exists;
    }
    const bool exists = probeTable(table);
    m_tablesSeen.insert(key, exists);
    return exists;
}

bool Connection::probeTable(const QString &table)
{
    const auto [schema, name] = splitTableName(table);
    if (m_engine == Engine::SQLite) {
        const QString master = schema.isEmpty() ? QStringLiteral("sqlite_master")
                                                : schema + QStringLiteral(".sqlite_master");
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + master +
                          QStringLiteral(
                              " WHERE type IN ('table','view') AND name = :n COLLATE NOCASE"),
                      {{QStringLiteral("n"), name}}, 0)
                   .toInt() > 0;
    }
    // The tables and views information_schema.tables lists, read from the catalog itself.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class c "
                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = CAST(lower(:s) AS name) "
                                 "AND c.relname = CAST(lower(:n) AS name) "
                                 "AND c.relkind IN ('r', 'v', 'f', 'p') "
                                 "AND NOT pg_is_other_temp_schema(n.oid) "
                                 "AND (pg_has_role(c.relowner, 'USAGE') OR "
                                 "has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, "
                                 "TRUNCATE, REFERENCES, TRIGGER') OR "
                                 "has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, "
                                 "REFERENCES'))"),
                  {{QStringLiteral("s"), schema.isEmpty() ? QStringLiteral("public") : schema},
                   {QStringLiteral("n"), name}},
                  0)
               .toInt() > 0;
}
