#include "platform/reports/reportpainter.h"

#include "platform/reports/reportbarcode.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <optional>

namespace
{

// The picture as large as fits the box, its proportions kept, placed by the alignment.
void drawImage(QPainter &painter, const QRectF &box, const QImage &image, Qt::Alignment align)
{
    QSizeF size = image.size();
    size.scale(box.size(), Qt::KeepAspectRatio);
    double x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() - size.width();
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    painter.drawImage(QRectF(QPointF(x, box.top()), size), image);
}

// Code 39 bars stretched over the box's width, as filled rectangles (vector bars in a PDF).
void drawBarcode(QPainter &painter, const QRectF &box, const QString &value)
{
    const QByteArray elements = code39Elements(value);
    int modules = 0;
    for (const char e : elements)
        modules += e;
    if (modules == 0)
        return;
    const double module = box.width() / modules;
    QPainterPath bars;
    int at = 0;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i % 2 == 0)
            bars.addRect(
                QRectF(box.left() + at * module, box.top(), elements.at(i) * module, box.height()));
        at += elements.at(i);
    }
    painter.fillPath(bars, Qt::black);
}

// How small a figure too wide for its column may be drawn, against its style's size; only
// beyond that is it cut.
constexpr double kSmallestFigure = 0.5;

// A number as a report prints it (digits, grouping and decimal marks, signs, brackets, a
// percent): no letter in it.
bool isFigure(const QString &text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isLetter())
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

} // namespace

QPageLayout reportPageLayout(const PaginatedReport &report)
{
    const bool landscape = report.pageSize.width() > report.pageSize.height();
    const QSizeF portrait = landscape ? report.pageSize.transposed() : report.pageSize;
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

void paintReportPage(QPainter &painter, const PaginatedReport &report, int page, double scale)
{
    if (page < 0 || page >= report.pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(0.6 * scale);
    painter.setPen(pen);
    // Each style's font and metrics, made once per page rather than once per text.
    std::map<TextStyle, std::pair<QFont, QFontMetricsF>> fonts;
    std::optional<TextStyle> current;
    for (const PageItem &item : report.pages.at(page).items) {
        const QRectF r(item.rect.x() * scale, item.rect.y() * scale, item.rect.width() * scale,
                       item.rect.height() * scale);
        if (item.kind == PageItem::Rule) {
            if (r.height() > 0)
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
            else
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            continue;
        }
        if (item.kind == PageItem::Box) {
            painter.drawRect(r);
            continue;
        }
        if (item.kind == PageItem::Image) {
            drawImage(painter, r, item.image, item.align);
            continue;
        }
        if (item.kind == PageItem::Barcode) {
            drawBarcode(painter, r, item.text);
            continue;
        }
        if (item.text.isEmpty())
            continue;
        auto found = fonts.find(item.style);
        if (found == fonts.end()) {
            const QFont font = reportFont(item.style, report.fontSize);
            found =
                fonts.emplace(item.style, std::pair(font, QFontMetricsF(font, painter.device())))
                    .first;
        }
        if (current != item.style) {
            painter.setFont(found->second.first);
            current = item.style;
        }
        if (!item.lines.isEmpty()) {
            // Wrapped texts were broken to fit when the pages were cut: never cut them here.
            const double line = lineHeight(item.style, report.fontSize) * scale;
            for (int k = 0; k < item.lines.size(); ++k)
                painter.drawText(QRectF(r.left(), r.top() + k * line, r.width(), line),
                                 int(item.align | Qt::AlignVCenter) | Qt::TextSingleLine,
                                 item.lines.at(k));
            continue;
        }
        const QFontMetricsF &fm = found->second.second;
        const double wide = fm.horizontalAdvance(item.text);
        if (wide > r.width() && isFigure(item.text)) {
            // A cut figure is a lost one (a total read as "46,525…"): it is drawn smaller.
            // Glyphs keep whole device units at small sizes, so the first guess may not fit.
            const QFont &font = found->second.first;
            QFont smaller = font;
            for (double f = std::max(kSmallestFigure, r.width() / wide);; f *= 0.95) {
                smaller.setPointSizeF(font.pointSizeF() * std::max(kSmallestFigure, f));
                if (f <= kSmallestFigure ||
                    QFontMetricsF(smaller, painter.device()).horizontalAdvance(item.text) <=
                        r.width())
                    break;
            }
            painter.setFont(smaller);
            painter.drawText(r, int(item.align | Qt::AlignVCenter) | Qt::TextSingleLine,
                             QFontMetricsF(smaller, painter.device())
                                 .elidedText(item.text, Qt::ElideRight, r.width()));
            painter.setFont(font);
            continue;
        }
        // Text that does not fit its column is cut with an ellipsis rather than running into
        // the next one.
        const QString shown = fm.elidedText(item.text, Qt::ElideRight, r.width());
        painter.drawText(r, int(item.align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

void renderReport(const PaginatedReport &report, QPagedPaintDevice &device)
{
    device.setPageLayout(reportPageLayout(report));
    QPainter painter;
    if (!painter.begin(&device))
        throw ReportError(QStringLiteral("The report cannot be drawn on the printer or file."));
    const double scale = device.logicalDpiX() / 72.0;
    for (int p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        paintReportPage(painter, report, p, scale);
    }
    painter.end();
}
