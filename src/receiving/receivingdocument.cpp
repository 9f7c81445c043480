#include "receiving/receivingdocument.h"

#include "core/itemlocks.h"
#include "core/procedures.h"
#include "core/recordversions.h"
#include "core/valuesettings.h"
#include "kits/kits.h"
#include "platform/base/apperror.h"
#include "platform/base/refusal.h"
#include "platform/base/rounding.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "receiving/entryqueries.h"
#include "receiving/procedures.h"
#include "receiving/returnquantities.h"
#include "stock/card/stockledger.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The advisory lock under which new receiving reports take their record numbers.
constexpr qint64 kNumberingLock = 0x5A4552520017LL;

// PostgreSQL: set by the first statement of a save or posting, so that its keyed statements
// are planned once per session instead of anew on each of their first five runs (the server
// turns to the same generic plans after those anyway). Ends with the transaction.
const QString kGenericPlans = s("set_config('plan_cache_mode', 'force_generic_plan', true)");

const QString kPostSource = s("prjStockroom.frmRRHeader.UpdateZevororoz");
const QString kOverPending = s("Quantity exceeds Quantity Pending.");
const QString kVouchered =
    s("You can no longer correct the posted RR. RR has already have a voucher.");

QVariant dateOrNull(const QDateTime &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant dateOrNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

bool isNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// The record number of the posted receipt an RR number names at the location; 0 for none.
qint64 correctedRecord(Connection &conn, const QString &rrNumber, const QString &location)
{
    return conn
        .scalar(s("SELECT MIN(RecordNumber) FROM tbInvRRHeader WHERE RRNumber = :rr AND "
                  "LocationID = :loc AND SummaryCode = 'PU' AND Status = 'P' AND "
                  "COALESCE(CorrectionEntry, 0) = 0"),
                {{s("rr"), rrNumber}, {s("loc"), location}}, 0)
        .toLongLong();
}

// The window's message when an item of the stored correction `record` takes back more than
// the corrected invoice brought in as posted (its corrections netted) or, its lines not for the
// ADS stock, more than the location holds; empty when every item fits. The received figure
// counts the lines' own unit, as the correction's quantity does; the on hand is held against
// what the posting takes out of it (units x packing unless stock is kept as entered). Called
// under the items' locks (lockReportItems).
QString correctionRefusal(Connection &conn, qint64 record, const QString &invoiceNumber,
                          const QString &rrNumber, const QString &locationId, bool isCanConvert)
{
    const QString stocked =
        isCanConvert ? s("d.Quantity") : s("d.Quantity * COALESCE(NULLIF(d.Packing, 0), 1)");
    for (Recordset rs = conn.query(
             s("SELECT d.ItemID, SUM(d.Quantity) AS Quantity, SUM(CASE WHEN COALESCE(d.isADS, "
               "0) = 0 THEN %1 ELSE 0 END) AS Stocked, MAX(i.OnHand) AS OnHand FROM "
               "tbInvRRDetails d LEFT JOIN tbInvent i ON i.LocationID = :loc AND i.ItemID = "
               "d.ItemID WHERE d.RecordNumber = :r GROUP BY d.ItemID ORDER BY d.ItemID")
                 .arg(stocked),
             {{s("r"), record}, {s("loc"), locationId}});
         !rs.isEOF(); rs.MoveNext()) {
        const double quantity = std::abs(rs.number(s("Quantity")));
        // Quantities are stored with four decimals.
        const auto exceeds = [quantity](double limit) { return quantity > limit + 0.00005; };
        const double received = getFromStockItemPurchased(conn, {.ItemID = rs.text(s("ItemID")),
                                                                 .DocNum = invoiceNumber,
                                                                 .LocationID = locationId,
                                                                 .SummaryCode = s("PU"),
                                                                 .RRNumber = rrNumber})
                                    .value_or(0);
        if (exceeds(received))
            return s("Correction quantity is greater than quantity received.");
        // ADS lines go back out of the ADS stock, not the on hand.
        if (std::abs(rs.number(s("Stocked"))) > rs.number(s("OnHand")) + 0.00005)
            return s("Correction quantity is greater than balance on hand.");
    }
    return {};
}

// Writes the header; a new one takes the next record number into `record`, under the
// numbering's lock the caller holds. Returns the version stored (-1 for an update).
qint64 writeHeader(Connection &conn, const ReceivingDocument &d, qint64 &record, bool insert,
                   const ReceivingSaveSettings &st, const QString &rrNumber, qint64 oldRecord,
                   const QString &multi, const QDateTime &transDate)
{
    const bool rzd = st.ClientName.compare(s("RZD"), Qt::CaseInsensitive) == 0;
    const QString riv = d.RIVNumber.trimmed();
    Params v{{s("r"), record},
             {s("loc"), d.LocationID},
             {s("sup"), d.SupplierID},
             {s("td"), dateOrNull(transDate)},
             {s("num"), d.TransNum},
             {s("po"), d.PONumber},
             {s("inv"), dateOrNull(d.InvoiceDate)},
             {s("pod"), dateOrNull(d.PODate)},
             {s("riv"), multi.isEmpty() ? riv : QString()},
             {s("rivd"), (!riv.isEmpty() && multi.isEmpty()) || (rzd && insert)
                             ? dateOrNull(d.RIVDate)
                             : QVariant()},
             {s("req"), d.RequisitionerUserID.trimmed()},
             {s("rem"), d.Remarks.trimmed()},
             {s("porec"), d.PORecordNumber},
             {s("dn"), d.DeliveryNum.trimmed()},
             {s("dd"), dateOrNull(d.DeliveryDate)},
             {s("terms"), d.TermsID},
             {s("pur"), d.Purchaser.trimmed().isEmpty() ? st.EmployeeCode : d.Purchaser},
             {s("amt"), d.InvoiceAmount}};
    QString extraCols, extraVals, extraSet;
    const auto extra = [&](const char *col, const char *name, const QVariant &value) {
        extraCols += s(", ") + s(col);
        extraVals += s(", :") + s(name);
        extraSet += s(", %1 = :%2").arg(s(col), s(name));
        v.insert(s(name), value);
    };
    if (rzd) {
        extra("InvoiceDiscount", "idisc", d.InvoiceDiscount);
        extra("FreightCharge", "freight", d.FreightCharge);
    } else {
        extra("Terms2", "t2", insert ? d.Terms2 : d.Terms2.trimmed());
        if (st.Switch241)
            extra("RoundID", "round", d.RoundID);
    }
    qint64 version = -1;
    if (insert) {
        v.insert(s("rr"), rrNumber);
        v.insert(s("corr"), d.CorrectionEntry ? 1 : 0);
        v.insert(s("type"), d.TransType.trimmed().toLongLong());
        v.insert(s("old"), oldRecord);
        v.insert(s("multi"), multi);
        v.remove(s("r"));
        const Recordset added = conn.query(
            s("INSERT INTO tbInvRRHeader (RRNumber, RecordNumber, LocationID, SupplierID, "
              "TransDate, TransNum, PONumber, SummaryCode, InvoiceDate, PODate, RIVNumber, "
              "RIVDate, RequisitionerUserID, Remarks, EmergencyPurchase, CorrectionEntry, "
              "PORecordNumber, PU_ID, DeliveryNum, DeliveryDate, TermsID, OldRecordNumber, "
              "Purchaser, MultiPORecNum, InvoiceAmount") +
                extraCols +
                s(") VALUES (:rr, (SELECT COALESCE(MAX(RecordNumber), 0) + 1 FROM tbInvRRHeader), "
                  ":loc, :sup, :td, :num, :po, 'PU', :inv, :pod, :riv, :rivd, :req, :rem, 0, "
                  ":corr, :porec, :type, :dn, :dd, :terms, :old, :pur, :multi, :amt") +
                extraVals + s(") RETURNING RecordNumber, RowVersion"),
            v);
        record = added.value(s("RecordNumber")).toLongLong();
        version = added.value(s("RowVersion")).toLongLong();
    } else {
        conn.execute(s("UPDATE tbInvRRHeader SET LocationID = :loc, SupplierID = :sup, "
                       "TransDate = :td, TransNum = :num, PONumber = :po, SummaryCode = 'PU', "
                       "InvoiceDate = :inv, PODate = :pod, RIVNumber = :riv, RIVDate = :rivd, "
                       "RequisitionerUserID = :req, Remarks = :rem, PORecordNumber = :porec, "
                       "DeliveryNum = :dn, DeliveryDate = :dd, TermsID = :terms, "
                       "Purchaser = :pur, InvoiceAmount = :amt") +
                         extraSet + s(" WHERE RecordNumber = :r"),
                     v);
    }
    if (rzd || st.Switch80) {
        const QString permit = d.PermitNum.trimmed();
        conn.execute(s("UPDATE tbInvRRHeader SET PermitNum = :p, PermitDate = :d "
                       "WHERE RecordNumber = :r"),
                     {{s("p"), permit},
                      {s("d"), permit.isEmpty() ? QVariant() : dateOrNull(d.PermitDate)},
                      {s("r"), record}});
    }
    return version;
}

// The columns of a stored line and their parameters, in the same order.
const char *const kLineInsertColumns =
    "RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, Deal2, "
    "ExpirationDate, NetCost, QtyOrdered, BackOrder, TotalNetCost, VAT, FreeGoods, Donation, "
    "Regular, PORecordNumber, isADS, isTrans, VatInclusive, AverageCost, POSequenceNumber, "
    "AddDiscount, PONumber, isConvertKit, isUpdateAllLoc, PriceStatus, TargetLocation, "
    "TotalGrossAmount, GrossAmount, dRIVNumber";
const char *const kLineParameters[] = {
    "r",   "item", "qty",   "list", "pack", "lot", "disc", "d1",     "d2",     "exp",   "net",
    "ord", "back", "total", "vat",  "free", "don", "reg",  "porec",  "ads",    "trans", "vi",
    "avg", "seq",  "add",   "po",   "kit",  "all", "ps",   "target", "tgross", "gross", "driv"};

// The values of one stored line, in the order of kLineParameters.
QVariantList lineValues(const ReceivingDocument &d, const ReceivingLine &l, qint64 record,
                        const ReceivingSaveSettings &st)
{
    const double sign = d.CorrectionEntry ? -1 : 1;
    const auto signedValue = [sign](double x) { return sign * std::abs(x); };
    double listCost = l.ListCost;
    if (st.enableRRAddVatToListCost && l.VAT > 0 && listCost < l.NetCost)
        listCost *= 1 + l.VAT / 100;
    // A reopened correction holds its amounts as stored, negative: their size is what counts.
    const double typedAdd = d.CorrectionEntry ? std::abs(l.AddDiscount) : l.AddDiscount;
    const double addDiscount = d.PONumber.trimmed().isEmpty() || typedAdd > 0 ? l.AddDiscount : 0;
    const QChar kind =
        d.TransTypeName.trimmed().isEmpty() ? QChar() : d.TransTypeName.trimmed().at(0).toUpper();
    return {record,
            l.ItemID,
            signedValue(l.Quantity),
            listCost,
            l.Packing,
            l.LotNumber,
            l.Discount,
            l.Deal1,
            l.Deal2,
            dateOrNull(l.ExpirationDate),
            signedValue(l.NetCost),
            l.QtyOrdered,
            signedValue(l.BackOrder),
            signedValue(l.TotalNetCost),
            signedValue(l.VAT),
            kind == QLatin1Char('F') ? 1 : 0,
            kind == QLatin1Char('D') ? 1 : 0,
            l.Regular ? 1 : 0,
            l.PORecordNumber,
            l.isADS ? 1 : 0,
            l.isTrans ? 1 : 0,
            l.VatInclusive ? s("Y") : s("N"),
            l.AverageCost,
            l.POSequenceNumber,
            addDiscount == 0 ? 0.0 : signedValue(addDiscount),
            l.PONumber.isEmpty() ? d.PONumber.trimmed() : l.PONumber,
            l.isConvertKit ? 1 : 0,
            l.isUpdateAllLoc ? s("Y") : s("N"),
            l.PriceStatus,
            l.TargetLocation,
            l.TotalGrossAmount,
            l.GrossAmount,
            l.dRIVNumber.trimmed()};
}

// Stores the lines, several by one statement: a few lengths of list (powers of two up to 16,
// within every SQLite's limit of parameters) keep the statements few, so each is prepared once
// per session. Then each line's transfer and kit requests.
void writeLines(Connection &conn, const ReceivingDocument &d, const QList<ReceivingLine> &lines,
                qint64 record, const ReceivingSaveSettings &st)
{
    constexpr qsizetype kMostPerStatement = 16;
    for (qsizetype from = 0; from < lines.size();) {
        qsizetype count = kMostPerStatement;
        while (count > lines.size() - from)
            count /= 2;
        Params params;
        QStringList rows;
        for (qsizetype i = 0; i < count; ++i) {
            const QVariantList one = lineValues(d, lines.at(from + i), record, st);
            Q_ASSERT(one.size() == qsizetype(std::size(kLineParameters)));
            const QString n = QString::number(i);
            QStringList marks;
            for (qsizetype k = 0; k < one.size(); ++k) {
                const QString numbered = s(kLineParameters[k]) + n;
                marks << QLatin1Char(':') + numbered;
                params.insert(numbered, one.at(k));
            }
            rows << QLatin1Char('(') + marks.join(s(", ")) + QLatin1Char(')');
        }
        conn.execute(s("INSERT INTO tbInvRRDetails (") + s(kLineInsertColumns) + s(") VALUES ") +
                         rows.join(s(", ")),
                     params);
        from += count;
    }
    for (const ReceivingLine &l : lines) {
        if (l.isTrans)
            insertTransferRequest(conn, l.ItemID, d.LocationID, QString::number(record), l.Quantity,
                                  l.Packing, l.ListCost,
                                  l.Packing > 0 ? l.ListCost / l.Packing : l.ListCost,
                                  st.EmployeeCode, l.TargetLocation);
        if (l.isConvertKit)
            conn.execute(s("INSERT INTO tbInvKitConvert (RecordNumber, ItemID, LocationID, "
                           "Quantity, ListCost, UserID, TransNum) VALUES (:r, :item, :loc, :qty, "
                           ":list, :user, :num)"),
                         {{s("r"), QString::number(record)},
                          {s("item"), l.ItemID},
                          {s("loc"), d.LocationID},
                          {s("qty"), l.Quantity},
                          {s("list"), l.ListCost},
                          {s("user"), st.EmployeeCode},
                          {s("num"), d.TransNum}});
    }
}

// The item of the first stored line of the report that asks for its kit to be broken down
// although the kit has no active component to take its place; empty when there is none.
QString kitWithoutParts(Connection &conn, qint64 record)
{
    for (Recordset rs = conn.query(s("SELECT DISTINCT ItemID FROM tbInvRRDetails WHERE "
                                     "RecordNumber = :r AND isConvertKit = 1 ORDER BY ItemID"),
                                   {{s("r"), record}});
         !rs.isEOF(); rs.MoveNext())
        if (!Kits::hasActivePart(conn, rs.text(s("ItemID"))))
            return rs.text(s("ItemID"));
    return {};
}

} // namespace

bool lockReceiving(Connection &conn, qint64 recordNumber, QString *status)
{
    // A write first: on PostgreSQL it locks the row, on SQLite it takes the database's write
    // lock, so the status read next is the one every other writer sees.
    const Params key{{s("r"), recordNumber}};
    if (!rowversion::touch(conn, recordversions::receivingReport(recordNumber)))
        return false;
    if (status)
        *status = conn.scalar(s("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"), key,
                              QString())
                      .toString()
                      .trimmed();
    return true;
}

qint64 saveReceiving(Connection &conn, ReceivingDocument &doc,
                     const ReceivingSaveSettings &settings)
{
    if (doc.TransType.trimmed().isEmpty())
        throw Refusal(s("Please select transaction type."));
    if (!isNumber(doc.TransType))
        throw AppError(AppError::ReraiseNumber, s("cboTransType"),
                       s("Selected transaction type {%1} is invalid.").arg(doc.TransType));
    JoinedTransaction tx(conn);
    qint64 record = doc.RecordNumber;
    QString status;
    // A posted report stays posted: its own refusal comes before the version's.
    const auto posted = [&] { return Refusal(s("The selected RR has already been posted.")); };
    if (record > 0 && !receivingStatus(conn, record).isEmpty())
        throw posted();
    if (record > 0)
        rowversion::claim(conn, recordversions::receivingReport(record), doc.LoadedVersion);
    const bool existing = record > 0 && lockReceiving(conn, record, &status);
    if (existing && !status.isEmpty())
        throw posted();
    qint64 version = -1;
    if (!existing) {
        QString rrNumber = s("New");
        qint64 oldRecord = 0;
        QDateTime transDate = doc.TransDate;
        if (doc.CorrectionEntry) {
            rrNumber = doc.RRNumber.trimmed();
            if (doc.RRNumber.isEmpty())
                throw Refusal(s("RR Number is required."));
            oldRecord = correctedRecord(conn, rrNumber, doc.LocationID);
            if (oldRecord == 0)
                throw Refusal(s("RR Number %1 has no posted receiving report at this location.")
                                  .arg(rrNumber));
            if (!settings.Switch61)
                transDate = StockLedger::serverMoment(conn);
        }
        // Two workstations saving new reports at once take their numbers one after the other
        // (SQLite's transactions already hold the write lock).
        if (conn.isPostgres())
            conn.execute(s("SELECT pg_advisory_xact_lock(:key), ") + kGenericPlans,
                         {{s("key"), kNumberingLock}});
        const QString multi = doc.MultiplePO ? nextMultiPONumber(conn) : QString();
        if (doc.MultiplePO) {
            doc.RIVNumber.clear();
            // The label the window previewed is drawn again here, so it names the same group.
            doc.PONumber = QStringLiteral("MULTIPLE ") + multi;
        }
        version =
            writeHeader(conn, doc, record, true, settings, rrNumber, oldRecord, multi, transDate);
    }
    // A line names its order line, or is matched by item on the report's order; with neither
    // it holds no order line.
    const auto fromOrder = [&doc](const ReceivingLine &l) {
        return l.POSequenceNumber > 0 || doc.PORecordNumber > 0;
    };
    if (existing) {
        writeHeader(conn, doc, record, false, settings, QString(), 0, QString(), doc.TransDate);
        for (const ReceivingLine &l : doc.lines)
            if (l.deleted && !l.ItemID.trimmed().isEmpty() && fromOrder(l))
                setOrderLineStatus(conn, record, l.ItemID, l.POSequenceNumber, s("U"));
        // Only a report saved before has lines and requests to replace: a new one's number is
        // past every report's.
        const Params key{{s("r"), record}, {s("rt"), QString::number(record)}};
        conn.execute(s("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), key);
        conn.execute(s("DELETE FROM tbinvItemTransfer WHERE TRIM(RecordNumber) = :rt"), key);
        // A re-save asks for its kit breakdowns again, so earlier requests go.
        conn.execute(s("DELETE FROM tbInvKitConvert WHERE TRIM(RecordNumber) = :rt"), key);
    }
    deleteScratchLines(conn, doc.PONumber);
    QList<ReceivingLine> kept;
    for (const ReceivingLine &l : doc.lines)
        if (!l.deleted && !l.ItemID.trimmed().isEmpty())
            kept << l;
    writeLines(conn, doc, kept, record, settings);
    // A kit nothing can take the place of would be refused after the posting, holding back the
    // report's other kits.
    const bool convertsKits = std::any_of(kept.cbegin(), kept.cend(),
                                          [](const ReceivingLine &l) { return l.isConvertKit; });
    if (const QString kit = convertsKits ? kitWithoutParts(conn, record) : QString();
        !kit.isEmpty())
        throw Refusal(Kits::noActivePart(conn, kit, true));
    if (doc.CorrectionEntry) {
        // Checked again under the items' locks, taken before the orders' as a posting takes
        // them.
        lockReportItems(conn, record, doc.LocationID);
        if (const QString message =
                correctionRefusal(conn, record, doc.TransNum, doc.RRNumber.trimmed(),
                                  doc.LocationID, valuesettings::read(conn).IsCanConvert);
            !message.isEmpty())
            throw Refusal(message);
        // The invoice list offers no report paid since; the accounts-payable side may have
        // given it a voucher while the correction was entered.
        if (const QString voucher = postedVoucher(conn, doc.TransNum, doc.SupplierID);
            !voucher.isEmpty())
            throw Refusal(s("Invoice has been processed with Accounts Payable voucher :  ") +
                          voucher + s(". Cannot perform Correction Entry  "));
    }
    for (const ReceivingLine &l : kept)
        if (fromOrder(l))
            setOrderLineStatus(conn, record, l.ItemID, l.POSequenceNumber, s("X"));
    // Its lines' own orders count too.
    const bool anyOrder =
        doc.PORecordNumber > 0 || std::any_of(doc.lines.cbegin(), doc.lines.cend(), [](auto &l) {
            return !l.deleted && (l.POSequenceNumber > 0 || l.PORecordNumber > 0);
        });
    if (anyOrder) {
        refreshOrderStatus(conn, record);
        // Checked again now that the orders are locked: another workstation's receipt posted
        // since the window showed what was pending counts.
        if (!overPendingItem(conn, record, false).isEmpty())
            throw Refusal(kOverPending);
    }
    if (doc.CorrectionEntry && !settings.approvedBy.isEmpty())
        conn.execute(s("UPDATE tbInvRRHeader SET Approvedby = :by, ApprovedDate = :at "
                       "WHERE RecordNumber = :r"),
                     {{s("by"), settings.approvedBy},
                      {s("at"), StockLedger::serverMoment(conn)},
                      {s("r"), record}});
    // Nothing since the insert moved a new report's version.
    if (existing)
        version = rowversion::read(conn, recordversions::receivingReport(record));
    tx.commit();
    doc.RecordNumber = record;
    doc.LoadedVersion = version;
    return record;
}

qint64 nextReceivingRecordNumber(Connection &conn)
{
    // SQLite's transactions already hold the write lock.
    if (conn.isPostgres())
        conn.execute(s("SELECT pg_advisory_xact_lock(:key)"), {{s("key"), kNumberingLock}});
    return conn.scalar(s("SELECT MAX(RecordNumber) + 1 FROM tbInvRRHeader"), {}, 1).toLongLong();
}

ReceivingDeleteResult deleteReceiving(Connection &conn, qint64 recordNumber)
{
    Transaction tx(conn);
    QString status;
    if (!lockReceiving(conn, recordNumber, &status))
        return ReceivingDeleteResult::NotFound;
    if (!status.isEmpty())
        return ReceivingDeleteResult::AlreadyPosted;
    const Params key{{s("r"), recordNumber}, {s("rt"), QString::number(recordNumber)}};
    const Recordset h = conn.query(
        s("SELECT SummaryCode, CorrectionEntry FROM tbInvRRHeader WHERE RecordNumber = :r"), key);
    if (h.text(s("SummaryCode")).compare(s("PU"), Qt::CaseInsensitive) == 0 &&
        h.integer(s("CorrectionEntry")) == 0) {
        setOrderLinesStatus(conn, recordNumber, s("U"));
        refreshOrderStatus(conn, recordNumber);
    }
    conn.execute(s("DELETE FROM tbInvRRHeader WHERE RecordNumber = :r"), key);
    conn.execute(s("DELETE FROM tbInvRRDetails WHERE RecordNumber = :r"), key);
    conn.execute(s("DELETE FROM tbinvItemTransfer WHERE TRIM(RecordNumber) = :rt"), key);
    conn.execute(s("DELETE FROM tbInvKitConvert WHERE TRIM(RecordNumber) = :rt"), key);
    tx.commit();
    return ReceivingDeleteResult::Deleted;
}

namespace
{

bool on(const ReceivingPostSettings &st, const char *key)
{
    return st.switches.contains(s(key));
}

// One line of the report as posting reads it.
struct PostLine {
    QString ItemID;
    double Quantity, Packing, NetCost, TotalNetCost, GrossAmount, TotalGrossAmount, VAT, ListCost,
        AverageCost;
    bool isADS, vatInclusive;
    // The item's classification in the master; empty for none.
    QString classification;
    QVariant rawPacking, rawVAT, rawListCost;
    QDate ExpirationDate;
    bool expiryStored;
    QString LotNumber;
    qint64 POSequenceNumber, PORecordNumber;
    bool updateAllLocations;
};

// The columns of a line posting reads, of tbInvRRDetails.
const char *const kLineColumns =
    "ItemID, Quantity, Packing, NetCost, TotalNetCost, GrossAmount, TotalGrossAmount, VAT, "
    "ListCost, AverageCost, isADS, VatInclusive, ExpirationDate, LotNumber, POSequenceNumber, "
    "PORecordNumber, isUpdateAllLoc";

// Each item of a report once with its new master cost, as rrMasterCosts gives them.
using ItemCosts = QList<std::pair<QString, double>>;

// The report's lines as posting reads them, in the order they post. With `costs` the items'
// master costs are stored and the lines given their cost from them first (rrAverageCostUpdate),
// on PostgreSQL by the statement that reads them.
QList<PostLine> readLines(Connection &conn, qint64 record, const ItemCosts *costs = nullptr,
                          bool isCanConvert = false)
{
    QString columns = s(kLineColumns);
    columns.replace(s(", "), s(", d.")).prepend(s("d."));
    const QString select = s("SELECT ") + columns +
                           s(", m.ItemClassificationID AS MasterClassification FROM %1 d LEFT "
                             "JOIN tbInvMaster m ON m.ItemID = d.ItemID %2 ORDER BY d.ItemID, "
                             "d.LotNumber");
    QString sql = select.arg(s("tbInvRRDetails"), s("WHERE d.RecordNumber = :r"));
    Params params{{s("r"), record}};
    if (costs && conn.isPostgres()) {
        QString with = s("WITH ");
        QString source = s("tbInvMaster");
        if (!costs->isEmpty()) {
            with += s("mc AS (") + rrMasterCostsUpdate(*costs, params) + s("), ");
            source = s("mc");
        }
        sql = with + s("costed AS (") + rrAverageCostUpdate(isCanConvert, source) +
              s(" RETURNING ") + s(kLineColumns) + s(") ") + select.arg(s("costed"), QString());
    } else if (costs) {
        for (const auto &[item, cost] : *costs)
            StockLedger::storeAverageCost(conn, item, cost);
        conn.execute(rrAverageCostUpdate(isCanConvert), params);
    }
    QList<PostLine> out;
    for (Recordset rs = conn.query(sql, params); !rs.isEOF(); rs.MoveNext()) {
        PostLine l;
        l.ItemID = rs.text(s("ItemID"));
        l.Quantity = rs.number(s("Quantity"));
        l.rawPacking = rs.value(s("Packing"));
        l.Packing = rs.number(s("Packing")) == 0 ? 1 : rs.number(s("Packing"));
        l.NetCost = rs.number(s("NetCost"));
        l.TotalNetCost = rs.number(s("TotalNetCost"));
        l.GrossAmount = rs.number(s("GrossAmount"));
        l.TotalGrossAmount = rs.number(s("TotalGrossAmount"));
        l.VAT = rs.number(s("VAT"));
        l.rawVAT = rs.value(s("VAT"));
        l.ListCost = rs.number(s("ListCost"));
        l.rawListCost = rs.value(s("ListCost"));
        l.AverageCost = rs.number(s("AverageCost"));
        l.isADS = rs.integer(s("isADS")) != 0;
        l.vatInclusive = rs.text(s("VatInclusive")).trimmed().toUpper() == s("Y");
        l.ExpirationDate = rs.date(s("ExpirationDate"));
        l.expiryStored = !rs.value(s("ExpirationDate")).isNull();
        l.LotNumber = rs.text(s("LotNumber"));
        l.POSequenceNumber = rs.value(s("POSequenceNumber")).toLongLong();
        l.PORecordNumber = rs.value(s("PORecordNumber")).toLongLong();
        l.updateAllLocations =
            rs.text(s("isUpdateAllLoc")).compare(s("Y"), Qt::CaseInsensitive) == 0;
        l.classification = rs.text(s("MasterClassification")).trimmed();
        out << l;
    }
    return out;
}

// Net cost and amount of a stock-card row: under IsCanConvert with switch 114 (115) the gross
// figures, without VAT when the line includes it and the location is pharmaceutical (VAT-able);
// negative for a correction's goods, which leave.
std::pair<double, double> cardCosts(const PostLine &l, const ReceivingPostSettings &st,
                                    bool pharmaceutical, bool vatable)
{
    if (!st.IsCanConvert || (!on(st, "114") && !on(st, "115")))
        return {l.NetCost, l.TotalNetCost};
    const bool flag = on(st, "114") ? pharmaceutical : vatable;
    const double divisor = l.vatInclusive && flag ? 1 + l.VAT / 100 : 1;
    // Goods a correction takes back leave: its figures carry their sign, as its net ones do.
    const double sign = l.Quantity < 0 ? -1 : 1;
    return {sign * std::abs(l.GrossAmount / divisor),
            sign * std::abs(l.TotalGrossAmount / divisor)};
}

// Posts a receipt's lines and hands them back as posting read them. Switch 215's revaluation
// leaves in `revaluation` what it set, for the log once the report has its RR number.
QList<PostLine> postReceiptLines(Connection &conn, qint64 record, const Recordset &h,
                                 const ReceivingPostSettings &st, const QDateTime &postingDate,
                                 const QDateTime &now, bool pharmaceutical, bool vatable,
                                 QString *revaluation)
{
    const QString loc = h.text(s("LocationID"));
    // The cost: every item's lines folded into its moving average at once.
    // Where locations keep their own average, the goods fold into what this location holds the
    // item at, so that its stock is worth what it was plus what came in; the master's average,
    // the prices' basis, folds them over the hospital's stock. Switch 215 asks for the master's
    // everywhere.
    const bool ownAverage = st.IsCanConvert && !st.enableRRUpdateAvgCostAllLocation;
    // This hospital's location 18 cards its receipts at the report's date: posted at it, so
    // that the ledger puts them in their place on the card.
    const bool cardedAtReportDate =
        st.ClientName.compare(s("KJWZQ"), Qt::CaseInsensitive) == 0 && loc.trimmed() == s("18");
    const QDateTime cardDate = cardedAtReportDate ? h.dateTime(s("TransDate")) : postingDate;
    ItemCosts locationCosts, leaving;
    QSet<QString> foldNothing;
    const ItemCosts costs =
        rrMasterCosts(conn, record, loc, st.IsCanConvert, ownAverage ? &locationCosts : nullptr,
                      &leaving, cardDate, &foldNothing);
    const QList<PostLine> lines = readLines(conn, record, &costs, st.IsCanConvert);
    QHash<QString, double> pieceCosts, leavingCosts, heldCosts;
    for (const auto &[item, cost] : costs)
        pieceCosts.insert(item, cost);
    for (const auto &[item, cost] : leaving)
        leavingCosts.insert(item, cost);
    for (const auto &[item, cost] : locationCosts)
        heldCosts.insert(item, cost);

    const QString ref = h.text(s("TransNum"));
    const QString supplier = h.text(s("SupplierID")).trimmed();
    // This hospital cards only the items of a classification other than '1'; the others still
    // come into on hand.
    const bool cardedOnly =
        st.IsCanConvert && st.ClientName.compare(s("KRZWTF"), Qt::CaseInsensitive) == 0;
    // The lines come by item: an item's lots are posted together.
    QList<StockLedger::Movement> lots;
    for (const PostLine &l : lines) {
        StockLedger::Movement m;
        m.LocationID = loc;
        m.ItemID = l.ItemID;
        m.TransDate = cardDate;
        m.RefNum = ref;
        m.Quantity = st.IsCanConvert ? l.Quantity : l.Quantity * l.Packing;
        m.UserID = st.EmployeeCode;
        m.TargetLocationID = supplier;
        const auto [net, amount] = cardCosts(l, st, pharmaceutical, vatable);
        m.NetCost = net;
        m.Amount = amount;
        // The row's amount is the gross where the switches ask for it; the average took the net.
        if (std::abs(amount - l.TotalNetCost) >= 5e-5)
            m.FoldedAmount = l.TotalNetCost;
        // The line keeps its average per pack; a row counting pieces keeps the piece's. Goods
        // taken back out say what a unit of them left at.
        if (l.Quantity < 0)
            m.AverageCost = leavingCosts.value(l.ItemID);
        else
            m.AverageCost =
                st.IsCanConvert ? l.AverageCost : pieceCosts.value(l.ItemID, l.AverageCost);
        m.ListCost = l.rawListCost;
        m.Consumption_Date = l.ExpirationDate;
        m.LotNumber = l.LotNumber;
        m.Packing = st.IsCanConvert
                        ? l.rawPacking
                        : QVariant(l.rawPacking.isNull() ? 1.0 : l.rawPacking.toDouble());
        m.isAds = l.isADS ? QVariant(1) : QVariant();
        if (st.IsCanConvert)
            m.VAT = l.rawVAT;
        m.RRecordNumber = record;
        m.CardRow = !cardedOnly || (!l.classification.isEmpty() && l.classification != s("1"));
        // ADS goods are kept apart from on hand and revalue no location.
        m.RevaluesAllLocations = st.IsCanConvert && st.enableRRUpdateAvgCostAllLocation && !l.isADS;
        // Every item of the report moves here, so its price status is set with it.
        m.SetsPriceStatus = true;
        // Locked before the server's moment was read.
        m.ItemLocked = true;
        // What the location holds the item at once the averages below are stored.
        // An average of 0 is one (goods that cost nothing). A line of the ADS stock folds into
        // none: its row is stamped at the commit with what the location holds then.
        if (!l.isADS)
            m.ExpectedCost = heldCosts.contains(l.ItemID) ? heldCosts.value(l.ItemID)
                                                          : pieceCosts.value(l.ItemID);
        if (!lots.isEmpty() && lots.constLast().ItemID != m.ItemID) {
            StockLedger::postReceipts(conn, lots);
            lots.clear();
        }
        lots << m;
    }
    if (!lots.isEmpty())
        StockLedger::postReceipts(conn, lots);

    const Params key{{s("r"), record}, {s("loc"), loc}};
    const QString pieces =
        st.IsCanConvert ? s("d.Quantity") : s("d.Quantity * COALESCE(NULLIF(d.Packing, 0), 1)");
    const auto any = [&lines](auto test) {
        return std::any_of(lines.cbegin(), lines.cend(), test);
    };
    // Only the ADS lines themselves go to the ADS stock.
    if (any([](const PostLine &l) { return l.isADS; }))
        conn.execute(s("UPDATE tbInvent SET RowVersion = RowVersion + 1, ADSStock = "
                       "COALESCE(ADSStock, 0) + (SELECT SUM(%1) FROM "
                       "tbInvRRDetails d WHERE d.RecordNumber = :r AND d.ItemID = tbInvent.ItemID "
                       "AND d.isADS = 1) WHERE LocationID = :loc AND ItemID IN (SELECT ItemID FROM "
                       "tbInvRRDetails WHERE RecordNumber = :r AND isADS = 1 GROUP BY ItemID)")
                         .arg(pieces),
                     key);
    const QString items =
        s("ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r GROUP BY ItemID)");
    if (ownAverage) {
        // Goods that folded into nothing here leave the average as it was, or (dated before a
        // count on the card) the ledger has given it what they folded at their date.
        locationCosts.removeIf([&foldNothing](const std::pair<QString, double> &cost) {
            return foldNothing.contains(cost.first.toCaseFolded());
        });
        StockLedger::storeLocationAverageCosts(conn, loc, locationCosts);
    } else if (st.IsCanConvert) {
        // The one revaluation the hospital asks for, of the goods that came onto on hand; those
        // a later count at the location holds already, or that all went to the ADS stock,
        // revalue nothing. The log says what it set.
        Params revalued = key;
        QStringList set, apart;
        for (const auto &[item, cost] : costs) {
            if (foldNothing.contains(item.toCaseFolded())) {
                const QString name = s("apart%1").arg(apart.size());
                revalued.insert(name, item);
                apart << s(":") + name;
            } else {
                set << s("%1 at %2").arg(item.trimmed(), QString::number(cost, 'f', 6));
            }
        }
        StockLedger::copyMasterAverageCost(
            conn,
            apart.isEmpty() ? items : items + s(" AND ItemID NOT IN (%1)").arg(apart.join(s(", "))),
            revalued, true);
        *revaluation = set.join(s(", "));
    }
    if ((!st.IsCanConvert ||
         (!on(st, "114") && st.ClientName.compare(s("KRZWTF"), Qt::CaseInsensitive) != 0)) &&
        any([](const PostLine &l) { return l.expiryStored; }))
        // Lines without expiry leave the item's; of several, the earliest counts.
        conn.execute(s("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, ExpiryDate = (SELECT "
                       "MIN(ExpirationDate) FROM "
                       "tbInvRRDetails d WHERE d.RecordNumber = :r AND d.ItemID = "
                       "tbInvMaster.ItemID) WHERE ItemID IN (SELECT ItemID FROM tbInvRRDetails "
                       "WHERE RecordNumber = :r AND ExpirationDate IS NOT NULL)"),
                     {{s("r"), record}});
    if (cardedAtReportDate)
        conn.execute(s("UPDATE tbInvStockCard SET PostingDate = :today "
                       "WHERE RRecordNumber = :r AND SummaryCode = 'PU'"),
                     {{s("today"), QDateTime(now.date(), QTime(0, 0))}, {s("r"), record}});
    return lines;
}

// Posts a return's lines and hands them back as posting read them.
QList<PostLine> postReturnLines(Connection &conn, qint64 record, const Recordset &h,
                                const ReceivingPostSettings &st, const QDateTime &postingDate,
                                bool pharmaceutical, bool vatable)
{
    const QString loc = h.text(s("LocationID"));
    const QList<PostLine> lines = readLines(conn, record);
    for (const PostLine &l : lines) {
        // A returned item the location does not hold leaves no row. The goods leave (or a
        // correction's come back) at what the location holds them at, read under the posting's
        // lock.
        const Recordset held = conn.query(s("SELECT COALESCE(AverageCost, 0) AS Cost FROM "
                                            "vwInvStockCost WHERE LocationID = :loc AND ItemID = "
                                            ":item"),
                                          {{s("loc"), loc}, {s("item"), l.ItemID}});
        if (held.isEOF())
            continue;
        StockLedger::Movement m;
        m.LocationID = loc;
        m.ItemID = l.ItemID;
        m.TransDate = postingDate;
        m.RefNum = h.text(s("TransNum"));
        m.Quantity = l.Quantity;
        m.UserID = st.EmployeeCode;
        m.TargetLocationID = h.text(s("SupplierID")).trimmed();
        const bool flag = on(st, "114") ? pharmaceutical : on(st, "115") && vatable;
        const double vatDivisor = l.vatInclusive && flag ? 1 + l.VAT / 100 : 1;
        m.NetCost = l.NetCost / vatDivisor;
        // The lot, amount and packing as a receipt's row has them, so that a lot's movements
        // (a recall) show the units that went back.
        m.Amount = l.TotalNetCost / vatDivisor;
        m.LotNumber = l.LotNumber;
        m.Packing = l.rawPacking.isNull() ? QVariant(1.0) : l.rawPacking;
        m.Consumption_Date = l.ExpirationDate;
        m.RRecordNumber = record;
        m.AverageCost = held.number(s("Cost"));
        m.ListCost = l.rawListCost;
        StockLedger::postReturnToSupplier(conn, m);
    }
    return lines;
}

void setVatFlags(Connection &conn, qint64 record, const char *itemFlag, const char *cardFlag,
                 bool locationFlag)
{
    const Params key{{s("r"), record}};
    const QString items = s(" WHERE ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE "
                            "RecordNumber = :r)");
    conn.execute(s("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, %1 = %2")
                         .arg(s(itemFlag), locationFlag ? s("1") : s("0")) +
                     items,
                 key);
    if (locationFlag)
        conn.execute(
            s("UPDATE tbInvStockCard SET %1 = 1 WHERE RRecordNumber = :r").arg(s(cardFlag)), key);
    conn.execute(s("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, VAT = (SELECT MAX(VAT) "
                   "FROM tbInvRRDetails d WHERE "
                   "d.RecordNumber = :r AND d.ItemID = tbInvMaster.ItemID)") +
                     items,
                 key);
}

} // namespace

ReceivingPostSettings withStoredValueSettings(Connection &conn, ReceivingPostSettings st)
{
    const valuesettings::ValueSettings stored = valuesettings::read(conn);
    st.IsCanConvert = stored.IsCanConvert;
    st.IsRRDecimal = stored.IsRRDecimal;
    st.RRDecimalPoint = stored.RRDecimalPoint;
    st.enableRRUpdateAvgCostAllLocation = stored.switch215;
    for (const auto &[key, on] : {std::pair{"114", stored.switch114}, {"115", stored.switch115}}) {
        if (on)
            st.switches.insert(s(key));
        else
            st.switches.remove(s(key));
    }
    return st;
}

void lockReportItems(Connection &conn, qint64 recordNumber, const QString &locationId)
{
    // SQLite's transaction holds the write lock already. A save of the settings revalues every
    // item: the settings' lock comes before any item's, as the correction's check reads them.
    if (conn.isPostgres()) {
        valuesettings::hold(conn);
        conn.query(s("SELECT ItemID FROM tbInvent WHERE LocationID = :loc AND ItemID IN (SELECT "
                     "ItemID FROM tbInvRRDetails WHERE RecordNumber = :r) ORDER BY ItemID FOR NO "
                     "KEY UPDATE"),
                   {{s("loc"), locationId}, {s("r"), recordNumber}});
    }
}

namespace
{

// Every row the posting of the report :r will write, as LocationID, ItemID, for a statement
// whose h is the report's header: the item's row at the location; its rows elsewhere where the
// posting writes them too (switch 215's copy of the master's average, the locations valued at
// the master's keeping what they held it at when it moves, a price update at every location).
QString postedItemRows(const ReceivingPostSettings &st)
{
    const QString items = s("SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r");
    const QString receipt = s("UPPER(h.SummaryCode) = 'PU'");
    QString rows = s("SELECT h.LocationID, ItemID FROM tbInvRRDetails WHERE RecordNumber = :r "
                     "UNION ") +
                   StockLedger::masterValuedRowsSql(items);
    if (st.IsCanConvert && st.enableRRUpdateAvgCostAllLocation)
        rows += s(" UNION SELECT LocationID, ItemID FROM tbInvent WHERE %1 AND ItemID IN (%2)")
                    .arg(receipt, items);
    rows += s(" UNION SELECT i.LocationID, i.ItemID FROM tbInvent i WHERE %1 AND i.ItemID IN "
              "(SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r AND isUpdateAllLoc = "
              "'Y') AND NOT EXISTS (SELECT 1 FROM tbInvLocation l WHERE l.LocationID = "
              "i.LocationID AND COALESCE(l.ExcludePriceUpdate, 0) <> 0)")
                .arg(receipt);
    return rows;
}

} // namespace

ReceivingPostResult postReceiving(Connection &conn, qint64 recordNumber,
                                  const ReceivingPostSettings &given, QString *refusal)
{
    JoinedTransaction tx(conn);
    const ReceivingPostSettings st = withStoredValueSettings(conn, given);
    // One statement locks the report as lockReceiving does (its version moves, so a save loaded
    // before refuses) and reads what posting needs of it and of its location. A posted one
    // keeps its version: nothing is done to it. On PostgreSQL the same statement then locks
    // every row an unposted one's posting writes, item by item as every posting locks them,
    // and reads the database's moment once they are held (LockedAt), which no movement the
    // posting waited for is dated after; SQLite's transaction holds the write lock already.
    // On PostgreSQL the report is only locked there, and its version moves with its status at
    // the end: one new version of the row, not two, each of which can cost an entry in every
    // one of its indexes.
    const QString read =
        s("Status, LocationID, TransDate, SummaryCode, CorrectionEntry, TransNum, DocNum, "
          "RRNumber, SupplierID, PORecordNumber, (SELECT l.isPharmaceutical FROM tbInvLocation l "
          "WHERE l.LocationID = tbInvRRHeader.LocationID) AS isPharmaceutical, (SELECT "
          "l.isVATABLE FROM tbInvLocation l WHERE l.LocationID = tbInvRRHeader.LocationID) AS "
          "isVATABLE, CASE WHEN EXISTS (SELECT 1 FROM tbInvRRDetails d WHERE d.RecordNumber = "
          "tbInvRRHeader.RecordNumber AND d.isConvertKit = 1) THEN 1 ELSE 0 END AS ConvertsKits");
    QString header =
        s("UPDATE tbInvRRHeader SET RowVersion = RowVersion + CASE WHEN TRIM(COALESCE(Status, "
          "'')) = '' THEN 1 ELSE 0 END WHERE RecordNumber = :r RETURNING ") +
        read;
    if (conn.isPostgres())
        header = s("WITH h AS (SELECT %1, %2 FROM tbInvRRHeader WHERE RecordNumber = :r FOR NO "
                   "KEY UPDATE) SELECT h.Status, h.LocationID, h.TransDate, "
                   "h.SummaryCode, h.CorrectionEntry, h.TransNum, h.DocNum, h.RRNumber, "
                   "h.SupplierID, h.PORecordNumber, h.isPharmaceutical, h.isVATABLE, "
                   "h.ConvertsKits, CASE WHEN TRIM(COALESCE(h.Status, '')) = '' THEN (%3) END AS "
                   "LockedAt FROM h")
                     .arg(read, kGenericPlans, itemlocks::lockAtLocationsSql(postedItemRows(st)));
    const Recordset h = conn.query(header, {{s("r"), recordNumber}});
    if (h.isEOF() || !h.text(s("Status")).trimmed().isEmpty()) {
        tx.commit();
        return h.isEOF() ? ReceivingPostResult::NotFound : ReceivingPostResult::AlreadyPosted;
    }
    const QString loc = h.text(s("LocationID"));
    // Nothing of a refused posting stays: the transaction is left uncommitted.
    const auto refuse = [refusal](const QString &message) {
        if (refusal)
            *refusal = message;
        return ReceivingPostResult::Refused;
    };
    // The server's moment, read once the report's items are locked, so that no movement this
    // posting waited for is dated after it. It dates the header's posting, and with switch 239
    // the stock card.
    const QDateTime locked = conn.isPostgres() ? h.dateTime(s("LockedAt")) : QDateTime();
    const QDateTime now =
        locked.isValid() ? StockLedger::moment(locked) : StockLedger::serverMoment(conn);
    // Vouchers are written by the accounts-payable side, which may have paid the document since
    // the list showed it.
    if (st.refuseVouchered &&
        !postedVoucher(conn, h.text(s("TransNum")), h.text(s("SupplierID"))).isEmpty())
        return refuse(kVouchered);
    // A kit's components may have been made inactive since the report was saved.
    if (const QString kit =
            h.integer(s("ConvertsKits")) != 0 ? kitWithoutParts(conn, recordNumber) : QString();
        !kit.isEmpty() && h.text(s("SummaryCode")).compare(s("PU"), Qt::CaseInsensitive) == 0)
        return refuse(Kits::noActivePart(conn, kit, true));
    const QDateTime postingDate = on(st, "239") ? now : h.dateTime(s("TransDate"));
    const bool pharmaceutical = h.integer(s("isPharmaceutical")) == 1;
    const bool vatable = h.integer(s("isVATABLE")) == 1;
    const bool receipt = h.text(s("SummaryCode")).compare(s("PU"), Qt::CaseInsensitive) == 0;
    QList<PostLine> lines;
    const auto any = [&lines](auto test) {
        return std::any_of(lines.cbegin(), lines.cend(), test);
    };
    if (receipt && h.integer(s("CorrectionEntry")) != 0) {
        if (const QString message =
                correctionRefusal(conn, recordNumber, h.text(s("TransNum")),
                                  h.text(s("RRNumber")).trimmed(), loc, st.IsCanConvert);
            !message.isEmpty())
            return refuse(message);
    }
    QString revaluation;
    if (receipt) {
        lines = postReceiptLines(conn, recordNumber, h, st, postingDate, now, pharmaceutical,
                                 vatable, &revaluation);
        // Prices follow only the lines that ask for it.
        if (any([](const PostLine &l) { return l.updateAllLocations; })) {
            logPriceChangesFromRR(conn, recordNumber, st);
            updateSellingPricesFromRR(conn, recordNumber, st);
        }
        if (st.Socialize) {
            Command cmd(conn, s("SocializedBatchUpdateSellingPrices"));
            cmd.setPositional({2, double(recordNumber), QString(), 0});
            cmd.Execute();
        }
        // A line names its order line, its order, or takes the report's.
        const bool anyOrder =
            h.value(s("PORecordNumber")).toLongLong() > 0 ||
            any([](const PostLine &l) { return l.POSequenceNumber > 0 || l.PORecordNumber > 0; });
        if (anyOrder)
            receiveOrderLines(conn, recordNumber);
        if (st.governmentRules)
            updatePPMPFromRR(conn, loc, recordNumber);
        // Another workstation's receipt of the same order lines posted meanwhile counts.
        if (anyOrder && !overPendingItem(conn, recordNumber, true).isEmpty())
            return refuse(kOverPending);
    } else {
        if (const QString message = returnquantities::refusal(
                conn, recordNumber, h.text(s("DocNum")), h.text(s("SupplierID")), loc,
                h.integer(s("CorrectionEntry")) != 0, h.text(s("TransNum")), true);
            !message.isEmpty())
            return refuse(message);
        lines = postReturnLines(conn, recordNumber, h, st, postingDate, pharmaceutical, vatable);
    }
    if (on(st, "61") && on(st, "85"))
        recomputeFromRR(conn, recordNumber);
    const Params key{{s("r"), recordNumber}};
    if (on(st, "114"))
        setVatFlags(conn, recordNumber, "isPharmaceuticalItem", "isPharmaceuticalTrans",
                    pharmaceutical);
    if (on(st, "115"))
        setVatFlags(conn, recordNumber, "isVATABLEItem", "isVATABLETrans", vatable);
    Params done{{s("now"), now}};
    QString set = s("PostingDate = :now, Status = 'P'");
    if (conn.isPostgres())
        set += s(", RowVersion = RowVersion + 1");
    if (!st.validateBy.isEmpty()) {
        set += s(", validateBy = :by");
        done.insert(s("by"), st.validateBy);
    }
    // A receipt that is no correction takes its RR number as it is posted, the location's
    // counter locked last, after the items.
    writeRRHeader(conn, recordNumber, set, done,
                  receipt && h.integer(s("CorrectionEntry")) == 0 ? loc : QString());
    // The log names the report as its users know it, by the RR number it has now.
    if (!revaluation.isEmpty())
        saveUserLogEntry(
            conn, {.EmployeeCode = st.EmployeeCode,
                   .Module = s("Zevororoz"),
                   .Remarks = s("Posted RR# %1: the average cost of every location set to the "
                                "item's (switch 215): %2")
                                  .arg(conn.scalar(s("SELECT RRNumber FROM tbInvRRHeader WHERE "
                                                     "RecordNumber = :r"),
                                                   key)
                                           .toString()
                                           .trimmed(),
                                       revaluation)});
    // A VAT-inclusive list cost above the net cost comes down to it.
    if (st.ClientName.compare(s("JWY"), Qt::CaseInsensitive) != 0 &&
        any([](const PostLine &l) { return l.vatInclusive && l.VAT > 0; }))
        conn.execute(s("UPDATE tbInvRRDetails SET ListCost = NetCost WHERE RecordNumber = :r AND "
                       "ListCost > NetCost AND VAT > 0 AND VatInclusive = 'Y'"),
                     key);
    // The ledger's checks at the commit may refuse the posting; the transaction then rolls back.
    try {
        tx.commit();
    } catch (const Refusal &refused) {
        return refuse(refused.text());
    }
    return ReceivingPostResult::Posted;
}

namespace
{

const QString kMismatchSql =
    s("SELECT d.ItemID, p.AddDiscount AS POAdd FROM tbInvRRDetails d JOIN tbInvPODetails p ON "
      "p.PONumber = d.PONumber AND p.ItemID = d.ItemID AND (COALESCE(d.POSequenceNumber, 0) = 0 OR "
      "p.SequenceNumber = d.POSequenceNumber) WHERE d.RecordNumber = :r AND "
      "COALESCE(d.AddDiscount, 0) <> COALESCE(p.AddDiscount, 0) ORDER BY d.ItemID");

} // namespace

QStringList addDiscountMismatches(Connection &conn, qint64 recordNumber)
{
    QStringList out;
    for (Recordset rs = conn.query(kMismatchSql, {{s("r"), recordNumber}}); !rs.isEOF();
         rs.MoveNext())
        out << rs.text(s("ItemID"));
    return out;
}

bool repairAddDiscount(Connection &conn, qint64 recordNumber)
{
    Transaction tx(conn);
    conn.execute(s("UPDATE tbInvRRDetails SET AddDiscount = (SELECT COALESCE(MAX(p.AddDiscount), "
                   "0) FROM tbInvPODetails p WHERE p.PONumber = tbInvRRDetails.PONumber AND "
                   "p.ItemID = tbInvRRDetails.ItemID AND (COALESCE(tbInvRRDetails."
                   "POSequenceNumber, 0) = 0 OR p.SequenceNumber = tbInvRRDetails."
                   "POSequenceNumber)) WHERE RecordNumber = :r AND EXISTS (SELECT 1 FROM "
                   "tbInvPODetails p WHERE p.PONumber = tbInvRRDetails.PONumber AND p.ItemID = "
                   "tbInvRRDetails.ItemID)"),
                 {{s("r"), recordNumber}});
    tx.commit();
    return addDiscountMismatches(conn, recordNumber).isEmpty();
}

bool triggersAllLocationPriceUpdate(Connection &conn, qint64 recordNumber)
{
    return conn.scalar(s("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber = :r AND "
                         "isUpdateAllLoc = 'Y'"),
                       {{s("r"), recordNumber}}, 0)
               .toInt() > 0;
}

bool hasOpenItemTransfers(Connection &conn, qint64 recordNumber)
{
    return conn.scalar(s("SELECT COUNT(*) FROM tbinvItemTransfer WHERE TRIM(RecordNumber) = :r "
                         "AND Status IS NULL"),
                       {{s("r"), QString::number(recordNumber)}}, 0)
               .toInt() > 0;
}

bool hasOpenKitConversions(Connection &conn, qint64 recordNumber)
{
    return conn.scalar(s("SELECT COUNT(*) FROM tbInvKitConvert WHERE TRIM(RecordNumber) = :r "
                         "AND Status IS NULL"),
                       {{s("r"), QString::number(recordNumber)}}, 0)
               .toInt() > 0;
}

namespace
{

StockLedger::Movement conversionMovement(const QString &location, const QString &item,
                                         const QDateTime &when, const QString &ref, double qty,
                                         const QString &user, const QString &other)
{
    StockLedger::Movement m;
    m.LocationID = location;
    m.ItemID = item;
    m.TransDate = when;
    m.RefNum = ref;
    m.Quantity = qty;
    m.UserID = user;
    m.TargetLocationID = other;
    return m;
}

// The posted report's header, locked; throws when it is not posted.
Recordset postedHeader(Connection &conn, qint64 recordNumber, const QString &source)
{
    QString status;
    if (!lockReceiving(conn, recordNumber, &status) || status != s("P"))
        throw AppError(AppError::ErrorBase, source,
                       s("Receiving report %1 is not posted.").arg(recordNumber));
    return conn.query(s("SELECT LocationID, TransNum FROM tbInvRRHeader WHERE RecordNumber = :r"),
                      {{s("r"), recordNumber}});
}

// Locks the stock rows the conversions of the report move (each pair of location and item the
// query `pairs` gives as L and It) and the items' master rows, whose averages the goods may fold
// into, before any moves, in the order every posting locks items in, so that two postings that
// share items wait for each other instead of deadlocking halfway.
void lockConvertedStock(Connection &conn, qint64 recordNumber, const QString &pairs)
{
    // The locations valued at a master's average keep it when the goods move it.
    itemlocks::lockAtLocations(
        conn,
        s("SELECT p.L AS LocationID, p.It AS ItemID FROM (%1) p UNION ").arg(pairs) +
            StockLedger::masterValuedRowsSql(s("SELECT q.It FROM (%1) q").arg(pairs)),
        {{s("r"), QString::number(recordNumber)}});
}

} // namespace

int convertReceivedItems(Connection &conn, qint64 recordNumber, const QString &employeeCode)
{
    Transaction tx(conn);
    const bool isCanConvert = StockLedger::locationsKeepAverageCost(conn);
    const Recordset h = postedHeader(conn, recordNumber, s("prjStockroom.frmRRHeader.SaveStock"));
    lockConvertedStock(
        conn, recordNumber,
        s("SELECT SourceLocation AS L, SourceItem AS It FROM tbinvItemTransfer WHERE "
          "TRIM(RecordNumber) = :r AND Status IS NULL UNION SELECT CASE WHEN "
          "COALESCE(TRIM(TargetLocationID), '') = '' THEN SourceLocation ELSE TargetLocationID "
          "END, ReceivingItem FROM tbinvItemTransfer WHERE TRIM(RecordNumber) = :r AND Status "
          "IS NULL"));
    const QDateTime when = StockLedger::serverMoment(conn);
    const QString ref = h.text(s("TransNum"));
    const Recordset rows = conn.query(
        s("SELECT t.SourceItem, t.ReceivingItem, t.SourceLocation, t.TargetLocationID, "
          "t.QtyTransferred, t.QtyReceived, t.ListCostRec, t.ListCostSource, "
          "COALESCE(NULLIF(m.Packing, 0), 1) AS TargetPacking FROM tbinvItemTransfer t LEFT JOIN "
          "tbInvMaster m ON m.ItemID = t.ReceivingItem WHERE TRIM(t.RecordNumber) = :r AND "
          "t.Status IS NULL ORDER BY t.ReceivingItem"),
        {{s("r"), QString::number(recordNumber)}});
    int done = 0;
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const QVariantList &row = rows.rows().at(i);
        const QString source = row.at(2).toString();
        const QString target =
            row.at(3).toString().trimmed().isEmpty() ? source : row.at(3).toString();
        // The source gives what the receipt stocked: the line's quantity where stock is kept as
        // entered, its pieces otherwise; the target takes the pieces in its own unit.
        const double pieces = row.at(5).toDouble();
        const double given = isCanConvert ? row.at(4).toDouble() : pieces;
        auto out = conversionMovement(source, row.at(0).toString(), when, ref, given, employeeCode,
                                      target);
        // The goods carry what the location holds them at, in each side's unit.
        const double cost = StockLedger::stockCost(conn, out.ItemID, source);
        out.AverageCost = cost;
        out.ListCost = row.at(7);
        StockLedger::postTransferOut(conn, out);
        const StockLedger::Conversion converted =
            StockLedger::convert(given, pieces, isCanConvert ? row.at(8).toDouble() : 1, cost);
        auto in = conversionMovement(target, row.at(1).toString(), when, ref, converted.taken,
                                     employeeCode, source);
        in.AverageCost = converted.cost;
        // The request keeps a piece's list cost.
        in.ListCost = row.at(6).isNull() || !isCanConvert
                          ? row.at(6)
                          : QVariant(row.at(6).toDouble() * row.at(8).toDouble());
        StockLedger::postConvertedIn(conn, in, isCanConvert);
        conn.execute(s("UPDATE tbinvItemTransfer SET Status = 'P' WHERE TRIM(RecordNumber) = :r "
                       "AND ReceivingItem = :item AND SourceItem = :src"),
                     {{s("r"), QString::number(recordNumber)},
                      {s("item"), row.at(1)},
                      {s("src"), row.at(0)}});
        ++done;
    }
    tx.commit();
    return done;
}

int convertReceivedKits(Connection &conn, qint64 recordNumber, const QString &employeeCode)
{
    Transaction tx(conn);
    const bool isCanConvert = StockLedger::locationsKeepAverageCost(conn);
    const Recordset h = postedHeader(conn, recordNumber, s("prjStockroom.frmRRHeader.SaveKit"));
    lockConvertedStock(conn, recordNumber,
                       s("SELECT LocationID AS L, ItemID AS It FROM tbInvKitConvert WHERE "
                         "TRIM(RecordNumber) = :r AND Status IS NULL UNION SELECT k.LocationID, "
                         "c.ItemID FROM tbInvKitConvert k JOIN tbInvMaster m ON m.ItemID = "
                         "k.ItemID JOIN tbInvKitItems c ON c.KitID = m.KitID WHERE "
                         "TRIM(k.RecordNumber) = :r AND k.Status IS NULL"));
    const QDateTime when = StockLedger::serverMoment(conn);
    const QString ref = h.text(s("TransNum"));
    // A kit request's quantity counts its line's packs; the kit leaves as the receipt stocked it
    // (as entered, or in pieces), at what the location holds it at, and its components take
    // what assembly gives one kit per kit that left, with the kit's value.
    const Recordset kits = conn.query(
        s("SELECT k.ItemID, k.LocationID, k.Quantity, k.Quantity * COALESCE(NULLIF((SELECT "
          "MAX(d.Packing) FROM tbInvRRDetails d WHERE d.RecordNumber = :n AND d.ItemID = "
          "k.ItemID), 0), 1) AS Pieces, m.KitID, %1 AS StockCost FROM tbInvKitConvert k JOIN "
          "tbInvMaster m ON m.ItemID = k.ItemID WHERE TRIM(k.RecordNumber) = :r AND k.Status IS "
          "NULL ORDER BY k.ItemID")
            .arg(StockLedger::stockCostSql(s("k.LocationID"), s("k.ItemID"))),
        {{s("r"), QString::number(recordNumber)}, {s("n"), recordNumber}});
    int done = 0;
    for (int i = 0; i < kits.RecordCount(); ++i) {
        const QVariantList &kit = kits.rows().at(i);
        const QString loc = kit.at(1).toString();
        const double count = isCanConvert ? kit.at(2).toDouble() : kit.at(3).toDouble();
        const double cost = kit.at(5).toDouble();
        const QList<Kits::Part> parts =
            Kits::breakdown(conn, kit.at(4).toString(), loc, count, count * cost);
        // A kit nothing can take the place of stays on the shelf, its request open, and so
        // does every other of this run.
        if (parts.isEmpty())
            throw Refusal(Kits::nothingToBreakInto(conn, kit.at(0).toString()));
        auto out =
            conversionMovement(loc, kit.at(0).toString(), when, ref, count, employeeCode, loc);
        out.AverageCost = cost;
        StockLedger::postTransferOut(conn, out);
        for (const Kits::Part &part : parts) {
            auto in =
                conversionMovement(loc, part.ItemID, when, ref, part.quantity, employeeCode, loc);
            in.AverageCost = part.cost;
            StockLedger::postConvertedIn(conn, in, isCanConvert);
        }
        conn.execute(s("UPDATE tbInvKitConvert SET Status = 'P' WHERE TRIM(RecordNumber) = :r "
                       "AND ItemID = :item"),
                     {{s("r"), QString::number(recordNumber)}, {s("item"), kit.at(0)}});
        ++done;
    }
    tx.commit();
    return done;
}

Recordset listReceivingReports(Connection &conn, const ReceivingListFilter &f)
{
    Params p{{s("e"), f.EmployeeCode}, {s("code"), f.SummaryCode}};
    // Each listed report's lines summed by its own index range: summing every report's lines
    // first took a second at a hospital's hundred thousand reports to list a handful of open
    // ones. A report without lines is not listed.
    const QString total = s("COALESCE((SELECT SUM(D.TotalNetCost) FROM tbInvRRDetails D WHERE "
                            "D.RecordNumber = H.RecordNumber), 0)");
    QString sql =
        s("SELECT H.RecordNumber AS \"RecordNumber\", L.Location AS \"Location\", "
          "S.SupplierName AS \"SupplierName\", H.TransNum AS \"Doc. #\", H.TransDate AS \"Trans. "
          "Date\", ROUND(%1, 5) AS \"Total Cost\", H.SupplierID AS \"SupplierID\", H.PONumber AS "
          "\"PO\", H.Remarks AS \"Remarks\", H.PORecordNumber AS \"PORecordNumber\", H.PU_ID AS "
          "\"PU_ID\", %2 AS \"CorrectionEntry\", H.RRNumber AS \"RR #\" FROM tbInvRRHeader H "
          "JOIN tbInvLocation L ON L.LocationID = H.LocationID JOIN tbInvSupplier S ON "
          "S.SupplierID = H.SupplierID "
          "WHERE H.LocationID IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = :e) AND "
          "H.SummaryCode = :code AND EXISTS (SELECT 1 FROM tbInvRRDetails X WHERE X.RecordNumber "
          "= H.RecordNumber)")
            .arg(f.rzd ? total + s(" + COALESCE(H.FreightCharge, 0) - "
                                   "COALESCE(H.InvoiceDiscount, 0)")
                       : total,
                 f.rzd ? s("NULL") : s("H.CorrectionEntry"));
    if (f.typeRights.trimmed().toUpper() != s("A")) {
        sql += s(" AND L.ZevororozType = :type");
        p.insert(s("type"), f.typeRights);
    }
    // A posted report whose conversions were held up stays listed until they are done: POST
    // runs them, and nothing else reaches them. Few conversions are ever open, so they are read
    // by their own index.
    sql += f.includePosted
               ? s(" AND (H.Status IS NULL OR H.Status = 'P')")
               : s(" AND (H.Status IS NULL OR (H.Status = 'P' AND H.RecordNumber IN (SELECT "
                   "CAST(TRIM(T.RecordNumber) AS BIGINT) FROM tbinvItemTransfer T WHERE T.Status "
                   "IS NULL UNION SELECT CAST(TRIM(K.RecordNumber) AS BIGINT) FROM "
                   "tbInvKitConvert K WHERE K.Status IS NULL)))");
    if (f.before != 0) {
        sql += s(" AND H.RecordNumber < :before");
        p.insert(s("before"), f.before);
    }
    sql += s(" ORDER BY H.RecordNumber DESC");
    if (f.maxRows > 0)
        sql += s(" LIMIT %1").arg(f.maxRows);
    return conn.query(sql, p);
}

QString receivingStatus(Connection &conn, qint64 recordNumber)
{
    return conn
        .scalar(s("SELECT COALESCE(Status, '') FROM tbInvRRHeader WHERE RecordNumber = :r"),
                {{s("r"), recordNumber}}, QString())
        .toString()
        .trimmed();
}

QString postedVoucher(Connection &conn, const QString &transNum, const QString &supplierId)
{
    const Recordset rs = conn.query(s("SELECT COALESCE(Voucher, '') AS Voucher FROM tbInvRRHeader "
                                      "WHERE TransNum = :n AND Status = 'P' AND SupplierID = :s "
                                      "ORDER BY RecordNumber"),
                                    {{s("n"), transNum}, {s("s"), supplierId}});
    return rs.isEOF() ? QString() : rs.text(s("Voucher"));
}

bool isRRHasPO(Connection &conn, qint64 recordNumber)
{
    // The order the report was received against.
    return conn.scalar(s("SELECT COUNT(*) FROM tbInvPOHeader WHERE RecordNumber = (SELECT "
                         "PORecordNumber FROM tbInvRRHeader WHERE RecordNumber = :r)"),
                       {{s("r"), recordNumber}}, 0)
               .toInt() == 1;
}

Recordset correctableReports(Connection &conn, const QString &locationId, const QString &search)
{
    QString text = search.trimmed();
    text.remove(QLatin1Char('\''));
    return conn.query(
        s("SELECT a.RRNumber AS \"RR Number\", MAX(b.SupplierName) AS \"Supplier Name\", "
          "MAX(a.TransNum) AS \"Invoice Number\", MAX(a.TransDate) AS \"TransDate\", "
          "MAX(a.RecordNumber) AS \"Recordnumber\" FROM tbInvRRHeader a LEFT JOIN tbInvSupplier "
          "b ON b.SupplierID = a.SupplierID WHERE a.RRNumber LIKE :text AND a.LocationID = :loc "
          "AND a.Status = 'P' GROUP BY a.RRNumber HAVING COUNT(*) = 1 ORDER BY 5 DESC"),
        {{s("text"), s("%") + text + s("%")}, {s("loc"), locationId}});
}

bool correctPostedHeader(Connection &conn, const RRHeaderCorrection &c, const QString &employeeCode)
{
    if (c.RecordNumber == 0)
        return false;
    Transaction tx(conn);
    if (!rowversion::lock(conn, recordversions::receivingReport(c.RecordNumber), c.LoadedVersion))
        return false;
    conn.execute(
        s("UPDATE tbInvRRHeader SET PU_ID = :type, SupplierID = :sup, TransNum = :num, "
          "InvoiceDate = :inv, TermsID = :terms WHERE RecordNumber = :r"),
        {{s("type"), c.PU_ID},
         {s("sup"), c.SupplierID},
         {s("num"), c.TransNum},
         {s("inv"),
          c.InvoiceDate.isValid() ? QVariant(QDateTime(c.InvoiceDate, QTime(0, 0))) : QVariant()},
         {s("terms"), c.TermsID},
         {s("r"), c.RecordNumber}});
    StockLedger::relabelReceipt(conn, c.RecordNumber, c.TransNum, c.SupplierID);
    saveUserLogEntry(conn, {employeeCode, s("Zevororoz"),
                            s("Saved RR Correction: RRRecordnumber: %1 ").arg(c.RecordNumber)});
    tx.commit();
    return true;
}

QString nextMultiPONumber(Connection &conn)
{
    double highest = 0;
    for (Recordset rs = conn.query(s("SELECT DISTINCT MultiPORecNum FROM tbInvRRHeader WHERE "
                                     "MultiPORecNum IS NOT NULL AND MultiPORecNum <> ''"));
         !rs.isEOF(); rs.MoveNext()) {
        QString v = rs.text(s("MultiPORecNum")).trimmed();
        if (!isNumber(v))
            v.chop(1);
        highest = std::max(highest, v.toDouble());
    }
    return QString::number(qint64(highest) + 1);
}
