#pragma once

// Registers every subsystem's procedures and windows, as the program does at its start (the
// whole-workflow tests register the same).
void registerProgram();
