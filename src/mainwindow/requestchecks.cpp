/*
 * Asks the database, through two stored procedures run on the session's connection for the
 * logged-in employee, whether requests or returns are waiting. Each check reduces the list to a
 * yes or no by testing for a first row. They differ in failure: the request check passes the error
 * on to its caller, while the return check displays it and carries on.
 */
#include "mainwindow/requestchecks.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/session.h"
#include "platform/db/procedures.h"
#include "platform/settings/settingsstore.h"

// The lists belong to the transfers made from the requests; the main window asks for them by
// name.
bool checkZevororozRequest()
{
    bool pending = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.checkZevororozRequest"), [&](Proc &p) {
        p.line(100);
        p.line(102);
        Command list(session().connection(), QStringLiteral("sp_Inv_ListofWithdrawalRequest"));
        list.set(QStringLiteral("@Status"), QString())
            .set(QStringLiteral("@EmployeeID"), session().employeeCode())
            .set(QStringLiteral("@DocumentNumber"), QStringLiteral("%"))
            .set(QStringLiteral("@SpecialAreas"), ClientProfile::current().specialAreaRequests()
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("0"))
            .set(QStringLiteral("@LocationID"),
                 SettingsStore::value(QStringLiteral("DefaultLocation"), QStringLiteral("%")));
        // Set just before the call, so a failure in Execute is reported at 104 rather than at 102.
        p.line(104);
        pending = !list.Execute().isEOF();
    });
    return pending;
}

bool checkZevororozReturn()
{
    // Stays false when the block below is left by an error, which gives the answer for a failed
    // check.
    bool pending = false;
    showErrorAndCarryOn([&] {
        Command list(session().connection(), QStringLiteral("sp_Inv_ListofWithdrawalReturn"));
        list.set(QStringLiteral("@Status"), QString())
            .set(QStringLiteral("@EmployeeID"), session().employeeCode());
        pending = !list.Execute().isEOF();
    });
    return pending;
}
