#include "support/booksaudit.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transactionwatch.h"

#include <QHash>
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
// kept their own then (Own), 'C' a card row written, 'U' a card row whose balance moved, 'S' the
// setting that decides how value folds changed.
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
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_card_up AFTER UPDATE OF Balance ON "
    "main.tbInvStockCard BEGIN INSERT OR IGNORE INTO zev_books (Kind, ItemID, LocationID, Id) "
    "VALUES ('U', OLD.ItemID, OLD.LocationID, OLD.StockCardID); INSERT OR IGNORE INTO zev_books "
    "(Kind, ItemID, LocationID, OnHand, Cost, LastCount, Held) SELECT 'L', i.ItemID, "
    "i.LocationID, i.OnHand, i.AverageCost, i.LastZevororozCount, 1 FROM tbInvent i WHERE "
    "i.ItemID = OLD.ItemID AND i.LocationID = OLD.LocationID; INSERT OR IGNORE INTO zev_books "
    "(Kind, ItemID, Cost, Own) SELECT 'I', OLD.ItemID, (SELECT AverageCost FROM tbInvMaster "
    "WHERE ItemID = OLD.ItemID), EXISTS (SELECT 1 FROM tbHospitalInfo WHERE IsCanConvert <> "
    "0); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS zev_books_setting AFTER UPDATE OF IsCanConvert ON "
    "main.tbHospitalInfo WHEN OLD.IsCanConvert IS NOT NEW.IsCanConvert BEGIN INSERT OR IGNORE "
    "INTO zev_books (Kind, ItemID) VALUES ('S', ''); END",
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
    "(Kind, ItemID, LocationID, Id) VALUES ('U', NEW.ItemID, NEW.LocationID, NEW.StockCardID) ON "
    "CONFLICT DO NOTHING; END IF; PERFORM zev_books_location(NEW.ItemID, NEW.LocationID); RETURN "
    "NULL; END $f$",
    "CREATE OR REPLACE FUNCTION zev_books_setting() RETURNS TRIGGER LANGUAGE plpgsql AS $f$ "
    "BEGIN IF to_regclass('pg_temp.zev_books') IS NULL THEN RETURN NULL; END IF; IF "
    "OLD.IsCanConvert IS DISTINCT FROM NEW.IsCanConvert THEN INSERT INTO pg_temp.zev_books "
    "(Kind, ItemID) VALUES ('S', '') ON CONFLICT DO NOTHING; END IF; RETURN NULL; END $f$",
    "CREATE OR REPLACE TRIGGER zev_books_invent AFTER INSERT OR DELETE OR UPDATE OF OnHand, "
    "AverageCost, LastZevororozCount ON tbInvent FOR EACH ROW EXECUTE FUNCTION "
    "zev_books_invent()",
    "CREATE OR REPLACE TRIGGER zev_books_master AFTER UPDATE OF AverageCost ON tbInvMaster FOR "
    "EACH ROW EXECUTE FUNCTION zev_books_master()",
    "CREATE OR REPLACE TRIGGER zev_books_card AFTER INSERT OR UPDATE OF Balance ON "
    "tbInvStockCard FOR EACH ROW EXECUTE FUNCTION zev_books_card()",
    "CREATE OR REPLACE TRIGGER zev_books_setting AFTER UPDATE OF IsCanConvert ON tbHospitalInfo "
    "FOR EACH ROW EXECUTE FUNCTION zev_books_setting()",
};

// Every column the audit reads: a database without one of them (an old schema before its
// upgrade) is not audited.
const char *const kProbe =
    "SELECT i.OnHand, i.AverageCost, i.LastZevororozCount, v.AverageCost, m.AverageCost, "
    "c.BalanceCost, c.isAds, c.Amount, c.FoldedAmount, c.NetCost, h.IsCanConvert FROM "
    "tbInvent i, "
    "vwInvStockCost v, tbInvMaster m, tbInvStockCard c, tbHospitalInfo h WHERE 1 = 0";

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
};

struct Item {
    QString id;
    double masterBefore = 0;
    bool ownBefore = false;
    bool hasBefore = false;
    double masterNow = 0;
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

class Audit : public TransactionWatch
{
public:
    void beginning(Connection &conn) override
    {
        const QString name = conn.database().connectionName();
        QMutexLocker lock(&m_mutex);
        Session &session = m_sessions[name];
        session.statements.clear();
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
        const QString head = sql.left(12).trimmed().toUpper();
        if (!(head.startsWith(QLatin1String("INSERT")) ||
              head.startsWith(QLatin1String("UPDATE")) ||
              head.startsWith(QLatin1String("DELETE")) || head.startsWith(QLatin1String("WITH"))))
            return;
        if (!sql.contains(QLatin1String("tbinv"), Qt::CaseInsensitive) &&
            !sql.contains(QLatin1String("tbhospitalinfo"), Qt::CaseInsensitive))
            return;
        QMutexLocker lock(&m_mutex);
        auto it = m_sessions.find(conn.database().connectionName());
        if (it != m_sessions.end() && it->ready && it->statements.size() < 60)
            it->statements << sql.simplified().left(400);
    }
    void committing(Connection &conn) override
    {
        if (unbalanced > 0)
            return;
        QStringList statements;
        {
            QMutexLocker lock(&m_mutex);
            auto it = m_sessions.find(conn.database().connectionName());
            if (it == m_sessions.end() || !it->ready)
                return;
            statements = it->statements;
        }
        if (serverEnded(conn))
            return;
        QStringList faults;
        try {
            faults = audit(conn);
        } catch (const QString &failure) {
            // A session the server ended has nothing to commit: the program tells that itself.
            if (conn.isLost() || !run(conn, s("SELECT 1")))
                return;
            faults << s("the audit could not read the books: ") + failure;
        }
        if (faults.isEmpty())
            return;
        ADD_FAILURE() << "The books do not balance at this commit:\n  "
                      << faults.join(s("\n  ")).toStdString()
                      << "\n The transaction's writes of stock, averages and card rows:\n    "
                      << statements.join(s("\n    ")).toStdString();
    }

private:
    struct Session {
        bool ready = false;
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

    static QStringList audit(Connection &conn)
    {
        const QString t = table(conn);
        const QList<QVariantList> touched =
            rows(conn, s("SELECT Kind, ItemID, LocationID, Id, OnHand, Cost, LastCount, Held, Own "
                         "FROM %1")
                           .arg(t));
        QHash<QString, Item> items;
        bool settingChanged = false;
        QSet<qint64> rebalanced;
        for (const QVariantList &r : touched) {
            const QString kind = r.at(0).toString();
            if (kind == QLatin1String("S")) {
                settingChanged = true;
                continue;
            }
            Item &item = items[key(r.at(1))];
            item.id = r.at(1).toString();
            if (kind == QLatin1String("L"))
                item.before[key(r.at(2))] = {num(r.at(4)), r.at(5), dbvalue::toDateTime(r.at(6)),
                                             r.at(7).toInt() != 0};
            else if (kind == QLatin1String("I")) {
                item.masterBefore = num(r.at(5));
                item.ownBefore = r.at(8).toInt() != 0;
                item.hasBefore = true;
            } else if (kind == QLatin1String("U"))
                rebalanced.insert(r.at(3).toLongLong());
        }
        if (items.isEmpty())
            return {};
        const QString these = s("(SELECT ItemID FROM %1 WHERE Kind IN ('L', 'I'))").arg(t);
        for (const QVariantList &r :
             rows(conn, s("SELECT i.ItemID, i.LocationID, i.OnHand, i.AverageCost, "
                          "i.LastZevororozCount, v.AverageCost FROM tbInvent i JOIN vwInvStockCost "
                          "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE "
                          "i.ItemID IN %1")
                            .arg(these)))
            items[key(r.at(0))].now[key(r.at(1))] = {num(r.at(2)), r.at(3),
                                                     dbvalue::toDateTime(r.at(4)), num(r.at(5))};
        bool ownNow = false;
        for (const QVariantList &r :
             rows(conn, s("SELECT ItemID, AverageCost, CASE WHEN EXISTS (SELECT 1 FROM "
                          "tbHospitalInfo WHERE IsCanConvert <> 0) THEN 1 ELSE 0 END FROM "
                          "tbInvMaster WHERE ItemID IN %1")
                            .arg(these))) {
            items[key(r.at(0))].masterNow = num(r.at(1));
            ownNow = r.at(2).toInt() != 0;
        }
        for (const QVariantList &r :
             // Under switches 114 and 115 a receipt's row holds the line's gross; its goods
             // brought what the average took in.
             rows(conn, s("SELECT c.ItemID, c.StockCardID, c.LocationID, c.SummaryCode, "
                          "c.Quantity, c.Balance, COALESCE(c.FoldedAmount, c.Amount), c.NetCost, "
                          "c.AverageCost, "
                          "c.BalanceCost, c.isAds, c.TransDate FROM tbInvStockCard c WHERE "
                          "c.StockCardID IN (SELECT Id FROM %1 WHERE Kind = 'C') ORDER BY "
                          "c.StockCardID")
                            .arg(t)))
            items[key(r.at(0))].written << Row{r.at(1).toLongLong(),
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
        QStringList faults;
        const QHash<QString, double> lastBalance = checkCards(conn, t, items, rebalanced, faults);
        for (Item &item : items) {
            if (!item.hasBefore)
                continue;
            checkValue(item, settingChanged, ownNow, lastBalance, faults);
        }
        return faults;
    }

    static void checkValue(const Item &item, bool settingChanged, bool ownNow,
                           const QHash<QString, double> &lastBalance, QStringList &faults)
    {
        const bool own = item.ownBefore;
        // The stock before, from what the transaction found at each location it touched.
        QList<std::pair<double, double>> before, after;
        double valueBefore = 0, onHandBefore = 0, valueAfter = 0, onHandAfter = 0, spread = 0;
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
            spread += std::abs(place.onHand);
        }
        for (const auto &[loc, now] : item.now) {
            after.append({now.onHand, now.cost});
            valueAfter += now.onHand * now.cost;
            onHandAfter += now.onHand;
            spread += std::abs(now.onHand);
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
        double flows = 0, settled = 0, settledAsOne = 0;
        bool received = false;
        QSet<QString> sources;
        for (const Row &r : item.written)
            if (r.code == QLatin1String("WD"))
                sources.insert(r.location);
        QHash<QString, qint64> lastAt;
        for (const Row &r : item.written)
            lastAt[r.location] = r.id;
        QStringList cardRows;
        for (const Row &r : item.written) {
            cardRows << r.text();
            Held &h = held[r.location];
            const Place &place = start[r.location];
            // A movement the location's last count holds moves no stock; a line of the ADS
            // stock neither.
            const bool counted = place.lastCount.isValid() && r.at.isValid() &&
                                 r.at < place.lastCount && r.code != QLatin1String("AD");
            if (r.ads || counted)
                continue;
            const double q = r.quantity;
            // A row that names no cost moved its units at what the location holds them at now
            // (its stamp, dated back, says what was held then).
            const double unit = known(r.cost) ? r.cost.toDouble() : own ? h.cost : master;
            if (r.code == QLatin1String("PU") && q > 0) {
                received = true;
                const double amount = known(r.amount) ? r.amount.toDouble()
                                      : known(r.net)  ? q * r.net.toDouble()
                                                      : q * unit;
                const double unitCost = amount / q;
                flows += amount;
                // Switch 215: the units the location owes settle at the goods' cost, and only
                // what is left folds with the units held above zero.
                if (h.onHand < 0)
                    settledAsOne += std::min(q, -h.onHand) * (h.cost - unitCost);
                if (own) {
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
                flows += (left - h.onHand) * (own ? h.cost : master);
                hospital += left - h.onHand;
                h.onHand = left;
            } else if (const int sign = effectSign(r.code); sign != 0) {
                flows += sign * q * unit;
                h.onHand += sign * q;
                hospital += sign * q;
            }
        }
        // The balance recomputation mends on hand to what the card adds up to, at what the
        // location holds the item at: on hand that moved where the transaction wrote no row,
        // to the card's last balance.
        for (const auto &[loc, now] : item.now) {
            const QString at = item.id.trimmed().toCaseFolded() + QLatin1Char('|') + loc;
            if (lastAt.contains(loc) || !lastBalance.contains(at) ||
                std::abs(lastBalance.value(at) - now.onHand) > 1e-6)
                continue;
            const Held &h = held[loc];
            flows += (now.onHand - h.onHand) * (own ? h.cost : master);
        }
        // Switch 215: the receipt holds every location at its new average, the units still owed
        // included (those it did not settle, and every other location's).
        for (const auto &[loc, place] : start) {
            const auto now = item.now.find(loc);
            if (now == item.now.end() || now->second.onHand >= 0)
                continue;
            settledAsOne += now->second.onHand *
                            (now->second.cost - heldAt(own, place.cost, item.masterBefore));
        }
        const double tolerance = 0.01 + 1e-5 * spread;
        const double moved = valueAfter - valueBefore;
        const bool balances =
            std::abs(moved - (flows + settled)) <= tolerance ||
            (own && received && std::abs(moved - (flows + settledAsOne)) <= tolerance);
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
        if (!settingChanged && !balances)
            faults << QStringLiteral("item %1: its value moved %2 (from %3 on %4 on hand to %5 on "
                                     "%6) where the card rows it wrote bring %7 and settle %8%9; "
                                     "rows: %10; locations: %11")
                              .arg(item.id)
                              .arg(moved)
                              .arg(valueBefore)
                              .arg(onHandBefore)
                              .arg(valueAfter)
                              .arg(onHandAfter)
                              .arg(flows)
                              .arg(settled)
                              .arg(own ? QStringLiteral(" (switch 215 would settle %1)")
                                             .arg(settledAsOne)
                                       : QString(),
                                   cardRows.isEmpty() ? QStringLiteral("none")
                                                      : cardRows.join(QStringLiteral("; ")),
                                   places.join(QStringLiteral(", "))) +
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

// On in every test run; ZEV_BOOKS_AUDIT=0 turns it off, to tell a fault from the audit's cost.
static bool enabled()
{
    return qgetenv("ZEV_BOOKS_AUDIT") != "0";
}

void watch()
{
    if (!enabled())
        return;
    static Audit audit;
    watchTransactions(&audit);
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
