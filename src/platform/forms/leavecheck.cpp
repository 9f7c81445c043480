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
    if (m_returning || !old || !now || !m_window->isAncestorOf(old) ||
        !m_window->isAncestorOf(now) || m_exits.contains(now) || m_check(old, now))
        return;
    m_returning = true;
    old->setFocus();
    m_returning = false;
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
