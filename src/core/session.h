#pragma once

#include "platform/forms/wscriptshell.h"
#include "platform/login/clscurrentuser.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The logged-in session: the login component with the connection the whole run works on, and
// what the start derives from the login. Made by Main; cleared by resetProgramState.
struct Session {
    // The login component; never replaced once Main has made it.
    std::unique_ptr<clsCurrentUser> CurrentUser;
    // Sends keystrokes to the focused window ("{Tab}" after Enter in grids).
    std::unique_ptr<WScriptShell> ShellObject;
    // "A" (all inventory types) or empty.
    QString ZevororozTypeRights;
    // The server's date and time when the hospital information was read.
    QDateTime LoginDate;

    // The connection of the run. Only after a login: without one the call is a fault.
    Connection &connection() const;
    // The user's employee code, as the login component holds it (key of the rights rows and
    // the activity log); empty before a login.
    const QString &employeeCode() const;
};

// The program's one session.
Session &session();
