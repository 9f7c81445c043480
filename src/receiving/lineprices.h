#pragma once

#include "core/sellingprice.h"

#include <QString>

#include <functional>

// What a received line does to the item's selling prices: its price status ("I" up, "D" down)
// and whether the posting updates the prices at every location. No price is changed here.

struct LinePriceInput {
    // IsMDRPItem of the line's code (only under switch 56).
    bool mdrpItem = false;
    // Switch 89: prices follow the list cost; no price is worked out.
    bool switch89 = false;
    // Switch 95: the user is asked whether every location is updated.
    bool switch95 = false;
    QString ClientName;
    bool IsCanConvert = false;
    // The panel's boxes as texts: the line's list cost, the item's list and average cost from the
    // information strip.
    QString unitCost;
    QString listCost;
    QString averageCost;
    double markupIn = 0;
    double markupOut = 0;
    double sellingPriceIn = 0;
    double sellingPriceOut = 0;
    double inPatientRounding = 0;
    double outPatientRounding = 0;
    QString classificationType;
    SellingPriceRules priceRules;
};

struct LinePriceResult {
    // "I", "D" or empty.
    QString status;
    // The new selling prices when they were worked out, else 0.
    double priceIn = 0;
    double priceOut = 0;
    // "Y" or "N".
    QString updateAllLocations = QStringLiteral("N");
};

// The messages the decision shows, in its order.
struct LinePricePrompts {
    std::function<void(const QString &)> remind;
    std::function<bool(const QString &)> ask;
    // The box with the old and new prices.
    std::function<void(const QString &)> warn;
};

LinePriceResult SetAllLocations(const LinePriceInput &input, const LinePricePrompts &prompts);
