/*
 * Checks the small database lookups and list fillers, and the stored procedures run by name
 * through a command. A test clears the tables it needs, inserts a few rows that differ in one
 * respect, such as a NULL or an inactive status, and compares the answer with values worked out
 * from those rows. Fillers are judged by the texts, codes and Tag left in the combo, including
 * what remains when the table is empty. Where a result depends on today's date, a fixed clock
 * stands in for it. The stock figures at the end build on the same fixture and add stock card
 * entries.
 */
#include "core/listfillers.h"
#include "core/lookups.h"
#include "core/procedures.h"
#include "platform/controls/datacombo.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "support/corefixtures.h"
#include "support/fixedclock.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

namespace
{

// Reads the codes stored behind the entries, in list order, to be compared beside the texts shown.
QStringList keys(const DataCombo &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemData(i).toString();
    return out;
}

// Builds the text of a padded entry: the name, a hundred blanks, then the code, which the blanks
// push far to the right. PaddedEntryCode reads that code back.
QString padded(const char *name, const QString &code)
{
    return QLatin1String(name) + QString(100, QLatin1Char(' ')) + code;
}

using LookupsTest = CoreDataTest;

} // namespace

// A procedure's date input: the callers' "mm/dd/yyyy" texts (a time after it ignored), date
// values, other written dates; a text that is no date is refused as the engine refuses it.
TEST_F(LookupsTest, ProcedureDateInputs)
{
    // The 31st can only be a day, so these texts read one way; the order of day and month is
    // settled further down.
    const QDate day(2026, 10, 31);
    const QList<QVariant> dates{QStringLiteral("10/31/2026"), QStringLiteral(" 10/31/2026 23:59"),
                                day, QDateTime(day, QTime(8, 0)),
                                QStringLiteral("2026-10-31 08:00:00")};
    for (const QVariant &v : dates) {
        // The argument is stored as "day" and asked for as "@day"; both must mean the same
        // parameter.
        const ProcedureCall call(conn(), {{QStringLiteral("day"), v}});
        EXPECT_EQ(procedureDateInput(call, QStringLiteral("@day")), day)
            << v.toString().toStdString();
    }
    // Both numbers could be a month here. The month is read first, giving January 2, and single
    // digits need no leading zero.
    const ProcedureCall call(conn(), {{QStringLiteral("day"), QStringLiteral("1/2/2026")}});
    EXPECT_EQ(procedureDateInput(call, QStringLiteral("@day")), QDate(2026, 1, 2));
    const ProcedureCall bad(conn(), {{QStringLiteral("day"), QStringLiteral("someday")}});
    EXPECT_THROW(procedureDateInput(bad, QStringLiteral("@day")), DbError);
}

TEST_F(LookupsTest, ItemFacts)
{
    clear({"tbInvMaster", "tbInvent"});
    // I3 has NULL in every optional column, to show how a missing value is answered.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, BarCode, WithLOTNumber, isMDRP) VALUES "
        "('I1', 'ONE', '4800001', 1, 1), ('I2', 'TWO', NULL, 0, 0), ('I3', 'THREE', NULL, NULL, "
        "NULL)"));

    struct BarcodeCase {
        const char *typed, *result, *afterwards;
    };
    // A known barcode gives its item, and a text that matches none comes back as typed, taken for
    // an item code. Apostrophes do not count in the match, so 48'00'001 finds 4800001. A lone
    // apostrophe has nothing left to match and must not pick up I2 or I3, which have no barcode.
    // The typed text itself is not changed.
    for (const BarcodeCase &c : QList<BarcodeCase>{{"4800001", "I1", "4800001"},
                                                   {"I2", "I2", "I2"},
                                                   {"48'00'001", "I1", "48'00'001"},
                                                   {"O'BRIEN", "O'BRIEN", "O'BRIEN"},
                                                   {"'", "'", "'"}}) {
        SCOPED_TRACE(c.typed);
        QString code = QString::fromUtf8(c.typed);
        EXPECT_EQ(GetItemIDByBarcode(conn(), code), QLatin1String(c.result));
        EXPECT_EQ(code, QLatin1String(c.afterwards));
    }

    // A NULL flag and an item that does not exist both answer false.
    EXPECT_TRUE(IsItemWithLotNumber(conn(), QStringLiteral("I1")));
    EXPECT_FALSE(IsItemWithLotNumber(conn(), QStringLiteral("I2")));
    EXPECT_FALSE(IsItemWithLotNumber(conn(), QStringLiteral("I3")));
    EXPECT_FALSE(IsItemWithLotNumber(conn(), QStringLiteral("NONE")));

    // Switch 56 goes before the item's own mark: I1 is marked and still answers false while the
    // switch is off.
    setSwitch("56", false);
    EXPECT_FALSE(IsMDRPItem(conn(), QStringLiteral("I1")));
    setSwitch("56", true);
    EXPECT_TRUE(IsMDRPItem(conn(), QStringLiteral("I1")));
    EXPECT_FALSE(IsMDRPItem(conn(), QStringLiteral("I3")));
    EXPECT_FALSE(IsMDRPItem(conn(), QStringLiteral("NONE")));
}

TEST_F(LookupsTest, FixedPricesStillCarriedByLocationRows)
{
    clear({"tbInvent"});
    // Item A has prices 0 and 12, B has -1 and 0, so the highest is 12 for the one and 0 for the
    // other. Columns holding just NULL have no highest value.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvent (LocationID, ItemID, FixedPrice, FixedCharge, FixedEmp) VALUES "
        "('L1', 'A', 0, 0, NULL), ('L2', 'A', 12, 0, NULL), "
        "('L1', 'B', -1, NULL, 0), ('L2', 'B', 0, NULL, 0)"));
    struct Case {
        const char *item;
        bool inLocations, price, charge, emp;
    };
    // The answer is false when the highest value is 0 and true when it is 12 or missing. B's -1
    // therefore changes nothing, because 0 is higher, while NULL in all rows, or no rows at all as
    // with C, gives true.
    for (const Case &c : QList<Case>{{"A", true, true, false, true},
                                     {"B", true, false, true, false},
                                     {"C", false, true, true, true}}) {
        SCOPED_TRACE(c.item);
        const QString item = QLatin1String(c.item);
        EXPECT_EQ(ItemInLocations(item, conn()), c.inLocations);
        EXPECT_EQ(GetMaxFixedPrice(item, conn()), c.price);
        EXPECT_EQ(GetMaxFixedCharge(item, conn()), c.charge);
        EXPECT_EQ(GetMaxFixedEmp(item, conn()), c.emp);
    }
}

TEST_F(LookupsTest, LocationFlags)
{
    clear({"tbInvLocation"});
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvLocation (LocationID, Location, UseListCost, isPharmaceutical, "
        "isVATABLE, isBranch) VALUES ('L1', 'ONE', 1, 1, 0, 1), ('L2', 'TWO', NULL, 0, 1, "
        "NULL)"));
    EXPECT_TRUE(LocationUsesListCost(conn(), QStringLiteral("L1")));
    EXPECT_FALSE(LocationUsesListCost(conn(), QStringLiteral("L2")));
    EXPECT_FALSE(LocationUsesListCost(conn(), QStringLiteral(" L1 "))); // not trimmed
    // For L1 and L2 the answer for 1 follows isPharmaceutical and the answer for 2 follows
    // isVATABLE. Asking L1 for 0 is false although it is pharmaceutical, and an unknown location
    // is false too.
    EXPECT_TRUE(checkVATLocation(conn(), QStringLiteral("L1"), 1));
    EXPECT_FALSE(checkVATLocation(conn(), QStringLiteral("L1"), 0));
    EXPECT_FALSE(checkVATLocation(conn(), QStringLiteral("L2"), 1));
    EXPECT_TRUE(checkVATLocation(conn(), QStringLiteral("L2"), 2));
    EXPECT_FALSE(checkVATLocation(conn(), QStringLiteral("NONE"), 2));
    EXPECT_TRUE(IsLocationBranch(conn(), QStringLiteral(" L1 "))); // trimmed
    EXPECT_FALSE(IsLocationBranch(conn(), QStringLiteral("L2")));
    EXPECT_FALSE(IsLocationBranch(conn(), QStringLiteral("NONE")));
}

TEST_F(LookupsTest, DocumentTypesAndLevels)
{
    clear({"tbInvRequestOrder", "tbInvPOHeader"});
    conn().execute(
        QStringLiteral("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, ReqType) VALUES "
                       "('RO-1', 'I1', 2), ('RO-2', 'I1', NULL)"));
    // A missing type and a missing document both give 0. The same goes for RO-1 once the flag is
    // false, although its type is 2.
    EXPECT_EQ(GetRequestOrderType(conn(), true, QStringLiteral("RO-1")), 2);
    EXPECT_EQ(GetRequestOrderType(conn(), true, QStringLiteral("RO-2")), 0);
    EXPECT_EQ(GetRequestOrderType(conn(), true, QStringLiteral("RO-9")), 0);
    EXPECT_EQ(GetRequestOrderType(conn(), false, QStringLiteral("RO-1")), 0);

    // The database assigns the record numbers, so the test takes them from the inserts and does
    // not assume any.
    const qint64 withLevel = conn().insertReturningKey(
        QStringLiteral("INSERT INTO tbInvPOHeader (PONumber, POLevelID) VALUES ('PO-1', 3)"), {},
        QStringLiteral("RecordNumber"));
    const qint64 withoutLevel = conn().insertReturningKey(
        QStringLiteral("INSERT INTO tbInvPOHeader (PONumber) VALUES ('PO-2')"), {},
        QStringLiteral("RecordNumber"));
    EXPECT_EQ(GetPOLevelID(conn(), QString::number(withLevel)), 3);
    EXPECT_EQ(GetPOLevelID(conn(), QString::number(withoutLevel)), 0);
    // The sum of both keys plus one is larger than either, so neither of the two orders has that
    // number.
    EXPECT_EQ(GetPOLevelID(conn(), QString::number(withLevel + withoutLevel + 1)), 0);
    // A text that is no number gives 0 and raises no error.
    EXPECT_EQ(GetPOLevelID(conn(), QStringLiteral("1'; DROP")), 0);
}

// What the plan still holds open for order counts, not what it planned: 10 of the 16 planned
// pieces were received.
TEST_F(LookupsTest, PlanQuantityCoversARequestedQuantity)
{
    clear({"tbInvLocation", "tbInvAPPHeader", "tbInvAPPDetails"});
    // The last second of the year is still part of 2026, so the plan dated February 2026 must
    // count.
    const FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    const int year = 2026;
    conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, "
                                  "isConsolidatePPMP) VALUES ('L1', 'ONE', 0), ('L9', 'ALL', 1)"));
    // Of the three plans for L1 just the first counts: the second has no status and the third is
    // dated a year earlier. Their 50 and 70 pieces would show at once in the totals.
    conn().execute(
        QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, Transdate, Status) "
                       "VALUES (1, 'L1', :now, 'P'), (2, 'L1', :now, NULL), (3, 'L1', :old, 'P')"),
        {{QStringLiteral("now"), QDate(year, 2, 1)},
         {QStringLiteral("old"), QDate(year - 1, 2, 1)}});
    // The two counted lines leave 6 + 4 = 10 for order, against 16 + 4 = 20 planned.
    conn().execute(
        QStringLiteral("INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, Quantity, forOrder) "
                       "VALUES (1, 'I1', 16, 6), (1, 'I1', 4, 4), (2, 'I1', 50, 50), "
                       "(3, 'I1', 70, 70)"));
    struct Case {
        const char *location, *item;
        double quantity;
        bool covered;
        const char *plan;
    };
    // Exactly 10 is covered and 10.5 is not. L9 is marked for the consolidated plan, so any amount
    // passes there and the text says CONS in place of a number. An item without a plan has 0,
    // which still covers a request for 0.
    for (const Case &c : QList<Case>{{"L1", "I1", 10, true, "10"},
                                     {"L1", "I1", 10.5, false, "10"},
                                     {"L9", "I1", 1e6, true, "CONS"},
                                     {"L1", "I2", 0, true, "0"},
                                     {"L1", "I2", 0.5, false, "0"}}) {
        SCOPED_TRACE(std::string(c.location) + " " + c.item + " " + std::to_string(c.quantity));
        // Starts with a text no case expects, so a call that fails to write the plan shows up.
        QString plan = QStringLiteral("before");
        EXPECT_EQ(GetPPMPQuantity(conn(), c.quantity, QLatin1String(c.location),
                                  QLatin1String(c.item), plan),
                  c.covered);
        EXPECT_EQ(plan, QLatin1String(c.plan));
    }
}

TEST_F(LookupsTest, CodeListsKeepTheirListAndTagWhenTheTableIsEmpty)
{
    struct Case {
        const char *name, *table;
        // The three fillers have the same signature, so one loop can run them all through this
        // pointer.
        void (*fill)(Connection &, DataCombo &);
        QStringList texts, codes;
    };
    clear({"tbInvPOLevel", "tbInvTerms", "tbInvProcurementMethods"});
    // The rows go in with ID 2 first, so a list in ID order cannot come about by insertion order.
    conn().execute(QStringLiteral("INSERT INTO tbInvPOLevel (ID, POLevel) VALUES (2, 'JO'), "
                                  "(1, 'PO')"));
    // Term 4 has no name. It is still listed, first and with an empty text, while the inactive
    // term is left out.
    conn().execute(QStringLiteral("INSERT INTO tbInvTerms (TermsID, Terms, Status) VALUES "
                                  "(1, '30 DAYS', 'A'), (2, 'COD', 'A'), (3, 'OLD', 'I'), "
                                  "(4, NULL, 'A')"));
    conn().execute(QStringLiteral("INSERT INTO tbInvProcurementMethods (ID, Method, isActive) "
                                  "VALUES (1, 'SHOPPING', 1), (2, 'BIDDING', 1), (3, 'OLD', 0)"));
    const QList<Case> cases{
        {"purchase-order levels by ID", "tbInvPOLevel", LoadPOLevels, {"PO", "JO"}, {"1", "2"}},
        {"active terms by name",
         "tbInvTerms",
         LoadPaymentTerms,
         {"", "30 DAYS", "COD"},
         {"4", "1", "2"}},
        {"active procurement methods by name",
         "tbInvProcurementMethods",
         LoadProcurementMethods,
         {"BIDDING", "SHOPPING"},
         {"2", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataCombo combo;
        c.fill(conn(), combo);
        EXPECT_EQ(shown(combo), c.texts);
        EXPECT_EQ(keys(combo), c.codes);
        EXPECT_EQ(combo.Tag, QStringLiteral("0"));

        // Now the table is emptied and the same combo filled again. With no rows the filler must
        // touch neither the entries nor the Tag, so this marker has to survive.
        combo.Tag = QStringLiteral("kept");
        clear({c.table});
        c.fill(conn(), combo);
        EXPECT_EQ(shown(combo), c.texts);
        EXPECT_EQ(combo.Tag, QStringLiteral("kept"));
    }
}

TEST_F(LookupsTest, PurchaseTypesCarryTheirCodeInTheLastTenCharacters)
{
    clear({"tbInvPUType"});
    conn().execute(QStringLiteral("INSERT INTO tbInvPUType (PU_Id, PU_Name, Active, NeedsPO) "
                                  "VALUES (1, 'REGULAR', 1, 1), (12, 'DONATION', 1, 0), "
                                  "(3, 'RETIRED', 0, 0)"));
    // Both values of isAuto give the same two types here.
    for (const bool isAuto : {false, true}) {
        DataCombo combo;
        // An old Tag must be cleared by the load, and no entry may be chosen.
        combo.Tag = QStringLiteral("old");
        LoadTransType(conn(), combo, isAuto);
        ASSERT_EQ(combo.count(), 2);
        // The entry is read from the right: ten characters hold the code and its padding, so
        // trimming them leaves "12".
        EXPECT_EQ(combo.itemText(1).right(10).trimmed(), QStringLiteral("12"));
        EXPECT_TRUE(combo.itemText(1).startsWith(QStringLiteral("DONATION ")));
        EXPECT_EQ(keys(combo), (QStringList{"1", "12"}));
        EXPECT_EQ(combo.Tag, QString());
        EXPECT_EQ(combo.BoundText(), QString());
    }

    // With no types the old entries go away, unlike the code lists above, which keep theirs.
    clear({"tbInvPUType"});
    DataCombo combo;
    combo.addItem(QStringLiteral("stale"));
    LoadTransType(conn(), combo, false);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(LookupsTest, CardTypesAndClassificationsKeepTheirWholeCode)
{
    clear({"tbPharmaCardType", "tbInvClassification"});
    conn().execute(QStringLiteral("INSERT INTO tbPharmaCardType (CardTypeID, CardTypeName, "
                                  "Status) VALUES (7, 'VETERAN', 'A'), (1234567890, 'EMPLOYEE', "
                                  "NULL), (9, 'OLD', 'I')"));
    DataCombo cards;
    LoadCardTypes(conn(), cards);
    ASSERT_EQ(cards.count(), 2);
    // Loading card types chooses the first entry by name and puts its code in the Tag, so a window
    // opens with a card type already set.
    EXPECT_EQ(cards.currentIndex(), 0);
    EXPECT_TRUE(cards.currentText().startsWith(QStringLiteral("EMPLOYEE ")));
    EXPECT_EQ(cards.Tag, QStringLiteral("1234567890"));
    EXPECT_EQ(PaddedEntryCode(cards.itemText(1)), QStringLiteral("7"));

    // A code of more than three characters used to come back cut to its last three.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, Status, "
        "Starter) VALUES ('ABCD', 'DRUGS', 'A', 1), ('7', 'AIDS', 'A', 0), "
        "('X', 'GONE', 'I', 0)"));
    DataCombo classes;
    LoadItemClass(conn(), classes);
    // DRUGS is the second entry by name but carries the starter mark, so that mark decides the
    // choice and not the position.
    EXPECT_EQ(shown(classes), (QStringList{padded("AIDS", "7"), padded("DRUGS", "ABCD")}));
    EXPECT_EQ(classes.Tag, QStringLiteral("ABCD"));
    EXPECT_EQ(classes.BoundText(), QStringLiteral("ABCD"));
    EXPECT_EQ(PaddedEntryCode(classes.currentText()), QStringLiteral("ABCD"));

    // Without a starter the list is filled as before, but nothing is chosen and the Tag is empty.
    conn().execute(QStringLiteral("UPDATE tbInvClassification SET Starter = 0"));
    DataCombo noStarter;
    LoadItemClass(conn(), noStarter);
    EXPECT_EQ(noStarter.count(), 2);
    EXPECT_EQ(noStarter.Tag, QString());
    EXPECT_EQ(noStarter.currentIndex(), -1);

    // Single blanks between words do not set off a code, so an ordinary name is not mistaken for
    // one.
    EXPECT_EQ(PaddedEntryCode(QStringLiteral("NO CODE HERE")), QString());
}

TEST_F(LookupsTest, ClassificationErrorsAreShownAndTheWindowGoesOn)
{
    // The missing table makes the query fail. The filler must report that in a box and return; an
    // error leaving the call would fail the test.
    conn().execute(QStringLiteral("DROP TABLE tbInvClassification"));
    RecordedMessages boxes;
    DataCombo combo;
    LoadItemClass(conn(), combo);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::None);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Zevororoz"));
    EXPECT_TRUE(
        boxes.shown()[0].text.startsWith(QStringLiteral("Called from: Sub LoadItemClass -")));
    // The prefix is 32 characters long, so a longer text proves that the error's own message
    // follows it.
    EXPECT_GT(boxes.shown()[0].text.size(), 32);
}

TEST_F(LookupsTest, CurrenciesFollowTheHomeCurrency)
{
    clear({"tbInvCurrency"});
    // The home currency is not a row of the table. It is listed with code 0 even when the table is
    // empty.
    DataCombo combo;
    LoadCurrencies(conn(), combo);
    EXPECT_EQ(shown(combo), (QStringList{"Philippine Peso"}));
    EXPECT_EQ(keys(combo), (QStringList{"0"}));

    // The euro goes in first but has ID 2, so it must come last. Rates are shown with two
    // decimals: 52.5 becomes 52.50.
    conn().execute(QStringLiteral("INSERT INTO tbInvCurrency (CurrencyID, Currency, ValueInPeso) "
                                  "VALUES (2, 'EURO', 63.1), (1, 'US DOLLAR', 52.5)"));
    LoadCurrencies(conn(), combo);
    EXPECT_EQ(shown(combo), (QStringList{"Philippine Peso", "US DOLLAR (52.50)", "EURO (63.10)"}));
    EXPECT_EQ(keys(combo), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(combo.Tag, QStringLiteral("0"));

    conn().execute(QStringLiteral("DROP TABLE tbInvCurrency"));
    ScriptedMessages boxes;
    // The box has to be scripted before the load that raises it. No error may leave the call.
    boxes.expect(MsgIcon::Critical, QStringLiteral("Error loading Currency Table..."),
                 QStringLiteral("Zevororoz"));
    LoadCurrencies(conn(), combo);
}

TEST_F(LookupsTest, KitsRoundsAndUsers)
{
    clear({"tbInvKit", "tbinvRounds"});
    DataCombo kits;
    // The Tag starts as "0", the value a filled list gets, so the empty result is seen to clear
    // it.
    kits.Tag = QStringLiteral("0");
    LoadKits(conn(), kits);
    EXPECT_EQ(kits.count(), 0);
    EXPECT_EQ(kits.Tag, QString());
    conn().execute(QStringLiteral("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES "
                                  "('2', 'DELIVERY SET', NULL), ('1', 'CIRCUMCISION SET', 'A'), "
                                  "('3', 'OLD SET', 'I')"));
    LoadKits(conn(), kits);
    EXPECT_EQ(shown(kits), (QStringList{"CIRCUMCISION SET", "DELIVERY SET"}));
    EXPECT_EQ(keys(kits), (QStringList{"1", "2"}));
    EXPECT_EQ(kits.Tag, QStringLiteral("0"));

    DataCombo rounds;
    // Rounds behave differently from kits: an empty table keeps the old entries, a filled one
    // replaces them, and the Tag stays as it was in both cases.
    rounds.Tag = QStringLiteral("chosen");
    rounds.addItem(QStringLiteral("previous"));
    LoadRounds(conn(), rounds);
    EXPECT_EQ(shown(rounds), (QStringList{"previous"}));
    // Status 1 and a missing status are shown, 0 is not. EVENING precedes MORNING because the list
    // goes by name.
    conn().execute(QStringLiteral("INSERT INTO tbinvRounds (RoundID, RoundDescription, Status) "
                                  "VALUES ('1', 'MORNING', '1'), ('2', 'EVENING', NULL), "
                                  "('3', 'NIGHT', '0')"));
    LoadRounds(conn(), rounds);
    EXPECT_EQ(shown(rounds), (QStringList{"EVENING", "MORNING"}));
    EXPECT_EQ(keys(rounds), (QStringList{"2", "1"}));
    EXPECT_EQ(rounds.Tag, QStringLiteral("chosen"));

    conn().execute(
        QStringLiteral("INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, EmployeeName) VALUES "
                       "('Q1', 'QUIXOTE, ANA'), ('Q2', 'QUINTO, JOSE'), ('Q3', 'Z''UIRK, LEE')"));
    struct Case {
        const char *search;
        QStringList ids;
    };
    // The search ignores case and outer blanks. QUI finds Q2 before Q1, since QUINTO sorts before
    // QUIXOTE. Underscore and percent sign are taken as plain characters: as wildcards they would
    // match names here, but they find nobody.
    for (const Case &c : QList<Case>{{"  quix ", {"Q1"}},
                                     {"QUI", {"Q2", "Q1"}},
                                     // Apostrophes aside on both sides.
                                     {"Z'U", {"Q3"}},
                                     {"ZUI", {"Q3"}},
                                     {"Q'UIN", {"Q2"}},
                                     {"_UI", {}},
                                     {"%", {}},
                                     {"NOBODY", {}}}) {
        SCOPED_TRACE(c.search);
        const std::optional<Recordset> users = LoadUsers(conn(), QString::fromUtf8(c.search));
        // No match is reported as an absent recordset, not as one without rows, so callers must
        // test it before reading.
        if (c.ids.isEmpty()) {
            EXPECT_FALSE(users.has_value());
            continue;
        }
        ASSERT_TRUE(users.has_value());
        EXPECT_EQ(users->fields().mid(0, 2), (QStringList{"Employee #", "Name"}));
        QStringList ids;
        for (Recordset r = *users; !r.isEOF(); r.MoveNext())
            ids << r.text(QStringLiteral("Employee #"));
        EXPECT_EQ(ids, c.ids);
    }
}

namespace
{

// Adds stock card entries and the monthly average to the lookup fixture, with the stock, order and
// requisition tables emptied so that just a test's own rows enter the figures.
class StockFiguresTest : public LookupsTest
{
protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        clear({"tbInvStockCard", "tbInvent", "tbInvMaster", "tbInvPOHeader", "tbInvPODetails",
               "tbInvRIVHeader", "tbInvRIVDetails"});
    }
    // Writes one movement at location L1. The kind goes into SummaryCode, by which the procedures
    // tell movements apart.
    void card(const char *item, const char *kind, const QDateTime &when, double quantity)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                      "SummaryCode, Quantity) VALUES ('L1', :item, :when, :kind, "
                                      ":qty)"),
                       {{QStringLiteral("item"), QLatin1String(item)},
                        {QStringLiteral("when"), when},
                        {QStringLiteral("kind"), QLatin1String(kind)},
                        {QStringLiteral("qty"), quantity}});
    }
    // Calls the procedure for item I1, location L1 and kind WD. The arguments go in by position,
    // so their order matters; the dates may be texts or date values.
    double averageConsumption(const QVariant &start, const QVariant &end)
    {
        Command cmd(conn(), QStringLiteral("sp_Inv_AverageConsumptionPerMonth"));
        cmd.setPositional(
            {QStringLiteral("I1"), QStringLiteral("L1"), QStringLiteral("WD"), start, end});
        const Recordset rs = cmd.Execute();
        return rs.number(QStringLiteral("AverageConsumption"));
    }
};

} // namespace

TEST_F(StockFiguresTest, AverageConsumptionCountsOneMovementKindPerCalendarMonth)
{
    // For January to March the entries give 30 + 60 + 30 = 120 over three months, so 40. The one
    // at 23:00 on March 31 belongs to the period, the one at midnight on April 1 does not. The
    // entries of 500 differ in kind or item and must stay out.
    card("I1", "WD", QDateTime(QDate(2026, 1, 10), QTime(9, 0)), 30);
    card("I1", "WD", QDateTime(QDate(2026, 2, 5), QTime(9, 0)), 60);
    card("I1", "WD", QDateTime(QDate(2026, 3, 31), QTime(23, 0)), 30);
    card("I1", "WD", QDateTime(QDate(2026, 4, 1), QTime(0, 0)), 100);
    card("I1", "PH", QDateTime(QDate(2026, 1, 10), QTime(9, 0)), 500);
    card("I2", "WD", QDateTime(QDate(2026, 1, 10), QTime(9, 0)), 500);

    EXPECT_DOUBLE_EQ(averageConsumption(QStringLiteral("01/01/2026"), QStringLiteral("03/31/2026")),
                     40);
    EXPECT_DOUBLE_EQ(averageConsumption(QDate(2026, 2, 1), QDate(2026, 2, 28)), 60);
    // A period that ends before it starts gives 0 and no error.
    EXPECT_DOUBLE_EQ(averageConsumption(QStringLiteral("03/31/2026"), QStringLiteral("01/01/2026")),
                     0);
    // Month 31 does not exist, so the text is refused before any figure is worked out.
    EXPECT_THROW(averageConsumption(QStringLiteral("31/31/2026"), QStringLiteral("01/01/2026")),
                 DbError);
}

TEST_F(StockFiguresTest, ForOrderRowsCarryTheReorderFigures)
{
    // The reorder formulas' own figures: AMC 10, LT 2, SSLMonths 1, BOH 5, IT 3.
    conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET POMonthsToDeliver = 2, SSL = 1"));
    // I1 is the complete item, I2 lacks both ledger code and supplier, and I3 has status 1, which
    // keeps it out of the lists.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, GLCode, Packing, SupplierID, ItemStatus) "
        "VALUES ('I1', 'AMOXICILLIN', 'G1', 3, 'S1', 0), ('I2', 'BANDAGE', NULL, 0, NULL, 0), "
        "('I3', 'RETIRED', 'G1', 1, 'S1', 1)"));
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvent (LocationID, ItemID, OnHand, isFloor, Floor, isCeiling, Ceiling) "
        "VALUES ('L1', 'I1', 5, 0, 0, 0, 0), ('L1', 'I2', -4, 1, 50, 0, 0), "
        "('L1', 'I3', 1, 0, 0, 0, 0)"));
    // Today is March 14, 2026, so the months counted are December to February, the three full
    // months before the current one.
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    const QDate firstOfMonth(2026, 3, 1);
    // Two months back from March 1 and three days on gives January 4, inside the counted months.
    const QDateTime inWindow(firstOfMonth.addMonths(-2).addDays(3), QTime(10, 0));
    // WD 20 and PH 12 add up and PC 2 is taken off: 30 over three months gives the AMC of 10.
    // Adding the 2 would give 34 and miss that figure.
    card("I1", "WD", inWindow, 20);
    card("I1", "PH", inWindow, 12);
    card("I1", "PC", inWindow, 2);
    card("I1", "WD", QDateTime(firstOfMonth, QTime(8, 0)), 900); // this month: not yet counted
    const qint64 po = conn().insertReturningKey(
        QStringLiteral("INSERT INTO tbInvPOHeader (PONumber, LocationID, isPosted, OrderStatus) "
                       "VALUES ('PO-1', 'L1', 1, 'B')"),
        {}, QStringLiteral("RecordNumber"));
    // One of the three packs ordered is still to come, at 3 pieces a pack, which makes the IT of
    // 3.
    conn().execute(QStringLiteral("INSERT INTO tbInvPODetails (RecordNumber, ItemID, Quantity, "
                                  "QuantityRecv, Packing) VALUES (:po, 'I1', 3, 2, 3)"),
                   {{QStringLiteral("po"), po}});
    // Requisition 5 asks for I2. It supplies the PR columns of that row and is the one left out
    // further down.
    conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, "
                                  "LocationID) VALUES (5, 'PR-5', :d, 'L1')"),
                   {{QStringLiteral("d"), inWindow}});
    conn().execute(QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty) "
                                  "VALUES (5, 'I2', 7)"));

    // Runs a procedure by name with its arguments in order and hands back the rows.
    const auto run = [this](const QString &procedure, const QVariantList &args) {
        Command cmd(conn(), procedure);
        cmd.setPositional(args);
        return cmd.Execute();
    };

    Recordset list = run(QStringLiteral("sp_Inv_ListForOrder_By_GLCode"), {QStringLiteral("L1")});
    // Two of the three items, since I3 is retired.
    ASSERT_EQ(list.RecordCount(), 2);
    // BANDAGE comes before AMOXICILLIN because rows without a ledger code are listed first, not
    // because of the name.
    EXPECT_EQ(list.text(QStringLiteral("Item Name")), QStringLiteral("BANDAGE"));
    EXPECT_EQ(list.integer(QStringLiteral("WithGLCode")), 0);
    EXPECT_EQ(list.text(QStringLiteral("PR #")), QStringLiteral("PR-5"));
    EXPECT_DOUBLE_EQ(list.number(QStringLiteral("PR Qty")), 7);
    // Stock below zero is shown as it is and not raised to 0.
    EXPECT_DOUBLE_EQ(list.number(QStringLiteral("BOH")), -4);
    EXPECT_DOUBLE_EQ(list.number(QStringLiteral("Floor")), 50); // the manual floor
    list.MoveNext();
    struct Figure {
        const char *column;
        double value;
    };
    for (const Figure &f : QList<Figure>{{"AMC", 10},
                                         {"BOH", 5},
                                         {"IT", 3},
                                         {"LT", 2},
                                         {"SSLMonths", 1},
                                         {"SSL", 10},
                                         {"Floor", 20},
                                         {"Ceiling", 30},
                                         {"Packing", 3},
                                         {"WithGLCode", 1}}) {
        SCOPED_TRACE(f.column);
        EXPECT_DOUBLE_EQ(list.number(QLatin1String(f.column)), f.value);
    }
    EXPECT_EQ(list.text(QStringLiteral("GLCode")), QStringLiteral("G1"));
    // The window runs from December 1, 2025 to February 28, 2026, which is why the 900 issued in
    // March does not enter the AMC.
    EXPECT_EQ(list.date(QStringLiteral("StartDate")), firstOfMonth.addMonths(-3));
    EXPECT_EQ(list.date(QStringLiteral("EndDate")), firstOfMonth.addDays(-1));

    // A requisition's own items are left out; the supplier list keeps to the supplier.
    EXPECT_EQ(run(QStringLiteral("sp_Inv_ListForOrder_By_GLCode"), {QStringLiteral("L1"), 5})
                  .RecordCount(),
              1);
    Recordset bySupplier = run(QStringLiteral("sp_Inv_ListForOrder_By_GLCodePerSupplier"),
                               {QStringLiteral("L1"), QStringLiteral("S1")});
    ASSERT_EQ(bySupplier.RecordCount(), 1);
    EXPECT_EQ(bySupplier.text(QStringLiteral("ItemID")), QStringLiteral("I1"));
    // An empty supplier is a real choice: it gives the items that have none, here I2.
    EXPECT_EQ(run(QStringLiteral("sp_Inv_ListForOrder_By_GLCodePerSupplier"),
                  {QStringLiteral("L1"), QString()})
                  .text(QStringLiteral("ItemID")),
              QStringLiteral("I2"));

    // The item is found whatever the case of its code. In this procedure the GLCode column holds
    // the item's own ID, I1, where the list above had G1.
    Recordset one = run(QStringLiteral("sp_Inv_ListForOrder_By_GLCode_Specific"),
                        {QStringLiteral("L1"), QStringLiteral("i1")});
    ASSERT_EQ(one.RecordCount(), 1);
    EXPECT_EQ(one.text(QStringLiteral("GLCode")), QStringLiteral("I1"));
    EXPECT_DOUBLE_EQ(one.number(QStringLiteral("AMC")), 10);
    // Asking for a retired item by its code does not bring it back.
    EXPECT_EQ(run(QStringLiteral("sp_Inv_ListForOrder_By_GLCode_Specific"),
                  {QStringLiteral("L1"), QStringLiteral("I3")})
                  .RecordCount(),
              0);

    // Here the caller sets the period. January and February hold the same 30 pieces, but divided
    // by two months they give 15 instead of 10.
    Recordset period = run(QStringLiteral("sp_Inv_Item_ForOrder"),
                           {QStringLiteral("I1"), QStringLiteral("L1"),
                            firstOfMonth.addMonths(-2).toString(QStringLiteral("MM/dd/yyyy")),
                            firstOfMonth.addDays(-1).toString(QStringLiteral("MM/dd/yyyy"))});
    ASSERT_EQ(period.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(period.number(QStringLiteral("AMC")), 15);
}
