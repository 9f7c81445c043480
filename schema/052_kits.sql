-- Item conversions number their documents after the highest numeric SequenceNumber of the stock
-- card; only conversion rows carry one, so this index holds few rows and answers that at once.
CREATE INDEX ix_tbInvStockCard_SequenceNumber ON tbInvStockCard (SequenceNumber)
    WHERE SequenceNumber IS NOT NULL;
