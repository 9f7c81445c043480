-- The receiving list shows posted reports whose conversions are still open; few ever are, and
-- these indexes hold only those.
CREATE INDEX ix_tbinvItemTransfer_Open ON tbinvItemTransfer (RecordNumber) WHERE Status IS NULL;
CREATE INDEX ix_tbInvKitConvert_Open ON tbInvKitConvert (RecordNumber) WHERE Status IS NULL;
