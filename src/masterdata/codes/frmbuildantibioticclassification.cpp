/*
 * Adds a tick box and a days box to the frame's edit page and carries both between the page and
 * the record class through the load, save and clear hooks. Those three hooks and the show each ask
 * the same switch before they touch the two fields. Loading and clearing set the tick first and
 * the state of the days box after it, because that state can overwrite the days. Listing goes
 * through the code tables' statement instead of the record class.
 */
#include "masterdata/codes/frmbuildantibioticclassification.h"

#include "core/hospital.h"
#include "core/numbers.h"
#include "masterdata/codes/clsantibioticclass.h"
#include "platform/controls/boxvalue.h"
#include "platform/forms/entrykeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace
{
bool withReturnPolicy()
{
    return hospital().InvSwitches.Switch108();
}
} // namespace

frmBuildAntibioticClassification::frmBuildAntibioticClassification(QWidget *parent)
    : CodeTableWindow(parent)
{
    guardEntries(CodeTables::AntibioticClass, QStringLiteral("Antibiotic classification"));
    setObjectName(QStringLiteral("frmBuildAntibioticClassification"));
    setWindowTitle(QStringLiteral("Build File (Antibiotic Classification)"));
    cmdOptions[4]->setText(QStringLiteral("E&XIT"));
    cmdOptions[4]->setObjectName(QStringLiteral("cmdOptions_5"));
    fraSorting->setTitle(QStringLiteral("Sort by"));
    fraSorting->setObjectName(QStringLiteral("frmSorting"));
    optSorting[0]->setToolTip(QStringLiteral("Sort Antibiotic Classification by Code."));
    optSorting[1]->setText(QStringLiteral("Name"));
    optSorting[1]->setToolTip(QStringLiteral("Sort Antibiotic Classification by Name."));
    tabBuildFile->setTabText(0, QStringLiteral("Classification &List"));
    tabBuildFile->setTabText(1, QStringLiteral("Classification Details"));
    cmdSave->setText(QStringLiteral("SAVE"));
    cmdCancel->setText(QStringLiteral("CANCEL"));

    frmTagging = new QGroupBox(QStringLiteral("Additional Tagging"), fraEdit);
    frmTagging->setObjectName(QStringLiteral("frmTagging"));
    chkReturnPolicy = new QCheckBox(QStringLiteral("Return policy"), frmTagging);
    chkReturnPolicy->setObjectName(QStringLiteral("chkReturnPolicy"));
    lblDays = new QLabel(QStringLiteral("Number of Day/(s)"), frmTagging);
    lblDays->setObjectName(QStringLiteral("lblDays"));
    txtDaysReturnPolicy = new QLineEdit(frmTagging);
    txtDaysReturnPolicy->setObjectName(QStringLiteral("txtDaysReturnPolicy"));
    txtDaysReturnPolicy->setMaximumWidth(80);
    // The box is limited to numeric typing because writeEntry reads its text back as a number.
    EntryKeys::setNumeric(txtDaysReturnPolicy);
    auto *tagging = new QGridLayout(frmTagging);
    tagging->addWidget(chkReturnPolicy, 0, 0, 1, 2);
    tagging->addWidget(lblDays, 1, 0);
    tagging->addWidget(txtDaysReturnPolicy, 1, 1);
    // Row 4 puts the group below the frame's own fields, across both columns. The cast relies on
    // the frame having given fraEdit a grid layout.
    static_cast<QGridLayout *>(fraEdit->layout())->addWidget(frmTagging, 4, 0, 1, 2);
    // Locks the days box, which also writes "0" into it; the clear that follows must come second
    // for the box to start empty.
    setReturnPolicy(false);
    txtDaysReturnPolicy->clear();
    // The group was created after the frame's own controls, so the tab chain is relinked to run
    // status, tick, days, Save.
    setTabOrder(optStatus[1], chkReturnPolicy);
    setTabOrder(chkReturnPolicy, txtDaysReturnPolicy);
    setTabOrder(txtDaysReturnPolicy, cmdSave);

    connect(chkReturnPolicy, &QCheckBox::toggled, this,
            &frmBuildAntibioticClassification::chkReturnPolicy_Click);
}

void frmBuildAntibioticClassification::showEvent(QShowEvent *event)
{
    // Decided at each show and before the frame's own show handling, so the page already has its
    // right shape when the frame starts to fill the window.
    frmTagging->setVisible(withReturnPolicy());
    CodeTableWindow::showEvent(event);
}

void frmBuildAntibioticClassification::chkReturnPolicy_Click()
{
    setReturnPolicy(chkReturnPolicy->isChecked());
}

// Switching off overwrites the days with "0"; switching on leaves the text alone. A loaded 7
// becomes 0 when the box is unticked, and ticking it again gives 0, not 7.
void frmBuildAntibioticClassification::setReturnPolicy(bool on)
{
    txtDaysReturnPolicy->setEnabled(on);
    txtDaysReturnPolicy->setReadOnly(!on);
    if (!on)
        txtDaysReturnPolicy->setText(QStringLiteral("0"));
}

Recordset frmBuildAntibioticClassification::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::AntibioticClass, filter);
}

std::optional<CodeTableWindow::CodeEntry>
frmBuildAntibioticClassification::readEntry(const QString &code)
{
    clsAntibioticClass r;
    if (!r.getAntibioticClassDetails(code, conn()))
        return std::nullopt;
    if (withReturnPolicy()) {
        // setChecked signals only when the tick changes, so the state of the days box is also set
        // directly. The days come last: setReturnPolicy(false) would replace them with "0".
        chkReturnPolicy->setChecked(r.WithReturnPolicy);
        setReturnPolicy(r.WithReturnPolicy);
        BoxValue::setNumber(txtDaysReturnPolicy, r.ReturnDays, {});
    }
    return CodeEntry{r.Code, r.Description, r.Status};
}

QString frmBuildAntibioticClassification::writeEntry(const CodeEntry &entry)
{
    clsAntibioticClass r;
    // The frame marks a new row by an empty code, which goes to the record as "0". The code is
    // returned after Update, so the frame can keep it as its current code.
    r.Code = entry.code.isEmpty() ? QStringLiteral("0") : entry.code;
    r.Description = entry.description;
    r.Status = entry.status;
    if (withReturnPolicy()) {
        r.WithReturnPolicy = chkReturnPolicy->isChecked();
        // The days box takes digits and one point; an empty box is no days.
        r.ReturnDays = BoxValue::number(txtDaysReturnPolicy);
    }
    r.Update(conn());
    return r.Code;
}

void frmBuildAntibioticClassification::clearEntry()
{
    CodeTableWindow::clearEntry();
    if (withReturnPolicy()) {
        chkReturnPolicy->setChecked(false);
        // Needed even though the tick was just cleared: a box that was already unticked sends no
        // signal, and the days would keep their old text.
        setReturnPolicy(false);
    }
}

void frmBuildAntibioticClassification::printList()
{
    printReport(QStringLiteral("rptAntibioticClassification.rpt"), {},
                QStringLiteral("Antibiotic Classification"));
}
