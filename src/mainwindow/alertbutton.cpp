/*
 * Styles a flat button through one style sheet, rebuilt whenever its back colour is set.
 */
#include "mainwindow/alertbutton.h"

AlertButton::AlertButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    applyStyle();
}

// Red is in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue. Bits above the lower
// 24 are ignored.
QColor AlertButton::fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void AlertButton::setBackColor(quint32 bgr)
{
    m_backColor = bgr & 0xFFFFFF;
    m_hasBackColor = true;
    applyStyle();
}

void AlertButton::applyStyle()
{
    QString style = QStringLiteral("QPushButton { border: 1px solid palette(mid); "
                                   "font-family: 'Segoe UI'; font-size: 9pt; font-weight: bold; "
                                   "color: palette(button-text);");
    // Until a colour is set the sheet names none, although BackColor already answers 0xC0C0C0.
    if (m_hasBackColor)
        style += QStringLiteral(" background-color: %1;").arg(fromBgr(m_backColor).name());
    style += QStringLiteral(" } QPushButton:pressed { border: 1px inset palette(dark); }");
    setStyleSheet(style);
}
