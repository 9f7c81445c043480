#include "support/booksaudit.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transactionwatch.h"

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/socket.h>

#include <cmath>
#include <map>
#include <optional>

namespace booksaudit
{

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// What a transaction touched, kept by each connection (a temporary table: a session sees only
// its own): 'L' an item's row at a location as it stood before (OnHand, Cost, LastCount, Held:
// whether the row was there; a record made with stock brings it as its opening balance, which no
// posting does), 'I' an item's master average before (Cost) and whether locations
// kept their own then (Own), 'C' a card row written, 'U' a card row whose balance or stamp moved
// (OnHand, Cost: the balance and stamp it had), 'S' the setting that decides how value folds
// changed (Own: whether locations kept their own average before).
const char *const kSqliteSetUp[] = {
    "CREATE TEMP TABLE IF NOT EXISTS zev_books (Kind TEXT NOT NULL, ItemID TEXT COLLATE NOCASE "
    "NOT NULL, LocationID TEXT COLLATE NOCASE NOT NULL DEFAULT '', Id INTEGER NOT NULL DEFAULT "
    "0, OnHand, Cost, LastCount, Held INTEGER, Own INTEGER, PRIMARY KEY (Kind, ItemID, "
    "LocationID, Id))",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_invent_in AFTER INSERT ON main.tbInvent BEGIN "
    "INSERT OR IGNORE INTO zev_books (Kind, ItemID, LocationID, OnHand, Cost, Held) VALUES ('L', "
    "NEW.ItemID, NEW.LocationID, NEW.OnHand, NEW.AverageCost, 0); INSERT OR IGNORE INTO zev_books "
    "(Kind, ItemID, Cost, Own) "
    "SELECT 'I', NEW.ItemID, (SELECT AverageCost FROM tbInvMaster WHERE ItemID = NEW.ItemID), "
    "EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> 0); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_invent_up AFTER UPDATE OF OnHand, AverageCost, "
    "LastZevororozCount ON main.tbInvent BEGIN INSERT OR IGNORE INTO zev_books (Kind, ItemID, "
    "LocationID, OnHand, Cost, LastCount, Held) VALUES ('L', OLD.ItemID, OLD.LocationID, "
    "OLD.OnHand, OLD.AverageCost, OLD.LastZevororozCount, 1); INSERT OR IGNORE INTO zev_books "
    "(Kind, ItemID, Cost, Own) SELECT 'I', OLD.ItemID, (SELECT AverageCost FROM tbInvMaster "
    "WHERE ItemID = OLD.ItemID), EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> 0); "
    "END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_invent_out AFTER DELETE ON main.tbInvent BEGIN "
    "INSERT OR IGNORE INTO zev_books (Kind, ItemID, LocationID, OnHand, Cost, LastCount, Held) "
    "VALUES ('L', OLD.ItemID, OLD.LocationID, OLD.OnHand, OLD.AverageCost, "
    "OLD.LastZevororozCount, 1); INSERT OR IGNORE INTO zev_books (Kind, ItemID, Cost, Own) "
    "SELECT 'I', OLD.ItemID, (SELECT AverageCost FROM tbInvMaster WHERE ItemID = OLD.ItemID), "
    "EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> 0); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_master AFTER UPDATE OF AverageCost ON "
    "main.tbInvMaster BEGIN INSERT OR IGNORE INTO zev_books (Kind, ItemID, Cost, Own) SELECT "
    "'I', OLD.ItemID, OLD.AverageCost, EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert "
    "<> 0); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_card_in AFTER INSERT ON main.tbInvStockCard "
    "BEGIN INSERT OR IGNORE INTO zev_books (Kind, ItemID, LocationID, Id) VALUES ('C', "
    "NEW.ItemID, NEW.LocationID, NEW.StockCardID); INSERT OR IGNORE INTO zev_books (Kind, "
    "ItemID, LocationID, OnHand, Cost, LastCount, Held) SELECT 'L', i.ItemID, i.LocationID, "
    "i.OnHand, i.AverageCost, i.LastZevororozCount, 1 FROM tbInvent i WHERE i.ItemID = "
    "NEW.ItemID AND i.LocationID = NEW.LocationID; INSERT OR IGNORE INTO zev_books (Kind, "
    "ItemID, Cost, Own) SELECT 'I', NEW.ItemID, (SELECT AverageCost FROM tbInvMaster WHERE "
    "ItemID = NEW.ItemID), EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> 0); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_card_up AFTER UPDATE OF Balance, BalanceCost ON "
    "main.tbInvStockCard BEGIN INSERT OR IGNORE INTO zev_books (Kind, ItemID, LocationID, Id, "
    "OnHand, Cost) VALUES ('U', OLD.ItemID, OLD.LocationID, OLD.StockCardID, OLD.Balance, "
    "OLD.BalanceCost); INSERT OR IGNORE INTO zev_books "
    "(Kind, ItemID, LocationID, OnHand, Cost, LastCount, Held) SELECT 'L', i.ItemID, "
    "i.LocationID, i.OnHand, i.AverageCost, i.LastZevororozCount, 1 FROM tbInvent i WHERE "
    "i.ItemID = OLD.ItemID AND i.LocationID = OLD.LocationID; INSERT OR IGNORE INTO zev_books "
    "(Kind, ItemID, Cost, Own) SELECT 'I', OLD.ItemID, (SELECT AverageCost FROM tbInvMaster "
    "WHERE ItemID = OLD.ItemID), EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> "
    "0); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_setting AFTER UPDATE OF IsCanConvert ON "
    "main.tbHospitalInfo WHEN OLD.IsCanConvert IS NOT NEW.IsCanConvert BEGIN INSERT OR IGNORE "
    "INTO zev_books (Kind, ItemID, Own) VALUES ('S', '', COALESCE(OLD.IsCanConvert, 0) <> 0); "
    "END",
};

// PostgreSQL: the same triggers once in the database, each writing to the temporary table of
// the session whose statement fired it, when that session keeps one.
const char *const kPostgresTable =
    "CREATE TEMP TABLE IF NOT EXISTS zev_books (Kind TEXT NOT NULL, ItemID CITEXT NOT NULL, "
    "LocationID CITEXT NOT NULL DEFAULT '', Id BIGINT NOT NULL DEFAULT 0, OnHand NUMERIC, Cost "
    "NUMERIC, LastCount TIMESTAMP, Held INTEGER, Own INTEGER, PRIMARY KEY (Kind, ItemID, "
    "LocationID, Id))";
const char *const kPostgresSetUp[] = {
    "CREATE OR REPLACE FUNCTION zev_books_item(it CITEXT, cost NUMERIC, given BOOLEAN) RETURNS "
    "VOID LANGUAGE plpgsql AS $f$ BEGIN INSERT INTO pg_temp.zev_books (Kind, ItemID, Cost, Own) "
    "VALUES ('I', it, CASE WHEN given THEN cost ELSE (SELECT AverageCost FROM tbInvMaster WHERE "
    "ItemID = it) END, CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> 0) "
    "THEN 1 ELSE 0 END) ON CONFLICT DO NOTHING; END $f$",
    "CREATE OR REPLACE FUNCTION zev_books_location(it CITEXT, lo CITEXT) RETURNS VOID LANGUAGE "
    "plpgsql AS $f$ BEGIN INSERT INTO pg_temp.zev_books (Kind, ItemID, LocationID, OnHand, Cost, "
    "LastCount, Held) SELECT 'L', i.ItemID, i.LocationID, i.OnHand, i.AverageCost, "
    "i.LastZevororozCount, 1 FROM tbInvent i WHERE i.ItemID = it AND i.LocationID = lo ON "
    "CONFLICT DO NOTHING; PERFORM zev_books_item(it, NULL, FALSE); END $f$",
    "CREATE OR REPLACE FUNCTION zev_books_invent() RETURNS TRIGGER LANGUAGE plpgsql AS $f$ "
    "BEGIN IF to_regclass('pg_temp.zev_books') IS NULL THEN RETURN NULL; END IF; IF TG_OP = "
    "'INSERT' THEN INSERT INTO pg_temp.zev_books (Kind, ItemID, LocationID, OnHand, Cost, Held) "
    "VALUES ('L', NEW.ItemID, NEW.LocationID, NEW.OnHand, NEW.AverageCost, 0) ON CONFLICT DO "
    "NOTHING; PERFORM "
    "zev_books_item(NEW.ItemID, NULL, FALSE); ELSE INSERT INTO pg_temp.zev_books (Kind, ItemID, "
    "LocationID, OnHand, Cost, LastCount, Held) VALUES ('L', OLD.ItemID, OLD.LocationID, "
    "OLD.OnHand, OLD.AverageCost, OLD.LastZevororozCount, 1) ON CONFLICT DO NOTHING; PERFORM "
    "zev_books_item(OLD.ItemID, NULL, FALSE); END IF; RETURN NULL; END $f$",
    "CREATE OR REPLACE FUNCTION zev_books_master() RETURNS TRIGGER LANGUAGE plpgsql AS $f$ "
    "BEGIN IF to_regclass('pg_temp.zev_books') IS NULL THEN RETURN NULL; END IF; PERFORM "
    "zev_books_item(OLD.ItemID, OLD.AverageCost, TRUE); RETURN NULL; END $f$",
    "CREATE OR REPLACE FUNCTION zev_books_card() RETURNS TRIGGER LANGUAGE plpgsql AS $f$ BEGIN "
    "IF to_regclass('pg_temp.zev_books') IS NULL THEN RETURN NULL; END IF; IF TG_OP = 'INSERT' "
    "THEN INSERT INTO pg_temp.zev_books (Kind, ItemID, LocationID, Id) VALUES ('C', NEW.ItemID, "
    "NEW.LocationID, NEW.StockCardID) ON CONFLICT DO NOTHING; ELSE INSERT INTO pg_temp.zev_books "
    "(Kind, ItemID, LocationID, Id, OnHand, Cost) VALUES ('U', NEW.ItemID, NEW.LocationID, "
    "NEW.StockCardID, OLD.Balance, OLD.BalanceCost) ON CONFLICT DO NOTHING; END IF; PERFORM zev_books_location(NEW.ItemID, NEW.LocationID); RETURN "
    "NULL; END $f$",
    "CREATE OR REPLACE FUNCTION zev_books_setting() RETURNS TRIGGER LANGUAGE plpgsql AS $f$ "
    "BEGIN IF to_regclass('pg_temp.zev_books') IS NULL THEN RETURN NULL; END IF; IF "
    "OLD.IsCanConvert IS DISTINCT FROM NEW.IsCanConvert THEN INSERT INTO pg_temp.zev_books "
    "(Kind, ItemID, Own) VALUES ('S', '', CASE WHEN COALESCE(OLD.IsCanConvert, 0) <> 0 THEN 1 "
    "ELSE 0 END) ON CONFLICT DO NOTHING; END IF; RETURN NULL; END $f$",
    "CREATE OR REPLACE TRIGGER zev_books_invent AFTER INSERT OR DELETE OR UPDATE OF OnHand, "
    "AverageCost, LastZevororozCount ON tbInvent FOR EACH ROW EXECUTE FUNCTION "
    "zev_books_invent()",
    "CREATE OR REPLACE TRIGGER zev_books_master AFTER UPDATE OF AverageCost ON tbInvMaster FOR "
    "EACH ROW EXECUTE FUNCTION zev_books_master()",
    "CREATE OR REPLACE TRIGGER zev_books_card AFTER INSERT OR UPDATE OF Balance, BalanceCost ON "
    "tbInvStockCard FOR EACH ROW EXECUTE FUNCTION zev_books_card()",
    "CREATE OR REPLACE TRIGGER zev_books_setting AFTER UPDATE OF IsCanConvert ON tbHospitalInfo "
    "FOR EACH ROW EXECUTE FUNCTION zev_books_setting()",
};

// Every column the audit reads: a database without one of them (an old schema before its
// upgrade) is not audited.
const char *const kProbe =
    "SELECT i.OnHand, i.AverageCost, i.LastZevororozCount, v.AverageCost, m.AverageCost, "
    "c.BalanceCost, c.isAds, c.Amount, c.FoldedAmount, c.NetCost, c.Revalues, c.RefNum, "
    "h.IsCanConvert, w.KeyValue FROM "
    "tbInvent i, "
    "vwInvStockCost v, tbInvMaster m, tbInvStockCard c, tbHospitalInfo h, tbInvSwitch w WHERE 1 = "
    "0";

bool run(Connection &conn, const QString &sql)
{
    QSqlQuery q(conn.database());
    return q.exec(sql);
}

QString key(const QVariant &v)
{
    return v.toString().trimmed().toCaseFolded();
}

double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

bool known(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

// What a unit of stock is held at, by vwInvStockCost's rule.
double heldAt(bool own, const QVariant &cost, double master)
{
    return own && known(cost) ? cost.toDouble() : master;
}

// The stock ledger's fold of goods into an average, restated from its rule: goods onto nothing
// held (or less) bring their own cost; taking all out keeps the average; otherwise the value
// over what is left, never below zero nor, for goods taken out, at nothing.
double fold(double onHand, double average, double quantity, double total)
{
    const double kept = std::max(average, 0.0);
    if (quantity > 0 && onHand <= 0)
        return total / quantity;
    const double left = onHand + quantity;
    if (left <= 0)
        return kept;
    const double folded = (onHand * average + total) / left;
    return folded > 0 || (quantity >= 0 && folded == 0) ? folded : kept;
}

struct Place {
    double onHand = 0;
    QVariant cost;
    QDateTime lastCount;
    bool held = false;
};

struct Row {
    qint64 id = 0;
    QString location;
    QString code;
    double quantity = 0, balance = 0;
    QVariant amount, net, cost, stamp;
    bool ads = false;
    QDateTime at;
    QString refNum;
    // What its location held a unit at on the card just before it, and whether rows of the
    // location (of the item, under one average) are dated after it.
    QVariant heldBefore;
    bool datedBack = false;
    // Goods leaving and counts, where locations keep their own average: the stamp of the
    // item's newest receipt under switch 215 dated after them, which set every location's unit.
    QVariant revaluedAfter;
    // A count row the card held before the transaction follows it at its location.
    bool countAfter = false;
    QString text() const
    {
        return QStringLiteral("%1 #%2 at %3 q %4 bal %5 amount %6 cost %7 stamp %8")
            .arg(code)
            .arg(id)
            .arg(location)
            .arg(quantity)
            .arg(balance)
            .arg(amount.toString(), cost.toString(), stamp.toString());
    }
};

struct Now {
    double onHand = 0;
    QVariant average;
    QDateTime lastCount;
    double cost = 0;
    // Whether any average values it (none where neither it nor the master has one).
    bool costKnown = true;
};

struct Item {
    QString id;
    double masterBefore = 0;
    bool ownBefore = false;
    bool hasBefore = false;
    // Only the setting changed under it: nothing of it was written.
    bool untouched = false;
    double masterNow = 0;
    // How much more or less the counts on its card take in since the transaction: rows it
    // wrote before them change the balance each count replaced, and what was held then.
    double countsRevalued = 0;
    std::map<QString, Place> before;
    std::map<QString, Now> now;
    QList<Row> written;
};

int effectSign(const QString &code)
{
    static const QStringList adds{s("PU"), s("RT"), s("PC"), s("CC"), s("CM"), s("WR")};
    static const QStringList subtracts{s("WD"), s("RS"), s("PH"), s("CS")};
    if (adds.contains(code))
        return 1;
    if (subtracts.contains(code))
        return -1;
    return 0;
}

// What the master's average should be, by the rule, for stock `places` (on hand, cost) valued
// as `own` says; none where the rule leaves it as it stood.
std::optional<double> ruledMaster(const QList<std::pair<double, double>> &places, bool own)
{
    double value = 0, onHand = 0, heldValue = 0, heldOnHand = 0, lowest = 0;
    for (const auto &[q, c] : places) {
        value += q * c;
        onHand += q;
        lowest = std::min(lowest, q);
        if (q > 0) {
            heldValue += q * c;
            heldOnHand += q;
        }
    }
    if (!own)
        return std::nullopt;
    if (lowest < 0)
        return heldOnHand > 0 && heldValue > 0 ? std::optional(heldValue / heldOnHand)
                                               : std::nullopt;
    return onHand > 0 && value > 0 ? std::optional(value / onHand) : std::nullopt;
}

thread_local int unbalanced = 0;
thread_local int asProgram = 0;

// Whether a write is the program's rather than a test's own setting up of its data: written in
// the program's sources (a test calling the program's code included), or under AsProgram.
bool writtenByProgram(const Connection &conn)
{
    if (asProgram > 0)
        return true;
    const std::string file = std::string("/") + conn.writtenIn();
    if (file.size() == 1)
        return true;
    const auto last = [&file](const char *part) {
        const std::size_t at = file.rfind(part);
        return at == std::string::npos ? -1 : qsizetype(at);
    };
    return last("/src/") > std::max(last("/tests/"), last("/benchmarks/"));
}

// A statement that may change stock, averages, the card or the setting that decides how value
// folds.
bool watchedWrite(const QString &sql)
{
    const QString head = sql.left(12).trimmed().toUpper();
    if (!(head.startsWith(QLatin1String("INSERT")) || head.startsWith(QLatin1String("UPDATE")) ||
          head.startsWith(QLatin1String("DELETE")) || head.startsWith(QLatin1String("WITH"))))
        return false;
    return sql.contains(QLatin1String("tbinv"), Qt::CaseInsensitive) ||
           sql.contains(QLatin1String("tbhospitalinfo"), Qt::CaseInsensitive);
}

// Two unit costs alike, as two figures stored to six places and each folded from others stored
// so can be.
bool near(double a, double b)
{
    return std::abs(a - b) <= 2.5e-6 + 1e-9 * std::abs(b);
}

class Audit : public TransactionWatch
{
public:
    void beginning(Connection &conn) override
    {
        const QString name = conn.database().connectionName();
        QMutexLocker lock(&m_mutex);
        Session &session = m_sessions[name];
        session.statements.clear();
        session.program = false;
        session.recount = false;
        session.upgrade = false;
        if (!session.ready)
            session.ready = prepare(conn);
        if (!session.ready)
            return;
        // Emptied only when something is in it: a write, even of no row, would change what
        // SQLite says the connection's last write changed.
        QSqlQuery left(conn.database());
        if (!left.exec(s("SELECT 1 FROM %1 LIMIT 1").arg(table(conn))))
            session.ready = false;
        else if (left.next() && !run(conn, s("DELETE FROM %1").arg(table(conn))))
            session.ready = false;
    }
    void running(Connection &conn, const QString &sql) override
    {
        if (!watchedWrite(sql))
            return;
        const bool program = writtenByProgram(conn);
        const bool upgrade = std::string_view(conn.writtenIn()).ends_with("schemarunner.cpp");
        QMutexLocker lock(&m_mutex);
        auto it = m_sessions.find(conn.database().connectionName());
        if (it == m_sessions.end() || !it->ready)
            return;
        it->program = it->program || program;
        it->upgrade = it->upgrade || upgrade;
        if (it->statements.size() < 60)
            it->statements << sql.simplified().left(400);
    }
    void committing(Connection &conn) override
    {
        if (unbalanced > 0)
            return;
        QStringList statements;
        bool recount = false, upgrade = false;
        {
            QMutexLocker lock(&m_mutex);
            auto it = m_sessions.find(conn.database().connectionName());
            // A transaction in which only a test wrote sets its data up; the program's are
            // audited whole.
            if (it == m_sessions.end() || !it->ready || !it->program)
                return;
            statements = it->statements;
            recount = it->recount;
            upgrade = it->upgrade;
        }
        if (serverEnded(conn))
            return;
        QStringList faults;
        try {
            faults = audit(conn, recount, upgrade);
        } catch (const QString &failure) {
            // A session the server ended has nothing to commit: the program tells that itself.
            if (conn.isLost() || !run(conn, s("SELECT 1")))
                return;
            faults << s("the audit could not read the books: ") + failure;
        }
        if (faults.isEmpty())
            return;
        const QString failure = s("The books do not balance at this commit:\n  ") +
                                faults.join(s("\n  ")) +
                                s("\n The transaction's writes of stock, averages and card "
                                  "rows:\n    ") +
                                statements.join(s("\n    "));
        if (m_fault)
            m_fault(failure);
        else
            ADD_FAILURE() << failure.toStdString();
    }
    void sendFaultsTo(const std::function<void(const QString &)> &fault) { m_fault = fault; }
    // A write outside a transaction commits on its own: it is audited as a transaction of its
    // own.
    void alone(Connection &conn, const QString &sql, const std::function<void()> &go) override
    {
        if (unbalanced > 0 || !watchedWrite(sql)) {
            go();
            return;
        }
        beginning(conn);
        running(conn, sql);
        go();
        committing(conn);
    }
    void told(Connection &conn, const char *what) override
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_sessions.find(conn.database().connectionName());
        if (it != m_sessions.end() && qstrcmp(what, "recount") == 0)
            it->recount = true;
    }

private:
    struct Session {
        bool ready = false;
        // The program wrote in the transaction, not only the test setting its data up.
        bool program = false;
        // The balance recomputation said it mends on hand to the card.
        bool recount = false;
        // A schema upgrade's step wrote: it stamps old rows file by file, the last file
        // leaving them as today's postings stamp them (which its own tests compare row by
        // row), so what a step leaves stamped is not held to what is held now.
        bool upgrade = false;
        QStringList statements;
    };

    // Whether the server ended the PostgreSQL session: its last words wait unread on the
    // socket of a session that sent nothing since its last statement's answer. A statement of
    // the audit, or libpq reading them, would meet the loss first, and the program's COMMIT
    // would no longer meet it as it does unaudited; so they are only looked at.
    static bool serverEnded(Connection &conn)
    {
        if (!conn.isPostgres() || !conn.database().driver())
            return false;
        const QVariant handle = conn.database().driver()->handle();
        if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 &&
                                  qstrcmp(handle.typeName(), "pg_conn*") != 0))
            return false;
        PGconn *const pg = *static_cast<PGconn *const *>(handle.constData());
        if (!pg || PQstatus(pg) != CONNECTION_OK || PQsocket(pg) < 0)
            return true;
        // The socket closed, or the server's error message waiting unasked ('E'): rows left
        // unread are not its end.
        char byte = 0;
        const ssize_t waiting = ::recv(PQsocket(pg), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return waiting == 0 || (waiting > 0 && byte == 'E');
    }

    static QString table(Connection &conn)
    {
        return conn.isPostgres() ? s("pg_temp.zev_books") : s("temp.zev_books");
    }

    static bool prepare(Connection &conn)
    {
        if (!run(conn, QLatin1String(kProbe)))
            return false;
        if (conn.isPostgres()) {
            QSqlQuery q(conn.database());
            if (!q.exec(s("SELECT COUNT(*) FROM pg_trigger WHERE tgname LIKE 'zev\\_books%'")) ||
                !q.next() || q.value(0).toInt() < 4)
                return false;
            return run(conn, QLatin1String(kPostgresTable));
        }
        for (const char *statement : kSqliteSetUp)
            if (!run(conn, QLatin1String(statement)))
                return false;
        return true;
    }

    static QList<QVariantList> rows(Connection &conn, const QString &sql)
    {
        QSqlQuery q(conn.database());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw q.lastError().text() + s(" in ") + sql;
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0, n = q.record().count(); i < n; ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }

    static QStringList audit(Connection &conn, bool recount, bool upgrade)
    {
        const QString t = table(conn);
        const QList<QVariantList> touched =
            rows(conn, s("SELECT Kind, ItemID, LocationID, Id, OnHand, Cost, LastCount, Held, Own "
                         "FROM %1")
                           .arg(t));
        QHash<QString, Item> items;
        bool settingChanged = false, ownBeforeSetting = false;
        QSet<qint64> rebalanced;
        // The balance and stamp each card row the transaction moved had before it.
        QHash<qint64, std::pair<double, QVariant>> wasOnCard;
        for (const QVariantList &r : touched) {
            const QString kind = r.at(0).toString();
            if (kind == QLatin1String("S")) {
                settingChanged = true;
                ownBeforeSetting = r.at(8).toInt() != 0;
                continue;
            }
            Item &item = items[key(r.at(1))];
            item.id = r.at(1).toString();
            if (kind == QLatin1String("L")) {
                // A row made in the transaction holds nothing until a card row brings it.
                const bool made = r.at(7).toInt() == 0;
                item.before[key(r.at(2))] = {made ? 0.0 : num(r.at(4)), r.at(5),
                                             made ? QDateTime() : dbvalue::toDateTime(r.at(6)),
                                             !made};
            } else if (kind == QLatin1String("I")) {
                item.masterBefore = num(r.at(5));
                item.ownBefore = r.at(8).toInt() != 0;
                item.hasBefore = true;
            } else if (kind == QLatin1String("U")) {
                rebalanced.insert(r.at(3).toLongLong());
                wasOnCard.insert(r.at(3).toLongLong(), {num(r.at(4)), r.at(5)});
            }
        }
        // A change of the setting values every item's stock anew: each is audited, written
        // or not, against how it was valued before.
        if (settingChanged)
            for (const QVariantList &r :
                 rows(conn, s("SELECT DISTINCT ItemID FROM tbInvent WHERE OnHand <> 0"))) {
                Item &item = items[key(r.at(0))];
                if (item.id.isEmpty()) {
                    item.id = r.at(0).toString();
                    item.untouched = true;
                    item.hasBefore = true;
                }
                item.ownBefore = ownBeforeSetting;
            }
        if (items.isEmpty())
            return {};
        const QString these =
            settingChanged ? s("(SELECT ItemID FROM tbInvent)")
                           : s("(SELECT ItemID FROM %1 WHERE Kind IN ('L', 'I'))").arg(t);
        for (const QVariantList &r :
             rows(conn, s("SELECT i.ItemID, i.LocationID, i.OnHand, i.AverageCost, "
                          "i.LastZevororozCount, v.AverageCost FROM tbInvent i JOIN vwInvStockCost "
                          "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE "
                          "i.ItemID IN %1")
                            .arg(these)))
            if (const auto item = items.find(key(r.at(0))); item != items.end())
                item->now[key(r.at(1))] = {num(r.at(2)), r.at(3), dbvalue::toDateTime(r.at(4)),
                                           num(r.at(5)), known(r.at(5))};
        bool ownNow = false, switch215 = false;
        {
            const QList<QVariantList> settings =
                rows(conn, s("SELECT CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo WHERE "
                             "IsCanConvert <> 0) THEN 1 ELSE 0 END, CASE WHEN EXISTS (SELECT 1 "
                             "FROM tbInvSwitch WHERE IDKey = '215' AND COALESCE(KeyValue, 0) <> "
                             "0) THEN 1 ELSE 0 END"));
            ownNow = settings.value(0).value(0).toInt() != 0;
            switch215 = settings.value(0).value(1).toInt() != 0;
        }
        for (const QVariantList &r : rows(
                 conn, s("SELECT ItemID, AverageCost FROM tbInvMaster WHERE ItemID IN %1").arg(these)))
            if (const auto item = items.find(key(r.at(0))); item != items.end()) {
                item->masterNow = num(r.at(1));
                if (item->untouched)
                    item->masterBefore = item->masterNow;
            }
        // Whether a row is dated before another, and the stamp of the row before it: at its
        // location (or the item's newest switch-215 receipt before it, when newer), where
        // locations keep their own; anywhere, under one average.
        const auto before = [](const char *a) {
            return s("(%1.TransDate < c.TransDate OR (%1.TransDate = c.TransDate AND "
                     "%1.StockCardID < c.StockCardID))")
                .arg(QLatin1String(a));
        };
        const QString place = ownNow ? s(" AND p.LocationID = c.LocationID") : QString();
        const QString heldBefore =
            ownNow ? s("COALESCE((SELECT r.BalanceCost FROM tbInvStockCard r WHERE r.ItemID = "
                       "c.ItemID AND r.Revalues = 1 AND %1 AND NOT EXISTS (SELECT 1 FROM "
                       "tbInvStockCard l WHERE l.ItemID = c.ItemID AND l.LocationID = c.LocationID "
                       "AND %2 AND (l.TransDate > r.TransDate OR (l.TransDate = r.TransDate AND "
                       "l.StockCardID > r.StockCardID))) ORDER BY r.TransDate DESC, r.StockCardID "
                       "DESC LIMIT 1), (SELECT p.BalanceCost FROM tbInvStockCard p WHERE p.ItemID "
                       "= c.ItemID%3 AND %4 ORDER BY p.TransDate DESC, p.StockCardID DESC LIMIT "
                       "1))")
                         .arg(before("r"), before("l"), place, before("p"))
                   : s("(SELECT p.BalanceCost FROM tbInvStockCard p WHERE p.ItemID = c.ItemID AND "
                       "%1 ORDER BY p.TransDate DESC, p.StockCardID DESC LIMIT 1)")
                         .arg(before("p"));
        for (const QVariantList &r :
             // Under switches 114 and 115 a receipt's row holds the line's gross; its goods
             // brought what the average took in.
             rows(conn,
                  s("SELECT c.ItemID, c.StockCardID, c.LocationID, c.SummaryCode, "
                    "c.Quantity, c.Balance, COALESCE(c.FoldedAmount, c.Amount), c.NetCost, "
                    "c.AverageCost, c.BalanceCost, c.isAds, c.TransDate, c.RefNum, CASE WHEN "
                    "c.SummaryCode IN ('WD', 'AD') THEN %2 END, CASE WHEN EXISTS (SELECT 1 FROM "
                    "tbInvStockCard x WHERE x.ItemID = c.ItemID%3 AND x.TransDate > "
                    "c.TransDate) THEN 1 ELSE 0 END, CASE WHEN EXISTS (SELECT 1 FROM "
                    "tbInvStockCard a WHERE a.ItemID = c.ItemID AND a.LocationID = "
                    "c.LocationID AND a.SummaryCode = 'AD' AND (a.TransDate > c.TransDate "
                    "OR (a.TransDate = c.TransDate AND a.StockCardID > c.StockCardID)) "
                    "AND a.StockCardID NOT IN (SELECT Id FROM %1 WHERE Kind = 'C')) "
                    "THEN 1 ELSE 0 END, %4 FROM tbInvStockCard c WHERE "
                    "c.StockCardID IN (SELECT Id FROM %1 WHERE Kind = 'C') ORDER BY "
                    "c.StockCardID")
                      .arg(t, heldBefore,
                           ownNow ? s(" AND x.LocationID = c.LocationID") : QString(),
                           ownNow ? s("CASE WHEN c.SummaryCode IN ('WD', 'AD') THEN (SELECT "
                                      "v.BalanceCost FROM tbInvStockCard v WHERE v.ItemID "
                                      "= c.ItemID AND v.Revalues = 1 AND v.TransDate > "
                                      "c.TransDate ORDER BY v.TransDate DESC, "
                                      "v.StockCardID DESC LIMIT 1) END")
                                  : s("NULL")))) {
            Row row{r.at(1).toLongLong(),
                    key(r.at(2)),
                    r.at(3).toString().trimmed().toUpper(),
                    num(r.at(4)),
                    num(r.at(5)),
                    r.at(6),
                    r.at(7),
                    r.at(8),
                    r.at(9),
                    num(r.at(10)) != 0,
                    dbvalue::toDateTime(r.at(11))};
            row.refNum = r.at(12).toString().trimmed().toCaseFolded();
            row.heldBefore = r.at(13);
            row.datedBack = r.at(14).toInt() != 0;
            row.countAfter = r.at(15).toInt() != 0;
            row.revaluedAfter = r.at(16);
            items[key(r.at(0))].written << row;
        }
        if (!recount)
            reviseCounts(conn, t, items, wasOnCard, ownNow);
        QStringList faults;
        const QHash<QString, double> lastBalance = checkCards(conn, t, items, rebalanced, faults);
        if (!upgrade)
            checkStamps(conn, t, items, rebalanced, ownNow, faults);
        for (Item &item : items) {
            if (!item.hasBefore)
                continue;
            checkValue(item, ownNow, switch215, recount, lastBalance, faults);
            checkDocuments(item, faults);
        }
        checkConversions(items, faults);
        return faults;
    }

    // A document that takes goods out and brings goods in inside the hospital (a transfer, a
    // conversion of one item into another, a kit broken into its parts) brings in what it took
    // out, whatever the items.
    static void checkConversions(const QHash<QString, Item> &items, QStringList &faults)
    {
        struct Moved {
            double out = 0, in = 0;
            int rows = 0;
            bool hasOut = false, hasIn = false;
        };
        QMap<QString, Moved> documents;
        for (const Item &item : items)
            for (const Row &r : item.written) {
                if (!known(r.cost) || r.refNum.isEmpty())
                    continue;
                Moved &m = documents[r.refNum];
                ++m.rows;
                if (r.code == QLatin1String("WD")) {
                    m.out += r.quantity * r.cost.toDouble();
                    m.hasOut = true;
                } else if (r.code == QLatin1String("RT")) {
                    m.in += r.quantity * r.cost.toDouble();
                    m.hasIn = true;
                }
            }
        for (auto it = documents.cbegin(); it != documents.cend(); ++it)
            if (it->hasOut && it->hasIn && std::abs(it->in - it->out) > 0.01 + 0.5e-4 * it->rows)
                faults << QStringLiteral("document %1 brings in goods worth %2 where it took out "
                                         "%3")
                              .arg(it.key())
                              .arg(it->in, 0, 'f', 4)
                              .arg(it->out, 0, 'f', 4);
    }

    // Where a receipt or correction was written before a count on its card: a count takes in
    // its difference from the balance it replaced at what was held on its date (the stamp of the row before it: at its location, or under one average anywhere).
    // Rows written before a count, or balances and stamps moved there, change what it takes in;
    // the card before the transaction is the card now without the rows it wrote and with the
    // figures it moved as they were.
    static void reviseCounts(Connection &conn, const QString &t, QHash<QString, Item> &items,
                             const QHash<qint64, std::pair<double, QVariant>> &wasOnCard,
                             bool ownNow)
    {
        QSet<qint64> written;
        QStringList revised;
        for (const Item &item : items) {
            const bool converted =
                std::none_of(item.written.cbegin(), item.written.cend(),
                             [](const Row &r) { return r.code == QLatin1String("WD"); });
            for (const Row &r : item.written) {
                written.insert(r.id);
                if ((r.code == QLatin1String("PU") && r.countAfter) ||
                    foldsUnderCount(r, item.ownBefore, converted))
                    revised << s("'%1'").arg(QString(item.id).replace(QLatin1Char('\''), s("''")));
            }
        }
        if (revised.isEmpty())
            return;
        struct Card {
            qint64 id;
            QString location;
            bool count;
            double quantity, balance;
            QVariant stamp;
        };
        QHash<QString, QList<Card>> cards;
        for (const QVariantList &r :
             rows(conn, s("SELECT c.ItemID, c.StockCardID, c.LocationID, c.SummaryCode, "
                          "c.Quantity, c.Balance, c.BalanceCost FROM tbInvStockCard c WHERE "
                          "c.ItemID IN (%1) ORDER BY c.ItemID, c.TransDate, c.StockCardID")
                            .arg(revised.join(QLatin1Char(',')))))
            cards[key(r.at(0))] << Card{r.at(1).toLongLong(), key(r.at(2)),
                                        r.at(3).toString().trimmed().toUpper() ==
                                            QLatin1String("AD"),
                                        num(r.at(4)), num(r.at(5)), r.at(6)};
        // What each count of `card` takes in.
        const auto takenIn = [ownNow](const QList<Card> &card) {
            QHash<qint64, double> out;
            QHash<QString, const Card *> previous;
            const Card *previousAnywhere = nullptr;
            for (const Card &row : card) {
                const Card *before = previous.value(row.location);
                const Card *held = ownNow ? before : previousAnywhere;
                if (row.count && before && held && known(held->stamp))
                    out.insert(row.id, (row.quantity - before->balance) * held->stamp.toDouble());
                previous.insert(row.location, &row);
                previousAnywhere = &row;
            }
            return out;
        };
        for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
            QList<Card> was;
            for (Card row : it.value()) {
                if (written.contains(row.id))
                    continue;
                if (const auto old = wasOnCard.constFind(row.id); old != wasOnCard.cend()) {
                    row.balance = old->first;
                    row.stamp = old->second;
                }
                was << row;
            }
            const QHash<qint64, double> now = takenIn(it.value()), then = takenIn(was);
            Item &item = items[it.key()];
            for (auto count = then.cbegin(); count != then.cend(); ++count)
                item.countsRevalued += now.value(count.key()) - count.value();
        }
    }

    // An arrival written before a count on its location's card that folds into an average (the
    // location's own; with one average a conversion's, `converted`, into the master's): it
    // brings its goods at their cost, and the count takes its difference in at its date's.
    static bool foldsUnderCount(const Row &r, bool own, bool converted)
    {
        return r.code == QLatin1String("RT") && r.countAfter && r.quantity > 0 && !r.ads &&
               (own || converted);
    }

    // One document's rows carry one cost: goods arrive at what they left at. Where they leave
    // is checked as they are replayed (checkValue).
    static void checkDocuments(const Item &item, QStringList &faults)
    {
        QHash<QString, const Row *> left;
        for (const Row &r : item.written)
            if (r.code == QLatin1String("WD") && known(r.cost))
                left.insert(r.refNum, &r);
        for (const Row &r : item.written) {
            if (r.code != QLatin1String("RT") || !known(r.cost))
                continue;
            const Row *out = left.value(r.refNum);
            if (out && !near(r.cost.toDouble(), out->cost.toDouble()))
                faults << QStringLiteral("item %1: document %2 brings its goods into %3 at %4 "
                                         "where they left %5 at %6")
                              .arg(item.id, r.refNum, r.location)
                              .arg(r.cost.toDouble(), 0, 'g', 12)
                              .arg(out->location)
                              .arg(out->cost.toDouble());
        }
    }

    // Each location's newest card row (or, where locations keep their own, the item's newest
    // switch-215 receipt when newer; under one average the item's newest row anywhere) is
    // stamped with what the location holds a unit at now, wherever the transaction wrote that
    // row or changed what the location holds.
    static void checkStamps(Connection &conn, const QString &t, const QHash<QString, Item> &items,
                            const QSet<qint64> &rebalanced, bool ownNow, QStringList &faults)
    {
        const QList<QVariantList> newest = rows(
            conn, s("SELECT b.ItemID, b.LocationID, (SELECT l.StockCardID FROM tbInvStockCard l "
                    "WHERE l.ItemID = b.ItemID AND l.LocationID = b.LocationID ORDER BY "
                    "l.TransDate DESC, l.StockCardID DESC LIMIT 1), (SELECT r.StockCardID FROM "
                    "tbInvStockCard r WHERE r.ItemID = b.ItemID AND r.Revalues = 1 ORDER BY "
                    "r.TransDate DESC, r.StockCardID DESC LIMIT 1), (SELECT a.StockCardID FROM "
                    "tbInvStockCard a WHERE a.ItemID = b.ItemID ORDER BY a.TransDate DESC, "
                    "a.StockCardID DESC LIMIT 1) FROM %1 b WHERE b.Kind = 'L'")
                        .arg(t));
        QSet<qint64> ids;
        for (const QVariantList &r : newest)
            for (int k = 2; k < 5; ++k)
                if (known(r.at(k)))
                    ids.insert(r.at(k).toLongLong());
        if (ids.isEmpty())
            return;
        QStringList list;
        for (const qint64 id : std::as_const(ids))
            list << QString::number(id);
        struct Stamp {
            QDateTime at;
            QVariant stamp;
        };
        QHash<qint64, Stamp> stamps;
        for (const QVariantList &r :
             rows(conn, s("SELECT StockCardID, TransDate, BalanceCost FROM tbInvStockCard WHERE "
                          "StockCardID IN (%1)")
                            .arg(list.join(QLatin1Char(',')))))
            stamps.insert(r.at(0).toLongLong(), {dbvalue::toDateTime(r.at(1)), r.at(2)});
        QSet<qint64> mine = rebalanced;
        for (const Item &item : items)
            for (const Row &r : item.written)
                mine.insert(r.id);
        for (const QVariantList &r : newest) {
            const auto item = items.constFind(key(r.at(0)));
            if (item == items.constEnd())
                continue;
            const QString loc = key(r.at(1));
            const auto now = item->now.find(loc);
            if (now == item->now.end())
                continue;
            // A location with no card of its own reads what it holds from the item's newest
            // switch-215 receipt, where there is one and it holds stock from before its card.
            if (!known(r.at(2)) &&
                !(ownNow && known(r.at(3)) && now->second.onHand != 0))
                continue;
            qint64 id = known(r.at(2)) ? r.at(2).toLongLong() : r.at(3).toLongLong();
            if (!ownNow)
                id = r.at(4).toLongLong();
            else if (known(r.at(3)) && known(r.at(2))) {
                const qint64 rev = r.at(3).toLongLong();
                const Stamp &a = stamps[id], &b = stamps[rev];
                if (b.at > a.at || (b.at == a.at && rev > id))
                    id = rev;
            }
            // What the location holds a unit at moved in the transaction.
            const auto was = item->before.find(loc);
            const bool changed =
                was != item->before.end() &&
                !near(heldAt(item->ownBefore, was->second.cost, item->masterBefore),
                      now->second.cost);
            if (!mine.contains(id) && !changed)
                continue;
            const QVariant stamp = stamps.value(id).stamp;
            if (known(stamp) != now->second.costKnown ||
                (known(stamp) && !near(stamp.toDouble(), now->second.cost)))
                faults << QStringLiteral("item %1 at %2: the newest card row #%3 is stamped %4 "
                                         "where the location holds a unit at %5")
                              .arg(item->id, loc)
                              .arg(id)
                              .arg(known(stamp) ? stamp.toString() : QStringLiteral("nothing"))
                              .arg(now->second.cost, 0, 'g', 12);
        }
    }

    static void checkValue(const Item &item, bool ownNow, bool switch215, bool recount,
                           const QHash<QString, double> &lastBalance, QStringList &faults)
    {
        const bool own = item.ownBefore;
        // The stock before, from what the transaction found at each location it touched.
        QList<std::pair<double, double>> before, after;
        double valueBefore = 0, onHandBefore = 0, valueAfter = 0, onHandAfter = 0;
        std::map<QString, Place> start = item.before;
        for (const auto &[loc, now] : item.now)
            if (!start.count(loc))
                start[loc] = {now.onHand, now.average, now.lastCount, true};
        QStringList places;
        for (const auto &[loc, place] : start) {
            const double c = heldAt(own, place.cost, item.masterBefore);
            const auto now = item.now.find(loc);
            places << QStringLiteral("%1: %2 at %3 -> %4 at %5")
                          .arg(loc)
                          .arg(place.onHand)
                          .arg(c)
                          .arg(now != item.now.end() ? now->second.onHand : 0)
                          .arg(now != item.now.end() ? now->second.cost : 0);
            before.append({place.onHand, c});
            valueBefore += place.onHand * c;
            onHandBefore += place.onHand;
        }
        for (const auto &[loc, now] : item.now) {
            after.append({now.onHand, now.cost});
            valueAfter += now.onHand * now.cost;
            onHandAfter += now.onHand;
        }
        // What the card rows the transaction wrote brought in or took out, each at what it
        // says a unit was worth, and the units owed below zero that arrivals settled.
        struct Held {
            double onHand = 0, cost = 0;
        };
        std::map<QString, Held> held;
        for (const auto &[loc, place] : start)
            held[loc] = {place.onHand, heldAt(own, place.cost, item.masterBefore)};
        double hospital = onHandBefore, master = item.masterBefore;
        double flows = 0, settled = 0, revalued = 0;
        bool foldedAsOne = false;
        QSet<QString> sources;
        for (const Row &r : item.written)
            if (r.code == QLatin1String("WD"))
                sources.insert(r.location);
        QHash<QString, qint64> lastAt;
        QHash<QString, const Row *> lastCount;
        for (const Row &r : item.written) {
            lastAt[r.location] = r.id;
            if (r.code == QLatin1String("AD"))
                lastCount[r.location] = &r;
        }
        QStringList cardRows;
        // Where each location's counts found it: its on hand and the hospital's.
        QHash<QString, std::pair<double, double>> countFrom;
        for (const Row &r : item.written) {
            cardRows << r.text();
            Held &h = held[r.location];
            const Place &place = start[r.location];
            // A movement the location's last count holds moves no stock; a line of the ADS
            // stock neither.
            const bool counted = place.lastCount.isValid() && r.at.isValid() &&
                                 r.at < place.lastCount && r.code != QLatin1String("AD");
            if (r.ads)
                continue;
            const double q = r.quantity;
            // A row that names no cost moved its units at what the location holds them at now
            // (its stamp, dated back, says what was held then).
            const double unit = known(r.cost) ? r.cost.toDouble() : own ? h.cost : master;
            // A receipt or correction the count on its card holds already brings or takes what
            // its row says, folding at its date; the count takes the difference back at what
            // was held on its date (countsRevalued). Other goods the count holds move nothing.
            if (counted) {
                if (r.code == QLatin1String("PU") && r.countAfter)
                    flows += q > 0 && known(r.amount) ? r.amount.toDouble() : q * unit;
                // So does an arrival that folds into an average: into the location's own, or
                // with one average a conversion's into the master's.
                else if (foldsUnderCount(r, own, sources.isEmpty()))
                    flows += q * unit;
                continue;
            }
            // Goods leave at what their location held a unit at: the average, or on a row
            // dated back, what the row before it was stamped with.
            if (r.code == QLatin1String("WD") && known(r.cost)) {
                std::optional<double> held =
                    r.datedBack ? (known(r.heldBefore) ? std::optional(r.heldBefore.toDouble())
                                                       : std::nullopt)
                                : std::optional(own ? h.cost : master);
                // A receipt under switch 215 dated after them folded every location's stock
                // into one average: they leave at what the newest such receipt set.
                if (r.datedBack && known(r.revaluedAfter))
                    held = r.revaluedAfter.toDouble();
                // Where taking out the value of their date (with the document's rows of the
                // item still to leave there) would leave the location no units to carry the
                // difference from its average, or a value of the other sign than its units, they
                // leave at its average: no value moves.
                if (held && r.datedBack) {
                    double leaving = 0;
                    for (const Row &w : item.written)
                        if (w.code == r.code && w.refNum == r.refNum && w.location == r.location &&
                            w.id >= r.id)
                            leaving += w.quantity;
                    // With one average, the hospital's stock carries it.
                    const double units = own ? h.onHand : hospital, today = own ? h.cost : master;
                    const double stays = units - leaving, worth = units * today - leaving * *held;
                    if (std::abs(stays) < 1e-9 || worth / stays < -5e-7)
                        held = today;
                }
                if (held && !near(r.cost.toDouble(), *held))
                    faults << QStringLiteral("item %1: card row #%2 takes goods out of %3 at %4 "
                                             "where the location held a unit at %5")
                                  .arg(item.id)
                                  .arg(r.id)
                                  .arg(r.location)
                                  .arg(r.cost.toDouble(), 0, 'g', 12)
                                  .arg(*held, 0, 'g', 12);
            }
            if (r.code == QLatin1String("PU") && q > 0) {
                const double amount = known(r.amount) ? r.amount.toDouble()
                                      : known(r.net)  ? q * r.net.toDouble()
                                                      : q * unit;
                const double unitCost = amount / q;
                flows += amount;
                if (own && switch215) {
                    // Switch 215: the units the location owes settle at the goods' own cost, as
                    // far as the goods go; what is left folds with the units held above zero
                    // anywhere, and every location takes that average, the units still owed
                    // (there or elsewhere) included, which the switch names.
                    const double owed = std::max(-h.onHand, 0.0);
                    const double settles = std::min(q, owed);
                    settled += settles * (h.cost - unitCost);
                    const double rest = q - settles;
                    double value = rest * unitCost, units = rest;
                    for (const auto &[loc, other] : held) {
                        const double onHand = loc == r.location ? h.onHand + settles : other.onHand;
                        if (onHand > 0) {
                            value += onHand * other.cost;
                            units += onHand;
                        }
                    }
                    if (units > 0) {
                        const double folded = value / units;
                        for (auto &[loc, other] : held) {
                            const double onHand = loc == r.location ? h.onHand + q : other.onHand;
                            if (onHand < 0)
                                revalued += onHand * (folded - other.cost);
                            other.cost = folded;
                        }
                        foldedAsOne = foldedAsOne || !r.datedBack;
                    }
                } else if (own) {
                    if (h.onHand < 0)
                        settled += -h.onHand * (h.cost - unitCost);
                    h.cost = fold(h.onHand, h.cost, q, amount);
                } else {
                    if (hospital < 0)
                        settled += -hospital * (master - unitCost);
                    master = fold(hospital, master, q, amount);
                }
                h.onHand += q;
                hospital += q;
            } else if (r.code == QLatin1String("PU")) {
                // Goods taken back out of a receipt, at what its row says they left at.
                flows += q * unit;
                if (own)
                    h.cost = fold(h.onHand, h.cost, q, q * unit);
                else
                    master = fold(hospital, master, q, q * unit);
                h.onHand += q;
                hospital += q;
            } else if (r.code == QLatin1String("RT")) {
                flows += q * unit;
                // Goods of another item converted into this one, not moved inside the hospital.
                const bool converted = sources.isEmpty();
                if (own) {
                    if (h.onHand < 0)
                        settled += -h.onHand * (h.cost - unit);
                    h.cost = fold(h.onHand, h.cost, q, q * unit);
                } else if (converted) {
                    if (hospital < 0)
                        settled += -hospital * (master - unit);
                    master = fold(hospital, master, q, q * unit);
                }
                h.onHand += q;
                hospital += q;
            } else if (r.code == QLatin1String("AD")) {
                const auto now = item.now.find(r.location);
                const double left = lastAt.value(r.location) == r.id && now != item.now.end()
                                        ? now->second.onHand
                                        : r.balance;
                // A count dated back changes the stock at what was held on its date, its stamp
                // (the last count written there: a count the card held no row of gets its row
                // first, and the two change on hand as one). A count moves no average: its
                // stamp is the one before it.
                if (r.datedBack && known(r.heldBefore) &&
                    (!known(r.stamp) || !near(r.stamp.toDouble(), r.heldBefore.toDouble())))
                    faults << QStringLiteral("item %1: count #%2 at %3 dated back is stamped %4 "
                                             "where the location held a unit at %5 on its date")
                                  .arg(item.id)
                                  .arg(r.id)
                                  .arg(r.location, r.stamp.toString())
                                  .arg(r.heldBefore.toDouble(), 0, 'g', 12);
                const Row &c = *lastCount.value(r.location, &r);
                const double today = own ? h.cost : master;
                double at = c.datedBack && known(c.stamp) ? c.stamp.toDouble() : today;
                // A receipt under switch 215 dated after it folded every location's stock: what
                // was held on its date no longer counts, and it takes that receipt's figure.
                if (own && c.datedBack && known(c.revaluedAfter))
                    at = c.revaluedAfter.toDouble();
                // Where its date's cost would leave no units to carry the difference, or a
                // value of the other sign than the units, the count takes it at what is held
                // today, and its row's cost says so. Its rows change on hand as one.
                if (c.datedBack && known(c.stamp) && known(c.cost) && !near(c.cost.toDouble(), at)) {
                    if (!countFrom.contains(r.location))
                        countFrom.insert(r.location, {h.onHand, hospital});
                    const auto [from, hospitalFrom] = countFrom.value(r.location);
                    const double change = (now != item.now.end() ? now->second.onHand : left) - from,
                                 units = own ? from : hospitalFrom,
                                 stays = units + change, worth = units * today + change * at;
                    if ((std::abs(stays) < 1e-9 || worth / stays < -5e-7) &&
                        near(c.cost.toDouble(), today))
                        at = today;
                    // A count that changes nothing values nothing, at whatever cost.
                    else if (std::abs(change) >= 1e-9)
                        faults << QStringLiteral("item %1: count #%2 at %3 dated back takes its "
                                                 "difference at %4 where the location held a "
                                                 "unit at %5 on its date")
                                      .arg(item.id)
                                      .arg(c.id)
                                      .arg(c.location)
                                      .arg(c.cost.toDouble(), 0, 'g', 12)
                                      .arg(at, 0, 'g', 12);
                }
                flows += (left - h.onHand) * at;
                hospital += left - h.onHand;
                h.onHand = left;
            } else if (const int sign = effectSign(r.code); sign != 0) {
                flows += sign * q * unit;
                h.onHand += sign * q;
                hospital += sign * q;
            }
        }
        // The balance recomputation, and only it, mends on hand to what the card adds up to, at
        // what the location holds the item at: on hand that moved where the transaction wrote
        // no row, to the card's last balance.
        for (const auto &[loc, now] : item.now) {
            if (!recount)
                break;
            const QString at = item.id.trimmed().toCaseFolded() + QLatin1Char('|') + loc;
            if (lastAt.contains(loc) || !lastBalance.contains(at) ||
                std::abs(lastBalance.value(at) - now.onHand) > 1e-6)
                continue;
            const Held &h = held[loc];
            flows += (now.onHand - h.onHand) * (own ? h.cost : master);
        }
        // Switch 215 leaves every location that holds the item at the fold's average.
        if (foldedAsOne)
            for (const auto &[loc, now] : item.now)
                if (now.onHand > 0 && !near(now.cost, held[loc].cost))
                    faults << QStringLiteral("item %1: under switch 215 %2 holds a unit at %3 "
                                             "where the hospital's fold gives %4")
                                  .arg(item.id, loc)
                                  .arg(now.cost, 0, 'g', 12)
                                  .arg(held[loc].cost, 0, 'g', 12);
        // A cent, and what storing the averages to six places and the rows' amounts to four can
        // lose.
        double unitsAfter = 0;
        for (const auto &[loc, now] : item.now)
            unitsAfter += std::abs(now.onHand);
        const double tolerance = 0.01 + 0.5e-6 * unitsAfter + 0.5e-4 * item.written.size();
        const double moved = valueAfter - valueBefore;
        const bool balances =
            std::abs(moved - (flows + settled + revalued + item.countsRevalued)) <= tolerance;
        // The master's average is what the hospital holds the item at. A master already apart
        // before the transaction (a test's own rows) is the transaction's fault only if it moved.
        const auto apart = [](double master, std::optional<double> ruled) {
            return ruled && std::abs(master - *ruled) > 2e-5 + 1e-7 * std::abs(*ruled);
        };
        const std::optional<double> ruledAfter = ruledMaster(after, ownNow);
        const bool masterMoved = std::abs(item.masterNow - item.masterBefore) > 1e-9;
        const bool masterApart =
            apart(item.masterNow, ruledAfter) &&
            (masterMoved || !apart(item.masterBefore, ruledMaster(before, own)));
        // What wrote it, where the figures say: a save that wrote no card row, or a receipt that
        // folded as one average where the database keeps each location's own.
        QString cause;
        bool locationAverageWritten = false;
        for (const auto &[loc, place] : item.before)
            if (const auto now = item.now.find(loc); now != item.now.end())
                locationAverageWritten =
                    locationAverageWritten || num(place.cost) != num(now->second.average);
        if (item.written.isEmpty()) {
            if (masterMoved || locationAverageWritten)
                cause = QStringLiteral(" [a save that wrote no card row wrote an average: a "
                                       "window's save over a posting's figure]");
        } else if (ownNow && masterApart && masterMoved && !locationAverageWritten) {
            cause = QStringLiteral(" [the database keeps each location's own average, and the "
                                   "posting folded the goods into the master as one: it followed "
                                   "the setting it was handed, not the database's]");
        }
        if (!balances)
            faults << QStringLiteral("item %1: its value moved %2 (from %3 on %4 on hand to %5 on "
                                     "%6) where the card rows it wrote bring %7, settle %8 and "
                                     "revalue the counts after them by %12%9; rows: %10; "
                                     "locations: %11")
                              .arg(item.id)
                              .arg(moved)
                              .arg(valueBefore)
                              .arg(onHandBefore)
                              .arg(valueAfter)
                              .arg(onHandAfter)
                              .arg(flows)
                              .arg(settled)
                              .arg(own && switch215
                                       ? QStringLiteral(" and switch 215 revalues %1").arg(revalued)
                                       : QString(),
                                   cardRows.isEmpty() ? QStringLiteral("none")
                                                      : cardRows.join(QStringLiteral("; ")),
                                   places.join(QStringLiteral(", ")))
                              .arg(item.countsRevalued) +
                          cause;
        if (masterApart)
            faults << QStringLiteral("item %1: the master's average is %2 (was %3) where what the "
                                     "hospital holds it at is %4")
                              .arg(item.id)
                              .arg(item.masterNow)
                              .arg(item.masterBefore)
                              .arg(*ruledAfter) +
                          cause;
        // With none held above zero (and some owed) the master keeps its figure.
        double heldOnHand = 0, lowest = 0;
        for (const auto &[q, c] : after) {
            heldOnHand += std::max(q, 0.0);
            lowest = std::min(lowest, q);
        }
        if (ownNow && own && lowest < 0 && heldOnHand == 0 && masterMoved)
            faults << QStringLiteral("item %1: no location holds it above zero, yet the master's "
                                     "average moved from %2 to %3")
                          .arg(item.id)
                          .arg(item.masterBefore)
                          .arg(item.masterNow);
    }

    // Every card row the transaction wrote or moved is its place's balance (the row before it
    // plus what it moved, a count's own), and on hand at every location it touched is the last
    // row's balance.
    static QHash<QString, double> checkCards(Connection &conn, const QString &t,
                                             const QHash<QString, Item> &items,
                                             const QSet<qint64> &rebalanced, QStringList &faults)
    {
        QSet<qint64> mine = rebalanced;
        for (const Item &item : items)
            for (const Row &r : item.written)
                mine.insert(r.id);
        QString place, previousPlace;
        double previous = 0;
        QDateTime previousAt;
        bool first = true;
        const QList<QVariantList> card =
            rows(conn, s("SELECT c.ItemID, c.LocationID, c.StockCardID, c.SummaryCode, "
                         "c.Quantity, c.Balance, c.isAds, c.TransDate FROM tbInvStockCard c WHERE "
                         "EXISTS (SELECT 1 FROM %1 b WHERE b.Kind = 'L' AND b.ItemID = c.ItemID "
                         "AND b.LocationID = c.LocationID) ORDER BY c.ItemID, c.LocationID, "
                         "c.TransDate, c.StockCardID")
                           .arg(t));
        QHash<QString, double> lastBalance;
        for (const QVariantList &r : card) {
            place = key(r.at(0)) + QLatin1Char('|') + key(r.at(1));
            if (place != previousPlace)
                first = true;
            QDateTime lastCount;
            if (const auto item = items.constFind(key(r.at(0))); item != items.constEnd())
                if (const auto now = item->now.find(key(r.at(1))); now != item->now.end())
                    lastCount = now->second.lastCount;
            const qint64 id = r.at(2).toLongLong();
            const QString code = r.at(3).toString().trimmed().toUpper();
            const double q = num(r.at(4)), balance = num(r.at(5));
            const QDateTime at = dbvalue::toDateTime(r.at(7));
            double expected = 0;
            bool checkable = true;
            // A count's row shows what was counted; the balance runs on from it in whole
            // pieces, as on hand takes it.
            const bool count = code == QLatin1String("AD");
            if (count)
                expected = q;
            else if (first || (lastCount.isValid() && previousAt < lastCount && at >= lastCount))
                checkable = false;
            else
                expected = previous + (num(r.at(6)) != 0 ? 0.0 : effectSign(code) * q);
            if (checkable && mine.contains(id) && std::abs(balance - expected) > 1e-6)
                faults << QStringLiteral("item %1 at %2: card row #%3 (%4 of %5) holds balance %6 "
                                         "where the row before it leaves %7")
                              .arg(r.at(0).toString(), r.at(1).toString())
                              .arg(id)
                              .arg(code)
                              .arg(q)
                              .arg(balance)
                              .arg(expected);
            previous = count ? std::round(q) : balance;
            previousAt = at;
            previousPlace = place;
            first = false;
            lastBalance[place] = previous;
        }
        for (const Item &item : items)
            for (const auto &[loc, now] : item.now) {
                if (!item.before.count(loc))
                    continue;
                const QString at = item.id.trimmed().toCaseFolded() + QLatin1Char('|') + loc;
                if (lastBalance.contains(at) && std::abs(lastBalance.value(at) - now.onHand) > 1e-6)
                    faults << QStringLiteral("item %1 at %2: on hand is %3 where the card's last "
                                             "row leaves %4")
                                  .arg(item.id, loc)
                                  .arg(now.onHand)
                                  .arg(lastBalance.value(at));
            }
        return lastBalance;
    }

    QMutex m_mutex;
    QHash<QString, Session> m_sessions;
    std::function<void(const QString &)> m_fault;
};

} // namespace

Unbalanced::Unbalanced(const char *)
{
    ++unbalanced;
}

Unbalanced::~Unbalanced()
{
    --unbalanced;
}

AsProgram::AsProgram()
{
    ++asProgram;
}

AsProgram::~AsProgram()
{
    --asProgram;
}

// On in every test run; ZEV_BOOKS_AUDIT=0 turns it off, to tell a fault from the audit's cost.
static bool enabled()
{
    return qgetenv("ZEV_BOOKS_AUDIT") != "0";
}

namespace
{
Audit &theAudit()
{
    static Audit audit;
    return audit;
}
} // namespace

void watch()
{
    if (enabled())
        watchTransactions(&theAudit());
}

void watch(const std::function<void(const QString &)> &fault)
{
    if (!enabled())
        return;
    theAudit().sendFaultsTo(fault);
    watchTransactions(&theAudit());
}

void install(Connection &conn)
{
    if (!conn.isPostgres() || !enabled() || !run(conn, QLatin1String(kProbe)))
        return;
    for (const char *statement : kPostgresSetUp)
        if (!run(conn, QLatin1String(statement)))
            throw DbError(QStringLiteral("The books audit's triggers could not be made: ") +
                          QString::fromLatin1(statement).left(80));
}

} // namespace booksaudit
