#include "core/localsettings.h"

#include "platform/settings/settingsstore.h"

#include <QLocale>

namespace
{

double numberSetting(const QString &key, double def)
{
    const QString text = GetLocalSetting(key, settingNumberText(def)).trimmed();
    bool ok = false;
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    return ok ? v : def;
}

bool boolSetting(const QString &key, bool def)
{
    const QString text = GetLocalSetting(key, settingBoolText(def)).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok ? n != 0 : def;
}

} // namespace

QString settingNumberText(double value)
{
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
    w.LocalServer = GetLocalSetting(QStringLiteral("LocalServer"), QString());
    w.DefaultLocation = GetLocalSetting(QStringLiteral("DefaultLocation"), QStringLiteral("19"));
    w.InPatientRounding = numberSetting(QStringLiteral("InPatientRounding"), 0.05);
    w.OutPatientRounding = numberSetting(QStringLiteral("OutPatientRounding"), 0.05);
    w.DefaultMarkupIn = numberSetting(QStringLiteral("DefaultMarkupIn"), 60);
    w.DefaultMarkupOut = numberSetting(QStringLiteral("DefaultMarkupOut"), 5);
    w.AutoComputePriceIn = boolSetting(QStringLiteral("AutoComputePriceIn"), true);
    w.AutoComputePriceOut = boolSetting(QStringLiteral("AutoComputePriceOut"), true);
    w.ScheduleMonday = boolSetting(QStringLiteral("Monday"), false);
    w.ScheduleTuesday = boolSetting(QStringLiteral("Tuesday"), false);
    w.ScheduleWednesday = boolSetting(QStringLiteral("Wednesday"), false);
    w.ScheduleThursday = boolSetting(QStringLiteral("Thursday"), false);
    w.ScheduleFriday = boolSetting(QStringLiteral("Friday"), false);
    w.ScheduleSaturday = boolSetting(QStringLiteral("Saturday"), false);
    w.ScheduleSunday = boolSetting(QStringLiteral("Sunday"), false);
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
    SaveLocalSetting(QStringLiteral("PDFPrinter"), pdfPrinter);
    SaveLocalSetting(QStringLiteral("UsePDF"), usePdf);
}
