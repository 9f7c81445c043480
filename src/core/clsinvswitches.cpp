/*
 * Reads the switch table once into two stores, an array for the numbered keys and a hash for every
 * key text, and answers the getters from memory. Most numbered getters shown here also ask the
 * client profile, which can turn a switch on over its row but never off; a few features depend on
 * the profile alone. load has to run before the stored answers mean anything, and readAhead can
 * announce its queries beforehand. IsSwitchOn stands apart and asks the database at each call.
 */
#include "core/clsinvswitches.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "platform/db/connection.h"

#include <cmath>

namespace
{

// A switch some hospitals have on whatever their row says.
bool forced(int key)
{
    return ClientProfile::current().forcesSwitch(key);
}

// The switch value as the original's variant-to-Boolean conversion reads it: a number is on when
// not 0, the words True and False as themselves; any other text is an error.
bool switchValue(const QVariant &v, const QString &key)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool ok = false;
    // Numbers are tried first: "-1" and " 2 " are on, "0" and "0.0" are off.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return d != 0;
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Empty text ends here too, being neither a number nor one of the two words. That is why the
    // queries keep NULL away from this function, one by leaving such rows out and the other by
    // reading them as 0.
    throw AppError(13, QStringLiteral("clsInvSwitches"),
                   QStringLiteral("Type mismatch (switch %1)").arg(key));
}

// The key texts that name a member: exactly the numerals "1" to "238", without 96 and 230.
int keyNumber(const QString &text)
{
    // Refusing a leading zero keeps "7" and "007" from naming the same member; it also refuses
    // "0".
    if (text.isEmpty() || text.size() > 3 || text.startsWith(QLatin1Char('0')))
        return 0;
    // isDigit accepts digits of other scripts as well, so the second test limits the text to 0 to
    // 9.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return 0;
    const int k = text.toInt();
    // 0 means no member, which is free for this use because the keys start at 1.
    return (k >= 1 && k <= 238 && k != 96 && k != 230) ? k : 0;
}

// Shared by readAhead and load, so that both send exactly the same query text.
const QString kSwitchRows = QStringLiteral("SELECT * FROM tbInvSwitch WHERE KeyValue IS NOT NULL");
const QString kPatientHospital = QStringLiteral("SELECT * FROM PATIENT_DATA.tbHospitalInfo");

} // namespace

void clsInvSwitches::readAhead(Connection &conn)
{
    conn.readAhead(kSwitchRows);
    conn.readAhead(kPatientHospital);
    // The schema probes' answers stay with the connection.
    conn.columns(QStringLiteral("tbInvMaster"));
    conn.tableExists(QStringLiteral("tbInvAntimicrobialClass"));
}

void clsInvSwitches::load(Connection &conn)
{
    reraiseOnError(QStringLiteral("prjStockroom.clsInvSwitches.load"), [&](Proc &p) {
        p.line(100);
        Recordset rs = conn.query(kSwitchRows);
        p.line(102);
        QHash<QString, bool> rows;
        for (; !rs.isEOF(); rs.MoveNext()) {
            const QString keyText = rs.text(QStringLiteral("IDKey"));
            const int k = keyNumber(keyText);
            // Converted before the key is judged, so an unreadable value stops the load even in a
            // row whose key names no member.
            const bool on = switchValue(rs.value(QStringLiteral("KeyValue")), keyText);
            if (k)
                m_keys[k] = on;
            // Every row goes in, numbered or not, under its key in lower case to match isRowOn. Of
            // keys that differ only in letter case, the last row read wins.
            rows.insert(keyText.toLower(), on);
        }
        // Replaced only after all rows were read; an error in the loop leaves the earlier hash in
        // place and m_loaded unset by this run.
        m_rows = rows;
        p.line(104);
        const Recordset hospital = conn.query(kPatientHospital);
        if (!hospital.isEOF()) {
            const QString g = hospital.text(QStringLiteral("IsGovernment"));
            // Exact comparison: "Y" and "1" count, "y" does not. Without a hospital row the flag
            // keeps its value.
            m_government = g == QLatin1String("Y") || g == QLatin1String("1");
        }
        p.line(106);
        // The item master's columns are read once for the three questions.
        const QStringList master = conn.columns(QStringLiteral("tbInvMaster"));
        const auto hasColumn = [&master](const char *column) {
            return master.contains(QLatin1String(column), Qt::CaseInsensitive);
        };
        // Needs both the column and the table; when the column is missing, the table is not looked
        // for.
        m_antimicrobialClass = hasColumn("AntimicrobialClassID") &&
                               conn.tableExists(QStringLiteral("tbInvAntimicrobialClass"));
        p.line(108);
        m_excludeInAutoMarkup = hasColumn("ExcludeInAutoMarkup");
        p.line(110);
        m_unrestricted = hasColumn("Unrestricted");
        m_loaded = true;
    });
}

// The stored value alone, without the profile. For client KPE with a 0 in row 90, key(90) is false
// while Switch90() is true. The range check keeps the index inside the array.
bool clsInvSwitches::key(int k) const
{
    return k >= 1 && k <= 238 ? m_keys[k] : false;
}

// Serves keys that are not numbers as well; a key without a row is off.
bool clsInvSwitches::isRowOn(const QString &key) const
{
    return m_rows.value(key.toLower(), false);
}

// This and the numbered getters below follow one pattern: forced for the hospital, or on in its
// row. The number must be the same in both halves.
bool clsInvSwitches::Switch56() const
{
    return forced(56) || m_keys[56];
}
bool clsInvSwitches::CanCancelPO() const
{
    return forced(64) || m_keys[64];
}
bool clsInvSwitches::Socialize() const
{
    return forced(89) || m_keys[89];
}
bool clsInvSwitches::Switch90() const
{
    return forced(90) || m_keys[90];
}
bool clsInvSwitches::PriceTable() const
{
    return forced(207) || m_keys[207];
}
bool clsInvSwitches::EditRoomRates() const
{
    return forced(210) || m_keys[210];
}
bool clsInvSwitches::enableSocializePricingHMORates() const
{
    return forced(213) || m_keys[213];
}
bool clsInvSwitches::EnableClosePO() const
{
    return forced(219) || m_keys[219];
}
bool clsInvSwitches::EnableZevororozMonitoringAllLocations() const
{
    return forced(222) || m_keys[222];
}
bool clsInvSwitches::EnableLocationInFastMovingReport() const
{
    return forced(225) || m_keys[225];
}
bool clsInvSwitches::EnableLocationInSlowMovingDrugs() const
{
    return forced(226) || m_keys[226];
}
bool clsInvSwitches::EnableTimeInSummaryOfIssuances() const
{
    return forced(227) || m_keys[227];
}
bool clsInvSwitches::EnableTimeInSummaryOfSales() const
{
    return forced(228) || m_keys[228];
}
bool clsInvSwitches::EnableTimeInZevororozMonitoring() const
{
    return forced(229) || m_keys[229];
}
bool clsInvSwitches::IsGovernment() const
{
    return ClientProfile::current().government() || m_government;
}
// No row is consulted here or in the next three getters, so a change in the switch table has no
// effect on them.
bool clsInvSwitches::EnableItemRemarksInTransferEntry() const
{
    return ClientProfile::current().itemRemarksInTransfers();
}
bool clsInvSwitches::EnableReplenishmentAutoFill_RCF4035() const
{
    return ClientProfile::current().replenishmentAutoFill();
}
bool clsInvSwitches::EnableCabinetEntry() const
{
    return ClientProfile::current().cabinetEntry();
}
bool clsInvSwitches::EnableBackOrderFilter_RCF4054() const
{
    return ClientProfile::current().backOrderFilter();
}

// Sees changes made since load, but not the forced switches. A missing row and a NULL value both
// count as off; an unreadable text raises the type mismatch error.
bool IsSwitchOn(Connection &conn, const QString &key)
{
    const Recordset rs = conn.query(
        QStringLiteral(
            "SELECT COALESCE(KeyValue, 0) AS KeyValue FROM tbInvSwitch WHERE IDKey = :k"),
        {{QStringLiteral("k"), key}});
    return !rs.isEOF() && switchValue(rs.value(QStringLiteral("KeyValue")), key);
}

qint16 ClientDecimalPlaces()
{
    return ClientProfile::current().wholeSocializedPrices() ? 0 : 2;
}

// Changes the caller's variable as well as returning the result. Any fraction goes up: 2.1 first
// rounds to 2, which is below it, and becomes 3; 2.5 also rounds to 2 and becomes 3; 2.7 rounds
// straight to 3. Whole numbers stay, and -2.5 becomes -2.
double RoundUpWhole(double &value)
{
    const double r = std::nearbyint(value); // the default rounding mode takes halves to even
    value = r < value ? r + 1 : r;
    return value;
}
