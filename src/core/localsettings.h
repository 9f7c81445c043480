#pragma once

#include <QString>

// The workstation's own settings (section "Settings" of the settings store), read when the main
// window loads and written by the system settings window. Cleared by resetProgramState.
struct Workstation {
    QString LocalServer;
    QString DefaultLocation;
    double InPatientRounding = 0;
    double OutPatientRounding = 0;
    double DefaultMarkupIn = 0;
    double DefaultMarkupOut = 0;
    bool AutoComputePriceIn = false;
    bool AutoComputePriceOut = false;
    bool ScheduleMonday = false;
    bool ScheduleTuesday = false;
    bool ScheduleWednesday = false;
    bool ScheduleThursday = false;
    bool ScheduleFriday = false;
    bool ScheduleSaturday = false;
    bool ScheduleSunday = false;
};

// The program's one set of workstation settings.
Workstation &workstation();

// The text stored under the key, or `def` when the key is absent. Never creates a key.
QString GetLocalSetting(const QString &key, const QString &def);
// Stores the text under the key, replacing any earlier value.
void SaveLocalSetting(const QString &key, const QString &value);

// Reads the fifteen keys the main window uses into workstation(), in their order. A value
// that does not convert (text where a number or True/False belongs) falls back to the key's
// default instead of stopping the program.
void loadLocalSettings();
// Writes all seventeen keys from workstation() and the two PDF values, in their order.
void saveLocalSettings(const QString &pdfPrinter, const QString &usePdf);

// The text forms of the store: numbers in the workstation's number format, Booleans as the
// words True and False.
QString settingNumberText(double value);
QString settingBoolText(bool value);
