#include "core/clsinvswitches.h"
#include "core/hospital.h"
#include "core/modzevororoz.h"
#include "support/loggedin.h"

#include <functional>

namespace
{

class SwitchesTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch"));
    }
    void setSwitch(const QString &key, const QVariant &value)
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{QStringLiteral("k"), key}});
        conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{QStringLiteral("k"), key}, {QStringLiteral("v"), value}});
    }
};

} // namespace

TEST_F(SwitchesTest, LoadReadsOnlyExactKeysAndNonNullValues)
{
    struct Row {
        const char *key;
        QVariant value;
    };
    const QList<Row> rows{{"07", 1}, {" 8", 1},  {"96", 1},  {"230", 1}, {"239", 1},
                          {"5", {}}, {"6", 2},   {"9", -1},  {"10", 0},  {"64", 1},
                          {"89", 1}, {"201", 1}, {"238", 1}, {"119", 1}};
    for (const Row &r : rows)
        setSwitch(QLatin1String(r.key), r.value);
    hospital().InvSwitches.load(conn());

    struct Case {
        const char *what;
        std::function<bool()> read;
        bool expected;
    };
    const clsInvSwitches &s = hospital().InvSwitches;
    const QList<Case> cases{
        {"leading zero sets nothing", [&] { return s.Switch7(); }, false},
        {"blank before the key sets nothing", [&] { return s.Switch8(); }, false},
        {"NULL is skipped", [&] { return s.Switch5(); }, false},
        {"2 is on", [&] { return s.Switch6(); }, true},
        {"-1 is on", [&] { return s.Switch9(); }, true},
        {"0 is off", [&] { return s.Switch10(); }, false},
        {"64 is CanCancelPO", [&] { return s.CanCancelPO(); }, true},
        {"89 is Socialize", [&] { return s.Socialize(); }, true},
        {"201 has its own name", [&] { return s.mnuConsumptionAllLocationVisible(); }, true},
        {"238 is the last key", [&] { return s.Switch238(); }, true},
        {"96 is no member", [&] { return s.key(96); }, false},
        {"230 is no member", [&] { return s.key(230); }, false},
        {"239 is not loaded", [&] { return s.key(239); }, false},
        {"239 is read directly", [this] { return IsSwitchOn(conn(), QStringLiteral("239")); },
         true},
        {"NULL reads off directly", [this] { return IsSwitchOn(conn(), QStringLiteral("5")); },
         false},
        {"a missing key reads off directly",
         [this] { return IsSwitchOn(conn(), QStringLiteral("77")); }, false},
        // The rows as read answer any key as IsSwitchOn did then.
        {"239 as read", [&] { return s.isRowOn(QStringLiteral("239")); }, true},
        {"a blank before the key as read", [&] { return s.isRowOn(QStringLiteral(" 8")); }, true},
        {"NULL as read", [&] { return s.isRowOn(QStringLiteral("5")); }, false},
        {"0 as read", [&] { return s.isRowOn(QStringLiteral("10")); }, false},
        {"a missing key as read", [&] { return s.isRowOn(QStringLiteral("77")); }, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
}

TEST_F(SwitchesTest, LoadNeverResetsAndTheHospitalLoadCopiesTheVatSwitches)
{
    setSwitch(QStringLiteral("5"), 1);
    setSwitch(QStringLiteral("12"), 1);
    hospital().InvSwitches.load(conn());
    conn().execute(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = NULL WHERE IDKey = '5'"));
    conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '12'"));
    hospital().InvSwitches.load(conn());
    EXPECT_TRUE(hospital().InvSwitches.Switch5());
    EXPECT_TRUE(hospital().InvSwitches.Switch12());
    EXPECT_FALSE(IsSwitchOn(conn(), QStringLiteral("5")));
    // The rows as read follow the table.
    EXPECT_FALSE(hospital().InvSwitches.isRowOn(QStringLiteral("5")));
    EXPECT_FALSE(hospital().InvSwitches.isRowOn(QStringLiteral("12")));

    setSwitch(QStringLiteral("120"), 1);
    loadHospitalInfo(conn());
    EXPECT_FALSE(hospital().VATSwitch119);
    EXPECT_TRUE(hospital().VATSwitch120);
}

TEST_F(SwitchesTest, AValueThatIsNotANumberStopsTheLoad)
{
    if (TestDatabase::onPostgres()) {
        // Here the column itself refuses a value that is not a number.
        EXPECT_THROW(setSwitch(QStringLiteral("4"), QStringLiteral("maybe")), DbError);
        return;
    }
    setSwitch(QStringLiteral("3"), 1);
    setSwitch(QStringLiteral("4"), QStringLiteral("maybe"));
    setSwitch(QStringLiteral("11"), QStringLiteral("True"));
    try {
        hospital().InvSwitches.load(conn());
        FAIL() << "loaded a switch that is neither a number nor True/False";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::ReraiseNumber);
        EXPECT_TRUE(
            e.text().endsWith(QStringLiteral("in prjStockroom.clsInvSwitches.load at line 102")))
            << e.text().toStdString();
    }
    EXPECT_THROW(IsSwitchOn(conn(), QStringLiteral("4")), AppError);
    EXPECT_TRUE(IsSwitchOn(conn(), QStringLiteral("11")));
}

TEST_F(SwitchesTest, HospitalCodesForceTheirMembersByExactCode)
{
    struct Case {
        const char *client;
        std::function<bool(const clsInvSwitches &)> read;
        bool expected;
    };
    const QList<Case> cases{
        {"XRTV", &clsInvSwitches::Socialize, true},
        {"xrtv", &clsInvSwitches::Socialize, false},
        {"XRTV", &clsInvSwitches::PriceTable, true},
        {"ZJWQ", &clsInvSwitches::EditRoomRates, true},
        {"QWZ", &clsInvSwitches::EnableTimeInSummaryOfSales, true},
        {"qwz", &clsInvSwitches::EnableTimeInSummaryOfSales, false},
        {"RZD", &clsInvSwitches::Switch56, true},
        {"KPE", &clsInvSwitches::Switch90, true},
        {"GHWZ", &clsInvSwitches::CanCancelPO, true},
        {"QLTX", &clsInvSwitches::EnableClosePO, true},
        {"XUBW", &clsInvSwitches::EnableCabinetEntry, true},
        {"DEMO", &clsInvSwitches::EnableCabinetEntry, false},
        {"T7QX", &clsInvSwitches::IsGovernment, true},
        {"DEMO", &clsInvSwitches::IsRRDelete, false},
    };
    for (const Case &c : cases) {
        hospital().ClientName = QLatin1String(c.client);
        EXPECT_EQ(c.read(hospital().InvSwitches), c.expected) << c.client;
    }
    hospital().ClientName = QStringLiteral("QWZ");
    EXPECT_EQ(ClientDecimalPlaces(), 0);
    hospital().ClientName = QStringLiteral("DEMO");
    EXPECT_EQ(ClientDecimalPlaces(), 2);
}

TEST_F(SwitchesTest, GovernmentFlagIsExactlyYOrOneAndNoRowKeepsIt)
{
    struct Case {
        QVariant value;
        bool expected;
    };
    const QList<Case> cases{{QStringLiteral("Y"), true},  {QStringLiteral("1"), true},
                            {QStringLiteral("y"), false}, {QStringLiteral("Yes"), false},
                            {QStringLiteral("2"), false}, {QVariant(), false}};
    for (const Case &c : cases) {
        conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
        conn().execute(
            QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) VALUES (:v)"),
            {{QStringLiteral("v"), c.value}});
        hospital().InvSwitches.load(conn());
        EXPECT_EQ(hospital().InvSwitches.IsGovernment(), c.expected)
            << c.value.toString().toStdString();
    }
    conn().execute(QStringLiteral("UPDATE PATIENT_DATA.tbHospitalInfo SET IsGovernment = 'Y'"));
    hospital().InvSwitches.load(conn());
    conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
    hospital().InvSwitches.load(conn());
    EXPECT_TRUE(hospital().InvSwitches.IsGovernment());
}

TEST_F(SwitchesTest, OptionalItemColumnsAreProbed)
{
    hospital().InvSwitches.load(conn());
    EXPECT_TRUE(hospital().InvSwitches.EnableAntimicrobialClass());
    EXPECT_TRUE(hospital().InvSwitches.EnableExcludeInAutoMarkup());
    EXPECT_TRUE(hospital().InvSwitches.EnableUnrestricted());
    conn().execute(QStringLiteral("ALTER TABLE tbInvMaster DROP COLUMN Unrestricted"));
    conn().execute(QStringLiteral("DROP TABLE tbInvAntimicrobialClass"));
    hospital().InvSwitches.load(conn());
    EXPECT_FALSE(hospital().InvSwitches.EnableAntimicrobialClass());
    EXPECT_TRUE(hospital().InvSwitches.EnableExcludeInAutoMarkup());
    EXPECT_FALSE(hospital().InvSwitches.EnableUnrestricted());
}

TEST(RoundUpWholeTest, GivesTheSmallestWholeNumberNotBelow)
{
    const QList<QPair<double, double>> cases{{2.1, 3},   {2.5, 3},    {3.5, 4}, {2, 2},
                                             {-2.6, -2}, {0.0001, 1}, {-0.5, 0}};
    for (const auto &[in, out] : cases) {
        double v = in;
        EXPECT_EQ(RoundUpWhole(v), out) << in;
        EXPECT_EQ(v, out) << in;
    }
}
