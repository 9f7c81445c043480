#pragma once

#include "platform/base/apperror.h"

#include <QString>
#include <functional>

// The shared information box, titled "Zevororoz".
void ShowMessage(const QString &text);
// The shared error box: "An error has occured. Please contact IT Personnel for assistance."
// then the text on the next line, titled "Zevororoz".
void ShowErrorMessage(const QString &text);

// The "Application Error" box of an event procedure's failure, naming every procedure the error
// passed. Call inside a catch block. The open transaction is rolled back and the event is
// abandoned, but the program keeps running: ending it would lose the user's other open work.
void ApplicationErrorBox(const Proc &proc);

// False when the session's database connection is lost (a statement found the server's session
// gone, or, on PostgreSQL, one asked now finds it): no window opens on it. The loss is told
// once, there or wherever a failure first met it; the failures after it are not shown.
bool windowMayOpen();

// Runs an event procedure under that handling: returns false when it failed. A record changed
// at another workstation (StaleRecordError) is not a failure of the program: its text is shown
// in an information box instead, after the same roll-back.
//   runEvent("prjStockroom.frmX.cmdSave_Click", [&](Proc &p) { p.line(100); ... });
bool runEvent(const QString &source, const std::function<void(Proc &)> &body);

// Runs a procedure that reports to its caller: an error is raised again as ReraiseNumber with
// this procedure's line added to its text.
void reraiseOnError(const QString &source, const std::function<void(Proc &)> &body);

// Runs one statement whose failure is skipped (timers and the like).
void ignoreErrors(const std::function<void()> &statement);
// Runs a procedure that shows ShowErrorMessage on an error and carries on; false on error.
bool showErrorAndCarryOn(const std::function<void()> &body);
// Runs a procedure that shows the bare error text (no icon, program's title) and carries on.
bool plainBoxAndCarryOn(const std::function<void()> &body);
// Runs a validation that is cancelled without a message when it fails: true means cancel.
bool cancelOnError(const std::function<void()> &body);
