#include "stress.h"

#include "platform/db/connection.h"
#include "stock/card/stockledger.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <random>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

QString itemId(int n)
{
    return QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'));
}

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs a step again after the database refused it (a deadlock, a timeout): its transaction was
// rolled back whole, so the step starts over from a clean state. Gives up after many tries.
template <typename Step> auto retried(Step step) -> decltype(step())
{
    for (int attempt = 1;; ++attempt) {
        try {
            return step();
        } catch (const AppError &e) {
            say(s("error ") + e.text().simplified());
            if (attempt == 20)
                throw;
        }
    }
}

// What a worker wrote on stdout.
struct WorkerLog {
    QHash<qint64, int> saved; // record number, lines
    int posted = 0;
    int errors = 0;
    QStringList duplicates; // record numbers the worker was given twice
    bool done = false;
};

void readLog(const QByteArray &output, WorkerLog &log)
{
    for (const QByteArray &raw : output.split('\n')) {
        const QList<QByteArray> w = raw.trimmed().split(' ');
        if (w.first() == "saved" && w.size() == 3) {
            if (log.saved.contains(w.at(1).toLongLong()))
                log.duplicates << QString::fromLatin1(w.at(1));
            log.saved.insert(w.at(1).toLongLong(), w.at(2).toInt());
        } else if (w.first() == "posted") {
            ++log.posted;
        } else if (w.first() == "error") {
            ++log.errors;
        } else if (w.first() == "done") {
            log.done = true;
        }
    }
}

double number(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

qint64 counterSum(Connection &conn)
{
    return conn.scalar(s("SELECT SUM(COALESCE(WDCounter, 0)) FROM tbInvLocation"), {}, 0)
        .toLongLong();
}

} // namespace

void prepareStressStock(Connection &conn, int items)
{
    Transaction tx(conn);
    conn.execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, WDCounter) VALUES "
                   "('1', 'STRESS SOURCE', 'A', 0), ('2', 'STRESS TARGET', 'A', 0)"));
    const QDateTime opened(QDate::currentDate().addDays(-1), QTime(8, 0));
    for (int n = 1; n <= items; ++n) {
        const Params item{{s("i"), itemId(n)}, {s("name"), s("STRESS ITEM %1").arg(n)}};
        conn.execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, "
                       "AverageCost, ListCost) VALUES (:i, :name, :name, 1, 2, 2)"),
                     item);
        for (const char *loc : {"1", "2"}) {
            conn.execute(
                s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) VALUES (:l, :i, 0)"),
                {{s("l"), s(loc)}, {s("i"), itemId(n)}});
            StockLedger::Movement m;
            m.LocationID = s(loc);
            m.ItemID = itemId(n);
            m.TransDate = opened;
            m.RefNum = s("RR-STRESS");
            m.Quantity = 1000000;
            m.UserID = s("STRESS");
            StockLedger::postReceipt(conn, m);
        }
    }
    tx.commit();
}

int stressWorker(const QString &setting, int rounds, quint64 seed)
{
    std::mt19937_64 rng(seed);
    const auto between = [&rng](int lo, int hi) { return lo + int(rng() % quint64(hi - lo + 1)); };
    const auto conn = Connection::open(setting);
    const int items = conn->scalar(s("SELECT COUNT(*) FROM tbInvMaster")).toInt();
    if (items == 0) {
        std::fprintf(stderr, "zev-stress: the database has no stress stock\n");
        return 2;
    }
    TransferSaveSettings save;
    save.isWDPerLocation = true;
    save.EmployeeCode = s("STRESS");
    save.today = QDate::currentDate();
    say(s("ready"));
    for (int round = 1; rounds == 0 || round <= rounds; ++round) {
        TransferDocument doc;
        doc.TransNum = s("NEW");
        const bool back = between(0, 3) == 0;
        doc.LocationID = s(back ? "2" : "1");
        doc.TargetLocationID = s(back ? "1" : "2");
        doc.TransDate = QDateTime::currentDateTime();
        const int lines = between(1, 20);
        for (int i = 0; i < lines; ++i) {
            TransferLine line;
            line.ItemID = itemId(between(1, items));
            line.Quantity = between(1, 5);
            line.UnitCost = 2;
            line.AverageCost = 2;
            doc.lines << line;
        }
        const qint64 record = retried([&] {
            doc.RecordNumber = 0;
            return saveTransfer(*conn, doc, save);
        });
        say(s("saved %1 %2").arg(record).arg(lines));
        TransferPostSettings post;
        post.EmployeeCode = s("STRESS");
        post.LoginDate = QDateTime::currentDateTime().addSecs(-3600);
        post.now = QDateTime::currentDateTime();
        const PostOutcome out = retried([&] { return postTransfer(*conn, record, post); });
        if (out.result == PostResult::Posted)
            say(s("posted %1").arg(record));
    }
    say(s("done"));
    return 0;
}

QStringList checkStressRules(Connection &conn)
{
    QStringList broken;
    // Each transfer fully posted or not at all: a posted one has its number and a row at each
    // end for every line; an open one kept "NEW" and has no row.
    QHash<QString, qint64> cards;
    const Recordset refs = conn.query(s("SELECT RefNum, COUNT(*) FROM tbInvStockCard WHERE "
                                        "SummaryCode IN ('WD', 'RT') GROUP BY RefNum"));
    for (const QVariantList &row : refs.rows())
        cards.insert(row.at(0).toString(), row.at(1).toLongLong());
    const Recordset docs = conn.query(
        s("SELECT H.RecordNumber, H.LocationID, H.TransNum, H.Status, (SELECT COUNT(*) FROM "
          "tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber) FROM "
          "tbInvWithdrawHeader H ORDER BY H.RecordNumber"));
    for (const QVariantList &row : docs.rows()) {
        const QString record = row.at(0).toString();
        const QString posted = record + QLatin1Char('-') + row.at(1).toString();
        const QString status = row.at(3).toString();
        const qint64 lines = row.at(4).toLongLong();
        const qint64 moved = cards.value(posted);
        if (status == QLatin1String("P")) {
            if (row.at(2).toString() != posted || moved != 2 * lines)
                broken << s("transfer %1 is posted as %2 with %3 of its %4 rows")
                              .arg(record, row.at(2).toString())
                              .arg(moved)
                              .arg(2 * lines);
        } else if (!status.isEmpty() || row.at(2).toString() != QLatin1String("NEW") ||
                   moved != 0) {
            broken << s("transfer %1 is open (status '%2', number %3) with %4 rows moved")
                          .arg(record, status, row.at(2).toString())
                          .arg(moved);
        }
    }
    // No number twice.
    const Recordset twice =
        conn.query(s("SELECT TransNum, COUNT(*) FROM tbInvWithdrawHeader WHERE "
                     "Status IS NOT NULL GROUP BY TransNum HAVING COUNT(*) > 1"));
    for (const QVariantList &row : twice.rows())
        broken << s("number %1 is used %2 times").arg(row.at(0).toString(), row.at(1).toString());
    // On hand is each item's last balance and what its movements add up to.
    const Recordset stock = conn.query(
        s("SELECT I.LocationID, I.ItemID, I.OnHand, (SELECT S.Balance FROM tbInvStockCard S "
          "WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID ORDER BY S.StockCardID DESC "
          "LIMIT 1), (SELECT SUM(%1) FROM tbInvStockCard S WHERE S.ItemID = I.ItemID AND "
          "S.LocationID = I.LocationID) FROM tbInvent I ORDER BY I.LocationID, I.ItemID")
            .arg(StockLedger::signedQuantitySql(s("S"))));
    for (const QVariantList &row : stock.rows()) {
        const double onHand = number(row.at(2));
        if (std::abs(onHand - number(row.at(3))) > 1e-6 ||
            std::abs(onHand - number(row.at(4))) > 1e-6)
            broken << s("item %1 at %2 has %3 on hand, last balance %4, movements %5")
                          .arg(row.at(1).toString(), row.at(0).toString())
                          .arg(onHand)
                          .arg(number(row.at(3)))
                          .arg(number(row.at(4)));
    }
    if (!conn.isPostgres()) {
        const QString check = conn.scalar(s("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok"))
            broken << s("the database file fails its integrity check: ") + check;
    }
    return broken;
}

StressResult killWhilePosting(const QString &setting, const QString &worker, int kills,
                              quint64 seed)
{
    std::mt19937_64 rng(seed);
    StressResult result;
    for (int k = 1; k <= kills && result.failures.isEmpty(); ++k) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(worker, {s("worker"), s("--db"), setting, s("--seed"), QString::number(rng())});
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        // Once a document is saved the worker is saving and posting without pause: the kill
        // then falls anywhere in either.
        while (!output.contains("saved") && p.state() != QProcess::NotRunning &&
               clock.elapsed() < 60000) {
            p.waitForReadyRead(100);
            output += p.readAllStandardOutput();
        }
        if (!output.contains("saved")) {
            result.failures << s("kill %1: the worker never saved a transfer").arg(k);
            p.kill();
            p.waitForFinished();
            break;
        }
        QThread::msleep(rng() % 200);
        p.kill();
        p.waitForFinished(30000);
        output += p.readAllStandardOutput();
        WorkerLog log;
        readLog(output, log);
        result.transfers += int(log.saved.size());
        result.posted += log.posted;
        result.errorsReported += log.errors;
        try {
            const auto conn = Connection::open(setting);
            for (const QString &f : checkStressRules(*conn))
                result.failures << s("after kill %1: %2").arg(k).arg(f);
        } catch (const AppError &e) {
            result.failures
                << s("after kill %1 the database does not open: %2").arg(k).arg(e.text());
        }
    }
    return result;
}

StressResult twoWorkersAtOnce(const QString &setting, const QString &worker, int rounds,
                              quint64 seed)
{
    StressResult result;
    qint64 countedBefore = 0;
    {
        const auto conn = Connection::open(setting);
        countedBefore = counterSum(*conn);
    }
    QProcess workers[2];
    for (int i = 0; i < 2; ++i) {
        workers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        workers[i].start(worker,
                         {s("worker"), s("--db"), setting, s("--rounds"), QString::number(rounds),
                          s("--seed"), QString::number(seed + quint64(i))});
    }
    // A round takes milliseconds; a worker still busy long after is waiting on a lock nobody
    // releases.
    const int limit = 120000 + rounds * 500;
    WorkerLog logs[2];
    QHash<qint64, int> saved;
    for (int i = 0; i < 2; ++i) {
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        while (workers[i].state() != QProcess::NotRunning && clock.elapsed() < limit) {
            workers[i].waitForFinished(200);
            output += workers[i].readAllStandardOutput();
        }
        output += workers[i].readAllStandardOutput();
        if (workers[i].state() != QProcess::NotRunning) {
            result.failures << s("worker %1 did not finish within %2 s: a wait nobody reported")
                                   .arg(i + 1)
                                   .arg(limit / 1000);
            workers[i].kill();
            workers[i].waitForFinished();
        } else if (workers[i].exitStatus() != QProcess::NormalExit || workers[i].exitCode() != 0) {
            result.failures
                << s("worker %1 failed (exit %2)").arg(i + 1).arg(workers[i].exitCode());
        }
        readLog(output, logs[i]);
        if (!logs[i].done)
            result.failures << s("worker %1 did not finish its rounds").arg(i + 1);
        result.errorsReported += logs[i].errors;
        result.posted += logs[i].posted;
        for (auto it = logs[i].saved.cbegin(); it != logs[i].saved.cend(); ++it) {
            if (saved.contains(it.key()))
                result.failures << s("record %1 was given to both workers").arg(it.key());
            saved.insert(it.key(), it.value());
        }
        for (const QString &d : std::as_const(logs[i].duplicates))
            result.failures << s("record %1 was given twice").arg(d);
    }
    result.transfers = int(saved.size());

    const auto conn = Connection::open(setting);
    result.failures += checkStressRules(*conn);
    // No lost line.
    QHash<qint64, int> stored;
    const Recordset lines = conn->query(
        s("SELECT RecordNumber, COUNT(*) FROM tbInvWithdrawDetails GROUP BY RecordNumber"));
    for (const QVariantList &row : lines.rows())
        stored.insert(row.at(0).toLongLong(), row.at(1).toInt());
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        if (stored.value(it.key()) != it.value())
            result.failures << s("transfer %1 has %2 of its %3 lines")
                                   .arg(it.key())
                                   .arg(stored.value(it.key()))
                                   .arg(it.value());
    if (result.posted != result.transfers)
        result.failures
            << s("%1 of %2 saved transfers were posted").arg(result.posted).arg(result.transfers);
    // The per-location counter counted every document of both.
    const qint64 counted = counterSum(*conn) - countedBefore;
    if (counted != result.transfers)
        result.failures << s("the locations' counters rose by %1 for %2 documents")
                               .arg(counted)
                               .arg(result.transfers);
    return result;
}
