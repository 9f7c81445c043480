#pragma once

#include <QColor>
#include <QPalette>

// Colours as the forms speak of them: 0xBBGGRR (blue in the highest byte), or a system colour
// 0x800000nn whose low byte indexes the desktop's colour table (window, window text, tool-tip
// background...). Numbers arrive as positive 0x80000018 or as the negative 32-bit long alike.
namespace ColorNumber
{

constexpr qint64 Window = 0x80000005;     // window background
constexpr qint64 WindowText = 0x80000008; // window text
constexpr qint64 Highlight = 0x8000000D;
constexpr qint64 HighlightText = 0x8000000E;
constexpr qint64 ButtonFace = 0x8000000F;
constexpr qint64 InfoBackground = 0x80000018; // tool-tip background

// The same number in its positive 32-bit form (0x80000018 for -2147483624).
qint64 normalized(qint64 number);
// The colour the number names; a system colour is taken from the palette.
QColor toColor(qint64 number, const QPalette &palette = QPalette());
// The 0xBBGGRR number of a colour (alpha dropped).
qint64 fromColor(const QColor &color);
// The 0xBBGGRR number of red, green and blue, as the forms' RGB function.
constexpr qint64 rgb(int red, int green, int blue)
{
    return qint64(red & 0xFF) | (qint64(green & 0xFF) << 8) | (qint64(blue & 0xFF) << 16);
}

} // namespace ColorNumber
