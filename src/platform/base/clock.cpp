/*
 * today() goes through now(), so a valid g_fixed stops both; default-constructed, it is invalid
 * and time runs.
 */
#include "platform/base/clock.h"

namespace
{

QDateTime g_fixed;

} // namespace

QDateTime Clock::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setFixed(const QDateTime &time)
{
    g_fixed = time;
}

QDateTime Clock::fixed()
{
    return g_fixed;
}
