/*
 * Runs one code window over three small tables, with the table, the report and the title picked by
 * the text in BuildFileType. The methods look the table up anew through planTable(), so the
 * property must hold one of the three names before rows are listed, loaded, saved or printed.
 * Status is a flag in these tables but a letter in the window, and readEntry and writeEntry
 * convert between the two.
 */
#include "masterdata/codes/frmbuildfile.h"

#include "core/errorhandling.h"
#include "core/reportfiles.h"
#include "platform/base/apperror.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QLineEdit>
#include <QRadioButton>

namespace
{

struct PlanTable {
    const char *type;
    const CodeTable &table;
    const char *report;
};

const PlanTable kTables[] = {
    {"Procurement Methods", CodeTables::ProcurementMethods, "rptProcurementMethods.rpt"},
    {"Source of Fundings", CodeTables::SourceOfFundings, "rptSourceOfFundings.rpt"},
    {"Sections", CodeTables::Sections, "rptSections.rpt"},
};

// Compares the whole text, case included, and throws AppError when nothing matches. The reference
// points into the static array, so it stays valid after the call.
const PlanTable &planTable(const QString &type)
{
    for (const PlanTable &t : kTables)
        if (type == QLatin1String(t.type))
            return t;
    throw AppError(AppError::ErrorBase, QStringLiteral("frmBuildFile"),
                   QStringLiteral("No table is kept under \"%1\".").arg(type));
}

} // namespace

frmBuildFile::frmBuildFile(QWidget *parent) : CodeTableWindow(parent)
{
    setObjectName(QStringLiteral("frmBuildFile"));
    m_newCodeText = QStringLiteral("0");
    m_positionTwips.reset();
}

const CodeTable &frmBuildFile::table() const
{
    return planTable(BuildFileType).table;
}

void frmBuildFile::showEvent(QShowEvent *event)
{
    setWindowTitle(BuildFileType);
    // Unlike table(), this loop passes over an unknown type without throwing out of the event
    // handler. The guard is set before the base class handles the show.
    for (const PlanTable &t : kTables)
        if (BuildFileType == QLatin1String(t.type))
            guardEntries(t.table, BuildFileType);
    CodeTableWindow::showEvent(event);
}

QString frmBuildFile::GenerateNewCode()
{
    return nextCode(conn(), table());
}

Recordset frmBuildFile::listRows(const CodeListFilter &filter)
{
    // Of the filter only the inactive choice is used; the search text comes straight from the box.
    return listPlanCodes(conn(), table(), txtSearch->text(), filter.inactive);
}

std::optional<CodeTableWindow::CodeEntry> frmBuildFile::readEntry(const QString &code)
{
    const CodeTable &t = table();
    const Recordset row = codeRow(conn(), t, code);
    if (row.isEOF())
        return std::nullopt;
    // A set flag becomes "A" and a clear one "I"; writeEntry turns "A" back into 1 and any other
    // letter into 0.
    return CodeEntry{row.text(QLatin1String(t.key)), row.text(QLatin1String(t.name)),
                     row.flag(QLatin1String(t.status)) ? QStringLiteral("A") : QStringLiteral("I")};
}

QString frmBuildFile::writeEntry(const CodeEntry &entry)
{
    return saveCodeRow(conn(), table(),
                       {entry.code, entry.description, entry.status == QLatin1String("A") ? 1 : 0});
}

void frmBuildFile::clearEntry()
{
    CodeTableWindow::clearEntry();
    // The code the new row will likely get; it is taken only when the row is saved.
    txtCode->setText(GenerateNewCode());
}

bool frmBuildFile::checkEntry()
{
    // A name made of blanks alone counts as empty.
    if (!txtDescription->text().trimmed().isEmpty())
        return true;
    Msg::critical(QStringLiteral("Description is required."));
    if (txtDescription->isVisible())
        txtDescription->setFocus();
    return false;
}

void frmBuildFile::printList()
{
    Hourglass busy;
    OpenMainReport(GetReportPath(QLatin1String(planTable(BuildFileType).report)));
    // Over this modal window only a modal viewer can be used.
    ShowReportViewer(false, BuildFileType, true);
}

void frmBuildFile::notFound()
{
    ShowMessage(QStringLiteral("Error loading record"));
}

void frmBuildFile::failed(Operation, const QString &text)
{
    ShowErrorMessage(text);
}
