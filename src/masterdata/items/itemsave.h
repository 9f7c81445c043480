#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class Connection;
class clsItemMaster;

// What the item master window saves beside the record itself.
struct ItemSaveExtras {
    // The manufacturer's discount typed: a percentage when discountByPercent, else an amount;
    // written with discountExpiry as the item's expiry date. A value of 0 clears a discount the
    // item had; with none before, 0 writes nothing.
    bool discountByPercent = false;
    double discountValue = 0;
    QDate discountExpiry;
    // The mother item code, kept for hospital "PLXRZW" only.
    QString motherCode;
    // The status chosen: true active, false inactive; none writes no status log line.
    std::optional<bool> active;
    // The cost texts as the page shows them, for the log line of an edited item.
    QString averageCostText;
    QString listCostText;
    // Runs after the item's own writes, inside the same transaction, with the item's code (the
    // location prices of an item whose price changed).
    std::function<void(Connection &, const QString &itemCode)> locationPrices;
};

// Saves an item as the item master window does, all in one transaction: the record (a new item
// gets the next code), the discount, the fixed prices at the item's locations (a price set or
// cleared at the master goes to every location row; none is written when neither the master
// nor any location has one), the mother item code of that item alone (hospital "PLXRZW"), the
// location prices, the audit copy in tbInvMaster_Log (when the table exists) and the activity
// log lines ("Added in Master File Item# : " or "Edited in Master File Item# : ", then the
// status line), every one naming the item's real code. Only after the commit it shows "Item
// successfully created." or "Item successfully updated.". Returns the item's code. On a
// failure nothing is written, the record's ItemID is as it was, and the error reaches the
// caller.
QString saveItemMaster(clsItemMaster &item, const ItemSaveExtras &extras);

// The audit copy of the item's row: the columns tbInvMaster_Log shares with tbInvMaster, with
// the user and the server's time. Writes nothing when the table does not exist.
void copyItemToLog(Connection &conn, const QString &userCode, const QString &itemCode);
