/*
 * Ties nine form names to factories, so that a window can be created by name without its header
 * being included where it is opened.
 */
#include "poregister/registration.h"

#include "platform/forms/windowregistry.h"
#include "poregister/frmlistmultipo.h"
#include "poregister/frmlistpo.h"
#include "poregister/frmpoheader.h"
#include "poregister/frmpotrash.h"
#include "poregister/frmprquery.h"
#include "poregister/poreports.h"

void registerPORegisterWindows()
{
    // Each factory captures nothing and makes a new window without a parent on every call, so a
    // second request for the same name does not get the first window back from here.
    WindowRegistry::add(QStringLiteral("frmPOHeader"), [] { return new frmPOHeader; });
    WindowRegistry::add(QStringLiteral("frmPOTrash"), [] { return new frmPOTrash; });
    WindowRegistry::add(QStringLiteral("frmListPO"), [] { return new frmListPO; });
    WindowRegistry::add(QStringLiteral("frmListMultiPO"), [] { return new frmListMultiPO; });
    WindowRegistry::add(QStringLiteral("frmPRQuery"), [] { return new frmPRQuery; });
    WindowRegistry::add(QStringLiteral("frmPOReport"), [] { return new frmPOReport; });
    WindowRegistry::add(QStringLiteral("frmSumofPoandPr"), [] { return new frmSumofPoandPr; });
    WindowRegistry::add(QStringLiteral("frmUndeliveredPO"), [] { return new frmUndeliveredPO; });
    WindowRegistry::add(QStringLiteral("frmMultiplePrinting"),
                        [] { return new frmMultiplePrinting; });
}
