#include "mainwindow/frminvmain.h"

#include "core/errorhandling.h"
#include "core/modzevororoz.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

frmInvMain::frmInvMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmInvMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zevororoz"));
    resize(1024, 700);

    mdiArea = new QMdiArea(this);
    setCentralWidget(mdiArea);

    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    mnuExit = file->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, &frmInvMain::mnuExit_Click);

    sbEmployee = new QLabel(CurrentUser ? CurrentUser->Employeename : QString(), this);
    sbServer = new QLabel(CurrentUser ? CurrentUser->ServerName : QString(), this);
    sbClient = new QLabel(ClientName, this);
    statusBar()->addWidget(sbEmployee, 1);
    statusBar()->addPermanentWidget(sbServer);
    statusBar()->addPermanentWidget(sbClient);
}

void frmInvMain::mnuExit_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmInvMain.mnuExit_Click"), [this](Proc &p) {
        p.at(100);
        close();
    });
}
