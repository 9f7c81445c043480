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

// Up to `lines` items in stock at the source (and, when asked, kept at the target too).
QStringList stockedItems(Connection &conn, const QString &target, int lines, bool atTarget)
{
    QString sql = s("SELECT I.ItemID FROM tbInvent I WHERE I.LocationID = :s AND I.OnHand >= 1");
    if (atTarget)
        sql += s(" AND EXISTS (SELECT 1 FROM tbInvent T WHERE T.ItemID = I.ItemID AND "
                 "T.LocationID = :t)");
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
    TransferPostSettings p;
    p.EmployeeCode = s("ADMIN");
    p.now = QDateTime::currentDateTime();
    return p;
}

qint64 lastCard(Connection &conn)
{
    return conn.scalar(s("SELECT MAX(StockCardID) FROM tbInvStockCard"), {}, 0).toLongLong();
}

// Puts back what a run of a document's posting (or its bare writes) changed: its stock-card
// rows go, each line's piece returns to the source and leaves the target, and the document is
// open again. Not timed.
void undoPosting(Connection &conn, qint64 record, const QString &source, const QString &target,
                 qint64 cardsBefore)
{
    Transaction tx(conn);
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
    const qint64 counted = conn.statementsRun();
    const double ms = timeMs([&] {
        if (postTransfer(conn, record, postSettings()).result != PostResult::Posted)
            throw DbError(s("the bench's transfer was not posted"));
    });
    if (statements)
        *statements = conn.statementsRun() - counted;
    undoPosting(conn, record, kSource, target, before);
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

// A small data set on the same engine: 10,000 stock-card rows, made for the row and removed
// after it.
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
// the balance. Returns the milliseconds of one run, undone after it. The items must be kept at
// the target already.
std::function<double()> bareWrites(Connection *conn, qint64 record, const QStringList &items,
                                   const QString &target)
{
    auto change = std::make_shared<BareQuery>(
        *conn, s("UPDATE tbInvent SET OnHand = OnHand + ? WHERE LocationID = ? AND ItemID = ? "
                 "RETURNING OnHand"));
    auto insert = std::make_shared<BareQuery>(
        *conn, s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
                 "ItemType, Quantity, Balance, UserID, TargetLocationID, NetCost, Amount, "
                 "AverageCost, ListCost, Consumption_Date, LotNumber, Packing, isAds, VAT, "
                 "RRecordNumber) VALUES (?, ?, ?, ?, ?, 'P', ?, ?, ?, ?, ?, NULL, ?, NULL, NULL, "
                 "NULL, NULL, NULL, NULL, NULL) RETURNING StockCardID"));
    return [conn, record, items, target, change, insert] {
        const qint64 before = lastCard(*conn);
        const QString when = stamp(QDateTime::currentDateTime());
        const QString ref = QString::number(record) + QLatin1Char('-') + kSource;
        const double ms = timeMs([&] {
            Transaction tx(*conn);
            for (const QString &item : items) {
                const double out = change->value({-1, kSource, item}).toDouble();
                insert->rows({kSource, item, when, ref, s("WD"), 1, out, s("ADMIN"), target, 1, 1});
                const double in = change->value({1, target, item}).toDouble();
                insert->rows({target, item, when, ref, s("RT"), 1, in, s("ADMIN"), kSource, 1, 1});
            }
            tx.commit();
        });
        undoPosting(*conn, record, kSource, target, before);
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

// The posting's growth from a small data set to this one against the growth of its bare writes,
// measured alongside: the writes themselves slow down as the stock card's indexes grow, which
// no posting can avoid. The figure is the quotient of the two growths.
// How much more the posting takes on the big data set than on the small one, held to how much
// more its bare writes take: the writes themselves slow down as the card's indexes grow, and the
// posting must add nothing to that. Each of the four is run once to warm up, then seven times in
// turn.
QString growthAgainstBareWrites(const std::function<double()> &postBig,
                                const std::function<double()> &postSmall,
                                const std::function<double()> &bareBig,
                                const std::function<double()> &bareSmall)
{
    QList<double> postB, postS, bareB, bareS;
    postBig();
    postSmall();
    bareBig();
    bareSmall();
    for (int i = 0; i < 7; ++i) {
        postB << postBig();
        bareB << bareBig();
        postS << postSmall();
        bareS << bareSmall();
    }
    const double posting = medianOf(postB) / medianOf(postS);
    const double bare = medianOf(bareB) / medianOf(bareS);
    return s("posting %1x (%2 -> %3 ms), bare writes %4x (%5 -> %6 ms): %7x (goal <= 1.1x)")
        .arg(posting, 0, 'f', 2)
        .arg(medianOf(postS), 0, 'f', 1)
        .arg(medianOf(postB), 0, 'f', 1)
        .arg(bare, 0, 'f', 2)
        .arg(medianOf(bareS), 0, 'f', 1)
        .arg(medianOf(bareB), 0, 'f', 1)
        .arg(posting / bare, 0, 'f', 2);
}

Measured postingGrowth(BenchContext &ctx)
{
    auto small = std::make_shared<SmallDatabase>(ctx);
    Connection *big = &ctx.conn;
    Connection *little = small->conn.get();
    // The same document on both: as many lines as the small set can give, to the same target.
    const QString target = s("3");
    const int lines = int(qMin(stockedItems(*little, target, kLines, true).size(),
                               stockedItems(*big, target, kLines, true).size()));
    const QStringList bigItems = stockedItems(*big, target, lines, true);
    const QStringList smallItems = stockedItems(*little, target, lines, true);
    const qint64 onBig = saveDocument(*big, target, bigItems);
    const qint64 onSmall = saveDocument(*little, target, smallItems);
    Measured m;
    try {
        const auto bareBig = bareWrites(big, onBig, bigItems, target);
        const auto bareSmall = bareWrites(little, onSmall, smallItems, target);
        m.figure = growthAgainstBareWrites([&] { return postOnce(*big, onBig, target); },
                                           [&] { return postOnce(*little, onSmall, target); },
                                           bareBig, bareSmall) +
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

struct SavedReceipt {
    qint64 record = 0;
    QStringList items;
    // Each item's cost in the master before the first run, put back after each.
    QList<QVariant> costs;
};

SavedReceipt saveReceipt(Connection &conn, int lines)
{
    SavedReceipt r;
    r.items = stockedItems(conn, QString(), lines, false);
    if (r.items.isEmpty())
        throw DbError(s("no stocked items at location %1").arg(kSource));
    ReceivingDocument doc;
    doc.LocationID = kSource;
    doc.SupplierID = anySupplier(conn);
    doc.TransDate = QDateTime::currentDateTime();
    doc.TransNum = s("BENCH-INV");
    doc.TransType = s("1");
    doc.TransTypeName = s("Purchase");
    for (const QString &item : r.items) {
        ReceivingLine line;
        line.ItemID = item;
        line.Quantity = 2;
        line.Packing = 10;
        line.ListCost = 50;
        line.NetCost = 50;
        line.TotalNetCost = 100;
        line.GrossAmount = 50;
        line.TotalGrossAmount = 100;
        doc.lines << line;
        r.costs << conn.scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                               {{s("i"), item}});
    }
    ReceivingSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    settings.now = QDateTime::currentDateTime();
    r.record = saveReceiving(conn, doc, settings);
    return r;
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
    tx.commit();
}

void dropReceipt(Connection &conn, qint64 record)
{
    Transaction tx(conn);
    conn.execute(s("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), {{s("r"), record}});
    conn.execute(s("DELETE FROM tbInvRRHeader WHERE RecordNumber = :r"), {{s("r"), record}});
    tx.commit();
}

ReceivingPostSettings receiptSettings()
{
    ReceivingPostSettings p;
    p.EmployeeCode = s("ADMIN");
    p.now = QDateTime::currentDateTime();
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

// What the receipt's posting must write at the least, in one transaction: each line's on-hand
// change giving the balance, the item's new cost, and its stock-card row.
std::function<double()> bareReceiptWrites(Connection *conn, std::shared_ptr<SavedReceipt> r)
{
    const QString supplier = anySupplier(*conn);
    auto change = std::make_shared<BareQuery>(
        *conn, s("UPDATE tbInvent SET OnHand = OnHand + ? WHERE LocationID = ? AND ItemID = ? "
                 "RETURNING OnHand"));
    auto cost = std::make_shared<BareQuery>(
        *conn, s("UPDATE tbInvMaster SET AverageCost = ? WHERE ItemID = ?"));
    auto insert = std::make_shared<BareQuery>(
        *conn, s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
                 "ItemType, Quantity, Balance, UserID, TargetLocationID, NetCost, Amount, "
                 "AverageCost, ListCost, Consumption_Date, LotNumber, Packing, isAds, VAT, "
                 "RRecordNumber) VALUES (?, ?, ?, ?, 'PU', 'P', ?, ?, ?, ?, ?, ?, ?, ?, NULL, "
                 "NULL, ?, NULL, NULL, ?) RETURNING StockCardID"));
    return [conn, r, supplier, change, cost, insert] {
        const qint64 before = lastCard(*conn);
        const QString when = stamp(QDateTime::currentDateTime());
        const double ms = timeMs([&] {
            Transaction tx(*conn);
            for (const QString &item : r->items) {
                const double balance = change->value({20, kSource, item}).toDouble();
                cost->rows({5, item});
                insert->rows({kSource, item, when, s("BENCH-INV"), 20, balance, s("ADMIN"),
                              supplier, 50, 100, 50, 50, 10, r->record});
            }
            tx.commit();
        });
        undoReceipt(*conn, *r, before);
        return ms;
    };
}

Measured receiptAgainstBareWrites(BenchContext &ctx)
{
    Connection *conn = &ctx.conn;
    auto r = std::make_shared<SavedReceipt>(saveReceipt(*conn, kReceiptLines));
    Measured m;
    m.program = [conn, r] { return postReceiptOnce(*conn, *r); };
    m.baseline = bareReceiptWrites(conn, r);
    m.cleanup = [conn, r] { dropReceipt(*conn, r->record); };
    if (r->items.size() != kReceiptLines)
        std::fprintf(stderr, " (%d lines: all the data set has)", int(r->items.size()));
    return m;
}

Measured receiptGrowth(BenchContext &ctx)
{
    auto small = std::make_shared<SmallDatabase>(ctx);
    Connection *big = &ctx.conn;
    Connection *little = small->conn.get();
    const int lines = int(qMin(stockedItems(*little, QString(), kReceiptLines, false).size(),
                               stockedItems(*big, QString(), kReceiptLines, false).size()));
    auto onBig = std::make_shared<SavedReceipt>(saveReceipt(*big, lines));
    auto onSmall = std::make_shared<SavedReceipt>(saveReceipt(*little, lines));
    Measured m;
    try {
        m.figure = growthAgainstBareWrites([&] { return postReceiptOnce(*big, *onBig); },
                                           [&] { return postReceiptOnce(*little, *onSmall); },
                                           bareReceiptWrites(big, onBig),
                                           bareReceiptWrites(little, onSmall));
        if (lines != kReceiptLines)
            m.figure += s(" (%1 lines: all the data sets have)").arg(lines);
    } catch (...) {
        dropReceipt(*big, onBig->record);
        throw;
    }
    dropReceipt(*big, onBig->record);
    return m;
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
    m.figure = s("statements: %1 for 10 lines, %2 for %3; %4 per line (bare writes: 3)")
                   .arg(few)
                   .arg(many)
                   .arg(lines)
                   .arg(double(many - few) / double(lines - 10), 0, 'f', 2);
    return m;
}

// A list procedure against one bare query for the same rows; `program` returns its row count.
Measured listAgainstBare(BenchContext &ctx, const char *name, std::function<int()> program,
                         const QString &bareSql, const QVariantList &values)
{
    auto bare = std::make_shared<BareQuery>(ctx.conn, bareSql);
    const int programRows = program();
    const int bareRows = int(bare->rows(values).size());
    if (programRows != bareRows)
        std::fprintf(stderr, "\nzev-bench: %s gives %d rows, its baseline %d\n", name, programRows,
                     bareRows);
    Measured m;
    m.program = timed([program] { program(); });
    m.baseline = timed([bare, values] { bare->rows(values); });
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
            return stockCardList(*c, location, item, start, end, StockCardOrder::Descending)
                .RecordCount();
        },
        s("SELECT S.TransDate, S.SummaryCode, S.Quantity, S.Balance, S.NetCost, S.AverageCost, "
          "S.ListCost, S.Amount, S.LotNumber, S.Consumption_Date, S.PostingDate, S.RefNum, "
          "S.TargetLocationID, S.RRecordNumber, S.UserID, CASE WHEN S.SummaryCode IN ('PU', "
          "'RS') THEN P.SupplierName ELSE L.Location END FROM tbInvStockCard S "
          "LEFT JOIN tbInvSupplier P ON P.SupplierID = S.TargetLocationID "
          "LEFT JOIN tbInvLocation L ON L.LocationID = S.TargetLocationID "
          "WHERE S.ItemID = ? AND S.LocationID = ? AND S.TransDate >= ? AND S.TransDate < ? "
          "ORDER BY S.TransDate DESC, S.StockCardID DESC"),
        {item, location, stamp(start.startOfDay()), stamp(end.addDays(1).startOfDay())});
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
        ctx, "searchItems", [c, search] { return searchItems(*c, search).RecordCount(); },
        s("SELECT A.ItemID, A.ItemName, A.BrandName, E.GenericName, A.KitID, A.ItemDesc, "
          "B.SupplierName, A.ItemStatus, A.Packing, A.ListCost, C.ItemClassificationName "
          "FROM tbInvMaster A LEFT JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
          "LEFT JOIN tbInvClassification C ON A.ItemClassificationID = C.ItemClassificationID "
          "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID WHERE A.ItemID IN (%1) "
          "ORDER BY %2, %3, %4, A.ItemID")
            .arg(marks.isEmpty() ? s("NULL") : marks.join(QLatin1Char(',')), folded("A.ItemName"),
                 folded("A.BrandName"), folded("A.ItemDesc")),
        codes);
}

Measured transferList(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    TransferListFilter filter;
    filter.EmployeeCode = s("ADMIN");
    filter.typeRights = s("A");
    return listAgainstBare(
        ctx, "listOpenTransfers",
        [c, filter] { return listOpenTransfers(*c, filter).RecordCount(); },
        s("SELECT A.RecordNumber, B.Location, C.Location, A.TransNum, A.TransDate, "
          "A.LocationID, A.TargetLocationID, (SELECT SUM(D.UnitCost * D.Quantity) FROM "
          "tbInvWithdrawDetails D WHERE D.RecordNumber = A.RecordNumber) "
          "FROM tbInvWithdrawHeader A JOIN tbInvLocation B ON B.LocationID = A.LocationID "
          "JOIN tbInvLocation C ON C.LocationID = A.TargetLocationID WHERE A.Status IS NULL "
          "AND A.LocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = ?) "
          "ORDER BY A.TransDate DESC"),
        {s("ADMIN")});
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
        {s("posting: a 300-line receiving report (vs its bare writes)"), receiptAgainstBareWrites},
        {s("posting: a receiving report's growth from 10,000 stock-card rows to this data set, "
           "against the bare writes' growth"),
         receiptGrowth},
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
