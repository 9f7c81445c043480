/*
 * Drives the settings window as a user does and checks what it shows, refuses and stores. Its
 * values live in several places: the hospital row and switch table in the database, a settings
 * file per workstation, and the session's copies in hospital() and workstation(). A test prepares
 * these, opens the window, changes controls, clicks Save or Cancel, and then reads them all back.
 * Further tests cover a change of Can Convert, which must leave the stock's value alone, saves
 * that fail or wait for a lock, and two workstations changing settings at once. The window is one
 * shared instance, so it has to be closed between tests.
 */
#include "core/frmdispenser.h"
#include "core/frmoptions.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/procedures.h"
#include "core/session.h"
#include "core/windowqueries.h"
#include "platform/controls/datacombo.h"
#include "platform/db/connection.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/modalrunner.h"
#include "platform/settings/settingsstore.h"
#include "support/loggedin.h"
#include "support/recordedmessages.h"
#include "support/scriptedmessages.h"
#include "support/secondsession.h"
#include "support/storedrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{

// The title the window's own messages are expected to carry.
const QString kTitle = QStringLiteral("Zevororoz");

// The settings window open as the menu opens it, on a workstation with its own settings file
// and three locations of its own: a ward, a warehouse (never listed) and an inactive ward.
class SettingsWindowTest : public LoggedInTest
{
protected:
    // The current settings file is remembered before the store is pointed at the temporary one, so
    // TearDown can put it back. The default location is set last, after loadLocalSettings, so that
    // loading cannot replace it.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        m_previousStore = SettingsStore::fileName();
        SettingsStore::useFile(m_dir.filePath(QStringLiteral("workstation.ini")));
        session().ZevororozTypeRights = QStringLiteral("A");
        hospital().ClientName = QStringLiteral("DEMO");
        addLocation("W1", "ALPHA WARD", "A", 0);
        addLocation("W2", "BETA STORE", "A", 1);
        addLocation("W3", "GAMMA WARD", "I", 0);
        loadLocalSettings();
        workstation().DefaultLocation = QStringLiteral("W1");
    }
    // Undoes SetUp in reverse. The window and the modal handler outlive the test object: a window
    // left open or a handler left set would reach the next test. The store goes back to its old
    // file before m_dir is destroyed and its folder with it.
    void TearDown() override
    {
        ModalRunner::setHandler({});
        w.reject();
        SettingsStore::useFile(m_previousStore);
        LoggedInTest::TearDown();
    }

    // isDispensingArea is 1 for each location, so status and warehouse flag are what decides
    // whether the window lists it.
    void addLocation(const char *code, const char *name, const char *status, int warehouse)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status, "
                                      "isWarehouse, isDispensingArea) VALUES (:c, :n, :s, :w, 1)"),
                       {{QStringLiteral("c"), QLatin1String(code)},
                        {QStringLiteral("n"), QLatin1String(name)},
                        {QStringLiteral("s"), QLatin1String(status)},
                        {QStringLiteral("w"), warehouse}});
    }

    // Waits until the window is active because Qt gives a widget keyboard focus only in an active
    // window, and several tests check focus. The ASSERT leaves only this helper; the calling test
    // goes on.
    void open()
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Collects the codes kept as item data, not the location names the user sees.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int i = 0; i < w.cboLocation->count(); ++i)
            codes << w.cboLocation->itemData(i).toString();
        return codes;
    }

    // Queries on each call, so the caller sees what is stored now and not what an earlier read
    // returned.
    Recordset hospitalRow() { return conn().query(QStringLiteral("SELECT * FROM tbHospitalInfo")); }
    // Hands back the raw variant, so that a caller can tell NULL from 0; the failed-save test
    // relies on that.
    QVariant switchValue(const char *key)
    {
        return conn().scalar(QStringLiteral("SELECT KeyValue FROM tbInvSwitch WHERE IDKey = :k"),
                             {{QStringLiteral("k"), QLatin1String(key)}});
    }
    // The marker <absent> separates a key that was never written from one stored empty.
    QString storedSetting(const QString &key)
    {
        return SettingsStore::value(key, QStringLiteral("<absent>"));
    }

    // A reference to the program's one settings window; control states stay in it from one opening
    // to the next.
    frmOptions &w = frmOptions::instance();
    QTemporaryDir m_dir;
    QString m_previousStore;
};

} // namespace

TEST_F(SettingsWindowTest, OpeningShowsEverySettingFromItsOwnPlace)
{
    // The two NULL columns are there to show how a missing number is displayed: ForOrderRounding
    // as 0, PostingDateInterval as an empty box.
    conn().execute(QStringLiteral(
        "UPDATE tbHospitalInfo SET POMonthsToDeliver = 2.5, SSL = 1.5, NumOfMonths = 6, "
        "ForOrderRounding = NULL, isListCost = 1, MinimumOrAverage = 1, IsCanConvert = 1, "
        "DOHUserName = 'DOHUSER', DOHPassword = 'DOHPASS', PostingDateInterval = NULL"));
    // Both switch rows are made anew, because one of them has to exist with a NULL value, which
    // must read as off.
    conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey IN ('119', '120')"));
    conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('119', 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('120', NULL)"));
    // These are set in the session's copy only, while the PDF settings below go through
    // SaveLocalSetting; the window must show both kinds.
    workstation().LocalServer = QStringLiteral("PHARMA-PC");
    workstation().InPatientRounding = 0.25;
    workstation().DefaultMarkupOut = 7;
    workstation().AutoComputePriceIn = false;
    workstation().ScheduleWednesday = true;
    SaveLocalSetting(QStringLiteral("PDFPrinter"), QStringLiteral("Office PDF"));
    SaveLocalSetting(QStringLiteral("UsePDF"), QStringLiteral("1"));

    open();
    EXPECT_EQ(w.txtLocalServer->text(), QStringLiteral("PHARMA-PC"));
    EXPECT_TRUE(listedCodes().contains(QStringLiteral("W1")));
    EXPECT_FALSE(listedCodes().contains(QStringLiteral("W2"))); // a warehouse
    EXPECT_FALSE(listedCodes().contains(QStringLiteral("W3"))); // inactive
    EXPECT_EQ(w.cboLocation->currentText(), QStringLiteral("ALPHA WARD"));
    EXPECT_EQ(w.cboLocation->Tag, QStringLiteral("W1"));
    EXPECT_EQ(w.txtRoundInPatient->text(), QStringLiteral("0.25"));
    EXPECT_EQ(w.txtMarkupOut->text(), QStringLiteral("7"));
    EXPECT_FALSE(w.chkInPatient->isChecked());
    EXPECT_TRUE(w.chkOutPatient->isChecked());
    // The schedule boxes count from Monday as 0, so 2 is Wednesday here and 4 is Friday in the
    // save test.
    EXPECT_TRUE(w.chkSched[2]->isChecked());
    EXPECT_FALSE(w.chkSched[0]->isChecked());
    // The demo's default officers.
    EXPECT_EQ(w.txtRO->text(), QStringLiteral("E0002"));
    EXPECT_EQ(w.lblRO->text(), QStringLiteral("GARCIA, PEDRO SANTOS"));
    EXPECT_EQ(w.txtVO->text(), QStringLiteral("E0001"));
    EXPECT_EQ(w.lblVO->text(), QStringLiteral("REYES, ANA LIM"));
    EXPECT_EQ(w.txtDelivery->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w.txtSSL->text(), QStringLiteral("1.5"));
    EXPECT_EQ(w.txtNumofMonth->text(), QStringLiteral("6"));
    EXPECT_EQ(w.txtForOrderRounding->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.optListCost->isChecked());
    EXPECT_TRUE(w.optMSL->isChecked());
    EXPECT_TRUE(w.chkCanConvert->isChecked());
    EXPECT_EQ(w.txtDOHUserName->text(), QStringLiteral("DOHUSER"));
    EXPECT_EQ(w.txtDOHPassword->text(), QStringLiteral("DOHPASS"));
    EXPECT_TRUE(w.txtPostingDateInterval->text().isEmpty());
    EXPECT_TRUE(w.chkVatINOUT[0]->isChecked());
    EXPECT_FALSE(w.chkVatINOUT[1]->isChecked()); // NULL reads off
    EXPECT_EQ(w.lblServer->text(), session().CurrentUser->ServerName);
    EXPECT_EQ(w.txtPDF->text(), QStringLiteral("Office PDF"));
    EXPECT_TRUE(w.chkPDF->isChecked());
    // isVisibleTo asks whether the group itself was hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(w.frmOthers->isVisibleTo(&w));
    EXPECT_FALSE(w.fraForOrder->isVisibleTo(&w));
    EXPECT_FALSE(w.fraPostingDate->isVisibleTo(&w));
    EXPECT_TRUE(w.txtDelivery->hasFocus());
}

TEST_F(SettingsWindowTest, ClientGroupsShowOnlyForTheirClient)
{
    // The two NBCQTRVL rows differ in the flag alone, so that client needs the flag as well. The
    // RZD row has the flag set and must still not show the frmOthers group, so the flag is not
    // enough either.
    const struct {
        const char *client;
        bool merovanFlag;
        bool others, forOrder, postingDate;
    } cases[] = {{"NBCQTRVL", true, true, false, false},
                 {"NBCQTRVL", false, false, false, false},
                 {"RZD", true, false, true, false},
                 {"KJWZQ", false, false, false, true}};
    for (const auto &c : cases) {
        hospital().ClientName = QLatin1String(c.client);
        hospital().isMerovanMarkUp = c.merovanFlag;
        open();
        EXPECT_EQ(w.frmOthers->isVisibleTo(&w), c.others) << c.client;
        EXPECT_EQ(w.fraForOrder->isVisibleTo(&w), c.forOrder) << c.client;
        EXPECT_EQ(w.fraPostingDate->isVisibleTo(&w), c.postingDate) << c.client;
        // Closes the window so that the next round's open() applies the next client afresh.
        w.cmdCancel->click();
    }
}

TEST_F(SettingsWindowTest, SaveWritesEverythingAndTheVariablesCountAtOnce)
{
    // A switch row that was never made still takes the user's choice.
    conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey IN ('119', '120')"));
    // Switch 119 has a row and 120 has none, so the save has to update the one and insert the
    // other.
    conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('119', 1)"));
    // The session's copies as the program's start read them.
    Hospital &h0 = hospital();
    // The copies start out different from what is about to be saved; otherwise the checks on
    // hospital() below could pass without the save touching them.
    h0.IsCanConvert = true;
    h0.isListCost = true;
    h0.POMonthsToDeliver = 0;
    h0.InvSwitches.load(conn());
    h0.VATSwitch119 = true;
    h0.VATSwitch120 = false;
    open();
    w.txtLocalServer->setText(QStringLiteral("STORE-PC"));
    // Has one decimal too many on purpose: 3.456 is expected as 3.46 both in the database and in
    // the session.
    w.txtDelivery->setText(QStringLiteral("3.456"));
    w.txtSSL->setText(QStringLiteral("2"));
    w.optMSL->setChecked(true);
    w.txtRO->setText(QStringLiteral("E0003"));
    w.txtVO->setText(QStringLiteral("E0004"));
    w.chkSched[4]->setChecked(true);
    w.txtMarkupIn->setText(QStringLiteral("45"));
    w.txtRoundOutPatient->setText(QStringLiteral("0.1000"));
    w.chkOutPatient->setChecked(false);
    // optAverage pairs with optListCost, so it is what turns isListCost to 0. It does not undo
    // optMSL above, which is stored as MinimumOrAverage = 1.
    w.optAverage->setChecked(true);
    w.chkCanConvert->setChecked(false);
    w.txtDOHUserName->setText(QStringLiteral("O'HARA"));
    w.txtDOHPassword->setText(QStringLiteral("P'W"));
    w.txtNumofMonth->setText(QStringLiteral("4"));
    // An emptied box has to be stored as NULL, not as 0.
    w.txtForOrderRounding->clear();
    w.chkVatINOUT[0]->setChecked(false);
    w.chkVatINOUT[1]->setChecked(true);
    w.txtPDF->setText(QStringLiteral("PDF Writer"));
    w.chkPDF->setChecked(true);
    w.cmdSave->click();

    EXPECT_FALSE(w.isVisible());
    Recordset h = hospitalRow();
    // Stops here when there is not exactly one row, since the column checks below read from that
    // row.
    ASSERT_EQ(h.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("POMonthsToDeliver")), 3.46);
    EXPECT_EQ(h.integer(QStringLiteral("MinimumOrAverage")), 1);
    EXPECT_DOUBLE_EQ(h.number(QStringLiteral("SSL")), 2);
    EXPECT_EQ(h.integer(QStringLiteral("isListCost")), 0);
    EXPECT_EQ(h.integer(QStringLiteral("IsCanConvert")), 0);
    EXPECT_EQ(h.text(QStringLiteral("DOHUserName")), QStringLiteral("O'HARA"));
    EXPECT_EQ(h.text(QStringLiteral("DOHPassword")), QStringLiteral("P'W"));
    EXPECT_EQ(h.integer(QStringLiteral("NumOfMonths")), 4);
    EXPECT_TRUE(h.isNull(QStringLiteral("ForOrderRounding")));
    EXPECT_EQ(h.text(QStringLiteral("ReceivingOfficerID")), QStringLiteral("E0003"));
    EXPECT_EQ(h.text(QStringLiteral("ValidatingOfficerID")), QStringLiteral("E0004"));
    EXPECT_EQ(switchValue("119").toInt(), 0);
    EXPECT_EQ(switchValue("120").toInt(), 1);

    // What was saved counts in this session at once, as after a restart.
    EXPECT_TRUE(hospital().MinimumOrAverage);
    // The mode is a number of its own beside the flag: with MinimumOrAverage true it has to be 2.
    EXPECT_EQ(hospital().MinimumOrAverageMode, 2);
    EXPECT_FALSE(hospital().IsCanConvert);
    EXPECT_FALSE(hospital().isListCost);
    EXPECT_DOUBLE_EQ(hospital().POMonthsToDeliver, 3.46);
    // The session holds each VAT switch twice, as its own field and inside InvSwitches, and both
    // copies have to follow the save.
    EXPECT_FALSE(hospital().VATSwitch119);
    EXPECT_TRUE(hospital().VATSwitch120);
    EXPECT_FALSE(hospital().InvSwitches.Switch119());
    EXPECT_TRUE(hospital().InvSwitches.Switch120());
    EXPECT_EQ(workstation().LocalServer, QStringLiteral("STORE-PC"));
    EXPECT_DOUBLE_EQ(workstation().DefaultMarkupIn, 45);
    EXPECT_DOUBLE_EQ(workstation().OutPatientRounding, 0.1);
    EXPECT_FALSE(workstation().AutoComputePriceOut);
    EXPECT_TRUE(workstation().ScheduleFriday);

    // Opens the file through a QSettings of its own, so the keys are counted in the file and not
    // in what the program remembers.
    QSettings written(SettingsStore::fileName(), QSettings::IniFormat);
    written.beginGroup(QStringLiteral("Settings"));
    // The number of keys a save leaves in the group; adding a setting to the save or dropping one
    // changes it.
    EXPECT_EQ(written.childKeys().size(), 17);
    EXPECT_EQ(storedSetting(QStringLiteral("DefaultLocation")), QStringLiteral("W1"));
    // The check boxes are stored as the words True and False, but UsePDF as 1, so the two forms
    // must not be mixed up when reading them.
    EXPECT_EQ(storedSetting(QStringLiteral("Friday")), QStringLiteral("True"));
    EXPECT_EQ(storedSetting(QStringLiteral("AutoComputePriceOut")), QStringLiteral("False"));
    EXPECT_EQ(storedSetting(QStringLiteral("PDFPrinter")), QStringLiteral("PDF Writer"));
    EXPECT_EQ(storedSetting(QStringLiteral("UsePDF")), QStringLiteral("1"));

    // Saving again unchanged writes the same values; nothing accumulates.
    open();
    // The window is filled again from what was stored, which is the way a user would notice a lost
    // setting.
    EXPECT_TRUE(w.optMSL->isChecked());
    EXPECT_EQ(w.txtRO->text(), QStringLiteral("E0003"));
    w.cmdSave->click();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbHospitalInfo")).toInt(), 1);
    // Switch 120 was inserted by the first save. The second has to find that row and update it
    // instead of adding another.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvSwitch WHERE IDKey = '120'"))
                  .toInt(),
              1);
    EXPECT_EQ(switchValue("120").toInt(), 1);
    EXPECT_EQ(hospitalRow().text(QStringLiteral("ReceivingOfficerID")), QStringLiteral("E0003"));
}

// Ticking "Can Convert" on or off changes how the stock is valued, never what it is worth.
// Item X: the ward W1 holds 380, W2 100 and W3 owes 20 or holds 10.
TEST_F(SettingsWindowTest, ChangingCanConvertMovesNoValue)
{
    struct Case {
        const char *name;
        // The setting before the save; the test then clicks Can Convert to the opposite.
        bool from;
        // The master's average and the locations' own (W3's none: valued at the master's).
        double master;
        // What W3 has on hand. The row is also written with 0, where it adds nothing to the value.
        double w3;
        // The hospital's value, by hand: unticked it is on hand x the master's.
        double value, onHand;
    } const cases[] = {
        // Unticked, a receipt of 100 at 3.00 into W1 folded into the master's only:
        // (380 x 2.315 + 100 x 2.00 + 300) / 480; W1's own 2.315 must not come back.
        {"ticked on", false, 1148.2 / 480, 0, 1148.2, 480},
        // Each location's own: 380 x 2.315 + 100 x 2.00 - 20 x 3.00 (W3's own).
        {"unticked with a location owing", true, 2.5, -20, 1019.7, 460},
        // W3 keeps no average of its own: its 10 at the master's 2.50.
        {"unticked with a location at the master's", true, 2.5, 10, 1104.7, 490},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one database, so stock, item and log are emptied first; otherwise the
        // log count below would include the save of the case before.
        conn().execute(QStringLiteral("DELETE FROM tbInvent"));
        conn().execute(QStringLiteral("DELETE FROM tbInvMaster"));
        conn().execute(QStringLiteral("DELETE FROM tbInvUserLog"));
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :c"),
                       {{QStringLiteral("c"), k.from ? 1 : 0}});
        // The session's copy is set to match the row, as if the program had started with this
        // setting.
        hospital().IsCanConvert = k.from;
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, "
                                      "AverageCost) VALUES ('X', 'X', 1, :m)"),
                       {{QStringLiteral("m"), k.master}});
        // W3 gets its own average of 3.00 only when its stock is negative. In the other cases it
        // stays NULL, which is how a location comes to be valued at the master's.
        conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, "
                                      "OnHand, AverageCost) VALUES ('W1', 'X', 0, 380, 2.315), "
                                      "('W2', 'X', 0, 100, 2), ('W3', 'X', 0, :q, :a)"),
                       {{QStringLiteral("q"), k.w3},
                        {QStringLiteral("a"), k.w3 < 0 ? QVariant(3.0) : QVariant()}});
        // vwInvStockCost supplies the average a location's stock is valued at under the current
        // setting, so the same sum can be taken before and after the save. In the second case it
        // is 879.70 + 200.00 - 60.00 = 1019.70.
        const auto value = [this] {
            return conn()
                .scalar(QStringLiteral("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i "
                                       "JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND "
                                       "v.ItemID = i.ItemID WHERE i.ItemID = 'X'"))
                .toDouble();
        };
        // Confirms the starting value first. If the rows or the view did not give the figure
        // worked out by hand, the comparison after the save would mean nothing.
        ASSERT_NEAR(value(), k.value, 1e-3);
        open();
        w.chkCanConvert->setChecked(!k.from);
        {
            // Message boxes are recorded instead of shown, and each one is reported as a failure
            // with its text, since this save should raise none.
            RecordedMessages messages;
            w.cmdSave->click();
            for (const auto &m : messages.shown())
                ADD_FAILURE() << m.text.toStdString();
        }
        ASSERT_FALSE(w.isVisible());
        EXPECT_EQ(hospitalRow().integer(QStringLiteral("IsCanConvert")), k.from ? 0 : 1);
        // The tolerance is wider than for the average below because an error there is multiplied
        // by the stock: 1e-6 on 480 pieces is already about 0.0005. Had ticking brought back the
        // old averages in the first case, the value would be 1079.70 instead of 1148.20.
        EXPECT_NEAR(value(), k.value, 1e-3);
        // The prices' basis is what the hospital holds a unit at.
        EXPECT_NEAR(conn()
                        .scalar(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID "
                                               "= 'X'"))
                        .toDouble(),
                    k.value / k.onHand, 1e-6);
        // One log entry is expected for the change, in whichever direction it goes.
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks "
                                             "LIKE 'Can Convert%'"))
                      .toInt(),
                  1);
    }
}

// The stored procedure that writes the hospital row keeps the value too. Item X: W1 holds 10
// at its own 5.00, W2 10 at its own 8.00, the master 6.00 (130.00 on the locations' own).
TEST_F(SettingsWindowTest, TheHospitalProcedureChangesCanConvertMovingNoValue)
{
    const struct {
        const char *name;
        // The setting stored before the call; the procedure is asked for the opposite.
        bool from;
        // The hospital's value and the master's average after, by hand.
        double value, master;
    } cases[] = {
        // Unticked: the master becomes 130.00 / 20.
        {"unticked", true, 130.0, 6.5},
        // Ticked on: each location starts from the master's 6.00 that valued it.
        {"ticked on", false, 120.0, 6.0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        conn().execute(QStringLiteral("DELETE FROM tbInvent"));
        conn().execute(QStringLiteral("DELETE FROM tbInvMaster"));
        // Emptied for each case so that the counts below see only this case's entry.
        conn().execute(QStringLiteral("DELETE FROM tbInvUserLog"));
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :c"),
                       {{QStringLiteral("c"), k.from ? 1 : 0}});
        // The session loaded the other setting: the database's decides.
        hospital().IsCanConvert = !k.from;
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, "
                                      "AverageCost) VALUES ('X', 'X', 1, 6)"));
        conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, "
                                      "OnHand, AverageCost) VALUES ('W1', 'X', 0, 10, 5), "
                                      "('W2', 'X', 0, 10, 8)"));
        // Unticking starts from the locations' own averages, 10 x 5 + 10 x 8 = 130. Ticking on
        // starts from the master's, 20 x 6 = 120.
        const auto value = [this] {
            return conn()
                .scalar(QStringLiteral("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i "
                                       "JOIN vwInvStockCost v ON v.LocationID = i.LocationID AND "
                                       "v.ItemID = i.ItemID WHERE i.ItemID = 'X'"))
                .toDouble();
        };
        ASSERT_NEAR(value(), k.value, 1e-6);
        // Calls the procedure directly, with no window involved, so keeping the value cannot
        // depend on anything the window does. SSL goes along as an ordinary column.
        updateHospitalInfo(conn(), {.SSL = 4, .IsCanConvert = !k.from});
        EXPECT_EQ(hospitalRow().integer(QStringLiteral("IsCanConvert")), k.from ? 0 : 1);
        EXPECT_NEAR(value(), k.value, 1e-6);
        EXPECT_NEAR(conn()
                        .scalar(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID "
                                               "= 'X'"))
                        .toDouble(),
                    k.master, 1e-6);
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks "
                                             "LIKE 'Can Convert%'"))
                      .toInt(),
                  1);
        // Saved again unchanged, nothing moves and nothing is logged.
        updateHospitalInfo(conn(), {.SSL = 4, .IsCanConvert = !k.from});
        // A second conversion of stock already converted could move the value or add a log row;
        // the count has to remain 1.
        EXPECT_NEAR(value(), k.value, 1e-6);
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks "
                                             "LIKE 'Can Convert%'"))
                      .toInt(),
                  1);
    }
}

// The save waits while another workstation holds the settings (their lock on PostgreSQL, the
// write lock on SQLite): meanwhile the window goes on handling events and a progress dialog
// without Cancel shows; once the other lets go, the save stores what it stores when it waits
// for nothing. Unticked, the master takes the hospital's value over its on hand: W1's 380 at
// its own 2.315 and W2's 100 at its own 2.00, 1,079.70 over 480.
TEST_F(SettingsWindowTest, ASaveThatWaitsLeavesTheWindowAnsweringAndStoresTheSame)
{
    conn().execute(QStringLiteral("DELETE FROM tbInvent"));
    conn().execute(QStringLiteral("DELETE FROM tbInvMaster"));
    conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
    // Set together with the row above so that session and database agree that Can Convert is on
    // when the window opens.
    hospital().IsCanConvert = true;
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, "
                                  "AverageCost) VALUES ('X', 'X', 1, 2.5)"));
    conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, "
                                  "AverageCost) VALUES ('W1', 'X', 0, 380, 2.315), ('W2', 'X', "
                                  "0, 100, 2)"));
    open();
    w.chkCanConvert->setChecked(false);

    // Flags between the two threads. held says the lock is taken, release asks for it to be given
    // up, and releasedByTheWindow records which of the two ways out of the wait was used. They are
    // atomic because both threads use them without another lock.
    std::atomic<bool> held{false}, release{false}, releasedByTheWindow{false};
    std::thread other([&] {
        // A connection of its own makes this a second database session; a lock taken through
        // conn() would not hold up the window's save.
        const std::unique_ptr<Connection> c = Connection::open(db.setting());
        // The transaction has to be open before the lock is taken, because the lock is held until
        // the commit at the end.
        Transaction tx(*c);
        hospitalinfo::lock(*c);
        held = true;
        // Let go after a while all the same, so that a save that stops the window ends too.
        const auto start = std::chrono::steady_clock::now();
        // Polls for the release but gives up after 5 seconds.
        while (!release && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read before the commit. If the wait ran out, release is still false here, and the test
        // reports that the window handled no events.
        releasedByTheWindow = release.load();
        tx.commit();
    });
    // The click must not come before the lock is held, or the save would go through without
    // waiting and the test would check nothing.
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    QWidget *dialog = nullptr;
    bool cancelOffered = true;
    // The watcher is called with the progress dialog. The pointer is kept only to know that a
    // dialog came up and is never followed afterwards; the search for a push button tells whether
    // a Cancel was offered.
    BackgroundWork::setDialogWatcher([&](QWidget &d) {
        dialog = &d;
        cancelOffered = d.findChild<QPushButton *>() != nullptr;
    });
    // Counts only the timer ticks that come with the dialog up: ten at 20 ms are roughly 200 ms of
    // waiting before the lock is given up.
    int ticks = 0;
    QTimer ticking;
    ticking.setInterval(20);
    // This runs only if events are handled while the click below has not returned, so setting
    // release from here is the proof that the window still answers.
    QObject::connect(&ticking, &QTimer::timeout, [&] {
        // Some ticks go by with the dialog up before the other workstation lets go.
        if (dialog && ++ticks == 10)
            release = true;
    });
    ticking.start();
    {
        RecordedMessages messages;
        // Does not return until the save has ended, so all that must happen during the wait was
        // set up before this line.
        w.cmdSave->click();
        for (const auto &m : messages.shown())
            ADD_FAILURE() << m.text.toStdString();
    }
    ticking.stop();
    // Joined before the results are read, which also makes sure the other transaction is over.
    other.join();
    // The watcher refers to local variables of this test and must not outlive them.
    BackgroundWork::setDialogWatcher({});

    EXPECT_TRUE(releasedByTheWindow.load()) << "the window handled no event while it saved";
    EXPECT_NE(dialog, nullptr);
    EXPECT_FALSE(cancelOffered);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(hospitalRow().integer(QStringLiteral("IsCanConvert")), 0);
    EXPECT_FALSE(hospital().IsCanConvert);
    // The same figure as for a save that did not have to wait: (879.70 + 200.00) / 480 = 2.249375.
    EXPECT_NEAR(
        conn()
            .scalar(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = 'X'"))
            .toDouble(),
        1079.7 / 480, 1e-6);
    // No transaction may be left open on the window's connection after the wait.
    EXPECT_EQ(conn().transactionDepth(), 0);
}

TEST_F(SettingsWindowTest, AFailedSaveLeavesDatabaseSettingsAndWindowAsTheyWere)
{
    open();
    // The switches cannot be written: the save fails after the hospital row was.
    if (conn().isPostgres()) {
        // PostgreSQL needs a function for the trigger to call, and one trigger can then serve both
        // events. SQLite takes the body in the trigger itself but only one event for each, hence
        // the loop. Both events are covered so that the write is refused whether or not the switch
        // already has a row.
        conn().execute(QStringLiteral("CREATE FUNCTION zz_refuse() RETURNS trigger LANGUAGE "
                                      "plpgsql AS $$ BEGIN RAISE EXCEPTION 'switch refused'; "
                                      "END $$"));
        conn().execute(QStringLiteral("CREATE TRIGGER zz_refuse BEFORE INSERT OR UPDATE ON "
                                      "tbInvSwitch FOR EACH ROW EXECUTE FUNCTION zz_refuse()"));
    } else {
        for (const char *event : {"INSERT", "UPDATE"})
            conn().execute(QStringLiteral("CREATE TRIGGER zz_refuse_%1 BEFORE %1 ON tbInvSwitch "
                                          "BEGIN SELECT RAISE(ABORT, 'switch refused'); END")
                               .arg(QLatin1String(event)));
    }
    // One change for each place: the hospital row, the workstation and the switches. The first
    // could already be written when the switch is refused, so it is the one that shows the
    // rollback.
    w.txtDelivery->setText(QStringLiteral("9"));
    w.txtLocalServer->setText(QStringLiteral("CHANGED"));
    w.chkVatINOUT[1]->setChecked(true);
    {
        RecordedMessages messages;
        w.cmdSave->click();
        // Asserted, not just expected, because the next lines read the first message.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Application Error"));
        EXPECT_TRUE(messages.shown()[0].text.contains(QStringLiteral("switch refused")))
            << messages.shown()[0].text.toStdString();
    }

    EXPECT_TRUE(w.isVisible());
    // Back at the 2 it had before, not the 9 that was typed.
    EXPECT_DOUBLE_EQ(hospitalRow().number(QStringLiteral("POMonthsToDeliver")), 2);
    EXPECT_TRUE(switchValue("120").isNull());
    // A transaction left open would carry the failed save into whatever the connection does next.
    EXPECT_EQ(conn().transactionDepth(), 0);
    // The workstation's settings lie outside the database transaction and no rollback would
    // restore them, so they must not have been written when the database save fails.
    EXPECT_TRUE(workstation().LocalServer.isEmpty());
    EXPECT_EQ(storedSetting(QStringLiteral("LocalServer")), QStringLiteral("<absent>"));
}

TEST_F(SettingsWindowTest, WithNoLocationChosenTheDefaultLocationStays)
{
    // Location 99 is not in the list: nothing is chosen when the window opens.
    workstation().DefaultLocation = QStringLiteral("99");
    open();
    // No choice must stay no choice: if the first location were preselected, saving would replace
    // the default without the user having asked for it.
    EXPECT_EQ(w.cboLocation->currentIndex(), -1);
    w.cmdSave->click();
    EXPECT_EQ(workstation().DefaultLocation, QStringLiteral("99"));
    // The kept code is written to the file as well, although the list has no entry for it.
    EXPECT_EQ(storedSetting(QStringLiteral("DefaultLocation")), QStringLiteral("99"));

    open();
    w.cboLocation->setCurrentIndex(w.cboLocation->findText(QStringLiteral("ALPHA WARD")));
    // Choosing an entry updates the Tag with the location's code, and that code is what the save
    // then stores.
    EXPECT_EQ(w.cboLocation->Tag, QStringLiteral("W1"));
    w.cmdSave->click();
    EXPECT_EQ(workstation().DefaultLocation, QStringLiteral("W1"));
    EXPECT_EQ(storedSetting(QStringLiteral("DefaultLocation")), QStringLiteral("W1"));
}

TEST_F(SettingsWindowTest, FieldChecksRewriteOrRefuseTheirOwnFieldOnly)
{
    using Check = void (frmOptions::*)(bool &);
    // Each row names a box and its check through member pointers, so one loop can run them all.
    // Rows that are accepted leave out icon and message, which the loop reads only for refused
    // ones. An accepted text may be rewritten: negative figures become 0, 12.6 becomes 13, and the
    // rounding boxes show four decimals.
    const struct {
        QLineEdit *frmOptions::*field;
        Check check;
        const char *typed;
        const char *shown; // nullptr: refused
        MsgIcon icon;
        const char *message;
    } cases[] = {
        {&frmOptions::txtMarkupIn, &frmOptions::txtMarkupIn_Validate, "-5", "0"},
        {&frmOptions::txtMarkupOut, &frmOptions::txtMarkupOut_Validate, "12.6", "13"},
        {&frmOptions::txtMarkupIn, &frmOptions::txtMarkupIn_Validate, "12X", nullptr,
         MsgIcon::Critical, "Invalid entry..."},
        {&frmOptions::txtRoundInPatient, &frmOptions::txtRoundInPatient_Validate, "0.05", "0.0500"},
        {&frmOptions::txtRoundOutPatient, &frmOptions::txtRoundOutPatient_Validate, "-1", "0.0000"},
        {&frmOptions::txtRoundOutPatient, &frmOptions::txtRoundOutPatient_Validate, "", nullptr,
         MsgIcon::Critical, "Invalid entry..."},
        {&frmOptions::txtDelivery, &frmOptions::txtDelivery_Validate, "1.5", "1.5"},
        {&frmOptions::txtDelivery, &frmOptions::txtDelivery_Validate, "TWO", nullptr, MsgIcon::None,
         "Invalid Down Time value"},
        {&frmOptions::txtSSL, &frmOptions::txtSSL_Validate, "", nullptr, MsgIcon::None,
         "Invalid Down Time value"},
        {&frmOptions::txtMEROVAN, &frmOptions::txtMEROVAN_Validate, "5%", nullptr, MsgIcon::None,
         "Invalid number"},
    };
    open();
    for (const auto &c : cases) {
        QLineEdit *field = w.*c.field;
        // Made anew for each row, so a message expected for one row cannot be used up by another.
        ScriptedMessages messages;
        if (!c.shown)
            messages.expect(c.icon, QLatin1String(c.message), kTitle);
        field->setText(QLatin1String(c.typed));
        // The check reports a refusal by setting this to true, so it has to start as false.
        bool cancel = false;
        // Not (w.*c.check)(cancel): GCC's undefined-behaviour check takes the member
        // function's address for the fixture there and reports a fault that is not one.
        std::invoke(c.check, w, cancel);
        EXPECT_EQ(cancel, c.shown == nullptr) << c.typed;
        // A refused entry stays as typed, so that the user can correct it.
        EXPECT_EQ(field->text(), QLatin1String(c.shown ? c.shown : c.typed)) << c.typed;
    }
}

TEST_F(SettingsWindowTest, ARefusedFieldKeepsTheFocusAndBlocksSaveButNotCancel)
{
    open();
    // Kept to show later that a refusal in one box leaves its neighbour alone.
    const QString markupOut = w.txtMarkupOut->text();
    w.txtMarkupIn->setFocus();
    // A number box drops typed letters; a text that is no number can still be put there.
    const QString markupIn = w.txtMarkupIn->text();
    QTest::keyClicks(w.txtMarkupIn, QStringLiteral("abc"));
    EXPECT_EQ(w.txtMarkupIn->text(), markupIn);
    // setText goes round the key filter that just dropped the letters, which is the way to get a
    // wrong text into the box.
    w.txtMarkupIn->setText(QStringLiteral("ABC"));
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Critical, QStringLiteral("Invalid entry..."), kTitle);
        // Tab tries to leave the box, which sets off its check; the refusal has to bring the focus
        // back.
        QTest::keyClick(w.txtMarkupIn, Qt::Key_Tab);
        EXPECT_TRUE(w.txtMarkupIn->hasFocus());
        EXPECT_EQ(w.txtMarkupOut->text(), markupOut);
        // Save is refused while the field is wrong: the field checks itself again as the
        // focus leaves it for the button, and nothing is saved.
        messages.expect(MsgIcon::Critical, QStringLiteral("Invalid entry..."), kTitle);
        // A real mouse click is needed here: calling click() on the button would not move the
        // focus, and so the box would not check itself.
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        EXPECT_TRUE(w.txtMarkupIn->hasFocus());
        EXPECT_TRUE(w.isVisible());
        // Still absent, so the click did not get as far as saving.
        EXPECT_EQ(storedSetting(QStringLiteral("DefaultMarkupIn")), QStringLiteral("<absent>"));
    }
    // Cancel closes without the field checking itself.
    QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(SettingsWindowTest, EnterMovesOnAndTypingIsUpperCaseWithoutApostrophes)
{
    open();
    // Emptied first, so that the text compared below is only what was typed.
    w.txtDOHPassword->clear();
    w.txtDOHPassword->setFocus();
    // Sent as key presses because upper case and the dropped apostrophe are checked on typing; the
    // save test puts O'HARA in by setText and keeps its apostrophe.
    QTest::keyClicks(w.txtDOHPassword, QStringLiteral("o'pen"));
    EXPECT_EQ(w.txtDOHPassword->text(), QStringLiteral("OPEN"));
    // The hidden rounding box of another client is passed over.
    QTest::keyClick(w.txtDOHPassword, Qt::Key_Return);
    EXPECT_TRUE(w.txtNumofMonth->hasFocus());
}

// --- Officer look-up -----------------------------------------------------------------------------

namespace
{

// Answers the employee picker: checks what it was opened with, then picks the first listed
// employee or closes.
class PickerScript
{
public:
    // The handler captures this object, which therefore has to stay alive and in place while it is
    // installed. It stands in for the modal loop: instead of waiting for a user it presses a
    // button itself and returns the dialog's result to the code that opened it.
    PickerScript(QString expectedSearch, bool pick) : m_expectedSearch(std::move(expectedSearch))
    {
        ModalRunner::setHandler([this, pick](QDialog &dlg) {
            // Counted before the type is checked, so a dialog of another kind counts as opened
            // too.
            ++opened;
            auto *picker = qobject_cast<frmDispenser *>(&dlg);
            EXPECT_NE(picker, nullptr);
            // A dialog of another kind is closed as rejected, so the test fails on the expectation
            // above instead of using a null pointer.
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            // The search box is expected to hold the code that was not found, so the user does not
            // have to type it again.
            EXPECT_EQ(picker->txtSearch->text(), m_expectedSearch);
            (pick ? picker->cmdOK : picker->cmdCancel)->click();
            return picker->result();
        });
    }
    // Takes the handler away so that it cannot be called with a dead object, and so that a second
    // script can be installed in the same test.
    ~PickerScript() { ModalRunner::setHandler({}); }
    int opened = 0;

private:
    QString m_expectedSearch;
};

} // namespace

TEST_F(SettingsWindowTest, AKnownCodeFillsTheOfficerWithoutThePicker)
{
    open();
    // In place only to count: should the picker open after all, it would be cancelled at once
    // instead of blocking the test.
    PickerScript picker(QString(), false);
    w.txtRO->setFocus();
    w.txtRO->setText(QStringLiteral("E0003"));
    // Return does two things here, looking up the typed code and moving on to the next officer.
    QTest::keyClick(w.txtRO, Qt::Key_Return);
    EXPECT_EQ(picker.opened, 0);
    EXPECT_EQ(w.lblRO->text(), QStringLiteral("MENDOZA, LUZ CRUZ"));
    EXPECT_TRUE(w.txtVO->hasFocus());
}

TEST_F(SettingsWindowTest, AnUnknownCodeOpensThePickerWithIt)
{
    open();
    {
        PickerScript picker(QStringLiteral("MEND"), true);
        // Typed in lower case, while the picker is expected to open with MEND.
        w.txtRO->setText(QStringLiteral("mend"));
        w.cmdRO->click();
        EXPECT_EQ(picker.opened, 1);
        // The box gets the code of the chosen employee in place of the text that was searched for.
        EXPECT_EQ(w.txtRO->text(), QStringLiteral("E0003"));
        EXPECT_EQ(w.lblRO->text(), QStringLiteral("MENDOZA, LUZ CRUZ"));
        EXPECT_TRUE(w.txtVO->hasFocus());
    }
    {
        // Closing the picker empties the officer.
        PickerScript picker(QStringLiteral("NOBODY"), false);
        // The code is not known, so the window must not keep it without a name once the picker is
        // cancelled.
        w.txtVO->setText(QStringLiteral("NOBODY"));
        w.cmdVO->click();
        EXPECT_EQ(picker.opened, 1);
        EXPECT_TRUE(w.txtVO->text().isEmpty());
        EXPECT_TRUE(w.lblVO->text().isEmpty());
    }
}

TEST_F(SettingsWindowTest, TheFoundationMarkupIsWrittenOnlyForItsClient)
{
    conn().execute(QStringLiteral("INSERT INTO tbPharmaMerovanMarkup (Markup) VALUES (12.5)"));
    const struct {
        // The unflagged case comes first: it has to leave 12.5 in the table, which the flagged
        // case then expects to see in the box on opening.
        bool flag;
        double stored;
    } cases[] = {{false, 12.5}, {true, 33.46}};
    hospital().ClientName = QStringLiteral("NBCQTRVL");
    for (const auto &c : cases) {
        hospital().isMerovanMarkUp = c.flag;
        open();
        if (c.flag) {
            EXPECT_EQ(w.txtMEROVAN->text(), QStringLiteral("12.5"));
        }
        // Filled in both cases, so it is the flag and not an empty box that keeps the value from
        // being written. With the flag, 33.456 is stored as 33.46.
        w.txtMEROVAN->setText(QStringLiteral("33.456"));
        w.cmdSave->click();
        EXPECT_DOUBLE_EQ(
            conn().scalar(QStringLiteral("SELECT Markup FROM tbPharmaMerovanMarkup")).toDouble(),
            c.stored);
    }
}

// The hospital's settings and switches, every column set, saved unchanged through the window
// store what they stored before whatever the workstation's regional formats; a changed one is
// stored and shows when the window opens again, the rest stays.
class SettingsReopenSave : public SettingsWindowTest, public LocaleTest
{
protected:
    // The locale changes only after the base has set up its data, and TearDown restores it before
    // the base cleans up, so that only the test itself runs under the regional formats.
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        SettingsWindowTest::TearDown();
    }
    // One text for each stored row, with the hospital row first; the test below depends on that
    // order when it edits entry 0.
    QStringList stored()
    {
        return storedRows(conn(), QStringLiteral("SELECT * FROM tbHospitalInfo"), {}) +
               storedRows(conn(), QStringLiteral("SELECT * FROM tbInvSwitch ORDER BY IDKey"), {});
    }
};

TEST_P(SettingsReopenSave, SettingsSavedUnchangedKeepEveryColumn)
{
    // Replaces the row with one that has values in its columns, so a column the save dropped or
    // reset would differ. SSL = 1234.5678 and ForOrderRounding = 0.0001 would suffer if a regional
    // decimal or thousands sign got into reading or writing, and the name carries an apostrophe
    // and letters outside ASCII.
    conn().execute(QStringLiteral("DELETE FROM tbHospitalInfo"));
    conn().execute(QStringLiteral(
        "INSERT INTO tbHospitalInfo (Company, Address1, ClientName, POMonthsToDeliver, "
        "MinimumOrAverage, isPOEntered, isWDNumberEntered, VAT, isWDPerLocation, isPORePrint, "
        "isListCost, isZeroVoucher, isMerovanMarkUp, IsCanConvert, IsAllowMultiPO, "
        "IsCanCovertKit, IsPOAllRights, IsRIVAllRights, IsRRAllRights, IsApproveCorrection, "
        "IsLoadProgram, IsWDEntered, IsRSAutomatic, IsUpdateWDPostingDate, "
        "IsPrintRRWithCorrection, IsRIVSupplier, isAllowChangeSupplierPREntry, IsHasValidation, "
        "IsRRDecimal, RRDecimalPoint, SSL, ForOrderRounding, NumOfMonths, DOHUserName, "
        "DOHPassword, PostingDateInterval, ReceivingOfficerID, ValidatingOfficerID) VALUES "
        "('St. Jude''s — Ñ', 'Calle Müller 5', 'DEMO', 3.25, 1, 1, 1, 12.5, 1, 1, 1, 1, 1, 1, "
        "1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1234.5678, 0.0001, 4, 'O''HARA', "
        "'P''W', '30', 'E0003', 'E0004')"));
    const QStringList before = stored();
    // Makes sure that the list really holds the single hospital row and all the switches before it
    // serves as the reference.
    ASSERT_EQ(before.size(),
              1 + conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvSwitch")).toInt());

    open();
    w.cmdSave->click();
    EXPECT_FALSE(w.isVisible());
    // Nothing was changed, so even columns the window does not show have to come back the same.
    expectSameRows(before, stored());

    open();
    w.txtDOHUserName->setText(QStringLiteral("O'NEIL"));
    w.cmdSave->click();
    // The expected result is the old list with one value replaced, so a side effect on another
    // column or switch shows as a difference.
    QStringList changed = before;
    changed[0].replace(QStringLiteral("DOHUSERNAME=O'HARA"), QStringLiteral("DOHUSERNAME=O'NEIL"));
    expectSameRows(changed, stored());
    open();
    EXPECT_EQ(w.txtDOHUserName->text(), QStringLiteral("O'NEIL"));
}

// Runs the test once for each entry of kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, SettingsReopenSave, ::testing::ValuesIn(kTestLocales));

// --- Two workstations ----------------------------------------------------------------------------

namespace
{

// This workstation's window is open when another one saves a change of its own; then this one
// saves its own changes, which always include the DOH user name and a workstation setting.
struct TwoWorkstations {
    // Serves as the test's name too, with the spaces replaced, so it may contain only letters,
    // digits and spaces and must differ from row to row.
    const char *name;
    // Sets only the values the other workstation changes; what it leaves alone is not saved.
    std::function<void(systemsettings::Values &)> otherChanges;
    std::function<void(frmOptions &)> thisChanges;
    // The stored settings after this one's save, as state() gives them; nullptr: refused.
    const char *saved;
    // Refused: after the refusal, then after reopening and saving the same changes again.
    const char *afterRefusal = nullptr;
    // What is stored once the user has reopened the window and entered the same changes again.
    const char *savedOnReopening = nullptr;
};

// The first row touches different settings on each side, and both changes stand: 4 and 20 from the
// other, O'NEIL and the switch from here. In the second row both turn on the same switch, and that
// is refused although the values agree. In the other rows the refusal keeps the other's value, and
// the changes made here are stored only after reopening: for SSL the 4 stays at first and becomes
// 6 later.
const TwoWorkstations kTwoWorkstations[] = {
    {"other settings changed meanwhile stand",
     [](systemsettings::Values &v) {
         v.hospital.SSL = 4;
         v.merovanMarkup = 20;
     },
     [](frmOptions &w) { w.chkVatINOUT[0]->setChecked(true); }, "4|O'NEIL|E0002|1|20"},
    {"the same switch", [](systemsettings::Values &v) { v.vatInpatient = true; },
     [](frmOptions &w) { w.chkVatINOUT[0]->setChecked(true); }, nullptr, "1.5|DOHUSER|E0002|1|12.5",
     "1.5|O'NEIL|E0002|1|12.5"},
    {"the foundation markup", [](systemsettings::Values &v) { v.merovanMarkup = 20; },
     [](frmOptions &w) { w.txtMEROVAN->setText(QStringLiteral("30")); }, nullptr,
     "1.5|DOHUSER|E0002|0|20", "1.5|O'NEIL|E0002|0|30"},
    {"the same hospital value", [](systemsettings::Values &v) { v.hospital.SSL = 4; },
     [](frmOptions &w) { w.txtSSL->setText(QStringLiteral("6")); }, nullptr,
     "4|DOHUSER|E0002|0|12.5", "6|O'NEIL|E0002|0|12.5"},
    {"an officer",
     [](systemsettings::Values &v) { v.receivingOfficerID = QStringLiteral("E0003"); },
     [](frmOptions &w) { w.txtRO->setText(QStringLiteral("E0004")); }, nullptr,
     "1.5|DOHUSER|E0003|0|12.5", "1.5|O'NEIL|E0004|0|12.5"},
};

// GoogleTest finds this by the type of its argument and prints the name in messages instead of the
// raw bytes of the struct; it has to stay in the namespace of TwoWorkstations for that.
void PrintTo(const TwoWorkstations &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsOfTwoWorkstations : public SettingsWindowTest,
                                  public ::testing::WithParamInterface<TwoWorkstations>
{
protected:
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        // Client and flag together make the foundation mark-up part of the window; without them
        // one of the cases would have nothing to change.
        hospital().ClientName = QStringLiteral("NBCQTRVL");
        hospital().isMerovanMarkUp = true;
        conn().execute(QStringLiteral("INSERT INTO tbPharmaMerovanMarkup (Markup) VALUES (12.5)"));
        conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET SSL = 1.5, "
                                      "DOHUserName = 'DOHUSER', ReceivingOfficerID = 'E0002'"));
        conn().execute(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '119'"));
        // The cases' expected texts all start from this state, so a different start is caught here
        // rather than as a puzzling mismatch later.
        ASSERT_EQ(state(), QStringLiteral("1.5|DOHUSER|E0002|0|12.5"));
    }

    // SSL, DOH user name, receiving officer, switch 119, foundation mark-up.
    QString state()
    {
        // Reads through the same function the other workstation uses before it saves, so one row
        // brings the hospital's values, the switch and the mark-up together.
        const Recordset r = systemsettings::read(conn());
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(r.number(QStringLiteral("SSL")))
            .arg(r.text(QStringLiteral("DOHUserName")),
                 r.text(QStringLiteral("ReceivingOfficerID")))
            .arg(r.integer(QStringLiteral("Switch119")))
            .arg(r.number(QStringLiteral("MerovanMarkup")));
    }

    // The user name and the local server are changed in each case. When the save is refused they
    // show that it is refused as a whole, in the database and on the workstation, and not just for
    // the setting both sides changed.
    void changeHere()
    {
        GetParam().thisChanges(w);
        w.txtDOHUserName->setText(QStringLiteral("O'NEIL"));
        w.txtLocalServer->setText(QStringLiteral("CHANGED"));
    }
};

} // namespace

TEST_P(SettingsOfTwoWorkstations, OnlyTheSameSettingChangedOnBothIsRefused)
{
    const TwoWorkstations &c = GetParam();
    // The window has to be open before the other workstation saves: the values it read here are
    // the ones the later save compares with.
    open();
    {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        systemsettings::Values changed;
        c.otherChanges(changed);
        // The third argument is the values before and the last the values after, so only what
        // otherChanges filled in counts as changed by the other workstation.
        systemsettings::save(*other, systemsettings::read(*other), {}, changed);
    }
    changeHere();
    // Cases in which the two sides changed different settings end here, without any message.
    if (c.saved) {
        w.cmdSave->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(state(), QLatin1String(c.saved));
        return;
    }
    {
        ScriptedMessages messages;
        // The message has to match in icon, text and title; it tells the user what to do next, and
        // the rest of the test does just that.
        messages.expect(MsgIcon::Information,
                        QStringLiteral("System Settings was changed at another workstation since "
                                       "you opened it. Reopen it and enter your changes again."),
                        kTitle);
        w.cmdSave->click();
    }
    EXPECT_TRUE(w.isVisible());
    // The refusal must also end the transaction the save had begun.
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(state(), QLatin1String(c.afterRefusal));
    EXPECT_TRUE(workstation().LocalServer.isEmpty());
    EXPECT_EQ(storedSetting(QStringLiteral("LocalServer")), QStringLiteral("<absent>"));

    // Only reopening reads the other workstation's values. The changes are entered again because
    // the window then shows what is stored, not what was typed before.
    w.cmdCancel->click();
    open();
    changeHere();
    w.cmdSave->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state(), QLatin1String(c.savedOnReopening));
    EXPECT_EQ(workstation().LocalServer, QStringLiteral("CHANGED"));
}

// GoogleTest allows only letters, digits and underscores in a test's name, so the spaces of the
// case names become underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsOfTwoWorkstations, ::testing::ValuesIn(kTwoWorkstations),
                         [](const ::testing::TestParamInfo<TwoWorkstations> &info) {
                             QString name = QLatin1String(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

// The hospital's settings written by the stored procedures while a save of the settings holds
// them (it has taken the settings lock and read them): the procedure waits for that save, which
// meanwhile finds what it read, then the procedure's values stand, in the hospital's one row.
TEST_F(SettingsWindowTest, HospitalProceduresWaitForASaveOfTheSettings)
{
    const struct {
        const char *name;
        // With an empty table it is the settings save that creates the hospital row, inside its
        // open transaction, while the procedure is already waiting.
        bool fromEmptyTable;
        std::function<void(Connection &)> procedure;
        // The state once both are through. A procedure replaces only the values it brings: the
        // first leaves the officer E0002 as he was, the second leaves SSL at 1.5.
        const char *after;
    } cases[] = {
        {"sp_Inv_UpdateHospitalInfo", false,
         [](Connection &c) {
             updateHospitalInfo(c, {.POMonthsToDeliver = 2,
                                    .SSL = 4,
                                    .DOHUserName = QStringLiteral("DOH"),
                                    .NumOfMonths = 3});
         },
         "4|E0002|1"},
        {"sp_Inv_TagSignatories", false,
         [](Connection &c) {
             tagSignatories(c, {.ReceivingOfficerID = QStringLiteral("E0003"),
                                .ValidatingOfficerID = QStringLiteral("E0004")});
         },
         "1.5|E0003|1"},
        {"sp_Inv_UpdateHospitalInfo on a first start", true,
         [](Connection &c) { updateHospitalInfo(c, {.SSL = 4}); }, "4|E0002|1"},
    };
    // SSL, receiving officer, hospital rows.
    const auto state = [this] {
        // The subquery counts the rows, because LIMIT 1 would otherwise hide a second one. On the
        // first start that is the risk: a procedure that looked before the save had committed
        // would find no row and add its own.
        const Recordset r = conn().query(
            QStringLiteral("SELECT SSL, ReceivingOfficerID, (SELECT COUNT(*) FROM tbHospitalInfo) "
                           "AS HospitalRows FROM tbHospitalInfo ORDER BY SSL LIMIT 1"));
        return QStringLiteral("%1|%2|%3")
            .arg(r.number(QStringLiteral("SSL")))
            .arg(r.text(QStringLiteral("ReceivingOfficerID")))
            .arg(r.integer(QStringLiteral("HospitalRows")))
            .toStdString();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a table it has filled itself, or left empty, so nothing carries
        // over from the procedure before.
        conn().execute(QStringLiteral("DELETE FROM tbHospitalInfo"));
        if (!c.fromEmptyTable)
            conn().execute(QStringLiteral("INSERT INTO tbHospitalInfo (SSL, ReceivingOfficerID) "
                                          "VALUES (1.5, 'E0002')"));
        // Opened before the lock, which stays held until the commit below.
        Transaction tx(conn());
        hospitalinfo::lock(conn());
        if (c.fromEmptyTable)
            hospitalinfo::write(conn(),
                                {{QStringLiteral("SSL"), 1.5},
                                 {QStringLiteral("ReceivingOfficerID"), QStringLiteral("E0002")}});
        // The procedure is started while this transaction holds the settings. The last argument
        // runs in the meantime and has to find the values unchanged; the commit belongs inside it,
        // because it is what lets the procedure go on.
        whileHeldElsewhere(db.setting(), c.procedure, [&] {
            EXPECT_EQ(state(), "1.5|E0002|1");
            tx.commit();
        });
        // Checked only after the procedure has ended. Its values stand because it wrote last, and
        // the count of 1 shows that it updated the row instead of adding another.
        EXPECT_EQ(state(), c.after);
    }
}
