/*
 * Checks a lot number against tbInvRRDetails and keeps the stored value in m_code. SearchLotNumber
 * passes the picked value to LoadLotNumber, which does the query.
 */
#include "kits/clslotnumber.h"

#include "masterdata/codes/codelookup.h"
#include "platform/base/apperror.h"
#include "platform/db/connection.h"

bool clsLotNumber::LoadLotNumber(const QString &lotNumber)
{
    try {
        // Compared untrimmed: with "A1" held, "A1" returns without a query, while " A1 " is
        // queried again.
        if (lotNumber == m_code)
            return true;
        if (lotNumber.isEmpty()) {
            m_code.clear();
            return true;
        }
        if (!m_conn)
            throw AppError(AppError::ErrorBase, QStringLiteral("clsLotNumber"),
                           QStringLiteral("The record has no connection."));
        const Recordset rs =
            m_conn->query(QStringLiteral("SELECT LotNumber FROM tbInvRRDetails "
                                         "WHERE LotNumber = :lot ORDER BY RecordNumber"),
                          {{QStringLiteral("lot"), lotNumber.trimmed()}});
        if (rs.isEOF()) {
            // A miss drops the previously held code.
            m_code.clear();
            return false;
        }
        m_code = rs.text(QStringLiteral("LotNumber"));
        return true;
    } catch (...) {
        // Also catches the missing-connection error above, so callers get ClassErrorNumber for it
        // too.
        throw AppError(AppError::ClassErrorNumber,
                       QStringLiteral("clsLotNumber:LoadLotNumber Method"), currentErrorText());
    }
}

bool clsLotNumber::SearchLotNumber(const QString &searchText)
{
    const QVariant picked = pickCode(LookupType::LotNumber, searchText);
    // A null pick leaves m_code unchanged, unlike a failed lookup.
    if (picked.isNull())
        return false;
    return LoadLotNumber(picked.toString());
}
