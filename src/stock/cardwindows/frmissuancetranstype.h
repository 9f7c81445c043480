#pragma once

#include "stock/cardwindows/issuanceselection.h"

#include <array>

class DataCombo;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

// Issuances by transaction type: a source location, a period and a purchase type for the
// purchase subsidiary ledgers (ReportOption 2 all suppliers, 5 by classification), and for
// the hospitals that take them from here the summaries of issuances read from the issuance
// work table (1 detailed, 6 by item, 7 by target location). OK opens the report, closes the
// window and shows the report.
class frmIssuanceTransType : public IssuanceDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportOption MEMBER m_reportOption)
public:
    explicit frmIssuanceTransType(QWidget *parent = nullptr);

    std::array<QLabel *, 4> Label1;
    DataCombo *cboLocation;
    DataCombo *cboTransType;
    QCheckBox *chkAll;
    std::array<QDateTimeEdit *, 2> dtpPeriod;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    int ReportOption() const { return m_reportOption; }
    // The purchase type's code: the last ten characters of the list's text when it was last
    // left, trimmed; empty until then.
    const QString &transTypeCode() const { return m_transType; }

    void Form_Load() override;
    void cboLocation_Change();
    void cboLocation_Validate(bool &Cancel);
    void cboTransType_Validate();
    void chkAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    // The check of the control the focus left: false keeps the focus there.
    bool leave(QWidget *control);

    int m_reportOption = 0;
    QString m_transType;
};
