#include "platform/db/backgroundopen.h"

#include <QSqlDriver>
#include <QThread>

std::future<std::unique_ptr<Connection>>
dbopen::inBackground(const QString &setting, const std::function<void(Connection &)> &prepare)
{
    QThread *caller = QThread::currentThread();
    return std::async(std::launch::async, [setting, prepare, caller] {
        std::unique_ptr<Connection> conn = Connection::open(setting);
        if (prepare)
            prepare(*conn);
        // The driver belongs to the thread that made it; only that thread can hand it on.
        if (QSqlDriver *driver = conn->database().driver())
            driver->moveToThread(caller);
        return conn;
    });
}
