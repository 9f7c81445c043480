#pragma once

#include <QString>

class Connection;

// One generic drug name of the formulary (tbForGeneric) with the name of its drug
// classification (tbForClassification). Read only: the formulary keeps these tables.
class clsGeneric
{
public:
    // The connection LoadGeneric reads on; kept, not owned.
    Connection *ActiveConnection = nullptr;

    QString GenericID;
    QString GenericName;
    // Empty when the generic has no classification row.
    QString Classification;

    // Reads the generic of `code` as given (not trimmed): true when found; false with the three
    // texts emptied. A failure raises ClassErrorNumber from "clsGeneric:LoadGeneric Method".
    bool LoadGeneric(const QString &code);

    // Empties the three texts.
    void Class_Initialize();
};
