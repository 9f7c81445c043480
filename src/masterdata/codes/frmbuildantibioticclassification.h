#pragma once

#include "masterdata/codes/codetablewindow.h"

class QCheckBox;

// The antibiotic classes, with their return policy (whether doses may be returned, and within
// how many days) where the hospital uses it (switch 108); without it the policy is neither
// shown, loaded nor saved.
class frmBuildAntibioticClassification : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildAntibioticClassification(QWidget *parent = nullptr);

    QGroupBox *frmTagging;
    QCheckBox *chkReturnPolicy;
    QLabel *lblDays;
    QLineEdit *txtDaysReturnPolicy;

    // Ticked: the days can be typed; unticked: they are 0 and locked.
    void chkReturnPolicy_Click();

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void clearEntry() override;
    void printList() override;
    void showEvent(QShowEvent *event) override;

private:
    void setReturnPolicy(bool on);
};
