#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// The average cost after a receipt: (A.C. x OnHand + Net Cost) / (Quantity + OnHand); none when
// the quantities add up to 0.
std::optional<double> averageCostAfterReceipt(double averageCost, double onHand, double netCost,
                                              double quantity);

// An average-cost calculator that no menu or window opens: Compute shows the average cost the
// four boxes give.
class txtAC : public QDialog
{
    Q_OBJECT
public:
    explicit txtAC(QWidget *parent = nullptr);

    QLineEdit *txtAverageCost;
    QLineEdit *txtOnHand;
    QLineEdit *txtNetCost;
    QLineEdit *txtQuantity;
    QPushButton *cmdCompute;

    void cmdCompute_Click();
};
