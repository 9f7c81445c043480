#pragma once

#include "platform/db/connection.h"

#include <chrono>
#include <exception>
#include <memory>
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
