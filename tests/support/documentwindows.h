#pragma once

// What the tests of document windows share: a responder that answers and records every box,
// and the program's report files with a named hospital. The including test target defines
// ZEV_PROGRAM_FOLDER.

#include "core/hospital.h"
#include "core/reportfiles.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/reportviewers.h"

#include <functional>

// Answers every box and keeps its text; Yes/No and OK/Cancel questions go to `ask` (Yes or OK
// without one).
class Replies : public MessageResponder
{
public:
    Replies() : m_previous(Msg::responder()) { Msg::setResponder(this); }
    ~Replies() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        texts << request.text;
        titles << request.title;
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        const bool yes = ask ? ask(request.text) : true;
        if (request.buttons == MsgButtons::OkCancel)
            return yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
        return yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    std::function<bool(const QString &)> ask;
    QStringList texts;
    QStringList titles;

private:
    MessageResponder *m_previous;
};

// The report files of the program folder and the hospital their headings name; the viewers,
// the report and the dialog script a test leaves are cleared after it.
class DocumentWindowTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE, MARIKINA");
    }
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        ModalRunner::setHandler({});
        setProgramFolder(QString());
        CoreDataTest::TearDown();
    }

    // The remarks of the user log, oldest first.
    QStringList log()
    {
        QStringList out;
        const Recordset rs =
            conn().query(QStringLiteral("SELECT Remarks FROM tbInvUserLog ORDER BY LogID"));
        for (const QVariantList &r : rs.rows())
            out << r.at(0).toString();
        return out;
    }
};
