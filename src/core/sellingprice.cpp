/*
 * Computes patient selling prices from cost, mark-up, VAT and the hospital's rules. The rules are
 * gathered into a value first, so the main calculation does not read the program's state for its
 * rates and switches. It then takes one of three paths, the banded schedule, mark-up with VAT or
 * mark-up alone, and all three meet in the same final rounding. The classification type that
 * selects the drug bands can be looked up separately by item code.
 */
#include "core/sellingprice.h"

#include "core/clientprofile.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "platform/db/connection.h"

namespace
{

Currency money(double value)
{
    return Currency::fromDouble(value);
}

} // namespace

SellingPriceRules SellingPriceRules::current()
{
    // The values follow the order of the struct's fields; reordering the fields means reordering
    // them here.
    return {hospital().ClientName, hospital().VATRate, hospital().InvSwitches.Switch125()};
}

double sellingPrice(const SellingPriceRules &rules, double cost, double markup, double rounding,
                    bool addVat, const QString &classificationType)
{
    using corenumbers::Decimal;
    // In decimal: in binary 1.15 x 30 % + 1.15 falls just short of 1.495 and a half-cent price
    // would round down.
    const auto plusPercent = [](const Decimal &amount, double percent) {
        // Shifting by two places turns the per cent figure into a fraction: 1.15 with 30 gives
        // 0.345 + 1.15 = 1.495 exactly.
        return amount * Decimal::fromDouble(percent).shifted(2) + amount;
    };
    const ClientProfile client(rules.clientName);
    Decimal price;
    if (client.bandedSellingPrices()) {
        const Currency banded = ComputeSellingPrice_ZQPWV(money(cost), classificationType);
        // The raw currency value counts ten-thousandths, so it enters the decimal exactly, without
        // a detour through double.
        price = Decimal::fromUnits(banded.raw(), 4);
    } else if (addVat) {
        // The marked-up price is rounded before VAT is added, and the result is rounded again.
        // Cost 10.33 with 10 % gives 11.363, so 11.36; 12 % VAT makes that 12.7232, so 12.72.
        // Rounding once at the end can give another cent.
        const Decimal base = plusPercent(Decimal::fromDouble(cost), markup).rounded(2);
        price = plusPercent(base, rules.vatRate).rounded(2);
    } else {
        const Decimal base = plusPercent(Decimal::fromDouble(cost), markup);
        price = rules.wholeUnitPrices ? base.ceiling() : base.rounded(2);
    }

    // A setting of 0 keeps the four decimals of a banded price, any other cuts them to two.
    price = price.rounded(rounding != 0 ? 2 : 4);
    // This comes after the rounding above, and the order matters: a banded 12.0010 cut to 12.00
    // stays 12, but kept at four decimals it goes up to 13.
    if (client.sellingPricesRoundedUpToWhole())
        price = price.ceiling();
    return price.toDouble();
}

double ComputeSellingPrice(double cost, int, double markup, double rounding, bool addVat,
                           const QString &classificationType)
{
    return sellingPrice(SellingPriceRules::current(), cost, markup, rounding, addVat,
                        classificationType);
}

Currency ComputeSellingPrice_ZQPWV(const Currency &cost, const QString &classificationType)
{
    Currency price;
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.ComputeSellingPrice_ZQPWV"),
                   [&](Proc &p) {
                       p.line(100);
                       // The differences are taken in currency, the products in double.
                       double markup = 0;
                       // Each constant is the mark-up collected by the bands below: 20 is 40 % of
                       // 50, 35 adds 30 % of 50, 215 adds 20 % of 900 and 1115 adds 10 % of 9000.
                       // A cost of 1500 gets 500 x 0.1 + 215 = 265 and sells at 1765. Changing a
                       // rate or a limit means recomputing the constants after it.
                       if (classificationType == QLatin1String("D")) {
                           p.line(102);
                           if (cost < money(0.01))
                               markup = 0;
                           else if (cost <= money(50))
                               markup = cost.toDouble() * 0.4;
                           else if (cost <= money(100))
                               markup = (cost - money(50)).toDouble() * 0.3 + 20;
                           else if (cost <= money(1000))
                               markup = (cost - money(100)).toDouble() * 0.2 + 35;
                           else if (cost <= money(10000))
                               markup = (cost - money(1000)).toDouble() * 0.1 + 215;
                           else
                               markup = (cost - money(10000)).toDouble() * 0.05 + 1115;
                       } else {
                           p.line(104);
                           markup = cost.toDouble() * 0.2;
                       }
                       p.line(106);
                       price = cost + money(markup);
                   });
    return price;
}

QString GetItemClassificationType(const QString &itemCode, Connection &conn)
{
    QString type;
    reraiseOnError(
        QStringLiteral("prjStockroom.modZevororoz.GetItemClassificationType"), [&](Proc &p) {
            p.line(100);
            // The left join keeps an item without a classification in the result, so that case and
            // an unknown item both end with an empty type.
            const Recordset rs =
                conn.query(QStringLiteral("SELECT C.ClassificationType FROM tbInvMaster M "
                                          "LEFT JOIN tbInvClassification C "
                                          "ON M.ItemClassificationID = C.ItemClassificationID "
                                          "WHERE M.ItemID = :item"),
                           {{QStringLiteral("item"), itemCode}});
            p.line(102);
            if (!rs.isEOF())
                type = rs.text(QStringLiteral("ClassificationType"));
        });
    return type;
}
