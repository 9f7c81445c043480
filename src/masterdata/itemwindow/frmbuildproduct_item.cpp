/*
 * Fills the item window's detail page from a stored item and checks what is typed there. LoadData
 * resets the page through clearDetails and then, given a code, has showItem copy the record into
 * the fields; hospital switches and client names decide which optional ones are filled. The dblOld
 * members keep the stored figures beside the boxes. Flag and option handlers clear or enable other
 * fields, which matters for the order in which showItem sets them. The validators return whether a
 * field is accepted, and codeFieldCheck serves the four fields that pair a code with a name.
 */
#include "masterdata/itemwindow/frmbuildproduct.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/windowqueries.h"
#include "masterdata/codes/clsantibioticclass.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/items/clsgeneric.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/clskit.h"
#include "masterdata/itemwindow/itemtexts.h"
#include "masterdata/itemwindow/itemwindowqueries.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/clock.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/lockedbox.h"
#include "platform/controls/maskedbox.h"
#include "platform/forms/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmBuildProduct.");

// Stock held or owed anywhere is valued at the item's average: only the postings move it then,
// and its box, greyed, takes no typing.
void lockAverage(QLineEdit *box, bool held)
{
    LockedBox::lock(box, held,
                    QStringLiteral("The item is held in stock: its average cost is what the "
                                   "hospital holds it at, kept by the postings."));
}

// An option button of an exclusive group can only be cleared with its exclusivity off.
void setOption(QRadioButton *button, bool on)
{
    // A button already in the wanted state is left alone, so no toggle signal goes out and the
    // group's exclusivity is not touched.
    if (button->isChecked() == on)
        return;
    // Ticking one of a group clears the others; only a clearing needs the group undone.
    if (on) {
        button->setChecked(true);
        return;
    }
    // The setting is read first and put back afterwards, because not every button starts
    // exclusive: optMT[3] is built with it off and has to stay so.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

// Selects the entry whose text equals the given one. MatchFixedString ignores case, so a stored
// name that differs only in case shows in the list's spelling.
void setCombo(DataCombo *combo, const QString &text)
{
    // A name the list does not hold is shown as it is, so that saving reads back what shows.
    const int index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString);
    // A name found and an empty text both end in a plain list. Making it non-editable undoes the
    // state left by an earlier item whose name was not in the list; for an empty text the index is
    // -1 and nothing is selected.
    if (index >= 0 || text.isEmpty()) {
        combo->setEditable(false);
        combo->setCurrentIndex(index);
        return;
    }
    // The order counts: an edit text can be set only on an editable combo, and changing the index
    // rewrites the edit line, so the name goes in last.
    combo->setEditable(true);
    combo->setCurrentIndex(-1);
    combo->setEditText(text);
}

} // namespace

// ---- Showing an item

void frmBuildProduct::LoadData(const QString &code)
{
    // The page is cleared before the code is looked at, so a blank code leaves the form ready for
    // a new item.
    reraiseOnError(kSource + QStringLiteral("LoadData"), [&](Proc &) {
        chkGmap->setVisible(hospital().InvSwitches.Switch63());
        clearDetails();
        if (code.trimmed().isEmpty())
            return;
        showItem(code);
    });
}

// Brings the page to the state of a new item. Some controls get defaults instead of being emptied:
// packing 1, costs and markups 0, active status, senior citizen discount ticked.
void frmBuildProduct::clearDetails()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    txtCode->setText(QStringLiteral("New"));
    for (QLineEdit *box : {txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName})
        box->clear();
    txtPacking->setText(QStringLiteral("1"));
    txtMarkupIn->setText(QStringLiteral("0"));
    txtAverageCost->setText(QStringLiteral("0"));
    // The item shown before may have been held, so its lock is released; showItem sets it again
    // from the new item's stock.
    lockAverage(txtAverageCost, false);
    txtMarkupOut->setText(QStringLiteral("0"));
    txtListCost->setText(QStringLiteral("0"));
    // These match the figures just put in the boxes, packing 1 and the others 0, so a new item
    // starts with no difference between old and shown values.
    dblOldMarkupIn = dblOldMarkupOut = dblOldListCost = dblOldAverageCost = 0;
    dblOldPacking = 1;
    for (QLineEdit *box : {txtUOMCode, txtUOMDesc, txtBarCode})
        box->clear();
    txtDownTime->setText(QStringLiteral("0"));
    optStatus[0]->setChecked(true);
    chkEndorse->setChecked(false);
    for (QLineEdit *box :
         {txtGenericName, txtGenericClass, txtManufacturerName, txtManufacturer, txtBrandName})
        box->clear();
    chkLOT->setChecked(false);
    for (DataCombo *c : {cboClass, cboCategory, cboSubClass})
        setCombo(c, QString());
    txtGroupCode->clear();
    txtGroupDescription->clear();
    chkBP->setChecked(false);
    txtValue->setText(QStringLiteral("0"));
    dtpExpiry->setValue(Clock::now().date());
    for (QLineEdit *box : {txtFixedPrice, txtFixedCharge, txtFixedEmp, txtOldItemID})
        box->clear();
    txtQty->setText(QStringLiteral("0"));
    chkMerovan->setChecked(false);
    chkHMO->setChecked(false);
    txtDOHCode->clear();
    chkMedicare->setChecked(true);
    chkNonMedicare->setChecked(false);
    setCombo(cboAntibioticClass, QString());
    setCombo(cboKitType, QString());
    chkWithContract->setChecked(false);
    txtDueDate->clear();
    for (QLineEdit *box : {txtIndication, txtDosage, txtSpecPrec, txtAdvReac, txtInteraction,
                           txtPreg, txtPrePostAdv, txtReconstitution, txtStability, txtStorage})
        box->clear();
    setCombo(cboPrescription, QString());
    chkHighAlert->setChecked(false);
    chkRefrigerated->setChecked(false);
    txtPharmaForm->clear();
    chkGmap->setChecked(false);
    chkSD->setChecked(true);
    txtAdministration->clear();
    txtPreparation->clear();
    chkPWD->setChecked(false);
    chkMDRP->setChecked(false);
    txtMDRP->clear();
    for (QLineEdit *box : {txtLow, txtHigh, txtPPMPCost})
        box->clear();
    chkPharmaDsc->setChecked(false);
    chkMedicare->setChecked(true);
    // Plain setChecked(false) would leave the ticked button of an exclusive group on, so both
    // loops go through setOption.
    for (QRadioButton *b : optMT)
        setOption(b, false);
    for (QRadioButton *b : optOT)
        setOption(b, false);
    // Nothing of the item shown before may stay on the page: the fields a stored item fills only
    // under a switch or for one hospital are cleared as well.
    chkVA->setChecked(false);
    txtVAMarkUpIn->clear();
    txtVAMarkUpOut->clear();
    chkHMOB->setChecked(false);
    txtHMOMarkUpIn->clear();
    txtHMOMarkUpOut->clear();
    dblOldVAMarkUpIn = dblOldVAMarkUpOut = dblOldHMOMarkUpIn = dblOldHMOMarkUpOut = 0;
    if (sw.Switch109())
        lblRoute->show();
    chkPNF->setChecked(false);
    if (sw.EnableAntimicrobialClass())
        SetAntimicrobialClass(0);
    chkExcludeInMarkup->setChecked(false);
    chkUnrestricted->setChecked(false);
    txtGLCode->clear();
    // Ticking Critical clears the two other tags through the group. It is also the tag that stays
    // when a stored item's letter is not E, N or C.
    setOption(optTagging[2], true);
    for (QCheckBox *box : {chkVIP, chkSpecial, chkVATExempt, chkIncludeInMaster})
        box->setChecked(false);
    txtMWP->clear();
    txtMRP->clear();
    dblOldMWP = dblOldMRP = 0;
    txtRoute->clear();
    setCombo(cboRoute, QString());
    chkMotherCode->setChecked(false);
    txtMotherCode->clear();
    txtMotherName->clear();
}

// Copies one record into the fields. It expects clearDetails to have run, as LoadData arranges: a
// field whose switch is off is not written here and keeps its cleared state.
void frmBuildProduct::showItem(const QString &code)
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const QString &client = hospital().ClientName;
    clsItemMaster item;
    item.ActiveConnection = &conn();
    // When the load fails the user is told and nothing below runs, so the page stays as
    // clearDetails left it, with New as the code.
    if (!item.loadItem(code)) {
        Msg::critical(QStringLiteral("Error Loading Record..."));
        return;
    }
    // Taken from the same load that fills the fields, so the version and the figures on the page
    // belong to one reading of the record.
    m_loadedVersion = item.RowVersion;
    txtCode->setText(item.ItemID);
    txtProductName->setText(item.ItemName);
    txtProductDesc->setText(item.ItemDesc);
    txtSupplierCode->setText(item.Supplier().SupplierID);
    txtSupplierName->setText(item.Supplier().SupplierName);
    txtPacking->setText(QString::number(item.Packing));
    ItemWindow::showNumber(txtMarkupIn, item.MarkupIn);
    ItemWindow::showNumber(txtMarkupOut, item.MarkupOut);
    ItemWindow::showNumber(txtListCost, item.ListCost);
    // The originals are copied from the record itself, not read back from the boxes, so formatting
    // cannot alter them.
    dblOldMarkupIn = item.MarkupIn;
    dblOldMarkupOut = item.MarkupOut;
    dblOldListCost = item.ListCost;
    dblOldPacking = item.Packing;
    ItemWindow::showNumber(txtAverageCost, item.AverageCost);
    dblOldAverageCost = item.AverageCost;
    lockAverage(txtAverageCost, clsItemMaster::isHeld(conn(), item.ItemID));
    // Code 0 stands for no unit and is shown as an empty box, which codeFieldCheck accepts without
    // a lookup. The group code below is treated the same way.
    const int unit = item.UnitOfMeasure().Code;
    txtUOMCode->setText(unit == 0 ? QString() : QString::number(unit));
    txtUOMDesc->setText(item.UnitOfMeasure().Description);
    txtBarCode->setText(item.Barcode);
    ItemWindow::showNumber(txtDownTime, item.DownTime);
    // Status 0 ticks Active and any other value ticks Inactive, so the index cannot leave the two
    // buttons.
    optStatus[item.ItemStatus != 0 ? 1 : 0]->setChecked(true);
    setCombo(cboClass, item.ItemClass().Description);
    chkEndorse->setChecked(item.EndorseMedicine == QLatin1String("O"));
    txtGenericName->setText(item.Generic().GenericName);
    txtGenericClass->setText(item.Generic().Classification);
    txtManufacturer->setText(item.Manufacturer().SupplierID);
    txtManufacturerName->setText(item.Manufacturer().SupplierName);
    chkSD->setChecked(item.SeniorCitizenDiscount);
    chkLOT->setChecked(item.WithLotNumber);
    if (sw.IsPendralHospital()) {
        chkVIP->setChecked(item.VIP);
        chkSpecial->setChecked(item.SpecialPharmacy);
    }
    txtGLCode->setText(item.GLCode);
    setCombo(cboSubClass, item.ClassSub().Description);
    setCombo(cboCategory, item.ClassCategory().Description);
    txtBrandName->setText(item.BrandName);
    chkBP->setChecked(item.WithByProduct);
    const int group = item.GroupDescription().Code;
    txtGroupCode->setText(group == 0 ? QString() : QString::number(group));
    txtGroupDescription->setText(item.GroupDescription().Description);
    if (sw.enablePNF())
        chkPNF->setChecked(item.IsPNF != 0);

    // N marks a non-Medicare item, whose own type and category are then used. For example, type 3
    // with category B ticks Medicare, OT and the second OT option, while type N with
    // NonMedicareType 2 ticks Non-Medicare and the PH button.
    const QString type = item.MedicareType;
    if (type != QLatin1String("N") && !type.isEmpty()) {
        chkMedicare->setChecked(true);
        SetMedicareType(type, item.MedicareCategory);
    } else if (type == QLatin1String("N") && !item.NonMedicareType.isEmpty()) {
        chkNonMedicare->setChecked(true);
        SetMedicareType(item.NonMedicareType, item.NonMedicareCategory);
    } else {
        chkMedicare->setChecked(false);
        chkNonMedicare->setChecked(false);
    }

    // One box serves both kinds of discount. A nonzero amount wins even if a percentage is stored
    // as well; with neither stored, Percentage is ticked.
    if (item.MacDiscAmount != 0) {
        ItemWindow::showNumber(txtValue, item.MacDiscAmount);
        optAmount->setChecked(true);
    } else {
        ItemWindow::showNumber(txtValue, item.MacDiscPercent);
        optPercent->setChecked(true);
    }
    // An invalid date is skipped, which leaves today's date from clearDetails in the box.
    if (item.ExpiryDate.isValid())
        dtpExpiry->setValue(item.ExpiryDate);
    ItemWindow::showNumber(txtFixedPrice, item.FixedPrice);
    ItemWindow::showNumber(txtFixedCharge, item.FixedCharge);
    ItemWindow::showNumber(txtFixedEmp, item.FixedEmp);
    txtOldItemID->setText(item.OldItemID.trimmed());
    ItemWindow::showNumber(txtQty, item.Quantity);
    if (client == QLatin1String("NBCQTRVL"))
        chkMerovan->setChecked(item.Merovan);
    txtDOHCode->setText(item.DOHCode);
    setCombo(cboAntibioticClass, item.AntibioticClass().Description);
    setCombo(cboKitType, item.KitType().Description);
    // The flag goes first, because chkWithContract_Click empties the date when it is unticked. If
    // Val gives 0 for the stored date, the all-zero date text is passed to contractDateText
    // instead.
    chkWithContract->setChecked(item.WithContract);
    txtDueDate->setText(contractDateText(
        Val(item.ContractDate) != 0 ? item.ContractDate : QStringLiteral("00/00/0000")));
    if (item.ItemClassTag == QLatin1String("E"))
        optTagging[0]->setChecked(true);
    else if (item.ItemClassTag == QLatin1String("N"))
        optTagging[1]->setChecked(true);
    else if (item.ItemClassTag == QLatin1String("C"))
        optTagging[2]->setChecked(true);
    txtIndication->setText(item.Indication);
    txtDosage->setText(item.Dosage);
    txtSpecPrec->setText(item.SpecPrec);
    txtAdvReac->setText(item.AdvReac);
    txtInteraction->setText(item.Interaction);
    txtPreg->setText(item.Preg);
    txtPrePostAdv->setText(item.PrePostAdv);
    txtReconstitution->setText(item.Reconstitution);
    txtStability->setText(item.Stability);
    txtStorage->setText(item.Storage);
    setCombo(cboPrescription, item.Prescription().Description);
    chkHighAlert->setChecked(item.HighAlert);
    chkRefrigerated->setChecked(item.Refrigerated);
    txtPharmaForm->setPlainText(item.PharmaForm);
    // The tick follows from the code: a mother code on the record ticks the box and an empty one
    // unticks it.
    if (client == QLatin1String("PLXRZW")) {
        txtMotherCode->setText(item.MotherCode);
        chkMotherCode->setChecked(!txtMotherCode->text().isEmpty());
    }
    if (sw.Switch63()) {
        chkGmap->show();
        chkGmap->setChecked(item.GMAP);
    } else {
        chkGmap->hide();
    }
    if (sw.Switch67()) {
        txtPreparation->setText(item.Preparation);
        txtAdministration->setText(item.Administration);
    }
    if (client == QLatin1String("ZOV"))
        chkPWD->setChecked(item.isPWD);
    if (sw.Switch56()) {
        chkMDRP->setChecked(item.isMDRP);
        txtMDRP->setText(item.MDRPDrugPrice);
    }
    if (sw.IsGovernment() && !sw.Switch237()) {
        ItemWindow::showNumber(txtLow, item.LowLimit);
        ItemWindow::showNumber(txtHigh, item.HighLimit);
        ItemWindow::showNumber(txtPPMPCost, item.PPMPCost);
    }
    if (client == QLatin1String("ZTQRX"))
        chkPharmaDsc->setChecked(item.isPharmaDiscount);
    if (sw.Switch106())
        chkVATExempt->setChecked(item.isVATExempt);
    if (sw.Switch123()) {
        ItemWindow::showNumber(txtMWP, item.MWP);
        ItemWindow::showNumber(txtMRP, item.MRP);
        dblOldMWP = item.MWP;
        dblOldMRP = item.MRP;
    }
    if (sw.Switch103()) {
        // The flag is set before the figures, since chkVA_Click empties both boxes when it is off.
        // An item without the flag shows no figures and keeps 0 as the old values, whatever
        // markups its record holds. The HMO block below follows the same pattern.
        chkVA->setChecked(item.isVA);
        if (chkVA->isChecked()) {
            dblOldVAMarkUpIn = item.VAMarkUpIn;
            dblOldVAMarkUpOut = item.VAMarkUpOut;
            ItemWindow::showNumber(txtVAMarkUpIn, item.VAMarkUpIn);
            ItemWindow::showNumber(txtVAMarkUpOut, item.VAMarkUpOut);
        } else {
            dblOldVAMarkUpIn = dblOldVAMarkUpOut = 0;
            txtVAMarkUpIn->clear();
            txtVAMarkUpOut->clear();
        }
    }
    if (sw.Switch104()) {
        chkHMOB->setChecked(item.isHMO);
        if (chkHMOB->isChecked()) {
            dblOldHMOMarkUpIn = item.HMOMarkUpIn;
            dblOldHMOMarkUpOut = item.HMOMarkUpOut;
            ItemWindow::showNumber(txtHMOMarkUpIn, item.HMOMarkUpIn);
            ItemWindow::showNumber(txtHMOMarkUpOut, item.HMOMarkUpOut);
        } else {
            dblOldHMOMarkUpIn = dblOldHMOMarkUpOut = 0;
            txtHMOMarkUpIn->clear();
            txtHMOMarkUpOut->clear();
        }
    }
    // The one stored route goes either to the list or to the free text box; clearDetails has
    // emptied both.
    if (sw.Switch109())
        setCombo(cboRoute, item.Route);
    else
        txtRoute->setText(item.Route);
    if (sw.EnableAntimicrobialClass())
        SetAntimicrobialClass(item.AntimicrobialClassID);
    if (sw.EnableExcludeInAutoMarkup())
        chkExcludeInMarkup->setChecked(item.ExcludeInAutoMarkup);
    if (sw.EnableUnrestricted())
        chkUnrestricted->setChecked(item.Unrestricted);

    // For this hospital a separate query supplies the flag and a price, and that price replaces
    // what the Switch56 block put in txtMDRP. Without a result both fields stay as they are.
    if (client == QLatin1String("RZD")) {
        if (const auto flags = masterReportFlags(conn(), txtCode->text())) {
            chkIncludeInMaster->setChecked(flags->IncludeInMasterRpt);
            txtMDRP->setText(flags->MDRPDrugPrice);
        }
    }
    if (client == QLatin1String("PLXRZW") && !txtMotherCode->text().isEmpty()) {
        if (const auto name = itemNameOf(conn(), txtMotherCode->text()))
            txtMotherName->setText(*name);
    }
}

// ---- Medicare type and category

QString frmBuildProduct::GetMedicareType() const
{
    // The codes follow the order of the buttons, not of the numbers: the third button is N and the
    // fourth, OT, is 3. With none ticked the result is an empty string.
    const char *codes[] = {"1", "2", "N", "3"};
    QString type;
    for (int i = 0; i < 4; ++i)
        if (optMT[i]->isChecked())
            type = QLatin1String(codes[i]);
    return type;
}

QString frmBuildProduct::GetMedicareCategory() const
{
    const char *codes[] = {"A", "B", "C"};
    QString category;
    for (int i = 0; i < 3; ++i)
        if (optOT[i]->isChecked())
            category = QLatin1String(codes[i]);
    return category;
}

// The reverse of GetMedicareType: 1, 2 and 3 pick buttons 0, 1 and 3, while N and any other text
// fall to button 2.
void frmBuildProduct::SetMedicareType(const QString &type, const QString &category)
{
    const int chosen = type == QLatin1String("1")   ? 0
                       : type == QLatin1String("2") ? 1
                       : type == QLatin1String("3") ? 3
                                                    : 2;
    // The others are cleared first, since button 3 is outside the exclusive group of the first
    // three and ticking one side does not clear the other.
    for (int i = 0; i < 4; ++i)
        if (i != chosen)
            setOption(optMT[i], false);
    // Ticking a button that is already ticked emits no toggle, so the handler is called directly
    // then, to bring the OT options, the label colour and the cost box in line.
    if (optMT[chosen]->isChecked())
        optMT_Click(chosen);
    else
        optMT[chosen]->setChecked(true);
    // Set last, because optMT_Click clears and disables these options for the other types; a
    // category belongs to OT alone.
    if (chosen == 3)
        SetOT(category);
}

// Category A, an empty one and an unknown one all tick the first option; only B and C pick
// another.
void frmBuildProduct::SetOT(const QString &category)
{
    const int chosen = category == QLatin1String("B") ? 1 : category == QLatin1String("C") ? 2 : 0;
    for (int i = 0; i < 3; ++i)
        setOption(optOT[i], i == chosen);
}

void frmBuildProduct::SetAntimicrobialClass(int code)
{
    cboAntimicrobialClass->setBoundText(QString::number(code));
}

// Gives 0 when no row is selected or the bound text is not a whole number, so a caller cannot tell
// a class coded 0 from no choice.
int frmBuildProduct::GetAntimicrobialClassID() const
{
    if (cboAntimicrobialClass->currentIndex() < 0)
        return 0;
    return cboAntimicrobialClass->BoundText().toInt();
}

// ---- Flags

void frmBuildProduct::chkHMOB_Click()
{
    // Turning the flag off also empties the figures, so a markup typed earlier does not come back
    // when it is ticked again. The dblOld values are not touched here.
    const bool on = chkHMOB->isChecked();
    txtHMOMarkUpIn->setEnabled(on);
    txtHMOMarkUpOut->setEnabled(on);
    if (!on) {
        txtHMOMarkUpIn->clear();
        txtHMOMarkUpOut->clear();
    }
}

void frmBuildProduct::chkVA_Click()
{
    const bool on = chkVA->isChecked();
    txtVAMarkUpIn->setEnabled(on);
    txtVAMarkUpOut->setEnabled(on);
    if (!on) {
        txtVAMarkUpIn->clear();
        txtVAMarkUpOut->clear();
    }
}

void frmBuildProduct::chkHMO_Click()
{
    runEvent(kSource + QStringLiteral("chkHMO_Click"), [this](Proc &) {
        if (!chkHMO->isChecked()) {
            lblHMOMarkUp->clear();
            return;
        }
        // When the query gives no markup, the label keeps the text it had.
        if (const auto markup = hmoMarkup(conn()))
            lblHMOMarkUp->setText(plainNumber(*markup) + QLatin1Char('%'));
    });
}

void frmBuildProduct::chkMerovan_Click()
{
    runEvent(kSource + QStringLiteral("chkMerovan_Click"), [this](Proc &) {
        // Unticking does more than clear the label: it wipes the in-patient and out-patient
        // markups and makes both boxes writable again.
        if (!chkMerovan->isChecked()) {
            txtMarkupIn->clear();
            txtMarkupOut->clear();
            txtMarkupIn->setReadOnly(false);
            txtMarkupOut->setReadOnly(false);
            lblMerovanMarkup->clear();
            return;
        }
        if (const auto markup = merovanMarkup(conn()))
            lblMerovanMarkup->setText(plainNumber(*markup) + QLatin1Char('%'));
    });
}

void frmBuildProduct::chkMotherCode_Click()
{
    if (chkMotherCode->isChecked()) {
        txtMotherCode->setEnabled(true);
        // Setting the flag while the window is hidden must not move the focus.
        if (isVisible())
            txtMotherCode->setFocus();
    } else {
        txtMotherCode->setEnabled(false);
        txtMotherCode->clear();
        txtMotherName->clear();
    }
}

void frmBuildProduct::chkWithContract_Click()
{
    if (chkWithContract->isChecked()) {
        if (isVisible())
            txtDueDate->setFocus();
    } else {
        txtDueDate->clear();
    }
}

void frmBuildProduct::chkMedicare_Click()
{
    // The two boxes are kept opposite. Unticking this one ticks Non-Medicare, whose handler sets
    // this one to the state it already has; that emits no toggle, so the exchange ends there.
    if (chkMedicare->isChecked()) {
        chkNonMedicare->setChecked(false);
        for (QRadioButton *b : optMT)
            b->setEnabled(true);
    } else {
        chkNonMedicare->setChecked(true);
    }
}

void frmBuildProduct::chkNonMedicare_Click()
{
    chkMedicare->setChecked(!chkNonMedicare->isChecked());
}

void frmBuildProduct::optMT_Click(int index)
{
    // Exclusivity between OT and the first three buttons is kept by hand in both branches. Leaving
    // OT also clears its options, so GetMedicareCategory gives an empty string for the other
    // types.
    if (index == 3) {
        for (int i = 0; i < 3; ++i)
            setOption(optMT[i], false);
        for (QRadioButton *b : optOT)
            b->setEnabled(true);
        fraOT->setEnabled(true);
    } else {
        for (QRadioButton *b : optOT) {
            setOption(b, false);
            b->setEnabled(false);
        }
        setOption(optMT[3], false);
    }
    const bool pharmacy = optMT[1]->isChecked();
    QPalette palette = lblRoute->palette();
    palette.setColor(QPalette::WindowText,
                     pharmacy ? QColor(Qt::red)
                              : QApplication::palette().color(QPalette::ButtonText));
    lblRoute->setPalette(palette);
    if (hospital().ClientName == QLatin1String("ZQPWV")) {
        txtAverageCost->setEnabled(!pharmacy);
        // A read-only box keeps its figure; choosing PH zeroes only a cost that could be typed.
        if (pharmacy && !txtAverageCost->isReadOnly())
            txtAverageCost->setText(QStringLiteral("0"));
    }
}

void frmBuildProduct::cboClass_Click()
{
    runEvent(kSource + QStringLiteral("cboClass_Click"), [this](Proc &) {
        applyDohRule(classificationTypeOf(conn(), cboClass->currentText()));
    });
}

void frmBuildProduct::txtDOHCode_KeyPress()
{
    if (!hospital().InvSwitches.Switch109())
        applyDohRule(classificationTypeOf(conn(), cboClass->currentText()));
}

void frmBuildProduct::applyDohRule(const QString &classificationType)
{
    // The DOH code can be typed only when the class has type D; otherwise the box is read-only but
    // still shows its text.
    txtDOHCode->setReadOnly(classificationType != QLatin1String("D"));
}

void frmBuildProduct::txtMotherCode_Enter()
{
    if (txtMotherCode->text() == txtCode->text()) {
        Msg::information(QStringLiteral("Mother Item Code is the same as Child Item Code.."));
        txtMotherCode->setFocus();
        txtMotherCode->clear();
        return;
    }
    // The search uses what GetItemIDByBarcode returns for the entry, and a hit replaces the entry
    // with the found item's own ID. Without a hit both boxes stay unchanged.
    QString text = txtMotherCode->text().trimmed();
    const QString code = GetItemIDByBarcode(conn(), text);
    clsItemMaster mother;
    mother.ActiveConnection = &conn();
    if (mother.SearchItem(code)) {
        txtMotherCode->setText(mother.ItemID);
        txtMotherName->setText(mother.ItemName);
    }
}

// ---- Field checks

namespace
{

// A plain box with the program's title and no icon keeps the focus in the field.
bool refuse(const char *text)
{
    Msg::plain(QLatin1String(text));
    return false;
}

// The number field rule: empty, negative, other number, not a number.
bool checkNumber(QLineEdit *box, const char *message, bool emptyAccepted, const QString &negative,
                 const QString &pattern)
{
    // The caller decides about an empty box: list cost and discount may stay empty, markups and
    // down time may not.
    const QString text = box->text();
    if (text.trimmed().isEmpty())
        return emptyAccepted ? true : refuse(message);
    if (!isNumericText(text))
        return refuse(message);
    // The box keeps the figure it shows; the text is the workstation's, the value is not.
    const double value = numericValue(text);
    // A negative number is replaced, not refused: -3 in the list cost becomes 0. Otherwise the
    // pattern rounds the figure, so 12.345 under ##0.00000 shows as 12.34500. The value is
    // formatted in the C locale because Val reads a decimal point, while the shown text follows
    // the workstation.
    if (value < 0)
        BoxValue::setNumber(box, numericValue(negative), negative);
    else
        BoxValue::setNumber(box, Val(Format(value, pattern, QLocale::c())), Format(value, pattern));
    return true;
}

} // namespace

bool frmBuildProduct::txtDownTime_Validate()
{
    return checkNumber(txtDownTime, "Invalid entry...", false, QStringLiteral("0.00"),
                       QStringLiteral("#0.00"));
}

bool frmBuildProduct::txtMarkupIn_Validate()
{
    return checkNumber(txtMarkupIn, "Invalid In-patient Markup...", false, QStringLiteral("0"),
                       QStringLiteral("##0.00000"));
}

bool frmBuildProduct::txtMarkupOut_Validate()
{
    return checkNumber(txtMarkupOut, "Invalid Out-patient Markup...", false, QStringLiteral("0"),
                       QStringLiteral("##0.00000"));
}

bool frmBuildProduct::txtListCost_Validate()
{
    // This hospital keeps eight decimals where the others keep five: 1.23456789 stays whole here
    // and becomes 1.23457 elsewhere.
    const bool eight = hospital().ClientName == QLatin1String("ZQPWV");
    return checkNumber(txtListCost, "Invalid entry...", true, QStringLiteral("0"),
                       eight ? QStringLiteral("#######0.00000000")
                             : QStringLiteral("#######0.00000"));
}

bool frmBuildProduct::txtPacking_Validate()
{
    const QString text = txtPacking->text();
    if (text.trimmed().isEmpty() || !isNumericText(text))
        return refuse("Invalid Packing...");
    // Packing is a whole number, so 2.6 becomes 3, and a negative entry such as -4 falls back to
    // 1.
    const double value = Round(numericValue(text), 0);
    txtPacking->setText(value < 0 ? QStringLiteral("1") : Format(value, QStringLiteral("#####0")));
    return true;
}

bool frmBuildProduct::txtValue_Validate()
{
    return checkNumber(txtValue, "Invalid Discount Rate/Amount.", true, QStringLiteral("0"),
                       QStringLiteral("#####0.00"));
}

bool frmBuildProduct::txtMDRP_Validate()
{
    const QString text = txtMDRP->text();
    // Text that is not a number counts as 0, so it is refused when the MDRP flag is ticked and let
    // through when it is not.
    const double value = isNumericText(text) ? numericValue(text) : 0;
    if (chkMDRP->isChecked() && value <= 0) {
        Msg::information(QStringLiteral("MDRP Price should be greater than zero."));
        return false;
    }
    return true;
}

bool frmBuildProduct::dtpExpiry_Validate()
{
    // Today's date already brings up the message, but it is a reminder only: the field is accepted
    // either way.
    if (!txtValue->text().trimmed().isEmpty() && dtpExpiry->Value() <= Clock::now().date())
        Msg::plain(QStringLiteral("Discount Expiry Date must be later than today."));
    return true;
}

bool frmBuildProduct::txtSupplierCode_Validate()
{
    return codeFieldCheck(0);
}

bool frmBuildProduct::txtUOMCode_Validate()
{
    return codeFieldCheck(1);
}

bool frmBuildProduct::txtManufacturer_Validate()
{
    return codeFieldCheck(2);
}

bool frmBuildProduct::txtGroupCode_Validate()
{
    return codeFieldCheck(3);
}

bool frmBuildProduct::codeFieldCheck(int which)
{
    // The three arrays share one order: supplier, unit, manufacturer, group. The numbers passed by
    // the four validators and the branches below depend on it.
    QLineEdit *codes[] = {txtSupplierCode, txtUOMCode, txtManufacturer, txtGroupCode};
    QLineEdit *names[] = {txtSupplierName, txtUOMDesc, txtManufacturerName, txtGroupDescription};
    const char *handlers[] = {"txtSupplierCode_Validate", "txtUOMCode_Validate",
                              "txtManufacturer_Validate", "txtGroupCode_Validate"};
    QLineEdit *code = codes[which];
    QLineEdit *name = names[which];
    // Starts as refused, so a lookup that finds nothing keeps the user in the field.
    bool accepted = false;
    runEvent(kSource + QLatin1String(handlers[which]), [&](Proc &) {
        // Emptying the code by hand is allowed and takes the name with it. An empty box reached
        // through the search button goes on to the lookup instead.
        if (code->text().trimmed().isEmpty() && !blnSearchClicked) {
            name->clear();
            accepted = true;
            return;
        }
        // After the search button the lookup starts without text, ignoring the code in the box.
        const QString search = blnSearchClicked ? QString() : code->text();
        if (which == 0 || which == 2) {
            clsSupplier s;
            s.ActiveConnection = &conn();
            if (s.SearchSupplier(search)) {
                code->setText(s.SupplierID);
                name->setText(s.SupplierName);
                accepted = true;
            }
        } else if (which == 1) {
            clsUnitOfMeasure u;
            u.setActiveConnection(&conn());
            if (u.SearchUOM(search)) {
                code->setText(QString::number(u.Code));
                name->setText(u.Description);
                accepted = true;
            }
        } else {
            clsGroupType g;
            g.setActiveConnection(&conn());
            if (g.SearchUOM(search)) {
                code->setText(QString::number(g.Code));
                name->setText(g.Description);
                accepted = true;
            }
        }
    });
    // Reset outside the lambda, so its early return cannot skip it. A flag left on would make the
    // next check ignore the typed code.
    blnSearchClicked = false;
    return accepted;
}
