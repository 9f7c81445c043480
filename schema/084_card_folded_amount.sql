-- What a receipt's goods brought into the average that values them, where the row's Amount
-- says otherwise: under switches 114 and 115 (locations keeping their own average) the row
-- holds the line's gross, while the average took in its TotalNetCost. Null where Amount is it.
ALTER TABLE tbInvStockCard ADD COLUMN FoldedAmount NUMERIC(19,4);
-- Old rows take it from their line, where the report still has one line of the item, lot and
-- quantity (as entered, or in pieces as some cards hold it; a line corrected since no longer
-- matches, and its row keeps its Amount). Only a hospital where locations keep their own
-- average ever wrote the gross.
-- A few items at a time, so that a workstation writing to the card meanwhile waits for one
-- batch at most. It ran in one statement before, to the same effect:
-- Also applied as: 2b0ed0b9ea1d703d44548e2243e69ad348ff07ffaeccb0d53f0371fded05dee1
EACH_ITEMS UPDATE tbInvStockCard SET FoldedAmount = f.Net
FROM (SELECT c.StockCardID AS Id, MAX(d.TotalNetCost) AS Net
      FROM tbInvStockCard c
      JOIN tbInvRRDetails d ON d.RecordNumber = c.RRecordNumber AND d.ItemID = c.ItemID
           AND (d.Quantity = c.Quantity
                OR d.Quantity * COALESCE(NULLIF(d.Packing, 0), 1) = c.Quantity)
           AND COALESCE(d.LotNumber, '') = COALESCE(c.LotNumber, '')
      WHERE c.ItemID >= :firstItem AND c.ItemID <= :lastItem
            AND c.SummaryCode = 'PU' AND c.Quantity <> 0 AND c.Amount IS NOT NULL
            AND d.TotalNetCost IS NOT NULL
            AND EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)
      GROUP BY c.StockCardID
      HAVING COUNT(*) = 1 AND ABS(MAX(d.TotalNetCost) - MAX(c.Amount)) >= 0.00005) f
WHERE tbInvStockCard.StockCardID = f.Id;
