#pragma once

#include "stock/cardwindows/issuanceselection.h"

#include <array>

class DataCombo;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// The yearly issuances: one half-year of the transfers out of one item classification at one
// location, month by month (ReportType 1). OK opens the report, closes the window and shows it.
class frmIssuancesTabular : public IssuanceDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER m_reportType)
public:
    explicit frmIssuancesTabular(QWidget *parent = nullptr);

    std::array<QLabel *, 3> Label1;
    DataCombo *cboLocation;
    DataCombo *cboClass;
    QDateEdit *dpYear;
    QRadioButton *optFirst;
    QRadioButton *optSecond;
    std::array<QPushButton *, 2> cmdOptions;

    int ReportType() const { return m_reportType; }

    void Form_Load() override;
    void cboLocation_Change();
    void cboLocation_Validate(bool &Cancel);
    // Index 0 OK, 1 Cancel.
    void cmdOptions_Click(int Index);

private:
    // The check of the control the focus left: false keeps the focus there.
    bool leave(QWidget *control);

    int m_reportType = 0;
};
