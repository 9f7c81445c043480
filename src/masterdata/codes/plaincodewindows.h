#pragma once

#include "masterdata/codes/codetablewindow.h"

// The plain code-table maintenance windows: a code, a name and a status, loaded and saved
// through the table's record class.

// Item categories. A failing list is shown through the shared error box.
class frmBuildCategory : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildCategory(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
    void failed(Operation operation, const QString &text) override;
};

class frmBuildBusinessType : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildBusinessType(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};

class frmBuildLocationType : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildLocationType(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};

// Kinds of prescription.
class frmBuildPrescription : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildPrescription(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};

// Units of measure; the print-out lists the rows of the status the list shows.
class frmBuildUnitOfMeasure : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildUnitOfMeasure(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};

// Pharmacy discount card types. Print stays available on both pages, and the search box keeps
// the letter case typed.
class frmCardType : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmCardType(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};
