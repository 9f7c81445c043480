/*
 * Matches an item to its open purchase-order lines or to posted receipt lines, and works out its
 * ordered, received and pending figures. Two shared SELECTs, orderLines and receiptLines, answer
 * with the same column names, so a caller reads either kind of line alike; the public list
 * functions add only a condition and its parameters. GetPOQuantities takes the ordered figure from
 * getPOItem, asks for the received one separately and derives the pending one from both.
 * registerReceivingLineProcedures puts the list and look-up functions behind procedure names, so
 * it has to run before they are called by name.
 */
#include "receiving/lineprocedures.h"

#include "core/numbers.h"
#include "core/statuschecks.h"
#include "platform/controls/boxvalue.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "receiving/linechecks.h"

namespace
{

// Reads the bytes as Latin-1, so literals passed here should stay within ASCII; a UTF-8 accent
// would come out garbled.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// A figure in the workstation's form, as the panel's amounts and its number boxes show theirs.
QString plainNumber(double value)
{
    return BoxValue::editableText(value);
}

// What is still to come of an order line: a back-ordered line waits for its back order.
const char *kOutstanding = "(CASE WHEN d.OrderStatus = 'B' THEN COALESCE(d.BackOrder, 0) ELSE "
                           "COALESCE(d.Quantity, 0) - COALESCE(d.QuantityRecv, 0) END)";

// `where` becomes part of the SQL text, so it must be fixed text with named placeholders, the
// values going into `params`, which must also hold :l. A line of 10 with 4 received has 6
// outstanding; a line with status B and a BackOrder of 3 has 3, whatever its other quantities. A
// line without a status counts as 'U' and stays in, and an order without a location matches every
// location.
Recordset orderLines(Connection &conn, const QString &where, const Params &params)
{
    // One expression serves the Quantity column, the Total and the filter, so a listed line's
    // total agrees with its quantity.
    const QString outstanding = QLatin1String(kOutstanding);
    return conn.query(
        s("SELECT d.ItemID AS \"ItemID\", d.Packing AS \"Packing\", d.UnitCost AS "
          "\"ListCost\", %1 AS \"Quantity\", d.Free AS \"Free\", d.Quantity AS "
          "\"QuantityOrdered\", d.Discount AS \"Discount\", CASE WHEN UPPER(d.WithVAT) = 'Y' "
          "THEN 12 ELSE 0 END AS \"VAT\", d.AddDiscount AS \"addDiscount\", d.PONumber AS "
          "\"PONumber\", %1 * d.UnitCost AS \"Total\", h.PONumber AS \"retrievedPONumber\" "
          "FROM tbInvPODetails d JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber "
          "WHERE %2 AND COALESCE(d.OrderStatus, 'U') NOT IN ('C', 'P', 'K') AND %1 > 0 "
          "AND COALESCE(h.LocationID, :l) = :l ORDER BY d.SequenceNumber")
            .arg(outstanding, where),
        params);
}

// The lines of posted receipts (corrections left out) that a correction may take back.
Recordset receiptLines(Connection &conn, const QString &where, const Params &params)
{
    // The item and location conditions sit in the shared text, so each caller must bind :i and :l
    // besides what its own `where` names. PONumber is the line's own order and falls back to the
    // header's, while retrievedPONumber is the header's in any case; the two differ when a receipt
    // covers several orders.
    return conn.query(
        s("SELECT d.ItemID AS \"ItemID\", d.Packing AS \"Packing\", d.ListCost AS "
          "\"ListCost\", d.Quantity AS \"Quantity\", 0 AS \"Free\", d.QtyOrdered AS "
          "\"QuantityOrdered\", d.Discount AS \"Discount\", d.VAT AS \"VAT\", d.AddDiscount "
          "AS \"addDiscount\", COALESCE(d.PONumber, h.PONumber) AS \"PONumber\", "
          "d.TotalNetCost AS \"Total\", h.PONumber AS \"retrievedPONumber\" FROM "
          "tbInvRRDetails d JOIN tbInvRRHeader h ON h.RecordNumber = d.RecordNumber WHERE "
          "h.SummaryCode = 'PU' AND h.Status = 'P' AND COALESCE(h.CorrectionEntry, 0) = 0 AND "
          "h.LocationID = :l AND d.ItemID = :i AND %1 ORDER BY h.RecordNumber, d.POSequenceNumber")
            .arg(where),
        params);
}

} // namespace

Recordset listPOItemOnly(Connection &conn, const QString &poNumber, const QString &locationId,
                         const QString &itemId)
{
    return orderLines(conn, s("d.ItemID = :i AND h.PONumber = :po"),
                      {{s("i"), itemId}, {s("po"), poNumber}, {s("l"), locationId}});
}

Recordset listPOItemOnlyMultipleEntry(Connection &conn, const QString &poNumber,
                                      const QString &locationId, const QString &itemId,
                                      qint64 sequenceNumber)
{
    // A sequence number of 0 stands for none given, and then the order number has to find the
    // line.
    if (sequenceNumber == 0)
        return listPOItemOnly(conn, poNumber, locationId, itemId);
    // The item is compared along with the sequence number, so a sequence number that belongs to
    // another item's line gives no row.
    return orderLines(conn, s("d.ItemID = :i AND d.SequenceNumber = :q"),
                      {{s("i"), itemId}, {s("q"), sequenceNumber}, {s("l"), locationId}});
}

Recordset listPOItemOnlyCorrection(Connection &conn, const QString &rrNumber,
                                   const QString &locationId, const QString &itemId)
{
    return receiptLines(conn, s("h.RRNumber = :rr"),
                        {{s("rr"), rrNumber}, {s("l"), locationId}, {s("i"), itemId}});
}

Recordset listPOItemOnlyCorrectionWithPO(Connection &conn, const QString &poNumber,
                                         const QString &locationId, const QString &itemId,
                                         const QString &rrNumber, const QString &invoiceNumber)
{
    // The order can stand on the receipt's header or on its line. The brackets are needed: AND
    // binds tighter than OR, so without them a line of the order would match without regard to
    // receipt, item, location or posted status.
    QString where = s("h.RRNumber = :rr AND (h.PONumber = :po OR d.PONumber = :po)");
    Params params = {
        {s("rr"), rrNumber}, {s("po"), poNumber}, {s("l"), locationId}, {s("i"), itemId}};
    // The condition and its value are added together, so :doc is bound only when the SQL names it.
    if (!invoiceNumber.isEmpty()) {
        where += s(" AND h.TransNum = :doc");
        params.insert(s("doc"), invoiceNumber);
    }
    return receiptLines(conn, where, params);
}

// The order number stays unnamed because the match does not use it. An invoice number can fit
// several receipts; their lines then come in the order of the receipts' record numbers.
Recordset listPOItemOnlyCorrectionByInvoice(Connection &conn, const QString &invoiceNumber,
                                            const QString &, const QString &locationId,
                                            const QString &itemId)
{
    return receiptLines(conn, s("h.TransNum = :doc"),
                        {{s("doc"), invoiceNumber}, {s("l"), locationId}, {s("i"), itemId}});
}

bool isReceiptCorrected(Connection &conn, const QString &rrNumber)
{
    // The correction is looked for under the receipt's own RR number. Its status is not compared,
    // so a correction that is saved but not yet posted counts too.
    return !conn.query(s("SELECT RecordNumber FROM tbInvRRHeader WHERE RRNumber = :rr AND "
                         "CorrectionEntry = 1 LIMIT 1"),
                       {{s("rr"), rrNumber}})
                .isEOF();
}

// The left join keeps the row when the master does not hold the transfer item: Transcode is filled
// and Item is null. A null or blank code gives no row at all.
Recordset getTransCode(Connection &conn, const QString &itemId, const QString &locationId)
{
    return conn.query(s("SELECT I.TransCode AS \"Transcode\", M.ItemName AS \"Item\" FROM "
                        "tbInvent I LEFT JOIN tbInvMaster M ON M.ItemID = I.TransCode WHERE "
                        "I.ItemID = :i AND I.LocationID = :l AND COALESCE(I.TransCode, '') <> ''"),
                      {{s("i"), itemId}, {s("l"), locationId}});
}

// Only a kit marked 'I' is left out; one whose Active is null counts as active.
Recordset kitCode(Connection &conn, const QString &itemId)
{
    return conn.query(s("SELECT K.Kit AS \"Kit\" FROM tbInvMaster M JOIN tbInvKit K ON K.KitID = "
                        "M.KitID WHERE M.ItemID = :i AND COALESCE(K.Active, '') <> 'I'"),
                      {{s("i"), itemId}});
}

Recordset getPOItem(Connection &conn, qint64 recordNumber, const QString &poNumber,
                    const QString &itemId)
{
    // The choice rests on the order's existence, not on whether it holds the item. An existing
    // order without the item therefore gives no row instead of falling through to the report's own
    // line.
    const bool orderExists =
        !conn.query(s("SELECT RecordNumber FROM tbInvPOHeader WHERE PONumber = :po LIMIT 1"),
                    {{s("po"), poNumber}})
             .isEOF();
    if (orderExists)
        return conn.query(
            s("SELECT d.Quantity + COALESCE(d.Free, 0) AS \"Quantity\" FROM "
              "tbInvPODetails d JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber WHERE "
              "h.PONumber = :po AND d.ItemID = :i ORDER BY d.SequenceNumber "
              "LIMIT 1"),
            {{s("i"), itemId}, {s("po"), poNumber}});
    // Here the report's line leads to the order line through POSequenceNumber. If the item stands
    // on several lines, the order line with the lowest sequence number answers.
    return conn.query(
        s("SELECT d.Quantity + COALESCE(d.Free, 0) AS \"Quantity\" FROM "
          "tbInvRRDetails r JOIN tbInvPODetails d ON d.SequenceNumber = r.POSequenceNumber WHERE "
          "r.RecordNumber = :r AND r.ItemID = :i ORDER BY d.SequenceNumber LIMIT 1"),
        {{s("r"), recordNumber}, {s("i"), itemId}});
}

std::optional<QString> unitOfMeasureOf(Connection &conn, const QString &itemId)
{
    const Recordset rs =
        conn.query(s("SELECT u.UnitOfMeasure AS \"UOM\" FROM tbInvMaster m LEFT JOIN "
                     "tbInvUnitOfMeasure u ON m.UnitOfMeasureID = u.UnitOfMeasureID WHERE "
                     "m.ItemID = :i"),
                   {{s("i"), itemId}});
    // The left join keeps an item whose unit is unset or unknown, so an empty result can only mean
    // that the master lacks the item.
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(s("UOM"));
}

POQuantities GetPOQuantities(Connection &conn, const POQuantitiesInput &in)
{
    POQuantities out;
    // The record number matters only when no order has the number asked for; getPOItem then goes
    // through the lines of this record.
    const qint64 record = in.correction ? qint64(NumVal(in.invoiceRecNum)) : in.recordNumber;
    // Lines of several orders ask their own order, not the "MULTIPLE n" of the header.
    const QString orderNumber =
        in.multiple && !in.poNumberMulti.isEmpty() ? in.poNumberMulti : in.poNumber;
    const Recordset ordered = getPOItem(conn, record, orderNumber, in.code);
    // Free units are already in the figure: 10 ordered with 2 free reads 12.
    out.ordered = plainNumber(ordered.isEOF() ? 0 : ordered.number(s("Quantity"), 0));

    // The code is emptied for the received figure only; the ordered figure above was already
    // looked up with the real code.
    const QString code = in.searchClicked ? QString() : in.code;
    double received = 0;
    // A correction is counted by its document number and other entries by their order number; the
    // 1 or 2 passed along changes with the kind of number, so the two belong together.
    if (in.correction) {
        received = GetQuantityPurchasedOrOrdered(conn, code, in.docNum, in.locationId, s("PU"), 1,
                                                 in.sequenceNumber, QString(), QString());
    } else {
        const QString po = in.multiple ? in.poNumberMulti : in.poNumber;
        received = GetQuantityPurchasedOrOrdered(
            conn, code, po, in.locationId, s("PU"), 2, in.sequenceNumber,
            in.switch238 ? in.rrNumber : QString(), in.switch238 ? in.poNumber : QString());
    }
    out.received = plainNumber(received);
    // Pending is worked out from the two texts just made, not from the raw figures, so it agrees
    // with what the labels show.
    out.pending = plainNumber(pendingQuantity(NumVal(out.ordered), NumVal(out.received)));
    return out;
}

// The handlers run long after this function has returned, so they capture the parameter names by
// value; references would dangle. isReceiptCorrected, unitOfMeasureOf and GetPOQuantities get no
// procedure name and are reached only as C++ functions.
void registerReceivingLineProcedures()
{
    const QString po = s("@PONumber");
    const QString loc = s("@LocationID");
    const QString item = s("@ItemID");
    const QString rr = s("@RRNumber");
    const QString doc = s("@DocNum");
    ProcedureRegistry::add(s("sp_Inv_ListPOItemOnly"), {po, loc, item}, [=](ProcedureCall &c) {
        return listPOItemOnly(c.conn, c.text(po), c.text(loc), c.text(item));
    });
    ProcedureRegistry::add(s("sp_Inv_ListPOItemOnly_MultipleEntry"),
                           {po, loc, item, s("@SequenceNumber")}, [=](ProcedureCall &c) {
                               // The fallback of 0 for the sequence number leads to the match by
                               // order number.
                               return listPOItemOnlyMultipleEntry(
                                   c.conn, c.text(po), c.text(loc), c.text(item),
                                   qint64(NumVal(c.input(s("@SequenceNumber"), 0))));
                           });
    ProcedureRegistry::add(
        s("sp_Inv_ListPOItemOnlyCorrection"), {rr, loc, item}, [=](ProcedureCall &c) {
            return listPOItemOnlyCorrection(c.conn, c.text(rr), c.text(loc), c.text(item));
        });
    ProcedureRegistry::add(s("sp_Inv_ListPOItemOnlyCorrection_WithPO"), {po, loc, item, rr, doc},
                           [=](ProcedureCall &c) {
                               // An empty @DocNum leaves the invoice out of the match. The values
                               // are read by name, so their order here follows the C++ function
                               // and not the parameter list.
                               return listPOItemOnlyCorrectionWithPO(c.conn, c.text(po),
                                                                     c.text(loc), c.text(item),
                                                                     c.text(rr), c.text(doc));
                           });
    ProcedureRegistry::add(s("sp_Inv_ListPOItemOnlyCorrection_WithPO_QZKWJ"), {doc, po, loc, item},
                           [=](ProcedureCall &c) {
                               // @PONumber belongs to the procedure's parameters and is handed on,
                               // but it does not narrow the result.
                               return listPOItemOnlyCorrectionByInvoice(
                                   c.conn, c.text(doc), c.text(po), c.text(loc), c.text(item));
                           });
    ProcedureRegistry::add(s("sp_Inv_GetTransCode"), {item, loc}, [=](ProcedureCall &c) {
        return getTransCode(c.conn, c.text(item), c.text(loc));
    });
    ProcedureRegistry::add(s("sp_Inv_KitCode"), {item},
                           [=](ProcedureCall &c) { return kitCode(c.conn, c.text(item)); });
    ProcedureRegistry::add(
        s("sp_Inv_GetPOItem"), {s("@RecordNumber"), po, item}, [=](ProcedureCall &c) {
            return getPOItem(c.conn, qint64(NumVal(c.input(s("@RecordNumber"), 0))), c.text(po),
                             c.text(item));
        });
}
