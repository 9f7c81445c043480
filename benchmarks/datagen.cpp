/*
 * Fills a new database with an invented hospital inventory whose tables agree with one another.
 * Items and their stock movements are made first; stock rows are written at once, while cards,
 * receipt lines and transfer lines wait in memory. They are then numbered by date, purchase orders
 * and requisitions are fitted backwards onto the receipts, and the rest is written. One random
 * generator feeds all of it, so an added or removed draw changes the values after it. Bulk indexes
 * are dropped before the load and rebuilt after it.
 */
#include "datagen.h"

#include "bulkwriter.h"

#include "core/databasesetup.h"
#include "platform/db/connection.h"
#include "platform/db/schemarunner.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>
#include <tuple>

namespace
{

// Rows between commits: large enough that commits cost nothing, small enough that a failure
// late in a long load is reported with the work so far still in place.
constexpr qint64 kRowsPerTransaction = 200000;
// Seconds in a day. Moments in this generator are seconds from midnight of the start date, so
// dividing by this gives the day and the remainder gives the time.
constexpr qint64 kDay = 86400;
// The tables that get millions of rows: their indexes are built once after the load.
const char *const kBulkTables[] = {"tbInvMaster",           "tbInvent",
                                   "tbInvStockCard",        "tbInvRRHeader",
                                   "tbInvRRDetails",        "tbInvWithdrawHeader",
                                   "tbInvWithdrawDetails",  "tbInvWithdrawRequest",
                                   "tbInvRIVHeader",        "tbInvRIVDetails",
                                   "tbInvPOHeader",         "tbInvPODetails",
                                   "tbInvReqPaymentHeader", "tbInvReqPaymentDetails"};
// The demo installation's files that hold no items, locations or stock.
const char *const kDemoFiles[] = {"001_core.sql", "001_employees.sql", "004_codes.sql",
                                  "025_admin.sql"};

// Turns the raw engine output into values with its own arithmetic. The standard library's
// distributions may differ between implementations, while the sequence of mt19937_64 is fixed for
// a seed.
struct Rng {
    explicit Rng(quint64 seed) : g(seed) {}
    std::mt19937_64 g;
    // Both ends are included: between(1, 6) is the output modulo 6, plus 1. hi must not be below
    // lo; with hi one less than lo the modulus would be 0.
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(g() % quint64(hi - lo + 1)); }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2 to the power
    // of -53. The result is at least 0 and below 1.
    double real() { return double(g() >> 11) * 0x1.0p-53; }
    // Since real() stays below 1, a chance of 0 fails on all draws and a chance of 1 succeeds on
    // all of them.
    bool chance(double p) { return real() < p; }
    // The list must not be empty, as its size is the modulus. The result refers into the list, so
    // a caller passing a temporary list has to use it within the same statement.
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(qsizetype(g() % quint64(list.size())));
    }
};

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char('|'));
}

// The position matters: position plus 1 is the GenericID, both where the generic names are written
// and where an item refers to one. A name put in the middle shifts the ids after it. The list is
// built on the first call and shared from then on.
const QStringList &drugStems()
{
    static const QStringList list = words(
        "PARACETAMOL|AMOXICILLIN|CEFUROXIME|CEFTRIAXONE|OMEPRAZOLE|METFORMIN|LOSARTAN|AMLODIPINE|"
        "SALBUTAMOL|INSULIN HUMAN|SODIUM CHLORIDE|DEXTROSE|KETOROLAC|AZITHROMYCIN|CIPROFLOXACIN|"
        "EPINEPHRINE|ORAL REHYDRATION SALTS|IBUPROFEN|MEFENAMIC ACID|TRAMADOL|MORPHINE|"
        "CEFAZOLIN|CLINDAMYCIN|METRONIDAZOLE|VANCOMYCIN|MEROPENEM|PIPERACILLIN-TAZOBACTAM|"
        "GENTAMICIN|COTRIMOXAZOLE|FUROSEMIDE|SPIRONOLACTONE|CARVEDILOL|METOPROLOL|ATORVASTATIN|"
        "SIMVASTATIN|CLOPIDOGREL|ASPIRIN|HEPARIN|ENOXAPARIN|WARFARIN|GLICLAZIDE|SITAGLIPTIN|"
        "RANITIDINE|PANTOPRAZOLE|LOPERAMIDE|METOCLOPRAMIDE|ONDANSETRON|HYDROCORTISONE|"
        "DEXAMETHASONE|PREDNISONE|CETIRIZINE|LORATADINE|MONTELUKAST|BUDESONIDE|IPRATROPIUM|"
        "DIAZEPAM|MIDAZOLAM|PHENYTOIN|LEVETIRACETAM|HALOPERIDOL|POTASSIUM CHLORIDE|"
        "CALCIUM GLUCONATE|MAGNESIUM SULFATE|SODIUM BICARBONATE|LIDOCAINE|BUPIVACAINE|PROPOFOL|"
        "ATROPINE|OXYTOCIN|TRANEXAMIC ACID|VITAMIN K|FERROUS SULFATE|FOLIC ACID|ZINC SULFATE");
    return list;
}

const QStringList &brandSyllables()
{
    static const QStringList list =
        words("ZEN|TRA|MOX|LIV|COR|DEX|NOV|PRA|SAN|VIT|KAL|MED|TRI|BIO|GEN|PHAR|LUX|RAN|TEK|VAL");
    return list;
}

const QStringList &supplyNouns()
{
    static const QStringList list =
        words("DISPOSABLE SYRINGE|HYPODERMIC NEEDLE|IV CANNULA|IV ADMINISTRATION SET|GAUZE PAD|"
              "ELASTIC BANDAGE|SURGICAL GLOVES|EXAMINATION GLOVES|FACE MASK|SURGICAL GOWN|URINARY "
              "CATHETER|"
              "URINE BAG|SUCTION CATHETER|ENDOTRACHEAL TUBE|NASOGASTRIC TUBE|OXYGEN CANNULA|"
              "NEBULIZER KIT|ADHESIVE TAPE|COTTON BALLS|ALCOHOL SWAB|POVIDONE IODINE|SUTURE|"
              "BLOOD COLLECTION TUBE|GLUCOSE TEST STRIP|SPECIMEN CUP|MICROSCOPE SLIDE|PIPETTE TIP|"
              "REAGENT KIT|BOND PAPER|BALLPEN|FOLDER|PRINTER INK|TISSUE PAPER|DISINFECTANT|"
              "TRASH BAG|LIQUID SOAP|BED SHEET|UNDERPAD|ECG ELECTRODE|THERMOMETER PROBE COVER");
    return list;
}

// The position is the location's number. writeReference treats numbers 1 and 2 as warehouses and 3
// to 5 as dispensing areas, so the first five names must keep their places. Beyond the thirtieth a
// location is called WARD and its number.
const QStringList &locationNames()
{
    static const QStringList list = words(
        "CENTRAL SUPPLY WAREHOUSE|PHARMACY WAREHOUSE|MAIN PHARMACY|OPD PHARMACY|EMERGENCY ROOM|"
        "OPERATING ROOM|DELIVERY ROOM|INTENSIVE CARE UNIT|NEONATAL ICU|PEDIATRIC ICU|"
        "DIALYSIS UNIT|LABORATORY|RADIOLOGY|CARDIAC CATHETERIZATION LAB|ENDOSCOPY UNIT|"
        "NURSING STATION - 2ND FLOOR|NURSING STATION - 3RD FLOOR|NURSING STATION - 4TH FLOOR|"
        "NURSING STATION - 5TH FLOOR|NURSING STATION - 6TH FLOOR|NURSING STATION - 7TH FLOOR|"
        "PEDIATRIC WARD|MATERNITY WARD|SURGICAL WARD|MEDICAL WARD|ISOLATION WARD|"
        "OUTPATIENT CLINIC|REHABILITATION UNIT|BLOOD BANK|HOUSEKEEPING");
    return list;
}

const QStringList &lastNames()
{
    static const QStringList list =
        words("REYES|GARCIA|MENDOZA|SANTOS|CRUZ|BAUTISTA|OCAMPO|DEL ROSARIO|GONZALES|AQUINO|RAMOS|"
              "VILLANUEVA|CASTILLO|FERNANDEZ|NAVARRO|TORRES|FLORES|RIVERA|DE LEON|PASCUAL");
    return list;
}

const QStringList &firstNames()
{
    static const QStringList list = words("ANA|PEDRO|LUZ|JOSE|MARIA|RAMON|CARLO|GRACE|NESTOR|"
                                          "IRENE|MARK|JOY|PAOLO|KRISTINE|MIGUEL|ANGELA");
    return list;
}

// Ids are stored as text in this data, so the many numeric ids pass through here.
QString number(qint64 n)
{
    return QString::number(n);
}

// A moment `secs` seconds after midnight of `base`, in the form the program stores.
QString moment(const QDate &base, qint64 secs)
{
    // Day and time are split by division: from 2024-01-01, 90061 seconds is one day and 3661
    // seconds, giving 2024-01-02 01:01:01. secs must not be negative, because the remainder would
    // be negative as well.
    int y = 0, m = 0, d = 0;
    base.addDays(secs / kDay).getDate(&y, &m, &d);
    const qint64 t = secs % kDay;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", y, m, d, int(t / 3600),
                             int(t / 60 % 60), int(t % 60));
}

// Rounds to two decimals, halves away from zero.
double money(double v)
{
    return std::round(v * 100) / 100;
}

// Commits every so many rows; the writers are flushed first so that each commit holds whole
// rows of every table.
class Loader
{
public:
    explicit Loader(Connection &c) : conn(c) {}

    // The returned reference stays valid while more writers are added: the vector may move its
    // pointers, but the writers themselves stay where they are until the Loader goes.
    BulkWriter &writer(const QString &table, const QStringList &columns)
    {
        m_writers.push_back(std::make_unique<BulkWriter>(conn, table, columns));
        return *m_writers.back();
    }
    void begin() { conn.BeginTrans(); }
    // Called after a row has been handed to a writer, so the row is part of the commit this may
    // start. Small tables may leave the call out; their rows go with the next commit anyway.
    void added(qint64 rows = 1)
    {
        m_sinceCommit += rows;
        if (m_sinceCommit >= kRowsPerTransaction)
            commit(true);
    }
    // Flushes all writers, not just the latest, since rows may be waiting in several. Pass true to
    // go on loading in a fresh transaction and false for the last commit.
    void commit(bool again)
    {
        for (auto &w : m_writers)
            w->flush();
        conn.CommitTrans();
        m_sinceCommit = 0;
        if (again)
            conn.BeginTrans();
    }

    Connection &conn;

private:
    std::vector<std::unique_ptr<BulkWriter>> m_writers;
    qint64 m_sinceCommit = 0;
};

// The name serves to drop an index and the SQL to build it again, so both have to be read before
// the drop.
struct IndexDef {
    QString name;
    QString sql;
};

// Leaves out indexes that belong to a constraint, which cannot be dropped by themselves.
// PostgreSQL lists those names in pg_constraint; SQLite stores no SQL for the indexes it makes for
// PRIMARY KEY and UNIQUE. Table names are compared without regard to case, because PostgreSQL
// folds unquoted names to lower case.
QList<IndexDef> secondaryIndexes(Connection &conn, const QString &table)
{
    Recordset rs =
        conn.isPostgres()
            ? conn.query(QStringLiteral("SELECT indexname AS name, indexdef AS sql FROM pg_indexes "
                                        "WHERE schemaname = 'public' AND tablename = lower(:t) "
                                        "AND indexname NOT IN (SELECT conname FROM pg_constraint)"),
                         {{QStringLiteral("t"), table}})
            : conn.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                        "AND tbl_name = :t COLLATE NOCASE AND sql IS NOT NULL"),
                         {{QStringLiteral("t"), table}});
    QList<IndexDef> out;
    for (; !rs.isEOF(); rs.MoveNext())
        out.append({rs.text(QStringLiteral("name")), rs.text(QStringLiteral("sql"))});
    return out;
}

// Holds everything that later steps need from earlier ones. Documents refer to each other by index
// into the vectors below, not by pointer, since the vectors grow while they are filled. Record
// numbers stay 0 until the documents of a kind have been made and sorted by date. One object
// serves for one run.
class Generator
{
public:
    Generator(Connection &c, const DataSetSize &s, const QDate &today, quint64 seed,
              const DataGenProgress &progress)
        : m_conn(c), m_size(s), m_today(today), m_start(today.addYears(-s.years)), m_rng(seed),
          m_progress(progress)
    {
    }

    void run();

private:
    // cost and listCost are for one piece; packing is the number of pieces in a pack. Receipts and
    // orders count packs, so their costs are multiplied by packing, while stock cards count
    // pieces.
    struct Item {
        QString id;
        bool medicine = false;
        QString supplier;
        int packing = 1;
        double cost = 1;
        double listCost = 1;
    };
    // A receiving report, one for a month, supplier and location. month is year times 12 plus the
    // month from 0, so that it sorts and compares as a plain number.
    struct Header {
        QString supplier;
        QString location;
        int month = 0;
        qint64 record = 0;
        qint32 order = -1; // the purchase order it delivered, if any
    };
    // The values index the table of code texts in writeCards, so the two must keep the same order.
    // A count writes AD, a receipt PU, a transfer WD at its source and RT at its target, and a
    // sale PH for medicines or CS for other items.
    enum Code : quint8 { AD, PU, WD, RT, PH, CS };
    // A stock-card row kept small until all are made: they are written in time order, as the
    // program writes them, so a month's rows lie together as in a database in use.
    struct CardRow {
        // Seconds from midnight of m_start, and the key the cards are sorted by.
        qint64 secs;
        // For transfers the value held is the index into m_docs, whose record number is looked up
        // when the card is written. Receipts leave it 0 and are numbered through their header.
        qint64 ref; // serial of the document: count, receiving report, transfer or charge
        double qty;
        // The stock at the location after this movement.
        double balance;
        qint32 item;   // index into m_items
        qint32 header; // receipts: index into m_headerList
        qint32 lot;
        qint32 expiryDay; // receipts: days from the start
        qint16 location;
        qint16 target; // transfers: the other location
        Code code;
    };
    // One line of a receiving report. It repeats the item, lot and expiry of the stock card made
    // with it, so the two tables can be matched.
    struct DetailRow {
        qint32 header;
        qint32 item;
        qint32 lot;
        qint32 expiryDay;
        double packs;
        qint32 orderLine = -1; // index into m_orderLines
    };
    // A purchase order, made of one requisition, and its lines.
    struct Order {
        qint64 record = 0;
        QString number;
        QString supplier;
        QString location;
        qint64 secs = 0; // its date, from the start
        qint32 requisition = -1;
        qint32 header = -1; // the receiving report that delivered it
        // Set by planPurchasing: U for an order not delivered, B for one partly delivered and
        // still due, P for one delivered or closed, C for a cancelled one.
        char status = 'U';
        bool posted = true;
        bool closed = false;
    };
    // packs is what was ordered and received what has arrived. A line with a delivery has the two
    // equal and status P; a line without one keeps received at 0.
    struct OrderLine {
        qint32 order;
        qint32 item;
        double packs;
        double received = 0;
        char status = 'U';
        qint32 requisition = -1;
        qint64 seq = 0; // its SequenceNumber
    };
    struct Requisition {
        qint64 secs = 0;
        QString location;
        // The letters differ from an order's: C here is a requisition that became an order, D a
        // cancelled one, and P and U are those still waiting, approved or not.
        char status = 'P';
        qint64 record = 0;
        std::vector<std::pair<qint32, double>> lines; // item, packs
    };
    // A transfer document: a day's lines from one location to another, posted; or one of the
    // open documents of the last two weeks that the transfer list shows.
    struct TransferDoc {
        // Items are generated one after another, so this is lowered whenever a later item adds an
        // earlier line.
        qint64 secs; // its first line's moment
        qint64 record = 0;
        qint32 lines = 0;
        qint16 source;
        qint16 target;
        bool open = false;
    };
    // doc is an index into m_docs; the record number is looked up through it once the documents
    // are numbered.
    struct TransferLineRow {
        qint32 doc;
        qint32 item;
        double qty;
    };

    // The callback may be empty, in which case progress is dropped.
    void report(const QString &stage, qint64 done, qint64 total)
    {
        if (m_progress)
            m_progress(stage, done, total);
    }
    void loadInstallation();
    void writeReference(Loader &loader);
    void writeItems(Loader &loader);
    Item makeItem(int n, BulkWriter &master);
    void makeStock(Loader &loader, int itemIndex, const QList<QString> &locs, qint64 rows);
    qint32 headerFor(const Item &item, const QString &location, qint64 secs);
    void writeCards(Loader &loader);
    qint32 transferDoc(qint64 key, qint64 secs, int source, int target, bool open);
    void writeTransfers(Loader &loader);
    void planPurchasing();
    void writePurchasing(Loader &loader);
    void finishPurchasing();

    Connection &m_conn;
    DataSetSize m_size;
    QDate m_today;
    QDate m_start;
    Rng m_rng;
    DataGenProgress m_progress;

    // Set by writeItems and used by makeStock. The Loader owns the writer, so the pointer holds as
    // long as the Loader lives.
    BulkWriter *m_invent = nullptr;
    QList<QString> m_suppliers;
    QSet<QString> m_consignment;
    QList<Item> m_items;
    // All stock cards of the data set wait here until writeCards, so the size of CardRow decides
    // much of the memory a large data set takes.
    std::vector<CardRow> m_cards;
    std::vector<DetailRow> m_details;
    QList<Header> m_headerList;
    QHash<QString, qint32> m_headers; // by month, supplier and location
    // Charges, counts and lots are numbered as they are made, item by item, so their numbers do
    // not follow the dates.
    qint64 m_nextCharge = 1;
    std::vector<TransferDoc> m_docs;
    std::vector<TransferLineRow> m_transferLines;
    QHash<qint64, qint32> m_docIndex; // by day (or open bucket), source and target
    qint64 m_nextCount = 1;
    qint64 m_nextLot = 1;
    QHash<QString, QString> m_supplierNames;
    std::pair<int, int> m_lastOrderNumber; // year and number of the newest order
    std::vector<Order> m_orders;
    std::vector<OrderLine> m_orderLines;
    std::vector<Requisition> m_requisitions;
};

// Refuses a database that holds anything, because the ids generated later start from 1 and would
// meet existing rows. The schema is prepared first, then the demo scripts run in the order of
// their array, in one transaction.
void Generator::loadInstallation()
{
    SchemaRunner runner(m_conn);
    if (!runner.isNewDatabase() || m_conn.tableExists(QStringLiteral("tbInvMaster")))
        throw DbError(QStringLiteral("The database is not empty; the data set is generated "
                                     "only into a new database."));
    prepareDatabase(m_conn, false);
    Transaction tx(m_conn);
    for (const char *name : kDemoFiles) {
        // The scripts are compiled into the program as Qt resources, so no path on disk is
        // involved.
        QFile f(QStringLiteral(":/demo/") + QLatin1String(name));
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(
                QStringLiteral("Cannot read the demo data file %1.").arg(QLatin1String(name)));
        runner.runScript(QString::fromUtf8(f.readAll()));
    }
    tx.commit();
}

// Has to run before writeItems: it fills m_suppliers, m_supplierNames and m_consignment, from
// which items draw their supplier and receipts and payment requests take their details.
void Generator::writeReference(Loader &loader)
{
    const QStringList stems = drugStems();
    BulkWriter &generic =
        loader.writer(QStringLiteral("tbForGeneric"),
                      {QStringLiteral("GenericID"), QStringLiteral("GenericName"),
                       QStringLiteral("Status"), QStringLiteral("ClassificationID")});
    // The classification runs round the eight classes written below: the first name gets 1, the
    // eighth gets 8 and the ninth gets 1 again.
    for (int i = 0; i < stems.size(); ++i)
        generic.add({number(i + 1), stems.at(i), QStringLiteral("0"), number(i % 8 + 1)});
    BulkWriter &formulary =
        loader.writer(QStringLiteral("tbForClassification"),
                      {QStringLiteral("ClassificationID"), QStringLiteral("ClassificationName"),
                       QStringLiteral("Node_Key")});
    const QStringList classes = words(
        "ANALGESICS AND ANTIPYRETICS|ANTI-INFECTIVES|CARDIOVASCULAR DRUGS|ANTIDIABETIC AGENTS|"
        "GASTROINTESTINAL DRUGS|RESPIRATORY DRUGS|FLUIDS AND ELECTROLYTES|EMERGENCY DRUGS");
    for (int i = 0; i < classes.size(); ++i)
        formulary.add({number(i + 1), classes.at(i), number(i + 1)});

    BulkWriter &suppliers = loader.writer(
        QStringLiteral("tbInvSupplier"),
        {QStringLiteral("SupplierID"), QStringLiteral("SupplierName"), QStringLiteral("Status"),
         QStringLiteral("SupplierType"), QStringLiteral("Address1"), QStringLiteral("Address2"),
         QStringLiteral("TermsID"), QStringLiteral("TelNum"), QStringLiteral("FreeGoods"),
         QStringLiteral("isVAT"), QStringLiteral("ContactPerson"), QStringLiteral("SSL"),
         QStringLiteral("POMonthsToDeliver"), QStringLiteral("DTDay"), QStringLiteral("TIN"),
         QStringLiteral("CanDeliverConsignment")});
    const QStringList first = words("LUZON|PACIFIC|BAYANIHAN|NORTHSTAR|VISAYAS|MINDANAO|"
                                    "GOLDEN|UNITED|METRO|ISLAND|SUNRISE|PREMIER|ASIA|CAPITAL");
    const QStringList second = words("PHARMA|MEDICAL|DRUG|HEALTHCARE|SURGICAL|LABORATORY|"
                                     "SCIENTIFIC|OFFICE|LIFE SCIENCES|TRADING");
    const QStringList third =
        words("DISTRIBUTORS, INC.|SUPPLY CORP.|TRADING|ENTERPRISES|PHILIPPINES, INC.|CO.");
    for (int i = 1; i <= m_size.suppliers; ++i) {
        const QString id = number(i);
        // Suppliers 3, 23, 43 and so on deliver on consignment. The set is kept because their
        // receiving reports carry another PU_ID.
        const bool consignment = i % 20 == 3;
        m_suppliers << id;
        if (consignment)
            m_consignment.insert(id);
        // The id at the end keeps the names distinct even when the same three words are drawn
        // twice.
        const QString name = m_rng.pick(first) + QLatin1Char(' ') + m_rng.pick(second) +
                             QLatin1Char(' ') + m_rng.pick(third) + QLatin1Char(' ') + id;
        m_supplierNames.insert(id, name);
        // Rare kinds come from the number, not from a draw: each fiftieth supplier has status I,
        // and each tenth has type O and no VAT. A small data set may therefore hold none of them.
        suppliers.add({id, name, i % 50 == 0 ? QStringLiteral("I") : QStringLiteral("A"),
                       i % 10 == 0 ? QStringLiteral("O") : QStringLiteral("R"),
                       QStringLiteral("%1 INDUSTRIAL ROAD").arg(m_rng.between(1, 999)),
                       QStringLiteral("PASIG CITY"), int(m_rng.between(1, 5)),
                       QStringLiteral("(02) 8%1").arg(m_rng.between(1000000, 9999999)),
                       i % 7 == 0 ? 1 : 0, i % 10 == 0 ? 0 : 1,
                       m_rng.pick(lastNames()) + QStringLiteral(", ") + m_rng.pick(firstNames()), 1,
                       1, int(m_rng.between(2, 14)),
                       QStringLiteral("%1-000").arg(m_rng.between(100000000, 999999999)),
                       consignment ? 1 : 0});
        loader.added();
    }

    BulkWriter &employees = loader.writer(
        QStringLiteral("tbInvEmployee"),
        {QStringLiteral("EmployeeID"), QStringLiteral("LastName"), QStringLiteral("FirstName"),
         QStringLiteral("MiddleName"), QStringLiteral("Position"), QStringLiteral("Active")});
    const QStringList positions = words("STAFF NURSE|PHARMACIST|PHARMACY AIDE|SUPPLY OFFICER|"
                                        "PURCHASING ASSISTANT|HEAD NURSE|STOCK CLERK");
    // Ids start at E1001. Later documents name employees from E1001 to E1005, so at least five are
    // needed for those names to be found. Each fifteenth employee is inactive.
    for (int i = 1; i <= m_size.employees; ++i) {
        employees.add({QStringLiteral("E%1").arg(1000 + i), m_rng.pick(lastNames()),
                       m_rng.pick(firstNames()), m_rng.pick(lastNames()), m_rng.pick(positions),
                       i % 15 == 0 ? 0 : 1});
        loader.added();
    }

    BulkWriter &locations =
        loader.writer(QStringLiteral("tbInvLocation"), {QStringLiteral("LocationID"),
                                                        QStringLiteral("Location"),
                                                        QStringLiteral("Status"),
                                                        QStringLiteral("isWarehouse"),
                                                        QStringLiteral("isDispensingArea"),
                                                        QStringLiteral("AllowOrder"),
                                                        QStringLiteral("ZevororozType"),
                                                        QStringLiteral("RRPrefix"),
                                                        QStringLiteral("POPrefix"),
                                                        QStringLiteral("WDPrefix"),
                                                        QStringLiteral("PRPrefix"),
                                                        QStringLiteral("MarkUp"),
                                                        QStringLiteral("ExcludePriceUpdate"),
                                                        QStringLiteral("LocationTypeID"),
                                                        QStringLiteral("BusinessTypeID"),
                                                        QStringLiteral("DivisionID"),
                                                        QStringLiteral("UseListCost"),
                                                        QStringLiteral("isVATABLE"),
                                                        QStringLiteral("inRequestLocation"),
                                                        QStringLiteral("isPharmaPrice"),
                                                        QStringLiteral("CeilingDays"),
                                                        QStringLiteral("FloorDays"),
                                                        QStringLiteral("LTDay"),
                                                        QStringLiteral("isBranch"),
                                                        QStringLiteral("isPharmaceutical"),
                                                        QStringLiteral("isConsolidatePPMP"),
                                                        QStringLiteral("isWqxztjPrice")});
    BulkWriter &userLocations =
        loader.writer(QStringLiteral("tbInvUserLocation"),
                      {QStringLiteral("UserID"), QStringLiteral("LocationID")});
    // The number alone decides what a location is. Numbers 2, 3 and 4 are pharmacies, so location
    // 2 is both a warehouse and a pharmacy and 3 and 4 both dispense and are pharmacies.
    for (int i = 1; i <= m_size.locations; ++i) {
        const QString name = i <= locationNames().size() ? locationNames().at(i - 1)
                                                         : QStringLiteral("WARD %1").arg(i);
        const bool warehouse = i <= 2;
        const bool dispensing = i >= 3 && i <= 5;
        const bool pharmacy = i == 2 || i == 3 || i == 4;
        // Padded to two digits: location 7 gets L07.
        const QString prefix = QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0'));
        // isWarehouse and isDispensingArea are written as 0 where the property holds and 1 where
        // it does not, while AllowOrder is 1 for a warehouse. Keep this in mind when reading these
        // columns in a query.
        locations.add({number(i),
                       name,
                       QStringLiteral("A"),
                       warehouse ? 0 : 1,
                       dispensing ? 0 : 1,
                       warehouse ? 1 : 0,
                       pharmacy ? QStringLiteral("P") : QStringLiteral("C"),
                       prefix,
                       prefix,
                       prefix,
                       prefix,
                       pharmacy ? 30 : 20,
                       0,
                       warehouse ? QStringLiteral("1")
                                 : (dispensing ? QStringLiteral("2") : QStringLiteral("3")),
                       pharmacy ? QStringLiteral("1") : QStringLiteral("2"),
                       number(i % 4 + 1),
                       0,
                       0,
                       warehouse ? 0 : 1,
                       pharmacy ? 1 : 0,
                       warehouse ? 60 : 15,
                       warehouse ? 15 : 5,
                       warehouse ? 7 : 1,
                       0,
                       pharmacy ? 1 : 0,
                       0,
                       0});
        // The demo rights already give the administrator the first six locations.
        if (i > 6)
            userLocations.add({QStringLiteral("ADMIN"), number(i)});
        loader.added();
    }
}

// Draws one item, writes its master row and returns the few fields that stock, receipts and orders
// need later. Its id is n, so items must be made from 1 upwards without gaps for m_items to follow
// the ids.
Generator::Item Generator::makeItem(int n, BulkWriter &master)
{
    Item item;
    item.id = number(n);
    // One draw against rising limits gives the shares: 42% medicines, 35% medical supplies, 11%
    // laboratory, 7% office and 5% housekeeping.
    const double r = m_rng.real();
    // Medicines, medical supplies, laboratory, office and housekeeping supplies.
    const int cls = r < 0.42 ? 1 : r < 0.77 ? 2 : r < 0.88 ? 3 : r < 0.95 ? 4 : 5;
    item.medicine = cls == 1;
    item.supplier = m_suppliers.isEmpty() ? QString() : m_rng.pick(m_suppliers);
    const QString brand = m_rng.pick(brandSyllables()) + m_rng.pick(brandSyllables()).toLower() +
                          m_rng.pick(brandSyllables()).toLower();
    QString name;
    QString form;
    int unit = 1;
    QVariant generic;
    if (item.medicine) {
        static const QStringList forms = words("TABLET|CAPSULE|VIAL|AMPULE|BOTTLE|NEBULE|SACHET");
        // Runs parallel to forms: the same position gives the form and its unit, so TABLET goes
        // with 4 and VIAL with 7. A new form needs an entry in both.
        static const int units[] = {4, 5, 7, 6, 2, 12, 11};
        static const QStringList strengths =
            words("5MG|10MG|20MG|25MG|40MG|50MG|100MG|250MG|500MG|1G|2MG/ML|10MG/ML|125MG/5ML");
        // The position is drawn instead of the name because it is needed twice, for the name and,
        // plus 1, for the GenericID.
        const qsizetype stem = qsizetype(m_rng.g() % quint64(drugStems().size()));
        const qsizetype f = qsizetype(m_rng.g() % quint64(forms.size()));
        form = forms.at(f);
        unit = units[f];
        name = drugStems().at(stem) + QLatin1Char(' ') + m_rng.pick(strengths) + QLatin1Char(' ') +
               form + QStringLiteral(" (") + brand.toUpper() + QLatin1Char(')');
        generic = number(stem + 1);
        item.packing = form == QLatin1String("TABLET") || form == QLatin1String("CAPSULE")
                           ? 100
                           : int(m_rng.between(1, 10));
    } else {
        static const QStringList sizes = words("SMALL|MEDIUM|LARGE|3CC|5CC|10CC|G18|G20|G22|"
                                               "4X4|2\"|3\"|500ML|1L|A4|LONG|20S|100S");
        name = m_rng.pick(supplyNouns()) + QLatin1Char(' ') + m_rng.pick(sizes) + QLatin1Char(' ') +
               brand.toUpper();
        unit = int(m_rng.between(1, 14));
        // 1 stands in the list twice, so a third of these items come singly.
        item.packing = int(m_rng.pick(QList<int>{1, 1, 10, 12, 50, 100}));
    }
    // Drawing the exponent evenly makes cheap items common and dear ones rare: a draw of 0.5 gives
    // about 25.79, far below the middle of the range.
    item.listCost = money(std::exp(m_rng.real() * 8.5 - 1)); // about 0.37 to 1,800
    // The average cost lies between 95% and 100% of the list cost.
    item.cost = money(item.listCost * (0.95 + m_rng.real() * 0.05));
    const bool active = !m_rng.chance(0.02);
    // The order must be that of the columns in writeItems. ItemStatus is 0 for an active item.
    // ItemCategory has one value fewer than the class, so laboratory items share category 2 with
    // medical supplies, and classes 4 and 5 become 3 and 4. The bar code is 48 followed by eleven
    // digits: item 7 gets 4810000000007.
    master.add(
        {item.id,
         name,
         name + QStringLiteral(", %1 PER PACK").arg(item.packing),
         brand.toUpper(),
         item.supplier.isEmpty() ? QVariant() : item.supplier,
         unit,
         item.packing,
         number(cls),
         number(cls <= 2 ? cls : cls - 1),
         number(m_rng.between(1, 16)),
         int(m_rng.between(1, 7)),
         m_rng.pick(QList<QString>{QStringLiteral("E"), QStringLiteral("N"), QStringLiteral("C")}),
         item.listCost,
         item.cost,
         30,
         20,
         active ? 0 : 1,
         item.medicine ? QStringLiteral("2") : QStringLiteral("1"),
         QStringLiteral("48%1").arg(10000000000LL + n),
         QStringLiteral("1-104-0%1").arg(cls),
         1,
         QStringLiteral("X"),
         generic,
         item.medicine ? QVariant(number(m_rng.between(1, 4))) : QVariant(),
         item.medicine ? QVariant(form) : QVariant(),
         item.medicine ? QVariant(QStringLiteral("ORAL")) : QVariant(),
         m_today.addDays(m_rng.between(90, 1500)),
         item.medicine ? 1 : 0,
         item.medicine ? 1 : 0,
         item.medicine ? 1 : 0,
         item.medicine ? 1 : 0,
         m_rng.chance(0.03) ? 1 : 0,
         m_rng.chance(0.05) ? 1 : 0,
         0,
         1,
         0,
         0,
         0,
         0,
         0});
    return item;
}

// Finds or opens the receiving report for the month, supplier and location of a receipt and
// returns its index in m_headerList. Several items received from one supplier in a month thus
// share a report, as lines of it.
qint32 Generator::headerFor(const Item &item, const QString &location, qint64 secs)
{
    const QDate day = m_start.addDays(secs / kDay);
    // March 2024 becomes 2024 * 12 + 2 = 24290. Dividing by 12 gives the year back, and the
    // remainder plus 1 the month.
    const int month = day.year() * 12 + day.month() - 1;
    const QString key = QStringLiteral("%1|%2|%3").arg(month).arg(item.supplier, location);
    auto it = m_headers.find(key);
    if (it == m_headers.end()) {
        it = m_headers.insert(key, qint32(m_headerList.size()));
        m_headerList.append(Header{item.supplier, location, month});
    }
    return *it;
}

// Plays through one item's history and makes exactly rows stock cards. locs must hold at least one
// location, and the first is the item's warehouse: receipts arrive there and transfers leave from
// there. Cards and document lines are kept in memory, while the closing stock rows are written at
// once.
void Generator::makeStock(Loader &loader, int itemIndex, const QList<QString> &locs, qint64 rows)
{
    const Item &item = m_items.at(itemIndex);
    const int k = int(locs.size());
    // These lists go by the position in locs, not by location number. They hold the running stock
    // and the last count of each location.
    QList<double> balance(k, 0);
    QList<QVariant> lastCount(k);
    QList<double> counted(k, 0);
    const qint64 span = m_start.daysTo(m_today) * kDay;
    // The item's first day falls in the first year at the latest, and in the first half of a
    // shorter history, so that time is left for its movements.
    const qint64 opened =
        m_rng.between(0, qMin<qint64>(365, span / kDay / 2)) * kDay + m_rng.between(7, 9) * 3600;
    const Code sale = item.medicine ? PH : CS;

    // Records the balance as it stands, so callers change the balance first and write afterwards.
    // target is a position in locs, and -1 means no other location, stored as 0.
    const auto write = [&](int j, qint64 secs, Code code, qint64 ref, double qty, int target,
                           qint32 header = -1, qint32 lot = 0, qint32 expiryDay = 0) {
        m_cards.push_back(CardRow{secs, ref, qty, balance.at(j), itemIndex, header, lot, expiryDay,
                                  qint16(locs.at(j).toInt()),
                                  qint16(target < 0 ? 0 : locs.at(target).toInt()), code});
    };
    // A count replaces the balance instead of changing it, and the card's quantity is the counted
    // amount. Its moment and amount are kept for the stock row at the end.
    const auto count = [&](int j, qint64 secs, double qty) {
        balance[j] = qty;
        lastCount[j] = moment(m_start, secs);
        counted[j] = qty;
        write(j, secs, AD, m_nextCount++, qty, -1);
    };
    const auto receive = [&](qint64 secs) {
        // Whole packs arrive: a draw of 7 with a packing of 10 puts 70 pieces on the card and 7
        // packs on the receiving report.
        const double qty = double(m_rng.between(2, 20) * item.packing);
        balance[0] += qty;
        const qint32 header = headerFor(item, locs.at(0), secs);
        const qint32 expiryDay = qint32(secs / kDay + m_rng.between(300, 1100));
        const qint32 lot = qint32(m_nextLot++);
        write(0, secs, PU, 0, qty, -1, header, lot, expiryDay);
        // Made together with the card and with the same lot and expiry, so a card can be traced to
        // its line on the report.
        m_details.push_back(DetailRow{header, itemIndex, lot, expiryDay, qty / item.packing});
    };
    const auto transfer = [&](int to, qint64 secs) {
        // Moves 10% to 50% of the warehouse's stock, rounded down: a balance of 57 and a share of
        // 0.3 give 17. Callers make sure at least 1 is there, so the minimum of 1 cannot take the
        // balance below zero.
        const double qty = qMax(1.0, std::floor(balance.at(0) * (0.1 + m_rng.real() * 0.4)));
        const int source = locs.at(0).toInt();
        const int dest = locs.at(to).toInt();
        // The key packs day, source and target into one number: day 400 from 2 to 17 gives
        // 4000217. Transfers between the same two locations on one day thus share a document. Two
        // digits are set aside for a location, so keys stay distinct for numbers below 100.
        const qint64 ref =
            transferDoc((secs / kDay * 100 + source) * 100 + dest, secs, source, dest, false);
        m_transferLines.push_back(TransferLineRow{qint32(ref), qint32(itemIndex), qty});
        balance[0] -= qty;
        // Two cards come from one transfer, with the same moment and document. The outgoing one is
        // written first, and the stable sort in writeCards keeps it first.
        write(0, secs, WD, ref, qty, to);
        balance[to] += qty;
        write(to, secs, RT, ref, qty, 0);
    };
    const auto sell = [&](int j, qint64 secs) {
        // Sells at most what is there, rounded down. Callers check for a balance of at least 1, so
        // no sale is empty and no balance goes negative.
        const double qty = double(qMin<qint64>(qint64(balance.at(j)), m_rng.between(1, 30)));
        balance[j] -= qty;
        write(j, secs, sale, m_nextCharge++, qty, -1);
    };

    // Every location starts with a count, as a new installation's beginning balances do.
    const qint64 opening = qMin<qint64>(k, rows);
    // With fewer rows than locations, the later locations get no opening count and stay at 0 with
    // no count date. The warehouse's count is in whole packs.
    for (int j = 0; j < opening; ++j)
        count(j, opened,
              double(j == 0 ? m_rng.between(2, 50) * item.packing : m_rng.between(0, 200)));
    qint64 left = rows - opening;
    QList<qint64> times;
    times.reserve(left);
    // The moments start on the day after the opening count and end on the day before the last one,
    // between 07:00 and 20:00, so no movement comes before the opening count.
    for (qint64 i = 0; i < left; ++i)
        times << m_rng.between(opened / kDay + 1, span / kDay - 1) * kDay +
                     m_rng.between(7 * 3600, 20 * 3600 - 1);
    // The balances are computed in this order, so the moments have to rise for a card's balance to
    // follow from the one before it.
    std::sort(times.begin(), times.end());
    // An event takes the time of the first row it writes, so the card spans the whole history
    // however many rows its events write.
    const qint64 total = left;
    // Each pass takes off as many rows as it wrote, and the next moment is found from what is
    // left. Of 10 rows, a transfer uses moment 0 and the next event uses moment 2.
    while (left > 0) {
        const qint64 secs = times.at(total - left);
        const double r = m_rng.real();
        // Three events in ten fall on the warehouse and the others are spread evenly over the
        // remaining locations. With one location it is the warehouse in all cases.
        const int j = k == 1 || m_rng.chance(0.3) ? 0 : int(m_rng.between(1, k - 1));
        if (j == 0 && k > 1) {
            // A transfer needs two rows and stock to move. Without them the draw falls through to
            // a receipt, which takes one row, so the number of cards still comes out exactly.
            if (left >= 2 && balance.at(0) >= 1 && r < 0.6) {
                transfer(int(m_rng.between(1, k - 1)), secs);
                left -= 2;
            } else if (r < 0.97 || balance.at(0) < 1) {
                receive(secs);
                --left;
            } else {
                // A count finds up to 3 pieces fewer or 2 more than the balance, but not less than
                // zero.
                count(0, secs, qMax<double>(0, balance.at(0) + double(m_rng.between(-3, 2))));
                --left;
            }
        } else if (balance.at(j) < 1) {
            // An empty location is supplied before it can sell: from the warehouse if that has
            // stock and two rows are left, otherwise by a receipt into the warehouse, which a
            // later event can pass on. An item with a single location comes this way too.
            if (j != 0 && left >= 2 && balance.at(0) >= 1) {
                transfer(j, secs);
                left -= 2;
            } else {
                receive(secs);
                --left;
            }
        } else if (r < 0.95) {
            sell(j, secs);
            --left;
        } else {
            count(j, secs, qMax<double>(0, balance.at(j) + double(m_rng.between(-3, 2))));
            --left;
        }
    }

    // About one item in twenty waits on an open transfer to one of its other locations.
    if (k > 1 && m_rng.chance(0.05)) {
        // An open transfer changes no balance and writes no card, because its goods have not moved
        // yet.
        const int j = int(m_rng.between(1, k - 1));
        const int source = locs.at(0).toInt();
        const int dest = locs.at(j).toInt();
        // Four buckets for a pair of locations let their open lines gather in up to four documents
        // instead of one for each item.
        const qint64 bucket = m_rng.between(0, 3);
        const qint64 secs = span - m_rng.between(1, 14) * kDay + m_rng.between(8, 16) * 3600;
        // The key is made negative to keep it apart from the day keys of posted transfers: bucket
        // 0 from 2 to 17 gives -218.
        const qint32 doc =
            transferDoc(-((bucket * 100 + source) * 100 + dest) - 1, secs, source, dest, true);
        m_transferLines.push_back(
            TransferLineRow{doc, qint32(itemIndex), double(m_rng.between(1, 10))});
    }

    // The closing balance goes into the stock row, so OnHand equals the balance on the location's
    // latest card for the item.
    for (int j = 0; j < k; ++j) {
        const double onHand = balance.at(j);
        const double consumption = double(m_rng.between(1, 200));
        // About one row in twenty is at or below its reorder level, one in twenty expires
        // within the alert's horizon.
        const double minLevel = m_rng.chance(0.05) ? onHand + double(m_rng.between(1, 50))
                                                   : std::floor(onHand * m_rng.real() * 0.5);
        const QDate expiry = m_rng.chance(0.05) ? m_today.addDays(m_rng.between(-30, 80))
                                                : m_today.addDays(m_rng.between(95, 1100));
        const double markupIn = 20;
        const double markupOut = 15;
        // Prices follow from the average cost and the two markups: a cost of 10.00 sells at 12.00
        // inside and 11.50 outside. The order of the values must match the columns in writeItems.
        m_invent->add({locs.at(j),
                       item.id,
                       0,
                       onHand,
                       0,
                       0,
                       lastCount.at(j),
                       counted.at(j),
                       expiry,
                       minLevel,
                       minLevel * 3,
                       consumption,
                       0,
                       0,
                       0,
                       0,
                       markupIn,
                       markupOut,
                       money(item.cost * (1 + markupIn / 100)),
                       money(item.cost * (1 + markupOut / 100)),
                       item.cost,
                       item.listCost,
                       0,
                       0,
                       0,
                       0,
                       QStringLiteral("1-104-01"),
                       0,
                       number(m_rng.between(1, 5)),
                       number(m_rng.between(1, 5))});
        loader.added();
    }
}

// Spreads the requested stock rows and cards over the items so that the totals come out exactly,
// and has makeStock play through each item. The column lists here fix the order of values in
// makeItem and makeStock.
void Generator::writeItems(Loader &loader)
{
    BulkWriter &master =
        loader.writer(QStringLiteral("tbInvMaster"), {QStringLiteral("ItemID"),
                                                      QStringLiteral("ItemName"),
                                                      QStringLiteral("ItemDesc"),
                                                      QStringLiteral("BrandName"),
                                                      QStringLiteral("SupplierID"),
                                                      QStringLiteral("UnitOfMeasureID"),
                                                      QStringLiteral("Packing"),
                                                      QStringLiteral("ItemClassificationID"),
                                                      QStringLiteral("ItemCategory"),
                                                      QStringLiteral("SubClass"),
                                                      QStringLiteral("GroupCode"),
                                                      QStringLiteral("ItemClass"),
                                                      QStringLiteral("ListCost"),
                                                      QStringLiteral("AverageCost"),
                                                      QStringLiteral("MarkupIn"),
                                                      QStringLiteral("MarkupOut"),
                                                      QStringLiteral("ItemStatus"),
                                                      QStringLiteral("MedicareType"),
                                                      QStringLiteral("BarCode"),
                                                      QStringLiteral("GLCode"),
                                                      QStringLiteral("IncludeInStatement"),
                                                      QStringLiteral("OralInject"),
                                                      QStringLiteral("GenericID"),
                                                      QStringLiteral("PrescriptionID"),
                                                      QStringLiteral("PharmaForm"),
                                                      QStringLiteral("Route"),
                                                      QStringLiteral("ExpiryDate"),
                                                      QStringLiteral("WithLOTNumber"),
                                                      QStringLiteral("IsSeniorDiscounted"),
                                                      QStringLiteral("isPWD"),
                                                      QStringLiteral("PNF"),
                                                      QStringLiteral("isHighAlert"),
                                                      QStringLiteral("isRefrigerated"),
                                                      QStringLiteral("isVATExempt"),
                                                      QStringLiteral("IncludeInMasterRpt"),
                                                      QStringLiteral("FixedPrice"),
                                                      QStringLiteral("FixedCharge"),
                                                      QStringLiteral("FixedEmp"),
                                                      QStringLiteral("isSpecialPrice"),
                                                      QStringLiteral("isVATABLEItem")});
    m_invent = &loader.writer(QStringLiteral("tbInvent"), {QStringLiteral("LocationID"),
                                                           QStringLiteral("ItemID"),
                                                           QStringLiteral("ItemStatus"),
                                                           QStringLiteral("OnHand"),
                                                           QStringLiteral("isADSStock"),
                                                           QStringLiteral("ADSStock"),
                                                           QStringLiteral("LastZevororozCount"),
                                                           QStringLiteral("ManualCount"),
                                                           QStringLiteral("ExpiryDate"),
                                                           QStringLiteral("MinStockLevel"),
                                                           QStringLiteral("MaxStockLevel"),
                                                           QStringLiteral("AveConsumption"),
                                                           QStringLiteral("isFloor"),
                                                           QStringLiteral("Floor"),
                                                           QStringLiteral("isCeiling"),
                                                           QStringLiteral("Ceiling"),
                                                           QStringLiteral("Markup_In"),
                                                           QStringLiteral("Markup_Out"),
                                                           QStringLiteral("SellingPriceIn"),
                                                           QStringLiteral("SellingPriceOut"),
                                                           QStringLiteral("AverageCost"),
                                                           QStringLiteral("ListCost"),
                                                           QStringLiteral("FixedPrice"),
                                                           QStringLiteral("FixedCharge"),
                                                           QStringLiteral("FixedEmp"),
                                                           QStringLiteral("WithVAT"),
                                                           QStringLiteral("GLCode"),
                                                           QStringLiteral("isConvenience"),
                                                           QStringLiteral("CabinetID"),
                                                           QStringLiteral("CabinetLineID")});
    const int items = m_size.items;
    const int locations = m_size.locations;
    const qint64 extra = m_size.itemLocations - items; // locations beyond each item's first
    qint64 placed = 0;
    qint64 cardsSoFar = 0;
    // Locations from 3 on can hold an item of either kind. The two warehouses are handled
    // separately, since which of them comes first depends on the item.
    QList<QString> others;
    for (int i = 3; i <= locations; ++i)
        others << number(i);
    for (int n = 1; n <= items; ++n) {
        // Added to the list before its stock is made, because makeStock finds the item by its
        // index.
        m_items.append(makeItem(n, master));
        const Item &item = m_items.constLast();
        loader.added();
        // Medicines are stocked by the pharmacy's warehouse, everything else by central supply.
        QList<QString> locs{number(item.medicine && locations >= 2 ? 2 : 1)};
        // The difference of two rounded running totals shares out the extra locations without
        // losing any: 5 extra over 3 items gives 1, 2 and 2. The arithmetic is in 64 bits, since
        // the product can be large.
        const qint64 more = extra * n / items - extra * (n - 1) / items;
        QList<QString> pool = others;
        // The other warehouse may hold the item too, but as an ordinary location that is supplied
        // from the first.
        if (locations >= 2)
            pool << number(item.medicine ? 1 : 2);
        // Taking a location out of the pool keeps an item from being placed there twice. The
        // limits in DataSetSize::check() mean that the pool is large enough.
        for (qint64 m = 0; m < more && !pool.isEmpty(); ++m)
            locs << pool.takeAt(qsizetype(m_rng.g() % quint64(pool.size())));
        placed += locs.size();
        // Cards are shared out by the stock rows placed so far: of 1000 cards over 300 rows, 3
        // rows placed give 10 and 5 give 16, so the second item gets 6. At the last item the
        // target equals the requested total.
        const qint64 cardsTarget = m_size.stockCards * placed / m_size.itemLocations;
        makeStock(loader, int(m_items.size()) - 1, locs, cardsTarget - cardsSoFar);
        cardsSoFar = cardsTarget;
        if (n % 500 == 0 || n == items)
            report(QStringLiteral("items"), n, items);
    }
}

// Finishes the purchasing side and writes the receipts and cards. The order is binding: reports
// are numbered first, planPurchasing then links them and their lines to orders, writePurchasing
// reads the lines for the payment requests, and after that the lines are written and released.
// Transfer documents must have been numbered before this, because the cards quote their numbers.
void Generator::writeCards(Loader &loader)
{
    // Receiving reports are numbered in the order of their dates, as posting numbers them.
    QList<qint32> order(m_headerList.size());
    std::iota(order.begin(), order.end(), 0);
    // Supplier and location are compared as numbers, so that 10 comes after 9. No two reports
    // share all three values, so the order is fully settled.
    std::sort(order.begin(), order.end(), [this](qint32 a, qint32 b) {
        const Header &x = m_headerList.at(a);
        const Header &y = m_headerList.at(b);
        return std::make_tuple(x.month, x.supplier.toInt(), x.location.toInt()) <
               std::make_tuple(y.month, y.supplier.toInt(), y.location.toInt());
    });
    // order lists positions in m_headerList, which itself stays as it is because cards and lines
    // refer to it by index.
    for (qsizetype n = 0; n < order.size(); ++n)
        m_headerList[order.at(n)].record = n + 1;
    planPurchasing();
    writePurchasing(loader);

    BulkWriter &headers = loader.writer(
        QStringLiteral("tbInvRRHeader"),
        {QStringLiteral("RecordNumber"), QStringLiteral("RRNumber"), QStringLiteral("SummaryCode"),
         QStringLiteral("LocationID"), QStringLiteral("SupplierID"), QStringLiteral("TransDate"),
         QStringLiteral("TransNum"), QStringLiteral("InvoiceDate"), QStringLiteral("PU_ID"),
         QStringLiteral("TermsID"), QStringLiteral("Purchaser"), QStringLiteral("Approvedby"),
         QStringLiteral("validateBy"), QStringLiteral("Status"), QStringLiteral("PostingDate"),
         QStringLiteral("PONumber"), QStringLiteral("PORecordNumber"), QStringLiteral("PODate")});
    for (qint32 index : std::as_const(order)) {
        const Header &h = m_headerList.at(index);
        // A report is dated the first of its month at 09:00: month 24290 gives 2024-03-01. Its
        // cards keep their own moments within the month.
        const QString when =
            QDate(h.month / 12, h.month % 12 + 1, 1).toString(QStringLiteral("yyyy-MM-dd")) +
            QStringLiteral(" 09:00:00");
        // Reports without an order leave the order columns null.
        const Order *po = h.order < 0 ? nullptr : &m_orders.at(size_t(h.order));
        // The RR number has seven digits, and the cards of the report build theirs in the same way
        // from the same record number. The two formats have to change together.
        headers.add({h.record, QStringLiteral("RR-%1").arg(h.record, 7, 10, QLatin1Char('0')),
                     QStringLiteral("PU"), h.location, h.supplier, when,
                     QStringLiteral("SI-%1").arg(h.record), when,
                     m_consignment.contains(h.supplier) ? 5 : 1, 3, QStringLiteral("E0003"),
                     QStringLiteral("SUPER"), QStringLiteral("E0001"), QStringLiteral("P"), when,
                     po ? QVariant(po->number) : QVariant(), po ? QVariant(po->record) : QVariant(),
                     po ? QVariant(moment(m_start, po->secs)) : QVariant()});
        loader.added();
    }

    BulkWriter &details = loader.writer(
        QStringLiteral("tbInvRRDetails"),
        {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("Quantity"),
         QStringLiteral("ListCost"), QStringLiteral("Packing"), QStringLiteral("LotNumber"),
         QStringLiteral("ExpirationDate"), QStringLiteral("NetCost"), QStringLiteral("QtyOrdered"),
         QStringLiteral("BackOrder"), QStringLiteral("TotalNetCost"), QStringLiteral("VAT"),
         QStringLiteral("Regular"), QStringLiteral("AverageCost"), QStringLiteral("isUpdateAllLoc"),
         QStringLiteral("PORecordNumber"), QStringLiteral("POSequenceNumber"),
         QStringLiteral("PONumber")});
    // Puts the lines in the order of their reports. Being stable, it leaves the lines of one
    // report in the order they were made, item by item.
    std::stable_sort(m_details.begin(), m_details.end(),
                     [this](const DetailRow &a, const DetailRow &b) {
                         return m_headerList.at(a.header).record < m_headerList.at(b.header).record;
                     });
    for (const DetailRow &d : m_details) {
        const Item &item = m_items.at(d.item);
        const OrderLine *line = d.orderLine < 0 ? nullptr : &m_orderLines.at(size_t(d.orderLine));
        const Order *po = line ? &m_orders.at(size_t(line->order)) : nullptr;
        // Quantities are in packs, so the costs for a piece are multiplied by the packing, except
        // AverageCost, which stays for a piece. QtyOrdered is the amount of the whole order line,
        // which may have been delivered in several lots; without an order it is the amount
        // received.
        details.add({m_headerList.at(d.header).record, item.id, d.packs,
                     item.listCost * item.packing, item.packing, QStringLiteral("LOT%1").arg(d.lot),
                     m_start.addDays(d.expiryDay), item.cost * item.packing,
                     line ? line->packs : d.packs, 0, money(d.packs * item.cost * item.packing), 0,
                     1, item.cost, QStringLiteral("N"), po ? QVariant(po->record) : QVariant(),
                     line ? QVariant(line->seq) : QVariant(),
                     po ? QVariant(po->number) : QVariant()});
        loader.added();
    }
    // Gives the memory back before the cards, the largest table in memory, are sorted. No step
    // after this reads the lines.
    m_details = {};

    BulkWriter &card =
        loader.writer(QStringLiteral("tbInvStockCard"),
                      {QStringLiteral("LocationID"),       QStringLiteral("ItemID"),
                       QStringLiteral("TransDate"),        QStringLiteral("PostingDate"),
                       QStringLiteral("RefNum"),           QStringLiteral("SummaryCode"),
                       QStringLiteral("ItemType"),         QStringLiteral("Quantity"),
                       QStringLiteral("Balance"),          QStringLiteral("UserID"),
                       QStringLiteral("TargetLocationID"), QStringLiteral("NetCost"),
                       QStringLiteral("Amount"),           QStringLiteral("AverageCost"),
                       QStringLiteral("ListCost"),         QStringLiteral("Consumption_Date"),
                       QStringLiteral("LotNumber"),        QStringLiteral("Packing"),
                       QStringLiteral("RRecordNumber"),    QStringLiteral("isPharmaceuticalTrans"),
                       QStringLiteral("isVATABLETrans")});
    // Stable: rows of one moment keep the order their item's movements made them in.
    std::stable_sort(m_cards.begin(), m_cards.end(),
                     [](const CardRow &a, const CardRow &b) { return a.secs < b.secs; });
    // Indexed by the Code enumeration.
    static const char *const codes[] = {"AD", "PU", "WD", "RT", "PH", "CS"};
    const qint64 total = qint64(m_cards.size());
    qint64 done = 0;
    for (const CardRow &r : m_cards) {
        const Item &item = m_items.at(r.item);
        const QString when = moment(m_start, r.secs);
        // Left null unless the movement has a value for them; a count or a sale sets none of the
        // four.
        QVariant target;
        QVariant record;
        QVariant expiry;
        QVariant lot;
        QString ref;
        switch (r.code) {
        case AD:
            ref = QStringLiteral("PC-%1").arg(r.ref, 7, 10, QLatin1Char('0'));
            break;
        case PU: {
            // A receipt has no number of its own in ref, so the number comes from its report. The
            // other location's column carries the supplier here.
            const qint64 rr = m_headerList.at(r.header).record;
            ref = QStringLiteral("RR-%1").arg(rr, 7, 10, QLatin1Char('0'));
            record = rr;
            target = item.supplier;
            expiry = m_start.addDays(r.expiryDay);
            lot = QStringLiteral("LOT%1").arg(r.lot);
            break;
        }
        case WD:
        case RT:
            // ref is a position in m_docs, and both cards of the transfer show the number of that
            // document.
            ref = QStringLiteral("WD-%1").arg(m_docs.at(size_t(r.ref)).record, 8, 10,
                                              QLatin1Char('0'));
            target = number(r.target);
            break;
        case PH:
        case CS:
            ref = QStringLiteral("CH-%1").arg(r.ref, 9, 10, QLatin1Char('0'));
            break;
        }
        // The amount is quantity times average cost for all movements, sales included, while
        // NetCost is filled for receipts alone.
        card.add({number(r.location),
                  item.id,
                  when,
                  when,
                  ref,
                  QLatin1String(codes[r.code]),
                  item.medicine ? QStringLiteral("P") : QStringLiteral("C"),
                  r.qty,
                  r.balance,
                  QStringLiteral("CLERK"),
                  target,
                  r.code == PU ? QVariant(item.cost) : QVariant(),
                  money(r.qty * item.cost),
                  item.cost,
                  item.listCost,
                  expiry,
                  lot,
                  item.packing,
                  record,
                  item.medicine ? 1 : 0,
                  0});
        loader.added();
        if (++done % 100000 == 0 || done == total)
            report(QStringLiteral("stock cards"), done, total);
    }
    m_cards = {};
}

// Finds or creates the document for a key, counts one line on it and returns its index in m_docs.
// The index stays good while the vector grows; a pointer would not.
qint32 Generator::transferDoc(qint64 key, qint64 secs, int source, int target, bool open)
{
    auto it = m_docIndex.find(key);
    if (it == m_docIndex.end()) {
        it = m_docIndex.insert(key, qint32(m_docs.size()));
        m_docs.push_back(TransferDoc{secs, 0, 0, qint16(source), qint16(target), open});
    }
    TransferDoc &d = m_docs[size_t(*it)];
    d.secs = qMin(d.secs, secs);
    ++d.lines;
    return *it;
}

// Numbers and writes the transfer documents, their lines and the requests behind them. It runs
// before writeCards, which prints the numbers given here.
void Generator::writeTransfers(Loader &loader)
{
    // Numbered in the order of their dates, as saving numbers them; the open ones are the latest.
    std::vector<qint32> order(m_docs.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](qint32 a, qint32 b) {
        return m_docs.at(size_t(a)).secs < m_docs.at(size_t(b)).secs;
    });
    // Assigned through the sorted positions, so m_docs keeps the order that lines and cards refer
    // to.
    for (size_t n = 0; n < order.size(); ++n)
        m_docs[size_t(order.at(n))].record = qint64(n) + 1;

    BulkWriter &headers = loader.writer(
        QStringLiteral("tbInvWithdrawHeader"),
        {QStringLiteral("RecordNumber"), QStringLiteral("TransNum"), QStringLiteral("LocationID"),
         QStringLiteral("TargetLocationID"), QStringLiteral("TransDate"),
         QStringLiteral("CorrectionEntry"), QStringLiteral("RequestNumber"),
         QStringLiteral("Status"), QStringLiteral("VerifiedBy"), QStringLiteral("ReleasedBy")});
    // Every third document, and every open one, was made from a department's request.
    const auto request = [](const TransferDoc &d) {
        // Depends on the record number, so it gives the right answer only after the numbering
        // above. Posted document 12 has request IR-00000012, and posted document 13 has none.
        return d.open || d.record % 3 == 0
                   ? QStringLiteral("IR-%1").arg(d.record, 8, 10, QLatin1Char('0'))
                   : QString();
    };
    for (qint32 index : order) {
        const TransferDoc &d = m_docs.at(size_t(index));
        const QString req = request(d);
        // An open document is still called NEW and has no status and no releaser. Among the open
        // ones, those with an odd record number are not verified yet.
        headers.add({d.record,
                     d.open ? QStringLiteral("NEW")
                            : QStringLiteral("WD-%1").arg(d.record, 8, 10, QLatin1Char('0')),
                     number(d.source), number(d.target), moment(m_start, d.secs), 0,
                     req.isEmpty() ? QVariant() : QVariant(req),
                     d.open ? QVariant() : QVariant(QStringLiteral("P")),
                     d.open && d.record % 2 ? QVariant() : QVariant(QStringLiteral("SUPER")),
                     d.open ? QVariant() : QVariant(QStringLiteral("CLERK"))});
        loader.added();
    }

    // Brings the lines of a document together, on which the line numbering below relies.
    std::stable_sort(m_transferLines.begin(), m_transferLines.end(),
                     [this](const TransferLineRow &a, const TransferLineRow &b) {
                         return m_docs.at(size_t(a.doc)).record < m_docs.at(size_t(b.doc)).record;
                     });
    BulkWriter &details = loader.writer(QStringLiteral("tbInvWithdrawDetails"),
                                        {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"),
                                         QStringLiteral("Quantity"), QStringLiteral("UnitCost"),
                                         QStringLiteral("ForRetail"), QStringLiteral("isADS"),
                                         QStringLiteral("AverageCost"), QStringLiteral("LineNo")});
    BulkWriter &requests = loader.writer(
        QStringLiteral("tbInvWithdrawRequest"),
        {QStringLiteral("DocumentNumber"), QStringLiteral("ItemID"), QStringLiteral("LocationID"),
         QStringLiteral("TargetLocationID"), QStringLiteral("TransDate"),
         QStringLiteral("Quantity"), QStringLiteral("UnitCost"), QStringLiteral("ForRetail"),
         QStringLiteral("RequestedBy"), QStringLiteral("isReturn"), QStringLiteral("Verifiedby"),
         QStringLiteral("Status"), QStringLiteral("ProcessDate"), QStringLiteral("ProcessBy"),
         QStringLiteral("InvStatus")});
    // No index is -1, so the first line starts a new document and gets number 1.
    qint32 lastDoc = -1;
    int lineNo = 0;
    const qint64 total = qint64(m_transferLines.size());
    qint64 done = 0;
    for (const TransferLineRow &l : m_transferLines) {
        const TransferDoc &d = m_docs.at(size_t(l.doc));
        const Item &item = m_items.at(l.item);
        lineNo = l.doc == lastDoc ? lineNo + 1 : 1;
        lastDoc = l.doc;
        details.add(
            {d.record, item.id, l.qty, item.cost, QStringLiteral("N"), 0, item.cost, lineNo});
        loader.added();
        const QString req = request(d);
        // The request sees the transfer from the other side, so its location is the transfer's
        // target and its target the transfer's source. Its date is not allowed to fall before the
        // start of the history.
        if (!req.isEmpty()) {
            // The department (the transfer's target) asked the day before.
            requests.add({req, item.id, number(d.target), number(d.source),
                          moment(m_start, qMax<qint64>(0, d.secs - kDay)), l.qty, item.cost,
                          QStringLiteral("N"), QStringLiteral("E%1").arg(1001 + d.target % 5), 0,
                          QStringLiteral("E1001"),
                          d.open ? QStringLiteral("P") : QStringLiteral("A"),
                          moment(m_start, d.secs), QStringLiteral("CLERK"),
                          d.open ? QVariant() : QVariant(QStringLiteral("P"))});
            loader.added();
        }
        if (++done % 100000 == 0 || done == total)
            report(QStringLiteral("transfers"), done, total);
    }
    // Requests not processed yet: the departments' latest, some still to be verified.
    const qint64 span = m_start.daysTo(m_today) * kDay;
    // One waiting request for 500 items, and at least two, so that a small data set still shows
    // some.
    const int pending = qMax(2, m_size.items / 500);
    for (int n = 1; n <= pending; ++n) {
        const QString req = QStringLiteral("IR-P%1").arg(n, 7, 10, QLatin1Char('0'));
        // Departments are the locations from 3 on. With fewer than three locations the last one
        // has to ask.
        const int dept = int(m_rng.between(qMin(3, m_size.locations), m_size.locations));
        const qint64 secs = span - m_rng.between(1, 7) * kDay + m_rng.between(8, 16) * 3600;
        const int lines = int(m_rng.between(1, 10));
        for (int i = 0; i < lines; ++i) {
            const Item &item = m_rng.pick(m_items);
            // These requests have no transfer behind them, so the processing columns and the
            // status are null. Each fourth one is not verified yet either.
            requests.add({req, item.id, number(dept),
                          number(item.medicine && m_size.locations >= 2 ? 2 : 1),
                          moment(m_start, secs), double(m_rng.between(1, 20)), item.cost,
                          QStringLiteral("N"), QStringLiteral("E1002"), 0,
                          n % 4 == 0 ? QVariant() : QVariant(QStringLiteral("E1001")), QVariant(),
                          QVariant(), QVariant(), QVariant()});
            loader.added();
        }
    }
    // Releases the lines before the orders are planned and the cards are sorted.
    m_transferLines = {};
}

// Works out the orders and requisitions in memory without writing anything. It goes backwards:
// goods that arrived get an order that explains them, and orders get requisitions that led to
// them. Further orders and requisitions without a delivery are then added. Needs the record
// numbers of the receiving reports.
void Generator::planPurchasing()
{
    if (m_size.orders <= 0)
        return;
    const qint64 span = m_start.daysTo(m_today) * kDay;
    // The orders cover the last 365 days, or the whole history if it is shorter.
    const qint64 yearAgo = qMax<qint64>(0, span - 365 * kDay);
    const auto dayTime = [this] { return m_rng.between(8 * 3600, 17 * 3600); };
    // The same 09:00 on the first of the month that writeCards prints. The first month may begin
    // before the history does and then gives a negative value, which keeps it out of the reports
    // that get an order.
    const auto headerSecs = [this](const Header &h) {
        return m_start.daysTo(QDate(h.month / 12, h.month % 12 + 1, 1)) * kDay + 9 * 3600;
    };
    // The items each supplier delivers to each warehouse, in a fixed order.
    QHash<QString, QList<qint32>> offered;
    // The key joins supplier and warehouse, for example 12|2. The warehouse is picked by the same
    // rule as in writeItems, so it is where the item's receipts arrive.
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const Item &item = m_items.at(i);
        if (!item.supplier.isEmpty())
            offered[item.supplier + QLatin1Char('|') +
                    number(item.medicine && m_size.locations >= 2 ? 2 : 1)]
                << qint32(i);
    }
    // A QHash gives its keys in no fixed order. Without sorting, the same seed could pick other
    // suppliers on another run.
    QStringList sellers = offered.keys();
    std::sort(sellers.begin(), sellers.end());
    if (sellers.isEmpty())
        return;
    // The number of lines varies from half to one and a half times the average: 40 lines over 10
    // orders gives 4 on average, and 2 to 6 for an order.
    const double perOrder = double(m_size.orderLines) / m_size.orders;
    const auto lineCount = [&] {
        return int(qMax<qint64>(1, m_rng.between(qint64(perOrder / 2), qint64(perOrder * 1.5))));
    };
    // Lines of items the supplier offers that the order does not hold yet.
    const auto addLines = [&](qint32 order, QSet<qint32> &taken, int want, char status) {
        // The reference holds because the loop below adds to the lines and not to the orders.
        const Order &o = m_orders.at(size_t(order));
        const QList<qint32> pool = offered.value(o.supplier + QLatin1Char('|') + o.location);
        // The tries are limited because a supplier may offer fewer items than wanted. The order
        // then gets fewer lines, or none; a want of zero or less adds nothing.
        for (int tries = 0; want > 0 && tries < want * 4 && !pool.isEmpty(); ++tries) {
            const qint32 item = m_rng.pick(pool);
            if (taken.contains(item))
                continue;
            taken.insert(item);
            m_orderLines.push_back(OrderLine{order, item, double(m_rng.between(1, 20)), 0, status});
            --want;
        }
    };

    // The last year's receiving reports deliver orders, newest first.
    QHash<qint32, QList<qint32>> detailsOf;
    // Gathers the lines of each report once, so that the loop over the reports need not search all
    // of them.
    for (size_t i = 0; i < m_details.size(); ++i)
        detailsOf[m_details[i].header] << qint32(i);
    QList<qint32> delivering;
    for (qsizetype h = 0; h < m_headerList.size(); ++h)
        if (headerSecs(m_headerList.at(h)) >= yearAgo)
            delivering << qint32(h);
    std::sort(delivering.begin(), delivering.end(), [this](qint32 a, qint32 b) {
        return m_headerList.at(a).record > m_headerList.at(b).record;
    });
    // At most 85% of the orders are delivered ones: of 100 orders up to 85 come from reports,
    // newest first, and the rest are left for open and cancelled orders.
    delivering.resize(qMin(delivering.size(), qsizetype(m_size.orders * 0.85)));
    for (qint32 h : std::as_const(delivering)) {
        Header &header = m_headerList[h];
        const qint64 received = headerSecs(header);
        const qint32 index = qint32(m_orders.size());
        Order o;
        o.supplier = header.supplier;
        o.location = header.location;
        // Taking off 9 hours brings the report's moment back to midnight before a time of day is
        // added. A report of day 100, with 10 days and 08:30 drawn, gives an order on day 90 at
        // 08:30.
        o.secs = qMax<qint64>(0, received - m_rng.between(5, 25) * kDay - 9 * 3600) + dayTime();
        o.header = h;
        m_orders.push_back(o);
        // Links both ways: the order knows its report and the report its order.
        header.order = index;
        // An item received several times in the month stands on the order once. Receipts of 3 and
        // 5 packs become a single line of 8 packs, ordered and received.
        QHash<qint32, qint32> lineOf;
        QSet<qint32> taken;
        for (qint32 d : detailsOf.value(h)) {
            DetailRow &row = m_details[size_t(d)];
            auto line = lineOf.find(row.item);
            if (line == lineOf.end()) {
                line = lineOf.insert(row.item, qint32(m_orderLines.size()));
                m_orderLines.push_back(OrderLine{index, row.item, 0, 0, 'P'});
                taken.insert(row.item);
            }
            m_orderLines[size_t(*line)].packs += row.packs;
            m_orderLines[size_t(*line)].received += row.packs;
            // The receipt line points to the order line, from which writeCards takes the order's
            // number and the ordered quantity.
            row.orderLine = *line;
        }
        // What the supplier has not delivered: still due on a recent order, closed on an old one.
        const size_t before = m_orderLines.size();
        // What is missing to the drawn number of lines is added as ordered but not received. If
        // the delivery has as many lines already, nothing is added.
        addLines(index, taken, lineCount() - int(lineOf.size()), 'U');
        const bool due = m_orderLines.size() > before;
        const bool recent = span - received < 60 * kDay;
        // With undelivered lines the age decides: under 60 days the order is B, still due; from 60
        // days on it is P and marked closed. Fully delivered orders are P and not closed.
        m_orders[size_t(index)].status = due && recent ? 'B' : 'P';
        m_orders[size_t(index)].closed = due && !recent;
    }
    // Orders not delivered: the open ones of the last weeks, and the cancelled ones of the year.
    while (m_orders.size() < size_t(m_size.orders)) {
        // Splits a key back into supplier and warehouse. Drawing from the keys makes sure that
        // there are items to order.
        const QStringList key = m_rng.pick(sellers).split(QLatin1Char('|'));
        const bool cancelled = m_rng.chance(0.35);
        const qint32 index = qint32(m_orders.size());
        Order o;
        o.supplier = key.at(0);
        o.location = key.at(1);
        // A cancelled order may lie anywhere in the last year, while an open one is 1 to 45 days
        // old.
        o.secs = (cancelled ? m_rng.between(yearAgo / kDay, span / kDay - 1)
                            : span / kDay - m_rng.between(1, 45)) *
                     kDay +
                 dayTime();
        o.status = cancelled ? 'C' : 'U';
        // Four out of five open orders are posted, and no cancelled one is.
        o.posted = !cancelled && m_rng.chance(0.8);
        m_orders.push_back(o);
        QSet<qint32> taken;
        addLines(index, taken, lineCount(), cancelled ? 'C' : 'U');
    }

    // Numbered in the order of their dates, as saving numbers them, each year from 1; the lines
    // of an order together.
    std::vector<qint32> byDate(m_orders.size());
    // Sorts positions, not the orders, because lines, reports and requisitions refer to orders by
    // position. Orders of the same moment stay in the order they were made.
    std::iota(byDate.begin(), byDate.end(), 0);
    std::stable_sort(byDate.begin(), byDate.end(), [this](qint32 a, qint32 b) {
        return m_orders.at(size_t(a)).secs < m_orders.at(size_t(b)).secs;
    });
    int year = 0;
    int inYear = 0;
    for (size_t n = 0; n < byDate.size(); ++n) {
        Order &o = m_orders[size_t(byDate[n])];
        o.record = qint64(n) + 1;
        const int y = m_start.addDays(o.secs / kDay).year();
        // A new year starts at 1 again. The first order differs from the starting year 0 and so
        // begins at 1 as well, for example 2024-00001.
        inYear = y == year ? inYear + 1 : 1;
        year = y;
        o.number = QStringLiteral("%1-%2").arg(y).arg(inYear, 5, 10, QLatin1Char('0'));
    }
    // The last order in date order holds the highest number of the latest year, from which
    // finishPurchasing sets the program's counter.
    m_lastOrderNumber = {year, inYear};
    std::vector<std::vector<qint32>> linesOf(m_orders.size());
    for (size_t i = 0; i < m_orderLines.size(); ++i)
        linesOf[size_t(m_orderLines[i].order)].push_back(qint32(i));
    // Runs on over all orders in the order of their dates, so the lines of an order have
    // consecutive numbers.
    qint64 seq = 0;
    for (qint32 o : byDate)
        for (qint32 l : linesOf[size_t(o)])
            m_orderLines[size_t(l)].seq = ++seq;

    // Each order was made of one or two requisitions of its warehouse, a few days before it;
    // besides them, the latest requisitions wait to be ordered and some were cancelled.
    const int waiting = qMax(2, m_size.requisitions / 20);
    // With the waiting ones these are the requisitions that lead to no order, about a twentieth of
    // the total each.
    const int cancelled = m_size.requisitions / 20;
    // How many orders get two requisitions so that the total comes out. Of 200 requisitions for
    // 150 orders, 10 wait and 10 are cancelled, so 30 orders get two: 150 + 30 + 20 = 200. Too few
    // requisitions give 0, and too many stop at one extra for each order.
    int twice = qBound(0, m_size.requisitions - waiting - cancelled - m_size.orders, m_size.orders);
    for (qint32 o : byDate) {
        const Order &order = m_orders.at(size_t(o));
        const std::vector<qint32> &lines = linesOf[size_t(o)];
        // An order with fewer than two lines cannot be split, and its turn passes to a later
        // order.
        const int parts = twice > 0 && lines.size() > 1 ? 2 : 1;
        twice -= parts - 1;
        for (int part = 0; part < parts; ++part) {
            Requisition r;
            r.secs = qMax<qint64>(0, order.secs - m_rng.between(2, 10) * kDay);
            r.location = order.location;
            r.status = 'C';
            const qint32 index = qint32(m_requisitions.size());
            // Shares the lines without a gap or an overlap: 5 lines in two parts give 0 to 1 and 2
            // to 4.
            for (size_t i = part * lines.size() / parts; i < (part + 1) * lines.size() / parts;
                 ++i) {
                OrderLine &line = m_orderLines[size_t(lines[i])];
                // Kept on the line and not on the order, because the two halves of an order may
                // come from different requisitions.
                line.requisition = index;
                r.lines.push_back({line.item, line.packs});
            }
            m_requisitions.push_back(std::move(r));
        }
    }
    // The first passes make the waiting requisitions, from the last 30 days, and the rest the
    // cancelled ones from anywhere in the last year.
    for (int n = 0; n < waiting + cancelled; ++n) {
        const bool open = n < waiting;
        const QStringList key = m_rng.pick(sellers).split(QLatin1Char('|'));
        const QList<qint32> pool = offered.value(key.join(QLatin1Char('|')));
        Requisition r;
        r.location = key.at(1);
        r.secs = (open ? span / kDay - m_rng.between(1, 30)
                       : m_rng.between(yearAgo / kDay, span / kDay - 1)) *
                     kDay +
                 dayTime();
        // Of the waiting ones about four in five are approved and the others are not yet.
        r.status = !open ? 'D' : m_rng.chance(0.8) ? 'P' : 'U';
        QSet<qint32> taken;
        // As with order lines, the tries are limited, since the supplier may offer fewer than the
        // 5 to 15 items wanted.
        for (int i = 0, want = int(m_rng.between(5, 15)); i < want * 4 && want > 0; ++i) {
            const qint32 item = m_rng.pick(pool);
            if (taken.contains(item))
                continue;
            taken.insert(item);
            r.lines.push_back({item, double(m_rng.between(1, 20))});
            --want;
        }
        m_requisitions.push_back(std::move(r));
    }
    std::vector<qint32> rivByDate(m_requisitions.size());
    // Numbered by date in the same way as the orders, again without moving the requisitions
    // themselves.
    std::iota(rivByDate.begin(), rivByDate.end(), 0);
    std::stable_sort(rivByDate.begin(), rivByDate.end(), [this](qint32 a, qint32 b) {
        return m_requisitions.at(size_t(a)).secs < m_requisitions.at(size_t(b)).secs;
    });
    for (size_t n = 0; n < rivByDate.size(); ++n)
        m_requisitions[size_t(rivByDate[n])].record = qint64(n) + 1;
}

// Writes what planPurchasing worked out, in record order, and then the payment requests. With no
// orders planned it writes nothing. It has to run while m_details is still filled, because the
// payment amounts are summed from it.
void Generator::writePurchasing(Loader &loader)
{
    if (m_orders.empty())
        return;
    const qint64 span = m_start.daysTo(m_today) * kDay;
    // Eight digits with leading zeros. Requisition headers, order headers and order lines all use
    // this form, so the references between them match.
    const auto rivNumber = [](qint64 record) {
        return QStringLiteral("%1").arg(record, 8, 10, QLatin1Char('0'));
    };
    std::vector<qint32> rivOrder(m_requisitions.size());
    std::iota(rivOrder.begin(), rivOrder.end(), 0);
    std::sort(rivOrder.begin(), rivOrder.end(), [this](qint32 a, qint32 b) {
        return m_requisitions.at(size_t(a)).record < m_requisitions.at(size_t(b)).record;
    });
    BulkWriter &rivHeaders = loader.writer(
        QStringLiteral("tbInvRIVHeader"),
        {QStringLiteral("RecordNumber"), QStringLiteral("RIVNumber"), QStringLiteral("RIVDate"),
         QStringLiteral("LocationID"), QStringLiteral("Purpose"), QStringLiteral("RequisitionerID"),
         QStringLiteral("UserID"), QStringLiteral("EP"), QStringLiteral("Approved"),
         QStringLiteral("Approvedby"), QStringLiteral("ApprovedDate"),
         QStringLiteral("OrderStatus")});
    BulkWriter &rivLines = loader.writer(
        QStringLiteral("tbInvRIVDetails"),
        {QStringLiteral("SequenceNumber"), QStringLiteral("RecordNumber"), QStringLiteral("ItemID"),
         QStringLiteral("Qty"), QStringLiteral("UnitCost"), QStringLiteral("Packing"),
         QStringLiteral("bitGeneric"), QStringLiteral("GLCode")});
    static const QStringList purposes =
        words("REPLENISHMENT OF STOCKS|BUFFER STOCK|FOR WARD USE|FOR OR USE|SCHEDULED REORDER");
    qint64 rivSeq = 0;
    for (qint32 index : rivOrder) {
        const Requisition &r = m_requisitions.at(size_t(index));
        const QString when = moment(m_start, r.secs);
        // That leaves P and C: a requisition that became an order must have been approved.
        const bool approved = r.status != 'U' && r.status != 'D';
        // Approved has three states: null while undecided, 0 for a cancelled requisition and 1 for
        // an approved one, which also gets an approver and a date.
        rivHeaders.add({r.record, rivNumber(r.record), when, r.location, m_rng.pick(purposes),
                        QStringLiteral("E1003"), QStringLiteral("CLERK"), 0,
                        r.status == 'U' ? QVariant() : QVariant(approved ? 1 : 0),
                        approved ? QVariant(QStringLiteral("SUPER")) : QVariant(),
                        approved ? QVariant(when) : QVariant(), QString(QLatin1Char(r.status))});
        loader.added();
        for (const auto &[item, packs] : r.lines) {
            const Item &it = m_items.at(item);
            // Quantities are in packs, so the unit cost is that of a pack. rivSeq counts on over
            // all requisitions, and finishPurchasing moves the sequence of this key behind it.
            rivLines.add({++rivSeq, r.record, it.id, packs, money(it.cost * it.packing), it.packing,
                          0, QStringLiteral("1-104-01")});
            loader.added();
        }
    }

    std::vector<qint32> byRecord(m_orders.size());
    std::iota(byRecord.begin(), byRecord.end(), 0);
    std::sort(byRecord.begin(), byRecord.end(), [this](qint32 a, qint32 b) {
        return m_orders.at(size_t(a)).record < m_orders.at(size_t(b)).record;
    });
    // Groups the lines by order in one pass; the lines of an order keep the order of their
    // sequence numbers.
    std::vector<std::vector<qint32>> linesOf(m_orders.size());
    for (size_t i = 0; i < m_orderLines.size(); ++i)
        linesOf[size_t(m_orderLines[i].order)].push_back(qint32(i));
    BulkWriter &poHeaders =
        loader.writer(QStringLiteral("tbInvPOHeader"),
                      {QStringLiteral("RecordNumber"),  QStringLiteral("PONumber"),
                       QStringLiteral("SupplierID"),    QStringLiteral("LocationID"),
                       QStringLiteral("OrderDate"),     QStringLiteral("OrderStatus"),
                       QStringLiteral("isPosted"),      QStringLiteral("isPrinted"),
                       QStringLiteral("TermsID"),       QStringLiteral("TotalCost"),
                       QStringLiteral("Requisitioner"), QStringLiteral("RIVNumber"),
                       QStringLiteral("RIVDate"),       QStringLiteral("Remarks"),
                       QStringLiteral("EmployeeID"),    QStringLiteral("UserID"),
                       QStringLiteral("PreparedBy"),    QStringLiteral("ApprovedBy"),
                       QStringLiteral("CancelDate"),    QStringLiteral("CancelledBy"),
                       QStringLiteral("killUserID"),    QStringLiteral("isVat"),
                       QStringLiteral("Discount"),      QStringLiteral("FixedDiscount"),
                       QStringLiteral("isDelivered")});
    BulkWriter &poLines = loader.writer(
        QStringLiteral("tbInvPODetails"),
        {QStringLiteral("SequenceNumber"), QStringLiteral("RecordNumber"),
         QStringLiteral("PONumber"), QStringLiteral("ItemID"), QStringLiteral("OrderStatus"),
         QStringLiteral("LocationID"), QStringLiteral("Quantity"), QStringLiteral("Packing"),
         QStringLiteral("UnitCost"), QStringLiteral("TotalCost"), QStringLiteral("Discount"),
         QStringLiteral("AddDiscount"), QStringLiteral("NetAmount"), QStringLiteral("WithVAT"),
         QStringLiteral("Free"), QStringLiteral("BackOrder"), QStringLiteral("QuantityRecv"),
         QStringLiteral("RIVNumber"), QStringLiteral("RIVRecordNumber")});
    for (qint32 index : byRecord) {
        const Order &o = m_orders.at(size_t(index));
        double total = 0;
        for (qint32 l : linesOf[size_t(index)]) {
            const OrderLine &line = m_orderLines.at(size_t(l));
            const Item &it = m_items.at(line.item);
            // The header needs its total before its lines are written, so the lines are gone
            // through twice.
            total += money(line.packs * it.cost * it.packing);
        }
        // The header can name one requisition and takes that of its first line. An order that got
        // no lines has none, and its columns stay null.
        const qint32 first = linesOf[size_t(index)].empty()
                                 ? -1
                                 : m_orderLines.at(size_t(linesOf[size_t(index)][0])).requisition;
        const Requisition *riv = first < 0 ? nullptr : &m_requisitions.at(size_t(first));
        const QString when = moment(m_start, o.secs);
        const bool cancelled = o.status == 'C';
        // A cancellation is dated the day after the order, but not later than the last second of
        // the history. killUserID is filled for the old orders that were closed with goods still
        // missing.
        poHeaders.add(
            {o.record,
             o.number,
             o.supplier,
             o.location,
             when,
             QString(QLatin1Char(o.status)),
             o.posted ? 1 : 0,
             o.posted ? 1 : 0,
             3,
             money(total),
             QStringLiteral("E1003"),
             riv ? QVariant(rivNumber(riv->record)) : QVariant(),
             riv ? QVariant(moment(m_start, riv->secs)) : QVariant(),
             QString(),
             QStringLiteral("E1001"),
             QStringLiteral("CLERK"),
             QStringLiteral("E1001"),
             QStringLiteral("SUPER"),
             cancelled ? QVariant(moment(m_start, qMin(span - 1, o.secs + kDay))) : QVariant(),
             cancelled ? QVariant(QStringLiteral("SUPER")) : QVariant(),
             o.closed ? QVariant(QStringLiteral("SUPER")) : QVariant(),
             1,
             0,
             0,
             o.header >= 0 ? 1 : 0});
        loader.added();
        for (qint32 l : linesOf[size_t(index)]) {
            const OrderLine &line = m_orderLines.at(size_t(l));
            const Item &it = m_items.at(line.item);
            const double cost = money(it.cost * it.packing);
            // A line names its own requisition, which for an order made of two may differ from the
            // one in the header.
            const Requisition *from =
                line.requisition < 0 ? nullptr : &m_requisitions.at(size_t(line.requisition));
            poLines.add({line.seq, o.record, o.number, it.id, QString(QLatin1Char(line.status)),
                         o.location, line.packs, it.packing, cost, money(line.packs * cost), 0, 0,
                         money(line.packs * cost), QStringLiteral("Y"), 0, 0, line.received,
                         from ? QVariant(rivNumber(from->record)) : QVariant(),
                         from ? QVariant(from->record) : QVariant()});
            loader.added();
        }
    }

    // A payment request for each supplier's deliveries of a month, paid unless recent.
    QMap<std::pair<int, int>, QList<qint32>> deliveries; // by month and supplier
    // The map sorts by month and then supplier, so the payment requests are numbered by the month
    // of the deliveries.
    for (const Order &o : m_orders)
        if (o.header >= 0) {
            const Header &h = m_headerList.at(o.header);
            deliveries[{h.month, h.supplier.toInt()}] << o.header;
        }
    // The value of each report, summed from its lines. A report not seen before starts at 0.
    QHash<qint32, double> amounts;
    for (const DetailRow &d : m_details) {
        const Item &it = m_items.at(d.item);
        amounts[d.header] += money(d.packs * it.cost * it.packing);
    }
    BulkWriter &requests = loader.writer(
        QStringLiteral("tbInvReqPaymentHeader"),
        {QStringLiteral("RecordNumber"), QStringLiteral("Payee"), QStringLiteral("AmountDue"),
         QStringLiteral("DatePrepared"), QStringLiteral("DueDate"), QStringLiteral("RequestedBy"),
         QStringLiteral("ApprovedBy"), QStringLiteral("Status"), QStringLiteral("SupplierID")});
    BulkWriter &requestLines = loader.writer(
        QStringLiteral("tbInvReqPaymentDetails"),
        {QStringLiteral("RecordNumber"), QStringLiteral("Invoice"), QStringLiteral("RRNumber"),
         QStringLiteral("PONumber"), QStringLiteral("Amount"), QStringLiteral("UserID"),
         QStringLiteral("LineNumber")});
    // Document number and date joined for display, such as SI-12 / 03/01/2024.
    const auto shown = [](const QString &number, const QDate &date) {
        return number + QStringLiteral(" / ") + date.toString(QStringLiteral("MM/dd/yyyy"));
    };
    int n = 0;
    for (auto it = deliveries.cbegin(); it != deliveries.cend(); ++it) {
        const QDate received(it.key().first / 12, it.key().first % 12 + 1, 1);
        // A request is prepared 3 to 20 days after the delivery. For a delivery of the current
        // month that could lie in the future, so yesterday is the latest day allowed.
        const QDate prepared = qMin(m_today.addDays(-1), received.addDays(m_rng.between(3, 20)));
        const QString number = QString::number(++n);
        double due = 0;
        for (qint32 h : it.value())
            due += amounts.value(h);
        const QString supplier = m_headerList.at(it.value().first()).supplier;
        // The due date is 30 days after preparation. Status P is given once more than those 30
        // days have passed; before that it is null.
        requests.add({number, m_supplierNames.value(supplier), money(due), prepared,
                      prepared.addDays(30), QStringLiteral("E1001"), QStringLiteral("SUPER"),
                      prepared.daysTo(m_today) > 30 ? QVariant(QStringLiteral("P")) : QVariant(),
                      supplier});
        loader.added();
        int line = 0;
        for (qint32 h : it.value()) {
            const Header &header = m_headerList.at(h);
            // The reports here were collected through their orders, so header.order is valid and
            // needs no check for -1.
            const Order &o = m_orders.at(size_t(header.order));
            requestLines.add(
                {number, shown(QStringLiteral("SI-%1").arg(header.record), received),
                 shown(QStringLiteral("RR-%1").arg(header.record, 7, 10, QLatin1Char('0')),
                       received),
                 shown(o.number, m_start.addDays(o.secs / kDay)), money(amounts.value(h)),
                 QStringLiteral("CLERK"), ++line});
            loader.added();
        }
    }
}

// The counters and keys the program numbers new documents from follow the generated ones.
void Generator::finishPurchasing()
{
    // Without orders the counter and the sequences stay as the installation left them.
    if (m_orders.empty())
        return;
    // The counter holds the last number used: after 2024-00123 it is year 2024 and number 123.
    m_conn.execute(QStringLiteral("UPDATE ponumnew SET POYear = :y, PONumber = :n"),
                   {{QStringLiteral("y"), m_lastOrderNumber.first},
                    {QStringLiteral("n"), m_lastOrderNumber.second}});
    // The sequences below exist on PostgreSQL alone.
    if (!m_conn.isPostgres())
        return;
    // Rows inserted with explicit keys do not advance a PostgreSQL sequence. Setting it to the
    // highest key makes the next generated key one higher; otherwise the first new document would
    // collide with a loaded one.
    for (const auto &[table, column] :
         {std::pair{"tbinvpoheader", "recordnumber"}, std::pair{"tbinvpodetails", "sequencenumber"},
          std::pair{"tbinvrivdetails", "sequencenumber"}})
        m_conn.execute(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                      "(SELECT MAX(%2) FROM %1))")
                           .arg(QLatin1String(table), QLatin1String(column)));
}

// Carries out the steps in the order their data needs: the installation, dropping the indexes, the
// rows, and the indexes again. Transfers come before cards because the cards show the transfer
// numbers.
void Generator::run()
{
    report(QStringLiteral("schema and installation"), 0, 1);
    loadInstallation();

    const bool sqlite = !m_conn.isPostgres();
    if (sqlite) {
        // A throwaway data set: a crash mid-load is answered by generating it again.
        m_conn.execute(QStringLiteral("PRAGMA journal_mode = OFF"));
        m_conn.execute(QStringLiteral("PRAGMA synchronous = OFF"));
        // A negative size is in KiB, so the cache may take 256 MiB during the load.
        m_conn.execute(QStringLiteral("PRAGMA cache_size = -262144"));
    }
    // The definitions are read for all tables before the first drop, since a dropped index can no
    // longer be asked for its SQL.
    QList<IndexDef> indexes;
    for (const char *table : kBulkTables)
        indexes += secondaryIndexes(m_conn, QLatin1String(table));
    for (const IndexDef &ix : std::as_const(indexes))
        m_conn.execute(QStringLiteral("DROP INDEX ") + ix.name);

    // Lives until run() ends, which keeps the writers, and with them m_invent, valid during all
    // the writing steps.
    Loader loader(m_conn);
    loader.begin();
    try {
        writeReference(loader);
        writeItems(loader);
        writeTransfers(loader);
        writeCards(loader);
        // The last rows are flushed and committed here with no new transaction opened, so the
        // statements after it run outside the loader's transactions.
        loader.commit(false);
        finishPurchasing();
    } catch (...) {
        // Undoes the open transaction; batches committed before it stay. A database left by a
        // failed load is no longer new, so the next attempt needs a fresh one.
        m_conn.rollbackAll();
        throw;
    }

    // The count is reported before each index is built, because a single one can take long, and
    // once more at the end with all of them done.
    int built = 0;
    for (const IndexDef &ix : std::as_const(indexes)) {
        report(QStringLiteral("indexes"), built++, indexes.size());
        m_conn.execute(ix.sql);
    }
    report(QStringLiteral("indexes"), built, indexes.size());
    if (sqlite) {
        // Back to SQLite's usual journal and synchronous settings, so that what is measured later
        // does not run with the load's shortcuts.
        m_conn.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        m_conn.execute(QStringLiteral("PRAGMA synchronous = FULL"));
    } else {
        // The server's statistics, as its autovacuum would have them on a database in use.
        m_conn.execute(QStringLiteral("ANALYZE"));
    }
}

} // namespace

// Scales the default size. Locations and years stay as they are; the other counts are multiplied
// once, rounded and held at a minimum that keeps the data usable.
DataSetSize DataSetSize::scaled(double factor)
{
    DataSetSize s;
    // The minimum wins over the scaled value: 100 suppliers at a factor of 0.01 would be 1 and
    // become 5.
    const auto times = [factor](double v, double least) {
        return std::max(least, std::round(v * factor));
    };
    s.items = int(times(s.items, 1));
    // Uses the item count scaled just before, since an item needs at least one location. Keep the
    // two lines in this order.
    s.itemLocations = int(times(s.itemLocations, s.items));
    s.stockCards = qint64(times(double(s.stockCards), 1));
    s.suppliers = int(times(s.suppliers, 5));
    s.employees = int(times(s.employees, 5));
    s.requisitions = int(times(s.requisitions, 4));
    s.orders = int(times(s.orders, 2));
    // In the same way the orders must be scaled first, because each is to have a line on average.
    s.orderLines = int(times(s.orderLines, s.orders));
    return s;
}

// Throws std::invalid_argument for a size the generator cannot fill. The generator relies on these
// limits instead of testing again: random picks need suppliers and items, and the history needs at
// least a year.
void DataSetSize::check() const
{
    if (items < 1 || locations < 1 || suppliers < 1 || employees < 0 || years < 1 || stockCards < 0)
        throw std::invalid_argument("every count must be positive");
    if (requisitions < 0 || orders < 0 || orderLines < orders)
        throw std::invalid_argument("an order has a line at least");
    // Fewer rows than items would leave an item without a location, and more than items times
    // locations would need one twice. The product is taken in 64 bits so that it cannot overflow
    // an int.
    if (itemLocations < items || qint64(itemLocations) > qint64(items) * locations)
        throw std::invalid_argument(
            "item-per-location rows must be between the items and items times locations");
}

// Names a size by all its counts, so two sizes have the same key only if all of them are equal.
// The date and the seed are not in it; a caller who varies those has to tell them apart in another
// way.
QString DataSetSize::key() const
{
    return QStringLiteral("i%1-l%2-il%3-sc%4-s%5-e%6-y%7-r%8-o%9-ol%10")
        .arg(items)
        .arg(locations)
        .arg(itemLocations)
        .arg(stockCards)
        .arg(suppliers)
        .arg(employees)
        .arg(years)
        .arg(requisitions)
        .arg(orders)
        .arg(orderLines);
}

// The one entry point. The size is checked before the database is touched, so a bad size leaves it
// unchanged. today sets the end of the history and, less the years, its start. Errors during the
// load are passed on to the caller.
void generateDataSet(Connection &conn, const DataSetSize &size, const QDate &today, quint64 seed,
                     const DataGenProgress &progress)
{
    size.check();
    Generator(conn, size, today, seed, progress).run();
}
