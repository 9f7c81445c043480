#include "core/hospital.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/items/clsgeneric.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/clskit.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/clock.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"

namespace
{

const QDateTime kNow(QDate(2026, 11, 20), QTime(9, 30));

class ItemRecordTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        Clock::setFixed(kNow);
        hospital().ClientName.clear();
        hospital().InvSwitches.load(conn());
    }
    void TearDown() override
    {
        Clock::setFixed({});
        CoreDataTest::TearDown();
    }
    void addItem(const QString &code, const QString &name = QStringLiteral("ITEM"))
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES (:c, :n)"),
                       {{QStringLiteral("c"), code}, {QStringLiteral("n"), name}});
    }
    QVariant stored(const QString &column, const QString &item)
    {
        return conn().scalar(
            QStringLiteral("SELECT %1 FROM tbInvMaster WHERE ItemID = :id").arg(column),
            {{QStringLiteral("id"), item}});
    }
    // A record on the test's connection.
    std::unique_ptr<clsItemMaster> record()
    {
        auto item = std::make_unique<clsItemMaster>();
        item->ActiveConnection = &conn();
        return item;
    }
};

} // namespace

// The next code is the highest whole number once the letters "P" are gone; codes that are not
// whole numbers (a lettered one, one too long for a number) are passed over, never in the way.
TEST_F(ItemRecordTest, Numbering)
{
    struct Case {
        const char *name;
        QStringList codes;
        const char *next;
    };
    const Case cases[] = {
        {"empty table", {}, "1"},
        {"P codes compare as numbers", {"P0009", "12", "150"}, "151"},
        {"lower-case p too", {"p0200", "12"}, "201"},
        {"lettered code passed over", {"A10", "12", "B999"}, "13"},
        {"only lettered codes", {"A10", "X"}, "1"},
        {"code too long for a number", {"1234567890123456789012", "40"}, "41"},
        {"past five digits", {"99999"}, "100000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clear({"tbInvMaster"});
        for (const QString &code : c.codes)
            addItem(code);
        EXPECT_EQ(clsItemMaster::nextItemCode(conn()), QLatin1String(c.next));
    }

    // A lettered code in the table no longer stops a new item's save.
    clear({"tbInvMaster"});
    addItem("A10");
    addItem("7");
    auto item = record();
    item->ItemID = QStringLiteral("New");
    item->ItemName = QStringLiteral("GAUZE");
    EXPECT_TRUE(item->Save());
    EXPECT_EQ(item->ItemID, "8");
    EXPECT_EQ(stored("ItemName", "8").toString(), "GAUZE");
}

TEST_F(ItemRecordTest, NewRecordStartValues)
{
    clsItemMaster item;
    EXPECT_EQ(item.EndorseMedicine, "X");
    EXPECT_EQ(item.ExpiryDate, kNow.date());
    EXPECT_TRUE(item.ItemID.isEmpty());
    EXPECT_TRUE(item.ContractDate.isEmpty());
    EXPECT_EQ(item.ListCost, 0);
    EXPECT_EQ(item.AverageCost, 0);
    EXPECT_EQ(item.Packing, 0);
    EXPECT_FALSE(item.WithTransactions);
}

// NULL columns load the defaults the windows rely on; three values are cut to five decimals,
// the others load as stored; VA and HMO mark-ups count only with their flag.
TEST_F(ItemRecordTest, LoadDefaultsAndDecimalCuts)
{
    clear({"tbInvStockCard", "tbInvent", "tbInvMaster"});
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, ListCost, MarkupIn, MarkupOut, DownTime, "
        "AverageCost, isVA, VAMarkUpIn, VAMarkUpOut, isHMO, HMOMarkUpIn, HMOMarkUpOut) VALUES "
        "('77', 'SYRUP', 12.3456789, 33.333336, 0.123454, 12.3456789, 1.23456, 0, 5, 6, 1, 7, "
        "8)"));
    auto item = record();
    ASSERT_TRUE(item->loadItem("77"));
    EXPECT_EQ(item->ItemID, "77");
    EXPECT_EQ(item->ItemName, "SYRUP");
    EXPECT_DOUBLE_EQ(item->ListCost, 12.34568);
    EXPECT_DOUBLE_EQ(item->MarkupIn, 33.33334);
    EXPECT_DOUBLE_EQ(item->MarkupOut, 0.12345);
    EXPECT_DOUBLE_EQ(item->DownTime, 12.3456789);
    EXPECT_DOUBLE_EQ(item->AverageCost, 1.23456);
    EXPECT_EQ(item->VAMarkUpIn, 0);
    EXPECT_EQ(item->VAMarkUpOut, 0);
    EXPECT_EQ(item->HMOMarkUpIn, 7);
    EXPECT_EQ(item->HMOMarkUpOut, 8);

    EXPECT_EQ(item->Barcode, "0");
    EXPECT_EQ(item->OldItemID, "0");
    EXPECT_EQ(item->MDRPDrugPrice, "0");
    EXPECT_EQ(item->EndorseMedicine, "X");
    EXPECT_EQ(item->ContractDate, "  /  /    ");
    EXPECT_EQ(item->ExpiryDate, kNow.date());
    EXPECT_TRUE(item->ItemDesc.isEmpty());
    EXPECT_EQ(item->Packing, 0);
    EXPECT_FALSE(item->SeniorCitizenDiscount);
    // The placeholder codes of a NULL kit and prescription kind stand for none.
    EXPECT_TRUE(item->KitType().Code.isEmpty());
    EXPECT_TRUE(item->Prescription().Code.isEmpty());
}

// Loading another item, or a code with no row, leaves nothing of the item loaded before: not
// its texts and flags, and not its reference objects, which load again for the new item.
TEST_F(ItemRecordTest, ReusedRecordKeepsNothingOfThePreviousItem)
{
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '3', ManufacturerID = "
                                  "'1', ItemCategory = '1' WHERE ItemID = '4'"));
    auto item = record();
    ASSERT_TRUE(item->loadItem("1"));
    EXPECT_EQ(item->Supplier().SupplierID, "1");
    EXPECT_EQ(item->Generic().GenericName, "PARACETAMOL");
    EXPECT_EQ(item->Generic().Classification, "ANALGESICS AND ANTIPYRETICS");
    EXPECT_EQ(item->UnitOfMeasure().Code, 4);
    EXPECT_EQ(item->GLCode, "1-104-01");
    EXPECT_TRUE(item->WithLotNumber);

    ASSERT_TRUE(item->loadItem("4"));
    EXPECT_EQ(item->ItemName, "CEFTRIAXONE 1G VIAL");
    EXPECT_EQ(item->Supplier().SupplierID, "3");
    EXPECT_EQ(item->Generic().GenericName, "CEFTRIAXONE");
    EXPECT_EQ(item->UnitOfMeasure().Code, 7);

    EXPECT_FALSE(item->loadItem("NOSUCH"));
    EXPECT_TRUE(item->ItemID.isEmpty());
    EXPECT_TRUE(item->ItemName.isEmpty());
    EXPECT_TRUE(item->BrandName.isEmpty());
    EXPECT_TRUE(item->GLCode.isEmpty());
    EXPECT_TRUE(item->Indication.isEmpty());
    EXPECT_FALSE(item->WithLotNumber);
    EXPECT_EQ(item->EndorseMedicine, "X");
    EXPECT_EQ(item->ExpiryDate, kNow.date());
    EXPECT_TRUE(item->Supplier().SupplierID.isEmpty());
    EXPECT_TRUE(item->Generic().GenericName.isEmpty());
    EXPECT_EQ(item->UnitOfMeasure().Code, 0);
    EXPECT_EQ(item->ActiveConnection, &conn());
}

// Count adjustments alone are no transactions; any other movement is.
TEST_F(ItemRecordTest, WithTransactions)
{
    clear({"tbInvStockCard"});
    const auto addCard = [&](const char *code) {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                      "SummaryCode, Quantity) VALUES ('1', '2', :d, :s, 1)"),
                       {{QStringLiteral("d"), kNow}, {QStringLiteral("s"), QLatin1String(code)}});
    };
    auto item = record();
    item->loadItem("2");
    EXPECT_FALSE(item->WithTransactions);
    addCard("AD");
    item->loadItem("2");
    EXPECT_FALSE(item->WithTransactions);
    addCard("RT");
    item->loadItem("2");
    EXPECT_TRUE(item->WithTransactions);
}

// The references the save writes: the codes the caller set on the reference objects, and the
// loaded codes of references nobody read.
TEST_F(ItemRecordTest, SaveWritesReferenceCodes)
{
    auto item = record();
    ASSERT_TRUE(item->loadItem("1"));
    item->Supplier().SupplierID = QStringLiteral("3");
    item->UnitOfMeasure().Code = 5;
    item->Save();
    EXPECT_EQ(stored("SupplierID", "1").toString(), "3");
    EXPECT_EQ(stored("UnitOfMeasureID", "1").toInt(), 5);
    EXPECT_EQ(stored("ItemClassificationID", "1").toString(), "1");
    EXPECT_EQ(stored("GroupCode", "1").toInt(), 1);
    EXPECT_EQ(stored("PrescriptionID", "1").toString(), "1");
    EXPECT_EQ(stored("ItemCategory", "1").toString(), "1");
    EXPECT_EQ(stored("SubClass", "1").toString(), "2");
}

// Values reach the row with the decimals the statements give them, an apostrophe is stored as
// itself, and an item that has a row is updated under its own code.
TEST_F(ItemRecordTest, SaveNewThenEdit)
{
    clear({"tbInvStockCard", "tbInvent", "tbInvMaster"});
    addItem("P0009");
    addItem("150");
    auto item = record();
    item->ItemID = QStringLiteral("New");
    item->ItemName = QStringLiteral("O'BRIEN'S GAUZE");
    item->BrandName = QStringLiteral("O'BRIEN");
    item->MarkupIn = 60;
    item->DownTime = 1.456;
    item->FixedPrice = 1.2345678;
    item->ListCost = 2.1234567;
    item->ItemClassTag = QStringLiteral("E");
    item->MacDiscPercent = 5;
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, "Item successfully created.", "Zevororoz")
        .expect(MsgIcon::Information, "Item successfully updated.", "Zevororoz");
    item->Update();
    EXPECT_EQ(item->ItemID, "151");
    EXPECT_EQ(item->ItemName, "O'BRIEN'S GAUZE");
    EXPECT_EQ(stored("ItemName", "151").toString(), "O'BRIEN'S GAUZE");
    EXPECT_EQ(stored("BrandName", "151").toString(), "O'BRIEN");
    EXPECT_DOUBLE_EQ(stored("MarkupIn", "151").toDouble(), 60);
    EXPECT_DOUBLE_EQ(stored("DownTime", "151").toDouble(), 1.46);
    EXPECT_DOUBLE_EQ(stored("FixedPrice", "151").toDouble(), 1.234568);
    EXPECT_DOUBLE_EQ(stored("ListCost", "151").toDouble(), 2.12346);
    EXPECT_EQ(stored("ItemClass", "151").toString(), "E");
    EXPECT_DOUBLE_EQ(stored("MacDiscPercent", "151").toDouble(), 5);
    EXPECT_EQ(stored("IncludeInStatement", "151").toInt(), 1);
    EXPECT_EQ(stored("isSpecialPrice", "151").toInt(), 0);

    item->ItemName = QStringLiteral("GAUZE");
    item->MacDiscPercent = 9;
    item->Update();
    EXPECT_EQ(item->ItemID, "151");
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt(), 3);
    EXPECT_EQ(stored("ItemName", "151").toString(), "GAUZE");
    // The update leaves the manufacturer's terms to the window's own statement.
    EXPECT_DOUBLE_EQ(stored("MacDiscPercent", "151").toDouble(), 5);
    EXPECT_EQ(msgs.pending(), 0);
}

// Columns under a switch or a hospital code are written only under it; otherwise an edit
// leaves them as they are.
TEST_F(ItemRecordTest, SwitchedColumns)
{
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET isVA = 1, VAMarkUpIn = 11, MWP = 3, "
                                  "isPharmaDiscount = 0 WHERE ItemID = '1'"));
    struct Case {
        const char *name;
        const char *switchKey;
        const char *client;
        bool written;
    };
    const Case cases[] = {
        {"everything off", nullptr, "", false},
        {"switches 103 and 123", "103", "", true},
        {"hospital ZTQRX", nullptr, "ZTQRX", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSwitch("103", c.switchKey != nullptr);
        setSwitch("123", c.switchKey != nullptr);
        hospital().ClientName = QLatin1String(c.client);
        auto item = record();
        ASSERT_TRUE(item->loadItem("1"));
        item->isVA = true;
        item->VAMarkUpIn = 44;
        item->MWP = 9;
        item->isPharmaDiscount = true;
        item->Save();
        const bool switched = c.switchKey != nullptr;
        EXPECT_DOUBLE_EQ(stored("VAMarkUpIn", "1").toDouble(), switched ? 44 : 11);
        EXPECT_DOUBLE_EQ(stored("MWP", "1").toDouble(), switched ? 9 : 3);
        EXPECT_EQ(stored("isPharmaDiscount", "1").toInt(),
                  QLatin1String(c.client) == QLatin1String("ZTQRX") ? 1 : 0);
        conn().execute(QStringLiteral("UPDATE tbInvMaster SET VAMarkUpIn = 11, MWP = 3, "
                                      "isPharmaDiscount = 0 WHERE ItemID = '1'"));
    }
}

TEST_F(ItemRecordTest, GenericRecord)
{
    conn().execute(QStringLiteral("INSERT INTO tbForGeneric (GenericID, GenericName, Status, "
                                  "ClassificationID) VALUES ('90', 'ORPHAN', '0', '999')"));
    clsGeneric generic;
    generic.ActiveConnection = &conn();
    EXPECT_TRUE(generic.LoadGeneric("90"));
    EXPECT_EQ(generic.GenericName, "ORPHAN");
    EXPECT_TRUE(generic.Classification.isEmpty());
    EXPECT_TRUE(generic.LoadGeneric("2"));
    EXPECT_EQ(generic.Classification, "ANTI-INFECTIVES");
    EXPECT_FALSE(generic.LoadGeneric("NOSUCH"));
    EXPECT_TRUE(generic.GenericID.isEmpty());
    EXPECT_TRUE(generic.GenericName.isEmpty());
    EXPECT_TRUE(generic.Classification.isEmpty());
}

// A database without the optional columns saves and loads items without them.
TEST_F(ItemRecordTest, OptionalColumnsMayBeMissing)
{
    for (const char *column :
         {"isSpecialPrice", "isVATABLEItem", "IncludeInMasterRpt", "MDRPDrugPrice", "Unrestricted"})
        conn().execute(
            QStringLiteral("ALTER TABLE tbInvMaster DROP COLUMN %1").arg(QLatin1String(column)));
    // The switches probe the columns when they load, as at a start.
    hospital().InvSwitches.load(conn());
    auto item = record();
    item->ItemID = QStringLiteral("New");
    item->ItemName = QStringLiteral("PLAIN");
    item->IncludeInMasterRpt = true;
    item->MDRPDrugPrice = QStringLiteral("12");
    ASSERT_TRUE(item->Save());
    const QString code = item->ItemID;
    auto again = record();
    again->Unrestricted = true;
    ASSERT_TRUE(again->loadItem(code));
    EXPECT_EQ(again->ItemName, "PLAIN");
    EXPECT_EQ(again->MDRPDrugPrice, "");
    EXPECT_FALSE(again->Unrestricted);
}
