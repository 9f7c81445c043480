#pragma once

class QDialog;

// A dialog closes on Escape by default. An entry window holding the user's typing does not: Escape
// in one of its fields or grid cells leaves the window and what was typed as they are; the
// window's own close or exit command is the way out. Not for windows whose Escape has a meaning of
// their own.
namespace EscapeKey
{
void keepOpen(QDialog *dialog);
}
