/*
 * Turns a key text into press and release events for the widget that has this application's focus.
 * sendEvent delivers them directly, so the widget has handled every key before SendKeys returns.
 */
#include "platform/forms/wscriptshell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace
{

void sendKey(QWidget *target, int key, Qt::KeyboardModifiers mods, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

void WScriptShell::SendKeys(const QString &keys)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    // The upper-case copy serves only the comparisons; ordinary text is typed from keys, which
    // keeps its case. A token must be the whole text.
    const QString k = keys.toUpper();
    if (k == QLatin1String("{TAB}")) {
        sendKey(target, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    } else if (k == QLatin1String("+{TAB}")) {
        sendKey(target, Qt::Key_Backtab, Qt::ShiftModifier, QString());
    } else if (k == QLatin1String("{ENTER}") || k == QLatin1String("~")) {
        sendKey(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else {
        for (const QChar ch : keys)
            sendKey(target, 0, Qt::NoModifier, QString(ch));
    }
}
