/*
 * Extends the shared code record with a return policy that takes part only while a hospital switch
 * is on. The switch is asked again at each save and each load, so a change applies from the next
 * operation.
 */
#include "masterdata/codes/clsantibioticclass.h"

#include "core/hospital.h"

namespace
{
bool withReturnPolicy()
{
    return hospital().InvSwitches.Switch108();
}
} // namespace

void clsAntibioticClass::Update(Connection &conn)
{
    setActiveConnection(&conn);
    // Left empty while the switch is off, so the save is handed no policy columns at all instead
    // of zeros.
    QVariantMap policy;
    if (withReturnPolicy()) {
        policy.insert(QStringLiteral("WithReturnPolicy"), WithReturnPolicy ? 1 : 0);
        policy.insert(QStringLiteral("ReturnDays"), ReturnDays);
    }
    updateRow("Update Method", policy);
}

bool clsAntibioticClass::getAntibioticClassDetails(const QString &code, Connection &conn)
{
    return loadCode(code, {.keepHeldCode = false, .zeroIsNone = false},
                    "getAntibioticClassDetails Method", &conn);
}

void clsAntibioticClass::reset()
{
    CodeRecord::reset();
    WithReturnPolicy = false;
    ReturnDays = 0;
}

void clsAntibioticClass::readRow(const Recordset &row, const CodeTable &table)
{
    CodeRecord::readRow(row, table);
    if (withReturnPolicy()) {
        WithReturnPolicy = row.flag(QStringLiteral("WithReturnPolicy"), false);
        ReturnDays = row.number(QStringLiteral("ReturnDays"), 0);
    }
}
