#pragma once

#include "core/handover.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "planning/frmappdetails.h"
#include "planning/planlines.h"
#include "planning/registration.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/reportviewers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <functional>

// Answers every box and keeps it; Yes/No questions go to `ask` (Yes without one). Not the
// shared Replies: this one hands the question's answer as it is.
class PlanReplies : public MessageResponder
{
public:
    PlanReplies() : m_previous(Msg::responder()) { Msg::setResponder(this); }
    ~PlanReplies() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        texts << request.text;
        if (request.buttons != MsgButtons::YesNo)
            return MsgAnswer::Ok;
        return ask ? ask(request.text) : MsgAnswer::Yes;
    }
    std::function<MsgAnswer(const QString &)> ask;
    QStringList texts;

private:
    MessageResponder *m_previous;
};

// The demo data without plans; the plan windows registered afresh.
class PlanTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerPlanningWindows();
        clear({"tbInvAPPDetails", "tbInvAPPHeader"});
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE, MARIKINA");
        handOver().NeedsRefresh = false;
        // Every inventory type, as the start gives the administrator.
        session().ZevororozTypeRights = QStringLiteral("A");
    }
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        setProgramFolder(QString());
        CoreDataTest::TearDown();
    }

    // The entry window as the list opens it, loaded.
    frmAPPDetails &entry(double record = 0, int options = 0)
    {
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmAPPDetails"));
        WindowRegistry::setProperty(w, "RecordNumber", record);
        WindowRegistry::setProperty(w, "Options", options);
        w->show();
        return *qobject_cast<frmAPPDetails *>(w);
    }
    static void chooseLocation(frmAPPDetails &w, const QString &name)
    {
        w.cboLocation->setCurrentIndex(w.cboLocation->findText(name));
    }
    // Puts an item on grid row `row` as the picker would, then types its months in the panel.
    static void putLine(frmAPPDetails &w, int row, const QString &item, const QString &desc,
                        const QString &cost, const QStringList &months = {},
                        const QString &method = {}, const QString &source = {})
    {
        FlexGrid &g = *w.grdDetails;
        if (g.Rows() <= row)
            g.setRows(row + 1);
        g.setTextMatrix(row, 0, item);
        g.setTextMatrix(row, 1, desc);
        g.setTextMatrix(row, 19, cost);
        g.setRow(row);
        w.grdDetails_Click();
        for (int m = 0; m < months.size(); ++m) {
            w.txtMonth[m]->setText(months[m]);
            bool cancel = false;
            w.Quantity_Validate(m, cancel);
            EXPECT_FALSE(cancel) << months[m].toStdString();
        }
        w.cboProcurement->setBoundText(method);
        w.cboSource->setBoundText(source);
        w.LoadToGrid();
    }
    qint64 count(const QString &sql, const Params &params = {})
    {
        return conn().scalar(sql, params, 0).toLongLong();
    }
};
