#pragma once

#include "platform/login/clscurrentuser.h"

#include <optional>

class Connection;

// Creates or upgrades the program's tables on a connection. When the database was new and
// `loadDemo` is set, loads the demo data set (hospital, users, reference data, items).
void prepareDatabase(Connection &conn, bool loadDemo);

// Configures the login component as the program starts it: on connecting it creates or
// upgrades the tables, with the demo data when the database is new and either `demoOption` is
// set or the connection is the embedded default database; on a database without users it asks
// for the first administrator and logs in as them.
void setUpProgramLogin(clsCurrentUser &user, bool demoOption);

// Asks for the first administrator (modally) and stores them; nothing when the user cancels.
// Errors of the database escape as DbError.
std::optional<clsCurrentUser::Credentials> askFirstAdministrator(Connection &conn);

// Stores the first user of a database: in the login table with the password enciphered as the
// login component checks it, in the administrators' department with the supervisor codes and
// the right to administer users, and with every operation and report right of the module (every
// flag column of the rights tables). Writes nothing and returns false when the login table has a
// user by now (another workstation was first).
bool createFirstAdministrator(Connection &conn, const QString &userId, const QString &password);
