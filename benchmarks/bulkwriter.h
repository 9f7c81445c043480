#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Connection;
struct sqlite3_stmt;

// Appends many rows to one table, every value bound. On SQLite one prepared statement is reused
// row by row; on PostgreSQL rows are sent in multi-row INSERTs of a fixed size, the statement
// prepared once. Rows wait in a buffer until flush(); the caller owns the transaction.
class BulkWriter
{
public:
    BulkWriter(Connection &conn, const QString &table, const QStringList &columns);
    ~BulkWriter();
    BulkWriter(const BulkWriter &) = delete;
    BulkWriter &operator=(const BulkWriter &) = delete;

    // One row, its values in the order of the columns. Throws DbError.
    void add(const QVariantList &row);
    // Sends the buffered rows. Throws DbError.
    void flush();
    qint64 written() const { return m_written; }

private:
    void bindSqlite(const QVariantList &row);
    void sendPostgres(int rows);

    Connection &m_conn;
    QString m_table;
    QStringList m_columns;
    sqlite3_stmt *m_stmt = nullptr;
    QList<QVariantList> m_pending;
    std::unique_ptr<QSqlQuery> m_fullBatch;
    int m_batchRows = 1;
    qint64 m_written = 0;
};
