#include "platform/reports/reportpainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <map>
#include <optional>

namespace
{

QFont reportFont(TextStyle style, double fontSize)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(fontPointSize(style, fontSize));
    f.setBold(style == TextStyle::Bold || style == TextStyle::Title || style == TextStyle::Heading);
    return f;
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
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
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
        // Text that does not fit its column is cut with an ellipsis rather than running into
        // the next one.
        const QFontMetricsF &fm = found->second.second;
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
