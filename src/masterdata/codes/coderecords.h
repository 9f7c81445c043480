#pragma once

#include "masterdata/codes/coderecord.h"

// The records of the code tables, one class per table (coderecord.h gives what they share).
// Loads by code: the code the record holds is taken as loaded without reading; a zero or empty
// code resets the record and answers true; a code no row has resets it and answers false.
// Update writes the row of Code, or adds a row under the next code and keeps that code. The
// members raise ClassErrorNumber from "<class>:<member>" with the failing error's text.

// Text-coded tables with a code, a name and a status only.
class clsBusinessType : public CodeRecord<QString>
{
public:
    clsBusinessType() : CodeRecord(CodeTables::BusinessType, "clsBusinessType") {}
    bool Update() { return updateRow("Update Method"); }
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }
};

// Status is kept in the column Active.
class clsCategory : public CodeRecord<QString>
{
public:
    clsCategory() : CodeRecord(CodeTables::Category, "clsCategory") {}
    bool Update() { return updateRow("Update Method"); }
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }
};

class clsLocationType : public CodeRecord<QString>
{
public:
    clsLocationType() : CodeRecord(CodeTables::LocationType, "clsLocationType") {}
    bool Update() { return updateRow("Update Method"); }
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }
};

class clsPrescription : public CodeRecord<QString>
{
public:
    clsPrescription() : CodeRecord(CodeTables::Prescription, "clsPrescription") {}
    bool Update() { return updateRow("Update Method"); }
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }
};

class clsSubClass : public CodeRecord<QString>
{
public:
    clsSubClass() : CodeRecord(CodeTables::SubClass, "clsSubClass") {}
    bool Update() { return updateRow("Update Method"); }
    bool load(const QString &code) { return loadCode(code, {}, "Load Method"); }
};

// A division: a new or reset record is active ("A"), and a row without a status loads as
// active. The three flags are the caller's own: nothing reads or writes them in the table.
class clsDivision : public CodeRecord<QString>
{
public:
    clsDivision() : CodeRecord(CodeTables::Division, "clsDivision") { reset(); }

    qint16 AllowedForPO = 0;
    qint16 IsDispensingArea = 1;
    qint16 IsWareHouse = 1;

    // Always reads, also for the code held or an empty code.
    bool LoadDivision(const QString &code);
    // A failure is first shown in a plain box with its text, then raised.
    bool Update();

protected:
    void reset() override;
    void readRow(const Recordset &row, const CodeTable &table) override;
};

// Pharmacy discount card types.
class clsCardType : public CodeRecord<int>
{
public:
    clsCardType() : CodeRecord(CodeTables::CardType, "clsCardType") {}
    bool Update() { return updateRow("Update Method"); }
    bool LoadCardType(int code) { return loadCode(code, {}, "LoadCardType Method"); }
    // Lets the user pick a card type through the code lookup (codelookup.h) and loads it; false
    // when none was picked (the fields unchanged) or the pick is not found.
    bool SearchCardType(const QString &searchText);
};

// Group types; also loads generic drug names into the same three fields.
class clsGroupType : public CodeRecord<int>
{
public:
    clsGroupType() : CodeRecord(CodeTables::GroupType, "clsGroupType") {}
    bool Update() { return updateRow("Update Method"); }
    // A group type by code (the member's name is its own).
    bool LoadUOM(int code) { return loadCode(code, {}, "LoadUOM Method"); }
    // A generic name of tbForGeneric by GenericID.
    bool LoadGeneric(int code);
    bool SearchUOM(const QString &searchText);
    bool SearchGeneric(const QString &searchText);
};

// Payment terms, with their number of days.
class clsTerms : public CodeRecord<int>
{
public:
    clsTerms() : CodeRecord(CodeTables::Terms, "clsTerms") {}

    qint16 NumberOfDays = 0;

    bool Update();
    // The terms whose code is `code` or whose name is `name` (trimmed); code 0 resets the
    // record and answers true. Of several rows the first is taken.
    bool LoadTerms(int code, const QString &name);
    bool SearchTerms(const QString &searchText);

protected:
    void reset() override;
    void readRow(const Recordset &row, const CodeTable &table) override;
};

// Units of measure. LoadUOM reads on the login's connection and never raises.
class clsUnitOfMeasure : public CodeRecord<int>
{
public:
    clsUnitOfMeasure() : CodeRecord(CodeTables::UnitOfMeasure, "clsUnitOfMeasure") {}
    bool Update() { return updateRow("Update Method"); }
    // A failure resets the record, shows its text in a plain box and answers false.
    bool LoadUOM(int code);
    bool SearchUOM(const QString &searchText);
};
