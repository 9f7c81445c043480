-- The receiving list reads its reports a page at a time, newest first. With the posted ones a
-- hospital has a hundred thousand receipts: keyed by summary code and record number, a page is
-- read from the index in order and stops at its end, instead of every receipt being read and
-- sorted to show the first few hundred.
CREATE INDEX ix_tbInvRRHeader_SummaryCode_Record ON tbInvRRHeader (SummaryCode, RecordNumber);
