-- The transfer pickers list a location's latest posted transfers, from it or to it, newest
-- first and a few hundred at most. Keyed by location and record number, each list is read
-- newest first from its index and stops at its limit, instead of reading and sorting the
-- location's whole history (a hundred thousand transfers at a central supply). The index by
-- target location alone is the first part of its successor.
CREATE INDEX ix_tbInvWithdrawHeader_LocationID_Record
    ON tbInvWithdrawHeader (LocationID, RecordNumber);
DROP INDEX IF EXISTS ix_tbInvWithdrawHeader_TargetLocationID;
CREATE INDEX ix_tbInvWithdrawHeader_TargetLocationID_Record
    ON tbInvWithdrawHeader (TargetLocationID, RecordNumber);
