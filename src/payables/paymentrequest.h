#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// A request for payment as it is stored: tbInvReqPaymentHeader and its invoice lines in
// tbInvReqPaymentDetails. Every function runs on the given connection and throws DbError when
// the database fails.

struct RequestHeader {
    // 0 for a request never saved.
    qint64 RecordNumber = 0;
    QString Payee;
    QString TinNumber;
    // Empty when the amount-due box was left empty.
    std::optional<double> AmountDue;
    QDate DatePrepared;
    QDate DueDate;
    QString SpecialInstructiions;
    QString RequestedBy;
    QString RecommendedBy;
    QString ApprovedBy;
    QString RecievedBy;
    QString RFPNumber;
    QString SupplierID;
    // Empty while open, "P" once posted.
    QString Status;
    // The version loadRequestHeader read: a save over a request changed at another workstation
    // since is refused (StaleRecordError).
    qint64 LoadedVersion = 0;
};

// One invoice line; each document column holds its number and date as the workstation that
// picked it shows them ("RR-7 / 12/11/2026", "RR-7 / 11.12.2026" in German).
struct RequestLine {
    QString Invoice;
    QString RRNumber;
    QString PONumber;
    QString CBPNumber;
    double Amount = 0;
};

// The number a new request gets: the highest stored number read as a whole number, plus one; 1
// for the first request.
qint64 nextRequestNumber(Connection &conn);

// Inserts the header, or updates the stored one while it is open; false, writing nothing, when
// the stored request is posted. Runs inside the caller's transaction.
bool writeRequestHeader(Connection &conn, const RequestHeader &header);
// Adds one line to the request (the lines count from 1), stamped with the saving user.
void addRequestLine(Connection &conn, qint64 recordNumber, int lineNumber, const RequestLine &line,
                    const QString &userId);

enum class RequestSaveOutcome {
    Saved,
    // The stored request was posted meanwhile; a posted request is not changed.
    Posted,
    // A line's receiving report is on another request already (`conflict` names it).
    AlreadyRequested,
    // A line's receiving report is no longer one the invoice list offers (its goods all went
    // back to the supplier meanwhile); `conflict` names it.
    NotPayable,
    // Returns to supplier not posted yet send all of a line's receiving report back, counted
    // together with the posted ones (`conflict`); `openReturn` gives their document numbers
    // ("CM-1, CM-2").
    ReturnOpen,
};
struct RequestSaveResult {
    RequestSaveOutcome outcome = RequestSaveOutcome::Saved;
    // The request's number once saved.
    qint64 RecordNumber = 0;
    // The receiving report text and the number of the request that holds it.
    QString conflict;
    qint64 conflictRequest = 0;
    // The version the save left, for the window's next save.
    qint64 savedVersion = 0;
    QString openReturn;
};
// Writes the header and replaces every line in one transaction, the number of a new request
// taken inside it under a lock on the numbering, so two workstations never store the same
// number and a failure leaves the stored request as it was. `UserID` is written on each line.
// Each line naming one of the supplier's posted receipts is checked again as the invoice list
// selects them, with the receipts' stock locked so that no return posts meanwhile: a receipt
// the list no longer offers refuses the save (NotPayable), and so does one that the open
// returns, with the posted ones, send back in full (ReturnOpen); nothing is written then.
RequestSaveResult saveRequest(Connection &conn, const RequestHeader &header,
                              const QList<RequestLine> &lines, const QString &userId);

// The stored header; nothing when no request has the number.
std::optional<RequestHeader> loadRequestHeader(Connection &conn, qint64 recordNumber);
// The stored lines in the order they were written.
QList<RequestLine> loadRequestLines(Connection &conn, qint64 recordNumber);

// The requests of the list window, by number: "RecordNumber", "Payee", "TinNumber",
// "AmountDue" ("12,345.60"), "SpecialInstructiions", "DatePrepared" (the workstation's date form),
// "Status" and "SupplierID"; the posted ones or the open ones.
Recordset listRequests(Connection &conn, bool posted);

// Status changes of the list window. Each reads the status again inside its transaction and
// writes only when it still holds what the user saw.
enum class RequestStatusOutcome {
    Done,
    // Posted already.
    Posted,
    // No request has that number.
    Missing,
    // A line names one of the supplier's posted receipts that the invoice list no longer
    // offers (its goods all went back to the supplier); nothing was written.
    NotPayable,
    // Returns not posted yet send all of a line's receipt back, counted with the posted ones;
    // nothing was written.
    ReturnOpen,
};
// Posts the request unless a line's receipt can no longer be paid for or the open returns send
// it all back (checked as the save checks it, under the same locks): then `unpayable` names that
// line's receiving report and `openReturns` the returns' document numbers.
RequestStatusOutcome postRequest(Connection &conn, qint64 recordNumber,
                                 QString *unpayable = nullptr, QString *openReturns = nullptr);
// Removes the header and its lines together, unless the request is posted.
RequestStatusOutcome deleteRequest(Connection &conn, qint64 recordNumber);

// The receiving reports a request line may name: the supplier's posted documents of the
// summary code that no request other than `exceptRequest` holds, by receiving date; a receipt
// whose every item went back to the supplier on posted returns is not offered:
// "Invoice #", "Date", "Amount", "R.R. #", "R.R. Date", "RecordNumber" (the receiving report's
// record number), "P.O. #", "P.O. Date". Dates are texts in the workstation's date form, the
// amount the sum of the received lines. A receipt counts as held whichever workstation's form
// the holding line wrote its date in.
Recordset requestableInvoices(Connection &conn, const QString &supplierId,
                              const QString &summaryCode, qint64 exceptRequest = 0);

// The text a request line shows for a document: its number, " / " and its date.
QString documentText(const QString &number, const QString &date);

namespace payables
{
// The windows' message when returns not posted yet (`openReturns`, "CM-1, CM-2") send all of
// the receipt of `rr` back.
QString openReturnsMessage(const QString &rr, const QString &openReturns);
// Whether a line's document text names document `number` of `date`, whichever workstation's
// date form the text was written in (month first, day first or ISO).
bool namesDocument(const QString &text, const QString &number, const QDate &date);
// Whether two document texts name one document: the same number, and dates that may read as
// the same day.
bool sameDocument(const QString &a, const QString &b);
} // namespace payables
