#include "masterdata/itemlocation/itemlocationqueries.h"
#include "platform/db/connection.h"
#include "support/apostrophenames.h"
#include "support/corefixtures.h"

namespace
{

class LocationListTest : public CoreDataTest
{
};

} // namespace

// The location's list finds an item by the beginning of its name or brand, or of its supplier's
// name, whether the typed text or the stored name holds an apostrophe.
TEST_F(LocationListTest, NameSearchesTakeApostrophesAside)
{
    using namespace apostrophenames;
    // Items 1 and 2 of the main warehouse, of suppliers 1 and 2; no other name begins "OB".
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '3' WHERE SupplierID IN "
                                  "('1', '2') AND ItemID NOT IN ('1', '2')"));
    for (const auto &[id, name] : {std::pair{"1", kWith}, std::pair{"2", kWithout}}) {
        const Params p{{QStringLiteral("n"), name}, {QStringLiteral("i"), QLatin1String(id)}};
        conn().execute(
            QStringLiteral(
                "UPDATE tbInvMaster SET ItemName = :n, SupplierID = :i WHERE ItemID = :i"),
            p);
        conn().execute(
            QStringLiteral("UPDATE tbInvSupplier SET SupplierName = :n WHERE SupplierID = :i"), p);
    }
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.typed);
        for (const int sorting : {1, 2}) {
            LocationListFilter f;
            f.locationId = QStringLiteral("1");
            f.searchText = QLatin1String(c.typed);
            f.sorting = sorting;
            QStringList names;
            for (Recordset rs = ItemLocation::locationItemList(conn(), f); !rs.isEOF();
                 rs.MoveNext())
                names << rs.text(sorting == 1 ? QStringLiteral("Product Name")
                                              : QStringLiteral("Supplier"));
            EXPECT_EQ(names, expected(c)) << "sorting " << sorting;
        }
    }
    // A brand is found so too.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET ItemName = 'GAUZE', BrandName = :n "
                                  "WHERE ItemID = '1'"),
                   {{QStringLiteral("n"), kWith}});
    LocationListFilter f;
    f.locationId = QStringLiteral("1");
    f.searchText = QStringLiteral("obrien g");
    const Recordset rs = ItemLocation::locationItemList(conn(), f);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Code")), QStringLiteral("1"));
}

// The cabinet lines are found by their name's beginning so too.
TEST_F(LocationListTest, CabinetLinesTakeApostrophesAside)
{
    using namespace apostrophenames;
    conn().execute(QStringLiteral("INSERT INTO tbInvCabinet_Line (Code, CabinetLineName, Status) "
                                  "VALUES ('L1', :with, 'A'), ('L2', :without, 'A')"),
                   {{QStringLiteral("with"), kWith}, {QStringLiteral("without"), kWithout}});
    for (const Case &c : kCases) {
        QStringList names;
        for (Recordset rs = ItemLocation::activeCabinetLines(conn(), QLatin1String(c.typed));
             !rs.isEOF(); rs.MoveNext())
            names << rs.text(QStringLiteral("CabinetLineName"));
        EXPECT_EQ(names, expected(c)) << c.typed;
    }
}
