#pragma once

#include <QtGlobal>

class Connection;

// The hospital's settings that decide how a posting folds value. A posting reads them from the
// database inside its own transaction, never from what a session or a window loaded: another
// workstation may have changed one in System Setting since, and every posting from then on
// follows the new one.
namespace valuesettings
{

struct ValueSettings {
    // Each location keeps its own average cost, and stock is kept as entered.
    bool IsCanConvert = false;
    bool IsRRDecimal = false;
    // Decimals of a receipt's prices under IsRRDecimal (0 without it).
    int RRDecimalPoint = 0;
    // Switch 110: a transfer line above the source's on hand refuses the posting.
    bool switch110 = false;
    // Switches 114 and 115: a receipt's card carries gross figures, without VAT at a
    // pharmaceutical (114) or VAT-able (115) location.
    bool switch114 = false;
    bool switch115 = false;
    // Switch 215: under IsCanConvert a receipt gives every location of an item the master's
    // new average.
    bool switch215 = false;
};

// Inside the caller's transaction: keeps the settings as the database holds them now until the
// transaction ends. A save of the settings (hospitalinfo::lock) waits for it, and it for a save
// under way, so that a posting never folds under a setting whose change, and the revaluation
// that goes with it, commits while the posting runs. Taken before any item is locked (a save
// writes every item), and again by every read below; SQLite's write lock serves and nothing
// runs, as outside a transaction.
void hold(Connection &conn);

// The settings as the database holds them now, in one statement: the hospital row's flags
// (IsCanConvert on any row, as the stock cost rule reads it) and the switches' rows (a missing
// row or a NULL value is off). Inside a transaction they stay so until it ends (hold).
ValueSettings read(Connection &conn);

// IsCanConvert alone, as read gives it.
bool canConvert(Connection &conn);

// Keeps the hospital's value of every item as it stands when IsCanConvert changes to `on`,
// inside the caller's transaction, before the setting is written (vwInvStockCost still reads
// the old one). Ticked on, every location starts from the average that valued it a moment
// before, the item master's; unticked, the master's becomes the hospital's value over its on
// hand (where that is a figure of 0 or more: with the hospital at 0, or its value and on hand of
// opposite signs, no average keeps it and the master's stands). Writes only the rows whose
// average moves, moving their versions, and logs what it did. Returns the rows written.
qint64 keepValueAcrossCanConvert(Connection &conn, bool on);

} // namespace valuesettings
