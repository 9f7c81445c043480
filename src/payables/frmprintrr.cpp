/*
 * Asks for a supplier and an invoice or return number and checks them against the database as the
 * focus leaves their boxes. The summary code must be set before the window is shown, since it
 * decides the title and is passed to the invoice look-up. Both checks answer true or false, and
 * the signal handlers in the constructor put the cursor back on false. SearchClicked carries a
 * press of the search button into the next supplier check.
 */
#include "payables/frmprintrr.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "masterdata/locations/supplierboxes.h"
#include "payables/procedures.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPrintRR::frmPrintRR(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintRR"));
    txtSupplierCode = new QLineEdit(this);
    txtSupplierCode->setObjectName(QStringLiteral("txtSupplierCode"));
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setFixedWidth(28);
    txtSupplierName = new QLineEdit(this);
    txtSupplierName->setObjectName(QStringLiteral("txtSupplierName"));
    txtSupplierName->setReadOnly(true);
    txtSupplierName->setMinimumWidth(240);
    txtDocNum = new QLineEdit(this);
    txtDocNum->setObjectName(QStringLiteral("txtDocNum"));
    static const char *captions[] = {"&OK", "&Cancel"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        buttons->addWidget(cmdOptions[i]);
        // i is captured by value, so each button passes its own index, 0 for OK and 1 for Cancel.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    cmdOptions[1]->setShortcut(Qt::Key_Escape);
    auto *label0 = new QLabel(QStringLiteral("Supplier"), this);
    label0->setObjectName(QStringLiteral("Label1_0"));
    auto *label1 = new QLabel(QStringLiteral("Invoice Number"), this);
    label1->setObjectName(QStringLiteral("Label1_1"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(label0, 0, 0);
    layout->addWidget(txtSupplierCode, 0, 1);
    layout->addWidget(cmdSearch, 0, 2);
    layout->addWidget(txtSupplierName, 0, 3);
    layout->addWidget(label1, 1, 0);
    layout->addWidget(txtDocNum, 1, 1);
    layout->addLayout(buttons, 2, 0, 1, 4);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // Enter sends editingFinished too, with the cursor still in the box; the focus test leaves the
    // check for when the box is really left.
    connect(txtSupplierCode, &QLineEdit::editingFinished, this, [this] {
        if (!txtSupplierCode->hasFocus() && !txtSupplierCode_Validate())
            txtSupplierCode->setFocus();
    });
    connect(txtDocNum, &QLineEdit::editingFinished, this, [this] {
        if (!txtDocNum->hasFocus() && !txtDocNum_Validate())
            txtDocNum->setFocus();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierName", "txtDocNum"});
}

void frmPrintRR::setSummaryCode(const QString &code)
{
    m_summaryCode = code;
}

// The title waits for the show, when the summary code is known; codes other than "PU" count as
// returns.
void frmPrintRR::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(m_summaryCode == QLatin1String("PU")
                       ? QStringLiteral("Print Invoice")
                       : QStringLiteral("Print Returns to Supplier by Document #..."));
}

bool frmPrintRR::txtSupplierCode_Validate()
{
    // Starts true, so a check that ends in an error lets the user move on instead of holding the
    // cursor in the box.
    bool ok = true;
    // An error shows its text alone and ends the check.
    plainBoxAndCarryOn([this, &ok] {
        ok = fillSupplierBoxes(session().connection(), txtSupplierCode, txtSupplierName,
                               SearchClicked);
    });
    // Stands outside the guarded block, so the flag is cleared after an error as well.
    SearchClicked = false;
    return ok;
}

bool frmPrintRR::txtDocNum_Validate()
{
    bool ok = true;
    plainBoxAndCarryOn([this, &ok] {
        // The return leaves the inner function alone; ok is still true, so a blank number passes.
        if (txtDocNum->text().trimmed().isEmpty())
            return;
        if (receivingDocumentsOfInvoice(session().connection(), txtDocNum->text(),
                                        txtSupplierCode->text(), m_summaryCode)
                .RecordCount() == 0) {
            Msg::plain(QStringLiteral("Invoice number does not exist..."));
            ok = false;
        }
    });
    return ok;
}

void frmPrintRR::cmdSearch_Click()
{
    // Set ahead of the check, which reads the flag and clears it. A code that is not found leaves
    // the cursor in the code box.
    SearchClicked = true;
    if (txtSupplierCode->isVisible() && txtSupplierCode->isEnabled())
        txtSupplierCode->setFocus();
    if (txtSupplierCode_Validate())
        focusNextChild();
}

// Cancel closes the window. OK with a blank number shows a message and returns the cursor to the
// number box.
void frmPrintRR::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        Msg::plain(QStringLiteral("Invalid Invoice Number..."));
        txtDocNum->setFocus();
    }
}
