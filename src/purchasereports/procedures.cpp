/*
 * Builds the SQL of the purchase ledgers and the stock inquiry, and registers each under the
 * procedure name that reports call. The two ledgers share one FROM and WHERE from ledgerLines;
 * each adds its own columns and order, then hands text and values to periodQuery. The stock
 * inquiry goes its own way: inventoryInquiryStatement returns a finished statement for the kind of
 * database connected, and the procedure only runs it. The filter values read here travel as named
 * parameters beside the text, so a condition and its value have to be added together.
 */
#include "purchasereports/procedures.h"

#include "core/namesearch.h"
#include "inventoryreports/procedures.h"
#include "platform/base/textcase.h"
#include "platform/db/procedures.h"
#include "purchasereports/sheetprocedures.h"

namespace
{

// The receipt lines of the call's period and filters: the FROM and WHERE of both procedures,
// the period and location left to periodQuery.
QString ledgerLines(const ProcedureCall &call, Params &params)
{
    // The period is half open: a receipt counts from :start up to, but not including, :until. The
    // part in braces is not SQL and must be replaced before the text reaches the database. The
    // LEFT JOINs keep receipts whose type, supplier or location has no master row, while the plain
    // JOIN drops a receipt without lines. Both callers use the aliases H, D, T, S and L in their
    // column lists.
    QString sql = QStringLiteral(
        " FROM tbInvRRHeader H JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
        "LEFT JOIN tbInvPUType T ON T.PU_Id = H.PU_ID "
        "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
        "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' "
        "AND H.TransDate >= :start AND H.TransDate < :until{location:H.LocationID}");
    const QString supplier = call.text(QStringLiteral("@SupplierID")).trimmed();
    // A value that stands for all adds neither condition nor parameter, so the placeholders in the
    // text and the values bound stay in step.
    if (!meansAll(supplier)) {
        sql += QStringLiteral(" AND H.SupplierID = :supplier");
        params.insert(QStringLiteral("supplier"), supplier);
    }
    const QString type = call.text(QStringLiteral("@PUType")).trimmed();
    if (!meansAll(type)) {
        sql += QStringLiteral(" AND H.PU_ID = :type");
        // The type is compared as a number. Text that is not a number becomes 0 here and so looks
        // for type 0; it does not lift the filter.
        params.insert(QStringLiteral("type"), type.toInt());
    }
    const QString round = call.text(QStringLiteral("@RoundID")).trimmed();
    // Either input can lift the round filter. With @AllRounds "1" a round of "3" is ignored; with
    // "0" and "3" only round 3 is kept; with "0" and "0" every round passes.
    if (call.text(QStringLiteral("@AllRounds")).trimmed() != QLatin1String("1") &&
        !meansAll(round)) {
        sql += QStringLiteral(" AND H.RoundID = :round");
        params.insert(QStringLiteral("round"), round);
    }
    const QString item = call.text(QStringLiteral("@ItemID")).trimmed();
    // Only an empty item lifts this filter. Marks such as "0" or "*", which mean all for a
    // supplier, are looked up here as item codes.
    if (!item.isEmpty()) {
        sql += QStringLiteral(" AND D.ItemID = :item");
        params.insert(QStringLiteral("item"), item);
    }
    const QString terms = call.text(QStringLiteral("@TermsID")).trimmed();
    if (!meansAll(terms)) {
        sql += QStringLiteral(" AND H.TermsID = :terms");
        params.insert(QStringLiteral("terms"), terms.toInt());
    }
    const QString form = call.text(QStringLiteral("@Form")).trimmed().toUpper();
    // An unlisted letter, like "A" or an empty form, adds no condition. A receipt whose type has
    // no row in T fails the two name tests, since its name is null, but still counts as an
    // emergency purchase when its own flag is set.
    if (form == QLatin1String("F"))
        sql += QStringLiteral(" AND D.FreeGoods = 1");
    else if (form == QLatin1String("I"))
        sql += QStringLiteral(" AND UPPER(T.PU_Name) LIKE 'INITIAL%'");
    else if (form == QLatin1String("R"))
        sql += QStringLiteral(" AND UPPER(T.PU_Name) LIKE 'REPLACE%'");
    else if (form == QLatin1String("E"))
        sql += QStringLiteral(" AND (H.EmergencyPurchase = 1 OR T.isEP = 1)");
    return sql;
}

// Registers a ledger procedure with the ten inputs both ledgers take. ledgerLines reads seven of
// them by these exact names, so a name changed here must change there too; the two dates and the
// location are left to periodQuery.
void add(const char *name, ProcedureRegistry::Body body)
{
    ProcedureRegistry::add(QLatin1String(name),
                           {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                            QStringLiteral("@LocationID"), QStringLiteral("@SupplierID"),
                            QStringLiteral("@PUType"), QStringLiteral("@AllRounds"),
                            QStringLiteral("@RoundID"), QStringLiteral("@Form"),
                            QStringLiteral("@ItemID"), QStringLiteral("@TermsID")},
                           std::move(body));
}

// A LIKE pattern that matches what begins with `text`, its wildcards taken literally.
QString prefixPattern(const QString &text)
{
    // The text's own wildcards are escaped before the closing "%" is added, so that last one alone
    // matches freely: "ab" gives "AB%". The capitals fit the UPPER() on the column it is compared
    // with.
    return textcase::upper(sqllike::literal(text)) + QLatin1Char('%');
}

} // namespace

std::pair<QString, Params> purchasereports::inventoryInquiryStatement(const Connection &conn,
                                                                      const QString &locationId,
                                                                      const QString &text)
{
    Params params{{QStringLiteral("location"), locationId}};
    // The quoted aliases are the column names the caller receives. An item without a unit still
    // shows, with a null unit, but one without a master row or a stock cost row at the location
    // drops out.
    QString sql = QStringLiteral(
        "SELECT A.ItemID AS \"Item Code\", M.ItemName AS \"Item Name\", "
        "M.ItemDesc AS \"Description\", U.UnitOfMeasure AS \"Unit\", "
        "A.OnHand AS \"On Hand\", V.AverageCost AS \"Average Cost\", "
        "A.SellingPriceOut AS \"Selling Price\", A.ExpiryDate AS \"Expiry\" "
        "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
        "JOIN vwInvStockCost V ON V.LocationID = A.LocationID AND V.ItemID = A.ItemID "
        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
        "WHERE A.LocationID = :location");
    // The brackets round the OR matter: AND binds tighter, so without them a matching code would
    // bring in stock of other locations too.
    if (!conn.isPostgres()) {
        sql += QStringLiteral(" AND (%1 OR UPPER(A.ItemID) LIKE :pattern ESCAPE '\\') "
                              "ORDER BY M.ItemName, A.ItemID LIMIT 1000")
                   .arg(namesearch::beginsWith(conn, QStringLiteral("M.ItemName"),
                                               QStringLiteral("name"), text, params));
        params.insert(QStringLiteral("pattern"), prefixPattern(text));
        return {sql, params};
    }
    // PostgreSQL. An empty text matches every item (a code is never null): the name's index
    // gives them in order, read until the limit. A text's matches come from the prefix indexes
    // of the folded name and code (^@, which those indexes answer with a range, where a
    // trigram index could take LIKE and recheck three times the rows), and only they are
    // sorted, by the folded name, which orders as the citext column does. Compared as citext
    // (upper() of every item of the location, a citext sort of them) a central supply's search
    // took up to a second.
    if (text.isEmpty())
        return {sql + QStringLiteral(" ORDER BY M.ItemName, A.ItemID LIMIT 1000"), params};
    // The cast makes the code plain text before it is folded and compared by prefix. The item code
    // as second sort key settles the order of equal names, so the same 1000 rows are kept each
    // time.
    sql += QStringLiteral(" AND (%1 OR lower(CAST(M.ItemID AS TEXT)) ^@ :prefix) ORDER BY ")
               .arg(namesearch::beginsWith(conn, QStringLiteral("M.ItemName"),
                                           QStringLiteral("name"), text, params)) +
           foldedSortKey(QStringLiteral("M.ItemName")) + QStringLiteral(", M.ItemID LIMIT 1000");
    // Lowered to fit lower() on the code: "Ab" is bound as "ab" and finds "AB12". No escaping is
    // needed, because ^@ compares the prefix literally and knows no wildcards.
    params.insert(QStringLiteral("prefix"), text.toLower());
    return {sql, params};
}

void registerPurchaseReportsProcedures()
{
    registerSheetReportProcedures();
    // Registered directly and not through add() above, whose ten ledger inputs do not fit this
    // procedure's two.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_InvQuery"),
        {QStringLiteral("@LocationID"), QStringLiteral("@SearchText")}, [](ProcedureCall &call) {
            const auto [sql, params] = purchasereports::inventoryInquiryStatement(
                call.conn, call.text(QStringLiteral("@LocationID")),
                call.text(QStringLiteral("@SearchText")));
            return call.conn.query(sql, params);
        });
    add("sp_Inv_RptPurchaseLedger", [](ProcedureCall &call) {
        Params params;
        // The ledger also needs the item and its unit, so the shared text is cut at its first "
        // WHERE " and two more joins go in between. A " WHERE " inside a join of ledgerLines would
        // move the cut. The sort goes by column position, 2 for location name and 4 for supplier
        // name, so a column put in before them changes the order.
        const QString from = ledgerLines(call, params);
        return periodQuery(
            call,
            QStringLiteral(
                "SELECT H.LocationID, COALESCE(L.Location, H.LocationID) AS Location, "
                "H.SupplierID, COALESCE(S.SupplierName, H.SupplierID) AS SupplierName, "
                "H.RecordNumber, H.RRNumber, H.TransDate, H.TransNum AS InvoiceNo, H.PONumber, "
                "COALESCE(T.PU_Name, '') AS PurchaseType, D.ItemID, M.ItemName, "
                "U.UnitOfMeasure AS Unit, D.Quantity, D.NetCost, D.TotalNetCost, "
                "CASE WHEN D.FreeGoods = 1 THEN 'FREE' WHEN D.Donation = 1 THEN 'DONATION' "
                "ELSE '' END AS Kind") +
                from.left(from.indexOf(QStringLiteral(" WHERE "))) +
                QStringLiteral(" LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                               "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = "
                               "M.UnitOfMeasureID") +
                from.mid(from.indexOf(QStringLiteral(" WHERE "))) +
                QStringLiteral(" ORDER BY 2, 4, H.TransDate, H.RRNumber, M.ItemName"),
            params);
    });
    // Grouping by receipt turns lines of 100 and 250 into one row of 350. MAX only satisfies the
    // grouping, as a group's lines share one receipt. The amount sums just the lines that pass the
    // filters, so with an item given it is that item's share of the receipt. The sort positions 1,
    // 5 and 4 are supplier name, receiving date and RR number.
    add("sp_Inv_RptPurchaseInvoices", [](ProcedureCall &call) {
        Params params;
        // The filters' values are bound as the text is built, before the query takes them.
        const QString sql =
            QStringLiteral("SELECT MAX(COALESCE(S.SupplierName, H.SupplierID)) AS SupplierName, "
                           "MAX(H.TransNum) AS InvoiceNo, MAX(H.InvoiceDate) AS InvoiceDate, "
                           "MAX(H.RRNumber) AS RRNumber, MAX(H.TransDate) AS TransDate, "
                           "SUM(D.TotalNetCost) AS Amount") +
            ledgerLines(call, params) + QStringLiteral(" GROUP BY H.RecordNumber ORDER BY 1, 5, 4");
        return periodQuery(call, sql, params);
    });
    registerPurchaseListProcedures();
}
