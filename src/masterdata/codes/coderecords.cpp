/*
 * Gives the individual code records what the shared loading and saving does not cover: extra
 * columns, other defaults, another table or another way to report errors. The Search members all
 * take one path: the lookup yields a code, pickedNumber makes it an int, and the matching Load
 * member reads the row. A lookup without a choice stops before the load, so the record keeps its
 * contents.
 */
#include "masterdata/codes/coderecords.h"

#include "core/numbers.h"
#include "core/session.h"
#include "masterdata/codes/codelookup.h"
#include "platform/base/apperror.h"
#include "platform/forms/messageservice.h"

namespace
{

// The code a lookup handed back, as the integer-keyed loads take it; nothing when none.
std::optional<int> pickedNumber(LookupType type, const QString &searchText)
{
    const QVariant picked = pickCode(type, searchText);
    if (!picked.isValid())
        return std::nullopt;
    // The lookup hands back a variant that may hold text, so it goes through NumVal first: a
    // picked "12" loads code 12.
    return int(Round(NumVal(picked)));
}

} // namespace

bool clsDivision::LoadDivision(const QString &code)
{
    // With both rules off, an empty code is also looked up in the table and answers false when no
    // row has it.
    return loadCode(code, {.keepHeldCode = false, .zeroIsNone = false}, "LoadDivision Method");
}

bool clsDivision::Update()
{
    try {
        setCodeText(saveCodeRow(connection(), m_table, {Code, Description, Status}));
        return true;
    } catch (...) {
        // The box must come first, since raise throws and nothing after it runs.
        Msg::plain(currentErrorText());
        raise("Update Method");
    }
}

// Also called by the constructor, so a new division and a reset one start from the same defaults.
void clsDivision::reset()
{
    CodeRecord::reset();
    Status = QStringLiteral("A");
    IsWareHouse = 1;
    IsDispensingArea = 1;
    AllowedForPO = 0;
}

void clsDivision::readRow(const Recordset &row, const CodeTable &table)
{
    CodeRecord::readRow(row, table);
    // Reads the status a second time, because the shared readRow gives no "A" for a missing one.
    Status = row.text(QStringLiteral("Status"), QStringLiteral("A"));
}

bool clsCardType::SearchCardType(const QString &searchText)
{
    const std::optional<int> code = pickedNumber(LookupType::CardType, searchText);
    return code && LoadCardType(*code);
}

bool clsGroupType::LoadGeneric(int code)
{
    // Passing the table makes both the statement and the column names used by readRow those of the
    // generic names, while the record's own table stays group types.
    return loadCode(code, {}, "LoadGeneric Method", nullptr, &CodeTables::Generic);
}

bool clsGroupType::SearchUOM(const QString &searchText)
{
    const std::optional<int> code = pickedNumber(LookupType::GroupType, searchText);
    return code && LoadUOM(*code);
}

bool clsGroupType::SearchGeneric(const QString &searchText)
{
    const std::optional<int> code = pickedNumber(LookupType::Generic, searchText);
    return code && LoadGeneric(*code);
}

bool clsTerms::Update()
{
    return updateRow("Update Method", {{QStringLiteral("NoDays"), NumberOfDays}});
}

bool clsTerms::LoadTerms(int code, const QString &name)
{
    // Repeats the steps of loadCode by hand because the row is sought by code or name, which
    // codeRow cannot do.
    try {
        if (code == Code)
            return true;
        if (code == 0) {
            reset();
            return true;
        }
        const Recordset row = termsByCodeOrName(connection(), code, name);
        if (row.isEOF()) {
            reset();
            return false;
        }
        readRow(row, m_table);
        return true;
    } catch (...) {
        reset();
        raise("LoadTerms Method");
    }
}

bool clsTerms::SearchTerms(const QString &searchText)
{
    const std::optional<int> code = pickedNumber(LookupType::Terms, searchText);
    return code && LoadTerms(*code, QString());
}

void clsTerms::reset()
{
    CodeRecord::reset();
    NumberOfDays = 0;
}

void clsTerms::readRow(const Recordset &row, const CodeTable &table)
{
    CodeRecord::readRow(row, table);
    // A missing number of days loads as 0, the same value reset gives.
    NumberOfDays = qint16(row.integer(QStringLiteral("NoDays"), 0));
}

bool clsUnitOfMeasure::LoadUOM(int code)
{
    try {
        // Uses the session's connection, so no ActiveConnection is needed to load, though Update
        // still needs one.
        return loadCode(code, {}, "LoadUOM Method", &session().connection());
    } catch (const AppError &e) {
        // loadCode has reset the record before raising, so the caller gets false together with an
        // empty record.
        Msg::plain(e.text());
        return false;
    }
}

bool clsUnitOfMeasure::SearchUOM(const QString &searchText)
{
    const std::optional<int> code = pickedNumber(LookupType::UnitOfMeasure, searchText);
    return code && LoadUOM(*code);
}
