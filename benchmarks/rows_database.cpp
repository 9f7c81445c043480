// Rows that ask the database: the main window's alerts, a month of a report's query, and the
// lists the built windows fill.
#include "harness.h"

#include "mainwindow/procedures.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/sqlitehandle.h"
#include "receiving/receivingdocument.h"
#include "reporting/engine/monitoring.h"
#include "stock/card/stockledger.h"

#include <QDate>

#include <cstdio>
#include <ctime>
#include <iterator>

namespace
{

const QString kUser = QStringLiteral("ADMIN");

// The key of the lock that numbers new receiving reports on PostgreSQL.
constexpr qint64 kReceivingNumbering = 0x5A4552520017LL;

// The same question as the alert, answered with one row: is there any. The least work is
// to ask location by location, so that each location's rows are looked up in the alert's
// partial index and the first one answers; a join of the user's locations with the items
// lets the server read the whole table when there is nothing to announce.
QString anyAtAUsersLocation(const char *conditions)
{
    return QStringLiteral(
               "SELECT CASE WHEN EXISTS (SELECT 1 FROM tbInvUserLocation u "
               "JOIN tbInvLocation l ON l.LocationID = u.LocationID "
               "WHERE u.UserID = ? AND (l.Status IS NULL OR l.Status <> 'I') "
               "AND EXISTS (SELECT 1 FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
               "WHERE i.LocationID = u.LocationID AND %1 "
               "AND (i.ItemStatus IS NULL OR i.ItemStatus = 0) "
               "AND (m.ItemStatus IS NULL OR m.ItemStatus = 0))) THEN 1 ELSE 0 END")
        .arg(QLatin1String(conditions));
}

// Items with a reorder level at or above their stock, no stock counting as none.
const char *const kForOrderCondition =
    "i.MinStockLevel > 0 AND (i.OnHand IS NULL OR i.OnHand <= i.MinStockLevel)";
const char *const kExpiryCondition = "i.OnHand > 0 AND i.ExpiryDate > ? AND i.ExpiryDate <= ?";

// A row that runs a procedure of the registry by name against a bare query.
// Both sides must give the same rows, keys and values, in the same order: the program's
// columns by name against the bare query's first as many (when none are named, the program's
// first as many as the bare query has).
Measured procedureAgainstBare(BenchContext &ctx, const QString &procedure, const Params &inputs,
                              const QString &bareSql, const QVariantList &bareValues,
                              const QStringList &columns = {})
{
    auto bare = std::make_shared<BareQuery>(ctx.conn, bareSql);
    Connection *conn = &ctx.conn;
    const auto program = [conn, procedure, inputs] {
        Command cmd(*conn, procedure);
        for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
            cmd.set(it.key(), it.value());
        return cmd.Execute();
    };
    const Recordset answer = program();
    QList<QVariantList> bareRows = bare->rows(bareValues);
    QStringList named = columns;
    if (named.isEmpty())
        named = answer.fields().mid(0, bareRows.isEmpty() ? answer.fields().size()
                                                          : bareRows.first().size());
    for (QVariantList &row : bareRows)
        row = row.mid(0, named.size());
    if (!sameRows(qPrintable(procedure), comparableRows(answer, named), comparableRows(bareRows)))
        std::fprintf(stderr, "  the program's columns: %s\n",
                     qPrintable(answer.fields().join(QStringLiteral(", "))));
    Measured m;
    m.program = timed([program] { program(); });
    m.baseline = timed([bare, bareValues] { bare->rows(bareValues); });
    return m;
}

// A row that asks what the main window asks at each tick of an alert's timer (a typed check
// that answers yes or no) against a bare EXISTS asked location by location.
Measured checkAgainstBare(BenchContext &ctx, const char *name,
                          std::function<bool(Connection &)> check, const QString &bareSql,
                          const QVariantList &bareValues)
{
    auto bare = std::make_shared<BareQuery>(ctx.conn, bareSql);
    Connection *conn = &ctx.conn;
    const bool program = check(*conn);
    const bool baseline = bare->value(bareValues).toInt() != 0;
    if (program != baseline)
        std::fprintf(stderr, "\nzev-bench: %s answers %d, its baseline %d\n", name, int(program),
                     int(baseline));
    Measured m;
    m.program = timed([conn, check] { check(*conn); });
    m.baseline = timed([bare, bareValues] { bare->value(bareValues); });
    return m;
}

QDate serverToday(Connection &conn)
{
    return dbvalue::toDateTime(conn.scalar(QStringLiteral("SELECT GETDATE()"))).date();
}

QDate expiryHorizon(Connection &conn)
{
    qint64 months =
        conn.scalar(QStringLiteral("SELECT NumOfMonths FROM tbHospitalInfo LIMIT 1")).toLongLong();
    if (months <= 0)
        months = kDefaultExpiryAlertMonths;
    return serverToday(conn).addMonths(int(months));
}

// The two alerts asked for a user, against their bare EXISTS.
Measured forOrderAlert(BenchContext &ctx, const QString &user)
{
    return checkAgainstBare(ctx, "itemsForOrderExist",
                            [user](Connection &conn) { return itemsForOrderExist(conn, user); },
                            anyAtAUsersLocation(kForOrderCondition), {user});
}

Measured expiryAlert(BenchContext &ctx, const QString &user)
{
    return checkAgainstBare(
        ctx, "expiringItemsExist",
        [user](Connection &conn) { return expiringItemsExist(conn, user); },
        anyAtAUsersLocation(kExpiryCondition),
        {user, QStringLiteral("1900-01-01"), expiryHorizon(ctx.conn).toString(Qt::ISODate)});
}

// The hardest question for an alert: a user whose one location has nothing to announce while
// the others have plenty. For the run of the row, inside a transaction rolled back after it,
// the first location's items leave the alerts and a user sees only that location.
const QString kQuietUser = QStringLiteral("BENCHQUIET");

Measured onAQuietLocation(BenchContext &ctx, const std::function<Measured(BenchContext &)> &row)
{
    Connection &conn = ctx.conn;
    const QString location =
        conn.scalar(QStringLiteral("SELECT MIN(LocationID) FROM tbInvent")).toString();
    conn.BeginTrans();
    try {
        const Params at{{QStringLiteral("loc"), location}};
        conn.execute(QStringLiteral("UPDATE tbInvent SET MinStockLevel = NULL "
                                    "WHERE LocationID = :loc AND MinStockLevel > 0 "
                                    "AND (OnHand IS NULL OR OnHand <= MinStockLevel)"),
                     at);
        conn.execute(
            QStringLiteral("UPDATE tbInvent SET ExpiryDate = NULL "
                           "WHERE LocationID = :loc AND ExpiryDate <= :until"),
            {{QStringLiteral("loc"), location}, {QStringLiteral("until"), expiryHorizon(conn)}});
        conn.execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) "
                                    "VALUES (:user, :loc)"),
                     {{QStringLiteral("user"), kQuietUser}, {QStringLiteral("loc"), location}});
        Measured m = row(ctx);
        Connection *c = &conn;
        m.cleanup = [c] { c->RollbackTrans(); };
        return m;
    } catch (...) {
        conn.RollbackTrans();
        throw;
    }
}

// The receipt of the two-line row: two lots of a busy item, two boxes of ten for 20 each.
constexpr int kReceiptQuantity = 2;
constexpr double kReceiptTotal = 20;
const char *const kReceiptLots[] = {"B1", "B2"};

// What a receipt's save and post leaves stored, read after a run: the report and its lines,
// the stock-card rows, on hand and its price flags, the item's cost and the location's counter.
QStringList storedReceipt(Connection &conn, const QString &item, const QString &location,
                          qint64 recordsBefore, qint64 cardsBefore)
{
    const Params p{{QStringLiteral("r"), recordsBefore},
                   {QStringLiteral("c"), cardsBefore},
                   {QStringLiteral("item"), item},
                   {QStringLiteral("loc"), location}};
    QStringList out;
    // The posting's moment is the database's clock, so both sides differ in it by the time
    // between their runs: its day is compared.
    const QString header =
        QStringLiteral(
            "SELECT RecordNumber, RRNumber, Status, %1, LocationID, SupplierID, "
            "TransDate, TransNum, SummaryCode FROM tbInvRRHeader WHERE RecordNumber > :r")
            .arg(conn.isPostgres() ? QStringLiteral("CAST(PostingDate AS DATE)")
                                   : QStringLiteral("substr(PostingDate, 1, 10)"));
    const QByteArray headerSql = header.toUtf8();
    for (const char *sql :
         {headerSql.constData(),
          "SELECT RecordNumber, ItemID, LotNumber, Quantity, Packing, NetCost, TotalNetCost, "
          "AverageCost FROM tbInvRRDetails WHERE RecordNumber > :r ORDER BY LotNumber",
          "SELECT LocationID, ItemID, TransDate, RefNum, SummaryCode, Quantity, Balance, UserID, "
          "TargetLocationID, NetCost, Amount, AverageCost, LotNumber, RRecordNumber, BalanceCost "
          "FROM tbInvStockCard WHERE StockCardID > :c ORDER BY StockCardID",
          "SELECT OnHand, PriceStatusIn, PriceStatusOut FROM tbInvent WHERE LocationID = :loc "
          "AND ItemID = :item",
          "SELECT AverageCost FROM tbInvMaster WHERE ItemID = :item",
          "SELECT RRCounter FROM tbInvLocation WHERE LocationID = :loc"}) {
        const Recordset rs = conn.query(QLatin1String(sql), p);
        for (const QVariantList &row : rs.rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Saving and posting a two-line receipt against the least a posted receipt must write, both
// committed and put back after each run (not timed), so every run meets the same card.
Measured receiptAgainstBare(BenchContext &ctx)
{
    Connection &c = ctx.conn;
    const Recordset busiest = c.query(
        QStringLiteral("SELECT s.ItemID, s.LocationID FROM tbInvStockCard s JOIN tbInvent i ON "
                       "i.ItemID = s.ItemID AND i.LocationID = s.LocationID "
                       "ORDER BY s.StockCardID DESC LIMIT 1"));
    const QString item = busiest.text(QStringLiteral("ItemID"));
    const QString location = busiest.text(QStringLiteral("LocationID"));
    const QDateTime when(serverToday(c), QTime(12, 0));
    const QString supplier = QStringLiteral("1");
    const QString ref = QStringLiteral("BENCH-RR");
    const Params key{{QStringLiteral("item"), item}, {QStringLiteral("loc"), location}};
    const Recordset stock = c.query(QStringLiteral("SELECT OnHand, PriceStatusIn, PriceStatusOut "
                                                   "FROM tbInvent WHERE LocationID = :loc AND "
                                                   "ItemID = :item"),
                                    key);
    const Recordset master = c.query(
        QStringLiteral("SELECT AverageCost, RowVersion FROM tbInvMaster WHERE ItemID = :item"),
        key);
    const QVariant counter = c.scalar(
        QStringLiteral("SELECT RRCounter FROM tbInvLocation WHERE LocationID = :loc"), key);
    const qint64 records =
        c.scalar(QStringLiteral("SELECT COALESCE(MAX(RecordNumber), 0) FROM tbInvRRHeader"), {}, 0)
            .toLongLong();
    const qint64 cards =
        c.scalar(QStringLiteral("SELECT COALESCE(MAX(StockCardID), 0) FROM tbInvStockCard"), {}, 0)
            .toLongLong();
    Params before = key;
    before.insert(QStringLiteral("onhand"), stock.value(QStringLiteral("OnHand")));
    before.insert(QStringLiteral("in"), stock.value(QStringLiteral("PriceStatusIn")));
    before.insert(QStringLiteral("out"), stock.value(QStringLiteral("PriceStatusOut")));
    before.insert(QStringLiteral("cost"), master.value(QStringLiteral("AverageCost")));
    before.insert(QStringLiteral("version"), master.value(QStringLiteral("RowVersion")));
    before.insert(QStringLiteral("counter"), counter);
    before.insert(QStringLiteral("r"), records);
    before.insert(QStringLiteral("c"), cards);
    Connection *conn = &c;
    const auto undo = [conn, before] {
        Transaction tx(*conn);
        for (const char *sql :
             {"DELETE FROM tbInvStockCard WHERE StockCardID > :c",
              "DELETE FROM tbInvRRDetails WHERE RecordNumber > :r",
              "DELETE FROM tbInvRRHeader WHERE RecordNumber > :r",
              "UPDATE tbInvent SET OnHand = :onhand, PriceStatusIn = :in, PriceStatusOut = :out "
              "WHERE LocationID = :loc AND ItemID = :item",
              "UPDATE tbInvMaster SET AverageCost = :cost, RowVersion = :version WHERE ItemID = "
              ":item",
              "UPDATE tbInvLocation SET RRCounter = :counter WHERE LocationID = :loc"})
            conn->execute(QLatin1String(sql), before);
        tx.commit();
    };

    const auto program = [conn, item, location, when, supplier, ref] {
        Transaction tx(*conn);
        ReceivingDocument d;
        d.LocationID = location;
        d.SupplierID = supplier;
        d.TransDate = when;
        d.TransNum = ref;
        d.TransType = QStringLiteral("1");
        for (const char *lot : kReceiptLots) {
            ReceivingLine l;
            l.ItemID = item;
            l.LotNumber = QLatin1String(lot);
            l.Quantity = kReceiptQuantity;
            l.TotalNetCost = kReceiptTotal;
            d.lines << l;
        }
        ReceivingSaveSettings save;
        save.EmployeeCode = kUser;
        const qint64 record = saveReceiving(*conn, d, save);
        ReceivingPostSettings post;
        post.EmployeeCode = kUser;
        postReceiving(*conn, record, post);
        tx.commit();
    };

    // Well-written bare statements for the same stored result, safe against a concurrent
    // posting: the numbering's lock on PostgreSQL (SQLite's transaction holds the write lock),
    // the counter drawn by the statement that locks it, on hand moved and read by one, the
    // item's master row locked and then its cost folded by one that starts after the lock (on
    // PostgreSQL a statement that waits for a row still reads the other locations' on hand as
    // they stood when it began), then the report, its lines and the card's rows.
    const auto bare = [](const char *sql, Connection &on) {
        return std::make_shared<BareQuery>(on, QLatin1String(sql));
    };
    const bool postgres = c.isPostgres();
    auto numbering = postgres ? bare("SELECT pg_advisory_xact_lock(?)", c) : nullptr;
    auto draw = bare("UPDATE tbInvLocation SET RRCounter = COALESCE(RRCounter, 0) + 1 WHERE "
                     "LocationID = ? RETURNING RRPrefix, RRCounter",
                     c);
    auto move = bare("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) + ?, PriceStatusIn = 'N', "
                     "PriceStatusOut = 'N' WHERE LocationID = ? AND ItemID = ? RETURNING OnHand",
                     c);
    auto masterLock = postgres
                          ? bare("SELECT 1 FROM tbInvMaster WHERE ItemID = ? FOR NO KEY UPDATE", c)
                          : nullptr;
    // The master's average values the hospital's stock, so it folds over every location's on
    // hand (moved already by the receipt's quantity).
    auto cost = bare("UPDATE tbInvMaster SET AverageCost = CASE WHEN (SELECT SUM(h.OnHand) FROM "
                     "tbInvent h WHERE h.ItemID = tbInvMaster.ItemID) - CAST(? AS NUMERIC) <= 0 "
                     "THEN CAST(? AS NUMERIC) ELSE (((SELECT SUM(h.OnHand) FROM tbInvent h WHERE "
                     "h.ItemID = tbInvMaster.ItemID) - CAST(? AS NUMERIC)) * "
                     "COALESCE(AverageCost, 0) + CAST(? AS NUMERIC)) / (SELECT SUM(h.OnHand) FROM "
                     "tbInvent h WHERE h.ItemID = tbInvMaster.ItemID) END, RowVersion = "
                     "RowVersion + 1 WHERE ItemID = ? RETURNING AverageCost",
                     c);
    // Posted at the database's clock, as a posting is.
    auto header = std::make_shared<BareQuery>(
        c, QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, Status, PostingDate, "
                          "LocationID, SupplierID, TransDate, TransNum, SummaryCode, PU_ID) VALUES "
                          "((SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader), ?, "
                          "'P', %1, ?, ?, ?, ?, 'PU', 1) RETURNING RecordNumber")
               .arg(postgres ? QStringLiteral("CAST(clock_timestamp() AS TIMESTAMP(0))")
                             : QStringLiteral("GETDATE()")));
    auto line = bare("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, "
                     "LotNumber, NetCost, TotalNetCost, AverageCost) VALUES (?, ?, ?, 1, ?, 0, "
                     "?, ?)",
                     c);
    auto card = bare("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                     "SummaryCode, ItemType, Quantity, Balance, UserID, TargetLocationID, NetCost, "
                     "Amount, AverageCost, LotNumber, Packing, RRecordNumber, BalanceCost) VALUES "
                     "(?, ?, ?, ?, 'PU', 'P', ?, ?, ?, ?, 0, ?, ?, ?, 1, ?, ?)",
                     c);
    const auto baseline = [=] {
        Transaction tx(*conn);
        if (numbering)
            numbering->rows({kReceivingNumbering});
        const QVariantList drawn = draw->rows({location}).value(0);
        const QString number = drawn.value(0).toString().trimmed() + drawn.value(1).toString();
        const double quantity = kReceiptQuantity * int(std::size(kReceiptLots));
        const double total = kReceiptTotal * int(std::size(kReceiptLots));
        const double after = move->value({quantity, location, item}).toDouble();
        const double held = after - quantity;
        if (masterLock)
            masterLock->rows({item});
        const double average =
            cost->value({quantity, total / quantity, quantity, total, item}).toDouble();
        const QString at = when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const qint64 record = header->value({number, location, supplier, at, ref}).toLongLong();
        double balance = held;
        for (const char *lot : kReceiptLots)
            line->rows(
                {record, item, kReceiptQuantity, QLatin1String(lot), kReceiptTotal, average});
        for (const char *lot : kReceiptLots) {
            balance += kReceiptQuantity;
            card->rows({location, item, at, ref, kReceiptQuantity, balance, kUser, supplier,
                        kReceiptTotal, average, QLatin1String(lot), record, average});
        }
        tx.commit();
    };

    // Both sides must store the same, or the ratio compares different work.
    const auto restore = shareMasterAverage(c);
    QStringList programStored, bareStored;
    try {
        program();
        programStored = storedReceipt(c, item, location, records, cards);
        undo();
        baseline();
        bareStored = storedReceipt(c, item, location, records, cards);
        undo();
    } catch (...) {
        restore();
        throw;
    }
    if (programStored != bareStored)
        std::fprintf(stderr, "\nzev-bench: the receipt stores\n  %s\nits baseline\n  %s\n",
                     qPrintable(programStored.join(QStringLiteral("\n  "))),
                     qPrintable(bareStored.join(QStringLiteral("\n  "))));
    Measured m;
    m.program = [program, undo] {
        const double ms = timeMs(program);
        undo();
        return ms;
    };
    m.baseline = [baseline, undo] {
        const double ms = timeMs(baseline);
        undo();
        return ms;
    };
    m.cleanup = restore;
    return m;
}

} // namespace

QList<BenchRow> alertRows()
{
    return {
        {QStringLiteral("for-order alert (vs one EXISTS per location)"),
         [](BenchContext &ctx) { return forOrderAlert(ctx, kUser); }},
        {QStringLiteral("expiry alert (vs one EXISTS per location)"),
         [](BenchContext &ctx) { return expiryAlert(ctx, kUser); }},
        {QStringLiteral("for-order alert, nothing to announce (vs one EXISTS per location)"),
         [](BenchContext &ctx) {
             return onAQuietLocation(ctx,
                                     [](BenchContext &c) { return forOrderAlert(c, kQuietUser); });
         }},
        {QStringLiteral("expiry alert, nothing to announce (vs one EXISTS per location)"),
         [](BenchContext &ctx) {
             return onAQuietLocation(ctx,
                                     [](BenchContext &c) { return expiryAlert(c, kQuietUser); });
         }},
    };
}

QList<BenchRow> queryRows()
{
    return {
        // What a short statement costs the processor (the whole process) when the main thread
        // watches it for a wait on another session's rows, against the same statements
        // unwatched: the milliseconds of processor time for 20,000 of them.
        {QStringLiteral("20,000 short statements watched, processor ms (vs unwatched)"),
         [](BenchContext &ctx) {
             Measured m;
             if (!ctx.conn.isPostgres()) {
                 m.skipped = QStringLiteral("only PostgreSQL's waits are watched");
                 return m;
             }
             const QString location =
                 ctx.conn.scalar(QStringLiteral("SELECT MIN(LocationID) FROM tbInvLocation"))
                     .toString();
             Connection *conn = &ctx.conn;
             const auto statements = [conn, location](bool watched) {
                 sqlitedb::setWaitHook(watched ? +[](qint64) {} : nullptr);
                 timespec start{}, end{};
                 Transaction tx(*conn);
                 clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
                 for (int i = 0; i < 20000; ++i)
                     conn->execute(QStringLiteral("UPDATE tbInvLocation SET RRCounter = "
                                                  "RRCounter WHERE LocationID = :l"),
                                   {{QStringLiteral("l"), location}});
                 clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
                 // As the bench was started: watched when asked for.
                 sqlitedb::setWaitHook(
                     qEnvironmentVariableIsSet("ZEV_BENCH_WAIT_HOOK") ? +[](qint64) {} : nullptr);
                 return double(end.tv_sec - start.tv_sec) * 1e3 +
                        double(end.tv_nsec - start.tv_nsec) / 1e6;
             };
             m.program = [statements] { return statements(true); };
             m.baseline = [statements] { return statements(false); };
             return m;
         }},
        {QStringLiteral("consignment by patient, a month (vs bare query)"),
         [](BenchContext &ctx) {
             const QDate first = serverToday(ctx.conn).addMonths(-1);
             const QDate start(first.year(), first.month(), 1);
             const QDate next = start.addMonths(1);
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_ConsignmentByPatient"),
                 {{QStringLiteral("@StartDate"), start},
                  {QStringLiteral("@EndDate"), next.addDays(-1)},
                  {QStringLiteral("@SupplierID"), QString()}},
                 QStringLiteral(
                     "SELECT s.TransDate, s.RefNum AS Reference, l.Location, s.ItemID, "
                     "m.ItemName, s.Quantity, COALESCE(s.Amount, s.Quantity * s.AverageCost, 0) "
                     "AS Amount FROM tbInvStockCard s "
                     "JOIN tbInvMaster m ON m.ItemID = s.ItemID "
                     "JOIN tbInvLocation l ON l.LocationID = s.LocationID "
                     "WHERE s.SummaryCode IN ('PH', 'CS') AND s.TransDate >= ? AND s.TransDate < ? "
                     // The consignment items found once, as one would write it by hand.
                     "AND s.ItemID IN (SELECT d.ItemID FROM tbInvRRDetails d "
                     "JOIN tbInvRRHeader h ON h.RecordNumber = d.RecordNumber "
                     "WHERE h.SummaryCode = 'PU' AND h.PU_ID = 5) "
                     "ORDER BY s.TransDate, s.StockCardID"),
                 {start.toString(Qt::ISODate), next.toString(Qt::ISODate)});
         }},
        // Its cost must not grow with the item's history: the ledger reads on hand, never the
        // card. Both sides roll back, so every run meets the same card.
        {QStringLiteral("ledger: one transfer out of a busy item (vs bare statements)"),
         [](BenchContext &ctx) {
             const Recordset busiest = ctx.conn.query(QStringLiteral(
                 "SELECT s.ItemID, s.LocationID FROM tbInvStockCard s JOIN tbInvent i ON "
                 "i.ItemID = s.ItemID AND i.LocationID = s.LocationID "
                 "ORDER BY s.StockCardID DESC LIMIT 1"));
             StockLedger::Movement m;
             m.ItemID = busiest.text(QStringLiteral("ItemID"));
             m.LocationID = busiest.text(QStringLiteral("LocationID"));
             m.TransDate = QDateTime(serverToday(ctx.conn), QTime(12, 0));
             m.RefNum = QStringLiteral("BENCH-1");
             m.Quantity = 1;
             m.UserID = kUser;
             Connection *conn = &ctx.conn;
             // On hand moved and read by one statement (a movement dated before the last
             // count leaves it), then the card's row with the balance it gave.
             auto move = std::make_shared<BareQuery>(
                 ctx.conn, QStringLiteral("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) - "
                                          "CASE WHEN LastZevororozCount > ? THEN 0 ELSE ? END "
                                          "WHERE LocationID = ? AND ItemID = ? RETURNING OnHand"));
             auto insert = std::make_shared<BareQuery>(
                 ctx.conn,
                 QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, "
                                "TransDate, RefNum, SummaryCode, ItemType, Quantity, "
                                "Balance, UserID) VALUES (?, ?, ?, ?, 'WD', 'P', ?, ?, ?)"));
             const auto bare = [conn, m, move, insert] {
                 const QString at = m.TransDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                 const double onHand =
                     move->value({at, m.Quantity, m.LocationID, m.ItemID}).toDouble();
                 insert->rows({m.LocationID, m.ItemID, at, m.RefNum, m.Quantity, onHand, m.UserID});
             };
             // Both sides roll back; what each stored is read before its rollback.
             const qint64 cards =
                 conn->scalar(QStringLiteral("SELECT COALESCE(MAX(StockCardID), 0) FROM "
                                             "tbInvStockCard"),
                              {}, 0)
                     .toLongLong();
             const auto stored = [conn, m, cards] {
                 QStringList out;
                 const Params p{{QStringLiteral("c"), cards},
                                {QStringLiteral("item"), m.ItemID},
                                {QStringLiteral("loc"), m.LocationID}};
                 for (const char *sql :
                      {"SELECT LocationID, ItemID, TransDate, RefNum, SummaryCode, ItemType, "
                       "Quantity, Balance, UserID FROM tbInvStockCard WHERE StockCardID > :c",
                       "SELECT OnHand FROM tbInvent WHERE LocationID = :loc AND ItemID = :item"}) {
                     const Recordset rs = conn->query(QLatin1String(sql), p);
                     out << comparableRows(rs.rows());
                 }
                 return out;
             };
             QStringList programStored, bareStored;
             {
                 Transaction tx(*conn);
                 StockLedger::postTransferOut(*conn, m);
                 programStored = stored();
             }
             {
                 Transaction tx(*conn);
                 bare();
                 bareStored = stored();
             }
             sameRows("the ledger's transfer out", programStored, bareStored);
             Measured r;
             r.program = timed([conn, m] {
                 Transaction tx(*conn);
                 StockLedger::postTransferOut(*conn, m);
             });
             r.baseline = timed([conn, bare] {
                 Transaction tx(*conn);
                 bare();
             });
             return r;
         }},
        // Posting folds the receipt into the item's cost from its current rows and moves stock
        // through the ledger: its cost must not grow with the card either.
        {QStringLiteral("receiving: post a two-line receipt of a busy item (vs bare statements)"),
         receiptAgainstBare},
    };
}

QList<BenchRow> monitorRows()
{
    return {
        {QStringLiteral("monitoring rows, all locations, a month (vs one query for the same rows)"),
         [](BenchContext &ctx) {
             const QDate first = serverToday(ctx.conn).addMonths(-1);
             const QDate start(first.year(), first.month(), 1);
             MonitoringScope scope;
             scope.period = monitoringPeriod(start.startOfDay(),
                                             start.addMonths(1).addDays(-1).startOfDay(), false);
             // The same rows, balances included, written as one would by hand: each item's
             // newest row before the month by the card's index, the month's rows summed by code
             // with the newest one's balance and cost, the names, the same order.
             const QString code = QStringLiteral(
                 "SUM(CASE WHEN S.SummaryCode = '%1' THEN S.Quantity ELSE 0 END) AS %1");
             QStringList sums;
             for (const char *c : {"PU", "RT", "RS", "WD", "PH", "CS", "PC", "CC"})
                 sums << code.arg(QLatin1String(c));
             const QString nz = QStringLiteral("COALESCE(P.%1, 0)");
             auto bare = std::make_shared<BareQuery>(
                 ctx.conn,
                 QStringLiteral(
                     "WITH P AS (SELECT S.ItemID, S.LocationID, %1, MAX(S.Consumption_Date) AS "
                     "LastExpiry, MAX(CASE WHEN S.R = 1 THEN S.Balance END) AS LastBalance, "
                     "MAX(CASE WHEN S.R = 1 THEN S.BalanceCost END) AS LastCost FROM (SELECT "
                     "S.*, ROW_NUMBER() OVER (PARTITION BY S.ItemID, S.LocationID ORDER BY "
                     "S.TransDate DESC, S.StockCardID DESC) AS R FROM tbInvStockCard S WHERE "
                     "S.TransDate >= ? AND S.TransDate < ?) S GROUP BY S.ItemID, S.LocationID), "
                     "Q AS MATERIALIZED (SELECT I.*, (SELECT S.StockCardID FROM tbInvStockCard S "
                     "WHERE "
                     "S.ItemID = I.ItemID AND S.LocationID = I.LocationID AND S.TransDate < ? "
                     "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1) AS OpeningID "
                     "FROM tbInvent I WHERE I.ItemID <> '' AND (I.ItemStatus = 0 OR "
                     "I.ItemStatus IS NULL)), "
                     "R AS (SELECT Q.ItemID, M.ItemName, M.ItemDesc, M.Packing, "
                     "CASE WHEN P.ItemID IS NULL THEN O.BalanceCost ELSE P.LastCost END AS Cost, "
                     "Q.AverageCost, CASE WHEN P.ItemID IS NULL THEN COALESCE(O.Balance, "
                     "Q.OnHand, 0) ELSE COALESCE(P.LastBalance, Q.OnHand, 0) END AS Closing, "
                     "CASE WHEN Q.OpeningID IS NULL THEN 0 ELSE COALESCE(O.Balance, Q.OnHand, 0) "
                     "END AS Opening, %2 AS PU, %3 AS RT, %4 AS RS, %5 AS WD, %6 AS PH, "
                     "%7 AS CS, %8 AS PC, %9 AS CC, O.Consumption_Date AS OpeningExpiry, "
                     "P.LastExpiry, Q.ExpiryDate, Q.MaxStockLevel, Q.MinStockLevel, "
                     "Q.SellingPriceOut, D.ItemClassificationName, L.Location, SC.SubClassID, "
                     "SC.SubClassDesc, Q.LocationID FROM Q "
                     "LEFT JOIN P ON P.ItemID = Q.ItemID AND P.LocationID = Q.LocationID "
                     "LEFT JOIN tbInvStockCard O ON O.StockCardID = Q.OpeningID "
                     "LEFT JOIN tbInvMaster M ON M.ItemID = Q.ItemID "
                     "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = "
                     "M.ItemClassificationID "
                     "LEFT JOIN tbInvLocation L ON L.LocationID = Q.LocationID "
                     "LEFT JOIN tbInvSubClass SC ON SC.SubClassID = M.SubClass "
                     "WHERE Q.OpeningID IS NOT NULL OR P.ItemID IS NOT NULL) "
                     "SELECT * FROM R WHERE NOT (Opening = 0 AND Closing = 0 AND PU = 0 AND "
                     "RT = 0 AND RS = 0 AND WD = 0 AND PH = 0 AND CS = 0 AND PC = 0 AND CC = 0) "
                     "ORDER BY Location, COALESCE(ItemClassificationName, ''), "
                     "COALESCE(ItemName, ''), ItemID")
                     .arg(sums.join(QStringLiteral(", ")), nz.arg(QLatin1String("PU")),
                          nz.arg(QLatin1String("RT")), nz.arg(QLatin1String("RS")),
                          nz.arg(QLatin1String("WD")), nz.arg(QLatin1String("PH")),
                          nz.arg(QLatin1String("CS")), nz.arg(QLatin1String("PC")),
                          nz.arg(QLatin1String("CC"))));
             const QString from = scope.period.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
             const QVariantList values{
                 from, scope.period.until.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), from};
             Connection *conn = &ctx.conn;
             // Both sides must give the same rows: each item and location with its name,
             // packing, opening and closing balances and the month's sums by code.
             QList<QVariantList> bareRows;
             for (const QVariantList &r : bare->rows(values)) {
                 QVariantList picked;
                 for (int i : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 23, 26})
                     picked << r.value(i);
                 bareRows << picked;
             }
             sameRows(
                 "monitoringRows",
                 comparableRows(monitoringRows(*conn, scope),
                                {QStringLiteral("ItemID"), QStringLiteral("ItemName"),
                                 QStringLiteral("ItemDesc"), QStringLiteral("Packing"),
                                 QStringLiteral("OnHand"), QStringLiteral("BB"),
                                 QStringLiteral("PU"), QStringLiteral("RT"), QStringLiteral("RS"),
                                 QStringLiteral("WD"), QStringLiteral("PH"), QStringLiteral("CS"),
                                 QStringLiteral("PC"), QStringLiteral("CC"),
                                 QStringLiteral("Location"), QStringLiteral("LocationID")}),
                 comparableRows(bareRows));
             Measured m;
             m.program = timed([conn, scope] { monitoringRows(*conn, scope); });
             m.baseline = timed([bare, values] { bare->rows(values); });
             return m;
         }},
    };
}

QList<BenchRow> listRows()
{
    // The baseline of a list is its rows read by one bare query.
    return {
        {QStringLiteral("list: user's locations (sp_Inv_UserLocation)"),
         [](BenchContext &ctx) {
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_UserLocation"),
                 {{QStringLiteral("@EmployeeCode"), kUser}},
                 QStringLiteral("SELECT l.Location, l.LocationID FROM tbInvLocation l "
                                "JOIN tbInvUserLocation u ON u.LocationID = l.LocationID "
                                "WHERE u.UserID = ? AND (l.Status IS NULL OR l.Status <> 'I') "
                                "ORDER BY l.Location, l.LocationID"),
                 {kUser});
         }},
        {QStringLiteral("list: employees (sp_Inv_ListEmployees)"),
         [](BenchContext &ctx) {
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_ListEmployees"),
                 {{QStringLiteral("@SearchText"), QString()}},
                 QStringLiteral("SELECT EmployeeID, LastName || ', ' || FirstName || ' ' || "
                                "MiddleName FROM tbInvEmployee WHERE Active = 1 "
                                "ORDER BY LastName, FirstName, EmployeeID"),
                 {});
         }},
        {QStringLiteral("list: users (sp_Inv_ListUser)"),
         [](BenchContext &ctx) {
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_ListUser"), {{QStringLiteral("@LastName"), QString()}},
                 QStringLiteral("SELECT EmployeeId, EmployeeName FROM PASSWORD.tbPasswordMain "
                                "ORDER BY EmployeeName, EmployeeId"),
                 {});
         }},
        // What the main window's For Order and Expiring Drugs buttons open.
        {QStringLiteral("list: For Order button's items (sp_Inv_checkForOrder)"),
         [](BenchContext &ctx) {
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_checkForOrder"), {{QStringLiteral("@UserID"), kUser}},
                 QStringLiteral("SELECT i.LocationID, l.Location, i.ItemID, m.ItemName, "
                                "COALESCE(i.OnHand, 0), i.MinStockLevel, i.MaxStockLevel "
                                "FROM tbInvUserLocation u "
                                "JOIN tbInvent i ON i.LocationID = u.LocationID "
                                "JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                                "JOIN tbInvLocation l ON l.LocationID = i.LocationID "
                                "WHERE u.UserID = ? AND i.MinStockLevel > 0 "
                                "AND (i.OnHand IS NULL OR i.OnHand <= i.MinStockLevel) "
                                "AND (i.ItemStatus IS NULL OR i.ItemStatus = 0) "
                                "AND (m.ItemStatus IS NULL OR m.ItemStatus = 0) "
                                "AND (l.Status IS NULL OR l.Status <> 'I') "
                                "ORDER BY l.Location, m.ItemName, i.ItemID"),
                 {kUser});
         }},
        {QStringLiteral("list: Expiring Drugs button's items (sp_Inv_ExpiryAlert)"),
         [](BenchContext &ctx) {
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_ExpiryAlert"), {{QStringLiteral("@UserID"), kUser}},
                 QStringLiteral("SELECT i.LocationID, l.Location, i.ItemID, m.ItemName, "
                                "i.OnHand, i.ExpiryDate "
                                "FROM tbInvUserLocation u "
                                "JOIN tbInvent i ON i.LocationID = u.LocationID "
                                "JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                                "JOIN tbInvLocation l ON l.LocationID = i.LocationID "
                                "WHERE u.UserID = ? AND i.OnHand > 0 "
                                "AND i.ExpiryDate > ? AND i.ExpiryDate <= ? "
                                "AND (i.ItemStatus IS NULL OR i.ItemStatus = 0) "
                                "AND (m.ItemStatus IS NULL OR m.ItemStatus = 0) "
                                "AND (l.Status IS NULL OR l.Status <> 'I') "
                                "ORDER BY i.ExpiryDate, l.Location, m.ItemName, i.ItemID"),
                 {kUser, QStringLiteral("1900-01-01"),
                  expiryHorizon(ctx.conn).toString(Qt::ISODate)});
         }},
        {QStringLiteral("list: for-order items of a warehouse (sp_Inv_ListForOrder_By_GLCode)"),
         [](BenchContext &ctx) {
             // The list's three whole months before this one.
             const QDate today = Clock::today();
             const QDate firstOfMonth = today.addDays(1 - today.day());
             const QString start = firstOfMonth.addMonths(-3).toString(Qt::ISODate);
             const QString end = firstOfMonth.toString(Qt::ISODate);
             const QString location = QStringLiteral("2");
             // The same answer in one query: each item with its consumption of the months,
             // the pieces due on open orders and its latest requisition.
             return procedureAgainstBare(
                 ctx, QStringLiteral("sp_Inv_ListForOrder_By_GLCode"),
                 {{QStringLiteral("@LocationID"), location},
                  {QStringLiteral("@RecordNumber"), QString()}},
                 QStringLiteral(
                     "SELECT i.ItemID, m.ItemName, m.GLCode, m.Packing, i.OnHand, "
                     "i.isFloor, i.isCeiling, COALESCE(t.Due, 0), r.RIVDate, r.RIVNumber, "
                     "COALESCE(r.Qty, 0), u.Used, "
                     "i.Floor, i.Ceiling FROM tbInvent i JOIN tbInvMaster m ON m.ItemID = i.ItemID "
                     "LEFT JOIN (SELECT ItemID, SUM(CASE WHEN SummaryCode IN ('PC', 'CC') "
                     "THEN -Quantity ELSE Quantity END) AS Used FROM tbInvStockCard "
                     "WHERE LocationID = ? AND SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC') "
                     "AND TransDate >= ? AND TransDate < ? GROUP BY ItemID) u "
                     "ON u.ItemID = i.ItemID "
                     "LEFT JOIN (SELECT d.ItemID, SUM((COALESCE(d.Quantity, 0) - "
                     "COALESCE(d.QuantityRecv, 0)) * CASE WHEN COALESCE(d.Packing, 0) > 0 "
                     "THEN d.Packing ELSE 1 END) AS Due FROM tbInvPODetails d "
                     "JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber "
                     "WHERE h.LocationID = ? AND h.isPosted = 1 "
                     "AND COALESCE(h.OrderStatus, 'U') IN ('U', 'B', 'X') "
                     "AND COALESCE(d.OrderStatus, 'U') NOT IN ('C', 'K', 'P') "
                     "AND COALESCE(d.Quantity, 0) > COALESCE(d.QuantityRecv, 0) "
                     "GROUP BY d.ItemID) t ON t.ItemID = i.ItemID "
                     "LEFT JOIN (SELECT d.ItemID, h.RIVDate, h.RIVNumber, d.Qty, ROW_NUMBER() "
                     "OVER (PARTITION BY d.ItemID ORDER BY h.RIVDate DESC, h.RecordNumber DESC) "
                     "AS R FROM tbInvRIVHeader h JOIN tbInvRIVDetails d "
                     "ON d.RecordNumber = h.RecordNumber WHERE h.LocationID = ? "
                     "AND COALESCE(h.OrderStatus, 'U') <> 'D') r "
                     "ON r.ItemID = i.ItemID AND r.R = 1 "
                     "WHERE i.LocationID = ? AND COALESCE(i.ItemStatus, 0) <> 1 "
                     "AND COALESCE(m.ItemStatus, 0) <> 1 "
                     "ORDER BY lower(CAST(COALESCE(m.GLCode, '') AS TEXT)), "
                     "lower(CAST(m.ItemName AS TEXT)), lower(CAST(i.ItemID AS TEXT))"),
                 {location, start, end, location, location, location},
                 // The consumption, floor and ceiling the program works out from the last three.
                 {QStringLiteral("ItemID"), QStringLiteral("Item Name"), QStringLiteral("GLCode"),
                  QStringLiteral("Packing"), QStringLiteral("BOH"), QStringLiteral("IsFloor"),
                  QStringLiteral("IsCeiling"), QStringLiteral("IT"), QStringLiteral("PR Date"),
                  QStringLiteral("PR #"), QStringLiteral("PR Qty")});
         }},
    };
}
