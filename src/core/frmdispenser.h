#pragma once

#include <QDialog>

#include <functional>

#include "platform/db/recordset.h"

class clsEmployee;
class QGroupBox;
class QLineEdit;
class QPushButton;
class FlexGrid;

// The employee picker. The caller sets SearchString, shows the dialog modally and reads Code:
// the picked employee's code, or empty text when nothing was picked.
class frmDispenser : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString Code MEMBER Code)
public:
    explicit frmDispenser(QWidget *parent = nullptr);
    // The shared instance.
    static frmDispenser &instance();

    QGroupBox *fraSearch;
    QLineEdit *txtSearch;
    QGroupBox *fraList;
    FlexGrid *flexMSHList;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QString SearchString;
    QString Code;

    // Asked at each loading of the list: true lists every employee, inactive ones included,
    // whoever the caller is. The receiving entry answers while it is open (true while its
    // "All" box is checked); without an answer the list is the standard one.
    static inline std::function<bool()> ListEveryone;

    // Starts afresh: no code, the search box from SearchString (upper case), the list loaded.
    // Throws DbError.
    void Form_Load();
    // Lists the employees for the search box's text. Throws DbError.
    void LoadList();
    // Picks the current row's employee and closes.
    void cmdOK_Click();
    // Picks nothing and closes.
    void cmdCancel_Click();
    void txtSearch_Change();
    void flexMSHList_EnterCell();
    void flexMSHList_LeaveCell();
    void flexMSHList_GotFocus();
    void flexMSHList_Click();
    void flexMSHList_KeyDown(int &KeyCode, int Shift);

    // Escape and the window's close box pick nothing, as Close does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void pickIfAllowed();

    Recordset m_rows;
    int m_firstRowCounter = 0;
};

// How a look-up of an employee code typed in a box ended.
enum class EmployeeLookUp {
    Typed,         // the text named the employee, now in `employee`
    Picked,        // the user picked the employee, now in `employee`
    NothingPicked, // the picker closed without a choice
    NotFound,      // the picked code names no active employee
};
// The active employee the text names; otherwise the one the user picks in the employee
// picker, opened with the text. Throws DbError.
EmployeeLookUp lookUpEmployee(clsEmployee &employee, const QString &text);
