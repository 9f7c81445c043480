/*
 * Translates Qt key events into the numbers the forms' key handlers compare against. A key going
 * down is described by keyCode together with shiftState, and the character it types by keyAscii.
 * All three work from their argument alone, so they can be called in any order. Keys and
 * characters without a code come back as 0.
 */
#include "platform/controls/keycodes.h"

#include <QKeyEvent>

namespace KeyCodes
{

int keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key; // Qt's letter keys are the upper-case codes, as the forms' are
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    // Function keys run on from 112, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return Back;
    // Shift+Tab reaches Qt as Key_Backtab; both give 9, and shiftState's ShiftMask tells them
    // apart.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Return;
    case Qt::Key_Escape:
        return Escape;
    case Qt::Key_Space:
        return Space;
    case Qt::Key_PageUp:
        return PageUp;
    case Qt::Key_PageDown:
        return PageDown;
    case Qt::Key_End:
        return End;
    case Qt::Key_Home:
        return Home;
    case Qt::Key_Left:
        return Left;
    case Qt::Key_Up:
        return Up;
    case Qt::Key_Right:
        return Right;
    case Qt::Key_Down:
        return Down;
    case Qt::Key_Insert:
        return Insert;
    case Qt::Key_Delete:
        return Delete;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        state |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        state |= AltMask;
    return state;
}

int keyAscii(const QKeyEvent *event)
{
    // These keys are answered before the text is read, because their text is a control character,
    // which the isPrint test below would turn into 0.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Return;
    case Qt::Key_Backspace:
        return Back;
    case Qt::Key_Escape:
        return Escape;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0);
    return c.isPrint() ? int(c.unicode()) : 0;
}

} // namespace KeyCodes
