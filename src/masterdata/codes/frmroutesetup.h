#pragma once

#include "masterdata/codes/codetables.h"

#include <QDialog>

#include <functional>
#include <optional>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A one-page window that keeps a short list of names with a code and a status ("1" active,
// "0" retired): a new entry or the row double-clicked in the list, saved with Save, cleared
// with Clear; the list shows the active or the retired rows. The routes of administration and
// the delivery rounds are its two members. The code is never typed: a new row takes the next
// code when it is saved. A double click reads the row again: its save is refused when another
// workstation saved the row since.
class RouteWindow : public QDialog
{
    Q_OBJECT
public:
    QGroupBox *fraEntry;
    QLineEdit *txtCode;
    QLineEdit *txtRoute;
    QCheckBox *chkActive;
    QCheckBox *chkInactive;
    QPushButton *cmdSave;
    QPushButton *cmdClear;
    QGroupBox *fraList;
    FlexGrid *grdRoute;
    QRadioButton *cboShowActive;
    QRadioButton *optShowInact;
    // Reloads the list; out of the user's reach.
    QPushButton *cmdRefresh;

    // The list of the rows of the status shown. Throws DbError.
    void LoadRouteList();

    void cmdSave_Click();
    void cmdClear_Click();
    void cmdRefresh_Click();
    void grdRoute_DblClick();
    void chkActive_Click();
    void chkInactive_Click();
    void txtRoute_Change();

protected:
    RouteWindow(const CodeTable &table, const QString &name, const QString &caption,
                const QString &what, QWidget *parent);
    // The rows: code, name, status ("ACTIVE" or otherwise), from the member's procedure.
    virtual Recordset listRows(bool active) = 0;
    // The name column's heading in the list.
    virtual QString nameHeading() const = 0;

    void showEvent(QShowEvent *event) override;
    // Runs an event procedure of the window under the program's error box.
    void runHandler(const char *procedure, const std::function<void()> &body);

private:
    // Back to a new entry, the active rows listed.
    void newEntry();

    const CodeTable &m_table;
    QString m_what;
    bool m_loaded = false;
    // The version of the row being edited, read with it; none for a new entry.
    std::optional<qint64> m_loadedVersion;
};

// The routes of administration the item master offers.
class frmRouteSetup : public RouteWindow
{
    Q_OBJECT
public:
    explicit frmRouteSetup(QWidget *parent = nullptr);

protected:
    Recordset listRows(bool active) override;
    QString nameHeading() const override { return QStringLiteral("RouteName"); }
};

// The delivery rounds of receiving. Opened modally from the main window's rounds button.
class frmRounds : public RouteWindow
{
    Q_OBJECT
public:
    explicit frmRounds(QWidget *parent = nullptr);

    QLineEdit *&txtRound = txtRoute;
    FlexGrid *&grdRounds = grdRoute;
    QRadioButton *&cboShowInact = optShowInact;

    void LoadRoundList() { LoadRouteList(); }

protected:
    Recordset listRows(bool active) override;
    QString nameHeading() const override { return QStringLiteral("RoundName"); }
};
