#pragma once

#include "platform/reports/reportdefinition.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>

// A filled report before it is cut into pages: the rows in reading order, each either a line of
// text pieces or a row of cells under a column set. Exports read this; pages are cut from it.

struct OutputCell {
    QString text;                       // as shown
    QVariant value;                     // the figure or date behind it
    ColumnKind kind = ColumnKind::Text; // Number and Date cells export as such
    QString format;
    Qt::Alignment align = Qt::AlignLeft;
    int span = 1;      // columns covered
    bool wrap = false; // shown on as many lines as it needs
};

// A thing placed in a section row, in points from the section's top left corner.
struct OutputShape {
    ShapeDef::Kind kind = ShapeDef::Text;
    QRectF rect;     // a width below 0 reaches the right margin
    OutputCell cell; // Text; Barcode: its value
    TextStyle style = TextStyle::Normal;
    bool grow = false;
    QString file;          // Image: an existing file
    bool showText = false; // Barcode
};

struct OutputColumn {
    QString heading;
    double width = 1; // share of the line
    Qt::Alignment align = Qt::AlignLeft;
};

struct OutputColumnSet {
    QList<OutputColumn> columns;
    bool hasHeadings = false;
    bool ruled = false;
};

struct OutputRow {
    enum Kind { Text, Gap, Headings, Detail, GroupHeader, GroupFooter, Totals, Section };
    Kind kind = Text;
    TextStyle style = TextStyle::Normal;
    QList<OutputCell> pieces; // Text and GroupHeader: pieces spanning the line, by alignment
    QList<OutputCell> cells;  // Headings, Detail, GroupFooter, Totals
    int columnSet = -1;
    // The column set whose headings head a page this row starts; -1 for none.
    int repeatHeadings = -1;
    bool keepWithNext = false;
    double gap = 0;            // Gap; Section: its height before any text in it grows
    int groupLevel = -1;       // GroupHeader: 0 for the outermost group
    QList<OutputShape> shapes; // Section
    bool pageBreakBefore = false;
    // The rows from this one that stay on one page when they fit on one: 0 or 1 for none.
    int keepRows = 0;
};

struct ReportOutput {
    QList<OutputColumnSet> columnSets; // 0 is the main report's, then one per subreport shown
    QList<OutputRow> reportHeader;     // first page only, above the page header
    QList<OutputRow> body;
    // Page bands keep their templates: page numbers are known only once the pages are cut.
    QList<BandItem> pageHeader;
    QList<BandItem> pageFooter;
    // Values the page bands may show besides page numbers (texts, parameters, first row).
    QVariantMap pageValues;
    double fontSize = 9;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins;
    QString title; // the report's name, for sheet and document titles
};

// One thing drawn on a page, in points from the page's top left corner.
struct PageItem {
    // Barcode: Code 39 bars filling `rect`, for the value in `text`.
    enum Kind { Text, Rule, Box, Image, Barcode };
    Kind kind = Text;
    QRectF rect;
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    TextStyle style = TextStyle::Normal;
    OutputRow::Kind rowKind = OutputRow::Text;
    // A text that wraps: its lines, drawn one under the other from the top of `rect`.
    QStringList lines;
    QImage image;
};

struct ReportPage {
    QList<PageItem> items;
};

// An entry of the group tree: a group's heading and the page (from 1) where it starts.
struct GroupTreeEntry {
    int level = 0;
    QString label;
    int page = 1;
};

struct PaginatedReport {
    QSizeF pageSize; // points, oriented
    double fontSize = 9;
    QList<ReportPage> pages;
    QList<GroupTreeEntry> groupTree;
};

// Cuts the output into pages: the report header on the first page, then on every page the
// page header, the column headings of the rows that follow, the rows, and the page footer.
PaginatedReport paginate(const ReportOutput &output);

// The template's text; `lookup` gives the value of a placeholder by its lower-case name
// ("printdate", "@locationid", "itemname"), printed as printedValue prints it. Print dates show
// in the workstation's date form and print times by its clock (printedTime) unless the
// placeholder gives a pattern.
QString resolveTemplate(const TextTemplate &text,
                        const std::function<QVariant(const QString &name)> &lookup);

// The height of a line in the style, in points, at the report's font size.
double lineHeight(TextStyle style, double fontSize);
double fontPointSize(TextStyle style, double fontSize);
QFont reportFont(TextStyle style, double fontSize);

// The text broken into the lines it takes in `width` points: at blanks where it can, within
// words where it must, and at its own line breaks.
QStringList wrapText(const QString &text, const QFont &font, double width);
