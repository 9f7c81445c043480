/*
 * Reads and saves price ranges with their rates per room class, the mark-ups of the room classes,
 * and the prices of an item per room class at a location. The kind chooses between two pairs of
 * range tables, and the hmo flag between two sets of price tables. A caller loads rows with their
 * version, and hands that version back when saving, so that a save can be checked against what was
 * shown. Each save runs in one transaction; rates, mark-ups and room class prices are also copied
 * to log tables there.
 */
#include "pricing/pricetables.h"

#include "core/numbers.h"
#include "core/recordversions.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "pricing/socializedpricing.h"

#include <QLocale>

namespace
{

// Key of the advisory lock under which a kind's ranges are checked against each other and
// written, on PostgreSQL (the kind is added); on SQLite the write lock that a transaction takes
// at its start serves.
constexpr qint64 kPriceRangeLock = 0x5A505247LL << 8;

// A missing rate stays null instead of turning into 0, so "no mark-up set" and a mark-up of 0
// remain different.
QVariant rateValue(std::optional<double> rate)
{
    return rate ? QVariant(*rate) : QVariant();
}

} // namespace

// Only kind 2 has its own branch; any other value, unknown ones included, lands on the PH table.
QString priceRangeTable(int kind)
{
    return kind == 2 ? QStringLiteral("tbinvPriceRange") : QStringLiteral("tbinvPriceRangePH");
}

// Must split the kinds exactly as priceRangeTable does, since the PriceID in a rate row refers to
// a range in the matching table. saveRangeRates also builds the log table's name from this one by
// adding "_logs".
QString priceRangeRateTable(int kind)
{
    return kind == 2 ? QStringLiteral("tbInvPriceRangeRate")
                     : QStringLiteral("tbInvPriceRangeRatePH");
}

Recordset priceRanges(Connection &conn, int kind)
{
    return conn.query(
        QStringLiteral("SELECT PriceID, Min, Max FROM %1 ORDER BY Min").arg(priceRangeTable(kind)));
}

// Gives none when the range no longer exists. The version read along with the bounds is what
// savePriceRange expects back as loadedVersion.
std::optional<PriceRangeBounds> priceRange(Connection &conn, int kind, qint64 priceId)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT Min, Max, RowVersion FROM %1 WHERE PriceID = :id")
                       .arg(priceRangeTable(kind)),
                   {{QStringLiteral("id"), priceId}});
    if (rs.isEOF())
        return std::nullopt;
    return PriceRangeBounds{rs.number(QStringLiteral("Min")), rs.number(QStringLiteral("Max")),
                            rs.integer(QStringLiteral("RowVersion"))};
}

// Adds a range when priceId is 0, and loadedVersion is then ignored; otherwise changes the
// existing one. Returns false, with nothing kept, when the bounds overlap another range of the
// same kind.
bool savePriceRange(Connection &conn, int kind, qint64 priceId, double min, double max,
                    qint64 loadedVersion)
{
    const QString table = priceRangeTable(kind);
    const Params bounds{{QStringLiteral("min"), min},
                        {QStringLiteral("max"), max},
                        {QStringLiteral("id"), priceId}};
    // The advisory lock below lasts until this transaction ends, so it has to be taken inside it
    // and before the overlap query. Kind 2 adds 2 to the key and other kinds add 1, so saves of
    // the two tables do not wait for each other.
    Transaction tx(conn);
    // Two workstations' ranges checked at once would each miss the other's.
    if (conn.isPostgres())
        conn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"),
                     {{QStringLiteral("key"), kPriceRangeLock + (kind == 2 ? 2 : 1)}});
    // A new range has no earlier version to check. For an existing one this is the only step here
    // that deals with the version, as the UPDATE below leaves RowVersion alone.
    if (priceId != 0)
        rowversion::claim(conn, recordversions::priceRange(kind, priceId), loadedVersion);
    // Both ends count as part of a range. With 0 to 100 stored, a new 100 to 200 is refused,
    // because 0 <= 200 and 100 >= 100, while 101 to 200 passes, because 100 >= 101 fails. The
    // range being changed is left out by its id, or it would collide with itself; for a new one
    // the id is 0, which relies on no stored range having that id.
    if (!conn.query(QStringLiteral("SELECT PriceID FROM %1 WHERE Min <= :max AND Max >= :min AND "
                                   "PriceID <> :id LIMIT 1")
                        .arg(table),
                    bounds)
             .isEOF())
        return false;
    // PriceID is not among the inserted columns, so the table supplies it; the caller learns only
    // that the save succeeded and has to read the ranges again to find the id.
    if (priceId == 0)
        conn.execute(QStringLiteral("INSERT INTO %1 (Min, Max) VALUES (:min, :max)").arg(table),
                     {{QStringLiteral("min"), min}, {QStringLiteral("max"), max}});
    else
        conn.execute(
            QStringLiteral("UPDATE %1 SET Min = :min, Max = :max WHERE PriceID = :id").arg(table),
            bounds);
    tx.commit();
    return true;
}

// Starts from the room classes, so a class without a rate in this range still appears, with null
// Rate and Rate2. The PriceID test belongs in the join condition: in a WHERE clause it would drop
// those classes.
Recordset priceRangeRates(Connection &conn, int kind, qint64 priceId)
{
    return conn.query(QStringLiteral("SELECT b.RoomClassID, b.RoomClass, a.RoomRateMarkUp AS Rate, "
                                     "a.RoomRateMarkUp2 AS Rate2 FROM BUILD_FILE.TbCoRoomClass b "
                                     "LEFT JOIN %1 a ON a.RoomClassID = b.RoomClassID AND "
                                     "a.PriceID = :id ORDER BY b.RoomClassID")
                          .arg(priceRangeRateTable(kind)),
                      {{QStringLiteral("id"), priceId}});
}

// Rates are versioned through their range's own record, the same one savePriceRange claims.
qint64 priceRangeVersion(Connection &conn, int kind, qint64 priceId)
{
    return rowversion::read(conn, recordversions::priceRange(kind, priceId));
}

// Replaces the whole set of rates of the range: a room class missing from the list loses its rate,
// and an empty list clears them all. The log receives the rates written, whether they changed or
// not, but no row for a rate that was removed.
qint64 saveRangeRates(Connection &conn, int kind, qint64 priceId, const QList<RangeRate> &rates,
                      const QString &userId, std::optional<qint64> loadedVersion)
{
    const QString table = priceRangeRateTable(kind);
    Transaction tx(conn);
    // Comes before the delete, so that a save based on an outdated version is stopped before it
    // touches the rates.
    rowversion::lock(conn, recordversions::priceRange(kind, priceId), loadedVersion);
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE PriceID = :id").arg(table),
                 {{QStringLiteral("id"), priceId}});
    for (const RangeRate &r : rates) {
        // One set of values serves both inserts; only the log statement uses the user.
        const Params p{{QStringLiteral("id"), priceId},
                       {QStringLiteral("room"), r.roomClassId},
                       {QStringLiteral("rate"), r.rate},
                       {QStringLiteral("rate2"), r.rate2},
                       {QStringLiteral("user"), userId}};
        conn.execute(QStringLiteral("INSERT INTO %1 (PriceID, RoomClassID, RoomRateMarkUp, "
                                    "RoomRateMarkUp2) VALUES (:id, :room, :rate, :rate2)")
                         .arg(table),
                     p);
        conn.execute(QStringLiteral("INSERT INTO %1_logs (PriceID, RoomClassID, RoomRateMarkUp, "
                                    "UserID, TransDate, RoomRateMarkUp2) VALUES (:id, :room, "
                                    ":rate, :user, GETDATE(), :rate2)")
                         .arg(table),
                     p);
    }
    // Read before the commit, since afterwards another workstation could save first and its
    // version would be returned as this one's. The caller can pass the result as loadedVersion of
    // its next save.
    const qint64 saved = priceRangeVersion(conn, kind, priceId);
    tx.commit();
    return saved;
}

// The HMO mark-up column is present only on request, so a caller must not read it without withHmo.
Recordset roomClassRates(Connection &conn, bool withHmo)
{
    return conn.query(QStringLiteral("SELECT RoomClassID, RoomClass, RoomRateMarkUp%1 FROM "
                                     "BUILD_FILE.TbCoRoomClass ORDER BY RoomClassID")
                          .arg(withHmo ? QStringLiteral(", HMORoomRateMarkUp") : QString()));
}

// Keys are trimmed room class ids, so look them up trimmed too; an id padded with blanks would not
// be found.
QHash<QString, qint64> roomClassVersions(Connection &conn)
{
    QHash<QString, qint64> out;
    for (Recordset rs = conn.query(QStringLiteral("SELECT RoomClassID, RowVersion FROM "
                                                  "BUILD_FILE.TbCoRoomClass"));
         !rs.isEOF(); rs.MoveNext())
        out.insert(rs.text(QStringLiteral("RoomClassID")).trimmed(),
                   rs.integer(QStringLiteral("RowVersion")));
    return out;
}

// Saves the mark-ups of the listed classes together: if one of them fails, none is kept. A class
// that is not listed keeps its mark-up.
void saveRoomClassRates(Connection &conn, const QList<RoomClassMarkup> &rates, bool withHmo,
                        const QString &userId)
{
    Transaction tx(conn);
    for (const RoomClassMarkup &r : rates) {
        rowversion::lock(conn, recordversions::roomClass(r.roomClassId), r.loadedVersion);
        Params p{{QStringLiteral("room"), r.roomClassId.trimmed()},
                 {QStringLiteral("rate"), rateValue(r.rate)}};
        // Without withHmo the stored HMO mark-up is left as it is; with it, an empty hmoRate
        // overwrites the stored one with null.
        if (withHmo)
            p.insert(QStringLiteral("hmo"), rateValue(r.hmoRate));
        conn.execute(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = :rate%1 "
                                    "WHERE RoomClassID = :room")
                         .arg(withHmo ? QStringLiteral(", HMORoomRateMarkUp = :hmo") : QString()),
                     p);
    }
    // Logs a snapshot of the whole room class table, not just the classes saved, once per call and
    // even for an empty list. It has to follow the loop to hold the new mark-ups.
    conn.execute(QStringLiteral("INSERT INTO TbCoRoomClass_Logs (RoomClassID, RoomClass, "
                                "RoomRateMarkUp, UserID, TransDate, HMORoomRateMarkUp) SELECT "
                                "RoomClassID, RoomClass, RoomRateMarkUp, :user, GETDATE(), "
                                "HMORoomRateMarkUp FROM BUILD_FILE.TbCoRoomClass"),
                 {{QStringLiteral("user"), userId}});
    tx.commit();
}

// One row per room class, priced or not: where the item has no stored price, costs and prices are
// null, while roomratemarkup2 reads 0.
Recordset storedRoomClassPrices(Connection &conn, const QString &itemId, const QString &locationId)
{
    return conn.query(
        QStringLiteral("SELECT C.RoomClassID, C.RoomClass, I.ListCost, I.AverageCost, I.RoomRate "
                       "AS roomratemarkup, COALESCE(I.RoomRate2, 0) AS roomratemarkup2, "
                       "I.SellingPriceIn, I.SellingPriceOut FROM BUILD_FILE.TbCoRoomClass C LEFT "
                       "JOIN tbInvSocialize I ON I.ItemID = :item AND I.LocationID = :location "
                       "AND I.RoomClassID = C.RoomClassID ORDER BY C.RoomClassID"),
        {{QStringLiteral("item"), itemId}, {QStringLiteral("location"), locationId}});
}

// The prices of an item at a location share one version, since a save writes the same number into
// each of its rows.
qint64 roomClassPricesVersion(Connection &conn, bool hmo, const QString &locationId,
                              const QString &itemId)
{
    return rowversion::readSet(conn, recordversions::roomClassPrices(hmo, locationId, itemId));
}

// Replaces the item's prices at the location with the given ones and returns their new version.
// Classes left out lose their price, and the log receives only the rows written.
qint64 saveRoomClassPrices(Connection &conn, bool hmo, const QString &locationId,
                           const QString &itemId, const QList<RoomClassPrice> &prices,
                           const QString &userId, std::optional<qint64> loadedVersion)
{
    const QString table =
        hmo ? QStringLiteral("tbInvSocialize_HMO") : QStringLiteral("tbInvSocialize");
    const QString log = hmo ? QStringLiteral("tbInvSocializePriceChangeLog_HMO")
                            : QStringLiteral("tbInvSocializePriceChangeLog");
    // Columns and values are matched by position, so a change to one list needs the same change in
    // the other. Both serve the price table and its log; the HMO pair has no RoomRate2.
    const QString columns =
        hmo ? QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, "
                             "SellingPriceIn, SellingPriceOut")
            : QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, "
                             "RoomRate2, SellingPriceIn, SellingPriceOut");
    const QString values = hmo ? QStringLiteral(":location, :item, :room, :list, :average, :rate, "
                                                ":in, :out")
                               : QStringLiteral(":location, :item, :room, :list, :average, :rate, "
                                                ":rate2, :in, :out");
    Transaction tx(conn);
    // Only the regular prices take this lock, ahead of the version check and the delete.
    if (!hmo)
        socializedPricing::lockPrices(conn, false);
    // The price rows carry the version themselves and the delete below removes them, so it must be
    // settled first and then written into the new rows.
    const qint64 version = rowversion::claimSet(
        conn, recordversions::roomClassPrices(hmo, locationId, itemId), loadedVersion);
    conn.execute(
        QStringLiteral("DELETE FROM %1 WHERE ItemID = :item AND LocationID = :location").arg(table),
        {{QStringLiteral("item"), itemId}, {QStringLiteral("location"), locationId}});
    for (const RoomClassPrice &r : prices) {
        Params p{{QStringLiteral("version"), version}, {QStringLiteral("location"), locationId},
                 {QStringLiteral("item"), itemId},     {QStringLiteral("room"), r.roomClassId},
                 {QStringLiteral("list"), r.listCost}, {QStringLiteral("average"), r.averageCost},
                 {QStringLiteral("rate"), r.rate},     {QStringLiteral("in"), r.priceIn},
                 {QStringLiteral("out"), r.priceOut},  {QStringLiteral("user"), userId}};
        // The HMO statements have no :rate2 to bind.
        if (!hmo)
            p.insert(QStringLiteral("rate2"), r.rate2);
        conn.execute(QStringLiteral("INSERT INTO %1 (%2, RowVersion) VALUES (%3, :version)")
                         .arg(table, columns, values),
                     p);
        conn.execute(QStringLiteral("INSERT INTO %1 (%2, UserID, TransDate) VALUES (%3, :user, "
                                    "GETDATE())")
                         .arg(log, columns, values),
                     p);
    }
    tx.commit();
    return version;
}

// Starts from the stored prices, unlike storedRoomClassPrices, so classes without an HMO price do
// not appear. The mark-up shown is the room class's present one, not the RoomRate saved with the
// price, so the two can differ after a change of mark-up.
Recordset storedHmoRoomClassPrices(Connection &conn, const QString &itemId,
                                   const QString &locationId)
{
    return conn.query(
        QStringLiteral("SELECT a.RoomClassID, b.RoomClass, a.ListCost, a.AverageCost, "
                       "b.HMORoomRateMarkUp, COALESCE(a.SellingPriceIn, 0) AS SellingPriceIn, "
                       "COALESCE(a.SellingPriceOut, 0) AS SellingPriceOut FROM "
                       "tbInvSocialize_HMO a LEFT JOIN BUILD_FILE.TbCoRoomClass b ON "
                       "b.RoomClassID = a.RoomClassID WHERE a.LocationID = :location AND "
                       "a.ItemID = :item ORDER BY a.RoomClassID"),
        {{QStringLiteral("item"), itemId}, {QStringLiteral("location"), locationId}});
}

// Recomputes the item's HMO prices at the location for all room classes, from its master costs and
// each class's HMO mark-up. In and out prices come out equal: a basis cost of 200 with a mark-up
// of 15 gives 200 * (1 + 15 / 100.0) = 230 for both.
void computeHmoRoomClassPrices(Connection &conn, const QString &locationId, const QString &itemId,
                               const QString &basisField, const QString &userId)
{
    // The field becomes a column name in the SQL text, where a bound value cannot stand, so only
    // these two exact spellings are let through.
    if (basisField != QLatin1String("ListCost") && basisField != QLatin1String("AverageCost"))
        throw DbError(QStringLiteral("Unknown cost basis ") + basisField);
    // Shared by the price and log inserts, so both hold the same figures; %2 adds the columns in
    // which they differ. Dividing by 100.0 keeps the fraction, as whole-number division would turn
    // 15 / 100 into 0. A null mark-up or cost, or an item missing from the master, gives a null
    // price but still a row.
    const QString select =
        QStringLiteral("SELECT :location, :item, b.RoomClassID, c.ListCost, c.AverageCost, "
                       "b.HMORoomRateMarkUp, c.%1 * (1 + b.HMORoomRateMarkUp / 100.0), "
                       "c.%1 * (1 + b.HMORoomRateMarkUp / 100.0)%2 FROM BUILD_FILE.TbCoRoomClass "
                       "b LEFT JOIN tbInvMaster c ON c.ItemID = :item");
    Params p{{QStringLiteral("item"), itemId},
             {QStringLiteral("location"), locationId},
             {QStringLiteral("user"), userId}};
    Transaction tx(conn);
    // Computed from what is stored now: whatever version the prices stand at is moved on.
    const qint64 version = rowversion::claimSet(
        conn, recordversions::roomClassPrices(true, locationId, itemId), std::nullopt);
    conn.execute(QStringLiteral("DELETE FROM tbInvSocialize_HMO WHERE ItemID = :item AND "
                                "LocationID = :location"),
                 p);
    // The log has no version column, so its insert keeps using p.
    Params withVersion = p;
    withVersion.insert(QStringLiteral("version"), version);
    // The cast states the type of the bound version, which a bare parameter in a select list does
    // not have.
    conn.execute(QStringLiteral("INSERT INTO tbInvSocialize_HMO (LocationID, ItemID, RoomClassID, "
                                "ListCost, AverageCost, RoomRate, SellingPriceIn, "
                                "SellingPriceOut, RowVersion) ") +
                     select.arg(basisField, QStringLiteral(", CAST(:version AS INTEGER)")),
                 withVersion);
    conn.execute(QStringLiteral("INSERT INTO tbInvSocializePriceChangeLog_HMO (LocationID, ItemID, "
                                "RoomClassID, ListCost, AverageCost, RoomRate, SellingPriceIn, "
                                "SellingPriceOut, UserID, TransDate) ") +
                     select.arg(basisField, QStringLiteral(", :user, GETDATE()")),
                 p);
    tx.commit();
}

// Lists what the item cost on its receipts, newest first, with the record number deciding between
// equal dates. Receipt lines without a list cost are skipped, and a receipt with two lines for the
// item gives two rows. A supplier without a name is shown by its id.
Recordset listCost(Connection &conn, const QString &itemId)
{
    Recordset rs = conn.query(
        QStringLiteral("SELECT H.RRNumber, H.TransDate, COALESCE(S.SupplierName, H.SupplierID, "
                       "'') AS Supplier, D.ListCost, D.Quantity FROM tbInvRRDetails D JOIN "
                       "tbInvRRHeader H ON H.RecordNumber = D.RecordNumber LEFT JOIN "
                       "tbInvSupplier S ON S.SupplierID = H.SupplierID WHERE D.ItemID = :item AND "
                       "H.SummaryCode = 'PU' AND H.Status = 'P' AND D.ListCost IS NOT NULL ORDER "
                       "BY H.TransDate "
                       "DESC, H.RecordNumber DESC"),
        {{QStringLiteral("item"), itemId}});
    // Costs are formatted alike on any workstation: 1234.5 becomes "1,234.50". The quantity stays
    // a number.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The titles and the values appended below are paired by position.
    Recordset out({QStringLiteral("RR No."), QStringLiteral("Date Received"),
                   QStringLiteral("Supplier"), QStringLiteral("Unit Cost"),
                   QStringLiteral("Quantity")});
    for (; !rs.isEOF(); rs.MoveNext())
        out.appendRow({rs.text(QStringLiteral("RRNumber")),
                       Regional::dateText(rs.date(QStringLiteral("TransDate"))),
                       rs.text(QStringLiteral("Supplier")),
                       english.toString(rs.number(QStringLiteral("ListCost")), 'f', 2),
                       rs.number(QStringLiteral("Quantity"))});
    return out;
}
