#pragma once

#include <QString>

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
};

// Watches every transaction of every connection from now on; null stops it. Gives the watch it
// replaces.
TransactionWatch *watchTransactions(TransactionWatch *watch);
