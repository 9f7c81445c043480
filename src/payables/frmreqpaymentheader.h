#pragma once

#include <QWidget>

#include <array>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QPushButton;

// The requests for payment, open or posted: New (supplier picker, then the entry window),
// Edit, Print, Post, Delete (by right), Refresh and Exit. A child window of the main window.
class frmReqPaymentHeader : public QWidget
{
    Q_OBJECT
public:
    explicit frmReqPaymentHeader(QWidget *parent = nullptr);

    QGroupBox *fraList;
    FlexGrid *flexMSHHeader;
    QCheckBox *chkPosted;
    QGroupBox *fraOptions;
    // 0 New, 1 Edit, 2 Print, 3 Post, 4 Delete, 5 Refresh, 6 Exit.
    std::array<QPushButton *, 7> cmdOptions;

    void Form_Load();
    // Fills the list; an error shows its text and leaves the grid as it got.
    void LoadRequestList();
    void cmdOptions_Click(int Index);
    // True when the request was marked posted; the user was told otherwise.
    bool PostRequest(const QString &recordNumber);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The record number of the current row; empty when the list holds no request.
    QString currentRecord() const;
    void editCurrent();
    void deleteCurrent();

    bool m_firstActivation = false;
};
