/*
 * Implements one maintenance window that is configured entirely by its constructor's arguments:
 * the table, the captions, the name heading and the report file. The list is the source for
 * editing, since the edit page is filled from the grid's cells, while a save goes to the table.
 * Both cabinet windows at the end add no behaviour; they pass their own values. The grid's column
 * order therefore ties formatGrid and readEntry together.
 */
#include "masterdata/codes/frmbuildcabinet.h"

#include "core/errorhandling.h"
#include "core/reportfiles.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

// The table is kept by reference, so it must outlive the window; both callers pass one of the
// CodeTables entries.
CabinetWindow::CabinetWindow(const CodeTable &table, const QString &name, const QString &caption,
                             const QString &nameHeading, const QString &report, QWidget *parent)
    : CodeTableWindow(parent), m_table(table), m_nameHeading(nameHeading), m_report(report)
{
    setObjectName(name);
    setWindowTitle(caption);
    // The test compares addresses, not contents: a copy of the Cabinet table would be named
    // "Cabinet line" in the refusal message.
    guardEntries(table, &table == &CodeTables::Cabinet ? QStringLiteral("Cabinet")
                                                       : QStringLiteral("Cabinet line"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    placeCommandsRight();
    const QStringList captions{QStringLiteral("New"), QStringLiteral("Edit"),
                               QStringLiteral("Refresh"), QStringLiteral("Print"),
                               QStringLiteral("Close")};
    for (int i = 0; i < int(cmdOptions.size()); ++i) {
        cmdOptions[i]->setText(captions[i]);
        cmdOptions[i]->setFlat(false);
        cmdOptions[i]->setMinimumHeight(0);
    }
    cmdSave->setText(QStringLiteral("Save"));
    cmdCancel->setText(QStringLiteral("Cancel"));
    Label2[0]->setText(QStringLiteral("Cabinet Code"));
    txtDescription->setMaxLength(50);
    // Only shown in the code box. shownEntry gives an empty code for a new row, so this text does
    // not reach writeEntry.
    m_newCodeText = QStringLiteral("NEW");
    m_positionTwips = QPoint(100, 100);
}

Recordset CabinetWindow::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), m_table, filter, m_nameHeading);
}

// Searches the grid below its heading rows and runs no query, so it can find only codes that are
// listed at that moment. Columns 0, 1 and 2 must stay code, name and status. A row reading
// "Active" yields "A"; any other text yields "I". A code not in the grid yields nothing.
std::optional<CodeTableWindow::CodeEntry> CabinetWindow::readEntry(const QString &code)
{
    for (int r = grdListing->FixedRows(); r < grdListing->Rows(); ++r) {
        if (grdListing->TextMatrix(r, 0) != code)
            continue;
        return CodeEntry{code, grdListing->TextMatrix(r, 1),
                         grdListing->TextMatrix(r, 2) == QLatin1String("Active")
                             ? QStringLiteral("A")
                             : QStringLiteral("I")};
    }
    return std::nullopt;
}

QString CabinetWindow::writeEntry(const CodeEntry &entry)
{
    return saveCodeRow(conn(), m_table, {entry.code, entry.description.trimmed(), entry.status});
}

bool CabinetWindow::checkEntry()
{
    // Replaces the frame's check without calling it, so a blank name brings up one message, this
    // one.
    if (!txtDescription->text().trimmed().isEmpty())
        return true;
    Msg::critical(QStringLiteral("Unable to proceed without description..!"),
                  QStringLiteral("Information"));
    txtDescription->setFocus();
    return false;
}

void CabinetWindow::printList()
{
    Hourglass busy;
    OpenMainReport(BuildPath(BuildPath(programFolder(), QStringLiteral("Reports")), m_report));
    // A modal viewer: a window over this modal one must be modal too.
    ShowReportViewer(false, windowTitle(), true);
}

void CabinetWindow::failed(Operation operation, const QString &)
{
    // The procedure and the line of the statement that met the database or the report engine.
    struct Where {
        const char *procedure;
        int line;
    };
    // Indexed by Operation, so the entries must keep the enum's order: List, Load, Save, Print. A
    // new operation needs an entry here, or the lookup runs past the end.
    static const Where where[] = {{"RefreshData", 118},
                                  {"tabBuildFile_Click", 108},
                                  {"cmdSave_Click", 118},
                                  {"cmdOptions_Click", 138}};
    const Where &w = where[int(operation)];
    Proc proc(QStringLiteral("prjStockroom.") + objectName() + QLatin1Char('.') +
              QLatin1String(w.procedure));
    proc.line(w.line);
    ApplicationErrorBox(proc);
}

void CabinetWindow::formatGrid()
{
    // In the format string "|" separates the columns and "<" aligns each to the left. The widths
    // are in twips, 1440 to the inch.
    grdListing->setFormatString(QStringLiteral("<Code |<") + m_nameHeading +
                                QStringLiteral(" |<Status "));
    grdListing->setColWidth(0, 1000);
    grdListing->setColWidth(1, 3000);
    grdListing->setColWidth(2, 2000);
}

frmBuildCabinet::frmBuildCabinet(QWidget *parent)
    : CabinetWindow(CodeTables::Cabinet, QStringLiteral("frmBuildCabinet"),
                    QStringLiteral("Build Cabinet"), QStringLiteral("Cabinet Name"),
                    QStringLiteral("rptCabinet.rpt"), parent)
{
}

frmBuildCabinetLine::frmBuildCabinetLine(QWidget *parent)
    : CabinetWindow(CodeTables::CabinetLine, QStringLiteral("frmBuildCabinetLine"),
                    QStringLiteral("Build Cabinet Line"), QStringLiteral("Cabinet Line Name"),
                    QStringLiteral("rptCabinetLine.rpt"), parent)
{
}
