#pragma once

#include <QString>

class QLineEdit;

// A box a user cannot type into looks so (the read-only colour, not a typable box's white) and
// says why on its tooltip; unlocked again, it looks and reads as any typable box.
namespace LockedBox
{

void lock(QLineEdit *box, bool locked, const QString &why);

// True when the box is read-only and shows the read-only colour.
bool looksLocked(const QLineEdit *box);

} // namespace LockedBox
