#include "mainwindow/requestchecks.h"

#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "mainwindow/procedures.h"
#include "platform/db/procedures.h"
#include "platform/settings/settingsstore.h"

bool checkZevororozRequest()
{
    bool pending = false;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.checkZevororozRequest"), [&](Proc &p) {
        p.line(100);
        const QString procedure = QStringLiteral("sp_Inv_ListofWithdrawalRequest");
        Command cmd(*CurrentUser->SQLConnection(), procedure);
        p.line(102);
        // Only the parameters the procedure declares get a value; the others keep their
        // defaults.
        for (const QString &name : ProcedureRegistry::parameters(procedure)) {
            const QString upper = name.toUpper();
            if (upper == QLatin1String("@STATUS"))
                cmd.set(name, QString(QLatin1String("")));
            else if (upper == QLatin1String("@EMPLOYEEID"))
                cmd.set(name, EmployeeCode.left(kWithdrawalRequestEmployeeIdSize));
            else if (upper == QLatin1String("@DOCUMENTNUMBER"))
                cmd.set(name, QStringLiteral("%"));
            else if (upper == QLatin1String("@SPECIALAREAS"))
                cmd.set(name, ClientName == QLatin1String("KPE") ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
            else if (upper == QLatin1String("@LOCATIONID"))
                cmd.set(name, SettingsStore::value(QStringLiteral("DefaultLocation"),
                                                   QStringLiteral("%")));
        }
        p.line(104);
        pending = cmd.Execute().RecordCount() > 0;
    });
    return pending;
}

bool checkZevororozReturn()
{
    bool pending = false;
    showErrorAndCarryOn([&] {
        Command cmd(*CurrentUser->SQLConnection(), QStringLiteral("sp_Inv_ListofWithdrawalReturn"));
        cmd.setPositional({QString(QLatin1String("")), EmployeeCode});
        pending = cmd.Execute().RecordCount() > 0;
    });
    return pending;
}
