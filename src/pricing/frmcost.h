#pragma once

#include <QDialog>

class FlexGrid;
class QPushButton;

// The costs at which an item was bought before; Select hands the chosen one back in ListCost
// (0 when the dialog closed without a choice).
class frmCost : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(double ListCost MEMBER ListCost)
public:
    explicit frmCost(QWidget *parent = nullptr);

    QString ItemID;
    QString Description;
    double ListCost = 0;

    FlexGrid *flexMSH;
    QPushButton *cmdSelect;
    QPushButton *cmdClose;

    void Form_Load();
    void cmdSelect_Click();
    void cmdClose_Click();

    // The cost a cell's text stands for: its number, digit grouping included ("1,250.00" is
    // 1250); 0 when it holds none.
    static double costOf(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
