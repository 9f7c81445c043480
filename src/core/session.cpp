/*
 * Gives access to the login component's connection and employee code.
 */
#include "core/session.h"

Connection &Session::connection() const
{
    // The assertion drops out of release builds, so callers must make sure of the login
    // themselves.
    Q_ASSERT(CurrentUser && CurrentUser->SQLConnection());
    return *CurrentUser->SQLConnection();
}

const QString &Session::employeeCode() const
{
    // Static, so that the returned reference outlives the call.
    static const QString none;
    return CurrentUser ? CurrentUser->EmployeeCode : none;
}
