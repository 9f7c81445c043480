-- The version of a document or master record: every write of the record (or of its lines)
-- moves it on, and a save made from what a window loaded claims it, so that a save never
-- overwrites what another workstation changed or posted since the window loaded the record.
ALTER TABLE tbInvPOHeader ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvRRHeader ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvWithdrawHeader ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvRIVHeader ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvAPPHeader ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvReqPaymentHeader ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvMaster ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvent ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvSupplier ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvLocation ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbInvRequestOrder ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbinvPriceRange ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tbinvPriceRangePH ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0;
