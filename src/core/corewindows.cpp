#include "core/corewindows.h"

#include "platform/forms/windowregistry.h"

void registerCoreWindows() {}
