#include "core/userrights.h"

// Rights start off; the rights tables and their flags come with the user administration data.
void loadUserRights(Connection &) {}

void LoadReportRights() {}
