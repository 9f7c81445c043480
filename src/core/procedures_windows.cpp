#include "core/procedures.h"

#include "platform/db/procedures.h"

void registerWindowProcedures() {}
