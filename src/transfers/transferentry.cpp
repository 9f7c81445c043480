/*
 * Works out what a transfer line costs, words the figures and refusals shown to the user, and
 * looks up the stock, item, location and request data that entering a transfer needs. Nothing is
 * kept between calls: lookups run on the caller's Connection and open no transaction, so a result
 * stays true only as long as the caller's own locks hold it. Apart from approveCorrectionEntry,
 * the functions only read. saveTransfer reuses some of the wording here, so a refusal at saving
 * reads like one at entry.
 */
#include "transfers/transferentry.h"

#include "core/numbers.h"
#include "platform/db/connection.h"

#include <QLocale>

namespace Transfers
{

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The workstation's number form without grouping: what the window's numeric boxes take.
QLocale shownForm()
{
    // Grouping is left out so that 1234.5 never gains a separator that would have to be parsed
    // back; the decimal sign still follows the locale.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

// The first rule that applies wins, so the order of the tests matters: useAverageCost overrides
// targetSupplyPrice, and both override the mark-up. Only a convertible item with switch126 off
// reaches the mark-up.
double transferUnitCost(const UnitCostRule &rule, double listCost, double averageCost)
{
    if (rule.useAverageCost)
        return averageCost;
    // The two factors compound: a list cost of 100 gives 192.
    if (rule.targetSupplyPrice)
        return listCost * 1.2 * 1.6;
    if (rule.switch126 || !rule.isCanConvert)
        return averageCost;
    // markUp is a percentage of the list cost: 25 on a list cost of 100 gives 125, and a negative
    // one lowers the cost.
    if (rule.markUp != 0)
        return listCost + rule.markUp / 100 * listCost;
    return listCost;
}

QString FormatNumber4(double value)
{
    // A small negative such as -0.00001 rounds to negative zero, which would print as "-0.0000";
    // comparing with 0 replaces it with plain zero.
    const double rounded = Round(value, 4);
    return shownForm().toString(rounded == 0 ? 0.0 : rounded, 'f', 4);
}

QString numberText(double value)
{
    // Fifteen significant digits drop binary noise, so 0.1 + 0.2 shows as 0.3, and no trailing
    // zeros are added.
    return shownForm().toString(value, 'g', 15);
}

// Cuts at fixed positions, not at word ends. Each full piece gets a line break, even the last: at
// width 3 "abcdef" ends with a break, while "abcde" ends in a bare "de". The width must be above
// zero, or the loop would not advance.
QString WrapText(const QString &text, int width)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); i += width) {
        if (i + width <= text.size())
            out += text.mid(i, width) + s("\r\n");
        else
            out += text.mid(i);
    }
    return out;
}

QString emptyInputMessage(bool source, bool target, bool code, bool quantity)
{
    QString list;
    if (source)
        list += s("Source Location, ");
    if (target)
        list += s("Target Location, ");
    if (code)
        list += s("Product Code/ItemID, ");
    if (quantity)
        list += s("Quantity");
    return s("Empty Input(") + list.trimmed() + s("): Please enter a value before pressing 'OK'");
}

// Expects the row hasAvailableOnHand returned for the refused line; checkStock passes it only once
// it has a row whose CanSave is 0.
QString insufficientStockMessage(const Recordset &available)
{
    return s("Insufficient stock\nCurrent Stock: ") + numberText(available.number(s("OnHand"))) +
           s("\nQuantity Available For Transfer:") +
           numberText(available.number(s("AvailableForTransfer"))) +
           s("\nQuantity Pending For Transfer: ") +
           numberText(available.number(s("PendingForProcess"))) + s("\n") +
           // What the location entry blocks, when it does: the reason nothing may be available.
           (available.number(s("Blocked")) > 0
                ? s("Quantity Blocked (Reserved, Damaged, Expired): ") +
                      numberText(available.number(s("Blocked"))) + s("\n")
                : QString());
}

// No value means the item has no stock row at the location, which callers can tell apart from a
// row holding zero.
std::optional<double> itemOnHand(Connection &conn, const QString &itemId, const QString &location)
{
    const Recordset rs =
        conn.query(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                   {{s("i"), itemId}, {s("l"), location}});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    return rs.number(s("OnHand"));
}

std::optional<double> blockedStock(Connection &conn, const QString &itemId, const QString &location)
{
    // Each quantity is defaulted separately because one NULL would make the whole sum NULL: 2
    // expired, NULL damaged and 3 reserved give 5.
    const Recordset rs = conn.query(
        s("SELECT COALESCE(ExpiredQty, 0) + COALESCE(DamagedQty, 0) + COALESCE(ReservedQty, 0) "
          "AS BlockedQty FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
        {{s("i"), itemId.trimmed()}, {s("l"), location}});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    return rs.number(s("BlockedQty"));
}

std::optional<StockLevels> stockLevels(Connection &conn, const QString &itemId,
                                       const QString &location)
{
    const Recordset rs = conn.query(
        s("SELECT COALESCE(MinStockLevel, 0) AS MinStockLevel, COALESCE(MaxStockLevel, 0) AS "
          "MaxStockLevel FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
        {{s("i"), itemId}, {s("l"), location}});
    if (rs.RecordCount() == 0)
        return std::nullopt;
    return StockLevels{rs.number(s("MinStockLevel")), rs.number(s("MaxStockLevel"))};
}

// With activeOnly both the location's row and the master row must have status 0 or NULL. The left
// join lets an item without a master row pass as well, since its missing status also counts as 0.
bool itemAtLocation(Connection &conn, const QString &itemId, const QString &location,
                    bool activeOnly)
{
    const QString active =
        activeOnly ? s(" AND COALESCE(A.ItemStatus, 0) = 0 AND COALESCE(B.ItemStatus, 0) = 0")
                   : QString();
    return conn.query(s("SELECT A.ItemID FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = "
                        "A.ItemID WHERE A.LocationID = :l AND A.ItemID = :i") +
                          active,
                      {{s("i"), itemId}, {s("l"), location}})
               .RecordCount() > 0;
}

bool itemIsKit(Connection &conn, const QString &itemId)
{
    // A NULL KitID fails the comparison just as an empty one does, so neither counts as a kit.
    return conn.query(s("SELECT ItemID FROM tbInvMaster WHERE KitID <> '' AND ItemID = :i"),
                      {{s("i"), itemId}})
               .RecordCount() > 0;
}

TargetPricing targetPricing(Connection &conn, const QString &location)
{
    const Recordset rs =
        conn.query(s("SELECT MarkUp, isWqxztjPrice FROM tbInvLocation WHERE LocationID = :l"),
                   {{s("l"), location}});
    if (rs.RecordCount() == 0)
        return {};
    return {true, rs.number(s("MarkUp")), rs.flag(s("isWqxztjPrice"))};
}

QString locationName(Connection &conn, const QString &location)
{
    return conn
        .scalar(s("SELECT Location FROM tbInvLocation WHERE LocationID = :l"), {{s("l"), location}},
                QString())
        .toString();
}

// Keeps a message from naming a blank location; saveTransfer uses it when a correction exceeds the
// target's stock.
QString locationNameOrCode(Connection &conn, const QString &location)
{
    const QString name = locationName(conn, location).trimmed();
    return name.isEmpty() ? location.trimmed() : name;
}

Recordset postedTransferHeader(Connection &conn, const QString &documentNumber)
{
    // Open transfers have an empty status and are left out. Should several posted ones share the
    // number, the highest record number comes first. The left joins keep a header whose location
    // row is gone.
    return conn.query(
        s("SELECT H.TransDate AS \"transdate\", H.LocationID AS \"LocationID\", "
          "H.TargetLocationID AS \"TargetLocationID\", S.Location AS \"Location\", "
          "T.Location AS \"targetlocation\" FROM tbInvWithdrawHeader H "
          "LEFT JOIN tbInvLocation S ON S.LocationID = H.LocationID "
          "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID "
          "WHERE H.TransNum = :n AND H.Status IN ('P', 'F') ORDER BY H.RecordNumber DESC"),
        {{s("n"), documentNumber}});
}

QString requestRemarks(Connection &conn, const QString &documentNumber)
{
    return conn
        .scalar(s("SELECT Remarks FROM tbInvWithdrawRequest WHERE DocumentNumber = :n AND "
                  "Remarks IS NOT NULL"),
                {{s("n"), documentNumber}}, QString())
        .toString();
}

Recordset replenishmentLines(Connection &conn, const QString &source, const QString &target)
{
    // ForOrder is the target's shortfall below its minimum, capped by what the source holds:
    // minimum 50 with 20 on hand asks for 30, but only 12 if the source has 12. Items the source
    // does not stock drop out through the inner join, and those with nothing to order through the
    // outer filter, which is needed because ForOrder is computed in the inner query.
    return conn.query(
        s("SELECT * FROM (SELECT T.ItemID AS \"ItemID\", "
          "M.ItemName || COALESCE(' ' || M.ItemDesc, '') AS \"ItemName\", "
          "M.ListCost AS \"ListCost\", M.Packing AS \"Packing\", M.AverageCost AS "
          "\"AverageCost\", T.OnHand AS \"OnHand\", T.MinStockLevel AS \"MinStockLevel\", "
          "CASE WHEN T.OnHand < T.MinStockLevel THEN CASE WHEN T.MinStockLevel - T.OnHand < "
          "S.OnHand THEN T.MinStockLevel - T.OnHand ELSE S.OnHand END ELSE 0 END AS "
          "\"ForOrder\" FROM tbInvent T LEFT JOIN tbInvMaster M ON T.ItemID = M.ItemID "
          "JOIN tbInvent S ON S.ItemID = T.ItemID AND S.LocationID = :s "
          "WHERE T.LocationID = :t) A WHERE \"ForOrder\" > 0 ORDER BY \"ItemName\""),
        {{s("s"), source}, {s("t"), target}});
}

// A repeated approval replaces the earlier approver and date.
void approveCorrectionEntry(Connection &conn, qint64 recordNumber, const QString &approver)
{
    conn.execute(s("UPDATE tbInvWithdrawHeader SET Approvedby = :a, ApprovedDate = GETDATE() "
                   "WHERE RecordNumber = :r"),
                 {{s("a"), approver}, {s("r"), recordNumber}});
}

Recordset requestLocations(Connection &conn, const QString &employeeCode, const QString &search)
{
    // DISTINCT lists a location once however many requests match there. Only verified requests at
    // the user's own locations count, whatever their Status, so one that saveTransfer already
    // marked "P" still brings up its location.
    return conn.query(
        s("SELECT DISTINCT B.Location AS \"Location\", B.LocationID AS \"LocationID\" "
          "FROM tbInvWithdrawRequest A JOIN tbInvLocation B ON B.LocationID = A.LocationID "
          "JOIN tbInvUserLocation D ON D.LocationID = A.LocationID "
          "WHERE D.UserID = :u AND COALESCE(A.Verifiedby, '') <> '' AND ") +
            prefixCondition(conn, s("A.DocumentNumber"), s("n")) + s(" ORDER BY B.Location"),
        {{s("u"), employeeCode}, {s("n"), prefixPattern(conn, search.trimmed())}});
}

} // namespace Transfers
