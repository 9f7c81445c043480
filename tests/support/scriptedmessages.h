#pragma once

#include "platform/forms/messageservice.h"

#include <QList>

// Answers message boxes from a script. Each box must match the next expected one (icon, text,
// title); an unexpected box, or an expected one that never came, fails the test.
// Installs itself for its lifetime.
class ScriptedMessages : public MessageResponder
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    ScriptedMessages &expect(MsgIcon icon, const QString &text, const QString &title,
                             MsgAnswer answer = MsgAnswer::Ok);
    MsgAnswer respond(const MessageRequest &request) override;

    // Every box shown so far, in order.
    const QList<MessageRequest> &shown() const { return m_shown; }
    int pending() const { return int(m_expected.size()); }

private:
    struct Expected {
        MessageRequest request;
        MsgAnswer answer;
    };
    QList<Expected> m_expected;
    QList<MessageRequest> m_shown;
    MessageResponder *m_previous = nullptr;
};
