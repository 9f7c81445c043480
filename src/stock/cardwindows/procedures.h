#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>

#include <optional>

class Connection;

// The database procedures the stock card windows and the issuance reports read. They only
// read; every value is bound. A database failure throws DbError.

// The order of a stock card listing: sp_Inv_StockCardList (latest first),
// sp_Inv_StockCardList_ASC (earliest first) and sp_Inv_StockCardList_RR (purchases only,
// latest first).
enum class StockCardOrder { Descending, Ascending, PurchasesOnly };

// The columns of a listing, in order: the date and the movement code first ("Date",
// "Account"), the stored balance of each row among them.
const QStringList &stockCardListColumns();

// The stock-card rows of one item at one location whose date falls on the days from `start`
// to `end`, in the order asked, ties by entry. A `maxRows` above 0 keeps only that many rows
// from the start of the order (read through the (item, location, date) index, so a long
// history costs no more than the rows returned).
Recordset stockCardList(Connection &conn, const QString &locationId, const QString &itemId,
                        const QDate &start, const QDate &end, StockCardOrder order,
                        int maxRows = 0);

// Whether a count adjustment ("AD") of the item at the location falls on those days.
bool stockCardHasAdjustment(Connection &conn, const QString &locationId, const QString &itemId,
                            const QDate &start, const QDate &end);

// The name of the item's unit of measure when the unit is active; nothing for an unknown item,
// a unit not set or not active.
std::optional<QString> activeUnitOfMeasure(Connection &conn, const QString &itemId);

// sp_Inv_StockCardSummary: one row of the item's movements at the location on the days from
// `start` to `end` ("YYYY-MM-DD", both included) summed by kind: quantity and cost of transfers
// out (QtyWithdrawn, CostWithdrawn), transfers in (QtyInDept, CostInDept), receipts
// (QtyInSupplier, CostInSupplier), returns (QtyReturned, costreturned), adjustments (QtyAdjust1,
// CostAdjust1) and the three kinds of sale (QtySoldIn, QtySoldOut, QtySoldCash, their Cost...
// and Sales... columns). See the .cpp for which codes each sums. A date that does not read gives
// no row.
Recordset stockCardSummary(Connection &conn, const QString &locationId, const QString &itemId,
                           const QString &startDate, const QString &endDate);

// The rows of this run in the issuance work table, with the names of the receiving location
// and of the item (the report files' source): sp_Inv_RptIssuanceRows by receiving location,
// item and date, sp_Inv_RptIssuanceRowsByItem (byItem) by item, receiving location and date.
Recordset issuanceWorkTableRows(Connection &conn, const QString &sessionKey, bool byItem = false);

// The issuances of one half-year at a location for one item classification: per item, the
// quantity transferred out (WD) in each of the six months (Month1 ... Month6), their total and
// the cost at the transfers' net cost.
Recordset yearlyIssuances(Connection &conn, const QString &classificationId, int year, int half,
                          const QString &locationId);

// sp_Inv_StockCardReport: the stock card as the print-outs show it, earliest first: each
// row's date, code, movement, reference, other party, quantity in and out and stored balance,
// with the item's names and unit, the location's name and the balance the period starts from
// (the latest row before it, else 0) on every row.
Recordset stockCardReportRows(Connection &conn, const QString &locationId, const QString &itemId,
                              const QDate &start, const QDate &end);

// sp_Inv_SummaryOfItemPerLocation: every item at the location with its balance before `start`,
// what came in (PU, RT, PC, CC) and went out (WD, RS, PH, CS) from `start` to `end` (both
// whole days), and its balance at the end (the latest row up to then, else the beginning).
Recordset itemSummaryOfLocation(Connection &conn, const QString &locationId, const QDate &start,
                                const QDate &end);

// sp_Inv_RptIssuanceSummary: this run's issuance rows summed per receiving location.
Recordset issuanceWorkTableSummary(Connection &conn, const QString &sessionKey);

// sp_Inv_PurchaseSubsidiaryLedger: the receipts (PU) at the location from `start` to `end`
// (whole days) of one purchase type (0: every type), line by line with the receiving report,
// supplier, invoice, item, classification and amounts.
Recordset purchaseLedgerRows(Connection &conn, const QDate &start, const QDate &end,
                             const QString &locationId, int purchaseType);
// sp_Inv_PurchaseInvoiceSummary: the same receipts summed per supplier and invoice.
Recordset purchaseInvoiceSummary(Connection &conn, const QDate &start, const QDate &end,
                                 const QString &locationId, int purchaseType);

// Registers the procedures above that callers reach by name.
void registerStockCardWindowProcedures();
