#include "kits/frmbuildkititems.h"
#include "kits/kits.h"
#include "kits/kitsfixture.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A kit's component reopened in its window and saved unchanged stores what it stored before,
// whatever the workstation's regional formats; a figure typed in the numeric boxes' own form
// is stored as typed.
class KitReopenSave : public KitsTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        setLocale();
        conn().execute(u"INSERT INTO tbInvKit (KitID, Kit, Active) VALUES "
                       "('1', 'DELIVERY SET — O''BRIEN Ñ', 'A')"_s);
        conn().execute(u"UPDATE tbInvMaster SET KitID = '1' WHERE ItemID = '901'"_s);
    }
    void TearDown() override
    {
        restoreLocale();
        KitsTest::TearDown();
    }

    QStringList stored()
    {
        return storedRows(conn(), u"SELECT * FROM tbInvKitItems ORDER BY ItemID"_s, {});
    }
    // Opens the component on the list's first row in the edit page and saves it.
    void saveFirstComponent(frmBuildKitItems &w, const std::function<void()> &edit = {})
    {
        w.grdListing->setRow(1);
        w.cmdOptions_Click(1);
        ASSERT_EQ(w.txtCode->text(), u"902");
        if (edit)
            edit();
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, u"Item has been successfully added."_s,
                        u"Zevororoz"_s);
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
};

TEST_P(KitReopenSave, ComponentSavedUnchangedKeepsEveryColumnAndTypedFiguresAreRead)
{
    sp_Inv_SaveKit(conn(), u"1"_s, u"902"_s, 0, 2.5, 1234.567891, u"N"_s);
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 1);
    frmBuildKitItems w;
    w.Form_Load();
    w.cboKit->setCurrentIndex(0);
    ASSERT_EQ(w.cboKit->Tag, u"1");
    saveFirstComponent(w);
    expectSameRows(before, stored());

    saveFirstComponent(w, [&] {
        w.txtQuantity->setText(u"1.250"_s);
        w.txtListCost->setText(u"0.125"_s);
    });
    const Recordset rs = sp_Inv_SearchKitItem(conn(), u"902"_s, u"1"_s);
    EXPECT_DOUBLE_EQ(rs.number(u"Quantity"_s), 1.25);
    EXPECT_DOUBLE_EQ(rs.number(u"ListCost"_s), 0.125);
}

INSTANTIATE_TEST_SUITE_P(Locales, KitReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
