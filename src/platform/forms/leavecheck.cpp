#include "platform/forms/leavecheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

LeaveCheck::LeaveCheck(QWidget *window, QList<QWidget *> exits, Check check)
    : QObject(window), m_window(window), m_exits(std::move(exits)), m_check(std::move(check))
{
    connect(qApp, &QApplication::focusChanged, this, &LeaveCheck::focusChanged);
}

void LeaveCheck::focusChanged(QWidget *old, QWidget *now)
{
    // Ancestry, not the top-level window: inside the document area every control's window is
    // the main window.
    if (m_busy || !old || !now || !m_window->isAncestorOf(old) || !m_window->isAncestorOf(now) ||
        m_exits.contains(now))
        return;
    // A mouse press gives the focus before the control clicked sees the press.
    const bool pressed = QGuiApplication::mouseButtons() != Qt::NoButton;
    // A check may move the focus itself (to a picker, or on after a lookup): that move is no
    // leaving of its own, nor is the move back.
    m_busy = true;
    const bool accepted = m_check(old, now);
    if (!accepted)
        old->setFocus();
    m_busy = false;
    if (accepted)
        return;
    // The press follows in the same delivery; a release without its press does nothing.
    if (pressed && !m_swallow) {
        m_swallow = now;
        now->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { stopSwallowing(); });
    }
}

void LeaveCheck::stopSwallowing()
{
    if (m_swallow)
        m_swallow->removeEventFilter(this);
    m_swallow = nullptr;
}

bool LeaveCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_swallow)
        return QObject::eventFilter(watched, event);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    stopSwallowing();
    return true;
}

void checkFieldLeft(const FieldChecks &checks, QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return;
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    const auto check = checks.find(watched);
    auto *w = qobject_cast<QWidget *>(watched);
    if (check != checks.end() && w && w->isEnabled() && reason != Qt::PopupFocusReason &&
        reason != Qt::ActiveWindowFocusReason && !check.value()())
        QTimer::singleShot(0, w, [w] { w->setFocus(); });
}
