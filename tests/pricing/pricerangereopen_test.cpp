#include "platform/controls/flexgrid.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/frmsocializepricerange.h"
#include "pricing/pricetables.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A price range and its room-class rates, of either price table, reopened in their windows and
// saved unchanged store what they stored before, whatever the workstation's regional formats:
// the lists show two decimals, the stored figures keep all of theirs.
class PriceRangeReopenSave : public CoreDataTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setLocale();
        clear({"BUILD_FILE.TbCoRoomClass", "tbInvPriceRangeRate", "tbInvPriceRangeRatePH",
               "tbinvPriceRange", "tbinvPriceRangePH"});
        for (const auto &[id, name] :
             {std::pair{"A", u"Ward — O'Brien"_s}, std::pair{"B", u"Suite Ñ"_s}})
            conn().execute(u"INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, RoomClass) "
                           "VALUES (:id, :name)"_s,
                           {{u"id"_s, QLatin1String(id)}, {u"name"_s, name}});
    }
    void TearDown() override
    {
        restoreLocale();
        CoreDataTest::TearDown();
    }

    QStringList stored(int kind)
    {
        return storedRows(conn(), u"SELECT * FROM %1 ORDER BY PriceID"_s.arg(priceRangeTable(kind)),
                          {}) +
               storedRows(conn(),
                          u"SELECT * FROM %1 ORDER BY PriceID, RoomClassID"_s.arg(
                              priceRangeRateTable(kind)),
                          {});
    }
};

TEST_P(PriceRangeReopenSave, RangeAndRatesSavedUnchangedKeepEveryColumn)
{
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        const qint64 id = conn().insertReturningKey(
            u"INSERT INTO %1 (Min, Max) VALUES (1234.125, 99999.9999)"_s.arg(priceRangeTable(kind)),
            {}, u"PriceID"_s);
        saveRangeRates(conn(), kind, id,
                       {RangeRate{u"A"_s, 1.234, 12.345678}, RangeRate{u"B"_s, 0.5, 1234.5}},
                       u"ADMIN"_s, std::nullopt);
        const QStringList before = stored(kind);
        ASSERT_EQ(before.size(), 3);

        frmBuildPriceRange ranges;
        ranges.PriceTableKind = kind;
        ranges.Form_Load();
        ASSERT_EQ(ranges.grdListing->TextMatrix(1, 0), QString::number(id));
        ranges.grdListing->setRow(1);
        ranges.cmdOptions_Click(1);
        {
            ScriptedMessages messages;
            messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
            ranges.cmdSave_Click();
        }

        frmSocializePriceRange rates;
        rates.PriceTableKind = kind;
        rates.Form_Load();
        rates.grdListing->setRow(1);
        rates.tabPrice->setCurrentIndex(1);
        {
            ScriptedMessages messages;
            messages.expect(MsgIcon::Question,
                            u"Update prices on all %1 Pricing locations?"_s.arg(
                                kind == 2 ? u"CSR"_s : u"Pharmacy"_s),
                            u"Zevororoz"_s, MsgAnswer::No);
            messages.expect(MsgIcon::Information, u"DONE."_s, u"Zevororoz"_s);
            rates.cmdSave_Click();
        }
        expectSameRows(before, stored(kind));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PriceRangeReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
