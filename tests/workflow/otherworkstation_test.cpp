// Each window that saves a document or a master record, opened on a stored one while another
// workstation changes or deletes it: the window's save is refused with the message that says so,
// and what the other workstation left stays as it left it.

#include "adjustments/frmreturntosupplier.h"
#include "adjustments/returnsave.h"
#include "kits/conversion.h"
#include "kits/frmbuildkit.h"
#include "kits/frmbuildkititems.h"
#include "kits/frmchilditems.h"
#include "kits/kits.h"
#include "masterdata/codes/codetables.h"
#include "masterdata/codes/codetablewindow.h"
#include "masterdata/codes/frmbuildfile.h"
#include "masterdata/codes/frmroutesetup.h"
#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/itemwindow/frmbuildproduct.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/paymentrequest.h"
#include "planning/frmappdetails.h"
#include "planning/plandocument.h"
#include "pricing/frmcarddiscounteditems.h"
#include "pricing/frmupdatesellingprice.h"
#include "pricing/locationprices.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/poentry.h"
#include "receiving/frmpurchaserecording.h"
#include "requisitions/frmrequestorderdetails.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/requisition.h"
#include "stock/card/stockledger.h"
#include "support/openwindow.h"
#include "support/storedrows.h"
#include "transfers/transferdocument.h"
#include "workflowfixture.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>

namespace
{

using namespace workflow;

// Runs one scenario over a table of windows: store a record, open it in its window, let a second
// connection change or delete it, press the window's save, then compare the rows with what that
// second connection left. Each table entry supplies the steps that differ, while the fixture
// supplies the SQL, the snapshots and the ways of opening a window. The snapshot is taken inside
// the callback that the entry runs between opening and saving, so an entry has to call it exactly
// there. The text below is the tail shared by the refusals; it is matched as a substring, so the
// words before it may differ from window to window.
const QString kRefused = s(" was changed at another workstation since you opened it. Reopen it "
                           "and enter your changes again.");

// One window that saves a stored record.
struct SavingWindow {
    // Labels failures through SCOPED_TRACE and nothing more; the lambdas name the window again
    // themselves, so both places need changing together.
    const char *window;
    // Stores a record as its window would; returns its key.
    std::function<QVariant()> make;
    // Opens the window on the record as its user does, lets `meanwhile` run while it stands open,
    // then saves with the window's own button and leaves the window.
    std::function<void(const QVariant &key, const std::function<void()> &meanwhile)> openAndSave;
    // The record's header table, then its line tables, all keyed by `keyColumn`.
    QStringList tables;
    // One column name serves all of the entry's tables, so a header and its lines can share an
    // entry only if both carry the key under this name.
    const char *keyColumn;
    // What the other workstation's edit of the header sets (SQL).
    const char *otherEdit;
    // More of the key, for a record keyed by two columns (SQL); empty for none.
    const char *alsoKey = "";
    // What the other workstation does next on its connection, if anything.
    std::function<void(Connection &)> thenElsewhere = {};
};

// The test parameter: the whole table of windows is run once for each value.
enum class Elsewhere { Changed, Deleted };

// WithParamInterface is added beside the window fixture because that base brings no parameter of
// its own; GetParam() then tells actElsewhere and the test body which of the two cases is running.
class OtherWorkstationSaves : public WorkflowWindowTest,
                              public ::testing::WithParamInterface<Elsewhere>
{
protected:
    // Builds the condition shared by the snapshot, the update and the delete, so the three cannot
    // drift apart. For the kit items entry it gives "ItemID = :k AND KitID = 'K9'": the first key
    // is bound by the caller as :k, the second is spliced in as SQL text.
    static QString where(const SavingWindow &c)
    {
        QString w = s("%1 = :k").arg(QLatin1String(c.keyColumn));
        // Looks at the first character, so the default empty string adds nothing. The pointer
        // itself must not be null.
        if (*c.alsoKey)
            w += s(" AND ") + QLatin1String(c.alsoKey);
        return w;
    }
    // Every row of the record, in one order whatever order the engine gives them.
    QStringList stored(const SavingWindow &c, const QVariant &key)
    {
        // Rows are sorted inside each table and then appended table by table, so the header rows
        // stay ahead of the line rows. Two identical rows both remain in the list, which means a
        // line stored twice shows up as a difference.
        QStringList out;
        for (const QString &table : c.tables) {
            QStringList rows = storedRows(
                conn(), s("SELECT * FROM %1 WHERE %2").arg(table, where(c)), {{s("k"), key}});
            std::sort(rows.begin(), rows.end());
            out << rows;
        }
        return out;
    }

    // The other workstation, on its own connection, edits or deletes the record.
    void actElsewhere(const SavingWindow &c, const QVariant &key)
    {
        // The second connection lives only as long as this call, so it is already gone when the
        // caller takes its snapshot through the fixture's own connection.
        const std::unique_ptr<Connection> other = otherWorkstation();
        const Params k{{s("k"), key}};
        if (GetParam() == Elsewhere::Changed) {
            // The edit and the RowVersion step go out in one UPDATE, on the first table only, so
            // an entry must list its header table first. Where one key covers several rows, as the
            // two rows of RO-9 do, each of them is raised.
            other->execute(s("UPDATE %1 SET RowVersion = RowVersion + 1, %2 WHERE %3")
                               .arg(c.tables.first(), QLatin1String(c.otherEdit), where(c)),
                           k);
        } else {
            // Deleting clears every table of the entry, since a snapshot of a deleted record is
            // expected to be empty; a line table missing from the entry would keep its rows
            // unnoticed.
            for (const QString &table : c.tables)
                other->execute(s("DELETE FROM %1 WHERE %2").arg(table, where(c)), k);
        }
        // Comes after the change or the deletion, so that it works on the data as that step left
        // it. It runs in both cases, and an empty function is skipped.
        if (c.thenElsewhere)
            c.thenElsewhere(*other);
    }

    static void closeWindow(QWidget &w) { w.close(); }

    // A modeless window from the registry with its properties set, shown and in front.
    template <class W> W &shown(const char *name, const QVariantMap &properties)
    {
        // The connection and the properties are in place before the window is brought to the
        // front, so that it shows itself already knowing its record. W has to be the class
        // registered under this name, because the cast at the end is dereferenced directly.
        QWidget *w = WindowRegistry::instance(QLatin1String(name));
        WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection", QVariant::fromValue(&conn()));
        // QVariantMap iterates in key order, not in the order the caller wrote: ForPosting is set
        // before RecordNumber although the receiving entry lists it second. A property that has to
        // follow another one cannot be expressed through this map.
        for (auto it = properties.begin(); it != properties.end(); ++it)
            WindowRegistry::setProperty(w, it.key().toLatin1().constData(), it.value());
        inFront(*w);
        // Delivers the events that showing the window has queued, so the caller finds it settled
        // before it acts.
        QApplication::processEvents();
        return *qobject_cast<W *>(w);
    }

    // A code-table-like master window with the row of `code` opened for editing, as Edit does.
    template <class W> W &editing(const char *name, const QString &code)
    {
        // The checks in this helper are EXPECT rather than ASSERT because ASSERT needs a function
        // returning void, and this one returns the window. A missing code is therefore reported
        // and the helper carries on.
        auto &w = openRegisteredWindow<W>(QLatin1String(name), conn());
        FlexGrid &g = *w.grdListing;
        int row = -1;
        // Starts below the fixed heading rows and compares trimmed text, so padding around a
        // stored code does not hide it. The loop does not stop at a match; if a code were listed
        // twice, the last row would be taken.
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, 0).trimmed() == code)
                row = r;
        EXPECT_GE(row, 0) << name << " does not list " << code.toStdString();
        // The row must be made current before the button is clicked, since the click itself says
        // nothing about which row is meant. The code box is then checked to show that the intended
        // record was opened.
        g.setRow(row);
        w.cmdOptions[1]->click();
        EXPECT_EQ(w.txtCode->text().trimmed(), code) << name;
        return w;
    }

    // A price update window on the warehouse's list, only the row of `item` marked to update;
    // `meanwhile` runs, then Update.
    template <class W>
    void updatePrices(const char *name, const QVariantMap &properties, const QString &item,
                      const std::function<void()> &meanwhile)
    {
        // Shared by the two price windows, which differ in class, name and properties. The
        // location is checked before anything is marked, because the entries describe their rows
        // with LocationID = '1' and a list of another location would compare the wrong ones.
        auto &w = shown<W>(name, properties);
        ASSERT_EQ(w.selectedLocation(), s("1"));
        FlexGrid &g = *w.grdItems;
        const int row = rowOf(g, 1, item);
        ASSERT_GE(row, 1) << name;
        // Writes an explicit Y or N into column 0 of each row, overriding whatever marks the list
        // came with. With one row marked, the save concerns the very item the other workstation
        // touched, and a refusal cannot stem from a different row.
        for (int r = 1; r < g.Rows(); ++r)
            g.setTextMatrix(r, 0, r == row ? s("Y") : s("N"));
        meanwhile();
        click(w.cmdUpdate);
        closeWindow(w);
    }
    // The first item of the warehouse's list of new prices.
    QVariant listedForPriceUpdate(PriceList list)
    {
        // The order matters: the markups are written, then the prices are computed, and the list
        // is loaded last so that it reads the result. The key is taken from the loaded list
        // instead of being fixed, which guarantees an item the window can show. An empty list is
        // reported and gives a null key.
        conn().execute(s("UPDATE tbInvent SET Markup_In = 37, Markup_Out = 41, HMOMarkupIn = 45 "
                         "WHERE LocationID = '1'"));
        computeSellingPrices(conn(), list, s("1"));
        const Recordset rows = loadSellingPrices(conn(), list, true, s("1"));
        EXPECT_FALSE(rows.isEOF());
        return rows.isEOF() ? QVariant() : QVariant(rows.text(s("ItemID")));
    }
    // A route or round opened by a double click on its row.
    void saveRoute(const char *name, const QString &code, const std::function<void()> &meanwhile)
    {
        // Serves both the route and the round window, which share one class. DblClick carries no
        // row, so the current row has to be set before the signal is emitted.
        auto &w = openRegisteredWindow<RouteWindow>(QLatin1String(name), conn());
        const int row = rowOf(*w.grdRoute, 0, code);
        ASSERT_GE(row, 1) << name;
        w.grdRoute->setRow(row);
        Q_EMIT w.grdRoute->DblClick();
        ASSERT_EQ(w.txtCode->text(), code);
        meanwhile();
        click(w.cmdSave);
        closeWindow(w);
    }

    // A member rather than a static table, because the lambdas capture this to reach the
    // connection and the helpers above.
    std::vector<SavingWindow> windows();
};

// The smallest order that can be stored: one line of item 3, 10 at 95. The line is created with
// POColumn::Count empty strings, so every column index is valid and columns not set here stay
// blank. Remarks starts as FIRST so that the other workstation's OTHER is a real change.
POSaveRequest orderRequest()
{
    POSaveRequest r;
    r.Header.PONumber = s("New");
    r.Header.SupplierID = s("1");
    r.Header.LocationID = s("1");
    r.Header.OrderDate = QDateTime(Clock::today(), QTime(0, 0));
    r.Header.CancelDate = r.Header.OrderDate.addDays(30);
    r.Header.Remarks = s("FIRST");
    QStringList line(POColumn::Count);
    line[POColumn::Marker] = s("+");
    line[POColumn::Code] = s("3");
    line[POColumn::Units] = s("10");
    line[POColumn::Cost] = s("95");
    line[POColumn::VAT] = s("N");
    r.Lines << line;
    return r;
}

// Building the table stores nothing; a record comes into being when the test calls the entry's
// make. The last two members may be left out and then take their defaults. An added entry needs an
// edit whose value differs from what its make stores, otherwise only RowVersion tells the two
// states apart.
std::vector<SavingWindow> OtherWorkstationSaves::windows()
{
    // Captured by value in the lambdas below, because they run after this function has returned.
    const QDateTime morning(Clock::today(), QTime(9, 0));
    return {
        {"frmPODetails",
         [this] { return QVariant(saveOrder(conn(), orderRequest()).RecordNumber); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             // The steps are handed over before the dialog is opened, since they run while the
             // opening call is still in progress; registered after it, they would come too late.
             // The other windows opened as dialogs follow the same pattern.
             when<frmPODetails>([&](frmPODetails &w) {
                 meanwhile();
                 click(w.cmdProcess);
                 closeWindow(w);
             });
             window<frmPODetails>("frmPODetails").ShowEditDialog(k.toDouble(), s("U"), false);
         },
         {s("tbInvPOHeader"), s("tbInvPODetails")},
         "RecordNumber",
         "Remarks = 'OTHER'"},
        {"frmPurchaseRecording",
         [this, morning] {
             ReceivingDocument d;
             d.LocationID = s("1");
             d.SupplierID = s("1");
             d.TransDate = morning;
             d.TransNum = s("INV-1");
             d.TransType = s("1");
             d.TransTypeName = s("REGULAR");
             d.TermsID = 1;
             ReceivingLine l;
             l.ItemID = s("3");
             l.Quantity = 4;
             // The figures agree with each other: 4 pieces at 95 make the 380 of the total below.
             l.ListCost = l.NetCost = 95;
             l.TotalNetCost = 380;
             l.ExpirationDate = QDate(2028, 6, 30);
             l.LotNumber = s("LOT-1");
             d.lines << l;
             ReceivingSaveSettings st;
             st.EmployeeCode = s("E0001");
             return QVariant(saveReceiving(conn(), d, st));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             // This window is modeless, so shown returns while it stands open and the steps simply
             // follow one another, with no handler registered beforehand.
             auto &w = shown<frmPurchaseRecording>(
                 "frmPurchaseRecording",
                 {{s("RecordNumber"), k.toDouble()}, {s("ForPosting"), true}});
             meanwhile();
             click(w.cmdSave);
             // Besides the message, the window's own flag must say that nothing was saved. It is
             // read before the window is closed.
             EXPECT_FALSE(w.IsSaved);
             closeWindow(w);
         },
         {s("tbInvRRHeader"), s("tbInvRRDetails")},
         "RecordNumber",
         "Remarks = 'OTHER'"},
        {"frmReturnToSupplier",
         [this, morning] {
             ReturnDocument d;
             d.LocationID = s("1");
             d.SupplierID = s("1");
             d.TransDate = morning;
             d.TransNum = s("CM-1");
             // What goes back came in under this invoice.
             d.DocNum = s("INV-OTHER");
             // Receipt of 10 pieces dated 08:00, one hour before the return at 09:00 and under the
             // same document number, so the 2 pieces going back are covered in quantity, date and
             // invoice. TargetLocationID carries the supplier here.
             StockLedger::Movement m;
             m.LocationID = d.LocationID;
             m.TargetLocationID = d.SupplierID;
             m.ItemID = s("3");
             m.TransDate = morning.addSecs(-3600);
             m.RefNum = d.DocNum;
             m.Quantity = 10;
             StockLedger::postReceipt(conn(), m);
             ReturnLine l;
             l.ItemID = s("3");
             l.Quantity = 2;
             l.NetCost = 95;
             l.TotalNetCost = 190;
             d.lines << l;
             // saveReturn answers with a status, and the key is read from the document afterwards,
             // so the order of these two lines is fixed.
             EXPECT_EQ(saveReturn(conn(), d, false), ReturnSaveResult::Saved);
             return QVariant(d.RecordNumber);
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = shown<frmReturnToSupplier>("frmReturnToSupplier",
                                                  {{s("RecordNumber"), k.toDouble()}});
             meanwhile();
             click(w.cmdSave);
             EXPECT_FALSE(w.IsSaved);
             closeWindow(w);
         },
         {s("tbInvRRHeader"), s("tbInvRRDetails")},
         "RecordNumber",
         "Remarks = 'OTHER'"},
        {"frmTransferInOut",
         [this, morning] {
             TransferDocument d;
             d.TransNum = s("NEW");
             d.LocationID = s("1");
             d.TargetLocationID = s("2");
             d.TransDate = morning;
             TransferLine l;
             l.ItemID = s("3");
             l.Quantity = 2;
             l.UnitCost = 95;
             d.lines << l;
             TransferSaveSettings st;
             st.EmployeeCode = s("E0001");
             // The settings take their day from the same value as the document, so the two cannot
             // fall on different dates.
             st.today = morning.date();
             return QVariant(saveTransfer(conn(), d, st));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w =
                 shown<frmTransferInOut>("frmTransferInOut", {{s("RecordNumber"), k.toDouble()}});
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvWithdrawHeader"), s("tbInvWithdrawDetails")},
         "RecordNumber",
         "Remarks = 'OTHER'"},
        {"frmRIVDetails",
         [this, morning] {
             RIVHeaderInput h;
             h.RIVNumber = s("NEW");
             h.RIVDate = QDateTime(morning.date(), QTime(0, 0));
             h.LocationID = s("2");
             h.Purpose = s("STOCK");
             h.UserID = s("E0001");
             QStringList line(RIVCol::Count);
             line[RIVCol::ItemCode] = s("3");
             line[RIVCol::Description] = s("ITEM THREE");
             line[RIVCol::Quantity] = s("5");
             line[RIVCol::Packing] = s("1");
             return QVariant(saveRequisition(conn(), h, {line}, RIVVariant()));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             when<frmRIVDetails>([&](frmRIVDetails &w) {
                 meanwhile();
                 click(w.cmdSave);
                 closeWindow(w);
             });
             // The record and the options are set on the instance before execModal, because that
             // call does not return until the handler above has dealt with the dialog.
             QWidget *w = WindowRegistry::instance(s("frmRIVDetails"));
             WindowRegistry::setProperty(w, "RecordNumber", k.toDouble());
             WindowRegistry::setProperty(w, "Options", 2);
             WindowRegistry::setProperty(w, "LockLocation", true);
             WindowRegistry::setProperty(w, "blnEditable", true);
             WindowRegistry::execModal(w);
         },
         {s("tbInvRIVHeader"), s("tbInvRIVDetails")},
         "RecordNumber",
         "Purpose = 'OTHER'"},
        {"frmReqPaymentDetails",
         [this] {
             RequestHeader h;
             h.Payee = s("FIRST PAYEE");
             h.SupplierID = s("1");
             h.DatePrepared = Clock::today();
             h.DueDate = Clock::today().addDays(30);
             h.AmountDue = 100.5;
             // The key travels as text here and is turned back into a number when the window is
             // opened. The single invoice line carries the full 100.5 of the header's AmountDue.
             return QVariant(QString::number(
                 saveRequest(conn(), h, {{s("INV-1"), s("RR-1"), {}, {}, 100.5}}, s("ADMIN"))
                     .RecordNumber));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = shown<frmReqPaymentDetails>(
                 "frmReqPaymentDetails",
                 {{s("RecordNumber"), k.toDouble()}, {s("gSupplierID"), s("1")}});
             meanwhile();
             click(w.cmdProcess);
             closeWindow(w);
         },
         {s("tbInvReqPaymentHeader"), s("tbInvReqPaymentDetails")},
         "RecordNumber",
         "Payee = 'OTHER'"},
        {"frmAPPDetails",
         [this, morning] {
             PlanLine l;
             l.ItemID = s("3");
             l.ListCost = 95;
             l.Quantity = 12;
             l.TotalCost = 1140;
             // One for each month and three for each quarter both add up to the 12 of the year,
             // and 12 at 95 gives the 1140 used for the line and for the grand total.
             l.Months.fill(1);
             l.Quarters.fill(3);
             PlanHeader h;
             h.LocationID = s("2");
             h.Transdate = morning;
             h.UserID = s("ADMIN");
             h.GrandTotal = 1140;
             return QVariant(qint64(savePlan(conn(), h, {l}).RecordNumber));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = shown<frmAPPDetails>("frmAPPDetails",
                                            {{s("RecordNumber"), k.toDouble()}, {s("Options"), 1}});
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvAPPHeader"), s("tbInvAPPDetails")},
         "RecordNumber",
         "GrandTotal = 7"},
        {"frmRequestOrderDetails",
         [this, morning] {
             // This document has no header table: its two item rows share the document number, so
             // the edit and the deletion elsewhere reach both. Each row is consistent in itself, 5
             // at 2 making 10.
             for (const char *item : {"3", "4"})
                 conn().execute(s("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, "
                                  "LocationID, TargetLocationID, Qty, UnitCost, TotalCost, "
                                  "TransDate, isPosted, Status, ReqType, ApprovedQty) VALUES "
                                  "('RO-9', :item, '2', '1', 5, 2, 10, :at, 0, 'U', 1, 5)"),
                                {{s("item"), s(item)}, {s("at"), morning}});
             return QVariant(s("RO-9"));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             when<frmRequestOrderDetails>([&](frmRequestOrderDetails &w) {
                 meanwhile();
                 click(w.cmdSave);
                 closeWindow(w);
             });
             QWidget *w = WindowRegistry::instance(s("frmRequestOrderDetails"));
             WindowRegistry::setProperty(w, "DocumentNumber", k);
             WindowRegistry::execModal(w);
         },
         {s("tbInvRequestOrder")},
         "DocumentNumber",
         "Remarks = 'OTHER'"},
        {"frmBuildProductDept",
         [this] { return value(s("SELECT MIN(ItemID) FROM tbInvent WHERE LocationID = '5'")); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = openRegisteredWindow<frmBuildProductDept>(s("frmBuildProductDept"), conn());
             // Steps through the locations until the box's Tag reads 5. The Tag is tested before
             // each step, so nothing moves if that location is already chosen; if the list runs
             // out, the check after the loop fails.
             for (int i = 0; i < w.cboLocation->count() && w.cboLocation->Tag != s("5"); ++i)
                 w.cboLocation->setCurrentIndex(i);
             ASSERT_EQ(w.cboLocation->Tag, s("5"));
             EXPECT_TRUE(w.LoadData(k.toString(), false));
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvent")},
         "ItemID",
         "Remarks = 'OTHER'",
         "LocationID = '5'"},
        {"frmCardDiscountedItems",
         [] { return QVariant(s("3")); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w =
                 openRegisteredWindow<frmCardDiscountedItems>(s("frmCardDiscountedItems"), conn());
             // The row is inserted here and not in make, because its card type is the one the
             // opened window has selected. The window was filled before the row existed, hence the
             // reload below.
             conn().execute(s("INSERT INTO tbPharmaDiscountedItems (CardTypeID, ItemID, "
                              "TimePeriod, FDiscount, SDiscount, ItemStatus, Quantity, FixedPrice) "
                              "VALUES (:card, :item, 7, 12.5, 5, 1, 10, 99.5)"),
                            {{s("card"), w.cardType().toLongLong()}, {s("item"), k}});
             w.chkActive->setChecked(true);
             w.LoadDiscountedItemList();
             const int row = rowOf(*w.grdListing, 0, k.toString());
             ASSERT_GE(row, 1);
             w.grdListing->setRow(row);
             w.cmdOptions[1]->click();
             // The second tab being current shows that the click really opened the row for
             // editing; without this check a save of nothing could pass for a refusal.
             ASSERT_EQ(w.tabBuildFile->currentIndex(), 1);
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbPharmaDiscountedItems")},
         "ItemID",
         "Quantity = 3"},
        {"frmBuildKitItems",
         [this] {
             // The kit row comes first, then item 4 is tied to it and item 3 is stored as its
             // component. The returned key is the component's; the kit's own code is fixed in the
             // entry's second key.
             conn().execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('K9', 'KIT "
                              "NINE', 'A')"));
             conn().execute(s("UPDATE tbInvMaster SET KitID = 'K9' WHERE ItemID = '4'"));
             sp_Inv_SaveKit(conn(), s("K9"), s("3"), 0, 2.5, 12.5, s("N"));
             return QVariant(s("3"));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = openRegisteredWindow<frmBuildKitItems>(s("frmBuildKitItems"), conn());
             for (int i = 0; i < w.cboKit->count() && w.cboKit->Tag != s("K9"); ++i)
                 w.cboKit->setCurrentIndex(i);
             ASSERT_EQ(w.cboKit->Tag, s("K9"));
             const int row = rowOf(*w.grdListing, 0, k.toString());
             ASSERT_GE(row, 1);
             w.grdListing->setRow(row);
             w.cmdOptions[1]->click();
             ASSERT_EQ(w.txtCode->text().trimmed(), k.toString());
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvKitItems")},
         "ItemID",
         "Quantity = 7",
         "KitID = 'K9'"},
        {"frmBuildProduct",
         [] { return QVariant(s("3")); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = openRegisteredWindow<frmBuildProduct>(s("frmBuildProduct"), conn());
             // The item is found through the search box instead of by scanning the grid, and it
             // must come up in the first data row before the edit button is clicked.
             w.txtSearch->setText(k.toString());
             QTest::keyClick(w.txtSearch, Qt::Key_Return);
             EXPECT_EQ(w.grdListing->TextMatrix(1, 0), k.toString());
             w.cmdOptions[1]->click();
             EXPECT_EQ(w.tabBuildFile->currentIndex(), 1);
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvMaster")},
         "ItemID",
         "ItemDesc = 'OTHER'"},
        {"frmBuildSupplier",
         [] { return QVariant(s("1")); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = editing<CodeTableWindow>("frmBuildSupplier", k.toString());
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvSupplier")},
         "SupplierID",
         "TelNum = 'OTHER'"},
        {"frmBuildLocation",
         [] { return QVariant(s("2")); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = editing<CodeTableWindow>("frmBuildLocation", k.toString());
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvLocation")},
         "LocationID",
         "RespAcronym = 'OTHER'"},
        // The other workstation opens the same price list after its change: the list's
        // proposals are computed anew from what it left.
        {"frmUpdateSellingPriceOld",
         [this] { return listedForPriceUpdate(PriceList::Regular); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             // The column changed elsewhere is the inpatient side that this window is opened for
             // through UpdateInOut, so both workstations work on the same price.
             updatePrices<frmUpdateSellingPriceOld>(
                 "frmUpdateSellingPriceOld",
                 {{s("UpdateInOut"), s("IN")}, {s("LocationID"), s("1")}}, k.toString(), meanwhile);
         },
         {s("tbInvent")},
         "ItemID",
         "SellingPriceIn = 7",
         "LocationID = '1'",
         [](Connection &other) { computeSellingPrices(other, PriceList::Regular, s("1")); }},
        {"frmUpdateHMOSellingPrice",
         [this] { return listedForPriceUpdate(PriceList::HMO); },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             updatePrices<frmUpdateHMOSellingPrice>(
                 "frmUpdateHMOSellingPrice",
                 {{s("TransType"), 2}, {s("InOrOut"), s("I")}, {s("LocationID"), s("1")}},
                 k.toString(), meanwhile);
         },
         {s("tbInvent")},
         "ItemID",
         "HMOMarkupInPrice = 7",
         "LocationID = '1'",
         [](Connection &other) { computeSellingPrices(other, PriceList::HMO, s("1")); }},
        {"frmRouteSetup",
         [this] {
             // The first value, the key, is left empty, and saveCodeRow returns the key the row
             // was stored under.
             return QVariant(
                 saveCodeRow(conn(), CodeTables::Route, {{}, s("FIRST ROUTE"), s("1")}));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             saveRoute("frmRouteSetup", k.toString(), meanwhile);
         },
         {s("tbInvRoute")},
         "IDKey",
         "RouteName = 'OTHER'"},
        {"frmRounds",
         [this] {
             return QVariant(
                 saveCodeRow(conn(), CodeTables::Rounds, {{}, s("FIRST ROUND"), s("1")}));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             saveRoute("frmRounds", k.toString(), meanwhile);
         },
         {s("tbinvRounds")},
         "RoundID",
         "RoundDescription = 'OTHER'"},
        {"frmBuildFile",
         [this] {
             return QVariant(saveCodeRow(conn(), CodeTables::Sections, {{}, s("FIRST SECTION"), 1})
                                 .toLongLong());
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             when<frmBuildFile>([&](frmBuildFile &w) {
                 const int row = rowOf(*w.grdListing, 0, k.toString());
                 ASSERT_GE(row, 1);
                 w.grdListing->setRow(row);
                 w.cmdOptions[1]->click();
                 ASSERT_EQ(w.txtCode->text().trimmed(), k.toString());
                 meanwhile();
                 click(w.cmdSave);
                 // Leaves the dialog after the refused save; until it closes, execModal below
                 // would not return.
                 w.reject();
             });
             QWidget *w = WindowRegistry::instance(s("frmBuildFile"));
             WindowRegistry::setProperty(w, "BuildFileType", s("Sections"));
             WindowRegistry::execModal(w);
         },
         {s("tbInvSection")},
         "ID",
         "SectionName = 'OTHER'"},
        {"frmBuildKit",
         [this] {
             conn().execute(s("INSERT INTO tbInvKit (KitID, Kit, Active) VALUES ('8', 'KIT "
                              "EIGHT', 'A')"));
             conn().execute(s("UPDATE tbInvMaster SET KitID = '8' WHERE ItemID = '5'"));
             return QVariant(s("8"));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             auto &w = editing<CodeTableWindow>("frmBuildKit", k.toString());
             meanwhile();
             click(w.cmdSave);
             closeWindow(w);
         },
         {s("tbInvKit")},
         "KitID",
         "Kit = 'OTHER'"},
        {"frmChildItems",
         [this] {
             // Item 4 is stored as a child of item 3 at location 1, and the key is the mother
             // item. The edit elsewhere swaps the child for item 5, so a save that went through
             // would be seen as item 4 coming back.
             saveChildItems(conn(), s("1"), s("3"), {s("4")});
             return QVariant(s("3"));
         },
         [this](const QVariant &k, const std::function<void()> &meanwhile) {
             when<frmChildItems>([&](frmChildItems &w) {
                 ASSERT_EQ(w.fgGrid->TextMatrix(1, 1), s("4"));
                 meanwhile();
                 click(w.cmdSave);
                 // The save may already have closed the dialog, so it is dismissed only if it is
                 // still open.
                 if (w.isVisible())
                     w.reject();
             });
             QWidget *w = WindowRegistry::instance(s("frmChildItems"));
             WindowRegistry::setProperty(w, "LocationID", s("1"));
             WindowRegistry::setProperty(w, "LocationName", s("CENTRAL SUPPLY WAREHOUSE"));
             WindowRegistry::setProperty(w, "MotherItemID", k.toString());
             WindowRegistry::execModal(w);
         },
         {s("tbInvChildItems")},
         "MotherItemID",
         "ChildItemID = '5'",
         "LocationID = '1'"},
    };
}

} // namespace

TEST_P(OtherWorkstationSaves, WhatTheOtherWorkstationLeftStays)
{
    // The entries run one after another on the same data, with no reset between them, so their
    // order counts. In the Deleted case the item, supplier and location windows remove item 3,
    // supplier 1 and location 2 from their master tables, which is why the documents that use them
    // come earlier in the table. Put a new entry before whatever deletes the records it needs.
    for (const SavingWindow &c : windows()) {
        SCOPED_TRACE(c.window);
        const QVariant key = c.make();
        // Filled inside the callback, after the other workstation has acted and before the save,
        // so it holds that workstation's result and not the record as first stored.
        QStringList left;
        Replies replies;
        c.openAndSave(key, [&] {
            actElsewhere(c, key);
            left = stored(c, key);
        });
        // Exactly one refusal is wanted: none means the save went through or failed for another
        // reason, and two mean the user was told twice. Other messages are allowed and are printed
        // if the count is wrong.
        const QStringList refusals = replies.texts.filter(kRefused);
        EXPECT_EQ(refusals.size(), 1) << replies.texts.join(u'|').toStdString();
        // Catches a window that refuses and still reports success: "success" anywhere in a
        // message, or "saved" at its start, in any case.
        const QStringList successes = replies.texts.filter(
            QRegularExpression(s("success|^saved"), QRegularExpression::CaseInsensitiveOption));
        EXPECT_TRUE(successes.isEmpty()) << successes.join(u'|').toStdString();
        // A refused save must not leave a transaction open, which would carry over into the next
        // entry on this shared connection.
        EXPECT_EQ(conn().transactionDepth(), 0);
        // An empty snapshot proves the deletion reached every listed table; the comparison below
        // then fails if the save put any row back.
        if (GetParam() == Elsewhere::Deleted) {
            EXPECT_TRUE(left.isEmpty());
        }
        // All columns are compared, RowVersion included, so a save that rewrote the same values
        // but moved the version on would also be noticed.
        expectSameRows(left, stored(c, key));
    }
}

INSTANTIATE_TEST_SUITE_P(Elsewhere, OtherWorkstationSaves,
                         ::testing::Values(Elsewhere::Changed, Elsewhere::Deleted),
                         [](const ::testing::TestParamInfo<Elsewhere> &info) {
                             // Ends the test name in Changed or Deleted instead of an index. Such
                             // names may hold only letters, digits and underscores, and each must
                             // be unique.
                             return info.param == Elsewhere::Changed ? "Changed" : "Deleted";
                         });
