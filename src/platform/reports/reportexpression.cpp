/*
 * Turns the text of a report expression into a value in three stages. The text is cut into tokens
 * and parsed by recursive descent into a tree of ExprNode. bindExpression rewrites that tree as
 * BoundExpr, asking an ExprBinder what names, parameters and aggregates stand for, and
 * BoundExpr::evaluate computes the result from a row. Parsing throws ExprError for text it cannot
 * accept, while evaluation gives NULL for operands that are missing or are not numbers where
 * numbers are needed. An expression bound once can be evaluated for row after row, because the row
 * and the aggregates come in as arguments.
 */
#include "platform/reports/reportexpression.h"

#include "platform/reports/reportformat.h"

#include <QDateTime>
#include <QHash>

namespace
{

// Words such as "and", "true" or "sum" all arrive as Ident; the parser tells them apart. A Number
// fills `number` and leaves `text` empty, so code that shows a token must look at its kind first.
struct Token {
    enum Kind { End, Number, Text, Ident, Param, Symbol };
    Kind kind = End;
    QString text; // identifier, parameter name, symbol or the text's content
    double number = 0;
    // Zero-based index of the token's first character, which is the opening quote of a text and
    // the "@" of a parameter. Messages that quote a character number add 1.
    int position = 0;
};

[[noreturn]] void fail(int position, const QString &message)
{
    throw ExprError{position, message};
}

// The list closes with an End token placed at the text's length, so the parser can look at the
// current token without a bounds check. For "1 +" that token has position 3, where the missing
// value is reported.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        // A sign is not part of the number: "-5" gives the symbol and then 5. Both "12." and ".5"
        // are numbers. "1.2.3" comes out as 1.2 and .3, two values in a row, which the parser
        // refuses.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && s.at(j).isDigit())
                ++j;
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
            t.kind = Token::Number;
            t.number = s.mid(i, j - i).toDouble();
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote stands for the quote itself.
            int j = i + 1;
            QString text;
            bool closed = false;
            while (j < n) {
                // Looking one character ahead separates a closing quote from a doubled one:
                // 'it''s' yields it's. The other kind of quote is ordinary content here, so "it's"
                // needs no doubling.
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += s.at(j++);
            }
            if (!closed)
                fail(i, QStringLiteral("the text at character %1 has no closing quote").arg(i + 1));
            t.kind = Token::Text;
            t.text = text;
            i = j + 1;
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
            if (c == QLatin1Char('@')) {
                if (j == i + 1)
                    fail(i, QStringLiteral("\"@\" at character %1 needs a parameter's name")
                                .arg(i + 1));
                t.kind = Token::Param;
                t.text = s.mid(i + 1, j - i - 1);
            } else {
                t.kind = Token::Ident;
                t.text = s.mid(i, j - i);
            }
            i = j;
        } else {
            static const QStringList two{QStringLiteral("<>"), QStringLiteral("!="),
                                         QStringLiteral("<="), QStringLiteral(">=")};
            // Pairs are tried before single characters, otherwise "<=" would come out as "<" and
            // "=". At the last character mid() returns just that one, which matches no pair.
            const QString pair = s.mid(i, 2);
            t.kind = Token::Symbol;
            if (two.contains(pair)) {
                t.text = pair;
                i += 2;
            } else if (QStringLiteral("+-*/&=<>(),").contains(c)) {
                t.text = QString(c);
                ++i;
            } else {
                fail(i, QStringLiteral("\"%1\" at character %2 is not part of the language")
                            .arg(c)
                            .arg(i + 1));
            }
        }
        out.append(t);
    }
    Token end;
    end.position = n;
    out.append(end);
    return out;
}

// Each precedence level has its method, which calls the next tighter one: or, and, not,
// comparisons, "&", "+" and "-", "*" and "/", the sign, then single values. So "not a = 1 + 2 * 3"
// reads as not (a = (1 + (2 * 3))). The loops group equal operators from the left: 10 - 4 - 3 is
// (10 - 4) - 3 = 3. Tokenizing happens in the constructor, so a bad character is reported before
// any error of grammar.
class Parser
{
public:
    explicit Parser(const QString &text) : m_tokens(tokenize(text)) {}

    ExprPtr parse()
    {
        ExprPtr e = parseOr();
        // Without this check "1 2" would pass as 1 and the rest of the text would be ignored.
        if (peek().kind != Token::End)
            unexpected();
        return e;
    }

private:
    const Token &peek() const { return m_tokens.at(m_pos); }
    // Call it when the current token is not End: the callers test the kind first, and that keeps
    // m_pos inside the list.
    Token next() { return m_tokens.at(m_pos++); }
    bool isWord(const char *word) const
    {
        return peek().kind == Token::Ident &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return peek().kind == Token::Symbol && peek().text == QLatin1String(symbol);
    }
    // Reports the current token, so m_pos must still stand on the offending one when this is
    // called.
    [[noreturn]] void unexpected() const
    {
        const Token &t = peek();
        if (t.kind == Token::End)
            fail(t.position, QStringLiteral("the expression ends where a value is missing"));
        QString shown = t.text;
        if (t.kind == Token::Number)
            shown = QString::number(t.number);
        else if (t.kind == Token::Param)
            shown = QLatin1Char('@') + t.text;
        else if (t.kind == Token::Text)
            shown = QLatin1Char('\'') + t.text + QLatin1Char('\'');
        fail(t.position,
             QStringLiteral("unexpected \"%1\" at character %2").arg(shown).arg(t.position + 1));
    }
    void expectSymbol(const char *symbol)
    {
        if (!isSymbol(symbol))
            unexpected();
        ++m_pos;
    }

    static ExprPtr node(ExprNode::Kind kind, int op, int position)
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = kind;
        n->op = op;
        n->position = position;
        return n;
    }
    static ExprPtr binary(int op, int position, ExprPtr a, ExprPtr b)
    {
        ExprPtr n = node(ExprNode::Binary, op, position);
        n->args = {std::move(a), std::move(b)};
        return n;
    }

    ExprPtr parseOr()
    {
        ExprPtr e = parseAnd();
        while (isWord("or")) {
            const int at = next().position;
            e = binary(ExprNode::Or, at, e, parseAnd());
        }
        return e;
    }
    ExprPtr parseAnd()
    {
        ExprPtr e = parseNot();
        while (isWord("and")) {
            const int at = next().position;
            e = binary(ExprNode::And, at, e, parseNot());
        }
        return e;
    }
    ExprPtr parseNot()
    {
        if (isWord("not")) {
            // The operand is parsed by parseNot again, which allows "not not a" and takes a whole
            // comparison under the "not".
            ExprPtr n = node(ExprNode::Unary, ExprNode::Not, next().position);
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    ExprPtr parseCompare()
    {
        static const QHash<QString, int> ops{
            {QStringLiteral("="), ExprNode::Eq},  {QStringLiteral("<>"), ExprNode::Ne},
            {QStringLiteral("!="), ExprNode::Ne}, {QStringLiteral("<"), ExprNode::Lt},
            {QStringLiteral("<="), ExprNode::Le}, {QStringLiteral(">"), ExprNode::Gt},
            {QStringLiteral(">="), ExprNode::Ge}};
        ExprPtr e = parseJoin();
        while (peek().kind == Token::Symbol && ops.contains(peek().text)) {
            const Token t = next();
            // Comparisons chain from the left as well: "1 < 2 < 3" compares the truth value of "1
            // < 2" with 3.
            e = binary(ops.value(t.text), t.position, e, parseJoin());
        }
        return e;
    }
    ExprPtr parseJoin()
    {
        ExprPtr e = parseAdd();
        while (isSymbol("&")) {
            const int at = next().position;
            e = binary(ExprNode::Join, at, e, parseAdd());
        }
        return e;
    }
    ExprPtr parseAdd()
    {
        ExprPtr e = parseMul();
        while (isSymbol("+") || isSymbol("-")) {
            const Token t = next();
            e = binary(t.text == QLatin1String("+") ? ExprNode::Add : ExprNode::Sub, t.position, e,
                       parseMul());
        }
        return e;
    }
    ExprPtr parseMul()
    {
        ExprPtr e = parseUnary();
        while (isSymbol("*") || isSymbol("/")) {
            const Token t = next();
            e = binary(t.text == QLatin1String("*") ? ExprNode::Mul : ExprNode::Div, t.position, e,
                       parseUnary());
        }
        return e;
    }
    ExprPtr parseUnary()
    {
        if (isSymbol("-")) {
            ExprPtr n = node(ExprNode::Unary, ExprNode::Neg, next().position);
            n->args = {parseUnary()};
            return n;
        }
        if (isSymbol("+")) {
            // A plus sign leaves no node, so its operand keeps its type; a minus makes a Neg node,
            // which converts to a number.
            next();
            return parseUnary();
        }
        return parsePrimary();
    }
    ExprPtr parsePrimary()
    {
        const Token t = peek();
        switch (t.kind) {
        case Token::Number: {
            next();
            ExprPtr n = node(ExprNode::Constant, 0, t.position);
            n->value = t.number;
            return n;
        }
        case Token::Text: {
            next();
            ExprPtr n = node(ExprNode::Constant, 0, t.position);
            n->value = t.text;
            return n;
        }
        case Token::Param: {
            next();
            ExprPtr n = node(ExprNode::Parameter, 0, t.position);
            n->name = t.text;
            return n;
        }
        case Token::Ident: {
            next();
            const QString lower = t.text.toLower();
            // These words are tested before names and calls, so they cannot serve as either. A
            // function's word is not reserved in this way: "sum" without a parenthesis after it is
            // an ordinary name.
            if (lower == QLatin1String("true") || lower == QLatin1String("false")) {
                ExprPtr n = node(ExprNode::Constant, 0, t.position);
                n->value = lower == QLatin1String("true");
                return n;
            }
            if (lower == QLatin1String("null"))
                return node(ExprNode::Constant, 0, t.position);
            if (lower == QLatin1String("and") || lower == QLatin1String("or") ||
                lower == QLatin1String("not")) {
                // The word has already been taken; stepping back lets unexpected() show it. "1 +
                // and" is reported as "and" at character 5.
                --m_pos;
                unexpected();
            }
            if (isSymbol("("))
                return parseCall(t);
            ExprPtr n = node(ExprNode::Name, 0, t.position);
            n->name = t.text;
            return n;
        }
        case Token::Symbol:
            if (t.text == QLatin1String("(")) {
                next();
                ExprPtr e = parseOr();
                expectSymbol(")");
                return e;
            }
            break;
        case Token::End:
            break;
        }
        unexpected();
    }

    // Expects the function's name to be taken already. The finished node keeps in `args` just the
    // values to be bound: the pattern of format moves to `value`, and the group's field of an
    // aggregate moves to `name`.
    ExprPtr parseCall(const Token &t)
    {
        static const QHash<QString, QPair<ExprNode::Kind, int>> functions{
            {QStringLiteral("if"), {ExprNode::Call, ExprNode::If}},
            {QStringLiteral("isnull"), {ExprNode::Call, ExprNode::IsNull}},
            {QStringLiteral("ifnull"), {ExprNode::Call, ExprNode::IfNull}},
            {QStringLiteral("format"), {ExprNode::Call, ExprNode::Format}},
            {QStringLiteral("sum"), {ExprNode::Aggregate, ExprNode::Sum}},
            {QStringLiteral("count"), {ExprNode::Aggregate, ExprNode::Count}},
            {QStringLiteral("runningsum"), {ExprNode::Aggregate, ExprNode::RunningSum}},
            {QStringLiteral("runningcount"), {ExprNode::Aggregate, ExprNode::RunningCount}}};
        const QString lower = t.text.toLower();
        if (!functions.contains(lower))
            fail(t.position, QStringLiteral("unknown function \"%1\"").arg(t.text));
        const auto [kind, op] = functions.value(lower);
        ExprPtr n = node(kind, op, t.position);
        expectSymbol("(");
        const bool counting =
            kind == ExprNode::Aggregate && (op == ExprNode::Count || op == ExprNode::RunningCount);
        QList<Token> starts;
        if (!isSymbol(")")) {
            for (;;) {
                // The first token of each argument is kept because a node's own position may lie
                // further on. In "sum(x, a + b)" the second argument starts at position 7, but its
                // node carries that of the "+", 9.
                starts.append(peek());
                if (counting && n->args.empty() && isSymbol("*")) {
                    // count(*) counts rows.
                    next();
                    // The null entry holds the place of "*", so the number of arguments is right
                    // and a group's field still comes at index 1.
                    n->args.push_back(nullptr);
                } else {
                    if (kind == ExprNode::Aggregate) {
                        // The depth is a member because an inner call is reached through the
                        // recursion of parseOr. In "sum(1 + count(x))" the inner call raises it to
                        // 2 and fails; in "sum(a) + sum(b)" it is back at 0 before the second
                        // call.
                        ++m_aggregateDepth;
                        if (m_aggregateDepth > 1)
                            fail(t.position,
                                 QStringLiteral("\"%1\" stands inside another sum or count")
                                     .arg(t.text));
                    }
                    n->args.push_back(parseOr());
                    if (kind == ExprNode::Aggregate)
                        --m_aggregateDepth;
                }
                if (!isSymbol(","))
                    break;
                next();
            }
        }
        expectSymbol(")");
        const int count = int(n->args.size());
        const auto arity = [&](int min, int max, const QString &takes) {
            if (count < min || count > max)
                fail(t.position, QStringLiteral("\"%1\" takes %2").arg(t.text, takes));
        };
        if (kind == ExprNode::Call) {
            switch (op) {
            case ExprNode::If:
                arity(3, 3, QStringLiteral("a condition and two values"));
                break;
            case ExprNode::IsNull:
                arity(1, 1, QStringLiteral("one value"));
                break;
            case ExprNode::IfNull:
                arity(2, 2, QStringLiteral("two values"));
                break;
            case ExprNode::Format: {
                arity(2, 2, QStringLiteral("a value and a pattern in quotes"));
                const ExprPtr pattern = n->args.at(1);
                // The pattern has to be a literal text because it is fixed in the node here and is
                // not evaluated per row. 'a' & 'b' is refused, although it would give a text.
                if (pattern->kind != ExprNode::Constant ||
                    pattern->value.typeId() != QMetaType::QString)
                    fail(
                        pattern->position,
                        QStringLiteral("\"%1\" takes a value and a pattern in quotes").arg(t.text));
                n->value = pattern->value;
                n->args.pop_back();
                break;
            }
            }
            return n;
        }
        if (counting)
            arity(0, 2, QStringLiteral("a value or \"*\", and optionally a group's field"));
        else
            arity(1, 2, QStringLiteral("a value, and optionally a group's field"));
        if (count == 2) {
            const ExprPtr group = n->args.at(1);
            if (!group || group->kind != ExprNode::Name)
                fail(starts.at(1).position,
                     QStringLiteral("the second value of \"%1\" must be a group's field")
                         .arg(t.text));
            n->name = group->name;
            n->args.pop_back();
        }
        // The placeholder must go before the tree is handed out, since visitExpression and
        // bindExpression dereference every entry. An empty list is what bindExpression reads as
        // counting rows.
        if (!n->args.empty() && !n->args.front())
            n->args.clear();
        return n;
    }

    QList<Token> m_tokens;
    int m_pos = 0;
    int m_aggregateDepth = 0;
};

// Texts compare without their trailing blanks, as the database compared them.
QString comparable(const QVariant &v)
{
    QString s = formatValue(v);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// An invalid variant, such as the constant "null" or a column outside the row, counts as NULL just
// like a typed null.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isNumberLike(const QVariant &v)
{
    return isNumericValue(v) || v.typeId() == QMetaType::Bool;
}

// -1, 0 or 1; `ok` false when either side is NULL. A text in ISO date form is a date.
int compare(const QVariant &rawA, const QVariant &rawB, bool *ok)
{
    // Both sides are normalized first, because the choice below goes by type: two dates as
    // moments, then numbers, then texts. A date against something that is not a date skips the
    // first case.
    const QVariant a = normalizeValue(rawA);
    const QVariant b = normalizeValue(rawB);
    *ok = !isNull(a) && !isNull(b);
    if (!*ok)
        return 0;
    const bool aDate = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime;
    const bool bDate = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime;
    if (aDate && bDate) {
        const QDateTime x = toDateTimeValue(a);
        const QDateTime y = toDateTimeValue(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // A number against a number, or against a text that reads as one.
    if (isNumberLike(a) || isNumberLike(b)) {
        // One numeric side is enough to try this: 10 against the text "9" gives 1, whereas as
        // texts "10" would come before "9". If either side does not read as a number, the
        // comparison falls through to texts.
        bool okA = false;
        bool okB = false;
        const double x = toNumber(a, &okA);
        const double y = toNumber(b, &okB);
        if (okA && okB)
            return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Texts compare with regard to case. The result is reduced to its sign, as QString::compare
    // promises no particular size.
    const int c = comparable(a).compare(comparable(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

ExprPtr parseExpression(const QString &text)
{
    if (text.trimmed().isEmpty())
        throw ExprError{0, QStringLiteral("the expression is empty")};
    return Parser(text).parse();
}

// Visits a node before its arguments, from left to right. The group's field of an aggregate is not
// among them: it is found in the `name` of the Aggregate node.
void visitExpression(const ExprNode &node, const std::function<void(const ExprNode &)> &f)
{
    f(node);
    for (const ExprPtr &a : node.args)
        visitExpression(*a, f);
}

// Decides conditions and the operands of and, or and not. A text is true unless it is blank, so
// the texts "0" and "false" are true; a number is true unless zero, and another value such as a
// date is true when not NULL.
bool exprTruth(const QVariant &value)
{
    if (isNull(value))
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return !value.toString().trimmed().isEmpty();
    default:
        if (isNumericValue(value))
            return value.toDouble() != 0;
        return true;
    }
}

BoundExpr BoundExpr::constant(const QVariant &value)
{
    BoundExpr e;
    e.op = Constant;
    e.value = value;
    return e;
}

BoundExpr BoundExpr::column(int index)
{
    BoundExpr e;
    e.op = Column;
    e.slot = index;
    return e;
}

// `slot` has two meanings: the column's index for Column, and for Aggregate the number that the
// binder gave out. Operands are evaluated by recursion with the same row and aggregates.
QVariant BoundExpr::evaluate(const ExprContext &context, const ExprAggregates *aggregates) const
{
    switch (op) {
    case Constant:
        return value;
    case Column:
        // Without a row, or with an index past its end, the column is NULL instead of an error.
        return context.row && slot < context.row->size() ? normalizeValue(context.row->at(slot))
                                                         : QVariant();
    case Neg: {
        bool ok = false;
        const double n = toNumber(args[0].evaluate(context, aggregates), &ok);
        return ok ? QVariant(-n) : QVariant();
    }
    case Not:
        // NULL counts as false, so "not null" is true.
        return !exprTruth(args[0].evaluate(context, aggregates));
    case Add:
    case Sub:
    case Mul:
    case Div: {
        bool okA = false;
        bool okB = false;
        const double a = toNumber(args[0].evaluate(context, aggregates), &okA);
        const double b = toNumber(args[1].evaluate(context, aggregates), &okB);
        // One operand that is not a number makes the whole result NULL, and so spreads upwards
        // through the arithmetic around it.
        if (!okA || !okB)
            return QVariant();
        switch (op) {
        case Add:
            return a + b;
        case Sub:
            return a - b;
        case Mul:
            return a * b;
        default:
            // A division by zero has no value: it shows as nothing, like NULL.
            return b == 0 ? QVariant() : QVariant(a / b);
        }
    }
    case Join:
        // Joined texts are printed: figures and dates in the workstation's form.
        return printedValue(args[0].evaluate(context, aggregates)) +
               printedValue(args[1].evaluate(context, aggregates));
    case Eq:
    case Ne:
    case Lt:
    case Le:
    case Gt:
    case Ge: {
        bool ok = false;
        const int c = compare(args[0].evaluate(context, aggregates),
                              args[1].evaluate(context, aggregates), &ok);
        // A comparison with NULL is false for every operator, "<>" included. "x = null" is
        // therefore false even when x is NULL; isnull(x) is the test for that.
        if (!ok)
            return false;
        switch (op) {
        case Eq:
            return c == 0;
        case Ne:
            return c != 0;
        case Lt:
            return c < 0;
        case Le:
            return c <= 0;
        case Gt:
            return c > 0;
        default:
            return c >= 0;
        }
    }
    case And:
        // The right side is evaluated only if the left one is true; Or skips it when the left one
        // is true. The result is a truth value, not one of the operands.
        return exprTruth(args[0].evaluate(context, aggregates)) &&
               exprTruth(args[1].evaluate(context, aggregates));
    case Or:
        return exprTruth(args[0].evaluate(context, aggregates)) ||
               exprTruth(args[1].evaluate(context, aggregates));
    case If:
        // Only the chosen value is evaluated, aggregates inside it included.
        return exprTruth(args[0].evaluate(context, aggregates))
                   ? args[1].evaluate(context, aggregates)
                   : args[2].evaluate(context, aggregates);
    case IsNull:
        return isNull(args[0].evaluate(context, aggregates));
    case IfNull: {
        const QVariant v = args[0].evaluate(context, aggregates);
        return isNull(v) ? args[1].evaluate(context, aggregates) : v;
    }
    case Format:
        // The text is for printing: dates of the default pattern take the workstation's form.
        return printedValue(args[0].evaluate(context, aggregates), value.toString());
    case Aggregate:
        // Without aggregates a sum or count is NULL, not 0.
        return aggregates ? aggregates->aggregate(slot, context) : QVariant();
    }
    return QVariant();
}

// Names are resolved here once, so a name the binder refuses fails even in a branch that would not
// be taken. The result holds its own operands and does not refer back to the tree.
BoundExpr bindExpression(const ExprNode &node, const ExprBinder &binder)
{
    switch (node.kind) {
    case ExprNode::Constant:
        return BoundExpr::constant(node.value);
    case ExprNode::Name:
        return binder.name(node.name);
    case ExprNode::Parameter:
        return binder.parameter(node.name);
    case ExprNode::Aggregate: {
        BoundExpr e;
        e.op = BoundExpr::Aggregate;
        // The argument is bound first and handed to the binder, and is not kept in `args`:
        // evaluation asks the aggregates by slot. For a count of rows it is the constant 1, which
        // is not NULL for any row.
        const BoundExpr argument =
            node.args.empty() ? BoundExpr::constant(1) : bindExpression(*node.args[0], binder);
        e.slot = binder.aggregate(node, argument);
        return e;
    }
    case ExprNode::Unary:
    case ExprNode::Binary:
    case ExprNode::Call:
        break;
    }
    BoundExpr e;
    if (node.kind == ExprNode::Call) {
        // Indexed by the node's op, so the entries must stand in the order of the call operators
        // of ExprNode, with If as 0. An operator added there needs its entry at the same place
        // here.
        static const BoundExpr::Op calls[] = {BoundExpr::If, BoundExpr::IsNull, BoundExpr::IfNull,
                                              BoundExpr::Format};
        e.op = calls[node.op];
        // Carries the pattern of format; for the other calls it is an invalid variant.
        e.value = node.value;
    } else {
        // Unary and binary operators share one numbering, so this table too must follow the order
        // in ExprNode, from Neg as 0 to Or as 14.
        static const BoundExpr::Op ops[] = {
            BoundExpr::Neg, BoundExpr::Not,  BoundExpr::Add, BoundExpr::Sub, BoundExpr::Mul,
            BoundExpr::Div, BoundExpr::Join, BoundExpr::Eq,  BoundExpr::Ne,  BoundExpr::Lt,
            BoundExpr::Le,  BoundExpr::Gt,   BoundExpr::Ge,  BoundExpr::And, BoundExpr::Or};
        e.op = ops[node.op];
    }
    e.args.reserve(node.args.size());
    for (const ExprPtr &a : node.args)
        e.args.push_back(bindExpression(*a, binder));
    return e;
}

// Values are bound as constants, so the evaluation needs no row. Unknown names and aggregates
// throw while binding, even where the result would not have used them.
QVariant evaluateExpression(const QString &text, const QVariantMap &values)
{
    QHash<QString, QVariant> byName;
    // Lower-case keys make names match regardless of case. Of two keys that differ only in case,
    // the later one in the map's order wins.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        byName.insert(it.key().toLower(), it.value());
    ExprBinder binder;
    binder.name = [&](const QString &name) {
        const auto it = byName.constFind(name.toLower());
        // The binder receives a name without its place in the text, hence the position -1.
        if (it == byName.cend())
            throw ExprError{-1, QStringLiteral("unknown name \"%1\"").arg(name)};
        return BoundExpr::constant(normalizeValue(*it));
    };
    // A parameter is looked up with its "@", so `values` must hold @from under the key "@from"; a
    // plain "from" is a different name.
    binder.parameter = [&](const QString &name) { return binder.name(QLatin1Char('@') + name); };
    binder.aggregate = [](const ExprNode &node, const BoundExpr &) -> int {
        throw ExprError{node.position, QStringLiteral("sums and counts need a report's rows")};
    };
    const ExprPtr tree = parseExpression(text);
    return bindExpression(*tree, binder).evaluate(ExprContext(), nullptr);
}
