#include "pricing/registration.h"

#include "platform/forms/windowregistry.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/frmupdatesellingprice.h"

void registerPricingWindows()
{
    WindowRegistry::add(QStringLiteral("frmUpdateSellingPrice"),
                        [] { return new frmUpdateSellingPrice; });
    WindowRegistry::add(QStringLiteral("frmUpdateSellingPriceOld"),
                        [] { return new frmUpdateSellingPriceOld; });
    WindowRegistry::add(QStringLiteral("frmUpdateHMOSellingPrice"),
                        [] { return new frmUpdateHMOSellingPrice; });
    WindowRegistry::add(QStringLiteral("frmBuildPriceRange"),
                        [] { return new frmBuildPriceRange; });
}
