#pragma once

// Registers the report engine's windows (the monitoring window and the two secondary report
// menus) with the window registry by their form names.
void registerReportEngineWindows();
