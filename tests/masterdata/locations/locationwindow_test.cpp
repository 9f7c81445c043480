#include "core/clsemployee.h"
#include "core/frmdispenser.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "masterdata/codes/frmdivision.h"
#include "masterdata/codes/frmsectionlookup.h"
#include "masterdata/codes/registration.h"
#include "masterdata/locations/frmbuildlocation.h"
#include "masterdata/locations/frmbuildsupplier.h"
#include "masterdata/locations/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/openwindow.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Texts in failure messages as text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

class LocationWindowTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerCodesWindows();
        registerLocationsWindows();
        clear({"tbInvent", "tbInvUserLocation", "tbInvLocation", "tbInvSupplier", "tbInvUserLog"});
    }
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    template <class Window = frmBuildLocation> Window &open(const char *name = "frmBuildLocation")
    {
        return openRegisteredWindow<Window>(QLatin1String(name), conn());
    }
    // Opens the edit page for the listed row of that code, as Edit does.
    void edit(CodeTableWindow &w, const QString &code)
    {
        for (int r = w.grdListing->FixedRows(); r < w.grdListing->Rows(); ++r) {
            if (w.grdListing->TextMatrix(r, 0) == code) {
                w.grdListing->setRow(r);
                w.cmdOptions_Click(1);
                return;
            }
        }
        ADD_FAILURE() << "not listed: " << code.toStdString();
    }
    // The grid's rows as "cell|cell|...", the heading row first.
    static QStringList gridRows(const CodeTableWindow &w)
    {
        QStringList rows;
        for (int r = 0; r < w.grdListing->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w.grdListing->Cols(); ++c)
                cells << w.grdListing->TextMatrix(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    static void search(CodeTableWindow &w, const QString &text)
    {
        w.txtSearch->setFocus();
        w.txtSearch->setText(text);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
    }
    // The edit page's fields and commands that Tab and Enter reach, in their order, from the
    // code box on.
    static QStringList tabStops(const CodeTableWindow &w)
    {
        QStringList names;
        QWidget *start = w.txtCode;
        const QWidget *page = w.tabBuildFile->widget(1);
        for (QWidget *f = start->nextInFocusChain(); f != start; f = f->nextInFocusChain()) {
            if (page->isAncestorOf(f) && f->isVisible() && f->isEnabled() &&
                (f->focusPolicy() & Qt::TabFocus))
                names << f->objectName();
        }
        if (start->focusPolicy() & Qt::TabFocus)
            names.prepend(start->objectName());
        return names;
    }
    // The report's detail rows as "cell|cell|...".
    static QStringList printedRows()
    {
        QStringList rows;
        for (const OutputRow &row : CurrentReport->output().body) {
            if (row.kind != OutputRow::Detail)
                continue;
            QStringList cells;
            for (const OutputCell &cell : row.cells)
                cells << cell.text;
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

// The code lookup as the item master gives it: a term is taken at once when the text is its
// code; otherwise the dialog shows and the user picks `pick` (nothing when empty).
class FakeLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(int LookupType MEMBER LookupType)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
public:
    Q_INVOKABLE void Form_Load()
    {
        handOver().LookupResult.clear();
        searches << QString::number(LookupType) + QLatin1Char('|') + SearchString;
        blnExactMatch = SearchString == QLatin1String("3");
    }
    QString SearchString;
    int LookupType = 0;
    bool blnExactMatch = false;
    static inline QStringList searches;
    static inline QString pick;
};

} // namespace

// New after showing a location leaves nothing of it on the edit page.
TEST_F(LocationWindowTest, NewClearsEveryField)
{
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                   "isDispensingArea, AllowOrder, RRPrefix, WDPrefix, MarkUp, DivisionID, "
                   "ExcludePriceUpdate, ZevororozType) "
                   "VALUES ('5', 'FIVE', 'A', 0, 0, 1, 'RX', 'WD', 12, '3', 1, 'C')");
    frmBuildLocation &w = open();
    w.LoadData(QStringLiteral("5"));
    ASSERT_EQ(w.txtDescription->text(), "FIVE");
    ASSERT_TRUE(w.chkWarehouse->isChecked());
    ASSERT_TRUE(w.chckSupply->isChecked());
    w.cmdOptions_Click(0);
    EXPECT_EQ(w.txtCode->text(), "New");
    for (QLineEdit *box :
         {w.txtDescription, w.txtMarkup, w.txtPrefixRR, w.txtPrefixWD, w.txtDivision})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    for (QCheckBox *box :
         {w.chkWarehouse, w.chkDispensingArea, w.chkPO, w.chkExclude, w.chckSupply})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // The receiving-report prefix box holds no more than the record keeps.
    EXPECT_EQ(w.txtPrefixRR->maxLength(), 2);
}

// A location added through the window: the next code, the kind flags stored inverted, the
// mark-up as a number whatever the separator typed.
TEST_F(LocationWindowTest, SaveFromTheWindow)
{
    RecordedMessages messages;
    frmBuildLocation &w = open();
    w.cmdOptions_Click(0);
    w.txtDescription->setText(QStringLiteral("WARD B"));
    w.chkWarehouse->setChecked(true);
    w.txtMarkup->setText(QStringLiteral("12,5%"));
    w.txtDivision->setText(QStringLiteral("12A"));
    w.cmdSave_Click();
    const Recordset row = conn().query(
        "SELECT LocationID, isWarehouse, isDispensingArea, MarkUp, DivisionID, ZevororozType "
        "FROM tbInvLocation");
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.text("LocationID"), "1");
    EXPECT_EQ(row.integer("isWarehouse"), 0);
    EXPECT_EQ(row.integer("isDispensingArea"), 1);
    EXPECT_EQ(row.number("MarkUp"), 12.5);
    EXPECT_EQ(row.text("DivisionID"), "12");
    EXPECT_EQ(row.text("ZevororozType"), "P");

    // The same name again is refused.
    w.cmdOptions_Click(0);
    w.txtDescription->setText(QStringLiteral("ward b"));
    w.cmdSave_Click();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text, "Location exists.");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvLocation").toInt(), 1);
}

// A save that fails on the way is reported in the "Application Error" box naming the save,
// writes nothing, and leaves the edit page with the user's entries.
TEST_F(LocationWindowTest, FailedSaveIsReported)
{
    // The creator's row for the next code exists already: its insert fails after the row.
    conn().execute("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES (:u, '1')",
                   {{"u", session().employeeCode()}});
    RecordedMessages messages;
    frmBuildLocation &w = open();
    w.cmdOptions_Click(0);
    w.txtDescription->setText(QStringLiteral("WARD C"));
    w.cmdSave_Click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().title, "Application Error");
    EXPECT_TRUE(messages.shown().first().text.contains(
        QLatin1String("prjStockroom.frmBuildLocation.cmdSave_Click")));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvLocation").toInt(), 0);
    EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w.txtDescription->text(), "WARD C");
}

// Print lists the locations of the status the list shows, with their kind flags read the way
// they are stored.
TEST_F(LocationWindowTest, PrintsTheLocationTable)
{
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                   "isDispensingArea, AllowOrder, RRPrefix) "
                   "VALUES ('1', 'STOCKROOM', 'A', 0, 1, 1, 'SR'), ('2', 'OLD', 'I', 1, 1, 0, '')");
    frmBuildLocation &w = open();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), "rptLocationTable.rpt");
    EXPECT_EQ(printedRows(), QStringList{"1|STOCKROOM|YES|NO|YES|SR||ACTIVE"});
    w.chkActive->click();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    EXPECT_EQ(printedRows(), QStringList{"2|OLD|NO|NO|NO|||INACTIVE"});
}

// The list: six columns, the kind flags read as stored, names beginning with the search text;
// no status counts as active. The grid takes the focus after a search.
TEST_F(LocationWindowTest, LocationList)
{
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                   "isDispensingArea, isWqxztjPrice) VALUES "
                   "('1', 'CENTRAL', 'A', 0, 1, 1), ('2', 'CENTER B', NULL, 1, 0, 0), "
                   "('10', 'WARD CEN', 'A', 1, 1, 0), ('3', 'CENOTAPH', 'I', 1, 1, 0)");
    frmBuildLocation &w = open();
    EXPECT_EQ(gridRows(w),
              (QStringList{"Code|Location/Department|WareHouse|Dispensing Area|Status|"
                           "Supply Price Formula",
                           "2|CENTER B|No|Yes|Active|No", "1|CENTRAL|Yes|No|Active|Yes",
                           "10|WARD CEN|No|No|Active|No"}));
    search(w, QStringLiteral("cen"));
    EXPECT_EQ(w.grdListing->Rows(), 3);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget *>(w.grdListing->view()));
    w.cmdOptions_Click(2);
    EXPECT_EQ(w.grdListing->Rows(), 4);
    w.optSorting[0]->click();
    EXPECT_EQ(w.grdListing->TextMatrix(3, 0), "10");
    w.chkActive->click();
    EXPECT_EQ(gridRows(w).mid(1), QStringList{"3|CENOTAPH|No|No|Inactive|No"});
}

// The ceiling and buffer boxes of the hospital that shows them: a new location starts at 0, a
// negative number becomes 0, and a text that is no number keeps the focus with its message,
// also when Save is pressed without leaving the box.
TEST_F(LocationWindowTest, BufferChecks)
{
    hospital().ClientName = QStringLiteral("GHWZ");
    RecordedMessages messages;
    frmBuildLocation &w = open();
    w.cmdOptions_Click(0);
    ASSERT_TRUE(w.frmBuffer->isVisible());
    for (QLineEdit *box : {w.txtCeilingDays, w.txtFloorDays, w.txtLTDays})
        EXPECT_EQ(box->text(), "0") << box->objectName().toStdString();

    const struct {
        QLineEdit *box;
        const char *typed, *after;
        MsgIcon icon; // None: no message
        const char *message;
    } cases[] = {
        {w.txtCeilingDays, "", "", MsgIcon::Information, "Invalid ceiling buffer."},
        {w.txtCeilingDays, "-3", "0", MsgIcon::None, ""},
        {w.txtCeilingDays, "12.5", "12.5", MsgIcon::None, ""},
        {w.txtFloorDays, "X", "X", MsgIcon::Critical,
         "An error has occured. Please contact IT Personnel for assistance.\r\nInvalid buffer."},
        {w.txtFloorDays, "-0,5", "0", MsgIcon::None, ""},
        {w.txtLTDays, "ABC", "ABC", MsgIcon::None, ""},
    };
    for (const auto &c : cases) {
        const qsizetype before = messages.shown().size();
        c.box->setFocus();
        c.box->setText(QLatin1String(c.typed));
        w.chckSupply->setFocus();
        const bool refused = c.icon != MsgIcon::None;
        EXPECT_EQ(c.box->text(), QLatin1String(c.after)) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(),
                  refused ? static_cast<QWidget *>(c.box) : w.chckSupply)
            << c.typed;
        ASSERT_EQ(messages.shown().size(), before + (refused ? 1 : 0)) << c.typed;
        if (refused) {
            EXPECT_EQ(messages.shown().last().text, QLatin1String(c.message));
            EXPECT_EQ(messages.shown().last().icon, c.icon);
            c.box->setText(QStringLiteral("1"));
        }
    }

    w.txtDescription->setText(QStringLiteral("DAYS"));
    w.txtFloorDays->setText(QStringLiteral("Y"));
    w.cmdSave_Click();
    EXPECT_EQ(messages.shown().last().text.right(15), "Invalid buffer.");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM tbInvLocation").toInt(), 0);
    w.txtFloorDays->setText(QStringLiteral("7"));
    w.cmdSave_Click();
    const Recordset row = conn().query("SELECT CeilingDays, FloorDays, LTDay FROM tbInvLocation");
    EXPECT_EQ(row.number("CeilingDays"), 12.5);
    EXPECT_EQ(row.number("FloorDays"), 7);
    EXPECT_EQ(row.number("LTDay"), 0);
}

// Tab and Enter go through the edit page in the window's own order, passing over what the
// hospital's set-up hides.
TEST_F(LocationWindowTest, TabOrder)
{
    const QStringList location{"txtCode",
                               "txtDescription",
                               "optStatus_0",
                               "optStatus_1",
                               "chkWarehouse",
                               "chkDispensingArea",
                               "chkPO",
                               "txtMarkup",
                               "chkExclude",
                               "cboLocationType",
                               "cboBusinessType",
                               "txtCeilingDays",
                               "txtFloorDays",
                               "txtLTDays",
                               "chckSupply",
                               "chckMedicine",
                               "cmdDiv",
                               "txtName",
                               "txtDivision",
                               "txtPrefixWD",
                               "txtPrefixRR",
                               "chkBranch",
                               "optPriceSetup_0",
                               "optPriceSetup_1",
                               "txtPrefixPR",
                               "txtRespCode",
                               "txtRespAcronym",
                               "cmdReq",
                               "txtReq",
                               "txtSectionID",
                               "chkListCost",
                               "cmdSave",
                               "cmdCancel",
                               "chkPharmaceutical",
                               "chkRequestLocation"};
    const QStringList supplier{"chkFree",
                               "txtDescription",
                               "txtContact",
                               "txtAddress1",
                               "txtAddress2",
                               "txtAddress3",
                               "txtTelNum",
                               "txtTermCode",
                               "optSupplierType_0",
                               "optSupplierType_1",
                               "optSupplierType_2",
                               "optStatus_0",
                               "optStatus_1",
                               "chkVAT",
                               "txtSSL",
                               "txtDelivery",
                               "chkCanDeliverConsignment",
                               "txtDTdays",
                               "txtTIN",
                               "cmdSave",
                               "cmdCancel"};
    const auto shown = [](const CodeTableWindow &w, const QStringList &names) {
        QStringList out;
        for (const QString &name : names) {
            const QWidget *f = w.findChild<QWidget *>(name);
            if (f && f->isVisible() && f->isEnabled())
                out << name;
        }
        return out;
    };

    // Both set-ups show everything they can: the day boxes, the list cost, the PR prefix, the
    // VAT box, the government fields, PDEA and remarks.
    for (const char *client : {"GHWZ", "RWJXT"}) {
        hospital().ClientName = QLatin1String(client);
        setSwitch("112", true);
        setSwitch("113", true);
        setSwitch("115", true);
        setSwitch("80", true);
        conn().execute("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'");
        hospital().InvSwitches.load(conn());
        frmBuildLocation &w = open();
        w.cmdOptions_Click(0);
        EXPECT_EQ(tabStops(w), shown(w, location)) << client;
        EXPECT_GT(tabStops(w).size(), 28) << tabStops(w).join(' ').toStdString();
        auto &s = open<frmBuildSupplier>("frmBuildSupplier");
        s.cmdOptions_Click(0);
        EXPECT_EQ(tabStops(s), shown(s, supplier)) << client;
        for (QWidget *mouseOnly :
             {static_cast<QWidget *>(s.txtCode), static_cast<QWidget *>(s.txtTermDesc),
              static_cast<QWidget *>(s.Command1), static_cast<QWidget *>(s.txtDOHSupplierCode),
              static_cast<QWidget *>(s.txtPDEA), static_cast<QWidget *>(s.txtRemarks)})
            EXPECT_FALSE(mouseOnly->focusPolicy() & Qt::TabFocus)
                << mouseOnly->objectName().toStdString();
        w.close();
        s.close();
        WindowRegistry::reset();
        registerCodesWindows();
        registerLocationsWindows();
    }
}

// What the window holds but does not show stays as stored: the PO prefix, and, where the box
// shows the VAT flag (switch 115), the pharmaceutical flag.
TEST_F(LocationWindowTest, EditKeepsWhatTheWindowHides)
{
    setSwitch("114", true);
    setSwitch("115", true);
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, POPrefix, "
                   "isPharmaceutical, isVATABLE) VALUES ('5', 'FIVE', 'A', 'PX', 1, 0)");
    frmBuildLocation &w = open();
    edit(w, QStringLiteral("5"));
    EXPECT_EQ(w.chkPharmaceutical->text(), "VATABLE");
    EXPECT_FALSE(w.chkPharmaceutical->isChecked());
    w.chkPharmaceutical->setChecked(true);
    w.cmdSave_Click();
    const Recordset row = conn().query(
        "SELECT POPrefix, isPharmaceutical, isVATABLE FROM tbInvLocation WHERE LocationID = '5'");
    EXPECT_EQ(row.text("POPrefix"), "PX");
    EXPECT_EQ(row.integer("isPharmaceutical"), 1);
    EXPECT_EQ(row.integer("isVATABLE"), 1);
}

// With the list-cost switch the save announces the cost the prices will come from before it
// checks the name.
TEST_F(LocationWindowTest, ListCostNoticeComesFirst)
{
    setSwitch("113", true);
    hospital().isListCost = false;
    RecordedMessages messages;
    frmBuildLocation &w = open();
    w.cmdOptions_Click(0);
    w.chkListCost->setChecked(true);
    w.cmdSave_Click();
    QStringList texts;
    for (const MessageRequest &m : messages.shown())
        texts << m.text;
    EXPECT_EQ(texts,
              (QStringList{"Selling Prices will be recalculated using List Cost upon saving.",
                           "Invalid description."}));
}

// A supplier edited where the window hides the delivery days and remarks keeps them; a new
// supplier takes the next code and leaves the "Added" and "Edited" lines.
TEST_F(LocationWindowTest, SupplierWindowSaves)
{
    RecordedMessages messages;
    hospital().ClientName = QStringLiteral("OTHER");
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status, DTDay, Remarks) "
                   "VALUES ('41', 'KEEP', 'A', 12, 'call first')");
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    EXPECT_FALSE(w.frmCeilingDays->isVisible());
    EXPECT_FALSE(w.txtRemarks->isVisible());
    w.LoadData(QStringLiteral("41"));
    ASSERT_EQ(w.txtDescription->text(), "KEEP");
    w.txtTelNum->setText(QStringLiteral("555"));
    w.txtSSL->setText(QStringLiteral("1,5"));
    w.cmdSave_Click();
    const Recordset kept = conn().query(
        "SELECT DTDay, Remarks, TelNum, SSL FROM tbInvSupplier WHERE SupplierID = '41'");
    EXPECT_EQ(kept.number("DTDay"), 12);
    EXPECT_EQ(kept.text("Remarks"), "call first");
    EXPECT_EQ(kept.text("TelNum"), "555");
    EXPECT_EQ(kept.number("SSL"), 1.5);

    w.cmdOptions_Click(0);
    EXPECT_TRUE(w.txtTelNum->text().isEmpty());
    w.txtDescription->setText(QStringLiteral(" keep "));
    w.cmdSave_Click();
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last().text, "Supplier Already Exists");

    w.txtDescription->setText(QStringLiteral("NEW ONE"));
    w.cmdSave_Click();
    EXPECT_EQ(conn().scalar("SELECT SupplierName FROM tbInvSupplier WHERE SupplierID = '42'"),
              "NEW ONE");
    QStringList log;
    for (Recordset rs = conn().query("SELECT Remarks FROM tbInvUserLog ORDER BY LogID");
         !rs.isEOF(); rs.MoveNext())
        log << rs.value(0).toString();
    EXPECT_EQ(log, (QStringList{"Edited Supplier in Supplier Table. Supplier Name : KEEP",
                                "Added Supplier in Supplier Table. Supplier Name : NEW ONE",
                                "Edited Supplier in Supplier Table. Supplier Name : NEW ONE"}));
}

// The supplier list: eight columns; the search finds the text anywhere in the name or the
// code; the grid keeps away from the focus; the active list holds "A" only, the retired one
// "I" and no status; the order by code is numeric. Print passes the list's status.
TEST_F(LocationWindowTest, SupplierList)
{
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    conn().execute(
        "INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status, SupplierType, Address1, "
        "Address2, Address3, TermsID) VALUES "
        "('9', 'ABBOTT', 'A', 'O', 'ONE ST', 'CITY', '1000', 3), "
        "('10', 'LAB CORP', 'A', NULL, NULL, NULL, NULL, NULL), "
        "('11', 'NO STATUS', NULL, 'R', NULL, NULL, NULL, NULL), "
        "('12', 'ODD', 'X', 'R', NULL, NULL, NULL, NULL), "
        "('13', 'GONE', 'I', 'M', NULL, NULL, NULL, NULL)");
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    EXPECT_EQ(gridRows(w),
              (QStringList{"Code|Supplier Name/Description|Supplier Type|STATUS|Address1|"
                           "Address2|Address3|Terms",
                           "9|ABBOTT|Outside|Active|ONE ST|CITY|1000|30 DAYS",
                           "10|LAB CORP|Regular|Active||||"}));
    const struct {
        const char *text;
        QStringList codes;
    } searches[] = {{"ab", {"9", "10"}}, {"1", {"10"}}, {"ZZ", {""}}};
    for (const auto &c : searches) {
        search(w, QLatin1String(c.text));
        QStringList codes;
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            codes << w.grdListing->TextMatrix(r, 0);
        EXPECT_EQ(codes, c.codes) << c.text;
        EXPECT_EQ(QApplication::focusWidget(), w.txtSearch) << c.text;
    }
    w.cmdOptions_Click(2);
    EXPECT_EQ(w.grdListing->Rows(), 3);
    w.optSorting[0]->click();
    EXPECT_EQ(w.grdListing->TextMatrix(1, 0), "9");
    w.chkActive->click();
    EXPECT_EQ(gridRows(w).mid(1), (QStringList{"11|NO STATUS|Regular|Active||||",
                                               "13|GONE|Miscellaneous|Inactive||||"}));
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), "rptSupplierTable.rpt");
    QStringList printed;
    for (const QString &row : printedRows())
        printed << row.section(QLatin1Char('|'), 0, 1);
    EXPECT_EQ(printed, (QStringList{"13|GONE", "11|NO STATUS"}));
}

// A supplier's name that reads like SQL, with a backslash and other alphabets, is stored and
// listed as the box holds it, typed or pasted, and every other supplier is still there.
TEST_F(LocationWindowTest, SupplierNameThatReadsLikeSqlIsStoredAsTyped)
{
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
                   "('9', 'ABBOTT', 'A'), ('10', 'LAB CORP', 'A')");
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    const QString hostile =
        QStringLiteral("O'Brien'); DELETE FROM tbInvSupplier; -- a\\b Ñiño 東京 Ωμέγα");
    QStringList names;
    for (const bool paste : {false, true}) {
        w.cmdOptions_Click(0);
        w.txtDescription->setFocus();
        if (paste) {
            QApplication::clipboard()->setText(hostile);
            QTest::keyClick(w.txtDescription, Qt::Key_V, Qt::ControlModifier);
        } else {
            // Key by key with each key's text: the toolkit's own typing knows ASCII only.
            for (const QChar c : hostile)
                QTest::sendKeyEvent(QTest::Click, w.txtDescription, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        // Typed, the box takes no apostrophe and puts letters in upper case; pasted, it keeps
        // them.
        const QString name = w.txtDescription->text();
        EXPECT_EQ(name, paste ? hostile : QString(hostile).remove(QLatin1Char('\'')).toUpper());
        w.cmdSave_Click();
        names << name;
    }
    QStringList stored;
    for (Recordset rs = conn().query("SELECT SupplierName FROM tbInvSupplier "
                                     "ORDER BY CAST(SupplierID AS INTEGER)");
         !rs.isEOF(); rs.MoveNext())
        stored << rs.text("SupplierName");
    EXPECT_EQ(stored, (QStringList{"ABBOTT", "LAB CORP", names[0], names[1]}));
    // The list shows them as stored, and its search finds each by its text up to the other
    // alphabets (which SQLite compares without folding their case), quotes and backslash
    // included; apostrophes aside, the typed name and the pasted one find each other.
    search(w, QString());
    QStringList listed;
    for (int r = 1; r < w.grdListing->Rows(); ++r)
        listed << w.grdListing->TextMatrix(r, 1);
    EXPECT_EQ(listed.size(), 4);
    EXPECT_TRUE(listed.contains(names[0]) && listed.contains(names[1]))
        << listed.join('|').toStdString();
    for (const QString &name : names) {
        search(w, name.left(name.indexOf(QStringLiteral("Ñ"))));
        ASSERT_EQ(w.grdListing->Rows(), 3) << name.toStdString();
        EXPECT_TRUE(w.grdListing->TextMatrix(1, 1) == name ||
                    w.grdListing->TextMatrix(2, 1) == name)
            << name.toStdString();
    }
}

// The number boxes ignore typed letters, which would otherwise be stored as 0 without a word,
// and store the number typed; TIN is trimmed.
TEST_F(LocationWindowTest, SupplierNumbersAsTyped)
{
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    w.cmdOptions_Click(0);
    w.txtDescription->setText(QStringLiteral("NUMBERS"));
    QTest::keyClicks(w.txtSSL, QStringLiteral("12X"));
    QTest::keyClicks(w.txtDelivery, QStringLiteral("ABC"));
    w.txtTIN->setText(QStringLiteral(" 123-456 "));
    EXPECT_EQ(w.txtSSL->text(), "12");
    EXPECT_EQ(w.txtDelivery->text(), "");
    w.cmdSave_Click();
    const Recordset row = conn().query("SELECT SSL, POMonthsToDeliver, TIN FROM tbInvSupplier");
    EXPECT_EQ(row.number("SSL"), 12);
    EXPECT_EQ(row.number("POMonthsToDeliver"), 0);
    EXPECT_EQ(row.text("TIN"), "123-456");
}

// The supplier type and the status are separate choices: loading, saving and New keep each.
TEST_F(LocationWindowTest, SupplierTypeAndStatusStayApart)
{
    conn().execute("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status, SupplierType) "
                   "VALUES ('41', 'OUTSIDER', 'A', 'O'), ('42', 'MISC', 'I', 'M')");
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    const struct {
        const char *code;
        int type, status;
    } cases[] = {{"41", 1, 0}, {"42", 2, 1}};
    for (const auto &c : cases) {
        w.LoadData(QLatin1String(c.code));
        EXPECT_TRUE(w.optSupplierType[c.type]->isChecked()) << c.code;
        EXPECT_TRUE(w.optStatus[c.status]->isChecked()) << c.code;
    }
    edit(w, QStringLiteral("41"));
    w.txtTelNum->setText(QStringLiteral("555"));
    w.cmdSave_Click();
    const Recordset row = conn().query(
        "SELECT SupplierType, Status, TelNum FROM tbInvSupplier WHERE SupplierID = '41'");
    EXPECT_EQ(row.text("SupplierType"), "O");
    EXPECT_EQ(row.text("Status"), "A");
    EXPECT_EQ(row.text("TelNum"), "555");

    w.cmdOptions_Click(0);
    EXPECT_TRUE(w.optStatus[0]->isChecked());
    EXPECT_TRUE(w.optSupplierType[0]->isChecked());
}

// The terms box takes the term its code names; "..." offers every term; a text no term is
// picked for keeps the focus; an empty box is no term.
TEST_F(LocationWindowTest, SupplierTermsLookUp)
{
    WindowRegistry::add(QStringLiteral("frmLookup"), [] { return new FakeLookup; });
    FakeLookup::searches.clear();
    FakeLookup::pick.clear();
    ModalRunner::setHandler([](QDialog &) {
        if (!FakeLookup::pick.isEmpty())
            handOver().LookupResult = FakeLookup::pick;
        return 0;
    });
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    w.cmdOptions_Click(0);
    w.txtTermCode->setFocus();
    w.txtTermCode->setText(QStringLiteral("3"));
    w.txtTIN->setFocus();
    EXPECT_EQ(w.txtTermDesc->text(), "30 DAYS");
    EXPECT_EQ(QApplication::focusWidget(), w.txtTIN);

    FakeLookup::pick = QStringLiteral("5");
    w.Command1->click();
    EXPECT_EQ(w.txtTermCode->text(), "5");
    EXPECT_EQ(w.txtTermDesc->text(), "90 DAYS");

    FakeLookup::pick.clear();
    w.txtTermCode->setFocus();
    w.txtTermCode->setText(QStringLiteral("9"));
    w.txtTIN->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w.txtTermCode);
    EXPECT_EQ(FakeLookup::searches, (QStringList{"2|3", "2|", "2|9"}));

    w.txtTermCode->clear();
    w.txtTIN->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w.txtTIN);
    EXPECT_TRUE(w.txtTermDesc->text().isEmpty());
    EXPECT_EQ(FakeLookup::searches.size(), 3);

    w.txtTermCode->setText(QStringLiteral("5"));
    w.txtDescription->setText(QStringLiteral("TERMS SUPPLIER"));
    w.cmdSave_Click();
    EXPECT_EQ(conn()
                  .scalar("SELECT TermsID FROM tbInvSupplier WHERE SupplierName = 'TERMS SUPPLIER'")
                  .toInt(),
              5);
    ModalRunner::setHandler({});
}

// The location's types are shown as the type procedures give them; a type no longer offered
// still shows and is kept by a save, also after the window showed again (maximised or
// restored, it reads the set-up afresh), and goes from the list again with New.
TEST_F(LocationWindowTest, LocationTypesKeptThroughASave)
{
    conn().execute("UPDATE tbInvLocationType SET Status = 'I' WHERE LocationTypeID = '4'");
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, LocationTypeID, "
                   "BusinessTypeID) VALUES ('5', 'FIVE', 'A', '4', '2')");
    frmBuildLocation &w = open();
    EXPECT_EQ(w.cboLocationType->count(), 4);
    edit(w, QStringLiteral("5"));
    for (int shown = 0; shown < 2; ++shown) {
        EXPECT_EQ(w.cboLocationType->currentText(), "SPECIAL AREA");
        EXPECT_EQ(w.cboBusinessType->currentText(), "CENTRAL SUPPLY");
        EXPECT_EQ(w.cboLocationType->count(), 5);
        w.hide();
        w.show();
    }
    w.cmdSave_Click();
    const Recordset row =
        conn().query("SELECT LocationTypeID, BusinessTypeID FROM tbInvLocation WHERE "
                     "LocationID = '5'");
    EXPECT_EQ(row.text("LocationTypeID"), "4");
    EXPECT_EQ(row.text("BusinessTypeID"), "2");
    w.cmdOptions_Click(0);
    EXPECT_EQ(w.cboLocationType->count(), 4);
    EXPECT_TRUE(w.cboLocationType->currentText().isEmpty());
}

// The division box: Enter with a code takes its division without a window; "..." and Enter with
// a name open the picker, whose choice lands in the two boxes.
TEST_F(LocationWindowTest, DivisionLookUp)
{
    frmBuildLocation &w = open();
    w.cmdOptions_Click(0);
    w.txtDivision->setText(QStringLiteral("2"));
    QTest::keyClick(w.txtDivision, Qt::Key_Return);
    EXPECT_EQ(w.txtName->text(), "NURSING SERVICES");
    EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmDivision")));

    w.txtDivision->setText(QStringLiteral("ANC"));
    QTest::keyClick(w.txtDivision, Qt::Key_Return);
    auto *picker =
        qobject_cast<frmDivision *>(WindowRegistry::existing(QStringLiteral("frmDivision")));
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->txtSearch->text(), "ANC");
    // The location window is not held while the picker is open.
    w.txtMarkup->setText(QStringLiteral("10"));
    picker->cmdSave_Click();
    EXPECT_EQ(w.txtDivision->text(), "3");
    EXPECT_EQ(w.txtName->text(), "ANCILLARY SERVICES");

    w.txtDivision->clear();
    w.cmdDiv->click();
    picker = qobject_cast<frmDivision *>(WindowRegistry::existing(QStringLiteral("frmDivision")));
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->grdListing->Rows() - picker->grdListing->FixedRows(), 4);
    picker->cmdCancel_Click();
    EXPECT_TRUE(w.txtDivision->text().isEmpty());
}

// A government hospital's section head and section: a load names them; leaving a box takes
// what its code names, or opens the picker; nothing picked empties the section head, and an
// employee the search cannot find changes nothing.
TEST_F(LocationWindowTest, SectionAndSectionHeadLookUps)
{
    conn().execute("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'");
    hospital().InvSwitches.load(conn());
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, SectionHeadID, "
                   "SectionID) VALUES ('5', 'FIVE', 'A', 'E0003', '2')");
    RecordedMessages messages;
    QString employeePicked;
    QStringList opened;
    ModalScript script([&](QDialog &dlg) {
        opened << dlg.objectName();
        if (auto *sections = qobject_cast<frmSectionLookUp *>(&dlg))
            sections->cmdOptions_Click(1);
        if (auto *employees = qobject_cast<frmDispenser *>(&dlg)) {
            employees->reject();
            employees->Code = employeePicked;
        }
    });
    frmBuildLocation &w = open();
    ASSERT_FALSE(w.frmGovernment->isHidden());
    edit(w, QStringLiteral("5"));
    EXPECT_TRUE(opened.isEmpty());
    clsEmployee mendoza;
    ASSERT_TRUE(mendoza.Search(QStringLiteral("E0003")));
    EXPECT_EQ(w.lblReq->text(), mendoza.CompleteName);
    EXPECT_EQ(w.txtSectionName->text(), "SUPPLY SECTION");

    // Letters name no section: the picker lists those beginning with them.
    w.txtSectionID->setFocus();
    w.txtSectionID->setText(QStringLiteral("PROC"));
    w.txtRespCode->setFocus();
    // Back from the picker.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(opened, QStringList{"frmSectionLookUp"});
    EXPECT_EQ(w.txtSectionID->text(), "4");
    EXPECT_EQ(w.txtSectionName->text(), "PROCUREMENT SECTION");
    EXPECT_EQ(QApplication::focusWidget(), w.txtRespCode);

    // The name label: nullptr for the employee's name.
    const struct {
        const char *typed, *picked, *code, *label;
    } heads[] = {
        {"E0001", "", "E0001", nullptr}, // found without the picker
        {"ZZZ", "E0002", "E0002", nullptr},
        {"ZZZ", "E0005", "ZZZ", "BEFORE"}, // picked, but inactive: nothing changes
        {"ZZZ", "", "", ""},               // nothing picked: emptied
    };
    for (const auto &h : heads) {
        opened.clear();
        employeePicked = QLatin1String(h.picked);
        w.lblReq->setText(QStringLiteral("BEFORE"));
        w.txtReq->setFocus();
        w.txtReq->setText(QLatin1String(h.typed));
        w.txtRespCode->setFocus();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.txtReq->text(), QLatin1String(h.code)) << h.typed << h.picked;
        EXPECT_EQ(opened.size(), QLatin1String(h.typed) == QLatin1String("ZZZ") ? 1 : 0);
        clsEmployee named;
        const QString label = h.label ? QLatin1String(h.label)
                                      : (named.Search(QLatin1String(h.code)), named.CompleteName);
        EXPECT_EQ(w.lblReq->text(), label) << h.typed << h.picked;
    }
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().text, "Employee not found.");

    w.cmdSave_Click();
    const Recordset row =
        conn().query("SELECT SectionHeadID, SectionID FROM tbInvLocation WHERE LocationID = '5'");
    EXPECT_EQ(row.text("SectionHeadID"), "");
    EXPECT_EQ(row.text("SectionID"), "4");
}

#include "locationwindow_test.moc"
