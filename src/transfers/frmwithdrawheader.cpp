/*
 * Lists the open stock transfers and starts what can be done with one: entering, editing,
 * printing, posting or verifying, and deleting. The option buttons, a double click and Enter in
 * the grid go through cmdOptions_Click, which reads the selected row, runs the action and reloads
 * the list if NeedsRefresh was set on the way. That flag is shared through handOver(), so it is
 * cleared before an action starts. LoadHeader builds the list from the search text, the chosen
 * sorting and IsPostMode, which also decides whether Post posts or verifies. Two optional buttons
 * for requests and returns have a timer pair each, one to look for pending work and one to blink.
 */
#include "transfers/frmwithdrawheader.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/frmdeletepassword.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/valuesettings.h"
#include "mainwindow/requestchecks.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmWithdrawHeader.");

// True for the one client whose list is divided into transfers to post and transfers to verify.
// LoadHeader passes it on as verifyFilter, and Form_Load shows the tick box that switches between
// the two.
bool krzwtf()
{
    return hospital().ClientName == QLatin1String("KRZWTF");
}

} // namespace

frmWithdrawHeader::frmWithdrawHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWithdrawHeader"));
    setWindowTitle(QStringLiteral("Stock Transfer"));

    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    auto *ol = new QVBoxLayout(options);
    // The position of a caption is the index that cmdOptions_Click switches on, and LoadHeader and
    // Form_Load address the buttons by the same numbers. Moving a caption means changing those
    // places too.
    const char *captions[] = {"&NEW", "&EDIT", "&PRINT", "&POST", "&DELETE", "&REFRESH", "E&XIT"};
    for (int i = 0; i < 7; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), options);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setMinimumSize(63, 51);
        cmdOptions[i]->setAutoDefault(false);
        ol->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    ol->addStretch();

    lblSearch = new QLabel(QStringLiteral("Search"), this);
    txtWDSearch = new QLineEdit(this);
    txtWDSearch->setObjectName(QStringLiteral("txtWDSearch"));
    auto *list = new QGroupBox(QStringLiteral("Issuance List"), this);
    grdHeader = new FlexGrid(list);
    grdHeader->setObjectName(QStringLiteral("grdHeader"));
    grdHeader->setFixedCols(0);
    chkItemPost = new QCheckBox(QStringLiteral("Stock Transfer to Post"), list);
    // Ticked to match the post mode set in Form_Load. It stays hidden unless Form_Load shows it,
    // and setting it from code does not raise the clicked signal its handler listens to.
    chkItemPost->setChecked(true);
    chkItemPost->setVisible(false);
    auto *ll = new QVBoxLayout(list);
    ll->addWidget(grdHeader, 1);
    ll->addWidget(chkItemPost);
    auto *sort = new QGroupBox(QStringLiteral("Sort by"), this);
    auto *sl = new QVBoxLayout(sort);
    const char *sorts[] = {"Date", "Document Number", "Requesting Unit", "Source Location"};
    for (int i = 0; i < 4; ++i) {
        optSorting[i] = new QRadioButton(QLatin1String(sorts[i]), sort);
        sl->addWidget(optSorting[i]);
        // A change of sorting toggles two buttons, one off and one on, so acting only on the one
        // going on gives a single reload. The m_loaded test keeps the preset below from querying
        // the database before the window is first shown.
        connect(optSorting[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on && m_loaded)
                runEvent(kForm + QStringLiteral("optSorting_Click"), [this](Proc &p) {
                    p.line(100);
                    LoadHeader();
                });
        });
    }
    optSorting[0]->setChecked(true);

    cmdZevororozReturn = new QPushButton(QStringLiteral("&ZEVOROROZ RETURN"), this);
    cmdZevororozReturn->setObjectName(QStringLiteral("cmdZevororozReturn"));
    cmdZevororozRequest = new QPushButton(QStringLiteral("ZEVOROROZ REQUEST"), this);
    cmdZevororozRequest->setObjectName(QStringLiteral("cmdZevororozRequest"));
    for (QPushButton *b : {cmdZevororozReturn, cmdZevororozRequest}) {
        b->setAutoDefault(false);
        b->setVisible(false);
    }
    // Gives the stored colours a starting value, since the blink timers choose the next shade by
    // comparing with them.
    setButtonColor(cmdZevororozRequest, m_requestColor, 0xFFC0C0);
    setButtonColor(cmdZevororozReturn, m_returnColor, 0xFFC0FF);
    // The check timers query every 10 seconds, while the other two only change a colour about
    // twice a second. None is started here: Form_Load starts the checks under their switches, and
    // the checks start the blinking.
    tmrZevororozRequestCheck = new QTimer(this);
    tmrZevororozRequestCheck->setInterval(10000);
    tmrZevororozRequest = new QTimer(this);
    tmrZevororozRequest->setInterval(600);
    tmrZevororozReturnCheck = new QTimer(this);
    tmrZevororozReturnCheck->setInterval(10000);
    tmrZevororozReturn = new QTimer(this);
    tmrZevororozReturn->setInterval(500);
    connect(tmrZevororozRequestCheck, &QTimer::timeout, this,
            &frmWithdrawHeader::tmrZevororozRequestCheck_Timer);
    connect(tmrZevororozReturnCheck, &QTimer::timeout, this,
            &frmWithdrawHeader::tmrZevororozReturnCheck_Timer);
    // Each tick swaps the light and the dark shade: 0xFFC0C0 becomes 0xFF8080, and the next tick
    // brings 0xFFC0C0 back. Any stored value other than the light shade leads to the light one
    // first.
    connect(tmrZevororozRequest, &QTimer::timeout, this, [this] {
        setButtonColor(cmdZevororozRequest, m_requestColor,
                       m_requestColor == 0xFFC0C0 ? 0xFF8080 : 0xFFC0C0);
    });
    connect(tmrZevororozReturn, &QTimer::timeout, this, [this] {
        setButtonColor(cmdZevororozReturn, m_returnColor,
                       m_returnColor == 0xFFC0FF ? 0xFF80FF : 0xFFC0FF);
    });
    connect(cmdZevororozRequest, &QPushButton::clicked, this,
            &frmWithdrawHeader::cmdZevororozRequest_Click);
    connect(cmdZevororozReturn, &QPushButton::clicked, this,
            &frmWithdrawHeader::cmdZevororozReturn_Click);

    auto *search = new QHBoxLayout;
    search->addWidget(lblSearch);
    search->addWidget(txtWDSearch);
    search->addStretch();
    search->addWidget(cmdZevororozReturn);
    search->addWidget(cmdZevororozRequest);
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(sort);
    sortRow->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(search);
    right->addWidget(list, 1);
    right->addLayout(sortRow);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(options);
    layout->addLayout(right, 1);
    resize(803, 594);

    connect(txtWDSearch, &QLineEdit::returnPressed, this, [this] {
        runEvent(kForm + QStringLiteral("txtWDSearch_KeyDown"), [this](Proc &p) {
            p.line(100);
            LoadHeader();
        });
    });
    // A double click and Enter both stand for EDIT, index 1, and so take the same path as the
    // button, including its log entry and reload.
    connect(grdHeader, &FlexGrid::DblClick, this, [this] { cmdOptions_Click(1); });
    connect(grdHeader, &FlexGrid::KeyPress, this, [this](int &key) {
        if (key == 13)
            cmdOptions_Click(1);
    });
    connect(chkItemPost, &QCheckBox::clicked, this, &frmWithdrawHeader::chkItemPost_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtWDSearch"});
}

// Does nothing while the window has no MDI frame, the frame is in no area, or it is minimized.
// Otherwise the frame is given the full size of the area's viewport.
void frmWithdrawHeader::fillMainWindow()
{
    QMdiSubWindow *frame = WindowRegistry::childFrame(this);
    if (!frame || !frame->mdiArea() || frame->isMinimized())
        return;
    frame->move(0, 0);
    frame->resize(frame->mdiArea()->viewport()->size());
}

void frmWithdrawHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The list fills the main window's work area each time it comes forward, so that all its
    // columns show.
    if (QMdiSubWindow *frame = WindowRegistry::childFrame(this)) {
        QMdiArea *area = frame->mdiArea();
        // A window can be shown many times, and each pass would add another connection. The flag
        // keeps it to one.
        if (area && !m_followsArea) {
            m_followsArea = true;
            connect(area, &QMdiArea::subWindowActivated, this,
                    [this, frame](QMdiSubWindow *active) {
                        if (active == frame)
                            fillMainWindow();
                    });
        }
        // Put off until the show event is over, so the frame is resized after it has been shown
        // and not during it.
        QTimer::singleShot(0, this, &frmWithdrawHeader::fillMainWindow);
    }
    if (m_loaded)
        return;
    // Set before Form_Load, so the first load runs once only. From here on a change of sorting
    // reloads the list as well.
    m_loaded = true;
    runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmWithdrawHeader::closeEvent(QCloseEvent *event)
{
    // Closing a widget hides it without necessarily destroying it, and a running timer would go on
    // querying the database for a window nobody sees.
    for (QTimer *timer : {tmrZevororozRequestCheck, tmrZevororozRequest, tmrZevororozReturnCheck,
                          tmrZevororozReturn})
        timer->stop();
    runEvent(kForm + QStringLiteral("Form_Unload"), [](Proc &p) {
        p.line(100);
        SaveUserLog(QStringLiteral("Close Withdrawal Posting"));
    });
    QWidget::closeEvent(event);
}

void frmWithdrawHeader::Form_Load()
{
    const auto &sw = hospital().InvSwitches;
    if (sw.Switch90()) {
        if (hospital().ClientName != QLatin1String("KPE"))
            cmdZevororozRequest->setText(QStringLiteral("Zevororoz Request"));
        tmrZevororozRequestCheck->start();
        // Called directly because the timer's first tick comes only after 10 seconds. The request
        // button is hidden until a check finds something pending.
        tmrZevororozRequestCheck_Timer();
    }
    if (sw.Switch91()) {
        tmrZevororozReturnCheck->start();
        tmrZevororozReturnCheck_Timer();
        cmdZevororozReturn->setEnabled(true);
        // Unlike the request button, this one is visible as soon as its switch is on, and the
        // check only governs its blinking.
        cmdZevororozReturn->setVisible(true);
    }
    // Has to precede LoadHeader, which copies it into the filter.
    IsPostMode = true;
    LoadHeader();
    SaveUserLog(QStringLiteral("Open Withdrawal Posting"));
    if (krzwtf()) {
        // For this client the tick box appears and Print gives way to Post. chkItemPost_Click
        // repeats the same button layout whenever the mode changes.
        chkItemPost->setVisible(true);
        cmdOptions[3]->setVisible(true);
        cmdOptions[2]->setVisible(false);
    }
    if (hospital().ClientName == QLatin1String("RZD")) {
        lblSearch->setVisible(false);
        txtWDSearch->setVisible(false);
    }
}

void frmWithdrawHeader::LoadHeader()
{
    Hourglass busy;
    TransferListFilter f;
    f.EmployeeCode = session().employeeCode();
    f.typeRights = session().ZevororozTypeRights;
    f.search = txtWDSearch->text();
    f.verifyFilter = krzwtf();
    f.postMode = IsPostMode;
    f.Switch68 = hospital().InvSwitches.Switch68();
    // Stays -1 if no sorting is chosen. Otherwise it becomes the button's index, for example 2 for
    // Requesting Unit.
    f.sort = -1;
    for (int i = 0; i < 4; ++i)
        if (optSorting[i]->isChecked())
            f.sort = i;
    const Recordset rs = listOpenTransfers(session().connection(), f);
    const bool any = rs.RecordCount() > 0;
    // Edit, Print, Post and Delete need a row to work on. New, Refresh and Exit stay available
    // with an empty list.
    for (int i = 1; i <= 4; ++i)
        cmdOptions[i]->setEnabled(any);
    grdHeader->Clear();
    grdHeader->setRows(any ? 2 : 1);
    grdHeader->setCols(int(rs.fields().size()));
    grdHeader->setDataSource(rs);
    // The date column is as wide as a date and time.
    const int widths[] = {0, 2500, 2500, 1500, 2200, 0, 0, 0, 1100};
    // Width 0 hides a column whose value is still needed: column 0 is the record number and column
    // 6 the target location, both read through current(). The second bound covers a result with
    // fewer columns, and columns past the ninth keep their width.
    for (int i = 0; i < 9 && i < grdHeader->Cols(); ++i)
        if (widths[i] >= 0)
            grdHeader->setColWidth(i, widths[i]);
    // Also serves as the sign that the list has rows: Edit and Post test isEnabled() before they
    // act, because a double click or a call from code does not depend on the buttons.
    grdHeader->setEnabled(any);
    if (any) {
        // Selects the first transfer, so that the buttons have a row to act on right after a
        // reload.
        grdHeader->setRow(1);
        if (grdHeader->isVisible())
            grdHeader->setFocus();
    }
}

// Gives an empty string for the heading row, a row out of range or a column the list lacks.
// Callers depend on this: with no selection the record number converts to 0.
QString frmWithdrawHeader::current(int column) const
{
    const int row = grdHeader->Row();
    if (row < 1 || row >= grdHeader->Rows() || column >= grdHeader->Cols())
        return {};
    return grdHeader->TextMatrix(row, column).trimmed();
}

// Lets other code run an option by its index as if its button had been clicked, with the same
// logging and reload.
void frmWithdrawHeader::fresh(int index)
{
    cmdOptions_Click(index);
}

// The number is kept beside the style sheet so that the blink timers can compare it without
// parsing the style back. Both must change together, so colours are set only through here.
void frmWithdrawHeader::setButtonColor(QPushButton *button, qint64 &stored, qint64 color)
{
    stored = color;
    button->setStyleSheet(
        QStringLiteral("background-color: %1").arg(ColorNumber::toColor(color).name()));
}

void frmWithdrawHeader::tmrZevororozRequestCheck_Timer()
{
    // A failed check counts as none pending: the button is not raised on a database error.
    bool pending = false;
    ignoreErrors([&pending] { pending = checkZevororozRequest(); });
    if (pending) {
        cmdZevororozRequest->setVisible(true);
        // Starting a running timer restarts its interval, so blinking already under way is left
        // alone.
        if (!tmrZevororozRequest->isActive())
            tmrZevororozRequest->start();
    } else {
        tmrZevororozRequest->stop();
    }
}

void frmWithdrawHeader::tmrZevororozReturnCheck_Timer()
{
    // Starts as false and keeps that value if the check throws, so an error stops the blinking
    // instead of reporting a return.
    bool pending = false;
    ignoreErrors([&pending] { pending = checkZevororozReturn(); });
    if (pending) {
        if (!tmrZevororozReturn->isActive())
            tmrZevororozReturn->start();
    } else {
        tmrZevororozReturn->stop();
        setButtonColor(cmdZevororozReturn, m_returnColor, 0xFFC0C0);
    }
}

// Serves both buttons, with `returns` choosing the picker's method, the name given to runEvent and
// the check made afterwards. The picker is reached by name through the registry, so the method and
// property names here must match its own.
void frmWithdrawHeader::pickRequest(bool returns)
{
    runEvent(kForm + (returns ? QStringLiteral("cmdZevororozReturn_Click")
                              : QStringLiteral("cmdZevororozRequest_Click")),
             [&](Proc &p) {
                 p.line(100);
                 QWidget *picker = WindowRegistry::instance(QStringLiteral("frmProcessRequest"));
                 WindowRegistry::invoke(picker, returns ? "ShowReturn" : "ShowRequest");
                 // Read after the picker's method has returned. An empty number means nothing was
                 // picked, and then no entry window opens.
                 const QString number =
                     WindowRegistry::property(picker, "DocumentNumber").toString();
                 if (!number.isEmpty()) {
                     SaveUserLog(QStringLiteral("Click New Withdrawal Posting"));
                     // Record number 0 makes it a new transfer, and the request number tells the
                     // entry window where to take it from.
                     openEntry(0, number);
                 }
                 p.line(110);
                 // Checked at once, so that a button whose last pending document was just handled
                 // stops blinking without waiting for the next tick.
                 if (returns)
                     tmrZevororozReturnCheck_Timer();
                 else
                     tmrZevororozRequestCheck_Timer();
             });
}

void frmWithdrawHeader::cmdZevororozRequest_Click()
{
    pickRequest(false);
}

void frmWithdrawHeader::cmdZevororozReturn_Click()
{
    pickRequest(true);
}

void frmWithdrawHeader::openEntry(double recordNumber, const QString &requestNumber)
{
    // The entry window is reached by name: it lives in the same subsystem but is built apart.
    if (!WindowRegistry::has(QStringLiteral("frmTransferInOut")))
        return;
    auto *entry =
        qobject_cast<QDialog *>(WindowRegistry::instance(QStringLiteral("frmTransferInOut")));
    if (!entry)
        return;
    // Both are set before the window runs, an empty or zero value included. The names must match
    // the properties declared in frmTransferInOut: setProperty with an unknown name only adds a
    // dynamic property, and the window would keep its default of a new transfer.
    entry->setProperty("RequestNumber", requestNumber);
    entry->setProperty("RecordNumber", recordNumber);
    ModalRunner::exec(*entry);
}

void frmWithdrawHeader::cmdOptions_Click(int index)
{
    runEvent(kForm + QStringLiteral("cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        // The flag is shared with other windows, so a value left over from earlier work would
        // cause a reload nobody asked for.
        handOver().NeedsRefresh = false;
        // The row is read before the action, which may open windows or change the list. The number
        // travels as a double, exact for whole numbers up to 2 to the power of 53, and is turned
        // into qint64 where the database is called.
        const double record = current(0).toDouble();
        const QString number = current(3);
        const QString target = current(6);
        // Column 9 is consulted only under switch 68. Otherwise the request number stays empty.
        const QString request = hospital().InvSwitches.Switch68() ? current(9) : QString();
        p.line(110);
        switch (index) {
        case 0:
            SaveUserLog(QStringLiteral("Click New Withdrawal Posting"));
            openEntry(0);
            handOver().NeedsRefresh = true;
            break;
        case 1:
            SaveUserLog(QStringLiteral("Click Edit Withdrawal Posting. Doc # : ") + number);
            if (grdHeader->isEnabled())
                openEntry(record);
            // The list is reloaded after the entry window closes, however it was closed, since it
            // is not told whether anything was saved.
            handOver().NeedsRefresh = true;
            break;
        case 2:
            SaveUserLog(QStringLiteral("Click Print Withdrawal Posting. Doc # : ") + number);
            PrintReport(record, target, number);
            break;
        case 3:
            Post(number, record, request);
            break;
        case 4:
            Delete(number, record, request);
            break;
        case 5:
            handOver().NeedsRefresh = true;
            break;
        case 6:
            close();
            // Leaves before the reload below, so a window that has just been closed does not query
            // the list again.
            return;
        }
        p.line(120);
        if (handOver().NeedsRefresh)
            LoadHeader();
    });
}

// A refusal leaves the list as it is. After a confirmed delete it is reloaded whatever the result,
// because a transfer found already posted shows that the list was out of date.
void frmWithdrawHeader::Delete(const QString &documentNumber, double recordNumber, const QString &)
{
    if (!Msg::yesNo(QStringLiteral("Are you sure you want to delete this record?")))
        return;
    // The delete re-reads the status and logs what it did.
    const DeleteResult r =
        deleteTransfer(session().connection(), qint64(recordNumber),
                       hospital().InvSwitches.Switch68(), session().employeeCode());
    if (r == DeleteResult::AlreadyPosted)
        Msg::information(QStringLiteral("Transaction was already posted. Refreshing List..."));
    Q_UNUSED(documentNumber);
    handOver().NeedsRefresh = true;
}

void frmWithdrawHeader::chkItemPost_Click()
{
    runEvent(kForm + QStringLiteral("chkItemPost_Click"), [this](Proc &p) {
        p.line(100);
        // The mode is stored before LoadHeader reads it, and Post uses it later to choose between
        // posting and verifying. The caption changes along with it, so the button names what it
        // will do.
        IsPostMode = chkItemPost->isChecked();
        cmdOptions[3]->setText(IsPostMode ? QStringLiteral("&Post") : QStringLiteral("&Verify"));
        cmdOptions[3]->setVisible(true);
        cmdOptions[2]->setVisible(false);
        LoadHeader();
    });
}

// Reached from the Print option and from the end of Post. The report is opened for the one
// transfer before the viewer is shown.
void frmWithdrawHeader::PrintReport(double recordNumber, const QString &targetLocation,
                                    const QString &documentNumber)
{
    reraiseOnError(kForm + QStringLiteral("PrintReport"), [&](Proc &p) {
        p.line(100);
        OpenMrisReport(recordNumber, targetLocation, documentNumber);
        p.line(110);
        ShowReportViewer(false, QStringLiteral("MRIS Report"), true);
    });
}

// Works through the refusals first, then the questions, then the posting itself. Most early exits
// leave NeedsRefresh false, so the list and its selection stay put and the user can correct the
// document and try again.
void frmWithdrawHeader::Post(const QString &documentNumber, double recordNumber,
                             const QString &requestNumber)
{
    Connection &conn = session().connection();
    const qint64 record = qint64(recordNumber);
    // Needed twice: for the check just below, and for the posting's own result, since another
    // workstation may post the document while the questions are on screen.
    const auto alreadyPosted = [] {
        Msg::information(QStringLiteral("Transaction was already posted. Refreshing List..."));
        handOver().NeedsRefresh = true;
    };
    if (isTransferPosted(conn, record)) {
        alreadyPosted();
        return;
    }
    const auto &sw = hospital().InvSwitches;
    // Another workstation may have turned switch 110 on or off since this one logged in.
    if (valuesettings::read(conn).switch110) {
        // Yields the first line asking for more than the location holds, or an empty string if
        // there is none. It stands before the mode test, so it holds back verifying as well as
        // posting.
        const QString item = firstLineAboveOnHand(conn, record);
        if (!item.isEmpty()) {
            ShowMessage(item +
                        QStringLiteral(" quantity requested is greater than the location current "
                                       "on hand."));
            return;
        }
    }
    if (!grdHeader->isEnabled())
        return;
    // Verify mode ends inside this block and never reaches the posting. It does nothing unless the
    // hospital uses validation.
    if (!IsPostMode) {
        if (!hospital().IsHasValidation)
            return;
        frmDeletePassword check(this);
        ModalRunner::exec(check);
        // verifyTransfer is called only if the password window was accepted. A refused window and
        // a failed verification give the same message, and only success reloads the list.
        if (check.OKCharge &&
            verifyTransfer(conn, record, check.VerifyID, session().employeeCode())) {
            ShowMessage(QStringLiteral("Issuance request successfuly verified."));
            handOver().NeedsRefresh = true;
        } else {
            ShowMessage(QStringLiteral("Issuance request not successfully Verified. Please enter "
                                       "correct ID and Password to validate request."));
        }
        return;
    }
    // A document without lines would have nothing to move, so it is turned away before the user is
    // asked to confirm.
    if (conn.query(QStringLiteral("SELECT 1 FROM tbInvWithdrawDetails WHERE RecordNumber = :r"),
                   {{QStringLiteral("r"), record}})
            .RecordCount() == 0) {
        ShowMessage(QStringLiteral("Please check the document to be posted. No Items have been "
                                   "found to be transferred."));
        return;
    }
    if (!Msg::yesNo(QStringLiteral("Please make sure that all information in this transaction "
                                   "are correct before posting. You can no longer edit this "
                                   "transaction after it has been posted. Proceed ?"),
                    QString(), MsgIcon::Exclamation))
        return;
    TransferPostSettings settings;
    // Under switch 93 the transfer is only marked, which comes back as MarkedForLater. The
    // conversion questions are then skipped.
    settings.markOnly = sw.Switch93();
    settings.EmployeeCode = session().employeeCode();
    settings.requestNumber = sw.Switch68() ? requestNumber : QString();
    // The questions come before the posting, which holds the document while it runs.
    if (!settings.markOnly) {
        // The question is asked only if the document has tagged lines. Answering No does not
        // cancel the posting: it goes ahead with convertItems false. Kits follow the same pattern
        // below.
        settings.convertItems =
            hasItemConversions(conn, record) &&
            Msg::yesNo(QStringLiteral("Do you want to directly transfer the tagged item into "
                                      "pieces?"),
                       QString(), MsgIcon::Exclamation);
        settings.convertKits =
            hasKitConversions(conn, record) &&
            Msg::yesNo(QStringLiteral("Do you want to directly transfer the tagged kit into "
                                      "pieces?"),
                       QString(), MsgIcon::Exclamation);
    }
    // Taken from the row still selected. The list is not reloaded until Post has returned to
    // cmdOptions_Click.
    const QString target = current(6);
    PostOutcome out;
    {
        // The block limits the busy state to the posting, so it has ended before any of the
        // messages below appear.
        Hourglass busy;
        out = postTransfer(conn, record, settings);
    }
    if (out.result == PostResult::AlreadyPosted) {
        alreadyPosted();
        return;
    }
    // Possible even when the earlier check found nothing: that check runs only under switch 110,
    // and stock can move while the questions are open. The posting's result is the one that
    // counts.
    if (out.result == PostResult::AboveOnHand) {
        ShowMessage(out.item + QStringLiteral(" quantity requested is greater than the location "
                                              "current on hand."));
        return;
    }
    if (out.result == PostResult::AboveIssued) {
        ShowMessage(Transfers::correctionExceedsIssued());
        return;
    }
    if (out.result == PostResult::AboveTargetStock) {
        ShowMessage(Transfers::correctionExceedsTargetStock(out.targetName));
        return;
    }
    if (out.result != PostResult::Posted && out.result != PostResult::MarkedForLater)
        return;
    // Set before the messages and the print question, so the posted transfer is refreshed in the
    // list whatever the user answers.
    handOver().NeedsRefresh = true;
    if (out.itemConversions > 0)
        ShowMessage(QStringLiteral("Items transferred successfully."));
    if (out.kitConversions > 0)
        ShowMessage(QStringLiteral("Items transferred successfully."));
    // Prints under the document number the posting returned, not the one read from the list before
    // it.
    if (Msg::yesNo(QStringLiteral("Do you want to print MRIS?")))
        PrintReport(recordNumber, target, out.documentNumber);
}
