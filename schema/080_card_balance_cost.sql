-- What the location held a unit of its balance at right after each movement (the average that
-- valued its stock when the posting committed), so that a past balance is valued as it stood
-- then. Rows written before this column stay empty: the reports take today's average for them.
ALTER TABLE tbInvStockCard ADD COLUMN BalanceCost NUMERIC(19,6);
-- The monitoring work table keeps the opening's cost beside the closing one.
ALTER TABLE tbInvrptMonitor ADD COLUMN BeginningCost NUMERIC(19,6);
