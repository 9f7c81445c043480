/*
 * Makes the controls that ledger selection windows are put together from, and keeps the small
 * rules they share for dates, combo keys and supplier lookup. filterFrames and periodFrame build
 * whole group boxes from the single-control helpers; the caller places the boxes in its own
 * layout. Nothing is connected to signals here, so the window itself must decide when
 * keepSelectedKey and pickSupplier run.
 */
#include "purchasereports/selectionparts.h"

#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "reporting/engine/reportqueries.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QDateTimeEdit *datePicker(QWidget *parent, const char *name, const QString &format)
{
    auto *d = new QDateTimeEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(format);
    return d;
}

QCheckBox *checkBox(const char *caption, const char *name, QWidget *parent)
{
    auto *c = new QCheckBox(QLatin1String(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QGroupBox *group(const char *caption, const char *name, QWidget *parent)
{
    auto *g = new QGroupBox(QLatin1String(caption), parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

DataCombo *dataCombo(const char *name, QWidget *parent)
{
    auto *c = new DataCombo(parent);
    c->setObjectName(QLatin1String(name));
    // The user may type freely, but NoInsert keeps typed text out of the list. The text can
    // therefore match no row, which keepSelectedKey has to allow for.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(28);
    return c;
}

void keepSelectedKey(DataCombo *combo)
{
    // In an editable combo the index can still point at a row after its text was typed over. With
    // "Cash" chosen and then cut to "Cas", the texts differ and Tag is emptied, so a stale key is
    // not used. Tag is not kept up to date by itself: call this again after a change.
    const int i = combo->currentIndex();
    combo->Tag =
        i >= 0 && combo->currentText() == combo->itemText(i) ? combo->BoundText() : QString();
}

QDate loginDay()
{
    // The login date goes before the clock, so a session opened for another day works with that
    // day.
    return session().LoginDate.isValid() ? session().LoginDate.date() : Clock::today();
}

void periodAtLoginDay(QDateTimeEdit *start, QDateTimeEdit *end)
{
    const QDate login = loginDay();
    for (QDateTimeEdit *d : {start, end}) {
        // Both ends start on the login day, a period of one day, and neither can be set later than
        // it.
        d->setMaximumDate(login);
        d->setDate(login);
    }
}

FilterFrames filterFrames(QWidget *window, DataCombo *location)
{
    FilterFrames f;
    f.frmlocation = group("Location", "frmlocation", window);
    // The combo comes from the caller but now belongs to the frame, which deletes it along with
    // its other children.
    location->setParent(f.frmlocation);
    f.chkAllLocation = checkBox("All Location", "chkAllLocation", f.frmlocation);
    auto *ll = new QGridLayout(f.frmlocation);
    ll->addWidget(f.chkAllLocation, 0, 0, Qt::AlignRight);
    ll->addWidget(location, 1, 0);

    f.frmSupplier = group("Supplier", "frmSupplier", window);
    f.txtSupplierCode = new QLineEdit(f.frmSupplier);
    f.txtSupplierCode->setObjectName(QStringLiteral("txtSupplierCode"));
    f.txtSupplierCode->setMaximumWidth(70);
    f.cmdSearch = new QPushButton(QStringLiteral("..."), f.frmSupplier);
    f.cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    f.cmdSearch->setMaximumWidth(28);
    f.txtSupplierName = new QLineEdit(f.frmSupplier);
    f.txtSupplierName->setObjectName(QStringLiteral("txtSupplierName"));
    f.chkAllSupplier = checkBox("All Supplier", "chkAllSupplier", f.frmSupplier);
    auto *sl = new QGridLayout(f.frmSupplier);
    // Spans the three columns that the code, the search button and the name fill in the row below.
    sl->addWidget(f.chkAllSupplier, 0, 0, 1, 3, Qt::AlignRight);
    sl->addWidget(f.txtSupplierCode, 1, 0);
    sl->addWidget(f.cmdSearch, 1, 1);
    sl->addWidget(f.txtSupplierName, 1, 2);

    f.frmRounds = group("Rounds", "frmRounds", window);
    f.cboRounds = dataCombo("cboRounds", f.frmRounds);
    f.chkAllRounds = checkBox("All Rounds", "chkAllRounds", f.frmRounds);
    auto *rl = new QGridLayout(f.frmRounds);
    rl->addWidget(f.chkAllRounds, 0, 0, Qt::AlignRight);
    rl->addWidget(f.cboRounds, 1, 0);
    return f;
}

// The pickers come back through the two pointer references, replacing what they held. They have no
// limits or chosen dates yet, so periodAtLoginDay can only be called after this.
QGroupBox *periodFrame(QWidget *window, QDateTimeEdit *&start, QDateTimeEdit *&end)
{
    auto *period = group("Report Period", "fraPeriod", window);
    start = datePicker(period, "dpStart", Regional::dateFormat());
    end = datePicker(period, "dpEnd", Regional::dateFormat());
    auto *pl = new QHBoxLayout(period);
    pl->addWidget(new QLabel(QStringLiteral("From"), period));
    pl->addWidget(start);
    pl->addWidget(new QLabel(QStringLiteral("to"), period));
    pl->addWidget(end);
    return period;
}

void pickSupplier(QLineEdit *code, QLineEdit *name)
{
    const std::optional<SupplierChoice> found =
        SearchSupplier(session().connection(), code->text());
    // When no supplier comes back, both fields stay as they were. Otherwise code and name are
    // written together, so they describe the same supplier.
    if (!found)
        return;
    code->setText(found->SupplierID);
    name->setText(found->SupplierName);
}
