/*
 * Takes over as message responder and later restores the previous one, so nested instances must
 * end in reverse order.
 */
#include "support/recordedmessages.h"

RecordedMessages::RecordedMessages(MsgAnswer yesNoAnswer)
    : m_yesNoAnswer(yesNoAnswer), m_previous(Msg::responder())
{
    Msg::setResponder(this);
}

RecordedMessages::~RecordedMessages()
{
    Msg::setResponder(m_previous);
}

MsgAnswer RecordedMessages::respond(const MessageRequest &request)
{
    m_shown.append(request);
    // With the default answer a Yes/No question gets Ok too.
    return request.buttons == MsgButtons::YesNo ? m_yesNoAnswer : MsgAnswer::Ok;
}
