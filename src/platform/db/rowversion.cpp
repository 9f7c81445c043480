/*
 * Turns a record's table and key into the SQL that reads, tests and moves its row version. The
 * claims compare the stored version with the one the caller loaded and throw StaleRecordError on a
 * difference; touch and bump move it untested. No transaction is opened here, so the locks taken
 * outlast their statement only if the caller has already begun one. Table and column names go into
 * the SQL text as given, while key values are bound.
 */
#include "platform/db/rowversion.h"

#include <QStringList>

namespace rowversion
{

namespace
{

// Each column name doubles as its placeholder, so record.key itself can be bound to the result.
// The key needs at least one column: an empty one would leave WHERE with nothing after it.
QString keyCondition(const Record &record)
{
    QStringList terms;
    for (auto it = record.key.cbegin(); it != record.key.cend(); ++it)
        terms << QStringLiteral("%1 = :%1").arg(it.key());
    return terms.join(QStringLiteral(" AND "));
}

} // namespace

QString nameOf(Connection &conn, const Record &record)
{
    if (!record.nameNow)
        return record.name;
    // The refusal matters more than the name: a name that cannot be read leaves the code.
    try {
        const QString now = record.nameNow(conn);
        return now.isEmpty() ? record.name : now;
    } catch (const std::exception &) {
        return record.name;
    }
}

qint64 read(Connection &conn, const Record &record)
{
    return conn
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                    .arg(column(), record.table, keyCondition(record)),
                record.key, qint64(-1))
        .toLongLong();
}

qint64 claim(Connection &conn, const Record &record, qint64 loaded)
{
    // One conditional update both tests and locks: no other workstation can move the version
    // between the test and this transaction's writes.
    Params params = record.key;
    // No key column may bear this name, or its value would be replaced here.
    params.insert(QStringLiteral("loaded_version"), loaded);
    const qint64 changed =
        conn.execute(QStringLiteral("UPDATE %2 SET %1 = %1 + 1 WHERE %3 AND %1 = :loaded_version")
                         .arg(column(), record.table, keyCondition(record)),
                     params);
    if (changed == 0)
        throw StaleRecordError(nameOf(conn, record));
    // The update matched only a row standing at `loaded`, so the new version is known without
    // another read: 7 becomes 8.
    return loaded + 1;
}

bool touch(Connection &conn, const Record &record)
{
    return conn.execute(QStringLiteral("UPDATE %2 SET %1 = %1 + 1 WHERE %3")
                            .arg(column(), record.table, keyCondition(record)),
                        record.key) > 0;
}

qint64 readLines(Connection &conn, const Record &record)
{
    // The + 1 makes a new line at version 0 count; without it, adding one would leave the sum
    // unchanged.
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(SUM(%1 + 1), 0) FROM %2 WHERE %3")
                    .arg(column(), record.table, keyCondition(record)),
                record.key, qint64(0))
        .toLongLong();
}

qint64 claimLines(Connection &conn, const Record &record, qint64 loaded)
{
    const qint64 lines = conn.execute(QStringLiteral("UPDATE %2 SET %1 = %1 + 1 WHERE %3")
                                          .arg(column(), record.table, keyCondition(record)),
                                      record.key);
    // Read after the update, when the lines are already locked. Versions 0, 2 and 4 sum to 9; the
    // update makes that 12, and 12 less 3 lines gives back the 9 to compare.
    const qint64 now = readLines(conn, record);
    // Without the test for no lines, an empty document loaded at 0 would pass with nothing locked.
    if (lines == 0 || now - lines != loaded)
        throw StaleRecordError(nameOf(conn, record));
    return now;
}

qint64 readSet(Connection &conn, const Record &record)
{
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(MAX(%1), -1) FROM %2 WHERE %3")
                    .arg(column(), record.table, keyCondition(record)),
                record.key, qint64(-1))
        .toLongLong();
}

qint64 claimSet(Connection &conn, const Record &record, std::optional<qint64> loaded)
{
    // On SQLite the transaction's write lock serves; on PostgreSQL an empty set has no row to
    // lock, and its rows are locked too so that a writer that replaces them without this lock
    // waits for this transaction or has finished before the version is read.
    if (conn.isPostgres()) {
        QStringList values;
        for (auto it = record.key.cbegin(); it != record.key.cend(); ++it)
            values << it.value().toString();
        // The separator keeps the keys "ab", "c" and "a", "bc" apart. A direct lockKey call for
        // the same rows must pass the same joined text.
        lockKey(conn, record.table, values.join(QChar(0x1f)));
        conn.execute(QStringLiteral("UPDATE %2 SET %1 = %1 WHERE %3")
                         .arg(column(), record.table, keyCondition(record)),
                     record.key);
    }
    const qint64 now = readSet(conn, record);
    if (loaded && *loaded != now)
        throw StaleRecordError(nameOf(conn, record));
    // The stored rows keep their version; the caller writes this one into the new rows. An empty
    // set gives -1 + 1 = 0.
    return now + 1;
}

namespace
{

void lockKeyAs(Connection &conn, const char *function, const QString &table, const QString &key)
{
    if (!conn.isPostgres())
        return;
    // Case is folded so that spellings differing only in case take the same lock. Two keys whose
    // hashes coincide merely wait for each other.
    conn.execute(QStringLiteral("SELECT %1(hashtext(:lock_table), hashtext(:lock_key))")
                     .arg(QLatin1String(function)),
                 {{QStringLiteral("lock_table"), table.toLower()},
                  {QStringLiteral("lock_key"), key.toUpper()}});
}

} // namespace

void lockKey(Connection &conn, const QString &table, const QString &key)
{
    lockKeyAs(conn, "pg_advisory_xact_lock", table, key);
}

void lockKeyShared(Connection &conn, const QString &table, const QString &key)
{
    lockKeyAs(conn, "pg_advisory_xact_lock_shared", table, key);
}

bool lock(Connection &conn, const Record &record, std::optional<qint64> loaded)
{
    if (!loaded)
        return touch(conn, record);
    // A stale or missing record leaves by exception, so true is reached only with the row claimed.
    claim(conn, record, *loaded);
    return true;
}

void bump(Connection &conn, const QString &table, const QString &condition, const Params &params)
{
    // The row count is dropped: a condition that selects nothing passes silently.
    conn.execute(
        QStringLiteral("UPDATE %2 SET %1 = %1 + 1 WHERE %3").arg(column(), table, condition),
        params);
}

} // namespace rowversion
