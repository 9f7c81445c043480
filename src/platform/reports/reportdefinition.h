#pragma once

#include "platform/base/apperror.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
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
};

// One item of a band: a line of text pieces, a blank gap, the report totals or a subreport.
struct BandItem {
    enum Kind { Line, Gap, Totals, Subreport };
    Kind kind = Line;
    QList<TextPiece> pieces;
    TextStyle style = TextStyle::Normal;
    double gap = 0;     // points
    TextTemplate label; // Totals
    int subreport = -1; // index into ReportDefinition::subreports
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
};

struct GroupDef {
    QString field;
    TextTemplate header;
    TextTemplate footer; // label of the subtotal line; empty means no subtotal line
};

struct ParameterDef {
    QString name; // as declared, "@LocationID"
    ValueType type = ValueType::Text;
    bool hasDefault = false;
    QString defaultText;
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

    QList<BandItem> reportHeader;
    QList<BandItem> pageHeader;
    QList<ColumnDef> columns;
    QList<GroupDef> groups;
    QList<BandItem> reportFooter;
    QList<BandItem> pageFooter;

    // In the order they stand in the file (the order a search by name meets them).
    QList<std::shared_ptr<const ReportDefinition>> subreports;
};
