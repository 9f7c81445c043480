#include "requisitions/requestorders.h"

#include "platform/db/connection.h"

bool requestOrdersOpen(Connection &conn)
{
    return conn.scalar(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM tbInvRequestOrder a WHERE a.isPosted = 1 AND "
                       "COALESCE(a.ReqType, 0) NOT IN (1, 3) AND COALESCE(a.Status, '') NOT IN "
                       "('P', 'D') AND a.Qty > COALESCE((SELECT SUM(d.Qty) FROM tbInvRIVDetails d "
                       "JOIN tbInvRIVHeader h ON h.RecordNumber = d.RecordNumber WHERE d.DocNum = "
                       "a.DocumentNumber AND d.ItemID = a.ItemID AND h.OrderStatus <> 'D'), 0)"),
                   {}, 0)
               .toLongLong() > 0;
}
