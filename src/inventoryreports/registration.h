#pragma once

// The report selection windows of the inventory reports, by name.
void registerInventoryReportsWindows();
