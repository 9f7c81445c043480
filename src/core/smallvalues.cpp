#include "core/smallvalues.h"

#include "core/modzevororoz.h"

QVariant IfNull(const QVariant &value, const QVariant &def)
{
    return value.isNull() ? def : value;
}

bool GetServerDate()
{
    try {
        const Recordset rs =
            CurrentUser->SQLConnection()->query(QStringLiteral("SELECT GETDATE() AS CurDate"));
        if (!rs.isEOF()) {
            const QDateTime now = rs.dateTime(QStringLiteral("CurDate"));
            if (now.isValid()) {
                LoginDate = now;
                return true;
            }
        }
    } catch (...) {
    }
    LoginDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    return false;
}

qint16 ValidateNumericKey(const QString &text, qint16 keyCode, bool wholeNumbersOnly)
{
    if (keyCode == 8)
        return keyCode;
    if (keyCode == 43 || keyCode == 44 || keyCode == 45)
        return 0;
    if (wholeNumbersOnly && keyCode == 46)
        return 0;
    const QString candidate = text + QChar(keyCode);
    bool ok = false;
    candidate.toDouble(&ok);
    if (!ok || candidate.contains(QLatin1Char('e'), Qt::CaseInsensitive) ||
        candidate.startsWith(QLatin1Char(' ')) || candidate.endsWith(QLatin1Char(' ')))
        return 0;
    return keyCode;
}
