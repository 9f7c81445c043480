-- The requisition picker shows, for each requisition line, what orders already hold of it: the
-- order lines taken from that requisition. With a year of orders (two hundred thousand lines)
-- they were found by reading every order line, for each requisition the picker listed.
CREATE INDEX ix_tbInvPODetails_RIVRecordNumber ON tbInvPODetails (RIVRecordNumber);
