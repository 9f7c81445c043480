#pragma once

#include "purchasing/procedures.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class Connection;

// The rules of purchase order entry that need no window: the save transaction, the totals and
// the VAT test, cancelling, the order-number checks and the signatories. Rows of the line grid
// are its 36 cell texts by column (rows 1 to the last; the heading row is not passed), rows of
// the free-goods grid its 6 cell texts; numbers are in the C form, as dataRows hands them,
// never the workstation's.
using GridRows = QList<QStringList>;

namespace POColumn
{
enum : int {
    Marker = 0,
    RIV = 1,
    Code = 2,
    Description = 3,
    AvgCons = 4,
    MinStock = 5,
    OnHand = 6,
    UOM = 7,
    ForOrder = 8,
    Packing = 9,
    Units = 10,
    Cost = 11,
    Total = 12,
    Discount = 13,
    NetTotal = 14,
    Free = 15,
    Mark = 16,
    DeliveryTime = 17,
    StartDate = 18,
    EndDate = 19,
    MinOrAvg = 20,
    New = 21,
    BackOrder = 22,
    Percent = 23,
    POQty = 24,
    PONumbers = 25,
    GLCode = 26,
    UOMID = 27,
    RIVRecord = 28,
    OrigItemID = 29,
    VAT = 30,
    SeqNum = 31,
    AddDiscount = 32,
    LastPurchase = 33,
    SourceQty = 34,
    RONumber = 35,
    Count = 36
};
}

namespace FreeColumn
{
enum : int { Code = 1, Description = 2, Quantity = 3, UnitCost = 4, TotalCost = 5, Count = 6 };
}

namespace POEntry
{
// "0.0000", or "0." and RRDecimalPoint zeros when the hospital keeps its own decimals (the
// requisitions' own rule differs for two clients).
QString DoubleDisplayFormat(double value);
} // namespace POEntry
// Units times cost, the texts read by their leading numbers.
double lineTotal(double units, double cost);
double lineTotal(const QString &units, const QString &cost);
// Total less its discount percent and the additional discount, the texts read by their leading
// numbers.
double lineNet(double total, double discountPercent, double addDiscount);
double lineNet(const QString &total, const QString &discountPercent, const QString &addDiscount);
// Whether a line counts in the order: "+" added in the window, or "*" marked.
bool countsInOrder(const QStringList &row);
// The sum of the column's numeric texts over the lines that count (TotalForColumn over "Total",
// TotalForColumnNet over "Net Total"); not rounded.
double TotalForColumn(const GridRows &lines, int column = POColumn::Total);
// The free goods' "Total Cost" over the rows with a code.
double TotalFree(const GridRows &free);
// CanSave: a line with "+" or "*" (blanks trimmed). TheresAdditional: a line with exactly "+".
bool CanSave(const GridRows &lines);
bool TheresAdditional(const GridRows &lines);
// Whether the line's VAT flag must be set: locations "20" and "21" only, for an item the
// location stocks that is VAT-exempt from a supplier not registered for VAT.
bool IsItemVatable(Connection &conn, const QString &locationId, const QString &itemId);

// What SaveData writes. `RecordNumber` 0 is a new order; with `IsRePO` it is the order whose
// back orders are reordered. The header's PONumber is the number box's text: "New" (exactly)
// lets the counter number the order, anything else is kept.
struct POSaveRequest {
    qint64 RecordNumber = 0;
    bool IsRePO = false;
    // The version of the order as the window loaded it (the edited order, or the source of a
    // re-order); the save is refused when the stored order has moved on since.
    qint64 LoadedVersion = 0;
    // The order number of the order whose lines were loaded (the source of a re-order).
    QString LoadedPONumber;
    POHeaderValues Header;
    // Full government layout: these go into the header and the lines too.
    bool Government = false;
    QString ProcModeID;
    QString DeliveryTerm;
    QString PaymentTerm;
    QString ReqLocationID;
    QString OFNumber;
    GridRows Lines;
    GridRows Free;
};

struct POSaveResult {
    qint64 RecordNumber = 0;
    QString PONumber;
};

// Writes header, lines and free goods in one transaction through the order's procedures. A
// new order and a re-order get a new header; an edit rewrites its header and replaces its lines
// and free goods. A re-order marks the source's back-ordered lines of its items with the new
// record number. Any failure rolls everything back and is thrown; nothing of the order is then
// written and an edited order stays as it was. An edited order, or a re-order's source, changed
// at another workstation since it was loaded throws StaleRecordError.
POSaveResult saveOrder(Connection &conn, const POSaveRequest &request);

// IsCorrectPONumber: no line of the order still carries the placeholder 'NEW'.
bool IsCorrectPONumber(Connection &conn, qint64 recordNumber);
// UpdatePONumber: lines carrying 'NEW' take their header's order number.
void UpdatePONumber(Connection &conn, qint64 recordNumber);
// Whether another order (another record number) already has the order number (blanks around
// it ignored).
bool isPONumberUsed(Connection &conn, const QString &poNumber, qint64 recordNumber);
// Whether the order is posted.
bool isPosted(Connection &conn, qint64 recordNumber);
// The next order number as the counter would give it now (year, hyphen, five digits); the
// preview reserves nothing.
QString previewPONumber(Connection &conn);

enum class CancelOutcome {
    Cancelled,
    // No order of that record number: nothing was cancelled.
    NotSaved,
    // An unposted receiving report holds the order ("X").
    BeingProcessed,
    // Posted, processed, closed or already cancelled.
    Closed
};
// Cancels the order: "C" on the header (with the cancellation date and the employee) and on all
// its lines, in one transaction after reading the order's status again inside it. With the
// version the window loaded, an order changed at another workstation since throws
// StaleRecordError.
CancelOutcome cancelOrder(Connection &conn, qint64 recordNumber, const QDateTime &cancelDate,
                          const QString &employeeCode, std::optional<qint64> loadedVersion = {});

// The five signatories of the order (prepared, requested, checked, approved, recommended by). With
// the version the dialog loaded, an order changed at another workstation since throws
// StaleRecordError and nothing is written.
void saveSignatories(Connection &conn, qint64 recordNumber, const QStringList &codes,
                     std::optional<qint64> loadedVersion = {});
// The purpose and additional terms of the requisition of that number ("Purpose", "Terms2") and
// its requisitioner ("UserID"); no row for an unknown number.
Recordset requisitionPurpose(Connection &conn, const QString &rivNumber);
// The supplier of each item code given (items not in the master are left out).
QHash<QString, QString> itemSuppliers(Connection &conn, const QStringList &itemIds);
// The terms code of the supplier's payment terms: nullopt for an unknown supplier, an empty text
// when the supplier's terms are none of the terms table's.
std::optional<QString> supplierTermsCode(Connection &conn, const QString &supplierId);
// The approving officers' names, by name.
QStringList approvingOfficers(Connection &conn);
// The procurement modes as the list shows them: the name, 200 blanks and the ID.
QStringList procurementEntries(Connection &conn);
// The ID of such an entry (its last ten characters as a number).
qint64 procurementIdOf(const QString &entry);
