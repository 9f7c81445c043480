/*
 * Lets a user type an SQL statement, runs it on the session's connection and lists the returned
 * rows. The constructor places the controls and wires three buttons to cmdOptions_Click by index;
 * index 0 passes the trimmed text to runQuery, which fills the grid or reports the failure.
 */
#include "mainwindow/frmquery.h"

#include "core/session.h"
#include "mainwindow/queries.h"
#include "platform/forms/messageservice.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace
{
// Converts twips to pixels at 15 to the pixel, which matches 96 dpi (1440 twips to the inch): a
// width of 12330 becomes 822.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
} // namespace

frmQuery::frmQuery(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQuery"));
    setWindowTitle(QStringLiteral("SQL Query Generator"));
    setSizeGripEnabled(true);
    resize(14940 / 15, 5715 / 15);

    txtQuery = new QPlainTextEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtQuery->setGeometry(twips(30, 30, 12330, 1890));

    grdData = new QTableWidget(this);
    grdData->setObjectName(QStringLiteral("grdData"));
    grdData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdData->verticalHeader()->setDefaultSectionSize(18);
    grdData->setGeometry(twips(30, 1980, 14865, 3675));

    const char *captions[] = {"&Execute", "&Clear", "E&xit"};
    const QRect places[] = {twips(12390, 30, 1875, 375), twips(12390, 420, 1875, 375),
                            twips(12390, 810, 1905, 375)};
    for (int i = 0; i < 3; ++i) {
        cmdOptions[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // Push buttons in a QDialog are auto-default, so without this, Enter pressed in the grid
        // could set off Execute.
        cmdOptions[i]->setAutoDefault(false);
        cmdOptions[i]->setGeometry(places[i]);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
}

void frmQuery::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        runQuery(txtQuery->toPlainText().trimmed());
        break;
    case 1:
        txtQuery->clear();
        grdData->setUpdatesEnabled(true);
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

void frmQuery::runQuery(const QString &sql)
{
    setCursor(Qt::WaitCursor);
    // Paints at once, because the database call below holds up the event loop.
    repaint();
    try {
        // Empty text takes the path of a refused statement: the throw lands in the catch below.
        if (sql.isEmpty())
            throw std::runtime_error("empty statement");
        bool returnsRows = false;
        const Recordset rs = runTypedStatement(session().connection(), sql, returnsRows);
        if (returnsRows && rs.RecordCount() > 0) {
            // Holds back repainting while the cells fill. clear() drops items and headers but
            // keeps the table's size, so both counts are set again.
            grdData->setUpdatesEnabled(false);
            grdData->clear();
            grdData->setColumnCount(int(rs.fields().size()));
            grdData->setHorizontalHeaderLabels(rs.fields());
            grdData->setRowCount(rs.RecordCount());
            for (int r = 0; r < rs.RecordCount(); ++r) {
                const QVariantList &row = rs.rows().at(r);
                for (int c = 0; c < row.size(); ++c)
                    grdData->setItem(r, c, new QTableWidgetItem(row.at(c).toString()));
            }
            grdData->setUpdatesEnabled(true);
        }
    } catch (...) {
        // The exception may have come while updates were off. The cursor is restored before the
        // message box opens.
        grdData->setUpdatesEnabled(true);
        unsetCursor();
        Msg::critical(QStringLiteral("Incorrect syntax"));
        return;
    }
    unsetCursor();
}
