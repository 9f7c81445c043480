// Receiving reports typed in the assembled program's receiving window, from the receiving list,
// and posted there: an order's deal received in full with and without purchase units counted
// in pieces, and receipts that come without an order (manual receiving of a type that needs
// one, an emergency purchase), under the C and a day-first locale.

#include "core/hospital.h"
#include "core/numbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "poregister/frmlistpo.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrrheader.h"
#include "support/storedrows.h"
#include "workflowfixture.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using namespace workflow;

// Paracetamol 500 mg, out of stock at the warehouse, received from supplier 1.
const QString kItem = s("1");
const QDate kExpiry(2027, 12, 31);

class ReceivingEntryTest : public WorkflowWindowTest
{
protected:
    void SetUp() override
    {
        WorkflowWindowTest::SetUp();
        // The room starts with none of the item, its card with it.
        conn().execute(s("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = :i AND LocationID = '1'"),
                       {{s("i"), kItem}});
        conn().execute(s("DELETE FROM tbInvStockCard WHERE ItemID = :i AND LocationID = '1'"),
                       {{s("i"), kItem}});
        list.ShowForm(s("PU"), QIcon());
    }
    void TearDown() override
    {
        list.close();
        WorkflowWindowTest::TearDown();
    }

    double onHand()
    {
        return value(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = '1'"),
                     {{s("i"), kItem}})
            .toDouble();
    }
    double averageCost()
    {
        return value(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), kItem}})
            .toDouble();
    }
    // An order of supplier 1 at the warehouse for `quantity` units of the item and `free` more
    // free of charge, at 5.00 a unit.
    QString order(double quantity, double free, int packing)
    {
        const QString number = s("PO-DEAL");
        conn().execute(s("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, "
                         "OrderStatus, OrderDate) VALUES (:n, '1', '1', 'U', :d)"),
                       {{s("n"), number}, {s("d"), Clock::now()}});
        conn().execute(s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, "
                         "Quantity, Free, UnitCost, WithVAT, Discount, Packing) SELECT "
                         "RecordNumber, PONumber, :i, 'U', :q, :f, 5, 'N', 0, :p FROM "
                         "tbInvPOHeader WHERE PONumber = :n"),
                       {{s("n"), number},
                        {s("i"), kItem},
                        {s("q"), quantity},
                        {s("f"), free},
                        {s("p"), packing}});
        return number;
    }
    // The purchase type, as the user picks it by its place in the list, and CONFIRM.
    static void confirm(frmPurchaseRecording &w, int purchaseType, bool manual)
    {
        w.cboTransType->setFocus();
        for (int i = 0; i < purchaseType; ++i)
            QTest::keyClick(w.cboTransType, Qt::Key_Down);
        EXPECT_EQ(w.cboTransType->BoundText(), QString::number(purchaseType));
        if (manual)
            click(w.chkManual);
        press(w.cmdConfirm);
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        type(w.txtSupplierCode, s("1"));
        if (manual) {
            w.cboTerms->setFocus();
            QTest::keyClick(w.cboTerms, Qt::Key_Down);
        }
    }
    // The quantity typed over and left by Tab.
    static void quantity(frmPurchaseRecording &w, const QString &qty)
    {
        w.txtWithdraw->setFocus();
        w.txtWithdraw->selectAll();
        QTest::keyClicks(w.txtWithdraw, qty);
        QTest::keyClick(w.txtWithdraw, Qt::Key_Tab);
    }
    // Lot and expiry (its digits typed in the workstation's order of day, month and year),
    // Update List and SAVE. The box and the line show the expiry in the workstation's form.
    static void finishLine(frmPurchaseRecording &w, const QString &qty)
    {
        type(w.txtLotNumber, s("L-22"));
        w.txtExpiration->setFocus();
        w.txtExpiration->home(false);
        const QString shown = Regional::dateText(kExpiry);
        QTest::keyClicks(w.txtExpiration, dateDigits(kExpiry));
        EXPECT_EQ(w.txtExpiration->Text(), shown);
        press(w.cmdOK);
        EXPECT_EQ(w.grdDetails->TextMatrix(1, colCode), kItem);
        EXPECT_EQ(NumVal(w.grdDetails->TextMatrix(1, colQtyReceived)), NumVal(qty));
        EXPECT_EQ(w.grdDetails->TextMatrix(1, colExpiry), shown);
        press(w.cmdSave);
    }
    // NEW on the list, `script` in the receiving window; the record number saved.
    qint64 newReport(const std::function<void(frmPurchaseRecording &)> &script)
    {
        bool saved = false;
        when<frmPurchaseRecording>([&](frmPurchaseRecording &w) {
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            script(w);
            saved = w.IsSaved;
        });
        click(list.cmdOptions[0]);
        EXPECT_TRUE(saved);
        return value(s("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
    }
    void post(qint64 record)
    {
        Replies replies;
        replies.ask = [](const QString &text) {
            return !text.startsWith(s("Do you want to print"));
        };
        const int row = rowOf(*list.grdRRList, 0, QString::number(record));
        ASSERT_GT(row, 0);
        list.grdRRList->setRow(row);
        click(list.cmdOptions[3]);
        EXPECT_EQ(receivingStatus(conn(), record), s("P"))
            << replies.texts.join(QLatin1Char('|')).toStdString();
    }

    frmRRHeader list;
};

class DealReceivedInFull : public ReceivingEntryTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

// An order of 20 with 2 free, taken into a report: its 22 units pass the quantity check with
// and without receipts stocked as entered, whatever the packing (pending counts the order's
// units, as the quantity box does), one more is refused once with the focus kept in the box,
// and the posting puts 22 on hand at what was paid (20 units) spread over the 22, folded into
// the hospital's stock of the item.
TEST_P(DealReceivedInFull, AcceptedPostedAndOneMoreRefusedOnce)
{
    const bool canConvert = GetParam();
    hospital().IsCanConvert = canConvert;
    conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                   {{s("f"), canConvert ? 1 : 0}});
    const int packing = canConvert ? 10 : 1;
    const QString po = order(20, 2, packing);
    when<frmListPO>([&](frmListPO &picker) {
        const int row = rowOf(*picker.flexMSHList, 0, po);
        ASSERT_GT(row, 0);
        click(picker.chkAll);
        picker.flexMSHList->setRow(row);
        picker.cmdOK_Click();
    });
    const qint64 record = newReport([&](frmPurchaseRecording &w) {
        confirm(w, 1, false);
        type(w.txtDocNum, s("INV-DEAL"));
        press(w.cmdPO);
        // Back from the order picker.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.grdDetails->TextMatrix(1, colCode), kItem);
        clickCell(*w.grdDetails, 1, colCode);
        EXPECT_EQ(w.txtDeal1->text(), s("20"));
        EXPECT_EQ(w.txtDeal2->text(), s("2"));
        EXPECT_DOUBLE_EQ(NumVal(w.lblQtyPending->text()), 22.0);
        {
            Replies replies;
            quantity(w, s("23"));
            EXPECT_EQ(replies.texts, QStringList{s("Quantity exceeds Quantity Pending.")});
            EXPECT_EQ(w.txtWithdraw->text(), s("0"));
            EXPECT_EQ(QApplication::focusWidget(), w.txtWithdraw);
        }
        Replies replies;
        quantity(w, s("22"));
        EXPECT_EQ(replies.texts, QStringList{});
        EXPECT_EQ(w.txtBackOrder->text(), s("0"));
        finishLine(w, s("22"));
        EXPECT_TRUE(w.IsSaved) << replies.texts.join(QLatin1Char('|')).toStdString();
    });
    // The item's average values the hospital's stock of it, every location's: the 20 paid for
    // fold into it.
    const double held =
        value(s("SELECT SUM(OnHand) FROM tbInvent WHERE ItemID = :i"), {{s("i"), kItem}})
            .toDouble();
    const double was = averageCost();
    post(record);
    EXPECT_DOUBLE_EQ(onHand(), 22);
    EXPECT_NEAR(averageCost(), held > 0 ? (held * was + 20 * 5.0) / (held + 22) : 20 * 5.0 / 22,
                1e-6);
}

INSTANTIATE_TEST_SUITE_P(CanConvert, DealReceivedInFull, ::testing::Bool());

namespace
{

// A receipt without an order line, typed in a locale.
class WithoutOrder : public ReceivingEntryTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        setLocale();
        ReceivingEntryTest::SetUp();
    }
    void TearDown() override
    {
        ReceivingEntryTest::TearDown();
        restoreLocale();
    }
};

} // namespace

// Manual receiving of a regular purchase (the code typed in the code box, left by Enter or Tab,
// or chosen through the code button's item lookup) and an emergency purchase (its code left by
// Enter): the item comes from the lookup at the location, any quantity is taken, and the
// posting puts it on hand. The window shows each date in the workstation's one form.
TEST_P(WithoutOrder, ItemTypedReceivedAndPosted)
{
    hospital().IsCanConvert = true;
    const struct {
        const char *what;
        int purchaseType;
        bool manual;
        // Empty: the code button with an empty box, the lookup choosing the item.
        QString code;
        Qt::Key leave;
    } cases[] = {
        {"manual regular purchase, Enter", 1, true, kItem, Qt::Key_Return},
        {"manual regular purchase, Tab", 1, true, kItem, Qt::Key_Tab},
        {"manual regular purchase, code button", 1, true, {}, Qt::Key_Return},
        {"emergency purchase, Enter", 2, false, kItem, Qt::Key_Return},
        {"emergency purchase, code button", 2, false, {}, Qt::Key_Return},
    };
    double expected = 0;
    int invoice = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        pickItem = kItem;
        const qint64 record = newReport([&](frmPurchaseRecording &w) {
            confirm(w, c.purchaseType, c.manual);
            // One date form: the date received as the other date boxes show their dates.
            const QDate today = w.txtTransDate->date();
            EXPECT_TRUE(w.txtTransDate->text().startsWith(Regional::shortDate(today)))
                << w.txtTransDate->text().toStdString();
            type(w.txtDocNum, s("INV-NO-%1").arg(++invoice));
            w.txtProdCode->setFocus();
            if (c.code.isEmpty()) {
                click(w.cmdCode);
            } else {
                QTest::keyClicks(w.txtProdCode, c.code);
                EXPECT_EQ(w.txtProdCode->text(), c.code);
                QTest::keyClick(w.txtProdCode, c.leave);
            }
            EXPECT_EQ(w.txtProdCode->text(), kItem);
            EXPECT_FALSE(w.txtProdName->text().isEmpty());
            Replies replies;
            quantity(w, s("5"));
            EXPECT_EQ(replies.texts, QStringList{});
            finishLine(w, s("5"));
            EXPECT_TRUE(w.IsSaved) << replies.texts.join(QLatin1Char('|')).toStdString();
        });
        post(record);
        expected += 5;
        EXPECT_DOUBLE_EQ(onHand(), expected);
    }
}

// A report whose expiry was typed in the workstation's form stores the date; reopened with EDIT,
// its line shows the expiry in that form again, and saved unchanged it stores the same rows.
TEST_P(WithoutOrder, ExpiryTypedKeptThroughEditAndSave)
{
    hospital().IsCanConvert = true;
    const qint64 record = newReport([&](frmPurchaseRecording &w) {
        confirm(w, 1, true);
        type(w.txtDocNum, s("INV-EXPIRY"));
        w.txtProdCode->setFocus();
        QTest::keyClicks(w.txtProdCode, kItem);
        QTest::keyClick(w.txtProdCode, Qt::Key_Return);
        quantity(w, s("5"));
        finishLine(w, s("5"));
        EXPECT_TRUE(w.IsSaved);
    });
    EXPECT_EQ(value(s("SELECT ExpirationDate FROM tbInvRRDetails WHERE RecordNumber = :r"),
                    {{s("r"), record}})
                  .toDate(),
              kExpiry);
    const QStringList before =
        storedDocument(conn(), s("tbInvRRHeader"), s("tbInvRRDetails"), record, s("ItemID"));
    ASSERT_EQ(before.size(), 2);
    const int row = rowOf(*list.grdRRList, 0, QString::number(record));
    ASSERT_GT(row, 0);
    list.grdRRList->setRow(row);
    click(list.cmdOptions[1]);
    auto *w =
        qobject_cast<frmPurchaseRecording *>(WindowRegistry::existing(s("frmPurchaseRecording")));
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->grdDetails->TextMatrix(1, colExpiry), Regional::dateText(kExpiry));
    press(w->cmdSave);
    EXPECT_TRUE(w->IsSaved);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectSameRows(before, storedDocument(conn(), s("tbInvRRHeader"), s("tbInvRRDetails"), record,
                                          s("ItemID")));
}

// An emergency purchase whose quantity and list cost are typed with a fraction, as the
// workstation writes one: the report stores and posts 12.5 at 2.75, neither scaled nor cut.
TEST_P(WithoutOrder, FractionsTypedAsTheWorkstationWritesThemAreStored)
{
    hospital().IsCanConvert = true;
    const QString point = QLocale().decimalPoint();
    const QString qty = s("12") + point + s("5");
    const qint64 record = newReport([&](frmPurchaseRecording &w) {
        confirm(w, 2, false);
        type(w.txtDocNum, s("INV-FRACTION"));
        w.txtProdCode->setFocus();
        QTest::keyClicks(w.txtProdCode, kItem);
        QTest::keyClick(w.txtProdCode, Qt::Key_Return);
        Replies replies;
        quantity(w, qty);
        w.txtUnitCost->setFocus();
        w.txtUnitCost->selectAll();
        QTest::keyClicks(w.txtUnitCost, s("2") + point + s("75"));
        QTest::keyClick(w.txtUnitCost, Qt::Key_Tab);
        finishLine(w, qty);
        EXPECT_TRUE(w.IsSaved) << replies.texts.join(QLatin1Char('|')).toStdString();
    });
    const Params bind{{s("r"), record}};
    EXPECT_DOUBLE_EQ(
        value(s("SELECT Quantity FROM tbInvRRDetails WHERE RecordNumber = :r"), bind).toDouble(),
        12.5);
    EXPECT_DOUBLE_EQ(
        value(s("SELECT ListCost FROM tbInvRRDetails WHERE RecordNumber = :r"), bind).toDouble(),
        2.75);
    EXPECT_DOUBLE_EQ(
        value(s("SELECT TotalNetCost FROM tbInvRRDetails WHERE RecordNumber = :r"), bind)
            .toDouble(),
        34.375);
    post(record);
    EXPECT_DOUBLE_EQ(onHand(), 12.5);
}

INSTANTIATE_TEST_SUITE_P(Locales, WithoutOrder, ::testing::Values("C", "de_DE"));
