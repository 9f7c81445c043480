/*
 * Edits the mark-up percentages of the room classes in a grid, with one text box that is laid over
 * the cell being typed in. Form_Load fills the grid and remembers each class's rate texts and
 * version; cmdSave_Click compares the cells with that record and sends just the classes that
 * differ. After a save the window reloads itself, then offers to recompute selling prices as a
 * separate step that can fail without undoing the saved rates. Enter moves a value from the box
 * into its cell, and until then the grid and the save know nothing of it.
 */
#include "pricing/frmsocializeroomrates.h"

#include "core/clientprofile.h"
#include "core/committedwork.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "pricing/pricetables.h"
#include "pricing/socializedpricing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString source = QStringLiteral("prjStockroom.frmSocializeRoomRates.");

} // namespace

frmSocializeRoomRates::frmSocializeRoomRates(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Build File (Room Rates)"));
    grdRoomRates = new FlexGrid(this);
    grdRoomRates->setObjectName(QStringLiteral("grdRoomRates"));
    grdRoomRates->setMinimumSize(560, 320);
    // A child of the grid, so that the rectangle from cellRect can serve directly as its geometry.
    txtEntry = new QLineEdit(grdRoomRates);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    // A number box in the workstation's form; Enter stays the grid's.
    EntryKeys::install(txtEntry);
    EntryKeys::setEnterPassThrough(txtEntry);
    EntryKeys::setNumeric(txtEntry);
    txtEntry->hide();
    // Qt runs the filter installed last first, so this dialog sees a key before any filter put on
    // the box earlier.
    txtEntry->installEventFilter(this);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter belongs to the entry box; an auto-default button could otherwise answer it.
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdRoomRates, 1);
    layout->addLayout(buttons);

    connect(grdRoomRates, &FlexGrid::Click, this, &frmSocializeRoomRates::grdRoomRates_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSocializeRoomRates::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSocializeRoomRates::cmdCancel_Click);
}

void frmSocializeRoomRates::showEvent(QShowEvent *event)
{
    // Loads on the first showing. Later showings of the same window keep the grid as it stands,
    // and cmdSave_Click reloads by calling Form_Load itself.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmSocializeRoomRates::Form_Load()
{
    runEvent(source + QStringLiteral("Form_Load"), [&](Proc &) {
        // Read once per load and kept in m_hmo, so that the columns, the editing and the save
        // agree on whether there is an HMO rate.
        m_hmo = hospital().InvSwitches.enableSocializePricingHMORates();
        grdRoomRates->Clear();
        grdRoomRates->setCols(2);
        grdRoomRates->setRows(2);
        // Versions are read before the rates, so a change arriving in between leaves an old
        // version beside the new rate and not the reverse.
        const QHash<QString, qint64> versions = roomClassVersions(session().connection());
        grdRoomRates->setDataSource(roomClassRates(session().connection(), m_hmo));
        grdRoomRates->setFormatString(
            QStringLiteral("     |<RoomID  |< Room Class                                          "
                           "             |<Rate       ") +
            (m_hmo ? QStringLiteral("|<HMO Rate ") : QString()));
        // The record is rebuilt from the cells' texts, not from the query, so that a later
        // comparison sets like against like. IDs are trimmed to match the lookup in cmdSave_Click,
        // and a class without a known version gets -1.
        m_loadedRates.clear();
        for (int r = 1; r < grdRoomRates->Rows(); ++r) {
            const QString id = grdRoomRates->TextMatrix(r, 1).trimmed();
            if (!id.isEmpty())
                m_loadedRates.insert(id, {grdRoomRates->TextMatrix(r, 3),
                                          m_hmo ? grdRoomRates->TextMatrix(r, 4) : QString(),
                                          versions.value(id, -1)});
        }
    });
}

void frmSocializeRoomRates::placeEntry()
{
    // Works on the grid's current row and column, so callers move those first. Selecting the text
    // lets typing replace the old value.
    BoxValue::showCell(txtEntry, *grdRoomRates, grdRoomRates->Row(), grdRoomRates->Col());
    QRect cell = grdRoomRates->cellRect(grdRoomRates->Row(), grdRoomRates->Col());
    cell.setHeight(cell.height() - 2);
    txtEntry->setGeometry(cell);
    txtEntry->show();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

void frmSocializeRoomRates::grdRoomRates_Click()
{
    const int col = grdRoomRates->Col();
    const int row = grdRoomRates->Row();
    // Just the rate columns open the box: 3, and 4 when HMO rates are on. The heading row and rows
    // without a room class are left alone.
    if ((col == 3 || (m_hmo && col == 4)) && row >= 1 &&
        !grdRoomRates->TextMatrix(row, 1).isEmpty())
        placeEntry();
}

void frmSocializeRoomRates::txtEntry_Enter()
{
    const int row = grdRoomRates->Row();
    // A row without a room class has nowhere to store a rate, so the typed text is discarded.
    if (grdRoomRates->TextMatrix(row, 1).isEmpty()) {
        txtEntry->hide();
        return;
    }
    BoxValue::takeIntoCell(txtEntry, *grdRoomRates, row, grdRoomRates->Col());
    // With 4 rows in the grid the data rows are 1 to 3; Enter on row 3 finds 3 + 1 >= 4 and closes
    // the box after storing the value.
    if (row + 1 >= grdRoomRates->Rows()) {
        txtEntry->hide();
        return;
    }
    // The column stays as it is, so repeated Enter runs down one kind of rate.
    grdRoomRates->setRow(row + 1);
    placeEntry();
}

bool frmSocializeRoomRates::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEntry) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Return and the keypad's Enter are separate keys in Qt. Returning true ends the event
            // here, so neither the box nor the dialog acts on it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                txtEntry_Enter();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A value not confirmed by Enter is dropped.
            txtEntry->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSocializeRoomRates::cmdSave_Click()
{
    runEvent(source + QStringLiteral("cmdSave_Click"), [&](Proc &) {
        FlexGrid &g = *grdRoomRates;
        // Without a first room class there is nothing to save, and the window stays open.
        if (g.Rows() < 2 || g.TextMatrix(1, 1).isEmpty())
            return;
        // One question covers all zero rates in column 3: the loop stops at the first one
        // accepted, and a No leaves before anything is stored.
        for (int r = 1; r < g.Rows(); ++r)
            if (CellValue::number(g, r, 3) == 0) {
                if (!Msg::yesNo(QStringLiteral("Some Room Rates are set to zero. Proceed?")))
                    return;
                break;
            }
        QList<RoomClassMarkup> rates;
        for (int r = 1; r < g.Rows(); ++r) {
            const QString rate = g.TextMatrix(r, 3);
            const QString hmoRate = m_hmo ? g.TextMatrix(r, 4) : QString();
            const RoomClassMarkup typed{g.TextMatrix(r, 1), CellValue::numberIn(g, r, 3),
                                        m_hmo ? CellValue::numberIn(g, r, 4) : std::nullopt,
                                        std::nullopt};
            // A class that was not loaded is sent without a version. For a loaded one the texts
            // decide: if 20 was loaded and the cell now reads 25, the row is sent with its loaded
            // version, while an untouched 20 is left out. With HMO rates off both HMO texts are
            // empty, so they cannot mark a row as changed.
            const auto loaded = m_loadedRates.constFind(typed.roomClassId.trimmed());
            if (loaded == m_loadedRates.cend()) {
                rates << typed;
            } else if (loaded->rate != rate || loaded->hmoRate != hmoRate) {
                rates << typed;
                rates.last().loadedVersion = loaded->version;
            }
        }
        saveRoomClassRates(session().connection(), rates, m_hmo, session().employeeCode());
        // The window holds the rates as stored now, so that SAVE again, after the update below
        // was cancelled or failed, is not refused as another workstation's change.
        Form_Load();
        const QString question =
            ClientProfile::current().roomRatesAskForPharmacyLocations()
                ? QStringLiteral("Do you want to Update Selling Prices from all Pharma Priced "
                                 "locations?")
                : QStringLiteral("Do you want to Update Selling Prices from all locations?");
        if (Msg::yesNo(question)) {
            // Starts false, so an update that stops early is not taken for a finished one.
            bool updated = false;
            const bool ran = committedwork::runAfter(
                session().connection(), QStringLiteral("prices"),
                [&] {
                    updated =
                        socializedPricing::updateOffWindow(session().connection(), 5, 0, this);
                },
                [](const QString &why) {
                    Msg::information(QStringLiteral("The room rates were saved, but the selling "
                                                    "prices were not updated; nothing of that "
                                                    "was saved. ") +
                                     why + QStringLiteral(" Choose SAVE again to do it."));
                });
            // Both must hold before the window reports success and closes. Otherwise it stays
            // open, and since Form_Load has renewed the record, another SAVE collects no changed
            // rates and asks about the selling prices again.
            if (!ran || !updated)
                return;
        }
        Msg::information(QStringLiteral("DONE."));
        close();
    });
}

void frmSocializeRoomRates::cmdCancel_Click()
{
    // Closes without a question; values in the grid that were not saved are not written.
    close();
}
