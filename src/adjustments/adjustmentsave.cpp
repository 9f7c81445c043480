#include "adjustments/adjustmentsave.h"

#include "adjustments/returnsave.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "stock/card/stockledger.h"

#include <cmath>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

Params key(const QString &locationId, const QString &itemId)
{
    return {{s("loc"), locationId}, {s("item"), itemId}};
}

// Locks the item's row at the location for the rest of the transaction, so that the balance
// read next is the one the ledger moves; false when there is no row.
bool lockRow(Connection &conn, const QString &locationId, const QString &itemId)
{
    return conn.execute(s("UPDATE tbInvent SET ManualCount = ManualCount "
                          "WHERE LocationID = :loc AND ItemID = :item"),
                        key(locationId, itemId)) > 0;
}

// The count's moment: the one typed, or the server's clock, read once the item's row is locked
// so that a posting the count waited for is before it.
QDateTime countMoment(Connection &conn, const QDateTime &at)
{
    return at.isValid() ? StockLedger::moment(at) : StockLedger::serverMoment(conn);
}

QVariant onHand(Connection &conn, const QString &locationId, const QString &itemId)
{
    return conn.scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = :loc AND ItemID = :item"),
                       key(locationId, itemId));
}

// A count dated back changes the stock at what the location held a unit at on its date.
void insertAdjustment(Connection &conn, const QString &locationId, const QString &itemId,
                      const QString &transNum, const QDateTime &at, const QVariant &oldBalance,
                      double newBalance, const QString &userId, const QVariant &expiry,
                      const QVariant &purpose)
{
    conn.execute(
        s("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, "
          "NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose) VALUES (:loc, "
          ":item, :num, :t, :old, :new, %1, GETDATE(), :user, :expiry, :purpose)")
            .arg(StockLedger::heldCostSql(s(":loc"), s(":item"), s(":t"))),
        {{s("loc"), locationId},
         {s("item"), itemId},
         {s("num"), transNum},
         {s("t"), at},
         {s("old"), oldBalance},
         {s("new"), newBalance},
         {s("user"), userId},
         {s("expiry"), expiry},
         {s("purpose"), purpose}});
}

void setMasterExpiry(Connection &conn, const QString &itemId, const QDate &expiry)
{
    conn.execute(s("UPDATE tbInvMaster SET ExpiryDate = :expiry, RowVersion = RowVersion + 1 "
                   "WHERE ItemID = :item"),
                 {{s("expiry"), dateOrNull(expiry)}, {s("item"), itemId}});
}

double wholePieces(double count)
{
    return std::round(count);
}

// The count's stock-card cost: what the location held the item at on the count's date
// (StockLedger::heldCostSql, 0 included), else, where nothing values it, its list cost.
struct Costs {
    QVariant listCost;
    QVariant lineCost;
};

Costs countCosts(Connection &conn, const QString &locationId, const QString &itemId,
                 const QDateTime &at)
{
    Params values = key(locationId, itemId);
    values.insert(s("t"), at);
    const Recordset rs =
        conn.query(s("SELECT A.ListCost, %1 AS StockCost FROM tbInvMaster A WHERE A.ItemID = :item")
                       .arg(StockLedger::heldCostSql(s(":loc"), s(":item"), s(":t"))),
                   values);
    if (rs.isEOF())
        return {};
    const double list = rs.number(s("ListCost"));
    // An average of 0 is one: goods that cost nothing are counted at nothing.
    return {list, rs.isNull(s("StockCost")) ? QVariant(list) : rs.value(s("StockCost"))};
}

// The location code as stored, for a code that lost its leading zeros on the way: callers by
// name pass it converted to a number.
QString storedLocation(Connection &conn, const QString &itemId, const QString &location)
{
    const Params where = key(location, itemId);
    if (conn.scalar(s("SELECT COUNT(*) FROM tbInvent WHERE ItemID = :item AND LocationID = :loc"),
                    where, 0)
            .toLongLong() > 0)
        return location;
    return conn
        .scalar(s("SELECT LocationID FROM tbInvent WHERE ItemID = :item AND "
                  "LTRIM(LocationID, '0') = LTRIM(:loc, '0')"),
                where, location)
        .toString();
}

CountEntry countFromCall(ProcedureCall &call)
{
    CountEntry e;
    e.ItemID = call.text(s("ItemID")).trimmed();
    e.LocationID = storedLocation(call.conn, e.ItemID, call.text(s("LocationID")).trimmed());
    e.TransNum = call.text(s("TransNum")).trimmed();
    e.ManualCount = call.input(s("ManualCount"), 0).toDouble();
    e.UserID = call.text(s("UserID"));
    e.ExpiryDate = call.input(s("ExpiryDate")).toDate();
    e.Purpose = call.text(s("Purpose"));
    return e;
}

// A count by name of an item the location does not hold writes nothing: the caller hears so
// rather than a success.
void requireRow(bool found, const CountEntry &e)
{
    if (!found)
        throw DbError(s("Item %1 has no record at location %2.").arg(e.ItemID, e.LocationID));
}

} // namespace

std::optional<QString> childItemName(Connection &conn, const QString &childId)
{
    const Recordset rs = conn.query(
        s("SELECT COALESCE(ItemName, '') AS ChildName FROM tbInvMaster WHERE ItemID = :item"),
        {{s("item"), childId}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(s("ChildName"));
}

bool adjustSave(Connection &conn, const CountEntry &e, const QDateTime &at, bool withExpiry)
{
    if (!lockRow(conn, e.LocationID, e.ItemID))
        return false;
    QString number = e.TransNum.trimmed();
    number.remove(QLatin1Char('\''));
    // A count dated before later movements replaces the balance of its moment, not today's on
    // hand, or the correction report shows a change that never happened.
    const QDateTime t = countMoment(conn, at);
    insertAdjustment(conn, e.LocationID, e.ItemID, number, t,
                     StockLedger::balanceBefore(conn, e.ItemID, e.LocationID, t), e.ManualCount,
                     e.UserID, withExpiry ? dateOrNull(e.ExpiryDate) : QVariant(), e.Purpose);
    return true;
}

bool adjustUpdateBalance(Connection &conn, const CountEntry &e, const QDateTime &at,
                         bool withExpiry)
{
    // On hand and the last count are the ledger's; this keeps the count that a later count
    // has not overtaken, and the expiry in every case.
    Params values = key(e.LocationID, e.ItemID);
    values.insert(s("t"), countMoment(conn, at));
    values.insert(s("c"), wholePieces(e.ManualCount));
    QString sql = s("UPDATE tbInvent SET ManualCount = CASE WHEN LastZevororozCount > :t THEN "
                    "COALESCE(ManualCount, 0) ELSE :c END");
    if (withExpiry) {
        sql += s(", ExpiryDate = :expiry");
        values.insert(s("expiry"), dateOrNull(e.ExpiryDate));
    }
    return conn.execute(sql + s(" WHERE LocationID = :loc AND ItemID = :item"), values) > 0;
}

bool adjustStockcard(Connection &conn, const CountEntry &e, const QDateTime &at, bool withExpiry)
{
    if (!lockRow(conn, e.LocationID, e.ItemID))
        return false;
    StockLedger::Movement m;
    m.TransDate = countMoment(conn, at);
    const Costs costs = countCosts(conn, e.LocationID, e.ItemID, m.TransDate);
    m.LocationID = e.LocationID;
    m.ItemID = e.ItemID;
    m.RefNum = e.TransNum.trimmed().remove(QLatin1Char('\''));
    m.Quantity = e.ManualCount;
    m.UserID = e.UserID;
    m.ListCost = costs.listCost;
    m.AverageCost = costs.lineCost;
    if (withExpiry)
        m.Consumption_Date = e.ExpiryDate;
    StockLedger::postCount(conn, m);
    return true;
}

AdjustmentResult saveCount(Connection &conn, const CountEntry &entry)
{
    AdjustmentResult out;
    Transaction tx(conn);
    // The item and its child in the order postings lock them, whichever was entered first:
    // entry order deadlocked against a receipt of both.
    StockLedger::lockItems(conn, entry.LocationID, {entry.ItemID, entry.ChildID});
    for (const QString &item : {entry.ItemID, entry.ChildID}) {
        if (item.isEmpty())
            continue;
        if (!lockRow(conn, entry.LocationID, item)) {
            out.MissingItemID = item;
            return out;
        }
    }
    const QDateTime at = countMoment(conn, entry.TransDate);
    adjustSave(conn, entry, at, true);
    adjustUpdateBalance(conn, entry, at, true);
    if (entry.UpdateMasterExpiry)
        setMasterExpiry(conn, entry.ItemID, entry.ExpiryDate);
    adjustStockcard(conn, entry, at, true);
    if (!entry.ChildID.isEmpty()) {
        CountEntry child = entry;
        child.ItemID = entry.ChildID;
        adjustSave(conn, child, at, false);
        adjustUpdateBalance(conn, child, at, false);
        adjustStockcard(conn, child, at, false);
        setMasterExpiry(conn, child.ItemID, entry.ExpiryDate);
    }
    out.OnHand = onHand(conn, entry.LocationID, entry.ItemID).toDouble();
    out.TransDate = at;
    tx.commit();
    out.Saved = true;
    return out;
}

AdjustmentResult saveCreditMemo(Connection &conn, const CreditMemoEntry &e)
{
    AdjustmentResult out;
    Transaction tx(conn);
    // Its commit settles the item's master average, writing the locations valued at it: they
    // are locked with the item, as every posting locks them.
    StockLedger::lockItems(conn, e.LocationID, {e.ItemID});
    if (!lockRow(conn, e.LocationID, e.ItemID)) {
        out.MissingItemID = e.ItemID;
        return out;
    }
    const QDateTime at = countMoment(conn, e.TransDate);
    conn.execute(
        s("UPDATE tbInvent SET ExpiryDate = :expiry "
          "WHERE LocationID = :loc AND ItemID = :item"),
        {{s("expiry"), dateOrNull(e.ExpiryDate)}, {s("loc"), e.LocationID}, {s("item"), e.ItemID}});
    StockLedger::Movement m;
    m.LocationID = e.LocationID;
    m.ItemID = e.ItemID;
    m.TransDate = at;
    m.RefNum = e.TransNum.trimmed();
    m.Quantity = e.Quantity;
    m.UserID = e.UserID;
    m.NetCost = e.NetCost;
    m.Consumption_Date = e.ExpiryDate;
    const StockLedger::Posted posted = StockLedger::postCreditMemo(conn, m);
    // The card's balance before and after the memo at its moment, as the reports take their
    // difference: on hand moves less (or not at all) when the memo is dated before a count that
    // stands.
    insertAdjustment(conn, e.LocationID, e.ItemID, e.TransNum.trimmed(), at,
                     posted.Balance - e.Quantity, posted.Balance, e.UserID,
                     dateOrNull(e.ExpiryDate), QVariant());
    out.OnHand = posted.OnHand;
    out.TransDate = at;
    tx.commit();
    out.Saved = true;
    return out;
}

void registerAdjustmentProcedures()
{
    // The credit memo number the next return to supplier takes: one above the highest numeric
    // one, in its width.
    ProcedureRegistry::add(s("sp_Inv_GetLastCreditMemoNum"), {}, [](ProcedureCall &call) {
        return Recordset({s("CreditMemo")}, {{nextCreditMemoNumber(call.conn)}});
    });
    // Records a count of an item at a location at the server's time: the adjustment row with
    // the balance before it.
    ProcedureRegistry::add(s("sp_Inv_Adjust_Save"),
                           {s("@LocationID"), s("@ItemID"), s("@TransNum"), s("@ManualCount"),
                            s("@UserID"), s("@ExpiryDate"), s("@Purpose")},
                           [](ProcedureCall &call) {
                               const CountEntry e = countFromCall(call);
                               requireRow(adjustSave(call.conn, e, QDateTime(), true), e);
                               return Recordset();
                           });
    // Keeps the counted quantity as the manual count (unless a later count stands) and the
    // expiry of the item at the location.
    ProcedureRegistry::add(s("sp_Inv_Adjust_Update_Bal"),
                           {s("@LocationID"), s("@ItemID"), s("@ManualCount"), s("@ExpiryDate")},
                           [](ProcedureCall &call) {
                               const CountEntry e = countFromCall(call);
                               requireRow(adjustUpdateBalance(call.conn, e, QDateTime(), true), e);
                               return Recordset();
                           });
    // Posts the count's "AD" line at the server's time: on hand becomes the count plus the
    // movements after it, unless a later count stands.
    ProcedureRegistry::add(s("sp_Inv_Adjust_Stockcard"),
                           {s("@LocationID"), s("@ItemID"), s("@TransNum"), s("@ManualCount"),
                            s("@UserID"), s("@ExpiryDate")},
                           [](ProcedureCall &call) {
                               const CountEntry e = countFromCall(call);
                               requireRow(adjustStockcard(call.conn, e, QDateTime(), true), e);
                               return Recordset();
                           });
}
