/*
 * Moves the workstation's settings between the store, which holds text, and the shared object
 * behind workstation(). Loading converts text with numberSetting and boolSetting, and saving goes
 * through settingNumberText and settingBoolText, so the two directions must change together. A
 * save writes whatever workstation() holds at that moment, so the load must have run first, or the
 * zeros and falses of a fresh Workstation would replace the stored values.
 */
#include "core/localsettings.h"

#include "platform/settings/settingsstore.h"

#include <QLocale>

namespace
{

// The default is handed over in the same text form a save would write, so an absent key and a
// stored one take the same path through the conversion.
double numberSetting(const SettingsStore::Reader &store, const QString &key, double def)
{
    const QString text = store.value(key, settingNumberText(def)).trimmed();
    bool ok = false;
    // The workstation's format goes first because one text can mean two numbers: where the dot
    // groups thousands "1.234" is 1234, in the C locale it is 1.234.
    double v = QLocale().toDouble(text, &ok);
    // Second try for text in another format: "0.05" on a workstation with a decimal comma fails
    // above and is read here.
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    return ok ? v : def;
}

bool boolSetting(const SettingsStore::Reader &store, const QString &key, bool def)
{
    const QString text = store.value(key, settingBoolText(def)).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Numbers count as flags too: "-1" and "1" give true, "0" gives false, while "yes" or an empty
    // text gives the default.
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok ? n != 0 : def;
}

} // namespace

QString settingNumberText(double value)
{
    // Fifteen significant digits keep 0.05 as "0.05"; seventeen would write 0.050000000000000003.
    return QLocale().toString(value, 'g', 15);
}

QString settingBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString GetLocalSetting(const QString &key, const QString &def)
{
    return SettingsStore::value(key, def);
}

void SaveLocalSetting(const QString &key, const QString &value)
{
    SettingsStore::setValue(key, value);
}

void loadLocalSettings()
{
    Workstation &w = workstation();
    // The store opened once for them all: each is read at every start.
    const SettingsStore::Reader store;
    w.LocalServer = store.value(QStringLiteral("LocalServer"), QString());
    w.DefaultLocation = store.value(QStringLiteral("DefaultLocation"), QStringLiteral("19"));
    w.InPatientRounding = numberSetting(store, QStringLiteral("InPatientRounding"), 0.05);
    w.OutPatientRounding = numberSetting(store, QStringLiteral("OutPatientRounding"), 0.05);
    w.DefaultMarkupIn = numberSetting(store, QStringLiteral("DefaultMarkupIn"), 60);
    w.DefaultMarkupOut = numberSetting(store, QStringLiteral("DefaultMarkupOut"), 5);
    w.AutoComputePriceIn = boolSetting(store, QStringLiteral("AutoComputePriceIn"), true);
    w.AutoComputePriceOut = boolSetting(store, QStringLiteral("AutoComputePriceOut"), true);
    // The day keys lack the "Schedule" of the field names; saveLocalSettings must use the same
    // bare names.
    w.ScheduleMonday = boolSetting(store, QStringLiteral("Monday"), false);
    w.ScheduleTuesday = boolSetting(store, QStringLiteral("Tuesday"), false);
    w.ScheduleWednesday = boolSetting(store, QStringLiteral("Wednesday"), false);
    w.ScheduleThursday = boolSetting(store, QStringLiteral("Thursday"), false);
    w.ScheduleFriday = boolSetting(store, QStringLiteral("Friday"), false);
    w.ScheduleSaturday = boolSetting(store, QStringLiteral("Saturday"), false);
    w.ScheduleSunday = boolSetting(store, QStringLiteral("Sunday"), false);
}

void saveLocalSettings(const QString &pdfPrinter, const QString &usePdf)
{
    const Workstation &w = workstation();
    SaveLocalSetting(QStringLiteral("LocalServer"), w.LocalServer);
    SaveLocalSetting(QStringLiteral("DefaultLocation"), w.DefaultLocation);
    SaveLocalSetting(QStringLiteral("InPatientRounding"), settingNumberText(w.InPatientRounding));
    SaveLocalSetting(QStringLiteral("OutPatientRounding"), settingNumberText(w.OutPatientRounding));
    SaveLocalSetting(QStringLiteral("DefaultMarkupIn"), settingNumberText(w.DefaultMarkupIn));
    SaveLocalSetting(QStringLiteral("DefaultMarkupOut"), settingNumberText(w.DefaultMarkupOut));
    SaveLocalSetting(QStringLiteral("AutoComputePriceIn"), settingBoolText(w.AutoComputePriceIn));
    SaveLocalSetting(QStringLiteral("AutoComputePriceOut"), settingBoolText(w.AutoComputePriceOut));
    SaveLocalSetting(QStringLiteral("Monday"), settingBoolText(w.ScheduleMonday));
    SaveLocalSetting(QStringLiteral("Tuesday"), settingBoolText(w.ScheduleTuesday));
    SaveLocalSetting(QStringLiteral("Wednesday"), settingBoolText(w.ScheduleWednesday));
    SaveLocalSetting(QStringLiteral("Thursday"), settingBoolText(w.ScheduleThursday));
    SaveLocalSetting(QStringLiteral("Friday"), settingBoolText(w.ScheduleFriday));
    SaveLocalSetting(QStringLiteral("Saturday"), settingBoolText(w.ScheduleSaturday));
    SaveLocalSetting(QStringLiteral("Sunday"), settingBoolText(w.ScheduleSunday));
    // The PDF values are stored as given, since Workstation has no fields for them and
    // loadLocalSettings does not read them.
    SaveLocalSetting(QStringLiteral("PDFPrinter"), pdfPrinter);
    SaveLocalSetting(QStringLiteral("UsePDF"), usePdf);
}
