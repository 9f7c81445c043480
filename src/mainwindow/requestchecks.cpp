#include "mainwindow/requestchecks.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "mainwindow/procedures.h"
#include "platform/settings/settingsstore.h"

bool checkZevororozRequest()
{
    bool pending = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.checkZevororozRequest"), [&](Proc &p) {
        p.at(100);
        p.at(102);
        const WithdrawalRequestQuery query{
            .Status = QString(),
            .EmployeeID = EmployeeCode.left(kWithdrawalRequestEmployeeIdSize),
            .DocumentNumber = QStringLiteral("%"),
            .SpecialAreas = ClientProfile::current().specialAreaRequests() ? QStringLiteral("1")
                                                                           : QStringLiteral("0"),
            .LocationID =
                SettingsStore::value(QStringLiteral("DefaultLocation"), QStringLiteral("%"))};
        p.at(104);
        pending = withdrawalRequestsExist(*CurrentUser->SQLConnection(), query);
    });
    return pending;
}

bool checkZevororozReturn()
{
    bool pending = false;
    showErrorAndCarryOn([&] {
        pending = withdrawalReturnsExist(*CurrentUser->SQLConnection(),
                                         {.Status = QString(), .EmployeeID = EmployeeCode});
    });
    return pending;
}
