/*
 * Builds and runs the SQL that recomputes selling prices per room class, item and location. The
 * query builders only return a statement text with its bound values; the batch update executes
 * them in one transaction: lock, next row version, delete, then price and log rows for each price
 * table. Scope passes through all of them and decides both the conditions and the parameters that
 * get bound. The delete and the inserts of one run therefore have to be given the same scope, item
 * and record number, or rows would be removed that are not written again.
 */
#include "pricing/socializedpricing.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/forms/backgroundwork.h"

#include <QStringList>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.modTools.");

// The items a scope covers, as a condition on the item code `column`.
QString scopeItems(qint16 scope, const QString &column, Params &params, const QString &itemId,
                   double recordNumber)
{
    // Each branch binds only the parameter its own text names, so a statement never carries a
    // value it has no placeholder for.
    if (scope == 2) {
        params[QStringLiteral("recordNumber")] = recordNumber;
        return column +
               QStringLiteral(" IN (SELECT ItemID FROM tbInvRRDetails "
                              "WHERE isUpdateAllLoc = 'Y' AND RecordNumber = :recordNumber)");
    }
    if (scope == 1 || scope == 3) {
        params[QStringLiteral("itemId")] = itemId;
        return column + QStringLiteral(" = :itemId");
    }
    // Any other scope has no item limit. A caller has to test for the empty text, or ask only with
    // scopes that give a condition, because an AND with nothing after it is broken SQL.
    return {};
}

// Mark-ups are percentages; 100.0 keeps SQLite from dividing whole numbers as integers.
QString priceExpression(const QString &rate1, const QString &rate2)
{
    // The second mark-up compounds on the first: a base cost of 200 with rates 10 and 5 gives 200
    // * 1.10 * 1.05 = 231. A null rate counts as 0, which leaves the cost itself, rounded. The
    // text relies on the costed subquery having the alias E.
    QString e = QStringLiteral("ROUND(E.BaseCost * (1 + COALESCE(%1, 0) / 100.0)").arg(rate1);
    if (!rate2.isEmpty())
        e += QStringLiteral(" * (1 + COALESCE(%1, 0) / 100.0)").arg(rate2);
    // The expression goes into the statement twice, for the in and the out price, and both share
    // the one bound :decimals.
    return e + QStringLiteral(", :decimals)");
}

} // namespace

QString SellingPriceBasisField()
{
    return hospital().isListCost ? QStringLiteral("ListCost") : QStringLiteral("AverageCost");
}

bool SocializedByRoomClassAndRange(bool IsPharmacy)
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    return IsPharmacy ? sw.PriceTablePharmacyRange() : sw.PriceTableCSR();
}

PricingStatement Query_SocializedPricing(qint16 Scope, const QString &ItemID,
                                         const QString &LocationID, const QString &BasisField,
                                         bool IsPharmacy, bool ByRange, bool ToLog,
                                         double RecordNumber)
{
    PricingStatement st;
    reraiseOnError(kSource + QStringLiteral("Query_SocializedPricing"), [&](Proc &p) {
        p.line(10);
        // The basis is a column name and cannot be bound: only the two known names pass.
        if (BasisField.compare(QStringLiteral("ListCost"), Qt::CaseInsensitive) != 0 &&
            BasisField.compare(QStringLiteral("AverageCost"), Qt::CaseInsensitive) != 0)
            throw AppError(AppError::ErrorBase, kSource + QStringLiteral("Query_SocializedPricing"),
                           QStringLiteral("Invalid cost basis: ") + BasisField);
        Params &params = st.params;
        // Bound for every scope, since both price columns round with it.
        params[QStringLiteral("decimals")] = int(ClientDecimalPlaces());

        QStringList where;
        const QString items =
            scopeItems(Scope, QStringLiteral("A.ItemID"), params, ItemID, RecordNumber);
        if (!items.isEmpty())
            where << items;
        // This condition on the outer-joined stock table drops the rows with a null location, so
        // an item the location does not hold gives no rows at all here.
        if (Scope == 1) {
            params[QStringLiteral("locationId")] = LocationID;
            where << QStringLiteral("I.LocationID = :locationId");
        }
        // Every room class with every item and each location that holds the item; an item held
        // nowhere keeps one row per room class with no location.
        QString e =
            QStringLiteral("SELECT D.RoomClassID, D.RoomClass, A.ListCost, A.AverageCost, A.%1 AS "
                           "BaseCost, D.RoomRateMarkUp, A.ItemID, I.LocationID,"
                           " COALESCE(L.ExcludePriceUpdate, 0) AS ExcludePriceUpdate,"
                           " COALESCE(L.isPharmaPrice, 0) AS isPharmaPrice,"
                           " COALESCE(A.ExcludeInAutoMarkup, 0) AS ExcludeInAutoMarkup"
                           " FROM BUILD_FILE.TbCoRoomClass D"
                           " CROSS JOIN tbInvMaster A"
                           " LEFT JOIN tbInvent I ON A.ItemID = I.ItemID"
                           " LEFT JOIN tbInvLocation L ON L.LocationID = I.LocationID")
                .arg(BasisField);
        if (!where.isEmpty())
            e += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));

        QString rates, price;
        // Range rates come from an outer join added further down. Where it matches nothing both
        // rates are null, and the price is the rounded cost.
        if (ByRange) {
            rates = QStringLiteral("C.RoomRateMarkUp AS roomratemarkup, "
                                   "C.RoomRateMarkUp2 AS roomratemarkup2");
            price = priceExpression(QStringLiteral("C.RoomRateMarkUp"),
                                    QStringLiteral("C.RoomRateMarkUp2"));
        } else {
            // The constant 0 stands in for the second rate, so both branches yield the same number
            // of columns for the insert.
            rates = QStringLiteral("E.RoomRateMarkUp AS roomratemarkup, 0 AS roomratemarkup2");
            price = priceExpression(QStringLiteral("E.RoomRateMarkUp"), {});
        }
        QString select = QStringLiteral("SELECT E.RoomClassID AS roomclassid");
        // Only the selection for one item carries the class name. In the other scopes the select
        // list has to match the insert's column list position by position, which has no place for
        // it.
        if (Scope == 1)
            select += QStringLiteral(", E.RoomClass");
        // In and out prices are the same expression, so they come out equal.
        select += QStringLiteral(", E.ListCost, E.AverageCost, ") + rates + QStringLiteral(", ") +
                  price + QStringLiteral(" AS sellingpricein, ") + price +
                  QStringLiteral(" AS sellingpriceout");
        // From here the columns follow the tail of the insert list: item and location, then user
        // and time for the log, or the row version for the price table.
        if (Scope != 1) {
            select += QStringLiteral(", E.ItemID, E.LocationID");
            if (ToLog) {
                params[QStringLiteral("userId")] = session().employeeCode();
                select += QStringLiteral(", :userId, GETDATE()");
            } else {
                // A placeholder value: the batch update overwrites it with the real version before
                // it executes the statement. The cast gives the bound value a definite type inside
                // the select list.
                params[QStringLiteral("rowVersion")] = qint64(0);
                select += QStringLiteral(", CAST(:rowVersion AS INTEGER)");
            }
        }
        select += QStringLiteral(" FROM (") + e + QStringLiteral(") E");
        if (ByRange) {
            // The suffix selects the pharmacy's own range and rate tables; arg replaces each %1 in
            // the text below. With ranges 0 to 10.00 and 10.01 to 50, a cost of 10.005 lies past
            // the first end, but the next start is only 0.01 away, so it takes the first range. A
            // cost of 60 has no range above it, finds no match and gets no mark-up.
            const QString suffix = IsPharmacy ? QStringLiteral("PH") : QString();
            // The range a cost falls in is the last one starting at or below it and ending at
            // or above it. A cost with more decimals than the bounds, in the sub-cent gap
            // between one range's end and the next one's start, takes the lower range; a cost
            // outside every range otherwise stays bare.
            select += QStringLiteral(" LEFT JOIN tbinvPriceRange%1 B ON B.Min = (SELECT MAX(X.Min) "
                                     "FROM tbinvPriceRange%1 X WHERE X.Min <= E.BaseCost) AND "
                                     "(E.BaseCost <= B.Max OR EXISTS (SELECT 1 FROM "
                                     "tbinvPriceRange%1 Y WHERE Y.Min > E.BaseCost AND "
                                     "ROUND(Y.Min - B.Max, 4) <= 0.01)) LEFT JOIN "
                                     "tbInvPriceRangeRate%1 C ON B.PriceID = C.PriceID AND "
                                     "E.RoomClassID = C.RoomClassID")
                          .arg(suffix);
        }
        // This return leaves only the lambda; the statement is handed back by the function's last
        // line. Leaving before the exclusion filter is what lets a single item be priced even
        // where batches skip it.
        if (Scope == 1) {
            st.sql = select + QStringLiteral(" ORDER BY E.RoomClassID");
            return;
        }
        // An item held nowhere has no location flags, and they default to 0. It is therefore
        // written by the central-supply statement, with a null location, and not by the pharmacy
        // one.
        params[QStringLiteral("pharma")] = IsPharmacy ? 1 : 0;
        select += QStringLiteral(" WHERE E.ExcludePriceUpdate = 0 AND E.isPharmaPrice = :pharma "
                                 "AND E.ExcludeInAutoMarkup = 0");
        // The names here pair with the select list by position, not by alias, so a column added to
        // one has to be added at the same place in the other.
        QString insert = QStringLiteral("INSERT INTO ") +
                         (ToLog ? QStringLiteral("tbInvSocializePriceChangeLog")
                                : QStringLiteral("tbInvSocialize")) +
                         QStringLiteral(" (RoomClassID, ListCost, AverageCost, RoomRate, "
                                        "RoomRate2, SellingPriceIn, SellingPriceOut, ItemID, "
                                        "LocationID");
        insert += ToLog ? QStringLiteral(", UserID, TransDate") : QStringLiteral(", RowVersion");
        st.sql = insert + QStringLiteral(") ") + select;
    });
    return st;
}

PricingStatement Query_DeleteSocializedPricing(qint16 Scope, double RecordNumber,
                                               const QString &ItemID, qint32 PriceTableKind)
{
    PricingStatement st;
    reraiseOnError(kSource + QStringLiteral("Query_DeleteSocializedPricing"), [&](Proc &p) {
        // The COALESCE around each look-up makes a row without a matching location or item count
        // as not excluded. Without it the comparison would be null and the row would stay, so
        // prices stored with a null location would double at the next batch.
        p.line(10);
        // Correlated look-ups rather than a joined DELETE, which only one of the engines has.
        QString sql =
            QStringLiteral("DELETE FROM tbInvSocialize"
                           " WHERE COALESCE((SELECT B.ExcludePriceUpdate FROM tbInvLocation B"
                           " WHERE B.LocationID = tbInvSocialize.LocationID), 0) = 0"
                           " AND COALESCE((SELECT M.ExcludeInAutoMarkup FROM tbInvMaster M"
                           " WHERE M.ItemID = tbInvSocialize.ItemID), 0) = 0");
        // Scopes outside these branches add nothing and clear every row that is not excluded.
        if (Scope == 2 || Scope == 3) {
            sql += QStringLiteral(" AND ") +
                   scopeItems(Scope, QStringLiteral("ItemID"), st.params, ItemID, RecordNumber);
        } else if (Scope == 4) {
            // The default of 0 for a missing location puts such rows on the central-supply side,
            // the same side the insert writes them to.
            st.params[QStringLiteral("pharma")] = PriceTableKind == 1 ? 1 : 0;
            sql += QStringLiteral(" AND COALESCE((SELECT E.isPharmaPrice FROM tbInvLocation E"
                                  " WHERE E.LocationID = tbInvSocialize.LocationID), 0) = :pharma");
        }
        st.sql = sql;
    });
    return st;
}

void socializedPricing::lockPrices(Connection &conn, bool whole)
{
    // Key "ZRCP": room-class prices.
    constexpr qint64 key = 0x5A524350;
    if (!conn.isPostgres())
        return;
    // Both forms last until the transaction ends, so there is no unlock call, and outside a
    // transaction block the lock would be gone as soon as the statement finished. Shared holders
    // run side by side; the exclusive form waits for them all and holds up new ones.
    conn.execute(whole ? QStringLiteral("SELECT pg_advisory_xact_lock(:key)")
                       : QStringLiteral("SELECT pg_advisory_xact_lock_shared(:key)"),
                 {{QStringLiteral("key"), key}});
}

bool socializedPricing::updateOffWindow(Connection &conn, qint16 scope, qint32 priceTableKind,
                                        QWidget *parent)
{
    // The job works on the connection that the progress object gives it, not on the one passed in,
    // and captures its two settings by value. The record number 0 and the missing item suit only
    // scopes that filter by neither. Every outcome other than Done gives false.
    return BackgroundWork::run(
               conn, QStringLiteral("Update Selling Prices"),
               [scope, priceTableKind](BackgroundWork::Progress &work) {
                   work.step(QStringLiteral("Updating the selling prices..."));
                   SocializedBatchUpdateSellingPrices(work.conn(), scope, 0, QString(),
                                                      priceTableKind);
               },
               parent) == BackgroundWork::Outcome::Done;
}

void SocializedBatchUpdateSellingPrices(Connection &Conn, qint16 Scope, double RecordNumber,
                                        const QString &ItemID, qint32 PriceTableKind)
{
    reraiseOnError(kSource + QStringLiteral("SocializedBatchUpdateSellingPrices"), [&](Proc &p) {
        p.line(10);
        // Read once, so that both passes price from the same kind of cost.
        const QString basis = SellingPriceBasisField();
        Transaction tx(Conn);
        // The lock belongs to the transaction, so it has to come after the transaction is opened.
        // Coming before the version query, it also keeps two recomputations on PostgreSQL from
        // working out the same next version.
        socializedPricing::lockPrices(Conn, true);
        p.line(20);
        // The rows written carry a version above every one stored, so that a window holding an
        // item's prices from before refuses to save over them.
        const qint64 version =
            Conn.scalar(QStringLiteral("SELECT COALESCE(MAX(RowVersion), 0) + 1 FROM "
                                       "tbInvSocialize"))
                .toLongLong();
        // The inserts add rows and replace none, so the old ones have to go first. The version was
        // read before this point because the delete may empty the table: with 41 as the highest
        // stored it gives 42, while after a full delete it would restart at 1.
        const PricingStatement del =
            Query_DeleteSocializedPricing(Scope, RecordNumber, ItemID, PriceTableKind);
        Conn.execute(del.sql, del.params);
        const auto pass = [&](bool pharmacy) {
            const bool byRange = SocializedByRoomClassAndRange(pharmacy);
            // Prices are written first, then the same selection is built again for the log.
            for (const bool toLog : {false, true}) {
                PricingStatement ins = Query_SocializedPricing(
                    Scope, ItemID, QString(), basis, pharmacy, byRange, toLog, RecordNumber);
                // Only the price statement has a :rowVersion placeholder; the log statement must
                // not be given one.
                if (!toLog)
                    ins.params[QStringLiteral("rowVersion")] = version;
                Conn.execute(ins.sql, ins.params);
            }
        };
        p.line(30);
        // Outside scope 4 both passes run. Each takes only the locations whose pharmacy flag
        // matches it, so no location is priced twice.
        if (Scope != 4 || PriceTableKind == 1)
            pass(true);
        p.line(40);
        if (Scope != 4 || PriceTableKind == 2)
            pass(false);
        tx.commit();
    });
}
