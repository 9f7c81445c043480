#pragma once

#include <QString>

// An employee found by code, and the hospital's default receiving and validating officers.
// The lookup fields and the officers are independent: a lookup never changes the officers.
class clsEmployee
{
public:
    QString ValidatingOfficerID;
    QString ReceivingOfficerID;
    QString CompleteName;
    QString EmployeeID;
    QString MiddleName;
    QString FirstName;
    QString LastName;
    QString ValidatingOfficer;
    QString ReceivingOfficer;

    // Finds an active employee; on success the names are filled and EmployeeID is the code as
    // typed; otherwise the five lookup fields are emptied. Database errors reach the caller.
    bool Search(const QString &code);
    // Finds any employee, active or not; fills only CompleteName and EmployeeID (emptied when
    // not found).
    bool Search2(const QString &code);
    // Loads the default receiving (1) and validating (2) officers; an officer without a row
    // keeps its earlier value.
    void GetDefaultEmployee();
};

// The one program-wide instance, created on first use.
clsEmployee &DefaultEmployee();
// Releases it (the main window's unload); a later use starts a new, empty one.
void releaseDefaultEmployee();

// What the employee picker gave.
enum class EmployeePick {
    NoPicker, // no picker is registered: nothing happened
    Nobody,   // it was left without a choice
    Chosen,   // the employee chosen was found
    NotFound, // the choice is no employee, and the user was told so
};
// Opens the employee picker on `search` and finds the employee chosen in `employee`.
EmployeePick pickEmployee(clsEmployee &employee, const QString &search);
