#include "itemwindowfixture.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// An item reopened in the item window and saved unchanged stores what it stored before,
// whatever the workstation's regional formats: costs and mark-ups with their decimals (also
// more than the save writes of a figure it is given, as a posting stores them), a figure never
// set, the discount's expiry, the texts. A figure the window formats for the workstation when its
// box is left is stored as the figure, not as the text.
class ItemReopenSave : public ItemWindowFixture, public LocaleTest
{
protected:
    void SetUp() override
    {
        ItemWindowFixture::SetUp();
        setLocale();
        rights().isVARates = rights().isHMORates = true;
        // The switches that show the optional boxes: MWP and MRP, VA and HMO mark-ups.
        for (const char *key : {"103", "104", "123"})
            setSwitch(key, true);
    }
    void TearDown() override
    {
        restoreLocale();
        ItemWindowFixture::TearDown();
    }

    void save(frmBuildProduct &w)
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"Item successfully updated."_s, u"Zevororoz"_s);
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    QStringList stored()
    {
        return storedRows(conn(), u"SELECT * FROM tbInvMaster WHERE ItemID = '1'"_s, {});
    }
};

TEST_P(ItemReopenSave, ItemSavedUnchangedKeepsEveryColumnAndLeftBoxesKeepTheirFigures)
{
    conn().execute(
        u"UPDATE tbInvMaster SET ItemName = 'O''BRIEN''S SYRUP — Ñ', ItemDesc = 'Müller 5 mL', "
        "BrandName = 'D''ARCY', ManufacturerID = '1', MarkupIn = 12.34567, MarkupOut = 0.5, "
        "DownTime = 2.256, ListCost = 1234.567891, AverageCost = 0.123456, MacDiscAmount = 12.5, "
        "MacDiscPercent = 0, MacQuantity = 2.5, ExpiryDate = :expiry, FixedPrice = 10.123456, "
        "FixedCharge = 0.98765, FixedEmp = 1.00005, OldItemID = 'OLD-1', DOHCode = 'DOH''7', "
        "WithContract = 1, ContractDate = '03/15/2031', Indication = 'pain — O''Brien', "
        "Dosage = '1 tab q6h', SpecPrec = 'liver', AdvReac = 'rash', Interaction = 'none', "
        "Preg = 'B', PrePostAdv = 'after meals', Reconstitution = 'n/a', Stability = '2 yrs', "
        "Storage = 'below 30°C', MWP = 1300.125, MRP = 1500.5, isVA = 1, VAMarkUpIn = 10.5, "
        "VAMarkUpOut = NULL, IsHMO = 1, HMOMarkUpIn = 20.125, HMOMarkUpOut = 21.5, "
        "Route = 'ORAL', MedicareCategory = '', NM_MedicareType = '', NM_MedicareCategory = '', "
        "AntibioticClassID = '', KitID = '', AntimicrobialClassID = 0 WHERE ItemID = '1'"_s,
        {{u"expiry"_s, QDate(2031, 12, 31)}});
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 1);

    frmBuildProduct &w = openItem(u"1"_s);
    save(w);
    expectSameRows(before, stored());

    // Each figure box left unchanged formats its figure for the workstation and stores it.
    openItem(u"1"_s);
    for (auto check :
         {&frmBuildProduct::txtDownTime_Validate, &frmBuildProduct::txtMarkupIn_Validate,
          &frmBuildProduct::txtMarkupOut_Validate, &frmBuildProduct::txtListCost_Validate,
          &frmBuildProduct::txtValue_Validate})
        ASSERT_TRUE((w.*check)());
    save(w);
    expectSameRows(before, stored());
}

// An item whose optional columns are empty (NULL) keeps them empty through a save of the
// unchanged item: no code, class, flag or figure becomes 0.
TEST_P(ItemReopenSave, EmptyColumnsStayEmptyThroughAnUnchangedSave)
{
    setSwitch("214", true);
    conn().execute(
        u"UPDATE tbInvMaster SET OldItemID = NULL, AntimicrobialClassID = NULL, PNF = NULL, "
        "BarCode = NULL, OralInject = NULL, isHighAlert = NULL, isRefrigerated = NULL, "
        "isGMAP = NULL, WithContract = NULL, IsMerovan = NULL, KitID = NULL, "
        "PrescriptionID = NULL, MacQuantity = NULL, IsSeniorDiscounted = NULL, "
        "WithLOTNumber = NULL, WithByProduct = NULL WHERE ItemID = '1'"_s);
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 1);
    frmBuildProduct &w = openItem(u"1"_s);
    save(w);
    expectSameRows(before, stored());
}

// The contract date, stored as text in the item's one pattern (month/day/year), shows in the
// workstation's date form; a date typed there is stored in the item's pattern, and saved
// unchanged it keeps its bytes.
TEST_P(ItemReopenSave, ContractDateShownInTheWorkstationsFormStoredInTheItemsPattern)
{
    conn().execute(u"UPDATE tbInvMaster SET WithContract = 1, ContractDate = '03/15/2031' "
                   "WHERE ItemID = '1'"_s);
    const auto contractDate = [&] {
        return conn()
            .scalar(u"SELECT ContractDate FROM tbInvMaster WHERE ItemID = '1'"_s)
            .toString();
    };
    frmBuildProduct &w = openItem(u"1"_s);
    EXPECT_EQ(w.txtDueDate->Text(), Regional::dateText(QDate(2031, 3, 15)));
    w.txtDueDate->clear();
    w.txtDueDate->setText(dateDigits(QDate(2032, 1, 5)));
    EXPECT_EQ(w.txtDueDate->Text(), Regional::dateText(QDate(2032, 1, 5)));
    save(w);
    EXPECT_EQ(contractDate(), u"01/05/2032"_s);
    const QStringList before = stored();
    openItem(u"1"_s);
    EXPECT_EQ(w.txtDueDate->Text(), Regional::dateText(QDate(2032, 1, 5)));
    save(w);
    expectSameRows(before, stored());
}

// A new item stores the boxes nobody filled as the empty text they hold (the contract date as
// its empty mask), not NULL; saving it again unchanged keeps them so, and a column that holds
// NULL (a row saved before) keeps its NULL through a save that leaves the box empty.
TEST_P(ItemReopenSave, NewItemStoresUntouchedTextsEmptyAndAReSaveKeepsANull)
{
    // No ceilings to fill in.
    setSwitch("123", false);
    frmBuildProduct &w = open();
    w.cmdOptions_Click(0);
    w.txtProductName->setText(u"PLAIN TABLET"_s);
    w.txtProductDesc->setText(u"ONE TABLET"_s);
    w.txtSupplierCode->setText(u"1"_s);
    w.cboClass->setCurrentIndex(w.cboClass->findText(u"MEDICINES"_s));
    w.optMT[0]->setChecked(true);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"Item successfully created."_s, u"Zevororoz"_s);
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    const QString code =
        conn()
            .scalar(u"SELECT ItemID FROM tbInvMaster WHERE ItemName = 'PLAIN TABLET'"_s)
            .toString();
    ASSERT_FALSE(code.isEmpty());
    const auto row = [&] {
        return storedRows(conn(), u"SELECT * FROM tbInvMaster WHERE ItemID = :id"_s,
                          {{u"id"_s, code}});
    };
    const QString texts =
        u"ManufacturerID, MedicareCategory, NM_MedicareType, NM_MedicareCategory, GLCode, "
        "SubClass, ItemCategory, DOHCode, AntibioticClassID, KitID, PrescriptionID, ContractDate, "
        "Indication, Dosage, SpecPrec, AdvReac, Interaction, Preg, PrePostAdv, Reconstitution, "
        "Stability, Storage, PharmaForm, Route, BrandName, BarCode"_s;
    const auto stored = [&] {
        return conn().query(u"SELECT "_s + texts + u" FROM tbInvMaster WHERE ItemID = :id"_s,
                            {{u"id"_s, code}});
    };
    {
        const Recordset rs = stored();
        ASSERT_FALSE(rs.isEOF());
        for (const QString &column : rs.fields()) {
            EXPECT_FALSE(rs.isNull(column)) << column.toStdString();
            EXPECT_EQ(rs.text(column), column.compare(u"ContractDate"_s, Qt::CaseInsensitive)
                                           ? QString()
                                           : u"  /  /    "_s)
                << column.toStdString();
        }
    }
    const QStringList before = row();
    ASSERT_EQ(before.size(), 1);
    edit(w, code);
    save(w);
    expectSameRows(before, row());

    // The same item as a save before stored it: its empty texts NULL (the brand and the
    // barcode, which every save writes, aside).
    QStringList nulls;
    for (const QString &column : texts.split(u", "_s))
        if (!column.startsWith(u'B'))
            nulls << column + u" = NULL"_s;
    conn().execute(u"UPDATE tbInvMaster SET "_s + nulls.join(u", "_s) + u" WHERE ItemID = :id"_s,
                   {{u"id"_s, code}});
    const QStringList withNulls = row();
    edit(w, code);
    save(w);
    expectSameRows(withNulls, row());
}

INSTANTIATE_TEST_SUITE_P(Locales, ItemReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
