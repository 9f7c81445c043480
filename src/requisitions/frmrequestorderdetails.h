#pragma once

#include <QDialog>

class FlexGrid;
class QLineEdit;
class QPushButton;

// The lines of one request order: while it is not posted the quantities may be changed, each
// line's amount and the grand total following, and saved together.
class frmRequestOrderDetails : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString DocumentNumber MEMBER DocumentNumber)
    Q_PROPERTY(bool isPosted MEMBER isPosted)
public:
    explicit frmRequestOrderDetails(QWidget *parent = nullptr);

    QString DocumentNumber;
    // The request order's version as loaded; the save is refused once it has moved on.
    qint64 m_loadedVersion = 0;
    bool isPosted = false;

    QLineEdit *txtRONum;
    QLineEdit *txtSearch;
    FlexGrid *grdDetails;
    QLineEdit *txtEntry;
    QLineEdit *txtGrandTotal;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    // Throws on a database failure.
    void Form_Load();
    void LoadRequestOrderLines();
    void ComputeGrandTotal();
    void grdDetails_Click();
    // Enter in the entry box: takes the quantity and moves to the next line.
    void txtEntry_Enter();
    void txtSearch_Enter();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_loaded = false;
};
