#pragma once

#include <QDialog>
#include <QString>

#include <array>

class DateBox;
class GridEntry;
class QChart;
class QChartView;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The figures of an order line from its item's consumption, pure. A packing of 0 counts as 1
// everywhere, so the packs and the pieces always agree.
struct OrderFigures {
    // Whole packs to order (Order/Pack).
    double packs = 0;
    // Pieces needed (Actual Order).
    double pieces = 0;
    // The packs in pieces (For Order).
    double forOrderPieces = 0;
    // List cost times packs.
    double totalCost = 0;
};
OrderFigures computeOrderFigures(double averageConsumption, double minimumStock, double months,
                                 double onHand, int packing, bool useMinimumStock, double listCost);

// The order-line dialog "Consumption Graph and For Order Computation": one order line's item at
// the order's location, its monthly consumption charted over a period, the quantity to order
// from the average consumption or a minimum stock, and the order's free goods. The caller sets
// the in members, shows it modally and reads Free, then HaveEntry and, when that is true, the
// figures. Confirming rewrites the order's free goods, only for a saved order that is still
// open; for an order not saved yet (record number 0) or one the caller marks NoUpdate they are
// shown and left alone. The rewrite is refused when another workstation changed the order since
// the dialog read its free goods, or, when the caller gives LoadedVersion, since the caller
// loaded the order; SavedVersion then hands back the version the rewrite moved it to.
class frmGraphCons : public QDialog
{
    Q_OBJECT
public:
    explicit frmGraphCons(QWidget *parent = nullptr);

    // In.
    QString ItemCode;
    QString LocationID;
    QString Location;
    double PORecordNumber = 0;
    QString PONumber;
    // The order is no longer unprocessed: its free goods are shown and not changed.
    bool NoUpdate = false;
    // The order's version as the caller loaded it; -1: the version the dialog reads at opening.
    qint64 LoadedVersion = -1;
    // In and out: the period as "mm/dd/yyyy" (empty in: the last six months).
    QString StartDate;
    QString EndDate;
    double MinStock = 0;
    bool MinStockOrAvg = false;
    qint16 Free = 0;
    // Out.
    double ForOrder = 0;
    double AvgCons = 0;
    double DownTime = 0;
    bool HaveEntry = false;
    // The order's version after the confirmed rewrite of its free goods; -1 when nothing was
    // written (reset at each opening).
    qint64 SavedVersion = -1;
    qint16 intMonthsConsumption = 0;

    QGroupBox *fraItem;
    QLabel *lblProdCode;
    QLabel *lblProdName;
    QLabel *lblQuantity;
    QLabel *lblForOrder;
    QLabel *lblWithdraw;
    QLabel *lblPacking;
    QLineEdit *txtMonths;
    QLineEdit *txtMinStock;
    QRadioButton *optMinStock;
    QLabel *lblAveCons;
    QRadioButton *optAveCons;
    QLabel *lblOnHand;
    QLabel *lblAveCost;
    QLabel *lblTotalCost;
    DateBox *dpStart;
    DateBox *dpEnd;
    QComboBox *cboGraph;
    QChartView *MSChart1;
    QLabel *lblTotalCons;
    QLabel *lblMonths;
    QGroupBox *fraFree;
    GridEntry *geFree;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QLineEdit *txtFree;
    QToolButton *udFreeUp;
    QToolButton *udFreeDown;
    QPushButton *cmdOK;
    QPushButton *cmdClose;

    void Form_Load();
    void LoadItemFigures();
    void LoadConsumptionGraph();
    void ComputeOrderFigures();
    void txtMinStock_Change();
    void cboGraph_Click();
    // Confirms: hands the figures back and rewrites the free goods; false (the dialog stays
    // open) when the rewrite was refused.
    bool cmdOK_Click();

    // Free goods.
    void InitializeFreeGoods();
    void LoadFreeGoods();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void geFree_CmdButtonClick();
    void geFree_DownClick();
    void udFree_UpClick();
    void udFree_DownClick();
    void ClearFreeGoodsLine(int row);
    bool IsFreeItemListed(const QString &code, int col) const;

    // The chart's footnote, title and data as last drawn.
    QString chartFootnote() const;
    QString chartTitle() const;
    QList<double> chartValues() const;
    QStringList chartLabels() const;
    bool chartIsLine() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setChartType();
    // Shows the average monthly consumption and keeps it as the label shows it.
    void showAverageConsumption(double average);
    QChart *m_chart = nullptr;
    QList<double> m_values;
    QStringList m_labels;
    QString m_footnote;
    QString m_title;
    // The figures the labels show, as values.
    double m_listCost = 0;
    double m_onHand = 0;
    double m_packing = 0;
    double m_aveCons = 0;
    OrderFigures m_figures;
    // The order's version when its free goods were read.
    qint64 m_loadedVersion = -1;
};
