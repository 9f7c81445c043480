/*
 * Writes rows with bound values through one of two routes chosen when the writer is built. On
 * SQLite the native statement is stepped at once for each added row, and the buffer stays empty.
 * On PostgreSQL rows collect until a full batch is there, and flush() sends what remains. The
 * caller therefore has to flush before it commits, or the last rows are missing from the table.
 */
#include "bulkwriter.h"

#include "platform/db/connection.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace
{

// PostgreSQL takes at most 65,535 parameters in one statement; far fewer keep each EXECUTE
// short enough to parse quickly.
constexpr int kPostgresValuesPerStatement = 8000;

// Qt hands out the driver's native handle inside a QVariant; the type name is compared before the
// cast, so another driver yields null instead of a wrong pointer.
sqlite3 *sqliteHandle(Connection &conn)
{
    const QVariant v = conn.database().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

// The text form the program's own connection gives dates and times.
QVariant bindable(const QVariant &v)
{
    // Booleans become 1 or 0 here, so bindSqlite sees an integer for them.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

QString placeholders(int columns)
{
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    return QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

// Prepares the statement once for the writer's life. Table and column names go into the SQL as
// they are, so they must come from the code and not from data.
BulkWriter::BulkWriter(Connection &conn, const QString &table, const QStringList &columns)
    : m_conn(conn), m_table(table), m_columns(columns)
{
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    if (!conn.isPostgres()) {
        sqlite3 *db = sqliteHandle(conn);
        if (!db)
            throw DbError(QStringLiteral("The SQLite driver gives no handle."));
        const QByteArray sql = (head + placeholders(int(columns.size()))).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    // With 21 columns, 8000 / 21 gives 380 rows, or 7,980 parameters a statement; a very wide
    // table still gets one row.
    m_batchRows = qMax(1, kPostgresValuesPerStatement / int(columns.size()));
    QStringList rows;
    const QString one = placeholders(int(columns.size()));
    for (int i = 0; i < m_batchRows; ++i)
        rows << one;
    m_fullBatch = std::make_unique<QSqlQuery>(conn.database());
    if (!m_fullBatch->prepare(head + rows.join(QLatin1Char(','))))
        throw DbError(m_fullBatch->lastError().text());
}

BulkWriter::~BulkWriter()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// The count of values is checked but not their order: two swapped values of a row go into the
// wrong columns unnoticed.
void BulkWriter::add(const QVariantList &row)
{
    if (row.size() != m_columns.size())
        throw DbError(QStringLiteral("%1: %2 values for %3 columns")
                          .arg(m_table)
                          .arg(row.size())
                          .arg(m_columns.size()));
    if (m_stmt) {
        bindSqlite(row);
        ++m_written;
        return;
    }
    m_pending.append(row);
    if (m_pending.size() >= m_batchRows)
        flush();
}

// No bindings are cleared between rows; add() has checked the length, so this loop overwrites the
// whole of the previous row.
void BulkWriter::bindSqlite(const QVariantList &row)
{
    for (int i = 0; i < row.size(); ++i) {
        const QVariant v = bindable(row.at(i));
        const int at = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(m_stmt, at);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(m_stmt, at, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_stmt, at, v.toDouble());
            break;
        default: {
            const QString text = v.toString();
            // The length is in bytes, not characters. SQLITE_TRANSIENT makes SQLite copy the text,
            // which is needed because the string dies at the end of this block.
            sqlite3_bind_text16(m_stmt, at, text.utf16(), int(text.size() * sizeof(char16_t)),
                                SQLITE_TRANSIENT);
        }
        }
    }
    const int rc = sqlite3_step(m_stmt);
    // Reset comes before the result is checked, so the statement is ready for another row even
    // after a failed one.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        throw DbError(m_table + QStringLiteral(": ") +
                      QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_stmt))));
}

void BulkWriter::sendPostgres(int rows)
{
    QSqlQuery partial(m_conn.database());
    QSqlQuery *q = m_fullBatch.get();
    // The prepared statement fits a full batch alone; a shorter remainder gets its own statement
    // with as many groups of marks.
    if (rows != m_batchRows) {
        QStringList marks;
        const QString one = placeholders(int(m_columns.size()));
        for (int i = 0; i < rows; ++i)
            marks << one;
        if (!partial.prepare(QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") +
                             m_columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
                             marks.join(QLatin1Char(','))))
            throw DbError(partial.lastError().text());
        q = &partial;
    }
    // Positions run on across the rows: with 4 columns, column 1 of row 2, both counted from 0, is
    // position 9.
    int at = 0;
    for (int r = 0; r < rows; ++r)
        for (const QVariant &v : std::as_const(m_pending.at(r)))
            q->bindValue(at++, bindable(v));
    if (!q->exec())
        throw DbError(m_table + QStringLiteral(": ") + q->lastError().text());
    m_written += rows;
}

void BulkWriter::flush()
{
    // Nothing to send is no error. If sending throws, the rows stay in the buffer and are not
    // counted as written.
    if (m_pending.isEmpty())
        return;
    sendPostgres(int(m_pending.size()));
    m_pending.clear();
}
