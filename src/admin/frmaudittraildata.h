#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class FlexGrid;

// Lists the check boxes, text boxes and option buttons of another window with their values,
// for a snapshot before and one after editing side by side. Nothing opens it.
class frmAuditTrailData : public QWidget
{
    Q_OBJECT
public:
    explicit frmAuditTrailData(QWidget *parent = nullptr);

    FlexGrid *grdOriginal;
    FlexGrid *grdEdited;

    // Replaces the snapshot by one of the window's controls, in the window's order.
    void loadControlValues(QWidget *frmObject);
    // Lists the snapshot in the grid, below its heading row and one empty row.
    void loadDetails(FlexGrid *objGrid);
    // The rows whose value column differs between the two grids (a missing cell reads empty).
    QList<int> checkData() const;
    // True for an element of a control array: its name is "<array>_<index>".
    static bool IsControlArray(const QWidget *objCtrl);

    // The snapshot: one row of eight fields per control.
    const QList<QStringList> &controlValues() const { return m_controlValues; }
    int controlCount() const { return int(m_controlValues.size()); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<QStringList> m_controlValues;
    bool m_loaded = false;
};
