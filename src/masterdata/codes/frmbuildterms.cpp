/*
 * Two code windows, for payment terms and for group types, each moving rows between the shared
 * window and its own record class. The terms window adds a box for the days, which do not travel
 * in the CodeEntry: readEntry fills the box directly, writeEntry reads it back and clearEntry sets
 * it to zero. The group type window adds no field and changes only captions and settings of the
 * base class.
 */
#include "masterdata/codes/frmbuildterms.h"

#include "masterdata/codes/coderecords.h"
#include "platform/controls/boxvalue.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

frmBuildTerms::frmBuildTerms(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::Terms, QStringLiteral("Terms of payment"));
    setObjectName(QStringLiteral("frmBuildTerms"));
    setWindowTitle(QStringLiteral("Build File (Terms of Payment)"));
    m_positionTwips = QPoint(150, 150);
    m_gridFocusAfterSearch = false;
    txtDescription->setMaxLength(2000);

    lblNoDays = new QLabel(QStringLiteral("No. of Days"), fraEdit);
    lblNoDays->setObjectName(QStringLiteral("lblNoDays"));
    txtNoDays = new QLineEdit(fraEdit);
    txtNoDays->setObjectName(QStringLiteral("txtNoDays"));
    txtNoDays->setMaxLength(3);
    txtNoDays->setMaximumWidth(80);
    EntryKeys::setNumeric(txtNoDays, true);
    // The cast is not checked at run time: the base class must have given fraEdit a QGridLayout,
    // with row 2 free for the days.
    auto *grid = static_cast<QGridLayout *>(fraEdit->layout());
    grid->addWidget(lblNoDays, 2, 0);
    grid->addWidget(txtNoDays, 2, 1);
    // setTabOrder links one pair at a time, so two calls are needed to place the days between the
    // description and the first status button.
    setTabOrder(txtDescription, txtNoDays);
    setTabOrder(txtNoDays, optStatus[0]);
}

Recordset frmBuildTerms::listRows(const CodeListFilter &filter)
{
    // A row with no days stored is listed with 0 instead of a blank.
    return listCodes(conn(), CodeTables::Terms, filter, QStringLiteral("Description"),
                     QStringLiteral("COALESCE(NoDays, 0) AS \"Days\""));
}

std::optional<CodeTableWindow::CodeEntry> frmBuildTerms::readEntry(const QString &code)
{
    clsTerms r;
    r.setActiveConnection(&conn());
    if (!r.LoadTerms(code.toInt(), QString()))
        return std::nullopt;
    txtNoDays->setText(QString::number(r.NumberOfDays));
    return CodeEntry{QString::number(r.Code), r.Description, r.Status};
}

QString frmBuildTerms::writeEntry(const CodeEntry &entry)
{
    clsTerms r;
    r.setActiveConnection(&conn());
    // An empty code becomes 0, because toInt gives 0 for text that is not a number.
    r.Code = entry.code.toInt();
    r.Description = entry.description.trimmed();
    r.Status = entry.status;
    // Three digits reach 999 at most, which fits a qint16 with its limit of 32767.
    r.NumberOfDays = qint16(BoxValue::number(txtNoDays));
    r.Update();
    return QString::number(r.Code);
}

void frmBuildTerms::clearEntry()
{
    CodeTableWindow::clearEntry();
    txtNoDays->setText(QStringLiteral("0"));
}

// The base check runs first, and the days are looked at only once it has passed. A number is whole
// when it equals its floor: 30 passes, while 2.5 has the floor 2 and is refused, as is text that
// yields no number.
bool frmBuildTerms::checkEntry()
{
    if (!CodeTableWindow::checkEntry())
        return false;
    // The days as the box took them: a whole number.
    if (const std::optional<double> days = BoxValue::typed(txtNoDays->text().trimmed());
        days && *days == std::floor(*days))
        return true;
    Msg::critical(QStringLiteral("Invalid Number of Days..."));
    txtNoDays->setFocus();
    return false;
}

void frmBuildTerms::printList()
{
    printReport(QStringLiteral("rptTerms.rpt"), {}, QStringLiteral("Terms of Payment Table"));
}

frmGroupType::frmGroupType(QWidget *parent) : CodeTableWindow(parent)
{
    guardEntries(CodeTables::GroupType, QStringLiteral("Group type"));
    setObjectName(QStringLiteral("frmGroupType"));
    setWindowTitle(QStringLiteral("BUILD FILE (Group Type)"));
    m_printState = PrintState::AlwaysInList;
    m_upperCaseSearch = false;
    const QStringList captions{QStringLiteral("&New"), QStringLiteral("&Edit"),
                               QStringLiteral("&Refresh"), QStringLiteral("Print"),
                               QStringLiteral("&Close")};
    // Captions are matched to buttons by position, so cmdOptions may not hold more buttons than
    // there are captions.
    for (int i = 0; i < int(cmdOptions.size()); ++i) {
        cmdOptions[i]->setText(captions[i]);
        cmdOptions[i]->setFlat(false);
    }
    cmdCancel->setText(QStringLiteral("&Cancel"));
}

Recordset frmGroupType::listRows(const CodeListFilter &filter)
{
    return listCodes(conn(), CodeTables::GroupType, filter);
}

std::optional<CodeTableWindow::CodeEntry> frmGroupType::readEntry(const QString &code)
{
    clsGroupType r;
    r.setActiveConnection(&conn());
    if (!r.LoadUOM(code.toInt()))
        return std::nullopt;
    return CodeEntry{QString::number(r.Code), r.Description, r.Status};
}

QString frmGroupType::writeEntry(const CodeEntry &entry)
{
    clsGroupType r;
    r.setActiveConnection(&conn());
    r.Code = entry.code.toInt();
    // The description is passed on as entered, without the trim that the terms window applies.
    r.Description = entry.description;
    r.Status = entry.status;
    r.Update();
    return QString::number(r.Code);
}

void frmGroupType::printList()
{
    printReport(QStringLiteral("rptGroupTypes.rpt"), {}, QStringLiteral("Group Type Table"));
}
