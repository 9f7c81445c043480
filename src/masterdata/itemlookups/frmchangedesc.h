#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Rewrites the free-text description of a requisition or purchase order line: the caller sets
// Description, shows the dialog modally, and when isOK is true reads the edited text back.
// "Add template" puts the product-detail headings in at the caret.
class frmChangeDesc : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(bool isOK MEMBER isOK)
public:
    explicit frmChangeDesc(QWidget *parent = nullptr);

    QString Description;
    bool isOK = false;

    QLabel *lblHeader;
    QPlainTextEdit *txtDescription;
    QPushButton *cmdTemplate;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // The headings "Add template" inserts, one a line (carriage return and line feed between
    // them, none after the last).
    static QString productTemplate();

    void cmdTemplate_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
};
