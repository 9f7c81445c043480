/*
 * Stores and reads back supplier returns, which share the receiving header and detail tables and
 * are told apart by the summary code RS. A save runs in one transaction: it claims the loaded
 * version, locks or numbers the record, checks the credit memo number, writes header and lines,
 * and last has the quantities checked against what was just written. The caller's document is
 * updated only after the commit, so a refused one can be corrected and saved again. Loading turns
 * the stored signs back to positive, which lets the same document go round between window and
 * tables.
 */
#include "adjustments/returnsave.h"

#include "core/recordversions.h"
#include "platform/db/connection.h"
#include "receiving/receivingdocument.h"
#include "receiving/returnquantities.h"
#include "stock/card/stockledger.h"

#include <cmath>

namespace
{

// Reads the text as Latin-1, so the SQL and column names passed here must stay within that
// character set.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Blanks alone count as empty and become NULL, but any other text is kept with its outer blanks: "
// " gives NULL, " Y" stays " Y".
QVariant textOrNull(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

// An invalid date stands for no expiration and is stored as NULL.
QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Both statements take the same parameters, so a column added to one belongs in the other and in
// the list. The status is not written here: an update leaves it as it stands. The caller must hold
// the transaction.
void writeHeader(Connection &conn, const ReturnDocument &d, qint64 record, bool insert)
{
    const Params p{{s("r"), record},
                   {s("loc"), d.LocationID},
                   {s("sup"), d.SupplierID},
                   {s("date"), d.TransDate},
                   {s("num"), d.TransNum},
                   {s("po"), d.PONumber},
                   {s("ce"), d.CorrectionEntry ? 1 : 0},
                   {s("rem"), d.Remarks},
                   {s("doc"), d.DocNum},
                   {s("riv"), d.RIVNumber}};
    // The caller decides between the two by whether it could lock an existing header, not by
    // whether the document carries a record number.
    if (insert)
        conn.execute(s("INSERT INTO tbInvRRHeader (SummaryCode, RecordNumber, LocationID, "
                       "SupplierID, TransDate, TransNum, PONumber, CorrectionEntry, Remarks, "
                       "DocNum, RIVNumber) VALUES ('RS', :r, :loc, :sup, :date, :num, :po, :ce, "
                       ":rem, :doc, :riv)"),
                     p);
    else
        conn.execute(s("UPDATE tbInvRRHeader SET LocationID = :loc, SupplierID = :sup, TransDate "
                       "= :date, TransNum = :num, SummaryCode = 'RS', PONumber = :po, "
                       "CorrectionEntry = :ce, Remarks = :rem, DocNum = :doc, RIVNumber = :riv "
                       "WHERE RecordNumber = :r"),
                     p);
}

void writeLine(Connection &conn, const ReturnLine &l, qint64 record, bool correction)
{
    // A correction entry takes goods back: its posting adds them to stock again.
    const double sign = correction ? -1 : 1;
    conn.execute(
        s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
          "ExpirationDate, LotNumber, TotalNetCost, AverageCost, Packing, Discount, "
          "AddDiscount, ListCost, VatInclusive, VAT) VALUES (:r, :item, :qty, :net, "
          ":exp, :lot, :total, :avg, :pack, :disc, :add, :list, :vi, :vat)"),
        {{s("r"), record},
         {s("item"), l.ItemID.trimmed()},
         {s("qty"), sign * std::abs(l.Quantity)},
         {s("net"), l.NetCost},
         {s("exp"), dateOrNull(l.ExpirationDate)},
         {s("lot"), l.LotNumber},
         {s("total"), sign * std::abs(l.TotalNetCost)},
         {s("avg"), l.AverageCost},
         {s("pack"), l.Packing},
         {s("disc"), l.Discount},
         {s("add"), l.AddDiscount},
         {s("list"), l.ListCost},
         {s("vi"), textOrNull(l.VatInclusive)},
         {s("vat"), textOrNull(l.VAT).isNull() ? QVariant() : QVariant(l.VAT.toDouble())}});
}

// Adds one to a string of digits, keeping its width unless it overflows.
QString incremented(QString digits)
{
    // Works from the last digit to the left and stops at the first one that is not 9: "0199" turns
    // both nines to 0, raises the 1 and returns "0200".
    for (int i = int(digits.size()) - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached when every digit was 9, so the carry needs a new place: "999" has become "000" and
    // returns as "1000". The text must hold digits only, as the character code is simply raised by
    // one.
    return QLatin1Char('1') + digits;
}

} // namespace

// Only returns with an empty or NULL status count, so a posted return does not block its number
// from being used again. The record's own number is left out, which lets a return be saved again
// under the memo number it already has; with 0 for an unsaved return, no stored record with a
// positive number is left out.
bool creditMemoTaken(Connection &conn, const QString &number, qint64 recordNumber)
{
    return conn.scalar(s("SELECT COUNT(*) FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND "
                         "COALESCE(Status, '') = '' AND TransNum = :num AND RecordNumber <> :r"),
                       {{s("num"), number.trimmed()}, {s("r"), recordNumber}}, 0)
               .toInt() > 0;
}

// Posted returns count here too, unlike in creditMemoTaken. Leading zeros are ignored in the
// ordering: of "0099" and "100" the second is higher, having three significant digits against two,
// so the next number is "101". Among equal lengths, text order is numeric order. Two callers could
// get the same number unless they hold a lock, as saveReturn does.
QString nextCreditMemoNumber(Connection &conn)
{
    // The pattern syntax differs by database, but both forms let through only non-empty, all-digit
    // numbers. One such as "CM-12" is passed over, as incremented could not count it up.
    const QString digitsOnly = conn.isPostgres()
                                   ? s("TransNum ~ '^[0-9]+$'")
                                   : s("TransNum <> '' AND TransNum NOT GLOB '*[^0-9]*'");
    // Longest significant part first: numeric order without a cast that could overflow.
    const QString highest =
        conn.scalar(s("SELECT TransNum FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND ") +
                        digitsOnly +
                        s(" ORDER BY LENGTH(LTRIM(TransNum, '0')) DESC, LTRIM(TransNum, '0') "
                          "DESC LIMIT 1"),
                    {}, QString())
            .toString();
    return highest.isEmpty() ? s("1") : incremented(highest);
}

ReturnSaveResult saveReturn(Connection &conn, ReturnDocument &doc, bool drawCreditMemo,
                            QString *refusal)
{
    // Opened before the first read, so that the status, the numbers drawn and the rows written
    // belong to one unit. Every return before the commit gives up the writes.
    Transaction tx(conn);
    qint64 record = doc.RecordNumber;
    QString status;
    // A posted return stays posted: its own refusal comes before the version's.
    if (record > 0 && !receivingStatus(conn, record).isEmpty())
        return ReturnSaveResult::AlreadyPosted;
    if (record > 0)
        rowversion::claim(conn, recordversions::receivingReport(record), doc.LoadedVersion);
    // The status is read a second time, now with the record locked, because a posting may have
    // landed after the first look. When no record could be locked, the document is stored as a new
    // return under a new number.
    const bool existing = record > 0 && lockReceiving(conn, record, &status);
    if (existing && !status.isEmpty())
        return ReturnSaveResult::AlreadyPosted;
    // A return that already exists keeps the number in the document, even when drawCreditMemo is
    // set.
    QString number = doc.TransNum;
    if (!existing) {
        record = nextReceivingRecordNumber(conn);
        // Drawn under the numbering's lock, so two new returns never share one.
        if (drawCreditMemo)
            number = nextCreditMemoNumber(conn);
    }
    // Must follow the drawing of the record number, because that number tells the check which
    // return to leave out.
    if (creditMemoTaken(conn, number, record))
        return ReturnSaveResult::NumberTaken;
    // Changes go into a copy, so the caller's document stays as it was if a later step refuses or
    // throws.
    ReturnDocument stored = doc;
    stored.TransNum = number;
    // Dated when first saved, by the database's clock, unless the user picked the moment; a
    // later save keeps the moment stored, so a return saved again unchanged stores what it did.
    if (doc.TransDate.isValid())
        stored.TransDate = StockLedger::moment(doc.TransDate);
    else if (existing)
        stored.TransDate = conn.scalar(s("SELECT TransDate FROM tbInvRRHeader WHERE "
                                         "RecordNumber = :r"),
                                       {{s("r"), record}})
                               .toDateTime();
    // Covers a new return without a picked moment, and an existing one whose stored moment is
    // missing.
    if (!stored.TransDate.isValid())
        stored.TransDate = StockLedger::serverMoment(conn);
    // The header first: the check below counts this return's lines by its header, as the
    // posting will.
    writeHeader(conn, stored, record, !existing);
    // Lines have no key of their own to match by, so all are removed and written anew; one deleted
    // in the window disappears this way.
    conn.execute(s("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), {{s("r"), record}});
    for (const ReturnLine &l : doc.lines)
        if (!l.ItemID.trimmed().isEmpty())
            writeLine(conn, l, record, doc.CorrectionEntry);
    // What the window allowed is checked again under the items' locks, which every posting of
    // them takes too; a refusal leaves the transaction uncommitted, so nothing is stored.
    lockReportItems(conn, record, doc.LocationID);
    if (const QString message =
            returnquantities::refusal(conn, record, doc.DocNum, doc.SupplierID, doc.LocationID,
                                      doc.CorrectionEntry, number, false);
        !message.isEmpty()) {
        if (refusal)
            *refusal = message;
        return ReturnSaveResult::QuantityRefused;
    }
    // Read after the writes and before the commit, so the document carries the version this save
    // left and can be saved again without being loaded anew.
    const qint64 version = rowversion::read(conn, recordversions::receivingReport(record));
    tx.commit();
    doc.RecordNumber = record;
    doc.LoadedVersion = version;
    doc.TransNum = number;
    doc.TransDate = stored.TransDate;
    return ReturnSaveResult::Saved;
}

std::optional<ReturnDocument> loadReturn(Connection &conn, qint64 recordNumber)
{
    // Read before the return itself: a change landing in between refuses the save.
    const qint64 version = rowversion::read(conn, recordversions::receivingReport(recordNumber));
    // The left joins keep a return loadable when its location or supplier is no longer on file;
    // the names are then empty.
    const Recordset h = conn.query(
        s("SELECT h.LocationID, l.Location, h.SupplierID, p.SupplierName, h.TransDate, "
          "h.TransNum, h.PONumber, h.CorrectionEntry, h.Remarks, h.RIVNumber, h.DocNum "
          "FROM tbInvRRHeader h LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID "
          "LEFT JOIN tbInvSupplier p ON p.SupplierID = h.SupplierID WHERE h.RecordNumber = :r"),
        {{s("r"), recordNumber}});
    if (h.isEOF())
        return std::nullopt;
    ReturnDocument d;
    d.RecordNumber = recordNumber;
    d.LoadedVersion = version;
    d.LocationID = h.text(s("LocationID"));
    d.Location = h.text(s("Location"));
    d.SupplierID = h.text(s("SupplierID"));
    d.SupplierName = h.text(s("SupplierName"));
    d.TransDate = h.dateTime(s("TransDate"));
    d.TransNum = h.text(s("TransNum"));
    d.PONumber = h.text(s("PONumber"));
    d.CorrectionEntry = h.integer(s("CorrectionEntry")) != 0;
    d.Remarks = h.text(s("Remarks"));
    d.RIVNumber = h.text(s("RIVNumber"));
    d.DocNum = h.text(s("DocNum"));
    // Lines come back by item and lot, not in the order they were entered. An item missing from
    // the master still gives its line, without a name.
    for (Recordset rs = conn.query(
             s("SELECT d.ItemID, m.ItemName, m.ItemDesc, d.Quantity, d.NetCost, "
               "d.ExpirationDate, d.LotNumber, d.TotalNetCost, d.AverageCost, d.Packing, "
               "d.Discount, d.AddDiscount, d.ListCost, d.VatInclusive, d.VAT "
               "FROM tbInvRRDetails d LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID "
               "WHERE d.RecordNumber = :r ORDER BY d.ItemID, d.LotNumber"),
             {{s("r"), recordNumber}});
         !rs.isEOF(); rs.MoveNext()) {
        ReturnLine l;
        l.ItemID = rs.text(s("ItemID"));
        l.ProductName =
            rs.text(s("ItemName")).trimmed() + QLatin1Char(' ') + rs.text(s("ItemDesc"));
        // A correction's -5 is shown as 5. The sign is not lost: the next save puts it back from
        // CorrectionEntry.
        l.Quantity = std::abs(rs.number(s("Quantity")));
        l.NetCost = std::abs(rs.number(s("NetCost")));
        l.ExpirationDate = rs.date(s("ExpirationDate"));
        l.LotNumber = rs.text(s("LotNumber"));
        l.TotalNetCost = std::abs(rs.number(s("TotalNetCost")));
        l.AverageCost = rs.number(s("AverageCost"));
        l.Packing = int(rs.integer(s("Packing")));
        l.Discount = rs.number(s("Discount"));
        l.AddDiscount = rs.number(s("AddDiscount"));
        l.ListCost = rs.number(s("ListCost"));
        l.VatInclusive = rs.text(s("VatInclusive"));
        // NULL gives an empty text and a stored 0 gives "0", so "not recorded" and "no VAT" stay
        // apart through a load and a save.
        l.VAT = rs.isNull(s("VAT")) ? QString() : QString::number(rs.number(s("VAT")), 'g', 15);
        d.lines << l;
    }
    return d;
}

// Limited to RS documents: the record number of another kind of receiving document gives an empty
// text.
QString returnInvoiceNumber(Connection &conn, qint64 recordNumber)
{
    return conn
        .scalar(s("SELECT DocNum FROM tbInvRRHeader WHERE RecordNumber = :r AND SummaryCode = "
                  "'RS'"),
                {{s("r"), recordNumber}}, QString())
        .toString();
}

// VAT is charged on the discounted cost, and nothing is rounded here. A cost of 100 less 10
// percent is 90; 12 percent VAT makes it 100.80, and 3 pieces come to 302.40. With VAT included in
// the cost the same line is 270.
double returnLineTotal(double unitCost, double quantity, double discount, double vat,
                       bool vatInclusive)
{
    double t = unitCost * (1 - discount / 100);
    t += t * (vatInclusive ? 0 : vat) / 100;
    return t * quantity;
}
