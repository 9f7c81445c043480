/*
 * Puts a report's caption on the shared location picker and hands the chosen ID to the caller only
 * after confirmation.
 */
#include "mainwindow/frmselectlocation.h"

frmSelectLocation::frmSelectLocation(QWidget *parent) : LocationPicker(parent)
{
    setObjectName(QStringLiteral("frmSelectLocation"));
    setWindowTitle(QStringLiteral("Select Location"));
}

bool frmSelectLocation::ShowDialog(const QString &FormCaption, QString &LocationID)
{
    const bool confirmed = run(FormCaption);
    if (confirmed)
        LocationID = m_locationID;
    return confirmed;
}
