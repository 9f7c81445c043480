/*
 * Seeds stock rows for two items and checks which locations the window reports as still holding
 * one. The fixture writes the rows and hands the window its connection; each call to withStocks
 * then fills the grid, which listed() flattens into comparable text. The return value tells
 * whether a location qualified, and switch 99 decides whether the question is asked at all.
 */
#include "masterdata/itemwindow/frmremainingstocks.h"
#include "platform/controls/flexgrid.h"
#include "support/corefixtures.h"

// Stays in the global namespace, where googletest's argument-dependent lookup for QStringList can
// find it.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(", ")).toStdString();
}

namespace
{

// The locations still holding an item, as the item master and the location entry ask before
// making it inactive.
class RemainingStocksTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        clear({"tbInvent"});
        conn().execute(QStringLiteral(
            "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
            "('1', 'X1', 0, 5), ('2', 'X1', NULL, 3), ('3', 'X1', 1, 9), ('4', 'X1', 0, 0), "
            "('5', 'X1', 0, -2), ('ZZ', 'X1', 0, 7), ('1', 'O''B', 0, 1)"));
        w.setActiveConnection(&conn());
    }
    QStringList listed()
    {
        QStringList out;
        // Row 0 holds the headings, so reading starts at 1.
        for (int r = 1; r < w.fgGrid->Rows(); ++r)
            out << w.fgGrid->TextMatrix(r, 1) + QLatin1Char('|') + w.fgGrid->TextMatrix(r, 2) +
                       QLatin1Char('|') + w.fgGrid->TextMatrix(r, 3);
        // Sorting keeps the expectation independent of the grid's row order.
        out.sort();
        return out;
    }
    frmRemainingStocks w;
};

TEST_F(RemainingStocksTest, ListsActiveLocationsWithStock)
{
    setSwitch("99", false);
    EXPECT_FALSE(w.withStocks(QStringLiteral("X1"), QStringLiteral("%")));
    setSwitch("99", true);
    ASSERT_TRUE(w.withStocks(QStringLiteral("X1"), QStringLiteral("%")));
    // An empty status counts as active; a location row that is missing leaves the name empty.
    EXPECT_EQ(listed(),
              (QStringList{"1|CENTRAL SUPPLY WAREHOUSE|5", "2|MAIN PHARMACY|3", "ZZ||7"}));
    EXPECT_EQ(w.fgGrid->TextMatrix(0, 1), QStringLiteral("Location ID"));
    EXPECT_EQ(w.fgGrid->TextMatrix(0, 3), QStringLiteral("On Hand"));
    ASSERT_TRUE(w.withStocks(QStringLiteral("X1"), QStringLiteral("2")));
    EXPECT_EQ(listed(), (QStringList{"2|MAIN PHARMACY|3"}));
    // Location 3 holds 9 but its status is 1, so nothing qualifies.
    EXPECT_FALSE(w.withStocks(QStringLiteral("X1"), QStringLiteral("3")));
    EXPECT_TRUE(w.withStocks(QStringLiteral("O'B"), QStringLiteral("%")));
}

} // namespace
