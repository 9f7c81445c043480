-- The rows written before their stamp was kept take one from their own figures: the average the
-- row was written at is what its location held a unit at then (NetCost where a row kept no
-- average). Rows with neither stay empty, and the reports value them at today's average. One
-- pass over the card.
UPDATE tbInvStockCard SET BalanceCost = COALESCE(NULLIF(AverageCost, 0), NULLIF(NetCost, 0))
WHERE BalanceCost IS NULL AND COALESCE(NULLIF(AverageCost, 0), NULLIF(NetCost, 0)) IS NOT NULL;
-- With one average for the hospital, what a unit of an item was held at on a date is the stamp
-- of the item's newest row by then at any location: one step of this index.
CREATE INDEX ix_tbInvStockCard_ItemID_TransDate ON tbInvStockCard (ItemID, TransDate, StockCardID);
-- The monitoring work table keeps the values of its run as the monitoring figured them.
ALTER TABLE tbInvrptMonitor ADD COLUMN BeginningValue NUMERIC(19,2);
ALTER TABLE tbInvrptMonitor ADD COLUMN ReceivedValue NUMERIC(19,2);
ALTER TABLE tbInvrptMonitor ADD COLUMN IssuedValue NUMERIC(19,2);
ALTER TABLE tbInvrptMonitor ADD COLUMN AdjustedValue NUMERIC(19,2);
ALTER TABLE tbInvrptMonitor ADD COLUMN RevaluedValue NUMERIC(19,2);
ALTER TABLE tbInvrptMonitor ADD COLUMN EndingValue NUMERIC(19,2);
