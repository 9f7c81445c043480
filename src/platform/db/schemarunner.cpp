#include "platform/db/schemarunner.h"

#include "platform/base/clock.h"
#include "platform/db/dberrorreason.h"
#include "platform/db/statementreading.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QThread>

#include <optional>

namespace
{

Q_LOGGING_CATEGORY(lcSchema, "zevororoz.schema")

// The key of the PostgreSQL advisory lock that an upgrade holds ("ZEVSCHMA").
constexpr qint64 kUpgradeLockKey = 0x5A45565343484D41;

const QString kRecordTable = QStringLiteral("tbSchemaFile");
const QString kOldVersionTable = QStringLiteral("tbSchemaVersion");
// The steps of a file applied to a database in use that have committed, while the file is not
// yet recorded as applied.
const QString kStepTable = QStringLiteral("tbSchemaStep");

// "012_name.sql" gives 12; a name not of that form, -1. Read by hand: every start reads every
// name, and a pattern costs more to compile than the names to read.
int fileNumber(const QString &fileName)
{
    if (!fileName.endsWith(QLatin1String(".sql"), Qt::CaseInsensitive))
        return -1;
    qsizetype digits = 0;
    while (digits < fileName.size() && fileName.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits >= fileName.size() || fileName.at(digits) != QLatin1Char('_'))
        return -1;
    return fileName.left(digits).toInt();
}

// The moment a file is recorded as applied, to the second. The workstation's clock: on
// PostgreSQL GETDATE() is itself defined by a schema file, which a new database has not had yet.
QDateTime appliedOn()
{
    QDateTime now = Clock::now();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return now;
}

// An index a schema file makes, as its name and the statement that builds it without holding
// up writes to its table; none for any other statement.
struct ConcurrentIndex {
    QString name;
    QString statement;
};
std::optional<ConcurrentIndex> concurrentIndex(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                       "([A-Za-z_][A-Za-z0-9_]*)\\s+ON\\s+(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(statement);
    if (!m.hasMatch())
        return std::nullopt;
    return ConcurrentIndex{m.captured(2).toLower(),
                           QStringLiteral("CREATE %1INDEX CONCURRENTLY IF NOT EXISTS %2 ON %3")
                               .arg(m.captured(1).isEmpty() ? QString() : QStringLiteral("UNIQUE "),
                                    m.captured(2), m.captured(3))};
}

} // namespace

// PostgreSQL: the upgrade lock held by the session, outside any transaction. Asked for again
// and again rather than waited for, so that this session never waits inside a statement whose
// snapshot an index being built concurrently elsewhere would wait for in turn.
class SchemaRunner::SessionLock
{
public:
    explicit SessionLock(Connection &c) : m_c(c)
    {
        while (!m_c.scalar(QStringLiteral("SELECT pg_try_advisory_lock(:key)"),
                           {{QStringLiteral("key"), kUpgradeLockKey}})
                    .toBool())
            QThread::msleep(100);
    }
    ~SessionLock()
    {
        try {
            m_c.execute(QStringLiteral("SELECT pg_advisory_unlock(:key)"),
                        {{QStringLiteral("key"), kUpgradeLockKey}});
        } catch (const DbError &e) {
            // The session is gone, and its lock with it.
            qCWarning(lcSchema).noquote() << e.text();
        }
    }
    SessionLock(const SessionLock &) = delete;
    SessionLock &operator=(const SessionLock &) = delete;

private:
    Connection &m_c;
};

struct SchemaRunner::File {
    int number = 0;
    QString name;
    QByteArray text; // UTF-8
    QString checksum;
};

// What the database says it has had. A database from before tbSchemaFile has only the numbers
// of tbSchemaVersion, one row per file the earlier runner applied.
struct SchemaRunner::Applied {
    bool recorded = false;
    bool oldVersionTable = false;
    QHash<QString, QString> checksums;
    QSet<int> oldNumbers;

    bool isNew() const { return !recorded && !oldVersionTable; }
    bool has(const File &f) const
    {
        return recorded ? checksums.contains(f.name) : oldNumbers.contains(f.number);
    }
};

void SchemaRunner::buildIndexConcurrently(const QString &name, const QString &statement)
{
    // A build cut off half way leaves an index that serves nothing and that IF NOT EXISTS would
    // take for built.
    const QVariant valid =
        m_c.scalar(QStringLiteral("SELECT i.indisvalid FROM pg_class c JOIN pg_index i ON "
                                  "i.indexrelid = c.oid WHERE c.relname = :n AND "
                                  "pg_table_is_visible(c.oid)"),
                   {{QStringLiteral("n"), name}});
    if (!valid.isNull() && !valid.toBool())
        m_c.execute(QStringLiteral("DROP INDEX CONCURRENTLY IF EXISTS ") + name);
    m_c.execute(statement);
}

QList<SchemaRunner::File> SchemaRunner::readFiles(const QString &folder)
{
    const QDir dir(folder);
    // The build lists the files it puts in the program with their SHA-256 sums ("sha256sum"
    // lines), so a start neither lists the folder nor hashes. A folder without the list is
    // listed and hashed here.
    QStringList names;
    QHash<QString, QString> sums;
    if (QFile list(dir.filePath(QStringLiteral("SHA256SUMS"))); list.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : list.readAll().split('\n')) {
            const qsizetype gap = line.indexOf("  ");
            if (gap <= 0)
                continue;
            const QString name = QString::fromUtf8(line.mid(gap + 2));
            names << name;
            sums.insert(name, QString::fromLatin1(line.left(gap)).toLower());
        }
    } else {
        names = dir.entryList(QDir::Files, QDir::Name);
    }
    QList<File> files;
    for (const QString &name : names) {
        const int number = fileNumber(name);
        if (number < 0)
            continue;
        const QString path = dir.filePath(name);
        QByteArray bytes;
        // A file kept uncompressed in the program is read where it lies.
        if (const QResource stored(path);
            stored.isValid() && stored.compressionAlgorithm() == QResource::NoCompression) {
            bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()),
                                            stored.size());
        } else {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("Cannot read the schema file %1.").arg(name));
            bytes = f.readAll();
        }
        QString checksum = sums.value(name);
        if (checksum.isEmpty())
            checksum = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        files.append({number, name, bytes, checksum});
    }
    std::sort(files.begin(), files.end(), [](const File &a, const File &b) {
        return a.number != b.number ? a.number < b.number : a.name < b.name;
    });
    return files;
}

QString SchemaRunner::translate(const QString &script) const
{
    struct Word {
        const char *word;
        const char *sqlite;
        const char *postgres;
    };
    static const Word words[] = {
        {"TEXT_CI", "TEXT COLLATE NOCASE", "CITEXT"},
        {"SERIAL_PK", "INTEGER PRIMARY KEY AUTOINCREMENT",
         "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        {"DATETIME", "DATETIME", "TIMESTAMP"},
        {"BLOB", "BLOB", "BYTEA"},
    };
    QString out = script;
    for (const Word &w : words) {
        const QRegularExpression re(QStringLiteral("\\b%1\\b").arg(QLatin1String(w.word)));
        out.replace(re, QLatin1String(m_c.isPostgres() ? w.postgres : w.sqlite));
    }
    return out;
}

namespace
{

bool isTrigger(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(?:POSTGRES|SQLITE)_ONLY\\s+)?CREATE\\s+TRIGGER\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

bool endsWithEnd(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral("\\bEND\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

const QString &postgresOnly()
{
    static const QString word = QStringLiteral("POSTGRES_ONLY");
    return word;
}

const QString &sqliteOnly()
{
    static const QString word = QStringLiteral("SQLITE_ONLY");
    return word;
}

const QString &eachItems()
{
    static const QString word = QStringLiteral("EACH_ITEMS");
    return word;
}

bool isEachItems(const QString &statement)
{
    return statement.startsWith(eachItems()) && statement.size() > eachItems().size() &&
           statement.at(eachItems().size()).isSpace();
}

// "REPLACES 085_name.sql": the file that holds it does that earlier file's work over, so a
// database that has not had the earlier one yet records it without running it. Runs nothing.
QString replacedFile(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral("^REPLACES\\s+([0-9]+_[A-Za-z0-9_]+\\.sql)$"));
    const QRegularExpressionMatch m = re.match(statement.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

// Items per batch of an EACH_ITEMS statement: a hospital's card holds some fifty rows an item,
// so a batch writes a few thousand, in well under a second.
constexpr int kItemsPerBatch = 50;

// How long a statement that changes a table's definition waits for the table before it gives
// up and is tried again: meanwhile every workstation that wants the table waits behind it.
constexpr int kLockWaitMs = 200;

// The tables a file makes for its own use (CREATE TEMP TABLE), in lower case.
QSet<QString> tempTables(const QStringList &statements)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+TEMP(?:ORARY)?\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                       "([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> out;
    for (const QString &stmt : statements)
        if (const QRegularExpressionMatch m = re.match(stmt); m.hasMatch())
            out.insert(m.captured(1).toLower());
    return out;
}

// What a statement of a file run on a database in use does to other workstations.
enum class StepKind {
    // Runs with the statements around it in one transaction: it holds only rows it writes.
    Together,
    // Changes a table's definition, which takes the table from every workstation until its
    // transaction ends: on its own, waiting a moment at most.
    OnItsOwn,
    // Builds an index of a table: concurrently on PostgreSQL.
    Index,
    // EACH_ITEMS: a transaction per batch.
    Batches,
};

StepKind stepKind(const QString &statement, const QSet<QString> &temps)
{
    if (isEachItems(statement))
        return StepKind::Batches;
    static const QRegularExpression index(
        QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?"
                       "[A-Za-z_][A-Za-z0-9_]*\\s+ON\\s+([A-Za-z_][A-Za-z0-9_.]*)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = index.match(statement); m.hasMatch())
        return temps.contains(m.captured(1).toLower()) ? StepKind::Together : StepKind::Index;
    static const QRegularExpression definition(
        QStringLiteral("^\\s*(?:(?:ALTER|DROP)\\s+(?:TABLE|INDEX|TRIGGER|VIEW)|CREATE\\s+(?:OR\\s+"
                       "REPLACE\\s+)?(?:TRIGGER|VIEW))\\s+(?:IF\\s+EXISTS\\s+)?"
                       "([A-Za-z_][A-Za-z0-9_.]*)"),
        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = definition.match(statement); m.hasMatch())
        return temps.contains(m.captured(1).toLower()) ? StepKind::Together : StepKind::OnItsOwn;
    return StepKind::Together;
}

// Whether a statement gave up waiting for a lock (and is worth trying again in a moment).
bool gaveUpWaiting(const DbError &e)
{
    return e.code() == QLatin1String("55P03") || e.isContention();
}

// The engine a statement is marked for, by the word it begins with.
std::optional<sqlread::Rules> markedRules(const QString &statement)
{
    const QString text = statement.trimmed();
    if (text.startsWith(postgresOnly()))
        return sqlread::Rules::PostgreSQL;
    if (text.startsWith(sqliteOnly()))
        return sqlread::Rules::SQLite;
    return std::nullopt;
}

// A file rewritten to run in another way to the same effect names the sums of its earlier texts
// ("-- Also applied as: <sha256>"): a database that had one of them has had the file.
bool isEarlierText(const QByteArray &text, const QString &sum)
{
    static const QRegularExpression re(QStringLiteral("^-- Also applied as: ([0-9a-fA-F]{64})\\s*$"),
                                       QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(QString::fromUtf8(text)); it.hasNext();)
        if (it.next().captured(1).compare(sum, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QStringList SchemaRunner::splitStatements(const QString &script, Connection::Engine engine)
{
    const sqlread::Rules running = engine == Connection::Engine::PostgreSQL
                                       ? sqlread::Rules::PostgreSQL
                                       : sqlread::Rules::SQLite;
    QStringList out;
    QString cur;
    std::optional<sqlread::Rules> rules;
    for (qsizetype from = 0; from < script.size();) {
        const QStringView rest = QStringView(script).sliced(from);
        // Each statement is read as the engine it is marked for reads it, so that a semicolon
        // in a literal or a comment never ends one, and one skipped here is not misread either.
        sqlread::Reading read = sqlread::readStatement(rest, rules.value_or(running));
        if (!rules) {
            rules = markedRules(read.text).value_or(running);
            if (*rules != running)
                read = sqlread::readStatement(rest, *rules);
        }
        if (!read.misread.isEmpty())
            throw DbError(QStringLiteral("The script is not run: %1.").arg(read.misread));
        from += read.consumed;
        cur += read.semicolons.isEmpty() ? read.text : read.text.first(read.semicolons.first());
        // A trigger's body holds statements of its own: it ends at its END.
        if (!read.semicolons.isEmpty() && isTrigger(cur) && !endsWithEnd(cur)) {
            cur += QLatin1Char(';');
            continue;
        }
        if (!cur.trimmed().isEmpty())
            out << cur.trimmed();
        cur.clear();
        rules.reset();
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

QStringList SchemaRunner::engineStatements(const QString &script) const
{
    QStringList out;
    for (QString stmt : splitStatements(translate(script), m_c.engine())) {
        if (const std::optional<sqlread::Rules> marked = markedRules(stmt)) {
            if ((*marked == sqlread::Rules::PostgreSQL) != m_c.isPostgres())
                continue;
            stmt = stmt.mid((*marked == sqlread::Rules::PostgreSQL ? postgresOnly() : sqliteOnly())
                                .size())
                       .trimmed();
        }
        out << stmt;
    }
    return out;
}

void SchemaRunner::runScript(const QString &script)
{
    for (const QString &stmt : engineStatements(script)) {
        if (!replacedFile(stmt).isEmpty())
            continue;
        if (isEachItems(stmt)) {
            const QString body = stmt.mid(eachItems().size()).trimmed();
            for (QString after = runItemBatch(body, QString()); !after.isEmpty();
                 after = runItemBatch(body, after)) {
            }
        } else
            m_c.execute(stmt);
    }
}

QString SchemaRunner::runItemBatch(const QString &statement, const QString &after)
{
    const QString batch =
        QStringLiteral("SELECT MIN(b.ItemID) AS FirstItem, MAX(b.ItemID) AS LastItem FROM (SELECT "
                       "ItemID FROM tbInvent%1 GROUP BY ItemID ORDER BY ItemID LIMIT %2) b")
            .arg(after.isEmpty() ? QString() : QStringLiteral(" WHERE ItemID > :after"))
            .arg(kItemsPerBatch);
    const Recordset rs = after.isEmpty()
                             ? m_c.query(batch)
                             : m_c.query(batch, {{QStringLiteral("after"), after}});
    if (rs.isEOF() || rs.isNull(QStringLiteral("LastItem")))
        return {};
    const QString last = rs.text(QStringLiteral("LastItem"));
    m_c.execute(statement, {{QStringLiteral("firstItem"), rs.text(QStringLiteral("FirstItem"))},
                            {QStringLiteral("lastItem"), last}});
    return last;
}

// SQLite has one writer, and a workstation waiting for it looks again only every tenth of a
// second or so: the upgrade leaves it that long.
void SchemaRunner::recordApplied(const File &f, const QVariant &on)
{
    m_c.execute(QStringLiteral("INSERT INTO ") + kRecordTable +
                    QStringLiteral(" (FileName, Number, Checksum, AppliedOn) "
                                   "VALUES (:name, :number, :checksum, :on)"),
                {{QStringLiteral("name"), f.name},
                 {QStringLiteral("number"), f.number},
                 {QStringLiteral("checksum"), f.checksum},
                 {QStringLiteral("on"), on}});
}

void SchemaRunner::yieldToWorkstations()
{
    QThread::msleep(120);
    m_sinceYield.restart();
}

struct SchemaRunner::Step {
    StepKind kind = StepKind::Together;
    QStringList statements;
};

bool SchemaRunner::applyInSteps(const File &f)
{
    QStringList statements = engineStatements(QString::fromUtf8(f.text));
    statements.removeIf([](const QString &stmt) { return !replacedFile(stmt).isEmpty(); });
    if (m_replaced.contains(f.name))
        statements.clear();
    const QSet<QString> temps = tempTables(statements);
    QList<Step> steps;
    for (const QString &stmt : statements) {
        StepKind kind = stepKind(stmt, temps);
        // SQLite changes a definition without rewriting the table, and has one writer at a
        // time either way: only batches commit on their own there.
        if (!m_c.isPostgres() && kind != StepKind::Batches)
            kind = StepKind::Together;
        if (kind == StepKind::Together && !steps.isEmpty() &&
            steps.last().kind == StepKind::Together)
            steps.last().statements << stmt;
        else
            steps.append({kind, {stmt}});
    }

    struct Progress {
        bool done = false;
        QString lastItem;
    };
    enum class Outcome { Ran, DoneAlready, FileRecorded };
    const QString file = QStringLiteral("f");
    // Runs `work` in a transaction of its own, unless the step or the whole file is done
    // already (another workstation's upgrade, or this one's before it was cut off). A statement
    // that gave up waiting for its table, or for another workstation, is tried again shortly.
    const auto inTransaction = [&](int step, bool waitAMoment,
                                   const std::function<void(const Progress &)> &work) {
        for (int attempt = 1;; ++attempt) {
            try {
                Transaction tx(m_c);
                if (m_c.isPostgres()) {
                    // A batch or a fill that runs longer than a workstation's statement may is
                    // not cut off.
                    m_c.execute(QStringLiteral("SET LOCAL statement_timeout = 0"));
                    // A batch's statement is costed for the whole card, and compiling it would
                    // take longer than running it over a few items.
                    m_c.execute(QStringLiteral("SET LOCAL jit = off"));
                    if (waitAMoment)
                        m_c.execute(QStringLiteral("SET LOCAL lock_timeout = %1").arg(kLockWaitMs));
                }
                if (m_c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + kRecordTable +
                                   QStringLiteral(" WHERE FileName = :f"),
                               {{file, f.name}}, 0)
                        .toInt() > 0)
                    return Outcome::FileRecorded;
                Progress progress;
                if (step >= 0) {
                    const Recordset rs = m_c.query(
                        QStringLiteral("SELECT LastItem, Done FROM ") + kStepTable +
                            QStringLiteral(" WHERE FileName = :f AND Step = :s"),
                        {{file, f.name}, {QStringLiteral("s"), step}});
                    if (!rs.isEOF()) {
                        progress.done = rs.integer(QStringLiteral("Done")) != 0;
                        progress.lastItem = rs.text(QStringLiteral("LastItem"));
                    }
                    if (progress.done)
                        return Outcome::DoneAlready;
                }
                work(progress);
                tx.commit();
                // Every half second on SQLite.
                if (!m_c.isPostgres() && m_sinceYield.elapsed() >= 500)
                    yieldToWorkstations();
                return Outcome::Ran;
            } catch (const DbError &e) {
                if (!gaveUpWaiting(e))
                    throw;
                if (attempt % 25 == 0)
                    qCInfo(lcSchema).noquote()
                        << QStringLiteral("Schema file %1 waits for other workstations (%2 tries).")
                               .arg(f.name)
                               .arg(attempt);
                QThread::msleep(std::min(50 * attempt, 1000));
            }
        }
    };
    const auto recordFile = [&] {
        recordApplied(f, appliedOn());
        m_c.execute(QStringLiteral("DELETE FROM ") + kStepTable +
                        QStringLiteral(" WHERE FileName = :f"),
                    {{file, f.name}});
    };
    const auto record = [&](int step, const QString &lastItem, bool done) {
        const Params key{{file, f.name}, {QStringLiteral("s"), step}};
        m_c.execute(QStringLiteral("DELETE FROM ") + kStepTable +
                        QStringLiteral(" WHERE FileName = :f AND Step = :s"),
                    key);
        Params values = key;
        values.insert(QStringLiteral("last"), lastItem.isEmpty() ? QVariant() : QVariant(lastItem));
        values.insert(QStringLiteral("done"), done ? 1 : 0);
        m_c.execute(QStringLiteral("INSERT INTO ") + kStepTable +
                        QStringLiteral(" (FileName, Step, LastItem, Done) VALUES (:f, :s, :last, "
                                       ":done)"),
                    values);
    };

    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        Outcome outcome = Outcome::Ran;
        // A step that builds an index holds the one writer for as long as it reads the table:
        // a workstation waiting since the last yield gets its turn first, not after both.
        if (!m_c.isPostgres() && m_sinceYield.isValid() && m_sinceYield.elapsed() >= 100)
            yieldToWorkstations();
        switch (step.kind) {
        case StepKind::Together:
        case StepKind::OnItsOwn:
            outcome = inTransaction(i, step.kind == StepKind::OnItsOwn, [&](const Progress &) {
                for (const QString &stmt : step.statements)
                    m_c.execute(stmt);
                // The file's last step records it with it.
                if (i == steps.size() - 1)
                    recordFile();
                else
                    record(i, {}, true);
            });
            if (outcome == Outcome::Ran && i == steps.size() - 1)
                return true;
            break;
        case StepKind::Index: {
            // Outside a transaction; the session's lock keeps other upgrades out meanwhile.
            outcome = inTransaction(i, false, [](const Progress &) {});
            if (outcome != Outcome::Ran)
                break;
            const std::optional<ConcurrentIndex> index = concurrentIndex(step.statements.first());
            m_c.execute(QStringLiteral("SET statement_timeout = 0"));
            try {
                buildIndexConcurrently(index->name, index->statement);
            } catch (const DbError &) {
                m_c.execute(QStringLiteral("SET statement_timeout = %1")
                                .arg(qMax(0, m_c.commandTimeout()) * 1000));
                throw;
            }
            m_c.execute(QStringLiteral("SET statement_timeout = %1")
                            .arg(qMax(0, m_c.commandTimeout()) * 1000));
            outcome = inTransaction(i, false, [&](const Progress &) { record(i, {}, true); });
            break;
        }
        case StepKind::Batches: {
            const QString body = step.statements.first().mid(eachItems().size()).trimmed();
            bool finished = false;
            while (!finished && outcome == Outcome::Ran)
                outcome = inTransaction(i, false, [&](const Progress &progress) {
                    const QString last = runItemBatch(body, progress.lastItem);
                    finished = last.isEmpty();
                    record(i, finished ? progress.lastItem : last, finished);
                });
            break;
        }
        }
        if (outcome == Outcome::FileRecorded)
            return false;
    }
    return inTransaction(-1, false, [&](const Progress &) { recordFile(); }) == Outcome::Ran;
}

SchemaRunner::Applied SchemaRunner::readApplied()
{
    Applied a;
    a.recorded = m_c.tableExists(kRecordTable);
    if (a.recorded) {
        for (Recordset rs =
                 m_c.query(QStringLiteral("SELECT FileName, Checksum FROM ") + kRecordTable);
             !rs.isEOF(); rs.MoveNext())
            a.checksums.insert(rs.text(QStringLiteral("FileName")),
                               rs.text(QStringLiteral("Checksum")));
        return a;
    }
    a.oldVersionTable = m_c.tableExists(kOldVersionTable);
    if (a.oldVersionTable) {
        for (Recordset rs =
                 m_c.query(QStringLiteral("SELECT DISTINCT Version FROM ") + kOldVersionTable);
             !rs.isEOF(); rs.MoveNext())
            a.oldNumbers.insert(rs.integer(QStringLiteral("Version")));
    }
    return a;
}

bool SchemaRunner::isNewDatabase()
{
    return readApplied().isNew();
}

QStringList SchemaRunner::dueFiles(const QString &folder, int upToNumber)
{
    const Applied applied = readApplied();
    QStringList out;
    for (const File &f : readFiles(folder))
        if (f.number <= upToNumber && !applied.has(f))
            out << f.name;
    return out;
}

QStringList SchemaRunner::appliedFiles()
{
    if (!m_c.tableExists(kRecordTable))
        return {};
    QStringList out;
    for (Recordset rs = m_c.query(QStringLiteral("SELECT FileName FROM ") + kRecordTable +
                                  QStringLiteral(" ORDER BY Number, FileName"));
         !rs.isEOF(); rs.MoveNext())
        out << rs.text(QStringLiteral("FileName"));
    return out;
}

void SchemaRunner::prepareDatabase(const Applied &applied, const QList<File> &files)
{
    if (m_c.isPostgres()) {
        m_c.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
        for (const QString &sib : siblingDatabases()) {
            const bool exists = m_c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_namespace "
                                                          "WHERE nspname = lower(:n)"),
                                           {{QStringLiteral("n"), sib}}, 0)
                                    .toInt() > 0;
            if (!exists)
                m_c.execute(QStringLiteral("CREATE SCHEMA ") + sib);
        }
    }
    if (applied.recorded)
        return;
    m_c.execute(translate(QStringLiteral("CREATE TABLE ") + kRecordTable +
                          QStringLiteral(" (FileName TEXT NOT NULL PRIMARY KEY, "
                                         "Number INTEGER NOT NULL, Checksum TEXT NOT NULL, "
                                         "AppliedOn DATETIME NOT NULL)")));
    // Files the earlier runner applied are recorded as they are now, with the day they were
    // applied, and are not run again.
    for (const File &f : files) {
        if (!applied.oldNumbers.contains(f.number))
            continue;
        QVariant recordedOn =
            m_c.scalar(QStringLiteral("SELECT MIN(AppliedOn) FROM ") + kOldVersionTable +
                           QStringLiteral(" WHERE Version = :n"),
                       {{QStringLiteral("n"), f.number}});
        if (recordedOn.isNull())
            recordedOn = appliedOn();
        recordApplied(f, recordedOn);
    }
}

int SchemaRunner::upgrade(const QString &folder, int upToNumber,
                          const std::function<void()> &whenNew)
{
    Applied applied = readApplied();
    const QList<File> files = readFiles(folder);
    const auto dueOf = [&](const Applied &applied) {
        QList<File> due;
        for (const File &f : files)
            if (f.number <= upToNumber && !applied.has(f))
                due << f;
        return due;
    };

    // A file is never edited once applied; if one was, it is not run again.
    for (const File &f : files) {
        const auto it = applied.checksums.constFind(f.name);
        if (it != applied.checksums.cend() && *it != f.checksum && !isEarlierText(f.text, *it))
            qCWarning(lcSchema).noquote()
                << QStringLiteral("Schema file %1 was changed after it was applied; "
                                  "it is not run again.")
                       .arg(f.name);
    }
    QList<File> due = dueOf(applied);
    if (due.isEmpty())
        return 0;

    // A login that may not change the tables is told which files are due and who can apply them.
    const auto notAllowed = [this](const DbError &e, const QList<File> &due) {
        QStringList names;
        for (const File &f : due)
            names << f.name;
        const QString login =
            m_c.userName().isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(m_c.userName());
        return DbError(
            QStringLiteral(
                "The database must be upgraded before this version of the program can use it. "
                "Not applied yet: %1.\n\nThe database login%2 of this workstation may not "
                "change the tables (%3). An administrator whose database login may change the "
                "tables must start the program once; after that this workstation starts as "
                "usual.")
                .arg(names.join(QStringLiteral(", ")), login, dberror::reason(e)),
            e.code());
    };

    int count = 0;
    // Files that a later file due does the work of over.
    const auto replacedBy = [this](const QList<File> &due) {
        QSet<QString> out;
        for (const File &f : due)
            for (const QString &stmt : engineStatements(QString::fromUtf8(f.text)))
                if (const QString name = replacedFile(stmt); !name.isEmpty())
                    out.insert(name);
        return out;
    };
    if (!applied.isNew()) {
        // A database in use: under the session's lock on PostgreSQL, so that a second
        // workstation starting meanwhile waits for the whole upgrade; on SQLite each step checks
        // under the write lock whether another workstation did it meanwhile.
        std::optional<SessionLock> upgrading;
        try {
            if (m_c.isPostgres()) {
                upgrading.emplace(m_c);
                applied = readApplied();
                due = dueOf(applied);
                if (due.isEmpty())
                    return 0;
            }
            m_replaced = replacedBy(due);
            m_sinceYield.start();
            {
                Transaction tx(m_c);
                applied = readApplied();
                prepareDatabase(applied, files);
                m_c.execute(translate(
                    QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kStepTable +
                    QStringLiteral(" (FileName TEXT NOT NULL, Step INTEGER NOT NULL, LastItem "
                                   "TEXT_CI, Done SMALLINT NOT NULL, PRIMARY KEY (FileName, "
                                   "Step))")));
                tx.commit();
            }
            for (const File &f : due) {
                try {
                    if (applyInSteps(f))
                        ++count;
                } catch (const DbError &e) {
                    if (e.isPermissionDenied())
                        throw;
                    throw DbError(QStringLiteral("Schema file %1: %2").arg(f.name, e.text()),
                                  e.code());
                }
            }
        } catch (const DbError &e) {
            if (!e.isPermissionDenied())
                throw;
            throw notAllowed(e, due);
        }
        return count;
    }
    try {
        // BEGIN IMMEDIATE takes SQLite's write lock; PostgreSQL holds an advisory lock to the
        // end of the transaction. Either way a second workstation waits here, then finds the
        // files applied.
        Transaction tx(m_c);
        if (m_c.isPostgres()) {
            m_c.execute(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"),
                        {{QStringLiteral("key"), kUpgradeLockKey}});
            // A file that rewrites every row of a hospital's card runs for minutes: the limit
            // a workstation's statement has would cut the upgrade off half way.
            m_c.execute(QStringLiteral("SET LOCAL statement_timeout = 0"));
        }
        applied = readApplied();
        due = dueOf(applied);
        if (due.isEmpty()) {
            tx.commit();
            return 0;
        }
        prepareDatabase(applied, files);
        m_replaced = replacedBy(due);
        for (const File &f : due) {
            try {
                Transaction step(m_c);
                if (!m_replaced.contains(f.name))
                    runScript(QString::fromUtf8(f.text));
                recordApplied(f, appliedOn());
                step.commit();
            } catch (const DbError &e) {
                if (e.isPermissionDenied())
                    throw;
                tx.commit();
                throw DbError(QStringLiteral("Schema file %1: %2").arg(f.name, e.text()), e.code());
            }
            ++count;
        }
        if (applied.isNew() && whenNew)
            whenNew();
        tx.commit();
    } catch (const DbError &e) {
        if (!e.isPermissionDenied())
            throw;
        throw notAllowed(e, due);
    }
    return count;
}
