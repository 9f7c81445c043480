#pragma once

#include "platform/base/apperror.h"

// The refusal of a command on a record that another workstation changed, posted or deleted since
// this one loaded it. Nothing of the command is written; the user reopens the record. It passes
// through Proc::reraise unchanged, so the event that ran the command can tell it from a failure.
class StaleRecordError : public AppError
{
public:
    static constexpr qint32 Number = ErrorBase + 120;
    // `recordName` names the record as the user knows it ("Purchase order 2026-00012").
    explicit StaleRecordError(const QString &recordName);
};
