/*
 * Shows the purchase requisitions in a grid and runs the commands on the current row: edit, print,
 * post and cancel, beside creating a new one. The first show runs Form_Load, which applies rights
 * and client settings and fills the grid; sorting, searching and refreshing all come back to
 * LoadHeader with a mode number. LoadHeader also sets the column positions that the commands pass
 * to cell(), so it has to run before a command reads a row. New and Edit go through openEntry,
 * which hands values to the modal entry window by property name and reloads the list if something
 * was saved. A location picked from the request orders waits in m_requestOrderLoc for the next new
 * requisition and is cleared afterwards.
 */
#include "requisitions/frmrivheader.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/printouts.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/procedures.h"
#include "requisitions/requestorders.h"
#include "requisitions/requisition.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Joined with a handler's name to form the source text that runEvent and reraiseOnError receive.
const QString kSource = QStringLiteral("prjStockroom.frmRIVHeader.");
// Red sits in the lowest byte and blue in the highest, the reverse of the usual #rrggbb. The same
// values go to the legend swatches and to setCellBackColor, so a new colour must keep this byte
// order.
constexpr qint64 kWhite = 0xFFFFFF;
constexpr qint64 kOrange = 0x80FF;
constexpr qint64 kCyan = 0xFFFF00;
constexpr qint64 kRed = 0xFF;
constexpr qint64 kGreen = 0xFF00;

QLabel *swatch(QWidget *parent, qint64 bgr)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(16, 16);
    // QColor takes red first, so the bytes are picked from the low end up: 0x80FF gives red 255,
    // green 128 and blue 0, which name() writes as #ff8000.
    const QColor c(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    label->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    return label;
}

const QString kNotOpen = QStringLiteral(
    "Purchase Request is either complete or currently being processed. Unable to delete "
    "transaction.");

} // namespace

frmRIVHeader::frmRIVHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRIVHeader"));
    setWindowTitle(QStringLiteral("Purchase Requisition"));

    auto *fraOptions = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QVBoxLayout(fraOptions);
    // The position in this array is the command number that cmdOptions_Click switches on, from 0
    // for New to 6 for Exit. A caption that is moved or inserted needs the same change in that
    // switch and wherever cmdOptions is indexed.
    static const char *captions[] = {"&NEW",    "&EDIT",    "&PRINT", "&POST",
                                     "&CANCEL", "&REFRESH", "E&XIT"};
    for (int i = 0; i < 7; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), fraOptions);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setMinimumHeight(40);
        optionsLayout->addWidget(cmdOptions[i]);
        // The index is captured by value, as the loop variable is gone by the time a button is
        // clicked.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, i](Proc &) { cmdOptions_Click(i); });
        });
    }
    optionsLayout->addStretch();

    auto *fraList = new QGroupBox(QStringLiteral("PR List"), this);
    grdPRList = new FlexGrid(fraList);
    grdPRList->setObjectName(QStringLiteral("grdPRList"));
    grdPRList->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdPRList->setMinimumSize(700, 300);
    txtSearchRIV = new QLineEdit(fraList);
    txtSearchRIV->setObjectName(QStringLiteral("txtSearchRIV"));
    cmdRequestOrder = new QPushButton(QStringLiteral("REQUEST ORDER"), fraList);
    cmdRequestOrder->setObjectName(QStringLiteral("cmdRequestOrder"));
    // Stays hidden until Form_Load finds that the client's variant works with request orders.
    cmdRequestOrder->setVisible(false);
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("Search PR # :"), fraList));
    searchLine->addWidget(txtSearchRIV);
    searchLine->addStretch();
    searchLine->addWidget(cmdRequestOrder);
    auto *listLayout = new QVBoxLayout(fraList);
    listLayout->addLayout(searchLine);
    listLayout->addWidget(grdPRList, 1);

    auto *fraView = new QGroupBox(QStringLiteral("View"), this);
    chkDate = new QCheckBox(QStringLiteral("Date"), fraView);
    chkPRNumber = new QCheckBox(QStringLiteral("PR Number"), fraView);
    chkRequestingDepartment = new QCheckBox(QStringLiteral("Requesting Department"), fraView);
    chkClear = new QCheckBox(QStringLiteral("HIDE Complete"), fraView);
    chkShort = new QCheckBox(QStringLiteral("Print &Short"), fraView);
    chkApproved = new QCheckBox(QStringLiteral("Approved/Disapproved"), fraView);
    chkApprovalPending = new QCheckBox(QStringLiteral("Pending RIV"), fraView);
    chkDate->setObjectName(QStringLiteral("chkDate"));
    chkPRNumber->setObjectName(QStringLiteral("chkPRNumber"));
    chkRequestingDepartment->setObjectName(QStringLiteral("chkRequestingDepartment"));
    chkClear->setObjectName(QStringLiteral("chkClear"));
    chkShort->setObjectName(QStringLiteral("chkShort"));
    chkApproved->setObjectName(QStringLiteral("chkApproved"));
    chkApprovalPending->setObjectName(QStringLiteral("chkApprovalPending"));
    // The starting states are set before the signals are connected further down, so no handler
    // runs and no list is loaded from the constructor.
    chkClear->setChecked(true);
    chkApproved->setChecked(true);
    chkApproved->setVisible(false);
    chkApprovalPending->setVisible(false);
    // Matches the checked chkApproved: the pending box can be used only after the approved box has
    // been unchecked. Form_Load makes both visible for the verifying clients.
    chkApprovalPending->setEnabled(false);
    auto *viewLayout = new QHBoxLayout(fraView);
    for (QCheckBox *box : {chkDate, chkPRNumber, chkRequestingDepartment, chkClear, chkShort,
                           chkApproved, chkApprovalPending})
        viewLayout->addWidget(box);

    auto *fraLegend = new QGroupBox(QStringLiteral("Color Legend"), this);
    auto *legend = new QHBoxLayout(fraLegend);
    const std::array<std::pair<qint64, const char *>, 3> entries{
        {{kWhite, "Not Posted"}, {kOrange, "Processing"}, {kRed, "Complete"}}};
    for (const auto &[colour, text] : entries) {
        legend->addWidget(swatch(fraLegend, colour));
        legend->addWidget(new QLabel(QLatin1String(text), fraLegend));
    }

    // Neither timer is started here. Form_Load starts the one-minute check, and that check starts
    // and stops the half-second blinking.
    tmrRequestOrder = new QTimer(this);
    tmrRequestOrder->setInterval(60000);
    tmrBlinkRO = new QTimer(this);
    tmrBlinkRO->setInterval(500);

    auto *right = new QVBoxLayout;
    right->addWidget(fraList, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(fraView, 1);
    bottom->addWidget(fraLegend);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fraOptions);
    layout->addLayout(right, 1);

    // Turns a plain function into a slot that runs inside runEvent under the given handler name.
    // Name and body are captured by value because the connections outlive this constructor, and
    // the slot takes no arguments, so Qt drops the checked state that toggled sends.
    auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kSource + QLatin1String(name), [body](Proc &) { body(); });
        };
    };
    // The three sort boxes act as one choice: checking one unchecks the others.
    const std::array<std::pair<QCheckBox *, int>, 3> sorts{
        {{chkDate, 1}, {chkPRNumber, 3}, {chkRequestingDepartment, 4}}};
    for (const auto &[box, mode] : sorts) {
        connect(box, &QCheckBox::toggled, this, event("chkSort_Click", [this, box, mode] {
                    // A box toggled before Form_Load has finished its setup must not query the
                    // database.
                    if (!m_loaded)
                        return;
                    if (box->isChecked()) {
                        for (QCheckBox *other : {chkDate, chkPRNumber, chkRequestingDepartment})
                            if (other != box) {
                                // Without the blocker, unchecking the other box would run its own
                                // handler, whose else branch would load the list in mode 1 before
                                // the wanted one.
                                const QSignalBlocker block(other);
                                other->setChecked(false);
                            }
                        LoadHeader(mode);
                    } else {
                        // With no sort box left checked, the list goes back to mode 1, the same
                        // one the Date box asks for.
                        LoadHeader(1);
                    }
                }));
    }
    // Set from code, each box runs its own handler too: the two hold one of three states.
    connect(chkApprovalPending, &QCheckBox::toggled, this,
            event("chkApprovalPending_Click", [this] {
                // Checking this box disables chkApproved, and unchecking it enables chkApproved
                // again but leaves it unchecked. With both unchecked, LoadHeader asks for the
                // cancelled requisitions.
                const bool pending = chkApprovalPending->isChecked();
                chkApproved->setChecked(false);
                chkApproved->setEnabled(!pending);
                if (m_loaded)
                    RefreshList();
            }));
    connect(chkApproved, &QCheckBox::toggled, this, event("chkApproved_Click", [this] {
                const bool approved = chkApproved->isChecked();
                // Unchecking chkApproved checks the pending box, whose handler runs at once,
                // disables chkApproved and refreshes the list before this handler goes on.
                // Checking chkApproved again from the state with both boxes clear changes nothing
                // in the pending box, so only this handler runs.
                chkApprovalPending->setChecked(!approved);
                chkApprovalPending->setEnabled(!approved);
                if (m_loaded)
                    RefreshList();
            }));
    connect(chkClear, &QCheckBox::toggled, this, event("chkClear_Click", [this] {
                if (m_loaded)
                    RefreshList();
            }));
    connect(txtSearchRIV, &QLineEdit::returnPressed, this, event("txtSearchRIV_KeyPress", [this] {
                // Return in an empty box drops the search and shows the plain list again instead
                // of searching for nothing.
                if (txtSearchRIV->text().isEmpty())
                    RefreshList();
                else
                    LoadHeader(5);
            }));
    // The Edit command, as its button would run it; its rights decide as for the button.
    auto edit = event("grdPRList_DblClick", [this] {
        // The handler is called directly, so a disabled button would not stop it; the enabled
        // state has to be tested here.
        if (cmdOptions[1]->isEnabled())
            cmdOptions_Click(1);
    });
    connect(grdPRList, &FlexGrid::DblClick, this, edit);
    connect(grdPRList, &FlexGrid::KeyDown, this, [edit](int &KeyCode, int) {
        if (KeyCode == KeyCodes::Return)
            edit();
    });
    connect(tmrRequestOrder, &QTimer::timeout, this, [this] { tmrRequestOrder_Timer(); });
    connect(tmrBlinkRO, &QTimer::timeout, this, [this] {
        static const QList<QString> cycle{QStringLiteral("#ffc0c0"), QStringLiteral("#ff8080"),
                                          QStringLiteral("#ff0000"), QStringLiteral("#c00000")};
        // The step is kept on the button as a dynamic property. It is unset at first and reads as
        // 0, so the first tick gives 1, then 2, 3 and (3 + 1) % 4 = 0, one full round every two
        // seconds.
        const int next = (cmdRequestOrder->property("blink").toInt() + 1) % 4;
        cmdRequestOrder->setProperty("blink", next);
        cmdRequestOrder->setStyleSheet(QStringLiteral("background-color: %1").arg(cycle.at(next)));
    });
    connect(cmdRequestOrder, &QPushButton::clicked, this,
            event("cmdRequestOrder_Click", [this] { cmdRequestOrder_Click(); }));
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearchRIV"});
}

void frmRIVHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again, and the setup must run once only.
    if (m_loaded)
        return;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmRIVHeader::closeEvent(QCloseEvent *event)
{
    tmrRequestOrder->stop();
    tmrBlinkRO->stop();
    // Pairs with the entry that Form_Load writes on opening: a window closed without having been
    // loaded leaves no closing entry in the log.
    if (m_loaded)
        SaveUserLog(QStringLiteral("Close Purchase Requisition"));
    QWidget::closeEvent(event);
}

void frmRIVHeader::Form_Load()
{
    // Variants without request orders never start the check, so the button neither appears nor
    // blinks. The first check comes one interval after loading, not at once.
    if (rivVariant().requestOrder) {
        cmdRequestOrder->setVisible(true);
        cmdRequestOrder->setStyleSheet(QStringLiteral("background-color: #ffc0c0"));
        tmrRequestOrder->start();
    }
    m_requestOrderLoc.clear();
    SaveUserLog(QStringLiteral("Open Purchase Requisition"));
    RIVChanged() = false;
    // Cancel follows the user's right in every installation, while New follows its right only
    // where IsRIVAllRights is set and otherwise stays enabled. Edit also depends on there being
    // rows, so LoadHeader decides it.
    cmdOptions[4]->setEnabled(rights().isRIVDelete);
    if (hospital().IsRIVAllRights)
        cmdOptions[0]->setEnabled(rights().isRIVCreate);
    if (verifyingClient()) {
        chkApproved->setVisible(true);
        chkApprovalPending->setVisible(true);
    }
    // Set before the first load: the handlers may now reload the list, and if this load fails,
    // showing the window again does not repeat the setup.
    m_loaded = true;
    LoadHeader(1);
}

bool frmRIVHeader::verifyingClient()
{
    // The comparison ignores case, so the stored client name may be written in capitals or not.
    const QString client = hospital().ClientName;
    return client.compare(QStringLiteral("QOPTU"), Qt::CaseInsensitive) == 0 ||
           client.compare(QStringLiteral("WEXQ"), Qt::CaseInsensitive) == 0;
}

// Queries the list and rebuilds the grid. Mode 1 is the plain list, 2 leaves out what is
// processed, 3 and 4 choose a sort order, and any other number searches by the typed text. The
// buttons that need a row are enabled or disabled along the way.
void frmRIVHeader::LoadHeader(int mode)
{
    reraiseOnError(kSource + QStringLiteral("LoadHeader"), [this, mode](Proc &) {
        Hourglass busy;
        const RIVVariant variant = rivVariant();
        RIVListQuery q;
        q.employeeCode = session().employeeCode();
        q.withRequestOrder = variant.requestOrder;
        // The verifying clients list by approval state and have no sorted lists: their sort
        // boxes search.
        const bool verifying = verifyingClient();
        // The approval state is applied only in modes 1 and 2, the two that RefreshList uses.
        // Approved checked gives All, pending checked gives Pending, and neither gives Cancelled.
        if (verifying && (mode == 1 || mode == 2))
            q.approval = chkApproved->isChecked()          ? RIVListQuery::Approval::All
                         : chkApprovalPending->isChecked() ? RIVListQuery::Approval::Pending
                                                           : RIVListQuery::Approval::Cancelled;
        // For a verifying client, mode 3 or 4 becomes 5, so checking a sort box there searches
        // with whatever is in the search box.
        switch (verifying && mode > 2 ? 5 : mode) {
        case 1:
            break;
        case 2:
            q.unprocessed = true;
            break;
        case 3:
            q.order = 1;
            break;
        case 4:
            q.order = 2;
            break;
        default:
            // The search respects HIDE Complete as well. Typing 104 gives the pattern %104%, and
            // an empty box gives %%, which puts no limit on the text.
            q.unprocessed = chkClear->isChecked();
            // The text is matched as typed: a wildcard character in it is taken literally.
            q.pattern = QStringLiteral("%") + txtSearchRIV->text() + QStringLiteral("%");
            break;
        }
        const Recordset rows = listRIVHeader(session().connection(), q);
        const bool hasRows = rows.RecordCount() > 0;
        // Where IsRIVAllRights is set, rows alone do not enable Edit; the user's edit right
        // decides. Elsewhere a non-empty list is enough.
        if (hospital().IsRIVAllRights) {
            if (hasRows)
                cmdOptions[1]->setEnabled(rights().isRIVEdit);
        } else {
            cmdOptions[1]->setEnabled(hasRows);
        }
        cmdOptions[2]->setEnabled(hasRows);
        cmdOptions[3]->setEnabled(hasRows);

        FlexGrid &g = *grdPRList;
        // Drawing is off while the grid is cleared, filled and coloured, and must be switched on
        // again below or the new list would not show.
        g.setRedraw(false);
        g.Clear();
        g.setFixedRows(1);
        g.setFixedCols(1);
        g.setDataSource(rows);
        // Row 0 is the fixed heading row, so an empty result still needs one ordinary row below
        // it.
        if (g.Rows() < 2)
            g.setRows(2);
        const bool ro = variant.requestOrder;
        // Positions follow the order of the query's columns, with column 0 as the fixed colour
        // marker. The RO Number column comes before the status and moves it from 10 to 11; the
        // flag is the column right after it. A column added to the query or to the headings below
        // must be counted here too.
        colRecord = 1;
        colRIVNumber = 3;
        colStatus = ro ? 11 : 10;
        colFlag = colStatus + 1;
        QStringList headers{QString(),
                            QStringLiteral("Rec. #"),
                            QStringLiteral("Requesting Dept."),
                            QStringLiteral("P.R #"),
                            QStringLiteral("P.R Date"),
                            QStringLiteral("P.O #"),
                            QStringLiteral("P.O Date")};
        // Widths run at 15 units to the pixel, so 1500 is 100 pixels. A width of 0 hides a column
        // but keeps its text, which is how the record number and the status stay readable through
        // cell(). The entries must stay in step with the headings, since both lists are read with
        // the same index.
        QList<int> widths{
            350,  0,    4000, hospital().ClientName == QLatin1String("ZYVRK") ? 2000 : 1500,
            1500, 1500, 1500};
        if (ro) {
            headers << QStringLiteral("RO Number");
            widths << 1500;
        }
        headers << QStringLiteral("Total Cost") << QStringLiteral("Requisitioner")
                << QStringLiteral("LocationID") << QStringLiteral("Status");
        widths << 1500 << 6000 << 0 << 0;
        // Bounded by the grid's own column count as well, in case the query returns fewer columns
        // than there are headings.
        for (int c = 0; c < headers.size() && c < g.Cols(); ++c) {
            g.setTextMatrix(0, c, headers.at(c));
            g.setColWidth(c, widths.at(c));
        }
        g.setColWidth(colFlag, 0);
        // A large total is wider than its column's 100 pixels.
        if (const int total = int(headers.indexOf(QStringLiteral("Total Cost"))); total < g.Cols())
            g.widenToContents(total);
        // The supplier column is found by its heading because it has no fixed position here.
        // Headings beyond the list above are still those from the data source, hence the
        // comparison without regard to case.
        for (int c = 1; c < g.Cols(); ++c)
            if (g.TextMatrix(0, c).toUpper() == QLatin1String("SUPPLIERNAME"))
                g.setColWidth(c, hospital().IsRIVSupplier ? 6000 : 0);
        g.setEnabled(hasRows);
        if (hasRows) {
            // The cell colour applies to the current cell, so the loop has to move the current row
            // and column along. It ends on the last row: with five requisitions Rows is 6 and row
            // 5 is current, which is the row a command reads until the user picks another.
            for (int r = 1; r < g.Rows(); ++r) {
                g.setRow(r);
                g.setCol(0);
                const QString status = g.TextMatrix(r, colStatus);
                // A status other than these four leaves the marker cell in the grid's default
                // colour.
                if (status == QLatin1String("U"))
                    g.setCellBackColor(kWhite);
                else if (status == QLatin1String("P"))
                    g.setCellBackColor(kOrange);
                else if (status == QLatin1String("B"))
                    g.setCellBackColor(kCyan);
                else if (status == QLatin1String("C"))
                    g.setCellBackColor(kRed);
            }
            g.setCol(1);
        }
        g.setRedraw(true);
        g.setTextMatrix(0, 0, QString());
        g.setColWidth(0, 350);
        // The focus moves from the search box to the list, so after a search a further Return
        // opens the current requisition.
        if (hasRows && g.isVisible())
            g.setFocus();
    });
}

void frmRIVHeader::RefreshList()
{
    // Modes 1 and 2 are used because they are the ones that take the approval boxes into account.
    // Sort boxes and search text are not consulted, so a refresh returns to the list without them.
    LoadHeader(chkClear->isChecked() ? 2 : 1);
}

QString frmRIVHeader::cell(int col) const
{
    // The heading row, a row past the end and a column the query did not return all give an empty
    // text. The callers rely on this: an empty record number stops Edit and Print, and an empty
    // status counts as not open in post() and cancel().
    const int row = grdPRList->Row();
    if (row < 1 || row >= grdPRList->Rows() || col >= grdPRList->Cols())
        return {};
    return grdPRList->TextMatrix(row, col);
}

void frmRIVHeader::openEntry(bool existing)
{
    QWidget *entry = WindowRegistry::instance(QStringLiteral("frmRIVDetails"));
    if (!existing) {
        // The names are plain strings that must match the Q_PROPERTY names in frmRIVDetails; a
        // renamed property there has to be renamed here. All values are set before the window is
        // shown.
        WindowRegistry::setProperty(entry, "RequestOrderLoc", m_requestOrderLoc);
        WindowRegistry::setProperty(entry, "RecordNumber", 0.0);
        WindowRegistry::setProperty(entry, "Options", 1);
        WindowRegistry::setProperty(entry, "blnEditable", true);
    } else {
        WindowRegistry::setProperty(entry, "RecordNumber", Val(cell(colRecord)));
        WindowRegistry::setProperty(entry, "Options", 2);
        WindowRegistry::setProperty(entry, "LockLocation", true);
        // With request orders, any status except P may be edited. Without them the hidden flag
        // column decides, and only an A opens the requisition for editing; otherwise it is opened
        // for viewing.
        const bool editable = rivVariant().requestOrder ? cell(colStatus) != QLatin1String("P")
                                                        : cell(colFlag) == QLatin1String("A");
        WindowRegistry::setProperty(entry, "blnEditable", editable);
        RIVChanged() = true;
    }
    WindowRegistry::execModal(entry);
    // A picked location serves one new requisition only. Left in place, it would be handed to the
    // next one started with the New button.
    m_requestOrderLoc.clear();
    // The result is read after the modal run has ended, so the entry window must still exist at
    // this point.
    if (WindowRegistry::property(entry, "IsSaved").toBool())
        RefreshList();
}

void frmRIVHeader::cmdOptions_Click(int Index)
{
    switch (Index) {
    case 0:
        SaveUserLog(QStringLiteral("Click New RIV"));
        openEntry(false);
        break;
    case 1:
        // Without a current requisition there is nothing to open, and Val of an empty text would
        // pass on record number 0, the value used for a new one.
        if (cell(colRecord).isEmpty())
            return;
        SaveUserLog(QStringLiteral("Click Edit RIV.  RIVnumber# : ") + cell(colRIVNumber));
        openEntry(true);
        break;
    case 2:
        if (cell(colRecord).isEmpty())
            return;
        SaveUserLog(QStringLiteral("Click Print RIV.  RIVnumber# : ") + cell(colRIVNumber));
        PrintRIV(chkShort->isChecked(), Val(cell(colRecord)));
        m_requestOrderLoc.clear();
        RefreshList();
        break;
    case 3:
        post();
        break;
    case 4:
        cancel();
        break;
    case 5:
        m_requestOrderLoc.clear();
        RefreshList();
        break;
    default:
        // Goes through closeEvent, which stops the timers and writes the log entry.
        close();
        break;
    }
}

void frmRIVHeader::post()
{
    // A first check against the status shown in the list, which may have changed since it was
    // loaded. postRequisition therefore reports its own outcome, and the list is reloaded whatever
    // that outcome is.
    if (cell(colStatus) != QLatin1String("U")) {
        Msg::information(QStringLiteral("Purchase Request is either complete or currently being "
                                        "processed. Unable to post transaction."));
        return;
    }
    if (Msg::show(QStringLiteral("Are you sure you want to Post this Purchase request?"),
                  MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    const QString number = cell(colRIVNumber);
    switch (postRequisition(session().connection(), Val(cell(colRecord).trimmed()),
                            rivVariant().requestOrder)) {
    case RIVStatusOutcome::Done:
        SaveUserLog(QStringLiteral("Posted RIV.  RIVnumber# : ") + number);
        break;
    case RIVStatusOutcome::AlreadyPosted:
        Msg::information(QStringLiteral("Purchase request is already posted. Refreshing list."));
        break;
    case RIVStatusOutcome::NotOpen:
    case RIVStatusOutcome::Missing:
        Msg::information(QStringLiteral("Purchase Request is either complete, cancelled or "
                                        "currently being processed. Refreshing list."));
        break;
    }
    m_requestOrderLoc.clear();
    RefreshList();
}

void frmRIVHeader::cancel()
{
    if (cell(colStatus) != QLatin1String("U")) {
        Msg::information(kNotOpen);
        // The list is reloaded even when nothing is cancelled, so a status that has changed in the
        // meantime becomes visible.
        RefreshList();
        return;
    }
    if (!Msg::yesNo(QStringLiteral("Are you sure you want to delete this record?"))) {
        RefreshList();
        return;
    }
    const QString number = cell(colRIVNumber);
    switch (cancelRequisition(session().connection(), Val(cell(colRecord)),
                              session().employeeCode(), rivVariant().requestOrder)) {
    case RIVStatusOutcome::Done:
        SaveUserLog(QStringLiteral("Deleted RIV. RIVnumber : ") + number);
        break;
    // The row still showed U when the command began but was posted before the cancellation reached
    // it. This gets its own message, so the user knows the requisition still stands.
    case RIVStatusOutcome::AlreadyPosted:
        Msg::information(QStringLiteral("Purchase request was posted meanwhile. It was not "
                                        "cancelled. Refreshing list."));
        break;
    case RIVStatusOutcome::NotOpen:
    case RIVStatusOutcome::Missing:
        Msg::information(kNotOpen);
        break;
    }
    m_requestOrderLoc.clear();
    RefreshList();
}

void frmRIVHeader::tmrRequestOrder_Timer()
{
    bool open = true;
    // This slot is connected without runEvent, and Qt does not support exceptions leaving a slot,
    // so everything has to be caught here.
    try {
        open = requestOrdersOpen(session().connection());
    } catch (...) {
        // A failed look is no alert: the button keeps its state.
        return;
    }
    if (open)
        tmrBlinkRO->start();
    else
        tmrBlinkRO->stop();
}

void frmRIVHeader::cmdRequestOrder_Click()
{
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmROLocations"));
    if (!picker)
        return;
    WindowRegistry::execModal(picker);
    const QString loc = WindowRegistry::property(picker, "LocId").toString();
    // Stored before the New command runs, because openEntry reads it from this member and clears
    // it when the entry window has closed.
    m_requestOrderLoc = loc;
    // An empty location starts no requisition.
    if (!loc.isEmpty())
        cmdOptions_Click(0);
}
