#pragma once

#include <QDateTime>
#include <QString>

class Connection;

// The stored procedures of the item master window. C++ callers call these functions; each one
// is also registered under its procedure name. Every function runs on the given connection,
// inside the caller's transaction when one is open, and throws DbError when the database fails.

void registerItemWindowProcedures();

// What the item master hands its locations when the user lets them follow a price change.
struct PriceChangeFromMaster {
    QString ItemID;
    double MarkupOut = 0;
    double MarkupIn = 0;
    qint64 Packing = 1;
    double SellingPriceOut = 0;
    double SellingPriceIn = 0;
    double AverageCost = 0;
};
// Inv_PriceChangeFromMaster_SaveChange: one price-change row per location of the item (the
// price-change proof lists read them), stamped with the moment and the user given.
void priceChangeFromMasterSaveChange(Connection &conn, const PriceChangeFromMaster &change,
                                     const QDateTime &when, const QString &userId);
// Inv_PriceChangeFromMaster: the item's rows at every location take the master's mark-ups,
// selling prices and average cost, except at locations excluded from price updates; where
// locations keep their own average (IsCanConvert) each keeps it, as its stock is valued at it,
// and while any location holds or owes the item every row keeps the average its postings left.
void priceChangeFromMaster(Connection &conn, const PriceChangeFromMaster &change);
