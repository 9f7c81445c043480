/*
 * Shows the system settings for editing, checks them and saves them. Each showing runs Form_Load,
 * which keeps the row it read in m_stored and the controls' first reading in m_loaded. Leaving a
 * field runs its check, and a refusal is remembered in m_refused, which blocks cmdSave_Click. The
 * save hands m_stored, m_loaded and a fresh shownSettings() to systemsettings::save, then reads
 * the row again to renew the settings held in memory. The workstation and PDF settings take a
 * separate path, outside shownSettings().
 */
#include "core/frmoptions.h"

#include "core/clientprofile.h"
#include "core/clsemployee.h"
#include "core/corewindows.h"
#include "core/errorhandling.h"
#include "core/frmdispenser.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/windowqueries.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// Start of the event names this file passes to runEvent; the name of the event is appended to it.
const QString kSource = QStringLiteral("prjStockroom.frmOptions.");

// The number a box holds: the whole text when it is one, else its leading number (0 for none).
double numberOf(const QString &text)
{
    // With "12 months" the number test fails and Val supplies 12; with "abc" it supplies 0.
    double v = 0;
    return Regional::isNumber(text, &v) ? v : Val(text);
}

// A numeric setting that may be left empty: NULL then, else the box's number.
QVariant numberOrNull(const QString &text)
{
    // A box holding only blanks counts as empty. Text that is no number does not: "abc" gives 0,
    // not NULL.
    return text.trimmed().isEmpty() ? QVariant() : QVariant(numberOf(text));
}

// The value as the picture writes it, read back (the picture decides the decimals).
double rounded(double value, const QString &picture)
{
    // Writing and reading both use the C locale, so the decimal sign agrees whatever the user's
    // regional settings are. With the picture "0.00", 1.256 is written as "1.26" and comes back as
    // 1.26.
    return QLocale::c().toDouble(Format(value, picture, QLocale::c()));
}

// Makes a box whose object name equals its member's name; the declareBoxes calls in the
// constructor refer to the boxes by these names. A maxLength of 0 keeps Qt's own limit.
QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QString numberText(double value)
{
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 appears as 0.3, not
    // 0.30000000000000004. The 'g' format also drops trailing zeros, so 2.50 appears as 2.5. The
    // text follows the default locale, as a user would type it.
    return QLocale().toString(value, 'g', 15);
}

} // namespace

// Builds the controls, their tab order and their connections, but reads no setting: the values
// arrive in Form_Load at each showing.
frmOptions::frmOptions(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("System Settings"));

    txtLocalServer = lineEdit(this, "txtLocalServer");
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setMinimumWidth(220);

    auto *fraSellingPrice = new QGroupBox(QStringLiteral("Selling Price "), this);
    txtMarkupOut = lineEdit(fraSellingPrice, "txtMarkupOut");
    txtMarkupIn = lineEdit(fraSellingPrice, "txtMarkupIn");
    txtRoundOutPatient = lineEdit(fraSellingPrice, "txtRoundOutPatient");
    txtRoundInPatient = lineEdit(fraSellingPrice, "txtRoundInPatient");
    // The two check boxes carry no text of their own; the row label and the column headings in the
    // grid below say what they stand for.
    chkOutPatient = new QCheckBox(fraSellingPrice);
    chkOutPatient->setObjectName(QStringLiteral("chkOutPatient"));
    chkInPatient = new QCheckBox(fraSellingPrice);
    chkInPatient->setObjectName(QStringLiteral("chkInPatient"));
    {
        auto *g = new QGridLayout(fraSellingPrice);
        g->addWidget(new QLabel(QStringLiteral("OUTPATIENT"), fraSellingPrice), 0, 1,
                     Qt::AlignCenter);
        g->addWidget(new QLabel(QStringLiteral("INPATIENT"), fraSellingPrice), 0, 2,
                     Qt::AlignCenter);
        g->addWidget(new QLabel(QStringLiteral("Default Markup"), fraSellingPrice), 1, 0);
        g->addWidget(txtMarkupOut, 1, 1);
        g->addWidget(txtMarkupIn, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Rounding Off"), fraSellingPrice), 2, 0);
        g->addWidget(txtRoundOutPatient, 2, 1);
        g->addWidget(txtRoundInPatient, 2, 2);
        g->addWidget(new QLabel(QStringLiteral("Autocompute Selling Prices"), fraSellingPrice), 3,
                     0);
        g->addWidget(chkOutPatient, 3, 1, Qt::AlignCenter);
        g->addWidget(chkInPatient, 3, 2, Qt::AlignCenter);
    }

    auto *fraForOrderComputation = new QGroupBox(QStringLiteral("For Order Computation"), this);
    txtDelivery = lineEdit(fraForOrderComputation, "txtDelivery", 10);
    txtSSL = lineEdit(fraForOrderComputation, "txtSSL", 10);
    // Radio buttons with the same parent exclude each other. These two have this group box as
    // parent and the price update pair has another, so the pairs do not disturb each other, and
    // Form_Load only has to check the wanted button of each.
    optAC = new QRadioButton(QStringLiteral("Min-Stock Computation"), fraForOrderComputation);
    optAC->setObjectName(QStringLiteral("optAC"));
    optMSL = new QRadioButton(QStringLiteral("Floor-Ceiling Computation"), fraForOrderComputation);
    optMSL->setObjectName(QStringLiteral("optMSL"));
    {
        auto *g = new QGridLayout(fraForOrderComputation);
        g->addWidget(new QLabel(QStringLiteral("Default Delivery time"), fraForOrderComputation), 0,
                     0);
        g->addWidget(txtDelivery, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("months"), fraForOrderComputation), 0, 2);
        g->addWidget(new QLabel(QStringLiteral("Ceiling Buffer"), fraForOrderComputation), 1, 0);
        g->addWidget(txtSSL, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("months"), fraForOrderComputation), 1, 2);
        g->addWidget(optAC, 2, 0, 1, 3);
        g->addWidget(optMSL, 3, 0, 1, 3);
    }

    auto *fraSignatories = new QGroupBox(QStringLiteral("Signatories"), this);
    txtRO = lineEdit(fraSignatories, "txtRO", 10);
    txtVO = lineEdit(fraSignatories, "txtVO", 10);
    cmdRO = new QPushButton(QStringLiteral("..."), fraSignatories);
    cmdRO->setObjectName(QStringLiteral("cmdRO"));
    cmdVO = new QPushButton(QStringLiteral("..."), fraSignatories);
    cmdVO->setObjectName(QStringLiteral("cmdVO"));
    // Shows the name belonging to the code in the box beside it. Form_Load and lookupOfficer fill
    // it, and it is not read back when saving.
    lblRO = new QLabel(fraSignatories);
    lblRO->setObjectName(QStringLiteral("lblRO"));
    lblVO = new QLabel(fraSignatories);
    lblVO->setObjectName(QStringLiteral("lblVO"));
    for (QPushButton *b : {cmdRO, cmdVO}) {
        // Tab skips the look-up buttons.
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFixedWidth(30);
    }
    for (QLabel *l : {lblRO, lblVO}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(220);
    }
    {
        auto *g = new QGridLayout(fraSignatories);
        g->addWidget(new QLabel(QStringLiteral("Receiving Officer"), fraSignatories), 0, 0);
        g->addWidget(txtRO, 0, 1);
        g->addWidget(cmdRO, 0, 2);
        g->addWidget(lblRO, 0, 3);
        g->addWidget(new QLabel(QStringLiteral("Validating Officer"), fraSignatories), 1, 0);
        g->addWidget(txtVO, 1, 1);
        g->addWidget(cmdVO, 1, 2);
        g->addWidget(lblVO, 1, 3);
    }

    auto *fraSchedule = new QGroupBox(QStringLiteral("PR Schedule"), this);
    {
        auto *h = new QHBoxLayout(fraSchedule);
        const char *days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        // Index 0 is Monday and 6 is Sunday. The schedule array in Form_Load and the assignments
        // in cmdSave_Click rely on the same order.
        for (int i = 0; i < 7; ++i) {
            chkSched[i] = new QCheckBox(QLatin1String(days[i]), fraSchedule);
            chkSched[i]->setObjectName(QStringLiteral("chkSched_%1").arg(i));
            h->addWidget(chkSched[i]);
        }
    }

    frmOthers = new QGroupBox(QStringLiteral("Others"), this);
    frmOthers->setObjectName(QStringLiteral("frmOthers"));
    lblMEROVAN = new QLabel(QStringLiteral("MEROVAN Markup"), frmOthers);
    txtMEROVAN = lineEdit(frmOthers, "txtMEROVAN", 10);
    {
        auto *h = new QHBoxLayout(frmOthers);
        h->addWidget(lblMEROVAN);
        h->addWidget(txtMEROVAN);
    }

    auto *fraServer = new QGroupBox(QStringLiteral("Current Server"), this);
    lblServer = new QLabel(fraServer);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    lblServer->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(fraServer))->addWidget(lblServer);

    auto *fraPriceUpdate = new QGroupBox(QStringLiteral("Price Update Option"), this);
    optAverage = new QRadioButton(QStringLiteral("Based on Average Cost"), fraPriceUpdate);
    optAverage->setObjectName(QStringLiteral("optAverage"));
    optListCost = new QRadioButton(QStringLiteral("Based on List Cost"), fraPriceUpdate);
    optListCost->setObjectName(QStringLiteral("optListCost"));
    {
        auto *v = new QVBoxLayout(fraPriceUpdate);
        v->addWidget(optAverage);
        v->addWidget(optListCost);
    }

    auto *fraConvert = new QGroupBox(this);
    chkCanConvert = new QCheckBox(QStringLiteral("Can Convert"), fraConvert);
    chkCanConvert->setObjectName(QStringLiteral("chkCanConvert"));
    {
        auto *h = new QHBoxLayout(fraConvert);
        h->addWidget(chkCanConvert);
        h->addWidget(new QLabel(QStringLiteral("Individual -> Bulk"), fraConvert));
        h->addWidget(new QLabel(QStringLiteral("to"), fraConvert));
        h->addWidget(new QLabel(QStringLiteral("Bulk -> Individual"), fraConvert));
    }

    fraForOrder = new QGroupBox(QStringLiteral("For Order"), this);
    fraForOrder->setObjectName(QStringLiteral("fraForOrder"));
    txtForOrderRounding = lineEdit(fraForOrder, "txtForOrderRounding");
    {
        auto *h = new QHBoxLayout(fraForOrder);
        h->addWidget(new QLabel(QStringLiteral("Rounding Off"), fraForOrder));
        h->addWidget(txtForOrderRounding);
    }

    auto *fraDOH = new QGroupBox(QStringLiteral("DOH Log-In"), this);
    txtDOHUserName = lineEdit(fraDOH, "txtDOHUserName");
    txtDOHPassword = lineEdit(fraDOH, "txtDOHPassword");
    txtDOHPassword->setEchoMode(QLineEdit::Password);
    txtDOHPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    {
        auto *f = new QFormLayout(fraDOH);
        f->addRow(QStringLiteral("User Name:"), txtDOHUserName);
        f->addRow(QStringLiteral("Password:"), txtDOHPassword);
    }

    auto *fraExpiration = new QGroupBox(QStringLiteral("Expiration Date"), this);
    txtNumofMonth = lineEdit(fraExpiration, "txtNumofMonth");
    (new QFormLayout(fraExpiration))->addRow(QStringLiteral("Number of Month(s):"), txtNumofMonth);

    auto *fraVAT = new QGroupBox(QStringLiteral("Add VAT for Selling Price In and Out"), this);
    // Index 0 is the inpatient price and 1 the outpatient price. Form_Load and shownSettings use
    // the same indexes, so swapping the boxes here would swap the two settings.
    chkVatINOUT[0] = new QCheckBox(QStringLiteral("Add VAT on Inpatient Price"), fraVAT);
    chkVatINOUT[1] = new QCheckBox(QStringLiteral("Add VAT on Outpatient Price"), fraVAT);
    {
        auto *v = new QVBoxLayout(fraVAT);
        for (int i = 0; i < 2; ++i) {
            chkVatINOUT[i]->setObjectName(QStringLiteral("chkVatINOUT_%1").arg(i));
            v->addWidget(chkVatINOUT[i]);
        }
    }

    fraPostingDate = new QGroupBox(this);
    fraPostingDate->setObjectName(QStringLiteral("fraPostingDate"));
    txtPostingDateInterval = lineEdit(fraPostingDate, "txtPostingDateInterval");
    (new QFormLayout(fraPostingDate))
        ->addRow(QStringLiteral("Posting Date Interval:"), txtPostingDateInterval);

    txtPDF = lineEdit(this, "txtPDF");
    chkPDF = new QCheckBox(QStringLiteral("Use PDF"), this);
    chkPDF->setObjectName(QStringLiteral("chkPDF"));

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default, so Enter in a box could also click one of them.
    // Here Enter in an officer box has to run the look-up and nothing else.
    for (QPushButton *b : {cmdSave, cmdCancel, cmdRO, cmdVO})
        b->setAutoDefault(false);

    // Two columns of groups, the buttons below them.
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("Local Server"), txtLocalServer);
    top->addRow(QStringLiteral("Default Location"), cboLocation);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    for (QWidget *w :
         {static_cast<QWidget *>(fraSellingPrice), static_cast<QWidget *>(fraForOrderComputation),
          static_cast<QWidget *>(fraSignatories), static_cast<QWidget *>(fraSchedule),
          static_cast<QWidget *>(frmOthers)})
        left->addWidget(w);
    left->addStretch();
    auto *right = new QVBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(fraServer), static_cast<QWidget *>(fraPriceUpdate),
                       static_cast<QWidget *>(fraConvert), static_cast<QWidget *>(fraForOrder),
                       static_cast<QWidget *>(fraDOH), static_cast<QWidget *>(fraExpiration),
                       static_cast<QWidget *>(fraVAT), static_cast<QWidget *>(fraPostingDate)})
        right->addWidget(w);
    auto *pdf = new QHBoxLayout;
    pdf->addWidget(new QLabel(QStringLiteral("PDF Printer:"), this));
    pdf->addWidget(txtPDF);
    pdf->addWidget(chkPDF);
    right->addLayout(pdf);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // Keeps the window at the size its layout asks for, so it grows or shrinks by itself when
    // Form_Load shows or hides the optional groups.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // These three groups stay hidden until Form_Load decides which apply. The boxes in fraForOrder
    // and fraPostingDate are loaded and read by shownSettings even while hidden; the one in
    // frmOthers is not.
    frmOthers->setVisible(false);
    fraForOrder->setVisible(false);
    fraPostingDate->setVisible(false);
    optAverage->setChecked(true);

    // Tab follows this list, not the order in which the controls were created. It begins at
    // txtDelivery, where Form_Load puts the focus. The look-up buttons are left out because they
    // take the focus by click only.
    const QList<QWidget *> order{txtDelivery,
                                 txtSSL,
                                 optAC,
                                 optMSL,
                                 txtRO,
                                 txtVO,
                                 chkSched[0],
                                 chkSched[1],
                                 chkSched[2],
                                 chkSched[3],
                                 chkSched[4],
                                 chkSched[5],
                                 chkSched[6],
                                 txtMEROVAN,
                                 cmdSave,
                                 cmdCancel,
                                 txtLocalServer,
                                 cboLocation,
                                 txtMarkupOut,
                                 txtMarkupIn,
                                 txtRoundOutPatient,
                                 txtRoundInPatient,
                                 chkOutPatient,
                                 chkInPatient,
                                 optListCost,
                                 optAverage,
                                 chkCanConvert,
                                 txtDOHUserName,
                                 txtDOHPassword,
                                 txtForOrderRounding,
                                 txtNumofMonth,
                                 txtPostingDateInterval,
                                 txtPDF,
                                 chkPDF,
                                 chkVatINOUT[0],
                                 chkVatINOUT[1]};
    // Each call places one control right after its predecessor, so the pairs have to be linked
    // from first to last. The loop starts at 1 because the first control has no predecessor.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    EntryKeys::install(this);
    // Nothing checks these two when they are left: letters would be saved as 0.
    for (QLineEdit *box : {txtNumofMonth, txtForOrderRounding})
        EntryKeys::setNumeric(box);
    // Enter in an officer box looks the officer up instead of only moving on.
    EntryKeys::setEnterPassThrough(txtRO);
    EntryKeys::setEnterPassThrough(txtVO);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtRO);
    EntryKeys::setSearchText(txtVO);

    connect(cboLocation, &QComboBox::currentIndexChanged, this, &frmOptions::cboLocation_Change);
    connect(cmdRO, &QPushButton::clicked, this, &frmOptions::cmdRO_Click);
    connect(cmdVO, &QPushButton::clicked, this, &frmOptions::cmdVO_Click);
    for (QLineEdit *box : {txtRO, txtVO}) {
        // Enter runs the officer's look-up and then moves on, but only if the box still has the
        // focus. A pick for the receiving officer has already moved it to txtVO, and a second step
        // would jump past that box.
        connect(box, &QLineEdit::returnPressed, this, [this, box] {
            box == txtRO ? cmdRO_Click() : cmdVO_Click();
            if (box->hasFocus())
                focusNextChild();
        });
        // Lets eventFilter notice when the box gets the focus.
        box->installEventFilter(this);
    }
    // A refused field that is changed afterwards no longer blocks the save by itself.
    for (QLineEdit *box : {txtDelivery, txtSSL, txtMEROVAN, txtMarkupIn, txtMarkupOut,
                           txtRoundInPatient, txtRoundOutPatient})
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            // Only a change in the refused box itself lifts the refusal; editing another box
            // leaves it standing. The location combo is not in this list because
            // cboLocation_Change does the same for it.
            if (m_refused == box)
                m_refused = nullptr;
        });
    connect(cmdSave, &QPushButton::clicked, this, &frmOptions::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);
    // The field checks start here: fieldLeft gets the control being left and answers whether the
    // move may stand. The second argument is ignored.
    new LeaveCheck(this, {cmdCancel}, [this](QWidget *left, QWidget *) { return fieldLeft(left); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtMarkupOut", "txtMarkupIn", "txtRoundOutPatient",
                             "txtRoundInPatient", "txtDelivery", "txtSSL", "txtPostingDateInterval",
                             "txtMEROVAN"});
    // The officer boxes, txtNumofMonth and txtForOrderRounding appear in neither list; their key
    // handling was set one by one above.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtLocalServer", "txtDOHUserName", "txtDOHPassword", "txtPDF"});
}

frmOptions &frmOptions::instance()
{
    // Controls and members of the shared window keep their values after it closes, so showEvent
    // and Form_Load have to renew them at each showing.
    return sharedCoreWindow<frmOptions>(QStringLiteral("frmOptions"));
}

// The constructor installs this filter on txtRO and txtVO. The selection waits for a zero timer
// because a mouse click gives the focus first and then places the cursor, which would undo a
// selection made at once. The event itself is passed on, so the box still handles its focus as
// usual.
bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // An officer box offers its whole code for retyping when it is entered.
    if (event->type() == QEvent::FocusIn && (watched == txtRO || watched == txtVO))
        QTimer::singleShot(0, static_cast<QLineEdit *>(watched), &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

// Both the client profile and the hospital's own flag have to be on. Form_Load uses this test to
// show the group and shownSettings uses it to fill merovanMarkup, so text left in a hidden box
// does not end up among the values to save.
bool frmOptions::merovanShown() const
{
    return ClientProfile::current().merovanMarkup() && hospital().isMerovanMarkUp;
}

void frmOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog cancelled while a field was refused leaves m_refused set, and without this reset
    // the next showing could not be saved until that field was changed or passed its check.
    m_refused = nullptr;
    // A dialog that failed to load must not stay open: its controls could be partly filled, and
    // m_loaded, which the save compares with, is set only near the end of Form_Load. The reject is
    // put off until the show event has ended.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmOptions::Form_Load()
{
    Connection &conn = session().connection();
    // Read before the officers are: a change stored in between then makes a save of that
    // field refuse, rather than overwrite it.
    m_stored = systemsettings::read(conn);
    // The values taken from ws come from the settings in memory and not from the row in m_stored.
    // cmdSave_Click writes them back to the same object.
    const Workstation &ws = workstation();
    txtLocalServer->setText(ws.LocalServer);
    LoadUserLocations(conn, *cboLocation, false, true, true, false, false);
    txtRoundInPatient->setText(numberText(ws.InPatientRounding));
    txtRoundOutPatient->setText(numberText(ws.OutPatientRounding));
    txtMarkupIn->setText(numberText(ws.DefaultMarkupIn));
    txtMarkupOut->setText(numberText(ws.DefaultMarkupOut));
    chkInPatient->setChecked(ws.AutoComputePriceIn);
    chkOutPatient->setChecked(ws.AutoComputePriceOut);
    // Gathers the seven separate day fields in the order of chkSched, Monday first, so that one
    // loop can set the boxes.
    const std::array<bool, 7> schedule{
        ws.ScheduleMonday, ws.ScheduleTuesday,  ws.ScheduleWednesday, ws.ScheduleThursday,
        ws.ScheduleFriday, ws.ScheduleSaturday, ws.ScheduleSunday};
    for (int i = 0; i < 7; ++i)
        chkSched[i]->setChecked(schedule[i]);

    clsEmployee &officers = DefaultEmployee();
    // Has to run before the four lines below, which read the officers' codes and names from this
    // shared object.
    officers.GetDefaultEmployee();
    txtVO->setText(officers.ValidatingOfficerID);
    txtRO->setText(officers.ReceivingOfficerID);
    lblRO->setText(officers.ReceivingOfficer);
    lblVO->setText(officers.ValidatingOfficer);

    frmOthers->setVisible(merovanShown());
    // The box is filled only when it applies; otherwise it may hold old text, which shownSettings
    // then leaves alone.
    if (merovanShown())
        txtMEROVAN->setText(numberText(m_stored.number(QStringLiteral("MerovanMarkup"))));
    // A reference and not a second read: the controls show the very row that cmdSave_Click later
    // passes on as the stored state.
    const Recordset &row = m_stored;
    txtDelivery->setText(numberText(row.number(QStringLiteral("POMonthsToDeliver"))));
    txtSSL->setText(numberText(row.number(QStringLiteral("SSL"))));
    txtNumofMonth->setText(numberText(row.number(QStringLiteral("NumOfMonths"))));
    txtForOrderRounding->setText(numberText(row.number(QStringLiteral("ForOrderRounding"))));
    (row.flag(QStringLiteral("isListCost")) ? optListCost : optAverage)->setChecked(true);
    (row.flag(QStringLiteral("MinimumOrAverage")) ? optMSL : optAC)->setChecked(true);
    chkCanConvert->setChecked(row.flag(QStringLiteral("IsCanConvert")));
    txtDOHUserName->setText(row.text(QStringLiteral("DOHUserName")));
    txtDOHPassword->setText(row.text(QStringLiteral("DOHPassword")));
    txtPostingDateInterval->setText(row.text(QStringLiteral("PostingDateInterval")));
    chkVatINOUT[0]->setChecked(row.flag(QStringLiteral("Switch119")));
    chkVatINOUT[1]->setChecked(row.flag(QStringLiteral("Switch120")));

    lblServer->setText(session().CurrentUser->ServerName);
    fraForOrder->setVisible(ClientProfile::current().forOrderRounding());
    fraPostingDate->setVisible(ClientProfile::current().postingDateInterval());

    txtPDF->setText(GetLocalSetting(QStringLiteral("PDFPrinter"), QStringLiteral("PDFCreator")));
    // The setting is kept as text. Val turns "1" into 1 and "0" into 0, and a number other than 0
    // counts as on.
    chkPDF->setChecked(Val(GetLocalSetting(QStringLiteral("UsePDF"), QStringLiteral("0"))) != 0);
    // Has to come after the controls are filled, since it reads them and not the row. Both
    // readings then go through the same rounding: a stored delivery time of 1.256 gives 1.26 here
    // and again at the save, so an untouched field does not look changed.
    m_loaded = shownSettings();
    txtDelivery->setFocus();
}

// --- Field checks ------------------------------------------------------------------------------

void frmOptions::txtDelivery_Validate(bool &Cancel)
{
    // Tests only that the text is a number. Unlike validatePositive it sets no lower limit and
    // leaves the text as typed; rounding to two decimals waits until shownSettings.
    if (!Regional::isNumber(txtDelivery->text())) {
        Msg::plain(QStringLiteral("Invalid Down Time value"));
        Cancel = true;
    }
}

void frmOptions::txtSSL_Validate(bool &Cancel)
{
    // The text is not rewritten or rounded, here or in shownSettings, so the decimals typed are
    // the ones that go to the save.
    if (!Regional::isNumber(txtSSL->text())) {
        Msg::plain(QStringLiteral("Invalid Down Time value"));
        Cancel = true;
    }
}

void frmOptions::txtMEROVAN_Validate(bool &Cancel)
{
    // While frmOthers is hidden this box cannot take the focus, so it is not left either and this
    // check does not run.
    if (!Regional::isNumber(txtMEROVAN->text())) {
        Msg::plain(QStringLiteral("Invalid number"));
        Cancel = true;
    }
}

namespace
{

// A setting that must be a number above 0 (else 0), rewritten with the picture.
void validatePositive(QLineEdit *box, const QString &picture, bool &Cancel)
{
    // Shared by the four markup and rounding checks. Cancel is only ever raised here, never
    // lowered, so the caller has to pass it in as false.
    double v = 0;
    if (!Regional::isNumber(box->text(), &v)) {
        Msg::critical(QStringLiteral("Invalid entry..."));
        Cancel = true;
        return;
    }
    // The box is rewritten even when the entry was good, and what it shows afterwards is what gets
    // saved. With the picture "####0", 12.6 becomes 13 and -5 becomes 0.
    box->setText(Format(v > 0 ? v : 0, picture));
}

} // namespace

void frmOptions::txtMarkupIn_Validate(bool &Cancel)
{
    // The picture has no decimals, so leaving the box turns a markup into a whole number.
    validatePositive(txtMarkupIn, QStringLiteral("####0"), Cancel);
}

void frmOptions::txtMarkupOut_Validate(bool &Cancel)
{
    validatePositive(txtMarkupOut, QStringLiteral("####0"), Cancel);
}

void frmOptions::txtRoundInPatient_Validate(bool &Cancel)
{
    // Four decimals are kept here, so 0.25 is rewritten as 0.2500.
    validatePositive(txtRoundInPatient, QStringLiteral("##0.0000"), Cancel);
}

void frmOptions::txtRoundOutPatient_Validate(bool &Cancel)
{
    validatePositive(txtRoundOutPatient, QStringLiteral("##0.0000"), Cancel);
}

void frmOptions::cboLocation_Validate(bool &Cancel)
{
    // The lambda writes to the caller's Cancel through the reference. ValidateLocationCombo
    // answers true for an entry that may stand, hence the negation.
    runEvent(kSource + QStringLiteral("cboLocation_Validate"), [this, &Cancel](Proc &) {
        Cancel = !ValidateLocationCombo(session().connection(), *cboLocation);
    });
}

void frmOptions::cboLocation_Change()
{
    // A new choice lifts an earlier refusal, as textChanged does for the number boxes.
    if (m_refused == cboLocation)
        m_refused = nullptr;
    // The tag keeps the code of the chosen row; cmdSave_Click takes the default location from it.
    cboLocation->Tag = cboLocation->BoundText();
}

// Finds the check that belongs to a control and tells whether the control may be left. A control
// without one, such as a check box, an officer box or a button, passes because cancel stays false.
// This is no silent test: a check can show a message or rewrite its box. A new checked field needs
// a branch here, and an entry in the constructor's textChanged list if it is a text box.
bool frmOptions::validateField(QWidget *field)
{
    bool cancel = false;
    if (field == txtDelivery)
        txtDelivery_Validate(cancel);
    else if (field == txtSSL)
        txtSSL_Validate(cancel);
    else if (field == txtMEROVAN)
        txtMEROVAN_Validate(cancel);
    else if (field == txtMarkupIn)
        txtMarkupIn_Validate(cancel);
    else if (field == txtMarkupOut)
        txtMarkupOut_Validate(cancel);
    else if (field == txtRoundInPatient)
        txtRoundInPatient_Validate(cancel);
    else if (field == txtRoundOutPatient)
        txtRoundOutPatient_Validate(cancel);
    else if (field == cboLocation)
        cboLocation_Validate(cancel);
    return !cancel;
}

bool frmOptions::fieldLeft(QWidget *left)
{
    if (validateField(left)) {
        // Only the refused field can clear its own refusal. Another field that passes its check
        // leaves it standing, so the save stays blocked.
        if (m_refused == left)
            m_refused = nullptr;
        return true;
    }
    // The control the focus went to was never really entered, so it does not check itself.
    m_refused = left;
    // Tells LeaveCheck that the move is refused.
    return false;
}

// --- Officers ----------------------------------------------------------------------------------

void frmOptions::lookupOfficer(QLineEdit *box, QLabel *name, bool receiving)
{
    // The look-up leaves its result in this shared object, from which the code and the name are
    // read further down.
    clsEmployee &officers = DefaultEmployee();
    const EmployeeLookUp found = lookUpEmployee(officers, box->text());
    // Leaving the look-up without a choice empties both code and name, so a save after that sends
    // an empty officer ID. A failed search, handled next, keeps the typed text so that it can be
    // corrected.
    if (found == EmployeeLookUp::NothingPicked) {
        box->clear();
        name->clear();
        return;
    }
    if (found == EmployeeLookUp::NotFound) {
        Msg::information(QStringLiteral("Employee not found!"), QStringLiteral("MESSAGE"));
        return;
    }
    // Replaces what was typed, perhaps a name, with the employee's code, because shownSettings
    // takes the text of this box as the officer's ID.
    box->setText(officers.EmployeeID);
    name->setText(officers.CompleteName);
    // Only a pick moves on to the validating officer.
    if (receiving && found == EmployeeLookUp::Picked)
        txtVO->setFocus();
}

void frmOptions::cmdRO_Click()
{
    runEvent(kSource + QStringLiteral("cmdRO_Click"),
             [this](Proc &) { lookupOfficer(txtRO, lblRO, true); });
}

void frmOptions::cmdVO_Click()
{
    // Passing false leaves the focus where it is. After Enter in txtVO, the handler set in the
    // constructor then takes the step to the next control.
    runEvent(kSource + QStringLiteral("cmdVO_Click"),
             [this](Proc &) { lookupOfficer(txtVO, lblVO, false); });
}

// --- Save and cancel ---------------------------------------------------------------------------

systemsettings::Values frmOptions::shownSettings() const
{
    // Turns the controls into the values to save, without touching the database. Form_Load and
    // cmdSave_Click both call it, and their results are comparable only because each field is
    // converted the same way both times.
    systemsettings::Values v;
    // An empty box gives 0 here, whereas the settings read with numberOrNull become NULL.
    v.hospital.POMonthsToDeliver = rounded(numberOf(txtDelivery->text()), QStringLiteral("0.00"));
    // True stands for the Floor-Ceiling Computation and false for the Min-Stock one, matching the
    // way Form_Load picks between optMSL and optAC.
    v.hospital.MinimumOrAverage = !optAC->isChecked();
    v.hospital.SSL = numberOrNull(txtSSL->text());
    v.hospital.isListCost = optListCost->isChecked();
    v.hospital.IsCanConvert = chkCanConvert->isChecked();
    v.hospital.DOHUserName = txtDOHUserName->text();
    v.hospital.DOHPassword = txtDOHPassword->text();
    v.hospital.ForOrderRounding = numberOrNull(txtForOrderRounding->text());
    v.hospital.NumOfMonths = numberOrNull(txtNumofMonth->text());
    v.hospital.PostingDateInterval = txtPostingDateInterval->text();
    // Only the codes are taken; the names in the labels beside them are for display.
    v.receivingOfficerID = txtRO->text().trimmed();
    v.validatingOfficerID = txtVO->text().trimmed();
    v.vatInpatient = chkVatINOUT[0]->isChecked();
    v.vatOutpatient = chkVatINOUT[1]->isChecked();
    if (merovanShown())
        v.merovanMarkup = rounded(numberOf(txtMEROVAN->text()), QStringLiteral("0.00"));
    return v;
}

void frmOptions::cmdSave_Click()
{
    // A field whose check refused it (its message was just shown), or the field still
    // focused when the button is pressed by its key, stops the save as it would stop any move.
    if (m_refused)
        return;
    // A focus in another window is left out. If the Save button itself has the focus,
    // validateField finds no check for it and the save goes on.
    if (QWidget *focused = QApplication::focusWidget();
        focused && focused->window() == this && !validateField(focused)) {
        // With the field remembered, pressing Save again stops at the test above without repeating
        // the message, until the field is changed or passes its check.
        m_refused = focused;
        return;
    }
    runEvent(kSource + QStringLiteral("cmdSave_Click"), [this](Proc &) {
        Connection &conn = session().connection();
        // A change of "Can Convert" revalues every item, over a second at a hospital's size: the
        // save runs on a connection of its own while the window keeps painting, and once begun
        // it is stored whole or not at all.
        const Recordset stored = m_stored;
        // The controls are read here, before the work begins, because Qt widgets may be used only
        // from the GUI thread. The work function below uses these copies.
        const systemsettings::Values loaded = m_loaded, shown = shownSettings();
        // The lambda holds the local copies by reference, so run must not return before the work
        // is done. Should it throw, everything below is skipped: the settings in memory stay as
        // they were and the dialog stays open.
        BackgroundWork::run(
            conn, QStringLiteral("System Settings"),
            [&](BackgroundWork::Progress &progress) {
                progress.step(QStringLiteral("Saving the settings..."));
                // Here stored is the row as first read, loaded the controls at that moment and
                // shown the controls now. The save goes through progress.conn(), not through the
                // session's connection.
                systemsettings::save(progress.conn(), stored, loaded, shown);
            },
            this, BackgroundWork::Access::Writes, false);

        // The settings the program keeps in memory take the stored values at once, so that
        // this session works as it would after a restart (another workstation's change to a
        // setting not changed here stands too).
        const Recordset now = systemsettings::read(conn);
        // These fields are filled from the fresh row and not from the controls, so they match what
        // is stored, even where that differs from what the dialog showed.
        Hospital &h = hospital();
        h.POMonthsToDeliver = now.number(QStringLiteral("POMonthsToDeliver"));
        h.MinimumOrAverage = now.flag(QStringLiteral("MinimumOrAverage"));
        // Follows from the flag just set and has to be renewed with it: 2 for the Floor-Ceiling
        // Computation, 1 for the Min-Stock one.
        h.MinimumOrAverageMode = h.MinimumOrAverage ? 2 : 1;
        h.isListCost = now.flag(QStringLiteral("isListCost"));
        h.IsCanConvert = now.flag(QStringLiteral("IsCanConvert"));
        // Has to come before the two lines below, which copy the VAT switches out of the newly
        // loaded set.
        h.InvSwitches.load(conn);
        h.VATSwitch119 = h.InvSwitches.Switch119();
        h.VATSwitch120 = h.InvSwitches.Switch120();
        Workstation &ws = workstation();
        // With no location chosen the tag holds nothing that names one (empty, or the list's
        // "bound" mark); the default location then stays what it was.
        if (cboLocation->currentIndex() >= 0 && !cboLocation->Tag.isEmpty())
            ws.DefaultLocation = cboLocation->Tag;
        ws.LocalServer = txtLocalServer->text();
        // The workstation's numbers come straight from the boxes, already formatted by their
        // checks if they were left. Since this follows the database save, a save that throws
        // leaves them unchanged.
        ws.InPatientRounding = numberOf(txtRoundInPatient->text());
        ws.OutPatientRounding = numberOf(txtRoundOutPatient->text());
        ws.DefaultMarkupIn = numberOf(txtMarkupIn->text());
        ws.DefaultMarkupOut = numberOf(txtMarkupOut->text());
        ws.AutoComputePriceIn = chkInPatient->isChecked();
        ws.AutoComputePriceOut = chkOutPatient->isChecked();
        ws.ScheduleMonday = chkSched[0]->isChecked();
        ws.ScheduleTuesday = chkSched[1]->isChecked();
        ws.ScheduleWednesday = chkSched[2]->isChecked();
        ws.ScheduleThursday = chkSched[3]->isChecked();
        ws.ScheduleFriday = chkSched[4]->isChecked();
        ws.ScheduleSaturday = chkSched[5]->isChecked();
        ws.ScheduleSunday = chkSched[6]->isChecked();
        saveLocalSettings(txtPDF->text(),
                          chkPDF->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        // Comes last, so the dialog closes as accepted only when all the steps above have gone
        // through; otherwise the entries stay on screen.
        accept();
    });
}

void frmOptions::cmdCancel_Click()
{
    // Edited settings live only in the controls until cmdSave_Click, so there is no setting to put
    // back, and the next showing loads them anew.
    reject();
}
