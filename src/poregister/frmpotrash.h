#pragma once

#include <QWidget>

class FlexGrid;
class QGroupBox;
class QPushButton;

// "PO List": the purchase orders that no receiving report has taken up yet. It only shows them.
class frmPOTrash : public QWidget
{
    Q_OBJECT
public:
    explicit frmPOTrash(QWidget *parent = nullptr);

    QGroupBox *frmPOLists;
    FlexGrid *grdPOLists;
    QPushButton *cmdDelete;
    QPushButton *cmdExit;

    void FormatGrid(FlexGrid &grid, const QString &headings);
    void LoadOrderList();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
