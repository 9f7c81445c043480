/*
 * Saves, loads, lists, posts and deletes requests for payment, each a header row with numbered
 * lines. Saving, posting and deleting each run in one transaction and change a request only while
 * its status is not "P". The lines name receiving reports by a text of number and date, so
 * documents are matched in code after SQL has fetched the candidates. Saving and posting share
 * firstUnpayableReceipt, which asks requestableInvoices what may still be paid; the invoice list
 * and the check therefore follow the same rule.
 */
#include "payables/paymentrequest.h"

#include "core/numbers.h"
#include "core/recordversions.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "receiving/documenttext.h"
#include "receiving/invoicelist.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace
{

// Key of the request numbering's advisory lock on PostgreSQL; on SQLite the write lock that a
// transaction takes at its start serves.
constexpr qint64 kRequestNumberingLock = 0x5A524650;

// The null test is needed because Status <> 'P' is not true for a null status, which would hide
// such open requests. The parentheses keep the OR together when the text is appended after an AND.
const QString kOpen = QStringLiteral("(Status IS NULL OR Status <> 'P')");

// Request numbers are stored as text, so the number is bound as text too. Receipt numbers in
// tbInvRRHeader are bound as integers instead.
Params record(qint64 recordNumber)
{
    return {{QStringLiteral("record"), QString::number(recordNumber)}};
}

QDate dateOf(const QVariant &value)
{
    return dbvalue::toDateTime(value).date();
}

QString dateText(const QVariant &value)
{
    return Regional::dateText(dateOf(value));
}

// The status as stored: "P" posted, empty otherwise; nothing when there is no such request.
std::optional<QString> storedStatus(Connection &conn, qint64 recordNumber)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT Status FROM tbInvReqPaymentHeader WHERE RecordNumber = :record"),
        record(recordNumber));
    if (rs.isEOF())
        return std::nullopt;
    // Whatever is not exactly "P" counts as open, the same division that kOpen makes in SQL.
    return rs.text(QStringLiteral("Status")) == QLatin1String("P") ? QStringLiteral("P")
                                                                   : QString();
}

// Runs `headerStatement` (which ends in its WHERE on the record) on a request still open, then
// `andThen`, in one transaction; a missing or posted request is left as it is. The statement
// repeats the open condition: a change committed after the status was read is seen there.
RequestStatusOutcome changeOpenRequest(Connection &conn, qint64 recordNumber,
                                       const QString &headerStatement,
                                       const std::function<void()> &andThen = {},
                                       const std::function<RequestStatusOutcome()> &allowed = {})
{
    // Each return before the commit gives up the whole transaction, the version touch included.
    Transaction tx(conn);
    if (!rowversion::touch(conn, recordversions::paymentRequest(QString::number(recordNumber))))
        return RequestStatusOutcome::Missing;
    const std::optional<QString> status = storedStatus(conn, recordNumber);
    if (!status)
        return RequestStatusOutcome::Missing;
    if (*status == QLatin1String("P"))
        return RequestStatusOutcome::Posted;
    // `allowed` runs inside the transaction, after the request is known to be open and before its
    // header changes, so locks it takes last until the commit. Done lets the change go on; another
    // outcome is handed to the caller as it is.
    if (allowed)
        if (const RequestStatusOutcome refused = allowed(); refused != RequestStatusOutcome::Done)
            return refused;
    // The row was there a moment ago, so a count other than 1 is reported as a posting that came
    // in between. The statement may use no parameter but :record, the one bound here.
    if (conn.execute(headerStatement + QStringLiteral(" AND ") + kOpen, record(recordNumber)) != 1)
        return RequestStatusOutcome::Posted;
    if (andThen)
        andThen();
    tx.commit();
    return RequestStatusOutcome::Done;
}

// The document numbers of the returns to supplier not posted yet of posted receipt `receipt`
// when they, counted together with the posted ones, send all of it back ("CM-1, CM-2"); empty
// when there are none or they leave some of it: half of a receipt on each of two open returns is
// all of it once both post.
QString openFullReturns(Connection &conn, qint64 receipt)
{
    // Joins the receipt `h` to its open returns `r` by document number, supplier and location. The
    // NOT turns the shared condition round: a receipt of 10 with open returns of 5 and 5 gives
    // both numbers, while one open return of 5 gives no row. Keep the alias h, which
    // requestableInvoices also uses around the shared return condition.
    const Recordset rs = conn.query(
        QStringLiteral("SELECT r.TransNum FROM tbInvRRHeader h JOIN tbInvRRHeader r ON "
                       "r.SummaryCode = 'RS' AND r.Status IS NULL AND r.DocNum = h.TransNum AND "
                       "r.SupplierID = h.SupplierID AND r.LocationID = h.LocationID WHERE "
                       "h.RecordNumber = :receipt AND NOT ") +
            Receiving::receiptNotAllReturnedOnAnyReturn() +
            QStringLiteral(" ORDER BY r.RecordNumber"),
        {{QStringLiteral("receipt"), receipt}});
    QStringList numbers;
    for (const QVariantList &row : rs.rows())
        numbers << row.at(0).toString().trimmed();
    return numbers.join(QStringLiteral(", "));
}

// The receiving report of the first line that names one of the supplier's posted receipts
// which the invoice list no longer offers to the request; empty when there is none. With
// `fullReturn`, also of the first line whose receipt the open returns send back in full
// (openFullReturns), whose numbers it takes. The receipts' items are locked at their locations
// first (returns lock them to save and to post), so that the answer holds until the save
// commits; SQLite's transaction holds the write lock already.
QString firstUnpayableReceipt(Connection &conn, const QString &supplierId, qint64 request,
                              const QList<RequestLine> &lines, QString *fullReturn = nullptr)
{
    // The set holds each receipt text once, however many lines repeat it. Blank texts and "N/A"
    // name no receipt and are not checked.
    QSet<QString> named;
    for (const RequestLine &line : lines)
        if (!line.RRNumber.trimmed().isEmpty() && line.RRNumber != QLatin1String("N/A"))
            named.insert(line.RRNumber);
    if (named.isEmpty())
        return {};
    const Params supplier{{QStringLiteral("supplier"), supplierId.trimmed()}};
    // The posted receipt each line names, by its record number.
    QHash<QString, qint64> receiptOf;
    QList<qint64> receipts;
    const Recordset all = conn.query(
        QStringLiteral("SELECT RRNumber, TransDate, RecordNumber FROM tbInvRRHeader WHERE "
                       "SupplierID = :supplier AND SummaryCode = 'PU' AND Status = 'P'"),
        supplier);
    // The comparison is made here and not in SQL because the date within a text may be written in
    // different forms. A text keeps the first receipt it matches. Two texts may match the same
    // receipt, which then stands twice in `receipts`; the IN list below takes that without harm.
    for (const QVariantList &row : all.rows())
        for (const QString &text : std::as_const(named))
            if (!receiptOf.contains(text) &&
                payables::namesDocument(text, row.at(0).toString(), dateOf(row.at(1)))) {
                receiptOf.insert(text, row.at(2).toLongLong());
                receipts << row.at(2).toLongLong();
            }
    if (receipts.isEmpty())
        return {};
    if (conn.isPostgres()) {
        Params p;
        QStringList keys;
        // Builds one placeholder for each receipt: three receipts give ":r0, :r1, :r2". The key is
        // formed before it is appended, so the list's size is the next free index.
        for (qint64 receipt : receipts) {
            const QString key = QStringLiteral("r%1").arg(keys.size());
            keys << QLatin1Char(':') + key;
            p.insert(key, receipt);
        }
        // The rows are fetched for their locks alone. FOR SHARE lets other transactions share-lock
        // the same items but makes one that updates them wait. EXISTS keeps the receipt tables out
        // of the lock and gives each stock row once, and the fixed order by location and item
        // lowers the risk that two transactions wait for each other.
        conn.query(QStringLiteral("SELECT 1 FROM tbInvent i WHERE EXISTS (SELECT 1 FROM "
                                  "tbInvRRHeader h JOIN tbInvRRDetails d ON d.RecordNumber = "
                                  "h.RecordNumber WHERE h.RecordNumber IN (%1) AND i.LocationID "
                                  "= h.LocationID AND i.ItemID = d.ItemID) "
                                  "ORDER BY i.LocationID, i.ItemID FOR SHARE")
                       .arg(keys.join(QStringLiteral(", "))),
                   p);
    }
    QSet<qint64> payable;
    // Asked after the locks are taken; asked before, the list could miss a return that was
    // committed in between. Column 5 is the receipt's RecordNumber, so the column order of
    // requestableInvoices matters here.
    const Recordset offered = requestableInvoices(conn, supplierId, QStringLiteral("PU"), request);
    for (const QVariantList &row : offered.rows())
        payable.insert(row.at(5).toLongLong());
    // A text naming no posted receipt of the supplier is left as the user wrote it.
    for (const RequestLine &line : lines)
        if (receiptOf.contains(line.RRNumber) && !payable.contains(receiptOf.value(line.RRNumber)))
            return line.RRNumber;
    // Reached when the list still offers the receipts of all lines, so a receipt that is no longer
    // payable is reported ahead of one with open returns, even if it stands on a later line.
    // `fullReturn` is then left empty, and by that the callers tell NotPayable from ReturnOpen.
    if (fullReturn)
        for (const RequestLine &line : lines)
            if (receiptOf.contains(line.RRNumber)) {
                *fullReturn = openFullReturns(conn, receiptOf.value(line.RRNumber));
                if (!fullReturn->isEmpty())
                    return line.RRNumber;
            }
    return {};
}

} // namespace

// The " / " between number and date is also what saveRequest searches for in its LIKE pattern; the
// two must change together.
QString documentText(const QString &number, const QString &date)
{
    return number + QStringLiteral(" / ") + date;
}

bool payables::namesDocument(const QString &text, const QString &number, const QDate &date)
{
    return documenttext::names(text, number, date);
}

QString payables::openReturnsMessage(const QString &rr, const QString &openReturns)
{
    // openFullReturns joins its numbers with a comma, so a comma means several returns: "CM-1,
    // CM-2" takes the plural text, "CM-1" the singular. Both values go into one arg call, so a
    // percent sign within a number is not taken for a placeholder.
    if (openReturns.contains(QLatin1Char(',')))
        return QStringLiteral("RR/DR # %1 goes back to the supplier in full on returns Doc. # %2, "
                              "which are not posted yet. Change or delete those returns before "
                              "requesting payment for it.")
            .arg(rr, openReturns);
    return QStringLiteral("RR/DR # %1 goes back to the supplier in full on return Doc. # %2, "
                          "which is not posted yet. Change or delete that return before "
                          "requesting payment for it.")
        .arg(rr, openReturns);
}

bool payables::sameDocument(const QString &a, const QString &b)
{
    return documenttext::same(a, b);
}

// One above the highest number in use, or 1 when there are no requests. With "9" and "10" stored
// this gives 11, where a comparison as text would find "9" the highest and give 10 again. The
// caller must hold the numbering lock until its commit, or two saves could get the same number.
qint64 nextRequestNumber(Connection &conn)
{
    // Numbers are kept as text: "10" must count above "9".
    return conn.scalar(QStringLiteral("SELECT MAX(CAST(CAST(RecordNumber AS TEXT) AS INTEGER)) "
                                      "FROM tbInvReqPaymentHeader"),
                       {}, 0)
               .toLongLong() +
           1;
}

// Updates the header if an open one exists and otherwise inserts it; false means the request is
// posted and nothing was written. Neither statement sets Status, which is left to postRequest.
bool writeRequestHeader(Connection &conn, const RequestHeader &header)
{
    // One parameter set serves both statements. An amount not given is bound as a null of type
    // double, which keeps "no amount" apart from 0.
    const Params h{{QStringLiteral("record"), QString::number(header.RecordNumber)},
                   {QStringLiteral("payee"), header.Payee},
                   {QStringLiteral("tin"), header.TinNumber},
                   {QStringLiteral("amount"), header.AmountDue
                                                  ? QVariant(*header.AmountDue)
                                                  : QVariant(QMetaType::fromType<double>())},
                   {QStringLiteral("prepared"), header.DatePrepared},
                   {QStringLiteral("due"), header.DueDate},
                   {QStringLiteral("special"), header.SpecialInstructiions},
                   {QStringLiteral("requested"), header.RequestedBy},
                   {QStringLiteral("recommended"), header.RecommendedBy},
                   {QStringLiteral("approved"), header.ApprovedBy},
                   {QStringLiteral("received"), header.RecievedBy},
                   {QStringLiteral("rfp"), header.RFPNumber},
                   {QStringLiteral("supplier"), header.SupplierID}};
    // The update repeats the open condition: a posting committed meanwhile is seen here.
    if (conn.execute(
            QStringLiteral("UPDATE tbInvReqPaymentHeader SET Payee = :payee, TinNumber = :tin, "
                           "AmountDue = :amount, DatePrepared = :prepared, DueDate = :due, "
                           "SpecialInstructiions = :special, RequestedBy = :requested, "
                           "RecommendedBy = :recommended, ApprovedBy = :approved, "
                           "RecievedBy = :received, RFPNumber = :rfp, SupplierID = :supplier "
                           "WHERE RecordNumber = :record AND ") +
                kOpen,
            h) > 0)
        return true;
    // No row updated means the header is either posted or not there. If a status can be read the
    // row exists, so it was the open condition that failed.
    if (storedStatus(conn, header.RecordNumber))
        return false;
    conn.execute(
        QStringLiteral("INSERT INTO tbInvReqPaymentHeader (RecordNumber, Payee, TinNumber, "
                       "AmountDue, DatePrepared, DueDate, SpecialInstructiions, RequestedBy, "
                       "RecommendedBy, ApprovedBy, RecievedBy, RFPNumber, SupplierID) "
                       "VALUES (:record, :payee, :tin, :amount, :prepared, :due, :special, "
                       ":requested, :recommended, :approved, :received, :rfp, :supplier)"),
        h);
    return true;
}

void addRequestLine(Connection &conn, qint64 recordNumber, int lineNumber, const RequestLine &line,
                    const QString &userId)
{
    // The amount is rounded to two decimals as it is stored: 100.126 is kept as 100.13. The line
    // number comes from the caller and sets the order in which loadRequestLines returns the lines.
    conn.execute(QStringLiteral("INSERT INTO tbInvReqPaymentDetails (RecordNumber, LineNumber, "
                                "Invoice, RRNumber, PONumber, CBPNumber, Amount, UserID) "
                                "VALUES (:record, :line, :invoice, :rr, :po, :cbp, :amount, "
                                ":user)"),
                 {{QStringLiteral("record"), QString::number(recordNumber)},
                  {QStringLiteral("line"), lineNumber},
                  {QStringLiteral("invoice"), line.Invoice},
                  {QStringLiteral("rr"), line.RRNumber},
                  {QStringLiteral("po"), line.PONumber},
                  {QStringLiteral("cbp"), line.CBPNumber},
                  {QStringLiteral("amount"), Round(line.Amount, 2)},
                  {QStringLiteral("user"), userId}});
}

// Takes the lock first, then checks status and version, settles the number, checks the receipts,
// and writes header and lines last. A refusal returns before the commit, so nothing of it is
// stored, and it carries the caller's own record number, which is 0 for a new request.
RequestSaveResult saveRequest(Connection &conn, const RequestHeader &header,
                              const QList<RequestLine> &lines, const QString &userId)
{
    Transaction tx(conn);
    // Taken before a number is read, so two saves cannot both find the same highest one.
    // PostgreSQL releases this lock by itself when the transaction ends.
    if (conn.isPostgres())
        conn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"),
                     {{QStringLiteral("key"), kRequestNumberingLock}});

    qint64 number = header.RecordNumber;
    // A request without a number has no row yet, so its status stays unset and the version claim
    // below is skipped as well.
    const std::optional<QString> status =
        number > 0 ? storedStatus(conn, number) : std::optional<QString>();
    if (status && *status == QLatin1String("P"))
        return {RequestSaveOutcome::Posted, header.RecordNumber};
    // A request the window loaded and another workstation deleted since is refused here, not
    // written again under its old number.
    if (number > 0)
        rowversion::claim(conn, recordversions::paymentRequest(QString::number(number)),
                          header.LoadedVersion);
    if (number <= 0)
        number = nextRequestNumber(conn);

    // A receiving report is paid once: no other request may hold a line of it. Saves are
    // serialised by the lock above, so the check holds until the commit.
    for (const RequestLine &line : lines) {
        // Blank and "N/A" may stand on many requests at once, since they name no receiving report.
        if (line.RRNumber.trimmed().isEmpty() || line.RRNumber == QLatin1String("N/A"))
            continue;
        // Another request's line may give the date in another workstation's form.
        const Recordset other = conn.query(
            QStringLiteral("SELECT RecordNumber, RRNumber FROM tbInvReqPaymentDetails "
                           "WHERE (RRNumber = :rr OR RRNumber LIKE :same ESCAPE '\\') "
                           "AND RecordNumber <> :record"),
            {{QStringLiteral("rr"), line.RRNumber},
             {QStringLiteral("same"),
              sqllike::literal(documenttext::parts(line.RRNumber).first) + QStringLiteral(" / %")},
             {QStringLiteral("record"), QString::number(number)}});
        // The query finds candidates by number alone and sameDocument decides with the date: for
        // number 15 the pattern "15 / %" also brings another document 15 of a different day, which
        // does not block the save. The number is escaped in the pattern, so a % or _ in it matches
        // only itself.
        for (const QVariantList &row : other.rows())
            if (payables::sameDocument(row.at(1).toString(), line.RRNumber))
                return {RequestSaveOutcome::AlreadyRequested, header.RecordNumber, line.RRNumber,
                        row.at(0).toString().toLongLong()};
    }

    QString fullReturn;
    const QString unpayable =
        firstUnpayableReceipt(conn, header.SupplierID, number, lines, &fullReturn);
    // Two refusals come from one check: with return numbers the receipt waits on open returns,
    // without them the list no longer offers it.
    if (!unpayable.isEmpty() && !fullReturn.isEmpty()) {
        RequestSaveResult refused{RequestSaveOutcome::ReturnOpen, header.RecordNumber, unpayable};
        refused.openReturn = fullReturn;
        return refused;
    }
    if (!unpayable.isEmpty())
        return {RequestSaveOutcome::NotPayable, header.RecordNumber, unpayable};

    // The copy takes the number settled above, while `header` keeps the one the caller passed.
    RequestHeader stored = header;
    stored.RecordNumber = number;
    if (!writeRequestHeader(conn, stored))
        return {RequestSaveOutcome::Posted, header.RecordNumber};
    conn.execute(QStringLiteral("DELETE FROM tbInvReqPaymentDetails WHERE RecordNumber = :record"),
                 record(number));
    int lineNumber = 0;
    for (const RequestLine &line : lines)
        addRequestLine(conn, number, ++lineNumber, line, userId);
    RequestSaveResult saved{RequestSaveOutcome::Saved, number};
    // Read before the commit, so it is the version this save leaves and not that of a later change
    // by someone else. A caller that saves again needs it as LoadedVersion.
    saved.savedVersion =
        rowversion::read(conn, recordversions::paymentRequest(QString::number(number)));
    tx.commit();
    return saved;
}

std::optional<RequestHeader> loadRequestHeader(Connection &conn, qint64 recordNumber)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT RecordNumber, Payee, TinNumber, AmountDue, DatePrepared, DueDate, "
                       "SpecialInstructiions, RequestedBy, RecommendedBy, ApprovedBy, "
                       "RecievedBy, RFPNumber, SupplierID, Status, RowVersion FROM "
                       "tbInvReqPaymentHeader "
                       "WHERE RecordNumber = :record"),
        record(recordNumber));
    if (rs.isEOF())
        return std::nullopt;
    RequestHeader h;
    h.RecordNumber = recordNumber;
    h.Payee = rs.text(QStringLiteral("Payee"));
    h.TinNumber = rs.text(QStringLiteral("TinNumber"));
    // A null amount stays unset instead of becoming 0, so loading and saving a request again
    // leaves it null.
    if (!rs.isNull(QStringLiteral("AmountDue")))
        h.AmountDue = rs.number(QStringLiteral("AmountDue"));
    h.DatePrepared = rs.date(QStringLiteral("DatePrepared"));
    h.DueDate = rs.date(QStringLiteral("DueDate"));
    h.SpecialInstructiions = rs.text(QStringLiteral("SpecialInstructiions"));
    h.RequestedBy = rs.text(QStringLiteral("RequestedBy"));
    h.RecommendedBy = rs.text(QStringLiteral("RecommendedBy"));
    h.ApprovedBy = rs.text(QStringLiteral("ApprovedBy"));
    h.RecievedBy = rs.text(QStringLiteral("RecievedBy"));
    h.RFPNumber = rs.text(QStringLiteral("RFPNumber"));
    h.SupplierID = rs.text(QStringLiteral("SupplierID"));
    h.Status = rs.text(QStringLiteral("Status"));
    // Comes from the same row as the fields above, so it belongs to exactly these values;
    // saveRequest claims the request with it.
    h.LoadedVersion = rs.integer(rowversion::column());
    return h;
}

QList<RequestLine> loadRequestLines(Connection &conn, qint64 recordNumber)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT Invoice, RRNumber, PONumber, CBPNumber, Amount "
                                  "FROM tbInvReqPaymentDetails WHERE RecordNumber = :record "
                                  "ORDER BY LineNumber"),
                   record(recordNumber));
    QList<RequestLine> lines;
    // The values are placed by position: the order of the SELECT must follow the order of the
    // members of RequestLine.
    for (const QVariantList &row : rs.rows())
        lines.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                      row.at(3).toString(), NumVal(row.at(4))});
    return lines;
}

// Lists the open or the posted requests in numeric order, so that 10 comes after 9 although the
// numbers are text.
Recordset listRequests(Connection &conn, bool posted)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT RecordNumber, Payee, TinNumber, AmountDue, SpecialInstructiions, "
                       "DatePrepared, Status, SupplierID FROM tbInvReqPaymentHeader WHERE ") +
        (posted ? QStringLiteral("Status = 'P'") : kOpen) +
        QStringLiteral(" ORDER BY CAST(CAST(RecordNumber AS TEXT) AS INTEGER)"));
    Recordset out({QStringLiteral("RecordNumber"), QStringLiteral("Payee"),
                   QStringLiteral("TinNumber"), QStringLiteral("AmountDue"),
                   QStringLiteral("SpecialInstructiions"), QStringLiteral("DatePrepared"),
                   QStringLiteral("Status"), QStringLiteral("SupplierID")});
    // The cells are display text: an amount of 1234.5 becomes "1,234.50", a null one stays blank,
    // and dates take the regional form. Each value must stand in the position of its heading
    // above.
    for (const QVariantList &row : rs.rows())
        out.appendRow({row.at(0).toString(), row.at(1).toString(), row.at(2).toString(),
                       row.at(3).isNull()
                           ? QString()
                           : Format(NumVal(row.at(3)), QStringLiteral("###,###,##0.00")),
                       row.at(4).toString(), dateText(row.at(5)), row.at(6).toString(),
                       row.at(7).toString()});
    return out;
}

// Posts an open request after checking its receipts again. `unpayable` and `openReturns` may be
// null; they are written when the check runs, so a request found missing or already posted before
// it leaves them untouched.
RequestStatusOutcome postRequest(Connection &conn, qint64 recordNumber, QString *unpayable,
                                 QString *openReturns)
{
    // A return may have sent a receipt's goods all back since the request was saved, or returns
    // not posted yet may send them all back together.
    const auto payable = [&] {
        // Supplier and lines are read from the stored request within the transaction, so the check
        // covers what is being posted and not what a window shows.
        const Recordset h = conn.query(QStringLiteral("SELECT SupplierID FROM "
                                                      "tbInvReqPaymentHeader WHERE RecordNumber "
                                                      "= :record"),
                                       record(recordNumber));
        QString fullReturn;
        const QString rr =
            firstUnpayableReceipt(conn, h.text(QStringLiteral("SupplierID")), recordNumber,
                                  loadRequestLines(conn, recordNumber), &fullReturn);
        if (unpayable)
            *unpayable = rr;
        if (openReturns)
            *openReturns = fullReturn;
        if (rr.isEmpty())
            return RequestStatusOutcome::Done;
        // Return numbers mean that deleting or changing those open returns would free the receipt;
        // without them the receipt is no longer on the list at all.
        return fullReturn.isEmpty() ? RequestStatusOutcome::NotPayable
                                    : RequestStatusOutcome::ReturnOpen;
    };
    // The check goes in as `allowed`, so its item locks hold until the status is written and
    // committed. Nothing has to follow the header change, hence the empty function.
    return changeOpenRequest(
        conn, recordNumber,
        QStringLiteral(
            "UPDATE tbInvReqPaymentHeader SET Status = 'P' WHERE RecordNumber = :record"),
        {}, payable);
}

// The header goes first because its statement carries the open condition; the lines are deleted
// once that has removed the row, so a request posted in between keeps them.
RequestStatusOutcome deleteRequest(Connection &conn, qint64 recordNumber)
{
    return changeOpenRequest(
        conn, recordNumber,
        QStringLiteral("DELETE FROM tbInvReqPaymentHeader WHERE RecordNumber = :record"), [&] {
            conn.execute(
                QStringLiteral("DELETE FROM tbInvReqPaymentDetails WHERE RecordNumber = :record"),
                record(recordNumber));
        });
}

// Returns the supplier's posted documents of one kind that no other request of that supplier
// holds. `exceptRequest` is the request being worked on: its own lines do not count as holding, so
// its receipts stay on offer.
Recordset requestableInvoices(Connection &conn, const QString &supplierId,
                              const QString &summaryCode, qint64 exceptRequest)
{
    const Params params{{QStringLiteral("supplier"), supplierId.trimmed()},
                        {QStringLiteral("code"), summaryCode},
                        {QStringLiteral("record"), QString::number(exceptRequest)}};
    // The document texts other requests hold, by their number.
    QMultiHash<QString, QString> held;
    const Recordset holding =
        conn.query(QStringLiteral("SELECT d.RRNumber FROM tbInvReqPaymentDetails d "
                                  "JOIN tbInvReqPaymentHeader h ON h.RecordNumber = d.RecordNumber "
                                  "WHERE h.SupplierID = :supplier AND d.RecordNumber <> :record"),
                   params);
    for (const QVariantList &row : holding.rows()) {
        const QString text = row.at(0).toString();
        // Keyed by the number in capitals, to match the lookup below. Documents of different dates
        // can share a number, so a key may hold several texts.
        held.insert(documenttext::parts(text).first.toUpper(), text);
    }

    // The amount is the sum of the document's net line costs, 0 when it has no lines. The
    // condition on returned goods is added for the code PU alone; documents of other codes are
    // listed whatever was returned.
    const Recordset rs = conn.query(
        QStringLiteral("SELECT h.TransNum, h.InvoiceDate, "
                       "(SELECT COALESCE(SUM(d.TotalNetCost), 0) FROM tbInvRRDetails d "
                       "WHERE d.RecordNumber = h.RecordNumber) AS Amount, h.RRNumber, "
                       "h.TransDate, h.RecordNumber, h.PONumber, h.PODate FROM tbInvRRHeader h "
                       "WHERE h.SupplierID = :supplier AND h.SummaryCode = :code "
                       "AND h.Status = 'P'") +
            // A receipt whose goods all went back on returns leaves nothing to pay for.
            (summaryCode.trimmed().compare(QLatin1String("PU"), Qt::CaseInsensitive) == 0
                 ? QStringLiteral(" AND ") + Receiving::receiptNotAllReturned()
                 : QString()) +
            QStringLiteral(" ORDER BY h.TransDate, h.RecordNumber"),
        params);
    Recordset out({QStringLiteral("Invoice #"), QStringLiteral("Date"), QStringLiteral("Amount"),
                   QStringLiteral("R.R. #"), QStringLiteral("R.R. Date"),
                   QStringLiteral("RecordNumber"), QStringLiteral("P.O. #"),
                   QStringLiteral("P.O. Date")});
    for (const QVariantList &row : rs.rows()) {
        const QString rr = row.at(3).toString();
        const QString rrDate = dateText(row.at(4));
        const QList<QString> holders = held.values(rr.trimmed().toUpper());
        // The key has matched the number, and namesDocument now compares the date as well: of two
        // receipts numbered 15 on different days, holding one leaves the other on offer.
        if (std::any_of(holders.cbegin(), holders.cend(), [&](const QString &text) {
                return payables::namesDocument(text, rr, dateOf(row.at(4)));
            }))
            continue;
        // The amount and the record number stay numbers here, unlike in listRequests;
        // firstUnpayableReceipt reads the record number from position 5.
        out.appendRow({row.at(0).toString(), dateText(row.at(1)), NumVal(row.at(2)), rr, rrDate,
                       row.at(5).toLongLong(), row.at(6).toString(), dateText(row.at(7))});
    }
    return out;
}
