#pragma once

#include "platform/db/connection.h"

#include <QString>

class QWidget;

// Room-class ("socialized") prices: an item's price per room class at each location that holds
// it, its base cost raised by the room class's mark-up or by the mark-ups of the cost price range
// the cost falls in. Everything is computed by set-based statements on the server.

// A statement with its bound values.
struct PricingStatement {
    QString sql;
    Params params;
};

// "ListCost" when the hospital prices from list costs, else "AverageCost".
QString SellingPriceBasisField();

// Whether the pharmacy (true) or central-supply price table takes its rates from the cost price
// ranges (switches 223 and 209) rather than from the room classes.
bool SocializedByRoomClassAndRange(bool IsPharmacy);

// The statement that computes room-class prices. Scope 1 selects one item at one location, one
// row per room class (roomclassid, RoomClass, ListCost, AverageCost, roomratemarkup,
// roomratemarkup2, sellingpricein, sellingpriceout), unfiltered by exclusions. Other scopes insert
// into tbInvSocialize, or its change log when ToLog, the rows of the locations of the given price
// table that are not excluded: 2 the items of a receiving report's lines flagged to update all
// locations, 3 one item, any other value every item. `BasisField` must be one of the two names
// SellingPriceBasisField gives; anything else raises an error.
PricingStatement Query_SocializedPricing(qint16 Scope, const QString &ItemID,
                                         const QString &LocationID, const QString &BasisField,
                                         bool IsPharmacy, bool ByRange, bool ToLog,
                                         double RecordNumber);

// The statement that removes the tbInvSocialize rows a batch recomputes: rows of excluded
// locations and items stay. Scope 2 narrows to a receiving report's flagged items, 3 to one item,
// 4 to pharmacy-priced locations (PriceTableKind 1) or central-supply ones (any other kind).
PricingStatement Query_DeleteSocializedPricing(qint16 Scope, double RecordNumber,
                                               const QString &ItemID, qint32 PriceTableKind);

// Recomputes room-class prices: delete, then the pharmacy and the central-supply pass, each
// writing prices and then their log rows. Scope 4 does only the price table of PriceTableKind
// (1 pharmacy, 2 central supply). One transaction (a savepoint inside the caller's); a failure
// raises an AppError from prjStockroom.modTools and leaves the prices as they were.
namespace socializedPricing
{
// The batch update of every item's selling prices (scope 4 or 5, no record or item) off the
// window, with progress and Cancel; false when the user cancelled, which changes nothing.
bool updateOffWindow(Connection &conn, qint16 scope, qint32 priceTableKind, QWidget *parent);

// Inside the caller's transaction, on PostgreSQL: the lock between recomputations (`whole`,
// which replace rows of many items and so take it alone) and one item's price save (which
// share it): one deleting while the other's new rows are not yet committed would leave both
// sets. Taken before any row lock of the prices; on SQLite the transaction's write lock serves.
void lockPrices(Connection &conn, bool whole);
} // namespace socializedPricing

void SocializedBatchUpdateSellingPrices(Connection &Conn, qint16 Scope, double RecordNumber,
                                        const QString &ItemID, qint32 PriceTableKind);
