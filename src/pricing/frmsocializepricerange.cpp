/*
 * Shows the cost price ranges on one tab and the mark-up rates of the selected range on the other,
 * and writes edited rates back. Changing tabs drives the loading: entering the rates tab reads the
 * rates of the selected row, and returning to the list reloads the ranges. PriceTableKind has to
 * be set before Form_Load, because it decides which ranges are read and written and how the window
 * words itself. The version read with the rates is kept in m_loadedVersion and handed to the save,
 * which returns its successor.
 */
#include "pricing/frmsocializepricerange.h"

#include "platform/forms/entrykeys.h"

#include "core/committedwork.h"
#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/ctlgrid.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "pricing/frmbuildpricerange.h"
#include "pricing/pricetables.h"
#include "pricing/socializedpricing.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Joined with a handler's name to identify the event to runEvent; a renamed handler needs its
// string changed by hand.
const QString source = QStringLiteral("prjStockroom.frmSocializePriceRange.");

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression without a cast.
template <class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

frmSocializePriceRange::frmSocializePriceRange(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *menu = new QMenuBar(this);
    mnuBuildPriceRanges = menu->addAction(QStringLiteral("Build Price Ranges"));
    mnuBuildPriceRanges->setObjectName(QStringLiteral("mnuBuildPriceRanges"));

    tabPrice = named(new QTabWidget(this), QStringLiteral("tabPrice"));
    auto *listPage = new QWidget;
    auto *ratesPage = new QWidget;
    tabPrice->addTab(listPage, QStringLiteral("Price Ranges"));
    tabPrice->addTab(ratesPage, QStringLiteral("Room Rates"));

    grdListing = named(new FlexGrid(listPage), QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    // The price ID sits in column 0, so that column has to be an ordinary cell and not a fixed
    // one.
    grdListing->setFixedCols(0);
    grdListing->setMinimumSize(420, 300);
    (new QVBoxLayout(listPage))->addWidget(grdListing);

    txtPriceID = named(new QLineEdit(ratesPage), QStringLiteral("txtPriceID"));
    txtMin = named(new QLineEdit(ratesPage), QStringLiteral("txtMin"));
    txtMax = named(new QLineEdit(ratesPage), QStringLiteral("txtMax"));
    // The boxes repeat the chosen row of the list. cmdSave_Click takes the ID of the range to
    // write from txtPriceID, so typing there would redirect the save.
    for (QLineEdit *box : {txtPriceID, txtMin, txtMax})
        box->setReadOnly(true);
    grdRoomRates = named(new ctlGrid(ratesPage), QStringLiteral("grdRoomRates"));
    grdRoomRates->setMinimumSize(420, 220);
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), ratesPage), QStringLiteral("cmdSave"));
    cmdCancel =
        named(new QPushButton(QStringLiteral("C&ancel"), ratesPage), QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a box could
    // then press one of them.
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Price ID:"), ratesPage));
    boxes->addWidget(txtPriceID);
    boxes->addWidget(new QLabel(QStringLiteral("MIN:"), ratesPage));
    boxes->addWidget(txtMin);
    boxes->addWidget(new QLabel(QStringLiteral("MAX:"), ratesPage));
    boxes->addWidget(txtMax);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *rates = new QVBoxLayout(ratesPage);
    rates->addLayout(boxes);
    rates->addWidget(grdRoomRates, 1);
    rates->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(tabPrice);

    // The signal carries just the new index, so m_tab remembers the tab that was left. It is
    // updated before tabPrice_Click because that handler may switch back itself: with no usable
    // row, going from 0 to 1 calls tabPrice_Click(0), which returns to tab 0 and so runs
    // tabPrice_Click(1) inside the first call. Connecting after the pages were added keeps their
    // insertion from counting as a change.
    connect(tabPrice, &QTabWidget::currentChanged, this, [this](int index) {
        const int left = m_tab;
        m_tab = index;
        if (left != index)
            tabPrice_Click(left);
    });
    connect(grdListing, &FlexGrid::DblClick, this, &frmSocializePriceRange::grdListing_DblClick);
    connect(cmdSave, &QPushButton::clicked, this, &frmSocializePriceRange::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSocializePriceRange::cmdCancel_Click);
    connect(mnuBuildPriceRanges, &QAction::triggered, this,
            &frmSocializePriceRange::mnuBuildPriceRanges_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtMin", "txtMax"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtPriceID"});
}

void frmSocializePriceRange::ShowDialog(int paramItemType)
{
    // The kind comes first, since Form_Load uses it for the ranges and for the title.
    PriceTableKind = paramItemType;
    Form_Load();
    ModalRunner::exec(*this);
}

QString frmSocializePriceRange::kindName() const
{
    // The same test as in the rest of the window: 2 is CSR and any other value counts as pharmacy.
    return PriceTableKind == 2 ? QStringLiteral("CSR") : QStringLiteral("Pharmacy");
}

void frmSocializePriceRange::Form_Load()
{
    runEvent(source + QStringLiteral("Form_Load"), [&](Proc &) {
        // The window may still stand on the rates tab from an earlier showing. showList does
        // nothing when the list is already in front, so the ranges are loaded explicitly as well.
        showList();
        loadRange();
        setWindowTitle(QStringLiteral("Price Table - ") + kindName());
    });
}

void frmSocializePriceRange::showList()
{
    if (tabPrice->currentIndex() == 0)
        return;
    tabPrice->setCurrentIndex(0);
}

void frmSocializePriceRange::loadRange()
{
    frmBuildPriceRange::showRanges(*grdListing, PriceTableKind);
    // Three columns, in the order in which tabPrice_Click reads them: ID in 0, lower bound in 1,
    // upper bound in 2.
    grdListing->setFormatString(
        QStringLiteral("<PriceID  |<Min Range        |<Max Range         "));
}

void frmSocializePriceRange::tabPrice_Click(int previousTab)
{
    runEvent(source + QStringLiteral("tabPrice_Click"), [&](Proc &) {
        // Coming back from the rates reloads the ranges. Rates typed but not saved are lost,
        // because the next visit rebuilds their grid.
        if (previousTab == 1) {
            loadRange();
            return;
        }
        // Row 0 holds the headings, and an empty list can leave a row without an ID. Neither names
        // a range, so the user is put back on the list.
        const int r = grdListing->Row();
        if (r < 1 || r >= grdListing->Rows() || grdListing->TextMatrix(r, 0).isEmpty()) {
            showList();
            return;
        }
        // The grid is emptied first because LoadRates writes from row 1 down without clearing what
        // a longer range left behind.
        InitGrdRoomRates();
        LoadRates(qint64(Val(grdListing->TextMatrix(r, 0))));
        txtPriceID->setText(grdListing->TextMatrix(r, 0));
        txtMin->setText(grdListing->TextMatrix(r, 1));
        txtMax->setText(grdListing->TextMatrix(r, 2));
    });
}

void frmSocializePriceRange::grdListing_DblClick()
{
    // The same test as in tabPrice_Click, made here so that a double-click on an unusable row does
    // not change tabs at all.
    const int r = grdListing->Row();
    if (r < 1 || r >= grdListing->Rows() || grdListing->TextMatrix(r, 0).isEmpty())
        return;
    // Changing the tab is enough: currentChanged leads to tabPrice_Click, which loads the rates.
    tabPrice->setCurrentIndex(1);
}

void frmSocializePriceRange::InitGrdRoomRates()
{
    ctlGrid &g = *grdRoomRates;
    g.setCols(5);
    g.setRows(2);
    // LoadRates and cmdSave_Click address these columns by number: class ID in 1, name in 2, the
    // rates in 3 and 4. Column 0 has no width, and the two rates are the columns left open for
    // typing.
    const struct {
        const char *heading;
        int width;
        bool locked;
    } columns[] = {{"", 0, true},
                   {"ID", 1000, true},
                   {"Room Class", 2500, true},
                   {"Rate", 1000, false},
                   {"Rate 2", 1000, false}};
    for (int c = 0; c < 5; ++c) {
        g.SetText(0, c, QLatin1String(columns[c].heading));
        g.SetColWidth(c, columns[c].width);
        g.SetColumnLock(c, columns[c].locked);
        g.SetColumnFilter(c, columns[c].locked ? 0 : 3);
    }
    // Cutting the grid to two rows and removing row 1 clears the previous range's rates.
    g.RemoveRow(1);
}

void frmSocializePriceRange::LoadRates(qint64 priceId)
{
    ctlGrid &g = *grdRoomRates;
    // The version is read before the rates. A change made between the two reads then pairs newer
    // rates with an older version, not older rates with a newer version that would hide the
    // change.
    m_loadedVersion = priceRangeVersion(session().connection(), PriceTableKind, priceId);
    Recordset rs = priceRangeRates(session().connection(), PriceTableKind, priceId);
    int n = 1;
    for (; !rs.isEOF(); rs.MoveNext(), ++n) {
        if (n >= g.Rows() - 1)
            g.setRows(g.Rows() + 1);
        g.SetText(n, 1, rs.text(QStringLiteral("RoomClassID")));
        g.SetText(n, 2, rs.text(QStringLiteral("RoomClass")));
        // The rates keep their stored values beside the texts the cells show.
        for (const auto &[c, name] : {std::pair{3, "Rate"}, std::pair{4, "Rate2"}}) {
            // A null rate leaves its cell empty, which cmdSave_Click passes on as 0.
            if (rs.isNull(QLatin1String(name)))
                continue;
            const double rate = rs.number(QLatin1String(name));
            // The text goes in first, because the next line reads it back to tie the stored number
            // to it.
            g.SetText(n, c, FlexGrid::valueText(rate));
            CellValue::set(*g.grdGrid, n, c, rate, g.GetText(n, c));
        }
    }
}

void frmSocializePriceRange::cmdSave_Click()
{
    runEvent(source + QStringLiteral("cmdSave_Click"), [&](Proc &) {
        ctlGrid &g = *grdRoomRates;
        // All rows are gathered before anything is written, so one bad cell stops the save with
        // the stored rates untouched.
        QList<RangeRate> rates;
        for (int r = 1; r < g.Rows(); ++r) {
            if (g.GetText(r, 1).isEmpty())
                continue;
            RangeRate rate{g.GetText(r, 1)};
            for (int c : {3, 4}) {
                // An empty cell is a rate of 0; text that is no number is refused.
                const QString text = g.GetText(r, c).trimmed();
                const std::optional<double> number = CellValue::numberIn(*g.grdGrid, r, c);
                if (!text.isEmpty() && !number) {
                    Msg::information(QStringLiteral("Invalid rate (") + text +
                                     QStringLiteral(") for ") + g.GetText(r, 2) +
                                     QStringLiteral("."));
                    return;
                }
                (c == 3 ? rate.rate : rate.rate2) = number.value_or(0);
            }
            rates << rate;
        }
        // Keeping the returned version lets a later save from this window build on this one.
        m_loadedVersion =
            saveRangeRates(session().connection(), PriceTableKind, qint64(Val(txtPriceID->text())),
                           rates, session().employeeCode(), m_loadedVersion);
        // Answering No counts as done, since the rates themselves are already saved.
        bool done = !Msg::yesNo(QStringLiteral("Update prices on all ") + kindName() +
                                QStringLiteral(" Pricing locations?"));
        if (!done)
            committedwork::runAfter(
                session().connection(), QStringLiteral("prices"),
                [&] {
                    // When the update returns false or fails, done stays false and the closing
                    // message is left out.
                    done = socializedPricing::updateOffWindow(session().connection(), 4,
                                                              PriceTableKind, this);
                },
                [&](const QString &why) {
                    Msg::information(
                        QStringLiteral("The rates were saved, but the prices on the ") +
                        kindName() +
                        QStringLiteral(" Pricing locations were not updated; nothing "
                                       "of that was saved. ") +
                        why + QStringLiteral(" Choose SAVE again to do it."));
                });
        if (done)
            Msg::information(QStringLiteral("DONE."));
        showList();
        loadRange();
    });
}

void frmSocializePriceRange::cmdCancel_Click()
{
    runEvent(source + QStringLiteral("cmdCancel_Click"), [&](Proc &) {
        showList();
        loadRange();
    });
}

void frmSocializePriceRange::mnuBuildPriceRanges_Click()
{
    runEvent(source + QStringLiteral("mnuBuildPriceRanges_Click"), [&](Proc &) {
        // The cast gives null when the registry holds no window of this type; the dialog is then
        // skipped. The ranges are reloaded either way, as they may have been edited there.
        if (auto *w = qobject_cast<frmBuildPriceRange *>(
                WindowRegistry::instance(QStringLiteral("frmBuildPriceRange"))))
            w->ShowDialog(PriceTableKind);
        showList();
        loadRange();
    });
}
