#pragma once

#include <QTimer>

// A window's timer as the main window uses it: enabled or not, with an interval in
// milliseconds. An interval of 0 never fires, so such a timer only runs when its handler is
// called directly. Enabling a timer that is already enabled does not restart its count;
// disabling and enabling again does.
class FormTimer : public QObject
{
    Q_OBJECT
public:
    FormTimer(int interval, bool enabled, QObject *parent = nullptr);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    int Interval() const { return m_timer.interval(); }

Q_SIGNALS:
    void Timer();

private:
    QTimer m_timer;
    bool m_enabled = false;
};
