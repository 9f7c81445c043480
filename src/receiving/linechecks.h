#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Connection;
struct LineCostingSettings;

// The checks of the receiving window's entry panel and of its line grid before a save. They
// change no control: each returns what the window shows and writes back.

// One grid row as the checks before a save read it.
struct EntryCheckRow {
    QString Code;
    // Invalid for none.
    QDate Expiry;
    QString LotNo;
    // "X" marks a line removed since the last save.
    QString WithLotnumber;
};

// Whether the grid holds a line with an item code (blanks count as a code).
bool TheresEntry(const QList<EntryCheckRow> &rows);

struct DetailsCheck {
    // The grid row (counting from 1) of the first lot-numbered line without an expiry or a lot
    // number; 0 when every line is complete.
    int row = 0;
    QString message;
};

// The first lot-numbered line that lacks its expiry or its lot number; removed lines are not
// looked at.
DetailsCheck DetailsOK(Connection &conn, const QList<EntryCheckRow> &rows);

// The outcome of a box's check as the focus leaves it.
struct FieldCheck {
    // Refused: the focus stays in the box.
    bool focusStays = false;
    // The box's text after the check.
    QString text;
    // An information message to show first; empty for none.
    QString message;
    // The line's amounts are to be costed again.
    bool recompute = false;
};

// Asks a Yes/No question; true for Yes.
using AskYesNo = std::function<bool(const QString &question)>;

// "List Cost": required while a code is entered; a change from the item's list cost is
// confirmed, and the amounts are costed again whatever the answer.
FieldCheck checkListCost(const QString &text, const QString &code, const QString &itemListCost,
                         const AskYesNo &ask, const LineCostingSettings &settings);
// "Packing": a whole number, not above 0 read as 1; a change from the item's packing is
// confirmed.
FieldCheck checkPacking(const QString &text, const QString &code, const QString &itemPacking,
                        const AskYesNo &ask);
FieldCheck checkDiscount(const QString &text, const LineCostingSettings &settings);
FieldCheck checkAddDiscount(const QString &text, const LineCostingSettings &settings);
FieldCheck checkVAT(const QString &text, const LineCostingSettings &settings);
// The two "Deal" boxes: the second tests the sign of the rounded number.
FieldCheck checkDeal(const QString &text, bool secondBox);

// The message for an expiry date on or before the login date; empty otherwise or for no date.
QString expiryDateMessage(const QDate &expiry, const QDate &loginDate);

// The quantity still expected of an order line: ordered (with its free goods) less received, in
// the order's units, the unit the quantity box takes and the back order counts in. The packing
// plays no part: where it matters (no conversion) the posting multiplies the received units by
// it. It may be negative.
double pendingQuantity(double ordered, double received);

// The "Quantity" box as its check reads it, with the panel's labels as their texts.
struct QuantityCheckInput {
    QString quantity;
    QString code;
    QString ordered;
    QString received;
    // What the report's other lines of the same order line take: the back order is what the
    // order line still owes after all of them.
    double otherLines = 0;
    QString pending;
    QString onHand;
    // What one unit of the quantity stocks (the packing where receipts are stocked as units x
    // packing, else 1): a correction takes that much of the on hand per unit.
    double stockPerUnit = 1;
    bool manual = false;
    // The line is received without an order (a purchase type that needs none, none taken in):
    // nothing is pending against it, so any quantity may come.
    bool withoutOrder = false;
    bool correction = false;
    // Purchase type 3 takes more than the order.
    bool puType3 = false;
    // Switch 65.
    bool wholeQtyOnly = false;
    // Switch 227: no back order is worked out.
    bool switch227 = false;
};

struct QuantityCheck : FieldCheck {
    // The "Back Order" box's new text; empty optional: unchanged.
    std::optional<QString> backOrder;
    // Update List is enabled (also when a later step refuses).
    bool enableUpdateList = false;
};

QuantityCheck checkQuantity(const QuantityCheckInput &input, const LineCostingSettings &settings);

// A line of the grid as Update List's duplicate check reads it.
struct GridKeyRow {
    QString Code;
    QString LotNo;
    QString SeqNum;
    // "X" marks a removed line.
    QString WithLotnumber;
};

// The entry panel as Update List's checks read it: box texts and label captions as they stand.
struct UpdateListInput {
    bool newItem = false;
    QList<GridKeyRow> grid;
    // Index into grid of the row being written.
    int currentRow = -1;
    QString code;
    QString quantity;
    QString unitCost;
    QString packing;
    QString deal1;
    // Invalid when the box holds no date.
    QDate expiry;
    QString lotNumber;
    QString sequenceNumber;
    QString qtyOrdered;
    QString qtyPending;
    QString stockQty;
    QString mwp;
    QString poNumber;
    QString locationId;
    QString ClientName;
    bool correction = false;
    bool manual = false;
    bool EP = false;
    bool switch123 = false;
    QDate loginDate;
    // Asked only for the clients that need them.
    std::function<bool(const QString &itemId)> isDrug;
    std::function<bool(const QString &itemId)> isItemWithLotNumber;
};

// How a refusal is shown.
enum class LineMessageBox {
    // The program's information box.
    ShowMessage,
    // Information icon, title "MESSAGE".
    Message,
    // Information icon, no title of its own.
    Information,
    // Exclamation icon, no title of its own.
    Exclamation,
    // The refusal was a question answered No: nothing more is shown.
    None,
};

struct LineRefusal {
    QString message;
    LineMessageBox box = LineMessageBox::ShowMessage;
    // The control that takes the focus; empty for none.
    QString focus;
    // The quantity box becomes "0".
    bool resetQuantity = false;
};

// Asks a Yes/No question under a title; true for Yes.
using AskTitled = std::function<bool(const QString &question, const QString &title)>;

// Update List's line checks in their order; the first refusal, or none when the line may be
// written.
std::optional<LineRefusal> updateListRefusal(const UpdateListInput &input, const AskTitled &ask);

// Whether the item's classification is a drug (type "D").
bool checkIfDrug(Connection &conn, const QString &itemId);
