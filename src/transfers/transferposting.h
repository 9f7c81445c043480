#pragma once

#include <QDateTime>
#include <QString>

class Connection;

// What a posting depends on beyond the document.
struct TransferPostSettings {
    // Switch 93: the document is only marked "F"; no stock moves in this program.
    bool markOnly = false;
    // The user's answers to "Do you want to directly transfer the tagged item (kit) into
    // pieces?", asked only when the document has such rows.
    bool convertItems = false;
    bool convertKits = false;
    QString EmployeeCode;
    // Switch 68 and the listed "Inv Req #": the request is marked once the posting is done.
    QString requestNumber;
};

enum class PostResult {
    Posted,
    MarkedForLater,
    AlreadyPosted,
    NoLines,
    NotFound,
    AboveOnHand,
    // A correction entry gives back more than its issued line holds (correctionExceedsIssued).
    AboveIssued,
    // A correction entry takes back more than the target holds (correctionExceedsTargetStock).
    AboveTargetStock
};

struct PostOutcome {
    PostResult result = PostResult::NotFound;
    // The number the stock moved under ("NEW" replaced by record-source).
    QString documentNumber;
    int itemConversions = 0;
    int kitConversions = 0;
    // AboveOnHand: the item of the first line above the source's on hand; AboveIssued and
    // AboveTargetStock: the item of the first line above what it may give back.
    QString item;
    // AboveTargetStock: the target's name (its code when it has none).
    QString targetName;
};

// Whether the number is "NEW" in any letter case (blanks around it ignored): the document is
// numbered when it is posted, so any number of open transfers may carry it.
bool numberedAtPosting(const QString &transNum);

// "125" from location "19" with number "new" in any letter case gives "125-19"; any other
// number stays.
QString postedDocumentNumber(const QString &transNum, qint64 recordNumber, const QString &source);

// Whether the document is posted ("P") or marked for later processing ("F").
bool isTransferPosted(Connection &conn, qint64 recordNumber);

// The first line (in the order the query returns) whose quantity exceeds the source's on hand,
// as the item's name; empty when none. Lines of items without a record at the source pass.
QString firstLineAboveOnHand(Connection &conn, qint64 recordNumber);

namespace Transfers
{

// The entry window's message for a correction entry that gives back more than was issued.
QString correctionExceedsIssued();

// The refusal of a correction entry that takes back more than the target location (its name)
// holds.
QString correctionExceedsTargetStock(const QString &target);

// The first line (LineNo) of correction entry `recordNumber`, as stored, whose item it takes
// back from the target beyond the target's on hand (the item's lines together; an item the
// target has no record of holds 0). 0 when every line fits. Call it under the target's locks of
// the items, so that what another workstation moved there meanwhile counts.
int firstLineAboveTargetStock(Connection &conn, qint64 recordNumber);

// The first line (LineNo) of correction entry `recordNumber`, as stored, whose item it gives
// back beyond what may still be given back: what the issued transfer it corrects (the latest
// posted one of its number from its source) issued of the item on lines the withdrawal
// correction did not take back, less what the other correction entries of that transfer give
// back (saved or posted ones, as the entry window counts them; with `postedOnly` the posted
// ones, so that two open corrections never hold each other back at posting). 0 when every
// line fits. Call it under the source's locks of the items, so that a correction saved or
// posted meanwhile at another workstation counts.
int firstLineAboveIssued(Connection &conn, qint64 recordNumber, bool postedOnly);

// Locks the stock at `source` and `target` of every item transfer `recordNumber` moves (its
// lines' items and the items its conversions give and take) and their master rows, whose
// averages the goods may fold into, for the rest of the caller's transaction, before any of it
// moves: in the order every posting locks items in (itemlocks::lockAtLocations), so that it and
// another posting or a price update of the same items wait for each other instead of
// deadlocking halfway. Holding an item's master row, it is also the only posting making the
// item's first record at either end. SQLite's transaction holds the write lock already.
void lockTransferStock(Connection &conn, qint64 recordNumber, const QString &source,
                       const QString &target);

} // namespace Transfers

// Whether the document has conversion rows of tagged items, or of tagged kits.
bool hasItemConversions(Connection &conn, qint64 recordNumber);
bool hasKitConversions(Connection &conn, qint64 recordNumber);

// Posts the document in one transaction, all or nothing: the status is re-read under the
// header's lock (a document posted meanwhile, here or at another workstation, is refused as
// AlreadyPosted and nothing moves), the items' stock at both ends is locked, the settings that
// decide how value folds are read from the database (valuesettings) and, with switch 110, each
// line checked against the source's on hand again (AboveOnHand, nothing
// moves), a correction entry is checked against what its issued transfer may still give back
// (firstLineAboveIssued, counting posted corrections: AboveIssued, nothing moves) and against
// the target's on hand (firstLineAboveTargetStock: AboveTargetStock, nothing moves), the chosen
// conversions run, "NEW" is renumbered, every line moves out of the source
// and into the target through the stock ledger, the status becomes "P" and the inventory
// request is marked. The stock moves at the date the user picked, else at the database's clock
// once the stock is locked, which becomes the document's date. With markOnly only the status
// becomes "F".
// Throws when a step fails; nothing of the posting remains then.
PostOutcome postTransfer(Connection &conn, qint64 recordNumber,
                         const TransferPostSettings &settings);

// Verification by a supervisor: VerifiedBy and the document number, in one transaction, after
// re-reading the status. False when the document is posted or missing.
bool verifyTransfer(Connection &conn, qint64 recordNumber, const QString &verifier,
                    const QString &employeeCode);
