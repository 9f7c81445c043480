/*
 * Ties the shared code-table window to the division table by supplying the queries, the record
 * handling and the report. Each load and save goes through a fresh clsDivision on the window's
 * connection, so no record is held between calls.
 */
#include "masterdata/codes/frmbuilddivision.h"

#include "masterdata/codes/coderecords.h"

#include <QLabel>
#include <QLineEdit>

frmBuildDivision::frmBuildDivision(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::Division, QStringLiteral("Division"));
    setObjectName(QStringLiteral("frmBuildDivision"));
    setWindowTitle(QStringLiteral("Build File (Division)"));
    m_positionTwips = QPoint(100, 100);
    Label2[0]->setText(QStringLiteral("Division Code"));
    txtDescription->setMaxLength(50);
}

Recordset frmBuildDivision::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::Division, filter, QStringLiteral("Division"));
}

std::optional<CodeTableWindow::CodeEntry> frmBuildDivision::readEntry(const QString &code)
{
    clsDivision r;
    r.setActiveConnection(&conn());
    if (!r.LoadDivision(code))
        return std::nullopt;
    return CodeEntry{r.Code, r.Description, r.Status};
}

QString frmBuildDivision::writeEntry(const CodeEntry &entry)
{
    clsDivision r;
    r.setActiveConnection(&conn());
    // An empty code goes to the record as "New". The code returned is read after Update(), so the
    // caller gets what the record holds by then, not what it passed in.
    r.Code = entry.code.isEmpty() ? QStringLiteral("New") : entry.code;
    r.Description = entry.description.trimmed();
    r.Status = entry.status;
    r.Update();
    return r.Code;
}

void frmBuildDivision::printList()
{
    printReport(QStringLiteral("rptDivisionTable.rpt"), {}, QStringLiteral("Division Table"));
}
