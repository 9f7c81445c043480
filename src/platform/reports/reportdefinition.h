#pragma once

#include "platform/base/apperror.h"
#include "platform/reports/reportexpression.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <memory>

// A report file that cannot be read or run: the text always names the file.
class ReportError : public AppError
{
public:
    explicit ReportError(const QString &text)
        : AppError(ErrorBase + 2, QStringLiteral("Report"), text)
    {
    }
};

// The kinds of value a parameter field holds, numbered as the report openers test them.
enum class ValueType {
    Number = 7,
    Currency = 8,
    Boolean = 9,
    Date = 10,
    Time = 11,
    Text = 12,
    DateTime = 15
};

// A text with {placeholders}: "{Field}", "{Field:#,##0.00}", "{@Param}", "{PageNumber}".
struct TextTemplate {
    struct Segment {
        bool placeholder = false;
        QString text; // the literal, or the placeholder's name
        QString format;
    };
    QList<Segment> segments;
    bool isEmpty() const { return segments.isEmpty(); }
};

enum class TextStyle { Normal, Bold, Title, Heading, Small };

struct TextPiece {
    TextTemplate text;
    Qt::Alignment align = Qt::AlignLeft;
    int condition = -1; // index into ReportDefinition::expressions; -1 for always shown
    bool wrap = false;  // wraps onto more lines instead of being cut
};

// A thing placed in a section, in points from the section's top left corner.
struct ShapeDef {
    enum Kind { Text, Rule, Box, Image, Barcode };
    Kind kind = Text;
    QRectF rect;       // a rule has no width (upright) or no height (across)
    TextTemplate text; // Text; Image: the file's path; Barcode: the value
    Qt::Alignment align = Qt::AlignLeft;
    TextStyle style = TextStyle::Normal;
    bool wrap = false; // Text: wraps, and the section grows to show every line
    // Box and upright Rule: taller by as much as the section grew; a Rule across: lower by it.
    bool grow = false;
    bool showText = false; // Barcode: its value printed under the bars
    int condition = -1;
};

// A subreport parameter that takes its value from the row where the subreport stands.
struct SubreportLink {
    int parameter = 0;  // of the subreport
    int expression = 0; // of the report that holds the subreport
};

// One item of a band: a line of text pieces, a blank gap, the report totals, a subreport or
// a section of placed texts, rules, boxes and images.
struct BandItem {
    enum Kind { Line, Gap, Totals, Subreport, Section };
    Kind kind = Line;
    QList<TextPiece> pieces;
    TextStyle style = TextStyle::Normal;
    double gap = 0;     // points; Section: its height
    TextTemplate label; // Totals
    int subreport = -1; // index into ReportDefinition::subreports
    QList<SubreportLink> links;
    bool hideWhenEmpty = false; // Subreport: nothing at all when its query gives no rows
    QList<ShapeDef> shapes;     // Section
    int condition = -1;
};

enum class ColumnTotal { None, Sum, Count };
enum class ColumnKind { Auto, Text, Number, Date };

struct ColumnDef {
    QString field;
    QString heading;
    double width = 1; // share of the line
    Qt::Alignment align = Qt::AlignLeft;
    QString format;
    ColumnTotal total = ColumnTotal::None;
    ColumnKind kind = ColumnKind::Auto;
    bool wrap = false;
    int condition = -1; // the cell is blank where it is false
};

struct GroupDef {
    enum PageBreak { NoBreak, Before, After };
    QString field;
    TextTemplate header;        // the heading line; empty means none
    TextTemplate footer;        // label of the subtotal line; empty means no subtotal line
    QList<BandItem> headerBand; // after the heading line
    QList<BandItem> footerBand; // after the subtotal line
    PageBreak pageBreak = NoBreak;
    bool keepTogether = false;
};

struct ParameterDef {
    QString name; // as declared, "@LocationID"
    ValueType type = ValueType::Text;
    bool hasDefault = false;
    QString defaultText;
    // A subreport's parameter fed by the row where the subreport stands: the expression, in
    // the terms of the report that holds it.
    QString linkText;
    qint64 linkLine = 0;
};

// An expression of the file, parsed, with where it stands for messages.
struct ExpressionDef {
    ExprPtr tree;
    QString text;
    qint64 line = 0;
};

// A computed field: usable wherever a field of the query is.
struct FormulaDef {
    QString name;
    int expression = 0;
};

// The parsed content of a report file, or of one subreport inside it.
struct ReportDefinition {
    QString filePath;
    QString name; // subreport name; the file's base name for a main report

    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{36, 36, 36, 36}; // points
    double fontSize = 9;

    QList<ParameterDef> parameters;
    QString query;
    // Instead of SQL: a stored procedure of the registry, given every parameter by its name.
    QString procedure;

    QList<ExpressionDef> expressions;
    QList<FormulaDef> formulas;

    QList<BandItem> reportHeader;
    QList<BandItem> pageHeader;
    QList<ColumnDef> columns;
    bool ruled = false;        // the columns drawn as a ruled table
    int columnsCondition = -1; // the row of columns is left out where it is false
    QList<GroupDef> groups;
    QList<BandItem> detail; // for each row, after its columns
    QList<BandItem> reportFooter;
    QList<BandItem> pageFooter;

    // In the order they stand in the file (the order a search by name meets them).
    QList<std::shared_ptr<const ReportDefinition>> subreports;
};
