#pragma once

#include "masterdata/codes/codetablewindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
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
    QLineEdit *txtPrefixWD;
    QGroupBox *frmGovernment;
    QLineEdit *txtRespCode;
    QLineEdit *txtRespAcronym;
    QLineEdit *txtReq;
    QLineEdit *txtSectionID;

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void clearEntry() override;
    bool checkEntry() override;
    void printList() override;
    void formatGrid() override;
    void showEvent(QShowEvent *event) override;

private:
    // What the hospital's set-up shows, read when the window opens.
    void readSetUp();
    bool m_switch112 = false, m_switch113 = false, m_switch114 = false, m_switch115 = false;
    // The location's list-cost flag as loaded: unticking it announces average-cost prices.
    bool m_loadedListCost = false;
};
