#pragma once

#include <QDialog>
#include <QMap>

#include <array>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The user administration window: the user list, and for the user whose row is current the
// permitted locations, the operation rights with the purchase-order suffix, and the report
// rights. Locations, operation rights and the suffix are stored the moment they change, the
// report rights that changed by Save. Loading a user only shows what is stored; with no user
// selected the pages are disabled. Shown modally; Escape closes it.
class frmUserSettings : public QDialog
{
    Q_OBJECT
public:
    // One right box of the page, as the page's tables describe it.
    struct Right;

    explicit frmUserSettings(QWidget *parent = nullptr);

    QLineEdit *txtSearch;
    FlexGrid *flexMSH;
    QTabWidget *sstab;
    QWidget *fraLocation;
    QWidget *fraRestrictions;
    QWidget *fraReports;

    // "&Location"
    QTreeWidget *lvLocations;
    QTreeWidget *lvAdded;
    QPushButton *cmdAdd;
    QPushButton *cmdRemove;
    QCheckBox *chkAll;
    QCheckBox *chkAllLoc;

    // "Restrictions": the right boxes are found by name (rightBox), the rest are these.
    QLineEdit *txtPrefixPO;
    QCheckBox *chkCheckAll;

    // "Reports"
    std::array<QCheckBox *, 25> chkReports{};
    QPushButton *cmdSaveRepSet;
    QPushButton *cmdSelectAll;
    QPushButton *cmdClearAll;

    // The right box of that name (chkRIV, chkMasterIPM, ...); null when there is none.
    QCheckBox *rightBox(const QString &name) const;
    // Every right box with the column it stores, in the order of the page.
    QList<QPair<QCheckBox *, QString>> rightBoxes() const;

    // The user whose row is current in the list (its first column, trimmed); empty for none.
    QString selectedUser() const;

    // Lists every user, loads the first, brings "&Location" to the front and shows or hides
    // the boxes by client, hospital flags and switches. Throws on a database failure.
    void Form_Load();
    // Empties the list and gives it its two headed columns and one empty row.
    void initializeGrid();
    // Loads the user of the current row (or, with none, disables the pages).
    void flexMSH_EnterCell();
    void flexMSH_Click();
    // Enter searches the users by the beginning of the name.
    void txtSearch_KeyPress(int &KeyAscii);
    // Stores the suffix the box now shows for the selected user.
    void txtPrefixPO_Change();

    void LoadUserLocationList(const QString &EmployeeID);
    void LoadUserProfile(const QString &UserID);
    void LoadUserReports(const QString &UserID);

    void cmdAdd_Click();
    void cmdRemove_Click();
    void chkAll_Click();
    void chkAllLoc_Click();
    void chkCheckAll_Click();
    void cmdSaveRepSet_Click();
    void cmdSelectAll_Click();
    void cmdClearAll_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildLocationPage();
    void buildRestrictionsPage();
    void buildReportsPage();
    QCheckBox *addRight(QWidget *parent, const Right &right);
    // The change handling of one right box: stores its right, then the group rules.
    void rightChanged(QCheckBox *box);
    void saveRight(QCheckBox *box);
    // The dependents of a group box that count now (switch members only while on).
    QList<QCheckBox *> dependents(const QString &group) const;
    // Shows the selected user, or disables the pages when there is none.
    void loadSelected();
    void setPagesEnabled(bool enabled);
    void applyVisibilityRules();
    void fillUsers(const QString &searchText, bool all);
    bool switchOn(const char *key) const;
    QStringList checkedLocations(QTreeWidget *list) const;
    void changeLocations(bool add);

    QMap<QString, QCheckBox *> m_boxes; // by object name
    QMap<QCheckBox *, const Right *> m_rights;
    // The report rights as read for the loaded user: Save stores only the ones changed since,
    // so another workstation's change to the others is kept.
    std::array<bool, 25> m_loadedReports{};
    bool m_loading = false;
    bool m_loaded = false;
};
