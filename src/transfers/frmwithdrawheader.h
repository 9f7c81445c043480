#pragma once

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Stock Transfer": the open transfers issued from the user's locations, with the commands that
// create, edit, print, post (or verify) and delete them.
class frmWithdrawHeader : public QWidget
{
    Q_OBJECT
public:
    explicit frmWithdrawHeader(QWidget *parent = nullptr);

    // "&NEW", "&EDIT", "&PRINT", "&POST", "&DELETE", "&REFRESH", "E&XIT".
    QPushButton *cmdOptions[7];
    FlexGrid *grdHeader;
    QCheckBox *chkItemPost;
    // "Date", "Document Number", "Requesting Unit", "Source Location".
    QRadioButton *optSorting[4];
    QLabel *lblSearch;
    QLineEdit *txtWDSearch;

    bool IsPostMode = true;

    void Form_Load();
    void LoadHeader();
    void cmdOptions_Click(int index);
    Q_INVOKABLE void fresh(int index);
    void chkItemPost_Click();
    // Prepares and shows the issue document of a transfer.
    void PrintReport(double recordNumber, const QString &targetLocation,
                     const QString &documentNumber);
    // Posts (or in verify mode verifies) the listed transfer.
    void Post(const QString &documentNumber, double recordNumber, const QString &requestNumber);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_loaded = false;
    // The current row's column, trimmed; empty when the list holds no row.
    QString current(int column) const;
    void openEntry(double recordNumber);
    void Delete(const QString &documentNumber, double recordNumber, const QString &request);
};
