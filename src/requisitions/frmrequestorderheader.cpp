/*
 * Lists one month's request orders and runs the buttons that act on the selected one. The first
 * showing sets today's date and loads the list; from then on a date change, Enter in the search
 * box or a button reloads it through LoadRequestOrders. The colour of a row is only a picture of
 * the stored state at loading time. cmdOptions_Click therefore takes just the order number from
 * the grid and asks the database again whether the order is posted. Form_Resize holds the window
 * to a width fixed for the client.
 */
#include "requisitions/frmrequestorderheader.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "requisitions/requestorders.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmRequestOrderHeader.");
// The headings cover columns 0 to 4; column 5, the posted flag, has none and is hidden after
// loading.
const QString kFormat = QStringLiteral(
    "     |<RO #            |<Source Location                                                 "
    "|<Requesting Location                                            |<Total Amount");
// Green is the middle byte, so the value reads the same in red-green-blue and blue-green-red order
// and matches the legend's QColor(0, 255, 0).
constexpr qint64 kGreen = 0xFF00;
constexpr qint64 kWhite = 0xFFFFFF;
constexpr int kPostedCol = 5;

QLabel *swatch(QWidget *parent, const QColor &c)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(16, 16);
    label->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(c.name()));
    return label;
}
} // namespace

// No data is read here: the first showEvent loads the list, and the reload slot does nothing until
// then.
frmRequestOrderHeader::frmRequestOrderHeader(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestOrderHeader"));
    setWindowTitle(QStringLiteral("Request Order"));
    fraList = new QGroupBox(QStringLiteral("List of Request Orders"), this);
    dpDate = new DateBox(fraList);
    dpDate->setObjectName(QStringLiteral("dpDate"));
    // Only month and year are shown, but the whole date is what goes to the query.
    dpDate->setCustomFormat(QStringLiteral("MM/yyyy"));
    txtSearchRIV = new QLineEdit(fraList);
    txtSearchRIV->setObjectName(QStringLiteral("txtSearchRIV"));
    flexMSHHeader = new FlexGrid(fraList);
    flexMSHHeader->setObjectName(QStringLiteral("flexMSHHeader"));
    flexMSHHeader->setSelectionMode(FlexGrid::flexSelectionByRow);
    flexMSHHeader->setMinimumHeight(320);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Date:"), fraList));
    top->addWidget(dpDate);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Search RO # :"), fraList));
    top->addWidget(txtSearchRIV, 1);
    // The legend sits under the list: the options column beside it is narrow.
    auto *fraLegend = new QGroupBox(QStringLiteral("Color Legend"), fraList);
    auto *legend = new QHBoxLayout(fraLegend);
    legend->addWidget(swatch(fraLegend, QColor(0, 255, 0)));
    legend->addWidget(new QLabel(QStringLiteral("Posted"), fraLegend));
    legend->addSpacing(12);
    legend->addWidget(swatch(fraLegend, Qt::white));
    legend->addWidget(new QLabel(QStringLiteral("Not Posted"), fraLegend));
    legend->addStretch();
    auto *listLayout = new QVBoxLayout(fraList);
    listLayout->setContentsMargins(4, 4, 4, 4);
    listLayout->addLayout(top);
    listLayout->addWidget(flexMSHHeader, 1);
    listLayout->addWidget(fraLegend);

    fraOptions = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QVBoxLayout(fraOptions);
    optionsLayout->setContentsMargins(3, 3, 3, 3);
    // Display order differs from index order: Post is 3 yet stands fifth. The index is what
    // cmdOptions_Click switches on, so a pair may move here but its number must stay.
    const std::array<std::pair<int, const char *>, 6> order{
        {{1, "&Edit"}, {2, "&Print"}, {4, "&Delete"}, {5, "&Refresh"}, {3, "&Post"}, {6, "E&xit"}}};
    for (const auto &[index, caption] : order) {
        auto *b = new QPushButton(QLatin1String(caption), fraOptions);
        b->setObjectName(QStringLiteral("cmdOptions_%1").arg(index));
        // A QDialog presses an auto-default button on Enter, which would clash with Enter in the
        // search box.
        b->setAutoDefault(false);
        // The options column is narrow: the list frame takes the window's designed width.
        b->setMinimumWidth(0);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        cmdOptions[index] = b;
        optionsLayout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, index] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, index](Proc &) { cmdOptions_Click(index); });
        });
    }
    optionsLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(fraList, 1);
    layout->addWidget(fraOptions);
    // Called only now because it reads the margins and spacing of the finished layout.
    Form_Resize();

    auto reload = [this] {
        if (m_loaded)
            runEvent(kSource + QStringLiteral("LoadRequestOrders"),
                     [this](Proc &) { LoadRequestOrders(); });
    };
    connect(dpDate, &DateBox::Change, this, reload);
    connect(txtSearchRIV, &QLineEdit::returnPressed, this, reload);
    // The list's shortcuts to Edit act only where the button itself would.
    auto edit = [this] {
        if (!cmdOptions[1]->isEnabled())
            return;
        runEvent(kSource + QStringLiteral("flexMSHHeader_DblClick"),
                 [this](Proc &) { cmdOptions_Click(1); });
    };
    connect(flexMSHHeader, &FlexGrid::DblClick, this, edit);
    connect(flexMSHHeader, &FlexGrid::KeyPress, this, [edit](int &KeyAscii) {
        if (KeyAscii == KeyCodes::Return)
            edit();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearchRIV"});
}

void frmRequestOrderHeader::Form_Resize()
{
    // The user may change the height only: every resize keeps the designed widths.
    const bool wide = hospital().ClientName == QLatin1String("XRTV") ||
                      hospital().ClientName == QLatin1String("RWJXT");
    constexpr int t = FlexGrid::TwipsPerPixel;
    setFixedWidth((wide ? 15700 : 11700) / t);
    fraList->setFixedWidth((wide ? 14305 : 10305) / t);
    const QMargins m = layout()->contentsMargins();
    // The options frame gets what is left. With side margins of 4 and a spacing of 4, that is the
    // width difference less 12 pixels.
    fraOptions->setFixedWidth(width() - fraList->width() - m.left() - m.right() -
                              layout()->spacing());
    flexMSHHeader->setFixedWidth((wide ? 14185 : 10185) / t);
}

void frmRequestOrderHeader::showEvent(QShowEvent *event)
{
    Form_Resize();
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) {
        const QSignalBlocker block(dpDate);
        dpDate->setValue(QDate::currentDate());
        SaveUserLog(QStringLiteral("Open request order"));
        // Set before the load: if the query fails, the date, search and Refresh can still try
        // again, and the opening is not logged twice.
        m_loaded = true;
        LoadRequestOrders();
    });
}

void frmRequestOrderHeader::closeEvent(QCloseEvent *event)
{
    // A window whose opening never completed logs no closing.
    if (m_loaded)
        SaveUserLog(QStringLiteral("Close request order"));
    QDialog::closeEvent(event);
}

void frmRequestOrderHeader::LoadRequestOrders()
{
    QString search = txtSearchRIV->text().trimmed();
    // The query runs before the grid is touched, so a failure leaves the old list on show with
    // redrawing still on.
    const Recordset rows = listRequestOrders(session().connection(), dpDate->Value(), search);
    FlexGrid &g = *flexMSHHeader;
    g.setRedraw(false);
    g.Clear();
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRows(1);
    g.setCols(6);
    if (rows.RecordCount() > 0)
        g.setDataSource(rows);
    g.setFormatString(kFormat);
    g.setColWidth(kPostedCol, 0);
    for (int r = 1; r < g.Rows(); ++r) {
        g.setRow(r);
        g.setCol(0);
        // Colours go to the current cell, so the loop moves it to column 0 of the row while
        // reading the flag from the hidden column.
        g.setCellBackColor(g.TextMatrix(r, kPostedCol) == QLatin1String("1") ? kGreen : kWhite);
    }
    // The loop left the last row current. After a reload the buttons act on the first order until
    // another row is chosen.
    if (g.Rows() > 1) {
        g.setRow(1);
        g.setCol(1);
    }
    g.setRedraw(true);
}

// Gives an empty string when no data row is current; row 0 is the heading.
QString frmRequestOrderHeader::currentNumber() const
{
    const int row = flexMSHHeader->Row();
    if (row < 1 || row >= flexMSHHeader->Rows())
        return {};
    return flexMSHHeader->TextMatrix(row, 1);
}

// Indexes 1 to 4 need a selected order and do nothing without one; Refresh and Exit work on an
// empty list too.
void frmRequestOrderHeader::cmdOptions_Click(int Index)
{
    Connection &conn = session().connection();
    const QString number = currentNumber();
    if (Index >= 1 && Index <= 4 && number.isEmpty())
        return;
    switch (Index) {
    case 1: {
        QWidget *details = WindowRegistry::instance(QStringLiteral("frmRequestOrderDetails"));
        // Read now and not from the row's colour, since another workstation may have posted the
        // order since the list was loaded.
        WindowRegistry::setProperty(details, "isPosted", isRequestOrderPosted(conn, number));
        WindowRegistry::setProperty(details, "DocumentNumber", number);
        WindowRegistry::execModal(details);
        LoadRequestOrders();
        break;
    }
    case 2:
        PrintRequestOrder(number);
        break;
    case 3:
        // The stored state decides the direction: a posted order is offered for unposting, any
        // other for posting, each under its own right. Lacking the right to post, the user gets no
        // message, only the refreshed list.
        if (isRequestOrderPosted(conn, number)) {
            if (!rights().isROUnPost)
                Msg::plain(QStringLiteral("Request order already posted. Refreshing list..."));
            else if (Msg::yesNo(QStringLiteral("Do you want to Unpost Request Order?")))
                setRequestOrderPosted(conn, number, false);
        } else if (rights().isROPost && Msg::yesNo(QStringLiteral(
                                            "Are you sure you want to post this request order?"))) {
            setRequestOrderPosted(conn, number, true);
        }
        LoadRequestOrders();
        break;
    case 4:
        if (isRequestOrderPosted(conn, number)) {
            ShowMessage(QStringLiteral("Deletion is not allowed because RO is already posted."));
            return;
        }
        if (!Msg::yesNo(QStringLiteral("Are you sure you want to delete request order?")))
            return;
        // The posted state can change while the question is open, so the result of the deletion is
        // tested as well as the check above.
        if (deleteRequestOrder(conn, number, session().employeeCode()) == ROChange::Posted)
            ShowMessage(QStringLiteral("Deletion is not allowed because RO is already posted."));
        // The deleted order leaves the list at once.
        LoadRequestOrders();
        break;
    case 5:
        LoadRequestOrders();
        break;
    default:
        close();
        break;
    }
}
