#pragma once

#include "stock/card/averagerules.h"

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Connection;
using Params = QVariantMap;

// The stock ledger: the one writer of stock-card rows (tbInvStockCard) and of the on-hand
// quantity (tbInvent.OnHand, with LastZevororozCount). Every movement of stock goes through one
// of the entry points below, inside the caller's transaction; recomputation replays the same
// rules. Each entry point locks the item's tbInvent row for the rest of the caller's
// transaction, so two workstations moving one item at once both count.
namespace StockLedger
{

// The movement codes (tbInvStockCard.SummaryCode).
enum class Code { PU, RT, PC, CC, WD, RS, PH, CS, AD, CM, WR };

// What a movement does to on hand at its location.
enum class Effect {
    // On hand plus (or minus) the quantity, unless the movement is dated before the location's
    // last count, which already holds it: then on hand and the row's balance stay as they were.
    Adds,
    Subtracts,
    // A physical count: the counted quantity (rounded to whole pieces) plus the movements dated
    // after the count; on hand stays when a later count is already in.
    SetsCount,
};

// One line of the rules table.
struct Rule {
    Code code;
    const char *summaryCode;
    const char *movement;
    // Sign of the row's quantity in the quantity sums of lists and reports: +1, -1, or 0.
    int sumSign;
    Effect effect;
    // False for the sale codes, which the sales programs write; the ledger still takes them.
    bool writtenHere;
};

// The rules, one line per code, in the order of Code.
const QList<Rule> &rules();
const Rule &rule(Code code);
// The rule of a stored summary code (case-insensitive); none for a code the ledger does not know.
std::optional<Rule> ruleFor(const QString &summaryCode);
// The two letters of a code.
QString summaryCode(Code code);

// The signed quantity of a row for quantity sums, as an SQL expression over `alias`'s columns:
// "PU", "RT", "PC", "CC" add, "WD", "RS", "PH", "CS" subtract, every other code counts 0.
QString signedQuantitySql(const QString &alias = QString());

// The moment the ledger stores and compares: to the whole second on both engines, so that a
// workstation's clock (with milliseconds), the server's clock and a typed time all compare alike.
// Rows of one moment keep the order they were written in (StockCardID): a count holds what was
// posted before it, in the same second included. An invalid time stays invalid.
QDateTime moment(const QDateTime &t);
// The database server's clock now (local time), as a ledger moment; the workstation's clock
// when the server gives none. Read it after the item's row is locked, so that it is not before
// a posting this transaction waited for.
QDateTime serverMoment(Connection &conn);

// The values of one movement. Optional values left null are stored null.
struct Movement {
    QString LocationID;
    QString ItemID;
    // When the movement counts for the balance; stored as its moment().
    QDateTime TransDate;
    QString RefNum;
    // In pieces; always positive: the code gives the direction. For a count, the counted quantity.
    double Quantity = 0;
    QString UserID;
    // The supplier for PU and RS, the other location for WD, RT and WR.
    QString TargetLocationID;
    QVariant NetCost;
    QVariant Amount;
    // What a receipt's goods brought into the average, where Amount (the line's gross under
    // switches 114 and 115) says otherwise; null when Amount is it.
    QVariant FoldedAmount;
    QVariant AverageCost;
    QVariant ListCost;
    // Expiry of the moved goods; a null or 1900-01-01 date is stored as none.
    QDate Consumption_Date;
    QVariant LotNumber;
    QVariant Packing;
    // A received or returned line of the location's ADS stock: written on the row, on hand
    // untouched.
    QVariant isAds;
    QVariant VAT;
    QVariant RRecordNumber;
    // The document sequence number of a conversion, which the next conversion number follows.
    QVariant SequenceNumber;
    // False for goods the hospital keeps no card of: on hand still moves by the code's rule, but
    // no row is written.
    bool CardRow = true;
    // A receipt's movement also sets the row's price status (PriceStatusIn and PriceStatusOut)
    // to 'N', in the statement that moves on hand.
    bool SetsPriceStatus = false;
    // Where each location keeps its own average cost (tbInvent.AverageCost), a movement into
    // the location folds its pieces at AverageCost into it, as movingAverageCost folds a
    // receipt, in the statement that moves on hand: an average that is null counts as the item
    // master's (0 is a figure). A movement the location's last count already holds, or an ADS
    // row, folds nothing.
    bool FoldsAverageCost = false;
    // The caller locked the item's row at the location in an earlier statement of its
    // transaction: on PostgreSQL on hand then moves and the row is written in one statement.
    bool ItemLocked = false;
    // What the location holds a unit at once the caller's posting is done, where the caller
    // knows it for certain (a receipt computes its averages before its lines and stores them
    // after): a row that nothing on the card follows is stamped with it (BalanceCost) as it is
    // written. Null: the row starts from AverageCost and is stamped with its location's cost
    // when the transaction commits.
    QVariant ExpectedCost;
    // One half of a move of the item between two locations, which leaves the hospital's value
    // as it was: the master's average is not settled for it (settleMasterAverage), unless it
    // arrives onto stock at or below zero, which it settles at its own cost.
    bool WithinHospital = false;
    // Set by postConvertedIn, which gives the master its average itself.
    bool ConvertedIn = false;
    // A receipt under switch 215: every location of the item holds it at what the receipt
    // folded over the hospital's stock, from the receipt's date on.
    bool RevaluesAllLocations = false;
};

// What a posting wrote.
struct Posted {
    // 0 when no row was written.
    qint64 StockCardID = 0;
    // The row's balance.
    double Balance = 0;
    // On hand at the location afterwards.
    double OnHand = 0;
};

// Entry points, one per movement. Each writes the row with its balance and changes on hand by
// the code's rule, on `conn` inside the caller's transaction (its own when there is none). The
// card stays a running balance whatever order its rows are dated in: a row dated before others
// takes the balance of its place, and the rows after it up to the next count move with it. A
// last count the card holds no row of starts the balances anew at its moment all the same; a
// count after it writes that count's row first, and a row dated before it writes it after, so
// the card's newest row is on hand. Each row carries what its location held a unit at on its
// date (BalanceCost): a row that nothing follows, what it holds once the transaction commits; a
// row dated before others, what was held then, the goods of an arrival its posting folds
// folded in over what was held just before them, and the rows after it that held the cost
// before, up to the next that holds another, take the new one.
// Throws AppError when the item has no record at the location, DbError when the database fails;
// the caller's transaction then decides.
Posted postReceipt(Connection &conn, const Movement &m); // PU
// The lots of a receipt, one after the other as postReceipt posts each; the lots of one item at
// one location and moment move its stock once where nothing follows them on the card.
void postReceipts(Connection &conn, QList<Movement> lots);
Posted postTransferIn(Connection &conn, const Movement &m);       // RT
Posted postTransferOut(Connection &conn, const Movement &m);      // WD
Posted postReturnToSupplier(Connection &conn, const Movement &m); // RS
// A count without a TransDate counts at the server's moment, read once the item is locked.
Posted postCount(Connection &conn, const Movement &m);                // AD
Posted postCreditMemo(Connection &conn, const Movement &m);           // CM
Posted postWithdrawalCorrection(Connection &conn, const Movement &m); // WR
// PH or CS.
Posted postSale(Connection &conn, Code code, const Movement &m);
// PC or CC.
Posted postSaleCredit(Connection &conn, Code code, const Movement &m);
// Any code, for callers that hold the code as data.
Posted post(Connection &conn, Code code, const Movement &m);

// A quantity as the card and on hand keep it: to four decimals (a half away from zero), the
// same on both engines. Quantities worked out by a division are stored through it.
double storedQuantity(double quantity);

// A conversion of one item's stock into another's: the source gives `given` of its units,
// holding `pieces` pieces in all, and the target takes them in its own unit of `targetPacking`
// pieces (not above 0 counts 1), as storedQuantity keeps them. `cost` is a source unit's; the
// target's unit costs cost x given / taken, so that the goods keep their value. A null cost, or
// nothing taken, leaves the cost as it is.
struct Conversion {
    double taken = 0;
    QVariant cost;
};
Conversion convert(double given, double pieces, double targetPacking, const QVariant &cost);
// The cost of a unit of what `taken` units became, from `given` units at `cost`: the same value.
// A null cost, or nothing taken, leaves the cost as it is.
QVariant convertedCost(const QVariant &cost, double given, double taken);

// One item's share of a receipt: its pieces and what they cost in all.
struct ReceiptShare {
    QString ItemID;
    double quantity = 0;
    double total = 0;
};
// An item of a receipt as readReceiptStock reads it.
struct ReceiptStock {
    ReceiptShare share;
    // Whether the item has a record at the location; on hand is 0 when it has none.
    bool held = false;
    double onHand = 0;
    // The item master's AverageCost (null or no master row counts 0).
    double averageCost = 0;
    // What the location holds a unit at, by vwInvStockCost's rule where locations keep their
    // own average: its AverageCost, or the master's when it keeps none (null; 0 is a figure).
    double locationCost = 0;
    // The hospital's on hand of the item, every location's summed: what the master's average
    // values.
    double hospitalOnHand = 0;
    // Whether a location holds the item (on hand not 0) without an average of its own, valued
    // at the master's.
    bool valuedAtMaster = false;
    // Whether the location's last count is dated after the receipt: it holds the goods already,
    // so they fold into no average.
    bool counted = false;
};
// The items of a receipt at one location, in ascending item order, from `sharesSql`: a query
// giving each item once as ItemID, Q (its pieces) and T (what they cost in all), with the
// parameters `params` besides :loc, with the hospital's on hand of each. Takes no lock: the
// caller holds them already (lockItems, or itemlocks::lockAtLocations with every row its posting
// writes), so that what a fold needs is read by a statement that starts once they are held.
// `at` is the moment the receipt's rows are dated (none: no count holds them).
QList<ReceiptStock> readReceiptStock(Connection &conn, const QString &locationId,
                                     const QString &sharesSql, Params params,
                                     const QDateTime &at = QDateTime());
// Locks the items at the location for the rest of the caller's transaction in the order every
// posting locks in (itemlocks::lockAtLocations): each item's row at the location and its rows
// that keepMasterAverageCost may write (masterValuedRowsSql), then its master row, item by item
// in ascending order, in one statement. A flow that moves several items
// takes this before it moves any, so that it and a posting of the same items wait for each
// other instead of deadlocking. `itemsSql` is a query giving each item as ItemID, with the
// parameters `params` besides :loc; an item the location does not hold has its master row locked
// all the same. On SQLite the transaction's write lock serves and nothing runs.
void lockItems(Connection &conn, const QString &locationId, const QString &itemsSql,
               const Params &params);
// The same for a list of items (blank ones left out).
void lockItems(Connection &conn, const QString &locationId, const QStringList &itemIds);
// Stores `cost` as the item master's AverageCost, moving the master's version on.
void storeAverageCost(Connection &conn, const QString &itemId, double cost);

// Whether each location keeps its own average cost (tbInvent.AverageCost): the hospital's
// IsCanConvert, read from the database for callers that are not handed it.
bool locationsKeepAverageCost(Connection &conn);
// What a receipt leaves where locations keep their own average: the location's average cost of
// the items that `itemsCondition` names (an SQL condition on tbInvent's ItemID, its values in
// `params`) becomes the item master's, at :loc of `params`, or at every location with
// `allLocations`. Each changed row's version moves on.
void copyMasterAverageCost(Connection &conn, const QString &itemsCondition, const Params &params,
                           bool allLocations = false);
// Where locations keep their own average: each location that holds one of the items
// `itemsCondition` names (on hand not 0) without an average of its own takes the master's as
// it stands, so that it keeps its value when the master's moves. Run it before the master's
// moves.
void keepMasterAverageCost(Connection &conn, const QString &itemsCondition, const Params &params);
// The rows keepMasterAverageCost may write of the items `itemsSql` gives (as ItemID, its only
// column; PostgreSQL only), as LocationID, ItemID: where the hospital's locations keep their own
// average, the rows of an item without one, holding stock or not (a posting it waits for may
// leave one holding some). A posting that may move an item's master average locks them with
// the item's other rows (itemlocks), before its master row.
QString masterValuedRowsSql(const QString &itemsSql);
// Stores each item's average cost at the location (items it does not hold are left alone);
// each changed row's version moves on.
void storeLocationAverageCosts(Connection &conn, const QString &locationId,
                               const QList<std::pair<QString, double>> &costs);

// Gives the item its record at the location unless it has one (on hand 0); true when it made
// one. A movement's first arrival passes the cost it brings, which becomes the record's average
// cost (none: the item master's). The record takes the item's mark-ups and fixed prices and the
// selling prices the item's location entry proposes for an item new to a location, under the
// hospital's and this workstation's settings.
bool ensureStockRecord(Connection &conn, const QString &itemId, const QString &locationId,
                       const QVariant &averageCost = QVariant());
// The same for the items `itemsSql` gives (ItemID and Cost, the cost each brings or NULL; its
// values in `params` besides :loc) arriving at the location: one statement finds those it does
// not hold, and each of them gets its record as ensureStockRecord makes it. Returns how many
// records it made: one another workstation made at the same moment is kept as it made it
// (after waiting for its end) and not counted.
int ensureStockRecords(Connection &conn, const QString &locationId, const QString &itemsSql,
                       const Params &params);

// What a unit of an item's stock at a location is worth, the rule vwInvStockCost states: the
// location's own average where locations keep their own (IsCanConvert not 0) and it holds one
// (not null: 0 is a figure, goods that cost nothing), else the item master's. `locationSql` and
// `itemSql` are SQL expressions (parameters or columns); the item master's when the location
// holds no record of the item.
QString stockCostSql(const QString &locationSql, const QString &itemSql);
// What goods leaving the location are worth a unit, by that rule. Every movement out of a
// location that another item or location takes in reads it here, inside its transaction once
// the items are locked, never from a window's figure. 0 for an unknown item.
double stockCost(Connection &conn, const QString &itemId, const QString &locationId);
// What the location held a unit of the item at on `momentSql`, as an SQL expression: where the
// card has rows after it (the location's where locations keep their own average, any with one
// for the hospital), the stamp of the row before it; otherwise what it holds now (stockCostSql).
QString heldCostSql(const QString &locationSql, const QString &itemSql, const QString &momentSql);
// The same read now, for `t`.
double heldCost(Connection &conn, const QString &itemId, const QString &locationId,
                const QDateTime &t);
// What `quantitySql` units of the item leaving the location on `momentSql` are worth a unit, as
// an SQL expression: what it held them at then (heldCostSql), unless, where locations keep their
// own average, taking that value out would leave the location with no units to carry the
// difference from its average today, or with a value of the other sign than its units (the
// count after them does not hold them): then its average today, which moves no value. Both rows
// of the document carry that one cost.
QString leavingCostSql(const QString &locationSql, const QString &itemSql,
                       const QString &momentSql, const QString &quantitySql);
// The same read now, for `t` and `quantity`.
double leavingCost(Connection &conn, const QString &itemId, const QString &locationId,
                   const QDateTime &t, double quantity);

// Brings converted goods in (transfer in of `m`, its AverageCost what a unit of them was worth
// as it left): gives the item its record at the location first (ensureStockRecord at that
// cost), and folds their value into the average that values the item, so that they keep it:
// the location's where locations keep their own (`locationCosts`), and the item master's over
// the hospital's on hand of the item before they arrive under either setting (the locations
// valued at the master's keep what they held it at). A movement the location's last count
// already holds folds nothing. The item's rows are locked by the caller.
Posted postConvertedIn(Connection &conn, Movement m, bool locationCosts);

// Puts a posted receipt's corrected supplier document number and supplier on its rows (the
// "PU" rows of that receiving report); balances and on hand stay. Returns the rows changed.
qint64 relabelReceipt(Connection &conn, qint64 rrecordNumber, const QString &refNum,
                      const QString &supplierId);

// The balance of the item at the location at `at`: the balance of the latest row not after its
// moment (read through the item, location and date index), or 0 when there is none.
double balanceAt(Connection &conn, const QString &itemId, const QString &locationId,
                 const QDateTime &at);

// The running balance that a movement or count dated `at` finds on the card, the balance a
// count then replaces: on hand less what the rows dated after it moved, or, when a later count
// stands, what the rows up to it leave (rows of its second included, a count's row as the on
// hand it set; 0 before the first row). Read it with the item locked. Throws AppError when the
// item has no record at the location.
double balanceBefore(Connection &conn, const QString &itemId, const QString &locationId,
                     const QDateTime &at);

// Rebuilds the running balances of one item at one location from `from` on (the whole card when
// null), replaying the rows in date order (rows of one moment in the order they were written) by
// the rules above, and sets on hand to the last
// balance. Leaves on hand alone when the item has no row at the location. A last count the card
// holds no row of (opening balances taken over with their count's moment) is replayed as a
// count at its moment of on hand less what the rows from then on moved. Returns the number of
// rows whose balance changed.
qint64 recompute(Connection &conn, const QString &itemId, const QString &locationId,
                 const QDateTime &from = {});
// The same for every item of the location that has stock-card rows, inside the caller's
// transaction when there is one. `progress`, when given, hears how many of the items are done
// after each batch of them.
qint64 recomputeLocation(Connection &conn, const QString &locationId,
                         const std::function<void(qint64 done, qint64 total)> &progress = {});

// The same for the location's items from `firstItem` to `lastItem` (in item order, both
// included) that have stock-card rows: their on hand locked, their rows read in one statement,
// inside the caller's transaction (its own when there is none).
qint64 recomputeItems(Connection &conn, const QString &locationId, const QString &firstItem,
                      const QString &lastItem);

} // namespace StockLedger
