#include "core/modzevororoz.h"

#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/userrights.h"
#include "platform/forms/windowregistry.h"
#include "platform/forms/wscriptshell.h"
#include "platform/login/passwords.h"
#include "platform/settings/settingsstore.h"

#include <QDir>
#include <QStandardPaths>

namespace
{

Connection &conn()
{
    return *CurrentUser->SQLConnection();
}

} // namespace

void Main()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.Main"), [](Proc &p) {
        p.line(100);
        CurrentUser = std::make_unique<clsCurrentUser>();
        if (LoginSetup)
            LoginSetup(*CurrentUser);
        p.line(102);
        ShellObject = std::make_unique<WScriptShell>();
        p.line(104);
        CurrentUser->PasswordDeptCode = QStringLiteral("4");
        p.line(106);
        CurrentUser->ShowMain();
        p.line(108);
        if (!CurrentUser->Connected)
            return;
        p.line(110);
        conn().DefaultDatabase = QStringLiteral("ZEVOROROZ");
        p.line(112);
        conn().setCommandTimeout(120);
        p.line(114);
        EmployeeCode = CurrentUser->EmployeeCode;
        p.line(116);
        if (IsSwitchOn(QStringLiteral("62")))
            registerPDFCreator();
        p.line(118);
        // The logged-in user's own department decides the right, not any user's.
        const bool moduleUser =
            isDepartmentUser(conn(), EmployeeCode, CurrentUser->PasswordDeptCode);
        p.line(122);
        ZevororozTypeRights = moduleUser ? QStringLiteral("A") : QString();
        p.line(124);
        loadHospitalInfo();
        p.line(126);
        loadUserRights(conn());
        p.line(128);
        LoadReportRights();
        p.line(130);
        DefaultEmployee().GetDefaultEmployee();
        p.line(132);
        WindowRegistry::show(QStringLiteral("frmInvMain"));
        p.line(134);
        WindowRegistry::show(QStringLiteral("frmWelcome"));
    });
}

void loadHospitalInfo()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.loadHospitalInfo"), [](Proc &p) {
        p.line(100);
        const Recordset rs = conn().query(
            QStringLiteral("SELECT *, GETDATE() AS CurDate FROM tbHospitalInfo LIMIT 1"));
        p.line(102);
        if (rs.isEOF()) {
            ShowMessage(QStringLiteral("No Hospital information found."));
            return;
        }
        p.line(104);
        const auto flag = [&rs](const char *column) { return rs.flag(QLatin1String(column)); };
        HospitalName = rs.text(QStringLiteral("Company"));
        HospitalAddress = rs.text(QStringLiteral("Address1"));
        LoginDate = rs.dateTime(QStringLiteral("CurDate"));
        POMonthsToDeliver = rs.number(QStringLiteral("POMonthsToDeliver"));
        MinimumOrAverage = flag("MinimumOrAverage");
        MinimumOrAverageMode = MinimumOrAverage ? 2 : 1;
        isPOEntered = flag("isPOEntered");
        isWDNumberEntered = flag("isWDNumberEntered");
        VATRate = rs.number(QStringLiteral("VAT"));
        ClientName = rs.text(QStringLiteral("ClientName"));
        isWDPerLocation = flag("isWDPerLocation");
        isPORePrint = flag("isPORePrint");
        isListCost = flag("isListCost");
        isZeroVoucher = flag("isZeroVoucher");
        p.line(106);
        if (ClientName == QLatin1String("NBCQTRVL"))
            isMerovanMarkUp = flag("isMerovanMarkUp");
        p.line(108);
        IsCanConvert = flag("IsCanConvert");
        IsAllowMultiPO = flag("IsAllowMultiPO");
        IsCanCovertKit = flag("IsCanCovertKit");
        IsPOAllRights = flag("IsPOAllRights");
        IsRIVAllRights = flag("IsRIVAllRights");
        IsRRAllRights = flag("IsRRAllRights");
        IsApproveCorrection = flag("IsApproveCorrection");
        IsLoadProgram = flag("IsLoadProgram");
        IsWDEntered = flag("IsWDEntered");
        IsRSAutomatic = flag("IsRSAutomatic");
        IsUpdateWDPostingDate = flag("IsUpdateWDPostingDate");
        IsPrintRRWithCorrection = flag("IsPrintRRWithCorrection");
        IsRIVSupplier = flag("IsRIVSupplier");
        p.line(110);
        if (rs.hasField(QStringLiteral("isAllowChangeSupplierPREntry")))
            isAllowChangeSupplierPREntry = flag("isAllowChangeSupplierPREntry");
        p.line(112);
        IsHasValidation = flag("IsHasValidation");
        IsRRDecimal = flag("IsRRDecimal");
        RRDecimalPoint = 0;
        if (IsRRDecimal)
            RRDecimalPoint = qint16(rs.integer(QStringLiteral("RRDecimalPoint")));
        p.line(114);
        InvSwitches().load(conn());
        p.line(116);
        VATSwitch119 = InvSwitches().Switch119();
        VATSwitch120 = InvSwitches().Switch120();
    });
}

void registerPDFCreator()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.registerPDFCreator"), [](Proc &p) {
        p.line(100);
        const int usePdf =
            SettingsStore::value(QStringLiteral("UsePDF"), QStringLiteral("0")).trimmed().toInt();
        p.line(102);
        if (usePdf != 1) {
            PDFCreator = std::make_unique<PdfPrinterSetup>();
            PDFCreator->folder =
                QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                    .filePath(QStringLiteral("PDF"));
        }
    });
}

void resetProgramState()
{
    CurrentUser.reset();
    ShellObject.reset();
    PDFCreator.reset();
    releaseDefaultEmployee();
    releaseInvSwitches();
    clearUserRights();
    EmployeeCode.clear();
    ZevororozTypeRights.clear();
    HospitalName.clear();
    HospitalAddress.clear();
    LoginDate = QDateTime();
    POMonthsToDeliver = 0;
    MinimumOrAverage = false;
    MinimumOrAverageMode = 0;
    isPOEntered = isWDNumberEntered = false;
    VATRate = 0;
    ClientName.clear();
    isWDPerLocation = isPORePrint = isListCost = isZeroVoucher = isMerovanMarkUp = false;
    IsCanConvert = IsAllowMultiPO = IsCanCovertKit = IsPOAllRights = IsRIVAllRights = false;
    IsRRAllRights = IsApproveCorrection = IsLoadProgram = IsWDEntered = IsRSAutomatic = false;
    IsUpdateWDPostingDate = IsPrintRRWithCorrection = IsRIVSupplier = false;
    isAllowChangeSupplierPREntry = IsHasValidation = IsRRDecimal = false;
    RRDecimalPoint = 0;
    VATSwitch119 = VATSwitch120 = false;
    ExportReport = false;
    ReportFileName.clear();
    MasterInvListMode = 0;
    LookupResult = QVariant();
    SearchClicked = NeedsRefresh = RIVChanged = false;
}
