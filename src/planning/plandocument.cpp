/*
 * Reads and writes procurement plans, each a header row in tbInvAPPHeader with its lines in
 * tbInvAPPDetails. Saving, posting, unposting and deleting each run in one transaction: they check
 * the stored status, write with a condition that repeats the check, and commit only at the end.
 * Refusals come back as outcome values. A plan counts as posted when its status is "P" and as open
 * otherwise, and only open plans can be saved over or deleted. Row versions guard against two
 * workstations working on the same plan.
 */
#include "planning/plandocument.h"

#include "core/numbers.h"
#include "core/recordversions.h"
#include "masterdata/codes/codetables.h"
#include "platform/base/rounding.h"
#include "platform/db/connection.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

// Key of the plan numbering's advisory lock on PostgreSQL; on SQLite the write lock that a
// transaction takes at its start serves.
constexpr qint64 kPlanNumberingLock = 0x5A415050;

// A plan that is not posted.
const QString kOpen = QStringLiteral("(Status IS NULL OR Status <> 'P')");

Params yearRange(int year)
{
    // The end is the first day of the next year and is compared with "<". For 2024 the range runs
    // from 2024-01-01 up to, but not including, 2025-01-01, so a plan dated 2024-12-31 with a time
    // of day still belongs to 2024.
    return {{QStringLiteral("from"), QDate(year, 1, 1)},
            {QStringLiteral("to"), QDate(year + 1, 1, 1)}};
}

Params record(double recordNumber)
{
    // Record numbers travel through the windows as doubles; the database gets them as whole
    // numbers, with any fraction cut off.
    return {{QStringLiteral("record"), qint64(recordNumber)}};
}

// The status as stored: "P" posted, empty otherwise; nothing when there is no such plan.
std::optional<QString> storedStatus(Connection &conn, double recordNumber)
{
    const Recordset rs =
        conn.query(QStringLiteral("SELECT Status FROM tbInvAPPHeader WHERE RecordNumber = :record"),
                   record(recordNumber));
    // "No such plan" must stay apart from "not posted": callers report the first as missing, and
    // savePlan treats the plan as not stored.
    if (rs.isEOF())
        return std::nullopt;
    // Anything other than "P" is folded into the empty text, in line with kOpen, so callers need
    // only one comparison.
    return rs.text(QStringLiteral("Status")) == QLatin1String("P") ? QStringLiteral("P")
                                                                   : QString();
}

// A stored line's quantity and what is left of it to order (none when NULL).
struct StoredLine {
    QString ItemID;
    double Quantity = 0;
    std::optional<double> forOrder;
    // Set once a line to save has taken this stored line, so that it serves one line only, even
    // when an item occurs several times.
    bool matched = false;
};

QList<StoredLine> storedLines(Connection &conn, qint64 number)
{
    Recordset rs = conn.query(QStringLiteral("SELECT ItemID, Quantity, forOrder FROM "
                                             "tbInvAPPDetails WHERE RecordNumber = :record"),
                              record(double(number)));
    QList<StoredLine> out;
    for (; !rs.isEOF(); rs.MoveNext()) {
        StoredLine line{rs.text(QStringLiteral("ItemID")).trimmed(),
                        rs.number(QStringLiteral("Quantity"))};
        // NULL is kept apart from 0: nothing recorded about the rest is different from nothing
        // left to order, and leftToOrder handles the two differently.
        if (!rs.isNull(QStringLiteral("forOrder")))
            line.forOrder = rs.number(QStringLiteral("forOrder"));
        out << line;
    }
    return out;
}

// What is left to order of each line to save. Deliveries lower it outside the plan, so a save
// keeps it: a line saved again with its quantity keeps it as stored, a line of a stored item
// whose quantity changed moves it by the change (never below 0), and a new line has its whole
// quantity left. Lines have no number of their own: they match the stored ones by item.
QList<QVariant> leftToOrder(QList<StoredLine> stored, const QList<PlanLine> &lines)
{
    // An entry starts as an invalid QVariant, which is also how a NULL is passed on to insertLine.
    QList<QVariant> out(lines.size());
    QList<bool> done(lines.size(), false);
    // Pairs lines and stored lines of the same item, each at most once. Take stored lines of 10
    // with 4 left and 5 with 5 left, and new lines of 5 and 12. The first pass pairs 5 with 5 and
    // keeps 5 left; the second pairs 12 with 10 and gives 4 + 2 = 6. The marks are set on this
    // function's own copy of the stored lines.
    const auto match = [&](bool sameQuantity) {
        for (int i = 0; i < lines.size(); ++i) {
            for (StoredLine &s : stored) {
                if (done[i] || s.matched || s.ItemID != lines[i].ItemID.trimmed())
                    continue;
                const double change = lines[i].Quantity - s.Quantity;
                // Quantities are doubles, so equality is tested with a tolerance: a difference
                // below 0.00005 counts as unchanged.
                if (sameQuantity && std::abs(change) >= 0.00005)
                    continue;
                // A stored NULL stays NULL while the quantity is the same; once it changes, the
                // whole new quantity is left. Otherwise the change is added and held at 0: a
                // quantity cut from 10 to 5 with 2 left would give 2 - 5 = -3 and is stored as 0.
                if (!s.forOrder)
                    out[i] = sameQuantity ? QVariant() : QVariant(lines[i].Quantity);
                else
                    out[i] = sameQuantity ? *s.forOrder : std::max(0.0, *s.forOrder + change);
                s.matched = done[i] = true;
            }
        }
    };
    // Exact matches go first. In one pass, a changed line could take the stored line that belongs
    // to an unchanged one of the same item, and both would get a wrong rest.
    match(true);
    match(false);
    // Lines that found no partner are new, either a new item or one more line of an item already
    // used up.
    for (int i = 0; i < lines.size(); ++i)
        if (!done[i])
            out[i] = lines[i].Quantity;
    return out;
}

// Writes one line of a plan. The parameter names must agree with the placeholders in the statement
// below; quarters are numbered from 0 and months from 1.
void insertLine(Connection &conn, qint64 number, const PlanLine &line, const QVariant &forOrder)
{
    // Money at its columns' scale: a cost times a quantity is not stored with binary noise.
    using rounding::atScale;
    Params p{{QStringLiteral("record"), number},
             {QStringLiteral("item"), line.ItemID.trimmed()},
             {QStringLiteral("listcost"), atScale(line.ListCost, 6)},
             {QStringLiteral("totalcost"), atScale(line.TotalCost, 4)},
             {QStringLiteral("quantity"), line.Quantity},
             {QStringLiteral("fororder"), forOrder},
             {QStringLiteral("method"), line.ProcMethod},
             {QStringLiteral("source"), line.SrcofFunding},
             {QStringLiteral("methodid"), qint64(line.MethodID)},
             {QStringLiteral("sourceid"), qint64(line.SourceID)}};
    // Column names and placeholders for the twelve months grow in the same loop, so that Month1
    // meets :m1 and so on; a change to one text needs the same change in the other.
    QString columns;
    QString values;
    for (int q = 0; q < 4; ++q) {
        p.insert(QStringLiteral("q%1").arg(q), line.Quarters[q]);
        // The quarter's cost is worked out here, not taken from the caller: a list cost of 12.5
        // and a quantity of 3 give 37.5. The product is rounded, not the list cost going into it.
        p.insert(QStringLiteral("c%1").arg(q), atScale(line.ListCost * line.Quarters[q], 6));
    }
    for (int m = 0; m < 12; ++m) {
        columns += QStringLiteral(", Month%1").arg(m + 1);
        values += QStringLiteral(", :m%1").arg(m + 1);
        p.insert(QStringLiteral("m%1").arg(m + 1), line.Months[m]);
    }
    conn.execute(
        QStringLiteral("INSERT INTO tbInvAPPDetails (RecordNumber, ItemID, ListCost, TotalCost, "
                       "Quantity, forOrder, First_qty, Second_qty, Third_qty, Fourth_qty, "
                       "First_Cost, Second_Cost, Third_Cost, Fourth_Cost, ProcMethod, "
                       "SrcofFunding, MethodID, SourceID") +
            columns +
            QStringLiteral(") VALUES (:record, :item, :listcost, :totalcost, :quantity, "
                           ":fororder, :q0, :q1, :q2, :q3, :c0, :c1, :c2, :c3, :method, :source, "
                           ":methodid, :sourceid") +
            values + QLatin1Char(')'),
        p);
}

} // namespace

// Tells whether the location may have this plan in the given year. Supplementary plans are exempt
// from the limit, so they pass without a query. The plan's own record number is left out of the
// count, or an existing plan would block its own saving; 0 leaves out none, as numbering starts at
// 1.
bool LocationAvailable(Connection &conn, const QString &locationId, int year, double recordNumber,
                       bool supplementary)
{
    if (supplementary)
        return true;
    Params p = yearRange(year);
    p.insert(QStringLiteral("loc"), locationId);
    p.insert(QStringLiteral("record"), qint64(recordNumber));
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvAPPHeader WHERE LocationID = :loc "
                                      "AND Transdate >= :from AND Transdate < :to "
                                      "AND RecordNumber <> :record"),
                       p, 0)
               .toLongLong() == 0;
}

// Inserts or updates a plan in a fixed order: status, version, number, location, header, lines.
// The refusals come before the first write to the plan tables, apart from the update that finds
// the plan posted and changes no row. On refusal the caller gets back the record number it passed
// in, not one drawn here.
PlanSaveResult savePlan(Connection &conn, const PlanHeader &header, const QList<PlanLine> &lines)
{
    Transaction tx(conn);
    // The new number is the highest one plus 1, so two savers reading at once would draw the same.
    // The lock makes the second wait; PostgreSQL frees it when the transaction ends, after the
    // first plan is visible.
    if (conn.isPostgres())
        conn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"),
                     {{QStringLiteral("key"), kPlanNumberingLock}});

    qint64 number = qint64(header.RecordNumber);
    // A number of 0 or less means a plan not saved yet, and no query is made for it.
    const std::optional<QString> status =
        number > 0 ? storedStatus(conn, number) : std::optional<QString>();
    const bool isNew = !status.has_value();
    // Comes before the version check, so a plan posted since it was loaded is reported as posted
    // and not as a version conflict.
    if (status && *status == QLatin1String("P"))
        return {PlanSaveOutcome::Posted, header.RecordNumber};
    // A plan the window loaded and another workstation deleted since is refused here, not
    // saved again as a new plan.
    if (number > 0)
        rowversion::claim(conn, recordversions::procurementPlan(number), header.LoadedVersion);
    // An empty table yields the default 0, so the first plan gets number 1. The lock taken above
    // must still be held here.
    if (isNew)
        number = conn.scalar(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvAPPHeader"), {}, 0)
                     .toLongLong() +
                 1;
    // The year comes from the plan's date, so moving an existing plan into another year is checked
    // against the plans of that year.
    if (!LocationAvailable(conn, header.LocationID, header.Transdate.date().year(),
                           isNew ? 0 : number, header.isSupplementary))
        return {PlanSaveOutcome::AlreadyMade, header.RecordNumber};

    Params h{{QStringLiteral("record"), number},
             {QStringLiteral("loc"), header.LocationID},
             {QStringLiteral("date"), header.Transdate},
             {QStringLiteral("total"), rounding::atScale(header.GrandTotal, 4)}};
    // The user and the supplementary flag are written only when the plan is created; a later save
    // leaves both as they are.
    if (isNew) {
        h.insert(QStringLiteral("user"), header.UserID);
        h.insert(QStringLiteral("supp"), header.isSupplementary ? 1 : 0);
        conn.execute(QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, "
                                    "Transdate, UserID, GrandTotal, isSupplementary) "
                                    "VALUES (:record, :loc, :date, :user, :total, :supp)"),
                     h);
    } else {
        // The update repeats the open test, which names NULL explicitly because in SQL a
        // comparison with NULL is not true. A row count other than 1 means the plan is no longer
        // open.
        if (conn.execute(QStringLiteral("UPDATE tbInvAPPHeader SET LocationID = :loc, "
                                        "Transdate = :date, GrandTotal = :total "
                                        "WHERE RecordNumber = :record AND ") +
                             kOpen,
                         h) != 1)
            return {PlanSaveOutcome::Posted, header.RecordNumber};
    }
    // Has to run before the delete below, since the stored lines are the only source of what is
    // left to order.
    const QList<QVariant> forOrder =
        leftToOrder(isNew ? QList<StoredLine>() : storedLines(conn, number), lines);
    // The lines are replaced as a whole: lines removed in the window vanish, and the others are
    // inserted anew. Both steps share the header's transaction, so a failure between them is not
    // committed.
    conn.execute(QStringLiteral("DELETE FROM tbInvAPPDetails WHERE RecordNumber = :record"),
                 record(number));
    for (int i = 0; i < lines.size(); ++i)
        insertLine(conn, number, lines[i], forOrder[i]);
    PlanSaveResult saved{PlanSaveOutcome::Saved, double(number)};
    // Read before the commit, inside the same transaction, so it is the version of this save and
    // not of a later one by someone else. The next save has to present it as LoadedVersion.
    saved.savedVersion = planVersion(conn, double(number));
    tx.commit();
    return saved;
}

// Lists the year's plans at locations assigned to the user, and turns the values into the form the
// list window expects. The join means that a plan whose location has no row in tbInvLocation does
// not appear.
Recordset listPlans(Connection &conn, int year, bool unpostedOnly, const QString &employeeCode,
                    int sort)
{
    // The sort number only picks one of these fixed texts, so no text from outside gets into the
    // ORDER BY. A number out of range, such as 7, falls back to the location order. The record
    // number breaks ties, so equal dates or locations keep a steady order.
    static const QStringList orders{QStringLiteral("h.RecordNumber"),
                                    QStringLiteral("h.Transdate, h.RecordNumber"),
                                    QStringLiteral("l.Location, h.RecordNumber")};
    Params p = yearRange(year);
    p.insert(QStringLiteral("user"), employeeCode);
    const Recordset rs = conn.query(
        QStringLiteral("SELECT h.RecordNumber, l.Location, h.GrandTotal, h.Transdate, "
                       "COALESCE(h.isSupplementary, 0) AS isSupplementary, h.Status "
                       "FROM tbInvAPPHeader h JOIN tbInvLocation l ON l.LocationID = h.LocationID "
                       "WHERE h.Transdate >= :from AND h.Transdate < :to") +
            (unpostedOnly ? QStringLiteral(" AND h.Status IS NULL") : QString()) +
            QStringLiteral(" AND h.LocationID IN (SELECT LocationID FROM tbInvUserLocation "
                           "WHERE UserID = :user) ORDER BY ") +
            orders.value(sort, orders.at(2)),
        p);
    // The order of these columns is what the list window's column constants count on.
    Recordset out({QStringLiteral("Record#"), QStringLiteral("Location"),
                   QStringLiteral("GrandTotal"), QStringLiteral("Transdate"),
                   QStringLiteral("isSupplementary"), QStringLiteral("status")});
    // The total is shown with two decimals, and the flag becomes the text "True" or "False",
    // whatever type the database returns it in, because LoadHeader compares the text.
    for (const QVariantList &row : rs.rows()) {
        out.appendRow(
            {row.at(0).toLongLong(), row.at(1), Format(NumVal(row.at(2)), QStringLiteral("0.00")),
             dbvalue::toDateTime(row.at(3)),
             dbvalue::toFlag(row.at(4)) ? QStringLiteral("True") : QStringLiteral("False"),
             row.at(5).isNull() ? QString() : row.at(5).toString()});
    }
    return out;
}

// Turns an open plan into a posted one. Done is the only result that has been committed; the
// caller can therefore show the other two as "nothing changed".
PlanStatusOutcome postPlan(Connection &conn, double recordNumber)
{
    Transaction tx(conn);
    // The plan's version is touched before the status is read, in the same transaction as the
    // change; unposting and deleting keep the same order.
    rowversion::touch(conn, recordversions::procurementPlan(qint64(recordNumber)));
    const std::optional<QString> status = storedStatus(conn, recordNumber);
    if (!status)
        return PlanStatusOutcome::Missing;
    if (*status == QLatin1String("P"))
        return PlanStatusOutcome::StatusChanged;
    // The write repeats the condition: a change committed after the read above is seen here.
    if (conn.execute(QStringLiteral("UPDATE tbInvAPPHeader SET Status = 'P' WHERE RecordNumber = "
                                    ":record AND ") +
                         kOpen,
                     record(recordNumber)) != 1)
        return PlanStatusOutcome::StatusChanged;
    tx.commit();
    return PlanStatusOutcome::Done;
}

// The reverse of postPlan. The status goes back to NULL and not to an empty text, because the
// unposted filter in listPlans tests for NULL.
PlanStatusOutcome unpostPlan(Connection &conn, double recordNumber)
{
    Transaction tx(conn);
    rowversion::touch(conn, recordversions::procurementPlan(qint64(recordNumber)));
    const std::optional<QString> status = storedStatus(conn, recordNumber);
    if (!status)
        return PlanStatusOutcome::Missing;
    if (*status != QLatin1String("P"))
        return PlanStatusOutcome::StatusChanged;
    // Here the repeated condition is that the plan is still posted, so of two users unposting at
    // the same time only one gets Done.
    if (conn.execute(QStringLiteral("UPDATE tbInvAPPHeader SET Status = NULL WHERE RecordNumber = "
                                    ":record AND Status = 'P'"),
                     record(recordNumber)) != 1)
        return PlanStatusOutcome::StatusChanged;
    tx.commit();
    return PlanStatusOutcome::Done;
}

PlanStatusOutcome deletePlan(Connection &conn, double recordNumber)
{
    Transaction tx(conn);
    rowversion::touch(conn, recordversions::procurementPlan(qint64(recordNumber)));
    const std::optional<QString> status = storedStatus(conn, recordNumber);
    if (!status)
        return PlanStatusOutcome::Missing;
    if (*status == QLatin1String("P"))
        return PlanStatusOutcome::StatusChanged;
    // The header goes first because its condition decides: the lines are removed only after it is
    // certain that the plan was open.
    if (conn.execute(
            QStringLiteral("DELETE FROM tbInvAPPHeader WHERE RecordNumber = :record AND ") + kOpen,
            record(recordNumber)) != 1)
        return PlanStatusOutcome::StatusChanged;
    conn.execute(QStringLiteral("DELETE FROM tbInvAPPDetails WHERE RecordNumber = :record"),
                 record(recordNumber));
    tx.commit();
    return PlanStatusOutcome::Done;
}

Recordset planCodeList(Connection &conn, const CodeTable &table)
{
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // CodeTable entry. The quoted aliases keep their capitals on PostgreSQL, and the key as second
    // sort column orders equal names.
    return conn.query(
        QStringLiteral("SELECT %1 AS \"Description\", %2 AS \"ID\" FROM %3 "
                       "ORDER BY %1, %2")
            .arg(QLatin1String(table.name), QLatin1String(table.key), QLatin1String(table.table)));
}

qint64 planVersion(Connection &conn, double recordNumber)
{
    // Uses the same version key as savePlan and the status changes; with another key a window
    // would compare versions that have nothing to do with each other.
    return rowversion::read(conn, recordversions::procurementPlan(qint64(recordNumber)));
}
