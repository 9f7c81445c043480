/*
 * Looks employees up over the session's connection and copies what is found into the fields of a
 * clsEmployee, or empties them when there is none. The picker joins the window registry to Search:
 * the chosen code is looked up before the caller's fields are filled. One shared instance is
 * created on demand and can be released and started afresh.
 */
#include "core/clsemployee.h"

#include "core/procedures.h"
#include "core/session.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <memory>

namespace
{

// Owns the shared instance; empty before the first use and again after a release.
std::unique_ptr<clsEmployee> g_default;

Connection &conn()
{
    return session().connection();
}

} // namespace

bool clsEmployee::Search(const QString &code)
{
    const Recordset rs = searchEmployee(conn(), code);
    if (rs.isEOF()) {
        LastName.clear();
        FirstName.clear();
        MiddleName.clear();
        CompleteName.clear();
        EmployeeID.clear();
        return false;
    }
    LastName = rs.text(QStringLiteral("LastName"));
    FirstName = rs.text(QStringLiteral("FirstName"));
    MiddleName = rs.text(QStringLiteral("MiddleName"));
    CompleteName = rs.text(QStringLiteral("Employee Name"));
    // Keeps the code as the caller passed it, not as the row spells it.
    EmployeeID = code;
    return true;
}

// The last, first and middle names are not touched, so after an earlier Search they may still
// belong to another employee. Read only CompleteName and EmployeeID after this call.
bool clsEmployee::Search2(const QString &code)
{
    const Recordset rs = searchEmployeeAll(conn(), code);
    if (rs.isEOF()) {
        CompleteName.clear();
        EmployeeID.clear();
        return false;
    }
    CompleteName = rs.text(QStringLiteral("Employee Name"));
    EmployeeID = code;
    return true;
}

void clsEmployee::GetDefaultEmployee()
{
    const Recordset rs = defaultOfficers(conn());
    if (rs.isEOF())
        return;
    // The ID column decides for the pair: a null ID leaves both the officer's name and ID as they
    // were, so the two stay in step.
    if (!rs.isNull(QStringLiteral("ReceivingID"))) {
        ReceivingOfficer = rs.text(QStringLiteral("ReceivingName"));
        ReceivingOfficerID = rs.text(QStringLiteral("ReceivingID"));
    }
    if (!rs.isNull(QStringLiteral("ValidatingID"))) {
        ValidatingOfficer = rs.text(QStringLiteral("ValidatingName"));
        ValidatingOfficerID = rs.text(QStringLiteral("ValidatingID"));
    }
}

clsEmployee &DefaultEmployee()
{
    if (!g_default)
        g_default = std::make_unique<clsEmployee>();
    return *g_default;
}

// References obtained from DefaultEmployee() end here; fetch the instance again instead of keeping
// one across this call.
void releaseDefaultEmployee()
{
    g_default.reset();
}

bool findRequisitioner(const QString &code, QString &name)
{
    // Cleared before the blank check, so every way of returning false leaves the name empty.
    name.clear();
    if (code.trimmed().isEmpty())
        return false;
    const Recordset rs = searchRequisitioner(conn(), code);
    if (rs.isEOF())
        return false;
    name = rs.text(QStringLiteral("Employee Name"));
    return true;
}

bool pickEmployee(clsEmployee &employee, const QString &search, const ShowEmployee &show)
{
    // Without a picker window the function returns before calling show, and the caller's fields
    // keep their texts.
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmDispenser"));
    if (!picker)
        return false;
    // The search text must be set before the modal call, and the chosen code is read only after it
    // returns.
    WindowRegistry::setProperty(picker, "SearchString", search);
    WindowRegistry::execModal(picker);
    const QString code = WindowRegistry::property(picker, "Code").toString();
    if (code.isEmpty()) {
        show(QString(), QString());
        return false;
    }
    if (employee.Search(code)) {
        show(employee.EmployeeID, employee.CompleteName);
        return true;
    }
    // The failed Search has already emptied the lookup fields of `employee`, while the window
    // still shows its earlier texts because show is not called.
    Msg::information(QStringLiteral("Employee not found!"), QStringLiteral("MESSAGE"));
    return false;
}
