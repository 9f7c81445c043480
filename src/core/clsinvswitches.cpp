#include "core/clsinvswitches.h"

#include "core/errorhandling.h"
#include "core/modzevororoz.h"
#include "platform/db/connection.h"

#include <cmath>
#include <memory>

namespace
{

std::unique_ptr<clsInvSwitches> g_switches;

bool clientIs(std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        if (ClientName == QLatin1String(code))
            return true;
    return false;
}

// The switch value as the original's variant-to-Boolean conversion reads it: a number is on when
// not 0, the words True and False as themselves; any other text is an error.
bool switchValue(const QVariant &v, const QString &key)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return d != 0;
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw AppError(13, QStringLiteral("clsInvSwitches"),
                   QStringLiteral("Type mismatch (switch %1)").arg(key));
}

// The key texts that name a member: exactly the numerals "1" to "238", without 96 and 230.
int keyNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 3 || text.startsWith(QLatin1Char('0')))
        return 0;
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    const int k = text.toInt();
    return (k >= 1 && k <= 238 && k != 96 && k != 230) ? k : 0;
}

} // namespace

void clsInvSwitches::load(Connection &conn)
{
    reraiseOnError(QStringLiteral("prjStockroom.clsInvSwitches.load"), [&](Proc &p) {
        p.line(100);
        Recordset rs =
            conn.query(QStringLiteral("SELECT * FROM tbInvSwitch WHERE KeyValue IS NOT NULL"));
        p.line(102);
        for (; !rs.isEOF(); rs.MoveNext()) {
            const QString keyText = rs.text(QStringLiteral("IDKey"));
            const int k = keyNumber(keyText);
            const bool on = switchValue(rs.value(QStringLiteral("KeyValue")), keyText);
            if (k)
                m_keys[k] = on;
        }
        p.line(104);
        const Recordset hospital =
            conn.query(QStringLiteral("SELECT * FROM PATIENT_DATA.tbHospitalInfo"));
        if (!hospital.isEOF()) {
            const QString g = hospital.text(QStringLiteral("IsGovernment"));
            m_government = g == QLatin1String("Y") || g == QLatin1String("1");
        }
        p.line(106);
        m_antimicrobialClass = conn.columnExists(QStringLiteral("tbInvMaster"),
                                                 QStringLiteral("AntimicrobialClassID")) &&
                               conn.tableExists(QStringLiteral("tbInvAntimicrobialClass"));
        p.line(108);
        m_excludeInAutoMarkup =
            conn.columnExists(QStringLiteral("tbInvMaster"), QStringLiteral("ExcludeInAutoMarkup"));
        p.line(110);
        m_unrestricted =
            conn.columnExists(QStringLiteral("tbInvMaster"), QStringLiteral("Unrestricted"));
    });
}

bool clsInvSwitches::key(int k) const
{
    return k >= 1 && k <= 238 ? m_keys[k] : false;
}

bool clsInvSwitches::Switch56() const
{
    return clientIs({"RZD"}) || m_keys[56];
}
bool clsInvSwitches::CanCancelPO() const
{
    return clientIs({"GHWZ"}) || m_keys[64];
}
bool clsInvSwitches::Socialize() const
{
    return clientIs({"XRTV"}) || m_keys[89];
}
bool clsInvSwitches::Switch90() const
{
    return clientIs({"KPE"}) || m_keys[90];
}
bool clsInvSwitches::PriceTable() const
{
    return clientIs({"ZJWQ", "XRTV"}) || m_keys[207];
}
bool clsInvSwitches::EditRoomRates() const
{
    return clientIs({"ZJWQ", "XRTV"}) || m_keys[210];
}
bool clsInvSwitches::enableSocializePricingHMORates() const
{
    return clientIs({"RWJXT", "VKQN"}) || m_keys[213];
}
bool clsInvSwitches::EnableClosePO() const
{
    return clientIs({"QLTX", "ZTQRX"}) || m_keys[219];
}
bool clsInvSwitches::EnableZevororozMonitoringAllLocations() const
{
    return clientIs({"ZTQRX"}) || m_keys[222];
}
bool clsInvSwitches::EnableLocationInFastMovingReport() const
{
    return clientIs({"KPE"}) || m_keys[225];
}
bool clsInvSwitches::EnableLocationInSlowMovingDrugs() const
{
    return clientIs({"KPE"}) || m_keys[226];
}
bool clsInvSwitches::EnableTimeInSummaryOfIssuances() const
{
    return clientIs({"QWZ"}) || m_keys[227];
}
bool clsInvSwitches::EnableTimeInSummaryOfSales() const
{
    return clientIs({"QWZ"}) || m_keys[228];
}
bool clsInvSwitches::EnableTimeInZevororozMonitoring() const
{
    return clientIs({"QWZ"}) || m_keys[229];
}
bool clsInvSwitches::IsGovernment() const
{
    return clientIs({"T7QX"}) || m_government;
}
bool clsInvSwitches::EnableItemRemarksInTransferEntry() const
{
    return clientIs({"XRTV"});
}
bool clsInvSwitches::EnableReplenishmentAutoFill_RCF4035() const
{
    return clientIs({"QWZ"});
}
bool clsInvSwitches::EnableCabinetEntry() const
{
    return clientIs({"XUBW"});
}
bool clsInvSwitches::EnableBackOrderFilter_RCF4054() const
{
    return clientIs({"ZYVRK"});
}

bool IsSwitchOn(const QString &key)
{
    const Recordset rs = CurrentUser->SQLConnection()->query(
        QStringLiteral(
            "SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbInvSwitch WHERE IDKey = :k"),
        {{QStringLiteral("k"), key}});
    return !rs.isEOF() && switchValue(rs.value(QStringLiteral("KeyValue")), key);
}

clsInvSwitches &InvSwitches()
{
    if (!g_switches)
        g_switches = std::make_unique<clsInvSwitches>();
    return *g_switches;
}

void releaseInvSwitches()
{
    g_switches.reset();
}

qint16 ClientDecimalPlaces()
{
    return ClientName == QLatin1String("QWZ") ? 0 : 2;
}

double RoundUpWhole(double &value)
{
    const double r = std::nearbyint(value); // the default rounding mode takes halves to even
    value = r < value ? r + 1 : r;
    return value;
}
