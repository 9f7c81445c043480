-- The closing balances of a location's master inventory list, kept per period when the final
-- list is printed, so that a reprint shows the period as it was closed.
CREATE TABLE tbInvMasterBackup (
    LocationID  TEXT_CI NOT NULL,
    StartDate   DATETIME NOT NULL,
    EndDate     DATETIME NOT NULL,
    ItemID      TEXT_CI NOT NULL,
    OnHand      NUMERIC(19,4),
    AverageCost NUMERIC(19,6),
    BackupDate  DATETIME,
    PRIMARY KEY (LocationID, StartDate, EndDate, ItemID)
);
