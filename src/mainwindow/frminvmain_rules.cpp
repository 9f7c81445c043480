/*
 * Decides which menu items and buttons of the main window are visible or usable. Two sources feed
 * it: the user's rights, applied by applyMenuRights and applyReportRights, and the hospital's
 * switches with the client profile, applied by applyMenuRules. GetMenuRights and GetReportRights
 * grant what the rights allow, while closeRights runs the same two apply methods with granted
 * false. Menu rights enable or disable, whereas report rights show or hide. A few items are set by
 * both sources, so the last call decides their state.
 */
#include "mainwindow/frminvmain.h"

#include "core/clientprofile.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/userrights.h"
#include "mainwindow/alertbutton.h"

#include <QAction>

void frmInvMain::GetMenuRights()
{
    reraiseOnError(QStringLiteral("prjStockroom.frmInvMain.GetMenuRights"),
                   [this](Proc &p) { applyMenuRights(p, true); });
}

void frmInvMain::GetReportRights()
{
    reraiseOnError(QStringLiteral("prjStockroom.frmInvMain.GetReportRights"),
                   [this](Proc &p) { applyReportRights(p, true); });
}

// Works through the tables of the two apply methods, so an item added there is also withdrawn
// here. Items behind a client profile test are touched only if that test holds at the time of the
// call.
void frmInvMain::closeRights()
{
    Proc p(QStringLiteral("prjStockroom.frmInvMain.closeRights"));
    applyMenuRights(p, false);
    applyReportRights(p, false);
}

// Enables an item when its right is held and granted is true; visibility is left to
// applyMenuRules. An item such as mnuUSCB can therefore be reached only when both its right and
// Switch76 are on.
void frmInvMain::applyMenuRights(Proc &p, bool granted)
{
    const UserRights &r = rights();
    // With granted false the result is false whatever the right says; with granted true the right
    // passes through unchanged.
    const auto has = [granted](bool right) { return granted && right; };
    // The results are worked out while the array is built, before the first item changes. mnuUSCB
    // and mnuUpdateStockLocation share one right.
    const std::pair<QAction *, bool> items[] = {
        {mnuPO, has(r.isPOTransaction)},
        {mnuPurchase, has(r.isPU)},
        {mnuWithdraw, has(r.isWD)},
        {mnuReturn, has(r.isRT)},
        {mnuCount, has(r.isAD)},
        {mnuProduct, has(r.isMaster)},
        {mnuDeptProductTable, has(r.IsLocation)},
        {mnuLocation, has(r.isLocationTable)},
        {mnuSupplier, has(r.isSupplierTable)},
        {mnuProductClass, has(r.isProdClassTable)},
        {mnuTerms, has(r.isTermsTable)},
        {mnuUOM, has(r.isUOMTable)},
        {mnuUpdateSellingPriceIn, has(r.isUpdateIPP)},
        {mnuUpdateSellingPriceOut, has(r.isUpdateOPP)},
        {mnuRecompute, has(r.isRecomputeInvBalance)},
        {mnuUSCB, has(r.isUpdateStockCardBalance)},
        {mnuSetting, has(r.isSystemSettings)},
        {mnuPr, has(r.isRIV)},
        {mnuUpdateStockLocation, has(r.isUpdateStockCardBalance)},
    };
    // Step numbers rise by two: the 19 rows take 100 to 136 and the next fixed step is 138. Adding
    // a row makes the last one collide with 138, so the later numbers have to move too.
    int line = 100;
    for (const auto &[item, right] : items) {
        p.line(line);
        item->setEnabled(right);
        line += 2;
    }
    p.line(138);
    // When the profile lacks this feature the item's enabled state stays as it was; applyMenuRules
    // hides the item under the same test.
    if (ClientProfile::current().purchaseRecordingCorrection()) {
        p.line(140);
        mnuRRCorrection->setEnabled(has(r.isRRAdjust));
    }
    p.line(142);
    mnuRequestOrders->setEnabled(has(r.isRO));
    p.line(144);
    // One right, isBuildMenus, covers all nine table items, numbered 146 to 162. Without the
    // profile setting they keep their present enabled state, whatever granted says.
    if (ClientProfile::current().buildTablesByRight()) {
        line = 146;
        for (QAction *item :
             {mnuCategory, mnuSubClass, mnuGrpType, mnuAntibioticClass, mnuPrescription,
              mnuCardType, mnuDiscountedItems, mnuKit, mnuKitItems}) {
            p.line(line);
            item->setEnabled(has(r.isBuildMenus));
            line += 2;
        }
    }
    p.line(164);
    mnuPPMPAllocation->setEnabled(has(r.PPMPAllocation));
    // Buttons follow the rights of their menu counterparts: 1 goes with mnuPr, 2 with mnuPO, 8
    // with mnuCount. The positions are spelled out because they are not consecutive.
    const std::pair<int, bool> buttons[] = {{1, has(r.isRIV)}, {2, has(r.isPOTransaction)},
                                            {3, has(r.isPU)},  {4, has(r.isWD)},
                                            {5, has(r.isRT)},  {8, has(r.isAD)}};
    line = 166;
    for (const auto &[position, right] : buttons) {
        p.line(line);
        Button(position)->setEnabled(right);
        line += 2;
    }
}

// Hides a report the user may not open instead of greying it out. mnuReportExpiringDrugs,
// mnuSummaryOfSales, mnuPRR and mnuDiscountReport are also shown or hidden by applyMenuRules, so
// for these four the method that runs later wins.
void frmInvMain::applyReportRights(Proc &p, bool granted)
{
    const UserRights &r = rights();
    const auto has = [granted](bool right) { return granted && right; };
    const std::pair<QAction *, bool> items[] = {
        {mnuStockCard, has(r.isStockCard)},
        {mnuMasterInv, has(r.isMILByLoc)},
        {mnuReportMasterListConsolidated, has(r.isMILCon)},
        {mnuMasterBir, has(r.isMILBir)},
        {mnuPurchaseLedger, has(r.isPSL)},
        {mnuForOrder, has(r.isForOrder)},
        {mnuPurchaseOrder, has(r.isSumOfIssuance)},
        {mnuPriceList, has(r.isPriceList)},
        {mnuReportFormulary, has(r.isFormRep)},
        {mnuReportExpiringDrugs, has(r.isExpiringDrugs)},
        {mnuReportUnderStock, has(r.isInvMon)},
        {mnuSummaryOfSales, has(r.isSumOfSales)},
        {mnuPrintInvoice, has(r.isPrintInv)},
        {mnuPRR, has(r.isPrintRR)},
        {mnuPrintMRIS, has(r.isPrintMRIS)},
        {mnuPrintReturnsByDoc, has(r.isPrintReturn)},
        {mnuReportOnCorrections, has(r.isRepOnCor)},
        {mnuProofListPriceIncrease, has(r.isPrintPIP)},
        {mnuPhysicalOption, has(r.isPrintPC)},
        {mnuUPR, has(r.isPrintPRRep)},
        {mnuUndPR, has(r.isUnPORep)},
        {mnuPRQuery, has(r.isPRQuery)},
        {mnuDiscountReport, has(r.isRepDiscSup)},
        {mnuRR, has(r.isRepListRR)},
        {mnuDOHReport, has(r.isDOHRep)},
    };
    // The 25 rows take 100 to 148, which leaves 150 for the button below.
    int line = 100;
    for (const auto &[item, right] : items) {
        p.line(line);
        item->setVisible(right);
        line += 2;
    }
    p.line(150);
    // Tied to the same right as mnuStockCard, so the button and the menu item are granted or
    // withdrawn together.
    Button(7)->setVisible(has(r.isStockCard));
}

// Where two lines set the same item the later one wins, so the order of the blocks is part of the
// rules. User rights play no part here except for mnuPPMPAllocation.
void frmInvMain::applyMenuRules()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const ClientProfile client = ClientProfile::current();

    mnuPOListreport->setVisible(sw.Switch1());
    mnuRTP->setVisible(sw.Switch2());
    mnuCriticalStock->setVisible(sw.Switch4());
    mnuDivision->setVisible(sw.Switch5());
    // Switch6 sets both visibility and enabled state, as Switch15 and Switch16 do for their items
    // below. The two methods that apply rights leave these three items alone.
    mnuAdjustCM->setVisible(sw.Switch6());
    mnuAdjustCM->setEnabled(sw.Switch6());
    mnuByClass->setVisible(sw.Switch8());
    mnuSummPerLocation->setVisible(sw.Switch9());
    mnuNonMovingZevororozReport->setVisible(sw.Switch10());
    mnuZevororozCount->setVisible(sw.Switch11());
    mnuWorkBackward->setVisible(sw.Switch12());
    // This switch and the next decide whether the alert reports of cmdExpiring_Click and
    // cmdForOrder_Click can be reached by their buttons.
    cmdExpiring->setVisible(sw.Switch13());
    cmdForOrder->setVisible(sw.Switch55());
    mnuUndeliveredItems->setVisible(sw.Switch72());
    mnuReportMasterListConsolidated_AllClassification->setVisible(sw.Switch73());
    mnuAllItmems->setVisible(sw.Switch74());
    mnuConsRepWarehouse->setVisible(sw.Switch14());
    mnuSIYR->setVisible(sw.Switch15());
    mnuSIYR->setEnabled(sw.Switch15());
    mnuZevororozReport->setVisible(sw.Switch16());
    mnuZevororozReport->setEnabled(sw.Switch16());
    mnuReportExpiringDrugs->setVisible(sw.Switch17());
    mnuLocationType->setVisible(sw.Switch18());
    mnuBusinessType->setVisible(sw.Switch19());
    mnuFastMovingReport_KPE->setVisible(sw.Switch20());
    mnuPRR->setVisible(sw.Switch23());
    mnuPRRbyType->setVisible(sw.Switch24());
    mnuReceivingReport->setVisible(sw.Switch28());
    mnuForOrderDailyConsumption->setVisible(sw.Switch29());
    mnuPriceAdjustment->setVisible(sw.Switch31());
    mnuFOGeneric->setVisible(sw.Switch32());
    mnuFOBB->setVisible(sw.Switch33());
    mnuDOH->setVisible(sw.Switch34());
    mnuMasterForDateRange->setVisible(sw.Switch36());
    mnuByTargetLoc->setVisible(sw.Switch37());
    mnuPriceAll->setVisible(sw.Switch38());
    mnuPerLocation->setVisible(sw.Switch39());
    mnuExpiredTransfers->setVisible(sw.Switch40());
    // Either switch is enough to show mnuSummaryOfSales. With Switch41 on and Switch42 off, the
    // by-location item shows and the all-location item hides; with both off, these two keep their
    // state.
    const bool sales = sw.Switch41() || sw.Switch42();
    mnuSummaryOfSales->setVisible(sales);
    if (sales) {
        mnuSummaryOfSalesbyLocation->setVisible(sw.Switch41());
        mnuSummaryOfSalesAllLocation->setVisible(sw.Switch42());
    }
    mnuDiscountReport->setVisible(sw.Switch44());
    mnuPOandPR->setVisible(sw.Switch45());
    mnuSRR->setVisible(sw.Switch46());
    mnuLRR->setVisible(sw.Switch47());
    mnuClassReport->setVisible(sw.Switch48());
    mnuMonitoringReport->setVisible(sw.Switch49());
    mnuMonitoringReport2->setVisible(sw.Switch50());
    mnuSummaryReportofSales->setVisible(sw.Switch51());
    mnuPOReport->setVisible(sw.Switch52());
    mnuConsRep->setVisible(sw.Switch53());
    mnuOldFormat->setVisible(sw.Switch54());
    mnuNegativeFormulary->setVisible(sw.Switch69());
    mnuStockReport->setVisible(sw.Switch70());
    mnuClass->setVisible(sw.Switch75());
    mnuUSCB->setVisible(sw.Switch76());
    // Has to follow the Switch40 line: this profile hides mnuExpiredTransfers even if the switch
    // has just shown it.
    if (client.expiringDrugsFromPurchasesOnly()) {
        mnuExpiredTransfers->setVisible(false);
        mnuExpiredZevororoz->setVisible(false);
    }
    applyConversionMenus();
    if (hospital().IsAllowMultiPO) {
        mnuKit->setVisible(true);
        mnuKitItems->setVisible(true);
    }
    mnuKitItems->setVisible(sw.Switch87());
    mnuKitAssembly->setVisible(sw.Switch87());
    // The detail items are set only while the price table is on. PriceTablePharmacyRange shows the
    // pharmacy item by itself and also keeps mnuEditRoomRates hidden, even with EditRoomRates on.
    if (sw.PriceTable()) {
        mnuPriceTable->setVisible(true);
        mnuPriceTableCSR->setVisible(sw.PriceTableCSR());
        mnuPriceTablePharmacy->setVisible(sw.PriceTablePharmacy() || sw.PriceTablePharmacyRange());
        mnuEditRoomRates->setVisible(sw.EditRoomRates() && !sw.PriceTablePharmacyRange());
    } else {
        mnuPriceTable->setVisible(false);
    }
    // With Switch237 on, only mnuPPMPAllocation is set and the other five items keep their state;
    // with it off, all six follow IsGovernment. The enabled state uses the same right as
    // applyMenuRights.
    if (sw.Switch237()) {
        mnuPPMPAllocation->setVisible(sw.IsGovernment());
        mnuPPMPAllocation->setEnabled(rights().PPMPAllocation);
    } else {
        for (QAction *item : {mnuPPMPAllocation, mnuProcurementPlanSettings, mnuRequestOrders,
                              mnuROCancelled, mnuSection, mnuConsignment})
            item->setVisible(sw.IsGovernment());
    }
    mnuKitReports->setVisible(client.kitReports());
    mnuRRCorrection->setVisible(client.purchaseRecordingCorrection());
    mnuPurchaseSubsidiarybyLocation->setVisible(client.purchaseLedgerByLocation());
    mnuMasterInvList_BySupplier->setVisible(client.masterListBySupplier());
    mnuZevororozMonitoringSummary->setVisible(client.zevororozMonitoringSummary());
    mnuListPerLocation->setVisible(sw.EnableReportZevororozListPerLocation());
    mnuItemMonitoringPerItem->setVisible(sw.EnableReportItemMonitoringPerItem());
    mnuOtherReport->setVisible(client.otherReportsMenu());
    // The statement of accountability is only ever enabled, never shown.
    mnuSOA->setEnabled(sw.Switch116());
}

void frmInvMain::applyConversionMenus()
{
    // Each is set either way: run again after the setting changed, a rule that only shows or
    // only hides would leave the other state of the setting standing.
    const bool convert = hospital().IsCanConvert;
    mnuItemWithdraw->setVisible(convert);
    // An active price table rules out both selling price items. Without one, either conversion or
    // the profile is enough: with conversion off and the profile setting on, they show while
    // mnuItemWithdraw stays hidden.
    const bool priceUpdates =
        (convert || ClientProfile::current().sellingPriceUpdatesWithoutConversion()) &&
        !hospital().InvSwitches.PriceTable();
    mnuUpdateSellingPriceIn->setVisible(priceUpdates);
    mnuUpdateSellingPriceOut->setVisible(priceUpdates);
}
