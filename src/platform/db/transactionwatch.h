#pragma once

#include <QString>

#include <functional>

class Connection;

// What watches every transaction of the process (the test build's books audit); the program
// itself sets none, and then a transaction costs nothing more.
class TransactionWatch
{
public:
    virtual ~TransactionWatch() = default;
    // Before the outermost BEGIN, outside any transaction.
    virtual void beginning(Connection &conn) = 0;
    // Each statement run inside a transaction, before it runs.
    virtual void running(Connection &conn, const QString &sql) = 0;
    // Just before the outermost COMMIT, once the work gathered for it is done. It reads through
    // conn.database(), so that what it reads is not counted as the program's statements.
    virtual void committing(Connection &conn) = 0;
    // A statement run outside any transaction, which commits on its own: `run` runs it.
    virtual void alone(Connection &conn, const QString &sql, const std::function<void()> &run)
    {
        (void)conn;
        (void)sql;
        run();
    }
    // What the program tells of the transaction under way (see tellTransactionWatch).
    virtual void told(Connection &conn, const char *what)
    {
        (void)conn;
        (void)what;
    }
};

// Watches every transaction of every connection from now on; null stops it. Gives the watch it
// replaces.
TransactionWatch *watchTransactions(TransactionWatch *watch);
// Tells the watch, if any, what the transaction under way on `conn` is for, where that decides
// what it may write: "recount", the balance recomputation mending on hand to its card.
void tellTransactionWatch(Connection &conn, const char *what);
