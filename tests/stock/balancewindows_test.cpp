/*
 * Runs the stock card balance rebuild on the demo data, through its windows and directly through
 * BalanceRun, and checks what it leaves in tbInvStockCard and tbInvent. The usual path is to take
 * a snapshot of consistent data, overwrite balances with 999, run, and compare a new snapshot with
 * the first. Runs that fail or are cancelled partway must keep the chunks already committed and
 * name the item where they stopped. Two tests also post through a second connection while a run is
 * under way, to show that a finished chunk no longer holds its rows.
 */
#include "core/localsettings.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "stock/card/frmadjustbalance.h"
#include "stock/card/frmrecompute.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/stockledger.h"
#include "support/corefixtures.h"
#include "support/longwork.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

// GoogleTest finds this by argument-dependent lookup on the list type, so it stands in the global
// namespace with that type and not in the anonymous one below. It makes a failed snapshot
// comparison readable.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(", ")).toStdString();
}

namespace
{

// The demo data's stock cards, whose balances and on hand the postings left consistent.
class BalanceWindowsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // The location windows open with this location picked, which the tests confirm through the
        // combo's Tag.
        workstation().DefaultLocation = QStringLiteral("2");
        session().ZevororozTypeRights = QStringLiteral("A");
        // The reference for the comparisons, so it has to be taken before a test spoils or posts
        // anything.
        posted = snapshot();
    }
    void TearDown() override
    {
        registerStockLedgerProcedures();
        CoreDataTest::TearDown();
    }
    // Every row's balance and every on hand, in a fixed order.
    QStringList snapshot()
    {
        // Card lines read "2/ITEM 5" and stock lines "2/ITEM on hand 5". Tests rely on this
        // layout: they pick a location by the prefix "2/" and find spoiled values by the ending "
        // 999".
        QStringList out;
        // StockCardID settles the order of cards with the same date. Without it, two snapshots of
        // equal data could differ and comparing them index by index would mean nothing.
        const Recordset card =
            conn().query(QStringLiteral("SELECT LocationID, ItemID, Balance FROM tbInvStockCard "
                                        "ORDER BY LocationID, ItemID, TransDate, StockCardID"));
        for (const QVariantList &row : card.rows())
            out << row.at(0).toString() + QLatin1Char('/') + row.at(1).toString() +
                       QLatin1Char(' ') + QString::number(row.at(2).toDouble());
        const Recordset stock = conn().query(QStringLiteral(
            "SELECT LocationID, ItemID, OnHand FROM tbInvent ORDER BY LocationID, ItemID"));
        for (const QVariantList &row : stock.rows())
            out << row.at(0).toString() + QLatin1Char('/') + row.at(1).toString() +
                       QStringLiteral(" on hand ") + QString::number(row.at(2).toDouble());
        return out;
    }
    // Writes 999 as a recognisable wrong value. The condition is used on both tables, so it may
    // name only columns they share, and one containing OR needs its own parentheses because the
    // second statement appends an AND. On hand is spoiled only where the item has a card at that
    // location, since the cards are what a rebuild works from.
    void spoil(const QString &where = QStringLiteral("1 = 1"))
    {
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999 WHERE ") + where);
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 999 WHERE ") + where +
                       QStringLiteral(" AND EXISTS (SELECT 1 FROM tbInvStockCard S WHERE "
                                      "S.ItemID = tbInvent.ItemID AND S.LocationID = "
                                      "tbInvent.LocationID)"));
    }
    // A receipt of `quantity` pieces posted on `c` in a transaction of its own, as another
    // workstation posts.
    static void receive(Connection &c, const QString &location, const QString &item,
                        const QString &refNum, double quantity)
    {
        StockLedger::Movement m;
        m.LocationID = location;
        m.ItemID = item;
        m.TransDate = QDateTime::currentDateTime();
        m.RefNum = refNum;
        m.Quantity = quantity;
        m.UserID = QStringLiteral("ADMIN");
        Transaction tx(c);
        StockLedger::postReceipt(c, m);
        tx.commit();
    }
    // The consistent state from before the test, in snapshot() form.
    QStringList posted;
};

TEST_F(BalanceWindowsTest, AllLocationsRunRebuildsEveryBalance)
{
    // Keeps the comparison from passing on an empty or nearly empty database.
    ASSERT_GT(posted.size(), 100);
    spoil();
    // One second of slack, so that a start time cut to whole seconds still counts as later.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Differs from the 120 expected at the end, so the last check proves that the run sets the
    // timeout and does not merely find it there.
    conn().setCommandTimeout(45);
    frmAdjustBalance w;
    w.Form_Activate();
    EXPECT_EQ(snapshot(), posted);
    EXPECT_GE(w.StartTime, before);
    EXPECT_GE(w.EndTime, w.StartTime);
    EXPECT_EQ(w.lblPercent->text(), QStringLiteral("Updating balances 100.00 %"));
    // Asks whether the label would show within its window, which does not depend on the window
    // itself being on screen.
    EXPECT_TRUE(w.lblTime->isVisibleTo(&w));
    EXPECT_EQ(w.pb->value(), w.pb->maximum());
    EXPECT_EQ(conn().commandTimeout(), 120);
}

TEST_F(BalanceWindowsTest, StatusLinesCountTheRowBeingUpdated)
{
    // The percentage is done over count with two decimals: 3 of 8 gives 37.50, and 1 of 3 is cut
    // to 33.33. The row being updated counts as done, so a single row already reads 100.00.
    const struct {
        qint64 done, count;
        const char *line;
    } cases[] = {{3, 8, "Updating balances 37.50 %"},
                 {1, 1, "Updating balances 100.00 %"},
                 {1, 3, "Updating balances 33.33 %"},
                 {40000, 80000, "Updating balances 50.00 %"}};
    for (const auto &c : cases)
        EXPECT_EQ(BalanceBatchWindow::percentLine(c.done, c.count), QLatin1String(c.line));
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    // 3723 seconds are 3600 + 2 * 60 + 3, hence 01:02:03.
    EXPECT_EQ(BalanceBatchWindow::elapsedLine(start, start.addSecs(3723)),
              QStringLiteral("Time: 01:02:03"));
    // The line has no days: 25 hours and 5 seconds wrap past 24 hours and show as 01:00:05.
    EXPECT_EQ(BalanceBatchWindow::elapsedLine(start, start.addSecs(25 * 3600 + 5)),
              QStringLiteral("Time: 01:00:05"));
}

TEST_F(BalanceWindowsTest, ChunksKeepToOneLocationAndTheirSize)
{
    // Eight rows sorted by location: indexes 0-4 belong to "1", 5-6 to "2" and 7 to "3".
    Recordset list(QStringList{QStringLiteral("Code"), QStringLiteral("LocationID")});
    for (const char *loc : {"1", "1", "1", "1", "1", "2", "2", "3"})
        list.appendRow({QStringLiteral("X"), QLatin1String(loc)});
    // Walks the list as a run would. A chunk's last index is inclusive, so the next chunk starts
    // one after it, and the loop ends only because each chunk holds at least one row.
    const auto bounds = [&list](int size) {
        QStringList out;
        for (int first = 0; first < list.RecordCount();) {
            const BalanceRun::Chunk c = BalanceRun::chunkAt(list, first, size);
            out << QStringLiteral("%1-%2").arg(c.first).arg(c.last);
            first = c.last + 1;
        }
        return out.join(QLatin1Char(' '));
    };
    // With two rows per chunk, row 4 stands alone because row 5 is already in the next location.
    EXPECT_EQ(bounds(2), QStringLiteral("0-1 2-3 4-4 5-6 7-7"));
    // With a size larger than the list, only the change of location ends a chunk.
    EXPECT_EQ(bounds(100), QStringLiteral("0-4 5-6 7-7"));
}

// The run holds other workstations for one chunk at most: between two chunks, another
// connection posts to an item the run has already rebuilt, and the run's result still agrees
// with the cards.
TEST_F(BalanceWindowsTest, PostingAtAnotherWorkstationGoesThroughDuringARun)
{
    spoil();
    const Recordset list = listItemsAndLocations(conn());
    // Five rows or more, at two per chunk, make at least three chunks, so the posting before the
    // second one has a chunk behind it and another still to come.
    ASSERT_GT(list.RecordCount(), 4);
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    // If the run still held the item's rows, the posting would fail after two seconds and not hang
    // the test.
    other->setCommandTimeout(2);
    // The first row of the list lies in the first chunk, so this item is already rebuilt when the
    // second chunk starts.
    const QString item = list.rows().at(0).at(0).toString();
    const QString location = list.rows().at(0).at(1).toString();
    int started = 0;
    BalanceRun::updateBalances(
        conn(), list,
        [&](const BalanceRun::Chunk &) {
            if (++started == 2)
                receive(*other, location, item, QStringLiteral("RR-OTHER"), 7);
        },
        2);
    // Shows that the run went on after the posting.
    EXPECT_GT(started, 2);
    const QStringList after = snapshot();
    // The leading space ties the match to the value at the end of a line, so an item code
    // containing 999 does not trip it.
    EXPECT_FALSE(after.join(QLatin1Char('\n')).contains(QLatin1String(" 999")));
    // A second run finds nothing to change: the posting counted on the rebuilt on hand.
    BalanceRun::updateBalances(conn(), list, {}, 2);
    EXPECT_EQ(snapshot(), after);
    // The posting is the item's latest movement, so the running balance on its card must equal the
    // on hand. Had it been added to a spoiled on hand, the two would disagree.
    EXPECT_DOUBLE_EQ(conn()
                         .scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE "
                                                "RefNum = 'RR-OTHER'"))
                         .toDouble(),
                     conn()
                         .scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = "
                                                ":i AND LocationID = :l"),
                                 {{QStringLiteral("i"), item}, {QStringLiteral("l"), location}})
                         .toDouble());
}

// A run stopped in the pharmacy ("2") keeps the warehouse ("1"), which came first, rebuilt, and
// leaves the pharmacy and the locations after it as they were.
class StoppedRunTest : public BalanceWindowsTest
{
protected:
    void SetUp() override
    {
        BalanceWindowsTest::SetUp();
        spoil();
        // Taken after spoil(), as the state that locations the run did not finish must still have.
        spoiled = snapshot();
        // The item the stop message has to name: the lowest ItemID at location 2 that has a card
        // there. The traps block writes for that whole location, so the run cannot get past its
        // first chunk.
        firstPharmacyItem =
            conn()
                .scalar(QStringLiteral("SELECT M.ItemName FROM tbInvent I JOIN tbInvMaster M ON "
                                       "M.ItemID = I.ItemID WHERE I.LocationID = '2' AND EXISTS "
                                       "(SELECT 1 FROM tbInvStockCard S WHERE S.LocationID = '2' "
                                       "AND S.ItemID = I.ItemID) ORDER BY I.ItemID LIMIT 1"))
                .toString();
    }
    // Compares by index against both earlier snapshots. That works because spoiling and rebuilding
    // change values but neither add nor remove rows, so line i is the same card or stock row in
    // all three.
    void expectWarehouseOnly()
    {
        const QStringList now = snapshot();
        // Stops here on a different size, which would make the indexing below run past the end.
        ASSERT_EQ(now.size(), posted.size());
        int warehouse = 0;
        for (int i = 0; i < now.size(); ++i) {
            if (now[i].startsWith(QLatin1String("1/"))) {
                ++warehouse;
                EXPECT_EQ(now[i], posted[i]);
            } else {
                EXPECT_EQ(now[i], spoiled[i]);
            }
        }
        // Without this, a snapshot with no lines for location 1 would pass with nothing proved
        // about the rebuilt part.
        EXPECT_GT(warehouse, 0);
    }
    QStringList spoiled;
    QString firstPharmacyItem;
};

TEST_F(StoppedRunTest, FailingRunSaysWhereItStoppedAndKeepsWhatItFinished)
{
    // The pharmacy's on hand cannot be written, as on a lost connection.
    FailingRows failing(conn(), QStringLiteral("tbInvent"), QStringLiteral("UPDATE"),
                        QStringLiteral("NEW.LocationID = '2'"),
                        QStringLiteral("server closed the connection"));
    // An earlier end time is put in beforehand to show that a failed run leaves it alone and does
    // not stamp its own.
    const QDateTime lastEnd(QDate(2026, 1, 1), QTime(9, 0));
    frmAdjustBalance w;
    w.EndTime = lastEnd;
    RecordedMessages boxes;
    w.Form_Activate();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
    // A failure puts a line break and the error after the item's name, while a cancelled run ends
    // its message with the full stop.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(
        QStringLiteral("Stock card balance update has stopped at MAIN PHARMACY, ") +
        firstPharmacyItem + QStringLiteral(".\r\n")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QLatin1String("server closed the connection")));
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_EQ(w.EndTime, lastEnd);
    // The timeout has to end at 120 after a failure as well as after a full run.
    EXPECT_EQ(conn().commandTimeout(), 120);
    expectWarehouseOnly();
}

TEST_F(StoppedRunTest, CancelledRunSaysWhereItStoppedAndKeepsWhatItFinished)
{
    // The warehouse is rebuilt by the time the pharmacy's first chunk holds the run.
    SlowRows slow(conn(), QStringLiteral("tbInvent"), QStringLiteral("UPDATE"),
                  QStringLiteral("NEW.LocationID = '2'"));
    CancelOnSight cancel;
    ScriptedMessages msgs;
    // Expected before the window starts, because Form_Activate() returns only when the run is over
    // and the message has been answered.
    msgs.expect(MsgIcon::Information,
                QStringLiteral("Stock card balance update has stopped at MAIN PHARMACY, ") +
                    firstPharmacyItem + QLatin1Char('.'),
                QStringLiteral("MESSAGE"));
    frmAdjustBalance w;
    w.Form_Activate();
    EXPECT_EQ(cancel.shown(), 1);
    EXPECT_EQ(msgs.pending(), 0);
    // The window is new and its EndTime was never set, so it stays invalid when the run is
    // cancelled.
    EXPECT_FALSE(w.EndTime.isValid());
    expectWarehouseOnly();
}

TEST_F(BalanceWindowsTest, PerLocationRunTakesOnlyThePickedLocation)
{
    // Carries no expectations for the test as a whole; the one message that is due has its own
    // script in the inner scope.
    ScriptedMessages none;
    frmAdjustBalanceLocation w;
    w.show();
    ASSERT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
    ASSERT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    spoil();
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, QStringLiteral("Please select location to update."),
                    QStringLiteral("Message"));
        // Clears the pick that the window made from the default location, so that Proceed has
        // nothing to work on.
        w.cboLocation->setCurrentIndex(-1);
        w.cmdProceed->click();
        EXPECT_EQ(msgs.pending(), 0);
        // An idle timer and an unset start time show that the refusal came before the run began.
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.StartTime.isValid());
    }
    w.cboLocation->setBoundText(QStringLiteral("2"));
    EXPECT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
    w.cmdProceed->click();
    // Checked directly after the click, so the click must not return before the run has finished.
    EXPECT_TRUE(w.EndTime.isValid());
    const QStringList now = snapshot();
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].startsWith(QLatin1String("2/"))) {
            EXPECT_EQ(now[i], posted[i]);
        } else if (now[i].startsWith(QLatin1String("1/"))) {
            // Location 1 has to be untouched. An on hand there without a card would fail this
            // check, because spoil() leaves such rows as they were.
            EXPECT_TRUE(now[i].endsWith(QLatin1String(" 999"))) << now[i].toStdString();
        }
    }
}

TEST_F(BalanceWindowsTest, RecomputeWindowRebuildsOneLocationAfterTheWarning)
{
    spoil();
    const QString warning = QStringLiteral(
        "Warning! This option will recompute inventory balance based on the existing "
        "transactions on the stock card. Do you want to proceed?");
    ScriptedMessages none;
    frmRecompute w;
    w.show();
    ASSERT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
    {
        ScriptedMessages msgs;
        // Answering No must change nothing: the window stays open and the data stays spoiled.
        msgs.expect(MsgIcon::Critical, warning, Msg::programTitle(), MsgAnswer::No);
        w.cmdOptions[0]->click();
        EXPECT_EQ(msgs.pending(), 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(snapshot(), posted);
    }
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Critical, warning, Msg::programTitle(), MsgAnswer::Yes)
        .expect(MsgIcon::Information,
                QStringLiteral("Recomputation of inventory balance for MAIN PHARMACY has been "
                               "completed..."),
                Msg::programTitle());
    w.cmdOptions[0]->click();
    EXPECT_EQ(msgs.pending(), 0);
    // The window closes itself after a completed recomputation, but stays open after a refusal, a
    // cancel or a failure.
    EXPECT_FALSE(w.isVisible());
    const QStringList now = snapshot();
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].startsWith(QLatin1String("2/"))) {
            EXPECT_EQ(now[i], posted[i]);
        }
    }
}

// The recomputation commits chunk by chunk, as the batch update does. While a later chunk is
// held, another workstation reads the items already rebuilt and (on PostgreSQL, whose postings
// lock only their own rows; SQLite's one writer waits for the chunk) posts to one of them.
// Cancel, or a failure, keeps those items rebuilt and says where it stopped; a second run
// finishes the location, and the posting counts on the rebuilt on hand.
TEST_F(BalanceWindowsTest, RecomputeWindowCommitsChunksWhileOthersPost)
{
    // Adds 600 items, R1000 to R1599. Their numbers all have four digits, so text order equals
    // number order, and each name carries the number so that it can be read back from the stop
    // message.
    conn().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1599) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemStatus) SELECT 'R' || CAST(i AS TEXT), "
        "'RECOUNTED ' || CAST(i AS TEXT), 0 FROM n"));
    conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, OnHand, ItemStatus) "
                                  "SELECT '2', ItemID, 0, 0 FROM tbInvMaster WHERE ItemName LIKE "
                                  "'RECOUNTED %'"));
    {
        Transaction tx(conn());
        // One receipt of 3 pieces on an on hand of 0, so a rebuilt item shows 3 and a spoiled one
        // 999.
        for (int i = 1000; i < 1600; ++i)
            receive(conn(), QStringLiteral("2"), QStringLiteral("R%1").arg(i),
                    QStringLiteral("RR-R%1").arg(i), 3);
        tx.commit();
    }
    // Replaces `posted` as the reference here, since the new items add lines to the snapshot.
    const QStringList consistent = snapshot();
    const Recordset list = listItemsOfLocation(conn(), QStringLiteral("2"));
    // The list must reach past the first chunk, both to have a later chunk to hold and because the
    // row at index kFirstChunkRows is read further down.
    ASSERT_GT(list.RecordCount(), BalanceRun::kFirstChunkRows);
    const QString first = list.rows().at(0).at(0).toString();
    // Only location 2 is recomputed, so the other locations must stay consistent for the final
    // comparison to hold.
    spoil(QStringLiteral("LocationID = '2'"));
    const auto onHand = [](Connection &c, const QString &item) {
        return c
            .scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '2' AND "
                                   "ItemID = :i"),
                    {{QStringLiteral("i"), item}})
            .toDouble();
    };

    const QString warning = QStringLiteral(
        "Warning! This option will recompute inventory balance based on the existing "
        "transactions on the stock card. Do you want to proceed?");
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    other->setCommandTimeout(2);
    bool rebuiltSeen = false, postedMeanwhile = false;
    QString stopText;
    {
        // The last item's on hand cannot be written until the run is cancelled.
        SlowRows slow(conn(), QStringLiteral("tbInvent"), QStringLiteral("UPDATE"),
                      QStringLiteral("NEW.LocationID = '2' AND NEW.ItemID = 'R1599'"));
        // Called with the progress dialog while the run is held. It waits until the first item is
        // rebuilt, posts to it where that is possible, and then cancels. The 20 second limit lets
        // the test fail and not hang if the rebuilt value never appears.
        BackgroundWork::setDialogWatcher([&](QWidget &dialog) {
            QElapsedTimer waited;
            waited.start();
            while (!rebuiltSeen && waited.elapsed() < 20000) {
                // Read through the other connection, which sees only committed data, so a value
                // other than 999 proves that the first chunk was committed and not just written.
                rebuiltSeen = onHand(*other, first) != 999;
                if (!rebuiltSeen)
                    QThread::msleep(20);
            }
            if (rebuiltSeen && other->isPostgres()) {
                try {
                    receive(*other, QStringLiteral("2"), first, QStringLiteral("RR-OTHER"), 7);
                    postedMeanwhile = true;
                } catch (const DbError &e) {
                    // Recorded and not passed on, so that the cancel below is still arranged and
                    // the held run can end.
                    ADD_FAILURE() << e.text().toStdString();
                }
            }
            // The click waits for the event loop, after this callback has returned. With the
            // dialog as context, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, &dialog, [&dialog] {
                if (auto *cancel = dialog.findChild<QPushButton *>())
                    cancel->click();
            });
        });
        RecordedMessages boxes(MsgAnswer::Yes);
        frmRecompute w;
        w.show();
        ASSERT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
        w.cmdOptions[0]->click();
        // The watcher refers to local variables and would act again on the recomputations below,
        // so it is removed as soon as this run ends.
        BackgroundWork::setDialogWatcher({});
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(boxes.shown()[0].text, warning);
        EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Information);
        stopText = boxes.shown()[1].text;
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_TRUE(rebuiltSeen);
    EXPECT_EQ(postedMeanwhile, conn().isPostgres());
    // The run stops at the first item of the held chunk, which starts after the first chunk;
    // how many chunks came before it depends on the machine's pace. Those stay rebuilt, the
    // held chunk's items were rolled back.
    const QString stopped = QStringLiteral("Recomputation of inventory balance for MAIN PHARMACY "
                                           "has stopped at RECOUNTED ");
    ASSERT_TRUE(stopText.startsWith(stopped) && stopText.endsWith(QLatin1Char('.')))
        << stopText.toStdString();
    // What remains after the prefix and the final full stop is the item's number: "RECOUNTED
    // 1450." gives 1450.
    const int stopItem = stopText.mid(stopped.size()).chopped(1).toInt();
    // Index kFirstChunkRows is the first row after the first chunk. Its column 3 is the item's
    // name, and "RECOUNTED " is ten characters long, so mid(10) leaves the number.
    const int firstChunkEnd =
        list.rows().at(BalanceRun::kFirstChunkRows).at(3).toString().mid(10).toInt();
    EXPECT_GE(stopItem, firstChunkEnd);
    EXPECT_LE(stopItem, 1599);
    EXPECT_DOUBLE_EQ(onHand(conn(), QStringLiteral("R1000")), 3);
    // The stop item is the first of the held chunk, so the item before it closes the last
    // committed chunk and keeps its 3, while the stop item itself is back at 999.
    EXPECT_DOUBLE_EQ(onHand(conn(), QStringLiteral("R%1").arg(stopItem - 1)), 3);
    EXPECT_DOUBLE_EQ(onHand(conn(), QStringLiteral("R%1").arg(stopItem)), 999);
    EXPECT_DOUBLE_EQ(onHand(conn(), QStringLiteral("R1599")), 999);
    {
        // A failure stops the run the same way, with the error's text.
        FailingRows failing(conn(), QStringLiteral("tbInvent"), QStringLiteral("UPDATE"),
                            QStringLiteral("NEW.LocationID = '2' AND NEW.ItemID = 'R1599'"),
                            QStringLiteral("server closed the connection"));
        RecordedMessages boxes(MsgAnswer::Yes);
        frmRecompute w;
        w.show();
        w.cmdOptions[0]->click();
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Exclamation);
        const QString text = boxes.shown()[1].text;
        ASSERT_TRUE(text.startsWith(stopped)) << text.toStdString();
        const qsizetype end = text.indexOf(QStringLiteral(".\r\n"));
        // Also catches a missing separator, for which indexOf() gives -1, and an empty item
        // number.
        ASSERT_GT(end, stopped.size()) << text.toStdString();
        EXPECT_GE(text.mid(stopped.size(), end - stopped.size()).toInt(), firstChunkEnd)
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("server closed the connection")));
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_DOUBLE_EQ(onHand(conn(), QStringLiteral("R1599")), 999);

    {
        // With both traps gone, the same command has to finish the location, including the items
        // rolled back twice.
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Critical, warning, Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information,
                    QStringLiteral("Recomputation of inventory balance for MAIN PHARMACY has "
                                   "been completed..."),
                    Msg::programTitle());
        frmRecompute w;
        w.show();
        w.cmdOptions[0]->click();
        EXPECT_EQ(msgs.pending(), 0);
    }
    const QStringList now = snapshot();
    // The extra receipt adds one card line, while its stock line was there already, so the
    // snapshot grows by exactly one. Without the posting, the data must be back to the reference
    // line for line.
    if (postedMeanwhile) {
        EXPECT_DOUBLE_EQ(onHand(conn(), first),
                         conn()
                             .scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE "
                                                    "RefNum = 'RR-OTHER'"))
                             .toDouble());
        EXPECT_EQ(now.size(), consistent.size() + 1);
    } else {
        EXPECT_EQ(now, consistent);
    }
    EXPECT_FALSE(now.join(QLatin1Char('\n')).contains(QLatin1String(" 999")));
}

} // namespace
