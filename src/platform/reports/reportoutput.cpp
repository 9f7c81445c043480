#include "platform/reports/reportoutput.h"

#include "platform/reports/reportformat.h"

namespace
{

constexpr double kPad = 2;         // points inside a column's edges
constexpr double kGroupIndent = 8; // points per group level

struct Geometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double limit = 0; // lowest y a body row may reach
    double footerTop = 0;
};

class Paginator
{
public:
    Paginator(const ReportOutput &out) : m_out(out)
    {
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
        m_geo.limit = m_geo.footerTop - (footer > 0 ? 4 : 0);
        for (const OutputColumnSet &cs : out.columnSets) {
            double total = 0;
            for (const OutputColumn &c : cs.columns)
                total += c.width;
            QList<double> xs;
            double x = m_geo.left;
            for (const OutputColumn &c : cs.columns) {
                xs << x;
                x += total > 0 ? c.width / total * m_geo.width : 0;
            }
            xs << m_geo.left + m_geo.width;
            m_columnX.append(xs);
        }
    }

    PaginatedReport run();

private:
    double bandHeight(const BandItem &item) const
    {
        return item.kind == BandItem::Gap ? item.gap : lineHeight(item.style, m_out.fontSize);
    }
    double headingsHeight() const { return lineHeight(TextStyle::Bold, m_out.fontSize) + 3; }
    double rowHeight(const OutputRow &r) const
    {
        switch (r.kind) {
        case OutputRow::Gap:
            return r.gap;
        case OutputRow::Headings:
            return headingsHeight();
        case OutputRow::GroupHeader:
            return lineHeight(TextStyle::Bold, m_out.fontSize) + 2;
        case OutputRow::GroupFooter:
            return lineHeight(TextStyle::Bold, m_out.fontSize) + 4;
        case OutputRow::Totals:
            return lineHeight(TextStyle::Bold, m_out.fontSize) + 6;
        default:
            return lineHeight(r.style, m_out.fontSize);
        }
    }

    ReportPage &page() { return m_result.pages[m_pageIndex]; }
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
    void placeRow(const QList<OutputRow> &rows, int index);
    void addText(const QRectF &rect, const QString &text, Qt::Alignment align, TextStyle style,
                 OutputRow::Kind kind)
    {
        page().items.append({PageItem::Text, rect, text, align, style, kind});
    }
    void addRule(double x1, double x2, double y)
    {
        PageItem rule;
        rule.kind = PageItem::Rule;
        rule.rect = QRectF(x1, y, x2 - x1, 0);
        page().items.append(rule);
    }
    void placeCells(const OutputRow &r, double h, TextStyle style);

    struct Deferred {
        int page;
        int item;
        const TextTemplate *text;
    };

    const ReportOutput &m_out;
    PaginatedReport m_result;
    Geometry m_geo;
    QList<QList<double>> m_columnX;
    QList<Deferred> m_deferred;
    double m_y = 0;
    int m_pageIndex = 0;
    bool m_bodyOnPage = false;
};

void Paginator::placePageBand(const QList<BandItem> &band, bool header)
{
    double y = header ? m_y : m_geo.footerTop;
    for (const BandItem &item : band) {
        const double h = bandHeight(item);
        if (item.kind == BandItem::Line) {
            for (const TextPiece &p : item.pieces) {
                m_deferred.append({m_pageIndex, int(page().items.size()), &p.text});
                addText(QRectF(m_geo.left, y, m_geo.width, h), QString(), p.align, item.style,
                        OutputRow::Text);
            }
        }
        y += h;
    }
    if (header)
        m_y = y;
}

void Paginator::placeHeadings(int set)
{
    const double h = headingsHeight();
    const QList<double> &xs = m_columnX.at(set);
    const OutputColumnSet &cs = m_out.columnSets.at(set);
    addRule(xs.first(), xs.last(), m_y + 0.5);
    for (int c = 0; c < cs.columns.size(); ++c) {
        const OutputColumn &col = cs.columns.at(c);
        addText(QRectF(xs.at(c) + kPad, m_y + 1, xs.at(c + 1) - xs.at(c) - 2 * kPad, h - 2),
                col.heading, col.align, TextStyle::Bold, OutputRow::Headings);
    }
    addRule(xs.first(), xs.last(), m_y + h - 0.5);
    m_y += h;
}

void Paginator::placeCells(const OutputRow &r, double h, TextStyle style)
{
    const QList<double> &xs = m_columnX.at(r.columnSet);
    int c = 0;
    for (const OutputCell &cell : r.cells) {
        const int end = qMin(c + cell.span, int(xs.size()) - 1);
        if (c >= end)
            break;
        addText(QRectF(xs.at(c) + kPad, m_y, xs.at(end) - xs.at(c) - 2 * kPad, h), cell.text,
                cell.align, style, r.kind);
        c = end;
    }
}

void Paginator::placeRow(const QList<OutputRow> &rows, int index)
{
    const OutputRow &r = rows.at(index);
    const double h = rowHeight(r);
    const bool headings = !m_bodyOnPage && r.repeatHeadings >= 0 && r.kind != OutputRow::Headings;
    double need = h + (headings ? headingsHeight() : 0);
    // A heading stays with what it heads: the chain of kept rows and the first row after it.
    for (int i = index; i + 1 < rows.size() && rows.at(i).keepWithNext; ++i)
        need += rowHeight(rows.at(i + 1));
    if (m_y + need > m_geo.limit && m_bodyOnPage) {
        newPage();
        placeRow(rows, index);
        return;
    }
    if (headings)
        placeHeadings(r.repeatHeadings);
    m_bodyOnPage = true;
    switch (r.kind) {
    case OutputRow::Gap:
        break;
    case OutputRow::Text:
        for (const OutputCell &p : r.pieces)
            addText(QRectF(m_geo.left, m_y, m_geo.width, h), p.text, p.align, r.style, r.kind);
        break;
    case OutputRow::GroupHeader: {
        const double indent = kGroupIndent * r.groupLevel;
        for (const OutputCell &p : r.pieces)
            addText(QRectF(m_geo.left + kPad + indent, m_y + 2, m_geo.width - indent - kPad, h - 2),
                    p.text, p.align, TextStyle::Bold, r.kind);
        m_result.groupTree.append({r.groupLevel,
                                   r.pieces.isEmpty() ? QString() : r.pieces.first().text,
                                   m_pageIndex + 1});
        break;
    }
    case OutputRow::Headings:
        placeHeadings(r.columnSet);
        return;
    case OutputRow::Detail:
        placeCells(r, h, r.style);
        break;
    case OutputRow::GroupFooter:
    case OutputRow::Totals: {
        // The rule spans the figures only, from the first column that holds one.
        const QList<double> &xs = m_columnX.at(r.columnSet);
        int c = 0;
        double ruleFrom = xs.last();
        for (const OutputCell &cell : r.cells) {
            if (cell.kind == ColumnKind::Number) {
                ruleFrom = xs.at(c);
                break;
            }
            c += cell.span;
        }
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
    m_result.pages.append(ReportPage());
    m_y = m_geo.top;
    bool headerPlaced = false;
    for (int i = 0; i < m_out.reportHeader.size(); ++i) {
        const int pagesBefore = int(m_result.pages.size());
        placeRow(m_out.reportHeader, i);
        headerPlaced = headerPlaced || m_result.pages.size() != pagesBefore;
    }
    if (!headerPlaced) {
        placePageBand(m_out.pageHeader, true);
        m_bodyOnPage = false;
    }
    for (int i = 0; i < m_out.body.size(); ++i)
        placeRow(m_out.body, i);

    // Footers are placed last; every deferred text is resolved once the page count is known.
    const int count = int(m_result.pages.size());
    for (m_pageIndex = 0; m_pageIndex < count; ++m_pageIndex)
        placePageBand(m_out.pageFooter, false);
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

double lineHeight(TextStyle style, double fontSize)
{
    return fontPointSize(style, fontSize) * 1.45;
}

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
        QString format = s.format;
        if (format.isEmpty() && name == QLatin1String("printdate"))
            format = QStringLiteral("mm/dd/yyyy");
        if (format.isEmpty() && name == QLatin1String("printtime"))
            format = QStringLiteral("h:nn AM/PM");
        out += formatValue(lookup(name), format);
    }
    return out;
}

PaginatedReport paginate(const ReportOutput &output)
{
    return Paginator(output).run();
}
