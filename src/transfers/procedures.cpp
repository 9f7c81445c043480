/*
 * Holds the database side of stock transfers: saving headers and conversion rows, moving stock
 * when a transfer is posted, undoing it by reversal or line correction, and answering the lists
 * that screens show. A line either moves as it is, or has rows in a conversion table because its
 * item arrives under another code or a kit arrives as components. Conversions have to be posted
 * before the plain lines, because the plain movement skips just those lines whose conversion is
 * already marked 'P'. Stock changes go through StockLedger, and the functions here decide
 * direction, cost and order. A header's Status is NULL while open, 'P' once posted and 'R' once
 * reversed. The registration function near the end exposes most of this under stored procedure
 * names.
 */
#include "transfers/procedures.h"

#include "core/recordversions.h"
#include "kits/kits.h"
#include "platform/base/apperror.h"
#include "platform/base/refusal.h"
#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "stock/card/stockledger.h"
#include "transfers/requestqueries.h"
#include "transfers/transferdocument.h"
#include "transfers/transferentry.h"
#include "transfers/transferposting.h"

#include <algorithm>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.Transfers");

// Meant for the SQL and column names written in this code, which must stay within Latin-1. Values
// that come from users or records are bound as parameters instead.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Conversion movements need the document number as their RefNum, but a ConversionRow carries only
// the record number, so it is looked up here. It is trimmed, as the reversal and the line
// correction also do, so that one document's card rows share one reference.
QString documentNumberOf(Connection &conn, qint64 recordNumber)
{
    return conn
        .scalar(s("SELECT TransNum FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                {{s("r"), recordNumber}})
        .toString()
        .trimmed();
}

// `location` is the end whose stock changes and `other` the opposite end, whichever way the goods
// go. For an arrival TargetLocationID therefore names the location the goods came from. Costs are
// not set here; the callers fill them in.
StockLedger::Movement movement(const QString &location, const QString &item, const QDateTime &when,
                               const QString &refNum, double quantity, const QString &user,
                               const QString &other)
{
    StockLedger::Movement m;
    m.LocationID = location;
    m.ItemID = item;
    m.TransDate = when;
    m.RefNum = refNum;
    m.Quantity = quantity;
    m.UserID = user;
    m.TargetLocationID = other;
    return m;
}

// The lines the transfer's own movements take: those whose conversion was not posted.
const char *const kLinesToMove =
    "FROM tbInvWithdrawDetails D WHERE D.RecordNumber = :r "
    "AND NOT EXISTS (SELECT 1 FROM tbInvWDItemTransfer T WHERE T.RecordNumber = "
    "D.RecordNumber AND T.LineNo = D.LineNo AND T.Status = 'P') "
    "AND NOT EXISTS (SELECT 1 FROM tbInvWDKitItemTransfer K WHERE K.RecordNumber = "
    "D.RecordNumber AND K.LineNo = D.LineNo AND K.Status = 'P')";

// What a unit of a line's goods is worth where it leaves: `outOf` for a positive quantity,
// `backOutOf` for a negative one (a correction entry), as SQL over the line D. Dated :when
// before other rows, that is what the location held it at then, unless what the document takes
// of the item there (all its lines) would leave it nothing to carry the difference: the goods
// leave and arrive with one value.
QString leavingCostSql()
{
    // Adds up what the document takes of the item over its lines with one sign, always as a
    // positive figure. With lines of 5, 3 and -2 of one item, the empty sign gives 8 and the minus
    // sign gives 2.
    const auto taken = [](const char *sign) {
        return s("(SELECT SUM(%1D2.Quantity) FROM tbInvWithdrawDetails D2 WHERE D2.RecordNumber = "
                 "D.RecordNumber AND D2.ItemID = D.ItemID AND %1D2.Quantity > 0)")
            .arg(QLatin1String(sign));
    };
    // The statement that embeds this must name the details table D and bind :out, :back and :when.
    // A quantity of zero falls to the second branch, but moveLine never moves such a line.
    return s("CASE WHEN D.Quantity > 0 THEN %1 ELSE %2 END")
        .arg(StockLedger::leavingCostSql(s(":out"), s("D.ItemID"), s(":when"), taken("")),
             StockLedger::leavingCostSql(s(":back"), s("D.ItemID"), s(":when"), taken("-")));
}

// The lines to move, each with LeavingCost: what a unit is worth where it leaves, read now
// that the items are locked. Goods that already left `outOf` under `departedAs` arrive at what
// their departure's row says they left at: read again, the stock they left would price them
// otherwise.
Recordset linesToMove(Connection &conn, qint64 recordNumber, const QString &outOf,
                      const QString &backOutOf, const QDateTime &when,
                      const QString &departedAs = QString())
{
    // The plain cost, used as it stands for a first read and as the fallback when a departure is
    // looked up below.
    QString cost = leavingCostSql();
    Params values{{s("r"), recordNumber},
                  {s("out"), outOf},
                  {s("back"), backOutOf},
                  {s("when"), StockLedger::moment(when)}};
    // For the arriving half the cost comes from the newest 'WD' card row with this reference at
    // the source, and from the plain cost if there is none. Negative lines keep the plain cost,
    // because their goods leave the target in this second half and have no departure row yet.
    // `ref` is bound only here, as only this form of the SQL mentions it.
    if (!departedAs.isEmpty()) {
        cost = s("CASE WHEN D.Quantity > 0 THEN COALESCE((SELECT w.AverageCost FROM "
                 "tbInvStockCard w WHERE w.ItemID = D.ItemID AND w.LocationID = :out AND "
                 "w.RefNum = :ref AND w.SummaryCode = 'WD' ORDER BY w.StockCardID DESC LIMIT 1), "
                 "%1) ELSE %1 END")
                   .arg(cost);
        values.insert(s("ref"), departedAs);
    }
    // Quantity has to stay the second column: moveOut tests it by position when it looks for
    // negative lines. Line order makes the card rows follow the document.
    return conn.query(s("SELECT D.ItemID, D.Quantity, D.UnitCost, D.ExpiryDate, D.LotNumber, ") +
                          cost + s(" AS LeavingCost ") + s(kLinesToMove) + s(" ORDER BY D.LineNo"),
                      values);
}

// Locks the records of the document's items at `location` for the rest of the transaction, as
// every posting locks them. The posting's own locks came before the first records were made,
// and another workstation may have made one meanwhile; with every record locked, each line then
// moves its stock and writes its card row in one statement.
void lockItemsAt(Connection &conn, qint64 recordNumber, const QString &location)
{
    // The row locking clause below is PostgreSQL syntax, so other databases skip this step.
    if (!conn.isPostgres())
        return;
    // Counting over the locking subquery locks the rows while bringing back a single number.
    // Sorting by item gives two postings that share items the same locking order, so that one
    // waits for the other instead of both deadlocking. NO KEY UPDATE still lets other transactions
    // insert rows that refer to these by foreign key.
    conn.scalar(s("SELECT COUNT(*) FROM (SELECT 1 FROM tbInvent I WHERE I.LocationID = :loc AND "
                  "I.ItemID IN (SELECT D.ItemID ") +
                    s(kLinesToMove) + s(") ORDER BY I.ItemID FOR NO KEY UPDATE) z"),
                {{s("r"), recordNumber}, {s("loc"), location}});
}

// The items whose lines `lines` picks get their record at `location` as every arrival makes
// it, before any of them moves; the statement that finds them is one for the whole document.
// The document's records there are then locked.
void ensureItemsAt(Connection &conn, qint64 recordNumber, const QString &location,
                   const char *lines, const QString &outOf, const QString &backOutOf,
                   const QDateTime &when)
{
    // Only the lines of items the location holds no record of yet: the others' costs are not
    // worth reading.
    StockLedger::ensureStockRecords(
        conn, location,
        s("SELECT D.ItemID, MAX(") + leavingCostSql() + s(") AS Cost ") + s(kLinesToMove) +
            s(lines) +
            s(" AND NOT EXISTS (SELECT 1 FROM tbInvent H WHERE H.LocationID = :loc AND "
              "H.ItemID = D.ItemID) GROUP BY D.ItemID"),
        {{s("r"), recordNumber},
         {s("out"), outOf},
         {s("back"), backOutOf},
         {s("when"), StockLedger::moment(when)}});
    // Comes after the insert so that the records just made are locked along with those that were
    // already there.
    lockItemsAt(conn, recordNumber, location);
}

// Moves one line: `out` true takes it out of `location`, false brings it in. A negative
// quantity (a correction entry) moves the other way. Either way the goods carry what they were
// worth where they left; with `foldCost` a line coming in folds that into the location's
// average. The line's records at both ends are locked already.
void moveLine(Connection &conn, const Recordset &line, bool out, const QString &location,
              const QString &other, const QDateTime &when, const QString &refNum,
              const QString &user, bool foldCost = false)
{
    // The sign of the quantity and `out` together decide the direction. A line of 5 with `out`
    // true leaves `location`; a line of -5 with `out` true arrives there as 5. With `out` false
    // both cases turn round, so calling this once for each end always gives one departure and one
    // arrival.
    const double qty = line.number(s("Quantity"));
    // A line of zero moves nothing and writes no card row.
    if (qty == 0)
        return;
    // The ledger gets the absolute quantity, since the direction is expressed by which posting
    // function is called below.
    auto m = movement(location, line.text(s("ItemID")), when, refNum, qAbs(qty), user, other);
    // Two different costs travel with the movement: the unit cost written on the document line,
    // and the value the goods had where they left, as linesToMove computed it.
    m.NetCost = line.number(s("UnitCost"));
    m.AverageCost = line.number(s("LeavingCost"));
    m.Consumption_Date = line.date(s("ExpiryDate"));
    // Without a lot number on the line, the movement keeps its own default.
    if (!line.text(s("LotNumber")).isEmpty())
        m.LotNumber = line.text(s("LotNumber"));
    // True only because the callers locked the document's stock first. A new caller has to do the
    // same before it uses this function.
    m.ItemLocked = true;
    m.WithinHospital = true;
    // ensureItemsAt gave every item its record at both ends.
    if (out == (qty > 0)) {
        StockLedger::postTransferOut(conn, m);
    } else {
        // Only the arriving branch sets this, so a caller may pass `foldCost` for a whole document
        // without regard to lines that turn out to be departures.
        m.FoldsAverageCost = foldCost;
        StockLedger::postTransferIn(conn, m);
    }
}

// Reads the rows still waiting to be posted; markConversion sets their Status, so a second read
// returns just what is left. The quoted aliases are the names conversionRowOf looks up, and
// DocumentNo among them is the header's record number. The date comes from the header, since the
// conversion tables are not asked for one. The table name cannot be bound as a parameter, so it is
// put into the text, and the two callers pass fixed names.
Recordset conversionRows(Connection &conn, const QString &table, qint64 recordNumber)
{
    return conn.query(
        s("SELECT T.SourceItem AS \"SourceItem\", T.ReceivingItem AS \"ReceivingItem\", "
          "T.SourceLocation AS \"SourceLocation\", T.RecordNumber AS \"DocumentNo\", "
          "H.TransDate AS \"transdate\", T.QtyTransferred AS \"QtyTransferred\", "
          "T.QtyReceived AS \"QtyReceived\", T.AveCostSource AS \"AveCostSource\", "
          "T.ListCostSource AS \"ListCostSource\", T.ListCostRec AS \"ListCostRec\", "
          "T.AveCostRec AS \"AveCostRec\", T.UserID AS \"UserID\", "
          "T.TargetLocation AS \"targetlocation\", T.LineNo AS \"LineNo\" FROM %1 T "
          "JOIN tbInvWithdrawHeader H ON H.RecordNumber = T.RecordNumber "
          "WHERE T.RecordNumber = :r AND T.Status IS NULL ORDER BY T.LineNo, T.ReceivingItem")
            .arg(table),
        {{s("r"), recordNumber}});
}

// Marks the row posted, with the costs the goods moved at.
void markConversion(Connection &conn, const QString &table, const ConversionRow &row,
                    double sourceCost, double receivedCost)
{
    // The receiving item belongs to the key because a kit line has one row for each component.
    // Setting 'P' has two effects: the row no longer comes back from conversionRows, and its
    // document line is left out of kLinesToMove, so that the goods do not move a second time under
    // their own code. The costs saved with the document are replaced by those actually used.
    conn.execute(s("UPDATE %1 SET Status = 'P', AveCostSource = :as, AveCostRec = :ar WHERE "
                   "RecordNumber = :r AND LineNo = :l AND ReceivingItem = :i")
                     .arg(table),
                 {{s("r"), row.DocumentNo},
                  {s("l"), row.LineNo},
                  {s("i"), row.ReceivingItem},
                  {s("as"), sourceCost},
                  {s("ar"), receivedCost}});
}

// `cost` is the value of one received unit, not of one source unit. The source location goes in as
// the opposite end.
void receive(Connection &conn, const ConversionRow &row, const QString &refNum, bool foldCost,
             double cost)
{
    auto in = movement(row.TargetLocation, row.ReceivingItem, row.TransDate, refNum,
                       row.QtyReceived, row.UserID, row.SourceLocation);
    in.AverageCost = cost;
    in.ListCost = row.ListCostRec;
    StockLedger::postConvertedIn(conn, in, foldCost);
}

// Takes the item out in the source's own unit, with `cost` for one such unit. For a kit this must
// run once for the line, although the line has several rows.
void send(Connection &conn, const ConversionRow &row, const QString &refNum, double cost)
{
    auto out = movement(row.SourceLocation, row.SourceItem, row.TransDate, refNum,
                        row.QtyTransferred, row.UserID, row.TargetLocation);
    out.AverageCost = cost;
    out.ListCost = row.ListCostSource;
    StockLedger::postTransferOut(conn, out);
}

// Status is not among the columns written; a row counts as waiting for posting while it is NULL.
// Watch the order of the six neighbouring numbers: both quantities first, then average and list
// cost of the source, then average and list cost of the receiving item. Swapped arguments would
// still compile.
void insertConversionRow(Connection &conn, const QString &table, qint64 recordNumber, int lineNo,
                         const QString &sourceItem, const QString &receivingItem,
                         const QString &source, const QString &target, double qtyTransferred,
                         double qtyReceived, double aveSource, double listSource, double aveRec,
                         double listRec, const QString &user)
{
    conn.execute(
        s("INSERT INTO %1 (RecordNumber, LineNo, SourceItem, ReceivingItem, SourceLocation, "
          "TargetLocation, QtyTransferred, QtyReceived, AveCostSource, ListCostSource, "
          "AveCostRec, ListCostRec, UserID) VALUES (:r, :l, :si, :ri, :sl, :tl, :qt, :qr, :as, "
          ":ls, :ar, :lr, :u)")
            .arg(table),
        {{s("r"), recordNumber},
         {s("l"), lineNo},
         {s("si"), sourceItem},
         {s("ri"), receivingItem},
         {s("sl"), source},
         {s("tl"), target},
         {s("qt"), qtyTransferred},
         {s("qr"), qtyReceived},
         {s("as"), aveSource},
         {s("ls"), listSource},
         {s("ar"), aveRec},
         {s("lr"), listRec},
         {s("u"), user}});
}

// The day `moment` falls on, as a half-open range.
Params dayRange(const QDate &from, const QDate &to)
{
    // Both dates are included. From 3 May to 3 May gives 3 May 00:00 up to, but not including, 4
    // May 00:00, so a transfer late in the evening of the last day is still found whatever its
    // seconds or fractions. The SQL must therefore compare with >= :from and < :to.
    return {{s("from"), QDateTime(from, QTime(0, 0))},
            {s("to"), QDateTime(to.addDays(1), QTime(0, 0))}};
}

} // namespace

// Creates the header without a Status, which the lists here read as an open transfer. `transNum`
// may still be blank or NEW at this point; assignWDNumber replaces it afterwards. A posting date
// that is not valid is stored as NULL rather than as some date.
void saveWDHeader(Connection &conn, qint64 recordNumber, const QString &source,
                  const QString &target, const QDateTime &transDate, const QString &transNum,
                  bool correctionEntry, const QDateTime &postingDate, const QString &requestNumber,
                  const QVariant &remarks)
{
    conn.execute(s("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, "
                   "TargetLocationID, TransDate, CorrectionEntry, PostingDate, RequestNumber, "
                   "Remarks) VALUES (:r, :n, :s, :t, :d, :c, :p, :q, :m)"),
                 {{s("r"), recordNumber},
                  {s("n"), transNum},
                  {s("s"), source},
                  {s("t"), target},
                  {s("d"), transDate},
                  {s("c"), correctionEntry ? 1 : 0},
                  {s("p"), postingDate.isValid() ? QVariant(postingDate) : QVariant()},
                  {s("q"), requestNumber},
                  {s("m"), remarks}});
}

// Records how a line's item turns into the item the receiving side uses, without touching stock.
// The stock moves later, when postItemConversion takes the row.
void insertItemConversion(Connection &conn, const QString &itemId, const QString &source,
                          qint64 recordNumber, double quantity, const QString &userId,
                          const QString &target, int lineNo)
{
    const Recordset code = transferCodeOf(conn, itemId, source, target);
    // Without a transfer code at either location the item keeps its own code, no row is written,
    // and the line later moves as a plain one.
    if (code.RecordCount() == 0)
        return;
    // Reads the first row, which transferCodeOf sorts so that the target's code comes before the
    // source's.
    const QString receiving = code.text(s("ItemID"));
    const Recordset items =
        conn.query(s("SELECT ItemID, Packing, ListCost FROM tbInvMaster WHERE ItemID IN (:a, :b)"),
                   {{s("a"), itemId}, {s("b"), receiving}});
    // These starting values stand if an item has no master row: one piece to the unit and no cost.
    double packing = 1, targetPacking = 1, aveSource = 0, listSource = 0, listRec = 0;
    // The two master rows come in no fixed order, so each is recognised by its code. The checks
    // are separate rather than either-or, because an item whose transfer code is itself yields one
    // row that has to fill both sides. The source packing is raised to at least 1, so an empty or
    // zero packing still counts as one piece.
    for (Recordset rs = items; !rs.isEOF(); rs.MoveNext()) {
        if (rs.text(s("ItemID")).compare(itemId, Qt::CaseInsensitive) == 0) {
            packing = qMax<double>(1, rs.number(s("Packing"), 1));
            listSource = rs.number(s("ListCost"));
        }
        if (rs.text(s("ItemID")).compare(receiving, Qt::CaseInsensitive) == 0) {
            targetPacking = rs.number(s("Packing"), 1);
            listRec = rs.number(s("ListCost"));
        }
    }
    // The source gives the quantity in its own unit; its pieces arrive in the target's unit,
    // carrying the source's cost: as the source holds it now, read again at posting.
    aveSource = StockLedger::stockCost(conn, itemId, source);
    // The second argument is the quantity in pieces: 2 boxes with a packing of 10 go in as 20
    // pieces, which the ledger restates in units of the target's packing, together with the cost
    // of one such unit.
    const StockLedger::Conversion converted =
        StockLedger::convert(quantity, quantity * packing, targetPacking, aveSource);
    // The average costs saved here are provisional, because postItemConversion works them out
    // afresh and markConversion overwrites them. The quantities and list costs are used at posting
    // as saved here.
    insertConversionRow(conn, s("tbInvWDItemTransfer"), recordNumber, lineNo, itemId, receiving,
                        source, target, quantity, converted.taken, aveSource, listSource,
                        converted.cost.toDouble(), listRec, userId);
}

// Returns true both when rows were written and when the item is no kit, in which case there is
// nothing to convert. False means that the item is a kit but its breakdown gave no components; the
// registered procedure turns that into a refusal for the user.
bool insertKitConversion(Connection &conn, const QString &itemId, const QString &source,
                         const QString &target, qint64 recordNumber, double quantity,
                         const QString &userId, int lineNo)
{
    // The comparison with an empty text also drops items whose KitID is NULL, since such a
    // comparison is not true in SQL.
    const Recordset kit = conn.query(s("SELECT KitID, ListCost FROM tbInvMaster "
                                       "WHERE ItemID = :i AND KitID <> ''"),
                                     {{s("i"), itemId}});
    if (kit.isEOF())
        return true;
    // The components take what assembly gives for the kits, and the kits' value with them (as
    // the source holds them now, read again at posting).
    const double aveSource = StockLedger::stockCost(conn, itemId, source);
    // The last argument is the value of the whole line, not of one kit: 3 kits worth 40 each hand
    // 120 to the breakdown to share out.
    const QList<Kits::Part> parts =
        Kits::breakdown(conn, kit.text(s("KitID")), source, quantity, quantity * aveSource);
    if (parts.isEmpty())
        return false;
    // Each component row repeats the line's full kit quantity and the kit's cost, and differs only
    // in its own item, quantity and costs. Adding up QtyTransferred over the rows would therefore
    // count the kits several times, and posting must send the kit just once.
    for (const Kits::Part &part : parts)
        insertConversionRow(conn, s("tbInvWDKitItemTransfer"), recordNumber, lineNo, itemId,
                            part.ItemID, source, target, quantity, part.quantity, aveSource,
                            kit.number(s("ListCost")), part.cost, part.listCost, userId);
    return true;
}

// Gives a new document its final number, built from its record number and source location: record
// 1042 at location MAIN becomes 1042-MAIN. Nothing happens if the header does not exist.
void assignWDNumber(Connection &conn, qint64 recordNumber)
{
    const Recordset rs = conn.query(
        s("SELECT TransNum, LocationID FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
        {{s("r"), recordNumber}});
    if (rs.RecordCount() == 0)
        return;
    const QString number = rs.text(s("TransNum")).trimmed();
    // A number that is neither blank nor NEW stays as it is, so calling this again on a numbered
    // document changes nothing.
    if (!number.isEmpty() && number.compare(s("NEW"), Qt::CaseInsensitive) != 0)
        return;
    conn.execute(s("UPDATE tbInvWithdrawHeader SET TransNum = :n WHERE RecordNumber = :r"),
                 {{s("n"), QString::number(recordNumber) + QLatin1Char('-') +
                               rs.text(s("LocationID")).trimmed()},
                  {s("r"), recordNumber}});
}

namespace
{

// The document's lines out of `source` (WD), from `lines` as linesToMove read them.
void moveOut(Connection &conn, Recordset lines, const QString &source, const QString &target,
             const QDateTime &postingDate, const QString &documentNumber, const QString &userId)
{
    // Only a correction's lines come back into the source.
    const bool foldBack =
        std::any_of(lines.rows().cbegin(), lines.rows().cend(),
                    [](const QVariantList &row) { return row.at(1).toDouble() < 0; }) &&
        StockLedger::locationsKeepAverageCost(conn);
    // The loop moves the cursor of its own copy, which is why insertWithdrawal can hand the same
    // recordset to both halves. For the negative lines, which come back into the source,
    // `foldBack` decides whether their value enters its average.
    for (; !lines.isEOF(); lines.MoveNext())
        moveLine(conn, lines, true, source, target, postingDate, documentNumber, userId, foldBack);
}

// The same lines into `target` (RT).
void moveIn(Connection &conn, Recordset lines, const QString &target, const QString &source,
            const QDateTime &postingDate, const QString &documentNumber, const QString &userId,
            bool foldAverageCost)
{
    // The locations are passed the other way round from moveOut, because the first one is the end
    // whose stock changes. A negative line leaves the target here, and folding has no effect on
    // it.
    for (; !lines.isEOF(); lines.MoveNext())
        moveLine(conn, lines, false, target, source, postingDate, documentNumber, userId,
                 foldAverageCost);
}

// The records each half moves: the source's before its goods leave, the target's after.
void ensureSourceItems(Connection &conn, qint64 recordNumber, const QString &source,
                       const QString &target, const QDateTime &postingDate)
{
    // Stock may go below zero where the source holds no record of an item yet: it gets one
    // at what the hospital holds the item at, as the goods coming back to it do.
    ensureItemsAt(conn, recordNumber, source, "", source, target, postingDate);
}

// Records are made only for lines with a positive quantity, as those are the ones that bring goods
// into the target. Negative lines take goods out of it.
void ensureTargetItems(Connection &conn, qint64 recordNumber, const QString &source,
                       const QString &target, const QDateTime &postingDate)
{
    ensureItemsAt(conn, recordNumber, target, " AND D.Quantity > 0", source, target, postingDate);
}

} // namespace

// Posts only the departing half, and insertWithdrawalRT has to follow with the same document
// number to bring the goods in. The caller must hold a transaction open, since the row locks taken
// here last no longer than that. The last parameter is accepted and ignored.
void insertWithdrawalWD(Connection &conn, const QString &source, const QString &target,
                        const QDateTime &postingDate, const QString &documentNumber,
                        const QString &userId, qint64 recordNumber, const QString &)
{
    // Making and locking the records comes before the lines are read, so that the costs
    // linesToMove returns cannot be changed by another posting before the goods move.
    ensureSourceItems(conn, recordNumber, source, target, postingDate);
    moveOut(conn, linesToMove(conn, recordNumber, source, target, postingDate), source, target,
            postingDate, documentNumber, userId);
}

// Posts the arriving half on its own. Take care with the arguments: here the target comes before
// the source and the user before the document number, the reverse of insertWithdrawalWD, and as
// these are all plain strings the compiler will not notice a mix-up.
void insertWithdrawalRT(Connection &conn, const QDateTime &postingDate, const QString &target,
                        const QString &source, const QString &userId, const QString &documentNumber,
                        qint64 recordNumber, const QString &, bool foldAverageCost)
{
    // Source and target keep their roles from the document here, although this half changes the
    // target: the source is still where the goods' value is read.
    ensureTargetItems(conn, recordNumber, source, target, postingDate);
    // Read after the departures, each line takes the cost its departure left at: the emptied
    // source would price it otherwise now.
    moveIn(conn, linesToMove(conn, recordNumber, source, target, postingDate, documentNumber),
           target, source, postingDate, documentNumber, userId, foldAverageCost);
}

// Posts both halves in one go and needs an open transaction around it, like the separate halves.
// The sequence matters: source records are made and locked, the lines are priced, the goods leave,
// the target's records are made and locked, and the goods arrive.
void insertWithdrawal(Connection &conn, const QString &source, const QString &target,
                      const QDateTime &postingDate, const QString &documentNumber,
                      const QString &userId, qint64 recordNumber, bool foldAverageCost)
{
    ensureSourceItems(conn, recordNumber, source, target, postingDate);
    // One read of the lines and of what each is worth where it leaves serves both halves: a
    // second one after the departures would look every line's cost up again for the same
    // figures.
    const Recordset lines = linesToMove(conn, recordNumber, source, target, postingDate);
    moveOut(conn, lines, source, target, postingDate, documentNumber, userId);
    ensureTargetItems(conn, recordNumber, source, target, postingDate);
    // Arrivals use the costs read before the departures, so a line's goods enter the target at
    // exactly the value they left the source with.
    moveIn(conn, lines, target, source, postingDate, documentNumber, userId, foldAverageCost);
}

// Each row is meant to go through conversionRowOf and then postItemConversion, which marks it.
// Read again after posting, the list no longer contains it.
Recordset itemConversionRows(Connection &conn, qint64 recordNumber)
{
    return conversionRows(conn, s("tbInvWDItemTransfer"), recordNumber);
}

Recordset kitConversionRows(Connection &conn, qint64 recordNumber)
{
    return conversionRows(conn, s("tbInvWDKitItemTransfer"), recordNumber);
}

// Turns the recordset's current row into a typed one, and throws before anything is posted if a
// needed value is NULL, naming the column. The names, with their uneven capitals, are the aliases
// that conversionRows gives.
ConversionRow conversionRowOf(const Recordset &rs)
{
    // A row missing one of its values cannot be posted.
    for (const char *name :
         {"SourceItem", "ReceivingItem", "SourceLocation", "DocumentNo", "transdate",
          "QtyTransferred", "QtyReceived", "AveCostSource", "ListCostSource", "ListCostRec",
          "AveCostRec", "UserID", "targetlocation"}) {
        if (rs.isNull(s(name)))
            throw AppError(AppError::ErrorBase, kSource,
                           s("The conversion row has no %1.").arg(s(name)));
    }
    ConversionRow r;
    r.SourceItem = rs.text(s("SourceItem"));
    r.ReceivingItem = rs.text(s("ReceivingItem"));
    r.SourceLocation = rs.text(s("SourceLocation"));
    // Despite its name this is the header's record number. The printed number is fetched from the
    // header with documentNumberOf when the row is posted.
    r.DocumentNo = rs.integer(s("DocumentNo"));
    r.TransDate = rs.dateTime(s("transdate"));
    r.QtyTransferred = rs.number(s("QtyTransferred"));
    r.QtyReceived = rs.number(s("QtyReceived"));
    r.AveCostSource = rs.number(s("AveCostSource"));
    r.ListCostSource = rs.number(s("ListCostSource"));
    r.ListCostRec = rs.number(s("ListCostRec"));
    r.AveCostRec = rs.number(s("AveCostRec"));
    r.UserID = rs.text(s("UserID"));
    r.TargetLocation = rs.text(s("targetlocation"));
    r.LineNo = int(rs.integer(s("LineNo")));
    return r;
}

namespace
{

// A source that holds no record of the converted item (dropped since the save) gets one at
// what the hospital holds the item at, and its stock goes below zero, as a line's does.
void ensureSourceRecord(Connection &conn, const ConversionRow &row)
{
    StockLedger::ensureStockRecord(conn, row.SourceItem, row.SourceLocation);
}

} // namespace

// Moves one converted item: the source item leaves in its own unit and the receiving item arrives
// in its unit, both with the same total value. The three steps belong together, so the caller has
// to wrap them in a transaction, as the registered procedure does.
void postItemConversion(Connection &conn, const ConversionRow &row, bool foldAverageCost)
{
    const QString refNum = documentNumberOf(conn, row.DocumentNo);
    // Has to come before the cost is read and the goods are sent, as both work on the source's
    // record of the item.
    ensureSourceRecord(conn, row);
    // Prices the goods afresh as of the document's date. The AveCostSource saved with the row may
    // be out of date by now and is not used.
    const double cost = StockLedger::leavingCost(conn, row.SourceItem, row.SourceLocation,
                                                 row.TransDate, row.QtyTransferred);
    // Spreads the value that left over the units that arrive: 2 boxes at 50 are worth 100, so 20
    // pieces come in at 5 each.
    const double received =
        StockLedger::convertedCost(cost, row.QtyTransferred, row.QtyReceived).toDouble();
    send(conn, row, refNum, cost);
    receive(conn, row, refNum, foldAverageCost, received);
    markConversion(conn, s("tbInvWDItemTransfer"), row, cost, received);
}

// Posts one component of a kit line, and is called once for each of the line's rows. Take a kit of
// A and B. The call for A finds no posted row, sends the kit, works out the costs of both, saves
// B's, then receives and marks A. The call for B sees that A is posted, sends nothing, and
// receives B at the saved cost. All calls for a line need one transaction, or a kit could leave
// with only some of its components arriving.
void postKitConversion(Connection &conn, const ConversionRow &row, bool foldAverageCost)
{
    const QString refNum = documentNumberOf(conn, row.DocumentNo);
    ensureSourceRecord(conn, row);
    // Identifies the whole kit line. The read below uses it, and so do the updates of the other
    // components, which add the item to it.
    const Params key{{s("r"), row.DocumentNo}, {s("l"), row.LineNo}};
    // The kit's line as it stands, with what a kit and each component are worth at the source
    // on the document's date.
    Params values = key;
    values.insert(s("src"), row.SourceLocation);
    values.insert(s("kit"), row.SourceItem);
    values.insert(s("when"), StockLedger::moment(row.TransDate));
    values.insert(s("qt"), row.QtyTransferred);
    // The code below reads these columns by position: 0 receiving item, 1 quantity received, 2
    // status, 3 and 4 the saved source and received costs, 5 the kit's cost now, 6 the component's
    // cost now. Any change to the list has to be carried through to those indexes. All rows of the
    // line are read, posted or not, since the posted ones tell whether the kit has left.
    const Recordset line = conn.query(
        s("SELECT T.ReceivingItem, T.QtyReceived, T.Status, T.AveCostSource, T.AveCostRec, %1 AS "
          "KitCost, %2 AS PartCost FROM tbInvWDKitItemTransfer T WHERE T.RecordNumber = :r AND "
          "T.LineNo = :l ORDER BY T.ReceivingItem")
            .arg(StockLedger::leavingCostSql(s(":src"), s(":kit"), s(":when"),
                                             s("CAST(:qt AS NUMERIC)")),
                 StockLedger::heldCostSql(s(":src"), s("T.ReceivingItem"), s(":when"))),
        values);
    // Picks out the row this call is posting from among the line's rows; the others are its sister
    // components.
    const auto isSelf = [&row](const QVariantList &part) {
        return part.at(0).toString().compare(row.ReceivingItem, Qt::CaseInsensitive) == 0;
    };
    // One posted row is enough to know that the kit itself has already gone. Sending it again
    // would take the same kits from the source once for each component.
    const bool kitMoved =
        std::any_of(line.rows().cbegin(), line.rows().cend(), [](const QVariantList &part) {
            return part.at(2).toString().trimmed() == s("P");
        });
    double kitCost = 0, received = 0;
    if (kitMoved) {
        // The kit left with the line's first component, which shared its value out among the
        // line's rows.
        for (const QVariantList &part : line.rows())
            if (isSelf(part)) {
                // Both figures were written by the call that sent the kit. They must not be worked
                // out again, because the source's stock has changed since and the shares would no
                // longer add up to the kit's value.
                kitCost = part.at(3).toDouble();
                received = part.at(4).toDouble();
            }
    } else {
        // Pairs each component's quantity with what it is worth at the source, to weigh its share
        // of the kit's value. The pairs follow the row order, which the loop over the costs relies
        // on.
        QList<std::pair<double, double>> worth;
        for (const QVariantList &part : line.rows()) {
            // The kit's cost is the same on each row, so it does not matter that the last one read
            // is kept.
            kitCost = part.at(5).toDouble();
            worth.append({part.at(1).toDouble(), part.at(6).toDouble()});
        }
        send(conn, row, refNum, kitCost);
        // Shares out the value of all kits on the line: 2 kits at 60 give 120 to divide among the
        // components. The results are costs for one unit of each component, in the order of
        // `worth`.
        const QList<double> costs = Kits::spread(row.QtyTransferred * kitCost, worth);
        for (qsizetype i = 0; i < costs.size(); ++i) {
            const QVariantList &part = line.rows().at(i);
            if (isSelf(part)) {
                // This row's own costs are written by markConversion at the end, together with its
                // status.
                received = costs.at(i);
                continue;
            }
            // Saves the cost for a component whose turn is still to come, but leaves its Status
            // alone. It thus stays in the list of rows to post, and its own call finds the cost
            // ready.
            Params share = key;
            share.insert(s("i"), part.at(0));
            share.insert(s("as"), kitCost);
            share.insert(s("ar"), costs.at(i));
            conn.execute(s("UPDATE tbInvWDKitItemTransfer SET AveCostSource = :as, AveCostRec = "
                           ":ar WHERE RecordNumber = :r AND LineNo = :l AND ReceivingItem = :i"),
                         share);
        }
    }
    // Reached on both paths: the component arrives on each call, whether or not the kit left
    // during it.
    receive(conn, row, refNum, foldAverageCost, received);
    markConversion(conn, s("tbInvWDKitItemTransfer"), row, kitCost, received);
}

// Finds the item that an item turns into when it moves between two locations. It may return two
// rows, one for each location, so callers read just the first. A transfer code that names no item
// in the master gives no row, which reads the same as having no code.
Recordset transferCodeOf(Connection &conn, const QString &itemId, const QString &source,
                         const QString &target)
{
    // The target's own code wins over the source's.
    return conn.query(s("SELECT C.ItemID AS \"ItemID\", C.ItemName AS \"Item\", C.Packing AS "
                        "\"Packing\" FROM tbInvent I "
                        "JOIN tbInvMaster C ON C.ItemID = I.TransCode WHERE I.ItemID = :i "
                        "AND I.LocationID IN (:s, :t) AND I.TransCode <> '' "
                        "ORDER BY CASE WHEN I.LocationID = :t THEN 0 ELSE 1 END"),
                      {{s("i"), itemId}, {s("s"), source}, {s("t"), target}});
}

// Tells whether the source can give the requested quantity, counting what other open transfers
// from it already claim. `recordNumber` leaves the document being edited out of those claims, so
// that its own saved lines do not count against it. The target location plays no part.
Recordset hasAvailableOnHand(Connection &conn, const QString &itemId, const QString &source,
                             const QString &, double requested, qint64 recordNumber)
{
    const Recordset rs = conn.query(
        s("SELECT COALESCE(I.OnHand, 0) AS OnHand, COALESCE(I.ExpiredQty, 0) + "
          "COALESCE(I.DamagedQty, 0) + COALESCE(I.ReservedQty, 0) AS Blocked, "
          "(SELECT COALESCE(SUM(D.Quantity), 0) FROM tbInvWithdrawDetails D "
          "JOIN tbInvWithdrawHeader H ON H.RecordNumber = D.RecordNumber "
          "WHERE H.Status IS NULL AND H.LocationID = I.LocationID AND D.ItemID = I.ItemID "
          "AND H.RecordNumber <> :r) AS Pending "
          "FROM tbInvent I WHERE I.ItemID = :i AND I.LocationID = :l"),
        {{s("i"), itemId}, {s("l"), source}, {s("r"), recordNumber}});
    // The values appended below have to follow this order.
    Recordset out({s("CanSave"), s("OnHand"), s("AvailableForTransfer"), s("PendingForProcess"),
                   s("Blocked")});
    // With no stock record the result has no row at all, rather than a row with CanSave 0, so
    // callers must check for that before reading.
    if (rs.RecordCount() == 0)
        return out;
    const double onHand = rs.number(s("OnHand"));
    const double pending = rs.number(s("Pending"));
    // Blocked or pending stock beyond what is held leaves nothing to transfer, not less.
    const double available = std::max(0.0, onHand - rs.number(s("Blocked")) - pending);
    // With 50 on hand, 5 blocked and 20 pending, 25 are available: a request for 25 passes and one
    // for 26 does not. Since the available figure never falls below 0, a request of zero or less
    // passes.
    out.appendRow(
        {requested <= available ? 1 : 0, onHand, available, pending, rs.number(s("Blocked"))});
    return out;
}

// Lists one day's posted transfers out of a location. In spite of the parameter's name, the day is
// compared with the document's TransDate and not with its posting date. Reversed transfers have
// Status 'R' and drop out of the list.
Recordset listPostedTransactions(Connection &conn, const QString &location,
                                 const QDateTime &postedDate, const QString &search)
{
    Params p = dayRange(postedDate.date(), postedDate.date());
    p.insert(s("l"), location);
    // The pattern and the condition built with prefixCondition below belong together, and both
    // must use the parameter name n.
    p.insert(s("n"), prefixPattern(conn, search));
    return conn.query(
        s("SELECT H.RecordNumber AS \"Record Number\", H.TransNum AS \"Reference #\", "
          "H.TransDate AS \"Date\", (SELECT COUNT(*) FROM tbInvWithdrawDetails D WHERE "
          "D.RecordNumber = H.RecordNumber) AS \"Posted Items\", H.ReleasedBy AS \"Posted By\", "
          "H.TargetLocationID AS \"TargetLocationID\" FROM tbInvWithdrawHeader H "
          "WHERE H.Status = 'P' AND H.LocationID = :l AND H.TransDate >= :from "
          "AND H.TransDate < :to AND %1 ORDER BY H.TransDate, H.RecordNumber")
            .arg(prefixCondition(conn, s("H.TransNum"), s("n"))),
        p);
}

// The outer join keeps a line visible, without a description, when its item is missing from the
// master.
Recordset listPostedItems(Connection &conn, qint64 recordNumber)
{
    return conn.query(s("SELECT D.ItemID AS \"Product Code\", M.ItemName AS \"Product "
                        "Description\", D.Quantity AS \"Quantity Posted\", D.ForRetail AS "
                        "\"For Retail\" FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON "
                        "M.ItemID = D.ItemID WHERE D.RecordNumber = :r ORDER BY D.LineNo"),
                      {{s("r"), recordNumber}});
}

// Undoes a whole posted transfer by moving its goods back from target to source, first the plain
// lines and then the converted ones. The cards keep the original movements; the return is written
// as new ones under the same document number. It opens its own transaction and commits at the very
// end, so that an error midway leaves no half reversed transfer.
void reversePostedTransaction(Connection &conn, qint64 recordNumber, const QString &userId,
                              const QString &source, const QString &target)
{
    Transaction tx(conn);
    QString status;
    // The status is checked once the transfer is locked. Of two workstations reversing the same
    // transfer, the second then finds 'R' instead of 'P' and stops here, so the goods do not go
    // back twice.
    if (!lockTransfer(conn, recordNumber, &status) || status != QLatin1String("P"))
        throw AppError(AppError::ErrorBase, kSource, s("The transfer is not posted."));
    const Recordset h = conn.query(s("SELECT TransNum, LocationID, TargetLocationID FROM "
                                     "tbInvWithdrawHeader WHERE RecordNumber = :r"),
                                   {{s("r"), recordNumber}});
    const QString from = h.text(s("LocationID")).trimmed();
    const QString to = h.text(s("TargetLocationID")).trimmed();
    // A guard against a wrong record number: the caller says which locations it means, and the
    // header has to agree, apart from blanks and letter case.
    if (from.compare(source.trimmed(), Qt::CaseInsensitive) != 0 ||
        to.compare(target.trimmed(), Qt::CaseInsensitive) != 0)
        throw AppError(AppError::ErrorBase, kSource,
                       s("The transfer was not posted between these locations."));
    Transfers::lockTransferStock(conn, recordNumber, from, to);
    // Dated by the server, whatever this workstation's clock says, and after the locks, so that
    // the reversal never precedes a movement it waited for.
    const QDateTime when = StockLedger::serverMoment(conn);
    const QString refNum = h.text(s("TransNum")).trimmed();
    // The goods go back at what the location they leave holds them at, and keep that value.
    const bool locationCosts = StockLedger::locationsKeepAverageCost(conn);
    // The locations are given in reverse, so that positive lines are priced at the target, which
    // they are now leaving. Lines with a posted conversion are not in this set and are handled
    // further down.
    for (Recordset line = linesToMove(conn, recordNumber, to, from, when); !line.isEOF();
         line.MoveNext()) {
        // Each line leaves and arrives before the next one starts, with one LeavingCost for both
        // movements.
        moveLine(conn, line, true, to, from, when, refNum, userId, locationCosts);
        moveLine(conn, line, false, from, to, when, refNum, userId, locationCosts);
    }
    // Converted lines come back as they went: the pieces leave the target, the source item
    // (a kit once per line) returns to the source with their value.
    for (const QString &table : {s("tbInvWDItemTransfer"), s("tbInvWDKitItemTransfer")}) {
        // Takes only the rows that were really posted, with the present value of each received
        // item at the target. Sorting by line keeps a kit's components together, which the
        // grouping in the loop depends on.
        const Recordset rs = conn.query(
            s("SELECT SourceItem, ReceivingItem, QtyTransferred, QtyReceived, LineNo, %2 AS Cost "
              "FROM %1 WHERE RecordNumber = :r AND Status = 'P' ORDER BY LineNo, ReceivingItem")
                .arg(table, StockLedger::stockCostSql(s(":to"), s("ReceivingItem"))),
            {{s("r"), recordNumber}, {s("to"), to}});
        // Gathers the value of the pieces given back on one document line, and starts again at
        // zero for the next line.
        double value = 0;
        for (int i = 0; i < rs.RecordCount(); ++i) {
            const QVariantList &row = rs.rows().at(i);
            auto back = movement(to, row.at(1).toString(), when, refNum, row.at(3).toDouble(),
                                 userId, from);
            back.AverageCost = row.at(5).toDouble();
            StockLedger::postTransferOut(conn, back);
            // Received quantity times its cost at the target. A kit line that brought 4 pieces now
            // worth 10 and 2 worth 20 adds up to 80.
            value += row.at(3).toDouble() * row.at(5).toDouble();
            // The line's last row brings the source item back.
            if (i + 1 < rs.RecordCount() && rs.rows().at(i + 1).at(4) == row.at(4))
                continue;
            // The source quantity is repeated on each row of a kit line, so it is brought back a
            // single time, after the line's last component has left.
            auto in = movement(from, row.at(0).toString(), when, refNum, row.at(2).toDouble(),
                               userId, to);
            // Divides the gathered value by the quantity coming back: 80 for 2 kits gives 40 each.
            in.AverageCost = StockLedger::convertedCost(value, 1, row.at(2).toDouble()).toDouble();
            StockLedger::postConvertedIn(conn, in, locationCosts);
            value = 0;
        }
    }
    // With Status 'R' the transfer can be neither reversed again nor corrected by line, as both
    // ask for 'P'.
    conn.execute(s("UPDATE tbInvWithdrawHeader SET Status = 'R' WHERE RecordNumber = :r"),
                 {{s("r"), recordNumber}});
    tx.commit();
}

namespace
{

// Finds posted transfers that still have something to correct: at least one line with a positive
// quantity that is not for retail and not yet marked corrected. correctionDetails applies the same
// three tests to the lines, and the two have to stay alike, or a transfer could be listed with
// nothing to pick. The placeholder takes either a date range or a document number.
const char *kCorrectionHeader =
    "SELECT H.RecordNumber AS \"RecordNumber\", L.Location AS \"Location\", "
    "H.TransDate AS \"TransDate\", H.TargetLocationID AS \"TargetLocationID\", "
    "T.Location AS \"Target\", (SELECT COUNT(*) FROM tbInvWithdrawDetails D WHERE "
    "D.RecordNumber = H.RecordNumber) AS \"Lines\", H.TransNum AS \"TransNum\" "
    "FROM tbInvWithdrawHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
    "LEFT JOIN tbInvLocation T ON T.LocationID = H.TargetLocationID "
    "WHERE H.Status = 'P' AND H.LocationID = :l AND EXISTS (SELECT 1 FROM tbInvWithdrawDetails "
    "D WHERE D.RecordNumber = H.RecordNumber AND COALESCE(D.isWCItem, 0) = 0 AND "
    "D.Quantity > 0 AND COALESCE(D.ForRetail, 'N') <> 'Y') AND %1 "
    "ORDER BY H.TransDate, H.RecordNumber";

} // namespace

// Both dates count as whole days, so the same date twice gives that one day.
Recordset correctionHeaders(Connection &conn, const QDate &start, const QDate &end,
                            const QString &location)
{
    Params p = dayRange(start, end);
    p.insert(s("l"), location);
    return conn.query(s(kCorrectionHeader).arg(s("H.TransDate >= :from AND H.TransDate < :to")), p);
}

// Looks for the exact number, blanks around it aside, and not for a prefix. More than one transfer
// may come back, since nothing here requires numbers to be unique.
Recordset correctionHeadersByDocNum(Connection &conn, const QString &documentNumber,
                                    const QString &location)
{
    return conn.query(s(kCorrectionHeader).arg(s("H.TransNum = :n")),
                      {{s("l"), location}, {s("n"), documentNumber.trimmed()}});
}

// Reads a saved transfer's lines with the same column names in the same order as requestDetails,
// so one reader can serve both; keep the two in step. OnHand is the source's stock at this moment,
// and 0 where it has no record, not what it was when the line was saved.
Recordset loadWithdrawalDetails(Connection &conn, qint64 recordNumber)
{
    return conn.query(
        s("SELECT D.ItemID AS \"Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || "
          "COALESCE(M.ItemDesc, '')) AS \"Description\", D.Quantity AS \"Quantity\", "
          "D.UnitCost AS \"UnitCost\", D.Quantity * D.UnitCost AS \"TotalCost\", "
          "CASE WHEN D.ForRetail = 'Y' THEN 'Y' ELSE 'N' END AS \"ForRetail\", "
          "CASE WHEN COALESCE(D.isADS, 0) <> 0 THEN 'Y' ELSE 'N' END AS \"isADS\", "
          "D.ExpiryDate AS \"ExpiryDate\", "
          "CASE WHEN COALESCE(D.isTrans, 0) <> 0 THEN 'Y' ELSE 'N' END AS \"isTrans\", "
          "CASE WHEN COALESCE(D.isTransKit, 0) <> 0 THEN 'Y' ELSE 'N' END AS \"isTransKit\", "
          "D.AverageCost AS \"AverageCost\", COALESCE(I.OnHand, 0) AS \"OnHand\", "
          "D.LotNumber AS \"LotNumber\", D.ItemRemarks AS \"ItemRemarks\" "
          "FROM tbInvWithdrawDetails D JOIN tbInvWithdrawHeader H ON H.RecordNumber = "
          "D.RecordNumber LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID LEFT JOIN tbInvent I ON "
          "I.LocationID = H.LocationID AND I.ItemID = D.ItemID WHERE D.RecordNumber = :r "
          "ORDER BY D.LineNo"),
        {{s("r"), recordNumber}});
}

// Builds the header of a transfer that does not exist yet from a request, whose rows each carry
// the locations. Grouping brings them down to one row for each pair of locations, dated by the
// earliest. NEW as the number is what assignWDNumber later replaces.
Recordset requestHeader(Connection &conn, const QString &requestNumber)
{
    return conn.query(
        s("SELECT R.LocationID AS \"LocationID\", S.Location AS \"Location\", "
          "R.TargetLocationID AS \"TargetLocationID\", T.Location AS \"TLocation\", "
          "'NEW' AS \"transNum\", MIN(R.TransDate) AS \"transdate\", R.DocumentNumber AS "
          "\"RequestNumber\", 0 AS \"correctionEntry\" FROM tbInvWithdrawRequest R "
          "LEFT JOIN tbInvLocation S ON S.LocationID = R.LocationID "
          "LEFT JOIN tbInvLocation T ON T.LocationID = R.TargetLocationID "
          "WHERE R.DocumentNumber = :n GROUP BY R.DocumentNumber, R.LocationID, S.Location, "
          "R.TargetLocationID, T.Location"),
        {{s("n"), requestNumber}});
}

// Gives request lines the shape of saved transfer lines. What a request does not hold, such as lot
// number, expiry date and remarks, comes as NULL, and the conversion flags as N. The average cost
// is taken from the item master, as a request line has none of its own here.
Recordset requestDetails(Connection &conn, const QString &requestNumber)
{
    return conn.query(
        s("SELECT R.ItemID AS \"Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || "
          "COALESCE(M.ItemDesc, '')) AS \"Description\", R.Quantity AS \"Quantity\", "
          "R.UnitCost AS \"UnitCost\", R.Quantity * R.UnitCost AS \"TotalCost\", "
          "CASE WHEN R.ForRetail = 'Y' THEN 'Y' ELSE 'N' END AS \"ForRetail\", "
          "'N' AS \"isADS\", NULL AS \"ExpiryDate\", 'N' AS \"isTrans\", "
          "'N' AS \"isTransKit\", M.AverageCost AS \"AverageCost\", "
          "COALESCE(I.OnHand, 0) AS \"OnHand\", NULL AS \"LotNumber\", "
          "NULL AS \"ItemRemarks\" FROM tbInvWithdrawRequest R "
          "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID LEFT JOIN tbInvent I ON "
          "I.LocationID = R.LocationID AND I.ItemID = R.ItemID WHERE R.DocumentNumber = :n "
          "ORDER BY R.ItemID"),
        {{s("n"), requestNumber}});
}

namespace
{
// Posted transfers that issued stock; `side` names the location column the caller filters by.
QString issuedDocuments(const char *side, const QString &documentNumber)
{
    // The flag is compared as a column, not through COALESCE, so that PostgreSQL's planner sees
    // how many rows pass and walks a location's transfers newest first when a list is limited.
    return s("H.%1 = :l AND H.Status IN ('P', 'F') AND (H.CorrectionEntry IS NULL OR "
             "H.CorrectionEntry = 0)")
               .arg(QLatin1String(side)) +
           (documentNumber.isEmpty() ? QString() : s(" AND H.TransNum = :n"));
}

// Goes with issuedDocuments: the number is bound exactly when that condition mentions it, so
// parameters and SQL always match.
Params issuedParams(const QString &location, const QString &documentNumber)
{
    Params p{{s("l"), location}};
    if (!documentNumber.isEmpty())
        p.insert(s("n"), documentNumber);
    return p;
}

// Without a document number the list is cut to the newest kIssuedTransferRows transfers; with one,
// the matches are returned uncut. `side` decides whether `location` is the issuing or the
// receiving end, while the destination column shows the target either way.
Recordset issuances(Connection &conn, const char *side, const QString &location,
                    const QString &documentNumber)
{
    return conn.query(
        s("SELECT H.TransNum AS \"Document #\", H.TransDate AS \"Date\", "
          "(SELECT COALESCE(SUM(D.Quantity * D.UnitCost), 0) FROM tbInvWithdrawDetails D WHERE "
          "D.RecordNumber = H.RecordNumber) AS \"Amount\", T.Location AS \"Destination\", "
          "H.TargetLocationID AS \"TargetLocationID\", H.RecordNumber AS \"RecordNumber\" "
          "FROM tbInvWithdrawHeader H LEFT JOIN tbInvLocation T ON T.LocationID = "
          "H.TargetLocationID WHERE ") +
            issuedDocuments(side, documentNumber) + s(" ORDER BY H.RecordNumber DESC") +
            (documentNumber.isEmpty() ? s(" LIMIT %1").arg(kIssuedTransferRows) : QString()),
        issuedParams(location, documentNumber));
}

// Returns the lines of one issued transfer, without those already corrected. The result is empty
// while an unposted correction entry with the same number and source exists, so a document cannot
// be picked while a correction of it is still open. If no record number is given, the newest
// transfer with the number is taken. There the dash passed to issuedDocuments serves only to
// switch its number condition on; the real number is bound below.
Recordset issuanceLines(Connection &conn, const char *side, const QString &location,
                        const QString &documentNumber, qint64 recordNumber)
{
    // Several transfers to one target may share a number: the picker names the one it lists.
    if (recordNumber > 0)
        return conn.query(
            s("SELECT M.ItemName AS \"Product Name\", D.Quantity AS \"Qty.\", "
              "D.Quantity * D.UnitCost AS \"Amount\", D.ItemID AS \"Code\", "
              "D.ForRetail AS \"Retail\" FROM tbInvWithdrawDetails D "
              "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
              "WHERE COALESCE(D.isWCItem, 0) = 0 AND D.RecordNumber = :rec AND EXISTS (SELECT 1 "
              "FROM tbInvWithdrawHeader H WHERE H.RecordNumber = D.RecordNumber AND ") +
                issuedDocuments(side, QString()) +
                s(" AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawHeader C "
                  "WHERE C.TransNum = H.TransNum AND C.LocationID = H.LocationID AND "
                  "C.CorrectionEntry <> 0 AND C.Status IS NULL)) ORDER BY D.LineNo"),
            {{s("l"), location}, {s("rec"), recordNumber}});
    // The number is matched always: an empty one names no document.
    return conn.query(
        s("SELECT M.ItemName AS \"Product Name\", D.Quantity AS \"Qty.\", "
          "D.Quantity * D.UnitCost AS \"Amount\", D.ItemID AS \"Code\", "
          "D.ForRetail AS \"Retail\" FROM tbInvWithdrawDetails D "
          "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
          "WHERE COALESCE(D.isWCItem, 0) = 0 AND D.RecordNumber = (SELECT MAX(H.RecordNumber) "
          "FROM tbInvWithdrawHeader H WHERE ") +
            issuedDocuments(side, s("-")) +
            s(" AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawHeader C "
              "WHERE C.TransNum = H.TransNum AND C.LocationID = H.LocationID AND "
              "C.CorrectionEntry <> 0 AND C.Status IS NULL)) ORDER BY D.LineNo"),
        {{s("l"), location}, {s("n"), documentNumber}});
}
} // namespace

Recordset issuanceList(Connection &conn, const QString &location, const QString &documentNumber)
{
    return issuances(conn, "LocationID", location, documentNumber);
}

// The same list seen from the receiving end: `target` is compared with the transfer's target
// location.
Recordset issuanceListByTargetLocation(Connection &conn, const QString &target,
                                       const QString &documentNumber)
{
    return issuances(conn, "TargetLocationID", target, documentNumber);
}

Recordset issuanceListDetails(Connection &conn, const QString &location,
                              const QString &documentNumber, qint64 recordNumber)
{
    return issuanceLines(conn, "LocationID", location, documentNumber, recordNumber);
}

Recordset issuanceListDetailsByTargetLocation(Connection &conn, const QString &target,
                                              const QString &documentNumber, qint64 recordNumber)
{
    return issuanceLines(conn, "TargetLocationID", target, documentNumber, recordNumber);
}

// Marks with an exclamation mark each requested item the issuing location holds too little of: a
// request for 10 is marked with 7 on hand and not with 10. An item without a stock record counts
// as 0. Blocked and pending stock is not taken off here, unlike in hasAvailableOnHand, so an
// unmarked item may still be refused there.
Recordset zevororozRequestDetails(Connection &conn, const QString &documentNumber)
{
    return conn.query(
        s("SELECT CASE WHEN COALESCE(I.OnHand, 0) < R.Quantity THEN '!' ELSE '' END AS \"!\", "
          "R.ItemID AS \"Product Code\", TRIM(COALESCE(M.ItemName, '') || ' ' || "
          "COALESCE(M.ItemDesc, '')) AS \"Product Name\", R.Quantity AS \"Quantity\", "
          "R.UnitCost AS \"Unit Cost\", R.Quantity * R.UnitCost AS \"Total\", "
          "CASE WHEN R.ForRetail = 'Y' THEN 'Y' ELSE 'N' END AS \"For Retail\" "
          "FROM tbInvWithdrawRequest R LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
          "LEFT JOIN tbInvent I ON I.LocationID = R.LocationID AND I.ItemID = R.ItemID "
          "WHERE R.DocumentNumber = :n ORDER BY R.ItemID"),
        {{s("n"), documentNumber}});
}

// Lists the lines that can still be corrected. LineNo is part of the result because
// correctWithdrawalLine identifies a line by record number and LineNo; the item alone would not
// do, as it may stand on several lines.
Recordset correctionDetails(Connection &conn, qint64 recordNumber)
{
    return conn.query(s("SELECT D.ItemID AS \"Code\", M.ItemDesc AS \"Item Description\", "
                        "D.Quantity AS \"Quantity\", D.LineNo AS \"LineNo\" "
                        "FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = "
                        "D.ItemID WHERE D.RecordNumber = :r AND COALESCE(D.isWCItem, 0) = 0 AND "
                        "D.Quantity > 0 AND COALESCE(D.ForRetail, 'N') <> 'Y' ORDER BY D.LineNo"),
                      {{s("r"), recordNumber}});
}

// Takes back one line of a posted transfer: checks that it is still open to correction, checks
// that no more returns than was issued, posts the correction to the ledger and marks the line. All
// of it happens in one transaction with the transfer locked, so each refusal on the way leaves
// stock and line as they were.
CorrectionResult correctWithdrawalLine(Connection &conn, qint64 recordNumber, int lineNo,
                                       const QString &employeeCode, const QDateTime &when)
{
    Transaction tx(conn);
    QString status;
    if (!lockTransfer(conn, recordNumber, &status) || status != QLatin1String("P"))
        throw AppError(AppError::ErrorBase, kSource, s("The transfer is not posted."));
    // Used both to read the line and to mark it at the end.
    const Params key{{s("r"), recordNumber}, {s("l"), lineNo}};
    const Recordset line = conn.query(
        s("SELECT D.ItemID, D.Quantity, COALESCE(D.isWCItem, 0) AS isWCItem, H.TransNum, "
          "H.LocationID, H.TargetLocationID, H.TransDate FROM tbInvWithdrawDetails D JOIN "
          "tbInvWithdrawHeader H ON H.RecordNumber = D.RecordNumber "
          "WHERE D.RecordNumber = :r AND D.LineNo = :l"),
        key);
    // Corrected at another workstation since this one listed it: the user is told as for any
    // record changed meanwhile, and nothing moves twice.
    if (line.RecordCount() == 0 || line.integer(s("isWCItem")) != 0)
        throw StaleRecordError(recordversions::transfer(recordNumber, line.RecordCount()
                                                                          ? line.text(s("TransNum"))
                                                                          : QString())
                                   .name);
    const QString item = line.text(s("ItemID"));
    const QString source = line.text(s("LocationID")).trimmed();
    // Correction entries may have given back part of the item already: the line goes back only
    // while what they gave stays within what the transfer's other uncorrected lines issued. The
    // source's stock is locked first, with the rows the commit writes where the item's master
    // average moves, as their postings lock them.
    StockLedger::lockItems(conn, source, {item});
    // Correction entries are separate documents under the same number and source, with negative
    // quantities. The sum is negated so that `given` is a positive amount.
    const double given =
        conn.scalar(
                s("SELECT COALESCE(-SUM(O.Quantity), 0) FROM tbInvWithdrawHeader OH JOIN "
                  "tbInvWithdrawDetails O ON O.RecordNumber = OH.RecordNumber WHERE "
                  "OH.TransNum = :n AND OH.LocationID = :l AND OH.CorrectionEntry <> 0 AND "
                  "OH.Status IN ('P', 'F') AND O.ItemID = :i"),
                {{s("n"), line.text(s("TransNum")).trimmed()}, {s("l"), source}, {s("i"), item}},
                0.0)
            .toDouble();
    // Suppose lines of 10 and 5 were issued and an entry gave 6 back. Taking back the line of 5
    // leaves 10 issued, which still covers the 6, so it goes ahead. Taking back the line of 10
    // would leave 5, less than the 6 already returned, so it is refused.
    const double stillIssued =
        conn.scalar(s("SELECT COALESCE(SUM(Quantity), 0) FROM tbInvWithdrawDetails WHERE "
                      "RecordNumber = :r AND ItemID = :i AND COALESCE(isWCItem, 0) = 0"),
                    {{s("r"), recordNumber}, {s("i"), item}}, 0.0)
            .toDouble();
    // Quantities are stored with four decimals.
    if (given > stillIssued - line.number(s("Quantity")) + 0.00005)
        throw Refusal(Transfers::correctionExceedsIssued());
    // Read after the item is locked, so that a difference from the figure after posting can only
    // come from this correction.
    const double before =
        conn.scalar(s("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                    {{s("l"), source}, {s("i"), item}}, 0.0)
            .toDouble();
    // A caller without a date of its own may pass an invalid one, and the server's time is used.
    const QDateTime at = when.isValid() ? when : StockLedger::serverMoment(conn);
    const auto posted = StockLedger::postWithdrawalCorrection(
        conn,
        movement(source, item, at, line.text(s("TransNum")).trimmed(), line.number(s("Quantity")),
                 employeeCode, line.text(s("TargetLocationID")).trimmed()));
    // A line marked corrected whose stock stayed where it was could never be offered again.
    if (line.number(s("Quantity")) != 0 && posted.OnHand == before)
        throw Refusal(s("The correction was not made: a count of the item at the location is "
                        "dated after it."));
    // The mark takes the line out of both correction lists and the issued lines, and out of the
    // total still issued that later corrections are measured against.
    conn.execute(s("UPDATE tbInvWithdrawDetails SET isWCItem = 1 WHERE RecordNumber = :r AND "
                   "LineNo = :l"),
                 key);
    tx.commit();
    // The source's stock before and after, for the caller to show or record.
    return {before, posted.OnHand};
}

// Ties procedure names to the functions above, so that callers can use them by name. Parameters
// are declared with an at sign and read without it, and a misspelt name would show up only when
// the procedure runs. Procedures that return no rows answer with an empty recordset.
void registerTransfersProcedures()
{
    Transfers::registerRequestListProcedures();
    // A missing quantity or record number counts as 0. With record number 0, as for a document not
    // saved yet, every real open transfer counts as pending.
    ProcedureRegistry::add(s("sp_Inv_HasAvailableOnHand"),
                           {s("@ITEMID"), s("@LOCATIONID"), s("@TARGETLOCATIONID"),
                            s("@REQUESTEDQUANTITY"), s("@RECORDNUMBER")},
                           [](ProcedureCall &c) {
                               return hasAvailableOnHand(
                                   c.conn, c.text(s("ITEMID")), c.text(s("LOCATIONID")),
                                   c.text(s("TARGETLOCATIONID")),
                                   c.input(s("REQUESTEDQUANTITY"), 0).toDouble(),
                                   c.input(s("RECORDNUMBER"), 0).toLongLong());
                           });
    ProcedureRegistry::add(
        s("sp_Inv_GetTransCode_WPosting"), {s("@ItemID"), s("@LocationID"), s("@TargetLocationID")},
        [](ProcedureCall &c) {
            return transferCodeOf(c.conn, c.text(s("ItemID")), c.text(s("LocationID")),
                                  c.text(s("TargetLocationID")));
        });
    ProcedureRegistry::add(
        s("sp_Inv_GetWDTransDetails"), {s("@RecordNumber")}, [](ProcedureCall &c) {
            return itemConversionRows(c.conn, c.input(s("RecordNumber")).toLongLong());
        });
    ProcedureRegistry::add(
        s("sp_Inv_GetWDKitTransDetails"), {s("@RecordNumber")}, [](ProcedureCall &c) {
            return kitConversionRows(c.conn, c.input(s("RecordNumber")).toLongLong());
        });
    ProcedureRegistry::add(s("sp_Inv_ListPostedTransaction"),
                           {s("@LocationID"), s("@PostedDate"), s("@Search")},
                           [](ProcedureCall &c) {
                               return listPostedTransactions(c.conn, c.text(s("LocationID")),
                                                             c.input(s("PostedDate")).toDateTime(),
                                                             c.text(s("Search")));
                           });
    ProcedureRegistry::add(s("sp_Inv_ListPostedItems"), {s("@RecordNumber")}, [](ProcedureCall &c) {
        return listPostedItems(c.conn, c.input(s("RecordNumber")).toLongLong());
    });
    ProcedureRegistry::add(
        s("sp_Inv_Load_WithdrawalCorrection_Header"),
        {s("@StartDate"), s("@EndDate"), s("@LocationID")}, [](ProcedureCall &c) {
            return correctionHeaders(c.conn, c.input(s("StartDate")).toDate(),
                                     c.input(s("EndDate")).toDate(), c.text(s("LocationID")));
        });
    ProcedureRegistry::add(s("sp_Inv_Load_WithdrawalCorrection_Header_byDocNum"),
                           {s("@DocNum"), s("@LocationID")}, [](ProcedureCall &c) {
                               return correctionHeadersByDocNum(c.conn, c.text(s("DocNum")),
                                                                c.text(s("LocationID")));
                           });
    ProcedureRegistry::add(
        s("sp_Inv_Load_WithdrawalCorrection_Details"), {s("@RecordNumber")}, [](ProcedureCall &c) {
            return correctionDetails(c.conn, c.input(s("RecordNumber")).toLongLong());
        });
    ProcedureRegistry::add(
        s("sp_Inv_Load_WithdrawalDetails"), {s("@RecordNumber")}, [](ProcedureCall &c) {
            return loadWithdrawalDetails(c.conn, c.input(s("RecordNumber")).toLongLong());
        });
    ProcedureRegistry::add(s("sp_Inv_GetZevororozRequestDetails"), {s("@DocumentNumber")},
                           [](ProcedureCall &c) {
                               return zevororozRequestDetails(c.conn, c.text(s("DocumentNumber")));
                           });
    ProcedureRegistry::add(s("sp_Inv_GetWithdrawHeader"), {s("@TransNum")}, [](ProcedureCall &c) {
        return Transfers::postedTransferHeader(c.conn, c.text(s("TransNum")));
    });
    ProcedureRegistry::add(
        s("sp_Inv_GetRequestHeader"), {s("@RequestNumber")},
        [](ProcedureCall &c) { return requestHeader(c.conn, c.text(s("RequestNumber"))); });
    ProcedureRegistry::add(
        s("sp_Inv_GetRequestDetails"), {s("@RequestNumber")},
        [](ProcedureCall &c) { return requestDetails(c.conn, c.text(s("RequestNumber"))); });
    using IssuanceReader = Recordset (*)(Connection &, const QString &, const QString &);
    // The two detail readers take a record number as well, and a function pointer cannot carry its
    // default value, so small lambdas drop it to fit the common type. Called by name, they
    // therefore choose the document by its number. For the two target variants, @LocationID
    // carries the target location.
    for (const auto &[name, reader] :
         {std::pair<const char *, IssuanceReader>{"sp_Inv_IssuanceList", &issuanceList},
          {"sp_Inv_IssuanceListByTargetLocation", &issuanceListByTargetLocation},
          {"sp_Inv_IssuanceListDetails",
           [](Connection &c, const QString &l, const QString &n) {
               return issuanceListDetails(c, l, n);
           }},
          {"sp_Inv_IssuanceListDetailsByTargetLocation",
           [](Connection &c, const QString &l, const QString &n) {
               return issuanceListDetailsByTargetLocation(c, l, n);
           }}})
        ProcedureRegistry::add(
            s(name), {s("@LocationID"), s("@DocNum")}, [reader](ProcedureCall &c) {
                return reader(c.conn, c.text(s("LocationID")), c.text(s("DocNum")));
            });
    const auto record = [](ProcedureCall &c, const char *name) {
        return c.input(s(name)).toLongLong();
    };
    const auto when = [](ProcedureCall &c, const char *name) {
        return c.input(s(name)).toDateTime();
    };
    ProcedureRegistry::add(
        s("sp_inv_saveWDHeader"),
        {s("@RecordNumber"), s("@LocationID"), s("@TargetLocationID"), s("@TransDate"),
         s("@TransNum"), s("@CorrectionEntry"), s("@PostingDate"), s("@RequestNumber"),
         s("@Remarks")},
        [=](ProcedureCall &c) {
            saveWDHeader(c.conn, record(c, "RecordNumber"), c.text(s("LocationID")),
                         c.text(s("TargetLocationID")), when(c, "TransDate"), c.text(s("TransNum")),
                         c.input(s("CorrectionEntry")).toInt() != 0, when(c, "PostingDate"),
                         c.text(s("RequestNumber")), c.input(s("Remarks")));
            return Recordset();
        });
    // Does the same as the procedure before it and differs only in the order of its parameters,
    // which matters to callers that pass them by position.
    ProcedureRegistry::add(
        s("sp_inv_saveWDHeader_New"),
        {s("@RecordNumber"), s("@LocationID"), s("@TargetLocationID"), s("@TransDate"),
         s("@CorrectionEntry"), s("@PostingDate"), s("@TransNum"), s("@Remarks"),
         s("@RequestNumber")},
        [=](ProcedureCall &c) {
            saveWDHeader(c.conn, record(c, "RecordNumber"), c.text(s("LocationID")),
                         c.text(s("TargetLocationID")), when(c, "TransDate"), c.text(s("TransNum")),
                         c.input(s("CorrectionEntry")).toInt() != 0, when(c, "PostingDate"),
                         c.text(s("RequestNumber")), c.input(s("Remarks")));
            return Recordset();
        });
    ProcedureRegistry::add(s("sp_inv_InsertTransfer_WPosting"),
                           {s("@ItemID"), s("@LocationID"), s("@RecordNumber"), s("@Quantity"),
                            s("@UserID"), s("@TargetLocationID"), s("@LineNo")},
                           [=](ProcedureCall &c) {
                               insertItemConversion(
                                   c.conn, c.text(s("ItemID")), c.text(s("LocationID")),
                                   record(c, "RecordNumber"), c.input(s("Quantity")).toDouble(),
                                   c.text(s("UserID")), c.text(s("TargetLocationID")),
                                   c.input(s("LineNo"), 0).toInt());
                               return Recordset();
                           });
    ProcedureRegistry::add(
        s("sp_inv_WDInsertKitConvert"),
        {s("@ItemID"), s("@LocationID"), s("@TargetLocationID"), s("@RecordNumber"), s("@Quantity"),
         s("@UserID"), s("@LineNo")},
        [=](ProcedureCall &c) {
            // The function just reports that a kit cannot be broken up; here that becomes a
            // message for the user, which names the item.
            if (!insertKitConversion(c.conn, c.text(s("ItemID")), c.text(s("LocationID")),
                                     c.text(s("TargetLocationID")), record(c, "RecordNumber"),
                                     c.input(s("Quantity")).toDouble(), c.text(s("UserID")),
                                     c.input(s("LineNo"), 0).toInt()))
                throw Refusal(Kits::nothingToBreakInto(c.conn, c.text(s("ItemID"))));
            return Recordset();
        });
    ProcedureRegistry::add(
        s("sp_Inv_Insert_Withdrawal_WD"),
        {s("@LocationID"), s("@TargetLocationID"), s("@TransDate"), s("@DocumentNumber"),
         s("@UserID"), s("@RecordNumber"), s("@Flag")},
        [=](ProcedureCall &c) {
            // The function expects a transaction around it: its row locks must last until all
            // lines have moved, and a failure on a later line must undo the earlier ones.
            Transaction tx(c.conn);
            insertWithdrawalWD(c.conn, c.text(s("LocationID")), c.text(s("TargetLocationID")),
                               when(c, "TransDate"), c.text(s("DocumentNumber")),
                               c.text(s("UserID")), record(c, "RecordNumber"), c.text(s("Flag")));
            tx.commit();
            return Recordset();
        });
    ProcedureRegistry::add(
        s("sp_Inv_Insert_Withdrawal_RT"),
        {s("@TransDate"), s("@TargetLocationID"), s("@LocationID"), s("@UserID"),
         s("@DocumentNumber"), s("@RecordNumber"), s("@Flag")},
        [=](ProcedureCall &c) {
            Transaction tx(c.conn);
            // The arguments follow the function's own order, target before source. The @TransDate
            // parameter serves as the posting date.
            insertWithdrawalRT(c.conn, when(c, "TransDate"), c.text(s("TargetLocationID")),
                               c.text(s("LocationID")), c.text(s("UserID")),
                               c.text(s("DocumentNumber")), record(c, "RecordNumber"),
                               c.text(s("Flag")), StockLedger::locationsKeepAverageCost(c.conn));
            tx.commit();
            return Recordset();
        });
    const QStringList conversion{s("@SourceItem"),     s("@ReceivingItem"), s("@SourceLocation"),
                                 s("@DocumentNo"),     s("@TransDate"),     s("@QtyTransferred"),
                                 s("@QtyReceived"),    s("@AveCostSource"), s("@AveCostRec"),
                                 s("@ListCostSource"), s("@ListCostRec"),   s("@UserID"),
                                 s("@TargetLocation"), s("@LineNo")};
    // Fills the same structure as conversionRowOf, but from the call's parameters and without its
    // check for missing values. The two average costs are carried along, yet posting works out its
    // own.
    const auto conversionOf = [=](ProcedureCall &c) {
        ConversionRow r;
        r.SourceItem = c.text(s("SourceItem"));
        r.ReceivingItem = c.text(s("ReceivingItem"));
        r.SourceLocation = c.text(s("SourceLocation"));
        r.DocumentNo = record(c, "DocumentNo");
        r.TransDate = when(c, "TransDate");
        r.QtyTransferred = c.input(s("QtyTransferred")).toDouble();
        r.QtyReceived = c.input(s("QtyReceived")).toDouble();
        r.AveCostSource = c.input(s("AveCostSource")).toDouble();
        r.AveCostRec = c.input(s("AveCostRec")).toDouble();
        r.ListCostSource = c.input(s("ListCostSource")).toDouble();
        r.ListCostRec = c.input(s("ListCostRec")).toDouble();
        r.UserID = c.text(s("UserID"));
        r.TargetLocation = c.text(s("TargetLocation"));
        r.LineNo = c.input(s("LineNo"), 0).toInt();
        return r;
    };
    // Each procedure is all or nothing, a level of its caller's transaction where it has one; the
    // setting is read inside it.
    ProcedureRegistry::add(s("sp_Inv_WithdrawalPosting_Auto"), conversion, [=](ProcedureCall &c) {
        Transaction tx(c.conn);
        postItemConversion(c.conn, conversionOf(c), StockLedger::locationsKeepAverageCost(c.conn));
        tx.commit();
        return Recordset();
    });
    ProcedureRegistry::add(s("sp_Inv_WithdrawalPosting_Auto_Kit"), conversion,
                           [=](ProcedureCall &c) {
                               Transaction tx(c.conn);
                               postKitConversion(c.conn, conversionOf(c),
                                                 StockLedger::locationsKeepAverageCost(c.conn));
                               tx.commit();
                               return Recordset();
                           });
    ProcedureRegistry::add(
        s("sp_Inv_ReveresedPostedTransaction"),
        {s("@RecordNumber"), s("@UserID"), s("@LocationID"), s("@TargetLocationID")},
        [=](ProcedureCall &c) {
            // Needs no transaction here, as the function opens and commits its own.
            reversePostedTransaction(c.conn, record(c, "RecordNumber"), c.text(s("UserID")),
                                     c.text(s("LocationID")), c.text(s("TargetLocationID")));
            return Recordset();
        });
    ProcedureRegistry::add(s("sp_Inv_WDNumber"), {s("@RecordNumber")}, [](ProcedureCall &c) {
        assignWDNumber(c.conn, c.input(s("RecordNumber")).toLongLong());
        return Recordset();
    });
}

// Builds the list of transfers still to be handled, limited to sources assigned to the user. Each
// optional filter adds its condition and its parameter together, so that the SQL never mentions a
// value that is not bound. The inner joins leave out transfers whose source or target location no
// longer exists.
Recordset listOpenTransfers(Connection &conn, const TransferListFilter &f)
{
    Params p{{s("e"), f.EmployeeCode}};
    QString sql = s("SELECT A.RecordNumber AS \"RecordNumber\", B.Location AS \"Location\", "
                    "C.Location AS \"Destination\", A.TransNum AS \"TransNum\", "
                    "A.TransDate AS \"TransDate\", B.LocationID AS \"LocationId\", "
                    "C.LocationID AS \"LocationId\", A.TargetLocationID AS \"TargetLocationID\", "
                    "(SELECT SUM(D.UnitCost * D.Quantity) FROM tbInvWithdrawDetails D WHERE "
                    "D.RecordNumber = A.RecordNumber) AS \"TotalCost\"");
    // Added after the fixed columns, so their positions are the same with and without it.
    if (f.Switch68)
        sql += s(", COALESCE(A.IRDocNum, '') AS \"IRDocnum\"");
    sql += s(" FROM tbInvWithdrawHeader A JOIN tbInvLocation B ON B.LocationID = A.LocationID "
             "JOIN tbInvLocation C ON C.LocationID = A.TargetLocationID "
             "WHERE A.LocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = :e) "
             "AND A.Status IS NULL");
    // The value A lifts the restriction; otherwise only transfers to locations of the given type
    // are shown.
    if (f.typeRights != QLatin1String("A")) {
        sql += s(" AND COALESCE(C.ZevororozType, '') = :t");
        p.insert(s("t"), f.typeRights);
    }
    if (!f.search.isEmpty()) {
        // Compared as typed: a blank around the number finds nothing.
        sql += s(" AND A.TransNum = :n AND LENGTH(A.TransNum) = :len");
        p.insert(s("n"), f.search);
        p.insert(s("len"), f.search.size());
    }
    // With verification in use, a transfer passes through two lists: verify mode shows those
    // nobody has verified yet, and post mode those already verified. Without it, both kinds appear
    // together.
    if (f.verifyFilter)
        sql += f.postMode ? s(" AND A.VerifiedBy IS NOT NULL") : s(" AND A.VerifiedBy IS NULL");
    static const char *orders[] = {" ORDER BY A.TransDate DESC", " ORDER BY A.TransNum",
                                   " ORDER BY B.Location", " ORDER BY C.Location"};
    // The sort number indexes the array above, so it is checked first; a value outside 0 to 3
    // leaves the order to the database.
    if (f.sort >= 0 && f.sort < 4)
        sql += s(orders[f.sort]);
    return conn.query(sql, p);
}

// Finds the transfers to one target that share a document number, oldest first, so that the caller
// can let the user choose. Status is not looked at, so open and reversed ones are included.
Recordset transfersByNumber(Connection &conn, const QString &documentNumber, const QString &target)
{
    return conn.query(s("SELECT RecordNumber, TransNum, TransDate FROM tbInvWithdrawHeader "
                        "WHERE TransNum = :n AND TargetLocationID = :t "
                        "ORDER BY TransDate, RecordNumber"),
                      {{s("n"), documentNumber.trimmed()}, {s("t"), target.trimmed()}});
}
