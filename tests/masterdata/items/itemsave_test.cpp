#include "core/hospital.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/itemsave.h"
#include "masterdata/items/procedures.h"
#include "platform/base/clock.h"
#include "platform/db/procedures.h"
#include "stock/card/stockledger.h"
#include "support/apostrophenames.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"

namespace
{

const QDateTime kNow(QDate(2026, 11, 20), QTime(9, 30));

// Answers every box and notes whether a transaction was still open when it came.
class CommitWatch : public MessageResponder
{
public:
    explicit CommitWatch(Connection &conn) : m_conn(conn)
    {
        m_previous = Msg::responder();
        Msg::setResponder(this);
    }
    ~CommitWatch() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        texts << request.text;
        depths << m_conn.transactionDepth();
        return MsgAnswer::Ok;
    }
    QStringList texts;
    QList<int> depths;

private:
    Connection &m_conn;
    MessageResponder *m_previous = nullptr;
};

class ItemSaveTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        Clock::setFixed(kNow);
        hospital().ClientName.clear();
        hospital().InvSwitches.load(conn());
        clear({"tbInvUserLog", "tbInvMaster_Log"});
    }
    void TearDown() override
    {
        Clock::setFixed({});
        CoreDataTest::TearDown();
    }
    std::unique_ptr<clsItemMaster> newItem(const QString &name)
    {
        auto item = std::make_unique<clsItemMaster>();
        item->ActiveConnection = &conn();
        item->ItemID = QStringLiteral("New");
        item->ItemName = name;
        item->ItemDesc = QStringLiteral("DESC");
        return item;
    }
    std::unique_ptr<clsItemMaster> loaded(const QString &code)
    {
        auto item = std::make_unique<clsItemMaster>();
        item->ActiveConnection = &conn();
        EXPECT_TRUE(item->loadItem(code));
        return item;
    }
    QVariant value(const QString &sql, const Params &p = {}) { return conn().scalar(sql, p); }
    QStringList logLines()
    {
        QStringList out;
        for (Recordset rs = conn().query(QStringLiteral("SELECT Remarks FROM tbInvUserLog "
                                                        "ORDER BY LogID"));
             !rs.isEOF(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    }
    int count(const QString &table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};

} // namespace

// A new item's discount, audit copy and log lines name the code it was given (the name as
// typed, apostrophe and all), and the success box comes only once everything is committed.
TEST_F(ItemSaveTest, NewItemEverythingUnderItsNewCode)
{
    const QString next = clsItemMaster::nextItemCode(conn());
    auto item = newItem(QStringLiteral("O'NEIL SWAB"));
    ItemSaveExtras extras;
    extras.discountByPercent = true;
    extras.discountValue = 5;
    extras.discountExpiry = QDate(2027, 3, 31);
    extras.active = true;
    CommitWatch watch(conn());
    EXPECT_EQ(saveItemMaster(*item, extras), next);

    EXPECT_EQ(watch.texts, QStringList{"Item successfully created."});
    EXPECT_EQ(watch.depths, QList<int>{0});
    const Params byCode{{QStringLiteral("id"), next}};
    EXPECT_DOUBLE_EQ(
        value("SELECT MacDiscPercent FROM tbInvMaster WHERE ItemID = :id", byCode).toDouble(), 5);
    EXPECT_DOUBLE_EQ(
        value("SELECT MacDiscAmount FROM tbInvMaster WHERE ItemID = :id", byCode).toDouble(), 0);
    EXPECT_EQ(
        Recordset(conn().query("SELECT ExpiryDate FROM tbInvMaster WHERE ItemID = :id", byCode))
            .date(QStringLiteral("ExpiryDate")),
        QDate(2027, 3, 31));
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvMaster_Log WHERE ItemID = :id AND ItemName = "
                    "'O''NEIL SWAB' AND UserID = :user",
                    {{"id", next}, {"user", session().employeeCode()}})
                  .toInt(),
              1);
    EXPECT_EQ(logLines(),
              (QStringList{"Added in Master File Item# : " + next + " Item Name : O'NEIL SWAB/DESC",
                           "Status changed to Active in Master File Item# : " + next +
                               " Item Name : O'NEIL SWAB/DESC"}));
}

// Any failure on the way, up to the last statement, leaves the database as it was and the
// record with the code it had; no success is announced.
TEST_F(ItemSaveTest, FailureHalfWayLeavesNothingChanged)
{
    const int items = count("tbInvMaster");
    const double listCost = value("SELECT ListCost FROM tbInvMaster WHERE ItemID = '1'").toDouble();
    ItemSaveExtras extras;
    extras.active = false;
    extras.locationPrices = [](Connection &c, const QString &code) {
        c.execute(QStringLiteral("UPDATE tbInvent SET SellingPriceIn = 99 WHERE ItemID = :id"),
                  {{QStringLiteral("id"), code}});
        throw DbError(QStringLiteral("price table unavailable"));
    };
    ScriptedMessages noBoxes;

    auto fresh = newItem(QStringLiteral("WIDGET"));
    EXPECT_THROW(saveItemMaster(*fresh, extras), DbError);
    EXPECT_EQ(fresh->ItemID, "New");

    auto edited = loaded(QStringLiteral("1"));
    edited->ListCost = listCost + 10;
    edited->FixedPrice = 12;
    EXPECT_THROW(saveItemMaster(*edited, extras), DbError);
    EXPECT_EQ(edited->ItemID, "1");

    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(count("tbInvMaster"), items);
    EXPECT_DOUBLE_EQ(value("SELECT ListCost FROM tbInvMaster WHERE ItemID = '1'").toDouble(),
                     listCost);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '1' AND (FixedPrice = 12 OR "
                    "SellingPriceIn = 99)")
                  .toInt(),
              0);
    EXPECT_EQ(count("tbInvMaster_Log"), 0);
    EXPECT_TRUE(logLines().isEmpty());
}

// The discount an edit types replaces the stored one, and 0 clears it; with none stored, 0
// writes nothing (the expiry stays).
TEST_F(ItemSaveTest, DiscountSetAndCleared)
{
    ScriptedMessages msgs;
    for (int i = 0; i < 3; ++i)
        msgs.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
    const auto discount = [&] {
        Recordset rs =
            conn().query(QStringLiteral("SELECT MacDiscAmount, MacDiscPercent, ExpiryDate FROM "
                                        "tbInvMaster WHERE ItemID = '2'"));
        return std::tuple(rs.number("MacDiscAmount"), rs.number("MacDiscPercent"),
                          rs.date("ExpiryDate"));
    };
    const QDate before = std::get<2>(discount());

    ItemSaveExtras extras;
    extras.discountExpiry = QDate(2027, 1, 15);
    extras.discountValue = 0;
    saveItemMaster(*loaded("2"), extras);
    EXPECT_EQ(discount(), std::tuple(0.0, 0.0, before));

    extras.discountValue = 7.5;
    saveItemMaster(*loaded("2"), extras);
    EXPECT_EQ(discount(), std::tuple(7.5, 0.0, QDate(2027, 1, 15)));

    extras.discountValue = 0;
    saveItemMaster(*loaded("2"), extras);
    EXPECT_EQ(std::get<0>(discount()), 0.0);
    EXPECT_EQ(std::get<1>(discount()), 0.0);
}

// An edit's log line carries the costs as the page shows them; the audit copy holds the row as
// saved.
TEST_F(ItemSaveTest, EditedItemLogAndAuditCopy)
{
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
    auto item = loaded("3");
    item->ListCost = 96.5;
    ItemSaveExtras extras;
    extras.averageCostText = QStringLiteral(" 92.50 ");
    extras.listCostText = QStringLiteral("96.50");
    extras.active = false;
    saveItemMaster(*item, extras);
    EXPECT_EQ(logLines(),
              (QStringList{"Edited in Master File Item# : 3 Item Name : CEFUROXIME 750MG VIAL/"
                           "CEFUROXIME (AS SODIUM) 750 MG POWDER FOR INJECTION, VIAL "
                           "AverageCost : 92.50, ListCost : 96.50",
                           "Status changed to Inactive in Master File Item# : 3 Item Name : "
                           "CEFUROXIME 750MG VIAL/CEFUROXIME (AS SODIUM) 750 MG POWDER FOR "
                           "INJECTION, VIAL"}));
    EXPECT_DOUBLE_EQ(value("SELECT ListCost FROM tbInvMaster_Log WHERE ItemID = '3'").toDouble(),
                     96.5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvMaster_Log WHERE ItemID = '3' AND TransDate IS "
                    "NOT NULL AND UserID = :u",
                    {{"u", session().employeeCode()}})
                  .toInt(),
              1);
}

// The mother item code goes to the saved item alone, not to every item named alike.
TEST_F(ItemSaveTest, MotherCodeTouchesOnlyTheItem)
{
    hospital().ClientName = QStringLiteral("PLXRZW");
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES ('900', "
                                  "'ASPIRIN 80MG'), ('901', 'ASPIRIN 325MG')"));
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, "Item successfully created.", "Zevororoz");
    auto item = newItem(QStringLiteral("ASPIRIN"));
    ItemSaveExtras extras;
    extras.motherCode = QStringLiteral(" 77 ");
    const QString code = saveItemMaster(*item, extras);
    EXPECT_EQ(value("SELECT MotherItemCode FROM tbInvMaster WHERE ItemID = :id", {{"id", code}})
                  .toString(),
              "77");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvMaster WHERE MotherItemCode = '77'").toInt(), 1);
}

// A fixed price set at the master goes to the item's location rows, and one cleared there is
// cleared at the locations.
TEST_F(ItemSaveTest, FixedPricesFollowTheMaster)
{
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz")
        .expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
    const int rows = value("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '1'").toInt();
    ASSERT_GT(rows, 0);
    auto item = loaded("1");
    item->FixedPrice = 12;
    saveItemMaster(*item, {});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '1' AND FixedPrice = 12").toInt(),
              rows);
    item = loaded("1");
    item->FixedPrice = 0;
    saveItemMaster(*item, {});
    EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '1' AND FixedPrice = 0").toInt(),
              rows);
}

// A receipt moves the item's row at its location and then locks the item's master row to fold
// its cost in: the order postings lock in. A fixed price saved at the master meanwhile goes to
// the item's row at every location; it waits for the receipt instead of deadlocking with it,
// whether the receipt's location comes first or last of the item's, and both commit.
TEST_F(ItemSaveTest, FixedPriceSaveWaitsForAReceiptOfTheItemInsteadOfDeadlocking)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite gives one writer the whole database";
    QStringList locations;
    for (Recordset rs = conn().query(QStringLiteral("SELECT LocationID FROM tbInvent WHERE "
                                                    "ItemID = '1' ORDER BY LocationID"));
         !rs.isEOF(); rs.MoveNext())
        locations << rs.value(0).toString();
    ASSERT_GE(locations.size(), 2);
    ScriptedMessages msgs;
    double price = 12;
    for (const QString &at : {locations.first(), locations.last()}) {
        SCOPED_TRACE(at.toStdString());
        const Params here{{QStringLiteral("l"), at}};
        const double before =
            value("SELECT OnHand FROM tbInvent WHERE ItemID = '1' AND LocationID = :l", here)
                .toDouble();
        msgs.expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
        auto item = loaded("1");
        item->FixedPrice = ++price;
        againstPostingInItemOrder(
            db.setting(), conn(),
            [&](Connection &c) {
                StockLedger::Movement m;
                m.LocationID = at;
                m.ItemID = QStringLiteral("1");
                m.TransDate = kNow;
                m.RefNum = QStringLiteral("RR-1");
                m.Quantity = 1;
                m.UserID = QStringLiteral("ADMIN");
                StockLedger::postReceipt(c, m);
            },
            [&](Connection &c) { StockLedger::lockItems(c, at, {QStringLiteral("1")}); },
            [&] { saveItemMaster(*item, {}); });
        EXPECT_DOUBLE_EQ(
            value("SELECT OnHand FROM tbInvent WHERE ItemID = '1' AND LocationID = :l", here)
                .toDouble(),
            before + 1);
        EXPECT_EQ(value("SELECT COUNT(*) FROM tbInvent WHERE ItemID = '1' AND FixedPrice <> :p",
                        {{QStringLiteral("p"), price}})
                      .toInt(),
                  0);
    }
}

// Whatever the user types is searched as text: apostrophes and LIKE's wildcards find only
// themselves.
TEST_F(ItemSaveTest, ListSearchTakesAnyText)
{
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) VALUES "
                                  "('800', 'O''BRIEN 100% COTTON', 0), ('801', 'OXBRIEN', 0), "
                                  "('802', 'O_BRIEN', 0)"));
    struct Case {
        const char *text;
        QStringList codes;
    };
    const Case cases[] = {
        {"o'brien", {"800"}},
        {"O_", {"802"}},
        {"O'BRIEN 100%", {"800"}},
        {"801", {"801"}},
        {"'; DROP TABLE tbInvMaster; --", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ItemListFilter f;
        f.status = 0;
        f.searchText = QLatin1String(c.text);
        QStringList codes;
        for (Recordset rs = itemMasterList(conn(), f); !rs.isEOF(); rs.MoveNext())
            codes << rs.text(QStringLiteral("Code"));
        EXPECT_EQ(codes, c.codes);
    }

    const Recordset rs = Command(conn(), QStringLiteral("sp_Inv_ItemMaster_Ver2"))
                             .setPositional({0, QStringLiteral("0"), QStringLiteral("O'B"), 0})
                             .Execute();
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.fields().value(0), "Code");
}

// A name typed with an apostrophe is stored without one, and rows stored before keep theirs:
// the list finds a name by its beginning whether the typed text or the stored name holds one.
TEST_F(ItemSaveTest, ListSearchTakesApostrophesAside)
{
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) VALUES "
                                  "('900', :with, 0), ('901', :without, 0)"),
                   {{QStringLiteral("with"), apostrophenames::kWith},
                    {QStringLiteral("without"), apostrophenames::kWithout}});
    for (const apostrophenames::Case &c : apostrophenames::kCases) {
        ItemListFilter f;
        f.status = 0;
        f.byDescription = true;
        f.searchText = QLatin1String(c.typed);
        QStringList names;
        for (Recordset rs = itemMasterList(conn(), f); !rs.isEOF(); rs.MoveNext())
            names << rs.text(QStringLiteral("Product Name"));
        EXPECT_EQ(names, apostrophenames::expected(c)) << c.typed;
    }
}

// A search by a name's beginning on a large catalogue reads the item master through its
// indexes, never the whole table, apostrophes aside.
TEST_F(ItemSaveTest, PrefixSearchOnALargeCatalogueUsesTheIndex)
{
    if (conn().isPostgres()) {
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) SELECT CAST(100000 + g AS "
            "TEXT), 'ITEM ' || CAST(g AS TEXT), 0 FROM generate_series(1, 100000) g"));
    } else {
        conn().execute(QStringLiteral(
            "WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < 100000) "
            "INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) SELECT CAST(100000 + g AS "
            "TEXT), 'ITEM ' || CAST(g AS TEXT), 0 FROM n"));
    }
    conn().execute(QStringLiteral("ANALYZE"));

    ItemListFilter f;
    f.status = 0;
    f.searchText = QStringLiteral("item 4321");
    const ItemListQuery q = itemMasterListQuery(conn(), f);
    QStringList plan;
    Recordset rs;
    if (conn().isPostgres()) {
        // PostgreSQL cannot prepare an EXPLAIN, so the test's own constants go in as literals.
        QString sql = q.sql;
        for (auto it = q.params.cbegin(); it != q.params.cend(); ++it) {
            sql.replace(QRegularExpression(QStringLiteral(":%1\\b").arg(it.key())),
                        QLatin1Char('\'') +
                            it.value().toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QLatin1Char('\''));
        }
        // Whether an index can answer, not what sampled statistics favour today.
        conn().execute(QStringLiteral("SET enable_seqscan = off"));
        rs = conn().query(QStringLiteral("EXPLAIN ") + sql);
        conn().execute(QStringLiteral("RESET enable_seqscan"));
    } else {
        rs = conn().query(QStringLiteral("EXPLAIN QUERY PLAN ") + q.sql, q.params);
    }
    for (; !rs.isEOF(); rs.MoveNext())
        plan << rs.value(rs.fields().size() - 1).toString();
    const QString text = plan.join(QLatin1Char('\n'));
    if (conn().isPostgres()) {
        EXPECT_FALSE(text.contains(QLatin1String("Seq Scan on tbinvmaster"), Qt::CaseInsensitive))
            << text.toStdString();
    } else {
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bSCAN M\\b"))))
            << text.toStdString();
    }
    // The name's beginning is read from the index of the names without their apostrophes.
    EXPECT_TRUE(text.contains(QLatin1String("ix_tbInvMaster_ItemName_Folded"), Qt::CaseInsensitive))
        << text.toStdString();

    QStringList codes;
    for (Recordset found = itemMasterList(conn(), f); !found.isEOF(); found.MoveNext())
        codes << found.text(QStringLiteral("Code"));
    EXPECT_EQ(codes.size(), 11);
    EXPECT_EQ(codes.value(0), "104321");
}
