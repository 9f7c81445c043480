#include "payables/payablesfixture.h"
#include "payables/paymentrequest.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace
{

using RequestDocumentTest = PayablesTest;

// Numbers are text read as whole numbers: "10" counts above "9", and the first request is 1.
TEST_F(RequestDocumentTest, NextNumberIsTheNumericMaximumPlusOne)
{
    struct Case {
        QStringList stored;
        qint64 next;
    } cases[] = {{{}, 1}, {{"1", "2", "10"}, 11}, {{"9", "41"}, 42}};
    for (const Case &k : cases) {
        conn().execute(QStringLiteral("DELETE FROM tbInvReqPaymentHeader"));
        for (const QString &number : k.stored)
            conn().execute(QStringLiteral("INSERT INTO tbInvReqPaymentHeader (RecordNumber) "
                                          "VALUES (:n)"),
                           {{QStringLiteral("n"), number}});
        EXPECT_EQ(nextRequestNumber(conn()), k.next) << k.stored.join(u',').toStdString();
    }
}

// A new request takes its number at the save; the payee keeps its apostrophe, the amount due is
// a number, and the lines keep their order. Saving again with a line removed leaves exactly the
// remaining lines.
TEST_F(RequestDocumentTest, SaveWritesHeaderAndReplacesLines)
{
    conn().execute(QStringLiteral("INSERT INTO tbInvReqPaymentHeader (RecordNumber, Status) "
                                  "VALUES ('41', 'P')"));
    RequestHeader h = header(QStringLiteral("O'BRIEN TRADING"));
    h.AmountDue = 12345.6;
    const QList<RequestLine> lines{line("RR-0002", 250.5), line("RR-0001", 100),
                                   line("RR-0003", 0)};
    const RequestSaveResult saved = saveRequest(conn(), h, lines, QStringLiteral("ADMIN"));
    ASSERT_EQ(saved.outcome, RequestSaveOutcome::Saved);
    ASSERT_EQ(saved.RecordNumber, 42);

    const std::optional<RequestHeader> stored = loadRequestHeader(conn(), 42);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Payee, QStringLiteral("O'BRIEN TRADING"));
    EXPECT_DOUBLE_EQ(stored->AmountDue.value_or(0), 12345.6);
    EXPECT_EQ(stored->DueDate, QDate(2026, 12, 31));
    EXPECT_TRUE(stored->Status.isEmpty());
    QList<RequestLine> read = loadRequestLines(conn(), 42);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].RRNumber, QStringLiteral("RR-0002 / 12/11/2026"));
    EXPECT_DOUBLE_EQ(read[0].Amount, 250.5);
    EXPECT_EQ(read[1].RRNumber, QStringLiteral("RR-0001 / 12/11/2026"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MIN(UserID) FROM tbInvReqPaymentDetails")),
              QStringLiteral("ADMIN"));

    h.RecordNumber = 42;
    h.AmountDue.reset();
    ASSERT_EQ(saveRequest(conn(), h, {lines[0], lines[2]}, QStringLiteral("ADMIN")).outcome,
              RequestSaveOutcome::Saved);
    read = loadRequestLines(conn(), 42);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].RRNumber, QStringLiteral("RR-0003 / 12/11/2026"));
    EXPECT_FALSE(loadRequestHeader(conn(), 42)->AmountDue.has_value());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 2);
}

// A save that fails at its last line leaves the stored request as it was, lines included.
TEST_F(RequestDocumentTest, SaveFailingAtItsLastLineChangesNothing)
{
    RequestHeader h = header();
    const RequestSaveResult first =
        saveRequest(conn(), h, {line("RR-0001", 100), line("RR-0002", 250.5)}, u"ADMIN"_s);
    ASSERT_EQ(first.outcome, RequestSaveOutcome::Saved);
    if (conn().isPostgres()) {
        conn().execute(QStringLiteral(
            "CREATE FUNCTION refuse_line() RETURNS trigger AS $$ BEGIN "
            "IF NEW.CBPNumber = 'BROKEN' THEN RAISE EXCEPTION 'line refused'; END IF; "
            "RETURN NEW; END $$ LANGUAGE plpgsql"));
        conn().execute(QStringLiteral("CREATE TRIGGER refuse_line BEFORE INSERT ON "
                                      "tbInvReqPaymentDetails FOR EACH ROW EXECUTE FUNCTION "
                                      "refuse_line()"));
    } else {
        conn().execute(QStringLiteral(
            "CREATE TRIGGER refuse_line BEFORE INSERT ON tbInvReqPaymentDetails "
            "WHEN NEW.CBPNumber = 'BROKEN' BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
    }
    h.RecordNumber = first.RecordNumber;
    h.Payee = QStringLiteral("CHANGED");
    RequestLine broken = line("RR-0003", 0);
    broken.CBPNumber = QStringLiteral("BROKEN");
    EXPECT_THROW(saveRequest(conn(), h, {line("RR-0002", 250.5), broken}, u"ADMIN"_s), DbError);
    EXPECT_EQ(loadRequestHeader(conn(), first.RecordNumber)->Payee, QStringLiteral("LUZON PHARMA"));
    const QList<RequestLine> lines = loadRequestLines(conn(), first.RecordNumber);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].RRNumber, QStringLiteral("RR-0001 / 12/11/2026"));

    // A new request that fails keeps no number either.
    EXPECT_THROW(saveRequest(conn(), header(), {broken}, u"ADMIN"_s), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 1);
}

// One receiving report is paid through one request: another request naming it is refused and
// writes nothing, and the invoice list offers only the supplier's posted receipts no other
// request holds.
TEST_F(RequestDocumentTest, AReceivingReportIsRequestedOnce)
{
    const RequestSaveResult first =
        saveRequest(conn(), header(), {line("RR-0001", 100)}, u"ADMIN"_s);
    ASSERT_EQ(first.outcome, RequestSaveOutcome::Saved);
    const RequestSaveResult second =
        saveRequest(conn(), header(), {line("RR-0002", 250.5), line("RR-0001", 100)}, u"ADMIN"_s);
    EXPECT_EQ(second.outcome, RequestSaveOutcome::AlreadyRequested);
    EXPECT_EQ(second.conflict, QStringLiteral("RR-0001 / 12/11/2026"));
    EXPECT_EQ(second.conflictRequest, first.RecordNumber);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 1);

    auto offered = [this](qint64 except) {
        QStringList rr;
        const Recordset rows = requestableInvoices(conn(), u"1"_s, u"PU"_s, except);
        for (const QVariantList &row : rows.rows())
            rr << row.at(3).toString();
        return rr;
    };
    EXPECT_EQ(offered(0), QStringList({"RR-0002", "RR-0003"}));
    // The request's own lines are offered to it again.
    EXPECT_EQ(offered(first.RecordNumber), QStringList({"RR-0001", "RR-0002", "RR-0003"}));
    const Recordset rows = requestableInvoices(conn(), u"1"_s, u"PU"_s, 0);
    ASSERT_EQ(rows.fields().size(), 8);
    const QVariantList &row = rows.rows().first();
    EXPECT_EQ(row.at(0), QStringLiteral("INV-200"));
    EXPECT_EQ(row.at(1), QStringLiteral("12/11/2026"));
    EXPECT_DOUBLE_EQ(row.at(2).toDouble(), 250.5);
    EXPECT_EQ(row.at(5).toLongLong(), 2);
    EXPECT_EQ(row.at(6), QStringLiteral("PO-2"));
}

// Dates reach the picker, the lines and the list in the workstation's form, and a receiving
// report stays held by its request whichever workstation's form either line wrote its date in:
// RR-0001 is held by a line written month first, RR-0002 by one written day first.
TEST_F(RequestDocumentTest, DatesFollowTheWorkstationAndStillNameTheirReceipt)
{
    const auto stored = [](const char *rr, double amount, const char *date) {
        return RequestLine{documentText(u"INV"_s, QLatin1String(date)),
                           documentText(QLatin1String(rr), QLatin1String(date)), u"N/A"_s, u"N/A"_s,
                           amount};
    };
    ASSERT_EQ(
        saveRequest(conn(), header(), {stored("RR-0001", 100, "12/11/2026")}, u"ADMIN"_s).outcome,
        RequestSaveOutcome::Saved);
    ASSERT_EQ(
        saveRequest(conn(), header(), {stored("RR-0002", 250.5, "11.12.2026")}, u"ADMIN"_s).outcome,
        RequestSaveOutcome::Saved);
    const QLocale before;
    const struct {
        QLocale locale;
        const char *received;
        const char *prepared;
    } cases[] = {{QLocale::c(), "12/11/2026", "12/12/2026"},
                 {QLocale(QLocale::German, QLocale::Germany), "11.12.2026", "12.12.2026"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        const Recordset offered = requestableInvoices(conn(), u"1"_s, u"PU"_s);
        ASSERT_EQ(offered.RecordCount(), 1);
        const QVariantList &row = offered.rows().first();
        EXPECT_EQ(row.at(3), u"RR-0003"_s);
        for (int date : {1, 4, 7})
            EXPECT_EQ(row.at(date), QLatin1String(c.received)) << date;
        for (const char *rr : {"RR-0001", "RR-0002"}) {
            const RequestSaveResult again =
                saveRequest(conn(), header(), {stored(rr, 1, c.received)}, u"ADMIN"_s);
            EXPECT_EQ(again.outcome, RequestSaveOutcome::AlreadyRequested) << rr;
        }
        const Recordset list = listRequests(conn(), false);
        ASSERT_EQ(list.RecordCount(), 2);
        EXPECT_EQ(list.rows().first().at(5), QLatin1String(c.prepared));
    }
    QLocale::setDefault(before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 2);
}

// A receipt whose units all went back on posted returns (credit memos naming its invoice) is
// not offered for payment; one returned in part, or on a return not yet posted, still is.
TEST_F(RequestDocumentTest, InvoiceListLeavesOutReceiptsReturnedInFull)
{
    const auto addReturn = [this](qint64 record, const char *invoice, double quantity,
                                  const char *status) {
        conn().execute(u"INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                       "SupplierID, TransDate, TransNum, DocNum, Status) VALUES (:r, 'RS', '1', "
                       "'1', :d, :cm, :inv, :status)"_s,
                       {{u"r"_s, record},
                        {u"d"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0))},
                        {u"cm"_s, u"CM-%1"_s.arg(record)},
                        {u"inv"_s, QLatin1String(invoice)},
                        {u"status"_s, status ? QVariant(QLatin1String(status)) : QVariant()}});
        conn().execute(u"INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                       "TotalNetCost) VALUES (:r, '1', :q, 100, :t)"_s,
                       {{u"r"_s, record}, {u"q"_s, quantity}, {u"t"_s, quantity * 100}});
    };
    // INV-100 (one unit) comes back on two credit memos of half a unit each; INV-200 in part;
    // INV-300 on a return saved but not posted.
    addReturn(11, "INV-100", 0.5, "P");
    addReturn(12, "INV-100", 0.5, "P");
    addReturn(13, "INV-200", 0.5, "P");
    addReturn(14, "INV-300", 1, nullptr);
    QStringList offered;
    const Recordset rows = requestableInvoices(conn(), u"1"_s, u"PU"_s, 0);
    for (const QVariantList &row : rows.rows())
        offered << row.at(3).toString();
    EXPECT_EQ(offered, QStringList({"RR-0002", "RR-0003"}));
}

// The invoice list offered a receipt; another workstation posts a return of all its goods
// before the request is saved: the save is refused, naming the receipt, and writes nothing.
// A return of part of them leaves the receipt payable. A re-save of a stored request is
// checked the same way.
TEST_F(RequestDocumentTest, AReceiptReturnedInFullMeanwhileIsNotRequested)
{
    const auto returnElsewhere = [this](qint64 record, const char *invoice, double quantity) {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        other->execute(u"INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                       "SupplierID, TransDate, TransNum, DocNum, Status) VALUES (:r, 'RS', '1', "
                       "'1', :d, :cm, :inv, 'P')"_s,
                       {{u"r"_s, record},
                        {u"d"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0))},
                        {u"cm"_s, u"CM-%1"_s.arg(record)},
                        {u"inv"_s, QLatin1String(invoice)}});
        other->execute(u"INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                       "TotalNetCost) VALUES (:r, '1', :q, 100, :t)"_s,
                       {{u"r"_s, record}, {u"q"_s, quantity}, {u"t"_s, quantity * 100}});
    };
    ASSERT_EQ(requestableInvoices(conn(), u"1"_s, u"PU"_s, 0).RecordCount(), 3);
    returnElsewhere(11, "INV-200", 0.5);
    returnElsewhere(12, "INV-100", 1);
    const RequestSaveResult refused =
        saveRequest(conn(), header(), {line("RR-0002", 250.5), line("RR-0001", 100)}, u"ADMIN"_s);
    EXPECT_EQ(refused.outcome, RequestSaveOutcome::NotPayable);
    EXPECT_EQ(refused.conflict, u"RR-0001 / 12/11/2026"_s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentDetails"), 0);

    const RequestSaveResult saved =
        saveRequest(conn(), header(), {line("RR-0002", 250.5)}, u"ADMIN"_s);
    ASSERT_EQ(saved.outcome, RequestSaveOutcome::Saved);
    returnElsewhere(13, "INV-200", 0.5);
    RequestHeader again = header();
    again.RecordNumber = saved.RecordNumber;
    again.LoadedVersion = saved.savedVersion;
    again.Payee = u"CHANGED"_s;
    EXPECT_EQ(saveRequest(conn(), again, {line("RR-0002", 250.5)}, u"ADMIN"_s).outcome,
              RequestSaveOutcome::NotPayable);
    EXPECT_EQ(loadRequestHeader(conn(), saved.RecordNumber)->Payee, u"LUZON PHARMA"_s);
}

// A return saved but not posted sends all of RR-0001's goods back: the request's save is
// refused, naming the receipt and the return, and writes nothing; one that sends back part of
// RR-0002 holds nothing back.
TEST_F(RequestDocumentTest, AReceiptAnOpenReturnSendsBackInFullIsNotRequested)
{
    for (const auto &[record, invoice, quantity] :
         {std::tuple{14, "INV-100", 1.0}, std::tuple{15, "INV-200", 0.5}}) {
        conn().execute(u"INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                       "SupplierID, TransDate, TransNum, DocNum) VALUES (:r, 'RS', '1', '1', :d, "
                       ":cm, :inv)"_s,
                       {{u"r"_s, record},
                        {u"d"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0))},
                        {u"cm"_s, u"CM-%1"_s.arg(record)},
                        {u"inv"_s, QLatin1String(invoice)}});
        conn().execute(u"INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                       "TotalNetCost) VALUES (:r, '1', :q, 100, :t)"_s,
                       {{u"r"_s, record}, {u"q"_s, quantity}, {u"t"_s, quantity * 100}});
    }
    const RequestSaveResult refused =
        saveRequest(conn(), header(), {line("RR-0002", 250.5), line("RR-0001", 100)}, u"ADMIN"_s);
    EXPECT_EQ(refused.outcome, RequestSaveOutcome::ReturnOpen);
    EXPECT_EQ(refused.conflict, u"RR-0001 / 12/11/2026"_s);
    EXPECT_EQ(refused.openReturn, u"CM-14"_s);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentDetails"), 0);
    EXPECT_EQ(saveRequest(conn(), header(), {line("RR-0002", 250.5)}, u"ADMIN"_s).outcome,
              RequestSaveOutcome::Saved);
}

// Returns of RR-0001 (one unit of INV-100) count together, open and posted: two open returns
// of half of it each send it all back once both post, so a request for it is refused at its
// save and, saved before they came, at its posting, naming them; nothing is written then.
// What they leave of it stays payable.
TEST_F(RequestDocumentTest, AllTheReturnsOfAReceiptCountTogetherAgainstItsRequest)
{
    struct Return {
        double quantity;
        bool posted;
    };
    struct Case {
        const char *name;
        QList<Return> returns; // CM-21, CM-22, ...
        RequestSaveOutcome saved;
        RequestStatusOutcome posted;
        QString openReturns;
    };
    const Case cases[] = {
        {"two open halves",
         {{0.5, false}, {0.5, false}},
         RequestSaveOutcome::ReturnOpen,
         RequestStatusOutcome::ReturnOpen,
         u"CM-21, CM-22"_s},
        {"a posted half and an open one",
         {{0.5, true}, {0.5, false}},
         RequestSaveOutcome::ReturnOpen,
         RequestStatusOutcome::ReturnOpen,
         u"CM-22"_s},
        {"one open half",
         {{0.5, false}},
         RequestSaveOutcome::Saved,
         RequestStatusOutcome::Done,
         {}},
        {"two posted halves",
         {{0.5, true}, {0.5, true}},
         RequestSaveOutcome::NotPayable,
         RequestStatusOutcome::NotPayable,
         {}},
    };
    const auto addReturns = [this](const QList<Return> &returns) {
        qint64 record = 20;
        for (const Return &r : returns)
            addReturn(++record, "INV-100", r.quantity, r.posted);
    };
    const QList<RequestLine> lines{line("RR-0002", 250.5), line("RR-0001", 100)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearRequestsAndLaterDocuments();
        addReturns(c.returns);
        const RequestSaveResult saved = saveRequest(conn(), header(), lines, u"ADMIN"_s);
        EXPECT_EQ(saved.outcome, c.saved);
        EXPECT_EQ(saved.openReturn, c.openReturns);
        EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentHeader"),
                  c.saved == RequestSaveOutcome::Saved ? 1 : 0);

        // The same returns saved after the request.
        clearRequestsAndLaterDocuments();
        const RequestSaveResult first = saveRequest(conn(), header(), lines, u"ADMIN"_s);
        ASSERT_EQ(first.outcome, RequestSaveOutcome::Saved);
        addReturns(c.returns);
        QString unpayable, openReturns;
        EXPECT_EQ(postRequest(conn(), first.RecordNumber, &unpayable, &openReturns), c.posted);
        EXPECT_EQ(openReturns, c.openReturns);
        EXPECT_EQ(unpayable,
                  c.posted == RequestStatusOutcome::Done ? QString() : u"RR-0001 / 12/11/2026"_s);
        EXPECT_EQ(loadRequestHeader(conn(), first.RecordNumber)->Status,
                  c.posted == RequestStatusOutcome::Done ? u"P"_s : QString());
    }
}

// A posted return of `quantity` of item 1 to supplier 1 naming the invoice.
void addPostedReturn(Connection &conn, qint64 record, const char *invoice, double quantity)
{
    conn.execute(u"INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, SupplierID, "
                 "TransDate, TransNum, DocNum, Status) VALUES (:r, 'RS', '1', '1', :d, :cm, :inv, "
                 "'P')"_s,
                 {{u"r"_s, record},
                  {u"d"_s, QDateTime(QDate(2026, 12, 12), QTime(9, 0))},
                  {u"cm"_s, u"CM-%1"_s.arg(record)},
                  {u"inv"_s, QLatin1String(invoice)}});
    conn.execute(u"INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                 "TotalNetCost) VALUES (:r, '1', :q, 100, :t)"_s,
                 {{u"r"_s, record}, {u"q"_s, quantity}, {u"t"_s, quantity * 100}});
}

// Returns count in the unit the stock counts and an item's lots together: RR-0002 brought two
// boxes of twelve, which are 24 pieces unless stock is kept as entered; RR-0003 two lots of one.
// Two pieces back leave the boxes payable, one back leaves one of the lots.
TEST_F(RequestDocumentTest, InvoiceListCountsEachItemInTheStocksUnit)
{
    conn().execute(
        u"UPDATE tbInvRRDetails SET Quantity = 2, Packing = 12 WHERE RecordNumber = 2"_s);
    conn().execute(u"INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                   "TotalNetCost, LotNumber) VALUES (3, '1', 1, 0, 0, 'LOT-3B')"_s);
    addPostedReturn(conn(), 11, "INV-200", 2);
    addPostedReturn(conn(), 12, "INV-300", 1);
    const auto offered = [this] {
        QStringList out;
        const Recordset rows = requestableInvoices(conn(), u"1"_s, u"PU"_s);
        for (const QVariantList &row : rows.rows())
            out << row.at(3).toString();
        return out;
    };
    // The setting as the database holds it.
    const auto store = [this](bool canConvert) {
        conn().execute(u"UPDATE tbHospitalInfo SET IsCanConvert = :v"_s,
                       {{u"v"_s, canConvert ? 1 : 0}});
    };
    store(false);
    EXPECT_EQ(offered(), QStringList({"RR-0001", "RR-0002", "RR-0003"}));
    store(true);
    EXPECT_EQ(offered(), QStringList({"RR-0001", "RR-0003"}));
}

// A return sends all of RR-0001 back after a request asking to pay it was saved: the request is
// not posted, naming the receipt, until that line is taken off it.
TEST_F(RequestDocumentTest, ARequestIsNotPostedForGoodsThatAllWentBack)
{
    RequestSaveResult saved =
        saveRequest(conn(), header(), {line("RR-0002", 250.5), line("RR-0001", 100)}, u"ADMIN"_s);
    ASSERT_EQ(saved.outcome, RequestSaveOutcome::Saved);
    addPostedReturn(conn(), 11, "INV-100", 1);
    QString unpayable;
    EXPECT_EQ(postRequest(conn(), saved.RecordNumber, &unpayable),
              RequestStatusOutcome::NotPayable);
    EXPECT_EQ(unpayable, u"RR-0001 / 12/11/2026"_s);
    EXPECT_EQ(loadRequestHeader(conn(), saved.RecordNumber)->Status, QString());

    RequestHeader h = header();
    h.RecordNumber = saved.RecordNumber;
    h.LoadedVersion = saved.savedVersion;
    ASSERT_EQ(saveRequest(conn(), h, {line("RR-0002", 250.5)}, u"ADMIN"_s).outcome,
              RequestSaveOutcome::Saved);
    EXPECT_EQ(postRequest(conn(), saved.RecordNumber), RequestStatusOutcome::Done);
}

// Post and Delete read the status again inside their transaction: a posted request is neither
// posted again, saved over nor deleted; an open one is deleted with its lines.
TEST_F(RequestDocumentTest, PostedRequestsStayAsTheyAre)
{
    const qint64 a = saveRequest(conn(), header(), {line("RR-0001", 100)}, u"ADMIN"_s).RecordNumber;
    const qint64 b =
        saveRequest(conn(), header(), {line("RR-0002", 250.5)}, u"ADMIN"_s).RecordNumber;
    EXPECT_EQ(postRequest(conn(), a), RequestStatusOutcome::Done);
    EXPECT_EQ(postRequest(conn(), a), RequestStatusOutcome::Posted);
    EXPECT_EQ(deleteRequest(conn(), a), RequestStatusOutcome::Posted);
    RequestHeader h = header(u"CHANGED"_s);
    h.RecordNumber = a;
    EXPECT_EQ(saveRequest(conn(), h, {}, u"ADMIN"_s).outcome, RequestSaveOutcome::Posted);
    EXPECT_EQ(loadRequestHeader(conn(), a)->Payee, QStringLiteral("LUZON PHARMA"));
    EXPECT_EQ(loadRequestLines(conn(), a).size(), 1);

    EXPECT_EQ(deleteRequest(conn(), b), RequestStatusOutcome::Done);
    EXPECT_EQ(deleteRequest(conn(), b), RequestStatusOutcome::Missing);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvReqPaymentDetails"), 1);

    const Recordset posted = listRequests(conn(), true);
    ASSERT_EQ(posted.RecordCount(), 1);
    EXPECT_EQ(posted.rows().first().at(3), QStringLiteral("350.50"));
    EXPECT_EQ(posted.rows().first().at(5), QStringLiteral("12/12/2026"));
    EXPECT_EQ(posted.rows().first().at(6), QStringLiteral("P"));
    EXPECT_EQ(listRequests(conn(), false).RecordCount(), 0);
}

} // namespace
