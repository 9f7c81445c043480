/*
 * Copies a query's result into memory and reads the current row by column, turning loosely typed
 * values into text, numbers, flags and dates. The typed readers go through value(name), which
 * throws for an unknown column or when there is no current row, so their default stands for NULL
 * and, in the number and date readers, for a value that cannot be converted. Flags and dates are
 * passed on to dbvalue, which also understands values stored as text.
 */
#include "platform/db/recordset.h"

#include "platform/db/connection.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Stops at the first row that fails, leaving the engine's word on the query for the caller to
// raise (Connection does).
Recordset Recordset::fromQuery(QSqlQuery &query)
{
    Recordset rs;
    // The names come from the query's record and not from a row, so a result without rows still
    // knows its columns.
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        rs.m_fields << rec.fieldName(i);
    rs.indexFields();
    const int n = rec.count();
    while (query.next()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(query.value(i));
        rs.m_rows.append(std::move(row));
    }
    return rs;
}

Recordset::Recordset(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows))
{
    indexFields();
}

// A few fields are found by comparing their names, which costs no copy of the name asked for;
// many, through the index. Either way a name given twice finds its last column.
constexpr qsizetype kFieldsCompared = 24;

void Recordset::indexFields()
{
    if (m_fields.size() <= kFieldsCompared)
        return;
    // Inserting in ascending order lets a later duplicate replace an earlier one, which matches
    // the backward scan in indexOf.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].toLower(), i);
}

int Recordset::indexOf(const QString &name) const
{
    // This limit must agree with the one in indexFields: with 24 fields the index is empty and the
    // names are scanned, with 25 the index is used.
    if (m_fields.size() > kFieldsCompared)
        return m_index.value(name.toLower(), -1);
    for (auto i = m_fields.size() - 1; i >= 0; --i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const QVariantList &Recordset::current() const
{
    if (isEOF() || m_pos < 0)
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    return m_rows[m_pos];
}

QVariant Recordset::value(int column, const QVariant &def) const
{
    const QVariantList &row = current();
    // Checked against the row's own length, because the constructor accepts rows that do not match
    // the field list. With three fields and a row of two values, column 2 throws.
    if (column < 0 || column >= row.size())
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    return IfNull(row[column], def);
}

QVariant Recordset::value(const QString &name, const QVariant &def) const
{
    // The name is resolved before the row, so a misspelt column is reported as such even when
    // there is no current row. The default does not cover a missing column.
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal. (%1)")
                          .arg(name));
    return value(i, def);
}

bool Recordset::isNull(const QString &name) const
{
    return value(name).isNull();
}

QString Recordset::text(const QString &name, const QString &def) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    // Dates get a fixed form without fractions: a time of 14:07:09.250 ends in "14:07:09".
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

double Recordset::number(const QString &name, double def) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : def;
}

qint64 Recordset::integer(const QString &name, qint64 def) const
{
    // The whole-number reading goes first because a double cannot hold every integer beyond 2^53
    // exactly. Text such as "12.7" fails there, is read as a double and is cut towards zero to 12.
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : def;
}

bool Recordset::flag(const QString &name, bool def) const
{
    const QVariant v = value(name);
    // NULL is settled here because toFlag turns it into false, which would lose a default of true.
    return v.isNull() ? def : dbvalue::toFlag(v);
}

QDate Recordset::date(const QString &name, const QDate &def) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    // Text in a stored form yields its date without building a QDateTime. Other text falls through
    // to the slower reading below.
    if (v.typeId() == QMetaType::QString) {
        QDate d;
        QTime t;
        if (dbvalue::readIsoText(v.toString(), d, t))
            return d;
    }
    const QDateTime dt = dbvalue::toDateTime(v);
    return dt.isValid() ? dt.date() : def;
}

QDateTime Recordset::dateTime(const QString &name, const QDateTime &def) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return def;
    const QDateTime dt = dbvalue::toDateTime(v);
    return dt.isValid() ? dt : def;
}

namespace dbvalue
{

// Accepts a date alone or with minutes, seconds or three-digit milliseconds, so the trimmed text
// must be 10, 16, 19 or 23 characters long. "2024-03-05T14:07" is read to position 16, its full
// length, and succeeds. The outputs count only when the result is true: "2024-02-30" fits the
// shape and is written to date as an invalid value before false is returned.
bool readIsoText(QStringView text, QDate &date, QTime &time)
{
    text = text.trimmed();
    const auto digits = [&text](qsizetype from, qsizetype count, int &out) {
        if (text.size() < from + count)
            return false;
        out = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    // digits checks the length it needs, but at() does not, so the size test has to stand before
    // the separators are looked at.
    if (!digits(0, 4, y) || text.size() < 10 || text.at(4) != u'-' || !digits(5, 2, mo) ||
        text.at(7) != u'-' || !digits(8, 2, d))
        return false;
    qsizetype end = 10;
    if (text.size() > 10) {
        if ((text.at(10) != u' ' && text.at(10) != u'T') || !digits(11, 2, h) || text.size() < 16 ||
            text.at(13) != u':' || !digits(14, 2, mi))
            return false;
        end = 16;
        if (text.size() > 16) {
            if (text.at(16) != u':' || !digits(17, 2, sec))
                return false;
            end = 19;
            // Fewer than three fraction digits leave end at 19, so ".25" is refused by the length
            // test below, as is the longer ".2504567".
            if (text.size() > 19 && text.at(19) == u'.' && digits(20, 3, ms))
                end = 23;
        }
    }
    // Anything after what was read (an offset, more fractions) is for the slower reading.
    if (end != text.size())
        return false;
    date = QDate(y, mo, d);
    time = QTime(h, mi, sec, ms);
    return date.isValid() && time.isValid();
}

QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        break;
    }
    // The stored forms read by their digits: QDateTime::fromString converts through local time
    // for every format it tries, which dominated reading long lists and postings.
    QDate date;
    QTime time;
    if (v.typeId() == QMetaType::QString && readIsoText(v.toString(), date, time))
        return QDateTime(date, time);
    QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // With the "T" replaced, the formats below need to know only the space.
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    // The longest format goes first, since the text is cut to each format's length and the date
    // alone would match any of these forms and drop the time. "2024-03-05 14:07:09.2504567" is cut
    // to 23 characters and keeps .250.
    for (const char *fmt :
         {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s.left(QString::fromLatin1(fmt).size()),
                                                   QString::fromLatin1(fmt));
        if (dt.isValid())
            return dt;
    }
    return {};
}

bool toFlag(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Numbers are tried before words, so text "1" is true and "0" is false. Text that is no number
    // is true only as "true" or "yes" in any case, so "on" and empty text give false.
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d != 0;
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("yes");
}

} // namespace dbvalue

QVariant IfNull(const QVariant &value, const QVariant &def)
{
    // An invalid QVariant counts as null too. With a null default the result stays null, which is
    // how the typed readers recognise NULL after calling value(name).
    return value.isNull() ? def : value;
}
