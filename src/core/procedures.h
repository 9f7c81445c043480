#pragma once

// Registers the application core's stored procedures with the procedure registry.
void registerCoreProcedures();
