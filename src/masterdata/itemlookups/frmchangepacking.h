#pragma once

#include "masterdata/itemlookups/packingchange.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Changes the packing of a purchase order line: the caller sets Packing, Quantity and UnitCost
// (the line's values, shown in the workstation's form), shows the dialog modally, and when
// isCanceled is false reads the new packing, the quantity in the new packs and the cost of a new
// pack, as values. Only the new
// packing can be typed; a packing that is not above zero (or that would make more packs than a
// quantity holds) keeps the focus in its box, and neither button can be pressed until it is
// mended. Enter and Escape press no button.
class frmChangePacking : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(double Packing MEMBER Packing)
    Q_PROPERTY(double Quantity MEMBER Quantity)
    Q_PROPERTY(double UnitCost MEMBER UnitCost)
    Q_PROPERTY(bool isCanceled MEMBER isCanceled)
public:
    explicit frmChangePacking(QWidget *parent = nullptr);

    double Packing = 0;
    double Quantity = 0;
    double UnitCost = 0;
    bool isCanceled = false;

    QLabel *lblHeader;
    QLineEdit *txtOldPacking;
    QLineEdit *txtOldQuantity;
    QLineEdit *txtOldUnitCost;
    QLineEdit *txtPacking;
    QLineEdit *txtQuantity;
    QLineEdit *txtUnitCost;
    QPushButton *cmdApply;
    QPushButton *cmdCancel;

    // Checks the new packing and, when it is accepted, recomputes the new quantity and unit
    // cost from the old values and moves the focus to Apply. False when it is refused.
    bool txtPacking_Validate();
    void cmdApply_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The line in the packs the new packing box holds; none when the line cannot take it.
    std::optional<PackingChange> change() const;
    // The new packing box holds a packing that the line can take.
    bool packingAccepted() const;
    // Fills the new quantity and unit cost from the old values; false when the packing is
    // refused.
    bool recompute();
};
