#pragma once

#include "platform/db/connection.h"

#include <utility>

// The stored procedures the purchase ledgers read their rows from. Each takes the report's
// parameters by name. "@StartDate" and "@EndDate" are the period's first and last day, taken
// whole; a location, supplier or purchase type of "", "*", "%", "0" or "X" stands for all of
// them. Only posted receipts (SummaryCode 'PU', Status 'P') count, by their receiving date.
//
// sp_Inv_RptPurchaseLedger (@StartDate, @EndDate, @LocationID, @SupplierID, @PUType,
//   @AllRounds, @RoundID, @Form, @ItemID, @TermsID): one row per receipt line: location,
//   supplier, RR and invoice numbers, order, purchase type, item, quantity, net cost and amount.
//   A round counts unless @AllRounds is "1" or @RoundID means all; an empty @ItemID stands for
//   every item, @TermsID for the receipts' payment terms. @Form picks the lines: "A" (or empty)
//   every line, "F" free goods, "I" the receipts of a purchase type whose name begins with
//   "INITIAL", "R" those whose type name begins with "REPLACE", "E" emergency purchases (the
//   receipt's flag or a purchase type marked as one).
// sp_Inv_RptPurchaseInvoices (the same inputs): one row per receipt of those lines: supplier,
//   invoice number and date, RR number and the receipt's amount.
// sp_Inv_InvQuery (@LocationID, @SearchText): the stock inquiry: the location's items whose
//   code or name begins with the search text (letter case aside; "%" and "_" in it stand for
//   themselves; an empty text matches every item), by name, at most 1000 of them, in eight
//   columns: code, name, description, unit, quantity on hand, average cost, out-patient
//   selling price and the nearest expiry date on file.
void registerPurchaseReportsProcedures();

namespace purchasereports
{
// The statement sp_Inv_InvQuery runs and its values, for a plan.
std::pair<QString, Params> inventoryInquiryStatement(const Connection &conn,
                                                     const QString &locationId,
                                                     const QString &text);
} // namespace purchasereports

// The receiving lists, the consignment reports and the master list of one item
// (listprocedures.cpp); registerPurchaseReportsProcedures registers them.
//
// sp_Inv_RptReceivingList (@StartDate, @EndDate, @Donation): the posted receipts of the period
//   at every location, one row each: location, RR, date, supplier, order, invoice, purchase
//   type, number of lines and amount. @Donation "1" keeps the donations: receipts of a
//   purchase type whose name begins with DONATION, or carrying a donated line.
// sp_Inv_RptConsignment (@StartDate, @EndDate, @LocationID, @SupplierID, @RoundID): per supplier
//   and item it delivered on consignment (purchase type 5) up to the period's end: what it
//   delivered in the period (and round), what patients used of the item in the period (sales
//   less credit memos), the average consignment cost and the value used.
// sp_Inv_RptMasterInvListPerItem (@ItemID, @StartDate, @EndDate, @LocationID): the item at each
//   location holding it: balance before the period, received (PU, RT), issued (WD, PH, CS less
//   PC, CC), returned (RS), adjusted (what counts and corrections changed), balance at the end
//   and its value at the average cost.
void registerPurchaseListProcedures();
