#pragma once

#include <functional>

class Connection;
class clsCurrentUser;

// The program's entry point after the platform is up: makes the login component, lets
// `loginSetup` configure it (where to connect, what to do on a new connection), logs the user
// in and shows the main window. Returns without a window when the login was cancelled. Errors
// escape as AppError (raised again with this procedure's line).
void Main(const std::function<void(clsCurrentUser &)> &loginSetup = {});

// Loads the one hospital row into hospital() and the session's login date; "No Hospital
// information found." when the table is empty, and the start goes on.
void loadHospitalInfo(Connection &conn);

// Makes the PDF printer object unless the workstation setting "UsePDF" is 1.
void registerPDFCreator();
