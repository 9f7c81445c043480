#include "platform/base/textcase.h"

#include <QList>

namespace textcase
{

namespace
{

// Qt leaves a letter whose full mapping is longer than one as it is; of the capitals only the
// dotted I has one, whose single lower case is i.
char32_t lowerOne(char32_t c) noexcept
{
    return c == 0x130 ? U'i' : QChar::toLower(c);
}

template <char32_t (*Map)(char32_t) noexcept> QString mapped(const QString &text)
{
    QList<uint> points = text.toUcs4();
    for (uint &c : points)
        c = Map(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

} // namespace

QString lower(const QString &text)
{
    return mapped<&lowerOne>(text);
}

QString upper(const QString &text)
{
    return mapped<&QChar::toUpper>(text);
}

} // namespace textcase
