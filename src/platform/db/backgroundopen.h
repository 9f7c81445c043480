#pragma once

#include "platform/db/connection.h"

#include <functional>
#include <future>
#include <memory>

namespace dbopen
{

// Opens the connection on a thread of its own and hands it to the calling thread, which goes on
// with work that needs no database meanwhile (loading the driver and the server's handshake
// take most of a start). prepare, when given, runs there on the new connection (it must touch
// no window). get() gives the connection, or throws what opening or preparing it threw; the
// connection is the calling thread's from then on, as if it had opened it itself.
std::future<std::unique_ptr<Connection>>
inBackground(const QString &setting, const std::function<void(Connection &)> &prepare = {});

} // namespace dbopen
