#pragma once

#include <functional>

class QAbstractButton;
class QLineEdit;

// Letters typed into the box become capitals as they are typed, the cursor staying where the
// user typed; `when`, if given, says whether to do it at that moment.
void typeInCapitals(QLineEdit *box, std::function<bool()> when = {});

// A key pressed in a lookup's grid: Enter presses `select`, Backspace takes the last letter off
// the search text and a letter starts the search text afresh. A key it handles is set to 0.
void lookupGridKeyDown(int &KeyCode, QLineEdit *search, QAbstractButton *select);
