/*
 * Shows purchase orders in a list and runs the commands that create, edit, print, post, delete and
 * close them. The constructor only builds and wires the controls; the first showEvent runs
 * Form_Load, which reads the switches and rights and then fills the list. LoadHeader does every
 * fill: a view number chosen from the check boxes and search text goes to listPOHeader, and addRow
 * turns each record into a row. Commands pass through cmdOptions_Click, find their order through
 * GetGridValue on the selected row, and ask for a new list by setting the shared NeedsRefresh
 * flag. The listed status may be stale, so edit, post, delete and close also depend on what the
 * database answers.
 */
#include "poregister/frmpoheader.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "poregister/procedures.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Prefix of the procedure names given to runEvent and reraiseOnError.
const QString kForm = QStringLiteral("prjStockroom.frmPOHeader.");
constexpr int kCols = 13;

// Layout sizes are kept in twips, 15 to a pixel at 96 dpi. The division drops the remainder: 4410
// gives 294, and 8592 gives 572, not 573.
int px(int twips)
{
    return twips / 15;
}

// How one order status looks in the list: the stored letter, a word for it, and the colour of its
// swatch.
struct StatusLook {
    const char *letter;
    const char *word;
    QColor colour;
};

// These colours repeat those given to addLegend in the constructor, so a change here needs the
// same change there or the legend no longer explains the list.
const StatusLook kStatuses[] = {
    {"U", "unprocessed", QColor(0, 255, 0)}, {"P", "processed", QColor(255, 0, 0)},
    {"X", "pending", QColor(255, 255, 255)}, {"B", "backorder", QColor(0, 255, 255)},
    {"C", "cancelled", QColor(255, 255, 0)}, {"K", "closed", QColor(0, 0, 0)},
};

// The rectangle is 13 wide on a 14 pixel pixmap because a one pixel pen draws from 0 to 13
// inclusive; 14 would push the right and bottom edges outside. The grey edge keeps the white
// swatch visible on a white background.
QPixmap swatch(const QColor &colour)
{
    QPixmap pm(14, 14);
    pm.fill(colour);
    QPainter p(&pm);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 13, 13);
    return pm;
}

QLabel *legendSwatch(const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(swatch(colour));
    return l;
}

// Exact, case-sensitive match on the letter. The result points into the static table, so nobody
// frees it, and it is null for an empty or unlisted status; callers must test it.
const StatusLook *lookOf(const QString &letter)
{
    for (const StatusLook &s : kStatuses)
        if (letter == QLatin1String(s.letter))
            return &s;
    return nullptr;
}

} // namespace

// No database access happens here: switches, rights and rows wait for Form_Load, so the states set
// below are only starting values.
frmPOHeader::frmPOHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPOHeader"));
    setWindowTitle(QStringLiteral("Purchase Order"));

    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    auto *ol = new QVBoxLayout(options);
    // The position of a caption is the command number that cmdOptions_Click switches on and that
    // the enabling code uses, for example 4 for delete. Reordering this array would reassign the
    // commands; the order on screen is set separately below.
    const char *captions[] = {"&NEW",    "&EDIT",    "&PRINT", "&POST",
                              "&DELETE", "&REFRESH", "E&XIT",  "&CLOSE PO"};
    for (int i = 0; i < 8; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), options);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setMinimumSize(63, 51);
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    // "&CLOSE PO" and the hidden "&POST" share one place; "E&XIT" comes last.
    for (int i : {0, 1, 2, 4, 5, 7, 3, 6})
        ol->addWidget(cmdOptions[i]);
    ol->addStretch();
    cmdOptions[3]->setVisible(false);
    // Close PO stays hidden until Form_Load finds its switch on, and disabled until a row with
    // status B is selected.
    cmdOptions[7]->setVisible(false);
    cmdOptions[7]->setEnabled(false);

    auto *list = new QGroupBox(QStringLiteral("Purchase Order List"), this);
    cboSearch = new QComboBox(list);
    cboSearch->setObjectName(QStringLiteral("cboSearch"));
    txtSearchPO = new QLineEdit(list);
    txtSearchPO->setObjectName(QStringLiteral("txtSearchPO"));
    const QString tip = QStringLiteral("Search via PO Number, Item ID, or Item Name");
    cboSearch->setToolTip(tip);
    txtSearchPO->setToolTip(tip);
    framePOLevel = new QGroupBox(QStringLiteral("PO Level"), list);
    auto *levels = new QHBoxLayout(framePOLevel);
    // The empty first name keeps array index and level number equal: box 1 is PO and LoadHeader
    // sends "1" for it. The loop starts at 1, so slot 0 gets no box.
    const char *levelNames[] = {"", "PO", "JO", "APR", "Consignment"};
    for (int i = 1; i <= 4; ++i) {
        chkPOLevel[i] = new QCheckBox(QLatin1String(levelNames[i]), framePOLevel);
        chkPOLevel[i]->setChecked(true);
        levels->addWidget(chkPOLevel[i]);
        connect(chkPOLevel[i], &QCheckBox::clicked, this, [this] {
            runEvent(kForm + QStringLiteral("chkPOLevel_Click"), [this](Proc &p) {
                p.line(100);
                LoadHeader(viewFromSearch());
            });
        });
    }
    framePOLevel->setVisible(false);
    cmdPrintMultiple = new QPushButton(QStringLiteral("Enable Multiple PO Printing"), list);
    cmdPrintMultiple->setObjectName(QStringLiteral("cmdPrintMultiple"));
    // Column numbers are used as fixed keys throughout: 1 is the record number, 4 the PO number,
    // 10 the status. Hidden columns still hold text that GetGridValue reads, so moving a column
    // means changing addRow and the readers together.
    grdPOList = new QTreeWidget(list);
    grdPOList->setObjectName(QStringLiteral("grdPOList"));
    grdPOList->setRootIsDecorated(false);
    grdPOList->setColumnCount(kCols);
    grdPOList->setUniformRowHeights(true);
    grdPOList->setHeaderLabels(
        {QStringLiteral("!"), QStringLiteral("Rec. #"), QStringLiteral("Purchasing Dept."),
         QStringLiteral("Supplier"), QStringLiteral("P.O. #"), QStringLiteral("Trans. Date"),
         QStringLiteral("Total Cost"), QStringLiteral("SupplierID"), QStringLiteral("R.I.V #"),
         QStringLiteral("Remarks"), QStringLiteral("Status"), QStringLiteral("LocationID"),
         QStringLiteral("EP")});
    grdPOList->headerItem()->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    grdPOList->header()->setSectionsClickable(true);
    grdPOList->header()->setStretchLastSection(false);
    // Widths in twips, where 0 hides the column. They hold only until a row is added, since addRow
    // applies its own set.
    const int firstWidths[kCols] = {1058, 0, 4410, 4410, 3528, 3528, 1940, 0, 0, 8819, 0, 0, 882};
    for (int c = 0; c < kCols; ++c) {
        grdPOList->setColumnWidth(c, px(firstWidths[c]));
        grdPOList->setColumnHidden(c, firstWidths[c] == 0);
    }
    // One empty entry per column, because grdPOList_ColumnClick assigns by index and a list does
    // not grow on such an assignment.
    m_sortIcons = QStringList(kCols);
    auto *search = new QHBoxLayout;
    search->addWidget(cboSearch);
    search->addWidget(txtSearchPO, 1);
    search->addWidget(framePOLevel);
    search->addWidget(cmdPrintMultiple);
    auto *ll = new QVBoxLayout(list);
    ll->addLayout(search);
    ll->addWidget(grdPOList, 1);

    auto *legend = new QGroupBox(QStringLiteral("Legend"), this);
    auto *lg = new QGridLayout(legend);
    // Each legend entry takes two grid columns, swatch then text, so col 1 lands in grid columns 2
    // and 3. The last two arguments hand back the labels that Form_Load must show or hide; null
    // means the entry is permanent.
    auto addLegend = [&](int row, int col, const QColor &colour, const QString &text,
                         QLabel **shape, QLabel **label) {
        QLabel *s = legendSwatch(colour, legend);
        auto *l = new QLabel(text, legend);
        lg->addWidget(s, row, col * 2);
        lg->addWidget(l, row, col * 2 + 1);
        if (shape)
            *shape = s;
        if (label)
            *label = l;
    };
    addLegend(0, 0, QColor(0, 255, 0), QStringLiteral("Unprocessed "), nullptr, nullptr);
    addLegend(1, 0, QColor(255, 0, 0), QStringLiteral("Complete"), nullptr, nullptr);
    addLegend(2, 0, QColor(0, 255, 255), QStringLiteral("With Back Order"), nullptr, nullptr);
    addLegend(0, 1, QColor(255, 255, 255), QStringLiteral("With Unposted RR"), nullptr, nullptr);
    addLegend(1, 1, QColor(0, 0, 0), QStringLiteral("Closed Purchase Order"), &ShapeKill,
              &LabelKill);
    addLegend(2, 1, QColor(255, 255, 0), QStringLiteral("Cancelled Purchase Order"), &shpCancel,
              &lblCancel);

    auto *view = new QGroupBox(QStringLiteral("View "), this);
    auto *vl = new QHBoxLayout(view);
    chkClear = new QCheckBox(QStringLiteral("Hide Complete/Back Orders"), view);
    chkRePO = new QCheckBox(QStringLiteral("FOR RE-PO"), view);
    chkShort = new QCheckBox(QStringLiteral("Print &Short"), view);
    vl->addWidget(chkClear);
    vl->addWidget(chkRePO);
    vl->addWidget(chkShort);
    vl->addStretch();
    txtidentifier = new QLineEdit(this);
    txtidentifier->setObjectName(QStringLiteral("txtidentifier"));
    txtidentifier->setVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(options);
    top->addWidget(list, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(legend);
    bottom->addWidget(view, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(px(12792), px(8592));

    // Shared by both view boxes. The search text is cleared first because LoadHeader puts it in
    // the filter whatever the view, and an old search would otherwise go along with the new view.
    auto viewBox = [this] {
        runEvent(kForm + QStringLiteral("chkClear_Click"), [this](Proc &p) {
            p.line(100);
            txtSearchPO->clear();
            LoadHeader(viewFromBoxes());
        });
    };
    // The clicked signal answers the user only, so Form_Load can tick chkClear in code without
    // causing an extra load. The toggled signal would fire there too.
    connect(chkClear, &QCheckBox::clicked, this, viewBox);
    connect(chkRePO, &QCheckBox::clicked, this, viewBox);
    connect(txtSearchPO, &QLineEdit::returnPressed, this, [this] {
        runEvent(kForm + QStringLiteral("txtSearchPO_KeyDown"), [this](Proc &p) {
            p.line(100);
            LoadHeader(viewFromSearch());
        });
    });
    // A selection change covers the arrow keys as well as the mouse, and also the loss of a
    // selection; the handler then sees an empty status.
    connect(grdPOList, &QTreeWidget::itemSelectionChanged, this, &frmPOHeader::grdPOList_ItemClick);
    connect(grdPOList, &QTreeWidget::itemDoubleClicked, this, [this] { editFromList(); });
    connect(grdPOList->header(), &QHeaderView::sectionClicked, this,
            &frmPOHeader::grdPOList_ColumnClick);
    connect(cmdPrintMultiple, &QPushButton::clicked, this, &frmPOHeader::cmdPrintMultiple_Click);
    // Lets eventFilter see Enter and focus changes on the list before the tree handles them.
    grdPOList->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearchPO", "txtidentifier"});
}

// Qt sends a show event each time the window reappears. The flag is set before Form_Load runs, so
// a second show event, even one arriving during the load, does not load again.
void frmPOHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmPOHeader::closeEvent(QCloseEvent *event)
{
    runEvent(kForm + QStringLiteral("Form_Unload"), [](Proc &p) {
        p.line(100);
        SaveUserLog(QStringLiteral("Close Purchase Order "));
    });
    QWidget::closeEvent(event);
}

// Returning true for Enter stops the key from reaching the tree as well. The focus event is only
// observed and goes on to normal handling.
bool frmPOHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdPOList) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                editFromList();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // LoadHeader sets Delete from the user's right alone, so entering the list narrows it
            // again to the selected row: any status but U, or no selection, disables it. Without
            // the right, a U row leaves the button as it was.
            runEvent(kForm + QStringLiteral("grdPOList_GotFocus"), [this](Proc &p) {
                p.line(100);
                const QString status = GetGridValue(10);
                if (status != QLatin1String("U"))
                    cmdOptions[4]->setEnabled(false);
                else if (rights().isPODelete)
                    cmdOptions[4]->setEnabled(true);
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The switches must be loaded first, since most of the visibility choices below read them. The
// list is loaded last, because LoadHeader reads the search box and the level boxes and sets the
// command buttons.
void frmPOHeader::Form_Load()
{
    Connection &conn = session().connection();
    auto &sw = hospital().InvSwitches;
    sw.load(conn);
    SaveUserLog(QStringLiteral("Open Purchase Order "));
    cboSearch->clear();
    // The number stored with each entry is the SearchType that LoadHeader passes on, 0 for PO
    // number and 1 for supplier.
    cboSearch->addItem(QStringLiteral("Search by PO #"), 0);
    if (sw.EnableSearchSupplierInPO())
        cboSearch->addItem(QStringLiteral("Search by Supplier"), 1);
    cboSearch->setCurrentIndex(0);
    cmdOptions[7]->setVisible(false);
    LabelKill->setVisible(false);
    ShapeKill->setVisible(false);
    if (sw.EnableClosePO()) {
        cmdOptions[7]->setVisible(true);
        LabelKill->setVisible(true);
        ShapeKill->setVisible(true);
    }
    chkShort->setVisible(hospital().ClientName != QLatin1String("QZKWJ"));
    chkClear->setChecked(true);
    cmdOptions[4]->setEnabled(rights().isPODelete);
    shpCancel->setVisible(sw.CanCancelPO());
    lblCancel->setVisible(sw.CanCancelPO());
    // Only under IsPOAllRights does the create right govern New; otherwise the button keeps its
    // enabled state.
    if (hospital().IsPOAllRights)
        cmdOptions[0]->setEnabled(rights().isPOCreate);
    cmdPrintMultiple->setVisible(sw.Switch57());
    // With the level boxes in use, FOR RE-PO is hidden and stays unticked, so view 3 is not
    // reached from here.
    if (sw.IsGovernment() && !sw.Switch237()) {
        framePOLevel->setVisible(true);
        chkRePO->setVisible(false);
        chkShort->setVisible(false);
    }
    // Fills the MDI area, but only when the window really sits in a frame there; otherwise the
    // size set by the constructor stays.
    if (QMdiArea *area = WindowRegistry::mdiArea())
        if (QMdiSubWindow *frame = WindowRegistry::childFrame(this)) {
            frame->move(0, 0);
            frame->resize(area->viewport()->size());
        }
    // View 7 is what viewFromBoxes gives for the starting state, chkClear ticked and chkRePO not.
    LoadHeader(7);
}

// FOR RE-PO wins over the hide box: both ticked, or FOR RE-PO alone, gives 3. The hide box alone
// gives 7, and neither gives 1.
int frmPOHeader::viewFromBoxes() const
{
    if (!chkRePO->isChecked() && chkClear->isChecked())
        return 7;
    if (chkRePO->isChecked())
        return 3;
    return 1;
}

// The hide box picks the pair and the text picks within it: ticked gives 6 with text and 7
// without, unticked gives 5 with text and 1 without. The empty-text results match those of
// viewFromBoxes.
int frmPOHeader::viewFromSearch() const
{
    const bool search = !txtSearchPO->text().isEmpty();
    if (chkClear->isChecked())
        return search ? 6 : 7;
    return search ? 5 : 1;
}

// Replaces the whole list, so the selection and any ticks for multiple printing are lost. The view
// selects the query, while the filter is filled from the controls for every view.
void frmPOHeader::LoadHeader(int view)
{
    reraiseOnError(kForm + QStringLiteral("LoadHeader"), [&](Proc &p) {
        p.line(100);
        Hourglass busy;
        POListFilter f;
        f.EmployeeID = session().employeeCode();
        f.PONumber = txtSearchPO->text().left(kPOSearchSize);
        // A ticked level sends its own number as text and an unticked one an empty string. The
        // boxes start ticked, so all four levels are sent while their frame is hidden.
        f.isPO = chkPOLevel[1]->isChecked() ? QStringLiteral("1") : QString();
        f.isJO = chkPOLevel[2]->isChecked() ? QStringLiteral("2") : QString();
        f.isAPR = chkPOLevel[3]->isChecked() ? QStringLiteral("3") : QString();
        f.isCons = chkPOLevel[4]->isChecked() ? QStringLiteral("4") : QString();
        // Index 0 and the index -1 of an empty combo both give 0; only a later entry uses its
        // stored number.
        f.SearchType = cboSearch->currentIndex() > 0 ? cboSearch->currentData().toInt() : 0;
        p.line(110);
        const Recordset rs = listPOHeader(session().connection(), view, f);
        const bool any = rs.RecordCount() > 0;
        // Under IsPOAllRights an empty result leaves Edit as it was, and a filled one sets it from
        // the edit right. Otherwise Edit depends only on there being rows. The list's Enter and
        // double-click shortcuts follow this button too.
        if (hospital().IsPOAllRights) {
            if (any)
                cmdOptions[1]->setEnabled(rights().isPOEdit);
        } else {
            cmdOptions[1]->setEnabled(any);
        }
        cmdOptions[2]->setEnabled(any);
        cmdOptions[3]->setEnabled(any);
        if (any)
            cmdOptions[4]->setEnabled(rights().isPODelete);
        p.line(120);
        // With sorting on, the tree could move rows while they are being added. They go in as the
        // query returned them and are sorted once at the end.
        grdPOList->setSortingEnabled(false);
        grdPOList->clear();
        if (any) {
            Recordset row = rs;
            for (row.MoveFirst(); !row.isEOF(); row.MoveNext())
                addRow(row);
        }
        // New rows arrive in query order, so the column and direction of the last header click are
        // applied again. Before the first click m_sorting is false and the query order stands.
        if (m_sorting)
            grdPOList->sortItems(grdPOList->sortColumn(),
                                 m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

// Giving the tree as parent appends the item and makes the tree its owner, so clear() in
// LoadHeader deletes it. The column numbers must match the header labels set in the constructor.
void frmPOHeader::addRow(const Recordset &rs)
{
    auto *item = new QTreeWidgetItem(grdPOList);
    auto text = [&rs](const char *field) { return rs.text(QLatin1String(field)); };
    item->setText(1, text("RecordNumber"));
    item->setText(2, text("Location"));
    item->setText(3, text("SupplierName"));
    item->setText(4, text("P.O. #"));
    // Cells are compared as text when sorted, and year-first with padded digits makes text order
    // equal date order. An invalid date leaves the cell blank.
    const QDateTime date = rs.dateTime(QStringLiteral("Trans. Date"));
    item->setText(5,
                  date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString());
    // A null cost stays blank, so it can be told from a real zero.
    if (!rs.isNull(QStringLiteral("Total Cost")))
        item->setText(6, Regional::number(Round(rs.number(QStringLiteral("Total Cost")), 2)));
    item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(7, text("SupplierID"));
    item->setText(8, text("R.I.V #"));
    item->setText(9, text("Remarks").left(500));
    const QString status = text("OrderStatus");
    item->setText(10, status);
    item->setText(11, text("LocationID"));
    if (rs.hasField(QStringLiteral("isEP")) && rs.number(QStringLiteral("isEP")) != 0)
        item->setText(12, QStringLiteral("EP"));
    // Rows loaded while multiple printing is on need a box of their own; they start unticked.
    if (m_checkBoxes)
        item->setCheckState(0, Qt::Unchecked);
    // A status outside the table, such as the R that editCommand tests for, gets no swatch and no
    // word, but its letter is still in column 10.
    if (const StatusLook *look = lookOf(status)) {
        item->setIcon(0, QIcon(swatch(look->colour)));
        item->setData(0, Qt::UserRole, QLatin1String(look->word));
    }
    // These replace the constructor's widths and hidden columns, and are set again for each row
    // with the same result. Column 8 goes from hidden to 1500 twips, or 100 pixels, while column
    // 12 becomes hidden. A column the user resized returns to this width at the next load that has
    // rows.
    const int widths[kCols] = {300, 0, 5500, 5000, 1500, 2000, 1500, 0, 1500, 8000, 500, 0, 0};
    for (int c = 0; c < kCols; ++c) {
        grdPOList->setColumnHidden(c, widths[c] == 0);
        grdPOList->setColumnWidth(c, px(widths[c]));
    }
}

// Returns empty text when nothing is selected, which callers use as their test for no order. The
// tree keeps its default single selection, so the first selected item is the only one.
QString frmPOHeader::GetGridValue(int subItem) const
{
    const QList<QTreeWidgetItem *> selected = grdPOList->selectedItems();
    QTreeWidgetItem *item = selected.isEmpty() ? nullptr : selected.first();
    if (!item)
        return {};
    return item->text(subItem);
}

// Keeps Delete and Close PO in step with the selected row. Delete needs status U and the right;
// Close PO needs status B and is touched only when its switch is on.
void frmPOHeader::grdPOList_ItemClick()
{
    runEvent(kForm + QStringLiteral("grdPOList_ItemClick"), [this](Proc &p) {
        p.line(100);
        const QString status = GetGridValue(10);
        if (status != QLatin1String("U"))
            cmdOptions[4]->setEnabled(false);
        else if (rights().isPODelete)
            cmdOptions[4]->setEnabled(true);
        if (hospital().InvSwitches.EnableClosePO())
            cmdOptions[7]->setEnabled(status == QLatin1String("B"));
    });
}

void frmPOHeader::grdPOList_ColumnClick(int column)
{
    runEvent(kForm + QStringLiteral("grdPOList_ColumnClick"), [this, column](Proc &p) {
        p.line(100);
        // Total Cost is stored as text, and text order would put 1000 before 200, so clicks on
        // this column do nothing.
        if (column == 6)
            return;
        m_sorting = true;
        // One direction serves all columns and flips on each accepted click. From the starting
        // value false, a first click sorts descending, and a click on another column then sorts
        // ascending.
        m_descending = !m_descending;
        m_sortIcons[column] = m_descending ? QStringLiteral("desc") : QStringLiteral("asc");
        grdPOList->headerItem()->setIcon(
            column,
            style()->standardIcon(m_descending ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
        grdPOList->sortItems(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
}

// Gives "desc" or "asc" as last set for the column, and empty text for one never sorted or out of
// range.
QString frmPOHeader::sortIcon(int column) const
{
    return m_sortIcons.value(column);
}

void frmPOHeader::cmdPrintMultiple_Click()
{
    runEvent(kForm + QStringLiteral("cmdPrintMultiple_Click"), [this](Proc &p) {
        p.line(100);
        m_checkBoxes = !m_checkBoxes;
        cmdPrintMultiple->setText(
            (m_checkBoxes ? QStringLiteral("Disable") : QStringLiteral("Enable")) +
            QStringLiteral(" Multiple PO Printing"));
        for (int i = 0; i < grdPOList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = grdPOList->topLevelItem(i);
            // Setting a check state is what makes the box appear. Removing it takes an empty value
            // in the role, since Qt::Unchecked would leave an empty box on the row.
            if (m_checkBoxes)
                item->setCheckState(0, Qt::Unchecked);
            else
                item->setData(0, Qt::CheckStateRole, QVariant());
        }
        grdPOList->viewport()->update();
    });
}

// The handlers receive a reference to the shared flag, not a local copy, so a form opened by a
// command can also request a reload through handOver(). It is reset first, or a request left from
// earlier would reload the list after any command.
void frmPOHeader::cmdOptions_Click(int index)
{
    runEvent(kForm + QStringLiteral("cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        bool &reload = handOver().NeedsRefresh;
        reload = false;
        switch (index) {
        case 0:
            NewPO(reload);
            break;
        case 1:
            editCommand(reload);
            break;
        case 2:
            if (m_checkBoxes)
                PrintMultiplePO();
            else
                PrintPO();
            break;
        case 3:
            PostPO(reload);
            break;
        case 4:
            DeletePO(reload);
            break;
        case 5:
            reload = true;
            break;
        case 6:
            // Exit returns at once and skips the reload test, as there is no use in filling a list
            // that is closing.
            close();
            return;
        case 7:
            KillPO(reload);
            break;
        }
        p.line(110);
        if (handOver().NeedsRefresh) {
            // After a command the hide box alone selects view 2, where the box handler and
            // Form_Load use 7. FOR RE-PO still wins with 3, and neither gives 1. The search text
            // does not affect the choice here.
            if (chkClear->isChecked() && !chkRePO->isChecked())
                LoadHeader(2);
            else if (chkRePO->isChecked())
                LoadHeader(3);
            else
                LoadHeader(1);
        }
    });
}

// Common answer when a command finds the order missing or no longer in the expected state. It only
// sets the flag; the reload itself happens in cmdOptions_Click after the handler returns.
void frmPOHeader::changedElsewhere(bool &reload)
{
    Msg::information(QStringLiteral("This purchase order was changed on another workstation. "
                                    "Refreshing List..."));
    reload = true;
}

// The list's shortcuts to Edit; the edit right decides as it does for the button.
void frmPOHeader::editFromList()
{
    // cmdOptions_Click does not look at the button's state, so without this test a double-click
    // would get past a disabled Edit.
    if (cmdOptions[1]->isEnabled())
        cmdOptions_Click(1);
}

void frmPOHeader::editCommand(bool &reload)
{
    const QString listed = GetGridValue(10);
    if (GetGridValue(1).isEmpty())
        return;
    // The list may be old: the test is made on the status as stored now.
    const QString status = currentPOStatus(session().connection(), qint64(Val(GetGridValue(1))),
                                           listed == QLatin1String("R"));
    // No stored status means the order could not be found as listed, so there is nothing to edit.
    if (status.isEmpty()) {
        changedElsewhere(reload);
        return;
    }
    if (status == QLatin1String("P")) {
        Msg::information(QStringLiteral("Purchase Orders with Complete status cannot be edited. "));
    } else if (status == QLatin1String("B")) {
        Msg::information(QStringLiteral("Purchase Orders with Backorder cannot be edited. "));
    } else if (status == QLatin1String("X")) {
        Msg::information(QStringLiteral("Editing the Purchase Order is not allowed because the RR "
                                        "for this PO has not yet been posted."));
    } else {
        // Any status not refused above, U among them, opens the entry form with the stored status
        // rather than the listed one. EditPO decides about the reload itself, hence the return
        // before the comparison below.
        EditPO(reload, status);
        return;
    }
    // A refused edit can still reveal an old list: listed U but stored P shows the Complete
    // message and then reloads, so the row gets its true status.
    if (status != listed)
        reload = true;
}

// The entry form is called by name through Qt's meta-object system, so a renamed method or changed
// argument types would compile here and fail only at run time. The list is reloaded whether or not
// anything was saved.
void frmPOHeader::NewPO(bool &reload)
{
    SaveUserLog(QStringLiteral("Click New PO"));
    txtidentifier->setText(QStringLiteral("N"));
    QObject *entry = WindowRegistry::instance(QStringLiteral("frmPODetails"));
    bool saved = false;
    QMetaObject::invokeMethod(entry, "ShowNewDialog", Q_RETURN_ARG(bool, saved));
    reload = true;
}

// Unlike NewPO, this reloads only when the form reports a save. If the call cannot be made, saved
// stays false and the list is left alone. The Q_ARG types must match those of ShowEditDialog:
// double, QString, bool.
void frmPOHeader::EditPO(bool &reload, const QString &status)
{
    SaveUserLog(QStringLiteral("Click Edit PO. PO# : ") + GetGridValue(4));
    txtidentifier->setText(QStringLiteral("E"));
    QObject *entry = WindowRegistry::instance(QStringLiteral("frmPODetails"));
    bool saved = false;
    QMetaObject::invokeMethod(entry, "ShowEditDialog", Q_RETURN_ARG(bool, saved),
                              Q_ARG(double, Val(GetGridValue(1))), Q_ARG(QString, status),
                              Q_ARG(bool, chkRePO->isChecked()));
    if (saved)
        reload = true;
}

void frmPOHeader::PrintPO()
{
    Hourglass busy;
    SaveUserLog(QStringLiteral("Click Print PO. PO# : ") + GetGridValue(4));
    PrintPOForm(Val(GetGridValue(1)), chkShort->isChecked(), GetGridValue(3), GetGridValue(4),
                false);
}

// Goes by the ticks and ignores the selection, printing from the top of the list in its current
// order. With no row ticked nothing is printed. The ticks stay set afterwards.
void frmPOHeader::PrintMultiplePO()
{
    Hourglass busy;
    const bool shortForm = chkShort->isChecked();
    for (int i = 0; i < grdPOList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = grdPOList->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        SaveUserLog(QStringLiteral("Print PO. PO# : ") + item->text(4));
        PrintPOForm(Val(item->text(1)), shortForm, item->text(3), item->text(4), false);
    }
}

void frmPOHeader::KillPO(bool &reload)
{
    // The listed status is a first filter; closePO gives the final answer, and any outcome but
    // Done is reported as a change made elsewhere.
    if (GetGridValue(10) != QLatin1String("B"))
        return;
    const QString number = GetGridValue(4);
    if (!Msg::yesNo(QStringLiteral("Are you sure you want to close this PO?")))
        return;
    // Logged before the attempt, so a close that then fails is in the log too. DeletePO and PostPO
    // log only after success.
    SaveUserLog(QStringLiteral("Click Close PO.  PO# : ") + number);
    const double record = Val(GetGridValue(1));
    if (closePO(session().connection(), qint64(record), session().employeeCode()) !=
        POCommandOutcome::Done) {
        changedElsewhere(reload);
        return;
    }
    // The form is offered only once the order is closed, and declining it does not undo the close.
    if (Msg::yesNo(QStringLiteral("Do you want to print the Closed PO Form?"))) {
        OpenMainReport(GetReportPath(QStringLiteral("rptKillPO.rpt")), {record});
        ShowReportViewer(false, QString(), false);
    }
    reload = true;
}

void frmPOHeader::DeletePO(bool &reload)
{
    const QString record = GetGridValue(1).trimmed();
    if (record.isEmpty())
        return;
    if (!Msg::yesNo(QStringLiteral("Are you sure you want to delete this record?")))
        return;
    const QString refusal = QStringLiteral("P.O. can not be cancelled because it has been "
                                           "processed.");
    // Set before the checks so that each path after the confirmation reloads, refusals included,
    // since a refusal may mean the list is old. Answering no has already returned without a
    // reload.
    reload = true;
    if (GetGridValue(10) != QLatin1String("U")) {
        Msg::information(refusal, QStringLiteral("MESSAGE"));
        return;
    }
    switch (deletePO(session().connection(), qint64(Val(record)))) {
    case POCommandOutcome::Done:
        // The row is still in the list at this point because the reload comes later, so its PO
        // number can be read for the log.
        SaveUserLog(QStringLiteral("Deleted PO.  PO# : ") + GetGridValue(4));
        break;
    case POCommandOutcome::Missing:
        changedElsewhere(reload);
        break;
    // Outcomes other than Done and Missing get the same refusal as a listed status that is not U.
    default:
        Msg::information(refusal, QStringLiteral("MESSAGE"));
        break;
    }
}

void frmPOHeader::PostPO(bool &reload)
{
    const QString number = GetGridValue(4);
    if (number.isEmpty()) {
        Msg::information(QStringLiteral("Can't post blank PO#."));
        return;
    }
    const qint64 record = qint64(Val(GetGridValue(1)));
    Connection &conn = session().connection();
    // Tested before the question so the user is not asked to confirm a posting that is already
    // done. postPO can still answer AlreadyPosted, because another workstation may post while the
    // question is open.
    if (isPOPosted(conn, record)) {
        Msg::information(QStringLiteral("PO already posted."));
        return;
    }
    if (!Msg::yesNo(QStringLiteral("Please make sure that all information in this transaction is "
                                   "correct before posting. You can no longer edit this "
                                   "transaction after it has been posted. Proceed ?"),
                    QString(), MsgIcon::Exclamation))
        return;
    POCommandOutcome out;
    {
        // The inner block destroys the Hourglass before any of the messages below appear.
        Hourglass busy;
        out = postPO(conn, record);
    }
    if (out == POCommandOutcome::AlreadyPosted) {
        Msg::information(QStringLiteral("PO already posted."));
        return;
    }
    if (out == POCommandOutcome::Missing) {
        changedElsewhere(reload);
        return;
    }
    SaveUserLog(QStringLiteral("Posted PO. PO# : ") + number);
    reload = true;
}

// The arguments go by position, so their order must match the procedure's parameters. One returned
// row is enough for true.
bool frmPOHeader::ThereIsRequest()
{
    Command cmd(session().connection(), QStringLiteral("sp_Inv_ListofWithdrawalRequest"));
    cmd.setPositional({QString(), session().employeeCode()});
    return cmd.Execute().RecordCount() > 0;
}

int frmPOHeader::getPOLevel(const QString &recordNumber)
{
    // The leading :: selects the free function; without it the name would find this member, which
    // takes one argument, and the call would not compile.
    return ::getPOLevel(session().connection(), qint64(Val(recordNumber)));
}
