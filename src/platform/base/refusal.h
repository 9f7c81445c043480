#pragma once

#include "platform/base/apperror.h"

// A command refused by a rule it is held to as it is stored (a quantity above what the stock or
// the invoice allows, a document posted meanwhile): the window's own message, not a failure of
// the program. Nothing of the command is written. Like StaleRecordError it passes Proc::reraise
// unchanged, and an event shows its text in an information box titled `title` (the program's
// title when empty).
class Refusal : public AppError
{
public:
    static constexpr qint32 Number = ErrorBase + 122;
    explicit Refusal(const QString &message, const QString &title = {})
        : AppError(Number, QStringLiteral("Refusal"), message), m_title(title)
    {
    }
    const QString &title() const { return m_title; }

private:
    QString m_title;
};
