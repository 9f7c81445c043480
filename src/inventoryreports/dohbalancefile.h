#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class Connection;
class Recordset;

// The health department's stock-balance upload file "doh_d_bal.xml".

// The file's text for the rows of sp_Inv_ReportDOH_New: the declaration, the version block,
// one row element per result row (the brand instead of the user name and password for the
// hospital that uploads brands) and the closing tag, each line ending in CR LF, in UTF-8.
// Element values are trimmed and escaped for XML; a NULL gives an empty element.
QByteArray dohBalanceFileText(Recordset rows, bool brandLayout);

// Where the file goes: the program's writable data folder.
QString dohBalanceFilePath();

// Runs sp_Inv_ReportDOH_New for the period and writes the file whole or not at all (a
// temporary file renamed at the end). Throws on a database or file failure.
void writeDohBalanceFile(Connection &conn, const QDate &start, const QDate &end,
                         const QString &clientCode, const QString &path = dohBalanceFilePath());

// The hospital whose file carries the brand and no user name or password.
inline constexpr auto kDohBrandClient = "TQZVW";
