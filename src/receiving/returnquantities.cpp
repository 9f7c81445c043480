/*
 * Adds up what came in and what went back under a supplier's invoice, and turns the sums into a
 * message or an empty text for a return about to be saved or posted. refusal drives the rest: it
 * sums the stored lines per item and holds each sum against the stock card less the other returns
 * or, for a correction, against the credit memo. A return that passes goes on to requestPayingFor,
 * which looks for a payment request on a receipt that would be emptied. The functions keep no
 * state and only read the database, so an answer holds just as long as the caller's locks do.
 */
#include "receiving/returnquantities.h"

#include "platform/db/connection.h"
#include "receiving/documenttext.h"
#include "receiving/invoicelist.h"

#include <QStringList>

#include <cmath>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Quantities are stored with four decimals.
constexpr double kTolerance = 0.00005;

} // namespace

// SUM over no rows is null in SQL, so COALESCE makes it 0 for an invoice without a matching card
// row. The other two sums rely on the same.
double returnquantities::received(Connection &conn, const QString &invoiceNumber,
                                  const QString &supplierId, const QString &itemId,
                                  const QString &locationId)
{
    // A receipt's card row names its supplier.
    return conn
        .scalar(s("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE SummaryCode = "
                  "'PU' AND RefNum = :inv AND ItemID = :item AND LocationID = :loc AND "
                  "TargetLocationID = :sup"),
                {{s("inv"), invoiceNumber},
                 {s("item"), itemId},
                 {s("loc"), locationId},
                 {s("sup"), supplierId.trimmed()}},
                0)
        .toDouble();
}

// The return's own record is left out because refusal compares its stored lines with what the
// others leave. With 10 received, 4 on other returns and 6 on this one, the limit is 6 and it
// passes; counted in, it would bring the limit down to 0 and refuse itself.
double returnquantities::returnedOnOtherReturns(Connection &conn, const QString &invoiceNumber,
                                                const QString &supplierId, const QString &itemId,
                                                const QString &locationId, qint64 recordNumber,
                                                bool postedOnly)
{
    return conn
        .scalar(s("SELECT COALESCE(SUM(d.Quantity), 0) FROM tbInvRRHeader h JOIN "
                  "tbInvRRDetails d ON "
                  "d.RecordNumber = h.RecordNumber WHERE h.SummaryCode = 'RS' AND h.DocNum = "
                  ":inv AND h.SupplierID = :sup AND h.LocationID = :loc AND d.ItemID = :item AND "
                  "h.RecordNumber <> :r") +
                    (postedOnly ? s(" AND h.Status = 'P'") : QString()),
                {{s("inv"), invoiceNumber.trimmed()},
                 {s("sup"), supplierId.trimmed()},
                 {s("item"), itemId.trimmed()},
                 {s("loc"), locationId},
                 {s("r"), recordNumber}},
                0)
        .toDouble();
}

double returnquantities::returnedUnderCreditMemo(Connection &conn, const QString &creditMemo,
                                                 const QString &supplierId, const QString &itemId,
                                                 const QString &locationId)
{
    // Only posted records count here, so a correction that is merely saved changes nothing yet. A
    // memo that returned 8 and has a posted correction of -3 leaves 5 to correct.
    return conn
        .scalar(s("SELECT COALESCE(SUM(d.Quantity), 0) FROM tbInvRRHeader h JOIN "
                  "tbInvRRDetails d ON d.RecordNumber = h.RecordNumber WHERE h.SummaryCode = "
                  "'RS' AND h.Status = 'P' AND h.TransNum = :cm AND h.SupplierID = :sup AND "
                  "h.LocationID = :loc AND d.ItemID = :item"),
                {{s("cm"), creditMemo.trimmed()},
                 {s("sup"), supplierId.trimmed()},
                 {s("item"), itemId.trimmed()},
                 {s("loc"), locationId}},
                0)
        .toDouble();
}

// Works in two steps: the outer query finds the posted receipts of the invoice with nothing left
// after the returns, the inner one reads the request lines naming each of them. The best match is
// kept across all receipts, so one request is named even when several hold the invoice.
returnquantities::PayingRequest
returnquantities::requestPayingFor(Connection &conn, qint64 recordNumber,
                                   const QString &invoiceNumber, const QString &supplierId,
                                   const QString &locationId, bool posting)
{
    const QString supplier = supplierId.trimmed();
    Params p{{s("inv"), invoiceNumber.trimmed()}, {s("sup"), supplier}, {s("loc"), locationId}};
    // Only the condition used at posting names :ret; the one for saved returns is built without a
    // parameter, so the value is bound just when the text needs it.
    if (posting)
        p.insert(s("ret"), recordNumber);
    PayingRequest holding;
    for (Recordset rs = conn.query(
             s("SELECT h.RRNumber, h.TransDate FROM tbInvRRHeader h WHERE h.SummaryCode = 'PU' "
               "AND h.Status = 'P' AND COALESCE(h.CorrectionEntry, 0) = 0 AND h.TransNum = :inv "
               "AND h.SupplierID = :sup AND h.LocationID = :loc AND NOT ") +
                 (posting ? Receiving::receiptNotAllReturned(s(":ret"))
                          : Receiving::receiptNotAllReturnedOnSavedReturns()),
             p);
         !rs.isEOF(); rs.MoveNext()) {
        // The LIKE pattern only narrows the search to lines that start with this number and a
        // slash: for number 120 it finds "120 / " and whatever follows, but not "1200 / ".
        // documenttext::names then decides, with the day of the receipt.
        const QString number = rs.text(s("RRNumber")).trimmed();
        const QDate date = rs.dateTime(s("TransDate")).date();
        // A line names its receipt as the invoice picker of the workstation that picked it
        // wrote it, so the date is compared as a day, not as a text.
        const Recordset lines = conn.query(
            s("SELECT r.RecordNumber, d.RRNumber, r.Status FROM tbInvReqPaymentDetails d JOIN "
              "tbInvReqPaymentHeader r ON r.RecordNumber = d.RecordNumber WHERE (d.RRNumber = "
              ":rr OR d.RRNumber LIKE :same ESCAPE '\\') AND r.SupplierID = :sup"),
            {{s("rr"), number},
             {s("same"), sqllike::literal(number) + s(" / %")},
             {s("sup"), supplier}});
        // A posted request is named before an open one: it cannot be taken off.
        for (const QVariantList &line : lines.rows()) {
            const qint64 request = line.at(0).toLongLong();
            const bool posted = line.at(2).toString().trimmed() == QLatin1String("P");
            // A posted request replaces an open one, and between equals the lower number wins.
            // Open 12, posted 30, posted 25 and open 7, met in that order, leave 25.
            if (documenttext::names(line.at(1).toString(), number, date) &&
                (holding.number.isEmpty() || posted > holding.posted ||
                 (posted == holding.posted && request < holding.number.toLongLong())))
                holding = {QString::number(request), posted};
        }
    }
    return holding;
}

QString returnquantities::refusal(Connection &conn, qint64 recordNumber,
                                  const QString &invoiceNumber, const QString &supplierId,
                                  const QString &locationId, bool correction,
                                  const QString &creditMemo, bool posting)
{
    // A return's several lines of one item (its lots) go back together.
    for (Recordset rs = conn.query(s("SELECT ItemID, SUM(Quantity) AS Quantity FROM "
                                     "tbInvRRDetails WHERE RecordNumber = :r GROUP BY ItemID "
                                     "ORDER BY ItemID"),
                                   {{s("r"), recordNumber}});
         !rs.isEOF(); rs.MoveNext()) {
        const QString item = rs.text(s("ItemID"));
        // A correction's lines are stored negative, so the size is compared: -3 counts as 3 taken
        // back.
        const double quantity = std::abs(rs.number(s("Quantity")));
        if (correction) {
            // A correction takes back at most what its credit memo returned, as posted.
            if (quantity > returnedUnderCreditMemo(conn, creditMemo, supplierId, item, locationId) +
                               kTolerance)
                return s("Quantity corrected should not be greater than the quantity returned");
        } else {
            // With 10 received, 4 on another posted return and 3 on one only saved, a save may
            // send back 3 and a posting 6.
            const double limit = received(conn, invoiceNumber, supplierId, item, locationId) -
                                 returnedOnOtherReturns(conn, invoiceNumber, supplierId, item,
                                                        locationId, recordNumber, posting);
            // The tolerance is half the smallest step stored, so rounding noise in the sums passes
            // while a real excess does not: against a limit of 6, 6.0001 is refused.
            if (quantity > limit + kTolerance)
                return s("Quantity returned should not be greater than the quantity purchased.");
        }
    }
    // A correction undoes a return and so cannot empty a receipt; the payment requests need no
    // look.
    if (correction)
        return {};
    // Finance must not be asked to pay, nor have paid, for goods that all went back.
    const PayingRequest request =
        requestPayingFor(conn, recordNumber, invoiceNumber, supplierId, locationId, posting);
    if (request.number.isEmpty())
        return {};
    if (request.posted)
        return s("Invoice %1 is on payment request %2, which is posted. Its goods cannot all be "
                 "returned.")
            .arg(invoiceNumber.trimmed(), request.number);
    return s("Invoice %1 is on payment request %2, which is not posted yet. Take the invoice "
             "off the request before returning all its goods.")
        .arg(invoiceNumber.trimmed(), request.number);
}
