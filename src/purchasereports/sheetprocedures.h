#pragma once

// The stored procedures of the stock-location reports: the MAI report and its graph, and the
// consignment inventory report. A location of "", "*", "%", "0" or "X" stands for all.
//
// sp_Inv_RptMAI (@LocationID): the month so far (its first day to today) at the location: per
//   active item with movements or stock, by classification, the balance the month began
//   with, what came in, what went out, the adjustments and the balance now, with their values
//   at the average cost.
// sp_Inv_RptMAIGraph (@LocationID): the same month per classification: its items and the
//   values it began with, received, issued and holds now, and "Bar", the value held drawn as
//   up to 40 blocks against the largest classification's.
// sp_Inv_RptConsignmentInventory (@StartDate, @EndDate, @LocationID, @SupplierID, @RoundID):
//   what posted consignment receipts (purchase type 5) of the period brought to each location,
//   per supplier and item (the stock card's pieces and amounts), with what the location sold
//   of the item in the period (PH, CS less PC, CC) and what it holds now. A supplier or round
//   of "", "0" or "*" stands for all.
void registerSheetReportProcedures();
