#include "masterdata/itemlookups/frmitemlookup.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/session.h"
#include "masterdata/itemlookups/lookupqueries.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/searchbox.h"
#include "platform/forms/hourglass.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmItemLookup.");

} // namespace

frmItemLookup::frmItemLookup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmItemLookup"));
    setWindowTitle(QStringLiteral("Product Search"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    grdItemList = new FlexGrid(this);
    grdItemList->setObjectName(QStringLiteral("grdItemList"));
    grdItemList->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdItemList->setFixedCols(0);
    grdItemList->setMinimumSize(900, 320);
    cmdOptions[1] = new QPushButton(QStringLiteral("&SELECT"), this);
    cmdOptions[0] = new QPushButton(QStringLiteral("&CLOSE"), this);
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // Enter searches in the search box and selects in the grid.
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, i](Proc &) { cmdOptions_Click(i); });
        });
    }
    lblLocation = new QLabel(QStringLiteral("Location"), this);
    lblLocation->setObjectName(QStringLiteral("lblLocation"));
    txtLocation = new QLineEdit(this);
    txtLocation->setObjectName(QStringLiteral("txtLocation"));
    txtLocation->setReadOnly(true);
    txtLocation->setFocusPolicy(Qt::NoFocus);
    Label1 = new QLabel(QStringLiteral("&Search"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    Label1->setBuddy(txtSearch);
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSearch->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(lblLocation);
    top->addWidget(txtLocation, 1);
    top->addSpacing(12);
    top->addWidget(Label1);
    top->addWidget(txtSearch, 2);
    top->addWidget(cmdSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOptions[1]);
    buttons->addWidget(cmdOptions[0]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdItemList, 1);
    layout->addLayout(buttons);
    setTabOrder(grdItemList->view(), cmdOptions[1]);
    setTabOrder(cmdOptions[1], cmdOptions[0]);
    setTabOrder(cmdOptions[0], txtSearch);
    setTabOrder(txtSearch, cmdSearch);

    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdSearch_Click"),
                 [this](Proc &) { cmdSearch_Click(); });
    });
    typeInCapitals(txtSearch);
    txtSearch->installEventFilter(this);
    connect(grdItemList, &FlexGrid::DblClick, this, [this] { cmdOptions[1]->click(); });
    connect(grdItemList, &FlexGrid::KeyDown, this, &frmItemLookup::grdItemList_KeyDown);
    // Reaching the last row read, by scrolling or by moving the current row, reads the next
    // ones.
    connect(grdItemList, &FlexGrid::Scroll, this, [this] {
        if (m_moreRows && grdItemList->RowIsVisible(grdItemList->Rows() - 1))
            runEvent(kSource + QStringLiteral("grdItemList_Scroll"),
                     [this](Proc &) { readNextPage(); });
    });
    connect(grdItemList, &FlexGrid::RowColChange, this, [this] {
        if (m_moreRows && grdItemList->Row() >= grdItemList->Rows() - 1)
            runEvent(kSource + QStringLiteral("grdItemList_RowColChange"),
                     [this](Proc &) { readNextPage(); });
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtLocation", "txtSearch"});
}

Connection &frmItemLookup::conn() const
{
    return m_conn ? *m_conn : session().connection();
}

void frmItemLookup::Form_Load()
{
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) {
        // A choice of an earlier opening is not this caller's answer.
        blnExactMatch = false;
        handOver().LookupResult = QString();
        KitCode.clear();
        m_brand.reset();
        txtLocation->setText(LocationName);
        txtSearch->setText(SearchString);
        m_loaded = true;
        SearchData(SearchString);
    });
}

bool frmItemLookup::SearchData(const QString &text)
{
    bool found = false;
    reraiseOnError(kSource + QStringLiteral("SearchData"), [&](Proc &) {
        if (!m_brand)
            m_brand =
                conn().columnExists(QStringLiteral("tbInvMaster"), QStringLiteral("BrandName"));
        const clsInvSwitches &sw = hospital().InvSwitches;
        m_search = {.text = text,
                    .locationId = LocationID,
                    .supplierId = strSupplierID,
                    .isKit = isKit,
                    .brand = *m_brand,
                    .onHandAgain = sw.IsGovernment() && !sw.key(237)};
        const Recordset rows = searchItems(conn(), m_search);
        notePage(rows);
        found = !rows.isEOF();
        grdItemList->setEnabled(found);
        cmdOptions[1]->setEnabled(found);
        if (!found) {
            grdItemList->Clear();
            grdItemList->setRows(1);
            grdItemList->setCols(1);
            return;
        }
        if (rows.RecordCount() == 1) {
            blnExactMatch = true;
            SearchString = rows.text(QStringLiteral("Code"));
        }
        grdItemList->setDataSource(rows);
        reraiseOnError(kSource + QStringLiteral("SetColWidth"), [this](Proc &) {
            SetColWidth(QStringLiteral("Code"), 1000);
            SetColWidth(QStringLiteral("Product Name"), 3000);
            SetColWidth(QStringLiteral("Brand Name"), 2000);
            SetColWidth(QStringLiteral("Generic"), 3000);
            SetColWidth(QStringLiteral("Description"), 2000);
            SetColWidth(QStringLiteral("Supplier"), 2000);
        });
    });
    return found;
}

void frmItemLookup::notePage(const Recordset &rows)
{
    // A full page may have more after it; the next starts after its last row.
    m_moreRows = rows.RecordCount() >= kItemLookupRows;
    if (rows.RecordCount() > 0)
        m_search.after = itemSearchKeyOf(rows, rows.RecordCount() - 1);
}

void frmItemLookup::readNextPage()
{
    if (!m_moreRows)
        return;
    reraiseOnError(kSource + QStringLiteral("SearchData"), [&](Proc &) {
        Hourglass busy;
        const Recordset rows = searchItems(conn(), m_search);
        notePage(rows);
        grdItemList->AddRecords(rows);
    });
}

void frmItemLookup::SetColWidth(const QString &name, int width)
{
    for (int c = 0; c < grdItemList->Cols(); ++c) {
        if (grdItemList->TextMatrix(0, c).compare(name, Qt::CaseInsensitive) == 0) {
            grdItemList->setColWidth(c, width);
            return;
        }
    }
}

void frmItemLookup::cmdOptions_Click(int index)
{
    if (index == 1) {
        if (!cmdOptions[1]->isEnabled() || grdItemList->Rows() <= grdItemList->FixedRows())
            return;
        const int row = grdItemList->Row();
        handOver().LookupResult = grdItemList->TextMatrix(row, 0);
        for (int c = 0; c < grdItemList->Cols(); ++c)
            if (grdItemList->TextMatrix(0, c) == QLatin1String("KitCode"))
                KitCode = grdItemList->TextMatrix(row, c);
        accept();
        return;
    }
    reject();
}

void frmItemLookup::cmdSearch_Click()
{
    if (SearchData(txtSearch->text()))
        grdItemList->view()->setFocus();
    else
        txtSearch->setFocus();
}

void frmItemLookup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        Form_Load();
    // The first enabled control in tab order.
    if (grdItemList->isEnabled())
        grdItemList->view()->setFocus();
    else
        cmdOptions[0]->setFocus();
}

void frmItemLookup::unload()
{
    // The filters are the last caller's: the next one lists every supplier's items, kits or not,
    // unless it asks again.
    isKit = false;
    strSupplierID.clear();
}

void frmItemLookup::done(int result)
{
    unload();
    QDialog::done(result);
}

void frmItemLookup::closeEvent(QCloseEvent *event)
{
    // A caller that took an exact match closes the dialog unseen, which no button ends.
    unload();
    QDialog::closeEvent(event);
}

bool frmItemLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSearch->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmItemLookup::grdItemList_KeyDown(int &KeyCode, int)
{
    runEvent(kSource + QStringLiteral("grdItemList_KeyDown"),
             [&](Proc &) { lookupGridKeyDown(KeyCode, txtSearch, cmdOptions[1]); });
}
