#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

class DataCombo;

// What the three issuance selection windows share: their location lists and their rule for a
// report period.
namespace IssuanceSelection
{

// The period rule: start, end and today compared as days ("yyyy/mm/dd"), times of day taking
// no part. Valid when start <= end <= today.
bool isValidPeriod(const QDateTime &start, const QDateTime &end, const QDate &today);

// The source list: the locations that hold stock (one client's: the user's own) with the
// workstation's default location chosen; its Tag follows the chosen row. Throws on a database
// failure.
void fillSourceList(DataCombo &combo);
// The target list: every location that is not inactive, nothing chosen.
void fillTargetList(DataCombo &combo);

// Leaving the source list: the shown name must be a location the user may use (the check
// says "Unauthorized Access..." when the right is missing). The Tag becomes the code found,
// empty when refused. True when accepted. Throws on a database failure.
bool validateSource(DataCombo &combo);
// Leaving the target list: the shown name must be a location (no rights check, no message of
// its own); the Tag becomes the code found. True when found.
bool validateTarget(DataCombo &combo);

// The first moment of the day after `day`, as "mm/dd/yyyy".
QString dayAfter(const QDateTime &day);
// "mm/dd/yyyy".
QString monthDayYear(const QDateTime &day);

} // namespace IssuanceSelection

// The frame of the three windows: a fixed-size dialog that loads once, when first shown, and
// closes itself when the load fails.
class IssuanceDialog : public QDialog
{
public:
    // Fills the lists and shapes the window for its report. Throws on a database failure.
    virtual void Form_Load() = 0;

protected:
    // `source` names the window's handlers in error reports ("prjStockroom.frmX.").
    IssuanceDialog(QWidget *parent, const QString &name, const QString &title,
                   const QString &source);

    void showEvent(QShowEvent *event) override;

    template <class Widget> static Widget *named(Widget *w, const QString &name)
    {
        w->setObjectName(name);
        return w;
    }
    // A list wide enough for a location's name.
    static DataCombo *wideCombo(QWidget *parent, const QString &name);

    const QString m_source;

private:
    bool m_loaded = false;
};
