#include "inventoryreports/procedures.h"

#include "platform/base/clock.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "reporting/engine/monitoring.h"
#include "reporting/engine/reportvalues.h"
#include "reporting/engine/worktables.h"

#include <QTime>

// The procedures of the count sheets and of the report selection windows that span locations
// or classifications. Periods are ranges on the indexed date columns (">=" the first moment,
// "<" the day after); a location of "", "*", "%", "0" or "X" stands for every location.
//
// sp_Inv_RptPhysicalCount (@LocationID, @SupplierID, @UnitOfMeasureID, @Negative,
//   @CutOffDate, @GroupBy): the count sheet's items: every active item of the location, of the item
//   master's supplier and unit where given, with its on-hand quantity now or, with a cut-off
//   date, the stock card's balance at the end of that day; @Negative 1 keeps those below zero.
//   By location, then by supplier ("Supplier"), unit ("Unit") or classification, and name.
// sp_Inv_RptPhysicalInventoryBIR (@LocationID, @ReportDate): the same at the
//   end of the report date, with its value at the average cost.
// sp_Inv_RptFormularyRows (@LocationID, @Negative): this run's formulary work table, with the
//   location's on-hand quantity where a location is given.
// sp_Inv_RptForOrder (@LocationID, @Basis): this run's formulary rows of the location that
//   need ordering: up to the average consumption (basis "A") or the maximum stock level
//   (otherwise) from what the location holds.
// sp_Inv_RptForOrderByClass (@LocationID, @ClassificationIDs): the location's items of the
//   classifications (a list *01*,*02*) at or below their minimum stock level, with what
//   brings them to the maximum.
// sp_Inv_RptUndeliveredPO (@LocationID, @StartDate, @EndDate): purchase order lines not
//   received in full, of orders made in the period when one is given.
// sp_Inv_RptSummaryOfSales (@StartDate, @EndDate, @LocationIDs, @LocationID, @StartDateTime,
//   @EndDateTime, @PatientType, @Issuances): per location and item the period's sales (PH
//   in-patient, CS out-patient, less credit memos PC, CC; @PatientType "I" or "O" keeps one
//   side) or, with @Issuances 1, transfers out (WD). @LocationIDs is a list (*19*,*21*: none
//   when empty); without it @LocationID, where all is allowed. With @StartDateTime the period
//   runs between the two moments, both included.
// sp_Inv_RptMasterInvConsolidatedRows: this run's consolidated master list rows by location
//   and classification.
// sp_Inv_RptSlowMoving (@LocationID, @ReportDate): items held at the location whose issues of
//   the three months up to the report date are less than what it holds.
// sp_Inv_RptConsumptionOnMonth (@LocationID): per item of the location what the current month
//   consumed so far by transfers out and by sales.
// sp_Inv_RptExpiring (@StartDate, @EndDate, @LocationID, @Source): what expires in the period:
//   @Source 1 receipt lines at the location, 2 transfers out of it, 3 its stock.
// sp_Inv_RptCorrectionByDate (@LocationID, @StartDate, @EndDate): the location's count
//   corrections, of the period when one is given.
// sp_Inv_RptTabular (@StartDate, @EndDate, @LocationID, @ClassificationID): the monitoring of
//   the location's items of one classification over the period.
// sp_Inv_BackUptbinvMaster (@LocationID, @StartDate, @EndDate): keeps the location's closing
//   balances of the period (the stock card's balance before @EndDate, the day after the
//   period) and average costs in tbInvMasterBackup, replacing an earlier copy of that period.
// sp_Inv_MasterZevororozListFormularyFinal (@LocationID, @StartDate, @EndDate, @SessionKey):
//   fills this run's master list of the location as the period closed: what left each item
//   (PH, CS, WD less PC, CC) and its kept closing balance.

namespace
{

// A day the caller may leave out (NULL or an empty text): then an invalid date.
QDate dayOf(const ProcedureCall &call, const QString &name)
{
    const QVariant value = call.input(name);
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return {};
    return reportvalue::toDate(value).date();
}

QDateTime dayStart(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// " AND <column> = :location" bound, or nothing for every location.
QString locationFilter(const ProcedureCall &call, const QString &column, Params &params,
                       const QString &name = QStringLiteral("@LocationID"))
{
    const QString location = call.text(name).trimmed();
    if (meansAll(location))
        return {};
    params.insert(QStringLiteral("location"), location);
    return QStringLiteral(" AND ") + column + QStringLiteral(" = :location");
}

// A list of IDs as the windows pass it (*19*,*21* or '19','21'), bound as :<prefix>0, ...
QString idList(const QString &text, const QString &prefix, Params &params)
{
    QStringList names;
    for (QString id : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        id.remove(QLatin1Char('*')).remove(QLatin1Char('\''));
        id = id.trimmed();
        if (id.isEmpty())
            continue;
        const QString name = prefix + QString::number(names.size());
        params.insert(name, id);
        names << QLatin1Char(':') + name;
    }
    return names.isEmpty() ? QStringLiteral("NULL") : names.join(QStringLiteral(", "));
}

// The balance of an item at a location at the end of :until's day before: the newest stock
// card row before it, read through the (item, location, date) index.
const char *const kBalanceBefore =
    "COALESCE((SELECT S.Balance FROM tbInvStockCard S WHERE S.ItemID = A.ItemID "
    "AND S.LocationID = A.LocationID AND S.TransDate < :until "
    "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1), 0)";

// What left a location by sale or transfer, less credit memos, per item in [:start, :until).
const char *const kIssued =
    "SELECT S.ItemID, S.LocationID, SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') "
    "THEN -S.Quantity ELSE S.Quantity END) AS Issued FROM tbInvStockCard S "
    "WHERE S.TransDate >= :start AND S.TransDate < :until "
    "AND S.SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC')%1 GROUP BY S.ItemID, S.LocationID";

// The sheet's grouping below the location: "Supplier", "Unit" or the classification.
QString groupColumn(const QString &groupBy)
{
    if (groupBy == QLatin1String("Supplier"))
        return QStringLiteral("Q.SupplierName");
    if (groupBy == QLatin1String("Unit"))
        return QStringLiteral("Q.UnitOfMeasure");
    return QStringLiteral("Q.ClassificationName");
}

Recordset physicalCount(ProcedureCall &call, const QDate &cutOff, bool withValue)
{
    Params p;
    QString where = locationFilter(call, QStringLiteral("A.LocationID"), p);
    const QString supplier = call.text(QStringLiteral("@SupplierID")).trimmed();
    if (!supplier.isEmpty()) {
        p.insert(QStringLiteral("supplier"), supplier);
        where += QStringLiteral(" AND M.SupplierID = :supplier");
    }
    const QString unit = call.text(QStringLiteral("@UnitOfMeasureID")).trimmed();
    if (!unit.isEmpty()) {
        p.insert(QStringLiteral("unit"), unit.toInt());
        where += QStringLiteral(" AND M.UnitOfMeasureID = :unit");
    }
    QString quantity = QStringLiteral("COALESCE(A.OnHand, 0)");
    if (cutOff.isValid()) {
        p.insert(QStringLiteral("until"), dayStart(cutOff.addDays(1)));
        quantity = QLatin1String(kBalanceBefore);
    }
    const bool negative = call.input(QStringLiteral("@Negative"), 0).toInt() == 1;
    return call.conn.query(
        QStringLiteral(
            "SELECT * FROM (SELECT COALESCE(L.Location, A.LocationID) AS Location, "
            "COALESCE(C.ItemClassificationName, '') AS ClassificationName, "
            "COALESCE(P.SupplierName, '') AS SupplierName, "
            "COALESCE(U.UnitOfMeasure, '') AS UnitOfMeasure, A.ItemID, "
            "COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
            "%1 AS OnHand, COALESCE(V.AverageCost, 0) AS AverageCost "
            "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "JOIN vwInvStockCost V ON V.LocationID = A.LocationID AND V.ItemID = A.ItemID "
            "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
            "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = M.ItemClassificationID "
            "LEFT JOIN tbInvSupplier P ON P.SupplierID = M.SupplierID "
            "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
            "WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL)%2) Q%3 "
            "ORDER BY Q.Location, %4, Q.ItemName, Q.ItemID")
            .arg(withValue
                     ? quantity + QStringLiteral(" * COALESCE(V.AverageCost, 0) AS Amount, ") +
                           quantity
                     : quantity,
                 where, negative ? QStringLiteral(" WHERE Q.OnHand < 0") : QString(),
                 groupColumn(call.text(QStringLiteral("@GroupBy")))),
        p);
}

Recordset formularyRows(ProcedureCall &call, const QString &extraColumns, const QString &condition,
                        Params p, const QString &order)
{
    p.insert(QStringLiteral("k"), reportSessionKey());
    // Without a location the join finds nothing and the stock columns stay empty.
    p.insert(QStringLiteral("location"), call.text(QStringLiteral("@LocationID")).trimmed());
    const QString join = QStringLiteral(" LEFT JOIN tbInvent A ON A.ItemID = W.ItemID "
                                        "AND A.LocationID = :location");
    return call.conn.query(
        QStringLiteral("SELECT * FROM (SELECT W.ClassificationName, W.GenericName, W.ItemID, "
                       "W.ItemName, W.ItemDesc, W.OnHand, W.AverageCost, "
                       "COALESCE(W.ListCost, 0) AS ListCost, COALESCE(W.Packing, 1) AS Packing, "
                       "COALESCE(A.OnHand, 0) AS StockOnHand%1 FROM tbInvRptFormulary W%2 "
                       "WHERE W.SessionID = :k) Q%3 ORDER BY %4")
            .arg(extraColumns, join, condition, order),
        p);
}

} // namespace

void registerSelectionReportProcedures()
{
    const auto add = [](const char *name, const QStringList &parameters,
                        ProcedureRegistry::Body body) {
        ProcedureRegistry::add(QLatin1String(name), parameters, std::move(body));
    };
    add("sp_Inv_RptPhysicalCount",
        {QStringLiteral("@LocationID"), QStringLiteral("@SupplierID"),
         QStringLiteral("@UnitOfMeasureID"), QStringLiteral("@Negative"),
         QStringLiteral("@CutOffDate"), QStringLiteral("@GroupBy")},
        [](ProcedureCall &call) {
            return physicalCount(call, dayOf(call, QStringLiteral("@CutOffDate")), false);
        });
    add("sp_Inv_RptPhysicalInventoryBIR",
        {QStringLiteral("@LocationID"), QStringLiteral("@ReportDate")}, [](ProcedureCall &call) {
            // "yyyy-MM-dd" from the callers that name it, "MM/dd/yyyy" from the others.
            QDate cutOff = QDate::fromString(call.text(QStringLiteral("@ReportDate")).trimmed(),
                                             QStringLiteral("yyyy-MM-dd"));
            if (!cutOff.isValid())
                cutOff = dayOf(call, QStringLiteral("@ReportDate"));
            if (!cutOff.isValid())
                cutOff = Clock::today();
            return physicalCount(call, cutOff, true);
        });
    add("sp_Inv_RptFormularyRows", {QStringLiteral("@LocationID"), QStringLiteral("@Negative")},
        [](ProcedureCall &call) {
            const bool negative = call.input(QStringLiteral("@Negative"), 0).toInt() == 1;
            return formularyRows(call, QString(),
                                 negative ? QStringLiteral(" WHERE Q.StockOnHand < 0") : QString(),
                                 {}, QStringLiteral("1, 2, 4, 3"));
        });
    add("sp_Inv_RptForOrder", {QStringLiteral("@LocationID"), QStringLiteral("@Basis")},
        [](ProcedureCall &call) {
            const bool average =
                call.text(QStringLiteral("@Basis")).trimmed() == QLatin1String("A");
            const QString target = average ? QStringLiteral("COALESCE(A.AveConsumption, 0)")
                                           : QStringLiteral("COALESCE(A.MaxStockLevel, 0)");
            return formularyRows(
                call,
                QStringLiteral(", %1 AS Target, %1 - COALESCE(A.OnHand, 0) AS ForOrder, "
                               "(%1 - COALESCE(A.OnHand, 0)) * COALESCE(W.ListCost, 0) AS Amount")
                    .arg(target),
                QStringLiteral(" WHERE Q.ForOrder > 0"), {}, QStringLiteral("2, 4, 3"));
        });
    add("sp_Inv_RptForOrderByClass",
        {QStringLiteral("@LocationID"), QStringLiteral("@ClassificationIDs")},
        [](ProcedureCall &call) {
            Params p{
                {QStringLiteral("location"), call.text(QStringLiteral("@LocationID")).trimmed()}};
            const QString classes =
                idList(call.text(QStringLiteral("@ClassificationIDs")), QStringLiteral("c"), p);
            return call.conn.query(
                QStringLiteral(
                    "SELECT * FROM (SELECT COALESCE(C.ItemClassificationName, '') AS "
                    "ClassificationName, A.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                    "COALESCE(M.ItemDesc, '') AS ItemDesc, COALESCE(A.OnHand, 0) AS OnHand, "
                    "COALESCE(A.MinStockLevel, 0) AS MinStockLevel, "
                    "COALESCE(A.MaxStockLevel, 0) AS MaxStockLevel, "
                    "COALESCE(A.MaxStockLevel, 0) - COALESCE(A.OnHand, 0) AS ForOrder, "
                    "COALESCE(M.ListCost, 0) AS ListCost, (COALESCE(A.MaxStockLevel, 0) - "
                    "COALESCE(A.OnHand, 0)) * COALESCE(M.ListCost, 0) AS Amount "
                    "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = "
                    "M.ItemClassificationID WHERE A.LocationID = :location "
                    "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) "
                    "AND M.ItemClassificationID IN (%1) "
                    "AND COALESCE(A.OnHand, 0) <= COALESCE(A.MinStockLevel, 0)) Q "
                    "WHERE Q.ForOrder > 0 ORDER BY 1, 3, 2")
                    .arg(classes),
                p);
        });
    add("sp_Inv_RptUndeliveredPO",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            Params p;
            QString where = locationFilter(call, QStringLiteral("H.LocationID"), p);
            const QDate start = dayOf(call, QStringLiteral("@StartDate"));
            const QDate end = dayOf(call, QStringLiteral("@EndDate"));
            if (start.isValid() && end.isValid()) {
                p.insert(QStringLiteral("start"), dayStart(start));
                p.insert(QStringLiteral("until"), dayStart(end.addDays(1)));
                where += QStringLiteral(" AND H.OrderDate >= :start AND H.OrderDate < :until");
            }
            return call.conn.query(
                QStringLiteral(
                    "SELECT COALESCE(L.Location, H.LocationID) AS Location, H.PONumber, "
                    "H.OrderDate, COALESCE(P.SupplierName, H.SupplierID) AS SupplierName, "
                    "D.ItemID, COALESCE(M.ItemName, '') AS ItemName, D.Quantity, "
                    "COALESCE(D.QuantityRecv, 0) AS QuantityRecv, "
                    "D.Quantity - COALESCE(D.QuantityRecv, 0) AS Undelivered "
                    "FROM tbInvPOHeader H JOIN tbInvPODetails D ON D.RecordNumber = "
                    "H.RecordNumber LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                    "LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                    "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                    "WHERE COALESCE(H.OrderStatus, 'U') <> 'C' "
                    "AND COALESCE(D.QuantityRecv, 0) < D.Quantity%1 "
                    "ORDER BY 1, H.OrderDate, H.PONumber, 6")
                    .arg(where),
                p);
        });
    add("sp_Inv_RptSummaryOfSales",
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationIDs"),
         QStringLiteral("@LocationID"), QStringLiteral("@StartDateTime"),
         QStringLiteral("@EndDateTime"), QStringLiteral("@PatientType"),
         QStringLiteral("@Issuances")},
        [](ProcedureCall &call) {
            Params p;
            QString where;
            if (call.has(QStringLiteral("@LocationIDs")))
                where = QStringLiteral(" AND S.LocationID IN (%1)")
                            .arg(idList(call.text(QStringLiteral("@LocationIDs")),
                                        QStringLiteral("l"), p));
            else
                where = locationFilter(call, QStringLiteral("S.LocationID"), p);
            if (!call.input(QStringLiteral("@StartDateTime")).isNull()) {
                p.insert(QStringLiteral("start"),
                         reportvalue::toDate(call.input(QStringLiteral("@StartDateTime"))));
                p.insert(QStringLiteral("end"),
                         reportvalue::toDate(call.input(QStringLiteral("@EndDateTime"))));
                where += QStringLiteral(" AND S.TransDate >= :start AND S.TransDate <= :end");
            } else {
                p.insert(QStringLiteral("start"),
                         dayStart(dayOf(call, QStringLiteral("@StartDate"))));
                p.insert(QStringLiteral("until"),
                         dayStart(dayOf(call, QStringLiteral("@EndDate")).addDays(1)));
                where += QStringLiteral(" AND S.TransDate >= :start AND S.TransDate < :until");
            }
            const QString patient = call.text(QStringLiteral("@PatientType")).trimmed();
            QString codes = QStringLiteral("'PH', 'PC', 'CS', 'CC'");
            if (call.input(QStringLiteral("@Issuances"), 0).toInt() == 1)
                codes = QStringLiteral("'WD'");
            else if (patient == QLatin1String("I"))
                codes = QStringLiteral("'PH', 'PC'");
            else if (patient == QLatin1String("O"))
                codes = QStringLiteral("'CS', 'CC'");
            const QString sign =
                QStringLiteral("CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -1 ELSE 1 END");
            return call.conn.query(
                QStringLiteral(
                    "SELECT COALESCE(L.Location, T.LocationID) AS Location, T.ItemID, "
                    "COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
                    "T.InPatient, T.OutPatient, T.Quantity, T.Amount FROM ("
                    "SELECT S.LocationID, S.ItemID, "
                    "SUM(CASE WHEN S.SummaryCode IN ('PH', 'PC') THEN %1 * S.Quantity ELSE 0 "
                    "END) AS InPatient, "
                    "SUM(CASE WHEN S.SummaryCode IN ('CS', 'CC') THEN %1 * S.Quantity ELSE 0 "
                    "END) AS OutPatient, SUM(%1 * S.Quantity) AS Quantity, "
                    "SUM(%1 * COALESCE(S.Amount, S.Quantity * COALESCE(S.AverageCost, 0))) "
                    "AS Amount FROM tbInvStockCard S WHERE S.SummaryCode IN (%2)%3 "
                    "GROUP BY S.LocationID, S.ItemID) T "
                    "LEFT JOIN tbInvMaster M ON M.ItemID = T.ItemID "
                    "LEFT JOIN tbInvLocation L ON L.LocationID = T.LocationID "
                    "ORDER BY 1, 3, 2")
                    .arg(sign, codes, where),
                p);
        });
    add("sp_Inv_RptMasterInvConsolidatedRows", {}, [](ProcedureCall &call) {
        return call.conn.query(
            QStringLiteral(
                "SELECT COALESCE(L.Location, W.LocationID) AS Location, "
                "COALESCE(C.ItemClassificationName, '') AS ClassificationName, W.ItemID, "
                "COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
                "W.QuantityOut, COALESCE(W.OnHand, 0) AS OnHand "
                "FROM tbInvRptMasterInvList W LEFT JOIN tbInvMaster M ON M.ItemID = W.ItemID "
                "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = "
                "M.ItemClassificationID LEFT JOIN tbInvLocation L ON L.LocationID = W.LocationID "
                "WHERE W.SessionID = :k ORDER BY 1, 2, 4, 3"),
            {{QStringLiteral("k"), reportSessionKey()}});
    });
    add("sp_Inv_RptSlowMoving", {QStringLiteral("@LocationID"), QStringLiteral("@ReportDate")},
        [](ProcedureCall &call) {
            QDate day = dayOf(call, QStringLiteral("@ReportDate"));
            if (!day.isValid())
                day = Clock::today();
            Params p{{QStringLiteral("start"), dayStart(day.addMonths(-3).addDays(1))},
                     {QStringLiteral("until"), dayStart(day.addDays(1))}};
            const QString where = locationFilter(call, QStringLiteral("A.LocationID"), p);
            const QString issuedWhere = locationFilter(call, QStringLiteral("S.LocationID"), p);
            return call.conn.query(
                QStringLiteral(
                    "SELECT COALESCE(C.ItemClassificationName, '') AS ClassificationName, "
                    "A.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                    "COALESCE(M.ItemDesc, '') AS ItemDesc, A.OnHand, "
                    "COALESCE(I.Issued, 0) AS Issued, COALESCE(V.AverageCost, 0) AS AverageCost, "
                    "A.OnHand * COALESCE(V.AverageCost, 0) AS Amount "
                    "FROM tbInvent A JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                    "JOIN vwInvStockCost V ON V.LocationID = A.LocationID AND V.ItemID = A.ItemID "
                    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = "
                    "M.ItemClassificationID LEFT JOIN (%1) I ON I.ItemID = A.ItemID "
                    "AND I.LocationID = A.LocationID "
                    "WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND A.OnHand > 0 "
                    "AND COALESCE(I.Issued, 0) < A.OnHand%2 ORDER BY 1, 6, 3, 2")
                    .arg(QString::fromLatin1(kIssued).arg(issuedWhere), where),
                p);
        });
    add("sp_Inv_RptConsumptionOnMonth", {QStringLiteral("@LocationID")}, [](ProcedureCall &call) {
        const QDate today = Clock::today();
        Params p{{QStringLiteral("start"), dayStart(QDate(today.year(), today.month(), 1))},
                 {QStringLiteral("until"), dayStart(today.addDays(1))},
                 {QStringLiteral("location"), call.text(QStringLiteral("@LocationID")).trimmed()}};
        return call.conn.query(
            QStringLiteral(
                "SELECT T.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                "COALESCE(M.ItemDesc, '') AS ItemDesc, T.Transferred, T.Sold, "
                "T.Transferred + T.Sold AS Consumed, T.Amount FROM ("
                "SELECT S.ItemID, SUM(CASE WHEN S.SummaryCode = 'WD' THEN S.Quantity ELSE 0 "
                "END) AS Transferred, SUM(CASE WHEN S.SummaryCode IN ('PH', 'CS') THEN "
                "S.Quantity WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE 0 END) "
                "AS Sold, SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -1 ELSE 1 END * "
                "S.Quantity * COALESCE(S.AverageCost, 0)) AS Amount FROM tbInvStockCard S "
                "WHERE S.LocationID = :location AND S.TransDate >= :start "
                "AND S.TransDate < :until AND S.SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC') "
                "GROUP BY S.ItemID) T LEFT JOIN tbInvMaster M ON M.ItemID = T.ItemID "
                "ORDER BY 2, 1"),
            p);
    });
    add("sp_Inv_RptExpiring",
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID"),
         QStringLiteral("@Source")},
        [](ProcedureCall &call) {
            Params p{{QStringLiteral("start"), dayStart(dayOf(call, QStringLiteral("@StartDate")))},
                     {QStringLiteral("until"),
                      dayStart(dayOf(call, QStringLiteral("@EndDate")).addDays(1))}};
            const int source = call.input(QStringLiteral("@Source"), 3).toInt();
            QString sql;
            if (source == 1) {
                sql = QStringLiteral(
                    "SELECT H.RRNumber AS Reference, H.TransDate, D.ItemID, D.LotNumber, "
                    "D.ExpirationDate AS ExpiryDate, D.Quantity FROM tbInvRRHeader H "
                    "JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                    "WHERE D.ExpirationDate >= :start AND D.ExpirationDate < :until%1");
                sql = sql.arg(locationFilter(call, QStringLiteral("H.LocationID"), p));
            } else if (source == 2) {
                sql = QStringLiteral(
                    "SELECT H.TransNum AS Reference, H.TransDate, D.ItemID, D.LotNumber, "
                    "D.ExpiryDate, D.Quantity FROM tbInvWithdrawHeader H "
                    "JOIN tbInvWithdrawDetails D ON D.RecordNumber = H.RecordNumber "
                    "WHERE D.ExpiryDate >= :start AND D.ExpiryDate < :until%1");
                sql = sql.arg(locationFilter(call, QStringLiteral("H.LocationID"), p));
            } else {
                sql = QStringLiteral(
                    "SELECT A.LocationID AS Reference, NULL AS TransDate, A.ItemID, "
                    "NULL AS LotNumber, A.ExpiryDate, A.OnHand AS Quantity FROM tbInvent A "
                    "WHERE A.ExpiryDate >= :start AND A.ExpiryDate < :until "
                    "AND A.OnHand > 0%1");
                sql = sql.arg(locationFilter(call, QStringLiteral("A.LocationID"), p));
            }
            return call.conn.query(
                QStringLiteral("SELECT X.ExpiryDate, X.ItemID, COALESCE(M.ItemName, '') AS "
                               "ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, X.LotNumber, "
                               "X.Reference, X.TransDate, X.Quantity FROM (") +
                    sql +
                    QStringLiteral(") X LEFT JOIN tbInvMaster M ON M.ItemID = X.ItemID "
                                   "ORDER BY 1, 3, 6"),
                p);
        });
    add("sp_Inv_RptCorrectionByDate",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            Params p;
            QString where = locationFilter(call, QStringLiteral("J.LocationID"), p);
            const QDate start = dayOf(call, QStringLiteral("@StartDate"));
            const QDate end = dayOf(call, QStringLiteral("@EndDate"));
            if (start.isValid() && end.isValid()) {
                p.insert(QStringLiteral("start"), dayStart(start));
                p.insert(QStringLiteral("until"), dayStart(end.addDays(1)));
                where += QStringLiteral(" AND J.TransDate >= :start AND J.TransDate < :until");
            }
            return call.conn.query(
                QStringLiteral(
                    "SELECT J.TransDate, J.TransNum, J.ItemID, COALESCE(M.ItemName, '') AS "
                    "ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, J.OldBalance, J.NewBalance, "
                    "J.NewBalance - J.OldBalance AS Difference, COALESCE(J.AverageCost, 0) AS "
                    "AverageCost, (J.NewBalance - J.OldBalance) * COALESCE(J.AverageCost, 0) AS "
                    "Amount, J.UserID FROM tbInvAdjustment J "
                    "LEFT JOIN tbInvMaster M ON M.ItemID = J.ItemID WHERE 1 = 1%1 "
                    "ORDER BY J.TransDate, J.TransNum, 4")
                    .arg(where),
                p);
        });
    add("sp_Inv_RptTabular",
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID"),
         QStringLiteral("@ClassificationID")},
        [](ProcedureCall &call) {
            MonitoringScope scope;
            const QString location = call.text(QStringLiteral("@LocationID")).trimmed();
            scope.locationId = meansAll(location) ? QString() : location;
            const QString classId = call.text(QStringLiteral("@ClassificationID")).trimmed();
            scope.allClassifications = classId.isEmpty();
            scope.classificationId = classId;
            scope.period =
                monitoringPeriod(dayStart(dayOf(call, QStringLiteral("@StartDate"))),
                                 dayStart(dayOf(call, QStringLiteral("@EndDate"))), false);
            const MonitoringSql m = monitoringSelect(scope);
            return call.conn.query(
                QStringLiteral("SELECT M.ItemID, M.ItemName, M.ItemDesc, M.BB, M.PU + M.RT AS "
                               "Received, M.WD, M.PH + M.CS - M.PC - M.CC AS Sold, M.RS, "
                               "M.OnHand - M.BB - M.QuantityIn + M.QuantityOut AS Adjusted, "
                               "M.OnHand FROM (") +
                    m.sql + QStringLiteral(") M ORDER BY M.ItemName, M.ItemID"),
                m.params);
        });
    add("sp_Inv_BackUptbinvMaster",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            const Params p{
                {QStringLiteral("location"), call.text(QStringLiteral("@LocationID")).trimmed()},
                {QStringLiteral("start"), dayStart(dayOf(call, QStringLiteral("@StartDate")))},
                {QStringLiteral("until"), dayStart(dayOf(call, QStringLiteral("@EndDate")))},
                {QStringLiteral("now"), Clock::now()}};
            call.conn.execute(QStringLiteral("DELETE FROM tbInvMasterBackup WHERE LocationID = "
                                             ":location AND StartDate = :start AND EndDate = "
                                             ":until"),
                              p);
            call.conn.execute(
                QStringLiteral("INSERT INTO tbInvMasterBackup (LocationID, StartDate, EndDate, "
                               "ItemID, OnHand, AverageCost, BackupDate) "
                               "SELECT A.LocationID, :start, :until, A.ItemID, %1, "
                               "COALESCE(V.AverageCost, 0), :now FROM tbInvent A "
                               "JOIN vwInvStockCost V ON V.LocationID = A.LocationID "
                               "AND V.ItemID = A.ItemID "
                               "WHERE A.LocationID = :location "
                               "AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)")
                    .arg(QLatin1String(kBalanceBefore)),
                p);
            return Recordset();
        });
    add("sp_Inv_MasterZevororozListFormularyFinal",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
         QStringLiteral("@SessionKey")},
        [](ProcedureCall &call) {
            const QString key = call.text(QStringLiteral("@SessionKey"));
            Params p{
                {QStringLiteral("k"), key.isEmpty() ? reportSessionKey() : key},
                {QStringLiteral("location"), call.text(QStringLiteral("@LocationID")).trimmed()},
                {QStringLiteral("start"), dayStart(dayOf(call, QStringLiteral("@StartDate")))},
                {QStringLiteral("until"), dayStart(dayOf(call, QStringLiteral("@EndDate")))}};
            call.conn.execute(
                QStringLiteral(
                    "INSERT INTO tbInvRptMasterInvList (SessionID, LocationID, ItemID, "
                    "QuantityOut, OnHand) SELECT :k, B.LocationID, B.ItemID, "
                    "COALESCE(I.Issued, 0), COALESCE(B.OnHand, 0) FROM tbInvMasterBackup B "
                    "LEFT JOIN (%1) I ON I.ItemID = B.ItemID "
                    "WHERE B.LocationID = :location AND B.StartDate = :start "
                    "AND B.EndDate = :until")
                    .arg(QString::fromLatin1(kIssued).arg(
                        QStringLiteral(" AND S.LocationID = :location"))),
                p);
            return Recordset();
        });
}
