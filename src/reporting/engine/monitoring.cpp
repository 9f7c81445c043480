#include "reporting/engine/monitoring.h"

#include "platform/base/clock.h"

#include <QTime>

MonitoringPeriod monitoringPeriod(const QDateTime &start, const QDateTime &end, bool toTheMinute)
{
    if (toTheMinute) {
        const auto minute = [](const QDateTime &t) {
            return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
        };
        return {minute(start), minute(end).addSecs(60)};
    }
    return {QDateTime(start.date(), QTime(0, 0)), QDateTime(end.date().addDays(1), QTime(0, 0))};
}

MonitoringSql monitoringSelect(const MonitoringScope &scope)
{
    MonitoringSql out;
    Params &p = out.params;
    p.insert(QStringLiteral("mon_from"), scope.period.from);
    p.insert(QStringLiteral("mon_until"), scope.period.until);
    p.insert(QStringLiteral("mon_none"), QDate(1900, 1, 1));
    // A period still running is valued at what the locations hold a unit at now; one that is
    // over, at what they held it at when it ended, as the card's rows were stamped.
    p.insert(QStringLiteral("mon_over"), scope.period.until <= Clock::now() ? 1 : 0);

    const bool oneLocation = !scope.locationId.isEmpty() && scope.locationId != QLatin1String("0");
    QString items = QStringLiteral("I.ItemID <> '' AND (I.ItemStatus = 0 OR I.ItemStatus IS NULL)");
    QString cardLocation;
    if (oneLocation) {
        p.insert(QStringLiteral("mon_location"), scope.locationId);
        items += QStringLiteral(" AND I.LocationID = :mon_location");
        // Lets the period's sums read the location's rows of the period through its index.
        cardLocation = QStringLiteral(" AND S.LocationID = :mon_location");
    }
    QString master;
    if (!scope.allClassifications) {
        p.insert(QStringLiteral("mon_class"), scope.classificationId);
        items += QStringLiteral(" AND M.ItemClassificationID = :mon_class");
    }
    if (!scope.subClassId.isEmpty()) {
        p.insert(QStringLiteral("mon_subclass"), scope.subClassId);
        items += QStringLiteral(" AND M.SubClass = :mon_subclass");
    }
    if (!scope.allClassifications || !scope.subClassId.isEmpty())
        master = QStringLiteral(" JOIN tbInvMaster M ON M.ItemID = I.ItemID");
    QString price = QStringLiteral("A.SellingPriceOut");
    if (scope.socializedPrices) {
        p.insert(QStringLiteral("mon_room"), QStringLiteral("A"));
        price = QStringLiteral("(SELECT MAX(Z.SellingPriceOut) FROM tbInvSocialize Z "
                               "WHERE Z.ItemID = A.ItemID AND Z.LocationID = A.LocationID "
                               "AND Z.RoomClassID = :mon_room)");
    }

    const auto sumOf = [](const char *code) {
        return QStringLiteral("SUM(CASE WHEN S.SummaryCode = '%1' THEN S.Quantity ELSE 0 END) "
                              "AS %1")
            .arg(QLatin1String(code));
    };
    const auto moved = [](const char *code) {
        return QStringLiteral("COALESCE(A.%1, 0)").arg(QLatin1String(code));
    };
    const auto money = [](const QString &value) {
        return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 2)").arg(value);
    };
    // The key of the item's newest stock-card row at the location before the period, through
    // the index on item, location, date and key: one descent per item, no sort.
    const QString opening = QStringLiteral(
        "(SELECT S.StockCardID FROM tbInvStockCard S "
        "WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID AND S.TransDate < :mon_from "
        "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1)");
    // With one average for the hospital a unit held anywhere is worth the master's average of
    // the day, which the item's newest row by then at any location carries in its stamp: one
    // descent of the item and date index. Where locations keep their own, the location's row.
    const QString ownAverages =
        QStringLiteral("EXISTS (SELECT 1 FROM tbHospitalInfo H WHERE H.IsCanConvert <> 0)");
    const QString heldAnywhere =
        QStringLiteral("(SELECT S.BalanceCost FROM tbInvStockCard S WHERE S.ItemID = A.ItemID AND "
                       "S.TransDate < %1 ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1)");
    // Where locations keep their own, a receipt under switch 215 set every location's: the stamp
    // of the item's newest such receipt before %1 that is newer than the location's row of
    // moment %2 and key %3 (none: the row's own), through the index of such rows; asked per row
    // only where the card holds such a receipt at all (one step of that index, once).
    const QString revalued = QStringLiteral(
        "CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard RX WHERE RX.Revalues = 1) THEN (SELECT "
        "R.BalanceCost FROM tbInvStockCard R WHERE R.ItemID = A.ItemID AND R.Revalues = 1 AND "
        "R.TransDate < %1 AND (%2 IS NULL OR R.TransDate > %2 OR (R.TransDate = %2 AND "
        "R.StockCardID > %3)) ORDER BY R.TransDate DESC, R.StockCardID DESC LIMIT 1) END");
    // The period's rows numbered from the newest of each item and location: the newest one's
    // balance closes the period, read in the same pass as the sums by code; each row sees the
    // balance the one before it left, so a count's change is its balance less that.
    const QString lastOf = QStringLiteral("MAX(CASE WHEN S.Newest = 1 THEN S.%1 END)");
    const QString newestFirst = QStringLiteral(
        "OVER (PARTITION BY S.ItemID, S.LocationID ORDER BY S.TransDate DESC, S.StockCardID DESC)");
    // A unit that moved is worth its row's cost (a receipt's line, what goods left or arrived
    // at), a row without one its stamp; a receipt's goods are worth what the average took in
    // (under switches 114 and 115 the row's Amount is the line's gross, FoldedAmount the net).
    const QString rowCost = QStringLiteral("COALESCE(NULLIF(S.AverageCost, 0), S.BalanceCost, 0)");
    const QString valueIn =
        QStringLiteral("CASE WHEN S.SummaryCode = 'PU' AND S.Quantity >= 0 AND "
                       "COALESCE(S.FoldedAmount, S.Amount) IS NOT NULL THEN "
                       "COALESCE(S.FoldedAmount, S.Amount) WHEN S.SummaryCode IN ('PU', 'RT') "
                       "THEN S.Quantity * %1 ELSE 0 END")
            .arg(rowCost);
    const QString valueOut =
        QStringLiteral("CASE WHEN S.SummaryCode IN ('RS', 'WD', 'PH', 'CS') THEN S.Quantity * %1 "
                       "WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity * %1 ELSE 0 END")
            .arg(rowCost);
    // Counts and corrections change the stock at what the location holds it at (the stamp);
    // the period's first count is set against the opening balance, found later. A row of the
    // ADS stock counts in its code's sum but moves nothing, so what it brought or took is taken
    // back here, as the adjusted quantity takes it back.
    const QString heldCost = QStringLiteral("COALESCE(S.BalanceCost, S.AverageCost, 0)");
    const QString valueAdjusted =
        QStringLiteral(
            "SUM(CASE WHEN S.isAds = 1 THEN S.ValueOut - S.ValueIn "
            "WHEN S.SummaryCode = 'AD' AND S.PriorBalance IS NOT NULL THEN "
            "(S.Balance - S.PriorBalance) * %1 WHEN S.SummaryCode IN ('CM', 'WR') THEN "
            "S.Quantity * %1 ELSE 0 END) AS ValueAdjusted, MAX(CASE WHEN "
            "S.SummaryCode = 'AD' AND S.PriorBalance IS NULL THEN S.Balance END) AS "
            "FirstCount, MAX(CASE WHEN S.SummaryCode = 'AD' AND S.PriorBalance IS NULL THEN "
            "%1 END) AS FirstCountCost")
            .arg(heldCost);
    // A: the items with the period's sums by code, its closing row's values (for the items
    // that moved) and the key of their newest row before the period. B: that row's values,
    // found once by its key, and the costs that value the opening and the closing. Items
    // without either row are left out.
    out.sql =
        QStringLiteral(
            "WITH A AS MATERIALIZED (SELECT I.ItemID, I.LocationID, I.OnHand, V.AverageCost, "
            "I.MaxStockLevel, I.MinStockLevel, I.ExpiryDate, I.SellingPriceOut, P.PU, P.RT, "
            "P.RS, P.WD, P.PH, P.CS, P.PC, P.CC, P.LastConsumption, P.LastBalance, P.LastCost, "
            "P.LastDate, P.LastID, P.ValueIn, P.ValueOut, P.ValueAdjusted, P.FirstCount, "
            "P.FirstCountCost, "
            "P.ItemID AS MovedItemID, ") +
        opening +
        QStringLiteral(" AS OpeningID FROM tbInvent I JOIN vwInvStockCost V ON V.LocationID = "
                       "I.LocationID AND V.ItemID = I.ItemID") +
        master + QStringLiteral(" LEFT JOIN (SELECT S.ItemID, S.LocationID, ") + sumOf("PU") +
        QStringLiteral(", ") + sumOf("RT") + QStringLiteral(", ") + sumOf("RS") +
        QStringLiteral(", ") + sumOf("WD") + QStringLiteral(", ") + sumOf("PH") +
        QStringLiteral(", ") + sumOf("CS") + QStringLiteral(", ") + sumOf("PC") +
        QStringLiteral(", ") + sumOf("CC") +
        QStringLiteral(", MAX(S.Consumption_Date) AS LastConsumption, ") +
        lastOf.arg(QLatin1String("Balance")) + QStringLiteral(" AS LastBalance, ") +
        lastOf.arg(QLatin1String("BalanceCost")) + QStringLiteral(" AS LastCost, ") +
        lastOf.arg(QLatin1String("TransDate")) + QStringLiteral(" AS LastDate, ") +
        lastOf.arg(QLatin1String("StockCardID")) +
        QStringLiteral(" AS LastID, SUM(S.ValueIn) AS ValueIn, SUM(S.ValueOut) AS ValueOut, ") +
        valueAdjusted +
        QStringLiteral(" FROM (SELECT S.ItemID, S.LocationID, S.SummaryCode, S.Quantity, "
                       "S.Consumption_Date, S.Balance, S.BalanceCost, S.AverageCost, S.isAds, "
                       "S.TransDate, S.StockCardID, ") +
        valueIn + QStringLiteral(" AS ValueIn, ") + valueOut +
        QStringLiteral(" AS ValueOut, ROW_NUMBER() ") + newestFirst +
        QStringLiteral(" AS Newest, LEAD(S.Balance) ") + newestFirst +
        QStringLiteral(" AS PriorBalance FROM tbInvStockCard S "
                       "WHERE S.TransDate >= :mon_from AND S.TransDate < :mon_until") +
        cardLocation +
        QStringLiteral(") S GROUP BY S.ItemID, S.LocationID) P "
                       "ON P.ItemID = I.ItemID AND P.LocationID = I.LocationID WHERE ") +
        items +
        QStringLiteral(
            "), B AS MATERIALIZED (SELECT A.*, O.Balance AS OpeningBalance, "
            "O.Consumption_Date AS OpeningExpiry, CASE WHEN %1 THEN COALESCE(%4, "
            "O.BalanceCost) WHEN A.OpeningID IS NOT NULL THEN %2 END AS OpeningCost, "
            "CASE WHEN :mon_over = 1 THEN COALESCE(CASE WHEN NOT %1 THEN %3 "
            "WHEN A.MovedItemID IS NULL THEN COALESCE(%5, O.BalanceCost) ELSE COALESCE(%6, "
            "A.LastCost) END, A.AverageCost) ELSE A.AverageCost END AS EndCost "
            "FROM A "
            "LEFT JOIN tbInvStockCard O ON O.StockCardID = A.OpeningID "
            "WHERE A.OpeningID IS NOT NULL OR A.MovedItemID IS NOT NULL"
            "), C AS (SELECT B.*, COALESCE(B.OpeningCost, B.EndCost) AS BeginningCost, "
            "CASE WHEN B.OpeningID IS NULL THEN 0 ELSE COALESCE(B.OpeningBalance, B.OnHand, 0) "
            "END AS OpeningQuantity, CASE WHEN B.MovedItemID IS NULL THEN "
            "COALESCE(B.OpeningBalance, B.OnHand, 0) ELSE COALESCE(B.LastBalance, B.OnHand, 0) "
            "END AS ClosingQuantity FROM B")
            .arg(ownAverages, heldAnywhere.arg(QStringLiteral(":mon_from")),
                 heldAnywhere.arg(QStringLiteral(":mon_until")),
                 revalued.arg(QStringLiteral(":mon_from"), QStringLiteral("O.TransDate"),
                              QStringLiteral("O.StockCardID")),
                 revalued.arg(QStringLiteral(":mon_until"), QStringLiteral("O.TransDate"),
                              QStringLiteral("O.StockCardID")),
                 revalued.arg(QStringLiteral(":mon_until"), QStringLiteral("A.LastDate"),
                              QStringLiteral("A.LastID"))) +
        QStringLiteral(
            ") SELECT X.*, ROUND(CAST(X.EndingValue - X.BeginningValue - X.ReceivedValue + "
            "X.IssuedValue - X.AdjustedValue AS NUMERIC), 2) AS RevaluedValue FROM ("
            "SELECT A.ItemID AS ItemID, COALESCE(M.ItemName, '') AS ItemName, "
            "COALESCE(M.ItemDesc, '') AS ItemDesc, COALESCE(M.Packing, 0) AS Packing, "
            "A.EndCost AS ListCost, A.BeginningCost AS BeginningCost, "
            "A.ClosingQuantity AS OnHand, "
            "%1 + %2 AS QuantityIn, "
            "%3 + %4 + %5 + %6 - %7 - %8 AS QuantityOut, "
            "COALESCE(D.ItemClassificationName, '') AS ClassificationName, "
            "COALESCE(A.MaxStockLevel, 0) AS MaxCon, COALESCE(A.MinStockLevel, 0) AS MinCon, "
            "COALESCE(NULLIF(CASE WHEN A.OpeningExpiry IS NULL "
            "OR A.LastConsumption > A.OpeningExpiry "
            "THEN COALESCE(A.LastConsumption, A.OpeningExpiry) "
            "ELSE A.OpeningExpiry END, :mon_none), "
            "NULLIF(A.ExpiryDate, :mon_none)) AS consumption_date, "
            "COALESCE(L.Location, '') AS Location, "
            "A.OpeningQuantity AS BB, "
            "%1 AS PU, %3 AS RS, %5 AS PH, %7 AS PC, %6 AS CS, %8 AS CC, %4 AS WD, %2 AS RT, "
            "ROUND(%9, 2) AS SellingPriceOut, "
            "COALESCE(SC.SubClassID, '') AS SubClassID, "
            "COALESCE(SC.SubClassDesc, '') AS SubClassDesc, A.LocationID AS LocationID, ")
            .arg(moved("PU"), moved("RT"), moved("RS"), moved("WD"), moved("PH"), moved("CS"),
                 moved("PC"), moved("CC"), price) +
        money(QStringLiteral("A.OpeningQuantity * COALESCE(A.BeginningCost, 0)")) +
        QStringLiteral(" AS BeginningValue, ") + money(QStringLiteral("COALESCE(A.ValueIn, 0)")) +
        QStringLiteral(" AS ReceivedValue, ") + money(QStringLiteral("COALESCE(A.ValueOut, 0)")) +
        QStringLiteral(" AS IssuedValue, ") +
        money(QStringLiteral("COALESCE(A.ValueAdjusted, 0) + COALESCE((A.FirstCount - "
                             "COALESCE(A.OpeningBalance, 0)) * A.FirstCountCost, 0)")) +
        QStringLiteral(" AS AdjustedValue, ") +
        money(QStringLiteral("A.ClosingQuantity * COALESCE(A.EndCost, 0)")) +
        QStringLiteral(
            " AS EndingValue FROM C A "
            "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = M.ItemClassificationID "
            "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
            "LEFT JOIN tbInvSubClass SC ON SC.SubClassID = M.SubClass") +
        (scope.excludeIdle ? QStringLiteral(" WHERE A.MovedItemID IS NOT NULL") : QString()) +
        QStringLiteral(") X WHERE NOT (X.BB = 0 AND X.PU = 0 AND X.RS = 0 AND X.PH = 0 "
                       "AND X.PC = 0 AND X.CS = 0 AND X.CC = 0 AND X.WD = 0 AND X.RT = 0 "
                       "AND X.OnHand = 0)");
    return out;
}

QString monitoringValueSums(const QString &alias)
{
    QStringList sums;
    for (const char *name : {"BeginningValue", "ReceivedValue", "IssuedValue", "AdjustedValue",
                             "RevaluedValue", "EndingValue"})
        sums << QStringLiteral("SUM(%1.%2) AS %2").arg(alias, QLatin1String(name));
    return sums.join(QStringLiteral(", "));
}

Recordset monitoringRows(Connection &conn, const MonitoringScope &scope)
{
    const MonitoringSql m = monitoringSelect(scope);
    return conn.query(
        QStringLiteral("SELECT M.*, M.PH + M.CS - M.PC - M.CC AS NetSales, "
                       "M.OnHand - M.BB - M.QuantityIn + M.QuantityOut AS Adjustments FROM (") +
            m.sql +
            QStringLiteral(") M ORDER BY M.Location, M.ClassificationName, M.ItemName, M.ItemID"),
        m.params);
}
