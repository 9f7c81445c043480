#pragma once

// The stored procedures that the inventory report files read their rows from. Each takes the
// report's parameters by name; "@StartDate" and "@EndDate" are the period's first and last
// day, taken whole (a time of day on the end is ignored), and a location of "", "*", "%", "0"
// or "X" stands for every location.
//
// sp_Inv_RptDiscountList: the receipt lines of the period that carried a discount, by supplier.
// sp_Inv_RptDOH: per item with a health department code, over all locations: opening balance,
//   receipts (PU, RT), issues (WD, PH, CS less PC, CC), returns to suppliers (RS) and closing
//   balance of the period.
// sp_Inv_RptMonitoringCostOfSales: the monitoring rows of the location for the period (opening,
//   movements by code, closing) with the cost of what left by sale or transfer.
// sp_Inv_RptCreatedPO, sp_Inv_RptCreatedRR: the purchase orders and receiving reports made
//   in the period at the location.
// sp_Inv_RptFastMoving: per item of the location what left it in the period (sales PH, CS and
//   transfers WD, less credit memos PC, CC) with its value at the moving average cost, ranked
//   by "@Order": 1 quantity, 2 unit cost, 3 total cost.
// sp_Inv_RptConsumption: per item of the location what was consumed in the period by sales
//   (PH, CS less PC, CC) and by transfers out (WD), and its cost; "@Retail" "Y" sales only,
//   "N" transfers only, else both.
// sp_Inv_RptCorrectionHistory: the count corrections of the period at the location.
// sp_Inv_RptPriceChanges: the price changes of the period at the location, each with the
//   prices it replaced.
// sp_Inv_RptExpiryFromPurchases: the receipt lines whose goods expire within the period.
// sp_Inv_RptLeadTime: the purchase orders of the period with their first receipt and the days
//   between.
// sp_Inv_RptROCancelled: the request order lines of the period at the location that were
//   cancelled.
// sp_Inv_ReportDOH_New: the health department's stock balances: per item with a health
//   department code, numbered in name order, the hospital's client code, the code, the brand,
//   the highest out-patient selling price and average cost over the locations, the period's
//   last day ("yyyy-MM-dd") and the balance over every location at its end, with the
//   hospital's upload user name and password; "ct" holds the quotation mark that encloses the
//   row number in the file.
// The two fills take the run's key in @SessionKey (this program run's when empty).
// sp_Inv_MasterZevororozListFormulary (@StartDate, @EndDate, @LocationID): fills this run's
//   master inventory list (tbInvRptMasterInvList) of the location: every item there whose
//   status is 0 or NULL, with what left it by sale or transfer (PH, CS, WD less PC, CC) from
//   the start up to, not including, @EndDate (the day after the period), and its on-hand now.
// sp_Inv_Report_ConsumptionOnMonth_New (@StartDate, @EndDate, @LocationID): adds this run's
//   month-end rows of the location (tbinvMonthlyEnd_Consumed_New): per item what the ward
//   consumed (transfers out, WD) and charged to patients (sales PH, CS less credit memos PC,
//   CC) over the days, each with its value at the moving average cost.
// sp_Inv_RptMasterInvListRows (@Negative): this run's master list rows with the item's names,
//   classification and average cost at the location; @Negative 1 keeps those below zero.
// sp_Inv_RptMonthEndConsumedRows: this run's month-end rows by location and item name.
// sp_Inv_RptPRPOMonitoring: the purchase orders of the period at the location ("X" all), each
//   line with its requisition, what was ordered and what was received so far.
// sp_Inv_RptMonitoringSummary: the monitoring of the period per location ("%" all) and
//   classification: the value held before, received, issued and held at the end.
// sp_Inv_RptSummaryPerLocation (@StartDate, @UntilDate): per location, from the first day up
//   to, not including, @UntilDate: its items and the value it held before, received, issued
//   and held at the end.
void registerInventoryReportsProcedures();
// The procedures of the count sheets and of the windows over several locations or
// classifications (selectionprocedures.cpp); registerInventoryReportsProcedures registers them.
void registerSelectionReportProcedures();
