#pragma once

#include <QStringList>
#include <QWidget>

class DataCombo;
class DateBox;
class FlexGrid;
class QPushButton;
class QLineEdit;

// The colour (0xBBGGRR) of a requisition row of the query by its cells, or -1 for none: pink
// when cancelled, light red when delivered in full, cyan when delivered in part, light green
// when on an order. `cancelledCol` is -1 when the result has no Cancelled column.
qint64 prRowColour(const QStringList &cells, int cancelledCol, bool qzkwj);

// "PR Query": the requisition lines of a location and period beside the orders made from them,
// coloured by how far each has got, and their print.
class frmPRQuery : public QWidget
{
    Q_OBJECT
public:
    explicit frmPRQuery(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    DateBox *dpStart;
    DateBox *dpEnd;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *grdDetails;
    QPushButton *cmdPrint;
    QPushButton *cmdClose;

    void Form_Load();
    void cboLocation_Change();
    void cmdSearch_Click();
    void cmdPrint_Click();
    void HighlightCurrentRow(qint64 colour);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_loaded = false;
};
