#pragma once

// A box no one can type into looks so: every read-only line box of the program shows the
// read-only colour in place of a typable box's white, and the typable colour again once it is
// unlocked. A spin, date or combo box's own box follows its owner instead.
namespace LockedLook
{

// From the call on, for every line box of the program.
void install();

} // namespace LockedLook
