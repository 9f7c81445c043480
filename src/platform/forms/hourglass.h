#pragma once

// Shows the busy cursor for its lifetime. Guards nest: the cursor returns to what it was when the
// outermost one ends.
class Hourglass
{
public:
    Hourglass();
    ~Hourglass();

    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};
