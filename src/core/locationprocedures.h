#pragma once

#include <QString>

class Connection;
class DataCombo;

// Location lists and checks shared by every window that works on a stock location.
// All run on the connection they are given.

// Fills a location list. The query is chosen by the first flag that applies: the user's own
// locations (sp_Inv_UserLocation); both exclusions (rows with isWarehouse = 0 or
// isDispensingArea = 0; under ClientProfile::locationListsOfUsersOwn only the user's linked
// active locations, elsewhere
// "(ALL LOCATIONS)" with code "*" first when offerAll); excludeWarehouses alone
// (isWarehouse = 0); excludeDispensing alone (isDispensingArea = 0); orderingOnly
// (AllowOrder = 1); otherwise every location. Inactive locations ("I") never appear.
// The Tag is "" while loading and "0" once a list was bound; a query without rows leaves the
// previous list and an empty Tag. Then selects DefaultLocation when asked, and the preset code
// instead for a government hospital with switch 237 off. A database error reaches the caller.
void LoadUserLocations(Connection &conn, DataCombo &combo, bool excludeDispensing,
                       bool selectDefault, bool excludeWarehouses, bool orderingOnly, bool usersOwn,
                       const QString &presetCode = QString(), bool offerAll = false);

// Checks a location chosen by name. With allLocations the answer is true at once and a code
// "*" becomes "" (nothing else is read or written). Otherwise the name must be a location that
// is not inactive: its code goes to `code` and `locationFlag` tells whether it is not both a
// warehouse and a dispensing area. With checkRights the user's inventory-type right must be
// "A", or the location's inventory type empty or holding the right (exact case); a refusal
// empties the code, shows "Unauthorized Access..." and returns false. An unknown name empties
// the code, clears the flag and returns false without a message. A database error is raised
// again (source prjStockroom.modZevororoz.ValidateLocation).
bool ValidateLocation(Connection &conn, const QString &name, QString &code, bool &locationFlag,
                      bool checkRights, bool allLocations);

// ValidateLocation of the name a location list shows, not in all-locations mode; the list's Tag
// becomes the code found, empty when the name is unknown or refused.
bool ValidateLocationCombo(Connection &conn, DataCombo &combo, bool checkRights = true);

// The name of the requesting location of a purchase requisition (fromRequisition) or of a
// request order, and its code in `code`. An unknown document gives "" and leaves `code` as it
// was; a location missing from the location table gives "" for both. An error is shown with
// ShowErrorMessage and gives "".
QString GetRequestingLocation(Connection &conn, const QString &documentNumber, QString &code,
                              bool fromRequisition);

// Whether the location's procurement plan is the consolidated one. An error is shown with
// ShowErrorMessage and gives false.
bool IsConsolidatePPMPLocation(Connection &conn, const QString &locationCode);
