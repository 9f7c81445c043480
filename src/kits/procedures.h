#pragma once

// Registers the kit and conversion procedures with the procedure registry.
void registerKitsProcedures();
