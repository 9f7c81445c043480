#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class Connection;

// The stored procedures of stock transfers. C++ callers call these functions; each is also
// registered under its procedure name. All run on the caller's connection inside its
// transaction and throw DbError (or AppError) when they fail.
void registerTransfersProcedures();

// sp_inv_saveWDHeader / sp_inv_saveWDHeader_New: writes a new, open header with the given
// number text as TransNum. A null remarks leaves Remarks empty.
void saveWDHeader(Connection &conn, qint64 recordNumber, const QString &source,
                  const QString &target, const QDateTime &transDate, const QString &transNum,
                  bool correctionEntry, const QDateTime &postingDate, const QString &requestNumber,
                  const QVariant &remarks);

// sp_inv_InsertTransfer_WPosting: the conversion row of a line tagged to arrive as the item's
// transfer code at the target (the code at the target, else at the source): the source gives
// the quantity, whose pieces (times its packing) the code takes in its own unit (divided by its
// packing), at the source's average cost per unit of the code. No row when the item has no code.
void insertItemConversion(Connection &conn, const QString &itemId, const QString &source,
                          qint64 recordNumber, double quantity, const QString &userId,
                          const QString &target, int lineNo = 0);
// sp_inv_WDInsertKitConvert: one conversion row per active component of the kit, each
// receiving the quantity times the component's quantity in the kit. False, and nothing
// written, for a kit without an active component: nothing can take its place.
bool insertKitConversion(Connection &conn, const QString &itemId, const QString &source,
                         const QString &target, qint64 recordNumber, double quantity,
                         const QString &userId, int lineNo = 0);

// sp_Inv_WDNumber: gives a verified document still numbered "NEW" (or none) its number,
// record number and source location code ("125-19").
void assignWDNumber(Connection &conn, qint64 recordNumber);

// sp_Inv_Insert_Withdrawal_WD: every line of the document out of the source ("WD" on the
// source's card, the target as the other location), at the line's unit cost; the goods carry
// what a unit is worth where they leave (StockLedger::stockCost, read under the posting's
// locks), the value a line coming back folds into the source's average where locations keep
// their own. Lines whose
// conversion was posted moved with the conversion and are left out; `flag` "0" only tells
// that tagged items were converted. Quantities stored negated (a correction entry) move back.
// An item the source has no record of gets one, and its stock there goes below zero.
void insertWithdrawalWD(Connection &conn, const QString &source, const QString &target,
                        const QDateTime &postingDate, const QString &documentNumber,
                        const QString &userId, qint64 recordNumber, const QString &flag);
// sp_Inv_Insert_Withdrawal_RT: the same lines into the target ("RT"); an item the target has
// no record of gets one (StockLedger::ensureStockRecords). With `foldAverageCost` (a hospital
// that keeps each location's average cost; the procedure reads IsCanConvert) each line's pieces,
// at what they were worth where they left, are folded into the target's average as a receipt's
// are.
void insertWithdrawalRT(Connection &conn, const QDateTime &postingDate, const QString &target,
                        const QString &source, const QString &userId, const QString &documentNumber,
                        qint64 recordNumber, const QString &flag, bool foldAverageCost = false);
// Both of the above in one, as a posting moves a document: the lines and what each is worth
// where it leaves are read once, under the posting's locks, and each arrival carries what its
// departure left at.
void insertWithdrawal(Connection &conn, const QString &source, const QString &target,
                      const QDateTime &postingDate, const QString &documentNumber,
                      const QString &userId, qint64 recordNumber, bool foldAverageCost);

// sp_Inv_GetWDTransDetails / sp_Inv_GetWDKitTransDetails: the document's conversion rows not
// yet posted, in line order: SourceItem, ReceivingItem, SourceLocation, DocumentNo (the record
// number), transdate, QtyTransferred, QtyReceived, AveCostSource, ListCostSource, ListCostRec,
// AveCostRec, UserID, targetlocation, LineNo.
Recordset itemConversionRows(Connection &conn, qint64 recordNumber);
Recordset kitConversionRows(Connection &conn, qint64 recordNumber);

// One conversion row as posted by the two procedures below.
struct ConversionRow {
    QString SourceItem;
    QString ReceivingItem;
    QString SourceLocation;
    qint64 DocumentNo = 0;
    QDateTime TransDate;
    double QtyTransferred = 0;
    double QtyReceived = 0;
    double AveCostSource = 0;
    double AveCostRec = 0;
    double ListCostSource = 0;
    double ListCostRec = 0;
    QString UserID;
    QString TargetLocation;
    int LineNo = 0;
};
ConversionRow conversionRowOf(const Recordset &rs);

// sp_Inv_WithdrawalPosting_Auto: the source item out of the source ("WD", QtyTransferred, at
// what the source holds it at now) and the receiving item into the target ("RT", QtyReceived,
// carrying that value, StockLedger::postConvertedIn with `foldAverageCost`), under the
// document's number; marks this row "P" with the costs it moved at, so the transfer's own
// movements leave its line out.
void postItemConversion(Connection &conn, const ConversionRow &row, bool foldAverageCost = false);
// sp_Inv_WithdrawalPosting_Auto_Kit: the component into the target ("RT"); the kit leaves the
// source ("WD", at what the source holds it at then) with the first component of its line,
// whose rows then share the kits' value by what their components are worth at the source
// (Kits::spread). Marks this row "P" with the costs it moved at.
void postKitConversion(Connection &conn, const ConversionRow &row, bool foldAverageCost = false);

// sp_Inv_GetTransCode_WPosting: ItemID, Item and Packing of the code the item arrives as at the
// target; no row when it has none.
Recordset transferCodeOf(Connection &conn, const QString &itemId, const QString &source,
                         const QString &target);

// sp_Inv_HasAvailableOnHand: one row (CanSave, OnHand, AvailableForTransfer,
// PendingForProcess) when the item has a record at the source: available is on hand less the
// blocked stock and less what other open transfers from the source hold (the document itself
// left out); CanSave 1 when the requested quantity is available.
Recordset hasAvailableOnHand(Connection &conn, const QString &itemId, const QString &source,
                             const QString &target, double requested, qint64 recordNumber);

// sp_Inv_ListPostedTransaction: the transfers posted from the location on the day of
// `postedDate` whose number begins with `search`: Record Number, Reference #, Date, Posted
// Items, Posted By, TargetLocationID.
Recordset listPostedTransactions(Connection &conn, const QString &location,
                                 const QDateTime &postedDate, const QString &search);
// sp_Inv_ListPostedItems: Product Code, Product Description, Quantity Posted, For Retail.
Recordset listPostedItems(Connection &conn, qint64 recordNumber);
// sp_Inv_ReveresedPostedTransaction: undoes a posted transfer in one transaction: the opposite
// movements of every line ("RT" back into the source, "WD" out of the target; converted lines
// by their conversion rows), dated by the server's clock, then status "R". Throws AppError when
// the document is not posted or its locations are not the ones given.
void reversePostedTransaction(Connection &conn, qint64 recordNumber, const QString &userId,
                              const QString &source, const QString &target);

// sp_Inv_Load_WithdrawalDetails: a saved transfer's lines in document order, in the entry
// grid's column order: Code, Description (name and description), Quantity, UnitCost, TotalCost,
// ForRetail, isADS, ExpiryDate, isTrans, isTransKit, AverageCost, OnHand (the source's, as it
// stands now), LotNumber, ItemRemarks. Flags read "Y" or "N".
Recordset loadWithdrawalDetails(Connection &conn, qint64 recordNumber);

// sp_Inv_GetRequestHeader: the header a transfer made from an inventory request or return
// starts with (no row for an unknown number): LocationID, Location, TargetLocationID, TLocation,
// transNum ("NEW", numbered at posting), transdate (the request's), RequestNumber,
// correctionEntry (0).
Recordset requestHeader(Connection &conn, const QString &requestNumber);
// sp_Inv_GetRequestDetails: the request's lines as requested, by item code, in the columns of
// the saved-transfer loader; no conversion, ADS, expiry or lot, the item's average cost and the
// source's on hand.
Recordset requestDetails(Connection &conn, const QString &requestNumber);

// The document pickers list at most this many transfers when no number is typed: the latest,
// which are the ones chosen; an older one is found by its number. A hospital's central supply
// posts a hundred thousand over the years.
constexpr int kIssuedTransferRows = 500;

// sp_Inv_IssuanceList / sp_Inv_IssuanceListByTargetLocation: posted transfers (not correction
// entries) from the source, or to the target, carrying the number (the latest
// kIssuedTransferRows when it is empty), the latest first: Document #, Date, Amount,
// Destination, TargetLocationID, RecordNumber.
Recordset issuanceList(Connection &conn, const QString &location, const QString &documentNumber);
Recordset issuanceListByTargetLocation(Connection &conn, const QString &target,
                                       const QString &documentNumber);
// sp_Inv_IssuanceListDetails(ByTargetLocation): the lines not corrected yet of the latest posted
// transfer of that number, as the list gives it first, or of the transfer with the record
// number when one is given: Product Name, Qty., Amount, Code, Retail. None while a correction
// entry of the number is still open at the source.
Recordset issuanceListDetails(Connection &conn, const QString &location,
                              const QString &documentNumber, qint64 recordNumber = 0);
Recordset issuanceListDetailsByTargetLocation(Connection &conn, const QString &target,
                                              const QString &documentNumber,
                                              qint64 recordNumber = 0);
// sp_Inv_GetZevororozRequestDetails: the lines of an inventory request or return: "!" (marked
// when the location asked to supply it holds less than the quantity), Product Code, Product Name,
// Quantity, Unit Cost, Total, For Retail.
Recordset zevororozRequestDetails(Connection &conn, const QString &documentNumber);

// sp_Inv_Load_WithdrawalCorrection_Header(_byDocNum): posted transfers from the location,
// dated in the range or carrying the number, that still have an uncorrected consumption line:
// RecordNumber, Location, TransDate, TargetLocationID, Target, Lines, TransNum.
Recordset correctionHeaders(Connection &conn, const QDate &start, const QDate &end,
                            const QString &location);
Recordset correctionHeadersByDocNum(Connection &conn, const QString &documentNumber,
                                    const QString &location);
// sp_Inv_Load_WithdrawalCorrection_Details: the document's consumption lines not corrected
// yet: Code, Item Description, Quantity, LineNo.
Recordset correctionDetails(Connection &conn, qint64 recordNumber);

// What a withdrawal correction did to the source's on hand.
struct CorrectionResult {
    double onHandBefore = 0;
    double onHandAfter = 0;
};
// Credits one posted line's quantity back to the source ("WR", dated `when`, or by the server's
// clock once the document is locked when `when` is invalid), and marks that line corrected, in
// one transaction. The target keeps what it received.
// Throws StaleRecordError, with nothing written, when the line is missing or already corrected
// (at another workstation since it was listed); AppError when its document is not posted, or
// when the source's on hand would not move (a count dated after `when` already holds the
// stock).
CorrectionResult correctWithdrawalLine(Connection &conn, qint64 recordNumber, int lineNo,
                                       const QString &employeeCode, const QDateTime &when);

// What the transfer list shows.
struct TransferListFilter {
    QString EmployeeCode;
    // "A" for all inventory types; otherwise only targets of this (empty) type are listed.
    QString typeRights;
    // An exact document number, as typed; empty for all.
    QString search;
    // Client KRZWTF: post mode lists verified transfers, verify mode unverified ones.
    bool verifyFilter = false;
    bool postMode = true;
    bool Switch68 = false;
    // 0 date (newest first), 1 document number, 2 source name, 3 target name; -1 none.
    int sort = 0;
};
// The open transfers from the user's locations: RecordNumber, Location, Destination, TransNum,
// TransDate, LocationId (source), LocationId (target), TargetLocationID, TotalCost and, with
// switch 68, IRDocnum.
Recordset listOpenTransfers(Connection &conn, const TransferListFilter &filter);

// The transfers to the target that carry the document number, earliest first: RecordNumber,
// TransNum, TransDate.
Recordset transfersByNumber(Connection &conn, const QString &documentNumber, const QString &target);
