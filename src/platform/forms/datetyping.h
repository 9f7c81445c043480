#pragma once

// Date and time boxes take a date as it is typed, digit by digit with or without the
// separators, wherever the cursor stood: the first digit typed into a part (month, day, year,
// hour) replaces it, and a separator typed after a part the box completed itself does not skip
// the next part. Qt's own boxes insert a digit before a full part and drop it, or jump two parts
// on such a separator, so a typed month could leave the shown one in place.
namespace DateTyping
{

// From the call on, for every date or time box of the program.
void install();

} // namespace DateTyping
