/*
 * Tests the checks that guard the receiving line boxes and the update of the line list, without
 * opening a window. The functions under test take typed text, item values and settings as plain
 * data and return the text to show, the message and the next step. Most tests are tables: a loop
 * feeds each case to one function and streams the case's name into the assertions, so a failure
 * tells which row broke. Where a check may ask the user, a callback records the question and
 * returns the case's scripted answer. Only the test of entries before saving needs a database,
 * which it fills itself.
 */
#include "platform/db/connection.h"
#include "receiving/linechecks.h"
#include "receiving/lines.h"
#include "support/testdatabase.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// What a box should do after a check. The cases fill this by position, so the field order must
// stay as it is. focusStays and recompute are independent: a changed list cost answered No keeps
// the focus and still recomputes.
struct Expected {
    bool focusStays;
    const char *text;
    const char *message;
    bool recompute;
};

// Compares with EXPECT rather than ASSERT, so that one wrong case shows all its differing fields
// and the rest of the table still runs. Results of checkQuantity pass through here too; their back
// order and update-list flag are compared by the caller.
void expectCheck(const FieldCheck &got, const Expected &want, const char *what)
{
    EXPECT_EQ(got.focusStays, want.focusStays) << what;
    EXPECT_EQ(got.text, s(want.text)) << what;
    EXPECT_EQ(got.message, s(want.message)) << what;
    EXPECT_EQ(got.recompute, want.recompute) << what;
}

// Both questions are compared letter by letter with what the check asks, so a change of wording in
// the program has to be made here as well.
const char *const kListCostQuestion = "Reminder! The List Cost has been changed from the previous "
                                      "delivery. Are you certain that it is correct?";
const char *const kPackingQuestion = "Warning! The packing has been changed from the previous "
                                     "delivery. Are you certain that it is correct?";

// The question comes only when the number differs from the item's value, not when its spelling
// does: 1234.5 against "1,234.50" asks nothing, 125.5 against 120 asks. Packing is compared after
// it is corrected: 0.4 becomes 1, equals the item's 1 and passes silently, while 0 and -3 also
// become 1 but differ from 10 and ask. With a blank code neither check touches the text.
TEST(LineFieldChecksTest, ListCostAndPacking)
{
    const struct {
        const char *what;
        bool packing;
        const char *text;
        const char *code;
        const char *itemValue;
        // The scripted reply. It has no effect in cases where no question is expected; there the
        // empty list of asked questions is what is tested.
        bool answer;
        // Empty: no question asked.
        const char *question;
        Expected want;
    } cases[] = {
        {"cost 0", false, "0", "A", "120", true, "", {true, "0", "List Cost is required.", false}},
        {"cost empty",
         false,
         "",
         "A",
         "120",
         true,
         "",
         {true, "", "List Cost is required.", false}},
        {"cost abc",
         false,
         "abc",
         "A",
         "120",
         true,
         "",
         {true, "abc", "List Cost is required.", false}},
        {"cost without a code", false, "0", " ", "120", true, "", {false, "0", "", false}},
        {"cost -5", false, "-5", "A", "-5", true, "", {false, "0.00", "", true}},
        {"cost changed, Yes",
         false,
         "125.5",
         "A",
         "120",
         true,
         kListCostQuestion,
         {false, "125.50", "", true}},
        {"cost changed, No",
         false,
         "125.5",
         "A",
         "120",
         false,
         kListCostQuestion,
         {true, "125.50", "", true}},
        {"cost unchanged",
         false,
         "1234.5",
         "A",
         "1,234.50",
         false,
         "",
         {false, "1,234.50", "", true}},
        {"packing 1.5",
         true,
         "1.5",
         "A",
         "1",
         true,
         "",
         {true, "1.5", "Invalid Packing. Only whole number is allowed.", false}},
        {"packing empty", true, "", "A", "1", true, "", {true, "", "Invalid Packing.", false}},
        {"packing abc", true, "abc", "A", "1", true, "", {true, "abc", "Invalid Packing.", false}},
        {"packing 0.4", true, "0.4", "A", "1", true, "", {false, "1", "", true}},
        {"packing -3, strip 10, No",
         true,
         "-3",
         "A",
         "10",
         false,
         kPackingQuestion,
         {true, "1", "", false}},
        {"packing 0, strip 10, Yes",
         true,
         "0",
         "A",
         "10",
         true,
         kPackingQuestion,
         {false, "1", "", true}},
        {"packing 12 as before", true, "12", "A", "12", false, "", {false, "12", "", true}},
        {"packing without a code", true, "1.5", "", "12", false, "", {false, "1.5", "", false}},
    };
    for (const auto &c : cases) {
        QStringList asked;
        // Captures the list and the case by reference, so it is valid only within this turn of the
        // loop.
        const AskYesNo ask = [&](const QString &question) {
            asked << question;
            return c.answer;
        };
        const FieldCheck got = c.packing
                                   ? checkPacking(s(c.text), s(c.code), s(c.itemValue), ask)
                                   : checkListCost(s(c.text), s(c.code), s(c.itemValue), ask, {});
        expectCheck(got, c.want, c.what);
        // An empty expected question means that nothing may be asked. Otherwise the list must hold
        // exactly that one question, so asking it twice fails as well.
        EXPECT_EQ(asked, *c.question ? QStringList{s(c.question)} : QStringList{}) << c.what;
    }
}

// Negative input is handled differently from box to box. A discount of -3 becomes 0 but -0.4 stays
// -0.40, whereas a fixed discount or a deal of -0.4 becomes 0, and a VAT of -1 becomes 12. Empty
// input is left alone without recomputing, except for VAT, which refuses it. The discount of 40000
// lies above 32767, the largest signed 16-bit number, and has to come through unharmed.
TEST(LineFieldChecksTest, DiscountVatAndDeals)
{
    // This client's discounts keep four decimals, 7.5000 instead of 7.50; the cases with {} run on
    // default settings.
    LineCostingSettings ztqrx;
    ztqrx.ClientName = s("ZTQRX");
    // Selects the function a case runs. The two deal boxes share one function and differ only in
    // the flag passed to it.
    enum Box { Discount, AddDiscount, Vat, Deal1, Deal2 };
    const struct {
        const char *what;
        Box box;
        const char *text;
        LineCostingSettings settings;
        Expected want;
    } cases[] = {
        {"discount, ZTQRX", Discount, "7.5", ztqrx, {false, "7.5000", "", true}},
        {"discount", Discount, "7.5", {}, {false, "7.50", "", true}},
        {"discount -3", Discount, "-3", {}, {false, "0", "", true}},
        {"discount -0.4 rounds to 0", Discount, "-0.4", {}, {false, "-0.40", "", true}},
        {"discount abc", Discount, "abc", {}, {true, "abc", "Invalid Discount.", false}},
        {"discount empty", Discount, " ", {}, {false, " ", "", false}},
        {"discount beyond 16 bits", Discount, "40000", {}, {false, "40,000.00", "", true}},
        {"fixed discount", AddDiscount, "5", {}, {false, "5.00", "", true}},
        {"fixed discount -0.4", AddDiscount, "-0.4", {}, {false, "0", "", true}},
        {"fixed discount abc", AddDiscount, "x", {}, {true, "x", "Invalid entry.", false}},
        {"fixed discount empty", AddDiscount, "", {}, {false, "", "", false}},
        {"VAT", Vat, "12", {}, {false, "12.00", "", true}},
        {"VAT -1", Vat, "-1", {}, {false, "12", "", true}},
        {"VAT emptied", Vat, "", {}, {true, "", "Invalid VAT. ", false}},
        {"deal 1.6", Deal1, "1.6", {}, {false, "2", "", true}},
        {"deal -0.4", Deal1, "-0.4", {}, {false, "0", "", true}},
        {"second deal -0.4", Deal2, "-0.4", {}, {false, "0", "", true}},
        {"second deal -1", Deal2, "-1", {}, {false, "0", "", true}},
        {"deal abc", Deal2, "abc", {}, {true, "abc", "Invalid entry.", false}},
        {"deal empty", Deal1, "", {}, {false, "", "", false}},
    };
    for (const auto &c : cases) {
        const QString text = s(c.text);
        switch (c.box) {
        case Discount:
            expectCheck(checkDiscount(text, c.settings), c.want, c.what);
            break;
        case AddDiscount:
            expectCheck(checkAddDiscount(text, c.settings), c.want, c.what);
            break;
        case Vat:
            expectCheck(checkVAT(text, c.settings), c.want, c.what);
            break;
        case Deal1:
        case Deal2:
            expectCheck(checkDeal(text, c.box == Deal2), c.want, c.what);
            break;
        }
    }
}

// The limit is strict: an item expiring on the login date itself is refused, one expiring the day
// after passes. A null date gives no message, so a missing expiry has to be caught elsewhere, as
// DetailsOK does for items with lot numbers.
TEST(LineFieldChecksTest, ExpiryOnOrBeforeTheLoginDate)
{
    const QDate today(2026, 5, 10);
    const QString message = s("Expiration date should be greater than current date.");
    EXPECT_EQ(expiryDateMessage(QDate(2026, 5, 10), today), message);
    EXPECT_EQ(expiryDateMessage(QDate(2026, 5, 9), today), message);
    EXPECT_EQ(expiryDateMessage(QDate(2026, 5, 11), today), QString());
    EXPECT_EQ(expiryDateMessage(QDate(), today), QString());
}

TEST(LineFieldChecksTest, EntriesBeforeSaving)
{
    TestDatabase db(TestDatabase::SchemaOnly);
    // The items cover the three states of WithLOTNumber: set, cleared and NULL, where NULL must
    // behave like cleared. The code O'L contains a quote, which would break a statement that
    // pasted the code between quotes.
    db.conn().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, WithLOTNumber) VALUES "
                        "('L', 'LOTTED', 1), ('N', 'PLAIN', 0), ('E', 'UNSET', NULL), "
                        "('O''L', 'QUOTED', 1)"));
    db.conn().execute(s("INSERT INTO tbInvClassification (ItemClassificationID, "
                        "ClassificationType) VALUES ('C1', 'D'), ('C2', 'S')"));
    // The CASE has no ELSE, so N and E end up without a classification. Together with the unknown
    // code Z this covers the ways of not being a drug: another type, no classification and no
    // item.
    db.conn().execute(s("UPDATE tbInvMaster SET ItemClassificationID = CASE ItemID WHEN 'O''L' "
                        "THEN 'C1' WHEN 'L' THEN 'C2' END"));
    EXPECT_TRUE(checkIfDrug(db.conn(), s("O'L")));
    EXPECT_FALSE(checkIfDrug(db.conn(), s("L")));
    EXPECT_FALSE(checkIfDrug(db.conn(), s("N")));
    EXPECT_FALSE(checkIfDrug(db.conn(), s("Z")));

    // A single blank row is no entry; adding a second row with just a space as its code makes it
    // one. A line marked X still counts here, although DetailsOK skips such lines.
    EXPECT_FALSE(TheresEntry({}));
    EXPECT_FALSE(TheresEntry({{s(""), {}, s(""), s("")}}));
    EXPECT_TRUE(TheresEntry({{s(""), {}, s(""), s("")}, {s(" "), {}, s(""), s("")}}));
    EXPECT_TRUE(TheresEntry({{s("L"), {}, s(""), s("X")}}));

    const EntryCheckRow complete{s("L"), QDate(2027, 12, 31), s("LOT1"), s("Y")};
    const struct {
        const char *what;
        QList<EntryCheckRow> rows;
        // Counted from 1 as in the message, with 0 for a list that passes. Complete rows before
        // the faulty one are counted, so two of them put the fault at 3. A row lacking both expiry
        // and lot is reported for the expiry.
        int row;
        const char *message;
    } cases[] = {
        {"all complete", {complete, {s("N"), {}, s(""), s("")}}, 0, ""},
        {"plain and unset items pass",
         {{s("N"), {}, s(""), s("")}, {s("E"), {}, s(""), s("")}},
         0,
         ""},
        {"unknown item passes", {{s("Z"), {}, s(""), s("")}}, 0, ""},
        {"neither expiry nor lot, third row",
         {complete, complete, {s("L"), {}, s(""), s("Y")}},
         3,
         "No expiration date for item # 3."},
        {"no expiry", {{s("L"), {}, s("LOT1"), s("Y")}}, 1, "No expiration date for item # 1."},
        {"no lot",
         {complete, {s("O'L"), QDate(2028, 1, 1), s(""), s("Y")}},
         2,
         "No LOT # for item # 2."},
        {"removed line skipped", {{s("L"), {}, s(""), s("X")}, complete}, 0, ""},
    };
    for (const auto &c : cases) {
        const DetailsCheck got = DetailsOK(db.conn(), c.rows);
        EXPECT_EQ(got.row, c.row) << c.what;
        EXPECT_EQ(got.message, s(c.message)) << c.what;
    }
}

TEST(LineFieldChecksTest, QuantityAgainstTheOrder)
{
    // The result is not held at 0: receiving 14 of 10 leaves -4 pending.
    EXPECT_DOUBLE_EQ(pendingQuantity(10, 4), 6);
    EXPECT_DOUBLE_EQ(pendingQuantity(10, 14), -4);

    // The common starting point: 10 ordered, 4 received, 6 pending, 3 on hand, all as text just as
    // the boxes hold it. Each variant below changes only what its case is about.
    const auto order = [](const char *quantity) {
        QuantityCheckInput in;
        in.quantity = s(quantity);
        in.code = s("A");
        in.ordered = s("10");
        in.received = s("4");
        in.pending = s("6");
        in.onHand = s("3");
        return in;
    };
    QuantityCheckInput noOrder = order("5");
    noOrder.ordered = s("0");
    noOrder.pending = s("0");
    noOrder.manual = true;
    // Without an order to count against, and likewise for type 3, the pending figure is no limit:
    // 7 against 6 is accepted and the back order becomes -1.
    QuantityCheckInput withoutOrder = order("7");
    withoutOrder.withoutOrder = true;
    QuantityCheckInput switch227 = order("6");
    switch227.switch227 = true;
    QuantityCheckInput type3 = order("7");
    type3.puType3 = true;
    // Corrections are limited by two figures, here 3 on hand and 5 received. A quantity of 4
    // breaks only the first, 6 breaks both and gets the message about the received quantity, and 2
    // fits within both.
    QuantityCheckInput correctionOnHand = order("4");
    correctionOnHand.correction = true;
    correctionOnHand.received = s("5");
    QuantityCheckInput correctionReceived = correctionOnHand;
    correctionReceived.quantity = s("6");
    QuantityCheckInput correctionOk = correctionOnHand;
    correctionOk.quantity = s("2");
    // Boxes of 12 stocked as pieces: 3 boxes take 36 of the 30 on hand.
    QuantityCheckInput correctionBoxes = correctionOk;
    correctionBoxes.quantity = s("3");
    correctionBoxes.onHand = s("30");
    correctionBoxes.stockPerUnit = 12;
    // The back order is worked out even though the fraction is refused: 6 - 2.5 gives 3.5.
    QuantityCheckInput wholeFraction = order("2.5");
    wholeFraction.wholeQtyOnly = true;
    QuantityCheckInput whole = order("3");
    whole.wholeQtyOnly = true;
    QuantityCheckInput noCode = order("abc");
    noCode.code = s(" ");

    // No value means that the back order box is left as it is, which differs from an empty string,
    // which clears it.
    const std::optional<QString> unchanged;
    const struct {
        const char *what;
        QuantityCheckInput in;
        Expected want;
        std::optional<QString> backOrder;
        // Off only when the quantity is no number or the code is blank. A quantity that is refused
        // for being too large or fractional leaves the update of the list enabled.
        bool enableUpdateList;
    } cases[] = {
        {"no order, manual", noOrder, {false, "5.00", "", true}, unchanged, true},
        // The box goes back to 0, and the back order with it: what is still pending.
        {"above pending",
         order("7"),
         {true, "0", "Quantity exceeds Quantity Pending.", false},
         s("6"),
         true},
        {"the pending quantity", order("6"), {false, "6.00", "", true}, s("0"), true},
        {"no order to count against", withoutOrder, {false, "7.00", "", true}, s("-1"), true},
        {"switch 227 empties the back order", switch227, {false, "6.00", "", true}, s(""), true},
        {"type 3 takes more", type3, {false, "7.00", "", true}, s("-1"), true},
        {"quantity abc",
         order("abc"),
         {true, "0", "Quantity is required.", false},
         unchanged,
         false},
        {"correction above on hand",
         correctionOnHand,
         {true, "4", "Correction quantity is greater than balance on hand.", false},
         s(""),
         true},
        {"correction above received",
         correctionReceived,
         {true, "6", "Correction quantity is greater than quantity received.", false},
         s(""),
         true},
        {"correction within both", correctionOk, {false, "2.00", "", true}, s(""), true},
        {"correction of boxes above the pieces on hand",
         correctionBoxes,
         {true, "3", "Correction quantity is greater than balance on hand.", false},
         s(""),
         true},
        {"whole quantities only, 2.5",
         wholeFraction,
         {true, "2.5", "Invalid Quantity. Quantity must be a whole number.", false},
         s("3.5"),
         true},
        {"whole quantities only, 3", whole, {false, "3", "", true}, s("3"), true},
        {"no code", noCode, {false, "abc", "", false}, unchanged, false},
    };
    for (const auto &c : cases) {
        const QuantityCheck got = checkQuantity(c.in, {});
        expectCheck(got, c.want, c.what);
        EXPECT_EQ(got.backOrder, c.backOrder) << c.what;
        EXPECT_EQ(got.enableUpdateList, c.enableUpdateList) << c.what;
    }
}

// Under a workstation that writes decimals with a comma, the quantity and the pending figure
// are read whole as the panel shows them, fractions included.
TEST(LineFieldChecksTest, QuantityAgainstTheOrderInTheWorkstationsForm)
{
    // Holds the default locale of the moment. The default applies to the whole process, so without
    // putting it back at the end the later tests would read and write numbers the German way.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QuantityCheckInput in;
    in.code = s("A");
    in.ordered = s("20");
    in.received = s("7,5");
    in.pending = s("12,5");
    in.onHand = s("3");
    // 12,7 and 12,5 differ only after the comma. If reading stopped there, both would be 12 and
    // the excess would go unnoticed.
    in.quantity = s("12,7");
    const QuantityCheck over = checkQuantity(in, {});
    EXPECT_EQ(over.message, s("Quantity exceeds Quantity Pending."));
    EXPECT_EQ(over.backOrder, s("12,5"));
    // Taking exactly the pending 12,5 is allowed and leaves a back order of 0.
    in.quantity = s("12,5");
    const QuantityCheck taken = checkQuantity(in, {});
    EXPECT_TRUE(taken.message.isEmpty());
    EXPECT_EQ(taken.backOrder, s("0"));
    QLocale::setDefault(previous);
}

// A new line of item B (order line 7) on the blank last row; item A's line above it.
UpdateListInput newLine()
{
    UpdateListInput in;
    in.newItem = true;
    in.grid = {{s("A"), s("LOT1"), s("5"), s("")}, {s(""), s(""), s(""), s("")}};
    // Rows count from 0 here, so this is the blank second row.
    in.currentRow = 1;
    in.code = s("B");
    in.quantity = s("2");
    in.unitCost = s("10.00");
    in.packing = s("1");
    in.sequenceNumber = s("7");
    in.loginDate = QDate(2026, 5, 10);
    // Stand in for the item lookups, so no database is needed. Answering yes for every code keeps
    // the client rules on lots and expiry dates within reach of the cases.
    in.isDrug = [](const QString &) { return true; };
    in.isItemWithLotNumber = [](const QString &) { return true; };
    return in;
}

// Every case starts from a line that passes and applies its own edit, so a refusal can be traced
// to that edit. A null message means the line is accepted.
TEST(LineFieldChecksTest, UpdateListChecksInOrder)
{
    using Edit = std::function<void(UpdateListInput &)>;
    using B = LineMessageBox;
    const struct {
        const char *what;
        Edit edit;
        bool answer;
        // Empty message and box None: a question answered No.
        const char *message;
        B box;
        const char *focus;
        // Title and question joined by a bar, or empty when nothing may be asked.
        const char *asked;
    } cases[] = {
        {"a complete new line", [](UpdateListInput &) {}, true, nullptr, B::None, "", ""},
        {"same code, lot and order line",
         [](UpdateListInput &in) {
             in.code = s("A");
             // The leading space must not hide the duplicate: the grid holds LOT1 without it.
             in.lotNumber = s(" LOT1");
             in.sequenceNumber = s("5");
         },
         true, "Item already exists.", B::ShowMessage, "txtProdCode", ""},
        {"code and lot on one row, order line on another",
         [](UpdateListInput &in) {
             in.grid.insert(1, {s("A"), s("LOT2"), s("7"), s("")});
             in.currentRow = 2;
             in.code = s("A");
             in.lotNumber = s("LOT1");
         },
         true, nullptr, B::None, "", ""},
        {"a removed line is no duplicate",
         [](UpdateListInput &in) {
             // Whatever its name suggests, this field carries the X that marks a line as removed.
             in.grid[0].WithLotnumber = s("X");
             in.code = s("A");
             in.lotNumber = s("LOT1");
             in.sequenceNumber = s("5");
         },
         true, nullptr, B::None, "", ""},
        {"an edited line is its own row",
         [](UpdateListInput &in) {
             // With newItem off, the same code, lot and order line that were refused above are
             // accepted.
             in.newItem = false;
             in.code = s("A");
             in.lotNumber = s("LOT1");
             in.sequenceNumber = s("5");
         },
         true, nullptr, B::None, "", ""},
        {"quantity abc", [](UpdateListInput &in) { in.quantity = s("abc"); }, true,
         "Quantity is required.", B::ShowMessage, "txtWithdraw", ""},
        {"quantity -2", [](UpdateListInput &in) { in.quantity = s("-2"); }, true,
         "Quantity is required.", B::ShowMessage, "txtWithdraw", ""},
        {"no code", [](UpdateListInput &in) { in.code = s("  "); }, true, "Invalid product code...",
         B::Message, "txtProdCode", ""},
        {"list cost empty", [](UpdateListInput &in) { in.unitCost = s(""); }, true,
         "Invalid List Cost. Only numeric values allowed.", B::ShowMessage, "txtUnitCost", ""},
        {"list cost -0.5", [](UpdateListInput &in) { in.unitCost = s("-0.5"); }, true,
         "Invalid List Cost.", B::ShowMessage, "txtUnitCost", ""},
        {"list cost 0", [](UpdateListInput &in) { in.unitCost = s("0"); }, true, nullptr, B::None,
         "", ""},
        {"packing 0", [](UpdateListInput &in) { in.packing = s("0"); }, true,
         "Invalid Packing. Only numeric values allowed.", B::ShowMessage, "txtNewPacking", ""},
        {"packing x", [](UpdateListInput &in) { in.packing = s("x"); }, true,
         "Invalid Packing. Only numeric values allowed.", B::ShowMessage, "txtNewPacking", ""},
        {"correction above the deal box",
         [](UpdateListInput &in) {
             in.correction = true;
             // The quantity of 2 from newLine exceeds this 1 and is refused outright, with no
             // question.
             in.deal1 = s("1");
         },
         true, "Item Quantity should not be greater than Quantity Order", B::ShowMessage,
         "txtWithdraw", ""},
        {"correction above posted, Yes",
         [](UpdateListInput &in) {
             in.correction = true;
             // Now 2 fits within the 5, so the check goes on to stockQty. As 2 is more than 1 the
             // user is asked: Yes accepts the line, No refuses it without a message and returns to
             // the quantity.
             in.deal1 = s("5");
             in.stockQty = s("1");
         },
         true, nullptr, B::None, "",
         "HEY!|Correction exceeds actual purchased quantity.  Do you wish to proceed?"},
        {"correction above posted, No",
         [](UpdateListInput &in) {
             in.correction = true;
             in.deal1 = s("5");
             in.stockQty = s("1");
         },
         false, "", B::None, "txtWithdraw",
         "HEY!|Correction exceeds actual purchased quantity.  Do you wish to proceed?"},
        {"KPE drug without a lot", [](UpdateListInput &in) { in.ClientName = s("KPE"); }, true,
         "Enter Expiration Date or Lot Number.", B::Information, "", ""},
        {"ZTQRX store 19 without a lot",
         [](UpdateListInput &in) {
             in.ClientName = s("ZTQRX");
             in.locationId = s("19");
             // The expiry date is given, so the missing lot alone is enough for the refusal at
             // this store.
             in.expiry = QDate(2027, 12, 31);
         },
         true, "Lot Number and Expiry Date required.", B::Information, "txtLotNumber", ""},
        {"ZTQRX other store", [](UpdateListInput &in) { in.ClientName = s("ZTQRX"); }, true,
         nullptr, B::None, "", ""},
        {"cost above MWP",
         [](UpdateListInput &in) {
             in.switch123 = true;
             // Just below the unit cost of 10.00 from newLine.
             in.mwp = s("9.99");
         },
         true, "Cost is Greater than MWP Price", B::ShowMessage, "txtUnitCost", ""},
        {"KRZWTF lot missing",
         [](UpdateListInput &in) {
             in.ClientName = s("KRZWTF");
             in.poNumber = s("PO-1");
         },
         true, "LOT Number is required.", B::ShowMessage, "txtLotNumber", ""},
        {"KRZWTF expiry missing",
         [](UpdateListInput &in) {
             in.ClientName = s("KRZWTF");
             in.poNumber = s("PO-1");
             // A single space counts as a lot number at this point, so the refusal moves on to the
             // expiry date.
             in.lotNumber = s(" ");
         },
         true, "Expiration Date is required.", B::ShowMessage, "txtExpiration", ""},
        {"RZD expired yesterday",
         [](UpdateListInput &in) {
             in.ClientName = s("RZD");
             in.poNumber = s("PO-1");
             in.lotNumber = s("L");
             in.expiry = QDate(2026, 5, 9);
         },
         true, "Expiration date should be greater than current date.", B::ShowMessage, "", ""},
        {"RZD expiring today",
         [](UpdateListInput &in) {
             in.ClientName = s("RZD");
             in.poNumber = s("PO-1");
             in.lotNumber = s("L");
             // The login date itself is accepted here, unlike in expiryDateMessage, which refuses
             // an expiry on the current day.
             in.expiry = QDate(2026, 5, 10);
         },
         true, nullptr, B::None, "", ""},
        {"RZD emergency purchase",
         [](UpdateListInput &in) {
             in.ClientName = s("RZD");
             in.poNumber = s("PO-1");
             // Neither lot nor expiry is given; the flag alone lets the line pass for this client.
             in.EP = true;
         },
         true, nullptr, B::None, "", ""},
        {"above the order, No",
         [](UpdateListInput &in) {
             in.qtyOrdered = s("1");
             in.quantity = s("3");
             in.deal1 = s("1");
         },
         false, "", B::None, "txtWithdraw",
         "MESSAGE|Quantity received is greater than quantity ordered.  Do you wish to proceed?"},
        {"above the order, manual",
         [](UpdateListInput &in) {
             in.qtyOrdered = s("1");
             // 2 against 1 ordered would bring the question, but a manual entry is not asked about
             // it. The scripted No would show up as a refusal if it were.
             in.manual = true;
         },
         false, nullptr, B::None, "", ""},
        {"QLTX above the back order",
         [](UpdateListInput &in) {
             in.ClientName = s("QLTX");
             in.stockQty = s("1");
             in.qtyPending = s("1");
         },
         true, "Quantity exceeds Back Order!", B::Exclamation, "txtWithdraw", ""},
    };
    for (const auto &c : cases) {
        UpdateListInput in = newLine();
        c.edit(in);
        QStringList asked;
        const AskTitled ask = [&](const QString &question, const QString &title) {
            asked << title + s("|") + question;
            return c.answer;
        };
        const std::optional<LineRefusal> got = updateListRefusal(in, ask);
        EXPECT_EQ(asked, *c.asked ? QStringList{s(c.asked)} : QStringList{}) << c.what;
        if (!c.message) {
            // The message is read only when the expectation fails, which is just when there is a
            // refusal to read it from.
            EXPECT_FALSE(got.has_value()) << c.what << ": " << got->message.toStdString();
            continue;
        }
        // ASSERT ends the test here, because the lines below read through the optional and need it
        // to hold a value.
        ASSERT_TRUE(got.has_value()) << c.what;
        EXPECT_EQ(got->message, s(c.message)) << c.what;
        EXPECT_EQ(got->box, c.box) << c.what;
        EXPECT_EQ(got->focus, s(c.focus)) << c.what;
        // Of the boxes tested, only the exclamation about the back order also asks for the
        // quantity to be reset.
        EXPECT_EQ(got->resetQuantity, c.box == B::Exclamation) << c.what;
    }
}

} // namespace
