#pragma once

// Boxes show the start of their text, as it is read: a line box that gets a text longer than
// itself while the user is not typing in it (the program filled it) is scrolled back to its
// start, where a plain box would show the end. Switched on once for the whole program, after
// the application object exists.
void showTextStarts();
