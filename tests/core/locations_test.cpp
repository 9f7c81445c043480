/*
 * Checks how locations are listed, chosen and validated against a small set of rows in the
 * database. The fixture rebuilds the location and user-link tables before each test, and the tests
 * vary the client name, the default location, the user's rights and the hospital's switches, which
 * the functions read from shared session state. Loading fills a combo with names and codes, typing
 * completes a name, and validation turns the name shown into its code, kept in the combo's Tag.
 * The last tests look up the requesting location of a document and the mark for the consolidated
 * plan.
 */
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/locationprocedures.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"

#include <QLineEdit>
#include <QTest>

namespace
{

// Eight locations covering the flag combinations. isWarehouse and isDispensingArea are the raw
// column values; the lists filter on them being 0.
class LocationsTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first; the lines after it change the session's user and replace
        // rows in the tables.
        LoggedInTest::SetUp();
        session().CurrentUser->EmployeeCode = QStringLiteral("ADMIN");
        hospital().ClientName = QStringLiteral("DEMO");
        // An empty default means a list chooses nothing by itself, which the tests expecting an
        // empty BoundText rely on.
        workstation().DefaultLocation.clear();
        conn().execute(QStringLiteral("DELETE FROM tbInvLocation"));
        conn().execute(QStringLiteral("DELETE FROM tbInvUserLocation"));
        // L5 has no status and still counts as active, while L6 is inactive. L8 has NULL in both
        // flags, and NULL is not 0, so a filter on 0 leaves it out. L7 has an apostrophe in its
        // name to test matching with and without it.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
                           "isDispensingArea, AllowOrder, inventorytype, isConsolidatePPMP) VALUES "
                           "('L1', 'ALPHA', 'A', 0, 1, 1, 'C', 0), "
                           "('L2', 'BRAVO', 'A', 1, 0, 0, NULL, 0), "
                           "('L3', 'CHARLIE', 'A', 0, 0, 0, 'PC', 1), "
                           "('L4', 'DELTA', 'A', 1, 1, 0, '', 0), "
                           "('L5', 'ECHO', NULL, 0, 1, 1, NULL, 0), "
                           "('L6', 'FOXTROT', 'I', 0, 0, 1, NULL, 0), "
                           "('L7', 'O''HARA WARD', 'A', 1, 0, 0, 'P', 0), "
                           "('L8', 'GOLF', 'A', NULL, NULL, 0, NULL, 0)"));
        // ADMIN is linked to the inactive L6 as well, so the user's own list must drop it and show
        // two names, not three.
        conn().execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES "
                                      "('ADMIN', 'L1'), ('ADMIN', 'L5'), ('ADMIN', 'L6'), "
                                      "('CLERK', 'L2')"));
    }

    // Puts the hospital's government mark and switch 237 in place of the old rows, so that a case
    // does not inherit them from the case before.
    void setGovernment(bool government, bool switch237)
    {
        conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
        conn().execute(
            QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) "
                           "VALUES (:g)"),
            {{QStringLiteral("g"), government ? QStringLiteral("Y") : QStringLiteral("N")}});
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '237'"));
        conn().execute(
            QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('237', :v)"),
            {{QStringLiteral("v"), switch237 ? 1 : 0}});
        // The switches are held in memory, so they must be loaded again after the table changes;
        // without this the next call would still see the old value of 237.
        hospital().InvSwitches.load(conn());
    }
};

} // namespace

TEST_F(LocationsTest, EachListShowsItsLocationsByName)
{
    struct Case {
        const char *name;
        const char *client;
        bool excludeDispensing, excludeWarehouses, orderingOnly, usersOwn, offerAll;
        QStringList expected;
    };
    const QString all = QStringLiteral("(ALL LOCATIONS)");
    // Both exclusions together keep a location when at least one flag is 0: DELTA, with 1 and 1,
    // and GOLF, with NULLs, drop out. The user's own list goes before these filters and before the
    // offered all row. Client QZKWJ gets linked locations with status A, so ECHO, whose status is
    // NULL, is missing there though the user's own list has it. The all row appears just with both
    // exclusions, even where offerAll is true.
    const QList<Case> cases{
        {"the user's own, never inactive ones",
         "DEMO",
         true,
         true,
         false,
         true,
         true,
         {"ALPHA", "ECHO"}},
        {"not both warehouse and dispensing area, all first",
         "DEMO",
         true,
         true,
         false,
         false,
         true,
         {all, "ALPHA", "BRAVO", "CHARLIE", "ECHO", "O'HARA WARD"}},
        {"both exclusions without the all row",
         "DEMO",
         true,
         true,
         false,
         false,
         false,
         {"ALPHA", "BRAVO", "CHARLIE", "ECHO", "O'HARA WARD"}},
        {"QZKWJ: the user's active linked ones, no all row",
         "QZKWJ",
         true,
         true,
         false,
         false,
         true,
         {"ALPHA"}},
        {"isWarehouse 0", "DEMO", false, true, false, false, true, {"ALPHA", "CHARLIE", "ECHO"}},
        {"isDispensingArea 0",
         "DEMO",
         true,
         false,
         false,
         false,
         true,
         {"BRAVO", "CHARLIE", "O'HARA WARD"}},
        {"ordering locations", "DEMO", false, false, true, false, true, {"ALPHA", "ECHO"}},
        {"every location not inactive",
         "DEMO",
         false,
         false,
         false,
         false,
         true,
         {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "GOLF", "O'HARA WARD"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hospital().ClientName = QLatin1String(c.client);
        // A new combo for each case, because an empty result would leave the previous case's names
        // in place.
        DataCombo combo;
        LoadUserLocations(conn(), combo, c.excludeDispensing, false, c.excludeWarehouses,
                          c.orderingOnly, c.usersOwn, QString(), c.offerAll);
        EXPECT_EQ(shown(combo), c.expected);
        // A filled list sets the Tag to "0" although no location is chosen yet.
        EXPECT_EQ(combo.Tag, QStringLiteral("0"));
        EXPECT_EQ(combo.BoundText(), QString());
    }

    DataCombo combo;
    LoadUserLocations(conn(), combo, true, false, true, false, false, QString(), true);
    // The all row comes first and carries "*" as its code. Index 5 is then the fifth location by
    // name, O'HARA WARD.
    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.BoundText(), QStringLiteral("*"));
    combo.setCurrentIndex(5);
    EXPECT_EQ(combo.BoundText(), QStringLiteral("L7"));
}

TEST_F(LocationsTest, AnEmptyResultKeepsThePreviousListWithAnEmptyTag)
{
    DataCombo combo;
    LoadUserLocations(conn(), combo, false, false, false, false, false);
    // Seven of the eight locations: FOXTROT is inactive.
    ASSERT_EQ(combo.count(), 7);
    // This user has no linked locations, so the next load finds no rows. The seven old names stay
    // in the list, and the emptied Tag is what tells a caller that nothing was loaded.
    session().CurrentUser->EmployeeCode = QStringLiteral("NOBODY");
    LoadUserLocations(conn(), combo, false, false, false, false, true);
    EXPECT_EQ(combo.count(), 7);
    EXPECT_EQ(combo.Tag, QString());
}

TEST_F(LocationsTest, TheDefaultIsChosenAndAPresetWinsOnlyForAGovernmentHospital)
{
    struct Case {
        const char *name;
        bool government, switch237;
        const char *defaultLocation, *preset, *expected;
    };
    // The default L4 is both warehouse and dispensing area, so the list does not hold it and
    // nothing is chosen. The preset L3 replaces the default L2 when the hospital is a government
    // one and switch 237 is off; in the other cases the default stays.
    const QList<Case> cases{
        {"default chosen", false, false, "L2", "", "L2"},
        {"default not in the list", false, false, "L4", "", ""},
        {"preset ignored by a private hospital", false, false, "L2", "L3", "L2"},
        {"preset wins for a government hospital", true, false, "L2", "L3", "L3"},
        {"switch 237 keeps the default", true, true, "L2", "L3", "L2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setGovernment(c.government, c.switch237);
        workstation().DefaultLocation = QLatin1String(c.defaultLocation);
        DataCombo combo;
        LoadUserLocations(conn(), combo, true, true, true, false, false, QLatin1String(c.preset),
                          false);
        EXPECT_EQ(combo.BoundText(), QLatin1String(c.expected));
    }
}

TEST_F(LocationsTest, ValidationTurnsTheNameIntoItsCodeAndChecksTheInventoryTypeRight)
{
    struct Case {
        const char *name;
        const char *location;
        const char *rights;
        bool checkRights, allLocations;
        const char *codeIn;
        bool accepted;
        const char *codeOut;
        bool flagOut; // the flag starts true, so false shows it was written
        bool refusedBox;
    };
    // With all locations allowed the name is not looked up: "NOWHERE" passes, "*" becomes empty
    // and any other code stays. Otherwise an unknown or inactive name clears both code and flag.
    // For a location that is found, the flag tells whether at least one of its two flags is 0:
    // true for CHARLIE with 0 and 0, false for DELTA with 1 and 1. Right "A" opens every type;
    // another right must occur in the location's types, case included, so "C" fits "PC" and "c"
    // does not. A location without types accepts "C" too.
    const QList<Case> cases{
        {"all locations: * becomes empty", "", "", true, true, "*", true, "", true, false},
        {"all locations: other codes stay", "NOWHERE", "", true, true, "L3", true, "L3", true,
         false},
        {"unknown name", "NOWHERE", "A", true, false, "L1", false, "", false, false},
        {"inactive location", "FOXTROT", "A", true, false, "L1", false, "", false, false},
        {"a NULL status is active", "ECHO", "A", true, false, "", true, "L5", true, false},
        {"case of the name does not matter", "alpha", "A", true, false, "", true, "L1", true,
         false},
        {"apostrophe in the name", "O'HARA WARD", "A", true, false, "", true, "L7", true, false},
        {"apostrophe typed without it", "ohara ward", "A", true, false, "", true, "L7", true,
         false},
        {"apostrophe typed where the name has none", "AL'PHA", "A", true, false, "", true, "L1",
         true, false},
        {"both flags 0", "CHARLIE", "A", true, false, "", true, "L3", true, false},
        {"neither flag 0", "DELTA", "A", true, false, "", true, "L4", false, false},
        {"NULL flags are not 0", "GOLF", "A", true, false, "", true, "L8", false, false},
        {"no right at all is refused", "ALPHA", "", true, false, "", false, "", true, true},
        {"no right, rights not checked", "ALPHA", "", false, false, "", true, "L1", true, false},
        {"right held by the location", "ALPHA", "C", true, false, "", true, "L1", true, false},
        {"right inside the location's types", "CHARLIE", "C", true, false, "", true, "L3", true,
         false},
        {"location of any type (NULL)", "BRAVO", "C", true, false, "", true, "L2", true, false},
        {"location of any type (empty)", "DELTA", "C", true, false, "", true, "L4", false, false},
        {"right in another case", "CHARLIE", "c", true, false, "", false, "", true, true},
        {"right the location lacks", "ALPHA", "X", true, false, "", false, "", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages boxes;
        // Just the refusal for a missing right is announced in a box. For an unknown or inactive
        // name no box is scripted.
        if (c.refusedBox)
            boxes.expect(MsgIcon::None, QStringLiteral("Unauthorized Access..."),
                         QStringLiteral("Zevororoz"));
        session().ZevororozTypeRights = QLatin1String(c.rights);
        // The code goes in and comes out through the same variable, so it starts with the case's
        // own value; "L1" shows that a failed lookup clears it.
        QString code = QLatin1String(c.codeIn);
        bool flag = true;
        EXPECT_EQ(ValidateLocation(conn(), QString::fromUtf8(c.location), code, flag, c.checkRights,
                                   c.allLocations),
                  c.accepted);
        EXPECT_EQ(code, QLatin1String(c.codeOut));
        EXPECT_EQ(flag, c.flagOut);
    }
}

// Typing into a list completes the first name that begins with the text typed, whether or
// not either holds an apostrophe, and the list's check finds the location completed.
TEST_F(LocationsTest, TypingIntoAListCompletesANameApostrophesAside)
{
    session().ZevororozTypeRights = QStringLiteral("A");
    // The selected text is the part added by completion. After "AL'P" three letters of ALPHA are
    // matched, so "HA" is selected, the typed apostrophe not counting. "OX" begins no name: it
    // stays as typed and validation leaves an empty Tag.
    const struct {
        const char *typed;
        const char *shown;
        const char *selected;
        const char *tag;
    } cases[] = {
        {"OHARA", "O'HARA WARD", " WARD", "L7"},
        {"o'hara w", "O'HARA WARD", "ARD", "L7"},
        {"AL'P", "ALPHA", "HA", "L1"},
        {"OX", "OX", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        DataCombo combo;
        combo.setEditable(true);
        LoadUserLocations(conn(), combo, false, false, false, false, false);
        // The keys arrive one at a time, so completion runs after each and the next key replaces
        // the tail it had selected.
        QTest::keyClicks(combo.lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(combo.currentText(), QLatin1String(c.shown));
        EXPECT_EQ(combo.lineEdit()->selectedText(), QLatin1String(c.selected));
        ValidateLocationCombo(conn(), combo);
        EXPECT_EQ(combo.Tag, QLatin1String(c.tag));
    }
}

// A list's check reads the name it shows and leaves the code found, or nothing, in its Tag.
TEST_F(LocationsTest, ValidationOfAListKeepsTheCodeInItsTag)
{
    struct Case {
        const char *name;
        const char *shown;
        const char *rights;
        bool checkRights;
        bool accepted;
        const char *tag;
        bool refusedBox;
    };
    // With right "X", ALPHA is refused while rights are checked and accepted when they are not, so
    // the last argument alone decides between the two.
    const QList<Case> cases{
        {"known", "alpha", "A", true, true, "L1", false},
        {"unknown", "NOWHERE", "A", true, false, "", false},
        {"refused", "ALPHA", "X", true, false, "", true},
        {"rights not checked", "ALPHA", "X", false, true, "L1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages boxes;
        if (c.refusedBox)
            boxes.expect(MsgIcon::None, QStringLiteral("Unauthorized Access..."),
                         QStringLiteral("Zevororoz"));
        session().ZevororozTypeRights = QLatin1String(c.rights);
        DataCombo combo;
        combo.setEditable(true);
        combo.setEditText(QLatin1String(c.shown));
        // A stale code to begin with: a check that fails must clear it, or the list would go on
        // pointing to L9.
        combo.Tag = QStringLiteral("L9");
        EXPECT_EQ(ValidateLocationCombo(conn(), combo, c.checkRights), c.accepted);
        EXPECT_EQ(combo.Tag, QLatin1String(c.tag));
    }
}

TEST_F(LocationsTest, ValidationRaisesADatabaseErrorWithItsOwnLine)
{
    // Without its table the lookup fails in the database. The error must arrive as an AppError
    // with the reraise number, its text naming the procedure and the line where it happened.
    conn().execute(QStringLiteral("DROP TABLE tbInvLocation"));
    QString code;
    bool flag = false;
    try {
        ValidateLocation(conn(), QStringLiteral("ALPHA"), code, flag, true, false);
        FAIL() << "a missing table must raise an error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), AppError::ReraiseNumber);
        EXPECT_TRUE(e.text().contains(
            QStringLiteral("in prjStockroom.modZevororoz.ValidateLocation at line 102")));
    }
}

TEST_F(LocationsTest, RequestingLocationOfARequisitionOrARequestOrder)
{
    // PR-2 asks for a location that does not exist, which is a different case from a requisition
    // that does not exist.
    conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, "
                                  "LocationID, ReqLocID) VALUES (1, 'PR-1', 'L1', 'L2'), "
                                  "(2, 'PR-2', 'L1', 'GONE')"));
    // Two items of one request order repeat the same target location, and the order must still
    // give a single answer.
    conn().execute(QStringLiteral("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, "
                                  "LocationID, TargetLocationID) VALUES ('RO-1', 'I1', 'L1', "
                                  "'L7'), ('RO-1', 'I2', 'L1', 'L7')"));
    struct Case {
        const char *doc;
        bool requisition;
        const char *name, *code;
    };
    // The flag chooses the table searched, so PR-1 is not found among the request orders. A
    // missing document leaves the code as "kept". PR-2 is found but its location is not, so both
    // name and code come back empty.
    const QList<Case> cases{
        {"PR-1", true, "BRAVO", "L2"}, {"RO-1", false, "O'HARA WARD", "L7"},
        {"PR-1", false, "", "kept"},   {"NONE", true, "", "kept"},
        {"PR-2", true, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        QString code = QStringLiteral("kept");
        EXPECT_EQ(GetRequestingLocation(conn(), QLatin1String(c.doc), code, c.requisition),
                  QString::fromUtf8(c.name));
        EXPECT_EQ(code, QLatin1String(c.code));
    }
}

TEST_F(LocationsTest, OnlyAMarkedLocationTakesPartInTheConsolidatedPlan)
{
    // L3 is the one row with the mark set. An unknown code counts as unmarked and raises nothing.
    EXPECT_TRUE(IsConsolidatePPMPLocation(conn(), QStringLiteral("L3")));
    EXPECT_FALSE(IsConsolidatePPMPLocation(conn(), QStringLiteral("L1")));
    EXPECT_FALSE(IsConsolidatePPMPLocation(conn(), QStringLiteral("NONE")));
}
