/*
 * Times work and checks that two ways of asking the database give the same answer. A list row
 * first runs the program's call and a bare prepared statement once each, turns both answers into
 * normalized text rows and reports the first difference, then returns two functions that time one
 * run per call. A mismatch is printed but does not stop the measuring. The message filter is
 * separate and keeps the handler it replaced in process-wide state.
 */
#include "harness.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstdio>

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

namespace
{
// Set by quietPlatformNoise(); the filter hands it the messages it does not drop.
QtMessageHandler previousHandler = nullptr;

void dropPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The offscreen platform's notes on what it cannot do for a window tell nothing here.
    if (text.startsWith(QLatin1String("This plugin does not support")) ||
        text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
}
} // namespace

// Call this once per process. A second call would get dropPlatformNoise itself back as the
// previous handler, and each message passed on would then call itself without end.
void quietPlatformNoise()
{
    previousHandler = qInstallMessageHandler(dropPlatformNoise);
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The returned function owns the work, so whatever the work captured, such as a shared BareQuery,
// lives as long as that function does.
std::function<double()> timed(std::function<void()> work)
{
    return [work = std::move(work)] { return timeMs(work); };
}

// The statement belongs to the connection's database, so the connection must outlive this object.
// A statement that cannot be prepared throws here, before any run is timed.
BareQuery::BareQuery(Connection &conn, const QString &sql)
    : m_query(std::make_unique<QSqlQuery>(conn.database()))
{
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql))
        throw DbError(m_query->lastError().text());
}

QList<QVariantList> BareQuery::rows(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values.at(i));
    if (!m_query->exec())
        throw DbError(m_query->lastError().text());
    QList<QVariantList> out;
    // The columns are known once the statement has run, so they are counted after exec() and once
    // for all rows.
    const int columns = m_query->record().count();
    while (m_query->next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(m_query->value(c));
        out.append(std::move(row));
    }
    // Releases the result but keeps the statement prepared, so the next run only binds and
    // executes.
    m_query->finish();
    return out;
}

// The callback gets the live statement, which moves on after it returns. It must take the values
// it needs during the call and must not run this same BareQuery.
void BareQuery::each(const QVariantList &values, const std::function<void(const QSqlQuery &)> &row)
{
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values.at(i));
    if (!m_query->exec())
        throw DbError(m_query->lastError().text());
    while (m_query->next())
        row(*m_query);
    m_query->finish();
}

QVariant BareQuery::value(const QVariantList &values)
{
    const QList<QVariantList> all = rows(values);
    return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
}

QString comparable(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Dropping a midnight time lets a date column on one side equal a timestamp on the other:
    // 2026-03-05 00:00:00 becomes 2026-03-05. Fractions of a second are dropped too.
    const auto moment = [](const QDateTime &t) {
        return t.time() == QTime(0, 0) ? t.date().toString(Qt::ISODate)
                                       : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return moment(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        // An integer 5 and a double 5.0 both become 5.0000.
        bool ok = false;
        const double n = value.toDouble(&ok);
        if (ok)
            return QString::number(n, 'f', 4);
        return value.toString().trimmed();
    }
    const QString text = value.toString().trimmed();
    // The engines hand numbers and moments back as texts or as values, by column type.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // Texts with a leading zero are treated as codes: "007" stays as it is and does not equal 7,
    // while "0", "0.5" and "12" become 0.0000, 0.5000 and 12.0000.
    if (number.match(text).hasMatch() && !(text.size() > 1 && text.startsWith(QLatin1Char('0')) &&
                                           !text.startsWith(QLatin1String("0."))))
        return QString::number(text.toDouble(), 'f', 4);
    static const QRegularExpression stamp(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    // The pattern checks only the shape. A text such as 2026-02-31 passes it but parses as neither
    // a moment nor a date, and is returned unchanged.
    if (stamp.match(text).hasMatch()) {
        QString iso = text;
        iso.replace(QLatin1Char(' '), QLatin1Char('T'));
        const QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (t.isValid())
            return moment(t);
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    return text;
}

QStringList comparableRows(const QList<QVariantList> &rows)
{
    QStringList out;
    out.reserve(rows.size());
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << comparable(v);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Names are resolved to positions once, in the order asked for: a recordset of LocationID,
// Location asked for Location, LocationID gives positions 1 and 0. An absent column throws, since
// it would otherwise compare as empty.
QStringList comparableRows(const Recordset &rs, const QStringList &columns)
{
    QList<int> at;
    for (const QString &c : columns) {
        const int i = rs.indexOf(c);
        if (i < 0)
            throw DbError(QStringLiteral("the bench compares a column %1 the rows lack").arg(c));
        at << i;
    }
    QList<QVariantList> picked;
    picked.reserve(rs.RecordCount());
    for (const QVariantList &row : rs.rows()) {
        QVariantList cells;
        for (int i : std::as_const(at))
            cells << row.value(i);
        picked << cells;
    }
    return comparableRows(picked);
}

// The returned function keeps a pointer to the connection, so call it while the connection is
// alive, also when the work in between fails. It writes one value to all rows of the table, which
// restores them exactly when they shared it before.
std::function<void()> shareMasterAverage(Connection &conn)
{
    const QVariant was =
        conn.scalar(QStringLiteral("SELECT MAX(IsCanConvert) FROM tbHospitalInfo"));
    conn.execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = 0"));
    Connection *c = &conn;
    return [c, was] {
        c->execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                   {{QStringLiteral("v"), was}});
    };
}

bool sameRows(const char *row, const QStringList &program, const QStringList &baseline)
{
    if (program == baseline)
        return true;
    qsizetype i = 0;
    // Stops at the first differing row or at the end of the shorter list. With three program rows
    // against the first two of them, i ends at 2, so row 3 is reported and the baseline shows as
    // (none).
    while (i < program.size() && i < baseline.size() && program.at(i) == baseline.at(i))
        ++i;
    std::fprintf(stderr,
                 "\nzev-bench: %s gives %d rows, its baseline %d; first difference at row %d:\n"
                 "  program  %s\n  baseline %s\n",
                 row, int(program.size()), int(baseline.size()), int(i + 1),
                 qPrintable(program.value(i, QStringLiteral("(none)"))),
                 qPrintable(baseline.value(i, QStringLiteral("(none)"))));
    return false;
}

Measured listAgainstBare(BenchContext &ctx, const char *name, std::function<Recordset()> program,
                         const QString &bareSql, const QVariantList &values,
                         const QStringList &columns, bool anyOrder)
{
    // Shared because std::function needs a copyable closure, and a BareQuery, holding a
    // unique_ptr, cannot be copied.
    auto bare = std::make_shared<BareQuery>(ctx.conn, bareSql);
    QStringList programRows = comparableRows(program(), columns);
    QList<QVariantList> bareRows = bare->rows(values);
    // Columns beyond the named ones, such as a sort key, are still read and timed but not
    // compared.
    for (QVariantList &row : bareRows)
        row = row.mid(0, columns.size());
    QStringList baseline = comparableRows(bareRows);
    if (anyOrder) {
        programRows.sort();
        baseline.sort();
    }
    sameRows(name, programRows, baseline);
    // PostgreSQL plans a prepared statement's first five runs for their values and may keep one
    // plan for every run from the sixth on. Both sides are run past that before they are timed,
    // so that they are measured with the plans a window opened again and again gets; a side
    // timed in the other phase than its counterpart reads up to twice as slow or as fast.
    for (int i = 0; i < 5; ++i) {
        // The comparison above was the first call of each side and these are the second to sixth,
        // so timing starts with the seventh.
        program();
        bare->rows(values);
    }
    Measured m;
    m.program = timed([program] { program(); });
    m.baseline = timed([bare, values] { bare->rows(values); });
    return m;
}
