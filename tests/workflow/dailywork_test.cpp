// The day's other work, driven through the program's windows: a kit defined and assembled, next
// year's procurement plan, a payment request, selling prices after a cost change, a withdrawal
// and its correction, and the reports these feed. Each document is reopened in its window and
// saved unchanged, and a second workstation changes it while it is open at the first: the first
// workstation's save is refused and the other's change stands.

#include "core/numbers.h"
#include "kits/frmbuildkititems.h"
#include "kits/frmkitassembly.h"
#include "kits/kits.h"
#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/itemsave.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "masterdata/itemwindow/itemtexts.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/frmreqpaymentheader.h"
#include "payables/frmreqpaymentinvoice.h"
#include "payables/frmreqpaymentsupplier.h"
#include "payables/paymentrequest.h"
#include "planning/frmappdetails.h"
#include "planning/frmappheader.h"
#include "planning/frmappitems.h"
#include "planning/plandocument.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/reports/report.h"
#include "pricing/frmupdatesellingprice.h"
#include "receiving/receivingdocument.h"
#include "reporting/engine/reportengine.h"
#include "support/storedrows.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawalcorrection.h"
#include "transfers/frmwithdrawheader.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"
#include "workflowfixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace
{

using namespace workflow;

// The demo's warehouse items a kit is made of: a gauze pad and a paper tape.
const QString kGauze = s("22");
const QString kTape = s("26");
// The warehouse item whose cost changes.
const QString kCotton = s("23");
const QString kCottonName = s("COTTON BALLS 300S");

class DailyWorkflowTest : public WorkflowWindowTest
{
protected:
    double onHand(const QString &item, const char *location = "1")
    {
        return value(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                     {{s("i"), item}, {s("l"), s(location)}})
            .toDouble();
    }
    // Whether the cell's text shows whole in its column.
    static bool showsWhole(const FlexGrid &g, int row, int col)
    {
        const auto *view = qobject_cast<const QTableView *>(g.view());
        return view->fontMetrics().horizontalAdvance(g.TextMatrix(row, col)) + 8 <=
               view->columnWidth(col);
    }
    // The window as the clerk sees it, kept among the rendered files for a look.
    static void look(QWidget &w, const char *name)
    {
        QDir().mkpath(s(ZEV_RENDERED_DIR));
        w.grab().save(s(ZEV_RENDERED_DIR "/workflow-") + s(name) + s(".png"));
    }
    // A modal window opened as its menu command opens it, driven by `script`.
    template <typename W> void openModal(const char *name, std::function<void(W &)> script)
    {
        bool ran = false;
        when<W>([&](W &w) {
            ran = true;
            script(w);
        });
        auto *dlg = qobject_cast<QDialog *>(WindowRegistry::instance(QLatin1String(name)));
        ASSERT_TRUE(dlg) << name;
        ModalRunner::exec(*dlg);
        EXPECT_TRUE(ran) << name;
    }

    // The kit's components typed in "Build File (Package Items)"; the package item and the kit
    // type stand in the master already.
    void defineKit();
    // Two kits assembled at the warehouse in "Kit Assembly".
    void assembleKits();
    // Next year's plan of the warehouse for the gauze pads, entered from the plan list; returns
    // its record number.
    qint64 planNextYear(frmAPPHeader &list);
    // The plan reopened from the list and saved unchanged; then open here while another
    // workstation changes it.
    void reopenPlan(frmAPPHeader &list, qint64 record);
    // A payment request for the report `rrNumber` of supplier 1, from the request list; returns
    // its record number.
    qint64 requestPayment(frmReqPaymentHeader &list, const QString &rrNumber);
    void reopenRequest(frmReqPaymentHeader &list, qint64 record);
    // The cotton balls, held at the warehouse, opened in the item master: the Average Cost box
    // shows what the hospital holds them at, `cost`, and takes no typing; saves keep it.
    void keepHeldCost(double cost);
    // The warehouse's in-patient price of the cotton balls typed by hand at the location.
    void typeWarehousePrice(const QString &price);
    // The in-patient price update of the warehouse proposes the item's price on what the
    // hospital holds it at, `cost`, and applies it over the one `typed` at the location.
    void updatePrices(const QString &cost, const QString &typed, const QString &price);
    // The cotton balls at the warehouse opened in "Update Product Table (Location)".
    frmBuildProductDept &cottonAtWarehouse();

    // Ten gauze pads issued from the warehouse to the nursing station: a withdrawal typed from
    // the transfer list, reopened and saved unchanged, met by another workstation's change, and
    // posted; returns its record number.
    qint64 withdraw(frmWithdrawHeader &list);
    // The posted withdrawal's line given back to the warehouse in the correction window.
    void correctWithdrawal(qint64 record);

    QStringList withdrawal(Connection &c, qint64 record)
    {
        return storedDocument(c, s("tbInvWithdrawHeader"), s("tbInvWithdrawDetails"), record,
                              s("LineNo"));
    }

    QStringList itemRow(Connection &c)
    {
        return storedRows(c, s("SELECT * FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), kCotton}});
    }
    frmBuildProduct &itemMaster()
    {
        QWidget *opened = WindowRegistry::instance(s("frmBuildProduct"));
        WindowRegistry::showModeless(opened);
        auto &w = *qobject_cast<frmBuildProduct *>(opened);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // The item found by its name in the master's list and opened with EDIT.
    static void editItem(frmBuildProduct &w, const QString &name)
    {
        w.txtSearch->selectAll();
        type(w.txtSearch, name);
        const int row = listRow(*w.grdListing, 0, kCotton);
        ASSERT_GT(row, 0) << name.toStdString();
        w.grdListing->setRow(row);
        click(w.cmdOptions[1]);
        ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
        ASSERT_EQ(w.txtCode->text(), kCotton);
    }

    // A receiving report of 100 gauze pads from supplier 1, saved and posted as the receiving
    // windows do; returns its RR number.
    QString receivedReport()
    {
        ReceivingDocument d;
        d.LocationID = s("1");
        d.SupplierID = s("1");
        d.TransDate = Clock::now();
        d.TransNum = s("INV-D1");
        d.InvoiceDate = d.TransDate;
        d.TransType = s("1");
        d.TransTypeName = s("REGULAR PURCHASE");
        ReceivingLine l;
        l.ItemID = kGauze;
        l.Quantity = 100;
        l.ListCost = 2.5;
        l.NetCost = 2.5;
        l.TotalNetCost = 250;
        d.lines << l;
        return value(s("SELECT RRNumber FROM tbInvRRHeader WHERE RecordNumber = :r"),
                     {{s("r"), savedAndPosted(d)}})
            .toString();
    }

    QStringList plan(Connection &c, qint64 record)
    {
        return storedDocument(c, s("tbInvAPPHeader"), s("tbInvAPPDetails"), record, s("ItemID"));
    }
    QStringList request(Connection &c, qint64 record)
    {
        return storedDocument(c, s("tbInvReqPaymentHeader"), s("tbInvReqPaymentDetails"), record,
                              s("RRNumber"));
    }
    // The detail rows of the report last shown, each its cells joined by "|".
    // Before a print: no report shown yet.
    void forgetReports()
    {
        last.reset();
        CurrentReport.reset();
    }
    QStringList reportRows()
    {
        QStringList out;
        const std::shared_ptr<Report> report = CurrentReport ? CurrentReport : last;
        if (!report)
            return out;
        for (const OutputRow &row : report->output().body) {
            if (row.kind != OutputRow::Detail)
                continue;
            QStringList cells;
            for (const OutputCell &cell : row.cells)
                cells << cell.text.trimmed();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static int listRow(const FlexGrid &g, int col, const QString &text)
    {
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, col).trimmed() == text)
                return r;
        return -1;
    }
    static void doubleClickRow(FlexGrid &g, int row)
    {
        const QPoint p = g.cellRect(row, 1).center();
        QWidget *target = g.childAt(p);
        if (!target)
            target = &g;
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(&g, p));
    }

    QStringList kitComponents(Connection &c)
    {
        return storedRows(c, s("SELECT * FROM tbInvKitItems WHERE KitID = '9' ORDER BY ItemID"),
                          {});
    }
};

void DailyWorkflowTest::defineKit()
{
    const auto saveComponent = [](frmBuildKitItems &w) {
        Replies replies;
        click(w.cmdSave);
        return replies.texts;
    };
    openModal<frmBuildKitItems>("frmBuildKitItems", [&](frmBuildKitItems &w) {
        w.cboKit->setFocus();
        QTest::keyClicks(w.cboKit, s("DRESSING"));
        ASSERT_EQ(w.cboKit->Tag, s("9"));
        for (const auto &[code, quantity] : {std::pair{kGauze, "4"}, std::pair{kTape, "1"}}) {
            click(w.cmdOptions[0]);
            ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
            EXPECT_EQ(QApplication::focusWidget(), w.txtCode);
            type(w.txtCode, code);
            EXPECT_EQ(QApplication::focusWidget(), w.txtQuantity);
            w.txtQuantity->selectAll();
            QTest::keyClicks(w.txtQuantity, s(quantity));
            EXPECT_EQ(saveComponent(w), QStringList{s("Item has been successfully added.")});
        }
        ASSERT_EQ(w.grdListing->Rows(), 3);
        EXPECT_EQ(w.grdListing->TextMatrix(1, 1), s("GAUZE PAD STERILE 4X4"));
        // The kit's list, printed: each component with its quantity per kit.
        look(w, "kit-items");
        forgetReports();
        click(w.cmdOptions[3]);
        EXPECT_EQ(printed.value(printed.size() - 1), s("KitItemsReport"));
        EXPECT_EQ(reportRows(), (QStringList{s("22|GAUZE PAD STERILE 4X4|PACK|4|12.00|48.00"),
                                             s("26|PAPER TAPE 1 INCH|ROLL|1|38.00|38.00")}));

        // Reopened from the list and saved unchanged: nothing stored changes.
        const QStringList before = kitComponents(conn());
        ASSERT_EQ(before.size(), 2);
        w.grdListing->setRow(1);
        click(w.cmdOptions[1]);
        ASSERT_EQ(w.txtCode->text(), kGauze);
        EXPECT_EQ(w.txtQuantity->text(), s("4"));
        EXPECT_EQ(saveComponent(w), QStringList{s("Item has been successfully added.")});
        expectSameRows(before, kitComponents(conn()));

        // Open here, changed at another workstation: the save here is refused and the other's
        // quantity stands.
        w.grdListing->setRow(1);
        click(w.cmdOptions[1]);
        ASSERT_EQ(w.txtCode->text(), kGauze);
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            sp_Inv_SaveKit(*other, s("9"), kGauze, 0, 5, 0, s("Y"),
                           kitComponentVersion(*other, s("9"), kGauze));
        }
        fill(w.txtQuantity, s("6"));
        const QStringList refused = saveComponent(w);
        EXPECT_EQ(refused.value(0).endsWith(s(" was changed at another workstation since you "
                                              "opened it. Reopen it and enter your changes "
                                              "again.")),
                  true)
            << refused.join(QLatin1Char('|')).toStdString();
        EXPECT_DOUBLE_EQ(value(s("SELECT Quantity FROM tbInvKitItems WHERE KitID = '9' AND "
                                 "ItemID = :i"),
                               {{s("i"), kGauze}})
                             .toDouble(),
                         5);
        // Reopened, the other's figure shows and a save from it goes through.
        click(w.cmdCancel);
        w.grdListing->setRow(1);
        click(w.cmdOptions[1]);
        EXPECT_EQ(w.txtQuantity->text(), s("5"));
        fill(w.txtQuantity, s("4"));
        EXPECT_EQ(saveComponent(w), QStringList{s("Item has been successfully added.")});
        click(w.cmdOptions[4]);
    });
    EXPECT_EQ(value(s("SELECT Quantity FROM tbInvKitItems WHERE KitID = '9' AND ItemID = :i"),
                    {{s("i"), kGauze}})
                  .toDouble(),
              4);
}

void DailyWorkflowTest::assembleKits()
{
    const double gauze = onHand(kGauze), tape = onHand(kTape);
    openModal<frmKitAssembly>("frmKitAssembly", [&](frmKitAssembly &w) {
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        fill(w.txtProdCode, s("900"));
        EXPECT_EQ(w.txtProdName->text(), s("DRESSING KIT"));
        EXPECT_EQ(w.txtOnHand->text(), s("0"));
        // The scarcer component decides how many kits the stock allows.
        const double most = std::min(std::floor(gauze / 4), tape);
        EXPECT_DOUBLE_EQ(NumVal(w.txtMaxQTY->text()), most);
        fill(w.txtManualCount, s("2"));
        look(w, "kit-assembly");
        Replies replies;
        click(w.cmdOption[0]);
        EXPECT_EQ(replies.texts, QStringList{s("Kit assembly successful.")});
        click(w.cmdOption[1]);
    });
    EXPECT_DOUBLE_EQ(onHand(kGauze), gauze - 8);
    EXPECT_DOUBLE_EQ(onHand(kTape), tape - 2);
    EXPECT_DOUBLE_EQ(onHand(s("900")), 2);
    // The stock card carries each move under the kit's reference, with the balance it left.
    const Recordset card =
        conn().query(s("SELECT ItemID, Quantity, Balance FROM tbInvStockCard WHERE RefNum = "
                       "'Kit Assembly 9' AND LocationID = '1' ORDER BY ItemID"));
    QStringList moves;
    for (Recordset r = card; !r.isEOF(); r.MoveNext())
        moves << s("%1 %2 %3")
                     .arg(r.text(s("ItemID")))
                     .arg(r.number(s("Quantity")))
                     .arg(r.number(s("Balance")));
    EXPECT_EQ(moves, (QStringList{s("%1 8 %2").arg(kGauze).arg(gauze - 8),
                                  s("%1 2 %2").arg(kTape).arg(tape - 2), s("900 2 2")}));
}

qint64 DailyWorkflowTest::planNextYear(frmAPPHeader &list)
{
    when<frmAPPItems>([&](frmAPPItems &picker) {
        picker.txtSearch->setFocus();
        QTest::keyClicks(picker.txtSearch, kGauze);
        QTest::keyClick(picker.txtSearch, Qt::Key_Return);
        FlexGrid &g = *picker.flexMSHList;
        ASSERT_EQ(g.TextMatrix(g.Row(), 1), kGauze);
        doubleClickRow(g, g.Row());
        click(picker.cmdOK);
    });
    bool saved = false;
    when<frmAPPDetails>([&](frmAPPDetails &w) {
        w.cboLocation->setFocus();
        QTest::keyClicks(w.cboLocation, s("CENTRAL"));
        QTest::keyClick(w.cboLocation, Qt::Key_Tab);
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        // Each part of the date picked and typed over.
        w.dtTransdate->setFocus();
        for (const auto &[section, text] : {std::pair{QDateTimeEdit::MonthSection, "01"},
                                            std::pair{QDateTimeEdit::DaySection, "15"},
                                            std::pair{QDateTimeEdit::YearSection, "2027"}}) {
            w.dtTransdate->setSelectedSection(section);
            QTest::keyClicks(w.dtTransdate, s(text));
        }
        QTest::keyClick(w.dtTransdate, Qt::Key_Tab);
        EXPECT_EQ(w.dtTransdate->Value(), QDate(2027, 1, 15));
        click(w.cmdAdd);
        // Back from the picker, the entry window is the active one again.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.grdDetails->TextMatrix(1, 0), kGauze);
        EXPECT_EQ(w.txtItemID->text(), kGauze);
        // January and July, the rest left empty.
        fill(w.txtMonth[0], s("100"));
        fill(w.txtMonth[6], s("50"));
        EXPECT_EQ(w.txtTotalQuantity->text(), s("150"));
        w.cboProcurement->setFocus();
        QTest::keyClicks(w.cboProcurement, s("SHOPPING"));
        QTest::keyClick(w.cboProcurement, Qt::Key_Tab);
        w.cboSource->setFocus();
        QTest::keyClicks(w.cboSource, s("HOSPITAL"));
        QTest::keyClick(w.cboSource, Qt::Key_Tab);
        look(w, "plan-entry");
        Replies replies;
        replies.ask = [](const QString &) { return false; };
        click(w.cmdSave);
        EXPECT_EQ(replies.texts, QStringList{s("Print PPMP?")});
        saved = w.result() == QDialog::Accepted;
    });
    click(list.cmdOptions[0]);
    EXPECT_TRUE(saved);
    const qint64 record = value(s("SELECT MAX(RecordNumber) FROM tbInvAPPHeader")).toLongLong();
    const Recordset line = conn().query(
        s("SELECT h.LocationID, h.Transdate, d.ItemID, d.Month1, d.Month7, d.Quantity, "
          "d.ProcMethod, "
          "d.SrcofFunding FROM tbInvAPPHeader h JOIN tbInvAPPDetails d ON d.RecordNumber = "
          "h.RecordNumber WHERE h.RecordNumber = :r"),
        {{s("r"), record}});
    EXPECT_FALSE(line.isEOF());
    EXPECT_EQ(line.text(s("LocationID")), s("1"));
    EXPECT_EQ(line.value(s("Transdate")).toDateTime().date(), QDate(2027, 1, 15));
    EXPECT_EQ(line.text(s("ItemID")), kGauze);
    EXPECT_DOUBLE_EQ(line.number(s("Month1")), 100);
    EXPECT_DOUBLE_EQ(line.number(s("Month7")), 50);
    EXPECT_DOUBLE_EQ(line.number(s("Quantity")), 150);
    EXPECT_EQ(line.text(s("ProcMethod")), s("SHOPPING"));
    EXPECT_EQ(line.text(s("SrcofFunding")), s("HOSPITAL INCOME"));
    return record;
}

void DailyWorkflowTest::reopenPlan(frmAPPHeader &list, qint64 record)
{
    // The list shows next year's plans once its year is moved on.
    list.dtYear->setFocus();
    QTest::keyClick(list.dtYear, Qt::Key_Up);
    ASSERT_EQ(list.dtYear->Value().year(), 2027);
    const int row = listRow(*list.grdHeader, 1, QString::number(record));
    ASSERT_GT(row, 0);
    list.grdHeader->setRow(row);

    const QStringList before = plan(conn(), record);
    when<frmAPPDetails>([&](frmAPPDetails &w) {
        EXPECT_EQ(w.grdDetails->TextMatrix(1, 0), kGauze);
        Replies replies;
        replies.ask = [](const QString &) { return false; };
        click(w.cmdSave);
        EXPECT_EQ(replies.texts, QStringList{s("Print PPMP?")});
    });
    click(list.cmdOptions[1]);
    expectSameRows(before, plan(conn(), record));

    // Open here; another workstation saves it with another July meanwhile.
    QStringList refused;
    when<frmAPPDetails>([&](frmAPPDetails &w) {
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            PlanHeader h;
            h.RecordNumber = double(record);
            h.LoadedVersion = planVersion(*other, double(record));
            h.LocationID = s("1");
            h.Transdate = QDateTime(QDate(2027, 1, 15), QTime(8, 0));
            PlanLine l;
            l.ItemID = kGauze;
            l.Months[0] = 100;
            l.Months[6] = 70;
            l.Quarters = {100, 0, 70, 0};
            l.Quantity = 170;
            l.ProcMethod = s("SHOPPING");
            l.SrcofFunding = s("HOSPITAL INCOME");
            l.MethodID = 2;
            l.SourceID = 2;
            const QList<PlanLine> lines{l};
            ASSERT_EQ(savePlan(*other, h, lines).outcome, PlanSaveOutcome::Saved);
        }
        w.grdDetails->setRow(1);
        clickCell(*w.grdDetails, 1, 1);
        fill(w.txtMonth[0], s("120"));
        Replies replies;
        replies.ask = [](const QString &) { return false; };
        click(w.cmdSave);
        refused = replies.texts;
        w.reject();
    });
    click(list.cmdOptions[1]);
    EXPECT_TRUE(refused.value(0).endsWith(s(" was changed at another workstation since you "
                                            "opened it. Reopen it and enter your changes again.")))
        << refused.join(QLatin1Char('|')).toStdString();
    const Recordset stored =
        conn().query(s("SELECT Month1, Month7 FROM tbInvAPPDetails WHERE RecordNumber = :r"),
                     {{s("r"), record}});
    EXPECT_DOUBLE_EQ(stored.number(s("Month1")), 100);
    EXPECT_DOUBLE_EQ(stored.number(s("Month7")), 70);
}

qint64 DailyWorkflowTest::requestPayment(frmReqPaymentHeader &list, const QString &rrNumber)
{
    when<frmReqPaymentSupplier>([&](frmReqPaymentSupplier &picker) {
        fill(picker.txtSupplierCode, s("1"));
        EXPECT_EQ(picker.txtSupplierName->text(), s("LUZON PHARMA DISTRIBUTORS, INC."));
        click(picker.cmdOptions[0]);
    });
    when<frmReqPaymentInvoice>([&](frmReqPaymentInvoice &picker) {
        FlexGrid &g = *picker.flexMSHInvoice;
        const int row = listRow(g, 3, rrNumber);
        ASSERT_GT(row, 0) << rrNumber.toStdString();
        g.setRow(row);
        click(picker.cmdSelect);
    });
    QStringList replies;
    when<frmReqPaymentDetails>([&](frmReqPaymentDetails &w) {
        click(w.cmdInvoice);
        EXPECT_DOUBLE_EQ(NumVal(w.txtTotal->text()), 250);
        fill(w.txtReqByID, s("E0001"));
        click(w.cmdReq);
        EXPECT_EQ(w.txtReqBy->text(), s("REYES, ANA LIM"));
        fill(w.txtRFP, s("RFP-D1"));
        look(w, "payment-request");
        // Every column in view, the amount the last.
        const auto *lines = qobject_cast<const QTableView *>(w.grdList->grid->view());
        EXPECT_EQ(lines->horizontalScrollBar()->maximum(), 0);
        Replies r;
        click(w.cmdProcess);
        replies = r.texts;
    });
    forgetReports();
    click(list.cmdOptions[0]);
    EXPECT_EQ(replies.value(0), s("Successfully saved. Do you want to print payment form?"));
    // The printed request: the report with its number and date, and its amount.
    EXPECT_EQ(printed.value(printed.size() - 1), s("Report_RequestForPayment"));
    EXPECT_EQ(reportRows(),
              QStringList{s("INV-D1 / %1|%2 / %1|N/A|N/A|250.00")
                              .arg(Clock::now().date().toString(s("MM/dd/yyyy")), rrNumber)});
    const qint64 record =
        value(s("SELECT MAX(CAST(RecordNumber AS INTEGER)) FROM tbInvReqPaymentHeader"))
            .toLongLong();
    const QList<RequestLine> lines = loadRequestLines(conn(), record);
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.value(0).RRNumber.section(s(" / "), 0, 0), rrNumber);
    EXPECT_DOUBLE_EQ(lines.value(0).Amount, 250);
    return record;
}

void DailyWorkflowTest::reopenRequest(frmReqPaymentHeader &list, qint64 record)
{
    const auto choose = [&] {
        const int row = listRow(*list.flexMSHHeader, 0, QString::number(record));
        ASSERT_GT(row, 0);
        list.flexMSHHeader->setRow(row);
    };
    choose();
    const QStringList before = request(conn(), record);
    when<frmReqPaymentDetails>([&](frmReqPaymentDetails &w) {
        EXPECT_EQ(w.txtRFP->text(), s("RFP-D1"));
        Replies r;
        r.ask = [](const QString &) { return false; };
        click(w.cmdProcess);
        EXPECT_EQ(r.texts.value(0), s("Successfully saved. Do you want to print payment form?"));
    });
    click(list.cmdOptions[1]);
    expectSameRows(before, request(conn(), record));

    choose();
    QStringList refused;
    when<frmReqPaymentDetails>([&](frmReqPaymentDetails &w) {
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            RequestHeader h = *loadRequestHeader(*other, record);
            h.RFPNumber = s("RFP-OTHER");
            saveRequest(*other, h, loadRequestLines(*other, record), s("ADMIN"));
        }
        fill(w.txtRFP, s("RFP-HERE"));
        Replies r;
        r.ask = [](const QString &) { return false; };
        click(w.cmdProcess);
        refused = r.texts;
        w.reject();
    });
    click(list.cmdOptions[1]);
    EXPECT_TRUE(refused.value(0).endsWith(s(" was changed at another workstation since you "
                                            "opened it. Reopen it and enter your changes again.")))
        << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(loadRequestHeader(conn(), record)->RFPNumber, s("RFP-OTHER"));
}

void DailyWorkflowTest::keepHeldCost(double cost)
{
    frmBuildProduct &w = itemMaster();
    editItem(w, kCottonName);
    const QStringList held = itemRow(conn());
    EXPECT_TRUE(w.txtAverageCost->isReadOnly());
    EXPECT_DOUBLE_EQ(ItemWindow::boxNumber(w.txtAverageCost), cost);
    look(w, "item-master-held");
    // A clerk's keys change nothing in it; the save stores the item as the postings left it.
    const QString shown = w.txtAverageCost->text();
    fill(w.txtAverageCost, s("61.25"));
    EXPECT_EQ(w.txtAverageCost->text(), shown);
    {
        Replies replies;
        click(w.cmdSave);
        EXPECT_EQ(replies.texts, QStringList{s("Item successfully updated.")});
    }
    expectSameRows(held, itemRow(conn()));

    // Open here; another workstation renames it meanwhile: the save here is refused.
    editItem(w, kCottonName);
    {
        const std::unique_ptr<Connection> other = otherWorkstation();
        clsItemMaster r;
        r.ActiveConnection = other.get();
        r.loadItem(kCotton);
        r.ItemDesc = s("300 BALLS PER PACK");
        Replies theirs;
        saveItemMaster(r, {});
    }
    fill(w.txtProductDesc, s("COTTON HERE"));
    {
        Replies replies;
        click(w.cmdSave);
        EXPECT_TRUE(replies.texts.value(0).endsWith(
            s(" was changed at another workstation since you opened it. Reopen it and enter "
              "your changes again.")))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(value(s("SELECT ItemDesc FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), kCotton}})
                  .toString(),
              s("300 BALLS PER PACK"));
    click(w.cmdOptions[4]);
}

frmBuildProductDept &DailyWorkflowTest::cottonAtWarehouse()
{
    QWidget *opened = WindowRegistry::instance(s("frmBuildProductDept"));
    WindowRegistry::showModeless(opened);
    auto &dept = *qobject_cast<frmBuildProductDept *>(opened);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dept));
    fill(dept.cboLocation, s("CENTRAL SUPPLY WAREHOUSE"));
    EXPECT_EQ(dept.cboLocation->Tag, s("1"));
    type(dept.txtSearch, kCotton);
    const int at = listRow(*dept.grdListing, 0, kCotton);
    EXPECT_GT(at, 0);
    dept.grdListing->setRow(at);
    click(dept.cmdOptions[1]);
    EXPECT_EQ(dept.txtCode->text(), kCotton);
    return dept;
}

void DailyWorkflowTest::typeWarehousePrice(const QString &price)
{
    frmBuildProductDept &dept = cottonAtWarehouse();
    fill(dept.txtSellingPriceIn, price);
    {
        Replies replies;
        click(dept.cmdSave);
        EXPECT_EQ(replies.texts.value(0), s("Item updated successfully."))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_DOUBLE_EQ(value(s("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = '1' AND "
                             "ItemID = :i"),
                           {{s("i"), kCotton}})
                         .toDouble(),
                     NumVal(price));
    dept.tabBuildFile->setCurrentIndex(0);
    click(dept.cmdOptions[4]);
}

void DailyWorkflowTest::updatePrices(const QString &cost, const QString &typed,
                                     const QString &price)
{
    QWidget *opened = WindowRegistry::instance(s("frmUpdateSellingPrice"));
    WindowRegistry::setProperty(opened, "UpdateInOut", s("IN"));
    WindowRegistry::setProperty(opened, "LocationID", s("1"));
    WindowRegistry::showModeless(opened);
    auto &w = *qobject_cast<frmUpdateSellingPrice *>(opened);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    FlexGrid &g = *w.grdItems;
    const int row = listRow(g, 1, kCotton);
    ASSERT_GT(row, 0);
    EXPECT_DOUBLE_EQ(NumVal(g.TextMatrix(row, 8)), NumVal(price));
    look(w, "price-update");
    // Only this item's price is applied: every other row is marked to be ignored.
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 0, r == row ? s("Y") : s("N"));
    const QVariant otherPrices = value(s("SELECT SUM(SellingPriceIn) FROM tbInvent WHERE "
                                         "LocationID = '1' AND ItemID <> :i"),
                                       {{s("i"), kCotton}});
    {
        Replies replies;
        forgetReports();
        click(w.cmdUpdate);
        EXPECT_EQ(replies.texts.value(1),
                  s("Price update completed. Do you want to print prooflist?"))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    // The proof list printed after the update: the item's price changes of the day, with its
    // cost, mark-up and price, and who changed them: the price typed at the warehouse and the
    // update's.
    QStringList proof;
    for (const QString &row : reportRows()) {
        const QStringList cells = row.split(QLatin1Char('|'));
        EXPECT_EQ(cells.mid(0, 2), (QStringList{kCotton, kCottonName}));
        proof << cells.mid(3).join(QLatin1Char('|'));
    }
    proof.sort();
    EXPECT_EQ(proof, (QStringList{QStringList{cost, s("20.00"), price, s("ADMIN")}.join('|'),
                                  QStringList{cost, s("20.00"), typed, s("ADMIN")}.join('|')}));
    EXPECT_DOUBLE_EQ(value(s("SELECT SellingPriceIn FROM tbInvent WHERE LocationID = '1' AND "
                             "ItemID = :i"),
                           {{s("i"), kCotton}})
                         .toDouble(),
                     NumVal(price));
    EXPECT_EQ(value(s("SELECT SUM(SellingPriceIn) FROM tbInvent WHERE LocationID = '1' AND "
                      "ItemID <> :i"),
                    {{s("i"), kCotton}}),
              otherPrices);
    w.close();

    // The item at the warehouse shows its new price.
    frmBuildProductDept &dept = cottonAtWarehouse();
    EXPECT_DOUBLE_EQ(NumVal(dept.txtSellingPriceIn->text()), NumVal(price));
    dept.tabBuildFile->setCurrentIndex(0);
    click(dept.cmdOptions[4]);
}

qint64 DailyWorkflowTest::withdraw(frmWithdrawHeader &list)
{
    pickItem = kGauze;
    bool saved = false;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        typeOneLineTransfer(w, s("wd-d1"), s("N"), s("6"), kGauze, s("10"));
        look(w, "withdrawal");
        press(w.cmdSave);
        saved = !w.isVisible();
    });
    {
        Replies replies;
        click(list.cmdOptions[0]);
        EXPECT_TRUE(saved) << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    const qint64 record =
        value(s("SELECT RecordNumber FROM tbInvWithdrawHeader WHERE TransNum = 'WD-D1'"))
            .toLongLong();
    EXPECT_GT(record, 0);
    const auto choose = [&] {
        const int row = listRow(*list.grdHeader, 3, s("WD-D1"));
        ASSERT_GT(row, 0);
        list.grdHeader->setRow(row);
    };

    // Reopened with EDIT and saved unchanged.
    const QStringList before = withdrawal(conn(), record);
    EXPECT_EQ(before.size(), 2);
    choose();
    saved = false;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        EXPECT_EQ(w.txtDocNum->text(), s("WD-D1"));
        press(w.cmdSave);
        saved = !w.isVisible();
    });
    {
        Replies replies;
        click(list.cmdOptions[1]);
        EXPECT_TRUE(saved) << replies.texts.join(QLatin1Char('|')).toStdString();
    }
    expectSameRows(before, withdrawal(conn(), record));

    // Open here; another workstation makes it twelve meanwhile: the save here is refused.
    choose();
    QStringList refused;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            TransferDocument d;
            ASSERT_TRUE(loadTransfer(*other, record, d));
            ASSERT_EQ(d.lines.size(), 1);
            d.lines[0].Quantity = 12;
            TransferSaveSettings st;
            st.EmployeeCode = s("E0001");
            st.today = Clock::now().date();
            saveTransfer(*other, d, st);
        }
        w.txtRemarks->setFocus();
        QTest::keyClicks(w.txtRemarks, s("CHANGED HERE"));
        Replies replies;
        press(w.cmdSave);
        refused = replies.texts;
        if (w.isVisible())
            click(w.cmdExit);
    });
    click(list.cmdOptions[1]);
    EXPECT_TRUE(refused.join(QLatin1Char('|'))
                    .contains(s(" was changed at another workstation since you opened it. "
                                "Reopen it and enter your changes again.")))
        << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(value(s("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r"),
                           {{s("r"), record}})
                         .toDouble(),
                     12);

    // Posted from the list: the warehouse issues the twelve.
    const double warehouse = onHand(kGauze);
    {
        Replies replies;
        replies.ask = [](const QString &text) {
            return !text.startsWith(s("Do you want to print"));
        };
        choose();
        click(list.cmdOptions[3]);
    }
    EXPECT_EQ(value(s("SELECT Status FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                    {{s("r"), record}})
                  .toString(),
              s("P"));
    EXPECT_DOUBLE_EQ(onHand(kGauze), warehouse - 12);
    return record;
}

void DailyWorkflowTest::correctWithdrawal(qint64 record)
{
    const double warehouse = onHand(kGauze);
    openModal<frmWithdrawalCorrection>("frmWithdrawalCorrection", [&](frmWithdrawalCorrection &w) {
        EXPECT_EQ(w.cboLocation->BoundText(), s("1"));
        fill(w.txtDocNum, s("WD-D1"));
        click(w.cmdSearchbyDoc);
        FlexGrid &list = *w.MSHFlexGrid1;
        ASSERT_EQ(list.TextMatrix(1, 1).trimmed(), QString::number(record));
        clickCell(list, 1, 3);
        FlexGrid &lines = *w.MSHFlexGrid2;
        ASSERT_EQ(lines.TextMatrix(1, 1).trimmed(), kGauze);
        EXPECT_DOUBLE_EQ(NumVal(lines.TextMatrix(1, 3)), 12);
        clickCell(lines, 1, 2);
        ASSERT_TRUE(w.cmdSave->isEnabled());
        look(w, "withdrawal-correction");
        EXPECT_TRUE(showsWhole(lines, 1, 2)) << lines.TextMatrix(1, 2).toStdString();
        Replies replies;
        click(w.cmdSave);
        EXPECT_EQ(replies.texts,
                  (QStringList{
                      s("Are sure you want process this adjustment for item code %1 ?").arg(kGauze),
                      s("Correction Entry successfully save")}));
        // Corrected once: the line is offered no more.
        EXPECT_TRUE(lines.TextMatrix(1, 1).trimmed().isEmpty());
        click(w.cmdCancel);
    });
    EXPECT_DOUBLE_EQ(onHand(kGauze), warehouse + 12);
    EXPECT_DOUBLE_EQ(value(s("SELECT Quantity FROM tbInvStockCard WHERE SummaryCode = 'WR' AND "
                             "RefNum = 'WD-D1'"))
                         .toDouble(),
                     12);

    // Three more issued and posted; the line is listed here while another workstation corrects
    // it: the correction here is refused and the stock comes back once.
    TransferDocument d;
    d.TransNum = s("WD-D2");
    d.LocationID = s("1");
    d.TargetLocationID = s("6");
    d.TransDate = Clock::now();
    TransferLine l;
    l.ItemID = kGauze;
    l.Quantity = 3;
    l.UnitCost = 12;
    d.lines << l;
    TransferSaveSettings st;
    st.EmployeeCode = s("E0001");
    st.today = Clock::now().date();
    const qint64 second = saveTransfer(conn(), d, st);
    TransferPostSettings ps;
    ps.EmployeeCode = s("E0001");
    ASSERT_EQ(postTransfer(conn(), second, ps).result, PostResult::Posted);
    const double issued = onHand(kGauze);
    QStringList refused;
    openModal<frmWithdrawalCorrection>("frmWithdrawalCorrection", [&](frmWithdrawalCorrection &w) {
        fill(w.txtDocNum, s("WD-D2"));
        click(w.cmdSearchbyDoc);
        clickCell(*w.MSHFlexGrid1, 1, 3);
        FlexGrid &lines = *w.MSHFlexGrid2;
        ASSERT_EQ(lines.TextMatrix(1, 1).trimmed(), kGauze);
        clickCell(lines, 1, 2);
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            correctWithdrawalLine(*other, second, lines.TextMatrix(1, 4).toInt(), s("E0001"),
                                  Clock::now());
        }
        Replies replies;
        click(w.cmdSave);
        refused = replies.texts;
        click(w.cmdCancel);
    });
    EXPECT_EQ(refused.size(), 2) << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(refused.value(1).endsWith(s(" was changed at another workstation since you opened "
                                            "it. Reopen it and enter your changes again.")))
        << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_DOUBLE_EQ(onHand(kGauze), issued + 3);
}

} // namespace

// A clerk's day beside the purchases: a kit defined and assembled, the coming year's plan and a
// payment request, selling prices after a cost change, a withdrawal and its correction, and the
// reports over them.
TEST_F(DailyWorkflowTest, KitsPlansPricesWithdrawalsAndReports)
{
    // A package item of kit type 9 kept at the warehouse, none in stock.
    conn().execute(s("INSERT INTO tbInvClassification (ItemClassificationID, "
                     "ItemClassificationName, Status, ClassificationType, isFixedAsset, Starter) "
                     "VALUES ('70', 'PACKAGE', 'A', 'N', 0, 0)"));
    conn().execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('9', 'DRESSING KIT', "
                     "'A')"));
    conn().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, SupplierID, Packing, "
                     "AverageCost, ListCost, ItemClassificationID, ItemStatus, KitID) VALUES "
                     "('900', 'DRESSING KIT', 'WOUND DRESSING SET', '1', 1, 0, 0, '70', 0, '9')"));
    conn().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand) VALUES "
                     "('1', '900', 0, 0)"));
    defineKit();
    assembleKits();

    auto &plans = window<frmAPPHeader>("frmAPPHeader");
    plans.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plans));
    const qint64 planned = planNextYear(plans);
    reopenPlan(plans, planned);
    plans.close();

    // Supplier 1 delivered 100 gauze pads at 2.50 on invoice INV-D1, received and posted.
    const QString rr = receivedReport();
    auto &requests = window<frmReqPaymentHeader>("frmReqPaymentHeader");
    requests.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&requests));
    const qint64 requested = requestPayment(requests, rr);
    reopenRequest(requests, requested);
    requests.close();

    // The cotton balls are held at the 83.50 of the demo's stock: nothing posted here moved
    // them. The warehouse typed its own in-patient price; the price update brings it back to
    // its 20% mark-up on that cost, 83.50 x 1.20 = 100.20 to the centavo.
    keepHeldCost(83.5);
    typeWarehousePrice(s("95"));
    updatePrices(s("83.50"), s("95.00"), s("100.20"));

    // Gauze pads issued to the nursing station, and the issue corrected.
    {
        frmWithdrawHeader transfers;
        transfers.show();
        transfers.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&transfers));
        const qint64 issued = withdraw(transfers);
        correctWithdrawal(issued);
    }
}
