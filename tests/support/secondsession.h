#pragma once

#include "platform/base/apperror.h"
#include "platform/db/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>

// Runs `work` on a second connection to the database at `setting` while this session still
// holds what it wrote, then lets go with `release` (its commit). The second session meets this
// one's locks and must wait for them. What `work` throws is thrown again here, once both are done.
template <class Work, class Release>
void whileHeldElsewhere(const QString &setting, Work &&work, Release &&release)
{
    std::exception_ptr failure;
    std::thread other([&] {
        try {
            const std::unique_ptr<Connection> conn = Connection::open(setting);
            conn->setCommandTimeout(30);
            work(*conn);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Gives the other session time to reach the rows this one still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    release();
    other.join();
    if (failure)
        std::rethrow_exception(failure);
}

// PostgreSQL only. Another workstation posts in the order every posting locks items: `first`
// on its own connection, then, once `flow` (run here on `conn`) waits for a lock, `second`, and
// commits. A flow that locks the same items out of that order deadlocks with it and the server
// ends one of the two; what either throws is thrown again here, once both are done.
template <class First, class Second, class Flow>
void againstPostingInItemOrder(const QString &setting, Connection &conn, First &&first,
                               Second &&second, Flow &&flow)
{
    const QVariant pid = conn.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    std::latch holding(1);
    std::exception_ptr failure;
    std::thread other([&] {
        bool held = false;
        try {
            const std::unique_ptr<Connection> c = Connection::open(setting);
            c->setCommandTimeout(30);
            Transaction tx(*c);
            first(*c);
            held = true;
            holding.count_down();
            const auto start = std::chrono::steady_clock::now();
            while (c->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND "
                                            "NOT granted"),
                             {{QStringLiteral("p"), pid}})
                       .toInt() == 0) {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
                    throw std::runtime_error("the flow never waited for the posting's lock");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            second(*c);
            tx.commit();
        } catch (...) {
            failure = std::current_exception();
            if (!held)
                holding.count_down();
        }
    });
    holding.wait();
    std::exception_ptr mine;
    try {
        flow();
    } catch (...) {
        mine = std::current_exception();
    }
    other.join();
    if (mine)
        std::rethrow_exception(mine);
    if (failure)
        std::rethrow_exception(failure);
}

// Another workstation: `work` runs on a connection of its own on its own thread, and what it
// throws is kept as its text.
class OtherWorkstation
{
public:
    OtherWorkstation(const QString &setting, std::function<void(Connection &)> work)
        : m_thread([this, setting, work = std::move(work)] {
              std::unique_ptr<Connection> conn;
              try {
                  conn = Connection::open(setting);
                  conn->setCommandTimeout(30);
                  if (conn->isPostgres())
                      m_session =
                          conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
              } catch (const AppError &e) {
                  m_failure = e.text();
              }
              m_opened.count_down();
              if (!conn)
                  return;
              try {
                  work(*conn);
              } catch (const AppError &e) {
                  m_failure = e.text();
              }
          })
    {
        m_opened.wait();
    }
    ~OtherWorkstation()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Returns once the workstation waits for a lock another one holds. SQLite shows no waits:
    // there a while is given for it to reach the lock.
    void waitUntilWaiting(Connection &watcher)
    {
        if (!watcher.isPostgres()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        while (watcher
                   .scalar(QStringLiteral(
                               "SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND NOT granted"),
                           {{QStringLiteral("p"), m_session.load()}})
                   .toInt() == 0) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20))
                << "the workstation never waited: " << m_failure.toStdString();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    QString finish()
    {
        m_thread.join();
        return m_failure;
    }

private:
    std::latch m_opened{1};
    std::atomic<qint64> m_session{0};
    QString m_failure;
    std::thread m_thread;
};
