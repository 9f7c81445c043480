#include "platform/forms/backgroundwork.h"

#include "platform/db/connection.h"
#include "platform/db/sqlitehandle.h"
#include "platform/forms/databasewait.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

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

using Access = BackgroundWork::Access;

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

// Work that must be stored whole once begun offers no Cancel: its dialog has no button, and
// Escape and a close of the dialog leave the work running to its commit.
TEST_F(BackgroundWorkTest, WorkThatCannotBeCancelledRunsToItsEndWhateverIsPressed)
{
    std::atomic<bool> pressed{false};
    bool buttonShown = true, stillShown = false;
    BackgroundWork::setDialogWatcher([&](QWidget &w) {
        buttonShown = w.findChild<QPushButton *>() != nullptr;
        QTimer::singleShot(20, &w, [&] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &escape);
            QCloseEvent close;
            QApplication::sendEvent(&w, &close);
            stillShown = w.isVisible();
            pressed = true;
        });
    });
    const auto outcome = BackgroundWork::run(
        db.conn(), QStringLiteral("Saving"),
        [&](BackgroundWork::Progress &p) {
            p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
            for (int i = 0; i < 500 && !pressed; ++i)
                QThread::msleep(10);
            // A while more, in which a cancel would be seen.
            for (int i = 0; i < 10; ++i) {
                p.check();
                QThread::msleep(10);
            }
        },
        nullptr, Access::Writes, false);
    EXPECT_TRUE(pressed.load());
    EXPECT_FALSE(buttonShown);
    EXPECT_TRUE(stillShown);
    EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
    EXPECT_EQ(rows(), 2);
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

// Work that only reads leaves other workstations free to save while it runs; work that writes
// keeps them waiting for its rows (on SQLite for the database) as before. On SQLite without a
// write-ahead log the other's commit still waits for the reader to finish.
TEST_F(BackgroundWorkTest, WorkThatOnlyReadsLetsOthersWriteMeanwhile)
{
    for (const Access access : {Access::ReadsOnly, Access::Writes}) {
        const bool reads = access == Access::ReadsOnly;
        SCOPED_TRACE(reads ? "reads only" : "writes");
        db.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = 1"));
        auto other = Connection::open(db.setting());
        other->setCommandTimeout(1);
        std::atomic<bool> started{false};
        std::atomic<bool> tried{false};
        bool wrote = false;
        BackgroundWork::setDialogWatcher([&](QWidget &w) {
            auto *poll = new QTimer(&w);
            QObject::connect(poll, &QTimer::timeout, &w, [&, poll] {
                if (!started)
                    return;
                poll->stop();
                try {
                    other->BeginTrans();
                    other->execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 10"));
                    if (other->isPostgres())
                        other->CommitTrans();
                    wrote = true;
                } catch (const DbError &) {
                    other->rollbackAll();
                }
                tried = true;
            });
            poll->start(10);
        });
        const auto outcome = BackgroundWork::run(
            db.conn(), QStringLiteral("Reading"),
            [&](BackgroundWork::Progress &p) {
                if (reads)
                    p.conn().scalar(QStringLiteral("SELECT SUM(Qty) FROM tbScratch"));
                else
                    p.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 1"));
                started = true;
                while (!tried) {
                    p.check();
                    QThread::msleep(5);
                }
            },
            nullptr, access);
        EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
        EXPECT_EQ(wrote, reads);
        if (wrote && other->transactionDepth() > 0)
            other->CommitTrans();
        EXPECT_EQ(total(), reads ? 11 : 2);
    }
}

// Work that writes much keeps its changes to itself until it commits: the window's connection
// and other workstations go on reading what was there meanwhile, rather than waiting for the
// commit (a window's timer reading then would stop the window for the rest of the work).
TEST_F(BackgroundWorkTest, OthersReadWhileWorkWritesMuch)
{
    auto other = Connection::open(db.setting());
    other->setCommandTimeout(1);
    std::atomic<bool> written{false};
    std::atomic<bool> tried{false};
    qint64 seen = -1;
    BackgroundWork::setDialogWatcher([&](QWidget &w) {
        auto *poll = new QTimer(&w);
        QObject::connect(poll, &QTimer::timeout, &w, [&, poll] {
            if (!written)
                return;
            poll->stop();
            try {
                seen = other->scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch")).toLongLong();
            } catch (const DbError &) {
                other->rollbackAll();
            }
            tried = true;
        });
        poll->start(10);
    });
    // Some ten megabytes: more than a connection's page cache holds by default.
    const auto outcome =
        BackgroundWork::run(db.conn(), QStringLiteral("Writing"), [&](BackgroundWork::Progress &p) {
            p.conn().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                            "ALL SELECT i + 1 FROM n WHERE i < "
                                            "40000) INSERT INTO tbScratch (Name, Qty) "
                                            "SELECT :name, i FROM n"),
                             {{QStringLiteral("name"), QString(240, QLatin1Char('x'))}});
            written = true;
            while (!tried) {
                p.check();
                QThread::msleep(5);
            }
        });
    EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(rows(), 40001);
}

TEST_F(BackgroundWorkTest, WorkThatOnlyReadsMayNotWrite)
{
    EXPECT_THROW(
        BackgroundWork::run(
            db.conn(), QStringLiteral("Reading"),
            [](auto &p) { p.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = 7")); },
            nullptr, Access::ReadsOnly),
        DbError);
    EXPECT_EQ(total(), 1);
    // The window's own connection writes as before.
    db.conn().execute(QStringLiteral("UPDATE tbScratch SET Qty = 5"));
    EXPECT_EQ(total(), 5);
}

// Cancel ends the wait for a lock that another workstation keeps: the run is over while the
// lock is still held, and nothing of it stays. The lock is taken before the run (the worker's
// connection opened anew then waits on SQLite already while it opens) or once the work has
// started (on SQLite reading work only: a write waits for the work's own lock).
TEST_F(BackgroundWorkTest, CancelEndsAWaitForAnotherWorkstationsLock)
{
    struct Case {
        Access access;
        bool whileOpening;
    };
    for (const Case &c : {Case{Access::ReadsOnly, true}, Case{Access::Writes, true},
                          Case{Access::ReadsOnly, false}, Case{Access::Writes, false}}) {
        const bool reads = c.access == Access::ReadsOnly;
        SCOPED_TRACE(std::string(reads ? "reads only" : "writes") +
                     (c.whileOpening ? ", while opening" : ""));
        if (c.whileOpening)
            BackgroundWork::closeConnection();
        auto other = Connection::open(db.setting());
        bool holding = false;
        const auto hold = [&] {
            if (other->isPostgres()) {
                other->execute(QStringLiteral("BEGIN"));
                other->execute(QStringLiteral("LOCK TABLE tbScratch IN ACCESS EXCLUSIVE MODE"));
            } else {
                other->execute(reads || c.whileOpening ? QStringLiteral("BEGIN EXCLUSIVE")
                                                       : QStringLiteral("BEGIN IMMEDIATE"));
            }
            holding = true;
        };
        const auto release = [&] {
            if (holding)
                other->execute(QStringLiteral("ROLLBACK"));
            holding = false;
        };
        const bool holdAtStart = c.whileOpening || !reads || other->isPostgres();
        if (holdAtStart)
            hold();
        std::atomic<bool> started{false};
        std::atomic<bool> held{holdAtStart};
        BackgroundWork::setDialogWatcher([&](QWidget &w) {
            auto *poll = new QTimer(&w);
            QObject::connect(poll, &QTimer::timeout, &w, [&, poll] {
                if (!held && !started)
                    return;
                poll->stop();
                if (!held)
                    hold();
                held = true;
                if (auto *cancel = w.findChild<QPushButton *>())
                    cancel->click();
            });
            poll->start(10);
        });
        // Let go long after a prompt cancel, so that a wait Cancel misses ends too: while
        // opening, before the 5 s the database driver waits there on its own.
        QTimer letGo;
        letGo.setSingleShot(true);
        QObject::connect(&letGo, &QTimer::timeout, release);
        letGo.start(c.whileOpening ? 3000 : 20000);
        const auto outcome = BackgroundWork::run(
            db.conn(), QStringLiteral("Waiting"),
            [&](BackgroundWork::Progress &p) {
                started = true;
                while (!held)
                    QThread::msleep(5);
                if (reads)
                    p.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch"));
                else
                    p.conn().execute(
                        QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
                for (;;) {
                    p.check();
                    QThread::msleep(5);
                }
            },
            nullptr, c.access);
        EXPECT_EQ(outcome, BackgroundWork::Outcome::Cancelled);
        EXPECT_TRUE(holding);
        release();
        EXPECT_EQ(rows(), 1);
    }
}

// Whatever became of a run (done, failed, cancelled in a statement, reading only, with a
// command timeout of its own), the next one works on the same connection: it may write, with
// the connection's own timeout, and what it writes is kept.
TEST_F(BackgroundWorkTest, NextRunWorksOnTheKeptConnection)
{
    struct Case {
        const char *name;
        Access access;
        bool cancel;
        std::function<void(BackgroundWork::Progress &)> work;
    };
    const auto insert = [](BackgroundWork::Progress &p) {
        p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
    };
    std::atomic<bool> wrote{false};
    const Case cases[] = {
        {"done", Access::Writes, false, insert},
        {"failed", Access::Writes, false,
         [&](auto &p) {
             insert(p);
             p.conn().execute(QStringLiteral("SELECT * FROM tbNone"));
         }},
        {"cancelled in a statement", Access::Writes, true,
         [&](auto &p) {
             insert(p);
             wrote = true;
             p.conn().scalar(
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < 2000000000) SELECT COUNT(*) FROM n"));
         }},
        {"reading only", Access::ReadsOnly, false,
         [](auto &p) { p.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbScratch")); }},
        {"own timeout", Access::Writes, false, [](auto &p) { p.conn().setCommandTimeout(1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db.conn().execute(QStringLiteral("DELETE FROM tbScratch"));
        wrote = false;
        if (c.cancel)
            cancelWhen(wrote);
        QString first;
        int timeout = 0;
        try {
            BackgroundWork::run(
                db.conn(), QStringLiteral("First"),
                [&](BackgroundWork::Progress &p) {
                    first = p.conn().database().connectionName();
                    timeout = p.conn().commandTimeout();
                    c.work(p);
                },
                nullptr, c.access);
        } catch (const DbError &) {
        }
        BackgroundWork::setDialogWatcher({});
        const qint64 kept = c.name == std::string("done") ? 1 : 0;
        EXPECT_EQ(rows(), kept);
        QString second;
        const auto outcome = BackgroundWork::run(db.conn(), QStringLiteral("Second"), [&](auto &p) {
            second = p.conn().database().connectionName();
            EXPECT_EQ(p.conn().commandTimeout(), timeout);
            p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('C', 3)"));
        });
        EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
        EXPECT_EQ(second, first);
        EXPECT_EQ(rows(), kept + 1);
    }
}

// A session the server ended between two runs (a restart, an idle timeout) is replaced.
TEST_F(BackgroundWorkTest, SessionTheServerEndedIsReplaced)
{
    if (!db.conn().isPostgres())
        GTEST_SKIP() << "a SQLite file has no session to lose";
    qint64 session = 0;
    BackgroundWork::run(db.conn(), QStringLiteral("First"), [&](auto &p) {
        session = p.conn().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    });
    ASSERT_TRUE(db.conn()
                    .scalar(QStringLiteral("SELECT pg_terminate_backend(:pid, 10000)"),
                            {{QStringLiteral("pid"), session}})
                    .toBool());
    qint64 next = 0;
    const auto outcome = BackgroundWork::run(db.conn(), QStringLiteral("Second"), [&](auto &p) {
        next = p.conn().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        p.conn().execute(QStringLiteral("INSERT INTO tbScratch (Name, Qty) VALUES ('B', 2)"));
    });
    EXPECT_EQ(outcome, BackgroundWork::Outcome::Done);
    EXPECT_NE(next, session);
    EXPECT_EQ(rows(), 2);
}

// The kept connection is closed on its own thread, without a word from the database driver,
// and the next run opens another.
TEST_F(BackgroundWorkTest, ClosingTheKeptConnectionLeavesNothingBehind)
{
    static QStringList warnings;
    warnings.clear();
    const auto noted = [](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    };
    QString name;
    const auto nameIt = [&name](BackgroundWork::Progress &p) {
        name = p.conn().database().connectionName();
    };
    BackgroundWork::run(db.conn(), QStringLiteral("First"), nameIt);
    const QString first = name;
    ASSERT_TRUE(QSqlDatabase::contains(first));
    const QtMessageHandler before = qInstallMessageHandler(noted);
    BackgroundWork::closeConnection();
    qInstallMessageHandler(before);
    EXPECT_FALSE(QSqlDatabase::contains(first));
    EXPECT_EQ(warnings, QStringList());
    BackgroundWork::run(db.conn(), QStringLiteral("Second"), nameIt);
    EXPECT_NE(name, first);
    EXPECT_TRUE(QSqlDatabase::contains(name));
}

} // namespace

namespace
{

// A window part that runs `painted` each time it is painted.
class PaintProbe : public QWidget
{
public:
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (painted)
            painted();
    }
};

// A save on the GUI thread that waits for another connection's lock shows that it waits (the
// busy cursor, the main window's status text) while its windows are painted; both signs go once
// it goes on. Here the other connection holds the row the save writes and a key's lock (on
// SQLite, the database's write lock) and lets go when the window is painted during the wait.
TEST_F(BackgroundWorkTest, AWaitForAnotherConnectionsLockIsShownWhileTheWindowsArePainted)
{
    DatabaseWait::showWaits();
    // A wait that is never shown ends here instead of at the long default.
    db.conn().setCommandTimeout(10);
    Connection &conn = db.conn();
    const auto write = [&conn] {
        conn.execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 2 WHERE Name = 'A'"));
    };
    // The same with values: a statement kept prepared.
    const auto writeWithValues = [&conn] {
        conn.execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + :d WHERE Name = :n"),
                     {{QStringLiteral("d"), 2}, {QStringLiteral("n"), QStringLiteral("A")}});
    };
    // A save that reads the row under its lock first (on SQLite, its transaction's start waits).
    const auto readThenWrite = [&conn] {
        conn.BeginTrans();
        const qint64 qty =
            conn.scalar(QStringLiteral("SELECT Qty FROM tbScratch WHERE Name = 'A'") +
                        (conn.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString()))
                .toLongLong();
        conn.execute(QStringLiteral("UPDATE tbScratch SET Qty = :q WHERE Name = 'A'"),
                     {{QStringLiteral("q"), qty + 2}});
        conn.CommitTrans();
    };
    // A save that locks many rows, the one held last: on PostgreSQL the first rows come before
    // the wait, which then falls between two rows being read.
    const auto readManyThenWrite = [&conn] {
        conn.BeginTrans();
        const Recordset held =
            conn.query(QStringLiteral("SELECT Name, Qty FROM tbScratch ORDER BY Name DESC") +
                       (conn.isPostgres() ? QStringLiteral(" FOR UPDATE") : QString()));
        EXPECT_EQ(held.RecordCount(), 2001);
        conn.execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 2 WHERE Name = 'A'"));
        conn.CommitTrans();
    };
    // A save that takes a key's lock first (PostgreSQL's advisory lock, as record saves do).
    const auto lockKeyThenWrite = [&conn] {
        conn.BeginTrans();
        if (conn.isPostgres())
            conn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(4242)"));
        conn.execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 2 WHERE Name = 'A'"));
        conn.CommitTrans();
    };
    conn.execute(QStringLiteral(
        "INSERT INTO tbScratch (Name, Qty) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < 2000) SELECT 'B' || (10000 + i) || ' a name long enough that the rows "
        "before the held one fill more than what the server keeps before it sends', 0 FROM n"));
    const struct {
        const char *save;
        std::function<void()> run;
        qint64 total;
    } saves[] = {{"a write", write, 3},
                 {"a write with values", writeWithValues, 5},
                 {"a read under lock, then a write", readThenWrite, 7},
                 {"a read of many rows under lock, then a write", readManyThenWrite, 9},
                 {"a key's lock, then a write", lockKeyThenWrite, 11}};
    for (const auto &save : saves) {
        SCOPED_TRACE(save.save);
        auto other = Connection::open(conn.setting());
        other->BeginTrans();
        other->execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 10 WHERE Name = 'A'"));
        if (conn.isPostgres())
            other->execute(QStringLiteral("SELECT pg_advisory_xact_lock(4242)"));
        QMainWindow main;
        main.statusBar();
        auto *probe = new PaintProbe;
        main.setCentralWidget(probe);
        main.resize(400, 300);
        main.show();
        QApplication::processEvents();
        QString status;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool saving = false;
        probe->painted = [&] {
            if (!saving || other->transactionDepth() == 0)
                return;
            status = main.statusBar()->currentMessage();
            if (const QCursor *c = QApplication::overrideCursor())
                cursor = c->shape();
            other->RollbackTrans();
        };
        saving = true;
        save.run();
        saving = false;
        EXPECT_EQ(other->transactionDepth(), 0);
        EXPECT_EQ(status, DatabaseWait::waitingText());
        EXPECT_EQ(cursor, Qt::WaitCursor);
        EXPECT_TRUE(main.statusBar()->currentMessage().isEmpty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(total(), save.total);
    }
}

// While a save's statement is awaited outside the driver for another workstation's row, a window
// painted meanwhile that asks the same connection is refused with a message naming the statement
// waited for (the session answers one statement at a time: it would hang the program), while
// another connection answers it. A click and a timer posted before the wait run only once the
// save is done: the wait handles no event.
TEST_F(BackgroundWorkTest, AStatementOnTheWaitingConnectionIsRefusedWhileItWaits)
{
    if (!db.conn().isPostgres())
        GTEST_SKIP() << "SQLite waits inside the statement, through its busy handler";
    DatabaseWait::showWaits();
    Connection &conn = db.conn();
    conn.setCommandTimeout(10);
    auto other = Connection::open(conn.setting());
    other->BeginTrans();
    other->execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 10 WHERE Name = 'A'"));
    const auto reader = Connection::open(conn.setting());
    QMainWindow main;
    auto *probe = new PaintProbe;
    main.setCentralWidget(probe);
    auto *button = new QPushButton(QStringLiteral("Go"), probe);
    main.resize(400, 300);
    main.show();
    QApplication::processEvents();
    QStringList happened;
    QObject::connect(button, &QPushButton::clicked, [&] { happened << QStringLiteral("click"); });
    QTimer::singleShot(0, &main, [&] { happened << QStringLiteral("timer"); });
    const QPointF at(button->rect().center());
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QApplication::postEvent(
            button,
            new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    QString refused;
    QVariant answered;
    bool saving = false;
    probe->painted = [&] {
        if (!saving || other->transactionDepth() == 0)
            return;
        try {
            conn.scalar(QStringLiteral("SELECT 42"));
            refused = QStringLiteral("(answered)");
        } catch (const DbError &e) {
            refused = e.text();
        }
        answered = reader->scalar(QStringLiteral("SELECT 42"));
        happened << QStringLiteral("painted");
        other->RollbackTrans();
    };
    saving = true;
    conn.execute(QStringLiteral("UPDATE tbScratch SET Qty = Qty + 2 WHERE Name = 'A'"));
    saving = false;
    happened << QStringLiteral("saved");
    QApplication::processEvents();
    EXPECT_EQ(refused, QStringLiteral("The statement \"SELECT 42\" is not run: the connection is "
                                      "still waiting for the database to answer \"UPDATE "
                                      "tbScratch SET Qty = Qty + 2 WHERE Name = 'A'\"."));
    EXPECT_EQ(answered.toInt(), 42);
    ASSERT_EQ(happened.size(), 4) << happened.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(happened.mid(0, 2),
              (QStringList{QStringLiteral("painted"), QStringLiteral("saved")}));
    QStringList after = happened.mid(2);
    after.sort();
    EXPECT_EQ(after, (QStringList{QStringLiteral("click"), QStringLiteral("timer")}));
    EXPECT_EQ(total(), 3);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT 42")).toInt(), 42);
}

} // namespace
