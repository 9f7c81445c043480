#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class Connection;

// The saves of the physical count and credit-memo windows. Each save is one transaction: the
// adjustment row (tbInvAdjustment), the item's count fields at the location, and the stock-card
// line with on hand through the stock ledger; a failure leaves nothing behind.

// One physical count of an item at a location.
struct CountEntry {
    QString LocationID;
    QString ItemID;
    // Stored without apostrophes.
    QString TransNum;
    // When the count was taken; an invalid moment (a count saved now, or switch 121) takes the
    // server's clock once the item is locked. Stored to the whole second, as the stock ledger's
    // moments are.
    QDateTime TransDate;
    // As typed: whole pieces for most hospitals, possibly fractional or negative for KJWZQ.
    // On hand and the manual count take it rounded to whole pieces.
    double ManualCount = 0;
    QString UserID;
    // Invalid: no expiry, stored NULL.
    QDate ExpiryDate;
    QString Purpose;
    // False with switch 121: the item master's expiry is left to the database's own routine.
    bool UpdateMasterExpiry = true;
    // The child item (client PLXRZW) counted with the same figures at the same moment; empty
    // for none.
    QString ChildID;
};

// One credit memo of an item at a location.
struct CreditMemoEntry {
    QString LocationID;
    QString ItemID;
    // Stored as typed, apostrophes included.
    QString TransNum;
    // An invalid moment takes the server's clock once the item is locked.
    QDateTime TransDate;
    double Quantity = 0;
    QString UserID;
    QDate ExpiryDate;
    // The item master's average cost when the item was looked up: the line's net cost.
    double NetCost = 0;
};

// What a save did; Saved false with the reason when the item (or the child item) has no row at
// the location, in which case nothing was written.
struct AdjustmentResult {
    bool Saved = false;
    QString MissingItemID;
    // On hand at the location afterwards.
    double OnHand = 0;
    // The moment the entry was stored at.
    QDateTime TransDate;
};

// Saves a count: adjustment row (old balance = the balance the count replaces at its moment,
// StockLedger::balanceBefore), manual count and expiry at the
// location (both kept when a later count stands), the item master's expiry, and the "AD" line
// with on hand by the ledger's count rule; then the same for the child item. Throws DbError.
AdjustmentResult saveCount(Connection &conn, const CountEntry &entry);

// Saves a credit memo: adjustment row (old and new balance = the card's balance before and after
// the memo at its moment), expiry at the location, and
// the "CM" line adding the quantity to on hand unless a later count stands. The last count is
// left alone. Throws DbError.
AdjustmentResult saveCreditMemo(Connection &conn, const CreditMemoEntry &entry);

// The three writes of a count, as the database's procedures make them (sp_Inv_Adjust_Save,
// sp_Inv_Adjust_Update_Bal, sp_Inv_Adjust_Stockcard), inside the caller's transaction; an
// invalid `at` takes the server's clock. Each writes nothing and returns false when the item has
// no row at the location.
bool adjustSave(Connection &conn, const CountEntry &entry, const QDateTime &at, bool withExpiry);
bool adjustUpdateBalance(Connection &conn, const CountEntry &entry, const QDateTime &at,
                         bool withExpiry);
bool adjustStockcard(Connection &conn, const CountEntry &entry, const QDateTime &at,
                     bool withExpiry);

// The child item's name (client PLXRZW); none when the item is unknown.
std::optional<QString> childItemName(Connection &conn, const QString &childId);

// The rows of the correction report: the adjustments of a location with a document number.
// Parameters @LocationID, @TransNum.
void registerAdjustmentProcedures();
