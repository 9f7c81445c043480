/*
 * Lets the user enter and change stock locations, on top of the list, buttons and basic fields
 * that CodeTableWindow supplies. The constructor builds all the controls; readSetUp then decides
 * from the switches and the client profile which of them apply, and must run before an entry is
 * read, checked or written. readEntry fills the boxes from a stored location and keeps its version
 * and list cost setting, checkEntry refuses or warns, and writeEntry gathers the boxes into one
 * LocationEntry for saveLocation. Division, section and employee codes are resolved through other
 * windows, which hand back the code with its name.
 */
#include "masterdata/locations/frmbuildlocation.h"

#include "core/clientprofile.h"
#include "core/clsemployee.h"
#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/frmdispenser.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "masterdata/codes/frmdivision.h"
#include "masterdata/codes/frmsectionlookup.h"
#include "masterdata/locations/clslocation.h"
#include "masterdata/locations/locationsave.h"
#include "masterdata/locations/procedures.h"
#include "masterdata/locations/recordrow.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/windowregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using Locations::LocationEntry;
using Locations::locationRefusal;
using Locations::saveLocation;

namespace
{

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. The names are not decoration: findChild and declareBoxes look the controls up by
// them.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Marks a type entry added for one location only (a type no longer offered).
constexpr int kLoadedOnly = Qt::UserRole + 1;

// Shows the type of that code; one no longer offered is added for this location only, and a
// save keeps it.
void selectType(QComboBox *box, const QString &id, const QString &name)
{
    int index = box->findData(id);
    if (index < 0) {
        // The new entry goes to the end, so its index is the new count minus one: in a box of
        // three entries it becomes index 3.
        box->addItem(name, id);
        index = box->count() - 1;
        box->setItemData(index, true, kLoadedOnly);
    }
    box->setCurrentIndex(index);
}

// The types offered, read afresh at each show of the window: a shown type stays shown, or a
// save after the window was maximised or restored would clear it.
void fillTypes(QComboBox *box, const Recordset &rows)
{
    // Both are taken before clear, which loses them. The name is needed as well as the code, since
    // a type that has left the table can be put back only from what the box showed.
    const QString shown = box->currentData().toString();
    const QString shownName = box->currentText();
    box->clear();
    // The blank entry must stay at index 0: it stands for no type, and clearEntry both selects it
    // and spares it when removing entries.
    box->addItem(QString(), QString());
    // A copy, because stepping through the rows moves the position and the parameter is const.
    Recordset rs = rows;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        box->addItem(rs.value(1).toString(), rs.value(0).toString());
    if (!shown.isEmpty())
        selectType(box, shown, shownName);
}

// Finds the look-up window by its registered name. A window that is missing or of another class
// raises an error here, which the click handlers catch and report, instead of a null pointer being
// used later.
template <class Picker> Picker &picker(const char *name)
{
    auto *window = qobject_cast<Picker *>(WindowRegistry::instance(QLatin1String(name)));
    if (!window)
        throw AppError(AppError::ErrorBase, QStringLiteral("frmBuildLocation"),
                       QStringLiteral("The window %1 is not available.").arg(QLatin1String(name)));
    return *window;
}

QLabel *nameLabel(QWidget *parent, const char *name)
{
    auto *label = named(new QLabel(parent), name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(200);
    return label;
}

QPushButton *browseButton(QWidget *parent, const char *name)
{
    auto *button = named(new QPushButton(QStringLiteral("..."), parent), name);
    // In a dialog an auto-default button can be pressed by Enter typed in a neighbouring box,
    // which would open the look-up unasked.
    button->setAutoDefault(false);
    button->setMaximumWidth(30);
    return button;
}

} // namespace

frmBuildLocation::frmBuildLocation(QWidget *parent) : CodeTableWindow(parent)
{
    setObjectName(QStringLiteral("frmBuildLocation"));
    setWindowTitle(QStringLiteral("Build File (Location/Department)"));
    m_positionTwips = QPoint(100, 100);
    grdListing->setMinimumWidth(640);
    Label2[0]->setText(QStringLiteral("Location Code"));
    txtDescription->setMaxLength(50);
    cmdSave->setText(QStringLiteral("SAVE"));
    cmdCancel->setText(QStringLiteral("CANCEL"));

    // The cast is unchecked, so the base window must already have given fraEdit a QGridLayout.
    // This window's own fields go into a grid nested at its fifth row.
    auto *grid = static_cast<QGridLayout *>(fraEdit->layout());
    auto *own = new QGridLayout;
    grid->addLayout(own, 4, 0, 5, 2);
    // A length of 0 leaves the box at Qt's own limit, as for the division code.
    const auto line = [&](const char *name, int maxLength) {
        auto *e = named(new QLineEdit(fraEdit), name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    const auto check = [&](const char *name, const QString &caption) {
        return named(new QCheckBox(caption, fraEdit), name);
    };
    const auto label = [&](const QString &caption) { return new QLabel(caption, fraEdit); };

    txtMarkup = line("txtMarkup", 50);
    txtMarkup->setAlignment(Qt::AlignCenter);
    chkPharmaceutical = check("chkPharmaceutical", QStringLiteral("Pharmaceutical"));
    cboLocationType = named(new QComboBox(fraEdit), "cboLocationType");
    cboBusinessType = named(new QComboBox(fraEdit), "cboBusinessType");
    txtDivision = line("txtDivision", 0);
    // Enter looks the division up.
    EntryKeys::setEnterPassThrough(txtDivision);
    // Gives eventFilter the key press before the box handles it; without this, Enter would not
    // reach txtDivision_Enter.
    txtDivision->installEventFilter(this);
    cmdDiv = browseButton(fraEdit, "cmdDiv");
    connect(cmdDiv, &QPushButton::clicked, this, &frmBuildLocation::cmdDiv_Click);
    txtName = line("txtName", 50);
    txtName->setReadOnly(true);
    chkPO = check("chkPO", QStringLiteral("Allowed for P.O."));
    chkBranch = check("chkBranch", QStringLiteral("Branch"));
    chkDispensingArea = check("chkDispensingArea", QStringLiteral("Dispensing Area"));
    chkExclude = check("chkExclude", QStringLiteral("Exclude in Price Update"));
    chkListCost = check("chkListCost", QStringLiteral("Supply Price Formula (List Cost)"));
    chkListCost->setToolTip(
        QStringLiteral("Selling Prices on this location will be updated using List Cost."));
    chkPharmaceutical->setToolTip(chkListCost->toolTip());
    chkWarehouse = check("chkWarehouse", QStringLiteral("Warehouse "));
    chkRequestLocation = check("chkRequestLocation", QStringLiteral("Request Location"));

    own->addWidget(label(QStringLiteral("Markup Rate")), 0, 0);
    own->addWidget(txtMarkup, 0, 1);
    own->addWidget(chkPharmaceutical, 0, 2);
    own->addWidget(label(QStringLiteral("Location Type")), 1, 0);
    own->addWidget(cboLocationType, 1, 1, 1, 2);
    own->addWidget(label(QStringLiteral("Business Type")), 2, 0);
    own->addWidget(cboBusinessType, 2, 1, 1, 2);
    own->addWidget(label(QStringLiteral("Division Code")), 3, 0);
    auto *division = new QHBoxLayout;
    division->addWidget(txtDivision);
    division->addWidget(cmdDiv);
    own->addLayout(division, 3, 1);
    own->addWidget(txtName, 3, 2);
    auto *flags = new QGridLayout;
    flags->addWidget(chkWarehouse, 0, 0);
    flags->addWidget(chkDispensingArea, 0, 1);
    flags->addWidget(chkPO, 0, 2);
    flags->addWidget(chkExclude, 1, 0);
    flags->addWidget(chkBranch, 1, 1);
    flags->addWidget(chkRequestLocation, 1, 2);
    flags->addWidget(chkListCost, 2, 0, 1, 2);
    own->addLayout(flags, 4, 0, 1, 3);

    frmBuffer = named(new QGroupBox(QStringLiteral("Zevororoz Days"), fraEdit), "frmBuffer");
    txtCeilingDays = named(new QLineEdit(frmBuffer), "txtCeilingDays");
    txtFloorDays = named(new QLineEdit(frmBuffer), "txtFloorDays");
    txtLTDays = named(new QLineEdit(frmBuffer), "txtLTDays");
    auto *days = new QHBoxLayout(frmBuffer);
    // The floor days appear under the caption "Buffer", and the message of txtFloorDays_Validate
    // uses the same word.
    for (auto [caption, box] :
         {std::pair{"Ceiling", txtCeilingDays}, std::pair{"Buffer", txtFloorDays},
          std::pair{"Lead Time", txtLTDays}}) {
        days->addWidget(new QLabel(QLatin1String(caption), frmBuffer));
        days->addWidget(box);
        days->addWidget(new QLabel(QStringLiteral("Day/s"), frmBuffer));
    }
    own->addWidget(frmBuffer, 5, 0, 1, 3);

    auto *invType = named(new QGroupBox(QStringLiteral("Zevororoz Type"), fraEdit), "frameInvType");
    chckSupply =
        named(new QCheckBox(QStringLiteral("Allow Transfer of Supply"), invType), "chckSupply");
    chckMedicine =
        named(new QCheckBox(QStringLiteral("Allow Transfer of Medicine"), invType), "chckMedicine");
    auto *invLayout = new QHBoxLayout(invType);
    invLayout->addWidget(chckSupply);
    invLayout->addWidget(chckMedicine);
    // At most one of the two.
    connect(chckSupply, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the other box fires its own handler with false, which does nothing, so the two
        // cannot keep calling each other. Ticking a box that was clear while its partner is ticked
        // therefore moves the tick over.
        if (on)
            chckMedicine->setChecked(false);
    });
    connect(chckMedicine, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            chckSupply->setChecked(false);
    });
    own->addWidget(invType, 6, 0, 1, 3);

    framePriceSetup =
        named(new QGroupBox(QStringLiteral("Price Setup"), fraEdit), "framePriceSetup");
    // The positions carry meaning: readEntry, clearEntry and writeEntry take 0 as the pharmacy
    // price and 1 as the other. Sharing one parent makes the two buttons exclusive.
    optPriceSetup[0] =
        named(new QRadioButton(QStringLiteral("Pharma"), framePriceSetup), "optPriceSetup_0");
    optPriceSetup[1] =
        named(new QRadioButton(QStringLiteral("CSR"), framePriceSetup), "optPriceSetup_1");
    auto *price = new QHBoxLayout(framePriceSetup);
    price->addWidget(optPriceSetup[0]);
    price->addWidget(optPriceSetup[1]);
    own->addWidget(framePriceSetup, 7, 0, 1, 3);

    txtPrefixPR = line("txtPrefixPR", 5);
    // The record keeps two characters of the receiving-report prefix.
    txtPrefixRR = line("txtPrefixRR", 2);
    txtPrefixPO = line("txtPrefixPO", 2);
    // Hidden, yet still filled by readEntry and read by writeEntry, so a stored prefix goes
    // through a save although nobody sees it.
    txtPrefixPO->hide();
    txtPrefixWD = line("txtPrefixWD", 20);
    auto *prefixes = new QHBoxLayout;
    // Named so that readSetUp can find this caption and hide it together with its box; no member
    // points to it.
    prefixes->addWidget(named(label(QStringLiteral("Prefix PR")), "lblPrefixPR"));
    prefixes->addWidget(txtPrefixPR);
    prefixes->addWidget(label(QStringLiteral("Prefix RR")));
    prefixes->addWidget(txtPrefixRR);
    prefixes->addWidget(label(QStringLiteral("Prefix WD")));
    prefixes->addWidget(txtPrefixWD);
    own->addLayout(prefixes, 8, 0, 1, 3);

    // The object name differs from the member's name, so a search by name has to ask for
    // frmRespCode.
    frmGovernment = named(new QGroupBox(fraEdit), "frmRespCode");
    txtRespCode = named(new QLineEdit(frmGovernment), "txtRespCode");
    txtRespCode->setMaxLength(50);
    txtRespAcronym = named(new QLineEdit(frmGovernment), "txtRespAcronym");
    txtRespAcronym->setMaxLength(50);
    txtReq = named(new QLineEdit(frmGovernment), "txtReq");
    txtReq->setMaxLength(10);
    txtReq->installEventFilter(this);
    cmdReq = browseButton(frmGovernment, "cmdReq");
    connect(cmdReq, &QPushButton::clicked, this, &frmBuildLocation::cmdReq_Click);
    lblReq = nameLabel(frmGovernment, "lblReq");
    txtSectionID = named(new QLineEdit(frmGovernment), "txtSectionID");
    txtSectionID->setMaxLength(10);
    cmdSection = browseButton(frmGovernment, "cmdSection");
    // With the button hidden, the section look-up is reached by leaving the section box or by
    // loading a location that has a section.
    cmdSection->hide();
    connect(cmdSection, &QPushButton::clicked, this, &frmBuildLocation::cmdSection_Click);
    txtSectionName = nameLabel(frmGovernment, "txtSectionName");
    auto *gov = new QGridLayout(frmGovernment);
    gov->addWidget(new QLabel(QStringLiteral("Resp. Code"), frmGovernment), 0, 0);
    gov->addWidget(txtRespCode, 0, 1);
    gov->addWidget(new QLabel(QStringLiteral("Acronym"), frmGovernment), 0, 2);
    gov->addWidget(txtRespAcronym, 0, 3);
    // A code box with its browse button, and the name the code stands for.
    const auto lookUpRow = [&](int row, const QString &caption, QList<QWidget *> code,
                               QLabel *name) {
        // The widgets are laid out in the order given, so the section head's button stands before
        // its box and the section's behind it. The name takes the two columns to the right.
        gov->addWidget(new QLabel(caption, frmGovernment), row, 0);
        auto *box = new QHBoxLayout;
        for (QWidget *w : code)
            box->addWidget(w);
        gov->addLayout(box, row, 1);
        gov->addWidget(name, row, 2, 1, 2);
    };
    lookUpRow(1, QStringLiteral("Section Head"), {cmdReq, txtReq}, lblReq);
    lookUpRow(2, QStringLiteral("Section"), {txtSectionID, cmdSection}, txtSectionName);
    own->addWidget(frmGovernment, 9, 0, 1, 3);
    EntryKeys::install(fraEdit);
    for (QLineEdit *box : {txtMarkup, txtCeilingDays, txtFloorDays, txtLTDays})
        EntryKeys::setNumeric(box);

    // Enter follows the same order; hidden and disabled fields are passed over.
    const QList<QWidget *> order{txtCode,
                                 txtDescription,
                                 optStatus[0],
                                 optStatus[1],
                                 chkWarehouse,
                                 chkDispensingArea,
                                 chkPO,
                                 txtMarkup,
                                 chkExclude,
                                 cboLocationType,
                                 cboBusinessType,
                                 txtCeilingDays,
                                 txtFloorDays,
                                 txtLTDays,
                                 chckSupply,
                                 chckMedicine,
                                 cmdDiv,
                                 txtName,
                                 txtDivision,
                                 txtPrefixWD,
                                 txtPrefixRR,
                                 txtPrefixPO,
                                 chkBranch,
                                 optPriceSetup[0],
                                 optPriceSetup[1],
                                 txtPrefixPR,
                                 txtRespCode,
                                 txtRespAcronym,
                                 cmdReq,
                                 txtReq,
                                 txtSectionID,
                                 cmdSection,
                                 chkListCost,
                                 cmdSave,
                                 cmdCancel,
                                 chkPharmaceutical,
                                 chkRequestLocation};
    // Each call places one field behind its predecessor, so the pairs have to be set from the
    // front of the list to its end; another order would break the chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtCode", "txtDescription", "txtDivision", "txtName", "txtPrefixPR",
                             "txtPrefixRR", "txtPrefixPO", "txtPrefixWD", "txtRespCode",
                             "txtRespAcronym", "txtReq", "txtSectionID", "txtSearch"});
}

// Turns the switches into members and into visible or hidden controls. Visibility is more than
// looks here: checkEntry and writeEntry ask whether the days, the requisition prefix and the
// government group are shown, and treat those fields accordingly.
void frmBuildLocation::readSetUp()
{
    Connection &c = conn();
    m_switch112 = IsSwitchOn(c, QStringLiteral("112"));
    m_switch113 = IsSwitchOn(c, QStringLiteral("113"));
    m_switch114 = IsSwitchOn(c, QStringLiteral("114"));
    m_switch115 = IsSwitchOn(c, QStringLiteral("115"));
    const ClientProfile client = ClientProfile::current();
    const clsInvSwitches &sw = hospital().InvSwitches;
    // One tick box serves two flags. With switch 115 on, readEntry and writeEntry use it for the
    // VAT flag; otherwise it stands for the pharmaceutical one.
    chkPharmaceutical->setVisible(client.code() == QLatin1String("ZTQRX") || m_switch115);
    if (m_switch115 && client.code() != QLatin1String("ZTQRX"))
        chkPharmaceutical->setText(QStringLiteral("VATABLE"));
    chkBranch->setVisible(sw.IsPendralHospital());
    chkListCost->setVisible(m_switch113);
    frmBuffer->setVisible(client.locationDayColumns());
    framePriceSetup->setVisible(sw.PriceTable());
    // Either the client profile or switch 112 is enough to offer the prefix. writeEntry later asks
    // the box itself, so both routes lead to the same save.
    const bool pr = client.requisitionPrefixEntry() || m_switch112;
    txtPrefixPR->setVisible(pr);
    // The result is used without a check, so the caption's name in the constructor and the one
    // here must change together.
    findChild<QLabel *>(QStringLiteral("lblPrefixPR"))->setVisible(pr);
    // Key 237 turns the group off even for a government hospital. m_government also decides
    // whether readEntry looks up the names behind the codes.
    m_government = sw.IsGovernment() && !sw.key(237);
    frmGovernment->setVisible(m_government);
    // An older database may lack the column; the box then stays in view but cannot be ticked.
    chkRequestLocation->setEnabled(
        c.columnExists(QStringLiteral("tbInvLocation"), QStringLiteral("inRequestLocation")));
    fillTypes(cboLocationType, listCodes(c, CodeTables::LocationType, {}));
    fillTypes(cboBusinessType, listCodes(c, CodeTables::BusinessType, {}));
}

Recordset frmBuildLocation::listRows(const CodeListFilter &filter)
{
    return listLocations(conn(), filter);
}

void frmBuildLocation::formatGrid()
{
    CodeTableWindow::formatGrid();
    // Wide enough for their headings, so that the six columns fit the window.
    const int widths[] = {600, 3000, 1200, 1600, 900, 2000};
    // The limit of 6 is the length of widths, so a list with more columns does not read past its
    // end. Column 1 keeps the width the base window gave it.
    for (int c = 0; c < grdListing->Cols() && c < 6; ++c)
        if (c != 1)
            grdListing->setColWidth(c, widths[c]);
}

// Brings every field to the state of a new location. readEntry starts with it too, so a value the
// next location does not set cannot remain from the one before.
void frmBuildLocation::clearEntry()
{
    CodeTableWindow::clearEntry();
    for (QLineEdit *box : {txtMarkup, txtDivision, txtName, txtPrefixPR, txtPrefixRR, txtPrefixPO,
                           txtPrefixWD, txtRespCode, txtRespAcronym, txtReq, txtSectionID})
        box->clear();
    // The days start at "0", not blank, so that boxes the user never touches hold a number when
    // checkEntry tests them.
    for (QLineEdit *box : {txtCeilingDays, txtFloorDays, txtLTDays})
        box->setText(QStringLiteral("0"));
    lblReq->clear();
    txtSectionName->clear();
    for (QCheckBox *box : {chkPharmaceutical, chkPO, chkBranch, chkDispensingArea, chkExclude,
                           chkListCost, chkWarehouse, chkRequestLocation, chckSupply, chckMedicine})
        box->setChecked(false);
    for (QComboBox *box : {cboLocationType, cboBusinessType}) {
        // Takes out the types added for the previous location, which must not be offered for the
        // next. It runs from the end because removing an entry shifts those behind it: after entry
        // 3 is gone, entry 2 is still entry 2.
        for (int i = box->count() - 1; i > 0; --i)
            if (box->itemData(i, kLoadedOnly).toBool())
                box->removeItem(i);
        box->setCurrentIndex(0);
    }
    optPriceSetup[0]->setChecked(true);
}

void frmBuildLocation::showType(QComboBox *box, const Recordset &type, const QString &idColumn,
                                const QString &nameColumn)
{
    // With no stored type the box stays on the blank entry that clearEntry selected.
    if (!type.isEOF())
        selectType(box, type.text(idColumn), type.text(nameColumn));
}

std::optional<CodeTableWindow::CodeEntry> frmBuildLocation::readEntry(const QString &code)
{
    clearEntry();
    clsLocation r;
    // The version is read before the row on purpose. If another workstation saves between the two
    // reads, the window holds newer data with an older version, and at worst the save is taken for
    // stale. The other order could pair old data with the new version and let that change be
    // overwritten unnoticed.
    m_loadedVersion = rowversion::read(conn(), recordversions::location(code));
    // The boxes are already cleared at this point, so a code without a row leaves an empty entry.
    if (!r.LoadLocation(code, conn()))
        return std::nullopt;
    BoxValue::setNumber(txtMarkup, r.MarkUp, {});
    chkPharmaceutical->setChecked(m_switch115 ? r.isVATABLE : r.isPharmaceutical);
    txtDivision->setText(r.DivID);
    txtName->setText(r.DivName);
    chkPO->setChecked(r.AllowedForPO);
    chkBranch->setChecked(r.Branch);
    chkDispensingArea->setChecked(r.IsDispensingArea);
    chkExclude->setChecked(r.ExcludePriceUpdate);
    chkListCost->setChecked(r.UseListCost);
    // Kept so that checkEntry can tell a box the user has just unticked from one that was never
    // ticked.
    if (m_switch113)
        m_loadedListCost = r.UseListCost;
    chkWarehouse->setChecked(r.IsWareHouse);
    chkRequestLocation->setChecked(r.InRequestLocation);
    BoxValue::setNumber(txtCeilingDays, r.CeilingDays, {});
    BoxValue::setNumber(txtFloorDays, r.FloorDays, {});
    BoxValue::setNumber(txtLTDays, r.LTDays, {});
    optPriceSetup[r.PharmaPrice ? 0 : 1]->setChecked(true);
    txtPrefixPR->setText(r.PRPrefix);
    txtPrefixRR->setText(r.RRPrefix);
    txtPrefixPO->setText(r.POPrefix);
    txtPrefixWD->setText(r.WDPrefix);
    txtRespCode->setText(r.RespCode);
    txtRespAcronym->setText(r.RespAcronym);
    txtReq->setText(r.SectionHeadID);
    txtSectionID->setText(r.SectionCode);
    // A location without a row and one with any other stored type both give an empty text, which
    // leaves both boxes unticked.
    const QString type = zevororozTypeOf(conn(), r.Code).value_or(QString());
    chckSupply->setChecked(type == QLatin1String("C"));
    chckMedicine->setChecked(type == QLatin1String("P"));
    showType(cboLocationType, locationTypeOf(conn(), r.Code), QStringLiteral("LocationTypeID"),
             QStringLiteral("LocationType"));
    showType(cboBusinessType, businessTypeOf(conn(), r.Code), QStringLiteral("BusinessTypeID"),
             QStringLiteral("BusinessType"));
    // The names beside the codes; a code found nowhere opens its picker.
    if (m_government) {
        // The handlers of the browse buttons do the look-up, so loading and typing resolve a code
        // in the same way. An empty code is passed over, or loading would open a picker for
        // nothing.
        if (!txtReq->text().isEmpty())
            cmdReq_Click();
        if (!txtSectionID->text().isEmpty())
            cmdSection_Click();
    }
    // Code, description and status are not put into their boxes here; the caller receives them for
    // that.
    return CodeEntry{r.Code, r.Description, r.Status};
}

bool frmBuildLocation::checkEntry()
{
    LocationEntry e;
    e.code = currentCode();
    e.description = txtDescription->text();
    // Worked out once but acted on in two places: an existing location is refused at once, any
    // other refusal only after the price notices below.
    const QString refusal = locationRefusal(conn(), e);
    const auto refuse = [&](const QString &text) {
        ShowMessage(text);
        if (txtDescription->isVisible())
            txtDescription->setFocus();
        return false;
    };
    // Compared by its wording, so this text must stay equal to the one locationRefusal returns.
    if (refusal == QLatin1String("Location exists."))
        return refuse(refusal);
    m_fromListCost = false;
    // The notice depends on the box now and when loaded. Ticked gives the List Cost notice at
    // every save, even if it was ticked before; unticked after being loaded ticked gives the
    // Average Cost notice; unticked both times gives none. Where the hospital as a whole uses list
    // cost, the question does not arise.
    if (m_switch113 && !hospital().isListCost) {
        if (chkListCost->isChecked()) {
            ShowMessage(
                QStringLiteral("Selling Prices will be recalculated using List Cost upon saving."));
            m_fromListCost = true;
        } else if (m_loadedListCost) {
            ShowMessage(QStringLiteral(
                "Selling Prices will be recalculated using Average Cost upon saving."));
        }
    }
    if (!refusal.isEmpty())
        return refuse(refusal);
    // A day box the user never left is checked before anything is written.
    if (frmBuffer->isVisibleTo(this)) {
        if (!txtCeilingDays_Validate()) {
            txtCeilingDays->setFocus();
            return false;
        }
        if (!txtFloorDays_Validate()) {
            txtFloorDays->setFocus();
            return false;
        }
    }
    return true;
}

// Gathers the boxes into one entry. Values are copied whether or not their controls are shown; the
// "shows" members beside them tell saveLocation which optional groups this window really offered.
// Run checkEntry first, as it sets m_fromListCost for this save.
QString frmBuildLocation::writeEntry(const CodeEntry &entry)
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    LocationEntry e;
    e.code = entry.code;
    // An empty code means a new location, and m_loadedVersion may still belong to the location
    // loaded before it.
    if (!e.code.isEmpty())
        e.loadedVersion = m_loadedVersion;
    e.description = entry.description;
    e.active = entry.status == QLatin1String("A");
    e.warehouse = chkWarehouse->isChecked();
    e.dispensingArea = chkDispensingArea->isChecked();
    e.allowedForPO = chkPO->isChecked();
    e.excludePriceUpdate = chkExclude->isChecked();
    e.branch = chkBranch->isChecked();
    e.requestLocation = chkRequestLocation->isChecked();
    e.rrPrefix = txtPrefixRR->text();
    e.poPrefix = txtPrefixPO->text();
    e.wdPrefix = txtPrefixWD->text();
    e.markUp = boxFigure(txtMarkup);
    // Reduces the text to a whole number: a leading figure of 12.7 is handed on as "12".
    e.divisionId = QString::number(qint64(leadingNumber(txtDivision->text())));
    e.transferOfSupply = chckSupply->isChecked();
    // The entry's data is the type's code; the text on show is only its name. The blank entry
    // gives an empty code.
    e.locationTypeId = cboLocationType->currentData().toString();
    e.businessTypeId = cboBusinessType->currentData().toString();
    e.showsDays = frmBuffer->isVisibleTo(this);
    e.ceilingDays = boxFigure(txtCeilingDays);
    e.floorDays = boxFigure(txtFloorDays);
    e.leadTimeDays = boxFigure(txtLTDays);
    e.showsListCost = m_switch113;
    e.useListCost = chkListCost->isChecked();
    // With switch 115 the box shows the VAT flag only; the pharmaceutical flag stays as stored.
    e.showsPharmaceutical = m_switch114 && !m_switch115;
    e.pharmaceutical = chkPharmaceutical->isChecked();
    e.showsVatable = m_switch115;
    // Same tick box as the pharmaceutical flag above. The two "shows" members are never both true,
    // so at most one of the flags counts: with switches 114 and 115 both on it is this one.
    e.vatable = chkPharmaceutical->isChecked();
    e.showsPriceTable = sw.PriceTable();
    e.pharmaPrice = optPriceSetup[0]->isChecked();
    e.showsPrPrefix = txtPrefixPR->isVisibleTo(this);
    e.prPrefix = txtPrefixPR->text();
    e.showsGovernment = frmGovernment->isVisibleTo(this);
    e.respCode = txtRespCode->text();
    e.respAcronym = txtRespAcronym->text();
    e.sectionHeadId = txtReq->text();
    e.sectionId = txtSectionID->text();

    return saveLocation(conn(), e, m_switch113, m_fromListCost);
}

void frmBuildLocation::printList()
{
    printReport(QStringLiteral("rptLocationTable.rpt"),
                {chkActive->isChecked() ? QStringLiteral("I") : QStringLiteral("A")},
                QStringLiteral("Location Table"));
}

// Prepares the division window for both ways of asking, by button and by Enter. The callback is
// registered first and writes code and name together, so the name on show belongs to the code
// beside it. The text already typed becomes the search text, so callers refresh the list
// afterwards.
frmDivision &frmBuildLocation::askDivision()
{
    auto &divisions = picker<frmDivision>("frmDivision");
    divisions.ask(this, [this](const QString &code, const QString &name) {
        txtDivision->setText(code);
        txtName->setText(name);
    });
    divisions.txtSearch->setText(txtDivision->text());
    return divisions;
}

void frmBuildLocation::cmdDiv_Click()
{
    try {
        frmDivision &divisions = askDivision();
        // The window is modeless, so this handler ends while it is still open; the choice arrives
        // later through askDivision's callback.
        WindowRegistry::showModeless(&divisions);
        divisions.RefreshList(1);
    } catch (...) {
        failed(Operation::Load, currentErrorText());
    }
}

// A typed number is resolved without showing the division window: the list is refreshed, the
// division chosen and the window closed again. Any other text opens the window for browsing.
void frmBuildLocation::txtDivision_Enter()
{
    if (!isNumberText(txtDivision->text())) {
        cmdDiv_Click();
        return;
    }
    try {
        frmDivision &divisions = askDivision();
        divisions.RefreshList(2);
        divisions.DivisionChoose();
        divisions.close();
    } catch (...) {
        failed(Operation::Load, currentErrorText());
        return;
    }
    // Reached only after the look-up ran without an error; otherwise the focus stays on the
    // division box.
    focusNextChild();
}

void frmBuildLocation::cmdSection_Click()
{
    try {
        auto &sections = picker<frmSectionLookUp>("frmSectionLookUp");
        sections.strSearch = txtSectionID->text();
        // The search text has to be set before this call. True means the section was settled
        // without asking; otherwise the dialog opens, and closing it without OK leaves code and
        // name as they were.
        if (!sections.preSearch()) {
            WindowRegistry::execModal(&sections);
            if (!sections.isOK)
                return;
        }
        txtSectionID->setText(sections.SectionID);
        txtSectionName->setText(sections.SectionName);
    } catch (...) {
        failed(Operation::Load, currentErrorText());
    }
}

void frmBuildLocation::cmdReq_Click()
{
    try {
        // A reference, so the look-up's result is read from the object DefaultEmployee hands out
        // and not from a copy.
        clsEmployee &employee = DefaultEmployee();
        const EmployeeLookUp found = lookUpEmployee(employee, txtReq->text());
        // The two failures are treated differently: a picker closed without a choice empties code
        // and name, while an unknown employee leaves the typed code in place for correction.
        if (found == EmployeeLookUp::NothingPicked) {
            txtReq->clear();
            lblReq->clear();
            return;
        }
        if (found == EmployeeLookUp::NotFound) {
            ShowMessage(QStringLiteral("Employee not found."));
            return;
        }
        txtReq->setText(employee.EmployeeID);
        lblReq->setText(employee.CompleteName);
    } catch (...) {
        failed(Operation::Load, currentErrorText());
    }
}

namespace
{

// A number below 0 becomes "0"; false when the text is no number.
bool checkBufferBox(QLineEdit *box)
{
    if (!isNumberText(box->text()))
        return false;
    if (boxFigure(box) < 0)
        box->setText(QStringLiteral("0"));
    return true;
}

} // namespace

// Serves both leaving the box and the check before a save. It can change the box as well as judge
// it, since a negative figure is set to "0" and then accepted.
bool frmBuildLocation::txtCeilingDays_Validate()
{
    if (checkBufferBox(txtCeilingDays))
        return true;
    ShowMessage(QStringLiteral("Invalid ceiling buffer."));
    return false;
}

bool frmBuildLocation::txtFloorDays_Validate()
{
    if (checkBufferBox(txtFloorDays))
        return true;
    ShowErrorMessage(QStringLiteral("Invalid buffer."));
    return false;
}

// False marks a day box that failed its check. Fields without a rule of their own are accepted.
bool frmBuildLocation::leaveField(QWidget *field)
{
    if (field == txtCeilingDays)
        return txtCeilingDays_Validate();
    if (field == txtFloorDays)
        return txtFloorDays_Validate();
    // The look-ups never keep the focus.
    if (field == txtReq)
        cmdReq_Click();
    else if (field == txtSectionID)
        cmdSection_Click();
    return true;
}

bool frmBuildLocation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtDivision && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtDivision_Enter();
            // Ends the key press here, so that the box and the general Enter handling do not act
            // on it a second time.
            return true;
        }
    }
    // Selecting is put off until the focus event is over, because a mouse click that brings the
    // focus would place the cursor and undo the selection. Passing the box as context drops the
    // call if the box is destroyed first.
    if (watched == txtReq && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtReq, &QLineEdit::selectAll);
    return CodeTableWindow::eventFilter(watched, event);
}

void frmBuildLocation::failed(Operation operation, const QString &)
{
    // Indexed by the value of Operation, so the names must stand in the order of its enumerators,
    // and a new operation needs its entry here.
    static const char *const procedure[] = {"LoadLocations", "loadLocationDetails", "cmdSave_Click",
                                            "cmdOptions_Click"};
    ApplicationErrorBox(Proc(QStringLiteral("prjStockroom.frmBuildLocation.") +
                             QLatin1String(procedure[int(operation)])));
}
