/*
 * Loads a stock database from separate worker processes, then checks from outside that it kept its
 * rules. A worker runs random rounds that save and then post one transfer or receipt, and it
 * reports its steps on stdout. The parent gathers that text while it kills one worker after
 * another or lets two run side by side. Then checkStressRules compares the tables with each other,
 * and checkStressLog replays the gathered log as a model of quantities and costs. The replay
 * starts from prepareStressStock's opening stock, so that must run first and the log must reach
 * back to it.
 */
#include "stress.h"

#include "platform/db/connection.h"
#include "receiving/receivingdocument.h"
#include "stock/card/stockledger.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Pads to four digits, so 7 gives "S0007". The stock setup and the random rounds both name items
// through here, which is how a drawn number finds an existing item.
QString itemId(int n)
{
    return QStringLiteral("S%1").arg(n, 4, 10, QLatin1Char('0'));
}

// Flushes after every line because stdout into a pipe is buffered in blocks: a killed worker would
// take unflushed lines with it, and documents it had already committed would be missing from the
// parent's log.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Runs a step again after the database refused it (a deadlock, a timeout): its transaction was
// rolled back whole, so the step starts over from a clean state. Gives up after many tries.
template <typename Step> auto retried(Step step) -> decltype(step())
{
    // Has no end condition: the loop is left by a step that returns or by the rethrow on the 20th
    // refusal. Tries follow each other without a pause.
    for (int attempt = 1;; ++attempt) {
        try {
            return step();
        } catch (const AppError &e) {
            // The log is read line by line, so an error text of several lines is folded into one.
            // Each refusal, including the last, adds one to the errors that readLog counts.
            say(s("error ") + e.text().simplified());
            if (attempt == 20)
                throw;
        }
    }
}

// What a worker wrote on stdout.
struct WorkerLog {
    // Keyed by kind and record number together, since transfers and receipts are stored in
    // separate tables and may carry the same number.
    QHash<QString, int> saved; // document ("T 12", "R 3"), lines
    int posted = 0;
    int errors = 0;
    QStringList duplicates; // documents the worker was given twice
    bool done = false;
    QStringList lines; // the committed log, as written
    QStringList audit; // what the books audit found in the worker's transactions
};

// Turns a worker's output into counts and keeps the raw lines for checkStressLog. An unknown first
// word, such as "ready", is kept as a line but counted nowhere. Splitting an empty line still
// yields one empty word, so w.first() holds for it too.
void readLog(const QByteArray &output, WorkerLog &log)
{
    for (const QByteArray &raw : output.split('\n')) {
        // Trimming also drops the carriage return that text output has on Windows, which would
        // otherwise stick to the last word.
        const QString line = QString::fromLatin1(raw.trimmed());
        const QStringList w = line.split(QLatin1Char(' '));
        if (w.first() == QLatin1String("saved") && w.size() >= 4) {
            const QString doc = w.at(1) + QLatin1Char(' ') + w.at(2);
            if (log.saved.contains(doc))
                log.duplicates << doc;
            // What remains after the fixed words is one word per line. "saved T 12 1 2
            // S0001:3:4.50 S0002:1:0.75" has 7 words, less 5 gives 2 lines; a receipt names no
            // target, so 4 are taken off.
            log.saved.insert(doc, int(w.size()) - (w.at(1) == QLatin1String("T") ? 5 : 4));
        } else if (w.first() == QLatin1String("posted")) {
            ++log.posted;
        } else if (w.first() == QLatin1String("error")) {
            ++log.errors;
        } else if (w.first() == QLatin1String("done")) {
            log.done = true;
        } else if (w.first() == QLatin1String("books")) {
            // Drops the six characters of "books " and keeps the finding itself, which the callers
            // report as a failure.
            log.audit << line.mid(6);
        }
        if (!line.isEmpty())
            log.lines << line;
    }
}

// SQL gives NULL for a SUM or a subselect that meets no rows. Reading it as 0 lets an item without
// stock-card rows be compared like any other.
double number(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// Adds up both locations' counters. twoWorkersAtOnce takes the sum before and after its run and
// uses the difference, so the counters need not start at zero.
qint64 counterSum(Connection &conn)
{
    return conn.scalar(s("SELECT SUM(COALESCE(WDCounter, 0)) FROM tbInvLocation"), {}, 0)
        .toLongLong();
}

} // namespace

// Creates items S0001 up to the given count, each at both locations with the same quantity and
// cost. These are the very figures checkStressLog starts its model from, so a change here has to
// be made there as well. The tables must not hold these keys yet.
void prepareStressStock(Connection &conn, int items)
{
    // One transaction around the whole setup: stressWorker takes a non-empty tbInvMaster as proof
    // that the stock is there, which holds only if items and stock become visible together.
    Transaction tx(conn);
    // Each location keeps its own average cost, which receipts and transfers in fold into.
    conn.execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('STRESS', 1)"));
    conn.execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, WDCounter) VALUES "
                   "('1', 'STRESS SOURCE', 'A', 0), ('2', 'STRESS TARGET', 'A', 0)"));
    // Yesterday at eight lies before the date of any document the rounds make, even a receipt
    // dated back by two seconds. The opening row therefore stays first on a card that is read by
    // date.
    const QDateTime opened(QDate::currentDate().addDays(-1), QTime(8, 0));
    for (int n = 1; n <= items; ++n) {
        const Params item{
            {s("i"), itemId(n)}, {s("name"), s("STRESS ITEM %1").arg(n)}, {s("cost"), kStressCost}};
        conn.execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, "
                       "AverageCost, ListCost) VALUES (:i, :name, :name, 1, :cost, :cost)"),
                     item);
        for (const char *loc : {"1", "2"}) {
            // The stock row comes first and names no quantity. The opening quantity is left to
            // postReceipt below, because checkStressRules wants the on hand to agree with the
            // card's last balance and with the sum of its movements.
            conn.execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, AverageCost) "
                           "VALUES (:l, :i, 0, :cost)"),
                         {{s("l"), s(loc)}, {s("i"), itemId(n)}, {s("cost"), kStressCost}});
            StockLedger::Movement m;
            m.LocationID = s(loc);
            m.ItemID = itemId(n);
            m.TransDate = opened;
            // checkStressLog leaves out card rows with this number, as the model already holds the
            // opening quantity. Under another number they would be taken for a document's rows.
            m.RefNum = s("RR-STRESS");
            m.Quantity = kStressOnHand;
            m.UserID = s("STRESS");
            StockLedger::postReceipt(conn, m);
        }
    }
    tx.commit();
}

namespace
{

// A transfer between the two locations, saved then posted; each step logged once committed.
// Each line is saved with a cost of its own, which the posting disregards: the goods leave at
// the source's average and the target folds that into its own.
void transferRound(Connection &conn, std::mt19937_64 &rng, int items,
                   const std::function<void(const QString &)> &log)
{
    // Both ends are included: between(1, 5) takes the remainder by 5, 0 to 4, and adds 1. Plain
    // remainders give the same draws for a seed with every standard library, which
    // std::uniform_int_distribution does not promise. The upper end must not be below the lower;
    // an items count of 0 would divide by zero.
    const auto between = [&rng](int lo, int hi) { return lo + int(rng() % quint64(hi - lo + 1)); };
    TransferSaveSettings save;
    save.isWDPerLocation = true;
    save.EmployeeCode = s("STRESS");
    save.today = QDate::currentDate();
    TransferDocument doc;
    doc.TransNum = s("NEW");
    // One transfer in four runs from location 2 to location 1. Goods thus flow both ways, and two
    // workers may touch the same stock rows from opposite ends.
    const bool back = between(0, 3) == 0;
    doc.LocationID = s(back ? "2" : "1");
    doc.TargetLocationID = s(back ? "1" : "2");
    doc.TransDate = QDateTime::currentDateTime();
    const int lines = between(1, 20);
    QStringList logged;
    for (int i = 0; i < lines; ++i) {
        TransferLine line;
        // Drawn with repeats, so one document may hold an item on several lines. The checks allow
        // for this: linesText keeps duplicates, and the model goes through each line of the item.
        line.ItemID = itemId(between(1, items));
        line.Quantity = between(1, 5);
        line.UnitCost = 2;
        // Whole hundredths from 0.50 to 9.00, so the two decimals in the log hold the full value
        // and the stored line can be compared with it as text.
        line.AverageCost = between(50, 900) / 100.0;
        doc.lines << line;
        logged
            << s("%1:%2:%3").arg(line.ItemID).arg(line.Quantity).arg(line.AverageCost, 0, 'f', 2);
    }
    const qint64 record = retried([&] {
        // Set inside the step, so that a retry begins with the same number as the first try,
        // whatever the refused one left in the document.
        doc.RecordNumber = 0;
        return saveTransfer(conn, doc, save);
    });
    // Logged only after saveTransfer has returned. A worker killed between the commit and this
    // line leaves a stored document the log does not know, which checkStressLog accepts as long as
    // it is not posted.
    log(s("saved T %1 %2 %3 %4")
            .arg(record)
            .arg(doc.LocationID, doc.TargetLocationID, logged.join(QLatin1Char(' '))));
    TransferPostSettings post;
    post.EmployeeCode = s("STRESS");
    // Announced before the posting starts. If the worker dies after this line, the parent can't
    // tell whether the commit went through, and the checks then accept the document either way;
    // without it, a posted document would be reported as one whose posting never began.
    log(s("posting T %1").arg(record));
    const PostOutcome out = retried([&] { return postTransfer(conn, record, post); });
    // Another outcome is not logged as posted. The document then stays at "posting", and
    // twoWorkersAtOnce finds fewer posted than saved.
    if (out.result == PostResult::Posted)
        log(s("posted T %1").arg(record));
}

// A receipt at one location, costed into the items' moving average cost, saved then posted.
void receiptRound(Connection &conn, std::mt19937_64 &rng, int items,
                  const std::function<void(const QString &)> &log)
{
    const auto between = [&rng](int lo, int hi) { return lo + int(rng() % quint64(hi - lo + 1)); };
    ReceivingDocument doc;
    doc.LocationID = s(between(0, 1) == 0 ? "1" : "2");
    doc.SupplierID = s("STRESS");
    // Dated when the goods came, a moment before they are entered: a transfer the other worker
    // posted since comes after the receipt on the card, though written before it.
    doc.TransDate = QDateTime::currentDateTime().addSecs(-between(0, 2));
    doc.TransNum = s("INV-%1").arg(rng() % 1000000000);
    doc.TransType = s("1");
    doc.TransTypeName = s("REGULAR");
    const int lines = between(1, 6);
    QStringList logged;
    for (int i = 0; i < lines; ++i) {
        ReceivingLine line;
        line.ItemID = itemId(between(1, items));
        line.Quantity = between(1, 50);
        line.NetCost = between(50, 900) / 100.0;
        line.ListCost = line.NetCost;
        // The log and the model use this line total, not the price. 3 pieces at 1.25 make 3.75; a
        // whole quantity times hundredths needs no more than the two decimals written.
        line.TotalNetCost = line.Quantity * line.NetCost;
        doc.lines << line;
        logged
            << s("%1:%2:%3").arg(line.ItemID).arg(line.Quantity).arg(line.TotalNetCost, 0, 'f', 2);
    }
    ReceivingSaveSettings save;
    save.EmployeeCode = s("STRESS");
    const qint64 record = retried([&] {
        doc.RecordNumber = 0;
        return saveReceiving(conn, doc, save);
    });
    // A receipt's log line has no target, so its cells start one word earlier than a transfer's.
    // readLog and parseCommitted both count on that position.
    log(s("saved R %1 %2 %3").arg(record).arg(doc.LocationID, logged.join(QLatin1Char(' '))));
    ReceivingPostSettings post;
    post.EmployeeCode = s("STRESS");
    log(s("posting R %1").arg(record));
    const ReceivingPostResult out = retried([&] { return postReceiving(conn, record, post); });
    if (out == ReceivingPostResult::Posted)
        log(s("posted R %1").arg(record));
}

} // namespace

// Runs one document from start to end, a receipt in one round of three on average and otherwise a
// transfer. The seed settles the draws, though not the outcome, since dates come from the clock
// and another worker may interfere.
void stressRound(Connection &conn, quint64 seed, const std::function<void(const QString &)> &log)
{
    std::mt19937_64 rng(seed);
    // The count stands in for the list of items: ids are drawn as 1 to this number, so tbInvMaster
    // must hold the numbered stress items without gaps, and at least one.
    const int items = conn.scalar(s("SELECT COUNT(*) FROM tbInvMaster")).toInt();
    if (rng() % 3 == 0)
        receiptRound(conn, rng, items, log);
    else
        transferRound(conn, rng, items, log);
}

// With rounds at 0 it works until it is killed; otherwise it ends with "done" and exit code 0. A
// step refused 20 times throws out of here, so "done" is then never written and the parent
// notices.
int stressWorker(const QString &setting, int rounds, quint64 seed)
{
    std::mt19937_64 rng(seed);
    const auto conn = Connection::open(setting);
    // Without items a round would have no range to draw from. The message goes to stderr, which
    // the parent forwards, so it does not mix with the log on stdout.
    if (conn->scalar(s("SELECT COUNT(*) FROM tbInvMaster")).toInt() == 0) {
        std::fprintf(stderr, "zev-stress: the database has no stress stock\n");
        return 2;
    }
    say(s("ready"));
    // Every round gets a seed of its own from the worker's generator, so how many numbers one
    // round draws does not shift the rounds after it.
    for (int round = 1; rounds == 0 || round <= rounds; ++round)
        stressRound(*conn, rng(), say);
    say(s("done"));
    return 0;
}

// Returns one text for each broken rule, and an empty list if all hold. It needs no log, only the
// tables. The queries are separate and see the database at different moments, so a worker still
// posting between them could make sound stock look broken.
QStringList checkStressRules(Connection &conn)
{
    QStringList broken;
    // Each transfer fully posted or not at all: a posted one has its number and a row at each
    // end for every line; an open one kept "NEW" and has no row.
    QHash<QString, qint64> cards;
    // Counts both ends under the transfer's number: one 'WD' and one 'RT' row for each line. A
    // transfer of 3 lines must show 6.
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
        // A posted transfer is numbered by its record and its source location: record 12 leaving
        // location 1 becomes "12-1". The same text finds its card rows; a number without rows
        // counts as 0.
        const QString posted = record + QLatin1Char('-') + row.at(1).toString();
        const QString status = row.at(3).toString();
        const qint64 lines = row.at(4).toLongLong();
        const qint64 moved = cards.value(posted);
        // Too few rows mean a posting stored in part, too many mean one applied twice. An open
        // document is looked up under the number it would get, so rows that outlived a rolled back
        // posting show up as well.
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
    // On hand is the balance of the card's last row and what its movements add up to. The card
    // runs by date, the rows of one second in the order they were written: a receipt carded at
    // its own date may be written after a transfer posted later that day, and is then the row
    // before it.
    const Recordset stock = conn.query(
        s("SELECT I.LocationID, I.ItemID, I.OnHand, (SELECT S.Balance FROM tbInvStockCard S "
          "WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID ORDER BY S.TransDate DESC, "
          "S.StockCardID DESC LIMIT 1), (SELECT SUM(%1) FROM tbInvStockCard S WHERE S.ItemID = "
          "I.ItemID AND "
          "S.LocationID = I.LocationID) FROM tbInvent I ORDER BY I.LocationID, I.ItemID")
            .arg(StockLedger::signedQuantitySql(s("S"))));
    for (const QVariantList &row : stock.rows()) {
        // The last balance and the sum fail in different ways: a lost update can spoil the running
        // balance while the movements still add up. The small tolerance absorbs floating-point
        // residue of the sums.
        const double onHand = number(row.at(2));
        if (std::abs(onHand - number(row.at(3))) > 1e-6 ||
            std::abs(onHand - number(row.at(4))) > 1e-6)
            broken << s("item %1 at %2 has %3 on hand, last balance %4, movements %5")
                          .arg(row.at(1).toString(), row.at(0).toString())
                          .arg(onHand, 0, 'g', 12)
                          .arg(number(row.at(3)), 0, 'g', 12)
                          .arg(number(row.at(4)), 0, 'g', 12);
    }
    if (!conn.isPostgres()) {
        const QString check = conn.scalar(s("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok"))
            broken << s("the database file fails its integrity check: ") + check;
    }
    return broken;
}

namespace
{

// One document as the workers' log committed it.
struct LoggedDocument {
    QString key; // "T 12", "R 3"
    qint64 record = 0;
    QString location;
    QString target; // transfers
    struct Line {
        QString item;
        double quantity = 0;
        double total = 0; // receipts
        double cost = 0;  // transfers: each piece's average cost
    };
    QList<Line> lines;
    // A document moves forward through these as the log is read. Saved means it must not be
    // posted, Posting leaves both open, Posted means it must be.
    enum { Saved, Posting, Posted } state = Saved;
    bool transfer() const { return key.startsWith(QLatin1Char('T')); }
};

// Rebuilds the documents from the "saved", "posting" and "posted" lines and skips all other lines.
// Only the order of one document's own lines matters, so the logs of two workers may simply be
// joined end to end.
QMap<QString, LoggedDocument> parseCommitted(const QStringList &log, QStringList &broken)
{
    QMap<QString, LoggedDocument> docs;
    for (const QString &line : log) {
        const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.size() < 3 || (w.at(1) != QLatin1String("T") && w.at(1) != QLatin1String("R")))
            continue;
        const QString key = w.at(1) + QLatin1Char(' ') + w.at(2);
        if (w.first() == QLatin1String("saved")) {
            LoggedDocument d;
            d.key = key;
            d.record = w.at(2).toLongLong();
            d.location = w.value(3);
            const bool transfer = w.at(1) == QLatin1String("T");
            if (transfer)
                d.target = w.value(4);
            // Each cell reads item:quantity:money. The third figure is a line total for a receipt
            // and a cost per piece for a transfer, so it goes into a different field and the other
            // stays 0, just as checkStressLog fills the stored lines.
            for (const QString &cell : w.mid(transfer ? 5 : 4)) {
                const QStringList f = cell.split(QLatin1Char(':'));
                const double third = f.value(2).toDouble();
                d.lines << LoggedDocument::Line{f.value(0), f.value(1).toDouble(),
                                                transfer ? 0 : third, transfer ? third : 0};
            }
            // A second "saved" line for the same document replaces the first and sets its state
            // back. Such repeats are reported by twoWorkersAtOnce from the workers' own counts.
            docs.insert(key, d);
        } else if (w.first() == QLatin1String("posting") && docs.contains(key)) {
            docs[key].state = LoggedDocument::Posting;
        } else if (w.first() == QLatin1String("posted")) {
            if (!docs.contains(key))
                broken << s("%1 was reported posted but never saved").arg(key);
            else
                docs[key].state = LoggedDocument::Posted;
        }
    }
    return docs;
}

// The lines of a document as text in a fixed order, to compare the stored with the logged.
QString linesText(QList<LoggedDocument::Line> lines)
{
    std::sort(lines.begin(), lines.end(), [](const auto &x, const auto &y) {
        return std::tie(x.item, x.quantity, x.total, x.cost) <
               std::tie(y.item, y.quantity, y.total, y.cost);
    });
    QStringList out;
    for (const auto &l : lines)
        out << s("%1:%2:%3:%4")
                   .arg(l.item)
                   .arg(l.quantity)
                   .arg(l.total, 0, 'f', 2)
                   .arg(l.cost, 0, 'f', 2);
    return out.join(QLatin1Char(' '));
}

} // namespace

// Needs the log of all work since the opening stock: a posted document it lacks is reported, and
// the model would miss its goods. It first matches documents and lines, then replays the posted
// ones item by item and compares quantities, location averages and item averages. Like
// checkStressRules, it expects nobody to be writing.
QStringList checkStressLog(Connection &conn, const QStringList &log)
{
    QStringList broken;
    const QMap<QString, LoggedDocument> docs = parseCommitted(log, broken);

    // Stored documents against the log: the same lines, posted exactly when the log allows.
    QHash<QString, QList<LoggedDocument::Line>> storedLines;
    // Holds every stored document, true if posted. A missing key therefore means the document is
    // not there at all, which is worse than not being posted.
    QHash<QString, bool> storedPosted;
    const Recordset tl = conn.query(s("SELECT RecordNumber, ItemID, Quantity, AverageCost FROM "
                                      "tbInvWithdrawDetails"));
    for (const QVariantList &r : tl.rows())
        storedLines[s("T ") + r.at(0).toString()]
            << LoggedDocument::Line{r.at(1).toString(), number(r.at(2)), 0, number(r.at(3))};
    const Recordset rl = conn.query(s("SELECT RecordNumber, ItemID, Quantity, TotalNetCost FROM "
                                      "tbInvRRDetails"));
    for (const QVariantList &r : rl.rows())
        storedLines[s("R ") + r.at(0).toString()]
            << LoggedDocument::Line{r.at(1).toString(), number(r.at(2)), number(r.at(3)), 0};
    const Recordset th = conn.query(s("SELECT RecordNumber, Status FROM tbInvWithdrawHeader"));
    for (const QVariantList &r : th.rows())
        storedPosted.insert(s("T ") + r.at(0).toString(), r.at(1).toString() == QLatin1String("P"));
    const Recordset rh = conn.query(s("SELECT RecordNumber, Status FROM tbInvRRHeader"));
    for (const QVariantList &r : rh.rows())
        storedPosted.insert(s("R ") + r.at(0).toString(), r.at(1).toString() == QLatin1String("P"));

    // Pointers into docs, which is const and outlives them. The stored status decides what is
    // replayed, so a document killed right after its commit still counts in the model although
    // "posted" was never logged.
    QList<const LoggedDocument *> posted;
    for (const LoggedDocument &d : docs) {
        if (!storedPosted.contains(d.key)) {
            broken << s("%1 was committed but is not stored").arg(d.key);
            continue;
        }
        const QString logged = linesText(d.lines);
        const QString stored = linesText(storedLines.value(d.key));
        if (logged != stored)
            broken << s("%1 holds lines %2; the log committed %3").arg(d.key, stored, logged);
        const bool isPosted = storedPosted.value(d.key);
        if (d.state == LoggedDocument::Posted && !isPosted)
            broken << s("%1 was reported posted but is not").arg(d.key);
        if (d.state == LoggedDocument::Saved && isPosted)
            broken << s("%1 is posted though no posting of it began").arg(d.key);
        if (isPosted)
            posted << &d;
    }
    // The reverse look, from the tables to the log. Only posted documents are reported, since a
    // worker may die after saving one and before logging it.
    for (auto it = storedPosted.cbegin(); it != storedPosted.cend(); ++it)
        if (it.value() && !docs.contains(it.key()))
            broken << s("%1 is posted but no worker committed it").arg(it.key());

    // The model: each item's movements in the order they reached its stock card, with the
    // quantities and costs of the log. A receipt folds into the location's own average from its
    // own A and on hand: A' = T/Q when that is 0 or less, else (H*A + T)/(H + Q), kept to six
    // decimals on PostgreSQL only; the item's average becomes the hospital's value of it (each
    // location's on hand at its own average) over its on hand, kept to the column's six
    // decimals. A
    // transfer's lines fold the same way, one by one, into the target's own average (T the line's
    // pieces at the source's average as it stands then, whatever cost the line was saved with; H
    // the target's on hand), kept to six decimals on PostgreSQL only, as SQLite stores what it
    // computes; the source's stays.
    QHash<QString, qint64> firstRow; // "T 12|S0001" -> first stock-card row
    const Recordset cards = conn.query(
        s("SELECT SummaryCode, RefNum, RRecordNumber, ItemID, MIN(StockCardID) FROM "
          "tbInvStockCard WHERE SummaryCode IN ('WD', 'RT', 'PU') AND RefNum <> 'RR-STRESS' "
          "GROUP BY SummaryCode, RefNum, RRecordNumber, ItemID"));
    // A transfer has rows under two codes and perhaps several lines of one item, so the lowest row
    // id among them marks when it reached the item. Its key comes from the number before the dash,
    // "12-1" giving "T 12"; a receipt's comes from its record number.
    for (const QVariantList &r : cards.rows()) {
        const bool receipt = r.at(0).toString() == QLatin1String("PU");
        const QString key = receipt ? s("R ") + r.at(2).toString()
                                    : s("T ") + r.at(1).toString().section(QLatin1Char('-'), 0, 0);
        const QString k = key + QLatin1Char('|') + r.at(3).toString();
        const qint64 id = r.at(4).toLongLong();
        if (!firstRow.contains(k) || firstRow.value(k) > id)
            firstRow.insert(k, id);
    }
    struct Event {
        qint64 order;
        const LoggedDocument *doc;
    };
    QMap<QString, QList<Event>> byItem;
    for (const LoggedDocument *d : std::as_const(posted)) {
        // A set, so a document with two lines of one item gives one event for it. The replay walks
        // all its lines of that item, and two events would move the goods twice.
        QSet<QString> items;
        for (const auto &l : d->lines)
            items.insert(l.item);
        for (const QString &item : std::as_const(items)) {
            const QString k = d->key + QLatin1Char('|') + item;
            if (!firstRow.contains(k)) {
                broken << s("%1 is posted without a stock-card row of %2").arg(d->key, item);
                continue;
            }
            byItem[item] << Event{firstRow.value(k), d};
        }
    }
    QHash<QString, double> onHand; // "item|location"
    QHash<QString, double> cost;
    QHash<QString, int> receipts;
    QHash<QString, double> locationCost; // "item|location"
    QHash<QString, double> hospital;     // item
    const auto sixDecimals = [](double v) { return std::round(v * 1e6) / 1e6; };
    const Recordset stock =
        conn.query(s("SELECT I.ItemID, I.LocationID, I.OnHand, M.AverageCost, I.AverageCost FROM "
                     "tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID ORDER BY I.ItemID, "
                     "I.LocationID"));
    for (const QVariantList &r : stock.rows()) {
        onHand.insert(r.at(0).toString() + QLatin1Char('|') + r.at(1).toString(), kStressOnHand);
        locationCost.insert(r.at(0).toString() + QLatin1Char('|') + r.at(1).toString(),
                            kStressCost);
        cost.insert(r.at(0).toString(), kStressCost);
        // Adds up over the locations, so it starts at twice the opening quantity for an item held
        // at both. Transfers leave it alone, since they move goods inside this total.
        hospital[r.at(0).toString()] += kStressOnHand;
    }
    for (auto it = byItem.begin(); it != byItem.end(); ++it) {
        const QString &item = it.key();
        // Sorted by row id, the order of writing, and not by date. An average depends on the order
        // of its folds, and a receipt dated back is folded in when it is posted.
        std::sort(it->begin(), it->end(),
                  [](const Event &x, const Event &y) { return x.order < y.order; });
        for (const Event &e : std::as_const(*it)) {
            if (e.doc->transfer()) {
                const QString to = item + QLatin1Char('|') + e.doc->target;
                for (const auto &l : e.doc->lines) {
                    if (l.item != item)
                        continue;
                    onHand[item + QLatin1Char('|') + e.doc->location] -= l.quantity;
                    // Copied before the target's entry is touched. The goods take this average
                    // along, while the source keeps it and only loses pieces.
                    const double leaving =
                        locationCost.value(item + QLatin1Char('|') + e.doc->location);
                    double &a = locationCost[to];
                    // By the formula above, with 100 pieces at 2.00 on the target and 4 arriving
                    // from a source at 3.00, this gives (200 + 12) / 104 = 2.038462. The target's
                    // on hand must be the one before the arrival, so it is raised only afterwards;
                    // a second line of the item then folds into the new average and quantity.
                    a = StockLedger::movingAverageCost(onHand[to], a, l.quantity,
                                                       l.quantity * leaving);
                    if (conn.isPostgres())
                        a = sixDecimals(a);
                    onHand[to] += l.quantity;
                }
                continue;
            }
            // A receipt's lines of one item are added up and folded once, unlike a transfer's. Two
            // lines of 10 for 30.00 and 5 for 20.00 count as 15 for 50.00.
            double q = 0, t = 0;
            for (const auto &l : e.doc->lines)
                if (l.item == item) {
                    q += l.quantity;
                    t += l.total;
                }
            const QString at = item + QLatin1Char('|') + e.doc->location;
            double &h = onHand[at];
            double &a = cost[item];
            double &own = locationCost[at];
            // The value of the item at both locations before this receipt. It has to be taken
            // before the location's average and on hand change below, or the receipt's total,
            // added later, would count twice.
            double value = 0;
            for (const char *location : {"1", "2"}) {
                const QString there = item + QLatin1Char('|') + QLatin1String(location);
                value += onHand.value(there) * locationCost.value(there);
            }
            // A location without a cost of its own starts from the item's average instead.
            own = StockLedger::foldAverage(h, own != 0 ? own : a, q, t);
            if (conn.isPostgres())
                own = sixDecimals(own);
            double &all = hospital[item];
            // With 10 pieces at 2.00 here, 10 at 4.00 at the other location and 10 received for
            // 30.00, the value is 60 + 30 over 20 + 10 pieces, so the item costs 3.00. The
            // location's own average becomes (20 + 30) / 20 = 2.50.
            a = sixDecimals(StockLedger::hospitalAverage(value + t, all + q, a));
            h += q;
            all += q;
            ++receipts[item];
        }
    }
    // Compares against every stock row, also those of items no document touched, which must still
    // show the opening quantity.
    for (const QVariantList &r : stock.rows()) {
        const QString item = r.at(0).toString();
        const QString at = item + QLatin1Char('|') + r.at(1).toString();
        if (std::abs(number(r.at(2)) - onHand.value(at)) > 1e-6)
            broken << s("item %1 at %2 has %3 on hand; the committed documents leave %4")
                          .arg(item, r.at(1).toString())
                          .arg(number(r.at(2)), 0, 'f', 4)
                          .arg(onHand.value(at), 0, 'f', 4);
    }
    for (const QVariantList &r : stock.rows()) {
        // A transfer folds at the column's precision on both sides; a receipt hands on the
        // item's cost with what the model's rounding of it left.
        const QString at = r.at(0).toString() + QLatin1Char('|') + r.at(1).toString();
        // The allowance grows with the item's receipts because each may add a rounding difference
        // that later folds carry on. After 3 receipts it is 0.000005.
        if (std::abs(number(r.at(4)) - locationCost.value(at)) >
            1e-6 * (2 + receipts.value(r.at(0).toString())))
            broken << s("item %1 at %2 costs %3 there on average; the committed documents make "
                        "it %4")
                          .arg(r.at(0).toString(), r.at(1).toString())
                          .arg(number(r.at(4)), 0, 'f', 6)
                          .arg(locationCost.value(at), 0, 'f', 6);
    }
    QSet<QString> costed;
    for (const QVariantList &r : stock.rows()) {
        const QString item = r.at(0).toString();
        // The query gives one row per location, both with the same item cost, so the second is
        // skipped to report a difference once.
        if (costed.contains(item))
            continue;
        costed.insert(item);
        // Stored to six decimals after every receipt (PostgreSQL) or not at all (SQLite).
        if (std::abs(number(r.at(3)) - cost.value(item)) > 1e-6 * (1 + receipts.value(item)))
            broken << s("item %1 costs %2 on average; the committed receipts make it %3")
                          .arg(item)
                          .arg(number(r.at(3)), 0, 'f', 6)
                          .arg(cost.value(item), 0, 'f', 6);
    }
    return broken;
}

// Starts a worker, kills it at a random moment and checks the database, up to the given number of
// times or until something fails. The kills share one database, each worker going on from what the
// last one left, so a fresh stress stock is needed only at the start.
StressResult killWhilePosting(const QString &setting, const QString &worker, int kills,
                              quint64 seed)
{
    std::mt19937_64 rng(seed);
    StressResult result;
    // Gathers the logs of all workers so far. The model replays from the opening stock, so the
    // last worker's log alone would leave earlier documents unexplained.
    QStringList committed;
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
        // A delay of 0 to 199 ms, drawn from the seeded generator, spreads the kills over
        // different points of the work.
        QThread::msleep(rng() % 200);
        p.kill();
        // The process must be gone before the database is opened: until then it may still hold
        // locks or finish a write.
        p.waitForFinished(30000);
        // Lines flushed before the kill can still be in the pipe. Without this last read a
        // document could be posted in the tables and unknown to the log, which the check reports
        // as a failure.
        output += p.readAllStandardOutput();
        WorkerLog log;
        readLog(output, log);
        for (const QString &fault : std::as_const(log.audit))
            result.failures << s("kill %1: %2").arg(k).arg(fault);
        result.transfers += int(log.saved.size());
        result.posted += log.posted;
        result.errorsReported += log.errors;
        for (auto it = log.saved.cbegin(); it != log.saved.cend(); ++it)
            result.receipts += it.key().startsWith(QLatin1Char('R')) ? 1 : 0;
        QStringList steps = log.lines.filter(QRegularExpression(s("^(saved|posting|posted) ")));
        // A log whose last step is "posting" has no result for it, so the kill came between that
        // announcement and the next step line. Counting these shows how often the test really hit
        // a posting.
        if (!steps.isEmpty() && steps.last().startsWith(QLatin1String("posting ")))
            ++result.killsInPosting;
        committed += log.lines;
        // Opening the database is part of the test, since it has to recover from the kill. An
        // AppError becomes a failure in the result, which also ends the loop.
        try {
            const auto conn = Connection::open(setting);
            for (const QString &f : checkStressRules(*conn) + checkStressLog(*conn, committed))
                result.failures << s("after kill %1: %2").arg(k).arg(f);
        } catch (const AppError &e) {
            result.failures
                << s("after kill %1 the database does not open: %2").arg(k).arg(e.text());
        }
    }
    return result;
}

// Runs two workers over the same stock and expects each to finish, with every saved document
// posted and no number given twice. The database must hold no posted documents from earlier runs,
// because their log is not at hand here.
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
    QSet<QString> saved;
    QStringList committed;
    for (int i = 0; i < 2; ++i) {
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        while (workers[i].state() != QProcess::NotRunning && clock.elapsed() < limit) {
            // Short waits with a read after each keep the worker's pipe from filling up, which
            // would block it in its own output.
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
        for (const QString &fault : std::as_const(logs[i].audit))
            result.failures << s("worker %1: %2").arg(i + 1).arg(fault);
        if (!logs[i].done)
            result.failures << s("worker %1 did not finish its rounds").arg(i + 1);
        result.errorsReported += logs[i].errors;
        result.posted += logs[i].posted;
        for (auto it = logs[i].saved.cbegin(); it != logs[i].saved.cend(); ++it) {
            // Catches a record number given to one worker and again to the other. Repeats within
            // one worker do not show here, as its documents are already keyed by number, and come
            // from its duplicates instead.
            if (saved.contains(it.key()))
                result.failures << s("%1 was given to both workers").arg(it.key());
            saved.insert(it.key());
            result.receipts += it.key().startsWith(QLatin1Char('R')) ? 1 : 0;
        }
        for (const QString &d : std::as_const(logs[i].duplicates))
            result.failures << s("%1 was given twice").arg(d);
        committed += logs[i].lines;
    }
    // Counts distinct documents of both kinds, receipts included, so the number of real transfers
    // is this less the receipts.
    result.transfers = int(saved.size());

    const auto conn = Connection::open(setting);
    result.failures += checkStressRules(*conn);
    result.failures += checkStressLog(*conn, committed);
    // Nobody is killed here and refused steps are tried again, so each saved document should have
    // been posted as well.
    if (result.posted != result.transfers)
        result.failures
            << s("%1 of %2 saved documents were posted").arg(result.posted).arg(result.transfers);
    // The per-location counter counted every document of both.
    const qint64 counted = counterSum(*conn) - countedBefore;
    // Receipts do not move these counters. With 100 documents of which 30 are receipts, they must
    // have risen by 70 together; less means that two workers overwrote each other's count.
    if (counted != result.transfers - result.receipts)
        result.failures << s("the locations' counters rose by %1 for %2 transfers")
                               .arg(counted)
                               .arg(result.transfers - result.receipts);
    return result;
}
