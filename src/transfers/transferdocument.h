#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>

class Connection;

// One line of a transfer, in the order of the document.
struct TransferLine {
    QString ItemID;
    // As entered: positive, also on a correction entry (the save stores it negated there).
    double Quantity = 0;
    double UnitCost = 0;
    bool ForRetail = false;
    bool isADS = false;
    // Null for none.
    QDate ExpiryDate;
    // Tagged to arrive at the target as the item's transfer code (its pieces).
    bool isTrans = false;
    // A kit tagged to arrive at the target as its components.
    bool isTransKit = false;
    double AverageCost = 0;
    QString LotNumber;
    QString ItemRemarks;
};

// A transfer document as the entry window hands it to the save.
struct TransferDocument {
    // 0 for a document not saved yet; the save gives it its number.
    qint64 RecordNumber = 0;
    // The version loadTransfer read: a save over a document changed, posted or deleted at
    // another workstation since is refused (StaleRecordError).
    qint64 LoadedVersion = 0;
    // "Document No." as typed, or "New" where the number is given at posting.
    QString TransNum;
    QString LocationID;
    QString TargetLocationID;
    // The moment the user picked; invalid while nobody picked one: the save then stores the
    // database's clock, and the posting moves the stock at its own moment.
    QDateTime TransDate;
    // The date loadTransfer read, picked or not, as the window shows it.
    QDateTime StoredDate;
    bool CorrectionEntry = false;
    // Null unless "Update Posting Date" is ticked.
    QDateTime PostingDate;
    // "Request #": the inventory request or return the transfer was made from.
    QString RequestNumber;
    // "Inv Req #".
    QString IRDocNum;
    QString Remarks;
    QList<TransferLine> lines;
};

// What the save depends on beyond the document: the hospital's flags and switches and the user.
struct TransferSaveSettings {
    bool isWDPerLocation = false;
    bool IsWDEntered = false;
    // IsGovernment on and switch 237 off: the header procedure stores the remarks.
    bool remarksInHeader = false;
    // The window's remarks box is on (EnableRemarks): remarks stored trimmed, apostrophes removed.
    bool EnableRemarks = false;
    // Switch 68: the document carries its inventory request's number.
    bool Switch68 = false;
    // Whether tbInvWithdrawDetails has ItemRemarks (the window asks once).
    bool HasItemRemarksColumn = true;
    QString EmployeeCode;
    // The day of the save: a line expiring that day is stored without an expiry date.
    QDate today;
    // The entry window's checks of a line, made again under the source's locks: not above what
    // is available for transfer (the line's own check), and with switch 83 off not above on
    // hand (the save's). A correction entry is checked by neither.
    bool checkAvailable = false;
    bool checkOnHand = false;
    // A government hospital with switch 237 off: the entry window holds a line to the target's
    // plan (PPMP), and so does the save, with the plan lines locked. A correction entry is not
    // held to it.
    bool checkTargetPlan = false;
};

namespace Transfers
{

// A save refused because the source's stock no longer covers a line, the target's plan no
// longer holds it, a correction entry's line gives back more than was issued or than the
// target holds, or a kit tagged to arrive in pieces has no active item, as the window says it.
// Nothing of the document was written.
class TransferStockError : public std::exception
{
public:
    TransferStockError(int line, bool aboveOnHand, QString message, bool abovePlan = false)
        : m_line(line), m_aboveOnHand(aboveOnHand), m_abovePlan(abovePlan),
          m_message(std::move(message))
    {
    }
    // The refused line's index in TransferDocument::lines.
    int line() const { return m_line; }
    // Above on hand (the save's own check), else above what is available for transfer or, on a
    // correction entry, above what was issued or what the target holds.
    bool aboveOnHand() const { return m_aboveOnHand; }
    // Above what the target's plan still holds (checkTargetPlan).
    bool abovePlan() const { return m_abovePlan; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "transfer above the source's stock"; }

private:
    int m_line;
    bool m_aboveOnHand;
    bool m_abovePlan;
    QString m_message;
};

} // namespace Transfers

// Saves the document in one transaction: a new one gets the highest record number plus one
// (and advances the source's transfer counter under isWDPerLocation); the header is written,
// all lines and conversion tags are rewritten, and the inventory request it was made from is
// marked "P". Sets doc.RecordNumber and returns it. Throws (DbError, AppError) and leaves the
// database as it was when any step fails; refuses a document that was posted meanwhile.
// With checkAvailable or checkOnHand, except on a correction entry, the source's stock of the
// lines' items is locked and each line checked again as the window checked it: not above on
// hand (checkOnHand), not above what is available for transfer (checkAvailable: on hand less
// blocked stock and the other open transfers from the source); a line that fails throws
// TransferStockError. A correction entry is checked, under the same locks, against what its
// issued transfer may still give back counting the other corrections saved or posted
// (firstLineAboveIssued), and, the target's stock of its items locked too, against what the
// target holds (firstLineAboveTargetStock); a line above either throws TransferStockError with
// the entry window's message. With checkTargetPlan, the plan lines of the target are locked and a
// line above what the target's plan still holds (getPPMP) throws TransferStockError (abovePlan).
qint64 saveTransfer(Connection &conn, TransferDocument &doc, const TransferSaveSettings &settings);

// The result of deleteTransfer.
enum class DeleteResult { Deleted, AlreadyPosted, NotFound };

// Deletes an open document (header, lines and conversion tags together) after re-reading its
// status, and with switch68 marks its inventory request "C". A posted document is kept.
DeleteResult deleteTransfer(Connection &conn, qint64 recordNumber, bool switch68,
                            const QString &employeeCode);

// The document's header and lines as saved (lines in their order), for editing; false when
// there is no such document.
bool loadTransfer(Connection &conn, qint64 recordNumber, TransferDocument &doc);

// Takes the header row for the rest of the caller's transaction, so that a second workstation
// changing the same document waits, and moves its version on; returns its status ("" while open).
// False: no such document.
bool lockTransfer(Connection &conn, qint64 recordNumber, QString *status = nullptr);
