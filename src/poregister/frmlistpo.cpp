/*
 * Lets the user pick one line of a purchase order and returns its order number, record number,
 * item, packing, sequence number and RIVNumber. An empty PONumber means choosing among orders; a
 * given one locks the order list and leaves only the choice of item. Each showing runs Form_Load,
 * then loadList, showList and loadDetails, and a search or a move in the order grid re-enters that
 * chain further down. loadDetails also decides whether cmdOK is enabled, so it has to run after
 * the order grid is filled.
 */
#include "poregister/frmlistpo.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/connection.h"
#include "poregister/procedures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmListPO.");

// Describes one column of the line list. A width of 0 hides the column although it is still
// filled, and twoDecimals takes precedence over number when both are set.
struct LineColumn {
    const char *heading;
    int width; // hundredths of a millimetre
    const char *field;
    bool number;
    bool twoDecimals;
};

// The position in this table is the column number. cmdOK_Click reads columns 3, 4, 5 and 12 by
// number, and the constructor and loadDetails loop over 13 entries, so moving, adding or removing
// a row means changing those places too.
const LineColumn kLines[] = {
    {"Product Name", 7832, "Product Name", false, false},
    {"Qty.", 2540, "Qty.", true, false},
    {"Amount", 2540, "Amount", true, true},
    {"Code", 2540, "Code", false, false},
    {"Packing", 2540, "Packing", true, false},
    {"SequenceNumber", 0, "SequenceNumber", true, false},
    {"AddDiscount", 0, "addDiscount", true, false},
    {"Free", 0, "Free", true, false},
    {"OrigQty", 0, "OrigQty", true, true},
    {"VAT", 0, "VAT", false, false},
    {"Net Cost", 0, "Net Cost", true, false},
    {"Discount", 0, "Discount", true, false},
    {"RIVNumber", 0, "RIVNumber", false, false},
};

} // namespace

// Only builds and wires the controls. Loading waits for showEvent, when the caller has set the
// supplier, location and order number.
frmListPO::frmListPO(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListPO"));
    setWindowTitle(QStringLiteral("Purchase Order List"));
    QFont f(QStringLiteral("Segoe UI"), 9);
    setFont(f);
    Label1 = new QLabel(QStringLiteral("Search"), this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    fraPO = new QGroupBox(QStringLiteral("&List of P.O.'s"), this);
    flexMSHList = new FlexGrid(fraPO);
    flexMSHList->setObjectName(QStringLiteral("flexMSHList"));
    flexMSHList->setFixedCols(0);
    auto *pl = new QVBoxLayout(fraPO);
    pl->addWidget(flexMSHList);
    fraDetails = new QGroupBox(QStringLiteral("&P.O. Details"), this);
    flexMSHDetails = new QTreeWidget(fraDetails);
    flexMSHDetails->setObjectName(QStringLiteral("flexMSHDetails"));
    flexMSHDetails->setRootIsDecorated(false);
    flexMSHDetails->setColumnCount(13);
    QStringList headings;
    for (const LineColumn &c : kLines)
        headings << QLatin1String(c.heading);
    flexMSHDetails->setHeaderLabels(headings);
    // Multiplying before dividing keeps the integer result exact enough: the product name gets
    // 7832 * 96 / 2540 = 296 pixels.
    for (int i = 0; i < 13; ++i) {
        // 2540 hundredths of a millimetre are an inch: 96 pixels.
        flexMSHDetails->setColumnWidth(i, kLines[i].width * 96 / 2540);
        flexMSHDetails->setColumnHidden(i, kLines[i].width == 0);
    }
    FrameProcessing = new QFrame(fraDetails);
    FrameProcessing->setAutoFillBackground(true);
    QPalette pal = FrameProcessing->palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    FrameProcessing->setPalette(pal);
    lblProcessing =
        new QLabel(QStringLiteral("PO details are currently being processed."), FrameProcessing);
    auto *fp = new QHBoxLayout(FrameProcessing);
    fp->addWidget(lblProcessing);
    FrameProcessing->setVisible(false);
    auto *dl = new QVBoxLayout(fraDetails);
    dl->addWidget(flexMSHDetails);
    dl->addWidget(FrameProcessing);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh List"), this);
    chkAll = new QCheckBox(QStringLiteral("Include all items?"), this);
    cmdOK = new QPushButton(QStringLiteral("&Select Invoice #"), this);
    cmdOK->setMinimumWidth(130);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    // Keeps Enter in the search box from also pressing a button of the dialog.
    for (QPushButton *b : {cmdRefresh, cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(chkAll);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(fraPO, 1);
    layout->addWidget(fraDetails, 1);
    layout->addLayout(buttons);
    resize(780, 520);

    connect(cmdOK, &QPushButton::clicked, this, &frmListPO::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] {
        runEvent(kForm + QStringLiteral("cmdRefresh_Click"), [this](Proc &p) {
            p.line(100);
            loadList();
        });
    });
    // Follows the user's clicks only, so the setChecked(false) in Form_Load leaves AllItems as the
    // caller set it.
    connect(chkAll, &QCheckBox::clicked, this, [this] { AllItems = chkAll->isChecked(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmListPO::txtSearch_KeyDown);
    connect(flexMSHList, &FlexGrid::EnterCell, this, [this] {
        runEvent(kForm + QStringLiteral("flexMSHList_EnterCell"), [this](Proc &p) {
            p.line(100);
            SetGridSelectionColors(*flexMSHList, true);
            loadDetails(currentRecordNumber());
        });
    });
    // The two double-click handlers divide the modes between them: without a given PONumber the
    // order grid picks, with one the line list does.
    connect(flexMSHList, &FlexGrid::DblClick, this, [this] {
        if (PONumber.isEmpty() && cmdOK->isEnabled())
            cmdOK_Click();
    });
    connect(flexMSHDetails, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!PONumber.isEmpty() && cmdOK->isEnabled())
            cmdOK_Click();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// Loading at each showing, not once at construction, lets a reused window pick up new inputs and
// drop its last result.
void frmListPO::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmListPO::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter picks only from the order grid; elsewhere it is left to the dialog's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        flexMSHList->hasFocus() && cmdOK->isEnabled()) {
        cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Receives the double clicks that no child control has taken. cmdOK_Click makes its own checks, so
// the window stays open when there is nothing to pick.
void frmListPO::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (cmdOK->isEnabled())
        cmdOK_Click();
    QDialog::mouseDoubleClickEvent(event);
}

void frmListPO::Form_Load()
{
    // What the last opening handed back is never taken for this one's choice.
    RecordNumber = 0;
    InvoiceNumber.clear();
    ItemID.clear();
    // Saved before the user can reach the check box, so that reject can put it back.
    m_callerAllItems = AllItems;
    // LoadList_Search makes the same comparison to choose its query, so the label and the search
    // have to change together.
    Label1->setText(hospital().ClientName == QLatin1String("QZKWJ")
                        ? QStringLiteral("Search by PO# or Item Name")
                        : QStringLiteral("Search"));
    loadList();
    chkAll->setChecked(false);
    // The mode colours the active group red and names the button after what will be picked.
    const bool orderMode = PONumber.isEmpty();
    fraPO->setStyleSheet(orderMode ? QStringLiteral("QGroupBox { color: red; }")
                                   : QStringLiteral("QGroupBox { color: palette(highlight); }"));
    fraDetails->setStyleSheet(orderMode ? QStringLiteral("QGroupBox { color: palette(highlight); }")
                                        : QStringLiteral("QGroupBox { color: red; }"));
    cmdOK->setText(orderMode ? QStringLiteral("&Select Invoice #")
                             : QStringLiteral("&Select Item"));
    // Disabling the group also disables the grid inside it, even after showList enables the grid
    // itself, so the given order cannot be changed.
    fraPO->setEnabled(orderMode);
}

// Leaves a heading and one blank row, which is what an empty result shows. Column 5, the record
// number, is hidden but ties a row to its lines.
void frmListPO::ClearGrid()
{
    flexMSHList->Clear();
    flexMSHList->setRows(2);
    flexMSHList->setCols(8);
    flexMSHList->setFixedRows(1);
    flexMSHList->setFormatString(QStringLiteral(
        "<P.O. # |<P.O. Date |>Total |<P.R # |<P.R Date |<RecordNumber |<Invoice #|<Remarks"));
    // The widths follow the present grid width: at 700 pixels the columns get 700 * 15 / 7 + 200 =
    // 1700, and the remarks twice that.
    const int first = flexMSHList->width() * 15 / 7 + 200;
    for (int c = 0; c < 8; ++c)
        flexMSHList->setColWidth(c, c == 5 ? 0 : c == 7 ? first * 2 : first);
}

// The button state set here is provisional, since loadDetails sets it again by the number of
// lines. An order without lines therefore cannot be selected even though it is listed.
void frmListPO::showList(const Recordset &rs)
{
    flexMSHList->setRedraw(false);
    ClearGrid();
    if (rs.RecordCount() == 0) {
        flexMSHList->setEnabled(false);
        cmdOK->setEnabled(false);
    } else {
        flexMSHList->setEnabled(true);
        flexMSHList->setDataSource(rs);
        flexMSHList->setColWidth(5, 0);
        cmdOK->setEnabled(true);
    }
    loadDetails(currentRecordNumber());
    SetGridSelectionColors(*flexMSHList, true);
    flexMSHList->setRedraw(true);
}

// Treats a current row below 1 as the first order and gives 0 if there is no such row.
double frmListPO::currentRecordNumber() const
{
    const int row = flexMSHList->Row() < 1 ? 1 : flexMSHList->Row();
    if (row >= flexMSHList->Rows() || flexMSHList->Cols() < 6)
        return 0;
    return Val(flexMSHList->TextMatrix(row, 5));
}

void frmListPO::loadList()
{
    reraiseOnError(kForm + QStringLiteral("loadList"), [this](Proc &p) {
        p.line(100);
        showList(listPO(session().connection(), SupplierID, LocationID, PONumber, EP));
        // Comes after showList because that call refills the grid and its Total column.
        FormatNumbersInGrid(*flexMSHList, QStringLiteral("Total"));
    });
}

// An empty box restores the caller's list. For the one client code the trimmed text takes the
// place of PONumber, still within the supplier and location and with false instead of EP; for
// others the text alone goes to listPOSearch.
void frmListPO::LoadList_Search()
{
    reraiseOnError(kForm + QStringLiteral("LoadList_Search"), [this](Proc &p) {
        p.line(100);
        if (txtSearch->text().isEmpty()) {
            loadList();
            return;
        }
        Connection &conn = session().connection();
        if (hospital().ClientName == QLatin1String("QZKWJ"))
            showList(listPO(conn, SupplierID, LocationID, txtSearch->text().trimmed(), false));
        else
            showList(listPOSearch(conn, txtSearch->text()));
    });
}

void frmListPO::txtSearch_KeyDown()
{
    runEvent(kForm + QStringLiteral("txtSearch_KeyDown"), [this](Proc &p) {
        p.line(100);
        // The box is rewritten before LoadList_Search reads it, so the search runs on what
        // POExists returned.
        txtSearch->setText(POExists(session().connection(), txtSearch->text()));
        LoadList_Search();
        // The group is checked as well, because in item mode it is disabled and the grid cannot
        // take the focus.
        if (flexMSHList->isEnabled() && flexMSHList->isVisible() && fraPO->isEnabled())
            flexMSHList->setFocus();
    });
}

// Fills the line list for one order and settles the button and the processing message.
// RRRecordNumber goes along to the query as the caller set it.
void frmListPO::loadDetails(double recordNumber)
{
    reraiseOnError(kForm + QStringLiteral("loadDetails"), [&](Proc &p) {
        p.line(100);
        const Recordset rs =
            listPODetails(session().connection(), qint64(recordNumber), qint64(RRRecordNumber));
        flexMSHDetails->clear();
        if (rs.RecordCount() == 0) {
            FrameProcessing->setVisible(true);
            flexMSHDetails->setEnabled(false);
            cmdOK->setEnabled(false);
        } else {
            FrameProcessing->setVisible(false);
            flexMSHDetails->setEnabled(true);
            // Filtering needs both a given order number and the back order switch. A line with an
            // OrigQty of 0.5 is then left out, and one with 1 stays.
            const bool filter =
                !PONumber.isEmpty() && hospital().InvSwitches.EnableBackOrderFilter_RCF4054();
            Recordset row = rs;
            for (row.MoveFirst(); !row.isEOF(); row.MoveNext()) {
                if (filter && row.number(QStringLiteral("OrigQty")) < 1)
                    continue;
                auto *item = new QTreeWidgetItem(flexMSHDetails);
                // Hidden columns are filled too, since the pick reads its values back from the
                // item's text. An amount of 12.5 becomes 12.50.
                for (int c = 0; c < 13; ++c) {
                    const QString field = QLatin1String(kLines[c].field);
                    QString text;
                    if (kLines[c].twoDecimals)
                        text = Format(row.number(field), QStringLiteral("0.00"));
                    else if (kLines[c].number)
                        text = FlexGrid::valueText(row.value(field, 0));
                    else
                        text = row.text(field);
                    item->setText(c, text);
                }
            }
            // Making the first line current gives cmdOK_Click something to take without a click.
            // If the filter removed every line there is no current item, and that method returns
            // without closing.
            if (flexMSHDetails->topLevelItemCount() > 0)
                flexMSHDetails->setCurrentItem(flexMSHDetails->topLevelItem(0));
            cmdOK->setEnabled(true);
        }
        // With no order in the current row the message would be misleading, so it is hidden again.
        const int row = flexMSHList->Row() < 1 ? 1 : flexMSHList->Row();
        if (row >= flexMSHList->Rows() || flexMSHList->Cols() < 6 ||
            flexMSHList->TextMatrix(row, 5).isEmpty())
            FrameProcessing->setVisible(false);
    });
}

void frmListPO::cmdOK_Click()
{
    runEvent(kForm + QStringLiteral("cmdOk_Click"), [this](Proc &p) {
        p.line(100);
        const int row = flexMSHList->Row() < 1 ? 1 : flexMSHList->Row();
        if (row >= flexMSHList->Rows() || flexMSHList->TextMatrix(row, 5).isEmpty())
            return;
        QTreeWidgetItem *line = flexMSHDetails->currentItem();
        // An order whose lines were all filtered out has nothing to pick.
        if (!line)
            return;
        InvoiceNumber = flexMSHList->TextMatrix(row, 0);
        RecordNumber = Val(flexMSHList->TextMatrix(row, 5));
        // These numbers are positions in kLines: 3 is the code, 4 the packing, 5 the sequence
        // number and 12 the RIVNumber.
        ItemID = line->text(3);
        Packing = NumVal(line->text(4));
        SequenceNumber = NumVal(line->text(5));
        RIVNumber = line->text(12).trimmed();
        accept();
    });
}

// Close, Escape and the window's own close button all end here, so AllItems goes back to the
// caller's value. Accepting does not pass through, and the user's choice stays.
void frmListPO::reject()
{
    AllItems = m_callerAllItems;
    QDialog::reject();
}
