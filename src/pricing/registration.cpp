/*
 * Ties each pricing window's name to a factory, so that a window can be opened from its name
 * alone. Registering builds no window: a factory creates a fresh one each time it is called and
 * keeps no pointer to it, so its lifetime is in the hands of whoever asked for it.
 */
#include "pricing/registration.h"

#include "platform/forms/windowregistry.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/frmcarddiscounteditems.h"
#include "pricing/frmcost.h"
#include "pricing/frmpriceincreaseprooflistfrommaster.h"
#include "pricing/frmpricelist.h"
#include "pricing/frmsocializepricerange.h"
#include "pricing/frmsocializeroomrates.h"
#include "pricing/frmsocializesellingprices.h"
#include "pricing/frmupdatesellingprice.h"
#include "pricing/txtac.h"

// Must run before any of these windows is looked up by name.
void registerPricingWindows()
{
    // The name is plain text that the compiler cannot check against the class. Renaming a class
    // leaves the key as it is, and changing a key means changing those who open the window by it.
    WindowRegistry::add(QStringLiteral("frmUpdateSellingPrice"),
                        [] { return new frmUpdateSellingPrice; });
    WindowRegistry::add(QStringLiteral("frmUpdateSellingPriceOld"),
                        [] { return new frmUpdateSellingPriceOld; });
    WindowRegistry::add(QStringLiteral("frmUpdateHMOSellingPrice"),
                        [] { return new frmUpdateHMOSellingPrice; });
    WindowRegistry::add(QStringLiteral("frmBuildPriceRange"),
                        [] { return new frmBuildPriceRange; });
    WindowRegistry::add(QStringLiteral("frmSocializePriceRange"),
                        [] { return new frmSocializePriceRange; });
    WindowRegistry::add(QStringLiteral("frmSocializeRoomRates"),
                        [] { return new frmSocializeRoomRates; });
    WindowRegistry::add(QStringLiteral("frmSocializeSellingPrices"),
                        [] { return new frmSocializeSellingPrices; });
    WindowRegistry::add(QStringLiteral("frmPriceIncreaseProoflistFromMaster"),
                        [] { return new frmPriceIncreaseProoflistFromMaster; });
    WindowRegistry::add(QStringLiteral("frmPriceList"), [] { return new frmPriceList; });
    WindowRegistry::add(QStringLiteral("frmCost"), [] { return new frmCost; });
    WindowRegistry::add(QStringLiteral("frmCardDiscountedItems"),
                        [] { return new frmCardDiscountedItems; });
    // Opened by no menu or window.
    WindowRegistry::add(QStringLiteral("txtAC"), [] { return new txtAC; });
}
