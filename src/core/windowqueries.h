#pragma once

#include "core/procedures.h"
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <optional>

class Connection;

// The statements the core's small windows run (employee and location pickers, system settings),
// kept here so the rules can be tested without a window. The login checks are the login
// component's (platform/login/passwords.h).
// Every function throws DbError when the database fails.

// The employees the picker lists for a search text: the code in the first column, the name in
// the second. `everyone` takes inactive employees too.
Recordset listEmployees(Connection &conn, const QString &searchText, bool everyone);

// One row per location that carries the item and may take a converted item, by name: "Location"
// is the entry the selector shows (the name, 100 blanks and the code), "LocationID" the code.
// Locations that are inactive, both warehouse and dispensing area, or where the item is marked
// inactive, are left out.
Recordset itemTransferLocations(Connection &conn, const QString &itemId);

// The foundation mark-up of the first row (NULL read as 0); nothing when the table is empty.
std::optional<double> merovanMarkup(Connection &conn);

namespace systemsettings
{

// Everything the system settings window keeps in the database, as the window would write it.
struct Values {
    HospitalSettings hospital;
    QString receivingOfficerID;
    QString validatingOfficerID;
    bool vatInpatient = false;           // switch 119
    bool vatOutpatient = false;          // switch 120
    std::optional<double> merovanMarkup; // written only when set
};

// The stored settings in one row: the hospital row's columns that the window writes (NULL
// without a hospital row), "Switch119" and "Switch120" (NULL without their rows) and
// "MerovanMarkup" (the first row's; NULL without one). A window keeps what it read when it
// opened, to hand it to save.
Recordset read(Connection &conn);

// Writes, in one transaction, the settings that differ between `loaded` (the window's values
// when it opened) and `shown` (its values now), and keeps every other one as stored, so that
// another workstation's change to other settings made meanwhile stands. A changed setting
// whose stored value is no longer what `stored` (read when the window opened) holds was
// changed at another workstation since: the save is refused (StaleRecordError) and nothing is
// written. A changed switch without its row gets one; the foundation mark-up is written into
// every row.
void save(Connection &conn, const Recordset &stored, const Values &loaded, const Values &shown);

} // namespace systemsettings
