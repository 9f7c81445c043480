/*
 * Hands the window registry a factory for each requisition and request-order window, so that a
 * window is built only when its factory runs, and each run makes a new one. The name list is kept
 * apart from the registrations.
 */
#include "requisitions/registration.h"

#include "platform/forms/windowregistry.h"
#include "requisitions/frmrequestorderdetails.h"
#include "requisitions/frmrequestorderheader.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"
#include "requisitions/frmropickers.h"

const QList<const char *> &requisitionWindowNames()
{
    // Holds four names; the pickers frmROLocations and frmRODetails are registered below but not
    // listed. A name must be spelled here as it is registered.
    static const QList<const char *> names{"frmRIVHeader", "frmRIVDetails", "frmRequestOrderHeader",
                                           "frmRequestOrderDetails"};
    return names;
}

void registerRequisitionWindows()
{
    WindowRegistry::add(QStringLiteral("frmRIVHeader"), [] { return new frmRIVHeader; });
    WindowRegistry::add(QStringLiteral("frmRIVDetails"), [] { return new frmRIVDetails; });
    WindowRegistry::add(QStringLiteral("frmROLocations"), [] { return new frmROLocations; });
    WindowRegistry::add(QStringLiteral("frmRODetails"), [] { return new frmRODetails; });
    WindowRegistry::add(QStringLiteral("frmRequestOrderHeader"),
                        [] { return new frmRequestOrderHeader; });
    WindowRegistry::add(QStringLiteral("frmRequestOrderDetails"),
                        [] { return new frmRequestOrderDetails; });
}
