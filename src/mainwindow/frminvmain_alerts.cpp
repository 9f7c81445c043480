#include "mainwindow/frminvmain.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "core/userrights.h"
#include "mainwindow/agentcontrol.h"
#include "mainwindow/alertbutton.h"
#include "mainwindow/menucommand.h"
#include "mainwindow/procedures.h"
#include "mainwindow/requestchecks.h"

#include <QAction>

// The checks below treat a query that fails (a lost connection, say) as no news: the buttons
// keep what they showed and the timers go on, so an alert is only ever raised by an answer.

void frmInvMain::tmrPurchaseRequestCheck_Timer()
{
    if (!rights().isRIV) {
        cmdPurchaseRequest->setVisible(false);
        tmrPurchaseRequestCheck.setEnabled(false);
        return;
    }
    bool pending = false;
    try {
        pending = pendingRequisitionsExist(session().connection());
    } catch (...) {
        return;
    }
    // An empty answer hides the button but the polling goes on, so a requisition saved later
    // is still announced.
    cmdPurchaseRequest->setVisible(pending);
}

void frmInvMain::tmrPurchaseRequest_Timer()
{
    cmdPurchaseRequest->setBackColor(cmdPurchaseRequest->BackColor() != 0xFFFF00 ? 0xFFFF00
                                                                                 : 0xC0C000);
}

void frmInvMain::cmdPurchaseRequest_Click()
{
    if (!rights().isRIV)
        return;
    runCommand({.window = QStringLiteral("frmRIVHeader"), .open = MenuCommand::Child},
               QStringLiteral("cmdPurchaseRequest_Click"), cmdPurchaseRequest->text());
}

void frmInvMain::tmrZevororozRequestCheck_Timer()
{
    bool pending = false;
    try {
        pending = checkZevororozRequest();
    } catch (...) {
        return;
    }
    if (pending) {
        cmdZevororozRequest->setVisible(true);
        tmrZevororozRequest.setEnabled(true);
    } else {
        // The button stays, in the colour it last had.
        tmrZevororozRequest.setEnabled(false);
    }
}

void frmInvMain::tmrZevororozRequest_Timer()
{
    cmdZevororozRequest->setBackColor(cmdZevororozRequest->BackColor() != 0xFFC0C0 ? 0xFFC0C0
                                                                                   : 0xFF8080);
}

// The alert shows to every user; it leads to the transfers only where their menu item does.
void frmInvMain::cmdZevororozRequest_Click()
{
    if (mnuWithdraw->isEnabled())
        mnuWithdraw_Click();
}

void frmInvMain::tmrZevororozReturnCheck_Timer() {}

void frmInvMain::tmrZevororozReturn_Timer() {}

void frmInvMain::tmrChkForOrder_Timer()
{
    bool found = false;
    try {
        found = itemsForOrderExist(session().connection(), session().employeeCode());
    } catch (...) {
        return;
    }
    if (found) {
        tmrPromptForOrder.setEnabled(true);
    } else {
        tmrPromptForOrder.setEnabled(false);
        cmdForOrder->setBackColor(0xC0C0FF);
    }
}

void frmInvMain::tmrPromptForOrder_Timer()
{
    cmdForOrder->setBackColor(cmdForOrder->BackColor() != 0x00FF00 ? 0x00FF00 : 0x00FFFF);
}

void frmInvMain::tmrExpire_Timer()
{
    bool found = false;
    try {
        found = expiringItemsExist(session().connection(), session().employeeCode());
    } catch (...) {
        return;
    }
    if (found) {
        tmrExpireBlink.setEnabled(true);
    } else {
        tmrExpireBlink.setEnabled(false);
        cmdExpiring->setBackColor(0xC0E0FF);
    }
}

void frmInvMain::tmrExpireBlink_Timer()
{
    switch (cmdExpiring->BackColor()) {
    case 0xC0E0FF:
        cmdExpiring->setBackColor(0x80C0FF);
        break;
    case 0x80C0FF:
        cmdExpiring->setBackColor(0x0080FF);
        break;
    case 0x0080FF:
        cmdExpiring->setBackColor(0xC0E0FF);
        break;
    default:
        break;
    }
}

void frmInvMain::AnnouncePendingRequests()
{
    AgentCharacter *peedy = agtPeedy->Characters(QStringLiteral("Peedy"));
    if (!peedy)
        return;
    peedy->Show();
    peedy->Play(QStringLiteral("announce"));
    peedy->Speak(QStringLiteral("Hi i'm Peedy. You have Pending Zevororoz Requests!"));
    peedy->Play(QStringLiteral("idle1_1"));
}

void frmInvMain::tmrPeedyNotice_Timer()
{
    tmrPeedyNotice.setEnabled(false);
    bool pending = false;
    // A check that fails counts as nothing pending: the character withdraws until the next tick.
    ignoreErrors([&pending] { pending = checkZevororozRequest(); });
    if (pending) {
        tmrPeedy.setEnabled(false);
        AnnouncePendingRequests();
        tmrPeedy.setEnabled(true);
    } else {
        tmrPeedy.setEnabled(false);
        if (AgentCharacter *peedy = agtPeedy->Characters(QStringLiteral("PEEDY"))) {
            peedy->Hide();
            peedy->Stop();
        }
    }
    tmrPeedyNotice.setEnabled(true);
}

void frmInvMain::tmrPeedy_Timer()
{
    AnnouncePendingRequests();
}

void frmInvMain::agtPeedy_DblClick()
{
    bool pending = false;
    ignoreErrors([&pending] { pending = checkZevororozRequest(); });
    if (pending)
        cmdZevororozRequest_Click();
    tmrPeedyNotice_Timer();
}

void frmInvMain::cmdRounds_Click()
{
    runCommand({.window = QStringLiteral("frmRounds"), .open = MenuCommand::Modal},
               QStringLiteral("cmdRounds_Click"), cmdRounds->toolTip());
}
