#pragma once

#include "masterdata/codes/codetablewindow.h"

// The procurement methods, sources of funding and sections: one modal window for three small
// tables, chosen by BuildFileType ("Procurement Methods", "Source of Fundings" or "Sections")
// before it opens. The search finds the text anywhere in the names and stays in force while
// the search box holds it; rows are listed by code. New shows the next code at once; the row
// takes the next free code when it is saved.
class frmBuildFile : public CodeTableWindow
{
    Q_OBJECT
    Q_PROPERTY(QString BuildFileType MEMBER BuildFileType)
public:
    explicit frmBuildFile(QWidget *parent = nullptr);

    QString BuildFileType;

    // The next code of the chosen table, as text. Throws DbError.
    QString GenerateNewCode();

protected:
    Recordset listRows(const CodeListFilter &filter) override;
    std::optional<CodeEntry> readEntry(const QString &code) override;
    QString writeEntry(const CodeEntry &entry) override;
    void clearEntry() override;
    // A blank name: "Description is required.".
    bool checkEntry() override;
    void printList() override;
    void notFound() override;
    void failed(Operation operation, const QString &text) override;
    void showEvent(QShowEvent *event) override;

private:
    const CodeTable &table() const;
};
