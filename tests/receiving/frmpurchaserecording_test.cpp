/*
 * Drives the purchase receiving window through its own widgets and handlers, then checks what the
 * window shows and what the receiving tables hold afterwards. A test stores orders or reports
 * through the fixture's helpers, opens the window on a record number (0 for a new report) and
 * works it by direct handler calls or by simulated keys. Modal pickers are answered by a handler
 * given to ModalRunner, which has to be in place before the click that opens the dialog. Message
 * boxes are answered by ScriptedMessages objects that live around the step concerned. State
 * outside the window, such as the handed-over order lines, the stored switches and the window
 * registry, is shared between steps, so the order of storing, opening and closing matters.
 */
#include "core/frmdispenser.h"
#include "core/hospital.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/db/connection.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "poregister/forpo.h"
#include "poregister/frmlistmultipo.h"
#include "poregister/frmlistpo.h"
#include "receiving/frminvoicelist.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrrheader.h"
#include "receiving/receivingdocument.h"
#include "support/entryday.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Decodes byte by byte as Latin-1, so literals passed here have to stay within that character set.
// The result is an ordinary QString, which lets callers go on with arg() or concatenation.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The demo data's warehouse ("1") and supplier ("1"), purchase types 1 (needs an order) to 5.
class PurchaseRecordingTest : public EntryDayTest
{
protected:
    // The collection of order lines is reached through a function and belongs to no window, so
    // lines left by a test that stopped half-way would still be there for the next one. It is
    // emptied before the base class takes its own fixture down.
    void TearDown() override
    {
        ForPOItems().clear();
        EntryDayTest::TearDown();
    }

    // Deleting before inserting makes this work whether or not the key is already stored, and
    // leaves one row per key. The table-driven tests rely on that, since they set the same switch
    // again in each pass.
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
        // The total cost is a fixed 1000 and is not worked out from the lines, so no test should
        // compare it with them. The RIV number is derived from the order number: "PO-100" gets
        // "RIV-PO-100". The invoice number is stored empty, which lets a test tell a typed invoice
        // number from one taken off the order.
        conn().execute(
            s("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, OrderDate, "
              "OrderStatus, TermsID, TotalCost, Requisitioner, RIVNumber, RIVDate, "
              "InvoiceNumber) VALUES (:n, '1', '1', :d, 'U', 1, 1000, 'E0001', :riv, :d, '')"),
            {{s("n"), number},
             {s("d"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
             {s("riv"), s("RIV-") + number}});
        // The insert does not supply the record number, so it is read back by order number. Within
        // one test the numbers passed in therefore have to be distinct.
        const qint64 record =
            conn()
                .scalar(s("SELECT RecordNumber FROM tbInvPOHeader WHERE PONumber = :n"),
                        {{s("n"), number}})
                .toLongLong();
        // Lines go in with packing 1, no discount and nothing received yet, so a line's cost is
        // simply quantity times unit cost unless a test changes the row afterwards.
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
        // The report goes through the program's own save routine instead of hand-written inserts,
        // so the window later reopens rows in the shape the program writes. States this helper has
        // no parameter for, such as posted or correction, are set by the tests with an UPDATE
        // afterwards.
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
        // The figures agree with each other: 2 packs at a list cost of 50 make the total of 100,
        // and 50 divided by the packing of 10 gives the net cost of 5 a piece.
        l.Quantity = 2;
        l.Packing = 10;
        l.ListCost = 50;
        l.NetCost = 5;
        l.TotalNetCost = 100;
        d.lines << l;
        ReceivingSaveSettings st;
        st.EmployeeCode = s("ADMIN");
        return saveReceiving(conn(), d, st);
    }

    // Opens the window as the receiving list does, for a new report (0) or a saved one.
    std::unique_ptr<frmPurchaseRecording> open(double record, bool forPosting = false)
    {
        // The record number and the posting flag are set before show(), so the window already has
        // them when it is first displayed. The events are then processed so that work queued by
        // showing is finished before a test looks at a control. The caller owns the window, and it
        // is destroyed when the pointer goes out of scope.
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
        // The change handler is called directly after the value is set, so the modes that depend
        // on the type are in place when this returns. The confirm button itself is not pressed
        // here; the tests that work by keyboard do that themselves.
        w.cboTransType->setBoundText(s(type));
        w.cboTransType_Change();
    }
};

// The control's own setting, whatever its frame says.
// Ticks a box as a click would, without running its handler (tests call it).
void setCheckedByUser(QCheckBox &box)
{
    // In Qt, setChecked() emits toggled but not clicked, so a handler tied to the click does not
    // run from this.
    box.setChecked(true);
}

// isEnabled() would also be false for a control whose surrounding frame is disabled. Qt sets
// WA_ForceDisabled on a widget only when that widget itself was disabled, so the tests can tell a
// control's own state from the one it inherits.
bool enabled(QWidget *w)
{
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Each way of opening the window sets its modes and the controls they enable.
TEST_F(PurchaseRecordingTest, OpeningModesSetTheirControls)
{
    // One row describes one way of opening the window. The lists hold control names, looked up by
    // name at run time, and an empty list checks nothing, so a row states just what sets its mode
    // apart.
    struct Case {
        const char *name;
        // Prepares the stored report and returns its record number (0 for a new report).
        std::function<qint64()> prepare;
        // Passed to open(), which hands it to the window before showing it.
        bool forPosting;
        QStringList enabledControls;
        QStringList disabledControls;
        QStringList shown;
        QStringList hidden;
        QString caption;
        // Further checks that do not fit the lists. It may be left empty, in which case the loop
        // skips it.
        std::function<void(frmPurchaseRecording &)> more;
    };
    // The prepare functions run inside the loop, not when the table is built, so a report is
    // stored just before its window opens. Reports of earlier rows stay in the database, which is
    // why each row uses an invoice number of its own.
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
             // A width of 0 hides the column while its cells stay usable, so the code can go on
             // reading the ordered quantity from it.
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
             // The helper leaves the document's MultiplePO flag unset, so the group number is
             // written into the header here, matching the 5 in the order number text.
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
             // The correction flag and the receiving number are put on the saved header directly,
             // because the helper stores a plain report. The number shows again in the box checked
             // below.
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
    // Each pass opens and closes its own window. A control name in the message and the trace with
    // the case name together identify a failing row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages none;
        const qint64 record = c.prepare();
        auto w = open(double(record), c.forPosting);
        for (const QString &name : c.enabledControls)
            EXPECT_TRUE(enabled(WindowRegistry::control(w.get(), name))) << name.toStdString();
        for (const QString &name : c.disabledControls)
            EXPECT_FALSE(enabled(WindowRegistry::control(w.get(), name))) << name.toStdString();
        // isVisibleTo() asks whether the control would show inside this window, so the result
        // depends on the controls hidden within the window and not on the state of the window on
        // the screen.
        for (const QString &name : c.shown)
            EXPECT_TRUE(WindowRegistry::control(w.get(), name)->isVisibleTo(w.get()))
                << name.toStdString();
        for (const QString &name : c.hidden)
            EXPECT_FALSE(WindowRegistry::control(w.get(), name)->isVisibleTo(w.get()))
                << name.toStdString();
        EXPECT_EQ(w->windowTitle(), c.caption);
        if (c.more)
            c.more(*w);
        // Pictures are taken only when the environment variable names a directory. The record
        // number goes into the file name, 0 for the new report, which keeps the pictures of the
        // passes apart.
        if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(dir))
                               .filePath(s("frmPurchaseRecording_%1.png").arg(record)));
        w->close();
    }
}

// A new report's invoice number is checked against the reports on file: by supplier, number and
// purchase type at any location with switch 94, at this location without it.
TEST_F(PurchaseRecordingTest, InvoiceNumbersAlreadyReceivedAreRefusedOrQuestioned)
{
    // Two reports share location, supplier and type, and differ only in status: this one becomes
    // posted, while the one stored next stays as the save leaves it. The cases then vary one
    // condition at a time against them.
    const qint64 posted = saveReport(s("1"), s("INV-P"));
    conn().execute(s("UPDATE tbInvRRHeader SET Status = 'P' WHERE RecordNumber = :r"),
                   {{s("r"), posted}});
    saveReport(s("1"), s("INV-O"));
    // An empty message means that no box is scripted, and the icon and answer of that row then go
    // unused.
    struct Case {
        const char *name;
        bool switch94;
        const char *invoice;
        const char *location;
        const char *type;
        // The box expected (none when empty) and the answer to it.
        MsgIcon icon;
        const char *message;
        MsgAnswer answer;
        bool cancelled;
        // What the box holds afterwards.
        const char *left;
    };
    // The pair to compare is INV-P at location 2: with the switch on it is found and the user is
    // asked, with the switch off it is accepted without a box. Without the switch a posted number
    // at the same location is refused outright and the box is emptied, whereas a refused open one
    // stays as typed. The blanks around " INV-O " do not hide the match, and they are still in the
    // box afterwards.
    const Case cases[] = {
        {"open report, switch on", true, "INV-O", "1", "1", MsgIcon::Information,
         "Invoice number is currently being processed.", MsgAnswer::Ok, true, "INV-O"},
        {"open report, switch off", false, " INV-O ", "1", "1", MsgIcon::Information,
         "Invoice number is currently being processed.", MsgAnswer::Ok, true, " INV-O "},
        {"posted, switch on, Yes", true, "INV-P", "2", "1", MsgIcon::Question,
         "Document number is already used. Proceed?", MsgAnswer::Yes, false, "INV-P"},
        {"posted, switch on, No", true, "INV-P", "1", "1", MsgIcon::Question,
         "Document number is already used. Proceed?", MsgAnswer::No, true, "INV-P"},
        {"posted, switch off", false, "INV-P", "1", "1", MsgIcon::Information,
         "Document number is already used.", MsgAnswer::Ok, true, ""},
        {"posted at another location, switch off", false, "INV-P", "2", "1", MsgIcon::None, "",
         MsgAnswer::Ok, false, "INV-P"},
        {"posted under another type", true, "INV-P", "1", "5", MsgIcon::None, "", MsgAnswer::Ok,
         false, "INV-P"},
        {"new number", true, "INV-N", "1", "1", MsgIcon::None, "", MsgAnswer::Ok, false, "INV-N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The switch is stored before the window opens, so it holds whether it is read on opening
        // or at the check.
        setSwitch("94", c.switch94);
        auto w = open(0);
        chooseType(*w, c.type);
        // The location is put straight into the Tag, where the window keeps the chosen location's
        // code, without going through the list. The supplier code gets a leading blank on purpose:
        // the matches must still be found.
        w->cboLocation->Tag = s(c.location);
        w->txtSupplierCode->setText(s(" 1"));
        w->txtDocNum->setText(s(c.invoice));
        // The handler receives this by reference and reports a refusal through it. It starts as
        // false, so a true afterwards can only come from the check.
        bool cancel = false;
        {
            ScriptedMessages msgs;
            if (*c.message)
                msgs.expect(c.icon, s(c.message), Msg::programTitle(), c.answer);
            w->txtDocNum_Validate(cancel);
        }
        EXPECT_EQ(cancel, c.cancelled);
        EXPECT_EQ(w->txtDocNum->text(), s(c.left));
        // An accepted number opens the line entry.
        EXPECT_EQ(!w->frmDetails->testAttribute(Qt::WA_ForceDisabled), !c.cancelled);
        w->close();
    }
}

// The single-order intake fills the header from the order; with "Include all items?" ticked in
// the picker it also replaces the grid's lines with the order's.
TEST_F(PurchaseRecordingTest, OneOrderIsTakenInWithOrWithoutItsLines)
{
    // One line with VAT and one without, so that both outcomes of the VAT columns can be checked
    // on the same order.
    const qint64 order = addOrder(s("PO-100"), {{s("1"), 10, 12.5, true}, {s("2"), 4, 20, false}});
    // The order's terms are no longer offered for new documents: the receipt takes them still.
    conn().execute(s("UPDATE tbInvTerms SET Status = 'I' WHERE TermsID = 1"));
    // The order's requisitioner is an employee, or a user the employee list does not know.
    const QStringList requisitioners[] = {{s("E0001"), s("REYES, ANA LIM")},
                                          {s("ADMIN"), s("ADMINISTRATOR, SYSTEM")}};
    for (const bool allItems : {false, true}) {
        SCOPED_TRACE(allItems ? "all items" : "header only");
        // The bool serves as the index: the header-only pass (0) takes the employee, the all-items
        // pass (1) the program user.
        const QStringList &requisitioner = requisitioners[allItems];
        // There is no WHERE clause, so this changes the requisitioner on every order on file.
        conn().execute(s("UPDATE tbInvPOHeader SET Requisitioner = :r"),
                       {{s("r"), requisitioner.at(0)}});
        auto w = open(0);
        chooseType(*w, "1");
        w->cboLocation->setBoundText(s("1"));
        w->txtSupplierCode->setText(s("1"));
        // A line already in the grid stays unless the order's lines replace it.
        w->grdDetails->setTextMatrix(1, colCode, s("9"));
        // An invoice number typed first stays: the order carries none.
        const QString invoice = allItems ? QString() : s("INV-T1");
        w->txtDocNum->setText(invoice);
        int shown = 0;
        // The handler stands in for the modal loop: it works the picker as a user would and
        // returns the dialog's result to the code that opened it. Dialogs of other kinds are
        // turned away as rejected. It captures local variables by reference, so it is set anew in
        // each pass.
        ModalRunner::setHandler([&](QDialog &d) {
            auto *picker = qobject_cast<frmListPO *>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            ++shown;
            // The picker gets the supplier from the window but no order number, because none has
            // been typed yet.
            EXPECT_TRUE(picker->PONumber.isEmpty());
            EXPECT_EQ(picker->SupplierID, s("1"));
            d.show();
            QApplication::processEvents();
            // The box is ticked before the row is chosen and confirmed, since confirming is what
            // hands the order over.
            if (allItems)
                picker->chkAll->click();
            picker->flexMSHList->setRow(1);
            picker->cmdOK_Click();
            return d.result();
        });
        w->cmdPO_Click();
        // Without this count the test could not tell an intake through the picker from a button
        // that opened nothing.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(w->txtPONumber->text(), s("PO-100"));
        EXPECT_EQ(w->txtDocNum->text(), invoice);
        EXPECT_EQ(w->txtRIV->text(), s("RIV-PO-100"));
        EXPECT_EQ(w->dpPO->Value(), QDate(2026, 12, 1));
        EXPECT_EQ(w->txtReq->text(), requisitioner.at(0));
        EXPECT_EQ(w->lblReq->text(), requisitioner.at(1));
        EXPECT_EQ(w->cboTerms->currentText(), s("COD"));
        // The combo shows the name of the terms while its Tag holds their id. Both are checked
        // because the terms were set inactive above and could not be found among those offered for
        // new documents.
        EXPECT_EQ(w->cboTerms->Tag, s("1"));
        // The order is held in two forms: its number as the user knows it in txtPONumber, and its
        // record number here and in the window's property.
        EXPECT_EQ(w->txtPO->text(), QString::number(order));
        EXPECT_EQ(w->property("dblPORecordNumber").toDouble(), double(order));
        EXPECT_TRUE(w->blnPO);
        // Once a single order is taken in, the way to several orders is closed, and so is the
        // start of a correction through cmdInvoice.
        EXPECT_FALSE(w->chkMultiple->isEnabled());
        EXPECT_TRUE(w->cmdInvoice->testAttribute(Qt::WA_ForceDisabled));
        FlexGrid &g = *w->grdDetails;
        if (!allItems) {
            // The heading counts as a row, so 2 means one line, and it is still the line typed
            // before the intake.
            EXPECT_EQ(g.Rows(), 2);
            EXPECT_EQ(g.TextMatrix(1, colCode), s("9"));
        } else {
            // The heading and the order's two lines. The typed line with item 9 has been replaced,
            // not kept above them.
            ASSERT_EQ(g.Rows(), 3);
            // Traced for item 1: 10 pieces at 12.5 make 125, and with packing 1 the net cost of a
            // piece is 12.5, shown with two decimals as 12.50. The order line was stored with VAT,
            // hence the 12 and the Y.
            const QStringList first = {
                g.TextMatrix(1, colCode),         g.TextMatrix(1, colListCost),
                g.TextMatrix(1, colQtyReceived),  g.TextMatrix(1, colTotalCost),
                g.TextMatrix(1, colNetCost),      g.TextMatrix(1, colVAT),
                g.TextMatrix(1, colVatInclusive), g.TextMatrix(1, colRegularMark),
                g.TextMatrix(1, colPONumber),     g.TextMatrix(1, colPORecordNum)};
            // The net cost of a piece shows in the window's cost format, its figure kept beside.
            EXPECT_EQ(first, (QStringList{s("1"), s("12.5"), s("10"), s("125"), s("12.50"), s("12"),
                                          s("Y"), s("*"), s("PO-100"), QString::number(order)}));
            EXPECT_EQ(g.TextMatrix(2, colCode), s("2"));
            EXPECT_EQ(g.TextMatrix(2, colVatInclusive), QString());
            // The first line is the current one again after the intake, not the last one filled.
            EXPECT_EQ(g.Row(), 1);
        }
        w->close();
    }
}

// Two orders taken in one after the other: one row each in the order list, their lines appended
// and costed at once, the same order refused a second time without a blank row.
TEST_F(PurchaseRecordingTest, SeveralOrdersAreTakenInAndCosted)
{
    // The first order brings one line and the second two, so appending can be told from
    // overwriting by the number of rows and by the order number kept on each line.
    const qint64 first = addOrder(s("PO-1"), {{s("1"), 12, 5, false}});
    addOrder(s("PO-2"), {{s("2"), 3, 20, false}, {s("3"), 2, 7.5, false}});
    // The costing takes the discount off: 2 x 7.50 less 10 %.
    conn().execute(s("UPDATE tbInvPODetails SET Discount = 10 WHERE ItemID = '3'"));
    ScriptedMessages none;
    auto w = open(0);
    chooseType(*w, "1");
    w->cboLocation->setBoundText(s("1"));
    w->txtSupplierCode->setText(s("1"));
    setCheckedByUser(*w->chkMultiple);
    w->chkMultiple_Click();
    // No group is on file in this test, so the numbering starts at 1. The single RIV number box
    // disappears because a group of orders has no one number to show there.
    EXPECT_EQ(w->txtPONumber->text(), s("MULTIPLE 1"));
    EXPECT_FALSE(w->txtRIV->isVisibleTo(w.get()));
    // The handler below captures this by reference, so one handler serves every pick: the test
    // changes the text and then opens the picker.
    QString pick;
    ModalRunner::setHandler([&](QDialog &d) {
        auto *picker = qobject_cast<frmListMultiPO *>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        // The order is found by its number and not by a fixed row, so the test does not depend on
        // how the picker sorts its list. If the number is not listed, the picker's current row
        // stays as it is.
        for (int r = 1; r < picker->flexMSHList->Rows(); ++r)
            if (picker->flexMSHList->TextMatrix(r, 0) == pick)
                picker->flexMSHList->setRow(r);
        picker->cmdOK_Click();
        return d.result();
    });
    for (const char *po : {"PO-1", "PO-2"}) {
        pick = s(po);
        w->cmdSearchPO_Click();
        // The panel shows the last line taken in; ADD opens a blank line before the next order.
        w->cmdAdd_Click();
    }
    EXPECT_EQ(w->grdPO->TextMatrix(1, 0), s("PO-1"));
    EXPECT_EQ(w->grdPO->TextMatrix(2, 0), s("PO-2"));
    // Remembered so that the refused order further down can be shown to add no row, without fixing
    // how many rows the order list has.
    const int orders = w->grdPO->Rows();
    FlexGrid &g = *w->grdDetails;
    // The heading, three order lines and the blank line left by the last ADD make five rows. If
    // each intake did not use the blank line waiting for it, there would be more.
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.TextMatrix(4, colCode), QString()) << "the blank line ADD opened";
    QStringList totals, codes, pos;
    // Stops before row 4, which is the blank line.
    for (int r = 1; r < 4; ++r) {
        totals << g.TextMatrix(r, colTotalCost);
        codes << g.TextMatrix(r, colCode);
        pos << g.TextMatrix(r, colPONumber);
    }
    EXPECT_EQ(codes, (QStringList{s("1"), s("2"), s("3")}));
    EXPECT_EQ(pos, (QStringList{s("PO-1"), s("PO-2"), s("PO-2")}));
    // 12 at 5 gives 60.00, 3 at 20 gives 60.00, and 2 at 7.5 gives 15, of which 10 % comes off,
    // leaving 13.50. The counter below is their sum, 133.50, so it must include lines of both
    // orders.
    EXPECT_EQ(totals, (QStringList{s("60.00"), s("60.00"), s("13.50")}));
    EXPECT_EQ(w->txtTotalCounter->text(), s("133.50"));
    EXPECT_EQ(g.TextMatrix(1, colPORecordNum), QString::number(first));
    EXPECT_EQ(g.TextMatrix(1, colQtyOrdered), s("12"));
    EXPECT_EQ(ForPOItems().Count(), 0) << "handed-over lines are taken once";

    // The same order is picked again while its lines are in the grid. Both grids must keep their
    // row counts, which shows that the refusal comes before a row is opened for the order.
    pick = s("PO-1");
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("PO is already in the list"), Msg::programTitle());
        w->cmdSearchPO_Click();
    }
    EXPECT_EQ(w->grdPO->Rows(), orders);
    EXPECT_EQ(g.Rows(), 5);
    w->close();
}

// A new group number is one above the highest stored one compared as numbers (10 above 9, a
// trailing letter ignored); the save draws it again and writes it into both places.
TEST_F(PurchaseRecordingTest, MultipleOrderNumbersCountAsNumbers)
{
    // Compared as text, "9" would be the highest of the three and the next number would be 10,
    // which is already taken. Compared as numbers, 10 is the highest, "7A" counts as 7, and the
    // next is 11.
    for (const char *stored : {"9", "10", "7A"}) {
        const qint64 r = saveReport(s("1"), s("INV-M%1").arg(QLatin1String(stored)));
        conn().execute(s("UPDATE tbInvRRHeader SET MultiPORecNum = :m WHERE RecordNumber = :r"),
                       {{s("m"), s(stored)}, {s("r"), r}});
    }
    EXPECT_EQ(nextMultiPONumber(conn()), s("11"));
    auto w = open(0);
    w->txtSupplierCode->setText(s("1"));
    w->chkMultiple->setChecked(true);
    w->chkMultiple_Click();
    // The number shown on ticking the box is not reserved. The window is closed without saving, so
    // 11 is still free for the next report that is saved.
    EXPECT_EQ(w->txtPONumber->text(), s("MULTIPLE 11"));
    w->close();

    // Another workstation saves a group meanwhile: this report takes the next number.
    const qint64 other = saveReport(s("1"), s("INV-X"));
    conn().execute(s("UPDATE tbInvRRHeader SET MultiPORecNum = '11' WHERE RecordNumber = :r"),
                   {{s("r"), other}});
    ReceivingDocument d;
    d.LocationID = s("1");
    d.SupplierID = s("1");
    d.TransNum = s("INV-Y");
    d.TransType = s("1");
    d.PONumber = s("MULTIPLE 11");
    // This flag marks the document as a group of orders. The text still says 11, as a window
    // opened earlier would have it, and the save has to replace it because 11 is on file by now.
    d.MultiplePO = true;
    ReceivingSaveSettings st;
    const qint64 saved = saveReceiving(conn(), d, st);
    const Recordset rs =
        conn().query(s("SELECT PONumber, MultiPORecNum FROM tbInvRRHeader WHERE RecordNumber = :r"),
                     {{s("r"), saved}});
    // The text and the separate group number must agree after the redraw; a report with 12 in one
    // and 11 in the other could not be matched to its group.
    EXPECT_EQ(rs.text(s("PONumber")), s("MULTIPLE 12"));
    EXPECT_EQ(rs.text(s("MultiPORecNum")), s("12"));
}

// A saved report reopens with its lines, colours, null dates as today and its grid counters.
TEST_F(PurchaseRecordingTest, SavedReportReopensWithItsLinesAndColours)
{
    // The helper's line of item 1 becomes the first grid line and serves as the plain one, without
    // marks or a colour of its own.
    const qint64 record = saveReport(s("1"), s("INV-R"), s("PO-R"));
    // A requisitioner the employee list does not know, a user of the program, shows by name.
    conn().execute(s("UPDATE tbInvRRHeader SET InvoiceDate = NULL, PODate = NULL, RIVDate = "
                     "NULL, DeliveryDate = NULL, RequisitionerUserID = 'ADMIN' WHERE "
                     "RecordNumber = :r"),
                   {{s("r"), record}});
    // Three more lines: free goods, a raised price over free goods and donation, a lowered one.
    const char *lines[][4] = {{"2", "1", "0", ""}, {"3", "1", "1", "I"}, {"4", "0", "0", "D"}};
    // The four texts of a row are the item, the free goods flag, the donation flag and the price
    // status. The flags are turned into numbers for the insert.
    for (const auto &l : lines)
        conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
                         "Packing, TotalNetCost, NetCost, FreeGoods, Donation, PriceStatus) "
                         "VALUES (:r, :i, 1, 12.5, 1, 12.5, 12.5, :f, :d, :p)"),
                       {{s("r"), record},
                        {s("i"), s(l[0])},
                        {s("f"), s(l[1]).toInt()},
                        {s("d"), s(l[2]).toInt()},
                        {s("p"), s(l[3])}});
    auto w = open(double(record));
    FlexGrid &g = *w->grdDetails;
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.TextMatrix(1, colCode), s("1"));
    EXPECT_EQ(g.TextMatrix(2, colFreeGoodsMark), s("*"));
    EXPECT_EQ(g.TextMatrix(2, colListCost), s("12.5"));
    // The grid gives the colour of its current cell only, so reading it moves the current row and
    // column. Column 5 stands for the whole line here.
    const auto colour = [&](int row) {
        g.setRow(row);
        g.setCol(5);
        return g.CellBackColor();
    };
    EXPECT_EQ(colour(1), 0);
    EXPECT_EQ(colour(2), ColorNumber::rgb(192, 192, 255));
    EXPECT_EQ(colour(3), ColorNumber::rgb(192, 255, 192));
    EXPECT_EQ(colour(4), ColorNumber::rgb(255, 255, 192));
    // These four dates were set to null above and show the entry day. The transaction date was
    // left alone and must come back exactly as stored, time included.
    for (DateBox *d : {w->dpInvoice, w->dpPO, w->dpRIV, w->dtpDeliveryDate})
        EXPECT_EQ(d->Value(), QDate(2026, 12, 12)) << d->objectName().toStdString();
    EXPECT_EQ(w->txtTransDate->dateTime(), QDateTime(QDate(2026, 12, 11), QTime(8, 0)));
    EXPECT_EQ(w->txtReq->text(), s("ADMIN"));
    EXPECT_EQ(w->lblReq->text(), s("ADMINISTRATOR, SYSTEM"));
    EXPECT_FALSE(w->property("blnManualEntry").toBool());
    w->close();
}

// A correction started from a posted invoice takes over that report's header, a second of time
// later, and locks it; a missing invoice date opens as today, not as a zero date.
TEST_F(PurchaseRecordingTest, CorrectionStartsFromAPostedInvoice)
{
    const qint64 order = addOrder(s("PO-C"), {{s("1"), 2, 50, false}});
    // The report is stored first and then turned into a posted one, with a receiving number, a
    // transaction time of its own and texts that can be recognised when the correction takes them
    // over.
    const qint64 posted = saveReport(s("1"), s("INV-C"), s("PO-C"));
    conn().execute(s("UPDATE tbInvRRHeader SET Status = 'P', RRNumber = 'CS-9', InvoiceDate = "
                     "NULL, TransDate = :t, RIVNumber = 'RIV-C', Remarks = 'SHORT DELIVERY' "
                     "WHERE RecordNumber = :r"),
                   {{s("t"), QDateTime(QDate(2024, 5, 3), QTime(10, 15))}, {s("r"), posted}});
    ScriptedMessages none;
    auto w = open(0);
    chooseType(*w, "1");
    w->cboLocation->setBoundText(s("1"));
    {
        // Without a supplier the button stops at the message. No picker handler is installed yet,
        // so the picker is not meant to open at this point.
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Please enter the suppliercode."), s("MESSAGE"));
        w->cmdInvoice_Click();
    }
    w->txtSupplierCode->setText(s("1"));
    int shown = 0;
    ModalRunner::setHandler([&](QDialog &d) {
        auto *picker = qobject_cast<frmInvoiceList *>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        ++shown;
        // The same picker is told through this field that it was opened for a correction.
        EXPECT_EQ(picker->strCorrection, s("CE"));
        // The second start hands over the invoice number the first one put in the box.
        EXPECT_EQ(picker->InvoiceNum, shown == 1 ? QString() : s("INV-C"));
        d.show();
        QApplication::processEvents();
        picker->flexMSHInvoice->setRow(1);
        // The details grid may hold nothing but its heading, in which case there is no line to
        // select.
        if (picker->flexInvDetails->Rows() > 1)
            picker->flexInvDetails->setRow(1);
        picker->cmdSelect_Click();
        return d.result();
    });
    // Starting twice tests that the start can be repeated: the title mark must not be added again,
    // and the time must still be one second after the posted report, not two.
    for (int start = 0; start < 2; ++start)
        w->cmdInvoice_Click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(w->windowTitle(), s("Receiving Stock Entry ( CORRECTION ENTRY )"))
        << "a second start does not repeat the mark";
    EXPECT_TRUE(w->blnCorrection);
    EXPECT_EQ(w->txtDocNum->text(), s("INV-C"));
    EXPECT_EQ(w->txtInvoiceRecNum->text(), QString::number(posted));
    EXPECT_EQ(w->txtTransDate->dateTime(), QDateTime(QDate(2024, 5, 3), QTime(10, 15, 1)));
    EXPECT_EQ(w->dpInvoice->Value(), QDate(2026, 12, 12));
    EXPECT_EQ(w->txtPONumber->text(), s("PO-C"));
    // The helper was given just the order's number, but the window must end up with the record
    // number of that order too.
    EXPECT_EQ(w->property("dblPORecordNumber").toDouble(), double(order));
    EXPECT_EQ(w->txtRIV->text(), s("RIV-C"));
    EXPECT_EQ(w->txtRemarks->text(), s("SHORT DELIVERY"));
    EXPECT_EQ(w->lblReq->text(), s("REYES, ANA LIM"));
    // These boxes are read-only and not disabled, so their text can still be selected. The
    // controls in the next loop are checked for being disabled themselves.
    for (QLineEdit *e : {w->txtRIV, w->txtReq, w->txtRemarks, w->txtPONumber, w->txtUnitCost})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    // The list type is spelled out because the controls have different classes, from which no
    // common element type would be deduced.
    for (QWidget *c : std::initializer_list<QWidget *>{w->txtDocNum, w->cboLocation, w->cmdPO,
                                                       w->dpPO, w->dpInvoice, w->cmdReq})
        EXPECT_FALSE(enabled(c)) << c->objectName().toStdString();
    EXPECT_TRUE(w->txtRRNumber->isVisibleTo(w.get()));
    EXPECT_FALSE(w->frameMulti->isVisibleTo(w.get()));
    w->close();
}

// Escape closes an empty report at once but asks EXIT's question when lines were entered;
// closing clears the scratch lines of the report's order number, and only of a real one.
TEST_F(PurchaseRecordingTest, EscapeAndClosingKeepEnteredLinesAndScratchRowsOfOthers)
{
    // One scratch row belongs to an order and one has an empty order number. The second shows
    // whether a window without an order number deletes by that empty text.
    for (const char *po : {"PO-E", ""})
        conn().execute(s("INSERT INTO tbInvRRDumpDetails (ItemID, Quantity, PONumber, Validate) "
                         "VALUES ('1', 1, :p, 'X')"),
                       {{s("p"), s(po)}});
    const auto scratch = [this](const char *po) {
        return conn()
            .scalar(s("SELECT COUNT(*) FROM tbInvRRDumpDetails WHERE PONumber = :p"),
                    {{s("p"), s(po)}})
            .toInt();
    };
    ScriptedMessages none;
    {
        auto w = open(0);
        // An item code in the first line is enough for the window to count as having entered
        // lines. Taking it out again further down makes the report empty, and the same key then
        // closes it without a question.
        w->grdDetails->setTextMatrix(1, colCode, s("1"));
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Question, s("Are you sure you want to exit without saving?"),
                        Msg::programTitle(), MsgAnswer::No);
            QTest::keyClick(w.get(), Qt::Key_Escape);
        }
        EXPECT_TRUE(w->isVisible()) << "No keeps the window and its lines";
        EXPECT_EQ(w->grdDetails->TextMatrix(1, colCode), s("1"));
        w->grdDetails->setTextMatrix(1, colCode, QString());
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible()) << "an empty report closes without a question";
    }
    // The window closed above had no order number, so both scratch rows must have survived it.
    EXPECT_EQ(scratch(""), 1) << "no order number, nothing of another report is deleted";
    EXPECT_EQ(scratch("PO-E"), 1);
    {
        auto w = open(0);
        // Only the order number is set, no line is entered. The EXIT button asks its question all
        // the same, unlike Escape on an empty report.
        w->txtPONumber->setText(s("PO-E"));
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Question, s("Are you sure you want to exit without saving?"),
                        Msg::programTitle(), MsgAnswer::Yes);
            w->cmdExit_Click();
        }
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(scratch("PO-E"), 0);
    // Both windows have gone out of scope, and closing must not leave an entry behind through
    // which other code could reach a destroyed window.
    EXPECT_FALSE(WindowRegistry::existing(s("frmPurchaseRecording")));
}

// A purchase type without an order opens typed lines and ADD; choosing one that needs an order
// afterwards takes them back. RESET ALL returns to an unconfirmed new report.
TEST_F(PurchaseRecordingTest, PurchaseTypesAndResetSetTheEntryModes)
{
    ScriptedMessages none;
    auto w = open(0);
    // Type 3 needs no order: the product code can be typed, ADD appears, and the order number
    // becomes a box to type in while the order picker's button is shut.
    chooseType(*w, "3");
    EXPECT_TRUE(w->blnOutsideSupplier);
    EXPECT_TRUE(w->property("blnPUType3").toBool());
    EXPECT_FALSE(w->txtProdCode->isReadOnly());
    EXPECT_TRUE(w->cmdAdd->isVisibleTo(w.get()));
    EXPECT_FALSE(enabled(w->cmdPO));
    EXPECT_TRUE(enabled(w->txtPONumber));
    // Each setting made by type 3 is checked again in reverse, because the change handler has to
    // undo the former type as well as set the new one.
    chooseType(*w, "1");
    EXPECT_FALSE(w->blnOutsideSupplier);
    EXPECT_FALSE(w->property("blnPUType3").toBool());
    EXPECT_TRUE(w->txtProdCode->isReadOnly());
    EXPECT_FALSE(w->cmdAdd->isVisibleTo(w.get()));
    EXPECT_TRUE(enabled(w->cmdPO));
    EXPECT_FALSE(enabled(w->txtPONumber));
    chooseType(*w, "2");
    EXPECT_TRUE(w->EP());

    // Fills a header box, a grid line and a quantity box, so that the reset has something to clear
    // in each area.
    w->txtSupplierCode->setText(s("1"));
    w->txtDocNum->setText(s("INV-Z"));
    w->grdDetails->setTextMatrix(1, colCode, s("1"));
    w->txtWithdraw->setText(s("5"));
    w->cmdReset_Click();
    EXPECT_TRUE(w->txtSupplierCode->text().isEmpty());
    EXPECT_TRUE(w->txtDocNum->text().isEmpty());
    // The heading and one blank line: the grid keeps a line ready for entry and does not shrink to
    // its heading.
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    EXPECT_TRUE(w->grdDetails->TextMatrix(1, colCode).isEmpty());
    // These two return to figures, not to empty text: nothing to withdraw and a packing of 1.
    EXPECT_EQ(w->txtWithdraw->text(), s("0"));
    EXPECT_EQ(w->txtNewPacking->text(), s("1"));
    EXPECT_FALSE(enabled(w->fraTrans));
    EXPECT_TRUE(enabled(w->cboTransType));
    EXPECT_TRUE(w->frameMulti->isVisibleTo(w.get()));
    w->close();
}

// An emergency purchase, worked as a user does: from the invoice number the user clicks into
// the product code and types; the invoice check leaves the focus where the user put it, so the
// code typed is the line's and no line is added in its place.
TEST_F(PurchaseRecordingTest, CodeTypedRightAfterTheInvoiceNumberIsKept)
{
    ScriptedMessages none;
    auto w = open(0);
    w->activateWindow();
    // Focus and key events depend on the window being active, so the test stops here if it does
    // not become so; the later steps would otherwise fail for an unrelated reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    chooseType(*w, "2");
    ASSERT_TRUE(w->EP());
    w->cmdConfirm->setFocus();
    QTest::keyClick(w->cmdConfirm, Qt::Key_Return);
    w->cboLocation->setFocus();
    // The Down key selects an entry in the list, and the Tag must follow, since the window reads
    // the location's code from there.
    QTest::keyClick(w->cboLocation, Qt::Key_Down);
    ASSERT_EQ(w->cboLocation->Tag, s("1"));
    w->txtSupplierCode->setFocus();
    QTest::keyClicks(w->txtSupplierCode, s("1"));
    // Leaving the box with Tab makes the window take the supplier in before the invoice number is
    // checked against it.
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Tab);
    w->txtDocNum->setFocus();
    QTest::keyClicks(w->txtDocNum, s("EP-1"));
    // The click moves the focus out of the invoice box and so sets off the invoice check while the
    // user is already on the way to the product code.
    QTest::mouseClick(w->txtProdCode, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdCode);
    // The keys go to whatever has the focus, not to the product code box by name. If the check had
    // moved the focus elsewhere, the 6 would land there and the comparison below would fail.
    QTest::keyClicks(QApplication::focusWidget(), s("6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->txtProdCode->text(), s("6"));
    EXPECT_FALSE(w->txtProdName->text().isEmpty());
    // The heading and one line: Enter completed the line in hand and did not open another.
    EXPECT_EQ(w->grdDetails->Rows(), 2);
    w->close();
}

// The receiving list's NEW opens the window; the user works it with the keyboard: the purchase
// type, the confirm button, the supplier and invoice, the order's lines, UPDATE LIST and SAVE.
// The report is stored, the window closes saved and the list shows the new report.
TEST_F(PurchaseRecordingTest, ReportEnteredByKeysIsSavedFromTheList)
{
    addOrder(s("PO-K"), {{s("1"), 4, 25, false}});
    frmRRHeader list;
    list.ShowForm(s("PU"), QIcon());
    // Taken before the report is entered, so the last check holds whatever the list already
    // showed.
    const int listed = list.grdRRList->Rows();
    ScriptedMessages none;
    // The list opens the window modally and the test never holds it, so the result is copied out
    // while the handler still has the window.
    bool saved = false;
    // The handler is entered twice, one call inside the other: first for the receiving window, and
    // from within that, when cmdPO is pressed, for the order picker. That is why it begins by
    // asking which dialog it got.
    ModalRunner::setHandler([&](QDialog &d) {
        if (auto *picker = qobject_cast<frmListPO *>(&d)) {
            d.show();
            QApplication::processEvents();
            picker->chkAll->click();
            picker->flexMSHList->setRow(1);
            picker->cmdOK_Click();
            return d.result();
        }
        auto *w = qobject_cast<frmPurchaseRecording *>(&d);
        if (!w)
            return int(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        // Enter after the text makes the box run its own check and move on, as it would for a
        // user.
        const auto type = [](QWidget *box, const QString &text) {
            box->setFocus();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        };
        const auto press = [](QWidget *button) {
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Return);
        };
        w->cboTransType->setFocus();
        QTest::keyClick(w->cboTransType, Qt::Key_Down);
        EXPECT_EQ(w->cboTransType->BoundText(), s("1"));
        EXPECT_TRUE(w->property("blnNeedsPO").toBool());
        press(w->cmdConfirm);
        EXPECT_TRUE(w->fraTrans->isEnabled());
        w->cboLocation->setFocus();
        QTest::keyClick(w->cboLocation, Qt::Key_Down);
        EXPECT_EQ(w->cboLocation->Tag, s("1"));
        type(w->txtSupplierCode, s("1"));
        EXPECT_EQ(w->txtSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
        // The order comes first: its intake writes the invoice number stored on it.
        press(w->cmdPO);
        EXPECT_EQ(w->txtPONumber->text(), s("PO-K"));
        EXPECT_EQ(w->grdDetails->TextMatrix(1, colCode), s("1"));
        type(w->txtDocNum, s("inv-k'9"));
        EXPECT_EQ(w->txtDocNum->text(), s("INV-K9")) << "capitals, the apostrophe dropped";
        // The item is received with lot numbers.
        type(w->txtLotNumber, s("l-77"));
        w->txtExpiration->setFocus();
        // The box has an input mask, so the cursor goes to the first position and just the eight
        // digits are typed, month, day and year; the mask brings its own separators.
        w->txtExpiration->home(false);
        QTest::keyClicks(w->txtExpiration, s("12312027"));
        // The lot number and expiry are typed into the entry panel and reach the grid line only
        // through this button, so it has to come before SAVE.
        press(w->cmdOK);
        EXPECT_EQ(w->grdDetails->TextMatrix(1, colLotNo), s("L-77"));
        press(w->cmdSave);
        saved = w->IsSaved;
        return d.result();
    });
    // The click returns only after the handler above has worked the whole window, so the saved
    // report can be queried straight afterwards.
    list.cmdOptions[0]->click();
    EXPECT_TRUE(saved);
    // The query has no filter, as one report with one line is expected on file. The join also
    // shows that the line carries its header's record number.
    const Recordset rs = conn().query(s("SELECT h.TransNum, h.PONumber, h.PU_ID, d.ItemID, "
                                        "d.Quantity FROM tbInvRRHeader h JOIN tbInvRRDetails d ON "
                                        "d.RecordNumber = h.RecordNumber"));
    ASSERT_FALSE(rs.isEOF());
    EXPECT_EQ(rs.text(s("TransNum")), s("INV-K9"));
    EXPECT_EQ(rs.text(s("PONumber")), s("PO-K"));
    EXPECT_EQ(rs.integer(s("PU_ID")), 1);
    EXPECT_EQ(rs.text(s("ItemID")), s("1"));
    EXPECT_EQ(rs.number(s("Quantity")), 4);
    EXPECT_EQ(conn().scalar(s("SELECT ExpirationDate FROM tbInvRRDetails")).toDate(),
              QDate(2027, 12, 31));
    EXPECT_EQ(list.grdRRList->Rows(), listed + 1);
}

// EDIT opens a saved report modeless for posting, without RESET ALL; the window's form-level
// values outlive it, so the next NEW starts with them until its own steps set them again.
TEST_F(PurchaseRecordingTest, EditOpensTheSavedReportAndItsValuesCarryOver)
{
    saveReport(s("1"), s("INV-E"));
    frmRRHeader list;
    list.ShowForm(s("PU"), QIcon());
    list.grdRRList->setRow(1);
    ScriptedMessages none;
    list.cmdOptions[1]->click();
    // EDIT leaves the window open and returns, and the list does not hand it out, so it is fetched
    // from the registry by name. ASSERT guards the uses that follow.
    auto *w =
        qobject_cast<frmPurchaseRecording *>(WindowRegistry::existing(s("frmPurchaseRecording")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->txtDocNum->text(), s("INV-E"));
    EXPECT_EQ(w->strTransNum, s("INV-E"));
    EXPECT_TRUE(w->ForPosting());
    EXPECT_FALSE(w->cmdReset->isVisibleTo(w));
    EXPECT_FALSE(enabled(w->cboLocation));
    EXPECT_TRUE(w->property("blnManualEntry").toBool()) << "saved without an order number";
    w->close();
    // No event loop is running here, so an object marked for later deletion would linger. Sending
    // the event by hand lets the closed window really go before NEW opens another; the pointer
    // must not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    bool carried = false;
    ModalRunner::setHandler([&](QDialog &d) {
        d.show();
        QApplication::processEvents();
        // Read before the window is closed. The report edited above set this value, and no
        // purchase type has been chosen since that would set it again.
        carried = d.property("blnManualEntry").toBool();
        // The record number and the posting flag do not carry over: the list hands them to the new
        // window afresh.
        EXPECT_EQ(d.property("RecordNumber").toDouble(), 0.0);
        EXPECT_FALSE(d.property("ForPosting").toBool());
        d.close();
        return int(QDialog::Rejected);
    });
    list.cmdOptions[0]->click();
    EXPECT_TRUE(carried);
}

// SAVE's checks run in order and the first that fails stops it with its message; nothing is
// stored.
TEST_F(PurchaseRecordingTest, SaveChecksStopAtTheFirstFailure)
{
    // A row spoils one condition and keeps the earlier ones in order, so the message shows how far
    // the checks got. The pending text goes into the quantity box, and a product code is filled in
    // along with it unless it is empty.
    struct Case {
        const char *name;
        bool line;
        const char *pending;
        const char *invoice;
        const char *supplier;
        bool switch61;
        const char *message;
        const char *title;
        MsgAnswer answer;
    };
    // The third row has a product code waiting with quantity 0 and gets as far as the invoice
    // check, so it takes a quantity above zero to count as pending. An invoice number or supplier
    // of one blank counts as not entered.
    const Case cases[] = {
        {"no line", false, "", "INV-S", "1", false, "You have not entered any items yet.",
         "MESSAGE", MsgAnswer::Ok},
        {"pending entry", true, "2", "INV-S", "1", false,
         "You have a pending entry. Please click UPDATE LIST button first to add the item in "
         "the list.",
         "MESSAGE", MsgAnswer::Ok},
        {"no invoice number", true, "0", " ", "1", false, "Invalid document number...", "MESSAGE",
         MsgAnswer::Ok},
        {"no supplier", true, "", "INV-S", " ", false, "Invalid supplier...", "MESSAGE",
         MsgAnswer::Ok},
        {"date not confirmed", true, "", "INV-S", "1", true,
         // The date as the window shows it, in the workstation's form.
         "Transaction Date: 12/12/2026 09:30:00 will be reflected on Stock Card. Proceed?", "",
         MsgAnswer::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSwitch("61", c.switch61);
        auto w = open(0);
        // Type 3 is chosen because its lines need no order, so a line can be put straight into the
        // grid.
        chooseType(*w, "3");
        w->cboLocation->Tag = s("1");
        if (c.line) {
            // The lot number and expiry are filled in as well, so that no check on the line itself
            // stops the save before the one under test.
            w->grdDetails->setTextMatrix(1, colCode, s("2"));
            w->grdDetails->setTextMatrix(1, colQtyReceived, s("1"));
            w->grdDetails->setTextMatrix(1, colLotNo, s("L1"));
            w->grdDetails->setTextMatrix(1, colExpiry, s("12/31/2027"));
        }
        w->txtProdCode->setText(*c.pending ? s("2") : QString());
        w->txtWithdraw->setText(s(c.pending));
        w->txtDocNum->setText(s(c.invoice));
        w->txtSupplierCode->setText(s(c.supplier));
        w->txtTransDate->setDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        {
            ScriptedMessages msgs;
            // The icon follows from the answer: the one row answered with No is a question, the
            // others are plain information. An empty title stands for the program's own title.
            msgs.expect(c.answer == MsgAnswer::No ? MsgIcon::Question : MsgIcon::Information,
                        s(c.message), *c.title ? s(c.title) : Msg::programTitle(), c.answer);
            w->cmdSave_Click();
        }
        EXPECT_FALSE(w->IsSaved);
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
    // Counted once after all rows, so a report stored by any of the passes would show up here.
    EXPECT_EQ(conn().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 0);
}

// Enter in the requisitioner box takes a code typed exactly and moves on; an unknown one opens
// the employee picker with the typed text, and a picker closed without a choice clears the box.
TEST_F(PurchaseRecordingTest, RequisitionerIsLookedUpOnEnter)
{
    ScriptedMessages none;
    auto w = open(0);
    // The header frame is enabled directly, which skips choosing and confirming a purchase type;
    // the requisitioner lookup does not need them.
    w->fraTrans->setEnabled(true);
    QString asked;
    // Records the text the picker was opened with, then empties its code and rejects it, which is
    // how closing it without a choice looks to the window.
    ModalRunner::setHandler([&](QDialog &d) {
        if (auto *picker = qobject_cast<frmDispenser *>(&d)) {
            asked = picker->SearchString;
            picker->Code.clear();
        }
        return int(QDialog::Rejected);
    });
    w->txtReq->setFocus();
    // Typed in small letters, the code must still be found and come back in capitals.
    QTest::keyClicks(w->txtReq, s("e0002"));
    QTest::keyClick(w->txtReq, Qt::Key_Return);
    EXPECT_EQ(w->txtReq->text(), s("E0002"));
    EXPECT_EQ(w->lblReq->text(), s("GARCIA, PEDRO SANTOS"));
    EXPECT_FALSE(w->txtReq->hasFocus());
    // An exact code must not open the picker, and this text would have been filled if it had.
    EXPECT_TRUE(asked.isEmpty());

    w->txtReq->setFocus();
    // Selecting everything makes the new text replace the code from the first lookup instead of
    // being added to it.
    w->txtReq->selectAll();
    QTest::keyClicks(w->txtReq, s("garc"));
    QTest::keyClick(w->txtReq, Qt::Key_Return);
    EXPECT_EQ(asked, s("GARC"));
    // The name must go together with the code; otherwise the label would still show the employee
    // found before.
    EXPECT_TRUE(w->txtReq->text().isEmpty());
    EXPECT_TRUE(w->lblReq->text().isEmpty());
    w->close();
}

} // namespace
