#pragma once

// Registers the application core's stored procedures with the procedure registry.
void registerCoreProcedures();

// The parts of it, one per source file.
void registerLookupProcedures();
void registerWindowProcedures();
