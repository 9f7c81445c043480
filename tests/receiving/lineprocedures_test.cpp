/*
 * Runs the procedures behind a receipt line by name, and isReceiptCorrected and GetPOQuantities
 * directly, on rows that SetUp writes with plain SQL before each test. Orders are added first,
 * then their lines, then receipts whose details point at those lines by sequence number, so this
 * order has to stay. The tests share the rows: a quantity, status or location changed for one case
 * can move the figures expected by another.
 */
#include "platform/db/procedures.h"
#include "receiving/lineprocedures.h"
#include "support/corefixtures.h"

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Two orders, a posted receipt of the first with a correction of another receipt, and items with
// transfer and kit codes.
class LineProceduresTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        Connection &c = conn();
        // TX is an item as well as the transfer code of T1, because the lookup also returns the
        // name of the code's item. The apostrophe in O'B needs bound parameters; pasted into the
        // SQL it would end the text early.
        for (const char *item : {"T1", "T2", "T3", "T4", "O'B", "TX", "KP"})
            c.execute(s("INSERT INTO tbInvMaster (ItemID, ItemName) VALUES (:i, :n)"),
                      {{s("i"), s(item)}, {s("n"), s("Item ") + s(item)}});
        // A NULL in Active counts as in use: kit 91 is found through KP, while kit 92, marked I,
        // is not found through T4.
        c.execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('91', 'DELIVERY SET', "
                    "NULL), ('92', 'OLD SET', 'I')"));
        c.execute(s("UPDATE tbInvMaster SET KitID = '91' WHERE ItemID = 'KP'"));
        c.execute(s("UPDATE tbInvMaster SET KitID = '92' WHERE ItemID = 'T4'"));
        c.execute(s("INSERT INTO tbInvent (LocationID, ItemID, TransCode) VALUES ('L9', 'T1', "
                    "'TX'), ('L8', 'T1', ''), ('L9', 'T2', NULL)"));
        po1 = addOrder("T-PO1", "L9");
        po2 = addOrder("T-PO2", "L8");
        // Ten ordered and four received leave 6 outstanding, and 6 x 2.50 gives the expected total
        // of 15, so the discount of 5 is not taken off there. The lower-case y must count as VAT
        // like the Y of O'B. The empty QVariant stores NULL as AddDiscount.
        seqT1 = addLine(po1, "T-PO1", "T1", "U", 10, 4, 1, 2.5, "y", 5, QVariant());
        addLine(po1, "T-PO1", "T2", "C", 10, 0, 0, 1, "N", 0, 0);
        addLine(po1, "T-PO1", "T3", "B", 8, 5, 0, 4, "N", 0, 1.5);
        addLine(po1, "T-PO1", "T4", "U", 6, 6, 0, 4, "N", 0, 0);
        addLine(po1, "T-PO1", "O'B", "X", 2, 0, 0, 3, "Y", 0, 0);
        // The same item in a second order, at L8. The two sequence numbers kept in the fixture
        // tell the lines apart.
        seqT1b = addLine(po2, "T-PO2", "T1", "U", 7, 0, 0, 2, "N", 0, QVariant());
        c.execute(s("UPDATE tbInvPODetails SET BackOrder = 3 WHERE ItemID = 'T3'"));
        // addLine takes a plain double, so the NULL has to be set afterwards. It must read as 0 in
        // the labels and leave T4 without an open line.
        c.execute(s("UPDATE tbInvPODetails SET Quantity = NULL WHERE ItemID = 'T4'"));

        addReceipt(70, "RR-7", "INV-1", "T-PO1", "P", 0);
        addReceipt(71, "RR-8", "INV-2", "T-PO2", "P", 0);
        // Shares its RR number with 71 but carries the correction mark, is not posted and has no
        // details. That is enough to make RR-8 corrected, yet it adds no row to a search by that
        // number.
        addReceipt(72, "RR-8", "INV-2", "T-PO2", nullptr, 1);
        addReceipt(73, "New", "INV-3", "T-PO1", nullptr, 0);
        // Receipt 70 holds 6 where its order line says 4 received, so the tests can tell which of
        // the two was read. The detail of 71 has no order number, yet a search must still return
        // T-PO2 for it.
        c.execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
                    "Packing, QtyOrdered, Discount, VAT, AddDiscount, PONumber, TotalNetCost, "
                    "POSequenceNumber) VALUES (70, 'T1', 6, 2.5, 10, 10, 5, 12, 1, 'T-PO1', "
                    "14.96, :a), (71, 'T1', 7, 2, 1, 7, 0, 0, 0, NULL, 14, :b), (73, 'T1', 2, "
                    "2.5, 10, 10, 0, 0, 0, 'T-PO1', 5, :a)"),
                  {{s("a"), seqT1}, {s("b"), seqT1b}});
    }

    qint64 addOrder(const char *number, const char *location)
    {
        conn().execute(s("INSERT INTO tbInvPOHeader (PONumber, LocationID, OrderStatus) VALUES "
                         "(:n, :l, 'U')"),
                       {{s("n"), s(number)}, {s("l"), s(location)}});
        // The insert leaves the record number to the database, so it is read back by order number,
        // which therefore has to be unique.
        return conn()
            .scalar(s("SELECT RecordNumber FROM tbInvPOHeader WHERE PONumber = :n"),
                    {{s("n"), s(number)}})
            .toLongLong();
    }
    qint64 addLine(qint64 record, const char *number, const char *item, const char *status,
                   double quantity, double received, double free, double cost, const char *withVat,
                   double discount, const QVariant &addDiscount)
    {
        conn().execute(
            s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, "
              "Quantity, QuantityRecv, Free, UnitCost, WithVAT, Discount, AddDiscount, Packing) "
              "VALUES (:r, :n, :i, :st, :q, :rc, :f, :c, :v, :d, :a, 10)"),
            {{s("r"), record},
             {s("n"), s(number)},
             {s("i"), s(item)},
             {s("st"), s(status)},
             {s("q"), quantity},
             {s("rc"), received},
             {s("f"), free},
             {s("c"), cost},
             {s("v"), s(withVat)},
             {s("d"), discount},
             {s("a"), addDiscount}});
        // T1 stands in two orders, so the highest number is the new line only if it is read
        // straight after its insert and the numbers grow.
        return conn()
            .scalar(s("SELECT MAX(SequenceNumber) FROM tbInvPODetails WHERE ItemID = :i"),
                    {{s("i"), s(item)}})
            .toLongLong();
    }
    void addReceipt(int record, const char *rr, const char *invoice, const char *po,
                    const char *status, int correction)
    {
        // Each receipt is placed at L9, even the one for the L8 order, which is why the correction
        // searches ask for L9. A null status is stored as NULL, not as an empty text.
        conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, "
                         "LocationID, TransNum, PONumber, Status, CorrectionEntry) VALUES (:r, "
                         ":rr, 'PU', 'L9', :t, :po, :st, :c)"),
                       {{s("r"), record},
                        {s("rr"), s(rr)},
                        {s("t"), s(invoice)},
                        {s("po"), s(po)},
                        {s("st"), status ? QVariant(s(status)) : QVariant()},
                        {s("c"), correction}});
    }

    qint64 po1 = 0, po2 = 0, seqT1 = 0, seqT1b = 0;
};

// The first row of a procedure called by name with positional arguments, as the window calls it.
Recordset callByName(Connection &conn, const char *name, const QVariantList &args)
{
    // Values are bound by position, so each argument list must follow the parameter order of its
    // procedure.
    Command cmd(conn, s(name));
    cmd.setPositional(args);
    return cmd.Execute();
}

TEST_F(LineProceduresTest, OrderLineMatchesOnEachRoad)
{
    // Rows that expect no match leave out the remaining members, which become 0 and are not
    // compared. Free units stay apart from the ordered ones: 1 beside 10 for T1. For T3 the 3
    // outstanding at a cost of 4 make 12.
    const struct {
        const char *what;
        const char *procedure;
        QVariantList args;
        int rows;
        double quantity;
        double free;
        double ordered;
        double vat;
        double total;
    } cases[] = {
        {"open line: outstanding, free, ordered, VAT 12, cost",
         "sp_Inv_ListPOItemOnly",
         {s("T-PO1"), s("L9"), s("T1")},
         1,
         6,
         1,
         10,
         12,
         15},
        {"another location's order", "sp_Inv_ListPOItemOnly", {s("T-PO1"), s("L8"), s("T1")}, 0},
        {"cancelled line", "sp_Inv_ListPOItemOnly", {s("T-PO1"), s("L9"), s("T2")}, 0},
        {"back order is what is outstanding",
         "sp_Inv_ListPOItemOnly",
         {s("T-PO1"), s("L9"), s("T3")},
         1,
         3,
         0,
         8,
         0,
         12},
        {"fully received", "sp_Inv_ListPOItemOnly", {s("T-PO1"), s("L9"), s("T4")}, 0},
        {"held by an open report, apostrophe in the code",
         "sp_Inv_ListPOItemOnly",
         {s("T-PO1"), s("L9"), s("O'B")},
         1,
         2,
         0,
         2,
         12,
         6},
        {"empty code", "sp_Inv_ListPOItemOnly", {s("T-PO1"), s("L9"), s("")}, 0},
        {"several orders: by sequence number",
         "sp_Inv_ListPOItemOnly_MultipleEntry",
         {s("MULTIPLE 3"), s("L8"), s("T1"), 0},
         0},
    };
    for (const auto &c : cases) {
        const Recordset rs = callByName(conn(), c.procedure, c.args);
        // Has to stop the test on a mismatch, because the fields below are read from the row
        // counted here.
        ASSERT_EQ(rs.RecordCount(), c.rows) << c.what;
        if (c.rows == 0)
            continue;
        EXPECT_DOUBLE_EQ(rs.number(s("Quantity")), c.quantity) << c.what;
        EXPECT_DOUBLE_EQ(rs.number(s("Free")), c.free) << c.what;
        EXPECT_DOUBLE_EQ(rs.number(s("QuantityOrdered")), c.ordered) << c.what;
        EXPECT_DOUBLE_EQ(rs.number(s("VAT")), c.vat) << c.what;
        EXPECT_DOUBLE_EQ(rs.number(s("Total")), c.total) << c.what;
        EXPECT_EQ(rs.text(s("PONumber")), s("T-PO1")) << c.what;
    }
    // The sequence number finds the line whatever the box's order number says.
    const Recordset bySequence = callByName(conn(), "sp_Inv_ListPOItemOnly_MultipleEntry",
                                            {s("MULTIPLE 3"), s("L8"), s("T1"), seqT1b});
    ASSERT_EQ(bySequence.RecordCount(), 1);
    EXPECT_EQ(bySequence.text(s("PONumber")), s("T-PO2"));
    EXPECT_DOUBLE_EQ(bySequence.number(s("Quantity")), 7);
    // The order line's NULL comes through as NULL and is not turned into a discount of 0.
    EXPECT_TRUE(bySequence.isNull(s("addDiscount")));
}

TEST_F(LineProceduresTest, CorrectionMatchesPostedReceiptLines)
{
    // The plain search takes RR number, location and item. The one ending in _WithPO starts with
    // the order and ends with the invoice, which is not checked when empty. The QZKWJ one goes by
    // invoice: INV-2 finds the receipt of T-PO2 although T-PO1 is passed.
    const struct {
        const char *what;
        const char *procedure;
        QVariantList args;
        int rows;
        const char *retrievedPO;
    } cases[] = {
        {"by RR number",
         "sp_Inv_ListPOItemOnlyCorrection",
         {s("RR-7"), s("L9"), s("T1")},
         1,
         "T-PO1"},
        {"a correction is not corrected again",
         "sp_Inv_ListPOItemOnlyCorrection",
         {s("RR-8"), s("L9"), s("T1")},
         1,
         "T-PO2"},
        {"open report is no receipt",
         "sp_Inv_ListPOItemOnlyCorrection",
         {s("New"), s("L9"), s("T1")},
         0,
         nullptr},
        {"other location",
         "sp_Inv_ListPOItemOnlyCorrection",
         {s("RR-7"), s("L8"), s("T1")},
         0,
         nullptr},
        {"with its order",
         "sp_Inv_ListPOItemOnlyCorrection_WithPO",
         {s("T-PO1"), s("L9"), s("T1"), s("RR-7"), s("")},
         1,
         "T-PO1"},
        {"with another order",
         "sp_Inv_ListPOItemOnlyCorrection_WithPO",
         {s("T-PO2"), s("L9"), s("T1"), s("RR-7"), s("")},
         0,
         nullptr},
        {"with its order and invoice",
         "sp_Inv_ListPOItemOnlyCorrection_WithPO",
         {s("T-PO1"), s("L9"), s("T1"), s("RR-7"), s("INV-1")},
         1,
         "T-PO1"},
        {"with its order and another invoice",
         "sp_Inv_ListPOItemOnlyCorrection_WithPO",
         {s("T-PO1"), s("L9"), s("T1"), s("RR-7"), s("INV-2")},
         0,
         nullptr},
        {"by invoice, whatever the order",
         "sp_Inv_ListPOItemOnlyCorrection_WithPO_QZKWJ",
         {s("INV-2"), s("T-PO1"), s("L9"), s("T1")},
         1,
         "T-PO2"},
    };
    for (const auto &c : cases) {
        const Recordset rs = callByName(conn(), c.procedure, c.args);
        ASSERT_EQ(rs.RecordCount(), c.rows) << c.what;
        if (c.rows)
            EXPECT_EQ(rs.text(s("retrievedPONumber")), s(c.retrievedPO)) << c.what;
    }
    // The figures are those stored on receipt 70, not worked out again or taken from the order
    // line: a total of 14.96 where 6 x 2.50 is 15, no free unit where the order has 1, and an
    // addDiscount of 1 where the order has NULL.
    const Recordset line =
        callByName(conn(), "sp_Inv_ListPOItemOnlyCorrection", {s("RR-7"), s("L9"), s("T1")});
    EXPECT_DOUBLE_EQ(line.number(s("Quantity")), 6);
    EXPECT_DOUBLE_EQ(line.number(s("Free")), 0);
    EXPECT_DOUBLE_EQ(line.number(s("Total")), 14.96);
    EXPECT_DOUBLE_EQ(line.number(s("addDiscount")), 1);

    EXPECT_TRUE(isReceiptCorrected(conn(), s("RR-8")));
    EXPECT_FALSE(isReceiptCorrected(conn(), s("RR-7")));
    // The argument must be compared as one value. Pasted into the SQL text, its OR part would be
    // true for any row and turn the answer round.
    EXPECT_FALSE(isReceiptCorrected(conn(), s("RR-8' OR '1'='1")));
}

TEST_F(LineProceduresTest, TransferAndKitCodes)
{
    const Recordset trans = callByName(conn(), "sp_Inv_GetTransCode", {s("T1"), s("L9")});
    ASSERT_EQ(trans.RecordCount(), 1);
    EXPECT_EQ(trans.text(s("Transcode")), s("TX"));
    EXPECT_EQ(trans.text(s("Item")), s("Item TX"));
    // In turn an empty code, a NULL code and an item that SetUp gives no stock row. Each must give
    // no row, not a row with a blank code.
    const char *none[][2] = {{"T1", "L8"}, {"T2", "L9"}, {"T3", "L9"}};
    for (const auto &k : none)
        EXPECT_EQ(callByName(conn(), "sp_Inv_GetTransCode", {s(k[0]), s(k[1])}).RecordCount(), 0)
            << k[0] << ' ' << k[1];

    const Recordset kit = callByName(conn(), "sp_Inv_KitCode", {s("KP")});
    ASSERT_EQ(kit.RecordCount(), 1);
    EXPECT_EQ(kit.text(s("Kit")), s("DELIVERY SET"));
    EXPECT_EQ(callByName(conn(), "sp_Inv_KitCode", {s("T4")}).RecordCount(), 0);
    EXPECT_EQ(callByName(conn(), "sp_Inv_KitCode", {s("T1")}).RecordCount(), 0);
}

TEST_F(LineProceduresTest, OrderedReceivedAndPendingLabels)
{
    // Shared by the cases, each of which changes its own copy. Record 73 is an open report, and
    // its own 2 of T1 do not count as received.
    POQuantitiesInput base;
    base.recordNumber = 73;
    base.poNumber = s("T-PO1");
    base.locationId = s("L9");
    base.docNum = s("INV-3");
    const struct {
        const char *what;
        std::function<void(POQuantitiesInput &)> shape;
        // For T1 this is 10 + 1 = 11. Received is the 6 of posted receipt 70, not the 4 on the
        // order line, and pending is 11 - 6 = 5. The labels are compared as text, so "11.00" would
        // fail.
        const char *ordered;
        const char *received;
        const char *pending;
    } cases[] = {
        // The order's 10 and the one free unit of its deal are to come.
        {"order line, one receipt posted", [](POQuantitiesInput &in) { in.code = s("T1"); }, "11",
         "6", "5"},
        {"a null ordered quantity reads 0", [](POQuantitiesInput &in) { in.code = s("T4"); }, "0",
         "0", "0"},
        {"no order line reads 0", [](POQuantitiesInput &in) { in.code = s("KP"); }, "0", "0", "0"},
        {"several orders: the report's line gives the order line",
         [](POQuantitiesInput &in) {
             in.code = s("T1");
             in.poNumber = s("MULTIPLE 2");
             in.multiple = true;
             in.poNumberMulti = s("T-PO1");
         },
         "11", "6", "5"},
        {"correction: the corrected receipt's line, received under its invoice",
         [](POQuantitiesInput &in) {
             // With the order number empty, record 70 has to lead to the line.
             in.code = s("T1");
             in.correction = true;
             in.invoiceRecNum = s("70");
             in.poNumber = s("");
             in.docNum = s("INV-1");
         },
         // Received in the line's units (6 packs of 10), as the quantity box counts.
         "11", "6", "5"},
        {"Search pressed: received asked without a code",
         [](POQuantitiesInput &in) {
             // Receipt 70 is not counted here, so the full 11 stays pending.
             in.code = s("T1");
             in.searchClicked = true;
         },
         "11", "0", "11"},
    };
    for (const auto &c : cases) {
        POQuantitiesInput in = base;
        c.shape(in);
        const POQuantities q = GetPOQuantities(conn(), in);
        EXPECT_EQ(q.ordered, s(c.ordered)) << c.what;
        EXPECT_EQ(q.received, s(c.received)) << c.what;
        EXPECT_EQ(q.pending, s(c.pending)) << c.what;
    }
    // With an empty order number, record 71 and the item are enough to find the 7.
    EXPECT_DOUBLE_EQ(
        callByName(conn(), "sp_Inv_GetPOItem", {71, s(""), s("T1")}).number(s("Quantity")), 7);
}

} // namespace
