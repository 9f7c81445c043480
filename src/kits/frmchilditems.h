#pragma once

#include <QDialog>

class FlexGrid;
class QLineEdit;
class QPushButton;

// "Child Items": the further child items of a mother item at one location, beside its main
// child. The list is edited in the grid and written whole by Save, which is refused when another
// workstation saved the list since it was loaded.
class frmChildItems : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString MotherItemID MEMBER MotherItemID)
    Q_PROPERTY(QString LocationName MEMBER LocationName)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString ChildItemID MEMBER ChildItemID)
    Q_PROPERTY(QString ChildItemDesc MEMBER ChildItemDesc)
public:
    explicit frmChildItems(QWidget *parent = nullptr);

    QString MotherItemID;
    QString LocationName;
    QString LocationID;
    QString ChildItemID;
    QString ChildItemDesc;

    QLineEdit *txtItemID;
    QLineEdit *txtItemDesc;
    QLineEdit *txtMainChildID;
    QLineEdit *txtMainChildDesc;
    FlexGrid *fgGrid;
    QLineEdit *txtEntry;
    QPushButton *cmdAdd;
    QPushButton *cmdDelete;
    QPushButton *cmdSave;
    QPushButton *cmdExit;

    void Form_Load();
    void fgGrid_Click();
    void cmdAdd_Click();
    // Enter in the entry box: finds the typed item at the location and puts it in the row.
    void txtEntry_Enter();
    void cmdDelete_Click();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formatGrid();
    void loadChildItems();
    void editCell(int row);
    bool itemExists(const QString &code) const;
    bool m_loaded = false;
    // The version of the list as loaded.
    qint64 m_loadedVersion = -1;
};
