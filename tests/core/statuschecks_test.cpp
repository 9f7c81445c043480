/*
 * Checks lookups that tell whether a document number may still be used, whether a plan is posted,
 * how an order number is stored and how much of an item was received or returned. The fixture
 * empties the document tables, each test inserts a few rows whose status and location differ, and
 * the functions are then called on the same connection. Switches and the client name also steer
 * some results, so tests set them before the calls that depend on them.
 */
#include "core/hospital.h"
#include "core/statuschecks.h"
#include "support/corefixtures.h"

namespace
{

class StatusChecksTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, as it provides the connection on which the tables
        // are cleared. Emptying them makes the rows a test inserts the only ones its results can
        // come from.
        CoreDataTest::SetUp();
        clear({"tbInvRRHeader", "tbInvRRDetails", "tbInvRRDumpDetails", "tbInvWithdrawHeader",
               "tbInvAPPHeader", "tbInvPOHeader"});
    }
};

} // namespace

TEST_F(StatusChecksTest, AnInvoiceNumberIsFreeInProcessOrUsed)
{
    // Status P marks a posted record and NULL a saved one. INV-1 has one of each, INV-2 is posted
    // at L2 only, and INV-3 is posted under PU_ID 2.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, SupplierID, TransNum, "
        "PU_ID, Status) VALUES "
        "(1, 'PU', 'L1', 'S1', 'INV-1', 1, 'P'), (2, 'PU', 'L1', 'S1', 'INV-1', 1, NULL), "
        "(3, 'PU', 'L2', 'S1', 'INV-2', 1, 'P'), (4, 'PU', 'L1', 'S1', 'INV-3', 2, 'P')"));
    struct Case {
        const char *doc, *supplier;
        qint16 type;
        const char *location;
        // Expected results: 0 when no record matches, 1 when a matching record is still unposted,
        // 2 when the matches are posted. INV-1 has records 1 (P) and 2 (NULL), so it gives 1;
        // INV-2 has record 3 (P) alone, so it gives 2.
        int anyLocation, byLocation;
    };
    const QList<Case> cases{
        {"INV-1", "S1", 1, "L1", 1, 1}, // one posted, one saved
        {"INV-2", "S1", 1, "L2", 2, 2},
        {"INV-2", "S1", 1, "L1", 2, 0}, // only the location-bound check looks at the location
        {"INV-3", "S1", 1, "L1", 0, 0}, // another purchase type
        {"INV-3", "S1", 2, "L1", 2, 2},
        {"INV-2", "S2", 1, "L2", 0, 0},
        {"INV-9", "S1", 1, "L1", 0, 0},
        {"", "S1", 1, "L1", 0, 0},
    };
    setSwitch("94", true);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.doc) + " " + c.location);
        EXPECT_EQ(PurchaseRecordStatus(conn(), QLatin1String(c.doc), QLatin1String(c.supplier),
                                       c.type, QLatin1String(c.location)),
                  c.anyLocation);
        EXPECT_EQ(PurchaseRecordStatusByLocation(conn(), QLatin1String(c.doc),
                                                 QLatin1String(c.supplier), c.type,
                                                 QLatin1String(c.location)),
                  c.byLocation);
    }

    // Switch 94 governs only the check without a location. With it off, the posted INV-2 counts as
    // free there and gives 0, while the location-bound check still gives 2.
    setSwitch("94", false);
    EXPECT_EQ(
        PurchaseRecordStatus(conn(), QStringLiteral("INV-2"), QStringLiteral("S1"), 1, QString()),
        0);
    EXPECT_EQ(PurchaseRecordStatusByLocation(conn(), QStringLiteral("INV-2"), QStringLiteral("S1"),
                                             1, QStringLiteral("L2")),
              2);
}

TEST_F(StatusChecksTest, OpenTransfersAndPostedPlans)
{
    conn().execute(
        QStringLiteral("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, Status) VALUES "
                       "(1, 'WD-1', 'P'), (2, 'WD-1', NULL), (3, 'WD-2', 'P'), (4, 'WD-3', 'F')"));
    // True means that no open transfer holds the number. WD-1 is held by record 2, whose status is
    // NULL, although record 1 is posted; P and F both count as closed, and an unknown or empty
    // number is free.
    for (const auto &[doc, free] : QList<QPair<const char *, bool>>{
             {"WD-1", false}, {"WD-2", true}, {"WD-3", true}, {"WD-9", true}, {"", true}}) {
        SCOPED_TRACE(doc);
        EXPECT_EQ(WithdrawalStatus(conn(), QLatin1String(doc)), free);
    }

    conn().execute(QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, Status) VALUES "
                                  "(1, 'P'), (2, 'p'), (3, NULL)"));
    EXPECT_TRUE(IsAPPPosted(conn(), 1));
    EXPECT_FALSE(IsAPPPosted(conn(), 2)); // only a capital P is posted
    EXPECT_FALSE(IsAPPPosted(conn(), 3));
    // Plan 4 has no row, and a missing plan counts as not posted.
    EXPECT_FALSE(IsAPPPosted(conn(), 4));
}

TEST_F(StatusChecksTest, ATypedOrderNumberComesBackAsStored)
{
    conn().execute(
        QStringLiteral("INSERT INTO tbInvPOHeader (PONumber, LocationID) VALUES ('PO-A1', 'L1')"));
    // The search ignores case and the answer is the stored spelling. An order that is not found
    // comes back as it was typed, so the result alone does not tell a caller that the order
    // exists.
    EXPECT_EQ(POExists(conn(), QStringLiteral("po-a1")), QStringLiteral("PO-A1"));
    EXPECT_EQ(POExists(conn(), QStringLiteral("PO-9")), QStringLiteral("PO-9"));
    EXPECT_EQ(POExists(conn(), QString()), QString());
}

TEST_F(StatusChecksTest, QuantitiesAlreadyReceivedOrReturned)
{
    // A posted receipt of two lines of I1 (5 packs of 10 and 2 loose pieces), a saved one that
    // does not count yet, a posted correction of one pack and a posted return of 3 packs.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, SupplierID, "
        "TransNum, PONumber, Status, CorrectionEntry) VALUES "
        "(10, 'RR-10', 'PU', 'L1', 'S1', 'INV-10', 'PO-1', 'P', 0), "
        "(11, 'New', 'PU', 'L1', 'S1', 'INV-10', 'PO-1', NULL, 0), "
        "(12, 'RR-10', 'PU', 'L1', 'S1', 'INV-10', 'PO-1', 'P', 1), "
        "(13, 'RS-1', 'RS', 'L1', 'S1', 'CM-1', NULL, 'P', 0)"));
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, Packing, POSequenceNumber, "
        "PONumber) VALUES (10, 'I1', 5, 10, 7, 'PO-1'), (10, 'I1', 2, 0, 8, 'PO-1'), "
        "(11, 'I1', 100, 10, 7, 'PO-1'), (12, 'I1', -1, 10, 7, 'PO-1'), "
        "(13, 'I1', 3, 10, NULL, NULL)"));
    // These lines are still being received and have no posted header. They count only when switch
    // 238 is on and the order passed in po has such lines.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRRDumpDetails (ItemID, Quantity, PONumber, LocationID, Validate) "
        "VALUES ('I1', 4, 'PO-1', 'L1', 'X')"));

    struct Case {
        const char *name, *client;
        bool switch238;
        const char *item, *doc, *location, *kind;
        qint16 mode;
        qint32 sequence;
        const char *rr, *po;
        double expected;
    };
    const QList<Case> cases{
        // In the lines' own units, the unit a correction's quantity box takes.
        {"received on posted reports", "DEMO", false, "I1", "INV-10", "L1", "PU", 1, 0, "", "", 6},
        {"one receiving report", "DEMO", false, "I1", "INV-10", "L1", "PU", 1, 0, "RR-10", "", 6},
        {"an open report counts nothing", "DEMO", false, "I1", "INV-10", "L1", "PU", 1, 0, "New",
         "", 0},
        {"another location", "DEMO", false, "I1", "INV-10", "L2", "PU", 1, 0, "", "", 0},
        {"returned against a credit memo", "DEMO", false, "I1", "CM-1", "L1", "RS", 1, 0, "", "",
         3},
        {"received against the order", "DEMO", false, "I1", "PO-1", "L1", "PU", 2, 0, "", "", 6},
        {"VOMZ: by order line", "VOMZ", true, "I1", "PO-1", "L1", "PU", 2, 7, "", "PO-1", 4},
        {"VOMZ: the other line", "VOMZ", false, "I1", "PO-1", "L1", "PU", 2, 8, "", "", 2},
        {"switch 238: the lines being received", "DEMO", true, "I1", "PO-1", "L1", "PU", 2, 0,
         "RR-10", "PO-1", 4},
        {"switch 238 without such lines", "DEMO", true, "I1", "PO-1", "L1", "PU", 2, 0, "", "PO-2",
         6},
        {"nothing received", "DEMO", false, "I2", "PO-1", "L1", "PU", 2, 0, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both settings are shared state that the function reads by itself, so they are set anew
        // for each case and cannot carry over from the one before.
        hospital().ClientName = QLatin1String(c.client);
        setSwitch("238", c.switch238);
        EXPECT_DOUBLE_EQ(
            GetQuantityPurchasedOrOrdered(conn(), QLatin1String(c.item), QLatin1String(c.doc),
                                          QLatin1String(c.location), QLatin1String(c.kind), c.mode,
                                          c.sequence, QLatin1String(c.rr), QLatin1String(c.po)),
            c.expected);
    }
}
