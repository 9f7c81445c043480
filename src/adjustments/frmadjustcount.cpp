/*
 * Runs one entry window in two forms, a physical count and a credit memo, told apart by m_kind,
 * which the constructor sets. Leaving the product code box looks the item up at the location held
 * in cboLocation->Tag and fills the other boxes. Save gathers them into a CountEntry or a
 * CreditMemoEntry for saveCount or saveCreditMemo, which write in one transaction and report back
 * the moment they stored. m_moment tells a moment the user chose from the server's running clock;
 * the balance shown and the date saved both depend on that difference.
 */
#include "adjustments/frmadjustcount.h"

#include "adjustments/adjustmentsave.h"
#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/entrymoment.h"
#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/codes/codelookup.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/controls/textlimit.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/login/clscurrentuser.h"
#include "reporting/engine/reportengine.h"
#include "stock/card/stockledger.h"

#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Reads the text as Latin-1, one byte to a character, so a literal holding a UTF-8 sequence would
// come out garbled.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The count window treats this day as "no date" when a lookup returns it and shows an empty box;
// the credit memo window shows it like any other day.
const QDate kNoDate(1900, 1, 1);

// Exact, case-sensitive comparison with the configured client code.
bool client(const char *code)
{
    return hospital().ClientName == QLatin1String(code);
}

Connection &conn()
{
    return session().connection();
}

// A figure in the workstation's form, as its boxes take figures.
QString numberText(double value)
{
    return BoxValue::editableText(value);
}

// A count or quantity as typed, in the C form or the workstation's.
std::optional<double> numeric(const QString &text)
{
    return BoxValue::typed(text);
}

// The user can still select and copy the text; the code fills the box with setText, which the
// read-only flag does not block. The parent owns the box.
QLineEdit *readOnly(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

} // namespace

frmAdjustCount::frmAdjustCount(QWidget *parent) : frmAdjustCount(Kind::Count, parent) {}

// Builds the same widgets for both kinds and then hides what a credit memo does not use, so the
// shared lookup and clearing code can write to them without asking whether they exist.
frmAdjustCount::frmAdjustCount(Kind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    const bool cm = isCreditMemo();
    setObjectName(cm ? s("frmAdjustCreditMemo") : s("frmAdjustCount"));
    setWindowTitle(cm ? s("Adjust Credit Memo") : s("Adjust Physical Count"));

    cboLocation = new DataCombo(this);
    cboLocation->setMinimumWidth(260);
    lblDocNum = new QLabel(cm ? s("Credit Memo No.") : s("Document No."), this);
    txtDocNum = new QLineEdit(this);
    txtDocNum->setMaxLength(10);
    lblTransDate = new QLabel(s("Transaction Date"), this);
    txtTransDate = new QDateTimeEdit(this);
    txtTransDate->setCalendarPopup(true);
    txtTransDate->setDisplayFormat(Regional::dateTimeFormat());
    // Made before the connection below, whose handler asks it for the chosen moment. That handler
    // also reads txtProdName, created further down, so nothing in between may give the box a
    // chosen moment.
    m_moment = new entrymoment::ServerMomentBox(txtTransDate,
                                                cm ? entrymoment::ServerMomentBox::Latest::EndOfDay
                                                   : entrymoment::ServerMomentBox::Latest::Now);
    connect(txtTransDate, &QDateTimeEdit::dateTimeChanged, this, [this] {
        // The box following the clock leaves the balance at on hand.
        if (m_moment->chosen().isValid() && !txtProdName->text().isEmpty())
            runEvent(source("txtTransDate_Change"), [this](Proc &) { showComputerCount(); });
    });
    txtProdCode = new QLineEdit(this);
    txtProdName = readOnly(this);
    txtProdDesc = readOnly(this);
    lblOnHand = new QLabel(s("Computer Count"), this);
    txtOnHand = readOnly(this);
    lblManualCount = new QLabel(cm ? s("Quantity Returned") : s("Manual Count"), this);
    txtManualCount = new QLineEdit(this);
    lblLastZevororozCount = new QLabel(s("Last Adjustment Date"), this);
    txtLastZevororozCount = readOnly(this);
    txtLastZevororozCount->setMinimumWidth(170);
    txtExpiration = new MaskedBox(this);
    txtExpiration->setPromptChar(QLatin1Char(' '));
    txtExpiration->setDateFormat(Regional::dateFormat());
    lblRemarks = new QLabel(s("Justification\n/Reason"), this);
    txtRemarks = new QPlainTextEdit(this);
    txtRemarks->setFixedHeight(60);
    cmdReason = new QPushButton(s("..."), this);
    cmdReason->setFixedWidth(30);
    fraChild = new QGroupBox(this);
    txtChildCode = readOnly(fraChild);
    txtChildName = readOnly(fraChild);
    // The position in this list is the index cmdOption_Click switches on: 0 saves, 1 exits, 2
    // ignores, 3 prints. Reordering the captions means reordering its cases.
    const char *captions[] = {"&Save", "E&xit", "&Ignore", "&Print Correction Report"};
    for (int i = 0; i < 4; ++i) {
        cmdOption[i] = new QPushButton(s(captions[i]), this);
        cmdOption[i]->setAutoDefault(false);
        connect(cmdOption[i], &QPushButton::clicked, this, [this, i] { cmdOption_Click(i); });
    }
    // The strings passed to declareBoxes at the end of the constructor repeat these names, so a
    // rename has to be made in both places.
    cboLocation->setObjectName(s("cboLocation"));
    txtDocNum->setObjectName(s("txtDocNum"));
    txtTransDate->setObjectName(s("txtTransDate"));
    txtProdCode->setObjectName(s("txtProdCode"));
    txtProdName->setObjectName(s("txtProdName"));
    txtProdDesc->setObjectName(s("txtProdDesc"));
    txtOnHand->setObjectName(s("txtOnHand"));
    txtManualCount->setObjectName(s("txtManualCount"));
    txtLastZevororozCount->setObjectName(s("txtLastZevororozCount"));
    txtExpiration->setObjectName(s("txtExpiration"));
    txtRemarks->setObjectName(s("txtRemarks"));
    cmdReason->setObjectName(s("cmdReason"));
    fraChild->setObjectName(s("fraChild"));
    txtChildCode->setObjectName(s("txtChildCode"));
    txtChildName->setObjectName(s("txtChildName"));

    // `row++` stands on the last widget of a grid row; a widget added after it lands on the next
    // row.
    auto *g = new QGridLayout;
    int row = 0;
    g->addWidget(new QLabel(s("Location"), this), row, 0);
    g->addWidget(cboLocation, row++, 1, 1, 3);
    g->addWidget(lblDocNum, row, 0);
    g->addWidget(txtDocNum, row, 1);
    g->addWidget(lblTransDate, row, 2);
    g->addWidget(txtTransDate, row++, 3);
    g->addWidget(new QLabel(s("Product Code"), this), row, 0);
    g->addWidget(txtProdCode, row++, 1);
    g->addWidget(txtProdName, row++, 1, 1, 3);
    g->addWidget(txtProdDesc, row++, 1, 1, 3);
    g->addWidget(lblOnHand, row, 0);
    g->addWidget(txtOnHand, row, 1);
    g->addWidget(lblManualCount, row, 2);
    g->addWidget(txtManualCount, row++, 3);
    g->addWidget(lblLastZevororozCount, row, 0);
    g->addWidget(txtLastZevororozCount, row, 1);
    g->addWidget(new QLabel(s("Expiration Date"), this), row, 2);
    g->addWidget(txtExpiration, row++, 3);
    g->addWidget(lblRemarks, row, 0);
    g->addWidget(txtRemarks, row, 1, 1, 2);
    g->addWidget(cmdReason, row++, 3, Qt::AlignLeft | Qt::AlignTop);
    auto *child = new QHBoxLayout(fraChild);
    child->addWidget(new QLabel(s("Child    Code :"), fraChild));
    child->addWidget(txtChildCode);
    child->addWidget(new QLabel(s("     Name :"), fraChild));
    child->addWidget(txtChildName, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : cmdOption)
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(fraChild);
    layout->addLayout(buttons);
    // Form_Load shows the frame again for the one client that counts a child item, and not in the
    // credit memo window.
    fraChild->setVisible(false);

    // Hidden, not left out: txtProdCode_Validate and ClearEntries still write to some of these
    // boxes in a credit memo window.
    if (cm) {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 lblOnHand, txtOnHand, lblLastZevororozCount, txtLastZevororozCount, lblRemarks,
                 txtRemarks, cmdReason})
            w->setVisible(false);
    } else {
        EntryKeys::setNumeric(txtManualCount, true);
    }
    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtProdCode);
    EntryKeys::setEnterPassThrough(txtRemarks);
    TextLimit::limit(txtRemarks, 255);
    connect(cmdReason, &QPushButton::clicked, this, &frmAdjustCount::cmdReason_Click);
    // The lookup, the balance and the saves take the location code from Tag, not from the text
    // shown. `activated` is raised by the user's choice alone, so code that fills or changes the
    // list has to set Tag itself, as Form_Load does.
    connect(cboLocation, qOverload<int>(&QComboBox::activated), this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });

    // Registers a check to run when the box is left, with its result saying whether the box may be
    // left. `ok` starts as true, so a check that runEvent ended early would not hold the user in
    // the box. `name` is kept as a bare pointer and read long after the constructor has returned:
    // pass a string literal.
    const auto leave = [this](QWidget *w, const char *name, bool (frmAdjustCount::*check)()) {
        w->installEventFilter(this);
        m_leaveChecks.insert(w, [this, name, check] {
            bool ok = true;
            runEvent(source(name), [&](Proc &p) {
                p.line(100);
                ok = (this->*check)();
            });
            return ok;
        });
    };
    leave(cboLocation, "cboLocation_Validate", &frmAdjustCount::cboLocation_Validate);
    leave(txtProdCode, "txtProdCode_LostFocus", &frmAdjustCount::txtProdCode_Validate);
    leave(txtManualCount, "txtManualCount_Validate", &frmAdjustCount::txtManualCount_Validate);
    // These two also need the filter for the text selection on entry. leave() has already
    // installed it on txtManualCount; Qt keeps a filter installed twice as one, so the event is
    // not handled twice. The expiry box has no check on leaving: the saves call refuseInvalidDate
    // instead.
    txtManualCount->installEventFilter(this);
    txtExpiration->installEventFilter(this);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtOnHand", "txtManualCount", "txtLastZevororozCount"});
    EntryKeys::declareBoxes(
        this, EntryKeys::Holds::Text,
        {"txtDocNum", "txtProdName", "txtProdDesc", "txtChildCode", "txtChildName"});
}

// The procedure's full name as runEvent receives it: source("Form_Load") gives
// "prjStockroom.frmAdjustCount.Form_Load" in the count window.
QString frmAdjustCount::source(const char *procedure) const
{
    return (isCreditMemo() ? s("prjStockroom.frmAdjustCreditMemo.")
                           : s("prjStockroom.frmAdjustCount.")) +
           QLatin1String(procedure);
}

// Loads once per opening. m_loaded is set before Form_Load runs, so a further show event, such as
// a restore from minimised, does not clear what was typed; closeEvent resets it, and a window
// shown again after closing loads afresh.
void frmAdjustCount::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_closing = false;
    runEvent(source("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

// m_closing goes up before anything else, so that the focus lost while the window disappears does
// not start a field check. No question is asked here; the one about unsaved entries belongs to the
// Exit button.
void frmAdjustCount::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    if (!isCreditMemo())
        SaveUserLog(s("Close Adjust Physical Count"));
    m_loaded = false;
    QWidget::closeEvent(event);
}

// Watches the boxes without swallowing their events on the focus-in path: selection is arranged
// here, and the event goes on to the box as usual. The cast below needs both named boxes to be
// line edits.
bool frmAdjustCount::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn &&
        (watched == txtManualCount || watched == txtExpiration)) {
        // Reached anew, the box offers its text to be typed over; back from a message (a
        // refused key's) or a popup, it keeps what was typed and where.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        // The selection waits for the event loop because the box is still handling its focus
        // event, and a mouse click that gave it the focus would place the cursor and undo it. With
        // the box as context, the timer is dropped if the box is destroyed first.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
            auto *edit = static_cast<QLineEdit *>(watched);
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    } else if (!m_closing && isVisible()) {
        // Nothing is checked while the window goes away or a button was clicked to leave.
        checkFieldLeft(m_leaveChecks, watched, event);
    }
    return QWidget::eventFilter(watched, event);
}

void frmAdjustCount::Form_Load()
{
    const bool cm = isCreditMemo();
    if (!cm)
        SaveUserLog(s("Open Adjust Physical Count"));
    move(8, 8);
    // The box shows the server's clock; a count or memo left at it is dated when it is saved.
    m_moment->refresh();
    if (cm) {
        LoadUserLocations(conn(), *cboLocation, true, true, true, false, false);
    } else {
        // Only the display changes here; SaveCount and showComputerCount ask for the switch again
        // and then disregard the box's moment.
        if (IsSwitchOn(conn(), s("121"))) {
            lblTransDate->setVisible(false);
            txtTransDate->setVisible(false);
        }
        if (hospital().InvSwitches.frmAdjustCountDisabled())
            txtTransDate->setEnabled(false);
        fraChild->setVisible(client("PLXRZW"));
        LoadUserLocations(conn(), *cboLocation, false, true, false, false, true);
    }
    // Filling the list in code does not raise `activated`, so Tag is set by hand before a lookup
    // can need it.
    cboLocation->Tag = cboLocation->BoundText();
    // Goes into a credit memo as its net cost. A credit memo lookup replaces it; ClearEntries
    // leaves it alone.
    RememberedAverageCost = 0;
    ClearEntries();
}

bool frmAdjustCount::cboLocation_Validate()
{
    return ValidateLocationCombo(conn(), *cboLocation);
}

// Turns what was typed, a barcode, code or name, into an item at the chosen location and fills the
// boxes from it. False means no item was settled on; an empty code passes, so the user can move on
// without one.
bool frmAdjustCount::txtProdCode_Validate()
{
    QString code = txtProdCode->text().trimmed();
    if (code.isEmpty()) {
        // The empty name also tells the date box's handler that no item is looked up, so it
        // computes no balance.
        txtProdName->clear();
        return true;
    }
    txtProdCode->setText(GetItemIDByBarcode(conn(), code));
    clsItem item;
    item.ActiveConnection = &conn();
    if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag))
        return false;
    clsItemMaster &master = item.ItemMaster();
    // The search may settle on an item under another code than the text typed, so the box takes
    // the found item's own code. This comes before showComputerCount, which reads the code from
    // the box.
    txtProdCode->setText(item.ItemID);
    txtProdName->setText(master.ItemName);
    txtProdDesc->setText(master.ItemDesc);
    // Kept so that showComputerCount can go back to it without another lookup when no moment is
    // chosen.
    m_lookedUpOnHand = item.OnHand;
    showComputerCount();
    const bool cm = isCreditMemo();
    if (cm) {
        RememberedAverageCost = master.AverageCost;
    } else {
        txtChildCode->setText(client("PLXRZW") ? item.ChildID : QString());
        if (client("PLXRZW")) {
            const QString child = txtChildCode->text().trimmed();
            if (child.isEmpty())
                txtChildName->clear();
            else if (const auto name = childItemName(conn(), child))
                txtChildName->setText(*name);
        }
    }
    // A count window empties the box when the item has no last count or holds kNoDate; a credit
    // memo window leaves the earlier text.
    const QDateTime last = item.LastZevororozCount;
    if (last.isValid() && (cm || last.date() != kNoDate))
        txtLastZevororozCount->setText(Regional::dateTimeText(last));
    else if (!cm)
        txtLastZevororozCount->clear();
    // Same rule as above. For an item without an expiry the count window blanks the box, while the
    // credit memo window keeps the date already there, perhaps typed for the previous item of the
    // same memo.
    const QDate expiry = item.ExpiryDate;
    if (expiry.isValid() && (cm || expiry != kNoDate))
        txtExpiration->setDate(expiry);
    else if (!cm)
        txtExpiration->setDate(QDate());
    return true;
}

// Shows the balance an entry would start from: on hand as looked up, or, for a chosen moment, the
// ledger's balance just before it. With 40 on hand now and 15 issued since the chosen moment, the
// box shows 55. The moment goes through StockLedger::moment, as the save's does, so both look at
// the same one.
void frmAdjustCount::showComputerCount()
{
    const QDateTime picked = m_moment->chosen();
    // Switch 121 dates every count by the server's clock, whatever the hidden box holds.
    const bool dated = picked.isValid() && (isCreditMemo() || !IsSwitchOn(conn(), s("121")));
    txtOnHand->setText(
        numberText(dated ? StockLedger::balanceBefore(conn(), txtProdCode->text().trimmed(),
                                                      cboLocation->Tag, StockLedger::moment(picked))
                         : m_lookedUpOnHand));
}

bool frmAdjustCount::txtManualCount_Validate()
{
    const auto value = numeric(txtManualCount->text());
    if (!value) {
        Msg::plain(s("Invalid entry..."));
        return false;
    }
    if (!isCreditMemo() && client("KJWZQ"))
        return true;
    txtManualCount->setText(*value < 0 ? s("0") : numberText(std::round(*value)));
    return true;
}

// Compares days, not times, so a later hour today passes. Today is the workstation's date here,
// not the server's.
bool frmAdjustCount::TransDateValid() const
{
    const QDateTime t = txtTransDate->dateTime();
    return t.isValid() && t.date() <= QDate::currentDate();
}

// An invalid date means no expiry and is stored as NULL. Both saves call refuseInvalidDate before
// reading it, so that a mistyped date is not taken for a missing one.
QDate frmAdjustCount::expiryDate() const
{
    return txtExpiration->Date();
}

// After a credit memo the number and expiry stay, ready for the next item of the same memo; a
// count starts from empty boxes. The date box is left to the caller, which refreshes it after a
// save.
void frmAdjustCount::ClearEntries()
{
    txtProdCode->clear();
    txtProdName->clear();
    txtProdDesc->clear();
    txtOnHand->setText(s("0"));
    txtManualCount->setText(s("0"));
    if (!isCreditMemo()) {
        txtRemarks->clear();
        txtDocNum->clear();
        txtChildCode->clear();
        txtChildName->clear();
        // The dates are the saved item's; the next lookup shows its own item's.
        txtLastZevororozCount->clear();
        txtExpiration->setDate(QDate());
    }
    if (txtProdCode->isVisible() && txtProdCode->isEnabled())
        txtProdCode->setFocus();
}

void frmAdjustCount::cmdReason_Click()
{
    runEvent(source("cmdReason_Click"), [this](Proc &p) {
        p.line(100);
        QString text = txtRemarks->toPlainText();
        while (!text.isEmpty() && text.front().isSpace())
            text.remove(0, 1);
        pickCode(LookupType(8), text);
        // Replaces the whole text with the result the lookup left in the hand-over, so it has to
        // be read straight after pickCode, before another lookup overwrites it.
        txtRemarks->setPlainText(handOver().LookupResult.toString());
    });
}

void frmAdjustCount::cmdOption_Click(int index)
{
    runEvent(source("cmdOption_Click"), [this, index](Proc &p) {
        p.line(100);
        // Only the product code counts as an entry; other boxes filled in without one do not raise
        // the exit question.
        const bool entered = !txtProdCode->text().trimmed().isEmpty();
        switch (index) {
        case 0:
            isCreditMemo() ? SaveCreditMemo() : SaveCount();
            break;
        case 1:
            // A saved entry leaves only the credit memo number for the next item: nothing to
            // lose.
            if (entered && !Msg::yesNo(s("Are you sure you want to exit w/o saving?")))
                return;
            close();
            break;
        case 2:
            // The count window has nothing to ignore without a product code, while the credit memo
            // window asks in either case.
            if (!entered && !isCreditMemo())
                return;
            if (Msg::yesNo(s("Are you sure you want to ignore changes?")))
                ClearEntries();
            break;
        case 3:
            PrintCorrection();
            break;
        }
    });
}

// Checks the boxes in turn, stopping at the first refusal with the focus on the box concerned,
// then saves, logs and clears. If saveCount throws, the lines after it do not run, so the boxes
// keep what was typed and no log line claims a count.
void frmAdjustCount::SaveCount()
{
    if (txtExpiration->refuseInvalidDate())
        return;
    // Read once, so that the date check, the moment and the master's expiry follow the same
    // setting throughout one save.
    const bool sw121 = IsSwitchOn(conn(), s("121"));
    if (txtProdCode->text().isEmpty()) {
        ShowMessage(s("Product code is required"));
        txtProdCode->setFocus();
        return;
    }
    if (!sw121 && !TransDateValid()) {
        ShowMessage(s("Invalid Transaction Date."));
        txtTransDate->setFocus();
        return;
    }
    if (txtRemarks->toPlainText().trimmed().isEmpty()) {
        ShowMessage(s("Justification / Reason is required."));
        txtRemarks->setFocus();
        return;
    }
    // The login component confirms who counts; a refusal ends the save without a word.
    if (IsSwitchOn(conn(), s("102")) &&
        !session().CurrentUser->ValidateUserID(session().employeeCode(), true).isEmpty())
        return;
    CountEntry e;
    e.LocationID = cboLocation->Tag;
    e.ItemID = txtProdCode->text().trimmed();
    e.TransNum = txtDocNum->text();
    // Without a moment of the user's own (and always with switch 121) the count takes the
    // server's time as it is saved, the child's included.
    if (!sw121)
        e.TransDate = m_moment->chosen();
    e.ManualCount = numeric(txtManualCount->text()).value_or(0);
    e.UserID = session().employeeCode();
    e.ExpiryDate = expiryDate();
    e.Purpose = txtRemarks->toPlainText();
    e.UpdateMasterExpiry = !sw121;
    const QString child = txtChildCode->text().trimmed();
    // Asked before saveCount opens its transaction, so no row stays locked while the message waits
    // for an answer. Without a Yes, ChildID stays empty and saveCount leaves the child out.
    if (client("PLXRZW") && !child.isEmpty() &&
        Msg::show(s("Do you want to adjust the Stock On Hand of the item: ") + child + s("'?"),
                  MsgIcon::Information, MsgButtons::YesNo,
                  s("Adjust Mother Stock On Hand")) == MsgAnswer::Yes)
        e.ChildID = child;
    const AdjustmentResult r = saveCount(conn(), e);
    if (!r.Saved) {
        ShowMessage(s("Item ") + r.MissingItemID +
                    s(" has no record at this location. Nothing was saved."));
        return;
    }
    // Both are read before ClearEntries sets the boxes to 0. The first is the figure shown in the
    // window; the old balance in the adjustment row is read again under the item's lock and can
    // differ if stock moved in between.
    const QString from = txtOnHand->text();
    const QString to = txtManualCount->text();
    SaveUserLog(s("Update Physical Count From ") + from + s(" to ") + to + s(" Product Code:") +
                e.ItemID);
    if (!e.ChildID.isEmpty())
        SaveUserLog(s("Update Physical Count From ") + from + s(" to ") + to + s(" Product Code:") +
                    e.ChildID);
    // Read before refresh() puts the box back on the clock; show() needs it to know whether the
    // moment was the user's own. ClearEntries comes first because it empties the product name,
    // without which the date changes that follow compute no balance.
    const bool picked = m_moment->chosen().isValid();
    ClearEntries();
    m_moment->refresh();
    // The moment the count was stored at, not one read a moment before or after it.
    m_moment->show(r.TransDate, picked);
    Msg::information(s("Adjustment successful."));
}

// Unlike a count, a credit memo needs a number and a valid quantity, asks for no reason or login
// confirmation, and takes no notice of switch 121. Success shows in the cleared product boxes,
// without a message.
void frmAdjustCount::SaveCreditMemo()
{
    if (txtExpiration->refuseInvalidDate())
        return;
    if (!TransDateValid()) {
        Msg::critical(s("Invalid Transaction Date..."));
        txtTransDate->setFocus();
        return;
    }
    if (txtProdCode->text().isEmpty()) {
        Msg::critical(s("Invalid Product code..."));
        txtProdCode->setFocus();
        return;
    }
    const auto quantity = numeric(txtManualCount->text());
    if (!quantity) {
        Msg::critical(s("Invalid Quantity..."));
        txtManualCount->setFocus();
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        Msg::critical(s("Pls supply Credit Memo #..."));
        txtDocNum->setFocus();
        return;
    }
    CreditMemoEntry e;
    e.LocationID = cboLocation->Tag.trimmed();
    e.ItemID = txtProdCode->text().trimmed();
    e.TransNum = txtDocNum->text().trimmed();
    e.TransDate = m_moment->chosen();
    e.Quantity = *quantity;
    e.UserID = session().employeeCode();
    e.ExpiryDate = expiryDate();
    // The average cost as it stood when the item was looked up; a change made since then is not
    // picked up.
    e.NetCost = RememberedAverageCost;
    const AdjustmentResult r = saveCreditMemo(conn(), e);
    if (!r.Saved) {
        Msg::critical(s("Item ") + r.MissingItemID +
                      s(" has no record at this location. Nothing was saved."));
        return;
    }
    const bool picked = m_moment->chosen().isValid();
    ClearEntries();
    m_moment->refresh();
    m_moment->show(r.TransDate, picked);
}

// Prints what is stored under the location and number, not what is in the other boxes.
// ClearEntries empties a count's number, so it has to be typed again after a save.
void frmAdjustCount::PrintCorrection()
{
    Hourglass busy;
    QString number = txtDocNum->text().trimmed();
    // Counts are stored without apostrophes and credit memos with them, so the number is altered
    // the same way to be found: A'12 is looked for as A12 in the count window and as typed in the
    // other.
    if (!isCreditMemo())
        number.remove(QLatin1Char('\''));
    // The values go in the order of the report's parameters, location first and then number.
    OpenMainReport(GetReportPath(s("rptCorrection.rpt")), {cboLocation->Tag.trimmed(), number});
    ShowReportViewer(false, s("Correction Report"), false);
}
