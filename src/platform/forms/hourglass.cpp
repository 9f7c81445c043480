/*
 * Keeps Qt's override cursor stack balanced through construction and destruction.
 */
#include "platform/forms/hourglass.h"

#include <QApplication>

Hourglass::Hourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    // Pops one level, leaving outer cursors.
    QApplication::restoreOverrideCursor();
}
