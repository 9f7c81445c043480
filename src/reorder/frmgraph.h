#pragma once

#include "platform/db/connection.h"

#include <QDialog>

#include <array>

class DataCombo;
class FlexGrid;
class QPushButton;

// The item list of one stock location (its items of status 1), from which the reorder sheet of
// the current item opens. Registered in the window registry; no menu opens it. The opener hands
// it the connection for its list through ActiveConnection.
class frmGraph : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(Connection *ActiveConnection READ ActiveConnection WRITE setActiveConnection)
public:
    explicit frmGraph(QWidget *parent = nullptr);

    Connection *ActiveConnection() const { return m_conn; }
    void setActiveConnection(Connection *conn) { m_conn = conn; }

    DataCombo *cboLocation;
    FlexGrid *flexMSHDetails;
    std::array<QPushButton *, 2> cmdOptions;

    // Throws on a database failure.
    void Form_Load();
    void cboLocation_Change();
    // Fills the grid for the location in the combo's tag; a failure is shown as its bare text
    // and leaves the grid as it was.
    void loadList();
    void cmdOptions_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Connection *m_conn = nullptr;
    bool m_loaded = false;
};
