/*
 * Runs SetAllLocations on hand-filled LinePriceInput values and checks the status letter, the
 * update-all flag and the two proposed prices it returns. The messages it may raise arrive as
 * callbacks in LinePricePrompts, so a test gives the answer itself and can record what was said
 * and in which order. The first test walks a table of switches, clients and price moves; the other
 * two change the cost from which the prices are worked out.
 */
#include "receiving/lineprices.h"

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const char *const kAll = "ask:Are you sure to update selling prices in all locations?";
// The old prices are those of the rows with 120 in and 140 out. Prompts are compared as whole
// texts, so changing a price or a mark-up in the table means changing this one too.
const char *const kUp = "warn:Reminder! Selling Price for this item have increased. OUTPATIENT: "
                        "from 140.00 to 150.00; INPATIENT: from 120.00 to 125.00.";
const char *const kDown = "warn:Reminder! Selling Price for this item have decreased. OUTPATIENT: "
                          "from 160.00 to 150.00; INPATIENT: from 130.00 to 125.00.";

// The item costs 100 on average, 70 on the list; its mark-ups (25 in, 50 out) make 125 and 150.
TEST(LinePricesTest, StatusAndAllLocationsFlagBySwitchesAndClient)
{
    // Rows are filled by position. With switch89 on, the unit cost is set against the list cost of
    // 70 as a number: "70.00" is unchanged, 80 gives I, 60 gives D. With it off, 125 and 150 are
    // set against the current prices, and a rise outweighs a fall: 140 to 150 beside 130 to 125
    // gives I.
    const struct {
        const char *what;
        const char *client;
        bool switch89;
        bool switch95;
        bool mdrp;
        const char *unitCost;
        double in;
        double out;
        // The reply to the question, if it is asked. The KPE and XUBW increases reach Y with a No
        // here and the QZKWJ increase stays N with a Yes, which shows that the reply plays no part
        // in them.
        bool answer;
        const char *status;
        const char *all;
        // The expected messages in order, empty where nothing may be said. A refused increase ends
        // after the question; an accepted one goes on to the warning.
        QStringList prompts;
        // A refused increase still returns 125 and 150. Zero stands where no price is worked out:
        // under switch89 and for the MDRP item.
        double priceIn;
        double priceOut;
    } cases[] = {
        {"89: cost as listed", "", true, true, false, "70.00", 0, 0, true, "", "N", {}, 0, 0},
        {"89: up, Yes",
         "",
         true,
         true,
         false,
         "80",
         0,
         0,
         true,
         "I",
         "Y",
         {s("remind:Reminder! Selling Price for this item have increased."),
          s("ask:Are you sure to update all locations?")},
         0,
         0},
        {"89: down, 95 off",
         "",
         true,
         false,
         false,
         "60",
         0,
         0,
         true,
         "D",
         "N",
         {s("remind:Reminder! Selling Price for this item have decreased.")},
         0,
         0},
        {"89: QZKWJ ends N after Yes",
         "QZKWJ",
         true,
         true,
         false,
         "80",
         0,
         0,
         true,
         "I",
         "N",
         {s("remind:Reminder! Selling Price for this item have increased."),
          s("ask:Are you sure to update all locations?")},
         0,
         0},
        {"increase, Yes",
         "",
         false,
         true,
         false,
         "80",
         120,
         140,
         true,
         "I",
         "Y",
         {s(kAll), s(kUp)},
         125,
         150},
        {"increase, No",
         "",
         false,
         true,
         false,
         "80",
         120,
         140,
         false,
         "I",
         "N",
         {s(kAll)},
         125,
         150},
        {"increase, 95 off", "", false, false, false, "80", 120, 140, true, "I", "N", {}, 125, 150},
        {"KPE increase",
         "KPE",
         false,
         false,
         false,
         "80",
         120,
         140,
         false,
         "I",
         "Y",
         {s(kUp)},
         125,
         150},
        {"XUBW increase",
         "XUBW",
         false,
         true,
         false,
         "80",
         120,
         140,
         false,
         "I",
         "Y",
         {s(kUp)},
         125,
         150},
        {"QZKWJ increase",
         "QZKWJ",
         false,
         true,
         false,
         "80",
         120,
         140,
         true,
         "I",
         "N",
         {},
         125,
         150},
        {"KPE decrease, Yes",
         "KPE",
         false,
         true,
         false,
         "80",
         130,
         160,
         true,
         "D",
         "Y",
         {s(kAll), s(kDown)},
         125,
         150},
        {"XUBW decrease", "XUBW", false, true, false, "80", 130, 160, true, "D", "N", {}, 125, 150},
        {"out up, in down", "", false, false, false, "80", 130, 140, true, "I", "N", {}, 125, 150},
        {"unchanged", "", false, true, false, "80", 125, 150, true, "", "N", {}, 125, 150},
        {"MDRP item", "", false, true, true, "80", 120, 140, true, "", "N", {}, 0, 0},
    };
    for (const auto &c : cases) {
        LinePriceInput in;
        in.ClientName = s(c.client);
        in.switch89 = c.switch89;
        in.switch95 = c.switch95;
        in.mdrpItem = c.mdrp;
        in.unitCost = s(c.unitCost);
        in.listCost = s("70");
        in.averageCost = s("100");
        in.markupIn = 25;
        in.markupOut = 50;
        in.sellingPriceIn = c.in;
        in.sellingPriceOut = c.out;
        QStringList prompts;
        // The order is remind, ask, warn. Each callback puts its own prefix on the message, so the
        // right text sent through the wrong one fails the comparison.
        const LinePricePrompts p{[&](const QString &m) { prompts << s("remind:") + m; },
                                 [&](const QString &m) {
                                     prompts << s("ask:") + m;
                                     return c.answer;
                                 },
                                 [&](const QString &m) { prompts << s("warn:") + m; }};
        const LinePriceResult r = SetAllLocations(in, p);
        EXPECT_EQ(r.status, s(c.status)) << c.what;
        EXPECT_EQ(r.updateAllLocations, s(c.all)) << c.what;
        EXPECT_EQ(prompts, c.prompts) << c.what;
        EXPECT_DOUBLE_EQ(r.priceIn, c.priceIn) << c.what;
        EXPECT_DOUBLE_EQ(r.priceOut, c.priceOut) << c.what;
    }
}

TEST(LinePricesTest, ConvertingHospitalsPriceFromTheListCost)
{
    LinePriceInput in;
    // This makes the line's 80 the base instead of the average: 80 + 25 % = 100 and 80 + 50 % =
    // 120, both below the current prices, hence D. From the average of 100 the prices would come
    // out unchanged.
    in.IsCanConvert = true;
    in.unitCost = s("80");
    in.averageCost = s("100");
    in.markupIn = 25;
    in.markupOut = 50;
    in.sellingPriceIn = 125;
    in.sellingPriceOut = 150;
    const LinePricePrompts p{[](const QString &) {}, [](const QString &) { return true; },
                             [](const QString &) {}};
    const LinePriceResult r = SetAllLocations(in, p);
    EXPECT_EQ(r.status, s("D"));
    EXPECT_DOUBLE_EQ(r.priceIn, 100);
    EXPECT_DOUBLE_EQ(r.priceOut, 120);
}

// A price is never computed from an average of 0 (an item held at nothing, or received only
// into the ADS stock): the line's own cost proposes it, and with no cost at all the prices stay.
TEST(LinePricesTest, AnAverageOfNothingPricesNothing)
{
    struct Case {
        const char *what, *client, *unitCost;
        const char *status, *all;
        double priceIn, priceOut;
    } const cases[] = {
        // 80 + 25 % and 80 + 50 %: a rise, which these clients take everywhere.
        {"KPE, the line's cost", "KPE", "80", "I", "Y", 100, 120},
        {"XUBW, the line's cost", "XUBW", "80", "I", "Y", 100, 120},
        {"free line", "KPE", "0", "", "N", 0, 0},
    };
    for (const Case &c : cases) {
        LinePriceInput in;
        in.ClientName = s(c.client);
        in.unitCost = s(c.unitCost);
        in.averageCost = s("0");
        in.markupIn = 25;
        in.markupOut = 50;
        // Low enough to make 100 and 120 a rise. The free line returns 0 and not these 10 and 12,
        // so a 0 in the result means that no price is proposed.
        in.sellingPriceIn = 10;
        in.sellingPriceOut = 12;
        const LinePricePrompts p{[](const QString &) {}, [](const QString &) { return true; },
                                 [](const QString &) {}};
        const LinePriceResult r = SetAllLocations(in, p);
        EXPECT_EQ(r.status, s(c.status)) << c.what;
        EXPECT_EQ(r.updateAllLocations, s(c.all)) << c.what;
        EXPECT_DOUBLE_EQ(r.priceIn, c.priceIn) << c.what;
        EXPECT_DOUBLE_EQ(r.priceOut, c.priceOut) << c.what;
    }
}

} // namespace
