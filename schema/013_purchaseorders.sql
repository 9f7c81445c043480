-- Purchase orders: one header per order, one line per ordered item and one row per free-goods
-- item, with the order-number counter and the small lists the order entry offers (approving
-- officers, procurement modes).

-- RecordNumber is the order's key, numbered by the database when the header is created;
-- PONumber is the number users see. Status letters: U unprocessed, X held by an unposted
-- receiving report, B back order, P processed, C cancelled, K closed. Posting is recorded
-- apart from the status, in isPosted.
CREATE TABLE tbInvPOHeader (
    RecordNumber  SERIAL_PK,
    PONumber      TEXT_CI NOT NULL,
    SupplierID    TEXT_CI,
    LocationID    TEXT_CI,
    OrderDate     DATETIME,
    OrderStatus   TEXT_CI DEFAULT 'U',
    isPosted      SMALLINT DEFAULT 0,
    isPrinted     SMALLINT DEFAULT 0,
    isVat         SMALLINT DEFAULT 0,
    isEP          SMALLINT DEFAULT 0,
    isAccredited  SMALLINT DEFAULT 0,
    isDelivered   SMALLINT DEFAULT 0,
    TermsID       INTEGER,
    Terms2        TEXT_CI,
    ProcurementID INTEGER,
    CurrencyID    INTEGER,
    -- Discount is a percentage of the order; FixedDiscount an amount taken off it.
    Discount      NUMERIC(19,6),
    FixedDiscount NUMERIC(19,4),
    TotalCost     NUMERIC(19,4),
    Requisitioner TEXT_CI,
    RIVNumber     TEXT_CI,
    RIVDate       DATETIME,
    Remarks       TEXT_CI,
    Footer        TEXT_CI,
    InvoiceNumber TEXT_CI,
    EmployeeID    TEXT_CI,
    UserID        TEXT_CI,
    -- Government hospitals: order level (PO, JO, APR, consignment), terms of delivery and
    -- payment, requesting location, OF number and assignment.
    POLevelID     INTEGER,
    DeliveryTerm  TEXT_CI,
    PaymentTerm   TEXT_CI,
    ReqLocID      TEXT_CI,
    OFNumber      TEXT_CI,
    AssignNum     TEXT_CI,
    AssignDate    DATETIME,
    -- The five signatories printed on the order form.
    PreparedBy    TEXT_CI,
    RequestedBy   TEXT_CI,
    CheckedBy     TEXT_CI,
    ApprovedBy    TEXT_CI,
    RecommendedBy TEXT_CI,
    CancelDate    DATETIME,
    CancelledBy   TEXT_CI,
    -- Who closed a back-ordered order.
    killUserID    TEXT_CI,
    UNIQUE (PONumber)
);
CREATE INDEX ix_tbInvPOHeader_SupplierID ON tbInvPOHeader (SupplierID);
CREATE INDEX ix_tbInvPOHeader_LocationID ON tbInvPOHeader (LocationID);
CREATE INDEX ix_tbInvPOHeader_OrderStatus ON tbInvPOHeader (OrderStatus);
CREATE INDEX ix_tbInvPOHeader_OrderDate ON tbInvPOHeader (OrderDate);

-- An item stands on one line of an order. A line written before its order had a number
-- carries PONumber 'NEW' until the number is copied from the header. SequenceNumber
-- identifies the line for receiving. RePONumber holds the record number (not the order
-- number) of the order that reordered a back-ordered line.
CREATE TABLE tbInvPODetails (
    SequenceNumber     SERIAL_PK,
    RecordNumber       INTEGER NOT NULL,
    PONumber           TEXT_CI,
    ItemID             TEXT_CI NOT NULL,
    OrderStatus        TEXT_CI DEFAULT 'U',
    LocationID         TEXT_CI,
    Quantity           NUMERIC(19,4),
    Packing            INTEGER,
    UnitOfMeasureID    INTEGER,
    UnitCost           NUMERIC(19,6),
    TotalCost          NUMERIC(19,4),
    Discount           NUMERIC(19,6),
    AddDiscount        NUMERIC(19,4),
    NetAmount          NUMERIC(19,4),
    -- 'Y' or 'N'.
    WithVAT            TEXT_CI,
    Free               NUMERIC(19,4),
    BackOrder          NUMERIC(19,4),
    QuantityRecv       NUMERIC(19,4),
    -- How the quantity was worked out: stock figures and the consumption period.
    MonthsDelivery     NUMERIC(19,4),
    MinimumStock       NUMERIC(19,4),
    AverageConsumption NUMERIC(19,4),
    OnHand             NUMERIC(19,4),
    StartDate          DATETIME,
    EndDate            DATETIME,
    MinimumOrAverage   SMALLINT DEFAULT 0,
    RIVNumber          TEXT_CI,
    RIVRecordNumber    INTEGER,
    OrigItemID         TEXT_CI,
    RePONumber         INTEGER,
    POItemDesc         TEXT_CI,
    RONumber           TEXT_CI
);
CREATE INDEX ix_tbInvPODetails_RecordNumber_ItemID ON tbInvPODetails (RecordNumber, ItemID);
CREATE INDEX ix_tbInvPODetails_PONumber_ItemID ON tbInvPODetails (PONumber, ItemID);
CREATE INDEX ix_tbInvPODetails_ItemID ON tbInvPODetails (ItemID);
CREATE INDEX ix_tbInvPODetails_RONumber ON tbInvPODetails (RONumber);

CREATE TABLE tbInvPOFree (
    PORecordNumber INTEGER NOT NULL,
    PONumber       TEXT_CI,
    ItemID         TEXT_CI NOT NULL,
    Quantity       NUMERIC(19,4),
    Amount         NUMERIC(19,4)
);
CREATE INDEX ix_tbInvPOFree_PORecordNumber ON tbInvPOFree (PORecordNumber);

-- The last order number given and its year; the next order takes PONumber + 1.
CREATE TABLE ponumnew (
    POYear   INTEGER,
    PONumber INTEGER
);

CREATE TABLE tbInvApprovedBy (
    Name TEXT_CI
);

CREATE TABLE tbInvProcurement (
    ProcurementID INTEGER NOT NULL PRIMARY KEY,
    Procurement   TEXT_CI
);
