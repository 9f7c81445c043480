/*
 * Saves and loads item classifications, adding two columns of their own to the shared code record.
 * Saving goes straight to saveCodeRow, while loading uses the shared loadCode and turns its raised
 * error into a message and false.
 */
#include "masterdata/codes/clsitemclass.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "platform/base/apperror.h"

bool clsItemClass::Update()
{
    // Surrounding blanks are ignored but case counts: " New " becomes an empty code, while "new"
    // is kept as a typed code.
    const QString code = Code.trimmed() == QLatin1String("New") ? QString() : Code;
    Code = saveCodeRow(connection(), m_table,
                       {code,
                        Description,
                        Status,
                        {{QStringLiteral("ClassificationType"), ClassType},
                         {QStringLiteral("isFixedAsset"), StockType ? 1 : 0}}},
                       NewCode::KeepTyped);
    return true;
}

bool clsItemClass::LoadItemClass(const QString &code)
{
    if (code.trimmed().isEmpty()) {
        reset();
        return false;
    }
    try {
        return loadCode(code, {.keepHeldCode = false, .zeroIsNone = false}, "LoadItemClass Method",
                        &session().connection());
    } catch (const AppError &e) {
        // By now loadCode has already reset the record, so only the message is left to do.
        ShowErrorMessage(e.text());
        return false;
    }
}

void clsItemClass::reset()
{
    CodeRecord::reset();
    ClassType.clear();
    StockType = false;
}

void clsItemClass::readRow(const Recordset &row, const CodeTable &table)
{
    CodeRecord::readRow(row, table);
    Status = row.text(QStringLiteral("Status"), QStringLiteral("A"));
    ClassType = row.text(QStringLiteral("ClassificationType"), QStringLiteral("N"));
    StockType = row.flag(QStringLiteral("isFixedAsset"), true);
}
