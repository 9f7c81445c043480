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
// and of the item, by receiving location, item and date (the report files' source).
Recordset issuanceWorkTableRows(Connection &conn, const QString &sessionKey);

// The issuances of one half-year at a location for one item classification: per item, the
// quantity transferred out (WD) in each of the six months (Month1 ... Month6), their total and
// the cost at the transfers' net cost.
Recordset yearlyIssuances(Connection &conn, const QString &classificationId, int year, int half,
                          const QString &locationId);

// Registers the procedures above that callers reach by name.
void registerStockCardWindowProcedures();
