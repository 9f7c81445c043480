#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

class Connection;

namespace itemlocks
{

// Locks rows of tbInvent at one or more locations, and their items' master rows, for the rest of
// the caller's transaction, in the order every posting locks items in: item by item in ascending
// order, the item's rows in location order and then its master row, in one statement. At one
// location this is StockLedger::lockItems' order. `rowsSql` gives the rows as LocationID, ItemID
// with the parameters `params`; an item's master row is locked even where none of its rows
// exists. A flow that writes several items, or one item at several locations, takes this before
// it writes any, so that it and a posting of the same items wait for each other instead of
// deadlocking. Returns the server's clock read once the last lock is held (invalid when
// nothing ran), which no posting this one waited for is dated after. On SQLite the
// transaction's write lock serves and nothing runs.
QDateTime lockAtLocations(Connection &conn, const QString &rowsSql, const QVariantMap &params);
// The PostgreSQL query lockAtLocations runs: one row and column, the clock read once the last
// lock is held. A statement that must lock as a part of its work takes it as a subquery.
QString lockAtLocationsSql(const QString &rowsSql);

} // namespace itemlocks
