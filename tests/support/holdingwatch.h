#pragma once

#include "platform/db/connection.h"
#include "platform/db/transactionwatch.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Passes every transaction on to the watch it stands in front of (the books audit), and holds
// one connection's transaction just after the statement that `due` first says so of, before the
// statement after it or its commit, until released: another workstation's work then runs
// against what the held one has locked so far.
class HoldingWatch : public TransactionWatch
{
public:
    HoldingWatch() : m_inner(watchTransactions(this)) {}
    ~HoldingWatch() override { watchTransactions(m_inner); }
    HoldingWatch(const HoldingWatch &) = delete;
    HoldingWatch &operator=(const HoldingWatch &) = delete;

    // Holds `conn` after the first statement `due` answers true for (called with each statement
    // `conn` runs, in order); none for a null `conn`.
    void hold(const Connection *conn, std::function<bool(const QString &)> due)
    {
        const std::lock_guard lock(m_mutex);
        m_conn = conn;
        m_isDue = std::move(due);
        m_due = m_reached = m_released = false;
    }
    // Whether the held transaction reached its hold; false once `ended` says it ended first.
    bool reached(const std::function<bool()> &ended)
    {
        std::unique_lock lock(m_mutex);
        while (!m_reached) {
            if (ended())
                return false;
            m_cv.wait_for(lock, std::chrono::milliseconds(5));
        }
        return true;
    }
    void release()
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_cv.notify_all();
    }

    void beginning(Connection &conn) override
    {
        if (m_inner)
            m_inner->beginning(conn);
    }
    void running(Connection &conn, const QString &sql) override
    {
        if (m_inner)
            m_inner->running(conn, sql);
        holdIfDue(conn);
        const std::lock_guard lock(m_mutex);
        if (&conn == m_conn && m_isDue && m_isDue(sql)) {
            m_due = true;
            m_isDue = nullptr;
        }
    }
    void committing(Connection &conn) override
    {
        holdIfDue(conn);
        if (m_inner)
            m_inner->committing(conn);
    }
    void alone(Connection &conn, const QString &sql, const std::function<void()> &run) override
    {
        if (m_inner)
            m_inner->alone(conn, sql, run);
        else
            run();
    }
    void told(Connection &conn, const char *what) override
    {
        if (m_inner)
            m_inner->told(conn, what);
    }

private:
    void holdIfDue(const Connection &conn)
    {
        std::unique_lock lock(m_mutex);
        if (&conn != m_conn || !m_due)
            return;
        m_due = false;
        m_reached = true;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_released; });
    }

    TransactionWatch *m_inner;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    const Connection *m_conn = nullptr;
    std::function<bool(const QString &)> m_isDue;
    bool m_due = false;
    bool m_reached = false;
    bool m_released = false;
};
