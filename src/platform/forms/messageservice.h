#pragma once

#include <QString>

// Every message box of the program goes through here, so tests can answer them.
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString text;
    QString title;
};

// Answers message boxes in place of the user (tests install one).
class MessageResponder
{
public:
    virtual ~MessageResponder() = default;
    virtual MsgAnswer respond(const MessageRequest &request) = 0;
};

namespace Msg
{

// The program's title: the caption of boxes that give none.
QString programTitle();

// Shows a box and returns the button pressed. An empty title becomes the program's title.
MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title = {});

void information(const QString &text, const QString &title = {});
void exclamation(const QString &text, const QString &title = {});
void critical(const QString &text, const QString &title = {});
// A box with no icon.
void plain(const QString &text, const QString &title = {});
// True when the user answers Yes.
bool yesNo(const QString &text, const QString &title = {}, MsgIcon icon = MsgIcon::Question);

// Replaces the real boxes; nullptr restores them. The responder is not owned.
void setResponder(MessageResponder *responder);
MessageResponder *responder();

} // namespace Msg
