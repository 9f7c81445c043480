#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <utility>

class Connection;
struct ReceivingPostSettings;
using Params = QVariantMap;

// The receiving reports' database procedures, written in the program. Each runs on the
// caller's connection, inside the caller's transaction.

// Registers the procedures under their names.
void registerReceivingProcedures();

// sp_Inv_UpdatePurchasedItemOnlyStatus: the order line a report's item came from (by its
// sequence number, else by the report's order and the item) takes `status` ("U" free, "X" held).
void setOrderLineStatus(Connection &conn, qint64 recordNumber, const QString &itemId,
                        qint64 sequenceNumber, const QString &status);
// Every order line of the report's lines takes `status`.
void setOrderLinesStatus(Connection &conn, qint64 recordNumber, const QString &status);
// sp_Inv_UpdatePurchasedItemStatus with "P", at posting: each order line of the report's lines
// adds the report's quantity to its QuantityRecv and becomes processed ("P", nothing left),
// back-ordered ("B", the rest in BackOrder) or open again ("U", nothing received); then
// refreshOrderStatus.
void receiveOrderLines(Connection &conn, qint64 recordNumber);
// The first item of report :r that receives more of an order line than is pending on it
// (ordered with its free goods, less QuantityRecv), in the order's units; empty when none.
// `received`: the report's quantities are in QuantityRecv already (at posting, after
// receiveOrderLines). Call it once the orders are locked (the save's and the posting's status
// updates lock them), so that another workstation's receipt is counted.
QString overPendingItem(Connection &conn, qint64 recordNumber, bool received);
// The status of each order the report's lines (or its header) came from, from its lines: "X"
// while a report holds a line, "P" once every line is processed or cancelled, "B" when anything
// was received, else "U". Cancelled and closed orders are left alone.
void refreshOrderStatus(Connection &conn, qint64 recordNumber);

// The order lines the lines of report :r came from, as (SequenceNumber, RecordNumber) rows:
// by their sequence, or (lines without one) by their own order or the report's, and the item.
// A row for each report line that matches.
QString reportOrderLinesQuery();

// sp_inv_InsertTransfer: a request to turn a received item into its transfer code at `target`.
// It keeps the line's `quantity` (QtyTransferred) and the pieces it holds, quantity x `packing`
// (QtyReceived); the conversion takes from them what the receipt stocked.
void insertTransferRequest(Connection &conn, const QString &itemId, const QString &locationId,
                           const QString &recordNumber, double quantity, double packing,
                           double listCost, double unitCost, const QString &userId,
                           const QString &target);

// sp_Update_tbinvMaster_RR (IsCanConvert: quantities as they stand), _New (x Packing) and
// _New_WithDecimalPoint (the same: the decimal point rounds what a line shows, never an
// average): each item of the report's master AverageCost becomes what the hospital holds it at
// once the goods came (StockLedger::masterAverage), from the hospital's value of the item, read
// with its locked rows, and all its lines at once. An item the location never held gets its
// record first.
void updateMasterCostsFromRR(Connection &conn, qint64 recordNumber, const QString &locationId,
                             bool isCanConvert);
// What updateMasterCostsFromRR stores, each item of the report once (ascending) with its new
// cost, read under the caller's locks of the items (as updateMasterCostsFromRR or the posting
// takes them); a missing record is made as there, the costs left to the caller.
// With `locationCosts`, each item's new average at the location besides: its goods folded into
// what the location holds it at (StockLedger::ReceiptStock::locationCost), and the master's
// the hospital's value after over its on hand.
// With `leavingCosts`, what a unit a correction takes out leaves at (StockLedger::
// foldLeavingCost): at the location's average with `locationCosts`, else the master's.
// Under `isCanConvert` without `locationCosts` (switch 215, every location at the master's) the
// master's is StockLedger::revaluedAverage: the units the location owes settle at the goods'
// cost, and what is left folds with the units held above zero.
// Under `isCanConvert` the locations that hold an item at the master's average take it as it
// stands before the master's moves, so that they keep their value.
// `at` is the moment the report's rows are dated: an item whose last count at the location is
// later holds the goods already, and keeps its master's and its location's average. Such items,
// and those whose goods all went to the ADS stock, fold into nothing: `foldNothing` gets them
// (case-folded).
QList<std::pair<QString, double>>
rrMasterCosts(Connection &conn, qint64 recordNumber, const QString &locationId, bool isCanConvert,
              QList<std::pair<QString, double>> *locationCosts = nullptr,
              QList<std::pair<QString, double>> *leavingCosts = nullptr,
              const QDateTime &at = QDateTime(), QSet<QString> *foldNothing = nullptr);
// PostgreSQL: an UPDATE storing `costs` (not empty) as the items' master AverageCost, returning
// ItemID and the AverageCost stored, for a WITH clause; its parameters go into `params`.
QString rrMasterCostsUpdate(const QList<std::pair<QString, double>> &costs, Params &params);

// The location's next RR number: its RRPrefix and its counter, moved on. The counter stays
// locked until the transaction ends.
QString drawRRNumber(Connection &conn, const QString &locationId);
// Writes `set` (assignments to report `recordNumber`'s header with `values`, which must not use
// :r, :l or :rr); with a location in `numberedAt`, the report's RR number drawn there too, by
// one statement on PostgreSQL.
void writeRRHeader(Connection &conn, qint64 recordNumber, const QString &set, Params values,
                   const QString &numberedAt = {});
// sp_Inv_UpdateRRNumber: the report's RR number, the location's RRPrefix and its next number.
QString assignRRNumber(Connection &conn, qint64 recordNumber, const QString &locationId);

// sp_Inv_UpdateRRAverageCost: each line's AverageCost becomes the item master's per purchase
// unit (x Packing, 0 or null counting 1; x 1 under IsCanConvert).
void updateRRAverageCost(Connection &conn, qint64 recordNumber, bool isCanConvert);
// Its statement: the UPDATE of report :r's lines, to which a RETURNING clause may be added.
// The costs are read from `costs`, a table or WITH query of ItemID and AverageCost.
QString rrAverageCostUpdate(bool isCanConvert,
                            const QString &costs = QStringLiteral("tbInvMaster"));

// A selling price at posting: cost x (markUp / 100 + 1), divided by packing unless
// IsCanConvert, rounded to RRDecimalPoint under IsRRDecimal (whole number up for client ZTQRX
// under IsCanConvert without IsRRDecimal). A null mark-up gives a null price under isListCost
// and counts 100 otherwise. Packing 0 counts 1.
QVariant rrSellingPrice(double cost, const QVariant &markUp, double packing,
                        const ReceivingPostSettings &settings);

// The selling, HMO (switch 104) and VA (switch 103) prices of the items the report flags for
// all locations, at every location not excluded from price updates.
void updateSellingPricesFromRR(Connection &conn, qint64 recordNumber,
                               const ReceivingPostSettings &settings);

// sp_Inv_InsertPriceChange_New_SavingUserLogs: one entry of the price-change log for one side
// of an item's price ("I" in-patient, "O" out-patient) at a location, by `userId`. The log keeps
// no old price; the caller's is not stored.
void logPriceChange(Connection &conn, const QString &itemId, const QString &locationId, double cost,
                    double packing, double averageCost, const QVariant &markUp,
                    const QVariant &newPrice, const QString &side, const QString &userId);

// The price-change log of a receipt about to reprice its items (clients ZOV and RZD: both sides
// of each flagged item at the report's location, from the cost opposite to the pricing basis;
// client KPE, sp_Inv_ChangePriceFromRR_Log: each flagged item's new prices as the posting sets
// them). Other clients log nothing here.
void logPriceChangesFromRR(Connection &conn, qint64 recordNumber,
                           const ReceivingPostSettings &settings);

// sp_inv_UpdatePPMP: lowers what is left to order (forOrder) on the location's posted plan of
// the report's year by the quantities received, never below 0.
void updatePPMPFromRR(Connection &conn, const QString &locationId, qint64 recordNumber);

// sp_Inv_RecomputeFromRR: replays the stock card of each item of the report at its location
// from the report's date.
void recomputeFromRR(Connection &conn, qint64 recordNumber);
