/*
 * Paints small pictures with QPainter on transparent pixmaps and hands them back by value, keeping
 * nothing between calls. The toolbar pictures come from two helpers, a document sheet and a
 * carton, which toolbarImage calls with a colour plus a label or an arrow direction. The program
 * icon is the untitled emblem drawn at several sizes, so a change to emblemPicture also changes
 * the icon. Being QPixmaps, they need a running QGuiApplication before the first call.
 */
#include "mainwindow/pictures.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace
{

// A sheet with a folded corner, a coloured band and a short label.
QPixmap documentImage(const QColor &band, const QString &label)
{
    QPixmap pm(32, 32);
    // A new pixmap's contents are undefined, so it is cleared before painting; the area around the
    // sheet then stays see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    sheet.moveTo(5, 2);
    sheet.lineTo(21, 2);
    sheet.lineTo(27, 8);
    sheet.lineTo(27, 30);
    sheet.lineTo(5, 30);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(QColor(0xDD, 0xDD, 0xDD));
    // The long side of this triangle runs from (21, 2) to (27, 8), exactly the corner cut from the
    // sheet, so the two outlines must move together.
    p.drawPolygon(QPolygonF{QPointF(21, 2), QPointF(21, 8), QPointF(27, 8)});
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(6, 11, 20, 10));
    // Text is drawn with the pen, which was switched off to give the band no outline; without a
    // new pen the label would not show.
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(6, 11, 20, 10), Qt::AlignCenter, label);
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
    p.drawLine(QPointF(8, 24), QPointF(24, 24));
    p.drawLine(QPointF(8, 27), QPointF(20, 27));
    return pm;
}

// A carton with an arrow: into it for receipts, out of it for transfers, back for returns.
QPixmap cartonImage(const QColor &arrow, int direction)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x6B, 0x45, 0x23), 1));
    p.setBrush(QColor(0xC8, 0x96, 0x5A));
    p.drawRect(QRectF(3, 14, 18, 15));
    p.drawLine(QPointF(12, 14), QPointF(12, 29));
    p.setPen(QPen(arrow, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // 0 points down, 1 points right and any other value points left. Each arrow head has its
    // middle point at the end of the shaft, so both must change together.
    if (direction == 0) {
        p.drawLine(QPointF(22, 3), QPointF(22, 12));
        p.drawPolyline(QPolygonF{QPointF(18, 8), QPointF(22, 12), QPointF(26, 8)});
    } else if (direction == 1) {
        p.drawLine(QPointF(17, 8), QPointF(29, 8));
        p.drawPolyline(QPolygonF{QPointF(25, 4), QPointF(29, 8), QPointF(25, 12)});
    } else {
        p.drawLine(QPointF(29, 8), QPointF(17, 8));
        p.drawPolyline(QPolygonF{QPointF(21, 4), QPointF(17, 8), QPointF(21, 12)});
    }
    return pm;
}

} // namespace

QPixmap toolbarImage(int index)
{
    switch (index) {
    case 1:
        return cartonImage(QColor(0x2E, 0x8B, 0x57), 0);
    case 2:
        return cartonImage(QColor(0x1E, 0x64, 0xC8), 1);
    case 3:
        return cartonImage(QColor(0xC0, 0x39, 0x2B), 2);
    case 4:
        return documentImage(QColor(0x2F, 0x6F, 0x9F), QStringLiteral("SC"));
    case 5:
        return documentImage(QColor(0x8E, 0x44, 0xAD), QStringLiteral("PC"));
    case 6:
        return documentImage(QColor(0xD3, 0x54, 0x00), QStringLiteral("PO"));
    case 7:
        return documentImage(QColor(0x16, 0xA0, 0x85), QStringLiteral("PR"));
    default:
        return QPixmap();
    }
}

QIcon programIcon()
{
    QIcon icon;
    // Each size is painted afresh rather than scaled from one picture, which keeps the edges
    // sharp.
    for (int size : {16, 32, 48})
        icon.addPixmap(emblemPicture(QSize(size, size), false));
    return icon;
}

QPixmap roundsPicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A clock face: the rounds of the wards by the hour.
    p.setPen(QPen(QColor(0x2F, 0x4F, 0x4F), 2));
    p.setBrush(QColor(0xF0, 0xF8, 0xFF));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    // The hands start at the centre of the face, (16, 16): one points to twelve, this one to
    // nearly four.
    p.drawLine(QPointF(16, 16), QPointF(22, 19));
    return pm;
}

QPixmap emblemPicture(const QSize &size, bool withTitle)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With a title the badge takes 55% of the shorter side, leaving room for the text below. At
    // 400 by 300 it is 165 wide, with its left edge at 117.5 and its top at 24.
    const qreal side = qMin(size.width(), size.height()) * (withTitle ? 0.55 : 1.0);
    const QRectF badge(withTitle ? (size.width() - side) / 2 : 0,
                       withTitle ? size.height() * 0.08 : 0, side, side);
    QLinearGradient g(badge.topLeft(), badge.bottomRight());
    g.setColorAt(0, QColor(0x1A, 0x93, 0x6F));
    g.setColorAt(1, QColor(0x11, 0x4B, 0x5F));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(badge, side * 0.18, side * 0.18);
    // A white cross over a stylised carton: care and stock.
    p.setBrush(Qt::white);
    // The cross is laid out in eighths of the badge, so it scales with it. For a side of 32, u is
    // 4: the bars are 8 by 20 and 20 by 8, both centred on (16, 16).
    const qreal u = side / 8;
    p.drawRect(QRectF(badge.left() + 3 * u, badge.top() + 1.5 * u, 2 * u, 5 * u));
    p.drawRect(QRectF(badge.left() + 1.5 * u, badge.top() + 3 * u, 5 * u, 2 * u));
    if (withTitle) {
        // The name, then the line below it, each shrunk until it fits the width.
        const auto fitted = [&p, &size](const QString &text, qreal pixels, bool bold) {
            QFont f = p.font();
            f.setBold(bold);
            f.setPixelSize(qMax(8, int(pixels)));
            // Shrinks one pixel at a time, leaving 8 pixels of the width free, and stops at 8
            // pixels even if the text is still wider.
            while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(text) > size.width() - 8)
                f.setPixelSize(f.pixelSize() - 1);
            return f;
        };
        const QString name = QStringLiteral("Zevororoz");
        const QString line = QStringLiteral("Inventory and Procurement");
        const QFont nameFont = fitted(name, size.height() * 0.14, true);
        const QFont lineFont = fitted(line, size.height() * 0.08, false);
        p.setPen(QColor(0x11, 0x4B, 0x5F));
        qreal top = badge.bottom() + size.height() * 0.03;
        p.setFont(nameFont);
        p.drawText(QRectF(0, top, size.width(), QFontMetrics(nameFont).height()),
                   Qt::AlignHCenter | Qt::AlignTop, name);
        // Moves down by the height of the fitted font, so the second line follows directly however
        // far the name was shrunk.
        top += QFontMetrics(nameFont).height();
        p.setFont(lineFont);
        p.drawText(QRectF(0, top, size.width(), QFontMetrics(lineFont).height()),
                   Qt::AlignHCenter | Qt::AlignTop, line);
    }
    return pm;
}
