/*
 * Gives the issuance selection windows their location lists, date texts and period check, and a
 * base dialog that loads on first show. The fill functions load a combo and record a code in its
 * Tag; the validate functions check the name shown in it later. IssuanceDialog runs the derived
 * window's Form_Load through runEvent, so a failed load ends in a closed window.
 */
#include "stock/cardwindows/issuanceselection.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"

#include <QLocale>
#include <QTimer>

namespace IssuanceSelection
{

bool isValidPeriod(const QDateTime &start, const QDateTime &end, const QDate &today)
{
    return start.date() <= end.date() && end.date() <= today;
}

void fillSourceList(DataCombo &combo)
{
    LoadUserLocations(session().connection(), combo, true, true, true, false, false);
    // The list's bound mark is replaced by the chosen row's code.
    combo.Tag = combo.currentIndex() >= 0 ? combo.BoundText() : combo.Tag;
}

void fillTargetList(DataCombo &combo)
{
    LoadUserLocations(session().connection(), combo, false, false, false, false, false);
    combo.setCurrentIndex(-1);
    combo.Tag = combo.count() > 0 ? QStringLiteral("0") : QString();
}

bool validateSource(DataCombo &combo)
{
    return ValidateLocationCombo(session().connection(), combo);
}

bool validateTarget(DataCombo &combo)
{
    QString code = combo.BoundText();
    bool flag = false;
    const bool valid =
        ValidateLocation(session().connection(), combo.currentText(), code, flag, false, false);
    // A refused name leaves the Tag as it was.
    if (valid)
        combo.Tag = code;
    return valid;
}

// The C locale keeps the digits independent of the user's regional settings.
QString monthDayYear(const QDateTime &day)
{
    return QLocale::c().toString(day.date(), QStringLiteral("MM/dd/yyyy"));
}

QString dayAfter(const QDateTime &day)
{
    return QLocale::c().toString(day.date().addDays(1), QStringLiteral("MM/dd/yyyy"));
}

} // namespace IssuanceSelection

IssuanceDialog::IssuanceDialog(QWidget *parent, const QString &name, const QString &title,
                               const QString &source)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_source(source)
{
    setObjectName(name);
    setWindowTitle(title);
}

// m_loaded is set before Form_Load, so a second show does not load again. After a failure the zero
// timer leaves reject() to the event loop, because the window is still in the middle of being
// shown here.
void IssuanceDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    if (!runEvent(m_source + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

DataCombo *IssuanceDialog::wideCombo(QWidget *parent, const QString &name)
{
    auto *combo = named(new DataCombo(parent), name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(28);
    return combo;
}
