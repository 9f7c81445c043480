#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Fault tests of transfer posting: processes killed at random moments, and two processes saving,
// numbering and posting at once. Both run on a database that holds the program's tables and the
// stock prepareStressStock made; the worker processes are this program's own `worker` command.

// Two locations ("1" and "2") and `items` items, each received at both with plenty on hand
// through the stock ledger.
void prepareStressStock(Connection &conn, int items);

// The worker: saves a transfer of random lines between the two locations and posts it, round
// after round (`rounds` 0: until it is killed). Writes one line per step to stdout:
//   "ready", "saved <record> <lines>", "posted <record>", "error <text>" (a step the database
// refused, deadlocks included; the step is tried again), "done".
// Returns the exit status.
int stressWorker(const QString &setting, int rounds, quint64 seed);

// What a scenario found: the broken rules (empty when all held) and what it observed.
struct StressResult {
    QStringList failures;
    int transfers = 0;      // documents saved
    int posted = 0;         // documents posted
    int errorsReported = 0; // refusals the workers reported and retried (deadlocks, timeouts)
};

// The rules every state of the database keeps: each transfer fully posted or not at all, on
// hand equal to each item's last stock-card balance and to the sum of its movements, no record
// or document number used twice; on SQLite the file passes its integrity check. Returns the
// broken ones.
QStringList checkStressRules(Connection &conn);

// Starts `worker` (the path of this program) on the database `kills` times and kills it with
// SIGKILL at a random moment while it posts; after each kill opens the database anew and checks
// the rules.
StressResult killWhilePosting(const QString &setting, const QString &worker, int kills,
                              quint64 seed);

// Two workers of `rounds` rounds each at once; then checks the rules, that every saved line is
// there, that the per-location counter counted every document, and that neither worker hung.
StressResult twoWorkersAtOnce(const QString &setting, const QString &worker, int rounds,
                              quint64 seed);
