#pragma once

#include "masterdata/codes/coderecord.h"

// One antibiotic class, with its return policy (whether doses may be returned, and within how
// many days). The policy is read and written only while feature switch 108 is on; otherwise
// the stored policy stays as it is. The connection is an argument of each operation.
class clsAntibioticClass : public CodeRecord<QString>
{
public:
    clsAntibioticClass() : CodeRecord(CodeTables::AntibioticClass, "clsAntibioticClass") {}

    bool WithReturnPolicy = false;
    double ReturnDays = 0;

    // Updates the row of Code, or adds one under the next code (kept in Code).
    void Update(Connection &conn);
    // Reads the class of `code`, always: true when found; false with the record reset.
    bool getAntibioticClassDetails(const QString &code, Connection &conn);

protected:
    void reset() override;
    void readRow(const Recordset &row, const CodeTable &table) override;
};
