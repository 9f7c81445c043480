#pragma once

#include "masterdata/codes/codetablewindow.h"

class frmBuildKit;

// "KIT ITEMS": finds the package items whose name holds the searched text; a double-click hands
// the item's code and name to the kit type window and closes the dialog.
class frmLoadKit : public QDialog
{
    Q_OBJECT
public:
    explicit frmLoadKit(frmBuildKit *owner);

    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *grdListing;

    void cmdSearch_Click();
    void grdListing_DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmBuildKit *m_owner;
};

// "Build File (Package)": the kit types. A new kit type is created for a package item found
// through the search button beside the name (or Enter in the name box while the code shows
// "New"); the item then carries the new code. Saving an existing kit type changes its name and
// status only, and is refused when another workstation saved it since it was opened.
class frmBuildKit : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildKit(QWidget *parent = nullptr);

    QPushButton *cmdSearch;
    // Hidden: the package item's code.
    QLineEdit *txtItemCode;
    frmLoadKit *loadKit() const { return m_loadKit; }

    void cmdSearch_Click();

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void clearEntry() override;
    bool checkEntry() override;
    void printList() override;
    void formatGrid() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    frmLoadKit *m_loadKit;
};
