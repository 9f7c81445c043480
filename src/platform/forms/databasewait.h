#pragma once

#include <QString>

// A save on the GUI thread that waits for another connection's lock (SQLite waits up to its
// command timeout) would freeze its window without a sign.
namespace DatabaseWait
{

// What the main window's status bar says while a statement waits.
QString waitingText();
// From the call on, a wait of more than a moment on the GUI thread shows the busy cursor and
// waitingText(), and the windows are repainted every so often while it lasts. No event is
// handled meanwhile, so the user starts nothing else and nothing runs into the waiting save.
// Both signs go once the statement goes on.
void showWaits();

} // namespace DatabaseWait
