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

    // The package item a new kit type is created for; its KitID is set to the new code.
    QString PackageItemID;

    // Loads the kit type of `code`. The code already held is taken as loaded without reading;
    // an empty code or one reading as 0 empties the record and answers true; a code no row has
    // empties it and answers false. A failure raises ClassErrorNumber from
    // "clsKit:Load Method".
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }

    // Saves the kit type. A code a row has: its name and status change, its package item stays.
    // Any other code ("0" for a new one): a row under the highest whole-number code plus one and
    // PackageItemID linked to it, in one transaction that also draws the code; Code keeps its
    // value. True once written; a failure writes nothing and raises ClassErrorNumber from
    // "clsKit:Update Method".
    bool Update();
};
