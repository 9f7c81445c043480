/*
 * Ties the window names of kits, child items and item conversion to functions that create those
 * windows.
 */
#include "kits/registration.h"

#include "kits/frmbuildkit.h"
#include "kits/frmbuildkititems.h"
#include "kits/frmchilditems.h"
#include "kits/frmkitassembly.h"
#include "kits/frmtransferitem.h"
#include "platform/forms/windowregistry.h"

void registerKitsWindows()
{
    // No window is created while registering; the lambda makes a new one each time it is called.
    // The names are plain text, so renaming a class does not change the name its window opens by.
    WindowRegistry::add(QStringLiteral("frmBuildKit"), [] { return new frmBuildKit; });
    WindowRegistry::add(QStringLiteral("frmBuildKitItems"), [] { return new frmBuildKitItems; });
    WindowRegistry::add(QStringLiteral("frmKitAssembly"), [] { return new frmKitAssembly; });
    WindowRegistry::add(QStringLiteral("frmChildItems"), [] { return new frmChildItems; });
    WindowRegistry::add(QStringLiteral("frmTransferItem"), [] { return new frmTransferItem; });
    // Opened by no menu and no window.
    WindowRegistry::add(QStringLiteral("frmItemtoItemWithdrawal"),
                        [] { return new frmItemtoItemWithdrawal; });
}
