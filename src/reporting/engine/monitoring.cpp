#include "reporting/engine/monitoring.h"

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

    const bool oneLocation = !scope.locationId.isEmpty() && scope.locationId != QLatin1String("0");
    QString where = QStringLiteral("A.ItemID <> '' AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL)");
    QString cardLocation;
    if (oneLocation) {
        p.insert(QStringLiteral("mon_location"), scope.locationId);
        where += QStringLiteral(" AND A.LocationID = :mon_location");
        // Lets the period's sums read the location's rows of the period through its index.
        cardLocation = QStringLiteral(" AND S.LocationID = :mon_location");
    }
    if (!scope.allClassifications) {
        p.insert(QStringLiteral("mon_class"), scope.classificationId);
        where += QStringLiteral(" AND B.ItemClassificationID = :mon_class");
    }
    if (!scope.subClassId.isEmpty()) {
        p.insert(QStringLiteral("mon_subclass"), scope.subClassId);
        where += QStringLiteral(" AND B.SubClass = :mon_subclass");
    }
    if (scope.excludeIdle)
        where += QStringLiteral(" AND P.ItemID IS NOT NULL");
    QString price = QStringLiteral("A.SellingPriceOut");
    if (scope.socializedPrices) {
        p.insert(QStringLiteral("mon_room"), QStringLiteral("A"));
        price = QStringLiteral("(SELECT MAX(Z.SellingPriceOut) FROM tbInvSocialize Z "
                               "WHERE Z.ItemID = A.ItemID AND Z.LocationID = A.LocationID "
                               "AND Z.RoomClassID = :mon_room)");
    }

    // The newest stock-card row of the item at the location before a moment; StockCardID
    // orders the rows of one moment.
    const auto newestBefore = [](const char *bound) {
        return QStringLiteral("(SELECT S.StockCardID FROM tbInvStockCard S "
                              "WHERE S.ItemID = A.ItemID AND S.LocationID = A.LocationID "
                              "AND S.TransDate < :%1 "
                              "ORDER BY S.TransDate DESC, S.StockCardID DESC LIMIT 1)")
            .arg(QLatin1String(bound));
    };
    const auto sumOf = [](const char *code) {
        return QStringLiteral("SUM(CASE WHEN S.SummaryCode = '%1' THEN S.Quantity ELSE 0 END) "
                              "AS %1")
            .arg(QLatin1String(code));
    };
    const auto moved = [](const char *code) {
        return QStringLiteral("COALESCE(P.%1, 0)").arg(QLatin1String(code));
    };

    out.sql =
        QStringLiteral(
            "SELECT * FROM ("
            "SELECT A.ItemID AS ItemID, COALESCE(B.ItemName, '') AS ItemName, "
            "COALESCE(B.ItemDesc, '') AS ItemDesc, COALESCE(B.Packing, 0) AS Packing, "
            "ROUND(COALESCE(E.AverageCost, A.AverageCost), 2) AS ListCost, "
            "COALESCE(E.Balance, A.OnHand, 0) AS OnHand, "
            "%1 + %2 AS QuantityIn, "
            "%3 + %4 + %5 + %6 - %7 - %8 AS QuantityOut, "
            "COALESCE(D.ItemClassificationName, '') AS ClassificationName, "
            "COALESCE(A.MaxStockLevel, 0) AS MaxCon, COALESCE(A.MinStockLevel, 0) AS MinCon, "
            "COALESCE(NULLIF(CASE WHEN O.Consumption_Date IS NULL "
            "OR P.LastConsumption > O.Consumption_Date "
            "THEN COALESCE(P.LastConsumption, O.Consumption_Date) "
            "ELSE O.Consumption_Date END, :mon_none), "
            "NULLIF(A.ExpiryDate, :mon_none)) AS consumption_date, "
            "COALESCE(L.Location, '') AS Location, "
            "CASE WHEN O.StockCardID IS NULL THEN 0 ELSE COALESCE(O.Balance, A.OnHand, 0) END "
            "AS BB, "
            "%1 AS PU, %3 AS RS, %5 AS PH, %7 AS PC, %6 AS CS, %8 AS CC, %4 AS WD, %2 AS RT, "
            "ROUND(%9, 2) AS SellingPriceOut, "
            "COALESCE(SC.SubClassID, '') AS SubClassID, "
            "COALESCE(SC.SubClassDesc, '') AS SubClassDesc, A.LocationID AS LocationID "
            "FROM tbInvent A "
            "LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
            "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
            "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
            "LEFT JOIN tbInvSubClass SC ON SC.SubClassID = B.SubClass ")
            .arg(moved("PU"), moved("RT"), moved("RS"), moved("WD"), moved("PH"), moved("CS"),
                 moved("PC"), moved("CC"), price) +
        QStringLiteral("LEFT JOIN tbInvStockCard O ON O.StockCardID = ") +
        newestBefore("mon_from") +
        QStringLiteral(" LEFT JOIN tbInvStockCard E ON E.StockCardID = ") +
        newestBefore("mon_until") + QStringLiteral(" LEFT JOIN (SELECT S.ItemID, S.LocationID, ") +
        sumOf("PU") + QStringLiteral(", ") + sumOf("RT") + QStringLiteral(", ") + sumOf("RS") +
        QStringLiteral(", ") + sumOf("WD") + QStringLiteral(", ") + sumOf("PH") +
        QStringLiteral(", ") + sumOf("CS") + QStringLiteral(", ") + sumOf("PC") +
        QStringLiteral(", ") + sumOf("CC") +
        QStringLiteral(", MAX(S.Consumption_Date) AS LastConsumption "
                       "FROM tbInvStockCard S "
                       "WHERE S.TransDate >= :mon_from AND S.TransDate < :mon_until") +
        cardLocation +
        QStringLiteral(" GROUP BY S.ItemID, S.LocationID) P "
                       "ON P.ItemID = A.ItemID AND P.LocationID = A.LocationID "
                       "WHERE E.StockCardID IS NOT NULL AND ") +
        where +
        QStringLiteral(") X WHERE NOT (X.BB = 0 AND X.PU = 0 AND X.RS = 0 AND X.PH = 0 "
                       "AND X.PC = 0 AND X.CS = 0 AND X.CC = 0 AND X.WD = 0 AND X.RT = 0 "
                       "AND X.OnHand = 0)");
    return out;
}

Recordset monitoringRows(Connection &conn, const MonitoringScope &scope)
{
    const MonitoringSql m = monitoringSelect(scope);
    return conn.query(
        QStringLiteral("SELECT M.*, M.PH + M.CS - M.PC - M.CC AS NetSales, "
                       "M.OnHand - M.BB - M.QuantityIn + M.QuantityOut AS Adjustments, "
                       "M.BB * COALESCE(M.ListCost, 0) AS BeginningValue, "
                       "M.OnHand * COALESCE(M.ListCost, 0) AS EndingValue FROM (") +
            m.sql +
            QStringLiteral(") M ORDER BY M.Location, M.ClassificationName, M.ItemName, M.ItemID"),
        m.params);
}
