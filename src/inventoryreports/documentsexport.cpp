/*
 * Writes the current report to disk as tab-separated text or as a workbook. exportToDocuments
 * drives it: it builds the path, asks the user, makes the folder, runs the writer for the chosen
 * form and reports the result. The name's extension and the writer are chosen in two separate
 * places, which have to agree on the form.
 */
#include "inventoryreports/documentsexport.h"

#include "core/reportfiles.h"
#include "platform/base/apperror.h"
#include "platform/base/clock.h"
#include "platform/forms/messageservice.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportoutput.h"
#include "reporting/engine/reportengine.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString documentsExportPath(const DocumentsExport &how, const QString &reportPath)
{
    const QString base = how.title.isEmpty() ? GetBaseName(reportPath) : GetBaseName(how.title);
    // To the second, so that two exports of one day never share a name.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyy.MM.dd.HH.mm.ss"));
    // Whatever is not Text gets .xlsx, matching the else branch in exportToDocuments; a new form
    // needs a case in both.
    const QString extension =
        how.form == DocumentsExport::Text ? QStringLiteral(".txt") : QStringLiteral(".xlsx");
    const QString folder =
        how.exportedDocuments
            ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                  .filePath(QStringLiteral("Exported Documents"))
            : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return BuildPath(folder, base + QLatin1Char('.') + stamp + extension);
}

void exportReportText(Report &report, const QString &path)
{
    // QSaveFile fills a temporary file until commit, so an exception on the way leaves an earlier
    // file at this path untouched. Text mode turns each '\n' into the platform's line ending.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw AppError(AppError::ErrorBase, QStringLiteral("Export"), file.errorString());
    QByteArray text;
    for (const OutputRow &row : report.output().body) {
        if (row.kind != OutputRow::Detail)
            continue;
        QStringList cells;
        for (const OutputCell &cell : row.cells)
            cells << cell.text;
        text += cells.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    file.write(text);
    // A failed write above also makes commit return false, so this one test covers both.
    if (!file.commit())
        throw AppError(AppError::ErrorBase, QStringLiteral("Export"), file.errorString());
}

void exportToDocuments(const DocumentsExport &how, const QString &reportPath)
{
    if (how.form == DocumentsExport::None || !CurrentReport)
        return;
    // The path is fixed before the question, so its time stamp is when the export was requested,
    // not when the user answered.
    const QString path = documentsExportPath(how, reportPath);
    if (!Msg::yesNo(QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgIcon::None))
        return;
    // QSaveFile does not create missing folders, and "Exported Documents" may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (how.form == DocumentsExport::Text)
        exportReportText(*CurrentReport, path);
    else
        exportXlsx(*CurrentReport, path);
    // The title is named only when there is one and the export does not ask for the path.
    const QString named =
        how.messageShowsPath || how.title.isEmpty() ? QDir::toNativeSeparators(path) : how.title;
    Msg::information(QStringLiteral("Report was successfully exported to ") + named,
                     QStringLiteral("Information"));
}
