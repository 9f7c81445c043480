/*
 * Carries the rules and the database work behind purchase order entry. The grids arrive as rows of
 * text: small helpers decide which rows count, work out totals and nets, and tell whether there is
 * anything to save. saveOrder then writes header, lines and free goods in one transaction, first
 * claiming the version the order was loaded with. Cancelling and signing also run in transactions
 * that lock the order's version. The remaining functions are short lookups and updates on the
 * connection passed in, and hold no state of their own.
 */
#include "purchasing/poentry.h"

#include "core/hospital.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace
{

// A row shorter than the grid reads as blank in its missing columns, so callers need no length
// test. The column must not be negative.
QString cell(const QStringList &row, int col)
{
    return col < row.size() ? row.at(col) : QString();
}

// Tries the default locale first, then plain notation with the commas taken out. "1,250.50"
// therefore passes under any locale, through "1250.50" if need be, while blank text and "12 pcs"
// do not.
bool isNumericText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale().toDouble(t, &ok);
    if (!ok)
        t.remove(QLatin1Char(',')).toDouble(&ok);
    return ok;
}

// An unset date goes to the procedure as null instead of as an invalid date value.
QVariant dateOrNull(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Fills a command's header parameters as the entry dialog sends them.
void setHeader(Command &cmd, const POHeaderValues &h, bool edit)
{
    // The procedures differ in one name: the EP flag is @BITEP for an edit and @ISEP for a new
    // order.
    cmd.set(QStringLiteral("@PONUMBER"), h.PONumber)
        .set(QStringLiteral("@SUPPLIERID"), h.SupplierID)
        .set(QStringLiteral("@ORDERDATE"), dateOrNull(h.OrderDate))
        .set(QStringLiteral("@LOCATIONID"), h.LocationID)
        .set(QStringLiteral("@REQUISITIONER"), h.Requisitioner)
        .set(QStringLiteral("@RIVNUMBER"), h.RIVNumber)
        .set(QStringLiteral("@RIVDATE"), dateOrNull(h.RIVDate))
        .set(QStringLiteral("@TOTALCOST"), h.TotalCost)
        .set(QStringLiteral("@REMARKS"), h.Remarks)
        .set(QStringLiteral("@TERMSID"), h.TermsID)
        .set(QStringLiteral("@CANCELDATE"), dateOrNull(h.CancelDate))
        .set(QStringLiteral("@FOOTER"), h.Footer)
        .set(QStringLiteral("@BITVAT"), h.VAT)
        .set(QStringLiteral("@BITACCREDITED"), h.Accredited)
        .set(QStringLiteral("@BITDELIVERED"), h.Delivered)
        .set(QStringLiteral("@INTPROCUREMENT"), h.ProcurementID)
        .set(QStringLiteral("@INTCURRENCYID"), h.CurrencyID)
        .set(QStringLiteral("@DISCOUNT"), h.Discount)
        .set(edit ? QStringLiteral("@BITEP") : QStringLiteral("@ISEP"), h.EP)
        .set(QStringLiteral("@INVOICENUMBER"), h.InvoiceNumber)
        .set(QStringLiteral("@FIXEDDISCOUNT"), h.FixedDiscount)
        .set(QStringLiteral("@USERID"), h.UserID)
        .set(QStringLiteral("@APPROVEDBY"), h.ApprovedBy)
        .set(QStringLiteral("@TERMS2"), h.Terms2);
    // Employee and order level are sent only on creation. On an edit, the level is written by the
    // government update in saveOrder.
    if (!edit)
        cmd.set(QStringLiteral("@EMPLOYEEID"), h.EmployeeID)
            .set(QStringLiteral("@POLEVELID"), h.POLevelID);
}

// Decides which rows saveOrder stores. A "+" row also needs an item code, while a "*" in the Mark
// column is enough by itself.
bool lineWritten(const QStringList &row)
{
    return (!cell(row, POColumn::Code).trimmed().isEmpty() &&
            cell(row, POColumn::Marker).trimmed() == QLatin1String("+")) ||
           cell(row, POColumn::Mark).trimmed() == QLatin1String("*");
}

} // namespace

// Shows four decimals unless the hospital has its own setting switched on with a count above zero.
// A count of 2 gives the pattern "0.00"; a count of 0 keeps "0.0000".
QString POEntry::DoubleDisplayFormat(double value)
{
    QString pattern = QStringLiteral("0.0000");
    if (hospital().IsRRDecimal && hospital().RRDecimalPoint > 0)
        pattern = QStringLiteral("0.") + QString(hospital().RRDecimalPoint, QLatin1Char('0'));
    return Format(value, pattern);
}

// The product is not rounded here; rounding for display is left to the format.
double lineTotal(double units, double cost)
{
    return cost * units;
}

double lineTotal(const QString &units, const QString &cost)
{
    return lineTotal(Val(units), Val(cost));
}

// The percentage is taken from the full total, and the additional discount is then subtracted as
// an amount. A total of 1000 with 10 percent and 50 more gives 1000 - 100 - 50 = 850. There is no
// floor, so large discounts give a negative net.
double lineNet(double total, double discountPercent, double addDiscount)
{
    return total - total * discountPercent / 100 - addDiscount;
}

double lineNet(const QString &total, const QString &discountPercent, const QString &addDiscount)
{
    return lineNet(Val(total), Val(discountPercent), Val(addDiscount));
}

// Decides which rows enter the totals. The cells are compared as they stand, without trimming, and
// no item code is asked for.
bool countsInOrder(const QStringList &row)
{
    return cell(row, POColumn::Marker) == QLatin1String("+") ||
           cell(row, POColumn::Mark) == QLatin1String("*");
}

// Rows outside the order and cells that are not numbers add nothing. With 100 and 250 on "+" rows
// and 40 on an unmarked row, the sum is 350.
double TotalForColumn(const GridRows &lines, int column)
{
    double sum = 0;
    for (const QStringList &row : lines)
        if (countsInOrder(row) && isNumericText(cell(row, column)))
            sum += Val(cell(row, column));
    return sum;
}

// Free goods carry no marker column, so a row counts as soon as it has a code.
double TotalFree(const GridRows &free)
{
    double sum = 0;
    for (const QStringList &row : free)
        if (!cell(row, FreeColumn::Code).isEmpty() &&
            isNumericText(cell(row, FreeColumn::TotalCost)))
            sum += Val(cell(row, FreeColumn::TotalCost));
    return sum;
}

// One marked row is enough, whether "+" or "*"; an empty grid cannot be saved.
bool CanSave(const GridRows &lines)
{
    for (const QStringList &row : lines)
        if (cell(row, POColumn::Marker).trimmed() == QLatin1String("+") ||
            cell(row, POColumn::Mark).trimmed() == QLatin1String("*"))
            return true;
    return false;
}

// Looks for "+" rows alone, so an order whose rows carry only "*" answers false.
bool TheresAdditional(const GridRows &lines)
{
    for (const QStringList &row : lines)
        if (cell(row, POColumn::Marker) == QLatin1String("+"))
            return true;
    return false;
}

// True only at location 20 or 21, for an item flagged VAT exempt whose supplier is not flagged for
// VAT. The outer joins keep an item without a supplier, whose flag then reads as 0. An item not
// held at the location answers false.
bool IsItemVatable(Connection &conn, const QString &locationId, const QString &itemId)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(s.isVAT, 0) AS IsVat, COALESCE(m.isVATExempt, 0) AS "
                       "IsVatExempt FROM tbInvent i LEFT JOIN tbInvMaster m ON m.ItemID = "
                       "i.ItemID LEFT JOIN tbInvSupplier s ON s.SupplierID = m.SupplierID WHERE "
                       "i.LocationID = :loc AND i.ItemID = :item"),
        {{QStringLiteral("loc"), locationId}, {QStringLiteral("item"), itemId}});
    if (rs.isEOF())
        return false;
    return (locationId == QLatin1String("20") || locationId == QLatin1String("21")) &&
           rs.flag(QStringLiteral("isVATExempt")) && !rs.flag(QStringLiteral("isVAT"));
}

// Writes the order as a whole: the header first, because its record number and order number go
// onto every line and free good after it. An exception on the way leaves before the commit, so no
// partial order remains.
POSaveResult saveOrder(Connection &conn, const POSaveRequest &r)
{
    Transaction tx(conn);
    POSaveResult result;
    // Claimed before anything is written, so that an order changed since it was loaded is not
    // overwritten. For a re-order, RecordNumber is still the source order, and that is the one
    // claimed.
    if (r.RecordNumber != 0)
        rowversion::claim(conn, recordversions::purchaseOrder(r.RecordNumber, r.LoadedPONumber),
                          r.LoadedVersion);
    // A re-order takes this branch although it has a record number, since it needs a header of its
    // own.
    if (r.RecordNumber == 0 || r.IsRePO) {
        // Exactly "New" means the user typed no number, and the procedure hands one back in
        // @STRPONUMBER. Any other text is kept as the order's number.
        const bool entered = r.Header.PONumber != QLatin1String("New");
        Command cmd(conn, entered ? QStringLiteral("sp_Inv_SavePOHeader_POEntered")
                                  : QStringLiteral("sp_Inv_SavePOHeader"));
        setHeader(cmd, r.Header, false);
        cmd.Execute();
        result.RecordNumber = cmd.output(QStringLiteral("@INTRECORDNUMBER"), 0).toLongLong();
        result.PONumber =
            entered ? r.Header.PONumber : cmd.output(QStringLiteral("@STRPONUMBER")).toString();
        // Without this stop, the lines below would be stored under record 0, belonging to no
        // order.
        if (result.RecordNumber == 0)
            throw DbError(QStringLiteral("The order header was not created."));
    } else {
        Command cmd(conn, QStringLiteral("sp_Inv_SaveEditedPOHeader_Ver2"));
        setHeader(cmd, r.Header, true);
        cmd.set(QStringLiteral("@INTRECORDNUMBER"), r.RecordNumber);
        cmd.Execute();
        result.RecordNumber = r.RecordNumber;
        result.PONumber = r.Header.PONumber;
    }
    const Params record{{QStringLiteral("record"), result.RecordNumber}};
    // The delivery and payment terms, requesting location and OF number are not among the
    // parameters of setHeader, so they are added to the stored header here.
    if (r.Government) {
        Params p = record;
        p.insert(QStringLiteral("proc"), qint64(NumVal(r.ProcModeID)));
        p.insert(QStringLiteral("delivery"), r.DeliveryTerm);
        p.insert(QStringLiteral("payment"), r.PaymentTerm);
        p.insert(QStringLiteral("level"), qint64(NumVal(r.Header.POLevelID)));
        p.insert(QStringLiteral("reqloc"), r.ReqLocationID);
        p.insert(QStringLiteral("of"), r.OFNumber);
        conn.execute(QStringLiteral("UPDATE tbInvPOHeader SET ProcurementID = :proc, "
                                    "DeliveryTerm = :delivery, PaymentTerm = :payment, "
                                    "POLevelID = :level, ReqLocID = :reqloc, OFNumber = :of "
                                    "WHERE RecordNumber = :record"),
                     p);
    }
    // An edit replaces its lines as a set: all are deleted and the marked ones inserted again, so
    // a row that lost its mark leaves the order. A re-order's lines go under a fresh record number
    // and have nothing to clear.
    if (!r.IsRePO)
        conn.execute(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = :record"),
                     record);
    for (const QStringList &row : r.Lines) {
        if (!lineWritten(row))
            continue;
        auto num = [&row](int col) { return Val(cell(row, col)); };
        // Val yields a double, so the unit and requisition record ids are rounded before they
        // become integers.
        Command line(conn, QStringLiteral("sp_Inv_SavePODetails"));
        line.set(QStringLiteral("@INTRECORDNUMBER"), result.RecordNumber)
            .set(QStringLiteral("@PONUMBER"), result.PONumber)
            .set(QStringLiteral("@ITEMID"), cell(row, POColumn::Code))
            .set(QStringLiteral("@QUANTITY"), num(POColumn::Units))
            .set(QStringLiteral("@PACKING"), num(POColumn::Packing))
            .set(QStringLiteral("@MONTHSDELIVERY"), num(POColumn::DeliveryTime))
            .set(QStringLiteral("@MINIMUMSTOCK"), num(POColumn::MinStock))
            .set(QStringLiteral("@AVERAGECONSUMPTION"), num(POColumn::AvgCons))
            .set(QStringLiteral("@ONHAND"), num(POColumn::OnHand))
            .set(QStringLiteral("@STARTDATE"), cell(row, POColumn::StartDate))
            .set(QStringLiteral("@ENDDATE"), cell(row, POColumn::EndDate))
            .set(QStringLiteral("@LISTCOST"), num(POColumn::Cost))
            .set(QStringLiteral("@TOTALCOST"), num(POColumn::Total))
            .set(QStringLiteral("@MINIMUMORAVERAGE"),
                 cell(row, POColumn::MinOrAvg) == QLatin1String("*"))
            .set(QStringLiteral("@LOCATIONID"), r.Header.LocationID)
            .set(QStringLiteral("@FREE"), num(POColumn::Free))
            .set(QStringLiteral("@RIVNUMBER"), cell(row, POColumn::RIV))
            .set(QStringLiteral("@UOM"), qint64(Round(num(POColumn::UOMID))))
            .set(QStringLiteral("@INTRIVRECORDNUMBER"), qint64(Round(num(POColumn::RIVRecord))))
            .set(QStringLiteral("@ORIGITEMID"), cell(row, POColumn::OrigItemID))
            .set(QStringLiteral("@DISCOUNT"), num(POColumn::Discount))
            .set(QStringLiteral("@NETAMOUNT"), num(POColumn::NetTotal))
            .set(QStringLiteral("@WITHVAT"), cell(row, POColumn::VAT))
            .set(QStringLiteral("@ADDDISCOUNT"), num(POColumn::AddDiscount));
        line.Execute();
        const QString item = cell(row, POColumn::Code).trimmed();
        // Ties the source order's back-ordered line to the new order. The match is by the source's
        // order number and the item, and only lines in status 'B' are touched.
        if (r.IsRePO)
            conn.execute(QStringLiteral("UPDATE tbInvPODetails SET RePONumber = :record WHERE "
                                        "PONumber = :source AND ItemID = :item AND "
                                        "OrderStatus = 'B'"),
                         {{QStringLiteral("record"), result.RecordNumber},
                          {QStringLiteral("source"), r.LoadedPONumber},
                          {QStringLiteral("item"), item}});
        // Description and RO number are not parameters of the line procedure. The update matches
        // by record and item, so if an item stands on two lines, both end with the later line's
        // values.
        if (r.Government)
            conn.execute(QStringLiteral("UPDATE tbInvPODetails SET POItemDesc = :desc, RONumber "
                                        "= :ro WHERE RecordNumber = :record AND ItemID = :item"),
                         {{QStringLiteral("desc"), cell(row, POColumn::Description)},
                          {QStringLiteral("ro"), cell(row, POColumn::RONumber)},
                          {QStringLiteral("record"), result.RecordNumber},
                          {QStringLiteral("item"), cell(row, POColumn::Code)}});
    }
    // Free goods are replaced as a set in the same way as the lines.
    if (!r.IsRePO)
        conn.execute(QStringLiteral("DELETE FROM tbInvPOFree WHERE PORecordNumber = :record"),
                     record);
    for (const QStringList &row : r.Free) {
        if (cell(row, FreeColumn::Code).isEmpty())
            continue;
        Command free(conn, QStringLiteral("sp_Inv_SaveFreeGoods"));
        free.set(QStringLiteral("@ItemID"), cell(row, FreeColumn::Code))
            .set(QStringLiteral("@PORecordNumber"), result.RecordNumber)
            .set(QStringLiteral("@Quantity"), Val(cell(row, FreeColumn::Quantity)))
            .set(QStringLiteral("@PONumber"), result.PONumber)
            .set(QStringLiteral("@Amount"), Val(cell(row, FreeColumn::TotalCost)));
        free.Execute();
    }
    // Must stay last: until here neither the deletes nor the inserts are final.
    tx.commit();
    return result;
}

// False while a line of the order still carries the placeholder 'NEW' instead of a number. An
// order without lines answers true.
bool IsCorrectPONumber(Connection &conn, qint64 recordNumber)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvPODetails WHERE RecordNumber = "
                                      ":record AND PONumber = 'NEW'"),
                       {{QStringLiteral("record"), recordNumber}}, 0)
               .toLongLong() == 0;
}

// Gives the lines found by IsCorrectPONumber the number on their header. Lines that already have a
// number are left alone, so repeating the call does no harm.
void UpdatePONumber(Connection &conn, qint64 recordNumber)
{
    conn.execute(QStringLiteral("UPDATE tbInvPODetails SET PONumber = (SELECT h.PONumber FROM "
                                "tbInvPOHeader h WHERE h.RecordNumber = :record) WHERE "
                                "RecordNumber = :record AND PONumber = 'NEW'"),
                 {{QStringLiteral("record"), recordNumber}});
}

// The order's own record is left out, so an edit that keeps its number does not clash with itself.
// For an order not yet stored, pass 0.
bool isPONumberUsed(Connection &conn, const QString &poNumber, qint64 recordNumber)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE PONumber = :po "
                                      "AND RecordNumber <> :record"),
                       {{QStringLiteral("po"), poNumber.trimmed()},
                        {QStringLiteral("record"), recordNumber}},
                       0)
               .toLongLong() > 0;
}

// An unknown record number counts as not posted.
bool isPosted(Connection &conn, qint64 recordNumber)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE RecordNumber = "
                                      ":record AND isPosted = 1"),
                       {{QStringLiteral("record"), recordNumber}}, 0)
               .toLongLong() > 0;
}

// Works out the number to show without reserving it: the counter is read but not changed, so
// another order may take the number first. With POYear 2024 and PONumber 41, it gives "2024-00042"
// during 2024 and "2025-00001" once 2025 begins. Without a counter row the result is empty.
QString previewPONumber(Connection &conn)
{
    const Recordset rs = conn.query(QStringLiteral("SELECT POYear, PONumber FROM ponumnew"));
    if (rs.isEOF())
        return QString();
    // The server's clock decides the year, so that workstations agree; the local date stands in if
    // the server's cannot be read.
    const QDateTime now = dbvalue::toDateTime(conn.scalar(QStringLiteral("SELECT GETDATE()")));
    const int year = (now.isValid() ? now.date() : QDate::currentDate()).year();
    const qint64 next = rs.integer(QStringLiteral("POYear")) == year
                            ? rs.integer(QStringLiteral("PONumber")) + 1
                            : 1;
    return QStringLiteral("%1-%2").arg(year).arg(next, 5, 10, QLatin1Char('0'));
}

// Cancels the header and its lines together, or changes nothing and says why. Each early return
// leaves the transaction uncommitted.
CancelOutcome cancelOrder(Connection &conn, qint64 recordNumber, const QDateTime &cancelDate,
                          const QString &employeeCode, std::optional<qint64> loadedVersion)
{
    Transaction tx(conn);
    const Params record{{QStringLiteral("record"), recordNumber}};
    // The order is locked before its status is read, so that a receiving report cannot take it
    // between the test and the write.
    if (!rowversion::lock(conn, recordversions::purchaseOrder(recordNumber), loadedVersion))
        return CancelOutcome::NotSaved;
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(OrderStatus, 'U') AS OrderStatus, COALESCE(isPosted, 0) "
                       "AS isPosted FROM tbInvPOHeader WHERE RecordNumber = :record"),
        record);
    // A null status was read as 'U' by the query, so an order without one can still be cancelled.
    const QString status = rs.text(QStringLiteral("OrderStatus")).toUpper();
    // Tested ahead of the posted flag, so an order in status 'X' is reported as being processed
    // even if it is also posted.
    if (status == QLatin1String("X"))
        return CancelOutcome::BeingProcessed;
    // Only an unposted order in status 'U' or 'B' goes on to be cancelled.
    if (rs.flag(QStringLiteral("isPosted")) ||
        (status != QLatin1String("U") && status != QLatin1String("B")))
        return CancelOutcome::Closed;
    Params p = record;
    p.insert(QStringLiteral("date"), cancelDate);
    p.insert(QStringLiteral("by"), employeeCode);
    conn.execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'C', CancelDate = :date, "
                                "CancelledBy = :by WHERE RecordNumber = :record"),
                 p);
    conn.execute(
        QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'C' WHERE RecordNumber = :record"),
        record);
    tx.commit();
    return CancelOutcome::Cancelled;
}

// The codes go by position: prepared, requested, checked, approved, recommended. A list shorter
// than five is accepted, and the positions it lacks are written as empty, replacing what was
// stored.
void saveSignatories(Connection &conn, qint64 recordNumber, const QStringList &codes,
                     std::optional<qint64> loadedVersion)
{
    Transaction tx(conn);
    rowversion::lock(conn, recordversions::purchaseOrder(recordNumber), loadedVersion);
    conn.execute(QStringLiteral("UPDATE tbInvPOHeader SET PreparedBy = :c0, RequestedBy = :c1, "
                                "CheckedBy = :c2, ApprovedBy = :c3, RecommendedBy = :c4 WHERE "
                                "RecordNumber = :record"),
                 {{QStringLiteral("c0"), codes.value(0)},
                  {QStringLiteral("c1"), codes.value(1)},
                  {QStringLiteral("c2"), codes.value(2)},
                  {QStringLiteral("c3"), codes.value(3)},
                  {QStringLiteral("c4"), codes.value(4)},
                  {QStringLiteral("record"), recordNumber}});
    tx.commit();
}

// Nulls come back as empty text, and the requisitioner is returned under the name UserID. An
// unknown requisition number gives an empty record set, so test for a row before reading.
Recordset requisitionPurpose(Connection &conn, const QString &rivNumber)
{
    return conn.query(QStringLiteral("SELECT COALESCE(Purpose, '') AS Purpose, COALESCE(Terms2, "
                                     "'') AS Terms2, COALESCE(RequisitionerID, '') AS UserID FROM "
                                     "tbInvRIVHeader WHERE RIVNumber = :riv"),
                      {{QStringLiteral("riv"), rivNumber}});
}

// An item unknown to the master is left out of the result, while a known item without a supplier
// is present with empty text. Test for the key to tell the two apart.
QHash<QString, QString> itemSuppliers(Connection &conn, const QStringList &itemIds)
{
    QHash<QString, QString> out;
    for (const QString &item : itemIds) {
        const Recordset rs =
            conn.query(QStringLiteral("SELECT COALESCE(SupplierID, '') AS SupplierID FROM "
                                      "tbInvMaster WHERE ItemID = :item"),
                       {{QStringLiteral("item"), item}});
        if (!rs.isEOF())
            out.insert(item, rs.text(QStringLiteral("SupplierID")));
    }
    return out;
}

// No value means the supplier does not exist. A supplier whose terms match no entry still yields a
// row through the outer join, so a value is returned.
std::optional<QString> supplierTermsCode(Connection &conn, const QString &supplierId)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT b.TermsID FROM tbInvSupplier a LEFT JOIN tbInvTerms b ON "
                                  "a.TermsID = b.TermsID WHERE a.SupplierID = :id"),
                   {{QStringLiteral("id"), supplierId}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(QStringLiteral("TermsID"));
}

QStringList approvingOfficers(Connection &conn)
{
    QStringList out;
    const Recordset rs = conn.query(
        QStringLiteral("SELECT Name FROM tbInvApprovedBy WHERE Name IS NOT NULL ORDER BY Name"));
    for (const QVariantList &row : rs.rows())
        out << row.at(0).toString();
    return out;
}

// Each entry hides its id behind the name: 200 spaces push the number out of sight in a list while
// keeping it in the text. procurementIdOf reads it back, so the two must change together.
QStringList procurementEntries(Connection &conn)
{
    QStringList out;
    const Recordset rs =
        conn.query(QStringLiteral("SELECT Procurement, ProcurementID FROM tbInvProcurement "
                                  "ORDER BY Procurement"));
    for (const QVariantList &row : rs.rows())
        out << row.at(0).toString() + QString(200, QLatin1Char(' ')) +
                   QString::number(row.at(1).toLongLong());
    return out;
}

// Reads the last ten characters, which the padding keeps free of the name. For an entry ending in
// "12" they are eight spaces and "12", giving 12. An id longer than ten digits would lose its
// leading ones.
qint64 procurementIdOf(const QString &entry)
{
    return qint64(Val(entry.right(10)));
}
