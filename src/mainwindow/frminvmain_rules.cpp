#include "mainwindow/frminvmain.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/modzevororoz.h"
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

void frmInvMain::closeRights()
{
    Proc p(QStringLiteral("prjStockroom.frmInvMain.closeRights"));
    applyMenuRights(p, false);
    applyReportRights(p, false);
}

void frmInvMain::applyMenuRights(Proc &p, bool granted)
{
    const auto has = [granted](bool right) { return granted && right; };
    const std::pair<QAction *, bool> items[] = {
        {mnuPO, has(isPOTransaction)},
        {mnuPurchase, has(isPU)},
        {mnuWithdraw, has(isWD)},
        {mnuReturn, has(isRT)},
        {mnuCount, has(isAD)},
        {mnuProduct, has(isMaster)},
        {mnuDeptProductTable, has(IsLocation)},
        {mnuLocation, has(isLocationTable)},
        {mnuSupplier, has(isSupplierTable)},
        {mnuProductClass, has(isProdClassTable)},
        {mnuTerms, has(isTermsTable)},
        {mnuUOM, has(isUOMTable)},
        {mnuUpdateSellingPriceIn, has(isUpdateIPP)},
        {mnuUpdateSellingPriceOut, has(isUpdateOPP)},
        {mnuRecompute, has(isRecomputeInvBalance)},
        {mnuUSCB, has(isUpdateStockCardBalance)},
        {mnuSetting, has(isSystemSettings)},
        {mnuPr, has(isRIV)},
        {mnuUpdateStockLocation, has(isUpdateStockCardBalance)},
    };
    int line = 100;
    for (const auto &[item, right] : items) {
        p.line(line);
        item->setEnabled(right);
        line += 2;
    }
    p.line(138);
    if (ClientName == QLatin1String("QLTX")) {
        p.line(140);
        mnuRRCorrection->setEnabled(has(isRRAdjust));
    }
    p.line(142);
    mnuRequestOrders->setEnabled(has(isRO));
    p.line(144);
    if (ClientName == QLatin1String("QZKWJ")) {
        line = 146;
        for (QAction *item :
             {mnuCategory, mnuSubClass, mnuGrpType, mnuAntibioticClass, mnuPrescription,
              mnuCardType, mnuDiscountedItems, mnuKit, mnuKitItems}) {
            p.line(line);
            item->setEnabled(has(isBuildMenus));
            line += 2;
        }
    }
    p.line(164);
    mnuPPMPAllocation->setEnabled(has(PPMPAllocation));
    const std::pair<int, bool> buttons[] = {{1, has(isRIV)}, {2, has(isPOTransaction)},
                                            {3, has(isPU)},  {4, has(isWD)},
                                            {5, has(isRT)},  {8, has(isAD)}};
    line = 166;
    for (const auto &[position, right] : buttons) {
        p.line(line);
        Button(position)->setEnabled(right);
        line += 2;
    }
}

void frmInvMain::applyReportRights(Proc &p, bool granted)
{
    const auto has = [granted](bool right) { return granted && right; };
    const std::pair<QAction *, bool> items[] = {
        {mnuStockCard, has(isStockCard)},
        {mnuMasterInv, has(isMILByLoc)},
        {mnuReportMasterListConsolidated, has(isMILCon)},
        {mnuMasterBir, has(isMILBir)},
        {mnuPurchaseLedger, has(isPSL)},
        {mnuForOrder, has(isForOrder)},
        {mnuPurchaseOrder, has(isSumOfIssuance)},
        {mnuPriceList, has(isPriceList)},
        {mnuReportFormulary, has(isFormRep)},
        {mnuReportExpiringDrugs, has(isExpiringDrugs)},
        {mnuReportUnderStock, has(isInvMon)},
        {mnuSummaryOfSales, has(isSumOfSales)},
        {mnuPrintInvoice, has(isPrintInv)},
        {mnuPRR, has(isPrintRR)},
        {mnuPrintMRIS, has(isPrintMRIS)},
        {mnuPrintReturnsByDoc, has(isPrintReturn)},
        {mnuReportOnCorrections, has(isRepOnCor)},
        {mnuProofListPriceIncrease, has(isPrintPIP)},
        {mnuPhysicalOption, has(isPrintPC)},
        {mnuUPR, has(isPrintPRRep)},
        {mnuUndPR, has(isUnPORep)},
        {mnuPRQuery, has(isPRQuery)},
        {mnuDiscountReport, has(isRepDiscSup)},
        {mnuRR, has(isRepListRR)},
        {mnuDOHReport, has(isDOHRep)},
    };
    int line = 100;
    for (const auto &[item, right] : items) {
        p.line(line);
        item->setVisible(right);
        line += 2;
    }
    p.line(150);
    Button(7)->setVisible(has(isStockCard));
}

void frmInvMain::applyMenuRules()
{
    const clsInvSwitches &sw = InvSwitches();
    const auto client = [](const char *code) { return ClientName == QLatin1String(code); };

    mnuPOListreport->setVisible(sw.Switch1());
    mnuRTP->setVisible(sw.Switch2());
    mnuCriticalStock->setVisible(sw.Switch4());
    mnuDivision->setVisible(sw.Switch5());
    mnuAdjustCM->setVisible(sw.Switch6());
    mnuAdjustCM->setEnabled(sw.Switch6());
    mnuByClass->setVisible(sw.Switch8());
    mnuSummPerLocation->setVisible(sw.Switch9());
    mnuNonMovingZevororozReport->setVisible(sw.Switch10());
    mnuZevororozCount->setVisible(sw.Switch11());
    mnuWorkBackward->setVisible(sw.Switch12());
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
    if (client("RWJXT") || client("KPE")) {
        mnuExpiredTransfers->setVisible(false);
        mnuExpiredZevororoz->setVisible(false);
    }
    if (IsCanConvert)
        mnuItemWithdraw->setVisible(true);
    if (!IsCanConvert) {
        mnuUpdateSellingPriceIn->setVisible(false);
        mnuUpdateSellingPriceOut->setVisible(false);
    }
    if (client("QZKWJ")) {
        mnuUpdateSellingPriceIn->setVisible(true);
        mnuUpdateSellingPriceOut->setVisible(true);
    }
    if (IsAllowMultiPO) {
        mnuKit->setVisible(true);
        mnuKitItems->setVisible(true);
    }
    mnuKitItems->setVisible(sw.Switch87());
    mnuKitAssembly->setVisible(sw.Switch87());
    if (sw.PriceTable()) {
        mnuPriceTable->setVisible(true);
        mnuUpdateSellingPriceIn->setVisible(false);
        mnuUpdateSellingPriceOut->setVisible(false);
        mnuPriceTableCSR->setVisible(sw.PriceTableCSR());
        mnuPriceTablePharmacy->setVisible(sw.PriceTablePharmacy() || sw.PriceTablePharmacyRange());
        mnuEditRoomRates->setVisible(sw.EditRoomRates() && !sw.PriceTablePharmacyRange());
    } else {
        mnuPriceTable->setVisible(false);
    }
    if (sw.Switch237()) {
        mnuPPMPAllocation->setVisible(sw.IsGovernment());
        mnuPPMPAllocation->setEnabled(::PPMPAllocation);
    } else {
        for (QAction *item : {mnuPPMPAllocation, mnuProcurementPlanSettings, mnuRequestOrders,
                              mnuROCancelled, mnuSection, mnuConsignment})
            item->setVisible(sw.IsGovernment());
    }
    mnuKitReports->setVisible(client("KPE"));
    mnuRRCorrection->setVisible(client("QLTX"));
    mnuPurchaseSubsidiarybyLocation->setVisible(client("QLTX"));
    mnuMasterInvList_BySupplier->setVisible(client("QLTX"));
    mnuZevororozMonitoringSummary->setVisible(client("ZTQRX"));
    mnuListPerLocation->setVisible(sw.EnableReportZevororozListPerLocation());
    mnuItemMonitoringPerItem->setVisible(sw.EnableReportItemMonitoringPerItem());
    mnuOtherReport->setVisible(client("XUBW"));
    // The statement of accountability is only ever enabled, never shown.
    mnuSOA->setEnabled(sw.Switch116());
}
