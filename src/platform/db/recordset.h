#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// A client-side static snapshot of a query's rows. Fields are found by name without regard to
// case; a NULL (or a missing field, for the typed readers) reads as the default the caller gives.
class Recordset
{
public:
    Recordset() = default;
    // Reads every row of an executed query.
    static Recordset fromQuery(QSqlQuery &query);
    // Builds a result in code (procedures answer with these).
    Recordset(QStringList fields, QList<QVariantList> rows = {});

    // EOF itself is a C macro, hence the is- prefix.
    bool isEOF() const { return m_pos >= m_rows.size(); }
    bool isBOF() const { return m_pos < 0 || m_rows.isEmpty(); }
    void MoveNext() { ++m_pos; }
    void MoveFirst() { m_pos = 0; }
    int RecordCount() const { return int(m_rows.size()); }
    int AbsolutePosition() const { return m_pos; }
    void setAbsolutePosition(int pos) { m_pos = pos; }

    // Only a named recordset lends its fields and rows: a temporary's would be gone before a
    // loop over them ran (`for (row : conn.query(...).rows())`), so those forms do not compile.
    const QStringList &fields() const & { return m_fields; }
    const QStringList &fields() const && = delete;
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }
    int indexOf(const QString &name) const;

    // The current row's raw value; NULL gives `def`. A field that does not exist is an error
    // (DbError), as a misspelt name must not pass silently.
    QVariant value(const QString &name, const QVariant &def = QVariant()) const;
    QVariant value(int column, const QVariant &def = QVariant()) const;
    bool isNull(const QString &name) const;

    QString text(const QString &name, const QString &def = QString()) const;
    double number(const QString &name, double def = 0) const;
    qint64 integer(const QString &name, qint64 def = 0) const;
    // A flag column: non-zero numbers and "true"/"-1" texts read true.
    bool flag(const QString &name, bool def = false) const;
    QDate date(const QString &name, const QDate &def = QDate()) const;
    QDateTime dateTime(const QString &name, const QDateTime &def = QDateTime()) const;

    const QList<QVariantList> &rows() const & { return m_rows; }
    const QList<QVariantList> &rows() const && = delete;
    void appendRow(QVariantList row) { m_rows.append(std::move(row)); }

private:
    const QVariantList &current() const;
    void indexFields();

    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column, for many fields
    QList<QVariantList> m_rows;
    int m_pos = 0;
};

// The value, or `def` when it is a database NULL (0 and empty text are kept): the readers'
// rule for a NULL.
QVariant IfNull(const QVariant &value, const QVariant &def);

// Value conversions shared by the readers; texts that hold dates (SQLite keeps them as text)
// are read in ISO form, with or without time and fraction.
namespace dbvalue
{
QDateTime toDateTime(const QVariant &v);
// Reads exactly "yyyy-MM-dd", optionally followed by " HH:mm", ":ss" and ".zzz" (or a "T"
// for the blank), by its digits, without converting through local time. False for any other
// text, or an impossible date or time.
bool readIsoText(QStringView text, QDate &date, QTime &time);
bool toFlag(const QVariant &v);
} // namespace dbvalue
