// The upgrade of a database in use: the card's files from 083 on, on the hospital's data set,
// while another workstation writes and reads card rows.
#include "harness.h"

#include "platform/db/connection.h"
#include "platform/db/schemarunner.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The files of the card from 084 on, taken back off the data set (their columns, index and
// records), so that it stands as a database at 083 did.
const char *const kCardFiles[] = {"084_card_folded_amount.sql", "085_card_arrival_stamps.sql",
                                  "086_card_hospital_revaluation.sql",
                                  "089_card_stamps_every_road.sql"};

void backTo083(Connection &conn)
{
    conn.execute(s("DROP INDEX IF EXISTS ix_tbInvStockCard_Revalues"));
    for (const char *column : {"Revalues", "FoldedAmount"})
        if (conn.columnExists(s("tbInvStockCard"), QLatin1String(column)))
            conn.execute(s("ALTER TABLE tbInvStockCard DROP COLUMN ") + QLatin1String(column));
    for (const char *file : kCardFiles)
        conn.execute(s("DELETE FROM tbSchemaFile WHERE FileName = :f"),
                     {{s("f"), QLatin1String(file)}});
    if (conn.tableExists(s("tbSchemaStep")))
        conn.execute(s("DELETE FROM tbSchemaStep"));
}

// Upgrades the data set from 083 to the newest while another connection, every 100 ms, inserts
// a card row and reads an item's last card row: the longest either waited, beside the upgrade's
// own time. On SQLite a write waits for the upgrade's transaction under way (one writer at a
// time): a batch, or one file's statements together.
Measured upgradeWhileInUse(BenchContext &ctx)
{
    Measured m;
    const Recordset at = ctx.conn.query(
        s("SELECT ItemID, LocationID FROM tbInvStockCard ORDER BY StockCardID DESC LIMIT 1"));
    if (at.isEOF()) {
        m.skipped = s("no card rows");
        return m;
    }
    const Params row{{s("i"), at.text(s("ItemID"))}, {s("l"), at.text(s("LocationID"))}};
    backTo083(ctx.conn);
    const qint64 before = ctx.conn.scalar(s("SELECT MAX(StockCardID) FROM tbInvStockCard")).toLongLong();

    std::atomic<bool> upgrading{true};
    std::atomic<qint64> longest{0};
    std::atomic<int> rounds{0};
    QString failure;
    std::thread workstation([&] {
        try {
            const std::unique_ptr<Connection> c = Connection::open(ctx.setting);
            c->setCommandTimeout(120);
            while (upgrading) {
                QElapsedTimer t;
                t.start();
                {
                    Transaction tx(*c);
                    c->execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                 "SummaryCode, Quantity, Balance) VALUES (:l, :i, "
                                 "CURRENT_TIMESTAMP, 'CM', 0, 0)"),
                               row);
                    tx.commit();
                }
                c->query(s("SELECT Balance, BalanceCost FROM tbInvStockCard WHERE ItemID = :i "
                           "AND LocationID = :l ORDER BY TransDate DESC, StockCardID DESC "
                           "LIMIT 1"),
                         row);
                longest = std::max<qint64>(longest, t.elapsed());
                ++rounds;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    double upgradeMs = 0;
    try {
        const std::unique_ptr<Connection> c = Connection::open(ctx.setting);
        upgradeMs = timeMs([&] { SchemaRunner(*c).upgrade(s(":/schema")); });
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    upgrading = false;
    workstation.join();
    ctx.conn.execute(s("DELETE FROM tbInvStockCard WHERE StockCardID > :k AND SummaryCode = 'CM' "
                       "AND Quantity = 0"),
                     {{s("k"), before}});
    if (!failure.isEmpty()) {
        m.skipped = s("failed: ") + failure;
        return m;
    }
    m.figure = s("longest wait of a card insert and read %1 ms (goal 1,000 ms, %2 rounds); the "
                 "upgrade %3 s")
                   .arg(longest.load())
                   .arg(rounds.load())
                   .arg(upgradeMs / 1000, 0, 'f', 1);
    return m;
}

} // namespace

QList<BenchRow> upgradeRows()
{
    return {{s("Upgrade of the card from 083 while a workstation posts"), upgradeWhileInUse}};
}
