-- A receipt posted under switch 215 sets what every location holds the item at, though it
-- writes a row at its own location only: its row says so, and a location whose card has no row
-- after it held the item at that row's stamp from its date on. The index finds an item's
-- newest such row before a moment in one step.
ALTER TABLE tbInvStockCard ADD COLUMN Revalues SMALLINT;
CREATE INDEX ix_tbInvStockCard_Revalues ON tbInvStockCard (ItemID, TransDate, StockCardID)
    WHERE Revalues = 1;
