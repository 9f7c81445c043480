#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

// The expression language of report files (reports/FORMAT.md): arithmetic, comparisons, text
// joins, a few functions, and sums and counts over the report's rows. A file's expressions are
// parsed once when it opens, bound to the data's columns once per fill, then evaluated per row.

struct ExprNode {
    enum Kind { Constant, Name, Parameter, Unary, Binary, Call, Aggregate };
    enum Op { Neg, Not, Add, Sub, Mul, Div, Join, Eq, Ne, Lt, Le, Gt, Ge, And, Or };
    enum Function { If, IsNull, IfNull, Format };
    enum AggregateKind { Sum, Count, RunningSum, RunningCount };

    Kind kind = Constant;
    int op = 0;     // Op, Function or AggregateKind
    QVariant value; // Constant; Format: the pattern
    // Name: a field, formula or special name; Parameter: without "@"; Aggregate: the group
    // field that bounds it, or empty for the band's own scope.
    QString name;
    // Aggregate: the group level `name` stands for, set by whoever knows the groups; -1 for
    // the band's own scope.
    int groupLevel = -1;
    int position = 0; // in the text, from 0
    std::vector<std::shared_ptr<ExprNode>> args;
};
using ExprPtr = std::shared_ptr<ExprNode>;

// A fault in an expression's text, or a name it uses that does not exist.
struct ExprError {
    int position = -1; // in the text, or -1
    QString message;
};

// Throws ExprError.
ExprPtr parseExpression(const QString &text);

// Calls `f` on the node and every node inside it.
void visitExpression(const ExprNode &node, const std::function<void(const ExprNode &)> &f);

// Where an expression is evaluated: the row it reads and the group whose band is printed.
struct ExprContext {
    const QVariantList *row = nullptr; // the data row; null when there is none
    int rowIndex = -1;
    int level = -1; // the group level of the band being printed; -1 for other bands
};

class BoundExpr;

// Gives aggregates their values; the report that binds the expression provides it.
class ExprAggregates
{
public:
    virtual ~ExprAggregates() = default;
    virtual QVariant aggregate(int slot, const ExprContext &context) const = 0;
};

// An expression with its names resolved: columns by position, parameters and special names
// as values, formulas inlined.
class BoundExpr
{
public:
    enum Op {
        Constant,
        Column,
        Neg,
        Not,
        Add,
        Sub,
        Mul,
        Div,
        Join,
        Eq,
        Ne,
        Lt,
        Le,
        Gt,
        Ge,
        And,
        Or,
        If,
        IsNull,
        IfNull,
        Format,
        Aggregate
    };

    static BoundExpr constant(const QVariant &value);
    static BoundExpr column(int index);

    QVariant evaluate(const ExprContext &context, const ExprAggregates *aggregates) const;

    Op op = Constant;
    QVariant value; // Constant; Format: the pattern
    int slot = -1;  // Column: index in the row; Aggregate: the provider's slot
    std::vector<BoundExpr> args;
};

// Resolves the names of an expression while it is bound. Each throws ExprError for a name it
// does not know.
struct ExprBinder {
    std::function<BoundExpr(const QString &name)> name;
    std::function<BoundExpr(const QString &parameter)> parameter;
    // The slot of an aggregate, given its argument already bound (a constant for count()).
    std::function<int(const ExprNode &aggregate, const BoundExpr &argument)> aggregate;
};
BoundExpr bindExpression(const ExprNode &node, const ExprBinder &binder);

// Whether a value counts as true in a condition: true, a number other than 0, a text that is
// not empty, a date; NULL counts as false.
bool exprTruth(const QVariant &value);

// The expression evaluated with `values` as its fields and parameters (names in any letter
// case, parameters with "@"); aggregates are refused. Throws ExprError.
QVariant evaluateExpression(const QString &text, const QVariantMap &values = {});
