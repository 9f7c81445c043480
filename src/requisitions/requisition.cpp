/*
 * Stores, verifies, posts, cancels and consolidates purchase requisitions. Grid lines arrive as
 * lists of cell texts indexed by RIVCol; rivSaveProblem judges them, and saveRequisition turns
 * each into procedure arguments and replaces the stored lines in one transaction, but does not
 * repeat rivSaveProblem's checks. A requisition starts in status U and moves once, to P by posting
 * or to D by cancelling, both guarded by openStatus. The hospital settings decide through
 * RIVVariant whether consumption and request-order columns take part. In request-order mode
 * posting also merges the lines per item, and cancelling reopens the orders they came from.
 */
#include "requisitions/requisition.h"

#include <cmath>

#include "core/hospital.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/recordversions.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "requisitions/procedures.h"

#include <QMap>
#include <QRegularExpression>

namespace
{

bool isClient(std::initializer_list<const char *> codes)
{
    const QString &client = hospital().ClientName;
    for (const char *code : codes)
        if (client.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString number(double value)
{
    // The ten fixed decimals avoid exponent notation and guarantee a decimal point, which protects
    // the zeros of whole numbers: 100 becomes 100.0000000000 and then 100, and 12.5 becomes 12.5.
    return QString::number(value, 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

Params record(double recordNumber)
{
    // Record numbers travel as double in this code but are bound as whole numbers.
    return {{QStringLiteral("record"), qint64(recordNumber)}};
}

// The entry window's checks of a request-order line's quantity, made again as the lines are
// stored: the request-order lines and the plan lines of the lines' items are locked first (in
// that order, each in key order; SQLite's transaction holds the write lock), so that another
// workstation's requisition saved meanwhile, or a receipt that lowered the plan, counts.
void checkRequestOrderLines(Connection &conn, const QString &locationId,
                            const QList<QStringList> &lines, double recordNumber)
{
    QStringList items;
    QStringList orderKeys;
    Params orders;
    // Every line's item goes into the plan lock, but only lines that name a request order add a
    // key pair. The parameters are numbered to match: the first such line uses :d0 and :i0, the
    // second :d1 and :i1.
    for (const QStringList &line : lines) {
        const QString item = line.value(RIVCol::ItemCode).trimmed();
        items << item;
        const QString order = line.value(RIVCol::DocNum).trimmed();
        if (order.isEmpty())
            continue;
        const QString n = QString::number(orderKeys.size());
        orderKeys << QStringLiteral("(DocumentNumber = :d%1 AND ItemID = :i%1)").arg(n);
        orders.insert(QStringLiteral("d") + n, order);
        orders.insert(QStringLiteral("i") + n, item);
    }
    // The rows are selected only to lock them, so the result is dropped. Two saves that share
    // orders lock them in the same sorted order and therefore wait for each other instead of
    // deadlocking.
    if (conn.isPostgres() && !orderKeys.isEmpty())
        conn.query(QStringLiteral("SELECT DocumentNumber FROM tbInvRequestOrder WHERE ") +
                       orderKeys.join(QStringLiteral(" OR ")) +
                       QStringLiteral(" ORDER BY DocumentNumber, ItemID FOR UPDATE"),
                   orders);
    lockPPMP(conn, locationId, items);
    // The first line that fails ends the save. Its index goes into the PlanRefusal along with the
    // message, so that the caller can tell which line was refused. The plan is checked for every
    // line, the request order only for lines that name one.
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList &line = lines.at(i);
        const QString item = line.value(RIVCol::ItemCode).trimmed();
        const double quantity = Val(line.value(RIVCol::Quantity));
        const PlanQuantity plan = getPPMP(conn, {.LocationID = locationId, .ItemID = item});
        if (!plan.covers(quantity))
            throw Requisitions::PlanRefusal(i, Requisitions::insufficientPPMPMessage(plan.text()));
        const QString order = line.value(RIVCol::DocNum).trimmed();
        if (order.isEmpty())
            continue;
        // The requisition's own take is not counted, so an edit is measured against what the
        // others left. With 10 ordered and 4 taken elsewhere, 6 passes and 7 is refused. NULL,
        // when the order has no such line, counts as 0 and refuses any quantity above zero.
        const QVariant left = roQtyRemaining(conn, locationId, order, item, recordNumber, true);
        const double remaining = left.isNull() ? 0 : NumVal(left);
        if (quantity > remaining)
            throw Requisitions::PlanRefusal(i, Requisitions::exceedsRemainingROMessage(remaining));
    }
}

} // namespace

QString Requisitions::insufficientPPMPMessage(const QString &plan)
{
    return QStringLiteral("Insufficient PPMP!\nPPMP: ") + plan;
}

QString Requisitions::exceedsRemainingROMessage(double remaining)
{
    return QStringLiteral("Exceeds remaining RO quantity!\nRO Qty: ") + number(remaining);
}

// The two settings are independent of each other, so all four combinations can occur;
// rivLineArguments then yields 18, 20, 22 or 24 arguments.
RIVVariant rivVariant()
{
    const Hospital &h = hospital();
    return {isClient({"QOPTU", "WEXQ"}),
            h.InvSwitches.IsGovernment() && !h.InvSwitches.Switch237()};
}

// The client codes win over the hospital's own setting. Otherwise a decimal count of 3 gives the
// pattern 0.000, and a count of zero or a switched-off setting falls back to four decimals.
QString Requisitions::DoubleDisplayFormat(double value)
{
    QString pattern = QStringLiteral("0.0000");
    if (isClient({"QOPTU", "WEXQ"}))
        pattern = QStringLiteral("0.00");
    else if (hospital().IsRRDecimal && hospital().RRDecimalPoint > 0)
        pattern = QStringLiteral("0.") + QString(hospital().RRDecimalPoint, QLatin1Char('0'));
    return Format(value, pattern);
}

QString Requisitions::packUnitText(double packing, const QString &unit)
{
    // The count is rounded before it is compared, so 1.4 still shows the plain unit while 1.5
    // becomes a pack of 2. A packing of 12 with unit PC reads PACK OF 12 PC; with a blank unit it
    // ends after the number.
    const qint64 pieces = std::llround(packing);
    if (pieces <= 1)
        return unit;
    const QString name = unit.trimmed();
    return QStringLiteral("PACK OF ") + QString::number(pieces) +
           (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// The order of the values is the contract with saveRIVDetails, which takes them by position. A row
// shorter than the grid is allowed: a column it lacks reads as an empty text.
QVariantList rivLineArguments(const QStringList &cells, double recordNumber,
                              const RIVVariant &variant)
{
    auto cell = [&cells](int col) { return cells.value(col); };
    auto num = [&cells](int col) { return Val(cells.value(col)); };
    // 12/30/1899 is day zero of the OLE date type, the text an unset date turns into. It is
    // changed to 01/01/1900, which saveRIVDetails takes as no delivery.
    QString ddate = cell(RIVCol::DDate);
    if (ddate == QLatin1String("12/30/1899"))
        ddate = QStringLiteral("01/01/1900");
    // Packing is a whole number, a half going to the even neighbour.
    const qint64 packing = qint64(Round(NumVal(cell(RIVCol::Packing))));
    QVariantList args{number(recordNumber),
                      cell(RIVCol::ItemCode),
                      num(RIVCol::OnHand),
                      num(RIVCol::Quantity),
                      num(RIVCol::UOM),
                      num(RIVCol::AMC),
                      ddate,
                      num(RIVCol::DQty),
                      num(RIVCol::UnitCost),
                      cell(RIVCol::Generic) == QLatin1String("*") ? 1 : 0,
                      cell(RIVCol::Description),
                      num(RIVCol::DT),
                      num(RIVCol::SSL),
                      packing,
                      num(RIVCol::UnitCost1),
                      num(RIVCol::UnitCost2),
                      num(RIVCol::UnitCost3),
                      cell(RIVCol::Remarks).trimmed()};
    // saveRIVDetails tells the optional groups apart by the number of arguments alone: 18 basic
    // ones, 4 more for consumption and 2 more for the request order. The consumption group must
    // come first, since the document number and target location are expected last.
    if (variant.consumption)
        args << num(RIVCol::StockUsed) << num(RIVCol::Interval) << num(RIVCol::Consumption)
             << num(RIVCol::ReOrder);
    if (variant.requestOrder)
        args << cell(RIVCol::DocNum).trimmed() << cell(RIVCol::TLocID).trimmed();
    return args;
}

// Returns the first problem found, or an empty text when the lines may be saved. Each rule runs
// over the whole list before the next one starts, so with quantities of -1 and 0 the missing
// quantity is reported, not the negative one.
QString rivSaveProblem(const QList<QStringList> &lines)
{
    // An empty first description means an unfilled grid, even if later rows have text. One made
    // only of blanks passes here and is caught by the next check.
    if (lines.isEmpty() || lines.first().value(RIVCol::Description).isEmpty())
        return QStringLiteral("No items in list");
    for (const QStringList &line : lines)
        if (line.value(RIVCol::Description).trimmed().isEmpty())
            return QStringLiteral("Please fill all descriptions in the list.");
    for (const QStringList &line : lines)
        if (Val(line.value(RIVCol::Quantity)) == 0)
            return QStringLiteral("Please fill all quantities in the list.");
    for (const QStringList &line : lines)
        if (Val(line.value(RIVCol::Quantity)) < 0)
            return QStringLiteral("A quantity below zero cannot be requested.");
    return {};
}

// A RecordNumber of 0 stores a new requisition, any other value rewrites that one. Header, lines
// and checks share one transaction, so a stale version, a PlanRefusal or a database error leaves
// before the commit. Returns the record number, which for a new requisition the caller learns only
// here.
double saveRequisition(Connection &conn, const RIVHeaderInput &header,
                       const QList<QStringList> &lines, const RIVVariant &variant,
                       qint64 *savedVersion)
{
    Transaction tx(conn);
    double recordNumber = header.RecordNumber;
    if (recordNumber != 0) {
        // The claim has to come before the header is written, so that the loaded version is
        // compared with what others have stored and not with this save's own change.
        rowversion::claim(conn, recordversions::requisition(qint64(recordNumber), header.RIVNumber),
                          header.LoadedVersion);
        Command cmd(conn, QStringLiteral("sp_Inv_SaveEditRIVHeader_New"));
        cmd.set(QStringLiteral("@RECORDNUMBER"), recordNumber)
            .set(QStringLiteral("@RIVNUMBER"), header.RIVNumber.trimmed())
            .set(QStringLiteral("@RIVDATE"), header.RIVDate)
            .set(QStringLiteral("@LOCATIONID"), header.LocationID)
            .set(QStringLiteral("@PURPOSE"), header.Purpose)
            .set(QStringLiteral("@REQUISITIONERID"), header.RequisitionerID.trimmed())
            .set(QStringLiteral("@USERID"), header.UserID)
            .set(QStringLiteral("@ISEP"), header.isEP)
            .set(QStringLiteral("@DUEDATE"), header.DueDate)
            .set(QStringLiteral("@SUPPLIERID"), header.SupplierID.trimmed())
            .set(QStringLiteral("@ADDTERMS"), header.AddTerms);
        cmd.Execute();
    } else {
        const QString procedure = QStringLiteral("sp_Inv_SaveRIVHeader_New");
        Command cmd(conn, procedure);
        // The new number comes back in the first declared parameter.
        const QString numberParameter = ProcedureRegistry::parameters(procedure).value(0);
        cmd.set(numberParameter, 0.0)
            .set(QStringLiteral("@TEMPRIVNUMBER"), header.RIVNumber.trimmed())
            .set(QStringLiteral("@RIVDATE"), header.RIVDate)
            .set(QStringLiteral("@LOCATIONID"), header.LocationID)
            .set(QStringLiteral("@PURPOSE"), header.Purpose)
            .set(QStringLiteral("@REQUISITIONER"), header.RequisitionerID.trimmed())
            .set(QStringLiteral("@REQUISITIONERID"), header.RequisitionerID.trimmed())
            .set(QStringLiteral("@USERID"), header.UserID)
            .set(QStringLiteral("@ISEP"), header.isEP)
            .set(QStringLiteral("@APPROVE"), header.ApprovedBy.trimmed())
            .set(QStringLiteral("@SUPPLIERID"), header.SupplierID.trimmed())
            .set(QStringLiteral("@DUEDATE"), header.DueDate)
            .set(QStringLiteral("@ADDTERMS"), header.AddTerms);
        cmd.Execute();
        recordNumber = NumVal(cmd.output(numberParameter));
        // Zero stands for a new requisition in this function, so going on would store the lines
        // under a number that belongs to no header.
        if (recordNumber == 0)
            throw DbError(QStringLiteral("sp_Inv_SaveRIVHeader_New gave no record number"));
    }
    // Neither header procedure is given the requesting location, so it is written separately once
    // the record number is known. Only leading spaces are removed.
    if (variant.requestOrder) {
        const QString reqLoc =
            QString(header.ReqLocID).remove(QRegularExpression(QStringLiteral("^ +")));
        conn.execute(
            QStringLiteral(
                "UPDATE tbInvRIVHeader SET ReqLocID = :loc WHERE RecordNumber = :record"),
            {{QStringLiteral("loc"), reqLoc}, {QStringLiteral("record"), qint64(recordNumber)}});
    }
    // The lines are replaced as a whole: rows removed from the grid disappear, and the others are
    // stored again in grid order. For a new requisition this deletes nothing.
    conn.execute(QStringLiteral("DELETE FROM tbInvRIVDetails WHERE RecordNumber = :record"),
                 record(recordNumber));
    // The locks taken by this check last until the transaction ends, so the quantities it accepted
    // still hold while the lines are inserted. It must therefore stay inside this transaction and
    // ahead of the inserts.
    if (variant.requestOrder)
        checkRequestOrderLines(conn, header.LocationID, lines, recordNumber);
    for (const QStringList &line : lines)
        saveRIVDetails(conn, rivLineArguments(line, recordNumber, variant));
    // Read after the last write and still inside the transaction, so it is the version this save
    // produces and not one from a later change elsewhere. The caller can use it as LoadedVersion
    // for the next save.
    if (savedVersion)
        *savedVersion = rivVersion(conn, recordNumber);
    tx.commit();
    return recordNumber;
}

bool verifyRequisition(Connection &conn, double recordNumber, const QString &approvedBy,
                       std::optional<qint64> loadedVersion)
{
    // Only the exact text D disapproves. The text is stored in Approvedby either way, and the date
    // is set for a disapproval too.
    const bool approve = approvedBy != QLatin1String("D");
    Transaction tx(conn);
    // When the lock reports false, nothing is written and the caller gets false. The result is
    // otherwise true only if exactly one header was updated.
    if (!rowversion::lock(conn, recordversions::requisition(qint64(recordNumber)), loadedVersion))
        return false;
    const bool done = conn.execute(QStringLiteral("UPDATE tbInvRIVHeader SET Approved = :approved, "
                                                  "Approvedby = :by, ApprovedDate = :at WHERE "
                                                  "RecordNumber = :record"),
                                   {{QStringLiteral("approved"), approve ? 1 : 0},
                                    {QStringLiteral("by"), approvedBy},
                                    {QStringLiteral("at"), QDateTime::currentDateTime()},
                                    {QStringLiteral("record"), qint64(recordNumber)}}) == 1;
    tx.commit();
    return done;
}

qint64 rivVersion(Connection &conn, double recordNumber)
{
    return rowversion::read(conn, recordversions::requisition(qint64(recordNumber)));
}

// The result is empty both for an unknown record and for a header without a status; openStatus
// treats the two alike, as Missing.
QString rivStatus(Connection &conn, double recordNumber)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(OrderStatus, '') AS OrderStatus FROM tbInvRIVHeader "
                       "WHERE RecordNumber = :record"),
        record(recordNumber));
    return rs.isEOF() ? QString() : rs.text(QStringLiteral("OrderStatus"));
}

namespace
{

// The status read inside the caller's transaction; the write repeats the condition, so a
// change committed after the read is seen there too.
RIVStatusOutcome openStatus(Connection &conn, double recordNumber)
{
    // Done from this function means only that the requisition is still in status U; the caller has
    // yet to make the change. Status P is told apart from the other closed states so that the user
    // can be given the precise reason.
    if (!rowversion::touch(conn, recordversions::requisition(qint64(recordNumber))))
        return RIVStatusOutcome::Missing;
    const QString status = rivStatus(conn, recordNumber);
    if (status.isEmpty())
        return RIVStatusOutcome::Missing;
    if (status == QLatin1String("P"))
        return RIVStatusOutcome::AlreadyPosted;
    if (status != QLatin1String("U"))
        return RIVStatusOutcome::NotOpen;
    return RIVStatusOutcome::Done;
}

} // namespace

// Only the caller that finds status U and changes it gets Done. The status change and the
// consolidation are committed together, so a failure while merging leaves the requisition
// unposted.
RIVStatusOutcome postRequisition(Connection &conn, double recordNumber, bool requestOrderMode)
{
    Transaction tx(conn);
    const RIVStatusOutcome status = openStatus(conn, recordNumber);
    if (status != RIVStatusOutcome::Done)
        return status;
    if (conn.execute(QStringLiteral("UPDATE tbInvRIVHeader SET OrderStatus = 'P' WHERE "
                                    "RecordNumber = :record AND OrderStatus = 'U'"),
                     record(recordNumber)) != 1)
        return RIVStatusOutcome::AlreadyPosted;
    // ConsolidateRO opens a Transaction of its own inside this one, as it can also be called
    // alone.
    if (requestOrderMode)
        ConsolidateRO(conn, recordNumber);
    tx.commit();
    return RIVStatusOutcome::Done;
}

RIVStatusOutcome cancelRequisition(Connection &conn, double recordNumber,
                                   const QString &employeeCode, bool requestOrderMode)
{
    Transaction tx(conn);
    const RIVStatusOutcome status = openStatus(conn, recordNumber);
    if (status != RIVStatusOutcome::Done)
        return status;
    // The orders are reopened before the status is written. If the guarded update then finds the
    // requisition no longer in U, the return skips the commit, and the reopening is not kept. The
    // lines stay stored; status D is what stops them from counting against the orders.
    if (requestOrderMode)
        resetRequestOrders(conn, recordNumber);
    if (conn.execute(QStringLiteral("UPDATE tbInvRIVHeader SET OrderStatus = 'D', UserID = "
                                    ":user WHERE RecordNumber = :record AND OrderStatus = 'U'"),
                     {{QStringLiteral("user"), employeeCode},
                      {QStringLiteral("record"), qint64(recordNumber)}}) != 1)
        return RIVStatusOutcome::NotOpen;
    tx.commit();
    return RIVStatusOutcome::Done;
}

// Merges the lines to one per item and stores the result in both the consolidated table and the
// details table. Lines of 5 from order A and 3 from order B for one item become a single line of 8
// with DocNum "A ,B", while each order's line is approved for its own 5 or 3.
void ConsolidateRO(Connection &conn, double recordNumber)
{
    Transaction tx(conn);
    // One list drives the SELECT, the merging and both INSERTs, so the position of a name is what
    // ties a value to its column. A column added here must exist in both tables.
    static const QStringList kept{QStringLiteral("OnHand"),
                                  QStringLiteral("UOM"),
                                  QStringLiteral("AMC"),
                                  QStringLiteral("LastDeliveryDate"),
                                  QStringLiteral("LastDeliveryQty"),
                                  QStringLiteral("UnitCost"),
                                  QStringLiteral("bitGeneric"),
                                  QStringLiteral("GenericName"),
                                  QStringLiteral("GLCode"),
                                  QStringLiteral("DT"),
                                  QStringLiteral("SSL"),
                                  QStringLiteral("Packing"),
                                  QStringLiteral("UnitCost1"),
                                  QStringLiteral("UnitCost2"),
                                  QStringLiteral("UnitCost3"),
                                  QStringLiteral("Remarks"),
                                  QStringLiteral("VatInclusive")};
    // Removes an earlier consolidation of the same requisition, so that its rows are not there
    // twice.
    conn.execute(
        QStringLiteral("DELETE FROM tbInvRIVDetails_Consolidated WHERE RecordNumber = :record"),
        record(recordNumber));
    // The five columns in front are read by fixed position, 0 to 4, and the kept ones start at 5.
    // A change to the front part means changing every index below.
    const Recordset lines =
        conn.query(QStringLiteral("SELECT ItemID, Qty, SequenceNumber, DocNum, TLocID, ") +
                       kept.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM tbInvRIVDetails WHERE RecordNumber = :record ORDER BY "
                                      "SequenceNumber"),
                   record(recordNumber));
    struct Merged {
        QString itemId;
        double qty = 0;
        qint64 sequence = 0;
        QStringList docs;
        QStringList tlocs;
        QVariantList values;
    };
    // Items compare as the database compares them, letter case aside; the first line's
    // spelling stands.
    QMap<QString, Merged> merged;
    // QMap sorts by key, so this list remembers the order in which items first appeared, and the
    // merged lines are written in that order.
    QStringList order;
    // NULL gives way to a value, and on a tie the earlier one stays. Each column is decided by
    // itself: with unit costs 12.5 and 14 the merged line has 14, though its packing may come from
    // the other line.
    auto larger = [](const QVariant &a, const QVariant &b) {
        if (a.isNull())
            return b;
        if (b.isNull())
            return a;
        return QVariant::compare(a, b) == QPartialOrdering::Less ? b : a;
    };
    for (const QVariantList &r : lines.rows()) {
        const QString key = r.at(0).toString().toUpper();
        // The first line of an item supplies the starting values; comparing it with itself further
        // down changes nothing.
        if (!merged.contains(key)) {
            order << key;
            merged[key].itemId = r.at(0).toString();
            merged[key].values = r.mid(5);
        }
        Merged &m = merged[key];
        m.qty += NumVal(r.at(1));
        m.sequence = std::max(m.sequence, r.at(2).toLongLong());
        // Empty references are skipped so that the joined text has no stray separators.
        if (!r.at(3).isNull() && !r.at(3).toString().isEmpty())
            m.docs << r.at(3).toString();
        if (!r.at(4).isNull() && !r.at(4).toString().isEmpty())
            m.tlocs << r.at(4).toString();
        for (int i = 0; i < kept.size(); ++i)
            m.values[i] = larger(m.values.at(i), r.at(5 + i));
        // The request-order line this line took is approved for this line's quantity.
        if (!r.at(3).isNull())
            conn.execute(QStringLiteral("UPDATE tbInvRequestOrder SET ApprovedQty = :qty, Status "
                                        "= 'P', RowVersion = RowVersion + 1 WHERE DocumentNumber = "
                                        ":doc AND ItemID = :item "
                                        "AND TargetLocationID = :tloc"),
                         {{QStringLiteral("qty"), NumVal(r.at(1))},
                          {QStringLiteral("doc"), r.at(3).toString()},
                          {QStringLiteral("item"), r.at(0).toString()},
                          {QStringLiteral("tloc"), r.at(4).toString()}});
    }
    // Safe to delete only now, when all lines have been read and merged in memory; the merged
    // lines are inserted into the emptied place below.
    conn.execute(QStringLiteral("DELETE FROM tbInvRIVDetails WHERE RecordNumber = :record"),
                 record(recordNumber));
    QString columns =
        QStringLiteral("RecordNumber, ItemID, Qty, ") + kept.join(QStringLiteral(", "));
    QString values = QStringLiteral(":record, :item, :qty");
    // The 17 kept columns get the placeholders :v0 to :v16, filled under the same numbers for each
    // item.
    for (int i = 0; i < kept.size(); ++i)
        values += QStringLiteral(", :v%1").arg(i);
    for (const QString &key : order) {
        const Merged &m = merged[key];
        // Every reference is kept, however many request orders the item came from.
        const QString none;
        Params p{{QStringLiteral("record"), qint64(recordNumber)},
                 {QStringLiteral("item"), m.itemId},
                 {QStringLiteral("qty"), m.qty},
                 {QStringLiteral("seq"), m.sequence},
                 {QStringLiteral("docs"), m.docs.isEmpty()
                                              ? QVariant(QMetaType(QMetaType::QString))
                                              : QVariant(m.docs.join(QStringLiteral(" ,")))},
                 {QStringLiteral("tlocs"), m.tlocs.isEmpty()
                                               ? QVariant(QMetaType(QMetaType::QString))
                                               : QVariant(m.tlocs.join(QStringLiteral(" ,")))}};
        for (int i = 0; i < kept.size(); ++i)
            p.insert(QStringLiteral("v%1").arg(i), m.values.at(i));
        conn.execute(QStringLiteral("INSERT INTO tbInvRIVDetails_Consolidated (") + columns +
                         QStringLiteral(", SequenceNumber, DocNum, TLocID) VALUES (") + values +
                         QStringLiteral(", :seq, :docs, :tlocs)"),
                     p);
        // The second statement has no :seq placeholder. The details table is given no sequence
        // number here, whereas the consolidated table stores the highest one among the merged
        // lines.
        p.remove(QStringLiteral("seq"));
        conn.execute(QStringLiteral("INSERT INTO tbInvRIVDetails (") + columns +
                         QStringLiteral(", DocNum, TLocID) VALUES (") + values +
                         QStringLiteral(", :docs, :tlocs)"),
                     p);
    }
    tx.commit();
}

// An unknown record gives an empty text, not an error.
QString rivNumberOf(Connection &conn, double recordNumber)
{
    return conn
        .scalar(QStringLiteral("SELECT RIVNumber FROM tbInvRIVHeader WHERE RecordNumber = :record"),
                record(recordNumber), QString())
        .toString();
}
