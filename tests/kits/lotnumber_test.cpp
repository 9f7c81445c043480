#include "kits/clslotnumber.h"
#include "kits/kitsfixture.h"

// A lot number is known when a received line carries it.
TEST_F(KitsTest, LotNumberIsFoundAmongReceivedLines)
{
    conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, LotNumber) "
                                  "VALUES (1, '902', 'Lot-A7')"));
    clsLotNumber lot;
    lot.setActiveConnection(&conn());
    EXPECT_EQ(lot.Code(), QString());
    EXPECT_TRUE(lot.LoadLotNumber(QStringLiteral("  lot-a7 ")));
    EXPECT_EQ(lot.Code(), u"Lot-A7");
    // The one held reads nothing: it answers true without a connection.
    lot.setActiveConnection(nullptr);
    EXPECT_TRUE(lot.LoadLotNumber(QStringLiteral("Lot-A7")));
    EXPECT_TRUE(lot.LoadLotNumber(QString()));
    EXPECT_EQ(lot.Code(), QString());
    EXPECT_THROW(lot.LoadLotNumber(QStringLiteral("X")), AppError);
    lot.setActiveConnection(&conn());
    EXPECT_FALSE(lot.LoadLotNumber(QStringLiteral("LOT-B")));
    EXPECT_EQ(lot.Code(), QString());
    // Picked through the code lookup: one match is taken unseen.
    EXPECT_TRUE(lot.SearchLotNumber(QStringLiteral("A7")));
    EXPECT_EQ(lot.Code(), u"Lot-A7");
}
