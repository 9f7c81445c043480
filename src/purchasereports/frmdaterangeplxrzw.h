#pragma once

#include "inventoryreports/selectionwindow.h"
#include "purchasereports/selectionparts.h"
#include "purchasereports/sheetruns.h"

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;

// The consignment inventory report of a period, by location, supplier and round, each chosen
// or "all". The location and round lists are filled only with the rounds switch (241) on.
// Any error shows the error box and leaves the window open.
class frmDateRangePLXRZW : public SelectionWindow, public FilterFrames
{
    Q_OBJECT
public:
    explicit frmDateRangePLXRZW(QWidget *parent = nullptr);

    QDateTimeEdit *dpStart;
    QDateTimeEdit *dpEnd;
    QPushButton *cmdOK;
    QPushButton *cmdClose;

    void Form_Load() override;
    // What the controls hold, as OK reads them.
    ConsignmentChoice choice() const;
    void cmdSearch_Click();

protected:
    void run() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
