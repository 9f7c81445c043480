#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class Connection;

// The stored procedures of the stock ledger and its recomputation, registered by name:
// sp_Inv_UpdateBalance, sp_Inv_ComputeStockCardBalance, sp_Recompute_StockOnHand,
// sp_Inv_RecomputeBalance, sp_Inv_List_ItemsAndLocation and
// sp_Inv_List_ItemsAndLocation_PerLocation. C++ callers call StockLedger or these functions.
void registerStockLedgerProcedures();

// sp_Inv_List_ItemsAndLocation: every item at every location that has stock-card rows, as Code,
// LocationID, Location and Description (the item's name), by location and item.
Recordset listItemsAndLocations(Connection &conn);
// sp_Inv_List_ItemsAndLocation_PerLocation: the same for one location (no rows for an empty code).
Recordset listItemsOfLocation(Connection &conn, const QString &locationId);

// A batch run over such a list, committed as it goes: other workstations' postings wait for one
// chunk of it at most, and a run stopped by a failure or a cancel keeps its committed chunks
// (each correct on its own); a new run does the rest again.
namespace BalanceRun
{

// Items rebuilt in one transaction: rows `first` to `last` of the list, of one location.
struct Chunk {
    int first = 0;
    int last = 0;
};

// The rows a chunk may hold: a chunk grows or shrinks to about kChunkTarget milliseconds, from
// kFirstChunkRows rows (a few thousand items of a warm database fit), but never beyond this.
constexpr int kChunkRows = 5000;
constexpr int kFirstChunkRows = 500;
constexpr int kChunkTarget = 150;

// The chunk of `list` (LocationID in its second column, in location and item order) that starts
// at row `first`: that location's rows from there, at most `size` of them.
Chunk chunkAt(const Recordset &list, int first, int size);

// Rebuilds the balances and on hand of the items of `list` (Code, LocationID, ...), chunk by
// chunk, each in a transaction of its own committed before the next begins; each chunk holds at
// most `maxRows` rows, fewer when the last one took long. `starting` hears each chunk before its
// transaction begins; what it throws stops the run there. A failing chunk is rolled back and its
// error thrown; the chunks before it stay committed.
void updateBalances(Connection &conn, const Recordset &list,
                    const std::function<void(const Chunk &)> &starting, int maxRows = kChunkRows);

} // namespace BalanceRun
