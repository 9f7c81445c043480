#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The division picker of the location window: the active divisions whose name begins with the
// search text (or whose code is that text), and OK to choose one.
//
// The choice goes back to the window that asked: a caller that browses (shows the picker
// modeless and goes on) names itself with ask(); when the user chooses, that window gets the
// division's code and name, unless it has closed meanwhile. A caller that looks a code up
// without showing the picker runs RefreshList(2) and DivisionChoose() and reads DivisionID and
// DivisionName.
class frmDivision : public QDialog
{
    Q_OBJECT
public:
    explicit frmDivision(QWidget *parent = nullptr);

    using Delivery = std::function<void(const QString &code, const QString &name)>;
    // The window that receives the next choice, and how; replaces any earlier asker. Clears the
    // results of the last choice.
    void ask(QObject *requester, Delivery deliver);

    QLabel *Label1;
    QLineEdit *txtSearch;
    FlexGrid *grdListing;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // The chosen division; both empty while nothing was chosen.
    QString DivisionID;
    QString DivisionName;

    // Lists the active divisions for the search box's text: mode 1 by the beginning of the
    // name, any other mode by the exact code. Throws DbError.
    void RefreshList(int mode);
    // Takes the current row when it holds a division: sets DivisionID and DivisionName, hands
    // them to the asker and answers true. An empty list chooses nothing.
    bool DivisionChoose();

    void txtSearch_KeyDown(int &KeyCode, int Shift);
    void grdListing_KeyDown(int &KeyCode, int Shift);
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QObject> m_requester;
    Delivery m_deliver;
};
