#pragma once

#include <QString>

class Connection;

// What a return to supplier may send back: the window shows these figures when a line is
// picked, and the save and the posting check the stored return against them again.
namespace returnquantities
{

// The quantity of the item that the stock card shows received ("PU") at the location under
// the invoice number; 0 for none.
double received(Connection &conn, const QString &invoiceNumber, const QString &itemId,
                const QString &locationId);

// The quantity of the item, in pieces as returns post it, on the returns naming the invoice at
// the location, saved or posted (with postedOnly, posted), other than the return
// `recordNumber` (corrections count negative); 0 for none.
double returnedOnOtherReturns(Connection &conn, const QString &invoiceNumber,
                              const QString &itemId, const QString &locationId,
                              qint64 recordNumber, bool postedOnly = false);

// The window's message when an item of the stored lines of return `recordNumber` (naming the
// invoice, at the location; a correction names the credit memo it corrects) goes back in more than
// it may: a return more than its invoice received less what the other returns of the invoice
// take (at a save, saved or posted, as the window counts them; at `posting`, those posted, so
// that a return left unposted never holds back one that goes), a correction more than its
// credit memo returned; empty when every item fits. Call it
// under the locks of the return's items (lockReportItems), so that what another workstation
// saved or posted meanwhile counts.
QString refusal(Connection &conn, qint64 recordNumber, const QString &invoiceNumber,
                const QString &locationId, bool correction, const QString &creditMemo,
                bool posting);

} // namespace returnquantities
