#include "masterdata/itemlookups/lookupqueries.h"

#include "core/namesearch.h"
#include "core/recordversions.h"
#include "masterdata/codes/codetables.h"
#include "platform/base/textcase.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace
{

std::optional<double> numberIn(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The whole-number code a numeric text names; nothing when no integer key can equal it.
std::optional<qint64> wholeCode(const QString &text)
{
    const std::optional<double> value = numberIn(text);
    if (!value || *value != std::floor(*value) || std::fabs(*value) > 9.0e18)
        return std::nullopt;
    return qint64(*value);
}

const QString kActive = QStringLiteral(" AND (Status IS NULL OR Status <> 'I')");

// A code table keyed by whole numbers: its key, or the name holding the text.
Recordset numberedCodes(Connection &conn, const QString &select, const QString &key,
                        const QString &name, const QString &searchText)
{
    Params params;
    QString where;
    if (readsAsNumber(searchText)) {
        const std::optional<qint64> code = wholeCode(searchText);
        where = code ? key + QStringLiteral(" = :code") : QStringLiteral("1 = 0");
        if (code)
            params.insert(QStringLiteral("code"), *code);
    } else {
        where = namesearch::condition(conn, name, QStringLiteral("name"));
        params.insert(QStringLiteral("name"), namesearch::holding(conn, searchText));
    }
    return conn.query(select + QStringLiteral(" WHERE ") + where + kActive +
                          QStringLiteral(" ORDER BY ") + name,
                      params);
}

// The distinct non-empty reasons of a document table holding the text; the reason is its code.
Recordset reasons(Connection &conn, const QString &table, const QString &searchText)
{
    return conn.query(QStringLiteral("SELECT DISTINCT Purpose AS \"Code\", Purpose AS "
                                     "\"PurposeID\" FROM %1 WHERE Purpose IS NOT NULL AND "
                                     "Purpose <> '' AND %2 ORDER BY Purpose")
                          .arg(table, namesearch::condition(conn, QStringLiteral("Purpose"),
                                                            QStringLiteral("text"))),
                      {{QStringLiteral("text"), namesearch::holding(conn, searchText)}});
}

} // namespace

bool readsAsNumber(const QString &text)
{
    return numberIn(text).has_value();
}

QString codeLookupCaption(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Supplier");
    case 2:
        return QStringLiteral("Terms of Payment");
    case 3:
        return QStringLiteral("Unit of Measure");
    case 4:
        return QStringLiteral("Group Type");
    case 5:
        return QStringLiteral("Card Type");
    case 6:
        return QStringLiteral("Justification / Reason");
    case 7:
        return QStringLiteral("Lot Number");
    case 8:
        return QStringLiteral("Adjustment Justification / Reason");
    case 9:
        return QStringLiteral("Generic");
    default:
        return {};
    }
}

Recordset codeLookupRows(Connection &conn, int type, const QString &searchText)
{
    const QString text = textcase::upper(searchText.trimmed());
    switch (type) {
    case 1: {
        Params params{{QStringLiteral("position"), namesearch::comparable(text)}};
        QString where;
        if (readsAsNumber(text)) {
            where = QStringLiteral("SupplierID = :code");
            params.insert(QStringLiteral("code"), text);
        } else {
            where =
                namesearch::condition(conn, QStringLiteral("SupplierName"), QStringLiteral("name"));
            params.insert(QStringLiteral("name"), namesearch::holding(conn, text));
        }
        return conn.query(
            QStringLiteral(
                "SELECT SupplierName || COALESCE(', ' || NULLIF(UPPER(Address1), ''), "
                "'') AS \"Supplier\", SupplierID AS \"Code\" FROM tbInvSupplier WHERE ") +
                where + kActive + QStringLiteral(" ORDER BY COALESCE(") +
                textPosition(conn, QStringLiteral(":position"),
                             QStringLiteral("replace(SupplierName, '''', '')")) +
                QStringLiteral(", 0), SupplierName"),
            params);
    }
    case 2:
        return numberedCodes(conn,
                             QStringLiteral("SELECT DISTINCT Terms AS \"Terms of Payment\", "
                                            "TermsID AS \"Code\" FROM tbInvTerms"),
                             QStringLiteral("TermsID"), QStringLiteral("Terms"), text);
    case 3:
        return numberedCodes(conn,
                             QStringLiteral("SELECT UnitOfMeasure AS \"Unit of Measure\", "
                                            "UnitOfMeasureID AS \"Code\" FROM tbInvUnitOfMeasure"),
                             QStringLiteral("UnitOfMeasureID"), QStringLiteral("UnitOfMeasure"),
                             text);
    case 4:
        return numberedCodes(conn,
                             QStringLiteral("SELECT GroupDescription AS \"Group Description\", "
                                            "GroupCode AS \"Code\" FROM tbInvGroupType"),
                             QStringLiteral("GroupCode"), QStringLiteral("GroupDescription"), text);
    case 5:
        return numberedCodes(conn,
                             QStringLiteral("SELECT CardTypeName AS \"Card Type\", CardTypeID AS "
                                            "\"Code\" FROM tbPharmaCardType"),
                             QStringLiteral("CardTypeID"), QStringLiteral("CardTypeName"), text);
    case 6:
        return reasons(conn, QStringLiteral("tbInvRIVHeader"), text);
    case 7:
        return conn.query(
            QStringLiteral("SELECT DISTINCT B.ItemName AS \"ItemName\", A.LotNumber AS \"Code\" "
                           "FROM tbInvRRDetails A LEFT OUTER JOIN tbInvMaster B ON A.ItemID = "
                           "B.ItemID WHERE A.LotNumber LIKE :text ESCAPE '\\' "
                           "ORDER BY A.LotNumber, B.ItemName"),
            {{QStringLiteral("text"), likeContains(text)}});
    case 8:
        return reasons(conn, QStringLiteral("tbInvAdjustment"), text);
    case 9: {
        const bool byCode = readsAsNumber(text);
        return conn.query(
            QStringLiteral("SELECT GenericName AS \"GenericName\", GenericID AS \"Code\", "
                           "Status AS \"Status\" FROM tbForGeneric WHERE Status = '0' AND ") +
                (byCode ? QStringLiteral("GenericID = :text")
                        : namesearch::condition(conn, QStringLiteral("GenericName"),
                                                QStringLiteral("text"))) +
                QStringLiteral(" ORDER BY GenericName, GenericID"),
            {{QStringLiteral("text"), byCode ? text : namesearch::holding(conn, text)}});
    }
    default:
        return {};
    }
}

namespace
{

// The lookup's condition on item A: its name holds the text, or (`generic`) its generic
// drug's name does, bound as :name and :generic, apostrophes aside on both sides. Each way of
// matching reads its own index and each item found is read once: on SQLite by its row number
// from the trigram table (joining back by code cost a second lookup per item, and an OR across
// the two ran the name search twice); on PostgreSQL the two indexes' bitmaps are ORed (a join
// back from a list of codes scanned the catalogue). A text shorter than a trigram, which most
// names hold, is tested on each item as the catalogue is read once (gathering the row numbers
// of its matches first read them twice).
QString itemNameCondition(const Connection &conn, const QString &text, bool generic, Params &params)
{
    const QString name =
        namesearch::condition(conn, QStringLiteral("A.ItemName"), QStringLiteral("name"));
    const QString genericName =
        namesearch::condition(conn, QStringLiteral("G.GenericName"), QStringLiteral("generic"));
    const QString phrase = namesearch::folded(text);
    QString condition;
    if (conn.isPostgres()) {
        params.insert(QStringLiteral("name"), namesearch::holding(conn, text));
        condition = name;
        if (generic)
            condition = QLatin1Char('(') + condition +
                        QStringLiteral(" OR A.GenericID = ANY (ARRAY(SELECT GenericID FROM "
                                       "tbForGeneric G WHERE ") +
                        genericName + QStringLiteral(")))");
    } else if (phrase.size() >= 3) {
        // The trigram table holds the names folded and without their apostrophes, and compares
        // them as it holds them.
        QString quoted = phrase;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        params.insert(QStringLiteral("name"), QLatin1Char('"') + quoted + QLatin1Char('"'));
        QString rows = QStringLiteral("SELECT M.rowid FROM tbInvMasterNameSearch S "
                                      "JOIN tbInvMasterNameKey K ON K.SearchID = S.rowid "
                                      "JOIN tbInvMaster M ON M.ItemID = K.ItemID "
                                      "WHERE S.tbInvMasterNameSearch MATCH :name");
        if (generic)
            rows += QStringLiteral(" UNION SELECT rowid FROM tbInvMaster WHERE GenericID IN "
                                   "(SELECT GenericID FROM tbForGeneric G WHERE ") +
                    genericName + QLatin1Char(')');
        condition = QStringLiteral("A.rowid IN (") + rows + QLatin1Char(')');
    } else {
        params.insert(QStringLiteral("name"), namesearch::holding(conn, text));
        condition = name;
        if (generic)
            condition =
                QLatin1Char('(') + condition +
                QStringLiteral(" OR A.GenericID IN (SELECT GenericID FROM tbForGeneric G WHERE ") +
                genericName + QStringLiteral("))");
    }
    if (generic)
        params.insert(QStringLiteral("generic"), namesearch::holding(conn, text));
    return condition;
}

// A text sort key of a list: a missing text sorts as an empty one, alike on both engines, so
// that the keys of a listed row are the values it shows. On PostgreSQL each comparison of a
// citext sort folds both sides anew; folded once per row the same rows sort the same, several
// times faster.
QString textSortKey(const Connection &conn, const QString &expression)
{
    const QString present = QStringLiteral("COALESCE(%1, '')").arg(expression);
    return conn.isPostgres() ? foldedSortKey(present) : present + QStringLiteral(" COLLATE NOCASE");
}

// A text sort key of the row a page ended at, bound as `name`.
QString pageEndTextKey(const Connection &conn, const char *name, const QString &value,
                       Params &params)
{
    params.insert(QLatin1String(name), value);
    const QString param = QLatin1Char(':') + QLatin1String(name);
    return conn.isPostgres() ? foldedSortKey(param) : param;
}

// The rows after the one a page ended at, in the list's order: each sort key of a row beside
// the same key of that row, so that the next page is read from where the last one stands, not
// counted from the top. SQLite reads an index of expressions from there only given a range on
// its first key besides the comparison of all keys.
QString afterPageEnd(const QStringList &rowKeys, const QStringList &endKeys)
{
    return QStringLiteral("%1 >= %2 AND (%3) > (%4)")
        .arg(rowKeys.constFirst(), endKeys.constFirst(), rowKeys.join(QStringLiteral(", ")),
             endKeys.join(QStringLiteral(", ")));
}

} // namespace

LookupStatement itemSearchStatement(const Connection &conn, const ItemSearch &search)
{
    const bool atLocation = !search.locationId.trimmed().isEmpty();
    const bool byCode = readsAsNumber(search.text);
    const QString text = search.text.trimmed();
    const bool byName = !byCode && !text.isEmpty();
    Params params;

    // The rows to list are chosen first by their sort keys alone, reading nothing but the
    // item (and its location row); the names of supplier, class and generic drug are then read
    // for those rows only. A short text matches most of the catalogue, and joining every match
    // before the cut cost several times the search itself. The chosen rows carry the item's
    // columns out, so no item is read a second time.
    QString pick = QStringLiteral("SELECT A.ItemID, A.ItemName");
    if (search.brand)
        pick += QStringLiteral(", A.BrandName");
    pick += QStringLiteral(", A.ItemDesc, A.KitID, A.Packing, A.ListCost, A.SupplierID, "
                           "A.ItemClassificationID, A.GenericID, %1.ItemStatus AS ShownStatus")
                .arg(atLocation ? QStringLiteral("D") : QStringLiteral("A"));
    if (atLocation)
        pick += QStringLiteral(", D.OnHand");

    const std::optional<ItemSearchKey> &after = search.after;
    QStringList rowKeys, afterKeys;
    QString places;
    if (byName) {
        // Where the text stands in the name: found through the generic drug alone (0) first.
        const auto place = [&](const QString &column, const QString &name,
                               const QString &lastValue) {
            // Counted in the name without its apostrophes, as it was found.
            const QString position =
                textPosition(conn, QStringLiteral(":in") + name,
                             QStringLiteral("replace(%1, '''', '')").arg(column));
            pick += QStringLiteral(", COALESCE(%1, 0) AS %2Place").arg(position, name);
            places += name + QStringLiteral("Place, ");
            params.insert(QStringLiteral("in") + name, namesearch::comparable(text));
            rowKeys << QStringLiteral("COALESCE(%1, 0)").arg(position);
            if (after) {
                afterKeys << QStringLiteral("COALESCE(%1, 0)")
                                 .arg(textPosition(conn, QStringLiteral(":again") + name,
                                                   QStringLiteral(":last") + name));
                params.insert(QStringLiteral("again") + name, namesearch::comparable(text));
                params.insert(QStringLiteral("last") + name, namesearch::comparable(lastValue));
            }
        };
        place(QStringLiteral("A.ItemName"), QStringLiteral("Name"),
              after ? after->name : QString());
        if (search.brand)
            place(QStringLiteral("A.BrandName"), QStringLiteral("Brand"),
                  after ? after->brand : QString());
    }
    const auto orderOf = [&](const QString &table) {
        QStringList keys{textSortKey(conn, table + QStringLiteral(".ItemName"))};
        if (search.brand)
            keys << textSortKey(conn, table + QStringLiteral(".BrandName"));
        return keys << textSortKey(conn, table + QStringLiteral(".ItemDesc"))
                    << table + QStringLiteral(".ItemID");
    };
    rowKeys << orderOf(QStringLiteral("A"));
    if (after) {
        afterKeys << pageEndTextKey(conn, "afterName", after->name, params);
        if (search.brand)
            afterKeys << pageEndTextKey(conn, "afterBrand", after->brand, params);
        afterKeys << pageEndTextKey(conn, "afterDesc", after->desc, params)
                  << QStringLiteral(":afterCode");
        params.insert(QStringLiteral("afterCode"), after->code);
    }

    pick += QStringLiteral(" FROM tbInvMaster A");
    if (atLocation) {
        pick +=
            QStringLiteral(" JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = :location");
        params.insert(QStringLiteral("location"), search.locationId.trimmed());
    }
    pick += QStringLiteral(" WHERE (A.ItemStatus IS NULL OR A.ItemStatus = 0)");
    if (byName)
        pick += QStringLiteral(" AND ") + itemNameCondition(conn, text, search.brand, params);
    if (atLocation)
        pick += QStringLiteral(" AND (D.ItemStatus IS NULL OR D.ItemStatus = 0)");
    if (search.isKit)
        pick += QStringLiteral(" AND A.ItemClassificationID IN (SELECT ItemClassificationID FROM "
                               "tbInvClassification WHERE ItemClassificationName = 'PACKAGE')");
    if (byCode) {
        pick += QStringLiteral(" AND A.ItemID = :code");
        params.insert(QStringLiteral("code"), text);
    }
    if (!search.supplierId.trimmed().isEmpty()) {
        pick += QStringLiteral(" AND A.SupplierID = :supplier");
        params.insert(QStringLiteral("supplier"), search.supplierId.trimmed());
    }
    if (after)
        pick += QStringLiteral(" AND ") + afterPageEnd(rowKeys, afterKeys);
    pick += QStringLiteral(" ORDER BY ") + places +
            orderOf(QStringLiteral("A")).join(QStringLiteral(", ")) +
            QStringLiteral(" LIMIT %1").arg(kItemLookupRows);

    QString sql = QStringLiteral("SELECT K.ItemID AS \"Code\", K.ItemName AS \"Product Name\"");
    if (search.brand)
        sql += QStringLiteral(", K.BrandName AS \"Brand Name\"");
    sql += QStringLiteral(", E.GenericName AS \"Generic\", K.KitID AS \"KitCode\"");
    if (atLocation) {
        sql += QStringLiteral(", K.OnHand AS \"Onhand\"");
        if (search.onHandAgain)
            sql += QStringLiteral(", K.OnHand AS \"On Hand\"");
    }
    sql += QStringLiteral(", K.ItemDesc AS \"Description\", B.SupplierName AS \"Supplier\", "
                          "CASE WHEN K.ShownStatus = 1 THEN 'Inactive' ELSE 'Active' END AS "
                          "\"Status\", K.Packing AS \"Packing\", K.ListCost AS \"ListCost\", "
                          "C.ItemClassificationName AS \"ItemClassificationName\" FROM (");
    sql += pick +
           QStringLiteral(") K LEFT OUTER JOIN tbInvSupplier B ON K.SupplierID = "
                          "B.SupplierID LEFT OUTER JOIN tbInvClassification C ON "
                          "K.ItemClassificationID = C.ItemClassificationID LEFT JOIN "
                          "tbForGeneric E ON E.GenericID = K.GenericID ORDER BY ") +
           places + orderOf(QStringLiteral("K")).join(QStringLiteral(", "));
    return {sql, params};
}

Recordset searchItems(Connection &conn, const ItemSearch &search)
{
    const LookupStatement statement = itemSearchStatement(conn, search);
    if (!conn.isPostgres())
        return conn.query(statement.sql, statement.params);
    // A page is a few hundred rows found through indexes. Once the server's statistics make a
    // parallel plan look cheaper, starting its workers costs several times the search itself
    // (35 against 8 ms at hospital size), so this statement keeps to one process.
    Transaction tx(conn);
    conn.execute(QStringLiteral("SET LOCAL max_parallel_workers_per_gather = 0"));
    Recordset rs = conn.query(statement.sql, statement.params);
    tx.commit();
    return rs;
}

ItemSearchKey itemSearchKeyOf(const Recordset &page, int row)
{
    const QVariantList &values = page.rows().at(row);
    const auto field = [&](const char *name) {
        const int column = page.indexOf(QLatin1String(name));
        return column < 0 ? QString() : values.at(column).toString();
    };
    return {field("Product Name"), field("Brand Name"), field("Description"), field("Code")};
}

LookupStatement itemSupplierStatement(const Connection &conn, const ItemSupplierSearch &search)
{
    QString sql = QStringLiteral(
        "SELECT A.ItemID AS \"Code\", A.GLCode AS \"Acct. Code\", A.ItemName AS \"Product "
        "Name\", A.ItemDesc AS \"Description\", B.SupplierName AS \"Supplier\", A.MarkupIn AS "
        "\"In-Patient Markup\", A.MarkupOut AS \"Out-Patient Markup\", CASE WHEN A.ItemStatus = "
        "1 THEN 'Inactive' ELSE 'Active' END AS \"Status\", A.Packing AS \"Packing\", "
        "A.ListCost AS \"ListCost\", C.ItemClassificationName AS \"ItemClassificationName\" "
        "FROM tbInvMaster A LEFT OUTER JOIN tbInvSupplier B ON A.SupplierID = B.SupplierID "
        "LEFT OUTER JOIN tbInvClassification C ON A.ItemClassificationID = "
        "C.ItemClassificationID WHERE ");
    Params params;
    const QString text = search.text.trimmed();
    if (readsAsNumber(text)) {
        sql += QStringLiteral("A.ItemID = :code");
        params.insert(QStringLiteral("code"), text);
    } else if (text.isEmpty()) {
        sql += QStringLiteral("A.ItemName IS NOT NULL");
    } else {
        sql += itemNameCondition(conn, text, false, params);
    }
    sql += search.inactive ? QStringLiteral(" AND A.ItemStatus = 1")
                           : QStringLiteral(" AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)");
    QStringList rowKeys;
    if (search.byName)
        rowKeys << textSortKey(conn, QStringLiteral("A.ItemName"))
                << textSortKey(conn, QStringLiteral("A.ItemDesc"));
    rowKeys << QStringLiteral("A.ItemID");
    if (search.after) {
        QStringList endKeys;
        if (search.byName)
            endKeys << pageEndTextKey(conn, "afterName", search.after->name, params)
                    << pageEndTextKey(conn, "afterDesc", search.after->desc, params);
        endKeys << QStringLiteral(":afterCode");
        params.insert(QStringLiteral("afterCode"), search.after->code);
        sql += QStringLiteral(" AND ") + afterPageEnd(rowKeys, endKeys);
    }
    sql += QStringLiteral(" ORDER BY ") + rowKeys.join(QStringLiteral(", ")) +
           QStringLiteral(" LIMIT %1").arg(kItemLookupRows);
    return {sql, params};
}

Recordset itemSupplierList(Connection &conn, const ItemSupplierSearch &search)
{
    const LookupStatement statement = itemSupplierStatement(conn, search);
    return conn.query(statement.sql, statement.params);
}

Recordset activeClassNames(Connection &conn)
{
    return conn.query(QStringLiteral("SELECT ItemClassificationName FROM tbInvClassification "
                                     "WHERE Status IS NULL OR Status <> 'I' "
                                     "ORDER BY ItemClassificationName"));
}

qint64 setItemSupplier(Connection &conn, const QString &itemCode, const QString &supplierCode,
                       std::optional<qint64> loadedVersion)
{
    Transaction tx(conn);
    if (loadedVersion)
        rowversion::claim(conn, recordversions::item(itemCode.trimmed()), *loadedVersion);
    const qint64 written = conn.execute(
        QStringLiteral("UPDATE tbInvMaster SET SupplierID = :supplier, RowVersion = RowVersion + 1 "
                       "WHERE ItemID = :item"),
        {{QStringLiteral("supplier"), supplierCode.trimmed()},
         {QStringLiteral("item"), itemCode.trimmed()}});
    tx.commit();
    return written;
}
