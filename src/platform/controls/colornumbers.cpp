#include "platform/controls/colornumbers.h"

namespace ColorNumber
{

qint64 normalized(qint64 number)
{
    return qint64(quint32(number));
}

QColor toColor(qint64 number, const QPalette &palette)
{
    const quint32 n = quint32(number);
    if (!(n & 0x80000000u))
        return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));

    // The desktop colour table's indexes, mapped to the nearest role of Qt's palette.
    const QPalette &p = palette;
    switch (n & 0xFF) {
    case 0:  // scroll bar
    case 12: // application workspace
        return p.color(QPalette::Mid);
    case 4:  // menu
    case 15: // button face
        return p.color(QPalette::Button);
    case 5: // window
        return p.color(QPalette::Base);
    case 7:  // menu text
    case 18: // button text
        return p.color(QPalette::ButtonText);
    case 8: // window text
        return p.color(QPalette::Text);
    case 13:
        return p.color(QPalette::Highlight);
    case 14:
        return p.color(QPalette::HighlightedText);
    case 16: // button shadow
        return p.color(QPalette::Dark);
    case 17: // grey text
        return p.color(QPalette::Disabled, QPalette::Text);
    case 20: // button highlight
        return p.color(QPalette::Light);
    case 21: // dark shadow
        return p.color(QPalette::Shadow);
    case 22: // light
        return p.color(QPalette::Midlight);
    case 23:
        return p.color(QPalette::ToolTipText);
    case 24:
        return p.color(QPalette::ToolTipBase);
    default:
        return p.color(QPalette::Window);
    }
}

qint64 fromColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

} // namespace ColorNumber
