#pragma once

class Connection;
class QLineEdit;

// The check of a supplier code box and the name box beside it: a blank code, when the search
// button was not pressed, just clears the name; otherwise the supplier of the code (or any
// supplier, when searching) is picked through the lookup and shown in both boxes. False when
// none was picked, with both boxes as they were.
bool fillSupplierBoxes(Connection &conn, QLineEdit *code, QLineEdit *name, bool searching);
