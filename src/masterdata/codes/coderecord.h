#pragma once

#include "masterdata/codes/codetables.h"

#include <QString>

// The shape the code-table records share: the code, name and status of one row of a code
// table, loaded by code and saved through the table's statements (codetables.h).
//
// A failing member raises ClassErrorNumber with the source "<class>:<member>" and the text of
// the error that occurred; a load that fails first resets the record, so a caller never reads
// half a row.
class CodeRecordBase
{
public:
    virtual ~CodeRecordBase() = default;

    QString Description;
    QString Status;

    // ActiveConnection (set only): the connection the record's statements run on. Kept, not
    // owned; a member that needs it raises while none is set.
    void setActiveConnection(Connection *conn) { m_conn = conn; }

protected:
    CodeRecordBase(const CodeTable &table, const char *className)
        : m_table(table), m_className(className)
    {
    }

    Connection &connection() const;
    // Raises the record's error for `member` ("Update Method") with the text of the error being
    // handled. Call only inside a catch block.
    [[noreturn]] void raise(const char *member) const;

    const CodeTable &m_table;
    const char *m_className;
    Connection *m_conn = nullptr;
};

// How a load treats the code it is given.
struct CodeLoadRule {
    // The code the record already holds is taken as loaded, without reading.
    bool keepHeldCode = true;
    // A zero code (0, or a text reading as the number 0) or an empty one stands for no code:
    // the record is reset and the load answers true without reading.
    bool zeroIsNone = true;
};

// A record whose code is text (Key = QString) or a whole number (Key = int).
template <typename Key> class CodeRecord : public CodeRecordBase
{
public:
    Key Code{};

protected:
    using CodeRecordBase::CodeRecordBase;

    // Loads the row of `code` of `table` (the record's own when null) on `conn` (the
    // ActiveConnection when null): true when found (the fields now hold it); false when there is
    // none, with the record reset.
    bool loadCode(const Key &code, CodeLoadRule rule, const char *member,
                  Connection *conn = nullptr, const CodeTable *table = nullptr);
    // Saves the record: updates the row of Code, or adds a row under the next code and keeps
    // that code in Code. `extra` are further columns of the table. True once written.
    bool updateRow(const char *member, const QVariantMap &extra = {},
                   NewCode newCode = NewCode::Next);

    // Back to the state of a new record.
    virtual void reset();
    // Takes the fields from a found row of `table`.
    virtual void readRow(const Recordset &row, const CodeTable &table);

    static QString codeText(const Key &code);
    void setCodeText(const QString &code);
};

extern template class CodeRecord<QString>;
extern template class CodeRecord<int>;
