#pragma once

#include <QString>

class Connection;

// What a return to supplier may send back: the window shows these figures when a line is
// picked, and the save and the posting check the stored return against them again. Invoice and
// credit memo numbers are the supplier's own: two suppliers may use the same number, so every
// figure counts the documents of the supplier named.
namespace returnquantities
{

// The quantity of the item that the stock card shows received ("PU") at the location from the
// supplier under the invoice number; 0 for none.
double received(Connection &conn, const QString &invoiceNumber, const QString &supplierId,
                const QString &itemId, const QString &locationId);

// The quantity of the item, in pieces as returns post it, on the supplier's returns naming the
// invoice at the location, saved or posted (with postedOnly, posted), other than the return
// `recordNumber` (corrections count negative); 0 for none.
double returnedOnOtherReturns(Connection &conn, const QString &invoiceNumber,
                              const QString &supplierId, const QString &itemId,
                              const QString &locationId, qint64 recordNumber,
                              bool postedOnly = false);

// The quantity of the item that the supplier's posted returns under the credit memo number took
// back at the location, their corrections netted; 0 for none.
double returnedUnderCreditMemo(Connection &conn, const QString &creditMemo,
                               const QString &supplierId, const QString &itemId,
                               const QString &locationId);

// A payment request of the supplier that names one of its posted receipts of the invoice at
// the location which return `recordNumber` would send back in full, counted with the other
// returns of the invoice (at `posting`, the posted ones; at a save, the saved ones too, since
// each may be posted yet, a saved correction giving nothing back until it is): a posted request
// first (it was paid), else the lowest open one; an empty number for none.
struct PayingRequest {
    QString number;
    bool posted = false;
};
PayingRequest requestPayingFor(Connection &conn, qint64 recordNumber, const QString &invoiceNumber,
                               const QString &supplierId, const QString &locationId, bool posting);

// The window's message when an item of the stored lines of return `recordNumber` (to the
// supplier, naming the invoice, at the location; a correction names the credit memo it corrects)
// goes back in more than it may: a return more than its invoice received less what the other
// returns of the invoice take (at a save, saved or posted, as the window counts them; at
// `posting`, those posted, so that a return left unposted never holds back one that goes), a
// correction more than its credit memo returned; or, a return sending back all of a receipt
// that a payment request, open or posted, asks to pay, counted with the other returns as the
// quantities are (requestPayingFor), a message naming the
// request; empty when every item fits. Call it under the
// locks of the return's items (lockReportItems), so that what another workstation saved or
// posted meanwhile counts.
QString refusal(Connection &conn, qint64 recordNumber, const QString &invoiceNumber,
                const QString &supplierId, const QString &locationId, bool correction,
                const QString &creditMemo, bool posting);

} // namespace returnquantities
