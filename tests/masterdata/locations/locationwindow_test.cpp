#include "core/clsemployee.h"
#include "core/frmdispenser.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "masterdata/codes/frmdivision.h"
#include "masterdata/codes/frmsectionlookup.h"
#include "masterdata/codes/registration.h"
#include "masterdata/locations/frmbuildlocation.h"
#include "masterdata/locations/frmbuildsupplier.h"
#include "masterdata/locations/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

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
        QList<QPointer<QWidget>> viewers;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("frmReportViewer"))
                viewers << w;
        for (const QPointer<QWidget> &w : viewers)
            delete w.data();
        CurrentReport.reset();
        setProgramFolder(QString());
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }
    template <class Window = frmBuildLocation> Window &open(const char *name = "frmBuildLocation")
    {
        QWidget *w = WindowRegistry::instance(QLatin1String(name));
        WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection", QVariant::fromValue(&conn()));
        WindowRegistry::showModeless(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return *qobject_cast<Window *>(w);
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

// Print lists every location with its kind flags read the way they are stored.
TEST_F(LocationWindowTest, PrintsTheLocationTable)
{
    setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                   "isDispensingArea, AllowOrder, RRPrefix) "
                   "VALUES ('1', 'STOCKROOM', 'A', 0, 1, 1, 'SR')");
    frmBuildLocation &w = open();
    QTest::mouseClick(w.cmdOptions[3], Qt::LeftButton);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), "rptLocationTable.rpt");
    QStringList rows;
    for (const OutputRow &row : CurrentReport->output().body) {
        if (row.kind != OutputRow::Detail)
            continue;
        QStringList cells;
        for (const OutputCell &cell : row.cells)
            cells << cell.text;
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows, QStringList{"1|STOCKROOM|YES|NO|YES|SR||ACTIVE"});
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
// still shows and is kept by a save, and goes from the list again with New.
TEST_F(LocationWindowTest, LocationTypesKeptThroughASave)
{
    conn().execute("UPDATE tbInvLocationType SET Status = 'I' WHERE LocationTypeID = '4'");
    conn().execute("INSERT INTO tbInvLocation (LocationID, Location, Status, LocationTypeID, "
                   "BusinessTypeID) VALUES ('5', 'FIVE', 'A', '4', '2')");
    frmBuildLocation &w = open();
    EXPECT_EQ(w.cboLocationType->count(), 4);
    edit(w, QStringLiteral("5"));
    EXPECT_EQ(w.cboLocationType->currentText(), "SPECIAL AREA");
    EXPECT_EQ(w.cboBusinessType->currentText(), "CENTRAL SUPPLY");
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
