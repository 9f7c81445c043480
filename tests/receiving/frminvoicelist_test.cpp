/*
 * Checks the lists of a supplier's receiving documents and the picker window that lets a caller
 * choose a document or one of its lines. The fixture fills the header and detail tables anew for
 * each test. List tests call the query functions directly and compare the rows in order. Picker
 * tests go through open(), which sets the caller's inputs on the shared window, runs a script
 * while the dialog is modal and returns whether something was chosen. Results are then read from
 * the same shared window, which outlives the dialog, so state left by one opening could reach the
 * next.
 */
#include "core/hospital.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "receiving/frminvoicelist.h"
#include "receiving/invoicelist.h"
#include "receiving/registration.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// Turns a literal into a QString. Fields that may be nullptr are tested before they get here, so
// they are stored as NULL and not as text.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// One row of tbInvRRHeader, filled by position in the table below, so the order of the fields
// matters. A nullptr in status, rrNumber, voucher or docNum becomes NULL in the database.
struct Header {
    qint64 record;
    const char *code;
    const char *transNum;
    const char *supplier;
    const char *location;
    const char *status; // nullptr: open
    QDateTime date;
    const char *rrNumber;
    const char *voucher;
    // 1 marks a correction entry. Record 7 corrects record 6: same number and RR number, with its
    // line negated.
    int correction;
    // For a return, the number of the receipt it sends back: CM-1 names INV-C.
    const char *docNum;
};

// One row of tbInvRRDetails, tied to its header by record. An invalid expiry and a nullptr
// vatInclusive are stored as NULL.
struct Line {
    qint64 record;
    const char *item;
    // May be 0, as on INV-A's second line; the unit cost then cannot come from a division.
    double quantity;
    // Cost of the whole line, not of one unit: 100.125 for a quantity of 3.
    double total;
    const char *lot;
    QDate expiry;
    int packing;
    const char *vatInclusive;
    double vat;
    double discount;
    double addDiscount;
};

// A time in 2026, at 08:00 unless told otherwise. The hour counts for INV-E, put at 15:00 to test
// that an end date takes in its whole day.
QDateTime at(int month, int day, int hour = 8)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// Supplier S1's documents: posted receipts at location 1 (INV-B with a payables voucher, INV-E
// corrected in full by a correction entry, INV-C sent back in full by return CM-1), one at
// location 2 whose number holds an apostrophe, an open receipt and another supplier's receipt.
class InvoiceListTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        // The tests compare whole lists, so rows left from elsewhere would break them, and the
        // record numbers below are given explicitly.
        clear({"tbInvRRDetails", "tbInvRRHeader"});
        // Dates do not follow the record numbers, so the newest-first order cannot come from
        // insertion order: location 1 runs INV-B (5 December), INV-E (3rd), INV-A (1st), INV-C (20
        // November).
        const Header headers[] = {
            {1, "PU", "INV-A", "S1", "1", "P", at(12, 1), "RR-1", nullptr, 0, nullptr},
            {2, "PU", "INV-B", "S1", "1", "P", at(12, 5), "RR-2", "V-77", 0, nullptr},
            {3, "PU", "INV-C", "S1", "1", "P", at(11, 20), "RR-3", nullptr, 0, nullptr},
            {4, "PU", "INV-D", "S1", "1", nullptr, at(12, 6), nullptr, nullptr, 0, nullptr},
            {6, "PU", "INV-E", "S1", "1", "P", at(12, 3, 15), "RR-6", nullptr, 0, nullptr},
            {7, "PU", "INV-E", "S1", "1", "P", at(12, 4), "RR-6", nullptr, 1, nullptr},
            {8, "PU", "INV-F", "S2", "1", "P", at(12, 2), "RR-8", nullptr, 0, nullptr},
            {9, "RS", "CM-1", "S1", "1", "P", at(12, 2), "RR-9", nullptr, 0, "INV-C"},
            {10, "PU", "O'BRIEN-7", "S1", "2", "P", at(12, 10), "RR-10", nullptr, 0, nullptr},
        };
        // PONumber and RIVNumber are made from the record number, so a result shows which row it
        // came from: record 9 gives PO-9 and RIV-9.
        for (const Header &h : headers)
            conn().execute(
                s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, TransNum, SupplierID, "
                  "LocationID, Status, TransDate, RRNumber, Voucher, CorrectionEntry, DocNum, "
                  "PONumber, RIVNumber) VALUES (:r, :c, :t, :s, :l, :st, :d, :rr, :v, :ce, :doc, "
                  ":po, :riv)"),
                {{s("r"), h.record},
                 {s("c"), s(h.code)},
                 {s("t"), s(h.transNum)},
                 {s("s"), s(h.supplier)},
                 {s("l"), s(h.location)},
                 {s("st"), h.status ? QVariant(s(h.status)) : QVariant()},
                 {s("d"), h.date},
                 {s("rr"), h.rrNumber ? QVariant(s(h.rrNumber)) : QVariant()},
                 {s("v"), h.voucher ? QVariant(s(h.voucher)) : QVariant()},
                 {s("ce"), h.correction},
                 {s("doc"), h.docNum ? QVariant(s(h.docNum)) : QVariant()},
                 {s("po"), s("PO-%1").arg(h.record)},
                 {s("riv"), s("RIV-%1").arg(h.record)}});
        // Quantities are set against each other: records 6 and 7 add up to 2 - 2 = 0, and return 9
        // takes back the 4 that record 3 received. Item "007" shows whether a code keeps its
        // leading zeros.
        const Line lines[] = {
            {1, "007", 3, 100.125, "L1", QDate(2027, 6, 30), 12, "N", 0, 0, 0},
            {1, "2", 0, 40, "", QDate(), 1, "Y", 12, 5, 1.5},
            {2, "1", 1, 10, "", QDate(), 1, nullptr, 0, 0, 0},
            {3, "1", 4, 80, "", QDate(), 1, nullptr, 0, 0, 0},
            {4, "1", 1, 10, "", QDate(), 1, nullptr, 0, 0, 0},
            {6, "1", 2, 20, "X", QDate(), 1, nullptr, 0, 0, 0},
            {7, "1", -2, -20, "X", QDate(), 1, nullptr, 0, 0, 0},
            {8, "1", 1, 10, "", QDate(), 1, nullptr, 0, 0, 0},
            {9, "1", 4, 80, "", QDate(), 1, nullptr, 0, 0, 0},
            {10, "2", 5, 55, "", QDate(), 1, nullptr, 0, 0, 0},
        };
        for (const Line &l : lines)
            conn().execute(
                s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, TotalNetCost, "
                  "LotNumber, ExpirationDate, Packing, VatInclusive, VAT, Discount, AddDiscount) "
                  "VALUES (:r, :i, :q, :t, :lot, :e, :p, :vi, :vat, :d, :ad)"),
                {{s("r"), l.record},
                 {s("i"), s(l.item)},
                 {s("q"), l.quantity},
                 {s("t"), l.total},
                 {s("lot"), s(l.lot)},
                 {s("e"), l.expiry.isValid() ? QVariant(l.expiry) : QVariant()},
                 {s("p"), l.packing},
                 {s("vi"), l.vatInclusive ? QVariant(s(l.vatInclusive)) : QVariant()},
                 {s("vat"), l.vat},
                 {s("d"), l.discount},
                 {s("ad"), l.addDiscount}});
        // The registry is shared by the whole process, so it is emptied before the receiving
        // windows are registered.
        WindowRegistry::reset();
        registerReceivingWindows();
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse, the base fixture last. The modal handler is dropped first
        // so that no script stays behind for a later test.
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        CoreDataTest::TearDown();
    }

    // Opens the picker with the inputs a caller sets; the script acts while it is open.
    bool open(const std::function<void(frmInvoiceList &)> &inputs,
              const std::function<void(frmInvoiceList &)> &script)
    {
        // The inputs must be set between startUse and ShowDialog: the window is shared, and the
        // dialog reads them as it opens.
        frmInvoiceList &p = frmInvoiceList::startUse();
        inputs(p);
        // The script has to be in place before ShowDialog, which does not return until the dialog
        // closes. It must close the picker itself, by a choice, Close or the close box. The named
        // object keeps it alive for the whole call.
        ModalScript scripted([&](QDialog &) { script(p); });
        return p.ShowDialog();
    }
};

// Row 0 holds the headings, so reading starts at 1. For the same reason Rows() is one more than
// the number of documents or lines wherever the tests check it.
QStringList column(const FlexGrid &g, int col)
{
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r)
        out << g.TextMatrix(r, col);
    return out;
}

// Works on its own copy of the recordset, so a const one can be passed, and rewinds it first. An
// empty recordset gives an empty list.
QStringList numbers(Recordset rs, const char *field)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out << rs.text(s(field));
    return out;
}

// Saves a picture of the window as it looks at that moment and checks nothing. ZEV_RENDERED_DIR
// must be a string literal, as it is joined to "/" at compile time.
void snapshot(QWidget &w, const QString &name)
{
    QDir().mkpath(s(ZEV_RENDERED_DIR));
    w.grab().save(s(ZEV_RENDERED_DIR "/") + name + s(".png"));
}

// Which documents the lists offer: posted ones of the supplier and kind only, correction entries
// never, every location for an empty one, the return rule, the record number, and the date range
// with both ends inside. Values are bound, apostrophes and all.
TEST_F(InvoiceListTest, DocumentListsSelectTheCallersDocuments)
{
    // The list is a function, so its query runs inside the loop, under the trace that names the
    // case, and not while the table is being built.
    struct Case {
        const char *name;
        std::function<Recordset()> list;
        QStringList invoices;
    };
    // INV-D is missing throughout because it is open, record 7 because it is a correction entry,
    // and INV-F because it belongs to S2. A record number of 0 means no restriction to one record.
    const Case cases[] = {
        {"receipts at the location, newest first",
         [&] { return invoiceListBasedOnSupplier(conn(), s("S1"), s("1"), {}, s("PU"), false, 0); },
         {s("INV-B"), s("INV-E"), s("INV-A"), s("INV-C")}},
        {"every location",
         [&] { return invoiceListBasedOnSupplier(conn(), s("S1"), {}, {}, s("PU"), false, 0); },
         {s("O'BRIEN-7"), s("INV-B"), s("INV-E"), s("INV-A"), s("INV-C")}},
        {"one number, bound as typed",
         [&] {
             // Typed in lower case, the number still finds O'BRIEN-7, and its apostrophe does not
             // end the SQL text.
             return invoiceListBasedOnSupplier(conn(), s("S1"), {}, s("o'brien-7"), s("PU"), false,
                                               0);
         },
         {s("O'BRIEN-7")}},
        {"one record",
         [&] { return invoiceListBasedOnSupplier(conn(), s("S1"), s("1"), {}, s("PU"), false, 1); },
         {s("INV-A")}},
        {"for a return: a receipt sent back in full is left out",
         [&] { return invoiceListBasedOnSupplier(conn(), s("S1"), s("1"), {}, s("PU"), true, 0); },
         {s("INV-B"), s("INV-E"), s("INV-A")}},
        {"returns",
         [&] { return invoiceListBasedOnSupplier(conn(), s("S1"), s("1"), {}, s("RS"), true, 0); },
         {s("CM-1")}},
        {"by date, both ends inside",
         [&] {
             // INV-A at 08:00 on the 1st and INV-E at 15:00 on the 3rd are both inside. Comparing
             // with midnight of the end date would lose INV-E; INV-B on the 5th is outside.
             return invoiceListBasedOnSupplierWithTransDate(conn(), s("S1"), s("1"), {}, s("PU"),
                                                            s("2026/12/01"), s("2026/12/03"));
         },
         {s("INV-E"), s("INV-A")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Recordset rs = c.list();
        // Comparing the string lists checks the order as well as the contents.
        EXPECT_EQ(numbers(rs, "Invoice #"), c.invoices);
    }
    Recordset a =
        invoiceListBasedOnSupplier(conn(), s("S1"), s("1"), s("INV-B"), s("PU"), false, 0);
    EXPECT_EQ(a.number(s("Amount")), 10);
    // For a receipt this column carries the payables voucher; INV-B's own DocNum is NULL.
    EXPECT_EQ(a.text(s("Docnum")), s("V-77"));
    EXPECT_EQ(a.text(s("P.O. #")), s("PO-2"));
}

// A receipt of 2 boxes of 10, of which a return sent back 2 pieces: stocked as entered (the
// database's "Can Convert") it went back in full, stocked in pieces 18 are left. The
// database's setting decides whatever the session loaded, for the list as for a return's posting.
TEST_F(InvoiceListTest, WhatAReturnLeftFollowsCanConvertAsTheDatabaseHoldsIt)
{
    conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, TransNum, SupplierID, "
                     "LocationID, Status, TransDate, RRNumber, CorrectionEntry, DocNum) VALUES "
                     "(11, 'PU', 'INV-G', 'S1', '1', 'P', :d, 'RR-11', 0, NULL), (12, 'RS', "
                     "'CM-2', 'S1', '1', 'P', :d, 'RR-12', 0, 'INV-G')"),
                   {{s("d"), at(12, 7)}});
    // Both lines have quantity 2, but packing 10 against 1, so the two ways of stocking disagree
    // on whether anything is left to return.
    conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, TotalNetCost, "
                     "Packing) VALUES (11, '1', 2, 200, 10), (12, '1', 2, 20, 1)"));
    const struct {
        bool stored;
        QStringList listed;
    } cases[] = {{true, {}}, {false, {s("INV-G")}}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.stored ? "stocked as entered" : "stocked in pieces");
        // The session is given the opposite of what the database holds, so a list that went by the
        // session would give the other case's answer and fail.
        hospital().IsCanConvert = !k.stored;
        // No row updated means the table is empty, so the setting is inserted instead.
        if (conn().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                           {{s("v"), k.stored ? 1 : 0}}) == 0)
            conn().execute(s("INSERT INTO tbHospitalInfo (IsCanConvert) VALUES (:v)"),
                           {{s("v"), k.stored ? 1 : 0}});
        EXPECT_EQ(numbers(invoiceListBasedOnSupplier(conn(), s("S1"), s("1"), s("INV-G"), s("PU"),
                                                     true, 0),
                          "Invoice #"),
                  k.listed);
    }
}

// The lines of a document: by item, codes as stored; a receipt's lines that a correction entry
// already corrects are gone; the RR number narrows; a return's column 7 is what its receipt
// brought in of the item.
TEST_F(InvoiceListTest, LineListKeepsToTheDocument)
{
    Recordset a = invoiceListDetails(conn(), s("S1"), s("1"), s("INV-A"), s("PU"), {}, 1);
    // The names head the picker's columns, as written on either engine.
    EXPECT_EQ(a.fields().join(s("|")),
              s("Item Description|Qty|Amount|Item Code|Lot #|Expiry Date|Packing|RR #|VAT Inc.|"
                "VAT|Discount|Fixed Discount"));
    // "007" comes before "2" and keeps its zeros, so codes are treated as text and not as numbers.
    EXPECT_EQ(numbers(a, "Item Code"), QStringList({s("007"), s("2")}));
    EXPECT_EQ(a.text(s("RR #")), s("RR-1"));
    EXPECT_EQ(a.number(s("Amount")), 100.125);
    // Without a record number the invoice number alone finds the same two lines.
    EXPECT_EQ(invoiceListDetails(conn(), s("S1"), s("1"), s("INV-A"), s("PU"), {}, 0).RecordCount(),
              2);
    // RR-9 belongs to CM-1, so INV-A has no lines under it.
    EXPECT_EQ(invoiceListDetails(conn(), s("S1"), s("1"), s("INV-A"), s("PU"), s("RR-9"), 0)
                  .RecordCount(),
              0);
    // Record 7 takes back the 2 of item 1, lot X, that record 6 brought in.
    EXPECT_EQ(invoiceListDetails(conn(), s("S1"), s("1"), s("INV-E"), s("PU"), {}, 6).RecordCount(),
              0);
    Recordset back = invoiceListDetails(conn(), s("S1"), s("1"), s("CM-1"), s("RS"), {}, 9);
    // An assertion, because the checks after it read the row.
    ASSERT_EQ(back.RecordCount(), 1);
    // Counted from 0. A receipt has "RR #" in this place, so code that reads column 7 must know
    // which kind of document it has.
    EXPECT_EQ(back.fields().value(7), s("Received"));
    // The 4 received on INV-C, reached through CM-1's DocNum.
    EXPECT_EQ(back.number(s("Received")), 4);
}

// Every caller's case, from the inputs it sets to the results it reads; Close and the close box
// hand back nothing.
TEST_F(InvoiceListTest, PickerServesEveryCaller)
{
    // The doubled and trailing spaces belong to the expected text. V-77 is the voucher of INV-B.
    const QString voucherText =
        s("Invoice has been processed with Accounts Payable voucher :  V-77. Cannot perform "
          "Correction Entry  ");
    // One caller's visit: inputs run before the dialog opens, act while it is open, results after
    // it has closed. chosen is what ShowDialog must return.
    struct Case {
        const char *name;
        std::function<void(frmInvoiceList &)> inputs;
        std::function<void(frmInvoiceList &)> act;
        bool chosen;
        std::function<void(const frmInvoiceList &)> results;
    };
    const Case cases[] = {
        {"print window, a document of any location; search by typed number",
         [](frmInvoiceList &p) {
             p.EnableSearch = true;
             p.SupplierID = s("S1");
             p.SummaryCode = s("PU");
         },
         [](frmInvoiceList &p) {
             snapshot(p, s("frmInvoiceList"));
             // No location was set, so the newest document of any location leads, here the one at
             // location 2.
             EXPECT_EQ(column(*p.flexMSHInvoice, 0).first(), s("O'BRIEN-7"));
             EXPECT_EQ(p.cmdSelect->text(), s("&Select Invoice #"));
             EXPECT_TRUE(p.txtSearchInvoice->isEnabled());
             EXPECT_FALSE(p.lblRR->isVisible());
             // Row 2 is the second document, INV-B, with its amount shown to two decimals.
             EXPECT_EQ(p.flexMSHInvoice->TextMatrix(2, 2), s("10.00"));
             QTest::keyClicks(p.txtSearchInvoice, s("INV-A"));
             // Return starts the search; the list then holds just the number typed.
             QTest::keyClick(p.txtSearchInvoice, Qt::Key_Return);
             ASSERT_EQ(column(*p.flexMSHInvoice, 0), QStringList{s("INV-A")});
             // The headings and INV-A's two lines: the line list follows the document found.
             EXPECT_EQ(p.flexInvDetails->Rows(), 3);
             p.cmdSelect->click();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.InvoiceNum, s("INV-A"));
             EXPECT_EQ(p.RecordNumber, 1);
         }},
        {"print window by period: the date-range list, a document without lines refused",
         [](frmInvoiceList &p) {
             p.EnableSearch = true;
             p.SupplierID = s("S1");
             p.SummaryCode = s("PU");
             p.PrintWithTransDate = true;
             p.StartDate = s("2026/12/01");
             p.EndDate = s("2026/12/03");
         },
         [](frmInvoiceList &p) {
             ASSERT_EQ(column(*p.flexMSHInvoice, 0), QStringList({s("INV-E"), s("INV-A")}));
             EXPECT_EQ(p.flexMSHInvoice->Cols(), 7);
             // The picker opens on row 1, INV-E, whose lines are gone because of the correction
             // entry. The notice stands in for them and the button is off.
             EXPECT_TRUE(p.frameCorrected->isVisible());
             EXPECT_EQ(p.lblProcessing->text(), s("Invoice details are already corrected"));
             EXPECT_FALSE(p.cmdSelect->isEnabled());
             snapshot(p, s("frmInvoiceList_corrected"));
             // Moving to INV-A, which has lines, takes the notice away and makes the choice
             // possible again.
             p.flexMSHInvoice->setRow(2);
             EXPECT_FALSE(p.frameCorrected->isVisible());
             p.cmdSelect->click();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.InvoiceNum, s("INV-A"));
             EXPECT_EQ(p.RecordNumber, 1);
         }},
        {"receiving, report to correct: a voucher refuses with the reason",
         [](frmInvoiceList &p) {
             p.frmPurchase = true;
             p.EnableSearch = true;
             p.SupplierID = s("S1");
             p.LocationID = s("1");
             p.SummaryCode = s("PU");
             p.strCorrection = s("CE");
         },
         [&](frmInvoiceList &p) {
             ScriptedMessages msgs;
             // Must be set up before the click that brings the message up.
             msgs.expect(MsgIcon::Information, voucherText, s("Zevororoz"));
             ASSERT_EQ(p.flexMSHInvoice->TextMatrix(1, 0), s("INV-B"));
             p.cmdSelect->click();
             // A refusal leaves the picker open, so the same visit can go on to another document.
             EXPECT_TRUE(p.isVisible());
             // Nothing pending proves that the message was really shown.
             EXPECT_EQ(msgs.pending(), 0);
             // Row 3 is INV-A, after INV-B and INV-E; it has no voucher, so the correction may go
             // ahead.
             p.flexMSHInvoice->setRow(3);
             p.cmdSelect->click();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.InvoiceNum, s("INV-A"));
             EXPECT_EQ(p.RecordNumber, 1);
             EXPECT_EQ(p.PONumber, s("PO-1"));
             EXPECT_EQ(p.RRNumber, s("RR-1"));
             EXPECT_TRUE(p.strCorrection.isEmpty());
         }},
        {"receiving, line of the invoice: item mode, double click on the line",
         [](frmInvoiceList &p) {
             p.frmPurchase = true;
             p.SupplierID = s("S1");
             p.LocationID = s("1");
             // Naming the invoice beforehand puts the picker in item mode: the document is settled
             // and a line is to be chosen.
             p.InvoiceNum = s("INV-A");
             p.SummaryCode = s("PU");
             p.RRNumber = s("RR-1");
         },
         [](frmInvoiceList &p) {
             EXPECT_EQ(p.cmdSelect->text(), s("&Select Item"));
             EXPECT_FALSE(p.fraInvoice->isEnabled());
             EXPECT_FALSE(p.txtSearchInvoice->isEnabled());
             EXPECT_TRUE(p.txtRRNum->isVisible());
             EXPECT_EQ(p.txtRRNum->text(), s("RR-1"));
             snapshot(p, s("frmInvoiceList_item"));
             // A double click on the other list does nothing in this mode.
             Q_EMIT p.flexMSHInvoice->DblClick();
             EXPECT_TRUE(p.isVisible());
             Q_EMIT p.flexInvDetails->DblClick();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.ItemID, s("007"));
             EXPECT_EQ(p.LotNumber, s("L1"));
             // Dates come back as the text the grid shows, so the expected value goes through the
             // same formatting.
             EXPECT_EQ(p.ExpirationDate, FlexGrid::valueText(QDate(2027, 6, 30)));
             EXPECT_EQ(p.Packing, 12);
             EXPECT_EQ(p.Quantity, 3);
             // The unit cost, line total by quantity: 100.125 / 3 = 33.375. Compared with a
             // tolerance for rounding, as it comes from a division.
             EXPECT_DOUBLE_EQ(p.netCost, 100.125 / 3);
             EXPECT_EQ(p.RRNumber, s("RR-1"));
         }},
        {"return, return to correct",
         [](frmInvoiceList &p) {
             p.SupplierID = s("S1");
             p.LocationID = s("1");
             p.SummaryCode = s("RS");
             p.EnableSearch = true;
             p.isReturn = true;
         },
         [](frmInvoiceList &p) {
             ASSERT_EQ(column(*p.flexMSHInvoice, 0), QStringList{s("CM-1")});
             p.cmdSelect->click();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.InvoiceNum, s("CM-1"));
             EXPECT_EQ(p.PONumber, s("PO-9"));
             EXPECT_EQ(p.RIVNumber, s("RIV-9"));
             // Stays empty although CM-1's header names INV-C in DocNum; CM-1 has no voucher.
             EXPECT_TRUE(p.Docnum.isEmpty());
             // A return's lines carry the received quantity where a receipt's carry the RR number,
             // so 4 comes back here and RRNumber stays empty.
             EXPECT_EQ(p.ReceivedQTY, 4);
             EXPECT_TRUE(p.RRNumber.isEmpty());
         }},
        {"return, receipt to return from: a double click on the document",
         [](frmInvoiceList &p) {
             p.SupplierID = s("S1");
             p.LocationID = s("1");
             p.SummaryCode = s("PU");
             p.isReturn = true;
             p.EnableSearch = true;
         },
         [](frmInvoiceList &p) {
             // INV-C is not offered, since CM-1 already returned its full quantity.
             ASSERT_EQ(column(*p.flexMSHInvoice, 0),
                       QStringList({s("INV-B"), s("INV-E"), s("INV-A")}));
             p.flexMSHInvoice->setRow(3);
             // The reverse of item mode: while a document is being chosen, a double click on the
             // lines does nothing.
             Q_EMIT p.flexInvDetails->DblClick();
             EXPECT_TRUE(p.isVisible());
             Q_EMIT p.flexMSHInvoice->DblClick();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.InvoiceNum, s("INV-A"));
             EXPECT_EQ(p.RIVNumber, s("RIV-1"));
             EXPECT_EQ(p.RecordNumber, 1);
         }},
        {"return, line of the document: quantity 0, VAT shown by switch 114",
         [this](frmInvoiceList &p) {
             // Set before the dialog opens; the loop below turns it off again ahead of the next
             // case.
             setSwitch("114", true);
             p.InvoiceNum = s("INV-A");
             p.SupplierID = s("S1");
             p.LocationID = s("1");
             p.SummaryCode = s("PU");
             p.RecordNumber = 1;
         },
         [](frmInvoiceList &p) {
             // Width 0 hides a column. VAT Inc. and VAT are hidden here, yet their values still
             // reach the results.
             EXPECT_EQ(p.flexInvDetails->ColWidth(8), 0);
             EXPECT_EQ(p.flexInvDetails->ColWidth(9), 0);
             p.flexInvDetails->setRow(2);
             p.cmdSelect->click();
         },
         true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.ItemID, s("2"));
             EXPECT_EQ(p.Quantity, 0);
             // With quantity 0 there is nothing to divide by, so the line's total of 40 is handed
             // back as it is.
             EXPECT_EQ(p.netCost, 40);
             // A NULL expiry date comes back as empty text.
             EXPECT_TRUE(p.ExpirationDate.isEmpty());
             EXPECT_EQ(p.VatInclusive, s("Y"));
             EXPECT_EQ(p.VAT, 12);
             EXPECT_EQ(p.Discount, 5);
             EXPECT_EQ(p.FixedDiscount, 1.5);
         }},
        {"a typed number with an apostrophe opens its lines",
         [](frmInvoiceList &p) {
             p.SupplierID = s("S1");
             p.InvoiceNum = s("O'BRIEN-7");
             p.SummaryCode = s("PU");
         },
         [](frmInvoiceList &p) { p.cmdSelect->click(); }, true,
         [](const frmInvoiceList &p) {
             EXPECT_EQ(p.InvoiceNum, s("O'BRIEN-7"));
             // The caller gave neither location nor record number; the picker fills in the record
             // it found.
             EXPECT_EQ(p.RecordNumber, 10);
             EXPECT_EQ(p.ItemID, s("2"));
         }},
        {"Close after moving to a line",
         [](frmInvoiceList &p) {
             p.InvoiceNum = s("INV-A");
             p.SupplierID = s("S1");
             p.LocationID = s("1");
             p.SummaryCode = s("PU");
             p.RecordNumber = 1;
         },
         [](frmInvoiceList &p) { p.cmdCancel->click(); }, false,
         [](const frmInvoiceList &p) {
             // Even the number the caller passed in is emptied, so an empty InvoiceNum tells a
             // caller that nothing was chosen.
             EXPECT_TRUE(p.InvoiceNum.isEmpty());
             EXPECT_TRUE(p.ItemID.isEmpty());
             EXPECT_EQ(p.RecordNumber, 0);
             EXPECT_EQ(p.netCost, 0);
         }},
        {"the close box",
         [](frmInvoiceList &p) {
             p.InvoiceNum = s("INV-A");
             p.SupplierID = s("S1");
             p.SummaryCode = s("PU");
         },
         [](frmInvoiceList &p) { p.close(); }, false,
         [](const frmInvoiceList &p) {
             EXPECT_TRUE(p.InvoiceNum.isEmpty());
             EXPECT_TRUE(p.ItemID.isEmpty());
             EXPECT_EQ(p.RecordNumber, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case may have turned the switch on, so each one starts with it off.
        setSwitch("114", false);
        EXPECT_EQ(open(c.inputs, c.act), c.chosen);
        // The same window that open() used; its results stay readable after it has closed.
        const frmInvoiceList &p = frmInvoiceList::shared();
        EXPECT_FALSE(p.isVisible());
        c.results(p);
        // Every close puts the inputs back.
        EXPECT_FALSE(p.EnableSearch);
        EXPECT_FALSE(p.isReturn);
        EXPECT_FALSE(p.frmPurchase);
        EXPECT_FALSE(p.PrintWithTransDate);
        EXPECT_TRUE(p.strCorrection.isEmpty());
    }
}

// One caller's settings never reach the next: a correction entry closed without a choice leaves
// no "CE", a by-period listing no date range, a line pick no results once the picker opens
// again; until then the last line's cost stays readable without showing the picker.
TEST_F(InvoiceListTest, EachOpeningStartsFromItsCallersInputs)
{
    // The inputs common to the openings below. Anything else a step finds set must come from that
    // step or be left over from an earlier one.
    const auto receipts = [](frmInvoiceList &p) {
        p.SupplierID = s("S1");
        p.LocationID = s("1");
        p.SummaryCode = s("PU");
    };
    EXPECT_FALSE(open(
        [&](frmInvoiceList &p) {
            receipts(p);
            p.strCorrection = s("CE");
            p.PrintWithTransDate = true;
            p.StartDate = s("2026/12/01");
            p.EndDate = s("2026/12/01");
        },
        [](frmInvoiceList &p) {
            // The headings and INV-A, the one receipt dated 1 December.
            EXPECT_EQ(p.flexMSHInvoice->Rows(), 2);
            p.cmdCancel->click();
        }));
    // The voucher row refuses silently now, and the plain list is back.
    EXPECT_FALSE(open(receipts, [](frmInvoiceList &p) {
        // No message is expected while this object is in place. Row 1 is INV-B again, whose
        // voucher brought up a message when "CE" was set.
        ScriptedMessages none;
        // The headings and four receipts, INV-C among them because isReturn is not set. A leftover
        // date range would give 2.
        EXPECT_EQ(p.flexMSHInvoice->Rows(), 5);
        p.cmdSelect->click();
        EXPECT_TRUE(p.isVisible());
        p.cmdCancel->click();
    }));
    EXPECT_TRUE(open(
        [&](frmInvoiceList &p) {
            receipts(p);
            p.InvoiceNum = s("INV-A");
            p.RecordNumber = 1;
        },
        [](frmInvoiceList &p) {
            // INV-A's second line: quantity 0, total 40, discount 5. These are values that can be
            // told from cleared ones afterwards.
            p.flexInvDetails->setRow(2);
            p.cmdSelect->click();
        }));
    EXPECT_EQ(frmInvoiceList::shared().netCost, 40);
    EXPECT_EQ(frmInvoiceList::shared().Discount, 5);
    // The next caller leaves InvoiceNum and RecordNumber unset: invoice mode over every
    // document, with none of the last results.
    EXPECT_FALSE(open(receipts, [](frmInvoiceList &p) {
        // This button text shows invoice mode; a leftover InvoiceNum would have opened the picker
        // on items.
        EXPECT_EQ(p.cmdSelect->text(), s("&Select Invoice #"));
        EXPECT_EQ(p.flexMSHInvoice->Rows(), 5);
        EXPECT_EQ(p.netCost, 0);
        EXPECT_EQ(p.Discount, 0);
        EXPECT_TRUE(p.PONumber.isEmpty());
        p.cmdCancel->click();
    }));
}

} // namespace
