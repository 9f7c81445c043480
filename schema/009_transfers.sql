-- Stock transfers (withdrawals, issuances): one header and its lines per document moving stock
-- from a source to a target location, the lines tagged for conversion into pieces or kit
-- components at posting, and the departments' inventory requests and returns they are made from.

-- RecordNumber is the highest existing number plus one, taken in the saving transaction.
-- TransNum is not unique: correction entries repeat the number of the transfer they correct,
-- and per-location numbering repeats numbers across locations.
-- Status NULL is an open document (the list shows only these), 'F' posted for later
-- processing without moving stock, 'P' posted; so it has no default.
CREATE TABLE tbInvWithdrawHeader (
    RecordNumber     INTEGER NOT NULL PRIMARY KEY,
    TransNum         TEXT_CI,
    LocationID       TEXT_CI,
    TargetLocationID TEXT_CI,
    TransDate        DATETIME,
    CorrectionEntry  SMALLINT DEFAULT 0,
    -- NULL unless "Update Posting Date" was ticked at the last save.
    PostingDate      DATETIME,
    RequestNumber    TEXT_CI,
    IRDocNum         TEXT_CI,
    Remarks          TEXT_CI,
    Status           TEXT_CI,
    VerifiedBy       TEXT_CI,
    Approvedby       TEXT_CI,
    ApprovedDate     DATETIME,
    ReleasedBy       TEXT_CI
);
CREATE INDEX ix_tbInvWithdrawHeader_TransNum ON tbInvWithdrawHeader (TransNum);
CREATE INDEX ix_tbInvWithdrawHeader_LocationID_Status ON tbInvWithdrawHeader (LocationID, Status);
CREATE INDEX ix_tbInvWithdrawHeader_TargetLocationID ON tbInvWithdrawHeader (TargetLocationID);
CREATE INDEX ix_tbInvWithdrawHeader_TransDate ON tbInvWithdrawHeader (TransDate);

-- No line number: two lines of one item are two rows, rewritten whole on every save.
-- Quantities of a correction entry are stored negated. ExpiryDate 1900-01-01 means none.
CREATE TABLE tbInvWithdrawDetails (
    RecordNumber INTEGER NOT NULL,
    ItemID       TEXT_CI NOT NULL,
    Quantity     NUMERIC(19,4),
    UnitCost     NUMERIC(19,6),
    -- 'Y' for retail, 'N' for consumption.
    ForRetail    TEXT_CI,
    isADS        SMALLINT DEFAULT 0,
    ExpiryDate   DATE,
    isTrans      SMALLINT DEFAULT 0,
    isTransKit   SMALLINT DEFAULT 0,
    AverageCost  NUMERIC(19,6),
    LotNumber    TEXT_CI,
    ItemRemarks  TEXT_CI,
    -- Set once the line has been corrected after posting, so it is not corrected twice.
    isWCItem     SMALLINT DEFAULT 0
);
CREATE INDEX ix_tbInvWithdrawDetails_RecordNumber_ItemID ON tbInvWithdrawDetails (RecordNumber, ItemID);
CREATE INDEX ix_tbInvWithdrawDetails_ItemID ON tbInvWithdrawDetails (ItemID);

-- Lines tagged to arrive at the target as another item (its pieces). The save rewrites a
-- document's rows; deleting the document leaves them. The document date is the header's.
-- Status NULL until the conversion is posted, then 'P'.
CREATE TABLE tbInvWDItemTransfer (
    RecordNumber   INTEGER NOT NULL,
    SourceItem     TEXT_CI,
    ReceivingItem  TEXT_CI,
    SourceLocation TEXT_CI,
    TargetLocation TEXT_CI,
    QtyTransferred NUMERIC(19,4),
    QtyReceived    NUMERIC(19,4),
    AveCostSource  NUMERIC(19,6),
    ListCostSource NUMERIC(19,6),
    AveCostRec     NUMERIC(19,6),
    ListCostRec    NUMERIC(19,6),
    UserID         TEXT_CI,
    Status         TEXT_CI
);
CREATE INDEX ix_tbInvWDItemTransfer_RecordNumber ON tbInvWDItemTransfer (RecordNumber);

-- Kits tagged to arrive at the target as their component items, one row per component.
CREATE TABLE tbInvWDKitItemTransfer (
    RecordNumber   INTEGER NOT NULL,
    SourceItem     TEXT_CI,
    ReceivingItem  TEXT_CI,
    SourceLocation TEXT_CI,
    TargetLocation TEXT_CI,
    QtyTransferred NUMERIC(19,4),
    QtyReceived    NUMERIC(19,4),
    AveCostSource  NUMERIC(19,6),
    ListCostSource NUMERIC(19,6),
    AveCostRec     NUMERIC(19,6),
    ListCostRec    NUMERIC(19,6),
    UserID         TEXT_CI,
    Status         TEXT_CI
);
CREATE INDEX ix_tbInvWDKitItemTransfer_RecordNumber ON tbInvWDKitItemTransfer (RecordNumber);

-- Inventory requests and returns, one row per requested item; the rows of one document share
-- its DocumentNumber. The departments' module creates and verifies them; this program only
-- stamps Status ('P' transfer saved, 'A' posted, 'C' transfer deleted), ProcessDate,
-- ProcessBy and InvStatus ('P' for the items the transfer carried).
CREATE TABLE tbInvWithdrawRequest (
    DocumentNumber   TEXT_CI NOT NULL,
    ItemID           TEXT_CI,
    LocationID       TEXT_CI,
    TargetLocationID TEXT_CI,
    TransDate        DATETIME,
    Quantity         NUMERIC(19,4),
    UnitCost         NUMERIC(19,6),
    ForRetail        TEXT_CI,
    RequestedBy      TEXT_CI,
    -- 1 for an inventory return, 0 for a request.
    isReturn         SMALLINT DEFAULT 0,
    -- Only documents with a verifier are offered for processing.
    Verifiedby       TEXT_CI,
    Remarks          TEXT_CI,
    Status           TEXT_CI,
    ProcessDate      DATETIME,
    ProcessBy        TEXT_CI,
    InvStatus        TEXT_CI
);
CREATE INDEX ix_tbInvWithdrawRequest_DocumentNumber ON tbInvWithdrawRequest (DocumentNumber);
CREATE INDEX ix_tbInvWithdrawRequest_LocationID ON tbInvWithdrawRequest (LocationID);
CREATE INDEX ix_tbInvWithdrawRequest_Status ON tbInvWithdrawRequest (Status);
