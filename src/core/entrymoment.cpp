#include "core/entrymoment.h"

#include "core/dates.h"
#include "core/session.h"

#include <QDateTimeEdit>
#include <QEvent>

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
}

void ServerMomentBox::refresh()
{
    // A server that cannot be asked leaves a box already set as it stands.
    if (!GetServerDate() && m_set)
        return;
    m_set = true;
    const QDateTime now = session().LoginDate;
    const QDateTime latest =
        m_latest == Latest::Now ? now : QDateTime(now.date(), QTime(23, 59, 59));
    m_setting = true;
    m_box->setMaximumDateTime(latest);
    if (!m_chosen)
        m_box->setDateTime(now);
    m_setting = false;
}

QDateTime ServerMomentBox::chosen() const
{
    return m_chosen ? m_box->dateTime() : QDateTime();
}

bool ServerMomentBox::eventFilter(QObject *watched, QEvent *event)
{
    // Read before the user moves the date, so that the box accepts up to the server's now.
    if (watched == m_box && event->type() == QEvent::FocusIn)
        refresh();
    return QObject::eventFilter(watched, event);
}

} // namespace entrymoment
