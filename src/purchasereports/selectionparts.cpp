#include "purchasereports/selectionparts.h"

#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>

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
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(28);
    return c;
}

void keepSelectedKey(DataCombo *combo)
{
    const int i = combo->currentIndex();
    combo->Tag =
        i >= 0 && combo->currentText() == combo->itemText(i) ? combo->BoundText() : QString();
}

QDate loginDay()
{
    return session().LoginDate.isValid() ? session().LoginDate.date() : Clock::today();
}
