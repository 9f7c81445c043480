/*
 * Holds two maintenance windows over the same frame. The item classification adds two pairs of
 * option buttons, which readEntry sets from the record and writeEntry turns back into its fields.
 * The sub classification keeps the frame's plain page. Both load and save through a record object
 * made for the one call and given the window's connection first. Both refuse a new row whose name
 * is already in the table.
 */
#include "masterdata/codes/frmbuildclassification.h"

#include "core/errorhandling.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "platform/forms/messageservice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The frame must already have its layout, which is why the constructor creates one before the
// first call. Buttons with the same parent exclude each other, so each frame holds one choice.
QRadioButton *option(const QString &text, const QString &name, QGroupBox *frame)
{
    auto *b = new QRadioButton(text, frame);
    b->setObjectName(name);
    frame->layout()->addWidget(b);
    return b;
}

// The tick box stands for the inactive rows: ticked gives "I", unticked "A".
QString statusFilter(const QCheckBox *inactive)
{
    return inactive->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
}

} // namespace

frmBuildClassification::frmBuildClassification(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::Classification, QStringLiteral("Classification"));
    setObjectName(QStringLiteral("frmBuildClassification"));
    setWindowTitle(QStringLiteral("Build File (Item Classification)"));
    m_positionTwips = QPoint(30, 30);
    txtDescription->setMaxLength(50);
    cmdSave->setText(QStringLiteral("SAVE"));
    cmdCancel->setText(QStringLiteral("CANCEL"));
    // The search label has no access key and no click of its own.
    Label1->setObjectName(QStringLiteral("lblSearch"));
    Label1->setText(QStringLiteral("Search"));
    Label1->removeEventFilter(this);

    // Two separate frames keep the choices independent; in a single frame, picking a stock type
    // would clear the classification type.
    fraType = new QGroupBox(QStringLiteral("Classification Type"), fraEdit);
    fraType->setObjectName(QStringLiteral("fraType"));
    new QVBoxLayout(fraType);
    optType[0] = option(QStringLiteral("Drug"), QStringLiteral("optType_0"), fraType);
    optType[1] = option(QStringLiteral("Non-Drug"), QStringLiteral("optType_1"), fraType);
    fraStockType = new QGroupBox(QStringLiteral("Stock Type"), fraEdit);
    fraStockType->setObjectName(QStringLiteral("fraStockType"));
    new QVBoxLayout(fraStockType);
    optStockType[0] = option(QStringLiteral("Stock (Drugs, Supplies)"),
                             QStringLiteral("optStockType_0"), fraStockType);
    optStockType[1] = option(QStringLiteral("Non Stock (Property, Equipment)"),
                             QStringLiteral("optStockType_1"), fraStockType);
    auto *grid = static_cast<QGridLayout *>(fraEdit->layout());
    grid->addWidget(fraType, 4, 0, 1, 2);
    grid->addWidget(fraStockType, 5, 0, 1, 2);
    // Both groups were created after the frame's controls, so the tab order is set by hand to pass
    // through them between the status and Save.
    setTabOrder(optStatus[1], optType[0]);
    setTabOrder(optType[0], optType[1]);
    setTabOrder(optType[1], optStockType[0]);
    setTabOrder(optStockType[0], optStockType[1]);
    setTabOrder(optStockType[1], cmdSave);
}

Recordset frmBuildClassification::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::Classification, filter);
}

std::optional<CodeTableWindow::CodeEntry> frmBuildClassification::readEntry(const QString &code)
{
    clsItemClass r;
    r.setActiveConnection(&conn());
    if (!r.LoadItemClass(code))
        return std::nullopt;
    // Only "D" selects Drug; any other value, an empty one included, shows as Non-Drug.
    optType[r.ClassType == QLatin1String("D") ? 0 : 1]->setChecked(true);
    // StockType is true for Non Stock, so true picks button 1. writeEntry keeps the same sense by
    // negating button 0: with Stock chosen it saves false.
    optStockType[r.StockType ? 1 : 0]->setChecked(true);
    return CodeEntry{r.Code, r.Description, r.Status};
}

QString frmBuildClassification::writeEntry(const CodeEntry &entry)
{
    clsItemClass r;
    r.setActiveConnection(&conn());
    // This record takes "New" for a row without a code, where the sub classification's takes "0";
    // the two are not interchangeable.
    r.Code = entry.code.isEmpty() ? QStringLiteral("New") : entry.code;
    r.Description = entry.description;
    r.Status = entry.status;
    r.ClassType = optType[0]->isChecked() ? QStringLiteral("D") : QStringLiteral("N");
    r.StockType = !optStockType[0]->isChecked();
    r.Update();
    return r.Code;
}

void frmBuildClassification::clearEntry()
{
    CodeTableWindow::clearEntry();
    // Checking Stock also unchecks Non Stock, as they share a frame, so a new row does not inherit
    // the stock type of the row shown before.
    optStockType[0]->setChecked(true);
}

bool frmBuildClassification::checkEntry()
{
    const QString name = txtDescription->text().trimmed();
    // Only a new row is tested, because a row being edited would find its own name in the table.
    // currentCode is empty until the first save, after which the same page updates its row
    // untested.
    if (currentCode().isEmpty() && codeNameExists(conn(), CodeTables::Classification, name)) {
        ShowMessage(QStringLiteral("Item classification already exists. Check item "
                                   "classification is active or inactive."));
        return false;
    }
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("Description is required."));
        // The focus is moved only while the field can be seen, that is, with the edit page in
        // front.
        if (txtDescription->isVisible())
            txtDescription->setFocus();
        return false;
    }
    return true;
}

void frmBuildClassification::printList()
{
    // The report gets the filter as it stands when Print is pressed, as its single value.
    printReport(QStringLiteral("rptClassification.rpt"), {statusFilter(chkActive)},
                QStringLiteral("Classification Table"));
}

// A failed load keeps the frame's box; listing, saving and printing failures show the error text
// through ShowErrorMessage.
void frmBuildClassification::failed(Operation operation, const QString &text)
{
    if (operation == Operation::Load)
        CodeTableWindow::failed(operation, text);
    else
        ShowErrorMessage(text);
}

frmBuildSubClass::frmBuildSubClass(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::SubClass, QStringLiteral("Sub classification"));
    setObjectName(QStringLiteral("frmBuildSubClass"));
    setWindowTitle(QStringLiteral("Build File (Sub Classification)"));
}

Recordset frmBuildSubClass::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::SubClass, filter);
}

std::optional<CodeTableWindow::CodeEntry> frmBuildSubClass::readEntry(const QString &code)
{
    clsSubClass r;
    r.setActiveConnection(&conn());
    if (!r.load(code))
        return std::nullopt;
    return CodeEntry{r.Code, r.Description, r.Status};
}

QString frmBuildSubClass::writeEntry(const CodeEntry &entry)
{
    clsSubClass r;
    r.setActiveConnection(&conn());
    // An empty code, the frame's sign for a new row, is handed over as "0"; Update runs before the
    // code is read back for the frame.
    r.Code = entry.code.isEmpty() ? QStringLiteral("0") : entry.code;
    r.Description = entry.description;
    r.Status = entry.status;
    r.Update();
    return r.Code;
}

// The duplicate test comes first and applies to new rows only; the frame's check then refuses a
// blank name, for new and edited rows alike.
bool frmBuildSubClass::checkEntry()
{
    if (currentCode().isEmpty() &&
        codeNameExists(conn(), CodeTables::SubClass, txtDescription->text())) {
        Msg::information(
            QStringLiteral("Sub Classification name exists. Check if it is active or inactive."));
        return false;
    }
    return CodeTableWindow::checkEntry();
}

void frmBuildSubClass::printList()
{
    // No values are passed, so the state of the inactive box has no influence on this report,
    // unlike the classification's.
    printReport(QStringLiteral("rptSubClassification.rpt"), {},
                QStringLiteral("Sub Classification Table"));
}
