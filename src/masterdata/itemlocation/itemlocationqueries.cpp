/*
 * Builds and runs the SELECT statements behind an item's entry at a location: the item list,
 * single facts about an item or its row at a location, and the cabinet choices. The item list is
 * asked for in two ways, whole or row by row, and both take their text and bound values from
 * locationItemStatement, so they cannot drift apart. The functions keep no state between calls and
 * write nothing. Where a missing row must be told from an empty value, the answer is an optional:
 * nullopt for no row, while a NULL inside a row reads as 0, false or empty text.
 */
#include "masterdata/itemlocation/itemlocationqueries.h"

#include "core/namesearch.h"
#include "masterdata/itemlocation/entryrules.h"
#include "platform/db/connection.h"

namespace
{

// The statement text with the values for its placeholders. They are built side by side, because
// which placeholders the text holds depends on the sorting and on the search text.
struct ListStatement {
    QString sql;
    Params params;
};

// Joins the pieces in the order SQL needs: the fixed part up to the location condition, one search
// condition chosen by the sorting, the status condition, then ORDER BY. Each condition starts with
// AND and ends in a blank, so a new one can be put in before the ORDER BY without touching its
// neighbours.
ListStatement locationItemStatement(Connection &conn, const LocationListFilter &filter)
{
    // An item without a supplier or classification still gets past the LEFT JOINs, while one
    // missing from tbInvMaster is dropped by the inner join. The last order date is matched by
    // item alone, so it is the same whichever location is listed.
    QString sql = QStringLiteral(
        "SELECT A.ItemID AS \"Code\", D.ItemName AS \"Product Name\", D.BrandName AS "
        "\"BrandName\", D.ItemDesc AS \"Description\", B.SupplierName AS \"Supplier\", "
        "A.Markup_In AS \"In-Patient Markup\", A.Markup_Out AS \"Out-Patient Markup\", "
        "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Status\", "
        "D.Packing AS \"Packing\", D.ListCost AS \"List Cost\", "
        "C.ItemClassificationName AS \"ItemClassificationName\", "
        "CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Active Master\", "
        "COALESCE(A.MinStockLevel, 0) AS \"StockLevel\", COALESCE(A.OnHand, 0) AS \"OnHand\", "
        "(SELECT MAX(Y.OrderDate) FROM tbInvPODetails X JOIN tbInvPOHeader Y "
        "ON X.RecordNumber = Y.RecordNumber WHERE X.ItemID = A.ItemID) AS \"LastOrderDate\" "
        "FROM tbInvent A JOIN tbInvMaster D ON A.ItemID = D.ItemID "
        "LEFT JOIN tbInvSupplier B ON D.SupplierID = B.SupplierID "
        "LEFT JOIN tbInvClassification C ON D.ItemClassificationID = C.ItemClassificationID "
        "WHERE A.LocationID = :location ");
    Params params{{QStringLiteral("location"), filter.locationId}};
    const QString text = filter.searchText.trimmed();
    switch (filter.sorting) {
    case 1:
        // The brackets keep the alternatives together: AND binds tighter than OR, so without them
        // a match on the brand would bring in rows of other locations. The two name conditions
        // bind under different names, so neither replaces the other's value in params.
        sql += QStringLiteral("AND (%1 OR %2")
                   .arg(namesearch::beginsWith(conn, QStringLiteral("D.ItemName"),
                                               QStringLiteral("name"), text, params),
                        namesearch::beginsWith(conn, QStringLiteral("D.BrandName"),
                                               QStringLiteral("brand"), text, params));
        // A number may be an item code too.
        if (isNumericText(text)) {
            // The code must match as a whole here: typing 12 finds item 12, but not item 123 by
            // its code.
            sql += QStringLiteral(" OR D.ItemID = :code");
            params.insert(QStringLiteral("code"), text);
        }
        sql += QStringLiteral(") ");
        break;
    case 2:
        sql += QStringLiteral("AND %1 ").arg(namesearch::beginsWith(
            conn, QStringLiteral("B.SupplierName"), QStringLiteral("name"), text, params));
        break;
    case 3:
        params.insert(QStringLiteral("prefix"), prefixPattern(conn, text));
        sql += QStringLiteral("AND %1 ").arg(prefixCondition(
            conn, QStringLiteral("C.ItemClassificationName"), QStringLiteral("prefix")));
        break;
    // Taken for 0 and for a value outside 1 to 3. Codes are matched by their beginning, so 12
    // finds both 12 and 123.
    default:
        params.insert(QStringLiteral("prefix"), prefixPattern(conn, text));
        sql += QStringLiteral("AND %1 ").arg(
            prefixCondition(conn, QStringLiteral("D.ItemID"), QStringLiteral("prefix")));
        break;
    }
    // In SQL a comparison of NULL with 1 is not true, so rows without a status need the IS NULL
    // test to be listed. The Status column makes the same split and shows them as Active.
    sql += filter.inactive ? QStringLiteral("AND A.ItemStatus = 1 ")
                           : QStringLiteral("AND (A.ItemStatus <> 1 OR A.ItemStatus IS NULL) ");
    switch (filter.sorting) {
    case 1:
        sql += QStringLiteral("ORDER BY D.ItemName, D.ItemDesc");
        break;
    case 2:
        sql += QStringLiteral("ORDER BY B.SupplierName, D.ItemName, D.ItemDesc");
        break;
    case 3:
        sql += QStringLiteral("ORDER BY C.ItemClassificationName, D.ItemName, D.ItemDesc");
        break;
    default:
        // Shorter codes first puts numeric codes in numeric order without a cast, which a
        // lettered code would make fail.
        sql += QStringLiteral("ORDER BY LENGTH(A.ItemID), A.ItemID");
        break;
    }
    return {sql, params};
}

} // namespace

namespace ItemLocation
{

Recordset locationItemList(Connection &conn, const LocationListFilter &filter)
{
    const ListStatement s = locationItemStatement(conn, filter);
    return conn.query(s.sql, s.params);
}

// The callback gets the query itself, standing on the current row, so it has to take what it needs
// before it returns.
void forEachLocationItem(Connection &conn, const LocationListFilter &filter,
                         const std::function<void(const QSqlQuery &)> &row)
{
    const ListStatement s = locationItemStatement(conn, filter);
    conn.forEachRow(s.sql, s.params, row);
}

// saveLocationEntry decides between inserting and updating by this answer, and asks it inside its
// transaction.
bool itemAtLocation(Connection &conn, const QString &locationId, const QString &itemId)
{
    return !conn.query(QStringLiteral("SELECT ItemID FROM tbInvent WHERE LocationID = :location "
                                      "AND ItemID = :item"),
                       {{QStringLiteral("location"), locationId}, {QStringLiteral("item"), itemId}})
                .isEOF();
}

std::optional<double> stockCostAtLocation(Connection &conn, const QString &locationId,
                                          const QString &itemId)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(AverageCost, 0) AS Cost FROM vwInvStockCost WHERE "
                       "LocationID = :location AND ItemID = :item"),
        {{QStringLiteral("location"), locationId}, {QStringLiteral("item"), itemId}});
    // No row gives nullopt, while a row whose average is NULL gives 0; a caller that treats the
    // two alike loses that difference.
    if (rs.isEOF())
        return std::nullopt;
    return rs.number(QStringLiteral("Cost"));
}

// The column alias is the same for whatever key is asked, so it says nothing about which switch
// was read.
std::optional<bool> storedSwitch(Connection &conn, const QString &key)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT COALESCE(KeyValue, 0) AS \"VATINOUT\" FROM tbInvSwitch "
                                  "WHERE IDKey = :key"),
                   {{QStringLiteral("key"), key}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.flag(QStringLiteral("VATINOUT"));
}

// The LEFT JOIN keeps the item's row when its cabinet line is not set or no longer exists; the
// line name is then empty text.
Recordset entryExtras(Connection &conn, const QString &locationId, const QString &itemId)
{
    return conn.query(
        QStringLiteral(
            "SELECT COALESCE(A.PPMP, 0) AS \"PPMP\", COALESCE(A.ExpiredQty, 0) AS \"ExpiredQty\", "
            "COALESCE(A.DamagedQty, 0) AS \"DamagedQty\", "
            "COALESCE(A.ReservedQty, 0) AS \"ReservedQty\", COALESCE(A.Remarks, '') AS "
            "\"Remarks\", COALESCE(A.VAMarkupIn, 0) AS \"VAMarkUpIn\", "
            "COALESCE(A.VAMarkupOut, 0) AS \"VAMarkUpOut\", "
            "COALESCE(A.VAMarkupInPrice, 0) AS \"VAMarkUpInPrice\", "
            "COALESCE(A.VAMarkupOutPrice, 0) AS \"VAMarkUpOutPrice\", "
            "COALESCE(A.HMOMarkupIn, 0) AS \"HMOMarkUpIn\", "
            "COALESCE(A.HMOMarkupOut, 0) AS \"HMOMarkUpOut\", "
            "COALESCE(A.HMOMarkupInPrice, 0) AS \"HMOMarkUpInPrice\", "
            "COALESCE(A.HMOMarkupOutPrice, 0) AS \"HMOMarkUpOutPrice\", "
            "COALESCE(A.CabinetID, '') AS \"CabinetID\", "
            "COALESCE(A.CabinetLineID, '') AS \"CabinetLineID\", "
            "COALESCE(L.CabinetLineName, '') AS \"CabinetLineName\", "
            "COALESCE(A.isConvenience, 0) AS \"isConvenience\" FROM tbInvent A "
            "LEFT JOIN tbInvCabinet_Line L ON L.Code = A.CabinetLineID "
            "WHERE A.LocationID = :location AND A.ItemID = :item"),
        {{QStringLiteral("location"), locationId}, {QStringLiteral("item"), itemId}});
}

std::optional<std::pair<double, double>> itemPriceLimits(Connection &conn, const QString &itemId)
{
    const Recordset rs = conn.query(QStringLiteral("SELECT COALESCE(MRP, 0) AS \"MRP\", "
                                                   "COALESCE(MWP, 0) AS \"MWP\" FROM tbInvMaster "
                                                   "WHERE ItemID = :item"),
                                    {{QStringLiteral("item"), itemId}});
    if (rs.isEOF())
        return std::nullopt;
    // MRP comes first and MWP second. The save's price limit reads the pair by position, so the
    // order must stay.
    return std::pair{rs.number(QStringLiteral("MRP")), rs.number(QStringLiteral("MWP"))};
}

std::optional<QString> itemName(Connection &conn, const QString &itemId)
{
    const Recordset rs = conn.query(QStringLiteral("SELECT COALESCE(ItemName, '') AS \"Name\" "
                                                   "FROM tbInvMaster WHERE ItemID = :item"),
                                    {{QStringLiteral("item"), itemId}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(QStringLiteral("Name"));
}

// Takes the item before the location, the reverse of the other functions here. Both are QString,
// so swapped arguments compile and simply find nothing or the wrong row. An item without a cabinet
// gives no joined row, hence the empty default.
QString cabinetNameOfItem(Connection &conn, const QString &itemId, const QString &locationId)
{
    return conn
        .scalar(QStringLiteral("SELECT C.CabinetName FROM tbInvent A JOIN tbInvCabinet C "
                               "ON C.CabinetID = A.CabinetID WHERE A.ItemID = :item AND "
                               "A.LocationID = :location"),
                {{QStringLiteral("item"), itemId}, {QStringLiteral("location"), locationId}},
                QString())
        .toString();
}

// saveLocationEntry reads the code back as the last ten characters, trimmed: for code 12 these are
// eight blanks and 12. The cast to ten characters and the run of blanks must therefore stay in
// step with that cut.
Recordset activeCabinets(Connection &conn)
{
    // The code rides at the end of the shown text, out of sight behind the blanks; the save
    // takes it from there.
    return conn.query(QStringLiteral(
        "SELECT COALESCE(CabinetName, '') || '                                                  ' "
        "|| CAST(CabinetID AS VARCHAR(10)) AS \"CabinetName\", CabinetID AS \"CabinetID\" "
        "FROM tbInvCabinet WHERE Status = 'A' ORDER BY CabinetName"));
}

Recordset activeCabinetLines(Connection &conn, const QString &nameStart)
{
    Params params;
    // Must run before the query: it returns the condition and also puts the value for it into
    // params.
    const QString name =
        namesearch::beginsWith(conn, QStringLiteral("CabinetLineName"), QStringLiteral("prefix"),
                               nameStart.trimmed(), params);
    return conn.query(
        QStringLiteral("SELECT Code AS \"Code\", CabinetLineName AS \"CabinetLineName\" "
                       "FROM tbInvCabinet_Line WHERE Status = 'A' AND %1 "
                       "ORDER BY CabinetLineName")
            .arg(name),
        params);
}

} // namespace ItemLocation
