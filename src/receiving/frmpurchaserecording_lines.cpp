/*
 * Turns item codes and figures typed or picked in the entry panel into lines of the receiving
 * grid, and brings grid lines back to the panel for change. ProdCodeValidate fills the panel from
 * an order line, a receipt being corrected or the item itself, the number boxes re-cost the line
 * as they are left, and cmdOK_Click checks, prices and writes it. The grid's current row ties
 * panel to grid: LoadToText reads that row and cmdOK_Click writes it. The flags blnPO, blnAdd,
 * blnCorrection and blnManualEntry decide where a code is looked up. Several members gather the
 * window's values for a free function of the same name, which does the working out.
 */
#include "receiving/frmpurchaserecording.h"

#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/frminvvalidate.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/sellingprice.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "core/userlog.h"
#include "core/valuesettings.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "orderlines/fororder.h"
#include "orderlines/frmlistriv.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "receiving/frminvoicelist.h"
#include "receiving/linechecks.h"
#include "receiving/lineprices.h"
#include "receiving/lineprocedures.h"
#include "receiving/lines.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Receiving::DoubleDisplayFormat;

// The entry panel, the line grid's events and the line commands of the receiving window.

namespace
{

// Each byte becomes one character, so the literals passed here have to be plain Latin-1; an
// accented letter saved as two UTF-8 bytes would come out as two characters.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Goes in front of the handler's name in the calls to runEvent and reraiseOnError below.
// addValidate takes the bare name instead.
const QString kForm = s("prjStockroom.frmPurchaseRecording.");

// Compares the whole name without regard to case: "kpe" matches "KPE", while a longer name that
// merely begins with it does not.
bool client(const char *code)
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// A figure in the workstation's form, as the panel's amounts and its number boxes show theirs.
QString plainNumber(double value)
{
    return BoxValue::editableText(value);
}

// Copies the settings that hospital() holds, "Can Convert" included, without asking the database
// for that one again. This suits figures that are shown or checked; a cost that goes into a line
// takes storedCosting instead.
LineCostingSettings costing()
{
    const Hospital &h = hospital();
    LineCostingSettings st;
    st.ClientName = h.ClientName;
    st.IsCanConvert = h.IsCanConvert;
    st.IsRRDecimal = h.IsRRDecimal;
    st.RRDecimalPoint = h.RRDecimalPoint;
    st.disableSubtractDiscountToNetCost = h.InvSwitches.disableSubtractDiscountToNetCost();
    return st;
}

// The costing of a line whose cost the window works out to store: "Can Convert" as the database
// holds it now, since another workstation may have changed it since this one logged in and the
// posting folds the cost under the stored one. Read once per computation, never per row shown.
LineCostingSettings storedCosting()
{
    LineCostingSettings st = costing();
    st.IsCanConvert = valuesettings::canConvert(session().connection());
    return st;
}

// Uses the settings of costing(), so the workstation's money figures follow the same decimal rules
// wherever the panel shows them.
QString amount(double value)
{
    return DoubleDisplayFormat(value, costing());
}

// The box keeps the whole average beside the figure it shows, from its first digit.
void showAverageCost(QLineEdit *box, double averageCost)
{
    BoxValue::setNumber(box, averageCost,
                        Receiving::AverageCostDisplayFormat(averageCost, costing()));
    box->setCursorPosition(0);
}

// Light green for a cost that raised the price, light yellow for one that lowered it.
qint64 statusColour(const QString &status)
{
    // Any other status ends at the system colour below, the empty one too, which is what
    // cmdOK_Click passes when SetAllLocations reported no status.
    if (status == s("I"))
        return ColorNumber::rgb(192, 255, 192);
    if (status == s("D"))
        return ColorNumber::rgb(255, 255, 192);
    // The system's highlight-text colour.
    return 0x8000000E;
}

// Runs `key` for Enter in `box` before the window's Enter-moves-on, which then still applies.
class EnterKeyFilter : public QObject
{
public:
    // The parent owns the filter, so it lives as long as the window whose `this` the callback
    // holds, and needs no delete of its own.
    EnterKeyFilter(QObject *parent, std::function<void()> onEnter)
        : QObject(parent), m_onEnter(std::move(onEnter))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both
            // are tested.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto *w = static_cast<QWidget *>(watched);
                m_onEnter();
                // The callback may have moved the focus itself, as the pickers do when they go to
                // the quantity box. A Tab sent all the same would carry the user one box too far.
                if (w->hasFocus()) {
                    // The event may live on the stack because sendEvent delivers it before it
                    // returns; postEvent would need one from the heap.
                    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                    QApplication::sendEvent(w, &tab);
                }
                // Ends the key press here, so Enter does not also reach the dialog, where it could
                // press the default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

// ---- wiring

void frmPurchaseRecording::wireLineEntry()
{
    // The outer lambda is gone after this method, so the slot copies the name's pointer and the
    // member pointer; the names are literals, which last as long as the program. With `this` as
    // context, the connections end with the window.
    const auto onClick = [this](QPushButton *b, const char *name,
                                void (frmPurchaseRecording::*m)()) {
        connect(b, &QPushButton::clicked, this, [this, name, m] {
            runEvent(kForm + QLatin1String(name), [&](Proc &p) {
                p.line(100);
                (this->*m)();
            });
        });
    };
    onClick(cmdOK, "cmdOk_Click", &frmPurchaseRecording::cmdOK_Click);
    onClick(cmdCode, "cmdCode_Click", &frmPurchaseRecording::cmdCode_Click);
    onClick(cmdAdd, "cmdAdd_Click", &frmPurchaseRecording::cmdAdd_Click);
    onClick(cmdDelete, "cmdDelete_Click", &frmPurchaseRecording::cmdDelete_Click);
    onClick(cmdDeletePO, "cmdDeletePO_Click", &frmPurchaseRecording::cmdDeletePO_Click);
    onClick(cmdConfirm, "cmdConfirm_Click", &frmPurchaseRecording::cmdConfirm_Click);

    // The option boxes of the panel: a user's click runs the box's click handling.
    const auto onTick = [this](QCheckBox *b, void (frmPurchaseRecording::*m)()) {
        // Qt emits clicked for a user's click but not for setChecked, so a tick set from code runs
        // no handler through this connection; setCheck is there for that. The reported handler
        // name is built from the box's objectName, which therefore has to be set.
        connect(b, &QCheckBox::clicked, this, [this, b, m] {
            runEvent(kForm + b->objectName() + s("_Click"), [&](Proc &p) {
                p.line(100);
                (this->*m)();
            });
        });
    };
    onTick(chkFree, &frmPurchaseRecording::chkFree_Click);
    onTick(chkDonation, &frmPurchaseRecording::chkDonation_Click);
    onTick(chkRegular, &frmPurchaseRecording::chkRegular_Click);
    onTick(chkTransfer, &frmPurchaseRecording::chkTransfer_Click);
    onTick(chkVatInclusive, &frmPurchaseRecording::chkVatInclusive_Click);

    // Typing in a box runs its change handling; text set from code runs it through setBoxText.
    for (QLineEdit *box : {txtProdCode, txtUnitCost, txtNewPacking, txtDiscount, txtAddDiscount,
                           txtVAT, txtDeal1, txtDeal2, static_cast<QLineEdit *>(txtExpiration),
                           txtLotNumber, txtFreightCharge, txtInvoiceDiscount}) {
        // Without the flag, setBoxText would run the handling twice, once from this signal and
        // once itself. A plain setText or clear on one of these boxes still counts as typing.
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            if (!m_settingText)
                boxChanged(box);
        });
    }
    // The quantity box is left out of the list above: typing in it does not enable Update List at
    // once. Its check does that when the box is left.
    EntryKeys::setNumeric(txtWithdraw);

    addValidate(txtProdCode, s("txtProdCode_Validate"), [this](bool &c) { ProdCodeValidate(c); });
    addValidate(txtUnitCost, s("txtUnitCost_Validate"),
                [this](bool &c) { txtUnitCost_Validate(c); });
    addValidate(txtNewPacking, s("txtNewPacking_Validate"),
                [this](bool &c) { txtNewPacking_Validate(c); });
    addValidate(txtDiscount, s("txtDiscount_Validate"),
                [this](bool &c) { txtDiscount_Validate(c); });
    addValidate(txtAddDiscount, s("txtAddDiscount_Validate"),
                [this](bool &c) { txtAddDiscount_Validate(c); });
    addValidate(txtVAT, s("txtVAT_Validate"), [this](bool &c) { txtVAT_Validate(c); });
    addValidate(txtDeal1, s("txtDeal1_Validate"), [this](bool &c) { txtDeal1_Validate(c); });
    addValidate(txtDeal2, s("txtDeal2_Validate"), [this](bool &c) { txtDeal2_Validate(c); });
    addValidate(txtWithdraw, s("txtWithdraw_Validate"),
                [this](bool &c) { txtWithdraw_Validate(c); });

    EntryKeys::setEnterPassThrough(txtProdCode);
    // Enter in the code box does the same as the code button, so with an order taken in it opens
    // the picker rather than only checking the typed text.
    txtProdCode->installEventFilter(new EnterKeyFilter(this, [this] {
        runEvent(kForm + s("cmdCode_Click"), [&](Proc &p) {
            p.line(100);
            cmdCode_Click();
        });
    }));
    EntryKeys::setEnterPassThrough(txtExpiration);
    // Enter here shows a message about the date where there is one, and the move to the next box
    // still follows. Either Enter key arrives as Key_Return.
    txtExpiration->installEventFilter(new EnterKeyFilter(this, [this] {
        runEvent(kForm + s("txtExpiration_KeyDown"), [&](Proc &p) {
            p.line(100);
            txtExpiration_KeyDown(Qt::Key_Return);
        });
    }));

    connect(grdDetails, &FlexGrid::Click, this, [this] { grdDetails_Click(); });
    connect(grdDetails, &FlexGrid::DblClick, this, [this] {
        runEvent(kForm + s("grdDetails_DblClick"), [&](Proc &p) {
            p.line(100);
            grdDetails_DblClick();
        });
    });
    // Loading also needs the focus to be inside the grid; with no focused widget at all the test
    // fails too. A row reached while the focus was elsewhere is loaded by the GotFocus handler
    // below.
    connect(grdDetails, &FlexGrid::EnterCell, this, [this] {
        // Cells moved by the window's own code load nothing: the code says what follows.
        if (m_gridByCode > 0 || !grdDetails->isAncestorOf(QApplication::focusWidget()))
            return;
        runEvent(kForm + s("grdDetails_EnterCell"), [&](Proc &p) {
            p.line(100);
            grdDetails_EnterCell();
        });
    });
    connect(grdDetails, &FlexGrid::GotFocus, this, [this] {
        runEvent(kForm + s("grdDetails_GotFocus"), [&](Proc &p) {
            p.line(100);
            grdDetails_GotFocus();
        });
    });
    connect(grdDetails, &FlexGrid::KeyPress, this, [this](int &KeyAscii) {
        runEvent(kForm + s("grdDetails_KeyPress"), [&](Proc &p) {
            p.line(100);
            grdDetails_KeyPress(KeyAscii);
        });
    });
}

// The comparison reads the box again instead of using `text`, because a mask or length limit may
// have altered what was set. Setting "5" over "5" runs nothing, so reloading an unchanged figure
// does not enable Update List; "6" over "5" runs the change handling once.
void frmPurchaseRecording::setBoxText(QLineEdit *box, const QString &text)
{
    const QString before = box->text();
    m_settingText = true;
    box->setText(text);
    m_settingText = false;
    if (box->text() != before)
        boxChanged(box);
}

// The text goes in first, so that a change is noticed, and the number is attached afterwards to
// the text it belongs to. Later arithmetic reads that number through BoxValue::number, which
// spares it the rounding of the shown text.
void frmPurchaseRecording::setBoxNumber(QLineEdit *box, double value, const QString &text)
{
    setBoxText(box, text);
    // An empty box (an empty line) stays empty rather than showing a 0.
    if (!text.isEmpty())
        BoxValue::setNumber(box, value, text);
}

// Freight and invoice discount belong to the whole report, so they only change the grand total.
// Any other box is part of the line, and a change there opens Update List. setBoxText also calls
// this for boxes with no typing connection, such as the total cost.
void frmPurchaseRecording::boxChanged(QLineEdit *box)
{
    if (box == txtFreightCharge || box == txtInvoiceDiscount)
        DisplayTotal();
    else
        cmdOK->setEnabled(true);
}

// Setting the row and setting the column can each raise EnterCell, and the handler that would
// reload the panel stays quiet while the count is above 0. A count, unlike a flag, still holds if
// such moves are ever nested.
void frmPurchaseRecording::moveGridTo(int row, int col)
{
    ++m_gridByCode;
    grdDetails->setRow(row);
    grdDetails->setCol(col);
    --m_gridByCode;
}

// The colour is set on the current cell, so the walk makes each column of the row current in turn
// and then returns to the cell the user was on.
void frmPurchaseRecording::paintRow(int row, qint64 color)
{
    const int keepRow = grdDetails->Row();
    const int keepCol = grdDetails->Col();
    for (int c = 0; c < grdDetails->Cols(); ++c) {
        moveGridTo(row, c);
        grdDetails->setCellBackColor(color);
    }
    moveGridTo(keepRow, keepCol);
}

// ---- product code entry

void frmPurchaseRecording::ProdCodeValidate(bool &Cancel)
{
    // Finds the item first and then refreshes what depends on it: quantities, unit, transfer code
    // and kit. The two early returns, for an empty code and for a receipt already corrected, leave
    // those as they were.
    reraiseOnError(kForm + s("ProdCodeValidate"), [&](Proc &p) {
        p.line(1);
        GetServerDate();
        p.line(2);
        const QString code = txtProdCode->text().trimmed();
        // Type 6 goes on with an empty code because codeWithoutOrder may take a requisition's
        // lines, which needs no code. A Search click goes on too, since there the empty box means
        // that the item is still to be looked up.
        if (cboTransType->BoundText() != s("6") && code.isEmpty() && !SearchClicked) {
            txtProdName->clear();
            return;
        }
        p.line(3);
        // Typed items are not matched to an order, so both order flags are dropped, and they stay
        // dropped after this call. A correction is still matched against its receipt.
        if (blnManualEntry) {
            blnPO = false;
            blnAdd = false;
        }
        p.line(4);
        if (blnPO || blnAdd || blnCorrection) {
            if (!matchOrderLine(Cancel))
                return;
        } else {
            codeWithoutOrder(Cancel);
        }
        p.line(10);
        // Runs even when the item lookup set Cancel, since only a false result from matchOrderLine
        // ends the method before this point.
        GetPOQuantities();
        ShowUnitOfMeasure();
        // Reads the box again rather than `code`, because the lookup may have replaced a typed
        // barcode or search text with the item's own ID.
        CheckTranscode(txtProdCode->text(), cboLocation->Tag);
        CheckKitConvert(txtProdCode->text());
        // Cleared last, because codeWithoutOrder and GetPOQuantities still read it above.
        SearchClicked = false;
    });
}

// The first condition that holds picks the query, so the order of the tests matters: several
// orders go before a single one, and the correction queries are reached only when neither blnPO
// nor blnAdd is set. False is returned for a receipt already corrected; an empty result or an
// unknown item returns true, and the caller goes on to refresh its labels.
bool frmPurchaseRecording::matchOrderLine(bool &Cancel)
{
    Connection &conn = session().connection();
    const QString code = txtProdCode->text().trimmed();
    const QString poNum = txtPONumber->text().trimmed();
    const QString locId = cboLocation->Tag;
    const QString rrNum = txtRRNumber->text().trimmed();
    const QString docNum = txtDocNum->text().trimmed();
    const qint64 seq = qint64(NumVal(lblSequenceNumber->text()));
    // A receipt corrected once is refused on every road.
    if (blnCorrection && isReceiptCorrected(conn, rrNum)) {
        Msg::plain(s("Item was already corrected."));
        txtProdCode->setFocus();
        return false;
    }
    Recordset line;
    bool fallbackUsed = false;
    if (client("VOMZ")) {
        line = listPOItemOnlyMultipleEntry(conn, poNum, locId, code, seq);
    } else if (chkMultiple->isChecked()) {
        // The order comes from the current row of the order list, since with several orders the
        // header box holds a count and not an order number.
        line = listPOItemOnly(conn, grdPO->TextMatrix(grdPO->Row(), 0), locId, code);
    } else if (blnPO || blnAdd) {
        line = listPOItemOnly(conn, poNum, locId, code);
    } else if (!poNum.isEmpty()) {
        // A correction of a receipt that had an order looks for the line by order and receipt
        // together. The document number joins the search only when its switch is on; otherwise an
        // empty text is passed.
        line = listPOItemOnlyCorrectionWithPO(
            conn, poNum, locId, code, rrNum,
            hospital().InvSwitches.enableListPOItemUsingTransnum() ? docNum : QString());
        if (client("QZKWJ") && line.isEOF()) {
            // A second try through the invoice when the receipt gave no line. The flag tells
            // fillFromOrderLine that the order number in the header has to come from the row found
            // here.
            line = listPOItemOnlyCorrectionByInvoice(conn, docNum, poNum, locId, code);
            fallbackUsed = true;
        }
    } else {
        // No order number in the header, so the receipt number, location and code have to be
        // enough to find the line being corrected.
        line = listPOItemOnlyCorrection(conn, rrNum, locId, code);
    }
    if (line.isEOF()) {
        // After the message the panel keeps what it held, and Cancel is not touched here.
        ShowMessage(s("Purchase recording is not yet complete. RR might have Back order. Please "
                      "finish transaction first.\n"));
        return true;
    }
    clsItem item;
    item.ActiveConnection = &conn;
    // Searches with the ID from the line found, not with the typed text. When the item cannot be
    // taken for this location, Cancel keeps the focus on the code box.
    if (!item.SearchItem(line.text(s("ItemID")), cboLocation->currentText(), locId, false,
                         QString())) {
        Cancel = true;
        return true;
    }
    fillFromOrderLine(line, item, fallbackUsed);
    return true;
}

// Quantities, discounts, VAT and unit cost come from the order line; stock, average cost, markups
// and selling prices come from the item as it stands now. Where a column is tested with has(), a
// NULL leaves the box as it was, except for the packing beside the panel, which is emptied.
void frmPurchaseRecording::fillFromOrderLine(const Recordset &line, clsItem &item,
                                             bool fallbackUsed)
{
    const clsItemMaster &master = item.ItemMaster();
    // "E" is set by a click on the grid, so the panel holds an existing line. Its VAT rate and
    // VAT-inclusive tick are then kept instead of being taken from the order again.
    const bool edited = lblEdit->text() == s("E");
    const auto has = [&](const char *col) { return !line.isNull(s(col)); };
    const auto num = [&](const char *col) { return line.number(s(col), 0); };
    setBoxText(txtProdCode, line.text(s("ItemID")));
    txtProdName->setText(master.ItemName.trimmed() + s(" ") + master.ItemDesc);
    txtPacking->setText(has("Packing") ? plainNumber(num("Packing")) : QString());
    txtOnhand->setText(plainNumber(item.OnHand));
    showAverageCost(txtAverageCost, master.AverageCost);
    dblMarkupIn = item.MarkupIn;
    dblMarkupOut = item.MarkupOut;
    dblSellingPriceIn = item.SellingPriceIn();
    dblSellingPriceOut = item.SellingPriceOut();
    dblOldListCost = num("ListCost");
    txtListCost->setText(amount(master.ListCost));
    // The quantity offered is the paid and the free pieces together: an order line of 10 with 2
    // free puts 12 here, while the two deal boxes below receive 10 and 2.
    setBoxText(txtWithdraw, plainNumber(num("Quantity") + num("Free")));
    lblQtyOrdered->setText(plainNumber(num("QuantityOrdered")));
    if (has("Discount"))
        setBoxText(txtDiscount, plainNumber(num("Discount")));
    if (!edited && has("VAT"))
        setBoxText(txtVAT, plainNumber(num("VAT")));
    if (has("addDiscount"))
        setBoxText(txtAddDiscount, amount(num("addDiscount")));
    txtPONumberMulti->setText(line.text(s("PONumber")));
    // A NULL VAT counts as 0 and clears the box. setCheck also runs the box's click handling when
    // the tick changes.
    if (!edited)
        setCheck(chkVatInclusive, num("VAT") != 0);
    if (has("Quantity"))
        setBoxText(txtDeal1, plainNumber(num("Quantity")));
    if (has("Free"))
        setBoxText(txtDeal2, plainNumber(num("Free")));
    if (has("Total"))
        txtTotalCost->setText(amount(num("Total")));
    if (client("TQZVW"))
        txtTotalCost->setEnabled(true);
    if (IsSwitchOn(session().connection(), s("123")))
        txtMWP->setText(amount(master.MWP));
    if (has("ListCost"))
        setBoxText(txtUnitCost, amount(num("ListCost")));
    // A packing already in the box is kept. The order's packing fills it only when it is blank,
    // while txtPacking above takes the order's figure for comparison.
    if (txtNewPacking->text().trimmed().isEmpty() && has("Packing"))
        setBoxText(txtNewPacking, plainNumber(num("Packing")));
    setCheck(chkRegular, true);
    chkAdS->setVisible(item.IsADSStock);
    lblADSStock->setVisible(item.IsADSStock);
    if (item.IsADSStock) {
        chkAdS->setChecked(true);
        lblADSStock->setText(plainNumber(item.ADSStock));
    }
    // The column retrievedPONumber is read only for a row that came from the search by invoice, as
    // the flag tells.
    if (client("QZKWJ") && !txtPONumber->text().trimmed().isEmpty() && blnCorrection &&
        fallbackUsed)
        setPONumberText(line.text(s("retrievedPONumber")));
}

void frmPurchaseRecording::codeWithoutOrder(bool &Cancel)
{
    Connection &conn = session().connection();
    QString code = txtProdCode->text().trimmed();
    // A scanned barcode is turned into an item ID before the search; the box itself gets the ID
    // further down, once the item is found.
    const QString resolved = GetItemIDByBarcode(conn, code);
    const clsInvSwitches &sw = hospital().InvSwitches;
    // This road fills the grid from a requisition and returns, so no single item is searched for
    // and Cancel stays as it was.
    if (cboTransType->BoundText() == s("6") && sw.IsGovernment() && !sw.Switch237()) {
        takeRequisitionLines();
        return;
    }
    clsItem item;
    item.ActiveConnection = &conn;
    if (!item.SearchItem(SearchClicked ? QString() : resolved, cboLocation->currentText(),
                         cboLocation->Tag, false, QString())) {
        Cancel = true;
        return;
    }
    const clsItemMaster &master = item.ItemMaster();
    setBoxText(txtProdCode, item.ItemID);
    txtProdName->setText(master.ItemName.trimmed() + s(" ") + master.ItemDesc);
    txtPacking->setText(plainNumber(master.Packing));
    txtOnhand->setText(plainNumber(item.OnHand));
    showAverageCost(txtAverageCost, master.AverageCost);
    dblMarkupIn = item.MarkupIn;
    dblMarkupOut = item.MarkupOut;
    dblSellingPriceIn = item.SellingPriceIn();
    dblSellingPriceOut = item.SellingPriceOut();
    // Without an order the item's own list cost serves as the old cost; with one,
    // fillFromOrderLine takes the order line's cost.
    dblOldListCost = master.ListCost;
    txtListCost->setText(amount(master.ListCost));
    // A cost above 0 in the box is kept and anything else is replaced: with a list cost of 25, a
    // box at 30 stays at 30 and a box at 0 becomes 25.
    if (BoxValue::number(txtUnitCost) <= 0)
        setBoxText(txtUnitCost, amount(master.ListCost));
    if (IsSwitchOn(conn, s("123")))
        txtMWP->setText(amount(master.MWP));
    // Unlike on the order road, the packing is replaced even when one has been typed.
    setBoxText(txtNewPacking, plainNumber(master.Packing));
    chkAdS->setVisible(item.IsADSStock);
    lblADSStock->setVisible(item.IsADSStock);
    if (item.IsADSStock) {
        chkAdS->setChecked(true);
        lblADSStock->setText(plainNumber(item.ADSStock));
    }
}

// Fills the grid straight from the lines picked, without going through the panel or its checks. An
// item already in the grid is updated in its row; the others are appended.
void frmPurchaseRecording::takeRequisitionLines()
{
    // The list is shared, so lines of an earlier pick have to go before the picker opens.
    ForOrderItems().clear();
    RIVPickRequest request;
    request.RIVNumber = txtRIV->text().trimmed();
    request.Title = txtSupplierName->text();
    request.PRDate = session().LoginDate.date();
    request.LocationID = cboLocation->Tag;
    request.SupplierID = txtSupplierCode->text();
    const RIVPickResult picked = pickRequisitionLines(request);
    if (!picked.TheresEntry)
        return;
    FlexGrid &g = *grdDetails;
    for (const ForOrder &line : picked.lines) {
        // Row 0 holds the headings, so 0 can stand for "not found" and also ends the search loop
        // once a row is set.
        int found = 0;
        for (int r = 1; r < g.Rows() && !found; ++r)
            if (g.TextMatrix(r, colCode) == line.ItemID)
                found = r;
        if (found) {
            g.setTextMatrix(found, colPacking, plainNumber(line.Packing));
            g.setTextMatrix(found, colQtyReceived, plainNumber(line.ForOrderQuantity));
            // The row keeps the list cost it already had, and the total is worked from the
            // quantity just written: a cost of 5 and a new quantity of 4 give 20. The quantity
            // therefore has to be written first.
            g.setTextMatrix(found, colTotalCost,
                            plainNumber(NumVal(g.TextMatrix(found, colListCost)) *
                                        NumVal(g.TextMatrix(found, colQtyReceived))));
            continue;
        }
        // A blank last row is filled as it is; otherwise one row is added, so no gap appears
        // between the lines.
        if (!g.TextMatrix(g.Rows() - 1, colCode).isEmpty()) {
            g.setRows(g.Rows() + 1);
            moveGridTo(g.Rows() - 1, g.Col());
        }
        const int r = g.Rows() - 1;
        const double cost = NumVal(line.UnitCost);
        g.setTextMatrix(r, colCode, line.ItemID);
        g.setTextMatrix(r, colProductName, line.ItemName);
        g.setTextMatrix(r, colQtyReceived, plainNumber(line.ForOrderQuantity));
        g.setTextMatrix(r, colQtyOrdered, plainNumber(line.ForOrderQuantity));
        g.setTextMatrix(r, colPacking, plainNumber(line.Packing));
        g.setTextMatrix(r, colListCost, line.UnitCost);
        g.setTextMatrix(r, colTotalCost, plainNumber(cost * line.ForOrderQuantity));
        // The cell keeps the full cost beside its formatted text, so that reading it back with
        // CellValue::number does not lose digits to the display.
        CellValue::set(g, r, colNetCost, cost,
                       Receiving::AverageCostDisplayFormat(cost, costing()));
        g.setTextMatrix(r, colDeal1, plainNumber(line.POQty));
        g.setTextMatrix(r, colDeal2, s("0"));
        g.setTextMatrix(r, colRegularMark, s("*"));
        g.setTextMatrix(r, colSeqNum, QString());
        g.setTextMatrix(r, colPONumber, QString());
        g.setTextMatrix(r, colRivNum, txtRIV->text());
        g.setTextMatrix(r, colPORecordNum, QString());
    }
    // When every picked item was already in the grid, the blank row at the end is still there and
    // is dropped. The current cell leaves it first, so that it does not point at a row about to
    // vanish. The grid keeps at least one row under the headings.
    if (g.Rows() > 2 && g.TextMatrix(g.Rows() - 1, colCode).isEmpty()) {
        if (g.Row() == g.Rows() - 1)
            moveGridTo(g.Rows() - 2, g.Col());
        g.setRows(g.Rows() - 1);
    }
    // Loads whichever row is now current into the panel and puts the focus on the code box.
    grdDetails_DblClick();
}

// ---- picking a line for the code

bool frmPurchaseRecording::receivedWithoutOrder() const
{
    return !blnNeedsPO && !blnPO && !blnCorrection;
}

void frmPurchaseRecording::cmdCode_Click()
{
    // With several orders the button does nothing, except in a correction.
    if (!blnCorrection && chkMultiple->isChecked())
        return;
    // Manual entry is tested first, so it wins even where an order flag is still set. Of the
    // flags, blnPO goes before blnAdd, and only a correction with neither of them reaches the
    // receipt picker.
    if (blnManualEntry || (!blnPO && !blnAdd && !blnCorrection)) {
        // No order line to pick: the code is the item's, and the button with an empty box asks
        // the item lookup for one.
        if (txtProdCode->text().trimmed().isEmpty())
            SearchClicked = true;
        // The result is dropped: a pressed button is not a box being left, so there is no focus to
        // hold back.
        bool cancel = false;
        ProdCodeValidate(cancel);
    } else if (blnPO) {
        pickOrderLine(false);
    } else if (blnAdd) {
        pickOrderLine(true);
    } else {
        pickReceiptLine();
    }
}

void frmPurchaseRecording::pickOrderLine(bool addMode)
{
    // Without a registered picker window the button has no effect, and the panel stays as it is.
    QWidget *picker = WindowRegistry::instance(s("frmListPO"));
    if (!picker)
        return;
    const QString po = chkMultiple->isChecked() ? grdPO->TextMatrix(grdPO->Row(), 0)
                                                : txtPONumber->text().trimmed();
    WindowRegistry::setProperty(picker, "PONumber", po);
    WindowRegistry::setProperty(picker, "LocationID", cboLocation->Tag);
    WindowRegistry::setProperty(picker, "SupplierID", txtSupplierCode->text());
    if (addMode) {
        // Only a line added to a report needs the report's own record number in the picker; the
        // plain order road does not pass it.
        WindowRegistry::setProperty(picker, "RRRecordNumber", mRecordNumber);
        WindowRegistry::setProperty(picker, "EP", EP());
    }
    if (auto *all = picker->findChild<QCheckBox *>(s("chkAll")))
        all->setVisible(false);
    WindowRegistry::execModal(picker);
    setBoxText(txtProdCode, picker->property("ItemID").toString());
    setBoxText(txtPO, plainNumber(picker->property("RecordNumber").toDouble()));
    // The sequence number has to be in its label before ProdCodeValidate runs, because
    // matchOrderLine and GetPOQuantities read it from there.
    lblSequenceNumber->setText(plainNumber(picker->property("SequenceNumber").toDouble()));
    bool cancel = false;
    ProdCodeValidate(cancel);
    txtWithdraw->setFocus();
    // The flag has to stay up until ProdCodeValidate is done, since it chooses the order road
    // there. It is then spent; cmdAdd_Click raises it again for the next line.
    if (addMode)
        blnAdd = false;
    // Kept until Update List, which writes it into the line's row, or the header's number where
    // this one is empty.
    strRIVNumber = picker->property("RIVNumber").toString();
}

void frmPurchaseRecording::pickReceiptLine()
{
    frmInvoiceList &picker = frmInvoiceList::startUse();
    // Narrows the picker to this supplier, location, invoice and receipt, so that the line picked
    // belongs to the receipt being corrected.
    picker.frmPurchase = true;
    picker.EnableSearch = false;
    picker.SupplierID = txtSupplierCode->text();
    picker.LocationID = cboLocation->Tag;
    picker.InvoiceNum = txtDocNum->text();
    picker.SummaryCode = s("PU");
    picker.RRNumber = txtRRNumber->text().trimmed();
    picker.ShowDialog();
    // Closed without a choice: the panel stays as it was.
    if (picker.ItemID.isEmpty())
        return;
    txtInvoiceRecNum->setText(plainNumber(picker.RecordNumber));
    // The receipt number goes in before ProdCodeValidate, because matchOrderLine tests and
    // searches by the number in this box.
    txtRRNumber->setText(picker.RRNumber);
    setBoxText(txtProdCode, picker.ItemID);
    bool cancel = false;
    ProdCodeValidate(cancel);
    setBoxText(txtPO, plainNumber(dblPORecordNumber));
    setBoxText(txtLotNumber, picker.LotNumber);
    // The picker's line shows its expiry as its grid shows dates; the box has its own pattern.
    const QString expiry = picker.ExpirationDate.trimmed();
    QWidget *expiryLabel = findChild<QWidget *>(s("Label1_19"));
    if (!expiry.isEmpty()) {
        if (expiryLabel)
            expiryLabel->setStyleSheet(QString());
        // The part before the first blank is the date, so "01/31/2030 00:00:00" is read as
        // "01/31/2030" and written again in the pattern of the box.
        setBoxText(txtExpiration,
                   Regional::dateText(Regional::parseShortDate(expiry.section(u' ', 0, 0))));
        // A recorded expiry is fixed for the correction. Only where the receipt has none, in the
        // branch below, is the box opened for typing and its label turned red.
        txtExpiration->setEnabled(false);
    } else {
        ShowMessage(s("No expiration date was recorded.  Please enter correct expiration date."));
        if (expiryLabel)
            expiryLabel->setStyleSheet(s("color: red"));
        txtExpiration->setEnabled(true);
    }
    const bool sw238 = hospital().InvSwitches.Switch238();
    // Replaces the received quantity that GetPOQuantities put here during ProdCodeValidate with
    // one counted for this invoice and receipt, so it has to come after that call.
    lblStockQty->setText(plainNumber(GetQuantityPurchasedOrOrdered(
        session().connection(), txtProdCode->text(), txtDocNum->text(), cboLocation->Tag, s("PU"),
        1, 0, txtRRNumber->text().trimmed(), sw238 ? txtPONumber->text().trimmed() : QString())));
    txtPacking->setText(QString::number(picker.Packing));
    txtWithdraw->setFocus();
}

// ---- quantities, unit, transfer and kit

void frmPurchaseRecording::GetPOQuantities()
{
    // Collects the window's state into one record and shows the three texts that come back. The
    // label's sequence number has to be current, as it tells apart two lines of the same item on
    // one order.
    reraiseOnError(kForm + s("GetPOQuantities"), [&](Proc &p) {
        p.line(1);
        POQuantitiesInput in;
        in.correction = blnCorrection;
        in.invoiceRecNum = txtInvoiceRecNum->text();
        in.recordNumber = qint64(mRecordNumber);
        in.poNumber = txtPONumber->text().trimmed();
        in.code = txtProdCode->text().trimmed();
        in.searchClicked = SearchClicked;
        in.docNum = txtDocNum->text().trimmed();
        in.locationId = cboLocation->Tag;
        in.multiple = chkMultiple->isChecked();
        in.poNumberMulti = txtPONumberMulti->text().trimmed();
        in.rrNumber = txtRRNumber->text();
        in.sequenceNumber = qint32(NumVal(lblSequenceNumber->text()));
        in.switch238 = hospital().InvSwitches.Switch238();
        // The leading :: reaches the free function; the bare name would find this member.
        const POQuantities q = ::GetPOQuantities(session().connection(), in);
        lblQtyOrdered->setText(q.ordered);
        lblStockQty->setText(q.received);
        lblQtyPending->setText(q.pending);
    });
}

void frmPurchaseRecording::ShowUnitOfMeasure()
{
    // Without a result the box keeps the text it had.
    if (const std::optional<QString> uom =
            unitOfMeasureOf(session().connection(), txtProdCode->text().trimmed()))
        txtUOM->setText(*uom);
}

void frmPurchaseRecording::CheckTranscode(const QString &strItemID, const QString &LocationID)
{
    reraiseOnError(kForm + s("CheckTranscode"), [&](Proc &p) {
        p.line(1);
        // Emptied before the query, so that an item without a transfer code does not inherit the
        // code of the item before it.
        strTranscode.clear();
        const Recordset rs = getTransCode(session().connection(), strItemID, LocationID);
        QString item;
        if (!rs.isEOF()) {
            strTranscode = rs.text(s("Transcode"));
            item = rs.text(s("Item"));
        }
        p.line(5);
        if (strTranscode.isEmpty()) {
            chkTransfer->setVisible(false);
        } else if (valuesettings::canConvert(session().connection())) {
            // For a code T1 and an item name Gauze the box reads "Transfer into Code: (T1) Gauze".
            // The same caption is kept in strTranferCaption, which outlives the window's controls.
            chkTransfer->setText(s("Transfer into Code: (") + strTranscode + s(") ") + item);
            chkTransfer->setVisible(true);
            strTranferCaption = chkTransfer->text();
            if (client("KPE"))
                setCheck(chkTransfer, true);
        }
    });
}

void frmPurchaseRecording::CheckKitConvert(const QString &strItemID)
{
    reraiseOnError(kForm + s("CheckKitConvert"), [&](Proc &p) {
        p.line(1);
        const Recordset rs = kitCode(session().connection(), strItemID);
        const QString kit = rs.isEOF() ? QString() : rs.text(s("Kit"));
        p.line(3);
        // The box appears only for an item that has a kit code, and its caption names that kit.
        if (!kit.isEmpty()) {
            chkKit->setText(s("Convert Kit: ") + kit);
            chkKit->setVisible(true);
        } else {
            chkKit->setVisible(false);
        }
    });
}

// ---- costing and totals

void frmPurchaseRecording::ComputeNetAmount()
{
    // Takes the numbers kept beside the boxes instead of their rounded texts, so whatever changes
    // a box has to do so before calling this.
    reraiseOnError(kForm + s("ComputeNetAmount"), [&](Proc &p) {
        p.line(1);
        LineCostInput in;
        in.ListCost = BoxValue::number(txtUnitCost);
        in.Quantity = BoxValue::number(txtWithdraw);
        in.Packing = BoxValue::number(txtNewPacking);
        in.Discount = BoxValue::number(txtDiscount);
        in.AddDiscount = BoxValue::number(txtAddDiscount);
        in.VAT = BoxValue::number(txtVAT);
        in.VatInclusive = chkVatInclusive->isChecked();
        in.Deal1 = BoxValue::number(txtDeal1);
        in.Deal2 = BoxValue::number(txtDeal2);
        // The line's own order: the header box reads "MULTIPLE n" for several orders.
        in.PONumber = txtPONumberMulti->text().trimmed().isEmpty()
                          ? txtPONumber->text().trimmed()
                          : txtPONumberMulti->text().trimmed();
        in.ItemID = txtProdCode->text().trimmed();
        const LineCostingSettings st = storedCosting();
        // The question whether an order carries VAT is handed over as a callback, so the database
        // is asked only if the computation calls it.
        const LineNetAmount net = ::ComputeNetAmount(
            in,
            [](const QString &po, const QString &item) {
                return IsPOWithVAT(session().connection(), po, item);
            },
            st);
        p.line(7);
        setBoxText(txtTotalCost, net.TotalNet);
        // The cost per piece is replaced only when the computation yields one; otherwise the box
        // keeps its last figure, while the total above is written each time.
        if (net.NetAmount)
            setBoxNumber(txtNetCost, net.NetAmountValue,
                         Receiving::AverageCostDisplayFormat(net.NetAmountValue, st));
    });
}

void frmPurchaseRecording::computeGrossAmount()
{
    reraiseOnError(kForm + s("computeGrossAmount"), [&](Proc &p) {
        p.line(1);
        // Neither discount goes in, nor the order or the item: the gross figures rest on cost,
        // quantity, packing, VAT and the two deals. The discount fields keep their defaults.
        LineCostInput in;
        in.ListCost = BoxValue::number(txtUnitCost);
        in.Quantity = BoxValue::number(txtWithdraw);
        in.Packing = BoxValue::number(txtNewPacking);
        in.VAT = BoxValue::number(txtVAT);
        in.VatInclusive = chkVatInclusive->isChecked();
        in.Deal1 = BoxValue::number(txtDeal1);
        in.Deal2 = BoxValue::number(txtDeal2);
        const LineCostingSettings st = storedCosting();
        const LineGrossAmount gross = ::computeGrossAmount(in, st);
        setBoxText(txtTotalGross, gross.TotalGross);
        setBoxNumber(txtGross, gross.GrossAmountValue,
                     Receiving::AverageCostDisplayFormat(gross.GrossAmountValue, st));
    });
}

// Each row is passed with its deleted mark, and the free function decides what counts. It works
// from the cells' texts, so a line changed in the panel joins the total only after Update List.
void frmPurchaseRecording::DisplayTotal()
{
    QList<TotalRow> rows;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        rows.append(
            {grdDetails->TextMatrix(r, colTotalCost), grdDetails->TextMatrix(r, colDeletedMark)});
    txtTotalCounter->setText(
        ::DisplayTotal(rows, txtFreightCharge->text(), txtInvoiceDiscount->text(), costing()));
}

void frmPurchaseRecording::DisplayLineNumber()
{
    // The heading row is not counted: on row 2 of a grid with 4 rows this shows "2/3".
    txtLineCounter->setText(QString::number(grdDetails->Row()) + s("/") +
                            QString::number(grdDetails->Rows() - 1));
}

// ---- checks before a save

bool frmPurchaseRecording::TheresEntry()
{
    // Only the code matters for this question, so the other fields of the check row are left
    // empty.
    QList<EntryCheckRow> rows;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        rows.append({grdDetails->TextMatrix(r, colCode), {}, {}, {}});
    return ::TheresEntry(rows);
}

int frmPurchaseRecording::DetailsOK()
{
    int result = 0;
    reraiseOnError(kForm + s("DetailsOK"), [&](Proc &p) {
        p.line(2);
        QList<EntryCheckRow> rows;
        // The list begins with grid row 1, as row 0 holds the headings. The expiry is read as a
        // date in the regional pattern, and the deleted mark goes along so that the check can tell
        // such rows apart.
        for (int r = 1; r < grdDetails->Rows(); ++r)
            rows.append({grdDetails->TextMatrix(r, colCode),
                         CellValue::date(*grdDetails, r, colExpiry, Regional::dateFormat()),
                         grdDetails->TextMatrix(r, colLotNo),
                         grdDetails->TextMatrix(r, colDeletedMark)});
        const DetailsCheck check = ::DetailsOK(session().connection(), rows);
        // The row returned is a grid row, and 0 means that no line was faulted; in that case
        // nothing is shown.
        if (check.row > 0)
            Msg::information(check.message, s("MESSAGE"));
        result = check.row;
    });
    return result;
}

// ---- field checks

void frmPurchaseRecording::applyFieldCheck(QLineEdit *box, const FieldCheck &check, bool &Cancel)
{
    if (!check.message.isEmpty())
        ShowMessage(check.message);
    // The corrected text has to be in the box before the recomputation below, since both amounts
    // are read from the boxes again. It is set even when the focus is to stay.
    setBoxText(box, check.text);
    Cancel = check.focusStays;
    if (check.recompute) {
        ComputeNetAmount();
        computeGrossAmount();
    }
}

void frmPurchaseRecording::txtUnitCost_Validate(bool &Cancel)
{
    // The typed cost is checked beside the item's list cost shown next to the panel. The callback
    // lets the check put a yes/no question while the rule itself stays out of the window.
    applyFieldCheck(
        txtUnitCost,
        checkListCost(
            txtUnitCost->text(), txtProdCode->text(), txtListCost->text(),
            [](const QString &q) { return Msg::yesNo(q, QString(), MsgIcon::Question); },
            costing()),
        Cancel);
}

void frmPurchaseRecording::txtNewPacking_Validate(bool &Cancel)
{
    applyFieldCheck(
        txtNewPacking,
        checkPacking(txtNewPacking->text(), txtProdCode->text(), txtPacking->text(),
                     [](const QString &q) { return Msg::yesNo(q, QString(), MsgIcon::Question); }),
        Cancel);
}

void frmPurchaseRecording::txtDiscount_Validate(bool &Cancel)
{
    applyFieldCheck(txtDiscount, checkDiscount(txtDiscount->text(), costing()), Cancel);
}

void frmPurchaseRecording::txtAddDiscount_Validate(bool &Cancel)
{
    applyFieldCheck(txtAddDiscount, checkAddDiscount(txtAddDiscount->text(), costing()), Cancel);
}

void frmPurchaseRecording::txtVAT_Validate(bool &Cancel)
{
    applyFieldCheck(txtVAT, checkVAT(txtVAT->text(), costing()), Cancel);
}

void frmPurchaseRecording::txtDeal1_Validate(bool &Cancel)
{
    // The flag tells checkDeal which of the two deal boxes it is looking at; the free pieces pass
    // true.
    applyFieldCheck(txtDeal1, checkDeal(txtDeal1->text(), false), Cancel);
}

void frmPurchaseRecording::txtDeal2_Validate(bool &Cancel)
{
    applyFieldCheck(txtDeal2, checkDeal(txtDeal2->text(), true), Cancel);
}

// Gathers what is known of the order line, lets checkQuantity judge, and applies the answer in the
// order message, text, focus, costing. The quantity text has to be in the box before the costing
// reads it.
void frmPurchaseRecording::txtWithdraw_Validate(bool &Cancel)
{
    QuantityCheckInput in;
    in.quantity = txtWithdraw->text();
    in.code = txtProdCode->text();
    in.ordered = lblQtyOrdered->text();
    in.received = lblStockQty->text();
    // Other live rows on the same order line share what is still owed. Where two of them take 3
    // and 2, otherLines is 5; the current row is left out because its quantity is the one being
    // checked.
    for (const int r :
         rowsOfOrderLine(qint64(NumVal(lblSequenceNumber->text())), txtProdCode->text(),
                         txtPONumberMulti->text(), grdDetails->Row()))
        in.otherLines += CellValue::number(*grdDetails, r, colQtyReceived);
    in.pending = lblQtyPending->text();
    in.onHand = txtOnhand->text();
    // How a unit stocks as the database holds it now: another workstation may have changed
    // "Can Convert" since this one logged in, and the save checks the same.
    if (BoxValue::number(txtNewPacking) > 0 &&
        !valuesettings::canConvert(session().connection()))
        in.stockPerUnit = BoxValue::number(txtNewPacking);
    in.manual = chkManual->isChecked();
    in.withoutOrder = receivedWithoutOrder();
    in.correction = blnCorrection;
    in.puType3 = blnPUType3;
    in.wholeQtyOnly = blnWholeQtyOnly;
    in.switch227 = IsSwitchOn(session().connection(), s("227"));
    const QuantityCheck check = checkQuantity(in, costing());
    // The back order changes only when the check worked one out; otherwise the figure in the box
    // stays.
    if (check.backOrder)
        txtBackOrder->setText(*check.backOrder);
    if (check.enableUpdateList)
        cmdOK->setEnabled(true);
    if (!check.message.isEmpty())
        ShowMessage(check.message);
    setBoxText(txtWithdraw, check.text);
    Cancel = check.focusStays;
    if (check.recompute) {
        ComputeNetAmount();
        computeGrossAmount();
    }
}

void frmPurchaseRecording::txtExpiration_KeyDown(int KeyCode)
{
    GetServerDate();
    // Other keys do nothing here, so a date still being typed is not judged.
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter)
        return;
    // This only informs. The focus is not held, and the date is looked at again with the other
    // line checks in cmdOK_Click.
    const QString message = expiryDateMessage(txtExpiration->Date(), session().LoginDate.date());
    if (!message.isEmpty())
        Msg::information(message, s("MESSAGE"));
}

// ---- Update List

bool frmPurchaseRecording::checkIfDrug(const QString &ItemID)
{
    bool result = false;
    reraiseOnError(kForm + s("checkIfDrug"), [&](Proc &p) {
        p.line(1);
        result = ::checkIfDrug(session().connection(), ItemID);
    });
    return result;
}

bool frmPurchaseRecording::LookForString(const QString &SearchText, int Col)
{
    // Compares trimmed texts exactly, upper and lower case included. A blank search text matches
    // any other row whose cell is blank.
    for (int r = 1; r < grdDetails->Rows(); ++r)
        if (r != grdDetails->Row() &&
            SearchText.trimmed() == grdDetails->TextMatrix(r, Col).trimmed())
            return true;
    return false;
}

void frmPurchaseRecording::SetAllLocations(QString &STATUS, double &PRICEIN, double &PRICEOUT,
                                           const QString &CLASS)
{
    reraiseOnError(kForm + s("SetAllLocations"), [&](Proc &p) {
        p.line(1);
        Connection &conn = session().connection();
        LinePriceInput in;
        in.mdrpItem = IsMDRPItem(conn, txtProdCode->text().trimmed());
        in.switch89 = IsSwitchOn(conn, s("89"));
        in.switch95 = IsSwitchOn(conn, s("95"));
        in.ClientName = hospital().ClientName;
        // As the database holds it now, which decides how the posting will fold the cost.
        in.IsCanConvert = valuesettings::canConvert(conn);
        in.unitCost = txtUnitCost->text();
        in.listCost = txtListCost->text();
        // The whole average, not the figure the box rounds it to.
        in.averageCost = txtAverageCost->text().isEmpty()
                             ? QString()
                             : BoxValue::editableText(BoxValue::number(txtAverageCost));
        // These come from the form-level fields, so they belong to whichever code or row filled
        // the panel last. They have to be loaded before the line is priced.
        in.markupIn = dblMarkupIn;
        in.markupOut = dblMarkupOut;
        in.sellingPriceIn = dblSellingPriceIn;
        in.sellingPriceOut = dblSellingPriceOut;
        in.inPatientRounding = workstation().InPatientRounding;
        in.outPatientRounding = workstation().OutPatientRounding;
        in.classificationType = CLASS;
        in.priceRules = SellingPriceRules::current();
        LinePricePrompts prompts;
        prompts.remind = [](const QString &text) { ShowMessage(text); };
        // The two roads are told apart by the words "selling prices" in the question, so rewording
        // that question would change the icon shown here.
        prompts.ask = [](const QString &question) {
            // The switch 89 road asks with a question mark, the price road with a warning.
            const bool priceRoad = question.contains(s("selling prices"));
            return Msg::yesNo(question, QString(),
                              priceRoad ? MsgIcon::Exclamation : MsgIcon::Question);
        };
        prompts.warn = [](const QString &text) { Msg::critical(text); };
        const LinePriceResult out = ::SetAllLocations(in, prompts);
        lblUpdateAllLocations->setText(out.updateAllLocations);
        // An empty status leaves the caller's value alone, so callers have to start from a known
        // one; cmdOK_Click starts from an empty text and two zeros.
        if (!out.status.isEmpty())
            STATUS = out.status;
        // Both prices are taken as soon as one is not 0: 0 and 12.5 are copied as a pair. Two
        // zeros leave the caller's prices as they were.
        if (out.priceIn != 0 || out.priceOut != 0) {
            PRICEIN = out.priceIn;
            PRICEOUT = out.priceOut;
        }
    });
}

// Settles the VAT tag, runs the line checks, prices the line and only then writes the row. A
// refused line leaves the grid as it was, though the VAT boxes may already have changed.
void frmPurchaseRecording::cmdOK_Click()
{
    if (txtExpiration->refuseInvalidDate())
        return;
    Connection &conn = session().connection();
    GetServerDate();

    // The VAT tagging against the item master; a re-tagging asks who allows it.
    txtRRVat->setText(chkVatInclusive->isChecked() ? s("Y") : s("N"));
    // "Y" or "N" leads to one of the four cases below. With any other text, such as a blank one,
    // none of them applies, and the VAT boxes stay as the user left them.
    const QString masterVat = txtMasterFileVat->text();
    QString retagLog;
    const auto validate = [&]() {
        frmInvValidate &dlg = frmInvValidate::instance();
        // The dialog is one shared instance, so the flag of an earlier cancelled use has to be
        // cleared before it runs again.
        dlg.blnCancelled = false;
        WindowRegistry::execModal(&dlg);
        if (dlg.blnCancelled) {
            // Cancelling puts the tick back to what it was before the user changed it. The callers
            // then return, so Update List has to be pressed again.
            setCheck(chkVatInclusive, !chkVatInclusive->isChecked());
            txtEmploID->clear();
            return false;
        }
        txtEmploID->setText(dlg.EmployeeNo);
        return true;
    };
    // Has to be built after the dialog has filled txtEmploID, because the text names that
    // employee. It is kept in retagLog until the line is accepted.
    const auto logText = [&](const char *change) {
        return s("Item : ") + txtProdCode->text().trimmed() + s(" was changed from ") +
               QLatin1String(change) + s(". / Update List was clicked by :") +
               session().employeeCode() + s(" / the Account that used to save was : ") +
               txtEmploID->text().trimmed() + s(" / Transnum : ") + txtDocNum->text().trimmed() +
               s(" / PONUM: ") + txtPONumber->text().trimmed();
    };
    // The ticked box differs from the item master. Yes, with a validated employee, sets the rate
    // to 12 and keeps the tick; No falls back to the master, with a rate of 0 and the tick
    // removed.
    if (chkVatInclusive->isChecked() && masterVat == s("N")) {
        if (Msg::yesNo(s("This item is VAT EXEMPT in the master file. Do you wish to TAG this "
                         "item as VAT INCLUSIVE?"),
                       s("Update Confirmation"))) {
            if (!validate())
                return;
            setBoxText(txtVAT, s("12"));
            retagLog = logText("VAT EXEMPT to VAT INCLUSIVE");
        } else {
            setBoxText(txtVAT, s("0"));
            setCheck(chkVatInclusive, false);
            txtEmploID->clear();
        }
    } else if (chkVatInclusive->isChecked() && masterVat == s("Y")) {
        // Tick and master agree, so the rate simply follows them and no employee has to allow
        // anything.
        setBoxText(txtVAT, s("12"));
        txtEmploID->clear();
    } else if (!chkVatInclusive->isChecked() && masterVat == s("Y")) {
        if (Msg::yesNo(s("The Item is VAT INCLUSIVE in the Master File. Do you wish to TAG this "
                         "item as VAT EXEMPT?"),
                       s("Update Confirmation"))) {
            if (!validate())
                return;
            setBoxText(txtVAT, s("0"));
            retagLog = logText("VAT INCLUSIVE to VAT EXEMPT");
        } else {
            setBoxText(txtVAT, s("12"));
            // Declining the exemption restores the master's tag, so rate and tick go back
            // together.
            setCheck(chkVatInclusive, true);
            txtEmploID->clear();
        }
    } else if (!chkVatInclusive->isChecked() && masterVat == s("N")) {
        setBoxText(txtVAT, s("0"));
        txtEmploID->clear();
    }

    // The line checks, in their order.
    UpdateListInput in;
    in.newItem = blnNewItem;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        in.grid.append({grdDetails->TextMatrix(r, colCode), grdDetails->TextMatrix(r, colLotNo),
                        grdDetails->TextMatrix(r, colSeqNum),
                        grdDetails->TextMatrix(r, colDeletedMark)});
    // The list starts at grid row 1, so the index is one less than the row: grid row 3 is entry 2.
    in.currentRow = grdDetails->Row() - 1;
    in.code = txtProdCode->text();
    in.quantity = txtWithdraw->text();
    in.unitCost = txtUnitCost->text();
    in.packing = txtNewPacking->text();
    in.deal1 = txtDeal1->text();
    in.expiry = txtExpiration->Date();
    in.lotNumber = txtLotNumber->text();
    in.sequenceNumber = lblSequenceNumber->text();
    in.qtyOrdered = lblQtyOrdered->text();
    in.qtyPending = lblQtyPending->text();
    in.stockQty = lblStockQty->text();
    in.mwp = txtMWP->text();
    in.poNumber = txtPONumber->text();
    in.locationId = cboLocation->Tag;
    in.ClientName = hospital().ClientName;
    in.correction = blnCorrection;
    in.manual = chkManual->isChecked();
    in.EP = EP();
    in.switch123 = IsSwitchOn(conn, s("123"));
    in.loginDate = session().LoginDate.date();
    // Passed as functions, so the database is asked about the item only if a check gets that far.
    in.isDrug = [this](const QString &item) { return checkIfDrug(item); };
    in.isItemWithLotNumber = [&conn](const QString &item) {
        return IsItemWithLotNumber(conn, item);
    };
    const std::optional<LineRefusal> refused =
        updateListRefusal(in, [](const QString &question, const QString &title) {
            return Msg::show(question, MsgIcon::Information, MsgButtons::YesNo, title) ==
                   MsgAnswer::Yes;
        });
    if (refused) {
        // The refusal names the kind of box its message needs. None shows nothing, yet the
        // quantity reset and the focus move below still apply.
        switch (refused->box) {
        case LineMessageBox::ShowMessage:
            ShowMessage(refused->message);
            break;
        case LineMessageBox::Message:
            Msg::information(refused->message, s("MESSAGE"));
            break;
        case LineMessageBox::Information:
            Msg::information(refused->message);
            break;
        case LineMessageBox::Exclamation:
            Msg::exclamation(refused->message);
            break;
        case LineMessageBox::None:
            break;
        }
        if (refused->resetQuantity)
            setBoxText(txtWithdraw, s("0"));
        // The target is found by its objectName; a name that matches no control just leaves the
        // focus where it is.
        if (!refused->focus.isEmpty())
            if (auto *target = findChild<QWidget *>(refused->focus))
                target->setFocus();
        return;
    }
    // Only an accepted line leaves the re-tagging in the log.
    if (!retagLog.isEmpty())
        SaveUserLog(retagLog);

    const QString CLASS = GetItemClassificationType(txtProdCode->text(), conn);
    QString STATUS;
    double PRICEIN = 0;
    double PRICEOUT = 0;
    // Runs after the checks, because it may put questions and warnings of its own, and before the
    // row is written, because status, price and the all-locations flag go into it.
    SetAllLocations(STATUS, PRICEIN, PRICEOUT, CLASS);

    FlexGrid &g = *grdDetails;
    // The row is remembered here, since the steps after the writing move the current cell.
    const int R = g.Row();
    // A blank figure is stored as "0", so the row does not show an empty cell for it.
    const auto orZero = [](const QString &text) {
        return text.trimmed().isEmpty() ? s("0") : text;
    };
    g.setTextMatrix(R, colCode, txtProdCode->text());
    g.setTextMatrix(R, colProductName, txtProdName->text());
    // The figures go in as the boxes' numbers beside the texts they show.
    const auto figure = [&](int col, const QLineEdit *box, const QString &text) {
        CellValue::set(g, R, col, BoxValue::number(box), text);
    };
    figure(colQtyReceived, txtWithdraw, txtWithdraw->text());
    figure(colListCost, txtUnitCost, txtUnitCost->text());
    figure(colTotalCost, txtTotalCost, txtTotalCost->text());
    figure(colPacking, txtNewPacking, txtNewPacking->text());
    // A correction leaves no back order, whatever the box shows.
    g.setTextMatrix(R, colBackOrder, blnCorrection ? s("0") : orZero(txtBackOrder->text()));
    // The cell keeps the date itself beside its text; DetailsOK and LoadToText read it back
    // through CellValue::date.
    CellValue::set(g, R, colExpiry, txtExpiration->Date(), txtExpiration->Text());
    g.setTextMatrix(R, colLotNo, txtLotNumber->text());
    figure(colDiscount, txtDiscount, orZero(txtDiscount->text()));
    figure(colAdditionalDiscount, txtAddDiscount, orZero(txtAddDiscount->text()));
    figure(colDeal1, txtDeal1, orZero(txtDeal1->text()));
    figure(colDeal2, txtDeal2, orZero(txtDeal2->text()));
    figure(colNetCost, txtNetCost, txtNetCost->text());
    figure(colVAT, txtVAT, txtVAT->text());
    g.setTextMatrix(R, colMarkupIn, plainNumber(dblMarkupIn));
    g.setTextMatrix(R, colMarkupOut, plainNumber(dblMarkupOut));
    g.setTextMatrix(R, colSellingPriceOut, plainNumber(PRICEOUT));
    g.setTextMatrix(R, colOldListCost, plainNumber(dblOldListCost));
    g.setTextMatrix(R, colRegularMark, chkRegular->isChecked() ? s("*") : QString());
    g.setTextMatrix(R, colPORecordNum, txtPO->text());
    g.setTextMatrix(R, colADS, chkAdS->isChecked() ? s("Y") : s("N"));
    g.setTextMatrix(R, colTran, chkTransfer->isChecked() ? s("Y") : s("N"));
    figure(colAve, txtAverageCost, txtAverageCost->text());
    g.setTextMatrix(R, colVatInclusive, chkVatInclusive->isChecked() ? s("Y") : s("N"));
    // The sequence number, the code and the order number have to be in the row before the
    // back-order step below, which finds the other rows of the same order line by reading them
    // from this one.
    g.setTextMatrix(R, colSeqNum, plainNumber(NumVal(lblSequenceNumber->text())));
    g.setTextMatrix(R, colPONumber, txtPONumberMulti->text());
    g.setTextMatrix(R, colConvertKit, chkKit->isChecked() ? s("Y") : s("N"));
    g.setTextMatrix(R, colUpdateAllLoc, lblUpdateAllLocations->text());
    g.setTextMatrix(R, colTargLoc, strTargetLocationID);
    g.setTextMatrix(R, colPriceStatus, STATUS);
    g.setTextMatrix(R, colQtyOrdered, plainNumber(NumVal(lblQtyOrdered->text())));
    g.setTextMatrix(R, colRivNum, strRIVNumber.isEmpty() ? txtRIV->text().trimmed() : strRIVNumber);
    g.setTextMatrix(R, colTotGrossAmount, txtTotalGross->text());
    figure(colGrossAmt, txtGross, txtGross->text());
    g.setTextMatrix(R, colVatUserValidate, txtEmploID->text());

    // The order line's other lines owe what this one, counting them, still owes.
    if (backOrderFollowsQuantity() && NumVal(g.TextMatrix(R, colQtyOrdered)) > 0)
        for (const int r : rowsOfOrderLine(R))
            g.setTextMatrix(r, colBackOrder, g.TextMatrix(R, colBackOrder));
    // These marks are what LoadToText later ticks the boxes from: "*" for set, empty for not set.
    g.setTextMatrix(R, colFreeGoodsMark, chkFree->isChecked() ? s("*") : QString());
    g.setTextMatrix(R, colDonationMark, chkDonation->isChecked() ? s("*") : QString());
    paintRow(R, statusColour(STATUS));

    // True when the updated row is the last one. With an order or an outside supplier a blank row
    // is added and loaded, which empties the panel for the next item.
    if (g.Rows() == R + 1) {
        if (blnPO || blnOutsideSupplier) {
            g.setRows(g.Rows() + 1);
            moveGridTo(g.Rows() - 1, g.Col());
            // Scrolls so that the new row is in sight: with 12 rows the current row is 11 and the
            // top row becomes 5.
            if (g.Row() > 7)
                g.setTopRow(g.Rows() - 7);
            LoadToText();
            if (txtProdCode->isEnabled() && txtProdCode->isVisible())
                txtProdCode->setFocus();
            blnNewItem = true;
        }
    } else {
        // With an order taken in, the next existing row becomes current, so its lines can be gone
        // through one after another.
        if (blnPO)
            moveGridTo(R + 1, g.Col());
        g.setFocus();
    }

    cmdOK->setEnabled(false);
    DisplayTotal();
    DisplayLineNumber();
    // The VAT check's values belong to the line just stored and are emptied, so that they cannot
    // be taken for the next item's.
    txtEmploID->clear();
    txtRRVat->clear();
    txtMasterFileVat->clear();
    txtUOM->clear();
    // Ends on the last row of the grid, adding a blank one if needed, wherever the updated line
    // stood.
    cmdAdd_Click();
    if (cmdAdd->isEnabled())
        cmdAdd->setFocus();
}

// ---- grid and panel

void frmPurchaseRecording::LoadProductInfo()
{
    reraiseOnError(kForm + s("LoadProductInfo"), [&](Proc &p) {
        p.line(3);
        clsItem item;
        item.ActiveConnection = &session().connection();
        // Refreshes the figures that belong to the item and not to the line, so an old line is
        // shown with today's stock, average cost, markups and selling prices. The typed cost and
        // quantity are not touched.
        if (item.loadItem(txtProdCode->text(), cboLocation->Tag)) {
            const clsItemMaster &master = item.ItemMaster();
            setBoxText(txtProdCode, item.ItemID);
            txtProdName->setText(master.ItemName.trimmed() + s(" ") + master.ItemDesc);
            txtListCost->setText(amount(master.ListCost));
            txtPacking->setText(QString::number(master.Packing));
            txtOnhand->setText(plainNumber(item.OnHand));
            showAverageCost(txtAverageCost, master.AverageCost);
            dblMarkupIn = item.MarkupIn;
            dblMarkupOut = item.MarkupOut;
            dblSellingPriceIn = item.SellingPriceIn();
            dblSellingPriceOut = item.SellingPriceOut();
            chkAdS->setVisible(item.IsADSStock);
            lblADSStock->setVisible(item.IsADSStock);
            if (item.IsADSStock)
                lblADSStock->setText(plainNumber(item.ADSStock));
        } else {
            // A code that cannot be loaded, as on a blank row, empties the item's boxes and the
            // unit cost, and zeroes the markups and prices, so nothing of the previous item is
            // left behind.
            p.line(5);
            setBoxText(txtProdCode, QString());
            for (QLineEdit *box : {txtProdName, txtListCost, txtPacking, txtOnhand, txtAverageCost})
                box->clear();
            setBoxText(txtUnitCost, QString());
            dblMarkupIn = dblMarkupOut = dblSellingPriceIn = dblSellingPriceOut = 0;
            chkAdS->setVisible(false);
            lblADSStock->setVisible(false);
        }
    });
}

// Fills the panel in stages from the current row: texts and figures, marks, then the item's
// present data, then the computed amounts. It reads the grid and writes only the panel, so unsaved
// changes in the panel are lost.
void frmPurchaseRecording::LoadToText()
{
    reraiseOnError(kForm + s("LoadToText"), [&](Proc &p) {
        p.line(1);
        FlexGrid &g = *grdDetails;
        // Makes sure that all columns exist before cells are read by their column numbers.
        g.setCols(DetailsColumnCount);
        const int r = g.Row();
        const auto cell = [&](int c) { return g.TextMatrix(r, c); };
        p.line(2);
        setBoxText(txtProdCode, cell(colCode));
        txtProdName->setText(cell(colProductName));
        // The boxes keep the line's figures in full beside the texts they show.
        const auto number = [&](QLineEdit *box, int c, const QString &text) {
            setBoxNumber(box, CellValue::number(g, r, c), text);
        };
        const auto money = [&](QLineEdit *box, int c) {
            // Formats the full number again with the present decimal settings, whereas the
            // quantity, packing, discount, VAT and deal boxes show the cell's own text.
            number(box, c, amount(CellValue::number(g, r, c)));
        };
        const auto pieceCost = [&](QLineEdit *box, int c) {
            number(box, c,
                   Receiving::AverageCostDisplayFormat(CellValue::number(g, r, c), costing()));
        };
        number(txtWithdraw, colQtyReceived, cell(colQtyReceived));
        number(txtNewPacking, colPacking, cell(colPacking));
        money(txtUnitCost, colListCost);
        money(txtTotalCost, colTotalCost);
        number(txtDiscount, colDiscount, cell(colDiscount));
        money(txtAddDiscount, colAdditionalDiscount);
        number(txtVAT, colVAT, cell(colVAT));
        number(txtDeal1, colDeal1, cell(colDeal1));
        number(txtDeal2, colDeal2, cell(colDeal2));
        setBoxText(txtLotNumber, cell(colLotNo));
        lblQtyOrdered->setText(cell(colQtyOrdered));
        p.line(3);
        const bool sw238 = hospital().InvSwitches.Switch238();
        const double posted = GetQuantityPurchasedOrOrdered(
            session().connection(), SearchClicked ? QString() : txtProdCode->text().trimmed(),
            txtDocNum->text().trimmed(), cboLocation->Tag, s("PU"), 1, 0, txtRRNumber->text(),
            sw238 ? txtPONumber->text() : QString());
        // Nothing posted yet shows as a blank, not as 0.
        lblStockQty->setText(posted == 0 ? QString() : plainNumber(posted));
        p.line(4);
        setBoxText(txtExpiration,
                   Regional::dateText(CellValue::date(g, r, colExpiry, Regional::dateFormat())));
        p.line(5);
        txtBackOrder->setText(cell(colBackOrder));
        pieceCost(txtNetCost, colNetCost);
        p.line(6);
        dblMarkupIn = NumVal(cell(colMarkupIn));
        dblMarkupOut = NumVal(cell(colMarkupOut));
        dblSellingPriceIn = NumVal(cell(colOldListCost));
        dblSellingPriceOut = NumVal(cell(colSellingPriceOut));
        dblOldListCost = NumVal(cell(colOldListCost));
        p.line(7);
        setBoxText(txtPO, cell(colPORecordNum));
        // Goes into the label before GetPOQuantities at the end, which counts by this number.
        lblSequenceNumber->setText(plainNumber(NumVal(cell(colSeqNum))));
        strTargetLocationID = cell(colTargLoc);
        p.line(8);
        if (cell(colFreeGoodsMark) == s("*"))
            setCheck(chkFree, true);
        if (cell(colDonationMark) == s("*"))
            setCheck(chkDonation, true);
        if (cell(colFreeGoodsMark).isEmpty() && cell(colDonationMark).isEmpty()) {
            setCheck(chkFree, false);
            setCheck(chkDonation, false);
        }
        p.line(9);
        const bool regular = cell(colRegularMark) == s("*");
        // A regular line is neither free goods nor a donation, so those two boxes are locked.
        if (regular) {
            chkFree->setEnabled(false);
            chkDonation->setEnabled(false);
        }
        setCheck(chkRegular, regular);
        p.line(10);
        chkAdS->setChecked(cell(colADS) == s("Y"));
        CheckTranscode(cell(colCode), cboLocation->Tag);
        p.line(11);
        // Set after CheckTranscode, which may tick the box itself; the choice stored with the line
        // has to win.
        chkTransfer->setChecked(cell(colTran) == s("Y"));
        txtAverageCost->setText(cell(colAve));
        if (!cell(colAve).isEmpty())
            showAverageCost(txtAverageCost, CellValue::number(g, r, colAve));
        p.line(12);
        // The line's stored tag decides the rate here: 12 when inclusive, otherwise 0, in place of
        // the figure loaded from the VAT column above. The tick goes first and the rate after it,
        // so this value is the one that stays.
        if (cell(colVatInclusive) == s("Y")) {
            setCheck(chkVatInclusive, true);
            setBoxText(txtVAT, s("12"));
        } else {
            setCheck(chkVatInclusive, false);
            setBoxText(txtVAT, s("0"));
        }
        p.line(13);
        txtPONumberMulti->setText(cell(colPONumber));
        if (hospital().IsCanCovertKit)
            CheckKitConvert(cell(colCode));
        p.line(14);
        chkKit->setChecked(cell(colConvertKit) == s("Y"));
        // Anything but "Y" counts as "N", so a blank row gives a definite flag.
        lblUpdateAllLocations->setText(cell(colUpdateAllLoc) == s("Y") ? s("Y") : s("N"));
        p.line(15);
        strRIVNumber = cell(colRivNum);
        setBoxText(txtTotalGross, PesoFormat(NumVal(cell(colTotGrossAmount))));
        pieceCost(txtGross, colGrossAmt);
        txtEmploID->setText(cell(colVatUserValidate));
        p.line(16);
        // The last four calls depend on the order. LoadProductInfo replaces the average cost,
        // markups and prices read from the row with the item's present ones and may empty the cost
        // box; the two amounts then work from the finished boxes, and the quantities come last.
        LoadProductInfo();
        ComputeNetAmount();
        computeGrossAmount();
        GetPOQuantities();
    });
}

void frmPurchaseRecording::grdDetails_Click()
{
    // Marks the panel as holding an existing line. fillFromOrderLine reads the mark and then
    // leaves the VAT rate and tick alone.
    lblEdit->setText(s("E"));
}

void frmPurchaseRecording::grdDetails_DblClick()
{
    // Serves as the general way to load the current row: cmdAdd_Click, takeRequisitionLines and
    // the Enter key in the grid come through here too. The unit is looked up separately because
    // LoadToText does not fetch it.
    reraiseOnError(kForm + s("grdDetails_DblClick"), [&](Proc &p) {
        p.line(1);
        LoadToText();
        txtProdCode->setFocus();
        ShowUnitOfMeasure();
        DisplayLineNumber();
    });
}

void frmPurchaseRecording::grdDetails_EnterCell()
{
    // A row without a code is a line still to be entered. cmdOK_Click hands this flag to the line
    // checks.
    blnNewItem = grdDetails->TextMatrix(grdDetails->Row(), colCode).isEmpty();
    LoadToText();
    DisplayLineNumber();
}

void frmPurchaseRecording::grdDetails_GotFocus()
{
    blnNewItem = grdDetails->TextMatrix(grdDetails->Row(), colCode).isEmpty();
    // Clears and locks the two boxes before the row is loaded, since ticks of the previous line
    // may still be standing.
    if (grdDetails->TextMatrix(grdDetails->Row(), colRegularMark) == s("*")) {
        setCheck(chkFree, false);
        setCheck(chkDonation, false);
        chkFree->setEnabled(false);
        chkDonation->setEnabled(false);
    }
    LoadToText();
    DisplayLineNumber();
}

void frmPurchaseRecording::grdDetails_LostFocus() {}

void frmPurchaseRecording::grdDetails_KeyPress(int &KeyAscii)
{
    if (KeyAscii == 13) {
        // Enter on a row without a list cost starts a new line; on a filled row it loads that line
        // into the panel.
        if (grdDetails->TextMatrix(grdDetails->Row(), colListCost).isEmpty())
            cmdAdd_Click();
        else
            grdDetails_DblClick();
    } else if (KeyAscii == 46) {
        cmdDelete_Click();
    }
}

// ---- line commands

void frmPurchaseRecording::cmdAdd_Click()
{
    // Reuses a blank last row, so pressing Add repeatedly does not pile up empty lines. The method
    // ends with that row loaded, which clears the panel.
    FlexGrid &g = *grdDetails;
    if (!g.TextMatrix(g.Rows() - 1, colCode).isEmpty())
        g.setRows(g.Rows() + 1);
    moveGridTo(g.Rows() - 1, g.Col());
    if (!cmdCode->isEnabled())
        cmdCode->setEnabled(true);
    if (g.Row() > 7)
        g.setTopRow(g.Rows() - 7);
    grdDetails_DblClick();
    if (txtProdCode->isVisible() && txtProdCode->isEnabled())
        txtProdCode->setFocus();
    if (!blnCorrection && !blnPO) {
        // Without an order taken in, a type that needs one raises blnAdd, so the next code is
        // matched against the order's lines. For the other types the code button is switched off
        // and the code is typed.
        if (blnNeedsPO) {
            blnAdd = true;
        } else {
            blnAdd = false;
            cmdCode->setEnabled(false);
        }
    }
    // Set here because moveGridTo keeps EnterCell quiet, and that handler would otherwise have
    // worked the flag out.
    blnNewItem = true;
    if (blnManualEntry) {
        txtProdCode->setReadOnly(false);
        txtProdCode->setEnabled(true);
        txtProdCode->setFocus();
    }
}

QList<int> frmPurchaseRecording::rowsOfOrderLine(qint64 sequence, const QString &code,
                                                 const QString &po, int except) const
{
    QList<int> out;
    const FlexGrid &g = *grdDetails;
    // Codes and order numbers match without regard to case or surrounding blanks.
    const auto same = [](const QString &a, const QString &b) {
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    };
    // Without a code the blank rows of the grid would match each other, so nothing is returned.
    if (code.trimmed().isEmpty())
        return out;
    for (int r = 1; r < g.Rows(); ++r) {
        if (r == except || g.TextMatrix(r, colDeletedMark) == s("X") ||
            !same(g.TextMatrix(r, colCode), code))
            continue;
        const qint64 rowSequence = qint64(NumVal(g.TextMatrix(r, colSeqNum)));
        // With a sequence number only rows carrying the same one count; without it, only rows that
        // have none either and name the same order. So 7 finds rows with 7, and 0 with order A
        // finds this item's unnumbered rows of order A. The code has to match in both cases.
        if (sequence > 0 ? rowSequence == sequence
                         : rowSequence == 0 && same(g.TextMatrix(r, colPONumber), po))
            out << r;
    }
    return out;
}

QList<int> frmPurchaseRecording::rowsOfOrderLine(int row) const
{
    const FlexGrid &g = *grdDetails;
    return rowsOfOrderLine(qint64(NumVal(g.TextMatrix(row, colSeqNum))), g.TextMatrix(row, colCode),
                           g.TextMatrix(row, colPONumber), row);
}

bool frmPurchaseRecording::backOrderFollowsQuantity()
{
    // The switch is tested last, so it is looked up only when the first two conditions already
    // hold.
    return !chkManual->isChecked() && !blnCorrection &&
           !IsSwitchOn(session().connection(), s("227"));
}

void frmPurchaseRecording::cmdDelete_Click()
{
    FlexGrid &g = *grdDetails;
    const int row = g.Row();
    if (g.TextMatrix(row, colCode).isEmpty())
        return;
    if (!Msg::yesNo(s("Are you sure to delete this item?"), QString(), MsgIcon::Question))
        return;
    // What the line took is owed again on its order line's other lines.
    if (backOrderFollowsQuantity() && NumVal(g.TextMatrix(row, colQtyOrdered)) > 0) {
        // Has to happen while the row is still intact, since rowsOfOrderLine reads its code, order
        // and sequence. If the deleted line took 6 and another line of the same order line showed
        // 4 owed, that one now shows 10.
        const double taken = CellValue::number(g, row, colQtyReceived);
        for (const int r : rowsOfOrderLine(row))
            g.setTextMatrix(r, colBackOrder,
                            BoxValue::editableText(NumVal(g.TextMatrix(r, colBackOrder)) + taken));
    }
    if (mRecordNumber != 0 && !blnCorrection) {
        // A line of a saved report stays in the grid, marked and with no height, so that the
        // report gathered for the save still has it. Lines of a new report or a correction are
        // taken out for good below.
        g.setTextMatrix(row, colDeletedMark, s("X"));
        const QString po = g.TextMatrix(row, colPONumber).trimmed();
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, colDeletedMark) == s("X"))
                g.setRowHeight(r, 0);
        // With several orders, an order whose last live line has gone also leaves the order list.
        if (chkMultiple->isChecked()) {
            bool other = false;
            for (int r = 1; r < g.Rows() && !other; ++r)
                other = g.TextMatrix(r, colPONumber).trimmed() == po &&
                        g.TextMatrix(r, colDeletedMark) != s("X");
            if (!other) {
                for (int r = 1; r < grdPO->Rows(); ++r) {
                    if (grdPO->TextMatrix(r, 0) == po) {
                        // A blank row is added before the removal, so the list keeps its number of
                        // rows.
                        grdPO->setRows(grdPO->Rows() + 1);
                        grdPO->RemoveItem(r);
                        break;
                    }
                }
            }
        }
    } else if (g.Rows() >= 3) {
        // Moves each later row up by one, colour included, and then drops the last. With 5 rows
        // and row 2 deleted, rows 3 and 4 become 2 and 3, and 4 rows remain. Going upwards
        // matters: each row is copied before it is overwritten.
        for (int r = row + 1; r < g.Rows(); ++r) {
            for (int c = 0; c < DetailsColumnCount; ++c) {
                g.setTextMatrix(r - 1, c, g.TextMatrix(r, c));
                moveGridTo(r, c);
                const qint64 colour = g.CellBackColor();
                moveGridTo(r - 1, c);
                g.setCellBackColor(colour);
            }
        }
        // Keeps the cursor on the same position, or on the new last row if the last one was
        // deleted: with 5 rows and row 4 deleted it goes to 3. The move comes before the row is
        // dropped.
        moveGridTo(std::min(row, g.Rows() - 2), 0);
        g.setRows(g.Rows() - 1);
    } else {
        // The only line of a new report goes too: a blank row takes its place.
        for (int c = 0; c < DetailsColumnCount; ++c)
            g.setTextMatrix(row, c, QString());
        paintRow(row, 0);
    }
    g.setFocus();
    // The current row now holds another line or none, so the panel is loaded again before the
    // total and the line count.
    LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

void frmPurchaseRecording::cmdDeletePO_Click()
{
    if (!Msg::yesNo(s("Are you sure to delete this item?"), QString(), MsgIcon::Question))
        return;
    // Read before the list changes, as the row it stands in is removed further down.
    const QString po = grdPO->TextMatrix(grdPO->Row(), 0);
    FlexGrid &g = *grdDetails;
    for (int r = 1; r < g.Rows(); ++r) {
        // Here each line of the order is marked and hidden, in a new report as well as in a saved
        // one; DisplayTotal then gets the rows with their marks.
        if (g.TextMatrix(r, colPONumber) == po) {
            g.setTextMatrix(r, colDeletedMark, s("X"));
            g.setRowHeight(r, 0);
        }
    }
    g.setFocus();
    // A blank row goes in first, so the list does not shrink when the order is removed.
    grdPO->setRows(grdPO->Rows() + 1);
    grdPO->RemoveItem(grdPO->Row());
    LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

// Opens the window for entry once a transaction type is chosen, and settles what that type and
// manual entry allow. Later steps deliberately override earlier ones, so their order matters.
void frmPurchaseRecording::cmdConfirm_Click()
{
    if (cboTransType->BoundText().isEmpty()) {
        Msg::exclamation(s("Before proceeding, please select the transaction type."));
        return;
    }
    for (QWidget *w :
         std::initializer_list<QWidget *>{fraTrans, frmDetails, fraButton1, fraButton2, grdDetails})
        w->setEnabled(true);
    fraCaption->setVisible(false);
    // Hidden but not cleared: its tick is read again for the quantity check, the back orders and
    // Update List.
    chkManual->setEnabled(false);
    chkManual->setVisible(false);
    const clsInvSwitches &sw = hospital().InvSwitches;
    // Set afresh at each confirmation, because the flag outlives the window's controls and may
    // still hold the value of the previous report.
    blnManualEntry = false;
    if (chkManual->isChecked()) {
        blnManualEntry = true;
        // In manual entry the order number can be typed only where the government switch is on,
        // and the order and invoice pickers are closed.
        txtPONumber->setEnabled(sw.IsGovernment());
        cmdPO->setEnabled(false);
        cmdInvoice->setEnabled(false);
        // Items are typed, whatever the type: no order line is matched.
        txtProdCode->setReadOnly(false);
        cmdAdd->setVisible(true);
    } else {
        cboTerms->setEnabled(false);
    }
    if (client("KRZWTF"))
        txtPONumber->setEnabled(true);
    // The type steers which lookup a code takes, so it can no longer be changed once lines may be
    // entered.
    cboTransType->setEnabled(false);
    cmdConfirm->setEnabled(false);
    if (EP()) {
        for (QWidget *w : std::initializer_list<QWidget *>{lblPurchaser, txtPurchaserCode, cmdPur,
                                                           txtPurchaserName, chkAll})
            w->setVisible(true);
        // Comes after the manual branch, so the order button is open here even where manual entry
        // has just closed it.
        cmdPO->setEnabled(true);
    }
    if (client("TQZVW"))
        txtNetCost->setEnabled(true);
    if (blnPUType3)
        txtUnitCost->setReadOnly(true);
    // The same condition, tested in codeWithoutOrder, sends a code check to the requisition's
    // lines; the button is shown just for that case.
    if (sw.IsGovernment() && !sw.Switch237() && cboTransType->BoundText() == s("6"))
        cmdRIV->setVisible(true);
}
