#pragma once

class Connection;

// Loads the user's operation rights (one flag per column of the rights row).
void loadUserRights(Connection &conn);
// Loads the user's report rights.
void LoadReportRights();
