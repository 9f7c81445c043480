/*
 * Makes the code-table windows available by name. The add template gives the window registry a
 * factory for each class and notes the name in a list, which codesWindowNames hands out; that list
 * is empty until registerCodesWindows has run.
 */
#include "masterdata/codes/registration.h"

#include "masterdata/codes/frmbuildantibioticclassification.h"
#include "masterdata/codes/frmbuildcabinet.h"
#include "masterdata/codes/frmbuildclassification.h"
#include "masterdata/codes/frmbuilddivision.h"
#include "masterdata/codes/frmbuildfile.h"
#include "masterdata/codes/frmbuildterms.h"
#include "masterdata/codes/frmdivision.h"
#include "masterdata/codes/frmroutesetup.h"
#include "masterdata/codes/frmsectionlookup.h"
#include "masterdata/codes/plaincodewindows.h"
#include "platform/forms/windowregistry.h"

namespace
{

QList<const char *> &names()
{
    // A static inside the function is built on first use, so it is ready whenever the first name
    // arrives.
    static QList<const char *> list;
    return list;
}

template <class Window> void add(const char *name)
{
    // The window is created without a parent, so no Qt parent deletes it.
    WindowRegistry::add(QLatin1String(name), [] { return new Window; });
    // For const char pointers this compares addresses, not text. It works because a repeated
    // registration passes the very same literals.
    if (!names().contains(name))
        names().append(name);
}

} // namespace

const QList<const char *> &codesWindowNames()
{
    return names();
}

void registerCodesWindows()
{
    // The order of these calls is the order of codesWindowNames.
    add<frmBuildClassification>("frmBuildClassification");
    add<frmBuildSubClass>("frmBuildSubClass");
    add<frmBuildTerms>("frmBuildTerms");
    add<frmBuildUnitOfMeasure>("frmBuildUnitOfMeasure");
    add<frmBuildCategory>("frmBuildCategory");
    add<frmBuildBusinessType>("frmBuildBusinessType");
    add<frmBuildLocationType>("frmBuildLocationType");
    add<frmBuildPrescription>("frmBuildPrescription");
    add<frmCardType>("frmCardType");
    add<frmGroupType>("frmGroupType");
    add<frmBuildAntibioticClassification>("frmBuildAntibioticClassification");
    add<frmBuildDivision>("frmBuildDivision");
    add<frmBuildCabinet>("frmBuildCabinet");
    add<frmBuildCabinetLine>("frmBuildCabinetLine");
    add<frmBuildFile>("frmBuildFile");
    add<frmRouteSetup>("frmRouteSetup");
    add<frmRounds>("frmRounds");
    add<frmDivision>("frmDivision");
    add<frmSectionLookUp>("frmSectionLookUp");
}
