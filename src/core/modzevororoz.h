#pragma once

#include "core/clsinvswitches.h"
#include "platform/login/clscurrentuser.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/forms/wscriptshell.h"

// Program-wide state: set at start by Main and its loaders, read everywhere.

// The login component; never replaced once Main has made it.
inline std::unique_ptr<clsCurrentUser> CurrentUser;
// Sends keystrokes to the focused window ("{Tab}" after Enter in grids).
inline std::unique_ptr<WScriptShell> ShellObject;
// The user's employee code: key of the rights rows and the activity log.
inline QString EmployeeCode;
// "A" (all inventory types) or empty.
inline QString ZevororozTypeRights;

// Hospital information, filled by loadHospitalInfo.
inline QString HospitalName;
inline QString HospitalAddress;
inline QDateTime LoginDate;
inline double POMonthsToDeliver = 0;
inline bool MinimumOrAverage = false;
inline qint32 MinimumOrAverageMode = 0;
inline bool isPOEntered = false;
inline bool isWDNumberEntered = false;
inline double VATRate = 0;
inline QString ClientName;
inline bool isWDPerLocation = false;
inline bool isPORePrint = false;
inline bool isListCost = false;
inline bool isZeroVoucher = false;
inline bool isMerovanMarkUp = false;
inline bool IsCanConvert = false;
inline bool IsAllowMultiPO = false;
inline bool IsCanCovertKit = false;
inline bool IsPOAllRights = false;
inline bool IsRIVAllRights = false;
inline bool IsRRAllRights = false;
inline bool IsApproveCorrection = false;
inline bool IsLoadProgram = false;
inline bool IsWDEntered = false;
inline bool IsRSAutomatic = false;
inline bool IsUpdateWDPostingDate = false;
inline bool IsPrintRRWithCorrection = false;
inline bool IsRIVSupplier = false;
inline bool isAllowChangeSupplierPREntry = false;
inline bool IsHasValidation = false;
inline bool IsRRDecimal = false;
inline qint16 RRDecimalPoint = 0;
inline bool VATSwitch119 = false;
inline bool VATSwitch120 = false;

// Report engine state.
inline bool ExportReport = false;
inline QString ReportFileName;
inline qint16 MasterInvListMode = 0;
// The PDF printer of print-to-PDF, made at start when switch 62 asks for it.
struct PdfPrinterSetup {
    QString folder; // where PDF files are written
    bool autoSave = true;
};
inline std::unique_ptr<PdfPrinterSetup> PDFCreator;

// Hand-over between windows.
inline QVariant LookupResult;
inline bool SearchClicked = false;
inline bool NeedsRefresh = false;
inline bool RIVChanged = false;

// Configures the login component right after Main makes it (where to connect, what to do on a
// new connection); set by the program's start and by tests.
inline std::function<void(clsCurrentUser &)> LoginSetup;

// The program's entry point after the platform is up: logs the user in and shows the main
// window. Returns without a window when the login was cancelled. Errors escape as AppError
// (raised again with this procedure's line).
void Main();

// Loads the one hospital row into the variables above; "No Hospital information found." when
// the table is empty, and the start goes on.
void loadHospitalInfo();

// Makes the PDF printer object unless the workstation setting "UsePDF" is 1.
void registerPDFCreator();

// Clears the program-wide state (for tests that run Main more than once).
void resetProgramState();
