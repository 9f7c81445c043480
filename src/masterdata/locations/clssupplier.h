#pragma once

#include <QString>

class Connection;
struct CodeTable;

// One supplier, a row of tbInvSupplier; the only writer of that table. Loads and saves run on
// the connection given to ActiveConnection.
class clsSupplier
{
public:
    Connection *ActiveConnection = nullptr;

    QString SupplierID;
    QString SupplierName;
    QString Status;
    // "R" regular, "O" outside, "M" miscellaneous.
    QString SupplierType;
    QString Address1;
    QString Address2;
    QString Address3;
    QString TelNum;
    // The payment terms code; 0 for none (kept as NULL).
    int TermsID = 0;
    bool FreeGoods = false;
    bool VATSupplier = false;
    QString ContactPerson;
    // Ceiling buffer and delivery time in months, delivery time in days.
    double SSL = 0;
    double DT = 0;
    double DTDay = 0;
    QString DOHSupplierCode;
    QString TIN;
    QString PDEANumber;
    QString Remarks;
    bool CanDeliverConsignment = false;

    // Loads the supplier of `code`; the code already held is taken as loaded without reading,
    // and a blank code empties the record. A code no row has empties every member and answers
    // false. The optional columns are read whenever the table has them, so a save writes back
    // what the window did not show. Errors are raised with this member's name.
    bool LoadSupplier(const QString &code);

    // Writes the row of SupplierID, or adds one under the next code (codes of any size) when
    // no row has it; SupplierID then holds the code written. One transaction, inside the
    // caller's when one is open; `addedLog`, when given, is logged with the insert.
    // Errors are raised with this member's name.
    bool Update(const QString &addedLog = {});

    // Lets the user pick a supplier for the text typed (a code, or part of a name; retired
    // suppliers are not offered) through the code lookup, and loads it. False, with the record
    // as it was, when none was picked.
    bool SearchSupplier(const QString &searchText);

    // The table as the code tables' statements see it.
    static const CodeTable &table();
    // The highest whole-number supplier code plus one; call inside the inserting transaction.
    static QString nextCode(Connection &conn);

private:
    Connection &conn() const;
};

// The message a save of `name` is refused with, or an empty text: "Invalid Supplier Name..."
// for a blank name; for a new supplier, "Supplier Already Exists" when a supplier of that name
// (blanks around it and letter case aside) exists, active or not.
QString supplierNameRefusal(Connection &conn, const QString &name, bool isNew);

// Saves the supplier as the supplier window does: a new one logs "Added Supplier in Supplier
// Table. Supplier Name : <name>" with its insert, and every save then logs "Edited Supplier in
// Supplier Table. Supplier Name : <name>"; all in one transaction. Returns the code written.
QString saveSupplier(clsSupplier &supplier, bool isNew);
