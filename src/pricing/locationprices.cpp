#include "pricing/locationprices.h"

#include "core/clsinvswitches.h"
#include "core/hospital.h"
#include "core/itemlocks.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "core/sellingprice.h"
#include "core/valuesettings.h"
#include "masterdata/itemlocation/entryrules.h"
#include "platform/db/connection.h"
#include "reporting/engine/worktables.h"

#include <QHash>

#include <iterator>

namespace
{

// The mark-up columns of a list in tbInvent.
QString markupColumn(PriceList list, bool inPatient)
{
    switch (list) {
    case PriceList::HMO:
        return inPatient ? QStringLiteral("HMOMarkupIn") : QStringLiteral("HMOMarkupOut");
    case PriceList::VA:
        return inPatient ? QStringLiteral("VAMarkupIn") : QStringLiteral("VAMarkupOut");
    case PriceList::Regular:
        break;
    }
    return inPatient ? QStringLiteral("Markup_In") : QStringLiteral("Markup_Out");
}

QString priceColumn(PriceList list, bool inPatient)
{
    switch (list) {
    case PriceList::HMO:
        return inPatient ? QStringLiteral("HMOMarkupInPrice") : QStringLiteral("HMOMarkupOutPrice");
    case PriceList::VA:
        return inPatient ? QStringLiteral("VAMarkupInPrice") : QStringLiteral("VAMarkupOutPrice");
    case PriceList::Regular:
        break;
    }
    return inPatient ? QStringLiteral("SellingPriceIn") : QStringLiteral("SellingPriceOut");
}

QString newColumn(bool inPatient)
{
    return inPatient ? QStringLiteral("NewPriceIn") : QStringLiteral("NewPriceOut");
}

// Marked rows of the session joined with their proposal.
QString markedProposal(const QString &updateType)
{
    return QStringLiteral(" FROM tbInvUpdatePrice U JOIN tbInvProposedPrice P ON P.PriceKind = "
                          ":kind AND P.LocationID = U.LocationID AND P.ItemID = U.ItemID WHERE "
                          "U.SessionID = :session AND U.UpdateType = '") +
           updateType + QStringLiteral("'");
}

// Whether a figure stored at its column's scale moved from what was read: by more than the
// column's last place, or to or from none.
QString figureMovedSql(const QString &read, const QString &now)
{
    return QStringLiteral("((%1 IS NULL) <> (%2 IS NULL) OR ABS(%1 - %2) > 0.0000005)")
        .arg(read, now);
}

// Whether what a proposal was computed from changed since, for the marked rows of the session
// joined with their proposal P, the item at the location I and the master M: the average, list
// cost and packing, the list's mark-ups and its prices at the location (saved at another
// workstation, or updated by a receipt or the item master). A movement of stock alone changes
// none of them. A proposal computed before its figures were kept has its row's version instead.
QString basisChangedSql(PriceList list)
{
    const QStringList figures{
        figureMovedSql(QStringLiteral("P.BasisAverageCost"), QStringLiteral("M.AverageCost")),
        figureMovedSql(QStringLiteral("P.BasisListCost"), QStringLiteral("M.ListCost")),
        figureMovedSql(QStringLiteral("P.BasisPacking"), QStringLiteral("M.Packing")),
        figureMovedSql(QStringLiteral("P.BasisMarkupIn"),
                       QStringLiteral("I.") + markupColumn(list, true)),
        figureMovedSql(QStringLiteral("P.BasisMarkupOut"),
                       QStringLiteral("I.") + markupColumn(list, false)),
        figureMovedSql(QStringLiteral("P.BasisPriceIn"),
                       QStringLiteral("I.") + priceColumn(list, true)),
        figureMovedSql(QStringLiteral("P.BasisPriceOut"),
                       QStringLiteral("I.") + priceColumn(list, false)),
    };
    return QStringLiteral(
               "CASE WHEN P.BasisRead <> 0 THEN (%1) ELSE I.RowVersion <> P.BasisVersion "
               "END")
        .arg(figures.join(QStringLiteral(" OR ")));
}

// Locks the rows the update writes, the items the session marked "Y" at their locations (at
// every location where the list's price is kept alike item-wide), in the order postings lock
// items in, and refuses the update when what the proposal of one of them was computed from
// changed since: its new price would overwrite that change, or be computed from figures that no
// longer stand.
void refuseChangedSinceProposed(Connection &conn, PriceList list, const QString &sessionKey)
{
    const Params params{{QStringLiteral("kind"), qint16(list)},
                        {QStringLiteral("session"), sessionKey}};
    const QString marked = markedProposal(QStringLiteral("Y"));
    itemlocks::lockAtLocations(
        conn,
        list == PriceList::Regular
            ? QStringLiteral("SELECT U.LocationID, U.ItemID") + marked
            : QStringLiteral("SELECT I.LocationID, I.ItemID FROM tbInvent I WHERE I.ItemID IN "
                             "(SELECT U.ItemID") +
                  marked + QStringLiteral(")"),
        params);
    const Recordset changed =
        conn.query(QStringLiteral("SELECT U.LocationID, U.ItemID") +
                       QString(marked).replace(
                           QStringLiteral(" WHERE "),
                           QStringLiteral(" JOIN tbInvent I ON I.LocationID = U.LocationID AND "
                                          "I.ItemID = U.ItemID JOIN tbInvMaster M ON M.ItemID = "
                                          "U.ItemID WHERE ")) +
                       QStringLiteral(" AND P.BasisVersion IS NOT NULL AND ") +
                       basisChangedSql(list) + QStringLiteral(" ORDER BY U.ItemID LIMIT 1"),
                   params);
    if (!changed.isEOF())
        throw StaleRecordError(rowversion::nameOf(
            conn, recordversions::itemAtLocation(changed.text(QStringLiteral("LocationID")),
                                                 changed.text(QStringLiteral("ItemID")))));
}

// Writes proposals (kind, location, item, new prices in and out, exclusion code, basis
// version, then the figures it was computed from: average, list cost, packing, mark-ups and
// prices in and out) many to a statement: one statement per item was a round trip each on
// PostgreSQL, a second for a ward's seven thousand items. Statements of 100, 10 and 1 rows: three
// texts to keep prepared whatever the count.
void insertProposals(Connection &conn, const QList<QVariantList> &rows)
{
    static const char *const columns[] = {"kind", "location", "item", "in",   "out",
                                          "code", "version",  "avg",  "list", "packing",
                                          "mIn",  "mOut",     "pIn",  "pOut"};
    constexpr int kColumns = int(std::size(columns));
    for (qsizetype done = 0; done < rows.size();) {
        const qsizetype left = rows.size() - done;
        const qsizetype size = left >= 100 ? 100 : left >= 10 ? 10 : 1;
        QStringList values;
        Params params;
        for (qsizetype i = 0; i < size; ++i) {
            QStringList names;
            for (int c = 0; c < kColumns; ++c) {
                const QString name = QLatin1String(columns[c]) + QString::number(i);
                names << QLatin1Char(':') + name;
                params.insert(name, rows[done + i][c]);
            }
            values << QLatin1Char('(') + names.join(QStringLiteral(", ")) + QStringLiteral(", 1)");
        }
        conn.execute(QStringLiteral("INSERT INTO tbInvProposedPrice (PriceKind, LocationID, "
                                    "ItemID, NewPriceIn, NewPriceOut, ExclusionCode, "
                                    "BasisVersion, BasisAverageCost, BasisListCost, "
                                    "BasisPacking, BasisMarkupIn, BasisMarkupOut, BasisPriceIn, "
                                    "BasisPriceOut, BasisRead) VALUES ") +
                         values.join(QStringLiteral(", ")),
                     params);
        done += size;
    }
}

// Refuses the update when an item at a location marked "Y" is gone, or when its proposal was
// computed again after the window's list showed it (the proposal's basis is of a later version
// than the one shown): nothing would be written where the user was told it was, or a price the
// user never saw would be. What the proposal was computed from is checked against the row
// itself (refuseChangedSinceProposed), so stock moved meanwhile refuses nothing. A proposal
// without its figures is held to the version shown, as before they were kept.
void refuseChangedSinceShown(Connection &conn, PriceList list, const QList<PriceMark> &marks,
                             const QString &sessionKey)
{
    QHash<std::pair<QString, QString>, qint64> shown;
    for (const PriceMark &m : marks)
        if (m.updateType == QLatin1String("Y") && m.loadedVersion)
            shown.insert({m.locationId, m.itemId}, *m.loadedVersion);
    if (shown.isEmpty())
        return;
    for (Recordset r = conn.query(
             QStringLiteral("SELECT U.LocationID, U.ItemID, I.RowVersion, CASE WHEN "
                            "P.BasisRead <> 0 THEN P.BasisVersion END AS BasisVersion FROM "
                            "tbInvUpdatePrice U LEFT JOIN tbInvent I ON I.LocationID = "
                            "U.LocationID AND I.ItemID = U.ItemID LEFT JOIN tbInvProposedPrice P "
                            "ON P.PriceKind = :kind AND P.LocationID = U.LocationID AND P.ItemID "
                            "= U.ItemID WHERE U.SessionID = :session AND U.UpdateType = 'Y' "
                            "ORDER BY U.ItemID"),
             {{QStringLiteral("kind"), qint16(list)}, {QStringLiteral("session"), sessionKey}});
         !r.isEOF(); r.MoveNext()) {
        const QString location = r.text(QStringLiteral("LocationID"));
        const QString item = r.text(QStringLiteral("ItemID"));
        const auto loaded = shown.constFind({location, item});
        if (loaded == shown.cend())
            continue;
        const bool figuresKept = !r.isNull(QStringLiteral("BasisVersion"));
        if (r.isNull(QStringLiteral("RowVersion")) ||
            (figuresKept ? r.integer(QStringLiteral("BasisVersion")) > *loaded
                         : r.integer(QStringLiteral("RowVersion")) != *loaded))
            throw StaleRecordError(
                rowversion::nameOf(conn, recordversions::itemAtLocation(location, item)));
    }
}

} // namespace

void computeSellingPrices(Connection &conn, PriceList list, const QString &locationId)
{
    const Hospital &h = hospital();
    const bool whole = IsSwitchOn(conn, QStringLiteral("240"));
    // Another workstation may have changed the setting since this one loaded it.
    const bool canConvert = valuesettings::read(conn).IsCanConvert;
    Params where{{QStringLiteral("kind"), qint16(list)}};
    QString filter;
    if (!locationId.isEmpty()) {
        where.insert(QStringLiteral("location"), locationId);
        filter = QStringLiteral(" AND I.LocationID = :location");
    }
    const Recordset rs = conn.query(
        QStringLiteral("SELECT I.LocationID, I.ItemID, M.ListCost, M.AverageCost, M.Packing, I.%1 "
                       "AS MarkupIn, I.%2 AS MarkupOut, I.%3 AS PriceIn, I.%4 AS PriceOut, "
                       "I.RowVersion, C.ClassificationType, "
                       "COALESCE(L.UseListCost, 0) AS UseListCost, COALESCE(L.ExcludePriceUpdate, "
                       "0) + COALESCE(M.ExcludeInAutoMarkup, 0) AS Excluded FROM tbInvent I JOIN "
                       "tbInvMaster M ON M.ItemID = I.ItemID LEFT JOIN tbInvClassification C ON "
                       "C.ItemClassificationID = M.ItemClassificationID LEFT JOIN tbInvLocation L "
                       "ON L.LocationID = I.LocationID WHERE COALESCE(I.ItemStatus, 0) = 0")
                .arg(markupColumn(list, true), markupColumn(list, false), priceColumn(list, true),
                     priceColumn(list, false)) +
            filter,
        where);
    Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM tbInvProposedPrice WHERE PriceKind = :kind") +
                     QString(filter).replace(QStringLiteral("I."), QString()),
                 where);
    QList<QVariantList> proposals;
    proposals.reserve(rs.RecordCount());
    for (Recordset r = rs; !r.isEOF(); r.MoveNext()) {
        // The stored figures themselves: read back from texts, they would be taken in the
        // workstation's number format.
        const CostFigures basis{h.isListCost,
                                canConvert,
                                r.number(QStringLiteral("UseListCost")) != 0,
                                r.number(QStringLiteral("ListCost")),
                                r.number(QStringLiteral("AverageCost")),
                                r.number(QStringLiteral("Packing"))};
        const std::optional<double> cost = markupCost(basis);
        if (!cost)
            continue;
        const QString classType = r.text(QStringLiteral("ClassificationType"));
        // What the price is computed from, kept with it as read: none stays none.
        const auto figure = [&r](const char *name) {
            const QString column = QLatin1String(name);
            return r.isNull(column) ? QVariant() : QVariant(r.number(column));
        };
        const int packing = int(r.number(QStringLiteral("Packing")));
        const auto price = [&](double markup, bool vat) {
            const double p = ComputeSellingPrice(*cost, packing, markup, 0, vat, classType);
            return whole ? double(RoundToWhole(p)) : p;
        };
        const bool noRate =
            r.number(QStringLiteral("MarkupIn")) == 0 && r.number(QStringLiteral("MarkupOut")) == 0;
        const bool excluded = r.number(QStringLiteral("Excluded")) != 0;
        const QString code = excluded ? (noRate ? QStringLiteral("1") : QStringLiteral("2"))
                                      : (noRate ? QStringLiteral("3") : QString());
        proposals.append({QVariant(qint16(list)), r.text(QStringLiteral("LocationID")),
                          r.text(QStringLiteral("ItemID")),
                          price(r.number(QStringLiteral("MarkupIn")), h.VATSwitch119),
                          price(r.number(QStringLiteral("MarkupOut")), h.VATSwitch120), code,
                          r.integer(QStringLiteral("RowVersion")), figure("AverageCost"),
                          figure("ListCost"), figure("Packing"), figure("MarkupIn"),
                          figure("MarkupOut"), figure("PriceIn"), figure("PriceOut")});
    }
    insertProposals(conn, proposals);
    tx.commit();
}

Recordset loadSellingPrices(Connection &conn, PriceList list, bool inPatient,
                            const QString &locationId, bool withVersions)
{
    const QString current = priceColumn(list, inPatient);
    const QString proposed = QStringLiteral("P.") + newColumn(inPatient);
    // The last column shown: the regular out-patient price on the regular lists, the regular
    // price of the same side on the HMO and VA lists.
    const QString shown =
        priceColumn(PriceList::Regular, list == PriceList::Regular ? false : inPatient);
    const Recordset rows = conn.query(
        QStringLiteral(
            "SELECT CASE WHEN P.ExclusionCode IN ('1', '2') THEN 'N' ELSE 'Y' END AS UpdateMark, "
            "I.ItemID, M.ItemName || ' ' || COALESCE(M.ItemDesc, '') AS Description, M.ListCost, "
            "M.Packing, M.AverageCost, I.%1 AS Markup, I.%2 AS OldPrice, %3 AS NewPrice, I.%4 AS "
            "CurrentPrice, L.Location, I.LocationID, P.ExclusionCode AS Excluded, CASE WHEN "
            "COALESCE(I.WithVAT, 0) <> 0 THEN :vat ELSE 0 END AS VAT, 'N' AS SupplyFormula%5 "
            "FROM tbInvProposedPrice P JOIN tbInvent I ON I.LocationID = P.LocationID AND "
            "I.ItemID = P.ItemID JOIN tbInvMaster M ON M.ItemID = I.ItemID LEFT JOIN "
            "tbInvLocation L ON L.LocationID = I.LocationID WHERE P.PriceKind = :kind AND "
            "P.LocationID = :location AND %3 <> COALESCE(I.%2, -1) ORDER BY I.ItemID")
            .arg(markupColumn(list, inPatient), current, proposed, shown,
                 withVersions ? QStringLiteral(", I.RowVersion") : QString()),
        {{QStringLiteral("kind"), qint16(list)},
         {QStringLiteral("location"), locationId},
         {QStringLiteral("vat"), hospital().VATRate}});
    // The average cost as its column shows amounts: it is computed with more places.
    constexpr int kAverageCost = 5;
    Recordset out(rows.fields());
    for (QVariantList row : rows.rows()) {
        row[kAverageCost] = currencyValue(row[kAverageCost]);
        out.appendRow(std::move(row));
    }
    return out;
}

void recordPriceChanges(Connection &conn, PriceList list, bool inPatient, const QString &userId,
                        const QString &sessionKey)
{
    const QString in =
        inPatient ? QStringLiteral("P.NewPriceIn") : QStringLiteral("I.") + priceColumn(list, true);
    const QString out = inPatient ? QStringLiteral("I.") + priceColumn(list, false)
                                  : QStringLiteral("P.NewPriceOut");
    conn.execute(
        QStringLiteral("INSERT INTO tbInvChangePrice (ItemID, LocationID, ListCost, Packing, "
                       "AverageCost, Markup_Out, Markup_In, NewPriceIn, NewPriceOut, UserID, "
                       "TransDate, PriceKind) SELECT U.ItemID, U.LocationID, M.ListCost, "
                       "M.Packing, M.AverageCost, I.%1, I.%2, %3, %4, :user, GETDATE(), :kind")
                .arg(markupColumn(list, false), markupColumn(list, true), in, out) +
            markedProposal(QStringLiteral("Y"))
                .replace(QStringLiteral(" WHERE "),
                         QStringLiteral(" JOIN tbInvent I ON I.LocationID = U.LocationID AND "
                                        "I.ItemID = U.ItemID JOIN tbInvMaster M ON M.ItemID = "
                                        "U.ItemID WHERE ")),
        {{QStringLiteral("kind"), qint16(list)},
         {QStringLiteral("session"), sessionKey},
         {QStringLiteral("user"), userId}});
}

void applyPriceChanges(Connection &conn, PriceList list, bool inPatient, const QString &sessionKey)
{
    const Params params{{QStringLiteral("kind"), qint16(list)},
                        {QStringLiteral("session"), sessionKey}};
    const bool itemWide = list != PriceList::Regular;
    // HMO and VA prices are kept alike on every row of an item.
    const QString sameRow = itemWide ? QStringLiteral("U.ItemID = tbInvent.ItemID")
                                     : QStringLiteral("U.ItemID = tbInvent.ItemID AND "
                                                      "U.LocationID = tbInvent.LocationID");
    conn.execute(
        QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, %1 = (SELECT MAX(P.%2)")
                .arg(priceColumn(list, inPatient), newColumn(inPatient)) +
            markedProposal(QStringLiteral("Y")) + QStringLiteral(" AND ") + sameRow +
            QStringLiteral(") WHERE EXISTS (SELECT 1") + markedProposal(QStringLiteral("Y")) +
            QStringLiteral(" AND ") + sameRow + QStringLiteral(")"),
        params);
    conn.execute(QStringLiteral("DELETE FROM tbInvProposedPrice WHERE PriceKind = :kind AND "
                                "EXISTS (SELECT 1 FROM tbInvUpdatePrice U WHERE U.SessionID = "
                                ":session AND U.UpdateType = 'D' AND U.LocationID = "
                                "tbInvProposedPrice.LocationID AND U.ItemID = "
                                "tbInvProposedPrice.ItemID)"),
                 params);
}

bool updateSellingPrices(Connection &conn, PriceList list, bool inPatient,
                         const QList<PriceMark> &marks, const QString &userId,
                         const QString &sessionKey)
{
    Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM tbInvUpdatePrice WHERE SessionID = :session"),
                 {{QStringLiteral("session"), sessionKey}});
    int written = 0;
    for (const PriceMark &m : marks) {
        if (m.updateType != QLatin1String("Y") && m.updateType != QLatin1String("D"))
            continue;
        conn.execute(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, "
                                    "UpdateType, SessionID) VALUES (:location, :item, :type, "
                                    ":session)"),
                     {{QStringLiteral("location"), m.locationId},
                      {QStringLiteral("item"), m.itemId},
                      {QStringLiteral("type"), m.updateType},
                      {QStringLiteral("session"), sessionKey}});
        ++written;
    }
    if (written == 0) {
        tx.commit();
        return false;
    }
    refuseChangedSinceProposed(conn, list, sessionKey);
    refuseChangedSinceShown(conn, list, marks, sessionKey);
    recordPriceChanges(conn, list, inPatient, userId, sessionKey);
    applyPriceChanges(conn, list, inPatient, sessionKey);
    tx.commit();
    return true;
}

const QString &priceUpdateSessionKey()
{
    return reportSessionKey();
}
