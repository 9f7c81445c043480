/*
 * Runs one click of SAVE on the item form in three stages that share one ItemSaveState. saveChecks
 * tests the boxes and turns the chosen names into codes, verifyPrices works out the old and new
 * selling prices and may ask the user what to update, and writeItem copies the form into a
 * clsItemMaster and saves it. The order matters, because the price stage needs the codes from the
 * first and the write needs the figures and the answer from the second. A refusal in either of the
 * first two ends the click before writeItem runs.
 */
#include "masterdata/itemwindow/frmbuildproduct.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/sellingprice.h"
#include "core/session.h"
#include "core/userrights.h"
#include "masterdata/codes/clsantibioticclass.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/items/clskit.h"
#include "masterdata/items/itemsave.h"
#include "masterdata/itemwindow/frmpriceincrease.h"
#include "masterdata/itemwindow/frmremainingstocks.h"
#include "masterdata/itemwindow/itemtexts.h"
#include "masterdata/itemwindow/itemwindowqueries.h"
#include "masterdata/itemwindow/pricechange.h"
#include "masterdata/itemwindow/procedures.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using ItemWindow::ceilingRefusal;
using ItemWindow::MarkupSide;
using ItemWindow::PriceChange;
using ItemWindow::PriceChangeInput;
using ItemWindow::verifyPriceChange;

// What one click of SAVE carries from stage to stage.
struct ItemSaveState {
    // Filled on the last lines of saveChecks, so these codes are set only once every check there
    // has passed.
    ItemCodes codes;
    QString tagging;
    // Kept after the price stage because writeItem takes the whole-number packing and the mark-ups
    // from here.
    PriceChangeInput prices;
    PriceChange change;
    // 1 update the locations, 2 the item only.
    int choice = 2;
};

namespace
{

// The box's figure, as the save stores it.
double number(const QLineEdit *box)
{
    return ItemWindow::boxNumber(box);
}

// Shows the text, moves the focus and always returns false, so a check can refuse and leave in one
// return statement. Pass the box the user has to correct.
bool refuseWith(const QString &text, QWidget *focus)
{
    ShowMessage(text);
    // A box that is not on display, or no box at all, leaves the focus where it was.
    if (focus && focus->isVisible())
        focus->setFocus();
    return false;
}

} // namespace

void frmBuildProduct::cmdSave_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmBuildProduct.cmdSave_Click"), [this](Proc &) {
        ItemSaveState state;
        // The || stops at the first refusal: verifyPrices does not run on boxes that failed
        // saveChecks, and the codes it reads from state are already there when it does.
        if (!saveChecks(state) || !verifyPrices(state))
            return;
        writeItem(state);
    });
}

// Returns true when the item may go on to pricing. The checks run from top to bottom and stop at
// the first that fails, so the user sees one message at a time. Nothing is written to the item
// here.
bool frmBuildProduct::saveChecks(ItemSaveState &state)
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const QString &client = hospital().ClientName;
    const bool pharmacy = optMT[1]->isChecked();
    // Switch109 decides which control holds the route, the combo or the plain text box. writeItem
    // picks its source by the same switch, so the box checked is the box stored. Route is demanded
    // only while optMT[1] is chosen.
    if (pharmacy && sw.Switch109() && cboRoute->currentText().isEmpty()) {
        Msg::critical(QStringLiteral("Please add a value to route"));
        cboRoute->setFocus();
        return false;
    }
    if (pharmacy && !sw.Switch109() && txtRoute->text().isEmpty()) {
        Msg::critical(QStringLiteral("Please add a value to route"));
        txtRoute->setFocus();
        return false;
    }
    if (client == QLatin1String("PLXRZW") && txtMotherCode->text() == txtCode->text()) {
        Msg::information(QStringLiteral("Mother Item Code is the same as Child Item Code.."));
        txtMotherCode->setFocus();
        // The clashing code is wiped as well as refused, so the user has to enter another one or
        // leave the box empty.
        txtMotherCode->clear();
        return false;
    }
    // The VA and HMO mark-ups the user may set must be numbers while their box is ticked.
    const auto markupsRefused = [&](bool applies, QCheckBox *box, QLineEdit *in, QLineEdit *out,
                                    const QString &message) {
        // Returns true for a refusal. An unticked box passes whatever its two mark-ups hold, which
        // is harmless to the stored item because writeItem stores 0 for both in that case.
        if (!applies || !box->isChecked())
            return false;
        if (isNumericText(in->text()) && isNumericText(out->text()))
            return false;
        // refuseWith gives false, so the negation turns it into the true that means refused. The
        // focus goes to the first bad box: with "abc" in and 10 out it goes to the in box, with 10
        // in and "abc" out to the out box.
        return !refuseWith(message, isNumericText(in->text()) ? out : in);
    };
    // Both the switch and the user's right are needed before the mark-ups are tested, so a user
    // without the right is not stopped by figures in these boxes.
    if (markupsRefused(sw.Switch103() && rights().isVARates, chkVA, txtVAMarkUpIn, txtVAMarkUpOut,
                       QStringLiteral("Invalid VA Markup.")))
        return false;
    if (markupsRefused(sw.Switch104() && rights().isHMORates, chkHMOB, txtHMOMarkUpIn,
                       txtHMOMarkUpOut, QStringLiteral("Invalid HMO Markup.")))
        return false;
    if (sw.Switch123()) {
        // Remembered so that the focus lands on the box at fault; when both are bad, MWP gets it
        // first.
        const bool mwp = isNumericText(txtMWP->text());
        if (!mwp || !isNumericText(txtMRP->text()))
            return refuseWith(QStringLiteral("Invalid MRP/MWP Markup"), mwp ? txtMRP : txtMWP);
        // The ceiling binds only an item that has one.
        const double mrp = number(txtMRP);
        // Both sides are rounded to whole units before comparing, so small fractions do not
        // refuse. A list cost of 100.4 against an MRP of 100 compares 100 with 100 and passes;
        // 100.7 becomes 101 and is refused.
        if (mrp != 0 && Round(number(txtListCost), 0) > Round(mrp, 0))
            return refuseWith(QStringLiteral("List Cost is Greater than MRP"), txtListCost);
    }
    // Trimmed first, so a name made of blanks counts as missing. The supplier code below is
    // treated the same way.
    if (txtProductName->text().trimmed().isEmpty())
        return refuseWith(QStringLiteral("Product name is required."), txtProductName);
    if (txtSupplierCode->text().trimmed().isEmpty())
        return refuseWith(QStringLiteral("Supplier is required."), txtSupplierCode);
    if (cboClass->currentText().isEmpty())
        return refuseWith(QStringLiteral("Product class is required."), cboClass);
    if (!chkMedicare->isChecked() && !chkNonMedicare->isChecked())
        return refuseWith(QStringLiteral("Medicare type is required."), chkMedicare);
    if (!chkNonMedicare->isChecked() && !optMT[0]->isChecked() && !optMT[1]->isChecked() &&
        !optMT[3]->isChecked())
        return refuseWith(QStringLiteral("Medicare type is required."), optMT[1]);
    // One limit above zero is enough: low 0 with high 50 passes, while 0 and 0 is refused. The
    // test is for the class named MEDICINES alone, and its two switches are the ones under which
    // writeItem stores the limits.
    if (sw.IsGovernment() && !sw.Switch237() &&
        cboClass->currentText() == QLatin1String("MEDICINES") && number(txtLow) <= 0 &&
        number(txtHigh) <= 0)
        return refuseWith(QStringLiteral("Invalid High or Low limits."), txtLow);
    // An empty barcode is allowed and skips the lookup, so several items may go without one.
    const QString barcode = txtBarCode->text().trimmed();
    if (!barcode.isEmpty() && checkBarCode(barcode))
        return refuseWith(QStringLiteral("Barcode is already used."), txtBarCode);
    if (itemExists())
        return refuseWith(
            QStringLiteral("Item already exists. Change product name, description or brand name."),
            txtProductName);
    // Choosing optStatus[1] makes writeItem store the item as not active, so it is refused while
    // stock remains. The remaining-stocks window does the counting itself and is then shown, so
    // the user can see what is left.
    if (optStatus[1]->isChecked()) {
        auto *stocks = qobject_cast<frmRemainingStocks *>(
            WindowRegistry::instance(QStringLiteral("frmRemainingStocks")));
        // The window needs its connection before withStocks is called on it.
        stocks->setActiveConnection(&conn());
        if (stocks->withStocks(txtCode->text().trimmed(), QStringLiteral("%"))) {
            Msg::information(QStringLiteral("Item still has stocks."));
            WindowRegistry::execModal(stocks);
            return false;
        }
    }

    // The names are passed by position: class, category, subclass, antibiotic class, kit type,
    // prescription. Keep this order when changing the list, since swapping two strings would still
    // compile.
    state.codes =
        itemCodesByName(conn(), {cboClass->currentText(), cboCategory->currentText(),
                                 cboSubClass->currentText(), cboAntibioticClass->currentText(),
                                 cboKitType->currentText(), cboPrescription->currentText()});
    // With none of the three options chosen the tag stays an empty string.
    state.tagging = optTagging[0]->isChecked()   ? QStringLiteral("E")
                    : optTagging[1]->isChecked() ? QStringLiteral("N")
                    : optTagging[2]->isChecked() ? QStringLiteral("C")
                                                 : QString();
    return true;
}

// Gathers the old and new figures, has the prices computed and, when the change needs confirming,
// shows it to the user. Returns false to stop the save, otherwise true with state.choice set to 1
// or 2.
bool frmBuildProduct::verifyPrices(ItemSaveState &state)
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    PriceChangeInput &in = state.prices;
    in.averageCost = number(txtAverageCost);
    in.listCost = number(txtListCost);
    in.markupIn = number(txtMarkupIn);
    in.markupOut = number(txtMarkupOut);
    // Packing is brought to a whole number here, so 12.4 becomes 12, and that same value is
    // priced, shown and stored.
    in.packing = qint64(Round(number(txtPacking), 0));
    in.oldAverageCost = dblOldAverageCost;
    in.oldListCost = dblOldListCost;
    in.oldMarkupIn = dblOldMarkupIn;
    in.oldMarkupOut = dblOldMarkupOut;
    in.oldPacking = dblOldPacking;
    // Filled by position: switch, tick, new in, new out, old in, old out. All four figures are
    // doubles, so a swapped pair would compile and compare the wrong mark-ups. The HMO group below
    // has the same layout.
    in.va = {sw.Switch103(),         chkVA->isChecked(), number(txtVAMarkUpIn),
             number(txtVAMarkUpOut), dblOldVAMarkUpIn,   dblOldVAMarkUpOut};
    in.hmo = {sw.Switch104(),          chkHMOB->isChecked(), number(txtHMOMarkUpIn),
              number(txtHMOMarkUpOut), dblOldHMOMarkUpIn,    dblOldHMOMarkUpOut};
    in.ceilings = sw.Switch123();
    // Keeps an empty box apart from a typed 0, which the figure in mrp alone does not show.
    in.mrpTyped = !txtMRP->text().isEmpty();
    in.mrp = number(txtMRP);
    in.mwp = number(txtMWP);
    in.oldMrp = dblOldMRP;
    in.oldMwp = dblOldMWP;
    in.isListCost = hospital().isListCost;
    in.averageCostWithoutVat = hospital().ClientName == QLatin1String("QZKWJ");
    in.inRounding = workstation().InPatientRounding;
    in.outRounding = workstation().OutPatientRounding;
    in.vatIn = hospital().VATSwitch119;
    in.vatOut = hospital().VATSwitch120;
    // Comes from the codes that saveChecks looked up, which is why this function cannot run before
    // it.
    in.classificationType = state.codes.ClassificationType;
    // The selling-price function is handed in as an argument, so the comparison itself does not
    // fix how a price is worked out.
    state.change = verifyPriceChange(in, &ComputeSellingPrice);
    // Without a confirmation the save goes ahead for the item only. That covers an item not yet in
    // any location and a change that verifyPriceChange did not mark for confirming.
    state.choice = 2;
    if (!ItemInLocations(txtCode->text(), conn()) || !state.change.confirm)
        return true;

    auto *dlg = qobject_cast<frmPriceIncrease *>(
        WindowRegistry::instance(QStringLiteral("frmPriceIncrease")));
    const PriceChange &c = state.change;
    dlg->DrugCode = txtCode->text().trimmed();
    // The labels are replaced only when the average cost is the one compared; otherwise the window
    // keeps its own captions. The figures themselves come from oldCostShown and newCostShown
    // either way.
    if (c.showsAverageCost) {
        dlg->Label2[0]->setText(QStringLiteral("Old Avg Cost"));
        dlg->Label2[3]->setText(QStringLiteral("New Avg Cost"));
    }
    // The txtPrice boxes do not follow reading order: 0 to 2 hold the old cost and mark-ups, 3 to
    // 5 the new ones, 6 and 7 the old prices, 8 and 9 the new prices, 10 and 11 the old and new
    // packing.
    dlg->txtPrice[0]->setText(plainNumber(c.oldCostShown));
    dlg->txtPrice[3]->setText(plainNumber(c.newCostShown));
    if (sw.Socialize()) {
        // Shows the pair the hospital prices by. With a list cost of 100 and an average cost of
        // 90, isListCost puts 100 in the new box; without it 90 goes there.
        dlg->txtOldListCost->setText(
            plainNumber(in.isListCost ? in.oldListCost : in.oldAverageCost));
        dlg->txtNewListCost->setText(plainNumber(in.isListCost ? in.listCost : in.averageCost));
    }
    dlg->txtPrice[1]->setText(plainNumber(in.oldMarkupIn));
    dlg->txtPrice[2]->setText(plainNumber(in.oldMarkupOut));
    dlg->txtPrice[4]->setText(plainNumber(in.markupIn));
    dlg->txtPrice[5]->setText(plainNumber(in.markupOut));
    dlg->txtPrice[10]->setText(plainNumber(in.oldPacking));
    dlg->txtPrice[11]->setText(QString::number(in.packing));
    dlg->txtPrice[6]->setText(plainNumber(c.oldPriceIn));
    dlg->txtPrice[7]->setText(plainNumber(c.oldPriceOut));
    dlg->txtPrice[8]->setText(plainNumber(c.newPriceIn));
    dlg->txtPrice[9]->setText(plainNumber(c.newPriceOut));
    // Fills one side, in or out, of a VA or HMO group and tints its four boxes together: one
    // colour for a positive direction, another for a negative one. Direction 0 returns early and
    // sets no colour.
    const auto fill = [](const MarkupSide &s, QLineEdit *oldMarkup, QLineEdit *oldPrice,
                         QLineEdit *newMarkup, QLineEdit *newPrice) {
        oldMarkup->setText(plainNumber(s.oldMarkup));
        oldPrice->setText(plainNumber(s.oldPrice));
        newMarkup->setText(plainNumber(s.newMarkup));
        newPrice->setText(plainNumber(s.newPrice));
        if (s.direction == 0)
            return;
        const QString colour =
            s.direction > 0 ? QStringLiteral("#c0c0ff") : QStringLiteral("#ffc0c0");
        for (QLineEdit *box : {oldMarkup, oldPrice, newMarkup, newPrice})
            box->setStyleSheet(QStringLiteral("background-color: %1").arg(colour));
    };
    // The VA rows are also left out for the client whose average cost is taken without VAT, even
    // with the switch on.
    if (sw.Switch103() && !in.averageCostWithoutVat) {
        fill(c.vaIn, dlg->txtOldVAMarkUpIn, dlg->txtOldVAMarkUpInPrice, dlg->txtNewVAMarkUpIn,
             dlg->txtNewVAMarkUpInPrice);
        fill(c.vaOut, dlg->txtOldVAMarkUpOut, dlg->txtOldVAMarkUpOutPrice, dlg->txtNewVAMarkUpOut,
             dlg->txtNewVAMarkUpOutPrice);
    }
    if (sw.Switch104()) {
        fill(c.hmoIn, dlg->txtOldHMOMarkUpIn, dlg->txtOldHMOMarkUpInPrice, dlg->txtNewHMOMarkUpIn,
             dlg->txtNewHMOMarkUpInPrice);
        fill(c.hmoOut, dlg->txtOldHMOMarkUpOut, dlg->txtOldHMOMarkUpOutPrice,
             dlg->txtNewHMOMarkUpOut, dlg->txtNewHMOMarkUpOutPrice);
    }
    WindowRegistry::execModal(dlg);
    // Read after execModal returns, because the user's answer is given while the window is open.
    const int choice = dlg->OptionSave;
    const QString refusal = ceilingRefusal(in, c);
    // Tested before the answer is looked at, so a price that breaks a ceiling stops the save
    // whichever way the window was closed.
    if (!refusal.isEmpty())
        return refuseWith(refusal, txtListCost);
    // Any answer other than 1 or 2 sends the user back to the form with nothing saved.
    if (choice != 1 && choice != 2) {
        txtCode->setFocus();
        return false;
    }
    state.choice = choice;
    return true;
}

// Copies the form into the item and its extras, saves both with saveItemMaster and then brings the
// form and the list up to date. Fields behind a switch or a client test are assigned only when it
// holds; otherwise they keep what a new clsItemMaster starts with.
void frmBuildProduct::writeItem(ItemSaveState &state)
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const QString &client = hospital().ClientName;
    Hourglass busy;
    clsItemMaster item;
    item.ActiveConnection = &conn();
    item.ItemID = txtCode->text();
    // The version kept from loading travels with the item, and the one the item holds after the
    // save replaces it below. A second SAVE therefore starts from the row as this save left it.
    item.RowVersion = m_loadedVersion;
    item.ItemName = txtProductName->text();
    item.ItemDesc = txtProductDesc->text();
    item.Supplier().SupplierID = txtSupplierCode->text();
    item.Packing = qint32(state.prices.packing);
    item.MarkupIn = number(txtMarkupIn);
    item.MarkupOut = number(txtMarkupOut);
    item.ListCost = number(txtListCost);
    // An empty box means code 0; other text is rounded to a whole number. The group code below
    // follows the same rule.
    item.UnitOfMeasure().Code =
        txtUOMCode->text().isEmpty() ? 0 : int(Round(number(txtUOMCode), 0));
    item.Barcode = txtBarCode->text().trimmed();
    item.ItemClass().Code = state.codes.ItemClassificationID;
    item.DownTime = number(txtDownTime);
    // Anything but optStatus[0] is stored as 1, so 0 is the active status.
    item.ItemStatus = optStatus[0]->isChecked() ? 0 : 1;
    item.EndorseMedicine = chkEndorse->isChecked() ? QStringLiteral("O") : QStringLiteral("X");
    item.AverageCost = number(txtAverageCost);
    // The average cost as loaded goes along with the typed one, so the save has both values at
    // hand.
    item.LoadedAverageCost = dblOldAverageCost;
    item.Manufacturer().SupplierID = txtManufacturer->text();
    item.SeniorCitizenDiscount = chkSD->isChecked();
    item.WithLotNumber = chkLOT->isChecked();
    // Apostrophes become backquotes, so 12'A is stored as 12`A.
    item.GLCode = txtGLCode->text().trimmed().replace(QLatin1Char('\''), QLatin1Char('`'));
    item.ItemClassTag = state.tagging;
    item.ClassSub().Code = state.codes.SubClassID;
    item.ClassCategory().Code = state.codes.CategoryID;
    item.BrandName = txtBrandName->text();
    item.WithByProduct = chkBP->checkState() != Qt::Unchecked;
    item.GroupDescription().Code =
        txtGroupCode->text().isEmpty() ? 0 : int(Round(number(txtGroupCode), 0));
    item.FixedPrice = number(txtFixedPrice);
    item.FixedCharge = number(txtFixedCharge);
    item.FixedEmp = number(txtFixedEmp);
    item.OldItemID = txtOldItemID->text().trimmed();
    item.Quantity = number(txtQty);
    item.IncludeInMasterRpt = chkIncludeInMaster->isChecked();
    item.Merovan = chkMerovan->isChecked();
    item.HMO = chkHMO->isChecked();
    item.DOHCode = txtDOHCode->text();
    item.AntibioticClass().Code = state.codes.AntibioticClassID;
    item.KitType().Code = state.codes.KitID;
    item.WithContract = chkWithContract->isChecked();
    // The date as the box shows it, its empty places too: an empty box is the empty mask.
    item.ContractDate = ItemWindow::storedContractDate(txtDueDate->Text());
    item.Indication = txtIndication->text();
    item.Dosage = txtDosage->text();
    item.SpecPrec = txtSpecPrec->text();
    item.AdvReac = txtAdvReac->text();
    item.Interaction = txtInteraction->text();
    item.Preg = txtPreg->text();
    item.PrePostAdv = txtPrePostAdv->text();
    item.Reconstitution = txtReconstitution->text();
    item.Stability = txtStability->text();
    item.Storage = txtStorage->text();
    item.Prescription().Code = state.codes.PrescriptionID;
    item.HighAlert = chkHighAlert->isChecked();
    item.Refrigerated = chkRefrigerated->isChecked();
    item.PharmaForm = txtPharmaForm->toPlainText();
    item.GMAP = chkGmap->isChecked();
    if (sw.enablePNF())
        item.IsPNF = chkPNF->isChecked() ? 1 : 0;
    // Medicare wins if both boxes are ticked, and saveChecks has made sure at least one is. The
    // same two getters serve both branches: for a non-Medicare item their results go to the
    // NonMedicare fields, and MedicareType is fixed at N.
    if (chkMedicare->isChecked()) {
        item.MedicareType = GetMedicareType();
        item.MedicareCategory = GetMedicareCategory();
    } else if (chkNonMedicare->isChecked()) {
        item.MedicareType = QStringLiteral("N");
        item.NonMedicareType = GetMedicareType();
        item.NonMedicareCategory = GetMedicareCategory();
    }
    if (sw.Switch56()) {
        item.MDRPDrugPrice = txtMDRP->text();
        item.isMDRP = chkMDRP->isChecked();
    }
    if (sw.Switch67()) {
        item.Preparation = txtPreparation->text();
        item.Administration = txtAdministration->text();
    }
    if (client == QLatin1String("ZOV"))
        item.isPWD = chkPWD->checkState() != Qt::Unchecked;
    if (sw.IsGovernment() && !sw.Switch237()) {
        item.LowLimit = number(txtLow);
        item.HighLimit = number(txtHigh);
        item.PPMPCost = number(txtPPMPCost);
    }
    if (client == QLatin1String("ZTQRX"))
        item.isPharmaDiscount = chkPharmaDsc->isChecked();
    if (sw.Switch106())
        item.isVATExempt = chkVATExempt->isChecked();
    if (sw.Switch123()) {
        item.MWP = number(txtMWP);
        item.MRP = number(txtMRP);
    }
    if (sw.Switch103()) {
        item.isVA = chkVA->isChecked();
        // Unticking the box stores 0 for both mark-ups even if figures are still in the boxes: 15
        // typed with the box unticked is saved as 0. The HMO pair works alike.
        item.VAMarkUpIn = item.isVA ? number(txtVAMarkUpIn) : 0;
        item.VAMarkUpOut = item.isVA ? number(txtVAMarkUpOut) : 0;
    }
    if (sw.Switch104()) {
        item.isHMO = chkHMOB->isChecked();
        item.HMOMarkUpIn = item.isHMO ? number(txtHMOMarkUpIn) : 0;
        item.HMOMarkUpOut = item.isHMO ? number(txtHMOMarkUpOut) : 0;
    }
    item.Route = sw.Switch109() ? cboRoute->currentText().trimmed() : txtRoute->text().trimmed();
    if (sw.EnableAntimicrobialClass())
        item.AntimicrobialClassID = qint16(GetAntimicrobialClassID());
    if (sw.EnableExcludeInAutoMarkup())
        item.ExcludeInAutoMarkup = chkExcludeInMarkup->isChecked();
    if (sw.EnableUnrestricted())
        item.Unrestricted = chkUnrestricted->isChecked();

    ItemSaveExtras extras;
    extras.discountByPercent = optPercent->isChecked();
    extras.discountValue = number(txtValue);
    extras.discountExpiry = dtpExpiry->Value();
    extras.motherCode = txtMotherCode->text();
    // active is set only when one of the two options is chosen; with neither, it keeps the default
    // of ItemSaveExtras.
    if (optStatus[0]->isChecked())
        extras.active = true;
    else if (optStatus[1]->isChecked())
        extras.active = false;
    // The costs go along as typed text too, beside the numbers already put in the item.
    extras.averageCostText = txtAverageCost->text();
    extras.listCostText = txtListCost->text();
    // Choice 1 carries the new prices to the locations, and Socialize decides how. With choice 2
    // locationPrices stays unset and the locations are not touched from here.
    if (state.choice == 1 && !sw.Socialize()) {
        PriceChangeFromMaster change;
        change.MarkupOut = state.prices.markupOut;
        change.MarkupIn = state.prices.markupIn;
        change.Packing = state.prices.packing;
        // These are the prices the user has just confirmed in the window, not figures computed
        // again.
        change.SellingPriceOut = state.change.newPriceOut;
        change.SellingPriceIn = state.change.newPriceIn;
        change.AverageCost = number(txtAverageCost);
        // The moment the program started; a run that has none stamps the save's own moment.
        const QDateTime loginDate =
            session().LoginDate.isValid() ? session().LoginDate : Clock::now();
        const QString user = session().employeeCode();
        // Everything is captured by value, so the function does not depend on this block's locals,
        // which are gone when saveItemMaster is called. The connection and the item code are
        // supplied by whoever calls it.
        extras.locationPrices = [change, loginDate, user](Connection &c, const QString &code) {
            // Captured values are read-only inside the lambda, so a copy is needed to put the item
            // code in.
            PriceChangeFromMaster forItem = change;
            forItem.ItemID = code;
            priceChangeFromMasterSaveChange(c, forItem, loginDate, user);
            priceChangeFromMaster(c, forItem);
        };
    } else if (state.choice == 1) {
        // Under room-class pricing the locations follow through the room-class engine, which
        // comes after this library and is reached by its registered name.
        extras.locationPrices = [](Connection &c, const QString &code) {
            Command cmd(c, QStringLiteral("SocializedBatchUpdateSellingPrices"));
            // The arguments are matched by position, with the item code third, so they have to
            // stay in the order the procedure expects.
            cmd.setPositional({3, 0, code, 0});
            cmd.Execute();
        };
    }
    // The item is read again after this call: its ItemID and RowVersion feed the form and the
    // search below.
    saveItemMaster(item, extras);
    // A new item shows the code it was given, so that saving again updates it.
    txtCode->setText(item.ItemID);
    m_loadedVersion = item.RowVersion;
    // The list comes back searched for the item saved and on its row, so that the details page
    // and EDIT go on with it, not with whichever item the whole list begins with.
    strSearchText = item.ItemID;
    txtSearch->setText(item.ItemID);
    RefreshData();
    // Starts at 1 to pass over the heading row and compares the code in column 0. If no row
    // matches, the loop changes neither the grid row nor strSelectedItemID.
    for (int r = 1; r < grdListing->Rows(); ++r)
        if (grdListing->TextMatrix(r, 0) == item.ItemID) {
            grdListing->setRow(r);
            strSelectedItemID = item.ItemID;
        }
}
