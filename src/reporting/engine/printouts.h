#pragma once

#include <QString>
#include <functional>

class ClientProfile;
class Connection;

// Print-outs of the documents of other subsystems: purchase orders, requisitions, receiving
// report lists, procurement plans and issue documents.

// What a purchase order's print-out depends on besides the order's number.
struct POLayoutChoice {
    bool shortForm = false;
    // The order's own VAT flag; hospitals without order flags never print a VAT layout.
    bool orderIsVat = false;
    bool government = false;
    bool switch237 = false;
    // The order's level: 1 PO, 2 job order, 3 APR, 4 consignment, 0 none.
    int level = 0;
};

struct POLayout {
    QString file;   // report file name, without folder
    bool freeGoods; // whether the free-goods subreport is filled
};

// The report file and whether free goods print under the lines. `letterHead` is asked only
// where the hospital prints its full form on letter-head paper; true means the paper has one.
POLayout choosePOLayout(const ClientProfile &client, const POLayoutChoice &choice,
                        const std::function<bool()> &letterHead);

// The PDF file name (without folder or extension) of an order's print-out.
QString poPdfName(const ClientProfile &client, const QString &supplierName,
                  const QString &orderNumber);

// An order's VAT and printed flags; both false when no header row has that record number.
struct POPrintFlags {
    bool vat = false;
    bool printed = false;
};
POPrintFlags readPOPrintFlags(Connection &conn, double recordNumber);
// Records that the order's print-out was produced.
void markPOPrinted(Connection &conn, double recordNumber);

// Prints one purchase order: picks its layout, marks a reprint "REPRINTED", fills the free
// goods, then saves a PDF (switch 62, when the user wants one) or shows the viewer. The order
// counts as printed only once its print-out was produced.
void PrintPOForm(double recordNumber, bool shortForm, const QString &supplierName,
                 const QString &orderNumber, bool modal);

// The purchase requisition, short or full.
void PrintRIV(bool shortForm, double recordNumber);
// The receiving reports (or the stock purchase report) of a period, location and supplier;
// "%" stands for all. `caller` is closed once the report opened.
void RRReport(class QWidget *caller, const QString &startDate, const QString &endDate,
              const QString &location, const QString &supplier, bool stockPurchase);
// The yearly procurement plan: layout 1 monthly, any other quarterly.
void PrintPPMP(double recordNumber, qint32 layout);
// Opens a transfer's issue document (MRIS) into the current report for the caller to show.
void OpenMrisReport(double recordNumber, const QString &location, const QString &documentNumber);
