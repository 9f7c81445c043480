#pragma once

#include <QString>

// An employee of the hospital, and the default receiving and validating officers.
class clsEmployee
{
public:
    // Fills the default receiving and validating officers.
    void GetDefaultEmployee();
};

// The one program-wide instance, created on first use.
clsEmployee &DefaultEmployee();
// Releases it (the main window's unload).
void releaseDefaultEmployee();
