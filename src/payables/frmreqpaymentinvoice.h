#pragma once

#include <QDialog>

class FlexGrid;
class QGroupBox;
class QPushButton;
class frmReqPaymentDetails;

// The invoice picker of a request for payment: the supplier's received invoices that no other
// request holds; Select (or a double click) writes the chosen one into the request's next line.
// The entry window sets getSupplierID and itself as `entry` before showing it.
class frmReqPaymentInvoice : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString getSupplierID READ getSupplierID WRITE setgetSupplierID)
public:
    explicit frmReqPaymentInvoice(QWidget *parent = nullptr);

    QString getSupplierID() const { return m_supplierId; }
    void setgetSupplierID(const QString &id) { m_supplierId = id; }
    frmReqPaymentDetails *entry = nullptr;

    QGroupBox *fraInvoice;
    FlexGrid *flexMSHInvoice;
    QPushButton *cmdSelect;
    QPushButton *cmdCancel;

    // Throws on a database failure.
    void Form_Load();
    void ClearInvoiceGrid();
    void LoadSupplierInvoices(const QString &supplierId);
    void cmdSelect_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setWidths();

    QString m_supplierId;
    bool m_loaded = false;
};
