/*
 * Stands in as Msg's responder while an object lives and checks each request against a queue
 * filled by expect(). Entries are consumed from the front, so they must be queued before the box
 * appears, in the order the boxes come. Entries left at destruction are reported as test failures.
 */
#include "support/scriptedmessages.h"

#include <gtest/gtest.h>

namespace
{
const char *iconName(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None:
        return "none";
    case MsgIcon::Information:
        return "information";
    case MsgIcon::Exclamation:
        return "exclamation";
    case MsgIcon::Critical:
        return "critical";
    case MsgIcon::Question:
        return "question";
    }
    return "?";
}
} // namespace

// The old responder is read before the body replaces it, so nested scripts must end in reverse
// order.
ScriptedMessages::ScriptedMessages() : m_previous(Msg::responder())
{
    Msg::setResponder(this);
}

ScriptedMessages::~ScriptedMessages()
{
    Msg::setResponder(m_previous);
    for (const Expected &e : m_expected)
        ADD_FAILURE() << "Expected message never shown: [" << iconName(e.request.icon) << "] \""
                      << e.request.title.toStdString() << "\": " << e.request.text.toStdString();
}

ScriptedMessages &ScriptedMessages::expect(MsgIcon icon, const QString &text, const QString &title,
                                           MsgAnswer answer)
{
    // Ok only fills the buttons field; respond() does not compare buttons.
    m_expected.append({MessageRequest{icon, MsgButtons::Ok, text, title}, answer});
    return *this;
}

MsgAnswer ScriptedMessages::respond(const MessageRequest &request)
{
    m_shown.append(request);
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "Unexpected message: [" << iconName(request.icon) << "] \""
                      << request.title.toStdString() << "\": " << request.text.toStdString();
        // The failure is already recorded; an answer is still returned so the calling code can go
        // on.
        return request.buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
    // Removed before the checks, so a mismatch does not shift later entries.
    const Expected e = m_expected.takeFirst();
    EXPECT_EQ(request.text.toStdString(), e.request.text.toStdString());
    EXPECT_EQ(request.title.toStdString(), e.request.title.toStdString());
    EXPECT_STREQ(iconName(request.icon), iconName(e.request.icon));
    return e.answer;
}
