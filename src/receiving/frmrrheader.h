#pragma once

#include "platform/db/recordset.h"

#include <QIcon>
#include <QWidget>

class FlexGrid;
class QCheckBox;
class QPushButton;
struct ReceivingPostSettings;

// "Purchase Recording" and "Return to Supplier": the open receiving reports (or returns) of the
// user's locations, with the commands that create, edit, print, post and delete them.
class frmRRHeader : public QWidget
{
    Q_OBJECT
public:
    explicit frmRRHeader(QWidget *parent = nullptr);

    // The list reads this many reports at a time, newest first; the next ones as the user
    // scrolls to the end of those read.
    static constexpr int kPageRows = 500;

    // "&NEW", "&EDIT", "&PRINT", "&POST", "&DELETE", "&REFRESH", "E&XIT".
    QPushButton *cmdOptions[7];
    FlexGrid *grdRRList;
    QCheckBox *chkIncludePostedRR;
    QCheckBox *chkShort;

    // "PU" receipts, anything else returns; kept for the window's life.
    QString SummaryCode = QStringLiteral("PU");

    // Stores the kind, takes the icon and shows the window among the main window's children.
    Q_INVOKABLE void ShowForm(const QString &paramSummaryCode, const QIcon &paramIcon);
    void Form_Load();
    void LoadHeader();
    QString GetRRStatus(double recordNumber);
    void cmdOptions_Click(int index);
    // Posting of the selected report and the work after it.
    void PostRR(double recordNumber, const QString &documentNumber, const QString &supplierId);
    // Shows the report's print-out (the short form while chkShort is ticked).
    void PrintReport(const QString &summaryCode, double recordNumber, const QString &documentNumber,
                     const QString &supplierId);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
    // The lowest record number listed, and whether reports below it are still to be read.
    qint64 m_lastListed = 0;
    bool m_moreRows = false;
    Recordset readPage();
    void readNextPage();
    void showPage(const Recordset &rows, int firstRow);
    bool receipts() const;
    QString current(int column) const;
    bool PostTransfers(double recordNumber);
    // Offers the posted report's open conversions (items into pieces, kits into their items)
    // and runs those the user accepts, each in its own transaction. One another workstation
    // holds up, or that its rules refuse, is reported as not done and stays open for the next
    // POST of the report.
    void ConvertPending(qint64 record);
    ReceivingPostSettings postSettings(const QString &validateBy) const;
    void openEntry(double recordNumber);
    // The receiving entry window for a new report (0, modal) or a saved one (modeless).
    void openReceipt(double recordNumber);
};
