/*
 * Answers false to both calls, leaving the object and the arguments untouched.
 */
#include "payables/clsinvoiceentry.h"

bool clsInvoiceEntry::Update()
{
    return false;
}

bool clsInvoiceEntry::LoadRR(const QString &rrNumber, double recordNumber)
{
    Q_UNUSED(rrNumber);
    Q_UNUSED(recordNumber);
    return false;
}
