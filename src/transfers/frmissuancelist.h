#pragma once

#include <QDialog>

class FlexGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Invoice Information": picks an issued (posted) transfer, or one line of a given one. The
// caller sets LocationID (or TargetLocationID) and Docnum, shows it modally and reads the choice
// afterwards; Close hands back no document and no item. One instance for the run: members keep
// their values from one showing to the next.
class frmIssuanceList : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString isRetail MEMBER isRetail)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString Docnum MEMBER Docnum)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(double netCost MEMBER netCost)
    Q_PROPERTY(double Quantity MEMBER Quantity)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString TargetLocationID MEMBER TargetLocationID)
public:
    explicit frmIssuanceList(QWidget *parent = nullptr);

    QString isRetail;
    QString LocationID;
    QString Docnum;
    QString ItemID;
    // The chosen line's unit cost, four decimals.
    double netCost = 0;
    double Quantity = 0;
    double RecordNumber = 0;
    QString TargetLocationID;

    QGroupBox *fraInvoice;
    QLineEdit *txtSearch;
    FlexGrid *flexMSHInvoice;
    QGroupBox *fraInvoiceDetails;
    FlexGrid *flexInvDetails;
    QGroupBox *frameCorrected;
    QLabel *lblProcessing;
    QPushButton *cmdSelect;
    QPushButton *cmdCancel;

    void Form_Load();
    void LoadInvoiceList(const QString &location, const QString &docnum, const QString &target);
    // The lines of the summary's current document (by its record number).
    void LoadInvoiceDetails(const QString &location, const QString &docnum, const QString &target);
    void ClearInvoiceList();
    void ClearInvoiceDetails();
    void cmdSelect_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QString currentDocument() const;
};
