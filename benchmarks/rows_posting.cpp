// Rows of posting and of the windows around it: a long transfer's posting against the bare
// writes it makes, its cost on a small database against the big one, its statements per line,
// and the lists of the stock card, item lookup, transfer list and a location's recomputation.
#include "datagen.h"
#include "harness.h"

#include "masterdata/itemlookups/lookupqueries.h"
#include "platform/db/connection.h"
#include "receiving/receivingdocument.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/stockledger.h"
#include "stock/cardwindows/procedures.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

constexpr int kLines = 1000;
const QString kSource = QStringLiteral("1");

QString stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The location that shares the most stocked items with the source: a long transfer's target.
QString busiestTarget(Connection &conn)
{
    return conn
        .scalar(s("SELECT T.LocationID FROM tbInvent I JOIN tbInvent T ON T.ItemID = I.ItemID "
                  "AND T.LocationID <> I.LocationID WHERE I.LocationID = :s AND I.OnHand >= 1 "
                  "GROUP BY T.LocationID ORDER BY COUNT(*) DESC, T.LocationID LIMIT 1"),
                {{s("s"), kSource}})
        .toString();
}

// Up to `lines` items in stock at the source (and, when asked, kept at the target too; with
// `heldAtTarget`, held there above zero).
QStringList stockedItems(Connection &conn, const QString &target, int lines, bool atTarget,
                         bool heldAtTarget = false)
{
    QString sql = s("SELECT I.ItemID FROM tbInvent I WHERE I.LocationID = :s AND I.OnHand >= 1");
    if (atTarget)
        sql += s(" AND EXISTS (SELECT 1 FROM tbInvent T WHERE T.ItemID = I.ItemID AND "
                 "T.LocationID = :t%1)")
                   .arg(heldAtTarget ? s(" AND T.OnHand > 0") : QString());
    sql += s(" ORDER BY I.ItemID LIMIT :n");
    const Recordset rs = conn.query(sql, {{s("s"), kSource}, {s("t"), target}, {s("n"), lines}});
    QStringList out;
    for (const QVariantList &row : rs.rows())
        out << row.at(0).toString();
    return out;
}

qint64 saveDocument(Connection &conn, const QString &target, const QStringList &items)
{
    TransferDocument doc;
    doc.TransNum = s("NEW");
    doc.LocationID = kSource;
    doc.TargetLocationID = target;
    doc.TransDate = QDateTime::currentDateTime();
    for (const QString &item : items) {
        TransferLine line;
        line.ItemID = item;
        line.Quantity = 1;
        line.UnitCost = 1;
        line.AverageCost = 1;
        doc.lines << line;
    }
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    settings.today = QDate::currentDate();
    return saveTransfer(conn, doc, settings);
}

TransferPostSettings postSettings()
{
    // Each location keeps its own average cost, as the data set's hospital says: the target's
    // folds in what arrives.
    TransferPostSettings p;
    p.EmployeeCode = s("ADMIN");
    return p;
}

qint64 lastCard(Connection &conn)
{
    return conn.scalar(s("SELECT MAX(StockCardID) FROM tbInvStockCard"), {}, 0).toLongLong();
}

// The target's own average cost of each of the document's items, as a run finds it: AverageCost,
// ItemID.
QList<QVariantList> targetCosts(Connection &conn, qint64 record, const QString &target)
{
    const Recordset rs =
        conn.query(s("SELECT AverageCost, ItemID FROM tbInvent WHERE LocationID = :t AND ItemID IN "
                     "(SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = :r)"),
                   {{s("t"), target}, {s("r"), record}});
    return rs.rows();
}

// Puts back what a run of a document's posting (or its bare writes) changed: its stock-card
// rows go, each line's piece returns to the source and leaves the target, the target's average
// costs are as `costs` found them, and the document is open again. Not timed.
void undoPosting(Connection &conn, qint64 record, const QString &source, const QString &target,
                 qint64 cardsBefore, const QList<QVariantList> &costs)
{
    Transaction tx(conn);
    for (const QVariantList &cost : costs)
        conn.execute(s("UPDATE tbInvent SET AverageCost = :c WHERE LocationID = :t AND ItemID = "
                       ":i"),
                     {{s("c"), cost.at(0)}, {s("t"), target}, {s("i"), cost.at(1)}});
    conn.execute(s("DELETE FROM tbInvStockCard WHERE StockCardID > :id"), {{s("id"), cardsBefore}});
    for (const auto &[location, sign] : {std::pair{source, 1}, std::pair{target, -1}})
        conn.execute(s("UPDATE tbInvent SET OnHand = OnHand + :sign WHERE LocationID = :l AND "
                       "ItemID IN (SELECT ItemID FROM tbInvWithdrawDetails WHERE RecordNumber = "
                       ":r)"),
                     {{s("sign"), sign}, {s("l"), location}, {s("r"), record}});
    conn.execute(s("UPDATE tbInvWithdrawHeader SET Status = NULL, TransNum = 'NEW', ReleasedBy = "
                   "NULL WHERE RecordNumber = :r"),
                 {{s("r"), record}});
    tx.commit();
}

// Removes the document a row saved, and the records its posting gave items new to the target.
void dropDocument(Connection &conn, qint64 record, const QString &target)
{
    Transaction tx(conn);
    conn.execute(s("DELETE FROM tbInvent WHERE LocationID = :t AND ItemID IN (SELECT ItemID FROM "
                   "tbInvWithdrawDetails WHERE RecordNumber = :r) AND NOT EXISTS (SELECT 1 FROM "
                   "tbInvStockCard S WHERE S.ItemID = tbInvent.ItemID AND S.LocationID = "
                   "tbInvent.LocationID)"),
                 {{s("t"), target}, {s("r"), record}});
    conn.execute(s("DELETE FROM tbInvWithdrawDetails WHERE RecordNumber = :r"), {{s("r"), record}});
    conn.execute(s("DELETE FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), {{s("r"), record}});
    tx.commit();
}

// One posting of the saved document in its own transaction, as a workstation posts it, undone
// after it so each run meets the same state. Returns the milliseconds of the posting alone.
double postOnce(Connection &conn, qint64 record, const QString &target,
                qint64 *statements = nullptr)
{
    const qint64 before = lastCard(conn);
    const QList<QVariantList> costs = targetCosts(conn, record, target);
    const qint64 counted = conn.statementsRun();
    const double ms = timeMs([&] {
        if (postTransfer(conn, record, postSettings()).result != PostResult::Posted)
            throw DbError(s("the bench's transfer was not posted"));
    });
    if (statements)
        *statements = conn.statementsRun() - counted;
    undoPosting(conn, record, kSource, target, before, costs);
    return ms;
}

// A long transfer, saved for the row and removed by its cleanup.
struct SavedTransfer {
    qint64 record = 0;
    QString target;
    QStringList items;
};

SavedTransfer saveLongTransfer(Connection &conn, bool atTarget, const QString &target = {})
{
    SavedTransfer t;
    t.target = target.isEmpty() ? busiestTarget(conn) : target;
    t.items = stockedItems(conn, t.target, kLines, atTarget);
    if (t.items.isEmpty())
        throw DbError(s("no stocked items at location %1").arg(kSource));
    t.record = saveDocument(conn, t.target, t.items);
    return t;
}

QString linesNote(int lines)
{
    return lines == kLines ? QString() : s(" (%1 lines: all the data set has)").arg(lines);
}

// A small data set on the same engine: 10,000 stock-card rows and a hundred orders, made for
// the row and removed after it.
class SmallDatabase
{
public:
    explicit SmallDatabase(const BenchContext &ctx)
    {
        if (ctx.conn.isPostgres()) {
            m_name = s("zevbench_small_%1").arg(QCoreApplication::applicationPid());
            m_server = ctx.setting;
            m_server.remove(QRegularExpression(s("\\s*dbname=\\S+")));
            m_setting = m_server + s(" dbname=") + m_name;
            ctx.conn.execute(s("CREATE DATABASE ") + m_name);
        } else {
            m_setting = m_dir.filePath(s("small/zevororoz.db"));
        }
        conn = Connection::open(m_setting);
        DataSetSize size;
        size.items = 3000;
        size.itemLocations = 9000;
        size.stockCards = 10000;
        size.suppliers = 20;
        size.employees = 10;
        size.requisitions = 200;
        size.orders = 100;
        size.orderLines = 2000;
        generateDataSet(*conn, size, QDate::currentDate());
    }
    ~SmallDatabase()
    {
        conn.reset();
        if (!m_name.isEmpty()) {
            try {
                const auto admin = Connection::open(m_server + s(" dbname=postgres"));
                admin->execute(s("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
            } catch (const AppError &e) {
                std::fprintf(stderr, "\nzev-bench: %s\n", qPrintable(e.text()));
            }
        }
    }
    std::unique_ptr<Connection> conn;

private:
    QTemporaryDir m_dir;
    QString m_server;
    QString m_name;
    QString m_setting;
};

// What the posting of a saved document must write at the least, in one transaction: each
// line's row at both ends with the same values, and on hand changed at both, each change giving
// the balance; at the target the line's cost folded into the target's own average cost in the
// same statement (an average not kept yet counts as the item's). Returns the milliseconds of one
// run, undone after it. The items must be kept at the target already.
std::function<double()> bareWrites(Connection *conn, qint64 record, const QStringList &items,
                                   const QString &target)
{
    auto change = std::make_shared<BareQuery>(
        *conn, s("UPDATE tbInvent SET OnHand = OnHand + ? WHERE LocationID = ? AND ItemID = ? "
                 "RETURNING OnHand"));
    auto arrive = std::make_shared<BareQuery>(
        *conn, s("UPDATE tbInvent SET AverageCost = CASE WHEN OnHand <= 0 THEN 1 ELSE (OnHand * "
                 "COALESCE(NULLIF(AverageCost, 0), (SELECT m.AverageCost FROM tbInvMaster m "
                 "WHERE m.ItemID = tbInvent.ItemID), 0) + 1) / (OnHand + 1) END, OnHand = OnHand "
                 "+ 1 WHERE LocationID = ? AND ItemID = ? RETURNING OnHand"));
    auto insert = std::make_shared<BareQuery>(
        *conn, s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
                 "ItemType, Quantity, Balance, UserID, TargetLocationID, NetCost, Amount, "
                 "AverageCost, ListCost, Consumption_Date, LotNumber, Packing, isAds, VAT, "
                 "RRecordNumber) VALUES (?, ?, ?, ?, ?, 'P', ?, ?, ?, ?, ?, NULL, ?, NULL, NULL, "
                 "NULL, NULL, NULL, NULL, NULL) RETURNING StockCardID"));
    return [conn, record, items, target, change, arrive, insert] {
        const qint64 before = lastCard(*conn);
        const QList<QVariantList> costs = targetCosts(*conn, record, target);
        const QString when = stamp(QDateTime::currentDateTime());
        const QString ref = QString::number(record) + QLatin1Char('-') + kSource;
        const double ms = timeMs([&] {
            Transaction tx(*conn);
            for (const QString &item : items) {
                const double out = change->value({-1, kSource, item}).toDouble();
                insert->rows({kSource, item, when, ref, s("WD"), 1, out, s("ADMIN"), target, 1, 1});
                const double in = arrive->value({target, item}).toDouble();
                insert->rows({target, item, when, ref, s("RT"), 1, in, s("ADMIN"), kSource, 1, 1});
            }
            tx.commit();
        });
        undoPosting(*conn, record, kSource, target, before, costs);
        return ms;
    };
}

Measured postingAgainstBareWrites(BenchContext &ctx)
{
    Connection *conn = &ctx.conn;
    const SavedTransfer t = saveLongTransfer(*conn, true);
    const qint64 record = t.record;
    const QString target = t.target;
    Measured m;
    m.program = [conn, record, target] { return postOnce(*conn, record, target); };
    m.baseline = bareWrites(conn, record, t.items, target);
    m.cleanup = [conn, record, target] { dropDocument(*conn, record, target); };
    if (t.items.size() != kLines)
        std::fprintf(stderr, "%s", qPrintable(linesNote(int(t.items.size()))));
    return m;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// How much more the posting takes on the big data set than on the small one, held to how much
// more its bare writes take: the writes themselves slow down as the card's indexes grow, and the
// posting must add nothing to that. A single run swings with the server's background writes and
// the machine's other work, so each round runs each of the four five times and keeps its
// fastest (the posting first in one round, the bare writes in the next), each run after a
// checkpoint on PostgreSQL that leaves no earlier run's pages for it to write; the figure is the
// median of the rounds' quotients, with the middle half and the whole of their spread beside it.
constexpr int kGrowthRounds = 15;
constexpr int kGrowthTries = 5;

QString growthAgainstBareWrites(Connection &big, Connection &small,
                                const std::function<double()> &postBig,
                                const std::function<double()> &postSmall,
                                const std::function<double()> &bareBig,
                                const std::function<double()> &bareSmall)
{
    const auto settled = [&big](const std::function<double()> &run) {
        double best = 0;
        for (int i = 0; i < kGrowthTries; ++i) {
            if (big.isPostgres())
                big.execute(s("CHECKPOINT"));
            const double ms = run();
            best = i == 0 ? ms : qMin(best, ms);
        }
        return best;
    };
    postBig();
    postSmall();
    bareBig();
    bareSmall();
    QList<double> postB, postS, bareB, bareS, quotients;
    for (int i = 0; i < kGrowthRounds; ++i) {
        // Each run's undo leaves dead rows behind in the tables both sides write. In the small
        // data set, after a few rounds they outnumber the live ones; in the big one they are
        // lost among millions. Vacuumed before each round, both sides find their tables as a
        // database whose autovacuum keeps up has them.
        if (big.isPostgres())
            for (Connection *c : {&big, &small})
                c->execute(s("VACUUM tbInvent, tbInvStockCard"));
        double pb = 0, ps = 0, bb = 0, bs = 0;
        if (i % 2 == 0) {
            pb = settled(postBig);
            ps = settled(postSmall);
            bb = settled(bareBig);
            bs = settled(bareSmall);
        } else {
            bs = settled(bareSmall);
            bb = settled(bareBig);
            ps = settled(postSmall);
            pb = settled(postBig);
        }
        postB << pb;
        postS << ps;
        bareB << bb;
        bareS << bs;
        quotients << (pb / ps) / (bb / bs);
    }
    std::sort(quotients.begin(), quotients.end());
    const qsizetype n = quotients.size();
    const double posting = medianOf(postB) / medianOf(postS);
    const double bare = medianOf(bareB) / medianOf(bareS);
    return s("%1x (goal <= 1.1x; middle half %2x to %3x, all %4x to %5x, %6 rounds): posting %7x "
             "(%8 -> %9 ms), bare writes %10x (%11 -> %12 ms)")
        .arg(medianOf(quotients), 0, 'f', 2)
        .arg(quotients.at(n / 4), 0, 'f', 2)
        .arg(quotients.at(n - 1 - n / 4), 0, 'f', 2)
        .arg(quotients.first(), 0, 'f', 2)
        .arg(quotients.last(), 0, 'f', 2)
        .arg(n)
        .arg(posting, 0, 'f', 2)
        .arg(medianOf(postS), 0, 'f', 1)
        .arg(medianOf(postB), 0, 'f', 1)
        .arg(bare, 0, 'f', 2)
        .arg(medianOf(bareS), 0, 'f', 1)
        .arg(medianOf(bareB), 0, 'f', 1);
}

Measured postingGrowth(BenchContext &ctx)
{
    auto small = std::make_shared<SmallDatabase>(ctx);
    Connection *big = &ctx.conn;
    Connection *little = small->conn.get();
    // The same document on both: as many lines as the small set can give, to the same target,
    // each doing the same work on both sides. Every line leaves stock at the source (which stays
    // at zero or above) and arrives onto stock the target holds above zero, so it folds into the
    // target's average and settles nothing: a line arriving at stock at or below zero would
    // also settle the master's average, work only one side might do. What the row compares is
    // then the same writes and reads per line, over a card of 10,000 rows and over this one.
    const QString target = s("3");
    const int lines = int(qMin(stockedItems(*little, target, kLines, true, true).size(),
                               stockedItems(*big, target, kLines, true, true).size()));
    const QStringList bigItems = stockedItems(*big, target, lines, true, true);
    const QStringList smallItems = stockedItems(*little, target, lines, true, true);
    const qint64 onBig = saveDocument(*big, target, bigItems);
    const qint64 onSmall = saveDocument(*little, target, smallItems);
    Measured m;
    try {
        const auto bareBig = bareWrites(big, onBig, bigItems, target);
        const auto bareSmall = bareWrites(little, onSmall, smallItems, target);
        m.figure = growthAgainstBareWrites(
                       *big, *little, [&] { return postOnce(*big, onBig, target); },
                       [&] { return postOnce(*little, onSmall, target); }, bareBig, bareSmall) +
                   linesNote(lines);
    } catch (...) {
        dropDocument(*big, onBig, target);
        throw;
    }
    dropDocument(*big, onBig, target);
    return m;
}

// What the stock card's secondary indexes other than the item's cost the posting's bare writes:
// with them, then without them (dropped inside a transaction that is rolled back after).
const char *const kOptionalCardIndexes[] = {
    "ix_tbInvStockCard_LocationID_TransDate", "ix_tbInvStockCard_TransDate",
    "ix_tbInvStockCard_RRecordNumber", "ix_tbInvStockCard_SequenceNumber"};

Measured cardIndexesCost(BenchContext &ctx)
{
    Connection *conn = &ctx.conn;
    const SavedTransfer t = saveLongTransfer(*conn, true);
    const qint64 record = t.record;
    const QString target = t.target;
    Measured m;
    m.program = bareWrites(conn, record, t.items, target);
    m.baseline = m.program;
    m.between = [conn] {
        conn->BeginTrans();
        for (const char *index : kOptionalCardIndexes)
            conn->execute(s("DROP INDEX ") + QLatin1String(index));
    };
    m.cleanup = [conn, record, target] {
        if (conn->transactionDepth() > 0)
            conn->RollbackTrans();
        dropDocument(*conn, record, target);
    };
    return m;
}

Measured statementsPerLine(BenchContext &ctx)
{
    Connection &conn = ctx.conn;
    const SavedTransfer t = saveLongTransfer(conn, false);
    const qint64 shortOne = saveDocument(conn, t.target, t.items.mid(0, 10));
    qint64 few = 0, many = 0;
    try {
        postOnce(conn, shortOne, t.target, &few);
        postOnce(conn, t.record, t.target, &many);
    } catch (...) {
        dropDocument(conn, shortOne, t.target);
        dropDocument(conn, t.record, t.target);
        throw;
    }
    dropDocument(conn, shortOne, t.target);
    dropDocument(conn, t.record, t.target);
    const qsizetype lines = t.items.size();
    Measured m;
    m.figure = s("statements: %1 for 10 lines, %2 for %3; %4 per line (bare writes: 4)")
                   .arg(few)
                   .arg(many)
                   .arg(lines)
                   .arg(double(many - few) / double(lines - 10), 0, 'f', 2);
    return m;
}

// A receiving report of a few hundred lines: items stocked at the central supply, from one
// supplier, two boxes of ten each. Posted in its own transaction and undone after each run.
constexpr int kReceiptLines = 300;

QString anySupplier(Connection &conn)
{
    return conn.scalar(s("SELECT MIN(SupplierID) FROM tbInvSupplier")).toString();
}

// What posting a saved line writes: boxes of `packing` pieces at `net` a box.
struct ReceiptLine {
    QString item;
    double boxes = 0;
    double packing = 1;
    double net = 0;
    double list = 0;
};

struct SavedReceipt {
    qint64 record = 0;
    QString supplier;
    QDateTime date;
    QString ref;
    QStringList items;
    QList<ReceiptLine> lines;
    // Each item's cost in the master before the first run, put back after each.
    QList<QVariant> costs;
    // Received against an order: its record (0 for none), and its lines and status as the
    // saved report left them, put back after each run.
    qint64 order = 0;
    QList<QVariantList> orderLines;
    QVariant orderStatus;
    // The order as it stood before the report was saved, put back when it is removed.
    QList<QVariantList> orderLinesBefore;
    QVariant orderStatusBefore;
};

// Saves the report of the lines at the central supply (a new location record for any item not
// held there yet is posting's to make), for the supplier, and keeps what a run needs.
SavedReceipt saveReceiptOf(Connection &conn, const QString &supplier, QList<ReceivingLine> lines,
                           const ReceivingDocument &order = {})
{
    SavedReceipt r;
    ReceivingDocument doc = order;
    doc.LocationID = kSource;
    doc.SupplierID = supplier;
    doc.TransDate = QDateTime::currentDateTime();
    doc.TransNum = s("BENCH-INV");
    doc.TransType = s("1");
    doc.TransTypeName = s("Purchase");
    r.supplier = supplier;
    r.date = doc.TransDate;
    r.ref = doc.TransNum;
    for (const ReceivingLine &line : lines) {
        r.items << line.ItemID;
        r.lines << ReceiptLine{line.ItemID, line.Quantity, double(line.Packing), line.NetCost,
                               line.ListCost};
        r.costs << conn.scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                               {{s("i"), line.ItemID}});
    }
    doc.lines = std::move(lines);
    const auto orderNow = [&conn, &doc](QList<QVariantList> &lines, QVariant &status) {
        const Params o{{s("o"), doc.PORecordNumber}};
        const Recordset rs = conn.query(s("SELECT SequenceNumber, QuantityRecv, OrderStatus, "
                                          "BackOrder FROM tbInvPODetails WHERE RecordNumber = :o"),
                                        o);
        lines = rs.rows();
        status = conn.scalar(s("SELECT OrderStatus FROM tbInvPOHeader WHERE RecordNumber = :o"), o);
    };
    if (doc.PORecordNumber > 0)
        orderNow(r.orderLinesBefore, r.orderStatusBefore);
    ReceivingSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    r.record = saveReceiving(conn, doc, settings);
    r.order = doc.PORecordNumber;
    if (r.order > 0)
        orderNow(r.orderLines, r.orderStatus);
    return r;
}

SavedReceipt saveReceipt(Connection &conn, int lines)
{
    const QStringList items = stockedItems(conn, QString(), lines, false);
    if (items.isEmpty())
        throw DbError(s("no stocked items at location %1").arg(kSource));
    QList<ReceivingLine> out;
    for (const QString &item : items) {
        ReceivingLine line;
        line.ItemID = item;
        line.Quantity = 2;
        line.Packing = 10;
        line.ListCost = 50;
        line.NetCost = 50;
        line.TotalNetCost = 100;
        line.GrossAmount = 50;
        line.TotalGrossAmount = 100;
        out << line;
    }
    return saveReceiptOf(conn, anySupplier(conn), out);
}

// A report delivering the whole of the open order of the central supply with the most lines
// (at most `lines` of them), received against it.
SavedReceipt saveOrderedReceipt(Connection &conn, int lines)
{
    const Recordset order = conn.query(
        s("SELECT h.RecordNumber, h.PONumber, h.SupplierID, h.OrderDate FROM tbInvPOHeader h "
          "WHERE h.LocationID = :s AND h.OrderStatus = 'U' AND h.isPosted = 1 ORDER BY (SELECT "
          "COUNT(*) FROM tbInvPODetails d WHERE d.RecordNumber = h.RecordNumber AND "
          "d.OrderStatus = 'U') DESC, h.RecordNumber LIMIT 1"),
        {{s("s"), kSource}});
    if (order.isEOF())
        throw DbError(s("the data set has no open order at location %1").arg(kSource));
    ReceivingDocument doc;
    doc.PORecordNumber = order.integer(s("RecordNumber"));
    doc.PONumber = order.text(s("PONumber"));
    doc.PODate = order.dateTime(s("OrderDate"));
    const Recordset rs = conn.query(
        s("SELECT SequenceNumber, ItemID, Quantity, Packing, UnitCost FROM tbInvPODetails WHERE "
          "RecordNumber = :o AND OrderStatus = 'U' ORDER BY ItemID LIMIT :n"),
        {{s("o"), doc.PORecordNumber}, {s("n"), lines}});
    QList<ReceivingLine> out;
    for (const QVariantList &row : rs.rows()) {
        ReceivingLine line;
        line.ItemID = row.at(1).toString();
        line.Quantity = row.at(2).toDouble();
        line.Packing = row.at(3).toInt() > 0 ? row.at(3).toInt() : 1;
        line.ListCost = row.at(4).toDouble();
        line.NetCost = line.ListCost;
        line.TotalNetCost = line.Quantity * line.NetCost;
        line.GrossAmount = line.NetCost;
        line.TotalGrossAmount = line.TotalNetCost;
        line.POSequenceNumber = row.at(0).toLongLong();
        line.PORecordNumber = doc.PORecordNumber;
        line.PONumber = doc.PONumber;
        out << line;
    }
    return saveReceiptOf(conn, order.text(s("SupplierID")), out, doc);
}

// Puts an order's lines and status back as they were.
void restoreOrder(Connection &conn, qint64 order, const QList<QVariantList> &lines,
                  const QVariant &status)
{
    for (const QVariantList &line : lines)
        conn.execute(s("UPDATE tbInvPODetails SET QuantityRecv = :q, OrderStatus = :st, BackOrder "
                       "= :b WHERE SequenceNumber = :seq"),
                     {{s("seq"), line.at(0)},
                      {s("q"), line.at(1)},
                      {s("st"), line.at(2)},
                      {s("b"), line.at(3)}});
    if (order > 0)
        conn.execute(s("UPDATE tbInvPOHeader SET OrderStatus = :st WHERE RecordNumber = :o"),
                     {{s("st"), status}, {s("o"), order}});
}

// Puts back what a run of the receipt's posting (or its bare writes) changed: its stock-card
// rows go, the pieces leave on hand, the items' costs return, the location's RR counter steps
// back and the report is open again. Not timed.
void undoReceipt(Connection &conn, const SavedReceipt &r, qint64 cardsBefore)
{
    Transaction tx(conn);
    const Params key{{s("r"), r.record}, {s("l"), kSource}};
    conn.execute(s("DELETE FROM tbInvStockCard WHERE StockCardID > :id"), {{s("id"), cardsBefore}});
    conn.execute(s("UPDATE tbInvent SET OnHand = OnHand - (SELECT SUM(d.Quantity * "
                   "COALESCE(NULLIF(d.Packing, 0), 1)) FROM tbInvRRDetails d WHERE "
                   "d.RecordNumber = :r AND d.ItemID = tbInvent.ItemID) WHERE LocationID = :l AND "
                   "ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r)"),
                 key);
    for (qsizetype i = 0; i < r.items.size(); ++i)
        conn.execute(s("UPDATE tbInvMaster SET AverageCost = :c WHERE ItemID = :i"),
                     {{s("c"), r.costs.at(i)}, {s("i"), r.items.at(i)}});
    if (!receivingStatus(conn, r.record).isEmpty())
        conn.execute(s("UPDATE tbInvLocation SET RRCounter = RRCounter - 1 WHERE LocationID = :l"),
                     key);
    conn.execute(s("UPDATE tbInvRRHeader SET Status = NULL, RRNumber = 'New', PostingDate = NULL "
                   "WHERE RecordNumber = :r"),
                 key);
    restoreOrder(conn, r.order, r.orderLines, r.orderStatus);
    tx.commit();
}

void dropReceipt(Connection &conn, qint64 record)
{
    Transaction tx(conn);
    conn.execute(s("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), {{s("r"), record}});
    conn.execute(s("DELETE FROM tbInvRRHeader WHERE RecordNumber = :r"), {{s("r"), record}});
    tx.commit();
}

void dropReceipt(Connection &conn, const SavedReceipt &r)
{
    dropReceipt(conn, r.record);
    Transaction tx(conn);
    restoreOrder(conn, r.order, r.orderLinesBefore, r.orderStatusBefore);
    tx.commit();
}

ReceivingPostSettings receiptSettings()
{
    ReceivingPostSettings p;
    p.EmployeeCode = s("ADMIN");
    return p;
}

double postReceiptOnce(Connection &conn, const SavedReceipt &r, qint64 *statements = nullptr)
{
    const qint64 before = lastCard(conn);
    const qint64 counted = conn.statementsRun();
    const double ms = timeMs([&] {
        if (postReceiving(conn, r.record, receiptSettings()) != ReceivingPostResult::Posted)
            throw DbError(s("the bench's receiving report was not posted"));
    });
    if (statements)
        *statements = conn.statementsRun() - counted;
    undoReceipt(conn, r, before);
    return ms;
}

// The key of the lock that numbers new receiving reports on PostgreSQL.
constexpr qint64 kReceivingNumbering = 0x5A4552520017LL;

// What a run of the receipt's posting stored, read before it is undone: the card's rows, on hand
// and price flags, the items' and the lines' costs, and the report's number and status (its
// posting date is the moment of the run).
QStringList storedReceipt(Connection &conn, const SavedReceipt &r, qint64 cardsBefore)
{
    const Params p{{s("c"), cardsBefore}, {s("r"), r.record}, {s("l"), kSource}};
    QStringList out;
    for (const char *sql :
         {"SELECT LocationID, ItemID, TransDate, RefNum, SummaryCode, ItemType, Quantity, Balance, "
          "UserID, TargetLocationID, NetCost, Amount, AverageCost, ListCost, Consumption_Date, "
          "LotNumber, Packing, isAds, VAT, RRecordNumber FROM tbInvStockCard WHERE StockCardID > "
          ":c ORDER BY StockCardID",
          "SELECT i.ItemID, i.OnHand, i.PriceStatusIn, i.PriceStatusOut, m.AverageCost, "
          "d.AverageCost FROM tbInvRRDetails d JOIN tbInvent i ON i.ItemID = d.ItemID AND "
          "i.LocationID = :l JOIN tbInvMaster m ON m.ItemID = d.ItemID WHERE d.RecordNumber = :r "
          "ORDER BY i.ItemID",
          "SELECT h.RRNumber, h.Status, CASE WHEN h.PostingDate IS NULL THEN 0 ELSE 1 END, "
          "l.RRCounter FROM tbInvRRHeader h JOIN tbInvLocation l ON l.LocationID = h.LocationID "
          "WHERE h.RecordNumber = :r",
          "SELECT p.SequenceNumber, p.QuantityRecv, p.OrderStatus, p.BackOrder, o.OrderStatus "
          "FROM tbInvRRHeader h JOIN tbInvPOHeader o ON o.RecordNumber = h.PORecordNumber JOIN "
          "tbInvPODetails p ON p.RecordNumber = o.RecordNumber WHERE h.RecordNumber = :r ORDER "
          "BY p.SequenceNumber"}) {
        const Recordset rs = conn.query(QLatin1String(sql), p);
        out << comparableRows(rs.rows());
    }
    return out;
}

// What the receipt's posting must write at the least, in one transaction: the report's RR
// number drawn from its location's counter (under the numbering's lock on PostgreSQL) and its
// posted status; then per line on hand moved with its price flags, the item's moving average
// cost folded from the stock held before, and the card's row with the balance and cost; the
// lines' costs last. On PostgreSQL a line's writes are one statement, as the posting's are.
std::function<void()> bareReceiptPost(Connection *conn, std::shared_ptr<SavedReceipt> r)
{
    const auto bare = [conn](const QString &sql) {
        return std::make_shared<BareQuery>(*conn, sql);
    };
    const bool postgres = conn->isPostgres();
    auto numbering = postgres ? bare(s("SELECT pg_advisory_xact_lock(?)")) : nullptr;
    auto draw = bare(s("UPDATE tbInvLocation SET RRCounter = COALESCE(RRCounter, 0) + 1 WHERE "
                       "LocationID = ? RETURNING RRPrefix, RRCounter"));
    auto header = bare(s("UPDATE tbInvRRHeader SET RRNumber = ?, Status = 'P', PostingDate = ? "
                         "WHERE RecordNumber = ?"));
    // A line's values: pieces, total, location, item; then the card row's own.
    const QString movedSql = s("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) + ?, "
                               "PriceStatusIn = 'N', PriceStatusOut = 'N' WHERE LocationID = ? "
                               "AND ItemID = ? RETURNING OnHand");
    // The master's average values the hospital's stock, so it folds over every location's on
    // hand (moved already by the line's pieces). The values are bound as doubles, so SQLite
    // divides them as such.
    const QString hospital =
        s("(SELECT SUM(h.OnHand) FROM tbInvent h WHERE h.ItemID = tbInvMaster.ItemID)");
    const QString costSql = s("UPDATE tbInvMaster SET AverageCost = CASE WHEN %1 - ? <= 0 THEN ? "
                              "/ ? ELSE ((%1 - ?) * COALESCE(AverageCost, 0) + ?) / %1 END WHERE "
                              "ItemID = ? RETURNING AverageCost")
                                .arg(hospital);
    const QString cardColumns =
        s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
          "ItemType, Quantity, Balance, UserID, TargetLocationID, NetCost, Amount, AverageCost, "
          "ListCost, Packing, RRecordNumber) ");
    std::shared_ptr<BareQuery> line, moved, cost, card;
    if (postgres)
        // Values: pieces, location, item; total, pieces, total, pieces, item; then the card
        // row's. The hospital's on hand is read before this statement moves the line's pieces.
        line =
            bare(s("WITH moved AS (UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) + "
                   "CAST(? AS NUMERIC), PriceStatusIn = 'N', PriceStatusOut = 'N' WHERE "
                   "LocationID = ? AND ItemID = ? RETURNING OnHand), held AS (SELECT "
                   "COALESCE(SUM(h.OnHand), 0) AS OnHand FROM tbInvent h WHERE h.ItemID = "
                   "CAST(? AS CITEXT)), costed AS (UPDATE "
                   "tbInvMaster m SET AverageCost = CASE WHEN held.OnHand <= 0 THEN CAST(? AS "
                   "NUMERIC) / CAST(? AS NUMERIC) ELSE (held.OnHand * COALESCE(m.AverageCost, 0) "
                   "+ CAST(? AS NUMERIC)) / (held.OnHand + CAST(? AS NUMERIC)) END FROM moved, "
                   "held WHERE m.ItemID = ? RETURNING m.AverageCost) ") +
                 cardColumns +
                 s("SELECT ?, ?, CAST(? AS TIMESTAMP), ?, 'PU', 'P', CAST(? AS NUMERIC), "
                   "moved.OnHand, ?, ?, CAST(? AS NUMERIC), CAST(? AS NUMERIC), "
                   "costed.AverageCost, CAST(? AS NUMERIC), CAST(? AS INTEGER), CAST(? AS INTEGER) "
                   "FROM moved, costed"));
    else {
        moved = bare(movedSql);
        cost = bare(costSql);
        card =
            bare(cardColumns + s("VALUES (?, ?, ?, ?, 'PU', 'P', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    }
    // A line's cost is its box's: the item's cost times the packing.
    auto lines = bare(s("UPDATE tbInvRRDetails SET AverageCost = (SELECT m.AverageCost FROM "
                        "tbInvMaster m WHERE m.ItemID = tbInvRRDetails.ItemID) * Packing WHERE "
                        "RecordNumber = ?"));
    // The order's lines take what the report delivered of each, and the order its status.
    std::shared_ptr<BareQuery> received, ordered;
    if (r->order > 0) {
        received = bare(s("UPDATE tbInvPODetails SET QuantityRecv = COALESCE(QuantityRecv, 0) + "
                          "r.q, OrderStatus = CASE WHEN COALESCE(QuantityRecv, 0) + r.q >= "
                          "COALESCE(Quantity, 0) THEN 'P' WHEN COALESCE(QuantityRecv, 0) + r.q > 0 "
                          "THEN 'B' ELSE 'U' END, BackOrder = CASE WHEN COALESCE(QuantityRecv, 0) "
                          "+ r.q >= COALESCE(Quantity, 0) THEN 0 ELSE COALESCE(Quantity, 0) - "
                          "COALESCE(QuantityRecv, 0) - r.q END FROM (SELECT POSequenceNumber AS "
                          "seq, SUM(Quantity) AS q FROM tbInvRRDetails WHERE RecordNumber = ? AND "
                          "COALESCE(FreeGoods, 0) = 0 GROUP BY POSequenceNumber) r WHERE "
                          "tbInvPODetails.SequenceNumber = r.seq"));
        ordered = bare(s("UPDATE tbInvPOHeader SET RowVersion = RowVersion + 1, OrderStatus = CASE "
                         "WHEN EXISTS (SELECT 1 FROM tbInvPODetails d WHERE d.RecordNumber = ? AND "
                         "COALESCE(d.OrderStatus, 'U') NOT IN ('P', 'C', 'K')) THEN 'B' ELSE 'P' "
                         "END WHERE RecordNumber = ?"));
    }
    // The card's average counts the pieces beside it; the report's lines keep a box's.
    const auto post = [=] {
        const QString at = stamp(r->date);
        if (numbering)
            numbering->rows({kReceivingNumbering});
        const QVariantList drawn = draw->rows({kSource}).value(0);
        header->rows({drawn.value(0).toString().trimmed() + drawn.value(1).toString(),
                      stamp(QDateTime::currentDateTime()), r->record});
        for (const ReceiptLine &l : r->lines) {
            const double pieces = l.boxes * l.packing;
            const double total = l.boxes * l.net;
            if (line) {
                line->rows({pieces, kSource,   l.item,     l.item,      total,  pieces,
                            total,  pieces,    l.item,     kSource,     l.item, at,
                            r->ref, pieces,    s("ADMIN"), r->supplier, l.net,  total,
                            l.list, l.packing, r->record});
                continue;
            }
            const double after = moved->value({pieces, kSource, l.item}).toDouble();
            const QVariant average = cost->value({pieces, total, pieces, pieces, total, l.item});
            card->rows({kSource, l.item, at, r->ref, pieces, after, s("ADMIN"), r->supplier, l.net,
                        total, average, l.list, l.packing, r->record});
        }
        if (received) {
            received->rows({r->record});
            ordered->rows({r->order, r->order});
        }
        lines->rows({r->record});
    };
    return post;
}

// One run of the bare writes in their own transaction, undone after it.
std::function<double()> bareReceiptWrites(Connection *conn, std::shared_ptr<SavedReceipt> r)
{
    const auto post = bareReceiptPost(conn, r);
    return [conn, r, post] {
        const qint64 before = lastCard(*conn);
        const double ms = timeMs([&] {
            Transaction tx(*conn);
            post();
            tx.commit();
        });
        undoReceipt(*conn, *r, before);
        return ms;
    };
}

using ReceiptSaver = std::function<SavedReceipt(Connection &, int lines)>;

Measured receiptAgainstBareWrites(BenchContext &ctx, const ReceiptSaver &save, int lines)
{
    Connection *conn = &ctx.conn;
    auto r = std::make_shared<SavedReceipt>(save(*conn, lines));
    Measured m;
    m.program = [conn, r] { return postReceiptOnce(*conn, *r); };
    m.baseline = bareReceiptWrites(conn, r);
    const auto restore = shareMasterAverage(*conn);
    m.cleanup = [conn, r, restore] {
        restore();
        dropReceipt(*conn, *r);
    };
    // Both sides must store the same: each side's run read before it is undone.
    QStringList stored[2];
    try {
        for (int side = 0; side < 2; ++side) {
            const qint64 before = lastCard(*conn);
            Transaction tx(*conn);
            if (side == 0) {
                if (postReceiving(*conn, r->record, receiptSettings()) !=
                    ReceivingPostResult::Posted)
                    throw DbError(s("the bench's receiving report was not posted"));
            } else {
                bareReceiptPost(conn, r)();
            }
            stored[side] = storedReceipt(*conn, *r, before);
        }
    } catch (...) {
        restore();
        throw;
    }
    sameRows("the receiving report's posting", stored[0], stored[1]);
    if (r->items.size() != lines)
        std::fprintf(stderr, " (%d lines: all the data set has)", int(r->items.size()));
    return m;
}

// How many lines a receipt of the kind can have on the data set.
using ReceiptLines = std::function<int(Connection &, int most)>;

Measured receiptGrowth(BenchContext &ctx, const ReceiptSaver &save, const ReceiptLines &available,
                       int most)
{
    auto small = std::make_shared<SmallDatabase>(ctx);
    Connection *big = &ctx.conn;
    Connection *little = small->conn.get();
    const int lines = qMin(available(*little, most), available(*big, most));
    auto onBig = std::make_shared<SavedReceipt>(save(*big, lines));
    auto onSmall = std::make_shared<SavedReceipt>(save(*little, lines));
    Measured m;
    try {
        m.figure = growthAgainstBareWrites(
            *big, *little, [&] { return postReceiptOnce(*big, *onBig); },
            [&] { return postReceiptOnce(*little, *onSmall); }, bareReceiptWrites(big, onBig),
            bareReceiptWrites(little, onSmall));
        if (lines != most)
            m.figure += s(" (%1 lines: all the data sets have)").arg(lines);
    } catch (...) {
        dropReceipt(*big, *onBig);
        throw;
    }
    dropReceipt(*big, *onBig);
    return m;
}

int stockedLines(Connection &conn, int most)
{
    return int(stockedItems(conn, QString(), most, false).size());
}

// The open lines of the order a receipt against one delivers.
constexpr int kOrderedLines = 40;

int openOrderLines(Connection &conn, int most)
{
    return qMin(most, conn.scalar(s("SELECT COUNT(*) FROM tbInvPODetails d WHERE d.OrderStatus = "
                                    "'U' AND d.RecordNumber = (SELECT h.RecordNumber FROM "
                                    "tbInvPOHeader h WHERE h.LocationID = :s AND h.OrderStatus = "
                                    "'U' AND h.isPosted = 1 ORDER BY (SELECT COUNT(*) FROM "
                                    "tbInvPODetails x WHERE x.RecordNumber = h.RecordNumber AND "
                                    "x.OrderStatus = 'U') DESC, h.RecordNumber LIMIT 1)"),
                                  {{s("s"), kSource}}, 0)
                          .toInt());
}

Measured receiptStatementsPerLine(BenchContext &ctx)
{
    Connection &conn = ctx.conn;
    const SavedReceipt full = saveReceipt(conn, kReceiptLines);
    const SavedReceipt shortOne = saveReceipt(conn, 10);
    qint64 few = 0, many = 0;
    try {
        postReceiptOnce(conn, shortOne, &few);
        postReceiptOnce(conn, full, &many);
    } catch (...) {
        dropReceipt(conn, shortOne.record);
        dropReceipt(conn, full.record);
        throw;
    }
    dropReceipt(conn, shortOne.record);
    dropReceipt(conn, full.record);
    const qsizetype lines = full.items.size();
    Measured m;
    m.figure = s("statements: %1 for 10 lines, %2 for %3; %4 per line (bare writes: %5)")
                   .arg(few)
                   .arg(many)
                   .arg(lines)
                   .arg(double(many - few) / double(lines - 10), 0, 'f', 2)
                   .arg(conn.isPostgres() ? 1 : 3);
    return m;
}

Measured stockCardOfABusyItem(BenchContext &ctx)
{
    Connection &conn = ctx.conn;
    const Recordset busiest =
        conn.query(s("SELECT ItemID, LocationID FROM tbInvStockCard GROUP BY ItemID, LocationID "
                     "ORDER BY COUNT(*) DESC, ItemID LIMIT 1"));
    const QString item = busiest.text(s("ItemID"));
    const QString location = busiest.text(s("LocationID"));
    const QDate end = QDate::currentDate();
    const QDate start = end.addYears(-10).addDays(-31);
    Connection *c = &conn;
    return listAgainstBare(
        ctx, "stockCardList",
        [c, item, location, start, end] {
            return stockCardList(*c, location, item, start, end, StockCardOrder::Descending);
        },
        s("SELECT S.TransDate, S.SummaryCode, S.Balance, S.NetCost, S.AverageCost, S.ListCost, "
          "S.Amount, S.RefNum, S.TargetLocationID, S.UserID, S.RRecordNumber, CASE WHEN "
          "S.SummaryCode IN ('PU', 'RS') THEN P.SupplierName ELSE L.Location END, "
          "S.PostingDate, S.LotNumber, S.Quantity, S.Consumption_Date FROM tbInvStockCard S "
          "LEFT JOIN tbInvSupplier P ON P.SupplierID = S.TargetLocationID "
          "LEFT JOIN tbInvLocation L ON L.LocationID = S.TargetLocationID "
          "WHERE S.ItemID = ? AND S.LocationID = ? AND S.TransDate >= ? AND S.TransDate < ? "
          "ORDER BY S.TransDate DESC, S.StockCardID DESC"),
        {item, location, stamp(start.startOfDay()), stamp(end.addDays(1).startOfDay())},
        {s("Date"), s("Account"), s("Balance"), s("Net Cost"), s("Ave. Cost"), s("List Cost"),
         s("Amount"), s("Ref. #"), s("Code"), s("User ID"), s("RR Rec. #"),
         s("Supplier / Location"), s("Posting Date"), s("Lot No.")});
}

Measured itemLookup(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    ItemSearch search;
    // Inside the names (and the generic drug's name) of a few hundred items.
    search.text = s("CETAMOL");
    // The same rows, each read by its key: what finding them costs over reading them.
    QVariantList codes;
    for (Recordset rs = searchItems(*c, search); !rs.isEOF(); rs.MoveNext())
        codes << rs.text(s("Code"));
    QStringList marks;
    for (qsizetype i = 0; i < codes.size(); ++i)
        marks << s("?");
    const auto folded = [c](const char *column) {
        return c->isPostgres() ? foldedSortKey(s(column)) : s(column);
    };
    return listAgainstBare(
        ctx, "searchItems", [c, search] { return searchItems(*c, search); },
        s("SELECT A.ItemID, A.ItemName, A.BrandName, E.GenericName, A.KitID, A.ItemDesc, "
          "B.SupplierName, A.Packing, A.ListCost, C.ItemClassificationName, A.ItemStatus "
          "FROM tbInvMaster A LEFT JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
          "LEFT JOIN tbInvClassification C ON A.ItemClassificationID = C.ItemClassificationID "
          "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID WHERE A.ItemID IN (%1) "
          "ORDER BY %2, %3, %4, A.ItemID")
            .arg(marks.isEmpty() ? s("NULL") : marks.join(QLatin1Char(',')), folded("A.ItemName"),
                 folded("A.BrandName"), folded("A.ItemDesc")),
        codes,
        {s("Code"), s("Product Name"), s("Brand Name"), s("Generic"), s("KitCode"),
         s("Description"), s("Supplier"), s("Packing"), s("ListCost"), s("ItemClassificationName")},
        true);
}

Measured transferList(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    TransferListFilter filter;
    filter.EmployeeCode = s("ADMIN");
    filter.typeRights = s("A");
    return listAgainstBare(
        ctx, "listOpenTransfers", [c, filter] { return listOpenTransfers(*c, filter); },
        s("SELECT A.RecordNumber, B.Location, C.Location, A.TransNum, A.TransDate, "
          "A.TargetLocationID, (SELECT SUM(D.UnitCost * D.Quantity) FROM "
          "tbInvWithdrawDetails D WHERE D.RecordNumber = A.RecordNumber), A.LocationID "
          "FROM tbInvWithdrawHeader A JOIN tbInvLocation B ON B.LocationID = A.LocationID "
          "JOIN tbInvLocation C ON C.LocationID = A.TargetLocationID WHERE A.Status IS NULL "
          "AND A.LocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = ?) "
          "ORDER BY A.TransDate DESC"),
        {s("ADMIN")},
        {s("RecordNumber"), s("Location"), s("Destination"), s("TransNum"), s("TransDate"),
         s("TargetLocationID"), s("TotalCost")},
        // Transfers of one moment come in either order on either side.
        true);
}

// The bare rebuild of a location's items, in one transaction: `onHand` (ItemID, OnHand) and
// `cardRows` (ItemID, StockCardID, SummaryCode, Quantity, Balance, isAds; each item's in date
// order) read with `args`, every row replayed on its item's running on hand, what differs
// rewritten, and a commit. Returns the balances rewritten.
qint64 bareReplay(Connection &c, BareQuery &onHand, BareQuery &cardRows, BareQuery &setBalance,
                  BareQuery &setOnHand, const QString &location, const QVariantList &args)
{
    Transaction tx(c);
    struct Item {
        QVariant id;
        double held = 0;
        double running = 0;
        bool replayed = false;
    };
    QHash<QString, Item> items;
    onHand.each(args, [&items](const QSqlQuery &q) {
        items.insert(q.value(0).toString().toUpper(),
                     Item{q.value(0), q.value(1).toDouble(), 0, false});
    });
    QList<std::pair<QVariant, double>> rewrites;
    cardRows.each(args, [&items, &rewrites](const QSqlQuery &q) {
        const auto item = items.find(q.value(0).toString().toUpper());
        if (item == items.end())
            return;
        item->replayed = true;
        const std::optional<StockLedger::Rule> rule = StockLedger::ruleFor(q.value(2).toString());
        const double quantity = q.value(3).toDouble();
        double balance = item->running;
        if (rule && rule->effect == StockLedger::Effect::SetsCount) {
            balance = quantity;
            item->running = std::round(quantity);
        } else if (rule) {
            if (q.value(5).isNull() || q.value(5).toInt() == 0)
                item->running += rule->effect == StockLedger::Effect::Adds ? quantity : -quantity;
            balance = item->running;
        }
        if (q.value(4).isNull() || std::abs(q.value(4).toDouble() - balance) > 1e-9)
            rewrites.append({q.value(1), balance});
    });
    for (const auto &[id, balance] : std::as_const(rewrites))
        setBalance.rows({balance, id});
    for (const Item &item : std::as_const(items)) {
        if (item.replayed && std::abs(item.held - item.running) > 1e-9)
            setOnHand.rows({item.running, location, item.id});
    }
    tx.commit();
    return qint64(rewrites.size());
}

Measured locationRecomputation(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    // A ward's location: hundreds of items with ten years of rows each.
    const QString location =
        c->scalar(s("SELECT MIN(LocationID) FROM tbInvLocation WHERE LocationID = '10'"), {},
                  c->scalar(s("SELECT MAX(LocationID) FROM tbInvent")))
            .toString();
    // The same work done bare, in one transaction: on hand of the location's items with rows,
    // locked as the program locks it (SQLite's transaction holds the write lock already), then
    // every card row of the location in date order, each replayed on its item's running on
    // hand, what differs rewritten, and a commit. Every balance already agrees, so neither side
    // writes a row.
    auto onHand = std::make_shared<BareQuery>(
        *c, s("SELECT ItemID, OnHand FROM tbInvent I WHERE LocationID = ? AND EXISTS (SELECT 1 "
              "FROM tbInvStockCard S WHERE S.ItemID = I.ItemID AND S.LocationID = "
              "I.LocationID)") +
                (c->isPostgres() ? s(" FOR UPDATE") : QString()));
    auto cardRows = std::make_shared<BareQuery>(
        *c, s("SELECT ItemID, StockCardID, SummaryCode, Quantity, Balance, isAds FROM "
              "tbInvStockCard WHERE LocationID = ? ORDER BY TransDate, StockCardID"));
    auto setBalance = std::make_shared<BareQuery>(
        *c, s("UPDATE tbInvStockCard SET Balance = ? WHERE StockCardID = ?"));
    auto setOnHand = std::make_shared<BareQuery>(
        *c, s("UPDATE tbInvent SET OnHand = ? WHERE LocationID = ? AND ItemID = ?"));
    const auto baseline = [c, onHand, cardRows, setBalance, setOnHand, location] {
        return bareReplay(*c, *onHand, *cardRows, *setBalance, *setOnHand, location, {location});
    };
    const qint64 programChanged = StockLedger::recomputeLocation(*c, location);
    const qint64 bareChanged = baseline();
    if (programChanged != bareChanged)
        std::fprintf(stderr,
                     "\nzev-bench: the recomputation rewrites %lld balances, its "
                     "baseline %lld\n",
                     programChanged, bareChanged);
    Measured m;
    m.program = timed([c, location] { StockLedger::recomputeLocation(*c, location); });
    m.baseline = timed([baseline] { baseline(); });
    return m;
}

// The all-locations balance update commits chunk by chunk; other workstations wait for one
// chunk at most. A whole run (once: it reads the five million rows) finds its longest chunk,
// which is then measured against the same items rebuilt bare.
Measured longestBalanceChunk(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    const Recordset list = listItemsAndLocations(*c);
    BalanceRun::Chunk longest;
    double longestMs = -1;
    QElapsedTimer chunkTimer;
    BalanceRun::Chunk current;
    const auto closeChunk = [&] {
        if (!chunkTimer.isValid())
            return;
        const double ms = double(chunkTimer.nsecsElapsed()) / 1e6;
        if (ms > longestMs) {
            longestMs = ms;
            longest = current;
        }
    };
    QElapsedTimer run;
    run.start();
    BalanceRun::updateBalances(*c, list, [&](const BalanceRun::Chunk &chunk) {
        closeChunk();
        current = chunk;
        chunkTimer.start();
    });
    closeChunk();
    const QString location = list.rows().at(longest.first).at(1).toString();
    const QString first = list.rows().at(longest.first).at(0).toString();
    const QString last = list.rows().at(longest.last).at(0).toString();
    std::fprintf(stderr,
                 "\nzev-bench: the all-locations balance update took %.0f ms for %d rows; its "
                 "longest chunk %.0f ms (location %s, %d items)\n",
                 double(run.elapsed()), list.RecordCount(), longestMs, qPrintable(location),
                 longest.last - longest.first + 1);
    auto onHand = std::make_shared<BareQuery>(
        *c, s("SELECT ItemID, OnHand FROM tbInvent WHERE LocationID = ? AND ItemID >= ? AND "
              "ItemID <= ? ORDER BY ItemID") +
                (c->isPostgres() ? s(" FOR UPDATE") : QString()));
    auto cardRows = std::make_shared<BareQuery>(
        *c, s("SELECT ItemID, StockCardID, SummaryCode, Quantity, Balance, isAds FROM "
              "tbInvStockCard WHERE LocationID = ? AND ItemID >= ? AND ItemID <= ? "
              "ORDER BY ItemID, TransDate, StockCardID"));
    auto setBalance = std::make_shared<BareQuery>(
        *c, s("UPDATE tbInvStockCard SET Balance = ? WHERE StockCardID = ?"));
    auto setOnHand = std::make_shared<BareQuery>(
        *c, s("UPDATE tbInvent SET OnHand = ? WHERE LocationID = ? AND ItemID = ?"));
    Measured m;
    m.program = timed([c, location, first, last] {
        Transaction tx(*c);
        StockLedger::recomputeItems(*c, location, first, last);
        tx.commit();
    });
    m.baseline = timed([=] {
        bareReplay(*c, *onHand, *cardRows, *setBalance, *setOnHand, location,
                   {location, first, last});
    });
    return m;
}

} // namespace

QList<BenchRow> postingRows()
{
    return {
        {s("posting: a 1,000-line transfer (vs its bare writes)"), postingAgainstBareWrites},
        {s("posting: growth from 10,000 stock-card rows to this data set, against the bare "
           "writes' growth"),
         postingGrowth},
        {s("posting: bare writes with the card's indexes besides the item's (vs without)"),
         cardIndexesCost},
        {s("posting: statements per line"), statementsPerLine},
        {s("posting: a 300-line receiving report (vs its bare writes)"),
         [](BenchContext &ctx) {
             return receiptAgainstBareWrites(ctx, saveReceipt, kReceiptLines);
         }},
        {s("posting: a receiving report's growth from 10,000 stock-card rows to this data set, "
           "against the bare writes' growth"),
         [](BenchContext &ctx) {
             return receiptGrowth(ctx, saveReceipt, stockedLines, kReceiptLines);
         }},
        {s("posting: a receipt of an open order's lines (vs its bare writes)"),
         [](BenchContext &ctx) {
             return receiptAgainstBareWrites(ctx, saveOrderedReceipt,
                                             openOrderLines(ctx.conn, kOrderedLines));
         }},
        {s("posting: a receipt of an order, growth from a small data set to this one, against "
           "the bare writes' growth"),
         [](BenchContext &ctx) {
             return receiptGrowth(ctx, saveOrderedReceipt, openOrderLines, kOrderedLines);
         }},
        {s("posting: statements per receiving line"), receiptStatementsPerLine},
        {s("list: stock card of the busiest item, ten years (stockCardList)"),
         stockCardOfABusyItem},
        {s("list: item lookup, text inside the name (searchItems)"), itemLookup},
        {s("list: open transfers (listOpenTransfers)"), transferList},
        {s("batch: a location's balances recomputed (vs its rows read and replayed bare)"),
         locationRecomputation},
        {s("batch: the longest chunk of the all-locations balance update (vs its items rebuilt "
           "bare)"),
         longestBalanceChunk},
    };
}
