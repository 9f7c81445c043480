/*
 * Runs a line edit on a form-style mask by translating it into Qt's own input mask, and builds a
 * date box on top of that. Changing the mask or the prompt character rebuilds the Qt mask.
 * ClipText walks the original mask beside the shown text, and the date checks rely on it to tell
 * an empty box from a wrong date, which decides whether leaving the box is refused.
 */
#include "platform/controls/maskedbox.h"

#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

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
            // Escaped because a plain character such as 0 or D has a meaning of its own in a Qt
            // mask; "##/##/####" becomes "00\/00\/0000".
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
    // Mask and shown text advance separately: a case mark takes no shown position, and a backslash
    // with its literal takes two mask characters but one position.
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

void MaskedBox::setDateFormat(const QString &format)
{
    m_dateFormat = format;
    EntryKeys::setDate(this);
    QString mask;
    // One place per letter, so the format needs "dd" and "MM" for two-digit days and months to
    // fit.
    for (const QChar c : format)
        mask += QStringLiteral("dMy").contains(c) ? QLatin1Char('#') : c;
    setMask(mask);
}

QDate MaskedBox::Date() const
{
    if (m_dateFormat.isEmpty() || ClipText().isEmpty())
        return {};
    // Prompt characters stay in the text, so a half-filled "12/__/____" fails to parse and comes
    // back invalid.
    return QDate::fromString(Text(), m_dateFormat);
}

void MaskedBox::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(m_dateFormat) : QString());
}

bool MaskedBox::holdsInvalidDate() const
{
    return !m_dateFormat.isEmpty() && !ClipText().isEmpty() && !Date().isValid();
}

void MaskedBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const auto reason = event->reason();
    // A popup or a switch to another window is not a move to another field, so no message
    // interrupts it.
    if (!holdsInvalidDate() || !isEnabled() || reason == Qt::PopupFocusReason ||
        reason == Qt::ActiveWindowFocusReason)
        return;
    // The focus has moved on already; a window's exits always close it.
    const QWidget *now = QApplication::focusWidget();
    if (!now || now->window() != window())
        return;
    if (qobject_cast<const QAbstractButton *>(now)) {
        const QString name = now->objectName();
        for (const char *exit : {"cmdExit", "cmdCancel", "cmdClose"})
            if (name.startsWith(QLatin1String(exit)))
                return;
    }
    refuseInvalidDate();
}

bool MaskedBox::refuseInvalidDate()
{
    if (!holdsInvalidDate())
        return false;
    Msg::information(QStringLiteral("\"%1\" is not a valid date. Please enter the date as %2.")
                         .arg(Text(), m_dateFormat.toLower()));
    // Later, as the focus may be on its way elsewhere still.
    QTimer::singleShot(0, this, [this] { setFocus(); });
    // The focus comes back only once the event loop runs again, so a caller must stop on true.
    // With the box as its context, the timer call is dropped if the box is destroyed first.
    return true;
}
