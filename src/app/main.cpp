#include "adjustments/adjustmentsave.h"
#include "adjustments/registration.h"
#include "admin/procedures.h"
#include "admin/registration.h"
#include "core/corewindows.h"
#include "core/databasesetup.h"
#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "core/procedures.h"
#include "core/programstate.h"
#include "core/session.h"
#include "inventoryreports/procedures.h"
#include "inventoryreports/registration.h"
#include "kits/procedures.h"
#include "kits/registration.h"
#include "mainwindow/procedures.h"
#include "mainwindow/registration.h"
#include "masterdata/codes/procedures.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/itemlocation/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/items/procedures.h"
#include "masterdata/itemwindow/procedures.h"
#include "masterdata/itemwindow/registration.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/registration.h"
#include "orderlines/procedures.h"
#include "orderlines/registration.h"
#include "payables/procedures.h"
#include "payables/registration.h"
#include "planning/procedures.h"
#include "planning/registration.h"
#include "platform/forms/messageservice.h"
#include "pricing/procedures.h"
#include "pricing/registration.h"
#include "purchasereports/procedures.h"
#include "purchasereports/registration.h"
#include "purchasing/procedures.h"
#include "purchasing/registration.h"
#include "poregister/procedures.h"
#include "poregister/registration.h"
#include "reorder/procedures.h"
#include "reorder/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "reporting/engine/worktables.h"
#include "requisitions/procedures.h"
#include "requisitions/registration.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/ledgerregistration.h"
#include "stock/cardwindows/procedures.h"
#include "stock/cardwindows/registration.h"
#include "receiving/procedures.h"
#include "receiving/registration.h"
#include "transfers/procedures.h"
#include "transfers/registration.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    // Without TZ the C library reads the zone file again at every local-time conversion, and
    // every date of every list read from SQLite is one; named, the file is read once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Zevororoz"));
    QApplication::setApplicationName(QStringLiteral("Zevororoz"));
    QApplication::setApplicationVersion(QStringLiteral(ZEV_VERSION));

    QCommandLineParser options;
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Load the demo data into a new database (the embedded default database "
                       "gets it without asking)."));
    options.addOption(demo);
    options.process(app);
    const bool demoOption = options.isSet(demo);

    registerCoreProcedures();
    registerMainWindowProcedures();
    registerReportEngineProcedures();
    registerCodesProcedures();
    registerLocationsProcedures();
    registerItemsProcedures();
    registerItemWindowProcedures();
    registerItemLocationProcedures();
    registerPricingProcedures();
    registerPlanningProcedures();
    registerRequisitionProcedures();
    registerCoreWindows();
    registerReportEngineWindows();
    registerMainWindows();
    registerCodesWindows();
    registerLocationsWindows();
    registerItemLookupsWindows();
    registerItemWindowWindows();
    registerItemLocationWindows();
    registerPricingWindows();
    registerPlanningWindows();
    registerStockLedgerProcedures();
    registerStockLedgerWindows();
    registerStockCardWindowProcedures();
    registerStockCardWindows();
    registerRequisitionWindows();
    registerReorderProcedures();
    registerReorderWindows();
    registerOrderLinesProcedures();
    registerOrderLinesWindows();
    registerTransfersProcedures();
    registerReceivingProcedures();
    registerReceivingWindows();
    registerTransfersWindows();
    registerAdjustmentProcedures();
    registerAdjustmentWindows();
    registerAdminProcedures();
    registerAdminWindows();
    registerInventoryReportsProcedures();
    registerInventoryReportsWindows();
    registerPurchaseReportsProcedures();
    registerPurchaseReportsWindows();
    registerPurchasingProcedures();
    registerPurchasingWindows();
    registerPORegisterProcedures();
    registerPORegisterWindows();
    registerKitsProcedures();
    registerKitsWindows();
    registerPayablesProcedures();
    registerPayablesWindows();

    try {
        Main([demoOption](clsCurrentUser &user) { setUpProgramLogin(user, demoOption); });
    } catch (const AppError &e) {
        Msg::critical(QStringLiteral("Error %1\r\n%2").arg(e.number()).arg(e.text()));
        return 1;
    }
    if (!session().CurrentUser || !session().CurrentUser->Connected)
        return 0;
    const int rc = app.exec();
    // The report rows this run left in the work tables serve nobody once it ends.
    ignoreErrors([] { clearReportWorkTables(session().connection()); });
    resetProgramState();
    return rc;
}
