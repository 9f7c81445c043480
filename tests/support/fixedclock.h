#pragma once

#include "platform/base/clock.h"

// Stops the workstation's clock at one time for as long as it lives, so that a test reading
// "today" on both sides cannot straddle midnight.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &time) { Clock::setFixed(time); }
    ~FixedClock() { Clock::setFixed(QDateTime()); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
};
