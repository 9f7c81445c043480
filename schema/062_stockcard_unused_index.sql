-- No query looks stock-card rows up by their document number: a document's rows are reached
-- through the item (its ItemID, LocationID, TransDate index) or the receiving report's record
-- number, and the issuance reports read a location's rows of a period and look each row's
-- document up. The index by RefNum and SummaryCode served none of them, while every posted row
-- wrote it (a fifteenth of the database at hospital scale). The indexes kept, and the queries
-- they serve, are named in 057_stockcard_indexes.sql.
DROP INDEX IF EXISTS ix_tbInvStockCard_RefNum_SummaryCode;
