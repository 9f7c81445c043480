/*
 * Picks one active section, either straight from its code or from a grid the user searches.
 * preSearch tries strSearch as a code without showing anything; showing the dialog copies
 * strSearch into the search box and lists the matches. Select and a double click on the grid both
 * end in cmdOptions_Click(1), which copies the current row into the result fields. The caller sets
 * strSearch before either step and reads the result after the dialog closes, because each showing
 * clears it first.
 */
#include "masterdata/codes/frmsectionlookup.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/session.h"
#include "masterdata/codes/codetables.h"
#include "platform/controls/flexgrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmSectionLookUp.");
// The columns are read by position: cmdOptions_Click takes the code from column 1 and the name
// from column 2. A column put in before them shifts both numbers.
const QString kFormat = QStringLiteral(
    "   |<ID         |<Section Name                                                       "
    "|<isActive");

// The code a text names: the whole number it begins with.
qint64 codeOf(const QString &text)
{
    // Shared by preSearch and LoadSectionList, so a typed code is read the same way in both.
    return qint64(Val(text.trimmed()));
}

} // namespace

frmSectionLookUp::frmSectionLookUp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSectionLookUp"));
    setWindowTitle(QStringLiteral("Section"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Search"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the search
    // box would then click one of them.
    cmdSearch->setAutoDefault(false);
    fgGrid = new FlexGrid(this);
    fgGrid->setObjectName(QStringLiteral("fgGrid"));
    fgGrid->setSelectionMode(FlexGrid::flexSelectionByRow);
    fgGrid->setMinimumSize(520, 240);
    cmdOptions[0] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Select"), this);
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setAutoDefault(false);
        // The index is captured by value, so each button keeps its own number after the loop has
        // ended.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }

    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearch, 1);
    search->addWidget(cmdSearch);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOptions[1]);
    buttons->addWidget(cmdOptions[0]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(fgGrid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    txtSearch->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdSearch_Click"),
                 [this](Proc &) { LoadSectionList(); });
    });
    connect(fgGrid, &FlexGrid::DblClick, this, [this] { cmdOptions_Click(1); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// Leaves isOK as it was, so the caller goes by the return value here. A database error passes
// straight through, as no runEvent stands around the query.
bool frmSectionLookUp::preSearch()
{
    const Recordset row = activeSection(session().connection(), codeOf(strSearch));
    if (row.isEOF()) {
        SectionID.clear();
        SectionName.clear();
        return false;
    }
    SectionID = row.text(QStringLiteral("ID"));
    SectionName = row.text(QStringLiteral("SectionName"));
    return true;
}

void frmSectionLookUp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A pick hands back only what was chosen in this opening.
    isOK = false;
    SectionID.clear();
    SectionName.clear();
    // The box must be filled before the load, since LoadSectionList reads its text and not
    // strSearch.
    txtSearch->setText(strSearch);
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { LoadSectionList(); });
    txtSearch->setFocus();
}

void frmSectionLookUp::LoadSectionList()
{
    // The query runs before the grid is touched: if it throws, the old list stays and redrawing is
    // still on.
    const Recordset rows =
        activeSections(session().connection(), txtSearch->text(), codeOf(txtSearch->text()));
    fgGrid->setRedraw(false);
    fgGrid->setFixedCols(1);
    if (rows.isEOF()) {
        fgGrid->Clear();
        // A heading row and one blank row, so the code cell that cmdOptions_Click reads is empty.
        fgGrid->setRows(2);
        fgGrid->setCols(4);
    } else {
        fgGrid->setDataSource(rows);
        // The first section becomes the current row, so Select works without a click in the grid.
        fgGrid->setRow(1);
    }
    fgGrid->setFormatString(kFormat);
    fgGrid->setRedraw(true);
    // cmdOptions_Click also tests this state, which stops a double click on an empty list.
    cmdOptions[1]->setEnabled(!rows.isEOF());
}

void frmSectionLookUp::cmdOptions_Click(int index)
{
    if (index == 1) {
        const QString id = fgGrid->TextMatrix(fgGrid->Row(), 1);
        // An empty list chooses nothing, so the caller keeps its section.
        if (!cmdOptions[1]->isEnabled() || id.isEmpty())
            return;
        isOK = true;
        SectionID = id;
        SectionName = fgGrid->TextMatrix(fgGrid->Row(), 2);
        accept();
        return;
    }
    reject();
}

bool frmSectionLookUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                     [this](Proc &) { LoadSectionList(); });
            // Reporting the key as handled keeps Enter from reaching the dialog; it searches and
            // does nothing else.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
