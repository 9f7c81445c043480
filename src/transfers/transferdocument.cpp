#include "transfers/transferdocument.h"

#include "core/procedures.h"
#include "core/recordversions.h"
#include "kits/kits.h"
#include "platform/base/apperror.h"
#include "platform/base/refusal.h"
#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"
#include "stock/card/stockledger.h"
#include "transfers/procedures.h"
#include "transfers/transferentry.h"
#include "transfers/transferposting.h"

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QDate kNoExpiry(1900, 1, 1);
// The advisory lock under which new transfers take their record numbers.
constexpr qint64 kNumberingLock = 0x5A4557440009LL;

void log(Connection &conn, const QString &employee, const QString &text)
{
    saveUserLogEntry(conn, {employee, s("Zevororoz"), text});
}

// A request is turned into one transfer only: two workstations that picked it from the list
// at once would otherwise both issue it. Its rows are locked and must still be open (no
// status, or "C" once its transfer was deleted).
void claimRequest(Connection &conn, const QString &number)
{
    const Recordset rows =
        conn.query(s("SELECT Status FROM tbInvWithdrawRequest WHERE DocumentNumber = :n") +
                       (conn.isPostgres() ? s(" FOR UPDATE") : QString()),
                   {{s("n"), number}});
    for (const QVariantList &row : rows.rows()) {
        const QString status = row.at(0).toString().trimmed().toUpper();
        if (!status.isEmpty() && status != QLatin1String("C"))
            throw StaleRecordError(s("Request ") + number);
    }
}

// Locks the source's stock of the lines' items until the end of the save (with `withTarget`
// the target's as well), item by item as every posting locks them, so that what another workstation
// posts or saves there meanwhile waits or is counted. SQLite's transaction holds the write lock
// already.
void lockSourceStock(Connection &conn, const TransferDocument &doc, bool withTarget = false)
{
    if (!conn.isPostgres() || doc.lines.isEmpty())
        return;
    Params p{{s("l"), doc.LocationID.trimmed()},
             {s("t"), (withTarget ? doc.TargetLocationID : doc.LocationID).trimmed()}};
    QStringList items;
    for (const TransferLine &line : doc.lines) {
        const QString name = s("i%1").arg(items.size());
        items << QLatin1Char(':') + name;
        p.insert(name, line.ItemID.trimmed());
    }
    conn.query(s("SELECT ItemID FROM tbInvent WHERE LocationID IN (:l, :t) AND ItemID IN (%1) "
                 "ORDER BY ItemID, LocationID FOR UPDATE")
                   .arg(items.join(s(", "))),
               p);
}

// Checks each line again as the entry window did when it was entered and saved, with the
// source's stock of the lines' items locked, so that what another workstation posted or saved
// from the source meanwhile is counted.
void checkStock(Connection &conn, const TransferDocument &doc, qint64 record,
                const TransferSaveSettings &settings)
{
    if (doc.CorrectionEntry || doc.lines.isEmpty() ||
        !(settings.checkAvailable || settings.checkOnHand))
        return;
    const QString source = doc.LocationID.trimmed();
    lockSourceStock(conn, doc);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const TransferLine &line = doc.lines.at(i);
        if (line.ItemID.trimmed().isEmpty())
            continue;
        const Recordset available = hasAvailableOnHand(conn, line.ItemID.trimmed(), source,
                                                       doc.TargetLocationID, line.Quantity, record);
        const double onHand = available.RecordCount() ? available.number(s("OnHand")) : 0;
        if (settings.checkOnHand && line.Quantity > onHand)
            throw Transfers::TransferStockError(
                i, true, s("Quantity you entered is greater than the current onhand."));
        if (settings.checkAvailable && available.RecordCount() &&
            available.integer(s("CanSave")) == 0)
            throw Transfers::TransferStockError(i, false,
                                                Transfers::insufficientStockMessage(available));
    }
}

// The entry window holds a line to the target's plan, except for the location it names as
// exempt; checked again with the plan lines locked, so that a receipt that lowered the plan
// meanwhile counts.
void checkTargetPlan(Connection &conn, const TransferDocument &doc,
                     const TransferSaveSettings &settings)
{
    const QString target = doc.TargetLocationID.trimmed();
    if (!settings.checkTargetPlan || doc.CorrectionEntry || target == QLatin1String("194"))
        return;
    QStringList items;
    for (const TransferLine &line : doc.lines)
        items << line.ItemID.trimmed();
    lockPPMP(conn, target, items);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const TransferLine &line = doc.lines.at(i);
        if (!line.ItemID.trimmed().isEmpty() &&
            !getPPMP(conn, {.LocationID = target, .ItemID = line.ItemID.trimmed()})
                 .covers(line.Quantity))
            throw Transfers::TransferStockError(i, false,
                                                s("PPMP of target location is not enough!"), true);
    }
}

} // namespace

bool lockTransfer(Connection &conn, qint64 recordNumber, QString *status)
{
    // A write first: on PostgreSQL it locks the row, on SQLite it takes the database's write
    // lock, so the status read next is the one every other writer sees.
    const Params key{{s("r"), recordNumber}};
    if (!rowversion::touch(conn, recordversions::transfer(recordNumber)))
        return false;
    if (status)
        *status = conn.scalar(s("SELECT Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                              key, QString())
                      .toString()
                      .trimmed()
                      .toUpper();
    return true;
}

qint64 saveTransfer(Connection &conn, TransferDocument &doc, const TransferSaveSettings &settings)
{
    Transaction tx(conn);
    qint64 record = doc.RecordNumber;
    QString status;
    // A posted document stays posted: its own refusal comes before the version's.
    const auto posted = [] {
        return Refusal(s("The transfer was posted meanwhile; it can no longer be changed."));
    };
    if (record > 0 && !conn.scalar(s("SELECT Status FROM tbInvWithdrawHeader WHERE "
                                     "RecordNumber = :r"),
                                   {{s("r"), record}}, QString())
                           .toString()
                           .trimmed()
                           .isEmpty())
        throw posted();
    if (record > 0)
        rowversion::claim(conn, recordversions::transfer(record, doc.TransNum), doc.LoadedVersion);
    const bool existing = record > 0 && lockTransfer(conn, record, &status);
    if (existing && !status.isEmpty())
        throw posted();
    const QVariant remarks =
        settings.remarksInHeader ? QVariant(doc.Remarks) : QVariant(QMetaType(QMetaType::QString));
    if (!existing && !doc.RequestNumber.trimmed().isEmpty())
        claimRequest(conn, doc.RequestNumber.trimmed());
    checkStock(conn, doc, existing ? record : 0, settings);
    // A correction takes stock back from the target to the source.
    if (doc.CorrectionEntry)
        lockSourceStock(conn, doc, true);
    checkTargetPlan(conn, doc, settings);
    // A date nobody picked is the save's moment, by the database's clock once the stock is
    // locked; the posting then moves the stock at its own.
    const bool chosen = doc.TransDate.isValid();
    const QDateTime transDate = chosen ? doc.TransDate : StockLedger::serverMoment(conn);
    if (!existing) {
        // Two workstations saving new documents at once take their numbers one after the
        // other (SQLite's transactions already hold the write lock).
        if (conn.isPostgres())
            conn.execute(s("SELECT pg_advisory_xact_lock(:key)"), {{s("key"), kNumberingLock}});
        record = conn.scalar(s("SELECT MAX(RecordNumber) + 1 FROM tbInvWithdrawHeader"), {}, 1)
                     .toLongLong();
        if (settings.isWDPerLocation)
            conn.execute(s("UPDATE tbInvLocation SET WDCounter = COALESCE(WDCounter, 0) + 1 "
                           "WHERE LocationID = :l"),
                         {{s("l"), doc.LocationID}});
        saveWDHeader(conn, record, doc.LocationID, doc.TargetLocationID, transDate,
                     doc.TransNum.trimmed(), doc.CorrectionEntry, doc.PostingDate,
                     doc.RequestNumber.trimmed(), remarks);
    } else {
        Params p{{s("r"), record},
                 {s("s"), doc.LocationID},
                 {s("t"), doc.TargetLocationID},
                 {s("d"), transDate},
                 {s("n"), doc.TransNum.trimmed()},
                 {s("c"), doc.CorrectionEntry ? 1 : 0},
                 {s("p"), doc.PostingDate.isValid() ? QVariant(doc.PostingDate) : QVariant()}};
        // A date nobody picked was stamped by the first save and is replaced at posting; a
        // later save keeps it, so a document saved again unchanged stores what it stored.
        QString sql = s("UPDATE tbInvWithdrawHeader SET LocationID = :s, TargetLocationID = :t, "
                        "TransNum = :n, CorrectionEntry = :c, PostingDate = :p");
        if (chosen)
            sql += s(", TransDate = :d");
        else
            p.remove(s("d"));
        // An edit never clears the request the document was made from.
        if (!doc.RequestNumber.trimmed().isEmpty()) {
            sql += s(", RequestNumber = :q");
            p.insert(s("q"), doc.RequestNumber.trimmed());
        }
        if (settings.remarksInHeader) {
            sql += s(", Remarks = :m");
            p.insert(s("m"), doc.Remarks);
        }
        conn.execute(sql + s(" WHERE RecordNumber = :r"), p);
    }
    const Params key{{s("r"), record}};
    conn.execute(s("UPDATE tbInvWithdrawHeader SET TransDateChosen = :c WHERE RecordNumber = :r"),
                 {{s("r"), record}, {s("c"), chosen ? 1 : 0}});
    if (settings.Switch68)
        conn.execute(s("UPDATE tbInvWithdrawHeader SET IRDocNum = :n WHERE RecordNumber = :r"),
                     {{s("r"), record}, {s("n"), doc.IRDocNum.trimmed()}});
    if (settings.EnableRemarks)
        conn.execute(s("UPDATE tbInvWithdrawHeader SET Remarks = :m WHERE RecordNumber = :r"),
                     {{s("r"), record}, {s("m"), doc.Remarks.trimmed().remove(QLatin1Char('\''))}});
    for (const char *table :
         {"tbInvWithdrawDetails", "tbInvWDItemTransfer", "tbInvWDKitItemTransfer"})
        conn.execute(s("DELETE FROM %1 WHERE RecordNumber = :r").arg(s(table)), key);
    int lineNo = 0;
    for (const TransferLine &line : doc.lines) {
        if (line.ItemID.trimmed().isEmpty())
            continue;
        ++lineNo;
        const QString item = line.ItemID.trimmed();
        const QDate expiry = !line.ExpiryDate.isValid() || line.ExpiryDate == settings.today
                                 ? kNoExpiry
                                 : line.ExpiryDate;
        Params p{{s("r"), record},
                 {s("l"), lineNo},
                 {s("i"), item},
                 {s("q"), doc.CorrectionEntry ? -line.Quantity : line.Quantity},
                 {s("u"), line.UnitCost},
                 {s("fr"), line.ForRetail ? s("Y") : s("N")},
                 {s("ads"), line.isADS ? 1 : 0},
                 {s("x"), expiry},
                 {s("t"), line.isTrans ? 1 : 0},
                 {s("k"), line.isTransKit ? 1 : 0},
                 {s("a"), line.AverageCost},
                 {s("lot"), line.LotNumber}};
        QString columns = s("RecordNumber, LineNo, ItemID, Quantity, UnitCost, ForRetail, isADS, "
                            "ExpiryDate, isTrans, isTransKit, AverageCost, LotNumber");
        QString values = s(":r, :l, :i, :q, :u, :fr, :ads, :x, :t, :k, :a, :lot");
        if (settings.HasItemRemarksColumn) {
            columns += s(", ItemRemarks");
            values += s(", :rem");
            p.insert(s("rem"), line.ItemRemarks);
        }
        conn.execute(s("INSERT INTO tbInvWithdrawDetails (%1) VALUES (%2)").arg(columns, values),
                     p);
        // The conversion rows take the quantity as entered, also on a correction entry.
        if (line.isTrans)
            insertItemConversion(conn, item, doc.LocationID, record, line.Quantity,
                                 settings.EmployeeCode, doc.TargetLocationID, lineNo);
        if (line.isTransKit &&
            !insertKitConversion(conn, item, doc.LocationID, doc.TargetLocationID, record,
                                 line.Quantity, settings.EmployeeCode, lineNo))
            throw Transfers::TransferStockError(int(&line - doc.lines.constData()), false,
                                                Kits::nothingToBreakInto(conn, item));
    }
    // What a correction gives back is checked again as stored, counting the corrections of the
    // same transfer saved or posted at other workstations since the line was picked.
    // It takes the stock back out of the target, which may have issued or used it since.
    if (doc.CorrectionEntry) {
        const auto lineIndex = [&doc](int lineNo) {
            int index = 0;
            for (int seen = 0; index < doc.lines.size(); ++index)
                if (!doc.lines.at(index).ItemID.trimmed().isEmpty() && ++seen == lineNo)
                    break;
            return index;
        };
        if (const int refused = Transfers::firstLineAboveIssued(conn, record, false); refused > 0)
            throw Transfers::TransferStockError(lineIndex(refused), false,
                                                Transfers::correctionExceedsIssued());
        if (const int refused = Transfers::firstLineAboveTargetStock(conn, record); refused > 0)
            throw Transfers::TransferStockError(
                lineIndex(refused), false,
                Transfers::correctionExceedsTargetStock(
                    Transfers::locationNameOrCode(conn, doc.TargetLocationID)));
    }
    if (!doc.RequestNumber.trimmed().isEmpty())
        conn.execute(s("UPDATE tbInvWithdrawRequest SET Status = 'P', ProcessDate = GETDATE(), "
                       "ProcessBy = :e WHERE DocumentNumber = :n"),
                     {{s("e"), settings.EmployeeCode}, {s("n"), doc.RequestNumber.trimmed()}});
    log(conn, settings.EmployeeCode, s("Edited Withdrawal Posting. Doc# : ") + doc.TransNum);
    const qint64 version = rowversion::read(conn, recordversions::transfer(record));
    tx.commit();
    doc.RecordNumber = record;
    doc.LoadedVersion = version;
    return record;
}

DeleteResult deleteTransfer(Connection &conn, qint64 recordNumber, bool switch68,
                            const QString &employeeCode)
{
    Transaction tx(conn);
    QString status;
    if (!lockTransfer(conn, recordNumber, &status))
        return DeleteResult::NotFound;
    if (!status.isEmpty())
        return DeleteResult::AlreadyPosted;
    const Params key{{s("r"), recordNumber}};
    const Recordset h = conn.query(
        s("SELECT TransNum, IRDocNum FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), key);
    for (const char *table : {"tbInvWithdrawDetails", "tbInvWDItemTransfer",
                              "tbInvWDKitItemTransfer", "tbInvWithdrawHeader"})
        conn.execute(s("DELETE FROM %1 WHERE RecordNumber = :r").arg(s(table)), key);
    const QString request = h.text(s("IRDocNum")).trimmed();
    if (switch68 && !request.isEmpty())
        conn.execute(s("UPDATE tbInvWithdrawRequest SET Status = 'C' WHERE DocumentNumber = :n"),
                     {{s("n"), request}});
    log(conn, employeeCode,
        s("Deleted Withdrawal Posting. Doc # : ") + h.text(s("TransNum")).trimmed());
    tx.commit();
    return DeleteResult::Deleted;
}

bool loadTransfer(Connection &conn, qint64 recordNumber, TransferDocument &doc)
{
    const Params key{{s("r"), recordNumber}};
    const Recordset h =
        conn.query(s("SELECT * FROM tbInvWithdrawHeader WHERE RecordNumber = :r"), key);
    if (h.RecordCount() == 0)
        return false;
    doc = TransferDocument();
    doc.RecordNumber = recordNumber;
    doc.LoadedVersion = h.integer(rowversion::column());
    doc.TransNum = h.text(s("TransNum")).trimmed();
    doc.LocationID = h.text(s("LocationID")).trimmed();
    doc.TargetLocationID = h.text(s("TargetLocationID")).trimmed();
    doc.StoredDate = h.dateTime(s("TransDate"));
    if (h.integer(s("TransDateChosen")) != 0)
        doc.TransDate = doc.StoredDate;
    doc.CorrectionEntry = h.integer(s("CorrectionEntry")) != 0;
    doc.PostingDate = h.dateTime(s("PostingDate"));
    doc.RequestNumber = h.text(s("RequestNumber")).trimmed();
    doc.IRDocNum = h.text(s("IRDocNum")).trimmed();
    doc.Remarks = h.text(s("Remarks"));
    for (Recordset d = conn.query(s("SELECT * FROM tbInvWithdrawDetails WHERE RecordNumber = :r "
                                    "ORDER BY LineNo"),
                                  key);
         !d.isEOF(); d.MoveNext()) {
        TransferLine l;
        l.ItemID = d.text(s("ItemID"));
        l.Quantity = d.number(s("Quantity")) * (doc.CorrectionEntry ? -1 : 1);
        l.UnitCost = d.number(s("UnitCost"));
        l.ForRetail = d.text(s("ForRetail")).trimmed().toUpper() == QLatin1String("Y");
        l.isADS = d.integer(s("isADS")) != 0;
        const QDate expiry = d.date(s("ExpiryDate"));
        l.ExpiryDate = expiry == kNoExpiry ? QDate() : expiry;
        l.isTrans = d.integer(s("isTrans")) != 0;
        l.isTransKit = d.integer(s("isTransKit")) != 0;
        l.AverageCost = d.number(s("AverageCost"));
        l.LotNumber = d.text(s("LotNumber"));
        l.ItemRemarks = d.text(s("ItemRemarks"));
        doc.lines.append(l);
    }
    return true;
}
