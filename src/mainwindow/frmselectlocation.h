#pragma once

#include "mainwindow/locationpicker.h"

// Asks for one active location for a report.
class frmSelectLocation : public LocationPicker
{
    Q_OBJECT
public:
    explicit frmSelectLocation(QWidget *parent = nullptr);

    // Shows the picker modally under the caption. True when the user confirmed a location,
    // which is then written to LocationID; false (LocationID untouched) after Cancel or the
    // close box. A database error while the list fills reaches the caller.
    bool ShowDialog(const QString &FormCaption, QString &LocationID);
};
