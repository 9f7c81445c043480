-- Stock adjustments: one row per physical count or credit memo applied to an item at a
-- location, with the balance before and after. Rows are only ever added.

-- TransDate is when the count was taken (or the credit memo dated); CorrectionDate is when it
-- was saved. Purpose is the justification of a count; credit memos leave it empty.
CREATE TABLE tbInvAdjustment (
    LocationID     TEXT_CI NOT NULL,
    ItemID         TEXT_CI NOT NULL,
    TransNum       TEXT_CI,
    TransDate      DATETIME,
    OldBalance     NUMERIC(19,4),
    NewBalance     NUMERIC(19,4),
    AverageCost    NUMERIC(19,6),
    CorrectionDate DATETIME,
    UserID         TEXT_CI,
    ExpiryDate     DATE,
    Purpose        TEXT_CI
);
CREATE INDEX ix_tbInvAdjustment_LocationID_TransNum ON tbInvAdjustment (LocationID, TransNum);
CREATE INDEX ix_tbInvAdjustment_ItemID_LocationID ON tbInvAdjustment (ItemID, LocationID);
CREATE INDEX ix_tbInvAdjustment_TransDate ON tbInvAdjustment (TransDate);
