#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Connection;

// Fault tests of posting: processes killed at random moments, and two processes saving,
// numbering and posting at once. Both run on a database that holds the program's tables and the
// stock prepareStressStock made; the worker processes are this program's own `worker` command.

// What every item starts with at each location, and its average cost.
inline constexpr double kStressOnHand = 1000000;
inline constexpr double kStressCost = 2;

// Two locations ("1" and "2") and `items` items, each received at both with kStressOnHand
// through the stock ledger, at kStressCost.
void prepareStressStock(Connection &conn, int items);

// One round of a worker: a transfer of random lines between the two locations, or (one round in
// three) a receipt at one of them costed into the items' moving average, saved and then posted.
// Each location keeps its own average cost too. Each step is logged once committed, the posting
// also just before it begins:
//   "saved T <record> <source> <target> <item>:<qty>:<average cost> ...",
//   "saved R <record> <location> <item>:<qty>:<total> ...",
//   "posting T|R <record>", "posted T|R <record>",
//   and "error <text>" for a step the database refused (tried again).
void stressRound(Connection &conn, quint64 seed, const std::function<void(const QString &)> &log);

// The worker: stressRound after round (`rounds` 0: until it is killed), the log on stdout
// between "ready" and "done". Returns the exit status.
int stressWorker(const QString &setting, int rounds, quint64 seed);

// The database against the workers' committed log: every logged document stored with its
// logged lines, posted when reported posted and never unless its posting began, nothing posted
// that no worker committed; and each item's on hand and average cost per location and its moving
// average cost as an independent model computes them from the log's quantities and costs (in the
// order the movements reached the item's stock card). Returns the disagreements.
QStringList checkStressLog(Connection &conn, const QStringList &log);

// What a scenario found: the broken rules (empty when all held) and what it observed.
struct StressResult {
    QStringList failures;
    int transfers = 0;      // documents saved (transfers and receipts)
    int receipts = 0;       // of them receipts
    int posted = 0;         // documents posted
    int killsInPosting = 0; // kills that landed between a posting's start and its report
    int errorsReported = 0; // refusals the workers reported and retried (deadlocks, timeouts)
};

// The rules every state of the database keeps: each transfer fully posted or not at all, on
// hand equal to the balance of each item's last stock-card row in the card's order (by date,
// rows of one second as written) and to the sum of its movements, no record
// or document number used twice; on SQLite the file passes its integrity check. Returns the
// broken ones.
QStringList checkStressRules(Connection &conn);

// Starts `worker` (the path of this program) on the database `kills` times and kills it with
// SIGKILL at a random moment while it posts; after each kill opens the database anew and checks
// the rules and the database against the log of every worker so far.
StressResult killWhilePosting(const QString &setting, const QString &worker, int kills,
                              quint64 seed);

// Two workers of `rounds` rounds each at once; then checks the rules, the database against both
// logs, that the per-location counter counted every transfer, and that neither worker hung.
StressResult twoWorkersAtOnce(const QString &setting, const QString &worker, int rounds,
                              quint64 seed);
