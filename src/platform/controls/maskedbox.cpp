#include "platform/controls/maskedbox.h"

namespace
{

// The same mask in Qt's input-mask notation, every place optional: a masked box lets places
// stay empty.
QString qtMask(const QString &mask)
{
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '#':
        case '9':
            out += QLatin1Char('0');
            break;
        case '?':
            out += QLatin1Char('a');
            break;
        case 'A':
        case 'a':
            out += QLatin1Char('n');
            break;
        case '&':
        case 'C':
            out += QLatin1Char('x');
            break;
        case '>':
        case '<':
            out += c;
            break;
        case '\\':
            if (i + 1 < mask.size())
                out += QLatin1Char('\\') + mask.at(++i);
            break;
        default:
            out += QLatin1Char('\\') + c;
            break;
        }
    }
    return out;
}

bool isPlace(QChar c)
{
    return QStringLiteral("#9?Aa&C").contains(c);
}

} // namespace

MaskedBox::MaskedBox(QWidget *parent) : QLineEdit(parent) {}

void MaskedBox::setMask(const QString &mask)
{
    m_mask = mask;
    applyMask();
}

void MaskedBox::setPromptChar(QChar prompt)
{
    m_prompt = prompt;
    applyMask();
}

void MaskedBox::applyMask()
{
    setInputMask(m_mask.isEmpty() ? QString() : qtMask(m_mask) + QLatin1Char(';') + m_prompt);
}

QString MaskedBox::Text() const
{
    return m_mask.isEmpty() ? text() : displayText();
}

QString MaskedBox::ClipText() const
{
    if (m_mask.isEmpty())
        return text();
    const QString shown = displayText();
    QString clip;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < m_mask.size() && pos < shown.size(); ++i) {
        const QChar c = m_mask.at(i);
        if (c == QLatin1Char('>') || c == QLatin1Char('<'))
            continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            ++pos;
            continue;
        }
        if (isPlace(c) && shown.at(pos) != m_prompt)
            clip += shown.at(pos);
        ++pos;
    }
    return clip;
}
