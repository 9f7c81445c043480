#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The query window, a maintenance tool: runs the SQL typed in it on the program's connection
// and shows the rows a query returns.
class frmQuery : public QDialog
{
    Q_OBJECT
public:
    explicit frmQuery(QWidget *parent = nullptr);

    QPlainTextEdit *txtQuery;
    QTableWidget *grdData;
    // Execute, Clear and Exit.
    QPushButton *cmdOptions[3];

    // 0 runs the text, 1 empties it (the grid keeps its rows), 2 closes the window.
    void cmdOptions_Click(int index);

private:
    // Runs the text: rows that come back replace the grid's; a statement that returns none
    // leaves the grid as it was. A statement the database refuses gives "Incorrect syntax".
    void runQuery(const QString &sql);
};
