/*
 * Switches a line edit between a typable and a locked look, and recognises the locked one by its
 * read-only flag and background colour.
 */
#include "platform/controls/lockedbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace LockedBox
{

void lock(QLineEdit *box, bool locked, const QString &why)
{
    box->setReadOnly(locked);
    QPalette palette = box->palette();
    // Taken from the application's palette, so unlocking needs no remembered colour.
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(locked ? QPalette::Button : QPalette::Base));
    box->setPalette(palette);
    box->setToolTip(locked ? why : QString());
}

bool looksLocked(const QLineEdit *box)
{
    return box->isReadOnly() &&
           box->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Button);
}

} // namespace LockedBox
