#include "mainwindow/formtimer.h"

FormTimer::FormTimer(int interval, bool enabled, QObject *parent) : QObject(parent)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &FormTimer::Timer);
    setEnabled(enabled);
}

void FormTimer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    // A QTimer of interval 0 would fire at every turn of the event loop.
    if (on && m_timer.interval() > 0)
        m_timer.start();
    else
        m_timer.stop();
}
