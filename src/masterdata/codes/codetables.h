#pragma once

#include "platform/db/connection.h"
#include "platform/db/rowversion.h"

#include <QString>
#include <QVariant>

// The statements of the reference code tables: one row by code, the maintenance lists, the
// numbering of new rows and the saves. Windows and record classes call these; none of them
// holds SQL of its own. Every function throws DbError when the database fails.

// One code table: its key, name and status columns and how they are kept. Column names come
// from this list only, never from what a user typed.
struct CodeTable {
    enum class Key {
        Text,   // whole numbers written as text ("1", "2", ...); other codes may occur
        Number, // an integer column
    };
    enum class Status {
        Letter, // "A" active, "I" inactive; no status counts as active
        Flag,   // 1 active; 0 and no value inactive
        Digit,  // "1" active, "0" inactive; no status counts as active
    };
    enum class CodeOrder {
        AsStored, // the code column's own order (text codes: 10 before 2)
        Numeric,  // whole-number text codes by their value, other codes after them
    };

    const char *table;
    const char *key;
    const char *name;
    const char *status;
    Key keyKind = Key::Text;
    Status statusKind = Status::Letter;
    CodeOrder order = CodeOrder::AsStored;
};

namespace CodeTables
{
extern const CodeTable UnitOfMeasure;
extern const CodeTable Terms;
extern const CodeTable GroupType;
extern const CodeTable CardType;
extern const CodeTable Category;
extern const CodeTable SubClass;
extern const CodeTable Prescription;
extern const CodeTable BusinessType;
extern const CodeTable LocationType;
extern const CodeTable Division;
extern const CodeTable AntibioticClass;
extern const CodeTable Classification;
extern const CodeTable ProcurementMethods;
extern const CodeTable SourceOfFundings;
extern const CodeTable Sections;
extern const CodeTable Cabinet;
extern const CodeTable CabinetLine;
extern const CodeTable Route;
extern const CodeTable Rounds;
extern const CodeTable Generic;
} // namespace CodeTables

// A LIKE pattern, for `LIKE :p ESCAPE '\'`, that matches texts beginning with `text` (or
// holding it anywhere), every character of it taken literally: "%", "_" and "\" included.
QString likePrefix(const QString &text);
QString likeContains(const QString &text);

// Which rows a maintenance list shows, and in which order.
struct CodeListFilter {
    // The text the names begin with (blanks around it ignored); empty lists every name.
    QString search;
    // The names hold the search text anywhere, not only at their beginning.
    bool contains = false;
    // Only the retired rows; otherwise the active ones.
    bool inactive = false;
    // By name (then code); otherwise by code.
    bool byName = true;
};

// The rows of a maintenance list: "Code", the name under `nameHeading`, any `extraColumns`
// (SQL expressions with their quoted aliases, shown before the status), "Status" reading
// "Active" or "Inactive", and any `trailingColumns` after it.
Recordset listCodes(Connection &conn, const CodeTable &table, const CodeListFilter &filter,
                    const QString &nameHeading = QStringLiteral("Description"),
                    const QString &extraColumns = {}, const QString &trailingColumns = {});

// The ORDER BY terms that put the table's codes in their order (whole-number text codes by
// value when the table says so), for lists of the table's own.
QString codeOrderTerms(Connection &conn, const CodeTable &table);

// The row of that code with every column; empty when there is none (an integer-keyed table
// has no row for a code that is not a whole number).
Recordset codeRow(Connection &conn, const CodeTable &table, const QString &code);

// The next code of the table: the highest whole-number code plus one, "1" when there is none.
// Codes that are not whole numbers are passed over, and codes of any size count. Call inside
// the transaction that inserts the row: it takes the table's numbering lock (the write lock on
// SQLite, an advisory lock on PostgreSQL) until that transaction ends, so two workstations
// saving at once get different codes.
QString nextCode(Connection &conn, const CodeTable &table);

// Whether a row of the table carries this name, whatever its status; letter case and blanks
// around the name do not count.
bool codeNameExists(Connection &conn, const CodeTable &table, const QString &name);

// What a save writes into a row.
struct CodeWrite {
    // The row to update; empty, or a code no row has, adds a row.
    QString code;
    QString description;
    // The status as the table keeps it ("A"/"I", 1/0, "1"/"0").
    QVariant status;
    // Further columns of the table by name, written as given.
    QVariantMap extra;
};

// How a row whose code is not in the table gets its code.
enum class NewCode {
    Next,      // always the next code
    KeepTyped, // the typed code when one was typed, else the next code
};

// The row of that code as a versioned record, named "<kind> <code>"; none when the code cannot
// be one of the table's (an integer-keyed table and a code that is not a whole number).
std::optional<rowversion::Record> codeRecord(const CodeTable &table, const QString &code,
                                             const QString &kind);

// Updates the row of `write.code` (moving its version on), or adds a row, in one transaction; a new
// row takes its code inside that transaction (nextCode). Returns the code of the row written.
QString saveCodeRow(Connection &conn, const CodeTable &table, const CodeWrite &write,
                    NewCode newCode = NewCode::Next);

// The payment terms of code `code` or named `name` (blanks around it ignored; a blank name names
// none), every column, by code.
Recordset termsByCodeOrName(Connection &conn, int code, const QString &name);

// The active divisions, by name, for the division picker: those whose name begins with `text`
// or, `byCode`, the one whose code is `text` (blanks around it ignored). DivisionID,
// DivisionName, Status.
Recordset activeDivisions(Connection &conn, const QString &text, bool byCode);

// The active sections, by name, for the section picker: those whose name begins with `text`,
// and the one whose code is `code`. ID, SectionName, isActive.
Recordset activeSections(Connection &conn, const QString &text, qint64 code);
// The active section of that code: ID, SectionName; no row when there is none.
Recordset activeSection(Connection &conn, qint64 code);

// The rows of a plan table (procurement methods, sources of funding, sections) whose name holds
// `text` anywhere, active (isActive 1) or the others, by code: ID, the name under its column's
// name, isActive.
Recordset listPlanCodes(Connection &conn, const CodeTable &table, const QString &text,
                        bool inactive);
