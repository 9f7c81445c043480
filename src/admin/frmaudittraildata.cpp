/*
 * Records another window's controls as rows of upper-cased text and lists such snapshots in two
 * grids, original data on the left and edited data on the right. loadControlValues fills
 * m_controlValues, loadDetails copies that list into the grid it is given, and checkData compares
 * the value columns of the two grids. Only the first show fills the original grid, so the snapshot
 * has to be taken before it. The edited grid needs a fresh snapshot and a loadDetails call of its
 * own.
 */
#include "admin/frmaudittraildata.h"

#include "core/errorhandling.h"
#include "platform/base/textcase.h"
#include "platform/controls/flexgrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmAuditTrailData.");
const QString kFormat =
    QStringLiteral("Control Number|Name|Container|Type|Tag|Value|Index|Caption");
// The first group is greedy, so only the last underscore splits: "opt_1_2" gives the array "opt_1"
// and the index "2".
const QRegularExpression kArrayElement(QStringLiteral("^(.+)_(\\d+)$"));

QString upper(const QString &text)
{
    return textcase::upper(text);
}

// The name of the frame or window that holds the control.
QString containerName(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    return parent ? upper(parent->objectName()) : QString();
}

QString tagOf(const QWidget *control)
{
    return upper(control->property("Tag").toString());
}

} // namespace

frmAuditTrailData::frmAuditTrailData(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAuditTrailData"));
    setWindowTitle(QStringLiteral("Audit Trail Logs"));
    auto *frmOriginal = new QGroupBox(QStringLiteral("Original Data"), this);
    frmOriginal->setObjectName(QStringLiteral("frmOriginal"));
    auto *Frame1 = new QGroupBox(QStringLiteral("Edited Data"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    grdOriginal = new FlexGrid(frmOriginal);
    grdOriginal->setObjectName(QStringLiteral("grdOriginal"));
    grdEdited = new FlexGrid(Frame1);
    grdEdited->setObjectName(QStringLiteral("grdEdited"));
    for (FlexGrid *grid : {grdOriginal, grdEdited}) {
        grid->setFixedCols(0);
        grid->setFormatString(kFormat);
    }
    (new QVBoxLayout(frmOriginal))->addWidget(grdOriginal);
    (new QVBoxLayout(Frame1))->addWidget(grdEdited);
    auto *h = new QHBoxLayout(this);
    h->addWidget(frmOriginal, 1);
    h->addWidget(Frame1, 1);
    resize(900, 480);
}

void frmAuditTrailData::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, so hiding and showing the window again does not overwrite the original
    // grid with a later snapshot.
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { loadDetails(grdOriginal); });
}

bool frmAuditTrailData::IsControlArray(const QWidget *objCtrl)
{
    return objCtrl && kArrayElement.match(objCtrl->objectName()).hasMatch();
}

void frmAuditTrailData::loadControlValues(QWidget *frmObject)
{
    runEvent(kSource + QStringLiteral("loadControlValues"), [&](Proc &) {
        m_controlValues.clear();
        if (!frmObject)
            return;
        for (QWidget *control : frmObject->findChildren<QWidget *>()) {
            QStringList row(8);
            // The number is the row's position in the snapshot, so it starts at 0 and has no gaps;
            // checkData depends on equal positions in both snapshots.
            row[0] = QString::number(m_controlValues.size());
            const auto common = [&](const char *type) {
                row[1] = upper(control->objectName());
                row[2] = containerName(control);
                row[3] = QLatin1String(type);
                row[4] = tagOf(control);
            };
            if (auto *check = qobject_cast<QCheckBox *>(control)) {
                common("CHECKBOX");
                // The partial state is tested first because isChecked() is also true for a
                // partially checked box, which would otherwise read 1 instead of 2.
                row[5] = QString::number(int(check->checkState()) == Qt::PartiallyChecked ? 2
                                         : check->isChecked()                             ? 1
                                                                                          : 0);
                row[7] = upper(check->text());
            } else if (auto *text = qobject_cast<QLineEdit *>(control)) {
                // The editor inside a date box or a combo box belongs to that control.
                const QWidget *owner = control->parentWidget();
                if (owner &&
                    (owner->inherits("QAbstractSpinBox") || owner->inherits("QComboBox"))) {
                    // The inner editor still takes up a row with nothing but its number. Labels,
                    // frames and other unlisted widgets do the same by falling through to the
                    // append below.
                    m_controlValues.append(row);
                    continue;
                }
                common("TEXTBOX");
                row[5] = upper(text->text());
            } else if (auto *option = qobject_cast<QRadioButton *>(control)) {
                common("OPTIONBUTTON");
                row[5] = option->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                // Only option buttons get an index: "optType_3" puts 3 in the Index column, a name
                // without a number leaves it empty.
                if (IsControlArray(option))
                    row[6] = kArrayElement.match(option->objectName()).captured(2);
                row[7] = upper(option->text());
            }
            m_controlValues.append(row);
        }
    });
}

void frmAuditTrailData::loadDetails(FlexGrid *objGrid)
{
    runEvent(kSource + QStringLiteral("loadDetails"), [&](Proc &) {
        // The grid is rebuilt from nothing, so loading it twice does not pile up rows.
        objGrid->Clear();
        objGrid->setFixedCols(0);
        objGrid->setFormatString(kFormat);
        objGrid->setRows(2);
        for (const QStringList &row : m_controlValues)
            objGrid->AddItem(row.join(QLatin1Char('\t')));
    });
}

QList<int> frmAuditTrailData::checkData() const
{
    QList<int> differing;
    // Column 5 is the Value field. Blanks around a value are trimmed, so they do not count as a
    // difference.
    const auto value = [](const FlexGrid *grid, int row) {
        return row < grid->Rows() && grid->Cols() > 5 ? grid->TextMatrix(row, 5).trimmed()
                                                      : QString();
    };
    // The original grid's row count sets the range, and the results are grid rows: snapshot entry
    // 0 stands in row 2, below the heading and the empty row.
    for (int r = 0; r < grdOriginal->Rows(); ++r)
        if (value(grdOriginal, r) != value(grdEdited, r))
            differing.append(r);
    return differing;
}
