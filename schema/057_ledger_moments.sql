-- The stock ledger stores and compares its moments to the whole second, and orders the rows of
-- one second by the order they were written (StockCardID). Moments written earlier with
-- fractions of a second are cut to it, so that they compare with the new ones alike.
POSTGRES_ONLY UPDATE tbInvStockCard SET TransDate = date_trunc('second', TransDate)
    WHERE TransDate <> date_trunc('second', TransDate);
POSTGRES_ONLY UPDATE tbInvent SET LastZevororozCount = date_trunc('second', LastZevororozCount)
    WHERE LastZevororozCount <> date_trunc('second', LastZevororozCount);
SQLITE_ONLY UPDATE tbInvStockCard SET TransDate = substr(TransDate, 1, 19)
    WHERE length(TransDate) > 19;
SQLITE_ONLY UPDATE tbInvent SET LastZevororozCount = substr(LastZevororozCount, 1, 19)
    WHERE length(LastZevororozCount) > 19;
