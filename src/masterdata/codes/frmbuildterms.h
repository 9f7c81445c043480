#pragma once

#include "masterdata/codes/codetablewindow.h"

// The payment terms of suppliers and purchase orders: a name, a number of days and a status.
class frmBuildTerms : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildTerms(QWidget *parent = nullptr);

    QLabel *lblNoDays;
    // Whole days, at most three digits.
    QLineEdit *txtNoDays;

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    // The name trimmed and the days as a number.
    QString writeEntry(const CodeEntry &entry) override;
    void clearEntry() override;
    // A blank name ("Invalid Description..."), then days that are not a number ("Invalid
    // Number of Days...").
    bool checkEntry() override;
    void printList() override;
};

// The group types of the item master.
class frmGroupType : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmGroupType(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};
