#include "core/errorhandling.h"

#include "core/session.h"
#include "platform/base/stalerecord.h"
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

void ApplicationErrorBox(const Proc &proc)
{
    const QString text = proc.chainedText(currentErrorText());
    if (session().CurrentUser && session().CurrentUser->SQLConnection())
        session().connection().rollbackAll();
    Msg::exclamation(text, QStringLiteral("Application Error"));
}

namespace
{

// Not failures of the program: a record another workstation changed (the user reopens it and
// enters the change again), a save the database refused while another workstation was saving
// the same things (the user tries again), or a command the data's rules refuse.
bool isRefusal(const AppError &e)
{
    return e.number() == StaleRecordError::Number || e.number() == AppError::ContentionNumber ||
           e.number() == AppError::RefusalNumber;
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
        Msg::information(e.text());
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
        if (e.number() == AppError::ContentionNumber)
            Msg::information(e.text());
        else
            ShowErrorMessage(e.text());
        return false;
    } catch (...) {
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
