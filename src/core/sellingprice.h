#pragma once

#include "core/numbers.h"

#include <QString>

class Connection;

// What a selling price depends on besides the item's own figures: the hospital code, the VAT
// rate in per cent and switch 125 (prices rounded up to whole units).
struct SellingPriceRules {
    QString clientName;
    double vatRate = 0;
    bool wholeUnitPrices = false;

    // The hospital's values: ClientName, VATRate and switch 125.
    static SellingPriceRules current();
};

// The patient selling price of an item: cost plus `markup` per cent, with VAT when `addVat`,
// worked out in decimal from the figures as written and rounded to two decimals, an exact half
// cent to the even cent (or up to a whole unit under switch 125). Hospitals with banded prices
// (ClientProfile::bandedSellingPrices) use the banded schedule instead, ignoring mark-up and VAT;
// a `rounding` setting other than 0 cuts those to two decimals, 0 keeps four. Hospitals of
// ClientProfile::sellingPricesRoundedUpToWhole round every price up to a whole unit. Pure; an
// amount outside the currency range raises the overflow error.
double sellingPrice(const SellingPriceRules &rules, double cost, double markup, double rounding,
                    bool addVat, const QString &classificationType);

// sellingPrice under the program's rules. `packing` is taken for the callers' sake and unused.
double ComputeSellingPrice(double cost, int packing, double markup, double rounding, bool addVat,
                           const QString &classificationType);

// Cost plus the banded mark-up for a drug (classification type exactly "D": 40 % of the first 50,
// 30 % of the next 50, 20 % up to 1000, 10 % up to 10000, 5 % beyond; nothing below 0.01) or
// 20 % for anything else. Errors are raised again with this procedure's line.
Currency ComputeSellingPrice_ZQPWV(const Currency &cost, const QString &classificationType);

// The classification type of the item's classification ("D" marks a drug); empty when the item
// has none or does not exist. Database errors are raised again with this procedure's line.
QString GetItemClassificationType(const QString &itemCode, Connection &conn);
