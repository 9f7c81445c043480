-- Receiving reports and returns to supplier: one header and its lines per document, the
-- scratch lines of an order being received, and the requests a receipt leaves for posting
-- (turning a received item into another item code, breaking a received kit into its items).

-- SummaryCode 'PU' is a receipt, 'RS' a return to supplier; both share the record numbering
-- (highest plus one, drawn inside the saving transaction). Status stays NULL while the
-- document is open and becomes 'P' when posted; the list and the posting checks rely on that
-- NULL, so it has no default. A receipt is saved with RRNumber 'New' until posting numbers it.
-- A correction entry (CorrectionEntry 1) carries the RR number of the report it corrects and
-- that report's record number in OldRecordNumber.
CREATE TABLE tbInvRRHeader (
    RecordNumber        INTEGER NOT NULL PRIMARY KEY,
    RRNumber            TEXT_CI,
    SummaryCode         TEXT_CI NOT NULL,
    LocationID          TEXT_CI,
    SupplierID          TEXT_CI,
    TransDate           DATETIME,
    -- The supplier's invoice number (receipts) or credit memo number (returns).
    TransNum            TEXT_CI,
    PONumber            TEXT_CI,
    PORecordNumber      INTEGER,
    -- Group number of a receipt from several orders: a number, or a number and one letter.
    MultiPORecNum       TEXT_CI,
    InvoiceDate         DATETIME,
    PODate              DATETIME,
    RIVNumber           TEXT_CI,
    RIVDate             DATETIME,
    RequisitionerUserID TEXT_CI,
    Remarks             TEXT_CI,
    Terms2              TEXT_CI,
    EmergencyPurchase   SMALLINT DEFAULT 0,
    CorrectionEntry     SMALLINT DEFAULT 0,
    OldRecordNumber     INTEGER,
    PU_ID               INTEGER,
    DeliveryNum         TEXT_CI,
    DeliveryDate        DATETIME,
    TermsID             INTEGER,
    Purchaser           TEXT_CI,
    InvoiceAmount       NUMERIC(19,4),
    InvoiceDiscount     NUMERIC(19,4),
    FreightCharge       NUMERIC(19,4),
    -- Permit for regulated drugs; no permit number, no date.
    PermitNum           TEXT_CI,
    PermitDate          DATE,
    RoundID             TEXT_CI,
    -- Returns: the invoice number of the receipt the goods came in on.
    DocNum              TEXT_CI,
    Approvedby          TEXT_CI,
    ApprovedDate        DATETIME,
    validateBy          TEXT_CI,
    Status              TEXT_CI,
    PostingDate         DATETIME,
    Voucher             TEXT_CI,
    DeliveryStatus      TEXT_CI
);
CREATE INDEX ix_tbInvRRHeader_RRNumber ON tbInvRRHeader (RRNumber);
CREATE INDEX ix_tbInvRRHeader_TransNum_SupplierID ON tbInvRRHeader (TransNum, SupplierID);
CREATE INDEX ix_tbInvRRHeader_SupplierID ON tbInvRRHeader (SupplierID);
CREATE INDEX ix_tbInvRRHeader_LocationID ON tbInvRRHeader (LocationID);
CREATE INDEX ix_tbInvRRHeader_SummaryCode_Status ON tbInvRRHeader (SummaryCode, Status);
CREATE INDEX ix_tbInvRRHeader_PONumber ON tbInvRRHeader (PONumber);
CREATE INDEX ix_tbInvRRHeader_PORecordNumber ON tbInvRRHeader (PORecordNumber);
CREATE INDEX ix_tbInvRRHeader_TransDate ON tbInvRRHeader (TransDate);
CREATE INDEX ix_tbInvRRHeader_PostingDate ON tbInvRRHeader (PostingDate);

-- All lines of a document are rewritten at every save. Quantities are in purchase units;
-- stock moves by Quantity x Packing pieces. A correction entry stores Quantity, NetCost,
-- BackOrder, TotalNetCost, VAT and AddDiscount negative. Discount and VAT are percentages.
CREATE TABLE tbInvRRDetails (
    RecordNumber     INTEGER NOT NULL,
    ItemID           TEXT_CI NOT NULL,
    Quantity         NUMERIC(19,4),
    ListCost         NUMERIC(19,6),
    Packing          INTEGER,
    LotNumber        TEXT_CI DEFAULT '',
    Discount         NUMERIC(19,6),
    -- Buy Deal1, get Deal2 free.
    Deal1            NUMERIC(19,4),
    Deal2            NUMERIC(19,4),
    ExpirationDate   DATE,
    NetCost          NUMERIC(19,6),
    QtyOrdered       NUMERIC(19,4),
    BackOrder        NUMERIC(19,4),
    TotalNetCost     NUMERIC(19,4),
    VAT              NUMERIC(19,6),
    FreeGoods        SMALLINT DEFAULT 0,
    Donation         SMALLINT DEFAULT 0,
    Regular          SMALLINT DEFAULT 0,
    PORecordNumber   INTEGER,
    isADS            SMALLINT DEFAULT 0,
    isTrans          SMALLINT DEFAULT 0,
    -- 'Y' when the cost includes VAT.
    VatInclusive     TEXT_CI,
    AverageCost      NUMERIC(19,6),
    POSequenceNumber INTEGER,
    AddDiscount      NUMERIC(19,4),
    PONumber         TEXT_CI,
    isConvertKit     SMALLINT DEFAULT 0,
    -- 'Y' to reprice the item at all locations on posting. The posting warning also counts a
    -- NULL as yes, so it has no default.
    isUpdateAllLoc   TEXT_CI,
    -- 'I' cost above the list cost on file, 'D' below.
    PriceStatus      TEXT_CI,
    TargetLocation   TEXT_CI,
    TotalGrossAmount NUMERIC(19,4),
    GrossAmount      NUMERIC(19,4),
    dRIVNumber       TEXT_CI
);
CREATE INDEX ix_tbInvRRDetails_RecordNumber_ItemID ON tbInvRRDetails (RecordNumber, ItemID);
CREATE INDEX ix_tbInvRRDetails_ItemID ON tbInvRRDetails (ItemID);
CREATE INDEX ix_tbInvRRDetails_PONumber ON tbInvRRDetails (PONumber);
CREATE INDEX ix_tbInvRRDetails_LotNumber ON tbInvRRDetails (LotNumber);

-- Scratch lines of an order being received; Validate 'X' marks a line of an unsaved entry.
-- Read and cleared by order number.
CREATE TABLE tbInvRRDumpDetails (
    RecordNumber     INTEGER,
    ItemID           TEXT_CI,
    Quantity         NUMERIC(19,4),
    ListCost         NUMERIC(19,6),
    Packing          INTEGER,
    LotNumber        TEXT_CI DEFAULT '',
    Discount         NUMERIC(19,6),
    Deal1            NUMERIC(19,4),
    Deal2            NUMERIC(19,4),
    ExpirationDate   DATE,
    NetCost          NUMERIC(19,6),
    QtyOrdered       NUMERIC(19,4),
    BackOrder        NUMERIC(19,4),
    TotalNetCost     NUMERIC(19,4),
    VAT              NUMERIC(19,6),
    FreeGoods        SMALLINT DEFAULT 0,
    Donation         SMALLINT DEFAULT 0,
    Regular          SMALLINT DEFAULT 0,
    PORecordNumber   INTEGER,
    isADS            SMALLINT DEFAULT 0,
    isTrans          SMALLINT DEFAULT 0,
    VatInclusive     TEXT_CI,
    AverageCost      NUMERIC(19,6),
    POSequenceNumber INTEGER,
    AddDiscount      NUMERIC(19,4),
    PONumber         TEXT_CI,
    isConvertKit     SMALLINT DEFAULT 0,
    isUpdateAllLoc   TEXT_CI,
    PriceStatus      TEXT_CI,
    TargetLocation   TEXT_CI,
    TotalGrossAmount NUMERIC(19,4),
    GrossAmount      NUMERIC(19,4),
    Validate         TEXT_CI,
    LocationID       TEXT_CI
);
CREATE INDEX ix_tbInvRRDumpDetails_PONumber_ItemID ON tbInvRRDumpDetails (PONumber, ItemID);

-- A received item to be turned into another item code once the receipt is posted. The
-- receipt's record number is kept as text (DocumentNo to the conversion). Status NULL open,
-- 'P' converted.
CREATE TABLE tbinvItemTransfer (
    RecordNumber     TEXT_CI NOT NULL,
    SourceItem       TEXT_CI,
    ReceivingItem    TEXT_CI,
    SourceLocation   TEXT_CI,
    TargetLocationID TEXT_CI,
    TransDate        DATETIME,
    QtyTransferred   NUMERIC(19,4),
    QtyReceived      NUMERIC(19,4),
    AveCostSource    NUMERIC(19,6),
    ListCostSource   NUMERIC(19,6),
    AveCostRec       NUMERIC(19,6),
    ListCostRec      NUMERIC(19,6),
    UserID           TEXT_CI,
    Status           TEXT_CI
);
CREATE INDEX ix_tbinvItemTransfer_RecordNumber ON tbinvItemTransfer (RecordNumber);

-- A received kit to be broken down into its items once the receipt is posted. The receipt's
-- record number is kept as text. Status NULL open, 'P' converted.
CREATE TABLE tbInvKitConvert (
    RecordNumber TEXT_CI NOT NULL,
    ItemID       TEXT_CI,
    LocationID   TEXT_CI,
    Quantity     NUMERIC(19,4),
    ListCost     NUMERIC(19,6),
    UserID       TEXT_CI,
    TransNum     TEXT_CI,
    Status       TEXT_CI
);
CREATE INDEX ix_tbInvKitConvert_RecordNumber ON tbInvKitConvert (RecordNumber);
