#pragma once

#include "masterdata/codes/codetablewindow.h"

// The divisions that stock locations belong to. The name is saved without the blanks around
// it; codes are listed in the order of their text.
class frmBuildDivision : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildDivision(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void printList() override;
};
