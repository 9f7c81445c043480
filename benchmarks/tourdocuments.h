#pragma once

class frmInvMain;

namespace tour
{

// A workstation's day of documents, `rounds` times through the real windows: each document
// made, saved, reopened, saved unchanged and compared row by row with what it stored first.
// Prints each step's milliseconds and, per round, memory, connections, prepared statements and
// widgets; returns the number of faults seen (a changed row, an unexpected message or window).
int documentRounds(frmInvMain &main, int rounds);

} // namespace tour
