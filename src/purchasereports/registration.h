/*
 * Declares the call that registers the purchase report windows by name.
 */
#pragma once

void registerPurchaseReportsWindows();
