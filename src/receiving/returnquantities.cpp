#include "receiving/returnquantities.h"

#include "core/statuschecks.h"
#include "platform/db/connection.h"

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

double returnquantities::received(Connection &conn, const QString &invoiceNumber,
                                  const QString &itemId, const QString &locationId)
{
    return conn
        .scalar(s("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvStockCard WHERE SummaryCode = "
                  "'PU' AND RefNum = :inv AND ItemID = :item AND LocationID = :loc"),
                {{s("inv"), invoiceNumber}, {s("item"), itemId}, {s("loc"), locationId}}, 0)
        .toDouble();
}

double returnquantities::returnedOnOtherReturns(Connection &conn, const QString &invoiceNumber,
                                                const QString &itemId, const QString &locationId,
                                                qint64 recordNumber, bool postedOnly)
{
    return conn
        .scalar(s("SELECT COALESCE(SUM(d.Quantity), 0) FROM tbInvRRHeader h JOIN "
                  "tbInvRRDetails d ON "
                  "d.RecordNumber = h.RecordNumber WHERE h.SummaryCode = 'RS' AND h.DocNum = "
                  ":inv AND h.LocationID = :loc AND d.ItemID = :item AND h.RecordNumber <> :r") +
                    (postedOnly ? s(" AND h.Status = 'P'") : QString()),
                {{s("inv"), invoiceNumber.trimmed()},
                 {s("item"), itemId.trimmed()},
                 {s("loc"), locationId},
                 {s("r"), recordNumber}},
                0)
        .toDouble();
}

QString returnquantities::refusal(Connection &conn, qint64 recordNumber,
                                  const QString &invoiceNumber, const QString &locationId,
                                  bool correction, const QString &creditMemo, bool posting)
{
    // A return's several lines of one item (its lots) go back together.
    for (Recordset rs = conn.query(s("SELECT ItemID, SUM(Quantity) AS Quantity FROM "
                                     "tbInvRRDetails WHERE RecordNumber = :r GROUP BY ItemID "
                                     "ORDER BY ItemID"),
                                   {{s("r"), recordNumber}});
         !rs.isEOF(); rs.MoveNext()) {
        const QString item = rs.text(s("ItemID"));
        const double quantity = std::abs(rs.number(s("Quantity")));
        if (correction) {
            // A correction takes back at most what its credit memo returned, as posted.
            const double returned = GetQuantityPurchasedOrOrdered(
                conn, item, creditMemo.trimmed(), locationId, s("RS"), 1, 1, QString(),
                QString());
            if (quantity > returned + kTolerance)
                return s("Quantity corrected should not be greater than the quantity returned");
        } else {
            const double limit =
                received(conn, invoiceNumber, item, locationId) -
                returnedOnOtherReturns(conn, invoiceNumber, item, locationId, recordNumber, posting);
            if (quantity > limit + kTolerance)
                return s("Quantity returned should not be greater than the quantity purchased.");
        }
    }
    return {};
}
