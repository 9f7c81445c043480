#pragma once

class Connection;

// The books audited at every commit, on both engines. Once watched, every transaction that
// commits is checked for each item whose stock rows, averages or card rows it touched: the
// hospital's value of the item moved by exactly what the card rows it wrote brought in or took
// out, plus the revaluations a rule names (units owed below zero settled by an arrival, switch
// 215's one fold of the hospital's stock, a count's difference, a setting changed); where
// locations keep their own average, the master's is the value of the units held above zero
// over those units (with none held it keeps its figure); and the card adds up. A transaction
// that fails fails the test that ran it, naming the item, the figures and the statements.
namespace booksaudit
{

// Watches every transaction of the process from now on (ZEV_BOOKS_AUDIT=0 leaves it off).
void watch();
// While one lives, the transactions of the thread that made it are not audited: for a test that
// posts half of a document on purpose (a lone transfer in), naming why.
class Unbalanced
{
public:
    explicit Unbalanced(const char *why);
    ~Unbalanced();
    Unbalanced(const Unbalanced &) = delete;
    Unbalanced &operator=(const Unbalanced &) = delete;
};
// PostgreSQL: gives the database the triggers that tell each watched session what its
// transaction touched. SQLite needs none: each connection keeps its own.
void install(Connection &conn);

} // namespace booksaudit
