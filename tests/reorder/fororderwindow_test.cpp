#include "reorderfixture.h"

#include "core/colgeneric.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "reorder/fororderlist.h"
#include "reorder/frmglcode.h"
#include "reorder/registration.h"
#include "support/fixedclock.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace C = ForOrderCol;

namespace
{

// Four items over the last three whole months (September to November): lead time one month,
// mode 1, so each item orders its average use less its stock.
class ForOrderWindow : public ReorderTest
{
protected:
    void SetUp() override
    {
        ReorderTest::SetUp();
        // id, name, GL code, packing, on hand, used in three months
        item(u"RP-A1"_s, u"AMOXICILLIN CAPS"_s, u"G1"_s, 10, 20, 300);
        item(u"RP-A2"_s, u"ASPIRIN TABS"_s, u"G1"_s, 1, 0, 30);
        item(u"RP-B1"_s, u"BANDAGE ROLL"_s, u"G2"_s, 1, 500, 30);
        item(u"RP-X"_s, u"XRAY FILM"_s, QString(), 1, 5, 60);
        movement(u"RP-A1"_s, u"PU"_s, 50, QDate(2026, 10, 20));
    }
    std::unique_ptr<frmGLCode> open()
    {
        auto w = std::make_unique<frmGLCode>(false);
        w->LocationID = u"RP"_s;
        w->Location = u"REORDER POINT"_s;
        w->cmdGenerate_Click();
        return w;
    }
    static QStringList column(const FlexGrid &g, int col)
    {
        QStringList out;
        for (int r = 1; r < g.Rows(); ++r)
            out << g.TextMatrix(r, col);
        return out;
    }
};

TEST_F(ForOrderWindow, LoadsFoldersFiguresAndTotals)
{
    auto w = open();
    const FlexGrid &g = *w->flexMSH;
    EXPECT_EQ(column(g, C::Description),
              (QStringList{u"XRAY FILM"_s, u"G1"_s, u"    AMOXICILLIN CAPS"_s,
                           u"    ASPIRIN TABS"_s, u"G2"_s, u"    BANDAGE ROLL"_s}));
    // 100 a month less 20 on hand in packs of 10; 10 less none; 20 less 5; the bandage has
    // more than enough.
    EXPECT_EQ(column(g, C::ForOrder),
              (QStringList{u"15"_s, u"18"_s, u"8"_s, u"10"_s, u""_s, u""_s}));
    // A folder whose items order nothing cannot be ticked, nor can such an item.
    EXPECT_EQ(column(g, C::CheckDisabled),
              (QStringList{u""_s, u""_s, u""_s, u""_s, u"*"_s, u"*"_s}));
    // Every folder closed after a load, its items hidden.
    EXPECT_EQ(column(g, C::FolderState), (QStringList{u""_s, u"+"_s, u""_s, u""_s, u"+"_s, u""_s}));
    EXPECT_EQ(g.RowHeight(3), 0);
    EXPECT_TRUE(g.Redraw());
    EXPECT_FALSE(w->pb->isVisible());
}

TEST_F(ForOrderWindow, SearchesByCodePrefixThenByText)
{
    auto w = open();
    const struct {
        const char *text;
        int row;
    } cases[] = {{"rp-a2", 4}, {"RP-X", 1}, {"bandage", 6}, {"CAPS", 3}};
    for (const auto &c : cases) {
        w->txtSearch->setText(QString::fromLatin1(c.text));
        w->cmdSearch_Click();
        EXPECT_EQ(w->flexMSH->Row(), c.row) << c.text;
        EXPECT_NE(w->flexMSH->RowHeight(c.row), 0) << c.text;
    }
}

TEST_F(ForOrderWindow, HandsOverTickedRowsInListOrder)
{
    auto w = open();
    EXPECT_FALSE(w->cmdOrder->isEnabled());
    w->toggleTick(5); // disabled folder: nothing happens
    EXPECT_FALSE(w->cmdOrder->isEnabled());
    w->toggleTick(2); // folder G1 with both its items
    w->toggleTick(1);
    EXPECT_TRUE(w->cmdOrder->isEnabled());
    w->cmdOrder_Click();

    const colGeneric &items = GenericItems();
    ASSERT_EQ(items.Count(), 3);
    const struct {
        const char *code, *name;
        double forOrder, amc, boh, delivered;
        int packing;
        QDate deliveredOn;
    } expected[] = {
        {"RP-X", "XRAY FILM", 15, 20, 5, 0, 1, QDate()},
        {"RP-A1", "AMOXICILLIN CAPS", 8, 100, 20, 50, 10, QDate(2026, 10, 20)},
        // After a delivered item, an item never delivered hands over none.
        {"RP-A2", "ASPIRIN TABS", 10, 10, 0, 0, 1, QDate()},
    };
    for (int i = 0; i < 3; ++i) {
        const auto &e = expected[i];
        const auto line = items.Item(i + 1);
        EXPECT_EQ(line->GLCode, QLatin1String(e.code));
        EXPECT_EQ(line->GenericName, QLatin1String(e.name));
        EXPECT_DOUBLE_EQ(line->ForOrderQuantity, e.forOrder) << e.code;
        EXPECT_DOUBLE_EQ(line->AMC, e.amc) << e.code;
        EXPECT_DOUBLE_EQ(line->BOH, e.boh) << e.code;
        EXPECT_DOUBLE_EQ(line->LastDeliveryQuantity, e.delivered) << e.code;
        EXPECT_EQ(line->LastDeliveryDate, e.deliveredOn) << e.code;
        EXPECT_EQ(line->Packing, e.packing) << e.code;
        EXPECT_FALSE(line->GenericOrBrand);
    }
}

TEST_F(ForOrderWindow, FailedLoadIsReportedAndLeavesTheWindowUsable)
{
    Replies replies;
    conn().execute(u"ALTER TABLE tbInvPOHeader RENAME TO tbInvPOHeader_gone"_s);
    auto w = open();
    ASSERT_EQ(replies.texts.size(), 1);
    EXPECT_TRUE(w->flexMSH->Redraw());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w->frmLabel->isVisible());
    EXPECT_FALSE(w->pb->isVisible());

    conn().execute(u"ALTER TABLE tbInvPOHeader_gone RENAME TO tbInvPOHeader"_s);
    w->cmdGenerate_Click();
    EXPECT_EQ(w->flexMSH->TextMatrix(1, C::Description), u"XRAY FILM"_s);
}

TEST_F(ForOrderWindow, BothVariantsAreRegistered)
{
    for (const char *name : {"frmGLCode", "frmGLCode_Ver2"}) {
        auto *w = qobject_cast<frmGLCode *>(WindowRegistry::instance(QLatin1String(name)));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->isXubwVariant(), QLatin1String(name) == u"frmGLCode"_s);
    }
}

} // namespace
