#include "masterdata/locations/registration.h"

void registerLocationsWindows() {}
