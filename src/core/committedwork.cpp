/*
 * Sorts what a step throws into two groups. Expected refusals become a sentence for tell and a
 * false result; everything else is kept as an exception_ptr and thrown again.
 */
#include "core/committedwork.h"

#include "platform/base/refusal.h"
#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"
#include "platform/db/dberrorreason.h"

#include <exception>

bool committedwork::runAfter(Connection &conn, const QString &records,
                             const std::function<void()> &step,
                             const std::function<void(const QString &why)> &tell)
{
    QString why;
    std::exception_ptr failure;
    try {
        step();
        return true;
    } catch (const AppError &e) {
        // The numbers are tested before the DbError cast, so an error carrying one of them gets
        // its own wording even if it is a DbError.
        if (e.number() == AppError::ContentionNumber) {
            why = dberror::contentionReason(conn.isPostgres(), records);
        } else if (e.number() == Refusal::Number || e.number() == StaleRecordError::Number) {
            why = e.text();
        } else if (const auto *db = dynamic_cast<const DbError *>(&e)) {
            why = QStringLiteral("The database refused it (%1).").arg(dberror::reason(*db));
        } else {
            failure = std::current_exception();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        why = QStringLiteral("An error of the program stopped it; it is reported next.");
    // Must come before the rethrow, or tell would never run for a program error.
    tell(why);
    if (failure)
        std::rethrow_exception(failure);
    return false;
}
