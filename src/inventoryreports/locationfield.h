#pragma once

#include <QObject>
#include <QString>
#include <functional>

class Connection;
class DataCombo;
class QWidget;

// The location combo that the report selection windows share: its lists, the change handler
// that keeps its Tag, and the check that runs when the focus leaves it for any control of the
// window but Cancel. The window names its handlers' source ("prjStockroom.frmX.").
class LocationField : public QObject
{
    Q_OBJECT
public:
    // Which locations the list holds.
    enum Variant {
        // Locations that are not both warehouse and dispensing area.
        NotBothWarehouseAndDispensing,
        // The user's own locations.
        UsersOwn,
        // As the first, headed by "(ALL LOCATIONS)" (ID "*") where the hospital lists more
        // than the user's own.
        AllLocationsFirst,
        // Every location that is not a warehouse.
        NotWarehouse,
    };

    LocationField(QWidget *window, DataCombo *combo, QWidget *cancelButton, const QString &source);

    // Fills the list and selects the workstation's default location. A database error reaches
    // the caller.
    void load(Connection &conn, Variant variant);
    // Tag becomes the selected row's ID, or empty when the text matches no row.
    void change();
    // Checks the typed name (an active location the user's inventory right covers); false
    // keeps the focus in the combo. Tag becomes the ID found, empty after a refusal.
    bool validate();

    // Runs after every change, for what a window does besides.
    std::function<void()> onChange;
    // While it answers true every text passes the check and Tag keeps the selected row's ID,
    // "*" becoming empty.
    std::function<bool()> allLocations;

private:
    bool left(QWidget *old, QWidget *now);

    DataCombo *m_combo;
    QString m_source;
};
