#pragma once

#include <Qt>

class QKeyEvent;

// Key codes and shift states of the forms' KeyDown events (13 Enter, 112 F1, 65 to 90 the
// letter keys whatever the case typed), and the character codes of their KeyPress events.
namespace KeyCodes
{

constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int F1 = 112;

constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

// The key code of a key going down; 0 for a key the forms have no code for.
int keyCode(const QKeyEvent *event);
// The shift state: ShiftMask, CtrlMask and AltMask added.
int shiftState(Qt::KeyboardModifiers modifiers);
// The character code a key press types (13 for Enter, 8 for Backspace); 0 when it types none.
int keyAscii(const QKeyEvent *event);

} // namespace KeyCodes
