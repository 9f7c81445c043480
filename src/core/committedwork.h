#pragma once

#include <QString>

#include <functional>

class Connection;

namespace committedwork
{

// Runs `step`, work in a transaction of its own that follows work the caller has committed
// already, so that a failure of it is told as what it is: `tell` hears why in a sentence, to say
// what was done and what was not. The sentence names a rule the step was held to, a hold-up by
// another workstation (the same `records` on PostgreSQL; SQLite locks the whole database), or
// the database's refusal in its own words. An error of the program is thrown again once `tell`
// has heard that it is reported next. False when the step failed.
bool runAfter(Connection &conn, const QString &records, const std::function<void()> &step,
              const std::function<void(const QString &why)> &tell);

} // namespace committedwork
