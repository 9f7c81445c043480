#include "masterdata/codes/registration.h"

#include "platform/forms/windowregistry.h"

void registerCodesWindows() {}
