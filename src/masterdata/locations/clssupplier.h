#pragma once

#include "masterdata/codes/coderecords.h"

#include <QString>

#include <memory>

class Connection;
class Recordset;
struct CodeListFilter;
struct CodeTable;

// One supplier, a row of tbInvSupplier; the only writer of that table. Saves run on the
// connection given to ActiveConnection; loads too, or on the login's connection when none was
// given.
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
    // The version loaded (or left by this object's last save): Update refuses with
    // StaleRecordError once another workstation has moved it on.
    qint64 RowVersion = 0;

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

    // The supplier's payment terms (code and name), read on first use and again when TermsID
    // changed; an empty record for TermsID 0. The terms are changed through TermsID.
    const clsTerms &Terms();

    // The table as the code tables' statements see it.
    static const CodeTable &table();
    // The highest whole-number supplier code plus one; call inside the inserting transaction.
    static QString nextCode(Connection &conn);

private:
    Connection &conn() const;
    Connection &readConn() const;
    std::shared_ptr<clsTerms> m_terms;
};

// The supplier list: Code, "Supplier Name/Description", "Supplier Type", STATUS, Address1,
// Address2, Address3 and Terms; names or codes holding the search text anywhere. The retired
// list holds the suppliers marked "I" or without a status, the active one those marked "A".
Recordset listSuppliers(Connection &conn, const CodeListFilter &filter);

// The message a save of `name` is refused with, or an empty text: for a new supplier, "Supplier
// Already Exists" when a supplier of that name (blanks around it and letter case aside) exists,
// active or not; then "Invalid Supplier Name..." for a blank name.
QString supplierNameRefusal(Connection &conn, const QString &name, bool isNew);

// The refusal of a new supplier whose name another workstation saved since the checks.
inline const QString kSupplierBuiltAlready = QStringLiteral(
    "Supplier was built already, Please check if the status is Active or Inactive...");

// Saves the supplier as the supplier window does: a new one logs "Added Supplier in Supplier
// Table. Supplier Name : <name>" with its insert, and every save then logs "Edited Supplier in
// Supplier Table. Supplier Name : <name>"; all in one transaction. Returns the code written, or
// an empty text, with nothing written, when a new supplier's name is taken by then.
QString saveSupplier(clsSupplier &supplier, bool isNew);
