/*
 * Sets up a date picker on today's date and lets the display pattern be changed.
 */
#include "platform/controls/datebox.h"

#include "platform/base/clock.h"
#include "platform/controls/regional.h"

DateBox::DateBox(QWidget *parent) : QDateEdit(Clock::today(), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(Regional::shortDateFormat());
    // Connected after the base class took its date, so construction raises no Change.
    connect(this, &QDateEdit::dateChanged, this, [this] { Q_EMIT Change(); });
}

void DateBox::setCustomFormat(const QString &format)
{
    m_customFormat = format;
    setDisplayFormat(format.isEmpty() ? Regional::shortDateFormat() : format);
}
