/*
 * Builds the application's exceptions and turns whatever is being handled into a text or number.
 * currentErrorText, currentErrorNumber and Proc::reraise rethrow the current exception to learn
 * its type, so they may be called only while one is being handled; otherwise the bare throw ends
 * the program.
 */
#include "platform/base/apperror.h"

#include "platform/base/stalerecord.h"

#include <limits>

// m_what is made from m_text because text has already been moved from.
AppError::AppError(qint32 number, QString source, QString text)
    : m_number(number), m_source(std::move(source)), m_text(std::move(text)),
      m_what(m_text.toUtf8())
{
}

QString currentErrorText()
{
    try {
        throw;
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error has occurred!");
    }
}

qint32 currentErrorNumber()
{
    try {
        throw;
    } catch (const AppError &e) {
        return e.number();
    } catch (...) {
        return AppError::ErrorBase;
    }
}

QString GetErrorText(qint32)
{
    return QStringLiteral("An unknown error has occurred!");
}

void RaiseError(qint32 number, const QString &source)
{
    // Tested by subtraction, before the sum below could overflow.
    if (number < std::numeric_limits<qint32>::min() - AppError::ErrorBase)
        throw AppError(6, source, QStringLiteral("Overflow"));
    throw AppError(AppError::ErrorBase + number, source, GetErrorText(number));
}

QString Proc::chainedText(const QString &errorText) const
{
    return errorText + QStringLiteral("\r\nin ") + m_source + QStringLiteral(" at line ") +
           QString::number(m_line);
}

StaleRecordError::StaleRecordError(const QString &recordName)
    : AppError(Number, QStringLiteral("Database"),
               recordName + QStringLiteral(" was changed at another workstation since you opened "
                                           "it. Reopen it and enter your changes again."))
{
}

void Proc::reraise() const
{
    try {
        throw;
    } catch (const StaleRecordError &) {
        // Passed on unchanged, so callers can still catch it by type; contention and refusal
        // errors likewise keep their number.
        throw;
    } catch (const AppError &e) {
        if (e.number() == AppError::ContentionNumber || e.number() == AppError::RefusalNumber)
            throw;
    } catch (...) {
    }
    // The inner handlers have ended, so currentErrorText sees the original exception again.
    throw AppError(AppError::ReraiseNumber, m_source, chainedText(currentErrorText()));
}
