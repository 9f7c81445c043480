#pragma once

#include "masterdata/codes/codetablewindow.h"

class frmDivision;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The stock locations: the list with the kind flags, and one location with its flags, prefixes,
// mark-up, types, division, inventory type and, where the hospital uses them, buffer days, price
// set-up and the government hospital's fields. A box the hospital's set-up hides is neither
// shown nor written: a save keeps what the location has stored for it.
class frmBuildLocation : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildLocation(QWidget *parent = nullptr);

    QLineEdit *txtMarkup;
    QCheckBox *chkPharmaceutical;
    QComboBox *cboLocationType;
    QComboBox *cboBusinessType;
    QLineEdit *txtDivision;
    // "...": the division picker, which fills the code and the name when the user chooses.
    QPushButton *cmdDiv;
    QLineEdit *txtName;
    QCheckBox *chkPO;
    QCheckBox *chkBranch;
    QCheckBox *chkDispensingArea;
    QCheckBox *chkExclude;
    QCheckBox *chkListCost;
    QCheckBox *chkWarehouse;
    QCheckBox *chkRequestLocation;
    QGroupBox *frmBuffer;
    QLineEdit *txtCeilingDays;
    QLineEdit *txtFloorDays;
    QLineEdit *txtLTDays;
    QCheckBox *chckSupply;
    QCheckBox *chckMedicine;
    QGroupBox *framePriceSetup;
    // 0 Pharma, 1 CSR.
    std::array<QRadioButton *, 2> optPriceSetup;
    QLineEdit *txtPrefixPR;
    QLineEdit *txtPrefixRR;
    // Always hidden: the purchase-order prefix is shown to no one but kept by a save.
    QLineEdit *txtPrefixPO;
    QLineEdit *txtPrefixWD;
    QGroupBox *frmGovernment;
    QLineEdit *txtRespCode;
    QLineEdit *txtRespAcronym;
    QLineEdit *txtReq;
    QPushButton *cmdReq;
    // The section head's name.
    QLabel *lblReq;
    QLineEdit *txtSectionID;
    // Hidden: the section box looks its section up when the focus leaves it.
    QPushButton *cmdSection;
    QLabel *txtSectionName;

    // Division look-up: Enter with a number takes the active division of that code without a
    // window; "..." and Enter with anything else open the picker, which answers later.
    void cmdDiv_Click();
    void txtDivision_Enter();
    // Section look-up: the section the box names by code, or the one picked.
    void cmdSection_Click();
    // Section-head look-up: the employee of the code typed, or the one picked.
    void cmdReq_Click();
    // Buffer checks when the focus leaves the box: a negative number becomes "0"; a text that
    // is no number is refused ("Invalid ceiling buffer.", "Invalid buffer.") and keeps the focus.
    bool txtCeilingDays_Validate();
    bool txtFloorDays_Validate();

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_switch112 = false, m_switch113 = false, m_switch114 = false, m_switch115 = false;
    // The shown location's version as loaded.
    qint64 m_loadedVersion = 0;
    // The government hospital's fields are shown, loaded and saved.
    bool m_government = false;
    // The division picker, answering this window, with the division box's text to search.
    frmDivision &askDivision();
    void showType(QComboBox *box, const Recordset &type, const QString &idColumn,
                  const QString &nameColumn);
    // The location's list-cost flag as loaded: unticking it announces average-cost prices.
    bool m_loadedListCost = false;
    // The save's notice chose the list cost for the prices.
    bool m_fromListCost = false;
};
