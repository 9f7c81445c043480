#pragma once

#include "masterdata/codes/coderecord.h"

// The kit types of tbInvKit as the item master refers to them.
namespace CodeTables
{
extern const CodeTable Kit;
}

// One kit type: its code (KitID), name (Kit) and status (Active, "I" inactive). The item
// master's KitType is one of these; its code is what an item's KitID holds.
class clsKit : public CodeRecord<QString>
{
public:
    clsKit() : CodeRecord(CodeTables::Kit, "clsKit") {}

    // Loads the kit type of `code`. The code already held is taken as loaded without reading;
    // an empty code or one reading as 0 empties the record and answers true; a code no row has
    // empties it and answers false. A failure raises ClassErrorNumber from
    // "clsKit:Load Method".
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }
};
