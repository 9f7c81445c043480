#include "core/handover.h"
#include "core/hospital.h"
#include "core/session.h"
#include "masterdata/locations/clslocation.h"
#include "masterdata/locations/clssupplier.h"
#include "masterdata/locations/locationsave.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"
#include "support/secondsession.h"

#include <QDialog>

#include <functional>
#include <memory>

using Locations::LocationEntry;
using Locations::locationRefusal;
using Locations::saveLocation;

namespace
{

class LocationRecordsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        clear({"tbInvent", "tbInvUserLocation", "tbInvLocation", "tbInvSupplier", "tbInvUserLog"});
    }
    void addLocation(const QString &code, const QString &name)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status, "
                                      "isWarehouse, isDispensingArea) VALUES (:c, :n, 'A', 1, 1)"),
                       {{"c", code}, {"n", name}});
    }
    QVariant stored(const QString &sql, const Params &p = {}) { return conn().scalar(sql, p); }
    QStringList logLines()
    {
        QStringList out;
        Recordset rs =
            conn().query(QStringLiteral("SELECT Remarks FROM tbInvUserLog ORDER BY LogID"));
        for (; !rs.isEOF(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    }
    LocationEntry entry(const QString &name)
    {
        LocationEntry e;
        e.description = name;
        return e;
    }
};

} // namespace

// A supplier typed O'Brien is stored without the apostrophe, one stored before keeps it; the
// list's search and the supplier lookup find both whether or not the typed text holds one.
TEST_F(LocationRecordsTest, SupplierSearchesLeaveApostrophesAside)
{
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
                   "('1', 'OBRIEN PHARMA', 'A'), ('2', 'O''Brien Medical', 'A'), "
                   "('3', 'BRIENZ SUPPLY', 'A')");
    const struct {
        const char *typed;
        QStringList found;
    } cases[] = {
        {"o'brien", {"1", "2"}}, {"obrien", {"1", "2"}},   {"'brien", {"1", "2", "3"}},
        {"O'BRIEN M", {"2"}},    {"o''brien", {"1", "2"}}, {"o_brien", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CodeListFilter filter;
        filter.search = QString::fromUtf8(c.typed);
        filter.contains = true;
        filter.byName = false;
        QStringList codes;
        for (Recordset rs = listSuppliers(conn(), filter); !rs.isEOF(); rs.MoveNext())
            codes << rs.text(QStringLiteral("Code"));
        EXPECT_EQ(codes, c.found);
    }
}

// New codes are the highest whole number plus one, compared as numbers; a placeholder code is
// saved as a new row and the record then holds the code written.
TEST_F(LocationRecordsTest, LocationNumbering)
{
    clsLocation first;
    first.Code = QStringLiteral("New");
    first.Description = QStringLiteral("FIRST");
    first.Update(conn());
    EXPECT_EQ(first.Code, "1");

    addLocation("2", "TWO");
    addLocation("10", "TEN");
    clsLocation next;
    next.Code = QStringLiteral("New");
    next.Description = QStringLiteral("NEXT");
    next.Update(conn());
    EXPECT_EQ(next.Code, "11");

    next.Description = QStringLiteral("RENAMED");
    next.Update(conn());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbInvLocation").toInt(), 4);
    EXPECT_EQ(stored("SELECT Location FROM tbInvLocation WHERE LocationID = '11'").toString(),
              "RENAMED");
}

// The two kind flags keep the stored meaning every location list reads: 0 means yes.
TEST_F(LocationRecordsTest, InvertedFlagsRoundTrip)
{
    struct Case {
        bool warehouse, dispensing;
        int storedWarehouse, storedDispensing;
    };
    for (const Case c :
         {Case{true, false, 0, 1}, Case{false, true, 1, 0}, Case{true, true, 0, 0}}) {
        clsLocation rec;
        rec.Code = QStringLiteral("New");
        rec.Description = QStringLiteral("L%1%2").arg(c.warehouse).arg(c.dispensing);
        rec.IsWareHouse = c.warehouse;
        rec.IsDispensingArea = c.dispensing;
        rec.Update(conn());
        const Params key{{"c", rec.Code}};
        EXPECT_EQ(
            stored("SELECT isWarehouse FROM tbInvLocation WHERE LocationID = :c", key).toInt(),
            c.storedWarehouse);
        EXPECT_EQ(
            stored("SELECT isDispensingArea FROM tbInvLocation WHERE LocationID = :c", key).toInt(),
            c.storedDispensing);
        clsLocation back;
        ASSERT_TRUE(back.LoadLocation(rec.Code, conn()));
        EXPECT_EQ(back.IsWareHouse, c.warehouse);
        EXPECT_EQ(back.IsDispensingArea, c.dispensing);
    }
    // A missing value is neither.
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location) VALUES ('90', 'NULLS')");
    clsLocation nulls;
    ASSERT_TRUE(nulls.LoadLocation("90", conn()));
    EXPECT_FALSE(nulls.IsWareHouse);
    EXPECT_FALSE(nulls.IsDispensingArea);
    EXPECT_EQ(nulls.Status, "A");
}

// A code with no row leaves nothing of the location loaded before.
TEST_F(LocationRecordsTest, FailedLocationLoadResetsEveryMember)
{
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                   "isDispensingArea, RRPrefix, MarkUp, UseListCost, PRPrefix, DivisionID) "
                   "VALUES ('5', 'FIVE', 'I', 1, 1, 'RX', 12.5, 1, 'PR', '3')");
    clsLocation rec;
    ASSERT_TRUE(rec.LoadLocation("5", conn()));
    EXPECT_EQ(rec.MarkUp, 12.5);
    EXPECT_FALSE(rec.LoadLocation("6", conn()));
    EXPECT_TRUE(rec.Code.isEmpty());
    EXPECT_EQ(rec.Status, "A");
    EXPECT_TRUE(rec.IsWareHouse);
    EXPECT_TRUE(rec.RRPrefix.isEmpty());
    EXPECT_TRUE(rec.PRPrefix.isEmpty());
    EXPECT_TRUE(rec.DivID.isEmpty());
    EXPECT_EQ(rec.MarkUp, 0);
    EXPECT_FALSE(rec.UseListCost);
}

// A new location: its row with the columns the record leaves alone, the creator's right to it,
// and the log lines in their exact words; an edit logs the "Edited" line.
TEST_F(LocationRecordsTest, LocationSaveWritesEverythingAndLogs)
{
    addLocation("3", "THREE");
    LocationEntry e = entry(QStringLiteral("WARD A "));
    e.warehouse = true;
    e.transferOfSupply = true;
    e.locationTypeId = QStringLiteral("2");
    e.businessTypeId = QStringLiteral("7");
    e.markUp = 15;
    const QString code = saveLocation(conn(), e, false, false);
    EXPECT_EQ(code, "4");
    const Params key{{"c", code}};
    EXPECT_EQ(stored("SELECT ZevororozType FROM tbInvLocation WHERE LocationID = :c", key), "C");
    EXPECT_EQ(stored("SELECT LocationTypeID FROM tbInvLocation WHERE LocationID = :c", key), "2");
    EXPECT_EQ(stored("SELECT BusinessTypeID FROM tbInvLocation WHERE LocationID = :c", key), "7");
    EXPECT_EQ(stored("SELECT MarkUp FROM tbInvLocation WHERE LocationID = :c", key).toDouble(), 15);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbInvUserLocation WHERE UserID = :u AND LocationID = :c",
                     {{"u", session().employeeCode()}, {"c", code}})
                  .toInt(),
              1);

    e.code = code;
    saveLocation(conn(), e, false, false);
    EXPECT_EQ(logLines(),
              (QStringList{"Added Location in Location Table. Location Name :  WARD A ",
                           "Edited Location in Location Table. Location Name :   WARD A"}));
}

TEST_F(LocationRecordsTest, DuplicateAndEmptyNames)
{
    addLocation("1", "Pharmacy");
    LocationEntry e = entry(QStringLiteral(" PHARMACY "));
    EXPECT_EQ(locationRefusal(conn(), e), "Location exists.");
    e.code = QStringLiteral("1");
    EXPECT_EQ(locationRefusal(conn(), e), "");
    EXPECT_EQ(locationRefusal(conn(), entry(QStringLiteral("  "))), "Invalid description.");
    EXPECT_EQ(supplierNameRefusal(conn(), QStringLiteral(" "), false), "Invalid Supplier Name...");
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) "
                   "VALUES ('1', 'Acme', 'I')");
    EXPECT_EQ(supplierNameRefusal(conn(), QStringLiteral(" ACME"), true),
              "Supplier Already Exists");
    EXPECT_EQ(supplierNameRefusal(conn(), QStringLiteral(" ACME"), false), "");
}

// Boxes the window did not show keep what is stored.
TEST_F(LocationRecordsTest, HiddenBoxesKeepStoredValues)
{
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                   "isDispensingArea, UseListCost, isPharmaceutical, isVATABLE, CeilingDays, "
                   "FloorDays, LTDay, isPharmaPrice) "
                   "VALUES ('8', 'EIGHT', 'A', 0, 1, 1, 1, 1, 30, 10, 5, 1)");
    LocationEntry e = entry(QStringLiteral("EIGHT"));
    e.code = QStringLiteral("8");
    saveLocation(conn(), e, false, false);
    clsLocation rec;
    ASSERT_TRUE(rec.LoadLocation("8", conn()));
    EXPECT_TRUE(rec.UseListCost);
    EXPECT_TRUE(rec.isPharmaceutical);
    EXPECT_TRUE(rec.isVATABLE);
    EXPECT_TRUE(rec.PharmaPrice);
    EXPECT_EQ(rec.CeilingDays, 30);
    EXPECT_EQ(rec.FloorDays, 10);
    EXPECT_EQ(rec.LTDays, 5);

    e.showsListCost = e.showsDays = true;
    saveLocation(conn(), e, false, false);
    ASSERT_TRUE(rec.LoadLocation("8", conn()));
    EXPECT_FALSE(rec.UseListCost);
    EXPECT_EQ(rec.CeilingDays, 0);
    EXPECT_TRUE(rec.isPharmaceutical);
}

// The location's selling prices are the cost raised by each mark-up, rounded up.
TEST_F(LocationRecordsTest, LocationPriceUpdate)
{
    addLocation("1", "ONE");
    conn().execute("DELETE FROM tbInvMaster WHERE ItemID = 'ZZ1'");
    conn().execute("INSERT INTO tbInvMaster (ItemID, ListCost) VALUES ('ZZ1', 20)");
    conn().execute("INSERT INTO tbInvent (LocationID, ItemID, AverageCost, Markup_In, Markup_Out) "
                   "VALUES ('1', 'ZZ1', 10, 15, 20)");
    const auto prices = [&] {
        return std::pair(
            stored("SELECT SellingPriceIn FROM tbInvent WHERE ItemID = 'ZZ1'").toDouble(),
            stored("SELECT SellingPriceOut FROM tbInvent WHERE ItemID = 'ZZ1'").toDouble());
    };
    LocationEntry e = entry(QStringLiteral("ONE"));
    e.code = QStringLiteral("1");
    saveLocation(conn(), e, true, false);
    EXPECT_EQ(prices(), std::pair(12.0, 12.0));
    saveLocation(conn(), e, true, true);
    EXPECT_EQ(prices(), std::pair(23.0, 24.0));
}

// A save that fails after the location row was written leaves nothing behind.
TEST_F(LocationRecordsTest, FailedSaveChangesNothing)
{
    addLocation("1", "ONE");
    // The creator's row for the next code exists already: its insert fails after the row.
    conn().execute("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES (:u, '2')",
                   {{"u", session().employeeCode()}});
    EXPECT_ANY_THROW(saveLocation(conn(), entry(QStringLiteral("TWO")), false, false));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbInvLocation").toInt(), 1);
    EXPECT_TRUE(logLines().isEmpty());
}

// Supplier codes go on past 9999; the "Added" line is written with the insert, and a failed
// insert leaves no line.
TEST_F(LocationRecordsTest, SupplierNumberingAndLog)
{
    clsSupplier s;
    s.ActiveConnection = &conn();
    s.SupplierName = QStringLiteral("FIRST");
    EXPECT_EQ(saveSupplier(s, true), "1");
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('9999', 'BIG')");
    clsSupplier next;
    next.ActiveConnection = &conn();
    next.SupplierName = QStringLiteral(" NEXT ");
    next.SSL = 1.5;
    EXPECT_EQ(saveSupplier(next, true), "10000");
    EXPECT_EQ(stored("SELECT SSL FROM tbInvSupplier WHERE SupplierID = '10000'").toDouble(), 1.5);
    EXPECT_EQ(logLines().mid(2),
              (QStringList{"Added Supplier in Supplier Table. Supplier Name : NEXT",
                           "Edited Supplier in Supplier Table. Supplier Name : NEXT"}));
}

// Two workstations adding a location, or a supplier, at the same moment: the second waits for
// the first's saving transaction and takes the code after its code.
TEST_F(LocationRecordsTest, TwoWorkstationsGetDifferentCodes)
{
    addLocation("7", "SEVEN");
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('7', 'SEVEN')");
    using Save = std::function<QString(Connection &, const QString &)>;
    const struct {
        const char *table;
        Save save;
    } cases[] = {
        {"tbInvLocation",
         [](Connection &c, const QString &name) {
             clsLocation r;
             r.Code = QStringLiteral("New");
             r.Description = name;
             r.Update(c);
             return r.Code;
         }},
        {"tbInvSupplier",
         [](Connection &c, const QString &name) {
             clsSupplier r;
             r.ActiveConnection = &c;
             r.SupplierName = name;
             r.Update();
             return r.SupplierID;
         }},
    };
    for (const auto &c : cases) {
        conn().BeginTrans();
        EXPECT_EQ(c.save(conn(), QStringLiteral("FIRST")), "8") << c.table;
        QString second, error;
        // The other workstation reaches its save while this one still holds its new row.
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &c2) {
                try {
                    second = c.save(c2, QStringLiteral("SECOND"));
                } catch (const AppError &e) {
                    error = e.text();
                }
            },
            [&] { conn().CommitTrans(); });
        EXPECT_EQ(error, QString()) << c.table;
        EXPECT_EQ(second, "9") << c.table;
    }
}

// A client whose window hides the delivery days and remarks keeps them on an edit.
TEST_F(LocationRecordsTest, SupplierHiddenColumnsKept)
{
    hospital().ClientName = QStringLiteral("OTHER");
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, DTDay, Remarks) "
                   "VALUES ('4', 'KEEP', 12, 'call first')");
    clsSupplier s;
    s.ActiveConnection = &conn();
    ASSERT_TRUE(s.LoadSupplier("4"));
    s.TelNum = QStringLiteral("555");
    saveSupplier(s, false);
    EXPECT_EQ(stored("SELECT DTDay FROM tbInvSupplier WHERE SupplierID = '4'").toDouble(), 12);
    EXPECT_EQ(stored("SELECT Remarks FROM tbInvSupplier WHERE SupplierID = '4'"), "call first");
    EXPECT_EQ(stored("SELECT TelNum FROM tbInvSupplier WHERE SupplierID = '4'"), "555");

    // A code no row has empties the record.
    EXPECT_FALSE(s.LoadSupplier("77"));
    EXPECT_TRUE(s.SupplierName.isEmpty());
    EXPECT_EQ(s.DTDay, 0);
    EXPECT_TRUE(s.Remarks.isEmpty());
}

// A new supplier whose name another workstation saved after the window's checks is refused
// inside the save, with nothing written.
TEST_F(LocationRecordsTest, SupplierNameTakenMeanwhile)
{
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('4', 'KEEP')");
    clsSupplier s;
    s.ActiveConnection = &conn();
    s.SupplierName = QStringLiteral("keep ");
    EXPECT_EQ(saveSupplier(s, true), QString());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM tbInvSupplier").toInt(), 1);
    EXPECT_TRUE(logLines().isEmpty());
}

// A supplier's payment terms follow its terms code.
TEST_F(LocationRecordsTest, SupplierTerms)
{
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, TermsID) "
                   "VALUES ('4', 'TERMS', 3)");
    clsSupplier s;
    s.ActiveConnection = &conn();
    ASSERT_TRUE(s.LoadSupplier("4"));
    EXPECT_EQ(s.Terms().Code, 3);
    EXPECT_EQ(s.Terms().Description, "30 DAYS");
    s.TermsID = 5;
    EXPECT_EQ(s.Terms().Description, "90 DAYS");
    s.TermsID = 0;
    EXPECT_EQ(s.Terms().Code, 0);
    EXPECT_TRUE(s.Terms().Description.isEmpty());

    // A window that only shows a supplier need not hand the record a connection.
    clsSupplier shown;
    ASSERT_TRUE(shown.LoadSupplier("4"));
    EXPECT_EQ(shown.SupplierName, "TERMS");
    EXPECT_EQ(shown.Terms().Description, "30 DAYS");

    // Without terms a new supplier stores 0, one saved over none.
    const auto storedTerms = [&](const QString &code) {
        return conn().scalar("SELECT TermsID FROM tbInvSupplier WHERE SupplierID = :c",
                             {{QStringLiteral("c"), code}});
    };
    clsSupplier fresh;
    fresh.ActiveConnection = &conn();
    fresh.SupplierName = QStringLiteral("NO TERMS");
    ASSERT_TRUE(fresh.Update());
    EXPECT_FALSE(storedTerms(fresh.SupplierID).isNull());
    EXPECT_EQ(storedTerms(fresh.SupplierID).toInt(), 0);
    s.TermsID = 0;
    ASSERT_TRUE(s.Update());
    EXPECT_TRUE(storedTerms("4").isNull());
}

namespace
{

// The code lookup as the item master gives it: an exact match picks supplier 2.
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
        blnExactMatch = SearchString == QLatin1String("ACME");
        if (blnExactMatch)
            SearchString = QStringLiteral("2");
    }
    QString SearchString;
    int LookupType = 0;
    bool blnExactMatch = false;
    static inline QList<int> types;
};

} // namespace

// Other windows pick a supplier through the lookup: an exact match loads it; a cancelled pick
// leaves the record as it was.
TEST_F(LocationRecordsTest, SupplierSearchPicksThroughTheLookup)
{
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('2', 'ACME')");
    WindowRegistry::add(QStringLiteral("frmLookup"), [] { return new FakeLookup; });
    ModalRunner::setHandler([](QDialog &) { return 0; });
    clsSupplier s;
    s.ActiveConnection = &conn();
    EXPECT_TRUE(s.SearchSupplier(QStringLiteral("ACME")));
    EXPECT_EQ(s.SupplierID, "2");
    EXPECT_FALSE(s.SearchSupplier(QStringLiteral("AC")));
    EXPECT_EQ(s.SupplierName, "ACME");
    EXPECT_EQ(FakeLookup::types, (QList<int>{1, 1}));
    ModalRunner::setHandler({});
    WindowRegistry::reset();
}

#include "locationrecords_test.moc"
