#pragma once

#include "masterdata/codes/codetablewindow.h"

#include <array>

// The item classifications: besides the code, name and status, whether the class holds drugs
// and whether its items are stock (drugs, supplies) or non-stock (property, equipment). A new
// classification is refused when another row, active or not, has its name.
class frmBuildClassification : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildClassification(QWidget *parent = nullptr);

    QGroupBox *fraType;
    // 0 "Drug", 1 "Non-Drug".
    std::array<QRadioButton *, 2> optType;
    QGroupBox *fraStockType;
    // 0 stock, 1 non-stock.
    std::array<QRadioButton *, 2> optStockType;

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    // The class type keeps the choice shown last; a new class starts active and stock.
    void clearEntry() override;
    // A new row whose name exists, then a blank name, each said in the information box.
    bool checkEntry() override;
    void printList() override;
    void failed(Operation operation, const QString &text) override;
};

// The item sub-classes. A new sub-class is refused when another row has its name.
class frmBuildSubClass : public CodeTableWindow
{
    Q_OBJECT
public:
    explicit frmBuildSubClass(QWidget *parent = nullptr);

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    bool checkEntry() override;
    void printList() override;
};
