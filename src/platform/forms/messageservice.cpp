#include "platform/forms/messageservice.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

MessageResponder *g_responder = nullptr;

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Takes the answered box off the screen and draws the windows under it again before the
// caller goes on: work that follows at once (a save that waits for the database) handles no
// event, and the window system would show the box until it did.
void clearAway(QMessageBox &box)
{
    box.hide();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
    // Hands the window system what was drawn; no click or key is taken meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

namespace Msg
{

QString programTitle()
{
    return QStringLiteral("Zevororoz");
}

MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    MessageRequest req{icon, buttons, text, title.isEmpty() ? programTitle() : title};
    if (g_responder)
        return g_responder->respond(req);

    QMessageBox box(qtIcon(icon), req.title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int r = box.exec();
    clearAway(box);
    QApplication::restoreOverrideCursor();
    switch (r) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
    }
}

void information(const QString &text, const QString &title)
{
    show(text, MsgIcon::Information, MsgButtons::Ok, title);
}

void exclamation(const QString &text, const QString &title)
{
    show(text, MsgIcon::Exclamation, MsgButtons::Ok, title);
}

void critical(const QString &text, const QString &title)
{
    show(text, MsgIcon::Critical, MsgButtons::Ok, title);
}

void plain(const QString &text, const QString &title)
{
    show(text, MsgIcon::None, MsgButtons::Ok, title);
}

bool yesNo(const QString &text, const QString &title, MsgIcon icon)
{
    return show(text, icon, MsgButtons::YesNo, title) == MsgAnswer::Yes;
}

void setResponder(MessageResponder *responder)
{
    g_responder = responder;
}

MessageResponder *responder()
{
    return g_responder;
}

} // namespace Msg
