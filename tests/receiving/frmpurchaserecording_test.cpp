#include "core/hospital.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "poregister/forpo.h"
#include "poregister/frmlistmultipo.h"
#include "poregister/frmlistpo.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/receivingdocument.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The demo data's warehouse ("1") and supplier ("1"), purchase types 1 (needs an order) to 5.
class PurchaseRecordingTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        session().ZevororozTypeRights = s("A");
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        session().LoginDate = Clock::now();
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        ForPOItems().clear();
        Clock::setFixed({});
        LoggedInTest::TearDown();
    }

    void setSwitch(const char *key, bool on)
    {
        conn().execute(s("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{s("k"), s(key)}});
        conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{s("k"), s(key)}, {s("v"), on ? 1 : 0}});
    }

    // An order of supplier 1 at the warehouse with lines (item, quantity, unit cost, VAT);
    // returns its record number.
    qint64 addOrder(const QString &number,
                    const QList<std::tuple<QString, double, double, bool>> &lines)
    {
        conn().execute(
            s("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, OrderDate, "
              "OrderStatus, TermsID, TotalCost, Requisitioner, RIVNumber, RIVDate, "
              "InvoiceNumber) VALUES (:n, '1', '1', :d, 'U', 1, 1000, 'E0001', :riv, :d, '')"),
            {{s("n"), number},
             {s("d"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
             {s("riv"), s("RIV-") + number}});
        const qint64 record =
            conn()
                .scalar(s("SELECT RecordNumber FROM tbInvPOHeader WHERE PONumber = :n"),
                        {{s("n"), number}})
                .toLongLong();
        for (const auto &[item, qty, cost, vat] : lines)
            conn().execute(s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, "
                             "OrderStatus, LocationID, Quantity, Packing, UnitCost, Discount, "
                             "AddDiscount, WithVAT, Free, QuantityRecv) VALUES (:r, :n, :i, "
                             "'U', '1', :q, 1, :c, 0, 0, :v, 0, 0)"),
                           {{s("r"), record},
                            {s("n"), number},
                            {s("i"), item},
                            {s("q"), qty},
                            {s("c"), cost},
                            {s("v"), vat ? s("Y") : s("N")}});
        return record;
    }

    // A saved report of the warehouse and supplier 1, with one line of item 1.
    qint64 saveReport(const QString &type, const QString &invoice, const QString &po = {})
    {
        ReceivingDocument d;
        d.LocationID = s("1");
        d.SupplierID = s("1");
        d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
        d.TransNum = invoice;
        d.TransType = type;
        d.PONumber = po;
        d.Remarks = s("DELIVERY");
        d.RequisitionerUserID = s("E0001");
        ReceivingLine l;
        l.ItemID = s("1");
        l.Quantity = 2;
        l.Packing = 10;
        l.ListCost = 50;
        l.NetCost = 5;
        l.TotalNetCost = 100;
        d.lines << l;
        ReceivingSaveSettings st;
        st.EmployeeCode = s("ADMIN");
        st.now = Clock::now();
        return saveReceiving(conn(), d, st);
    }

    // Opens the window as the receiving list does, for a new report (0) or a saved one.
    std::unique_ptr<frmPurchaseRecording> open(double record, bool forPosting = false)
    {
        auto w = std::make_unique<frmPurchaseRecording>();
        w->setProperty("RecordNumber", record);
        w->setForPosting(forPosting);
        w->show();
        QApplication::processEvents();
        return w;
    }

    // Chooses a purchase type as the user would and confirms it.
    void chooseType(frmPurchaseRecording &w, const char *type)
    {
        w.cboTransType->setBoundText(s(type));
        w.cboTransType_Change();
    }
};

// The control's own setting, whatever its frame says.
bool enabled(QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Each way of opening the window sets its modes and the controls they enable.
TEST_F(PurchaseRecordingTest, OpeningModesSetTheirControls)
{
    struct Case {
        const char *name;
        // Prepares the stored report and returns its record number (0 for a new report).
        std::function<qint64()> prepare;
        bool forPosting;
        QStringList enabledControls;
        QStringList disabledControls;
        QStringList shown;
        QStringList hidden;
        QString caption;
        std::function<void(frmPurchaseRecording &)> more;
    };
    const QList<Case> cases = {
        {"new report",
         [] { return 0; },
         false,
         {s("cboTransType"), s("cmdConfirm"), s("cmdPO"), s("chkManual")},
         {s("fraTrans"), s("frmDetails"), s("fraButton1"), s("fraButton2"), s("grdDetails")},
         {s("fraCaption")},
         {s("cmdAdd"), s("txtRRNumber")},
         s("Receiving Stock Entry"),
         [](frmPurchaseRecording &w) {
             EXPECT_FALSE(w.property("blnManualEntry").toBool()) << "a new report is not manual";
             EXPECT_EQ(w.grdDetails->Cols(), 42);
             EXPECT_EQ(w.grdDetails->TextMatrix(0, 17), s(" Selling Price In "));
             EXPECT_EQ(w.grdDetails->ColWidth(colQtyOrdered), 0);
         }},
        {"existing report with an order",
         [this] { return saveReport(s("1"), s("INV-1"), s("PO-1")); },
         false,
         {s("fraTrans"), s("txtSupplierCode"), s("cmdSearch"), s("cboLocation")},
         {s("cboTransType"), s("cmdConfirm"), s("cmdPO"), s("cmdInvoice"), s("chkMultiple")},
         {},
         {s("fraCaption"), s("frameMulti"), s("cmdAdd")},
         s("Receiving Stock Entry"),
         [](frmPurchaseRecording &w) {
             EXPECT_EQ(w.txtDocNum->text(), s("INV-1"));
             EXPECT_EQ(w.txtPONumber->text(), s("PO-1"));
             EXPECT_EQ(w.lblReq->text(), s("REYES, ANA LIM"));
             EXPECT_FALSE(w.blnOutsideSupplier);
         }},
        {"for posting",
         [this] { return saveReport(s("1"), s("INV-2")); },
         true,
         {s("txtSupplierCode")},
         {s("cboLocation"), s("cmdSearch")},
         {},
         {},
         s("Receiving Stock Entry"),
         {}},
        {"multiple orders",
         [this] {
             const qint64 r = saveReport(s("1"), s("INV-3"), s("MULTIPLE 5"));
             conn().execute(s("UPDATE tbInvRRHeader SET MultiPORecNum = '5' WHERE "
                              "RecordNumber = :r"),
                            {{s("r"), r}});
             return r;
         },
         false,
         {s("cmdSearchPO"), s("cmdDeletePO")},
         {s("chkMultiple"), s("grdPO")},
         {s("frameMulti")},
         {},
         s("Receiving Stock Entry"),
         [](frmPurchaseRecording &w) { EXPECT_TRUE(w.chkMultiple->isChecked()); }},
        {"correction entry",
         [this] {
             const qint64 r = saveReport(s("1"), s("INV-4"), s("PO-4"));
             conn().execute(s("UPDATE tbInvRRHeader SET CorrectionEntry = 1, RRNumber = "
                              "'CS-7' WHERE RecordNumber = :r"),
                            {{s("r"), r}});
             return r;
         },
         false,
         {s("cmdCode")},
         {s("cmdReq"), s("dpInvoice"), s("txtTransDate")},
         {s("cmdAdd"), s("txtRRNumber"), s("lblRRNumber")},
         {},
         s("Receiving Stock Entry (CORRECTION ENTRY)"),
         [](frmPurchaseRecording &w) {
             EXPECT_TRUE(w.blnCorrection);
             EXPECT_EQ(w.txtRRNumber->text(), s("CS-7"));
             EXPECT_TRUE(w.txtRemarks->isReadOnly());
         }},
        {"manual receiving (saved without an order number)",
         [this] { return saveReport(s("1"), s("INV-5")); },
         false,
         {},
         {},
         {},
         {},
         s("Receiving Stock Entry"),
         [](frmPurchaseRecording &w) { EXPECT_TRUE(w.property("blnManualEntry").toBool()); }},
        {"emergency purchase",
         [this] { return saveReport(s("2"), s("INV-6")); },
         false,
         {},
         {s("cmdPO")},
         {s("txtPurchaserCode"), s("txtPurchaserName"), s("chkAll"), s("cmdPur")},
         {},
         s("Receiving Stock Entry"),
         [](frmPurchaseRecording &w) {
             EXPECT_TRUE(w.EP());
             EXPECT_EQ(w.txtPurchaserCode->text(), s("ADMIN"));
         }},
        {"outside supplier, purchase type 3",
         [this] { return saveReport(s("3"), s("INV-7")); },
         false,
         {},
         {s("cmdCode"), s("cmdPO")},
         {s("cmdAdd")},
         {},
         s("Receiving Stock Entry"),
         [](frmPurchaseRecording &w) {
             EXPECT_TRUE(w.blnOutsideSupplier);
             EXPECT_TRUE(w.property("blnPUType3").toBool());
             EXPECT_FALSE(w.txtProdCode->isReadOnly());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages none;
        const qint64 record = c.prepare();
        auto w = open(double(record), c.forPosting);
        for (const QString &name : c.enabledControls)
            EXPECT_TRUE(enabled(WindowRegistry::control(w.get(), name))) << name.toStdString();
        for (const QString &name : c.disabledControls)
            EXPECT_FALSE(enabled(WindowRegistry::control(w.get(), name))) << name.toStdString();
        for (const QString &name : c.shown)
            EXPECT_TRUE(WindowRegistry::control(w.get(), name)->isVisibleTo(w.get()))
                << name.toStdString();
        for (const QString &name : c.hidden)
            EXPECT_FALSE(WindowRegistry::control(w.get(), name)->isVisibleTo(w.get()))
                << name.toStdString();
        EXPECT_EQ(w->windowTitle(), c.caption);
        if (c.more)
            c.more(*w);
        if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(dir))
                               .filePath(s("frmPurchaseRecording_%1.png").arg(record)));
        w->close();
    }
}

} // namespace
