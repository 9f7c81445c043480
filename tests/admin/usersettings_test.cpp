#include "admin/frmusersettings.h"
#include "admin/procedures.h"
#include "core/modzevororoz.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/procedures.h"
#include "support/corefixtures.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace
{

// The right boxes with the column each stores and the code it sends (0: stored by name).
struct RightCase {
    const char *box;
    const char *column;
    int code;
};
const QList<RightCase> kRights{
    {"chkRIV", "isRIV", 28},
    {"chkRIVDelete", "isRIVDelete", 29},
    {"chkRIVCreate", "isRIVCreate", 37},
    {"chkRIVEdit", "isRIVEdit", 38},
    {"chkRIVPost", "isRIVPost", 0},
    {"chkPOTransaction", "isPOTransaction", 1},
    {"chkPODelete", "isPODelete", 2},
    {"chkPOCreate", "isPOCreate", 35},
    {"chkPOEdit", "isPOEdit", 36},
    {"chkPU", "isPU", 3},
    {"chkRRDelete", "IsRRDelete", 41},
    {"chkRRCreate", "isRRCreate", 39},
    {"chkRREdit", "isRREdit", 40},
    {"chkRRAdjust", "isRRAdjust", 0},
    {"chkWD", "isWD", 4},
    {"chkRT", "isRT", 5},
    {"chkAD", "isAD", 6},
    {"chkPPMPAllocation", "PPMPAllocation", 0},
    {"chkPPMPPosting", "PPMPPosting", 0},
    {"chkPPMPUnposting", "PPMPUnpost", 0},
    {"chkRequestOrder", "isRO", 0},
    {"chkROPost", "isROPost", 0},
    {"chkROUnpost", "isROUnPost", 0},
    {"chkLocationTable", "isLocationTable", 18},
    {"chkSupplierTable", "isSupplierTable", 19},
    {"chkProdClassTable", "isProdClassTable", 20},
    {"chkTermsTable", "isTermsTable", 21},
    {"chkUOMTable", "isUOMTable", 22},
    {"chkLocation", "IsLocation", 13},
    {"chkLocationIPM", "isLocationIPM", 14},
    {"chkLocationOPM", "isLocationOPM", 15},
    {"chkLocationIPP", "isLocationIPP", 16},
    {"chkLocationOPP", "isLocationOPP", 17},
    {"chkMinStockLevel", "isMinstocklevel", 0},
    {"chkMaxStockLevel", "isMaxStockLevel", 0},
    {"chkAveInvent", "isAveInvent", 0},
    {"chkIPHMOMarkup", "InpatientHMO", 49},
    {"chkOPHMOMarkup", "OutpatientHMO", 50},
    {"chkIPVAMarkup", "InpatientVA", 51},
    {"chkOPVAMarkup", "OutpatientVA", 52},
    {"chkUpdateIPP", "isUpdateIPP", 23},
    {"chkUpdateOPP", "isUpdateOPP", 24},
    {"chkRecomputeInvBalance", "isRecomputeInvBalance", 25},
    {"chkUpdateStockCardBalance", "isUpdateStockCardBalance", 26},
    {"chkSystemSettings", "isSystemSettings", 27},
    {"chkUpdateProductTable", "isUpdateLocationTable", 30},
    {"chkCompanyPrice", "isViewCompanyPrice", 31},
    {"chkViewMarkup", "isViewMarkUp", 33},
    {"chkBuildMenus", "isBuildMenus", 46},
    {"chkMaster", "isMaster", 7},
    {"chkMasterIPM", "isMasterIPM", 8},
    {"chkMasterOPM", "isMasterOPM", 9},
    {"chkMasterLC", "isMasterLC", 10},
    {"chkMasterPacking", "isMasterPacking", 12},
    {"chkAC", "isMasterAC", 11},
    {"chkSaveEditMaster", "CanSaveEditMaster", 45},
    {"chkHMORates", "isHMORates", 47},
    {"chkVARates", "isVARates", 48},
    {"chkVerifyRequest", "isVerifyZevororozRequest", 32},
    {"chkApproveRIV", "isApproveRIV", 34},
    {"chkApproveRRCorrection", "isApproveRRCorrection", 42},
    {"chkApproveWDCorrection", "isApproveWDCorrection", 43},
};

class UserSettingsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // A user of the login system without any rights row, with an apostrophe in the name.
        conn().execute(QStringLiteral(
            "INSERT INTO PASSWORD.tbPasswordMain (EmployeeId, EmployeeName, Password, "
            "DepartmentID, Right_Code1, Right_Code2, IsUserAdmin) "
            "VALUES ('OBRIEN', 'O''BRIEN, PAT', '', '4', 'U', '', 0)"));
        loadHospitalInfo(conn());
    }
    void TearDown() override
    {
        w.reset();
        CoreDataTest::TearDown();
    }

    frmUserSettings &open()
    {
        w = std::make_unique<frmUserSettings>();
        w->Form_Load();
        return *w;
    }
    // Makes the user's row of the list current, as a click on it does.
    void select(const QString &user)
    {
        for (int r = 1; r < w->flexMSH->Rows(); ++r) {
            if (w->flexMSH->TextMatrix(r, 0) == user) {
                w->flexMSH->setRow(r);
                w->flexMSH_Click();
                ASSERT_EQ(w->selectedUser(), user);
                return;
            }
        }
        FAIL() << "no row for " << user.toStdString();
    }
    QCheckBox *box(const char *name)
    {
        QCheckBox *b = w->rightBox(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Every row of the three rights tables, for comparing before and after.
    QStringList rightsTables()
    {
        QStringList out;
        for (const char *table : {"tbInvUserSettings", "tbInvUserSettingsReport"}) {
            for (Recordset rs =
                     conn().query(QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                                  QStringLiteral(" ORDER BY UserID"));
                 !rs.isEOF(); rs.MoveNext()) {
                QStringList values;
                for (const QString &field : rs.fields())
                    values << rs.text(field);
                out << values.join(QLatin1Char('|'));
            }
        }
        for (Recordset rs = conn().query(QStringLiteral(
                 "SELECT UserID, LocationID FROM tbInvUserLocation ORDER BY UserID, LocationID"));
             !rs.isEOF(); rs.MoveNext())
            out << rs.text(QStringLiteral("UserID")) + QLatin1Char('@') +
                       rs.text(QStringLiteral("LocationID"));
        return out;
    }
    // The right columns of the user's row that hold 1, as the table spells them.
    QStringList granted(const QString &user)
    {
        QStringList out;
        const Recordset rs = userSettingsRow(conn(), user);
        if (rs.isEOF())
            return {QStringLiteral("(no row)")};
        for (const RightCase &c : kRights)
            if (rs.flag(QLatin1String(c.column)))
                out << QLatin1String(c.column);
        return out;
    }
    // The user's 25 report rights as stored, "1" or "0" each in the order of the boxes.
    QString reportBits(const QString &user)
    {
        const Recordset rs = userReportRow(conn(), user);
        QString bits;
        if (rs.isEOF())
            return QStringLiteral("(no row)");
        for (const char *column : reportRightColumns())
            bits += rs.flag(QLatin1String(column)) ? QLatin1Char('1') : QLatin1Char('0');
        return bits;
    }
    static QString bits(std::initializer_list<int> granted)
    {
        QString out(25, QLatin1Char('0'));
        for (int i : granted)
            out[i] = QLatin1Char('1');
        return out;
    }
    QString suffix(const QString &user)
    {
        return conn()
            .scalar(QStringLiteral("SELECT POSuffix FROM tbInvUserSettings WHERE UserID = :u"),
                    {{QStringLiteral("u"), user}}, QStringLiteral("(no row)"))
            .toString();
    }
    void grantAll(const QString &user)
    {
        updateRights(conn(), user, QStringLiteral("isRIV"), true);
        QStringList sets;
        for (const RightCase &c : kRights)
            sets << QLatin1String(c.column) + QStringLiteral(" = 1");
        conn().execute(QStringLiteral("UPDATE tbInvUserSettings SET ") +
                           sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE UserID = :u"),
                       {{QStringLiteral("u"), user}});
    }
    static QStringList items(const QTreeWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return out;
    }
    static void check(QTreeWidget *list, const QString &key)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
                list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }

    std::unique_ptr<frmUserSettings> w;
};

} // namespace

// Each box, set and cleared for a user who had no row, stores its own column and nothing else;
// each code stores the same column through the procedure by name.
TEST_F(UserSettingsTest, EachRightBoxStoresItsOwnColumn)
{
    ScriptedMessages msgs;
    setSwitch("103", true);
    setSwitch("104", true);
    open();
    ASSERT_EQ(w->rightBoxes().size(), kRights.size());
    select(QStringLiteral("OBRIEN"));
    for (const RightCase &c : kRights) {
        SCOPED_TRACE(c.box);
        QCheckBox *b = box(c.box);
        b->setChecked(true);
        EXPECT_EQ(granted(QStringLiteral("OBRIEN")), QStringList{QLatin1String(c.column)});
        b->setChecked(false);
        EXPECT_EQ(granted(QStringLiteral("OBRIEN")), QStringList{});
    }

    for (const RightCase &c : kRights) {
        if (!c.code)
            continue;
        SCOPED_TRACE(c.column);
        EXPECT_EQ(rightColumnForCode(c.code), QLatin1String(c.column));
        conn().execute(QStringLiteral("DELETE FROM tbInvUserSettings WHERE UserID = 'SUPER'"));
        Command(conn(), QStringLiteral("sp_Inv_UpdateUserProfile"))
            .setPositional({QStringLiteral("SUPER"), c.code, 1})
            .Execute();
        EXPECT_EQ(granted(QStringLiteral("SUPER")), QStringList{QLatin1String(c.column)});
    }
    EXPECT_TRUE(rightColumnForCode(44).isEmpty());
    EXPECT_THROW(updateUserProfile(conn(), QStringLiteral("SUPER"), 44, true), DbError);
    EXPECT_THROW(updateRights(conn(), QStringLiteral("SUPER"), QStringLiteral("UserID"), true),
                 DbError);
}

// Looking at users, one after another and back, stores nothing and adds no row, also for a
// user whose row grants dependents without their group and for one without a row.
TEST_F(UserSettingsTest, SelectingUsersWritesNothing)
{
    ScriptedMessages msgs;
    setSwitch("103", true);
    setSwitch("104", true);
    conn().execute(QStringLiteral("UPDATE tbInvUserSettings SET isMaster = 0, isMasterIPM = 1, "
                                  "isVARates = 1, isPOTransaction = 0, isPODelete = 1, "
                                  "isUpdateLocationTable = 0, isViewCompanyPrice = 1 "
                                  "WHERE UserID = 'SUPER'"));
    const QStringList before = rightsTables();
    open();
    for (const char *user : {"SUPER", "OBRIEN", "CLERK", "ADMIN", "OBRIEN", "SUPER"})
        select(QLatin1String(user));
    EXPECT_EQ(rightsTables(), before);

    // What SUPER's row shows: group dependents closed under an unchecked group.
    EXPECT_TRUE(box("chkRIV")->isChecked());
    EXPECT_TRUE(box("chkRIVDelete")->isEnabled());
    EXPECT_FALSE(box("chkPOTransaction")->isChecked());
    EXPECT_TRUE(box("chkPODelete")->isChecked());
    EXPECT_FALSE(box("chkPODelete")->isEnabled());
    EXPECT_FALSE(box("chkMasterIPM")->isChecked());
    EXPECT_FALSE(box("chkMasterIPM")->isEnabled());
    EXPECT_FALSE(box("chkVARates")->isEnabled());
    EXPECT_FALSE(box("chkCompanyPrice")->isEnabled());
    EXPECT_EQ(w->txtPrefixPO->text(), "S");

    select(QStringLiteral("OBRIEN"));
    for (const auto &[b, column] : w->rightBoxes())
        EXPECT_FALSE(b->isChecked()) << column.toStdString();
    EXPECT_TRUE(w->txtPrefixPO->text().isEmpty());
    EXPECT_EQ(rightsTables(), before);
}

// A group box turned off clears and closes its dependents, each stored as not granted; the
// switch members count only while their switch is on. Turned on again, it opens them unchecked.
TEST_F(UserSettingsTest, GroupBoxesCascadeByTheirSwitches)
{
    ScriptedMessages msgs;
    struct Case {
        const char *name;
        bool switchesOn;
        const char *group;
        QStringList cleared;
        QStringList kept;
    };
    const QList<Case> cases{
        {"master, switches on",
         true,
         "chkMaster",
         {"isMaster", "isMasterIPM", "isMasterOPM", "isMasterLC", "isMasterPacking", "isMasterAC",
          "CanSaveEditMaster", "isHMORates", "isVARates"},
         {}},
        {"master, switches off",
         false,
         "chkMaster",
         {"isMaster", "isMasterIPM", "isMasterOPM", "isMasterLC", "isMasterPacking", "isMasterAC",
          "CanSaveEditMaster"},
         {"isHMORates", "isVARates"}},
        {"location, switches on",
         true,
         "chkLocation",
         {"IsLocation", "isLocationIPM", "isLocationOPM", "isLocationIPP", "isLocationOPP",
          "isMinstocklevel", "isMaxStockLevel", "isAveInvent", "InpatientHMO", "OutpatientHMO",
          "InpatientVA", "OutpatientVA"},
         {}},
        {"location, switches off",
         false,
         "chkLocation",
         {"IsLocation", "isLocationIPM", "isLocationOPM", "isLocationIPP", "isLocationOPP",
          "isMinstocklevel", "isMaxStockLevel", "isAveInvent"},
         {"InpatientHMO", "OutpatientHMO", "InpatientVA", "OutpatientVA"}},
        {"requisition", true, "chkRIV", {"isRIV", "isRIVDelete"}, {"isRIVCreate", "isRIVPost"}},
        {"purchase order",
         true,
         "chkPOTransaction",
         {"isPOTransaction", "isPODelete"},
         {"isPOCreate"}},
        {"product table",
         true,
         "chkUpdateProductTable",
         {"isUpdateLocationTable", "isViewCompanyPrice"},
         {"isViewMarkUp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSwitch("103", c.switchesOn);
        setSwitch("104", c.switchesOn);
        grantAll(QStringLiteral("SUPER"));
        open();
        select(QStringLiteral("SUPER"));
        QCheckBox *group = box(c.group);
        ASSERT_TRUE(group->isChecked());
        group->setChecked(false);
        const QStringList now = granted(QStringLiteral("SUPER"));
        for (const QString &column : c.cleared)
            EXPECT_FALSE(now.contains(column)) << column.toStdString();
        for (const QString &column : c.kept)
            EXPECT_TRUE(now.contains(column)) << column.toStdString();
        EXPECT_EQ(now.size(), kRights.size() - c.cleared.size());

        group->setChecked(true);
        const QStringList again = granted(QStringLiteral("SUPER"));
        EXPECT_EQ(again.size(), now.size() + 1);
        for (const auto &[b, column] : w->rightBoxes()) {
            if (c.cleared.contains(column) && b != group) {
                EXPECT_TRUE(b->isEnabled()) << column.toStdString();
                EXPECT_FALSE(b->isChecked()) << column.toStdString();
            }
        }
    }
}

// "Check All" sets and stores its list, hidden boxes included, and clears it again; the
// switch, client and government boxes outside it are left as they were.
TEST_F(UserSettingsTest, CheckAllSetsItsListHiddenBoxesIncluded)
{
    ScriptedMessages msgs;
    setSwitch("103", true);
    setSwitch("104", false);
    open();
    select(QStringLiteral("OBRIEN"));
    ASSERT_TRUE(box("chkApproveRIV")->isHidden());
    w->chkCheckAll->setChecked(true);
    const QStringList outside{"isHMORates",   "isRRAdjust",    "PPMPAllocation", "PPMPPosting",
                              "PPMPUnpost",   "isRO",          "isROPost",       "isROUnPost",
                              "InpatientHMO", "OutpatientHMO", "InpatientVA",    "OutpatientVA",
                              "isBuildMenus"};
    QStringList expected;
    for (const RightCase &c : kRights)
        if (!outside.contains(QLatin1String(c.column)))
            expected << QLatin1String(c.column);
    QStringList now = granted(QStringLiteral("OBRIEN"));
    now.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(now, expected);
    EXPECT_TRUE(now.contains(QStringLiteral("isApproveRIV")));
    EXPECT_TRUE(now.contains(QStringLiteral("isVARates")));

    // Another user keeps "Check All" as it is; unchecking it clears its whole list for them.
    // Its location rights go as "Location Build File" goes, but HMO is off: not one of them.
    conn().execute(QStringLiteral("UPDATE tbInvUserSettings SET isRRAdjust = 1, isRO = 1, "
                                  "InpatientHMO = 1 WHERE UserID = 'CLERK'"));
    select(QStringLiteral("CLERK"));
    EXPECT_TRUE(w->chkCheckAll->isChecked());
    w->chkCheckAll->setChecked(false);
    now = granted(QStringLiteral("CLERK"));
    now.sort(Qt::CaseInsensitive);
    EXPECT_EQ(now, (QStringList{"InpatientHMO", "isRO", "isRRAdjust"}));
    EXPECT_EQ(granted(QStringLiteral("OBRIEN")).size(), expected.size());
}

// Save writes all 25 report rights at once; ticks that were not saved are lost on another
// selection; the procedure by name takes "1" and "0" in the order of the boxes.
TEST_F(UserSettingsTest, ReportRightsAreSavedWhole)
{
    const auto stored = [this](const QString &user) { return reportBits(user); };
    ScriptedMessages msgs;
    open();
    select(QStringLiteral("OBRIEN"));
    for (QCheckBox *b : w->chkReports)
        EXPECT_FALSE(b->isChecked());
    w->chkReports[24]->setChecked(true);
    msgs.expect(MsgIcon::Information, QStringLiteral("Rights successfully saved!"),
                QStringLiteral("MESSAGE"));
    w->cmdSaveRepSet_Click();
    EXPECT_EQ(stored(QStringLiteral("OBRIEN")), QString(24, QLatin1Char('0')) + QLatin1Char('1'));

    // Select All, not saved, is gone once another user is chosen.
    w->cmdSelectAll_Click();
    select(QStringLiteral("SUPER"));
    select(QStringLiteral("OBRIEN"));
    EXPECT_FALSE(w->chkReports[0]->isChecked());
    EXPECT_TRUE(w->chkReports[24]->isChecked());
    w->cmdSelectAll_Click();
    msgs.expect(MsgIcon::Information, QStringLiteral("Rights successfully saved!"),
                QStringLiteral("MESSAGE"));
    w->cmdSaveRepSet_Click();
    EXPECT_EQ(stored(QStringLiteral("OBRIEN")), QString(25, QLatin1Char('1')));
    w->cmdClearAll_Click();
    msgs.expect(MsgIcon::Information, QStringLiteral("Rights successfully saved!"),
                QStringLiteral("MESSAGE"));
    w->cmdSaveRepSet_Click();
    EXPECT_EQ(stored(QStringLiteral("OBRIEN")), QString(25, QLatin1Char('0')));
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserSettingsReport "
                                         "WHERE UserID = 'OBRIEN'"))
                  .toInt(),
              1);

    // By name: the user, then the values by position.
    Command cmd(conn(), QStringLiteral("sp_Inv_InsertUserReportSetting"));
    QVariantList values{QStringLiteral("SUPER")};
    const QString pattern = QStringLiteral("1010000000000000000000011");
    for (const QChar bit : pattern)
        values << QString(bit);
    cmd.setPositional(values).Execute();
    EXPECT_EQ(stored(QStringLiteral("SUPER")), pattern);
}

// Save stores only the report rights this window changed: another workstation's change to
// others made meanwhile stands, also when both add the user's first row at the same moment (of
// report rights or of operation rights). Saving again without a change stores the same rows.
TEST_F(UserSettingsTest, ReportRightsSavedAtTwoWorkstationsKeepEachChange)
{
    ScriptedMessages msgs;
    open();
    select(QStringLiteral("SUPER"));
    const QString atLoad = bits({0, 1, 2, 5, 7, 9, 10, 16});
    ASSERT_EQ(reportBits(QStringLiteral("SUPER")), atLoad);

    // The other workstation, having read the same rights, takes Stock Card away and grants DOH
    // Report; this one takes Price List away and grants Print Invoice.
    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    ReportRights loaded{}, changed{};
    for (size_t i = 0; i < loaded.size(); ++i)
        loaded[i] = atLoad[qsizetype(i)] == QLatin1Char('1');
    changed = loaded;
    changed[0] = false;
    changed[24] = true;
    updateUserReportRights(*other, QStringLiteral("SUPER"), loaded, changed);
    w->chkReports[7]->setChecked(false);
    w->chkReports[12]->setChecked(true);
    for (int save = 0; save < 2; ++save) {
        msgs.expect(MsgIcon::Information, QStringLiteral("Rights successfully saved!"),
                    QStringLiteral("MESSAGE"));
        w->cmdSaveRepSet_Click();
        EXPECT_EQ(reportBits(QStringLiteral("SUPER")), bits({1, 2, 5, 9, 10, 12, 16, 24}))
            << "save " << save;
    }
    const QStringList saved = rightsTables();
    select(QStringLiteral("SUPER"));
    msgs.expect(MsgIcon::Information, QStringLiteral("Rights successfully saved!"),
                QStringLiteral("MESSAGE"));
    w->cmdSaveRepSet_Click();
    EXPECT_EQ(rightsTables(), saved);

    // Both give OBRIEN, who has no row yet, a right while this one's save is not yet committed.
    ReportRights none{}, stockCard{}, doh{};
    stockCard[0] = true;
    doh[24] = true;
    {
        Transaction t(conn());
        updateUserReportRights(conn(), QStringLiteral("OBRIEN"), none, stockCard);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &c) { updateUserReportRights(c, QStringLiteral("OBRIEN"), none, doh); },
            [&] { t.commit(); });
    }
    EXPECT_EQ(reportBits(QStringLiteral("OBRIEN")), bits({0, 24}));

    // The same for his first operation rights, one by column name, one by code.
    {
        Transaction t(conn());
        updateRights(conn(), QStringLiteral("OBRIEN"), QStringLiteral("isRIVPost"), true);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &c) { updateUserProfile(c, QStringLiteral("OBRIEN"), 4, true); },
            [&] { t.commit(); });
    }
    EXPECT_EQ(granted(QStringLiteral("OBRIEN")), (QStringList{"isRIVPost", "isWD"}));
}

// Adding and removing work on the lists as stored when the button is pressed: a location that
// another workstation gave meanwhile is not added twice, one it took is not missed.
TEST_F(UserSettingsTest, LocationsAddAndRemoveAgainstTheStoredLists)
{
    ScriptedMessages msgs;
    open();
    select(QStringLiteral("CLERK"));
    EXPECT_EQ(items(w->lvAdded), (QStringList{"_1", "_2"}));
    ASSERT_TRUE(items(w->lvLocations).contains(QStringLiteral("_3")));
    ASSERT_TRUE(items(w->lvLocations).contains(QStringLiteral("_4")));
    ASSERT_FALSE(items(w->lvLocations).contains(QStringLiteral("_1")));

    msgs.expect(MsgIcon::Information, QStringLiteral("Please select at least one item to add."),
                QStringLiteral("MESSAGE"));
    check(w->lvAdded, QStringLiteral("_1"));
    w->cmdAdd_Click();
    msgs.expect(MsgIcon::Information, QStringLiteral("Please select at least one item to remove."),
                QStringLiteral("MESSAGE"));
    w->chkAllLoc->setChecked(true);
    w->chkAllLoc->setChecked(false);
    w->cmdRemove_Click();

    const std::unique_ptr<Connection> other = Connection::open(db.setting());
    other->execute(
        QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES ('CLERK', '3')"));
    check(w->lvLocations, QStringLiteral("_3"));
    check(w->lvLocations, QStringLiteral("_4"));
    w->cmdAdd_Click();
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation "
                                         "WHERE UserID = 'CLERK'"))
                  .toInt(),
              4);
    QStringList added = items(w->lvAdded);
    added.sort();
    EXPECT_EQ(added, (QStringList{"_1", "_2", "_3", "_4"}));
    EXPECT_FALSE(items(w->lvLocations).contains(QStringLiteral("_3")));

    other->execute(QStringLiteral(
        "DELETE FROM tbInvUserLocation WHERE UserID = 'CLERK' AND LocationID = '4'"));
    w->chkAllLoc->setChecked(true);
    w->cmdRemove_Click();
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation "
                                         "WHERE UserID = 'CLERK'"))
                  .toInt(),
              0);
    EXPECT_TRUE(items(w->lvAdded).isEmpty());
    EXPECT_TRUE(items(w->lvLocations).contains(QStringLiteral("_1")));
    // Another user's locations were not touched.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLocation "
                                         "WHERE UserID = 'SUPER'"))
                  .toInt(),
              4);
}

// The suffix is stored as typed, for a user without a row too (the row is added), apostrophe
// included; Backspace stores the empty suffix.
TEST_F(UserSettingsTest, SuffixIsStoredForUsersWithAndWithoutARow)
{
    ScriptedMessages msgs;
    open();
    select(QStringLiteral("CLERK"));
    w->txtPrefixPO->setFocus();
    QTest::keyClick(w->txtPrefixPO, Qt::Key_Q);
    EXPECT_EQ(suffix(QStringLiteral("CLERK")), "q");
    QTest::keyClick(w->txtPrefixPO, Qt::Key_X);
    EXPECT_EQ(w->txtPrefixPO->text(), "q");
    QTest::keyClick(w->txtPrefixPO, Qt::Key_Backspace);
    EXPECT_EQ(suffix(QStringLiteral("CLERK")), "");

    select(QStringLiteral("OBRIEN"));
    ASSERT_EQ(suffix(QStringLiteral("OBRIEN")), "(no row)");
    QTest::keyClicks(w->txtPrefixPO, QStringLiteral("'"));
    EXPECT_EQ(suffix(QStringLiteral("OBRIEN")), "'");
    EXPECT_EQ(granted(QStringLiteral("OBRIEN")), QStringList{});
}

// A search finds a name with an apostrophe; one that finds nobody disables the pages, and
// nothing is stored for the empty row.
TEST_F(UserSettingsTest, WithoutASelectedUserNothingIsStored)
{
    ScriptedMessages msgs;
    open();
    int enter = 13;
    w->txtSearch->setText(QStringLiteral(" o'b "));
    w->txtSearch_KeyPress(enter);
    EXPECT_EQ(w->flexMSH->Rows(), 2);
    EXPECT_EQ(w->selectedUser(), "OBRIEN");
    EXPECT_EQ(w->flexMSH->TextMatrix(1, 1), "O'BRIEN, PAT");
    EXPECT_TRUE(w->fraRestrictions->isEnabled());

    const QStringList before = rightsTables();
    w->txtSearch->setText(QStringLiteral("NOBODY"));
    w->txtSearch_KeyPress(enter);
    EXPECT_EQ(w->flexMSH->Rows(), 2);
    EXPECT_TRUE(w->selectedUser().isEmpty());
    for (QWidget *page : {w->fraLocation, w->fraRestrictions, w->fraReports})
        EXPECT_FALSE(page->isEnabled());
    box("chkPU")->setChecked(!box("chkPU")->isChecked());
    w->txtPrefixPO->setText(QStringLiteral("Z"));
    w->txtPrefixPO_Change();
    w->cmdSaveRepSet_Click();
    w->chkAll->setChecked(true);
    w->cmdAdd_Click();
    EXPECT_EQ(rightsTables(), before);
    EXPECT_THROW(updatePOSuffix(conn(), QString(), QStringLiteral("Z")), AppError);
}
