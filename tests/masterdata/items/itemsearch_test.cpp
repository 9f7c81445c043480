#include "core/handover.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"

namespace
{

// The item lookup as the record sees it: its load matches the search text against a code
// list; shown, it hands back `choice` (empty for a closed lookup).
class FakeItemLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString LocationName MEMBER LocationName)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
public:
    Q_INVOKABLE void Form_Load()
    {
        ++loads;
        handOver().LookupResult = QVariant();
        seenLocation = LocationID + LocationName;
        QStringList hits;
        for (const QString &code : codes) {
            if (code.startsWith(SearchString))
                hits << code;
        }
        blnExactMatch = hits.size() == 1;
        if (blnExactMatch)
            SearchString = hits.first();
    }
    QString SearchString;
    QString LocationID = QStringLiteral("stale");
    QString LocationName = QStringLiteral("stale");
    bool blnExactMatch = false;

    static inline QStringList codes;
    static inline QString choice;
    static inline int loads = 0;
    static inline int shows = 0;
    static inline QString seenLocation;
};

class ItemSearchTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::add(QStringLiteral("frmItemLookup"), [] { return new FakeItemLookup; });
        FakeItemLookup::codes = {QStringLiteral("3"), QStringLiteral("40"), QStringLiteral("41")};
        FakeItemLookup::loads = FakeItemLookup::shows = 0;
        ModalRunner::setHandler([](QDialog &dlg) {
            ++FakeItemLookup::shows;
            handOver().LookupResult = FakeItemLookup::choice;
            dlg.done(FakeItemLookup::choice.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
            return dlg.result();
        });
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
};

} // namespace

// One item matching is taken without showing the lookup; otherwise the user's choice is
// loaded, and a lookup closed without a choice leaves the record as it was.
TEST_F(ItemSearchTest, SearchItem)
{
    clsItemMaster item;
    item.ActiveConnection = &conn();

    EXPECT_TRUE(item.SearchItem(QStringLiteral("3")));
    EXPECT_EQ(item.ItemID, "3");
    EXPECT_EQ(item.ItemName, "CEFUROXIME 750MG VIAL");
    EXPECT_EQ(FakeItemLookup::shows, 0);
    // The whole item master is searched, not a location's items.
    EXPECT_TRUE(FakeItemLookup::seenLocation.isEmpty());

    FakeItemLookup::choice = QStringLiteral("4");
    EXPECT_TRUE(item.SearchItem(QStringLiteral("4")));
    EXPECT_EQ(FakeItemLookup::shows, 1);
    EXPECT_EQ(item.ItemID, "4");

    FakeItemLookup::choice.clear();
    EXPECT_FALSE(item.SearchItem(QStringLiteral("CEF")));
    EXPECT_EQ(FakeItemLookup::shows, 2);
    EXPECT_EQ(item.ItemID, "4");
    EXPECT_EQ(item.ItemName, "CEFTRIAXONE 1G VIAL");

    // A choice that no longer loads is no item.
    FakeItemLookup::choice = QStringLiteral("999999");
    EXPECT_FALSE(item.SearchItem(QStringLiteral("9")));
    EXPECT_EQ(FakeItemLookup::loads, 4);
}

#include "itemsearch_test.moc"
