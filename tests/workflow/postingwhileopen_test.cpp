// Each window that saves an item's row a posting changes, opened on the item while another
// workstation posts a movement of it: the save is refused as changed at another workstation, or
// what the posting left (on hand, every location's average, the master's, the prices) stays,
// and with it the hospital's value of the item. And a posting follows the settings the hospital
// keeps when it posts, changed in System Setting at another workstation.

#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "receiving/frmrrheader.h"
#include "stock/card/stockledger.h"
#include "support/openwindow.h"
#include "support/storedrows.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"
#include "workflowfixture.h"

namespace
{

using namespace workflow;

const QString kRefused = s(" was changed at another workstation since you opened it. Reopen it "
                           "and enter your changes again.");

// Item 9: the operating room ("5") holds 10 at its own 5.00, the warehouse ("1") 10 at 9.00,
// nowhere else any; the master's 7.00 is the hospital's 140.00 over its 20.
class PostingWhileOpen : public WorkflowWindowTest
{
protected:
    void SetUp() override
    {
        WorkflowWindowTest::SetUp();
        hold();
    }
    void hold()
    {
        conn().execute(s("DELETE FROM tbInvStockCard WHERE ItemID = '9'"));
        conn().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) SELECT '5', '9', "
                         "0 WHERE NOT EXISTS (SELECT 1 FROM tbInvent WHERE LocationID = '5' AND "
                         "ItemID = '9')"));
        conn().execute(s("UPDATE tbInvent SET LastZevororozCount = NULL, OnHand = CASE LocationID "
                         "WHEN '5' THEN 10 WHEN '1' THEN 10 ELSE 0 END, AverageCost = CASE "
                         "LocationID WHEN '5' THEN 5 WHEN '1' THEN 9 END, SellingPriceIn = "
                         "COALESCE(SellingPriceIn, "
                         "8), SellingPriceOut = COALESCE(SellingPriceOut, 9) WHERE ItemID = '9'"));
        conn().execute(s("UPDATE tbInvMaster SET AverageCost = 7 WHERE ItemID = '9'"));
    }

    // What postings leave of item 9, and the hospital's value of it.
    QStringList left()
    {
        QStringList out = storedRows(
            conn(),
            s("SELECT LocationID, OnHand, AverageCost, SellingPriceIn, SellingPriceOut FROM "
              "tbInvent WHERE ItemID = '9' ORDER BY LocationID"),
            {});
        out << storedRows(conn(), s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '9'"), {});
        out << QString::number(books(), 'f', 4);
        return out;
    }
    double books()
    {
        return conn()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'9'"))
            .toDouble();
    }

    // A transfer of item 9 saved and posted at the other workstation; its record number.
    static qint64 transfer(Connection &other, const char *from, const char *to, double quantity)
    {
        TransferDocument d;
        d.TransNum = s("NEW");
        d.LocationID = s(from);
        d.TargetLocationID = s(to);
        TransferLine l;
        l.ItemID = s("9");
        l.Quantity = quantity;
        l.UnitCost = l.AverageCost = 1;
        d.lines << l;
        TransferSaveSettings saving;
        saving.EmployeeCode = s("E2");
        saving.today = QDate::currentDate();
        const qint64 r = saveTransfer(other, d, saving);
        TransferPostSettings posting;
        posting.EmployeeCode = s("E2");
        EXPECT_EQ(postTransfer(other, r, posting).result, PostResult::Posted);
        return r;
    }
    // A receipt of `quantity` of item 9 at `location` for `total`, saved; `reprices` asks for
    // the item's prices at every location.
    static qint64 savedReceipt(Connection &conn, const char *location, double quantity,
                               double total, bool reprices = false)
    {
        ReceivingDocument d;
        d.LocationID = s(location);
        d.SupplierID = s("1");
        d.TransDate = QDateTime::currentDateTime();
        static int invoices = 0;
        d.TransNum = s("INV-MEANWHILE-%1").arg(++invoices);
        d.TransType = s("1");
        ReceivingLine l;
        l.ItemID = s("9");
        l.Quantity = quantity;
        l.Packing = 1;
        l.TotalNetCost = total;
        l.NetCost = l.ListCost = total / quantity;
        l.isUpdateAllLoc = reprices;
        d.lines = {l};
        ReceivingSaveSettings saving;
        saving.EmployeeCode = s("E2");
        return saveReceiving(conn, d, saving);
    }
    // 5 of item 9 at the operating room for 40.00, saved and posted at the other workstation.
    static void receipt(Connection &other, bool reprices)
    {
        const qint64 r = savedReceipt(other, "5", 5, 40, reprices);
        EXPECT_EQ(postReceiving(other, r, ReceivingPostSettings()), ReceivingPostResult::Posted);
    }
    // `quantity` of item 9 moved at the operating room through the stock ledger's `post`, in
    // its own transaction, the item locked first as a posting locks it; a conversion's arrival
    // at 8.00 without `post`.
    using LedgerPost = StockLedger::Posted (*)(Connection &, const StockLedger::Movement &);
    static void moved(Connection &other, double quantity, LedgerPost post = nullptr)
    {
        Transaction tx(other);
        StockLedger::lockItems(other, s("5"), QStringList{s("9")});
        StockLedger::Movement m;
        m.LocationID = s("5");
        m.ItemID = s("9");
        m.TransDate = StockLedger::serverMoment(other);
        m.RefNum = s("MEANWHILE");
        m.UserID = s("E2");
        m.TargetLocationID = s("1");
        m.Quantity = quantity;
        m.AverageCost = StockLedger::stockCost(other, s("9"), s("5"));
        if (post) {
            post(other, m);
        } else {
            m.AverageCost = 8.0;
            StockLedger::postConvertedIn(other, m, StockLedger::locationsKeepAverageCost(other));
        }
        tx.commit();
    }

    struct Posting {
        const char *name;
        std::function<void(Connection &)> post;
    };
    static QList<Posting> postings()
    {
        return {
            {"receipt", [](Connection &c) { receipt(c, false); }},
            {"receipt that reprices", [](Connection &c) { receipt(c, true); }},
            {"transfer in", [](Connection &c) { transfer(c, "1", "5", 5); }},
            {"transfer out", [](Connection &c) { transfer(c, "5", "1", 5); }},
            {"reversal",
             [](Connection &c) {
                 reversePostedTransaction(c, transfer(c, "5", "1", 5), s("E2"), s("5"), s("1"));
             }},
            {"count", [](Connection &c) { moved(c, 8, StockLedger::postCount); }},
            {"return", [](Connection &c) { moved(c, 2, StockLedger::postReturnToSupplier); }},
            {"credit memo", [](Connection &c) { moved(c, 2, StockLedger::postCreditMemo); }},
            {"withdrawal correction",
             [](Connection &c) { moved(c, 2, StockLedger::postWithdrawalCorrection); }},
            {"conversion", [](Connection &c) { moved(c, 5); }},
        };
    }

    // Opens the window on item 9, lets `meanwhile` run, changes what its clerk changes and
    // saves.
    using OpenAndSave = std::function<void(const std::function<void()> &meanwhile)>;
    void locationEntry(const std::function<void()> &meanwhile)
    {
        auto &w = openRegisteredWindow<frmBuildProductDept>(s("frmBuildProductDept"), conn());
        for (int i = 0; i < w.cboLocation->count() && w.cboLocation->Tag != s("5"); ++i)
            w.cboLocation->setCurrentIndex(i);
        ASSERT_EQ(w.cboLocation->Tag, s("5"));
        w.tabBuildFile->setCurrentIndex(1);
        ASSERT_TRUE(w.LoadData(s("9"), false));
        meanwhile();
        w.txtMinimumStockLevel->setText(s("12"));
        click(w.cmdSave);
        w.close();
    }
    void itemMaster(const std::function<void()> &meanwhile)
    {
        auto &w = openRegisteredWindow<frmBuildProduct>(s("frmBuildProduct"), conn());
        w.txtSearch->setText(s("9"));
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
        ASSERT_EQ(w.grdListing->TextMatrix(1, 0), s("9"));
        w.cmdOptions[1]->click();
        ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
        meanwhile();
        click(w.cmdSave);
        w.close();
    }
};

} // namespace

TEST_F(PostingWhileOpen, TheSaveIsRefusedOrWhatThePostingLeftStays)
{
    const std::pair<const char *, OpenAndSave> windows[] = {
        {"frmBuildProductDept", [this](const auto &meanwhile) { locationEntry(meanwhile); }},
        {"frmBuildProduct", [this](const auto &meanwhile) { itemMaster(meanwhile); }},
    };
    for (const auto &[window, openAndSave] : windows) {
        for (const Posting &posting : postings()) {
            SCOPED_TRACE(std::string(window) + ", " + posting.name);
            hold();
            QStringList posted;
            Replies replies;
            openAndSave([&] {
                const std::unique_ptr<Connection> other = otherWorkstation();
                posting.post(*other);
                posted = left();
            });
            EXPECT_EQ(conn().transactionDepth(), 0);
            // Told once, one way or the other.
            const QStringList told = replies.texts.filter(QRegularExpression(
                s("success|changed at another"), QRegularExpression::CaseInsensitiveOption));
            EXPECT_EQ(told.size(), 1) << replies.texts.join(u'|').toStdString();
            EXPECT_EQ(left().join(u'\n').toStdString(), posted.join(u'\n').toStdString());
        }
    }
}

// "Can Convert" unticked at another workstation while this one stays open with it ticked: the
// receipt posted from its list folds under one average. The warehouse owes 30 of item 9 while
// the hospital holds 135 at 8.30; 50 come in there at 10.00: the books grow by 500.00 and the
// master is (135 x 8.30 + 500) / 185.
TEST_F(PostingWhileOpen, AReceiptFollowsCanConvertAsTheDatabaseHoldsIt)
{
    ASSERT_TRUE(hospital().IsCanConvert);
    conn().execute(s("UPDATE tbInvMaster SET AverageCost = 8.30 WHERE ItemID = '9'"));
    conn().execute(s("UPDATE tbInvent SET AverageCost = 8.30, OnHand = CASE LocationID WHEN "
                     "'1' THEN -30 WHEN '5' THEN 165 ELSE 0 END WHERE ItemID = '9'"));
    const qint64 r = savedReceipt(conn(), "1", 50, 500);
    frmRRHeader list;
    list.ShowForm(s("PU"), QIcon());
    // System Setting saved at another workstation.
    otherWorkstation()->execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 0"));
    const double before = books();
    {
        Replies replies;
        replies.ask = [](const QString &text) {
            return !text.startsWith(s("Do you want to print"));
        };
        FlexGrid &g = *list.grdRRList;
        int row = -1;
        for (int i = 1; i < g.Rows(); ++i)
            if (g.TextMatrix(i, 0) == QString::number(r))
                row = i;
        ASSERT_GT(row, 0);
        g.setRow(row);
        click(list.cmdOptions[3]);
    }
    list.close();
    ASSERT_EQ(receivingStatus(conn(), r), s("P"));
    EXPECT_NEAR(books() - before, 500, 1e-3);
    EXPECT_NEAR(
        conn().scalar(s("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '9'")).toDouble(),
        1620.5 / 185, 1e-6);
}
