#include "reorder/frmglcode.h"

#include "core/colgeneric.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "reorder/fororderlist.h"
#include "requisitions/procedures.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace C = ForOrderCol;

namespace
{

const QString kUnticked = u"\u2610"_s;
const QString kTicked = u"\u2611"_s;

bool isFolder(const FlexGrid &g, int row)
{
    return g.TextMatrix(row, C::Parent) == u"T"_s;
}
bool isItem(const FlexGrid &g, int row)
{
    return g.TextMatrix(row, C::Parent) == u"F"_s;
}

// The number at the start of a cell's text; 0 when there is none.
double leadingNumber(const QString &text)
{
    static const QRegularExpression re(u"^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)"_s);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

QWidget *swatch(const QColor &color, const QString &text, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto *box = new QLabel(w);
    box->setFixedSize(16, 16);
    box->setAutoFillBackground(true);
    box->setStyleSheet(u"background-color: %1; border: 1px solid gray;"_s.arg(color.name()));
    h->addWidget(box);
    h->addWidget(new QLabel(text, w));
    return w;
}

} // namespace

frmGLCode::frmGLCode(bool xubwVariant, QWidget *parent) : QDialog(parent), m_xubw(xubwVariant)
{
    setObjectName(xubwVariant ? u"frmGLCode"_s : u"frmGLCode_Ver2"_s);
    setWindowTitle(u"Items For Order"_s);
    setModal(true);
    resize(1000, 640);

    auto *top = new QGroupBox(this);
    auto *tl = new QGridLayout(top);
    cboLocation = new QLineEdit(top);
    cboLocation->setReadOnly(true);
    txtSupplierCode = new QLineEdit(top);
    txtSupplierCode->setEnabled(false);
    cmdSearch2 = new QPushButton(u"..."_s, top);
    cmdSearch2->setEnabled(false);
    lblSupplierName = new QLabel(top);
    optAllSupplier[0] = new QRadioButton(u"By Supplier"_s, top);
    optAllSupplier[1] = new QRadioButton(u"All Items"_s, top);
    optAllSupplier[1]->setChecked(true);
    txtSearch = new QLineEdit(top);
    cmdSearch = new QPushButton(u"&Search"_s, top);
    tl->addWidget(new QLabel(u"Location"_s, top), 0, 0);
    tl->addWidget(cboLocation, 0, 1, 1, 3);
    tl->addWidget(optAllSupplier[0], 0, 4);
    tl->addWidget(optAllSupplier[1], 0, 5);
    tl->addWidget(new QLabel(u"Supplier"_s, top), 1, 0);
    tl->addWidget(txtSupplierCode, 1, 1);
    tl->addWidget(cmdSearch2, 1, 2);
    tl->addWidget(lblSupplierName, 1, 3, 1, 3);
    tl->addWidget(new QLabel(u"Product"_s, top), 2, 0);
    tl->addWidget(txtSearch, 2, 1, 1, 3);
    tl->addWidget(cmdSearch, 2, 4);

    flexMSH = new FlexGrid(this);
    flexMSH->setObjectName(u"flexMSH"_s);
    frmLabel = new QFrame(flexMSH);
    frmLabel->setFrameShape(QFrame::Box);
    auto *fl = new QVBoxLayout(frmLabel);
    lblLabel = new QLabel(u"Initializing List..."_s, frmLabel);
    pb = new QProgressBar(frmLabel);
    fl->addWidget(lblLabel);
    fl->addWidget(pb);
    frmLabel->setGeometry(300, 200, 360, 70);
    frmLabel->hide();
    pb->hide();

    cmdGenerate = new QPushButton(u"&Refresh List"_s, this);
    cmdFolder = new QPushButton(u"Open All Folders"_s, this);
    cmdRecompute = new QPushButton(u"Recompute AMC"_s, this);
    auto *legend = new QGroupBox(u"Item for Order"_s, this);
    auto *ll = new QHBoxLayout(legend);
    ll->addWidget(swatch(QColor(192, 192, 255), u"Item with Generic"_s, legend));
    ll->addWidget(swatch(QColor(255, 192, 192), u"Item By Brand"_s, legend));
    ll->addWidget(swatch(QColor(192, 255, 192), u"Generic"_s, legend));
    cmdOrder = new QPushButton(u"&Order Items"_s, this);
    cmdClose = new QPushButton(u"&Close"_s, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdGenerate);
    bottom->addWidget(cmdFolder);
    bottom->addWidget(cmdRecompute);
    bottom->addWidget(legend);
    if (m_xubw) {
        cmdChange = new QPushButton(u"&Change Supplier Item"_s, this);
        bottom->addWidget(cmdChange);
    }
    bottom->addStretch();
    bottom->addWidget(cmdOrder);
    bottom->addWidget(cmdClose);

    auto *main = new QVBoxLayout(this);
    main->addWidget(top);
    main->addWidget(flexMSH, 1);
    main->addLayout(bottom);

    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(cmdFolder, &QPushButton::clicked, this, [this] { cmdFolder_Click(); });
    connect(cmdRecompute, &QPushButton::clicked, this, [this] {
        blnRecompute = true;
        cmdGenerate_Click();
    });
    connect(cmdOrder, &QPushButton::clicked, this, [this] { cmdOrder_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        m_supplierId.clear();
        m_supplier.clear();
        reject();
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(flexMSH, &FlexGrid::Click, this, [this] {
        if (flexMSH->Col() == C::CheckBox || flexMSH->Col() == C::FolderIcon) {
            const int row = flexMSH->Row();
            if (flexMSH->Col() == C::FolderIcon && isFolder(*flexMSH, row)) {
                const bool open = flexMSH->TextMatrix(row, C::FolderState) == u"+"_s;
                flexMSH->setTextMatrix(row, C::FolderState, open ? u"-"_s : u"+"_s);
                flexMSH->setTextMatrix(row, C::FolderIcon, open ? u"-"_s : u"+"_s);
                const QString code = flexMSH->TextMatrix(row, C::GLCode);
                for (int r = row + 1; r < flexMSH->Rows(); ++r)
                    if (isItem(*flexMSH, r) && flexMSH->TextMatrix(r, C::GLCode) == code &&
                        flexMSH->TextMatrix(r, C::Description).startsWith(u"    "_s))
                        flexMSH->setRowHeight(r, open ? -1 : 0);
            } else {
                toggleTick(row);
            }
        }
    });
    ClearGrid();
    cmdOrder->setEnabled(false);
}

void frmGLCode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GenericItems() = colGeneric();
    cboLocation->setText(Location);
    if (!m_firstActivate)
        return;
    m_firstActivate = false;
    if (m_xubw && hospital().IsRIVSupplier)
        return;
    cmdGenerate_Click();
    if (m_xubw)
        cmdFolder_Click();
}

void frmGLCode::ClearGrid()
{
    const QString client = hospital().ClientName;
    const bool ghwz = client == u"GHWZ"_s;
    const bool wexq = client == u"WEXQ"_s;
    flexMSH->setRedraw(false);
    flexMSH->Clear();
    flexMSH->setCols(C::Count);
    flexMSH->setRows(2);
    flexMSH->setFixedCols(0);
    flexMSH->setFixedRows(1);
    for (int c = 0; c < C::Count; ++c) {
        flexMSH->setTextMatrix(0, c, QString());
        flexMSH->setColWidth(c, 0);
    }
    struct Head {
        int col;
        const char *text;
        const char *ghwz;
        int width;
    };
    const Head heads[] = {
        {C::FolderIcon, " ", " ", 300},
        {C::CheckBox, "  ", "  ", 300},
        {C::Description, "Description", "Description", 5200},
        {C::ForOrder, "For Order", "For Order", 1000},
        {C::AMC, "A.M.C.", "A.D.U", 1000},
        {C::BOH, "B.O.H.", "B.O.H", 1000},
        {C::IT, "I.T.", "R.O.P", 1000},
        {C::SSLCol, " ", "Ceiling", ghwz ? 1000 : 0},
        {C::LT, "LT", "L.T.Sales", ghwz ? 1000 : 0},
        {C::SSLMonths, "SSLMonths", "Ceiling", 15},
        {C::PRDate, "Last PR Date", "Last PR Date", 1300},
        {C::PRNo, "Last PR #", "Last PR #", 1200},
        {C::PRQty, "Last PR Qty", "Last PR Qty", 1100},
    };
    for (const Head &h : heads) {
        flexMSH->setTextMatrix(0, h.col, QString::fromLatin1(ghwz ? h.ghwz : h.text));
        flexMSH->setColWidth(h.col, h.width);
    }
    if (wexq) {
        const char *extra[] = {"StockUsed", "Interval", "Consumption", "ReOrder"};
        for (int i = 0; i < 4; ++i) {
            flexMSH->setTextMatrix(0, C::StockUsed + i, QString::fromLatin1(extra[i]));
            flexMSH->setColWidth(C::StockUsed + i, 1100);
        }
    }
}

bool frmGLCode::loadList()
{
    pb->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmLabel->show();
    frmLabel->raise();
    repaint();
    const bool ok = showErrorAndCarryOn([this] {
        Connection &conn = session().connection();
        if (blnRecompute) {
            // The figures are read from the stock card at each load; recomputing asks for
            // nothing more than a fresh read.
            blnRecompute = false;
        }
        Recordset rs;
        if (optAllSupplier[1]->isChecked() && txtSupplierCode->text().isEmpty()) {
            const auto &sw = hospital().InvSwitches;
            std::optional<qint64> record;
            if (sw.IsGovernment() && !sw.Switch237())
                record = qint64(RecordNumber);
            rs = listForOrderByGLCode(conn, LocationID, record);
        } else {
            rs = listForOrderByGLCodePerSupplier(conn, {LocationID, txtSupplierCode->text()});
        }
        ClearGrid();
        if (rs.RecordCount() == 0) {
            flexMSH->setEnabled(false);
            return;
        }
        pb->setMaximum(rs.RecordCount());
        flexMSH->setEnabled(true);
        pb->show();
        lblLabel->setText(u"Populating List..."_s);
        repaint();
        writeForOrderRows(*flexMSH, rs, {hospital().ClientName, hospital().MinimumOrAverageMode},
                          [this] { pb->setValue(pb->value() + 1); });
        for (int r = 1; r < flexMSH->Rows(); ++r)
            if (flexMSH->TextMatrix(r, C::Parent).isEmpty() == false)
                flexMSH->setTextMatrix(r, C::CheckBox, kUnticked);
        flexMSH->setRow(1);
        flexMSH->setCol(1);
    });
    // Whatever happened, the window stays usable.
    flexMSH->setRedraw(true);
    QApplication::restoreOverrideCursor();
    OpenAllFolders(false);
    pb->hide();
    frmLabel->hide();
    repaint();
    return ok;
}

void frmGLCode::FillFolderForOrder()
{
    int folder = -1;
    double total = 0;
    auto close = [&] {
        if (folder < 0)
            return;
        flexMSH->setTextMatrix(folder, C::ForOrder,
                               total > 0 ? Format(total, u"############"_s) : QString());
        flexMSH->setTextMatrix(folder, C::CheckDisabled, total > 0 ? QString() : u"*"_s);
    };
    for (int r = 1; r < flexMSH->Rows(); ++r) {
        if (isFolder(*flexMSH, r)) {
            close();
            folder = r;
            total = 0;
        } else if (isItem(*flexMSH, r)) {
            const double packs = leadingNumber(flexMSH->TextMatrix(r, C::ForOrder));
            if (packs <= 0)
                flexMSH->setTextMatrix(r, C::CheckDisabled, u"*"_s);
            if (folder >= 0 &&
                flexMSH->TextMatrix(r, C::GLCode) == flexMSH->TextMatrix(folder, C::GLCode))
                total += packs;
        }
    }
    close();
}

void frmGLCode::OpenAllFolders(bool open)
{
    m_foldersOpen = open;
    for (int r = 1; r < flexMSH->Rows(); ++r) {
        if (isFolder(*flexMSH, r)) {
            flexMSH->setTextMatrix(r, C::FolderState, open ? u"-"_s : u"+"_s);
            flexMSH->setTextMatrix(r, C::FolderIcon, open ? u"-"_s : u"+"_s);
        } else if (flexMSH->TextMatrix(r, C::Description).startsWith(u"    "_s)) {
            flexMSH->setRowHeight(r, open ? -1 : 0);
        }
    }
    cmdFolder->setText(open ? u"Close All Folders"_s : u"Open All Folders"_s);
}

void frmGLCode::cmdFolder_Click()
{
    OpenAllFolders(!m_foldersOpen);
}

void frmGLCode::toggleTick(int row)
{
    if (row < 1 || row >= flexMSH->Rows() || flexMSH->TextMatrix(row, C::Parent).isEmpty() ||
        flexMSH->TextMatrix(row, C::CheckDisabled) == u"*"_s)
        return;
    const bool tick = flexMSH->TextMatrix(row, C::CheckMark) != u"*"_s;
    auto set = [&](int r) {
        flexMSH->setTextMatrix(r, C::CheckMark, tick ? u"*"_s : QString());
        flexMSH->setTextMatrix(r, C::CheckBox, tick ? kTicked : kUnticked);
    };
    set(row);
    if (isFolder(*flexMSH, row)) {
        const QString code = flexMSH->TextMatrix(row, C::GLCode);
        for (int r = row + 1; r < flexMSH->Rows(); ++r)
            if (isItem(*flexMSH, r) && flexMSH->TextMatrix(r, C::GLCode) == code &&
                flexMSH->TextMatrix(r, C::Description).startsWith(u"    "_s) &&
                flexMSH->TextMatrix(r, C::CheckDisabled) != u"*"_s)
                set(r);
    }
    updateOrderButton();
}

void frmGLCode::updateOrderButton()
{
    bool any = false;
    for (int r = 1; r < flexMSH->Rows() && !any; ++r)
        any = flexMSH->TextMatrix(r, C::CheckMark) == u"*"_s;
    cmdOrder->setEnabled(any);
}

void frmGLCode::cmdGenerate_Click()
{
    repaint();
    if (loadList())
        FillFolderForOrder();
}

void frmGLCode::cmdSearch_Click()
{
    const QString text = txtSearch->text().trimmed();
    if (text.isEmpty())
        return;
    int found = -1;
    for (int r = 1; r < flexMSH->Rows() && found < 0; ++r)
        if (isItem(*flexMSH, r) &&
            flexMSH->TextMatrix(r, C::ItemID).startsWith(text, Qt::CaseInsensitive))
            found = r;
    for (int r = 1; r < flexMSH->Rows() && found < 0; ++r)
        if (isItem(*flexMSH, r) &&
            flexMSH->TextMatrix(r, C::Description).contains(text, Qt::CaseInsensitive))
            found = r;
    if (found < 0) {
        ShowMessage(u"Item not found."_s);
        return;
    }
    flexMSH->setRowHeight(found, -1);
    flexMSH->setRow(found);
    flexMSH->setCol(C::Description);
    flexMSH->setTopRow(found);
}

void frmGLCode::cmdOrder_Click()
{
    const bool ok = showErrorAndCarryOn([this] {
        GenericItems() = colGeneric();
        handOverTickedRows(*flexMSH, session().connection(), GenericItems());
        m_supplierId = txtSupplierCode->text();
        m_supplier = lblSupplierName->text();
    });
    if (ok)
        accept();
}

void handOverTickedRows(const FlexGrid &g, Connection &conn, colGeneric &items)
{
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, C::CheckMark) != u"*"_s || !isItem(g, r))
            continue;
        GenericObject line;
        line.GenericName = g.TextMatrix(r, C::Description).trimmed();
        line.GLCode = g.TextMatrix(r, C::ItemID).trimmed();
        line.ForOrderQuantity = leadingNumber(g.TextMatrix(r, C::ForOrder));
        line.AMC = leadingNumber(g.TextMatrix(r, C::AMC));
        line.BOH = leadingNumber(g.TextMatrix(r, C::BOH));
        line.IT = leadingNumber(g.TextMatrix(r, C::IT));
        line.SSL = leadingNumber(g.TextMatrix(r, C::SSLCol));
        line.DT = leadingNumber(g.TextMatrix(r, C::LT));
        line.Packing = int(std::nearbyint(leadingNumber(g.TextMatrix(r, C::PackingCol))));
        line.StockUsed = leadingNumber(g.TextMatrix(r, C::StockUsed));
        line.Interval = leadingNumber(g.TextMatrix(r, C::Interval));
        line.Consumption = leadingNumber(g.TextMatrix(r, C::Consumption));
        line.ReOrder = leadingNumber(g.TextMatrix(r, C::ReOrder));
        // Each line reads its own item's row: an item without one hands over empty values.
        const Recordset info = glCodeInfo(conn, g.TextMatrix(r, C::ItemID));
        if (!info.isEOF()) {
            line.LastDeliveryQuantity = info.number(u"dQty"_s);
            line.LastDeliveryDate = info.date(u"DDate"_s);
            line.UOM = info.text(u"UOM"_s);
            line.UOM_ID = info.text(u"UOM_ID"_s);
            line.ListCost = info.number(u"ListCost"_s);
        }
        items.Add(line);
    }
}
