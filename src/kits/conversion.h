#pragma once

#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Child items of a mother item and the conversion of stock between items at one location: the
// statements and rules of the child-items and item-conversion windows. Every function throws
// DbError when the database fails.

// --- Child items ------------------------------------------------------------------------------

// The mother item's code and "name description"; none when the item master has no such item.
struct MotherItem {
    QString ItemID;
    QString Description;
};
std::optional<MotherItem> loadMotherItem(Connection &conn, const QString &itemId);

// The child items kept for the mother item at the location whose item master row is active, by
// code: ItemID, Description (name and description joined), Packing.
Recordset loadChildItems(Connection &conn, const QString &motherItemId, const QString &locationId);

// The version of the mother item's child list at the location, which a window reads before the
// list; -1 while the list has no row.
qint64 childItemsVersion(Connection &conn, const QString &locationId, const QString &motherItemId);

// Replaces the mother item's child list at the location by `children`, in one transaction; the
// rows loadChildItems leaves out (inactive or missing items) go as well. A window passes the
// version it loaded: when another workstation saved the list since, it throws StaleRecordError and
// writes nothing.
void saveChildItems(Connection &conn, const QString &locationId, const QString &motherItemId,
                    const QStringList &children,
                    std::optional<qint64> loadedVersion = std::nullopt);

// --- Item conversion --------------------------------------------------------------------------

enum class ConversionType { IndividualToBulk, BulkToIndividual };

// The quantity of the target received for `quantity` of the source, from the two packings
// (pieces per unit): bulk to individual quantity × source ÷ target, individual to bulk
// quantity ÷ source × target, to the four decimals the ledger stores. None when the packing it
// divides by is 0.
namespace Kits
{
std::optional<double> receivedQuantity(ConversionType type, double quantity, double sourcePacking,
                                       double targetPacking);
}

// The child list of the conversion window: the children kept for the source item at any
// location, each once, by code, with "", ChildItemID, ItemName (name, blank, description), OnHand
// at the location (NULL without a record there), Packing, "", "".
Recordset conversionChildRows(Connection &conn, const QString &sourceItemId,
                              const QString &locationId);

// The conversion number to propose: the highest whole-number SequenceNumber of the stock card
// plus one.
qint64 proposedConversionNumber(Connection &conn);

// One call of sp_Inv_Update_ItemToItemWithdrawal.
struct ItemConversion {
    QString SourceItemID;
    QString TargetItemID;
    QString LocationID;
    QString Reference;
    QDateTime TransDate;
    // In source units out, in target units in.
    double QtyTransferred = 0;
    double QtyReceived = 0;
    QString UserID;
    // Written on both stock-card rows; none when empty.
    QString SequenceNumber;
};

// sp_Inv_Update_ItemToItemWithdrawal: takes the transferred quantity of the source out of the
// location (transfer out, at what the location holds it at, StockLedger::stockCost, read once
// both items are locked) and brings the received quantity of the target in (transfer in,
// carrying the same value in the target's unit, StockLedger::postConvertedIn), both to the
// ledger's four decimals, through the stock ledger on the caller's transaction. Without a
// TransDate both are dated by the database's clock.
void sp_Inv_Update_ItemToItemWithdrawal(Connection &conn, const ItemConversion &c);

// What one save of the conversion window converts.
struct ConversionSave {
    QString SourceItemID;
    QString LocationID;
    // The document number as the window shows it, and the number it proposed.
    QString DocumentNumber;
    QString ProposedNumber;
    // Invalid: dated by the server's clock as it is saved.
    QDateTime TransDate;
    // The main target; converted when Quantity is above 0.
    QString TargetItemID;
    double Quantity = 0;
    double Received = 0;
    // The ticked child rows with a quantity, in grid order.
    struct Child {
        QString ItemID;
        double Quantity = 0;
        double Received = 0;
    };
    QList<Child> Children;
    QString UserID;
    // Switch 86: stock of zero or less may be converted.
    bool AllowNoStock = false;
};

struct ConversionResult {
    // Empty when saved; otherwise the refusal to show, and nothing was written.
    QString Refusal;
    // The document number the conversion was saved under.
    QString DocumentNumber;
};

// Converts everything of one save in one transaction, all or nothing. The source's on hand is
// read again under its lock: with switch 86 off none left refuses "Cant process conversion.
// Stock is zero!", and with stock left a total withdrawn above it refuses "Quantity Transfer
// should not be greater than On Hand.". A document number left as proposed is drawn again
// inside the transaction, so two workstations never share one; the number goes into the
// references ("DocNum -" and it for the main target, it alone for the children) and into the
// rows' SequenceNumber. A child equal to the converted main target is not converted again.
ConversionResult saveConversion(Connection &conn, const ConversionSave &save);
