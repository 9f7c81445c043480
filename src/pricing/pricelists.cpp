/*
 * Builds a price list in a work table and reads it back for one session. fillPriceList must run
 * first under a session key; priceListRows then returns what was stored for that key, so later
 * stock or price changes do not show until the next fill.
 */
#include "pricing/pricelists.h"

#include "platform/base/clock.h"
#include "platform/db/connection.h"

void fillPriceList(Connection &conn, const QString &locationId, const QString &sessionKey)
{
    const Params p{{QStringLiteral("session"), sessionKey},
                   {QStringLiteral("location"), locationId}};
    // Deleting and refilling commit together. The stale test compares keys as text: on 15 March
    // 2024 the limit is "20240308", so a key starting with 20240307 goes and one starting with
    // 20240308 stays.
    Transaction tx(conn);
    // Rows of runs that started over a week ago and did not end normally go too.
    conn.execute(QStringLiteral("DELETE FROM tbInvRptPriceList WHERE SessionID = :session OR "
                                "(SessionID < :stale AND SessionID <> :session)"),
                 {{QStringLiteral("session"), sessionKey},
                  {QStringLiteral("stale"),
                   Clock::today().addDays(-7).toString(QStringLiteral("yyyyMMdd"))}});
    // An item without a master row still gets its line, but with null list cost and packing, which
    // are not defaulted.
    conn.execute(
        QStringLiteral(
            "INSERT INTO tbInvRptPriceList (SessionID, ItemID, ItemName, ItemDesc, OnHand, "
            "PriceOut, PriceIn, ItemClassification, Listcost, MarkupIn, MarkupOut, Packing) "
            "SELECT :session, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
            "COALESCE(A.OnHand, 0), COALESCE(A.SellingPriceOut, 0), COALESCE(A.SellingPriceIn, "
            "0), COALESCE(C.ItemClassificationName, ''), B.ListCost, A.Markup_In, A.Markup_Out, "
            "B.Packing FROM tbInvent A LEFT JOIN tbInvMaster B ON A.ItemID = B.ItemID LEFT JOIN "
            "tbInvClassification C ON B.ItemClassificationID = C.ItemClassificationID WHERE "
            "A.LocationID = :location AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)"),
        p);
    tx.commit();
}

Recordset priceListRows(Connection &conn, const QString &order, const QString &sessionKey)
{
    // Any order other than "C" sorts by name. ItemID settles equal names.
    return conn.query(QStringLiteral("SELECT ItemID, ItemName, ItemDesc, OnHand, PriceIn, "
                                     "PriceOut, ItemClassification, Listcost, MarkupIn, "
                                     "MarkupOut, Packing FROM tbInvRptPriceList WHERE SessionID "
                                     "= :session ORDER BY ") +
                          (order == QLatin1String("C")
                               ? QStringLiteral("ItemClassification, ItemName, ItemID")
                               : QStringLiteral("ItemName, ItemID")),
                      {{QStringLiteral("session"), sessionKey}});
}
