#include "masterdata/itemwindow/pricechange.h"

#include <gtest/gtest.h>

using ItemWindow::ceilingRefusal;
using ItemWindow::PriceChange;
using ItemWindow::PriceChangeInput;
using ItemWindow::verifyPriceChange;

namespace
{

// Cost plus mark-up, VAT of 12 % when asked; the rounding is ignored.
double price(double cost, int, double markup, double, bool vat, const QString &)
{
    return cost * (1 + markup / 100) * (vat ? 1.12 : 1);
}

PriceChangeInput stored()
{
    PriceChangeInput in;
    in.averageCost = in.oldAverageCost = 90;
    in.listCost = in.oldListCost = 100;
    in.markupIn = in.oldMarkupIn = 20;
    in.markupOut = in.oldMarkupOut = 10;
    in.packing = 1;
    in.oldPacking = 1;
    return in;
}

} // namespace

// Which changes ask the user: mark-ups always, costs only when prices follow the list cost,
// VA and HMO mark-ups and the ceilings under their switches; nothing else.
TEST(PriceChangeTest, WhatAsksForConfirmation)
{
    const struct {
        const char *name;
        void (*change)(PriceChangeInput &);
        bool confirm;
    } cases[] = {
        {"nothing", [](PriceChangeInput &) {}, false},
        {"mark-up in", [](PriceChangeInput &in) { in.markupIn = 25; }, true},
        {"mark-up out", [](PriceChangeInput &in) { in.markupOut = 12; }, true},
        {"list cost, average prices", [](PriceChangeInput &in) { in.listCost = 110; }, false},
        {"list cost, list prices",
         [](PriceChangeInput &in) {
             in.isListCost = true;
             in.listCost = 110;
         },
         true},
        {"average cost, average prices", [](PriceChangeInput &in) { in.averageCost = 95; }, false},
        {"average cost, list prices",
         [](PriceChangeInput &in) {
             in.isListCost = true;
             in.averageCost = 95;
         },
         true},
        {"packing", [](PriceChangeInput &in) { in.packing = 10; }, false},
        {"VA without its switch",
         [](PriceChangeInput &in) {
             in.va.ticked = true;
             in.va.typedIn = 5;
         },
         false},
        {"VA ticked with a mark-up", [](PriceChangeInput &in) { in.va = {true, true, 5, 0, 0, 0}; },
         true},
        {"VA unticked drops its mark-ups",
         [](PriceChangeInput &in) { in.va = {true, false, 0, 0, 5, 0}; }, true},
        {"MRP",
         [](PriceChangeInput &in) {
             in.ceilings = in.mrpTyped = true;
             in.mrp = 150;
         },
         true},
        {"MRP box empty counts 0",
         [](PriceChangeInput &in) {
             in.ceilings = true;
             in.mwp = 80;
         },
         false},
    };
    for (const auto &c : cases) {
        PriceChangeInput in = stored();
        c.change(in);
        EXPECT_EQ(verifyPriceChange(in, &price).confirm, c.confirm) << c.name;
    }
}

// Old and new prices come from one rule: an unchanged side shows equal prices, VAT on both.
TEST(PriceChangeTest, OldAndNewPricesAreWorkedAlike)
{
    PriceChangeInput in = stored();
    in.isListCost = true;
    in.vatIn = true;
    in.markupOut = 30;
    const PriceChange c = verifyPriceChange(in, &price);
    EXPECT_DOUBLE_EQ(c.oldPriceIn, c.newPriceIn);
    EXPECT_DOUBLE_EQ(c.oldPriceIn, 100 * 1.2 * 1.12);
    EXPECT_DOUBLE_EQ(c.oldPriceOut, 110);
    EXPECT_DOUBLE_EQ(c.newPriceOut, 130);
    EXPECT_FALSE(c.showsAverageCost);

    // The hospital that prices from the average cost without VAT, whatever the flags say.
    in.averageCostWithoutVat = true;
    const PriceChange a = verifyPriceChange(in, &price);
    EXPECT_TRUE(a.showsAverageCost);
    EXPECT_DOUBLE_EQ(a.newPriceIn, 90 * 1.2);
}

// A raised VA or HMO mark-up is marked up, a lowered one down, an unchanged one not at all.
TEST(PriceChangeTest, MarkupDirections)
{
    PriceChangeInput in = stored();
    in.va = {true, true, 12, 8, 10, 8};
    in.hmo = {true, true, 4, 0, 5, 0};
    const PriceChange c = verifyPriceChange(in, &price);
    EXPECT_EQ(c.vaIn.direction, 1);
    EXPECT_EQ(c.vaOut.direction, 0);
    EXPECT_EQ(c.hmoIn.direction, -1);
    EXPECT_DOUBLE_EQ(c.vaIn.oldPrice, 90 * 1.1);
    EXPECT_DOUBLE_EQ(c.vaIn.newPrice, 90 * 1.12);
    EXPECT_DOUBLE_EQ(c.vaOut.oldPrice, c.vaOut.newPrice);
}

// The ceilings after the dialog: the MRP against both prices first, then the MWP against the
// cost; none when both are 0.
TEST(PriceChangeTest, CeilingRefusals)
{
    // Prices of 108 (in) and 99 (out) from the average cost of 90.
    PriceChangeInput in = stored();
    in.ceilings = in.mrpTyped = true;
    const struct {
        double mrp, mwp;
        const char *refusal;
    } cases[] = {{0, 0, ""},   {107, 0, "Selling Price is Greater than MRP"},
                 {108, 0, ""}, {108, 89, "Cost is Greater than MWP"},
                 {0, 90, ""},  {107, 80, "Selling Price is Greater than MRP"}};
    for (const auto &c : cases) {
        in.mrp = c.mrp;
        in.mwp = c.mwp;
        EXPECT_EQ(ceilingRefusal(in, verifyPriceChange(in, &price)), QLatin1String(c.refusal))
            << c.mrp << " " << c.mwp;
    }
}
