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

// Everything the system settings window keeps in the database.
struct SystemSettingsWrite {
    HospitalSettings hospital;
    QString receivingOfficerID;
    QString validatingOfficerID;
    bool vatInpatient = false;           // switch 119
    bool vatOutpatient = false;          // switch 120
    std::optional<double> merovanMarkup; // written only when set
};

// The first hospital-information row; an empty recordset when the table has none.
Recordset hospitalInfoRow(Connection &conn);
// The foundation mark-up of the first row (NULL read as 0); nothing when the table is empty.
std::optional<double> merovanMarkup(Connection &conn);
// A switch's value as the settings window shows it (NULL read as off); nothing without a row.
std::optional<bool> switchSetting(Connection &conn, const QString &key);

// Writes every database value of the settings window in one transaction: the hospital row
// (`sp_Inv_UpdateHospitalInfo`), the default signatories (`sp_Inv_TagSignatories`), switches
// 119 and 120 (a missing switch row is added) and, when given, the foundation mark-up of every
// row. On failure nothing is written and the error is thrown.
void saveSystemSettings(Connection &conn, const SystemSettingsWrite &values);
