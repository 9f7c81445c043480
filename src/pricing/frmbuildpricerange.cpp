/*
 * Lists the price ranges of one kind and lets the user add a range or move its bounds. ShowDialog
 * sets the kind, loads the list and then runs the window; New and Edit fill the boxes of the
 * second page, and Save writes them and returns to the list. The text in txtID carries the mode:
 * "NEW" means an added range, a number the range being changed. m_loadedVersion carries the
 * version from the read in Edit to the save.
 */
#include "pricing/frmbuildpricerange.h"

#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "pricing/pricetables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

frmBuildPriceRange::frmBuildPriceRange(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *fraOptions =
        named(new QGroupBox(QStringLiteral("Options"), this), QStringLiteral("fraOptions"));
    auto *options = new QVBoxLayout(fraOptions);
    const QStringList captions{QStringLiteral("&NEW"), QStringLiteral("&EDIT"),
                               QStringLiteral("&REFRESH"), QStringLiteral("&PRINT"),
                               QStringLiteral("&CLOSE")};
    for (int i = 0; i < int(cmdOptions.size()); ++i) {
        cmdOptions[i] =
            named(new QPushButton(captions[i], fraOptions), QStringLiteral("cmdOptions_%1").arg(i));
        // In a dialog, Enter in a text box would otherwise press an auto-default button.
        cmdOptions[i]->setAutoDefault(false);
        cmdOptions[i]->setMinimumHeight(32);
        options->addWidget(cmdOptions[i]);
        // i is captured by value: by reference, the handlers would read a loop variable that no
        // longer exists.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    options->addStretch();

    tabRange = named(new QTabWidget(this), QStringLiteral("tabRange"));
    auto *listPage = new QWidget;
    auto *editPage = new QWidget;
    tabRange->addTab(listPage, QStringLiteral("&List"));
    tabRange->addTab(editPage, QStringLiteral("&Edit/Add"));

    grdListing = named(new FlexGrid(listPage), QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdListing->setFixedCols(0);
    grdListing->setMinimumSize(360, 260);
    (new QVBoxLayout(listPage))->addWidget(grdListing);

    auto *fraEdit = named(new QGroupBox(editPage), QStringLiteral("fraEdit"));
    txtID = named(new QLineEdit(fraEdit), QStringLiteral("txtID"));
    txtID->setReadOnly(true);
    txtMin = named(new QLineEdit(fraEdit), QStringLiteral("txtMin"));
    txtMax = named(new QLineEdit(fraEdit), QStringLiteral("txtMax"));
    // Number boxes in the workstation's form: signs and digit grouping never reach them.
    EntryKeys::install(fraEdit);
    for (QLineEdit *box : {txtMin, txtMax})
        EntryKeys::setNumeric(box);
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), fraEdit), QStringLiteral("cmdSave"));
    cmdCancel =
        named(new QPushButton(QStringLiteral("C&ancel"), fraEdit), QStringLiteral("cmdCancel"));
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);
    auto *edit = new QGridLayout(fraEdit);
    edit->addWidget(new QLabel(QStringLiteral("Code"), fraEdit), 0, 0);
    edit->addWidget(txtID, 0, 1);
    edit->addWidget(new QLabel(QStringLiteral("Min"), fraEdit), 1, 0);
    edit->addWidget(txtMin, 1, 1);
    edit->addWidget(new QLabel(QStringLiteral("Max"), fraEdit), 2, 0);
    edit->addWidget(txtMax, 2, 1);
    edit->setRowStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    edit->addLayout(buttons, 4, 0, 1, 2);
    (new QVBoxLayout(editPage))->addWidget(fraEdit);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(fraOptions);
    layout->addWidget(tabRange, 1);

    connect(cmdSave, &QPushButton::clicked, this, &frmBuildPriceRange::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmBuildPriceRange::cmdCancel_Click);
    connect(grdListing, &FlexGrid::DblClick, this, &frmBuildPriceRange::grdListing_DblClick);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtID"});
}

void frmBuildPriceRange::ShowDialog(int paramItemType)
{
    // Set first, since Form_Load reads the kind for the title and the list.
    PriceTableKind = paramItemType;
    Form_Load();
    ModalRunner::exec(*this);
}

double frmBuildPriceRange::leadingNumber(const QString &text)
{
    // The pattern can match nothing, and the empty capture converts to 0. "12.50 each" gives 12.5,
    // while "-3" gives 0 and "1,250" gives 1, as neither a sign nor digit grouping is taken.
    static const QRegularExpression number(QStringLiteral("^[0-9]*\\.?[0-9]*"));
    return number.match(text).captured().toDouble();
}

void frmBuildPriceRange::Form_Load()
{
    setWindowTitle(QStringLiteral("Build Price Ranges - ") +
                   (PriceTableKind == 2 ? QStringLiteral("CSR") : QStringLiteral("Pharmacy")));
    tabRange->setCurrentIndex(0);
    RefreshList();
}

void frmBuildPriceRange::showRanges(FlexGrid &grid, int kind)
{
    grid.Clear();
    grid.setRows(2);
    grid.setDataSource(priceRanges(session().connection(), kind));
    // Row 0 holds the headings and column 0 the code, so only Min and Max are reformatted. A
    // stored 12.5 shows as 12.50; a cell without a number is left as it is.
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 1; c <= 2; ++c)
            if (const std::optional<double> v = CellValue::numberIn(grid, r, c))
                CellValue::set(grid, r, c, *v, Format(*v, QStringLiteral("0.00")));
}

void frmBuildPriceRange::RefreshList()
{
    showRanges(*grdListing, PriceTableKind);
}

void frmBuildPriceRange::ClearEntry()
{
    // cmdSave_Click compares with this exact text to tell a new range from an existing one.
    txtID->setText(QStringLiteral("NEW"));
    txtMin->clear();
    txtMax->clear();
}

void frmBuildPriceRange::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        tabRange->setCurrentIndex(1);
        ClearEntry();
        break;
    case 1: {
        const int r = grdListing->Row();
        // Leaves quietly when no data row is selected: row 0 is the heading, and an empty code
        // cell names no range.
        if (r < 1 || r >= grdListing->Rows() || grdListing->TextMatrix(r, 0).isEmpty())
            return;
        // The bounds as stored now, with the version their save claims.
        const std::optional<PriceRangeBounds> range =
            priceRange(session().connection(), PriceTableKind,
                       qint64(leadingNumber(grdListing->TextMatrix(r, 0))));
        // Without a stored range the list page stays in front and the boxes are untouched.
        if (!range)
            return;
        txtID->setText(grdListing->TextMatrix(r, 0));
        m_loadedVersion = range->version;
        // The bounds as the boxes' keys would type them, their values kept.
        for (const auto &[box, v] : {std::pair{txtMin, range->min}, std::pair{txtMax, range->max}})
            BoxValue::setNumber(box, v, Format(v, QStringLiteral("0.00")));
        tabRange->setCurrentIndex(1);
        break;
    }
    case 2:
        RefreshList();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

void frmBuildPriceRange::grdListing_DblClick()
{
    // A double click takes the path of the Edit button, with the same checks on the selected row.
    cmdOptions_Click(1);
}

void frmBuildPriceRange::cmdCancel_Click()
{
    tabRange->setCurrentIndex(0);
}

void frmBuildPriceRange::cmdSave_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmBuildPriceRange.cmdSave_Click"), [&](Proc &) {
        const double min = BoxValue::number(txtMin);
        const double max = BoxValue::number(txtMax);
        const bool isNew = txtID->text() == QStringLiteral("NEW");
        // A new range has no code yet and goes to the save with id 0.
        const qint64 id = isNew ? 0 : qint64(leadingNumber(txtID->text()));
        // A range upside down holds no cost at all.
        if (min > max) {
            // Equal bounds pass: 5 and 5 is accepted, 10 and 5 is not. The return only leaves the
            // lambda, with the edit page still open for a correction.
            Msg::information(QStringLiteral("Min must not be greater than Max! "));
            return;
        }
        // A refusal leaves the page and its boxes as they are; only a completed save turns back to
        // the list and rereads it.
        if (!savePriceRange(session().connection(), PriceTableKind, id, min, max,
                            m_loadedVersion)) {
            Msg::information(
                QStringLiteral("Price range already exists! Please change Min and Max value. "));
            return;
        }
        Msg::information(QStringLiteral("DONE."));
        tabRange->setCurrentIndex(0);
        RefreshList();
    });
}
