/*
 * Finds withdrawals that can be corrected, shows the lines of the one clicked and has a single
 * line corrected after a confirmation. Either search fills the upper grid through showList, a
 * click there loads the lower grid, and a click on a line there enables Save. The selected rows of
 * the two grids are the working state: cmdSave_Click reads the record number and line number back
 * from hidden columns instead of keeping them in fields. SearchMode remembers which search filled
 * the list, so that the same one can be repeated once a document has no lines left.
 */
#include "transfers/frmwithdrawalcorrection.h"

#include "platform/forms/entrykeys.h"

#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "core/userlog.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "transfers/procedures.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Handler names are appended to this prefix to form the full name given to runEvent.
const QString kForm = QStringLiteral("prjStockroom.frmWithdrawalCorrection.");

// Adding the grid to the box's layout makes it a child of the box, so disabling the box also
// blocks clicks in the grid. Form_Load relies on this to keep both grids closed until there is
// something to pick.
QGroupBox *framed(const QString &caption, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *l = new QHBoxLayout(box);
    l->addWidget(content);
    return box;
}

} // namespace

// Only builds and connects the widgets. Reading the locations waits for the first show, where a
// failure can still close the window.
frmWithdrawalCorrection::frmWithdrawalCorrection(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmWithdrawalCorrection"));
    setWindowTitle(QStringLiteral("Withdrawal Correction Entry for none retails item"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cboLocation = new DataCombo(this);
    cboLocation->setMinimumWidth(260);
    dptStartDate = new QDateEdit(this);
    dptStartDate->setObjectName(QStringLiteral("dptStartDate"));
    dptEnd = new QDateEdit(this);
    dptEnd->setObjectName(QStringLiteral("dptEnd"));
    for (QDateEdit *d : {dptStartDate, dptEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(Regional::dateFormat());
    }
    cmdSearch = new QPushButton(QStringLiteral("&Search"), this);
    txtDocNum = new QLineEdit(this);
    EntryKeys::setText(txtDocNum);
    cmdSearchbyDoc = new QPushButton(QStringLiteral("&Search"), this);
    MSHFlexGrid1 = new FlexGrid(this);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid2 = new FlexGrid(this);
    MSHFlexGrid2->setObjectName(QStringLiteral("MSHFlexGrid2"));
    fraList = framed(QStringLiteral("List "), MSHFlexGrid1, this);
    fraDetails = framed(QStringLiteral("Details"), MSHFlexGrid2, this);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    // Push buttons in a QDialog are auto-default, so Enter in the document number box would also
    // press one of them. With that off, Enter runs only the search connected to returnPressed.
    for (QPushButton *b : {cmdSearch, cmdSearchbyDoc, cmdSave, cmdCancel})
        b->setAutoDefault(false);
    cmdSave->setEnabled(false);

    auto *search = new QGroupBox(this);
    auto *g = new QGridLayout(search);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 0);
    g->addWidget(cboLocation, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("TransDate"), this), 1, 0);
    g->addWidget(dptStartDate, 1, 1);
    g->addWidget(dptEnd, 1, 2);
    g->addWidget(cmdSearch, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Document #"), this), 2, 0);
    g->addWidget(txtDocNum, 2, 1, 1, 2);
    g->addWidget(cmdSearchbyDoc, 2, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(fraList, 1);
    layout->addWidget(fraDetails, 1);
    layout->addLayout(buttons);
    resize(760, 600);

    connect(cmdSearch, &QPushButton::clicked, this, &frmWithdrawalCorrection::cmdSearch_Click);
    connect(cmdSearchbyDoc, &QPushButton::clicked, this,
            &frmWithdrawalCorrection::cmdSearchbyDoc_Click);
    connect(txtDocNum, &QLineEdit::returnPressed, this,
            &frmWithdrawalCorrection::cmdSearchbyDoc_Click);
    // The signal comes only from a choice made by the user, not from code that fills or sets the
    // combo. Tag holds the chosen code, which cboLocation_Validate later copies to
    // SelectedLocationID.
    connect(cboLocation, qOverload<int>(&QComboBox::activated), this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });
    connect(MSHFlexGrid1, &FlexGrid::Click, this, &frmWithdrawalCorrection::MSHFlexGrid1_Click);
    connect(MSHFlexGrid2, &FlexGrid::Click, this, &frmWithdrawalCorrection::MSHFlexGrid2_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmWithdrawalCorrection::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWithdrawalCorrection::cmdCancel_Click);
    // What each box holds.
}

void frmWithdrawalCorrection::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load runs, so a later show does not load a second time, whether or not the
    // first one succeeded.
    m_loaded = true;
    // When loading fails the dialog is rejected through a zero timer, because it is still in the
    // middle of being shown here. The rejection then runs from the event loop, after the show has
    // finished.
    if (!runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
            p.line(100);
            Form_Load();
        }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmWithdrawalCorrection::Form_Load()
{
    SaveUserLog(QStringLiteral("Open Withdrawal posting correction"));
    GetServerDate();
    // The session's date is preferred, and this computer's date serves only when the session holds
    // no valid one. Both ends of the range start on that day, so an untouched search covers a
    // single day.
    const QDate today =
        session().LoginDate.isValid() ? session().LoginDate.date() : QDate::currentDate();
    dptStartDate->setDate(today);
    dptEnd->setDate(today);
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
    // Loading the combo from code does not raise the activated signal, so Tag has to be set by
    // hand for the location first shown.
    cboLocation->Tag = cboLocation->BoundText();
    SelectedLocationID = cboLocation->Tag;
    fraList->setEnabled(false);
    fraDetails->setEnabled(false);
}

// Brings SelectedLocationID in line with the combo's Tag, after the check has had its chance to
// act on the combo. Both list queries are given this field, so the searches call this before they
// load.
bool frmWithdrawalCorrection::cboLocation_Validate()
{
    const bool ok = ValidateLocationCombo(session().connection(), *cboLocation);
    SelectedLocationID = cboLocation->Tag;
    return ok;
}

void frmWithdrawalCorrection::cmdSearch_Click()
{
    runEvent(kForm + QStringLiteral("cmdSearch_Click"), [this](Proc &p) {
        p.line(100);
        // Set before loading, since showList picks a column width by it and cmdSave_Click repeats
        // the search it names. The lower grid is emptied as well, so that lines of an earlier
        // document do not stand under a new list.
        SearchMode = 1;
        MSHFlexGrid2->Clear();
        cboLocation_Validate();
        LoadCorrectionList();
        fraList->setEnabled(true);
    });
}

void frmWithdrawalCorrection::cmdSearchbyDoc_Click()
{
    runEvent(kForm + QStringLiteral("cmdSearchbyDoc_Click"), [this](Proc &p) {
        p.line(100);
        SearchMode = 2;
        MSHFlexGrid2->Clear();
        cboLocation_Validate();
        LoadCorrectionListByDocNum();
        fraList->setEnabled(true);
    });
}

// Shared by both searches. With no rows the data source is not set: the headings stay over one
// blank row and the grid is disabled.
void frmWithdrawalCorrection::showList(const Recordset &rs)
{
    MSHFlexGrid1->Clear();
    MSHFlexGrid1->setRows(2);
    MSHFlexGrid1->setCols(9);
    MSHFlexGrid1->setFormatString(
        QStringLiteral(" |<Location |<TargetLocation |<TransDate  |<TransNum "));
    // A width of 0 hides a column but leaves its text readable. Column 1 carries the record number
    // that the click and save handlers fetch with TextMatrix, so the column order of the query
    // must not change without them.
    const QList<int> widths{0, 0, 0, 3000, 0, 3000, SearchMode == 2 ? 1500 : 1300};
    if (rs.RecordCount() > 0)
        MSHFlexGrid1->setDataSource(rs);
    for (int i = 0; i < widths.size(); ++i)
        MSHFlexGrid1->setColWidth(i, widths[i]);
    MSHFlexGrid1->setEnabled(rs.RecordCount() > 0);
}

void frmWithdrawalCorrection::LoadCorrectionList()
{
    showList(correctionHeaders(session().connection(), dptStartDate->date(), dptEnd->date(),
                               SelectedLocationID));
}

void frmWithdrawalCorrection::LoadCorrectionListByDocNum()
{
    showList(correctionHeadersByDocNum(session().connection(), txtDocNum->text().trimmed(),
                                       SelectedLocationID));
}

void frmWithdrawalCorrection::MSHFlexGrid1_Click()
{
    runEvent(kForm + QStringLiteral("MSHFlexGrid1_Click"), [this](Proc &p) {
        p.line(100);
        // A blank column 1 means the row holds no document, as in the placeholder row of an empty
        // list.
        if (MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 1).trimmed().isEmpty()) {
            Msg::critical(QStringLiteral("No data Selected from the list"),
                          QStringLiteral("Informatin"));
            return;
        }
        fraDetails->setEnabled(true);
        LoadCorrectionDetails();
    });
}

// Returns whether the document still has lines to show, which cmdSave_Click uses to decide if the
// list above is out of date. A row without a record number, or the heading row with its field
// name, returns false before the lower grid is touched.
bool frmWithdrawalCorrection::LoadCorrectionDetails()
{
    const QString record = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 1).trimmed();
    if (record == QLatin1String("RecordNumber") || record.isEmpty())
        return false;
    const Recordset rs = correctionDetails(session().connection(), record.toLongLong());
    MSHFlexGrid2->Clear();
    MSHFlexGrid2->setRows(2);
    MSHFlexGrid2->setCols(5);
    MSHFlexGrid2->setFormatString(QStringLiteral(" |<Code |<Item Description |<Quantity "));
    const bool any = rs.RecordCount() > 0;
    if (any)
        MSHFlexGrid2->setDataSource(rs);
    // Column 4 is hidden and holds the line number, which together with the record number
    // identifies the line to correct.
    const QList<int> widths{0, 1000, 6200, 1400, 0};
    for (int i = 0; i < widths.size(); ++i)
        MSHFlexGrid2->setColWidth(i, widths[i]);
    // Item descriptions run longer than the column's width.
    MSHFlexGrid2->widenToContents(2);
    MSHFlexGrid2->setEnabled(any);
    fraDetails->setEnabled(any);
    // Reloading drops the earlier choice of line, so another click is needed before Save can be
    // pressed again.
    cmdSave->setEnabled(false);
    return any;
}

void frmWithdrawalCorrection::MSHFlexGrid2_Click()
{
    cmdSave->setEnabled(!MSHFlexGrid2->TextMatrix(MSHFlexGrid2->Row(), 1).trimmed().isEmpty());
}

void frmWithdrawalCorrection::cmdSave_Click()
{
    runEvent(kForm + QStringLiteral("cmdSave_Click"), [this](Proc &p) {
        p.line(100);
        const int row = MSHFlexGrid2->Row();
        const QString item = MSHFlexGrid2->TextMatrix(row, 1).trimmed();
        // Save can still be enabled after a new search has emptied the lower grid, and the
        // selected row may be the heading. Neither names a line, so the button is switched off and
        // nothing is corrected.
        if (item.isEmpty() || item == QLatin1String("Code")) {
            cmdSave->setEnabled(false);
            return;
        }
        // The correction is addressed by record and line number. The code serves only the question
        // and the description only the log.
        const qint64 record = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 1).toLongLong();
        const int lineNo = MSHFlexGrid2->TextMatrix(row, 4).toInt();
        const QString description = MSHFlexGrid2->TextMatrix(row, 2);
        if (Msg::show(QStringLiteral("Are sure you want process this adjustment for item code ") +
                          item + QStringLiteral(" ?"),
                      MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        p.line(110);
        // Dated as it is saved, by the server's clock, not when the window was opened.
        const CorrectionResult done = correctWithdrawalLine(session().connection(), record, lineNo,
                                                            session().employeeCode(), QDateTime());
        p.line(120);
        SaveUserLog(QStringLiteral("Process Correction Entry  ") +
                    QString::number(done.onHandBefore) + QStringLiteral(" to ") +
                    QString::number(done.onHandAfter) + QStringLiteral(" Product Code:") +
                    description);
        Msg::information(QStringLiteral("Correction Entry successfully save"),
                         QStringLiteral("Information"));
        // While lines remain, the reloaded details are enough. Once the last one is gone the
        // document itself may no longer belong in the list, so the search that found it is run
        // again with the current criteria.
        if (!LoadCorrectionDetails()) {
            if (SearchMode == 1)
                LoadCorrectionList();
            else if (SearchMode == 2)
                LoadCorrectionListByDocNum();
        }
    });
}

void frmWithdrawalCorrection::cmdCancel_Click()
{
    runEvent(kForm + QStringLiteral("cmdCancel_Click"), [this](Proc &p) {
        p.line(100);
        SaveUserLog(QStringLiteral("Close Withdrawal Correction"));
        close();
    });
}
