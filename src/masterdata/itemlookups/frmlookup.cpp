#include "masterdata/itemlookups/frmlookup.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/session.h"
#include "masterdata/itemlookups/lookupqueries.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/searchbox.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmLookup.");

} // namespace

frmLookup::frmLookup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLookup"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Search"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdSearch->setAutoDefault(false);
    grdLookup = new FlexGrid(this);
    grdLookup->setObjectName(QStringLiteral("grdLookup"));
    grdLookup->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdLookup->setFixedCols(0);
    grdLookup->setMinimumSize(600, 260);
    cmdOptions[0] = new QPushButton(QStringLiteral("&CANCEL"), this);
    cmdOptions[1] = new QPushButton(QStringLiteral("SE&LECT"), this);
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // Enter searches in the search box and selects in the grid, whatever button is first.
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, i](Proc &) { cmdOptions_Click(i); });
        });
    }

    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearch, 1);
    search->addWidget(cmdSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOptions[1]);
    buttons->addWidget(cmdOptions[0]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grdLookup, 1);
    layout->addLayout(buttons);
    setTabOrder(txtSearch, cmdSearch);
    setTabOrder(cmdSearch, grdLookup->view());
    setTabOrder(grdLookup->view(), cmdOptions[1]);
    setTabOrder(cmdOptions[1], cmdOptions[0]);

    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdSearch_Click"),
                 [this](Proc &) { cmdSearch_Click(); });
    });
    typeInCapitals(txtSearch);
    txtSearch->installEventFilter(this);
    connect(grdLookup, &FlexGrid::DblClick, this, [this] { cmdOptions[1]->click(); });
    connect(grdLookup, &FlexGrid::KeyDown, this, &frmLookup::grdLookup_KeyDown);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

void frmLookup::Form_Load()
{
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) {
        // Whatever a previous opening chose is not this caller's answer.
        blnExactMatch = false;
        handOver().LookupResult = QString();
        setWindowTitle(codeLookupCaption(m_lookupType));
        txtSearch->setText(SearchString);
        SearchData(SearchString);
        m_loaded = true;
    });
}

bool frmLookup::SearchData(const QString &text)
{
    bool found = false;
    runEvent(kSource + QStringLiteral("SearchData"), [&](Proc &) {
        const Recordset rows = codeLookupRows(session().connection(), m_lookupType, text);
        found = !rows.isEOF();
        grdLookup->setDataSource(rows);
        if (found && rows.RecordCount() == 1) {
            blnExactMatch = true;
            SearchString = rows.text(QStringLiteral("Code"));
        }
        grdLookup->setEnabled(found);
        cmdOptions[1]->setEnabled(found);
        if (grdLookup->Cols() > 0) {
            grdLookup->setColWidth(0, 6000);
            // A supplier's name with its address is often longer than that.
            grdLookup->widenToContents(0);
        }
    });
    return found;
}

void frmLookup::cmdOptions_Click(int index)
{
    if (index == 1) {
        if (!cmdOptions[1]->isEnabled() || grdLookup->Rows() <= grdLookup->FixedRows())
            return;
        grdLookup->setCol(1);
        handOver().LookupResult = grdLookup->TextMatrix(grdLookup->Row(), 1);
        accept();
        return;
    }
    reject();
}

void frmLookup::cmdSearch_Click()
{
    if (SearchData(txtSearch->text()))
        grdLookup->view()->setFocus();
    else
        txtSearch->setFocus();
}

void frmLookup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        Form_Load();
    runEvent(kSource + QStringLiteral("Form_Activate"), [this](Proc &) {
        txtSearch->setFocus();
        txtSearch->selectAll();
    });
}

void frmLookup::keyPressEvent(QKeyEvent *event)
{
    // SELECT is the cancel button: Escape picks the current row, and does nothing without one.
    if (event->key() == Qt::Key_Escape) {
        if (cmdOptions[1]->isEnabled())
            cmdOptions[1]->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSearch->click();
            return true;
        }
        if (key == Qt::Key_Down) {
            runEvent(kSource + QStringLiteral("txtSearch_KeyDown"),
                     [this](Proc &) { grdLookup->view()->setFocus(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLookup::grdLookup_KeyDown(int &KeyCode, int)
{
    runEvent(kSource + QStringLiteral("grdLookup_KeyDown"),
             [&](Proc &) { lookupGridKeyDown(KeyCode, txtSearch, cmdOptions[1]); });
}
