#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// Returns to supplier: "RS" documents in the receiving report tables, entered in
// frmReturnToSupplier and posted from the receiving list. Saving changes no stock.

// One returned line as the window shows it: quantity and total positive, also in a correction
// entry (the save stores them negated there).
struct ReturnLine {
    QString ItemID;
    // Read back only: item name, a blank and the description.
    QString ProductName;
    double Quantity = 0;
    double NetCost = 0;
    // Null for none.
    QDate ExpirationDate;
    QString LotNumber;
    double TotalNetCost = 0;
    double AverageCost = 0;
    int Packing = 0;
    // Percent.
    double Discount = 0;
    double AddDiscount = 0;
    // The item's list cost when the line was entered.
    double ListCost = 0;
    // "Y", "N", or empty when not recorded (stored NULL, as is an empty VAT).
    QString VatInclusive;
    QString VAT;
};

struct ReturnDocument {
    // 0 for a return not saved yet; the save gives it its number.
    qint64 RecordNumber = 0;
    // The version loadReturn read: a save over a return changed at another workstation since is
    // refused (StaleRecordError).
    qint64 LoadedVersion = 0;
    QString LocationID;
    QString SupplierID;
    // The moment the user picked; invalid: the save's, by the database's clock.
    QDateTime TransDate;
    // The supplier's credit memo number.
    QString TransNum;
    QString PONumber;
    QString RIVNumber;
    bool CorrectionEntry = false;
    // Stored as typed, apostrophes included.
    QString Remarks;
    // The invoice number of the receipt the goods came in on.
    QString DocNum;
    QList<ReturnLine> lines;
    // Read back only.
    QString Location;
    QString SupplierName;
};

enum class ReturnSaveResult {
    Saved,
    // Another open return carries the credit memo number.
    NumberTaken,
    // The reopened return was posted meanwhile.
    AlreadyPosted,
    // An item goes back in more than returnquantities::refusal allows.
    QuantityRefused,
};

// Saves the return in one transaction: the header (a new one takes the next record number, and,
// with drawCreditMemo, the next credit memo number, both inside the transaction), then all its
// lines are rewritten; lines with an empty item code are skipped. Sets doc.RecordNumber (and
// doc.TransNum when drawn). Refuses, writing nothing, when another open return has the credit
// memo number, the return was posted meanwhile, or an item goes back in more than may be (the
// window's message in `refusal`), checked under the locks a posting of its items takes. A
// return without a TransDate is dated by the database's clock as it is saved (set in doc).
// Throws DbError, leaving the database as it was.
ReturnSaveResult saveReturn(Connection &conn, ReturnDocument &doc, bool drawCreditMemo,
                            QString *refusal = nullptr);

// Whether an open return other than `recordNumber` carries the credit memo number (trimmed).
bool creditMemoTaken(Connection &conn, const QString &number, qint64 recordNumber);

// sp_Inv_GetLastCreditMemoNum: the next credit memo number, one above the highest all-digit
// credit memo number of any return, keeping its width ("0099" -> "0100", "99" -> "100");
// "1" for the first.
QString nextCreditMemoNumber(Connection &conn);

// The saved return with its location and supplier names and its lines (quantities and totals
// positive) in item and lot order; nothing when there is no such header.
std::optional<ReturnDocument> loadReturn(Connection &conn, qint64 recordNumber);

// The invoice number a saved return names (DocNum); empty when there is no such return.
QString returnInvoiceNumber(Connection &conn, qint64 recordNumber);

// A return line's total: the unit cost less the discount percent, plus the VAT percent (none
// when the cost includes VAT), times the quantity. The fixed discount takes no part.
double returnLineTotal(double unitCost, double quantity, double discount, double vat,
                       bool vatInclusive);
