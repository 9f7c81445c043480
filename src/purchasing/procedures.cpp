/*
 * Writes and reads purchase orders, and finds suppliers with requisitions waiting to be ordered.
 * The functions take a connection and typed values and run the SQL. registerPurchasingProcedures
 * wraps them as named procedures that unpack a call's inputs, run the matching function and hand
 * back its rows or outputs. Header writes share one parameter set, and both supplier lists share
 * one definition of a waiting requisition line. No transaction is opened here, so a caller saving
 * an order has to hold one around the header and its lines. The header comes first, because lines
 * carry its record number and order number.
 */
#include "purchasing/procedures.h"

#include "core/namesearch.h"
#include "core/numbers.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace
{

// An invalid date has to become an empty QVariant so that the column receives NULL instead of an
// unusable date value. The header and the line writers both pass their dates through here.
QVariant dateOrNull(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// The result may be an invalid date. That is allowed, since headerParams later turns it into NULL
// by way of dateOrNull.
QDateTime inputDate(const ProcedureCall &call, const QString &name)
{
    return dbvalue::toDateTime(call.input(name));
}

// A date the grid holds as text ("mm/dd/yyyy", or ISO); invalid for anything else.
QDateTime textDate(const QString &text)
{
    // Tries the grid's own form first, which is also what dateText writes, so a line that is
    // loaded and saved again keeps its dates. The ISO attempt looks at the first ten characters,
    // which drops a time part: "2024-03-05T10:30" becomes 5 March 2024 at midnight.
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate);
    // Midnight is set explicitly because the grid holds no time of day. Text that fits neither
    // form gives an invalid value, which savePODetails stores as NULL.
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// The counterpart of textDate: a stored date goes to the grid as "03/05/2024" and a missing one as
// an empty text. The time of day is lost, so this suits date columns and not time stamps.
QString dateText(const QVariant &v)
{
    const QDateTime d = dbvalue::toDateTime(v);
    return d.isValid() ? d.date().toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// Shared by the procedures that save a new header and the one that rewrites an existing header,
// though their parameter lists differ. A field added here also has to be added to the lists in
// registerPurchasingProcedures, to headerParams and to both SQL statements, or it won't reach the
// table.
POHeaderValues headerFromCall(const ProcedureCall &call)
{
    POHeaderValues h;
    h.PONumber = call.text(QStringLiteral("@PONUMBER"));
    h.SupplierID = call.text(QStringLiteral("@SUPPLIERID"));
    h.OrderDate = inputDate(call, QStringLiteral("@ORDERDATE"));
    h.LocationID = call.text(QStringLiteral("@LOCATIONID"));
    h.Requisitioner = call.text(QStringLiteral("@REQUISITIONER"));
    h.RIVNumber = call.text(QStringLiteral("@RIVNUMBER"));
    h.RIVDate = inputDate(call, QStringLiteral("@RIVDATE"));
    h.TotalCost = NumVal(call.input(QStringLiteral("@TOTALCOST")));
    h.Remarks = call.text(QStringLiteral("@REMARKS"));
    h.TermsID = NumVal(call.input(QStringLiteral("@TERMSID")));
    h.CancelDate = inputDate(call, QStringLiteral("@CANCELDATE"));
    h.Footer = call.text(QStringLiteral("@FOOTER"));
    h.VAT = dbvalue::toFlag(call.input(QStringLiteral("@BITVAT")));
    h.Accredited = dbvalue::toFlag(call.input(QStringLiteral("@BITACCREDITED")));
    h.Delivered = dbvalue::toFlag(call.input(QStringLiteral("@BITDELIVERED")));
    h.ProcurementID = NumVal(call.input(QStringLiteral("@INTPROCUREMENT")));
    h.CurrencyID = NumVal(call.input(QStringLiteral("@INTCURRENCYID")));
    h.Discount = NumVal(call.input(QStringLiteral("@DISCOUNT")));
    // The flag has two names: the procedures for a new order declare @ISEP, the one for an edited
    // order @BITEP. The second is passed as the fallback for the first, so one reader serves both.
    h.EP =
        dbvalue::toFlag(call.input(QStringLiteral("@ISEP"), call.input(QStringLiteral("@BITEP"))));
    h.InvoiceNumber = call.text(QStringLiteral("@INVOICENUMBER"));
    h.EmployeeID = call.text(QStringLiteral("@EMPLOYEEID"));
    h.FixedDiscount = NumVal(call.input(QStringLiteral("@FIXEDDISCOUNT")));
    h.UserID = call.text(QStringLiteral("@USERID"));
    h.ApprovedBy = call.text(QStringLiteral("@APPROVEDBY"));
    h.POLevelID = call.text(QStringLiteral("@POLEVELID"));
    h.Terms2 = call.text(QStringLiteral("@TERMS2"));
    return h;
}

// Holds just the values that the INSERT and the UPDATE have in common. The employee and the level
// are left out because an edit must not touch them; savePOHeader adds them itself. The keys are
// the placeholder names of both statements, so renaming one means changing it in three places.
Params headerParams(const POHeaderValues &h)
{
    // IDs are handed over as qint64 so that they are bound as whole numbers, and flags as 1 or 0.
    // Texts go in as they are, so an empty text is not turned into NULL here, unlike an invalid
    // date.
    return {{QStringLiteral("po"), h.PONumber},
            {QStringLiteral("supplier"), h.SupplierID},
            {QStringLiteral("orderdate"), dateOrNull(h.OrderDate)},
            {QStringLiteral("loc"), h.LocationID},
            {QStringLiteral("req"), h.Requisitioner},
            {QStringLiteral("riv"), h.RIVNumber},
            {QStringLiteral("rivdate"), dateOrNull(h.RIVDate)},
            {QStringLiteral("total"), h.TotalCost},
            {QStringLiteral("remarks"), h.Remarks},
            {QStringLiteral("terms"), qint64(h.TermsID)},
            {QStringLiteral("canceldate"), dateOrNull(h.CancelDate)},
            {QStringLiteral("footer"), h.Footer},
            {QStringLiteral("vat"), h.VAT ? 1 : 0},
            {QStringLiteral("accredited"), h.Accredited ? 1 : 0},
            {QStringLiteral("delivered"), h.Delivered ? 1 : 0},
            {QStringLiteral("procurement"), qint64(h.ProcurementID)},
            {QStringLiteral("currency"), qint64(h.CurrencyID)},
            {QStringLiteral("discount"), h.Discount},
            {QStringLiteral("ep"), h.EP ? 1 : 0},
            {QStringLiteral("invoice"), h.InvoiceNumber},
            {QStringLiteral("fixed"), h.FixedDiscount},
            {QStringLiteral("user"), h.UserID},
            {QStringLiteral("approved"), h.ApprovedBy},
            {QStringLiteral("terms2"), h.Terms2}};
}

// The next number of the counter for the server's year. The UPDATE takes the counter row's
// lock, held to the end of the caller's transaction.
QString nextOrderNumber(Connection &conn)
{
    // The year comes from the database server so that workstations with differing clocks number
    // orders in the same year. The local date is used when the server's answer can't be read as a
    // date.
    const QDateTime now = dbvalue::toDateTime(conn.scalar(QStringLiteral("SELECT GETDATE()")));
    const int year = (now.isValid() ? now.date() : QDate::currentDate()).year();
    // Goes round again when the number just drawn already belongs to an order, for instance one
    // typed in by hand. The counter moves on by one in each pass, so existing numbers are stepped
    // over until a free one turns up.
    for (;;) {
        const Params p{{QStringLiteral("y"), year}};
        // Counts up within a year and starts again at 1 when the year changes: a row holding 2023
        // and 412 becomes 2024 and 1, then 2024 and 2. The CASE relies on standard SQL, where the
        // right-hand sides see the row as it was before the update, so POYear there is still the
        // old year. No row updated means the counter table is empty, and the INSERT starts it at
        // 1.
        if (conn.execute(QStringLiteral("UPDATE ponumnew SET PONumber = CASE WHEN POYear = :y "
                                        "THEN PONumber + 1 ELSE 1 END, POYear = :y"),
                         p) == 0)
            conn.execute(QStringLiteral("INSERT INTO ponumnew (POYear, PONumber) VALUES (:y, 1)"),
                         p);
        // Read back after the UPDATE and in the same transaction, so the value is the one this
        // caller has just set while the lock keeps others waiting. Reading before updating would
        // let two workstations draw the same number.
        const qint64 n =
            conn.scalar(QStringLiteral("SELECT MAX(PONumber) FROM ponumnew WHERE POYear = :y"), p,
                        1)
                .toLongLong();
        // Pads with zeros to at least five digits: year 2024 and counter 7 give "2024-00007". Five
        // is a minimum width, so 100000 would appear with all six digits.
        const QString number = QStringLiteral("%1-%2").arg(year).arg(n, 5, 10, QLatin1Char('0'));
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE PONumber = :n"),
                        {{QStringLiteral("n"), number}}, 0)
                .toLongLong() == 0)
            return number;
    }
}

// Builds the parameter and column lists from plain literals. They are read as Latin-1, so names
// outside that character set would come out wrong. The order is kept, which matters where the list
// heads a Recordset whose rows are filled by position.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

// The lines of posted requisitions not yet taken by a live order (cancelled orders give their
// lines back), as a FROM clause over r (header), d (line) and m (item).
const QString kWaitingLines = QStringLiteral(
    " FROM tbInvRIVHeader r JOIN tbInvRIVDetails d ON d.RecordNumber = r.RecordNumber"
    " LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID"
    " WHERE r.OrderStatus = 'P' AND r.LocationID = :loc"
    " AND NOT EXISTS (SELECT 1 FROM tbInvPODetails pd JOIN tbInvPOHeader ph"
    " ON ph.RecordNumber = pd.RecordNumber WHERE pd.RIVRecordNumber = r.RecordNumber"
    " AND pd.ItemID = d.ItemID AND COALESCE(ph.OrderStatus, 'U') <> 'C')");

} // namespace

// Inserts a new header and returns its key together with the number it was given, since the caller
// needs both for the lines. With numberEntered false, whatever number is in the values is replaced
// by the counter's. An entered number is stored as given: it neither moves the counter nor is
// compared with existing orders here.
POHeaderSaved savePOHeader(Connection &conn, const POHeaderValues &values, bool numberEntered)
{
    POHeaderValues h = values;
    if (!numberEntered)
        h.PONumber = nextOrderNumber(conn);
    // Built after the number is settled, because headerParams copies h.PONumber into the
    // parameters. Built earlier, it would store the number the caller passed in and not the one
    // drawn from the counter.
    Params p = headerParams(h);
    p.insert(QStringLiteral("employee"), h.EmployeeID);
    // A blank level is stored as NULL, so that "no level" stays distinct from level 0 in the
    // table. searchPOHeader shows both as 0.
    p.insert(QStringLiteral("level"),
             h.POLevelID.trimmed().isEmpty() ? QVariant() : QVariant(qint64(NumVal(h.POLevelID))));
    POHeaderSaved saved;
    saved.PONumber = h.PONumber;
    // A new order starts with status 'U', neither posted nor printed, whatever the caller's values
    // say. The key generated for RecordNumber is returned by the insert itself, so no second query
    // has to guess which row was just added.
    saved.RecordNumber = conn.insertReturningKey(
        QStringLiteral(
            "INSERT INTO tbInvPOHeader (PONumber, SupplierID, OrderDate, LocationID, "
            "Requisitioner, RIVNumber, RIVDate, TotalCost, Remarks, TermsID, CancelDate, Footer, "
            "isVat, isAccredited, isDelivered, ProcurementID, CurrencyID, Discount, isEP, "
            "InvoiceNumber, EmployeeID, FixedDiscount, UserID, ApprovedBy, POLevelID, Terms2, "
            "OrderStatus, isPosted, isPrinted) VALUES (:po, :supplier, :orderdate, :loc, :req, "
            ":riv, :rivdate, :total, :remarks, :terms, :canceldate, :footer, :vat, :accredited, "
            ":delivered, :procurement, :currency, :discount, :ep, :invoice, :employee, :fixed, "
            ":user, :approved, :level, :terms2, 'U', 0, 0)"),
        p, QStringLiteral("RecordNumber"));
    return saved;
}

// Rewrites the fields of the entry form and leaves the rest of the row alone: status, posted and
// printed flags, employee and level keep their stored values. The approver is among the fields
// rewritten. Neither the status nor the row version is tested here, so the caller has to do that
// beforehand within the same transaction.
void saveEditedPOHeader(Connection &conn, qint64 recordNumber, const POHeaderValues &values)
{
    Params p = headerParams(values);
    p.insert(QStringLiteral("record"), recordNumber);
    conn.execute(
        QStringLiteral(
            "UPDATE tbInvPOHeader SET PONumber = :po, SupplierID = :supplier, OrderDate = "
            ":orderdate, LocationID = :loc, Requisitioner = :req, RIVNumber = :riv, RIVDate = "
            ":rivdate, TotalCost = :total, Remarks = :remarks, TermsID = :terms, CancelDate = "
            ":canceldate, Footer = :footer, isVat = :vat, isAccredited = :accredited, "
            "isDelivered = :delivered, ProcurementID = :procurement, CurrencyID = :currency, "
            "Discount = :discount, isEP = :ep, InvoiceNumber = :invoice, FixedDiscount = :fixed, "
            "UserID = :user, ApprovedBy = :approved, Terms2 = :terms2 WHERE RecordNumber = "
            ":record"),
        p);
}

// Adds one line to an order and never replaces one, so whoever saves an edited order has to remove
// the old lines first or they will appear twice. Amounts are stored as given: the total and the
// net amount are not worked out again from quantity, cost and discounts.
void savePODetails(Connection &conn, const PODetailValues &l)
{
    // A new line starts with status 'U' and with nothing back-ordered or received. ListCost goes
    // into the UnitCost column. Packing is rounded to a whole number before it is bound. An empty
    // description or RONumber becomes NULL; searchPODetails then builds the description from the
    // item master.
    conn.execute(
        QStringLiteral(
            "INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, LocationID, "
            "Quantity, Packing, UnitOfMeasureID, UnitCost, TotalCost, Discount, AddDiscount, "
            "NetAmount, WithVAT, Free, BackOrder, QuantityRecv, MonthsDelivery, MinimumStock, "
            "AverageConsumption, OnHand, StartDate, EndDate, MinimumOrAverage, RIVNumber, "
            "RIVRecordNumber, OrigItemID, POItemDesc, RONumber) VALUES (:record, :po, :item, 'U', "
            ":loc, :qty, :packing, :uom, :cost, :total, :discount, :adddiscount, :net, :vat, "
            ":free, 0, 0, :months, :minstock, :avg, :onhand, :start, :end, :minoravg, :riv, "
            ":rivrecord, :orig, :desc, :ro)"),
        {{QStringLiteral("record"), l.RecordNumber},
         {QStringLiteral("po"), l.PONumber},
         {QStringLiteral("item"), l.ItemID},
         {QStringLiteral("loc"), l.LocationID},
         {QStringLiteral("qty"), l.Quantity},
         {QStringLiteral("packing"), qint64(Round(l.Packing))},
         {QStringLiteral("uom"), l.UOM},
         {QStringLiteral("cost"), l.ListCost},
         {QStringLiteral("total"), l.TotalCost},
         {QStringLiteral("discount"), l.Discount},
         {QStringLiteral("adddiscount"), l.AddDiscount},
         {QStringLiteral("net"), l.NetAmount},
         {QStringLiteral("vat"), l.WithVAT},
         {QStringLiteral("free"), l.Free},
         {QStringLiteral("months"), l.MonthsDelivery},
         {QStringLiteral("minstock"), l.MinimumStock},
         {QStringLiteral("avg"), l.AverageConsumption},
         {QStringLiteral("onhand"), l.OnHand},
         {QStringLiteral("start"), dateOrNull(l.StartDate)},
         {QStringLiteral("end"), dateOrNull(l.EndDate)},
         {QStringLiteral("minoravg"), l.MinimumOrAverage ? 1 : 0},
         {QStringLiteral("riv"), l.RIVNumber},
         {QStringLiteral("rivrecord"), l.RIVRecordNumber},
         {QStringLiteral("orig"), l.OrigItemID},
         {QStringLiteral("desc"), l.POItemDesc.isEmpty() ? QVariant() : QVariant(l.POItemDesc)},
         {QStringLiteral("ro"), l.RONumber.isEmpty() ? QVariant() : QVariant(l.RONumber)}});
}

// Looks the order up by record number when one is given, and by order number when it is 0. Every
// joined table is a LEFT JOIN, so an order whose supplier or location is gone from its table still
// comes back, with an empty name.
Recordset searchPOHeader(Connection &conn, qint64 recordNumber, const QString &poNumber)
{
    const QString where = recordNumber != 0 ? QStringLiteral("h.RecordNumber = :record")
                                            : QStringLiteral("h.PONumber = :po");
    // Most columns are given a default in place of NULL, so readers get an empty text, 0 or status
    // 'U'; the order, requisition, cancel and assign dates stay NULL when missing. Column aliases
    // are what callers look values up by, which is why ProcurementID is also returned as ProcMode.
    // RowVersion lets a window notice later that the order has been changed elsewhere.
    return conn.query(
        QStringLiteral(
            "SELECT h.RecordNumber, h.PONumber AS \"PO #\", h.OrderDate AS \"PO Date\", "
            "COALESCE(h.SupplierID, '') AS SupplierID, COALESCE(s.SupplierName, '') AS "
            "SupplierName, COALESCE(h.LocationID, '') AS LocationID, COALESCE(l.Location, '') "
            "AS Location, COALESCE(h.OrderStatus, 'U') AS OrderStatus, COALESCE(h.isPosted, 0) "
            "AS isPosted, COALESCE(h.RIVNumber, '') AS \"RIV #\", h.RIVDate AS \"RIV Date\", "
            "COALESCE(h.Requisitioner, '') AS Requisitioner, COALESCE(h.Remarks, '') AS Remarks, "
            "COALESCE(h.Terms2, '') AS Remarks2, COALESCE(h.TermsID, 0) AS TermsID, h.CancelDate, "
            "COALESCE(h.Footer, '') AS Footer, COALESCE(h.InvoiceNumber, '') AS InvoiceNumber, "
            "COALESCE(h.FixedDiscount, 0) AS FixedDiscount, COALESCE(h.Discount, 0) AS Discount, "
            "COALESCE(h.CurrencyID, 0) AS CurrencyID, COALESCE(h.ProcurementID, 0) AS "
            "ProcurementID, COALESCE(h.ProcurementID, 0) AS ProcMode, COALESCE(h.isEP, 0) AS EP, "
            "COALESCE(h.isVat, 0) AS isVat, COALESCE(h.isAccredited, 0) AS isAccredited, "
            "COALESCE(h.isDelivered, 0) AS isDelivered, COALESCE(h.POLevelID, 0) AS POLevelID, "
            "COALESCE(h.AssignNum, '') AS assignnum, h.AssignDate AS assigndate, "
            "COALESCE(h.DeliveryTerm, '') AS DeliveryTerm, COALESCE(h.PaymentTerm, '') AS "
            "PaymentTerm, COALESCE(h.ReqLocID, '') AS ReqLocID, COALESCE(rl.Location, '') AS "
            "ReqLocation, COALESCE(h.OFNumber, '') AS OFNumber, COALESCE(h.ApprovedBy, '') AS "
            "ApprovedBy, COALESCE(h.TotalCost, 0) AS TotalCost, h.RowVersion FROM tbInvPOHeader h "
            "LEFT JOIN "
            "tbInvSupplier s ON s.SupplierID = h.SupplierID LEFT JOIN tbInvLocation l ON "
            "l.LocationID = h.LocationID LEFT JOIN tbInvLocation rl ON rl.LocationID = h.ReqLocID "
            "WHERE ") +
            where,
        {{QStringLiteral("record"), recordNumber}, {QStringLiteral("po"), poNumber}});
}

// Serves two uses: loading an order as it stands, and loading what is still owed on it for a
// re-order. With backOrders set, the lines are limited to status 'B' and two quantity columns
// change places. The rows are rebuilt under the column names the callers expect.
Recordset searchPODetails(Connection &conn, qint64 recordNumber, bool backOrders)
{
    // The columns are read by position below, from r.at(0) for the order number to r.at(26) for
    // OrigItemID. Inserting one in the middle would shift the later ones, so a new column is best
    // added at the end.
    const Recordset rs = conn.query(
        QStringLiteral(
            "SELECT d.PONumber, d.ItemID, m.ItemName, m.ItemDesc, d.AverageConsumption, "
            "d.MinimumStock, d.OnHand, d.Quantity, d.Packing, d.UnitCost, d.Discount, "
            "d.AddDiscount, d.MonthsDelivery, d.StartDate, d.EndDate, u.UnitOfMeasure, "
            "d.UnitOfMeasureID, d.BackOrder, d.RIVRecordNumber, d.MinimumOrAverage, d.Free, "
            "d.RIVNumber, m.GLCode, d.WithVAT, d.RONumber, d.POItemDesc, d.OrigItemID FROM "
            "tbInvPODetails d "
            "LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID LEFT JOIN tbInvUnitOfMeasure u ON "
            "u.UnitOfMeasureID = d.UnitOfMeasureID WHERE d.RecordNumber = :record") +
            (backOrders ? QStringLiteral(" AND d.OrderStatus = 'B'") : QString()) +
            QStringLiteral(" ORDER BY d.SequenceNumber"),
        {{QStringLiteral("record"), recordNumber}});
    // These 26 names have to stay in the same order as the values given to appendRow, since the
    // two are matched by position.
    Recordset out(names({"PO #",      "ItemID",          "Description",      "AvgCons",
                         "MinStock",  "OnHand",          "Quantity",         "Packing",
                         "ListCost",  "Discount",        "Add Discount",     "DownTime",
                         "StartDate", "EndDate",         "UnitOfMeasure",    "UnitOfMeasureID",
                         "BackOrder", "RIVRecordNumber", "MinimumOrAverage", "Free",
                         "RIVNumber", "GLCode",          "WithVAT",          "ForOrderQty",
                         "RONumber",  "OrigItemID"}));
    for (const QVariantList &r : rs.rows()) {
        const double quantity = NumVal(r.at(7));
        const double backOrder = NumVal(r.at(17));
        // The line's own description wins. Without one, the master's name and description are
        // joined, and trimming removes the extra blank when one is missing: "Gauze" with no
        // description stays "Gauze". If both are NULL, as for an item not in the master, the value
        // stays empty so the caller can tell it from a blank text.
        QVariant description;
        if (!r.at(25).toString().isEmpty())
            description = r.at(25).toString();
        else if (!r.at(2).isNull() || !r.at(3).isNull())
            description = (r.at(2).toString() + QLatin1Char(' ') + r.at(3).toString()).trimmed();
        // For a re-order, the back-ordered amount becomes the quantity to order and the original
        // quantity moves to BackOrder. A line of 100 with 30 on back order gives Quantity 30 and
        // BackOrder 100; loaded normally it gives 100 and 30. ForOrderQty has no source in the
        // query and is returned empty to keep its place.
        out.appendRow({r.at(0).toString(),
                       r.at(1).toString(),
                       description,
                       NumVal(r.at(4)),
                       NumVal(r.at(5)),
                       NumVal(r.at(6)),
                       backOrders ? backOrder : quantity,
                       NumVal(r.at(8)),
                       NumVal(r.at(9)),
                       NumVal(r.at(10)),
                       NumVal(r.at(11)),
                       NumVal(r.at(12)),
                       dateText(r.at(13)),
                       dateText(r.at(14)),
                       r.at(15).toString(),
                       NumVal(r.at(16)),
                       backOrders ? quantity : backOrder,
                       NumVal(r.at(18)),
                       dbvalue::toFlag(r.at(19)),
                       NumVal(r.at(20)),
                       r.at(21).toString(),
                       r.at(22).toString(),
                       r.at(23).toString(),
                       QVariant(),
                       r.at(24).isNull() ? QVariant() : r.at(24),
                       r.at(26).toString()});
    }
    return out;
}

// Returns two columns per signatory: the stored code under the column's own name and the
// employee's full name under that name without its final "By", so PreparedBy comes with Prepared.
// A code with no matching employee still comes back, with an empty name.
Recordset getDataSignedBy(Connection &conn, qint64 recordNumber)
{
    // The employee table is joined five times, so each signatory needs an alias of its own, and
    // person and join have to be given the same one. chopped(2) cuts the last two letters to form
    // the name column's alias, which works because all five column names end in "By".
    auto person = [](const char *column, const char *alias) {
        return QStringLiteral("COALESCE(h.%1, '') AS %1, COALESCE(TRIM(%2.FirstName || ' ' || "
                              "%2.LastName), '') AS %3")
            .arg(QLatin1String(column), QLatin1String(alias), QLatin1String(column).chopped(2));
    };
    auto join = [](const char *column, const char *alias) {
        return QStringLiteral(" LEFT JOIN tbInvEmployee %1 ON %1.EmployeeID = h.%2")
            .arg(QLatin1String(alias), QLatin1String(column));
    };
    return conn.query(
        QStringLiteral("SELECT ") + person("PreparedBy", "e0") + QStringLiteral(", ") +
            person("RequestedBy", "e1") + QStringLiteral(", ") + person("CheckedBy", "e2") +
            QStringLiteral(", ") + person("ApprovedBy", "e3") + QStringLiteral(", ") +
            person("RecommendedBy", "e4") + QStringLiteral(" FROM tbInvPOHeader h") +
            join("PreparedBy", "e0") + join("RequestedBy", "e1") + join("CheckedBy", "e2") +
            join("ApprovedBy", "e3") + join("RecommendedBy", "e4") +
            QStringLiteral(" WHERE h.RecordNumber = :record"),
        {{QStringLiteral("record"), recordNumber}});
}

// Lists the suppliers for the whole calendar month of the given date, whichever day is passed. A
// line belongs to the item's supplier in the master, or to the requisition's supplier when the
// item has none; lines with neither are left out. The count is of requisition lines, so an item
// requested twice counts as two.
Recordset listRIVSuppliers(Connection &conn, const QDate &date, const QString &locationId,
                           bool emergency)
{
    // The range runs from the first of the month up to, but not including, the first of the next.
    // For 17 February 2024 that is 1 February to 1 March, so a requisition late on the 29th is
    // still caught whatever its time of day.
    const QDate first(date.year(), date.month(), 1);
    // The shared clause already contains its WHERE, so further conditions have to begin with AND,
    // and it needs :loc bound. Supplier names are joined after the grouping, so a code missing
    // from the supplier table keeps its row with an empty name. ORDER BY 2 sorts by that name.
    return conn.query(
        QStringLiteral("SELECT x.Code, COALESCE(s.SupplierName, '') AS Supplier, x.Items AS "
                       "\"# of Items\", x.DueDate FROM (SELECT COALESCE(m.SupplierID, "
                       "r.SupplierID) AS Code, COUNT(*) AS Items, MIN(r.DueDate) AS DueDate") +
            kWaitingLines +
            QStringLiteral(
                " AND r.RIVDate >= :from AND r.RIVDate < :to AND COALESCE(r.EP, 0) = :ep"
                " AND COALESCE(m.SupplierID, r.SupplierID) IS NOT NULL"
                " GROUP BY COALESCE(m.SupplierID, r.SupplierID)) x LEFT JOIN tbInvSupplier s ON "
                "s.SupplierID = x.Code ORDER BY 2"),
        {{QStringLiteral("loc"), locationId},
         {QStringLiteral("from"), QDateTime(first, QTime(0, 0))},
         {QStringLiteral("to"), QDateTime(first.addMonths(1), QTime(0, 0))},
         {QStringLiteral("ep"), emergency ? 1 : 0}});
}

// Finds suppliers whose code or name begins with the search text and who have at least one waiting
// line. Unlike listRIVSuppliers, it takes requisitions of any age up to the given date and doesn't
// separate emergency ones.
Recordset searchSupplierWithRequisition(Connection &conn, const QDate &date,
                                        const QString &locationId, const QString &search,
                                        bool rivSupplier)
{
    // Chooses whose supplier counts, the requisition's or the item's. There is no falling back
    // from one to the other here, so a line without the chosen supplier matches nobody. The text
    // is one of two fixed column names, so it can be put straight into the SQL.
    const QString supplier =
        rivSupplier ? QStringLiteral("r.SupplierID") : QStringLiteral("m.SupplierID");
    // The upper limit is midnight of the following day and is excluded, so requisitions made at
    // any time on the given date are included.
    Params params{{QStringLiteral("p"), prefixPattern(conn, search)},
                  {QStringLiteral("loc"), locationId},
                  {QStringLiteral("to"), QDateTime(date.addDays(1), QTime(0, 0))}};
    // This has to run before the query: params is passed along with the placeholder "name", and
    // nothing else in this method binds a value for it.
    const QString name = namesearch::beginsWith(conn, QStringLiteral("s.SupplierName"),
                                                QStringLiteral("name"), search.trimmed(), params);
    // The brackets around the two search conditions are needed, because AND binds tighter than OR;
    // without them a code match would skip the test for waiting lines. EXISTS keeps a supplier to
    // one row however many of its lines are waiting.
    return conn.query(
        QStringLiteral("SELECT s.SupplierID AS Code, s.SupplierName AS Supplier FROM "
                       "tbInvSupplier s WHERE (") +
            prefixCondition(conn, QStringLiteral("s.SupplierID"), QStringLiteral("p")) +
            QStringLiteral(" OR ") + name + QStringLiteral(") AND EXISTS (SELECT 1") +
            kWaitingLines + QStringLiteral(" AND r.RIVDate < :to AND ") + supplier +
            QStringLiteral(" = s.SupplierID) ORDER BY s.SupplierName"),
        params);
}

// Has to run before any of these procedures is called by name. Each entry gives the name, the
// parameters it accepts and a small function that converts the inputs. Variants that differ in one
// flag are registered in a loop over false and true, with the flag captured by value because the
// stored function outlives the loop.
void registerPurchasingProcedures()
{
    // Within this method the list hides the function headerParams of the same name. The first two
    // entries are the outputs that carry the new key and the order number back to the caller; the
    // others are inputs read by headerFromCall.
    const QStringList headerParams = names({"@INTRECORDNUMBER", "@STRPONUMBER",  "@PONUMBER",
                                            "@SUPPLIERID",      "@ORDERDATE",    "@LOCATIONID",
                                            "@REQUISITIONER",   "@RIVNUMBER",    "@RIVDATE",
                                            "@TOTALCOST",       "@REMARKS",      "@TERMSID",
                                            "@CANCELDATE",      "@FOOTER",       "@BITVAT",
                                            "@BITACCREDITED",   "@BITDELIVERED", "@INTPROCUREMENT",
                                            "@INTCURRENCYID",   "@DISCOUNT",     "@ISEP",
                                            "@INVOICENUMBER",   "@EMPLOYEEID",   "@FIXEDDISCOUNT",
                                            "@USERID",          "@APPROVEDBY",   "@POLEVELID",
                                            "@TERMS2"});
    for (const bool entered : {false, true}) {
        ProcedureRegistry::add(
            entered ? QStringLiteral("sp_Inv_SavePOHeader_POEntered")
                    : QStringLiteral("sp_Inv_SavePOHeader"),
            headerParams, [entered](ProcedureCall &call) {
                // The two procedures differ just in who numbers the order. Under the plain name
                // the counter does, and the @PONUMBER passed in is ignored; under the POEntered
                // name it is kept. The caller should therefore take the number from @STRPONUMBER,
                // which is right in both cases.
                const POHeaderSaved saved = savePOHeader(call.conn, headerFromCall(call), entered);
                call.setOutput(QStringLiteral("@INTRECORDNUMBER"), saved.RecordNumber);
                call.setOutput(QStringLiteral("@STRPONUMBER"), saved.PONumber);
                return Recordset();
            });
    }
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveEditedPOHeader_Ver2"),
        names({"@INTRECORDNUMBER", "@PONUMBER",      "@SUPPLIERID",    "@ORDERDATE",
               "@LOCATIONID",      "@REQUISITIONER", "@RIVNUMBER",     "@RIVDATE",
               "@TOTALCOST",       "@REMARKS",       "@TERMSID",       "@CANCELDATE",
               "@FOOTER",          "@BITVAT",        "@BITACCREDITED", "@BITDELIVERED",
               "@INTPROCUREMENT",  "@INTCURRENCYID", "@DISCOUNT",      "@BITEP",
               "@INVOICENUMBER",   "@FIXEDDISCOUNT", "@USERID",        "@APPROVEDBY",
               "@TERMS2"}),
        [](ProcedureCall &call) {
            // The record number is an input here, not an output as when a new order is saved. This
            // procedure declares neither an employee nor a level; headerFromCall still asks for
            // them, but saveEditedPOHeader doesn't write them.
            saveEditedPOHeader(call.conn,
                               qint64(NumVal(call.input(QStringLiteral("@INTRECORDNUMBER")))),
                               headerFromCall(call));
            return Recordset();
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SavePODetails"),
        names({"@INTRECORDNUMBER",
               "@PONUMBER",
               "@ITEMID",
               "@QUANTITY",
               "@PACKING",
               "@MONTHSDELIVERY",
               "@MINIMUMSTOCK",
               "@AVERAGECONSUMPTION",
               "@ONHAND",
               "@STARTDATE",
               "@ENDDATE",
               "@LISTCOST",
               "@TOTALCOST",
               "@MINIMUMORAVERAGE",
               "@LOCATIONID",
               "@FREE",
               "@RIVNUMBER",
               "@UOM",
               "@INTRIVRECORDNUMBER",
               "@ORIGITEMID",
               "@DISCOUNT",
               "@NETAMOUNT",
               "@WITHVAT",
               "@ADDDISCOUNT"}),
        [](ProcedureCall &call) {
            // Numbers pass through a double, and the IDs are then cut to whole numbers. A double
            // holds whole numbers exactly up to 2 to the power of 53, so record numbers below that
            // arrive unchanged.
            auto num = [&call](const char *n) { return NumVal(call.input(QLatin1String(n))); };
            PODetailValues l;
            l.RecordNumber = qint64(num("@INTRECORDNUMBER"));
            l.PONumber = call.text(QStringLiteral("@PONUMBER"));
            l.ItemID = call.text(QStringLiteral("@ITEMID"));
            l.Quantity = num("@QUANTITY");
            l.Packing = num("@PACKING");
            l.MonthsDelivery = num("@MONTHSDELIVERY");
            l.MinimumStock = num("@MINIMUMSTOCK");
            l.AverageConsumption = num("@AVERAGECONSUMPTION");
            l.OnHand = num("@ONHAND");
            // The two dates of a line come as the grid's text, unlike the header's dates, so they
            // go through textDate and not inputDate. Blank or unreadable text ends up as NULL in
            // the table.
            l.StartDate = textDate(call.text(QStringLiteral("@STARTDATE")));
            l.EndDate = textDate(call.text(QStringLiteral("@ENDDATE")));
            l.ListCost = num("@LISTCOST");
            l.TotalCost = num("@TOTALCOST");
            l.MinimumOrAverage = dbvalue::toFlag(call.input(QStringLiteral("@MINIMUMORAVERAGE")));
            l.LocationID = call.text(QStringLiteral("@LOCATIONID"));
            l.Free = num("@FREE");
            l.RIVNumber = call.text(QStringLiteral("@RIVNUMBER"));
            l.UOM = qint64(num("@UOM"));
            l.RIVRecordNumber = qint64(num("@INTRIVRECORDNUMBER"));
            l.OrigItemID = call.text(QStringLiteral("@ORIGITEMID"));
            l.Discount = num("@DISCOUNT");
            l.NetAmount = num("@NETAMOUNT");
            l.WithVAT = call.text(QStringLiteral("@WITHVAT"));
            l.AddDiscount = num("@ADDDISCOUNT");
            // POItemDesc and RONumber are not parameters of this procedure, so both keep the
            // defaults of PODetailValues. Code that has to store them calls savePODetails
            // directly.
            savePODetails(call.conn, l);
            return Recordset();
        });
    // Callers pass either key. A @RecordNumber of 0 makes searchPOHeader look for the @PONumber
    // instead; when both are filled in, the record number decides.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchPOHeader"),
                           names({"@RecordNumber", "@PONumber"}), [](ProcedureCall &call) {
                               return searchPOHeader(
                                   call.conn,
                                   qint64(NumVal(call.input(QStringLiteral("@RecordNumber")))),
                                   call.text(QStringLiteral("@PONumber")));
                           });
    // The REPO variant returns the same columns in the same order as the plain one, so a window
    // can load either result with the same code.
    for (const bool backOrders : {false, true})
        ProcedureRegistry::add(backOrders ? QStringLiteral("sp_Inv_SearchREPODetails")
                                          : QStringLiteral("sp_Inv_SearchPODetails"),
                               names({"@RecordNumber"}), [backOrders](ProcedureCall &call) {
                                   return searchPODetails(
                                       call.conn,
                                       qint64(NumVal(call.input(QStringLiteral("@RecordNumber")))),
                                       backOrders);
                               });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_GetDataSignedBy"), names({"@RecordNumber"}),
                           [](ProcedureCall &call) {
                               return getDataSignedBy(
                                   call.conn,
                                   qint64(NumVal(call.input(QStringLiteral("@RecordNumber")))));
                           });
    // The pair splits the requisitions between them: the EP variant takes those flagged EP, the
    // plain one those with the flag at 0 or missing. Just the day of @Date is passed on, and from
    // it the month is worked out.
    for (const bool ep : {false, true})
        ProcedureRegistry::add(
            ep ? QStringLiteral("sp_Inv_List_RIV_Suppliers_EP")
               : QStringLiteral("sp_Inv_List_RIV_Suppliers"),
            names({"@Date", "@LocationID"}), [ep](ProcedureCall &call) {
                return listRIVSuppliers(
                    call.conn, dbvalue::toDateTime(call.input(QStringLiteral("@Date"))).date(),
                    call.text(QStringLiteral("@LocationID")), ep);
            });
    // Both variants take the same three inputs and return the same two columns, Code and Supplier,
    // so a caller can switch between them by name alone.
    for (const bool rivSupplier : {false, true})
        ProcedureRegistry::add(
            rivSupplier ? QStringLiteral("sp_Inv_SearchSupplierWithRequisition_WithRIVSupplier")
                        : QStringLiteral("sp_Inv_SearchSupplierWithRequisition"),
            names({"@Date", "@LocationID", "@Search"}), [rivSupplier](ProcedureCall &call) {
                return searchSupplierWithRequisition(
                    call.conn, dbvalue::toDateTime(call.input(QStringLiteral("@Date"))).date(),
                    call.text(QStringLiteral("@LocationID")), call.text(QStringLiteral("@Search")),
                    rivSupplier);
            });
}
