-- Every old row is stamped as today's postings stamp the same history, under either setting:
-- each location's card (with one average for the hospital, the item's card at every location as
-- one) is walked in date order (rows of one moment in the order they were written). Goods a
-- posting folds into the average that values them (a receipt, a correction taking goods back; a
-- transfer in where locations keep their own average; a converted arrival, told from a transfer
-- in by having no departure of the same item under its document) fold by foldAverage's rule
-- over what was held just before them, at the stamp before, with what they brought; goods the
-- location's last count held already fold nothing and take the stamp before. Any other row keeps
-- what its location held when it was written (081's figure, its own average), unless a row
-- written after it was dated before it: then it carries the stamp before it, as a posting dated
-- back restamps the rows after it. Rows a posting stamped (not holding 081's figure) and receipts
-- that set every location's average keep theirs, and the walk goes on from them. A converted
-- arrival's row says what it brought, and an arrival the count held brought its units at its
-- stamp, as their postings write them.
--
-- This does 085's work over (its refold of arrivals among them): a database that has not had 085
-- yet records it without running it, and one that has is walked again here.
REPLACES 085_card_arrival_stamps.sql;

-- Each step of the walk takes two turns: turn 1 reads the next row and what was held at its
-- location before it; turn 0 folds it, so that the fold below is written once. Run for the items
-- of tbInvent a batch at a time, each batch its own transaction.
EACH_ITEMS WITH RECURSIVE walk (ItemID, Loc, Phase, Id, T, Bal, H, Cost, M, Was, Fig, Qty, Eff,
                                Prev, Brought, Folds, Rev, Conv) AS (
    SELECT i.ItemID, CASE WHEN o.Own = 1 THEN i.LocationID ELSE '' END, 0,
           CAST(NULL AS BIGINT), CAST(NULL AS DATETIME), CAST(NULL AS NUMERIC), CAST(0 AS NUMERIC),
           CAST(NULL AS NUMERIC), CAST(0 AS BIGINT), CAST(NULL AS NUMERIC), CAST(NULL AS NUMERIC),
           CAST(NULL AS NUMERIC), CAST(NULL AS NUMERIC), CAST(NULL AS NUMERIC),
           CAST(NULL AS NUMERIC), 0, 0, 0
    FROM tbInvent i
    CROSS JOIN (SELECT CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)
                            THEN 1 ELSE 0 END AS Own) o
    WHERE i.ItemID >= :firstItem AND i.ItemID <= :lastItem
      AND (o.Own = 1 OR i.LocationID = (SELECT MIN(j.LocationID) FROM tbInvent j
                                        WHERE j.ItemID = i.ItemID))
    UNION ALL
    SELECT w.ItemID, w.Loc, 1 - w.Phase,
           CASE WHEN w.Phase = 0 THEN d.StockCardID ELSE w.Id END,
           CASE WHEN w.Phase = 0 THEN d.TransDate ELSE w.T END,
           CAST(CASE WHEN w.Phase = 0 THEN d.Balance ELSE w.Bal END AS NUMERIC),
           -- Turn 0: the walk's balance after the row, from what was held before it and what the
           -- row moved its location's balance by (a count: to the count).
           CAST(CASE WHEN w.Phase = 0 THEN w.H
                     ELSE w.H + CASE WHEN w.Prev IS NULL THEN w.Bal - w.Eff ELSE 0 END
                          + w.Bal - COALESCE(w.Prev, w.Bal - w.Eff) END AS NUMERIC),
           -- Turn 0: the row's stamp, at the scale the column stores, which the next row reads.
           CAST(CAST(CASE WHEN w.Phase = 0 THEN w.Cost
                     WHEN w.Was IS NOT NULL AND (w.Fig IS NULL OR ABS(w.Was - w.Fig) >= 0.0000005)
                         THEN w.Was
                     WHEN w.Folds = 1 AND ABS(w.Bal - COALESCE(w.Prev, w.Bal - w.Eff) - w.Qty)
                                          > 0.00005
                         THEN COALESCE(w.Cost, w.Was)
                     WHEN w.Rev = 1 AND w.Was IS NOT NULL THEN w.Was
                     WHEN w.Folds = 1 AND w.Brought IS NOT NULL
                          AND (COALESCE(w.Cost, w.Was) IS NOT NULL
                               OR w.H + CASE WHEN w.Prev IS NULL THEN w.Bal - w.Eff ELSE 0 END <= 0)
                         THEN (SELECT CASE WHEN x.Q > 0 AND x.H <= 0 THEN x.V * 1.0 / x.Q
                                           WHEN x.H + x.Q <= 0
                                               THEN CASE WHEN x.C > 0 THEN x.C ELSE 0 END
                                           WHEN (x.H * x.C + x.V) * 1.0 / (x.H + x.Q) > 0
                                                OR (x.H >= 0 AND x.H * x.C + x.V = 0)
                                               THEN (x.H * x.C + x.V) * 1.0 / (x.H + x.Q)
                                           ELSE CASE WHEN x.C > 0 THEN x.C ELSE 0 END END
                               FROM (SELECT w.H + CASE WHEN w.Prev IS NULL THEN w.Bal - w.Eff
                                                       ELSE 0 END AS H,
                                            COALESCE(w.Cost, w.Was, 0) AS C, w.Qty AS Q,
                                            w.Brought AS V) x)
                     WHEN w.Folds = 1 THEN w.Was
                     WHEN w.M > w.Id THEN COALESCE(w.Cost, w.Was)
                     ELSE COALESCE(w.Was, w.Cost) END AS NUMERIC(19,6)) AS NUMERIC),
           CASE WHEN w.Phase = 0 THEN w.M WHEN w.M > w.Id THEN w.M ELSE w.Id END,
           -- Its stamp, or where it has none 081's figure.
           CAST(CASE WHEN w.Phase = 0
                     THEN COALESCE(d.BalanceCost, NULLIF(d.AverageCost, 0), NULLIF(d.NetCost, 0))
                     ELSE w.Was END AS NUMERIC),
           CAST(CASE WHEN w.Phase = 0 THEN COALESCE(NULLIF(d.AverageCost, 0), NULLIF(d.NetCost, 0))
                     ELSE w.Fig END AS NUMERIC),
           CAST(CASE WHEN w.Phase = 0 THEN d.Quantity ELSE w.Qty END AS NUMERIC),
           CAST(CASE WHEN w.Phase = 1 THEN w.Eff WHEN d.isAds = 1 THEN 0
                     WHEN d.SummaryCode IN ('PU', 'RT', 'PC', 'CC', 'CM', 'WR') THEN d.Quantity
                     WHEN d.SummaryCode IN ('WD', 'RS', 'PH', 'CS') THEN -d.Quantity
                     ELSE 0 END AS NUMERIC),
           -- The location's balance before the row: the walk's own where it walks a location.
           CAST(CASE WHEN w.Phase = 1 THEN w.Prev
                     WHEN w.Loc <> '' THEN w.Bal
                     ELSE (SELECT hb.Balance FROM tbInvStockCard hb
                           WHERE hb.ItemID = d.ItemID AND hb.LocationID = d.LocationID
                             AND hb.TransDate <= d.TransDate
                             AND (hb.TransDate < d.TransDate OR hb.StockCardID < d.StockCardID)
                           ORDER BY hb.TransDate DESC, hb.StockCardID DESC LIMIT 1) END AS NUMERIC),
           CAST(CASE WHEN w.Phase = 1 THEN w.Brought
                     ELSE COALESCE(d.FoldedAmount,
                                   CASE WHEN d.SummaryCode = 'PU'
                                        THEN COALESCE(d.Amount, d.Quantity * d.NetCost)
                                        ELSE d.Quantity * d.AverageCost END) END AS NUMERIC),
           CASE WHEN w.Phase = 1 THEN w.Folds
                WHEN COALESCE(d.isAds, 0) = 0
                     AND (d.SummaryCode = 'PU' AND d.Quantity <> 0
                          OR d.SummaryCode = 'RT' AND d.Quantity > 0
                             AND (w.Loc <> '' OR d.FoldedAmount IS NOT NULL
                                  OR NOT EXISTS (SELECT 1 FROM tbInvStockCard x
                                                 WHERE x.ItemID = d.ItemID
                                                   AND x.LocationID = d.TargetLocationID
                                                   AND x.TransDate <= d.TransDate
                                                   AND x.SummaryCode = 'WD'
                                                   AND x.RefNum = d.RefNum)))
                    THEN 1 ELSE 0 END,
           -- A receipt that set every location's average (switch 215, where locations keep their
           -- own) keeps its stamp, as its row says.
           CASE WHEN w.Phase = 1 THEN w.Rev ELSE COALESCE(CAST(d.Revalues AS INTEGER), 0) END,
           -- An arrival whose goods left no location as the same item: converted.
           CASE WHEN w.Phase = 1 THEN w.Conv
                WHEN COALESCE(d.isAds, 0) = 0 AND d.SummaryCode = 'RT' AND d.Quantity > 0
                     AND d.FoldedAmount IS NULL
                     AND NOT EXISTS (SELECT 1 FROM tbInvStockCard x
                                     WHERE x.ItemID = d.ItemID AND x.LocationID = d.TargetLocationID
                                       AND x.TransDate <= d.TransDate AND x.SummaryCode = 'WD'
                                       AND x.RefNum = d.RefNum)
                    THEN 1 ELSE 0 END
    FROM walk w
    LEFT JOIN tbInvStockCard d ON w.Phase = 0 AND d.StockCardID = CASE
        WHEN w.Loc = '' AND w.Id IS NULL THEN
            (SELECT f.StockCardID FROM tbInvStockCard f WHERE f.ItemID = w.ItemID
             ORDER BY f.TransDate, f.StockCardID LIMIT 1)
        WHEN w.Loc = '' THEN
            (SELECT f.StockCardID FROM tbInvStockCard f WHERE f.ItemID = w.ItemID
               AND f.TransDate >= w.T AND (f.TransDate > w.T OR f.StockCardID > w.Id)
             ORDER BY f.TransDate, f.StockCardID LIMIT 1)
        WHEN w.Id IS NULL THEN
            (SELECT f.StockCardID FROM tbInvStockCard f WHERE f.ItemID = w.ItemID
               AND f.LocationID = w.Loc ORDER BY f.TransDate, f.StockCardID LIMIT 1)
        ELSE
            (SELECT f.StockCardID FROM tbInvStockCard f WHERE f.ItemID = w.ItemID
               AND f.LocationID = w.Loc AND f.TransDate >= w.T
               AND (f.TransDate > w.T OR f.StockCardID > w.Id)
             ORDER BY f.TransDate, f.StockCardID LIMIT 1) END
    WHERE w.Phase = 1 OR d.StockCardID IS NOT NULL
)
UPDATE tbInvStockCard
SET BalanceCost = walk.Cost,
    FoldedAmount = CASE WHEN tbInvStockCard.FoldedAmount IS NOT NULL
                            THEN tbInvStockCard.FoldedAmount
                        WHEN walk.Folds = 1 AND ABS(tbInvStockCard.Balance - tbInvStockCard.Quantity
                                 - COALESCE(walk.Prev, walk.Bal - walk.Eff)) > 0.00005
                            THEN tbInvStockCard.Quantity * walk.Cost
                        WHEN walk.Conv = 1
                            THEN tbInvStockCard.Quantity * tbInvStockCard.AverageCost END
FROM walk
WHERE walk.Phase = 0 AND walk.Id = tbInvStockCard.StockCardID AND walk.Cost IS NOT NULL
  AND (tbInvStockCard.BalanceCost IS NULL OR ABS(tbInvStockCard.BalanceCost - walk.Cost) >= 0.0000005
       OR tbInvStockCard.FoldedAmount IS NULL AND walk.Conv = 1
       OR tbInvStockCard.FoldedAmount IS NULL AND walk.Folds = 1
          AND ABS(tbInvStockCard.Balance - tbInvStockCard.Quantity
                  - COALESCE(walk.Prev, walk.Bal - walk.Eff)) > 0.00005);

-- The newest row of each location (with one average for the hospital, the item's newest row
-- anywhere) holds what its location holds a unit at today, as a posting dated back leaves it:
-- the walk carries averages through later issues booked at other costs, while what a location
-- holds is what its documents left it worth. A receipt that set every location's average and is
-- newer sets what the location holds instead, and is left as it is.
EACH_ITEMS UPDATE tbInvStockCard
SET BalanceCost = (SELECT v.AverageCost FROM vwInvStockCost v
                   WHERE v.LocationID = tbInvStockCard.LocationID
                     AND v.ItemID = tbInvStockCard.ItemID)
WHERE tbInvStockCard.ItemID >= :firstItem AND tbInvStockCard.ItemID <= :lastItem
  AND EXISTS (SELECT 1 FROM vwInvStockCost v
              WHERE v.LocationID = tbInvStockCard.LocationID AND v.ItemID = tbInvStockCard.ItemID
                AND v.AverageCost IS NOT NULL)
  AND NOT EXISTS (SELECT 1 FROM tbInvStockCard n
                  WHERE n.ItemID = tbInvStockCard.ItemID
                    AND (n.LocationID = tbInvStockCard.LocationID
                         OR NOT EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0))
                    AND (n.TransDate > tbInvStockCard.TransDate
                         OR (n.TransDate = tbInvStockCard.TransDate
                             AND n.StockCardID > tbInvStockCard.StockCardID)))
  AND NOT EXISTS (SELECT 1 FROM tbInvStockCard r
                  WHERE r.ItemID = tbInvStockCard.ItemID AND r.Revalues = 1
                    AND (r.TransDate > tbInvStockCard.TransDate
                         OR (r.TransDate = tbInvStockCard.TransDate
                             AND r.StockCardID > tbInvStockCard.StockCardID)));
