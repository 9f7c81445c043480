#pragma once

#include <QDialog>
#include <QString>
#include <QVariantList>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// How the summary writes its figures: a quantity and the total of sales in the plain form
// (no grouping, no fixed decimals), a cost or sales box "###,###,##0.0000".
QString summaryQuantityText(double value);
QString summaryAmountText(double value);

// The stock card summary: one item's movements at one location over a period summed by kind,
// as sp_Inv_StockCardSummary gives them, with a print of the same figures. The stock card
// window sets the caption and the thirteen properties, then shows it modally; it fills itself
// when shown and writes nothing.
class frmStockCardSummary : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ItemID MEMBER m_itemId)
    Q_PROPERTY(QString LocationID MEMBER m_locationId)
    Q_PROPERTY(QString StartDate MEMBER m_startDate)
    Q_PROPERTY(QString EndDate MEMBER m_endDate)
    Q_PROPERTY(QString Location MEMBER m_location)
    Q_PROPERTY(QString ProductCode MEMBER m_productCode)
    Q_PROPERTY(QString ProductName MEMBER m_productName)
    Q_PROPERTY(QString ReportPeriod MEMBER m_reportPeriod)
    Q_PROPERTY(QString StockOnHand MEMBER m_stockOnHand)
    Q_PROPERTY(QString Packing MEMBER m_packing)
    Q_PROPERTY(QString AverageCost MEMBER m_averageCost)
    Q_PROPERTY(QString ListCost MEMBER m_listCost)
    Q_PROPERTY(QString DateRange MEMBER m_dateRange)
public:
    explicit frmStockCardSummary(QWidget *parent = nullptr);

    QLabel *lblTitle;
    // Indexed as the rows' boxes: 0 transfer out, 1 transfer in, 2 received, 3 returned,
    // 4 in-patient charge, 5 out-patient charge, 6 out-patient cash, 7 adjustments.
    std::array<QLineEdit *, 8> txtQuantity;
    std::array<QLineEdit *, 8> txtCost;
    // 0 to 2 the three sales, 3 their total.
    std::array<QLineEdit *, 4> txtSales;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;

    // Fills the boxes from the procedure. An error shows its text in a plain box; the boxes
    // filled before it keep their values.
    void Form_Activate();
    // Prints "StockCardSummary.rpt" with the 28 values at once, unloads the window and shows
    // the report in a viewer.
    void cmdPrint_Click();
    void cmdClose_Click();

    // The 28 values of the print, in the report's order (values 9 to 28 as the boxes show them).
    QVariantList printValues() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_itemId;
    QString m_locationId;
    QString m_startDate;
    QString m_endDate;
    QString m_location;
    QString m_productCode;
    QString m_productName;
    QString m_reportPeriod;
    QString m_stockOnHand;
    QString m_packing;
    QString m_averageCost;
    QString m_listCost;
    QString m_dateRange;
    bool m_filled = false;
};
