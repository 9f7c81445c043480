#pragma once

#include <QWidget>

class DataCombo;
class FlexGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The stock inquiry: the items of one stock location that match a search text, as
// sp_Inv_InvQuery returns them. It looks up only.
class frmInvQuery : public QWidget
{
    Q_OBJECT
public:
    explicit frmInvQuery(QWidget *parent = nullptr);

    QGroupBox *fraLocation;
    DataCombo *cboLocation;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *grdDetails;

    void cmdSearch_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cboLocation_Change();

    bool m_loaded = false;
};
