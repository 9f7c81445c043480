/*
 * Shows the payment requests in a grid and routes every command on them through cmdOptions_Click.
 * The buttons, the Show Posted box, a double-click and Enter in the grid all arrive there with an
 * index, and one switch decides what runs. The branches share the NeedsRefresh flag of handOver():
 * a step that may have changed the data raises it, and the switch then reloads the grid through
 * LoadRequestList. Edit, Print, Post and Delete work on the grid's current row, which
 * currentRecord reads; empty text from it means there is no request to act on.
 */
#include "payables/frmreqpaymentheader.h"

#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userrights.h"
#include "payables/paymentrequest.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmReqPaymentHeader.");
const QString kHeadings = QStringLiteral(
    "<Rec. #        |<Payee                                                         |<Tin Number "
    "          |<Amount Due   |<Special Instructions  |>Date Prepared    |<Status  ");
// These positions must match the column order of the rows from listRequests. Headings cover
// columns 0 to 6 only; column 7 carries the supplier ID out of sight for editCurrent.
constexpr int kRecordCol = 0;
constexpr int kStatusCol = 6;
constexpr int kSupplierCol = 7;

} // namespace

frmReqPaymentHeader::frmReqPaymentHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReqPaymentHeader"));
    setWindowTitle(QStringLiteral("Request For Payment"));
    fraList = new QGroupBox(QStringLiteral("List of Entries for Posting"), this);
    flexMSHHeader = new FlexGrid(fraList);
    flexMSHHeader->setObjectName(QStringLiteral("flexMSHHeader"));
    flexMSHHeader->setSelectionMode(FlexGrid::flexSelectionByRow);
    // Its columns and scroll bar whole, and no wider: the window then fits the main window's
    // work area when that is not maximised on a 1366x768 screen.
    flexMSHHeader->setMinimumSize(880, 360);
    auto *listLayout = new QVBoxLayout(fraList);
    listLayout->addWidget(flexMSHHeader);
    chkPosted = new QCheckBox(QStringLiteral("Show Posted"), this);
    chkPosted->setObjectName(QStringLiteral("chkPosted"));
    fraOptions = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QVBoxLayout(fraOptions);
    static const char *captions[] = {"&New",    "&Edit",    "&Print", "&Post",
                                     "&Delete", "&Refresh", "E&xit"};
    // The index i is the caption's place, the slot in cmdOptions and the case number in
    // cmdOptions_Click, so moving or adding a caption means changing the switch as well. The
    // lambda captures i by value, so each button keeps its own number.
    for (int i = 0; i < 7; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), fraOptions);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setFlat(true);
        optionsLayout->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, i](Proc &) { cmdOptions_Click(i); });
        });
    }
    optionsLayout->addStretch();
    auto *side = new QVBoxLayout;
    side->addWidget(chkPosted);
    side->addWidget(fraOptions, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fraList, 1);
    layout->addLayout(side);

    // The clicked signal comes from the user's action and not from setChecked. The handler passes
    // no state along, because LoadRequestList reads the box itself.
    connect(chkPosted, &QCheckBox::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("chkPosted_Click"),
                 [this](Proc &) { cmdOptions_Click(5); });
    });
    connect(flexMSHHeader, &FlexGrid::DblClick, this, [this] {
        runEvent(kSource + QStringLiteral("flexMSHHeader_DblClick"),
                 [this](Proc &) { cmdOptions_Click(1); });
    });
    connect(flexMSHHeader, &FlexGrid::KeyPress, this, [this](int &KeyAscii) {
        if (KeyAscii == 13)
            runEvent(kSource + QStringLiteral("flexMSHHeader_KeyPress"),
                     [this](Proc &) { cmdOptions_Click(1); });
    });
    // Must follow the loop above, since it uses cmdOptions[4].
    Form_Load();
}

void frmReqPaymentHeader::Form_Load()
{
    cmdOptions[4]->setEnabled(rights().isPODelete);
    m_firstActivation = true;
}

// Loads the list on the first showing only. The flag is cleared before the load, so a failed load
// is not repeated by hiding and showing the window; Refresh does that.
void frmReqPaymentHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    LoadRequestList();
}

void frmReqPaymentHeader::LoadRequestList()
{
    Hourglass busy;
    plainBoxAndCarryOn([this] {
        const Recordset rows = listRequests(session().connection(), chkPosted->isChecked());
        // Edit, Print and Post need a row and follow this flag. Delete depends on the user's right
        // too, so it is set separately, and only when there are rows.
        const bool any = rows.RecordCount() > 0;
        for (int i : {1, 2, 3})
            cmdOptions[i]->setEnabled(any);
        if (any)
            cmdOptions[4]->setEnabled(rights().isPODelete);
        FlexGrid &g = *flexMSHHeader;
        // Redrawing stays off while rows, headings and widths change, and is turned on again as
        // the last step.
        g.setRedraw(false);
        g.setRows(31);
        if (!any) {
            g.Clear();
        } else {
            g.setFixedCols(0);
            g.setDataSource(rows);
        }
        // Makes room for the supplier column before its heading is blanked and its width set to 0.
        // Both are redone at each load, after the data source has been replaced.
        g.setCols(8);
        g.setFormatString(kHeadings);
        g.setTextMatrix(0, kSupplierCol, QString());
        g.setColWidth(kSupplierCol, 0);
        // Disabling the empty grid also makes currentRecord return empty text, even though a row
        // is still selected below.
        g.setEnabled(any);
        if (any && g.isVisible())
            g.setFocus();
        if (g.Rows() > 1)
            g.setRow(1);
        g.setCol(1);
        g.setRedraw(true);
    });
}

QString frmReqPaymentHeader::currentRecord() const
{
    const FlexGrid &g = *flexMSHHeader;
    // Row 0 holds the headings, so a request can only stand in rows 1 to Rows() - 1.
    if (!g.isEnabled() || g.Row() < 1 || g.Row() >= g.Rows())
        return {};
    return g.TextMatrix(g.Row(), kRecordCol).trimmed();
}

void frmReqPaymentHeader::cmdOptions_Click(int Index)
{
    // Clears what an earlier command left in the shared flag, so that only this command decides
    // about the reload below.
    handOver().NeedsRefresh = false;
    switch (Index) {
    case 0: {
        QWidget *picker = WindowRegistry::instance(QStringLiteral("frmReqPaymentSupplier"));
        WindowRegistry::execModal(picker);
        // Set whether or not the picker led to a new request, as its result is not looked at here.
        handOver().NeedsRefresh = true;
        break;
    }
    case 1:
        editCurrent();
        break;
    case 2: {
        const QString record = currentRecord();
        if (record.isEmpty())
            break;
        Hourglass busy;
        OpenMainReport(GetReportPath(QStringLiteral("Report_RequestForPayment.rpt")), {record});
        ShowReportViewer(false, QString(), false);
        break;
    }
    case 3: {
        const QString record = currentRecord();
        // The cell text goes through a number to become a plain whole number: "12.00" is passed on
        // as "12". The reload follows only when PostRequest returns true.
        if (!record.isEmpty() && PostRequest(QString::number(qint64(record.toDouble()))))
            handOver().NeedsRefresh = true;
        break;
    }
    case 4:
        deleteCurrent();
        break;
    case 5:
        handOver().NeedsRefresh = true;
        break;
    default:
        // Returns at once, so a closing window does not reload its list.
        close();
        return;
    }
    if (handOver().NeedsRefresh)
        LoadRequestList();
}

void frmReqPaymentHeader::editCurrent()
{
    const QString record = currentRecord();
    if (record.isEmpty())
        return;
    const FlexGrid &g = *flexMSHHeader;
    QWidget *entry = WindowRegistry::instance(QStringLiteral("frmReqPaymentDetails"));
    // The properties have to be set before execModal, because the entry window loads its request
    // from them. A record number other than 0 marks an existing request.
    WindowRegistry::setProperty(entry, "RecordNumber", record.toDouble());
    WindowRegistry::setProperty(entry, "gSupplierID", g.TextMatrix(g.Row(), kSupplierCol));
    entry->setWindowTitle(entry->windowTitle() + QStringLiteral(" (EDITING)"));
    WindowRegistry::execModal(entry);
    handOver().NeedsRefresh = true;
}

bool frmReqPaymentHeader::PostRequest(const QString &recordNumber)
{
    Hourglass busy;
    // Stays false when the user declines, posting is refused or an error interrupts the block.
    // True tells the caller that the row shown is out of date, which also covers a request found
    // already posted or missing.
    bool posted = false;
    const QString already = QStringLiteral("This request has already been posted.");
    plainBoxAndCarryOn([&] {
        const FlexGrid &g = *flexMSHHeader;
        // A posted request is not posted again.
        if (!g.TextMatrix(g.Row(), kStatusCol).trimmed().isEmpty()) {
            Msg::information(already, QStringLiteral("MESSAGE"));
            return;
        }
        if (!Msg::yesNo(QStringLiteral("Please make sure that all information in this "
                                       "transaction is correct before posting. You can no longer "
                                       "edit this transaction after it has been posted. Proceed ?"),
                        QString(), MsgIcon::Exclamation))
            return;
        QString unpayable;
        QString openReturns;
        // The status cell tested above is only as fresh as the last load, so the outcome of
        // postRequest is what counts; it can still report Posted if the request was posted in the
        // meantime.
        switch (postRequest(session().connection(), recordNumber.toLongLong(), &unpayable,
                            &openReturns)) {
        case RequestStatusOutcome::Done:
            posted = true;
            break;
        case RequestStatusOutcome::NotPayable:
            Msg::information(QStringLiteral("RR/DR # %1 can no longer be paid: its goods went "
                                            "back to the supplier. Take it off the request "
                                            "before posting.")
                                 .arg(unpayable),
                             QStringLiteral("MESSAGE"));
            break;
        case RequestStatusOutcome::ReturnOpen:
            Msg::information(payables::openReturnsMessage(unpayable, openReturns),
                             QStringLiteral("MESSAGE"));
            break;
        case RequestStatusOutcome::Posted:
            Msg::information(already, QStringLiteral("MESSAGE"));
            posted = true;
            break;
        case RequestStatusOutcome::Missing:
            // No message here: the reload brings the list up to date.
            posted = true;
            break;
        }
    });
    return posted;
}

void frmReqPaymentHeader::deleteCurrent()
{
    const QString record = currentRecord();
    // With no request listed there is nothing to delete.
    if (record.isEmpty())
        return;
    if (!Msg::yesNo(QStringLiteral("Are you sure you want to delete this record?")))
        return;
    const FlexGrid &g = *flexMSHHeader;
    const QString refused =
        QStringLiteral("Record can not be cancelled because it has been posted.");
    // A filled status cell settles the matter without calling deleteRequest. Otherwise the call is
    // made, and its Posted outcome leads to the same message.
    if (!g.TextMatrix(g.Row(), kStatusCol).trimmed().isEmpty() ||
        deleteRequest(session().connection(), qint64(record.toDouble())) ==
            RequestStatusOutcome::Posted)
        Msg::information(refused, QStringLiteral("MESSAGE"));
    // Reloads after a refusal too, so a request posted since the last load shows its present
    // state.
    handOver().NeedsRefresh = true;
}
