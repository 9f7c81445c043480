-- The stock card: one row per movement of an item at a location, with its movement code and
-- the balance after it; and the marks that hand items whose selling prices are to be updated
-- to the price update.

-- Movement codes (SummaryCode): PU purchase, RT transfer in, PC/CC credit memo of a pharmacy or
-- central-supply sale add; WD transfer out, RS return to supplier, PH/CS pharmacy or
-- central-supply sale subtract; AD count, CM credit memo and WR withdrawal correction set the
-- balance. A document's rows are found by RefNum with SummaryCode, or by RRecordNumber.
-- StockCardID orders rows written at the same TransDate, so the last balance is well defined.
CREATE TABLE tbInvStockCard (
    StockCardID           SERIAL_PK,
    LocationID            TEXT_CI NOT NULL,
    ItemID                TEXT_CI NOT NULL,
    -- When the movement counts for the balance; the card is in TransDate order.
    TransDate             DATETIME NOT NULL,
    PostingDate           DATETIME,
    RefNum                TEXT_CI,
    SummaryCode           TEXT_CI,
    ItemType              TEXT_CI,
    -- In pieces; its sign comes from the movement code. For AD rows it is the counted quantity.
    Quantity              NUMERIC(19,4),
    -- On hand at the location after this row.
    Balance               NUMERIC(19,4),
    UserID                TEXT_CI,
    -- The other party: the supplier for PU and RS, the receiving location for WD and WR.
    TargetLocationID      TEXT_CI,
    NetCost               NUMERIC(19,6),
    Amount                NUMERIC(19,4),
    AverageCost           NUMERIC(19,6),
    ListCost              NUMERIC(19,6),
    -- Expiry date of the moved goods; 1900-01-01 counts as none.
    Consumption_Date      DATE,
    LotNumber             TEXT_CI,
    Packing               INTEGER,
    -- Left empty when the received line carries no ADS flag.
    isAds                 SMALLINT,
    VAT                   NUMERIC(19,6),
    RRecordNumber         INTEGER,
    isPharmaceuticalTrans SMALLINT DEFAULT 0,
    isVATABLETrans        SMALLINT DEFAULT 0,
    -- A whole number kept as text; item conversion numbers its documents from the highest one.
    SequenceNumber        TEXT_CI
);
CREATE INDEX ix_tbInvStockCard_ItemID_LocationID_TransDate ON tbInvStockCard (ItemID, LocationID, TransDate);
CREATE INDEX ix_tbInvStockCard_LocationID_TransDate ON tbInvStockCard (LocationID, TransDate);
CREATE INDEX ix_tbInvStockCard_RefNum_SummaryCode ON tbInvStockCard (RefNum, SummaryCode);
CREATE INDEX ix_tbInvStockCard_RRecordNumber ON tbInvStockCard (RRecordNumber);

-- Items of a location whose selling prices the next price update is to take: UpdateType 'Y'
-- update, 'D' delete. The location entry keeps one mark per item and location; the price update
-- window replaces all marks with its own selection.
CREATE TABLE tbInvUpdatePrice (
    LocationID TEXT_CI,
    ItemID     TEXT_CI,
    UpdateType TEXT_CI
);
CREATE INDEX ix_tbInvUpdatePrice_LocationID_ItemID ON tbInvUpdatePrice (LocationID, ItemID);
