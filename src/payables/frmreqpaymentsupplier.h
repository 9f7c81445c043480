#pragma once

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

// Starts a request for payment: the user chooses the supplier, and OK hands it to the entry
// window as a new request and shows that window.
class frmReqPaymentSupplier : public QDialog
{
    Q_OBJECT
public:
    explicit frmReqPaymentSupplier(QWidget *parent = nullptr);

    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    // 0 OK, 1 Cancel.
    std::array<QPushButton *, 2> cmdOptions;

    bool SearchClicked = false;

    // False when the code found no supplier (the focus stays in the box).
    bool txtSupplierCode_Validate();
    void cmdSearch_Click();
    void cmdOptions_Click(int Index);
};
