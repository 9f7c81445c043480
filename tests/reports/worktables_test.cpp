/*
 * Tests the procedures that fill the report work tables from stock data. The fixture writes a
 * small stock history into a test database; a test adds the rows it needs, runs a fill under a
 * session key, and reads that key's rows back as joined texts to compare with literals. A new fill
 * under the same key replaces the earlier rows, so one test can run several scopes in turn. Some
 * tests drop a table to make a fill fail, and do so after the checks that still need it.
 */
#include "core/hospital.h"
#include "core/programstate.h"
#include "platform/db/procedures.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/monitoring.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/worktables.h"
#include "support/fixedclock.h"
#include "support/testdatabase.h"

#include <QTime>

#include <gtest/gtest.h>

#include <ostream>

// Failures show the texts compared.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// The text must match the pattern in full, seconds included; anything else gives an invalid
// QDateTime.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// Keeps the boxes shown instead of showing them.
class CapturedMessages : public MessageResponder
{
public:
    // The previous responder is read in the initializer, before the body replaces it, so the
    // destructor can put it back. Nested captures must therefore end in reverse order.
    CapturedMessages() : m_previous(Msg::responder()) { Msg::setResponder(this); }
    ~CapturedMessages() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        shown.append(request);
        // Answering at once lets a fill that reports an error go on without waiting for a user.
        return MsgAnswer::Ok;
    }
    QList<MessageRequest> shown;

private:
    MessageResponder *m_previous;
};

// Two wards, five items of two classifications and a stock card of every movement code around
// one day, 2026-10-10; the rows of one moment are written in the order of their StockCardID.
class WorkTablesTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture object for each test, so each one has its own
    // database member and its own copy of these rows.
    WorkTablesTest() : db(TestDatabase::SchemaOnly) {}

    void SetUp() override
    {
        // Tests change program-wide values such as the hospital's client name and switches, so the
        // reset runs both before and after each test.
        resetProgramState();
        run("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
            "('L1', 'WARD ONE', 'A'), ('L2', 'WARD TWO', 'A'), ('L3', 'O''BRIEN WING', 'A')");
        run("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
            "Status) VALUES ('C1', 'MEDICINES', 'A'), ('C2', 'SUPPLIES', 'A')");
        run("INSERT INTO tbInvSubClass (SubClassID, SubClassDesc, Status) VALUES "
            "('S1', 'ORAL', 'A')");
        // The costs here differ from those in the stock rows below, 2.345 against 2.5 for I1, so a
        // result shows which table its cost came from. The doubled apostrophe is SQL for a single
        // one in the supplier code.
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, "
            "ItemClassificationID, SubClass, SupplierID, AverageCost) VALUES "
            "('I1', 'AMOXICILLIN', '500 MG CAP', 100, 'C1', 'S1', 'O''BRIEN', 2.345), "
            "('I2', 'BANDAGE', 'ROLL', 1, 'C1', NULL, 'SUP2', 10), "
            "('I3', 'CATHETER', 'SIZE 8', 1, 'C1', NULL, 'SUP2', 10), "
            "('I4', 'DRESSING', 'GAUZE', 1, 'C1', NULL, 'SUP2', 10), "
            "('I5', 'GLOVES', 'MEDIUM', 50, 'C2', NULL, 'SUP2', 10)");
        // The item statuses cover 0, NULL and 1: the tests expect the first two to be listed and 1
        // to be left out. I5 carries the date 1900-01-01, which the monitoring is expected to
        // return as NULL.
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, "
            "MaxStockLevel, MinStockLevel, ExpiryDate, SellingPriceOut, SellingPriceIn) VALUES "
            "('L1', 'I1', 0, 1130, 2.5, 500, 50, '2029-01-31', 3.456, 4.5), "
            "('L1', 'I2', NULL, 0, 10, NULL, NULL, NULL, 12, 14), "
            "('L1', 'I3', 1, 5, 10, NULL, NULL, NULL, 12, 14), "
            "('L1', 'I4', 0, 0, 10, NULL, NULL, NULL, 12, 14), "
            "('L1', 'I5', 0, 7, 10, NULL, NULL, '1900-01-01', 12, 14), "
            "('L2', 'I1', 0, 40, 2.5, NULL, NULL, NULL, 3, 4)");
        // I1 at L1: the count of 10-01, two rows in the last second before the day (the
        // later written is the balance the day starts from), one at its first moment, every
        // code during it, one in its last second and one in the first moment after it.
        card("L1", "I1", "2026-10-01 08:00:00", "AD", 100, 100, 2.10, "2028-01-31");
        // This row and the next share one timestamp, so only the order of writing tells that the
        // balance of 150, not 90, opens the next day. Swapping the two calls would change the
        // expected figures.
        card("L1", "I1", "2026-10-09 23:59:59", "RS", 10, 90, 2.20, nullptr);
        card("L1", "I1", "2026-10-09 23:59:59", "PU", 60, 150, 2.30, "2028-06-30");
        card("L1", "I1", "2026-10-10 00:00:00", "PU", 10, 160, 2.31, "2029-03-31");
        card("L1", "I1", "2026-10-10 09:00:00", "RT", 5, 165, 2.32, nullptr);
        card("L1", "I1", "2026-10-10 10:00:00", "PC", 2, 167, 2.32, nullptr);
        card("L1", "I1", "2026-10-10 10:30:00", "CC", 1, 168, 2.32, nullptr);
        card("L1", "I1", "2026-10-10 11:00:00", "WD", 20, 148, 2.32, nullptr);
        card("L1", "I1", "2026-10-10 12:00:00", "RS", 3, 145, 2.32, nullptr);
        card("L1", "I1", "2026-10-10 13:00:00", "PH", 4, 141, 2.32, nullptr);
        card("L1", "I1", "2026-10-10 14:00:00", "CS", 6, 135, 2.32, nullptr);
        // For a count the quantity is the new balance itself: 135 becomes 130 and not 265.
        card("L1", "I1", "2026-10-10 15:00:00", "AD", 130, 130, 2.33, nullptr);
        card("L1", "I1", "2026-10-10 16:00:00", "CM", 2, 132, 2.33, nullptr);
        card("L1", "I1", "2026-10-10 17:00:00", "WR", 1, 133, 2.33, nullptr);
        card("L1", "I1", "2026-10-10 23:59:59", "PH", 3, 130, 2.346, nullptr);
        // The first moment after the day. If it were taken in, the purchases would be 1010 and the
        // closing balance 1130.
        card("L1", "I1", "2026-10-11 00:00:00", "PU", 1000, 1130, 2.50, "2030-12-31");
        // I3 moved but is inactive; I4 was counted at nothing; I5 only counted in the day.
        card("L1", "I3", "2026-10-10 08:00:00", "PU", 5, 5, 10, nullptr);
        card("L1", "I4", "2026-10-10 08:00:00", "AD", 0, 0, 10, nullptr);
        card("L1", "I5", "2026-10-10 08:00:00", "AD", 7, 7, 10, "1900-01-01");
        card("L2", "I1", "2026-10-10 08:00:00", "RT", 40, 40, 2.5, nullptr);
    }
    void TearDown() override { resetProgramState(); }

    void run(const char *sql, const Params &params = {})
    {
        db.conn().execute(QLatin1String(sql), params);
    }
    // Writes one stock card row. The balance is stored as given and not worked out from the
    // quantity, so the caller keeps the running figures consistent. A null expiry or target is
    // stored as NULL.
    void card(const char *location, const char *item, const char *when, const char *code,
              double quantity, double balance, double cost, const char *expiry,
              const char *ref = "DOC", const char *target = nullptr, double netCost = 0)
    {
        run("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
            "Quantity, Balance, AverageCost, Consumption_Date, TargetLocationID, NetCost) "
            "VALUES (:l, :i, :t, :r, :c, :q, :b, :a, :e, :g, :n)",
            {{QStringLiteral("l"), QLatin1String(location)},
             {QStringLiteral("i"), QLatin1String(item)},
             {QStringLiteral("t"), at(when)},
             {QStringLiteral("r"), QLatin1String(ref)},
             {QStringLiteral("c"), QLatin1String(code)},
             {QStringLiteral("q"), quantity},
             {QStringLiteral("b"), balance},
             {QStringLiteral("a"), cost},
             {QStringLiteral("e"), expiry ? QVariant(day(expiry)) : QVariant()},
             {QStringLiteral("g"), target ? QVariant(QLatin1String(target)) : QVariant()},
             {QStringLiteral("n"), netCost}});
    }

    // The rows of a work table filled under `key`, as "field=value" texts in `fields` order.
    QStringList rows(const char *table, const QString &key, const QStringList &fields,
                     const char *order)
    {
        // Table, field and order texts become part of the SQL, so they must be plain identifiers;
        // the key is bound as a parameter. The caller's order has to settle the row sequence, as
        // the expected lists are compared position by position.
        const Recordset rs = db.conn().query(
            QStringLiteral("SELECT %1 FROM %2 WHERE SessionID = :k ORDER BY %3")
                .arg(fields.join(QStringLiteral(", ")), QLatin1String(table), QLatin1String(order)),
            {{QStringLiteral("k"), key}});
        QStringList out;
        for (const QVariantList &row : rs.rows()) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << text(v);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Turns a database value into a text that does not depend on the type the driver returned:
    // 1130 and "1130" both become "1130.00", a date loses its time, and NULL stays distinct from
    // an empty text.
    static QString text(const QVariant &v)
    {
        if (v.isNull())
            return QStringLiteral("NULL");
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        // Real numbers are settled first, so they never reach the date conversion below;
        // number-like strings wait until a date has been ruled out.
        if (ok && v.typeId() != QMetaType::QString)
            return QString::number(d, 'f', 2);
        const QDateTime dt = dbvalue::toDateTime(v);
        // The length is tested before the character at index 4 is read, and the dash there keeps
        // other texts that convert to a date from being shown as one.
        if (dt.isValid() && v.toString().size() >= 10 && v.toString().at(4) == QLatin1Char('-'))
            return dt.date().toString(Qt::ISODate);
        if (ok)
            return QString::number(d, 'f', 2);
        return v.toString();
    }

    // The scope most monitoring tests start from: the single day 2026-10-10 at one location. Tests
    // then change the period, the classification or the price source on the returned copy.
    MonitoringScope oneDay(const char *location = "L1")
    {
        MonitoringScope scope;
        scope.locationId = QLatin1String(location);
        scope.period =
            monitoringPeriod(at("2026-10-10 00:00:00"), at("2026-10-10 00:00:00"), false);
        return scope;
    }

    // The expected texts list their values in exactly this order, so adding or moving a field
    // means changing each of them.
    const QStringList monitorFields{
        QStringLiteral("Location"),    QStringLiteral("ItemID"),
        QStringLiteral("BB"),          QStringLiteral("PU"),
        QStringLiteral("RT"),          QStringLiteral("PC"),
        QStringLiteral("CC"),          QStringLiteral("WD"),
        QStringLiteral("RS"),          QStringLiteral("PH"),
        QStringLiteral("CS"),          QStringLiteral("QuantityIn"),
        QStringLiteral("QuantityOut"), QStringLiteral("OnHand"),
        QStringLiteral("ListCost"),    QStringLiteral("consumption_date")};

    TestDatabase db;
};

} // namespace

// The end of a period is exclusive. Whole days run to the midnight after the last day, and a
// period to the minute runs to the start of the minute after the last one, so 14:00:10 gives
// 14:01:00 and 23:59:59 gives the next midnight.
TEST(MonitoringPeriodTest, IsTheDaysOrMinutesChosen)
{
    struct Case {
        const char *name;
        const char *start, *end;
        bool minute;
        const char *from, *until;
    };
    const Case cases[] = {
        {"one day", "2026-10-10 00:00:00", "2026-10-10 00:00:00", false, "2026-10-10 00:00:00",
         "2026-10-11 00:00:00"},
        {"times of the pickers dropped", "2026-10-10 08:15:00", "2026-10-12 23:59:59", false,
         "2026-10-10 00:00:00", "2026-10-13 00:00:00"},
        {"to the minute", "2026-10-10 10:00:30", "2026-10-10 14:00:10", true, "2026-10-10 10:00:00",
         "2026-10-10 14:01:00"},
        {"last minute of the day", "2026-10-10 00:00:00", "2026-10-10 23:59:59", true,
         "2026-10-10 00:00:00", "2026-10-11 00:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MonitoringPeriod p = monitoringPeriod(at(c.start), at(c.end), c.minute);
        EXPECT_EQ(p.from, at(c.from));
        EXPECT_EQ(p.until, at(c.until));
    }
}

// Every movement code once around a one-day period: the row at the day's first moment is a
// movement of the day and not part of the opening balance, the last second counts, the next
// day does not; counts and corrections change only the closing balance. Whatever the period,
// the stock is valued at what the location holds the item at.
TEST_F(WorkTablesTest, MonitoringCountsEachCodeOfTheDaysChosen)
{
    const QString key = QStringLiteral("RUN-A");
    MonitoringReport(db.conn(), oneDay(), key);
    // For I1 the quantity in is 10 + 5 = 15, and the quantity out is 20 + 3 + 7 + 6 less the 2 and
    // 1 of PC and CC, which makes 33. The 7 under PH is 4 at 13:00 plus 3 in the last second. The
    // closing 130 is the balance of the last row and not 150 + 15 - 33 = 132, since AD, CM and WR
    // move it too. I3 is inactive and I4 has neither movement nor balance, so neither has a row.
    EXPECT_EQ(rows("tbInvrptMonitor", key, monitorFields, "Location, ItemID"),
              (QStringList{
                  QStringLiteral("WARD ONE|I1|150.00|10.00|5.00|2.00|1.00|20.00|3.00|7.00|6.00|"
                                 "15.00|33.00|130.00|2.35|2029-03-31"),
                  QStringLiteral("WARD ONE|I5|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|"
                                 "0.00|7.00|10.00|NULL"),
              }));

    // The same figures, to the minute: from 10:00 to the end of 14:00.
    MonitoringScope minutes = oneDay();
    minutes.period = monitoringPeriod(at("2026-10-10 10:00:00"), at("2026-10-10 14:00:00"), true);
    MonitoringReport(db.conn(), minutes, key);
    // The opening 165 is the balance after the 09:00 row, and 20 + 3 + 4 + 6 - 2 - 1 gives 30 out.
    // No row in these minutes carries an expiry date, so the one of the stock row, 2029-01-31, is
    // expected. Taking value(0) makes an empty result a failed comparison instead of an access out
    // of range.
    EXPECT_EQ(rows("tbInvrptMonitor", key, monitorFields, "Location, ItemID").value(0),
              QStringLiteral("WARD ONE|I1|165.00|0.00|0.00|2.00|1.00|20.00|3.00|4.00|6.00|0.00|"
                             "30.00|135.00|2.35|2029-01-31"));

    // The day before ends with the second of the two rows written in its last second.
    MonitoringScope dayBefore = oneDay();
    dayBefore.period =
        monitoringPeriod(at("2026-10-09 00:00:00"), at("2026-10-09 00:00:00"), false);
    MonitoringReport(db.conn(), dayBefore, key);
    // The day opens with the 100 of the earlier count, then 10 leave and 60 arrive, which gives
    // 150. The cost is 2.35 here as well, although the last card of the day says 2.30, so it does
    // not follow the period. I5 had no card yet and gets no row.
    EXPECT_EQ(rows("tbInvrptMonitor", key, monitorFields, "Location, ItemID"),
              (QStringList{QStringLiteral("WARD ONE|I1|100.00|60.00|0.00|0.00|0.00|0.00|10.00|"
                                          "0.00|0.00|60.00|10.00|150.00|2.35|2028-06-30")}));
}

// Every location, one classification, one sub-class, and the price of the socialized table.
TEST_F(WorkTablesTest, MonitoringScopesByLocationClassificationAndSubClass)
{
    const QString key = QStringLiteral("RUN-A");
    const QStringList idOnly{QStringLiteral("Location"), QStringLiteral("ItemID")};
    struct Case {
        const char *name;
        const char *location;
        bool allClasses;
        const char *classification;
        const char *subClass;
        QStringList expected;
    };
    // The first case sets a classification together with the flag for all of them, so it also
    // proves that the flag wins: with C2 applied only I5 would be left. I1 is the one item with a
    // sub-class, hence its two rows in the last case.
    const Case cases[] = {
        {"every location",
         "0",
         true,
         "C2",
         "",
         {QStringLiteral("WARD ONE|I1"), QStringLiteral("WARD ONE|I5"),
          QStringLiteral("WARD TWO|I1")}},
        {"empty location is every location too",
         "",
         true,
         "",
         "",
         {QStringLiteral("WARD ONE|I1"), QStringLiteral("WARD ONE|I5"),
          QStringLiteral("WARD TWO|I1")}},
        {"one classification", "L1", false, "C2", "", {QStringLiteral("WARD ONE|I5")}},
        {"one sub-class",
         "",
         true,
         "",
         "S1",
         {QStringLiteral("WARD ONE|I1"), QStringLiteral("WARD TWO|I1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MonitoringScope scope = oneDay(c.location);
        scope.allClassifications = c.allClasses;
        scope.classificationId = QLatin1String(c.classification);
        scope.subClassId = QLatin1String(c.subClass);
        MonitoringReport(db.conn(), scope, key);
        EXPECT_EQ(rows("tbInvrptMonitor", key, idOnly, "Location, ItemID"), c.expected);
    }

    // The row for B is written first and has the higher price, so a fill that simply took the
    // first row found would give 9.00 instead of 5.68.
    run("INSERT INTO tbInvSocialize (LocationID, ItemID, RoomClassID, SellingPriceOut) VALUES "
        "('L1', 'I1', 'B', 9), ('L1', 'I1', 'A', 5.678)");
    MonitoringScope scope = oneDay();
    scope.socializedPrices = true;
    MonitoringReport(db.conn(), scope, key);
    // I5 has no socialized price and is expected as NULL, not with its ordinary price of 12.
    EXPECT_EQ(rows("tbInvrptMonitor", key, {QStringLiteral("SellingPriceOut")}, "ItemID"),
              (QStringList{QStringLiteral("5.68"), QStringLiteral("NULL")}));
    scope.socializedPrices = false;
    MonitoringReport(db.conn(), scope, key);
    EXPECT_EQ(rows("tbInvrptMonitor", key, {QStringLiteral("SellingPriceOut")}, "ItemID"),
              (QStringList{QStringLiteral("3.46"), QStringLiteral("12.00")}));
}

// Two runs fill the same table side by side; each refill replaces only its own rows, and a
// refill that fails leaves them as they were.
TEST_F(WorkTablesTest, EachRunFillsAndKeepsItsOwnRows)
{
    const QStringList idOnly{QStringLiteral("Location"), QStringLiteral("ItemID")};
    MonitoringReport(db.conn(), oneDay("L1"), QStringLiteral("RUN-A"));
    MonitoringReport(db.conn(), oneDay("L2"), QStringLiteral("RUN-B"));
    EXPECT_EQ(rows("tbInvrptMonitor", QStringLiteral("RUN-A"), idOnly, "ItemID"),
              (QStringList{QStringLiteral("WARD ONE|I1"), QStringLiteral("WARD ONE|I5")}));
    EXPECT_EQ(rows("tbInvrptMonitor", QStringLiteral("RUN-B"), idOnly, "ItemID"),
              (QStringList{QStringLiteral("WARD TWO|I1")}));

    // Rows that runs started over a week ago left behind go with the next fill.
    {
        // The clock stands still for this block, because the age of a run is measured against it.
        // The keys begin with the time their run started, down to the second.
        FixedClock clock(at("2026-12-12 09:00:00"));
        MonitoringReport(db.conn(), oneDay("L1"), QStringLiteral("20261204235959-old"));
        MonitoringReport(db.conn(), oneDay("L1"), QStringLiteral("20261205000000-recent"));
        // This last fill is the one after which both older keys are checked. With the clock at
        // 12-12 09:00, a run of 12-05 00:00:00 is more than seven times 24 hours old but is kept,
        // while one a second earlier goes, so the limit falls on the start of a day.
        MonitoringReport(db.conn(), oneDay("L1"), QStringLiteral("20261212085959-now"));
    }
    EXPECT_TRUE(
        rows("tbInvrptMonitor", QStringLiteral("20261204235959-old"), idOnly, "ItemID").isEmpty());
    EXPECT_EQ(
        rows("tbInvrptMonitor", QStringLiteral("20261205000000-recent"), idOnly, "ItemID").size(),
        2);

    // The monitoring reads the sub-classes; without them the fill fails.
    run("DROP TABLE tbInvSubClass");
    try {
        // The failing fill asks for L2 under a key that holds rows of L1, so the check below can
        // tell kept rows from replaced ones.
        MonitoringReport(db.conn(), oneDay("L2"), QStringLiteral("RUN-A"));
        ADD_FAILURE() << "the fill did not fail";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::ReraiseNumber);
        EXPECT_TRUE(e.text().contains(QLatin1String("prjStockroom.modZevororoz.MonitoringReport")));
    }
    // A depth other than 0 would mean the failed fill left its transaction open, and later work
    // would run inside it.
    EXPECT_EQ(db.conn().transactionDepth(), 0);
    // These rows also outlived the clean-up above: a key that does not begin with a start time is
    // not taken for an old run.
    EXPECT_EQ(rows("tbInvrptMonitor", QStringLiteral("RUN-A"), idOnly, "ItemID"),
              (QStringList{QStringLiteral("WARD ONE|I1"), QStringLiteral("WARD ONE|I5")}));

    clearReportWorkTables(db.conn(), QStringLiteral("RUN-A"));
    EXPECT_TRUE(rows("tbInvrptMonitor", QStringLiteral("RUN-A"), idOnly, "ItemID").isEmpty());
    EXPECT_EQ(rows("tbInvrptMonitor", QStringLiteral("RUN-B"), idOnly, "ItemID").size(), 1);
}

// Sales, transfers out and credit memos of the month per item of each location; an item that
// did not move at a location has no quantity (0 in the supplier's list), an inactive item no
// row, and a supplier code with an apostrophe is a code like any other.
TEST_F(WorkTablesTest, MasterListsCountWhatLeftEachLocation)
{
    // The quantity out for November is 10 + 5 - 3 = 12: PH and WD add and PC takes off. The
    // purchase of 99 does not count, and the 50 at 12-01 00:00:00 falls on the exclusive end.
    card("L1", "I1", "2026-11-02 08:00:00", "PH", 10, 0, 2, nullptr);
    card("L1", "I1", "2026-11-03 08:00:00", "WD", 5, 0, 2, nullptr);
    card("L1", "I1", "2026-11-04 08:00:00", "PC", 3, 0, 2, nullptr);
    card("L1", "I1", "2026-11-05 08:00:00", "PU", 99, 0, 2, nullptr);
    card("L1", "I1", "2026-12-01 00:00:00", "PH", 50, 0, 2, nullptr);
    // I3 is inactive, so its sale must not bring it into a list.
    card("L1", "I3", "2026-11-02 08:00:00", "PH", 1, 0, 2, nullptr);
    const QString key = QStringLiteral("RUN-A");
    const QStringList fields{QStringLiteral("LocationID"), QStringLiteral("ItemID"),
                             QStringLiteral("QuantityOut"), QStringLiteral("OnHand")};

    ASSERT_TRUE(FillMasterInvListConsolidated(db.conn(),
                                              {QStringLiteral("L1"), QStringLiteral("L2")},
                                              day("2026-11-01"), day("2026-12-01"), key));
    // The quantity on hand comes from the stock rows, 1130 for I1, although the cards added above
    // carry a balance of 0.
    EXPECT_EQ(rows("tbInvRptMasterInvList", key, fields, "LocationID, ItemID"),
              (QStringList{QStringLiteral("L1|I1|12.00|1130.00"), QStringLiteral("L1|I2|NULL|0.00"),
                           QStringLiteral("L1|I4|NULL|0.00"), QStringLiteral("L1|I5|NULL|7.00"),
                           QStringLiteral("L2|I1|NULL|40.00")}));

    ASSERT_TRUE(FillMasterInvListConsolidatedBySupplier(
        db.conn(), {QStringLiteral("L1"), QStringLiteral("L2")}, day("2026-11-01"),
        day("2026-12-01"), QStringLiteral("O'BRIEN"), key));
    EXPECT_EQ(rows("tbInvRptMasterInvList", key, fields + QStringList{QStringLiteral("SupplierID")},
                   "LocationID, ItemID"),
              (QStringList{QStringLiteral("L1|I1|12.00|1130.00|O'BRIEN"),
                           QStringLiteral("L2|I1|0.00|40.00|O'BRIEN")}));

    // One location over the days from the first to the last of the month.
    ASSERT_TRUE(FillMasterZevororozList(db.conn(), QStringLiteral("L1"), day("2026-11-01"),
                                        day("2026-11-30"), key));
    // The same key was used for the supplier's list, so the absence of its L2 row shows that this
    // fill replaced it.
    EXPECT_EQ(rows("tbInvRptMasterInvList", key, fields, "ItemID"),
              (QStringList{QStringLiteral("L1|I1|12.00|1130.00"), QStringLiteral("L1|I2|0.00|0.00"),
                           QStringLiteral("L1|I4|0.00|0.00"), QStringLiteral("L1|I5|0.00|7.00")}));

    // A failed fill says why, answers false and leaves the rows as they were.
    run("DROP TABLE tbInvStockCard");
    // The capture has to be in place before the failing call, so that the error box lands in its
    // list.
    CapturedMessages boxes;
    EXPECT_FALSE(FillMasterInvListConsolidated(db.conn(), {QStringLiteral("L2")}, day("2026-11-01"),
                                               day("2026-12-01"), key));
    // An ASSERT stops the test here if no box was shown; the lines below index the first one.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::None);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Zevororoz"));
    EXPECT_FALSE(boxes.shown[0].text.isEmpty());
    // Four rows are those of L1 from the fill before; a fill for L2 that went through would have
    // left one.
    EXPECT_EQ(rows("tbInvRptMasterInvList", key, fields, "ItemID").size(), 4);
}

// The formulary sheet: quantities and costs in mode 1, the two selling prices otherwise, and
// the classification of the generic's tree node up to its first point.
TEST_F(WorkTablesTest, FormularySheetTakesTheClassificationOfTheTopNode)
{
    run("INSERT INTO tbForGeneric (GenericID, GenericName, Status) VALUES "
        "('G1', 'AMOXICILLIN', '0'), ('G2', 'ASCORBIC ACID', '0')");
    // The keys 12, 12.3 and 1 are chosen to catch a wrong match. For the node 12.3.4 the part
    // before the first point is 12, so neither the closer 12.3 nor the mere prefix 1 may be taken.
    run("INSERT INTO tbForClassification (ClassificationID, ClassificationName, Node_Key) VALUES "
        "('K12', 'ANTI-INFECTIVES', '12'), ('K123', 'PENICILLINS', '12.3'), "
        "('K1', 'ANAESTHETICS', '1'), ('K7', 'VITAMINS', '7')");
    // G1 has a second node of type 1 with the key 1. Reading it would give ANAESTHETICS or a
    // second row for I1, so only the nodes of type 2 may be used. The key 7 has no point and is
    // used whole.
    run("INSERT INTO tbForNodes (Node_ID, Node_Type, Node_Key) VALUES "
        "('G1', 2, '12.3.4'), ('G2', 2, '7'), ('G1', 1, '1')");
    run("UPDATE tbInvMaster SET GenericID = 'G1' WHERE ItemID = 'I1'");
    run("UPDATE tbInvMaster SET GenericID = 'G2' WHERE ItemID = 'I5'");
    const QString key = QStringLiteral("RUN-A");
    const QStringList fields{QStringLiteral("ItemID"),      QStringLiteral("ItemName"),
                             QStringLiteral("OnHand"),      QStringLiteral("AverageCost"),
                             QStringLiteral("GenericName"), QStringLiteral("ClassificationName")};

    ASSERT_TRUE(FillFormularyReport(db.conn(), QStringLiteral("L1"), 1, key));
    // Items without a generic keep their row, with empty texts and not NULL for the generic and
    // the classification.
    EXPECT_EQ(
        rows("tbInvRptFormulary", key, fields, "ItemID"),
        (QStringList{QStringLiteral("I1|AMOXICILLIN|1130.00|2.35|AMOXICILLIN|ANTI-INFECTIVES"),
                     QStringLiteral("I2|BANDAGE|0.00|10.00||"),
                     QStringLiteral("I4|DRESSING|0.00|10.00||"),
                     QStringLiteral("I5|GLOVES|7.00|10.00|ASCORBIC ACID|VITAMINS")}));

    ASSERT_TRUE(FillFormularyReport(db.conn(), QStringLiteral("L1"), 2, key));
    // In this mode the same two columns hold prices: OnHand has the inpatient-side SellingPriceIn
    // of 4.5, and AverageCost has SellingPriceOut, 3.456 shown as 3.46.
    EXPECT_EQ(rows("tbInvRptFormulary", key, fields, "ItemID").value(0),
              QStringLiteral("I1|AMOXICILLIN|4.50|3.46|AMOXICILLIN|ANTI-INFECTIVES"));
}

// The transfers out of the location for the issuance reports: all of them, or to the second
// with the time switch, or for the one hospital only those whose transfer is not posted.
TEST_F(WorkTablesTest, IssuancesAreTheTransfersOutOfTheLocation)
{
    // The average cost is 2 on each of these cards while the net cost differs, so the expected
    // 2.10, 2.20 and 2.30 prove that the net cost is what gets written.
    card("L1", "I1", "2026-11-02 08:00:00", "WD", 5, 0, 2, nullptr, "WD-1", "L2", 2.1);
    card("L1", "I1", "2026-11-03 08:00:00", "WD", 6, 0, 2, nullptr, "WD-2", "L2", 2.2);
    card("L1", "I5", "2026-11-04 17:30:00", "WD", 7, 0, 2, nullptr, "WD-3", "L3", 2.3);
    card("L1", "I1", "2026-11-05 00:00:00", "WD", 8, 0, 2, nullptr, "WD-4", "L2", 2.4);
    card("L1", "I1", "2026-11-03 09:00:00", "RT", 9, 0, 2, nullptr, "WD-9", "L2", 2.4);
    // WD-1 is posted, WD-2 has a header without a posting date, and WD-3 has no header at all, so
    // the three ways a transfer can stand are covered.
    run("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, TargetLocationID, "
        "PostingDate) VALUES (1, 'WD-1', 'L1', 'L2', '2026-11-02 10:00:00'), "
        "(2, 'WD-2', 'L1', 'L2', NULL)");
    const QString key = QStringLiteral("RUN-A");
    const QStringList fields{QStringLiteral("LocationID"),  QStringLiteral("ItemID"),
                             QStringLiteral("AverageCost"), QStringLiteral("Quantity"),
                             QStringLiteral("TransNum"),    QStringLiteral("TransDate")};
    const QDateTime startTime = at("2026-11-02 00:00:00");
    const QDateTime endTime = at("2026-11-04 17:30:00");

    IssuanceReport(db.conn(), QStringLiteral("L1"), day("2026-11-02"), day("2026-11-05"), 1,
                   startTime, endTime, key);
    // The location written is the target of the transfer, L2 or L3, not the L1 it left. WD-4 lies
    // on the exclusive end of the period, and WD-9 is left out because its code is RT.
    EXPECT_EQ(rows("tbInvRptIssuance", key, fields, "TransNum"),
              (QStringList{QStringLiteral("L2|I1|2.10|5.00|WD-1|2026-11-02"),
                           QStringLiteral("L2|I1|2.20|6.00|WD-2|2026-11-03"),
                           QStringLiteral("L3|I5|2.30|7.00|WD-3|2026-11-04")}));

    hospital().ClientName = QStringLiteral("QZKWJ");
    IssuanceReport(db.conn(), QStringLiteral("L1"), day("2026-11-02"), day("2026-11-05"), 1,
                   startTime, endTime, key);
    // WD-3 stays although it has no header: only a posting date that is present removes a
    // transfer.
    EXPECT_EQ(rows("tbInvRptIssuance", key, {QStringLiteral("TransNum")}, "TransNum"),
              (QStringList{QStringLiteral("WD-2"), QStringLiteral("WD-3")}));

    hospital().ClientName.clear();
    run("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('227', 1)");
    // The switches are read from the table on load, so the row has to be inserted first. The
    // client name is cleared before this, or WD-1 would still be missing from the result.
    hospital().InvSwitches.load(db.conn());
    IssuanceReport(db.conn(), QStringLiteral("L1"), day("2026-11-02"), day("2026-11-05"), 1,
                   startTime, at("2026-11-04 17:29:59"), key);
    // The end time is one second before WD-3 at 17:30:00, which drops it although its day lies
    // inside the date range.
    EXPECT_EQ(rows("tbInvRptIssuance", key, {QStringLiteral("TransNum")}, "TransNum"),
              (QStringList{QStringLiteral("WD-1"), QStringLiteral("WD-2")}));

    // The database's own procedure by name fills this run's rows.
    Command cmd(db.conn(), QStringLiteral("sp_Inv_Insert_tbInvRptIssuance"));
    cmd.setPositional({day("2026-11-04"), day("2026-11-06"), QStringLiteral("L1")});
    cmd.Execute();
    // The procedure is given no key, so its rows are looked up under the session's own. With the
    // end at 11-06, WD-4 at the first moment of 11-05 is now inside the period.
    EXPECT_EQ(
        rows("tbInvRptIssuance", reportSessionKey(), {QStringLiteral("TransNum")}, "TransNum"),
        (QStringList{QStringLiteral("WD-3"), QStringLiteral("WD-4")}));
}
