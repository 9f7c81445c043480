#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class DataCombo;
class LocationField;
class QListWidget;
class QPushButton;

// What a report selection window hands the report engine for one choice: the report file,
// its values in order or by name, and the viewer it is shown in.
struct SelectionRun {
    enum Opener {
        NoReport, // the choice has no report: the program says so and opens nothing
        Ordered,  // values by position to OpenMainReport
        Named,    // values by upper-case name to OpenMainReport2
    };
    Opener opener = NoReport;
    QString file;
    QVariantList values;
    QVariantMap named;
    QString caption;
    bool groupTree = false;
};

// Opens the run's report (its file found through GetReportPath) into CurrentReport and answers
// the path. A run without a report shows the program's notice that the report is not
// available, naming `what`, and answers an empty path.
QString openSelectionRun(const SelectionRun &run, const QString &what);

// Pick-list entries: the name padded with blanks to 100 characters, then the whole ID.
QString pickListEntry(const QString &name, const QString &id);
QString pickListId(const QString &entry);
QString pickListName(const QString &entry);

// The entries chosen, as the reports take them: the IDs each between apostrophes and
// separated by commas ('19','20'), the names joined by " , ".
struct PickedEntries {
    QString ids;
    QString names;
};
PickedEntries joinPicked(const QStringList &entries);
// The IDs with "*" for every apostrophe, as a report parameter carries a list (*19*,*20*).
QString starredIds(const QString &ids);

// Fills a multi-choice list with one pick-list entry per row (name shown, entry kept as the
// item's data) from a query's name and ID columns.
void fillPickList(QListWidget *list, const QString &sql, const QString &nameColumn,
                  const QString &idColumn);
// The entries of the chosen rows, in list order.
QStringList pickedEntries(const QListWidget *list);

// The base of the simpler report selection windows: the location combo of the family, the
// "&OK" and "&Cancel" pair, a load step at the first showing and the run that opens a report,
// closes the window and shows the viewer.
class SelectionWindow : public QDialog
{
    Q_OBJECT
public:
    SelectionWindow(const QString &name, const QString &title, QWidget *parent = nullptr);

    DataCombo *cboLocation = nullptr;
    // Element 0 "&OK", element 1 "&Cancel".
    std::array<QPushButton *, 2> cmdOptions{};

    virtual void Form_Load() = 0;
    void cmdOptions_Click(int Index);

protected:
    // The handler's source for the error box, "prjStockroom.<window>.<procedure>".
    QString source(const char *procedure) const;
    // Makes the buttons and, when asked, the location combo with its checks and the window's
    // keyboard conventions (unless `withKeys` is off). The caller lays them out.
    void makeControls(bool withLocation, bool withKeys = true);
    // What OK does; runs inside the error box.
    virtual void run() = 0;
    // Opens the run's report, closes the window and shows the viewer modeless. False when the
    // run had no report (the window stays).
    bool finish(const SelectionRun &run, const QString &what);

    void showEvent(QShowEvent *event) override;
    // A caller that sets the caption before showing the window loads it then; its caption
    // then replaces the one the load set.
    void changeEvent(QEvent *event) override;

    LocationField *m_location = nullptr;

private:
    void load();

    QString m_name;
    bool m_loaded = false;
    bool m_constructed = false;
};
