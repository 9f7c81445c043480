/*
 * Reads the stock card table and the issuance work table and returns the results as Recordsets.
 * The functions can be called directly, and registerStockCardWindowProcedures also publishes the
 * list and report queries under procedure names, turning named inputs into arguments. Date ranges
 * run from midnight of the first day up to, but not including, midnight after the last. Balances
 * depend on the order TransDate, then StockCardID, which settles rows of the same moment. Several
 * results are built or read by column position, so a statement, its column list and the code that
 * fills the rows must change together.
 */
#include "stock/cardwindows/procedures.h"

#include "core/numbers.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "reporting/engine/worktables.h"

#include <QSqlQuery>
#include <QTime>

namespace
{

// Gives both ends of the half-open ranges. For 1 to 31 March, days() binds 1 March 00:00 as the
// start and 1 April 00:00 as the open end, so a row of 31 March 23:59 is still inside.
QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// The days from `start` to `end`, both whole, bound as the first moment of `start` and of the
// day after `end`, and the item.
Params days(const QString &locationId, const QString &itemId, const QDate &start, const QDate &end)
{
    // No item (a listing of every item, or a report run without one) is NULL, which no card
    // row matches: a statement that names the item finds nothing then.
    return {{QStringLiteral("location"), locationId.trimmed()},
            {QStringLiteral("start"), dayStart(start)},
            {QStringLiteral("until"), dayStart(end.addDays(1))},
            {QStringLiteral("item"), itemId.isNull() ? QVariant() : QVariant(itemId)}};
}

// The lookup ignores case and surrounding blanks. A code that is not in the table comes back as it
// was given, so an unknown movement still shows something.
QString movementName(const QString &code)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("PU"), QStringLiteral("PURCHASE")},
        {QStringLiteral("RT"), QStringLiteral("STOCK TRANSFER / IN")},
        {QStringLiteral("WD"), QStringLiteral("STOCK TRANSFER / OUT")},
        {QStringLiteral("RS"), QStringLiteral("RETURN TO SUPPLIER")},
        {QStringLiteral("AD"), QStringLiteral("ADJUSTMENT")},
        {QStringLiteral("CM"), QStringLiteral("CREDIT MEMO ADJUSTMENT")},
        {QStringLiteral("WR"), QStringLiteral("WITHDRAWAL CORRECTION")},
        {QStringLiteral("PH"), QStringLiteral("PHARMACY / MEDICINES")},
        {QStringLiteral("CS"), QStringLiteral("CENTRAL SUPPLY / SUPPLIES")},
        {QStringLiteral("PC"), QStringLiteral("CREDIT MEMO / PHARMACY")},
        {QStringLiteral("CC"), QStringLiteral("CREDIT MEMO / CENTRAL SUPPLY")}};
    return names.value(code.trimmed().toUpper(), code);
}

// Codes whose quantity goes to the In column as it stands. CM and WR are not here because
// stockCardList adds them itself, and AD is missing from both lists because its direction comes
// from the balances. itemSummaryOfLocation repeats these codes in its SQL, so a new code must be
// added there too.
bool isIn(const QString &code)
{
    static const QStringList in{QStringLiteral("PU"), QStringLiteral("RT"), QStringLiteral("PC"),
                                QStringLiteral("CC")};
    return in.contains(code.trimmed().toUpper());
}

// The counterpart of isIn, also repeated in the SQL of itemSummaryOfLocation. A code in neither
// list gets no In or Out from its quantity.
bool isOut(const QString &code)
{
    static const QStringList out{QStringLiteral("WD"), QStringLiteral("RS"), QStringLiteral("PH"),
                                 QStringLiteral("CS")};
    return out.contains(code.trimmed().toUpper());
}

// The expiry date as the card means it: 1900-01-01 is none.
QVariant expiry(const QVariant &stored)
{
    // Text is tried as an ISO date first; other types, and text that does not read that way, go
    // through the general conversion. An unreadable date ends as an empty value, just as the
    // 1900-01-01 mark does.
    QDate d;
    QTime t;
    if (stored.typeId() != QMetaType::QString || !dbvalue::readIsoText(stored.toString(), d, t))
        d = dbvalue::toDateTime(stored).date();
    if (!d.isValid() || d == QDate(1900, 1, 1))
        return QVariant();
    return d;
}

// Takes the first ten characters, so "2024-03-05 14:30:00" gives 5 March 2024. Text in another
// layout, such as "03/05/2024", gives an invalid date, which the callers test for.
QDate isoDate(const QString &text)
{
    return QDate::fromString(text.trimmed().left(10), Qt::ISODate);
}

// Text is read as ISO first and as month/day/year second, so "03/05/2024" is 5 March, not 3 May.
// Text that fits neither, and values that are not text, go to the general conversion.
QDate dateInput(const ProcedureCall &call, const QString &name)
{
    const QVariant v = call.input(name);
    // Report files hand dates over as the windows write them: "yyyy-mm-dd" or "mm/dd/yyyy".
    if (v.metaType().id() == QMetaType::QString) {
        const QDate iso = isoDate(v.toString());
        if (iso.isValid())
            return iso;
        const QDate written =
            QDate::fromString(v.toString().trimmed(), QStringLiteral("MM/dd/yyyy"));
        if (written.isValid())
            return written;
    }
    return dbvalue::toDateTime(v).date();
}

// The variant is told from the end of the procedure's name, so a variant registered with any other
// ending gets the descending order.
StockCardOrder orderOf(const QString &procedure)
{
    if (procedure.endsWith(QLatin1String("_ASC")))
        return StockCardOrder::Ascending;
    if (procedure.endsWith(QLatin1String("_RR")))
        return StockCardOrder::PurchasesOnly;
    return StockCardOrder::Descending;
}

} // namespace

// The order is a contract: stockCardList appends its values in this order, and stockCardReportRows
// picks them by number, for instance 14 for "Ref. #". Inserting a column in the middle shifts
// both.
const QStringList &stockCardListColumns()
{
    static const QStringList columns{QStringLiteral("Date"),
                                     QStringLiteral("Account"),
                                     QStringLiteral("In"),
                                     QStringLiteral("Out"),
                                     QStringLiteral("Transaction Description"),
                                     QStringLiteral("Supplier / Location"),
                                     QStringLiteral("Code"),
                                     QStringLiteral("User ID"),
                                     QStringLiteral("RR Rec. #"),
                                     QStringLiteral("Balance"),
                                     QStringLiteral("Net Cost"),
                                     QStringLiteral("Ave. Cost"),
                                     QStringLiteral("List Cost"),
                                     QStringLiteral("Amount"),
                                     QStringLiteral("Ref. #"),
                                     QStringLiteral("Expiry"),
                                     QStringLiteral("Posting Date"),
                                     QStringLiteral("Lot No.")};
    return columns;
}

// sp_Inv_StockCardList and its variants: the card of one item at one location for whole days,
// with the balance each writer stored; the other party named from the supplier (PU, RS) or the
// location table. In and Out follow the signs of the quantity sums; a credit-memo adjustment
// (CM) and a withdrawal correction (WR) show as In; a count (AD) shows what it changed, its
// balance less the one before it, as In when it found more and as Out when it found less, so
// that the columns add up from one balance to the next.
Recordset stockCardList(Connection &conn, const QString &locationId, const QString &itemId,
                        const QDate &start, const QDate &end, StockCardOrder order, int maxRows)
{
    Params p = days(locationId, itemId, start, end);
    // The reading code below uses the positions of this SELECT: 0 is TransDate, 15 PartyName and
    // 16 BalanceBefore. BalanceBefore is NULL except for counts, and 0 for a count with no earlier
    // row. Its subquery is not bounded by the start date, so the first count of the period is
    // still compared with the balance from before it.
    QString sql = QStringLiteral(
        "SELECT S.TransDate, S.SummaryCode, S.Quantity, S.Balance, S.NetCost, S.AverageCost, "
        "S.ListCost, S.Amount, S.LotNumber, S.Consumption_Date, S.PostingDate, S.RefNum, "
        "S.TargetLocationID, S.RRecordNumber, S.UserID, "
        "CASE WHEN S.SummaryCode IN ('PU', 'RS') THEN P.SupplierName ELSE L.Location END "
        "AS PartyName, "
        // Only counts need the balance before them: one step back along the item's index.
        "CASE WHEN S.SummaryCode = 'AD' THEN COALESCE((SELECT B.Balance FROM tbInvStockCard B "
        "WHERE B.ItemID = S.ItemID AND B.LocationID = S.LocationID AND B.TransDate <= S.TransDate "
        "AND (B.TransDate < S.TransDate OR B.StockCardID < S.StockCardID) "
        "ORDER BY B.TransDate DESC, B.StockCardID DESC LIMIT 1), 0) END AS BalanceBefore "
        "FROM tbInvStockCard S "
        "LEFT JOIN tbInvSupplier P ON P.SupplierID = S.TargetLocationID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = S.TargetLocationID "
        "WHERE S.ItemID = :item AND S.LocationID = :location "
        "AND S.TransDate >= :start AND S.TransDate < :until");
    if (order == StockCardOrder::PurchasesOnly)
        sql += QStringLiteral(" AND S.SummaryCode = 'PU'");
    // StockCardID settles rows with the same TransDate, the same tie-break that the search for the
    // balance before a count uses.
    sql += order == StockCardOrder::Ascending
               ? QStringLiteral(" ORDER BY S.TransDate, S.StockCardID")
               : QStringLiteral(" ORDER BY S.TransDate DESC, S.StockCardID DESC");
    // Zero or less means no limit. The limit applies after the sort, so the descending order keeps
    // the latest rows and the ascending one the earliest.
    if (maxRows > 0) {
        sql += QStringLiteral(" LIMIT :limit");
        p.insert(QStringLiteral("limit"), maxRows);
    }
    Recordset out(stockCardListColumns());
    // The columns by their place in the statement above, each row built as it is read: a card
    // of ten years has thousands of rows, and a copy of them, or looking each value up by name,
    // cost more than reading them.
    const auto numberAt = [](const QVariant &v) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return v.isNull() ? QVariant() : QVariant(ok ? d : 0.0);
    };
    // Replaces a typed database null by a plain empty QVariant and leaves other values as they
    // are.
    const auto raw = [](const QVariant &v) { return v.isNull() ? QVariant() : v; };
    const auto timeAt = [](const QVariant &v) {
        return v.isNull() ? QVariant() : QVariant(dbvalue::toDateTime(v));
    };
    conn.forEachRow(sql, p, [&](const QSqlQuery &r) {
        const QString code = r.value(1).toString().trimmed();
        const QVariant quantity = numberAt(r.value(2));
        // CM and WR show as In with their quantity as stored, sign included.
        const bool shownIn = isIn(code) ||
                             code.compare(QLatin1String("CM"), Qt::CaseInsensitive) == 0 ||
                             code.compare(QLatin1String("WR"), Qt::CaseInsensitive) == 0;
        QVariant in = shownIn ? quantity : QVariant();
        QVariant outQty = isOut(code) ? quantity : QVariant();
        // True for counts alone, since BalanceBefore is NULL on other rows; a count without a
        // stored balance is skipped too. With 40 before and a balance of 37 the change is -3, so
        // Out shows 3. With no change both columns stay empty.
        if (!r.value(16).isNull() && !r.value(3).isNull()) {
            const double change = r.value(3).toDouble() - r.value(16).toDouble();
            if (change > 0)
                in = change;
            else if (change < 0)
                outQty = -change;
        }
        // A missing date is passed on as a null QDateTime, so the Date column keeps its type; the
        // posting date, by contrast, becomes a plain empty value.
        const QVariant when = r.value(0);
        // Eighteen values in the order of stockCardListColumns, which differs from the order of
        // the SELECT: the balance, read from position 3, goes to place 9.
        out.appendRow({when.isNull() ? QVariant(QDateTime()) : timeAt(when), code, in, outQty,
                       movementName(code), raw(r.value(15)), raw(r.value(12)), raw(r.value(14)),
                       numberAt(r.value(13)), numberAt(r.value(3)), numberAt(r.value(4)),
                       currencyValue(numberAt(r.value(5))), numberAt(r.value(6)),
                       numberAt(r.value(7)), raw(r.value(11)), expiry(r.value(9)),
                       timeAt(r.value(10)), raw(r.value(8))});
    });
    // Puts the cursor back on the first row, so the caller can read from the top after the
    // appends.
    out.MoveFirst();
    return out;
}

// Asks for a constant and stops at the first match, so the answer lies in whether a value came
// back, not in the value. Uses the same day range as the list, so it speaks for the same rows.
bool stockCardHasAdjustment(Connection &conn, const QString &locationId, const QString &itemId,
                            const QDate &start, const QDate &end)
{
    return conn
        .scalar(QStringLiteral("SELECT 1 FROM tbInvStockCard S WHERE S.ItemID = :item "
                               "AND S.LocationID = :location AND S.TransDate >= :start "
                               "AND S.TransDate < :until AND S.SummaryCode = 'AD' LIMIT 1"),
                days(locationId, itemId, start, end))
        .isValid();
}

// The condition on B.Status also drops an item that has no unit, although the join is an outer
// one. No value therefore covers three cases: an unknown item, an item without a unit and a unit
// whose status is not 'A'.
std::optional<QString> activeUnitOfMeasure(Connection &conn, const QString &itemId)
{
    Recordset rs =
        conn.query(QStringLiteral("SELECT B.UnitofMeasure FROM tbInvMaster A LEFT OUTER JOIN "
                                  "tbInvUnitOfMeasure B ON A.UnitOfMeasureID = B.UnitOfMeasureID "
                                  "WHERE A.ItemID = :item AND B.Status = 'A'"),
                   {{QStringLiteral("item"), itemId}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(QStringLiteral("UnitofMeasure"));
}

// sp_Inv_StockCardSummary. Sums the period's rows by code: WD transfers out, RT transfers in,
// PU receipts (cost: the line amount, else quantity times net cost), RS returns (at net cost).
// Adjustments: a count (AD) changes the stock by the counted quantity less the balance before
// it; a credit-memo adjustment (CM) and a withdrawal correction (WR) by their quantity; costed
// at the row's average cost. Sales PH and CS, less their credit memos PC and CC, by the kind the
// selling system marks in ItemType: "O" out-patient charge, "C" out-patient cash, any other
// in-patient charge; cost at the row's average cost, sales the row's amount.
Recordset stockCardSummary(Connection &conn, const QString &locationId, const QString &itemId,
                           const QString &startDate, const QString &endDate)
{
    // Eight quantities, eight costs and three sales, in the order in which the arrays are written
    // to the row at the end. The summary window looks the columns up by these names.
    static const QStringList columns{
        QStringLiteral("QtyWithdrawn"),   QStringLiteral("QtyInDept"),
        QStringLiteral("QtyInSupplier"),  QStringLiteral("QtyReturned"),
        QStringLiteral("QtySoldIn"),      QStringLiteral("QtySoldOut"),
        QStringLiteral("QtySoldCash"),    QStringLiteral("QtyAdjust1"),
        QStringLiteral("CostWithdrawn"),  QStringLiteral("CostInDept"),
        QStringLiteral("CostInSupplier"), QStringLiteral("costreturned"),
        QStringLiteral("CostSoldIn"),     QStringLiteral("CostSoldOut"),
        QStringLiteral("CostSoldCash"),   QStringLiteral("CostAdjust1"),
        QStringLiteral("SalesSoldIn"),    QStringLiteral("SalesSoldOut"),
        QStringLiteral("SalesSoldCash")};
    const QDate start = isoDate(startDate);
    const QDate end = isoDate(endDate);
    // Returns the columns without a row, which callers can tell from a period without movements:
    // that one gives a row of zeros.
    if (!start.isValid() || !end.isValid())
        return Recordset(columns);
    const Params p = days(locationId, itemId, start, end);
    // The balance the period starts from: the latest row before it.
    double balance =
        conn.scalar(QStringLiteral("SELECT S.Balance FROM tbInvStockCard S WHERE S.ItemID = :item "
                                   "AND S.LocationID = :location AND S.TransDate < :start "
                                   "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1"),
                    p, 0.0)
            .toDouble();
    // The ascending order is essential, not cosmetic: the loop carries the balance from row to
    // row, and another order would measure counts against the wrong stock.
    Recordset rows = conn.query(
        QStringLiteral("SELECT S.SummaryCode, S.ItemType, S.Quantity, S.Balance, S.NetCost, "
                       "S.AverageCost, S.Amount FROM tbInvStockCard S WHERE S.ItemID = :item "
                       "AND S.LocationID = :location AND S.TransDate >= :start "
                       "AND S.TransDate < :until ORDER BY S.TransDate, S.StockCardID"),
        p);
    // The values index qty and cost and follow the column order above. SoldIn, SoldOut and
    // SoldCash must stay next to each other in this order, because kind - SoldIn is the index into
    // sales.
    enum Kind { Withdrawn, InDept, InSupplier, Returned, SoldIn, SoldOut, SoldCash, Adjust };
    double qty[8] = {};
    double cost[8] = {};
    double sales[3] = {};
    for (; !rows.isEOF(); rows.MoveNext()) {
        const QString code = rows.text(QStringLiteral("SummaryCode")).trimmed().toUpper();
        const double q = rows.number(QStringLiteral("Quantity"));
        const double netCost = rows.number(QStringLiteral("NetCost"));
        const double averageCost = rows.number(QStringLiteral("AverageCost"));
        // Takes the amount ready made, because the cost rule differs from code to code.
        const auto add = [&](Kind kind, double quantity, double amount) {
            qty[kind] += quantity;
            cost[kind] += amount;
        };
        if (code == QLatin1String("WD")) {
            add(Withdrawn, q, q * netCost);
        } else if (code == QLatin1String("RT")) {
            // A transfer in without a net cost is valued at the average cost: 10 units with net
            // cost 0 and average cost 2.5 add 25.
            add(InDept, q, q * (netCost != 0 ? netCost : averageCost));
        } else if (code == QLatin1String("PU")) {
            // An Amount of 0 is taken as it is; quantity times net cost steps in just when the
            // Amount is NULL.
            add(InSupplier, q,
                rows.isNull(QStringLiteral("Amount")) ? q * netCost
                                                      : rows.number(QStringLiteral("Amount")));
        } else if (code == QLatin1String("RS")) {
            add(Returned, q, q * netCost);
        } else if (code == QLatin1String("AD")) {
            // Quantity holds the counted stock here, not a movement. A count of 37 against a
            // carried balance of 40 adds -3, and at an average cost of 2 a cost of -6, so
            // shortages lower the adjustment figures.
            add(Adjust, q - balance, (q - balance) * averageCost);
        } else if (code == QLatin1String("CM") || code == QLatin1String("WR")) {
            add(Adjust, q, q * averageCost);
        } else if (code == QLatin1String("PH") || code == QLatin1String("CS") ||
                   code == QLatin1String("PC") || code == QLatin1String("CC")) {
            // A credit memo takes back quantity, cost and sales alike: a sale of 10 and a credit
            // memo of 2 of the same kind leave 8. A blank ItemType counts as in-patient charge.
            const double sign = code == QLatin1String("PC") || code == QLatin1String("CC") ? -1 : 1;
            const QString type = rows.text(QStringLiteral("ItemType")).trimmed().toUpper();
            const Kind kind = type == QLatin1String("O")   ? SoldOut
                              : type == QLatin1String("C") ? SoldCash
                                                           : SoldIn;
            add(kind, sign * q, sign * q * averageCost);
            sales[kind - SoldIn] += sign * rows.number(QStringLiteral("Amount"));
        }
        // Comes after the row was handled, so a count sees the balance before it and not its own.
        // A row without a stored balance leaves the carried one unchanged. Rows whose code was not
        // summed still move it on.
        if (!rows.isNull(QStringLiteral("Balance")))
            balance = rows.number(QStringLiteral("Balance"));
    }
    // Flattens the three arrays in the order of the column list: 8 + 8 + 3 = 19 values.
    QVariantList row;
    for (double v : qty)
        row << v;
    for (double v : cost)
        row << v;
    for (double v : sales)
        row << v;
    return Recordset(columns, {row});
}

// The session key limits the rows to one report run, as the table can hold several. byItem changes
// nothing but the sorting, which keeps either the rows of an item or those of a target location
// together. A location missing from its table shows its ID, and a missing quantity or cost counts
// as 0, so Amount is not NULL.
Recordset issuanceWorkTableRows(Connection &conn, const QString &sessionKey, bool byItem)
{
    return conn.query(
        QStringLiteral(
            "SELECT I.LocationID AS TargetLocationID, "
            "COALESCE(L.Location, I.LocationID) AS TargetLocation, I.ItemID, M.ItemName, "
            "M.ItemDesc, I.TransNum, I.TransDate, COALESCE(I.Quantity, 0) AS Quantity, "
            "COALESCE(I.AverageCost, 0) AS UnitCost, "
            "COALESCE(I.Quantity, 0) * COALESCE(I.AverageCost, 0) AS Amount "
            "FROM tbInvRptIssuance I "
            "LEFT JOIN tbInvLocation L ON L.LocationID = I.LocationID "
            "LEFT JOIN tbInvMaster M ON M.ItemID = I.ItemID "
            "WHERE I.SessionID = :session "
            "ORDER BY ") +
            (byItem ? QStringLiteral("M.ItemName, I.ItemID, TargetLocation, I.TransDate")
                    : QStringLiteral("TargetLocation, M.ItemName, I.ItemID, I.TransDate")),
        {{QStringLiteral("session"), sessionKey}});
}

// Builds one row per item with six monthly quantities and two totals. The query returns single
// transfers out, sorted so that an item's rows are adjacent, and the loop folds them into one row
// that is written when the item changes. An item without a transfer out in the half-year gets no
// row.
Recordset yearlyIssuances(Connection &conn, const QString &classificationId, int year, int half,
                          const QString &locationId)
{
    // A half of 2 starts on 1 July, any other value on 1 January. Half 2 of 2024 thus covers 1
    // July 2024 up to, but not including, 1 January 2025.
    const QDate first(year, half == 2 ? 7 : 1, 1);
    Recordset rows = conn.query(
        QStringLiteral("SELECT S.ItemID, M.ItemName, M.ItemDesc, S.TransDate, S.Quantity, "
                       "S.NetCost FROM tbInvStockCard S JOIN tbInvMaster M ON M.ItemID = S.ItemID "
                       "WHERE S.LocationID = :location AND S.SummaryCode = 'WD' "
                       "AND S.TransDate >= :start AND S.TransDate < :until "
                       "AND M.ItemClassificationID = :class ORDER BY M.ItemName, S.ItemID"),
        {{QStringLiteral("location"), locationId.trimmed()},
         {QStringLiteral("start"), dayStart(first)},
         {QStringLiteral("until"), dayStart(first.addMonths(6))},
         {QStringLiteral("class"), classificationId.trimmed()}});
    // Positions used below: 0 to 2 describe the item, 3 to 8 are the months of the half-year, 9 is
    // the total quantity and 10 the total cost.
    QStringList fields{QStringLiteral("ItemID"), QStringLiteral("ItemName"),
                       QStringLiteral("ItemDesc")};
    for (int m = 1; m <= 6; ++m)
        fields << QStringLiteral("Month%1").arg(m);
    fields << QStringLiteral("TotalQuantity") << QStringLiteral("TotalCost");
    Recordset out(fields);
    QVariantList row;
    QString current;
    // An empty row means that no item has been started, so the first call writes nothing and an
    // empty result stays empty.
    const auto flush = [&] {
        if (!row.isEmpty())
            out.appendRow(row);
        row.clear();
    };
    for (; !rows.isEOF(); rows.MoveNext()) {
        const QString item = rows.text(QStringLiteral("ItemID"));
        // The test for an empty row starts the first item even if its ID equals the initial empty
        // text in current.
        if (row.isEmpty() || item != current) {
            flush();
            current = item;
            // The eight zeros stand for the six months and the two totals, so months without a
            // transfer show 0 and the additions below have a number to start from.
            row = {item,
                   rows.value(QStringLiteral("ItemName")),
                   rows.value(QStringLiteral("ItemDesc")),
                   0.0,
                   0.0,
                   0.0,
                   0.0,
                   0.0,
                   0.0,
                   0.0,
                   0.0};
        }
        const QDate day = rows.dateTime(QStringLiteral("TransDate")).date();
        // The first month of the half-year lands in place 3. For the second half, August gives 8 -
        // 7 + 3 = 4, the column Month2. The query's date range keeps the result between 3 and 8.
        const int month = (day.month() - first.month()) + 3;
        const double q = rows.number(QStringLiteral("Quantity"));
        row[month] = row[month].toDouble() + q;
        row[9] = row[9].toDouble() + q;
        // Costed line by line at each transfer's own net cost, so a cost that changes within the
        // half-year is respected.
        row[10] = row[10].toDouble() + q * rows.number(QStringLiteral("NetCost"));
    }
    // The loop writes an item when the next one begins, so the last item has to be written here.
    flush();
    out.MoveFirst();
    return out;
}

// Repeats the item's details and opening balance on each card row, so a report can read its
// heading from any of them. A period without movements gives no rows, and then no opening balance
// either.
Recordset stockCardReportRows(Connection &conn, const QString &locationId, const QString &itemId,
                              const QDate &start, const QDate &end)
{
    const Params p = days(locationId, itemId, start, end);
    // The stored balance of the latest row before the period, or 0 when the item has none at this
    // location.
    const double opening =
        conn.scalar(QStringLiteral("SELECT S.Balance FROM tbInvStockCard S WHERE S.ItemID = :item "
                                   "AND S.LocationID = :location AND S.TransDate < :start "
                                   "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1"),
                    p, 0.0)
            .toDouble();
    // Starts from the item and joins the location by the bound code alone, so an unknown location
    // leaves its name empty without losing the item's name and unit.
    Recordset head =
        conn.query(QStringLiteral("SELECT M.ItemName, M.ItemDesc, U.UnitOfMeasure, L.Location "
                                  "FROM tbInvMaster M LEFT JOIN tbInvUnitOfMeasure U "
                                  "ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                  "LEFT JOIN tbInvLocation L ON L.LocationID = :location "
                                  "WHERE M.ItemID = :item"),
                   p);
    // Ascending, so the balances run forward from the opening balance. In and Out are taken over
    // with the rules for counts and corrections already applied.
    const Recordset card =
        stockCardList(conn, locationId, itemId, start, end, StockCardOrder::Ascending);
    Recordset out({QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ItemDesc"),
                   QStringLiteral("UnitOfMeasure"), QStringLiteral("Location"),
                   QStringLiteral("BeginningBalance"), QStringLiteral("TransDate"),
                   QStringLiteral("SummaryCode"), QStringLiteral("Description"),
                   QStringLiteral("RefNum"), QStringLiteral("PartyName"), QStringLiteral("QtyIn"),
                   QStringLiteral("QtyOut"), QStringLiteral("Balance"), QStringLiteral("NetCost"),
                   QStringLiteral("UserID")});
    // The first six output columns; an item missing from the master table still gives rows, with
    // its name, description, unit and location empty.
    const QVariantList item{itemId,
                            head.isEOF() ? QVariant() : head.value(QStringLiteral("ItemName")),
                            head.isEOF() ? QVariant() : head.value(QStringLiteral("ItemDesc")),
                            head.isEOF() ? QVariant() : head.value(QStringLiteral("UnitOfMeasure")),
                            head.isEOF() ? QVariant() : head.value(QStringLiteral("Location")),
                            opening};
    // The numbers are places in stockCardListColumns: date, code, description, reference, party,
    // In, Out, balance, net cost and user. These ten follow the six item values and must match the
    // order of the fields declared above.
    for (const QVariantList &row : card.rows())
        out.appendRow(item + QVariantList{row[0], row[1], row[4], row[14], row[5], row[2], row[3],
                                          row[9], row[10], row[7]});
    return out;
}

// Lists the items that tbInvent holds for the location, moved or not; one without movements shows
// 0 in and out. The sums use the codes of isIn and isOut, so AD, CM and WR rows enter neither
// QtyIn nor QtyOut, though they can still change the balances shown.
Recordset itemSummaryOfLocation(Connection &conn, const QString &locationId, const QDate &start,
                                const QDate &end)
{
    // One subquery text used for two moments. With :start it gives the opening balance, with
    // :until the closing one, since that bound is the first moment after the last day.
    const QString latestBefore =
        QStringLiteral("(SELECT B.Balance FROM tbInvStockCard B WHERE B.ItemID = I.ItemID "
                       "AND B.LocationID = I.LocationID AND B.TransDate < %1 "
                       "ORDER BY B.TransDate DESC, B.StockCardID DESC LIMIT 1)");
    // The final arg call fills both marks at once, and %1 occurs twice. The ending balance falls
    // back to the beginning one, then to 0, when the latest row before the end has no stored
    // balance or there is no such row.
    return conn.query(
        QStringLiteral("SELECT I.ItemID, M.ItemName, M.ItemDesc, "
                       "COALESCE(%1, 0) AS BeginningBalance, "
                       "COALESCE((SELECT SUM(CASE WHEN S.SummaryCode IN ('PU', 'RT', 'PC', 'CC') "
                       "THEN S.Quantity ELSE 0 END) FROM tbInvStockCard S "
                       "WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID "
                       "AND S.TransDate >= :start AND S.TransDate < :until), 0) AS QtyIn, "
                       "COALESCE((SELECT SUM(CASE WHEN S.SummaryCode IN ('WD', 'RS', 'PH', 'CS') "
                       "THEN S.Quantity ELSE 0 END) FROM tbInvStockCard S "
                       "WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID "
                       "AND S.TransDate >= :start AND S.TransDate < :until), 0) AS QtyOut, "
                       "COALESCE(%2, %1, 0) AS EndingBalance "
                       "FROM tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                       "WHERE I.LocationID = :location ORDER BY M.ItemName, I.ItemID")
            .arg(latestBefore.arg(QStringLiteral(":start")),
                 latestBefore.arg(QStringLiteral(":until"))),
        days(locationId, QString(), start, end));
}

// Groups by the name shown, so locations that share a name are added together, and one without a
// name appears under its ID. Issuances counts work table rows, not distinct transaction numbers.
Recordset issuanceWorkTableSummary(Connection &conn, const QString &sessionKey)
{
    return conn.query(
        QStringLiteral("SELECT COALESCE(L.Location, I.LocationID) AS TargetLocation, "
                       "COUNT(*) AS Issuances, SUM(COALESCE(I.Quantity, 0)) AS Quantity, "
                       "SUM(COALESCE(I.Quantity, 0) * COALESCE(I.AverageCost, 0)) AS Amount "
                       "FROM tbInvRptIssuance I LEFT JOIN tbInvLocation L "
                       "ON L.LocationID = I.LocationID WHERE I.SessionID = :session "
                       "GROUP BY COALESCE(L.Location, I.LocationID) ORDER BY TargetLocation"),
        {{QStringLiteral("session"), sessionKey}});
}

namespace
{

// The receipts of the location and days, of one purchase type or all (0).
QString receiptsFrom(Params &p, const QDate &start, const QDate &end, const QString &locationId,
                     int purchaseType)
{
    // Replaces whatever p held, so callers must add parameters of their own after this call. The
    // text returned begins at FROM: the caller puts its SELECT in front and any grouping or
    // sorting behind, and runs it with the same p.
    p = days(locationId, QString(), start, end);
    QString sql = QStringLiteral(
        "FROM tbInvStockCard S "
        "LEFT JOIN tbInvRRHeader H ON H.RecordNumber = S.RRecordNumber "
        "LEFT JOIN tbInvPUType T ON T.PU_Id = H.PU_ID "
        "LEFT JOIN tbInvSupplier P ON P.SupplierID = S.TargetLocationID "
        "LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
        "WHERE S.LocationID = :location AND S.SummaryCode = 'PU' "
        "AND S.TransDate >= :start AND S.TransDate < :until");
    // The outer joins keep receipts that have no header, but this condition reads the header, so
    // choosing a type leaves those receipts out. With 0 they stay in.
    if (purchaseType != 0) {
        sql += QStringLiteral(" AND H.PU_ID = :type");
        p.insert(QStringLiteral("type"), purchaseType);
    }
    return sql;
}

} // namespace

// One row per received line. Amount is the stored one, or quantity times net cost where it is
// NULL: 10 units at 2.5 give 25. Sorting by classification first keeps each group together, with
// unclassified items under their own label.
Recordset purchaseLedgerRows(Connection &conn, const QDate &start, const QDate &end,
                             const QString &locationId, int purchaseType)
{
    Params p;
    const QString from = receiptsFrom(p, start, end, locationId, purchaseType);
    return conn.query(
        QStringLiteral("SELECT S.TransDate, H.RRNumber, S.RefNum AS InvoiceNumber, "
                       "COALESCE(P.SupplierName, S.TargetLocationID) AS SupplierName, "
                       "COALESCE(T.PU_Name, '') AS PurchaseType, "
                       "COALESCE(C.ItemClassificationName, '(NO CLASSIFICATION)') "
                       "AS Classification, S.ItemID, M.ItemName, "
                       "COALESCE(S.Quantity, 0) AS Quantity, COALESCE(S.NetCost, 0) AS NetCost, "
                       "COALESCE(S.Amount, COALESCE(S.Quantity, 0) * COALESCE(S.NetCost, 0)) "
                       "AS Amount ") +
            from + QStringLiteral(" ORDER BY Classification, S.TransDate, S.StockCardID"),
        p);
}

// Folds the same receipts into one row per supplier name and invoice number, using the same Amount
// rule as purchaseLedgerRows, so both add up to the same total for the same inputs. Lines counts
// the received lines of the invoice.
Recordset purchaseInvoiceSummary(Connection &conn, const QDate &start, const QDate &end,
                                 const QString &locationId, int purchaseType)
{
    Params p;
    const QString from = receiptsFrom(p, start, end, locationId, purchaseType);
    return conn.query(
        QStringLiteral("SELECT COALESCE(P.SupplierName, S.TargetLocationID) AS SupplierName, "
                       "S.RefNum AS InvoiceNumber, COUNT(*) AS Lines, "
                       "SUM(COALESCE(S.Amount, COALESCE(S.Quantity, 0) * COALESCE(S.NetCost, 0))) "
                       "AS Amount ") +
            from +
            QStringLiteral(" GROUP BY COALESCE(P.SupplierName, S.TargetLocationID), S.RefNum "
                           "ORDER BY SupplierName, InvoiceNumber"),
        p);
}

// Has to run before a caller asks for one of these names. The input names listed with each
// procedure are the ones its function reads back from the call, so the two must be changed
// together.
void registerStockCardWindowProcedures()
{
    const QStringList listInputs{QStringLiteral("@LocationID"), QStringLiteral("@ItemID"),
                                 QStringLiteral("@StartDate"), QStringLiteral("@EndDate")};
    for (const QString &name :
         {QStringLiteral("sp_Inv_StockCardList"), QStringLiteral("sp_Inv_StockCardList_ASC"),
          QStringLiteral("sp_Inv_StockCardList_RR")}) {
        // The lambda copies name, because it is called after the loop variable is gone; orderOf
        // then reads the variant from it on each call.
        ProcedureRegistry::add(name, listInputs, [name](ProcedureCall &call) {
            return stockCardList(call.conn, call.text(QStringLiteral("@LocationID")),
                                 call.text(QStringLiteral("@ItemID")),
                                 dateInput(call, QStringLiteral("@StartDate")),
                                 dateInput(call, QStringLiteral("@EndDate")), orderOf(name));
        });
    }
    // Passes the dates on as text, because stockCardSummary reads them itself. It accepts just the
    // ISO form, while the procedures using dateInput also take month/day/year.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_StockCardSummary"), listInputs, [](ProcedureCall &call) {
            return stockCardSummary(call.conn, call.text(QStringLiteral("@LocationID")),
                                    call.text(QStringLiteral("@ItemID")),
                                    call.text(QStringLiteral("@StartDate")),
                                    call.text(QStringLiteral("@EndDate")));
        });
    // The report files of the issuance work table read this run's rows.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptIssuanceRows"), {}, [](ProcedureCall &call) {
        // The key is read when the procedure is called, not when it is registered, so each call
        // uses the key current at that moment.
        return issuanceWorkTableRows(call.conn, reportSessionKey());
    });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptIssuanceRowsByItem"), {},
                           [](ProcedureCall &call) {
                               // Same rows as sp_Inv_RptIssuanceRows; the last argument sorts them
                               // by item first.
                               return issuanceWorkTableRows(call.conn, reportSessionKey(), true);
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptIssuanceSummary"), {},
                           [](ProcedureCall &call) {
                               return issuanceWorkTableSummary(call.conn, reportSessionKey());
                           });
    // Takes the same inputs as the card list, but returns the columns made for the report, with
    // the item's details on each row.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_StockCardReport"), listInputs, [](ProcedureCall &call) {
            return stockCardReportRows(call.conn, call.text(QStringLiteral("@LocationID")),
                                       call.text(QStringLiteral("@ItemID")),
                                       dateInput(call, QStringLiteral("@StartDate")),
                                       dateInput(call, QStringLiteral("@EndDate")));
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SummaryOfItemPerLocation"),
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            return itemSummaryOfLocation(call.conn, call.text(QStringLiteral("@LocationID")),
                                         dateInput(call, QStringLiteral("@StartDate")),
                                         dateInput(call, QStringLiteral("@EndDate")));
        });
    // Shared by the two purchase procedures. Their inputs are looked up by name, so it does not
    // matter that the functions take the dates before the location.
    const QStringList ledgerInputs{QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                                   QStringLiteral("@LocationID"), QStringLiteral("@PUType")};
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_PurchaseSubsidiaryLedger"), ledgerInputs, [](ProcedureCall &call) {
            // A type that is missing or not a number converts to 0, which means all purchase
            // types.
            return purchaseLedgerRows(call.conn, dateInput(call, QStringLiteral("@StartDate")),
                                      dateInput(call, QStringLiteral("@EndDate")),
                                      call.text(QStringLiteral("@LocationID")),
                                      call.input(QStringLiteral("@PUType")).toInt());
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_PurchaseInvoiceSummary"), ledgerInputs, [](ProcedureCall &call) {
            return purchaseInvoiceSummary(call.conn, dateInput(call, QStringLiteral("@StartDate")),
                                          dateInput(call, QStringLiteral("@EndDate")),
                                          call.text(QStringLiteral("@LocationID")),
                                          call.input(QStringLiteral("@PUType")).toInt());
        });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_IssuancesTabular"),
                           {QStringLiteral("@ClassificationID"), QStringLiteral("@Year"),
                            QStringLiteral("@Half"), QStringLiteral("@LocationID")},
                           [](ProcedureCall &call) {
                               // The same conversion applies to @Half: text that is not a number
                               // becomes 0 and so selects January to June.
                               return yearlyIssuances(
                                   call.conn, call.text(QStringLiteral("@ClassificationID")),
                                   call.input(QStringLiteral("@Year")).toInt(),
                                   call.input(QStringLiteral("@Half")).toInt(),
                                   call.text(QStringLiteral("@LocationID")));
                           });
}
