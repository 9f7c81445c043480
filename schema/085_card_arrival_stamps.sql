-- The stamp 081 gave an old row from its own figures is not always what its location held a
-- unit at. Where locations keep their own average, a receipt's row holds the master's new
-- average and a transfer in's the source's cost; under either setting a receipt correction's row
-- holds what its goods left at. Such a row is stamped again as its posting stamps it: the goods
-- it brought (or took back) folded by foldAverage's rule over what was held just before it, at
-- the stamp of the row before it, in date order (rows of one moment in the order they were
-- written). What was held is the location's balance where locations keep their own average,
-- else the hospital's (every location's balance then), and the row before is the location's or
-- the item's at any location alike. Rows a posting stamped keep theirs unless they hold 081's
-- figure; folded again, those give what they hold. Only the items that have such rows are read.
CREATE TEMP TABLE tmpCardFold (Id BIGINT, ItemID TEXT_CI, K TEXT_CI, Seq BIGINT,
                                Bal DOUBLE PRECISION, Qty DOUBLE PRECISION,
                                Was DOUBLE PRECISION, Pending INTEGER, Brought DOUBLE PRECISION);
-- Each location's card in the order of the card's index on item, location, date and key: one
-- pass, no sort.
INSERT INTO tmpCardFold (Id, ItemID, K, Seq, Bal, Qty, Was, Pending, Brought)
SELECT c.StockCardID, c.ItemID, c.LocationID,
       ROW_NUMBER() OVER (PARTITION BY c.ItemID, c.LocationID ORDER BY c.TransDate, c.StockCardID),
       c.Balance, c.Quantity, c.BalanceCost,
       CASE WHEN COALESCE(c.isAds, 0) = 0 AND c.BalanceCost IS NOT NULL AND c.Quantity <> 0
                 AND (c.SummaryCode = 'RT' AND c.Quantity > 0 OR c.SummaryCode = 'PU')
                 AND ABS(c.BalanceCost - COALESCE(NULLIF(c.AverageCost, 0), NULLIF(c.NetCost, 0)))
                     < 0.0000005
            THEN 1 ELSE 0 END,
       COALESCE(c.FoldedAmount, CASE WHEN c.SummaryCode = 'PU'
                                     THEN COALESCE(c.Amount, c.Quantity * c.NetCost)
                                     ELSE c.Quantity * c.AverageCost END)
FROM tbInvStockCard c
WHERE EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0);
-- With one average, the items that have corrections: each one's card at every location in date
-- order, with the hospital's balance after each row (the sum of what each row changed its
-- location's balance by).
INSERT INTO tmpCardFold (Id, ItemID, K, Seq, Bal, Qty, Was, Pending, Brought)
SELECT y.Id, y.ItemID, '', ROW_NUMBER() OVER (PARTITION BY y.ItemID ORDER BY y.TransDate, y.Id),
       SUM(y.Delta) OVER (PARTITION BY y.ItemID ORDER BY y.TransDate, y.Id
                          ROWS UNBOUNDED PRECEDING),
       y.Qty, y.Was, y.Pending, y.Brought
FROM (SELECT c.StockCardID AS Id, c.ItemID AS ItemID, c.TransDate AS TransDate,
             c.Balance - COALESCE(LAG(c.Balance) OVER (PARTITION BY c.ItemID, c.LocationID
                                                       ORDER BY c.TransDate, c.StockCardID), 0)
                 AS Delta,
             c.Quantity AS Qty, c.BalanceCost AS Was,
             CASE WHEN COALESCE(c.isAds, 0) = 0 AND c.BalanceCost IS NOT NULL
                       AND c.SummaryCode = 'PU' AND c.Quantity < 0
                       AND ABS(c.BalanceCost - COALESCE(NULLIF(c.AverageCost, 0),
                                                        NULLIF(c.NetCost, 0))) < 0.0000005
                  THEN 1 ELSE 0 END AS Pending,
             COALESCE(c.FoldedAmount, c.Amount, c.Quantity * c.NetCost) AS Brought
      FROM tbInvStockCard c
      WHERE NOT EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)
            AND c.ItemID IN (SELECT p.ItemID FROM tbInvStockCard p
                             WHERE p.SummaryCode = 'PU' AND p.Quantity < 0)) y;
CREATE INDEX ix_tmpCardFold ON tmpCardFold (ItemID, K, Seq);
-- PostgreSQL follows each chain of arrivals row by row through the index: a hash of the whole
-- card for every step of the recursion would take the upgrade hours.
POSTGRES_ONLY SET LOCAL enable_hashjoin = off;
POSTGRES_ONLY SET LOCAL enable_mergejoin = off;
ANALYZE tmpCardFold;
-- One chain per run of arrivals the card holds one after the other: its first row folds over
-- the row before it, each next one over the stamp just folded. H is what was held before the
-- row, C the stamp it was held at. A row whose balance did not move (its location's last count
-- held it already) folded nothing, and one with nothing to fold keeps its stamp.
CREATE TEMP TABLE tmpCardStamp AS
WITH RECURSIVE chain (Id, ItemID, K, Seq, Bal, Stamp) AS (
    SELECT x.Id, x.ItemID, x.K, x.Seq, x.Bal,
           CASE WHEN ABS(x.Bal - x.H - x.Qty) > 0.00005 THEN COALESCE(x.C, x.Was)
                WHEN x.Brought IS NULL OR (x.H > 0 AND x.C IS NULL) THEN x.Was
                WHEN x.H <= 0 THEN x.Brought / x.Qty
                WHEN x.Bal <= 0 THEN CASE WHEN x.C > 0 THEN x.C ELSE 0 END
                WHEN (x.H * x.C + x.Brought) / x.Bal > 0 OR x.H * x.C + x.Brought = 0
                    THEN (x.H * x.C + x.Brought) / x.Bal
                ELSE CASE WHEN x.C > 0 THEN x.C ELSE 0 END END
    FROM (SELECT n.Id, n.ItemID, n.K, n.Seq, n.Bal, n.Qty, n.Was, n.Brought,
                 COALESCE(b.Bal, n.Bal - n.Qty) AS H, b.Was AS C
          FROM tmpCardFold n LEFT JOIN tmpCardFold b ON b.ItemID = n.ItemID AND b.K = n.K
               AND b.Seq = n.Seq - 1
          WHERE n.Pending = 1 AND (b.Id IS NULL OR b.Pending = 0)) x
    UNION ALL
    SELECT n.Id, n.ItemID, n.K, n.Seq, n.Bal,
           CASE WHEN ABS(n.Bal - w.Bal - n.Qty) > 0.00005 THEN w.Stamp
                WHEN n.Brought IS NULL OR (w.Bal > 0 AND w.Stamp IS NULL) THEN n.Was
                WHEN w.Bal <= 0 THEN n.Brought / n.Qty
                WHEN n.Bal <= 0 THEN CASE WHEN w.Stamp > 0 THEN w.Stamp ELSE 0 END
                WHEN (w.Bal * w.Stamp + n.Brought) / n.Bal > 0 OR w.Bal * w.Stamp + n.Brought = 0
                    THEN (w.Bal * w.Stamp + n.Brought) / n.Bal
                ELSE CASE WHEN w.Stamp > 0 THEN w.Stamp ELSE 0 END END
    FROM chain w JOIN tmpCardFold n ON n.ItemID = w.ItemID AND n.K = w.K AND n.Seq = w.Seq + 1
    WHERE n.Pending = 1
)
SELECT Id, Stamp FROM chain;
UPDATE tbInvStockCard SET BalanceCost = s.Stamp FROM tmpCardStamp s
WHERE tbInvStockCard.StockCardID = s.Id AND s.Stamp IS NOT NULL
  AND ABS(tbInvStockCard.BalanceCost - s.Stamp) >= 0.0000005;
DROP TABLE tmpCardStamp;
POSTGRES_ONLY RESET enable_hashjoin;
POSTGRES_ONLY RESET enable_mergejoin;
DROP TABLE tmpCardFold;
