/*
 * Looks one generic up by its code and copies the row into three texts, on a connection the caller
 * sets first.
 */
#include "masterdata/items/clsgeneric.h"

#include "platform/base/apperror.h"
#include "platform/db/connection.h"

bool clsGeneric::LoadGeneric(const QString &code)
{
    try {
        // Emptied before anything can fail, so neither a miss nor an error leaves the former
        // generic's texts.
        Class_Initialize();
        if (!ActiveConnection)
            throw DbError(QStringLiteral("The generic record has no connection."));
        // The outer join still finds a generic without a classification; an inner join would
        // report it missing.
        const Recordset rs = ActiveConnection->query(
            QStringLiteral("SELECT C.GenericID, C.GenericName, D.ClassificationName "
                           "FROM tbForGeneric C LEFT OUTER JOIN tbForClassification D "
                           "ON C.ClassificationID = D.ClassificationID WHERE C.GenericID = :code"),
            {{QStringLiteral("code"), code}});
        if (rs.isEOF())
            return false;
        GenericID = rs.text(QStringLiteral("GenericID"));
        GenericName = rs.text(QStringLiteral("GenericName"));
        Classification = rs.text(QStringLiteral("ClassificationName"));
        return true;
    } catch (...) {
        RaiseError(9999, QStringLiteral("clsGeneric:LoadGeneric Method"));
    }
}

void clsGeneric::Class_Initialize()
{
    GenericID.clear();
    GenericName.clear();
    Classification.clear();
}
