/*
 * Turns a choice made in a window into an opened report, and gives the derived windows their
 * shared life cycle. A derived window calls makeControls in its constructor; the first showing, or
 * an earlier caption change, runs Form_Load once through load; OK runs the derived run(), which
 * can hand a SelectionRun to finish. List rows travel as one string, the name in a fixed width and
 * then the ID, which pickListId and pickListName take apart again.
 */
#include "inventoryreports/selectionwindow.h"

#include "core/errorhandling.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "platform/controls/datacombo.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>

namespace
{
constexpr int kNameWidth = 100;
}

QString openSelectionRun(const SelectionRun &run, const QString &what)
{
    // Tested first, so a run without a report reaches neither GetReportPath nor the engine.
    if (run.opener == SelectionRun::NoReport) {
        Msg::information(QStringLiteral("The report \"%1\" is not available.").arg(what));
        return {};
    }
    const QString path = GetReportPath(run.file);
    if (run.opener == SelectionRun::Named)
        OpenMainReport2(path, run.named);
    else
        OpenMainReport(path, run.values);
    return path;
}

QString pickListEntry(const QString &name, const QString &id)
{
    // A longer name is cut at 100, so the ID starts at index 100 for every entry: "Main" and "20"
    // give 4 letters, 96 blanks and 20.
    return name.left(kNameWidth).leftJustified(kNameWidth, QLatin1Char(' ')) + id;
}

QString pickListId(const QString &entry)
{
    // The whole ID after the name, however long.
    return entry.mid(kNameWidth).trimmed();
}

QString pickListName(const QString &entry)
{
    return entry.left(kNameWidth).trimmed();
}

PickedEntries joinPicked(const QStringList &entries)
{
    QStringList ids;
    QStringList names;
    for (const QString &entry : entries) {
        ids << QLatin1Char('\'') + pickListId(entry) + QLatin1Char('\'');
        names << pickListName(entry);
    }
    return {ids.join(QLatin1Char(',')), names.join(QStringLiteral(" , "))};
}

QString starredIds(const QString &ids)
{
    return QString(ids).replace(QLatin1Char('\''), QLatin1Char('*'));
}

void fillPickList(QListWidget *list, const QString &sql, const QString &nameColumn,
                  const QString &idColumn)
{
    Recordset rs = session().connection().query(sql);
    while (!rs.isEOF()) {
        const QString entry = pickListEntry(rs.text(nameColumn), rs.text(idColumn));
        // Giving the list as parent adds the item to it and makes the list its owner.
        auto *item = new QListWidgetItem(pickListName(entry), list);
        item->setData(Qt::UserRole, entry);
        rs.MoveNext();
    }
}

QStringList pickedEntries(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            entries << list->item(i)->data(Qt::UserRole).toString();
    return entries;
}

SelectionWindow::SelectionWindow(const QString &name, const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_name(name)
{
    setObjectName(name);
    setWindowTitle(title);
    // Set last, so the setWindowTitle above cannot make changeEvent call the pure virtual
    // Form_Load during construction.
    m_constructed = true;
}

QString SelectionWindow::source(const char *procedure) const
{
    return QStringLiteral("prjStockroom.") + m_name + QLatin1Char('.') + QLatin1String(procedure);
}

void SelectionWindow::makeControls(bool withLocation, bool withKeys)
{
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[0]->setObjectName(QStringLiteral("cmdOptions_0"));
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOptions[1]->setObjectName(QStringLiteral("cmdOptions_1"));
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
    if (withLocation) {
        cboLocation = new DataCombo(this);
        cboLocation->setObjectName(QStringLiteral("cboLocation"));
        cboLocation->setEditable(true);
        cboLocation->setInsertPolicy(QComboBox::NoInsert);
        cboLocation->setMinimumContentsLength(28);
        m_location = new LocationField(this, cboLocation, cmdOptions[1],
                                       QStringLiteral("prjStockroom.") + m_name + QLatin1Char('.'));
        if (withKeys)
            EntryKeys::install(this);
    }
}

void SelectionWindow::load()
{
    // Set before Form_Load runs, because a title set there comes back through changeEvent and
    // would start a second load.
    m_loaded = true;
    runEvent(source("Form_Load"), [this](Proc &) { Form_Load(); });
}

void SelectionWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        load();
}

void SelectionWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange || !m_constructed || m_loaded)
        return;
    // Loading may set another title, so the caller's is kept and put back. That last change comes
    // through here again, but m_loaded is true by then and it loads nothing.
    const QString caption = windowTitle();
    load();
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void SelectionWindow::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    runEvent(source("cmdOptions_Click"), [this](Proc &) { run(); });
}

bool SelectionWindow::finish(const SelectionRun &run, const QString &what)
{
    // The report opens before the window closes, so an exception from the opening leaves the
    // window up with its choices.
    const QString path = openSelectionRun(run, what);
    close();
    if (path.isEmpty())
        return false;
    ShowReportViewer(run.groupTree, run.caption, false);
    return true;
}
