#include "mainwindow/requestchecks.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/session.h"
#include "mainwindow/procedures.h"
#include "platform/settings/settingsstore.h"

bool checkZevororozRequest()
{
    bool pending = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.checkZevororozRequest"), [&](Proc &p) {
        p.line(100);
        p.line(102);
        const WithdrawalRequestQuery query{
            .Status = QString(),
            .EmployeeID = session().employeeCode().left(kWithdrawalRequestEmployeeIdSize),
            .DocumentNumber = QStringLiteral("%"),
            .SpecialAreas = ClientProfile::current().specialAreaRequests() ? QStringLiteral("1")
                                                                           : QStringLiteral("0"),
            .LocationID =
                SettingsStore::value(QStringLiteral("DefaultLocation"), QStringLiteral("%"))};
        p.line(104);
        pending = withdrawalRequestsExist(session().connection(), query);
    });
    return pending;
}

bool checkZevororozReturn()
{
    bool pending = false;
    showErrorAndCarryOn([&] {
        pending = withdrawalReturnsExist(
            session().connection(), {.Status = QString(), .EmployeeID = session().employeeCode()});
    });
    return pending;
}
