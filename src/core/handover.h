#pragma once

#include <QVariant>

// Values one window leaves for another within a run. Cleared by resetProgramState.
struct HandOver {
    // The code picked in a lookup dialog; empty when it was closed without a choice.
    QVariant LookupResult;
    // Set after a document was saved, posted or deleted: the list window that finds it set
    // reloads its list.
    bool NeedsRefresh = false;
};

// The program's one hand-over.
HandOver &handOver();
