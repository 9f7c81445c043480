#pragma once

#include "masterdata/codes/coderecord.h"

// One item classification: whether its items are drugs (ClassType "D", else "N") and whether
// they are non-stock property and equipment (StockType true, stored as isFixedAsset 1) or stock
// drugs and supplies. New codes are numbered past codes that are not whole numbers.
class clsItemClass : public CodeRecord<QString>
{
public:
    clsItemClass() : CodeRecord(CodeTables::Classification, "clsItemClass") {}

    QString ClassType;
    bool StockType = false;

    // Updates the row of Code, or adds one: a Code of exactly "New" or blank takes the next
    // code (kept in Code), any other code is used as typed. Errors reach the caller unchanged,
    // with nothing written.
    bool Update();
    // Reads the row of `code` on the login's connection, always: true when found (a row
    // without status loads "A", without type "N", without the fixed-asset flag as non-stock).
    // A blank or unknown code resets the record and answers false; a failure resets it, shows
    // its text through ShowErrorMessage and answers false.
    bool LoadItemClass(const QString &code);

protected:
    void reset() override;
    void readRow(const Recordset &row, const CodeTable &table) override;
};
