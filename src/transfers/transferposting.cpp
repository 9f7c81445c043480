/*
 * Posts and verifies stock transfers between a source and a target location. A posting runs in a
 * single transaction: it locks the header, then the stock rows at both ends, and only then repeats
 * the checks on quantities, so that the figures it compares cannot move before the goods do. After
 * the checks come the number, the tagged conversions, the movement of the lines and last the
 * posted status, an order the later steps rely on. Refusals come back as a PostResult, while a
 * missing location or a failing step throws. Verification takes the same header lock but moves no
 * stock.
 */
#include "transfers/transferposting.h"

#include "core/itemlocks.h"
#include "core/procedures.h"
#include "core/valuesettings.h"
#include "platform/db/connection.h"
#include "stock/card/stockledger.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferentry.h"

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The table name is pasted into the statement because a name cannot be bound as a parameter, so
// pass only constants from the code here; the record number is bound.
bool hasRows(Connection &conn, const QString &table, qint64 recordNumber)
{
    return conn.query(s("SELECT 1 FROM %1 WHERE RecordNumber = :r").arg(table),
                      {{s("r"), recordNumber}})
               .RecordCount() > 0;
}

void markRequest(Connection &conn, const QString &request, qint64 recordNumber)
{
    // A blank number means that the posting answers no request, and nothing is marked.
    if (request.trimmed().isEmpty())
        return;
    const Params p{{s("n"), request.trimmed()}, {s("r"), recordNumber}};
    conn.execute(s("UPDATE tbInvWithdrawRequest SET Status = 'A' WHERE DocumentNumber = :n"), p);
    // The request as a whole was set to 'A' above, but only its lines whose item is on this
    // transfer become 'P'. With items 1, 2 and 3 requested and 1 and 3 on the transfer, the line
    // of item 2 keeps its InvStatus.
    conn.execute(s("UPDATE tbInvWithdrawRequest SET InvStatus = 'P' WHERE DocumentNumber = :n "
                   "AND ItemID IN (SELECT ItemID FROM tbInvWithdrawDetails WHERE "
                   "RecordNumber = :r)"),
                 p);
}

} // namespace

bool numberedAtPosting(const QString &transNum)
{
    return transNum.trimmed().compare(s("NEW"), Qt::CaseInsensitive) == 0;
}

QString postedDocumentNumber(const QString &transNum, qint64 recordNumber, const QString &source)
{
    if (!numberedAtPosting(transNum))
        return transNum;
    return QString::number(recordNumber) + QLatin1Char('-') + source.trimmed();
}

bool isTransferPosted(Connection &conn, qint64 recordNumber)
{
    // A missing record yields the empty default and so counts as not posted. Blanks and letter
    // case are evened out before comparing. The read takes no lock, so the answer can be out of
    // date by the time it is used; postTransfer decides on the status it gets from lockTransfer
    // instead.
    const QString status =
        conn.scalar(s("SELECT Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                    {{s("r"), recordNumber}}, QString())
            .toString()
            .trimmed()
            .toUpper();
    return status == QLatin1String("P") || status == QLatin1String("F");
}

QString firstLineAboveOnHand(Connection &conn, qint64 recordNumber)
{
    // The left join keeps items that have no row at the source and counts them as 0 on hand, so a
    // line of 1 of such an item is returned. Each line is compared by itself, not summed per item.
    const Recordset rs = conn.query(
        s("SELECT D.Quantity AS Qty, COALESCE(C.OnHand, 0) AS OnHand, M.ItemName AS Item "
          "FROM tbInvWithdrawHeader A "
          "JOIN tbInvWithdrawDetails D ON D.RecordNumber = A.RecordNumber "
          "LEFT JOIN tbInvent C ON C.ItemID = D.ItemID AND C.LocationID = A.LocationID "
          "JOIN tbInvMaster M ON M.ItemID = D.ItemID "
          "WHERE A.RecordNumber = :r AND COALESCE(D.Quantity, 0) > COALESCE(C.OnHand, 0) "
          "ORDER BY D.LineNo"),
        {{s("r"), recordNumber}});
    return rs.RecordCount() ? rs.text(s("Item")) : QString();
}

QString Transfers::correctionExceedsIssued()
{
    return s("Correction exceeds issued quantity.");
}

QString Transfers::correctionExceedsTargetStock(const QString &target)
{
    return s("Correction exceeds the stock on hand at %1.").arg(target.trimmed());
}

int Transfers::firstLineAboveTargetStock(Connection &conn, qint64 recordNumber)
{
    // Corrections store what they give back negated; several lines of one item count together.
    const Recordset rs = conn.query(
        s("SELECT MIN(D.LineNo) AS LineNo, -SUM(D.Quantity) AS Back, MAX(COALESCE(T.OnHand, 0)) "
          "AS Held FROM tbInvWithdrawHeader C JOIN tbInvWithdrawDetails D ON D.RecordNumber = "
          "C.RecordNumber LEFT JOIN tbInvent T ON T.LocationID = C.TargetLocationID AND "
          "T.ItemID = D.ItemID WHERE C.RecordNumber = :r GROUP BY D.ItemID ORDER BY "
          "MIN(D.LineNo)"),
        {{s("r"), recordNumber}});
    // Quantities are stored with four decimals.
    constexpr double kTolerance = 0.00005;
    // The columns are read by position (line, quantity taken back, on hand), so their order in the
    // SELECT matters. The tolerance is half of the last stored decimal: it absorbs the rounding
    // noise of summed doubles, yet an excess of 0.0001 is still caught.
    for (const QVariantList &row : rs.rows())
        if (row.at(1).toDouble() > row.at(2).toDouble() + kTolerance)
            return row.at(0).toInt();
    return 0;
}

// For each item, compares what this entry gives back with what was issued less what other
// corrections of the same number and source give back. Issued 10, others 4: giving back 6 passes,
// 7 is refused. Without a posted transfer of that number the inner MAX is NULL, Issued becomes 0
// and any positive give-back is refused. With postedOnly false, entries with an empty or NULL
// status count among the others too.
int Transfers::firstLineAboveIssued(Connection &conn, qint64 recordNumber, bool postedOnly)
{
    // Corrections store what they give back negated. The issued transfer is the one the entry
    // window's picker offers: the latest posted one of the number from the source.
    const Recordset rs = conn.query(
        s("SELECT MIN(D.LineNo) AS LineNo, -SUM(D.Quantity) AS Corrected, "
          "(SELECT COALESCE(SUM(I.Quantity), 0) FROM tbInvWithdrawDetails I WHERE I.RecordNumber "
          "= (SELECT MAX(H.RecordNumber) FROM tbInvWithdrawHeader H WHERE H.TransNum = "
          "C.TransNum AND H.LocationID = C.LocationID AND H.Status IN ('P', 'F') AND "
          "(H.CorrectionEntry IS NULL OR H.CorrectionEntry = 0)) AND I.ItemID = D.ItemID AND "
          "COALESCE(I.isWCItem, 0) = 0) AS Issued, "
          "(SELECT COALESCE(-SUM(O.Quantity), 0) FROM tbInvWithdrawHeader OH JOIN "
          "tbInvWithdrawDetails O ON O.RecordNumber = OH.RecordNumber WHERE OH.TransNum = "
          "C.TransNum AND OH.LocationID = C.LocationID AND OH.CorrectionEntry <> 0 AND "
          "OH.RecordNumber <> C.RecordNumber AND O.ItemID = D.ItemID AND %1) AS Others "
          "FROM tbInvWithdrawHeader C JOIN tbInvWithdrawDetails D ON D.RecordNumber = "
          "C.RecordNumber WHERE C.RecordNumber = :r GROUP BY C.RecordNumber, C.TransNum, "
          "C.LocationID, D.ItemID ORDER BY MIN(D.LineNo)")
            .arg(postedOnly ? s("OH.Status IN ('P', 'F')")
                            : s("COALESCE(OH.Status, '') IN ('', 'P', 'F')")),
        {{s("r"), recordNumber}});
    // Quantities are stored with four decimals.
    constexpr double kTolerance = 0.00005;
    // By position: line, corrected, issued, others. Rows come ordered by each item's lowest line,
    // so the first hit is the earliest line to point the user at.
    for (const QVariantList &row : rs.rows())
        if (row.at(1).toDouble() > row.at(2).toDouble() - row.at(3).toDouble() + kTolerance)
            return row.at(0).toInt();
    return 0;
}

bool hasItemConversions(Connection &conn, qint64 recordNumber)
{
    return hasRows(conn, s("tbInvWDItemTransfer"), recordNumber);
}

bool hasKitConversions(Connection &conn, qint64 recordNumber)
{
    return hasRows(conn, s("tbInvWDKitItemTransfer"), recordNumber);
}

PostOutcome postTransfer(Connection &conn, qint64 recordNumber,
                         const TransferPostSettings &settings)
{
    // The result starts as NotFound, which is why the return after a failed lockTransfer sets
    // nothing.
    PostOutcome outcome;
    Transaction tx(conn);
    QString status;
    if (!lockTransfer(conn, recordNumber, &status))
        return outcome;
    // This is the status as read under the header's lock. Two workstations posting the same
    // document therefore come through here one after the other, and the second one sees "P" or
    // "F".
    if (status == QLatin1String("P") || status == QLatin1String("F")) {
        outcome.result = PostResult::AlreadyPosted;
        return outcome;
    }
    const Params key{{s("r"), recordNumber}};
    // Without this check a document with no lines would become "P" although nothing had moved.
    if (!hasRows(conn, s("tbInvWithdrawDetails"), recordNumber)) {
        outcome.result = PostResult::NoLines;
        return outcome;
    }
    const Recordset h = conn.query(s("SELECT TransNum, LocationID, TargetLocationID, TransDate, "
                                     "TransDateChosen, CorrectionEntry FROM tbInvWithdrawHeader "
                                     "WHERE RecordNumber = :r"),
                                   key);
    const QString source = h.text(s("LocationID")).trimmed();
    const QString target = h.text(s("TargetLocationID")).trimmed();
    outcome.documentNumber = h.text(s("TransNum")).trimmed();
    // Marking skips the checks of locations and stock, the renumbering and the change of date: a
    // document numbered "NEW" keeps that number. The request and the user log further down are
    // still written.
    if (settings.markOnly) {
        conn.execute(s("UPDATE tbInvWithdrawHeader SET Status = 'F' WHERE RecordNumber = :r"), key);
        outcome.result = PostResult::MarkedForLater;
    } else {
        if (source.isEmpty() || target.isEmpty())
            throw AppError(AppError::ErrorBase, s("prjStockroom.frmWithdrawHeader.UpdateZevororoz"),
                           s("The transfer has no source or target location."));
        // This has to stay ahead of the checks below and of the reading of the clock. Figures read
        // before the locks could be changed by another posting before this one moves its stock.
        Transfers::lockTransferStock(conn, recordNumber, source, target);
        // As the hospital keeps them now, whatever this workstation loaded at login.
        const valuesettings::ValueSettings stored = valuesettings::read(conn);
        // What the window allowed when the lines were entered holds now that the stock is
        // locked, or nothing moves.
        if (stored.switch110) {
            // outcome.item gets the item's name here, whereas the two correction checks below fill
            // it with the ItemID, looked up from the line number they return.
            outcome.item = firstLineAboveOnHand(conn, recordNumber);
            if (!outcome.item.isEmpty()) {
                outcome.result = PostResult::AboveOnHand;
                return outcome;
            }
        }
        if (h.integer(s("CorrectionEntry")) != 0) {
            if (const int line = Transfers::firstLineAboveIssued(conn, recordNumber, true);
                line > 0) {
                outcome.item = conn.scalar(s("SELECT ItemID FROM tbInvWithdrawDetails WHERE "
                                             "RecordNumber = :r AND LineNo = :l"),
                                           {{s("r"), recordNumber}, {s("l"), line}})
                                   .toString();
                outcome.result = PostResult::AboveIssued;
                return outcome;
            }
            // The correction takes the stock back out of the target, which may have issued
            // or used it since.
            if (const int line = Transfers::firstLineAboveTargetStock(conn, recordNumber);
                line > 0) {
                outcome.item = conn.scalar(s("SELECT ItemID FROM tbInvWithdrawDetails WHERE "
                                             "RecordNumber = :r AND LineNo = :l"),
                                           {{s("r"), recordNumber}, {s("l"), line}})
                                   .toString();
                outcome.targetName = Transfers::locationNameOrCode(conn, target);
                outcome.result = PostResult::AboveTargetStock;
                return outcome;
            }
        }
        // A date nobody picked is the posting's moment, read after the locks so that it
        // follows every movement this posting waited for.
        const bool chosen = h.integer(s("TransDateChosen")) != 0;
        // This one moment dates the conversions, the movements of the lines and the header, so
        // that they agree with each other.
        const QDateTime when = chosen ? StockLedger::moment(h.dateTime(s("TransDate")))
                                      : StockLedger::serverMoment(conn);
        // The number first, so that the conversions' rows carry it too.
        const QString number = postedDocumentNumber(outcome.documentNumber, recordNumber, source);
        // documentNumber was trimmed when it was read, so a number that differs only by blanks
        // around it causes no update; only "NEW" does.
        if (number != outcome.documentNumber) {
            conn.execute(s("UPDATE tbInvWithdrawHeader SET TransNum = :n WHERE RecordNumber = :r"),
                         {{s("n"), number}, {s("r"), recordNumber}});
            outcome.documentNumber = number;
        }
        if (settings.convertItems) {
            // The rows are read after the update of the number above. Their own date is replaced
            // with the posting's moment before each one is posted.
            for (Recordset rs = itemConversionRows(conn, recordNumber); !rs.isEOF();
                 rs.MoveNext()) {
                ConversionRow row = conversionRowOf(rs);
                row.TransDate = when;
                postItemConversion(conn, row, stored.IsCanConvert);
                ++outcome.itemConversions;
            }
        }
        if (settings.convertKits) {
            for (Recordset rs = kitConversionRows(conn, recordNumber); !rs.isEOF(); rs.MoveNext()) {
                ConversionRow row = conversionRowOf(rs);
                row.TransDate = when;
                postKitConversion(conn, row, stored.IsCanConvert);
                ++outcome.kitConversions;
            }
        }
        // Conversions posted above carried the stock of their lines already; the stock
        // procedures leave those lines out.
        insertWithdrawal(conn, source, target, when, number, settings.EmployeeCode, recordNumber,
                         stored.IsCanConvert);
        // Comes after the stock has moved, and writes back the date the movements were made under,
        // which for a document without a chosen date replaces the one stored at entry.
        conn.execute(s("UPDATE tbInvWithdrawHeader SET Status = 'P', ReleasedBy = :e, "
                       "TransDate = :d WHERE RecordNumber = :r"),
                     {{s("e"), settings.EmployeeCode}, {s("d"), when}, {s("r"), recordNumber}});
        outcome.result = PostResult::Posted;
    }
    // Runs for marked documents as well as posted ones. It belongs to the same transaction, so a
    // request is not left marked for a posting that failed.
    markRequest(conn, settings.requestNumber, recordNumber);
    saveUserLogEntry(conn, {settings.EmployeeCode, s("Zevororoz"),
                            s("Posted Withdrawal Posting. Doc# : ") + outcome.documentNumber});
    tx.commit();
    return outcome;
}

void Transfers::lockTransferStock(Connection &conn, qint64 recordNumber, const QString &source,
                                  const QString &target)
{
    // Every item the document moves or its conversions give and take, at both ends, and the
    // rows its commit writes where the items' master average moves (the locations valued at it
    // keep what they held the items at): an arrival onto stock at or below zero, or what a
    // conversion brings in, moves it. Each item's rows and then its master row, item by item,
    // as every posting locks them.
    const QString items =
        s("SELECT D.ItemID FROM tbInvWithdrawDetails D WHERE D.RecordNumber = :r UNION SELECT "
          "C.SourceItem FROM tbInvWDItemTransfer C WHERE C.RecordNumber = :r UNION SELECT "
          "C.ReceivingItem FROM tbInvWDItemTransfer C WHERE C.RecordNumber = :r UNION SELECT "
          "K.SourceItem FROM tbInvWDKitItemTransfer K WHERE K.RecordNumber = :r UNION SELECT "
          "K.ReceivingItem FROM tbInvWDKitItemTransfer K WHERE K.RecordNumber = :r");
    // The cross join pairs both locations with each distinct item: three items give six rows. The
    // second part adds the rows valued at the master average, using the same item list, and :r is
    // bound once for all its uses. The casts give the two bound locations a type, and make them
    // compare without regard to letter case.
    itemlocks::lockAtLocations(
        conn,
        s("SELECT l.LocationID, x.ItemID FROM (SELECT CAST(:s AS CITEXT) AS LocationID UNION "
          "SELECT CAST(:t AS CITEXT)) l CROSS JOIN (%1) x UNION ")
                .arg(items) +
            StockLedger::masterValuedRowsSql(items),
        {{s("s"), source}, {s("t"), target}, {s("r"), recordNumber}});
}

bool verifyTransfer(Connection &conn, qint64 recordNumber, const QString &verifier,
                    const QString &employeeCode)
{
    Transaction tx(conn);
    QString status;
    // Any status at all refuses the verification, not only "P" and "F", and it is read under the
    // header's lock so that a posting cannot slip in between.
    if (!lockTransfer(conn, recordNumber, &status) || !status.isEmpty())
        return false;
    conn.execute(s("UPDATE tbInvWithdrawHeader SET VerifiedBy = :v WHERE RecordNumber = :r"),
                 {{s("v"), verifier.trimmed()}, {s("r"), recordNumber}});
    // Numbering shares the transaction with VerifiedBy, so a failure here does not leave a
    // document verified but without its number.
    assignWDNumber(conn, recordNumber);
    // The log entry is filed under employeeCode, while VerifiedBy holds the verifier; the two may
    // be different people.
    saveUserLogEntry(
        conn, {employeeCode, s("Zevororoz"),
               s("Verified Withdrawal Posting. Record# : ") + QString::number(recordNumber)});
    tx.commit();
    return true;
}
