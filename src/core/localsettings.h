#pragma once

#include <QString>

// The workstation's own settings (section "Settings" of the settings store), read into these
// variables when the main window loads and written by the system settings window.
inline QString LocalServer;
inline QString DefaultLocation;
inline double InPatientRounding = 0;
inline double OutPatientRounding = 0;
inline double DefaultMarkupIn = 0;
inline double DefaultMarkupOut = 0;
inline bool AutoComputePriceIn = false;
inline bool AutoComputePriceOut = false;
inline bool ScheduleMonday = false;
inline bool ScheduleTuesday = false;
inline bool ScheduleWednesday = false;
inline bool ScheduleThursday = false;
inline bool ScheduleFriday = false;
inline bool ScheduleSaturday = false;
inline bool ScheduleSunday = false;

// The text stored under the key, or `def` when the key is absent. Never creates a key.
QString GetLocalSetting(const QString &key, const QString &def);
// Stores the text under the key, replacing any earlier value.
void SaveLocalSetting(const QString &key, const QString &value);

// Reads the fifteen keys the main window uses into the variables above, in their order. A value
// that does not convert (text where a number or True/False belongs) falls back to the key's
// default instead of stopping the program.
void loadLocalSettings();
// Writes all seventeen keys from the variables above and the two PDF values, in their order.
void saveLocalSettings(const QString &pdfPrinter, const QString &usePdf);

// The text forms of the store: numbers in the workstation's number format, Booleans as the
// words True and False.
QString settingNumberText(double value);
QString settingBoolText(bool value);
