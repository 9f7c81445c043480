-- A balance at a moment is the item's newest stock-card row before it, the rows of one moment
-- ordered by their key. With the key in the item's index that row is one step of the index
-- (the monitoring's opening balances, one per item and location); without it PostgreSQL read
-- and sorted the item's whole history each time. SQLite's indexes end in the key already.
POSTGRES_ONLY DROP INDEX ix_tbInvStockCard_ItemID_LocationID_TransDate;
POSTGRES_ONLY CREATE INDEX ix_tbInvStockCard_ItemID_LocationID_TransDate
    ON tbInvStockCard (ItemID, LocationID, TransDate, StockCardID);

-- The stock card's other indexes and the queries they serve:
--   LocationID, TransDate: a location's rows of a period (the for-order list's consumption,
--     the monitoring of one location);
--   TransDate: every location's rows of a period (the monitoring of all locations, the
--     consignment report);
--   RRecordNumber: a receiving report's rows (its posting, its correction and its flags);
--   SequenceNumber: the highest conversion number (item conversion numbers from it);
--   RefNum, SummaryCode: a document's rows by its number and movement code.
