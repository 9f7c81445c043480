/*
 * Works out what a received line costs, net and gross, and gives the amounts as display texts.
 * Both calculations take the charged units from paidQuantity, multiply them by a unit cost and
 * spread the total over the pieces; AutoComputeNetAmount goes through ComputeNetAmount, so there
 * is one net rule. IsPOWithVAT and POAddDiscount query the order lines themselves, while the
 * costing learns about VAT through the look-up passed in.
 */
#include "receiving/lines.h"

#include "core/numbers.h"
#include "platform/db/connection.h"

using Receiving::DoubleDisplayFormat;

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The client checks come first, so their patterns win over the receiving decimals. A
// RRDecimalPoint of 4 shows 1234.5 as 1,234.5000; a setting of 2 or less falls through to the last
// pattern, which shows 1,234.50 and adds further decimals only where the amount has them.
QString displayPattern(const LineCostingSettings &settings)
{
    if (settings.ClientName == s("QLTX"))
        return s("#,##0.00########");
    if (settings.ClientName == s("TQZVW"))
        return s("#,##0.00") + QString(39, QLatin1Char('#'));
    if (settings.IsRRDecimal && settings.RRDecimalPoint > 2)
        return s("#,##0.") + QString(settings.RRDecimalPoint, QLatin1Char('0'));
    return s("#,##0.00") + QString(98, QLatin1Char('#'));
}

// The cost of one unit after the discount percentage and, when it applies, VAT.
double unitCost(const LineCostInput &line, const POWithVATLookup &isPOWithVAT,
                const LineCostingSettings &settings)
{
    const double vat = line.VatInclusive ? 0 : line.VAT;
    // With a list cost of 100, a discount of 10 and VAT of 12, the cost is 90 and then 100.8.
    double cost = settings.disableSubtractDiscountToNetCost
                      ? line.ListCost
                      : (1 - line.Discount / 100) * line.ListCost;
    // The look-up may be empty, so it is tested before the call; no VAT is added then.
    if (!line.VatInclusive && isPOWithVAT && isPOWithVAT(line.PONumber, line.ItemID))
        cost = cost + vat / 100 * cost;
    return cost;
}

} // namespace

QString Receiving::DoubleDisplayFormat(double amount, const LineCostingSettings &settings)
{
    return Format(amount, displayPattern(settings));
}

QString Receiving::AverageCostDisplayFormat(double averageCost, const LineCostingSettings &settings)
{
    if (settings.IsRRDecimal && settings.RRDecimalPoint > 2)
        return DoubleDisplayFormat(averageCost, settings);
    return Format(averageCost, s("#,##0.00##"));
}

// Only full deals earn free units, as Fix drops the fraction: 25 units under 10 + 2 hold two full
// deals, so 25 - 2 * 2 = 21 are charged. It cuts toward zero, so -25 gives -21.
double paidQuantity(double quantity, double deal1, double deal2)
{
    if (deal2 == 0)
        return quantity;
    if (deal1 + deal2 > 0)
        return quantity - Fix(quantity / (deal1 + deal2)) * deal2;
    return 0;
}

LineNetAmount ComputeNetAmount(const LineCostInput &line, const POWithVATLookup &isPOWithVAT,
                               const LineCostingSettings &settings)
{
    const double q = line.Quantity;
    const double p = line.Packing > 0 ? line.Packing : 1;
    const double cost = unitCost(line, isPOWithVAT, settings);
    double paid = paidQuantity(q, line.Deal1, line.Deal2);
    // With no quantity and no deal, one unit is charged, so the total shows the cost of a unit
    // instead of 0.
    if (line.Deal2 == 0 && q == 0)
        paid = 1;
    const double total = paid * cost;

    LineNetAmount out;
    // The fixed discount lowers only the line total; the amount per piece below is taken before
    // it.
    out.TotalNet = DoubleDisplayFormat(total - line.AddDiscount, settings);
    double perPiece = total;
    if (paid != 0 && settings.IsCanConvert)
        perPiece = total / paid;
    else if (paid != 0 && line.ListCost != 0) {
        // One unit charged for no quantity: there is nothing to spread it over.
        if (q == 0)
            return out;
        // The charge is spread over all units received, free ones included. For 24 units under 10
        // + 2, packing 10 and a cost of 100, 20 are paid: 2000 / 24 / 10 is about 8.33 a piece.
        // With IsCanConvert it is 2000 / 20 = 100.
        perPiece = total / q / p;
    }
    out.NetAmount = DoubleDisplayFormat(perPiece, settings);
    out.NetAmountValue = perPiece;
    return out;
}

LineGrossAmount computeGrossAmount(const LineCostInput &line, const LineCostingSettings &settings)
{
    const double q = line.Quantity;
    const double p = line.Packing > 0 ? line.Packing : 1;
    const double vat = line.VatInclusive ? 0 : line.VAT;
    const double unitGross = line.ListCost + vat / 100 * line.ListCost;
    const double paid = paidQuantity(q, line.Deal1, line.Deal2);
    double gross = paid * unitGross;

    LineGrossAmount out;
    out.TotalGross = PesoFormat(gross);
    // A quantity of 0 always gives 0 paid units, so this test also guards the division by q. The
    // gross amounts are then 0, as no single unit is assumed here.
    if (paid != 0)
        gross = settings.IsCanConvert ? gross / paid : gross / q / p;
    out.GrossAmount = DoubleDisplayFormat(gross, settings);
    out.GrossAmountValue = gross;
    return out;
}

AutoNetAmount AutoComputeNetAmount(double listCost, double quantity, double packing,
                                   double discount, double addDiscount, double deal1, double deal2,
                                   double vat, const LineCostingSettings &settings)
{
    LineCostInput line;
    line.ListCost = listCost;
    line.Quantity = quantity;
    line.Packing = packing;
    line.Discount = discount;
    line.AddDiscount = addDiscount;
    line.Deal1 = deal1;
    line.Deal2 = deal2;
    line.VAT = vat;
    // The look-up always says yes because the caller has already chosen the rate; a `vat` of 0
    // adds nothing.
    const LineNetAmount net = ComputeNetAmount(
        line, [](const QString &, const QString &) { return true; }, settings);
    AutoNetAmount out;
    out.TotalNet = net.TotalNet;
    out.NetAmount = net.NetAmount ? net.NetAmountValue : 0;
    return out;
}

// Freight of 50, rows of 1000 and 200 and an invoice discount of 30 give 1220; a row marked X adds
// nothing.
QString DisplayTotal(const QList<TotalRow> &rows, const QString &freightCharge,
                     const QString &invoiceDiscount, const LineCostingSettings &settings)
{
    double sum = 0;
    for (const TotalRow &row : rows) {
        // A cell that holds no number reads 0.
        if (row.WithLotnumber != s("X"))
            sum += NumVal(row.TotalCost);
    }
    return DoubleDisplayFormat((NumVal(freightCharge) + sum) - NumVal(invoiceDiscount), settings);
}

// When the item stands on several lines of the order, the one with the lowest sequence number
// decides.
bool IsPOWithVAT(Connection &conn, const QString &poNumber, const QString &itemId)
{
    const Recordset rs = conn.query(
        s("SELECT details.WithVAT FROM tbInvPOHeader header LEFT JOIN tbInvPODetails details ON "
          "header.RecordNumber = details.RecordNumber WHERE details.ItemID = :item AND "
          "header.PONumber = :po ORDER BY details.SequenceNumber"),
        {{s("item"), itemId}, {s("po"), poNumber}});
    return !rs.isEOF() && rs.text(s("WithVAT")).toUpper() == s("Y");
}

// Compares the order number kept on the line itself, where IsPOWithVAT goes by the header's. The
// lowest sequence number decides here too.
double POAddDiscount(Connection &conn, const QString &poNumber, const QString &itemId)
{
    const Recordset rs =
        conn.query(s("SELECT AddDiscount FROM tbInvPODetails WHERE PONumber = :po AND "
                     "ItemID = :item ORDER BY SequenceNumber"),
                   {{s("po"), poNumber}, {s("item"), itemId}});
    return rs.isEOF() ? 0 : NumVal(rs.value(s("AddDiscount")));
}
