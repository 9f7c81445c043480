/*
 * Holds the table that maps menu items to the windows they open, and finds the row that applies.
 * Small builders make the CommandSetting values, so that a row reads as a list of steps;
 * rangeReport, receivingByType and issuancesByType make whole lists that several rows share, and
 * when attaches a condition to a row. menuCommandFor walks the table in order and takes the first
 * row that fits, so a conditional row must stand above the plain row of the same item. The rows
 * only describe the work: nothing here opens a window.
 */
#include "core/clientprofile.h"
#include "core/clsinvswitches.h"
#include "core/hospital.h"
#include "mainwindow/frminvmain.h"
#include "mainwindow/menucommand.h"
#include "platform/forms/windowregistry.h"

using namespace Qt::StringLiterals;

namespace
{

using F = frmInvMain;
using Kind = CommandSetting::Kind;

// The modes are plain numbers, not flags: Child | Modeless would be 1 | 2 = 3, which is Modal. A
// row therefore names exactly one of Child, Modeless, Modal and ByCall.
constexpr int Child = MenuCommand::Child;
constexpr int Modeless = MenuCommand::Modeless;
constexpr int Modal = MenuCommand::Modal;
// Rows opened ByCall carry a call setting, and rows with another mode carry none. Keep the two
// together when a row changes, since this mode leaves the showing to that operation.
constexpr int ByCall = MenuCommand::ByCall;
// The one value meant to be added to a mode, as it uses a bit that no mode uses: Child | Focus is
// 9, Modeless | Focus is 10 and ByCall | Focus is 12.
constexpr int Focus = MenuCommand::Focus;

// The type of the value is kept as the row wrote it: ReportType is the number 1 for
// frmMasterInvConsolidated and the text 1 for frmMasterInvListBIR. Changing one into the other
// changes what the window is handed. The name is stored as a bare pointer, so it has to be a
// string literal or something else that lives as long as the table.
CommandSetting prop(const char *name, const QVariant &value)
{
    // The empty braces skip text, as the fields are filled by position: kind, name, text, value,
    // args, picture. A field added to CommandSetting anywhere but at the end shifts the values
    // these builders pass.
    return {Kind::Property, name, {}, value};
}
// Takes the same arguments as prop, but its kind lets a window without the property go ahead.
// receivingByType is its one user, with PU_Type in four rows and strPUType in the fifth.
CommandSetting propIfDeclared(const char *name, const QVariant &value)
{
    return {Kind::PropertyIfDeclared, name, {}, value};
}
// Stores just the property's name. The table is built once and kept, so a location written into
// the row would stay fixed; the kind leaves the value to be found when the command runs. The four
// selling price rows use it with LocationID.
CommandSetting defaultLocation(const char *name)
{
    return {Kind::DefaultLocation, name};
}
// Carries no value for the same reason: the row marks that the window takes the connection, and
// the table holds no connection of its own.
CommandSetting connection()
{
    return {Kind::Connection};
}
// The title goes into text, not value, and name stays null, so code that reads a setting must look
// at its kind first.
CommandSetting caption(const QString &text)
{
    return {Kind::Caption, nullptr, text};
}
// The control's name is stored in text. showControl and hideControl share one kind and differ in
// the value alone, true against false.
CommandSetting showControl(const QString &control)
{
    return {Kind::Visible, nullptr, control, true};
}
CommandSetting hideControl(const QString &control)
{
    return {Kind::Visible, nullptr, control, false};
}
// Has the same layout as the Visible pair, under the kind Enabled. There is no builder for the
// value true, and no row enables a control.
CommandSetting disableControl(const QString &control)
{
    return {Kind::Enabled, nullptr, control, false};
}
// Here value is the switch's key, a text such as 241, and not a truth value as with showControl. A
// switch that is off does not hide the control; it leaves the control as it was.
CommandSetting showControlBySwitch(const QString &control, const QString &switchKey)
{
    return {Kind::VisibleBySwitch, nullptr, control, switchKey};
}
// Picture is the last field, so text, value and args are passed empty to reach it.
CommandSetting icon(int picture)
{
    return {Kind::Icon, nullptr, {}, {}, {}, picture};
}
// Top comes first and left second, the reverse of the usual x and y order. position(1500, 30)
// stores 1500 and 30 in that order, which at 15 twips to the pixel is 100 pixels down and 2
// across.
CommandSetting position(int topTwips, int leftTwips)
{
    return {Kind::Position, nullptr, {}, {}, {topTwips, leftTwips}};
}
// The arguments are kept in the order given and may mix types: ShowDialog gets the number 2 and a
// title for the receiving report by date range. A picture of 0, the default, is the field's unset
// state, so no icon follows the arguments. The returns row hands ShowForm the text RS and picture
// 3.
CommandSetting call(const char *operation, const QVariantList &args, int picture = 0)
{
    return {Kind::Call, operation, {}, {}, args, picture};
}
// The mode belongs to the program and not to the window, so no property name is stored. Two rows
// open frmMasterInvListForDate with it, one with 1 and one with 2.
CommandSetting masterListMode(int mode)
{
    return {Kind::MasterListMode, nullptr, {}, mode};
}

// The date-range report window: report number, title and the choices it hides.
QList<CommandSetting> rangeReport(const QString &reportType, const QString &title,
                                  const QStringList &hidden = {})
{
    // The number and the title come first, then one hide step per control in the order given. For
    // the statement of accountability this gives three settings: ReportType 28 as text, the title,
    // and cboClassification hidden. With no hidden list there are two.
    QList<CommandSetting> settings{prop("ReportType", reportType), caption(title)};
    for (const QString &control : hidden)
        settings << hideControl(control);
    return settings;
}

// The receiving report printed by purchase type; the type code is kept by the window.
QList<CommandSetting> receivingByType(const char *typeProperty, const QVariant &type)
{
    // Five rows share these steps and differ in the last one. Types 1, 3, 4 and 5 go as text to
    // PU_Type, while the emergency row hands the number 2.0 to strPUType, which is why the
    // property's name is a parameter. The type goes through propIfDeclared, so a window that does
    // not declare the property is no failure.
    return {caption(u"Print Receiving Report"_s), showControl(u"chkPrintLotNumber"_s),
            prop("WhatReport", 2), prop("SummaryCode", u"PU"_s),
            propIfDeclared(typeProperty, type)};
}

// The transaction-type window serving the summary of issuances, without its purchase type.
QList<CommandSetting> issuancesByType(int reportOption)
{
    // The option number belongs to frmIssuanceTransType and need not match the one in the
    // frmIssuance row it replaces: by item it is 6 against 5, by target location 7 against 8, and
    // only the detailed report has 1 in both.
    return {prop("ReportOption", reportOption), hideControl(u"Label1_3"_s),
            hideControl(u"cboTransType"_s)};
}

// The purchase order list is not built yet: its menu command then opens a new order directly.
bool noOrderRegister()
{
    // Asked at each lookup of mnuPO. While frmPOHeader is not registered the row for frmPODetails
    // wins; once it is, this returns false and the plain row below opens the list as a child
    // window.
    return !WindowRegistry::has(u"frmPOHeader"_s);
}

// Spares the row from spelling out copy, which lies before applies in MenuCommand's field order.
// The condition is a plain function pointer, so a lambda fits as long as it captures nothing. It
// is stored and not called, so building the table asks no condition. A row made this way needs an
// unconditional row for the same item below it, or the item has no row while the condition is
// false.
MenuCommand when(bool (*applies)(), MenuCommand command)
{
    command.applies = applies;
    return command;
}

bool issuancesByTransactionType()
{
    // Read afresh at every call, so the choice follows the profile that is current when the menu
    // item is looked up, not the one at the time the table was built. Three items use it:
    // mnuRPDetailed, mnuRPByItem and mnuByTargetLoc.
    return ClientProfile::current().issuancesByTransactionType();
}

// Every menu command that only opens a window. A command with variants has one row for each,
// the conditional ones first.
const QList<MenuCommand> &table()
{
    // clang-format off
    static const QList<MenuCommand> rows{
        // Transaction Entry
        {&F::mnuPPMPAllocation, u"frmAPPHeader"_s, Child},
        {&F::mnuRequestOrders, u"frmRequestOrderHeader"_s, Modal},
        {&F::mnuPr, u"frmRIVHeader"_s, Child},
        when(noOrderRegister, {&F::mnuPO, u"frmPODetails"_s, ByCall, {call("ShowNewDialog", {})}}),
        {&F::mnuPO, u"frmPOHeader"_s, Child},
        {&F::mnuPOMultipleDelete, u"frmPOTrash"_s, Child},
        // The receiving-report list shows itself through ShowForm(summary code, icon): one
        // instance for purchases (shared with Advance Posting) and a second one for returns.
        {&F::mnuPurchase, u"frmRRHeader"_s, ByCall | Focus, {call("ShowForm", {u"PU"_s}, 1)}},
        {&F::mnuAdvancePosting, u"frmRRHeader"_s, ByCall | Focus, {call("ShowForm", {u"PU"_s}, 1)}},
        {&F::mnuReturn, u"frmRRHeader"_s, ByCall | Focus, {call("ShowForm", {u"RS"_s}, 3)}, 1},
        {&F::mnuRRCorrection, u"frmRRAdjust"_s, Modal},
        {&F::mnuWithdraw, u"frmWithdrawHeader"_s, Child | Focus, {position(30, 30), icon(2)}},
        {&F::mnuWithdrawCorrection, u"frmWithdrawalCorrection"_s, Modal, {position(1500, 30)}},
        {&F::mnuItemWithdrawal, u"frmTransferItem"_s, Child},
        {&F::mnuReqPayment, u"frmReqPaymentHeader"_s, Child},
        // The corrections submenu is never shown and its commands open no window of their own.
        {&F::mnuCorrPR},
        {&F::mnuCorrWP},
        {&F::mnuCorrRS},

        // Maintenance
        {&F::mnuInvInquiry, u"frmInvQuery"_s, Child},
        {&F::mnuCount, u"frmAdjustCount"_s, Child | Focus},
        {&F::mnuAdjustCM, u"frmAdjustCreditMemo"_s, Child | Focus},
        {&F::mnuItemWithdraw, u"frmTransferItem"_s, Child},
        {&F::mnuReversedTransaction, u"frmReverseTransaction"_s, Modal},
        {&F::mnuProduct, u"frmBuildProduct"_s, Child | Focus, {connection()}},
        {&F::mnuDeptProductTable, u"frmBuildProductDept"_s, Child | Focus, {connection()}},
        {&F::mnuLocation, u"frmBuildLocation"_s, Child | Focus, {connection()}},
        {&F::mnuSupplier, u"frmBuildSupplier"_s, Child | Focus, {connection()}},
        {&F::mnuProductClass, u"frmBuildClassification"_s, Child, {connection()}},
        {&F::mnuEditRoomRates, u"frmSocializeRoomRates"_s, Modal},
        when([] { return hospital().InvSwitches.PriceTablePharmacyRange(); },
             {&F::mnuPriceTablePharmacy, u"frmSocializePriceRange"_s, ByCall,
              {call("ShowDialog", {1})}}),
        {&F::mnuPriceTablePharmacy, u"frmSocializeRoomRates"_s, Modal},
        {&F::mnuPriceTableCSR, u"frmSocializePriceRange"_s, ByCall, {call("ShowDialog", {2})}},
        {&F::mnuTerms, u"frmBuildTerms"_s, Child | Focus, {connection()}},
        {&F::mnuUOM, u"frmBuildUnitOfMeasure"_s, Child | Focus, {connection()}},
        {&F::mnuCategory, u"frmBuildCategory"_s, Child | Focus, {connection()}},
        {&F::mnuRoute, u"frmRouteSetup"_s, Modeless},
        {&F::mnuSubClass, u"frmBuildSubClass"_s, Child | Focus, {connection()}},
        {&F::mnuGrpType, u"frmGroupType"_s, Modeless | Focus, {connection()}},
        {&F::mnuLocationType, u"frmBuildLocationType"_s, Child | Focus, {connection()}},
        {&F::mnuBusinessType, u"frmBuildBusinessType"_s, Child | Focus, {connection()}},
        {&F::mnuAntibioticClass, u"frmBuildAntibioticClassification"_s, Child | Focus,
         {connection()}},
        {&F::mnuDivision, u"frmBuildDivision"_s, Modeless | Focus, {connection()}},
        {&F::mnuCabinet, u"frmBuildCabinet"_s, Modal},
        {&F::mnuCabinetLine, u"frmBuildCabinetLine"_s, Modal},
        {&F::mnuSection, u"frmBuildFile"_s, Modal, {prop("BuildFileType", u"Sections"_s)}},
        {&F::mnuPrescription, u"frmBuildPrescription"_s, Modeless | Focus, {connection()}},
        {&F::mnuCardType, u"frmCardType"_s, Modeless | Focus, {connection()}},
        {&F::mnuDiscountedItems, u"frmCardDiscountedItems"_s, Modal},
        {&F::mnuKit, u"frmBuildKit"_s, Modeless | Focus, {connection()}},
        {&F::mnuKitItems, u"frmBuildKitItems"_s, Modal},
        {&F::mnuKitAssembly, u"frmKitAssembly"_s, Modal},
        {&F::mnuUpdateSellingPriceIn, u"frmUpdateSellingPrice"_s, Child | Focus,
         {prop("UpdateInOut", u"IN"_s), defaultLocation("LocationID")}},
        {&F::mnuUpdateSellingPriceOut, u"frmUpdateSellingPrice"_s, Child | Focus,
         {prop("UpdateInOut", u"OUT"_s), defaultLocation("LocationID")}},
        {&F::mnuUpdateHMOSellingPriceIn, u"frmUpdateHMOSellingPrice"_s, Child | Focus,
         {prop("TransType", 2), prop("InOrOut", u"I"_s), defaultLocation("LocationID")}},
        {&F::mnuUpdateHMOSellingPriceOut, u"frmUpdateHMOSellingPrice"_s, Child | Focus,
         {prop("TransType", 2), prop("InOrOut", u"O"_s), defaultLocation("LocationID")}},
        // The VA price updates are never shown and name no window.
        {&F::mnuUpdateVASellingPriceIn},
        {&F::mnuUpdateVASellingPriceOut},
        {&F::mnuRecompute, u"frmRecompute"_s, Modal},
        {&F::mnuBuildProcurementMethods, u"frmBuildFile"_s, Modal,
         {prop("BuildFileType", u"Procurement Methods"_s)}},
        {&F::mnuBuildSourceOfFundings, u"frmBuildFile"_s, Modal,
         {prop("BuildFileType", u"Source of Fundings"_s)}},
        {.item = &F::mnuSetting, .window = u"frmOptions"_s, .open = Modal,
         .afterModal = &F::applyConversionMenus},
        {&F::mnuSQLQueryGen, u"frmQuery"_s, Modal},

        // Reports
        {&F::mnuStockCard, u"frmStockCard"_s, Child | Focus},
        {&F::mnuMasterInv, u"frmMasterInvList"_s, Modal},
        {&F::mnuReportMasterListConsolidated_DrugandNonDrug, u"frmMasterInvConsolidated"_s, Modal,
         {prop("ReportType", 1)}},
        {&F::mnuReportMasterListConsolidated_AllClassification, u"frmMasterInvConsolidated"_s,
         Modal,
         {prop("ReportType", 2)}},
        // The window prints the BIR list only without a report type; other commands leave theirs.
        {&F::mnuMasterBir, u"frmMasterInvListBIR"_s, Modeless, {prop("ReportType", QString())}},
        {&F::mnuMasterForDateRange, u"frmMasterInvListForDate"_s, Modal, {masterListMode(1)}},
        {&F::mnuNegativeFormulary, u"frmMasterInvListForDate"_s, Modal, {masterListMode(2)}},
        {&F::mnuProdClass, u"frmMasterListProdClass"_s, Modeless},
        // Shown for one client only, and no window is named for it.
        {&F::mnuMasterInvList_BySupplier},
        {&F::mnuInvListPerItem, u"frmPurchaseLedger_Item"_s, Modal,
         {prop("ReportType", 2), caption(u"Master Zevororoz List Per Item"_s)}},
        {&F::mnuAuditTrail, u"frmAuditTrail"_s, Modeless},
        {&F::mnuKitCostSummary, u"frmMasterInvListFormulary"_s, Modal,
         {prop("isKitCostReport", true)}},
        {&F::mnuPhysicalCountSupplies, u"frmRandomPhysicalCountList"_s, Modal,
         {prop("ListType", 1)}},
        {&F::mnuPhysicalCountDrugs, u"frmRandomPhysicalCountList"_s, Modeless,
         {prop("ListType", 0)}},
        {&F::mnuAllItmems, u"frmPurchaseLedger_Item"_s, Modal, {prop("ReportType", 1)}},
        {&F::mnuSLAS, u"frmIssuanceTransType"_s, Modal,
         {showControl(u"Label1_2"_s), showControl(u"cboLocation"_s), prop("ReportOption", 2),
          showControl(u"chkAll"_s)}},
        {&F::mnuSLBS, u"frmPurchaseLedger_Supplier"_s, Modal, {prop("ReportType", 1)}},
        {&F::mnuRRConsolidated, u"frmDateRange"_s, Modal, {showControl(u"chkAll"_s)}},
        {&F::mnuSubsidiaryLedger, u"frmPurchaseLedger"_s, Modal, {prop("ReportType", 1)}},
        {&F::mnuFreeGoods, u"frmPurchaseLedger"_s, Modal, {prop("ReportType", 2)}},
        {&F::mnuInitialStocks, u"frmPurchaseLedger"_s, Modal, {prop("ReportType", 3)}},
        {&F::mnuReplacements, u"frmPurchaseLedger"_s, Modal, {prop("ReportType", 4)}},
        {&F::mnuEP, u"frmIssuance"_s, Modal, {prop("ReportOption", 4)}},
        {&F::mnuByClass, u"frmIssuanceTransType"_s, Modal, {prop("ReportOption", 5)}},
        {&F::mnuPurchaseSubsidiarybyLocation, u"frmPurchaseSubsidiarybyLocation"_s, Modal},
        {&F::mnuOverStock, u"frmMonitor"_s, Modal, {prop("Overstock", 1), prop("WhatReport", 7)}},
        {&F::mnuUnderStock, u"frmMonitor"_s, Modal, {prop("Overstock", 2), prop("WhatReport", 8)}},
        {&F::mnuBelowStock, u"frmMasterInvListBIR"_s, Modeless, {prop("ReportType", u"1"_s)}},
        {&F::mnuFOGeneric, u"frmFormulary"_s, Modal, {prop("ReportType", 3)}},
        {&F::mnuFOBB, u"frmFormulary"_s, Modal, {prop("ReportType", 4)}},
        // Never shown, and no window is named for it.
        {&F::mnuSIRP},
        when(issuancesByTransactionType,
             {&F::mnuRPDetailed, u"frmIssuanceTransType"_s, Modal,
              issuancesByType(1)}),
        {&F::mnuRPDetailed, u"frmIssuance"_s, Modal,
         {prop("ReportOption", 1), showControl(u"Frame1"_s)}},
        when(issuancesByTransactionType,
             {&F::mnuRPByItem, u"frmIssuanceTransType"_s, Modal,
              issuancesByType(6)}),
        {&F::mnuRPByItem, u"frmIssuance"_s, Modal,
         {prop("ReportOption", 5), showControl(u"Frame1"_s)}},
        {&F::mnuClass, u"frmIssuance"_s, Modal,
         {prop("ReportOption", 7), showControl(u"Frame1"_s)}},
        when(issuancesByTransactionType,
             {&F::mnuByTargetLoc, u"frmIssuanceTransType"_s, Modal,
              issuancesByType(7)}),
        {&F::mnuByTargetLoc, u"frmIssuance"_s, Modal,
         {prop("ReportOption", 8), showControl(u"cboTargetLocation"_s), showControl(u"Label1_3"_s),
          showControl(u"Frame1"_s)}},
        {&F::mnuSIYR, u"frmIssuancesTabular"_s, Modal, {prop("ReportType", 1)}},
        {&F::mnuPerLocation, u"frmMasterInvListBIR"_s, Modeless,
         {caption(u"Price List"_s), hideControl(u"dtpReportDate"_s), prop("ReportType", u"3"_s),
          hideControl(u"Label1_0"_s)}},
        {&F::mnuPriceByClassProduct, u"frmPriceList"_s, Modal},
        {&F::mnuPriceFormulary, u"frmFormulary"_s, Modal, {prop("ReportType", 2)}},
        {&F::mnuReportFormulary, u"frmFormulary"_s, Modal, {prop("ReportType", 1)}},
        when([] { return ClientProfile::current().expiringDrugsFromPurchasesOnly(); },
             {&F::mnuExpiredPurchase, u"frmReportRangeDate"_s, Modal,
              {caption(u"Expiring Drugs"_s), hideControl(u"cboLocation"_s),
               hideControl(u"lblLocation"_s), prop("ReportType", u"21"_s)}}),
        {&F::mnuExpiredPurchase, u"frmExpiringDrugs"_s, Modal, {prop("ExpiredType", 1)}},
        {&F::mnuExpiredTransfers, u"frmExpiringDrugs"_s, Modal, {prop("ExpiredType", 2)}},
        {&F::mnuExpiredZevororoz, u"frmExpiringDrugs"_s, Modal, {prop("ExpiredType", 3)}},
        {&F::mnuReportUnderStock, u"frmMonitor"_s, Modal, {prop("WhatReport", 1)}},
        {&F::mnuZevororozMonitoringSummary, u"frmMasterInvListForDate"_s, Modal,
         {prop("ReportType", 2), caption(u"Zevororoz Monitoring Summary"_s)}},
        {&F::mnuZevororozReport, u"frmMonitor"_s, Modeless, {prop("WhatReport", 2)}},
        {&F::mnuSummaryOfSalesbyLocation, u"frmConsolidated"_s, Modal, {prop("ReportOption", 2)}},
        {&F::mnuSummaryOfSalesAllLocation, u"frmConsolidated"_s, Modal, {prop("ReportOption", 2)}},
        {&F::mnuConsignmentMasterlist, u"frmDateRangeNew"_s, ByCall,
         {call("ShowDialog", {3, u"Masterlist"_s})}},
        {&F::mnuConsignmentBySupplier, u"frmPurchaseLedger_Supplier"_s, Modal,
         {prop("ReportType", 3)}},
        {&F::mnuROCancelled, u"frmReportRangeDate"_s, Modal,
         {prop("ReportType", u"27"_s), caption(u"Cancelled RO"_s)}},
        {&F::mnuPrintInvoice, u"frmPrintInvoice"_s, Modal,
         {hideControl(u"frmIncludes"_s), hideControl(u"cmdProceed"_s), prop("WhatReport", 1),
          prop("SummaryCode", u"PU"_s), hideControl(u"chkRRShort"_s)}},
        {&F::mnuPRR, u"frmPrintInvoice"_s, Modal,
         {showControl(u"frmIncludes"_s), showControl(u"cmdProceed"_s),
          caption(u"Print Receiving Report"_s), showControl(u"chkPrintLotNumber"_s),
          prop("WhatReport", 2), prop("SummaryCode", u"PU"_s)}},
        {&F::mnuRRDateRange, u"frmDateRangeNew"_s, ByCall,
         {call("ShowDialog", {2, u"Print Receiving Report"_s})}},
        {&F::mnuRRRegular, u"frmPrintInvoice"_s, Modal, receivingByType("PU_Type", u"1"_s)},
        {&F::RREmergency, u"frmPrintInvoice"_s, Modal, receivingByType("strPUType", 2.0)},
        {&F::mnuRRFree, u"frmPrintInvoice"_s, Modal, receivingByType("PU_Type", u"3"_s)},
        {&F::mnuRRDonations, u"frmPrintInvoice"_s, Modal, receivingByType("PU_Type", u"4"_s)},
        {&F::mnuRRConsignment, u"frmPrintInvoice"_s, Modal, receivingByType("PU_Type", u"5"_s)},
        {&F::mnuPrintMRIS, u"frmPrintMRIS"_s, Modal},
        {&F::mnuPrintReturnsByDoc, u"frmPrintInvoice"_s, Modal,
         {hideControl(u"dtEndDate"_s), hideControl(u"dtpReportDate"_s), hideControl(u"Label1_0"_s),
          hideControl(u"Label5"_s), prop("WhatReport", 1), prop("SummaryCode", u"RS"_s)}},
        {&F::mnuReportOnCorrections, u"frmMonitor"_s, Modal, {prop("WhatReport", 4)}},
        when([] { return ClientProfile::current().priceProofListFromMaster(); },
             {&F::mnuProofListPriceIncrease, u"frmPriceIncreaseProoflistFromMaster"_s, Modal,
              {prop("ReportType", 1)}}),
        {&F::mnuProofListPriceIncrease, u"frmProofList"_s, Modeless},
        {&F::mnuPhysical, u"frmMasterInvListDate"_s, Modal,
         {showControl(u"chkNegative"_s), hideControl(u"Label1_0"_s)}},
        {&F::mnuPhysicalOld, u"frmIssuance"_s, Modeless, {prop("ReportOption", 6)}},
        {&F::mnuPurchaseSummary, u"frmPurchaseLedger"_s, Modal, {prop("ReportType", 5)}},
        {&F::mnInvSummary, u"frmCorrectionReport"_s, Modal, {prop("ReportType", 2)}},
        {&F::mnuCCU, u"frmMonitor"_s, Modal,
         {showControlBySwitch(u"frmRounds"_s, u"241"_s),
          showControlBySwitch(u"frmSupplier"_s, u"235"_s),
          prop("WhatReport", 3), hideControl(u"frmRounds"_s)}},
        {&F::mnuUPR, u"frmFormulary"_s, Modal, {prop("ReportType", 5)}},
        {&F::mnuUndPR, u"frmFormulary"_s, Modal, {prop("ReportType", 6)}},
        {&F::mnuUndeliveredItems, u"frmMonitor"_s, Modal, {prop("WhatReport", 10)}},
        {&F::mnuPRQuery, u"frmPRQuery"_s, Child},
        {&F::mnuDiscountReport, u"frmReportRangeDate"_s, Modal, {prop("ReportType", u"1"_s)}},
        {&F::mnuPOandPR, u"frmSumofPoandPr"_s, Modal},
        {&F::mnuRRall, u"frmReportRangeDate"_s, Modal,
         {prop("ReportType", u"2"_s), caption(u"List of Receiving Reports"_s),
          hideControl(u"cboLocation"_s), hideControl(u"lblLocation"_s)}},
        {&F::mnuSRR, u"frmPurchaseLedger_Supplier"_s, Modal, {prop("ReportType", 2)}},
        {&F::mnuLRR, u"frmReportRangeDate"_s, Modal,
         {caption(u"List of Receiving Reports"_s), showControl(u"cboLocation"_s),
          showControl(u"lblLocation"_s), prop("ReportType", u"3"_s)}},
        {&F::mnuSumDeliveries, u"frmMonitor"_s, Modal,
         {showControlBySwitch(u"frmRounds"_s, u"241"_s),
          showControlBySwitch(u"frmSupplier"_s, u"235"_s),
          hideControl(u"frmClassification"_s), prop("WhatReport", 12)}},
        {&F::mnuFastMovingByRank, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"12"_s, u"Fast Moving Drugs by Rank"_s)},
        {&F::mnuFastMovingByUnitCost, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"13"_s, u"Fast Moving Drugs by Cost"_s)},
        {&F::mnuFastMovingByTotalCost, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"14"_s, u"Fast Moving Drugs by Total NetCost"_s)},
        {&F::mnuDOHReport, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"5"_s, u"Essential Drugs Report"_s, {u"cboLocation"_s, u"lblLocation"_s})},
        {&F::mnuDOHReportUpload, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"15"_s, u"Essential Drugs Report"_s, {u"cboLocation"_s, u"lblLocation"_s})},
        {&F::mnuDOHReportUploadXML, u"frmDohReportXML"_s, Modal},
        {&F::mnuMonitoringReport, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"6"_s, u"Zevororoz Monitoring and Cost of Sales Report"_s)},
        {&F::mnuMonitoringReport2, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"11"_s, u"Zevororoz Monitoring Report"_s)},
        {&F::mnuSummaryReportofSales, u"frmConsolidated"_s, Modal,
         {prop("ReportOption", 1), caption(u"Summary Report of Sales"_s)}},
        {&F::mnuPOReport, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"8"_s, u"Outstanding Purchase Orders and Back Orders Report"_s)},
        {&F::mnuReceivingReport, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"9"_s, u"List of Receiving Report"_s)},
        {&F::mnuForOrderDailyConsumption, u"frmConsolidatedClassification"_s, Modal,
         {caption(u"Zevororoz Reordering Report"_s)}},
        {&F::mnuSummPerLocation, u"frmSummaryMasterInvList"_s, Modeless},
        {&F::mnuNonMovingZevororozReport, u"frmIssuance"_s, Modeless, {prop("ReportOption", 9)}},
        {&F::mnuZevororozCount, u"frmMonitor"_s, Modal, {prop("WhatReport", 5)}},
        {&F::mnuWorkBackward, u"frmMonitor"_s, Modal, {prop("WhatReport", 6)}},
        {&F::mnuConsRep, u"frmMasterInvListBIR"_s, Modal,
         {caption(u"Consumption Report"_s), disableControl(u"dtpReportDate"_s),
          prop("ReportType", u"5"_s)}},
        {&F::mnuConsumptionDetailed, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"16"_s, u"Summary Of Consumption"_s, {u"cboClassification"_s})},
        {&F::mnuConsumptionSummarized, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"20"_s, u"Summary Of Consumption"_s, {u"cboClassification"_s})},
        {&F::mnuPriceAdjustment, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"18"_s, u"Montly Price Adjustment Report"_s,
                     {u"lblClassification"_s, u"cboClassification"_s})},
        {&F::mnuBOHHistory, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"17"_s, u"BOH Adjustment History Report"_s,
                     {u"lblClassification"_s, u"cboClassification"_s})},
        {&F::mnuCriticalStock, u"frmCriticalStock"_s, Modal},
        {&F::mnuPOAll, u"frmPOReport"_s, Modeless, {prop("ReportType", u"1"_s)}},
        {&F::mnuPOCancelled, u"frmPOReport"_s, Modeless, {prop("ReportType", u"2"_s)}},
        {&F::mnuPOCompleted, u"frmPOReport"_s, Modeless, {prop("ReportType", u"3"_s)}},
        {&F::mnuPOUnprocessed, u"frmPOReport"_s, Modeless, {prop("ReportType", u"4"_s)}},
        {&F::mnuPOwithBackOrder, u"frmPOReport"_s, Modeless, {prop("ReportType", u"5"_s)}},
        {&F::mnuRTP, u"frmPOReport"_s, Modeless,
         {caption(u"Requisition to Purchase Logbook"_s), prop("ReportType", u"6"_s)}},
        {&F::mnuPRPOMonitoring, u"frmMasterInvListForDate"_s, Modal,
         {caption(u"PR and PO Monitoring"_s), prop("ReportType", 1)}},
        {&F::mnuPriceTrack, u"frmReportRangeDate"_s, Modeless,
         rangeReport(u"24"_s, u"Price Change Tracking"_s,
                     {u"lblClassification"_s, u"cboClassification"_s})},
        {&F::mnuLeadTime, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"25"_s, u"Zevororoz LeadTime Analysis"_s,
                     {u"lblLocation"_s, u"cboLocation"_s, u"lblClassification"_s,
                      u"cboClassification"_s})},
        {&F::mnuSOA, u"frmReportRangeDate"_s, Modal,
         rangeReport(u"28"_s, u"Statement of Accountability"_s, {u"cboClassification"_s})},
        {&F::mnuOtherReports, u"frmOtherReports"_s, Modal},

        {&F::mnuOtherReport, u"frmReports"_s, Modal},
    };
    // clang-format on
    return rows;
}

} // namespace

// Gives every row, conditional ones included, without asking their conditions, so an item with a
// variant appears twice. To learn which row runs for an item, use menuCommandFor.
const QList<MenuCommand> &menuCommands()
{
    // The list is a static inside table(), built at the first call and shared by later ones. Its
    // rows are const, so references and pointers into it stay valid until the statics are
    // destroyed at program end.
    return table();
}

// Looks the item up by its member pointer, which names a field of frmInvMain and not an action
// object, so the search needs no main window. The item is the key rather than the window because
// windows repeat: mnuPurchase and mnuAdvancePosting both open frmRRHeader with the same settings.
// The returned pointer leads into the static table; the caller does not own it and must not delete
// it.
const MenuCommand *menuCommandFor(QAction *frmInvMain::*item)
{
    // The item is compared first, so conditions of other items are not called. For
    // mnuPriceTablePharmacy the first row asks PriceTablePharmacyRange(): when true,
    // frmSocializePriceRange is returned with ShowDialog and 1; when false, the loop goes on to
    // the next row, which has no condition and gives frmSocializeRoomRates. With the two rows
    // swapped the plain one would win every time.
    for (const MenuCommand &command : table())
        if (command.item == item && (!command.applies || command.applies()))
            return &command;
    // Null differs from a row whose window is empty, such as the one for mnuSIRP, which is
    // returned like any other. A caller has to handle both cases.
    return nullptr;
}
