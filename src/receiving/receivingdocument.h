#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class Connection;

// One line of a receiving report as the entry window's grid holds it. Amounts are as shown:
// the save stores them positive on a receipt and negative on a correction entry.
struct ReceivingLine {
    QString ItemID;
    // In purchase units; stock moves by Quantity x Packing pieces.
    double Quantity = 0;
    double ListCost = 0;
    int Packing = 1;
    QString LotNumber;
    // Percent.
    double Discount = 0;
    double Deal1 = 0;
    double Deal2 = 0;
    // Null for none.
    QDate ExpirationDate;
    double NetCost = 0;
    double QtyOrdered = 0;
    double BackOrder = 0;
    // The line's net total as the entry window costed it (deal, discount, VAT, fixed discount).
    double TotalNetCost = 0;
    // Percent.
    double VAT = 0;
    bool Regular = false;
    qint64 PORecordNumber = 0;
    bool isADS = false;
    // "TRANSFER INTO CODE": turned into TargetLocation's item after posting.
    bool isTrans = false;
    bool VatInclusive = false;
    double AverageCost = 0;
    qint64 POSequenceNumber = 0;
    double AddDiscount = 0;
    // The line's own order; empty takes the header's.
    QString PONumber;
    // "Breakdown Package into Items".
    bool isConvertKit = false;
    bool isUpdateAllLoc = false;
    // "I", "D" or empty.
    QString PriceStatus;
    QString TargetLocation;
    double TotalGrossAmount = 0;
    double GrossAmount = 0;
    QString dRIVNumber;
    // Removed from the list since the last save ("X"): not stored, its order line freed.
    bool deleted = false;
};

// A receiving report ("PU") as the entry window hands it to the save.
struct ReceivingDocument {
    // 0 for a report not saved yet; the save gives it its number.
    qint64 RecordNumber = 0;
    // The report's version as the window loaded it: a save over a report changed, posted or
    // deleted at another workstation since is refused (StaleRecordError).
    qint64 LoadedVersion = 0;
    bool CorrectionEntry = false;
    // The corrected report's RR number (corrections only).
    QString RRNumber;
    QString LocationID;
    QString SupplierID;
    QDateTime TransDate;
    // The supplier's invoice number.
    QString TransNum;
    QString PONumber;
    qint64 PORecordNumber = 0;
    // "Multiple PO": a new report gets the next group number.
    bool MultiplePO = false;
    QDateTime InvoiceDate;
    QDateTime PODate;
    QString RIVNumber;
    QDateTime RIVDate;
    QString RequisitionerUserID;
    QString Remarks;
    QString Terms2;
    // The purchase type's code as the combo gives it (must be numeric) and its name, whose
    // first letter marks the lines free goods ("F") or donation ("D").
    QString TransType;
    QString TransTypeName;
    QString DeliveryNum;
    QDateTime DeliveryDate;
    int TermsID = 0;
    QString Purchaser;
    double InvoiceAmount = 0;
    double InvoiceDiscount = 0;
    double FreightCharge = 0;
    QString PermitNum;
    QDate PermitDate;
    QString RoundID;
    QList<ReceivingLine> lines;
};

// What the save depends on beyond the document: the hospital's code, switches and the user.
struct ReceivingSaveSettings {
    QString ClientName;
    // Switch 61: a correction entry keeps the chosen date instead of the save's moment.
    bool Switch61 = false;
    // Switch 80: the permit is stored for every client.
    bool Switch80 = false;
    // Switch 241: the round is stored.
    bool Switch241 = false;
    // Switch 216: a VAT line's list cost below its net cost takes the VAT on top.
    bool enableRRAddVatToListCost = false;
    QString EmployeeCode;
    // The supervisor who approved a correction (IsApproveCorrection); empty for none. The
    // approval and a correction's date without switch 61 take the server's clock inside the save.
    QString approvedBy;
};

// Saves the report in one transaction: a new one gets the highest record number plus one; the
// header is written, all lines and their transfer and kit requests are rewritten, and the order
// lines are marked "X" (held), or "U" for lines removed. A correction entry takes as
// OldRecordNumber the posted report (not itself a correction) of that RR number at the
// location. Sets doc.RecordNumber and returns it. Throws Refusal with the window's message
// (a missing purchase type, a correction without a corrected report or above what it may take
// back, a report posted meanwhile, a quantity above what is pending), AppError for a
// non-numeric purchase type, or DbError, leaving the database as it was; inside the caller's
// transaction it takes no savepoint, and a failure leaves that transaction to be rolled back
// (its commit is refused: JoinedTransaction).
qint64 saveReceiving(Connection &conn, ReceivingDocument &doc,
                     const ReceivingSaveSettings &settings);

// The next record number of a new receiving report or return (they share one numbering): the
// highest plus one, 1 for the first. Call inside the saving transaction: it takes the
// numbering's lock, so two workstations saving at once never draw the same number.
qint64 nextReceivingRecordNumber(Connection &conn);

// The next "Multiple PO" group number: one more than the highest stored group compared as
// numbers, where a value that is not a number counts without its last character (its letter);
// "1" when none is stored. The save draws it again inside its transaction.
QString nextMultiPONumber(Connection &conn);

enum class ReceivingDeleteResult { Deleted, AlreadyPosted, NotFound };

// Deletes an open report with its lines, transfer and kit requests in one transaction, after
// re-reading its status and correction flag under the header's lock; an ordinary receipt's
// order lines go back to "U". A posted report is kept.
ReceivingDeleteResult deleteReceiving(Connection &conn, qint64 recordNumber);

// Takes the header row for the rest of the caller's transaction, moving its version on; returns
// its status ("" while open). False: no such report.
bool lockReceiving(Connection &conn, qint64 recordNumber, QString *status = nullptr);

// What a posting depends on beyond the report. postReceiving takes the settings that decide
// how value folds (IsCanConvert, IsRRDecimal and RRDecimalPoint, switches 114, 115 and 215)
// from the database inside its transaction (withStoredValueSettings), whatever the caller set;
// the price helpers called on their own follow what they are given.
struct ReceivingPostSettings {
    QString ClientName;
    QString EmployeeCode;
    // The validating officer (IsHasValidation); empty for none.
    QString validateBy;
    bool isListCost = false;
    bool IsCanConvert = false;
    bool IsRRDecimal = false;
    int RRDecimalPoint = 0;
    // IsGovernment on and Switch237 off: the government price rule and the plan update.
    bool governmentRules = false;
    // Socialize (switch 89): room-class prices of the flagged items are rebuilt.
    bool Socialize = false;
    // Switch 215: under IsCanConvert every location of an item takes the new average cost.
    bool enableRRUpdateAvgCostAllLocation = false;
    // The feature switches that are on, by key ("61", "85", "103", "104", "114", "115", "239").
    QSet<QString> switches;
    // Switch 94 with isZeroVoucher: a report whose document number and supplier name a posted
    // report carrying an accounts-payable voucher is not posted (the list's own check, made
    // again under the posting's locks).
    bool refuseVouchered = false;
};

// `st` with the settings that decide how value folds as the database holds them now.
ReceivingPostSettings withStoredValueSettings(Connection &conn, ReceivingPostSettings st);

enum class ReceivingPostResult {
    Posted,
    AlreadyPosted,
    NotFound,
    // A check the entry window made fails against what other workstations posted since.
    Refused,
};

// Posts a receipt ("PU") or a return ("RS") in one transaction, all or nothing: the status is
// re-read under the header's lock (posted meanwhile: AlreadyPosted, nothing moves); a receipt
// folds each item's lines into the item's moving average cost, takes its RR number (not a
// correction), moves stock through the ledger, reprices, marks its order lines and plan; then
// the posting date, VAT flags, validateBy, Status "P" and the repairs after posting. Throws when
// a step fails; nothing of the posting remains then (inside the caller's transaction, whose
// commit is then refused, once that is rolled back).
// Checked again under the posting's locks, with the entry window's message in `refusal`
// (Refused, nothing moves): a receipt receives no more of an order line than is pending on it,
// a return sends back no more than returnquantities allows.
ReceivingPostResult postReceiving(Connection &conn, qint64 recordNumber,
                                  const ReceivingPostSettings &settings,
                                  QString *refusal = nullptr);

// Locks the rows of the report's items at the location (on PostgreSQL; SQLite's transaction
// holds the write lock already), in item order as every posting takes them, so that checks
// read next count what other workstations posted meanwhile.
void lockReportItems(Connection &conn, qint64 recordNumber, const QString &locationId);

// The report's lines whose additional discount differs from their order line's (matched by
// order, item and sequence), as item codes; empty when none or without an order.
QStringList addDiscountMismatches(Connection &conn, qint64 recordNumber);
// Gives each such line its order line's additional discount; true when none differs after.
bool repairAddDiscount(Connection &conn, qint64 recordNumber);

// Whether posting the report reprices its items at every location: a line flagged 'Y'.
bool triggersAllLocationPriceUpdate(Connection &conn, qint64 recordNumber);

// Whether the posted report left open requests to turn received items into other codes, or to
// break received kits into their items.
bool hasOpenItemTransfers(Connection &conn, qint64 recordNumber);
bool hasOpenKitConversions(Connection &conn, qint64 recordNumber);

// Converts the report's open item requests through the stock ledger in one transaction, dated
// by the server's clock: the source item gives at the receiving location what the receipt
// stocked (the line's quantity under IsCanConvert, read from the database in the transaction,
// its pieces otherwise), at what the location holds it at, and the receiving item takes those
// pieces at the request's target in its own unit (pieces / its packing under IsCanConvert)
// with their value
// (StockLedger::postConvertedIn); each request becomes "P" with its movements. Returns the
// number converted. Throws when a step fails; then nothing is converted.
int convertReceivedItems(Connection &conn, qint64 recordNumber, const QString &employeeCode);
// Breaks the report's open kit requests into their items the same way (the kit gives what the
// receipt stocked, its items take the kits' pieces x their quantities, in their own unit); a
// request becomes "P" only with its conversion. A kit without an active item is refused with
// a Refusal naming it: then nothing is converted.
int convertReceivedKits(Connection &conn, qint64 recordNumber, const QString &employeeCode);

class Recordset;

// What the receiving list shows.
struct ReceivingListFilter {
    // "PU" receipts; anything else returns.
    QString SummaryCode;
    // Only the user's locations, and of the user's inventory type unless "A".
    QString EmployeeCode;
    QString typeRights;
    bool includePosted = false;
    // Client RZD: the total takes the freight and invoice discount, and no correction flag.
    bool rzd = false;
    // A page of the list: reports numbered below `before` (0: from the newest), at most
    // `maxRows` of them (0: all).
    qint64 before = 0;
    int maxRows = 0;
};

// The list of receiving reports, newest first, one row per report with lines (the open ones,
// and the posted ones whose conversions are still open; with includePosted every posted one):
// RecordNumber,
// Location, SupplierName, "Doc. #", "Trans. Date", "Total Cost", SupplierID, PO, Remarks,
// PORecordNumber, PU_ID, CorrectionEntry, "RR #".
Recordset listReceivingReports(Connection &conn, const ReceivingListFilter &filter);

// The report's status ("" while open, or when there is no such report).
QString receivingStatus(Connection &conn, qint64 recordNumber);

// The voucher of a posted report with this document number and supplier ("" for none).
QString postedVoucher(Connection &conn, const QString &transNum, const QString &supplierId);

// Whether the order the report was received against (its PORecordNumber) exists.
bool isRRHasPO(Connection &conn, qint64 recordNumber);

// The posted receipts of a location whose RR number contains `search` (apostrophes ignored)
// and stands on exactly one posted header there, newest first: "RR Number", "Supplier Name",
// "Invoice Number", "TransDate", "Recordnumber".
Recordset correctableReports(Connection &conn, const QString &locationId, const QString &search);

// The header fields a posted receipt can still have put right.
struct RRHeaderCorrection {
    // 0: none chosen.
    qint64 RecordNumber = 0;
    qint64 PU_ID = 0;
    QString SupplierID;
    QString TransNum;
    QDate InvoiceDate;
    qint64 TermsID = 0;
    // The report's version as the window loaded it; none: whatever it stands at.
    std::optional<qint64> LoadedVersion;
};

// Writes the corrected header and gives the report's stock-card rows the new document number
// and supplier, with the log line, in one transaction. Without a chosen report it writes
// nothing and returns false. Throws when a step fails, and StaleRecordError when another
// workstation changed the report since it was loaded; nothing changes then.
bool correctPostedHeader(Connection &conn, const RRHeaderCorrection &correction,
                         const QString &employeeCode);
