#include "stock/card/ledgerprocedures.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "stock/card/stockledger.h"

#include <QElapsedTimer>

namespace
{

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

const QString kListSelect =
    QStringLiteral("SELECT I.ItemID AS Code, I.LocationID, L.Location, M.ItemName AS Description "
                   "FROM tbInvent I LEFT JOIN tbInvLocation L ON L.LocationID = I.LocationID "
                   "LEFT JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                   "WHERE EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.ItemID = I.ItemID "
                   "AND S.LocationID = I.LocationID)");

QDateTime startOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const QDateTime dt = dbvalue::toDateTime(v);
    return dt.isValid() ? dt : QDateTime(v.toDate(), QTime(0, 0));
}

} // namespace

Recordset listItemsAndLocations(Connection &conn)
{
    return conn.query(kListSelect + QStringLiteral(" ORDER BY I.LocationID, I.ItemID"));
}

Recordset listItemsOfLocation(Connection &conn, const QString &locationId)
{
    return conn.query(kListSelect + QStringLiteral(" AND I.LocationID = :loc ORDER BY I.ItemID"),
                      {{p("loc"), locationId}});
}

void registerStockLedgerProcedures()
{
    const QString item = p("@ITEMID"), loc = p("@LOCATIONID"), date = p("@DATTRANSDATE");
    // sp_Inv_UpdateBalance: rebuilds the running balances of one item at one location from the
    // given date (the whole card without one), and its on hand from them.
    const auto updateBalance = [item, loc, date](ProcedureCall &call) {
        StockLedger::recompute(call.conn, call.text(item), call.text(loc),
                               startOf(call.input(date)));
        return Recordset();
    };
    ProcedureRegistry::add(p("sp_Inv_UpdateBalance"), {item, loc, date}, updateBalance);
    // sp_Inv_ComputeStockCardBalance: the same, under the name one client's database uses.
    ProcedureRegistry::add(p("sp_Inv_ComputeStockCardBalance"), {item, loc, date}, updateBalance);
    // sp_Recompute_StockOnHand: the same from the start date; the rows after the end date follow
    // from the rebuilt ones, so they are rebuilt as well.
    ProcedureRegistry::add(p("sp_Recompute_StockOnHand"),
                           {loc, item, p("@STARTDATE"), p("@ENDDATE")},
                           [item, loc](ProcedureCall &call) {
                               StockLedger::recompute(call.conn, call.text(item), call.text(loc),
                                                      startOf(call.input(p("@STARTDATE"))));
                               return Recordset();
                           });
    // sp_Inv_RecomputeBalance: on hand (and the balances) of every item of the location, from
    // its whole stock card.
    ProcedureRegistry::add(p("sp_Inv_RecomputeBalance"), {loc}, [loc](ProcedureCall &call) {
        StockLedger::recomputeLocation(call.conn, call.text(loc));
        return Recordset();
    });
    ProcedureRegistry::add(p("sp_Inv_List_ItemsAndLocation"), {},
                           [](ProcedureCall &call) { return listItemsAndLocations(call.conn); });
    ProcedureRegistry::add(
        p("sp_Inv_List_ItemsAndLocation_PerLocation"), {loc},
        [loc](ProcedureCall &call) { return listItemsOfLocation(call.conn, call.text(loc)); });
}

namespace BalanceRun
{

Chunk chunkAt(const Recordset &list, int first, int size)
{
    const QList<QVariantList> &rows = list.rows();
    const QString location = rows.at(first).value(1).toString().toUpper();
    int last = first;
    while (last + 1 < rows.size() && last + 1 - first < size &&
           rows.at(last + 1).value(1).toString().toUpper() == location)
        ++last;
    return {first, last};
}

void updateBalances(Connection &conn, const Recordset &list,
                    const std::function<void(const Chunk &)> &starting, int maxRows)
{
    const QList<QVariantList> &rows = list.rows();
    // Sized by time rather than by rows alone: the same items take several times longer while
    // the database's cache is cold, and a long history makes an item costlier.
    int size = qMin(kFirstChunkRows, maxRows);
    QElapsedTimer took;
    for (int first = 0; first < rows.size();) {
        const Chunk chunk = chunkAt(list, first, size);
        if (starting)
            starting(chunk);
        took.start();
        Transaction tx(conn);
        StockLedger::recomputeItems(conn, rows.at(chunk.first).value(1).toString(),
                                    rows.at(chunk.first).value(0).toString(),
                                    rows.at(chunk.last).value(0).toString());
        tx.commit();
        const double perRow =
            double(qMax<qint64>(took.elapsed(), 1)) / (chunk.last - chunk.first + 1);
        size = qBound(1, int(kChunkTarget / perRow), maxRows);
        first = chunk.last + 1;
    }
}

} // namespace BalanceRun
