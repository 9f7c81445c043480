#include "platform/forms/backgroundwork.h"

#include "platform/db/connection.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace
{

class BackgroundWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.conn().execute(QStringLiteral("CREATE TABLE tbScratch (Name TEXT, Qty INTEGER)"));
        db.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('A', 1)"));
    }
    void TearDown() override { BackgroundWork::setDialogWatcher({}); }

    qint64 rows()
    {
        return db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch")).toLongLong();
    }
    qint64 total()
    {
        return db.conn().scalar(QStringLiteral("SELECT SUM(Qty) FROM tbScratch")).toLongLong();
    }

    // Presses the progress dialog's Cancel once the work has written.
    void cancelWhen(const std::atomic<bool> &wrote)
    {
        BackgroundWork::setDialogWatcher([&wrote](QWidget &w) {
            auto *dialog = qobject_cast<QProgressDialog *>(&w);
            ASSERT_NE(dialog, nullptr);
            auto *poll = new QTimer(dialog);
            QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, &wrote] {
                if (wrote) {
                    poll->stop();
                    auto *cancel = dialog->findChild<QPushButton *>();
                    ASSERT_NE(cancel, nullptr);
                    cancel->click();
                }
            });
            poll->start(10);
        });
    }

    TestDatabase db{TestDatabase::Empty};
};

TEST_F(BackgroundWorkTest, DoneWorkIsCommittedOnItsOwnConnection)
{
    QStringList steps;
    const auto outcome = BackgroundWork::run(db.conn(), QStringLiteral("Adding"), [&](auto &p) {
        EXPECT_NE(&p.conn(), &db.conn());
        EXPECT_NE(QThread::currentThread(), qApp->thread());
        p.step(QStringLiteral("Adding two rows"));
        p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
        p.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 10"));
    });
    EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(total(), 23);
}

TEST_F(BackgroundWorkTest, FailedWorkIsRolledBackAndItsErrorThrownHere)
{
    EXPECT_THROW(BackgroundWork::run(db.conn(), QStringLiteral("Adding"),
                                     [](auto &p) {
                                         p.conn().execute(QStringLiteral(
                                             "INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
                                         p.conn().execute(QStringLiteral("SELECT * FROM tbNone"));
                                     }),
                 DbError);
    EXPECT_EQ(rows(), 1);
}

// Cancelled between statements and in the middle of a long statement: either way nothing the
// work wrote stays, and the window's connection goes on as before.
TEST_F(BackgroundWorkTest, CancelledWorkChangesNothing)
{
    for (const bool longStatement : {false, true}) {
        SCOPED_TRACE(longStatement ? "in a statement" : "between statements");
        std::atomic<bool> wrote{false};
        cancelWhen(wrote);
        const auto outcome = BackgroundWork::run(db.conn(), QStringLiteral("Adding"), [&](auto &p) {
            p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
            p.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 10"));
            wrote = true;
            if (longStatement) {
                // Counts far beyond what the test waits for, unless interrupted.
                p.conn().scalar(
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                   "WHERE i < 2000000000) SELECT COUNT(*) FROM n"));
                ADD_FAILURE() << "the statement was not interrupted";
            }
            for (;;) {
                p.check();
                QThread::msleep(5);
            }
        });
        EXPECT_EQ(outcome, BackgroundWork::Outcome::Cancelled);
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(total(), 1);
    }
    db.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = 5"));
    EXPECT_EQ(total(), 5);
}

// A window closed before its long work started is deleted by the first event loop that runs:
// under load, the progress dialog's own. The dialog goes with its window, and only once.
TEST_F(BackgroundWorkTest, WindowDeletedWhileItsWorkRunsTakesItsDialogAlong)
{
    auto *window = new QWidget;
    window->show();
    const QPointer<QWidget> watched(window);
    std::atomic<bool> gone{false};
    QObject::connect(window, &QObject::destroyed, [&gone] { gone = true; });
    QPointer<QWidget> dialog;
    BackgroundWork::setDialogWatcher([&dialog](QWidget &w) { dialog = &w; });
    window->deleteLater();
    const auto outcome = BackgroundWork::run(
        db.conn(), QStringLiteral("Adding"),
        [&gone](auto &p) {
            p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
            for (int i = 0; i < 500 && !gone; ++i)
                QThread::msleep(10);
        },
        window);
    EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(rows(), 2);
}

} // namespace
