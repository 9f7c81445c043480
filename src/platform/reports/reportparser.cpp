#include "platform/reports/reportparser.h"

#include "platform/reports/reportformat.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace
{

// The file as a small tree, so that each element can be checked with its line at hand.
struct Node {
    QString name;
    QHash<QString, QString> attrs;
    QString text;
    QList<Node> children;
    qint64 line = 0;
};

class Parser
{
public:
    explicit Parser(QString path) : m_path(std::move(path)) {}

    std::shared_ptr<const ReportDefinition> parse(const QString &text);

private:
    [[noreturn]] void fail(qint64 line, const QString &problem) const
    {
        throw ReportError(
            QStringLiteral("Report file \"%1\", line %2: %3").arg(m_path).arg(line).arg(problem));
    }

    Node readTree(const QString &text) const;
    void checkAttributes(const Node &n, const QStringList &allowed) const;
    void readReport(const Node &n, ReportDefinition &def, bool isSubreport);
    void readParameter(const Node &n, ReportDefinition &def);
    void readColumns(const Node &n, ReportDefinition &def);
    void readGroup(const Node &n, ReportDefinition &def);
    QList<BandItem> readBand(const Node &n, ReportDefinition &def, bool pageBand, bool footer,
                             bool isSubreport);
    TextTemplate readTemplate(const QString &text, qint64 line, const ReportDefinition &def,
                              bool pageBand) const;
    Qt::Alignment readAlign(const Node &n) const;
    TextStyle readStyle(const Node &n) const;
    double readNumber(const Node &n, const QString &attr, double def, double min, double max) const;
    void checkQuery(const Node &n, const ReportDefinition &def) const;

    QString m_path;
};

Node Parser::readTree(const QString &text) const
{
    QXmlStreamReader xml(text);
    QList<Node> stack;
    Node root;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            Node n;
            n.name = xml.name().toString();
            n.line = xml.lineNumber();
            for (const QXmlStreamAttribute &a : xml.attributes())
                n.attrs.insert(a.name().toString(), a.value().toString());
            stack.append(std::move(n));
        } else if (xml.isEndElement()) {
            Node n = stack.takeLast();
            if (stack.isEmpty()) {
                root = std::move(n);
                haveRoot = true;
            } else {
                stack.last().children.append(std::move(n));
            }
        } else if (xml.isCharacters() && !stack.isEmpty()) {
            stack.last().text += xml.text();
        }
    }
    if (xml.hasError())
        throw ReportError(QStringLiteral("Report file \"%1\" is not valid XML: %2 (line %3, "
                                         "column %4)")
                              .arg(m_path, xml.errorString())
                              .arg(xml.lineNumber())
                              .arg(xml.columnNumber()));
    if (!haveRoot)
        throw ReportError(QStringLiteral("Report file \"%1\" is empty.").arg(m_path));
    return root;
}

void Parser::checkAttributes(const Node &n, const QStringList &allowed) const
{
    for (auto it = n.attrs.cbegin(); it != n.attrs.cend(); ++it) {
        if (!allowed.contains(it.key()))
            fail(n.line, QStringLiteral("<%1> has no attribute \"%2\".").arg(n.name, it.key()));
    }
}

std::shared_ptr<const ReportDefinition> Parser::parse(const QString &text)
{
    const Node root = readTree(text);
    if (root.name != QLatin1String("report"))
        fail(root.line,
             QStringLiteral("the outermost element must be <report>, not <%1>.").arg(root.name));
    auto def = std::make_shared<ReportDefinition>();
    def->filePath = m_path;
    def->name = QFileInfo(m_path).completeBaseName();
    checkAttributes(root, {QStringLiteral("page"), QStringLiteral("orientation"),
                           QStringLiteral("margin"), QStringLiteral("fontSize")});
    const QString page = root.attrs.value(QStringLiteral("page"), QStringLiteral("A4")).toLower();
    static const QHash<QString, QPageSize::PageSizeId> sizes{
        {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("letter"), QPageSize::Letter},
        {QStringLiteral("legal"), QPageSize::Legal},
        {QStringLiteral("folio"), QPageSize::Folio},
        {QStringLiteral("a5"), QPageSize::A5}};
    if (!sizes.contains(page))
        fail(root.line,
             QStringLiteral("unknown page size \"%1\" (A4, A5, Letter, Legal, Folio).").arg(page));
    def->pageSize = sizes.value(page);
    const QString orientation =
        root.attrs.value(QStringLiteral("orientation"), QStringLiteral("portrait")).toLower();
    if (orientation == QLatin1String("landscape"))
        def->orientation = QPageLayout::Landscape;
    else if (orientation != QLatin1String("portrait"))
        fail(root.line, QStringLiteral("orientation must be portrait or landscape."));
    const double margin = readNumber(root, QStringLiteral("margin"), 36, 0, 144);
    def->margins = QMarginsF(margin, margin, margin, margin);
    def->fontSize = readNumber(root, QStringLiteral("fontSize"), 9, 5, 20);
    readReport(root, *def, false);
    return def;
}

void Parser::readReport(const Node &n, ReportDefinition &def, bool isSubreport)
{
    // Parameters and columns first: the other parts refer to them.
    const Node *query = nullptr;
    for (const Node &c : n.children) {
        if (c.name == QLatin1String("parameter"))
            readParameter(c, def);
        else if (c.name == QLatin1String("columns"))
            readColumns(c, def);
        else if (c.name == QLatin1String("query")) {
            if (query)
                fail(c.line, QStringLiteral("a report has one <query>."));
            query = &c;
        }
    }
    if (query) {
        checkAttributes(*query, {QStringLiteral("procedure")});
        def.procedure = query->attrs.value(QStringLiteral("procedure")).trimmed();
        def.query = query->text.trimmed();
        if (query->attrs.contains(QStringLiteral("procedure")) &&
            (def.procedure.isEmpty() || !def.query.isEmpty()))
            fail(query->line,
                 QStringLiteral("a <query> names a procedure or holds SQL, not both."));
        if (def.procedure.isEmpty() && def.query.isEmpty())
            fail(query->line, QStringLiteral("the <query> is empty."));
        checkQuery(*query, def);
    }
    QSet<QString> seen;
    for (const Node &c : n.children) {
        const bool once =
            c.name == QLatin1String("reportHeader") || c.name == QLatin1String("pageHeader") ||
            c.name == QLatin1String("reportFooter") || c.name == QLatin1String("pageFooter") ||
            c.name == QLatin1String("columns");
        if (once && seen.contains(c.name))
            fail(c.line, QStringLiteral("a report has one <%1>.").arg(c.name));
        seen.insert(c.name);
        if (c.name == QLatin1String("parameter") || c.name == QLatin1String("columns") ||
            c.name == QLatin1String("query"))
            continue;
        if (c.name == QLatin1String("group"))
            readGroup(c, def);
        else if (c.name == QLatin1String("reportHeader"))
            def.reportHeader = readBand(c, def, false, false, isSubreport);
        else if (c.name == QLatin1String("reportFooter"))
            def.reportFooter = readBand(c, def, false, true, isSubreport);
        else if (!isSubreport && c.name == QLatin1String("pageHeader"))
            def.pageHeader = readBand(c, def, true, false, isSubreport);
        else if (!isSubreport && c.name == QLatin1String("pageFooter"))
            def.pageFooter = readBand(c, def, true, false, isSubreport);
        else
            fail(c.line, QStringLiteral("<%1> is not allowed in <%2>.").arg(c.name, n.name));
    }
    if (!def.columns.isEmpty() && def.query.isEmpty() && def.procedure.isEmpty())
        fail(n.line, QStringLiteral("columns need a <query> that gives their rows."));
    if (!def.groups.isEmpty() && def.columns.isEmpty())
        fail(n.line, QStringLiteral("groups need <columns>."));
}

void Parser::readParameter(const Node &n, ReportDefinition &def)
{
    checkAttributes(n, {QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("default")});
    ParameterDef p;
    p.name = n.attrs.value(QStringLiteral("name"));
    static const QRegularExpression valid(QStringLiteral("^@?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(p.name).hasMatch())
        fail(n.line, QStringLiteral("a parameter needs a name of letters, digits and \"_\" "
                                    "(\"@\" first is allowed), not \"%1\".")
                         .arg(p.name));
    // "@X" and "X" would both be ":X" in the query.
    const auto bareName = [](const QString &name) {
        return name.startsWith(QLatin1Char('@')) ? name.mid(1) : name;
    };
    for (const ParameterDef &other : std::as_const(def.parameters)) {
        if (bareName(other.name).compare(bareName(p.name), Qt::CaseInsensitive) == 0)
            fail(n.line, QStringLiteral("the parameter \"%1\" is declared twice.").arg(p.name));
    }
    static const QHash<QString, ValueType> types{{QStringLiteral("text"), ValueType::Text},
                                                 {QStringLiteral("number"), ValueType::Number},
                                                 {QStringLiteral("currency"), ValueType::Currency},
                                                 {QStringLiteral("boolean"), ValueType::Boolean},
                                                 {QStringLiteral("date"), ValueType::Date},
                                                 {QStringLiteral("time"), ValueType::Time},
                                                 {QStringLiteral("datetime"), ValueType::DateTime}};
    const QString type = n.attrs.value(QStringLiteral("type"), QStringLiteral("text")).toLower();
    if (!types.contains(type))
        fail(n.line, QStringLiteral("unknown parameter type \"%1\" (text, number, currency, "
                                    "boolean, date, time, datetime).")
                         .arg(type));
    p.type = types.value(type);
    if (n.attrs.contains(QStringLiteral("default"))) {
        p.hasDefault = true;
        p.defaultText = n.attrs.value(QStringLiteral("default"));
        if (!parameterDefault(p).isValid())
            fail(n.line, QStringLiteral("the default \"%1\" does not suit a %2 parameter.")
                             .arg(p.defaultText, type));
    }
    def.parameters.append(p);
}

void Parser::readColumns(const Node &n, ReportDefinition &def)
{
    checkAttributes(n, {});
    for (const Node &c : n.children) {
        if (c.name != QLatin1String("column"))
            fail(c.line, QStringLiteral("<columns> holds only <column> elements."));
        checkAttributes(c,
                        {QStringLiteral("field"), QStringLiteral("heading"),
                         QStringLiteral("width"), QStringLiteral("align"), QStringLiteral("format"),
                         QStringLiteral("total"), QStringLiteral("type")});
        ColumnDef col;
        col.field = c.attrs.value(QStringLiteral("field")).trimmed();
        if (col.field.isEmpty())
            fail(c.line, QStringLiteral("a column needs a field."));
        col.heading = c.attrs.value(QStringLiteral("heading"));
        col.width = readNumber(c, QStringLiteral("width"), 1, 0.01, 1000);
        col.format = c.attrs.value(QStringLiteral("format"));
        const QString total = c.attrs.value(QStringLiteral("total")).toLower();
        if (total == QLatin1String("sum"))
            col.total = ColumnTotal::Sum;
        else if (total == QLatin1String("count"))
            col.total = ColumnTotal::Count;
        else if (!total.isEmpty())
            fail(c.line, QStringLiteral("total must be sum or count."));
        const QString type = c.attrs.value(QStringLiteral("type")).toLower();
        if (type == QLatin1String("text"))
            col.kind = ColumnKind::Text;
        else if (type == QLatin1String("number"))
            col.kind = ColumnKind::Number;
        else if (type == QLatin1String("date"))
            col.kind = ColumnKind::Date;
        else if (!type.isEmpty())
            fail(c.line, QStringLiteral("type must be text, number or date."));
        const bool numeric = col.kind == ColumnKind::Number ||
                             (col.kind == ColumnKind::Auto && isNumberFormat(col.format)) ||
                             col.total == ColumnTotal::Sum;
        col.align = c.attrs.contains(QStringLiteral("align"))
                        ? readAlign(c)
                        : (numeric ? Qt::AlignRight : Qt::AlignLeft);
        def.columns.append(col);
    }
    if (def.columns.isEmpty())
        fail(n.line, QStringLiteral("<columns> needs at least one <column>."));
}

void Parser::readGroup(const Node &n, ReportDefinition &def)
{
    checkAttributes(n,
                    {QStringLiteral("field"), QStringLiteral("header"), QStringLiteral("footer")});
    GroupDef g;
    g.field = n.attrs.value(QStringLiteral("field")).trimmed();
    if (g.field.isEmpty())
        fail(n.line, QStringLiteral("a group needs a field."));
    g.header = readTemplate(
        n.attrs.value(QStringLiteral("header"), QLatin1Char('{') + g.field + QLatin1Char('}')),
        n.line, def, false);
    g.footer = readTemplate(n.attrs.value(QStringLiteral("footer")), n.line, def, false);
    if (!n.children.isEmpty())
        fail(n.line, QStringLiteral("<group> has no elements inside."));
    def.groups.append(g);
}

QList<BandItem> Parser::readBand(const Node &n, ReportDefinition &def, bool pageBand, bool footer,
                                 bool isSubreport)
{
    checkAttributes(n, {});
    QList<BandItem> items;
    const auto readLine = [&](const Node &t) {
        checkAttributes(t, {QStringLiteral("align"), QStringLiteral("style")});
        if (!t.children.isEmpty())
            fail(t.line, QStringLiteral("<text> holds text only."));
        return TextPiece{readTemplate(t.text.trimmed(), t.line, def, pageBand), readAlign(t)};
    };
    for (const Node &c : n.children) {
        BandItem item;
        if (c.name == QLatin1String("text")) {
            item.kind = BandItem::Line;
            item.style = readStyle(c);
            item.pieces.append(readLine(c));
        } else if (c.name == QLatin1String("line")) {
            checkAttributes(c, {QStringLiteral("style")});
            item.kind = BandItem::Line;
            item.style = readStyle(c);
            for (const Node &t : c.children) {
                if (t.name != QLatin1String("text"))
                    fail(t.line, QStringLiteral("<line> holds only <text> elements."));
                if (t.attrs.contains(QStringLiteral("style")))
                    fail(t.line, QStringLiteral("inside <line> the style belongs to the <line>."));
                item.pieces.append(readLine(t));
            }
            if (item.pieces.isEmpty())
                fail(c.line, QStringLiteral("<line> needs at least one <text>."));
        } else if (c.name == QLatin1String("gap")) {
            checkAttributes(c, {QStringLiteral("height")});
            item.kind = BandItem::Gap;
            item.gap = readNumber(c, QStringLiteral("height"), 6, 0, 400);
        } else if (c.name == QLatin1String("totals") && footer) {
            checkAttributes(c, {QStringLiteral("label")});
            if (def.columns.isEmpty())
                fail(c.line, QStringLiteral("<totals> needs <columns>."));
            item.kind = BandItem::Totals;
            item.label = readTemplate(c.attrs.value(QStringLiteral("label")), c.line, def, false);
        } else if (c.name == QLatin1String("subreport") && !pageBand && !isSubreport) {
            checkAttributes(c, {QStringLiteral("name")});
            auto sub = std::make_shared<ReportDefinition>();
            sub->filePath = def.filePath;
            sub->name = c.attrs.value(QStringLiteral("name"));
            if (sub->name.trimmed().isEmpty())
                fail(c.line, QStringLiteral("a subreport needs a name."));
            sub->fontSize = def.fontSize;
            readReport(c, *sub, true);
            item.kind = BandItem::Subreport;
            item.subreport = int(def.subreports.size());
            def.subreports.append(sub);
        } else {
            fail(c.line, QStringLiteral("<%1> is not allowed in <%2>.").arg(c.name, n.name));
        }
        items.append(item);
    }
    return items;
}

TextTemplate Parser::readTemplate(const QString &text, qint64 line, const ReportDefinition &def,
                                  bool pageBand) const
{
    TextTemplate t;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            t.segments.append({false, literal, QString()});
        literal.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // "{{" and "}}" stand for the braces themselves.
        if ((ch == QLatin1Char('{') || ch == QLatin1Char('}')) && i + 1 < text.size() &&
            text.at(i + 1) == ch) {
            literal += ch;
            ++i;
            continue;
        }
        if (ch == QLatin1Char('}'))
            fail(line, QStringLiteral("a \"}\" without its \"{\" in \"%1\".").arg(text));
        if (ch != QLatin1Char('{')) {
            literal += ch;
            continue;
        }
        const int end = int(text.indexOf(QLatin1Char('}'), i));
        if (end < 0)
            fail(line, QStringLiteral("a \"{\" without its \"}\" in \"%1\".").arg(text));
        const QString inner = text.mid(i + 1, end - i - 1);
        const int colon = int(inner.indexOf(QLatin1Char(':')));
        const QString name = (colon < 0 ? inner : inner.left(colon)).trimmed();
        const QString format = colon < 0 ? QString() : inner.mid(colon + 1);
        if (name.isEmpty())
            fail(line, QStringLiteral("an empty placeholder in \"%1\".").arg(text));
        if (name.startsWith(QLatin1Char('@'))) {
            // {@X} shows the parameter declared as "@X" or "X".
            bool known = false;
            for (const ParameterDef &p : def.parameters) {
                const QString bare = p.name.startsWith(QLatin1Char('@')) ? p.name.mid(1) : p.name;
                known = known || bare.compare(name.mid(1), Qt::CaseInsensitive) == 0;
            }
            if (!known)
                fail(line, QStringLiteral("{%1} names no declared parameter.").arg(name));
        } else if (!pageBand &&
                   (name.compare(QLatin1String("PageNumber"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0)) {
            fail(line, QStringLiteral("{%1} belongs in the page header or page footer.").arg(name));
        }
        flush();
        t.segments.append({true, name, format});
        i = end;
    }
    flush();
    return t;
}

Qt::Alignment Parser::readAlign(const Node &n) const
{
    const QString a = n.attrs.value(QStringLiteral("align"), QStringLiteral("left")).toLower();
    if (a == QLatin1String("left"))
        return Qt::AlignLeft;
    if (a == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (a == QLatin1String("right"))
        return Qt::AlignRight;
    fail(n.line, QStringLiteral("align must be left, center or right."));
}

TextStyle Parser::readStyle(const Node &n) const
{
    const QString s = n.attrs.value(QStringLiteral("style"), QStringLiteral("normal")).toLower();
    if (s == QLatin1String("normal"))
        return TextStyle::Normal;
    if (s == QLatin1String("bold"))
        return TextStyle::Bold;
    if (s == QLatin1String("title"))
        return TextStyle::Title;
    if (s == QLatin1String("heading"))
        return TextStyle::Heading;
    if (s == QLatin1String("small"))
        return TextStyle::Small;
    fail(n.line, QStringLiteral("style must be normal, bold, title, heading or small."));
}

double Parser::readNumber(const Node &n, const QString &attr, double def, double min,
                          double max) const
{
    if (!n.attrs.contains(attr))
        return def;
    bool ok = false;
    const double v = n.attrs.value(attr).toDouble(&ok);
    if (!ok || v < min || v > max)
        fail(n.line,
             QStringLiteral("%1 must be a number from %2 to %3.").arg(attr).arg(min).arg(max));
    return v;
}

void Parser::checkQuery(const Node &n, const ReportDefinition &def) const
{
    for (const SqlParameterRef &ref : scanSqlParameters(def.query)) {
        bool known = false;
        for (const ParameterDef &p : def.parameters) {
            QString bare = p.name;
            if (bare.startsWith(QLatin1Char('@')))
                bare.remove(0, 1);
            known = known || bare.compare(ref.name, Qt::CaseInsensitive) == 0;
        }
        if (!known)
            fail(n.line,
                 QStringLiteral("the query's :%1 names no declared parameter.").arg(ref.name));
    }
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

std::shared_ptr<const ReportDefinition> parseReportText(const QString &text, const QString &path)
{
    return Parser(path).parse(text);
}

std::shared_ptr<const ReportDefinition> parseReportFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Report file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    return parseReportText(QString::fromUtf8(f.readAll()), path);
}

bool isSpecialPlaceholder(const QString &name)
{
    static const QStringList names{QStringLiteral("ReportText1"), QStringLiteral("ReportText2"),
                                   QStringLiteral("PrintDate"),   QStringLiteral("PrintTime"),
                                   QStringLiteral("PageNumber"),  QStringLiteral("PageCount"),
                                   QStringLiteral("RecordCount")};
    return names.contains(name, Qt::CaseInsensitive);
}

QList<SqlParameterRef> scanSqlParameters(const QString &sql)
{
    QList<SqlParameterRef> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside continues the literal.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(sql.at(i + 1))) {
                int j = i + 1;
                while (j < n && isIdentChar(sql.at(j)))
                    ++j;
                out.append({i, j - i, sql.mid(i + 1, j - i - 1)});
                i = j;
                continue;
            }
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}
