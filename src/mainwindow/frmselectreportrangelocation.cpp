/*
 * Adds a start and an end date to the location picker and hands back the confirmed choice.
 * ShowDialog seeds both date fields from the caller's arguments and runs the base dialog; OK calls
 * keepChoice, which copies the fields into members while the dialog is still open. ShowDialog
 * writes those members to the caller's references only when run returned true.
 */
#include "mainwindow/frmselectreportrangelocation.h"

#include "platform/controls/regional.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>

frmSelectReportRangeLocation::frmSelectReportRangeLocation(QWidget *parent) : LocationPicker(parent)
{
    setObjectName(QStringLiteral("frmSelectReportRangeLocation"));
    setWindowTitle(QStringLiteral("Select Location and Period"));
    lblReportRange = new QLabel(QStringLiteral("Report Range"), Frame1);
    lblReportRange->setObjectName(QStringLiteral("lblReportRange"));
    lblReportRange->setGeometry(12, 66, 90, 21);
    const auto picker = [this](const char *name, int left) {
        auto *d = new QDateEdit(Frame1);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(Regional::shortDateFormat());
        d->setGeometry(left, 64, 118, 24);
        return d;
    };
    dtpStart = picker("dtpStart", 104);
    lblTo = new QLabel(QStringLiteral("to"), Frame1);
    lblTo->setObjectName(QStringLiteral("lblTo"));
    lblTo->setAlignment(Qt::AlignCenter);
    lblTo->setGeometry(224, 66, 28, 21);
    // The period fills one row inside Frame1: start 104 to 222, label 224 to 252, end 254 to 372,
    // where the location list of the base dialog ends too.
    dtpEnd = picker("dtpEnd", 254);
}

bool frmSelectReportRangeLocation::ShowDialog(const QString &FormCaption, QString &LocationID,
                                              QDate &StartDate, QDate &EndDate)
{
    m_startDate = StartDate;
    m_endDate = EndDate;
    dtpStart->setDate(m_startDate);
    dtpEnd->setDate(m_endDate);
    const bool confirmed = run(FormCaption);
    if (confirmed) {
        LocationID = m_locationID;
        StartDate = m_startDate;
        EndDate = m_endDate;
    }
    return confirmed;
}

void frmSelectReportRangeLocation::keepChoice()
{
    m_startDate = dtpStart->date();
    m_endDate = dtpEnd->date();
}
