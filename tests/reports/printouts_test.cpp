/*
 * Checks the print-outs of purchase orders, requisitions, receiving lists, procurement plans and
 * issue documents: which layout is opened, which parameters it gets and which texts reach the
 * pages. The fixture gives each test a logged-in session and a data folder of its own, and
 * replaces the modal viewer with a handler that records the report and closes at once. Tests
 * insert their records, call the print function and then read lastReport or CurrentReport. Report
 * texts are compared as one string joined by line breaks, so neighbouring texts can be checked in
 * their order on the page.
 */
#include "core/clientprofile.h"
#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportoutput.h"
#include "platform/settings/settingsstore.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"
#include "support/loggedin.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace
{

// Answers every Yes/No question as told and keeps every box's text.
class Answers : public MessageResponder
{
public:
    // Takes over as the responder for message boxes for as long as the object lives. The previous
    // one is remembered before the swap and put back by the destructor, so nested objects have to
    // end in reverse order.
    explicit Answers(MsgAnswer answer) : m_answer(answer), m_previous(Msg::responder())
    {
        Msg::setResponder(this);
    }
    ~Answers() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        texts << request.text;
        // Only Yes/No boxes get the chosen answer. Any other box is answered with Ok, so an
        // unexpected message does not stop the test but can still be found in texts.
        return request.buttons == MsgButtons::YesNo ? m_answer : MsgAnswer::Ok;
    }
    QStringList texts;

private:
    MsgAnswer m_answer;
    MessageResponder *m_previous;
};

// Every text of every page, in order.
QStringList allTexts(Report &report)
{
    // Empty texts are skipped, so a blank field leaves no gap in the list. An expected run of
    // texts therefore closes up around it: a line without a free quantity goes straight from the
    // quantity to the unit.
    QStringList out;
    for (const ReportPage &page : report.pages().pages) {
        for (const PageItem &item : page.items) {
            if (item.kind == PageItem::Text && !item.text.isEmpty())
                out << item.text;
        }
    }
    return out;
}

QString parameter(Report &report, const QString &name)
{
    for (int k = 0; k < report.parameterFieldCount(); ++k) {
        if (report.parameterField(k).name() == name)
            return report.parameterField(k).currentValue().toString();
    }
    return QStringLiteral("<none>");
}

// Holds what the simulated viewer saw. The lists shown and printedParameter grow by one entry for
// each viewer opened, in step with each other, and start empty in every test.
class PrintoutsTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        m_oldData = qgetenv("XDG_DATA_HOME");
        // Saved PDFs go to the application data folder, which follows this variable on Linux.
        // Pointing it at the temporary folder keeps the test's files away from the user's own.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE, MARIKINA");
        // Each viewer that opens records which report it shows and how it was handed over.
        ModalRunner::setHandler([this](QDialog &) {
            // The shared pointer is copied while the viewer is open. CurrentReport may be gone
            // once the print function returns, and the tests still want to read the pages.
            lastReport = CurrentReport;
            shown << (CurrentReport ? CurrentReport->name() : QStringLiteral("<none>"));
            printedParameter << (CurrentReport
                                     ? parameter(*CurrentReport, QStringLiteral("PRINTED"))
                                     : QString());
            // Rejected closes the viewer straight away, so the print function carries on as if the
            // user had dismissed the window.
            return int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        // Both pointers may hold the same report, so both have to be released before it can go,
        // and this happens before the base class tears down.
        CurrentReport.reset();
        lastReport.reset();
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed; a later dialog would otherwise call into a dead object.
        ModalRunner::setHandler({});
        // UsePDF is set back to 0 so that a choice made in one test does not decide how the next
        // one prints.
        SettingsStore::setValue(QStringLiteral("UsePDF"), QStringLiteral("0"));
        setProgramFolder(QString());
        qputenv("XDG_DATA_HOME", m_oldData);
        LoggedInTest::TearDown();
    }

    // Order 7 (PO 000123, supplier 1, VAT as given) with three lines, one discounted and one
    // with a long name, and free goods with the first.
    void addOrder(bool vat, int level = 1)
    {
        Connection &c = conn();
        // isPrinted is left NULL, the state of an order that was never printed. The order has
        // record number 7 throughout, which is the number the queries and print calls of the tests
        // use.
        c.execute(QStringLiteral(
                      "INSERT INTO tbInvPOHeader (RecordNumber, PONumber, SupplierID, LocationID, "
                      "OrderDate, isVat, isPrinted, Terms2, Remarks, POLevelID, PreparedBy, "
                      "RequestedBy, CheckedBy, RecommendedBy, ApprovedBy) VALUES (7, '000123', "
                      "'1', '1', :d, :vat, NULL, '30 DAYS', 'Deliver before noon.', :level, "
                      "'MARIA L. SANTOS', 'ANA P. REYES', 'JOEL T. CRUZ', 'LITO M. GARCIA', "
                      "'DR. JOSE R. VILLANUEVA')"),
                  {{QStringLiteral("d"), QDateTime(QDate(2026, 12, 10), QTime(0, 0))},
                   {QStringLiteral("vat"), vat ? 1 : 0},
                   {QStringLiteral("level"), level}});
        // Sequence numbers are passed in and not left to the database, because later tests change
        // single lines by them. An empty QVariant as the description stores NULL, so the line has
        // no text of its own.
        const auto line = [&](int seq, const QString &item, double qty, int unit, double cost,
                              double disc, const QVariant &desc) {
            c.execute(QStringLiteral("INSERT INTO tbInvPODetails (SequenceNumber, RecordNumber, "
                                     "PONumber, ItemID, Quantity, UnitOfMeasureID, UnitCost, "
                                     "Discount, POItemDesc) VALUES (:seq, 7, '000123', :item, "
                                     ":qty, :unit, :cost, :disc, :desc)"),
                      {{QStringLiteral("seq"), seq},
                       {QStringLiteral("item"), item},
                       {QStringLiteral("qty"), qty},
                       {QStringLiteral("unit"), unit},
                       {QStringLiteral("cost"), cost},
                       {QStringLiteral("disc"), disc},
                       {QStringLiteral("desc"), desc}});
        };
        // The three lines come to 100 x 12.50 = 1,250.00, 40 x 25 less 10% = 900.00 and 2 x 1,000
        // = 2,000.00, together 4,150.00. Several tests expect this total, so quantities and costs
        // cannot be changed in isolation.
        line(1, QStringLiteral("1"), 100, 3, 12.5, 0, QVariant());
        line(2, QStringLiteral("2"), 40, 3, 25, 10, QVariant());
        line(3, QStringLiteral("3"), 2, 1, 1000, 0,
             QStringLiteral("CEFUROXIME (AS SODIUM) 750 MG POWDER FOR INJECTION, VIAL WITH "
                            "DILUENT AND SYRINGE, STORE BELOW 25 DEGREES"));
        // The free goods carry an amount of 125 but are no part of the order's 4,150.00; a layout
        // that added them would print 4,275.00.
        c.execute(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, PONumber, ItemID, "
                                 "Quantity, Amount) VALUES (7, '000123', '1', 10, 125)"));
    }

    // An order that was never marked has NULL here, which counts as 0, so the tests need not tell
    // the two apart.
    int isPrinted()
    {
        return conn()
            .scalar(QStringLiteral("SELECT COALESCE(isPrinted, 0) FROM tbInvPOHeader WHERE "
                                   "RecordNumber = 7"))
            .toInt();
    }

    // Sets an inventory switch both in the table and in the running program. The old row is
    // deleted first, so the key has one row afterwards whether or not it existed before.
    void setSwitch(const QString &key, int value)
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{QStringLiteral("k"), key}});
        conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{QStringLiteral("k"), key}, {QStringLiteral("v"), value}});
        // The program reads its switches from the loaded copy, so the row just written has no
        // effect until it is loaded again.
        hospital().InvSwitches.load(conn());
    }

    // Order 7 in the order layout `file`, as the print-out opens it.
    void openOrderLayout(const char *file)
    {
        // Opens the layout directly, without the choice PrintPOForm would make, so that a test can
        // go through files no single client would use. No viewer opens on this way, and the report
        // is found in CurrentReport.
        QVariantMap values;
        values.insert(QStringLiteral("HOSPITALNAME"), hospital().HospitalName);
        values.insert(QStringLiteral("HOSPITALADDRESS"), hospital().HospitalAddress);
        values.insert(QStringLiteral("@RECORDNUMBER"), 7.0);
        values.insert(QStringLiteral("PRINTED"), QString());
        OpenMainReport2(GetReportPath(QString::fromLatin1(file)), values);
    }

    // Writes lastReport, not CurrentReport, to the folder for rendered files and returns the path.
    // Tests that open a report without a viewer have to set lastReport first, or an older report
    // or none at all would be exported.
    QString renderedPdf(const QString &name)
    {
        QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
        const QString path = QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".pdf");
        exportPdf(*lastReport, path);
        return path;
    }

    QTemporaryDir home;
    QStringList shown;
    QStringList printedParameter;
    // The report the last viewer showed (the viewer lets go of it when it closes).
    std::shared_ptr<Report> lastReport;

private:
    QByteArray m_oldData;
};

} // namespace

// Walks through a table of clients and order settings. VAT and the short form are looked at before
// the order's level, and the level has a layout of its own only for a government hospital with
// switch 237 off: 2 gives PO_JO.rpt, 3 PO_APR.rpt and 4 PO_Consignment.rpt. In this table no short
// form carries free goods.
TEST(POLayoutTest, FileAndFreeGoodsFollowClientVatLevelAndForm)
{
    struct Case {
        const char *client;
        // Four booleans in a row convert into one another without complaint, so the values in the
        // table have to follow this order exactly; the heading above the rows repeats it.
        bool vat, shortForm, government, switch237;
        int level;
        // The answer the callback gives when the letter-head question is asked. In the other rows
        // it must have no influence: JQVZ with VAT is given true and still prints PO_Vat.rpt.
        bool letterHead;
        const char *file;
        bool freeGoods;
        bool asked;
    };
    // Some rows come in pairs that differ in one value. JQVZ answers the same question with yes
    // and no and gets POWOH.rpt or PO.rpt. QZKWJ ignores VAT and gets the plain files. Under
    // government rules at level 2, turning on switch 237 brings back PO.rpt with free goods, and
    // QLTX keeps PO_JO.rpt but with free goods.
    const Case cases[] = {
        // client, VAT, short, government, 237, level, letter-head answer -> file, free, asked
        {"DEMO", false, true, false, false, 1, false, "PO_Short.rpt", false, false},
        {"DEMO", true, true, false, false, 1, false, "Po_Short_VAT.rpt", false, false},
        {"DEMO", true, false, false, false, 1, false, "PO_Vat.rpt", true, false},
        {"DEMO", false, false, false, false, 2, false, "PO.rpt", true, false},
        {"JQVZ", false, false, false, false, 1, true, "POWOH.rpt", true, true},
        {"JQVZ", false, false, false, false, 1, false, "PO.rpt", true, true},
        {"JQVZ", true, false, false, false, 1, true, "PO_Vat.rpt", true, false},
        {"JQVZ", false, true, false, false, 1, true, "PO_Short.rpt", false, false},
        {"WFKX", false, false, true, false, 2, false, "PO.rpt", false, false},
        {"DEMO", false, false, true, false, 2, false, "PO_JO.rpt", false, false},
        {"DEMO", false, false, true, false, 3, false, "PO_APR.rpt", false, false},
        {"DEMO", false, false, true, false, 4, false, "PO_Consignment.rpt", false, false},
        {"DEMO", false, false, true, false, 0, false, "PO.rpt", true, false},
        {"DEMO", false, false, true, false, 1, false, "PO.rpt", true, false},
        {"DEMO", false, false, true, false, 5, false, "PO.rpt", false, false},
        {"DEMO", false, true, true, false, 2, false, "PO_Short.rpt", false, false},
        {"DEMO", true, false, true, false, 2, false, "PO_Vat.rpt", false, false},
        {"DEMO", false, false, true, true, 2, false, "PO.rpt", true, false},
        {"QLTX", false, false, true, false, 2, false, "PO_JO.rpt", true, false},
        {"QZKWJ", true, true, false, false, 1, false, "PO_Short.rpt", false, false},
        {"QZKWJ", true, false, false, false, 1, false, "PO.rpt", true, false},
        {"QZKWJ", true, false, true, false, 3, false, "PO_APR.rpt", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.client << " vat " << c.vat << " short " << c.shortForm << " gov "
                     << c.government << " 237 " << c.switch237 << " level " << c.level);
        int asked = 0;
        // The settings are passed with the short form before VAT, the reverse of the order in
        // Case. Both are booleans, so exchanging them would compile and only show up as wrong
        // files.
        const POLayout layout =
            choosePOLayout(ClientProfile(QString::fromLatin1(c.client)),
                           {c.shortForm, c.vat, c.government, c.switch237, c.level}, [&] {
                               ++asked;
                               return c.letterHead;
                           });
        EXPECT_EQ(layout.file, QString::fromLatin1(c.file));
        EXPECT_EQ(layout.freeGoods, c.freeGoods);
        // Counting the calls shows more than the file name can: the user must not be asked when
        // the answer cannot matter, and must not be asked twice.
        EXPECT_EQ(asked, c.asked ? 1 : 0);
    }
}

// For QLTX the supplier's name goes into the file name with dots and the apostrophe taken out and
// its space kept, so A.B. Trading's becomes AB Tradings. Other clients get a fixed wording, and
// the order number stands at the end in both.
TEST(POLayoutTest, PdfNameOfTheClientThatNamesTheSupplier)
{
    EXPECT_EQ(poPdfName(ClientProfile(QStringLiteral("QLTX")), QStringLiteral("A.B. Trading's"),
                        QStringLiteral("000123")),
              QStringLiteral("PO AB Tradings 000123"));
    EXPECT_EQ(poPdfName(ClientProfile(QStringLiteral("DEMO")), QStringLiteral("A.B. Trading's"),
                        QStringLiteral("000123")),
              QStringLiteral("PO Report 000123"));
}

TEST_F(PrintoutsTest, FirstPrintMarksTheOrderAndEveryLaterOneSaysReprinted)
{
    addOrder(false);
    // Reprint marks apply only while this setting is on. It is set before the first print, since
    // the mark is both read and written inside PrintPOForm.
    hospital().isPORePrint = true;
    PrintPOForm(7, false, QStringLiteral("LUZON PHARMA"), QStringLiteral("000123"), true);
    EXPECT_EQ(isPrinted(), 1);
    // The second argument asks for the short form. The mark belongs to the order and not to the
    // layout, so the short form is already a reprint after the long one.
    PrintPOForm(7, true, QStringLiteral("LUZON PHARMA"), QStringLiteral("000123"), true);
    PrintPOForm(7, false, QStringLiteral("LUZON PHARMA"), QStringLiteral("000123"), true);
    EXPECT_EQ(shown, QStringList(
                         {QStringLiteral("PO"), QStringLiteral("PO_Short"), QStringLiteral("PO")}));
    // The first viewer gets an empty PRINTED although the order is marked by the time PrintPOForm
    // returns. The value is therefore taken from the state before this print.
    EXPECT_EQ(printedParameter,
              QStringList({QString(), QStringLiteral("REPRINTED"), QStringLiteral("REPRINTED")}));

    // Without reprint marks nothing is read for the mark nor written; one client never marks.
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET isPrinted = 0"));
    // The stored mark was put back to 0 just before, so a value of 1 afterwards could only come
    // from this call.
    hospital().isPORePrint = false;
    PrintPOForm(7, false, QString(), QStringLiteral("000123"), true);
    EXPECT_EQ(isPrinted(), 0);
    hospital().isPORePrint = true;
    hospital().ClientName = QStringLiteral("QZKWJ");
    PrintPOForm(7, false, QString(), QStringLiteral("000123"), true);
    EXPECT_EQ(isPrinted(), 0);
    // The first three entries belong to the prints above. The two that remain are the print with
    // marks turned off and the one for the client that does not mark, both without REPRINTED.
    EXPECT_EQ(printedParameter.mid(3), QStringList({QString(), QString()}));
}

// The order may be marked only after its print-out has succeeded. If the mark were written first,
// a failed attempt would make the first real print say REPRINTED.
TEST_F(PrintoutsTest, OrderIsNotMarkedWhenItsPrintOutFails)
{
    addOrder(false);
    hospital().isPORePrint = true;
    // The workstation's copy of the form is broken: its query names a column no table has.
    QTemporaryDir program;
    // The layouts are looked up in a Reports folder below the program folder. Only PO.rpt is
    // placed there, since that is the file chosen for this order: long form, no VAT, level 1.
    QDir(program.path()).mkpath(QStringLiteral("Reports"));
    QFile broken(program.filePath(QStringLiteral("Reports/PO.rpt")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The layout itself can be read and declares the parameter it is given, so the failure comes
    // from running its query and not from opening the file.
    broken.write("<report><parameter name=\"@RECORDNUMBER\" type=\"number\"/>"
                 "<query>SELECT NoSuchColumn FROM tbInvPOHeader</query>"
                 "<columns><column field=\"NoSuchColumn\"/></columns></report>");
    // Closing writes out the buffered text; the report engine would otherwise read an incomplete
    // file.
    broken.close();
    setProgramFolder(program.path());
    EXPECT_THROW(PrintPOForm(7, false, QString(), QStringLiteral("000123"), true), AppError);
    EXPECT_EQ(isPrinted(), 0);
    // The error has to come before a viewer opens, so the user does not see an empty report.
    EXPECT_TRUE(shown.isEmpty());

    // A missing form fails the same way.
    QFile::remove(program.filePath(QStringLiteral("Reports/PO.rpt")));
    EXPECT_THROW(PrintPOForm(7, false, QString(), QStringLiteral("000123"), true), AppError);
    EXPECT_EQ(isPrinted(), 0);
}

TEST_F(PrintoutsTest, SavedPdfTakesTheSupplierNameAndNoViewerOpens)
{
    addOrder(false);
    // The switch, the client, the reprint setting and the user's name are all set before the first
    // call, because both prints below run under the same conditions and differ in the answer
    // given.
    setSwitch(QStringLiteral("62"), 1);
    hospital().ClientName = QStringLiteral("QLTX");
    hospital().isPORePrint = true;
    session().CurrentUser->Employeename = QStringLiteral("SANTOS, MARIA L.");
    {
        // The block ends the first responder before the second is created. The answer Yes then
        // applies to one print only, and each object restores the one that was there before it.
        Answers yes(MsgAnswer::Yes);
        PrintPOForm(7, false, QStringLiteral("A.B. Trading's"), QStringLiteral("000123"), false);
        EXPECT_EQ(yes.texts.first(), QStringLiteral("Do you want to Save as PDF?"));
    }
    // Qt derives this path from XDG_DATA_HOME, which SetUp has pointed at the temporary folder.
    // The expected file name has the cleaned form of the supplier's name.
    const QString pdf = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("PDF/PO AB Tradings 000123.pdf"));
    EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // After saving, no report is left open and no viewer was shown, yet the order counts as
    // printed: a saved PDF marks it in the same way as the viewer does.
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(isPrinted(), 1);

    // Answered No, the order shows in the viewer, headed by the user's name.
    Answers no(MsgAnswer::No);
    PrintPOForm(7, false, QStringLiteral("A.B. Trading's"), QStringLiteral("000123"), true);
    // An ASSERT, because lastReport is read next and is set only when a viewer has opened.
    ASSERT_EQ(shown.size(), 1);
    ASSERT_TRUE(lastReport);
    EXPECT_EQ(parameter(*lastReport, QStringLiteral("HOSPITALNAME")),
              QStringLiteral("SANTOS, MARIA L."));
}

TEST_F(PrintoutsTest, VatOrderPrintsItsLinesFreeGoodsAndTotals)
{
    addOrder(true);
    hospital().isPORePrint = true;
    // Marked in advance, so that this single print already has to show REPRINTED among the other
    // texts.
    conn().execute(QStringLiteral("UPDATE tbInvPOHeader SET isPrinted = 1"));
    PrintPOForm(7, false, QString(), QStringLiteral("000123"), true);
    ASSERT_EQ(shown, QStringList{QStringLiteral("PO_Vat")});
    // The texts come from lastReport, which the viewer handler kept; it is the report as
    // PrintPOForm handed it over, parameters included.
    const QStringList texts = allTexts(*lastReport);
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char *expected :
         {"ST. AGATHA GENERAL HOSPITAL", "PURCHASE ORDER", "REPRINTED",
          "LUZON PHARMA DISTRIBUTORS, INC.", "000123", "December 10, 2026", "30 DAYS",
          "PARACETAMOL 500MG TABLET", "AMOXICILLIN 500MG CAPSULE", "FREE GOODS",
          // 100 x 12.50 = 1,250.00; 40 x 25 less 10% = 900.00; 2 x 1,000 = 2,000.00
          "1,250.00", "900.00", "2,000.00", "4,250.00", "100.00", "4,150.00",
          // VAT of 4,150.00 at 12% inclusive: 444.64, net 3,705.36
          "444.64", "3,705.36", "MARIA L. SANTOS", "DR. JOSE R. VILLANUEVA",
          "Deliver before noon."})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // The long description wraps instead of being cut.
    EXPECT_TRUE(all.contains(QStringLiteral("STORE BELOW 25")));
    // A text cut to fit its column would end in an ellipsis. Finding none on any page, along with
    // the end of the description above, shows that the whole name was printed.
    EXPECT_FALSE(all.contains(QStringLiteral("…")));
    const QString pdf = renderedPdf(QStringLiteral("PO_Vat"));
    EXPECT_TRUE(QFile::exists(pdf));
}

// Opens every layout with the same order, whatever its VAT flag or level, so all of them must
// agree on the lines and on the total of 4,150.00.
TEST_F(PrintoutsTest, EveryOrderLayoutPrintsTheOrdersLinesAndTotal)
{
    addOrder(false);
    // A 40 + 4 deal: the supplier's copy shows the free quantity beside the ordered one.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET Free = 4 WHERE SequenceNumber = 2"));
    for (const char *file : {"PO.rpt", "POWOH.rpt", "PO_Vat.rpt", "PO_Short.rpt",
                             "Po_Short_VAT.rpt", "PO_JO.rpt", "PO_APR.rpt", "PO_Consignment.rpt"}) {
        SCOPED_TRACE(file);
        openOrderLayout(file);
        QStringList names;
        for (int k = 0; k < CurrentReport->parameterFieldCount(); ++k)
            names << CurrentReport->parameterField(k).name();
        // Names and order are both checked. Callers that pass values by position depend on the
        // order, and a parameter added to a single layout would remain without a value.
        EXPECT_EQ(names,
                  QStringList({QStringLiteral("HOSPITALNAME"), QStringLiteral("HOSPITALADDRESS"),
                               QStringLiteral("@RECORDNUMBER"), QStringLiteral("PRINTED")}));
        const QStringList texts = allTexts(*CurrentReport);
        const QString all = texts.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("AMOXICILLIN 500MG CAPSULE")));
        EXPECT_TRUE(all.contains(QStringLiteral("4,150.00")));
        // Line 2 reads number, quantity, free quantity; line 1 has no deal and no free figure.
        EXPECT_TRUE(texts.contains(QStringLiteral("Free")));
        // The line breaks on both sides make each text match as a whole: 2, 40 and 4 have to be
        // three texts in a row. Without them the check could be met by the end of some longer
        // figure.
        EXPECT_TRUE(all.contains(QStringLiteral("\n2\n40\n4\n"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("\n1\n100\n"))) << all.toStdString();
        // Three lines and the free goods have to fit on one page, so a layout that grows too tall
        // is noticed here.
        EXPECT_EQ(CurrentReport->pageCount(), 1);
    }
}

// The supplier reads what a line counts: its quantity as stored (12.5, not 13, beside an amount
// of 34.38), a discount of 7.5% as 7.5, and the pack the order counts in beside the unit, for
// free goods too (the pack of the item's line, else of the item); a line without a packing shows
// the unit alone. Figures read in the workstation's form.
TEST_F(PrintoutsTest, EveryOrderLayoutPrintsTheQuantityAsStoredAndThePackWithTheUnit)
{
    addOrder(false);
    // The first line now comes to 12.5 x 2.75 = 34.375, printed as 34.38, and counts packs of 100
    // in unit 4. With 925.00 for the second line and 2,000.00 for the third the total is
    // 2,959.375, printed as 2,959.38.
    conn().execute(QStringLiteral("UPDATE tbInvPODetails SET Quantity = 12.5, UnitCost = 2.75, "
                                  "Packing = 100, UnitOfMeasureID = 4 WHERE SequenceNumber = 1"));
    // A packing of 1 is treated like none, so this line shows BOX alone. Its amount is 40 x 25 =
    // 1,000.00 less 7.5%, which is 925.00.
    conn().execute(QStringLiteral(
        "UPDATE tbInvPODetails SET Packing = 1, Discount = 7.5 WHERE SequenceNumber = 2"));
    // Item 4 is on no line of the order, so its free goods have to take the pack from the item
    // master, 10. Item 1 is on a line, and the line's pack of 100 counts for its free goods.
    conn().execute(QStringLiteral("UPDATE tbInvMaster SET Packing = 10 WHERE ItemID = '4'"));
    conn().execute(QStringLiteral("INSERT INTO tbInvPOFree (PORecordNumber, PONumber, ItemID, "
                                  "Quantity, Amount) VALUES (7, '000123', '4', 3, 1500)"));
    // A default QLocale is a copy of the current default, kept here so that it can be set again at
    // the end.
    const QLocale before;
    const struct {
        QLocale locale;
        QStringList lines;
        QStringList figures;
        QStringList freeGoods;
    } cases[] = {
        {QLocale::c(),
         {"\n1\n12.5\nPACK OF 100 TABLET\n", "\n2\n40\nBOX\n", "\n3\n2\nPIECE\n"},
         {"34.38", "7.5", "925.00", "2,959.38"},
         {"\n10\nPACK OF 100 TABLET\n", "\n3\nPACK OF 10 VIAL\n", "1,500.00"}},
        {QLocale(QLocale::German, QLocale::Germany),
         {"\n1\n12,5\nPACK OF 100 TABLET\n", "\n2\n40\nBOX\n", "\n3\n2\nPIECE\n"},
         {"34,38", "7,5", "925,00", "2.959,38"},
         {"\n10\nPACK OF 100 TABLET\n", "\n3\nPACK OF 10 VIAL\n", "1.500,00"}},
    };
    for (const auto &c : cases) {
        // Set before the layouts are opened, since figures are turned into text with the default
        // locale. The C locale expects 2,959.38 where the German one expects 2.959,38.
        QLocale::setDefault(c.locale);
        for (const char *file :
             {"PO.rpt", "POWOH.rpt", "PO_Vat.rpt", "PO_Short.rpt", "Po_Short_VAT.rpt", "PO_JO.rpt",
              "PO_APR.rpt", "PO_Consignment.rpt"}) {
            SCOPED_TRACE(c.locale.name().toStdString() + " " + file);
            openOrderLayout(file);
            // The subreport has a record number parameter of its own, which the values given to
            // the main report do not fill. Layouts without free goods have no such subreport and
            // yield a null pointer.
            if (Report *free = CurrentReport->openSubreport(QStringLiteral("POSubFree.rpt")))
                free->parameterField(0).addCurrentValue(7.0);
            const QStringList texts = allTexts(*CurrentReport);
            const QString all = texts.join(QLatin1Char('\n'));
            for (const QString &line : c.lines)
                EXPECT_TRUE(all.contains(line)) << line.toStdString() << all.toStdString();
            // Figures are looked up as complete texts, whereas lines and free goods are searched
            // for in the joined string because they span several texts.
            for (const QString &figure : c.figures)
                EXPECT_TRUE(texts.contains(figure)) << figure.toStdString();
            // A quantity column without decimals would round 12.5 to 13. The text is compared as a
            // whole, so a 13 inside another figure does no harm.
            EXPECT_FALSE(texts.contains(QStringLiteral("13")));
            // Both short layouts have Short in their file name, and this is how the test knows
            // that they print no free goods. A new layout has to follow the same naming or be
            // handled here.
            const bool withFreeGoods = !QLatin1String(file).contains(QLatin1String("Short"));
            EXPECT_EQ(texts.contains(QStringLiteral("FREE GOODS")), withFreeGoods);
            for (const QString &free : withFreeGoods ? c.freeGoods : QStringList())
                EXPECT_TRUE(all.contains(free)) << free.toStdString() << all.toStdString();
            // openOrderLayout shows no viewer, so the handler has not set lastReport, which
            // renderedPdf exports. The locale's name goes into the file name so that the second
            // round does not overwrite the first.
            lastReport = CurrentReport;
            renderedPdf(QStringLiteral("Packing_") + QString::fromLatin1(file).chopped(4) +
                        QLatin1Char('_') + c.locale.name());
        }
    }
    // The loops use EXPECT only, so a failed check still reaches this line. An ASSERT inside them
    // would return early and leave another default locale to the tests that follow.
    QLocale::setDefault(before);
}

namespace
{

// Requisition 21 of the main pharmacy: three lines, one a generic name with remarks.
void addRequisition(Connection &c)
{
    // LocationID 2 is the main pharmacy. The header names the requisitioner by user ID, and the
    // print-out is expected to show that user's full name.
    c.execute(
        QStringLiteral(
            "INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, "
            "RequisitionerID, SupplierID, ReviewedBy, EP) VALUES (21, 'RIV-26-0021', :d, '2', "
            "'Replenishment of fast-moving antibiotics for December', 'ADMIN', '1', 'ANA P. "
            "REYES', "
            "0)"),
        {{QStringLiteral("d"), QDateTime(QDate(2026, 12, 3), QTime(9, 0))}});
    // The third line has no ItemID and takes its description from GenericName, with bitGeneric set
    // to 1. A query that joined the items strictly would drop it and print 2,000.00 instead of
    // 10,500.00.
    c.execute(QStringLiteral(
        "INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, OnHand, Qty, UOM, AMC, UnitCost, "
        "bitGeneric, GenericName, Remarks) VALUES "
        "(21, '1', 120, 500, 3, 300, 1.5, 0, NULL, NULL), "
        "(21, '2', 40, 200, 3, 150, 6.25, 0, NULL, NULL), "
        "(21, NULL, 0, 10, 1, 4, 850, 1, 'SEVOFLURANE 250 ML', 'For the operating rooms')"));
}

} // namespace

TEST_F(PrintoutsTest, RequisitionPrintsByNameOrForOneClientByPosition)
{
    addRequisition(conn());
    // The approver does not come from the requisition but from the default employee settings, so
    // it has to be set before printing.
    DefaultEmployee().ValidatingOfficer = QStringLiteral("DR. JOSE R. VILLANUEVA");
    PrintRIV(false, 21);
    ASSERT_EQ(shown, QStringList{QStringLiteral("RIV")});
    // Checked as a parameter here and among the page texts below: the first shows that the value
    // was passed, the second that the layout prints it.
    EXPECT_EQ(parameter(*lastReport, QStringLiteral("APPROVEDBY")),
              QStringLiteral("DR. JOSE R. VILLANUEVA"));
    const QString all = allTexts(*lastReport).join(QLatin1Char('\n'));
    // 500 x 1.50 + 200 x 6.25 + 10 x 850 = 750 + 1,250 + 8,500
    for (const char *expected :
         {"REQUEST INVOICE VOUCHER", "RIV-26-0021", "MAIN PHARMACY", "PARACETAMOL 500MG TABLET",
          "SEVOFLURANE 250 ML", "Remarks: For the operating rooms", "750.00", "1,250.00",
          "8,500.00", "10,500.00", "ADMINISTRATOR, SYSTEM", "DR. JOSE R. VILLANUEVA"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    renderedPdf(QStringLiteral("RIV"));

    // One hospital's forms take the record number alone, by position.
    hospital().ClientName = QStringLiteral("RWJXT");
    PrintRIV(true, 21);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(lastReport->name(), QStringLiteral("RIV_Short"));
    EXPECT_EQ(parameter(*lastReport, QStringLiteral("APPROVEDBY")), QString());
    const QString shortTexts = allTexts(*lastReport).join(QLatin1Char('\n'));
    EXPECT_TRUE(shortTexts.contains(QStringLiteral("ST. AGATHA GENERAL HOSPITAL")));
    // The total is the same as in the long form, so the single value passed by position did reach
    // the record number.
    EXPECT_TRUE(shortTexts.contains(QStringLiteral("10,500.00")));
}

// A requisition counts packs priced per pack: each form prints the pack beside the quantity, as
// the window and the order's print-out name it; a line without a packing prints its unit alone.
TEST_F(PrintoutsTest, RequisitionPrintsThePackItsQuantityCounts)
{
    addRequisition(conn());
    // Item 1 becomes one pack of 100 in unit 4, and item 2 gets a packing of 1. The generic line
    // has no ItemID and is left alone by both updates, so its packing stays unset.
    conn().execute(QStringLiteral(
        "UPDATE tbInvRIVDetails SET Packing = 100, UOM = 4, Qty = 1 WHERE ItemID = '1'"));
    conn().execute(QStringLiteral("UPDATE tbInvRIVDetails SET Packing = 1 WHERE ItemID = '2'"));
    // The unit's name is read from the table, so the check below does not depend on what the demo
    // data calls unit 3.
    const QString unitOf2 =
        conn()
            .scalar(QStringLiteral("SELECT UnitOfMeasure FROM tbInvUnitOfMeasure WHERE "
                                   "UnitOfMeasureID = 3"))
            .toString();
    // Saved because the loop overwrites ClientName; the first two cases use the client of the demo
    // data, the other two the one whose forms take their value by position.
    const QString ownForms = hospital().ClientName;
    const struct {
        QString client;
        bool shortForm;
    } forms[] = {{ownForms, false},
                 {ownForms, true},
                 {QStringLiteral("RWJXT"), false},
                 {QStringLiteral("RWJXT"), true}};
    for (const auto &f : forms) {
        SCOPED_TRACE(f.client.toStdString() + (f.shortForm ? " short" : " long"));
        hospital().ClientName = f.client;
        PrintRIV(f.shortForm, 21);
        const QString all = allTexts(*lastReport).join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("\nPACK OF 100 TABLET\n"))) << all.toStdString();
        // The blank after the 1 matters: without it the text would also be found in PACK OF 100
        // and the check would fail on a correct form.
        EXPECT_FALSE(all.contains(QStringLiteral("PACK OF 1 "))) << all.toStdString();
        EXPECT_TRUE(all.contains(u'\n' + unitOf2 + u'\n')) << all.toStdString();
    }
    // One sample is enough here; it shows the last form printed, the short one for RWJXT.
    renderedPdf(QStringLiteral("RIV_Packs"));
}

TEST_F(PrintoutsTest, ReceivingListCountsTheWholeEndDayAndClosesItsCaller)
{
    Connection &c = conn();
    // Posted receipts 1 to 3; on the same days a posted return to the supplier (4) and a
    // receipt saved but not posted (5), which share the table and must not count as received.
    c.execute(QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, "
                             "Status, LocationID, SupplierID, TransDate, TransNum, PONumber) "
                             "VALUES "
                             "(1, 'RR-0001', 'PU', 'P', '1', '1', :d1, 'INV-88', '000123'), "
                             "(2, 'RR-0002', 'PU', 'P', '2', '2', :d2, 'INV-91', '000124'), "
                             "(3, 'RR-0003', 'PU', 'P', '1', '2', :d3, 'INV-95', '000125'), "
                             "(4, NULL, 'RS', 'P', '1', '1', :d1, 'CM-0007', '000123'), "
                             "(5, 'New', 'PU', NULL, '1', '1', :d1, 'INV-99', '000123')"),
              {{QStringLiteral("d1"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
               {QStringLiteral("d2"), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
               {QStringLiteral("d3"), QDateTime(QDate(2027, 1, 1), QTime(0, 0))}});
    // Receipt 1 comes to 1,250 + 900 = 2,150.00, and its third line is free goods at no cost.
    // Receipt 2 adds 2,000.00. The amounts of the records that must stay out, 99, 90 and 600,
    // differ from all of these, so each would be recognised in the output.
    c.execute(QStringLiteral(
        "INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, TotalNetCost, "
        "FreeGoods) VALUES (1, '1', 100, 12.5, 1250, 0), (1, '2', 40, 22.5, 900, 0), "
        "(1, '1', 10, 0, 0, 1), (2, '3', 2, 1000, 2000, 0), (3, '4', 1, 99, 99, 0), "
        "(4, '2', 4, 22.5, 90, 0), (5, '3', 1, 600, 600, 0)"));
    QWidget caller;
    caller.show();
    // The end is passed with its time of day, so receipt 2 at 23:59:59 on 31 December is included
    // while receipt 3 at midnight on 1 January is not. A percent sign lets every value of that
    // filter through.
    RRReport(&caller, QStringLiteral("12/01/2026"), QStringLiteral("12/31/2026 23:59:59.99"),
             QStringLiteral("%"), QStringLiteral("%"), false);
    EXPECT_FALSE(caller.isVisible());
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("RRReport"));
    QStringList texts = allTexts(*CurrentReport);
    QString all = texts.join(QLatin1Char('\n'));
    for (const char *expected :
         {"LIST OF RECEIVING REPORTS", "RR-0001", "RR-0002", "CENTRAL SUPPLY WAREHOUSE",
          "MAIN PHARMACY", "2,150.00", "December 31, 2026"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    for (const char *absent : {"RR-0003", "CM-0007", "INV-99", "New", "90.00", "600.00"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(absent))) << absent;
    // The grand total is what the posted receipts of the period came to: 2,150.00 + 2,000.00.
    const qsizetype grand = texts.indexOf(QStringLiteral("GRAND TOTAL"));
    // indexOf gives -1 when the text is missing, and mid would then start at the first text of the
    // report; the ASSERT prevents that misleading comparison.
    ASSERT_GE(grand, 0);
    // The 4 agrees with the number of lines on the two receipts, three and one, with the free
    // goods counted.
    EXPECT_EQ(texts.mid(grand + 1, 2),
              QStringList({QStringLiteral("4"), QStringLiteral("4,150.00")}));
    lastReport = CurrentReport;
    renderedPdf(QStringLiteral("RRReport"));

    // Without a calling window there is nothing to close, and null is accepted. The filter value 1
    // leaves receipt 1 alone, as receipt 2 has 2 both as location and as supplier. The last
    // argument selects the stock purchase layout.
    RRReport(nullptr, QStringLiteral("12/01/2026"), QStringLiteral("12/31/2026 23:59:59.99"),
             QStringLiteral("1"), QStringLiteral("%"), true);
    EXPECT_EQ(CurrentReport->name(), QStringLiteral("StockPurchaseReport"));
    all = allTexts(*CurrentReport).join(QLatin1Char('\n'));
    for (const char *expected : {"STOCK PURCHASE REPORT", "LUZON PHARMA DISTRIBUTORS, INC.", "FREE",
                                 "1,250.00", "2,150.00"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // 2,240.00 is 2,150.00 + 90.00, the total that would appear if the return to the supplier were
    // added to the receipts.
    for (const char *absent : {"RR-0002", "New", "90.00", "600.00", "2,240.00"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(absent))) << absent;
    lastReport = CurrentReport;
    renderedPdf(QStringLiteral("StockPurchaseReport"));
}

TEST_F(PrintoutsTest, PlanPrintsMonthlyOrElseQuarterly)
{
    Connection &c = conn();
    // The header's GrandTotal is 0 on purpose of the check below: the printed 4,800.00 can only
    // come from the lines. The year in the title, 2027, matches Transdate.
    c.execute(QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, Transdate, "
                             "GrandTotal) VALUES (5, '2', :d, 0)"),
              {{QStringLiteral("d"), QDateTime(QDate(2027, 1, 5), QTime(0, 0))}});
    // Months, quarters and yearly figures are stored separately and have to agree: item 1 has 12 x
    // 100 = 4 x 300 = 1,200 and 4 x 450 = 1,800, item 2 has 12 x 40 = 4 x 120 = 480 and 4 x 750 =
    // 3,000.
    c.execute(QStringLiteral(
        "INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, ListCost, Quantity, TotalCost, "
        "ProcMethod, Month1, Month2, Month3, Month4, Month5, Month6, Month7, Month8, Month9, "
        "Month10, Month11, Month12, First_qty, Second_qty, Third_qty, Fourth_qty, First_Cost, "
        "Second_Cost, Third_Cost, Fourth_Cost) VALUES "
        "(5, '1', 1.5, 1200, 1800, 'PUBLIC BIDDING', 100, 100, 100, 100, 100, 100, 100, 100, "
        "100, 100, 100, 100, 300, 300, 300, 300, 450, 450, 450, 450), "
        "(5, '2', 6.25, 480, 3000, 'SHOPPING', 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, "
        "120, 120, 120, 120, 750, 750, 750, 750)"));
    PrintPPMP(5, 1);
    PrintPPMP(5, 2);
    // Only 1 selects the monthly form here. The value 7 stands for any other number and must give
    // the quarterly form without an error.
    PrintPPMP(5, 7);
    EXPECT_EQ(shown, QStringList({QStringLiteral("rptAPP_report_monthly"),
                                  QStringLiteral("rptAPP_report_quarterly"),
                                  QStringLiteral("rptAPP_report_quarterly")}));
    const QString all = allTexts(*lastReport).join(QLatin1Char('\n'));
    // The sums over both items are 1,200 + 480 = 1,680 pieces, 1,800 + 3,000 = 4,800.00 for the
    // year and 450 + 750 = 1,200.00 for a quarter.
    for (const char *expected : {"ANNUAL PROCUREMENT PLAN 2027 (QUARTERLY)", "MAIN PHARMACY",
                                 "PARACETAMOL 500MG TABLET", "1,680", "4,800.00", "1,200.00"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    renderedPdf(QStringLiteral("rptAPP_report_quarterly"));
}

TEST_F(PrintoutsTest, IssueDocumentTakesTrimmedKeysAndForOneClientNoRecordNumber)
{
    Connection &c = conn();
    // Two issues share the number WD-0031 and differ in record number and target location. The
    // number alone is therefore not enough to find the right one.
    c.execute(QStringLiteral("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, "
                             "TargetLocationID, "
                             "TransDate, ReleasedBy, VerifiedBy) VALUES "
                             "(31, 'WD-0031', '1', '2', :d, 'PEDRO D. LIM', 'ANA P. REYES'), "
                             "(32, 'WD-0031', '1', '3', :d, NULL, NULL)"),
              {{QStringLiteral("d"), QDateTime(QDate(2026, 12, 9), QTime(10, 0))}});
    c.execute(
        QStringLiteral("INSERT INTO tbInvWithdrawDetails (RecordNumber, ItemID, Quantity, "
                       "UnitCost, LotNumber, "
                       "ExpiryDate) VALUES (31, '1', 200, 1.5, 'L2291', :e), (31, '2', 50, 6.25, "
                       "'A77', :none), "
                       "(32, '3', 9, 1000, NULL, NULL)"),
        {{QStringLiteral("e"), QDate(2028, 6, 30)}, {QStringLiteral("none"), QDate(1900, 1, 1)}});
    // The blanks around both keys have to be removed on the way, or the report's query would be
    // given values that do not match the stored ones.
    OpenMrisReport(31, QStringLiteral(" 2 "), QStringLiteral(" WD-0031  "));
    ASSERT_TRUE(CurrentReport);
    QStringList given;
    for (int k = 0; k < CurrentReport->parameterFieldCount(); ++k)
        given << CurrentReport->parameterField(k).currentValue().toString();
    // Positions count in this layout: target location, document number, record number. The
    // comparison also shows that the first two arrive trimmed.
    EXPECT_EQ(given,
              QStringList({QStringLiteral("2"), QStringLiteral("WD-0031"), QStringLiteral("31")}));
    const QString all = allTexts(*CurrentReport).join(QLatin1Char('\n'));
    // The lines are 200 x 1.50 = 300.00 and 50 x 6.25 = 312.50, together 612.50. Any line of issue
    // 32 would add its 9,000.00 to the total.
    for (const char *expected : {"WD-0031", "CENTRAL SUPPLY WAREHOUSE", "MAIN PHARMACY", "L2291",
                                 "06/30/2028", "300.00", "312.50", "612.50", "PEDRO D. LIM"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    // 1 January 1900 is stored where a lot has no expiry date, so it has to be left blank and not
    // printed as a date.
    EXPECT_FALSE(all.contains(QStringLiteral("01/01/1900")));
    lastReport = CurrentReport;
    renderedPdf(QStringLiteral("rptMRISReport"));

    hospital().ClientName = QStringLiteral("QZKWJ");
    OpenMrisReport(32, QStringLiteral("3"), QStringLiteral("WD-0031"));
    // The third parameter stays without any value, which is not the same as 0 or an empty text.
    // Location 3 and the document number then have to find issue 32 by themselves, and its 9 x
    // 1,000 = 9,000.00 proves that they did.
    EXPECT_FALSE(CurrentReport->parameterField(2).hasCurrentValue());
    EXPECT_TRUE(
        allTexts(*CurrentReport).join(QLatin1Char('\n')).contains(QStringLiteral("9,000.00")));
}
