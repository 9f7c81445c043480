#pragma once

#include <QDialog>
#include <QHash>

class FlexGrid;
class QLineEdit;
class QPushButton;

// The hospital's room classes with their mark-up (and, under switch 213, HMO mark-up)
// percentages: edited in a box over the grid, saved with a dated copy of the room-class table,
// after which every item's room-class prices may be recomputed.
class frmSocializeRoomRates : public QDialog
{
    Q_OBJECT
public:
    explicit frmSocializeRoomRates(QWidget *parent = nullptr);

    FlexGrid *grdRoomRates;
    QLineEdit *txtEntry;
    QPushButton *cmdSave;
    QPushButton *cmdCancel;

    void Form_Load();
    void grdRoomRates_Click();
    // Enter in the entry box: stores its text and moves to the rate below.
    void txtEntry_Enter();
    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeEntry();
    bool m_loaded = false;
    bool m_hmo = false;
    // Each room class as loaded: its rates' texts and version. A save writes the room classes
    // whose rates were changed, claiming the version they were loaded at.
    struct LoadedRates {
        QString rate, hmoRate;
        qint64 version = 0;
    };
    QHash<QString, LoadedRates> m_loadedRates;
};
