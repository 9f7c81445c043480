#pragma once

#include <optional>

#include "platform/db/recordset.h"

#include <QHash>
#include <QList>
#include <QString>

class Connection;

// The mark-up tables of room-class pricing and one item's room-class prices at a location, as
// the price-table windows read and write them. Every save is one transaction: it is written
// whole, with its log rows, or not at all. Every function throws DbError when the database fails.

// The rate tables of a price-table kind: 2 central supply, any other pharmacy.
QString priceRangeTable(int kind);
QString priceRangeRateTable(int kind);

// The kind's cost price ranges, PriceID, Min and Max, in order of Min.
Recordset priceRanges(Connection &conn, int kind);

struct PriceRangeBounds {
    double min = 0, max = 0;
    // The version the bounds were read at, which their save claims.
    qint64 version = 0;
};
// The range's bounds as stored now; none when there is no such range.
std::optional<PriceRangeBounds> priceRange(Connection &conn, int kind, qint64 priceId);

// Adds a range (priceId 0) or moves the bounds of one, whose version the window read with its
// bounds: another workstation's change since throws StaleRecordError. A range that would share a
// cost with another range of the kind (a bound inside it, or enclosing it: the pricing join would
// match both) is not written: returns false.
bool savePriceRange(Connection &conn, int kind, qint64 priceId, double min, double max,
                    qint64 loadedVersion);

// Every room class, by code, with the range's two rates (Rate, Rate2; null when unset):
// RoomClassID, RoomClass, Rate, Rate2.
Recordset priceRangeRates(Connection &conn, int kind, qint64 priceId);

struct RangeRate {
    QString roomClassId;
    double rate = 0, rate2 = 0;
};

// Replaces the range's rates with `rates` and logs each one with the user and the server time.
// With the version the window loaded (priceRangeVersion), a range whose rates another
// workstation changed since throws StaleRecordError; returns the version the save left.
qint64 saveRangeRates(Connection &conn, int kind, qint64 priceId, const QList<RangeRate> &rates,
                      const QString &userId, std::optional<qint64> loadedVersion = {});
// The range's version as stored now, read before its rates.
qint64 priceRangeVersion(Connection &conn, int kind, qint64 priceId);

// The room classes by code: RoomClassID, RoomClass, RoomRateMarkUp and, when `withHmo`,
// HMORoomRateMarkUp.
Recordset roomClassRates(Connection &conn, bool withHmo);

// The version of each room class, by code, as stored now; read before the rates it guards.
QHash<QString, qint64> roomClassVersions(Connection &conn);

struct RoomClassMarkup {
    QString roomClassId;
    // None stores no rate.
    std::optional<double> rate, hmoRate;
    // The version the window read with the room class.
    std::optional<qint64> loadedVersion;
};

// Writes each room class's mark-up (and HMO mark-up when `withHmo`), then logs a copy of every
// room class with the user and the server time. A room class that another workstation changed
// since its loaded version throws StaleRecordError: nothing is written.
void saveRoomClassRates(Connection &conn, const QList<RoomClassMarkup> &rates, bool withHmo,
                        const QString &userId);

// The item's stored room-class prices at the location, one row per room class (nulls where it
// has none): RoomClassID, RoomClass, ListCost, AverageCost, roomratemarkup, roomratemarkup2 (0
// when null), SellingPriceIn, SellingPriceOut; by room class.
Recordset storedRoomClassPrices(Connection &conn, const QString &itemId, const QString &locationId);

struct RoomClassPrice {
    QString roomClassId;
    double listCost = 0, averageCost = 0, rate = 0, rate2 = 0, priceIn = 0, priceOut = 0;
};

// The version of the item's room-class prices at the location (regular or `hmo`) as stored
// now, -1 when it has none; read before the prices it guards.
qint64 roomClassPricesVersion(Connection &conn, bool hmo, const QString &locationId,
                              const QString &itemId);

// Replaces the item's room-class prices at the location (tbInvSocialize, or tbInvSocialize_HMO
// when `hmo`, whose rows have no second rate) and appends each row to the change log. With the
// version the window loaded, prices that another workstation changed (or a recomputation
// replaced) since throw StaleRecordError: nothing is written. Returns the version saved.
qint64 saveRoomClassPrices(Connection &conn, bool hmo, const QString &locationId,
                           const QString &itemId, const QList<RoomClassPrice> &prices,
                           const QString &userId, std::optional<qint64> loadedVersion = {});

// The item's stored HMO room-class prices at the location: RoomClassID, RoomClass, ListCost,
// AverageCost, HMORoomRateMarkUp (the room class's current HMO mark-up), SellingPriceIn,
// SellingPriceOut (0 when null); by room class.
Recordset storedHmoRoomClassPrices(Connection &conn, const QString &itemId,
                                   const QString &locationId);

// Computes and stores the item's HMO room-class prices at the location, one row per room
// class: the cost basis raised by the room class's HMO mark-up, not rounded; logged like a save.
void computeHmoRoomClassPrices(Connection &conn, const QString &locationId, const QString &itemId,
                               const QString &basisField, const QString &userId);

// sp_Inv_ListCost: the item's earlier purchase costs, latest first, one row per line of a posted
// receipt: "RR No.", "Date Received", "Supplier", "Unit Cost" (the line's list cost as text with
// two decimals and digit grouping), "Quantity".
Recordset listCost(Connection &conn, const QString &itemId);
