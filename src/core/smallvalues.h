#pragma once

#include <QString>
#include <QVariant>

// The value, or `def` when it is a database NULL (0 and empty text are kept).
QVariant IfNull(const QVariant &value, const QVariant &def);

// Refreshes LoginDate from the server's clock. When the server cannot be asked, LoginDate
// becomes today's date at midnight and the result is false, so the caller can say so.
bool GetServerDate();

// The key code a numeric box keeps: the typed code, or 0 to drop it. Backspace (8) always
// passes; signs and separators never; "." only when whole numbers are not asked; anything that
// would not leave a valid number in the box is dropped.
qint16 ValidateNumericKey(const QString &text, qint16 keyCode, bool wholeNumbersOnly);
