#include "core/hospital.h"
#include "core/reportfiles.h"
#include "masterdata/locations/frmbuildlocation.h"
#include "masterdata/locations/frmbuildsupplier.h"
#include "masterdata/locations/registration.h"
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
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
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
