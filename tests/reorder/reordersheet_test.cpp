#include "reorderfixture.h"

#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "reorder/consumptionchart.h"
#include "reorder/frmfororderinfo.h"
#include "reorder/frmgraph.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// One item at RP: 30 pieces used in October, so 10 a month over September to November; a lead
// time of two months and one safety month make the floor 20 and the ceiling 30.
class ReorderSheet : public ReorderTest
{
protected:
    void SetUp() override
    {
        ReorderTest::SetUp();
        conn().execute(u"UPDATE tbHospitalInfo SET POMonthsToDeliver = 2, SSL = 1"_s);
        conn().execute(u"INSERT INTO tbForGeneric (GenericID, GenericName) "
                       "VALUES ('G-AMX', 'AMOXICILLIN')"_s);
        item(u"RP-A1"_s, u"AMOXICILLIN 500MG CAPS"_s, u"5-01-02"_s, 6, 5, 30);
        conn().execute(u"UPDATE tbInvMaster SET GenericID = 'G-AMX' WHERE ItemID = 'RP-A1'"_s);
    }
    std::unique_ptr<frmForOrderInfo> open(const QDate &start = QDate(2026, 9, 1),
                                          const QDate &end = QDate(2026, 11, 30))
    {
        auto w = std::make_unique<frmForOrderInfo>();
        w->ItemID = u"RP-A1"_s;
        w->LocationID = u"RP"_s;
        w->Location = u"REORDER POINT"_s;
        w->StartDate = start;
        w->EndDate = end;
        w->show();
        return w;
    }
    static QStringList figures(const frmForOrderInfo &w)
    {
        QStringList out;
        for (int r = 0; r < 8; ++r)
            out << w.flexMSH->TextMatrix(r, 1);
        return out;
    }
};

// Rows: packing, on hand, AMC, ceiling, floor, in transit, pieces, packs.
TEST_F(ReorderSheet, FiguresForEachModeAndManualLevel)
{
    const struct {
        const char *name;
        int mode, packing;
        double onHand;
        bool manualCeiling, manualFloor;
        QStringList rows;
    } cases[] = {
        {"floor",
         1,
         6,
         5,
         false,
         false,
         {"6.00", "5.00", "10.00", "30.00", "20.00", "0.00", "15.00", "3.00"}},
        {"ceiling",
         2,
         6,
         5,
         false,
         false,
         {"6.00", "5.00", "10.00", "30.00", "20.00", "0.00", "25.00", "5.00"}},
        // A negative balance is shown as it is and counts as none.
        {"negative stock",
         1,
         6,
         -4,
         false,
         false,
         {"6.00", "-4.00", "10.00", "30.00", "20.00", "0.00", "20.00", "4.00"}},
        // Above the level: -7.5 pieces in packs of 5 are -1 pack, towards zero.
        {"stock above the level",
         1,
         5,
         27.5,
         false,
         false,
         {"5.00", "27.50", "10.00", "30.00", "20.00", "0.00", "-7.50", "-1.00"}},
        {"packing 0",
         1,
         0,
         5,
         false,
         false,
         {"0.00", "5.00", "10.00", "30.00", "20.00", "0.00", "15.00", "15.00"}},
        // Manual levels replace the computed ones in the figures and in the order.
        {"manual ceiling",
         2,
         6,
         5,
         true,
         false,
         {"6.00", "5.00", "10.00", "50.00", "20.00", "0.00", "45.00", "8.00"}},
        {"manual floor",
         1,
         6,
         5,
         false,
         true,
         {"6.00", "5.00", "10.00", "22.00", "12.00", "0.00", "7.00", "2.00"}},
    };
    for (const auto &c : cases) {
        hospital().MinimumOrAverageMode = c.mode;
        hospital().MinimumOrAverage = c.mode == 2;
        conn().execute(u"UPDATE tbInvMaster SET Packing = :p"_s, {{u"p"_s, c.packing}});
        conn().execute(u"UPDATE tbInvent SET OnHand = :o, isCeiling = :c, Ceiling = 50, "
                       "isFloor = :f, Floor = 12"_s,
                       {{u"o"_s, c.onHand},
                        {u"c"_s, c.manualCeiling ? 1 : 0},
                        {u"f"_s, c.manualFloor ? 1 : 0}});
        auto w = open();
        EXPECT_EQ(figures(*w), c.rows) << c.name;
        EXPECT_EQ(w->flexMSH->TextMatrix(3, 0),
                  c.manualCeiling ? u"Ceiling (Manual)"_s : u"Ceiling"_s)
            << c.name;
        EXPECT_EQ(w->flexMSH->TextMatrix(4, 0), c.manualFloor ? u"Floor (Manual)"_s : u"Floor"_s)
            << c.name;
        EXPECT_EQ(w->lblScheme->text(),
                  c.mode == 2 ? u"Floor-Ceiling Computation"_s : u"Min-Stock Computation"_s)
            << c.name;
    }
}

TEST_F(ReorderSheet, ProfileChartAndFootnote)
{
    movement(u"RP-A1"_s, u"CC"_s, 4, QDate(2026, 11, 3));
    movement(u"RP-A1"_s, u"PH"_s, 10, QDate(2026, 11, 4));
    movement(u"RP-A1"_s, u"PU"_s, 100, QDate(2026, 11, 5));
    auto w = open();
    EXPECT_EQ(w->lblCode->text(), u"RP-A1"_s);
    EXPECT_EQ(w->lblItemName->text(), u"AMOXICILLIN 500MG CAPS"_s);
    EXPECT_EQ(w->lblGeneric->text(), u"AMOXICILLIN"_s);
    EXPECT_EQ(w->lblAcctCode->text(), u"5-01-02"_s);
    EXPECT_EQ(w->lblLocation->text(), u"( REORDER POINT )"_s);
    // Every month of the period; sales count as use, credit memos give back, receipts do not.
    EXPECT_TRUE(w->MSChart->isVisible());
    EXPECT_EQ(w->MSChart->categories(), (QStringList{u"Sep 2026"_s, u"Oct 2026"_s, u"Nov 2026"_s}));
    EXPECT_EQ(w->MSChart->values(), (QList<double>{0, 30, 6}));
    EXPECT_EQ(w->MSChart->Footnote(), u"Total Consumption: 36"_s);
    EXPECT_EQ(w->flexMSH->TextMatrix(2, 1), u"12.00"_s);
}

// Moving the start month recomputes; Use hands back the period and figures, Close nothing.
TEST_F(ReorderSheet, PeriodAndWriteBack)
{
    auto w = open();
    EXPECT_EQ(w->dpStart->MaxDate(), QDate(2026, 11, 30));
    EXPECT_FALSE(w->dpEnd->isEnabled());
    w->dpStart->setValue(QDate(2026, 11, 1));
    // November alone: nothing used, the chart hidden, the order below zero.
    EXPECT_FALSE(w->MSChart->isVisible());
    EXPECT_EQ(w->MSChart->Footnote(), u"Total Consumption: 0"_s);
    EXPECT_EQ(w->flexMSH->TextMatrix(2, 1), u"0.00"_s);
    w->dpStart->setValue(QDate(2026, 10, 1));
    EXPECT_TRUE(w->MSChart->isVisible());
    EXPECT_EQ(w->flexMSH->TextMatrix(2, 1), u"15.00"_s);
    EXPECT_FALSE(w->TheresEntry);
    EXPECT_EQ(w->QuantityForOrder, 0);
    w->cmdUse->click();
    EXPECT_TRUE(w->TheresEntry);
    // 15 a month for a floor of 30, less 5 on hand: 25 pieces in packs of 6.
    EXPECT_EQ(w->QuantityForOrder, 5);
    EXPECT_EQ(w->AMC, 15);
    EXPECT_EQ(w->StartDate, QDate(2026, 10, 1));
    EXPECT_EQ(w->EndDate, QDate(2026, 11, 30));

    auto closed = open();
    closed->dpStart->setValue(QDate(2026, 10, 1));
    QTest::keyClick(closed.get(), Qt::Key_Escape);
    EXPECT_FALSE(closed->TheresEntry);
    EXPECT_EQ(closed->QuantityForOrder, 0);
    EXPECT_EQ(closed->StartDate, QDate(2026, 9, 1));
}

// Use hands back the figures the sheet shows, whatever the workstation's form: 10,50 under
// German is 10.5, as 10.50 is under US English.
TEST_F(ReorderSheet, UseHandsBackTheShownFiguresInAnyLocale)
{
    movement(u"RP-A1"_s, u"WD"_s, 1.5, QDate(2026, 10, 6));
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    for (const auto &[locale, amc] : {std::pair{QLocale::c(), u"10.50"_s},
                                      {QLocale(QLocale::German, QLocale::Germany), u"10,50"_s}}) {
        QLocale::setDefault(locale);
        auto w = open();
        EXPECT_EQ(w->flexMSH->TextMatrix(2, 1), amc);
        w->cmdUse->click();
        EXPECT_EQ(w->AMC, 10.5) << amc.toStdString();
        // 10.5 a month for a floor of 21, less 5 on hand: 16 pieces in packs of 6.
        EXPECT_EQ(w->QuantityForOrder, 3) << amc.toStdString();
    }
}

// A caller without a period (a line never taken to the sheet) gets the list's three months.
TEST_F(ReorderSheet, NoPeriodGivesTheLastThreeMonths)
{
    auto w = open(QDate(), QDate());
    EXPECT_EQ(w->dpStart->Value(), QDate(2026, 9, 1));
    EXPECT_EQ(w->dpEnd->Value(), QDate(2026, 11, 30));
    EXPECT_EQ(w->flexMSH->TextMatrix(2, 1), u"10.00"_s);
}

// The location item list shows the location's items of status 1 by name and opens the sheet
// of the current one for today.
TEST_F(ReorderSheet, LocationItemListOpensTheSheet)
{
    item(u"RP-Z9"_s, u"ZINC OXIDE"_s, QString(), 1, 0, 0);
    item(u"RP-B2"_s, u"BETADINE"_s, QString(), 1, 0, 0);
    conn().execute(u"UPDATE tbInvent SET ItemStatus = 1 WHERE ItemID IN ('RP-Z9', 'RP-B2')"_s);
    auto *w = qobject_cast<frmGraph *>(WindowRegistry::instance(u"frmGraph"_s));
    ASSERT_NE(w, nullptr);
    w->setActiveConnection(&conn());
    w->show();
    w->cboLocation->setEditText(u"REORDER POINT"_s);
    EXPECT_EQ(w->cboLocation->Tag, u"RP"_s);
    const FlexGrid &g = *w->flexMSHDetails;
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 0), u"RP-B2"_s);
    EXPECT_EQ(g.TextMatrix(2, 1), u"ZINC OXIDE"_s);
    EXPECT_EQ(g.TextMatrix(1, 6), u"Inactive"_s);
    EXPECT_EQ(g.ColWidth(3), 0);

    frmForOrderInfo *opened = nullptr;
    ModalRunner::setHandler([&](QDialog &dlg) {
        opened = qobject_cast<frmForOrderInfo *>(&dlg);
        return 0;
    });
    w->flexMSHDetails->setRow(2);
    w->cmdOptions[0]->click();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->ItemID, u"RP-Z9"_s);
    EXPECT_EQ(opened->LocationID, u"RP"_s);
    EXPECT_EQ(opened->Location, u"REORDER POINT"_s);
    EXPECT_EQ(opened->StartDate, QDate(2026, 12, 12));
    ModalRunner::setHandler({});

    // An unknown location empties the tag and keeps the rows; one without such items shows
    // none.
    w->cboLocation->setEditText(u"NO SUCH PLACE"_s);
    EXPECT_EQ(w->cboLocation->Tag, QString());
    EXPECT_EQ(g.Rows(), 3);
    w->cboLocation->setEditText(u"CENTRAL SUPPLY WAREHOUSE"_s);
    EXPECT_FALSE(w->flexMSHDetails->isEnabled());
    EXPECT_EQ(g.TextMatrix(1, 0), QString());
    w->close();
}

} // namespace
