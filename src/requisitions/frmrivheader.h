#pragma once

#include <QWidget>

#include <array>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

// The purchase requisition list: the requisitions of the user's locations, coloured by status,
// with New, Edit, Print, Post, Cancel, Refresh and Exit. In request-order mode it also carries
// the request-order alert and consolidates a requisition's lines when it is posted.
class frmRIVHeader : public QWidget
{
    Q_OBJECT
public:
    explicit frmRIVHeader(QWidget *parent = nullptr);

    // 0 New, 1 Edit, 2 Print, 3 Post, 4 Cancel, 5 Refresh, 6 Exit.
    std::array<QPushButton *, 7> cmdOptions;
    FlexGrid *grdPRList;
    QLineEdit *txtSearchRIV;
    QPushButton *cmdRequestOrder;
    QTimer *tmrRequestOrder;
    QTimer *tmrBlinkRO;
    QCheckBox *chkDate;
    QCheckBox *chkPRNumber;
    QCheckBox *chkRequestingDepartment;
    QCheckBox *chkClear;
    QCheckBox *chkShort;
    QCheckBox *chkApproved;
    QCheckBox *chkApprovalPending;

    // Throws on a database failure.
    void Form_Load();
    // 1 full list, 2 without complete ones, 3 by requisition number, 4 by requesting
    // department, any other the search by requisition number.
    void LoadHeader(int mode);
    void RefreshList();
    void cmdOptions_Click(int Index);
    void tmrRequestOrder_Timer();
    void cmdRequestOrder_Click();

    // Column positions of the current layout.
    int colRecord = 1;
    int colRIVNumber = 3;
    int colStatus = 10;
    int colFlag = 11;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // QOPTU and WEXQ verify requisitions and list them by approval state.
    static bool verifyingClient();
    QString cell(int col) const;
    void openEntry(bool existing);
    void post();
    void cancel();

    bool m_loaded = false;
    QString m_requestOrderLoc;
};
