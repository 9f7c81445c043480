#pragma once

#include "stock/cardwindows/issuanceselection.h"

#include <array>

class DataCombo;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The issuance report selection: a source location, a period and the issue type, for the
// summaries of issuances (ReportOption 1 detailed, 5 by item, 7 by classification, 8 by target
// location), the old-format physical count (6), the non-moving stock (9) and the summary of an
// item per location (10). Its opener sets ReportOption and shows the controls the report needs;
// OK opens the report, offers an Excel copy, closes the window and shows the report.
class frmIssuance : public IssuanceDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportOption MEMBER m_reportOption)
public:
    explicit frmIssuance(QWidget *parent = nullptr);

    std::array<QLabel *, 4> Label1;
    QLabel *To_4;
    DataCombo *cboLocation;
    DataCombo *cboTargetLocation;
    std::array<QDateTimeEdit *, 2> dtpPeriod;
    QGroupBox *Frame1;
    QRadioButton *optConsumption;
    QRadioButton *optRetail;
    QRadioButton *optAll;
    QCheckBox *chkExpired;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    int ReportOption() const { return m_reportOption; }
    bool dateTimeMode() const { return m_dateTimeMode; }

    // Fills the lists and sets the period and caption for ReportOption. Throws on a database
    // failure.
    void Form_Load() override;
    void cboLocation_Change();
    void cboLocation_Validate(bool &Cancel);
    void cboTargetLocation_Change();
    void cboTargetLocation_Validate(bool &Cancel);
    void cmdOk_Click();
    void cmdCancel_Click();

    // The issue type of the option buttons: "A" all, "Y" retail, "N" consumption.
    QString issueType() const;

private:
    // The check of the control the focus left: false keeps the focus there.
    bool leave(QWidget *control);

    // Opens the summary of issuances of ReportOption 1, 5 or 8; returns its file's path.
    QString SummaryOfIssuances(const QString &issueType);
    QString openReport(const QString &issueType);

    int m_reportOption = 0;
    bool m_dateTimeMode = false;
};
