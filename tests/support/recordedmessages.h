#pragma once

#include "platform/forms/messageservice.h"

#include <QList>

// Answers every message box without a script and keeps it, for boxes whose text the database
// engine words or whose number is what a test counts: a Yes/No question gets `yesNoAnswer`,
// every other box OK. Installs itself for its lifetime.
class RecordedMessages : public MessageResponder
{
public:
    explicit RecordedMessages(MsgAnswer yesNoAnswer = MsgAnswer::Ok);
    ~RecordedMessages() override;
    RecordedMessages(const RecordedMessages &) = delete;
    RecordedMessages &operator=(const RecordedMessages &) = delete;

    MsgAnswer respond(const MessageRequest &request) override;

    // Every box shown so far, in order.
    const QList<MessageRequest> &shown() const { return m_shown; }

private:
    MsgAnswer m_yesNoAnswer;
    QList<MessageRequest> m_shown;
    MessageResponder *m_previous = nullptr;
};
