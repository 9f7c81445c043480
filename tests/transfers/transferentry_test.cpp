#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/session.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "stock/card/stockledger.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"
#include "transfers/frmissuancelist.h"
#include "transfers/frmprocessrequest.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawheader.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferentry.h"
#include "transfers/transferposting.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>

using Transfers::FormatNumber4;
using Transfers::transferUnitCost;
using Transfers::UnitCostRule;
using Transfers::WrapText;

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The demo database: the warehouse ("1") holds items 3 (150 on hand, list cost 95, average
// 92.50) and 4 (230); the OPD pharmacy ("3") is a dispensing area.
class TransferEntryTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        workstation().DefaultLocation = s("1");
        session().ZevororozTypeRights = s("A");
        session().LoginDate = QDateTime::currentDateTime();
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        LoggedInTest::TearDown();
    }
    void setSwitch(int key, bool on)
    {
        conn().execute(s("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{s("k"), QString::number(key)}});
        conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{s("k"), QString::number(key)}, {s("v"), on ? s("1") : s("0")}});
        hospital().InvSwitches.load(conn());
    }
    // Shows the window and waits until it has the keyboard.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static void enter(QWidget *w)
    {
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void typeInto(const char *text) { QTest::keyClicks(focused(), s(text)); }
    // Presses Enter until the focus reaches `target` (at most ten presses).
    static void enterUntil(QWidget *target)
    {
        for (int i = 0; i < 10 && focused() != target; ++i)
            enter(focused());
        ASSERT_EQ(focused(), target);
    }
    // A new transfer from the warehouse to the OPD pharmacy, header chosen and checked.
    static void chooseLocations(frmTransferInOut &w, const char *target = "3")
    {
        w.cboLocation->setBoundText(s("1"));
        w.cboTargetLocation->setBoundText(s(target));
        ASSERT_TRUE(w.cboLocation_Validate());
        ASSERT_TRUE(w.cboTargetLocation_Validate());
    }
    static void fillLine(frmTransferInOut &w, const char *code, const char *qty,
                         const char *cost = "95.0000", const char *onHand = "150")
    {
        w.txtProdCode->setText(s(code));
        w.txtProdName->setText(s("ITEM ") + s(code));
        w.txtWithdraw->setText(s(qty));
        w.txtUnitCost->setText(s(cost));
        w.txtOnhand->setText(s(onHand));
        w.txtTotalCost->setText(s("1"));
    }
    qint64 count(const char *sql) { return conn().scalar(s(sql)).toLongLong(); }
    double onHand(const char *item, const char *loc)
    {
        return conn()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                    {{s("i"), s(item)}, {s("l"), s(loc)}}, -1.0)
            .toDouble();
    }
    // The stock card rows of a document: location, item, code, quantity, other location.
    QStringList card(const QString &refNum)
    {
        QStringList out;
        for (Recordset rs = conn().query(s("SELECT * FROM tbInvStockCard WHERE RefNum = :n "
                                           "ORDER BY StockCardID"),
                                         {{s("n"), refNum}});
             !rs.isEOF(); rs.MoveNext())
            out << QStringList{rs.text(s("LocationID")), rs.text(s("ItemID")),
                               rs.text(s("SummaryCode")), QString::number(rs.number(s("Quantity"))),
                               rs.text(s("TargetLocationID"))}
                       .join(QLatin1Char(' '));
        return out;
    }
    void addRequest(const char *number, bool isReturn = false)
    {
        for (const auto &[item, qty] : {std::pair{"3", 6.0}, {"4", 2.0}})
            conn().execute(
                s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID, LocationID, "
                  "TargetLocationID, TransDate, Quantity, UnitCost, ForRetail, RequestedBy, "
                  "isReturn, Verifiedby, Remarks) VALUES (:n, :i, '1', '3', :d, :q, 90, 'Y', "
                  "'CLERK', :r, 'SUPER', 'FOR THE WEEKEND')"),
                {{s("n"), s(number)},
                 {s("i"), s(item)},
                 {s("d"), QDateTime::currentDateTime()},
                 {s("q"), qty},
                 {s("r"), isReturn ? 1 : 0}});
    }
    qint64 savedTransfer(const char *number, const char *target,
                         std::initializer_list<std::pair<const char *, double>> lines, bool post)
    {
        TransferDocument d;
        d.TransNum = s(number);
        d.LocationID = s("1");
        d.TargetLocationID = s(target);
        d.TransDate = session().LoginDate;
        for (const auto &[item, qty] : lines) {
            TransferLine l;
            l.ItemID = s(item);
            l.Quantity = qty;
            l.UnitCost = 10;
            d.lines << l;
        }
        TransferSaveSettings settings;
        settings.EmployeeCode = s("ADMIN");
        const qint64 record = saveTransfer(conn(), d, settings);
        if (post) {
            TransferPostSettings p;
            p.EmployeeCode = s("ADMIN");
            EXPECT_EQ(postTransfer(conn(), record, p).result, PostResult::Posted);
        }
        return record;
    }
};

// A whole transfer by the keyboard: NEW in the list, the number, the locations and two lines
// typed with Enter between the fields, saved, then posted from the list; both stock cards move.
TEST_F(TransferEntryTest, KeyboardTransferIsSavedAndPosted)
{
    // No conversions, as the database holds the setting.
    conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 0"));
    const double warehouse3 = onHand("3", "1");
    const double warehouse4 = onHand("4", "1");
    frmWithdrawHeader list;
    activate(list);
    int entries = 0;
    ModalRunner::setHandler([&](QDialog &dialog) {
        EXPECT_EQ(dialog.objectName(), s("frmTransferInOut"));
        auto &w = static_cast<frmTransferInOut &>(dialog);
        ++entries;
        activate(w);
        EXPECT_EQ(focused(), w.txtDocNum);
        typeInto("t-100");
        enter(w.txtDocNum);
        EXPECT_EQ(focused(), w.cboLocation);
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        enter(w.cboLocation);
        EXPECT_EQ(focused(), w.cboTargetLocation);
        typeInto("O");
        enter(w.cboTargetLocation);
        EXPECT_EQ(w.cboTargetLocation->Tag, s("3"));
        EXPECT_EQ(focused(), w.txtProdCode);
        for (const auto &[code, qty] : {std::pair{"3", "5"}, {"4", "12"}}) {
            typeInto(code);
            enter(w.txtProdCode);
            EXPECT_EQ(focused(), w.txtWithdraw);
            typeInto(qty);
            enterUntil(w.cmdOK);
            enter(w.cmdOK);
            EXPECT_EQ(focused(), w.txtProdCode);
        }
        EXPECT_EQ(w.grdDetails->Rows(), 4);
        // 5 x 95.0000 + 12 x 68.0000 at the OPD pharmacy's 25% mark-up, switch 126 off and no
        // conversions: the average cost.
        EXPECT_EQ(w.grdDetails->TextMatrix(1, 3), s("92.5000"));
        EXPECT_EQ(w.txtTotalCounter->text(), FormatNumber4(5 * 92.5 + 12 * 66.75));
        EXPECT_EQ(w.txtLineCounter->text(), s(" 3/ 3"));
        w.cmdSave->setFocus();
        enter(w.cmdSave);
        EXPECT_FALSE(w.isVisible());
        return dialog.result();
    });
    {
        ScriptedMessages none;
        list.cmdOptions[0]->click();
    }
    ASSERT_EQ(entries, 1);
    ASSERT_EQ(list.grdHeader->Rows(), 2);
    EXPECT_EQ(list.grdHeader->TextMatrix(1, 3).trimmed(), s("T-100"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawDetails"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks = 'Edited Withdrawal "
                    "Posting. Doc# : T-100'"),
              1);
    // A double click on the listed transfer, or Enter in the list, opens it for editing.
    QList<qint64> editing;
    ModalRunner::setHandler([&](QDialog &dialog) {
        editing << qint64(dialog.property("RecordNumber").toDouble());
        return int(QDialog::Rejected);
    });
    {
        ScriptedMessages none;
        Q_EMIT list.grdHeader->DblClick();
        list.grdHeader->view()->setFocus();
        enter(list.grdHeader->view());
    }
    const qint64 saved =
        count("SELECT RecordNumber FROM tbInvWithdrawHeader WHERE TransNum = 'T-100'");
    EXPECT_EQ(editing, (QList<qint64>{saved, saved}));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Question, s("Do you want to print MRIS?"), Msg::programTitle(),
                    MsgAnswer::No);
        list.cmdOptions[3]->click();
    }
    EXPECT_EQ(card(s("T-100")),
              (QStringList{"1 3 WD 5 3", "1 4 WD 12 3", "3 3 RT 5 1", "3 4 RT 12 1"}));
    EXPECT_DOUBLE_EQ(onHand("3", "1"), warehouse3 - 5);
    EXPECT_DOUBLE_EQ(onHand("4", "1"), warehouse4 - 12);
    EXPECT_DOUBLE_EQ(onHand("3", "3"), 5);
    EXPECT_EQ(list.grdHeader->Rows(), 1);
}

// A line's total is made of its quantity and cost as the boxes hold them at OK, whichever was
// typed last and whether or not its box was left: OK by its key leaves no box.
TEST_F(TransferEntryTest, ALineStoresTheTotalOfItsBoxesAtOK)
{
    frmTransferInOut w;
    w.show();
    chooseLocations(w);
    // The total box still shows what an earlier figure made.
    fillLine(w, "3", "2", "95.0000");
    w.cmdOK_Click();
    EXPECT_DOUBLE_EQ(CellValue::number(*w.grdDetails, 1, frmTransferInOut::colTotalCost), 190);
}

// The line checks refuse in their order, each with its own words, and leave the grid alone.
TEST_F(TransferEntryTest, LineChecksRefuseWithTheirMessages)
{
    savedTransfer("OPEN-1", "2", {{"4", 200}}, false);
    frmTransferInOut w;
    w.show();
    chooseLocations(w);
    fillLine(w, "3", "1");
    w.cmdOK_Click();
    ASSERT_EQ(w.grdDetails->Rows(), 3);

    struct Case {
        const char *name;
        std::function<void()> prepare;
        const char *message;
    };
    const Case cases[] = {
        {"target and quantity empty",
         [&] {
             fillLine(w, "4", "");
             w.cboTargetLocation->setCurrentIndex(-1);
         },
         "Empty Input(Target Location, Quantity): Please enter a value before pressing 'OK'"},
        {"code empty", [&] { fillLine(w, "", "2"); },
         "Empty Input(Product Code/ItemID,): Please enter a value before pressing 'OK'"},
        {"below one", [&] { fillLine(w, "4", "0.5"); },
         "Quantity for transfer must be greater than '0' and less than or equal to current "
         "stock."},
        {"held by an open transfer", [&] { fillLine(w, "4", "31", "68.0000", "230"); },
         "Insufficient stock\nCurrent Stock: 230\nQuantity Available For Transfer:30\nQuantity "
         "Pending For Transfer: 200\n"},
        {"already on the transfer", [&] { fillLine(w, "3", "2"); }, "Item already exists."},
        {"fraction", [&] { fillLine(w, "4", "2.5", "68.0000", "230"); }, "Invalid quantity."},
        {"no unit cost", [&] { fillLine(w, "4", "2", "0", "230"); }, "Unit Cost is required."},
        {"above the current stock", [&] { fillLine(w, "4", "20", "68.0000", "10"); },
         "Quantity must be lesser than or equal to the current stock. Please check the "
         "quantity."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.cboTargetLocation->setBoundText(s("3"));
        w.grdDetails->setRow(w.grdDetails->Rows() - 1);
        c.prepare();
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s(c.message), s("Zevororoz"));
        w.cmdOK_Click();
        EXPECT_EQ(w.grdDetails->Rows(), 3);
        EXPECT_EQ(w.grdDetails->TextMatrix(2, 0), QString());
    }
    // Editing the line of item 3 keeps its own code.
    w.grdDetails->setRow(1);
    EXPECT_EQ(w.txtProdCode->text(), s("3"));
    w.txtWithdraw->setText(s("7"));
    {
        ScriptedMessages none;
        w.cmdOK_Click();
    }
    EXPECT_EQ(w.grdDetails->TextMatrix(1, 2), s("7"));
    EXPECT_EQ(w.grdDetails->Rows(), 3);
}

// A saved transfer opens with its header and lines, keeps its own (empty) posting date, and is
// saved again over itself; a request opens with its lines and is marked when saved.
TEST_F(TransferEntryTest, SavedTransferAndRequestLoad)
{
    const qint64 record = savedTransfer("W-9", "3", {{"3", 2}, {"4", 3}, {"5", 1}}, false);
    {
        frmTransferInOut w;
        w.RecordNumber = double(record);
        w.show();
        EXPECT_EQ(w.grdDetails->Rows(), 5);
        EXPECT_EQ(w.txtProdCode->text(), s("3"));
        EXPECT_EQ(w.txtWithdraw->text(), s("2"));
        EXPECT_EQ(w.txtLineCounter->text(), s(" 1/ 4"));
        EXPECT_EQ(w.txtDocNum->text(), s("W-9"));
        EXPECT_EQ(w.cboTargetLocation->Tag, s("3"));
        EXPECT_FALSE(w.cboLocation->isEnabled());
        EXPECT_FALSE(w.chkPostingDate->isChecked());
        EXPECT_EQ(w.txtTotalCounter->text(), s("60.0000"));
        // Drop the second line and save.
        w.grdDetails->setRow(2);
        w.cmdDelete_Click();
        ScriptedMessages none;
        w.cmdSave_Click();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawHeader"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawDetails"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawHeader WHERE PostingDate IS NULL"), 1);

    addRequest("IR-1");
    frmTransferInOut w;
    w.RequestNumber = s("IR-1");
    w.show();
    EXPECT_EQ(w.grdDetails->Rows(), 4);
    EXPECT_EQ(w.grdDetails->TextMatrix(2, 0), s("4"));
    EXPECT_EQ(w.grdDetails->TextMatrix(2, 2), s("2"));
    EXPECT_EQ(w.txtIRNUM->text(), s("IR-1"));
    EXPECT_EQ(w.txtDocNum->text(), s("NEW"));
    EXPECT_EQ(w.cboLocation->Tag, s("1"));
    EXPECT_EQ(w.cboTargetLocation->Tag, s("3"));
    EXPECT_FALSE(w.cboTargetLocation->isEnabled());
    EXPECT_FALSE(w.cmdReplenishAll->isVisible());
    {
        ScriptedMessages none;
        w.cmdSave_Click();
    }
    const qint64 saved = qint64(w.RecordNumber);
    EXPECT_GT(saved, record);
    EXPECT_EQ(conn()
                  .scalar(s("SELECT RequestNumber FROM tbInvWithdrawHeader WHERE RecordNumber = "
                            ":r"),
                          {{s("r"), saved}})
                  .toString(),
              s("IR-1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status = 'P'"), 2);
}

// The request picker hands over the picked number only: closing it opens nothing, PROCESS
// opens the entry window on that request.
TEST_F(TransferEntryTest, RequestPickerHandsOverOnlyAProcessedPick)
{
    setSwitch(90, true);
    setSwitch(91, true);
    addRequest("IR-5");
    addRequest("RT-8", true);
    frmWithdrawHeader list;
    {
        ScriptedMessages none;
        list.show();
    }
    EXPECT_TRUE(list.cmdZevororozRequest->isVisibleTo(&list));
    EXPECT_EQ(list.cmdZevororozRequest->text(), s("Zevororoz Request"));
    EXPECT_TRUE(list.tmrZevororozRequest->isActive());
    EXPECT_TRUE(list.cmdZevororozReturn->isVisibleTo(&list));
    EXPECT_TRUE(list.tmrZevororozReturn->isActive());

    QStringList shown;
    QString opened;
    bool process = false;
    ModalRunner::setHandler([&](QDialog &dialog) {
        shown << dialog.objectName();
        if (auto *picker = qobject_cast<frmProcessRequest *>(&dialog)) {
            EXPECT_EQ(picker->grdListing->TextMatrix(1, 0).trimmed(),
                      picker->windowTitle() == s("Zevororoz Return") ? s("RT-8") : s("IR-5"));
            EXPECT_EQ(picker->grdDetails->TextMatrix(1, 1).trimmed(), s("3"));
            (process ? picker->cmdProcess : picker->cmdCancel)->click();
            return dialog.result();
        }
        opened = dialog.property("RequestNumber").toString();
        return int(QDialog::Rejected);
    });
    list.cmdZevororozRequest_Click();
    EXPECT_EQ(shown, QStringList{s("frmProcessRequest")});
    process = true;
    list.cmdZevororozReturn_Click();
    EXPECT_EQ(shown,
              (QStringList{s("frmProcessRequest"), s("frmProcessRequest"), s("frmTransferInOut")}));
    EXPECT_EQ(opened, s("RT-8"));

    // Once nothing is pending the return button rests in the request button's colour.
    conn().execute(s("UPDATE tbInvWithdrawRequest SET Status = 'P'"));
    list.tmrZevororozReturnCheck_Timer();
    list.tmrZevororozRequestCheck_Timer();
    EXPECT_FALSE(list.tmrZevororozReturn->isActive());
    EXPECT_EQ(list.returnButtonColor(), 0xFFC0C0);
    EXPECT_FALSE(list.tmrZevororozRequest->isActive());
    EXPECT_TRUE(list.cmdZevororozRequest->isVisibleTo(&list));
}

// The picker shows the lines of a listed request only: once a search lists nothing, no lines
// are left to be taken for a request no longer offered, and reloading adds no rows.
TEST_F(TransferEntryTest, PickerShowsOnlyTheLinesOfAListedRequest)
{
    addRequest("IR-5");
    frmProcessRequest picker;
    picker.Form_Load();
    const auto lines = [&picker] {
        QStringList out;
        for (int r = 1; r < picker.grdDetails->Rows(); ++r)
            out << picker.grdDetails->TextMatrix(r, 1).trimmed();
        return out;
    };
    EXPECT_EQ(picker.grdListing->TextMatrix(1, 0).trimmed(), s("IR-5"));
    const QStringList shown{s("3"), s("4"), QString()};
    EXPECT_EQ(lines(), shown);
    picker.txtSearch->setText(s("IR-"));
    picker.txtSearch->setText(QString());
    EXPECT_EQ(lines(), shown);

    picker.txtSearch->setText(s("XX"));
    picker.txtSearch->setText(s("XY"));
    EXPECT_FALSE(picker.grdListing->isEnabled());
    EXPECT_EQ(lines(), QStringList{QString()});
    EXPECT_EQ(picker.grdDetails->TextMatrix(0, 1), s("Product Code"));
    picker.cmdProcess->click();
    EXPECT_TRUE(picker.DocumentNumber.isEmpty());
}

// The issuance picker lists the posted transfers of the source; the lines shown and the
// record handed over are those of the listed transfer even when two share a number; Close
// hands over nothing and leaves the window as it was; a pick starts a correction entry.
TEST_F(TransferEntryTest, IssuancePickerHandsOverTheListedTransfer)
{
    const qint64 first = savedTransfer("W-5", "3", {{"3", 4}}, true);
    const qint64 second = savedTransfer("W-5", "3", {{"4", 6}, {"5", 1}}, true);
    frmTransferInOut w;
    w.show();
    bool select = false;
    qint64 handedOver = -1;
    ModalRunner::setHandler([&](QDialog &dialog) {
        auto &picker = static_cast<frmIssuanceList &>(dialog);
        dialog.show();
        EXPECT_EQ(picker.flexMSHInvoice->Rows(), 3);
        EXPECT_EQ(qint64(picker.flexMSHInvoice->TextMatrix(1, 5).toDouble()), second);
        EXPECT_EQ(picker.flexInvDetails->Rows(), 3);
        EXPECT_EQ(picker.flexInvDetails->TextMatrix(1, 3).trimmed(), s("4"));
        picker.flexMSHInvoice->setRow(2);
        EXPECT_EQ(picker.flexInvDetails->Rows(), 2);
        EXPECT_EQ(picker.flexInvDetails->TextMatrix(1, 3).trimmed(), s("3"));
        if (select)
            picker.cmdSelect->click();
        else
            picker.cmdCancel->click();
        handedOver = qint64(picker.RecordNumber);
        return dialog.result();
    });
    {
        ScriptedMessages none;
        w.cmdDoc_Click();
    }
    EXPECT_EQ(handedOver, 0);
    EXPECT_FALSE(w.IsCorrectionEntry);
    EXPECT_TRUE(w.txtDocNum->text().isEmpty());
    EXPECT_TRUE(w.cmdDoc->isEnabled());

    select = true;
    {
        ScriptedMessages none;
        w.cmdDoc_Click();
    }
    EXPECT_EQ(handedOver, first);
    EXPECT_TRUE(w.IsCorrectionEntry);
    EXPECT_EQ(w.txtDocNum->text(), s("W-5"));
    EXPECT_EQ(w.cboTargetLocation->Tag, s("3"));
    EXPECT_TRUE(w.windowTitle().endsWith(s(" ( Correction Entry )")));
    EXPECT_EQ(w.Label1[30]->text(), s("Transferred"));
}

// The header's checks: a target equal to the source, the number of an open transfer (entry
// stops until it is changed), the number of a posted one (its header taken on Yes), and a
// transaction date more than 30 days back.
TEST_F(TransferEntryTest, HeaderChecks)
{
    savedTransfer("OPEN-1", "2", {{"4", 1}}, false);
    savedTransfer("W-5", "2", {{"3", 4}}, true);
    frmTransferInOut w;
    w.show();
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Critical, s("Invalid Target Location..."), Msg::programTitle());
        w.cboTargetLocation->setBoundText(s("1"));
        EXPECT_FALSE(w.cboTargetLocation_Validate());
        EXPECT_FALSE(w.TargetSupplyPrice);
    }
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("Document number is still a pending record.  Please use the Edit button "
                      "in Stock Transfer Entry."),
                    s("MESSAGE'"));
        w.txtDocNum->setText(s("OPEN-1"));
        w.txtDocNum_Validate();
        EXPECT_FALSE(w.cmdSave->isEnabled());
        EXPECT_FALSE(w.fraItem->isEnabled());
    }
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question,
                    s("Document # W-5 is already been used, dated ") +
                        Regional::dateText(session().LoginDate.date()) +
                        s(".\nDo you wish to continue?"),
                    s("Message"), MsgAnswer::Yes);
        w.txtDocNum->setText(s("W-5"));
        EXPECT_TRUE(w.txtDocNum_Validate());
        EXPECT_TRUE(w.cmdSave->isEnabled());
        EXPECT_EQ(w.cboTargetLocation->Tag, s("2"));
    }
    w.dtpTransDate->setDate(QDate::currentDate().addDays(-30));
    {
        ScriptedMessages none;
        w.dtpTransDate_Validate();
    }
    EXPECT_TRUE(w.cmdSave->isEnabled());
    w.dtpTransDate->setDate(QDate::currentDate().addDays(-31));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("Transaction can not be processed!\n30 Days Processing is already over."),
                    s("MESSAGE"));
        w.dtpTransDate_Validate();
    }
    EXPECT_FALSE(w.cmdSave->isEnabled());
}

// "NEW" numbers a transfer at its posting; other open transfers carry it too (those made from
// requests, and those of other workstations), so it is no pending number. Typed, it leaves the
// entry open, whether the locations are then chosen source first or target first, and chosen
// again.
TEST_F(TransferEntryTest, NumberGivenAtPostingLeavesTheEntryOpenHoweverTheLocationsAreChosen)
{
    savedTransfer("NEW", "4", {{"4", 1}}, false);
    for (const bool sourceFirst : {true, false}) {
        SCOPED_TRACE(sourceFirst ? "source first" : "target first");
        frmTransferInOut w;
        activate(w);
        ScriptedMessages none;
        typeInto("New");
        enter(w.txtDocNum);
        const auto choose = [](DataCombo *box, const char *code) {
            box->setFocus();
            QCoreApplication::processEvents();
            box->setBoundText(s(code));
        };
        for (int round = 0; round < 2; ++round) {
            if (sourceFirst) {
                choose(w.cboLocation, "2");
                choose(w.cboTargetLocation, "3");
            } else {
                choose(w.cboTargetLocation, "3");
                choose(w.cboLocation, "2");
            }
        }
        enterUntil(w.txtProdCode);
        EXPECT_EQ(w.cboLocation->Tag, s("2"));
        EXPECT_EQ(w.cboTargetLocation->Tag, s("3"));
        EXPECT_EQ(w.lblMarkup->text(), s("25"));
        for (QWidget *entry :
             std::initializer_list<QWidget *>{w.txtProdCode, w.txtWithdraw, w.cmdAdd, w.cmdSave})
            EXPECT_TRUE(entry->isEnabled()) << entry->objectName().toStdString();
    }
}

// A pending number closes the entry until the number changes; an issued document picked for a
// correction entry changes it, in a box that is then closed: the entry opens again.
TEST_F(TransferEntryTest, CorrectionEntryPickedAfterAPendingNumberOpensTheEntry)
{
    savedTransfer("OPEN-1", "2", {{"4", 1}}, false);
    savedTransfer("W-5", "3", {{"3", 4}}, true);
    ModalRunner::setHandler([&](QDialog &dialog) {
        dialog.show();
        static_cast<frmIssuanceList &>(dialog).cmdSelect->click();
        return dialog.result();
    });
    frmTransferInOut w;
    w.show();
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information,
                s("Document number is still a pending record.  Please use the Edit button in "
                  "Stock Transfer Entry."),
                s("MESSAGE'"));
    w.txtDocNum->setText(s("OPEN-1"));
    w.txtDocNum_Validate();
    ASSERT_FALSE(w.fraItem->isEnabled());
    w.cmdDoc_Click();
    ASSERT_TRUE(w.IsCorrectionEntry);
    EXPECT_FALSE(w.txtDocNum->isEnabled());
    EXPECT_TRUE(w.fraItem->isEnabled());
    EXPECT_TRUE(w.frmAddDelete->isEnabled());
    EXPECT_TRUE(w.cmdSave->isEnabled());
}

// A correction entry takes its lines from the issued document: a quantity above the issued one
// is refused, the line is saved negated, and the saved entry opens and saves again as it was.
TEST_F(TransferEntryTest, CorrectionEntryTakesLinesFromTheIssuedDocument)
{
    savedTransfer("W-5", "3", {{"3", 4}, {"4", 6}}, true);
    ModalRunner::setHandler([&](QDialog &dialog) {
        auto &picker = static_cast<frmIssuanceList &>(dialog);
        dialog.show();
        EXPECT_EQ(picker.fraInvoice->isEnabled(), picker.Docnum.isEmpty());
        picker.cmdSelect->click();
        return dialog.result();
    });
    qint64 record = 0;
    {
        frmTransferInOut w;
        w.show();
        ScriptedMessages msgs;
        w.cmdDoc_Click();
        ASSERT_TRUE(w.IsCorrectionEntry);
        w.cmdCode->click();
        EXPECT_EQ(w.txtProdCode->text(), s("3"));
        EXPECT_EQ(w.lblStockQty->text(), s("4"));
        EXPECT_TRUE(w.optConsumed[1]->isChecked());
        w.txtWithdraw->setText(s("5"));
        msgs.expect(MsgIcon::Information, s("Correction exceeds issued quantity."), s("Zevororoz"));
        w.cmdOK_Click();
        EXPECT_EQ(w.grdDetails->Rows(), 2);
        w.txtWithdraw->setText(s("4"));
        w.cmdOK_Click();
        ASSERT_EQ(w.grdDetails->Rows(), 3);
        w.cmdSave_Click();
        record = qint64(w.RecordNumber);
    }
    const auto stored = [&] {
        return conn()
            .scalar(s("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r"),
                    {{s("r"), record}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(stored(), -4);
    frmTransferInOut w;
    w.RecordNumber = double(record);
    w.show();
    EXPECT_TRUE(w.windowTitle().endsWith(s(" ( CORRECTION ENTRY )")));
    EXPECT_EQ(w.grdDetails->TextMatrix(1, 2), s("4"));
    {
        ScriptedMessages none;
        w.cmdSave_Click();
    }
    EXPECT_DOUBLE_EQ(stored(), -4);
}

// A correction entry brings stock back from the target into the source: the source's own stock
// (6 here) does not limit it, what was issued (15) and what the target still holds (7) do.
TEST_F(TransferEntryTest, CorrectionEntryIsHeldToTheTargetsStockNotTheSources)
{
    savedTransfer("W-5", "3", {{"3", 15}}, true);
    const auto takeOut = [this](const char *location, double qty) {
        StockLedger::Movement m;
        m.LocationID = s(location);
        m.ItemID = s("3");
        m.TransDate = StockLedger::serverMoment(conn());
        m.RefNum = s("USED");
        m.Quantity = qty;
        m.UserID = s("ADMIN");
        StockLedger::postTransferOut(conn(), m);
    };
    takeOut("1", onHand("3", "1") - 6);
    takeOut("3", 8);
    ModalRunner::setHandler([&](QDialog &dialog) {
        dialog.show();
        static_cast<frmIssuanceList &>(dialog).cmdSelect->click();
        return dialog.result();
    });
    frmTransferInOut w;
    w.show();
    ScriptedMessages msgs;
    w.cmdDoc_Click();
    ASSERT_TRUE(w.IsCorrectionEntry);
    w.cmdCode->click();
    ASSERT_EQ(w.lblStockQty->text(), s("15"));
    w.txtWithdraw->setText(s("10"));
    msgs.expect(MsgIcon::Information, s("Correction exceeds the stock on hand at OPD PHARMACY."),
                s("Zevororoz"));
    w.cmdOK_Click();
    EXPECT_EQ(w.grdDetails->Rows(), 2);
    w.txtWithdraw->setText(s("7"));
    w.cmdOK_Click();
    ASSERT_EQ(w.grdDetails->Rows(), 3);
    w.cmdSave_Click();
    EXPECT_DOUBLE_EQ(conn()
                         .scalar(s("SELECT Quantity FROM tbInvWithdrawDetails WHERE "
                                   "RecordNumber = :r"),
                                 {{s("r"), qint64(w.RecordNumber)}})
                         .toDouble(),
                     -7);
}

// Hostile input: apostrophes and letters outside ASCII typed, a 10,000-character number and
// remarks, negative and huge quantities, a malformed expiry date. Each is refused with a clear
// message or stored exactly as given; nothing else is written.
TEST_F(TransferEntryTest, HostileInputIsRefusedOrStoredExactly)
{
    frmTransferInOut w;
    activate(w);
    chooseLocations(w);
    w.txtDocNum->setFocus();
    QTest::keyClicks(w.txtDocNum, s("o'brien-"));
    // Letters beyond ASCII arrive as text of their own key events.
    QKeyEvent enye(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("ñ"));
    QApplication::sendEvent(w.txtDocNum, &enye);
    EXPECT_EQ(w.txtDocNum->text(), QString::fromUtf8("OBRIEN-Ñ"));

    struct Case {
        const char *name;
        const char *quantity;
        const char *message;
    };
    const Case cases[] = {
        {"negative", "-5",
         "Quantity for transfer must be greater than '0' and less than or equal to current "
         "stock."},
        {"huge", "999999999999999999999",
         "Insufficient stock\nCurrent Stock: 150\nQuantity Available For Transfer:150\nQuantity "
         "Pending For Transfer: 0\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fillLine(w, "3", c.quantity);
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s(c.message), s("Zevororoz"));
        w.cmdOK_Click();
        EXPECT_EQ(w.grdDetails->Rows(), 2);
    }
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Invalid Quantity."), s("Zevororoz"));
        w.txtWithdraw->setText(s("12abc"));
        EXPECT_FALSE(w.txtWithdraw_Validate());
    }

    // Letters and out-of-range parts typed into the expiry date leave a valid date.
    w.dtExpDate->setFocus();
    QTest::keyClicks(w.dtExpDate, s("99/99/abcd"));
    EXPECT_TRUE(w.dtExpDate->Value().isValid());

    const QString longText = QString(9990, QLatin1Char('X')) + QString::fromUtf8("O'B ñ漢字");
    fillLine(w, "3", "2");
    w.txtLotNumber->setText(longText);
    w.txtItemRemarks->setText(longText);
    w.txtDocNum->setText(longText);
    {
        ScriptedMessages none;
        w.cmdOK_Click();
        w.cmdSave_Click();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawHeader"), 1);
    const Recordset line = conn().query(s("SELECT D.LotNumber, D.ItemRemarks, D.Quantity, "
                                          "H.TransNum FROM tbInvWithdrawDetails D JOIN "
                                          "tbInvWithdrawHeader H ON H.RecordNumber = "
                                          "D.RecordNumber"));
    ASSERT_EQ(line.RecordCount(), 1);
    EXPECT_EQ(line.text(s("TransNum")), longText);
    EXPECT_EQ(line.text(s("LotNumber")), longText);
    EXPECT_EQ(line.text(s("ItemRemarks")), longText);
    EXPECT_DOUBLE_EQ(line.number(s("Quantity")), 2);
}

// Replenishment (client QWZ) adds the items the target holds below their minimum after the
// lines already entered and leaves out their items; a typed unit cost prices the line but is
// not taken for the item's average cost.
TEST_F(TransferEntryTest, ReplenishmentAppendsAndTypedCostKeepsTheAverage)
{
    hospital().ClientName = s("QWZ");
    conn().execute(s("UPDATE tbInvent SET MinStockLevel = 0 WHERE LocationID = '3'"));
    conn().execute(s("DELETE FROM tbInvent WHERE LocationID = '3' AND ItemID IN ('3', '4')"));
    conn().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                     "MinStockLevel) VALUES ('3', '3', 0, 2, 10), ('3', '4', 0, 1, 5)"));
    frmTransferInOut w;
    w.show();
    ASSERT_TRUE(w.cmdReplenishAll->isVisibleTo(&w));
    chooseLocations(w);
    fillLine(w, "4", "1", "68.0000", "230");
    w.cmdOK_Click();
    {
        ScriptedMessages none;
        w.cmdReplenishAll_Click();
    }
    ASSERT_EQ(w.grdDetails->Rows(), 4);
    EXPECT_EQ(w.grdDetails->TextMatrix(1, 0), s("4"));
    EXPECT_EQ(w.grdDetails->TextMatrix(1, 2), s("1"));
    EXPECT_EQ(w.grdDetails->TextMatrix(2, 0), s("3"));
    EXPECT_EQ(w.grdDetails->TextMatrix(2, 2), s("8"));
    EXPECT_EQ(w.grdDetails->TextMatrix(3, 0), QString());

    w.grdDetails->setRow(1);
    w.grdDetails->setRow(2);
    const QString average = w.txtAverageCost->text();
    ASSERT_FALSE(average.isEmpty());
    w.txtUnitCost->setText(s("12.5"));
    EXPECT_TRUE(w.txtUnitCost_Validate());
    EXPECT_EQ(w.txtAverageCost->text(), average);
    EXPECT_EQ(w.txtTotalCost->text(), s("100.0000"));
}

// The transfer unit cost of an item of list cost 100 and average cost 80: the first rule that
// applies.
TEST(TransferUnitCost, FirstRuleThatApplies)
{
    struct Case {
        const char *name;
        UnitCostRule rule;
        double expected;
    };
    const Case cases[] = {
        {"average cost switch", {true, true, false, true, 10}, 80},
        {"supply price target", {false, true, true, true, 10}, 192},
        {"switch 126", {false, false, true, true, 10}, 80},
        {"no conversions", {false, false, false, false, 10}, 80},
        {"mark-up", {false, false, false, true, 10}, 110},
        {"list cost", {false, false, false, true, 0}, 100},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(transferUnitCost(c.rule, 100, 80), c.expected) << c.name;
    EXPECT_EQ(FormatNumber4(1.03125), s("1.0312"));
    EXPECT_EQ(FormatNumber4(1.23456), s("1.2346"));
    EXPECT_EQ(FormatNumber4(-3), s("-3.0000"));
    EXPECT_EQ(WrapText(QString(51, QLatin1Char('A')), 50),
              QString(50, QLatin1Char('A')) + s("\r\nA"));
}

// A line with no unit cost is saved only when the user confirms it; a kit line opens with its
// kit box ticked whatever the size of the grid, and keeps its tag when saved again.
// The line's optional boxes (the kit box, the transfer into a code and its quantity) showing
// or hiding never move the buttons: OK and SAVE stay where the pointer is.
TEST_F(TransferEntryTest, TheKitBoxLeavesTheButtonsWhereTheyAre)
{
    frmTransferInOut w;
    w.resize(1366, 700);
    activate(w);
    const auto where = [&w] {
        QCoreApplication::processEvents();
        return QList<QPoint>{w.cmdOK->mapTo(&w, QPoint()), w.cmdSave->mapTo(&w, QPoint())};
    };
    const QList<QPoint> before = where();
    w.chkConvertKit->setVisible(true);
    w.chkConvertKit->setChecked(true);
    EXPECT_EQ(where(), before);
    w.chkTransfer->setVisible(true);
    w.chkTransfer->setChecked(true);
    EXPECT_TRUE(w.lblQty->isVisible());
    EXPECT_EQ(where(), before);
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(s("frmTransferInOut_kit.png")));
    w.chkConvertKit->setVisible(false);
    w.chkTransfer->setChecked(false);
    EXPECT_EQ(where(), before);
}

TEST_F(TransferEntryTest, ZeroCostAndKitLinesOnSave)
{
    conn().execute(s("UPDATE tbInvMaster SET KitID = 'K1' WHERE ItemID = '5'"));
    conn().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES "
                     "('K1', '3', 1, 0)"));
    TransferDocument d;
    d.TransNum = s("W-3");
    d.LocationID = s("1");
    d.TargetLocationID = s("3");
    d.TransDate = session().LoginDate;
    for (const auto &[item, cost, kit] : {std::tuple{"3", 0.0, false}, {"5", 12.0, true}}) {
        TransferLine l;
        l.ItemID = s(item);
        l.Quantity = 1;
        l.UnitCost = cost;
        l.isTransKit = kit;
        d.lines << l;
    }
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    const qint64 record = saveTransfer(conn(), d, settings);

    frmTransferInOut w;
    w.RecordNumber = double(record);
    w.show();
    ASSERT_EQ(w.grdDetails->Rows(), 4);
    w.grdDetails->setRow(2);
    EXPECT_TRUE(w.chkConvertKit->isVisibleTo(&w));
    EXPECT_TRUE(w.chkConvertKit->isChecked());
    w.grdDetails->setRow(1);
    EXPECT_FALSE(w.chkConvertKit->isChecked());
    const QString question =
        s("The unit cost of ") + w.grdDetails->TextMatrix(1, 1) + s(" is 0.00. Is this correct?");
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, question, s("Validation"), MsgAnswer::No)
            .expect(MsgIcon::None, s("Update the unit cost on the master file first."),
                    Msg::programTitle());
        w.cmdSave_Click();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE 'Edited%'"), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, question, s("Validation"), MsgAnswer::Yes);
        w.cmdSave_Click();
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE 'Edited%'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvWithdrawDetails WHERE isTransKit = 1 AND "
                    "ItemID = '5'"),
              1);
}

// A line carries the item's average cost in full, not as the box rounds it to four decimals,
// and a transfer in folds what the goods were worth where they left into the target's own
// average cost.
TEST_F(TransferEntryTest, LineCarriesTheItemsAverageCostInFull)
{
    conn().execute(s("UPDATE tbInvMaster SET AverageCost = 2.127273 WHERE ItemID = '3'"));
    frmTransferInOut w;
    activate(w);
    chooseLocations(w);
    w.txtDocNum->setText(s("T-AVG"));
    w.txtProdCode->setFocus();
    typeInto("3");
    enter(w.txtProdCode);
    EXPECT_EQ(w.txtAverageCost->text(), FormatNumber4(2.127273));
    typeInto("5");
    enterUntil(w.cmdOK);
    enter(w.cmdOK);
    {
        ScriptedMessages none;
        w.cmdSave_Click();
    }
    const qint64 record = count("SELECT RecordNumber FROM tbInvWithdrawHeader");
    EXPECT_DOUBLE_EQ(conn()
                         .scalar(s("SELECT AverageCost FROM tbInvWithdrawDetails WHERE "
                                   "RecordNumber = :r"),
                                 {{s("r"), record}})
                         .toDouble(),
                     2.127273);
    conn().execute(s("UPDATE tbInvent SET OnHand = 0, AverageCost = 0 WHERE LocationID = '3' "
                     "AND ItemID = '3'"));
    TransferPostSettings p;
    p.EmployeeCode = s("ADMIN");
    const double held = StockLedger::stockCost(conn(), s("3"), s("1"));
    ASSERT_EQ(postTransfer(conn(), record, p).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(conn()
                         .scalar(s("SELECT AverageCost FROM tbInvent WHERE LocationID = '3' AND "
                                   "ItemID = '3'"))
                         .toDouble(),
                     held);
}

// A line tagged to arrive as its transfer code shows what arrives, in the code's own unit: two
// boxes of 12 arrive as 4 packs of 6.
TEST_F(TransferEntryTest, TaggedLineShowsWhatArrivesInTheCodesUnit)
{
    const bool kept = hospital().IsCanConvert;
    const auto restore = qScopeGuard([kept] { hospital().IsCanConvert = kept; });
    hospital().IsCanConvert = true;
    conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
    conn().execute(s("UPDATE tbInvMaster SET Packing = 12 WHERE ItemID = '3'"));
    conn().execute(s("UPDATE tbInvMaster SET Packing = 6 WHERE ItemID = '4'"));
    conn().execute(s("UPDATE tbInvent SET TransCode = '4' WHERE LocationID = '1' AND ItemID = "
                     "'3'"));
    frmTransferInOut w;
    activate(w);
    chooseLocations(w);
    w.txtDocNum->setText(s("T-CNV"));
    w.txtProdCode->setFocus();
    typeInto("3");
    enter(w.txtProdCode);
    ASSERT_TRUE(w.chkTransfer->isVisible());
    w.chkTransfer->setChecked(true);
    w.txtWithdraw->setText(s("2"));
    EXPECT_TRUE(w.lblQty->isVisible());
    EXPECT_EQ(w.lblQty->text(), s(" Quantity:  4"));
}

// The session loaded one "Can Convert", another workstation stored the other since: an item
// entered offers its transfer code and takes its unit cost as the database's setting gives
// them: list 100.00 with the target's mark-up of 25 % where stock is kept as entered, else the
// average 80.00.
TEST_F(TransferEntryTest, AnEnteredItemFollowsCanConvertAsTheDatabaseHoldsIt)
{
    const bool kept = hospital().IsCanConvert;
    const auto restore = qScopeGuard([kept] { hospital().IsCanConvert = kept; });
    conn().execute(s("UPDATE tbInvMaster SET ListCost = 100, AverageCost = 80 WHERE ItemID = "
                     "'3'"));
    conn().execute(s("UPDATE tbInvent SET TransCode = '4' WHERE LocationID = '1' AND ItemID = "
                     "'3'"));
    const struct {
        bool stored;
        bool offered;
        const char *unitCost;
    } cases[] = {{true, true, "125.0000"}, {false, false, "80.0000"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.stored ? "ticked on elsewhere" : "unticked elsewhere");
        hospital().IsCanConvert = !k.stored;
        ASSERT_GT(conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                                 {{s("v"), k.stored ? 1 : 0}}),
                  0);
        frmTransferInOut w;
        activate(w);
        chooseLocations(w);
        ASSERT_EQ(w.lblMarkup->text(), s("25"));
        w.txtDocNum->setText(s("T-CNV"));
        w.txtProdCode->setFocus();
        typeInto("3");
        enter(w.txtProdCode);
        EXPECT_EQ(w.chkTransfer->isVisible(), k.offered);
        EXPECT_EQ(w.txtUnitCost->text(), s(k.unitCost));
    }
}

// A line above what the source now holds stops the save and is opened for correction.
TEST_F(TransferEntryTest, SaveRefusesALineAboveTheSourcesStock)
{
    const qint64 record = savedTransfer("W-4", "3", {{"4", 5}, {"3", 100}}, false);
    conn().execute(s("UPDATE tbInvent SET OnHand = 50 WHERE LocationID = '1' AND ItemID = '3'"));
    frmTransferInOut w;
    w.RecordNumber = double(record);
    w.show();
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Critical,
                    s("Quantity you entered is greater than the current onhand."),
                    s("Information"));
        w.cmdSave_Click();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.grdDetails->Row(), 2);
    EXPECT_EQ(w.txtProdCode->text(), s("3"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE 'Edited%'"), 1);
}

// Another workstation saves a transfer of the same stock while this one is open: its save
// counts that transfer as pending, refuses the line with the line's own message, opens it for
// correction and writes nothing.
TEST_F(TransferEntryTest, SaveCountsWhatAnotherWorkstationSavedMeanwhile)
{
    const qint64 record = savedTransfer("W-5", "3", {{"3", 100}}, false);
    frmTransferInOut w;
    w.RecordNumber = double(record);
    w.show();
    {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        TransferDocument theirs;
        theirs.TransNum = s("W-6");
        theirs.LocationID = s("1");
        theirs.TargetLocationID = s("3");
        TransferLine l;
        l.ItemID = s("3");
        l.Quantity = 80;
        l.UnitCost = 10;
        theirs.lines << l;
        saveTransfer(*other, theirs, TransferSaveSettings{});
    }
    const QString refusal = Transfers::insufficientStockMessage(
        hasAvailableOnHand(conn(), s("3"), s("1"), s("3"), 100, record));
    ASSERT_TRUE(refusal.contains(s("Pending For Transfer: 80")));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, refusal, s("Zevororoz"));
        w.cmdSave_Click();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtProdCode->text(), s("3"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE 'Edited%'"), 2);
}

// A check for waiting requests that fails raises no alert.
TEST_F(TransferEntryTest, FailedRequestCheckRaisesNoAlert)
{
    setSwitch(90, true);
    conn().execute(s("DROP TABLE tbInvWithdrawRequest"));
    frmWithdrawHeader list;
    {
        ScriptedMessages none;
        list.show();
    }
    EXPECT_FALSE(list.cmdZevororozRequest->isVisibleTo(&list));
    EXPECT_FALSE(list.tmrZevororozRequest->isActive());
    EXPECT_TRUE(list.tmrZevororozRequestCheck->isActive());
}

// A picked issued line that moved no quantity hands over no unit cost.
TEST_F(TransferEntryTest, IssuedLineWithoutQuantityHasNoUnitCost)
{
    savedTransfer("W-0", "3", {{"3", 0}}, true);
    frmIssuanceList picker;
    picker.LocationID = s("1");
    picker.Docnum = s("W-0");
    picker.show();
    ASSERT_EQ(picker.flexInvDetails->Rows(), 2);
    picker.cmdSelect->click();
    EXPECT_EQ(picker.ItemID, s("3"));
    EXPECT_EQ(picker.netCost, 0);
}

// A picked issued line hands over its quantity and unit cost whole, whatever the workstation's
// decimal separator the picker shows them in.
TEST_F(TransferEntryTest, IssuedLineFiguresAreHandedOverWhole)
{
    savedTransfer("W-7", "3", {{"3", 2.5}}, true);
    const QLocale previous;
    for (const char *name : {"C", "de_DE"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(s(name)));
        frmIssuanceList picker;
        picker.LocationID = s("1");
        picker.Docnum = s("W-7");
        picker.show();
        EXPECT_EQ(picker.flexInvDetails->TextMatrix(1, 2),
                  s("25.00").replace(QLatin1Char('.'), QLocale().decimalPoint()));
        picker.cmdSelect->click();
        EXPECT_EQ(picker.Quantity, 2.5);
        EXPECT_EQ(picker.netCost, 10);
    }
    QLocale::setDefault(previous);
}

// A fraction in the quantity is refused as in the requisition and the count, never rounded into
// another quantity: the typed decimal mark under either locale, and a fraction left in the box.
TEST_F(TransferEntryTest, AFractionalQuantityIsRefusedNotRounded)
{
    const QLocale previous;
    for (const char *name : {"C", "de_DE"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(s(name)));
        frmTransferInOut w;
        activate(w);
        chooseLocations(w);
        fillLine(w, "3", "");
        w.txtWithdraw->setFocus();
        {
            ScriptedMessages msgs;
            // Titled with the box it is about.
            msgs.expect(MsgIcon::Information, s("Please enter a whole number."), s("Quantity"));
            QTest::keyClicks(w.txtWithdraw, s("2") + QLocale().decimalPoint() + s("5"));
            EXPECT_EQ(w.txtWithdraw->text(), s("25"));
        }
        {
            ScriptedMessages msgs;
            msgs.expect(MsgIcon::Information, s("Please enter a whole number."), s("Zevororoz"));
            w.txtWithdraw->setText(QLocale().toString(2.5));
            EXPECT_FALSE(w.txtWithdraw_Validate());
            EXPECT_EQ(w.txtWithdraw->text(), QLocale().toString(2.5));
        }
        w.txtWithdraw->setText(s("3"));
        EXPECT_TRUE(w.txtWithdraw_Validate());
        EXPECT_EQ(w.txtWithdraw->text(), s("3"));
    }
    QLocale::setDefault(previous);
}

// The picker's Date column shows each transfer's date and time whole at the picker's size.
TEST_F(TransferEntryTest, IssuanceDatesShowWithTheirTimeWhole)
{
    savedTransfer("W-5", "3", {{"3", 4}}, true);
    conn().execute(s("UPDATE tbInvWithdrawHeader SET TransDate = :d"),
                   {{s("d"), QDateTime(QDate(2026, 12, 28), QTime(22, 58, 47))}});
    frmIssuanceList picker;
    picker.LocationID = s("1");
    picker.Docnum.clear();
    picker.TargetLocationID.clear();
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    const FlexGrid &g = *picker.flexMSHInvoice;
    ASSERT_EQ(g.Rows(), 2);
    const QString date = g.TextMatrix(1, 1);
    EXPECT_TRUE(date.contains(s("58"))) << date.toStdString();
    EXPECT_GE(g.cellRect(1, 1).width(), g.view()->fontMetrics().horizontalAdvance(date))
        << date.toStdString();
    // The destination keeps its room and the grid needs no scrolling sideways.
    EXPECT_GE(g.cellRect(1, 3).width(), g.cellRect(1, 0).width());
    EXPECT_LE(g.cellRect(1, 3).right(), g.width());
}

// Item entry without a source location says so and looks nothing up.
TEST_F(TransferEntryTest, ItemEntryNeedsASource)
{
    frmTransferInOut w;
    w.show();
    w.cboLocation->setCurrentIndex(-1);
    w.cboLocation->Tag.clear();
    w.txtProdCode->setText(s("3"));
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Information, s("Select the source location."), Msg::programTitle());
    w.cmdCode_Click();
    EXPECT_TRUE(w.txtProdName->text().isEmpty());
}

// Opened in the main window, the list fills its work area and shows each of its shown
// columns whole.
TEST_F(TransferEntryTest, ListShowsItsColumns)
{
    savedTransfer("W-1", "3", {{"3", 1}}, false);
    QMdiArea area;
    area.resize(1180, 640);
    area.show();
    WindowRegistry::setMdiArea(&area);
    auto *list = new frmWithdrawHeader;
    {
        ScriptedMessages none;
        WindowRegistry::showChild(list);
        QTest::qWait(50);
    }
    WindowRegistry::setMdiArea(nullptr);
    EXPECT_EQ(list->parentWidget()->size(), area.viewport()->size());
    ASSERT_EQ(list->grdHeader->Rows(), 2);
    for (int col : {1, 2, 3, 4, 8})
        EXPECT_TRUE(list->grdHeader->rect().contains(
            list->grdHeader->cellRect(1, col).adjusted(0, 0, -1, -1)))
            << col;
}

} // namespace
