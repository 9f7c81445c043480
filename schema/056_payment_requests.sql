-- Payment request lines keep the order they were entered in, and are looked up by receiving
-- report: a receiving report is paid through one request only.
ALTER TABLE tbInvReqPaymentDetails ADD COLUMN LineNumber INTEGER;
CREATE INDEX ix_tbInvReqPaymentDetails_RRNumber ON tbInvReqPaymentDetails (RRNumber);
