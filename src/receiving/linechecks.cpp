/*
 * Validates the texts of a receiving line and hands back result structs, so no state is kept
 * between calls. The box checks turn text into numbers with NumVal and build their answers through
 * refused and accepted, which carry the corrected text, a message and whether the amounts need
 * costing. checkQuantity also works out the back order. updateListRefusal then judges the panel as
 * a whole and tests quantity, cost and packing again instead of relying on the box checks having
 * run. Yes/No questions go through callbacks from the caller; DetailsOK and checkIfDrug query the
 * database themselves.
 */
#include "receiving/linechecks.h"

#include "core/numbers.h"
#include "platform/controls/boxvalue.h"
#include "platform/db/connection.h"
#include "receiving/lines.h"

#include <QSet>

#include <cmath>

using Receiving::DoubleDisplayFormat;

namespace
{

// Literals passed here must be Latin-1: each byte becomes one character, so a UTF-8 sequence would
// come out as several.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Reads as a number by the rule of NumVal.
bool isNumeric(const QString &text)
{
    bool ok = false;
    // The default locale decides the decimal and group signs. Empty text fails through ok, and the
    // finite test turns away "inf" and "nan", which could otherwise parse.
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v);
}

// Rounded to a whole number, halves to the even neighbour, without a range limit.
double roundedWhole(double value)
{
    // 2.5 gives 2 and -0.5 gives a zero that is not below 0, so the sign tests on the rounded
    // number let through values down to -0.5.
    return std::nearbyint(value);
}

// Leaves recompute false, so the line's amounts stay as last costed while the text is wrong.
FieldCheck refused(const QString &text, const QString &message)
{
    FieldCheck out;
    out.focusStays = true;
    out.text = text;
    out.message = message;
    return out;
}

FieldCheck accepted(const QString &text, bool recompute)
{
    FieldCheck out;
    out.text = text;
    out.recompute = recompute;
    return out;
}

} // namespace

bool TheresEntry(const QList<EntryCheckRow> &rows)
{
    for (const EntryCheckRow &row : rows)
        if (!row.Code.isEmpty())
            return true;
    return false;
}

DetailsCheck DetailsOK(Connection &conn, const QList<EntryCheckRow> &rows)
{
    // The lot-numbered items among the lines, in one query.
    QStringList marks;
    Params params;
    for (const EntryCheckRow &row : rows) {
        if (row.WithLotnumber == s("X") || row.Code.isEmpty())
            continue;
        // The map grows with each insert, so its size gives a fresh name every time: two lines
        // bind as :c0 and :c1, even when they hold the same code.
        const QString name = s("c%1").arg(params.size());
        marks << s(":") + name;
        params.insert(name, row.Code);
    }
    // Without a code the IN list would be empty, which is not valid SQL.
    if (marks.isEmpty())
        return {};
    // Codes are held in upper case and looked up the same way below, so an ItemID stored in
    // another case than the line's code still matches.
    QSet<QString> lotted;
    for (Recordset rs = conn.query(s("SELECT ItemID, WithLOTNumber FROM tbInvMaster WHERE "
                                     "ItemID IN (%1)")
                                       .arg(marks.join(s(", "))),
                                   params);
         !rs.isEOF(); rs.MoveNext())
        if (NumVal(rs.value(s("WithLOTNumber"))) == 1)
            lotted.insert(rs.text(s("ItemID")).toUpper());

    for (int i = 0; i < rows.size(); ++i) {
        const EntryCheckRow &row = rows[i];
        if (row.WithLotnumber == s("X") || row.Code.isEmpty() ||
            !lotted.contains(row.Code.toUpper()))
            continue;
        // Skipped lines keep their place in the count, so the number in the message is the row's
        // position in the grid.
        const int gridRow = i + 1;
        if (!row.Expiry.isValid())
            return {gridRow, s("No expiration date for item # %1.").arg(gridRow)};
        if (row.LotNo.isEmpty())
            return {gridRow, s("No LOT # for item # %1.").arg(gridRow)};
    }
    return {};
}

FieldCheck checkListCost(const QString &text, const QString &code, const QString &itemListCost,
                         const AskYesNo &ask, const LineCostingSettings &settings)
{
    // Without an item there is nothing to cost: the text goes back untouched and no question is
    // asked.
    if (code.trimmed().isEmpty())
        return accepted(text, false);
    const double cost = NumVal(text);
    if (cost == 0)
        return refused(text, s("List Cost is required."));
    FieldCheck out = accepted(DoubleDisplayFormat(cost, settings), true);
    if (cost != NumVal(itemListCost) &&
        !ask(s("Reminder! The List Cost has been changed from the previous delivery. Are you "
               "certain that it is correct?")))
        out.focusStays = true;
    // Zero was refused above, so this catches negative costs: "-5" ends as "0.00", still with
    // recompute set.
    if (cost <= 0)
        out.text = s("0.00");
    return out;
}

FieldCheck checkPacking(const QString &text, const QString &code, const QString &itemPacking,
                        const AskYesNo &ask)
{
    const double whole = roundedWhole(NumVal(text));
    if (code.trimmed().isEmpty())
        return accepted(text, false);
    if (!isNumeric(text))
        return refused(text, s("Invalid Packing."));
    // The default stands whenever the rounded number is not above 0: "0.5" rounds to 0 and becomes
    // "1", while "0.6" rounds to 1 and is then refused as not whole.
    QString packing = s("1");
    if (whole > 0) {
        if (std::floor(NumVal(text)) != NumVal(text))
            return refused(text, s("Invalid Packing. Only whole number is allowed."));
        packing = Format(NumVal(text), s("#########0"));
    }
    if (NumVal(itemPacking) != NumVal(packing) &&
        !ask(s("Warning! The packing has been changed from the previous delivery. Are you "
               "certain that it is correct?"))) {
        // On a No the new packing stays in the box, but unlike a changed list cost it is not
        // costed until it is confirmed.
        FieldCheck out = accepted(packing, false);
        out.focusStays = true;
        return out;
    }
    return accepted(packing, true);
}

FieldCheck checkDiscount(const QString &text, const LineCostingSettings &settings)
{
    if (isNumeric(text)) {
        const double discount = NumVal(text);
        // The sign is taken from the rounded number: "-0.6" rounds to -1 and becomes "0", whereas
        // "-0.4" is formatted as it is.
        if (roundedWhole(discount) < 0)
            return accepted(s("0"), true);
        return accepted(settings.ClientName == s("ZTQRX") ? Format(discount, s("##0.0000"))
                                                          : DoubleDisplayFormat(discount, settings),
                        true);
    }
    // An empty box is allowed and left empty; it does not trigger costing.
    if (!text.trimmed().isEmpty())
        return refused(text, s("Invalid Discount."));
    return accepted(text, false);
}

FieldCheck checkAddDiscount(const QString &text, const LineCostingSettings &settings)
{
    if (isNumeric(text)) {
        const double amount = NumVal(text);
        // The sign is tested without rounding here, so "-0.4" becomes "0", unlike in
        // checkDiscount.
        return accepted(amount < 0 ? s("0") : DoubleDisplayFormat(amount, settings), true);
    }
    if (!text.trimmed().isEmpty())
        return refused(text, s("Invalid entry."));
    return accepted(text, false);
}

FieldCheck checkVAT(const QString &text, const LineCostingSettings &settings)
{
    // Empty text is not numeric either, so this box cannot be left blank; a 0 has to be typed.
    if (!isNumeric(text))
        return refused(text, s("Invalid VAT. "));
    const double vat = NumVal(text);
    // A negative rate falls back to "12", not to 0: "-1" gives "12".
    return accepted(roundedWhole(vat) < 0 ? s("12") : DoubleDisplayFormat(vat, settings), true);
}

FieldCheck checkDeal(const QString &text, bool secondBox)
{
    if (isNumeric(text)) {
        const double deal = NumVal(text);
        const bool negative = secondBox ? roundedWhole(deal) < 0 : deal < 0;
        return accepted(negative ? s("0") : Format(deal, s("#####0")), true);
    }
    if (!text.trimmed().isEmpty())
        return refused(text, s("Invalid entry."));
    return accepted(text, false);
}

QString expiryDateMessage(const QDate &expiry, const QDate &loginDate)
{
    if (!expiry.isValid() || loginDate < expiry)
        return {};
    return s("Expiration date should be greater than current date.");
}

double pendingQuantity(double ordered, double received)
{
    // With 10 ordered and 12 received the result is -2; it is not cut off at 0.
    return ordered - received;
}

QuantityCheck checkQuantity(const QuantityCheckInput &in, const LineCostingSettings &settings)
{
    QuantityCheck out;
    out.text = in.quantity;
    // Without a code the result keeps its defaults: the back order is unchanged and Update List is
    // not enabled.
    if (in.code.trimmed().isEmpty())
        return out;
    const double quantity = NumVal(in.quantity);
    // Returns a copy of out as it stands at the call, so the text, back order and enabling set
    // before a refusal travel with it.
    const auto refuse = [&](const QString &message) {
        out.focusStays = true;
        out.message = message;
        return out;
    };
    if (quantity == 0) {
        // This refusal comes before the back order and Update List are set, so neither is touched.
        out.text = s("0");
        return refuse(s("Quantity is required."));
    }
    const double ordered = NumVal(in.ordered.trimmed());
    // The back order follows the quantity the box ends with: a refused quantity that empties
    // the box leaves none of itself there.
    const auto backOrderFor = [&](double q) -> std::optional<QString> {
        if (in.manual || ordered <= 0)
            return std::nullopt;
        // An empty string clears the back order box, while nullopt above leaves its text alone.
        if (in.switch227 || in.correction)
            return QString();
        // Ordered 10, received 4, 1 on other lines and 3 in the box leave 2. An excess gives a
        // negative number.
        return BoxValue::editableText(ordered - NumVal(in.received.trimmed()) - in.otherLines - q);
    };
    // Set ahead of the limits below, so a quantity they refuse still returns its back order.
    out.backOrder = backOrderFor(quantity);
    out.enableUpdateList = true;
    if (in.correction) {
        if (NumVal(in.received) < quantity)
            return refuse(s("Correction quantity is greater than quantity received."));
        // The quantity is converted to stock units first: correcting 3 units that stock 12 each
        // needs 36 on hand.
        if (NumVal(in.onHand) < quantity * in.stockPerUnit)
            return refuse(s("Correction quantity is greater than balance on hand."));
    } else if (NumVal(in.pending) < quantity && !in.puType3 && !in.manual && !in.withoutOrder) {
        out.text = s("0");
        // The box now holds 0, so the back order is worked out again without the refused quantity:
        // 10 ordered, 4 received and 1 on other lines give 5.
        out.backOrder = backOrderFor(0);
        return refuse(s("Quantity exceeds Quantity Pending."));
    }
    if (in.wholeQtyOnly) {
        if (std::floor(quantity) != quantity)
            return refuse(s("Invalid Quantity. Quantity must be a whole number."));
        out.text = Format(quantity, s("#########0"));
    } else {
        out.text = DoubleDisplayFormat(quantity, settings);
    }
    // Reached only when no test above has refused the quantity.
    out.recompute = true;
    return out;
}

namespace
{

LineRefusal refusal(const QString &message, LineMessageBox box, const char *focus,
                    bool resetQuantity = false)
{
    return {message, box, s(focus), resetQuantity};
}

} // namespace

std::optional<LineRefusal> updateListRefusal(const UpdateListInput &in, const AskTitled &ask)
{
    const QString code = in.code.trimmed();
    const double quantity = NumVal(in.quantity);
    if (in.newItem) {
        // Another line of the same code, lot and order line.
        const QString seq = QString::number(NumVal(in.sequenceNumber));
        // The row being written must not count as its own duplicate, and removed rows do not block
        // their key from being entered again. The sequence number has passed through a number, so
        // "3.0" is compared as "3".
        for (int i = 0; i < in.grid.size(); ++i) {
            const GridKeyRow &row = in.grid[i];
            if (i != in.currentRow && row.WithLotnumber != s("X") && row.Code == in.code &&
                row.LotNo.trimmed() == in.lotNumber.trimmed() && row.SeqNum.trimmed() == seq)
                return refusal(s("Item already exists."), LineMessageBox::ShowMessage,
                               "txtProdCode");
        }
    }
    if (quantity <= 0)
        return refusal(s("Quantity is required."), LineMessageBox::ShowMessage, "txtWithdraw");
    if (code.isEmpty())
        return refusal(s("Invalid product code..."), LineMessageBox::Message, "txtProdCode");
    if (!isNumeric(in.unitCost))
        return refusal(s("Invalid List Cost. Only numeric values allowed."),
                       LineMessageBox::ShowMessage, "txtUnitCost");
    if (NumVal(in.unitCost) < 0)
        return refusal(s("Invalid List Cost."), LineMessageBox::ShowMessage, "txtUnitCost");
    if (!isNumeric(in.packing) || NumVal(in.packing) <= 0)
        return refusal(s("Invalid Packing. Only numeric values allowed."),
                       LineMessageBox::ShowMessage, "txtNewPacking");
    // For a correction deal1 is a firm limit, while going over stockQty only needs a Yes: with
    // deal1 10 and stockQty 4, a quantity of 6 asks and 11 is refused.
    if (in.correction) {
        if (NumVal(in.deal1) < quantity)
            return refusal(s("Item Quantity should not be greater than Quantity Order"),
                           LineMessageBox::ShowMessage, "txtWithdraw");
        if (NumVal(in.stockQty) < quantity &&
            !ask(s("Correction exceeds actual purchased quantity.  Do you wish to proceed?"),
                 s("HEY!")))
            return refusal(QString(), LineMessageBox::None, "txtWithdraw");
    }
    // The client is tested first, so isDrug is called for KPE alone and must be set then; calling
    // an empty std::function throws.
    if (in.ClientName == s("KPE") && in.isDrug(code) &&
        (!in.expiry.isValid() || in.lotNumber.trimmed().isEmpty()))
        return refusal(s("Enter Expiration Date or Lot Number."), LineMessageBox::Information, "");
    if (in.ClientName == s("ZTQRX") && (in.locationId == s("20") || in.locationId == s("19")) &&
        (!in.expiry.isValid() || in.lotNumber.isEmpty()))
        return refusal(s("Lot Number and Expiry Date required."), LineMessageBox::Information,
                       "txtLotNumber");
    // An mwp of 0 or less turns this test off, and a cost equal to mwp passes.
    if (in.switch123 && NumVal(in.mwp) > 0 && NumVal(in.mwp) < NumVal(in.unitCost))
        return refusal(s("Cost is Greater than MWP Price"), LineMessageBox::ShowMessage,
                       "txtUnitCost");
    // The lot lookup stands last, so it runs only for these clients, on a line with a purchase
    // order number and EP off.
    if ((in.ClientName == s("KRZWTF") || in.ClientName == s("RZD")) && !in.EP &&
        !in.poNumber.isEmpty() && in.isItemWithLotNumber(in.code)) {
        if (in.lotNumber.isEmpty())
            return refusal(s("LOT Number is required."), LineMessageBox::ShowMessage,
                           "txtLotNumber");
        if (!in.expiry.isValid())
            return refusal(s("Expiration Date is required."), LineMessageBox::ShowMessage,
                           "txtExpiration");
        // Dates without their time: an expiry of today passes.
        if (in.expiry < in.loginDate)
            return refusal(s("Expiration date should be greater than current date."),
                           LineMessageBox::ShowMessage, "");
    }
    const double ordered = NumVal(in.qtyOrdered);
    // deal1 is taken off before comparing: with 10 ordered and deal1 3, a quantity of 13 passes
    // and 15 asks.
    if (!in.manual && ordered > 0 && ordered < quantity - NumVal(in.deal1) &&
        !ask(s("Quantity received is greater than quantity ordered.  Do you wish to proceed?"),
             s("MESSAGE")))
        return refusal(QString(), LineMessageBox::None, "txtWithdraw");
    // All three conditions must hold, and this is the one refusal that also sets the quantity box
    // back to "0".
    if (in.ClientName == s("QLTX") && NumVal(in.deal1) < quantity && NumVal(in.stockQty) > 0 &&
        NumVal(in.qtyPending) > 0)
        return refusal(s("Quantity exceeds Back Order!"), LineMessageBox::Exclamation,
                       "txtWithdraw", true);
    return std::nullopt;
}

bool checkIfDrug(Connection &conn, const QString &itemId)
{
    // The test on b.ClassificationType drops items without a classification despite the LEFT JOIN,
    // so they count as no drug.
    return !conn.query(s("SELECT a.ItemID FROM tbInvMaster a LEFT JOIN tbInvClassification b ON "
                         "a.ItemClassificationID = b.ItemClassificationID WHERE a.ItemID = :item "
                         "AND b.ClassificationType = 'D'"),
                       {{s("item"), itemId}})
                .isEOF();
}
