#pragma once

// The stored procedures the purchase ledgers read their rows from. Each takes the report's
// parameters by name. "@StartDate" and "@EndDate" are the period's first and last day, taken
// whole; a location, supplier or purchase type of "", "*", "%", "0" or "X" stands for all of
// them. Only posted receipts (SummaryCode 'PU', Status 'P') count, by their receiving date.
//
// sp_Inv_RptPurchaseLedger (@StartDate, @EndDate, @LocationID, @SupplierID, @PUType,
//   @AllRounds, @RoundID, @Form): one row per receipt line: location, supplier, RR and invoice
//   numbers, order, purchase type, item, quantity, net cost and amount. A round counts unless
//   @AllRounds is "1" or @RoundID means all. @Form picks the lines: "A" (or empty) every line,
//   "F" free goods, "I" the receipts of a purchase type whose name begins with "INITIAL",
//   "R" those whose type name begins with "REPLACE", "E" emergency purchases (the receipt's
//   flag or a purchase type marked as one).
// sp_Inv_RptPurchaseInvoices (the same inputs): one row per receipt of those lines: supplier,
//   invoice number and date, RR number and the receipt's amount.
// sp_Inv_InvQuery (@LocationID, @SearchText): the stock inquiry: the location's items whose
//   code or name begins with the search text (letter case aside; "%" and "_" in it stand for
//   themselves; an empty text matches every item), by name, at most 1000 of them, in eight
//   columns: code, name, description, unit, quantity on hand, average cost, out-patient
//   selling price and the nearest expiry date on file.
void registerPurchaseReportsProcedures();
