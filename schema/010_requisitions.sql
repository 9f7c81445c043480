-- Purchase requisitions: one header and its item lines per requisition, the work rows of the
-- consolidation of a posted requisition, and the departments' request orders that feed
-- requisitions and purchase orders.

-- OrderStatus: U not posted (a new requisition), P posted, B with back order, C complete,
-- D cancelled.
CREATE TABLE tbInvRIVHeader (
    RecordNumber    INTEGER NOT NULL PRIMARY KEY,
    RIVNumber       TEXT_CI,
    RIVDate         DATETIME,
    LocationID      TEXT_CI,
    -- The justification; its distinct texts are offered again as reasons.
    Purpose         TEXT_CI,
    RequisitionerID TEXT_CI,
    UserID          TEXT_CI,
    -- Emergency purchase.
    EP              SMALLINT DEFAULT 0,
    -- 1 approved, 0 disapproved; NULL is undecided, so no default.
    Approved        SMALLINT,
    Approvedby      TEXT_CI,
    ApprovedDate    DATETIME,
    SupplierID      TEXT_CI,
    DueDate         DATETIME,
    Terms2          TEXT_CI,
    -- The requesting location, when the requisition was made from request orders.
    ReqLocID        TEXT_CI,
    SectionHeadID   TEXT_CI,
    ReviewedBy      TEXT_CI,
    OrderStatus     TEXT_CI DEFAULT 'U'
);
CREATE INDEX ix_tbInvRIVHeader_RIVNumber ON tbInvRIVHeader (RIVNumber);
CREATE INDEX ix_tbInvRIVHeader_LocationID ON tbInvRIVHeader (LocationID);
CREATE INDEX ix_tbInvRIVHeader_SupplierID ON tbInvRIVHeader (SupplierID);
CREATE INDEX ix_tbInvRIVHeader_OrderStatus ON tbInvRIVHeader (OrderStatus);
CREATE INDEX ix_tbInvRIVHeader_RIVDate ON tbInvRIVHeader (RIVDate);

-- A requisition's lines are deleted and inserted again on every save and on consolidation,
-- so SequenceNumber, which purchase order lines quote, is numbered by the database.
-- DocNum and TLocID name the request order line a line was taken from.
CREATE TABLE tbInvRIVDetails (
    SequenceNumber   SERIAL_PK,
    RecordNumber     INTEGER NOT NULL,
    ItemID           TEXT_CI,
    OnHand           NUMERIC(19,4),
    Qty              NUMERIC(19,4),
    UOM              INTEGER,
    AMC              NUMERIC(19,4),
    LastDeliveryDate DATETIME,
    LastDeliveryQty  NUMERIC(19,4),
    UnitCost         NUMERIC(19,6),
    -- 1 when the line is a generic name rather than an item of the master.
    bitGeneric       SMALLINT DEFAULT 0,
    GenericName      TEXT_CI,
    GLCode           TEXT_CI,
    -- Lead time and safety-stock level taken over from the for-order computation.
    DT               NUMERIC(19,4),
    SSL              NUMERIC(19,4),
    Packing          INTEGER,
    UnitCost1        NUMERIC(19,6),
    UnitCost2        NUMERIC(19,6),
    UnitCost3        NUMERIC(19,6),
    Remarks          TEXT_CI,
    VatInclusive     NUMERIC(19,4),
    -- Weekly consumption figures some hospitals keep per line.
    StockUsed        NUMERIC(19,4),
    Interval         NUMERIC(19,4),
    Consumption      NUMERIC(19,4),
    ReOrder          NUMERIC(19,4),
    DocNum           TEXT_CI,
    TLocID           TEXT_CI
);
CREATE INDEX ix_tbInvRIVDetails_RecordNumber ON tbInvRIVDetails (RecordNumber);
CREATE INDEX ix_tbInvRIVDetails_ItemID ON tbInvRIVDetails (ItemID);
CREATE INDEX ix_tbInvRIVDetails_DocNum_ItemID ON tbInvRIVDetails (DocNum, ItemID);

-- One merged line per requisition and item between the steps of a consolidation; the
-- merge inserts without a column list, so the column order matters. DocNum and TLocID hold
-- the lists of the merged lines' values. Rows stay until the requisition is consolidated again.
CREATE TABLE tbInvRIVDetails_Consolidated (
    RecordNumber     INTEGER NOT NULL,
    ItemID           TEXT_CI,
    OnHand           NUMERIC(19,4),
    Qty              NUMERIC(19,4),
    UOM              INTEGER,
    AMC              NUMERIC(19,4),
    LastDeliveryDate DATETIME,
    LastDeliveryQty  NUMERIC(19,4),
    UnitCost         NUMERIC(19,6),
    bitGeneric       INTEGER,
    GenericName      TEXT_CI,
    GLCode           TEXT_CI,
    DT               NUMERIC(19,4),
    SSL              NUMERIC(19,4),
    SequenceNumber   BIGINT,
    Packing          INTEGER,
    UnitCost1        NUMERIC(19,6),
    UnitCost2        NUMERIC(19,6),
    UnitCost3        NUMERIC(19,6),
    Remarks          TEXT_CI,
    VatInclusive     NUMERIC(19,4),
    DocNum           TEXT_CI,
    TLocID           TEXT_CI
);
CREATE INDEX ix_tbInvRIVDetails_Consolidated_RecordNumber ON tbInvRIVDetails_Consolidated (RecordNumber);

-- Request orders, one row per item line; the rows of one order share its DocumentNumber.
-- The departments' module creates them; LocationID is the location asked to supply,
-- TargetLocationID the requesting department. Status 'D' deleted, 'P' taken into a
-- consolidated requisition or a posted purchase order.
CREATE TABLE tbInvRequestOrder (
    DocumentNumber   TEXT_CI NOT NULL,
    ItemID           TEXT_CI NOT NULL,
    LocationID       TEXT_CI,
    TargetLocationID TEXT_CI,
    Qty              NUMERIC(19,4),
    UnitCost         NUMERIC(19,6),
    TotalCost        NUMERIC(19,4),
    TransDate        DATETIME,
    isPosted         SMALLINT DEFAULT 0,
    Status           TEXT_CI,
    ProcessDate      DATETIME,
    ProcessBy        TEXT_CI,
    -- 0 regular, 1 consignment, 2 printed on the special form, 3 order form. Left NULL when
    -- not given: the request-order picker passes no line without a type, the alert counts it
    -- as regular.
    ReqType          SMALLINT,
    Remarks          TEXT_CI,
    ApprovedQty      NUMERIC(19,4),
    PRIMARY KEY (DocumentNumber, ItemID)
);
CREATE INDEX ix_tbInvRequestOrder_LocationID ON tbInvRequestOrder (LocationID);
CREATE INDEX ix_tbInvRequestOrder_TargetLocationID ON tbInvRequestOrder (TargetLocationID);
CREATE INDEX ix_tbInvRequestOrder_TransDate ON tbInvRequestOrder (TransDate);
