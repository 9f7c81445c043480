#pragma once

// Registers what the program registers at its start: every subsystem's stored procedures and
// windows, in the order of building. The program's main and the tests of the assembled program
// call it once.
void registerProgram();
