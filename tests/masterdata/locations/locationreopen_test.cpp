/*
 * Opens location and supplier rows in their real edit windows, saves them and compares the
 * database row before and after. Each test inserts one row with code 5, picks it from the listing
 * through edit(), presses Save through save() and reads the row back with stored(). The whole
 * sequence runs under each test locale, so a number that is formatted for a text box and parsed
 * back wrongly shows up as a changed column. The tests share the fixture's connection and
 * registered windows, which SetUp prepares after the locale is set.
 */
#include "masterdata/codes/registration.h"
#include "masterdata/locations/frmbuildlocation.h"
#include "masterdata/locations/frmbuildsupplier.h"
#include "masterdata/locations/registration.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/recordset.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"
#include "support/openwindow.h"
#include "support/recordedmessages.h"
#include "support/storedrows.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A location or a supplier with every column set, reopened in its window and saved unchanged,
// stores what it stored before whatever the workstation's regional formats; one field changed
// is stored and the rest stays.
class LocationReopenSave : public CoreDataTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setLocale();
        WindowRegistry::reset();
        registerCodesWindows();
        registerLocationsWindows();
        clear({"tbInvent", "tbInvUserLocation", "tbInvLocation", "tbInvSupplier", "tbInvUserLog"});
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the windows go first, then the locale, and the base fixture
        // last.
        WindowRegistry::reset();
        restoreLocale();
        CoreDataTest::TearDown();
    }
    template <class Window> Window &open(const char *name)
    {
        return openRegisteredWindow<Window>(QLatin1String(name), conn());
    }
    // Opens the edit page of the listed row of that code, as Edit does.
    static void edit(CodeTableWindow &w, const QString &code)
    {
        // Starting at FixedRows skips the heading rows, whose text is no code.
        for (int r = w.grdListing->FixedRows(); r < w.grdListing->Rows(); ++r) {
            if (w.grdListing->TextMatrix(r, 0) == code) {
                // The row must be current before the click, since the click is given no code and
                // works from the grid's selection.
                w.grdListing->setRow(r);
                w.cmdOptions_Click(1);
                return;
            }
        }
        ADD_FAILURE() << "not listed: " << code.toStdString();
    }
    QStringList stored(const char *table, const char *key)
    {
        // Selecting every column means a column the window never shows is compared too.
        return storedRows(
            conn(),
            u"SELECT * FROM %1 WHERE %2 = '5'"_s.arg(QLatin1String(table), QLatin1String(key)), {});
    }
    // Saves the open record and expects no box but the ones the save is meant to show.
    static void save(CodeTableWindow &w)
    {
        // Must exist before the click to catch boxes raised during the save.
        RecordedMessages messages;
        w.cmdSave_Click();
        for (const MessageRequest &m : messages.shown())
            ADD_FAILURE() << m.title.toStdString() << ": " << m.text.toStdString();
    }
};

TEST_P(LocationReopenSave, LocationSavedUnchangedKeepsEveryColumn)
{
    // The values are chosen to be easy to damage: 0.0001 would become 0 if rounded to two
    // decimals, the quotes and Ñ test text handling, and the NULL in POForm must not turn into an
    // empty string.
    conn().execute(
        u"INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
        "isDispensingArea, AllowOrder, ZevororozType, inventorytype, RRPrefix, POPrefix, "
        "WDPrefix, PRPrefix, isWqxztjPrice, WDCounter, MarkUp, ExcludePriceUpdate, "
        "LocationTypeID, BusinessTypeID, DivisionID, UseListCost, isVATABLE, inRequestLocation, "
        "isPharmaPrice, CeilingDays, FloorDays, LTDay, isBranch, isPharmaceutical, RespCode, "
        "RespAcronym, SectionHeadID, SectionID, isConsolidatePPMP, AllowReceive, ClinicCode, "
        "OldLocationID, AuditID, PriceSource, POCounter, RevenueID, CostCenter, POForm, "
        "IncomeCode, GroupID, SapSectionID, SapLocationID, RRCounter) VALUES ('5', "
        "'WARD O''BRIEN — Ñ', 'A', 0, 1, 1, 'C', 'MS', 'RX', 'PX', 'WD', 'PR', 1, 17, "
        "12.345678, 1, '2', '1', '3', 1, 1, 1, 1, 1234.5678, 0.0001, 7.125, 1, 1, 'R''1', 'ACR', "
        "'E1', 'S1', 1, 1, 'CL', 'OLD''5', 'AU', 2, 9, 'REV', 'CC', NULL, 'INC', 'G1', 'SS', "
        "'SL', 41)"_s);
    // Read back from the database rather than taken from the literals, so both sides of the
    // comparison have passed through the same column types. The size check also protects the
    // changed[0] access below.
    const QStringList before = stored("tbInvLocation", "LocationID");
    ASSERT_EQ(before.size(), 1);

    auto &w = open<frmBuildLocation>("frmBuildLocation");
    edit(w, u"5"_s);
    save(w);
    expectSameRows(before, stored("tbInvLocation", "LocationID"));

    edit(w, u"5"_s);
    w.txtPrefixWD->setText(u"WX"_s);
    save(w);
    QStringList changed = before;
    // Builds the expected row by altering one column in the old text. If the pattern were not
    // found, the expectation would still say WD and the comparison with the stored WX would fail.
    changed[0].replace(u"WDPREFIX=WD"_s, u"WDPREFIX=WX"_s);
    // Opening the record again makes the box show what was loaded, not what was typed.
    edit(w, u"5"_s);
    EXPECT_EQ(w.txtPrefixWD->text(), u"WX"_s);
    expectSameRows(changed, stored("tbInvLocation", "LocationID"));
    w.close();
}

TEST_P(LocationReopenSave, SupplierSavedUnchangedKeepsEveryColumn)
{
    // SSL, POMonthsToDeliver and DTDay cover a value above a thousand, a very small one and a
    // large one with three decimals, where digit grouping or rounding could alter the figure.
    conn().execute(
        u"INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status, SupplierType, Address1, "
        "Address2, Address3, TermsID, TelNum, FreeGoods, isVAT, ContactPerson, SSL, "
        "POMonthsToDeliver, DTDay, DOHSupplierCode, TIN, PDEANum, Remarks, "
        "CanDeliverConsignment) VALUES ('5', 'O''BRIEN PHARMA — Ñ', 'A', 'O', '1 Müller St', "
        "'Apt 2', 'Town''s End', 3, '555-0101', 1, 1, 'D''ARCY', 1234.5678, 0.0001, 99999.125, "
        "'DOH7', "
        "'123-456', 'PD1', 'call first — O''Brien', 1)"_s);
    const QStringList before = stored("tbInvSupplier", "SupplierID");
    ASSERT_EQ(before.size(), 1);

    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    edit(w, u"5"_s);
    save(w);
    expectSameRows(before, stored("tbInvSupplier", "SupplierID"));

    edit(w, u"5"_s);
    w.txtTelNum->setText(u"555-0202"_s);
    save(w);
    QStringList changed = before;
    changed[0].replace(u"TELNUM=555-0101"_s, u"TELNUM=555-0202"_s);
    edit(w, u"5"_s);
    EXPECT_EQ(w.txtTelNum->text(), u"555-0202"_s);
    expectSameRows(changed, stored("tbInvSupplier", "SupplierID"));
    w.close();
}

// The supplier's figures show in the workstation's form, and what a user types there as the
// workstation writes numbers is the figure stored; letters typed among the digits are ignored
// rather than turning the figure into 0.
TEST_P(LocationReopenSave, SupplierFiguresShowAndSaveInTheWorkstationsForm)
{
    conn().execute(u"INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status, SupplierType, "
                   "POMonthsToDeliver, SSL, DTDay) VALUES ('5', 'ACME', 'A', 'R', 0.75, 1.5, "
                   "2.25)"_s);
    // Expected texts are built from the current locale's separator: 0.75 reads 0,75 where the
    // decimal point is a comma.
    const QString point = QLocale().decimalPoint();
    auto &w = open<frmBuildSupplier>("frmBuildSupplier");
    edit(w, u"5"_s);
    EXPECT_EQ(w.txtDelivery->text(), u"0"_s + point + u"75"_s);
    EXPECT_EQ(w.txtSSL->text(), u"1"_s + point + u"5"_s);
    EXPECT_EQ(w.txtDTdays->text(), u"2"_s + point + u"25"_s);

    w.txtDelivery->clear();
    // Real key presses pass through the box's own input handling, which setText would bypass.
    // Typing abc1.5 leaves 1.5, because the letters are dropped one by one.
    QTest::keyClicks(w.txtDelivery, u"abc1"_s + point + u"5"_s);
    EXPECT_EQ(w.txtDelivery->text(), u"1"_s + point + u"5"_s);
    w.txtSSL->clear();
    QTest::keyClicks(w.txtSSL, u"12"_s + point + u"5"_s);
    save(w);
    const Recordset rs = conn().query(
        u"SELECT POMonthsToDeliver, SSL, DTDay FROM tbInvSupplier WHERE SupplierID = '5'"_s);
    ASSERT_FALSE(rs.isEOF());
    EXPECT_DOUBLE_EQ(rs.number(u"POMonthsToDeliver"_s), 1.5);
    EXPECT_DOUBLE_EQ(rs.number(u"SSL"_s), 12.5);
    // DTDay was shown but never edited, so 2.25 must survive being formatted and parsed again.
    EXPECT_DOUBLE_EQ(rs.number(u"DTDay"_s), 2.25);
    w.close();
}

// Runs every TEST_P above once for each entry of kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, LocationReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
