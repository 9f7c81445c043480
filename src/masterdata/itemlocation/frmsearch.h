#pragma once

#include <QDialog>

class FlexGrid;
class QLineEdit;
class QPushButton;

// The cabinet line picker ("Search Cabinet Line"): lists the active cabinet lines by name,
// narrows them to the names that begin with the typed text, and hands the line chosen with
// Select back through CabLineID and CabinetLineName. Found tells whether the last list held any
// line; the caller takes the line only then. The taken line is kept from one showing to the
// next within a run.
class frmSearch : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool Found READ Found)
    Q_PROPERTY(QString CabLineID READ CabLineID)
    Q_PROPERTY(QString CabinetLineName READ CabinetLineName)
public:
    explicit frmSearch(QWidget *parent = nullptr);

    bool Found() const { return m_found; }
    QString CabLineID() const { return m_cabLineId; }
    QString CabinetLineName() const { return m_cabinetLineName; }

    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *grdListing;
    QPushButton *cmdSelect;
    QPushButton *cmdClose;

    // Fills the list with the active lines whose name begins with the text.
    void RefreshData(const QString &text = QString());
    void cmdSelect_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_found = false;
    // Kept for the whole run: the picker is one instance that outlives its showings.
    static inline QString m_cabLineId;
    static inline QString m_cabinetLineName;
};
