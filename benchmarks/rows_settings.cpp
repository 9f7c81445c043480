// Rows of System Settings: ticking "Can Convert" over the whole data set, which keeps every
// item's value (each location takes the master's average, or the master the hospital's value over
// its on hand), against the same statements sent bare.
#include "harness.h"

#include "core/valuesettings.h"
#include "core/windowqueries.h"
#include "platform/db/connection.h"

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The hospital's value of every item, to whole units: what a change of the setting keeps.
QString booksValue(Connection &conn)
{
    return QString::number(conn.scalar(s("SELECT SUM(i.OnHand * COALESCE(v.AverageCost, 0)) FROM "
                                         "tbInvent i JOIN vwInvStockCost v ON v.LocationID = "
                                         "i.LocationID AND v.ItemID = i.ItemID"),
                                       {}, 0.0)
                               .toDouble(),
                           'f', 0);
}

// The bare statements of one change to `on`: the rows whose average moves, written once.
void bareChange(Connection &conn, bool on)
{
    if (on)
        conn.execute(s("UPDATE tbInvent SET AverageCost = m.AverageCost FROM tbInvMaster m WHERE "
                       "m.ItemID = tbInvent.ItemID AND tbInvent.AverageCost IS DISTINCT FROM "
                       "m.AverageCost"));
    else
        conn.execute(s("WITH v AS MATERIALIZED (SELECT i.ItemID, SUM(i.OnHand * "
                       "COALESCE(c.AverageCost, 0)) * 1.0 / SUM(i.OnHand) AS Cost FROM tbInvent "
                       "i JOIN vwInvStockCost c ON c.LocationID = i.LocationID AND c.ItemID = "
                       "i.ItemID WHERE i.OnHand <> 0 GROUP BY i.ItemID HAVING SUM(i.OnHand) <> "
                       "0) UPDATE tbInvMaster SET AverageCost = v.Cost FROM v WHERE "
                       "tbInvMaster.ItemID = v.ItemID AND v.Cost >= 0 AND "
                       "tbInvMaster.AverageCost IS DISTINCT FROM v.Cost"));
    conn.execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :c"), {{s("c"), on ? 1 : 0}});
}

// The setting ticked over and back by the window's save, each pair inside a transaction rolled
// back after it is timed, so the data set stays as it was.
Measured canConvertSave(BenchContext &ctx)
{
    Connection *conn = &ctx.conn;
    const bool was = valuesettings::read(*conn).IsCanConvert;
    const QString value = booksValue(*conn);
    const auto program = [conn, was](QString *kept) {
        conn->BeginTrans();
        const double ms = timeMs([&] {
            for (const bool on : {!was, was}) {
                const Recordset stored = systemsettings::read(*conn);
                systemsettings::Values loaded, shown;
                loaded.hospital.IsCanConvert = !on;
                shown.hospital.IsCanConvert = on;
                systemsettings::save(*conn, stored, loaded, shown);
            }
        });
        if (kept)
            *kept = booksValue(*conn);
        conn->RollbackTrans();
        return ms;
    };
    const auto baseline = [conn, was](QString *kept) {
        conn->BeginTrans();
        const double ms = timeMs([&] {
            bareChange(*conn, !was);
            bareChange(*conn, was);
        });
        if (kept)
            *kept = booksValue(*conn);
        conn->RollbackTrans();
        return ms;
    };
    QString byProgram, byBaseline;
    program(&byProgram);
    baseline(&byBaseline);
    sameRows("Can Convert ticked over and back", {value, byProgram}, {value, byBaseline});
    Measured m;
    m.program = [program] { return program(nullptr); };
    m.baseline = [baseline] { return baseline(nullptr); };
    return m;
}

} // namespace

QList<BenchRow> settingsRows()
{
    return {
        {s("save: System Settings, Can Convert ticked over and back on every item (vs its bare "
           "statements)"),
         canConvertSave},
    };
}
