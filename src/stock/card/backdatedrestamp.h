#pragma once

#include "stock/card/stockledger.h"

#include <QString>

#include <optional>

// The stock ledger's restamps of documents dated back, for the ledger's own posting
// (stockledger.cpp): no other caller posts through them.
namespace StockLedger
{

// What a row's stamp is read from: what its location holds a unit at once the posting is done,
// or, for a row dated before others (at its location where locations keep their own average,
// anywhere with one for the hospital), what was held then.
enum class Dated { Present, PastAtLocation, PastAnywhere };

// A movement's row as written.
struct Written {
    qint64 stockCardId = 0;
    // Whether the card has rows dated after it at its location.
    bool later = false;
    Dated dated = Dated::Present;
    // Whether it has any, at any location.
    bool laterAnywhere = false;
};

// Where locations keep their own average, as an SQL condition (stockledger.cpp).
extern const QString kOwnAveragesSql;

// The stamp of the item's newest row before the row dated `moment` whose key is `id` (an empty
// `id`: every row of that moment), at `location` or, where that is empty, at any location; at a
// location, a newer receipt under switch 215's. An SQL expression over the four given.
QString stampBeforeSql(const QString &item, const QString &location, const QString &moment,
                       const QString &id);

// Which rows refoldAfter walks: the location's (where locations keep their own average), every
// location's each on its own, or with one average the hospital's as one card.
enum class Refold { OneLocation, EveryLocation, Hospital };

// The rows of the item after the row `id` dated m.TransDate take what their location (with one
// average, the hospital) held a unit at then, folded again at each row whose goods fold.
void refoldAfter(Connection &conn, const Movement &m, qint64 id, Refold scope);
// The newest row of m's item at its location (under switch 215, at every location; with one
// average, anywhere) is stamped at the commit with what the location then holds a unit at.
void stampNewestRow(Connection &conn, const Movement &m);
// At the commit, every location of m's item holds it at what its card says today.
void holdAcrossHospital(Connection &conn, const Movement &m);
// A receipt under switch 215 dated before rows of the item: folds over the hospital's stock
// then, and the rows of every location after it fold again.
void foldOverHospital(Connection &conn, const Movement &m, const Written &row, double balance);
// Where locations keep their own average, goods received dated before the item's newest receipt
// under switch 215 were in the hospital's stock that receipt folded into one average: at the
// commit, its stamp takes them in and every location holds its share of what they moved the
// books by, where no location still owed units then and each can carry its share. `balance`: the
// row's.
// Pieces converted from another item (`code` RT) are taken in so too; their posting folded them
// into the location's average already, which held a unit at `heldBefore` before them.
void spreadOverLaterReceipt(Connection &conn, Code code, const Movement &m, const Written &row,
                            double balance, std::optional<double> heldBefore = std::nullopt);
// Where locations keep their own average, a location whose card has no row after the item's
// newest receipt under switch 215 holds the item at what that receipt's row says. A movement
// dated before that receipt that would leave any such location holding anything else (goods
// that cannot be taken into the receipt's average, or that arrive at another figure) is refused
// at the commit with a Refusal, and nothing of its transaction is written.
void heldAsLaterReceiptSays(Connection &conn, const Movement &m, const Written &row);
// Goods that left the location dated before other rows of its card (`onHand` now) took out what
// it held them at then: its average moves so.
void leftBefore(Connection &conn, const Movement &m, qint64 id, double onHand);
// A count dated back changed on hand by `change` at what was held on its date.
void countedBefore(Connection &conn, const Movement &m, const Written &row, double change);
// A receipt dated before a count the card holds folded at its date: the location (or the
// master, or under switch 215 every location) holds what its newest row says.
void holdWhatWasFolded(Connection &conn, const Movement &m, const Written &row, bool everyLocation);
// Writes the balance of a row dated before others and its stamp (its goods folded in at its
// date, unless `counted`); true when it folded goods.
bool stampPastRow(Connection &conn, Code code, const Movement &m, const Written &row,
                  double balance, bool counted = false);
// An arrival's row that the location's last count holds brought nothing into the average.
void foldedNothing(Connection &conn, Code code, const Movement &m, const Written &row);

} // namespace StockLedger
