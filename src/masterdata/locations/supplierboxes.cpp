/*
 * Fills a supplier's code and name boxes from a lookup, or clears the name for a blank code.
 */
#include "masterdata/locations/supplierboxes.h"

#include "masterdata/locations/clssupplier.h"

#include <QLineEdit>

bool fillSupplierBoxes(Connection &conn, QLineEdit *code, QLineEdit *name, bool searching)
{
    if (code->text().trimmed().isEmpty() && !searching) {
        name->clear();
        return true;
    }
    clsSupplier supplier;
    supplier.ActiveConnection = &conn;
    // An empty code is passed when searching, whatever the box holds.
    if (!supplier.SearchSupplier(searching ? QString() : code->text()))
        return false;
    code->setText(supplier.SupplierID);
    name->setText(supplier.SupplierName);
    return true;
}
