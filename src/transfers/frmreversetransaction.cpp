/*
 * Reverses a posted stock transfer chosen from a list filtered by location, posted date and
 * reference number. loadPostedTrans fills the upper grid, and the row current there decides both
 * which items the lower grid shows and which transfer cmdSave_Click reverses; currentRecord turns
 * that row into a record number for both. The first and last columns of the upper grid have no
 * width but carry the record number and target location that the reversal needs. The first showing
 * loads the form, and m_loaded holds back the date handler until that is done.
 */
#include "transfers/frmreversetransaction.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "transfers/procedures.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Adding the content to the box's layout makes the box its parent, whatever parent it was created
// with. The box itself belongs to the given parent, so Qt deletes the whole chain with the dialog.
QGroupBox *framed(const QString &caption, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    auto *l = new QHBoxLayout(box);
    l->addWidget(content);
    return box;
}

// The format string sets the captions and alignment, with "|" between columns and "<" for left
// alignment. Widths are applied afterwards, by position; a width of 0 hides a column while its
// text stays readable through TextMatrix.
void layOut(FlexGrid *grid, const QString &format, const QList<int> &widths)
{
    grid->setFormatString(format);
    for (int i = 0; i < widths.size() && i < grid->Cols(); ++i)
        grid->setColWidth(i, widths[i]);
}

} // namespace

frmReverseTransaction::frmReverseTransaction(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReverseTransaction"));
    setWindowTitle(QStringLiteral("Reverse Posted Transactions"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    txtSearch = new QLineEdit(this);
    EntryKeys::setText(txtSearch);
    btnSearch = new QPushButton(QStringLiteral("S&earch"), this);
    optTransaction = new QRadioButton(QStringLiteral("Stock Transfer"), this);
    optTransaction->setChecked(true);
    cboLocation = new DataCombo(this);
    cboLocation->setMinimumWidth(260);
    dtpPostedDate = new QDateTimeEdit(this);
    dtpPostedDate->setObjectName(QStringLiteral("dtpPostedDate"));
    dtpPostedDate->setCalendarPopup(true);
    dtpPostedDate->setDisplayFormat(Regional::dateFormat());
    MSHPostedTransaction = new FlexGrid(this);
    MSHPostedTransaction->setObjectName(QStringLiteral("MSHPostedTransaction"));
    MSHFlexItems = new FlexGrid(this);
    MSHFlexItems->setObjectName(QStringLiteral("MSHFlexItems"));
    cmdSave = new QPushButton(QStringLiteral("&Proceed"), this);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton *b : {btnSearch, cmdSave, cmdClose})
        b->setAutoDefault(false);

    auto *search = new QWidget(this);
    auto *sl = new QHBoxLayout(search);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(txtSearch, 1);
    sl->addWidget(btnSearch);
    auto *top = new QHBoxLayout;
    top->addWidget(framed(QStringLiteral("Search by Reference #"), search, this), 2);
    top->addWidget(framed(QStringLiteral("Transactions From"), optTransaction, this), 1);
    top->addWidget(framed(QStringLiteral("Location"), cboLocation, this), 2);
    top->addWidget(framed(QStringLiteral("Posted Date"), dtpPostedDate, this), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(
        framed(QStringLiteral("List of Posted Transactions"), MSHPostedTransaction, this), 1);
    layout->addWidget(framed(QStringLiteral("List of Items"), MSHFlexItems, this), 1);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(btnSearch, &QPushButton::clicked, this, &frmReverseTransaction::loadPostedTrans);
    // Form_Load sets the date from code, which raises this signal too. The flag is still false
    // then, so the list is not loaded twice.
    connect(dtpPostedDate, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_loaded)
            loadPostedTrans();
    });
    // activated comes from a choice by the user and not from a change made in code, so filling the
    // combo in Form_Load does not start a reload.
    connect(cboLocation, qOverload<int>(&QComboBox::activated), this,
            &frmReverseTransaction::cboLocation_Click);
    connect(MSHPostedTransaction, &FlexGrid::Click, this,
            &frmReverseTransaction::MSHPostedTransaction_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmReverseTransaction::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // What each box holds.
}

void frmReverseTransaction::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    if (!runEvent(QStringLiteral("prjStockroom.frmReverseTransaction.Form_Load"), [this](Proc &p) {
            p.line(100);
            Form_Load();
        }))
        QTimer::singleShot(0, this, &QDialog::reject);
    // Set after Form_Load, not before, because the date handler relies on it being false during
    // loading. Later showings return early above and keep the location, date and search text as
    // they were.
    m_loaded = true;
}

void frmReverseTransaction::Form_Load()
{
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
    // The list starts with the preselected default location, not the loading marker.
    cboLocation->Tag = cboLocation->BoundText();
    // The login date is preferred to the clock, which serves when the session has no valid one.
    // Setting it must come before loadPostedTrans, which reads the date from the box.
    dtpPostedDate->setDateTime(session().LoginDate.isValid() ? session().LoginDate
                                                             : QDateTime::currentDateTime());
    loadPostedTrans();
}

// Filters by the combo's Tag, the date box and the trimmed search text together, so a reference
// number is looked for within the chosen location and date. It fills just the upper grid; the
// items are loaded by loadPostedItems.
void frmReverseTransaction::loadPostedTrans()
{
    const Recordset rs =
        listPostedTransactions(session().connection(), cboLocation->Tag, dtpPostedDate->dateTime(),
                               txtSearch->text().trimmed());
    // Painting is held back while the grid is emptied and refilled, and has to be switched on
    // again before leaving.
    MSHPostedTransaction->setRedraw(false);
    MSHPostedTransaction->Clear();
    MSHPostedTransaction->setRows(2);
    MSHPostedTransaction->setFixedCols(0);
    MSHPostedTransaction->setCols(6);
    // With nothing found only the heading row remains. currentRecord then returns 0 whatever row
    // is current, so there is nothing to reverse.
    if (rs.RecordCount() > 0)
        MSHPostedTransaction->setDataSource(rs);
    else
        MSHPostedTransaction->setRows(1);
    MSHPostedTransaction->setRedraw(true);
    // The column positions are a contract: currentRecord reads column 0 and cmdSave_Click reads
    // column 5. A change in the order of the query's fields or of this format string has to be
    // carried into both.
    layOut(MSHPostedTransaction,
           QStringLiteral("Record Number |< Reference # | Date | Posted Items | Posted By | "
                          "TargetLocationID"),
           {0, 1500, 1000, 1300, 4000, 0});
    // Makes the first transaction current, so Proceed has a row to work on even before a click.
    if (rs.RecordCount() > 0)
        MSHPostedTransaction->setRow(1);
}

void frmReverseTransaction::loadPostedItems()
{
    const qint64 record = currentRecord();
    // Without a selected transaction no query is run; the empty recordset leads to a grid with
    // nothing but its headings.
    const Recordset rs = record ? listPostedItems(session().connection(), record) : Recordset();
    MSHFlexItems->Clear();
    MSHFlexItems->setFixedCols(0);
    MSHFlexItems->setCols(4);
    if (rs.RecordCount() > 0) {
        MSHFlexItems->setRows(2);
        MSHFlexItems->setDataSource(rs);
    } else {
        MSHFlexItems->setRows(1);
    }
    layOut(MSHFlexItems,
           QStringLiteral("Product Code |< Product Description | Quantity Posted | For Retail"),
           {1500, 1000, 1300, 4000});
}

// Returns 0 for "no transaction": on the heading row, past the end of the grid, or when column 0
// holds no number. With 4 rows, row 2 and the text "1503" give 1503, while row 0 gives 0.
qint64 frmReverseTransaction::currentRecord() const
{
    const int row = MSHPostedTransaction->Row();
    if (row < 1 || row >= MSHPostedTransaction->Rows())
        return 0;
    return MSHPostedTransaction->TextMatrix(row, 0).trimmed().toLongLong();
}

void frmReverseTransaction::cboLocation_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmReverseTransaction.cboLocation_Click"),
             [this](Proc &p) {
                 p.line(100);
                 // Validation comes before the reload, since the reload filters by the combo's
                 // Tag.
                 cboLocation_Validate();
                 loadPostedTrans();
             });
}

bool frmReverseTransaction::cboLocation_Validate()
{
    return ValidateLocationCombo(session().connection(), *cboLocation);
}

void frmReverseTransaction::MSHPostedTransaction_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmReverseTransaction.MSHPostedTransaction_Click"),
             [this](Proc &p) {
                 p.line(100);
                 loadPostedItems();
             });
}

void frmReverseTransaction::cmdSave_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmReverseTransaction.cmdSave_Click"), [this](Proc &p) {
        p.line(100);
        const qint64 record = currentRecord();
        // An empty list has no row to reverse.
        if (record == 0) {
            Msg::information(QStringLiteral("Please select a transaction to reverse."));
            return;
        }
        // Nothing is written until both this question and the user's setting below have been
        // passed; either one ends the handler with the grids unchanged.
        if (!Msg::yesNo(QStringLiteral("Are you sure you want to reverese this transaction?"),
                        QString(), MsgIcon::None))
            return;
        p.line(110);
        if (!session().CurrentUser->checkusersettings) {
            Msg::information(QStringLiteral("Transaction not save, Please contact EDP."));
            return;
        }
        p.line(120);
        {
            Hourglass busy;
            // The target location is read from the same row that gave the record number, before
            // any reload can move the current row. The location combo's Tag goes along as the
            // other location, and the employee code says who reverses.
            reversePostedTransaction(
                session().connection(), record, session().employeeCode(), cboLocation->Tag,
                MSHPostedTransaction->TextMatrix(MSHPostedTransaction->Row(), 5));
        }
        p.line(130);
        // The order matters: the reload sets a new current row, and loadPostedItems then reads it.
        // If the list comes back empty, the record is 0 and the item grid is emptied too, so the
        // items of the reversed transfer do not stay on screen.
        loadPostedTrans();
        loadPostedItems();
    });
}
