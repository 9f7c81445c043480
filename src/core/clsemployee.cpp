#include "core/clsemployee.h"

#include <memory>

namespace
{
std::unique_ptr<clsEmployee> g_default;
}

void clsEmployee::GetDefaultEmployee() {}

clsEmployee &DefaultEmployee()
{
    if (!g_default)
        g_default = std::make_unique<clsEmployee>();
    return *g_default;
}

void releaseDefaultEmployee()
{
    g_default.reset();
}
