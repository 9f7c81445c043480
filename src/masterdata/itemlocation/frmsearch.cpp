/*
 * Lets the user find one active cabinet line and pick it. Each change of the search text, Enter or
 * the Search button reads the matching lines again through RefreshData, which fills the grid and
 * notes in m_found whether there were rows. Selecting, by button or double click, copies the
 * chosen row's code and name into members and accepts the dialog; Cancel rejects it and copies
 * nothing.
 */
#include "masterdata/itemlocation/frmsearch.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "masterdata/itemlocation/itemlocationqueries.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ItemLocation::activeCabinetLines;

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmSearch.");
}

frmSearch::frmSearch(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Search Cabinet Line"));
    QFont f(QStringLiteral("Segoe UI"), 9);
    setFont(f);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(QStringLiteral("Search"), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    // In a QDialog, Enter in a text box also presses an auto-default button. With that off on all
    // three buttons, Enter in the search box only searches and cannot pick a line or close the
    // dialog.
    cmdSearch->setAutoDefault(false);
    top->addWidget(txtSearch, 1);
    top->addWidget(cmdSearch);
    v->addLayout(top);
    auto *frame = new QGroupBox(QStringLiteral("Details"), this);
    auto *fv = new QVBoxLayout(frame);
    grdListing = new FlexGrid(frame);
    grdListing->setObjectName(QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    fv->addWidget(grdListing);
    v->addWidget(frame, 1);
    auto *bottom = new QHBoxLayout;
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton *b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    bottom->addStretch();
    bottom->addWidget(cmdSelect);
    bottom->addWidget(cmdClose);
    v->addLayout(bottom);
    resize(400, 380);

    // One handler for the three search triggers; the name passed in only tells runEvent which
    // event ran, such as prjStockroom.frmSearch.txtSearch_Change. Outer blanks are cut, so " ab "
    // searches for "ab".
    const auto search = [this](const char *name) {
        runEvent(kSource + QLatin1String(name),
                 [&](Proc &) { RefreshData(txtSearch->text().trimmed()); });
    };
    connect(txtSearch, &QLineEdit::textChanged, this, [search] { search("txtSearch_Change"); });
    connect(txtSearch, &QLineEdit::returnPressed, this, [search] { search("txtSearch_KeyPress"); });
    connect(cmdSearch, &QPushButton::clicked, this, [search] { search("cmdSearch_Click"); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdSelect_Click"), [&](Proc &) { cmdSelect_Click(); });
    });
    connect(grdListing, &FlexGrid::DblClick, this, [this] {
        runEvent(kSource + QStringLiteral("grdListing_DblClick"),
                 [&](Proc &) { cmdSelect_Click(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// Reads the list at each showing rather than in the constructor, so a dialog shown again gets
// fresh rows.
void frmSearch::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kSource + QStringLiteral("Form_Load"), [&](Proc &) { RefreshData(); });
}

void frmSearch::RefreshData(const QString &text)
{
    Hourglass busy;
    const Recordset rows = activeCabinetLines(session().connection(), text);
    // Must be set before either way out below, as cmdSelect_Click relies on it to know that the
    // grid holds real rows.
    m_found = !rows.isEOF();
    grdListing->setEnabled(m_found);
    if (!m_found) {
        grdListing->setRows(1);
        grdListing->setCols(2);
        grdListing->Clear();
        return;
    }
    grdListing->setRedraw(false);
    grdListing->setFixedCols(1);
    grdListing->setDataSource(rows);
    grdListing->setFormatString(QStringLiteral("<|Code |<Cabinet Line Name "));
    // Column 0 is the fixed one and is hidden by its zero width; code and name sit in columns 1
    // and 2, where cmdSelect_Click reads them.
    grdListing->setColWidth(0, 0);
    grdListing->setColWidth(1, 600);
    grdListing->setColWidth(2, 4000);
    grdListing->setRedraw(true);
}

void frmSearch::cmdSelect_Click()
{
    if (m_found) {
        // Row 0 holds the headings, so a current row of 0 becomes 1, the first line found; row 3
        // stays 3.
        const int row = std::max(1, grdListing->Row());
        m_cabLineId = grdListing->TextMatrix(row, 1);
        m_cabinetLineName = grdListing->TextMatrix(row, 2);
    }
    // Reached without rows too: the dialog is then accepted with the code and name members left as
    // they were.
    accept();
}
