/*
 * Keeps a shared location combo and its Tag in step, and checks the typed location when the focus
 * leaves it. Changes of the row or the text run change(), while the LeaveCheck asks left(), which
 * calls validate() when a check is due. Both write the Tag, so it holds the ID that the last of
 * them found. The two callbacks let a window add its own reaction and its own all-locations mode.
 */
#include "inventoryreports/locationfield.h"

#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"

#include <QApplication>

LocationField::LocationField(QWidget *window, DataCombo *combo, QWidget *cancelButton,
                             const QString &source)
    : QObject(window), m_combo(combo), m_source(source)
{
    // Both signals are needed: typing alters the text without moving the current row, and a new
    // row may arrive without typing. Picking a row can raise both, so change() and onChange must
    // bear running twice.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
        runEvent(m_source + QStringLiteral("cboLocation_Change"), [this](Proc &) { change(); });
    });
    connect(combo, &QComboBox::editTextChanged, this, [this] {
        runEvent(m_source + QStringLiteral("cboLocation_Change"), [this](Proc &) { change(); });
    });
    // Leaving for Cancel checks nothing: Cancel always closes.
    new LeaveCheck(window, {cancelButton},
                   [this](QWidget *old, QWidget *now) { return left(old, now); });
}

void LocationField::load(Connection &conn, Variant variant)
{
    // The last branch serves NotBothWarehouseAndDispensing, and a newly added Variant would land
    // there too unless it gets its own branch.
    if (variant == UsersOwn)
        LoadUserLocations(conn, *m_combo, false, true, false, false, true);
    else if (variant == NotWarehouse)
        LoadUserLocations(conn, *m_combo, false, true, true, false, false);
    else if (variant == AllLocationsFirst)
        LoadUserLocations(conn, *m_combo, true, true, true, false, false, QString(), true);
    else
        LoadUserLocations(conn, *m_combo, true, true, true, false, false);
    // Called directly so that the Tag fits the new list even if filling it raised no signal.
    change();
}

void LocationField::change()
{
    // A typed text that names no row leaves nothing selected.
    const bool selected = m_combo->currentIndex() >= 0 &&
                          m_combo->currentText() == m_combo->itemText(m_combo->currentIndex());
    // The current row can outlive its text: with "Ward A" selected and "Ward AB" typed, the index
    // still points to "Ward A", but the texts differ and the Tag is emptied.
    m_combo->Tag = selected ? m_combo->BoundText() : QString();
    if (onChange)
        onChange();
}

bool LocationField::validate()
{
    // Starts as a refusal, so a check that breaks off before its result is stored does not count
    // as passed.
    bool passed = false;
    runEvent(m_source + QStringLiteral("cboLocation_Validate"), [this, &passed](Proc &) {
        const bool all = allLocations && allLocations();
        // In all-locations mode the check starts from the selected row's ID.
        QString code = all ? m_combo->BoundText() : QString();
        bool stockLocation = false;
        passed = ValidateLocation(session().connection(), m_combo->currentText(), code,
                                  stockLocation, true, all);
        // Written after a refusal as well, so an ID from an earlier choice does not survive beside
        // a rejected text.
        m_combo->Tag = code;
    });
    return passed;
}

bool LocationField::left(QWidget *old, QWidget *now)
{
    // The cheap tests come first and the database check last. Focus that was not in the combo,
    // that moves between the combo and its own edit line, or that leaves a hidden combo passes
    // without a query.
    const auto inCombo = [this](QWidget *w) { return w == m_combo || m_combo->isAncestorOf(w); };
    return !inCombo(old) || inCombo(now) || m_combo->isHidden() || validate();
}
