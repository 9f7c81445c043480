/*
 * Lists and saves kit types and their component items, counts the kits a location's stock allows,
 * builds kits out of components and works out what kits break into. Counting, building and
 * breaking down start from one query of the active components with their stock and cost at the
 * location. Building locks and counts first, then posts the components out, adds up the value they
 * took and posts the package item in at that value per kit, all before one commit. Breaking down
 * only computes the parts and their costs and posts nothing.
 */
#include "kits/kits.h"

#include "core/namesearch.h"
#include "core/recordversions.h"
#include "masterdata/codes/codetables.h"
#include "platform/base/apperror.h"
#include "platform/base/textcase.h"
#include "stock/card/stockledger.h"

#include <cmath>

namespace
{

// The bytes are read as Latin-1, so the literals passed here must stay plain ASCII: a UTF-8
// accented letter would come out as two wrong characters.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The active components of the kit with their on hand at the location and their quantity per
// kit. With `lock`, the components and the kit's package items are locked first, in the order
// postings lock items, so the count read inside a transaction holds until it ends.
Recordset componentStock(Connection &conn, const QString &kitId, const QString &locationId,
                         bool lock)
{
    const Params key{{s("kit"), kitId}, {s("loc"), locationId}};
    if (lock)
        StockLedger::lockItems(conn, locationId,
                               s("SELECT ItemID FROM tbInvKitItems WHERE KitID = :kit AND "
                                 "Status = 0 UNION SELECT ItemID FROM tbInvMaster WHERE KitID = "
                                 ":kit"),
                               {{s("kit"), kitId}});
    // The left joins keep a component that has no stock record at the location. Its on hand then
    // counts as 0 and holds the whole kit to 0; an inner join would drop it and let the kit be
    // built without it.
    return conn.query(s("SELECT A.ItemID AS \"ItemID\", A.Quantity AS \"Quantity\", "
                        "B.OnHand AS \"OnHand\", %1 AS \"StockCost\", M.ListCost AS "
                        "\"ListCost\" FROM tbInvKitItems A "
                        "LEFT JOIN tbInvent B ON B.ItemID = A.ItemID AND B.LocationID = :loc "
                        "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                        "WHERE A.KitID = :kit AND A.Status = 0 ORDER BY A.ItemID")
                          .arg(StockLedger::stockCostSql(s(":loc"), s("A.ItemID"))),
                      key);
}

// A stored quantity of 0 stands for one per kit, which also keeps buildable from dividing by zero.
// Kits::componentQuantity applies the same rule, and the two must agree, or the count would allow
// kits whose moves take a different amount.
double perKit(const Recordset &row)
{
    const double q = row.number(s("Quantity"));
    return q == 0 ? 1 : q;
}

// The scarcest component decides. With 10 on hand at 3 per kit and 4 on hand at a stored quantity
// of 0, the counts are 3 and 4, so the answer is 3. Without rows there is no value, which is a
// different answer from 0.
std::optional<double> buildable(Recordset rows)
{
    std::optional<double> least;
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        const double count = std::floor(rows.number(s("OnHand")) / perKit(rows));
        if (!least || count < *least)
            least = count;
    }
    // Stock below zero gives a negative count: -1 on hand at 2 per kit rounds down to -1 and is
    // answered as 0.
    if (least && *least < 0)
        least = 0;
    return least;
}

} // namespace

Recordset listKitTypes(Connection &conn, const QString &search, bool inactive, bool byName)
{
    // The join gives one row per item that names the kit, so a kit with two such items is listed
    // twice, and a kit with none once.
    QString sql = s("SELECT A.KitID AS \"KitCode\", A.Kit AS \"Description\", "
                    "CASE WHEN A.Active = 'I' THEN 'Inactive' ELSE 'Active' END AS \"Status\", "
                    "COALESCE(B.ItemID, '') AS \"MasterItemID\" FROM tbInvKit A "
                    "LEFT OUTER JOIN tbInvMaster B ON A.KitID = B.KitID "
                    "WHERE ") +
                  namesearch::condition(conn, s("A.Kit"), s("pattern")) + s(" AND ");
    // The NULL test is needed because NULL <> 'I' is not true in SQL, so kits without a status
    // would otherwise be in neither list.
    sql += inactive ? s("A.Active = 'I'") : s("(A.Active IS NULL OR A.Active <> 'I')");
    // The code breaks ties between equal names, so the order stays the same from one call to the
    // next.
    sql += byName ? s(" ORDER BY A.Kit, A.KitID") : s(" ORDER BY A.KitID");
    return conn.query(sql, {{s("pattern"), namesearch::beginning(conn, textcase::upper(search))}});
}

Recordset searchPackageItems(Connection &conn, const QString &text)
{
    // The condition on the classification name also drops items without a classification, although
    // the join itself would keep them.
    return conn.query(s("SELECT A.ItemID AS \"Code\", A.ItemName AS \"Description\" "
                        "FROM tbInvMaster A LEFT OUTER JOIN tbInvClassification B "
                        "ON A.ItemClassificationID = B.ItemClassificationID WHERE ") +
                          namesearch::condition(conn, s("A.ItemName"), s("pattern")) +
                          s(" AND B.ItemClassificationName = 'PACKAGE' ORDER BY A.ItemName, "
                            "A.ItemID"),
                      {{s("pattern"), namesearch::holding(conn, text)}});
}

Recordset sp_Inv_LoadKitItems(Connection &conn, const QString &kitId, bool inactive)
{
    // The status is compared with exactly 0 or 1. A component whose item is gone from tbInvMaster
    // still comes out, with a NULL product name.
    return conn.query(
        s("SELECT A.ItemID AS \"Code\", M.ItemName AS \"Product Name\", "
          "CASE WHEN A.Status = 0 THEN 'Active' ELSE 'Inactive' END AS \"Status\", "
          "A.Quantity AS \"Quantity\", A.ListCost AS \"ListCost\", A.ForRetail AS \"ForRetail\" "
          "FROM tbInvKitItems A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
          "WHERE A.KitID = :kit AND A.Status = :status ORDER BY M.ItemName, A.ItemID"),
        {{s("kit"), kitId.trimmed()}, {s("status"), inactive ? 1 : 0}});
}

Recordset sp_Inv_SearchKitItem(Connection &conn, const QString &itemId, const QString &kitId)
{
    // tbInvSupplier is joined twice, once for the supplier and once for the manufacturer. List
    // cost and quantity are the kit's own figures from tbInvKitItems, not the item's master
    // values.
    return conn.query(
        s("SELECT M.ItemName AS \"ItemName\", M.ItemDesc AS \"ItemDesc\", "
          "S.SupplierName AS \"Supplier\", A.ListCost AS \"ListCost\", "
          "U.UnitOfMeasure AS \"UnitOfMeasure\", M.Packing AS \"Packing\", "
          "C.ItemClassificationName AS \"ItemClassificationName\", "
          "F.SupplierName AS \"Manufacturer\", A.Quantity AS \"Quantity\", "
          "A.Status AS \"ItemStatus\", A.ForRetail AS \"ForRetail\" "
          "FROM tbInvKitItems A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
          "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
          "LEFT JOIN tbInvSupplier F ON F.SupplierID = M.ManufacturerID "
          "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
          "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
          "WHERE A.ItemID = :item AND A.KitID = :kit"),
        {{s("item"), itemId.trimmed()}, {s("kit"), kitId.trimmed()}});
}

// The version check and the write share one transaction, and a stale record throws before anything
// is written. A version below 0 means the component must still be absent; otherwise its record is
// locked against the version given, or without one when the caller passes none.
void sp_Inv_SaveKit(Connection &conn, const QString &kitId, const QString &itemId, int status,
                    double quantity, double listCost, const QString &forRetail,
                    std::optional<qint64> loadedVersion)
{
    Transaction tx(conn);
    const rowversion::Record component = recordversions::kitComponent(kitId, itemId);
    if (loadedVersion && *loadedVersion < 0) {
        // Loaded as a new component: one added meanwhile is another workstation's.
        if (rowversion::read(conn, component) >= 0)
            throw StaleRecordError(component.name);
    } else {
        rowversion::lock(conn, component, loadedVersion);
    }
    const Params values{{s("kit"), kitId.trimmed()}, {s("item"), itemId.trimmed()},
                        {s("status"), status},       {s("qty"), quantity},
                        {s("cost"), listCost},       {s("retail"), forRetail}};
    // The update is tried first, and the insert runs only when it reached no row, so the caller
    // need not know whether the kit holds the component.
    if (conn.execute(
            s("UPDATE tbInvKitItems SET Status = :status, Quantity = :qty, "
              "ListCost = :cost, ForRetail = :retail WHERE KitID = :kit AND ItemID = :item"),
            values) == 0)
        conn.execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Status, Quantity, ListCost, "
                       "ForRetail) VALUES (:kit, :item, :status, :qty, :cost, :retail)"),
                     values);
    tx.commit();
}

qint64 kitComponentVersion(Connection &conn, const QString &kitId, const QString &itemId)
{
    return rowversion::read(conn, recordversions::kitComponent(kitId, itemId));
}

// Counts without locking, so the figure can be out of date by the time kits are built;
// sp_inv_AssembleKit counts again under its own locks.
std::optional<double> maxBuildableKits(Connection &conn, const QString &kitId,
                                       const QString &locationId)
{
    return buildable(componentStock(conn, kitId.trimmed(), locationId, false));
}

// The order matters: lock, count, find the package item, post the components out, then post the
// kits in, since their cost is known only once the components' values are added up. Refusals come
// before the first posting.
bool sp_inv_AssembleKit(Connection &conn, const QString &locationId, const QString &kitId,
                        double quantity, const QString &userId)
{
    const QString kit = kitId.trimmed();
    Transaction tx(conn);
    Recordset components = componentStock(conn, kit, locationId, true);
    const std::optional<double> most = buildable(components);
    // A kit without an active component has no count and is refused too. Building exactly the
    // count is allowed: with 3 buildable, 3 passes and 4 is refused.
    if (!most || quantity <= 0 || quantity > *most)
        return false;

    // The package item needs a stock record at this location, not just the kit's code. When
    // several items qualify, the first by item code receives the kits.
    const Recordset package =
        conn.query(s("SELECT M.ItemID AS \"ItemID\" FROM tbInvMaster M JOIN tbInvent I ON "
                     "I.ItemID = M.ItemID AND I.LocationID = :loc WHERE M.KitID = :kit "
                     "ORDER BY M.ItemID"),
                   {{s("kit"), kit}, {s("loc"), locationId}});
    if (package.isEOF())
        throw AppError(AppError::ErrorBase, s("sp_inv_AssembleKit"),
                       s("Kit %1 has no package item at location %2.").arg(kit, locationId));

    // One movement serves all the postings: location, date, reference and user stay, while item,
    // quantity and costs are set anew before each one.
    StockLedger::Movement m;
    m.LocationID = locationId;
    m.TargetLocationID = locationId;
    // The database's clock, read with the components locked, as counts and transfers are dated:
    // a workstation's clock behind it would date the moves before a count that already holds
    // them, and they would move nothing while the package item's cost changed.
    m.TransDate = StockLedger::serverMoment(conn);
    m.RefNum = s("Kit Assembly ") + kit;
    m.UserID = userId;
    // The components leave at what the location holds them at, so the location's value moves
    // into the kits whole.
    const bool locationCosts = StockLedger::locationsKeepAverageCost(conn);
    // For 2 kits of one component at 3 per kit costing 5 and another at 1 per kit costing 4, this
    // adds up 6 x 5 + 2 x 4 = 38, and each kit comes in at 38 / 2 = 19.
    double value = 0;
    // The walk starts over from the first row, since buildable has already gone through these
    // rows.
    for (components.MoveFirst(); !components.isEOF(); components.MoveNext()) {
        m.ItemID = components.text(s("ItemID"));
        m.Quantity = Kits::componentQuantity(quantity, components.number(s("Quantity")));
        m.AverageCost = components.number(s("StockCost"));
        // The value uses the quantity as the ledger stores it, so it matches what the posting
        // takes out.
        value += m.Quantity * m.AverageCost.toDouble();
        StockLedger::postTransferOut(conn, m);
    }
    // The kits carry the value their components took out of stock, folded into the average
    // that values the package item, as converted goods are.
    m.ItemID = package.text(s("ItemID"));
    m.Quantity = quantity;
    // The quantity is above 0 here, as the check before the postings refused the rest.
    m.NetCost = value / quantity;
    m.AverageCost = value / quantity;
    StockLedger::postConvertedIn(conn, m, locationCosts);
    tx.commit();
    return true;
}

// For 2 kits, a component at 3 per kit gives 6 and one stored with 0 gives 2, before the ledger's
// own treatment of stored quantities.
double Kits::componentQuantity(double kits, double perKit)
{
    return StockLedger::storedQuantity(kits * (perKit == 0 ? 1 : perKit));
}

// The costs come back in the order of the parts, one for each. For a value of 76 over 6 units
// worth 5 and 2 units worth 4, the worth is 38, so the costs double to 10 and 8, and 6 x 10 + 2 x
// 8 is 76 again. If both were worth 0, each of the 8 units would carry 9.5.
QList<double> Kits::spread(double value, const QList<std::pair<double, double>> &parts)
{
    double worth = 0, pieces = 0;
    for (const auto &[quantity, cost] : parts) {
        worth += quantity * cost;
        pieces += quantity;
    }
    QList<double> out;
    out.reserve(parts.size());
    for (const auto &[quantity, cost] : parts)
        out << (worth != 0 ? cost * value / worth : pieces != 0 ? value / pieces : 0.0);
    return out;
}

// The value is the total for all the kits, not for one. No row is locked here, so a caller that
// posts the parts must see to its own locking.
QList<Kits::Part> Kits::breakdown(Connection &conn, const QString &kitId, const QString &locationId,
                                  double kits, double value)
{
    QList<Part> parts;
    QList<std::pair<double, double>> worth;
    for (Recordset rs = componentStock(conn, kitId.trimmed(), locationId, false); !rs.isEOF();
         rs.MoveNext()) {
        Part part;
        part.ItemID = rs.text(s("ItemID"));
        part.quantity = componentQuantity(kits, rs.number(s("Quantity")));
        part.listCost = rs.number(s("ListCost"));
        // The shares follow the stock cost at the location; the list cost only travels along with
        // the part.
        worth.append({part.quantity, rs.number(s("StockCost"))});
        parts << part;
    }
    // Each component keeps its share of what the kits were worth as they left.
    const QList<double> costs = spread(value, worth);
    // Parts and worth were filled in the same loop, so the same index means the same component.
    for (qsizetype i = 0; i < parts.size(); ++i)
        parts[i].cost = costs.at(i);
    return parts;
}

namespace
{

// "Kit <code> (<name>)", as the messages about a kit name it.
QString kitLabel(Connection &conn, const QString &kitItemId)
{
    // Without COALESCE a NULL name or description would make the whole joined text NULL; TRIM
    // removes the blank left when one of them is empty.
    const QString name = conn.scalar(s("SELECT TRIM(COALESCE(ItemName, '') || ' ' || "
                                       "COALESCE(ItemDesc, '')) FROM tbInvMaster WHERE ItemID = "
                                       ":i"),
                                     {{s("i"), kitItemId}})
                             .toString();
    // Both texts go in with a single arg call, so a percent sign and digit inside an item's name
    // are not taken for a placeholder. An item without a name gives just "Kit" and its code.
    return s("Kit %1%2")
        .arg(kitItemId.trimmed(), name.isEmpty() ? QString() : s(" (%1)").arg(name));
}

} // namespace

QString Kits::nothingToBreakInto(Connection &conn, const QString &kitItemId)
{
    return kitLabel(conn, kitItemId) +
           s(" has no active item to take its place, so it was not broken down. Nothing of it "
             "was moved.");
}

// Goes from the item to its kit code and from there to the components. An unknown item or one
// without a kit code answers false without the second query.
bool Kits::hasActivePart(Connection &conn, const QString &kitItemId)
{
    const QString kit =
        conn.scalar(s("SELECT KitID FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), kitItemId}})
            .toString()
            .trimmed();
    // The inner LIMIT stops at the first active component, so the count is 0 or 1 however many
    // there are.
    return !kit.isEmpty() &&
           conn.scalar(s("SELECT COUNT(*) FROM (SELECT 1 FROM tbInvKitItems WHERE KitID = :kit "
                         "AND Status = 0 LIMIT 1) k"),
                       {{s("kit"), kit}}, 0)
                   .toInt() > 0;
}

QString Kits::noActivePart(Connection &conn, const QString &kitItemId, bool breakdown)
{
    return kitLabel(conn, kitItemId) +
           (breakdown ? s(" has no active item to take its place, so it cannot be broken down "
                          "into items. Clear \"Convert Kit\" on its line, or make one of its "
                          "items active under Kit Items first.")
                      : s(" has no active item, so it cannot be assembled. Make one of its items "
                          "active under Kit Items first."));
}
