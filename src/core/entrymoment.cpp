/*
 * Keeps a date box running on the server's clock until the user edits it. Each successful read
 * stores how far that clock is from the workstation's, and a one-second timer adds the difference
 * to move the box and its upper limit on. Flags separate the user's edits from the class's own.
 */
#include "core/entrymoment.h"

#include "core/dates.h"
#include "core/session.h"
#include "platform/base/clock.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QTimer>

namespace entrymoment
{

ServerMomentBox::ServerMomentBox(QDateTimeEdit *box, Latest latest)
    : QObject(box), m_box(box), m_latest(latest)
{
    box->installEventFilter(this);
    connect(box, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_setting)
            m_chosen = true;
    });
    auto *timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, [this] {
        if (m_box->isVisible() && !m_box->hasFocus())
            tick();
    });
    timer->start();
}

void ServerMomentBox::refresh()
{
    // A server that cannot be asked leaves a box already set as it stands.
    const bool asked = GetServerDate();
    if (!asked && m_set)
        return;
    m_set = true;
    // A server at 10:00:05 against a workstation at 10:00:00 gives 5000, so at 10:01:00 here the
    // box shows 10:01:05.
    m_serverAheadMs = asked ? Clock::now().msecsTo(session().LoginDate) : 0;
    tick();
}

void ServerMomentBox::tick()
{
    if (!m_set)
        return;
    const QDateTime now = Clock::now().addMSecs(m_serverAheadMs);
    const QDateTime latest =
        m_latest == Latest::Now ? now : QDateTime(now.date(), QTime(23, 59, 59));
    // Moving the limit or the moment can emit dateTimeChanged, which must not count as the user's
    // choice. The limit goes first, since the box takes no moment beyond it.
    m_setting = true;
    if (m_latest != Latest::Any)
        m_box->setMaximumDateTime(latest);
    if (!m_chosen)
        m_box->setDateTime(now);
    m_setting = false;
}

QDateTime ServerMomentBox::chosen() const
{
    return m_chosen ? m_box->dateTime() : QDateTime();
}

void ServerMomentBox::show(const QDateTime &moment, bool chosen)
{
    m_set = true;
    m_setting = true;
    m_box->setDateTime(moment);
    m_setting = false;
    m_chosen = chosen;
}

bool ServerMomentBox::eventFilter(QObject *watched, QEvent *event)
{
    // Read before the user moves the date, so that the box accepts up to the server's now.
    if (watched == m_box && event->type() == QEvent::FocusIn)
        refresh();
    return QObject::eventFilter(watched, event);
}

} // namespace entrymoment
