#pragma once

#include "masterdata/codes/codetablewindow.h"

// The second generation of the maintenance window, in its plainest form: code, name and status
// of a short list, the edit page filled from the list row, a failure reported in the
// "Application Error" box naming the window's procedure. Shown modally; every statement runs
// on the login's connection. The cabinets and the cabinet lines (where an item is stored at a
// location) are its two members.
class CabinetWindow : public CodeTableWindow
{
    Q_OBJECT
protected:
    CabinetWindow(const CodeTable &table, const QString &name, const QString &caption,
                  const QString &nameHeading, const QString &report, QWidget *parent);

    Recordset listRows(const CodeListFilter &filter) override;
    // The row as the list shows it.
    std::optional<CodeEntry> readEntry(const QString &code) override;
    // The name trimmed; a new row takes the next code.
    QString writeEntry(const CodeEntry &entry) override;
    // A name of blanks only: "Unable to proceed without description..!".
    bool checkEntry() override;
    // The window's table from the program's report folder, in a modal viewer.
    void printList() override;
    void failed(Operation operation, const QString &text) override;
    void formatGrid() override;

private:
    const CodeTable &m_table;
    QString m_nameHeading;
    QString m_report;
};

class frmBuildCabinet : public CabinetWindow
{
    Q_OBJECT
public:
    explicit frmBuildCabinet(QWidget *parent = nullptr);
};

class frmBuildCabinetLine : public CabinetWindow
{
    Q_OBJECT
public:
    explicit frmBuildCabinetLine(QWidget *parent = nullptr);
};
