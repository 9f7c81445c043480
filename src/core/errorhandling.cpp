#include "core/errorhandling.h"

#include "core/session.h"
#include "platform/base/refusal.h"
#include "platform/base/stalerecord.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"

void ShowMessage(const QString &text)
{
    Msg::information(text, QStringLiteral("Zevororoz"));
}

void ShowErrorMessage(const QString &text)
{
    Msg::critical(
        QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\n") +
            text,
        QStringLiteral("Zevororoz"));
}

namespace
{

// Once the session's database connection is lost every statement fails the same way, and the
// user has been asked to start the program again: the loss is told once, in its own words,
// never as a failure of whatever ran into it. True when the connection is lost.
bool lostConnectionTold()
{
    if (!session().CurrentUser || !session().CurrentUser->SQLConnection())
        return false;
    Connection &conn = session().connection();
    if (!conn.isLost())
        return false;
    if (conn.firstToTellLoss()) {
        const QString lost = QStringLiteral("The connection to the database was lost.");
        const QString text = currentErrorText();
        const qsizetype at = text.indexOf(lost);
        Msg::exclamation(at < 0 ? lost + QStringLiteral(" The work under way was stopped and "
                                                        "nothing of it was saved; please close "
                                                        "the program and start it again.")
                                : text.mid(at).section(QLatin1Char('\n'), 0, 0).trimmed());
    }
    return true;
}

} // namespace

bool windowMayOpen()
{
    if (!session().CurrentUser || !session().CurrentUser->SQLConnection())
        return true;
    Connection &conn = session().connection();
    // A session the server ended is found out by a statement only: one asks before a window
    // loads on it, so that nothing opens empty.
    if (!conn.isLost() && conn.isPostgres()) {
        try {
            conn.scalar(QStringLiteral("SELECT 1"));
        } catch (const AppError &) {
            lostConnectionTold();
        }
    }
    if (!conn.isLost())
        return true;
    lostConnectionTold();
    return false;
}

void ApplicationErrorBox(const Proc &proc)
{
    if (lostConnectionTold())
        return;
    const QString text = proc.chainedText(currentErrorText());
    if (session().CurrentUser && session().CurrentUser->SQLConnection())
        session().connection().rollbackAll();
    Msg::exclamation(text, QStringLiteral("Application Error"));
}

namespace
{

// Not failures of the program: a record another workstation changed (the user reopens it and
// enters the change again), a save the database refused while another workstation was saving
// the same things (the user tries again), or a rule the save is held to as it is stored.
bool isRefusal(const AppError &e)
{
    return e.number() == StaleRecordError::Number || e.number() == AppError::ContentionNumber ||
           e.number() == Refusal::Number;
}

// The refusal's text as the window shows its own messages.
void showRefusal(const AppError &e)
{
    const auto *refusal = dynamic_cast<const Refusal *>(&e);
    if (refusal && !refusal->title().isEmpty())
        Msg::information(e.text(), refusal->title());
    else
        Msg::information(e.text());
}

void rollBackSession()
{
    if (session().CurrentUser && session().CurrentUser->SQLConnection())
        session().connection().rollbackAll();
}

} // namespace

bool runEvent(const QString &source, const std::function<void(Proc &)> &body)
{
    Proc proc(source);
    try {
        body(proc);
        return true;
    } catch (const AppError &e) {
        if (!isRefusal(e)) {
            ApplicationErrorBox(proc);
            return false;
        }
        rollBackSession();
        showRefusal(e);
        return false;
    } catch (...) {
        ApplicationErrorBox(proc);
        return false;
    }
}

void reraiseOnError(const QString &source, const std::function<void(Proc &)> &body)
{
    Proc proc(source);
    try {
        body(proc);
    } catch (...) {
        proc.reraise();
    }
}

void ignoreErrors(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (...) {
    }
}

bool showErrorAndCarryOn(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const AppError &e) {
        if (lostConnectionTold())
            return false;
        if (isRefusal(e))
            showRefusal(e);
        else
            ShowErrorMessage(e.text());
        return false;
    } catch (...) {
        if (!lostConnectionTold())
            ShowErrorMessage(currentErrorText());
        return false;
    }
}

bool plainBoxAndCarryOn(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        if (!lostConnectionTold())
            Msg::plain(currentErrorText());
        return false;
    }
}

bool cancelOnError(const std::function<void()> &body)
{
    try {
        body();
        return false;
    } catch (...) {
        return true;
    }
}
