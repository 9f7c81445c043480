// Compiled by the layer tests with a platform library's include paths: its own header must be
// found, a header of the program must not.
#include ZEV_PROBE_HEADER
#include "core/modzevororoz.h"
