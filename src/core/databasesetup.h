#pragma once

class Connection;

// Creates or upgrades the program's tables on a connection. When the database was new and
// `loadDemo` is set, loads the demo data set (hospital, users, reference data, items).
void prepareDatabase(Connection &conn, bool loadDemo);
