/*
 * Looks up receiving documents and lot numbers with bound queries, and publishes the payables
 * procedures under their stored procedure names. registerPayablesProcedures has to run before a
 * caller asks for one of those names. A registered handler turns the call's named inputs into
 * typed values and passes them, on the call's own connection, to lotNumbers here or to the
 * functions of paymentrequest.h, so the rules for requests stay there. The two receiving document
 * lookups are not registered and are reached as plain C++ functions.
 */
#include "payables/procedures.h"

#include "core/numbers.h"
#include "payables/paymentrequest.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

// Both typed values are trimmed before they are bound, so stray blanks around them do not lose the
// match, while the summary code is compared as given. Without a match the result still has its two
// columns and no rows.
Recordset receivingDocumentsOfInvoice(Connection &conn, const QString &transNum,
                                      const QString &supplierId, const QString &summaryCode)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT RRNumber, RecordNumber FROM tbInvRRHeader WHERE TransNum = :num "
                       "AND SupplierID = :supplier AND SummaryCode = :code "
                       "ORDER BY RecordNumber"),
        {{QStringLiteral("num"), transNum.trimmed()},
         {QStringLiteral("supplier"), supplierId.trimmed()},
         {QStringLiteral("code"), summaryCode}});
    Recordset out({QStringLiteral("RRNumber"), QStringLiteral("RecordNumber")});
    // Positions 0 and 1 follow the SELECT's column order, so the two must change together. RR
    // number "15" of record 42 becomes "15", 100 blanks and "42" in the first column, with 42
    // alone in the second.
    for (const QVariantList &row : rs.rows()) {
        // A report not numbered yet still yields its record number.
        out.appendRow({row.at(0).toString() + QString(100, QLatin1Char(' ')) +
                           QString::number(row.at(1).toLongLong()),
                       row.at(1).toLongLong()});
    }
    return out;
}

// Where several documents share both numbers, MIN settles on the lowest record number. Without a
// match MIN still gives one row holding NULL, which ends as 0 here.
qint64 receivingDocumentByRRNumber(Connection &conn, const QString &transNum,
                                   const QString &rrNumber)
{
    return conn
        .scalar(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRRHeader "
                               "WHERE TransNum = :num AND RRNumber = :rr"),
                {{QStringLiteral("num"), transNum.trimmed()},
                 {QStringLiteral("rr"), rrNumber.trimmed()}},
                0)
        .toLongLong();
}

// The location and summary code stand on the header and the lot on its lines, hence the join.
// DISTINCT folds a lot received on several 'PU' documents into one row, and lines with an empty
// lot are left out. The quoted alias keeps the column's spelling on databases that fold unquoted
// names.
Recordset lotNumbers(Connection &conn, const QString &itemId, const QString &locationId)
{
    return conn.query(
        QStringLiteral("SELECT DISTINCT d.LotNumber AS \"LotNumber\" FROM tbInvRRDetails d "
                       "JOIN tbInvRRHeader h ON h.RecordNumber = d.RecordNumber "
                       "WHERE d.ItemID = :item AND h.LocationID = :loc "
                       "AND h.SummaryCode = 'PU' AND d.LotNumber <> '' ORDER BY d.LotNumber"),
        {{QStringLiteral("item"), itemId.trimmed()},
         {QStringLiteral("loc"), locationId.trimmed()}});
}

// The handlers capture nothing and work through the call they are given, so they stay valid after
// this function returns. An input name must be spelled alike in the parameter list and in the
// handler that reads it.
void registerPayablesProcedures()
{
    // sp_Inv_InsertUpdate_RequestPaymentHeader: adds the header, or rewrites an open one.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_InsertUpdate_RequestPaymentHeader"),
        {QStringLiteral("@RecordNumber"), QStringLiteral("@Payee"), QStringLiteral("@TinNumber"),
         QStringLiteral("@AmountDue"), QStringLiteral("@DatePrepared"), QStringLiteral("@DueDate"),
         QStringLiteral("@SpecialInstructions"), QStringLiteral("@RequestedBy"),
         QStringLiteral("@RecommendedBy"), QStringLiteral("@ApprovedBy"),
         QStringLiteral("@ReceivedBy"), QStringLiteral("@RFPNumber"),
         QStringLiteral("@SupplierID")},
        [](ProcedureCall &call) {
            // Status and LoadedVersion keep their defaults, as no parameter carries them.
            RequestHeader h;
            h.RecordNumber = qint64(NumVal(call.input(QStringLiteral("@RecordNumber"))));
            h.Payee = call.text(QStringLiteral("@Payee"));
            h.TinNumber = call.text(QStringLiteral("@TinNumber"));
            // A blank amount leaves AmountDue without a value, which is not the same as 0: " "
            // stays unset, "0" becomes 0.
            if (!call.text(QStringLiteral("@AmountDue")).trimmed().isEmpty())
                h.AmountDue = NumVal(call.input(QStringLiteral("@AmountDue")));
            h.DatePrepared = call.input(QStringLiteral("@DatePrepared")).toDate();
            h.DueDate = call.input(QStringLiteral("@DueDate")).toDate();
            // The struct's spelling differs from the parameter's here and at RecievedBy, so a
            // search for one name does not find the other.
            h.SpecialInstructiions = call.text(QStringLiteral("@SpecialInstructions"));
            h.RequestedBy = call.text(QStringLiteral("@RequestedBy"));
            h.RecommendedBy = call.text(QStringLiteral("@RecommendedBy"));
            h.ApprovedBy = call.text(QStringLiteral("@ApprovedBy"));
            h.RecievedBy = call.text(QStringLiteral("@ReceivedBy"));
            h.RFPNumber = call.text(QStringLiteral("@RFPNumber"));
            h.SupplierID = call.text(QStringLiteral("@SupplierID"));
            writeRequestHeader(call.conn, h);
            return Recordset();
        });
    // sp_Inv_InsertUpdate_RequestPaymentDetails: adds one line after the request's last.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_InsertUpdate_RequestPaymentDetails"),
        {QStringLiteral("@RecordNumber"), QStringLiteral("@Invoice"), QStringLiteral("@RRNumber"),
         QStringLiteral("@PONumber"), QStringLiteral("@CBPNumber"), QStringLiteral("@Amount"),
         QStringLiteral("@UserID")},
        [](ProcedureCall &call) {
            const qint64 number = qint64(NumVal(call.input(QStringLiteral("@RecordNumber"))));
            const int last =
                call.conn
                    .scalar(QStringLiteral("SELECT MAX(LineNumber) FROM tbInvReqPaymentDetails "
                                           "WHERE RecordNumber = :record"),
                            {{QStringLiteral("record"), QString::number(number)}}, 0)
                    .toInt();
            // The braces fill RequestLine by position: Invoice, RRNumber, PONumber, CBPNumber,
            // Amount. Reordering the struct's text members would still compile and put the texts
            // into the wrong columns.
            addRequestLine(
                call.conn, number, last + 1,
                {call.text(QStringLiteral("@Invoice")), call.text(QStringLiteral("@RRNumber")),
                 call.text(QStringLiteral("@PONumber")), call.text(QStringLiteral("@CBPNumber")),
                 NumVal(call.input(QStringLiteral("@Amount")))},
                call.text(QStringLiteral("@UserID")));
            return Recordset();
        });
    // sp_Inv_LoadRequestPaymentHeader / ...Posted: the open and the posted requests.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadRequestPaymentHeader"), {},
                           [](ProcedureCall &call) { return listRequests(call.conn, false); });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_LoadRequestPaymentHeaderPosted"), {},
                           [](ProcedureCall &call) { return listRequests(call.conn, true); });
    // sp_inv_ReqPayment_Invoice: the supplier's posted receiving reports that no other request
    // for payment holds yet, in the invoice picker's eight columns.
    ProcedureRegistry::add(QStringLiteral("sp_inv_ReqPayment_Invoice"),
                           {QStringLiteral("@SupplierID"), QStringLiteral("@SummaryCode"),
                            QStringLiteral("@RecordNumber")},
                           [](ProcedureCall &call) {
                               // A call without a summary code gets "PU". Record number 0 stands
                               // for a request not saved yet: stored numbers start at 1, so no
                               // request is then left out of the check for receipts already held.
                               return requestableInvoices(
                                   call.conn, call.text(QStringLiteral("@SupplierID")),
                                   call.text(QStringLiteral("@SummaryCode"), QStringLiteral("PU")),
                                   qint64(NumVal(call.input(QStringLiteral("@RecordNumber")))));
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_Get_LotNumber"),
                           {QStringLiteral("@ItemID"), QStringLiteral("@LocationID")},
                           [](ProcedureCall &call) {
                               return lotNumbers(call.conn, call.text(QStringLiteral("@ItemID")),
                                                 call.text(QStringLiteral("@LocationID")));
                           });
}
