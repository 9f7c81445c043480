/*
 * Proposes an item's selling prices from a line's cost, marks a rise or fall, and decides whether
 * all locations are to be updated. Three routes exclude each other, in this order: an mdrpItem
 * line decides nothing, switch89 only compares unit cost with list cost, and otherwise both prices
 * are computed and compared with the old ones. Questions and reminders go through the caller's
 * prompts, and the outcome is returned for the caller to apply.
 */
#include "receiving/lineprices.h"

#include "core/numbers.h"

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

QString yesNo(bool yes)
{
    return yes ? s("Y") : s("N");
}

// Reads the new prices from out, so both must be computed before the call.
QString priceReminder(const char *direction, const LinePriceInput &in, const LinePriceResult &out)
{
    return s("Reminder! Selling Price for this item have %1. OUTPATIENT: from ").arg(s(direction)) +
           PesoFormat(in.sellingPriceOut) + s(" to ") + PesoFormat(out.priceOut) +
           s("; INPATIENT: from ") + PesoFormat(in.sellingPriceIn) + s(" to ") +
           PesoFormat(out.priceIn) + s(".");
}

} // namespace

LinePriceResult SetAllLocations(const LinePriceInput &in, const LinePricePrompts &prompts)
{
    LinePriceResult out;
    const QString allQuestion = s("Are you sure to update selling prices in all locations?");
    if (in.mdrpItem) {
        // Nothing decided for these items.
    } else if (in.switch89) {
        const double listCost = NumVal(in.listCost);
        const double cost = NumVal(in.unitCost);
        // This route computes no prices; equal costs leave the status and the update flag at their
        // defaults.
        if (cost != listCost) {
            const bool up = cost > listCost;
            out.status = up ? s("I") : s("D");
            prompts.remind(up ? s("Reminder! Selling Price for this item have increased.")
                              : s("Reminder! Selling Price for this item have decreased."));
            // With switch95 off the question is skipped and the answer is "N".
            out.updateAllLocations =
                yesNo(in.switch95 && prompts.ask(s("Are you sure to update all locations?")));
        }
    } else if (const double average = NumVal(in.averageCost),
               basis = in.IsCanConvert || average == 0 ? NumVal(in.unitCost) : average;
               basis > 0) {
        // A price is never computed from an average of 0: the line's own cost proposes it, and
        // with no cost at all the prices stay as they are.
        out.priceOut = sellingPrice(in.priceRules, basis, in.markupOut, in.outPatientRounding,
                                    false, in.classificationType);
        out.priceIn = sellingPrice(in.priceRules, basis, in.markupIn, in.inPatientRounding, false,
                                   in.classificationType);
        const bool qzkwj = in.ClientName == s("QZKWJ");
        // One higher price is enough, and a rise wins over a fall: outpatient 100 to 110 with
        // inpatient 90 to 85 counts as "I".
        if (out.priceOut > in.sellingPriceOut || out.priceIn > in.sellingPriceIn) {
            if (in.ClientName == s("KPE") || in.ClientName == s("XUBW"))
                out.updateAllLocations = s("Y");
            else if (!qzkwj)
                out.updateAllLocations = yesNo(in.switch95 && prompts.ask(allQuestion));
            out.status = s("I");
            if (out.updateAllLocations == s("Y"))
                prompts.warn(priceReminder("increased", in, out));
        } else if (out.priceOut < in.sellingPriceOut || out.priceIn < in.sellingPriceIn) {
            // KPE, updated unasked on a rise, is asked like the others on a fall.
            if (in.ClientName == s("XUBW"))
                out.updateAllLocations = s("N");
            else if (!qzkwj)
                out.updateAllLocations = yesNo(in.switch95 && prompts.ask(allQuestion));
            if (out.updateAllLocations == s("Y"))
                prompts.warn(priceReminder("decreased", in, out));
            out.status = s("D");
        }
    }
    // Placed after every route so that it also overrides a Yes given under switch89.
    if (in.ClientName == s("QZKWJ"))
        out.updateAllLocations = s("N");
    return out;
}
