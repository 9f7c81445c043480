#pragma once

#include "core/clsinvswitches.h"

#include <QString>

// The hospital this installation serves: its tbHospitalInfo row as loadHospitalInfo reads it,
// and its feature switches. Read everywhere; cleared by resetProgramState.
struct Hospital {
    QString HospitalName;
    QString HospitalAddress;
    // The hospital code that client variants are chosen by.
    QString ClientName;
    double POMonthsToDeliver = 0;
    bool MinimumOrAverage = false;
    // 2 with MinimumOrAverage, else 1; 0 before the row was read.
    qint32 MinimumOrAverageMode = 0;
    double VATRate = 0;
    bool isPOEntered = false;
    bool isWDNumberEntered = false;
    bool isWDPerLocation = false;
    bool isPORePrint = false;
    bool isListCost = false;
    bool isZeroVoucher = false;
    bool isMerovanMarkUp = false;
    bool IsCanConvert = false;
    bool IsAllowMultiPO = false;
    bool IsCanCovertKit = false;
    bool IsPOAllRights = false;
    bool IsRIVAllRights = false;
    bool IsRRAllRights = false;
    bool IsApproveCorrection = false;
    bool IsLoadProgram = false;
    bool IsWDEntered = false;
    bool IsRSAutomatic = false;
    bool IsUpdateWDPostingDate = false;
    bool IsPrintRRWithCorrection = false;
    bool IsRIVSupplier = false;
    bool isAllowChangeSupplierPREntry = false;
    bool IsHasValidation = false;
    bool IsRRDecimal = false;
    qint16 RRDecimalPoint = 0;
    // Copies of switches 119 and 120 taken when the row was read.
    bool VATSwitch119 = false;
    bool VATSwitch120 = false;

    // The feature switches, loaded with the row and again by the main window's load.
    clsInvSwitches InvSwitches;
};

// The program's one hospital.
Hospital &hospital();
