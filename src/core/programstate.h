#pragma once

// The program-wide state: one object per subject, each with one accessor that owns it.
//   session()       core/session.h            the login component, its connection, the login date
//   hospital()      core/hospital.h           the hospital row, its flags and its switches
//   rights()        core/userrights.h         the user's right flags
//   workstation()   core/localsettings.h      the workstation's own settings
//   reportEngine()  core/reportenginestate.h  export choice, file name, list mode, PDF printer
//   handOver()      core/handover.h           values one window leaves for another
//   DefaultEmployee() core/clsemployee.h      the default officers

// Clears every object above to its state before a start (tests that run Main more than once,
// and the end of the run); the login component and its connection are released.
void resetProgramState();
