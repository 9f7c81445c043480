#pragma once

#include <functional>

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

// The name shown beside a stored requisitioner's code: the active employee's, else that of the
// program's user with the code (a requisition's user the employee list does not know). False,
// and the name empty, when neither knows the code. Database errors reach the caller.
bool findRequisitioner(const QString &code, QString &name);

// Shows an employee's code and name in a window's fields.
using ShowEmployee = std::function<void(const QString &code, const QString &name)>;
// Opens the employee picker on `search` and shows the employee chosen, found in `employee`;
// left without a choice, shows empty texts; a choice that is no employee is said ("Employee not
// found!") and shows nothing. True when an employee was chosen.
bool pickEmployee(clsEmployee &employee, const QString &search, const ShowEmployee &show);
