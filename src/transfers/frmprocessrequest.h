#pragma once

#include <QDialog>

class DataCombo;
class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// "Zevororoz Request" / "Zevororoz Return": picks one verified inventory request or return to
// make a transfer from. ShowRequest or ShowReturn shows it modally; afterwards DocumentNumber
// holds the picked number, or is empty when the user cancelled. It writes nothing.
class frmProcessRequest : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString DocumentNumber MEMBER DocumentNumber)
public:
    explicit frmProcessRequest(QWidget *parent = nullptr);

    QString DocumentNumber;

    QLineEdit *txtSearch;
    QLabel *lblSourceLocation;
    DataCombo *cbLocations;
    FlexGrid *grdListing;
    FlexGrid *grdDetails;
    QPushButton *cmdProcess;
    QPushButton *cmdCancel;

    Q_INVOKABLE void ShowRequest();
    Q_INVOKABLE void ShowReturn();
    void Form_Load();
    void getData();
    void loadDetails();

private:
    bool IsRequestMode = true;
    bool m_loading = false;
};
