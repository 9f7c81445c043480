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
    LocalServer = GetLocalSetting(QStringLiteral("LocalServer"), QString());
    DefaultLocation = GetLocalSetting(QStringLiteral("DefaultLocation"), QStringLiteral("19"));
    InPatientRounding = numberSetting(QStringLiteral("InPatientRounding"), 0.05);
    OutPatientRounding = numberSetting(QStringLiteral("OutPatientRounding"), 0.05);
    DefaultMarkupIn = numberSetting(QStringLiteral("DefaultMarkupIn"), 60);
    DefaultMarkupOut = numberSetting(QStringLiteral("DefaultMarkupOut"), 5);
    AutoComputePriceIn = boolSetting(QStringLiteral("AutoComputePriceIn"), true);
    AutoComputePriceOut = boolSetting(QStringLiteral("AutoComputePriceOut"), true);
    ScheduleMonday = boolSetting(QStringLiteral("Monday"), false);
    ScheduleTuesday = boolSetting(QStringLiteral("Tuesday"), false);
    ScheduleWednesday = boolSetting(QStringLiteral("Wednesday"), false);
    ScheduleThursday = boolSetting(QStringLiteral("Thursday"), false);
    ScheduleFriday = boolSetting(QStringLiteral("Friday"), false);
    ScheduleSaturday = boolSetting(QStringLiteral("Saturday"), false);
    ScheduleSunday = boolSetting(QStringLiteral("Sunday"), false);
}

void saveLocalSettings(const QString &pdfPrinter, const QString &usePdf)
{
    SaveLocalSetting(QStringLiteral("LocalServer"), LocalServer);
    SaveLocalSetting(QStringLiteral("DefaultLocation"), DefaultLocation);
    SaveLocalSetting(QStringLiteral("InPatientRounding"), settingNumberText(InPatientRounding));
    SaveLocalSetting(QStringLiteral("OutPatientRounding"), settingNumberText(OutPatientRounding));
    SaveLocalSetting(QStringLiteral("DefaultMarkupIn"), settingNumberText(DefaultMarkupIn));
    SaveLocalSetting(QStringLiteral("DefaultMarkupOut"), settingNumberText(DefaultMarkupOut));
    SaveLocalSetting(QStringLiteral("AutoComputePriceIn"), settingBoolText(AutoComputePriceIn));
    SaveLocalSetting(QStringLiteral("AutoComputePriceOut"), settingBoolText(AutoComputePriceOut));
    SaveLocalSetting(QStringLiteral("Monday"), settingBoolText(ScheduleMonday));
    SaveLocalSetting(QStringLiteral("Tuesday"), settingBoolText(ScheduleTuesday));
    SaveLocalSetting(QStringLiteral("Wednesday"), settingBoolText(ScheduleWednesday));
    SaveLocalSetting(QStringLiteral("Thursday"), settingBoolText(ScheduleThursday));
    SaveLocalSetting(QStringLiteral("Friday"), settingBoolText(ScheduleFriday));
    SaveLocalSetting(QStringLiteral("Saturday"), settingBoolText(ScheduleSaturday));
    SaveLocalSetting(QStringLiteral("Sunday"), settingBoolText(ScheduleSunday));
    SaveLocalSetting(QStringLiteral("PDFPrinter"), pdfPrinter);
    SaveLocalSetting(QStringLiteral("UsePDF"), usePdf);
}
