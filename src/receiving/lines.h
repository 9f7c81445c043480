#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Connection;

// The costing of a received line and of the report's grand total. The entry window, the save and
// the tests share these; none of them keeps state, and the order look-ups are passed in.

// The hospital settings the costing reads.
struct LineCostingSettings {
    QString ClientName;
    bool IsCanConvert = false;
    bool IsRRDecimal = false;
    int RRDecimalPoint = 0;
    // Switch 217: the discount percentage does not lower the net cost.
    bool disableSubtractDiscountToNetCost = false;
};

// The window's one format for amounts: its pattern depends on the client and the receiving
// decimals.
namespace Receiving
{
QString DoubleDisplayFormat(double amount, const LineCostingSettings &settings);
// A cost of one piece (the information strip's average, a line's net cost or gross amount) as
// the window shows it: two to four decimals, or the receiving decimals where they are set, since
// a cost spread over pieces stores more than a clerk can read. The boxes and cells keep the cost
// itself beside it.
QString AverageCostDisplayFormat(double averageCost, const LineCostingSettings &settings);
} // namespace Receiving

// The units charged of `quantity` under a deal of deal1 + deal2 (deal2 free of every
// deal1 + deal2 units); without a free part, all units.
double paidQuantity(double quantity, double deal1, double deal2);

// One line as the entry panel holds it, every box read as a number. Percentages are percent.
struct LineCostInput {
    double ListCost = 0;
    double Quantity = 0;
    // Not above 0 counts as 1.
    double Packing = 0;
    double Discount = 0;
    double AddDiscount = 0;
    double Deal1 = 0;
    double Deal2 = 0;
    double VAT = 0;
    bool VatInclusive = false;
    // The line's own order (not the header's box, which reads "MULTIPLE n" for several orders).
    QString PONumber;
    QString ItemID;
};

// Whether the order line of an item bears VAT.
using POWithVATLookup = std::function<bool(const QString &poNumber, const QString &itemId)>;

struct LineNetAmount {
    // "Total Net ": the paid units' cost less the fixed discount.
    QString TotalNet;
    // "Net Amount" per piece; empty when it cannot be worked out (no quantity, no deal, a list
    // cost, no conversion): the box keeps what it showed.
    std::optional<QString> NetAmount;
    // The net amount itself, where NetAmount shows it.
    double NetAmountValue = 0;
};

// The panel's costing: the discount percentage (unless switch 217), the order line's VAT when
// the list cost excludes it, the deal, then the fixed discount off the line total. The look-up
// runs only when the list cost excludes VAT.
LineNetAmount ComputeNetAmount(const LineCostInput &line, const POWithVATLookup &isPOWithVAT,
                               const LineCostingSettings &settings);

struct LineGrossAmount {
    QString TotalGross;
    QString GrossAmount;
    // The gross amount itself, as GrossAmount shows it.
    double GrossAmountValue = 0;
};

// List cost plus the VAT box's rate (none when the list cost includes it), before any discount.
LineGrossAmount computeGrossAmount(const LineCostInput &line, const LineCostingSettings &settings);

struct AutoNetAmount {
    QString TotalNet;
    // The net amount per piece as displayed, read back (0 when it cannot be worked out).
    double NetAmount = 0;
};

// The costing of an order line taken in with several orders. It uses the panel's rule, so a
// line costs the same before and after the user touches it; `vat` is the rate that applies (0 for
// none), the list cost never includes it.
AutoNetAmount AutoComputeNetAmount(double listCost, double quantity, double packing,
                                   double discount, double addDiscount, double deal1, double deal2,
                                   double vat, const LineCostingSettings &settings);

// One grid row as the grand total reads it: the Total Cost cell and the With Lotnumber cell,
// which holds "X" for a removed line.
struct TotalRow {
    QString TotalCost;
    QString WithLotnumber;
};

// "GRAND TOTAL:": freight plus the rows' totals (removed rows and cells that are no number left
// out) less the invoice discount.
QString DisplayTotal(const QList<TotalRow> &rows, const QString &freightCharge,
                     const QString &invoiceDiscount, const LineCostingSettings &settings);

// Whether the item's line on the order bears VAT ("Y" in any case); false without one.
bool IsPOWithVAT(Connection &conn, const QString &poNumber, const QString &itemId);
// The additional discount of the item's line on the order; 0 without one or when it is null.
double POAddDiscount(Connection &conn, const QString &poNumber, const QString &itemId);
