#pragma once

#include "masterdata/codes/codetables.h"

#include <QDialog>

#include <array>
#include <optional>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// The frame of the code-table maintenance windows: a list page (search by the beginning of the
// name, active or retired rows, by name or by code) and an edit page (code, name, status), with
// the commands New, Edit, Refresh, Print and Close beside them. A member window names its table
// through the hooks below and adds its own fields and checks.
//
// The window holds no SQL: the list, the load and the save are the member's calls of its record
// class or of the code tables' statements. A new row gets its code when it is saved; the window
// then keeps that code as its current code, so saving again from the edit page updates the row.
class CodeTableWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(Connection *ActiveConnection READ ActiveConnection WRITE setActiveConnection)
public:
    explicit CodeTableWindow(QWidget *parent = nullptr);

    // The connection the window lists and saves on; set by the opener before the show and let go
    // when the window closes. Without one the window uses the login's connection.
    Connection *ActiveConnection() const { return m_conn; }
    void setActiveConnection(Connection *conn) { m_conn = conn; }

    // The commands: 0 New, 1 Edit, 2 Refresh, 3 Print, 4 Close.
    QGroupBox *fraOptions;
    std::array<QPushButton *, 5> cmdOptions;
    QGroupBox *fraSorting;
    // 0 by code, 1 by name.
    std::array<QRadioButton *, 2> optSorting;
    // Page 0 the list, page 1 the edit page.
    QTabWidget *tabBuildFile;
    QLabel *Label1;
    QLineEdit *txtSearch;
    FlexGrid *grdListing;
    QCheckBox *chkActive;
    QGroupBox *fraEdit;
    // 0 code, 1 description, 3 status.
    std::array<QLabel *, 4> Label2;
    QLineEdit *txtCode;
    QLineEdit *txtDescription;
    // 0 Active, 1 Inactive.
    std::array<QRadioButton *, 2> optStatus;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // The window's opening: the list of active rows by name.
    void Form_Load();
    // Lists the rows for the search text (used once, then emptied), the filter and the order,
    // and shows the list page. A failure is reported by the member and changes nothing.
    void RefreshData();
    // Fills the edit page for the code; an empty code prepares a new row.
    void LoadData(const QString &code);
    // Sets the commands for the edit page (true) or the list page.
    void UpdateBottonStatus(bool editPage);

    void cmdOptions_Click(int index);
    void cmdSave_Click();
    void cmdCancel_Click();
    void tabBuildFile_Click();
    void grdListing_RowColChange();
    void grdListing_DblClick();
    void grdListing_KeyDown(int &KeyCode, int Shift);
    void txtSearch_KeyDown(int &KeyCode, int Shift);
    void Label1_Click();
    void chkActive_Click();
    void optSorting_Click();

    // The code the edit page opens with: empty for a new row.
    const QString &currentCode() const { return m_currentCode; }
    bool hasRecords() const { return m_hasRecords; }

    // One row as the edit page shows it: the code empty for a new row.
    struct CodeEntry {
        QString code;
        QString description;
        QString status;
    };

protected:
    // Thrown by writeEntry once the member has said why the save stops: nothing was written
    // and the edit page stays as the user left it.
    struct SaveStopped {
    };

    // When Print is enabled: with the list's rows, on the list page, or always.
    enum class PrintState { WithRows, AlwaysInList, Always };

    // The member's list rows: "Code", the name, "Status" (and any columns of its own).
    virtual Recordset listRows(const CodeListFilter &filter) = 0;
    // The member's row of that code; nothing when there is none. May fill fields of its own.
    virtual std::optional<CodeEntry> readEntry(const QString &code) = 0;
    // Saves the entry (an empty code adds a row); returns the row's code.
    virtual QString writeEntry(const CodeEntry &entry) = 0;
    // The edit page for a new row; fields of the member's own are set here.
    virtual void clearEntry();
    // The checks before a save, in the member's order; false stops the save once the member
    // has said why. The frame refuses a blank name with "Invalid Description...".
    virtual bool checkEntry();
    // Says that the row to edit is no longer there: "Error Loading Record...".
    virtual void notFound();
    // The member's print-out; none by default.
    virtual void printList() {}
    // What was under way when something failed.
    enum class Operation { List, Load, Save, Print };
    // Reports a failure (call inside the catch block): a box with the error's text.
    virtual void failed(Operation operation, const QString &text);
    // After the rows are shown: the description column 3000 twips wide.
    virtual void formatGrid();
    // Reads what the hospital's set-up shows, at each show before anything is listed; a failure
    // is skipped. Nothing by default.
    virtual void readSetUp() {}
    // Checks a field of the edit page when the focus moves from it to another control of the
    // window, Cancel excepted; false keeps the focus in the field. Nothing to check by default.
    virtual bool leaveField(QWidget *field);

    // Opens a report file found by GetReportPath with the values and shows it in a modeless
    // viewer without the group tree.
    void printReport(const QString &file, const QVariantList &values, const QString &caption);
    // The entry the edit page holds: the code of the row it was opened for (empty for a new
    // row), the name as typed.
    CodeEntry shownEntry() const;
    void showEntry(const CodeEntry &entry);
    // The text the code box shows for a new row.
    QString m_newCodeText = QStringLiteral("New");
    PrintState m_printState = PrintState::WithRows;
    // Letters typed in the search box become upper case.
    bool m_upperCaseSearch = true;
    // The grid takes the focus after a search.
    bool m_gridFocusAfterSearch = true;
    // Where the window moves when it opens, in twips; nowhere when empty.
    std::optional<QPoint> m_positionTwips = QPoint(200, 200);
    Connection &conn() const;

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Moves the commands to the right of the pages.
    void placeCommandsRight();
    // The rows of `table` are saved over only as the edit page loaded them: a row that another
    // workstation changed since is refused, named "<kind> <code>".
    void guardEntries(const CodeTable &table, const QString &kind);

private:
    void bindRows(const Recordset &rows);
    // A field is being checked, or the focus sent back to it.
    class QHBoxLayout *m_layout = nullptr;
    class QVBoxLayout *m_commands = nullptr;

    bool m_loaded = false;
    bool m_hasRecords = false;
    QString m_searchText;
    QString m_currentCode;
    Connection *m_conn = nullptr;
    const CodeTable *m_guarded = nullptr;
    QString m_guardedKind;
    // The version of the row the edit page shows; none for a new row.
    std::optional<qint64> m_loadedVersion;
};
