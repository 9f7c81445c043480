#pragma once

#include "platform/db/connection.h"
#include "platform/forms/backgroundwork.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// Presses Cancel on the progress dialog of long work as soon as it shows.
class CancelOnSight
{
public:
    CancelOnSight()
    {
        BackgroundWork::setDialogWatcher([this](QWidget &w) {
            ++m_shown;
            auto *dialog = qobject_cast<QProgressDialog *>(&w);
            ASSERT_NE(dialog, nullptr);
            QTimer::singleShot(0, dialog, [dialog] {
                if (auto *cancel = dialog->findChild<QPushButton *>())
                    cancel->click();
            });
        });
    }
    ~CancelOnSight() { BackgroundWork::setDialogWatcher({}); }
    CancelOnSight(const CancelOnSight &) = delete;
    CancelOnSight &operator=(const CancelOnSight &) = delete;
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};

// Keeps other connections from reading `table` (on SQLite the whole database) until the progress
// dialog of long work waiting for it shows: then its Cancel is pressed and the table let go.
// Reading work is thus still running when it is cancelled.
class HeldUntilCancel
{
public:
    HeldUntilCancel(Connection &conn, const QString &table) : m_conn(conn)
    {
        if (conn.isPostgres()) {
            conn.execute(QStringLiteral("BEGIN"));
            conn.execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
        } else {
            // Without a write-ahead log an exclusive lock keeps readers out.
            conn.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        BackgroundWork::setDialogWatcher([this](QWidget &w) {
            ++m_shown;
            auto *dialog = qobject_cast<QProgressDialog *>(&w);
            ASSERT_NE(dialog, nullptr);
            QTimer::singleShot(0, dialog, [this, dialog] {
                if (auto *cancel = dialog->findChild<QPushButton *>())
                    cancel->click();
                release();
            });
        });
    }
    ~HeldUntilCancel()
    {
        BackgroundWork::setDialogWatcher({});
        release();
    }
    HeldUntilCancel(const HeldUntilCancel &) = delete;
    HeldUntilCancel &operator=(const HeldUntilCancel &) = delete;
    int shown() const { return m_shown; }

private:
    void release()
    {
        if (m_held) {
            m_held = false;
            m_conn.execute(QStringLiteral("ROLLBACK"));
        }
    }
    Connection &m_conn;
    bool m_held = true;
    int m_shown = 0;
};

// Makes each `event` (INSERT or UPDATE) of a row of `table` for which `when` holds (a condition
// on NEW) take far longer than a test waits, unless the statement is interrupted: long work is
// then still running, its earlier writes made, when its progress dialog shows.
class SlowRows
{
public:
    SlowRows(Connection &conn, const QString &table, const QString &event,
             const QString &when = QStringLiteral("1 = 1"))
        : m_conn(conn), m_table(table)
    {
        if (conn.isPostgres()) {
            conn.execute(QStringLiteral("CREATE FUNCTION zev_slow_rows() RETURNS trigger AS $$ "
                                        "BEGIN PERFORM pg_sleep(60); RETURN NEW; END $$ "
                                        "LANGUAGE plpgsql"));
            conn.execute(QStringLiteral("CREATE TRIGGER zev_slow_rows AFTER %1 ON %2 FOR EACH "
                                        "ROW WHEN (%3) EXECUTE FUNCTION zev_slow_rows()")
                             .arg(event, table, when));
        } else {
            conn.execute(QStringLiteral("CREATE TABLE zev_slow (n INTEGER)"));
            conn.execute(QStringLiteral("INSERT INTO zev_slow (n) VALUES (1), (2), (3), (4)"));
            for (int i = 0; i < 4; ++i)
                conn.execute(QStringLiteral("INSERT INTO zev_slow (n) SELECT n FROM zev_slow"));
            // Counting a six-fold cross join of 64 rows never ends in a test's time.
            conn.execute(
                QStringLiteral("CREATE TRIGGER zev_slow_rows AFTER %1 ON %2 FOR EACH ROW WHEN "
                               "%3 BEGIN SELECT COUNT(*) FROM zev_slow a, zev_slow b, zev_slow "
                               "c, zev_slow d, zev_slow e, zev_slow f; END")
                    .arg(event, table, when));
        }
    }
    ~SlowRows()
    {
        if (m_conn.isPostgres()) {
            m_conn.execute(QStringLiteral("DROP TRIGGER zev_slow_rows ON ") + m_table);
            m_conn.execute(QStringLiteral("DROP FUNCTION zev_slow_rows()"));
        } else {
            m_conn.execute(QStringLiteral("DROP TRIGGER zev_slow_rows"));
            m_conn.execute(QStringLiteral("DROP TABLE zev_slow"));
        }
    }
    SlowRows(const SlowRows &) = delete;
    SlowRows &operator=(const SlowRows &) = delete;

private:
    Connection &m_conn;
    QString m_table;
};

// Makes each `event` (INSERT or UPDATE) of a row of `table` for which `when` holds (a condition
// on NEW) fail with `text`, as a lost connection or a full disk would fail it.
class FailingRows
{
public:
    FailingRows(Connection &conn, const QString &table, const QString &event, const QString &when,
                const QString &text)
        : m_conn(conn), m_table(table)
    {
        if (conn.isPostgres()) {
            conn.execute(QStringLiteral("CREATE FUNCTION zev_failing_rows() RETURNS trigger AS "
                                        "$$ BEGIN RAISE EXCEPTION '%1'; END $$ LANGUAGE plpgsql")
                             .arg(text));
            conn.execute(QStringLiteral("CREATE TRIGGER zev_failing_rows BEFORE %1 ON %2 FOR "
                                        "EACH ROW WHEN (%3) EXECUTE FUNCTION zev_failing_rows()")
                             .arg(event, table, when));
        } else {
            conn.execute(QStringLiteral("CREATE TRIGGER zev_failing_rows BEFORE %1 ON %2 WHEN %3 "
                                        "BEGIN SELECT RAISE(ABORT, '%4'); END")
                             .arg(event, table, when, text));
        }
    }
    ~FailingRows()
    {
        if (m_conn.isPostgres()) {
            m_conn.execute(QStringLiteral("DROP TRIGGER zev_failing_rows ON ") + m_table);
            m_conn.execute(QStringLiteral("DROP FUNCTION zev_failing_rows()"));
        } else {
            m_conn.execute(QStringLiteral("DROP TRIGGER zev_failing_rows"));
        }
    }
    FailingRows(const FailingRows &) = delete;
    FailingRows &operator=(const FailingRows &) = delete;

private:
    Connection &m_conn;
    QString m_table;
};
