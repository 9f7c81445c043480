/*
 * Runs a parsed report definition against the database and turns the rows into laid-out output:
 * header, body, page bands and, when asked, pages. Parameter values and the connection are set
 * first; output() then calls build(), which fetches the data, binds the expressions to it and
 * walks the rows, and a subreport in a band calls build() again with values linked from the
 * current row. The output and the pages are kept in the root report alone, and a change to a
 * parameter, text or connection anywhere in the tree drops both through changed(). Failures of the
 * query, of its fields or of an expression are raised as ReportError with the report file's name
 * in front.
 */
#include "platform/reports/report.h"

#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/reports/reportformat.h"
#include "platform/reports/reportparser.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <map>

namespace
{

// The words go into the error text of addCurrentValue. The switch has no default, so a compiler
// can warn when a new ValueType is left out; the empty text after it only satisfies the return
// type.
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

// Parameter names may carry a leading @ or not, while the query scanner and the expressions hand
// over names without it. Both sides are compared in this form: "@Id" and "Id" both give "Id". A
// single @ is taken off.
QString bare(const QString &parameterName)
{
    return parameterName.startsWith(QLatin1Char('@')) ? parameterName.mid(1) : parameterName;
}

// The fields a band's texts name (placeholders that are neither special nor parameters).
void collectFields(const TextTemplate &t, QStringList &out)
{
    for (const TextTemplate::Segment &s : t.segments) {
        // Parameters and special names are answered without the data, so they are left out here;
        // fetch would otherwise reject them as missing fields. Formula names do get in, and fetch
        // takes them out again.
        if (s.placeholder && !s.text.startsWith(QLatin1Char('@')) && !isSpecialPlaceholder(s.text))
            out << s.text;
    }
}

// Only the fields in texts are gathered. Names used in conditions and formulas are checked later,
// when build binds the expressions and the binder throws on a name it does not know.
void collectFields(const QList<BandItem> &band, QStringList &out)
{
    for (const BandItem &item : band) {
        for (const TextPiece &p : item.pieces)
            collectFields(p.text, out);
        collectFields(item.label, out);
        for (const ShapeDef &s : item.shapes)
            collectFields(s.text, out);
    }
}

// A value from the main report's row as a subreport parameter of the type takes it.
QVariant linkedValue(ValueType type, const QVariant &value)
{
    // A null link stays null. In build a linked value replaces the parameter's own even when null,
    // so the subreport does not fall back to its default.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case ValueType::Number:
    case ValueType::Currency: {
        bool ok = false;
        const double n = toNumber(value, &ok);
        // A text that is no number becomes null rather than zero, so the subreport does not look
        // for a zero that nobody gave.
        return ok ? QVariant(n) : QVariant();
    }
    case ValueType::Boolean:
        return exprTruth(value);
    case ValueType::Date: {
        const QDateTime dt = toDateTimeValue(value);
        return dt.isValid() ? QVariant(dt.date()) : QVariant();
    }
    case ValueType::DateTime: {
        const QDateTime dt = toDateTimeValue(value);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ValueType::Text: {
        // Linked values do not pass through ParameterField::boundValue, so the trailing blanks it
        // removes have to be removed here as well: "S001 " is passed as "S001".
        QString s = formatValue(value);
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    }
    case ValueType::Time:
        break;
    }
    return value;
}

// Sums and counts of the report's rows, worked out once for every row they are asked for:
// over the row's group (or the whole report), or running up to the row.
class RowAggregates : public ExprAggregates
{
public:
    using GroupKey = std::function<QString(const QVariantList &row, int level)>;
    // The rows are held by reference and must outlive this object; build keeps both in the same
    // call. Nothing is computed here: the totals are worked out when a row first asks for them.
    RowAggregates(const QList<QVariantList> &rows, GroupKey key)
        : m_rows(rows), m_key(std::move(key))
    {
    }

    // The expression tree's node is the key. A formula used in several places is bound several
    // times from the same tree, so its sum gets one slot and is computed once per level. The
    // node's address has to stay valid, which the report definition's ownership of the trees
    // ensures.
    int add(const ExprNode &node, const BoundExpr &argument)
    {
        const auto it = m_byNode.constFind(&node);
        if (it != m_byNode.cend())
            return *it;
        m_slots.push_back({node.op, node.groupLevel, argument});
        const int slot = int(m_slots.size()) - 1;
        m_byNode.insert(&node, slot);
        return slot;
    }

    QVariant aggregate(int slot, const ExprContext &context) const override
    {
        const Slot &s = m_slots.at(size_t(slot));
        // Without a current row, as in the header of an empty report, a sum or count is zero and
        // not null.
        if (context.rowIndex < 0 || context.rowIndex >= m_rows.size())
            return 0.0;
        // Without a group named, a sum or count is over the group whose band is printed; a
        // running one runs over the report.
        const bool running = s.kind == ExprNode::RunningSum || s.kind == ExprNode::RunningCount;
        // The level named in the expression wins. A plain sum without one takes the level of the
        // context: in the footer of group 1 it covers that group, in a detail row, whose context
        // level is -1, the whole report. A running one without a level keeps -1 and never
        // restarts.
        const int level = s.level >= 0 || running ? s.level : context.level;
        return values(slot, level).at(size_t(context.rowIndex));
    }

private:
    struct Slot {
        int kind;
        int level;
        BoundExpr argument;
    };

    // For each row, the first row of its group at the level (-1: the report).
    const std::vector<int> &starts(int level) const
    {
        auto it = m_starts.find(level);
        if (it != m_starts.end())
            return it->second;
        std::vector<int> out(size_t(m_rows.size()), 0);
        QStringList previous;
        for (int i = 0; i < m_rows.size(); ++i) {
            QStringList keys;
            // The keys of the outer groups are compared too, so an inner group starts anew when
            // only its outer key changes. Rows (A,x), (A,x), (B,x) at level 1 give the starts 0,
            // 0, 2. At level -1 the list is empty, no change is found and the start stays 0.
            for (int l = 0; l <= level; ++l)
                keys << m_key(m_rows.at(i), l);
            out[size_t(i)] = i == 0 || keys != previous ? i : out[size_t(i) - 1];
            previous = keys;
        }
        return m_starts.emplace(level, std::move(out)).first->second;
    }

    // One pass over the rows fills the result for a slot and level, which is then kept. The total
    // restarts at a group's first row; a running kind writes it at each row, the others write it
    // over the whole group once its last row is reached. Amounts 5, 7, 3 with starts 0, 0, 2 give
    // the running sums 5, 12, 3 and the plain sums 12, 12, 3.
    const std::vector<double> &values(int slot, int level) const
    {
        const QPair<int, int> key(slot, level);
        auto it = m_values.find(key);
        if (it != m_values.end())
            return it->second;
        const Slot &s = m_slots.at(size_t(slot));
        const std::vector<int> &start = starts(level);
        const size_t n = size_t(m_rows.size());
        std::vector<double> out(n, 0.0);
        const bool counting = s.kind == ExprNode::Count || s.kind == ExprNode::RunningCount;
        const bool running = s.kind == ExprNode::RunningSum || s.kind == ExprNode::RunningCount;
        double total = 0;
        size_t first = 0;
        for (size_t i = 0; i < n; ++i) {
            if (size_t(start[i]) == i) {
                total = 0;
                first = i;
            }
            // The argument may itself hold a sum or count, which comes back into aggregate()
            // during this loop. Its context level is -1, so an inner plain sum that names no group
            // covers the report.
            const QVariant v = s.argument.evaluate({&m_rows.at(qsizetype(i)), int(i), -1}, this);
            if (counting) {
                // A count takes the rows where the argument has a value; a zero or an empty text
                // counts, a null does not.
                total += v.isValid() && !v.isNull() ? 1 : 0;
            } else {
                bool ok = false;
                const double x = toNumber(v, &ok);
                // A value that cannot be read as a number is passed over, so it leaves the sum as
                // it was instead of failing the report.
                if (ok)
                    total += x;
            }
            if (running)
                out[i] = total;
            // The next row's start tells whether this row ends its group; the test for the last
            // row comes first because there is no next start to read then.
            if (!running && (i + 1 == n || size_t(start[i + 1]) == i + 1))
                std::fill(out.begin() + qsizetype(first), out.begin() + qsizetype(i) + 1, total);
        }
        return m_values.emplace(key, std::move(out)).first->second;
    }

    const QList<QVariantList> &m_rows;
    GroupKey m_key;
    std::vector<Slot> m_slots;
    QHash<const ExprNode *, int> m_byNode;
    // Both caches are filled from const methods, hence mutable. They are std::map because
    // references into them are handed out and held while nested sums add further entries; a map
    // does not move its elements on insertion, as a vector or a QHash could.
    mutable std::map<int, std::vector<int>> m_starts;
    mutable std::map<QPair<int, int>, std::vector<double>> m_values;
};

// A date-time from a date, a date-time, or a text in any form readDateText knows.
QDateTime readDateTime(const QVariant &value)
{
    const QDateTime iso = toDateTimeValue(value);
    // Only a text gets the second reading. Any other type that gives no date is returned as an
    // invalid date-time, which the caller takes as a value that does not fit.
    if (iso.isValid() || value.typeId() != QMetaType::QString)
        return iso;
    return readDateText(value.toString());
}

// A detail cell of the column for a value normalizeValue gave: its kind, its text and, for a
// column that sums, its figure, each worked out once. *summed is false when the value adds
// nothing to the sums.
// What a column's pattern is, read once per report rather than per cell.
struct ColumnPattern {
    bool number = false;
    bool date = false;
    QString printed; // the date pattern as printed (printedDatePattern)
};

OutputCell detailCell(const ColumnDef &col, const ColumnPattern &pattern, const QVariant &value,
                      double *figure, bool *summed)
{
    OutputCell cell;
    cell.value = value;
    cell.format = col.format;
    cell.align = col.align;
    *summed = false;
    // A null leaves the cell's text empty and adds nothing to a sum. *figure is not written on
    // this path, so the caller must look at *summed first. An Auto column takes Text here, since
    // there is no value to judge by.
    if (!value.isValid() || value.isNull()) {
        cell.kind = col.kind != ColumnKind::Auto ? col.kind : ColumnKind::Text;
        return cell;
    }
    const bool numberFormat = pattern.number;
    bool isFigure = false;
    double n = 0;
    if (numberFormat || col.total == ColumnTotal::Sum)
        n = toNumber(value, &isFigure);
    if (col.total == ColumnTotal::Sum) {
        *figure = n;
        *summed = isFigure;
    }
    // A number pattern applies only when a figure was really read. A Boolean is kept out even if
    // toNumber gives one for it, so it prints through formatValue and not as a number.
    const bool asNumber = numberFormat && isFigure && value.typeId() != QMetaType::Bool;
    // The value is read as a date only where the kind or the text depends on it.
    const bool wantsDate = !asNumber && (col.kind == ColumnKind::Auto || pattern.date);
    const QDateTime when = wantsDate ? toDateTimeValue(value) : QDateTime();
    // A kind fixed by the column wins over what the value looks like. For Auto the order matters:
    // the number pattern first, then a readable date, and only then a plain number or text.
    if (col.kind != ColumnKind::Auto)
        cell.kind = col.kind;
    else if (asNumber)
        cell.kind = ColumnKind::Number;
    else if (when.isValid())
        cell.kind = ColumnKind::Date;
    else
        cell.kind = isNumericValue(value) ? ColumnKind::Number : ColumnKind::Text;
    // The value's own type is tested in the third branch because `when` stays unread for a column
    // of fixed kind without a date pattern. A QDate in such a column is still printed as a date by
    // printedValue.
    if (asNumber)
        cell.text = formatNumber(n, col.format);
    else if (when.isValid() && pattern.date)
        cell.text = formatDateTime(when, pattern.printed);
    else if (when.isValid() || value.typeId() == QMetaType::QDate ||
             value.typeId() == QMetaType::QDateTime)
        cell.text = printedValue(value);
    else
        cell.text = formatValue(value);
    return cell;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void ParameterField::addCurrentValue(const QVariant &value)
{
    // The value is converted before the verdict is known, but stored only after it. A value that
    // does not fit throws and leaves the earlier value and the cached output as they were.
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
        // Only real dates and date-times are taken here, not text. A date-time loses its time of
        // day in toDate().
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
    // Output made with the old value no longer holds, so the root drops it and the next output()
    // or pages() fills the report again.
    m_owner->changed();
}

// Afterwards boundValue gives the definition's default again, or null when there is none.
void ParameterField::clearCurrentValue()
{
    m_value = QVariant();
    m_has = false;
    m_owner->changed();
}

// The value used in a fill: the one set by the caller, else the default, else null. A value that
// was set wins over the default by m_has, not by its content, so an empty text set on purpose
// stays empty.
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
    // Filled by fetch after the rows are read. When the query gives two columns whose names differ
    // at most in case, the later one replaces the earlier, so the name then means the last such
    // column.
    QHash<QString, int> index; // lower-case name
    QList<QVariantList> rows;

    // -1 means that the data has no such column; value() turns that into null.
    int column(const QString &name) const { return index.value(name.toLower(), -1); }
    QVariant value(const QVariantList *row, const QString &name) const
    {
        return value(row, column(name));
    }
    QVariant value(const QVariantList *row, int column) const
    {
        // A null row is allowed and gives null, so that the bands of a report without rows can
        // still be resolved. Values pass through normalizeValue here, whereas bound column
        // expressions are handed the raw row.
        return row && column >= 0 ? normalizeValue(row->at(column)) : QVariant();
    }
};

// The parameter fields and the subreports are created in the order of the definition, and build
// relies on it: bands and links refer to both by index. Subreports are built recursively with this
// report as parent, and they are owned by it, so they live no longer than it does.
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
    // Only the root keeps output and pages, and a subreport's rows are part of them, so a change
    // deep in the tree has to reach the root. The pages are cut from the output and go with it.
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

// The texts are read from the root, so a subreport shows those of the main report. A number other
// than 1 or 2 gives an empty text.
QString Report::reportText(int number) const
{
    const Report &r = root();
    return number == 1 || number == 2 ? r.m_texts[number - 1] : QString();
}

// The connection is passed down and replaces one set on a subreport before. A subreport that is to
// read from another database must be given its connection after this call.
void Report::setConnection(Connection *connection)
{
    m_connection = connection;
    for (auto &sub : m_subreports)
        sub->setConnection(connection);
    changed();
}

Connection *Report::connection() const
{
    // The connection lent by fill() comes before any that was set, for the whole tree. Otherwise a
    // report uses its own, and without one its parent's, up to the root.
    if (Connection *filling = root().m_filling)
        return filling;
    return m_connection ? m_connection : (m_parent ? m_parent->connection() : nullptr);
}

QStringList Report::subreportNames() const
{
    QStringList names;
    for (const auto &sub : m_subreports)
        names << sub->name();
    return names;
}

// Looks among the direct subreports only, and the case of the name counts. The pointer stays owned
// by this report; null means there is none of that name.
Report *Report::openSubreport(const QString &name)
{
    for (auto &sub : m_subreports) {
        if (sub->name() == name)
            return sub.get();
    }
    return nullptr;
}

QString Report::where() const
{
    return m_parent ? QStringLiteral("Report file \"%1\", subreport \"%2\"").arg(filePath(), name())
                    : QStringLiteral("Report file \"%1\"").arg(filePath());
}

// Runs the procedure or the query and checks that the data has the fields the layout names.
// `parameters` runs parallel to m_fields, one value for each field, already resolved by build from
// links, set values and defaults.
Report::Data Report::fetch(const QVariantList &parameters) const
{
    const QString where = this->where();
    Data d;
    const bool hasData = !m_def->query.isEmpty() || !m_def->procedure.isEmpty();
    Connection *c = connection();
    // A report with neither query nor procedure needs no connection and goes on with no fields and
    // no rows.
    if (hasData && !c)
        throw ReportError(where + QStringLiteral(": no database connection is set."));
    // A procedure goes before the query when the definition has both. It gets the report's
    // parameters under their names as they are defined, with the @ if they have one.
    if (!m_def->procedure.isEmpty()) {
        try {
            Command cmd(*c, m_def->procedure);
            for (size_t k = 0; k < m_fields.size(); ++k)
                cmd.set(m_fields[k]->name(), parameters.at(qsizetype(k)));
            const Recordset rs = cmd.Execute();
            d.fields = rs.fields();
            d.rows = rs.rows();
        } catch (const AppError &e) {
            // The database error is raised anew as a ReportError, so that the message says which
            // report or subreport failed.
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
        // The positions belong to the text as it was scanned. Going from the last to the first
        // keeps them right: with references at 10 and 30, replacing the one at 30 leaves the one
        // at 10 in place, while the other order would shift the later one.
        for (qsizetype i = refs.size() - 1; i >= 0; --i) {
            const SqlParameterRef &ref = refs.at(i);
            int field = -1;
            for (size_t k = 0; k < m_fields.size(); ++k) {
                if (bare(m_fields[k]->name()).compare(ref.name, Qt::CaseInsensitive) == 0)
                    field = int(k);
            }
            const QString key = QStringLiteral("zevp%1").arg(i);
            sql.replace(ref.position, ref.length, QLatin1Char(':') + key);
            // A name in the query that is no parameter of the report is bound as null; no error is
            // raised for it.
            params.insert(key, field >= 0 ? parameters.at(field) : QVariant());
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

    // Formulas stand wherever fields do; a group needs a field of the data.
    QStringList named;
    for (const ColumnDef &col : m_def->columns)
        named << col.field;
    for (const GroupDef &g : m_def->groups) {
        collectFields(g.header, named);
        collectFields(g.footer, named);
        collectFields(g.headerBand, named);
        collectFields(g.footerBand, named);
    }
    collectFields(m_def->reportHeader, named);
    collectFields(m_def->reportFooter, named);
    collectFields(m_def->pageHeader, named);
    collectFields(m_def->pageFooter, named);
    collectFields(m_def->detail, named);
    QSet<QString> formulas;
    for (const FormulaDef &f : m_def->formulas)
        formulas.insert(f.name.toLower());
    // Formulas are taken out before the group fields are added. The order makes a group on a
    // formula fail the check below, since groups are read straight from a data column.
    named.removeIf([&](const QString &n) { return formulas.contains(n.toLower()); });
    for (const GroupDef &g : m_def->groups)
        named << g.field;
    // The check needs only the field names, so a wrong field is reported even when the query gives
    // no rows.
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

// What one fill shares between the main report and its subreports. The time is taken once, so that
// print dates and times agree throughout the output.
struct Report::Fill {
    ReportOutput &out;
    QDateTime now;
    QHash<const Report *, int> sets; // the column set of each report shown
};

// Fills this report once and appends its rows to `target`. `links` maps parameter indexes to
// values from the outer report's row. The result is the number of data rows read, not of rows
// printed, and decides whether a subreport is hidden as empty. Only the main report sets the
// report header list and the page bands of the output.
int Report::build(Fill &fill, QList<OutputRow> &target, bool isMain,
                  const QHash<int, QVariant> *links)
{
    ReportOutput &out = fill.out;
    const QDateTime &now = fill.now;
    const ReportDefinition &def = *m_def;
    QVariantList parameters;
    for (size_t k = 0; k < m_fields.size(); ++k) {
        const auto link = links ? links->constFind(int(k)) : QHash<int, QVariant>::const_iterator();
        parameters << (links && link != links->cend() ? *link : m_fields[k]->boundValue());
    }
    const Data d = fetch(parameters);
    const int rowCount = int(d.rows.size());
    const int nCols = int(def.columns.size());
    const int nLevels = int(def.groups.size());

    // The expressions are bound to this data once; rows only evaluate them.
    QList<int> groupIndex;
    for (const GroupDef &g : def.groups)
        groupIndex << d.column(g.field);
    // Groups are told apart by the text of the value, after normalizing. The same function serves
    // the aggregates and the row loop below, so sums in expressions and printed groups break at
    // the same rows.
    const auto groupKey = [&](const QVariantList &row, int level) {
        return formatValue(d.value(&row, groupIndex.at(level)));
    };
    RowAggregates aggregates(d.rows, groupKey);
    QHash<QString, int> formulaIndex; // lower-case name -> expression
    for (const FormulaDef &f : def.formulas)
        formulaIndex.insert(f.name.toLower(), f.expression);
    ExprBinder binder;
    binder.name = [&](const QString &name) -> BoundExpr {
        const QString lower = name.toLower();
        const int formula = formulaIndex.value(lower, -1);
        // A formula is looked up before the data, so it hides a column of the same name, and it is
        // bound in place with this same binder, so formulas may use other formulas. The special
        // names come last here, whereas lookupFor, used for texts, asks them first.
        if (formula >= 0)
            return bindExpression(*def.expressions.at(formula).tree, binder);
        const int column = d.column(lower);
        if (column >= 0)
            return BoundExpr::column(column);
        if (lower == QLatin1String("reporttext1"))
            return BoundExpr::constant(reportText(1));
        if (lower == QLatin1String("reporttext2"))
            return BoundExpr::constant(reportText(2));
        if (lower == QLatin1String("printdate") || lower == QLatin1String("printtime"))
            return BoundExpr::constant(now);
        if (lower == QLatin1String("recordcount"))
            return BoundExpr::constant(rowCount);
        throw ExprError{-1, QStringLiteral("\"%1\" is no formula and not in its data (%2)")
                                .arg(name, d.fields.isEmpty()
                                               ? QStringLiteral("it has no query")
                                               : QStringLiteral("its query gives ") +
                                                     d.fields.join(QStringLiteral(", ")))};
    };
    binder.parameter = [&](const QString &name) {
        for (size_t k = 0; k < m_fields.size(); ++k) {
            if (bare(m_fields[k]->name()).compare(name, Qt::CaseInsensitive) == 0)
                return BoundExpr::constant(parameters.at(qsizetype(k)));
        }
        // An unknown parameter is null, as it is in the query and in texts.
        return BoundExpr::constant(QVariant());
    };
    binder.aggregate = [&](const ExprNode &node, const BoundExpr &argument) {
        return aggregates.add(node, argument);
    };
    // Runs parallel to def.expressions, so the expression and condition numbers of the definition
    // serve as indexes here. Binding them all before the first row brings up a wrong name even if
    // no row would ever use it.
    std::vector<BoundExpr> bound;
    bound.reserve(size_t(def.expressions.size()));
    for (const ExpressionDef &e : def.expressions) {
        try {
            bound.push_back(bindExpression(*e.tree, binder));
        } catch (const ExprError &error) {
            throw ReportError(
                where() +
                QStringLiteral(", line %1: in \"%2\": %3.").arg(e.line).arg(e.text, error.message));
        }
    }
    const auto evaluate = [&](int expression, const ExprContext &c) {
        return bound[size_t(expression)].evaluate(c, &aggregates);
    };
    const auto shown = [&](int condition, const ExprContext &c) {
        // A negative number means that no condition is set, so the item is shown.
        return condition < 0 || exprTruth(evaluate(condition, c));
    };
    const auto at = [&](int row, int level) {
        return ExprContext{row >= 0 ? &d.rows.at(row) : nullptr, row, level};
    };
    // Without rows both numbers are -1, and `at` turns that into a context without a row, where
    // columns are null.
    const int firstRow = d.rows.isEmpty() ? -1 : 0;
    const int lastRow = rowCount - 1;

    const auto lookupFor = [&](const ExprContext &c) {
        // The context is copied into the lookup, since callers may pass a temporary that is gone
        // before the lookup is used. Names are expected in lower case; templateCell lowers its own
        // before it asks.
        return [&, c](const QString &name) -> QVariant {
            if (name == QLatin1String("reporttext1"))
                return reportText(1);
            if (name == QLatin1String("reporttext2"))
                return reportText(2);
            if (name == QLatin1String("printdate") || name == QLatin1String("printtime"))
                return now;
            if (name == QLatin1String("recordcount"))
                return rowCount;
            if (name.startsWith(QLatin1Char('@'))) {
                for (size_t k = 0; k < m_fields.size(); ++k) {
                    if (bare(m_fields[k]->name()).compare(name.mid(1), Qt::CaseInsensitive) == 0)
                        return parameters.at(qsizetype(k));
                }
                return QVariant();
            }
            if (!formulaIndex.isEmpty()) {
                const int formula = formulaIndex.value(name, -1);
                if (formula >= 0)
                    return evaluate(formula, c);
            }
            return d.value(c.row, name);
        };
    };
    const auto text = [&](const TextTemplate &t, const ExprContext &c) {
        return resolveTemplate(t, lookupFor(c));
    };
    // A text alone in its placeholder keeps its figure or date, for the spreadsheet.
    const auto templateCell = [&](const TextTemplate &t, const ExprContext &c) {
        OutputCell cell;
        const auto lookup = lookupFor(c);
        cell.text = resolveTemplate(t, lookup);
        cell.value = cell.text;
        // A text made only of the field Amount keeps 12.5 as a number with its format, while one
        // with words around the field stays text. Everything that is neither number nor date keeps
        // the resolved text as its value.
        if (t.segments.size() == 1 && t.segments.first().placeholder) {
            const QVariant v = lookup(t.segments.first().text.toLower());
            const bool isDate =
                v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
            if (isNumericValue(v) || isDate) {
                cell.value = v;
                cell.kind = isDate ? ColumnKind::Date : ColumnKind::Number;
                cell.format = t.segments.first().format;
            }
        }
        return cell;
    };
    // An image's file as it stands, beside the report file when relative; empty when missing.
    const auto imageFile = [&](const TextTemplate &t, const ExprContext &c) {
        const QString path = text(t, c).trimmed();
        if (path.isEmpty())
            return QString();
        const QFileInfo info(QFileInfo(path).isAbsolute()
                                 ? path
                                 : QFileInfo(def.filePath).absoluteDir().filePath(path));
        return info.isFile() ? info.absoluteFilePath() : QString();
    };

    // -1 stands for a report without columns; the detail rows, headings and subtotal lines all
    // depend on it. `repeat` is the same number, but -1 also when no column has a heading.
    int setIndex = -1;
    bool headings = false;
    if (!def.columns.isEmpty()) {
        // A subreport shown for many rows keeps one column set.
        const auto known = fill.sets.constFind(this);
        if (known != fill.sets.cend()) {
            setIndex = *known;
            headings = out.columnSets.at(setIndex).hasHeadings;
        } else {
            OutputColumnSet cs;
            for (const ColumnDef &col : def.columns) {
                cs.columns.append({col.heading, col.width, col.align});
                headings = headings || !col.heading.isEmpty();
            }
            cs.hasHeadings = headings;
            cs.ruled = def.ruled;
            setIndex = int(out.columnSets.size());
            out.columnSets.append(cs);
            fill.sets.insert(this, setIndex);
        }
    }
    const int repeat = headings ? setIndex : -1;

    QList<QList<double>> sums(nLevels + 1, QList<double>(nCols, 0.0)); // last: report totals
    QList<QList<int>> counts(nLevels + 1, QList<int>(nCols, 0));

    // A totals line for group `level`, or for the report with level nLevels. The label spans the
    // columns before the first one with a total: of four columns with a total in the third, it
    // spans two and two cells follow. If the first column has a total there is no room and the
    // label is left out; without totals it spans them all.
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
                // Only a number pattern fits a sum. Any other pattern of the column is dropped and
                // the figure printed in the default form.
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

    // A section shows column headings above it at a page's top only among the rows.
    const auto sectionRow = [&](const BandItem &item, const ExprContext &c, int repeatHeadings) {
        OutputRow r;
        r.kind = OutputRow::Section;
        r.gap = item.gap;
        r.repeatHeadings = repeatHeadings;
        for (const ShapeDef &s : item.shapes) {
            if (!shown(s.condition, c))
                continue;
            OutputShape shape;
            shape.kind = s.kind;
            shape.rect = s.rect;
            shape.style = s.style;
            shape.grow = s.grow;
            if (s.kind == ShapeDef::Text) {
                shape.cell = templateCell(s.text, c);
                shape.cell.wrap = s.wrap;
            }
            // Set after the text cell was assigned, because templateCell returns a whole new cell
            // and would overwrite an alignment set earlier.
            shape.cell.align = s.align;
            if (s.kind == ShapeDef::Barcode) {
                shape.cell.text = text(s.text, c).trimmed();
                if (shape.cell.text.isEmpty())
                    continue; // a label without a barcode
                shape.cell.value = shape.cell.text;
                shape.showText = s.showText;
            }
            if (s.kind == ShapeDef::Image) {
                shape.file = imageFile(s.text, c);
                if (shape.file.isEmpty())
                    continue; // no logo on this workstation
            }
            r.shapes.append(shape);
        }
        return r;
    };

    // `rows`: the detail band, whose sections and subreports belong with the rows.
    const auto emitBand = [&](const QList<BandItem> &band, QList<OutputRow> &into,
                              const ExprContext &c, int repeatHeadings, bool rows = false) {
        for (const BandItem &item : band) {
            if (!shown(item.condition, c))
                continue;
            switch (item.kind) {
            case BandItem::Line: {
                OutputRow r;
                r.kind = OutputRow::Text;
                r.style = item.style;
                r.repeatHeadings = repeatHeadings;
                for (const TextPiece &p : item.pieces) {
                    if (!shown(p.condition, c))
                        continue;
                    OutputCell cell;
                    cell.text = text(p.text, c);
                    cell.value = cell.text;
                    cell.align = p.align;
                    cell.wrap = p.wrap;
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
                // Totals never stand alone atop a page: the line above them goes along.
                if (!into.isEmpty() && into.last().kind != OutputRow::Gap)
                    into.last().keepWithNext = true;
                // The sums grow as the rows are walked, so this line shows what has been added up
                // to the moment its band is printed. In the report footer that is the whole
                // report.
                into.append(totalsRow(OutputRow::Totals, text(item.label, c), nLevels));
                break;
            case BandItem::Subreport: {
                Report &sub = *m_subreports.at(size_t(item.subreport));
                QHash<int, QVariant> values;
                // The links are evaluated on the outer report's row and converted to the type of
                // the subreport's parameter. They go along as arguments and do not touch the
                // values set in its fields, so the next row starts afresh.
                for (const SubreportLink &link : item.links)
                    values.insert(link.parameter,
                                  linkedValue(sub.m_def->parameters.at(link.parameter).type,
                                              evaluate(link.expression, c)));
                // The subreport writes straight into the same list. Its start is remembered so
                // that its rows can be cut off again when it read no data and is to be hidden,
                // along with any header or footer it printed.
                const qsizetype before = into.size();
                const int count = sub.build(fill, into, false, &values);
                if (item.hideWhenEmpty && count == 0)
                    into.resize(before);
                // In the detail band a page may break inside the subreport. Its rows without
                // headings of their own then repeat those of the outer report; rows that already
                // name a column set keep theirs.
                for (qsizetype k = before; rows && k < into.size(); ++k) {
                    if (into.at(k).repeatHeadings < 0 && into.at(k).kind != OutputRow::Headings)
                        into[k].repeatHeadings = repeatHeadings;
                }
                break;
            }
            case BandItem::Section:
                into.append(sectionRow(item, c, rows ? repeatHeadings : -1));
                break;
            }
        }
    };

    emitBand(def.reportHeader, isMain ? out.reportHeader : target, at(firstRow, -1), -1);

    // Without columns and without a detail band the rows are not walked at all, so no group
    // headers or footers appear either; the report's own header and footer still do.
    if (setIndex >= 0 || !def.detail.isEmpty()) {
        // A subreport starts in the middle of a page, so it needs a headings row of its own. The
        // main report adds none here; its rows carry the number of their column set in
        // repeatHeadings.
        if (!isMain && headings) {
            OutputRow h;
            h.kind = OutputRow::Headings;
            h.style = TextStyle::Bold;
            h.columnSet = setIndex;
            h.keepWithNext = true;
            target.append(h);
        }
        QList<int> columnFormula(nCols, -1);
        for (int c = 0; c < nCols; ++c)
            columnFormula[c] = formulaIndex.value(def.columns.at(c).field.toLower(), -1);
        QStringList keys(nLevels);
        QList<int> columnIndex;
        QList<ColumnPattern> columnPattern;
        for (const ColumnDef &col : def.columns) {
            columnIndex << d.column(col.field);
            columnPattern.append({isNumberFormat(col.format), isDateFormat(col.format),
                                  printedDatePattern(col.format)});
        }
        QStringList rowKeys(nLevels);
        QList<qsizetype> groupStart(nLevels, 0); // where each open group's rows begin
        int previous = -1;
        bool breakPending = false; // a group that breaks the page after it has just closed
        // Closes the open groups from the innermost out to `downTo`. The context is the previous
        // row, the last of the closing groups, because the current row already belongs to the next
        // ones. `more` says whether another row follows.
        const auto closeGroups = [&](int downTo, bool more) {
            for (int level = nLevels - 1; level >= downTo; --level) {
                const GroupDef &g = def.groups.at(level);
                const ExprContext c = at(previous, level);
                if (!g.footer.isEmpty()) {
                    // A subtotal line keeps its group's last row on its page.
                    if (target.size() > groupStart.at(level))
                        target.last().keepWithNext = true;
                    if (setIndex >= 0) {
                        target.append(totalsRow(OutputRow::GroupFooter, text(g.footer, c), level));
                    } else {
                        OutputRow r;
                        r.kind = OutputRow::Text;
                        r.style = TextStyle::Bold;
                        OutputCell cell;
                        cell.text = text(g.footer, c);
                        cell.value = cell.text;
                        r.pieces.append(cell);
                        target.append(r);
                    }
                }
                emitBand(g.footerBand, target, c, repeat);
                const qsizetype start = groupStart.at(level);
                // The group's first line notes how many lines belong together. An outer and an
                // inner group can begin on the same line, and the larger number stays: of 4 and 9
                // lines it is 9.
                if (g.keepTogether && target.size() - start > 1)
                    target[start].keepRows =
                        qMax(target.at(start).keepRows, int(target.size() - start));
                // After the last group nothing follows, so no break is left waiting.
                if (more && g.pageBreak == GroupDef::After)
                    breakPending = true;
            }
        };
        for (int i = 0; i < rowCount; ++i) {
            const QVariantList &row = d.rows.at(i);
            for (int level = 0; level < nLevels; ++level)
                rowKeys[level] = groupKey(row, level);
            // The outermost level whose key changed; it and the levels inside it close and open
            // again. For the first row it is 0, so every group opens; without a change it is
            // nLevels and none does. From (A,x) to (B,x) it is 0, and the inner group restarts
            // although its key is the same.
            int change = previous >= 0 ? nLevels : 0;
            for (int level = 0; previous >= 0 && level < nLevels; ++level) {
                if (rowKeys.at(level) != keys.at(level)) {
                    change = level;
                    break;
                }
            }
            if (previous >= 0 && change < nLevels)
                closeGroups(change, true);
            // Taken after the old groups have closed, so that a page break falls below their
            // footers and above the first line of the new group.
            const qsizetype firstOfRow = target.size();
            bool breakBefore = breakPending;
            bool headerBand = false;
            for (int level = change; level < nLevels; ++level) {
                const GroupDef &g = def.groups.at(level);
                const ExprContext c = at(i, level);
                keys[level] = rowKeys.at(level);
                // The sums may be cleared only now, after closeGroups has printed them. The last
                // entry, the report's totals, lies outside this loop and is never cleared.
                sums[level].fill(0.0);
                counts[level].fill(0);
                groupStart[level] = target.size();
                breakBefore = breakBefore || g.pageBreak == GroupDef::Before;
                if (!g.header.isEmpty()) {
                    OutputRow h;
                    h.kind = OutputRow::GroupHeader;
                    h.style = TextStyle::Bold;
                    h.groupLevel = level;
                    h.keepWithNext = true;
                    h.repeatHeadings = repeat;
                    h.columnSet = setIndex;
                    OutputCell cell;
                    cell.text = text(g.header, c);
                    cell.value = cell.text;
                    h.pieces.append(cell);
                    target.append(h);
                }
                // A group's own header band heads its rows: the column headings follow it.
                const qsizetype bandStart = target.size();
                emitBand(g.headerBand, target, c, -1);
                // The whole header band is tied to what follows, so that it is not left alone at
                // the foot of a page.
                for (qsizetype k = bandStart; k < target.size(); ++k)
                    target[k].keepWithNext = true;
                headerBand = headerBand || target.size() > bandStart;
            }
            if (headerBand && headings) {
                OutputRow h;
                h.kind = OutputRow::Headings;
                h.style = TextStyle::Bold;
                h.columnSet = setIndex;
                h.keepWithNext = true;
                target.append(h);
            }
            // The level is -1, since a detail row belongs to no group's band: a sum in it without
            // a named group covers the report.
            const ExprContext c = at(i, -1);
            if (setIndex >= 0) {
                OutputRow r;
                r.kind = OutputRow::Detail;
                r.columnSet = setIndex;
                r.repeatHeadings = repeat;
                r.cells.reserve(nCols);
                for (int col = 0; col < nCols; ++col) {
                    const ColumnDef &cd = def.columns.at(col);
                    QVariant value;
                    // A cell hidden by its condition has no value, so unlike a row left out by
                    // columnsCondition it is missing from the sums and counts too.
                    if (shown(cd.condition, c))
                        value = columnFormula.at(col) >= 0 ? evaluate(columnFormula.at(col), c)
                                                           : d.value(&row, columnIndex.at(col));
                    double figure = 0;
                    bool summed = false;
                    OutputCell cell =
                        detailCell(cd, columnPattern.at(col), value, &figure, &summed);
                    cell.wrap = cd.wrap;
                    r.cells.append(std::move(cell));
                    const bool present = value.isValid() && !value.isNull();
                    // The value is added to every open group and to the report at once. With two
                    // groups the entries 0 and 1 are theirs and 2 is the report's, so no total has
                    // to be carried upwards when a group closes.
                    for (int level = 0; level <= nLevels; ++level) {
                        if (summed)
                            sums[level][col] += figure;
                        if (present)
                            ++counts[level][col];
                    }
                }
                // A row left out still counts in the totals.
                if (shown(def.columnsCondition, c))
                    target.append(std::move(r));
            }
            emitBand(def.detail, target, c, repeat, true);
            // The break needs a line to stand on. If this row printed nothing, a break left by a
            // closed group stays pending and goes to the next row that prints.
            if (breakBefore && target.size() > firstOfRow) {
                target[firstOfRow].pageBreakBefore = true;
                breakPending = false;
            }
            previous = i;
        }
        // At least one row was read, so groups are still open and their footers are due. An empty
        // report has none to close.
        if (previous >= 0)
            closeGroups(0, false);
    }

    // The footer is resolved on the last row, so that a running sum in it shows its final figure;
    // the header uses the first row.
    emitBand(def.reportFooter, target, at(lastRow, -1), repeat);

    if (isMain) {
        // Page bands are drawn per page: their conditions and pictures are settled here, on
        // the first row, and their texts when the pages are cut.
        const ExprContext c = at(firstRow, -1);
        const auto pageBand = [&](const QList<BandItem> &band) {
            QList<BandItem> visible;
            for (BandItem item : band) {
                if (!shown(item.condition, c))
                    continue;
                // `item` is a copy, so pieces can be removed without touching the definition,
                // which later fills use again.
                item.pieces.removeIf([&](const TextPiece &p) { return !shown(p.condition, c); });
                QList<ShapeDef> shapes;
                for (ShapeDef s : std::as_const(item.shapes)) {
                    if (!shown(s.condition, c))
                        continue;
                    if (s.kind == ShapeDef::Image) {
                        const QString file = imageFile(s.text, c);
                        if (file.isEmpty())
                            continue;
                        // The template is replaced by one fixed segment with the file's full path,
                        // so resolving it later gives that path and needs no data.
                        s.text.segments = {{false, file, QString()}};
                    } else if (s.kind == ShapeDef::Barcode) {
                        const QString value = text(s.text, c).trimmed();
                        if (value.isEmpty())
                            continue;
                        s.text.segments = {{false, value, QString()}};
                    }
                    shapes.append(s);
                }
                item.shapes = shapes;
                visible.append(item);
            }
            return visible;
        };
        out.pageHeader = pageBand(def.pageHeader);
        out.pageFooter = pageBand(def.pageFooter);
        // The values for the page bands' texts, under lower-case names. An insert replaces an
        // earlier one with the same name, so the order decides: a formula wins over a field, and a
        // field over a special name.
        QVariantMap values;
        values.insert(QStringLiteral("reporttext1"), reportText(1));
        values.insert(QStringLiteral("reporttext2"), reportText(2));
        values.insert(QStringLiteral("printdate"), now);
        values.insert(QStringLiteral("printtime"), now);
        values.insert(QStringLiteral("recordcount"), rowCount);
        for (size_t k = 0; k < m_fields.size(); ++k)
            values.insert(QLatin1Char('@') + bare(m_fields[k]->name()).toLower(),
                          parameters.at(qsizetype(k)));
        // Without rows the fields are still entered, each as null, so that their names are known.
        const QVariantList *first = firstRow >= 0 ? &d.rows.first() : nullptr;
        for (const QString &field : d.fields)
            values.insert(field.toLower(), d.value(first, field));
        for (const FormulaDef &f : def.formulas)
            values.insert(f.name.toLower(), evaluate(f.expression, c));
        out.pageValues = values;
    }
    return rowCount;
}

const ReportOutput &Report::output()
{
    Report &r = root();
    // A subreport has no output of its own, so asking one gives the output of the whole report.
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
        Fill fill{out, Clock::now(), {}};
        // The result is stored only after build has come through. If it throws, nothing is cached
        // and the next call fills the report again.
        build(fill, body, true, nullptr);
        out.body = std::move(body);
        m_output = std::move(out);
    }
    return *m_output;
}

// Fills the report on the given connection, which is used for this call only. If output is already
// cached, it is kept and the connection is not used.
void Report::fill(Connection &conn)
{
    Report &r = root();
    r.m_filling = &conn;
    try {
        r.output();
    } catch (...) {
        // The connection belongs to the caller, so it is forgotten on failure as well as on
        // success; otherwise later fills would use a pointer that may no longer be valid.
        r.m_filling = nullptr;
        throw;
    }
    r.m_filling = nullptr;
}

const PaginatedReport &Report::pages()
{
    Report &r = root();
    if (&r != this)
        return r.pages();
    // output() fills the report first if needed. The pages are then kept until changed() drops
    // them, and a reference returned here is good only until then.
    if (!m_pages)
        m_pages = paginate(output());
    return *m_pages;
}
