/*
 * Turns short descriptions of code tables into SQL and runs it on SQLite or PostgreSQL. A
 * description gives the table and column names and says how the key, status and order are kept;
 * the helpers in the unnamed namespace turn that into conditions, sort terms and bound values, and
 * the public functions join these into statements. Table and column names are spliced into the
 * SQL, while codes, names and search texts travel as bound parameters. Saving is the path where
 * order matters: saveCodeRow opens a transaction, looks the code up, and then updates the row or
 * has nextCode number a new one before the insert.
 */
#include "masterdata/codes/codetables.h"

#include "core/namesearch.h"

#include <optional>

namespace CodeTables
{
using K = CodeTable::Key;
using S = CodeTable::Status;
using O = CodeTable::CodeOrder;

// Values left out at the end take the defaults of CodeTable: text key, letter status, the column's
// own order. Here just the key kind differs from them.
const CodeTable UnitOfMeasure{"tbInvUnitOfMeasure", "UnitOfMeasureID", "UnitOfMeasure", "Status",
                              K::Number};
const CodeTable Terms{"tbInvTerms", "TermsID", "Terms", "Status", K::Number};
const CodeTable GroupType{"tbInvGroupType", "GroupCode", "GroupDescription", "Status", K::Number};
const CodeTable CardType{"tbPharmaCardType", "CardTypeID", "CardTypeName", "Status", K::Number};
// The status column is named Active but is read as a letter, "A" or "I". Numeric order lists code
// 2 before 10.
const CodeTable Category{"tbInvCategory", "CategoryID", "Category", "Active",
                         K::Text,         S::Letter,    O::Numeric};
const CodeTable SubClass{"tbInvSubClass", "SubClassID", "SubClassDesc", "Status",
                         K::Text,         S::Letter,    O::Numeric};
const CodeTable Prescription{"tbInvPrescriptionInMaster", "PrescriptionID", "Prescription",
                             "Status"};
const CodeTable BusinessType{"tbInvBusinessType", "BusinessTypeID", "BusinessType", "Status"};
const CodeTable LocationType{"tbInvLocationType", "LocationTypeID", "LocationType", "Status"};
const CodeTable Division{"tbInvDivision", "DivisionID", "DivisionName", "Status"};
const CodeTable AntibioticClass{"tbInvAntibioticClass", "AntibioticClassID", "AntibioticClass",
                                "Status"};
const CodeTable Classification{"tbInvClassification",
                               "ItemClassificationID",
                               "ItemClassificationName",
                               "Status",
                               K::Text,
                               S::Letter,
                               O::Numeric};
// A flag status treats a missing value as inactive, the reverse of the letter and digit kinds.
const CodeTable ProcurementMethods{
    "tbInvProcurementMethods", "ID", "Method", "isActive", K::Number, S::Flag};
const CodeTable SourceOfFundings{
    "tbInvSourceOfFundings", "ID", "SourceName", "isActive", K::Number, S::Flag};
const CodeTable Sections{"tbInvSection", "ID", "SectionName", "isActive", K::Number, S::Flag};
const CodeTable Cabinet{"tbInvCabinet", "CabinetID", "CabinetName", "Status"};
const CodeTable CabinetLine{"tbInvCabinet_Line", "Code", "CabinetLineName", "Status"};
// The key is text although its name suggests a number, so codes are bound as text and put in
// numeric order by codeOrder.
const CodeTable Route{"tbInvRoute", "IDKey", "RouteName", "Status", K::Text, S::Digit, O::Numeric};
const CodeTable Rounds{"tbinvRounds", "RoundID", "RoundDescription", "Status",
                       K::Text,       S::Digit,  O::Numeric};
const CodeTable Generic{"tbForGeneric", "GenericID", "GenericName", "Status", K::Number};
} // namespace CodeTables

namespace
{

// Advisory-lock class of the code tables' numbering ("ZCOD"); the table's name is the key.
constexpr int kNumberingLock = 0x5A434F44;

// Blanks go before escaping, so a search typed as " box " does not look for the blanks.
QString escapedForLike(const QString &text)
{
    return sqllike::literal(text.trimmed());
}

// The name comes back unquoted and goes straight into SQL, so it has to be a plain identifier from
// a table description.
QString col(const char *name)
{
    return QLatin1String(name);
}

// A text code made of 1 to 18 digits: a whole number that fits the engines' 64-bit integers.
QString wholeNumberCode(Connection &conn, const CodeTable &t)
{
    // Both forms accept "7" and "007" and reject "", "12A" and "-3". Eighteen digits stay below
    // the 64-bit limit of 9223372036854775807, so the cast in wholeNumberValue cannot overflow.
    const QString key = col(t.key);
    if (conn.isPostgres())
        return QStringLiteral("CAST(%1 AS TEXT) ~ '^[0-9]{1,18}$'").arg(key);
    // NOT GLOB leaves texts without a non-digit. The empty text passes that test as well, hence
    // the separate check for it.
    return QStringLiteral("(%1 <> '' AND %1 NOT GLOB '*[^0-9]*' AND LENGTH(%1) <= 18)").arg(key);
}

// Use it together with wholeNumberCode as the filter. PostgreSQL raises an error when it casts a
// code such as "A1" to BIGINT, and SQLite reads "12A" as 12.
QString wholeNumberValue(Connection &conn, const CodeTable &t)
{
    const QString key = col(t.key);
    if (conn.isPostgres())
        return QStringLiteral("CAST(CAST(%1 AS TEXT) AS BIGINT)").arg(key);
    return QStringLiteral("CAST(%1 AS INTEGER)").arg(key);
}

// A comparison with NULL is not true in SQL, so without the IS NULL tests a row without a status
// would be in neither list. The parentheses keep each OR together when callers add further
// conditions with AND.
QString activeCondition(const CodeTable &t, bool inactive)
{
    const QString s = col(t.status);
    switch (t.statusKind) {
    case CodeTable::Status::Letter:
        return inactive ? s + QStringLiteral(" = 'I'")
                        : QStringLiteral("(%1 IS NULL OR %1 <> 'I')").arg(s);
    case CodeTable::Status::Flag:
        return inactive ? QStringLiteral("(%1 IS NULL OR %1 = 0)").arg(s)
                        : s + QStringLiteral(" = 1");
    case CodeTable::Status::Digit:
        return inactive ? s + QStringLiteral(" = '0'")
                        : QStringLiteral("(%1 IS NULL OR %1 <> '0')").arg(s);
    }
    return {};
}

// Has to agree with activeCondition. NULL falls through to ELSE, which gives Active for letters
// and digits and Inactive for flags.
QString statusText(const CodeTable &t)
{
    const QString s = col(t.status);
    switch (t.statusKind) {
    case CodeTable::Status::Letter:
        return QStringLiteral("CASE WHEN %1 = 'I' THEN 'Inactive' ELSE 'Active' END").arg(s);
    case CodeTable::Status::Flag:
        return QStringLiteral("CASE WHEN %1 = 1 THEN 'Active' ELSE 'Inactive' END").arg(s);
    case CodeTable::Status::Digit:
        return QStringLiteral("CASE WHEN %1 = '0' THEN 'Inactive' ELSE 'Active' END").arg(s);
    }
    return {};
}

// Sorts without casting, so codes that are not numbers cause no error. Codes 10, 2 and A1 get the
// terms (0, 1, 2), (0, 2, 10) and (1, 2, A1), which gives 2, 10, A1: among digit codes of one
// length, text order is number order.
QString codeOrder(Connection &conn, const CodeTable &t)
{
    const QString key = col(t.key);
    if (t.keyKind == CodeTable::Key::Text && t.order == CodeTable::CodeOrder::Numeric) {
        // Whole numbers by value (a longer one is larger), then the other codes as text.
        return QStringLiteral("CASE WHEN %1 THEN 0 ELSE 1 END, LENGTH(%2), %2")
            .arg(wholeNumberCode(conn, t), key);
    }
    return key;
}

// The code as the key column is bound: integer keys as numbers. A code that an integer key
// cannot hold gives no value.
std::optional<QVariant> boundCode(const CodeTable &t, const QString &code)
{
    // An integer key turns " 7 " into the number 7. Empty text, "A1" and numbers beyond 64 bits
    // fail the conversion, and callers then have no value to send to the integer column.
    const QString trimmed = code.trimmed();
    if (t.keyKind == CodeTable::Key::Text)
        return QVariant(trimmed);
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QVariant(n);
}

} // namespace

QString codeOrderTerms(Connection &conn, const CodeTable &table)
{
    return codeOrder(conn, table);
}

// The wildcard is added after the escaping, so it keeps its meaning while a "%" typed by the user
// does not.
QString likePrefix(const QString &text)
{
    return escapedForLike(text) + QLatin1Char('%');
}

QString likeContains(const QString &text)
{
    return QLatin1Char('%') + escapedForLike(text) + QLatin1Char('%');
}

Recordset listCodes(Connection &conn, const CodeTable &t, const CodeListFilter &filter,
                    const QString &nameHeading, const QString &extraColumns,
                    const QString &trailingColumns)
{
    // The code comes first because CodeTableWindow takes its current code from column 0 of the
    // grid.
    QString sql = QStringLiteral("SELECT %1 AS \"Code\", %2 AS \"%3\", ")
                      .arg(col(t.key), col(t.name), nameHeading);
    if (!extraColumns.isEmpty())
        sql += extraColumns + QStringLiteral(", ");
    sql += statusText(t) + QStringLiteral(" AS \"Status\"");
    if (!trailingColumns.isEmpty())
        sql += QStringLiteral(", ") + trailingColumns;
    sql += QStringLiteral(" FROM ") + col(t.table) + QStringLiteral(" WHERE ") +
           activeCondition(t, filter.inactive);
    Params params;
    // A blank search adds neither the condition nor the parameter; the two have to appear
    // together.
    if (!filter.search.trimmed().isEmpty()) {
        // The condition and the pattern both come from namesearch and belong together: changing
        // how one treats the text means changing the other.
        sql += QStringLiteral(" AND ") +
               namesearch::condition(conn, col(t.name), QStringLiteral("pattern"));
        params.insert(QStringLiteral("pattern"), filter.contains
                                                     ? namesearch::holding(conn, filter.search)
                                                     : namesearch::beginning(conn, filter.search));
    }
    // The code order after the name settles the order of rows with equal names.
    sql += QStringLiteral(" ORDER BY ") +
           (filter.byName ? col(t.name) + QStringLiteral(", ") + codeOrder(conn, t)
                          : codeOrder(conn, t));
    return conn.query(sql, params);
}

Recordset codeRow(Connection &conn, const CodeTable &t, const QString &code)
{
    // A code the key cannot hold gives an empty result without asking the database. saveCodeRow
    // relies on this and takes such a code for one that is not in the table.
    const std::optional<QVariant> key = boundCode(t, code);
    if (!key)
        return {};
    return conn.query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :code").arg(col(t.table), col(t.key)),
        {{QStringLiteral("code"), *key}});
}

QString nextCode(Connection &conn, const CodeTable &t)
{
    // The lock has to come before the MAX query: if two sessions both read 41 first, both would
    // choose 42. The hash of the table name is the second half of the lock key, so tables are
    // numbered independently unless their hashes coincide.
    if (conn.isPostgres()) {
        conn.execute(
            QStringLiteral("SELECT pg_advisory_xact_lock(:class, hashtext(:table))"),
            {{QStringLiteral("class"), kNumberingLock}, {QStringLiteral("table"), col(t.table)}});
    }
    QString sql;
    if (t.keyKind == CodeTable::Key::Number) {
        sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(col(t.key), col(t.table));
    } else {
        // The filter runs before MAX is computed, so the cast meets whole numbers alone. Codes
        // "9", "10" and "A7" give 10, where a text maximum would give "A7".
        sql = QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3")
                  .arg(wholeNumberValue(conn, t), col(t.table), wholeNumberCode(conn, t));
    }
    // MAX over no rows is NULL and reads as 0, so the first code is "1". Gaps are not filled: 1, 2
    // and 5 lead to 6. If the highest row is deleted, its number is given out again.
    const qint64 highest = conn.scalar(sql, {}, 0).toLongLong();
    return QString::number(highest + 1);
}

bool codeNameExists(Connection &conn, const CodeTable &t, const QString &name)
{
    // Both sides are trimmed and put in upper case, so " Box " finds "BOX". The row being edited
    // is counted too, so a check during an edit also finds that row's own unchanged name.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UPPER(TRIM(%2)) = :name")
                            .arg(col(t.table), col(t.name));
    return conn.scalar(sql, {{QStringLiteral("name"), name.trimmed().toUpper()}}, 0).toInt() > 0;
}

std::optional<rowversion::Record> codeRecord(const CodeTable &t, const QString &code,
                                             const QString &kind)
{
    // Uses the same key conversion as codeRow and saveCodeRow, so the version is checked on the
    // row that the save will write.
    const std::optional<QVariant> key = boundCode(t, code.trimmed());
    if (!key)
        return std::nullopt;
    return rowversion::Record{
        col(t.table), {{col(t.key), *key}}, kind + QLatin1Char(' ') + code.trimmed()};
}

QString saveCodeRow(Connection &conn, const CodeTable &t, const CodeWrite &write, NewCode newCode)
{
    // The lookup, the numbering and the write share this transaction, and an exception on the way
    // leaves before the commit.
    Transaction tx(conn);
    QString code = write.code.trimmed();
    const bool exists = !code.isEmpty() && !codeRow(conn, t, code).isEOF();

    Params params{{QStringLiteral("name"), write.description},
                  {QStringLiteral("status"), write.status}};
    QStringList extraColumns;
    // Values are bound as x0, x1 and so on, in the map's key order. extraColumns keeps the same
    // order, so index i names the column and its value in both statements below. The map's keys go
    // into the SQL as they are, so they must be column names fixed in code.
    int n = 0;
    for (auto it = write.extra.cbegin(); it != write.extra.cend(); ++it, ++n) {
        extraColumns << it.key();
        params.insert(QStringLiteral("x%1").arg(n), it.value());
    }

    if (exists) {
        // Adding one to the version lets a window that loaded the row earlier notice that it has
        // changed since.
        QString sql = QStringLiteral("UPDATE %1 SET %2 = :name, %3 = :status, %4 = %4 + 1")
                          .arg(col(t.table), col(t.name), col(t.status), rowversion::column());
        for (int i = 0; i < extraColumns.size(); ++i)
            sql += QStringLiteral(", %1 = :x%2").arg(extraColumns[i]).arg(i);
        sql += QStringLiteral(" WHERE %1 = :code").arg(col(t.key));
        // The dereference holds because the row was found, which means boundCode gave a value for
        // this code.
        params.insert(QStringLiteral("code"), *boundCode(t, code));
        conn.execute(sql, params);
    } else {
        // With Next, a typed code that no row has is replaced: "50" in a table whose highest code
        // is 12 is saved as "13". KeepTyped saves it as "50".
        if (newCode == NewCode::Next || code.isEmpty())
            code = nextCode(conn, t);
        // A code from nextCode is a number and converts, so this stops a typed code such as "A1"
        // in an integer-keyed table before the insert.
        const std::optional<QVariant> key = boundCode(t, code);
        if (!key)
            throw DbError(QStringLiteral("The code \"%1\" is not a whole number.").arg(code));
        // The version column is not listed, so a new row gets whatever default the table gives it.
        QString columns = QStringLiteral("%1, %2, %3").arg(col(t.key), col(t.name), col(t.status));
        QString values = QStringLiteral(":code, :name, :status");
        for (int i = 0; i < extraColumns.size(); ++i) {
            columns += QStringLiteral(", ") + extraColumns[i];
            values += QStringLiteral(", :x%1").arg(i);
        }
        params.insert(QStringLiteral("code"), *key);
        conn.execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(col(t.table), columns, values),
            params);
    }
    tx.commit();
    return code;
}

Recordset termsByCodeOrName(Connection &conn, int code, const QString &name)
{
    // With a name, both tests apply and two rows can come back: code 3 and the name of row 7 give
    // 3 and then 7.
    if (name.trimmed().isEmpty())
        return codeRow(conn, CodeTables::Terms, QString::number(code));
    return conn.query(QStringLiteral("SELECT * FROM tbInvTerms WHERE TermsID = :code OR "
                                     "Terms = :name ORDER BY TermsID"),
                      {{QStringLiteral("code"), code}, {QStringLiteral("name"), name.trimmed()}});
}

Recordset activeDivisions(Connection &conn, const QString &text, bool byCode)
{
    // Both forms use the parameter :text, so one binding serves them. Status has to equal 'A'
    // here, so a division without a status is not offered, although listCodes counts it as active.
    return conn.query(
        QStringLiteral("SELECT DivisionID AS \"DivisionID\", DivisionName AS \"DivisionName\", "
                       "Status AS \"Status\" FROM tbInvDivision WHERE Status = 'A' AND ") +
            (byCode ? QStringLiteral("DivisionID = :text")
                    : namesearch::condition(conn, QStringLiteral("DivisionName"),
                                            QStringLiteral("text"))) +
            QStringLiteral(" ORDER BY DivisionName, DivisionID"),
        {{QStringLiteral("text"), byCode ? text.trimmed() : namesearch::beginning(conn, text)}});
}

Recordset activeSections(Connection &conn, const QString &text, qint64 code)
{
    // The parentheses keep the isActive test over both alternatives; without them the code would
    // also bring back a retired section.
    return conn.query(
        QStringLiteral("SELECT ID AS \"ID\", SectionName AS \"SectionName\", isActive AS "
                       "\"isActive\" FROM tbInvSection WHERE isActive = 1 AND (") +
            namesearch::condition(conn, QStringLiteral("SectionName"), QStringLiteral("name")) +
            QStringLiteral(" OR ID = :code) ORDER BY SectionName, ID"),
        {{QStringLiteral("name"), namesearch::beginning(conn, text)},
         {QStringLiteral("code"), code}});
}

Recordset activeSection(Connection &conn, qint64 code)
{
    return conn.query(QStringLiteral("SELECT ID AS \"ID\", SectionName AS \"SectionName\" "
                                     "FROM tbInvSection WHERE isActive = 1 AND ID = :code"),
                      {{QStringLiteral("code"), code}});
}

Recordset listPlanCodes(Connection &conn, const CodeTable &t, const QString &text, bool inactive)
{
    // The quoted aliases keep the spelling of the column names, which PostgreSQL would otherwise
    // turn into lower case.
    QString sql = QStringLiteral("SELECT %1 AS \"ID\", %2 AS \"%2\", %3 AS \"%3\" FROM %4 WHERE ")
                      .arg(col(t.key), col(t.name), col(t.status), col(t.table)) +
                  activeCondition(t, inactive);
    Params params;
    if (!text.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") +
               namesearch::condition(conn, col(t.name), QStringLiteral("pattern"));
        params.insert(QStringLiteral("pattern"), namesearch::holding(conn, text));
    }
    return conn.query(sql + QStringLiteral(" ORDER BY ") + col(t.key), params);
}
