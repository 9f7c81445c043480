#pragma once

#include "platform/db/recordset.h"

#include <QDialog>
#include <QPixmap>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The plan item picker: lists the items of the plan's location; the user ticks rows and OK
// hands them over through PPMPItems (Close hands over nothing). The caller sets LocationID,
// shows the dialog modally and reads PPMPItems.
class frmAPPItems : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
public:
    explicit frmAPPItems(QWidget *parent = nullptr);

    QGroupBox *fraSearch;
    QLineEdit *txtSearch;
    QGroupBox *fraList;
    FlexGrid *flexMSHList;
    QCheckBox *chkAll;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    QString LocationID;

    // The pictures of the tick column: an empty and a ticked box.
    static QPixmap uncheckedPicture();
    static QPixmap checkedPicture();

    // Lists the location's items. Throws on a database failure.
    void loadList();
    void ClearGrid();
    // Finds the first row whose code is the (numeric) text or whose name contains it,
    // apostrophes aside.
    void search(const QString &text);
    // Ticks or unticks the current row.
    void flexMSHList_DblClick();
    // A click on a row's tick box ticks or unticks that row.
    void flexMSHList_Click();
    void chkAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void flexMSHList_KeyDown(int &KeyCode, int Shift);

    // Escape and the close box hand over nothing, as Close does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setTick(int row, bool ticked);
    bool isTicked(int row) const;

    Recordset m_rows;
    int m_upCounter = 0;
    bool m_loaded = false;
};
