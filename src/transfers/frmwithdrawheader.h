#pragma once

#include <QWidget>

class FlexGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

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
    QPushButton *cmdZevororozReturn;
    QPushButton *cmdZevororozRequest;
    // Check for pending requests and returns every 10 seconds; blink their buttons.
    QTimer *tmrZevororozRequestCheck;
    QTimer *tmrZevororozRequest;
    QTimer *tmrZevororozReturnCheck;
    QTimer *tmrZevororozReturn;

    bool IsPostMode = true;

    void Form_Load();
    void LoadHeader();
    void cmdOptions_Click(int index);
    Q_INVOKABLE void fresh(int index);
    void chkItemPost_Click();
    void tmrZevororozRequestCheck_Timer();
    void tmrZevororozReturnCheck_Timer();
    void cmdZevororozRequest_Click();
    void cmdZevororozReturn_Click();
    // The alert buttons' back colours, as colour numbers (blue, green, red).
    qint64 requestButtonColor() const { return m_requestColor; }
    qint64 returnButtonColor() const { return m_returnColor; }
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
    bool m_followsArea = false;
    // The current row's column, trimmed; empty when the list holds no row.
    QString current(int column) const;
    void openEntry(double recordNumber, const QString &requestNumber = QString());
    void fillMainWindow();
    void setButtonColor(QPushButton *button, qint64 &stored, qint64 color);
    void pickRequest(bool returns);
    qint64 m_requestColor = 0xFFC0C0;
    qint64 m_returnColor = 0xFFC0FF;
    void Delete(const QString &documentNumber, double recordNumber, const QString &request);
};
