#include "platform/reports/report.h"

#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/reports/reportformat.h"
#include "platform/reports/reportparser.h"

#include <QHash>
#include <QLocale>
#include <QTime>

namespace
{

QString kindName(ValueType t)
{
    switch (t) {
    case ValueType::Number:
        return QStringLiteral("number");
    case ValueType::Currency:
        return QStringLiteral("currency");
    case ValueType::Boolean:
        return QStringLiteral("Boolean");
    case ValueType::Date:
        return QStringLiteral("date");
    case ValueType::Time:
        return QStringLiteral("time");
    case ValueType::DateTime:
        return QStringLiteral("date-time");
    case ValueType::Text:
        return QStringLiteral("text");
    }
    return QString();
}

QString bare(const QString &parameterName)
{
    return parameterName.startsWith(QLatin1Char('@')) ? parameterName.mid(1) : parameterName;
}

// The fields a band's texts name (placeholders that are neither special nor parameters).
void collectFields(const TextTemplate &t, QStringList &out)
{
    for (const TextTemplate::Segment &s : t.segments) {
        if (s.placeholder && !s.text.startsWith(QLatin1Char('@')) && !isSpecialPlaceholder(s.text))
            out << s.text;
    }
}

void collectFields(const QList<BandItem> &band, QStringList &out)
{
    for (const BandItem &item : band) {
        for (const TextPiece &p : item.pieces)
            collectFields(p.text, out);
        collectFields(item.label, out);
    }
}

// A date-time from a date, a date-time, or a text in any form readDateText knows.
QDateTime readDateTime(const QVariant &value)
{
    const QDateTime iso = toDateTimeValue(value);
    if (iso.isValid() || value.typeId() != QMetaType::QString)
        return iso;
    return readDateText(value.toString());
}

// A detail cell of the column for a value normalizeValue gave: its kind, its text and, for a
// column that sums, its figure, each worked out once. *summed is false when the value adds
// nothing to the sums.
OutputCell detailCell(const ColumnDef &col, const QVariant &value, double *figure, bool *summed)
{
    OutputCell cell;
    cell.value = value;
    cell.format = col.format;
    cell.align = col.align;
    *summed = false;
    if (!value.isValid() || value.isNull()) {
        cell.kind = col.kind != ColumnKind::Auto ? col.kind : ColumnKind::Text;
        return cell;
    }
    const bool numberFormat = isNumberFormat(col.format);
    bool isFigure = false;
    double n = 0;
    if (numberFormat || col.total == ColumnTotal::Sum)
        n = toNumber(value, &isFigure);
    if (col.total == ColumnTotal::Sum) {
        *figure = n;
        *summed = isFigure;
    }
    const bool asNumber = numberFormat && isFigure && value.typeId() != QMetaType::Bool;
    // The value is read as a date only where the kind or the text depends on it.
    const bool wantsDate = !asNumber && (col.kind == ColumnKind::Auto || isDateFormat(col.format));
    const QDateTime when = wantsDate ? toDateTimeValue(value) : QDateTime();
    if (col.kind != ColumnKind::Auto)
        cell.kind = col.kind;
    else if (asNumber)
        cell.kind = ColumnKind::Number;
    else if (when.isValid())
        cell.kind = ColumnKind::Date;
    else
        cell.kind = isNumericValue(value) ? ColumnKind::Number : ColumnKind::Text;
    if (asNumber)
        cell.text = formatNumber(n, col.format);
    else if (when.isValid() && isDateFormat(col.format))
        cell.text = formatDateTime(when, col.format);
    else
        cell.text = formatValue(value);
    return cell;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ParameterField::addCurrentValue(const QVariant &value)
{
    bool fits = true;
    QVariant v = value;
    switch (m_def.type) {
    case ValueType::Number:
    case ValueType::Currency:
        fits = isNumericValue(value);
        v = value.toDouble();
        break;
    case ValueType::Boolean:
        fits = value.typeId() == QMetaType::Bool || isNumericValue(value);
        v = value.toBool();
        break;
    case ValueType::Date:
        fits = value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
        v = value.toDate();
        break;
    case ValueType::DateTime:
        // Callers hand date-times over as text as well.
        v = readDateTime(value);
        fits = v.toDateTime().isValid();
        break;
    case ValueType::Text:
        fits = value.typeId() == QMetaType::QString;
        break;
    case ValueType::Time:
        break;
    }
    if (!fits) {
        throw ReportError(
            QStringLiteral(
                "Report file \"%1\": the parameter field %2 takes a %3 value, not \"%4\".")
                .arg(m_owner->filePath(), fullName(), kindName(m_def.type), value.toString()));
    }
    m_value = v;
    m_has = true;
    m_owner->changed();
}

void ParameterField::clearCurrentValue()
{
    m_value = QVariant();
    m_has = false;
    m_owner->changed();
}

QVariant ParameterField::boundValue() const
{
    QVariant v = m_has ? m_value : (m_def.hasDefault ? parameterDefault(m_def) : QVariant());
    // The database compared texts without their trailing blanks; ours do not, so a code passed
    // as "S001 " must still find S001.
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        v = s;
    }
    return v;
}

// ---------------------------------------------------------------------------------------------

struct Report::Data {
    QStringList fields;
    QHash<QString, int> index; // lower-case name
    QList<QVariantList> rows;

    int column(const QString &name) const { return index.value(name.toLower(), -1); }
    QVariant value(const QVariantList *row, const QString &name) const
    {
        return value(row, column(name));
    }
    QVariant value(const QVariantList *row, int column) const
    {
        return row && column >= 0 ? normalizeValue(row->at(column)) : QVariant();
    }
};

Report::Report(std::shared_ptr<const ReportDefinition> def, Report *parent)
    : m_def(std::move(def)), m_parent(parent)
{
    for (const ParameterDef &p : m_def->parameters)
        m_fields.push_back(std::unique_ptr<ParameterField>(new ParameterField(p, this)));
    for (const auto &sub : m_def->subreports)
        m_subreports.push_back(std::unique_ptr<Report>(new Report(sub, this)));
}

Report::~Report() = default;

std::shared_ptr<Report> Report::open(const QString &path)
{
    return std::shared_ptr<Report>(new Report(parseReportFile(path), nullptr));
}

Report &Report::root()
{
    return m_parent ? m_parent->root() : *this;
}

const Report &Report::root() const
{
    return m_parent ? m_parent->root() : *this;
}

void Report::changed()
{
    Report &r = root();
    r.m_output.reset();
    r.m_pages.reset();
}

void Report::setReportText(int number, const QString &text)
{
    if (number == 1 || number == 2)
        m_texts[number - 1] = text;
    changed();
}

QString Report::reportText(int number) const
{
    const Report &r = root();
    return number == 1 || number == 2 ? r.m_texts[number - 1] : QString();
}

void Report::setConnection(Connection *connection)
{
    m_connection = connection;
    for (auto &sub : m_subreports)
        sub->setConnection(connection);
    changed();
}

Connection *Report::connection() const
{
    return m_connection ? m_connection : (m_parent ? m_parent->connection() : nullptr);
}

QStringList Report::subreportNames() const
{
    QStringList names;
    for (const auto &sub : m_subreports)
        names << sub->name();
    return names;
}

Report *Report::openSubreport(const QString &name)
{
    for (auto &sub : m_subreports) {
        if (sub->name() == name)
            return sub.get();
    }
    return nullptr;
}

Report::Data Report::fetch() const
{
    const QString where =
        m_parent ? QStringLiteral("Report file \"%1\", subreport \"%2\"").arg(filePath(), name())
                 : QStringLiteral("Report file \"%1\"").arg(filePath());
    Data d;
    const bool hasData = !m_def->query.isEmpty() || !m_def->procedure.isEmpty();
    Connection *c = connection();
    if (hasData && !c)
        throw ReportError(where + QStringLiteral(": no database connection is set."));
    if (!m_def->procedure.isEmpty()) {
        try {
            Command cmd(*c, m_def->procedure);
            for (const auto &f : m_fields)
                cmd.set(f->name(), f->boundValue());
            const Recordset rs = cmd.Execute();
            d.fields = rs.fields();
            d.rows = rs.rows();
        } catch (const AppError &e) {
            throw ReportError(where +
                              QStringLiteral(": its procedure %1 failed: ").arg(m_def->procedure) +
                              e.text());
        }
        for (int i = 0; i < d.fields.size(); ++i)
            d.index.insert(d.fields.at(i).toLower(), i);
    } else if (!m_def->query.isEmpty()) {
        // Each use gets a name of its own, so a parameter may appear any number of times.
        QString sql = m_def->query;
        Params params;
        const QList<SqlParameterRef> refs = scanSqlParameters(sql);
        for (qsizetype i = refs.size() - 1; i >= 0; --i) {
            const SqlParameterRef &ref = refs.at(i);
            const ParameterField *field = nullptr;
            for (const auto &f : m_fields) {
                if (bare(f->name()).compare(ref.name, Qt::CaseInsensitive) == 0)
                    field = f.get();
            }
            const QString key = QStringLiteral("zevp%1").arg(i);
            sql.replace(ref.position, ref.length, QLatin1Char(':') + key);
            params.insert(key, field ? field->boundValue() : QVariant());
        }
        try {
            const Recordset rs = c->query(sql, params);
            d.fields = rs.fields();
            d.rows = rs.rows();
        } catch (const AppError &e) {
            throw ReportError(where + QStringLiteral(": its query failed: ") + e.text());
        }
        for (int i = 0; i < d.fields.size(); ++i)
            d.index.insert(d.fields.at(i).toLower(), i);
    }

    QStringList named;
    for (const ColumnDef &col : m_def->columns)
        named << col.field;
    for (const GroupDef &g : m_def->groups) {
        named << g.field;
        collectFields(g.header, named);
        collectFields(g.footer, named);
    }
    collectFields(m_def->reportHeader, named);
    collectFields(m_def->reportFooter, named);
    collectFields(m_def->pageHeader, named);
    collectFields(m_def->pageFooter, named);
    for (const QString &field : std::as_const(named)) {
        if (d.column(field) >= 0)
            continue;
        const QString gives =
            !hasData ? QStringLiteral("it has no query")
                     : QStringLiteral("its query gives ") + d.fields.join(QStringLiteral(", "));
        throw ReportError(
            where +
            QStringLiteral(": the field \"%1\" is not in its data (%2).").arg(field, gives));
    }
    return d;
}

void Report::build(ReportOutput &out, QList<OutputRow> &target, bool isMain, const QDateTime &now)
{
    const Data d = fetch();
    const ReportDefinition &def = *m_def;
    const QVariantList *first = d.rows.isEmpty() ? nullptr : &d.rows.first();
    const QVariantList *last = d.rows.isEmpty() ? nullptr : &d.rows.last();

    const auto lookupFor = [&](const QVariantList *row) {
        return [&, row](const QString &name) -> QVariant {
            if (name == QLatin1String("reporttext1"))
                return reportText(1);
            if (name == QLatin1String("reporttext2"))
                return reportText(2);
            if (name == QLatin1String("printdate") || name == QLatin1String("printtime"))
                return now;
            if (name == QLatin1String("recordcount"))
                return int(d.rows.size());
            if (name.startsWith(QLatin1Char('@'))) {
                for (const auto &f : m_fields) {
                    if (bare(f->name()).compare(name.mid(1), Qt::CaseInsensitive) == 0)
                        return f->boundValue();
                }
                return QVariant();
            }
            return d.value(row, name);
        };
    };
    const auto text = [&](const TextTemplate &t, const QVariantList *row) {
        return resolveTemplate(t, lookupFor(row));
    };

    int setIndex = -1;
    bool headings = false;
    if (!def.columns.isEmpty()) {
        OutputColumnSet cs;
        for (const ColumnDef &col : def.columns) {
            cs.columns.append({col.heading, col.width, col.align});
            headings = headings || !col.heading.isEmpty();
        }
        cs.hasHeadings = headings;
        setIndex = int(out.columnSets.size());
        out.columnSets.append(cs);
    }
    const int repeat = headings ? setIndex : -1;

    const int nCols = int(def.columns.size());
    const int nLevels = int(def.groups.size());
    QList<QList<double>> sums(nLevels + 1, QList<double>(nCols, 0.0)); // last: report totals
    QList<QList<int>> counts(nLevels + 1, QList<int>(nCols, 0));

    const auto totalsRow = [&](OutputRow::Kind kind, const QString &label, int level) {
        OutputRow r;
        r.kind = kind;
        r.style = TextStyle::Bold;
        r.columnSet = setIndex;
        r.repeatHeadings = repeat;
        int firstTotal = -1;
        for (int c = 0; c < nCols && firstTotal < 0; ++c) {
            if (def.columns.at(c).total != ColumnTotal::None)
                firstTotal = c;
        }
        if (firstTotal != 0) {
            OutputCell cell;
            cell.text = label;
            cell.value = label;
            cell.span = firstTotal < 0 ? nCols : firstTotal;
            r.cells.append(cell);
        }
        for (int c = qMax(firstTotal, 0); firstTotal >= 0 && c < nCols; ++c) {
            const ColumnDef &col = def.columns.at(c);
            OutputCell cell;
            cell.align = col.align;
            if (col.total == ColumnTotal::Sum) {
                const QString format = isNumberFormat(col.format) ? col.format : QString();
                cell.value = sums[level][c];
                cell.kind = ColumnKind::Number;
                cell.format = format;
                cell.text = formatNumber(sums[level][c], format);
            } else if (col.total == ColumnTotal::Count) {
                cell.value = counts[level][c];
                cell.kind = ColumnKind::Number;
                cell.format = QStringLiteral("#,##0");
                cell.text = formatNumber(counts[level][c], cell.format);
            }
            r.cells.append(cell);
        }
        return r;
    };

    const auto emitBand = [&](const QList<BandItem> &band, QList<OutputRow> &into,
                              const QVariantList *row, int repeatHeadings) {
        for (const BandItem &item : band) {
            switch (item.kind) {
            case BandItem::Line: {
                OutputRow r;
                r.kind = OutputRow::Text;
                r.style = item.style;
                r.repeatHeadings = repeatHeadings;
                for (const TextPiece &p : item.pieces) {
                    OutputCell cell;
                    cell.text = text(p.text, row);
                    cell.value = cell.text;
                    cell.align = p.align;
                    r.pieces.append(cell);
                }
                into.append(r);
                break;
            }
            case BandItem::Gap: {
                OutputRow r;
                r.kind = OutputRow::Gap;
                r.gap = item.gap;
                r.repeatHeadings = repeatHeadings;
                into.append(r);
                break;
            }
            case BandItem::Totals:
                into.append(totalsRow(OutputRow::Totals, text(item.label, row), nLevels));
                break;
            case BandItem::Subreport:
                m_subreports.at(size_t(item.subreport))->build(out, into, false, now);
                break;
            }
        }
    };

    emitBand(def.reportHeader, isMain ? out.reportHeader : target, first, -1);

    if (setIndex >= 0) {
        if (!isMain && headings) {
            OutputRow h;
            h.kind = OutputRow::Headings;
            h.style = TextStyle::Bold;
            h.columnSet = setIndex;
            h.keepWithNext = true;
            target.append(h);
        }
        QStringList keys(nLevels);
        QList<int> groupIndex;
        for (const GroupDef &g : def.groups)
            groupIndex << d.column(g.field);
        QList<int> columnIndex;
        for (const ColumnDef &col : def.columns)
            columnIndex << d.column(col.field);
        QStringList rowKeys(nLevels);
        const QVariantList *previous = nullptr;
        const auto closeGroups = [&](int downTo) {
            for (int level = nLevels - 1; level >= downTo; --level) {
                const GroupDef &g = def.groups.at(level);
                if (!g.footer.isEmpty())
                    target.append(
                        totalsRow(OutputRow::GroupFooter, text(g.footer, previous), level));
            }
        };
        for (const QVariantList &row : d.rows) {
            for (int level = 0; level < nLevels; ++level)
                rowKeys[level] = formatValue(d.value(&row, groupIndex.at(level)));
            int change = previous ? nLevels : 0;
            for (int level = 0; previous && level < nLevels; ++level) {
                if (rowKeys.at(level) != keys.at(level)) {
                    change = level;
                    break;
                }
            }
            if (previous && change < nLevels)
                closeGroups(change);
            for (int level = change; level < nLevels; ++level) {
                const GroupDef &g = def.groups.at(level);
                keys[level] = rowKeys.at(level);
                sums[level].fill(0.0);
                counts[level].fill(0);
                OutputRow h;
                h.kind = OutputRow::GroupHeader;
                h.style = TextStyle::Bold;
                h.groupLevel = level;
                h.keepWithNext = true;
                h.repeatHeadings = repeat;
                h.columnSet = setIndex;
                OutputCell cell;
                cell.text = text(g.header, &row);
                cell.value = cell.text;
                h.pieces.append(cell);
                target.append(h);
            }
            OutputRow r;
            r.kind = OutputRow::Detail;
            r.columnSet = setIndex;
            r.repeatHeadings = repeat;
            r.cells.reserve(nCols);
            for (int c = 0; c < nCols; ++c) {
                const ColumnDef &col = def.columns.at(c);
                const QVariant value = d.value(&row, columnIndex.at(c));
                double figure = 0;
                bool summed = false;
                r.cells.append(detailCell(col, value, &figure, &summed));
                const bool present = value.isValid() && !value.isNull();
                for (int level = 0; level <= nLevels; ++level) {
                    if (summed)
                        sums[level][c] += figure;
                    if (present)
                        ++counts[level][c];
                }
            }
            target.append(r);
            previous = &row;
        }
        if (previous)
            closeGroups(0);
    }

    emitBand(def.reportFooter, target, last, repeat);

    if (isMain) {
        out.pageHeader = def.pageHeader;
        out.pageFooter = def.pageFooter;
        QVariantMap values;
        values.insert(QStringLiteral("reporttext1"), reportText(1));
        values.insert(QStringLiteral("reporttext2"), reportText(2));
        values.insert(QStringLiteral("printdate"), now);
        values.insert(QStringLiteral("printtime"), now);
        values.insert(QStringLiteral("recordcount"), int(d.rows.size()));
        for (const auto &f : m_fields)
            values.insert(QLatin1Char('@') + bare(f->name()).toLower(), f->boundValue());
        for (const QString &field : d.fields)
            values.insert(field.toLower(), d.value(first, field));
        out.pageValues = values;
    }
}

const ReportOutput &Report::output()
{
    Report &r = root();
    if (&r != this)
        return r.output();
    if (!m_output) {
        ReportOutput out;
        out.fontSize = m_def->fontSize;
        out.pageSize = m_def->pageSize;
        out.orientation = m_def->orientation;
        out.margins = m_def->margins;
        out.title = name();
        QList<OutputRow> body;
        build(out, body, true, Clock::now());
        out.body = std::move(body);
        m_output = std::move(out);
    }
    return *m_output;
}

const PaginatedReport &Report::pages()
{
    Report &r = root();
    if (&r != this)
        return r.pages();
    if (!m_pages)
        m_pages = paginate(output());
    return *m_pages;
}
