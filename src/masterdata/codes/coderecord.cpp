/*
 * Holds the load and save steps shared by the code records, for text and whole-number keys alike.
 * loadCode and updateRow turn keys into text for the table statements and call the virtual reset
 * and readRow, so a derived class's extra fields follow the same path. Errors from either are
 * raised again under the record's class and member name.
 */
#include "masterdata/codes/coderecord.h"

#include "platform/base/apperror.h"

Connection &CodeRecordBase::connection() const
{
    if (!m_conn)
        throw AppError(AppError::ErrorBase + 91, QLatin1String(m_className),
                       QStringLiteral("The record has no connection."));
    return *m_conn;
}

void CodeRecordBase::raise(const char *member) const
{
    throw AppError(AppError::ClassErrorNumber,
                   QLatin1String(m_className) + QLatin1Char(':') + QLatin1String(member),
                   currentErrorText());
}

namespace
{

// Text is compared as a number, so "000" and " 0.0 " count as no code, while "A0" does not parse
// and is a real code.
bool isNoCode(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.isEmpty())
        return true;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && value == 0;
}

bool isNoCode(int code)
{
    return code == 0;
}

QString keyText(const QString &code)
{
    return code;
}

QString keyText(int code)
{
    return QString::number(code);
}

void assignKey(QString &key, const QString &code)
{
    key = code;
}

void assignKey(int &key, const QString &code)
{
    // Text that is not a whole number gives 0: " 12 " becomes 12, "12A" becomes 0.
    key = code.trimmed().toInt();
}

} // namespace

template <typename Key>
bool CodeRecord<Key>::loadCode(const Key &code, CodeLoadRule rule, const char *member,
                               Connection *conn, const CodeTable *table)
{
    const CodeTable &t = table ? *table : m_table;
    try {
        if (rule.keepHeldCode && code == Code)
            return true;
        if (rule.zeroIsNone && isNoCode(code)) {
            reset();
            return true;
        }
        // The ActiveConnection is asked for only when no connection was passed, so loads that pass
        // one work on a record that has none set.
        const Recordset row = codeRow(conn ? *conn : connection(), t, codeText(code));
        if (row.isEOF()) {
            reset();
            return false;
        }
        readRow(row, t);
        return true;
    } catch (...) {
        // readRow may have failed after filling some fields, so they are cleared before the error
        // leaves.
        reset();
        raise(member);
    }
}

template <typename Key>
bool CodeRecord<Key>::updateRow(const char *member, const QVariantMap &extra, NewCode newCode)
{
    try {
        // Code is assigned only after the save returns, so a failed save leaves the record as the
        // caller filled it.
        setCodeText(saveCodeRow(connection(), m_table, {codeText(Code), Description, Status, extra},
                                newCode));
        return true;
    } catch (...) {
        raise(member);
    }
}

template <typename Key> void CodeRecord<Key>::reset()
{
    Code = Key{};
    Description.clear();
    Status.clear();
}

template <typename Key> void CodeRecord<Key>::readRow(const Recordset &row, const CodeTable &t)
{
    setCodeText(row.text(QLatin1String(t.key)));
    Description = row.text(QLatin1String(t.name));
    Status = row.text(QLatin1String(t.status));
}

template <typename Key> QString CodeRecord<Key>::codeText(const Key &code)
{
    return keyText(code);
}

template <typename Key> void CodeRecord<Key>::setCodeText(const QString &code)
{
    assignKey(Code, code);
}

// The template bodies are visible only here, so another key type needs its own line here, an
// extern line in the header and its own isNoCode, keyText and assignKey overloads.
template class CodeRecord<QString>;
template class CodeRecord<int>;
