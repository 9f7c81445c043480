/*
 * Opens a report file into the shared CurrentReport, fills its parameter fields from the caller's
 * values, and shows, prints or exports it. OpenMainReport and OpenSubReport match values to fields
 * by position, while OpenMainReport2 and OpenSubReport2 look them up by upper-case field name. A
 * main report has to be opened first, because the subreport openers, the viewer and PrintToPDF
 * work on whatever CurrentReport holds. Parameters go in before ReportRows::read, which fetches
 * the rows once; later steps reuse the filled report.
 */
#include "reporting/engine/reportengine.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/numbers.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportformat.h"
#include "platform/reports/reportprinting.h"
#include "reporting/engine/frmreportviewer.h"
#include "reporting/engine/frmreportviewermodal.h"
#include "reporting/engine/reportvalues.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>

namespace
{

// Empty until setReportViewerHost is called; reportViewerHost then searches the main window
// instead.
std::function<QMdiArea *()> g_host;

// The report runs on the program's one connection: report files carry no credentials.
Connection *programConnection()
{
    // Both the user and the user's connection may be missing, for instance before anyone has
    // signed in. Callers only borrow the pointer that is returned.
    if (!session().CurrentUser || !session().CurrentUser->SQLConnection())
        throw AppError(AppError::ErrorBase, QStringLiteral("prjStockroom"),
                       QStringLiteral("There is no database connection."));
    return session().CurrentUser->SQLConnection();
}

Report &current()
{
    // Error 91 and its text are Visual Basic's own for an object variable that is not set.
    if (!CurrentReport)
        throw AppError(91, QStringLiteral("prjStockroom"),
                       QStringLiteral("Object variable or With block variable not set"));
    return *CurrentReport;
}

QString userHome()
{
    return qEnvironmentVariable("HOME");
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The program's own folders ("Exported Documents", "PDF") live in the user's data folder.
QString dataFolder(const QString &name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(name);
}

QString madeFolder(const QString &folder)
{
    // mkpath also makes missing parent folders and succeeds when the folder exists, so this can be
    // called ahead of each write.
    QDir().mkpath(folder);
    return folder;
}

// The export offer of the openers: the question, the workbook, the confirmation.
void offerExport(Proc &p, const QString &file)
{
    p.line(164);
    if (!Msg::yesNo(QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgIcon::None))
        return;
    // The rows are read after the user agrees and before the folder is made. A refusal or a
    // reading that does not finish therefore leaves nothing on disk.
    if (!ReportRows::read(current()))
        return;
    p.line(176);
    QDir().mkpath(QFileInfo(file).absolutePath());
    exportXlsx(current(), file);
    p.line(178);
    Msg::information(QStringLiteral("Report was successfully exported to ") + file,
                     QStringLiteral("Information"));
}

QString stampedName(const QString &path)
{
    // The time down to the second keeps repeated exports of one report from overwriting each
    // other. ExportReportToExcel stamps only the day.
    return GetBaseName(path) + QLatin1Char('.') +
           Clock::now().toString(QStringLiteral("yyyy.MM.dd.HH.mm.ss")) + QStringLiteral(".xlsx");
}

ParameterField *subreportField(Report *sub, int k)
{
    // Null past the last field tells OpenSubReport to stop, so surplus values are ignored.
    return k < sub->parameterFieldCount() ? &sub->parameterField(k) : nullptr;
}

} // namespace

bool ReportRows::read(Report &report)
{
    // A filled report is not read again, so exporting a report and then viewing it costs one query
    // and shows the same rows.
    if (report.isFilled())
        return true;
    Connection *conn = report.connection();
    // Rows written in the caller's open transaction are seen on its connection only.
    if (!conn || conn->transactionDepth() > 0) {
        // Runs on the report's own connection and holds up the caller until it is done. Moving
        // this case to the background would lose the uncommitted rows from the report.
        report.output();
        return true;
    }
    const QString title = QStringLiteral("Reading the report");
    // Gives false for any outcome other than Done, and the callers then stop without showing or
    // writing anything. The lambda holds the report by reference, so the report must outlive the
    // run. The rows are fetched through work.conn(), not through the connection set on the report.
    return BackgroundWork::run(
               *conn, title,
               [&report](BackgroundWork::Progress &work) {
                   work.step(QStringLiteral("Reading the rows of ") + report.name() +
                             QStringLiteral("..."));
                   report.fill(work.conn());
               },
               QApplication::activeWindow()) == BackgroundWork::Outcome::Done;
}

QString pdfFolder()
{
    return madeFolder(dataFolder(QStringLiteral("PDF")));
}

void OpenMainReport(const QString &path, const QVariantList &values)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.OpenMainReport"), [&](Proc &p) {
        p.line(100);
        // Checked before CurrentReport is replaced, so a missing file leaves the report opened
        // earlier in place.
        if (!FileExists(path)) {
            p.line(102);
            throw AppError(AppError::ErrorBase, QStringLiteral("prjStockroom"),
                           QStringLiteral("File not found: ") + path);
        }
        p.line(104);
        // The index of the last value, -1 for an empty list, in which case no field is given a
        // value.
        const qsizetype n = values.size() - 1;
        p.line(114);
        CurrentReport = Report::open(path);
        Report &report = *CurrentReport;
        p.line(116);
        report.setReportText(1, hospital().HospitalName);
        p.line(118);
        report.setReportText(2, hospital().HospitalAddress);
        p.line(120);
        report.setConnection(programConnection());
        p.line(126);
        if (n >= 0) {
            for (int k = 0; k < report.parameterFieldCount(); ++k) {
                p.line(128);
                // With fewer values than fields, the remaining fields get none; values beyond the
                // last field are ignored.
                if (k > n)
                    break;
                ParameterField &field = report.parameterField(k);
                const QVariant &v = values.at(k);
                p.line(132);
                // Supplier fields receive text with one blank added, whatever their type.
                // Procedures that read the value through textOf trim the blank off again.
                if (field.fullName() == QLatin1String("{?@SupplierCode}") ||
                    field.fullName() == QLatin1String("{?SupplierID}")) {
                    p.line(134);
                    field.addCurrentValue(reportvalue::toText(v) + QLatin1Char(' '));
                } else {
                    p.line(136);
                    // The value is converted to the type the field declares, since callers pass
                    // mixed variants. A date field takes the day only and loses any time.
                    switch (field.valueType()) {
                    case ValueType::Number:
                    case ValueType::Currency:
                        p.line(138);
                        field.addCurrentValue(reportvalue::toDouble(v));
                        break;
                    case ValueType::Boolean:
                        p.line(142);
                        field.addCurrentValue(reportvalue::toBoolean(v));
                        break;
                    case ValueType::Date:
                        p.line(146);
                        field.addCurrentValue(reportvalue::toDate(v).date());
                        break;
                    default:
                        p.line(148);
                        field.addCurrentValue(reportvalue::toText(v));
                        break;
                    }
                }
                p.line(150);
            }
        }
        p.line(152);
        // Offered only now, because the export reads the rows and needs the connection and all
        // parameters in place.
        if (reportEngine().ExportReport) {
            p.line(154);
            // Without a home folder the workbook goes to the documents folder instead.
            const QString folder = userHome().isEmpty()
                                       ? documentsFolder()
                                       : dataFolder(QStringLiteral("Exported Documents"));
            p.line(160);
            offerExport(p, BuildPath(folder, stampedName(path)));
        }
        p.line(180);
        // Reset once the report is open, so that a mode set for this report does not carry over to
        // the next.
        reportEngine().MasterInvListMode = 0;
    });
}

void OpenMainReport2(const QString &path, const QVariantMap &values, const QString &text1,
                     const QString &text2)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.OpenMainReport2"), [&](Proc &p) {
        p.line(100);
        if (!FileExists(path)) {
            p.line(102);
            // The number differs by one from that of OpenMainReport for the same condition.
            throw AppError(AppError::ErrorBase + 1, Msg::programTitle(),
                           QStringLiteral("File not found: ") + path +
                               QStringLiteral(". Contact EDP/IT/Helpdesk to install this file."));
        }
        p.line(104);
        const qsizetype c = values.size();
        p.line(106);
        CurrentReport = Report::open(path);
        Report &report = *CurrentReport;
        p.line(108);
        report.setConnection(programConnection());
        p.line(114);
        // Every field is looked up by its own name: the dictionary's size says nothing about
        // which fields it names.
        for (int k = 0; c >= 1 && k < report.parameterFieldCount(); ++k) {
            ParameterField &field = report.parameterField(k);
            p.line(118);
            // The dictionary's keys must be in upper case: a field named StartDate is looked up as
            // STARTDATE, and a key written StartDate would not be found. A missing name gives an
            // invalid variant, which the branches below treat differently by type.
            const QVariant v = values.value(field.name().toUpper());
            p.line(120);
            switch (field.valueType()) {
            case ValueType::Number:
            case ValueType::Currency:
                p.line(124);
                field.addCurrentValue(reportvalue::parameterNumber(v));
                // Number, currency and text fields are given a value even when the name is
                // missing; it is whatever the conversion makes of an invalid variant.
                break;
            case ValueType::Text:
                p.line(128);
                field.addCurrentValue(reportvalue::toText(v));
                break;
            case ValueType::Date:
                p.line(132);
                // A value that does not read as a date leaves the field without one, so a bad or
                // missing date is not replaced by an invented day.
                if (reportvalue::readsAsDate(v))
                    field.addCurrentValue(reportvalue::toDate(v).date());
                break;
            default:
                p.line(136);
                // A name the dictionary lacks leaves the field without a value.
                if (v.isValid())
                    field.addCurrentValue(v);
                break;
            }
        }
        p.line(140);
        // An empty text falls back to the hospital's name here and to its address below, so
        // callers pass empty strings for the usual heading.
        report.setReportText(1, text1.isEmpty() ? hospital().HospitalName : text1);
        p.line(142);
        report.setReportText(2, text2.isEmpty() ? hospital().HospitalAddress : text2);
        p.line(144);
        if (reportEngine().ExportReport) {
            p.line(146);
            const QString folder = documentsFolder();
            p.line(150);
            const QString file = BuildPath(folder, stampedName(path));
            p.line(164);
            // The order matters: the question comes first, and the rows are read only after a yes.
            if (Msg::yesNo(QStringLiteral("Do you wish to export the report?"),
                           QStringLiteral("Export Report to Disk"), MsgIcon::None) &&
                ReportRows::read(report)) {
                p.line(166);
                // Cuts four characters off the path, so it relies on a three-letter extension such
                // as .rpt. The workbook itself is written to file, not to this name.
                reportEngine().ReportFileName =
                    path.left(path.size() - 4) +
                    Clock::today().toString(QStringLiteral("MMddyyyy")) + QStringLiteral(".xls");
                p.line(168);
                QDir().mkpath(folder);
                exportXlsx(report, file);
                p.line(170);
                Msg::information(QStringLiteral("Report was successfully exported to ") + file,
                                 QStringLiteral("Information"));
            }
        }
        p.line(172);
    });
}

void OpenSubReport(const QString &name, const QVariantList &values)
{
    runEvent(QStringLiteral("prjStockroom.modZevororoz.OpenSubReport"), [&](Proc &p) {
        p.line(100);
        const qsizetype n = values.size() - 1;
        p.line(104);
        // A report without a subreport of this name is passed over silently, so callers may offer
        // values for optional subreports.
        Report *sub = current().openSubreport(name);
        if (!sub)
            return;
        p.line(116);
        // The subreport is given the connection itself; nothing here takes it over from the main
        // report.
        sub->setConnection(programConnection());
        p.line(122);
        // Runs to the shorter of the two lists, by position as in OpenMainReport.
        for (int k = 0; n >= 0 && k <= n; ++k) {
            ParameterField *field = subreportField(sub, k);
            if (!field)
                break;
            const QVariant &v = values.at(k);
            p.line(126);
            // Only number and text fields are converted. Values for other types, currency and
            // dates included, are passed on as the caller gave them.
            if (field->valueType() == ValueType::Number) {
                p.line(128);
                field->addCurrentValue(reportvalue::toDouble(v));
            } else if (field->valueType() == ValueType::Text) {
                p.line(132);
                field->addCurrentValue(reportvalue::toText(v));
            } else {
                p.line(136);
                field->addCurrentValue(v);
            }
        }
        p.line(140);
    });
}

void OpenSubReport2(const QString &name, const QVariantMap &values)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.OpenSubReport2"), [&](Proc &p) {
        p.line(100);
        const qsizetype c = values.size();
        p.line(104);
        Report *sub = current().openSubreport(name);
        if (!sub)
            return;
        p.line(116);
        sub->setConnection(programConnection());
        p.line(122);
        // An empty dictionary skips the loop, so number fields are not given a value in that case
        // either.
        for (int k = 0; c >= 1 && k < sub->parameterFieldCount(); ++k) {
            ParameterField &field = sub->parameterField(k);
            const QVariant v = values.value(field.name().toUpper());
            p.line(126);
            // Numeric fields get a value even when their name is missing, while the others are
            // then left without one.
            if (field.valueType() == ValueType::Number ||
                field.valueType() == ValueType::Currency) {
                p.line(128);
                field.addCurrentValue(reportvalue::parameterNumber(v));
            } else if (v.isValid()) {
                p.line(132);
                field.addCurrentValue(v);
            }
        }
        p.line(138);
    });
}

void OpenMainReport_Two(const QString &path, bool askPrinter, const QVariantList &values)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.OpenMainReport_Two"), [&](Proc &) {
        CurrentReport = Report::open(path);
        Report &report = *CurrentReport;
        report.setReportText(1, hospital().HospitalName);
        report.setReportText(2, hospital().HospitalAddress);
        report.setConnection(programConnection());
        if (!values.isEmpty()) {
            for (int k = 0; k < report.parameterFieldCount(); ++k) {
                // Stricter than OpenMainReport: a list that is not empty must cover every field,
                // or error 9, Visual Basic's subscript error, stops the print. An empty list is
                // allowed and sets no field.
                if (k >= values.size())
                    throw AppError(9, QStringLiteral("prjStockroom"),
                                   QStringLiteral("Subscript out of range"));
                const QVariant &v = values.at(k);
                const QString text = reportvalue::toText(v);
                // Anything that reads as a number goes in as text with two decimals, whatever the
                // field's type: 12.5 becomes 12.50 where the decimal sign is a point. Codes made
                // of digits are changed in the same way, so 007 would arrive as 7.00.
                if (!text.isEmpty() && reportvalue::readsAsNumber(text)) {
                    // The window's figure, read and printed in the workstation's form.
                    report.parameterField(k).addCurrentValue(
                        formatNumber(reportvalue::toDouble(text), QStringLiteral("######.00")));
                } else {
                    report.parameterField(k).addCurrentValue(v);
                }
            }
        }
        ReportPrinting::print(report, askPrinter);
    });
}

void ShowReportViewer(bool showGroupTree, const QString &caption, bool modal)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.ShowReportViewer"), [&](Proc &p) {
        p.line(100);
        try {
            // The rows are read before any window is made, so a reading that is broken off opens
            // no empty viewer.
            if (!ReportRows::read(current()))
                return;
        } catch (const ReportError &) {
            // The viewer meets the fault again and shows it as it shows any fault of its report.
        }
        if (modal) {
            p.line(102);
            // The modal viewer is owned here and is destroyed when this block ends, also when an
            // exception leaves it.
            std::unique_ptr<frmReportViewerModal> viewer(
                new frmReportViewerModal(QApplication::activeWindow()));
            p.line(104);
            viewer->ShowGroupTree = showGroupTree;
            p.line(106);
            viewer->setWindowTitle(caption);
            // Called by hand after the caption and the group tree choice are set, so that loading
            // can already see both. Form_Unload below is its counterpart and runs once exec
            // returns.
            viewer->Form_Load();
            p.line(108);
            ModalRunner::exec(*viewer);
            viewer->Form_Unload();
        } else {
            p.line(110);
            // Not owned by a smart pointer, because this viewer outlives the function.
            auto *viewer = new frmReportViewer;
            p.line(112);
            viewer->ShowGroupTree = showGroupTree;
            p.line(114);
            viewer->setWindowTitle(caption);
            viewer->Form_Load();
            p.line(116);
            if (QMdiArea *area = reportViewerHost()) {
                // The sub-window becomes the viewer's parent, so deleting it on close deletes the
                // viewer too.
                QMdiSubWindow *sub = area->addSubWindow(viewer);
                sub->setAttribute(Qt::WA_DeleteOnClose);
                sub->resize(area->viewport()->size() * 0.9);
                // Placed by the area's own rule, the frame may reach past its right edge.
                sub->move(0, 0);
                sub->show();
                area->setActiveSubWindow(sub);
            } else {
                // Without an MDI area the viewer stands as a window of its own and needs a size
                // set here.
                viewer->resize(1000, 760);
                viewer->show();
            }
        }
    });
}

void ExportReportToExcel(const QString &reportPath, Report &report)
{
    const QString folder = documentsFolder();
    // The name carries only the day, so a second export of the same report on one day goes to the
    // same file.
    const QString file =
        BuildPath(folder, GetBaseName(reportPath) + QLatin1Char('_') +
                              Clock::today().toString(QStringLiteral("yyyy_MM_dd")) +
                              QStringLiteral(".xlsx"));
    if (!Msg::yesNo(QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgIcon::None))
        return;
    if (!ReportRows::read(report))
        return;
    QDir().mkpath(folder);
    exportXlsx(report, file);
    Msg::information(QStringLiteral("Report was successfully exported to ") + file,
                     QStringLiteral("Information"));
}

void OfferExcelCopy(const QString &reportPath)
{
    Proc p(QStringLiteral("prjStockroom.modZevororoz.OfferExcelCopy"));
    // The path given only names the workbook; the rows come from CurrentReport. The two should
    // therefore belong to the same report.
    offerExport(p, BuildPath(documentsFolder(), stampedName(reportPath)));
}

void PrintToPDF(const QString &fileName)
{
    Report &report = current();
    if (!ReportRows::read(report))
        return;
    // Adds the extension only when it is missing, in any mix of case, so "Bill.PDF" is kept and
    // "Bill" becomes "Bill.pdf".
    const QString name = fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                             ? fileName
                             : fileName + QStringLiteral(".pdf");
    // The printer setup is optional. Its folder is used only when one is set, and otherwise the
    // program's PDF folder.
    const PdfPrinterSetup *pdf = reportEngine().PDFCreator.get();
    const QString folder = pdf && !pdf->folder.isEmpty() ? madeFolder(pdf->folder) : pdfFolder();
    // A missing setting reads as 0 and saves at once under the given name. Any other number leads
    // to the dialog below.
    if (Val(GetLocalSetting(QStringLiteral("UsePDF"), QStringLiteral("0"))) == 0) {
        const QString path = BuildPath(folder, name);
        exportPdf(report, path);
        // The user is told the name the document was given, as the caller wrote it.
        Msg::plain(QStringLiteral("PDF has been successfully saved in ") +
                   QDir::toNativeSeparators(folder) + QDir::separator() + fileName);
        return;
    }
    // Saving without questions is switched off: the user names the file.
    QFileDialog dialog(nullptr, QString(), BuildPath(folder, name), QStringLiteral("PDF (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Cancelling writes no file. The rows have been read by then and stay in the report.
    if (ModalRunner::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportPdf(report, dialog.selectedFiles().first());
}

void PrintPriceIncreaseProofList(const QString &locationId, const QString &patientType,
                                 const QDate &startDate, const QDate &endDate)
{
    // The keys are in upper case because OpenMainReport2 looks its fields up that way.
    QVariantMap values;
    values.insert(QStringLiteral("LOCATIONID"), locationId);
    values.insert(QStringLiteral("INOUTPATIENT"), patientType);
    // The days travel as year-month-day text, which does not depend on the workstation's date
    // format. OpenMainReport2 converts them again if the field is a date.
    values.insert(QStringLiteral("STARTDATE"), startDate.toString(QStringLiteral("yyyy-MM-dd")));
    values.insert(QStringLiteral("ENDDATE"), endDate.toString(QStringLiteral("yyyy-MM-dd")));
    // Lives until the function returns, so it covers both the opening and the reading of the rows.
    Hourglass busy;
    OpenMainReport2(GetReportPath(QStringLiteral("rptPriceIncreaseProofList.rpt")), values,
                    QString(), QString());
    ShowReportViewer(false, QStringLiteral("Price Increase Prooflist"), false);
}

void setReportViewerHost(std::function<QMdiArea *()> host)
{
    // Passing an empty function brings back the search of the main window in reportViewerHost.
    g_host = std::move(host);
}

QMdiArea *reportViewerHost()
{
    // An installed host has the last word: if it returns null, the main window is not searched and
    // the viewer opens on its own.
    if (g_host)
        return g_host();
    QWidget *main = WindowRegistry::existing(QStringLiteral("frmInvMain"));
    // Compared by class name, so this code needs no header of the main window.
    if (!main || !main->inherits("frmInvMain"))
        return nullptr;
    // The central widget is preferred, because a search of the whole window could meet another MDI
    // area first.
    if (auto *window = qobject_cast<QMainWindow *>(main)) {
        if (auto *area = qobject_cast<QMdiArea *>(window->centralWidget()))
            return area;
    }
    // May still be null, and ShowReportViewer then opens a separate window.
    return main->findChild<QMdiArea *>();
}
