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
        p.at(100);
        CurrentUser = std::make_unique<clsCurrentUser>();
        if (LoginSetup)
            LoginSetup(*CurrentUser);
        p.at(102);
        ShellObject = std::make_unique<WScriptShell>();
        p.at(104);
        CurrentUser->PasswordDeptCode = QStringLiteral("4");
        p.at(106);
        CurrentUser->ShowMain();
        p.at(108);
        if (!CurrentUser->Connected)
            return;
        p.at(110);
        conn().DefaultDatabase = QStringLiteral("ZEVOROROZ");
        p.at(112);
        conn().setCommandTimeout(120);
        p.at(114);
        EmployeeCode = CurrentUser->EmployeeCode;
        p.at(116);
        if (IsSwitchOn(QStringLiteral("62")))
            registerPDFCreator();
        p.at(118);
        // The logged-in user's own department decides the right, not any user's.
        const bool moduleUser =
            isDepartmentUser(conn(), EmployeeCode, CurrentUser->PasswordDeptCode);
        p.at(122);
        ZevororozTypeRights = moduleUser ? QStringLiteral("A") : QString();
        p.at(124);
        loadHospitalInfo();
        p.at(126);
        loadUserRights(conn());
        p.at(128);
        LoadReportRights();
        p.at(130);
        DefaultEmployee().GetDefaultEmployee();
        p.at(132);
        WindowRegistry::show(QStringLiteral("frmInvMain"));
        p.at(134);
        WindowRegistry::show(QStringLiteral("frmWelcome"));
    });
}

void loadHospitalInfo()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.loadHospitalInfo"), [](Proc &p) {
        p.at(100);
        const Recordset rs = conn().query(
            QStringLiteral("SELECT *, GETDATE() AS CurDate FROM tbHospitalInfo LIMIT 1"));
        p.at(102);
        if (rs.isEOF()) {
            ShowMessage(QStringLiteral("No Hospital information found."));
            return;
        }
        p.at(104);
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
        p.at(106);
        if (ClientName == QLatin1String("NBCQTRVL"))
            isMerovanMarkUp = flag("isMerovanMarkUp");
        p.at(108);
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
        p.at(110);
        if (rs.hasField(QStringLiteral("isAllowChangeSupplierPREntry")))
            isAllowChangeSupplierPREntry = flag("isAllowChangeSupplierPREntry");
        p.at(112);
        IsHasValidation = flag("IsHasValidation");
        IsRRDecimal = flag("IsRRDecimal");
        RRDecimalPoint = 0;
        if (IsRRDecimal)
            RRDecimalPoint = qint16(rs.integer(QStringLiteral("RRDecimalPoint")));
        p.at(114);
        InvSwitches().load(conn());
        p.at(116);
        VATSwitch119 = InvSwitches().Switch119();
        VATSwitch120 = InvSwitches().Switch120();
    });
}

void registerPDFCreator()
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.registerPDFCreator"), [](Proc &p) {
        p.at(100);
        const int usePdf =
            SettingsStore::value(QStringLiteral("UsePDF"), QStringLiteral("0")).trimmed().toInt();
        p.at(102);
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
