/*
 * Holds four windows that collect a period, a location or a number range and turn it into reports.
 * OpenMainReport comes first in each of them, and the export and printing steps then work on the
 * shared CurrentReport, so their order matters. The location boxes keep the chosen code in Tag,
 * which the two reports that take a location receive. The three windows with OK and Cancel build
 * those buttons through okCancel and handle both in cmdOptions_Click, while the multiple printing
 * window sends its orders out one by one without a viewer.
 */
#include "poregister/poreports.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportprinting.h"
#include "poregister/procedures.h"
#include "reporting/engine/reportengine.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace
{

// Creates the two buttons and reports clicks by index, 0 for OK and 1 for Cancel, which the
// callers' cmdOptions_Click relies on. The buttons belong to the owner; the returned row has no
// parent until the caller adds it to a layout, which then owns it.
QHBoxLayout *okCancel(QWidget *owner, std::array<QPushButton *, 2> &buttons,
                      const std::function<void(int)> &click)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    const char *captions[] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(QLatin1String(captions[i]), owner);
        buttons[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // Inside a dialog, push buttons are auto-default unless told otherwise, and Enter in a
        // field would then press OK.
        buttons[i]->setAutoDefault(false);
        // The callback and the index are captured by value, because the connection outlives this
        // call and its loop.
        QObject::connect(buttons[i], &QPushButton::clicked, owner, [click, i] { click(i); });
        row->addWidget(buttons[i]);
    }
    return row;
}

// Checks the typed text and stores the resulting code in the box's Tag. A failed check empties the
// Tag, so the code of an earlier choice cannot stay behind under a text that does not match it.
bool validateCombo(DataCombo &combo)
{
    QString code;
    bool flag = false;
    const bool ok =
        ValidateLocation(session().connection(), combo.currentText(), code, flag, true, false);
    combo.Tag = ok ? code : QString();
    return ok;
}

// Writes the current report as a workbook after the question; said where it went.
void offerWorkbook(const QString &file)
{
    if (!Msg::yesNo(QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgIcon::None))
        return;
    // The target folder may not exist yet, so it is created before writing. CurrentReport is
    // dereferenced next, so a report must be open when this is called.
    QDir().mkpath(QFileInfo(file).absolutePath());
    exportXlsx(*CurrentReport, file);
    Msg::information(QStringLiteral("Report was successfully exported to ") + file,
                     QStringLiteral("Information"));
}

} // namespace

QString poListReportFile(const QString &reportType)
{
    static const char *files[] = {"PO_PrintALL.rpt",       "PO_PrintCancelled.rpt",
                                  "PO_PrintCompleted.rpt", "PO_PrintUnprocessed.rpt",
                                  "PO_PrintBackOrder.rpt", "RTPLogbook.rpt"};
    bool ok = false;
    const int type = reportType.toInt(&ok);
    // Types count from 1 and the table from 0: "3" gives PO_PrintCompleted.rpt. Text that is not a
    // number, or a number outside 1 to 6, gives an empty name, which the caller reports as
    // unknown.
    if (!ok || type < 1 || type > 6)
        return {};
    return QLatin1String(files[type - 1]);
}

QString undeliveredExportFile(const QString &reportPath, const QDate &date)
{
    // Cuts the last four characters, so the path must end in an extension of that length such as
    // ".rpt". For 9 March 2024, POreport.rpt becomes POreport03092024.xlsx in the same folder.
    return reportPath.left(reportPath.size() - 4) + date.toString(QStringLiteral("MMddyyyy")) +
           QStringLiteral(".xlsx");
}

QString summaryExportFile(const QString &documents, const QString &title, const QDate &date)
{
    // For 9 March 2024 the title "Summary of PO and PR" gives "Summary of PO and
    // PR.2024.03.09.xlsx". A second export on the same day gets the same name.
    return BuildPath(documents, title + QLatin1Char('.') +
                                    date.toString(QStringLiteral("yyyy.MM.dd")) +
                                    QStringLiteral(".xlsx"));
}

frmPOReport::frmPOReport(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPOReport"));
    setWindowTitle(QStringLiteral("List of Purchase Order "));
    auto *period = new QGroupBox(QStringLiteral("Report Period"), this);
    dtpReportDate = new DateBox(period);
    dtEndDate = new DateBox(period);
    for (DateBox *d : {dtpReportDate, dtEndDate})
        d->setCustomFormat(Regional::dateFormat());
    auto *pl = new QFormLayout(period);
    pl->addRow(QStringLiteral("From"), dtpReportDate);
    pl->addRow(QStringLiteral("To"), dtEndDate);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(period);
    layout->addLayout(okCancel(this, cmdOptions, [this](int i) { cmdOptions_Click(i); }));
    // This window is a plain QWidget, which has no Escape handling of its own as a QDialog has, so
    // Cancel takes the key.
    cmdOptions[1]->setShortcut(Qt::Key_Escape);
}

void frmPOReport::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // There is no first-show guard here, so both dates go back to the login date each time the
    // window is shown.
    dtpReportDate->setValue(session().LoginDate.date());
    dtEndDate->setValue(session().LoginDate.date());
}

void frmPOReport::cmdOptions_Click(int index)
{
    runEvent(QStringLiteral("prjStockroom.frmPOReport.cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        if (index == 1) {
            close();
            return;
        }
        const QString file = poListReportFile(ReportType);
        // An unknown type ends with the message and leaves the window open; only a report that has
        // been shown closes it.
        if (file.isEmpty()) {
            Msg::information(QStringLiteral("Unknown report type: ") + ReportType);
            return;
        }
        Hourglass busy;
        const QString mdy = QStringLiteral("MM/dd/yyyy");
        // The boxes display dates in the regional format, but the report gets them as
        // month/day/year text whatever that format is.
        OpenMainReport(GetReportPath(file),
                       {session().employeeCode(), dtpReportDate->Value().toString(mdy),
                        dtEndDate->Value().toString(mdy), hospital().HospitalName});
        ShowReportViewer(false, QString(), false);
        close();
    });
}

frmSumofPoandPr::frmSumofPoandPr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSumofPoandPr"));
    setWindowTitle(QStringLiteral("Summary of PO and PR"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    dpStart = new DateBox(this);
    dpEnd = new DateBox(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Location"), cboLocation);
    auto *dates = new QHBoxLayout;
    dates->addWidget(dpStart);
    dates->addWidget(new QLabel(QStringLiteral("to"), this));
    dates->addWidget(dpEnd);
    form->addRow(QStringLiteral("Report Month"), dates);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancel(this, cmdOptions, [this](int i) { cmdOptions_Click(i); }));
    // Choosing from the list updates the code at once; typed text is checked only when editing
    // ends, on Enter or when the box loses focus.
    connect(cboLocation, &QComboBox::currentIndexChanged, this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });
    connect(cboLocation->lineEdit(), &QLineEdit::editingFinished, this,
            &frmSumofPoandPr::cboLocation_Validate);
}

void frmSumofPoandPr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(QStringLiteral("prjStockroom.frmSumofPoandPr.Form_Load"), [this](Proc &p) {
        p.line(100);
        LoadUserLocations(session().connection(), *cboLocation, false, false, false, false, false);
        cboLocation->setCurrentIndex(-1);
        // Must follow the line above: clearing the selection can fire the index handler, which
        // would overwrite the Tag with the box's bound text. The window therefore opens with no
        // location shown and "0" as its code.
        cboLocation->Tag = QStringLiteral("0");
        dpStart->setValue(session().LoginDate.date());
        dpEnd->setValue(session().LoginDate.date());
    });
}

void frmSumofPoandPr::keyPressEvent(QKeyEvent *event)
{
    // Enter steps to the next field. With a button focused it is left to the dialog, so the focus
    // does not move off the button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton *>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmSumofPoandPr::cboLocation_Validate()
{
    const bool ok = validateCombo(*cboLocation);
    // A failed check brings the focus back to the box, with its Tag already emptied by
    // validateCombo.
    if (!ok)
        cboLocation->setFocus();
    return ok;
}

void frmSumofPoandPr::cmdOptions_Click(int index)
{
    runEvent(QStringLiteral("prjStockroom.frmSumofPoandPr.cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        if (index == 1) {
            reject();
            return;
        }
        const QString title = QStringLiteral("Summary of PO and PR");
        Hourglass busy;
        const QString mdy = QStringLiteral("MM/dd/yyyy");
        OpenMainReport(
            GetReportPath(QStringLiteral("PoandPRreport.rpt")),
            {cboLocation->Tag, dpStart->Value().toString(mdy), dpEnd->Value().toString(mdy)});
        // The dialog closes before the export question and the viewer come up. The code after it
        // still uses only local values and the report already opened.
        accept();
        p.line(110);
        // The workbook is offered before the viewer here, while CurrentReport is still the report
        // just opened. This client skips the offer and goes straight to the viewer.
        if (hospital().ClientName != QLatin1String("GHWZ")) {
            const QString profile = qEnvironmentVariable("USERPROFILE");
            // Without a USERPROFILE variable the folder is C:\My Documents, otherwise My Documents
            // under the profile. The file name carries the computer's date, not the login date
            // that the date boxes start with.
            const QString folder = profile.isEmpty()
                                       ? QStringLiteral("C:\\My Documents")
                                       : BuildPath(profile, QStringLiteral("My Documents"));
            offerWorkbook(summaryExportFile(folder, title, QDate::currentDate()));
        }
        ShowReportViewer(true, title, false);
    });
}

frmUndeliveredPO::frmUndeliveredPO(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUndeliveredPO"));
    setWindowTitle(QStringLiteral("Undelivered PO Report"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    auto *sorting = new QGroupBox(QStringLiteral("Sorting"), this);
    auto *sl = new QVBoxLayout(sorting);
    optSorting[0] = new QRadioButton(QStringLiteral("Purchase Order #"), sorting);
    optSorting[1] = new QRadioButton(QStringLiteral("Supplier Name"), sorting);
    optSorting[0]->setChecked(true);
    sl->addWidget(optSorting[0]);
    sl->addWidget(optSorting[1]);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Location"), cboLocation);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sorting);
    layout->addLayout(okCancel(this, cmdOptions, [this](int i) { cmdOptions_Click(i); }));
    connect(cboLocation, &QComboBox::currentIndexChanged, this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });
    connect(cboLocation->lineEdit(), &QLineEdit::editingFinished, this,
            &frmUndeliveredPO::cboLocation_Validate);
}

void frmUndeliveredPO::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(QStringLiteral("prjStockroom.frmUndeliveredPO.Form_Load"), [this](Proc &p) {
        p.line(100);
        if (ReportType == 1)
            setWindowTitle(QStringLiteral("Undelivered PO Report"));
        LoadUserLocations(session().connection(), *cboLocation, true, true, true, false, false);
        // Takes the code of the location selected by loading. The index handler would leave it
        // unset if the selection did not change.
        cboLocation->Tag = cboLocation->BoundText();
    });
}

bool frmUndeliveredPO::cboLocation_Validate()
{
    const bool ok = validateCombo(*cboLocation);
    if (!ok)
        cboLocation->setFocus();
    return ok;
}

void frmUndeliveredPO::cmdOptions_Click(int index)
{
    runEvent(QStringLiteral("prjStockroom.frmUndeliveredPO.cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        if (index == 1) {
            reject();
            return;
        }
        // The caller must set ReportType to 1 before OK is pressed; another value gives the
        // message and keeps the dialog open.
        if (ReportType != 1) {
            Msg::information(QStringLiteral("Unknown report type: ") + QString::number(ReportType));
            return;
        }
        Hourglass busy;
        // The window asks about the export itself, once, after the viewer shows the report.
        const QString path =
            GetReportPath(optSorting[0]->isChecked() ? QStringLiteral("POreport.rpt")
                                                     : QStringLiteral("POreport2.rpt"));
        OpenMainReport(path, {cboLocation->Tag, cboLocation->currentText()});
        // Keeps this report alive and at hand while the viewer runs, in case CurrentReport is
        // changed or released meanwhile. It is put back below, because offerWorkbook exports
        // whatever CurrentReport points to.
        const std::shared_ptr<Report> report = CurrentReport;
        const QString caption = windowTitle();
        accept();
        ShowReportViewer(false, caption, false);
        p.line(110);
        CurrentReport = report;
        offerWorkbook(undeliveredExportFile(path, QDate::currentDate()));
    });
}

frmMultiplePrinting::frmMultiplePrinting(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMultiplePrinting"));
    setWindowTitle(QStringLiteral("Multiple Printing"));
    auto *location = new QGroupBox(QStringLiteral("Location"), this);
    cboLocation = new DataCombo(location);
    cboLocation->setEditable(true);
    (new QHBoxLayout(location))->addWidget(cboLocation);
    auto *from = new QGroupBox(QStringLiteral("From"), this);
    txtFrom = new QLineEdit(from);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    (new QHBoxLayout(from))->addWidget(txtFrom);
    auto *to = new QGroupBox(QStringLiteral("To"), this);
    txtTo = new QLineEdit(to);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    (new QHBoxLayout(to))->addWidget(txtTo);
    CmdPrint = new QPushButton(QStringLiteral("Print"), this);
    auto *range = new QHBoxLayout;
    range->addWidget(from);
    range->addWidget(to);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(location);
    layout->addLayout(range);
    layout->addWidget(CmdPrint, 0, Qt::AlignRight);
    // The order numbers are whole-number boxes, which refuse what they cannot take with a
    // message as every number box does, rather than empty themselves; Enter stays the dialog's.
    for (QLineEdit *box : {txtFrom, txtTo}) {
        EntryKeys::install(box);
        EntryKeys::setEnterPassThrough(box);
        EntryKeys::setNumeric(box, true);
    }
    // This signal also fires while the list is being filled, so validation waits for m_loaded,
    // which showEvent sets only after loading.
    connect(cboLocation, &QComboBox::currentTextChanged, this, [this] {
        if (m_loaded)
            validateCombo(*cboLocation);
    });
    connect(CmdPrint, &QPushButton::clicked, this, &frmMultiplePrinting::CmdPrint_Click);
}

void frmMultiplePrinting::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    runEvent(QStringLiteral("prjStockroom.frmMultiplePrinting.Form_Load"), [this](Proc &p) {
        p.line(100);
        LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
        cboLocation->Tag = cboLocation->BoundText();
    });
    m_loaded = true;
}

void frmMultiplePrinting::CmdPrint_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmMultiplePrinting.CmdPrint_Click"), [this](Proc &p) {
        p.line(100);
        // Starts the list afresh, so after a run it holds only the order numbers printed by that
        // run.
        printed.clear();
        const qint64 first = qRound64(BoxValue::number(txtFrom));
        const qint64 last = qRound64(BoxValue::number(txtTo));
        Connection &conn = session().connection();
        // Both ends are included: 101 to 103 with no order 102 prints 101 and 103. A first number
        // above the last prints nothing, and the dialog still closes as accepted.
        for (qint64 n = first; n <= last; ++n) {
            // The user types order numbers, but the reports are keyed by record number, so each
            // one is looked up first.
            const qint64 record = poRecordNumberOf(conn, QString::number(n));
            // A number no order carries has no form to print.
            if (record == 0)
                continue;
            Hourglass busy;
            OpenMainReport(
                GetReportPath(QStringLiteral("PO.rpt")),
                {hospital().HospitalName, hospital().HospitalAddress, double(record), QString()});
            // The subreport follows the main report and gets the same record number, so both show
            // the same order.
            OpenSubReport(QStringLiteral("POSubFree.rpt"), {double(record)});
            ReportPrinting::print(*CurrentReport, false, this);
            printed << QString::number(n);
            // Releases the report before the next order is opened, and leaves none current once
            // the run ends.
            CurrentReport.reset();
        }
        accept();
    });
}
