/*
 * Prints a transfer's issue document again, found by its number and target location. Both boxes
 * lead to one value, dblRecordNumber, with which the report is opened: a number that fits one
 * transfer sets it directly, a number that fits several goes through the picker. Lookups take the
 * target from the combo's Tag, which is set when the form loads and when the user picks an entry,
 * not from the text on show. OK looks the number up once more before printing, because either box
 * may have changed since the record was found.
 */
#include "transfers/frmprintmris.h"

#include "platform/forms/entrykeys.h"
#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/base/textcase.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"
#include "transfers/procedures.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
const QString kForm = QStringLiteral("prjStockroom.frmPrintMRIS.");
}

frmPrintMRIS::frmPrintMRIS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintMRIS"));
    setWindowTitle(QStringLiteral("Print MRIS"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    cboTargetLocation = new DataCombo(this);
    cboTargetLocation->setMinimumWidth(260);
    txtDocNum = new QLineEdit(this);
    txtDocNum->setObjectName(QStringLiteral("txtDocNum"));
    EntryKeys::setText(txtDocNum);
    cmdInvoice = new QPushButton(QStringLiteral("..."), this);
    // Without a focus policy a click on "..." leaves the focus in the number box. Otherwise the
    // box's leave check would run first, and it can itself report a missing number or open the
    // picker.
    cmdInvoice->setFocusPolicy(Qt::NoFocus);
    cmdInvoice->setAutoDefault(false);
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    // QDialog makes its push buttons auto-default, so Enter in a box could press OK; that is
    // switched off here. The index is captured by value because the loop variable is gone when the
    // click comes: 0 prints, 1 closes.
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i]->setAutoDefault(false);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Target Location"), this), 0, 0);
    g->addWidget(cboTargetLocation, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Document No."), this), 1, 0);
    g->addWidget(txtDocNum, 1, 1);
    g->addWidget(cmdInvoice, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);

    connect(cboTargetLocation, qOverload<int>(&QComboBox::activated), this,
            [this] { cboTargetLocation->Tag = cboTargetLocation->BoundText(); });
    connect(txtDocNum, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Typed letters become upper case and the apostrophe is dropped.
        const QString clean = textcase::upper(text).remove(QLatin1Char('\''));
        if (clean == text)
            return;
        // Read the cursor before setText, which moves it to the end. It goes back by the number of
        // characters dropped: an apostrophe typed after "A" gives two characters and cursor 2, the
        // clean text has one, so the cursor lands at 1. setText does not emit textEdited, so this
        // handler is not entered again.
        const int cursor = txtDocNum->cursorPosition() - int(text.size() - clean.size());
        txtDocNum->setText(clean);
        txtDocNum->setCursorPosition(cursor);
    });
    connect(cmdInvoice, &QPushButton::clicked, this, &frmPrintMRIS::cmdInvoice_Click);
    new LeaveCheck(this, {cmdOptions[1]},
                   [this](QWidget *left, QWidget *) { return fieldLeft(left); });
    // What each box holds.
}

bool frmPrintMRIS::fieldLeft(QWidget *left)
{
    if (left == txtDocNum)
        return txtDocNum_Validate();
    // The focus may sit in a child of the combo, such as its line edit, so the parent is compared
    // as well.
    if (left == cboTargetLocation || left->parentWidget() == cboTargetLocation)
        return cboTargetLocation_Validate();
    return true;
}

void frmPrintMRIS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, so that showing the dialog again neither refills the locations nor
    // resets the target. When loading fails, the reject is queued with a zero timer and closes the
    // dialog after the show event has finished.
    m_loaded = true;
    if (!runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
            p.line(100);
            Form_Load();
        }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmPrintMRIS::Form_Load()
{
    LoadUserLocations(session().connection(), *cboTargetLocation, false, true, false, false, false);
    cboTargetLocation->Tag = cboTargetLocation->BoundText();
}

bool frmPrintMRIS::cboTargetLocation_Validate()
{
    return ValidateLocationCombo(session().connection(), *cboTargetLocation, false);
}

// An empty number passes, so the user can leave the box; OK tests for it separately. No match
// refuses, one match stores its record number, and several hand over to cmdInvoice_Click, which
// stores the record itself.
bool frmPrintMRIS::txtDocNum_Validate()
{
    bool passed = true;
    runEvent(kForm + QStringLiteral("txtDocNum_Validate"), [&](Proc &p) {
        p.line(100);
        const QString number = txtDocNum->text().trimmed();
        if (number.isEmpty())
            return;
        const Recordset rs =
            transfersByNumber(session().connection(), number, cboTargetLocation->Tag);
        if (rs.RecordCount() == 0) {
            Msg::show(QStringLiteral("MRIS number does not exist..."), MsgIcon::None,
                      MsgButtons::Ok);
            passed = false;
        } else if (rs.RecordCount() == 1) {
            dblRecordNumber = rs.number(QStringLiteral("RecordNumber"));
        } else {
            cmdInvoice_Click();
        }
    });
    return passed;
}

void frmPrintMRIS::cmdInvoice_Click()
{
    runEvent(kForm + QStringLiteral("cmdInvoice_Click"), [this](Proc &p) {
        p.line(100);
        // The issuance picker chooses among several transfers of one number when it is there;
        // without it the earliest transfer of the number to the target is the one printed.
        if (WindowRegistry::has(QStringLiteral("frmIssuanceList"))) {
            auto *picker = qobject_cast<QDialog *>(
                WindowRegistry::instance(QStringLiteral("frmIssuanceList")));
            // The picker is reached by its registered name and as a plain QDialog, so values
            // travel through Qt properties. The names must match its Q_PROPERTY declarations
            // exactly: setProperty with an unknown name makes a new dynamic property and the
            // picker's own member stays unchanged.
            picker->setProperty("TargetLocationID", cboTargetLocation->Tag);
            picker->setProperty("Docnum", txtDocNum->text());
            ModalRunner::exec(*picker);
            // Closed without a choice, the picker hands nothing over: the typed number stays.
            const double picked = picker->property("RecordNumber").toDouble();
            if (picked > 0) {
                txtDocNum->setText(picker->property("Docnum").toString());
                dblRecordNumber = picked;
            }
        } else {
            const Recordset rs = transfersByNumber(session().connection(), txtDocNum->text(),
                                                   cboTargetLocation->Tag);
            // Falls back to 0 when nothing is found, so that the record of an earlier number does
            // not remain.
            dblRecordNumber = rs.RecordCount() ? rs.number(QStringLiteral("RecordNumber")) : 0;
        }
        cmdOptions[0]->setFocus();
    });
}

void frmPrintMRIS::cmdOptions_Click(int index)
{
    runEvent(kForm + QStringLiteral("cmdOptions_Click"), [&](Proc &p) {
        p.line(100);
        if (index == 1) {
            close();
            return;
        }
        if (txtDocNum->text().trimmed().isEmpty()) {
            Msg::show(QStringLiteral("Invalid MRIS Number..."), MsgIcon::None, MsgButtons::Ok);
            txtDocNum->setFocus();
            return;
        }
        // The number box may not have been left yet: check it now, so that the transfer
        // printed is the one the number and target name.
        const Recordset named =
            transfersByNumber(session().connection(), txtDocNum->text(), cboTargetLocation->Tag);
        // Looks for the stored record among the transfers the boxes name now. With 57 stored and
        // 41, 57 and 60 found, it is still valid and the user is not asked to pick again. After a
        // change of target that finds only 72, or with 0 still stored, it is not known and
        // txtDocNum_Validate has to settle it; if that refuses, the dialog stays open.
        bool known = false;
        for (Recordset rs = named; !rs.isEOF(); rs.MoveNext())
            known = known || rs.number(QStringLiteral("RecordNumber")) == dblRecordNumber;
        if (!known && !txtDocNum_Validate())
            return;
        p.line(110);
        Hourglass busy;
        OpenMrisReport(dblRecordNumber, cboTargetLocation->Tag, txtDocNum->text());
        close();
        ShowReportViewer(false, QStringLiteral("MRIS Report"), false);
    });
}
