/*
 * Joins the shared CodeTableWindow to six code tables. Each window supplies the same hooks: the
 * list comes from listCodes with the table's constant, while a single entry is read and written
 * through the table's record class. The templates readRecord and writeRecord turn a record into a
 * CodeEntry and back, for record classes that hold the code as a number as well as for those that
 * hold it as text. A new table of this kind needs its constant, its record class and its report
 * name to agree across the hooks.
 */
#include "masterdata/codes/plaincodewindows.h"

#include "core/errorhandling.h"
#include "masterdata/codes/coderecords.h"

#include <QCheckBox>

namespace
{

using CodeEntry = CodeTableWindow::CodeEntry;

// The entry's code is text whatever the record holds: a whole number 7 becomes "7". The choice is
// made at compile time, as each return compiles for only one of the two kinds of record.
template <class Record> QString codeOf(const Record &r)
{
    if constexpr (std::is_same_v<decltype(r.Code), int>)
        return QString::number(r.Code);
    else
        return r.Code;
}

// The row through the record's loader; nothing when it is not there.
template <class Record, class Load> std::optional<CodeEntry> readRecord(Connection &conn, Load load)
{
    // Each read uses a fresh record, which gets its connection before the loader runs. The loader
    // comes in as a callable because the record classes differ: some have load, others LoadUOM or
    // LoadCardType with a number.
    Record r;
    r.setActiveConnection(&conn);
    if (!load(r))
        return std::nullopt;
    return CodeEntry{codeOf(r), r.Description, r.Status};
}

// Saves the entry through the record; a new row goes as code 0, which no row has, and comes
// back with the code it was given.
template <class Record> QString writeRecord(Connection &conn, const CodeEntry &entry)
{
    Record r;
    r.setActiveConnection(&conn);
    // An empty code marks a new entry. With a numeric record, "" is saved as 0 and "12" as 12;
    // with a text record, "" is saved as "0" and "12" stays as it is.
    if constexpr (std::is_same_v<decltype(r.Code), int>)
        r.Code = entry.code.isEmpty() ? 0 : entry.code.toInt();
    else
        r.Code = entry.code.isEmpty() ? QStringLiteral("0") : entry.code;
    r.Description = entry.description;
    r.Status = entry.status;
    r.Update();
    // Taken from the record and not from the entry, whose code is still empty when the row is new.
    return codeOf(r);
}

QString statusShown(const QCheckBox *inactive)
{
    return inactive->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
}

} // namespace

frmBuildCategory::frmBuildCategory(QWidget *parent) : CodeTableWindow(parent)
{
    // The constant given here must be the one listRows uses, or the window would guard one table
    // and list another.
    guardEntries(CodeTables::Category, QStringLiteral("Category"));
    setObjectName(QStringLiteral("frmBuildCategory"));
    setWindowTitle(QStringLiteral("Build File (Category)"));
}

Recordset frmBuildCategory::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::Category, filter);
}

std::optional<CodeEntry> frmBuildCategory::readEntry(const QString &code)
{
    // The lambda may capture the code by reference because readRecord calls it before returning.
    return readRecord<clsCategory>(conn(), [&](clsCategory &r) { return r.load(code); });
}

QString frmBuildCategory::writeEntry(const CodeEntry &entry)
{
    // The returned code is the one the record holds after saving, so the window learns the number
    // of a new category.
    return writeRecord<clsCategory>(conn(), entry);
}

void frmBuildCategory::printList()
{
    printReport(QStringLiteral("rptCategoryTable.rpt"), {}, QStringLiteral("Category Table"));
}

void frmBuildCategory::failed(Operation operation, const QString &text)
{
    // Only a failed listing is treated differently; the other operations must still reach the base
    // class, or their errors would go unreported.
    if (operation == Operation::List)
        ShowErrorMessage(text);
    else
        CodeTableWindow::failed(operation, text);
}

frmBuildBusinessType::frmBuildBusinessType(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::BusinessType, QStringLiteral("Business type"));
    setObjectName(QStringLiteral("frmBuildBusinessType"));
    setWindowTitle(QStringLiteral("Build File (Business Type)"));
}

Recordset frmBuildBusinessType::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::BusinessType, filter);
}

std::optional<CodeEntry> frmBuildBusinessType::readEntry(const QString &code)
{
    return readRecord<clsBusinessType>(conn(), [&](clsBusinessType &r) { return r.load(code); });
}

QString frmBuildBusinessType::writeEntry(const CodeEntry &entry)
{
    return writeRecord<clsBusinessType>(conn(), entry);
}

void frmBuildBusinessType::printList()
{
    // The braces make a parameter list of one value, read from the box at the moment of printing.
    printReport(QStringLiteral("rptBusinessType.rpt"), {statusShown(chkActive)},
                QStringLiteral("Business Type Table"));
}

frmBuildLocationType::frmBuildLocationType(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::LocationType, QStringLiteral("Location type"));
    setObjectName(QStringLiteral("frmBuildLocationType"));
    setWindowTitle(QStringLiteral("Build File (Location Type)"));
}

Recordset frmBuildLocationType::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::LocationType, filter);
}

std::optional<CodeEntry> frmBuildLocationType::readEntry(const QString &code)
{
    // The record class named here must be the one writeEntry uses, so that an entry is saved to
    // where it was read from.
    return readRecord<clsLocationType>(conn(), [&](clsLocationType &r) { return r.load(code); });
}

QString frmBuildLocationType::writeEntry(const CodeEntry &entry)
{
    return writeRecord<clsLocationType>(conn(), entry);
}

void frmBuildLocationType::printList()
{
    printReport(QStringLiteral("rptLocationType.rpt"), {statusShown(chkActive)},
                QStringLiteral("Location Type Table"));
}

frmBuildPrescription::frmBuildPrescription(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::Prescription, QStringLiteral("Type of prescription"));
    setObjectName(QStringLiteral("frmBuildPrescription"));
    setWindowTitle(QStringLiteral("Type Of Prescription"));
}

Recordset frmBuildPrescription::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::Prescription, filter);
}

std::optional<CodeEntry> frmBuildPrescription::readEntry(const QString &code)
{
    return readRecord<clsPrescription>(conn(), [&](clsPrescription &r) { return r.load(code); });
}

QString frmBuildPrescription::writeEntry(const CodeEntry &entry)
{
    return writeRecord<clsPrescription>(conn(), entry);
}

void frmBuildPrescription::printList()
{
    // No status is passed, so the report is not told which rows the window is showing.
    printReport(QStringLiteral("rptPrescription.rpt"), {}, QStringLiteral("Prescription"));
}

frmBuildUnitOfMeasure::frmBuildUnitOfMeasure(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::UnitOfMeasure, QStringLiteral("Unit of measure"));
    setObjectName(QStringLiteral("frmBuildUnitOfMeasure"));
    setWindowTitle(QStringLiteral("Build File (Unit of Measure)"));
}

Recordset frmBuildUnitOfMeasure::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::UnitOfMeasure, filter);
}

std::optional<CodeEntry> frmBuildUnitOfMeasure::readEntry(const QString &code)
{
    // LoadUOM wants a number. toInt gives 0 for an empty or non-numeric code, and since no row has
    // code 0, such a code finds nothing.
    return readRecord<clsUnitOfMeasure>(
        conn(), [&](clsUnitOfMeasure &r) { return r.LoadUOM(code.toInt()); });
}

QString frmBuildUnitOfMeasure::writeEntry(const CodeEntry &entry)
{
    return writeRecord<clsUnitOfMeasure>(conn(), entry);
}

void frmBuildUnitOfMeasure::printList()
{
    printReport(QStringLiteral("rptUnitOfMeasure.rpt"), {statusShown(chkActive)},
                QStringLiteral("Unit of Measure Table"));
}

frmCardType::frmCardType(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::CardType, QStringLiteral("Card type"));
    setObjectName(QStringLiteral("frmCardType"));
    setWindowTitle(QStringLiteral("BUILD FILE (Card Type)"));
    // Both are members of the base class, so they are assigned in the body: a constructor's
    // initialiser list can set only the class's own members.
    m_printState = PrintState::Always;
    m_upperCaseSearch = false;
}

Recordset frmCardType::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::CardType, filter);
}

std::optional<CodeEntry> frmCardType::readEntry(const QString &code)
{
    // The text code is turned into a number here as for units of measure, with 0 for text that is
    // not a number.
    return readRecord<clsCardType>(conn(),
                                   [&](clsCardType &r) { return r.LoadCardType(code.toInt()); });
}

QString frmCardType::writeEntry(const CodeEntry &entry)
{
    return writeRecord<clsCardType>(conn(), entry);
}

void frmCardType::printList()
{
    // The call is the same on either page, as no status goes with it.
    printReport(QStringLiteral("rptPharmacyCardType.rpt"), {},
                QStringLiteral("Pharmacy Card Type"));
}
