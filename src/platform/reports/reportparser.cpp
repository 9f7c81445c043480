/*
 * Turns the XML text of a report into a ReportDefinition, or throws a ReportError naming the file
 * at the first problem found. The text becomes a tree of Nodes, which is then walked while one
 * definition is filled in place. Parameters, columns, formulas and the query are read before the
 * bands, which refer to them. Expressions are parsed where they stand, collected in one list and
 * referred to by index; the names in them are checked last, when the whole report is known. A
 * subreport takes the same path into a definition of its own.
 */
#include "platform/reports/reportparser.h"

#include "platform/reports/reportformat.h"
#include "platform/reports/reportoutput.h"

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
    // Keyed by the local name, without a namespace prefix. Keys keep their case, so "Width" is not
    // found as "width".
    QHash<QString, QString> attrs;
    // The character runs directly inside the element, joined together; text within a child belongs
    // to the child. White space is kept here, so the code that uses it trims.
    QString text;
    QList<Node> children;
    qint64 line = 0;
};

// The path is the one thing an instance holds. The definition being built is passed from method to
// method instead, because a subreport is read by the same methods into a second definition while
// the outer one is still unfinished.
class Parser
{
public:
    explicit Parser(QString path) : m_path(std::move(path)) {}

    std::shared_ptr<const ReportDefinition> parse(const QString &text);

private:
    // Being noreturn lets the readers below end in a call to fail() without a return value after
    // it, and lets code after a failed check rely on the check having held.
    [[noreturn]] void fail(qint64 line, const QString &problem) const
    {
        throw ReportError(
            QStringLiteral("Report file \"%1\", line %2: %3").arg(m_path).arg(line).arg(problem));
    }

    Node readTree(const QString &text) const;
    void checkAttributes(const Node &n, const QStringList &allowed) const;
    void readReport(const Node &n, ReportDefinition &def, bool isSubreport);
    void readParameter(const Node &n, ReportDefinition &def, bool isSubreport);
    void readColumns(const Node &n, ReportDefinition &def);
    void readGroup(const Node &n, ReportDefinition &def, bool isSubreport);
    void readFormula(const Node &n, ReportDefinition &def);
    QList<BandItem> readBand(const Node &n, ReportDefinition &def, bool pageBand, bool footer,
                             bool isSubreport);
    void readSection(const Node &n, ReportDefinition &def, bool pageBand, BandItem &item);
    int readCondition(const Node &n, ReportDefinition &def);
    int compile(const QString &text, qint64 line, ReportDefinition &def) const;
    void checkExpressions(ReportDefinition &def) const;
    bool readBool(const Node &n, const QString &attr, bool def) const;
    TextTemplate readTemplate(const QString &text, qint64 line, const ReportDefinition &def,
                              bool pageBand) const;
    Qt::Alignment readAlign(const Node &n) const;
    TextStyle readStyle(const Node &n) const;
    double readNumber(const Node &n, const QString &attr, double def, double min, double max) const;
    void checkQuery(const Node &n, const ReportDefinition &def) const;

    // Goes into the error messages and the definition; the parser does not open it.
    QString m_path;
};

// Keeps the open elements on a stack, innermost last. A start tag pushes a Node, text goes to the
// top one, and an end tag pops it and moves it into its parent. For <a><b/></a> the stack grows to
// a, b; b moves into a, then a leaves an empty stack and so becomes the root.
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
            // Taken straight after the start tag was read, before the reader moves on to the
            // content, so that messages point at the tag.
            n.line = xml.lineNumber();
            for (const QXmlStreamAttribute &a : xml.attributes())
                n.attrs.insert(a.name().toString(), a.value().toString());
            stack.append(std::move(n));
        } else if (xml.isEndElement()) {
            // The stack cannot be empty here: the reader reports an end tag without its start tag
            // as an error, not as an end element.
            Node n = stack.takeLast();
            if (stack.isEmpty()) {
                root = std::move(n);
                haveRoot = true;
            } else {
                stack.last().children.append(std::move(n));
            }
        } else if (xml.isCharacters() && !stack.isEmpty()) {
            // Appends because the reader may deliver one text in several pieces, for instance
            // around a comment or a child element. Characters outside the root find an empty stack
            // and are dropped.
            stack.last().text += xml.text();
        }
    }
    // Tested after the loop because atEnd() also turns true on an error. The tree may then be half
    // built, so it must not be used.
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

// Refuses the first attribute that is not in the list, so a misspelt one is reported rather than
// ignored. The hash has no fixed order: if an element has two unknown attributes, either may be
// the one named.
void Parser::checkAttributes(const Node &n, const QStringList &allowed) const
{
    for (auto it = n.attrs.cbegin(); it != n.attrs.cend(); ++it) {
        if (!allowed.contains(it.key()))
            fail(n.line, QStringLiteral("<%1> has no attribute \"%2\".").arg(n.name, it.key()));
    }
}

// Handles what belongs to the outermost element alone, the page set-up, and leaves the contents to
// readReport(), which subreports share.
std::shared_ptr<const ReportDefinition> Parser::parse(const QString &text)
{
    const Node root = readTree(text);
    if (root.name != QLatin1String("report"))
        fail(root.line,
             QStringLiteral("the outermost element must be <report>, not <%1>.").arg(root.name));
    auto def = std::make_shared<ReportDefinition>();
    def->filePath = m_path;
    // Cuts off the last suffix only: "sales.monthly.xml" gives "sales.monthly".
    def->name = QFileInfo(m_path).completeBaseName();
    checkAttributes(root, {QStringLiteral("page"), QStringLiteral("orientation"),
                           QStringLiteral("margin"), QStringLiteral("fontSize")});
    // Lower-cased to match the keys of the table below, so "A4", "a4" and a missing attribute all
    // give the same size.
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
    // Must be set before readReport(): sections work out the height of a text from it, and
    // subreports copy it.
    def->fontSize = readNumber(root, QStringLiteral("fontSize"), 9, 5, 20);
    readReport(root, *def, false);
    return def;
}

// Goes over the children twice. The first pass takes the declarations, so the order of elements in
// the file does not matter to the bands, which are read in the second pass. Runs for the outer
// report and for each subreport; the latter may not have a page header or page footer, and those
// fall through to the "not allowed" error.
void Parser::readReport(const Node &n, ReportDefinition &def, bool isSubreport)
{
    // Parameters and columns first: the other parts refer to them.
    const Node *query = nullptr;
    for (const Node &c : n.children) {
        if (c.name == QLatin1String("parameter"))
            readParameter(c, def, isSubreport);
        else if (c.name == QLatin1String("formula"))
            readFormula(c, def);
        else if (c.name == QLatin1String("columns"))
            readColumns(c, def);
        else if (c.name == QLatin1String("query")) {
            if (query)
                fail(c.line, QStringLiteral("a report has one <query>."));
            // Just remembered for now, as parameters may still follow it. The pointer stays good
            // because the children of n do not change during the walk.
            query = &c;
        }
    }
    // A report without a <query> is accepted; the checks further down then refuse a <detail> or
    // columns in it.
    if (query) {
        checkAttributes(*query, {QStringLiteral("procedure")});
        def.procedure = query->attrs.value(QStringLiteral("procedure")).trimmed();
        def.query = query->text.trimmed();
        // Testing for the attribute itself, not its value, also catches procedure="" next to SQL
        // text. A procedure name together with text is refused by the second half.
        if (query->attrs.contains(QStringLiteral("procedure")) &&
            (def.procedure.isEmpty() || !def.query.isEmpty()))
            fail(query->line,
                 QStringLiteral("a <query> names a procedure or holds SQL, not both."));
        if (def.procedure.isEmpty() && def.query.isEmpty())
            fail(query->line, QStringLiteral("the <query> is empty."));
        // For a procedure the query text is empty, so this finds nothing to check.
        checkQuery(*query, def);
    }
    QSet<QString> seen;
    for (const Node &c : n.children) {
        // Elements that may stand once. A <group> may be repeated, and the order of the groups in
        // the file becomes their order in def.groups, which is the level that sums refer to. A
        // second <query> was already refused in the first pass.
        const bool once =
            c.name == QLatin1String("reportHeader") || c.name == QLatin1String("pageHeader") ||
            c.name == QLatin1String("reportFooter") || c.name == QLatin1String("pageFooter") ||
            c.name == QLatin1String("columns") || c.name == QLatin1String("detail");
        if (once && seen.contains(c.name))
            fail(c.line, QStringLiteral("a report has one <%1>.").arg(c.name));
        seen.insert(c.name);
        // Already read in the first pass. They still go through the test above, which is where a
        // second <columns> is caught.
        if (c.name == QLatin1String("parameter") || c.name == QLatin1String("columns") ||
            c.name == QLatin1String("query") || c.name == QLatin1String("formula"))
            continue;
        if (c.name == QLatin1String("group"))
            readGroup(c, def, isSubreport);
        else if (c.name == QLatin1String("detail")) {
            if (def.query.isEmpty() && def.procedure.isEmpty())
                fail(c.line, QStringLiteral("<detail> is not allowed without a <query> that gives "
                                            "its rows."));
            def.detail = readBand(c, def, false, false, isSubreport);
        } else if (c.name == QLatin1String("reportHeader"))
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
    // These two checks wait until the end because columns, query, groups and detail may come in
    // any order.
    if (!def.columns.isEmpty() && def.query.isEmpty() && def.procedure.isEmpty())
        fail(n.line, QStringLiteral("columns need a <query> that gives their rows."));
    if (!def.groups.isEmpty() && def.columns.isEmpty() && def.detail.isEmpty())
        fail(n.line, QStringLiteral("groups need <columns> or a <detail>."));
    // Has to come last: it looks up parameters, formulas and groups, and sees the expressions of
    // the bands as well as those of the declarations. For a subreport it runs on the subreport's
    // own definition, so its expressions cannot name the outer report's parameters.
    checkExpressions(def);
}

// Checks and appends one parameter. In a subreport it may also carry a "value", the text of an
// expression that feeds it from the outer report's row. That text is just stored here; readBand()
// compiles it, because it belongs to the outer definition.
void Parser::readParameter(const Node &n, ReportDefinition &def, bool isSubreport)
{
    QStringList allowed{QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("default")};
    if (isSubreport)
        allowed << QStringLiteral("value");
    checkAttributes(n, allowed);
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
    // Compared without "@" and without regard to case, as the query, the templates and the
    // expressions look names up in the same way. "@From" after "from" is therefore a duplicate.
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
    // Asks whether the attribute is there, not whether it has text, so default="" counts as a
    // default and must pass the same test.
    if (n.attrs.contains(QStringLiteral("default"))) {
        p.hasDefault = true;
        p.defaultText = n.attrs.value(QStringLiteral("default"));
        // Needs the type and the default text to be set already, since it converts the one to the
        // other. An invalid result means the text does not fit the type.
        if (!parameterDefault(p).isValid())
            fail(n.line, QStringLiteral("the default \"%1\" does not suit a %2 parameter.")
                             .arg(p.defaultText, type));
    }
    if (n.attrs.contains(QStringLiteral("value"))) {
        p.linkText = n.attrs.value(QStringLiteral("value"));
        // Doubles as the mark that a value was given: lines count from 1, so 0 means there is
        // none. An empty value="" is thereby still told apart from a missing one.
        p.linkLine = n.line;
    }
    def.parameters.append(p);
}

// Reads the table's own settings and then its columns in file order. Conditions become indexes
// into def.expressions; their names are not checked until checkExpressions().
void Parser::readColumns(const Node &n, ReportDefinition &def)
{
    checkAttributes(n, {QStringLiteral("ruled"), QStringLiteral("if")});
    def.ruled = readBool(n, QStringLiteral("ruled"), false);
    def.columnsCondition = readCondition(n, def);
    for (const Node &c : n.children) {
        if (c.name != QLatin1String("column"))
            fail(c.line, QStringLiteral("<columns> holds only <column> elements."));
        checkAttributes(c, {QStringLiteral("field"), QStringLiteral("heading"),
                            QStringLiteral("width"), QStringLiteral("align"),
                            QStringLiteral("format"), QStringLiteral("total"),
                            QStringLiteral("type"), QStringLiteral("wrap"), QStringLiteral("if")});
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
        // Picks the default alignment. A number format counts only while no type is given, so
        // type="text" with a number format stays left. total="sum" makes the column numeric
        // whatever its type, while total="count" does not.
        const bool numeric = col.kind == ColumnKind::Number ||
                             (col.kind == ColumnKind::Auto && isNumberFormat(col.format)) ||
                             col.total == ColumnTotal::Sum;
        // An align attribute wins over the derived side, even if it repeats "left" for a number
        // column.
        col.align = c.attrs.contains(QStringLiteral("align"))
                        ? readAlign(c)
                        : (numeric ? Qt::AlignRight : Qt::AlignLeft);
        col.wrap = readBool(c, QStringLiteral("wrap"), false);
        col.condition = readCondition(c, def);
        def.columns.append(col);
    }
    if (def.columns.isEmpty())
        fail(n.line, QStringLiteral("<columns> needs at least one <column>."));
}

// Reads one group with its header and footer texts and its optional bands. Groups are not nested
// in the file: <group> accepts the two band elements and nothing else, so inner groups follow
// outer ones as siblings.
void Parser::readGroup(const Node &n, ReportDefinition &def, bool isSubreport)
{
    checkAttributes(n, {QStringLiteral("field"), QStringLiteral("header"), QStringLiteral("footer"),
                        QStringLiteral("pageBreak"), QStringLiteral("keepTogether")});
    GroupDef g;
    g.field = n.attrs.value(QStringLiteral("field")).trimmed();
    if (g.field.isEmpty())
        fail(n.line, QStringLiteral("a group needs a field."));
    // Without a header attribute the group shows its own field: field="City" gives the template
    // "{City}". An empty header="" is kept as an empty text, because the default applies only when
    // the attribute is missing. The footer has no such default.
    g.header = readTemplate(
        n.attrs.value(QStringLiteral("header"), QLatin1Char('{') + g.field + QLatin1Char('}')),
        n.line, def, false);
    g.footer = readTemplate(n.attrs.value(QStringLiteral("footer")), n.line, def, false);
    const QString pageBreak = n.attrs.value(QStringLiteral("pageBreak")).toLower();
    if (pageBreak == QLatin1String("before"))
        g.pageBreak = GroupDef::Before;
    else if (pageBreak == QLatin1String("after"))
        g.pageBreak = GroupDef::After;
    else if (!pageBreak.isEmpty() && pageBreak != QLatin1String("none"))
        fail(n.line, QStringLiteral("pageBreak must be before, after or none."));
    g.keepTogether = readBool(n, QStringLiteral("keepTogether"), false);
    // Appended first, so that the group's own bands may sum over it.
    const int index = int(def.groups.size());
    def.groups.append(g);
    bool header = false;
    bool footer = false;
    for (const Node &c : n.children) {
        // A reference, so that setting it marks the right flag. Names other than the two bands
        // also land on the footer flag, but the test below refuses them before it is changed.
        bool &seen = c.name == QLatin1String("groupHeader") ? header : footer;
        if ((c.name != QLatin1String("groupHeader") && c.name != QLatin1String("groupFooter")) ||
            seen)
            fail(c.line, QStringLiteral("<group> holds one <groupHeader> and one <groupFooter>."));
        seen = true;
        QList<BandItem> band = readBand(c, def, false, false, isSubreport);
        // Written through the index, as the list holds its own copy of g and later changes to g
        // would not reach it.
        if (c.name == QLatin1String("groupHeader"))
            def.groups[index].headerBand = band;
        else
            def.groups[index].footerBand = band;
    }
}

// Checks the name and parses the expression. Other formulas named in it need not be declared yet;
// circles and misplaced sums are found in checkExpressions().
void Parser::readFormula(const Node &n, ReportDefinition &def)
{
    checkAttributes(n, {QStringLiteral("name")});
    FormulaDef f;
    f.name = n.attrs.value(QStringLiteral("name")).trimmed();
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!valid.match(f.name).hasMatch())
        fail(n.line,
             QStringLiteral("a formula needs a name of letters, digits and \"_\", not \"%1\".")
                 .arg(f.name));
    // A formula with such a name would clash with the value that the report itself supplies for a
    // placeholder.
    if (isSpecialPlaceholder(f.name))
        fail(n.line, QStringLiteral("\"%1\" is a name the report gives itself.").arg(f.name));
    // Case does not count here, because checkExpressions() looks formulas up by lower-case name.
    // Two that differ in case alone would share one entry there.
    for (const FormulaDef &other : std::as_const(def.formulas)) {
        if (other.name.compare(f.name, Qt::CaseInsensitive) == 0)
            fail(n.line, QStringLiteral("the formula \"%1\" is declared twice.").arg(f.name));
    }
    if (!n.children.isEmpty())
        fail(n.line, QStringLiteral("<formula> holds its expression only."));
    f.expression = compile(n.text.trimmed(), n.line, def);
    def.formulas.append(f);
}

// Parses the text and appends the result to def.expressions, returning its index. The list is only
// ever appended to during parsing, so an index handed out stays right. Syntax errors are turned
// into a ReportError with the line; whether the names exist is left to checkExpressions(), for
// which text and line are stored.
int Parser::compile(const QString &text, qint64 line, ReportDefinition &def) const
{
    ExpressionDef e;
    try {
        e.tree = parseExpression(text);
    } catch (const ExprError &error) {
        fail(line, QStringLiteral("in \"%1\": %2.").arg(text, error.message));
    }
    e.text = text;
    e.line = line;
    def.expressions.append(e);
    return int(def.expressions.size()) - 1;
}

// Gives the index of the compiled "if" expression, or -1 when the element has no condition. Index
// 0 is a real expression, so test against -1 and not for zero.
int Parser::readCondition(const Node &n, ReportDefinition &def)
{
    if (!n.attrs.contains(QStringLiteral("if")))
        return -1;
    return compile(n.attrs.value(QStringLiteral("if")), n.line, def);
}

// Returns def when the attribute is missing. A present one must say true or false in any case of
// letters; an empty value is an error, not the default.
bool Parser::readBool(const Node &n, const QString &attr, bool def) const
{
    if (!n.attrs.contains(attr))
        return def;
    const QString v = n.attrs.value(attr).trimmed().toLower();
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    fail(n.line, QStringLiteral("%1 must be true or false.").arg(attr));
}

// Names and groups the expressions use, checked once every part of the report is read.
void Parser::checkExpressions(ReportDefinition &def) const
{
    // Built once for the three passes below. A name that gives -1 here is no formula and is let
    // through, since it may be a field that becomes known with the rows.
    QHash<QString, int> formulas; // lower-case name -> index
    for (int i = 0; i < def.formulas.size(); ++i)
        formulas.insert(def.formulas.at(i).name.toLower(), i);

    for (const ExpressionDef &e : std::as_const(def.expressions)) {
        const auto problem = [&](const QString &what) {
            fail(e.line, QStringLiteral("in \"%1\": %2.").arg(e.text, what));
        };
        visitExpression(*e.tree, [&](const ExprNode &node) {
            if (node.kind == ExprNode::Parameter) {
                bool known = false;
                // Compares without a leading "@" in the declaration, so @From in an expression
                // finds a parameter declared as "From" or "@From".
                for (const ParameterDef &p : std::as_const(def.parameters)) {
                    const QString bare =
                        p.name.startsWith(QLatin1Char('@')) ? p.name.mid(1) : p.name;
                    known = known || bare.compare(node.name, Qt::CaseInsensitive) == 0;
                }
                if (!known)
                    problem(QStringLiteral("@%1 names no declared parameter").arg(node.name));
            } else if (node.kind == ExprNode::Name &&
                       (node.name.compare(QLatin1String("PageNumber"), Qt::CaseInsensitive) == 0 ||
                        node.name.compare(QLatin1String("PageCount"), Qt::CaseInsensitive) == 0)) {
                problem(QStringLiteral("%1 belongs in the texts of the page header or page footer")
                            .arg(node.name));
            } else if (node.kind == ExprNode::Aggregate && !node.name.isEmpty()) {
                // Level is the group's position in the file, 0 for the first. With groups on
                // Country and City, a sum over "city" gets level 1. If two groups share a field,
                // the search stops at the first. An aggregate without a name skips this and keeps
                // the level it has.
                int level = -1;
                for (int g = 0; g < def.groups.size() && level < 0; ++g) {
                    if (def.groups.at(g).field.compare(node.name, Qt::CaseInsensitive) == 0)
                        level = g;
                }
                if (level < 0)
                    problem(QStringLiteral("\"%1\" is not the field of a group").arg(node.name));
                // The tree is the parser's own until the definition is handed out.
                const_cast<ExprNode &>(node).groupLevel = level;
            }
        });
    }

    // Formulas may use each other, but not in a circle, and a sum may not reach another sum
    // through them.
    QList<int> state(def.formulas.size(), 0); // 0 unseen, 1 in progress, 2 done
    QList<bool> aggregates(def.formulas.size(), false);
    // Depth-first walk over the formulas, a std::function because it calls itself. Meeting a
    // formula that is still in progress means the path has come back to it: with A using B and B
    // using A, walk(A) marks A, goes to B, and B reaches A in state 1. Formulas that are done
    // return at once, so sharing one is no circle.
    std::function<void(int)> walk = [&](int f) {
        if (state.at(f) == 2)
            return;
        const ExpressionDef &e = def.expressions.at(def.formulas.at(f).expression);
        if (state.at(f) == 1)
            fail(e.line,
                 QStringLiteral("the formula \"%1\" uses itself.").arg(def.formulas.at(f).name));
        state[f] = 1;
        visitExpression(*e.tree, [&](const ExprNode &node) {
            if (node.kind == ExprNode::Aggregate)
                aggregates[f] = true;
            const int used =
                node.kind == ExprNode::Name ? formulas.value(node.name.toLower(), -1) : -1;
            if (used >= 0) {
                // The used formula must be finished before its flag is read. With Total = a sum
                // and Share = Total / 2, walking Share first walks Total, whose flag is then true
                // and carries over to Share.
                walk(used);
                aggregates[f] = aggregates[f] || aggregates.at(used);
            }
        });
        state[f] = 2;
    };
    for (int f = 0; f < def.formulas.size(); ++f)
        walk(f);
    // Relies on the flags being final, so it must follow the walk. Within the arguments of each
    // sum or count it looks for names of formulas whose flag is set: in the example above, a sum
    // over Share is refused although Share has no sum in its own text.
    for (const ExpressionDef &e : std::as_const(def.expressions)) {
        visitExpression(*e.tree, [&](const ExprNode &node) {
            if (node.kind != ExprNode::Aggregate)
                return;
            for (const ExprPtr &a : node.args) {
                visitExpression(*a, [&](const ExprNode &inner) {
                    const int used = inner.kind == ExprNode::Name
                                         ? formulas.value(inner.name.toLower(), -1)
                                         : -1;
                    if (used >= 0 && aggregates.at(used))
                        fail(e.line, QStringLiteral("in \"%1\": the formula \"%2\" sums or "
                                                    "counts, and cannot stand inside another.")
                                         .arg(e.text, def.formulas.at(used).name));
                });
            }
        });
    }
}

// Reads a block of shapes placed by x and y into one band item. The order of the shapes in the
// file is kept. In page bands pageBand lets text shapes use the page numbers.
void Parser::readSection(const Node &n, ReportDefinition &def, bool pageBand, BandItem &item)
{
    checkAttributes(n, {QStringLiteral("height"), QStringLiteral("if")});
    item.kind = BandItem::Section;
    item.condition = readCondition(n, def);
    double bottom = 0;
    for (const Node &c : n.children) {
        ShapeDef s;
        const QString &k = c.name;
        // Position, size and condition are common to all shapes; what each kind adds follows. An
        // unknown element is refused in the last branch, so the code further down can treat "none
        // of the others" as an image.
        QStringList allowed{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                            QStringLiteral("height"), QStringLiteral("if")};
        if (k == QLatin1String("text"))
            allowed << QStringLiteral("align") << QStringLiteral("style") << QStringLiteral("wrap");
        else if (k == QLatin1String("rule") || k == QLatin1String("box"))
            allowed << QStringLiteral("grow");
        else if (k == QLatin1String("image"))
            allowed << QStringLiteral("file") << QStringLiteral("align");
        else if (k == QLatin1String("barcode"))
            allowed << QStringLiteral("showText");
        else
            fail(c.line, QStringLiteral("<%1> is not allowed in <section>.").arg(k));
        checkAttributes(c, allowed);
        const bool holdsText = k == QLatin1String("text") || k == QLatin1String("barcode");
        if (!holdsText && !c.children.isEmpty())
            fail(c.line, QStringLiteral("<%1> holds nothing inside.").arg(k));
        const double x = readNumber(c, QStringLiteral("x"), 0, 0, 2000);
        const double y = readNumber(c, QStringLiteral("y"), 0, 0, 2000);
        // No width: as far as the right margin.
        const double width = readNumber(c, QStringLiteral("width"), -1, 0, 2000);
        // -1 lies outside the range that a given value must have, so a negative height below means
        // that the attribute is missing. Each kind then supplies its own height or insists on one.
        double height = readNumber(c, QStringLiteral("height"), -1, 0, 2000);
        s.condition = readCondition(c, def);
        if (k == QLatin1String("text")) {
            if (!c.children.isEmpty())
                fail(c.line, QStringLiteral("<text> holds text only."));
            s.kind = ShapeDef::Text;
            s.style = readStyle(c);
            s.align = readAlign(c);
            s.wrap = readBool(c, QStringLiteral("wrap"), false);
            s.text = readTemplate(c.text.trimmed(), c.line, def, pageBand);
            // One line in the shape's style at the report's font size, which also counts towards
            // the height of the section.
            if (height < 0)
                height = lineHeight(s.style, def.fontSize);
            if (s.wrap && pageBand)
                fail(c.line, QStringLiteral("texts in page bands do not wrap."));
        } else if (k == QLatin1String("rule")) {
            s.kind = ShapeDef::Rule;
            if (c.attrs.contains(QStringLiteral("width")) &&
                c.attrs.contains(QStringLiteral("height")))
                fail(c.line, QStringLiteral("a <rule> has a width (across) or a height (upright), "
                                            "not both."));
            s.grow = readBool(c, QStringLiteral("grow"), false);
            // A rule across the page takes up no height of its own; how far down the section
            // reaches then depends on its y.
            if (height < 0)
                height = 0;
        } else if (k == QLatin1String("box")) {
            s.kind = ShapeDef::Box;
            s.grow = readBool(c, QStringLiteral("grow"), false);
            if (height < 0)
                fail(c.line, QStringLiteral("a <box> needs a height."));
        } else if (k == QLatin1String("barcode")) {
            if (!c.children.isEmpty())
                fail(c.line, QStringLiteral("<barcode> holds text only."));
            s.kind = ShapeDef::Barcode;
            s.showText = readBool(c, QStringLiteral("showText"), false);
            // Refuses 0 as well as a missing height, unlike a <box>, which may be given a height
            // of 0.
            if (height <= 0)
                fail(c.line, QStringLiteral("a <barcode> needs a height."));
            if (c.text.trimmed().isEmpty())
                fail(c.line, QStringLiteral("a <barcode> needs a value."));
            // Resolved once on the first row even in page bands: page numbers are no value.
            s.text = readTemplate(c.text.trimmed(), c.line, def, false);
        } else {
            s.kind = ShapeDef::Image;
            s.align = readAlign(c);
            if (width < 0 || height < 0)
                fail(c.line, QStringLiteral("an <image> needs a width and a height."));
            const QString file = c.attrs.value(QStringLiteral("file")).trimmed();
            if (file.isEmpty())
                fail(c.line, QStringLiteral("an <image> needs a file."));
            s.text = readTemplate(file, c.line, def, false);
        }
        // An upright rule has a height and no width.
        const bool upright = s.kind == ShapeDef::Rule && c.attrs.contains(QStringLiteral("height"));
        // An upright rule has no width attribute, so width is still -1 here, which would mean a
        // line across to the right margin. Setting 0 makes it vertical. For the other shapes -1 is
        // passed on as it is.
        s.rect = QRectF(x, y, upright ? 0 : width, height);
        // Tracks the lowest edge: a shape at y 10 with height 12 and another at y 0 with height 15
        // give 22.
        bottom = qMax(bottom, y + height);
        item.shapes.append(s);
    }
    // No height: down to the lowest thing in it.
    item.gap = readNumber(n, QStringLiteral("height"), bottom, 0, 2000);
}

// Reads the content of one band in file order. The flags decide what may stand in it: page numbers
// and no wrapping or subreports if pageBand is set, <totals> if footer is set, which is the case
// for the report footer, and no further subreports if isSubreport is set. An element that its flag
// rules out ends in the same error as an unknown one.
QList<BandItem> Parser::readBand(const Node &n, ReportDefinition &def, bool pageBand, bool footer,
                                 bool isSubreport)
{
    checkAttributes(n, {});
    QList<BandItem> items;
    // Reads one <text>, either a line by itself (alone) or one of several pieces inside a <line>.
    // Wrapping is accepted for a text by itself outside page bands; elsewhere the attribute is
    // refused, so readBool() below gives false.
    const auto readLine = [&](const Node &t, bool alone) {
        QStringList allowed{QStringLiteral("align"), QStringLiteral("style"), QStringLiteral("if")};
        if (alone && !pageBand)
            allowed << QStringLiteral("wrap");
        checkAttributes(t, allowed);
        if (!t.children.isEmpty())
            fail(t.line, QStringLiteral("<text> holds text only."));
        TextPiece piece{readTemplate(t.text.trimmed(), t.line, def, pageBand), readAlign(t)};
        piece.wrap = readBool(t, QStringLiteral("wrap"), false);
        // A lone text's condition is its line's.
        if (!alone)
            piece.condition = readCondition(t, def);
        return piece;
    };
    for (const Node &c : n.children) {
        BandItem item;
        if (c.name == QLatin1String("text")) {
            item.kind = BandItem::Line;
            item.style = readStyle(c);
            // The condition is put on the item here, and readLine() leaves the piece without one.
            // Compiling it in both places would enter the same expression twice.
            item.condition = readCondition(c, def);
            item.pieces.append(readLine(c, true));
        } else if (c.name == QLatin1String("section")) {
            readSection(c, def, pageBand, item);
        } else if (c.name == QLatin1String("line")) {
            checkAttributes(c, {QStringLiteral("style"), QStringLiteral("if")});
            item.condition = readCondition(c, def);
            item.kind = BandItem::Line;
            item.style = readStyle(c);
            for (const Node &t : c.children) {
                if (t.name != QLatin1String("text"))
                    fail(t.line, QStringLiteral("<line> holds only <text> elements."));
                // Caught here for the sake of a clearer message: readLine() accepts "style"
                // because it also serves a text by itself.
                if (t.attrs.contains(QStringLiteral("style")))
                    fail(t.line, QStringLiteral("inside <line> the style belongs to the <line>."));
                item.pieces.append(readLine(t, false));
            }
            if (item.pieces.isEmpty())
                fail(c.line, QStringLiteral("<line> needs at least one <text>."));
        } else if (c.name == QLatin1String("gap")) {
            checkAttributes(c, {QStringLiteral("height"), QStringLiteral("if")});
            item.condition = readCondition(c, def);
            item.kind = BandItem::Gap;
            item.gap = readNumber(c, QStringLiteral("height"), 6, 0, 400);
        } else if (c.name == QLatin1String("totals") && footer) {
            checkAttributes(c, {QStringLiteral("label"), QStringLiteral("if")});
            item.condition = readCondition(c, def);
            // Columns are read in the first pass of readReport(), so this holds even if <columns>
            // stands below the footer in the file.
            if (def.columns.isEmpty())
                fail(c.line, QStringLiteral("<totals> needs <columns>."));
            item.kind = BandItem::Totals;
            item.label = readTemplate(c.attrs.value(QStringLiteral("label")), c.line, def, false);
        } else if (c.name == QLatin1String("subreport") && !pageBand && !isSubreport) {
            checkAttributes(
                c, {QStringLiteral("name"), QStringLiteral("hideWhenEmpty"), QStringLiteral("if")});
            // Compiled into the outer definition: whether the subreport appears is decided with
            // the outer report's names, not with its own.
            item.condition = readCondition(c, def);
            item.hideWhenEmpty = readBool(c, QStringLiteral("hideWhenEmpty"), false);
            auto sub = std::make_shared<ReportDefinition>();
            sub->filePath = def.filePath;
            sub->name = c.attrs.value(QStringLiteral("name"));
            if (sub->name.trimmed().isEmpty())
                fail(c.line, QStringLiteral("a subreport needs a name."));
            // Copied before readReport(), which may need it for the heights of texts in sections.
            // The page settings are not copied.
            sub->fontSize = def.fontSize;
            // Recursion ends after one level, since isSubreport is now true and readBand() then
            // refuses another <subreport>. On return the inner definition is complete and its
            // expressions are checked.
            readReport(c, *sub, true);
            // Parameters fed by the row are expressions of this report, not of the subreport.
            for (int k = 0; k < sub->parameters.size(); ++k) {
                const ParameterDef &p = sub->parameters.at(k);
                if (!p.linkLine)
                    continue;
                item.links.append({k, compile(p.linkText, p.linkLine, def)});
            }
            item.kind = BandItem::Subreport;
            // Taken before the append, so it is the position the subreport is about to get.
            item.subreport = int(def.subreports.size());
            def.subreports.append(sub);
        } else {
            fail(c.line, QStringLiteral("<%1> is not allowed in <%2>.").arg(c.name, n.name));
        }
        items.append(item);
    }
    return items;
}

// Splits a text into literal pieces and placeholders. "Page {PageNumber}" gives the literal "Page
// " and the placeholder PageNumber. Parameters must already be in def, as {@X} is checked at once;
// other names are passed on unchecked, apart from the page numbers, which need pageBand.
TextTemplate Parser::readTemplate(const QString &text, qint64 line, const ReportDefinition &def,
                                  bool pageBand) const
{
    TextTemplate t;
    QString literal;
    // Closes the literal collected so far. Nothing is added for an empty one, so two placeholders
    // side by side have no empty segment between them.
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
            // Skips the second brace as well, so it cannot open or close a placeholder. "{{x}}" is
            // read as the plain text "{x}".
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
        // The first "}" ends the placeholder, and doubled braces have no special meaning inside
        // it. A format can therefore not contain "}".
        const int end = int(text.indexOf(QLatin1Char('}'), i));
        if (end < 0)
            fail(line, QStringLiteral("a \"{\" without its \"}\" in \"%1\".").arg(text));
        const QString inner = text.mid(i + 1, end - i - 1);
        // Splits at the first colon, so a format may hold more of them: "{Start:HH:mm}" gives the
        // name "Start" and the format "HH:mm". The name is trimmed, the format is kept as written.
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
        // The literal before the placeholder has to go in first to keep the segments in reading
        // order.
        flush();
        t.segments.append({true, name, format});
        // Continues after the closing brace, as the loop adds one. In "{a}}}" the scan goes on at
        // the last two braces and reads them as a literal "}".
        i = end;
    }
    flush();
    return t;
}

// A missing attribute means left. Callers that want another default, as readColumns() does for
// numbers, must test for the attribute before calling.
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

// Returns def unchecked when the attribute is missing, so callers may pass a value outside the
// range, such as -1, to recognise that case. The text must be a number with "." as the decimal
// point, whatever the user's locale.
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

// Checks that each :name in the SQL matches a declared parameter. Needs def.query and the full
// list of parameters, including those declared after the <query>. A parameter that the query does
// not use is no error.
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

// Takes letters of any script, although declared names are limited to A-Z, digits and "_". A name
// with an accented letter is thus read whole and reported whole, not cut off at that letter.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Digits may follow the first character but not start a name, which keeps a time such as 10:30
// from being read as a parameter.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// For text that is already in memory: path need not exist, but it appears in messages and gives
// the report its name.
std::shared_ptr<const ReportDefinition> parseReportText(const QString &text, const QString &path)
{
    return Parser(path).parse(text);
}

// Throws a ReportError both when the file cannot be opened and when its content is faulty, so
// callers have one type to catch.
std::shared_ptr<const ReportDefinition> parseReportFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Report file \"%1\" cannot be read: %2").arg(path, f.errorString()));
    // Decoded as UTF-8 before the XML reader sees it, so an encoding named in the XML declaration
    // has no effect.
    return parseReportText(QString::fromUtf8(f.readAll()), path);
}

// Names that the report fills in itself, compared without regard to case. readFormula() uses this
// to keep formulas off them.
bool isSpecialPlaceholder(const QString &name)
{
    static const QStringList names{QStringLiteral("ReportText1"), QStringLiteral("ReportText2"),
                                   QStringLiteral("PrintDate"),   QStringLiteral("PrintTime"),
                                   QStringLiteral("PageNumber"),  QStringLiteral("PageCount"),
                                   QStringLiteral("RecordCount")};
    return names.contains(name, Qt::CaseInsensitive);
}

// Finds the :name parameters in SQL text in one pass from left to right, stepping over quoted
// parts and comments, where a colon means nothing. A parameter used twice is listed twice, each
// with its own position, and the results are in order of position.
QList<SqlParameterRef> scanSqlParameters(const QString &sql)
{
    QList<SqlParameterRef> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // Double quotes are handled like single ones, so a colon in a quoted column name is passed
        // over too. The closing quote must be of the same kind, which lets each kind contain the
        // other.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside continues the literal.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    // In 'it''s :x' the pair is stepped over and the literal runs on to the last
                    // quote, so :x is not taken for a parameter.
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps over the closing quote. If the literal is not closed, i is already n and
            // becomes n + 1, which the loop's i < n still ends on.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // Stops on the line break and leaves it to the next round, which skips it like any
            // other character.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':')) {
            // A double colon is a type cast in some SQL dialects. Both are skipped together;
            // otherwise the second one in "x::date" would start a parameter named "date".
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2;
                continue;
            }
            if (i + 1 < n && isIdentStart(sql.at(i + 1))) {
                int j = i + 1;
                while (j < n && isIdentChar(sql.at(j)))
                    ++j;
                // Position and length include the colon, the name does not: in "d = :From" the
                // entry is position 4, length 5 and "From".
                out.append({i, j - i, sql.mid(i + 1, j - i - 1)});
                i = j;
                continue;
            }
            // A colon with no name after it, such as one at the end or before a digit, is ordinary
            // text.
            ++i;
        } else {
            ++i;
        }
    }
    return out;
}
