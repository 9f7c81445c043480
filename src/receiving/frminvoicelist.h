#pragma once

#include "platform/db/recordset.h"

#include <QDialog>

class FlexGrid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Invoice Information": picks one of a supplier's posted receipts ("PU") or returns ("RS"), or
// one line of it. It lists the documents (each headed by its supplier invoice number), shows the
// lines of the document under the cursor, and hands the choice back through its members.
//
// One window object for the whole run (frmInvoiceList::shared()); it writes nothing, not even
// into other windows: a caller that keeps the chosen record number (the receiving entry
// window's txtInvoiceRecNum) copies RecordNumber itself.
//
// A caller's use:
//     frmInvoiceList &picker = frmInvoiceList::startUse(); // every input at its default
//     picker.SupplierID = ...;                             // the inputs of its case (table below)
//     if (picker.ShowDialog()) ... read the results ...
// Two modes, fixed at the opening: invoice mode when InvoiceNum is empty (the user picks a
// document; the results are the document's), item mode when InvoiceNum is given (only that
// number is listed, the list is locked, and the user picks a line; the line's results too).
// ShowDialog is true when something was chosen; then InvoiceNum is not empty, and in item mode
// ItemID neither.
//
// Every opening starts from its caller's inputs: the results are cleared when it opens, and
// every input (strCorrection and the date-range mode included) goes back to its default when it
// closes, so nothing one caller set reaches the next. InvoiceNum, RecordNumber and RRNumber are
// inputs and results at once: startUse() clears them with the inputs, while the results of the
// last use stay readable until the next opening. Close, Escape and the close box hand back
// nothing: InvoiceNum and ItemID empty, RecordNumber and netCost 0.
//
// The callers' cases (inputs not named keep their defaults):
// | case                                  | inputs                                | results read |
// | print window, document to print       | EnableSearch, InvoiceNum (its box),   | InvoiceNum,  |
// |                                       | SupplierID, SummaryCode; by period    | RecordNumber |
// |                                       | also PrintWithTransDate, StartDate,   |              |
// |                                       | EndDate ("yyyy/MM/dd")                |              |
// | receiving, report to correct          | frmPurchase, EnableSearch, InvoiceNum | InvoiceNum,  |
// |                                       | (may be empty), SupplierID,           | RecordNumber,|
// |                                       | LocationID, SummaryCode "PU",         | PONumber     |
// |                                       | RRNumber, strCorrection "CE"          |              |
// | receiving, line of the invoice        | frmPurchase, SupplierID, LocationID,  | ItemID,      |
// |                                       | InvoiceNum, SummaryCode "PU",         | RRNumber,    |
// |                                       | RRNumber (trimmed); RecordNumber to   | LotNumber,   |
// |                                       | keep to one report of the invoice     | Expiration-  |
// |                                       |                                       | Date, Packing|
// | return, return to correct             | SupplierID, LocationID, SummaryCode   | InvoiceNum,  |
// |                                       | "RS", EnableSearch, isReturn          | PONumber,    |
// |                                       |                                       | RIVNumber,   |
// |                                       |                                       | Docnum       |
// | return, receipt to return from        | SupplierID, LocationID, SummaryCode   | InvoiceNum,  |
// |                                       | "PU", isReturn, EnableSearch          | PONumber,    |
// |                                       |                                       | RIVNumber,   |
// |                                       |                                       | RecordNumber |
// | return, line of the document          | InvoiceNum, SupplierID, LocationID,   | ItemID,      |
// |                                       | SummaryCode, RecordNumber             | netCost, Lot-|
// |                                       |                                       | Number, Expi-|
// |                                       |                                       | rationDate,  |
// |                                       |                                       | Quantity or  |
// |                                       |                                       | ReceivedQTY, |
// |                                       |                                       | Discount,    |
// |                                       |                                       | FixedDiscount|
// |                                       |                                       | VAT, Vat-    |
// |                                       |                                       | Inclusive    |
// | return, item code typed               | none; not shown (shared())            | netCost      |
//
// The document list has the columns of invoiceListBasedOnSupplier (invoicelist.h), the line
// list those of invoiceListDetails. A document processed with a payables voucher (column 6)
// cannot be chosen; with strCorrection "CE" the user is told why.
class frmInvoiceList : public QDialog
{
    Q_OBJECT
    // In.
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString SummaryCode MEMBER SummaryCode)
    Q_PROPERTY(bool EnableSearch MEMBER EnableSearch)
    Q_PROPERTY(bool isReturn MEMBER isReturn)
    Q_PROPERTY(bool frmPurchase MEMBER frmPurchase)
    Q_PROPERTY(QString strCorrection MEMBER strCorrection)
    Q_PROPERTY(bool PrintWithTransDate MEMBER PrintWithTransDate)
    Q_PROPERTY(QString StartDate MEMBER StartDate)
    Q_PROPERTY(QString EndDate MEMBER EndDate)
    // In and out.
    Q_PROPERTY(QString InvoiceNum MEMBER InvoiceNum)
    Q_PROPERTY(double RecordNumber MEMBER RecordNumber)
    Q_PROPERTY(QString RRNumber MEMBER RRNumber)
    // Out.
    Q_PROPERTY(QString PONumber MEMBER PONumber)
    Q_PROPERTY(QString RIVNumber MEMBER RIVNumber)
    Q_PROPERTY(QString Docnum MEMBER Docnum)
    Q_PROPERTY(QString ItemID MEMBER ItemID)
    Q_PROPERTY(QString LotNumber MEMBER LotNumber)
    Q_PROPERTY(QString ExpirationDate MEMBER ExpirationDate)
    Q_PROPERTY(double Quantity MEMBER Quantity)
    Q_PROPERTY(double netCost MEMBER netCost)
    Q_PROPERTY(int Packing MEMBER Packing)
    Q_PROPERTY(double ReceivedQTY MEMBER ReceivedQTY)
    Q_PROPERTY(QString VatInclusive MEMBER VatInclusive)
    Q_PROPERTY(double VAT MEMBER VAT)
    Q_PROPERTY(double Discount MEMBER Discount)
    Q_PROPERTY(double FixedDiscount MEMBER FixedDiscount)
public:
    explicit frmInvoiceList(QWidget *parent = nullptr);

    // The run's one picker, as the last use left it.
    static frmInvoiceList &shared();
    // The run's one picker with every input (InvoiceNum, RecordNumber and RRNumber included) at
    // its default, ready for a caller to set the inputs of its case.
    static frmInvoiceList &startUse();
    // Shows the picker modally (through the modal runner); true when a document or line was
    // chosen.
    bool ShowDialog();

    // Inputs: the supplier, location (empty: every location) and summary code ("PU"/"RS") of
    // all three lists; the search box usable; the plain list's return rule; the caller is the
    // receiving entry window (RRNumber then survives the close); "CE" for a correction entry;
    // the date-range list (used only while PrintWithTransDate) and its dates.
    QString SupplierID;
    QString LocationID;
    QString SummaryCode;
    bool EnableSearch = false;
    bool isReturn = false;
    bool frmPurchase = false;
    QString strCorrection;
    bool PrintWithTransDate = false;
    QString StartDate;
    QString EndDate;
    // In: the invoice number (item mode when given), the document to keep to (0: every one),
    // the RR number to keep the lines to (shown beside "RR #:"). Out: the chosen document's
    // invoice number and record number, and the chosen line's RR number (receipts).
    QString InvoiceNum;
    double RecordNumber = 0;
    QString RRNumber;
    // Out: the chosen document's order and requisition numbers and voucher (always empty, as a
    // document with a voucher cannot be chosen); the chosen line's item code (as stored,
    // leading zeros kept), lot, expiry (the cell's text, empty when none), quantity, cost per
    // unit (the net total over the quantity, a quantity of 0 counting 1), packing (rounded half
    // to even), column 7 as a number (a return's received quantity), discounts, and with switch
    // 114 or 115 on its VAT mark and VAT.
    QString PONumber;
    QString RIVNumber;
    QString Docnum;
    QString ItemID;
    QString LotNumber;
    QString ExpirationDate;
    double Quantity = 0;
    double netCost = 0;
    int Packing = 0;
    double ReceivedQTY = 0;
    QString VatInclusive;
    double VAT = 0;
    double Discount = 0;
    double FixedDiscount = 0;

    QGroupBox *fraSearch;
    QLineEdit *txtSearchInvoice;
    QLabel *lblRR;
    QLineEdit *txtRRNum;
    QGroupBox *fraInvoice;
    FlexGrid *flexMSHInvoice;
    QGroupBox *fraDetails;
    FlexGrid *flexInvDetails;
    QFrame *frameCorrected;
    QLabel *lblProcessing;
    QPushButton *cmdSelect;
    QPushButton *cmdCancel;

    void Form_Load();
    void LoadInvoiceList(const QString &invoiceNum);
    void LoadInvoiceListWithTransDate();
    void LoadInvoiceDetails(const QString &invoiceNum, double recordNumber);
    void ClearInvoiceList();
    void ClearInvoiceDetails();
    // Enter in the search box: the plain list of the typed number.
    void txtSearchInvoice_KeyDown();
    void cmdSelect_Click();
    // Close: nothing is handed back.
    void cmdCancel_Click();
    // Escape and the close box close as Close does.
    void reject() override;
    // Every close: the inputs go back to their defaults.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool itemMode() const { return !InvoiceNum.isEmpty(); }
    void clearResults();
    void clearInputs();
    void showDocuments(const Recordset &rs, bool byDate);
    void loadCurrentDetails();
    void flexMSHInvoice_EnterCell();
    void flexMSHInvoice_GotFocus();
    void dblClick(bool onLines);
    // The line list's rows as read, for the figures the grid shows rounded.
    Recordset m_lines;
    bool m_filling = false;
};
