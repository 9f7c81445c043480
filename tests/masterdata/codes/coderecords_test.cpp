#include "core/handover.h"
#include "masterdata/codes/clsantibioticclass.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/codes/codetables.h"
#include "platform/forms/windowregistry.h"
#include "printers.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/secondsession.h"

#include <QDialog>

namespace
{

QStringList column(Recordset rs, int col = 0)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out << rs.value(col).toString();
    return out;
}

class CodeRecordsTest : public CoreDataTest
{
protected:
    void addCategory(const QString &code, const QString &name, const QVariant &status = "A")
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvCategory (CategoryID, Category, Active) "
                                      "VALUES (:c, :n, :s)"),
                       {{"c", code}, {"n", name}, {"s", status}});
    }
    QString stored(const QString &sql) { return conn().scalar(sql).toString(); }
};

} // namespace

// A new row takes the highest whole-number code plus one, whatever else the table holds, and
// the record keeps that code so a second save updates the row.
TEST_F(CodeRecordsTest, NewRowsTakeTheNextWholeNumber)
{
    const struct {
        const char *name;
        QStringList codes;
        QString expected;
    } textCases[] = {
        {"empty table", {}, "1"},
        {"gaps stay free", {"1", "2", "12"}, "13"},
        {"lettered codes are passed over", {"1", "A", "X9", "12", "12B"}, "13"},
        {"only lettered codes", {"A", "B"}, "1"},
        {"beyond 32767", {"40000"}, "40001"},
        {"beyond 32-bit", {"99999999999"}, "100000000000"},
    };
    for (const auto &c : textCases) {
        clear({"tbInvCategory"});
        for (const QString &code : c.codes)
            addCategory(code, QStringLiteral("ROW ") + code);
        clsCategory category;
        category.setActiveConnection(&conn());
        category.Code = QStringLiteral("0");
        category.Description = QStringLiteral("NEW ONE");
        category.Status = QStringLiteral("A");
        ASSERT_TRUE(category.Update()) << c.name;
        EXPECT_EQ(category.Code, c.expected) << c.name;
        EXPECT_EQ(stored(QStringLiteral("SELECT Category FROM tbInvCategory WHERE CategoryID = '") +
                         c.expected + QLatin1Char('\'')),
                  QStringLiteral("NEW ONE"))
            << c.name;

        category.Description = QStringLiteral("RENAMED");
        ASSERT_TRUE(category.Update()) << c.name;
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvCategory")).toInt(),
                  c.codes.size() + 1)
            << c.name;
    }

    // Integer codes likewise.
    clear({"tbInvUnitOfMeasure"});
    clsUnitOfMeasure unit;
    unit.setActiveConnection(&conn());
    unit.Description = QStringLiteral("PIECE");
    ASSERT_TRUE(unit.Update());
    EXPECT_EQ(unit.Code, 1);
    conn().execute(QStringLiteral("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure, "
                                  "Status) VALUES (40000, 'BIG', 'A')"));
    clsUnitOfMeasure next;
    next.setActiveConnection(&conn());
    next.Description = QStringLiteral("BOX");
    ASSERT_TRUE(next.Update());
    EXPECT_EQ(next.Code, 40001);
}

// Classifications number "New" or a blank code past codes that are not numbers, and keep any
// other code as typed, letter case included.
TEST_F(CodeRecordsTest, ClassificationsKeepTypedCodesAndNumberNewOnes)
{
    clear({"tbInvMaster", "tbInvClassification"});
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) VALUES "
        "('12', 'TWELVE'), ('ABC', 'LETTERS')"));
    const struct {
        QString code;
        QString expected;
    } cases[] = {{"New", "13"}, {" ", "14"}, {"new", "new"}, {"NEW", "NEW"}};
    for (const auto &c : cases) {
        clsItemClass item;
        item.setActiveConnection(&conn());
        item.Code = c.code;
        item.Description = QStringLiteral("CLASS ") + c.code;
        item.Status = QStringLiteral("A");
        item.ClassType = QStringLiteral("D");
        item.StockType = false;
        ASSERT_TRUE(item.Update());
        EXPECT_EQ(item.Code, c.expected);
        clsItemClass read;
        ASSERT_TRUE(read.LoadItemClass(c.expected));
        EXPECT_EQ(read.Description, QStringLiteral("CLASS ") + c.code);
        EXPECT_EQ(read.ClassType, QStringLiteral("D"));
        EXPECT_FALSE(read.StockType);
    }
}

// Two workstations saving a new row at the same moment: the second waits for the first's
// numbering and takes the code after it.
TEST_F(CodeRecordsTest, ConcurrentSavesGetDifferentCodes)
{
    clear({"tbInvCategory"});
    addCategory(QStringLiteral("7"), QStringLiteral("SEVEN"));

    conn().BeginTrans();
    clsCategory first;
    first.setActiveConnection(&conn());
    first.Code = QStringLiteral("0");
    first.Description = QStringLiteral("FIRST");
    first.Status = QStringLiteral("A");
    ASSERT_TRUE(first.Update());
    EXPECT_EQ(first.Code, QStringLiteral("8"));

    QString secondCode;
    // The other workstation reaches its save while this one still holds its new row.
    whileHeldElsewhere(
        db.setting(),
        [&](Connection &c) {
            clsCategory second;
            second.setActiveConnection(&c);
            second.Code = QStringLiteral("0");
            second.Description = QStringLiteral("SECOND");
            second.Status = QStringLiteral("A");
            second.Update();
            secondCode = second.Code;
        },
        [&] { conn().CommitTrans(); });

    EXPECT_EQ(secondCode, QStringLiteral("9"));
    EXPECT_EQ(column(conn().query(QStringLiteral(
                  "SELECT Category FROM tbInvCategory ORDER BY LENGTH(CategoryID), CategoryID"))),
              (QStringList{"SEVEN", "FIRST", "SECOND"}));
}

// The maintenance lists: active or retired rows, names beginning with what was typed (taken
// literally, quotes and wildcards included), by name or by code.
TEST_F(CodeRecordsTest, ListsFilterByStatusAndNamePrefix)
{
    clear({"tbInvCategory"});
    addCategory("1", "PENICILLIN");
    addCategory("2", "PEN%ILS");
    addCategory("10", "O'BRIEN'S");
    addCategory("3", "PENNY", "I");
    addCategory("4", "PEN_X", QVariant());
    addCategory("X1", "ZETA");
    addCategory("5", "PEN\\Y");

    const struct {
        CodeListFilter filter;
        QStringList codes;
    } cases[] = {
        {{}, {"10", "2", "5", "4", "1", "X1"}},
        {{.inactive = true}, {"3"}},
        {{.search = "pen"}, {"2", "5", "4", "1"}},
        {{.search = " PEN%"}, {"2"}},
        {{.search = "PEN_"}, {"4"}},
        {{.search = "pen\\"}, {"5"}},
        {{.search = "o'b"}, {"10"}},
        {{.search = "pen", .inactive = true}, {"3"}},
        {{.search = "NI", .contains = true}, {"1"}},
        {{.byName = false}, {"1", "2", "4", "5", "10", "X1"}},
    };
    for (const auto &c : cases) {
        const Recordset rs = listCodes(conn(), CodeTables::Category, c.filter);
        EXPECT_EQ(column(rs), c.codes) << c.filter.search.toStdString() << c.filter.inactive;
    }
    const Recordset rs = listCodes(conn(), CodeTables::Category, {.search = "PEN_"});
    EXPECT_EQ(rs.fields(), (QStringList{"Code", "Description", "Status"}));
    EXPECT_EQ(rs.text("Status"), QStringLiteral("Active")); // no status reads active

    // Codes kept as text and listed as stored: 10 before 2.
    clear({"tbInvDivision"});
    conn().execute(QStringLiteral("INSERT INTO tbInvDivision (DivisionID, DivisionName) VALUES "
                                  "('1', 'A'), ('2', 'B'), ('10', 'C')"));
    EXPECT_EQ(column(listCodes(conn(), CodeTables::Division, {.byName = false})),
              (QStringList{"1", "10", "2"}));
}

// A load finds the row, resets the record when there is none, takes the code it holds as
// loaded and a zero code as no code; a failure resets it and keeps the database's own text.
TEST_F(CodeRecordsTest, LoadsResetOnNothingAndOnFailure)
{
    clsCategory category;
    category.setActiveConnection(&conn());
    ASSERT_TRUE(category.load(QStringLiteral("2")));
    EXPECT_EQ(category.Description, QStringLiteral("MEDICAL-SURGICAL SUPPLIES"));
    EXPECT_EQ(category.Status, QStringLiteral("A"));

    // The code held is not read again.
    conn().execute(QStringLiteral("UPDATE tbInvCategory SET Category = 'CHANGED' "
                                  "WHERE CategoryID = '2'"));
    ASSERT_TRUE(category.load(QStringLiteral("2")));
    EXPECT_EQ(category.Description, QStringLiteral("MEDICAL-SURGICAL SUPPLIES"));

    EXPECT_FALSE(category.load(QStringLiteral("99")));
    EXPECT_EQ(category.Code, QString());
    EXPECT_EQ(category.Description, QString());

    ASSERT_TRUE(category.load(QStringLiteral("1")));
    EXPECT_TRUE(category.load(QStringLiteral("0")));
    EXPECT_EQ(category.Description, QString());

    ASSERT_TRUE(category.load(QStringLiteral("1")));
    conn().execute(QStringLiteral("DROP TABLE tbInvCategory"));
    try {
        category.load(QStringLiteral("3"));
        ADD_FAILURE() << "the load did not raise";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::ClassErrorNumber);
        EXPECT_EQ(e.source(), QStringLiteral("clsCategory:Load Method"));
        EXPECT_TRUE(e.text().contains(QStringLiteral("tbinvcategory"), Qt::CaseInsensitive))
            << e.text().toStdString();
    }
    EXPECT_EQ(category.Code, QString());
    EXPECT_EQ(category.Description, QString());
}

// The members that depart from the family: a unit not found is reset entirely, divisions and
// classifications read a missing status as active, payment terms load by code or name.
TEST_F(CodeRecordsTest, MembersOwnLoadRules)
{
    clsUnitOfMeasure unit;
    ASSERT_TRUE(unit.LoadUOM(3));
    EXPECT_EQ(unit.Description, QStringLiteral("BOX"));
    EXPECT_FALSE(unit.LoadUOM(77));
    EXPECT_EQ(unit.Code, 0);
    EXPECT_EQ(unit.Description, QString());

    conn().execute(QStringLiteral("UPDATE tbInvDivision SET Status = NULL WHERE DivisionID = '3'"));
    clsDivision division;
    EXPECT_EQ(division.Status, QStringLiteral("A"));
    division.setActiveConnection(&conn());
    ASSERT_TRUE(division.LoadDivision(QStringLiteral("3")));
    EXPECT_EQ(division.Status, QStringLiteral("A"));
    EXPECT_FALSE(division.LoadDivision(QStringLiteral("33")));
    EXPECT_EQ(division.Status, QStringLiteral("A"));
    EXPECT_EQ(division.IsWareHouse, 1);

    conn().execute(QStringLiteral(
        "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName) "
        "VALUES ('9', 'BARE')"));
    clsItemClass item;
    EXPECT_FALSE(item.LoadItemClass(QStringLiteral("  ")));
    ASSERT_TRUE(item.LoadItemClass(QStringLiteral("9")));
    EXPECT_EQ(item.Status, QStringLiteral("A"));
    EXPECT_EQ(item.ClassType, QStringLiteral("N"));
    EXPECT_TRUE(item.StockType); // no flag: a non-stock class

    clsTerms terms;
    terms.setActiveConnection(&conn());
    ASSERT_TRUE(terms.LoadTerms(77, QStringLiteral(" 30 DAYS ")));
    EXPECT_EQ(terms.Code, 3);
    EXPECT_EQ(terms.NumberOfDays, 30);
    EXPECT_TRUE(terms.LoadTerms(0, QStringLiteral("COD")));
    EXPECT_EQ(terms.Description, QString());
    EXPECT_FALSE(terms.LoadTerms(77, QStringLiteral("NONE")));
}

// A classification that cannot be read says why through the shared error box and answers false
// with the record reset.
TEST_F(CodeRecordsTest, ClassificationLoadFailureIsShownAndResets)
{
    clsItemClass item;
    ASSERT_TRUE(item.LoadItemClass(QStringLiteral("1")));
    // The view that values stock reads the master; PostgreSQL keeps a table a view reads.
    conn().execute(QStringLiteral("DROP VIEW vwInvStockCost"));
    conn().execute(QStringLiteral("DROP TABLE tbInvMaster"));
    conn().execute(QStringLiteral("DROP TABLE tbInvClassification"));
    RecordedMessages boxes;
    EXPECT_FALSE(item.LoadItemClass(QStringLiteral("2")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("An error has occured. Please contact IT Personnel for assistance.")));
    EXPECT_TRUE(
        boxes.shown()[0].text.contains(QStringLiteral("tbinvclassification"), Qt::CaseInsensitive));
    EXPECT_EQ(item.Code, QString());
    EXPECT_EQ(item.Description, QString());
}

// The return policy is read and written only while switch 108 is on.
TEST_F(CodeRecordsTest, AntibioticReturnPolicyFollowsSwitch108)
{
    clsAntibioticClass cls;
    setSwitch("108", false);
    ASSERT_TRUE(cls.getAntibioticClassDetails(QStringLiteral("2"), conn()));
    EXPECT_FALSE(cls.WithReturnPolicy);
    cls.Description = QStringLiteral("CEPHALOSPORINS 2");
    cls.Update(conn());
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT WithReturnPolicy FROM tbInvAntibioticClass "
                                         "WHERE AntibioticClassID = '2'"))
                  .toInt(),
              1);

    setSwitch("108", true);
    clsAntibioticClass on;
    ASSERT_TRUE(on.getAntibioticClassDetails(QStringLiteral("2"), conn()));
    EXPECT_TRUE(on.WithReturnPolicy);
    EXPECT_EQ(on.ReturnDays, 7);
    on.Code = QStringLiteral("0");
    on.Description = QStringLiteral("CARBAPENEMS");
    on.Status = QStringLiteral("A");
    on.ReturnDays = 3;
    on.Update(conn());
    EXPECT_EQ(on.Code, QStringLiteral("6"));
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT ReturnDays FROM tbInvAntibioticClass "
                                         "WHERE AntibioticClassID = '6'"))
                  .toDouble(),
              3);
}

namespace
{

// The item master's code lookup as the record classes see it: an exact match, or a pick.
class FakeLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(int LookupType MEMBER LookupType)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
public:
    Q_INVOKABLE void Form_Load()
    {
        handOver().LookupResult.clear();
        types << LookupType;
        blnExactMatch = SearchString == exact;
        if (blnExactMatch)
            SearchString = QStringLiteral("2");
    }
    QString SearchString;
    int LookupType = 0;
    bool blnExactMatch = false;
    static inline QString exact;
    static inline QVariant picked;
    static inline QList<int> types;
    static inline int shown = 0;
};

} // namespace

// A search whose text matches one row loads it without a dialog; otherwise the user picks, and a
// cancelled pick leaves the record as it was.
TEST_F(CodeRecordsTest, SearchesPickThroughTheCodeLookup)
{
    WindowRegistry::add(QStringLiteral("frmLookup"), [] { return new FakeLookup; });
    ModalRunner::setHandler([](QDialog &) {
        ++FakeLookup::shown;
        handOver().LookupResult = FakeLookup::picked;
        return 0;
    });
    FakeLookup::exact = QStringLiteral("BOT");
    clsUnitOfMeasure unit;
    EXPECT_TRUE(unit.SearchUOM(QStringLiteral("BOT")));
    EXPECT_EQ(unit.Description, QStringLiteral("BOTTLE"));
    EXPECT_EQ(FakeLookup::shown, 0);

    FakeLookup::picked = QVariant();
    EXPECT_FALSE(unit.SearchUOM(QStringLiteral("B")));
    EXPECT_EQ(unit.Description, QStringLiteral("BOTTLE"));
    EXPECT_EQ(FakeLookup::shown, 1);

    clsTerms terms;
    terms.setActiveConnection(&conn());
    FakeLookup::picked = QStringLiteral("4");
    EXPECT_TRUE(terms.SearchTerms(QStringLiteral("DAYS")));
    EXPECT_EQ(terms.Description, QStringLiteral("60 DAYS"));
    EXPECT_EQ(FakeLookup::types, (QList<int>{3, 3, 2}));
    ModalRunner::setHandler({});
    WindowRegistry::reset();
}

#include "coderecords_test.moc"
