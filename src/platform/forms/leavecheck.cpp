#include "platform/forms/leavecheck.h"

#include <QApplication>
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
