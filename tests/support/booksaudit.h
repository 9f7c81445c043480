#pragma once

#include <functional>

class Connection;
class QString;

// The books audited at every commit, on both engines. Once watched, every transaction that
// commits (a write outside one commits on its own, and is one) is checked for each item whose
// stock rows, averages or card rows it touched: the hospital's value of the item moved by
// exactly what the card rows it wrote brought in or took out, plus the revaluations a rule
// names (units owed below zero settled by an arrival, switch 215's one fold of the stock held
// above zero, a count's difference at what was held on its date where goods dated before it
// changed the balance it replaced, the balance recomputation mending on hand to its card, which
// it tells the audit); one document's rows carry
// one cost, and goods leave at what their location held a unit at; each location's newest card
// row is stamped with what it holds a unit at now; where locations keep their own average, the
// master's is the value of the units held above zero over those units (with none held it keeps
// its figure); and the card adds up. A transaction that fails fails the test that ran it,
// naming the item, the figures and the statements.
namespace booksaudit
{

// Watches every transaction of the process from now on (ZEV_BOOKS_AUDIT=0 leaves it off).
void watch();
// The same in a process that runs no test (a worker a test starts): each failure goes to
// `fault`, as the text a test would fail with.
void watch(const std::function<void(const QString &)> &fault);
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
// While one lives, the writes the thread's test code makes itself count as the program's: for
// the audit's own tests, which write what a faulty posting would. Without it a transaction in
// which only test code wrote (a fixture setting its stock up) is not audited.
class AsProgram
{
public:
    AsProgram();
    ~AsProgram();
    AsProgram(const AsProgram &) = delete;
    AsProgram &operator=(const AsProgram &) = delete;
};
// PostgreSQL: gives the database the triggers that tell each watched session what its
// transaction touched. SQLite needs none: each connection keeps its own.
void install(Connection &conn);

} // namespace booksaudit
