/*
 * Turns a filled report into pages of positioned items: texts, rules, boxes, images and barcodes,
 * measured in points. paginate hands the output to a Paginator, whose constructor works out the
 * body area, the column edges and the heading heights. Its run then measures the rows of the
 * report header and body before it places the first of them, turning pages as they fill. Placing
 * works through shared state: the current page, the height reached on it and whether a row stands
 * there yet. Texts of page headers and footers are added empty and resolved last, when the number
 * of pages is known.
 */
#include "platform/reports/reportoutput.h"

#include "platform/reports/reportbarcode.h"
#include "platform/reports/reportformat.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QTextLayout>
#include <optional>

namespace
{

constexpr double kPad = 2;         // points inside a column's edges
constexpr double kGroupIndent = 8; // points per group level
constexpr double kRuledPad = 2;    // points above and below the texts of a ruled row
constexpr double kTextGap = 2;     // points between a barcode's bars and its text

// Texts are measured at a fine resolution, so that no screen's hinting decides where a line
// breaks.
constexpr double kMeasureDpi = 1200;

// The image exists for its resolution alone: 1200 dots per inch over 0.0254 metres per inch rounds
// to 47244 dots per metre. It is static because font metrics and text layouts are handed its
// address.
const QPaintDevice *measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return image;
    }();
    return &device;
}

// Breaks `text` to `width` points with metrics already made for the font.
QStringList wrapWith(const QString &text, const QFont &font, const QFontMetricsF &fm, double width)
{
    // Widths come in points and are measured in device dots, 1200 / 72 = 16.67 to the point, so
    // 100 points are about 1667 dots. A paragraph of 98 points then stays whole, while one of 101
    // is broken into lines of at most 97.
    const double scale = kMeasureDpi / 72.0;
    const double full = width * scale;
    // A little room to spare where a text must break: coarser devices measure it a bit wider.
    const double room = qMax(scale, width * 0.97 * scale);
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trailing line breaks would add empty lines and make the row taller. Blank lines inside the
    // text stay, and an empty text still gives one empty line, since split returns one empty part.
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    QStringList out;
    for (const QString &paragraph : t.split(QLatin1Char('\n'))) {
        if (fm.horizontalAdvance(paragraph) <= full) {
            out << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine gives an invalid line once the paragraph is used up. The width has to be set
        // before the line's length is read, because setting it decides how much text the line
        // takes.
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(room);
            // A broken line still holds the space it was broken at; without the trim that space
            // would count when the line is aligned. Paragraphs that fit keep their trailing
            // spaces.
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            out << piece;
        }
        layout.endLayout();
    }
    return out;
}

// What measuring a row found: its height, and the lines of what wraps in it.
struct RowLayout {
    double height = 0;
    double grow = 0;          // Section: how much taller than declared
    QList<QStringList> lines; // by cell, piece or shape; empty for what does not wrap
};

// The body area in points, y growing downwards. It is set once in the constructor and is the same
// for every page.
struct Geometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double limit = 0; // lowest y a body row may reach
    double footerTop = 0;
};

// Good for one run: pages, deferred texts and the position pile up in the members and are not
// reset. The constructor needs the complete output, since band heights and column edges are
// derived from it there.
class Paginator
{
public:
    Paginator(const ReportOutput &out) : m_out(out)
    {
        // QPageSize gives the upright size, so a landscape page swaps the sides: Letter's 612 x
        // 792 becomes 792 x 612.
        QSizeF size = QPageSize(out.pageSize).size(QPageSize::Point);
        if (out.orientation == QPageLayout::Landscape)
            size.transpose();
        m_result.pageSize = size;
        m_result.fontSize = out.fontSize;
        m_geo.left = out.margins.left();
        m_geo.top = out.margins.top();
        m_geo.width = size.width() - out.margins.left() - out.margins.right();
        double footer = 0;
        for (const BandItem &item : out.pageFooter)
            footer += bandHeight(item);
        const double bottom = size.height() - out.margins.bottom();
        m_geo.footerTop = bottom - footer;
        // Rows stop 4 points short of the footer, when there is one. On a page 792 high with a
        // bottom margin of 36 and a footer of one 10-point line (14.5), footerTop is 741.5 and the
        // limit 737.5.
        m_geo.limit = m_geo.footerTop - (footer > 0 ? 4 : 0);
        for (const OutputColumnSet &cs : out.columnSets) {
            double total = 0;
            for (const OutputColumn &c : cs.columns)
                total += c.width;
            // Column widths are shares of the body width, not points: widths 1 and 3 over 540
            // points from a left edge of 36 give the edges 36, 171 and 576. There is one edge more
            // than there are columns, so column c lies between xs[c] and xs[c + 1].
            QList<double> xs;
            double x = m_geo.left;
            for (const OutputColumn &c : cs.columns) {
                xs << x;
                x += total > 0 ? c.width / total * m_geo.width : 0;
            }
            // The last edge is set from the body width itself, so rounding in the sum above cannot
            // move the right border.
            xs << m_geo.left + m_geo.width;
            m_columnX.append(xs);
        }
        double header = 0;
        for (const BandItem &item : out.pageHeader)
            header += bandHeight(item);
        m_pageBodyTop = m_geo.top + header;
        // Has to come after the column edges are filled in, because headings are wrapped to their
        // columns' widths.
        measureHeadings();
    }

    PaginatedReport run();

private:
    // Gaps and sections state their own height and the other kinds take one line of their style.
    // Page bands do not wrap or grow, so the footer's height is known before a row is placed.
    double bandHeight(const BandItem &item) const
    {
        return item.kind == BandItem::Gap || item.kind == BandItem::Section
                   ? item.gap
                   : lineHeight(item.style, m_out.fontSize);
    }
    // value() gives 0 for a set that does not exist, such as the -1 of a row without repeated
    // headings.
    double headingsHeight(int set) const { return m_headingHeight.value(set); }
    // The height before wrapping. measure starts from it and replaces it for detail rows, wrapped
    // texts and sections.
    double rowHeight(const OutputRow &r) const
    {
        switch (r.kind) {
        case OutputRow::Gap:
        case OutputRow::Section:
            return r.gap;
        case OutputRow::Headings:
            return headingsHeight(r.columnSet);
        case OutputRow::GroupHeader:
            // The extra points here and in the two cases below are the room placeRow leaves above
            // the text for spacing or rules; changing one means changing the offsets there.
            return lineHeight(TextStyle::Bold, m_out.fontSize) + 2;
        case OutputRow::GroupFooter:
            return lineHeight(TextStyle::Bold, m_out.fontSize) + 4;
        case OutputRow::Totals:
            return lineHeight(TextStyle::Bold, m_out.fontSize) + 6;
        default:
            return lineHeight(r.style, m_out.fontSize);
        }
    }

    // Makes the font and its metrics on first use of a style and keeps them, since wrapping asks
    // for them cell by cell. The style's number is the index into m_measures, so it must stay
    // below that array's size.
    const QFont &font(TextStyle style)
    {
        Measure &m = m_measures[int(style)];
        if (!m.metrics) {
            m.font = reportFont(style, m_out.fontSize);
            m.metrics.emplace(m.font, measureDevice());
        }
        return m.font;
    }
    QStringList wrap(const QString &text, TextStyle style, double width)
    {
        // font() has to run first: it fills the metrics that the next line dereferences.
        const QFont &f = font(style);
        return wrapWith(text, f, *m_measures[int(style)].metrics, width);
    }
    // A negative width means "to the right edge of the body": at x 100 in a body of 540 the shape
    // is 440 wide, and one that starts beyond the edge gets 0.
    double shapeWidth(const QRectF &rect) const
    {
        return rect.width() < 0 ? qMax(0.0, m_geo.width - rect.x()) : rect.width();
    }
    void measureHeadings();
    RowLayout measure(const OutputRow &r);
    // The results keep the order of the rows, so one index serves both lists in placeRow.
    std::vector<RowLayout> measure(const QList<OutputRow> &rows)
    {
        std::vector<RowLayout> out;
        out.reserve(size_t(rows.size()));
        for (const OutputRow &r : rows)
            out.push_back(measure(r));
        return out;
    }
    QImage image(const QString &file)
    {
        auto it = m_images.constFind(file);
        // Each file is read once per run. A file that fails to load is remembered too, as a null
        // image, and is not tried again for every row.
        if (it == m_images.cend())
            it = m_images.insert(file, QImage(file));
        return *it;
    }

    // Whatever is added goes to the page m_pageIndex names, which is how run can return to earlier
    // pages to add their footers.
    ReportPage &page() { return m_result.pages[m_pageIndex]; }
    // Clearing m_bodyOnPage is what lets placeRow call itself after a page turn without turning
    // again. The page header then moves m_y down to where the rows start.
    void newPage()
    {
        m_result.pages.append(ReportPage());
        m_pageIndex = int(m_result.pages.size()) - 1;
        m_y = m_geo.top;
        m_bodyOnPage = false;
        placePageBand(m_out.pageHeader, true);
    }
    void placePageBand(const QList<BandItem> &band, bool header);
    void placeHeadings(int set);
    void placeRow(const QList<OutputRow> &rows, const std::vector<RowLayout> &layouts, int index);
    void addText(const QRectF &rect, const QString &text, Qt::Alignment align, TextStyle style,
                 OutputRow::Kind kind)
    {
        page().items.append({PageItem::Text, rect, text, align, style, kind});
    }
    // A wrapped text: its lines from the top of `rect`, which is as tall as they are.
    void addLines(double x, double y, double width, const QString &text, const QStringList &lines,
                  Qt::Alignment align, TextStyle style, OutputRow::Kind kind)
    {
        PageItem item{
            PageItem::Text, QRectF(x, y, width, lines.size() * lineHeight(style, m_out.fontSize)),
            text,           align,
            style,          kind};
        item.lines = lines;
        page().items.append(item);
    }
    // Level and upright rules are the same kind of item; they differ in which side of the
    // rectangle is zero.
    void addRule(double x1, double x2, double y)
    {
        PageItem rule;
        rule.kind = PageItem::Rule;
        rule.rect = QRectF(x1, y, x2 - x1, 0);
        page().items.append(rule);
    }
    void addUpright(double x, double y1, double y2)
    {
        PageItem rule;
        rule.kind = PageItem::Rule;
        rule.rect = QRectF(x, y1, 0, y2 - y1);
        page().items.append(rule);
    }
    void placeCells(const OutputRow &r, double h, TextStyle style,
                    const RowLayout *layout = nullptr);
    void placeShapes(const OutputRow &r, const RowLayout &layout);
    // `text`: an image's file or a barcode's value.
    void placeShape(ShapeDef::Kind kind, const QRectF &rect, double grow, bool grows,
                    const QString &text, Qt::Alignment align, bool showText = false);
    void placeBarcode(const QRectF &rect, const QString &value, bool showText);

    // A text of a page band that waits for the page count. Page and item are kept as indexes
    // because the lists grow and may move their contents; for the same reason items may only be
    // appended to a page, never inserted or removed.
    struct Deferred {
        int page;
        int item;
        const TextTemplate *text;
    };

    // The metrics are optional because QFontMetricsF cannot be made without a font; empty means
    // the style has not been used yet.
    struct Measure {
        QFont font;
        std::optional<QFontMetricsF> metrics;
    };

    // Held by reference, and the deferred texts point into it, so the output must outlive the
    // Paginator.
    const ReportOutput &m_out;
    PaginatedReport m_result;
    Geometry m_geo;
    QList<QList<double>> m_columnX;
    QList<double> m_headingHeight;            // by column set
    QList<QList<QStringList>> m_headingLines; // by column set and column; empty when it fits
    QList<Deferred> m_deferred;
    Measure m_measures[5];
    QHash<QString, QImage> m_images;
    double m_pageBodyTop = 0; // where the rows start on a page without the report header
    // Top of the next row on the current page. The functions that draw cells, shapes and headings
    // read it instead of taking a position.
    double m_y = 0;
    int m_pageIndex = 0;
    // Whether a row has been placed below the current page's header. While it is false a row is
    // placed however tall it is, and repeated headings are drawn before it.
    bool m_bodyOnPage = false;
};

// The heading that wraps to the most lines sets the height of its whole set: at 10 points two
// lines give 2 * 14.5 + 3 = 32. The 3 points leave room for the rules above and below.
void Paginator::measureHeadings()
{
    const double line = lineHeight(TextStyle::Bold, m_out.fontSize);
    for (int set = 0; set < m_out.columnSets.size(); ++set) {
        const OutputColumnSet &cs = m_out.columnSets.at(set);
        const QList<double> &xs = m_columnX.at(set);
        QList<QStringList> lines;
        int most = 1;
        for (int c = 0; c < cs.columns.size(); ++c) {
            const QString &heading = cs.columns.at(c).heading;
            const double width = xs.at(c + 1) - xs.at(c) - 2 * kPad;
            QStringList wrapped;
            if (!heading.isEmpty()) {
                wrapped = wrap(heading, TextStyle::Bold, width);
                if (wrapped.size() < 2)
                    wrapped.clear(); // it fits: drawn as every single line is
            }
            most = qMax(most, int(wrapped.size()));
            lines.append(wrapped);
        }
        m_headingLines.append(lines);
        m_headingHeight.append(line * most + 3);
    }
}

// Finds the row's final height and the lines of its wrapped texts without placing anything, so
// that placeRow can look ahead at rows still to come.
RowLayout Paginator::measure(const OutputRow &r)
{
    RowLayout layout;
    layout.height = rowHeight(r);
    switch (r.kind) {
    case OutputRow::Detail: {
        const QList<double> &xs = m_columnX.at(r.columnSet);
        int most = 1;
        int c = 0;
        for (int i = 0; i < r.cells.size(); ++i) {
            const OutputCell &cell = r.cells.at(i);
            // A cell covers as many columns as it spans: spans of 2 and 1 run from edge 0 to 2 and
            // from 2 to 3. The clamp stops a span that is too long at the last edge, and cells
            // after that have no width and are not wrapped.
            const int end = qMin(c + cell.span, int(xs.size()) - 1);
            if (cell.wrap && c < end) {
                // Sized only once a cell wraps, so an empty list tells placeCells that this row
                // has plain cells alone.
                if (layout.lines.isEmpty())
                    layout.lines.resize(r.cells.size());
                layout.lines[i] = wrap(cell.text, r.style, xs.at(end) - xs.at(c) - 2 * kPad);
                most = qMax(most, int(layout.lines.at(i).size()));
            }
            c = end;
        }
        // The cell with the most lines sets the height: three lines at 10 points are 43.5, and
        // 47.5 in a ruled set with its padding.
        layout.height = lineHeight(r.style, m_out.fontSize) * most;
        if (m_out.columnSets.at(r.columnSet).ruled)
            layout.height += 2 * kRuledPad;
        break;
    }
    case OutputRow::Text:
        // Only a piece that has the row to itself wraps. Several pieces share one line, told apart
        // by their alignment.
        if (r.pieces.size() == 1 && r.pieces.first().wrap) {
            layout.lines.append(wrap(r.pieces.first().text, r.style, m_geo.width));
            layout.height =
                lineHeight(r.style, m_out.fontSize) * qMax(1, int(layout.lines.first().size()));
        }
        break;
    case OutputRow::Section: {
        double bottom = r.gap;
        for (int i = 0; i < r.shapes.size(); ++i) {
            const OutputShape &s = r.shapes.at(i);
            if (s.kind != ShapeDef::Text || !s.cell.wrap)
                continue;
            if (layout.lines.isEmpty())
                layout.lines.resize(r.shapes.size());
            layout.lines[i] = wrap(s.cell.text, s.style, shapeWidth(s.rect));
            // A wrapped text keeps at least its declared height and may push the section's bottom
            // down. In a section of 40 points, a text at y 20 with three lines of 14.5 ends at
            // 63.5, so the section grows by 23.5.
            const double h = qMax(s.rect.height(),
                                  layout.lines.at(i).size() * lineHeight(s.style, m_out.fontSize));
            bottom = qMax(bottom, s.rect.y() + h);
        }
        layout.grow = bottom - r.gap;
        layout.height = bottom;
        break;
    }
    default:
        break;
    }
    return layout;
}

// A header starts at m_y and moves it to the first row's place; a footer starts at its fixed top
// and leaves m_y alone. Texts go in empty, each with a note of where it stands, for run to fill
// in.
void Paginator::placePageBand(const QList<BandItem> &band, bool header)
{
    double y = header ? m_y : m_geo.footerTop;
    for (const BandItem &item : band) {
        const double h = bandHeight(item);
        if (item.kind == BandItem::Line) {
            for (const TextPiece &p : item.pieces) {
                // The index is taken before addText appends, so it names the item about to be
                // added. The two calls must stay in this order.
                m_deferred.append({m_pageIndex, int(page().items.size()), &p.text});
                addText(QRectF(m_geo.left, y, m_geo.width, h), QString(), p.align, item.style,
                        OutputRow::Text);
            }
        } else if (item.kind == BandItem::Section) {
            for (const ShapeDef &s : item.shapes) {
                const QRectF rect(m_geo.left + s.rect.x(), y + s.rect.y(), shapeWidth(s.rect),
                                  s.rect.height());
                if (s.kind == ShapeDef::Text) {
                    m_deferred.append({m_pageIndex, int(page().items.size()), &s.text});
                    addText(rect, QString(), s.align, s.style, OutputRow::Section);
                } else {
                    // The fill gave image paths and barcode values as they stand, for every
                    // page alike.
                    const QString value =
                        s.kind == ShapeDef::Image || s.kind == ShapeDef::Barcode
                            ? resolveTemplate(s.text, [](const QString &) { return QVariant(); })
                            : QString();
                    placeShape(s.kind, rect, 0, false, value, s.align, s.showText);
                }
            }
        }
        y += h;
    }
    if (header)
        m_y = y;
}

// Draws the headings at m_y and moves m_y below them itself. It does not check for room; placeRow
// has counted the height beforehand.
void Paginator::placeHeadings(int set)
{
    const double h = headingsHeight(set);
    const double line = lineHeight(TextStyle::Bold, m_out.fontSize);
    const QList<double> &xs = m_columnX.at(set);
    const OutputColumnSet &cs = m_out.columnSets.at(set);
    const QList<QStringList> &lines = m_headingLines.at(set);
    // The rules lie half a point inside the row's top and bottom, within the height that was
    // measured.
    addRule(xs.first(), xs.last(), m_y + 0.5);
    for (int c = 0; c < cs.columns.size(); ++c) {
        const OutputColumn &col = cs.columns.at(c);
        const double x = xs.at(c) + kPad;
        const double w = xs.at(c + 1) - xs.at(c) - 2 * kPad;
        // Empty when the heading fits on one line; its text then gets the whole height between the
        // rules. A wrapped one is centred by hand: two lines of 14.5 in a set three lines high
        // (46.5) start (44.5 - 29) / 2 = 7.75 below the top of that space.
        const QStringList &wrapped = lines.at(c);
        if (wrapped.isEmpty())
            addText(QRectF(x, m_y + 1, w, h - 2), col.heading, col.align, TextStyle::Bold,
                    OutputRow::Headings);
        else
            addLines(x, m_y + 1 + (h - 2 - wrapped.size() * line) / 2, w, col.heading, wrapped,
                     col.align, TextStyle::Bold, OutputRow::Headings);
    }
    addRule(xs.first(), xs.last(), m_y + h - 0.5);
    if (cs.ruled) {
        for (double x : xs)
            addUpright(x, m_y + 0.5, m_y + h - 0.5);
    }
    m_y += h;
}

// Draws at m_y, so callers that want the cells lower move m_y first and put it back. Footers and
// totals pass no layout, and their cells stay on one line.
void Paginator::placeCells(const OutputRow &r, double h, TextStyle style, const RowLayout *layout)
{
    const QList<double> &xs = m_columnX.at(r.columnSet);
    const bool wraps = layout && !layout->lines.isEmpty();
    // Beside a cell that wraps, the others keep to the first line.
    const double cellHeight = wraps ? lineHeight(style, m_out.fontSize) : h;
    int c = 0;
    for (int i = 0; i < r.cells.size(); ++i) {
        const OutputCell &cell = r.cells.at(i);
        const int end = qMin(c + cell.span, int(xs.size()) - 1);
        // Cells beyond the last column have no room left and are not drawn.
        if (c >= end)
            break;
        const double x = xs.at(c) + kPad;
        const double w = xs.at(end) - xs.at(c) - 2 * kPad;
        const QStringList wrapped = wraps ? layout->lines.at(i) : QStringList();
        if (!wrapped.isEmpty())
            addLines(x, m_y, w, cell.text, wrapped, cell.align, style, r.kind);
        else
            addText(QRectF(x, m_y, w, cellHeight), cell.text, cell.align, style, r.kind);
        c = end;
    }
}

void Paginator::placeBarcode(const QRectF &rect, const QString &value, bool showText)
{
    // A value the bars cannot carry still prints, as its text alone, where the line under the
    // bars would stand.
    const bool drawable = !code39Elements(value).isEmpty();
    const double line = lineHeight(TextStyle::Normal, m_out.fontSize);
    const bool below = showText || !drawable;
    // The text takes its line and a gap from the bars: a rectangle 40 high at 10 points leaves 40
    // - 14.5 - 2 = 23.5. When nothing is left the bars are dropped and the text prints alone.
    const double bars = below ? qMax(0.0, rect.height() - line - kTextGap) : rect.height();
    if (drawable && bars > 0) {
        PageItem item;
        item.kind = PageItem::Barcode;
        item.rect = QRectF(rect.x(), rect.y(), rect.width(), bars);
        item.text = value;
        page().items.append(item);
    }
    // The text sits on the rectangle's bottom and is never taller than it. Code 39 has capital
    // letters only, so the text under the bars is shown in capitals as well.
    if (below)
        addText(QRectF(rect.x(), rect.bottom() - qMin(line, rect.height()), rect.width(),
                       qMin(line, rect.height())),
                drawable ? value.toUpper() : value, Qt::AlignHCenter, TextStyle::Normal,
                OutputRow::Section);
}

// Places one shape whose rectangle is already in page coordinates. `grow` is how much taller its
// section became, and it counts only for shapes with `grows` set.
void Paginator::placeShape(ShapeDef::Kind kind, const QRectF &rect, double grow, bool grows,
                           const QString &text, Qt::Alignment align, bool showText)
{
    const QString &file = text;
    const double extra = grows ? grow : 0;
    switch (kind) {
    // Texts are placed by the callers, which know about wrapping and deferred values.
    case ShapeDef::Text:
        break;
    case ShapeDef::Rule:
        // A rule with a height is upright and gets longer with the section, while a level one
        // moves down: with a growth of 23.5, a rule at 38 lands at 61.5.
        if (rect.height() > 0)
            addUpright(rect.x(), rect.y(), rect.y() + rect.height() + extra);
        else // keeps its distance from the section's bottom
            addRule(rect.x(), rect.x() + rect.width(), rect.y() + extra);
        break;
    case ShapeDef::Box: {
        PageItem box;
        box.kind = PageItem::Box;
        box.rect = QRectF(rect.x(), rect.y(), rect.width(), rect.height() + extra);
        page().items.append(box);
        break;
    }
    case ShapeDef::Image: {
        // A file that is not a picture is left out, like a missing one.
        const QImage picture = file.isEmpty() ? QImage() : image(file);
        if (picture.isNull())
            break;
        PageItem item;
        item.kind = PageItem::Image;
        item.rect = rect;
        item.text = file;
        item.align = align;
        // QImage shares its pixels between copies, so a logo repeated on each page is held in
        // memory once.
        item.image = picture;
        page().items.append(item);
        break;
    }
    case ShapeDef::Barcode:
        placeBarcode(rect, text, showText);
        break;
    }
}

// Shape positions count from the section's top left corner, so the left margin and m_y are added
// here. Shapes below a wrapped text are not pushed down by it; what follows the growth are shapes
// marked to grow.
void Paginator::placeShapes(const OutputRow &r, const RowLayout &layout)
{
    for (int i = 0; i < r.shapes.size(); ++i) {
        const OutputShape &s = r.shapes.at(i);
        const QRectF rect(m_geo.left + s.rect.x(), m_y + s.rect.y(), shapeWidth(s.rect),
                          s.rect.height());
        // Taken apart from the other shapes because its value is in the cell's text, whereas
        // placeShape is given the file.
        if (s.kind == ShapeDef::Barcode) {
            placeBarcode(rect, s.cell.text, s.showText);
            continue;
        }
        if (s.kind != ShapeDef::Text) {
            placeShape(s.kind, rect, layout.grow, s.grow, s.file, s.cell.align);
            continue;
        }
        const QStringList wrapped = layout.lines.isEmpty() ? QStringList() : layout.lines.at(i);
        if (s.cell.wrap)
            addLines(rect.x(), rect.y(), rect.width(), s.cell.text, wrapped, s.cell.align, s.style,
                     OutputRow::Section);
        else
            addText(rect, s.cell.text, s.cell.align, s.style, OutputRow::Section);
    }
}

// Places one row, first turning the page if it has to. After each turn it starts over on the new
// page, where m_bodyOnPage is false; the three tests that turn pages all require it to be true, so
// the second call goes straight on to drawing.
void Paginator::placeRow(const QList<OutputRow> &rows, const std::vector<RowLayout> &layouts,
                         int index)
{
    const OutputRow &r = rows.at(index);
    const RowLayout &layout = layouts.at(size_t(index));
    const double h = layout.height;
    // A break asked for by the first row on a page is already met, so it leaves no blank page.
    if (r.pageBreakBefore && m_bodyOnPage) {
        newPage();
        placeRow(rows, layouts, index);
        return;
    }
    // Headings are repeated above the first row of a page, unless that row is itself the headings.
    const bool headings = !m_bodyOnPage && r.repeatHeadings >= 0 && r.kind != OutputRow::Headings;
    double need = h + (headings ? headingsHeight(r.repeatHeadings) : 0);
    // A heading stays with what it heads: the chain of kept rows and the first row after it.
    for (int i = index; i + 1 < rows.size() && rows.at(i).keepWithNext; ++i)
        need += layouts.at(size_t(i) + 1).height;
    // A group kept together starts a page when it does not fit here but fits on a page.
    if (r.keepRows > 1 && m_bodyOnPage) {
        // On this page no headings are due, as rows already stand here, but the new page would
        // start with them, so only the second test counts them.
        const double headingsOnNewPage =
            r.repeatHeadings >= 0 ? headingsHeight(r.repeatHeadings) : 0;
        double block = 0;
        for (int i = index; i < qMin(index + r.keepRows, int(rows.size())); ++i)
            block += layouts.at(size_t(i)).height;
        // With m_y at 600, a limit of 737.5 and a block of 200, the group does not fit here; on a
        // new page with rows from 60 and headings of 17.5 it ends at 277.5, so the page is turned.
        // A group taller than a page starts where it is and breaks as its rows do.
        if (m_y + block > m_geo.limit && m_pageBodyTop + headingsOnNewPage + block <= m_geo.limit) {
            newPage();
            placeRow(rows, layouts, index);
            return;
        }
    }
    // `need` covers the row, its repeated headings and the rows it must stay with: a group header
    // of 16.5, headings of 17.5 and a first detail row of 14.5 need 48.5. On a page without rows
    // the test is skipped, so a row taller than the page runs past the limit instead of turning
    // pages forever.
    if (m_y + need > m_geo.limit && m_bodyOnPage) {
        newPage();
        placeRow(rows, layouts, index);
        return;
    }
    if (headings)
        placeHeadings(r.repeatHeadings);
    m_bodyOnPage = true;
    switch (r.kind) {
    case OutputRow::Gap:
        break;
    case OutputRow::Text:
        if (!layout.lines.isEmpty()) {
            const OutputCell &p = r.pieces.first();
            addLines(m_geo.left, m_y, m_geo.width, p.text, layout.lines.first(), p.align, r.style,
                     r.kind);
            break;
        }
        for (const OutputCell &p : r.pieces)
            addText(QRectF(m_geo.left, m_y, m_geo.width, h), p.text, p.align, r.style, r.kind);
        break;
    case OutputRow::GroupHeader: {
        const double indent = kGroupIndent * r.groupLevel;
        for (const OutputCell &p : r.pieces)
            addText(QRectF(m_geo.left + kPad + indent, m_y + 2, m_geo.width - indent - kPad, h - 2),
                    p.text, p.align, TextStyle::Bold, r.kind);
        // Recorded after any page turn, so the entry names the page the header really stands on,
        // counted from 1.
        m_result.groupTree.append({r.groupLevel,
                                   r.pieces.isEmpty() ? QString() : r.pieces.first().text,
                                   m_pageIndex + 1});
        break;
    }
    case OutputRow::Headings:
        // Returns at once because placeHeadings has already moved m_y; going on would add the
        // height twice.
        placeHeadings(r.columnSet);
        return;
    case OutputRow::Detail:
        if (m_out.columnSets.at(r.columnSet).ruled) {
            const QList<double> &xs = m_columnX.at(r.columnSet);
            for (double x : xs)
                addUpright(x, m_y, m_y + h);
            // Only the lower rule is drawn, so neighbouring rows share one line between them.
            addRule(xs.first(), xs.last(), m_y + h);
            const double y = m_y;
            // placeCells draws at m_y, so it is lowered by the padding for the call and put back,
            // and the full row height is added once at the end.
            m_y += kRuledPad;
            placeCells(r, h - 2 * kRuledPad, r.style, &layout);
            m_y = y;
        } else {
            placeCells(r, h, r.style, &layout);
        }
        break;
    case OutputRow::Section:
        placeShapes(r, layout);
        break;
    case OutputRow::GroupFooter:
    case OutputRow::Totals: {
        // The rule spans the figures only, from the first column that holds one.
        const QList<double> &xs = m_columnX.at(r.columnSet);
        int c = 0;
        // Starting from the last edge, the rule has no length when no cell holds a figure.
        double ruleFrom = xs.last();
        for (const OutputCell &cell : r.cells) {
            if (cell.kind == ColumnKind::Number) {
                ruleFrom = xs.at(c);
                break;
            }
            c += cell.span;
        }
        // Totals get a double rule, 1.5 and 3 points below the row's top, and a group footer a
        // single one at 2. The cells fill what is left: 17.5 of a totals row of 20.5 at 10 points.
        const double top = m_y + (r.kind == OutputRow::Totals ? 3 : 2);
        addRule(ruleFrom, xs.last(), top);
        if (r.kind == OutputRow::Totals)
            addRule(ruleFrom, xs.last(), top - 1.5);
        const double y = m_y;
        m_y = top;
        placeCells(r, h - (top - y), TextStyle::Bold);
        m_y = y;
        break;
    }
    }
    m_y += h;
}

PaginatedReport Paginator::run()
{
    // Both lists are measured in full before placing starts, because keeping rows together needs
    // the heights of rows further down.
    const std::vector<RowLayout> headerLayouts = measure(m_out.reportHeader);
    const std::vector<RowLayout> bodyLayouts = measure(m_out.body);
    // The first page is not made with newPage, which would put the page header at the top; here
    // the report header comes first and the page header follows it.
    m_result.pages.append(ReportPage());
    m_y = m_geo.top;
    bool headerPlaced = false;
    for (int i = 0; i < m_out.reportHeader.size(); ++i) {
        // If the report header runs on to another page, newPage has already placed the page header
        // there, and it must not be placed a second time.
        const int pagesBefore = int(m_result.pages.size());
        placeRow(m_out.reportHeader, headerLayouts, i);
        headerPlaced = headerPlaced || m_result.pages.size() != pagesBefore;
    }
    if (!headerPlaced) {
        placePageBand(m_out.pageHeader, true);
        // Treats the page as fresh below the two headers: the first body row gets its repeated
        // headings, and a page break asked for before it is not carried out.
        m_bodyOnPage = false;
    }
    for (int i = 0; i < m_out.body.size(); ++i)
        placeRow(m_out.body, bodyLayouts, i);

    // Footers are placed last; every deferred text is resolved once the page count is known.
    const int count = int(m_result.pages.size());
    // Runs on the member itself because page() and the deferred notes use it. Afterwards it lies
    // one past the last page, so nothing may be added from here on.
    for (m_pageIndex = 0; m_pageIndex < count; ++m_pageIndex)
        placePageBand(m_out.pageFooter, false);
    // Header and footer texts are both filled in here. resolveTemplate passes names in lower case,
    // so these comparisons and the lookup in pageValues go by lower-case names.
    for (const Deferred &d : std::as_const(m_deferred)) {
        const int pageNumber = d.page + 1;
        m_result.pages[d.page].items[d.item].text =
            resolveTemplate(*d.text, [&](const QString &name) -> QVariant {
                if (name == QLatin1String("pagenumber"))
                    return pageNumber;
                if (name == QLatin1String("pagecount"))
                    return count;
                return m_out.pageValues.value(name);
            });
    }
    return m_result;
}

} // namespace

// Sizes follow the report's base size: 9 gives 14 for titles, 11 for headings and 7.5 for small
// print. Small print stops at 5, so a base of 6 gives 5 and not 4.5.
double fontPointSize(TextStyle style, double fontSize)
{
    switch (style) {
    case TextStyle::Title:
        return fontSize + 5;
    case TextStyle::Heading:
        return fontSize + 2;
    case TextStyle::Small:
        return qMax(5.0, fontSize - 1.5);
    default:
        return fontSize;
    }
}

// Row heights come from this factor and not from the font's metrics, so they are the same
// whichever font the platform supplies: 14.5 for a 10-point line, 21.75 for its title.
double lineHeight(TextStyle style, double fontSize)
{
    return fontPointSize(style, fontSize) * 1.45;
}

// Line breaks are measured with this font, so they hold only for texts drawn in the same one. The
// style hint lets the platform choose a sans serif face.
QFont reportFont(TextStyle style, double fontSize)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(fontPointSize(style, fontSize));
    f.setBold(style == TextStyle::Bold || style == TextStyle::Title || style == TextStyle::Heading);
    return f;
}

// Breaks a text just as the Paginator does, but makes the metrics anew for each call.
QStringList wrapText(const QString &text, const QFont &font, double width)
{
    return wrapWith(text, font, QFontMetricsF(font, measureDevice()), width);
}

namespace
{

// The date or date and time a caller wrote, or an invalid value.
QVariant writtenDate(const QString &text)
{
    const QDateTime when = readDateText(text);
    if (!when.isValid())
        return {};
    // Midnight counts as no time given, so the value becomes a plain date and prints without a
    // time.
    return when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
}

// Callers hand dates to text parameters as they write them (12/15/2026, 15-Dec-2026), alone or
// as a period ("12/01/2026 to 12/15/2026"); such a text parameter prints its dates as dates: in
// its date pattern, or without one as the workstation writes dates where that is not month
// first.
QVariant printedParameter(const QString &name, const QString &format, const QVariant &value)
{
    // Only texts in names that begin with "@" are read as dates, and only where that changes the
    // print: with a date pattern, or without a pattern on a workstation that does not write the
    // month first.
    if (!name.startsWith(QLatin1Char('@')) || value.typeId() != QMetaType::QString ||
        (format.isEmpty() ? workstationWritesMonthFirst() : !isDateFormat(format)))
        return value;
    const QString text = value.toString();
    const QVariant when = writtenDate(text);
    if (when.isValid())
        return when;
    const QLatin1String to(" to ");
    // A period needs exactly two ends that both read as dates; anything else prints as it was
    // written. "12/01/2026 to 12/15/2026" without a pattern becomes "01.12.2026 to 15.12.2026" in
    // German.
    const QStringList ends = text.split(to);
    if (ends.size() != 2)
        return value;
    const QVariant from = writtenDate(ends.at(0));
    const QVariant until = writtenDate(ends.at(1));
    if (!from.isValid() || !until.isValid())
        return value;
    // The ends are formatted here because a period is no single value; a lone date above is
    // returned as a date and gets its form in resolveTemplate.
    return printedValue(from, format) + to + printedValue(until, format);
}

} // namespace

// Joins the fixed texts with the printed values of the placeholders, in order. `lookup` is given
// each name in lower case, whatever the template's spelling, and has to compare accordingly.
QString resolveTemplate(const TextTemplate &text,
                        const std::function<QVariant(const QString &name)> &lookup)
{
    QString out;
    for (const TextTemplate::Segment &s : text.segments) {
        if (!s.placeholder) {
            out += s.text;
            continue;
        }
        const QString name = s.text.toLower();
        if (s.format.isEmpty() && name == QLatin1String("printtime")) {
            out += printedTime(lookup(name).toDateTime().time());
            continue;
        }
        // The print date without a pattern is the date alone.
        QString format = s.format;
        // This pattern begins with the default date form, so printedValue still puts the
        // workstation's own in its place. With no pattern at all, the time would be printed as
        // well.
        if (format.isEmpty() && name == QLatin1String("printdate"))
            format = QStringLiteral("mm/dd/yyyy");
        out += printedValue(printedParameter(name, format, lookup(name)), format);
    }
    return out;
}

// The Paginator lives for this call alone, so its reference to the output and its pointers into it
// do not outlast the argument.
PaginatedReport paginate(const ReportOutput &output)
{
    return Paginator(output).run();
}
