#pragma once

// Registers the windows of the purchase order register by their form names.
void registerPORegisterWindows();
