/*
 * Builds and runs the item master list, a single SELECT whose conditions, order and row limit
 * depend on an ItemListFilter. The two registered procedures only translate their named parameters
 * into such a filter and hand it to itemMasterList, so callers by name and C++ callers get the
 * same columns and rules. registerItemsProcedures has to run before either procedure can be found
 * by name.
 */
#include "masterdata/items/procedures.h"

#include "core/namesearch.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

ItemListQuery itemMasterListQuery(const Connection &conn, const ItemListFilter &filter)
{
    // The left joins keep items that have no generic, supplier or classification; those columns
    // are then NULL. WHERE 1 = 1 lets each filter below append its own AND, whichever come first.
    QString sql = QStringLiteral(
        "SELECT M.ItemID AS \"Code\", M.BrandName AS \"BrandName\", "
        "G.GenericName AS \"Generic Name\", M.ItemName AS \"Product Name\", "
        "M.ItemDesc AS \"Description\", S.SupplierName AS \"Supplier\", "
        "M.MarkupIn AS \"In-Patient Markup\", M.MarkupOut AS \"Out-Patient Markup\", "
        "M.Packing AS \"Packing\", M.ListCost AS \"ListCost\", "
        "C.ItemClassificationName AS \"ItemClassificationName\", "
        "M.ExpiryDate AS \"ExpiryDate\" "
        "FROM tbInvMaster M "
        "LEFT JOIN tbForGeneric G ON G.GenericID = M.GenericID "
        "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
        "WHERE 1 = 1");
    Params params;
    // Only the value 1 selects inactive items; any other number given takes the active branch,
    // which needs the IS NULL test because NULL <> 1 is not true in SQL.
    if (filter.status) {
        sql += *filter.status == 1
                   ? QStringLiteral(" AND M.ItemStatus = 1")
                   : QStringLiteral(" AND (M.ItemStatus IS NULL OR M.ItemStatus <> 1)");
    }
    if (filter.gmapOnly && *filter.gmapOnly)
        sql += QStringLiteral(" AND M.isGMAP = 1");
    if (filter.merovanOnly)
        sql += QStringLiteral(" AND M.IsMerovan = 1");
    const QString search = filter.searchText.trimmed();
    if (!search.isEmpty()) {
        // The parentheses keep the OR together, so that a match on the code still has to pass the
        // status and flag filters. beginsWith receives params along with the name "prefix", while
        // "code" is bound here.
        sql += QStringLiteral(" AND (M.ItemID = :code OR %1)")
                   .arg(namesearch::beginsWith(conn, QStringLiteral("M.ItemName"),
                                               QStringLiteral("prefix"), search, params));
        params.insert(QStringLiteral("code"), search);
    }
    // ItemID comes last to settle ties between equal names and descriptions, which also makes the
    // rows kept by a limit predictable.
    sql += filter.byDescription ? QStringLiteral(" ORDER BY M.ItemName, M.ItemDesc, M.ItemID")
                                : QStringLiteral(" ORDER BY M.ItemID");
    // The limit follows ORDER BY, so it keeps the first rows of the sorted list; a negative
    // maxRows means no limit, like 0.
    if (filter.maxRows > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.maxRows);
    return {sql, params};
}

Recordset itemMasterList(Connection &conn, const ItemListFilter &filter)
{
    const ItemListQuery q = itemMasterListQuery(conn, filter);
    return conn.query(q.sql, q.params);
}

void registerItemsProcedures()
{
    // sp_Inv_ItemMaster_Ver2 @Status, @Sort, @SearchText, @GMAP: a NULL status lists active and
    // inactive items, a NULL or 0 G-Map flag every item; sort "0" orders by description.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ItemMaster_Ver2"),
                           {QStringLiteral("@Status"), QStringLiteral("@Sort"),
                            QStringLiteral("@SearchText"), QStringLiteral("@GMAP")},
                           [](ProcedureCall &call) {
                               ItemListFilter f;
                               const QVariant status = call.input(QStringLiteral("@Status"));
                               // A NULL status leaves the filter unset, which is not the same as
                               // 0: unset lists both kinds, 0 only active items.
                               if (!status.isNull())
                                   f.status = status.toInt();
                               // Any text other than "0", an empty one included, sorts by code,
                               // although the filter's own default is by description.
                               f.byDescription = call.text(QStringLiteral("@Sort")).trimmed() ==
                                                 QLatin1String("0");
                               f.searchText = call.text(QStringLiteral("@SearchText"));
                               const QVariant gmap = call.input(QStringLiteral("@GMAP"));
                               if (!gmap.isNull())
                                   f.gmapOnly = gmap.toInt() != 0;
                               return itemMasterList(call.conn, f);
                           });
    // sp_Inv_ItemMaster_withMerovan @Active, @Sort, @Merovan, @SearchText: @Active 1 lists
    // inactive items too; @Merovan 1 only Merovan items.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ItemMaster_withMerovan"),
        {QStringLiteral("@Active"), QStringLiteral("@Sort"), QStringLiteral("@Merovan"),
         QStringLiteral("@SearchText")},
        [](ProcedureCall &call) {
            ItemListFilter f;
            // 0 narrows the list to active items; any other number leaves the status unset, so
            // inactive items are added to the active ones rather than replacing them.
            if (call.input(QStringLiteral("@Active"), 0).toInt() == 0)
                f.status = 0;
            f.byDescription = call.text(QStringLiteral("@Sort")).trimmed() == QLatin1String("0");
            f.merovanOnly = call.input(QStringLiteral("@Merovan"), 0).toInt() != 0;
            f.searchText = call.text(QStringLiteral("@SearchText"));
            return itemMasterList(call.conn, f);
        });
}
