/*
 * Checks a location entry and writes it to tbInvent, adding the item's row at the location or
 * updating the one there. The checks run first and the first one that fails ends the save with a
 * message, often with a hint in the outcome about which box to focus or reset. The writes then
 * share one transaction: the row itself, the item-wide markups, the extras of the hospital's
 * setup, the price update mark, the price change record and the user log. Hospital switches and
 * the client code decide which boxes count, and a box must be checked under the same condition
 * under which it is written.
 */
#include "masterdata/itemlocation/locationentrysave.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/itemlocation/entryrules.h"
#include "masterdata/itemlocation/itemlocationqueries.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/itemwindow/itemwindowqueries.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/worktables.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ItemLocation
{

namespace
{

// The number a box holds rounded as the statement writes it (a half away from zero, as the
// number pictures round); an empty box is 0.
double rounded(const QString &text, int decimals)
{
    // The product is first cut to 15 significant digits, which removes binary noise that would tip
    // a half the wrong way. For 1.005 and two decimals, the product is 100.49999999999999; it
    // becomes 100.5, rounds to 101 and gives 1.01 instead of 1.00.
    const double v = numericValue(text);
    const double scale = std::pow(10.0, decimals);
    return std::round(QString::number(v * scale, 'g', 15).toDouble()) / scale;
}

// The stored figure when its box still shows the text it was loaded with.
std::optional<double> asLoaded(const LocationEntry &e, Figure f, const QString &text)
{
    // The comparison is on the exact text, not on the number: 5.0 typed over a shown 5.00 counts
    // as a change, while retyping 5.00 does not. A figure that was never loaded also gives
    // nullopt, and the callers then fall back to the box's text.
    const auto loaded = e.loaded.constFind(f);
    if (loaded == e.loaded.cend() || loaded->shown != text)
        return std::nullopt;
    return loaded->stored;
}

// One box to be checked as a number, with the message to show and the box to focus when it fails.
struct NumberCheck {
    // Points into the LocationEntry being saved, which outlives the list of checks.
    const QString *text;
    EntryField field;
    QString message;
    MsgIcon icon = MsgIcon::None;
};

// The comparison is exact, including upper and lower case.
bool isClient(const char *code)
{
    return hospital().ClientName == QLatin1String(code);
}

} // namespace

// Returns early on each refusal, with the result left at its default; it is set to Added or
// Updated only after the commit, so the caller can tell a save from a refusal by it. The cheap
// checks of the boxes come before those that query the database, apart from the look-up of the
// item master, whose fixed values are also needed for the write.
SaveOutcome saveLocationEntry(Connection &conn, const LocationEntry &e)
{
    SaveOutcome out;
    const clsInvSwitches &sw = hospital().InvSwitches;
    const bool ghwz = isClient("GHWZ");
    const QString code = e.itemCode.trimmed();

    // 1. The item must be in the item master.
    const Recordset master = conn.query(
        QStringLiteral("SELECT COALESCE(FixedPrice, 0) AS \"FixedPrice\", COALESCE(FixedCharge, "
                       "0) AS \"FixedCharge\", COALESCE(FixedEmp, 0) AS \"FixedEmp\" "
                       "FROM tbInvMaster WHERE ItemID = :item"),
        {{QStringLiteral("item"), code}});
    // Nothing is focused here, as no single box is at fault.
    if (master.isEOF()) {
        Msg::information(QStringLiteral("This item (") + e.itemCode +
                             QStringLiteral(") is not found in the inventory master file."),
                         QStringLiteral("Saving not sucessfull."));
        return out;
    }

    // Every box the statements write must hold a number; an empty one stands for 0.
    QList<NumberCheck> checks{
        {&e.markupIn, EntryField::MarkupIn, QStringLiteral("Invalid Inpatient Markup.")},
        {&e.markupOut, EntryField::MarkupOut, QStringLiteral("Invalid Outpatient Markup.")},
        {&e.priceIn, EntryField::PriceIn, QStringLiteral("Invalid In-patient selling price...")},
        {&e.priceOut, EntryField::PriceOut, QStringLiteral("Invalid out-patient selling price...")},
        {&e.minStock, EntryField::MinStock, QStringLiteral("Invalid Minimum Stock Level...")},
        {&e.aveConsumption, EntryField::AveConsumption,
         QStringLiteral("Invalid Average Consumption...")},
        {&e.floor, EntryField::Floor, QStringLiteral("Floor entry is not a valid number.")},
        {&e.ceiling, EntryField::Ceiling, QStringLiteral("Ceiling entry is not a valid number.")},
        {&e.adsStock, EntryField::AdsStock, QStringLiteral("Invalid ADS Stock...")},
    };
    // Follows the choice of the last column written below: the maximum level for most clients, the
    // location's own list cost for GHWZ. Only the box that will be written is checked.
    if (!ghwz)
        checks.append(
            {&e.maxStock, EntryField::MaxStock, QStringLiteral("Invalid Maximum Stock Level...")});
    else
        checks.append({&e.companyListCost, EntryField::CompanyListCost,
                       QStringLiteral("Invalid list cost value...")});
    // PPMP is written only where cabinets are not kept, so this condition matches the branch that
    // writes it.
    if (!sw.EnableCabinetEntry() && sw.IsGovernment())
        checks.append({&e.ppmp, EntryField::Ppmp, QStringLiteral("PPMP should be a number."),
                       MsgIcon::Critical});
    // The two price boxes carry EntryField::None, so a bad number in them gives the message
    // without naming a box to focus.
    if (!ghwz && sw.Switch103())
        for (auto [text, field] :
             {std::pair{&e.vaIn, EntryField::VAIn}, std::pair{&e.vaOut, EntryField::VAOut},
              std::pair{&e.vaInPrice, EntryField::None},
              std::pair{&e.vaOutPrice, EntryField::None}})
            checks.append({text, field, QStringLiteral("Invalid VA Markup."), MsgIcon::Critical});
    if (!ghwz && sw.Switch104())
        for (auto [text, field] :
             {std::pair{&e.hmoIn, EntryField::HMOIn}, std::pair{&e.hmoOut, EntryField::HMOOut},
              std::pair{&e.hmoInPrice, EntryField::None},
              std::pair{&e.hmoOutPrice, EntryField::None}})
            checks.append({text, field, QStringLiteral("Invalid HMO Markup."), MsgIcon::Critical});
    // The blocked quantities are written where neither cabinets nor the plan are kept.
    const bool blocked = !sw.EnableCabinetEntry() && !sw.IsGovernment() && isClient("KPE");
    // The order of the boxes matters: the stock check below adds them up in this order and names
    // the one at which the sum goes over.
    const struct {
        const QString *text;
        EntryField field;
        const char *caption;
    } blockedBoxes[] = {{&e.reserved, EntryField::Reserved, "Reserved"},
                        {&e.damaged, EntryField::Damaged, "Damaged"},
                        {&e.expired, EntryField::Expired, "Expired"}};
    if (blocked)
        for (const auto &b : blockedBoxes)
            checks.append({b.text, b.field,
                           QLatin1String(b.caption) + QStringLiteral(" is not a valid number.")});
    // The first bad box in list order stops the save. Past this loop the listed boxes are either
    // empty or numeric, which the later calls of numericValue and rounded rely on.
    for (const NumberCheck &check : checks) {
        if (!check.text->trimmed().isEmpty() && !isNumericText(*check.text)) {
            Msg::show(check.message, check.icon, MsgButtons::Ok);
            out.focus = check.field;
            return out;
        }
    }

    // 2. A child item cannot be its own mother.
    if (isClient("PLXRZW") && e.motherCode == e.itemCode) {
        ShowMessage(QStringLiteral("Mother Item Code is the same as Child Item Code.."));
        out.focus = EntryField::MotherCode;
        out.clearMother = true;
        return out;
    }

    // 3. Neither price above the item's maximum price: MRP when it is set, else MWP.
    if (sw.Switch123()) {
        const auto limits = itemPriceLimits(conn, code);
        const double mrp = limits ? limits->first : 0;
        const double mwp = limits ? limits->second : 0;
        // With MRP 120 and MWP 100 the limit is 120; with MRP 0 it is 100; with both 0, or with no
        // limits found, there is no limit. A price equal to the limit passes.
        const double limit = mrp > 0 ? mrp : mwp;
        const QString name = mrp > 0 ? QStringLiteral("MRP") : QStringLiteral("MWP");
        if (limit > 0) {
            if (numericValue(e.priceIn) > limit) {
                ShowMessage(QStringLiteral("Selling Price In is Greater than ") + name);
                out.focus = EntryField::PriceIn;
                return out;
            }
            if (numericValue(e.priceOut) > limit) {
                ShowMessage(QStringLiteral("Selling Price Out is greater than ") + name);
                out.focus = EntryField::PriceOut;
                return out;
            }
        }
    }

    // 4. The ceiling above the floor.
    if (e.floorOn && e.ceilingOn && numericValue(e.floor) >= numericValue(e.ceiling)) {
        // Compared only when both limits are switched on. Equal values are refused too: a floor of
        // 10 needs a ceiling above 10.
        ShowMessage(QStringLiteral("Ceiling value must not be less than or equal to Floor."));
        return out;
    }

    // 5. No lower price.
    if (sw.Switch82() && (numericValue(e.priceIn) < e.originalPriceIn ||
                          numericValue(e.priceOut) < e.originalPriceOut)) {
        // One lower price is enough to refuse the save: from 50, a new price of 50 passes and 49
        // does not. The outcome then asks the caller to put the earlier prices back.
        ShowMessage(
            QStringLiteral("New selling price must be greater or equal to current selling price."));
        out.restorePrices = true;
        return out;
    }

    // 6. An item made inactive must have no stock left at the location.
    if (!e.active && sw.CheckRemainingQty() &&
        !locationsWithStock(conn, code, e.locationId).isEOF()) {
        ShowMessage(QStringLiteral("Item still has stocks."));
        // The window is reached by name through the registry, so the refusal also works where it
        // is not registered; the message then stands alone. The connection and the item must be
        // handed over before execModal, which holds this function until the window closes.
        if (WindowRegistry::has(QStringLiteral("frmRemainingStocks"))) {
            QWidget *w = WindowRegistry::instance(QStringLiteral("frmRemainingStocks"));
            WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection",
                                                  QVariant::fromValue(&conn));
            QMetaObject::invokeMethod(w, "withStocks", Q_ARG(QString, code),
                                      Q_ARG(QString, e.locationId));
            WindowRegistry::execModal(w);
        }
        return out;
    }

    // Writes a switch as the number 1 or 0 instead of a boolean.
    const auto bit = [](bool b) { return QVariant(b ? 1 : 0); };
    // Copied from the item master on each save, insert or update, so the location's row takes over
    // the master's current fixed values. The entry has no say in them.
    const double fixedPrice = master.number(QStringLiteral("FixedPrice"));
    const double fixedCharge = master.number(QStringLiteral("FixedCharge"));
    const double fixedEmp = master.number(QStringLiteral("FixedEmp"));
    // Declared outside the transaction's block because the closing message and the result still
    // need it after the commit.
    bool added = false;
    {
        Transaction tx(conn);
        // Asked inside the transaction, and it steers much of what follows: insert or update, the
        // number of decimals, the stock taken as held and whether there are old prices to compare
        // with.
        added = !itemAtLocation(conn, e.locationId, e.itemCode);
        // A row the window loaded and another workstation deleted since is refused, not added
        // again.
        if (!added || (e.loadedVersion && *e.loadedVersion >= 0))
            rowversion::lock(conn, recordversions::itemAtLocation(e.locationId, e.itemCode),
                             e.loadedVersion);
        if (blocked) {
            // What is blocked never exceeds what is held: transfers offer the rest.
            const double held =
                added ? 0
                      : conn.scalar(QStringLiteral("SELECT COALESCE(OnHand, 0) FROM tbInvent "
                                                   "WHERE LocationID = :location AND ItemID = "
                                                   ":item"),
                                    {{QStringLiteral("location"), e.locationId},
                                     {QStringLiteral("item"), e.itemCode}},
                                    0)
                            .toDouble();
            // A running sum, so the message names the box that breaks the limit. With 10 held,
            // Reserved 6 passes; Damaged 5 brings the sum to 11 and is refused, before Expired is
            // looked at.
            double total = 0;
            for (const auto &b : blockedBoxes) {
                total += numericValue(*b.text);
                // A box at 0 is not blamed, so an entry that blocks nothing passes even when the
                // stock is negative, which counts as 0 here. The small margin lets a sum through
                // that differs from the stock only by rounding noise. The return comes before the
                // insert and the updates below.
                if (numericValue(*b.text) > 0 && total > std::max(held, 0.0) + 0.00005) {
                    QLocale shown;
                    // Without this the locale may group thousands, and the figures would not look
                    // like what is typed in the boxes.
                    shown.setNumberOptions(QLocale::OmitGroupSeparator);
                    ShowMessage(QStringLiteral("%1: Reserved, Damaged and Expired together (%2) "
                                               "may not be more than the location holds (%3).")
                                    .arg(QLatin1String(b.caption), shown.toString(total, 'g', 15),
                                         shown.toString(std::max(held, 0.0), 'g', 15)));
                    out.focus = b.field;
                    return out;
                }
            }
        }
        // Inserts keep five decimals; updates the decimals of the hospital's statements. Those
        // round what was typed; a figure the user left as loaded is written as it was stored.
        const int markupInPlaces = added ? 5 : 2;
        // For prices, average cost and, on an update, average consumption: five decimals for a new
        // row or for GHWZ, four otherwise.
        const int otherPlaces = added || ghwz ? 5 : 4;
        // A stored 7.12345 shown as 7.12 and left alone is written as 7.12345; writing the shown
        // text would lose digits on each save. Typing 7.13 writes 7.13, rounded to the given
        // decimals.
        const auto figure = [&e](Figure f, const QString &text, int decimals) {
            return asLoaded(e, f, text).value_or(rounded(text, decimals));
        };
        // Serves both the INSERT and the UPDATE, and is read again below to see whether the prices
        // changed, so its names must match the placeholders and the comparison. A minimum stock of
        // 2.5 becomes 3 in a new row, which keeps no decimals there, but stays 2.5 in an update.
        // The status is turned round: 0 is active and 1 inactive, as the item list reads it.
        // Floor, ceiling and ADS stock go in unrounded.
        Params p{
            {QStringLiteral("location"), e.locationId},
            {QStringLiteral("item"), e.itemCode},
            {QStringLiteral("markupIn"), figure(Figure::MarkupIn, e.markupIn, markupInPlaces)},
            {QStringLiteral("markupOut"),
             figure(Figure::MarkupOut, e.markupOut, added || ghwz ? 5 : 2)},
            {QStringLiteral("priceIn"), figure(Figure::PriceIn, e.priceIn, otherPlaces)},
            {QStringLiteral("priceOut"), figure(Figure::PriceOut, e.priceOut, otherPlaces)},
            {QStringLiteral("averageCost"),
             figure(Figure::AverageCost, e.averageCost, otherPlaces)},
            {QStringLiteral("minStock"), figure(Figure::MinStock, e.minStock,
                                                added  ? 0
                                                : ghwz ? 5
                                                       : 2)},
            {QStringLiteral("aveConsumption"),
             figure(Figure::AveConsumption, e.aveConsumption, added ? 0 : otherPlaces)},
            {QStringLiteral("status"), e.active ? 0 : 1},
            {QStringLiteral("glCode"), e.glCode.trimmed()},
            {QStringLiteral("isFloor"), bit(e.floorOn)},
            {QStringLiteral("isCeiling"), bit(e.ceilingOn)},
            {QStringLiteral("floor"), numericValue(e.floor)},
            {QStringLiteral("ceiling"), numericValue(e.ceiling)},
            {QStringLiteral("isADS"), bit(e.adsOn)},
            {QStringLiteral("ads"), numericValue(e.adsStock)},
            {QStringLiteral("transCode"), e.transCode.trimmed()},
            {QStringLiteral("convenience"), bit(e.convenience)},
            {QStringLiteral("withVat"), bit(e.addVat)},
            {QStringLiteral("fixedPrice"), fixedPrice},
            {QStringLiteral("fixedCharge"), fixedCharge},
            {QStringLiteral("fixedEmp"), fixedEmp},
        };
        // Client GHWZ keeps the location's own list cost where others keep the maximum level.
        const QString lastColumn =
            ghwz ? QStringLiteral("ListCost") : QStringLiteral("MaxStockLevel");
        // One placeholder serves either column, so both statements differ between clients only in
        // the column name put in for %1. The list cost goes in as typed, the maximum level with up
        // to four decimals unless it was left as loaded.
        p.insert(QStringLiteral("last"), ghwz ? QVariant(numericValue(e.companyListCost))
                                              : QVariant(figure(Figure::MaxStock, e.maxStock, 4)));
        // The average of a row that exists is what postings fold its goods into, shown in a
        // box no clerk types: the save never writes it, so no text set in that box moves the
        // hospital's value. A new row starts from the average the entry gives it.
        const bool averageKept = !added;
        // The prices as they stood, so that a save that changes none records no price change.
        const Recordset before =
            added ? Recordset()
                  : conn.query(QStringLiteral("SELECT Markup_In, Markup_Out, SellingPriceIn, "
                                              "SellingPriceOut, AverageCost FROM tbInvent WHERE "
                                              "LocationID = :location AND ItemID = :item"),
                               {{QStringLiteral("location"), e.locationId},
                                {QStringLiteral("item"), e.itemCode}});
        // No cabinet, PPMP, blocked quantity, VA or HMO value is given here; the updates that
        // follow fill them in the new row where the hospital keeps them.
        if (added) {
            conn.execute(
                QStringLiteral(
                    "INSERT INTO tbInvent (LocationID, ItemID, Markup_In, Markup_Out, "
                    "SellingPriceIn, SellingPriceOut, AverageCost, MinStockLevel, AveConsumption, "
                    "ItemStatus, GLCode, isFloor, isCeiling, Floor, Ceiling, isADSStock, ADSStock, "
                    "TransCode, isConvenience, WithVAT, FixedPrice, FixedCharge, FixedEmp, %1) "
                    "VALUES (:location, :item, :markupIn, :markupOut, :priceIn, :priceOut, "
                    ":averageCost, :minStock, :aveConsumption, :status, :glCode, :isFloor, "
                    ":isCeiling, :floor, :ceiling, :isADS, :ads, :transCode, :convenience, "
                    ":withVat, :fixedPrice, :fixedCharge, :fixedEmp, :last)")
                    .arg(lastColumn),
                p);
        } else {
            // The UPDATE has no placeholder for the average, so its value must not be bound. It is
            // taken out only here, as the INSERT does use it.
            p.remove(QStringLiteral("averageCost"));
            conn.execute(
                QStringLiteral(
                    "UPDATE tbInvent SET Markup_In = :markupIn, Markup_Out = :markupOut, "
                    "SellingPriceIn = :priceIn, SellingPriceOut = :priceOut, FixedPrice = "
                    ":fixedPrice, FixedCharge = :fixedCharge, FixedEmp = :fixedEmp, "
                    "MinStockLevel = :minStock, %1 = :last, AveConsumption = "
                    ":aveConsumption, ItemStatus = :status, GLCode = :glCode, isFloor = :isFloor, "
                    "isCeiling = :isCeiling, Floor = :floor, Ceiling = :ceiling, isADSStock = "
                    ":isADS, ADSStock = :ads, TransCode = :transCode, isConvenience = "
                    ":convenience, WithVAT = :withVat "
                    "WHERE LocationID = :location AND ItemID = :item")
                    .arg(lastColumn),
                p);
        }
        // The VA and HMO values are the item's, the same on every location row. Another
        // location's row whose values change moves its version on, so that an edit of it opened
        // before does not save its old values back over these.
        const auto itemWide = [&](const char *prefix, Figure first, const QString &in,
                                  const QString &outText, const QString &inPrice,
                                  const QString &outPrice) {
            // Counts on from the first figure, so the enum must list the four of a kind one after
            // the other: in, out, in price, out price. Changing that order would pair boxes with
            // the wrong loaded figures.
            const auto nth = [first](int n) { return Figure(int(first) + n); };
            // The CASE compares with the values before the update, since SQL evaluates the
            // right-hand sides on the old row. If another location holds 10, 12, 110 and 112 and
            // the same four are saved, its version stays; if the first becomes 11, the version
            // goes up by one. A NULL counts as changed. This location's own row gets no step here.
            conn.execute(
                QStringLiteral(
                    "UPDATE tbInvent SET RowVersion = RowVersion + CASE WHEN LocationID = "
                    ":location OR (%1MarkupIn IS NOT NULL AND %1MarkupIn = :in AND %1MarkupOut IS "
                    "NOT NULL AND %1MarkupOut = :out AND %1MarkupInPrice IS NOT NULL AND "
                    "%1MarkupInPrice = :inPrice AND %1MarkupOutPrice IS NOT NULL AND "
                    "%1MarkupOutPrice = :outPrice) THEN 0 ELSE 1 END, %1MarkupIn = :in, "
                    "%1MarkupOut = :out, %1MarkupInPrice = :inPrice, %1MarkupOutPrice = "
                    ":outPrice WHERE ItemID = :item")
                    .arg(QLatin1String(prefix)),
                {{QStringLiteral("in"), figure(nth(0), in, 2)},
                 {QStringLiteral("out"), figure(nth(1), outText, 2)},
                 {QStringLiteral("inPrice"), figure(nth(2), inPrice, 2)},
                 {QStringLiteral("outPrice"), figure(nth(3), outPrice, 2)},
                 {QStringLiteral("item"), e.itemCode},
                 {QStringLiteral("location"), e.locationId}});
        };
        // Runs after the insert, so that a row just added is among the item's rows and receives
        // the values too.
        if (!ghwz && sw.Switch103())
            itemWide("VA", Figure::VAIn, e.vaIn, e.vaOut, e.vaInPrice, e.vaOutPrice);
        if (!ghwz && sw.Switch104())
            itemWide("HMO", Figure::HMOIn, e.hmoIn, e.hmoOut, e.hmoInPrice, e.hmoOutPrice);

        // Shared by the three branches below; each copies the parameters and adds its own.
        const Params row{{QStringLiteral("item"), code},
                         {QStringLiteral("location"), e.locationId}};
        const QString where = QStringLiteral(" WHERE ItemID = :item AND LocationID = :location");
        // Only one of the three sets is written: cabinets come before PPMP, and PPMP before the
        // blocked quantities. The checks above follow the same order of precedence.
        if (sw.EnableCabinetEntry()) {
            Params q = row;
            // The box text ends in the cabinet's code behind a run of blanks, as activeCabinets
            // builds it. The last ten characters hold the code, and trimming leaves it alone; an
            // empty box gives an empty code.
            q.insert(QStringLiteral("cabinet"), e.cabinet.right(10).trimmed());
            q.insert(QStringLiteral("line"), e.cabinetLine.trimmed());
            conn.execute(QStringLiteral("UPDATE tbInvent SET CabinetID = :cabinet, CabinetLineID "
                                        "= :line") +
                             where,
                         q);
        } else if (sw.IsGovernment()) {
            Params q = row;
            q.insert(QStringLiteral("ppmp"), numericValue(e.ppmp));
            conn.execute(QStringLiteral("UPDATE tbInvent SET PPMP = :ppmp") + where, q);
        } else if (blocked) {
            Params q = row;
            q.insert(QStringLiteral("damaged"), numericValue(e.damaged));
            q.insert(QStringLiteral("reserved"), numericValue(e.reserved));
            q.insert(QStringLiteral("expired"), numericValue(e.expired));
            q.insert(QStringLiteral("remarks"), e.remarks.trimmed());
            conn.execute(QStringLiteral("UPDATE tbInvent SET DamagedQty = :damaged, ReservedQty = "
                                        ":reserved, ExpiredQty = :expired, Remarks = :remarks") +
                             where,
                         q);
        }

        // The mark carries this connection's key, the one the price update's record and apply
        // procedures take; another workstation's mark of the same item stays its own.
        const Params mark{{QStringLiteral("item"), e.itemCode},
                          {QStringLiteral("location"), e.locationId},
                          {QStringLiteral("session"), reportSessionKey()}};
        // Deleting first leaves one mark for this item, location and session, however often the
        // entry is saved.
        conn.execute(QStringLiteral("DELETE FROM tbInvUpdatePrice WHERE ItemID = :item AND "
                                    "LocationID = :location AND SessionID = :session"),
                     mark);
        conn.execute(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType, "
                                    "SessionID) VALUES (:location, :item, 'Y', :session)"),
                     mark);

        // Written for this client only, the same one for which a mother code equal to the item's
        // own was refused above.
        if (isClient("PLXRZW"))
            conn.execute(QStringLiteral("UPDATE tbInvent SET MotherItemCode = :mother WHERE ItemID "
                                        "= :item AND LocationID = :location"),
                         {{QStringLiteral("mother"), e.motherCode.trimmed()},
                          {QStringLiteral("item"), e.itemCode},
                          {QStringLiteral("location"), e.locationId}});

        // Gathers what the price change record needs; it is filled in any case but recorded only
        // when a price or markup has changed.
        PriceChange change;
        change.itemId = e.itemCode;
        change.locationId = e.locationId;
        change.listCost = numericValue(e.listCost);
        // The conversion drops decimals: a packing of 12.9 is recorded as 12.
        change.packing = qint32(numericValue(e.packing));
        // Like figure, but without rounding: the record takes the number as typed, while the row
        // gets it with the decimals of its column.
        const auto asTyped = [&e](Figure f, const QString &text) {
            return asLoaded(e, f, text).value_or(numericValue(text));
        };
        // For an existing row the average comes from the row and not from the box, in keeping with
        // the update, which leaves it alone.
        change.averageCost = averageKept ? before.number(QStringLiteral("AverageCost"))
                                         : asTyped(Figure::AverageCost, e.averageCost);
        change.markupOut = asTyped(Figure::MarkupOut, e.markupOut);
        change.markupIn = asTyped(Figure::MarkupIn, e.markupIn);
        change.newPriceIn = asTyped(Figure::PriceIn, e.priceIn);
        change.newPriceOut = asTyped(Figure::PriceOut, e.priceOut);
        // Without a current user the record carries an empty user id.
        change.userId =
            session().CurrentUser ? session().CurrentUser->EmployeeCode.trimmed() : QString();
        // What this save wrote against what the row held before it.
        const auto same = [&before, &p](const char *column, const char *param) {
            // Compares with the rounded value in p, not with the typed text: a markup of 10
            // retyped as 10.001 is written as 10 in an update and counts as unchanged. An old
            // value of NULL counts as a change, even when 0 is written. The tolerance covers noise
            // in floating-point numbers.
            const QVariant was = before.value(QLatin1String(column));
            return !was.isNull() &&
                   std::abs(was.toDouble() - p.value(QLatin1String(param)).toDouble()) < 1e-9;
        };
        // The end-of-rows test comes first, so the old values are read only when there is a row.
        // One difference among the four is enough for a record; a change of other fields alone,
        // such as the minimum stock, makes none.
        const bool pricesKept =
            !before.isEOF() && same("Markup_In", "markupIn") && same("Markup_Out", "markupOut") &&
            same("SellingPriceIn", "priceIn") && same("SellingPriceOut", "priceOut");
        if (!pricesKept)
            insertInvChangePrice(conn, change);

        // Logged before the commit and on the same connection as the writes above.
        SaveUserLog(conn,
                    (added ? QStringLiteral("Added Item in Update Product Table(Location) :")
                           : QStringLiteral("Edited Item in Update Product Table(Location) : ")) +
                        e.locationName + QStringLiteral("  ItemID#  :") + e.itemCode);
        // Read after the last write and before the commit, so it is the version this save leaves
        // behind and not one from a later save by another workstation.
        out.savedVersion =
            rowversion::read(conn, recordversions::itemAtLocation(e.locationId, e.itemCode));
        tx.commit();
    }
    // Success is reported only once the commit has gone through; an error thrown before it leaves
    // without a message or a result from here.
    if (added) {
        ShowMessage(QStringLiteral("Item successfully added to location."));
        out.result = SaveOutcome::Added;
    } else {
        ShowMessage(QStringLiteral("Item updated successfully."));
        out.result = SaveOutcome::Updated;
    }
    return out;
}

} // namespace ItemLocation
