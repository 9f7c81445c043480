#pragma once

#include <QDateTime>

// The workstation's clock. Everything that asks the workstation for "today" or "now" asks
// here, so that a test can stop the clock at a time of its choosing.
namespace Clock
{

// The local date and time: the stopped time while one is set, else the system clock.
QDateTime now();
// The date of now().
QDate today();
// Stops the clock at `time`; an invalid time lets it run again.
void setFixed(const QDateTime &time);
// The time the clock stands at, or an invalid time while it runs.
QDateTime fixed();

} // namespace Clock
