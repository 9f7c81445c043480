/*
 * Gathers the registration functions of the subsystems into one call that fills the program's
 * registries. The program's main runs it once, after the command line is read and before the
 * login, so stored procedures and windows are known by the time the first of them is asked for. A
 * new subsystem takes part only when its functions are called from here.
 */
#include "app/programsetup.h"

#include "adjustments/adjustmentsave.h"
#include "adjustments/registration.h"
#include "admin/procedures.h"
#include "admin/registration.h"
#include "core/corewindows.h"
#include "core/procedures.h"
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
#include "poregister/procedures.h"
#include "poregister/registration.h"
#include "pricing/procedures.h"
#include "pricing/registration.h"
#include "purchasereports/procedures.h"
#include "purchasereports/registration.h"
#include "purchasing/procedures.h"
#include "purchasing/registration.h"
#include "receiving/procedures.h"
#include "receiving/registration.h"
#include "reorder/procedures.h"
#include "reorder/registration.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/registration.h"
#include "requisitions/procedures.h"
#include "requisitions/registration.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/ledgerregistration.h"
#include "stock/cardwindows/procedures.h"
#include "stock/cardwindows/registration.h"
#include "transfers/procedures.h"
#include "transfers/registration.h"

// Where a subsystem has both kinds, its procedures are registered before its windows, though not
// always directly before: the transfers' procedures come first, then all of receiving, then the
// transfers' windows. Keep that order when adding a pair.
void registerProgram()
{
    // This first run registers procedures only, from the core to the requisitions; the windows of
    // these subsystems follow further down.
    registerCoreProcedures();
    registerMainWindowProcedures();
    registerReportEngineProcedures();
    registerCodesProcedures();
    registerLocationsProcedures();
    // The items have procedures but no window registration of their own.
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
    // The item lookups are the reverse case: windows here, and no procedures registered under
    // their name.
    registerItemLookupsWindows();
    registerItemWindowWindows();
    registerItemLocationWindows();
    registerPricingWindows();
    registerPlanningWindows();
    registerStockLedgerProcedures();
    registerStockLedgerWindows();
    registerStockCardWindowProcedures();
    registerStockCardWindows();
    // The requisitions' procedures were registered in the first run, well ahead of these windows,
    // which come after the stock ledger and stock card.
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
    // Only factories are handed over here; no administration window is created until its name is
    // asked for.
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
}
