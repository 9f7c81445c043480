/*
 * Brings the program from login to its first windows. Main hooks read-ahead and window building
 * into the login, then works through a fixed order: module right, hospital row, switches, user and
 * report rights, default employee, windows. loadHospitalInfo fills the shared hospital data and
 * the session's login date, and registerPDFCreator runs when a switch asks for it. A cancelled
 * login ends the start before these steps.
 */
#include "core/modzevororoz.h"

#include "core/clientprofile.h"
#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/procedures.h"
#include "core/reportenginestate.h"
#include "core/session.h"
#include "core/userrights.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/passwords.h"
#include "platform/settings/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QWidget>

#include <memory>

namespace
{

// One constant for the read-ahead and the real query, so both use the same text. CurDate comes
// from the database's clock, not the workstation's.
const QString kHospitalInfo = QStringLiteral("SELECT *, GETDATE() AS CurDate FROM tbHospitalInfo LIMIT 1");

} // namespace

void Main(const std::function<void(clsCurrentUser &)> &loginSetup)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.Main"), [&](Proc &p) {
        Session &s = session();
        p.line(100);
        s.CurrentUser = std::make_unique<clsCurrentUser>();
        if (loginSetup)
            loginSetup(*s.CurrentUser);
        // What the start reads whoever logs in is read on the opening thread while the windows
        // are built. A failure there is left for the reads after the login to report.
        s.CurrentUser->onConnect = [prepare = s.CurrentUser->onConnect](Connection &conn) {
            // The hook set by loginSetup runs first and outside the try, so its errors are not
            // swallowed here. loginSetup must have run before this wrapper is made, or its hook
            // would not be captured.
            if (prepare)
                prepare(conn);
            try {
                conn.readAhead(kHospitalInfo);
                clsInvSwitches::readAhead(conn);
                readDefaultOfficersAhead(conn);
            } catch (const AppError &) {
                conn.dropReadAhead();
            }
        };
        p.line(102);
        s.ShellObject = std::make_unique<WScriptShell>();
        p.line(104);
        s.CurrentUser->PasswordDeptCode = QStringLiteral("4");
        // The main window and its backdrop are built while the database opens; those never
        // shown go.
        const auto unshown = std::make_shared<QPointer<QWidget>>();
        // The two lambdas share these cells. The QPointer inside turns null if its window is
        // destroyed elsewhere, so the clean-up cannot delete it twice.
        const auto backdrop = std::make_shared<QPointer<QWidget>>();
        if (!WindowRegistry::existing(QStringLiteral("frmInvMain")))
            s.CurrentUser->whileConnecting = [unshown, backdrop] {
                *unshown = WindowRegistry::instance(QStringLiteral("frmInvMain"));
                if (!WindowRegistry::existing(QStringLiteral("frmTemp")))
                    *backdrop = WindowRegistry::instance(QStringLiteral("frmTemp"));
            };
        // Runs on each way out: cancelled login, error or normal end. The main window is spared by
        // clearing unshown before it is shown, the backdrop by being visible.
        const auto dropUnshown = qScopeGuard([unshown, backdrop] {
            delete unshown->data();
            if (*backdrop && !(*backdrop)->isVisible())
                delete backdrop->data();
        });
        p.line(106);
        // The hooks above must be in place by now, since the login happens in this call.
        s.CurrentUser->ShowMain();
        // Dropped after use, so a later connect cannot build the windows again.
        s.CurrentUser->whileConnecting = nullptr;
        p.line(108);
        if (!s.CurrentUser->Connected)
            return;
        // The main window looks for another running copy while the user's rows are read.
        if (*unshown && (*unshown)->metaObject()->indexOfMethod("startCopyCheck()") >= 0)
            WindowRegistry::invoke(*unshown, "startCopyCheck");
        Connection &conn = s.connection();
        p.line(110);
        conn.DefaultDatabase = QStringLiteral("ZEVOROROZ");
        p.line(112);
        conn.setCommandTimeout(120);
        p.line(118);
        // The logged-in user's own department decides the right, not any user's; the login
        // read it with the user's row.
        const bool moduleUser = s.CurrentUser->isInDepartment(s.CurrentUser->PasswordDeptCode);
        p.line(122);
        s.ZevororozTypeRights = moduleUser ? QStringLiteral("A") : QString();
        p.line(124);
        loadHospitalInfo(conn);
        // The number names a step for error reports, not its order, so 116 can follow 124.
        p.line(116);
        // Read here for what the start itself needs (when the hospital's row left them unread);
        // the main window reads them again on its load, so a switch table lost meanwhile shows.
        clsInvSwitches &switches = hospital().InvSwitches;
        if (!switches.isLoaded())
            switches.load(conn);
        if (switches.isRowOn(QStringLiteral("62")))
            registerPDFCreator();
        p.line(126);
        loadUserRights(conn);
        p.line(128);
        LoadReportRights(conn);
        p.line(130);
        DefaultEmployee().GetDefaultEmployee();
        conn.dropReadAhead();
        p.line(132);
        // From here the clean-up no longer owns the main window. An error in an earlier step still
        // finds the pointer set and removes the hidden window.
        unshown->clear();
        QWidget *main = WindowRegistry::show(QStringLiteral("frmInvMain"));
        p.line(134);
        QWidget *welcome = WindowRegistry::show(QStringLiteral("frmWelcome"));
        // Keys go to the main window once the splash is gone, where no window manager hands
        // it the keyboard after the login.
        if (main && welcome)
            QObject::connect(welcome, &QObject::destroyed, main, [main] {
                // main is also the context object, so the connection ends with it and the pointer
                // cannot dangle. It is activated when no visible window of the program is active,
                // so an open dialog keeps the keyboard.
                const QWidget *active = QApplication::activeWindow();
                if (main->isVisible() && (!active || !active->isVisible()))
                    main->activateWindow();
            });
    });
}

void loadHospitalInfo(Connection &conn)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.loadHospitalInfo"), [&](Proc &p) {
        p.line(100);
        const Recordset rs = conn.query(kHospitalInfo);
        p.line(102);
        // Without a row, hospital() and the login date keep what they held, and the switches are
        // not loaded here; Main makes up for the switches.
        if (rs.isEOF()) {
            ShowMessage(QStringLiteral("No Hospital information found."));
            return;
        }
        p.line(104);
        const auto flag = [&rs](const char *column) { return rs.flag(QLatin1String(column)); };
        Hospital &h = hospital();
        h.HospitalName = rs.text(QStringLiteral("Company"));
        h.HospitalAddress = rs.text(QStringLiteral("Address1"));
        session().LoginDate = rs.dateTime(QStringLiteral("CurDate"));
        h.POMonthsToDeliver = rs.number(QStringLiteral("POMonthsToDeliver"));
        h.MinimumOrAverage = flag("MinimumOrAverage");
        h.MinimumOrAverageMode = h.MinimumOrAverage ? 2 : 1;
        h.isPOEntered = flag("isPOEntered");
        h.isWDNumberEntered = flag("isWDNumberEntered");
        h.VATRate = rs.number(QStringLiteral("VAT"));
        h.ClientName = rs.text(QStringLiteral("ClientName"));
        h.isWDPerLocation = flag("isWDPerLocation");
        h.isPORePrint = flag("isPORePrint");
        h.isListCost = flag("isListCost");
        h.isZeroVoucher = flag("isZeroVoucher");
        p.line(106);
        // The column is read for client profiles with this markup; otherwise the field keeps its
        // value.
        if (ClientProfile::current().merovanMarkup())
            h.isMerovanMarkUp = flag("isMerovanMarkUp");
        p.line(108);
        h.IsCanConvert = flag("IsCanConvert");
        h.IsAllowMultiPO = flag("IsAllowMultiPO");
        h.IsCanCovertKit = flag("IsCanCovertKit");
        h.IsPOAllRights = flag("IsPOAllRights");
        h.IsRIVAllRights = flag("IsRIVAllRights");
        h.IsRRAllRights = flag("IsRRAllRights");
        h.IsApproveCorrection = flag("IsApproveCorrection");
        h.IsLoadProgram = flag("IsLoadProgram");
        h.IsWDEntered = flag("IsWDEntered");
        h.IsRSAutomatic = flag("IsRSAutomatic");
        h.IsUpdateWDPostingDate = flag("IsUpdateWDPostingDate");
        h.IsPrintRRWithCorrection = flag("IsPrintRRWithCorrection");
        h.IsRIVSupplier = flag("IsRIVSupplier");
        p.line(110);
        // A database without this column is accepted, and the field keeps the value it had.
        if (rs.hasField(QStringLiteral("isAllowChangeSupplierPREntry")))
            h.isAllowChangeSupplierPREntry = flag("isAllowChangeSupplierPREntry");
        p.line(112);
        h.IsHasValidation = flag("IsHasValidation");
        h.IsRRDecimal = flag("IsRRDecimal");
        // Reset first, so that loading again with decimals switched off leaves no old count
        // behind.
        h.RRDecimalPoint = 0;
        if (h.IsRRDecimal)
            h.RRDecimalPoint = qint16(rs.integer(QStringLiteral("RRDecimalPoint")));
        p.line(114);
        h.InvSwitches.load(conn);
        p.line(116);
        // Taken from the switches, so these lines must follow the load.
        h.VATSwitch119 = h.InvSwitches.Switch119();
        h.VATSwitch120 = h.InvSwitches.Switch120();
    });
}

void registerPDFCreator()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.registerPDFCreator"), [](Proc &p) {
        p.line(100);
        // A missing setting counts as 0, and text that is not a number becomes 0 through toInt, so
        // both lead to the object being made.
        const int usePdf =
            SettingsStore::value(QStringLiteral("UsePDF"), QStringLiteral("0")).trimmed().toInt();
        p.line(102);
        if (usePdf != 1) {
            // Replaces an earlier object if there was one; with UsePDF at 1 the pointer is left as
            // it is.
            auto &pdf = reportEngine().PDFCreator;
            pdf = std::make_unique<PdfPrinterSetup>();
            pdf->folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                              .filePath(QStringLiteral("PDF"));
        }
    });
}
