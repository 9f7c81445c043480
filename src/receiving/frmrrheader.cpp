/*
 * Lists receiving reports or returns page by page and runs the commands on the selected one.
 * SummaryCode decides the kind and has to be set before the window is first shown, because showing
 * it runs Form_Load, which titles the window and loads the first page. readPage advances the
 * paging state in m_lastListed and m_moreRows; LoadHeader resets both and rebuilds the grid, while
 * readNextPage appends to it. cmdOptions_Click takes the record from the grid's current row and
 * reads its status again before editing, posting or deleting. Posting goes through PostRR and
 * PostTransfers, then ConvertPending for receipts.
 */
#include "receiving/frmrrheader.h"

#include "core/clsinvswitches.h"
#include "core/committedwork.h"
#include "core/errorhandling.h"
#include "core/frmdeletepassword.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "platform/base/refusal.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "receiving/entryqueries.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/receivingdocument.h"
#include "reporting/engine/reportengine.h"
#include <QLineEdit>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmRRHeader.");

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Matches the hospital's ClientName against a code, ignoring case, to pick client-specific
// behaviour. A name that matches none of the codes tested gets the common behaviour.
bool client(const char *code)
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// The purchase types' colours, as the legend shows them.
qint64 typeColor(const QString &type)
{
    if (type == s("2"))
        return 0xC0C0FF; // light red (BGR colour number)
    if (type == s("3"))
        return 0xC0FFC0;
    if (type == s("4"))
        return 0xFFC0C0;
    // An empty or unlisted type falls through to white, the colour the legend gives to Regular
    // Delivery.
    return 0xFFFFFF;
}

} // namespace

frmRRHeader::frmRRHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(s("frmRRHeader"));
    setWindowTitle(s("Purchase Recording"));

    auto *view = new QGroupBox(s("View"), this);
    chkIncludePostedRR = new QCheckBox(s("Include Posted RR"), view);
    chkIncludePostedRR->setObjectName(s("chkIncludePostedRR"));
    chkShort = new QCheckBox(s("Print &Short"), view);
    chkShort->setObjectName(s("chkShort"));
    chkShort->setStyleSheet(s("color: red"));
    auto *vl = new QHBoxLayout(view);
    vl->addWidget(chkIncludePostedRR);
    vl->addWidget(chkShort);
    vl->addStretch();

    auto *list = new QGroupBox(s("RR List"), this);
    grdRRList = new FlexGrid(list);
    grdRRList->setObjectName(s("grdRRList"));
    // No fixed columns: column 0 holds the record number as ordinary data, and LoadHeader gives it
    // zero width.
    grdRRList->setFixedCols(0);
    auto *ll = new QVBoxLayout(list);
    ll->addWidget(grdRRList);

    auto *options = new QGroupBox(s("Options"), this);
    auto *ol = new QVBoxLayout(options);
    // The order is a contract: a caption's position is the index that cmdOptions_Click switches on
    // and that Form_Load and LoadHeader use to enable buttons. Moving one means changing all of
    // these.
    const char *captions[] = {"&NEW", "&EDIT", "&PRINT", "&POST", "&DELETE", "&REFRESH", "E&XIT"};
    for (int i = 0; i < 7; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), options);
        cmdOptions[i]->setObjectName(s("cmdOptions_%1").arg(i));
        cmdOptions[i]->setMinimumSize(63, 51);
        cmdOptions[i]->setAutoDefault(false);
        ol->addWidget(cmdOptions[i]);
        // The index is captured by value, so each button keeps its own number after the loop
        // variable is gone.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    ol->addStretch();

    auto *legend = new QGroupBox(s("Legend"), this);
    auto *lg = new QHBoxLayout(legend);
    // These colours repeat those of typeColor and have to change together with them, or the legend
    // no longer explains the rows.
    const std::pair<const char *, qint64> keys[] = {{"Regular Delivery", 0xFFFFFF},
                                                    {"Emergency Purchase", 0xC0C0FF},
                                                    {"Free Goods", 0xC0FFC0},
                                                    {"Donations", 0xFFC0C0}};
    for (const auto &[text, color] : keys) {
        auto *square = new QLabel(legend);
        square->setFixedSize(16, 16);
        // Style sheets want red first, while the colour numbers hold red in the lowest byte, so
        // the outer bytes are swapped. 0xC0C0FF gives ffc0c0: FF moves up to red, the middle C0
        // stays and the high C0 moves down to blue. The padding keeps six digits when the red part
        // is below 0x10.
        square->setStyleSheet(
            s("background-color: #%1; border: 1px solid gray")
                .arg(QString::number(
                         ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF), 16)
                         .rightJustified(6, QLatin1Char('0'))));
        lg->addWidget(square);
        lg->addWidget(new QLabel(QLatin1String(text), legend));
        lg->addSpacing(12);
    }
    lg->addStretch();

    auto *right = new QVBoxLayout;
    right->addWidget(view);
    right->addWidget(list, 1);
    right->addWidget(legend);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(right, 1);
    layout->addWidget(options);
    resize(900, 560);

    // clicked fires for the user's own clicks and not for setChecked, so code that sets the box
    // does not reload the list.
    connect(chkIncludePostedRR, &QCheckBox::clicked, this, [this] {
        runEvent(kForm + s("chkIncludePostedRR_Click"), [this](Proc &p) {
            p.line(100);
            LoadHeader();
        });
    });
    // The list's shortcuts to Edit; the edit right decides as it does for the button.
    const auto edit = [this] {
        if (cmdOptions[1]->isEnabled())
            cmdOptions_Click(1);
    };
    connect(grdRRList, &FlexGrid::DblClick, this, edit);
    // Reaching the end of the reports read, by scrolling or by moving the current row, reads
    // the next ones.
    connect(grdRRList, &FlexGrid::Scroll, this, [this] {
        // The cheap flag is tested first, so a list read to its end starts no event handling while
        // it is scrolled.
        if (m_moreRows && grdRRList->RowIsVisible(grdRRList->Rows() - 1))
            runEvent(kForm + s("grdRRList_Scroll"), [this](Proc &) { readNextPage(); });
    });
    connect(grdRRList, &FlexGrid::RowColChange, this, [this] {
        if (m_moreRows && grdRRList->Row() >= grdRRList->Rows() - 1)
            runEvent(kForm + s("grdRRList_RowColChange"), [this](Proc &) { readNextPage(); });
    });
    // Rows take their purchase type's colour from column 1 on, as they are drawn: pages are
    // added to the list as it is scrolled.
    grdRRList->setCellStyler([this](int row, int col) {
        FlexGrid::CellStyle style;
        // Row 0 is the header and a row without a record number is blank, so both keep the default
        // style. The column count is checked because cells may be drawn before LoadHeader has set
        // up column 10, which holds the purchase type.
        if (row >= 1 && col >= 1 && grdRRList->Cols() > 10 &&
            !grdRRList->TextMatrix(row, 0).isEmpty())
            style.back = typeColor(grdRRList->TextMatrix(row, 10).trimmed());
        return style;
    });
    // Key 13 is Enter, which acts like a double click on the row.
    connect(grdRRList, &FlexGrid::KeyPress, this, [edit](int &key) {
        if (key == 13)
            edit();
    });
}

bool frmRRHeader::receipts() const
{
    return SummaryCode.compare(s("PU"), Qt::CaseInsensitive) == 0;
}

void frmRRHeader::ShowForm(const QString &paramSummaryCode, const QIcon &paramIcon)
{
    reraiseOnError(kForm + s("ShowForm"), [&](Proc &p) {
        p.line(100);
        // Stored before the window is shown: showChild leads to showEvent and Form_Load, which
        // read SummaryCode for the title, the log and the list.
        SummaryCode = paramSummaryCode;
        setWindowIcon(paramIcon);
        WindowRegistry::showChild(this);
    });
}

// A show event can come more than once in a window's life, for instance after it was hidden.
// m_loaded limits Form_Load to the first one after construction or after a close.
void frmRRHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // Set before Form_Load runs, so another show event arriving during the load does not start a
    // second one.
    m_loaded = true;
    runEvent(kForm + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmRRHeader::closeEvent(QCloseEvent *event)
{
    runEvent(kForm + s("Form_Unload"), [this](Proc &p) {
        p.line(100);
        SaveUserLog(receipts() ? s("Close Purchase Recording") : s("Close Return to Supplier"));
    });
    // Makes the next show run Form_Load again, so a reopened window logs its opening and reads a
    // fresh list.
    m_loaded = false;
    QWidget::closeEvent(event);
}

void frmRRHeader::Form_Load()
{
    SaveUserLog(receipts() ? s("Open Purchase Recording") : s("Open Return to Supplier"));
    setWindowTitle(receipts() ? s("Purchase Recording") : s("Return to Supplier"));
    // Without IsRRAllRights the create right is not consulted and NEW stays enabled, as it was
    // built.
    if (hospital().IsRRAllRights)
        cmdOptions[0]->setEnabled(rights().isRRCreate);
    if (client("KRZWTF"))
        cmdOptions[2]->setText(s("Preview"));
    // Hiding the box does not change its tick, and readPage goes by the tick alone. It starts
    // unticked, so posted reports stay out unless something sets it.
    chkIncludePostedRR->setVisible(
        hospital().InvSwitches.Enable_chkIncludePostedRR_frmRRHeader_RCF4184());
    LoadHeader();
}

// Rebuilds the list from its first page and sets the buttons to suit it. Pages read by scrolling
// are dropped and the selection returns to the top row, so callers must take what they need from
// the current row beforehand.
void frmRRHeader::LoadHeader()
{
    reraiseOnError(kForm + s("LoadHeader"), [&](Proc &p) {
        p.line(100);
        Hourglass busy;
        // The paging state is reset before readPage, which would otherwise continue below the last
        // report listed.
        m_lastListed = 0;
        m_moreRows = false;
        const Recordset rs = readPage();
        const bool any = rs.RecordCount() > 0;
        p.line(110);
        grdRRList->Clear();
        // Row 0 is the header, so an empty list still has one row.
        grdRRList->setRows(any ? 2 : 1);
        grdRRList->setCols(int(rs.fields().size()));
        grdRRList->setDataSource(rs);
        // Widths by column: 0 hides a column and -1 leaves its width alone. Hidden columns are
        // still read: 0 is the record number, 6 the supplier and 10 the purchase type for the row
        // colour.
        const int widths[] = {0, 2500, 2500, 1100, 2000, 1100, 0, -1, 5000, 0, 0, 0, -1};
        for (int i = 0; i < 13 && i < grdRRList->Cols(); ++i)
            if (widths[i] >= 0)
                grdRRList->setColWidth(i, widths[i]);
        if (any)
            showPage(rs, 1);
        // With IsRRAllRights, EDIT follows the user's right and DELETE a hospital switch. On an
        // empty list both keep their previous state, and cmdOptions_Click ends those commands
        // because the grid is disabled.
        if (hospital().IsRRAllRights) {
            if (any) {
                cmdOptions[1]->setEnabled(rights().isRREdit);
                cmdOptions[4]->setEnabled(hospital().InvSwitches.IsRRDelete());
            }
        } else {
            cmdOptions[1]->setEnabled(any);
            cmdOptions[4]->setEnabled(any);
        }
        cmdOptions[2]->setEnabled(any);
        cmdOptions[3]->setEnabled(any);
        // The grid's enabled state doubles as the sign that there is a report to act on;
        // cmdOptions_Click and PostRR test it.
        grdRRList->setEnabled(any);
        if (any) {
            grdRRList->setRow(1);
            grdRRList->setCol(1);
        }
    });
}

// Reads one page and moves the paging state on, so two calls in a row return two different pages.
// The filter comes from the window's current kind and tick box.
Recordset frmRRHeader::readPage()
{
    ReceivingListFilter f;
    f.SummaryCode = SummaryCode;
    f.EmployeeCode = session().employeeCode();
    f.typeRights = session().ZevororozTypeRights;
    f.includePosted = chkIncludePostedRR->isChecked();
    f.rzd = client("RZD");
    // With the posted ones a hospital's list holds a hundred thousand reports: a page and one
    // more, which tells whether more follow.
    f.before = m_lastListed;
    f.maxRows = kPageRows + 1;
    Recordset rs = listReceivingReports(session().connection(), f);
    // With pages of 500 the query asks for 501. If 501 come back, more follow and the extra row is
    // cut off; if 500 or fewer come back, this was the last page.
    m_moreRows = rs.RecordCount() > kPageRows;
    QList<QVariantList> rows = rs.rows();
    if (m_moreRows)
        rows = rows.mid(0, kPageRows);
    // Taken from the last row kept, not from the one cut off, so that one comes back as the first
    // row of the next page. An empty page leaves the mark where it was.
    if (!rows.isEmpty())
        m_lastListed = rows.constLast().at(0).toLongLong();
    return Recordset(rs.fields(), rows);
}

// Adds the next page below the rows already listed instead of binding the grid anew, so those rows
// stay as they are.
void frmRRHeader::readNextPage()
{
    if (!m_moreRows)
        return;
    Hourglass busy;
    const Recordset rs = readPage();
    // Taken before anything is added, so it is the index of the first new row: after a header and
    // 500 reports it is 501.
    const int first = grdRRList->Rows();
    // The former redraw state is kept and put back, so a caller that had switched drawing off
    // finds it still off.
    const bool redraw = grdRRList->Redraw();
    grdRRList->setRedraw(false);
    for (const QVariantList &row : rs.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << FlexGrid::valueText(v);
        // AddItem takes a whole row as one string with tabs between the cells.
        grdRRList->AddItem(cells.join(QLatin1Char('\t')));
    }
    showPage(rs, first);
    grdRRList->setRedraw(redraw);
}

// Overwrites columns 4 and 5 with the regional date and time and with two decimals. The grid rows
// must already exist: record i of the page belongs to grid row firstRow + i. It serves both the
// bound first page and the appended ones, so they look alike.
void frmRRHeader::showPage(const Recordset &rows, int firstRow)
{
    for (int i = 0; i < rows.RecordCount(); ++i) {
        const QVariantList &row = rows.rows().at(i);
        grdRRList->setTextMatrix(firstRow + i, 4, Regional::dateTimeText(row.at(4).toDateTime()));
        grdRRList->setTextMatrix(firstRow + i, 5, Format(row.at(5).toDouble(), s("0.00")));
    }
}

// Trimmed text of the current row. It is empty for the header, for no selection and for a column
// the grid does not have, so a record number read this way becomes 0.
QString frmRRHeader::current(int column) const
{
    const int row = grdRRList->Row();
    if (row < 1 || row >= grdRRList->Rows() || column >= grdRRList->Cols())
        return {};
    return grdRRList->TextMatrix(row, column).trimmed();
}

// Asks the database and not the grid, whose rows may be out of date once another workstation has
// posted the report. An empty answer means it is still open.
QString frmRRHeader::GetRRStatus(double recordNumber)
{
    return receivingStatus(session().connection(), qint64(recordNumber));
}

// Record number 0 stands for a new document, both in the log text and in the entry window.
// Receipts go on to openReceipt; returns are handled below.
void frmRRHeader::openEntry(double recordNumber)
{
    const QString number = QString::number(qint64(recordNumber));
    if (receipts())
        SaveUserLog(recordNumber == 0 ? s("Click New Purchase Recording")
                                      : s("Click Edit Purchase Recording.  RR# : ") + number);
    else
        SaveUserLog(recordNumber == 0 ? s("Click New Return to Supplier")
                                      : s("Click Edit Return to Supplier.  Doc# : ") + number);
    if (receipts()) {
        openReceipt(recordNumber);
        return;
    }
    // The return window is reached by name; it is built apart.
    const QString name = s("frmReturnToSupplier");
    // If no such window is registered the command ends quietly here, after the click has been
    // logged.
    if (!WindowRegistry::has(name))
        return;
    QWidget *entry = WindowRegistry::instance(name);
    entry->setProperty("RecordNumber", recordNumber);
    entry->setWindowIcon(windowIcon());
    // Runs modal, so when openEntry returns the return has been dealt with and the caller can
    // reload the list.
    if (auto *dialog = qobject_cast<QDialog *>(entry))
        ModalRunner::exec(*dialog);
}

void frmRRHeader::openReceipt(double recordNumber)
{
    // The one entry window may still hold a report opened by EDIT: it comes forward as it is.
    // Handing it another report would keep the first one's lines on screen and save them into
    // the other.
    if (auto *open = qobject_cast<frmPurchaseRecording *>(
            WindowRegistry::existing(s("frmPurchaseRecording")));
        open && open->isVisible()) {
        WindowRegistry::showModeless(open);
        // Asking for the report that is already open just brings it forward. The test for 0 is
        // needed because an unsaved new entry also carries record number 0 and would otherwise
        // count as the same report, leaving NEW without an explanation.
        if (open->property("RecordNumber").toDouble() != recordNumber || recordNumber == 0)
            Msg::information(s("Receiving report ") + open->txtRRNumber->text().trimmed() +
                             s(" is still open. Save or close it first."));
        return;
    }
    auto *entry =
        qobject_cast<frmPurchaseRecording *>(WindowRegistry::instance(s("frmPurchaseRecording")));
    // A new report is entered modal, so the reload after NEW in cmdOptions_Click waits until the
    // entry is closed.
    if (recordNumber == 0) {
        entry->setForPosting(false);
        entry->setProperty("RecordNumber", 0.0);
        entry->setWindowIcon(windowIcon());
        ModalRunner::exec(*entry);
        return;
    }
    // The record, its P.O. number from column 7 and its number from column 3 must be in place
    // before showModeless, because the entry loads from them.
    entry->setProperty("RecordNumber", recordNumber);
    entry->setProperty("PONumber", current(7));
    entry->cmdReset->setVisible(false);
    entry->strTransNum = current(3);
    entry->setForPosting(true);
    // The list stays usable while the report is edited; the entry loads as it is shown.
    WindowRegistry::showModeless(entry);
    if (client("RZD")) {
        // For this client the invoice amount and discount are read separately and shown with five
        // decimals. A record without them clears both fields, so nothing from an earlier report
        // remains.
        const ReceivingInvoiceAmounts amounts =
            receivingInvoiceAmounts(session().connection(), qint64(recordNumber));
        entry->txtInvoiceAmount->setText(
            amounts.found ? Format(amounts.InvoiceAmount, s("###,###,##0.00000")) : QString());
        entry->txtInvoiceDiscount->setText(
            amounts.found ? Format(amounts.InvoiceDiscount, s("###,###,##0.00000")) : QString());
    }
    if (entry->IsSaved)
        LoadHeader();
}

void frmRRHeader::cmdOptions_Click(int index)
{
    runEvent(kForm + s("cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        // The row's values are copied before any command runs, since LoadHeader moves the
        // selection to row 1 and current() would then describe another report.
        const double record = current(0).toDouble();
        const QString number = current(3);
        const QString supplier = current(6);
        const bool any = grdRRList->isEnabled();
        const QString posted = s("The selected RR has already been posted.");
        Connection &conn = session().connection();
        p.line(110);
        switch (index) {
        case 0:
            openEntry(0);
            LoadHeader();
            break;
        case 1:
            if (!any)
                return;
            // The status is read again because the row may be a posted report listed on request,
            // or one posted elsewhere since the list was loaded.
            if (!GetRRStatus(record).isEmpty()) {
                Msg::information(posted);
                return;
            }
            openEntry(record);
            // A report edited modeless reloads the list itself when it is saved.
            if (!receipts())
                LoadHeader();
            break;
        case 2:
            if (!any)
                return;
            {
                Hourglass busy;
                PrintReport(SummaryCode, record, number, supplier);
            }
            break;
        case 3:
            if (!any)
                return;
            if (const QString status = GetRRStatus(record); !status.isEmpty()) {
                // A posting whose conversions were held up left them open: POST offers them
                // again.
                if (receipts() && status == s("P") &&
                    (hasOpenItemTransfers(conn, qint64(record)) ||
                     hasOpenKitConversions(conn, qint64(record)))) {
                    ConvertPending(qint64(record));
                    LoadHeader();
                } else
                    Msg::information(posted);
                return;
            }
            PostRR(record, number, supplier);
            // Reloads whether or not the posting went through, which also shows what other
            // workstations changed meanwhile.
            LoadHeader();
            break;
        case 4:
            if (!any)
                return;
            if (!GetRRStatus(record).isEmpty()) {
                Msg::information(posted + s(" Deleting this RR is not authorized."));
                return;
            }
            if (!Msg::yesNo(s("Are you sure you want to delete this record?")))
                return;
            SaveUserLog(s("Deleted Purchase Recording.  RR# : ") + QString::number(qint64(record)));
            // The delete re-reads the status and the correction flag under the header's lock.
            if (deleteReceiving(conn, qint64(record)) == ReceivingDeleteResult::AlreadyPosted)
                Msg::information(posted + s(" Deleting this RR is not authorized."));
            LoadHeader();
            break;
        case 5:
            LoadHeader();
            break;
        case 6:
            close();
            break;
        }
    });
}

// Gathers what postReceiving needs to know about the hospital, the user and the validating person,
// so that the posting itself does not depend on the window.
ReceivingPostSettings frmRRHeader::postSettings(const QString &validateBy) const
{
    const Hospital &h = hospital();
    Connection &conn = session().connection();
    ReceivingPostSettings st;
    st.ClientName = h.ClientName;
    st.EmployeeCode = session().employeeCode();
    st.validateBy = validateBy;
    st.isListCost = h.isListCost;
    // How value folds the posting reads from the database itself.
    st.governmentRules = h.InvSwitches.IsGovernment() && !h.InvSwitches.Switch237();
    st.Socialize = h.InvSwitches.Socialize();
    // Only switches that are on enter the set; one that is missing counts as off.
    for (const char *key : {"61", "85", "103", "104", "239"})
        if (IsSwitchOn(conn, s(key)))
            st.switches.insert(s(key));
    // The same pair of conditions under which PostRR looks for a voucher before asking the user
    // anything, here handed on to the posting itself.
    st.refuseVouchered = h.isZeroVoucher && IsSwitchOn(conn, s("94"));
    return st;
}

// Asks all the questions first and then posts, so postReceiving does not wait on a dialog. Returns
// true only when this call posted the report; declining, failed validation, a refusal and an
// earlier posting by someone else all give false, and PostRR then stops.
bool frmRRHeader::PostTransfers(double recordNumber)
{
    Connection &conn = session().connection();
    const qint64 record = qint64(recordNumber);
    const QString number = QString::number(record);
    // Only reports with a purchase order are checked for AddDiscount. If the repair fails the user
    // is told and still meets the posting question, where the posting can be declined.
    if (isRRHasPO(conn, record) && !addDiscountMismatches(conn, record).isEmpty()) {
        Msg::critical(s("RRDetail with record number ") + number +
                      s(" has incorrect AddDiscount."));
        if (!repairAddDiscount(conn, record))
            Msg::plain(s("Failed to update RRDetail ") + number + s(". Please update manually."));
    }
    if (!Msg::yesNo(s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    QString(), MsgIcon::Exclamation))
        return false;
    QString validateBy;
    // The ID entered in the password window is passed on as the validator. Where the hospital does
    // not use validation it stays empty.
    if (hospital().IsHasValidation) {
        frmDeletePassword check(this);
        ModalRunner::exec(check);
        if (!check.OKCharge) {
            Msg::plain(s("Purchase Request Not Successfully Posted. Please Enter Correct ID and "
                         "Password to Validate Request!"));
            return false;
        }
        validateBy = check.VerifyID;
        Msg::plain(s("Purchase Request successfully Verified!"));
    }
    ReceivingPostResult result;
    QString refusal;
    {
        // The block ends the hourglass before a message about the result appears.
        Hourglass busy;
        result = postReceiving(conn, record, postSettings(validateBy), &refusal);
    }
    // Set whatever the result, since an unsuccessful posting may also mean that the data changed
    // elsewhere.
    handOver().NeedsRefresh = true;
    if (result == ReceivingPostResult::AlreadyPosted)
        Msg::information(s("The selected RR has already been posted."));
    else if (result == ReceivingPostResult::Refused)
        Msg::information(refusal, s("MESSAGE"));
    return result == ReceivingPostResult::Posted;
}

void frmRRHeader::PostRR(double recordNumber, const QString &documentNumber,
                         const QString &supplierId)
{
    reraiseOnError(kForm + s("PostRR"), [&](Proc &p) {
        p.line(100);
        if (!grdRRList->isEnabled())
            return;
        Connection &conn = session().connection();
        const qint64 record = qint64(recordNumber);
        // With switch 94 off the voucher is not looked up and stays empty, so the test below lets
        // the posting go on.
        const QString voucher =
            IsSwitchOn(conn, s("94")) ? postedVoucher(conn, documentNumber, supplierId) : QString();
        if (hospital().isZeroVoucher && !voucher.isEmpty()) {
            ShowMessage(s("You can no longer correct the posted RR. RR has already have a "
                          "voucher."));
            return;
        }
        p.line(110);
        if (!PostTransfers(recordNumber))
            return;
        // Returns end here: conversions and price updates concern goods received.
        if (!receipts()) {
            SaveUserLog(s("Posted Return to Supplier.  Doc# : ") + QString::number(record));
            if (Msg::yesNo(s("Do you want to print Return to Supplier Report?")))
                PrintReport(SummaryCode, recordNumber, documentNumber, supplierId);
            return;
        }
        p.line(120);
        // The posting is committed: its log stands whatever the conversions after it do.
        SaveUserLog(s("Posted Purchase Recording. RR# : ") + QString::number(record));
        ConvertPending(record);
        if (triggersAllLocationPriceUpdate(conn, record))
            ShowMessage(s("This transaction triggered an UPDATE to Selling Prices on all "
                          "Locations."));
        if (Msg::yesNo(s("Do you want to print Receiving Report?")))
            PrintReport(SummaryCode, recordNumber, documentNumber, supplierId);
        handOver().NeedsRefresh = true;
    });
}

void frmRRHeader::ConvertPending(qint64 record)
{
    Connection &conn = session().connection();
    // The report is posted whatever happens here: a conversion that cannot be saved now says
    // so, and what is left open is offered again.
    const auto convert = [&](const QString &notDone, const std::function<int()> &run) {
        int done = 0;
        committedwork::runAfter(
            conn, s("items"), [&] { done = run(); },
            [&](const QString &why) {
                Msg::information(s("The RR was posted, but ") + notDone +
                                     s("; nothing of that was saved. ") + why +
                                     s(" Choose POST for this RR again to do it."),
                                 s("MESSAGE"));
            });
        return done;
    };
    const QString employee = session().employeeCode();
    // The conditions run in order: something must be open, then the user must agree, a question
    // skipped for one client, and only then is the conversion run. The success message needs a
    // count above 0.
    if (hasOpenItemTransfers(conn, record) &&
        (client("KPE") || Msg::yesNo(s("Do you want to directly convert the delivery into pieces?"),
                                     QString(), MsgIcon::Exclamation)) &&
        convert(s("its items were not converted into pieces"),
                [&] { return convertReceivedItems(conn, record, employee); }) > 0)
        Msg::information(s("Items transferred successfully!"), s("MESSAGE"));
    // Offered independently of the items: declining or failing that conversion does not hold back
    // the kits.
    if (hasOpenKitConversions(conn, record) &&
        Msg::yesNo(s("Do you want to breakdown Kit into items?"), QString(), MsgIcon::Exclamation))
        convert(s("its kits were not broken down into items"),
                [&] { return convertReceivedKits(conn, record, employee); });
}

void frmRRHeader::PrintReport(const QString &summaryCode, double recordNumber,
                              const QString &documentNumber, const QString &supplierId)
{
    reraiseOnError(kForm + s("PrintReport"), [&](Proc &p) {
        p.line(100);
        // Goes by the code passed in, not by the window's SummaryCode, so a caller can print
        // either kind.
        const bool receipt = summaryCode.compare(s("PU"), Qt::CaseInsensitive) == 0;
        if (!receipt) {
            SaveUserLog(s("Click Print Return to Supplier.  Doc# : ") +
                        QString::number(qint64(recordNumber)));
            // The return's second value is left empty.
            OpenMainReport(GetReportPath(s("rptReturnByDocument.rpt")),
                           {documentNumber, QString(), supplierId});
        } else {
            SaveUserLog(s("Click Print Purchase Recording.  RR# : ") + documentNumber);
            // The values are passed by position and differ between the forms: one client's invoice
            // form finds the report by document number and supplier, the standard forms by record
            // number after the hospital's name and address. chkShort matters only for the standard
            // forms.
            if (client("QZKWJ"))
                OpenMainReport(GetReportPath(s("rptInvoiceQZK.rpt")), {documentNumber, supplierId});
            else
                OpenMainReport(GetReportPath(chkShort->isChecked() ? s("RRFormNew_Short.rpt")
                                                                   : s("RRFormNew.rpt")),
                               {hospital().HospitalName, hospital().HospitalAddress, recordNumber});
        }
        p.line(110);
        ShowReportViewer(false, s("Receiving Report"), false);
    });
}
