/*
 * Reads item details, stock consumption and location item lists from the database, and publishes
 * most of these reads as named procedures. A registered body takes its arguments from the call by
 * name, turns dates into QDate and passes them to a plain function that runs the SQL. The two
 * consumption functions share one filter, built by consumptionTerm and consumptionCodes, which
 * must agree on when the :kind parameter is used. locationItemList is not registered here;
 * frmGraph calls it directly. registerReorderProcedures has to run before the procedures can be
 * called by name.
 */
#include "reorder/procedures.h"

#include "platform/base/textcase.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace
{

// A date argument as the callers write it ("mm/dd/yyyy") or as a date value.
QDate dateInput(const ProcedureCall &call, const QString &name)
{
    const QVariant v = call.input(name);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString text = v.toString().trimmed();
    for (const QString &format : {u"MM/dd/yyyy"_s, u"M/d/yyyy"_s}) {
        // Ten characters cover a full date and cut off a time behind it: "03/04/2024 00:00:00"
        // becomes "03/04/2024", read month first as 4 March. Text that fits neither format goes on
        // to the general conversion below.
        const QDate d = QDate::fromString(text.left(10).trimmed(), format);
        if (d.isValid())
            return d;
    }
    const QDate d = dbvalue::toDateTime(text).date();
    if (!d.isValid())
        throw DbError(u"Invalid date argument %1: %2"_s.arg(name, text));
    return d;
}

// What one stock-card row adds to the consumption of the kind asked for.
QString consumptionTerm(const QString &summaryCode, Params &p)
{
    // For WD, rows coded PC or CC count against the total: a WD row of 10 and a PC row of 3 give
    // 7.
    if (summaryCode.compare(u"WD"_s, Qt::CaseInsensitive) == 0)
        return u"CASE WHEN SummaryCode IN ('PC', 'CC') THEN -Quantity ELSE Quantity END"_s;
    // Binds the :kind that consumptionCodes writes into the WHERE clause for codes other than WD.
    // Both functions must keep the same test, or the SQL and its parameters no longer match.
    p.insert(u"kind"_s, summaryCode);
    return u"Quantity"_s;
}

QString consumptionCodes(const QString &summaryCode)
{
    return summaryCode.compare(u"WD"_s, Qt::CaseInsensitive) == 0
               ? u"SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC')"_s
               : u"SummaryCode = :kind"_s;
}

int monthIndex(const QDate &d)
{
    // Numbers months consecutively across years, so that subtraction gives their distance:
    // December 2023 is 24287 and January 2024 is 24288.
    return d.year() * 12 + d.month() - 1;
}

} // namespace

Recordset forOrderItemInfo(Connection &conn, const QString &itemId)
{
    // The left join keeps an item without a generic, and COALESCE turns the missing values into
    // empty text. An unknown item gives no row.
    return conn.query(u"SELECT m.ItemID, m.ItemName AS \"Item Name\", "
                      "COALESCE(g.GenericName, '') AS Generic, COALESCE(m.GLCode, '') AS GLCode "
                      "FROM tbInvMaster m LEFT JOIN tbForGeneric g ON g.GenericID = m.GenericID "
                      "WHERE m.ItemID = :item"_s,
                      {{u"item"_s, itemId.trimmed()}});
}

Recordset Reorder::consumptionPerMonth(Connection &conn, const ItemConsumptionQuery &q)
{
    Recordset out({u"Month"_s, u"Consumption"_s});
    // An invalid or reversed period yields the two columns without rows, not an error.
    if (!q.StartDate.isValid() || !q.EndDate.isValid() || q.EndDate < q.StartDate)
        return out;
    // The end is exclusive and lies one day on, so movements at any time of the last day count: an
    // end date of 31 March becomes "before 1 April 00:00".
    Params p{{u"item"_s, q.ItemID.trimmed()},
             {u"loc"_s, q.LocationID},
             {u"start"_s, q.StartDate.startOfDay()},
             {u"end"_s, q.EndDate.addDays(1).startOfDay()}};
    // Kept as its own statement because it may add :kind to p. C++ does not fix the order in which
    // arguments are evaluated, so calling it inside the query call could pass p too early.
    const QString term = consumptionTerm(q.SummaryCode, p);
    // Rows are few (one item, one location, a few months): they are summed by month here, as
    // the two engines take months out of a date differently.
    Recordset rs = conn.query(u"SELECT TransDate, "_s + term +
                                  u" AS Used FROM tbInvStockCard WHERE ItemID = :item AND "
                                  "LocationID = :loc AND TransDate >= :start AND TransDate < :end "
                                  "AND "_s +
                                  consumptionCodes(q.SummaryCode),
                              p);
    const int first = monthIndex(q.StartDate);
    // One slot for each calendar month touched, however partly: 15 January to 10 March 2024 gives
    // 24290 - 24288 + 1 = 3.
    QList<double> months(monthIndex(q.EndDate) - first + 1, 0.0);
    bool any = false;
    for (; !rs.isEOF(); rs.MoveNext()) {
        const int m = monthIndex(rs.dateTime(u"TransDate"_s).date()) - first;
        // Guards the list index against a date outside the period; an invalid date gives a
        // negative index and is skipped.
        if (m >= 0 && m < months.size()) {
            months[m] += rs.number(u"Used"_s);
            any = true;
        }
    }
    // No matching movement at all returns no rows. Otherwise each month of the period gets a row,
    // including those whose sum is 0.
    if (!any)
        return out;
    // The C locale keeps the month names English on any machine, as in "Jan 2024".
    const QLocale c = QLocale::c();
    for (int i = 0; i < months.size(); ++i) {
        const QDate d(q.StartDate.year(), q.StartDate.month(), 1);
        out.appendRow({c.toString(d.addMonths(i), u"MMM yyyy"_s), months.at(i)});
    }
    return out;
}

double itemConsumption(Connection &conn, const ItemConsumptionQuery &q)
{
    if (!q.StartDate.isValid() || !q.EndDate.isValid() || q.EndDate < q.StartDate)
        return 0;
    Params p{{u"item"_s, q.ItemID.trimmed()},
             {u"loc"_s, q.LocationID},
             {u"start"_s, q.StartDate.startOfDay()},
             {u"end"_s, q.EndDate.addDays(1).startOfDay()}};
    const QString term = consumptionTerm(q.SummaryCode, p);
    // SUM over no rows is NULL in SQL, which ends up here as 0.
    return conn
        .scalar(u"SELECT SUM("_s + term +
                    u") FROM tbInvStockCard WHERE ItemID = :item AND LocationID = :loc "
                    "AND TransDate >= :start AND TransDate < :end AND "_s +
                    consumptionCodes(q.SummaryCode),
                p, 0)
        .toDouble();
}

void recomputeGLCode(Connection &conn, const QString &locationId)
{
    // Changes no data: it checks that the location exists and throws if it does not.
    if (conn.scalar(u"SELECT COUNT(*) FROM tbInvLocation WHERE LocationID = :loc"_s,
                    {{u"loc"_s, locationId}}, 0)
            .toInt() == 0)
        throw DbError(u"sp_InvRecomputeGLCode: no location %1"_s.arg(locationId));
}

Recordset Reorder::locationItemList(Connection &conn, const QString &locationId,
                                    const QString &prefix)
{
    // The % is added after the prefix has been through literal(), so it stays a wildcard. An empty
    // prefix matches all item IDs.
    const QString pattern = sqllike::literal(textcase::upper(prefix.trimmed()));
    // The filter is on the location's own ItemStatus, so Status reads Inactive in each row
    // returned, while Active Master comes from the master record and can differ. Items without a
    // supplier or classification stay in through the left joins. frmGraph addresses the columns by
    // position, so a change of order here must be made there too.
    return conn.query(
        u"SELECT A.ItemID AS Code, D.ItemName AS \"Product Name\", D.ItemDesc AS Description, "
        "B.SupplierName AS Supplier, A.Markup_In AS \"In-Patient Markup\", "
        "A.Markup_Out AS \"Out-Patient Markup\", "
        "CASE WHEN A.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS Status, D.Packing, "
        "CAST(D.ListCost AS DECIMAL(12,4)) AS \"List Cost\", C.ItemClassificationName, "
        "CASE WHEN D.ItemStatus = 1 THEN 'Inactive' ELSE 'Active' END AS \"Active Master\" "
        "FROM tbInvent A INNER JOIN tbInvMaster D ON A.ItemID = D.ItemID "
        "LEFT OUTER JOIN tbInvSupplier B ON D.SupplierID = B.SupplierID "
        "LEFT OUTER JOIN tbInvClassification C ON D.ItemClassificationID = "
        "C.ItemClassificationID "
        "WHERE A.LocationID = :loc AND D.ItemID LIKE :prefix ESCAPE '\\' AND A.ItemStatus = 1 "
        "ORDER BY D.ItemName, A.ItemID"_s,
        {{u"loc"_s, locationId}, {u"prefix"_s, pattern + u"%"_s}});
}

void registerReorderProcedures()
{
    const auto add = [](const char *name, const QStringList &parameters,
                        ProcedureRegistry::Body body) {
        // A name already registered keeps its body, so calling this function twice does no harm.
        if (!ProcedureRegistry::exists(QLatin1String(name)))
            ProcedureRegistry::add(QLatin1String(name), parameters, std::move(body));
    };
    const auto consumptionQuery = [](const ProcedureCall &call, bool withKind) {
        ItemConsumptionQuery q;
        q.ItemID = call.text(u"@ItemID"_s);
        q.LocationID = call.text(u"@LocationID"_s);
        // Read just for the procedure that declares @SummaryCode, with WD as the fallback. Without
        // it the query keeps the code ItemConsumptionQuery starts with.
        if (withKind)
            q.SummaryCode = call.text(u"@SummaryCode"_s, u"WD"_s);
        q.StartDate = dateInput(call, u"@StartDate"_s);
        q.EndDate = dateInput(call, u"@EndDate"_s);
        return q;
    };

    add("sp_Inv_ForOrder_Item_Info", {u"@ItemID"_s},
        [](ProcedureCall &call) { return forOrderItemInfo(call.conn, call.text(u"@ItemID"_s)); });
    // The helper is captured by value because the registry keeps the body after this function has
    // returned.
    add("sp_Inv_ConsumptionPerMonth_Two",
        {u"@ItemID"_s, u"@LocationID"_s, u"@SummaryCode"_s, u"@StartDate"_s, u"@EndDate"_s},
        [consumptionQuery](ProcedureCall &call) {
            return Reorder::consumptionPerMonth(call.conn, consumptionQuery(call, true));
        });
    add("Fn_Zevororoz_Item_Consumption",
        {u"@ItemID"_s, u"@LocationID"_s, u"@StartDate"_s, u"@EndDate"_s},
        [consumptionQuery](ProcedureCall &call) {
            // The single number is wrapped as one row with one column, Qty, since a procedure body
            // returns a Recordset.
            return Recordset({u"Qty"_s},
                             {{itemConsumption(call.conn, consumptionQuery(call, false))}});
        });
    // Both names run the same check and return an empty Recordset.
    for (const char *name : {"sp_InvRecomputeGLCode", "sp_InvRecomputeGLCode_GHWZ"})
        add(name, {u"@LOCATIONID"_s}, [](ProcedureCall &call) {
            recomputeGLCode(call.conn, call.text(u"@LOCATIONID"_s));
            return Recordset();
        });
}
