#pragma once

#include "masterdata/codes/codetablewindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The suppliers: the list, and one supplier with its address, terms, delivery times, buffers
// and the fields some hospitals keep. A field the hospital's set-up hides is neither shown nor
// changed: an edit keeps what the supplier has stored for it.
class frmBuildSupplier : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildSupplier(QWidget *parent = nullptr);

    QCheckBox *chkFree;
    QLineEdit *txtContact;
    QLineEdit *txtAddress1;
    QLineEdit *txtAddress2;
    QLineEdit *txtAddress3;
    QLineEdit *txtTelNum;
    QLineEdit *txtTermCode;
    // "...": offers every payment term.
    QPushButton *Command1;
    QLineEdit *txtTermDesc;
    QLineEdit *txtTIN;
    // 0 Regular, 1 Outside, 2 Miscellaneous.
    std::array<QRadioButton *, 3> optSupplierType;
    QLineEdit *txtDelivery;
    QLineEdit *txtSSL;
    QGroupBox *frmCeilingDays;
    QLineEdit *txtDTdays;
    QCheckBox *chkVAT;
    QLineEdit *txtDOHSupplierCode;
    QCheckBox *chkCanDeliverConsignment;
    QLineEdit *txtPDEA;
    QLineEdit *txtRemarks;

    void Command1_Click();
    // Takes the payment term the box names, or, after "...", the one the user picks among all;
    // false when none was taken (the focus then stays in the box).
    bool txtTermCode_Validate();

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void clearEntry() override;
    bool checkEntry() override;
    void printList() override;
    void formatGrid() override;
    void readSetUp() override;
    // The "Application Error" box naming the window's procedure that failed.
    void failed(Operation operation, const QString &text) override;
    bool leaveField(QWidget *field) override;

private:
    // The shown supplier's version as loaded.
    qint64 m_loadedVersion = 0;
    bool m_browseTerms = false;
    QList<QWidget *> m_pdea, m_remarks;
};
