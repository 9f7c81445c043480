#include "core/hospital.h"
#include "kits/conversion.h"
#include "kits/frmtransferitem.h"
#include "kits/kitsfixture.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "stock/card/stockledger.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>

namespace
{

const QString kTitle = QStringLiteral("Zevororoz");
const QDateTime kWhen(QDate(2026, 12, 10), QTime(9, 30));

// At the emergency room ("4"): a box of 100 gauze pads (911, packing 100) converts into single
// pads (912, packing 1, its main child), into strips of 3 (913) and into packs of 10 (914).
class ConversionTest : public KitsTest
{
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        addItem("911", "GAUZE BOX", 100, 150);
        addItem("912", "GAUZE PIECE", 1, 1.5);
        addItem("913", "GAUZE STRIP", 3, 4.5);
        addItem("914", "GAUZE PACK", 10, 15);
        stock("4", "911", 5);
        stock("4", "912", 20);
        stock("4", "913", 0);
        stock("4", "914", 2);
        conn().execute(QStringLiteral("UPDATE tbInvent SET TransCode = '912' WHERE ItemID = "
                                      "'911' AND LocationID = '4'"));
        conn().execute(QStringLiteral("UPDATE tbInvent SET TransCode = '914' WHERE ItemID = "
                                      "'912' AND LocationID = '4'"));
    }
    ConversionSave save(double quantity, double received)
    {
        ConversionSave s;
        s.SourceItemID = QStringLiteral("911");
        s.LocationID = QStringLiteral("4");
        s.DocumentNumber = s.ProposedNumber = QStringLiteral("1");
        s.TransDate = kWhen;
        s.TargetItemID = QStringLiteral("912");
        s.Quantity = quantity;
        s.Received = received;
        s.UserID = QStringLiteral("ADMIN");
        return s;
    }
    // Converts in the window, which answers with `message` and nothing else.
    static void convertSaying(frmTransferItem &w, const QString &message)
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, message, QStringLiteral("Message"));
        w.cmdOption0_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    void openAt(frmTransferItem &w, const char *source)
    {
        w.Form_Load();
        w.cboLocation->setBoundText(QStringLiteral("4"));
        w.txtProdCode->setText(QLatin1String(source));
        bool cancel = false;
        w.txtProdCode_Validate(cancel);
        ASSERT_FALSE(cancel);
    }
};

} // namespace

TEST_F(ConversionTest, ReceivedQuantityFollowsThePackings)
{
    using T = ConversionType;
    EXPECT_EQ(Kits::receivedQuantity(T::BulkToIndividual, 2, 100, 1), 200);
    EXPECT_EQ(Kits::receivedQuantity(T::IndividualToBulk, 1, 1, 10), 10);
    // To the four places the ledger keeps.
    EXPECT_EQ(Kits::receivedQuantity(T::BulkToIndividual, 1, 100, 3), 33.3333);
    EXPECT_EQ(Kits::receivedQuantity(T::IndividualToBulk, 2, 3, 1), 0.6667);
    EXPECT_EQ(Kits::receivedQuantity(T::BulkToIndividual, 1, 100, 0), std::nullopt);
    EXPECT_EQ(Kits::receivedQuantity(T::IndividualToBulk, 1, 0, 10), std::nullopt);
    EXPECT_EQ(Kits::receivedQuantity(T::IndividualToBulk, 40000, 1, 1), 40000);
}

// Bulk to individual and back: a transfer-out card for the source and a transfer-in card for
// the target, both numbered with the conversion number, which the next proposal follows.
TEST_F(ConversionTest, ConversionMovesBothSidesThroughTheLedger)
{
    clear({"tbInvStockCard"});
    EXPECT_EQ(proposedConversionNumber(conn()), 1);
    ConversionResult r = saveConversion(conn(), save(2, 200));
    ASSERT_EQ(r.Refusal, QString());
    EXPECT_EQ(r.DocumentNumber, u"1");
    EXPECT_EQ(cards("4", "911"), (QStringList{"WD 2 3 150 DocNum -1 1"}));
    EXPECT_EQ(cards("4", "912"), (QStringList{"RT 200 220 1.5 DocNum -1 1"}));
    EXPECT_EQ(proposedConversionNumber(conn()), 2);

    // Individual to bulk: 10 pieces into one pack, under a number typed by the user.
    ConversionSave back = save(10, 1);
    back.SourceItemID = QStringLiteral("912");
    back.TargetItemID = QStringLiteral("914");
    back.DocumentNumber = QStringLiteral("X-7");
    r = saveConversion(conn(), back);
    ASSERT_EQ(r.Refusal, QString());
    EXPECT_EQ(cards("4", "912").value(1), u"WD 10 210 1.5 DocNum -X-7 X-7");
    EXPECT_EQ(cards("4", "914"), (QStringList{"RT 1 3 15 DocNum -X-7 X-7"}));
    EXPECT_EQ(proposedConversionNumber(conn()), 2);

    // Without a moment of the user's own, dated by the database's clock as it is saved.
    ConversionSave now = save(1, 100);
    now.TransDate = QDateTime();
    now.DocumentNumber = QStringLiteral("N-1");
    const QDateTime before = StockLedger::serverMoment(conn());
    ASSERT_EQ(saveConversion(conn(), now).Refusal, QString());
    const Recordset dated = conn().query(
        QStringLiteral("SELECT MIN(TransDate) AS Earliest, MAX(TransDate) AS Latest FROM "
                       "tbInvStockCard WHERE SequenceNumber = 'N-1'"));
    EXPECT_GE(dated.dateTime(QStringLiteral("Earliest")), before);
    EXPECT_LE(dated.dateTime(QStringLiteral("Latest")), StockLedger::serverMoment(conn()));
}

// The stock is read again inside the save: what another workstation took in the meantime
// counts, and a refusal writes nothing.
TEST_F(ConversionTest, SaveChecksTheSourceStockAsItIsNow)
{
    const qint64 rows = cardRows();
    ConversionSave s = save(6, 600);
    EXPECT_EQ(saveConversion(conn(), s).Refusal,
              u"Quantity Transfer should not be greater than On Hand.");
    s = save(4, 400);
    s.Children = {{QStringLiteral("914"), 2, 20}};
    EXPECT_EQ(saveConversion(conn(), s).Refusal,
              u"Quantity Transfer should not be greater than On Hand.");
    conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 0 WHERE ItemID = '911'"));
    EXPECT_EQ(saveConversion(conn(), save(1, 100)).Refusal,
              u"Cant process conversion. Stock is zero!");
    EXPECT_EQ(cardRows(), rows);
    // Switch 86: stock of zero or less converts, a fractional quantity included.
    s = save(1, 33.5);
    s.AllowNoStock = true;
    EXPECT_EQ(saveConversion(conn(), s).Refusal, QString());
    EXPECT_EQ(onHand("4", "911"), -1);
    EXPECT_EQ(onHand("4", "912"), 53.5);
}

// A box of 100 (150) converted into pieces: they arrive with the box's value in their own unit,
// to the four places the ledger keeps on either engine, and where locations keep their own
// average it takes them in as a transfer in does. A target new to the location gets its record
// with the average they bring.
TEST_F(ConversionTest, ConvertedStockArrivesWithTheValueItLeftWith)
{
    addItem("915", "GAUZE ROLL", 3, 4.5);
    conn().execute(QStringLiteral("UPDATE tbInvent SET AverageCost = 1.2 WHERE ItemID = '912'"));
    const struct {
        const char *what;
        int isCanConvert;
        const char *target;
        double received, stored, cost, average;
    } cases[] = {
        {"into held stock", 1, "912", 100, 100, 1.5, (20 * 1.2 + 150) / 120.0},
        {"one average for all locations", 0, "912", 100, 100, 1.5, 1.2},
        {"a third of a roll, new to the location", 1, "915", 100 / 3.0, 33.3333, 150 / 33.3333,
         150 / 33.3333},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :f"),
                       {{"f", k.isCanConvert}});
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 5 WHERE ItemID = '911'"));
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 20, AverageCost = 1.2 WHERE "
                                      "ItemID = '912'"));
        clear({"tbInvStockCard"});
        ConversionSave s = save(1, k.received);
        s.TargetItemID = QLatin1String(k.target);
        ASSERT_EQ(saveConversion(conn(), s).Refusal, QString());
        const Recordset row = conn().query(
            QStringLiteral("SELECT c.Quantity, c.AverageCost AS Brought, i.OnHand, i.AverageCost "
                           "FROM tbInvStockCard c JOIN tbInvent i ON i.ItemID = c.ItemID AND "
                           "i.LocationID = c.LocationID WHERE c.ItemID = :i AND c.SummaryCode = "
                           "'RT'"),
            {{"i", QLatin1String(k.target)}});
        ASSERT_EQ(row.RecordCount(), 1);
        EXPECT_EQ(row.number("Quantity"), k.stored);
        EXPECT_NEAR(row.number("Brought"), k.cost, 1e-6);
        EXPECT_NEAR(row.number("AverageCost"), k.average, 1e-6);
    }
    EXPECT_EQ(onHand("4", "915"), 33.3333);
}

// Children: each ticked row with a quantity is converted once, a row equal to the main target
// is not converted again, and a failure half-way leaves everything as it was.
TEST_F(ConversionTest, ChildrenConvertOnceInTheSameTransaction)
{
    ConversionSave s = save(1, 100);
    s.Children = {{QStringLiteral("912"), 1, 100}, {QStringLiteral("914"), 2, 20}};
    ASSERT_EQ(saveConversion(conn(), s).Refusal, QString());
    EXPECT_EQ(cards("4", "911"), (QStringList{"WD 1 4 150 DocNum -1 1", "WD 2 2 150 1 1"}));
    EXPECT_EQ(cards("4", "912"), (QStringList{"RT 100 120 1.5 DocNum -1 1"}));
    EXPECT_EQ(cards("4", "914"), (QStringList{"RT 20 22 15 1 1"}));

    // Quantity 0 (switch 98): only the children move, the main target's twin among them.
    s = save(0, 0);
    s.Children = {{QStringLiteral("912"), 1, 100}};
    ASSERT_EQ(saveConversion(conn(), s).Refusal, QString());
    EXPECT_EQ(onHand("4", "912"), 220);

    // The second child's cost cannot be read after the main target moved: nothing moves.
    const qint64 rows = cardRows();
    s = save(0.5, 50);
    s.Children = {{QStringLiteral("914"), 0.5, 5}};
    conn().execute(QStringLiteral("ALTER TABLE tbInvMaster RENAME TO tbInvMasterAway"));
    EXPECT_THROW(saveConversion(conn(), s), DbError);
    conn().execute(QStringLiteral("ALTER TABLE tbInvMasterAway RENAME TO tbInvMaster"));
    EXPECT_EQ(cardRows(), rows);
    EXPECT_EQ(onHand("4", "911"), 1);
    EXPECT_EQ(onHand("4", "912"), 220);
}

// Two workstations that were proposed the same number save at once: the second one's number
// is drawn after the first one's rows, so each keeps its own.
TEST_F(ConversionTest, TwoWorkstationsNeverShareAConversionNumber)
{
    clear({"tbInvStockCard"});
    conn().BeginTrans();
    ASSERT_EQ(saveConversion(conn(), save(1, 100)).DocumentNumber, u"1");
    QString second;
    whileHeldElsewhere(
        db.setting(),
        [&](Connection &c) {
            ConversionSave s = save(1, 100);
            s.SourceItemID = QStringLiteral("914");
            s.TargetItemID = QStringLiteral("912");
            s.Received = 10;
            second = saveConversion(c, s).DocumentNumber;
        },
        [&] { conn().CommitTrans(); });
    EXPECT_EQ(second, u"2");
    // The packs leave at what the room holds them at.
    EXPECT_EQ(cards("4", "914"), (QStringList{"WD 1 1 15 DocNum -2 2"}));
}

// A receipt at the emergency room locks the pieces (912) and then the packs (914), in item
// order. A conversion of packs into pieces saved meanwhile, by either window, waits for it
// instead of deadlocking with it, and both count.
TEST_F(ConversionTest, ConversionWaitsForAReceiptOfBothItemsInsteadOfDeadlocking)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite gives one writer the whole database";
    const auto receive = [](const char *item) {
        return [item](Connection &c) {
            StockLedger::Movement m;
            m.LocationID = QStringLiteral("4");
            m.ItemID = QLatin1String(item);
            m.TransDate = kWhen.addSecs(-60);
            m.RefNum = QStringLiteral("RR-1");
            m.Quantity = 1;
            m.UserID = QStringLiteral("ADMIN");
            StockLedger::postReceipt(c, m);
        };
    };
    const std::function<void()> flows[] = {
        [&] {
            ConversionSave s = save(1, 10);
            s.SourceItemID = QStringLiteral("914");
            s.TargetItemID = QStringLiteral("912");
            ASSERT_EQ(saveConversion(conn(), s).Refusal, QString());
        },
        [&] {
            ItemConversion c;
            c.SourceItemID = QStringLiteral("914");
            c.TargetItemID = QStringLiteral("912");
            c.LocationID = QStringLiteral("4");
            c.Reference = QStringLiteral("DocNum -1");
            c.TransDate = kWhen;
            c.QtyTransferred = 1;
            c.QtyReceived = 10;
            c.UserID = QStringLiteral("ADMIN");
            Transaction tx(conn());
            sp_Inv_Update_ItemToItemWithdrawal(conn(), c);
            tx.commit();
        },
    };
    double pieces = 20;
    for (const auto &flow : flows) {
        againstPostingInItemOrder(db.setting(), conn(), receive("912"), receive("914"), flow);
        pieces += 11;
        EXPECT_DOUBLE_EQ(onHand("4", "914"), 2);
        EXPECT_DOUBLE_EQ(onHand("4", "912"), pieces);
    }
}

// The child list takes the source's pairs kept for any location, each child once, with its on
// hand at the window's location (none without a record there).
TEST_F(ConversionTest, ChildListTakesThePairsOfEveryLocationOnce)
{
    setSwitch("98", true);
    saveChildItems(conn(), QStringLiteral("4"), QStringLiteral("911"),
                   {QStringLiteral("913"), QStringLiteral("914")});
    addItem("915", "GAUZE ROLL", 50, 75);
    saveChildItems(conn(), QStringLiteral("2"), QStringLiteral("911"),
                   {QStringLiteral("914"), QStringLiteral("915")});
    // Another mother's list stays out.
    saveChildItems(conn(), QStringLiteral("4"), QStringLiteral("912"), {QStringLiteral("913")});
    frmTransferItem w;
    openAt(w, "911");
    FlexGrid &g = *w.grdChildItems;
    QStringList rows;
    for (int r = 1; r < g.Rows(); ++r)
        rows << g.TextMatrix(r, 1) + QLatin1Char('|') + g.TextMatrix(r, 3);
    EXPECT_EQ(rows, (QStringList{"913|0", "914|2", "915|"}));
}

// The window: quantities from the packings and the type, the whole-number refusal, and with
// switch 98 the ticked children of the window's location.
TEST_F(ConversionTest, WindowConvertsIntoTheMainChildAndTheTickedChildren)
{
    setSwitch("98", true);
    saveChildItems(conn(), QStringLiteral("4"), QStringLiteral("911"),
                   {QStringLiteral("913"), QStringLiteral("914")});
    frmTransferItem w;
    openAt(w, "911");
    EXPECT_EQ(w.txtItemID->text(), u"912");
    EXPECT_EQ(w.txtItemName->text(), u"GAUZE PIECE(STERILE)");
    EXPECT_EQ(w.txtPacking->text(), u"100");
    EXPECT_TRUE(w.frameChild->isVisibleTo(&w));
    FlexGrid &g = *w.grdChildItems;
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 1), u"913");
    EXPECT_EQ(g.TextMatrix(2, 1), u"914");
    EXPECT_TRUE(w.isTicked(1) && w.isTicked(2));

    w.txtQuantity->setText(QStringLiteral("2"));
    EXPECT_EQ(w.txtReceive->text(), u"200");
    w.optPcs2Bulk->click();
    EXPECT_EQ(w.txtReceive->text(), u"0.02");
    w.optBulk2Pcs->click();
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Invalid Quantity."), kTitle);
        w.txtQuantity->setText(QStringLiteral("1.5"));
        EXPECT_EQ(w.txtQuantity->text(), u"0");
    }
    w.txtQuantity->setText(QStringLiteral("1"));
    // Strips of 3 from a box of 100: not whole.
    w.txtPacking2->setText(QStringLiteral("3"));
    EXPECT_EQ(w.txtReceive->text(), u"33.3333");
    convertSaying(w, QStringLiteral("Quantity received must be whole number."));
    EXPECT_EQ(g.Rows(), 1);

    // Again with the children: 914 gets 2 boxes, 913 is unticked.
    openAt(w, "911");
    w.txtQuantity->setText(QStringLiteral("1"));
    g.setRow(2);
    g.setCol(5);
    w.grdChildItems_Click();
    w.txtEntry->setText(QStringLiteral("5"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Insufficient onhand."), kTitle);
        w.txtEntry_Enter();
    }
    w.txtEntry->setText(QStringLiteral("2"));
    w.txtEntry_Enter();
    EXPECT_EQ(g.TextMatrix(2, 6), u"20");
    g.setRow(1);
    g.setCol(0);
    w.grdChildItems_DblClick();
    EXPECT_FALSE(w.isTicked(1));

    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grab().save(QStringLiteral(ZEV_RENDERED_DIR "/frmTransferItem.png"));

    const QString number = w.txtDocNum->text();
    convertSaying(w, QStringLiteral("Data was saved...  "));
    EXPECT_EQ(onHand("4", "911"), 2);
    EXPECT_EQ(onHand("4", "912"), 120);
    EXPECT_EQ(onHand("4", "914"), 22);
    EXPECT_EQ(onHand("4", "913"), 0);
    EXPECT_EQ(cards("4", "914"), (QStringList{QStringLiteral("RT 20 22 15 %1 %1").arg(number)}));
    EXPECT_EQ(w.txtDocNum->text(), QString::number(number.toLongLong() + 1));
    EXPECT_EQ(w.txtProdCode->text(), QString());
    w.close();
}

TEST_F(ConversionTest, WindowRefusalsComeInTheirOrder)
{
    frmTransferItem w;
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("No receiving item to transfer."),
                        kTitle);
        openAt(w, "913");
    }
    const auto refused = [&](MsgIcon icon, const char *text) {
        ScriptedMessages messages;
        messages.expect(icon, QLatin1String(text), kTitle);
        w.cmdOption0_Click();
        EXPECT_EQ(messages.pending(), 0);
    };
    w.txtItemID->clear();
    refused(MsgIcon::Information, "Child item is required.");
    w.txtItemID->setText(QStringLiteral("912"));
    refused(MsgIcon::Critical, "Cant process conversion. Stock is zero!");
    openAt(w, "911");
    w.txtDocNum->clear();
    refused(MsgIcon::Information, "Please input document number.");
    w.txtDocNum->setText(QStringLiteral("9"));
    w.txtQuantity->setText(QStringLiteral("6"));
    refused(MsgIcon::Information, "Quantity Transfer should not be greater than On Hand.");
    w.txtQuantity->setText(QStringLiteral("0"));
    refused(MsgIcon::Information, "Quantity should be greater than zero.");
    EXPECT_EQ(cards("4", "911"), QStringList());
}

// The older window, opened by nothing: one target, whole quantities, the plain document number.
TEST_F(ConversionTest, OlderWindowConvertsIntoOneTarget)
{
    frmItemtoItemWithdrawal w;
    w.Form_Load();
    w.cboLocation->setBoundText(QStringLiteral("4"));
    w.txtDocNum->setText(QStringLiteral("77"));
    w.txtTransDate->setDateTime(kWhen);
    w.txtProdCode->setText(QStringLiteral("911"));
    w.txtItemID->setText(QStringLiteral("912"));
    w.txtQuantity->setText(QStringLiteral("1"));
    w.txtReceive->setText(QStringLiteral("100"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Data was saved...  "),
                        QStringLiteral("Message"));
        w.cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    EXPECT_EQ(cards("4", "911"), (QStringList{"WD 1 4 150 77"}));
    EXPECT_EQ(cards("4", "912"), (QStringList{"RT 100 120 1.5 77"}));

    // A window left open whose date nobody picked converts at the save's moment.
    frmItemtoItemWithdrawal later;
    later.Form_Load();
    later.cboLocation->setBoundText(QStringLiteral("4"));
    QThread::msleep(1100);
    const QDateTime saving = StockLedger::serverMoment(conn());
    later.txtDocNum->setText(QStringLiteral("78"));
    later.txtProdCode->setText(QStringLiteral("911"));
    later.txtItemID->setText(QStringLiteral("912"));
    later.txtQuantity->setText(QStringLiteral("1"));
    later.txtReceive->setText(QStringLiteral("100"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Information, QStringLiteral("Data was saved...  "),
                        QStringLiteral("Message"));
        later.cmdSave_Click();
    }
    EXPECT_GE(conn()
                  .scalar(QStringLiteral("SELECT MIN(TransDate) FROM tbInvStockCard WHERE "
                                         "RefNum = '78'"))
                  .toDateTime(),
              saving);

    const qint64 rows = cardRows();
    w.txtProdCode->setText(QStringLiteral("903"));
    w.txtItemID->setText(QStringLiteral("912"));
    w.txtQuantity->setText(QStringLiteral("1"));
    {
        RecordedMessages boxes;
        w.cmdSave_Click();
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(u"Data Not Saved... ; "));
    }
    EXPECT_EQ(cardRows(), rows);
}

// Under German formats (decimal comma) the window shows its figures with the comma and reads
// them as the values they show: an on hand of 12.5 is stock, a received 0.02 is refused as a
// fraction, and 200 pieces are saved as 200.
TEST_F(ConversionTest, WindowFiguresFollowTheWorkstationsForm)
{
    const QLocale before;
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    conn().execute(QStringLiteral(
        "UPDATE tbInvent SET OnHand = 12.5 WHERE LocationID = '4' AND ItemID = '911'"));
    frmTransferItem w;
    openAt(w, "911");
    EXPECT_EQ(w.txtOnHand->text(), u"12,5");
    w.txtQuantity->setText(QStringLiteral("2"));
    w.optPcs2Bulk->click();
    EXPECT_EQ(w.txtReceive->text(), u"0,02");
    convertSaying(w, QStringLiteral("Quantity received must be whole number."));
    openAt(w, "911");
    w.txtQuantity->setText(QStringLiteral("2"));
    w.optBulk2Pcs->click();
    EXPECT_EQ(w.txtReceive->text(), u"200");
    convertSaying(w, QStringLiteral("Data was saved...  "));
    EXPECT_EQ(onHand("4", "911"), 10.5);
    EXPECT_EQ(onHand("4", "912"), 220);
}
